// Reserved-parameter events of a real controller: light-guide colours sent to an NKS host,
// MIDI learn and channel, keyboard keys, the keyboard's undo buttons, MPE settings, and part
// editing and browsing against the real preset browser and keyboard manager.

#include "helpers/MessagePump.h"
#include "helpers/PreviewMp3.h"
#include "helpers/RecordingBrowserToolbar.h"
#include "helpers/RecordingBrowserView.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"
#include "helpers/controller/RecordingSpeech.h"
#include "helpers/midi/RecordingMidiPort.h"
#include "helpers/remote/ConsoleFixture.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/AudioPreviewStreamer.h"
#include "wrapperlib/src/GUI/DevazBaseView.h"
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/VST3/SpeechOutput.h"
#include "wrapperlib/src/VST3/nks/NksInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "wrapperlib/src/VST3/ControllerConstants.h"

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::WrapperLib::kFlagShift;

/// An NKS host that keeps the last colour of every key and counts the colour messages.
class LightGuideHost : public NKSHostInterface
{
public:
    // The two constants are the message indices that this host records: one carries a key and its
    // colour, the other a key and its pressed state.
    static constexpr int32_t kKeyValue = static_cast<int32_t>(NKSHostNotifier::kSendIndexBase | 20);
    static constexpr int32_t kPair = static_cast<int32_t>(NKSHostNotifier::kSendIndexBase | 19);

    intptr_t PLUGIN_API hostVendorSpecific(int32_t index, intptr_t size, void* ptr, float) override
    {
        // The pointer is read only after index and size match, so messages of other kinds pass
        // through untouched. The first byte indexes a table of 128 keys and must therefore be
        // below 128.
        const auto* bytes = static_cast<const uint8_t*>(ptr);
        if (index == kKeyValue && size == 2)
        {
            ++mMessages;
            mKeys[bytes[0]] = bytes[1];
        }
        else if (index == kPair && size == 2)
            mPairs.emplace_back(bytes[0], bytes[1]);
        return 1;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    // The host is a member of the fixture and its life does not depend on references, so the
    // counts are constants and release deletes nothing.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Colours go back to 0, so a key that receives no message after this call reads as 0 in Runs.
    // The tests call it after their preparing writes to leave those messages out.
    void Clear()
    {
        mKeys.fill(0);
        mMessages = 0;
        mPairs.clear();
    }
    /// The keys as one text of colour runs "first-last:colour", for readable comparisons.
    std::string Runs() const
    {
        std::ostringstream text;
        int start = 0;
        // The loop runs one past the last key so that the final run is closed too. The test for
        // 128 comes first and short-circuits, so mKeys[128] is not read. Keys 0 to 8 with colour
        // 17 give "0-8:17 " with a trailing blank, which the expected texts contain as well.
        for (int key = 1; key <= 128; ++key)
            if (key == 128 || mKeys[key] != mKeys[start])
            {
                text << start << "-" << key - 1 << ":" << static_cast<int>(mKeys[start]) << " ";
                start = key;
            }
        return text.str();
    }

    std::array<uint8_t, 128> mKeys{};
    int mMessages = 0;
    std::vector<std::pair<uint8_t, uint8_t>> mPairs;
};

/// The product's description (which declares the on-screen keys) with the other keyboard
/// helpers a keyboard instrument declares: the key colours, the split and MIDI-mode settings and part 1's settings.
void DeclareKeyboardHelpers()
{
    // Builds one parameter element. With the items Off and On it holds two item children in that
    // order, and their positions are the item indices that the tests rely on. An empty list
    // declares a parameter without items.
    const auto param = [](const std::string& name, const std::vector<std::string>& items) {
        std::string text = "<param name=\"" + name + "\" transmittedtoprocessor=\"0\" ignoreonload=\"1\" notsetmodified=\"1\">";
        for (const std::string& item : items)
            text += "<item text=\"" + item + "\"/>";
        return text + "</param>\n";
    };
    std::string block;
    // The names count from 1 while keys count from 0, so "NoteColor5" belongs to key 4.
    for (int key = 1; key <= 128; ++key)
        block += param("NoteColor" + std::to_string(key), {});
    for (const char* name : {"Split Mode", "Bass On/Off", "Grey Keys"})
        block += param(name, {"Off", "On"});
    for (const char* name : {"Split Point", "Lower Split", "Upper Split", "MIDI Mode", "MPE_NoteChannelsNb",
                             "MPE_GlobalChannel", "MPE_SlideCC", "UrlAudioStreamerPlay"})
        block += param(name, {});
    block += param("Slot1_TransposeOctave", {"-2", "-1", "0", "+1", "+2"});
    block += param("Slot2_TransposeOctave", {"-2", "-1", "0", "+1", "+2"});
    // Only part 1 gets a transpose parameter, while both parts get an octave. Part 2 is thus the
    // case of a part with nothing to transpose.
    block += param("Slot1_Transpose", {"-1", "0", "+1"});
    for (const char* name : {"ControllerTabSelect1", "ControllerTabSelect2", "ControllerTabSelect3"})
        block += param(name, {"Off", "On"});
    block += param("MidiEvent", {});
    block += param("LatencyUpdated", {});
    // Four items place the normalized values at 0, 1/3, 2/3 and 1, which is where the thirds
    // expected by the stepping tests come from. The note ranges below use four items as well.
    block += param("Slot1_MidiChannel", {"1", "2", "3", "4"});
    block += param("Slot1_LowNote", {"C0", "C1", "C2", "C3"});
    for (const char* name : {"Slot1_HighNote", "Slot2_LowNote", "Slot2_HighNote"})
        block += param(name, {"C0", "C1", "C2", "C3"});
    block += param("MapControllerTab", {"Live", "Part 1", "Part 2"});
    block += param("MIDI Controller Lock", {});
    // ASSERT macros return from the function they stand in, which works here because the function
    // returns void.
    ASSERT_TRUE(AddToProductKeyboardBlock(block));
    // The controller definitions, so that the keyboard models are known.
    ProductTree::Get().Tree().Touch("controllers/controllers.prefmidi.xml");
    // The target already exists from the Touch above, and copy_file fails on an existing file
    // unless overwriting is requested.
    std::filesystem::copy_file(std::string(TESSARO_RESOURCES_DIR) + "/controllers/controllers.prefmidi.xml",
                               ProductTree::Get().Tree().Path("controllers/controllers.prefmidi.xml"),
                               std::filesystem::copy_options::overwrite_existing);
}

// Joins a real controller with three recorders: the light-guide host, the component handler and,
// in some tests, a speech or toolbar recorder. Tests write parameters through Set with an origin
// code, where 5 stands for the keyboard, 2 for the controller's own writes and 0 for the host, and
// then read what reached the recorders.
class KeyboardEventsTest : public HostedTest
{
protected:
    // The order matters: the description has to be complete before the controller is made, and the
    // handler and the NKS host are attached only after initialize, so the recorders see nothing of
    // the start-up.
    void SetUp() override
    {
        DeclareKeyboardHelpers();
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        controller->setComponentHandler(&handler);
        controller->GetNksNotifier().SetHostInterface(&host);
    }
    void TearDown() override
    {
        // SetUp can fail before a controller exists, for example in a derived fixture, and
        // googletest still calls this method.
        if (!controller)
            return;
        // Both recorders are detached before terminate, so nothing that happens during shutdown is
        // sent to them.
        controller->GetNksNotifier().SetHostInterface(nullptr);
        controller->setComponentHandler(nullptr);
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    ParamId Id(const char* name)
    {
        const std::optional<ParamId> id =
            ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        // An unknown name has already failed the test. The invalid id lets the test run on instead
        // of dereferencing an empty optional.
        return id.value_or(kInvalidParamId);
    }
    float Value(const char* name) { return controller->GetParamValue(Id(name)); }
    /// The real browser over the presets {name, type} of bank "Bank K", shown as after its first
    /// display; null when the controller has no such browser.
    JuceCorvaneLib::PresetLibraryController*
    ShowLibrary(const std::vector<std::pair<std::string, std::string>>& presets)
    {
        // GetBrowserController returns the general browser type. The library type is needed here
        // for the preset folder and the population, and callers check for the null that a failed
        // cast gives.
        auto* library =
            dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
        if (library == nullptr)
            return nullptr;
        // All presets go into the one bank "Bank K" as files on disk, written before the
        // population is waited for, so that they can be part of it.
        for (const auto& [name, type] : presets)
            JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", name, false,
                                                     JuceCorvaneLib::kProductInstrumentId, type, "");
        const platform::vst3::HostCallLock lock; // the message thread's timer takes the finished population
        // The steps build on each other: the population finishes, the lists are initialized, the
        // first display is prepared and the results are then queried. The tests expect a focused
        // preset and filled results after the last step.
        library->WaitForPopulation();
        library->Init(false);
        library->PrepareFirstDisplay();
        library->RefreshResults(true, false);
        return library;
    }
    // The body stands further down, next to the recorder it needs. It is a member function so that
    // a test can run it on the message thread and still use the fixture.
    void ChooseAnotherController();
    void Set(int32_t origin, const char* name, float value) { controller->SetParam(origin, Id(name), value); }
    // Counts the restart requests whose flags equal the given value exactly. A request that
    // combines this flag with others is not counted.
    int Restarts(int32_t flags)
    {
        int count = 0;
        for (const RecordingComponentHandler::Call& call : handler.Calls())
            count += call.kind == RecordingComponentHandler::kRestart && call.value == flags ? 1 : 0;
        return count;
    }

    LightGuideHost host;
    RecordingComponentHandler handler;
    ControllerPtr controller;
};

TEST_F(KeyboardEventsTest, LightGuideColours)
{
    const platform::vst3::HostCallLock lock;
    // A row sets its preparing parameters, makes one change and compares the colours that this
    // change alone sent.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> before; // set before the recording starts
        std::pair<const char*, float> change;
        const char* runs;
    };
    // The rows share one controller, so a parameter set by one row keeps its value in later rows.
    // Model values aim at the middle of an item: 3.5 / 12 lies inside item 3. MIDI modes are the
    // value times four, so 0.25 is mode 1 and 1.5 is mode 6. Split numerators name the key plus
    // one: 41 / 129 begins the colour 1 run at key 40 and 61 / 129 the colour 6 run at key 60.
    const Case cases[] = {
        {"rivoz model item 3 plays 9 to 113", {}, {"Rivoz Model", 3.5f / 12.0f}, "0-8:17 9-113:16 114-127:17 "},
        {"rivoz model item 4 plays 21 to 108", {}, {"Rivoz Model", 4.5f / 12.0f}, "0-20:17 21-108:16 109-127:17 "},
        {"split point 1.0 with split on", {{"Split Mode", 1.0f}}, {"Split Point", 1.0f}, "0-127:1 "},
        {"split at the middle", {{"Split Mode", 1.0f}}, {"Split Point", 0.5f}, "0-63:1 64-127:6 "},
        {"split off", {{"Split Mode", 0.0f}}, {"Split Point", 0.5f}, "0-127:16 "},
        {"bass on, grey keys off", {{"Grey Keys", 0.0f}}, {"Bass On/Off", 1.0f}, "0-20:17 21-47:1 48-108:6 109-127:17 "},
        {"bass on, grey keys on", {{"Bass On/Off", 1.0f}}, {"Grey Keys", 1.0f}, "0-20:17 21-59:1 60-108:6 109-127:17 "},
        {"midi mode 1 with lower split 0", {{"Lower Split", 0.0f}, {"Upper Split", 0.0f}},
         {"MIDI Mode", 0.25f}, "0-35:17 36-48:10 49-127:17 "},
        {"midi mode 1 with splits", {{"MIDI Mode", 0.25f}, {"Upper Split", 61.0f / 129.0f}},
         {"Lower Split", 41.0f / 129.0f}, "0-35:17 36-39:10 40-59:1 60-84:6 85-127:17 "},
        {"midi mode 2", {}, {"MIDI Mode", 0.5f}, "0-35:17 36-48:10 49-127:17 "},
        {"midi mode 3", {}, {"MIDI Mode", 0.75f}, "0-35:17 36-84:1 85-127:17 "},
        {"midi mode 0", {}, {"MIDI Mode", 0.0f}, "0-35:17 36-84:6 85-127:17 "},
        {"midi mode 4", {}, {"MIDI Mode", 1.0f}, "0-35:17 36-84:6 85-127:17 "},
        {"midi mode 6, no such mode", {}, {"MIDI Mode", 1.5f}, "0-127:16 "},
    };
    for (const Case& c : cases)
    {
        for (const auto& [name, value] : c.before)
            Set(2, name, value);
        Set(2, c.change.first, 0.999f); // a different value first: the change below always notifies
        // Clearing after the preparing writes and after the 0.999 write means that the runs show
        // the colours of the final change only.
        host.Clear();
        Set(2, c.change.first, c.change.second);
        EXPECT_EQ(host.Runs(), c.runs) << c.what;
    }

    // One key's own colour.
    host.Clear();
    Set(2, "NoteColor5", 1.0f);
    // A single message shows that one key's colour does not trigger a refresh of the other keys.
    // The name counts from 1, so the colour arrives at index 4.
    EXPECT_EQ(host.mMessages, 1);
    EXPECT_EQ(host.mKeys[4], 1);

    // A full refresh without "FirstPlayableNote" runs the rivoz-model rule alone.
    Set(2, "Rivoz Model", 0.0f);
    host.Clear();
    controller->UpdateKeyColours(-1);
    EXPECT_EQ(host.Runs(), "0-8:17 9-113:16 114-127:17 ");
    // A full refresh sends one message for each of the 128 keys.
    EXPECT_EQ(host.mMessages, 128);

    // Without an NKS host nothing is sent and nothing fails.
    controller->GetNksNotifier().SetHostInterface(nullptr);
    // The recorder is emptied after it was taken off the notifier, so a count of 0 after the
    // change proves that the notifier has no other way to reach it.
    host.Clear();
    Set(2, "Split Point", 0.25f);
    EXPECT_EQ(host.mMessages, 0);
}

/// The keyboard instrument that also declares its first playable note.
class FirstPlayableNoteTest : public KeyboardEventsTest
{
protected:
    void SetUp() override
    {
        std::string items;
        // With 32 items, item n covers the values from n / 32 up to (n + 1) / 32, so the index
        // equals the first playable key.
        for (int note = 0; note < 32; ++note)
            items += "<item text=\"" + std::to_string(note) + "\"/>";
        // The parameter has to be added before the base SetUp runs, because that creates the
        // controller which reads the description.
        ASSERT_TRUE(AddToProductKeyboardBlock("<param name=\"FirstPlayableNote\" transmittedtoprocessor=\"0\" "
                                              "ignoreonload=\"1\" notsetmodified=\"1\">" + items + "</param>\n"));
        KeyboardEventsTest::SetUp();
    }
};

// The keys below the first playable note are unplayable; the others keep their colours, and a
// full refresh runs this rule before the rivoz model's.
TEST_F(FirstPlayableNoteTest, KeysBelowTheFirstPlayableNoteAreUnplayable)
{
    const platform::vst3::HostCallLock lock;
    // Starting at item 0 makes the next write a real change.
    Set(2, "FirstPlayableNote", 0.0f);
    host.Clear();
    // 21.5 / 32 lies in the middle of item 21, so the 21 keys from 0 to 20 are sent as unplayable.
    // The 0 shown for the keys from 21 on is the recorder's cleared value and not a colour that
    // the host received.
    Set(2, "FirstPlayableNote", 21.5f / 32.0f);
    EXPECT_EQ(host.Runs(), "0-20:17 21-127:0 ");
    EXPECT_EQ(host.mMessages, 21);
    host.Clear();
    // The refresh gives the same picture as the parameter change. Without a first playable note
    // the model rule would have painted keys 9 to 113 with 16, and no such run shows up here.
    controller->UpdateKeyColours(-1);
    EXPECT_EQ(host.Runs(), "0-20:17 21-127:0 ");
    host.Clear();
    Set(2, "FirstPlayableNote", 0.0f);
    EXPECT_EQ(host.mMessages, 0) << "item 0: no key below";
}

TEST_F(KeyboardEventsTest, MidiLearnStopsEverythingButTheControllerSelection)
{
    const platform::vst3::HostCallLock lock;
    // The ids are dereferenced without a check, so this test requires that the product description
    // declares all four parameters.
    const ParamId timeout = *controller->GetReservedVstParamId(kVstSelectPresetTimeout, 0);
    const ParamId learn = *controller->GetReservedInternalParamId(kReservedMidiAssign, 0);
    const ParamId selection = *controller->GetReservedInternalParamId(kReservedMidiController, 0);
    const ParamId nameParam = *controller->GetReservedInternalParamId(kReservedMidiControllerName, 0);

    // The preset encoder's timeout steps once and returns to its centre.
    controller->SetParam(0, timeout, 1.0f);
    // The encoder's centre is 64 / 127, about 0.504. Finding the parameter there after 1.0 was
    // written shows that the event was handled.
    EXPECT_NEAR(controller->GetParamValue(timeout), 64.0f / 127.0f, 1e-6f);
    EXPECT_FALSE(controller->IsMidiLearnModeOn());

    controller->SetParam(2, learn, 1.0f);
    EXPECT_TRUE(controller->IsMidiLearnModeOn());
    controller->SetParam(0, timeout, 1.0f);
    // While learning is on, the value stays at the 1.0 that was written. The missing return to the
    // centre is the sign that the event was not acted on.
    EXPECT_FLOAT_EQ(controller->GetParamValue(timeout), 1.0f);

    const std::vector<std::string>& names = controller->GetParamDescriptor(selection).GetItemList().texts;
    ASSERT_FALSE(names.empty());
    // The controller choice is the exception and still works: 1.0 picks the last item, and its
    // name is written to the name parameter.
    controller->SetParam(5, selection, 1.0f);
    const std::optional<std::span<const uint8_t>> bytes = controller->FindParamData(nameParam);
    ASSERT_TRUE(bytes.has_value());
    // The string is built from the bare pointer, so the comparison relies on the stored name
    // ending in a zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data())), names.back());

    controller->SetParam(2, learn, 0.0f);
    EXPECT_FALSE(controller->IsMidiLearnModeOn());
}

// The settings the common tail keeps: the multi-core flag, and one latency report per rise of
// the processor's latency flag.
TEST_F(KeyboardEventsTest, MultiCoreAndLatencySettings)
{
    const platform::vst3::HostCallLock lock;
    Set(2, "MultiCore", 1.0f);
    EXPECT_TRUE(controller->IsMultiCore());
    Set(2, "MultiCore", 0.25f);
    EXPECT_FALSE(controller->IsMultiCore());

    // Restart requests made earlier would add to the count, so the recorder is emptied first.
    handler.Clear();
    // Traced through: 1.0 rises and reports, 0.9 is still above one half, 0.0 falls, and 0.75
    // rises and reports again. That makes two reports for four writes.
    for (const float latency : {1.0f, 0.9f, 0.0f, 0.75f})
        Set(3, "LatencyUpdated", latency);
    EXPECT_EQ(Restarts(Steinberg::Vst::kLatencyChanged), 2) << "one report per rise above one half";
}

