// The controller keyboards' manager inside a real controller: it reaches the real preset browser
// and undo history, and the preset manager hands it out.

#include "helpers/MessagePump.h"
#include "helpers/RecordingBrowserView.h"
#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingSpeech.h"

#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>
#include <optional>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

// Runs each test against a real controller that has been initialized on the shared mHost and whose
// browser and keyboard manager are known to exist. The fixture takes no HostCallLock itself, so
// each test body takes its own before it touches the controller.
class KeyboardControllerTest : public HostedTest
{
protected:
    // The GUI description is written before the controller exists, so it is in place when
    // initialize runs. A fatal assertion here skips the test body, which may therefore use the
    // browser and the keyboard manager without further checks.
    void SetUp() override
    {
        // A GUI description without a "database" element: the product's own presets are browsed.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        ASSERT_NE(controller->GetBrowserController(), nullptr);
        ASSERT_NE(controller->GetOutputHWManager(), nullptr);
    }
    void TearDown() override
    {
        // googletest runs TearDown even after a fatal failure in SetUp. A derived SetUp can stop
        // before it reaches the one that creates the controller, and there is then nothing to
        // terminate.
        if (controller)
        {
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        }
    }
    // Reads a slot 0 parameter by its declared name. An unknown name fails the test with that name
    // in the message and returns -1, which equals none of the LED values compared here, so the
    // caller's comparison fails too.
    float ParamByName(const char* name)
    {
        const std::optional<ParamId> id =
            ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id ? controller->GetParamValue(*id) : -1.0f;
    }

    ControllerPtr controller;
};

TEST_F(KeyboardControllerTest, TheManagerAndTheBrowserReachEachOther)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_NE(controller->GetOutputHWManager(), nullptr);
    ASSERT_NE(controller->GetPresetManager(), nullptr);
    // The browser speaks its own keyboard interface: the manager is reached behind it.
    JuceCorvaneLib::IOutputHWManager* output = controller->GetPresetManager()->GetOutputHWManager();
    ASSERT_NE(output, nullptr);
    // A dynamic_cast to void pointer gives the address of the complete object. Two base-class
    // pointers into one object would compare equal this way, so the inequality proves that the
    // browser talks to a separate adapter object.
    EXPECT_NE(dynamic_cast<void*>(output), dynamic_cast<void*>(controller->GetOutputHWManager()));
    // The objects differ but the marker is the same, which shows that the adapter answers with the
    // manager's own value.
    EXPECT_EQ(output->GetLikedMarker(), controller->GetOutputHWManager()->GetLikedMarker());

    // The encoder browses the real browser instead of meeting a missing one.
    IKeyboardBrowser* browser = controller->GetKeyboardBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_NO_THROW(controller->BrowseFilter(1, 0.0f, true));
    EXPECT_EQ(browser->GetResultCount(),
              static_cast<int>(controller->GetBrowserController()->GetModel().results.size()));
    // 105 has no type name here, and the answer is an empty text instead of an error.
    EXPECT_EQ(browser->GetTypeName(105), "");
    // The announcer speaks without an editor too.
    EXPECT_NE(controller->GetKeyboardAnnouncer(), nullptr);
}

TEST_F(KeyboardControllerTest, AnUndoableEditLightsTheUndoLed)
{
    const platform::vst3::HostCallLock lock;
    EXPECT_FLOAT_EQ(ParamByName("HardwareUndoLEDControl"), 0.0f);
    const std::optional<ParamId> gain = ParameterDescriptors::GetSlotParamIdFromName(
        BaseController::kProductInstrumentId, 0, "ConvoReverbWrapper_InputGain");
    ASSERT_TRUE(gain.has_value());
    // Only the history record is added; the test does not write the gain itself. The LED must
    // therefore follow the history, and the CanUndo assertion makes sure that the record was
    // accepted before the light is judged.
    controller->AddParamUndoRecord(10, *gain, 0.9f, false);
    ASSERT_TRUE(controller->GetUndoHistory()->CanUndo());
    EXPECT_FLOAT_EQ(ParamByName("HardwareUndoLEDControl"), 0.5f); // "On" of Off/On/Pressed
    EXPECT_FLOAT_EQ(ParamByName("HardwareRedoLEDControl"), 0.0f);

    // Undoing the only record moves it from the undo side to the redo side, so the two lights
    // swap: undo goes from 0.5 to 0 and redo from 0 to 0.5.
    controller->GetUndo().Undo();
    EXPECT_FLOAT_EQ(ParamByName("HardwareUndoLEDControl"), 0.0f);
    EXPECT_FLOAT_EQ(ParamByName("HardwareRedoLEDControl"), 0.5f);
}

