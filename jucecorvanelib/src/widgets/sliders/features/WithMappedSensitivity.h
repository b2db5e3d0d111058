#pragma once

// Makes the drag sensitivity a function of the value: a knob-value mapping between a minimum
// and a maximum sensitivity, optionally measured from the parameter's default both ways.

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include "basictools/math/mapping/PotardMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithMappedSensitivity : public SliderFeature
{
public:
    static void DescribeAttributes(AttributesDescription& description);
    /// "min-sensitivity" and "max-sensitivity" (above 0), "sensitivity-mapping", "bipolar-sensitivity".
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// Always an opinion; a sixteenth of it with control or the right button.
    float GetDragSensitivity(const juce::MouseEvent& event, int paramId);

    bool mBipolar = false; ///< "bipolar-sensitivity"
    MappingTools::PotardMapper mMapper;
};

} // namespace Corvane::JuceCorvaneLib
