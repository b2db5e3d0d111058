// Reserved-parameter events of a real controller: light-guide colours sent to an NKS host,
// MIDI learn and channel, keyboard keys, the keyboard's undo buttons, MPE settings, and part
// editing and browsing against the real preset browser and keyboard manager.

#include "helpers/MessagePump.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/RecordingBrowserToolbar.h"
#include "helpers/controller/RecordingComponentHandler.h"
#include "helpers/controller/RecordingSpeech.h"
#include "helpers/controller/BaseControllerTestAccess.h"

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/DevazBaseView.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/VST3/SpeechOutput.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/VST3/nks/NksInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <optional>
#include <span>
#include <sstream>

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
    static constexpr int32_t kKeyValue = static_cast<int32_t>(NKSHostNotifier::kSendIndexBase | 20);
    static constexpr int32_t kPair = static_cast<int32_t>(NKSHostNotifier::kSendIndexBase | 19);

    intptr_t PLUGIN_API hostVendorSpecific(int32_t index, intptr_t size, void* ptr, float) override
    {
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
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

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
    const auto param = [](const std::string& name, const std::vector<std::string>& items) {
        std::string text = "<param name=\"" + name + "\" transmittedtoprocessor=\"0\" ignoreonload=\"1\" notsetmodified=\"1\">";
        for (const std::string& item : items)
            text += "<item text=\"" + item + "\"/>";
        return text + "</param>\n";
    };
    std::string block;
    for (int key = 1; key <= 128; ++key)
        block += param("NoteColor" + std::to_string(key), {});
    for (const char* name : {"Split Mode", "Bass On/Off", "Grey Keys"})
        block += param(name, {"Off", "On"});
    for (const char* name : {"Split Point", "Lower Split", "Upper Split", "MIDI Mode", "MPE_NoteChannelsNb"})
        block += param(name, {});
    block += param("Slot1_TransposeOctave", {"-2", "-1", "0", "+1", "+2"});
    block += param("Slot2_TransposeOctave", {"-2", "-1", "0", "+1", "+2"});
    for (const char* name : {"ControllerTabSelect1", "ControllerTabSelect2", "ControllerTabSelect3"})
        block += param(name, {"Off", "On"});
    block += param("MidiEvent", {});
    block += param("LatencyUpdated", {});
    block += param("Slot1_MidiChannel", {"1", "2", "3", "4"});
    block += param("Slot1_LowNote", {"C0", "C1", "C2", "C3"});
    block += param("MapControllerTab", {"Live", "Part 1", "Part 2"});
    ASSERT_TRUE(AddToProductKeyboardBlock(block));
    // The controller definitions, so that the keyboard models are known.
    ProductTree::Get().Tree().Touch("controllers/controllers.prefmidi.xml");
    std::filesystem::copy_file(std::string(TESSARO_RESOURCES_DIR) + "/controllers/controllers.prefmidi.xml",
                               ProductTree::Get().Tree().Path("controllers/controllers.prefmidi.xml"),
                               std::filesystem::copy_options::overwrite_existing);
}

class KeyboardEventsTest : public HostedTest
{
protected:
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
        if (!controller)
            return;
        controller->GetNksNotifier().SetHostInterface(nullptr);
        controller->setComponentHandler(nullptr);
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    ParamId Id(const char* name)
    {
        const std::optional<ParamId> id =
            ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kInvalidParamId);
    }
    float Value(const char* name) { return controller->GetParamValue(Id(name)); }
    void Set(int32_t origin, const char* name, float value) { controller->SetParam(origin, Id(name), value); }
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
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> before; // set before the recording starts
        std::pair<const char*, float> change;
        const char* runs;
    };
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
        host.Clear();
        Set(2, c.change.first, c.change.second);
        EXPECT_EQ(host.Runs(), c.runs) << c.what;
    }

    // One key's own colour.
    host.Clear();
    Set(2, "NoteColor5", 1.0f);
    EXPECT_EQ(host.mMessages, 1);
    EXPECT_EQ(host.mKeys[4], 1);

    // A full refresh without "FirstPlayableNote" runs the rivoz-model rule alone.
    Set(2, "Rivoz Model", 0.0f);
    host.Clear();
    controller->UpdateKeyColours(-1);
    EXPECT_EQ(host.Runs(), "0-8:17 9-113:16 114-127:17 ");
    EXPECT_EQ(host.mMessages, 128);

    // Without an NKS host nothing is sent and nothing fails.
    controller->GetNksNotifier().SetHostInterface(nullptr);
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
        for (int note = 0; note < 32; ++note)
            items += "<item text=\"" + std::to_string(note) + "\"/>";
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
    Set(2, "FirstPlayableNote", 0.0f);
    host.Clear();
    Set(2, "FirstPlayableNote", 21.5f / 32.0f);
    EXPECT_EQ(host.Runs(), "0-20:17 21-127:0 ");
    EXPECT_EQ(host.mMessages, 21);
    host.Clear();
    controller->UpdateKeyColours(-1);
    EXPECT_EQ(host.Runs(), "0-20:17 21-127:0 ");
    host.Clear();
    Set(2, "FirstPlayableNote", 0.0f);
    EXPECT_EQ(host.mMessages, 0) << "item 0: no key below";
}

