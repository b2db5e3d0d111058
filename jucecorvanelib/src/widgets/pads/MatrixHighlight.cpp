/*
 * Draws a grid over a column of child rows and marks the cell under the mouse with a thicker
 * cross. Once the children are loaded, the rows are counted and a layout pass caches the column
 * centres and row tops. Drawing and hit testing both read these caches, so they match the last
 * layout pass. Mouse moves reported by a row choose the current column and row, and a repaint
 * follows when either changes. The enter and exit handlers hold the hover flag that decides
 * whether the cross is visible.
 */
#include "jucecorvanelib/src/widgets/pads/MatrixHighlight.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/LeadingIntAttribute.h"

#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

// A negative column count becomes 0 here, because the cast to size_t would otherwise ask for a
// huge vector.
MatrixHighlight::MatrixHighlight(const std::string& name, int columns, juce::Colour lineColour,
                                 juce::Colour highlightColour)
    : SmartComponent(name), ISmartComponentListener(name), mColumns(std::max(columns, 0)),
      mColumnX(static_cast<std::size_t>(std::max(columns, 0)), 0), mLineColour(lineColour),
      mHighlightColour(highlightColour)
{
}

MatrixHighlight* MatrixHighlight::Create(const XmlNode* element, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const juce::Colour transparent(0x00000000u);
    return new MatrixHighlight(name, ReadLeadingIntAttribute("columns", element, nullptr, 0),
                               GetOptionalColourAttribute("color", element, nullptr, transparent, shared),
                               GetOptionalColourAttribute("hl-color", element, nullptr, transparent, shared));
}

// The row cache must get its size before the layout call, which writes into it by index. Until
// this has run, the row count is 0 and a layout pass leaves the geometry alone.
void MatrixHighlight::UpdateAfterChildrenLoading()
{
    mRows = GetNumChildRecords();
    mRowY.assign(static_cast<std::size_t>(mRows), 0);
    UpdateChildrenBounds();
}

void MatrixHighlight::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    SmartComponent* first = GetChildAt(0);
    if (mRows == 0 || first == nullptr)
        return;
    // The first row's bounds stand for all rows: its height is also taken as the cell width.
    const juce::Rectangle<int> b = first->getBounds();
    mOriginX = b.getX();
    mHalfRow = b.getHeight() / 2;
    mRowHeight = b.getHeight();
    // Fewer than two columns have no spacing: the only column line stands at the first centre.
    mSpacing = mColumns < 2 ? 0.0f : static_cast<float>(b.getWidth() - b.getHeight()) / static_cast<float>(mColumns - 1);
    for (int i = 0; i < mRows; ++i)
        if (SmartComponent* row = GetChildAt(i))
            mRowY[static_cast<std::size_t>(i)] = row->getY();
    // The first and last centres lie half a row height inside the row's edges. With a row 320 wide
    // and 20 high at x 0 and 16 columns, the spacing is 300 / 15 = 20, so column 3 stands at 10 +
    // 60 = 70.
    for (int i = 0; i < mColumns; ++i)
        mColumnX[static_cast<std::size_t>(i)] =
            mRowHeight / 2 + static_cast<int>(static_cast<float>(i) * mSpacing) + mOriginX;
}

void MatrixHighlight::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    if (mColumnX.empty() || mRowY.empty())
        return;
    const auto w = static_cast<float>(getWidth());
    const float t = static_cast<float>(getHeight()) * 0.005f;
    // Column lines end at the centre of the last row, not at its lower edge.
    const auto bottom = static_cast<float>(mRowY.back() + mHalfRow);
    // Below two columns the grid has no usable column lines; the rows still draw theirs.
    const bool columnLines = mColumns >= 2;
    g.setColour(mLineColour);
    if (columnLines)
        for (const int x : mColumnX)
            g.drawLine(static_cast<float>(x), 0.0f, static_cast<float>(x), bottom, t);
    for (const int y : mRowY)
    {
        const auto c = static_cast<float>(y + mRowHeight / 2);
        g.drawLine(0.0f, c, w, c, t);
    }
    // Without hover the cross is still drawn, but in a fully transparent colour, so nothing shows.
    g.setColour(mHovered ? mHighlightColour : juce::Colour(0x00FFFFFFu));
    if (columnLines && mCurrentColumn >= 0 && mCurrentColumn < mColumns)
    {
        const auto x = static_cast<float>(mColumnX[static_cast<std::size_t>(mCurrentColumn)]);
        g.drawLine(x, 0.0f, x, bottom, 2.0f * t);
    }
    const auto c = static_cast<float>(mRowHeight / 2 + mCurrentRowY);
    g.drawLine(0.0f, c, w, c, 2.0f * t);
}

void MatrixHighlight::onSmartComponentMouseMove(SmartComponent* row, const juce::MouseEvent& event)
{
    int column = -1;
    // With a spacing of 20 the reach is 10. An x of 20 between centres 10 and 30 fits both, and
    // the lower column wins. If no column fits, the index stays -1 and only the row line of the
    // cross is drawn.
    const float reach = std::round(mSpacing) * 0.5f;
    for (int i = 0; i < mColumns; ++i)
        if (std::abs(static_cast<float>(event.x - mColumnX[static_cast<std::size_t>(i)])) <= reach)
        {
            column = i;
            break;
        }
    const int rowY = row->getY();
    if (column != mCurrentColumn || rowY != mCurrentRowY)
    {
        mCurrentColumn = column;
        mCurrentRowY = rowY;
        repaint();
    }
    // Its own listeners see the move as the row reported it, in the row's coordinates.
    SmartComponent::mouseMove(event);
}

void MatrixHighlight::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&)
{
    mHovered = true;
}

void MatrixHighlight::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&)
{
    mHovered = false;
}

void MatrixHighlight::mouseEnter(const juce::MouseEvent& event)
{
    mHovered = true;
    repaint();
    SmartComponent::mouseEnter(event);
}

void MatrixHighlight::mouseExit(const juce::MouseEvent& event)
{
    mHovered = false;
    repaint();
    SmartComponent::mouseExit(event);
}

} // namespace Corvane::JuceCorvaneLib
