#pragma once

// The random fader that draws the generated value as the handle itself, with the current value
// as a faint shadow; octave labels and per-step colours; the deviation resets when the main
// value is touched, and the tooltip tells the generated value beside the initial one.

#include "jucecorvanelib/src/widgets/sliders/features/WithFaderRandom.h"

#include <vector>

namespace Corvane::JuceCorvaneLib
{

class WithFaderRandomAndTooltip : public WithFaderRandom
{
public:
    /// "is-octave", the random fader's attributes, "discrete-colors", "off-color" (element
    /// only); registers "ResetDeviation" (with a deviation parameter) and "SetOff" (with an
    /// off colour).
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// The handle at the generated value and a shadow at the current one (swapped when locked).
    void Draw(juce::Graphics& g);
    /// A press, release or drag of the painted parameter resets the deviation; the tooltip
    /// template is rewritten; then the fader's own handling.
    bool OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId);

    /// The off colour, the step's colour, else `base`.
    juce::Colour GetValueColour(float value, juce::Colour base);
    /// The tooltip template for the current values.
    std::string GetGeneratedTooltip();

    bool mIsOctave = false;
    bool mOff = false;
    std::vector<juce::Colour> mDiscreteColours;
    juce::Colour mOffColour{0x00ffffffu};

private:
    /// The generated value before any snap; the deviation always scaled by the amount.
    float UnsnappedGeneratedValue(float value) const;
    void ResetDeviation();
};

} // namespace Corvane::JuceCorvaneLib