TEST_F(KeyboardEventsTest, MidiLearnStopsEverythingButTheControllerSelection)
{
    const platform::vst3::HostCallLock lock;
    const ParamId timeout = *controller->GetReservedVstParamId(kVstSelectPresetTimeout, 0);
    const ParamId learn = *controller->GetReservedInternalParamId(kReservedMidiAssign, 0);
    const ParamId selection = *controller->GetReservedInternalParamId(kReservedMidiController, 0);
    const ParamId nameParam = *controller->GetReservedInternalParamId(kReservedMidiControllerName, 0);

    // The preset encoder's timeout steps once and returns to its centre.
    controller->SetParam(0, timeout, 1.0f);
    EXPECT_NEAR(controller->GetParamValue(timeout), 64.0f / 127.0f, 1e-6f);
    EXPECT_FALSE(controller->IsMidiLearnModeOn());

    controller->SetParam(2, learn, 1.0f);
    EXPECT_TRUE(controller->IsMidiLearnModeOn());
    controller->SetParam(0, timeout, 1.0f);
    EXPECT_FLOAT_EQ(controller->GetParamValue(timeout), 1.0f);

    const std::vector<std::string>& names = controller->GetParamDescriptor(selection).GetItemList().texts;
    ASSERT_FALSE(names.empty());
    controller->SetParam(5, selection, 1.0f);
    const std::optional<std::span<const uint8_t>> bytes = controller->FindParamData(nameParam);
    ASSERT_TRUE(bytes.has_value());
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

    handler.Clear();
    for (const float latency : {1.0f, 0.9f, 0.0f, 0.75f})
        Set(3, "LatencyUpdated", latency);
    EXPECT_EQ(Restarts(Steinberg::Vst::kLatencyChanged), 2) << "one report per rise above one half";
}

TEST_F(KeyboardEventsTest, MidiChannelRestartsOnlyForAnotherItem)
{
    const platform::vst3::HostCallLock lock;
    const ParamId channel = *controller->GetReservedInternalParamId(kReservedMidiChannel, 0);
    const auto items = static_cast<float>(controller->GetParamDescriptor(channel).GetItemList().texts.size());
    ASSERT_EQ(items, 17.0f);
    handler.Clear();
    controller->SetParam(2, channel, 3.2f / items);
    EXPECT_EQ(controller->GetMidiChannelIndex(), 3);
    controller->SetParam(2, channel, 3.6f / items);
    EXPECT_EQ(Restarts(Steinberg::Vst::kMidiCCAssignmentChanged), 1);
}

TEST_F(KeyboardEventsTest, KeysMpeAndUndoButtons)
{
    const platform::vst3::HostCallLock lock;
    // On-screen keys: the host's light guide hears the key, a release of a key up does nothing.
    host.Clear();
    controller->PressKeyboardNote(60, true, false);
    EXPECT_NEAR(Value("KeyboardNote61"), 100.0f / 127.0f, 1e-5f);
    controller->PressKeyboardNote(60, false, false);
    EXPECT_FLOAT_EQ(Value("KeyboardNote61"), 0.0f);
    controller->PressKeyboardNote(60, false, false);
    EXPECT_EQ(host.mPairs, (std::vector<std::pair<uint8_t, uint8_t>>{{60, 1}, {60, 0}}));

    // Note channels: 0 gives one, 1.0 gives fifteen.
    for (const auto& [value, expected] : {std::pair{0.0f, 1}, std::pair{1.0f, 15}, std::pair{0.5f, 8}})
    {
        Set(2, "MPE_NoteChannelsNb", value);
        EXPECT_EQ(controller->GetMpeSettings().mNoteChannels, expected) << value;
    }

    // The keyboard's undo button: its press lights it, its release undoes.
    const ParamId gain = Id("ConvoReverbWrapper_InputGain");
    controller->AddParamUndoRecord(10, gain, 0.9f, false);
    ASSERT_TRUE(controller->GetUndo().CanUndo());
    const ParamId undo = *controller->GetReservedVstParamId(kVstHardwareUndoControl, 0);
    controller->SetParam(5, undo, 1.0f);
    EXPECT_FLOAT_EQ(Value("HardwareUndoLEDControl"), 1.0f); // "Pressed"
    EXPECT_FALSE(controller->GetUndo().CanRedo());
    controller->SetParam(2, undo, 0.0f); // not from the keyboard: only the light
    EXPECT_FALSE(controller->GetUndo().CanRedo());
    controller->SetParam(5, undo, 1.0f);
    controller->SetParam(5, undo, 0.0f);
    EXPECT_TRUE(controller->GetUndo().CanRedo());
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
        controller->SetParam(2, save, 0.0f);
        toolbar.saves.clear();
        controller->GetPresetManager()->GetEditedPreset().id.isFactory = c.factory;
        controller->SetParam(c.origin, save, c.value);
        ASSERT_EQ(toolbar.saves.size(), c.saves) << c.origin << " " << c.value << " " << c.factory;
        if (c.saves != 0)
        {
            EXPECT_FALSE(toolbar.saves[0].forceSaveAs);
            EXPECT_EQ(toolbar.saves[0].part, 0);
        }
    }
    browser->resetToolbarComponent(&toolbar);
    EXPECT_EQ(browser->GetToolbar(), nullptr);
}