// With the window closed, a parameter moved from the keyboard is still announced to the screen
// reader while the accessibility setting is on.
TEST_F(KeyboardControllerTest, AParameterMovedFromTheKeyboardIsAnnouncedWithTheWindowClosed)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_EQ(controller->GetEditorView(), nullptr);
    RecordingSpeech speech;
    // The speech setting is reached through free functions and is not part of the controller, so
    // it would outlast this test. The value found here is put back on the last line.
    const bool speaking = IsAccessibilitySpeechEnabled();
    controller->SetSpeechOutput(&speech);
    SetAccessibilitySpeechEnabled(true);
    const std::optional<ParamId> accessibility = controller->GetReservedInternalParamId(kReservedEnableAccessibility, 0);
    ASSERT_TRUE(accessibility.has_value());
    controller->SetParam(2, *accessibility, 1.0f); // the controller's own write: the stored setting stays
    ASSERT_GT(controller->GetParamValue(*accessibility), 0.5f);
    const std::optional<ParamId> gain = ParameterDescriptors::GetSlotParamIdFromName(
        BaseController::kProductInstrumentId, 0, "ConvoReverbWrapper_InputGain");
    ASSERT_TRUE(gain.has_value());

    OutputHWManager& manager = *controller->GetOutputHWManager();
    // The parameter is shown first and the refresh timer's callback is then called by hand, so the
    // announcement happens inside this call and the test waits for no real timer.
    manager.ShowParameter(*gain, 0.75f, 7, false, true);
    manager.timerCallback(OutputHWManager::kParamRefreshTimer);
    EXPECT_EQ(speech.mSpoken, std::vector<std::string>{controller->GetParamDescriptor(*gain).mName});

    // Showing the parameter can leave timers pending. The loop stops the whole range of timer ids
    // from kPopupEndTimer to kThrottleTimer inclusive, so it depends on those ids being
    // consecutive.
    for (int timer = OutputHWManager::kPopupEndTimer; timer <= OutputHWManager::kThrottleTimer; ++timer)
        manager.stopTimer(timer);
    // The recorder is a local and dies before TearDown terminates the controller, so the
    // controller must let go of it here.
    controller->SetSpeechOutput(nullptr);
    SetAccessibilitySpeechEnabled(speaking);
}

TEST_F(KeyboardControllerTest, TheLockAndTheChosenControllerReachTheBrowserView)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    RecordingBrowserView view;
    browser.setBrowserComponent(&view);
    controller->SetPresetBrowserMode(2);
    EXPECT_TRUE(browser.midiFocus);
    controller->SetPresetBrowserMode(0);
    const std::optional<ParamId> chooser = controller->GetReservedInternalParamId(kReservedMidiController, 0);
    ASSERT_TRUE(chooser.has_value());
    const std::vector<std::string>& names = controller->GetParamDescriptor(*chooser).GetItemList().texts;
    ASSERT_FALSE(names.empty());
    // The value 1.0 picks the last item of the list, which is why names.back() is the expected
    // controller name.
    controller->SetParam(5, *chooser, 1.0f);
    EXPECT_EQ(browser.midiControllerName, names.back());
    // The three entries also fix the order: mode 2 turns the focus on, mode 0 turns it off, and
    // the controller name follows only when it is chosen.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"focus on", "focus off", "controller " + names.back()}));
    browser.SetBrowserShown(false);
}

/// Records each text written into "Hardware Display" with the controller current at that moment.
class DisplayTexts : public IParamListener
{
public:
    // Only a reference to the output manager is kept, because the name must be read at the moment
    // of each notification. The manager has to outlive the recorder.
    explicit DisplayTexts(OutputMidiManager& output) : mOutput(output) {}
    void ParamChangedNotification(ParamId, const ParamValue& value, int32_t) override
    {
        // A value without bytes gives a null pointer and is skipped. The text is built from
        // pointer and size, so the bytes need no terminating zero. Example entry: "_Q while Vintry
        // 3".
        const uint8_t* data = value.GetData();
        if (data != nullptr)
            texts.push_back(std::string(data, data + value.GetSize()) + " while " + mOutput.GetCurrentControllerName());
    }
    std::vector<std::string> texts;

private:
    OutputMidiManager& mOutput;
};

