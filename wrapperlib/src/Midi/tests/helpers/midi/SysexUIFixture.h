#pragma once

// The keyboard manager with a sysex user interface built from a description text, and the
// helpers that reach the built tree: named signals and slots, components by name, the decoded
// "Hardware Display" writes.

#include "helpers/midi/KeyboardTestDoubles.h"
#include "helpers/midi/TypedMessageDecoder.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::WrapperLib::Testing
{

/// Connects `callback` to the named signal of `owner`.
template <class Signature> void On(Signals& owner, const std::string& name, std::function<Signature> callback)
{
    JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(owner.GetSignal(name, entry)) << name;
    (*boost::any_cast<boost::signals2::signal<Signature>*>(entry.value)).connect(callback);
}

/// Calls the named slot of `owner`.
template <class Signature, class... Args> void Call(Slots& owner, const std::string& name, Args... args)
{
    JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(owner.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<Signature>>(entry.value)(args...);
}

/// A description with these constants, components and actions.
inline std::string Doc(const std::string& components, const std::string& actions = {}, const std::string& constants = {})
{
    return "<rootnode><constants>" + constants + "</constants><syxcomponents>" + components + "</syxcomponents>" +
           (actions.empty() ? std::string() : "<actions>" + actions + "</actions>") + "</rootnode>";
}

class SysexUIFixture : public KeyboardFixture
{
public:
    SysexUIFixture()
    {
        UseKeyboard(OutputHWManager::kDV3Name);
        TakeScreens();
        calls.calls.clear();
    }
    ~SysexUIFixture() { Reset(); }

    void Reset()
    {
        if (manager)
            manager->SetSysexRoot(nullptr);
        shared.reset();
        root.reset();
    }

    bool Build(const std::string& text)
    {
        Reset();
        root = std::make_unique<SysexComponent>("Dorvel mk3");
        shared = std::make_unique<SysexShared>(manager.get(), root.get(), [this](const std::string& name) {
            return ParameterDescriptors::GetParamIdxFromName(keys.instrument.Id(), name);
        });
        return SysexUIBuilder::BuildSysexBrowserFromXML(*shared, text, "test.xml");
    }

    template <class T = SysexComponent> T& Get(const std::string& name)
    {
        T* component = dynamic_cast<T*>(shared->components.at(name));
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }

    std::vector<DecodedMessage> TakeMessages()
    {
        std::vector<DecodedMessage> messages;
        for (const std::string& screen : TakeScreens())
            messages.push_back(DecodeTypedMessage(screen));
        return messages;
    }

    /// A two-part host-multi preset (parts of instruments 73 and 5).
    static JuceCorvaneLib::PresetData TwoPartPreset(const std::string& name)
    {
        JuceCorvaneLib::PresetData preset;
        preset.id.name = name;
        preset.id.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
        preset.id.type = "Rivoz";
        preset.id.mode = 1;
        preset.id.instrumentPart1 = 73;
        preset.id.instrumentPart2 = 5;
        return preset;
    }

    std::unique_ptr<SysexComponent> root;
    std::unique_ptr<SysexShared> shared;
};

} // namespace Corvane::WrapperLib::Testing