TEST_F(KeyboardEventsTest, TheEditorsSaveShortcutSavesThroughTheToolbar)
{
    Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto* editor = controller->GetEditorView();
    ASSERT_NE(editor, nullptr);
    RecordingBrowserToolbar toolbar;
    controller->GetBrowserController()->setToolbarComponent(&toolbar);
    using Mods = juce::ModifierKeys;
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(editor->keyPressed(juce::KeyPress('s', Mods(Mods::ctrlModifier | Mods::altModifier), 0)));
        EXPECT_TRUE(editor->keyPressed(
            juce::KeyPress('S', Mods(Mods::ctrlModifier | Mods::altModifier | Mods::shiftModifier), 0)));
    }
    ASSERT_EQ(toolbar.saves.size(), 2u);
    EXPECT_FALSE(toolbar.saves[0].forceSaveAs) << "a plain save";
    EXPECT_TRUE(toolbar.saves[1].forceSaveAs) << "Shift: Save As";
    EXPECT_EQ(toolbar.saves[1].part, 0);
    controller->GetBrowserController()->resetToolbarComponent(&toolbar);
    const platform::vst3::HostCallLock lock;
    view->release();
}

TEST_F(KeyboardEventsTest, PartEditingFromTheKeyboard)
{
    const platform::vst3::HostCallLock lock;
    ParamMappingMgr* mapping = controller->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    Set(2, "Slot1_TransposeOctave", 0.5f); // item 2, "0"

    // Only the keyboard's own buttons change the octave, and only of a selected part.
    Set(2, "Oct Plus", 1.0f);
    Set(2, "Oct Plus", 0.0f);
    Set(5, "Oct Plus", 1.0f);
    Set(5, "Oct Plus", 0.0f);
    EXPECT_FLOAT_EQ(Value("Slot1_TransposeOctave"), 0.5f);
    EXPECT_FALSE(mapping->IsChangedByHardware());
    RecordingSpeech speech;
    const bool speaking = IsAccessibilitySpeechEnabled();
    controller->SetSpeechOutput(&speech);
    SetAccessibilitySpeechEnabled(true);
    // The tab of the moment selects nothing: the parts whose select buttons are held step.
    mapping->mCurrentSlot = 1;
    Set(5, "Oct Plus", 1.0f);
    EXPECT_FLOAT_EQ(Value("Slot1_TransposeOctave"), 0.5f);
    mapping->mCurrentSlot = 0;
    Set(5, "ControllerTabSelect2", 1.0f); // part 1's select button
    ASSERT_TRUE(mapping->IsSlotSelectHeld(1));
    speech.mSpoken.clear();
    Set(5, "Oct Plus", 0.0f);
    Set(5, "Oct Plus", 1.0f);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 3);
    EXPECT_TRUE(mapping->IsChangedByHardware()) << "the part's pitch was edited from the hardware";
    const std::string item = controller->GetParamDescriptor(Id("Slot1_TransposeOctave")).GetItemList().texts[3];
    EXPECT_EQ(speech.mSpoken, (std::vector<std::string>{"Octave Part 1 " + item}));
    // Both buttons held: both parts step, part 1 first.
    Set(2, "Slot2_TransposeOctave", 0.5f);
    Set(5, "ControllerTabSelect3", 1.0f);
    ASSERT_TRUE(mapping->IsSlotSelectHeld(2));
    speech.mSpoken.clear();
    Set(5, "Oct Minus", 1.0f);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 2);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot2_TransposeOctave")), 1);
    EXPECT_EQ(speech.mSpoken, (std::vector<std::string>{"Octave Part 1 0", "Octave Part 2 -1"}));
    Set(5, "Oct Minus", 0.0f);
    Set(5, "ControllerTabSelect2", 0.0f);
    Set(5, "ControllerTabSelect3", 0.0f);
    ASSERT_FALSE(mapping->IsSlotSelectHeld(1) || mapping->IsSlotSelectHeld(2));

    // The channel stops at its first item; the part without parameters does nothing.
    Set(2, "Slot1_MidiChannel", 0.0f);
    mapping->SetChangedByHardware(false);
    controller->StepPartMidiChannel(3, 1);
    EXPECT_FALSE(mapping->IsChangedByHardware()) << "no such part";
    controller->StepPartMidiChannel(1, -1);
    EXPECT_TRUE(mapping->IsChangedByHardware());
    EXPECT_FLOAT_EQ(Value("Slot1_MidiChannel"), 0.0f);
    controller->StepPartMidiChannel(1, 2);
    EXPECT_NEAR(Value("Slot1_MidiChannel"), 2.0f / 3.0f, 1e-6f);
    speech.mSpoken.clear();
    controller->StepPartPitch(2, 1, true);
    EXPECT_TRUE(speech.mSpoken.empty()) << "nothing to step, nothing spoken";
    controller->SetSpeechOutput(nullptr);
    SetAccessibilitySpeechEnabled(speaking);

    // The key range follows the keyboard manager's edge.
    OutputHWManager* manager = controller->GetOutputHWManager();
    ASSERT_NE(manager, nullptr);
    manager->SetPartRangeEdge(0);
    Set(2, "Slot1_LowNote", 0.0f);
    mapping->SetChangedByHardware(false);
    controller->StepPartKeyRange(1);
    EXPECT_TRUE(mapping->IsChangedByHardware());
    EXPECT_NEAR(Value("Slot1_LowNote"), 1.0f / 3.0f, 1e-6f);
    manager->SetPartRangeEdge(7);
    controller->StepPartKeyRange(1);
    EXPECT_NEAR(Value("Slot1_LowNote"), 1.0f / 3.0f, 1e-6f);

    // The tab button hands the next tab to the mapping manager, which this instrument's
    // browser refuses.
    mapping->mCurrentSlot = 2;
    const float tab = Value("MapControllerTab");
    controller->CycleControllerTab();
    EXPECT_EQ(mapping->mCurrentSlot, 2u) << "the browser keeps its tab";
    EXPECT_FLOAT_EQ(Value("MapControllerTab"), tab) << "no two-part preset: the tab is the mapping manager's";

    // A two-part preset without part entries: the tab button writes the next of Live, Part 1
    // and Part 2, and Part 2 goes back to Live.
    JuceCorvaneLib::PresetDataId twoParts;
    twoParts.mode = 1;
    twoParts.instrumentId = JuceCorvaneLib::kHostMultiInstrumentId;
    twoParts.instrumentPart1 = BaseController::kProductInstrumentId;
    twoParts.instrumentPart2 = BaseController::kProductInstrumentId;
    controller->GetPresetManager()->SetCurrentPresetData(twoParts, 0);
    ASSERT_TRUE(controller->GetPresetManager()->GetCurrentSlotParts().empty());
    for (const auto& [from, written] : {std::pair{0u, 0.33333334f}, std::pair{1u, 0.6666667f}, std::pair{2u, 0.0f}})
    {
        Set(2, "MapControllerTab", 0.5f);
        mapping->mCurrentSlot = from;
        controller->CycleControllerTab();
        EXPECT_NEAR(Value("MapControllerTab"), written, 1e-6f) << "from tab " << from;
    }
}

