/*
 * Collects coloured shapes in one vector and replays it through two painters that walk it front to
 * back, so a later shape covers an earlier one. The triangle flag picks the branch, and the fields
 * of the other kind keep their defaults. Painting leaves the list unchanged.
 */
#include "jucecorvanelib/src/widgets/sampleviews/FlatPaint.h"

#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>

namespace Corvane::JuceCorvaneLib::SampleViews
{

void FlatPaint::AddRect(float x0, float y0, float x1, float y1, juce::Colour colour)
{
    Item item;
    // A rectangle needs a non-negative size, so reversed corners are put in order here: x0 = 30
    // and x1 = 10 give x = 10 and width 20.
    item.rect = juce::Rectangle<float>(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
    item.colour = colour;
    mItems.push_back(item);
}

void FlatPaint::AddTriangle(const Triangle& corners, juce::Colour colour)
{
    Item item;
    item.triangle = true;
    item.corners = corners;
    item.colour = colour;
    mItems.push_back(item);
}

void FlatPaint::PaintGL() const
{
    using namespace juce::gl;
    for (const Item& item : mItems)
    {
        if (!item.triangle)
        {
            GLFillRectangle(item.rect, item.colour);
            continue;
        }
        GLSetColour(item.colour);
        glBegin(GL_TRIANGLES);
        for (const Point& p : item.corners)
            glVertex2f(p.x, p.y);
        glEnd();
    }
}

void FlatPaint::Paint(juce::Graphics& g) const
{
    for (const Item& item : mItems)
    {
        g.setColour(item.colour);
        if (!item.triangle)
        {
            g.fillRect(item.rect);
            continue;
        }
        juce::Path path;
        path.addTriangle(item.corners[0].x, item.corners[0].y, item.corners[1].x, item.corners[1].y,
                         item.corners[2].x, item.corners[2].y);
        g.fillPath(path);
    }
}

} // namespace Corvane::JuceCorvaneLib::SampleViews