TEST_F(KeyboardEventsTest, MidiChannelRestartsOnlyForAnotherItem)
{
    const platform::vst3::HostCallLock lock;
    const ParamId channel = *controller->GetReservedInternalParamId(kReservedMidiChannel, 0);
    const auto items = static_cast<float>(controller->GetParamDescriptor(channel).GetItemList().texts.size());
    // The fractions below are computed from this count. With 17 items, item 3 covers the values
    // from 3 / 17 up to 4 / 17.
    ASSERT_EQ(items, 17.0f);
    handler.Clear();
    controller->SetParam(2, channel, 3.2f / items);
    EXPECT_EQ(controller->GetMidiChannelIndex(), 3);
    // 3.6 / 17 is a different value but still item 3, so the second write must not ask the host
    // for another restart.
    controller->SetParam(2, channel, 3.6f / items);
    EXPECT_EQ(Restarts(Steinberg::Vst::kMidiCCAssignmentChanged), 1);
}

TEST_F(KeyboardEventsTest, KeysMpeAndUndoButtons)
{
    const platform::vst3::HostCallLock lock;
    // On-screen keys: the host's light guide hears the key, a release of a key up does nothing.
    host.Clear();
    // The parameter names count from 1, so note 60 is "KeyboardNote61".
    controller->PressKeyboardNote(60, true, false);
    EXPECT_NEAR(Value("KeyboardNote61"), 100.0f / 127.0f, 1e-5f);
    controller->PressKeyboardNote(60, false, false);
    EXPECT_FLOAT_EQ(Value("KeyboardNote61"), 0.0f);
    // The key is already up. The host's list below holds one press and one release, so this third
    // call sent nothing.
    controller->PressKeyboardNote(60, false, false);
    EXPECT_EQ(host.mPairs, (std::vector<std::pair<uint8_t, uint8_t>>{{60, 1}, {60, 0}}));

    // Note channels: 0 gives one, 1.0 gives fifteen.
    for (const auto& [value, expected] : {std::pair{0.0f, 1}, std::pair{1.0f, 15}, std::pair{0.5f, 8}})
    {
        Set(2, "MPE_NoteChannelsNb", value);
        // The three counts fit 1 + 14 v, so 0.5 gives 8 channels.
        EXPECT_EQ(controller->GetMpeSettings().mNoteChannels, expected) << value;
    }
    // The other MPE settings: enabled from one half, the master channel 15 above one half, else
    // 0, and the slide controller int(120 v) up to 119.
    struct MpeCase
    {
        const char* name;
        float value;
        int32_t expected;
    };
    // Only two names are recognized. Every other name reads the slide controller, which in this
    // table is "MPE_SlideCC".
    const auto setting = [&](const std::string& name) -> int32_t {
        const auto& mpe = controller->GetMpeSettings();
        return name == "MPE_Enabled" ? (mpe.mEnabled ? 1 : 0) : name == "MPE_GlobalChannel" ? mpe.mGlobalChannel
                                                                                          : mpe.mSlideController;
    };
    // The limits differ at exactly 0.5: the enabled switch counts it as on, while the global
    // channel still gives 0. For the slide controller 0.1 gives 12 and 0.5 gives 60, and the 120
    // computed for 1.0 is held at 119.
    const MpeCase mpeCases[] = {
        {"MPE_Enabled", 0.5f, 1},       {"MPE_Enabled", 0.25f, 0}, {"MPE_GlobalChannel", 0.75f, 15},
        {"MPE_GlobalChannel", 0.5f, 0}, {"MPE_SlideCC", 0.5f, 60}, {"MPE_SlideCC", 1.0f, 119},
        {"MPE_SlideCC", 0.1f, 12},
    };
    for (const MpeCase& c : mpeCases)
    {
        Set(2, c.name, c.value);
        EXPECT_EQ(setting(c.name), c.expected) << c.name << " " << c.value;
    }

    // The keyboard's undo button: its press lights it, its release undoes.
    const ParamId gain = Id("ConvoReverbWrapper_InputGain");
    // The buttons need something to undo. The record goes in directly, and the following assertion
    // makes sure that it can be undone.
    controller->AddParamUndoRecord(10, gain, 0.9f, false);
    ASSERT_TRUE(controller->GetUndo().CanUndo());
    const ParamId undo = *controller->GetReservedVstParamId(kVstHardwareUndoControl, 0);
    controller->SetParam(5, undo, 1.0f);
    EXPECT_FLOAT_EQ(Value("HardwareUndoLEDControl"), 1.0f); // "Pressed"
    // Had the press already undone the record, a redo would be available at this point.
    EXPECT_FALSE(controller->GetUndo().CanRedo());
    controller->SetParam(2, undo, 0.0f); // not from the keyboard: only the light
    EXPECT_FALSE(controller->GetUndo().CanRedo());
    // The controller's own release has left the parameter at 0, so the button is pressed again to
    // make the keyboard's release a change.
    controller->SetParam(5, undo, 1.0f);
    controller->SetParam(5, undo, 0.0f);
    EXPECT_TRUE(controller->GetUndo().CanRedo());

    // The redo button likewise: only the keyboard's release redoes.
    const ParamId redo = *controller->GetReservedVstParamId(kVstHardwareRedoControl, 0);
    // The undo above has left exactly one record to redo, so CanRedo tells at each step whether
    // the button has acted yet.
    controller->SetParam(5, redo, 1.0f);
    EXPECT_FLOAT_EQ(Value("HardwareRedoLEDControl"), 1.0f);
    controller->SetParam(2, redo, 0.0f);
    EXPECT_TRUE(controller->GetUndo().CanRedo()) << "not from the keyboard";
    controller->SetParam(5, redo, 1.0f);
    EXPECT_TRUE(controller->GetUndo().CanRedo()) << "a press only lights the button";
    controller->SetParam(5, redo, 0.0f);
    // The record is back on the undo side. Both checks together show that it was moved and not
    // lost.
    EXPECT_FALSE(controller->GetUndo().CanRedo());
    EXPECT_TRUE(controller->GetUndo().CanUndo());
}

// The tab buttons' presses from the keyboard are spoken; releases and other origins are not.
TEST_F(KeyboardEventsTest, TheTabButtonsPressesAreSpoken)
{
    const platform::vst3::HostCallLock lock;
    RecordingSpeech speech;
    // The speech setting is not held by the controller, so it is remembered here and restored at
    // the end.
    const bool speaking = IsAccessibilitySpeechEnabled();
    controller->SetSpeechOutput(&speech);
    SetAccessibilitySpeechEnabled(true);
    struct Case
    {
        const char* name;
        int32_t origin;
        float value;
        std::vector<std::string> spoken;
    };
    // Presses and releases alternate for each button, so the writes are real changes. The last two
    // rows repeat a press from the controller and a release from the host, which must stay silent.
    const Case cases[] = {
        {"ControllerTabSelect1", 5, 1.0f, {"Select Live"}},   {"ControllerTabSelect1", 5, 0.0f, {}},
        {"ControllerTabSelect2", 5, 1.0f, {"Select Part 1"}}, {"ControllerTabSelect2", 5, 0.0f, {}},
        {"ControllerTabSelect3", 5, 1.0f, {"Select Part 2"}}, {"ControllerTabSelect3", 5, 0.0f, {}},
        {"ControllerTabSelect1", 2, 1.0f, {}},                {"ControllerTabSelect1", 0, 0.0f, {}},
    };
    for (const Case& c : cases)
    {
        // Clearing per row makes the comparison cover the texts of one write only.
        speech.mSpoken.clear();
        Set(c.origin, c.name, c.value);
        EXPECT_EQ(speech.mSpoken, c.spoken) << c.name << " " << c.origin << " " << c.value;
    }
    // The recorder is a local that dies with this test, while the controller lives on until
    // TearDown.
    controller->SetSpeechOutput(nullptr);
    SetAccessibilitySpeechEnabled(speaking);
}

// "UrlAudioStreamerPlay" plays the preview while it is above one half, with the follow-up timer
// started; it stops the preview otherwise. Without a preview nothing happens.
TEST_F(KeyboardEventsTest, ThePreviewPlaysWhileItsParameterIsOn)
{
    const platform::vst3::HostCallLock lock;
    BaseControllerMessageListener& listener = controller->GetMessageListener();
    constexpr int kTimer = BaseControllerMessageListener::kPreviewTimer;
    // The first part of the test is about the controller without a preview, so this is checked
    // before the parameter is written.
    ASSERT_EQ(controller->GetPreviewStreamer(), nullptr);
    Set(0, "UrlAudioStreamerPlay", 1.0f);
    EXPECT_FALSE(listener.isTimerRunning(kTimer)) << "no preview";

    // The process id in the name keeps test processes that run at the same time from sharing a
    // file.
    const std::filesystem::path song = std::filesystem::temp_directory_path() /
                                       ("keyboardevents_preview_" + std::to_string(::getpid()) + ".mp3");
    Corvane::WrapperLib::PreviewTesting::WriteMpegLayerThree(song.string(), 20, true);
    auto owned = std::make_unique<AudioPreviewStreamer>();
    // Ownership moves to the controller below, so a plain pointer is kept for looking at the
    // streamer. It must not be used after the streamer is replaced at the end.
    AudioPreviewStreamer* preview = owned.get();
    preview->SetUrl("file://" + song.generic_string());
    BaseControllerTestAccess::SetPreviewStreamer(*controller, std::move(owned));
    struct Case
    {
        float value;
        bool playing;
    };
    // 0.5 counts as off, because playing needs a value above one half. The rows alternate between
    // on and off, so both starting and stopping are seen twice.
    for (const Case& c : {Case{0.75f, true}, Case{0.5f, false}, Case{1.0f, true}, Case{0.0f, false}})
    {
        // A timer left from the previous row would hide a missing start, so a timer found running
        // afterwards was started by this row's write.
        listener.stopTimer(kTimer);
        Set(0, "UrlAudioStreamerPlay", c.value);
        EXPECT_EQ(preview->HasActiveSource(), c.playing) << c.value; // a stop withdraws the source not yet taken
        EXPECT_EQ(listener.isTimerRunning(kTimer), c.playing) << c.value;
        if (c.playing)
        {
            EXPECT_EQ(listener.getTimerInterval(kTimer), 50) << "the follow-up's period";
        }
    }
    // The timer is stopped first, then the streamer is dropped, and the file that it played is
    // removed last.
    listener.stopTimer(kTimer);
    BaseControllerTestAccess::SetPreviewStreamer(*controller, std::unique_ptr<AudioPreviewStreamer>());
    std::filesystem::remove(song);
}

TEST_F(KeyboardEventsTest, TheKeyboardsSaveButtonSavesThroughTheToolbar)
{
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    const ParamId save = *controller->GetReservedVstParamId(kVstHardwareSaveControl, 0);
    // Without an editor's toolbar a press saves nothing, and nothing breaks.
    controller->SetParam(5, save, 1.0f);
    RecordingBrowserToolbar toolbar;
    // From here on a press has a toolbar to go to. The press above came before it and showed that
    // a missing toolbar is tolerated.
    browser->setToolbarComponent(&toolbar);
    struct Case
    {
        int32_t origin;
        float value;
        bool factory;
        std::size_t saves;
    };
    // A press from the keyboard of a preset that may be overwritten saves it as it is; a release,
    // a press from elsewhere and a factory preset do not.
    for (const Case& c : {Case{5, 1.0f, false, 1}, Case{5, 0.0f, false, 0}, Case{2, 1.0f, false, 0},
                          Case{5, 1.0f, true, 0}})
    {
        // The parameter goes back to 0 through the controller's own write, which saves nothing, so
        // the press in the row is a real change.
        controller->SetParam(2, save, 0.0f);
        toolbar.saves.clear();
        // Whether a preset may be overwritten is taken from the edited preset's identity, and the
        // row sets that directly.
        controller->GetPresetManager()->GetEditedPreset().id.isFactory = c.factory;
        controller->SetParam(c.origin, save, c.value);
        // The size must be right before the first entry is read, so this check is fatal.
        ASSERT_EQ(toolbar.saves.size(), c.saves) << c.origin << " " << c.value << " " << c.factory;
        if (c.saves != 0)
        {
            EXPECT_FALSE(toolbar.saves[0].forceSaveAs);
            EXPECT_EQ(toolbar.saves[0].part, 0);
        }
    }
    // The toolbar is a local, and the browser has to forget it before it is destroyed. The null
    // check that follows confirms this.
    browser->resetToolbarComponent(&toolbar);
    EXPECT_EQ(browser->GetToolbar(), nullptr);
}

TEST_F(KeyboardEventsTest, TheEditorsSaveShortcutSavesThroughTheToolbar)
{
    // The view comes back with a reference that this test owns, and the release at the end gives
    // it up.
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto* editor = controller->GetEditorView();
    ASSERT_NE(editor, nullptr);
    RecordingBrowserToolbar toolbar;
    // Setting the recorder after the view was created makes it the toolbar that the shortcut
    // reaches.
    controller->GetBrowserController()->setToolbarComponent(&toolbar);
    using Mods = juce::ModifierKeys;
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(editor->keyPressed(juce::KeyPress('s', Mods(Mods::ctrlModifier | Mods::altModifier), 0)));
        // The same shortcut with Shift arrives as a capital letter. Both forms must be accepted,
        // because Shift turns the save into Save As.
        EXPECT_TRUE(editor->keyPressed(
            juce::KeyPress('S', Mods(Mods::ctrlModifier | Mods::altModifier | Mods::shiftModifier), 0)));
    }
    // Two entries have to exist before either is read.
    ASSERT_EQ(toolbar.saves.size(), 2u);
    EXPECT_FALSE(toolbar.saves[0].forceSaveAs) << "a plain save";
    EXPECT_TRUE(toolbar.saves[1].forceSaveAs) << "Shift: Save As";
    EXPECT_EQ(toolbar.saves[1].part, 0);
    controller->GetBrowserController()->resetToolbarComponent(&toolbar);
    // The lock is taken again so that the view is released under it, after the browser has already
    // let go of the local toolbar.
    const platform::vst3::HostCallLock lock;
    view->release();
}

TEST_F(KeyboardEventsTest, PartEditingFromTheKeyboard)
{
    const platform::vst3::HostCallLock lock;
    // The mapping manager holds the current slot, the held select buttons and the mark that the
    // hardware changed something. The steps below set or read all three.
    ParamMappingMgr* mapping = controller->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    Set(2, "Slot1_TransposeOctave", 0.5f); // item 2, "0"

    // Only the keyboard's own buttons change the octave, and only of a selected part.
    Set(2, "Oct Plus", 1.0f);
    Set(2, "Oct Plus", 0.0f);
    // The origin is right this time but no part is selected, so the octave still has to stay at
    // item 2.
    Set(5, "Oct Plus", 1.0f);
    Set(5, "Oct Plus", 0.0f);
    EXPECT_FLOAT_EQ(Value("Slot1_TransposeOctave"), 0.5f);
    // The mark must be clear too: a button that changes no part does not count as an edit from the
    // hardware.
    EXPECT_FALSE(mapping->IsChangedByHardware());
    RecordingSpeech speech;
    const bool speaking = IsAccessibilitySpeechEnabled();
    controller->SetSpeechOutput(&speech);
    SetAccessibilitySpeechEnabled(true);
    // The tab of the moment selects nothing: the parts whose select buttons are held step.
    mapping->mCurrentSlot = 1;
    Set(5, "Oct Plus", 1.0f);
    EXPECT_FLOAT_EQ(Value("Slot1_TransposeOctave"), 0.5f);
    // The current slot returns to 0 before a select button is held, so the step that follows can
    // only come from the held button.
    mapping->mCurrentSlot = 0;
    Set(5, "ControllerTabSelect2", 1.0f); // part 1's select button
    ASSERT_TRUE(mapping->IsSlotSelectHeld(1));
    // Pressing a select button is spoken as well, so that text is dropped before the octave is
    // judged.
    speech.mSpoken.clear();
    // The button is still down from the earlier press. It has to be released first for the next
    // press to be a change.
    Set(5, "Oct Plus", 0.0f);
    Set(5, "Oct Plus", 1.0f);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 3);
    EXPECT_TRUE(mapping->IsChangedByHardware()) << "the part's pitch was edited from the hardware";
    // The expected wording uses the item text from the description. Index 3 of the list -2, -1, 0,
    // +1, +2 is "+1".
    const std::string item = controller->GetParamDescriptor(Id("Slot1_TransposeOctave")).GetItemList().texts[3];
    EXPECT_EQ(speech.mSpoken, (std::vector<std::string>{"Octave Part 1 " + item}));
    // Both buttons held: both parts step, part 1 first.
    Set(2, "Slot2_TransposeOctave", 0.5f);
    Set(5, "ControllerTabSelect3", 1.0f);
    ASSERT_TRUE(mapping->IsSlotSelectHeld(2));
    speech.mSpoken.clear();
    Set(5, "Oct Minus", 1.0f);
    // Part 1 goes from item 3 back to item 2 and part 2 from item 2 to item 1, so both held parts
    // moved by one step in the same press.
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 2);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot2_TransposeOctave")), 1);
    EXPECT_EQ(speech.mSpoken, (std::vector<std::string>{"Octave Part 1 0", "Octave Part 2 -1"}));
    Set(5, "Oct Minus", 0.0f);
    // The select buttons are released so that the rest of the test starts with no part held.
    Set(5, "ControllerTabSelect2", 0.0f);
    Set(5, "ControllerTabSelect3", 0.0f);
    ASSERT_FALSE(mapping->IsSlotSelectHeld(1) || mapping->IsSlotSelectHeld(2));

    // The channel stops at its first item; the part without parameters does nothing.
    Set(2, "Slot1_MidiChannel", 0.0f);
    // The mark is still set from the octave steps and is cleared so that the next calls can be
    // judged.
    mapping->SetChangedByHardware(false);
    controller->StepPartMidiChannel(3, 1);
    EXPECT_FALSE(mapping->IsChangedByHardware()) << "no such part";
    // The channel is already at its first item and its value stays 0, yet the attempt counts as an
    // edit from the hardware. A part without the parameter leaves no mark.
    controller->StepPartMidiChannel(1, -1);
    EXPECT_TRUE(mapping->IsChangedByHardware());
    EXPECT_FLOAT_EQ(Value("Slot1_MidiChannel"), 0.0f);
    // Two steps up from item 0 reach item 2 of four, which is 2 / 3.
    controller->StepPartMidiChannel(1, 2);
    EXPECT_NEAR(Value("Slot1_MidiChannel"), 2.0f / 3.0f, 1e-6f);
    speech.mSpoken.clear();
    // Part 2 has an octave parameter here but no "Slot2_Transpose", and this call finds nothing to
    // step.
    controller->StepPartPitch(2, 1, true);
    EXPECT_TRUE(speech.mSpoken.empty()) << "nothing to step, nothing spoken";
    controller->SetSpeechOutput(nullptr);
    SetAccessibilitySpeechEnabled(speaking);

    // The key range follows the keyboard manager's edge.
    OutputHWManager* manager = controller->GetOutputHWManager();
    ASSERT_NE(manager, nullptr);
    // Edge 0 makes the low note the moving end of the range.
    manager->SetPartRangeEdge(0);
    Set(2, "Slot1_LowNote", 0.0f);
    mapping->SetChangedByHardware(false);
    controller->StepPartKeyRange(1);
    EXPECT_TRUE(mapping->IsChangedByHardware());
    // One step moves the low note from C0 to C1, the second of four items, which is 1 / 3.
    EXPECT_NEAR(Value("Slot1_LowNote"), 1.0f / 3.0f, 1e-6f);
    // Edge 7 is neither end of the range, so the next step leaves the low note where it is.
    manager->SetPartRangeEdge(7);
    controller->StepPartKeyRange(1);
    EXPECT_NEAR(Value("Slot1_LowNote"), 1.0f / 3.0f, 1e-6f);

    // The tab button hands the next tab to the mapping manager, which this instrument's
    // browser refuses.
    mapping->mCurrentSlot = 2;
    // The parameter's value is kept so that the last check can show that the button did not write
    // it.
    const float tab = Value("MapControllerTab");
    controller->CycleControllerTab();
    EXPECT_EQ(mapping->mCurrentSlot, 2u) << "the browser keeps its tab";
    EXPECT_FLOAT_EQ(Value("MapControllerTab"), tab) << "no two-part preset: the tab is the mapping manager's";

    // A two-part preset without part entries: the tab button writes the next of Live, Part 1
    // and Part 2, and Part 2 goes back to Live.
    JuceCorvaneLib::PresetDataId twoParts;
    // These fields together make a two-part preset: the multi instrument as container and the
    // product's instrument in both parts.
    twoParts.mode = 1;
    twoParts.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    twoParts.instrumentPart1 = BaseController::kProductInstrumentId;
    twoParts.instrumentPart2 = BaseController::kProductInstrumentId;
    controller->GetPresetManager()->SetCurrentPresetData(twoParts, 0);
    // The case needs a preset without part entries, so the empty list is a precondition and not a
    // result.
    ASSERT_TRUE(controller->GetPresetManager()->GetCurrentSlotParts().empty());
    // Tab n is written as n / 3: from tab 0 the next is 1 / 3, from tab 1 it is 2 / 3, and tab 2
    // wraps around to 0.
    for (const auto& [from, written] : {std::pair{0u, 0.33333334f}, std::pair{1u, 0.6666667f}, std::pair{2u, 0.0f}})
    {
        // 0.5 equals none of the three expected values, so a button that wrote nothing would be
        // noticed.
        Set(2, "MapControllerTab", 0.5f);
        mapping->mCurrentSlot = from;
        controller->CycleControllerTab();
        EXPECT_NEAR(Value("MapControllerTab"), written, 1e-6f) << "from tab " << from;
    }
}

