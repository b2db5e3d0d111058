// The choice of the connected MIDI controller through "MIDI Controller": a port that failed is
// opened again when the same controller is chosen again.

#include "helpers/MessagePump.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/midi/RecordingMidiPort.h"


#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::WrapperLib::BaseControllerTestAccess;
using Corvane::WrapperLib::MessageLoopTesting::OnMessageThread;
using Corvane::WrapperLib::Testing::PortRecording;
using Corvane::WrapperLib::Testing::RecordingMidiPort;

/// A port library whose ports open only while `opens` is set; it counts the attempts.
struct PortGate
{
    bool opens = false;
    int attempts = 0;
    PortRecording recording;
};

class GatedFactory final : public IMidiOutputPortFactory
{
public:
    explicit GatedFactory(PortGate& gate) : mGate(gate) {}
    std::unique_ptr<IMidiOutputPort> OpenPort(const std::string&) override { return Open(); }
    std::unique_ptr<IMidiOutputPort> OpenPort(int) override { return Open(); }
    std::string GetPortUnavailableMessage(const std::string& name) override { return "Couldn't open port " + name + "."; }

private:
    std::unique_ptr<IMidiOutputPort> Open()
    {
        ++mGate.attempts;
        return mGate.opens ? std::make_unique<RecordingMidiPort>(mGate.recording) : nullptr;
    }
    PortGate& mGate;
};

/// The system lists one MIDI output, the chosen keyboard's.
class OnePortListed final : public OutputMidiManager
{
public:
    using OutputMidiManager::OutputMidiManager;
    std::vector<std::string> GetMidiOutputNames() const override { return {"Choice Out"}; }
};

class ControllerChoiceTest : public HostedTest
{
protected:
    void SetUp() override
    {
        // A GUI description gives the controller its preset browser; the shipped controller
        // definitions name the choices of "MIDI Controller".
        ProductTree::Get().Tree().Touch(kGui, "<?xml version=\"1.0\"?><rootnode/>");
        ProductTree::Get().Tree().Touch(kDefinitions);
        std::filesystem::copy_file(std::string(TESSARO_RESOURCES_DIR) + "/" + kDefinitions,
                                   ProductTree::Get().Tree().Path(kDefinitions),
                                   std::filesystem::copy_options::overwrite_existing);
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        const std::optional<ParamId> id = controller->GetReservedInternalParamId(kReservedMidiController, 0);
        ASSERT_TRUE(id.has_value());
        selection = *id;
        names = controller->GetParamDescriptor(selection).GetItemList().texts;
        ASSERT_FALSE(names.empty());
    }
    void TearDown() override
    {
        if (controller)
        {
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        }
        controller.reset();
        std::filesystem::remove(ProductTree::Get().Tree().Path(kDefinitions));
        std::filesystem::remove(ProductTree::Get().Tree().Path(kGui));
    }
    static constexpr const char* kDefinitions = "controllers/controllers.prefmidi.xml";
    static constexpr const char* kGui = "strikefront_gui.xml";
    /// Chooses item `item` of "MIDI Controller"; `within` places the value inside the item.
    void Choose(std::size_t item, float within, int32_t origin = 2)
    {
        controller->SetParam(origin, selection,
                             (static_cast<float>(item) + within) / static_cast<float>(names.size()));
    }

    ControllerPtr controller;
    ParamId selection = kInvalidParamId;
    std::vector<std::string> names;
};

// The current controller chosen again: a port that failed to open is tried again, with the
// port popup while it still fails; once open, it is kept.
TEST_F(ControllerChoiceTest, ChoosingTheCurrentControllerAgainRetriesItsFailedPort)
{
    OnMessageThread([&] {
    PortGate gate;
    auto owned = std::make_unique<OnePortListed>(std::make_unique<GatedFactory>(gate));
    OutputMidiManager& manager = *owned;
    std::unique_ptr<OutputMidiManager> original = BaseControllerTestAccess::SwapOutputMidiManager(*controller, std::move(owned));
    BaseControllerTestAccess::SetHostFamily(*controller, 0);
    const std::size_t item = names.size() - 1;
    ControllerDefinition keyboard;
    keyboard.mName = names[item];
    keyboard.mOutputNames = {"Choice Out"};
    keyboard.mFlags = kControllerFlagSingleInstanceLink;
    manager.GetControllers() = {keyboard};
    ASSERT_EQ(manager.SetCurrentController(manager.GetControllerByName(keyboard.mName), {"Choice Out"}, "", ""), 0);
    ASSERT_EQ(manager.GetCurrentPort(), nullptr);
    const std::size_t tasks = controller->GetPendingEditorTaskCount();

    int attempts = gate.attempts;
    Choose(item, 0.3f);
    EXPECT_EQ(gate.attempts, attempts + 1) << "the port is tried again";
    EXPECT_EQ(controller->GetPendingEditorTaskCount(), tasks + 1) << "the port popup waits for the editor";

    gate.opens = true;
    attempts = gate.attempts;
    Choose(item, 0.6f);
    EXPECT_EQ(gate.attempts, attempts + 1);
    EXPECT_NE(manager.GetCurrentPort(), nullptr);
    EXPECT_EQ(controller->GetPendingEditorTaskCount(), tasks + 1) << "no popup for a port that opened";

    attempts = gate.attempts;
    Choose(item, 0.3f);
    EXPECT_EQ(gate.attempts, attempts) << "an open port is kept";
    EXPECT_NE(manager.GetCurrentPort(), nullptr);

    BaseControllerTestAccess::SwapOutputMidiManager(*controller, std::move(original));
    });
}


