#pragma once

// The secondary-parameter feature: with shift or the right button held, a press and drag edit
// the parameter titled "secondary" instead of the main one; the secondary value can be shown as
// a marker beside the main value and has its own tooltip row.

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class WithSecondaryParam : public SliderFeature
{
public:
    static void DescribeAttributes(AttributesDescription& description);
    /// Needs a parameter titled "secondary".
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// The secondary marker, with "show-both-params".
    void Draw(juce::Graphics& g);
    /// Never claims: a modified press switches the slider over to the secondary parameter
    /// until the release.
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);
    /// The plain "sensitivity" for the secondary parameter (not with control).
    float GetDragSensitivity(const juce::MouseEvent& event, int paramId);
    void GetTooltipEntries(std::vector<DeclarativeUI::ParamInfoRow>& rows);
    /// Repaints the marker's range when the secondary value moved.
    void UpdateViewFromModel(std::int32_t paramId);

    std::int32_t GetSecondaryId();

    juce::Colour mColour{0xffffffffu}; ///< "secondary-color"
    bool mShowBoth = false;            ///< "show-both-params"
    bool mHideTooltip = false;         ///< "hide-secondary-tooltip"
    int mSecondaryIndex = 0;
    bool mEditingSecondary = false;
    float mLastSecondaryValue = -1.0f;
};

} // namespace Corvane::JuceCorvaneLib