/// Makes the definition `name` current, with `flags` added to its capability flags.
void MakeCurrentWithFlags(OutputMidiManager& output, const std::string& name, uint32_t flags)
{
    // This is a reference to the manager's own list, so the flags and any added definition stay
    // there for the rest of the test.
    std::vector<ControllerDefinition>& definitions = output.GetControllers();
    const auto known = std::find_if(definitions.begin(), definitions.end(),
                                    [&](const ControllerDefinition& d) { return d.mName == name; });
    // Flags that a known definition already has are kept and the new ones are added. A definition
    // created here has exactly the given flags.
    if (known != definitions.end())
        known->mFlags |= flags;
    else
    {
        ControllerDefinition keyboard;
        keyboard.mName = name;
        keyboard.mFlags = flags;
        definitions.push_back(keyboard);
    }
    // The definition is looked up by name again, because push_back stored a copy. The list's entry
    // is passed on and not the local one.
    output.SetCurrentController(output.GetControllerByName(name), {}, "", "");
}

// On the keyboard with part buttons, a held part button makes its part the one the octave
// buttons step.
TEST_F(KeyboardEventsTest, PartButtonsOfTheKeyboardTargetTheOctaveButtons)
{
    const platform::vst3::HostCallLock lock;
    OutputMidiManager* output = controller->GetOutputMidiManager();
    OutputHWManager* manager = controller->GetOutputHWManager();
    // Both managers take part: the MIDI manager says which keyboard is current, and the other one
    // holds the part mode and the controlled part.
    ASSERT_TRUE(output != nullptr && manager != nullptr);
    MakeCurrentWithFlags(*output, WrapperLib::kDorvelMk3Name, 0);
    // Both parts start at the middle octave, item 2, so a step in either direction is possible and
    // the untouched part can be recognized.
    Set(2, "Slot1_TransposeOctave", 0.5f);
    Set(2, "Slot2_TransposeOctave", 0.5f);

    // Controlled parts count from 0, so 1 means part 2 and its "Slot2_" parameters.
    manager->SetControlledPart(1);
    Set(5, "Oct Plus", 1.0f);
    Set(5, "Oct Plus", 0.0f);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot2_TransposeOctave")), 2) << "part mode off";

    // With the part mode on, the same button press now moves part 2 from item 2 to item 3 and
    // leaves part 1 alone.
    manager->SetPartShortcuts(true);
    Set(5, "Oct Plus", 1.0f);
    Set(5, "Oct Plus", 0.0f);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 2);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot2_TransposeOctave")), 3);
    // Part 1 becomes the target. The step down takes it from item 2 to item 1, while part 2 keeps
    // the 3 it got before.
    manager->SetControlledPart(0);
    Set(5, "Oct Minus", 1.0f);
    Set(5, "Oct Minus", 0.0f);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 1);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot2_TransposeOctave")), 3);
    Set(2, "Slot1_Transpose", 0.5f);
    // The transpose buttons follow the same target: part 1 moves from item 1 of three to item 2.
    Set(5, "TransposePlus", 1.0f);
    Set(5, "TransposePlus", 0.0f);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_Transpose")), 2);
    manager->SetPartShortcuts(false);
}

// A keyboard whose browsing controls are fixed: with shift held the preset encoder browses the
// filters.
TEST_F(KeyboardEventsTest, WithFixedBrowsingControlsShiftTurnsThePresetEncoderIntoTheFilterOne)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetLibraryController* library =
        ShowLibrary({{"Alpha Keys", "Keys"}, {"Beta Keys", "Keys"}});
    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_TRUE(library != nullptr && output != nullptr);
    // Flag 0x4 is what gives this made-up keyboard its fixed browsing controls.
    MakeCurrentWithFlags(*output, "Fixed Browsing Keyboard", 0x4);
    ASSERT_EQ(output->GetCurrentControllerName(), "Fixed Browsing Keyboard");

    const std::string start = library->GetFocusedPresetId().name;
    // No filter may be browsed yet, otherwise the check after the turn would prove nothing.
    ASSERT_EQ(library->GetCurrentBrowseNode(), nullptr);
    // The browser's flag is set directly. Going through the shift button would add the effects of
    // its press and release.
    library->keyboardFlags[kFlagShift] = true;
    controller->SetParam(5, *controller->GetReservedVstParamId(kVstBrowsePreset, 0), 1.0f);
    // The flag is cleared before the checks, so a fatal assertion cannot leave the browser with
    // shift held.
    library->keyboardFlags[kFlagShift] = false;
    ASSERT_NE(library->GetCurrentBrowseNode(), nullptr) << "the filters are browsed";
    EXPECT_EQ(library->GetBrowseTexts().item, "Keys");
    EXPECT_EQ(library->GetFocusedPresetId().name, start) << "no preset step";
    JuceCorvaneLib::PresetDataId focused;
    // Browsing is ended so that the controller is terminated from its normal state.
    library->LeaveBrowseMode(focused, false);
}

// Without shift such a keyboard's filter encoder steps the presets; a control whose counterpart
// the description does not declare matches no rule.
TEST_F(KeyboardEventsTest, FixedBrowsingControlsWithoutShiftOrWithoutTheirCounterpart)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetLibraryController* library =
        ShowLibrary({{"Alpha Keys", "Keys"}, {"Beta Keys", "Keys"}});
    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_TRUE(library != nullptr && output != nullptr);
    MakeCurrentWithFlags(*output, "Fixed Browsing Keyboard", 0x4);
    const ParamId browsePreset = *controller->GetReservedVstParamId(kVstBrowsePreset, 0);
    const ParamId browseFilter = *controller->GetReservedVstParamId(kVstBrowseFilter, 0);

    library->keyboardFlags[kFlagShift] = false;
    const std::string start = library->GetFocusedPresetId().name;
    // Without shift this keyboard's filter encoder takes the role of the preset encoder: no browse
    // node appears, but the focused preset changes.
    controller->SetParam(5, browseFilter, 1.0f);
    EXPECT_EQ(library->GetCurrentBrowseNode(), nullptr) << "no filter browsing";
    const std::string stepped = library->GetFocusedPresetId().name;
    EXPECT_NE(stepped, start) << "the presets step";

    // The table that maps reserved parameters to ids is edited directly. An entry of -1 makes the
    // lookup answer that the parameter is not declared, and the assertion below confirms this.
    ReservedParamTables& tables = BaseControllerTestAccess::Tables(*controller);
    // The true id is kept, because the entry has to be put back before the controller is used
    // further.
    const ParamId declared = tables.mReservedVst[0][kVstBrowseFilter];
    tables.mReservedVst[0][kVstBrowseFilter] = -1;
    ASSERT_FALSE(controller->GetReservedVstParamId(kVstBrowseFilter, 0).has_value());
    // Shift would normally turn the preset encoder into the filter encoder. That counterpart is
    // missing now, so the turn has no target.
    library->keyboardFlags[kFlagShift] = true;
    host.Clear();
    controller->SetParam(5, browsePreset, 1.0f);
    library->keyboardFlags[kFlagShift] = false;
    // The table is repaired before the checks, so a failure cannot leave the controller without
    // the parameter.
    tables.mReservedVst[0][kVstBrowseFilter] = declared;
    EXPECT_EQ(library->GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(library->GetFocusedPresetId().name, stepped) << "no preset step either";
    EXPECT_EQ(host.mMessages, 0) << "no key colours refreshed";
}

// While a popup of the preset toolbar is open the keyboards' browsing events are ignored.
TEST_F(KeyboardEventsTest, AnOpenToolbarPopupStopsTheKeyboardsBrowsing)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetLibraryController* library =
        ShowLibrary({{"Alpha Keys", "Keys"}, {"Beta Keys", "Keys"}});
    ASSERT_NE(library, nullptr);
    // The toolbar reports a single popup as open, the one in "shown". The test can thereby open
    // either popup or, with -1, none.
    struct PopupToolbar : RecordingBrowserToolbar
    {
        bool IsPopupShowing(int popup) const override { return popup == shown; }
        int shown = 1;
    } toolbar;
    library->setToolbarComponent(&toolbar);
    const ParamId next = *controller->GetReservedVstParamId(kVstNextPreset, 0);
    const std::string start = library->GetFocusedPresetId().name;
    for (const int popup : {0, 1})
    {
        toolbar.shown = popup;
        controller->SetParam(5, next, 1.0f);
        EXPECT_EQ(library->GetFocusedPresetId().name, start) << "popup " << popup;
        // The button's pressed flag stays clear as well, so the event is ignored as a whole and
        // not merely kept from stepping.
        EXPECT_FALSE(library->keyboardFlags[kFlagNext]);
        // The release makes the press of the next round a change again.
        controller->SetParam(5, next, 0.0f);
    }
    toolbar.shown = -1;
    controller->SetParam(5, next, 1.0f);
    EXPECT_NE(library->GetFocusedPresetId().name, start) << "no popup: the browser steps";
    controller->SetParam(5, next, 0.0f);
    // The toolbar is a local and must be taken out of the browser before it goes.
    library->resetToolbarComponent(&toolbar);
}

TEST_F(KeyboardEventsTest, TheControllerChoiceReachesTheBrowserWithTheNameAsPassed)
{
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    const ParamId selection = *controller->GetReservedInternalParamId(kReservedMidiController, 0);
    const std::vector<std::string>& names = controller->GetParamDescriptor(selection).GetItemList().texts;
    // With fewer than two names the first and the last item would be the same, and the two checks
    // below could not be told apart.
    ASSERT_GE(names.size(), 2u);
    std::string lower = names.back();
    // The character is taken as unsigned char because tolower is undefined for negative values
    // other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });

    controller->SelectMidiControllerItem(lower);
    EXPECT_FLOAT_EQ(controller->GetParamValue(selection), 1.0f) << "matched without regard to case";
    EXPECT_EQ(browser->midiControllerName, lower);
    // An unknown name puts the parameter back on its first item, but the browser still gets the
    // name as it was passed. The two may therefore disagree.
    controller->SelectMidiControllerItem("No Such Keyboard");
    EXPECT_FLOAT_EQ(controller->GetParamValue(selection), 0.0f);
    EXPECT_EQ(browser->midiControllerName, "No Such Keyboard");
}

// Choosing the controller again, its definition unchanged, sets the filtering mode afresh from
// the shift flag of the moment.
TEST_F(KeyboardEventsTest, EveryControllerChoiceSetsTheFilteringMode)
{
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_TRUE(browser != nullptr && output != nullptr);
    const ParamId selection = *controller->GetReservedInternalParamId(kReservedMidiController, 0);
    const ParamId mode = *controller->GetReservedInternalParamId(kReservedDorvelFilterMode, 0);
    const std::vector<std::string>& names = controller->GetParamDescriptor(selection).GetItemList().texts;
    ASSERT_GE(names.size(), 2u);
    // The last item is used so that the chosen one differs from the first, which is the
    // parameter's value 0.
    const std::size_t item = names.size() - 1;
    MakeCurrentWithFlags(*output, names[item], kControllerFlagCanSelectFilteringMode);
    ASSERT_EQ(output->GetCurrentControllerName(), names[item]);

    // The argument is the position inside the item. 0.3 and 0.6 give two different values of the
    // same item, so the parameter changes while the chosen controller stays the same.
    const auto choose = [&](float within) {
        controller->SetParam(2, selection, (static_cast<float>(item) + within) / static_cast<float>(names.size()));
    };
    browser->keyboardFlags[kFlagShift] = false;
    // 0.5 is neither of the two results, so both expectations need a real write.
    controller->SetParam(2, mode, 0.5f);
    choose(0.3f);
    EXPECT_FLOAT_EQ(controller->GetParamValue(mode), 1.0f) << "shift clear";
    // Only the shift flag changes between the two choices. The mode goes from 1.0 to 0.0 although
    // the definition is the same.
    browser->keyboardFlags[kFlagShift] = true;
    choose(0.6f);
    EXPECT_FLOAT_EQ(controller->GetParamValue(mode), 0.0f) << "shift set";
    browser->keyboardFlags[kFlagShift] = false;
}

// Note activity and a controller choice with a preset manager but no browser report the
// browser's absence; the error never leaves the notification.
TEST_F(KeyboardEventsTest, NoteActivityAndTheControllerChoiceWithoutABrowserAreReported)
{
    const platform::vst3::HostCallLock lock;
    struct Bare final : Corvane::JuceCorvaneLib::IPresetManager
    {
    } bare;
    // The destructor puts both pointers back even when an assertion leaves the test early. It is
    // declared after the bare manager and so runs before that one is destroyed.
    struct Restore
    {
        BaseController& controller;
        Corvane::JuceCorvaneLib::IPresetManager* presets;
        Corvane::JuceCorvaneLib::PresetBrowserController* browser;
        ~Restore()
        {
            BaseControllerTestAccess::SetPresetManager(controller, presets);
            BaseControllerTestAccess::SetBrowserController(controller, browser);
        }
    } restore{*controller, controller->GetPresetManager(), controller->GetBrowserController()};
    BaseControllerTestAccess::SetPresetManager(*controller, &bare);
    // The browser pointer is cleared too, which leaves a preset manager that has no browser behind
    // it.
    BaseControllerTestAccess::SetBrowserController(*controller, nullptr);
    const OutputMidiManager& output = *controller->GetOutputMidiManager();
    const std::string current = output.GetCurrentControllerName();
    const ParamId selection = Id("MIDI Controller");
    const std::vector<std::string>& names = controller->GetParamDescriptor(selection).GetItemList().texts;
    // Gives the value in the middle of the item with this name, or 0.0 when the list lacks the
    // name. Item 2 of 10 gives 2.5 / 10 = 0.25.
    const auto itemOf = [&](const std::string& name) {
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? 0.0f
                                    : (static_cast<float>(found - names.begin()) + 0.5f) / static_cast<float>(names.size());
    };
    for (const auto& [id, origin, value] :
         {std::tuple{Id("MidiEvent"), 5, 1.0f}, std::tuple{selection, 2, itemOf(current)}})
    {
        SCOPED_TRACE(id);
        // The capture lives for one row, so the message found must belong to the parameter that
        // was just written.
        LogCapture log({"parameters"});
        EXPECT_NO_THROW(controller->SetParam(origin, id, value));
        // The notification catches the error and logs it with the parameter's id. This is why
        // SetParam itself does not throw.
        EXPECT_TRUE(log.HasMessage("parameters", CLog::kError,
                                   "Parameter " + std::to_string(id) +
                                       " listener failed: The preset Browser Controller hasn't been created yet"));
    }
}

TEST_F(KeyboardEventsTest, ThePresetEncoderTimeoutLoadsTheNeighbourOnly)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetLibraryController* library =
        ShowLibrary({{"Alpha Keys", "Keys"}, {"Beta Keys", "Keys"}, {"Gamma Keys", "Keys"}});
    ASSERT_NE(library, nullptr);
    // A load is the browser taking its pending row as the current one.
    JuceCorvaneLib::PresetBrowserModel& model = library->GetModel();
    const ParamId timeout = *controller->GetReservedVstParamId(kVstSelectPresetTimeout, 0);

    // The encoder's rest values load nothing.
    const std::string start = library->GetFocusedPresetId().name;
    // The current row is remembered next to the focused name: the name shows a step, the row shows
    // a load.
    const std::int32_t current = model.currentIndex;
    // 0.0 and the centre 64 / 127 are both rest positions. Going back and forth between them must
    // neither step nor load.
    for (const float still : {0.0f, 64.0f / 127.0f, 0.0f})
        controller->SetParam(0, timeout, still);
    EXPECT_EQ(model.currentIndex, current);
    EXPECT_EQ(library->GetFocusedPresetId().name, start);
    controller->SetParam(0, timeout, 1.0f);
    const std::string next = library->GetFocusedPresetId().name;
    EXPECT_NE(next, start);
    // -1 means that no row is waiting any more, so the browser has taken the row that the encoder
    // stepped to.
    EXPECT_EQ(model.pendingSelection, -1);
    ASSERT_NE(model.currentIndex, current);
    // The index is checked against both ends of the list before it is used to read the row.
    ASSERT_GE(model.currentIndex, 0);
    ASSERT_LT(static_cast<std::size_t>(model.currentIndex), model.results.size());
    EXPECT_EQ(model.results[static_cast<std::size_t>(model.currentIndex)].preset.name, next) << "the next preset loaded";
    // The encoder is back in its centre after the load, ready for the next turn in either
    // direction.
    EXPECT_NEAR(controller->GetParamValue(timeout), 64.0f / 127.0f, 1e-6f);
}

