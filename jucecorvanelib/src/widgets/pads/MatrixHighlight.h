#pragma once

// The container of "matrixline" rows ("matrixhighlight"): grid lines through the cell centres
// and, while the mouse is over the grid, a thicker cross through the cell under it. The rows
// report their mouse moves to it. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class MatrixHighlight : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    MatrixHighlight(const std::string& name, int columns, juce::Colour lineColour, juce::Colour highlightColour);

    /// "matrixhighlight": "columns", "color", "hl-color" (on the element only).
    static MatrixHighlight* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    void onSmartComponentMouseEnter(SmartComponent* row, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* row, const juce::MouseEvent& event) override;
    void onSmartComponentMouseMove(SmartComponent* row, const juce::MouseEvent& event) override;

    int GetCurrentColumn() const noexcept { return mCurrentColumn; }
    int GetCurrentRowY() const noexcept { return mCurrentRowY; }
    bool IsGridHovered() const noexcept { return mHovered; }
    const std::vector<int>& GetColumnX() const noexcept { return mColumnX; }
    const std::vector<int>& GetRowY() const noexcept { return mRowY; }

private:
    int mColumns;
    int mRows = 0;
    int mCurrentColumn = 0;
    int mCurrentRowY = 0;
    bool mHovered = false;
    float mSpacing = 0.0f;
    int mRowHeight = 0;
    int mOriginX = 0;
    int mHalfRow = 0;
    std::vector<int> mColumnX;
    std::vector<int> mRowY;
    juce::Colour mLineColour;
    juce::Colour mHighlightColour;
};

} // namespace Corvane::JuceCorvaneLib