/// Makes the definition `name` current, with `flags` added to its capability flags.
void MakeCurrentWithFlags(OutputMidiManager& output, const std::string& name, uint32_t flags)
{
    std::vector<ControllerDefinition>& definitions = output.GetControllers();
    const auto known = std::find_if(definitions.begin(), definitions.end(),
                                    [&](const ControllerDefinition& d) { return d.mName == name; });
    if (known != definitions.end())
        known->mFlags |= flags;
    else
    {
        ControllerDefinition keyboard;
        keyboard.mName = name;
        keyboard.mFlags = flags;
        definitions.push_back(keyboard);
    }
    output.SetCurrentController(output.GetControllerByName(name), {}, "", "");
}

// A keyboard whose browsing controls are fixed: with shift held the preset encoder browses the
// filters.
TEST_F(KeyboardEventsTest, WithFixedBrowsingControlsShiftTurnsThePresetEncoderIntoTheFilterOne)
{
    const platform::vst3::HostCallLock lock;
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_TRUE(library != nullptr && output != nullptr);
    for (const char* name : {"Alpha Keys", "Beta Keys"})
        JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", name, false,
                                                 JuceCorvaneLib::kProductInstrumentId, "Keys", "");
    library->WaitForPopulation();
    library->Init(false);
    library->PrepareFirstDisplay();
    library->RefreshResults(true, false);
    MakeCurrentWithFlags(*output, "Fixed Browsing Keyboard", 0x4);
    ASSERT_EQ(output->GetCurrentControllerName(), "Fixed Browsing Keyboard");

    const std::string start = library->GetFocusedPresetId().name;
    ASSERT_EQ(library->GetCurrentBrowseNode(), nullptr);
    library->keyboardFlags[kFlagShift] = true;
    controller->SetParam(5, *controller->GetReservedVstParamId(kVstBrowsePreset, 0), 1.0f);
    library->keyboardFlags[kFlagShift] = false;
    ASSERT_NE(library->GetCurrentBrowseNode(), nullptr) << "the filters are browsed";
    EXPECT_EQ(library->GetBrowseTexts().item, "Keys");
    EXPECT_EQ(library->GetFocusedPresetId().name, start) << "no preset step";
    JuceCorvaneLib::PresetDataId focused;
    library->LeaveBrowseMode(focused, false);
}