TEST_F(KeyboardEventsTest, TheTabsLongPressRestoresTheTabOncePerPressUnlessTheKeyboardSetsTheSplit)
{
    const platform::vst3::HostCallLock lock;
    ParamMappingMgr* mapping = controller->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    BaseControllerMessageListener& listener = controller->GetMessageListener();
    constexpr int kTab = BaseControllerMessageListener::kControllerTabTimer;
    // Presses the tab button, sets the slot while it is held and then calls the long-press
    // callback by hand instead of waiting. The slot changes after the press, so the callback has
    // to read the value of the moment.
    const auto longPress = [&](uint32_t slot) {
        Set(5, "MapControllerTab", 1.0f);
        EXPECT_TRUE(listener.isTimerRunning(kTab)) << "a press starts the long-press timer";
        mapping->mCurrentSlot = slot;
        listener.timerCallback(kTab);
    };

    longPress(1);
    EXPECT_TRUE(controller->IsTabLongPressConsumed());
    EXPECT_FALSE(listener.isTimerRunning(kTab));
    // Slot 1 of the three tabs is 0.5 and slot 2 is 1.0.
    EXPECT_FLOAT_EQ(Value("MapControllerTab"), 0.5f) << "the tab follows the mapping manager's slot";
    // The callback fires once more with another slot while the button is still held. The tab must
    // stay, because this press has been used up already.
    mapping->mCurrentSlot = 2;
    listener.timerCallback(kTab);
    EXPECT_FLOAT_EQ(Value("MapControllerTab"), 0.5f) << "one restore per press";
    Set(5, "MapControllerTab", 0.0f);
    EXPECT_FALSE(controller->IsTabLongPressConsumed()) << "the release ends the press";
    longPress(2);
    EXPECT_FLOAT_EQ(Value("MapControllerTab"), 1.0f);
    Set(5, "MapControllerTab", 0.0f);

    // A two-part preset on the keyboard that sets the split shows its split page instead.
    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_NE(output, nullptr);
    ControllerDefinition keyboard;
    // The test keeps its own copy of this keyboard. The copy added to the list lets the manager
    // find it by name, and the assertion below makes sure that it became current.
    keyboard.mName = kDorvelVevivudidMk3Name;
    output->GetControllers().push_back(keyboard);
    output->SetCurrentController(keyboard, {}, "", "");
    ASSERT_EQ(output->GetCurrentControllerName(), kDorvelVevivudidMk3Name);
    JuceCorvaneLib::PresetDataId twoParts;
    twoParts.mode = 1;
    twoParts.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    twoParts.instrumentPart1 = BaseController::kProductInstrumentId;
    twoParts.instrumentPart2 = BaseController::kProductInstrumentId;
    controller->GetPresetManager()->SetCurrentPresetData(twoParts, 0);
    // The preset must count as two-part for the rule that follows, so this is asserted with the
    // keyboard manager's own test.
    ASSERT_TRUE(OutputHWManager::IsTwoPartPreset(controller->GetPresetManager()->GetCurrentPresetData()));
    // Slot 0 would put the tab at 0.0 if it were restored. The 1.0 found afterwards is still the
    // value of the press.
    longPress(0);
    EXPECT_TRUE(controller->IsTabLongPressConsumed());
    EXPECT_FLOAT_EQ(Value("MapControllerTab"), 1.0f) << "the split page leaves the tab";
    // Its release selects part 0 for the keyboard's controls (with hardware slot selection, which
    // this product leaves off) and shows the part ranges; the keyboard's browser stays where it is.
    DVM3Browser& hardware = controller->GetOutputHWManager()->GetBrowser();
    ASSERT_TRUE(hardware.GoToEditingParts());
    Set(5, "MapControllerTab", 0.0f);
    EXPECT_EQ(hardware.GetState().GetId(), DVM3Browser::kEditingParts);
    EXPECT_FALSE(controller->IsTabLongPressConsumed());
    // The keyboard's browser leaves the part page again, so no editing state remains when the
    // controller is terminated.
    hardware.GoToBrowsingPresets();
}

TEST_F(KeyboardEventsTest, TheSmallKeyboardsEncoderEditsParts)
{
    const platform::vst3::HostCallLock lock;
    OutputMidiManager* output = controller->GetOutputMidiManager();
    OutputHWManager* manager = controller->GetOutputHWManager();
    ASSERT_NE(output, nullptr);
    ASSERT_NE(manager, nullptr);
    output->SetCurrentController(output->GetControllerByName(OutputHWManager::kDVM3Name), {}, "", "");
    // The states used below belong to this small keyboard, so the test first makes sure that the
    // manager recognizes it.
    ASSERT_TRUE(manager->IsDVM3Keyboard());
    const ParamId encoder = *controller->GetReservedVstParamId(kVstBrowsePreset, 0);
    const ParamId press = *controller->GetReservedVstParamId(kVstValidatePreset, 0);

    // In the part state, a turn of the preset encoder steps part 1's octave and the encoder
    // returns to its centre.
    Set(2, "Slot1_TransposeOctave", 0.5f);
    manager->GetBrowser().GoToEditingPart(1);
    // The encoder reports around a centre of 64 / 127, so 65 / 127 is one step up. The octave goes
    // from item 2 to item 3.
    controller->SetParam(5, encoder, 65.0f / 127.0f);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 3);
    EXPECT_NEAR(controller->GetParamValue(encoder), 64.0f / 127.0f, 1e-6f);

    // In the parts state, a press starts key-range editing and a turn moves part 1's low note.
    Set(2, "Slot1_LowNote", 0.0f);
    manager->GetBrowser().GoToEditingParts();
    // Edge 0 selects the low note, which the turn below is expected to move.
    manager->SetPartRangeEdge(0);
    controller->SetParam(5, press, 1.0f);
    EXPECT_TRUE(manager->IsPartRangeEditing());
    // The encoder is back in its centre, so the same 65 / 127 is a change again. This time it
    // moves the low note from the first to the second of four items.
    controller->SetParam(5, encoder, 65.0f / 127.0f);
    EXPECT_NEAR(Value("Slot1_LowNote"), 1.0f / 3.0f, 1e-6f);

    // The browsing state leaves the turn to the controller, which steps the real browser.
    JuceCorvaneLib::PresetLibraryController* library =
        ShowLibrary({{"Alpha Keys", "Keys"}, {"Beta Keys", "Keys"}});
    ASSERT_NE(library, nullptr);
    const std::string before = library->GetFocusedPresetId().name;
    // Only in this state does the turn pass to the controller. The library is filled before,
    // because there must be a preset to step to.
    manager->GetBrowser().GoToBrowsingPresets();
    controller->SetParam(5, encoder, 65.0f / 127.0f);
    EXPECT_NE(library->GetFocusedPresetId().name, before) << "the browser stepped";
    // The octave still has the 3 from the first part, so the turn was not used for the part as
    // well.
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 3);
}

TEST_F(KeyboardEventsTest, ThePresetPadShowsTheEntryBrowsingStartsFromAgain)
{
    const platform::vst3::HostCallLock lock;
    Corvane::WrapperLib::OutputHWManager* keyboard = controller->GetOutputHWManager();
    ASSERT_NE(keyboard, nullptr);
    JuceCorvaneLib::PresetLibraryController* library = ShowLibrary({{"Velvet Keys", "Keys"}});
    ASSERT_NE(library, nullptr);
    ASSERT_NE(controller->GetKeyboardBrowser(), nullptr);
    // Gives the browser a current entry, which is what the pad is expected to show.
    controller->GetKeyboardBrowser()->SelectFirstResult();
    const ParamId presetPad = *controller->GetReservedVstParamId(11, 0);

    controller->SetParam(5, presetPad, 0.0f);
    // The keyboard manager must not know the preset yet. Otherwise the check after the press would
    // pass without the pad doing anything.
    EXPECT_NE(keyboard->GetCurrentPreset().id.name, "Velvet Keys") << "a release sends nothing";
    controller->SetParam(5, presetPad, 1.0f);
    EXPECT_EQ(keyboard->GetCurrentPreset().id.name, "Velvet Keys") << "browsing starts again from the current entry";
    EXPECT_EQ(keyboard->GetCurrentPreset().id.pack, "Bank K");
}

TEST_F(KeyboardEventsTest, TheCategoryPadFiltersByTheCurrentTypeAndTurnsTheNumberedCategoriesOff)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetLibraryController* library =
        ShowLibrary({{"Velvet Keys", "Keys"}, {"Deep Bass", "Bass"}});
    ASSERT_NE(library, nullptr);
    const auto& types = library->types.items;
    // The filter can only select a type that the browser knows, so its presence is checked first.
    ASSERT_NE(std::find(types.begin(), types.end(), "Keys"), types.end());
    // The pad takes its type from the edited preset, so this is set without loading a preset.
    controller->GetPresetManager()->GetEditedPreset().id.type = "Keys";
    const std::optional<ParamId> displayId = controller->GetReservedInternalParamId(kReservedDorvelFilterDisplay, 0);
    ASSERT_TRUE(displayId.has_value());
    const ParamId display = *displayId;
    // 3 / 9 is item 3 of the display parameter. Starting away from 0 makes the switch to item 0
    // visible.
    controller->SetParam(5, display, 3.0f / 9.0f);
    ASSERT_EQ(controller->ItemIndexOfParam(display), 3);
    const ParamId categoryPad = *controller->GetReservedVstParamId(12, 0);

    controller->SetParam(5, categoryPad, 0.0f);
    EXPECT_TRUE(library->types.GetSelectedNames().empty()) << "a release filters nothing";
    EXPECT_EQ(controller->ItemIndexOfParam(display), 3);
    controller->SetParam(5, categoryPad, 1.0f);
    EXPECT_EQ(library->types.GetSelectedNames(), (std::vector<std::string>{"Keys"}));
    std::vector<std::string> names;
    for (const auto& row : library->GetModel().results)
        names.push_back(row.preset.name);
    // "Deep Bass" has dropped out, so the filter reached the results and not only the list of
    // types.
    EXPECT_EQ(names, (std::vector<std::string>{"Velvet Keys"}));
    EXPECT_EQ(controller->ItemIndexOfParam(display), 0) << "the keyboard's numbered categories are off";

    // The same filter pressed again queries nothing anew.
    ASSERT_FALSE(library->GetModel().results.empty());
    // The name is changed by hand in the result row. A new query would build the rows again and
    // lose it, so finding "Kept" shows that none took place.
    library->GetModel().results.front().preset.name = "Kept";
    controller->SetParam(5, categoryPad, 0.0f);
    controller->SetParam(5, categoryPad, 1.0f);
    ASSERT_FALSE(library->GetModel().results.empty());
    EXPECT_EQ(library->GetModel().results.front().preset.name, "Kept");
}

TEST_F(KeyboardEventsTest, BrowsingAgainstTheRealBrowser)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetLibraryController* library =
        ShowLibrary({{"Alpha Keys", "Keys"}, {"Beta Keys", "Keys"}});
    ASSERT_NE(library, nullptr);
    RecordingSpeech speech;
    const bool speaking = IsAccessibilitySpeechEnabled();
    controller->SetSpeechOutput(&speech);
    SetAccessibilitySpeechEnabled(true);
    // Speech output and setting are put back by a destructor, so an early return through a fatal
    // assertion cannot leave the controller with a pointer to the dead recorder.
    struct Restore
    {
        BaseController& controller;
        bool speaking;
        ~Restore()
        {
            controller.SetSpeechOutput(nullptr);
            SetAccessibilitySpeechEnabled(speaking);
        }
    } restore{*controller, speaking};

    // A zero step neither moves nor speaks; a step moves to the next preset and announces it.
    const JuceCorvaneLib::PresetDataId start = library->GetFocusedPresetId();
    // Step 0 with fraction 0 is an encoder event without movement.
    controller->BrowsePreset({0, 0.0f});
    EXPECT_TRUE(speech.mSpoken.empty());
    EXPECT_EQ(library->GetFocusedPresetId().name, start.name);
    controller->BrowsePreset({1, 0.0f});
    const std::string stepped = library->GetFocusedPresetId().name;
    EXPECT_NE(stepped, start.name);
    EXPECT_EQ(speech.mSpoken, (std::vector<std::string>{"Browsing presets, " + stepped}));
    // The next step speaks the name alone: the list's prefix was said.
    controller->BrowsePreset({1, 0.0f});
    const std::string second = library->GetFocusedPresetId().name;
    EXPECT_NE(second, stepped);
    EXPECT_EQ(speech.mSpoken, (std::vector<std::string>{"Browsing presets, " + stepped, second}));
    // A short validate press loads the focused preset on its release and says so.
    controller->ValidatePreset(true);
    EXPECT_EQ(speech.mSpoken.size(), 2u) << "the press alone loads nothing";
    // The load happens on the release. Until then it is open whether the press becomes a long one.
    controller->ValidatePreset(false);
    EXPECT_EQ(speech.mSpoken.back(), "Load " + second);
    // The keyboard's filter encoder starts walking the browse tree at the types.
    ASSERT_EQ(library->GetCurrentBrowseNode(), nullptr);
    controller->SetParam(5, *controller->GetReservedVstParamId(kVstBrowseFilter, 0), 1.0f);
    ASSERT_NE(library->GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(library->GetBrowseTexts().item, "Keys");
    JuceCorvaneLib::PresetDataId focused;
    // Leaving browse mode lets the long-press part start again from the plain preset list.
    library->LeaveBrowseMode(focused, false);

    // A validate press held past the long press loads once; its release loads nothing more.
    controller->ValidatePreset(true);
    // Flag 5 is set while the validate button is held.
    EXPECT_TRUE(controller->GetBrowserController()->keyboardFlags[5]);
    // This is called directly in place of the long-press timer. It marks the press as used, which
    // the next check reads.
    controller->LoadBrowserSelectedPreset(true);
    EXPECT_TRUE(controller->IsValidateLongPressConsumed());
    controller->ValidatePreset(false);
    // The release clears both the mark and the flag, so the next press starts afresh.
    EXPECT_FALSE(controller->IsValidateLongPressConsumed());
    EXPECT_FALSE(controller->GetBrowserController()->keyboardFlags[5]);
}

// In filter mode the keyboard steps the filter one value per turn, whatever the knob's step;
// without it the step goes as it comes.
TEST_F(KeyboardEventsTest, AFilterTurnInFilterModeMovesOneValue)
{
    const platform::vst3::HostCallLock lock;
    // Four types with one preset each give the filter list Bass, Keys, Lead and Pad, which is
    // enough to tell one step from two.
    JuceCorvaneLib::PresetLibraryController* library =
        ShowLibrary({{"Bass One", "Bass"}, {"Keys One", "Keys"}, {"Lead One", "Lead"}, {"Pad One", "Pad"}});
    ASSERT_NE(library, nullptr);
    library->EnterBrowseMode({});
    ASSERT_EQ(library->GetBrowseTexts().item, "Bass");
    IKeyboardBrowser& keyboard = *controller->GetKeyboardBrowser();
    // Without filter mode the step of 2 counts in full: from Bass past Keys to Lead. With filter
    // mode the step of -2 goes back by one only, from Lead to Keys.
    EXPECT_EQ(keyboard.BrowseStep(2, 0.0f, false).name, "Lead");
    EXPECT_EQ(keyboard.BrowseStep(-2, 0.0f, true).name, "Keys");
    // From Keys the step of 2 moves by one to Lead. Two values would have reached Pad.
    controller->BrowseFilter(2, 0.0f, true);
    EXPECT_EQ(keyboard.GetCurrentEntry(false).name, "Lead") << "the browse-filter encoder is in filter mode";
    JuceCorvaneLib::PresetDataId focused;
    library->LeaveBrowseMode(focused, false);
}

// The browser's selection is offered to the keyboard manager first; while the keyboard browses,
// only its results level loads. A load is seen as the browser taking its pending row.
TEST_F(KeyboardEventsTest, TheBrowserSelectionIsOfferedToTheKeyboardBeforeItLoads)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    OutputHWManager& keyboard = *controller->GetOutputHWManager();
    JuceCorvaneLib::PresetBrowserModel& model = browser.GetModel();
    JuceCorvaneLib::ResultRow row; // no file: taking it loads nothing
    row.preset.name = "Offered";
    // The two nodes stand for the levels the keyboard can be at: the results, where a selection
    // may load, and the types, where it may not.
    JuceCorvaneLib::BrowseNode results;
    results.category = JuceCorvaneLib::kBrowseResults;
    JuceCorvaneLib::BrowseNode types;
    types.category = JuceCorvaneLib::kBrowseTypes;

    struct Case
    {
        bool hardware;
        JuceCorvaneLib::BrowseNode* node;
        bool taken;
        bool consume;
        bool offered;
        bool loaded;
    };
    // The first two rows are without hardware browsing: the entry is offered, and it loads unless
    // the handler takes it. The next two show the same for the results level. In the last two, at
    // the types and with no node, the selection is not even offered.
    const Case cases[] = {
        {false, nullptr, false, false, true, true},  {false, nullptr, true, true, true, false},
        {true, &results, false, true, true, true},   {true, &results, true, false, true, false},
        {true, &types, false, true, false, false},   {true, nullptr, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hardware " << c.hardware << " taken " << c.taken << " consume " << c.consume);
        if (c.hardware)
            browser.EnterBrowseMode({});
        browser.SetCurrentBrowseNode(c.node);
        model.results.assign(1, row); // after entering: browsing refreshes the results
        int offers = 0;
        // The handler counts its calls and answers as the row says. A true result means that the
        // keyboard has taken the entry and the browser must not load it.
        keyboard.SetBrowserSelectionHandler([&](uint8_t selection, const JuceCorvaneLib::PresetDataId& entry) {
            ++offers;
            EXPECT_EQ(selection, 0) << "the browsers of this product show the main part only";
            EXPECT_EQ(entry.name, "Offered");
            return c.taken;
        });
        // Row 0 is waiting and no row is current. A load takes the waiting row, which is seen as
        // pendingSelection becoming -1.
        model.pendingSelection = 0;
        model.currentIndex = -1;
        // The timer runs before the call so that stopping it can be observed.
        controller->GetMessageListener().startTimer(BaseControllerMessageListener::kLongPressTimer, 1000);
        BaseControllerTestAccess::SetValidateLongPressConsumed(*controller, false);

        controller->LoadBrowserSelectedPreset(c.consume);

        EXPECT_EQ(offers, c.offered ? 1 : 0);
        EXPECT_EQ(model.pendingSelection == -1, c.loaded);
        // The press is used up only when that was asked for and the entry was offered. With
        // consume set at the types level it stays unused and the timer keeps running.
        const bool consumed = c.consume && c.offered;
        EXPECT_EQ(controller->IsValidateLongPressConsumed(), consumed);
        EXPECT_EQ(controller->GetMessageListener().isTimerRunning(BaseControllerMessageListener::kLongPressTimer),
                  !consumed);
        // The node is a local of this test, so the browser must not keep pointing to it.
        browser.SetCurrentBrowseNode(nullptr);
        if (c.hardware)
        {
            JuceCorvaneLib::PresetDataId left;
            browser.LeaveBrowseMode(left, false);
        }
    }
    controller->GetMessageListener().stopTimer(BaseControllerMessageListener::kLongPressTimer);
    BaseControllerTestAccess::SetValidateLongPressConsumed(*controller, false);
    // The handler captures variables of the loop by reference, so it has to be removed before the
    // manager can call it again.
    keyboard.SetBrowserSelectionHandler(nullptr);
    model.results.clear();
}

