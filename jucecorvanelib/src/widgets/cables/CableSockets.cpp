#include "jucecorvanelib/src/widgets/cables/CableSockets.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// The leading-digits reading of the GUI files' plain integers: text without digits gives 0.
int ReadLeadingInt(std::string_view name, const XmlNode* element, const XmlNode* style, int defaultValue)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? defaultValue : std::atoi(std::string(AttributeText(attribute)).c_str());
}

} // namespace

CableInput::CableInput(const std::string& name, std::int32_t paramId, int noneIndex, int bypassIndex)
    : SmartComponent(name), mParamId(paramId), mNoneIndex(noneIndex), mBypassIndex(bypassIndex)
{
}

CableInput::~CableInput() = default;

CableInput* CableInput::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    return new CableInput(name, parameters.mParamId, ReadLeadingInt("none-index", element, style, -1),
                          ReadLeadingInt("bypass-index", element, style, -1));
}

CableOutput::CableOutput(const std::string& name, std::string outTarget, juce::Colour cableColour)
    : SmartComponent(name), mOutTarget(std::move(outTarget)), mCableColour(cableColour)
{
}

CableOutput::~CableOutput() = default;

CableOutput* CableOutput::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    // The target is read on the element only: a style shared by several outputs cannot name it.
    const XmlAttribute* target = FindAttribute("out-target", element, nullptr);
    if (target == nullptr)
        THROW_CEXCEPTION(MissingAttributeMessage("out-target"));
    const juce::Colour colour =
        GetOptionalColourAttribute("cable-color", element, style, juce::Colour(0x00000000u), shared);
    return new CableOutput(name, shared.ReplaceConstants(AttributeText(target)), colour);
}

} // namespace Corvane::JuceCorvaneLib
