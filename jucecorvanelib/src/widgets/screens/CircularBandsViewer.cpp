/*
 * Turns a list of band values into a polar outline and draws it with fixed-function OpenGL. Create
 * reads the XML settings and the constructor fixes one angle per band; after that, a parameter
 * change or a resize only sets mDirty and asks for a repaint. The next RenderOpenGL sees the flag
 * and runs Rebuild, which refreshes mCurve, mStrip and mLevel together before they are drawn.
 */
#include "jucecorvanelib/src/widgets/screens/CircularBandsViewer.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include "basictools/common/CException.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCircularBandsViewerSource = "jucecorvanelib/src/widgets/CircularBandsViewer";

// Name i belongs to the angle at index i, so the order matters; a count of 4 gives Band0 to Band3.
std::vector<std::string> BandNames(std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.push_back("Band" + std::to_string(i));
    return names;
}

} // namespace

CircularBandsViewer::CircularBandsViewer(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::int32_t>& paramIds,
                                         const std::vector<std::string>& paramKeys, std::size_t bandCount,
                                         juce::Colour curveColour)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, static_cast<int>(bandCount), BandNames(bandCount), paramIds,
                                   paramKeys),
      mCurveColour(curveColour)
{
    SetOpenGLRendered(true);
    // Half a sector of offset centres each band in its slice: with 4 bands the angles are 45, 135,
    // 225 and 315 degrees.
    const float offset = static_cast<float>(juce::MathConstants<double>::pi / static_cast<double>(bandCount));
    for (std::size_t j = 0; j < bandCount; ++j)
        mAngles.push_back(6.2831855f / static_cast<float>(bandCount) * static_cast<float>(j) + offset);
}

CircularBandsViewer* CircularBandsViewer::Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const float bands = XMLUtils::GetFloatAttributeWithMax("nb-bands", element, shared.GetStyleNode(element), 0.0f,
                                                           shared.mDoubleConstants, std::numeric_limits<float>::max());
    // The negated test also rejects NaN, which a plain less-than would let through. Fractions pass
    // and are cut later, so 4.9 gives 4 bands.
    if (!(bands >= 4.0f))
        throw CException(name + ": You must have at least 4 bands", kCircularBandsViewerSource,
                         __LINE__);
    juce::Colour colour(0xFFFF0000u);
    // The null style node keeps the lookup on the element itself; without the attribute the curve
    // stays opaque red.
    if (const XmlAttribute* attribute = FindAttribute("curve-color", element, nullptr))
        colour = GetColourFromAttribute(attribute, shared);
    return std::make_unique<CircularBandsViewer>(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                                 parameters.mParamNames, static_cast<std::size_t>(bands), colour)
        .release();
}

void CircularBandsViewer::UpdateViewFromModel(std::int32_t)
{
    mDirty = true;
    repaint();
    TriggerOpenGLRepaint();
}

void CircularBandsViewer::UpdateChildrenBounds()
{
    mDirty = true;
    repaint();
    TriggerOpenGLRepaint();
}

float CircularBandsViewer::Eased(float l)
{
    // Both halves give 0.5 at l = 0.5, so there is no jump; 0.25 gives 0.0625 and 0.75 gives
    // 0.9375.
    return l < 0.5f ? 4.0f * l * l * l : (l - 1.0f) * (2.0f * l - 2.0f) * (2.0f * l - 2.0f) + 1.0f;
}

std::uint8_t CircularBandsViewer::AlphaByte(float value)
{
    // Written so that NaN becomes 0 and never reaches lround; 0.5 scales to 127.5 and rounds to
    // 128.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}

void CircularBandsViewer::Rebuild()
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const std::size_t n = mAngles.size();
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    const float r0 = std::min(w, h);
    const float rmax = 0.46f * r0;
    const float rmin = 0.035f * r0;
    // Handle length per unit of radius with which one cubic segment approximates a circular arc of
    // 2*pi/n. For n = 4 it is about 0.552, so equal band values give a nearly round curve.
    const float k = 4.0f / 3.0f * std::tan(juce::MathConstants<float>::pi / (2.0f * static_cast<float>(n)));
    const float quarter = juce::MathConstants<float>::halfPi;
    std::vector<GLPoint> points(n);
    std::vector<float> handles(n);
    float sum = 0.0f;
    const std::vector<std::int32_t>& ids = GetRoleParamIds();
    for (std::size_t j = 0; j < n; ++j)
    {
        // A role without a parameter (-1) counts as 0: it sits on the inner radius and still
        // lowers the mean.
        const float v = ids[j] == -1 ? 0.0f : GetParameterController(ids[j]).GetNormalizedValue();
        sum += v;
        // With a shorter side of 200, rmin is 7 and rmax 92, so a value of 0.5 gives 7 + 0.5 * 85
        // = 49.5.
        const float r = rmin + v * (rmax - rmin);
        handles[j] = r * k;
        points[j] = {cx + r * std::sin(mAngles[j]), cy - r * std::cos(mAngles[j])};
    }
    std::vector<std::array<GLPoint, 4>> segments;
    for (std::size_t j = 0; j < n; ++j)
    {
        const std::size_t next = (j + 1) % n;
        // The handles lie at right angles to the band's direction, forwards here and backwards for
        // c2. Both sides of a point thus share one tangent line and one length, so the curve has
        // no corner there.
        const GLPoint c1 = points[j] + GLPoint(std::sin(mAngles[j] + quarter), -std::cos(mAngles[j] + quarter)) *
                                           handles[j];
        const GLPoint c2 = points[next] + GLPoint(std::sin(mAngles[next] - quarter),
                                                  -std::cos(mAngles[next] - quarter)) *
                                              handles[next];
        segments.push_back({points[j], c1, c2, points[next]});
    }
    mCurve.clear();
    FlattenCubicSegments(segments, mCurve);
    mStrip.clear();
    BuildThickLineStrip(mCurve, mStrip, 2.0f * GetScale());
    const float mean = sum / static_cast<float>(n);
    // Lifts low means: 0.2 gives 0.488 and 0.5 gives 0.875, while 0 and 1 stay as they are.
    mLevel = (mean - 1.0f) * (mean - 1.0f) * (mean - 1.0f) + 1.0f;
    mDirty = false;
}

void CircularBandsViewer::RenderOpenGL()
{
    using namespace juce::gl;
    // Leaving before the rebuild keeps mDirty set for a later frame.
    if (GetRenderState() == nullptr)
        return;
    if (mDirty)
        Rebuild();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    const float eased = Eased(mLevel);
    std::vector<float> flat;
    ToFlatPointArray(mStrip, flat);
    GLFillPolygonWithStencil(flat, [&] {
        GLDrawRingSegment(40, {w / 2.0f, h / 2.0f}, std::min(w, h) / 2.0f,
                          mCurveColour.withAlpha(AlphaByte(0.8f * eased)), 0.0f,
                          mCurveColour.withAlpha(AlphaByte(0.1f * eased)), 0.0f, 6.2831855f);
    });
    GLSetColour(mCurveColour.withAlpha(AlphaByte(mLevel)));
    GLDrawPoints(mStrip, GL_TRIANGLE_STRIP);
    CheckGLErrors(kCircularBandsViewerSource);
}

} // namespace Corvane::JuceCorvaneLib
