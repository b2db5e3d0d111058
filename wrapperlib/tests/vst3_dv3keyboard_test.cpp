// The "Dorvel mk3" keyboard-side user interface inside a real controller: the product's own
// definitions and authored description, built when the keyboard becomes current.

#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/midi/KeyboardSimulator.h"

#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string ProductFile(const std::string& relative)
{
    std::ifstream file(std::string(TESSARO_RESOURCES_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Runs `call` on the message thread (keyboard definitions change only there) and waits for it.
void OnMessageThread(std::function<void()> call)
{
    // JUCE takes a plain function pointer with a void*, so the captureless lambda gets the address
    // of `call` and casts it back. The call returns only after the function has run, so a pointer
    // to this parameter stays valid long enough, and callers may capture locals by reference.
    juce::MessageManager::getInstance()->callFunctionOnMessageThread(
        [](void* data) -> void* {
            (*static_cast<std::function<void()>*>(data))();
            return nullptr;
        },
        &call);
}

// Fixture that splits the setup in two: SetUp writes the files that are the same for each test,
// and Start writes the keyboard description, which a test may want broken, and then creates the
// controller. TearDown ends whatever controller is still there and clears the keyboard's files.
class DV3KeyboardTest : public HostedTest
{
protected:
    static constexpr const char* kDefinitions = "controllers/controllers.prefmidi.xml";
    static constexpr const char* kDescription = "controllers/browser/Dorvel mk3-generated.xml";

    void SetUp() override
    {
        // A root node without content serves as the GUI file. Unlike the two controller files, it
        // is not removed in TearDown.
        ProductTree::Get().Tree().Touch("strikefront_gui.xml", "<?xml version=\"1.0\"?><rootnode/>");
        ProductTree::Get().Tree().Touch(kDefinitions, ProductFile(kDefinitions));
    }
    void TearDown() override
    {
        // The pointer is empty when a test never got as far as Start, or has already ended its
        // controller itself.
        if (controller)
        {
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        }
        controller.reset();
        // Takes the keyboard's files out of the tree so that they do not linger for a later test.
        // Removing a path that does not exist is no error, so this also works when Start never
        // wrote the description.
        for (const char* relative : {kDefinitions, kDescription})
            std::filesystem::remove(ProductTree::Get().Tree().Path(relative));
    }
    // The description must be on disk before the controller is made and initialized. Calling Start
    // again overwrites the file, which lets one test go through several descriptions.
    void Start(const std::string& description)
    {
        ProductTree::Get().Tree().Touch(kDescription, description);
        controller = MakeController();
        ASSERT_EQ(controller->initialize(mHost), Steinberg::kResultOk);
        ASSERT_NE(controller->GetOutputHWManager(), nullptr);
    }

    // Empty until Start; a test that resets it must call terminate first, as TearDown does.
    ControllerPtr controller;
};

TEST_F(DV3KeyboardTest, TheAuthoredDescriptionIsBuiltWhenTheKeyboardBecomesCurrent)
{
    Start(ProductFile(kDescription));
    // Created after Start, so the check at the end is about selecting the keyboard and not about
    // starting the controller.
    LogCapture log({"controllers"});
    OnMessageThread([&] {
        controller->ApplyControllerSelection("Dorvel mk3");
        EXPECT_EQ(controller->GetOutputMidiManager()->GetCurrentControllerName(), "Dorvel mk3");
        OutputHWManager& manager = *controller->GetOutputHWManager();
        // The root must exist before events are dispatched to it. A failed ASSERT leaves only this
        // lambda; the test body goes on behind it.
        ASSERT_NE(manager.GetSysexRoot(), nullptr);
        EXPECT_TRUE(manager.DispatchToSysexRoot(ControllerEvent::EncoderTurn(1, 0.0f))) << "the preset screen browses";
        EXPECT_TRUE(manager.DispatchToSysexRoot(ControllerEvent::Of(ControllerEvent::kSoftConnect)));
    });
    EXPECT_FALSE(log.Contains("| error")) << "built without an error line";
}

TEST_F(DV3KeyboardTest, TheKeyboardsControlsArriveAsItsCcs)
{
    Start(ProductFile(kDescription));
    OnMessageThread([&] {
        // The keyboard is chosen as a user chooses it: its midiconfig becomes the fallback one.
        const std::optional<ParamId> chooser = controller->GetReservedInternalParamId(kReservedMidiController, 0);
        // The parameter is optional and is dereferenced on the next line, so its absence has to
        // stop the lambda here.
        ASSERT_TRUE(chooser.has_value());
        const std::vector<std::string>& names = controller->GetParamDescriptor(*chooser).GetItemList().texts;
        const auto found = std::find(names.begin(), names.end(), "Dorvel mk3");
        ASSERT_NE(found, names.end());
        // The normalized value below divides by the size minus one, which must not be zero.
        ASSERT_GT(names.size(), 1u);
        // Item i of n has the normalized value i / (n - 1): the third of five names, index 2,
        // becomes 2 / 4 = 0.5.
        controller->SetParam(5, *chooser, static_cast<float>(found - names.begin()) / static_cast<float>(names.size() - 1));
        // Fetched after the selection and used to the end of the test: the states below are all
        // read from this one object, which goes 0, 1, 0, 5, 0.
        MidiControllerBrowser* root = controller->GetOutputHWManager()->GetSysexRoot();
        ASSERT_NE(root, nullptr);

        // As a host forwards them: each CC to the helper parameter the controller maps it to.
        Testing::KeyboardSimulator keys([&](int cc, int value) {
            Steinberg::Vst::ParamID id = 0;
            // A CC without an assignment ends the lambda here, so its value is not sent to the
            // parameter with the initial id 0.
            ASSERT_EQ(controller->getMidiControllerAssignment(0, 0, static_cast<Steinberg::Vst::CtrlNumber>(cc), id),
                      Steinberg::kResultOk)
                << cc;
            // Scales the controller range 0 to 127 to 0.0 to 1.0; 127 gives exactly 1.0.
            controller->setParamNormalized(id, value / 127.0);
        });
        keys.Press(0);
        EXPECT_EQ(root->GetState(), 1) << "the types button opens the filters";
        keys.Back();
        EXPECT_EQ(root->GetState(), 0) << "back returns";
        // The button opens the menu and the click takes its first entry, so only the state after
        // both is checked.
        keys.Press(6);
        keys.Click();
        EXPECT_EQ(root->GetState(), 5) << "the more menu's first entry edits the preset";
        keys.Back();
        EXPECT_EQ(root->GetState(), 0);

        // A CC outside the map changes nothing.
        Steinberg::Vst::ParamID other = 0;
        // Either outcome is accepted: the controller may refuse CC 40 or assign it a parameter. In
        // the second case the value is sent, and the browser must still be in its main state.
        if (controller->getMidiControllerAssignment(0, 0, 40, other) == Steinberg::kResultOk)
            controller->setParamNormalized(other, 1.0);
        EXPECT_EQ(root->GetState(), 0);
    });
}

/// Hands every value written into "Hardware Display" to the simulated keyboard.
class DisplayTap : public IParamListener
{
public:
    // Keeps a reference, so the keyboard must outlive the tap.
    explicit DisplayTap(Testing::KeyboardSimulator& keyboard) : mKeyboard(keyboard) {}
    void ParamChangedNotification(ParamId, const ParamValue& value, int32_t) override
    {
        // A value without data is skipped. Otherwise the bytes are copied into a vector, so the
        // payload does not depend on the parameter's own buffer.
        const auto* data = static_cast<const uint8_t*>(value.GetData());
        if (data != nullptr)
            mKeyboard.FeedPayload(std::vector<uint8_t>(data, data + value.GetSize()));
    }

private:
    Testing::KeyboardSimulator& mKeyboard;
};

TEST_F(DV3KeyboardTest, ATurnShowsTheNextPresetOfTheRealBrowserAndAClickLoadsIt)
{
    Start(ProductFile(kDescription));
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(controller->GetBrowserController());
    ASSERT_NE(library, nullptr);
    // The start's own population first: it must not meet the files half written.
    OnMessageThread([&] { library->WaitForPopulation(); });
    // Two presets, so that a turn has somewhere to go whichever of them is shown first. The checks
    // below accept both names and assume no order.
    for (const char* name : {"Warm Grand", "Bright Grand"})
        JuceCorvaneLib::Testing::WritePresetFile(library->GetPresetFolderPath(), "Bank K", name, false,
                                                 JuceCorvaneLib::kProductInstrumentId, "Rivoz", "");
    Testing::KeyboardSimulator keyboard;
    // Declared after the keyboard it refers to and therefore destroyed before it.
    DisplayTap tap(keyboard);
    std::optional<ParamId> display;
    OnMessageThread([&] {
        // The library takes in the two new files and refreshes its results before the keyboard is
        // selected, so that the browser has them to show.
        library->WaitForPopulation();
        library->Init(false);
        library->PrepareFirstDisplay();
        library->RefreshResults(true, false);
        controller->ApplyControllerSelection("Dorvel mk3");
        ASSERT_NE(controller->GetOutputHWManager()->GetSysexRoot(), nullptr);
        display = controller->GetReservedInternalParamId(kReservedHardwareDisplay, 0);
        ASSERT_TRUE(display.has_value());
        // The tap is attached before OnSoftConnect, so that the simulated keyboard receives what
        // is sent on connecting.
        controller->AttachParamAction(*display, &tap);
        controller->GetOutputHWManager()->OnSoftConnect();
    });
    // The ASSERT inside the lambda left only the lambda. It is repeated here so that the test
    // itself ends before `display` is dereferenced.
    ASSERT_TRUE(display.has_value());
    // The waits lie between the message-thread calls, not inside them, so that thread is free to
    // send the screen meanwhile.
    juce::Thread::sleep(150);
    std::string before;
    std::string browsed;
    OnMessageThread([&] {
        ASSERT_TRUE(keyboard.GetScreen().has_value());
        // Remembered so that the turn can be shown to have changed the screen, not merely to have
        // left a valid name on it.
        before = keyboard.GetScreen()->first.text;
        controller->GetOutputHWManager()->DispatchToSysexRoot(ControllerEvent::EncoderTurn(1, 0.0f));
    });
    juce::Thread::sleep(150);
    OnMessageThread([&] {
        ASSERT_TRUE(keyboard.GetScreen().has_value());
        const std::string shown = keyboard.GetScreen()->first.text;
        EXPECT_NE(shown, before);
        EXPECT_TRUE(shown == "Warm Grand" || shown == "Bright Grand") << before << " -> " << shown;
        EXPECT_EQ(keyboard.GetScreen()->bytes.count(6), 1u) << "the instrument icon";
        browsed = shown;
        // A click loads the browsed entry once browsing pauses.
        OutputHWManager& manager = *controller->GetOutputHWManager();
        // A click is two events, press and release.
        manager.DispatchToSysexRoot(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true));
        manager.DispatchToSysexRoot(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false));
    });
    // The load waits for the pause in browsing; a loaded machine may be late.
    bool loaded = false;
    // Polls up to 50 times, 100 ms apart, and stops as soon as the edited preset has the browsed
    // name. A fast machine waits little, and a slow one has five seconds.
    for (int waited = 0; waited < 5000 && !loaded; waited += 100)
    {
        juce::Thread::sleep(100);
        OnMessageThread([&] { loaded = controller->GetPresetManager()->GetEditedPreset().id.name == browsed; });
    }
    EXPECT_TRUE(loaded);
    juce::Thread::sleep(150); // the refresh window of the screen
    OnMessageThread([&] {
        ASSERT_TRUE(keyboard.GetScreen().has_value());
        EXPECT_EQ(keyboard.GetScreen()->first.text, browsed) << "the preset screen shows the loaded preset";
        // Detached while the tap still exists; the controller lives on until TearDown and would
        // otherwise keep a pointer to a destroyed listener.
        controller->DetachParamAction(*display, &tap);
    });
    EXPECT_EQ(keyboard.BrokenMessages(), 0);
}

TEST_F(DV3KeyboardTest, BrokenCopiesKeepTheTextRoute)
{
    const std::string authored = ProductFile(kDescription);
    // Two kinds of damage: a real description cut off after a third of its bytes, and a tiny one
    // whose elements are never closed.
    for (const std::string& broken : {authored.substr(0, authored.size() / 3), std::string("<rootnode><syxcomponents>")})
    {
        Start(broken);
        LogCapture log({"controllers"});
        OnMessageThread([&] { controller->ApplyControllerSelection("Dorvel mk3"); });
        // The keyboard is still selected by name; only the browser built from the description is
        // absent, so the root is null.
        EXPECT_EQ(controller->GetOutputMidiManager()->GetCurrentControllerName(), "Dorvel mk3");
        EXPECT_EQ(controller->GetOutputHWManager()->GetSysexRoot(), nullptr);
        EXPECT_TRUE(log.Contains("[SYXML]"));
        const std::vector<std::string> lines = log.Lines();
        // Counts the error lines instead of searching for one, so a failure that is reported twice
        // also fails the test.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("| error") != std::string::npos; }),
                  1)
            << "one error line";
        // Each round needs a controller that has read its own broken file, so this one is ended
        // here. TearDown then finds an empty pointer and does not terminate it again.
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
        controller.reset();
    }
}

} // namespace
#endif
