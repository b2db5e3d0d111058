#pragma once

// One row of an on/off routing grid ("matrixline"): up to 24 cells bound to one parameter whose
// value, as an integer, is a bit set (bit i is cell i). The "mask" says which cells exist; each
// shows its "img-on" or "img-off" image and a click toggles its bit. Inside a "matrixhighlight"
// the row reports its mouse moves to the grid. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class IMidiAssignmentLookup;

class MatrixLine : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kMaxColumns = 24;

    MatrixLine(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);

    /// "matrixline": the parameter, the images, "nb-column", "mask", "mouse-to-parent". An image
    /// that is named but cannot be loaded throws CException.
    static MatrixLine* Create(const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
                              DeclarativeUI::SShared& shared);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /// Toggles the bit of the existing cell under the mouse.
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    bool IsHovered() const override;
    void UpdateViewFromModel(std::int32_t paramId) override;

    int GetMask() const noexcept { return mMask; }
    int GetColumns() const noexcept { return mColumns; }
    float GetSpacing() const noexcept { return mSpacing; }
    int GetValue() const noexcept { return mValue; }

private:
    /// The bit set the parameter holds now.
    int CurrentBits();
    bool IgnoresMouseNow() const;

    int mValue = 0;
    std::int32_t mParamId = -1;
    int mMask = 0;
    int mColumns = kMaxColumns;
    float mSpacing = 0.0f;
    int mCellSize = 0;
    int mHalfCell = 0;
    bool mMouseToParent = true;
};

} // namespace Corvane::JuceCorvaneLib