/// The system lists `devices` as its MIDI outputs; the ports opened record what they are sent.
class ListedOutputs final : public OutputMidiManager
{
public:
    ListedOutputs(PortRecording& recording, std::vector<std::string> devices)
        : OutputMidiManager(std::make_unique<Corvane::WrapperLib::Testing::RecordingMidiPortFactory>(recording)),
          mDevices(std::move(devices))
    {
    }
    std::vector<std::string> GetMidiOutputNames() const override { return mDevices; }

private:
    std::vector<std::string> mDevices;
};

/// A controller that starts with `devices` listed as the system's MIDI outputs.
class ListedDevicesController final : public BaseController
{
public:
    ListedDevicesController(PortRecording& recording, std::vector<std::string> devices)
        : mRecording(recording), mDevices(std::move(devices))
    {
    }

protected:
    std::unique_ptr<OutputMidiManager> CreateOutputMidiManager(std::unique_ptr<IMidiOutputPortFactory>) override
    {
        return std::make_unique<ListedOutputs>(mRecording, mDevices);
    }

private:
    PortRecording& mRecording;
    std::vector<std::string> mDevices;
};

// At start-up the detected keyboards and the stored choice decide the controller: with none
// detected the stored choice stays only when it is a generic layout (any other, or none, gives
// the plain generic controller); with one detected, or without a stored choice, the first
// detected; with several and a stored choice, the one the MIDI output manager took (the stored
// one). Each start runs on the message thread, as a host calls it: there the controllers file's
// own selection runs too, and must not replace the stored choice. In a process of its own: the
// items of "MIDI Controller" are those of the description's first reading in the process.
TEST_F(ControllerChoiceTest, StartUpChoosesFromTheDetectedKeyboardsAndTheStoredChoice)
{
    struct Case
    {
        std::vector<std::string> devices;
        const char* stored; // nullptr: no stored choice
        const char* chosen;
    };
    const std::vector<std::string> both = {"Virelo 3 MIDI", "Dorvel mk3 MIDI"};
    const std::vector<Case> cases = {{{}, nullptr, "Generic MIDI Controller"},
                                     {{}, "Generic 9 Knobs", "Generic 9 Knobs"},
                                     {{}, "Dorvel mk3", "Generic MIDI Controller"},
                                     {{"Virelo 3 MIDI"}, "Dorvel mk3", "Virelo 3"},
                                     {both, nullptr, "Dorvel mk3"}, // the definitions' order
                                     {both, "Virelo 3", "Virelo 3"}};
    // The exit code names the first case that failed (1-based); 8 when the items are not the
    // shipped definitions' ("Dorvel mk3" and "Virelo 3" are two, "Generic 9 Knobs" is none).
    const auto firstFailure = [&]() -> int {
        if (std::find(names.begin(), names.end(), "Dorvel mk3") == names.end() ||
            std::find(names.begin(), names.end(), "Virelo 3") == names.end() ||
            std::find(names.begin(), names.end(), "Generic 9 Knobs") != names.end())
            return 8;
        for (std::size_t index = 0; index < cases.size(); ++index)
        {
            const Case& row = cases[index];
            PortRecording recording;
            ControllerPtr started(new ListedDevicesController(recording, row.devices));
            started->FindDescriptionFiles("strikefront.so");
            if (row.stored != nullptr)
                started->SetSlotProperty("MidiController", row.stored, 0);
            bool ok = false;
            const auto start = [&] {
                if (started->initialize(mHost) != Steinberg::kResultOk)
                    return;
                const platform::vst3::HostCallLock lock;
                // A name that is no item of "MIDI Controller" leaves the parameter at its default.
                const auto found = std::find(names.begin(), names.end(), row.chosen);
                const float expected =
                    found != names.end()
                        ? static_cast<float>(found - names.begin()) / static_cast<float>(names.size() - 1)
                        : started->GetParamDescriptor(selection).mDefaultValue.GetFloat();
                // The chosen name is the stored choice afterwards: a stored generic layout
                // that is no item stays.
                std::string kept;
                ok = started->GetParamValue(selection) == expected &&
                     started->FindSlotProperty("MidiController", kept, 0) && kept == row.chosen;
            };
            OnMessageThread(start);
            started->terminate();
            started.reset();
            if (!ok)
                return static_cast<int>(index) + 1;
        }
        return 0;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(firstFailure()), ::testing::ExitedWithCode(0), "");
}

// A MIDI controller named to the plug-in's preset manager (the browser's choice) becomes the
// item of "MIDI Controller" with that name. The items are the shipped definitions', which the
// process reads once: the checks run in a process of their own, as above.
TEST_F(ControllerChoiceTest, AControllerNamedToThePresetManagerIsChosen)
{
    // The exit code names the first choice that failed (1-based); 8 without three items or a
    // preset manager.
    const auto firstFailure = [&]() -> int {
        Corvane::JuceCorvaneLib::IPresetManager* manager = controller->GetPresetManager();
        if (names.size() < 3 || manager == nullptr)
            return 8;
        const float last = static_cast<float>(names.size() - 1);
        // Each choice differs from the one before, the first from the default.
        int index = 0;
        for (const std::size_t item : {names.size() - 1, std::size_t{0}, names.size() / 2})
        {
            ++index;
            OnMessageThread([&] { manager->SelectMidiController(names[item]); });
            const platform::vst3::HostCallLock lock;
            if (controller->GetParamValue(selection) != static_cast<float>(item) / last)
                return index;
        }
        return 0;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(firstFailure()), ::testing::ExitedWithCode(0), "");
}

} // namespace
#endif