// Only a change away from the "Vintry 3" keyboard sends it the quit text "_Q", before the new
// controller becomes current.
TEST_F(KeyboardControllerTest, LeavingTheVintryKeyboardSendsItTheQuitTextFirst)
{
    const platform::vst3::HostCallLock lock;
    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_NE(output, nullptr);
    const std::optional<ParamId> display = controller->GetReservedInternalParamId(kReservedHardwareDisplay, 0);
    ASSERT_TRUE(display.has_value());
    ControllerDefinition vintry;
    vintry.mName = "Vintry 3";
    ControllerDefinition other;
    other.mName = "Fixture Keyboard";
    ControllerDefinition third;
    // This name begins with "Vintry 3" but is a different keyboard. Its row expects no quit text,
    // which shows that the whole name is compared and not only its beginning.
    third.mName = "Vintry 30";
    struct Case
    {
        const ControllerDefinition* from;
        const ControllerDefinition* to;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {&vintry, &other, {"_Q while Vintry 3"}},
        {&other, &vintry, {}},
        {&third, &other, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from->mName + " to " + c.to->mName);
        // The starting controller is set before the recorder is attached, so the texts that this
        // first switch causes are not counted.
        output->SetCurrentController(*c.from, {}, "", "");
        DisplayTexts recorder(*output);
        controller->AttachParamAction(*display, &recorder);
        output->SetCurrentController(*c.to, {}, "", "");
        // The recorder lives for one pass of the loop and has to be detached before it is
        // destroyed.
        controller->DetachParamAction(*display, &recorder);
        // The new controller's screens follow; only the quit texts are compared.
        std::vector<std::string> quits;
        // rfind with start position 0 can match only at the very beginning, so this keeps the
        // texts that start with "_Q" and drops those that merely contain it.
        std::copy_if(recorder.texts.begin(), recorder.texts.end(), std::back_inserter(quits),
                     [](const std::string& text) { return text.rfind("_Q", 0) == 0; });
        EXPECT_EQ(quits, c.texts);
        if (!c.texts.empty())
        {
            // front() on an empty vector is undefined, so the list is checked before the first
            // text is compared.
            ASSERT_FALSE(recorder.texts.empty());
            EXPECT_EQ(recorder.texts.front(), c.texts.front()) << "the quit text leaves first";
        }
        EXPECT_EQ(output->GetCurrentControllerName(), c.to->mName);
    }
}

/// The product description with the controller-lock helper (the tree is restored after each case).
class KeyboardLockTest : public KeyboardControllerTest
{
protected:
    void SetUp() override
    {
        // The parameter must be in the description before the base SetUp creates the controller
        // that reads it. If adding it fails, the assertion returns and no controller is made.
        ASSERT_TRUE(AddToProductKeyboardBlock("<param name=\"MIDI Controller Lock\" transmittedtoprocessor=\"0\" "
                                              "savedinstate=\"0\" savedinpreset=\"0\" notsetmodified=\"1\"/>"));
        KeyboardControllerTest::SetUp();
    }
};

