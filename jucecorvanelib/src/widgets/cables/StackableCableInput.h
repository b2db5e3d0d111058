#pragma once

// A cable input that holds at most one cable and can draw a highlight ring
// ("stackable_cableinput"). Message thread only.

#include "jucecorvanelib/src/widgets/cables/CableSockets.h"
#include "jucecorvanelib/src/widgets/cables/IStackableCableIO.h"

namespace Corvane::JuceCorvaneLib
{

class StackableCableInput : public StackableSocket<CableInput>
{
public:
    /// The ring's colour unless "highlight-color" says otherwise: red at 60 %.
    static constexpr juce::uint32 kDefaultHighlight = 0x99FF0000u;

    StackableCableInput(const std::string& name, std::int32_t paramId, int noneIndex, int bypassIndex,
                        int secondParamId, juce::Colour highlight);

    /// "stackable_cableinput": two parameters (the socket's, then one kept as the capacity),
    /// "none-index", "bypass-index", "highlight-color".
    static StackableCableInput* Create(const XmlNode* element, const std::string& name,
                                       DeclarativeUI::SShared& shared);

    int PushCable() override;
    void PopCable() override;
    bool CanPushCable() const override;
    int GetCableCount() const override;
};

} // namespace Corvane::JuceCorvaneLib