// A validated filter announces its list through the browser, whose prefix memory the preset
// steps share: the prefix is spoken again only after another announcement replaced it.
TEST_F(KeyboardEventsTest, AValidatedFilterAnnouncesTheListThroughTheBrowser)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    RecordingSpeech speech;
    const bool speaking = IsAccessibilitySpeechEnabled();
    controller->SetSpeechOutput(&speech);
    SetAccessibilitySpeechEnabled(true);

    // LastAnnouncedPrefix returns a reference, so the memory can be seeded. A prefix of another
    // list makes the next announcement speak its own in full.
    browser->LastAnnouncedPrefix() = "Browsing presets, ";
    controller->ValidateFilter(true);
    // The release is what announces: the press and the release together add exactly one text.
    controller->ValidateFilter(false);
    const JuceCorvaneLib::PresetBrowserController::BrowseTexts texts = browser->GetBrowseTexts();
    ASSERT_EQ(speech.mSpoken.size(), 1u);
    EXPECT_EQ(browser->LastAnnouncedPrefix(), "Browsing " + texts.title + ", ");
    EXPECT_EQ(speech.mSpoken[0], "Browsing " + texts.title + ", " + texts.item);
    // Unchanged prefix: the item alone.
    controller->ValidateFilter(false);
    ASSERT_EQ(speech.mSpoken.size(), 2u);
    EXPECT_EQ(speech.mSpoken[1], browser->GetBrowseTexts().item);

    // A list of results counts its presets.
    JuceCorvaneLib::BrowseNode results;
    results.category = JuceCorvaneLib::kBrowseResults;
    browser->SetCurrentBrowseNode(&results);
    // The count in the spoken text comes from the model, so three empty rows are enough.
    browser->GetModel().results.resize(3);
    // The first field is the item and the second the list's title, which come out as "Browsing
    // Keys, 3presets, Pad". The number and the word are joined without a blank.
    browser->AnnounceBrowsing({"Pad", "Keys", "", false});
    ASSERT_EQ(speech.mSpoken.size(), 3u);
    EXPECT_EQ(speech.mSpoken[2], "Browsing Keys, 3presets, Pad");
    // The node is a local, and the browser must let go of it before the test ends.
    browser->SetCurrentBrowseNode(nullptr);
    browser->GetModel().results.clear();

    controller->SetSpeechOutput(nullptr);
    SetAccessibilitySpeechEnabled(speaking);
}

// The keyboard's validate-filter button reaches the same validation: its press and release from
// the keyboard announce the list once; the controller's own changes do nothing.
TEST_F(KeyboardEventsTest, TheValidateFilterButtonValidatesTheHighlightedFilter)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    RecordingSpeech speech;
    const bool speaking = IsAccessibilitySpeechEnabled();
    controller->SetSpeechOutput(&speech);
    SetAccessibilitySpeechEnabled(true);
    const ParamId validate = *controller->GetReservedVstParamId(kVstValidateFilter, 0);
    // The same press and release is sent twice, first as the controller's own change and then from
    // the keyboard, with 0 and 1 texts expected.
    for (const auto& [origin, announced] : {std::pair{2, 0u}, std::pair{5, 1u}})
    {
        speech.mSpoken.clear();
        // The prefix is seeded again for each origin, so both rounds start with the same memory.
        browser->LastAnnouncedPrefix() = "Browsing presets, ";
        controller->SetParam(origin, validate, 1.0f);
        controller->SetParam(origin, validate, 0.0f);
        EXPECT_EQ(speech.mSpoken.size(), announced) << "origin " << origin;
    }
    controller->SetSpeechOutput(nullptr);
    SetAccessibilitySpeechEnabled(speaking);
}

/// A preset manager that keeps the usage events it is told, with a library browser of its own
/// over an empty database.
class UsageRecordingPresetManager : public JuceCorvaneLib::IPresetManager
{
public:
    // The library gets this manager as its owner and is then handed to the base class. The plain
    // pointer stays valid as long as the base keeps that browser.
    explicit UsageRecordingPresetManager(const std::string& database)
    {
        auto owned = std::make_unique<JuceCorvaneLib::PresetLibraryController>(database, this, std::vector<std::string>{});
        library = owned.get();
        SetPresetBrowserController(std::move(owned));
    }
    void ReportEvent(const std::string& category, const std::string& action, const std::string& label) override
    {
        // The three texts are joined with slashes. An empty label leaves a slash at the end, as in
        // "HW/Browse Filter/".
        events.push_back(category + "/" + action + "/" + label);
    }

    JuceCorvaneLib::PresetLibraryController* library = nullptr;
    std::vector<std::string> events;
};

// The keyboard's browsing records its usage events with the preset manager: a filter turn that
// moves, a validated filter and a validated preset. A still turn and the release of a long press
// that acted record nothing.
TEST_F(KeyboardEventsTest, TheKeyboardsBrowsingRecordsItsUsageEvents)
{
    const platform::vst3::HostCallLock lock;
    // Declared before Restore, so it is destroyed after it. The controller has its own manager and
    // browser back by the time this one and its library go.
    UsageRecordingPresetManager presets(ProductTree::Get().Tree().Path("usage.db3"));
    struct Restore
    {
        BaseController& controller;
        Corvane::JuceCorvaneLib::IPresetManager* presets;
        Corvane::JuceCorvaneLib::PresetBrowserController* browser;
        ~Restore()
        {
            BaseControllerTestAccess::SetPresetManager(controller, presets);
            BaseControllerTestAccess::SetBrowserController(controller, browser);
            BaseControllerTestAccess::SetValidateLongPressConsumed(controller, false);
        }
    } restore{*controller, controller->GetPresetManager(), controller->GetBrowserController()};
    BaseControllerTestAccess::SetPresetManager(*controller, &presets);
    // The browser pointer is set separately from the preset manager, so both must be exchanged for
    // the controller to use the recording pair.
    BaseControllerTestAccess::SetBrowserController(*controller, presets.library);

    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
    };
    // A turn counts as movement when either part is not zero: a step of -1 is recorded, and so is
    // a fraction of 0.25 with step 0. Filter and preset validation are recorded on the release,
    // and the last row marks the press as used by a long press, which silences that release.
    const Case cases[] = {
        {"a still filter turn", [&] { controller->BrowseFilter(0, 0.0f, true); }, {}},
        {"a filter step", [&] { controller->BrowseFilter(-1, 0.0f, true); }, {"HW/Browse Filter/"}},
        {"a filter fraction", [&] { controller->BrowseFilter(0, 0.25f, false); }, {"HW/Browse Filter/"}},
        {"a filter press", [&] { controller->ValidateFilter(true); }, {}},
        {"a filter release", [&] { controller->ValidateFilter(false); }, {"HW/Validate Filter/"}},
        {"a preset press and release",
         [&] {
             controller->ValidatePreset(true);
             controller->ValidatePreset(false);
         },
         {"HW/Validate Preset/"}},
        {"the release of a long press that loaded",
         [&] {
             controller->ValidatePreset(true);
             BaseControllerTestAccess::SetValidateLongPressConsumed(*controller, true);
             controller->ValidatePreset(false);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        // Events of the previous row are dropped, so each comparison covers a single action.
        presets.events.clear();
        c.act();
        EXPECT_EQ(presets.events, c.events) << c.what;
    }
}

// The keyboard's preset-changed mark: a state change sets it when it is clear (a set mark stays),
// and a new current preset copies the preset manager's modified flag.
TEST_F(KeyboardEventsTest, TheKeyboardsPresetChangedMarkFollowsThePresets)
{
    const platform::vst3::HostCallLock lock;
    OutputHWManager* keyboard = controller->GetOutputHWManager();
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(controller->GetPresetManager(), nullptr);
    // The last check copies this flag into the mark, so it has to be false at the start.
    ASSERT_FALSE(controller->GetPresetManager()->IsModified());
    // The controller's listener is called directly, so no preset has to be loaded or edited to
    // cause the notifications.
    JuceCorvaneLib::IPresetManager::IListener& listener = BaseControllerTestAccess::KeyboardPresetListener(*controller);
    // The mark must be clear first, since the effect being tested is that a state change sets it.
    keyboard->SetModifiedSnapshot(false);
    listener.OnPresetStateChanged({}, 0, 0);
    EXPECT_TRUE(keyboard->GetModifiedSnapshot()) << "a state change sets a clear mark";
    listener.OnPresetStateChanged({}, 0, 0);
    EXPECT_TRUE(keyboard->GetModifiedSnapshot());
    listener.OnCurrentPresetChanged();
    EXPECT_FALSE(keyboard->GetModifiedSnapshot()) << "a new current preset copies the unmodified flag";
}

/// Puts a keyboard manager of type T in the controller for the scope of a test.
template <class T>
struct ScopedKeyboard
{
    BaseController& controller;
    T* keyboard = nullptr;
    std::unique_ptr<OutputHWManager> original;
    // Creates the new manager for the same controller and keeps a plain pointer to it, because
    // ownership moves into the controller. The previous manager comes back from the swap and is
    // held until the destructor returns it.
    explicit ScopedKeyboard(BaseController& c) : controller(c)
    {
        auto owned = std::make_unique<T>(&c);
        keyboard = owned.get();
        original = BaseControllerTestAccess::SwapOutputHWManager(c, std::move(owned));
    }
    ~ScopedKeyboard() { BaseControllerTestAccess::SwapOutputHWManager(controller, std::move(original)); }
};

/// A keyboard manager whose liked popup shows or not, as told, and which keeps the popups and
/// the preset screens it is asked for.
class LikeRecordingKeyboard : public OutputHWManager
{
public:
    using OutputHWManager::OutputHWManager;
    // The answer tells the caller whether the popup appeared. When it is false, the caller has to
    // bring up the preset screen itself.
    bool ShowLiked(bool liked, const JuceCorvaneLib::PresetDataId& preset) override
    {
        popups.emplace_back(liked, preset.name);
        return popupShows;
    }
    // The base method is not called, so the preset screens are recorded here and not drawn.
    void OnPresetChanged(const JuceCorvaneLib::PresetData& preset, bool, bool) override { screens.push_back(preset.id); }

    bool popupShows = true;
    std::vector<std::pair<bool, std::string>> popups;
    std::vector<JuceCorvaneLib::PresetDataId> screens;
};

// A like from the keyboard toggles the liked state of the browsed preset, in its file and in
// its result row, and shows it in the keyboard's popup; a keyboard without the popup gets the
// preset screen with the new state at once. A like of a long press also holds the press as
// handled. Without a browser the like is refused.
TEST_F(KeyboardEventsTest, AKeyboardLikeTogglesTheBrowsedPreset)
{
    const platform::vst3::HostCallLock lock;
    ScopedKeyboard<LikeRecordingKeyboard> swap(*controller);
    // Ends a long press that a failing check may have left open. It is declared after the swapped
    // keyboard, so it runs while that keyboard is still in place.
    struct EndPress
    {
        BaseController& controller;
        ~EndPress()
        {
            controller.GetMessageListener().stopTimer(BaseControllerMessageListener::kLongPressTimer);
            BaseControllerTestAccess::SetValidateLongPressConsumed(controller, false);
        }
    } endPress{*controller};
    JuceCorvaneLib::PresetLibraryController* library = ShowLibrary({{"Alpha Keys", "Keys"}, {"Beta Keys", "Keys"}});
    ASSERT_NE(library, nullptr);
    JuceCorvaneLib::PresetBrowserModel& model = library->GetModel();
    ASSERT_EQ(model.results.size(), 2u);
    LikeRecordingKeyboard& keyboard = *swap.keyboard;

    struct Case
    {
        bool popupShows;
        bool longPress;
        bool liked; ///< the browsed preset's state afterwards
    };
    // Each row toggles the state that the previous row left, so the liked column alternates and
    // the order of the rows matters.
    const Case cases[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "popup " << c.popupShows << " long press " << c.longPress);
        keyboard.popupShows = c.popupShows;
        keyboard.popups.clear();
        keyboard.screens.clear();
        // Timer and mark are reset for each row, because the long-press rows are expected to leave
        // both set.
        controller->GetMessageListener().stopTimer(BaseControllerMessageListener::kLongPressTimer);
        BaseControllerTestAccess::SetValidateLongPressConsumed(*controller, false);
        model.pendingSelection = 1; // the keyboard browsed to the second preset
        // The name is read after the pending row was set, so it is the name of the preset that the
        // keyboard browsed to.
        const std::string browsed = library->GetFocusedPresetId().name;

        controller->ToggleBrowsedPresetLike(c.longPress);

        // The like makes the browsed row the current one. The next lines read the path and the row
        // of that preset, so a wrong index must stop the test.
        ASSERT_EQ(model.currentIndex, 1);
        EXPECT_EQ(library->GetPresetDataIdFromPath(model.currentPath).isFavorite, c.liked) << "the stored state";
        EXPECT_EQ(model.results[1].preset.isFavorite, c.liked) << "the result row";
        EXPECT_EQ(keyboard.popups, (std::vector<std::pair<bool, std::string>>{{c.liked, browsed}}));
        const auto redrawn = std::find_if(keyboard.screens.begin(), keyboard.screens.end(),
                                          [&](const JuceCorvaneLib::PresetDataId& id) { return id.name == browsed; });
        // The screen appears exactly when the popup did not, so the keyboard shows the new state
        // one way or the other.
        EXPECT_EQ(redrawn != keyboard.screens.end(), !c.popupShows) << "the preset screen comes back without the popup";
        if (redrawn != keyboard.screens.end())
        {
            EXPECT_EQ(redrawn->isFavorite, c.liked);
        }
        EXPECT_EQ(controller->IsValidateLongPressConsumed(), c.longPress);
        // The timer was stopped at the start of the row. It runs afterwards for a long press and
        // stays stopped for a short one.
        EXPECT_EQ(controller->GetMessageListener().isTimerRunning(BaseControllerMessageListener::kLongPressTimer),
                  c.longPress);
    }

    struct Bare final : Corvane::JuceCorvaneLib::IPresetManager
    {
    } bare;
    Corvane::JuceCorvaneLib::IPresetManager* product = controller->GetPresetManager();
    BaseControllerTestAccess::SetPresetManager(*controller, &bare);
    try
    {
        controller->ToggleBrowsedPresetLike(false);
        ADD_FAILURE() << "no error without a browser";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    BaseControllerTestAccess::SetPresetManager(*controller, product);
    // The last row left one popup in the list, and the refused like must not add a second.
    EXPECT_EQ(keyboard.popups.size(), 1u) << "a refused like shows nothing";
}

// A part tab's selection is the part's preset when name, bank and instrument match; a two-part
// container (60) stands for its later part instrument when set, else its earlier one.
TEST(PartAlreadyLoadedTest, NameBankAndInstrumentOfThePartOnTheTab)
{
    using JuceCorvaneLib::PresetDataId;
    const auto id = [](const char* name, const char* pack, int32_t instrument, int32_t part1 = 0, int32_t part2 = 0)
    {
        // The constructor takes the bank before the name, while this helper takes the name first,
        // as the table reads.
        PresetDataId result(pack, name, "", "");
        result.instrumentId = instrument;
        result.instrumentPart1 = part1;
        result.instrumentPart2 = part2;
        return result;
    };
    // Tab n stands for entry n - 1 of this list, and tab 0 is the main tab without a part.
    const std::vector<PresetDataId> parts{id("Grand", "Main", 16), id("Pad", "Air", 22)};
    struct Case
    {
        const char* label;
        PresetDataId selected;
        int tab;
        bool loaded;
    };
    // The rows for another name, bank or instrument change one field at a time. For the container
    // 60 with parts 16 and 22 the later part counts, so it compares as 22: it matches "Pad" on tab
    // 2, while "Grand" with instrument 16 on tab 1 does not match.
    const Case cases[] = {
        {"part 1 holds it", id("Grand", "Main", 16), 1, true},
        {"part 2 holds it", id("Pad", "Air", 22), 2, true},
        {"other part", id("Grand", "Main", 16), 2, false},
        {"main tab", id("Grand", "Main", 16), 0, false},
        {"no such tab", id("Grand", "Main", 16), 3, false},
        {"other name", id("Grander", "Main", 16), 1, false},
        {"other bank", id("Grand", "User", 16), 1, false},
        {"other instrument", id("Grand", "Main", 17), 1, false},
        {"container: later part", id("Pad", "Air", 60, 16, 22), 2, true},
        {"container: earlier part when no later", id("Grand", "Main", 60, 16, 0), 1, true},
        {"container: later part wins", id("Grand", "Main", 60, 16, 22), 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseController::IsPartAlreadyLoaded(c.selected, parts, c.tab), c.loaded) << c.label;
    // Tab 2 with a single part lies past the end of the list and gives false, even though the
    // preset would match part 2 of the full list.
    EXPECT_FALSE(BaseController::IsPartAlreadyLoaded(id("Pad", "Air", 22), {parts.front()}, 2)) << "one part only";
}

// What the keyboard asks of the browser through its adapter: the three filter-list flags are
// the first, second and sixth keyboard flags, the navigation kind is the walked node's
// category, an edited part is always taken, and the playlist keeps a valid current entry.
TEST_F(KeyboardEventsTest, TheKeyboardsBrowserAnswersFromTheRealBrowser)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    IKeyboardBrowser* keyboard = controller->GetKeyboardBrowser();
    ASSERT_NE(keyboard, nullptr);

    // The flags are set one at a time and cleared again, so each of the three is shown to be
    // enough by itself.
    for (const int flag : {0, 1, 5})
    {
        EXPECT_FALSE(keyboard->HasFilterListFlag());
        browser->keyboardFlags[flag] = true;
        EXPECT_TRUE(keyboard->HasFilterListFlag()) << "flag " << flag;
        browser->keyboardFlags[flag] = false;
    }
    for (const int flag : {2, 3, 4})
    {
        browser->keyboardFlags[flag] = true;
        EXPECT_FALSE(keyboard->HasFilterListFlag()) << "flag " << flag;
        browser->keyboardFlags[flag] = false;
    }

    EXPECT_EQ(keyboard->GetFilterNavigationKind(), 0) << "no node walked";
    JuceCorvaneLib::BrowseNode subtypes;
    subtypes.category = JuceCorvaneLib::kBrowseSubtypes;
    browser->SetCurrentBrowseNode(&subtypes);
    // The answer changes from 0 to 2 with nothing but the node's category different.
    EXPECT_EQ(keyboard->GetFilterNavigationKind(), 2);
    browser->SetCurrentBrowseNode(nullptr);

    EXPECT_TRUE(keyboard->SetEditedPart(1));
    EXPECT_EQ(keyboard->GetPartBeingAdded(), 0);

    // Clearing the filters keeps the genres (the characteristics) unless asked to clear them.
    browser->characteristics.SetSelectedNames({"Warm"}, false);
    browser->types.SetSelectedNames({"Keys"}, false);
    keyboard->ClearFilters(false);
    EXPECT_TRUE(browser->types.GetSelectedNames().empty());
    EXPECT_EQ(browser->characteristics.GetSelectedNames(), std::vector<std::string>{"Warm"});
    keyboard->ClearFilters(true);
    EXPECT_TRUE(browser->characteristics.GetSelectedNames().empty());

    // Without a valid current entry the playlist highlights its first preset (past the song
    // header); with one it keeps it.
    JuceCorvaneLib::IPlaylistController* playlists = browser->GetPlaylistController();
    ASSERT_NE(playlists, nullptr);
    // Entries, current and highlighted entry are copied first, because this part of the test
    // overwrites the playlist of the real browser.
    const auto entries = playlists->entries;
    const auto current = playlists->currentEntry;
    const auto highlighted = playlists->highlightedEntry;
    playlists->entries.assign(3, {});
    playlists->entries[0].isSongHeader = true;
    playlists->entries[1].preset.index = 0;
    playlists->entries[2].preset.index = 1;
    playlists->currentEntry = -1;
    // The highlight starts on the last entry, so landing on 1 needs a move: entry 0 is the song
    // header and is skipped.
    playlists->highlightedEntry = 2;
    keyboard->SelectCurrentPlaylistEntry();
    EXPECT_EQ(playlists->highlightedEntry, 1);
    // Entry 2 is valid now, and the highlight has to stay there instead of going to the first
    // preset.
    playlists->currentEntry = 2;
    playlists->highlightedEntry = 2;
    keyboard->SelectCurrentPlaylistEntry();
    EXPECT_EQ(playlists->highlightedEntry, 2);
    playlists->entries = entries;
    playlists->currentEntry = current;
    playlists->highlightedEntry = highlighted;

    // The browser's keyboard output answers for the keyboard model.
    JuceCorvaneLib::IOutputHWManager* output = controller->GetPresetManager()->GetOutputHWManager();
    ASSERT_NE(output, nullptr);
    OutputMidiManager& midi = *controller->GetOutputMidiManager();
    // The adapter is asked again after each change of controller, so its answers have to come from
    // the current keyboard and not from the time it was made.
    midi.SetCurrentController(midi.GetControllerByName(OutputHWManager::kDVM3Name), {}, "", "");
    EXPECT_TRUE(output->IsCompactKeyboard());
    EXPECT_FALSE(output->IsEssentialKeyboard());
    EXPECT_FALSE(output->IsDisplayActive()) << "no port";
    midi.SetCurrentController(midi.GetControllerByName("Generic MIDI Controller"), {}, "", "");
    EXPECT_FALSE(output->IsCompactKeyboard());
}

TEST_F(KeyboardEventsTest, ARowLoadedFromTheBrowserIsShownOnTheKeyboard)
{
    // The optional allows the lock to be dropped for the load and taken again for the final
    // checks.
    std::optional<platform::vst3::HostCallLock> lock(std::in_place);
    OutputMidiManager& output = *controller->GetOutputMidiManager();
    // A generic controller is chosen, so the preset screen is not specific to one keyboard model.
    output.SetCurrentController(output.GetControllerByName("Generic MIDI Controller"), {}, "", "");
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", "Velvet Keys");
    library->WaitForPopulation();
    library->Init(false);
    library->RefreshResults(true, false);
    const auto& results = library->GetModel().results;
    // The row is searched by name, because its position depends on what else the results contain.
    const auto row = std::find_if(results.begin(), results.end(), [](const auto& r) { return r.preset.name == "Velvet Keys"; });
    ASSERT_NE(row, results.end());
    // Reads the display text under a lock of its own, since it is also called from the wait below
    // when the outer lock is gone. The call before that happens with the outer lock held, so the
    // lock must allow nesting on one thread.
    const auto screen = [&] {
        const platform::vst3::HostCallLock reading;
        const auto data = controller->FindParamData(Id("Hardware Display"));
        return data ? std::string(reinterpret_cast<const char*>(data->data()), data->size()) : std::string();
    };
    // The name must not be on the display yet, or the wait would end at once and prove nothing.
    ASSERT_EQ(screen().find("Velvet Keys"), std::string::npos);

    // The load's second step runs on the module's message thread, which the lock would hold.
    lock.reset();
    ASSERT_TRUE(library->LoadResultAt(static_cast<int32_t>(row - results.begin())));
    // Runs the message loop until the text appears or two seconds have passed. The result is not
    // used, because the check at the end reports a timeout with a clearer text.
    Corvane::WrapperLib::MessageLoopTesting::PumpUntil(
        [&] { return screen().find("Velvet Keys") != std::string::npos; }, std::chrono::seconds(2));
    lock.emplace();
    EXPECT_EQ(controller->GetPresetManager()->GetEditedPreset().id.name, "Velvet Keys");
    EXPECT_NE(screen().find("Velvet Keys"), std::string::npos) << "the keyboard's preset screen";
}

TEST_F(KeyboardEventsTest, TheBrowserDeclinesAMultiFilterPressWhichIsReleased)
{
    const platform::vst3::HostCallLock lock;
    const ParamId pad = *controller->GetReservedVstParamId(kVstSelectMultiFilter, 0);
    ASSERT_NE(controller->GetBrowserController(), nullptr);
    // The browser is asked directly first, which ties the parameter's return to 0 to the refusal.
    EXPECT_FALSE(controller->GetBrowserController()->SelectMultiFilter(true));
    controller->SetParam(0, pad, 1.0f);
    // 1.0 was written and 0.0 is read back, so a declined pad does not stay lit as pressed.
    EXPECT_FLOAT_EQ(controller->GetParamValue(pad), 0.0f);
}

TEST_F(KeyboardEventsTest, TheAccessibilitySettingIsKeptInItsOwnFile)
{
    const platform::vst3::HostCallLock lock;
    const std::filesystem::path file = std::filesystem::path(Corvane::Resources::GetInstance().GetProgramDataFolder()) /
                                       "Corvane" / "AccessibilityState.txt";
    // The setting is reached through free functions and outlasts the controller, so it is kept for
    // the last line.
    const bool setting = Corvane::WrapperLib::IsAccessibilitySpeechEnabled();
    const ParamId id = *controller->GetReservedInternalParamId(kReservedEnableAccessibility, 0);
    // The host's writes count; the controller's own (origin 2) are their echo and change nothing.
    for (const auto& [origin, value, text, speech] :
         {std::tuple{0, 1.0f, "1", true}, std::tuple{2, 0.0f, "1", true}, std::tuple{0, 0.0f, "0", false}})
    {
        SCOPED_TRACE(testing::Message() << origin << " " << value);
        // Traced through: the host's 1.0 stores "1", the controller's own 0.0 leaves both file and
        // speech as they were, and the host's 0.0 stores "0".
        controller->SetParam(origin, id, value);
        // The file is opened anew in each round, so the text is what was really written to disk.
        std::ifstream stored(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), text);
        EXPECT_EQ(Corvane::WrapperLib::IsAccessibilitySpeechEnabled(), speech);
    }
    std::filesystem::remove(file);
    Corvane::WrapperLib::SetAccessibilitySpeechEnabled(setting);
}

