#pragma once

// A cable output on which up to "stack-max" cables stack, with a highlight ring
// ("stackable_cableoutput"). Message thread only.

#include "jucecorvanelib/src/widgets/cables/CableSockets.h"
#include "jucecorvanelib/src/widgets/cables/IStackableCableIO.h"

namespace Corvane::JuceCorvaneLib
{

class StackableCableOutput : public StackableSocket<CableOutput>
{
public:
    /// Green (hue 0.36) at 60 %.
    static juce::Colour DefaultHighlight() { return juce::Colour::fromHSV(0.36f, 1.0f, 1.0f, 153.0f / 255.0f); }

    StackableCableOutput(const std::string& name, std::string outTarget, juce::Colour cableColour, int capacity,
                         juce::Colour highlight);

    /// "stackable_cableoutput": "out-target" (required), "stack-max" (1), "cable-color",
    /// "highlight-color".
    static StackableCableOutput* Create(const XmlNode* element, const std::string& name,
                                        DeclarativeUI::SShared& shared);

    int PushCable() override;
    void PopCable() override;
    bool CanPushCable() const override;
    int GetCableCount() const override;
};

} // namespace Corvane::JuceCorvaneLib
