#pragma once

// Sets the parameter titled "mouse-down-param" to 1 while the mouse button is down on the
// slider and back to 0 at the release (only with more than one bound parameter).

#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithMouseDownParam : public SliderFeature
{
public:
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// Never claims: the slider's own press and release run as usual.
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);

    int mMouseDownIndex = 0;
};

} // namespace Corvane::JuceCorvaneLib