/// Records each change of the parameters it is attached to, as "label" plus what `note` adds.
class ChangeRecorder : public IParamListener
{
public:
    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t) override
    {
        // Parameters without a label are ignored, so one recorder can be attached widely and still
        // report only what the test names.
        const auto label = labels.find(id);
        if (label != labels.end())
            changes.push_back(label->second + (note ? note(value) : std::string()));
    }
    std::map<ParamId, std::string> labels;
    // This is called during the notification and not when the list is read, so it can capture the
    // state of other objects at that moment.
    std::function<std::string(const ParamValue&)> note;
    std::vector<std::string> changes;
};

// A new definition chosen through "MIDI Controller": the name is written before the browser
// takes the definition's options and filtering mode, which follow the shift flag.
TEST_F(KeyboardEventsTest, AChosenControllerWritesItsNameBeforeItsBrowseOptions)
{
    // A definition becomes current only on the message thread.
    Corvane::WrapperLib::MessageLoopTesting::OnMessageThread([this] { ChooseAnotherController(); });
}

// Runs on the message thread through OnMessageThread. It returns void, so the fatal assertions
// inside can end it early.
void KeyboardEventsTest::ChooseAnotherController()
{
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    OutputMidiManager& output = *controller->GetOutputMidiManager();
    const ParamId selection = *controller->GetReservedInternalParamId(kReservedMidiController, 0);
    const ParamId nameParam = *controller->GetReservedInternalParamId(kReservedMidiControllerName, 0);
    const ParamId mode = *controller->GetReservedInternalParamId(kReservedDorvelFilterMode, 0);
    const std::vector<std::string>& names = controller->GetParamDescriptor(selection).GetItemList().texts;
    ASSERT_GE(names.size(), 2u);
    // The first listed controller is made current, so that choosing the last one really changes
    // the definition.
    MakeCurrentWithFlags(output, names.front(), 0);
    ControllerDefinition& chosen = output.GetControllerByName(names.back());
    ASSERT_EQ(chosen.mName, names.back());
    // 0x200 is the info component option. The other flag makes the choice write the filtering
    // mode, so both effects can be seen in one change.
    chosen.mFlags |= kControllerFlagCanSelectFilteringMode | 0x200;
    // The option is cleared first. The recorder's note can then tell whether the options were
    // applied before or after a given write.
    browser.browseOptions.infoComponent = false;
    controller->SetParam(2, mode, 0.5f);

    ChangeRecorder recorder;
    recorder.labels = {{nameParam, "name"}, {mode, "mode"}};
    // Adds " (options)" once the browser has the option. The name is recorded without it and the
    // mode with it, which gives the order: name, options, mode.
    recorder.note = [&](const ParamValue&)
    { return browser.browseOptions.infoComponent ? " (options)" : ""; };
    controller->AttachParamAction(nameParam, &recorder);
    controller->AttachParamAction(mode, &recorder);
    controller->SetParam(2, selection, 1.0f);
    ASSERT_EQ(output.GetCurrentControllerName(), names.back());
    EXPECT_EQ(recorder.changes, (std::vector<std::string>{"name", "mode (options)"}));
    EXPECT_FLOAT_EQ(controller->GetParamValue(mode), 1.0f) << "shift clear";
    // The browser has the chosen name as well, after everything else was written.
    EXPECT_EQ(browser.midiControllerName, names.back());
}

// A controller chosen from elsewhere than the host names its ports to the standalone host as
// kind 1: the input port, then the output port when it differs; the host's own choice names none.
TEST_F(KeyboardEventsTest, AChosenControllerNamesItsPortsToTheStandaloneHost)
{
    Corvane::WrapperLib::MessageLoopTesting::OnMessageThread([this] {
        OutputMidiManager& output = *controller->GetOutputMidiManager();
        const ParamId selection = *controller->GetReservedInternalParamId(kReservedMidiController, 0);
        const std::vector<std::string>& names = controller->GetParamDescriptor(selection).GetItemList().texts;
        ASSERT_GE(names.size(), 2u);
        struct Recorder : Corvane::WrapperLib::IStandaloneHostListener
        {
            void OnHostNotification(int32_t code, const void* data, uint64_t) override
            {
                // Other notification codes are ignored. The data is read as a zero-terminated
                // text, so a null pointer is skipped.
                if (code == 1 && data != nullptr) // the name as a terminated text
                    names.emplace_back(static_cast<const char*>(data));
            }
            std::vector<std::string> names;
        } recorder;
        controller->SetHostListener(&recorder);
        struct Case
        {
            int32_t origin;
            std::vector<std::string> inputs, outputs, named;
        };
        // Two different ports are named input first. Equal names are reported once, a missing
        // input leaves the output alone, and a choice with origin 0 reports nothing.
        const Case cases[] = {
            {2, {"Keys In"}, {"Keys Out"}, {"Keys In", "Keys Out"}},
            {5, {"Keys Port"}, {"Keys Port"}, {"Keys Port"}},
            {5, {}, {"Keys Out"}, {"Keys Out"}},
            {0, {"Keys In"}, {"Keys Out"}, {}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.origin);
            ControllerDefinition& chosen = output.GetControllerByName(names.back());
            ASSERT_EQ(chosen.mName, names.back());
            // No output port is to be opened here; the test is only about the names that are
            // passed on.
            chosen.mOpenOutput = false;
            chosen.mInputNames = c.inputs;
            chosen.mOutputNames = c.outputs;
            // Moving to the first item makes the choice below a change. What it reports is cleared
            // on the next line.
            controller->SetParam(2, selection, 0.0f);
            recorder.names.clear();
            controller->SetParam(c.origin, selection, 1.0f);
            ASSERT_EQ(output.GetCurrentControllerName(), names.back());
            EXPECT_EQ(recorder.names, c.named);
        }
        // The recorder is a local of this function, so the controller must forget it before the
        // function returns.
        controller->ClearHostListener();
    });
}

/// A keyboard on a port of its own, in place of the controller's output manager; the lock and
/// the soft connect reach the port. The port list is the keyboard's port alone.
class KeyboardPortTest : public KeyboardEventsTest
{
protected:
    // Lists a single output port, so the real MIDI ports of the machine have no influence on the
    // tests.
    class Manager : public OutputMidiManager
    {
    public:
        using OutputMidiManager::OutputMidiManager;
        std::vector<std::string> GetMidiOutputNames() const override { return {"Keys Out"}; }
    };
    class Port : public Corvane::WrapperLib::Testing::RecordingMidiPort
    {
    public:
        // The counter belongs to the fixture and is shared by reference, so the count survives
        // when a port is closed and another is opened.
        Port(Corvane::WrapperLib::Testing::PortRecording& recording, int& unlocks)
            : RecordingMidiPort(recording), mUnlocks(unlocks)
        {
        }
        bool Unlock() override
        {
            ++mUnlocks;
            return true;
        }

    private:
        int& mUnlocks;
    };
    class Factory : public Corvane::WrapperLib::Testing::RecordingMidiPortFactory
    {
    public:
        Factory(Corvane::WrapperLib::Testing::PortRecording& recording, int& unlocks, const bool& fails)
            : RecordingMidiPortFactory(recording), mRecording(recording), mUnlocks(unlocks), mFails(fails)
        {
        }
        std::unique_ptr<IMidiOutputPort> OpenPort(int) override
        {
            // The port number is ignored, since there is just one. A null result stands for a port
            // that cannot be opened.
            return mFails ? nullptr : std::make_unique<Port>(mRecording, mUnlocks);
        }

    private:
        Corvane::WrapperLib::Testing::PortRecording& mRecording;
        int& mUnlocks;
        // This is a reference, so a test can switch the failure on and off after the factory has
        // been handed over.
        const bool& mFails;
    };

    void SetUp() override
    {
        // The base fixture creates the controller first, because the output manager can only be
        // exchanged on an existing one.
        KeyboardEventsTest::SetUp();
        const platform::vst3::HostCallLock lock;
        auto owned = std::make_unique<Manager>(std::make_unique<Factory>(mRecording, mUnlocks, mPortFails));
        // Ownership moves into the controller on the next line, so the tests use this plain
        // pointer. The original manager is kept for TearDown.
        mManager = owned.get();
        mOriginal = BaseControllerTestAccess::SwapOutputMidiManager(*controller, std::move(owned));
        // This manager is built here and not by the controller, so the way from a locked port to
        // the browser mode has to be connected by hand.
        mManager->SetBrowserModeSetter([this](int state) { controller->SetPresetBrowserMode(state); });
        const std::vector<std::string>& names =
            controller->GetParamDescriptor(Id("MIDI Controller")).GetItemList().texts;
        ASSERT_GE(names.size(), 2u);
        mName = names.back();
        // Both the first and the last listed controller get a definition with the same port.
        // Choosing either item, 0.0 or 1.0, thus finds one.
        for (const std::string& name : {names.front(), names.back()})
        {
            ControllerDefinition keyboard;
            keyboard.mName = name;
            keyboard.mOpenOutput = true;
            keyboard.mOutputNames = {"Keys Out"};
            mManager->GetControllers().push_back(keyboard);
        }
        ASSERT_EQ(mManager->SetCurrentController(mManager->GetControllerByName(mName), {"Keys Out"}, "", ""),
                  1);
    }
    void TearDown() override
    {
        // SetUp may have stopped before the exchange, and there is then no original to put back.
        if (mOriginal)
        {
            const platform::vst3::HostCallLock lock;
            // The swap hands back the test's manager, which is destroyed right here. Its ports
            // refer to the recording and the counter in this fixture, so it must be gone before
            // those members are.
            BaseControllerTestAccess::SwapOutputMidiManager(*controller, std::move(mOriginal));
        }
        KeyboardEventsTest::TearDown();
    }

    Corvane::WrapperLib::Testing::PortRecording mRecording;
    int mUnlocks = 0;
    bool mPortFails = false;
    Manager* mManager = nullptr;
    std::unique_ptr<OutputMidiManager> mOriginal;
    std::string mName;
};

// The lock button: its press chooses the current keyboard again and locks its port, which the
// browser and the lock parameter show; its release unlocks the port later, on the message
// thread; the controller's own writes of the lock parameter do neither.
TEST_F(KeyboardPortTest, TheLockButtonLocksAndLaterUnlocksTheKeyboardsPort)
{
    std::optional<platform::vst3::HostCallLock> lock(std::in_place);
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    const ParamId lockId = Id("MIDI Controller Lock");
    ChangeRecorder choice;
    choice.labels = {{Id("MIDI Controller"), "choose"}};
    // to_string writes six decimals, which is where texts such as "choose 1.000000" come from.
    choice.note = [](const ParamValue& value) { return " " + std::to_string(value.GetFloat()); };
    controller->AttachParamAction(Id("MIDI Controller"), &choice);

    const ParamId softConnect = Id("HardwareSendSoftConnect");
    browser.midiFocus = false;
    // The parameter is written as 0 beforehand, so a soft connect that was sent shows up as 1.
    controller->GetKeyboardParams().SetParam(2, softConnect, ParamValue(0.0f));
    controller->SetParam(2, lockId, 1.0f);
    EXPECT_TRUE(choice.changes.empty()) << "the controller's own write";
    EXPECT_FALSE(browser.midiFocus);
    EXPECT_FLOAT_EQ(controller->GetParamValue(softConnect), 0.0f);

    // The press also sends the soft connect.
    controller->SetParam(2, lockId, 0.0f);
    controller->SetParam(5, lockId, 1.0f);
    // The current controller is the last item. Choosing it again goes through the first item, 0.0,
    // so that the return to 1.0 is a change and is acted on.
    EXPECT_EQ(choice.changes, (std::vector<std::string>{"choose 0.000000", "choose 1.000000"}));
    EXPECT_FLOAT_EQ(controller->GetParamValue(softConnect), 1.0f);
    EXPECT_EQ(mManager->GetCurrentControllerName(), mName);
    ASSERT_NE(mManager->GetCurrentPort(), nullptr);
    EXPECT_TRUE(browser.midiFocus) << "the port locked";
    EXPECT_FLOAT_EQ(controller->GetParamValue(lockId), 1.0f);

    // Choosing the keyboard again may already have unlocked a port, so the comparison uses the
    // count reached so far and not zero.
    const int unlocks = mUnlocks;
    controller->SetParam(5, lockId, 0.0f);
    EXPECT_EQ(mUnlocks, unlocks) << "the unlock waits for the message loop";
    // The unlock runs on the message thread, and a held lock would keep it from happening.
    lock.reset();
    EXPECT_TRUE(Corvane::WrapperLib::MessageLoopTesting::PumpUntil([&] { return mUnlocks == unlocks + 1; }));
    lock.emplace();
    EXPECT_EQ(mUnlocks, unlocks + 1);
}

