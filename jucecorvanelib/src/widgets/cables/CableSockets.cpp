/*
 * Builds the two plain cable ends from GUI markup. Each Create resolves the attributes first and
 * allocates last, so a throw while reading leaves no half-built socket behind. The reading itself
 * sits in ReadIndexes and ReadTargetAndColour, which return plain pairs, so that the stackable
 * sockets can reuse it and still construct their own class. What a socket holds is fixed at
 * construction.
 */
#include "jucecorvanelib/src/widgets/cables/CableSockets.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/LeadingIntAttribute.h"

#include "basictools/common/CException.h"

#include <memory>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

CableInput::CableInput(const std::string& name, std::int32_t paramId, int noneIndex, int bypassIndex)
    : SmartComponent(name), mParamId(paramId), mNoneIndex(noneIndex), mBypassIndex(bypassIndex)
{
}

CableInput::~CableInput() = default;

CableInput* CableInput::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const auto [noneIndex, bypassIndex] = ReadIndexes(element, shared);
    return new CableInput(name, parameters.mParamId, noneIndex, bypassIndex);
}

std::pair<int, int> CableInput::ReadIndexes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    // The style node is the fallback for both indexes. Item indexes start at 0, so the default of
    // -1 matches no item.
    const XmlNode* style = shared.GetStyleNode(element);
    return {ReadLeadingIntAttribute("none-index", element, style, -1),
            ReadLeadingIntAttribute("bypass-index", element, style, -1)};
}

CableOutput::CableOutput(const std::string& name, std::string outTarget, juce::Colour cableColour)
    : SmartComponent(name), mOutTarget(std::move(outTarget)), mCableColour(cableColour)
{
}

CableOutput::~CableOutput() = default;

CableOutput* CableOutput::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    // Not const, so that the target can be moved into the socket; from a const binding std::move
    // would quietly copy it.
    auto [target, colour] = ReadTargetAndColour(element, shared);
    return new CableOutput(name, std::move(target), colour);
}

std::pair<std::string, juce::Colour> CableOutput::ReadTargetAndColour(const XmlNode* element,
                                                                      DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    // The target is read on the element only: a style shared by several outputs cannot name it.
    const XmlAttribute* target = FindAttribute("out-target", element, nullptr);
    // Has to come before the return below, which reads the attribute's text through this pointer.
    if (target == nullptr)
        THROW_CEXCEPTION(MissingAttributeMessage("out-target"));
    // Without the attribute the colour is 0x00000000, whose alpha of 0 means fully transparent,
    // not black.
    const juce::Colour colour =
        GetOptionalColourAttribute("cable-color", element, style, juce::Colour(0x00000000u), shared);
    return {shared.SubstituteConstants(AttributeText(target)), colour};
}

} // namespace Corvane::JuceCorvaneLib