TEST_F(KeyboardEventsTest, TheControllerChoiceReachesTheBrowserWithTheNameAsPassed)
{
    const platform::vst3::HostCallLock lock;
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = controller->GetBrowserController();
    ASSERT_NE(browser, nullptr);
    const ParamId selection = *controller->GetReservedInternalParamId(kReservedMidiController, 0);
    const std::vector<std::string>& names = controller->GetParamDescriptor(selection).GetItemList().texts;
    ASSERT_GE(names.size(), 2u);
    std::string lower = names.back();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });

    controller->SelectMidiControllerItem(lower);
    EXPECT_FLOAT_EQ(controller->GetParamValue(selection), 1.0f) << "matched without regard to case";
    EXPECT_EQ(browser->midiControllerName, lower);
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
    const std::size_t item = names.size() - 1;
    MakeCurrentWithFlags(*output, names[item], kControllerFlagCanSelectFilteringMode);
    ASSERT_EQ(output->GetCurrentControllerName(), names[item]);

    const auto choose = [&](float within) {
        controller->SetParam(2, selection, (static_cast<float>(item) + within) / static_cast<float>(names.size()));
    };
    browser->keyboardFlags[kFlagShift] = false;
    controller->SetParam(2, mode, 0.5f);
    choose(0.3f);
    EXPECT_FLOAT_EQ(controller->GetParamValue(mode), 1.0f) << "shift clear";
    browser->keyboardFlags[kFlagShift] = true;
    choose(0.6f);
    EXPECT_FLOAT_EQ(controller->GetParamValue(mode), 0.0f) << "shift set";
    browser->keyboardFlags[kFlagShift] = false;
}

// Note activity with a preset manager but no browser is the browser's absence reported, never
// an error that leaves the notification.
TEST_F(KeyboardEventsTest, NoteActivityWithoutABrowserIsReported)
{
    const platform::vst3::HostCallLock lock;
    struct Bare final : Corvane::JuceCorvaneLib::IPresetManager
    {
    } bare;
    struct Restore
    {
        BaseController& controller;
        Corvane::JuceCorvaneLib::IPresetManager* presets;
        ~Restore() { BaseControllerTestAccess::SetPresetManager(controller, presets); }
    } restore{*controller, controller->GetPresetManager()};
    BaseControllerTestAccess::SetPresetManager(*controller, &bare);
    const ParamId activity = Id("MidiEvent");
    LogCapture log({"parameters"});
    EXPECT_NO_THROW(controller->SetParam(5, activity, 1.0f));
    EXPECT_TRUE(log.HasMessage("parameters", CLog::kError,
                               "Parameter " + std::to_string(activity) +
                                   " listener failed: The preset Browser Controller hasn't been created yet"));
}

TEST_F(KeyboardEventsTest, ThePresetEncoderTimeoutLoadsTheNeighbourOnly)
{
    const platform::vst3::HostCallLock lock;
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    for (const char* name : {"Alpha Keys", "Beta Keys", "Gamma Keys"})
        JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", name, false,
                                                 JuceCorvaneLib::kProductInstrumentId, "Keys", "");
    library->WaitForPopulation();
    library->Init(false);
    library->PrepareFirstDisplay();
    library->RefreshResults(true, false);
    // A load is the browser taking its pending row as the current one.
    JuceCorvaneLib::PresetBrowserModel& model = library->GetModel();
    const ParamId timeout = *controller->GetReservedVstParamId(kVstSelectPresetTimeout, 0);

    // The encoder's rest values load nothing.
    const std::string start = library->GetFocusedPresetId().name;
    const std::int32_t current = model.currentIndex;
    for (const float still : {0.0f, 64.0f / 127.0f, 0.0f})
        controller->SetParam(0, timeout, still);
    EXPECT_EQ(model.currentIndex, current);
    EXPECT_EQ(library->GetFocusedPresetId().name, start);
    controller->SetParam(0, timeout, 1.0f);
    const std::string next = library->GetFocusedPresetId().name;
    EXPECT_NE(next, start);
    EXPECT_EQ(model.pendingSelection, -1);
    ASSERT_NE(model.currentIndex, current);
    ASSERT_GE(model.currentIndex, 0);
    ASSERT_LT(static_cast<std::size_t>(model.currentIndex), model.results.size());
    EXPECT_EQ(model.results[static_cast<std::size_t>(model.currentIndex)].preset.name, next) << "the next preset loaded";
    EXPECT_NEAR(controller->GetParamValue(timeout), 64.0f / 127.0f, 1e-6f);
}

TEST_F(KeyboardEventsTest, TheTabsLongPressRestoresTheTabOncePerPressUnlessTheKeyboardSetsTheSplit)
{
    const platform::vst3::HostCallLock lock;
    ParamMappingMgr* mapping = controller->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    BaseControllerMessageListener& listener = controller->GetMessageListener();
    constexpr int kTab = BaseControllerMessageListener::kControllerTabTimer;
    const auto longPress = [&](uint32_t slot) {
        Set(5, "MapControllerTab", 1.0f);
        EXPECT_TRUE(listener.isTimerRunning(kTab)) << "a press starts the long-press timer";
        mapping->mCurrentSlot = slot;
        listener.timerCallback(kTab);
    };

    longPress(1);
    EXPECT_TRUE(controller->IsTabLongPressConsumed());
    EXPECT_FALSE(listener.isTimerRunning(kTab));
    EXPECT_FLOAT_EQ(Value("MapControllerTab"), 0.5f) << "the tab follows the mapping manager's slot";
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
    ASSERT_TRUE(OutputHWManager::IsTwoPartPreset(controller->GetPresetManager()->GetCurrentPresetData()));
    longPress(0);
    EXPECT_TRUE(controller->IsTabLongPressConsumed());
    EXPECT_FLOAT_EQ(Value("MapControllerTab"), 1.0f) << "the split page leaves the tab";
    Set(5, "MapControllerTab", 0.0f);
}

