#pragma once

// A highlighted value region (low, high) over the slider, kept in an 8-byte data parameter (two
// native floats; (-1, -1): none). Optional parameters show it ("highlight-on"), allow editing
// ("highlight-edit") and mark it hovered ("highlight-hover"). While editing is on, a press drags
// the high end (the low end with Shift or the right button) and a double-click creates one.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/Highlightable.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <boost/signals2.hpp>

#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

class WithHighlightedRegion : public SliderFeature, public Highlightable
{
public:
    using Region = std::pair<float, float>;
    static constexpr Region kNoRegion{-1.0f, -1.0f};
    /// The least distance the feature keeps between the ends when it edits the region.
    static constexpr float kGap = 0.05f;

    static void DescribeAttributes(AttributesDescription& description);
    /// "highlight-color", "highlight-edit-range", "highlight-display-extremities"; the titled
    /// parameters (the region must be 8 bytes of data); "HasHighlight" and "RemoveHighlight".
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    void UpdateViewFromModel(std::int32_t paramId);
    void Draw(juce::Graphics& g);
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);

    std::int32_t GetHighlightParamId() override;
    void AddDefaultHighlight() override;
    void RemoveHighlight() override;

    /// The region as the parameter holds it; none when its data is not 8 bytes.
    Region ReadRegion();
    bool IsHighlightOn();
    bool IsEditOn();
    bool IsHovered();

    juce::Colour mColour{0xFFFFFF00u};
    bool mEditRange = true;
    bool mDisplayExtremities = true;
    int mRegionIndex = -1;
    int mOnIndex = -1;
    int mEditIndex = -1;
    int mHoverIndex = -1;
    Region mShownRegion = kNoRegion;
    bool mLowEndDragged = false;
    bool mHasHighlight = false;

private:
    /// Writes the region (inside the parameter's gesture) unless it is the one shown.
    void SetRegion(Region region);
    void UpdateHasHighlight();
    /// The value of the titled parameter at `index`; none (-1 index) is below every threshold.
    float TitledValue(int index);

    boost::signals2::signal<void(int)> mHasHighlightSignal;
};

} // namespace Corvane::JuceCorvaneLib
