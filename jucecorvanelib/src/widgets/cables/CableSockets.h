#pragma once

// The two ends of a patch cable: passive elements that carry what a cable manager needs to
// connect them. An input stands for one discrete parameter; an output names the item of that
// parameter which connecting it selects, and the colour of its cables. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

class CableInput : public DeclarativeUI::SmartComponent
{
public:
    CableInput(const std::string& name, std::int32_t paramId, int noneIndex, int bypassIndex);
    ~CableInput() override;

    /// "cableinput": the main parameter, "none-index" and "bypass-index" (both -1 by default).
    static CableInput* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    /// "none-index" and "bypass-index" of an input element (node, then its style), -1 when absent.
    static std::pair<int, int> ReadIndexes(const XmlNode* element, DeclarativeUI::SShared& shared);

    std::int32_t GetParamId() const noexcept { return mParamId; }
    /// The item index of the parameter that means "not connected".
    int GetNoneIndex() const noexcept { return mNoneIndex; }
    /// The item index that bypasses the default connection; -1 when it is not offered.
    int GetBypassIndex() const noexcept { return mBypassIndex; }

private:
    std::int32_t mParamId;
    int mNoneIndex;
    int mBypassIndex;
};

class CableOutput : public DeclarativeUI::SmartComponent
{
public:
    CableOutput(const std::string& name, std::string outTarget, juce::Colour cableColour);
    ~CableOutput() override;

    /// "cableoutput": "out-target" (required, on the element itself) and "cable-color".
    static CableOutput* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);
    /// "out-target" (required, constants expanded) and "cable-color" of an output element.
    static std::pair<std::string, juce::Colour> ReadTargetAndColour(const XmlNode* element,
                                                                    DeclarativeUI::SShared& shared);

    /// The item text of an input's parameter that connecting this output selects.
    const std::string& GetOutTarget() const noexcept { return mOutTarget; }
    juce::Colour GetCableColour() const noexcept { return mCableColour; }

private:
    std::string mOutTarget;
    juce::Colour mCableColour;
};

} // namespace Corvane::JuceCorvaneLib