TEST_F(KeyboardEventsTest, TheSmallKeyboardsEncoderEditsParts)
{
    const platform::vst3::HostCallLock lock;
    OutputMidiManager* output = controller->GetOutputMidiManager();
    OutputHWManager* manager = controller->GetOutputHWManager();
    ASSERT_NE(output, nullptr);
    ASSERT_NE(manager, nullptr);
    output->SetCurrentController(output->GetControllerByName(OutputHWManager::kDVM3Name), {}, "", "");
    ASSERT_TRUE(manager->IsDVM3Keyboard());
    const ParamId encoder = *controller->GetReservedVstParamId(kVstBrowsePreset, 0);
    const ParamId press = *controller->GetReservedVstParamId(kVstValidatePreset, 0);

    // In the part state, a turn of the preset encoder steps part 1's octave and the encoder
    // returns to its centre.
    Set(2, "Slot1_TransposeOctave", 0.5f);
    manager->GetBrowser().GoToEditingPart(1);
    controller->SetParam(5, encoder, 65.0f / 127.0f);
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 3);
    EXPECT_NEAR(controller->GetParamValue(encoder), 64.0f / 127.0f, 1e-6f);

    // In the parts state, a press starts key-range editing and a turn moves part 1's low note.
    Set(2, "Slot1_LowNote", 0.0f);
    manager->GetBrowser().GoToEditingParts();
    manager->SetPartRangeEdge(0);
    controller->SetParam(5, press, 1.0f);
    EXPECT_TRUE(manager->IsPartRangeEditing());
    controller->SetParam(5, encoder, 65.0f / 127.0f);
    EXPECT_NEAR(Value("Slot1_LowNote"), 1.0f / 3.0f, 1e-6f);

    // The browsing state leaves the turn to the controller, which steps the real browser.
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    for (const char* name : {"Alpha Keys", "Beta Keys"})
        JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", name, false,
                                                 JuceCorvaneLib::kProductInstrumentId, "Keys", "");
    library->WaitForPopulation();
    library->Init(false);
    library->PrepareFirstDisplay();
    library->RefreshResults(true, false);
    const std::string before = library->GetFocusedPresetId().name;
    manager->GetBrowser().GoToBrowsingPresets();
    controller->SetParam(5, encoder, 65.0f / 127.0f);
    EXPECT_NE(library->GetFocusedPresetId().name, before) << "the browser stepped";
    EXPECT_EQ(controller->ItemIndexOfParam(Id("Slot1_TransposeOctave")), 3);
}

TEST_F(KeyboardEventsTest, ThePresetPadShowsTheEntryBrowsingStartsFromAgain)
{
    const platform::vst3::HostCallLock lock;
    Corvane::WrapperLib::OutputHWManager* keyboard = controller->GetOutputHWManager();
    ASSERT_NE(keyboard, nullptr);
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", "Velvet Keys", false,
                                             JuceCorvaneLib::kProductInstrumentId, "Keys", "");
    library->WaitForPopulation();
    library->Init(false);
    library->PrepareFirstDisplay();
    library->RefreshResults(true, false);
    ASSERT_NE(controller->GetKeyboardBrowser(), nullptr);
    controller->GetKeyboardBrowser()->SelectFirstResult();
    const ParamId presetPad = *controller->GetReservedVstParamId(11, 0);

    controller->SetParam(5, presetPad, 0.0f);
    EXPECT_NE(keyboard->GetCurrentPreset().id.name, "Velvet Keys") << "a release sends nothing";
    controller->SetParam(5, presetPad, 1.0f);
    EXPECT_EQ(keyboard->GetCurrentPreset().id.name, "Velvet Keys") << "browsing starts again from the current entry";
    EXPECT_EQ(keyboard->GetCurrentPreset().id.pack, "Bank K");
}

TEST_F(KeyboardEventsTest, TheCategoryPadFiltersByTheCurrentTypeAndTurnsTheNumberedCategoriesOff)
{
    const platform::vst3::HostCallLock lock;
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", "Velvet Keys", false,
                                             JuceCorvaneLib::kProductInstrumentId, "Keys", "");
    JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", "Deep Bass", false,
                                             JuceCorvaneLib::kProductInstrumentId, "Bass", "");
    library->WaitForPopulation();
    library->Init(false);
    library->PrepareFirstDisplay();
    library->RefreshResults(true, false);
    const auto& types = library->types.items;
    ASSERT_NE(std::find(types.begin(), types.end(), "Keys"), types.end());
    controller->GetPresetManager()->GetEditedPreset().id.type = "Keys";
    const std::optional<ParamId> displayId = controller->GetReservedInternalParamId(kReservedDorvelFilterDisplay, 0);
    ASSERT_TRUE(displayId.has_value());
    const ParamId display = *displayId;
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
    EXPECT_EQ(names, (std::vector<std::string>{"Velvet Keys"}));
    EXPECT_EQ(controller->ItemIndexOfParam(display), 0) << "the keyboard's numbered categories are off";

    // The same filter pressed again queries nothing anew.
    ASSERT_FALSE(library->GetModel().results.empty());
    library->GetModel().results.front().preset.name = "Kept";
    controller->SetParam(5, categoryPad, 0.0f);
    controller->SetParam(5, categoryPad, 1.0f);
    ASSERT_FALSE(library->GetModel().results.empty());
    EXPECT_EQ(library->GetModel().results.front().preset.name, "Kept");
}

