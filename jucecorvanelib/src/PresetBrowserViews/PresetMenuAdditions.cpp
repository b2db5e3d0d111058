#include "jucecorvanelib/src/PresetBrowserViews/PresetMenuAdditions.h"

namespace Corvane::JuceCorvaneLib
{

PresetMenuAdditions GetEmptyMenuAdditions()
{
    return {};
}

void PressToggleButton(juce::Button* button)
{
    if (button == nullptr || button->getToggleState())
        return;
    const juce::Point<float> origin;
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), origin, juce::ModifierKeys(),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, button, button, juce::Time::getCurrentTime(),
                                 origin, juce::Time::getCurrentTime(), 1, false);
    juce::Component& component = *button; // the handlers are public on the component
    component.mouseDown(event);
    component.mouseUp(event);
}

} // namespace Corvane::JuceCorvaneLib