// The keyboard's soft-connect release relocks a port that is free to lock; a press, or a change
// from elsewhere, leaves the lock alone.
TEST_F(KeyboardPortTest, TheSoftConnectReleaseRelocksAFreePort)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    const ParamId soft = *controller->GetReservedInternalParamId(kReservedHardwareReceiveSoftConnect, 0);
    const ParamId sent = Id("HardwareSendSoftConnect");
    struct Case
    {
        int32_t origin;
        float value;
        int lockState;
        bool focus;
    };
    // Traced through: a release from the keyboard with lock state 1 takes the focus, a press does
    // not, a change from the controller does not, and a release with lock state 2 finds the port
    // not free.
    for (const Case& c :
         {Case{5, 0.0f, 1, true}, Case{5, 1.0f, 1, false}, Case{2, 0.0f, 1, false}, Case{5, 0.0f, 2, false}})
    {
        SCOPED_TRACE(testing::Message() << c.origin << " " << c.value << " " << c.lockState);
        // The recorded port answers a lock attempt according to this value, so the row decides
        // whether the port can be locked.
        mRecording.lockState = c.lockState;
        browser.midiFocus = false;
        // Set back to 0 for each row, since an answer from the previous row would otherwise still
        // read as 1.
        controller->GetKeyboardParams().SetParam(2, sent, ParamValue(0.0f));
        controller->SetParam(c.origin, soft, c.value);
        EXPECT_EQ(browser.midiFocus, c.focus);
        // Every release from the keyboard answers with the soft connect, locked or not.
        EXPECT_FLOAT_EQ(controller->GetParamValue(sent), c.origin == 5 && c.value < 0.5f ? 1.0f : 0.0f);
    }
}

// A keyboard whose port fails to open is reported when its definition is one instance's link
// (queued for the editor while there is none), except in the hosts that share no port; choosing
// it again retries the port.
TEST_F(KeyboardPortTest, APortThatFailsToOpenIsReportedAndRetriedOnTheNextChoice)
{
    const ParamId chooser = Id("MIDI Controller");
    // Only the last listed controller gets the flag. The first one, chosen with 0.0, serves as the
    // case without the link.
    mManager->GetControllerByName(mName).mFlags |= kControllerFlagSingleInstanceLink;
    // A definition becomes current on the message thread only, so each choice is run there. The
    // test holds no lock at this time.
    const auto choose = [&](float value)
    {
        Corvane::WrapperLib::MessageLoopTesting::OnMessageThread(
            [&] { controller->SetParam(2, chooser, value); });
    };
    // Tasks may be waiting already, so the checks compare with this number.
    const std::size_t tasks = controller->GetPendingEditorTaskCount();
    const int32_t family = controller->GetHostFamily();
    mPortFails = true;
    choose(0.0f);
    EXPECT_EQ(controller->GetPendingEditorTaskCount(), tasks) << "no single-instance link";
    // The host family is replaced by one that is exempt from the report, and the real one is put
    // back right after the choice.
    BaseControllerTestAccess::SetHostFamily(*controller, kHostFamilyProTools);
    choose(1.0f);
    EXPECT_EQ(controller->GetPendingEditorTaskCount(), tasks) << "a host that shares no port";
    BaseControllerTestAccess::SetHostFamily(*controller, family);
    // The first controller is chosen in between, so that the next choice of the last one is a
    // change of definition again.
    choose(0.0f);
    choose(1.0f);
    EXPECT_EQ(controller->GetPendingEditorTaskCount(), tasks + 1);
    EXPECT_EQ(mManager->GetCurrentControllerName(), mName);
    EXPECT_EQ(mManager->GetCurrentPort(), nullptr);

    mPortFails = false;
    // The value 1.0 is the one already set and the definition is the same, so a port that appears
    // now comes from the retry.
    choose(1.0f);
    EXPECT_NE(mManager->GetCurrentPort(), nullptr) << "the same choice retries the port";
    EXPECT_EQ(controller->GetPendingEditorTaskCount(), tasks + 1);
    const int unlocks = mUnlocks;
    choose(1.0f);
    // Closing the port to open it again would have unlocked it, and the unchanged count shows that
    // this did not happen.
    EXPECT_EQ(mUnlocks, unlocks) << "an open port is kept";

    // With an editor (which runs the queued popup) a failure shows its popup at once.
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    // Counted after the view was created, because the editor has run the popup that was waiting.
    const std::size_t queued = controller->GetPendingEditorTaskCount();
    mPortFails = true;
    // The editor exists now, so the same failure must not add to the queue.
    choose(0.0f);
    choose(1.0f);
    EXPECT_EQ(mManager->GetCurrentPort(), nullptr);
    EXPECT_EQ(controller->GetPendingEditorTaskCount(), queued) << "nothing queued";
    // The lock is taken only here, after the last choice on the message thread, and covers the
    // release of the view.
    const platform::vst3::HostCallLock lock;
    view->release();
}

// The keyboard's request for the values: a press from the keyboard sends the present value of
// every parameter the definition shows.
TEST_F(KeyboardPortTest, TheKeyboardsRequestSendsThePresentValues)
{
    const platform::vst3::HostCallLock lock;
    const ParamId gain = Id("ConvoReverbWrapper_InputGain");
    // The definition shows a single parameter, the gain, so one request has to produce exactly one
    // message.
    OutputMidiAction shown; // the value shown as item 20
    shown.mParamId = static_cast<int>(gain);
    shown.mItemId = 20;
    ControllerDefinition& keyboard = mManager->GetControllerByName(mName);
    keyboard.mParamActions[static_cast<int>(gain)] = shown;
    keyboard.mSleepBetweenMessages = false; // all at once
    // The manager made by this fixture has no source of parameter values yet, and the controller
    // serves as one.
    mManager->SetParamManager(controller.get());
    mManager->SetRpnNrpnSuspended(false);
    const ParamId request = *controller->GetReservedVstParamId(kVstSendValuesToMidiController, 0);
    // Messages from the setup are taken out of the recording, so the count below starts at zero.
    mRecording.Take();
    // Neither write is a request: the first comes from the controller itself, and the second is
    // from the keyboard but below one half.
    for (const auto& [origin, value] : {std::pair{2, 1.0f}, std::pair{5, 0.25f}})
        controller->SetParam(origin, request, value);
    controller->SetParam(5, request, 1.0f);
    ASSERT_EQ(mRecording.messages.size(), 1u) << "one value for the press from the keyboard alone";
    const std::vector<uint8_t>& sent = mRecording.messages[0];
    // At least three bytes are needed before counting back from the end, because the subtraction
    // is unsigned and would wrap.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[sent.size() - 3], 20) << "the shown parameter's item";
}

/// A filter list whose pads name 64 items, F1 to F64.
class NumberedPads : public JuceCorvaneLib::SmartFilledController
{
public:
    std::vector<std::string> GetAvailableNames() override
    {
        std::vector<std::string> names;
        for (int pad = 1; pad <= 64; ++pad)
            names.push_back("F" + std::to_string(pad));
        return names;
    }
    // The list stands alone in this test and has no view or results to update, so a change of
    // selection needs no reaction.
    void NotifySelectionChanged() override {}
};

// The pads of "Select DorvelMk2 Filter": an odd n = int(128 v) picks filter n / 2 + 1 of the
// list being browsed, an even one is the pad's release; only the hosts' and the controllers'
// changes act.
TEST_F(KeyboardEventsTest, TheFilterPadsSelectTheNumberedFilter)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    NumberedPads pads;
    JuceCorvaneLib::BrowseNode node;
    // The node is marked as a list and points to the local pads, which makes them the list that
    // the keyboard is browsing.
    node.isListNode = true;
    node.filterList = &pads;
    browser.SetCurrentBrowseNode(&node);
    controller->SetParam(5, *controller->GetReservedInternalParamId(kReservedDorvelFilterDisplay, 0),
                         3.0f / 9.0f);
    const ParamId pad = *controller->GetReservedVstParamId(kVstSelectDorvelMk2Filter, 0);
    struct Case
    {
        int32_t origin;
        float value;
        std::vector<std::string> selected;
    };
    // Traced through: 1 / 128 gives n = 1 and F1, 5 / 128 gives n = 5 and 5 / 2 + 1 = 3, so F3. 2
    // / 128 is even and picks nothing. 1.0 would give 128 but still selects F64, the same as 127,
    // so n is held at 127.
    const Case cases[] = {
        {5, 1.0f / 128.0f, {"F1"}}, {5, 127.0f / 128.0f, {"F64"}},
        {0, 5.0f / 128.0f, {"F3"}}, {5, 0.0f, {}},
        {5, 2.0f / 128.0f, {}},     {5, 1.0f, {"F64"}},
        {2, 1.0f / 128.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.origin << " " << c.value);
        // The selection is cleared by hand, so a row that expects nothing also shows that the pad
        // did not select again.
        pads.selected.clear();
        controller->SetParam(c.origin, pad, c.value);
        EXPECT_EQ(pads.GetSelectedNames(), c.selected);
    }
    // Node and pads are locals, so the browser is detached from them before the test ends.
    browser.SetCurrentBrowseNode(nullptr);
}

// Previous and Next step the real browser and keep their pressed flags; with a keyboard that
// selects the filtering mode and shift held, the button is released at once.
TEST_F(KeyboardEventsTest, PreviousAndNextStepTheBrowserAndShiftReleasesThem)
{
    const platform::vst3::HostCallLock lock;
    // Three presets leave room to step forward and back again.
    JuceCorvaneLib::PresetLibraryController* library =
        ShowLibrary({{"Alpha Keys", "Keys"}, {"Beta Keys", "Keys"}, {"Gamma Keys", "Keys"}});
    ASSERT_NE(library, nullptr);
    const ParamId previous = *controller->GetReservedVstParamId(kVstPreviousPreset, 0);
    const ParamId next = *controller->GetReservedVstParamId(kVstNextPreset, 0);

    const std::string start = library->GetFocusedPresetId().name;
    // The controller's own write changes the parameter's value but neither steps nor marks the
    // button as pressed.
    controller->SetParam(2, next, 1.0f);
    EXPECT_EQ(library->GetFocusedPresetId().name, start) << "not from a keyboard";
    EXPECT_FALSE(library->keyboardFlags[kFlagNext]);
    // The value is 1.0 already from the write above, yet the keyboard's press still steps. The
    // origin decides here and not the change of value.
    controller->SetParam(5, next, 1.0f);
    const std::string stepped = library->GetFocusedPresetId().name;
    EXPECT_NE(stepped, start);
    EXPECT_TRUE(library->keyboardFlags[kFlagNext]);
    EXPECT_FLOAT_EQ(controller->GetParamValue(next), 1.0f);
    controller->SetParam(5, next, 0.0f);
    EXPECT_FALSE(library->keyboardFlags[kFlagNext]);
    EXPECT_EQ(library->GetFocusedPresetId().name, stepped) << "a release steps nothing";
    controller->SetParam(5, previous, 1.0f);
    // Previous leads back to the starting preset, so the two buttons are exact opposites by one
    // step.
    EXPECT_EQ(library->GetFocusedPresetId().name, start);
    EXPECT_TRUE(library->keyboardFlags[kFlagPrevious]);
    controller->SetParam(5, previous, 0.0f);

    // This keyboard can select the filtering mode, which together with shift changes what the
    // button does.
    MakeCurrentWithFlags(*controller->GetOutputMidiManager(), "Filtering Keyboard",
                         kControllerFlagCanSelectFilteringMode);
    library->keyboardFlags[kFlagShift] = true;
    controller->SetParam(5, next, 1.0f);
    library->keyboardFlags[kFlagShift] = false;
    EXPECT_FLOAT_EQ(controller->GetParamValue(next), 0.0f) << "released at once";
    // The flag stays set although the parameter is back at 0, and the preset below is the one from
    // before: the press was noted but did not step.
    EXPECT_TRUE(library->keyboardFlags[kFlagNext]);
    EXPECT_EQ(library->GetFocusedPresetId().name, stepped);
}

// A preset step announces the list through the browser: a list of results counts its presets,
// and the prefix is not repeated while it stays the same.
TEST_F(KeyboardEventsTest, APresetStepAnnouncesTheListThroughTheBrowser)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_NE(ShowLibrary({{"Alpha Keys", "Keys"}, {"Beta Keys", "Keys"}, {"Gamma Keys", "Keys"}}), nullptr);
    JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    const ParamId next = *controller->GetReservedVstParamId(kVstNextPreset, 0);
    RecordingSpeech speech;
    const bool speaking = IsAccessibilitySpeechEnabled();
    controller->SetSpeechOutput(&speech);
    SetAccessibilitySpeechEnabled(true);
    JuceCorvaneLib::BrowseNode results;
    results.category = JuceCorvaneLib::kBrowseResults;
    results.name = "Results";
    browser->SetCurrentBrowseNode(&results);
    // With an empty memory the first announcement has to contain the whole prefix.
    browser->LastAnnouncedPrefix().clear();

    controller->SetParam(5, next, 1.0f);
    controller->SetParam(5, next, 0.0f);
    const JuceCorvaneLib::PresetBrowserController::BrowseTexts texts = browser->GetBrowseTexts();
    // With three results the prefix reads "Browsing " plus the title, then ", 3presets, ". The
    // count and the word are joined without a blank.
    const std::string prefix =
        "Browsing " + texts.title + ", " + std::to_string(browser->GetModel().results.size()) + "presets, ";
    ASSERT_EQ(speech.mSpoken.size(), 1u);
    EXPECT_EQ(speech.mSpoken[0], prefix + texts.item);
    EXPECT_EQ(browser->LastAnnouncedPrefix(), prefix);
    // The list is the same as before, so the second step adds one text, which holds just the item.
    controller->SetParam(5, next, 1.0f);
    controller->SetParam(5, next, 0.0f);
    ASSERT_EQ(speech.mSpoken.size(), 2u);
    EXPECT_EQ(speech.mSpoken[1], browser->GetBrowseTexts().item);

    // The node is a local, and the browser must stop using it before the speech recorder is
    // removed.
    browser->SetCurrentBrowseNode(nullptr);
    controller->SetSpeechOutput(nullptr);
    SetAccessibilitySpeechEnabled(speaking);
}

// Shift, Clear Filters, Browse Back, the global input channel and the take-over mode, each
// through the notification.
TEST_F(KeyboardEventsTest, ShiftClearFiltersBrowseBackInputChannelAndTakeOverMode)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetLibraryController* library = ShowLibrary({{"Alpha Keys", "Keys"}});
    ASSERT_NE(library, nullptr);

    // Shift: the browser's flag, logged; the keyboards' changes only.
    const ParamId shift = *controller->GetReservedVstParamId(kVstHwControllerShift, 0);
    {
        LogCapture log({"midi"});
        // The controller's own write must not count as the shift key.
        controller->SetParam(2, shift, 1.0f);
        EXPECT_FALSE(library->keyboardFlags[kFlagShift]);
        controller->SetParam(5, shift, 1.0f);
        EXPECT_TRUE(library->keyboardFlags[kFlagShift]);
        EXPECT_TRUE(log.HasMessage("midi", CLog::kWarning, "[MidiController] SHIFT 1"));
        // The release shows the current preset on the keyboard again.
        controller->GetPresetManager()->GetEditedPreset().id.name = "Shown Again";
        EXPECT_NE(controller->GetOutputHWManager()->GetCurrentPreset().id.name, "Shown Again");
        // The preset's name was changed without telling the keyboard, and the check before this
        // line shows that it did not know. The release is therefore what brings the name over.
        controller->SetParam(5, shift, 0.0f);
        EXPECT_FALSE(library->keyboardFlags[kFlagShift]);
        EXPECT_EQ(controller->GetOutputHWManager()->GetCurrentPreset().id.name, "Shown Again");
    }

    // Clear Filters: a press of the keyboard's button.
    const ParamId clear = *controller->GetReservedVstParamId(kVstClearFilters, 0);
    for (const auto& [origin, value, cleared] :
         {std::tuple{2, 1.0f, false}, std::tuple{5, 0.25f, false}, std::tuple{5, 1.0f, true}})
    {
        SCOPED_TRACE(testing::Message() << "clear " << origin << " " << value);
        // A type is selected for each row, so there is something to clear.
        library->types.SetSelectedNames({"Keys"}, false);
        // Back to 0 by the controller's own write, which makes a following press a change.
        controller->SetParam(2, clear, 0.0f);
        controller->SetParam(origin, clear, value);
        EXPECT_EQ(library->types.GetSelectedNames().empty(), cleared);
    }

    // Browse Back: a press leaves the browse level.
    const ParamId back = *controller->GetReservedVstParamId(kVstBrowseBack, 0);
    for (const auto& [origin, value, left] :
         {std::tuple{2, 1.0f, false}, std::tuple{5, 0.25f, false}, std::tuple{5, 1.0f, true}})
    {
        SCOPED_TRACE(testing::Message() << "back " << origin << " " << value);
        library->EnterBrowseMode({});
        // A press with its release enters the highlighted entry and goes one level down, so Back
        // has a level to return from.
        library->OnBrowsePress({}, true);
        library->OnBrowsePress({}, false);
        const JuceCorvaneLib::BrowseNode* entered = library->GetCurrentBrowseNode();
        ASSERT_NE(entered, nullptr);
        ASSERT_NE(entered->parent, nullptr) << "a level below the first";
        controller->SetParam(2, back, 0.0f);
        controller->SetParam(origin, back, value);
        // Leaving shows as a different current node. The rows from the controller and below one
        // half must still be at the entered one.
        EXPECT_EQ(library->GetCurrentBrowseNode() != entered, left);
        JuceCorvaneLib::PresetDataId focused;
        library->LeaveBrowseMode(focused, false);
    }

    // The global input channel goes to the standalone host as kind 14 with the item's byte.
    struct Recorder : Corvane::WrapperLib::IStandaloneHostListener
    {
        void OnHostNotification(int32_t code, const void* data, uint64_t size) override
        {
            // Other notifications are ignored. The size is checked before the single byte is read.
            if (code == 14 && size == 1)
                bytes.push_back(*static_cast<const uint8_t*>(data));
        }
        std::vector<uint8_t> bytes;
    } recorder;
    controller->SetHostListener(&recorder);
    const ParamId channel = *controller->GetReservedInternalParamId(kReservedGlobalInputMidiChannel, 0);
    const std::size_t items = controller->GetParamDescriptor(channel).GetItemList().texts.size();
    ASSERT_GE(items, 4u);
    // The middle of item 3, and 0.0 then gives item 0. The host receives both as the bytes 3 and
    // 0.
    controller->SetParam(2, channel, 3.5f / static_cast<float>(items));
    controller->SetParam(2, channel, 0.0f);
    controller->ClearHostListener();
    EXPECT_EQ(recorder.bytes, (std::vector<uint8_t>{3, 0}));

    // The take-over mode follows the item.
    IMidiAssignmentManager& assignments = *controller->GetMidiAssignmentManager();
    const ParamId takeOver = *controller->GetReservedInternalParamId(kReservedMidiTakeOverMode, 0);
    // The three values fit int(3 v): 0.5 gives 1, 0.9 gives 2 and 0.0 gives 0.
    for (const auto& [value, mode] : {std::pair{0.5f, 1}, std::pair{0.9f, 2}, std::pair{0.0f, 0}})
    {
        controller->SetParam(0, takeOver, value);
        EXPECT_EQ(assignments.GetGlobalTakeoverMode(), mode) << value;
    }
}