TEST_F(KeyboardEventsTest, BrowsingAgainstTheRealBrowser)
{
    const platform::vst3::HostCallLock lock;
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    for (const char* name : {"Alpha Keys", "Beta Keys"})
        JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", name, false,
                                                 JuceCorvaneLib::kProductInstrumentId, "Keys", "");
    library->WaitForPopulation();
    library->Init(false);
    library->PrepareFirstDisplay();
    library->RefreshResults(true, false);
    RecordingSpeech speech;
    const bool speaking = IsAccessibilitySpeechEnabled();
    controller->SetSpeechOutput(&speech);
    SetAccessibilitySpeechEnabled(true);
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
    controller->BrowsePreset({0, 0.0f});
    EXPECT_TRUE(speech.mSpoken.empty());
    EXPECT_EQ(library->GetFocusedPresetId().name, start.name);
    controller->BrowsePreset({1, 0.0f});
    const std::string stepped = library->GetFocusedPresetId().name;
    EXPECT_NE(stepped, start.name);
    EXPECT_EQ(speech.mSpoken, (std::vector<std::string>{"Browsing presets, " + stepped}));
    // The keyboard's filter encoder starts walking the browse tree at the types.
    ASSERT_EQ(library->GetCurrentBrowseNode(), nullptr);
    controller->SetParam(5, *controller->GetReservedVstParamId(kVstBrowseFilter, 0), 1.0f);
    ASSERT_NE(library->GetCurrentBrowseNode(), nullptr);
    EXPECT_EQ(library->GetBrowseTexts().item, "Keys");
    JuceCorvaneLib::PresetDataId focused;
    library->LeaveBrowseMode(focused, false);

    // A validate press held past the long press loads once; its release loads nothing more.
    controller->ValidatePreset(true);
    EXPECT_TRUE(controller->GetBrowserController()->keyboardFlags[5]);
    controller->LoadBrowserSelectedPreset(true);
    EXPECT_TRUE(controller->IsValidateLongPressConsumed());
    controller->ValidatePreset(false);
    EXPECT_FALSE(controller->IsValidateLongPressConsumed());
    EXPECT_FALSE(controller->GetBrowserController()->keyboardFlags[5]);
}

// In filter mode the keyboard steps the filter one value per turn, whatever the knob's step;
// without it the step goes as it comes.
TEST_F(KeyboardEventsTest, AFilterTurnInFilterModeMovesOneValue)
{
    const platform::vst3::HostCallLock lock;
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    for (const char* type : {"Bass", "Keys", "Lead", "Pad"})
        JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", std::string(type) + " One",
                                                 false, JuceCorvaneLib::kProductInstrumentId, type, "");
    library->WaitForPopulation();
    library->Init(false);
    library->PrepareFirstDisplay();
    library->RefreshResults(true, false);
    library->EnterBrowseMode({});
    ASSERT_EQ(library->GetBrowseTexts().item, "Bass");
    IKeyboardBrowser& keyboard = *controller->GetKeyboardBrowser();
    EXPECT_EQ(keyboard.BrowseStep(2, 0.0f, false).name, "Lead");
    EXPECT_EQ(keyboard.BrowseStep(-2, 0.0f, true).name, "Keys");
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
        keyboard.SetBrowserSelectionHandler([&](uint8_t selection, const JuceCorvaneLib::PresetDataId& entry) {
            ++offers;
            EXPECT_EQ(selection, 0) << "the browsers of this product show the main part only";
            EXPECT_EQ(entry.name, "Offered");
            return c.taken;
        });
        model.pendingSelection = 0;
        model.currentIndex = -1;
        controller->GetMessageListener().startTimer(BaseControllerMessageListener::kLongPressTimer, 1000);
        BaseControllerTestAccess::SetValidateLongPressConsumed(*controller, false);

        controller->LoadBrowserSelectedPreset(c.consume);

        EXPECT_EQ(offers, c.offered ? 1 : 0);
        EXPECT_EQ(model.pendingSelection == -1, c.loaded);
        const bool consumed = c.consume && c.offered;
        EXPECT_EQ(controller->IsValidateLongPressConsumed(), consumed);
        EXPECT_EQ(controller->GetMessageListener().isTimerRunning(BaseControllerMessageListener::kLongPressTimer),
                  !consumed);
        browser.SetCurrentBrowseNode(nullptr);
        if (c.hardware)
        {
            JuceCorvaneLib::PresetDataId left;
            browser.LeaveBrowseMode(left, false);
        }
    }
    controller->GetMessageListener().stopTimer(BaseControllerMessageListener::kLongPressTimer);
    BaseControllerTestAccess::SetValidateLongPressConsumed(*controller, false);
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

    browser->LastAnnouncedPrefix() = "Browsing presets, ";
    controller->ValidateFilter(true);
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
    browser->GetModel().results.resize(3);
    browser->AnnounceBrowsing({"Pad", "Keys", "", false});
    ASSERT_EQ(speech.mSpoken.size(), 3u);
    EXPECT_EQ(speech.mSpoken[2], "Browsing Keys, 3presets, Pad");
    browser->SetCurrentBrowseNode(nullptr);
    browser->GetModel().results.clear();

    controller->SetSpeechOutput(nullptr);
    SetAccessibilitySpeechEnabled(speaking);
}