TEST_F(KeyboardLockTest, TheBrowserModeReachesTheBrowserThenTheLockParameter)
{
    const platform::vst3::HostCallLock lock;
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    const std::optional<ParamId> lockId = controller->GetHelperParamId(kHelperMidiControllerLock, 0);
    ASSERT_TRUE(lockId.has_value());
    struct Case
    {
        int mode;
        float before;
        float lockValue;
        bool focus;
    };
    // In the first three rows the value before differs from the expected one, so the call itself
    // must have written the parameter. Mode 3 starts at 1.0 and must still be 1.0 afterwards.
    const Case cases[] = {
        {2, 0.0f, 1.0f, true}, {1, 1.0f, 0.0f, false}, {0, 1.0f, 0.0f, false},
        {3, 1.0f, 1.0f, false}, // an unknown mode reaches the browser and leaves the parameter
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        controller->SetParam(2, *lockId, c.before);
        // The focus starts as the opposite of what is expected, so a call that left it alone would
        // fail the row. This is how mode 3 is seen to reach the browser.
        browser.midiFocus = !c.focus;
        controller->SetPresetBrowserMode(c.mode);
        EXPECT_FLOAT_EQ(controller->GetParamValue(*lockId), c.lockValue);
        EXPECT_EQ(browser.midiFocus, c.focus);
    }

    // A preset manager without a browser: the error comes first and the parameter stays.
    struct BarePresets : JuceCorvaneLib::IPresetManager
    {
    } bare;
    JuceCorvaneLib::IPresetManager* product = controller->GetPresetManager();
    BaseControllerTestAccess::SetPresetManager(*controller, &bare);
    // Mode 2 would write 1.0, so starting from 0.0 makes a write before the error visible in the
    // last check.
    controller->SetParam(2, *lockId, 0.0f);
    try
    {
        controller->SetPresetBrowserMode(2);
        // A non-fatal failure lets the test go on to the line that puts the product's preset
        // manager back.
        ADD_FAILURE() << "no error without a browser";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    // The bare manager is a local of this test, so the controller gets its own one back before
    // that local is destroyed and before TearDown runs.
    BaseControllerTestAccess::SetPresetManager(*controller, product);
    EXPECT_FLOAT_EQ(controller->GetParamValue(*lockId), 0.0f);
}

TEST_F(KeyboardControllerTest, TheSettingsWordSetsTheSevenBrowseOptionsAndTheSubtypesAll)
{
    // The lock sits in an optional so that it can be released and taken again. The controller
    // choices near the end run on the message thread, which a held lock would keep waiting.
    std::optional<platform::vst3::HostCallLock> lock(std::in_place);
    JuceCorvaneLib::PresetBrowserController& browser = *controller->GetBrowserController();
    using Options = JuceCorvaneLib::PresetBrowserController::BrowseOptions;
    struct Case
    {
        uint32_t bit;
        // A pointer to a data member lets the table name the option, so one loop can read all
        // seven through the same expression.
        bool Options::*option;
    };
    const Case cases[] = {
        {0x2, &Options::presetsInTree},       {0x8, &Options::subtypeSelectsType}, {0x10, &Options::backEntry},
        {0x20, &Options::firstResultOnPress}, {0x40, &Options::option40},          {0x100, &Options::stayAtStart},
        {0x200, &Options::infoComponent},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bit);
        // Each bit alone, with the neighbouring bits that name no option (0x1, 0x4, 0x80) set.
        controller->ApplyKeyboardBrowseOptions(c.bit | 0x1 | 0x4);
        // All seven options are read for each bit. For bit 0x8 the word is 0xD and only
        // subtypeSelectsType may be true, so the option set by the previous row must have been
        // cleared as well.
        for (const Case& other : cases)
            EXPECT_EQ(browser.browseOptions.*other.option, other.bit == c.bit) << other.bit;
    }
    controller->ApplyKeyboardBrowseOptions(0);
    EXPECT_FALSE(browser.subtypes.showAll);

    controller->ApplyKeyboardBrowseOptions(0x80);
    EXPECT_TRUE(browser.subtypes.showAll);
    EXPECT_FALSE(browser.subtypes.allOnlyInSubLists);
    // The word goes back to 0 between the two checks, so the results for 0x180 cannot be left over
    // from 0x80.
    controller->ApplyKeyboardBrowseOptions(0);
    controller->ApplyKeyboardBrowseOptions(0x80 | 0x100);
    EXPECT_TRUE(browser.subtypes.showAll);
    EXPECT_TRUE(browser.subtypes.allOnlyInSubLists) << "stay-at-start keeps \"All\" to the per-type lists";
    controller->ApplyKeyboardBrowseOptions(0);
    EXPECT_FALSE(browser.subtypes.showAll);

    // With presets in the tree the preset-list indicator says the presets are stepped (not
    // browsing); without, it is left alone.
    const std::optional<ParamId> indicator = controller->GetReservedInternalParamId(kReservedDorvelFilterMode, 0);
    ASSERT_TRUE(indicator.has_value());
    controller->SetParam(2, *indicator, 0.0f);
    // Bit 0x8 lacks the presets-in-tree bit 0x2, so the indicator keeps the 0.0 written just
    // before.
    controller->ApplyKeyboardBrowseOptions(0x8);
    EXPECT_FLOAT_EQ(controller->GetParamValue(*indicator), 0.0f);
    ASSERT_FALSE(browser.IsHardwareBrowsing());
    controller->ApplyKeyboardBrowseOptions(0x2);
    EXPECT_FLOAT_EQ(controller->GetParamValue(*indicator), 1.0f);
    // The keyboard's shift button held (the browser's shift flag) says the filters are browsed.
    browser.keyboardFlags[0] = true;
    controller->ApplyKeyboardBrowseOptions(0x2);
    browser.keyboardFlags[0] = false;
    EXPECT_FLOAT_EQ(controller->GetParamValue(*indicator), 0.0f) << "the shift flag decides, not hardware browsing";
    controller->ApplyKeyboardBrowseOptions(0x2);
    EXPECT_FLOAT_EQ(controller->GetParamValue(*indicator), 1.0f);
    // The same word is applied once more while hardware browsing is on. The indicator stays at
    // 1.0, so only the shift flag can have caused the 0.0 above.
    browser.EnterBrowseMode({});
    ASSERT_TRUE(browser.IsHardwareBrowsing());
    controller->ApplyKeyboardBrowseOptions(0x2);
    EXPECT_FLOAT_EQ(controller->GetParamValue(*indicator), 1.0f) << "browsing with the shift button up";
    JuceCorvaneLib::PresetDataId focused;
    browser.LeaveBrowseMode(focused, false);

    // A keyboard chosen through "MIDI Controller" brings its settings word, whether its
    // definition becomes current (which happens on the message thread only) or already is.
    OutputMidiManager* output = controller->GetOutputMidiManager();
    ASSERT_NE(output, nullptr);
    const std::optional<ParamId> chooser = controller->GetReservedInternalParamId(kReservedMidiController, 0);
    ASSERT_TRUE(chooser.has_value());
    const std::string name = controller->GetParamDescriptor(*chooser).GetItemList().texts.front();
    std::vector<ControllerDefinition>& definitions = output->GetControllers();
    // The definition list may not hold the name that the parameter lists first, so it is added
    // when missing. This comes before a reference into the vector is taken, because growing a
    // vector invalidates references to its elements.
    if (std::none_of(definitions.begin(), definitions.end(), [&](const auto& d) { return d.mName == name; }))
        definitions.emplace_back().mName = name;
    ControllerDefinition& keyboard = output->GetControllerByName(name);
    ASSERT_EQ(keyboard.mName, name);
    // The word is 0x282: presets in the tree, the subtypes' "All" and the info component. The back
    // entry bit 0x10 is left out, which gives the checks below one option that must stay false.
    keyboard.mFlags = 0x2 | 0x80 | 0x200;
    ControllerDefinition other;
    other.mName = "Fixture Keyboard";
    // Another controller is made current first, so the first choice really changes the definition.
    // The second choice then covers the case where it is current already.
    output->SetCurrentController(other, {}, "", "");
    lock.reset();
    const auto choose = [&]
    {
        Corvane::WrapperLib::MessageLoopTesting::OnMessageThread(
            [&] { controller->SetParam(2, *chooser, 0.0f); });
    };
    choose();
    lock.emplace();
    ASSERT_EQ(output->GetCurrentControllerName(), name);
    EXPECT_TRUE(browser.browseOptions.presetsInTree);
    EXPECT_TRUE(browser.browseOptions.infoComponent);
    EXPECT_FALSE(browser.browseOptions.backEntry);
    EXPECT_TRUE(browser.subtypes.showAll);
    // Changing the definition in place through the reference leaves the current controller's name
    // as it is. The options can become false only if choosing the same item again applies the
    // settings word anew.
    keyboard.mFlags = 0;
    lock.reset();
    choose();
    lock.emplace();
    EXPECT_FALSE(browser.browseOptions.presetsInTree);
    EXPECT_FALSE(browser.subtypes.showAll);

    struct BarePresets : JuceCorvaneLib::IPresetManager
    {
    } bare;
    JuceCorvaneLib::IPresetManager* product = controller->GetPresetManager();
    BaseControllerTestAccess::SetPresetManager(*controller, &bare);
    EXPECT_THROW(controller->ApplyKeyboardBrowseOptions(0x2), std::runtime_error);
    BaseControllerTestAccess::SetPresetManager(*controller, product);
}

} // namespace
#endif