// Shift's release with a browser view: a home page that shows has its panels refreshed and its
// state stored again, then the view redraws its filter lists; a press does neither.
TEST_F(KeyboardEventsTest, ShiftsReleaseRefreshesTheBrowserView)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    // Answers whether the home page shows and adds the refresh and redraw calls to the shared
    // list. The "store home" entry is recorded by the base view, so one list gives the order of
    // all three.
    struct View : RecordingBrowserView
    {
        bool IsHomePageShown() const override { return home; }
        void RefreshHomePanel() override { pages.push_back("refresh home"); }
        void RedrawFilterLists() override { pages.push_back("redraw lists"); }
        bool home = false;
    } view;
    browser.setBrowserComponent(&view);
    const ParamId shift = *controller->GetReservedVstParamId(kVstHwControllerShift, 0);
    using Pages = std::vector<std::string>;
    for (const auto& [home, pages] : {std::pair{false, Pages{"redraw lists"}},
                                      std::pair{true, Pages{"refresh home", "store home", "redraw lists"}}})
    {
        view.home = home;
        // Cleared before the press, so that the empty list right after it shows that a press does
        // nothing.
        view.pages.clear();
        controller->SetParam(5, shift, 1.0f);
        EXPECT_TRUE(view.pages.empty()) << "the press";
        controller->SetParam(5, shift, 0.0f);
        // With the home page shown, the refresh comes before the state is stored and the filter
        // lists are redrawn last. Without it only the redraw remains.
        EXPECT_EQ(view.pages, pages) << "home page shown " << home;
    }
    browser.SetBrowserShown(false);
}

/// A keyboard user interface that takes every event and keeps it as "kind index pressed".
class RecordingKeyboardRoot : public MidiControllerBrowser
{
public:
    explicit RecordingKeyboardRoot(OutputHWManager& manager) : MidiControllerBrowser("Recorder", manager)
    {
        // The recorder has no start-up exchange with a device, so it declares itself ready.
        MarkInitialized();
    }
    // The manager keeps a pointer to its root, which has to be cleared before this object is gone.
    ~RecordingKeyboardRoot() override { mKeyboardManager.SetSysexRoot(nullptr); }
    bool HandleEvent(const ControllerEvent& event) override
    {
        // A press of the second screen button is kept as "1 1 pressed": the kind, the index from 0
        // and the state.
        events.push_back(std::to_string(event.kind) + " " + std::to_string(event.index) + " " +
                         (event.pressed ? "pressed" : "released"));
        // True means that the event was handled here.
        return true;
    }
    int32_t GetState() const override { return 0; }
    void SetState(int32_t, bool) override {}
    int GetStateCount() const override { return 1; }

    std::vector<std::string> events;
};

// The eight screen buttons and the back button reach the keyboard manager as its button and
// back events (pressed above one half), only when the keyboard moved them.
/// A keyboard root that records the controlled slots the keyboard manager gives it.
class SlotRecordingRoot : public RecordingKeyboardRoot
{
public:
    using RecordingKeyboardRoot::RecordingKeyboardRoot;
    void OnControlledSlot(int slot) override { slots.push_back(slot); }

    std::vector<int> slots;
};

// A part chosen away from the keyboard (the editor, the automation) reaches the keyboard
// manager, and on the "Dorvel Vevivudid mk3" moves its browser, unless a part is being added or
// replaced.
TEST_F(KeyboardEventsTest, AControlledPartChosenElsewhereReachesTheKeyboardAndItsBrowser)
{
    const platform::vst3::HostCallLock lock;
    OutputHWManager& manager = *controller->GetOutputHWManager();
    ParamMappingMgr* mapping = controller->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    // Constructing the root is enough to receive the events. The manager knows it from this point
    // until its destructor runs.
    SlotRecordingRoot root(manager);
    Set(2, "MapControllerTab", 0.5f);
    // The tab goes from 0.5 to 1.0, which are slots 1 and 2 of three, and the root is told of
    // both.
    Set(2, "MapControllerTab", 1.0f);
    EXPECT_EQ(root.slots, (std::vector<int>{1, 2})) << "the keyboard shows each newly controlled part";

    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_NE(output, nullptr);
    ControllerDefinition keyboard;
    keyboard.mName = kDorvelVevivudidMk3Name;
    output->GetControllers().push_back(keyboard);
    output->SetCurrentController(keyboard, {}, "", "");
    ASSERT_EQ(output->GetCurrentControllerName(), kDorvelVevivudidMk3Name);
    DVM3Browser& hardware = manager.GetBrowser();
    struct Case
    {
        float tab;
        int before;
        int after;
    };
    // Tab 0 sends a browser that controls a part back to the presets, and tab 0.5 moves it from
    // the presets to the part. While a part is being added or replaced, neither 0.0 nor 1.0 moves
    // it.
    const Case cases[] = {
        {0.0f, DVM3Browser::kControllingPart, DVM3Browser::kBrowsingPresets},
        {0.5f, DVM3Browser::kBrowsingPresets, DVM3Browser::kControllingPart},
        {0.0f, DVM3Browser::kAddingOrReplacingPart, DVM3Browser::kAddingOrReplacingPart},
        {1.0f, DVM3Browser::kAddingOrReplacingPart, DVM3Browser::kAddingOrReplacingPart},
    };
    for (const Case& c : cases)
    {
        if (c.before == DVM3Browser::kControllingPart)
        {
            // The call may report no move when the browser is in that state already, so being
            // there counts as success too.
            ASSERT_TRUE(hardware.GoToControllingPart() || hardware.GetState().GetId() == c.before);
        }
        else if (c.before == DVM3Browser::kBrowsingPresets)
        {
            ASSERT_TRUE(hardware.GoToBrowsingPresets() || hardware.GetState().GetId() == c.before);
        }
        else
        {
            ASSERT_TRUE(hardware.GoToAddingOrReplacingPart() || hardware.GetState().GetId() == c.before);
        }
        Set(2, "MapControllerTab", c.tab);
        EXPECT_EQ(hardware.GetState().GetId(), c.after) << "tab " << c.tab << " from state " << c.before;
    }

    // The tab's long press follows the same rule for the part it restores.
    ASSERT_TRUE(hardware.GoToAddingOrReplacingPart() || hardware.GetState().GetId() == DVM3Browser::kAddingOrReplacingPart);
    // Slot 1 would normally lead to the state that controls a part, so staying put in the next
    // check is due to the part being added.
    mapping->mCurrentSlot = 1;
    controller->RestoreControllerTab();
    EXPECT_EQ(hardware.GetState().GetId(), DVM3Browser::kAddingOrReplacingPart) << "a part being added stays";
    ASSERT_TRUE(hardware.GoToBrowsingPresets());
    // The slot is still 1 and only the browser's state differs, and this time the restore moves
    // it.
    controller->RestoreControllerTab();
    EXPECT_EQ(hardware.GetState().GetId(), DVM3Browser::kControllingPart);
}

TEST_F(KeyboardEventsTest, TheScreenAndBackButtonsReachTheKeyboardFromTheKeyboardOnly)
{
    const platform::vst3::HostCallLock lock;
    OutputHWManager& manager = *controller->GetOutputHWManager();
    RecordingKeyboardRoot root(manager);
    // Confirms that the recorder has become the manager's root, since the rows without events
    // would otherwise pass for the wrong reason.
    ASSERT_EQ(manager.GetSysexRoot(), &root);
    const ParamId first = *controller->GetReservedVstParamId(kVstHardwareDisplayControl1, 0);
    const ParamId back = *controller->GetReservedVstParamId(kVstHardwareBackControl, 0);
    struct Case
    {
        ParamId id;
        int32_t origin;
        float value;
        std::vector<std::string> events;
    };
    std::vector<Case> cases;
    for (int index = 0; index < 8; ++index)
    {
        const std::string button = "1 " + std::to_string(index);
        // The eight buttons are expected to have consecutive ids beginning with the first one.
        const ParamId id = first + static_cast<ParamId>(index);
        // 0.75 is a press, while exactly 0.5 already counts as released.
        cases.push_back({id, 5, 0.75f, {button + " pressed"}});
        cases.push_back({id, 5, 0.5f, {button + " released"}});
    }
    // Writes from the controller and the host to two of the buttons must not produce events.
    cases.push_back({first + 3, 2, 1.0f, {}});
    cases.push_back({first + 7, 0, 1.0f, {}});
    // The back button has kind 4 and index 0, where the screen buttons have kind 1 and their own
    // index.
    cases.push_back({back, 5, 0.75f, {"4 0 pressed"}});
    cases.push_back({back, 5, 0.5f, {"4 0 released"}});
    cases.push_back({back, 2, 1.0f, {}});
    cases.push_back({back, 0, 0.0f, {}});
    for (const Case& c : cases)
    {
        root.events.clear();
        controller->SetParam(c.origin, c.id, c.value);
        EXPECT_EQ(root.events, c.events) << "id " << c.id - first << " origin " << c.origin << " " << c.value;
    }
}

// The controller's choice from the host replaces an untouched factory configuration by the one
// remembered for that controller; a choice from elsewhere, or over a configuration the user
// changed, keeps the current one.
TEST_F(KeyboardEventsTest, TheHostsControllerChoiceTakesTheControllersOwnConfiguration)
{
    Corvane::WrapperLib::MessageLoopTesting::OnMessageThread([this] {
        IMidiAssignmentManager& configs = *controller->GetMidiAssignmentManager();
        const ParamId selection = *controller->GetReservedInternalParamId(kReservedMidiController, 0);
        const std::vector<std::string>& names = controller->GetParamDescriptor(selection).GetItemList().texts;
        ASSERT_GE(names.size(), 2u);
        // Three configurations are stored: the untouched factory one, the one remembered for the
        // chosen controller, and another of the user's that must not be replaced.
        MidiAssignmentConfig factory;
        factory.SetName("Factory Keys");
        factory.mFactory = true;
        configs.StoreMidiConfig({"Factory Keys", true}, factory, false);
        MidiAssignmentConfig own;
        own.SetName("Own Keys");
        configs.StoreMidiConfig({"Own Keys", false}, own, false);
        MidiAssignmentConfig other;
        other.SetName("Other Keys");
        configs.StoreMidiConfig({"Other Keys", false}, other, false);
        // The default is stored under the controller's index, so the name from the parameter list
        // is translated first.
        configs.SetControllerDefaultConfigName(KnownMidiControllerIndexOrFirst(names.back()), "Own Keys");
        struct Case
        {
            int32_t origin;
            MidiConfigId current;
            bool modified;
            std::string config;
        };
        const MidiConfigId factoryId{"Factory Keys", true};
        // Only the first row meets all conditions: chosen by the host, factory configuration and
        // not modified. The other rows each break one of them and keep what was current.
        const Case cases[] = {
            {0, factoryId, false, "Own Keys"},           {2, factoryId, false, "Factory Keys"},
            {5, factoryId, false, "Factory Keys"},       {0, factoryId, true, "Factory Keys"},
            {0, {"Other Keys", false}, false, "Other Keys"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "origin " << c.origin << " " << c.current.name << " modified " << c.modified);
            // The first item is chosen before the configuration is set, so this preparing change
            // cannot affect the one being tested.
            controller->SetParam(2, selection, 0.0f);
            configs.SetCurrentMidiConfigName(c.current);
            if (c.modified)
                configs.MarkMidiConfigModified(false);
            controller->SetParam(c.origin, selection, 1.0f);
            EXPECT_EQ(configs.GetCurrentMidiConfigName(), c.config);
        }
    });
}

/// The keyboard manager, recording the popups it is asked to show.
class PopupRecordingKeyboard : public OutputHWManager
{
public:
    using OutputHWManager::OutputHWManager;
    void ShowPopup(const std::string& line1, const std::string& line2) override
    {
        popups.push_back(line1 + " | " + line2);
        // The base method still shows the popup, so the keyboard behaves as usual and the text is
        // only noted in addition.
        OutputHWManager::ShowPopup(line1, line2);
    }
    std::vector<std::string> popups;
};

// A short release of the tab button on the essential keyboard with a preset of fewer than two
// parts asks the keyboard manager for the part popup instead of moving the tab; a two-part
// preset, another keyboard, a release after a long press or a change from elsewhere do not.
// The release after a long press sends the part-range screen only with a two-part preset.
TEST_F(KeyboardEventsTest, TheTabsShortReleaseOnTheEssentialKeyboardAsksForThePartPopup)
{
    const platform::vst3::HostCallLock lock;
    ScopedKeyboard<PopupRecordingKeyboard> swap(*controller);
    ParamMappingMgr* mapping = controller->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    OutputMidiManager& output = *controller->GetOutputMidiManager();
    // Adds a bare definition with the given name and makes it current. The assertion inside ends
    // the lambda only, not the test.
    const auto useKeyboard = [&](const char* name) {
        ControllerDefinition keyboard;
        keyboard.mName = name;
        output.GetControllers().push_back(keyboard);
        output.SetCurrentController(keyboard, {}, "", "");
        ASSERT_EQ(output.GetCurrentControllerName(), name);
    };
    JuceCorvaneLib::PresetDataId noPart;
    JuceCorvaneLib::PresetDataId singlePart;
    singlePart.instrumentPart1 = BaseController::kProductInstrumentId;
    // The two-part preset starts as a copy of the single part and gets the container and the
    // second part on top.
    JuceCorvaneLib::PresetDataId twoParts = singlePart;
    twoParts.mode = 1;
    twoParts.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    twoParts.instrumentPart2 = BaseController::kProductInstrumentId;
    struct Case
    {
        const char* keyboard;
        const JuceCorvaneLib::PresetDataId* preset;
        int32_t origin;
        bool longPress;
        std::vector<std::string> popups;
        // A negative value means that the row does not check the tab.
        float tab; ///< after the release: 0 unless the tab moved
        bool rangeScreen = false; ///< a long press's release sends the part-range screen
    };
    // A single part on the first keyboard gives a popup and leaves the tab at 0, while two parts
    // give no popup and move the tab to 1 / 3. The same release after a long press or from origin
    // 2 asks for no popup. Among the long presses, only the one with the two-part preset expects
    // the range screen.
    const Case cases[] = {
        {kDorvelVevivudidMk3Name, &noPart, 5, false, {"No Part | Long press to edit"}, 0.0f},
        {kDorvelVevivudidMk3Name, &singlePart, 5, false, {"Single part | Long press to edit"}, 0.0f},
        {kDorvelVevivudidMk3Name, &twoParts, 5, false, {}, 1.0f / 3.0f},
        {kDorvelMarletMk3Name, &twoParts, 5, false, {}, 1.0f / 3.0f},
        {kDorvelMarletMk3Name, &singlePart, 5, false, {}, -1.0f},
        {kDorvelVevivudidMk3Name, &singlePart, 5, true, {}, -1.0f},
        {kDorvelVevivudidMk3Name, &singlePart, 2, false, {}, 0.0f},
        {kDorvelMarletMk3Name, &twoParts, 5, true, {}, -1.0f, true},
        {kDorvelMarletMk3Name, &singlePart, 5, true, {}, -1.0f},
        {kDorvelMarletMk3Name, &noPart, 5, true, {}, -1.0f},
    };
    const auto display = [&] {
        const auto data = controller->FindParamData(Id("Hardware Display"));
        return data ? std::string(reinterpret_cast<const char*>(data->data()), data->size()) : std::string();
    };
    const std::string marker = "~";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.keyboard << " parts " << (c.preset->instrumentPart1 != 0 ? 1 : 0) +
                                               (c.preset->instrumentPart2 != 0 ? 1 : 0)
                                        << " origin " << c.origin << " long press " << c.longPress);
        useKeyboard(c.keyboard);
        controller->GetPresetManager()->SetCurrentPresetData(*c.preset, 0);
        // Slot and tab go back to the first position, so the expected tab values hold for each row
        // regardless of the one before.
        mapping->mCurrentSlot = 0;
        Set(2, "MapControllerTab", 0.0f);
        swap.keyboard->popups.clear();
        Set(c.origin, "MapControllerTab", 1.0f);
        if (c.longPress)
        {
            // The long press is simulated by calling its timer callback, so the release that
            // follows finds the press used up.
            controller->GetMessageListener().timerCallback(BaseControllerMessageListener::kControllerTabTimer);
            // Screens the earlier steps sent would hold the release's screen back until the
            // pacing timer fires; the marker shows whether the release wrote the display.
            swap.keyboard->stopTimer(OutputHWManager::kMessagePacingTimer);
            // The display gets a known text that no screen produces by accident, and a different
            // text after the release means that a screen was written.
            controller->SetParam(2, Id("Hardware Display"), ParamValue(marker.data(), marker.size()));
            ASSERT_EQ(display(), marker);
        }
        Set(c.origin, "MapControllerTab", 0.0f);
        EXPECT_EQ(swap.keyboard->popups, c.popups);
        if (c.longPress)
        {
            EXPECT_EQ(display() != marker, c.rangeScreen) << "the part-range screen";
        }
        if (c.tab >= 0.0f)
        {
            EXPECT_NEAR(Value("MapControllerTab"), c.tab, 1e-6f);
        }
    }
}

/// The controller under the standalone application, with the console it asks for.
class ConsoleKeysTest : public KeyboardEventsTest
{
protected:
    // The host is exchanged in the constructor, because SetUp already passes mHost to initialize.
    // The member it points to is constructed by the time this body runs.
    ConsoleKeysTest() { mHost = &mStandalone; }
    void SetUp() override
    {
        KeyboardEventsTest::SetUp();
        const platform::vst3::HostCallLock lock;
        // This message is how the standalone application asks for the console. It is sent after
        // the base SetUp, since the controller has to exist first.
        controller->OnStandaloneHostMessage(2, nullptr, 0);
    }

    Corvane::WrapperLib::ConsoleTesting::RuntimeFolder mRuntime;
    NamedHost mStandalone{u"Standalone Corvane"};
};

// The engine's key reports reach the host's light guide and the console's held notes, except
// while MIDI learn is on.
TEST_F(ConsoleKeysTest, MidiLearnStopsTheKeyReportsToo)
{
    const platform::vst3::HostCallLock lock;
    RemoteController* console = controller->GetRemoteController();
    ASSERT_NE(console, nullptr);
    const ParamId learn = *controller->GetReservedInternalParamId(kReservedMidiAssign, 0);
    // The engine's origin is taken from the enumeration, so these writes count as reports from the
    // processor and not as keys pressed on the screen.
    const int32_t engine = OriginCode(EditOrigin::kProcessor);
    host.Clear();
    controller->SetParam(2, learn, 1.0f);
    // While learning is on, neither the console nor the light guide may hear of the key. Both are
    // checked, because they are told separately.
    Set(engine, "KeyboardNote61", 0.5f);
    EXPECT_EQ(console->ExecuteCommandLine("noteplayed"), "[]");
    EXPECT_TRUE(host.mPairs.empty());
    controller->SetParam(2, learn, 0.0f);
    Set(engine, "KeyboardNote65", 0.5f);
    // Parameter names count from 1, so "KeyboardNote65" is note 64. The console ends each note
    // with a comma, even the last one.
    EXPECT_EQ(console->ExecuteCommandLine("noteplayed"), "[64,]");
    // The list holds only this one pair, so the key reported during learning was not sent later
    // either.
    EXPECT_EQ(host.mPairs, (std::vector<std::pair<uint8_t, uint8_t>>{{64, 1}}));
}

} // namespace
#endif