// A part tab's selection is the part's preset when name, bank and instrument match; a two-part
// container (60) stands for its later part instrument when set, else its earlier one.
TEST(PartAlreadyLoadedTest, NameBankAndInstrumentOfThePartOnTheTab)
{
    using JuceCorvaneLib::PresetDataId;
    const auto id = [](const char* name, const char* pack, int32_t instrument, int32_t part1 = 0, int32_t part2 = 0)
    {
        PresetDataId result(pack, name, "", "");
        result.instrumentId = instrument;
        result.instrumentPart1 = part1;
        result.instrumentPart2 = part2;
        return result;
    };
    const std::vector<PresetDataId> parts{id("Grand", "Main", 16), id("Pad", "Air", 22)};
    struct Case
    {
        const char* label;
        PresetDataId selected;
        int tab;
        bool loaded;
    };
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
    const auto entries = playlists->entries;
    const auto current = playlists->currentEntry;
    const auto highlighted = playlists->highlightedEntry;
    playlists->entries.assign(3, {});
    playlists->entries[0].isSongHeader = true;
    playlists->entries[1].preset.index = 0;
    playlists->entries[2].preset.index = 1;
    playlists->currentEntry = -1;
    playlists->highlightedEntry = 2;
    keyboard->SelectCurrentPlaylistEntry();
    EXPECT_EQ(playlists->highlightedEntry, 1);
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
    midi.SetCurrentController(midi.GetControllerByName(OutputHWManager::kDVM3Name), {}, "", "");
    EXPECT_TRUE(output->IsCompactKeyboard());
    EXPECT_FALSE(output->IsEssentialKeyboard());
    EXPECT_FALSE(output->IsDisplayActive()) << "no port";
    midi.SetCurrentController(midi.GetControllerByName("Generic MIDI Controller"), {}, "", "");
    EXPECT_FALSE(output->IsCompactKeyboard());
}

TEST_F(KeyboardEventsTest, ARowLoadedFromTheBrowserIsShownOnTheKeyboard)
{
    std::optional<platform::vst3::HostCallLock> lock(std::in_place);
    OutputMidiManager& output = *controller->GetOutputMidiManager();
    output.SetCurrentController(output.GetControllerByName("Generic MIDI Controller"), {}, "", "");
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", "Velvet Keys");
    library->WaitForPopulation();
    library->Init(false);
    library->RefreshResults(true, false);
    const auto& results = library->GetModel().results;
    const auto row = std::find_if(results.begin(), results.end(), [](const auto& r) { return r.preset.name == "Velvet Keys"; });
    ASSERT_NE(row, results.end());
    const auto screen = [&] {
        const platform::vst3::HostCallLock reading;
        const auto data = controller->FindParamData(Id("Hardware Display"));
        return data ? std::string(reinterpret_cast<const char*>(data->data()), data->size()) : std::string();
    };
    ASSERT_EQ(screen().find("Velvet Keys"), std::string::npos);

    // The load's second step runs on the module's message thread, which the lock would hold.
    lock.reset();
    ASSERT_TRUE(library->LoadResultAt(static_cast<int32_t>(row - results.begin())));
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
    EXPECT_FALSE(controller->GetBrowserController()->SelectMultiFilter(true));
    controller->SetParam(0, pad, 1.0f);
    EXPECT_FLOAT_EQ(controller->GetParamValue(pad), 0.0f);
}

TEST_F(KeyboardEventsTest, TheAccessibilitySettingIsKeptInItsOwnFile)
{
    const platform::vst3::HostCallLock lock;
    const std::filesystem::path file = std::filesystem::path(Corvane::Resources::GetInstance().GetProgramDataFolder()) /
                                       "Corvane" / "AccessibilityState.txt";
    const bool setting = Corvane::WrapperLib::IsAccessibilitySpeechEnabled();
    const ParamId id = *controller->GetReservedInternalParamId(kReservedEnableAccessibility, 0);
    for (const auto& [value, text, speech] : {std::tuple{1.0f, "1", true}, std::tuple{0.0f, "0", false}})
    {
        SCOPED_TRACE(text);
        controller->SetParam(0, id, value); // the host's write: the controller's own are its echo
        std::ifstream stored(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), text);
        EXPECT_EQ(Corvane::WrapperLib::IsAccessibilitySpeechEnabled(), speech);
    }
    std::filesystem::remove(file);
    Corvane::WrapperLib::SetAccessibilitySpeechEnabled(setting);
}

} // namespace
#endif
