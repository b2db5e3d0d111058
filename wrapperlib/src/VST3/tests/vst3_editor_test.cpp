// The controller's editor: the GUI built from the product's "_gui.xml", the view made around it,
// the visibility the host's notifications give, the rebuild, the root's slots, the queued editor
// tasks, the part views, the unsupported-rate popup and the message kinds and timers of the editor.

#include "helpers/controller/BaseControllerTestAccess.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"
#include "helpers/controller/RecordingSpeech.h"

#include "basictools/common/Paths.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/performance/IPerformanceManager.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "helpers/RecordingBrowserView.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/widgets/lists/BaseViewOpenGLAdapter.h"
#include "jucecorvanelib/src/widgets/StandardWidgets.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/AAXDevazBaseView.h"
#include "wrapperlib/src/GUI/DevazBaseView.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/GUI/SamplesManagerSource.h"
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDiagnostics.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/VST3/ControllerPresetAdapter.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/VST3/SpeechOutput.h"
#include "wrapperlib/src/VST3/SlotInfo.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <functional>
#include <mutex>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include "helpers/HostWindowTestSupport.h"

#if defined(HAMMERCORE_LIBRARY)

namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::JuceCorvaneLib::DeclarativeUI::IMessagePopup;
using Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent;
using Corvane::WrapperLib::BaseControllerTestAccess;
using Timer = BaseControllerMessageListener::Timer;

// Ends in a slash, so fixture names are appended to it directly. The cases read these files as
// templates: what the controller loads are the copies, partly edited, that PlaceFiles writes into
// the product's folder.
const std::string kData = std::string(TESSARO_TEST_DATA_DIR) + "/editor/";

/// The product's description with the fixture GUIs as its GUI files, on a 1920x1080 display.
/// The display is made once per process, before JUCE looks for one; the files go into the
/// product's tree for each case (which restores the tree after it).
class EditorTree
{
public:
    // The display is made on the first call, but the files are written again on every call. A case
    // that edits "strikefront_gui.xml" must therefore do so after its last Start() and after any
    // HasDisplay() check that goes through Get(), or its edit is overwritten with the standard
    // fixture.
    static EditorTree& Get()
    {
        static EditorTree tree;
        tree.PlaceFiles();
        return tree;
    }
    std::string Folder() const { return ProductTree::Get().Folder(); }
    bool HasDisplay() const { return mDisplay.IsReady(); }

private:
    EditorTree() = default;
    void PlaceFiles()
    {
        // The description is only extended when it does not yet hold the frame limiter. Get() runs
        // several times within one case, for example when the case stops and starts the
        // controller, and without this test the two parameters would be inserted again each time.
        const TempTree& tree = ProductTree::Get().Tree();
        if (FileText(tree.Path("strikefront.xml")).find("\"FrameLimiter\"") == std::string::npos)
        {
            // The two rendering settings the editor obeys.
            EXPECT_TRUE(InsertIntoProductDescription(
                "<param name=\"GUI Size\"",
                "<param name=\"Anti-aliasing\" transmittedtoprocessor=\"0\"><item text=\"Off\"/>"
                "<item text=\"On\"/></param><param name=\"FrameLimiter\" transmittedtoprocessor=\"0\">"
                "<item text=\"0\"/><item text=\"1\"/><item text=\"2\"/><item text=\"3\"/></param>",
                true));
        }
        // The close button goes in as a sibling just before the popup element. The part colour
        // case looks it up by this title and expects it to take the part's colours. If the fixture
        // had no "<testpopup", find() would give npos and insert() would throw std::out_of_range.
        std::string main = FileText(kData + "main_gui.xml");
        main.insert(main.find("<testpopup"), "<button title=\"Close Instrument View 1\" x=\"310\" y=\"0\" w=\"20\" h=\"20\"/>");
        tree.Touch("strikefront_gui.xml", main);
        const std::string part = FileText(kData + "partfixture_gui.xml");
        tree.Touch("partfixture_gui.xml", part);
        // The wide part differs from the normal one in a single width. The 7 is the length of
        // w="120" with its quotes, and only the first occurrence is changed. The resulting 500
        // exceeds the 300 available to a part's toolbar, which is what makes that build fail.
        std::string wide = part;
        wide.replace(wide.find("w=\"120\""), 7, "w=\"500\"");
        tree.Touch("widepart_gui.xml", wide);
        // A part with a button in its toolbar and the part colours.
        std::string coloured = part;
        // Only the start of the tag is swapped, from a plain component to a button with the same
        // title, and the remaining attributes stay. This works for a self-closing element; a
        // separate closing tag would no longer match the new name.
        const std::string button = "<smartcomponent title=\"part button a\"";
        coloured.replace(coloured.find(button), button.size(), "<button title=\"part button a\"");
        // The constants must stand before the "<components" element. The first colour is expected
        // later as the close button's background, the second as its "on" colour and as the text
        // colour of the part's own toolbar button.
        coloured.insert(coloured.find("<components"),
                        "<constants><color name=\"BROWSER_SPEC_COLOR_1\" value=\"ff112233\"/>"
                        "<color name=\"BROWSER_SPEC_COLOR_2\" value=\"ff445566\"/></constants>");
        tree.Touch("colourpart_gui.xml", coloured);
    }
    Corvane::JuceCorvaneLib::VirtualDisplay mDisplay{"1920x1080x24"};
};

/// A popup that records what it is told; its button is pressed by the test.
class TestPopup : public SmartComponent, public IMessagePopup
{
public:
    explicit TestPopup(const std::string& name) : SmartComponent(name) {}
    // Choosing a kind also resets the title to "Error". A caller that wants its own title has to
    // call SetTitle afterwards, and a case that finds another title knows that this happened in
    // that order.
    void SetType(int kind) override
    {
        mKind = kind;
        mTitle = "Error";
    }
    void SetTitle(const std::string& title) override { mTitle = title; }
    void SetMessage(const std::string& text) override { mText = text; }
    // Button 0 is stored as the main button and button 1 as the second; other indexes are dropped.
    // A call with shown false stores nothing, so texts and actions from an earlier message remain
    // in place rather than being cleared.
    void SetButton(int index, const std::string& text, bool shown, ButtonAction action, bool close) override
    {
        if (index == 1 && shown)
        {
            mSecondButton = text;
            mSecondAction = std::move(action);
            mSecondClosesAfter = close;
        }
        // This also ends the call for index 1, so the action moved away above is never used again
        // for the main button.
        if (index != 0 || !shown)
            return;
        mButton = text;
        mAction = std::move(action);
        mClosesAfter = close;
    }
    void SetCloseOnOutsideClick(bool) override {}
    std::string GetTitle() const override { return mTitle; }
    void OpenPopup() override { mOpen = true; }
    void ClosePopup() override { mOpen = false; }
    void mouseDown(const juce::MouseEvent&) override { ++mDowns; }
    void mouseUp(const juce::MouseEvent&) override { ++mUps; }
    void UpdatePopupLayout() override {}
    /// The button: its action, then the popup closes when both say so.
    void Press()
    {
        // The action stands first in the condition, so it runs even when the button is not set to
        // close the popup. An empty action counts as agreement, and an action that returns false
        // keeps the popup open. Nothing checks that the popup is open, so a case may press again
        // after it closed.
        if ((!mAction || mAction()) && mClosesAfter)
            mOpen = false;
    }

    /// The second button.
    void PressSecond()
    {
        // Works like Press() on the second button's own action and flag. The cases use it for
        // "Reinstall" and "Retry".
        if ((!mSecondAction || mSecondAction()) && mSecondClosesAfter)
            mOpen = false;
    }

    // Starts at -1, which none of the kinds expected in the cases equals, so a popup that was
    // never given a kind is recognisable.
    int mKind = -1;
    int mDowns = 0;
    int mUps = 0;
    std::string mTitle, mText, mButton, mSecondButton;
    ButtonAction mAction, mSecondAction;
    bool mClosesAfter = false, mSecondClosesAfter = false;
    bool mOpen = false;
};

/// An element that draws the view's OpenGL background.
class TestBackdrop : public SmartComponent, public Corvane::JuceCorvaneLib::DeclarativeUI::IOpenGLBackground
{
public:
    explicit TestBackdrop(const std::string& name) : SmartComponent(name) {}
    // Draws nothing: the cases only compare which background object the view points to.
    void DrawOpenGLBackground() override {}
};

/// A missing-sample popup that records the samples manager behind each source it is given.
class RecordingSamplePopup : public SmartComponent, public Corvane::JuceCorvaneLib::IMissingSamplePopup
{
public:
    explicit RecordingSamplePopup(const std::string& name) : SmartComponent(name) {}
    // A null source, or one of another type, is recorded as nullptr and not skipped, so the list
    // has one entry for each call. A case can thus check both how often the popup was linked and
    // to which manager.
    void AttachToSamplesManager(Corvane::JuceCorvaneLib::IMissingSampleSource* source) override
    {
        const auto* link = dynamic_cast<Corvane::WrapperLib::SamplesManagerSource*>(source);
        mManagers.push_back(link != nullptr ? link->GetManager() : nullptr);
    }
    // Plain pointers for comparison. The managers belong to the slots and may be replaced while
    // the popup lives, so an older entry must not be dereferenced.
    std::vector<const Corvane::ISamplesManager*> mManagers;
};

/// The plug-in's builder with the test popup under "testpopup" (a plain element without it), a
/// backdrop under "testbackdrop" and a recording missing-sample popup under "testsamplepopup".
class TestBuilder : public DevazUIBuilder
{
public:
    // The text and button creators are added here because the fixture GUIs use those widgets.
    // Every builder made by TestController goes through this constructor, so the main GUI and the
    // part GUIs know the same tags.
    TestBuilder(Corvane::JuceCorvaneLib::IPresetManager* presets, Corvane::WrapperLib::IMidiAssignmentManager* midi,
                SmartComponent* root, uint32_t slot, bool popup)
        : DevazUIBuilder(presets, midi, root, slot), mPopup(popup)
    {
        Corvane::JuceCorvaneLib::AddTextWidgetCreators(*this);
        Corvane::JuceCorvaneLib::AddButtonsWidgetCreators(*this);
    }
    SmartComponent* CreateProductWidget(const Corvane::XmlNode* element, const std::string& tag) override
    {
        // Every tag other than the three test tags goes to the plug-in's own builder, so the rest
        // of the GUI is made by the code under test.
        if (tag != "testpopup" && tag != "testbackdrop" && tag != "testsamplepopup")
            return DevazUIBuilder::CreateProductWidget(element, tag);
        // The title is read as a required attribute, since FindComponent later looks the widget up
        // by this name.
        const std::string name = Corvane::JuceCorvaneLib::XMLUtils::GetRequiredAttribute(GetShared(), "title", element,
                                                                                        nullptr, tag);
        if (tag == "testbackdrop")
            return new TestBackdrop(name);
        if (tag == "testsamplepopup")
            return new RecordingSamplePopup(name);
        // With the popup switched off, an element with the same title still exists but is no
        // IMessagePopup. This gives a GUI that builds normally and yet has no usable message
        // popup.
        return mPopup ? new TestPopup(name) : new SmartComponent(name);
    }

private:
    bool mPopup;
};

// The controller under test with three points of control: the builder class it installs, the
// values that follow an edit, and the address of the resources page. Each is read when the
// controller asks, so a case can change it in mid-run.
class TestController : public BaseController
{
public:
    explicit TestController(bool popup) : mPopup(popup) {}
    // Slots below zero are treated as slot 0, the main GUI. The hook runs before the new builder
    // is installed, so it sees the root and the state during the build, but the controller does
    // not yet hand out this slot's new builder.
    void CreateSlotUIBuilder(int32_t slot, const std::string&, SmartComponent* root) override
    {
        const uint32_t index = slot < 0 ? 0u : static_cast<uint32_t>(slot);
        if (mOnSlotBuilder)
            mOnSlotBuilder(slot, root);
        // The builder gets the controller's preset manager as it is at this moment, so a case that
        // swaps the manager must do so before it builds the part. Ownership of the builder passes
        // to the controller.
        InstallSlotUIBuilder(
            index, std::make_unique<TestBuilder>(mPresetManager, GetMidiAssignmentManager(), root, index, mPopup), index);
    }
    // Without a function set, no other parameter follows an edit, which is the state in which most
    // cases run.
    std::vector<std::pair<ParamId, float>> GetValuesFollowingEdit(ParamId id, float value) override
    {
        return mFollowing ? mFollowing(id, value) : std::vector<std::pair<ParamId, float>>{};
    }
    std::string GetResourcesUrl() const override { return mResourcesUrl; }
    // A function set here usually captures locals of the case by reference, so the case clears it
    // before those locals end.
    std::function<std::vector<std::pair<ParamId, float>>(ParamId, float)> mFollowing;
    std::string mResourcesUrl;
    /// Called as a slot's builder is created, with the slot and the builder's root.
    std::function<void(int32_t, SmartComponent*)> mOnSlotBuilder;

private:
    bool mPopup;
};

/// Records the standalone application's notifications, in order.
class CodeListener : public Corvane::WrapperLib::IStandaloneHostListener
{
public:
    // Only codes 17 and 18 are read as carrying a 32-bit number, and only when data is given. The
    // two lists therefore do not run in parallel: codes 17, 18, 0 give three entries in mCodes but
    // two in mValues.
    void OnHostNotification(int32_t code, const void* data, uint64_t) override
    {
        mCodes.push_back(code);
        if ((code == 17 || code == 18) && data != nullptr)
            mValues.push_back(*static_cast<const int32_t*>(data));
    }
    std::vector<int32_t> mCodes, mValues;
};

/// Releases a view the way a host does.
struct ViewRelease
{
    // The lock is held for the whole release because the last release runs the view's teardown,
    // which calls back into the controller. A unique_ptr does not call its deleter for a null
    // pointer, so a refused view needs no check here.
    void operator()(Steinberg::IPlugView* view) const
    {
        const platform::vst3::HostCallLock lock;
        view->release();
    }
};
using ViewPtr = std::unique_ptr<Steinberg::IPlugView, ViewRelease>;

// Each case gets a fresh controller, initialised against a host with a chosen name, because the
// host's name decides which editor and which popup texts are used. Cases that need other
// parameters or another host call Stop(), change the description or name, and call Start() again.
// The GUI is not built by SetUp: a case either opens a view or calls BuildGui itself.
class ControllerEditor : public ::testing::Test
{
protected:
    void SetUp() override { Start(u"Editor Test Host", true); }
    void TearDown() override { Stop(); }

    // A running controller must be stopped before this is called again, because the old host
    // object, with which that controller was initialised, is deleted when the new one is stored.
    void Start(std::u16string hostName, bool popup)
    {
        // Must come first: it makes the display before JUCE looks for one and writes the files
        // that FindDescriptionFiles is about to search for.
        EditorTree::Get();
        mHostApplication = std::make_unique<NamedHost>(std::move(hostName));
        mController = ControllerPtr(new TestController(popup));
        // The library's name selects the files: "strikefront.so" leads to "strikefront_gui.xml" in
        // the product's folder. The assertion below makes sure that the fixture is used and not
        // some other GUI found on the machine.
        mController->FindDescriptionFiles("strikefront.so");
        ASSERT_EQ(mController->GetGuiPath(), EditorTree::Get().Folder() + "strikefront_gui.xml");
        ASSERT_EQ(mController->initialize(mHostApplication.get()), Steinberg::kResultOk);
        mController->setComponentHandler(&mHandler);
    }
    // May be called any number of times. After a case has stopped or released the controller
    // itself, TearDown finds no controller and returns at once.
    void Stop()
    {
        if (!mController)
            return;
        // Terminate goes before the release, in the order a host uses. It also drops editor tasks
        // that are still queued, without running them.
        mController->terminate();
        mController.reset();
    }
    // Gives a null pointer when the controller refuses the name. Cases that need the host-call
    // lock take it after opening the view; the lock is then destroyed first, and the view's
    // release takes it anew.
    ViewPtr Open(const char* name = Steinberg::Vst::ViewType::kEditor)
    {
        return ViewPtr(mController->createView(name));
    }
    BaseController& Controller() { return *mController; }
    // Returns -1 after a recorded failure when the slot has no such parameter. The values compared
    // here are 0 and 1, so the fallback cannot pass for either of them.
    float Reserved(const char* name, uint32_t slot = 0)
    {
        const std::optional<ParamId> id = mController->GetReservedInternalParamId(IndexOf(name), slot);
        EXPECT_TRUE(id.has_value()) << name;
        return id ? mController->GetParamValue(*id) : -1.0f;
    }
    // A name that is not in the list gives 0, the same as the first name, so callers have to spell
    // the reserved name exactly.
    static uint32_t IndexOf(std::string_view name)
    {
        for (uint32_t index = 0; index < kReservedInternalParamNames.size(); ++index)
            if (kReservedInternalParamNames[index] == name)
                return index;
        return 0;
    }
    // Looks the popup up anew on each call. It gives null before a GUI exists and also when the
    // element is the plain component used without a popup. A pointer kept from an earlier call
    // ends with the tree that it was found in, so fetch it again after a rebuild.
    TestPopup* Popup()
    {
        DevazUIBuilder* builder = mController->GetMainUIBuilder();
        return builder != nullptr ? dynamic_cast<TestPopup*>(builder->FindComponent("MessagePopup")) : nullptr;
    }
    bool TimerRunning(Timer timer) { return mController->GetMessageListener().isTimerRunning(timer); }
    /// The controller started again under the standalone application.
    void StartStandalone()
    {
        Stop();
        Start(u"Standalone Corvane", true);
    }
    /// The console the standalone application asks for (under the host-call lock); null when the
    /// controller gives none.
    RemoteController* AskForConsole()
    {
        // Message 2 without data is the request for the console. The controller answers through
        // its state and not through a return value, so the console is fetched right after the
        // message.
        Controller().OnStandaloneHostMessage(2, nullptr, 0);
        return Controller().GetRemoteController();
    }

    // Members are destroyed in reverse order, so the controller, declared last, goes before the
    // handler and the host object that it was given.
    std::unique_ptr<NamedHost> mHostApplication;
    RecordingComponentHandler mHandler;
    ControllerPtr mController;
};

// ---- The main GUI -------------------------------------------------------------------------------

TEST_F(ControllerEditor, BuildsTheProductGuiWithoutErrorAndChecksTheVersion)
{
    // Calls that go straight into the controller, instead of through its host interface, are made
    // under the host-call lock, as they would be if a host had made them.
    const platform::vst3::HostCallLock lock;
    EXPECT_TRUE(Controller().BuildGui(false)) << Controller().GetMainUIBuilder()->GetLastError();
    DevazUIBuilder& builder = Controller().GetUIBuilder(0);
    EXPECT_EQ(builder.GetLastError(), "");
    EXPECT_EQ(builder.GetRootComponent(), Controller().GetViewComp());
    EXPECT_EQ(Controller().GetViewComp()->getName(), "DEVAZ_VIEW_COMP");
    ASSERT_NE(Controller().GetPerformanceManager(), nullptr);
    EXPECT_EQ(Controller().GetViewComp()->GetPerformanceManager(), Controller().GetPerformanceManager())
        << "the view's frames go to the controller's recorder";
    for (const char* name : {"Slot 1 View", "settingsPanel", "MessagePopup"})
        EXPECT_NE(builder.FindComponent(name), nullptr) << name;
    EXPECT_TRUE(TimerRunning(Timer::kFocusTimer)) << "the focus request starts with the GUI";
    // No part GUI has been built yet, so slots 1 and 2 have no builder. The call reports that by
    // throwing rather than by returning null, and the message below names the slot asked for.
    EXPECT_THROW(Controller().GetUIBuilder(1), std::runtime_error);
    try
    {
        Controller().GetUIBuilder(2);
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "No UI builder available for this slot idx: 2");
    }

    // Resources of another version: the builder carries the message to show.
    InstrumentParamDesc& table = *GetInstrumentParamDesc(BaseController::kProductInstrumentId);
    // The descriptor table is looked up by instrument and not owned by this controller, so a
    // version left changed would carry over into later cases. It is put back straight after the
    // build, before any expectation reads the result.
    const std::string version = table.GetGeneratedVersion();
    table.SetGeneratedVersion("3.3.3.6000");
    LogCapture log({"init"});
    Controller().BuildGui(false);
    table.SetGeneratedVersion(version);
    const std::string expected =
        "The instrument version (3.3.4.6366) does not match its resources version (3.3.3.6000).\n\n"
        "To resolve this issue:\n- Open the Quellhaus and go to 'My Preferences > 'Folders'\n"
        "- Make sure the VST paths matches the plugin folder defined in your DAW.\n"
        "- Reinstall the instrument from the Quellhaus with the 'Reinstall' button.";
    // The message is kept as the builder's last error. The instrument's own version comes first in
    // the text, and the resources' version, 3.3.3.6000 as set above, comes second.
    EXPECT_EQ(Controller().GetUIBuilder(0).GetLastError(), expected);
    EXPECT_TRUE(log.Contains("does not match its resources version (3.3.3.6000)"));
}

// A build error offers "Reinstall", which opens the page the controller names, and nothing
// while it names none.
TEST_F(ControllerEditor, ReinstallOpensTheControllersResourcesPage)
{
    auto& controller = static_cast<TestController&>(Controller());
    controller.mResourcesUrl = "https://example.org/resources";
    InstrumentParamDesc& table = *GetInstrumentParamDesc(BaseController::kProductInstrumentId);
    const std::string version = table.GetGeneratedVersion();
    // The version only has to differ while the view is opened. That is when the mismatch is found
    // and the popup filled, so the true version is restored directly after Open().
    table.SetGeneratedVersion("3.3.3.6000");
    ViewPtr view = Open();
    table.SetGeneratedVersion(version);
    ASSERT_NE(view, nullptr);
    TestPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->mOpen);
    EXPECT_EQ(popup->mSecondButton, "Reinstall");

    std::vector<std::string> opened;
    // Replaces the launcher so that pressing the button records the address and starts no web
    // browser.
    Controller().GetViewComp()->SetUrlLauncher([&opened](const std::string& url) { opened.push_back(url); });
    popup->PressSecond();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/resources"});
    EXPECT_FALSE(popup->mOpen);
    // The address is asked for at the moment of the press and not when the popup was filled. The
    // same stored action therefore launches nothing once the address is empty, and the list keeps
    // its single entry.
    controller.mResourcesUrl.clear();
    popup->PressSecond();
    EXPECT_EQ(opened.size(), 1u) << "no address opens nothing";
}

// The builder keeps what the host was when the GUI was built: the root's height policy reads it.
TEST_F(ControllerEditor, TheGuiBuildMarksTheBuilderForAnNksHost)
{
    // A VST2 host that says yes to every capability query.
    const NKSHostNotifier::Vst2HostCallback nksHost = [](void*, int32_t opcode, int32_t, intptr_t, void*,
                                                         float) -> intptr_t {
        return opcode == NKSHostNotifier::kVst2CanDoOpcode ? 1 : 0;
    };
    int effect = 0;
    const platform::vst3::HostCallLock lock;
    for (const bool nks : {true, false})
    {
        // The host is set before the build and turned into its opposite right after it. In the
        // first round the build sees an NKS host and the flag is read when there is none; in the
        // second it is the other way round. A builder that asked the notifier at reading time
        // would fail both rounds.
        Controller().GetNksNotifier().SetVst2Host(nks ? &effect : nullptr, nks ? nksHost : nullptr);
        ASSERT_TRUE(Controller().BuildGui(false)) << Controller().GetMainUIBuilder()->GetLastError();
        Controller().GetNksNotifier().SetVst2Host(nks ? nullptr : &effect, nks ? nullptr : nksHost);
        EXPECT_EQ(Controller().GetUIBuilder(0).IsNksHost(), nks) << "marked at the build, kept after it";
    }
    Controller().GetNksNotifier().SetVst2Host(nullptr, nullptr);
}

// Uses no fixture, because SetUp would find the product's GUI. Here the library's name matches no
// description, the GUI path stays empty, and the build falls back to the file name made from the
// module.
TEST(ControllerEditorFiles, AGuiFileOnlyTheWorkingFolderHoldsIsNotOpened)
{
    // No configured GUI: the module's own "<name>_gui.xml", which only the current folder has.
    EditorTree::Get();
    TempTree cwd;
    // Derived from the path of the binary that runs the test, so the copy has exactly the name
    // that the fallback looks for.
    const std::string module = RemoveFileExtension(BaseController::ModuleNameOf(GetDyLibFullPath()));
    std::filesystem::copy_file(kData + "main_gui.xml", cwd.Path(module + "_gui.xml"));
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is restored after the build and before
    // the expectations, so that later cases do not run inside a folder that TempTree is about to
    // remove.
    std::filesystem::current_path(cwd.Root());
    ControllerPtr controller(new TestController(true));
    controller->FindDescriptionFiles("nothing.so");
    ASSERT_EQ(controller->GetGuiPath(), "");
    LogCapture log({"description", "gui"});
    // Starts as true so that only the build's own answer can make the expectation below hold.
    bool built = true;
    {
        const platform::vst3::HostCallLock lock;
        built = controller->BuildGui(false);
    }
    std::filesystem::current_path(previous);
    EXPECT_FALSE(built);
    EXPECT_TRUE(log.Contains("[XML] File not found " + module + "_gui.xml"));
    EXPECT_TRUE(log.Contains("[XML] File not existing " + module + "_gui.xml")) << "the builder's missing-file error";
    EXPECT_EQ(controller->GetMainUIBuilder()->FindComponent("MessagePopup"), nullptr);
}

// A part loaded while the GUI is built links its new samples manager to the GUI's missing-sample
// popup at once; without a GUI the load links nothing and still succeeds.
TEST_F(ControllerEditor, APartsSamplesManagerIsLinkedToTheMissingSamplePopupOfTheBuiltGui)
{
    const TempTree& tree = ProductTree::Get().Tree();
    std::string main = FileText(tree.Path("strikefront_gui.xml"));
    // The popup is found by its title, so the element is given the title constant that the library
    // itself uses. The edit works because the GUI file is read at BuildGui, which comes after it.
    main.insert(main.find("<testpopup"),
                std::string("<testsamplepopup title=\"") + Corvane::JuceCorvaneLib::kSampleMissingPopupTitle +
                    "\" x=\"100\" y=\"300\" w=\"200\" h=\"100\"/>");
    tree.Touch("strikefront_gui.xml", main);
    // The part name "sampledpart" selects this file. Its samplesmanager element is what makes
    // LoadActionsXml create a manager for the slot.
    tree.Touch("sampledpart_actions.xml", "<rootnode><samplesmanager extension=\".wav\"/></rootnode>");
    const platform::vst3::HostCallLock lock;
    BaseControllerTestAccess::SetSlotInstrumentId(Controller(), 1, 15); // a sampled instrument
    // An ASSERT leaves the case at once, so the slot is cleaned by a destructor. The manager goes
    // first and the instrument id is then set back to 0, before the fixture terminates the
    // controller.
    struct ClearPartOnExit
    {
        BaseController& controller;
        ~ClearPartOnExit()
        {
            controller.GetSlotInfo(1).mSamplesManager.reset();
            BaseControllerTestAccess::SetSlotInstrumentId(controller, 1, 0);
        }
    } clearPart{Controller()};
    Corvane::WrapperLib::SlotContext part = Controller().GetSlotContext(1);
    // This load already creates slot 1's manager, although there is no popup to link it to. That
    // manager is the one that the build links afterwards.
    EXPECT_NO_THROW(Controller().LoadActionsXml(part, "sampledpart")) << "no GUI yet";

    ASSERT_TRUE(Controller().BuildGui(false)) << Controller().GetMainUIBuilder()->GetLastError();
    auto* popup = dynamic_cast<RecordingSamplePopup*>(
        Controller().GetUIBuilder(0).FindComponent(Corvane::JuceCorvaneLib::kSampleMissingPopupTitle));
    ASSERT_NE(popup, nullptr);
    // Exactly one entry shows that slots without a manager are passed over and not linked with a
    // null one.
    ASSERT_EQ(popup->mManagers, (std::vector<const Corvane::ISamplesManager*>{
                                    Controller().GetSlotInfo(1).mSamplesManager.get()}))
        << "the build links the managers there are";

    // Loading again puts a new manager in the slot, so the popup must be told a second time. The
    // first recorded pointer is no longer compared after this, since its manager has been
    // replaced.
    Controller().LoadActionsXml(part, "sampledpart");
    ASSERT_NE(Controller().GetSlotInfo(1).mSamplesManager, nullptr);
    ASSERT_EQ(popup->mManagers.size(), 2u);
    EXPECT_EQ(popup->mManagers[1], Controller().GetSlotInfo(1).mSamplesManager.get());
}

// Once the GUI is built and has announced it, the listeners of every slot's samples manager
// hear the sample each sample parameter holds: found, missing, or none.
TEST_F(ControllerEditor, TheBuiltGuiHearsTheCurrentSampleOfEverySlot)
{
    // New parameters only count for a controller that starts after they were added, so the
    // controller is stopped, the description extended, and the controller started again.
    Stop();
    std::string block;
    // Each sample needs two parameters: one for the sample record and one for its path. Four pairs
    // give slot 0 two samples and slots 1 and 2 one each.
    for (const char* letter : {"A", "B", "C", "D"})
        block += std::string("<param name=\"Fixture Sample ") + letter +
                 "\" datasize=\"290\" transmittedtoprocessor=\"0\"/>\n<param name=\"Fixture Path " + letter +
                 "\" datasize=\"260\" transmittedtoprocessor=\"0\"/>\n";
    ASSERT_TRUE(AddToProductKeyboardBlock(block));
    Start(u"Editor Test Host", true);
    const platform::vst3::HostCallLock lock;
    const ParamId sampleA = ProductParamId("Fixture Sample A"), pathA = ProductParamId("Fixture Path A");
    const ParamId sampleB = ProductParamId("Fixture Sample B"), pathB = ProductParamId("Fixture Path B");
    const ParamId sampleC = ProductParamId("Fixture Sample C"), pathC = ProductParamId("Fixture Path C");
    const ParamId sampleD = ProductParamId("Fixture Sample D"), pathD = ProductParamId("Fixture Path D");
    const TempTree& tree = ProductTree::Get().Tree();
    const std::string kick = tree.Touch("samples/kick.wav", "RIFF");
    const std::string folder = tree.MakeDir("user samples");
    // The two lists belong together by position: the first sample uses the first path. The
    // controller is passed as the place where the manager reads the parameter values.
    auto makeManager = [this, &folder](std::vector<ParamId> samples, std::vector<ParamId> paths) {
        return std::make_unique<Corvane::SamplesManager>(15u, std::move(samples), std::move(paths), folder,
                                                         &Controller());
    };
    // The main view announces the finished GUI through its "GuiLoaded" signal.
    bool guiLoaded = false;
    auto& controller = dynamic_cast<TestController&>(Controller());
    // The hook runs while the builder is being made, before the GUI can announce itself, so the
    // probe is connected in time. Other slots are ignored, as only the main root sends the signal
    // that is watched here.
    controller.mOnSlotBuilder = [&guiLoaded](int32_t slot, SmartComponent* root) {
        if (slot != 0 || root == nullptr)
            return;
        root->RegisterSlot<void()>("GuiLoadedProbe", std::function<void()>([&guiLoaded] { guiLoaded = true; }));
        EXPECT_TRUE(Corvane::JuceCorvaneLib::DeclarativeUI::SignalConnector(root, root).Connect("GuiLoaded",
                                                                                                "GuiLoadedProbe"));
    };
    using Event = std::tuple<ParamId, int32_t, std::string>;
    // Keeps a reference to the case's flag and not a copy, so each event can be compared with
    // whether the GUI had announced itself by then.
    struct Heard : Corvane::ISamplesManager::IListener
    {
        explicit Heard(const bool& loaded) : guiLoaded(loaded) {}
        void SampleResolved(ParamId id, int32_t status, const std::string& path) override
        {
            events.push_back({id, status, path});
            // Once set, this stays set: a single early event marks the listener for good, even
            // when later ones arrive in time.
            heardBeforeGuiLoaded = heardBeforeGuiLoaded || !guiLoaded;
        }
        void SamplesManagerDeleted(Corvane::ISamplesManager*) override {}
        void SamplesManagerReplaced(Corvane::ISamplesManager*, Corvane::ISamplesManager*) override {}
        const bool& guiLoaded;
        bool heardBeforeGuiLoaded = false;
        std::vector<Event> events;
    } main{guiLoaded}, part1{guiLoaded}, part2{guiLoaded}; // outlive the managers, which tell them they go
    // Slot 0's manager holds a found and a missing sample; slot 1's one sample holds none, and so
    // does slot 2's.
    Controller().GetSlotInfo(0).mSamplesManager = makeManager({sampleA, sampleB}, {pathA, pathB});
    Controller().GetSlotInfo(1).mSamplesManager = makeManager({sampleC}, {pathC});
    Controller().GetSlotInfo(2).mSamplesManager = makeManager({sampleD}, {pathD});
    // Declared after the listeners and so destroyed before them: the managers go while the objects
    // they notify still exist. The hook is cleared as well because it refers to a local flag of
    // this case.
    struct ClearOnExit
    {
        TestController& controller;
        ~ClearOnExit()
        {
            controller.mOnSlotBuilder = nullptr;
            for (uint32_t slot = 0; slot < 3; ++slot)
                controller.GetSlotInfo(slot).mSamplesManager.reset();
        }
    } clear{controller};
    for (const auto& [id, path] : {std::pair{sampleA, kick}, std::pair{sampleB, tree.Path("samples/gone.wav")}})
    {
        // A sample value is a block of bytes holding the path, not a number. The values are
        // written before the listeners are added, so that the events counted below come from the
        // build and not from these edits.
        const std::vector<uint8_t> bytes =
            Corvane::WrapperLib::SerializeAudioSample(Corvane::ISamplesManager::AudioSample(path, 0));
        Controller().SetParam(2, id, ParamValue(bytes.data(), bytes.size()));
    }

    Controller().GetSlotInfo(0).mSamplesManager->AddListener(&main);
    Controller().GetSlotInfo(1).mSamplesManager->AddListener(&part1);
    Controller().GetSlotInfo(2).mSamplesManager->AddListener(&part2);
    ASSERT_TRUE(Controller().BuildGui(false)) << Controller().GetMainUIBuilder()->GetLastError();
    ASSERT_TRUE(guiLoaded);
    // Slot 0's manager reports its samples in the order in which they were given. Two events for
    // two samples also show that each is told once and not once per slot.
    ASSERT_EQ(main.events.size(), 2u);
    EXPECT_EQ(main.events[0], std::make_tuple(sampleA, int32_t{Corvane::kSampleSuccess}, kick));
    EXPECT_EQ(std::get<0>(main.events[1]), sampleB);
    EXPECT_EQ(std::get<1>(main.events[1]), Corvane::kSampleFileNotFound);
    // When the stored path does not lead to a file, the manager tries it below the user's folder.
    // The path reported is the last one tried, that is the folder's name followed by the whole
    // stored path.
    EXPECT_EQ(std::get<2>(main.events[1]), folder + tree.Path("samples/gone.wav")) << "tried in the user samples folder";
    // A sample parameter without a value still gives an event, with the empty status and an empty
    // path, so a listener can clear what it showed before.
    EXPECT_EQ(part1.events, (std::vector<Event>{{sampleC, Corvane::kSampleEmpty, std::string()}}));
    EXPECT_EQ(part2.events, (std::vector<Event>{{sampleD, Corvane::kSampleEmpty, std::string()}}));
    for (const Heard* heard : {&main, &part1, &part2})
        EXPECT_FALSE(heard->heardBeforeGuiLoaded) << "the samples are told after the GUI announced itself";
}

// The second step of a preset load reloads the samples: every slot's after a whole-instrument
// load, only the part's after a part's load.
TEST_F(ControllerEditor, ALoadedSlotReloadsTheSamplesOfTheSlotsItCovers)
{
    Stop();
    std::string block;
    for (const char* letter : {"A", "B", "C"})
        block += std::string("<param name=\"Reload Sample ") + letter +
                 "\" datasize=\"290\" transmittedtoprocessor=\"0\"/>\n<param name=\"Reload Path " + letter +
                 "\" datasize=\"260\" transmittedtoprocessor=\"0\"/>\n";
    ASSERT_TRUE(AddToProductKeyboardBlock(block));
    Start(u"Editor Test Host", true);
    const platform::vst3::HostCallLock lock;
    const TempTree& tree = ProductTree::Get().Tree();
    const std::string kick = tree.Touch("samples/reload kick.wav", "RIFF");
    const std::string folder = tree.MakeDir("user samples");
    // Records each event in full. The comparison below is on the whole list, so one event too many
    // fails just as one too few does.
    struct Heard : Corvane::ISamplesManager::IListener
    {
        void SampleResolved(ParamId id, int32_t status, const std::string& path) override
        {
            events.push_back({id, status, path});
        }
        void SamplesManagerDeleted(Corvane::ISamplesManager*) override {}
        void SamplesManagerReplaced(Corvane::ISamplesManager*, Corvane::ISamplesManager*) override {}
        std::vector<std::tuple<ParamId, int32_t, std::string>> events;
    };
    // Declared before ClearOnExit, so the managers are deleted while their listeners still exist.
    std::array<Heard, kMaxInstrumentSlots> heard; // outlive the managers, which tell them they go
    std::array<ParamId, kMaxInstrumentSlots> samples{};
    struct ClearOnExit
    {
        BaseController& controller;
        ~ClearOnExit()
        {
            for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
                controller.GetSlotInfo(slot).mSamplesManager.reset();
        }
    } clear{Controller()};
    // One letter for each slot, so this list, the parameters added above and the three flags in
    // each case below all rely on kMaxInstrumentSlots being 3.
    const char* letters[] = {"A", "B", "C"};
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
    {
        samples[slot] = ProductParamId(std::string("Reload Sample ") + letters[slot]);
        Controller().GetSlotInfo(slot).mSamplesManager = std::make_unique<Corvane::SamplesManager>(
            15u, std::vector<ParamId>{samples[slot]},
            std::vector<ParamId>{ProductParamId(std::string("Reload Path ") + letters[slot])}, folder, &Controller());
    }
    // Slot 0's sample is found; the parts' hold none.
    const std::vector<uint8_t> bytes =
        Corvane::WrapperLib::SerializeAudioSample(Corvane::ISamplesManager::AudioSample(kick, 0));
    // Set before the listeners are added, so this edit leaves no event behind. The parts' sample
    // parameters stay unset, and their reload is expected to report the empty status.
    Controller().SetParam(2, samples[0], ParamValue(bytes.data(), bytes.size()));
    for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
        Controller().GetSlotInfo(slot).mSamplesManager->AddListener(&heard[slot]);

    struct Case
    {
        uint32_t loaded;
        std::array<bool, kMaxInstrumentSlots> reloaded;
    };
    // Slot 0 stands for the whole instrument, so loading it reloads all three managers. Loading 1
    // or 2 touches only that part; for loaded 1 the expected flags are false, true, false.
    const Case cases[] = {{0, {true, true, true}}, {1, {false, true, false}}, {2, {false, false, true}}};
    ControllerPresetAdapter adapter(Controller());
    for (const Case& test : cases)
    {
        // The listeners stay attached for all three cases, so their lists are emptied before each
        // load.
        for (Heard& listener : heard)
            listener.events.clear();
        adapter.OnSlotLoaded(test.loaded, false);
        for (uint32_t slot = 0; slot < kMaxInstrumentSlots; ++slot)
        {
            using Events = std::vector<std::tuple<ParamId, int32_t, std::string>>;
            // A slot that is not covered must hear nothing at all. For a covered one the expected
            // event is the found file in slot 0 and the empty sample in the parts.
            const Events expected =
                !test.reloaded[slot] ? Events{}
                : slot == 0          ? Events{{samples[0], int32_t{Corvane::kSampleSuccess}, kick}}
                                     : Events{{samples[slot], int32_t{Corvane::kSampleEmpty}, std::string()}};
            EXPECT_EQ(heard[slot].events, expected) << "loaded " << test.loaded << ", slot " << slot;
        }
    }
}

// A browser view that is not showing takes the keyboard's results at once; a showing one
// follows by itself.
TEST_F(ControllerEditor, TheKeyboardRefreshesOnlyABrowserViewThatIsNotShowing)
{
    if (!EditorTree::Get().HasDisplay())
        GTEST_SKIP() << "no Xvfb: no window shows";
    const platform::vst3::HostCallLock lock;
    // Both a component and a browser view, because the decision depends on whether the view object
    // is showing on the screen. It starts out hidden and without a window.
    struct View : juce::Component, Corvane::WrapperLib::ControllerTesting::RecordingBrowserView
    {
        void UpdateResultList(bool) override { ++updates; }
        int updates = 0;
    } view;
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = *Controller().GetBrowserController();
    browser.setBrowserComponent(&view);
    // Runs before the view is destroyed, since it is declared after it. The browser controller
    // must let go of the view first, as it only holds a pointer to it.
    struct Reset
    {
        Corvane::JuceCorvaneLib::PresetBrowserController& browser;
        View& view;
        ~Reset()
        {
            browser.resetBrowserComponent();
            view.removeFromDesktop();
        }
    } reset{browser, view};
    // Taken after the view was handed over, so an update made by that step does not count. The
    // expectations are relative to this number.
    const int before = view.updates;
    Controller().ShowBrowserList();
    EXPECT_EQ(view.updates, before + 1) << "a hidden view is brought up to date";
    view.setBounds(0, 0, 100, 100);
    // A component only counts as showing when it is visible and belongs to a window, so both steps
    // are needed. The assertion that follows stops the case if the window did not appear, because
    // the last expectation would otherwise test a hidden view.
    view.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    view.setVisible(true);
    ASSERT_TRUE(view.isShowing());
    Controller().ShowBrowserList();
    EXPECT_EQ(view.updates, before + 1) << "a showing view is left alone";
}

// ---- The view ------------------------------------------------------------------------------------

// Every editor creation reports its duration to the performance statistics.
TEST_F(ControllerEditor, CreatingTheViewRecordsItsDuration)
{
    Corvane::JuceCorvaneLib::Performance::IPerformanceManager& performance = *Controller().GetPerformanceManager();
    // Drops durations recorded earlier, so the value found below can only come from the opening
    // that follows.
    performance.ClearNamedValues();
    const char* unit = nullptr;
    float value = -1.0f;
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(performance.GetNamedValue("BaseController::createView", unit, value));
    // At most two characters of the unit are read, so the comparison does not rely on a terminator
    // behind them.
    EXPECT_EQ(std::string(unit, strnlen(unit, 2)), "ms");
    // The value starts at -1, so zero or more shows that it was really written, even when opening
    // took less than the clock can tell.
    EXPECT_GE(value, 0.0f);
}

// The process's first editor reports, once, how long after the module's load it was ready. The
// case runs in a process of its own: another case may have made this process's first editor.
TEST_F(ControllerEditor, TheFirstEditorOfTheProcessReportsWhenItWasReady)
{
    // In this style the child process starts the test program again and runs only this case, so
    // "first editor of the process" is true there whatever ran here before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells what went wrong: 1 means that the first editor reported nothing, 2 that
    // the second could not be opened or reported again, and 0 that exactly the first one reported.
    // The child leaves through std::_Exit, which runs no destructors, so nothing after the check
    // can change the code.
    EXPECT_EXIT(
        {
            Corvane::JuceCorvaneLib::Performance::IPerformanceManager& performance =
                *Controller().GetPerformanceManager();
            const auto reported = [&] {
                // True only when the entry exists, is given in seconds and is greater than zero.
                // The named values are cleared before each opening, so an entry left from the
                // first editor is not taken for one from the second.
                const char* unit = nullptr;
                float value = -1.0f;
                return performance.GetNamedValue("First CreateView finished", unit, value) &&
                       std::string(unit, strnlen(unit, 2)) == "s" && value > 0.0f;
            };
            performance.ClearNamedValues();
            ViewPtr first = Open();
            const bool firstReported = first != nullptr && reported();
            first.reset();
            performance.ClearNamedValues();
            ViewPtr second = Open();
            const bool secondReported = second == nullptr || reported();
            std::_Exit(!firstReported ? 1 : secondReported ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The keyboards' announcer speaks whether or not the editor is open: a screen reader's user
// hears the keyboard with the window closed.
TEST_F(ControllerEditor, SpeechNeedsTheAccessibilitySettingAndTheAnnouncerSpeaksWithTheWindowClosed)
{
    RecordingSpeech speech;
    // The setting applies to the whole process and not to this controller, so the earlier value is
    // kept and restored at the end.
    const bool setting = IsAccessibilitySpeechEnabled();
    Controller().SetSpeechOutput(&speech);

    SetAccessibilitySpeechEnabled(false);
    Controller().SpeakText("unheard");
    SetAccessibilitySpeechEnabled(true);
    Controller().SpeakText("Load Bright");
    IKeyboardAnnouncer* closed = Controller().GetKeyboardAnnouncer();
    ASSERT_NE(closed, nullptr) << "no editor yet";
    // Showing and speaking are separate. ShowMessage only writes to the editor's message area, so
    // neither of the two shown texts appears in the list of spoken ones.
    closed->ShowMessage("Resonance 0.5"); // no message area to show it
    closed->Announce("Resonance");
    {
        ViewPtr view = Open();
        ASSERT_NE(view, nullptr);
        IKeyboardAnnouncer* announcer = Controller().GetKeyboardAnnouncer();
        ASSERT_NE(announcer, nullptr);
        announcer->ShowMessage("Cutoff 440 Hz");
        announcer->Announce("Cutoff");
        // Switched off while the editor is open, to show that the announcer asks for the setting
        // at each announcement and not just when it is fetched.
        SetAccessibilitySpeechEnabled(false);
        announcer->Announce("440 Hz");
    }
    SetAccessibilitySpeechEnabled(true);
    ASSERT_NE(Controller().GetKeyboardAnnouncer(), nullptr) << "the editor closed";
    // The announcer is fetched again and not kept from before, since the one used above was asked
    // for while the editor existed.
    Controller().GetKeyboardAnnouncer()->Announce("Drive");
    // Of the three texts sent to SpeakText or Announce while the editor was closed and the two
    // while it was open, plus "unheard", only those sent with the setting on remain, in their
    // order. "unheard" and "440 Hz" fell into the times when it was off.
    EXPECT_EQ(speech.mSpoken, (std::vector<std::string>{"Load Bright", "Resonance", "Cutoff", "Drive"}));

    SetAccessibilitySpeechEnabled(setting);
    // The recorder is a local object, so the controller's pointer to it is cleared before the case
    // ends.
    Controller().SetSpeechOutput(nullptr);
}

// Follows one controller through refused view names, a first view, a second view on the same GUI,
// a rebuild, and an end reported without a view. The pointers to root and builder are compared
// along the way to tell a reused GUI from a new one.
TEST_F(ControllerEditor, OnlyTheEditorGetsAViewAndReopeningReusesTheGui)
{
    EXPECT_EQ(Open("parameters"), nullptr);
    EXPECT_EQ(Open(nullptr), nullptr);
    EXPECT_EQ(Controller().GetViewComp(), nullptr) << "no GUI for another name";

    ViewPtr first = Open();
    ASSERT_NE(first, nullptr);
    DevazViewComp* root = Controller().GetViewComp();
    DevazUIBuilder* builder = Controller().GetMainUIBuilder();
    ASSERT_NE(root, nullptr);
    // The view has several base classes, whose addresses inside the object differ. Both sides are
    // therefore converted to the same base before they are compared.
    EXPECT_EQ(static_cast<Steinberg::IPlugView*>(Controller().GetEditorView()), first.get());
    EXPECT_EQ(root->GetBaseView(), static_cast<JuceCorvaneLib::DeclarativeUI::BaseView*>(Controller().GetEditorView()));
    EXPECT_EQ(builder->GetBaseView(), root->GetBaseView());
    EXPECT_FALSE(Controller().IsGuiBusy());
    const std::optional<ParamId> hostType = Controller().GetReservedInternalParamId(IndexOf("PluginHostType"), 0);
    ASSERT_TRUE(hostType.has_value());
    // The factor is 1/47: the host type's index is stored as a normalised value, so index 0 gives
    // 0 and index 47 gives 1.
    EXPECT_FLOAT_EQ(Controller().GetParamValue(*hostType), static_cast<float>(GetHostType()) * 0.021276595f);

    // Only the view ends here. The root and the builder belong to the controller and stay, which
    // is why both may still be used in the next lines.
    first.reset();
    EXPECT_EQ(Controller().GetEditorView(), nullptr) << "the view's end tells the controller";
    EXPECT_EQ(root->GetBaseView(), nullptr);
    ViewPtr second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Controller().GetViewComp(), root) << "one build";
    EXPECT_EQ(Controller().GetMainUIBuilder(), builder);
    EXPECT_EQ(root->GetBaseView(), static_cast<JuceCorvaneLib::DeclarativeUI::BaseView*>(Controller().GetEditorView()));

    {
        // A rebuild makes a new tree and leaves the controller no longer building.
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(Controller().GetEditorView()->RebuildGui());
        EXPECT_FALSE(Controller().IsGuiBusy());
        // The rebuild replaced the tree, so the earlier pointer is no longer valid and the root
        // has to be fetched again.
        root = Controller().GetViewComp();
        EXPECT_EQ(root->GetBaseView(), static_cast<JuceCorvaneLib::DeclarativeUI::BaseView*>(Controller().GetEditorView()));
    }

    LogCapture log({"gui"});
    {
        const platform::vst3::HostCallLock lock;
        // Called twice with null on purpose. The first call still finds the controller's editor
        // and drops it with two messages; the second finds none and takes the third branch.
        Controller().editorDestroyed(nullptr);
        Controller().editorDestroyed(nullptr);
    }
    EXPECT_TRUE(log.Contains("inView is null"));
    EXPECT_TRUE(log.Contains("mPlugView != null but inView == null -> we delete mPlugView anyway"));
    EXPECT_TRUE(log.Contains("mPlugView already destroyed and null"));
}

// The about box belongs to the GUI, so what the host gets back does not depend on whether there is
// one to show. The log is what reveals whether the editor's builder was really asked.
TEST_F(ControllerEditor, TheHostsAboutBoxIsAskedOfTheEditorsBuilder)
{
    // The about box is part of the second controller interface, so it is obtained by query, as a
    // host does it. It reports success even without an editor, because a host would take a failure
    // as "not supported".
    Steinberg::FUnknownPtr<Steinberg::Vst::IEditController2> second(
        static_cast<Steinberg::Vst::IEditController*>(mController.get()));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->setKnobMode(Steinberg::Vst::kLinearMode), Steinberg::kResultTrue);
    EXPECT_EQ(second->openHelp(false), Steinberg::kResultFalse);
    EXPECT_EQ(second->openAboutBox(false), Steinberg::kResultTrue) << "no editor: nothing to show, still success";

    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    // The fixture GUI has no about panel: the editor's builder says so when it is asked for it.
    LogCapture log({"gui"});
    // With true the host only wants to know whether the box is available, so nothing may be opened
    // or looked up.
    EXPECT_EQ(second->openAboutBox(true), Steinberg::kResultTrue);
    EXPECT_FALSE(log.Contains("No component called AboutPanel")) << "only checking asks nothing";
    EXPECT_EQ(second->openAboutBox(false), Steinberg::kResultTrue);
    // The builder's located error line, on "gui" at level error.
    const std::regex located(std::string(R"( \| gui +\| )") + Corvane::CLog::LevelName(Corvane::CLog::kError) +
                             R"( +\| UIBuilderSkins\.cpp:[0-9]+ \[OpenAboutBox\] No component called AboutPanel\n$)");
    const std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return std::regex_search(line, located); }))
        << ::testing::PrintToString(lines);
}

TEST_F(ControllerEditor, ResolutionFromTheStoredSizeElseTheLargestThatFits)
{
    if (!EditorTree::Get().HasDisplay())
        GTEST_SKIP() << "no Xvfb: the display's user area is not known";
    struct Case
    {
        const char* name;
        std::optional<float> stored;
        const char* resolution;
        int width;
    };
    // The GUI is 2000 wide at 100%, so 80% is 1600 and 60% is 1200. On the 1920 wide display the
    // full size does not fit and 80% is the largest that does. A stored size wins without that
    // check: 1.0 gives 2000 although it is wider than the screen.
    for (const Case& c : {Case{"fits 1920x1080", std::nullopt, "80%", 1600}, Case{"stored 1.0", 1.0f, "100%", 2000},
                          Case{"stored 0.0", 0.0f, "60%", 1200}})
    {
        SCOPED_TRACE(c.name);
        Stop();
        // A new controller for each case, because an existing GUI is reused by the next opening
        // and would keep the earlier resolution.
        Start(u"Editor Test Host", true);
        Preferences& preferences = Controller().GetSlotInfo(0).mPreferences;
        // The first case stores nothing, so the size has to be worked out from the display.
        if (c.stored)
            preferences.SetParamPreference("GUI Size", *c.stored);
        preferences.Save();
        ViewPtr view = Open();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Controller().GetUIBuilder(0).GetShared().mCurrentResolution, c.resolution);
        EXPECT_EQ(Controller().GetViewComp()->getWidth(), c.width);
        // The file would otherwise be read by the next controller and decide its size. It is
        // removed while the controller still lives, as the reference points into its slot data.
        std::filesystem::remove(preferences.GetFilePath());
    }
}

TEST_F(ControllerEditor, TheGuiSizeSettingResizesTheOpenEditorAndItsFrame)
{
    if (!EditorTree::Get().HasDisplay())
        GTEST_SKIP() << "no Xvfb: the display's user area is not known";
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    // Declared after the view and so destroyed before it, which is why the view is told to forget
    // the frame at the end.
    HostWindowTesting::TestFrame frame(nullptr);
    view->setFrame(&frame);
    const std::optional<ParamId> size = Controller().GetHelperParamId(kHelperGuiSize, 0);
    ASSERT_TRUE(size.has_value());
    struct Case
    {
        int32_t origin;
        float value;
        const char* resolution;
        int width;
    };
    // Only the controller's own edits resize; the host's change of the setting does not.
    for (const Case& c : {Case{0, 1.0f, "80%", 1600}, Case{2, 1.0f, "100%", 2000}, Case{2, 0.0f, "60%", 1200}})
    {
        SCOPED_TRACE(c.resolution);
        {
            const platform::vst3::HostCallLock lock;
            Controller().SetParam(c.origin, *size, c.value);
        }
        EXPECT_EQ(Controller().GetUIBuilder(0).GetShared().mCurrentResolution, c.resolution);
        EXPECT_EQ(Controller().GetViewComp()->getWidth(), c.width);
        // After the host's own change there is no size to push, so the frame is only checked for
        // the controller's edits.
        if (c.origin == 2)
        {
            EXPECT_EQ(frame.lastRequest.getWidth(), c.width) << "pushed to the host's frame";
        }
    }
    view->setFrame(nullptr);
    std::filesystem::remove(Controller().GetSlotInfo(0).mPreferences.GetFilePath()); // the setting is a preference
}

TEST_F(ControllerEditor, TheRenderingSettingsReachTheViewComp)
{
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    DevazViewComp& comp = *Controller().GetViewComp();
    const std::optional<ParamId> antiAliasing = Controller().GetHelperParamId(kHelperAntiAliasing, 0);
    const std::optional<ParamId> limiter = Controller().GetHelperParamId(kHelperFrameLimiter, 0);
    ASSERT_TRUE(antiAliasing && limiter);
    const platform::vst3::HostCallLock lock;
    // Origin 0 stands for a change from the host. The value is taken over, but the view is not
    // touched; only origin 2, the controller's own edit, reaches it.
    Controller().SetParam(0, *antiAliasing, 1.0f);
    Controller().SetParam(0, *limiter, 1.0f);
    EXPECT_FALSE(comp.GetMultisampling()) << "not the controller's own edit";
    EXPECT_EQ(comp.GetFrameLimit(), 1) << "what the opening editor applied, item 0";
    Controller().SetParam(2, *antiAliasing, 1.0f);
    EXPECT_TRUE(comp.GetMultisampling());
    struct Case
    {
        float value;
        int limit;
    };
    // The setting has four items, 0 to 3, spread over 0 to 1. So 1.0 is item 3 and gives a limit
    // of 3, and 1/3 is item 1 and gives 1. Item 0 gives 1 as well: the limit does not go below 1.
    for (const Case& c : {Case{1.0f, 3}, Case{1.0f / 3.0f, 1}, Case{0.0f, 1}})
    {
        Controller().SetParam(2, *limiter, c.value);
        EXPECT_EQ(comp.GetFrameLimit(), c.limit) << c.value;
    }
    EXPECT_TRUE(comp.GetMultisampling()) << "the limit leaves the anti-aliasing as it was";
    Controller().SetParam(2, *antiAliasing, 0.0f);
    EXPECT_FALSE(comp.GetMultisampling());
    EXPECT_EQ(comp.GetFrameLimit(), 1);
}

TEST_F(ControllerEditor, AttachAndRemoveSetGuiVisible)
{
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    const platform::vst3::HostCallLock lock;
    // The notifications are called directly, so no real window is needed and the result does not
    // depend on the display.
    auto* editor = static_cast<Steinberg::Vst::EditorView*>(Controller().GetEditorView());
    Controller().editorAttached(editor);
    EXPECT_FLOAT_EQ(Reserved("GUI Visible"), 1.0f);
    EXPECT_TRUE(Controller().IsSlotGuiVisible(0));
    Controller().editorRemoved(editor);
    EXPECT_FLOAT_EQ(Reserved("GUI Visible"), 0.0f);
    EXPECT_FALSE(Controller().IsSlotGuiVisible(0));
    EXPECT_FALSE(TimerRunning(Timer::kFocusTimer)) << "no focus request without an editor in the window";
}

/// What the AAX bridge receives from its hosted editor, in order.
class RecordingAAXHost final : public Corvane::IAAXHost
{
public:
    // The pairs are kept in the order of the calls, so a case can check a whole gesture from press
    // to release.
    void Notify(int32_t parameterIndex, int32_t kind) override { calls.emplace_back(parameterIndex, kind); }
    std::vector<std::pair<int32_t, int32_t>> calls;
};

/// A widget bound to one parameter through the controller's builder.
class OneParameterWidget final : public SmartComponent, public Corvane::JuceCorvaneLib::DeclarativeUI::IViewControlled
{
public:
    // The parameter id is given to the base class as a list with one entry. That list is what lets
    // the view find out which parameter the widget under the mouse belongs to.
    OneParameterWidget(Corvane::JuceCorvaneLib::DeclarativeUI::IParameterControllerGenerator* generator, int32_t id)
        : SmartComponent("OneParameterWidget"), IViewControlled(generator, std::vector<std::int32_t>{id}, this)
    {
    }
    void UpdateViewFromModel(std::int32_t) override {}
};

// Builds a mouse event on the component itself, at the same point and time as its press. The
// component is both the receiver and the origin of the event, which is how the view learns which
// widget was meant.
juce::MouseEvent EventOn(juce::Component& component)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, juce::ModifierKeys(),
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, {2.0f, 2.0f}, now, 1, false);
}

TEST_F(ControllerEditor, UnderTheAaxBridgeTheViewReportsGesturesOnParameterWidgets)
{
    {
        ViewPtr plain = Open();
        ASSERT_NE(plain, nullptr);
        // The cast starts from the host's interface, as the bridge only has that. A null result is
        // how it recognises a view without gesture reports.
        EXPECT_EQ(dynamic_cast<Corvane::AAXHostNotifier*>(plain.get()), nullptr) << "another host: a plain view";
    }
    Stop();
    // The host's name alone makes the controller create the other view class, so the controller
    // has to start again with it.
    Start(u"Corvane AAX Wrapper", true);
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    // The bridge's own test: a cast from the host's face of the view.
    auto* notifier = dynamic_cast<Corvane::AAXHostNotifier*>(view.get());
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(notifier->GetAAXHost(), nullptr);
    auto* aaxView = dynamic_cast<AAXDevazBaseView*>(Controller().GetEditorView());
    ASSERT_NE(aaxView, nullptr);

    const platform::vst3::HostCallLock lock;
    const std::optional<ParamId> id =
        ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, "Master Volume");
    ASSERT_TRUE(id.has_value());
    // An internal parameter's id is negative: no parameter of the AAX host.
    const std::optional<ParamId> internal = Controller().GetReservedInternalParamId(IndexOf("GUI Visible"), 0);
    ASSERT_TRUE(internal.has_value());
    // Three kinds of widget: one with a host parameter, one whose only parameter is internal, and
    // one with none. All three become children of the view, where the gestures are reported from.
    OneParameterWidget widget(Controller().GetMainUIBuilder(), static_cast<int32_t>(*id));
    OneParameterWidget internalWidget(Controller().GetMainUIBuilder(), static_cast<int32_t>(*internal));
    SmartComponent bare("NoParameter");
    for (juce::Component* child : std::initializer_list<juce::Component*>{&widget, &internalWidget, &bare})
        Controller().GetViewComp()->addAndMakeVisible(child);

    RecordingAAXHost host;
    // Without a registered host the press is swallowed, and it is not handed over later when the
    // host is set.
    aaxView->mouseDown(EventOn(widget));
    EXPECT_TRUE(host.calls.empty());
    notifier->SetAAXHost(&host);
    aaxView->mouseDown(EventOn(widget));
    aaxView->mouseDrag(EventOn(widget));
    aaxView->mouseDrag(EventOn(widget));
    aaxView->mouseUp(EventOn(widget));
    // The internal parameter, the component without one and the view itself each get a press and a
    // release. Any report from them would appear at the end of the list checked below.
    for (juce::Component* other : std::initializer_list<juce::Component*>{&internalWidget, &bare, Controller().GetViewComp()})
    {
        aaxView->mouseDown(EventOn(*other));
        aaxView->mouseUp(EventOn(*other));
    }
    const int32_t param = static_cast<int32_t>(*id);
    // A press is reported as kind 0, each drag as 2 and the release as 1, so the two drags give
    // two separate entries.
    EXPECT_EQ(host.calls, (std::vector<std::pair<int32_t, int32_t>>{{param, 0}, {param, 2}, {param, 2}, {param, 1}}));
    // The widgets are locals of this case, so they are taken out of the view again before they are
    // destroyed.
    for (juce::Component* child : std::initializer_list<juce::Component*>{&widget, &internalWidget, &bare})
        Controller().GetViewComp()->removeChildComponent(child);
}

TEST_F(ControllerEditor, QueuedTasksRunInOrderAndAThrowingOneStays)
{
    std::vector<int> ran;
    bool fail = true;
    Controller().PostEditorTask([&](BaseController&) { ran.push_back(1); });
    // Task 2 notes that it ran before it throws, so the list shows each attempt and not only the
    // successful ones.
    Controller().PostEditorTask([&](BaseController&) {
        ran.push_back(2);
        if (fail)
            throw std::runtime_error("no popup yet");
    });
    Controller().PostEditorTask([&](BaseController&) { ran.push_back(3); });

    LogCapture log({"internal"});
    ViewPtr first = Open();
    EXPECT_NE(first, nullptr) << "the view is answered all the same";
    EXPECT_TRUE(log.Contains("exception caught when creating view :no popup yet"));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // The task that threw stays in the queue together with the one behind it, and the queue stops
    // there. This keeps the order: task 3 does not overtake task 2.
    EXPECT_EQ(Controller().GetPendingEditorTaskCount(), 2u);
    first.reset();

    // The task holds a reference to this flag, so the same queued task succeeds on its next
    // attempt.
    fail = false;
    ViewPtr second = Open();
    // The second opening starts with the failed task and not from the beginning: 1 and 2 from the
    // first opening, then 2 again and 3.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(Controller().GetPendingEditorTaskCount(), 0u);
    second.reset();
    ViewPtr third = Open();
    EXPECT_EQ(ran.size(), 4u) << "a task that returned never runs again";

    // A controller that goes first runs none of its queued tasks.
    third.reset();
    // Queued with no view open and never followed by one. Stopping the controller must discard it,
    // as it would otherwise run on a controller that is being taken down.
    Controller().PostEditorTask([&](BaseController&) { ran.push_back(9); });
    Stop();
    EXPECT_EQ(ran.size(), 4u);
}

// A host that terminates the controller while it still holds the editor keeps a view detached
// from the view component and builder that terminate deletes; its own release ends the view.
TEST_F(ControllerEditor, TerminatingWithTheEditorOpenDetachesTheView)
{
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    // A plain pointer, usable after terminate because the host's reference in the ViewPtr keeps
    // the view alive.
    DevazBaseView* editor = Controller().GetEditorView();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetRoot(), nullptr);
    ASSERT_NE(editor->GetBuilder(), nullptr);
    // Called directly, with the view still held, unlike Stop(), which also gives up the
    // controller. The controller forgets the view, and the view loses both pointers to objects
    // that terminate deletes.
    EXPECT_EQ(Controller().terminate(), Steinberg::kResultOk);
    EXPECT_EQ(Controller().GetEditorView(), nullptr);
    EXPECT_EQ(editor->GetRoot(), nullptr);
    EXPECT_EQ(editor->GetBuilder(), nullptr);
    // Starts only after terminate, so that the log shows what the late release alone writes.
    LogCapture log({"gui", "internal"});
    // The view goes first, as it still refers to the controller. The controller pointer is then
    // emptied, so that TearDown does not terminate a second time.
    view.reset(); // the view holds the controller until the host lets it go
    mController.reset();
    // That release is the expected end of the view, no error.
    EXPECT_FALSE(log.Contains("mPlugView already destroyed and null"));
    EXPECT_FALSE(log.Contains("mPlugView == 0"));
}

TEST_F(ControllerEditor, TheMappingManagerHoldsWhileTheEditorIsBuilt)
{
    ParamMappingMgr* mappings = Controller().GetParamMappingMgr();
    ASSERT_NE(mappings, nullptr);
    std::vector<bool> during;
    // A queued task is used as a probe: it runs in the middle of the editor's creation, at a
    // moment that the case could not reach from outside.
    Controller().PostEditorTask([&](BaseController&) { during.push_back(mappings->IsGuiBuilding()); });
    EXPECT_FALSE(mappings->IsGuiBuilding());
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(during, std::vector<bool>{true}) << "the editor's tasks run while the GUI is built";
    EXPECT_FALSE(mappings->IsGuiBuilding());
}

TEST_F(ControllerEditor, ARebuildStaysMarkedAsBuildingUntilTheViewTookTheNewRoot)
{
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    ParamMappingMgr* mappings = Controller().GetParamMappingMgr();
    ASSERT_NE(mappings, nullptr);
    // The view pushes the new root's size to the host's frame as it takes the root.
    struct ProbeFrame final : Steinberg::IPlugFrame
    {
        // Called from resizeView, so the case can look at the controller's state at the exact
        // moment when the view passes on its new size.
        std::function<void()> probe;
        Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView*, Steinberg::ViewRect*) override
        {
            probe();
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        // The frame lives on the stack, so references are not counted and release never deletes
        // it.
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
    } frame;
    std::vector<bool> markedWhenPushed;
    frame.probe = [&] { markedWhenPushed.push_back(Controller().IsGuiBusy() && mappings->IsGuiBuilding()); };
    {
        const platform::vst3::HostCallLock lock;
        view->setFrame(&frame);
        // Setting the frame may already push a size, at a time when nothing is being built. Such
        // entries are dropped so that only the rebuild's pushes are judged.
        markedWhenPushed.clear();
        EXPECT_TRUE(Controller().GetEditorView()->RebuildGui());
        EXPECT_FALSE(Controller().IsGuiBusy());
        EXPECT_FALSE(mappings->IsGuiBuilding());
        view->setFrame(nullptr);
    }
    // With no push recorded, the comparison below would hold for two empty lists, so at least one
    // entry is required first.
    ASSERT_FALSE(markedWhenPushed.empty());
    EXPECT_EQ(markedWhenPushed, std::vector<bool>(markedWhenPushed.size(), true));
}

// The editor's rebuild runs the controller's own: the part editors go and a new tree is built.
TEST_F(ControllerEditor, TheEditorsRebuildReleasesThePartEditorsAndBuildsANewTree)
{
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    auto& controller = dynamic_cast<TestController&>(Controller());
    std::vector<int32_t> builders;
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    ASSERT_NE(Controller().GetSlotUIBuilder(1), nullptr);
    // A new root may be given the address of the deleted one, so comparing pointers could mislead.
    // A property set on the old root tells the two trees apart for certain.
    Controller().GetViewComp()->getProperties().set("old tree", true);
    // Set after the part was built, so the list holds only the builders that the rebuild creates.
    // A single 0 means that the main GUI was made once and the part not at all.
    controller.mOnSlotBuilder = [&](int32_t slot, SmartComponent*) { builders.push_back(slot); };

    EXPECT_TRUE(Controller().GetEditorView()->RebuildGui());
    controller.mOnSlotBuilder = nullptr;
    EXPECT_EQ(Controller().GetSlotUIBuilder(1), nullptr) << "the part editor was released";
    EXPECT_FALSE(Controller().IsSlotGuiVisible(1));
    EXPECT_EQ(builders, std::vector<int32_t>{0}) << "the main GUI was built again";
    DevazViewComp* root = Controller().GetViewComp();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->getProperties().contains("old tree")) << "a new tree";
    EXPECT_EQ(Controller().GetEditorView()->GetRoot(), root);
    EXPECT_EQ(Controller().GetMainUIBuilder()->GetRootComponent(), root);
}

// The GUI's buttons reach the editor through the root's slots, connected as the builder
// connects them.
TEST_F(ControllerEditor, TheRootsSlotsReachTheEditor)
{
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    // Stands for a button of the GUI: an object with a registered signal, connected by name in the
    // same way as the builder connects the GUI file's widgets.
    struct Button : JuceCorvaneLib::DeclarativeUI::Signals
    {
        Button() { RegisterSignal("Clicked", &clicked); }
        boost::signals2::signal<void()> clicked;
    } button;
    const platform::vst3::HostCallLock lock;
    DevazBaseView& editor = *Controller().GetEditorView();
    // Connects, sends the signal and disconnects again. Without the last step each later press
    // would also run the slots of all earlier ones.
    const auto press = [&](const std::string& slot) {
        JuceCorvaneLib::DeclarativeUI::SignalConnector connector(&button, Controller().GetViewComp());
        ASSERT_TRUE(connector.Connect("Clicked", slot)) << slot;
        button.clicked();
        connector.Disconnect("Clicked", slot);
    };

    // The zoom steps through the GUI's resolutions in their order and stops at both ends.
    DevazUIBuilder& builder = Controller().GetUIBuilder(0);
    // Fixes the starting point. From 80% the steps are 100%, again 100% because it is the largest,
    // then 80%, 60% and again 60%, the smallest.
    builder.SetResolution("80%");
    const std::vector<std::pair<std::string, std::string>> zooms = {
        {"ZoomIn", "100%"}, {"ZoomIn", "100%"}, {"ZoomOut", "80%"}, {"ZoomOut", "60%"}, {"ZoomOut", "60%"}};
    for (const auto& [slot, resolution] : zooms)
    {
        press(slot);
        EXPECT_EQ(builder.GetShared().mCurrentResolution, resolution) << slot;
    }

    // The standalone application is asked for its audio settings: notification 0 without data.
    struct Listener : Corvane::WrapperLib::IStandaloneHostListener
    {
        void OnHostNotification(int32_t code, const void* data, uint64_t size) override
        {
            heard.emplace_back(code, data == nullptr && size == 0);
        }
        std::vector<std::pair<int32_t, bool>> heard;
    } listener;
    editor.SetHostListener(&listener);
    // Registering a listener may itself send notifications, so the list is emptied before the
    // press.
    listener.heard.clear();
    press("OpenAudioSettings");
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int32_t, bool>>{{0, true}}));
    editor.ClearHostListener();

    // The preset browser opens with its search field focused, as Ctrl+F does.
    Corvane::WrapperLib::ControllerTesting::RecordingBrowserView panel;
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = *Controller().GetBrowserController();
    browser.setBrowserComponent(&panel);
    panel.calls.clear();
    press("FocusSearchBar");
    EXPECT_EQ(panel.calls, std::vector<std::string>{"FocusSearchBar all"});
    browser.resetBrowserComponent();

    // The current part's mappings are filled again with the default hardware mappings and macros.
    LogCapture log({"timing"});
    // Only the first part of the log line is compared, because the duration measured follows it.
    press("Automap");
    EXPECT_TRUE(log.Contains("LoadCurrentSlot 0 Mappings (1) and macros (1) : "));
}

TEST_F(ControllerEditor, AnEditWithAPartButtonHeldTogglesThePartsTransferAndSaysSo)
{
    Stop();
    // The three tab parameters must be added directly after one another. The case reaches part 1's
    // button as the id after the first one, so a parameter between them would be pressed instead.
    std::string block;
    for (const char* name : {"SlotTransfer1_Master Volume", "ControllerTabSelect1", "ControllerTabSelect2",
                             "ControllerTabSelect3", "MapControllerTab"})
        block += std::string("<param name=\"") + name +
                 "\" transmittedtoprocessor=\"0\"><item text=\"Off\"/><item text=\"On\"/></param>\n";
    ASSERT_TRUE(AddToProductKeyboardBlock(block));
    Start(u"Editor Test Host", true);
    RecordingSpeech speech;
    const bool setting = IsAccessibilitySpeechEnabled();
    SetAccessibilitySpeechEnabled(true);
    Controller().SetSpeechOutput(&speech);
    // Restores the process-wide speech setting and takes the local recorder away from the
    // controller, also when an assertion ends the case early.
    struct Restore
    {
        BaseController& controller;
        bool setting;
        ~Restore()
        {
            SetAccessibilitySpeechEnabled(setting);
            controller.SetSpeechOutput(nullptr);
        }
    } restore{Controller(), setting};

    const platform::vst3::HostCallLock lock;
    const std::optional<ParamId> volume =
        ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, "Master Volume");
    const std::optional<ParamId> transfer = ParameterDescriptors::GetSlotParamIdFromName(
        BaseController::kProductInstrumentId, 0, "SlotTransfer1_Master Volume");
    ASSERT_TRUE(volume && transfer);
    ParamMappingMgr& mappings = *Controller().GetParamMappingMgr();
    const std::string name = Controller().GetParamDescriptor(*volume).mDisplayName;
    // The keyboard's part 1 select button: the second of the three "select" parameters.
    const std::optional<ParamId> select = Controller().GetMandatoryParamId(3, 0);
    ASSERT_TRUE(select && Controller().GetMandatoryParamId(13, 0));
    // The button is moved with origin 0, as a change from outside, since a press counts as coming
    // from the hardware and not from the editor.
    const auto press = [&](bool down) { Controller().SetParam(0, *select + 1, down ? 1.0f : 0.0f); };

    // The value is changed at each step because the switch is made by an edit and not by the
    // button. Step by step: 0.3 without the button leaves the transfer at 0, 0.4 with it held sets
    // 1, 0.5 in the same hold changes nothing, and 0.6 in a new hold sets it back to 0.
    Controller().SetParam(0, *volume, 0.3f);
    EXPECT_EQ(Controller().GetParamValue(*transfer), 0.0f) << "no part button held";
    press(true);
    ASSERT_TRUE(mappings.IsSlotSelectHeld(1));
    Controller().SetParam(0, *volume, 0.4f);
    EXPECT_EQ(Controller().GetParamValue(*transfer), 1.0f);
    EXPECT_TRUE(mappings.IsChangedByHardware());
    // The name and the part are joined without a space, and the expectation follows that text
    // exactly.
    EXPECT_EQ(speech.mSpoken, (std::vector<std::string>{name + "Part 1 On"}));
    Controller().SetParam(0, *volume, 0.5f);
    EXPECT_EQ(Controller().GetParamValue(*transfer), 1.0f) << "once per hold";
    EXPECT_EQ(speech.mSpoken.size(), 1u);
    press(false);
    EXPECT_FALSE(mappings.IsSlotSelectHeld(1));
    press(true);
    Controller().SetParam(0, *volume, 0.6f);
    EXPECT_EQ(Controller().GetParamValue(*transfer), 0.0f) << "a new hold toggles again";
    EXPECT_EQ(speech.mSpoken.back(), name + "Part 1 Off");
    press(false);
}

TEST_F(ControllerEditor, TheProductsFollowingValuesComeWithAnEdit)
{
    const platform::vst3::HostCallLock lock;
    const std::optional<ParamId> volume =
        ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, "Master Volume");
    const std::optional<ParamId> threshold =
        ParameterDescriptors::GetSlotParamIdFromName(BaseController::kProductInstrumentId, 0, "CompKestrane_Threshold");
    ASSERT_TRUE(volume && threshold);
    // Half of the edited value is given to a second parameter. Other ids return an empty list, so
    // the threshold's own change brings no further ones and the chain ends there.
    static_cast<TestController&>(Controller()).mFollowing = [&](ParamId id, float value) {
        std::vector<std::pair<ParamId, float>> following;
        if (id == *volume)
            following.emplace_back(*threshold, value / 2.0f);
        return following;
    };
    Controller().SetParam(0, *volume, 0.8f);
    EXPECT_FLOAT_EQ(Controller().GetParamValue(*threshold), 0.4f);
    // The function refers to locals of this case, so it is removed before they end.
    static_cast<TestController&>(Controller()).mFollowing = nullptr;
}

// ---- Part views ------------------------------------------------------------------------------------

TEST_F(ControllerEditor, APartGuiIsBuiltWhileItsPlaceholderIsInBuildingMode)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    SmartComponent* placeholder = Controller().GetUIBuilder(0).FindComponent("Slot 1 View");
    ASSERT_NE(placeholder, nullptr);
    std::vector<bool> building;
    const Corvane::JuceCorvaneLib::IDrawable* rootParent = nullptr;
    auto& controller = static_cast<TestController&>(Controller());
    // The hook runs in the middle of the part's build, which is the only time at which the
    // placeholder's mode and the root's parent can be seen as the builder sees them.
    controller.mOnSlotBuilder = [&](int32_t slot, SmartComponent* root) {
        building.push_back(placeholder->IsInBuildingMode());
        // The parent is read through the drawable base and not through JUCE's component tree, as
        // the two are separate relations.
        rootParent = static_cast<Corvane::JuceCorvaneLib::ADrawable*>(root)->GetParent();
        EXPECT_EQ(slot, 1);
    };
    EXPECT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    controller.mOnSlotBuilder = nullptr;
    EXPECT_EQ(building, std::vector<bool>{true});
    EXPECT_FALSE(placeholder->IsInBuildingMode()) << "the mode is restored after the build";
    EXPECT_EQ(rootParent, static_cast<Corvane::JuceCorvaneLib::IDrawable*>(placeholder))
        << "the part's root takes the placeholder's drawable as its parent";
    // A build that fails restores the mode too.
    EXPECT_FALSE(Controller().BuildSlotViews(1, "widepart", false, false));
    EXPECT_FALSE(placeholder->IsInBuildingMode());
}

TEST_F(ControllerEditor, TheControllerIsBusyWhileAPartGuiBuildsAPresetLoadsOrAStateIsRestored)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    EXPECT_FALSE(Controller().IsBusy());
    auto* presets = dynamic_cast<Corvane::WrapperLib::PresetManager*>(Controller().GetPresetManager());
    ASSERT_NE(presets, nullptr);

    std::vector<bool> busy;
    auto& controller = static_cast<TestController&>(Controller());
    // Two answers are taken at the same moment. The controller is busy, but the preset manager
    // must not report a load, since a part GUI being built is neither a load nor a restore.
    controller.mOnSlotBuilder = [&](int32_t, SmartComponent*) {
        busy.push_back(Controller().IsBusy());
        busy.push_back(presets->IsLoadingOrRestoring());
    };
    EXPECT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    controller.mOnSlotBuilder = nullptr;
    EXPECT_EQ(busy, (std::vector<bool>{true, false})) << "a part GUI in the making is no load";
    EXPECT_FALSE(Controller().IsBusy());

    presets->SetPresetLoading(true, 1);
    EXPECT_TRUE(Controller().IsBusy());
    EXPECT_TRUE(presets->IsLoadingOrRestoring());
    presets->SetPresetLoading(false, 1);
    EXPECT_FALSE(Controller().IsBusy());
    EXPECT_FALSE(presets->IsLoadingOrRestoring());

    // The restoring flag is set through the test access, without a real state. It has to be taken
    // back, as nothing else in this case would end it.
    BaseControllerTestAccess::SetRestoring(Controller(), true);
    EXPECT_TRUE(Controller().IsBusy());
    EXPECT_TRUE(presets->IsLoadingOrRestoring());
    BaseControllerTestAccess::SetRestoring(Controller(), false);
    EXPECT_FALSE(Controller().IsBusy());
}

TEST_F(ControllerEditor, APartGuiIsBuiltIntoItsPlaceholderAndRemoved)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    DevazUIBuilder& main = Controller().GetUIBuilder(0);
    SmartComponent* placeholder = main.FindComponent("Slot 1 View");
    SmartComponent* toolbarPlace = main.FindComponent("Slot 1 Toolbar_Specific");
    SmartComponent* content = main.FindComponent("Settings Slot 1 Content");

    // One call fills four places of the main GUI: the view, the upper and lower toolbar and the
    // settings page. Each is checked below, and each has to be emptied again when the part goes.
    EXPECT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    ASSERT_NE(Controller().GetSlotUIBuilder(1), nullptr);
    SmartComponent* partRoot = placeholder->GetChild("Slot 1 View Comp", false);
    ASSERT_NE(partRoot, nullptr);
    EXPECT_TRUE(partRoot->NeedsOpenGLRepaint());
    EXPECT_EQ(partRoot->getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_NE(partRoot->GetChild("part body", true), nullptr);
    // The toolbar: its children end at 100; x = 300 - 40 / 4 - 100, centred in the 40 high place.
    SmartComponent* toolbar = toolbarPlace->GetChild("Toolbar_Specific", false);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->getBounds(), juce::Rectangle<int>(190, 0, 100, 40));
    EXPECT_NE(main.FindComponent("Slot 1 Toolbar_bottom_Specific")->GetChild("Toolbar_bottom_Specific", false), nullptr);
    SmartComponent* panel = content->GetChild("settingsPanel", false);
    ASSERT_NE(panel, nullptr);
    // The place grows or shrinks to the panel's height, while the panel takes over the width of
    // the place.
    EXPECT_EQ(content->getHeight(), 90);
    EXPECT_EQ(panel->getWidth(), content->getWidth());
    EXPECT_TRUE(Controller().IsSlotGuiVisible(1));

    // Despite its name, this call only takes the part down; building again is left to the caller.
    // It returns true here because the part was visible before, which tells the caller whether to
    // build it again.
    EXPECT_TRUE(Controller().RebuildSlotViews(1, false)) << "answers the visibility it had";
    EXPECT_EQ(Controller().GetSlotUIBuilder(1), nullptr);
    EXPECT_EQ(placeholder->GetNumChildRecords(), 0);
    EXPECT_EQ(toolbarPlace->GetChild("Toolbar_Specific", false), nullptr);
    EXPECT_EQ(content->GetChild("settingsPanel", false), nullptr);
    EXPECT_FALSE(Controller().IsSlotGuiVisible(1));
    EXPECT_TRUE(Controller().BuildSlotGui(1)) << "no light part GUIs in this product";
}

TEST_F(ControllerEditor, AWholeGuiBuildReleasesThePartGuisFirst)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    // Two ways to the same end: a second build of the main GUI, and the release that it makes use
    // of, called by itself.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "the next build" : "the parts' release itself");
        ASSERT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
        ASSERT_TRUE(Controller().IsSlotGuiVisible(1));
        if (round == 0)
            ASSERT_TRUE(Controller().BuildGui(false));
        else
            Controller().ReleaseSlotEditors();
        EXPECT_EQ(Controller().GetSlotUIBuilder(1), nullptr);
        EXPECT_FALSE(Controller().IsSlotGuiVisible(1)) << "no part GUI shows once its editor is gone";
    }
    // The toolbar place is looked up again in the current main GUI. In the first round the main
    // GUI was replaced, so a pointer from before would be of no use.
    EXPECT_EQ(Controller().GetUIBuilder(0).FindComponent("Slot 1 Toolbar_Specific")->GetChild("Toolbar_Specific", false),
              nullptr);
}

// A previewed store sound is no part set-up of the user's: entering preview mode drops the part
// views with their toolbars; leaving it keeps them.
TEST_F(ControllerEditor, PreviewModeDropsThePartViews)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    DevazUIBuilder& main = Controller().GetUIBuilder(0);
    SmartComponent* placeholder = main.FindComponent("Slot 1 View");
    SmartComponent* toolbarPlace = main.FindComponent("Slot 1 Toolbar_Specific");
    ASSERT_NE(placeholder, nullptr);
    ASSERT_NE(toolbarPlace, nullptr);
    ASSERT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    // Leaving preview mode takes two steps, the flag and the notification, and both are made here
    // so that a failed assertion does not leave the controller in that mode.
    struct LeavePreview
    {
        BaseController& controller;
        ~LeavePreview()
        {
            controller.SetPreviewMode(false);
            controller.OnPreviewModeChanged();
        }
    } leave{Controller()};

    Controller().SetPreviewMode(false);
    // Announcing a change while the flag is off must not touch the part. Only the same call with
    // the flag on removes it, so it is the mode that counts and not the notification.
    Controller().OnPreviewModeChanged();
    ASSERT_NE(Controller().GetSlotUIBuilder(1), nullptr) << "outside preview mode the part stays";
    EXPECT_NE(toolbarPlace->GetChild("Toolbar_Specific", false), nullptr);

    Controller().SetPreviewMode(true);
    Controller().OnPreviewModeChanged();
    EXPECT_EQ(Controller().GetSlotUIBuilder(1), nullptr);
    EXPECT_EQ(placeholder->GetNumChildRecords(), 0);
    EXPECT_EQ(toolbarPlace->GetChild("Toolbar_Specific", false), nullptr);
    EXPECT_FALSE(Controller().IsSlotGuiVisible(1));
}

TEST_F(ControllerEditor, WithTheStandardWidgetsAPartGuiIsBuiltOnTheOpenGLAdapter)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    DevazUIBuilder& main = Controller().GetUIBuilder(0);
    // The creators are added to the main builder after its GUI was built. The part's root comes
    // from there, which is why it is now the adapter class and not the plain component.
    Corvane::JuceCorvaneLib::AddStandardWidgetCreators(main);
    LogCapture log({"gui"});
    EXPECT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    SmartComponent* partRoot = main.FindComponent("Slot 1 View")->GetChild("Slot 1 View Comp", false);
    auto* adapter = dynamic_cast<Corvane::JuceCorvaneLib::BaseViewOpenGLAdapter*>(partRoot);
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(adapter->NeedsOpenGLRepaint());
    EXPECT_NE(adapter->GetChild("part body", true), nullptr);
    // Leaves out the first letter so that both "Error" and "error" are found.
    EXPECT_FALSE(log.Contains("rror")) << "built without error";
}

TEST_F(ControllerEditor, APartToolbarWiderThanItsPlaceFailsTheBuild)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    LogCapture log({"gui"});
    // The log collects the messages of all three failing calls, since it is not cleared between
    // them: a toolbar that is too wide, a part without a GUI file, and a slot for which the main
    // GUI has no view.
    EXPECT_FALSE(Controller().BuildSlotViews(1, "widepart", false, false));
    EXPECT_TRUE(log.Contains("Error when loading specific toolbar - w:500 must be < 300"));
    EXPECT_FALSE(Controller().BuildSlotViews(1, "nosuchpart", false, false));
    EXPECT_FALSE(Controller().BuildSlotViews(2, "partfixture", false, false));
    EXPECT_TRUE(log.Contains("The GUI file does not contain any instrument View"));
}

/// A preset manager that records the editor's events.
class EventPresetManager : public Corvane::JuceCorvaneLib::IPresetManager
{
public:
    void ReportEvent(const std::string& category, const std::string& action, const std::string& label) override
    {
        // Joined into a single text with slashes, so that one comparison checks category, action
        // and label together.
        mEvents.push_back(category + "/" + action + "/" + label);
    }
    std::vector<std::string> mEvents;
};

TEST_F(ControllerEditor, APartBuildReportsItsOpeningAndGetsItsConstantsAndColours)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    DevazUIBuilder& main = Controller().GetUIBuilder(0);
    Corvane::JuceCorvaneLib::IPresetManager* product = Controller().GetPresetManager();
    EventPresetManager events;
    // Swapped only after the main GUI was built, so that the part's build alone reports to the
    // recorder. The guard below puts the product's manager back before the recorder is destroyed.
    BaseControllerTestAccess::SetPresetManager(Controller(), &events);
    struct Restore
    {
        BaseController& controller;
        Corvane::JuceCorvaneLib::IPresetManager* presets;
        ~Restore() { BaseControllerTestAccess::SetPresetManager(controller, presets); }
    } restore{Controller(), product};
    // Names the one instrument whose GUI gets the extra space at the bottom. The value 30 is
    // checked as a constant of the part's builder, where its GUI file can use it.
    BaseControllerTestAccess::SetBottomPaddedInstrument(Controller(), "colourpart");

    LogCapture log({"gui"});
    ASSERT_TRUE(Controller().BuildSlotViews(1, "colourpart", false, false));
    EXPECT_EQ(events.mEvents, (std::vector<std::string>{"GUI/Open Instrument/colourpart"}));
    DevazUIBuilder* part = Controller().GetSlotUIBuilder(1);
    ASSERT_NE(part, nullptr);
    const auto padding = part->GetShared().mDoubleConstants.find("SONARIUM_BOTTOM_PADDING");
    ASSERT_NE(padding, part->GetShared().mDoubleConstants.end());
    EXPECT_EQ(padding->second, 30.0);
    EXPECT_EQ(part->GetBrowserLink(), &main) << "the part works with the main GUI's browser";
    // The toolbar's button and the main GUI's close button in the part's colours.
    SmartComponent* toolbar = main.FindComponent("Slot 1 Toolbar_Specific")->GetChild("Toolbar_Specific", false);
    ASSERT_NE(toolbar, nullptr);
    auto* button = dynamic_cast<Corvane::JuceCorvaneLib::Button*>(toolbar->GetChild("part button a", true));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Text().GetTextColour(), juce::Colour(0xff445566u));
    auto* close = dynamic_cast<Corvane::JuceCorvaneLib::Button*>(main.FindComponent("Close Instrument View 1"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetOnColour(), juce::Colour(0xff445566u));
    EXPECT_EQ(close->Background().GetColour(), juce::Colour(0xff112233u));
    EXPECT_FALSE(log.Contains("not existing"));

    // Another instrument: no padding; a part without the colours says so and keeps its look.
    Controller().RebuildSlotViews(1, true);
    ASSERT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    part = Controller().GetSlotUIBuilder(1);
    EXPECT_EQ(part->GetShared().mDoubleConstants.count("SONARIUM_BOTTOM_PADDING"), 0u);
    EXPECT_TRUE(log.Contains("Color constant BROWSER_SPEC_COLOR_1 not existing"));
    // One report for each of the two full builds so far. The light builds that follow leave this
    // number unchanged.
    EXPECT_EQ(events.mEvents.size(), 2u);

    // A light build of a superseded instrument builds nothing and succeeds.
    const std::string superseded = Corvane::JuceCorvaneLib::GetInstrumentNameForIndex(16);
    ASSERT_EQ(Corvane::JuceCorvaneLib::GetInstrumentIndex(superseded), 16u);
    Controller().RebuildSlotViews(1, true);
    // The third argument asks for the light build. For this instrument that answers true without
    // creating a builder, so success alone does not mean that the slot has a GUI.
    EXPECT_TRUE(Controller().BuildSlotViews(1, superseded, true, false));
    EXPECT_EQ(Controller().GetSlotUIBuilder(1), nullptr);
    EXPECT_FALSE(Controller().BuildSlotViews(1, "partfixture", true, false)) << "no side panel file";
    EXPECT_EQ(events.mEvents.size(), 2u) << "a light build reports nothing";
}

TEST_F(ControllerEditor, TearingAPartDownEndsTheRootsConnectionsIntoIt)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    ASSERT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    DevazViewComp& root = *Controller().GetViewComp();
    SmartComponent* body = Controller().GetSlotUIBuilder(1)->FindComponent("part body");
    ASSERT_NE(body, nullptr);
    int calls = 0;
    body->RegisterSlot<void()>("Probe", std::function<void()>([&calls] { ++calls; }));
    using Corvane::JuceCorvaneLib::DeclarativeUI::SignalConnector;
    // The connection starts at the main root, which outlives the part, and ends at a component
    // inside the part. Such a connection has to be removed with the part, or the next signal would
    // call into a deleted object.
    ASSERT_TRUE(SignalConnector(&root, body).Connect("SlotLoaded", "Probe"));
    const auto intoPart = [&] {
        // Counts the root's own records by their destination. After the teardown the pointer
        // serves only as an address to compare and is not followed.
        return std::count_if(root.mConnections.begin(), root.mConnections.end(),
                             [&](const auto& entry) { return entry.first.destination == body; });
    };
    ASSERT_EQ(intoPart(), 1);
    root.EmitSlotLoaded();
    EXPECT_EQ(calls, 1);

    Controller().RebuildSlotViews(1, true);
    EXPECT_EQ(intoPart(), 0) << "no record of a connection into the deleted part";
    root.EmitSlotLoaded();
    EXPECT_EQ(calls, 1);
}

// A part GUI's "View Component" is the main view: the part's background shows there while the
// part lives, and the part's teardown leaves the main GUI's background and connections.
TEST_F(ControllerEditor, APartGuiSharesTheMainViewAndLeavesItAsItWas)
{
    using Corvane::JuceCorvaneLib::DeclarativeUI::IOpenGLBackground;
    using Corvane::JuceCorvaneLib::DeclarativeUI::SignalConnector;
    const platform::vst3::HostCallLock lock;
    const TempTree& tree = ProductTree::Get().Tree();
    // Adds a backdrop element before the given tag and names it as the background of the whole
    // GUI. The 11 is the length of "<components", so the attribute lands directly behind the tag's
    // name. The position is searched again after the first insertion, which may have moved it.
    const auto withBackdrop = [](std::string text, const std::string& backdrop, const std::string& before) {
        text.insert(text.find(before),
                    "<testbackdrop title=\"" + backdrop + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>");
        text.insert(text.find("<components") + 11, " opengl-bg=\"" + backdrop + "\"");
        return text;
    };
    tree.Touch("strikefront_gui.xml",
               withBackdrop(FileText(tree.Path("strikefront_gui.xml")), "main backdrop", "<testpopup"));
    tree.Touch("bgpart_gui.xml", withBackdrop(FileText(kData + "partfixture_gui.xml"), "part backdrop",
                                              "<smartcomponent title=\"part body\""));
    ASSERT_TRUE(Controller().BuildGui(false));
    DevazViewComp& view = *Controller().GetViewComp();
    auto* mainBackdrop =
        dynamic_cast<IOpenGLBackground*>(Controller().GetUIBuilder(0).FindComponent("main backdrop"));
    ASSERT_NE(mainBackdrop, nullptr);
    // The starting point for the comparison at the end: the part takes this pointer's place while
    // it lives, and its removal must bring exactly this one back.
    ASSERT_EQ(view.GetOpenGLBackground(), mainBackdrop);
    int calls = 0;
    view.RegisterSlot<void()>("Probe", std::function<void()>([&calls] { ++calls; }));
    // A connection from the view to itself. The part's teardown removes connections that end in
    // the part, and since the part also knows this view as its "View Component", this one could be
    // taken for the part's.
    ASSERT_TRUE(SignalConnector(&view, &view).Connect("SlotLoaded", "Probe"))
        << "the main GUI's own connection";

    ASSERT_TRUE(Controller().BuildSlotViews(1, "bgpart", false, false));
    DevazUIBuilder* part = Controller().GetSlotUIBuilder(1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->FindComponent("View Component"), &view);
    auto* partBackdrop = dynamic_cast<IOpenGLBackground*>(part->FindComponent("part backdrop"));
    ASSERT_NE(partBackdrop, nullptr);
    EXPECT_EQ(view.GetOpenGLBackground(), partBackdrop);

    Controller().RebuildSlotViews(1, true);
    EXPECT_EQ(view.GetOpenGLBackground(), mainBackdrop) << "no pointer into the deleted part";
    view.EmitSlotLoaded();
    EXPECT_EQ(calls, 1) << "the view's connection to itself stays";
}

// A torn-down part takes its images out of the image manager's caches.
TEST_F(ControllerEditor, TearingAPartDownEmptiesTheImageCaches)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    // The process id keeps test programs that run at the same time from using the same file.
    const std::filesystem::path png =
        std::filesystem::temp_directory_path() / ("vst3_editor_part_" + std::to_string(getpid()) + ".png");
    {
        juce::Image image(juce::Image::ARGB, 3, 2, true);
        // Image and stream live in their own block, so the file is complete and closed before its
        // size is read.
        juce::FileOutputStream out(juce::File(png.string()));
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
    Corvane::JuceCorvaneLib::CorvaneImageManager& images = Corvane::JuceCorvaneLib::CorvaneImageManager::GetInstance();
    ASSERT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    // A size recorded in the cache outlives its file until the cache is emptied.
    int width = 0;
    int height = 0;
    ASSERT_TRUE(images.GetImageSize(png.string(), width, height, true));
    // With the file gone, a size can only come from the cache. The successful call after this
    // proves that the entry is there, so the failing one after the teardown proves that it was
    // dropped.
    std::filesystem::remove(png);
    ASSERT_TRUE(images.GetImageSize(png.string(), width, height, true));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);

    Controller().RebuildSlotViews(1, false);
    EXPECT_FALSE(images.GetImageSize(png.string(), width, height, true)) << "the cached size went with the part";
}

// A torn-down part's "GUI Visible" goes to 0 unless the part slots are rebuilt as a whole. The part
// slot of this fixture has no reserved parameters: its row borrows slot 0's "GUI Visible".
TEST_F(ControllerEditor, TearingAPartDownSparesAWholeRebuildsVisibility)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    const std::optional<ParamId> visible = Controller().GetReservedInternalParamId(kReservedGuiVisible, 0);
    ASSERT_TRUE(visible.has_value());
    // A reference into the controller's own table, so writing to it changes which parameter the
    // controller uses as slot 1's visibility.
    ParamId& row = BaseControllerTestAccess::Tables(Controller()).mReservedInternal[1][kReservedGuiVisible];
    struct Restore
    {
        BaseController& controller;
        ParamId& row;
        ParamId previousRow;
        ParamId id;
        float previousValue;
        ~Restore()
        {
            row = previousRow;
            BaseControllerTestAccess::SetRebuildingPartSlots(controller, false);
            controller.SetParam(2, id, previousValue);
        }
    } restore{Controller(), row, row, *visible, Controller().GetParamValue(*visible)};
    // Comes after the guard was set up: the guard's third value is a copy of the entry as it was,
    // and had to be taken before it is overwritten here.
    row = *visible;
    struct Case
    {
        bool whole;
        bool answer;
        float after;
    };
    // A single part answers with the visibility that it had and sets the parameter to 0. In a
    // whole rebuild the answer is false and the parameter stays at 1, so that the rebuild can
    // still read which parts were shown.
    for (const Case& c : {Case{false, true, 0.0f}, Case{true, false, 1.0f}})
    {
        SCOPED_TRACE(c.whole ? "rebuilt as a whole" : "one part");
        ASSERT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
        // Set by hand in each round, because the first round leaves the parameter at 0.
        Controller().SetParam(2, *visible, 1.0f);
        BaseControllerTestAccess::SetRebuildingPartSlots(Controller(), c.whole);
        EXPECT_EQ(Controller().RebuildSlotViews(1, true), c.answer);
        EXPECT_FLOAT_EQ(Controller().GetParamValue(*visible), c.after);
    }
}

// With the GUI rendering through OpenGL on screen, a torn-down part hears that its context closes
// (on the OpenGL thread) before it is deleted.
TEST_F(ControllerEditor, TearingAPartDownClosesItsOpenGLContextBeforeDeletingIt)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not under AddressSanitizer (X client library and OpenGL driver)";
#endif
    if (!EditorTree::Get().HasDisplay())
        GTEST_SKIP() << "no Xvfb: nothing shows";
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    const platform::vst3::HostCallLock lock;
    DevazViewComp* root = Controller().GetViewComp();
    ASSERT_NE(root, nullptr);
    // The editor's base view on screen, as a host window shows it.
    auto* base = root->GetBaseView();
    ASSERT_NE(base, nullptr);
    base->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    base->setVisible(true);
    // The OpenGL context is detached before the window that it draws into is removed. The guard is
    // declared last and therefore runs while the view and the lock still exist.
    struct Cleanup
    {
        juce::Component& base;
        DevazViewComp& root;
        ~Cleanup()
        {
            root.DetachOpenGL();
            base.removeFromDesktop();
        }
    } cleanup{*base, *root};
    root->AttachToParentRenderState();
    if (root->GetOpenGLContext() == nullptr)
        GTEST_SKIP() << "no OpenGL (GLX) context on the virtual display";

    // The closing call arrives on the OpenGL thread and the deletion on this one, so the list is
    // guarded by a mutex and shows the true order of the two.
    struct Events
    {
        std::mutex mutex;
        std::vector<std::string> seen;
        void Add(std::string what)
        {
            const std::lock_guard<std::mutex> hold(mutex);
            seen.push_back(std::move(what));
        }
    } events;
    struct Probe : SmartComponent
    {
        explicit Probe(Events& events) : SmartComponent("closing probe"), mEvents(events) {}
        ~Probe() override { mEvents.Add("deleted"); }
        void OpenGLContextClosing() override
        {
            // Resources can only be freed while a context is current, so the entry tells whether
            // one was, and not just that the call came.
            mEvents.Add(juce::OpenGLContext::getCurrentContext() != nullptr ? "closing, context current" : "closing");
            SmartComponent::OpenGLContextClosing();
        }
        Events& mEvents;
    };
    ASSERT_TRUE(Controller().BuildSlotViews(1, "partfixture", false, false));
    SmartComponent* placeholder = root->GetChild("Slot 1 View", true);
    ASSERT_NE(placeholder, nullptr);
    // Added twice because there are two trees: AddChild enters the probe into the component's own
    // child records, and addChildComponent into JUCE's. The teardown deletes it with the
    // placeholder's children, so the case does not delete it.
    auto* probe = new Probe(events);
    placeholder->AddChild(probe);
    placeholder->addChildComponent(probe);

    Controller().RebuildSlotViews(1, false);
    // The lock is taken once more for reading, as the OpenGL thread may still exist.
    const std::lock_guard<std::mutex> hold(events.mutex);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"closing, context current", "deleted"}));
}

TEST_F(ControllerEditor, SelectingAPartShowsItsLabelWhileItsGuiIsBuilt)
{
    const platform::vst3::HostCallLock lock;
    ASSERT_TRUE(Controller().BuildGui(false));
    Corvane::JuceCorvaneLib::PresetBrowserController* browser = Controller().GetBrowserController();
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(Controller().GetPresetManager(), nullptr);
    // The only instrument with a name here: the product's own, played in part 1.
    constexpr uint32_t kPartInstrument = BaseController::kProductInstrumentId;
    const std::string name = "Tessaro"; // its display name, without the version
    ASSERT_EQ(Controller().GetInstrumentName(kPartInstrument, false), name);
    ASSERT_EQ(Controller().GetInstrumentName(kPartInstrument, true), "Tessaro3");
    // The part's GUI file is found by the display name without the version, so the file is
    // "Tessaro_gui.xml" and not "Tessaro3_gui.xml".
    ProductTree::Get().Tree().Touch(name + "_gui.xml", FileText(kData + "partfixture_gui.xml"));
    BaseControllerTestAccess::SetSlotInstrumentId(Controller(), 1, kPartInstrument);
    struct ClearPartOnExit
    {
        BaseController& controller;
        ~ClearPartOnExit() { BaseControllerTestAccess::SetSlotInstrumentId(controller, 1, 0); }
    } clearPart{Controller()};

    DevazViewComp& root = *Controller().GetViewComp();
    std::vector<std::string> events;
    // Looks up a signal of the root by its name. The entry holds a pointer to the signal inside a
    // boost::any, so each user below has to cast it to the exact signal type; another type would
    // throw.
    auto named = [&root](const char* signal) -> Corvane::JuceCorvaneLib::DeclarativeUI::SignalSlotEntry {
        Corvane::JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
        EXPECT_TRUE(root.GetSignal(signal, entry)) << signal;
        return entry;
    };
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;
    // A scoped connection ends with this case, before the list that its handler writes to.
    boost::signals2::scoped_connection edited =
        boost::any_cast<IntSignal*>(named("CurrentSlotEdited").value)->connect([&](int part) {
            events.push_back("edited " + std::to_string(part));
        });
    boost::signals2::scoped_connection loaded =
        boost::any_cast<VoidSignal*>(named("SlotLoaded").value)->connect([&] {
            // The loading text is read at the moment of the signal and kept in the entry. That
            // shows whether the label was visible while the part was loading, even though the text
            // is empty again afterwards.
            events.push_back("loaded, showing '" + root.GetLoadingText() + "'");
        });

    const std::string label = browser->GetInstrumentNameOfIndex(static_cast<int32_t>(kPartInstrument));
    ASSERT_FALSE(label.empty());
    EXPECT_FALSE(root.IsPartGuiShown(1));
    LogCapture log({"gui", "description"});
    // The preset manager's part selection refreshes the part's GUI.
    Controller().GetPresetManager()->SetCurrentSlot(1);
    Controller().GetPresetManager()->SetCurrentSlot(0);
    ASSERT_NE(Controller().GetSlotUIBuilder(1), nullptr);
    EXPECT_TRUE(root.IsPartGuiShown(1));
    EXPECT_EQ(root.GetLoadingText(), "");
    // Selected again: the same instrument is not built again and shows no loading text.
    DevazUIBuilder* built = Controller().GetSlotUIBuilder(1);
    // The part already has the GUI of its instrument, so the builder stays the same. The signals
    // are still sent, and the entry "loaded, showing ''" shows that no label was put up this time.
    Controller().UpdatePartGui(1);
    EXPECT_EQ(Controller().GetSlotUIBuilder(1), built);
    EXPECT_EQ(events, (std::vector<std::string>{"edited 1", "loaded, showing '" + label + "'", "edited 1",
                                                "loaded, showing ''"}));

    // Without the browser controller the label cannot be had.
    EventPresetManager bare;
    Corvane::JuceCorvaneLib::IPresetManager* product = Controller().GetPresetManager();
    BaseControllerTestAccess::SetPresetManager(Controller(), &bare);
    try
    {
        // The bare manager has no browser controller, so the label cannot be asked for. The call
        // throws instead of refreshing the part without a label.
        Controller().UpdatePartGui(1);
        ADD_FAILURE() << "no error without a browser";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    BaseControllerTestAccess::SetPresetManager(Controller(), product);

    // A load that swaps another instrument into the part takes the part's GUI down.
    ASSERT_NE(Controller().GetSlotUIBuilder(1), nullptr);
    // The part is about to hold another instrument, so a GUI made for the old one must not stay.
    Controller().SwapParameterSets(1, true);
    EXPECT_EQ(Controller().GetSlotUIBuilder(1), nullptr);
    Controller().SwapParameterSets(1, true);
}

// ---- Unsupported sample rate ---------------------------------------------------------------------

/// Sets up processing at a rate outside the range: the controller's message (kind 4) follows.
void SetUpAtUnsupportedRate(BaseController& controller)
{
    // The rate of 8000 Hz lies below the supported range. The cases close the scope of their own
    // host-call lock before they call this, so the call arrives as one from the host does.
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 8000.0};
    controller.setupProcessing(setup);
    ASSERT_FALSE(controller.IsSampleRateSupported());
}

TEST_F(ControllerEditor, TheUnsupportedRatePopupTellsTheRangeAndRestartsTheComponent)
{
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(Controller().BuildGui(false));
        // The fractions are chosen to show how the limits are printed: 44100.9 appears as 44100
        // and 96000.5 as 96000, so they are cut off and not rounded.
        BaseControllerTestAccess::SetRateRange(Controller(), 44100.9f, 96000.5f);
    }
    mHandler.Clear();
    SetUpAtUnsupportedRate(Controller());
    TestPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->mOpen);
    EXPECT_EQ(popup->mKind, 4);
    EXPECT_EQ(popup->mTitle, "Unsupported Sample Rate");
    EXPECT_EQ(popup->mText,
              "This sample rate is not supported. Please select a sample rate between 44100 Hz and 96000 Hz.");
    EXPECT_EQ(popup->mButton, "Ok");
    ASSERT_TRUE(popup->mAction);
    bool restarted = false;
    // Other calls to the handler may stand around the restart, so the whole list is searched for
    // it.
    for (const RecordingComponentHandler::Call& call : mHandler.Calls())
        restarted = restarted || (call.kind == RecordingComponentHandler::kRestart && call.value == 8.0);
    EXPECT_TRUE(restarted);

    // A plain host: the button only closes the popup.
    CodeListener listener;
    Controller().SetHostListener(&listener);
    // Registering the listener may already send codes. They are dropped, so that an empty list
    // below means that the button itself sent none.
    listener.mCodes.clear();
    popup->Press();
    EXPECT_FALSE(popup->mOpen);
    EXPECT_TRUE(listener.mCodes.empty());
    Controller().ClearHostListener();
}

TEST_F(ControllerEditor, ThePortNoticeShowsTheFactorysTextWithCancel)
{
    // The second round starts the controller again under the standalone application's name. The
    // first round's view has been released by then, as it ends with the loop's body.
    for (const bool standalone : {false, true})
    {
        if (standalone)
            StartStandalone();
        ViewPtr view = Open();
        ASSERT_NE(view, nullptr);
        const platform::vst3::HostCallLock lock;
        TestPopup* popup = Popup();
        ASSERT_NE(popup, nullptr);
        OutputMidiManager& output = *Controller().GetOutputMidiManager();
        const std::string port = output.GetOutputPortName();
        Controller().ShowPortErrorPopup("Dorvel mk3");
        EXPECT_TRUE(popup->mOpen);
        EXPECT_EQ(popup->mKind, 4);
        EXPECT_EQ(popup->mTitle, "Information");
        // The text names the output port that is in use and not the controller passed in. The
        // standalone application gets a short sentence; other hosts get the text that the MIDI
        // manager supplies.
        EXPECT_EQ(popup->mText, standalone ? "Couldn't open port " + port + "." : output.GetPortUnavailableMessage(port));
        EXPECT_FALSE(popup->mText.empty());
        EXPECT_EQ(popup->mButton, "Cancel");
        popup->Press();
        EXPECT_FALSE(popup->mOpen);
        EXPECT_FALSE(Controller().IsControllerRetryPending()) << "Cancel retries nothing";
    }
}

// "Retry" closes the notice and, 200 ms later, selects the controller again: its port is opened
// again even though its definition is the current one.
TEST_F(ControllerEditor, ThePortNoticesRetryOpensTheControllerAgain)
{
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    std::string name;
    LogCapture log({"midi"});
    {
        const platform::vst3::HostCallLock lock;
        TestPopup* popup = Popup();
        ASSERT_NE(popup, nullptr);
        ControllerDefinition definition;
        definition.mName = name = "Dorvel mk3";
        // The retry looks the controller up by its name, so its definition has to be in the
        // manager's list, and it is made the current one as well. That is the hard case, because
        // selecting the current controller again could be taken for no change.
        Controller().GetOutputMidiManager()->GetControllers().assign(1, definition);
        Controller().GetOutputMidiManager()->SetCurrentController(definition, {}, "", "");
        ASSERT_EQ(Controller().GetOutputMidiManager()->GetCurrentControllerName(), name);
        Controller().ShowPortErrorPopup(name);
        ASSERT_TRUE(popup->mOpen);
        EXPECT_EQ(popup->mSecondButton, "Retry");
        // Removes the line that the first selection wrote, so that the count at the end covers
        // only the retry.
        log.Clear();
        popup->PressSecond();
        EXPECT_FALSE(popup->mOpen);
        EXPECT_TRUE(Controller().IsControllerRetryPending());
    }
    // The retry runs from a timer, so the case waits for it. The pause is made without the lock,
    // so that the timer's work can run, and the lock is held only while the flag is read. After
    // ten seconds the case gives up.
    bool pending = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pending && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const platform::vst3::HostCallLock lock;
        pending = Controller().IsControllerRetryPending();
    }
    ASSERT_FALSE(pending);
    // Exactly one line: the controller was selected again, and the timer did not repeat it.
    EXPECT_EQ(log.CountMessage("midi", CLog::kNotice, "OutputMidiManager::SetCurrentController " + name), 1u);
    const platform::vst3::HostCallLock lock;
    Controller().GetOutputMidiManager()->GetControllers().clear();
}

TEST_F(ControllerEditor, ASupportedRateAgainClosesOnlyTheRatePopup)
{
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(Controller().BuildGui(false));
    }
    const auto setUpAt = [this](double rate) {
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, rate};
        Controller().setupProcessing(setup);
    };
    SetUpAtUnsupportedRate(Controller());
    TestPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->mOpen);
    setUpAt(48000.0);
    EXPECT_TRUE(Controller().IsSampleRateSupported());
    EXPECT_FALSE(popup->mOpen) << "the rate it reported is gone";

    // A popup that says something else meanwhile stays.
    SetUpAtUnsupportedRate(Controller());
    ASSERT_TRUE(popup->mOpen);
    // The title is how the controller recognises its own message. With another title the popup
    // belongs to someone else and must not be closed.
    popup->mTitle = "Preset saved";
    setUpAt(48000.0);
    EXPECT_TRUE(popup->mOpen);
    // A supported rate set twice closes nothing more.
    popup->mTitle = "Unsupported Sample Rate";
    // The title is right again, but the rate before this one was already supported. Only the step
    // from an unsupported to a supported rate closes the popup, so nothing happens here.
    setUpAt(44100.0);
    EXPECT_TRUE(popup->mOpen);
}

TEST_F(ControllerEditor, UnderTheStandaloneApplicationTheButtonAsksForTheAudioSettings)
{
    Stop();
    Start(u"Standalone Corvane", true);
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    {
        const platform::vst3::HostCallLock lock;
        BaseControllerTestAccess::SetRateRange(Controller(), 44100.9f, 96000.5f);
    }
    SetUpAtUnsupportedRate(Controller());
    TestPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->mOpen);
    CodeListener listener;
    const platform::vst3::HostCallLock lock;
    // The listener is registered with both the controller and the editor's view, so all three
    // codes arrive in one list and their order can be checked.
    Controller().SetHostListener(&listener);
    Controller().GetEditorView()->SetHostListener(&listener);
    listener.mCodes.clear();
    listener.mValues.clear();
    popup->Press();
    // The two limits go first, as codes 17 and 18 with their values, and the request for the audio
    // settings follows as code 0, so the application knows the range before its settings open.
    EXPECT_EQ(listener.mCodes, (std::vector<int32_t>{17, 18, 0}));
    EXPECT_EQ(listener.mValues, (std::vector<int32_t>{44100, 96000}));
    EXPECT_FALSE(popup->mOpen);
    Controller().GetEditorView()->ClearHostListener();
    Controller().ClearHostListener();
}

TEST_F(ControllerEditor, TheConsoleDrivesTheComponentsOfTheBuiltGui)
{
    StartStandalone();
    const platform::vst3::HostCallLock lock;
    RemoteController* console = AskForConsole();
    ASSERT_NE(console, nullptr);
    // The console already works before there is a GUI. Commands that need a component answer with
    // an error instead of failing.
    EXPECT_EQ(console->ExecuteCommandLine("click MessagePopup"), "Error: UIBuilder not ready yet");

    ASSERT_TRUE(Controller().BuildGui(false));
    TestPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // The replies are compared exactly as they are, including their spacing, because a remote
    // program reads them as text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"click MessagePopup", "MouseClick MessagePopup"},
        {"click Nobody", "Error: Component doesn't exists "},
        {"mouse down MessagePopup", "Simulated down"},
        {"mouse up MessagePopup", "Simulated up"},
        {"mouse hover true MessagePopup", "Simulated hover"},
        {"mouse drag x MessagePopup", "Error:  Action not found drag"},
        {"mouse up Nobody", "Error: Component doesn't exist Nobody"},
        {"signal SetDisabledVoid MessagePopup", "SetDisabledVoidMessagePopup"},
        {"signal SetDisabledVoid Nobody", "Error while sending signal : Nobody"},
    };
    for (const auto& [line, reply] : cases)
        EXPECT_EQ(console->ExecuteCommandLine(line), reply) << line;
    // One press comes from "click" and one from "mouse down", and the same holds for the releases.
    // The commands addressed to "Nobody" and the unknown action add none.
    EXPECT_EQ(popup->mDowns, 2) << "the click's and the mouse command's";
    EXPECT_EQ(popup->mUps, 2);
    EXPECT_TRUE(popup->IsHovered());
    EXPECT_FALSE(popup->isEnabled()) << "the signal ran the slot";
    // The connection does not outlive its command.
    popup->setEnabled(true);
    EXPECT_EQ(console->ExecuteCommandLine("signal SetDisabledVoid MessagePopup"), "SetDisabledVoidMessagePopup");
    EXPECT_FALSE(popup->isEnabled());

    // The text-box form: the box's own setter takes the text.
    const std::vector<std::pair<std::string, std::string>> textCases = {
        {"click textbox \"Console Entry\" 12", "Console Entry"},
        {"click textbox MessagePopup 12", "Error: Component MessagePopup doesn't exists"},
        {"click textbox Nobody 12", "Error: Component Nobody doesn't exists"},
        {"click textbox \"Console Entry\"", "Error: incorrect number of arguments in command 'textbox'.\n"},
    };
    for (const auto& [line, reply] : textCases)
        EXPECT_EQ(console->ExecuteCommandLine(line), reply) << line;
    SmartComponent* entry = Controller().GetMainUIBuilder()->FindComponent("Console Entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetText(), "12");

    // The playlist and filled-list forms (this GUI has neither a playlists menu nor a filled list).
    const std::vector<std::pair<std::string, std::string>> listCases = {
        {"click playlist", "Error: incorrect number of arguments in command 'playlist'"},
        {"click playlist 12", "Error, should be a number between 0-9"},
        {"click playlist x", "Error: Wrong index"},
        {"click playlist 0", "Error: Couldn't get [Playlist Titles] (playlistsmenu) component "},
        {"click smartfilled \"Console List\"", "Error: incorrect number of arguments in command 'smartfilled'.\n"},
        {"click smartfilled Nobody 0", "Error: Component Nobody doesn't exists"},
        {"click smartfilledchild \"Console List\" 1 2",
         "Error: incorrect number of arguments in command 'smartfilledchild'.\n"},
        {"click smartfilledchild Nobody 0", "Error: Component Nobody doesn't exists"},
    };
    for (const auto& [line, reply] : listCases)
        EXPECT_EQ(console->ExecuteCommandLine(line), reply) << line;

    // A slot the receiver does not have: the connection is refused with two log lines.
    LogCapture log({"gui"});
    EXPECT_EQ(console->ExecuteCommandLine("signal NoSuchSlot MessagePopup"), "Error");
    EXPECT_TRUE(log.Contains("RemoteController - Couldn't connect signal __Internal_PreActionvoid"));
    EXPECT_TRUE(log.Contains("RemoteController - Couldn't send signal to : MessagePopup"));
}

namespace
{
/// Counts the whole-component repaints asked of the component it is attached to.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter(int& count) : mCount(count) {}
    void paint(juce::Graphics&) override {}
    // JUCE asks this when the whole component is to be repainted. Returning false ends the request
    // here, so nothing is drawn and only the count remains. Requests for a part of the component
    // are counted in the same way below.
    bool invalidateAll() override
    {
        ++mCount;
        return false;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++mCount;
        return false;
    }
    void releaseResources() override {}
    int& mCount;
};
} // namespace

// The console's hover, whether its own or the one around a click, shows at once only on a
// component that repaints on mouse activity; the hover state itself is set either way.
TEST_F(ControllerEditor, TheConsoleHoverRepaintsOnlyAComponentThatRepaintsOnMouseActivity)
{
    StartStandalone();
    const platform::vst3::HostCallLock lock;
    RemoteController* console = AskForConsole();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(Controller().BuildGui(false));
    TestPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // JUCE ignores repaint requests for a hidden component, so without this the count would be
    // zero in every case.
    popup->setVisible(true);
    int repaints = 0;
    // The component takes ownership of the counter. Setting null at the end deletes it while the
    // number that it refers to still exists.
    popup->setCachedComponentImage(new RepaintCounter(repaints));

    struct Case
    {
        const char* line;
        bool hoveredAfter;
        int repaintsWhenOn; ///< None at all when the component does not repaint on mouse activity.
    };
    // A click sets the hover before the press and takes it back after the release, so it counts
    // two repaints and leaves the component not hovered. The two hover commands change the state
    // once each.
    const Case cases[] = {
        {"mouse hover true MessagePopup", true, 1},
        {"mouse hover false MessagePopup", false, 1},
        {"click MessagePopup", false, 2},
    };
    for (const bool repaintsOnActivity : {false, true})
    {
        popup->SetRepaintOnMouseActivity(repaintsOnActivity);
        for (const Case& c : cases)
        {
            repaints = 0;
            (void)console->ExecuteCommandLine(c.line);
            EXPECT_EQ(popup->IsHovered(), c.hoveredAfter) << c.line;
            EXPECT_EQ(repaints, repaintsOnActivity ? c.repaintsWhenOn : 0)
                << c.line << (repaintsOnActivity ? " (repaints on mouse activity)" : "");
        }
    }
    popup->setCachedComponentImage(nullptr);
}

TEST_F(ControllerEditor, TheConsoleSwitchesTheRepaintZonesOfTheBuiltGui)
{
    StartStandalone();
    const platform::vst3::HostCallLock lock;
    RemoteController* console = AskForConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->ExecuteCommandLine("debug_repaint 1"), "") << "without an editor: nothing to switch";

    ASSERT_TRUE(Controller().BuildGui(false));
    DevazViewComp* view = Controller().GetViewComp();
    ASSERT_NE(view, nullptr);
    // Only the argument "1" switches the display on; "2", "01" and no argument switch it off, and
    // further arguments are ignored. The lines alternate between on and off, so each command has
    // to change the state to pass.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"debug_repaint 1", true}, {"debug_repaint 2", false}, {"debug_repaint 1", true},
        {"debug_repaint", false},  {"debug_repaint 1 0", true}, {"debug_repaint 01", false},
    };
    for (const auto& [line, on] : cases)
    {
        EXPECT_EQ(console->ExecuteCommandLine(line), "") << line;
        EXPECT_EQ(view->GetFlashRepaints(), on) << line;
    }
}

TEST_F(ControllerEditor, WithoutAPopupTheHostSeesNothing)
{
    Stop();
    // Starts with the plain component in the popup's place, so there is a GUI but nothing that
    // could show a message.
    Start(u"Editor Test Host", false);
    {
        const platform::vst3::HostCallLock lock;
        ASSERT_TRUE(Controller().BuildGui(false));
    }
    mHandler.Clear();
    LogCapture log({"message", "gui"});
    SetUpAtUnsupportedRate(Controller());
    EXPECT_TRUE(log.Contains("Mandatory component MessagePopup not found"));
    // The restart request belongs to the popup, so it must not be sent when the message could not
    // be shown.
    for (const RecordingComponentHandler::Call& call : mHandler.Calls())
        EXPECT_NE(call.kind, RecordingComponentHandler::kRestart);
    ViewPtr view = Open();
    EXPECT_NE(view, nullptr) << "createView survives it too";
}

// ---- Message kinds and timers --------------------------------------------------------------------

// The browser learns of the new pack list: its results are queried again (the current preset
// selected) and its view is told that the browser changed.
TEST_F(ControllerEditor, KindSixAsksForThePurchasablePacks)
{
    LogCapture log({"message"});
    const platform::vst3::HostCallLock lock;
    struct View : Corvane::WrapperLib::ControllerTesting::RecordingBrowserView
    {
        void UpdateResultList(bool selectCurrent) override { updates.push_back(selectCurrent); }
        void EmitUpdate() override { ++emitted; }
        std::vector<bool> updates;
        int emitted = 0;
    } view;
    Corvane::JuceCorvaneLib::PresetBrowserController& browser = *Controller().GetBrowserController();
    // A population still running in the background could update the view on its own and spoil the
    // counts below.
    ASSERT_FALSE(browser.IsBackgroundPopulationRunning());
    browser.setBrowserComponent(&view);
    // Handing over the view may already update it, so both records are reset before the message is
    // posted.
    view.updates.clear();
    view.emitted = 0;
    Controller().GetMessageListener().Post(PostMessageToMessageQueue::kUpdatePurchasablePacks, 0, 0, ParamValue(0.0f));
    // Checked directly after the post, without waiting, so the message has been handled by the
    // time Post returns.
    EXPECT_EQ(view.updates, std::vector<bool>{true}) << "the results refreshed, the current preset selected";
    EXPECT_EQ(view.emitted, 1) << "the browser's update announced";
    browser.resetBrowserComponent();
    EXPECT_FALSE(log.Contains("Controller message 6")) << "handled without error";
}

TEST_F(ControllerEditor, TheStandaloneFocusMessageHandsTheFocusToAShowingFirstStartPopup)
{
    if (!EditorTree::Get().HasDisplay())
        GTEST_SKIP() << "no Xvfb: no window takes the focus";
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    const platform::vst3::HostCallLock lock;
    DevazViewComp* root = Controller().GetViewComp();
    // A window of its own takes the place of the host's. The root is moved into it, and has to be
    // taken out on every way out of the case, because the window is a local object and the root is
    // not.
    juce::Component window;
    window.setBounds(0, 0, 200, 200);
    window.addToDesktop(0);
    window.setVisible(true);
    window.addAndMakeVisible(root);
    // The popup is recognised by this component name, so a bare JUCE component is enough.
    juce::Component popup("First Start MessagePopup");
    popup.setWantsKeyboardFocus(true);
    popup.setBounds(0, 0, 20, 20);
    // Added without being made visible. The first message has to pass it by, and only the second,
    // sent after it was shown, may give it the focus.
    root->addChildComponent(popup);
    root->setWantsKeyboardFocus(true);
    root->grabKeyboardFocus();
    // Some displays have no window manager that hands out the focus. The case is skipped there,
    // after undoing the changes to the tree, instead of being counted as a failure.
    if (!root->hasKeyboardFocus(false))
    {
        root->removeChildComponent(&popup);
        window.removeChildComponent(root);
        GTEST_SKIP() << "the display gives the window no focus";
    }
    Controller().OnStandaloneHostMessage(4, nullptr, 0);
    EXPECT_FALSE(popup.hasKeyboardFocus(false)) << "a hidden popup is left alone";
    popup.setVisible(true);
    Controller().OnStandaloneHostMessage(4, nullptr, 0);
    EXPECT_TRUE(popup.hasKeyboardFocus(false));
    root->removeChildComponent(&popup);
    window.removeChildComponent(root);
}

TEST_F(ControllerEditor, TheFocusRequestStopsWhenFocusedRemovedOrAfterTwoSeconds)
{
    if (!EditorTree::Get().HasDisplay())
        GTEST_SKIP() << "no Xvfb: no window takes the focus";
    ViewPtr view = Open();
    ASSERT_NE(view, nullptr);
    BaseControllerMessageListener& listener = Controller().GetMessageListener();
    const platform::vst3::HostCallLock lock;
    DevazViewComp* root = Controller().GetViewComp();
    {
        // Showing without the focus: a tick asks for it (JUCE hands it to a child that takes it),
        // the next one finds it and stops.
        juce::Component window;
        window.setBounds(0, 0, 200, 200);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        window.addAndMakeVisible(root);
        juce::Component field("focus field");
        field.setWantsKeyboardFocus(true);
        field.setBounds(0, 0, 20, 20);
        root->addAndMakeVisible(field);
        // Undoes the changes to the tree. It is called on the way to the skip and the failure as
        // well as at the normal end, always before the field and the window are destroyed.
        const auto leave = [&] {
            root->removeChildComponent(&field);
            window.removeChildComponent(root);
        };
        ASSERT_TRUE(listener.isTimerRunning(Timer::kFocusTimer));
        ASSERT_FALSE(root->hasKeyboardFocus(true));
        // The timer's function is called by hand, so the case does not wait and decides itself how
        // many ticks there are.
        listener.timerCallback(Timer::kFocusTimer);
        if (!root->hasKeyboardFocus(true))
        {
            // A fault only where the display gives a window the focus at all.
            field.grabKeyboardFocus();
            // Tries to take the focus without the controller. If that fails too, the display is
            // the reason and the case is skipped; if it works, the controller's request was at
            // fault.
            const bool displayFocuses = field.hasKeyboardFocus(false);
            leave();
            if (!displayFocuses)
                GTEST_SKIP() << "the display gives the window no focus";
            FAIL() << "the request grabs the focus";
        }
        EXPECT_TRUE(listener.isTimerRunning(Timer::kFocusTimer)) << "stops at the next tick";
        listener.timerCallback(Timer::kFocusTimer);
        EXPECT_FALSE(listener.isTimerRunning(Timer::kFocusTimer)) << "focused: no more requests";
        leave();
    }
    // The timer stopped in the step before, so it is started by hand to show that removing the
    // editor stops a running one.
    listener.startTimer(Timer::kFocusTimer, BaseController::kFocusTimerPeriodMs);
    Controller().editorRemoved(static_cast<Steinberg::Vst::EditorView*>(Controller().GetEditorView()));
    EXPECT_FALSE(listener.isTimerRunning(Timer::kFocusTimer)) << "removed";

    listener.startTimer(Timer::kFocusTimer, BaseController::kFocusTimerPeriodMs);
    const std::chrono::milliseconds giveUp(BaseController::kFocusRequestMs);
    // Sets the request's age to half of the time allowed, so the first tick falls within it and
    // the timer goes on. The next call sets the full time, and there the timer stops. No real time
    // has to pass for either.
    BaseControllerTestAccess::StartFocusRequest(Controller(), giveUp / 2);
    listener.timerCallback(Timer::kFocusTimer);
    EXPECT_TRUE(listener.isTimerRunning(Timer::kFocusTimer)) << "not showing: waits without asking";
    BaseControllerTestAccess::StartFocusRequest(Controller(), giveUp);
    listener.timerCallback(Timer::kFocusTimer);
    EXPECT_FALSE(listener.isTimerRunning(Timer::kFocusTimer)) << "gives up after two seconds";

    // This timer works only for a pending replacement. With none there, its first tick stops it,
    // so it does not go on running for nothing.
    listener.startTimer(Timer::kReplacementTimer, 100);
    listener.timerCallback(Timer::kReplacementTimer);
    EXPECT_FALSE(listener.isTimerRunning(Timer::kReplacementTimer)) << "no replacement pending";
}

// The plug-in's own preset manager answers the product record (kind 73) with the address the
// controller names at the time of asking, and gives no record while it names none: the browser's
// "Reinstall" reads it there.
TEST_F(ControllerEditor, ThePresetManagersProductRecordHoldsTheControllersResourcesUrl)
{
    auto& controller = static_cast<TestController&>(Controller());
    Corvane::JuceCorvaneLib::IPresetManager* manager = Controller().GetPresetManager();
    ASSERT_NE(manager, nullptr);
    juce::var record;
    // Without an address the call returns false, which tells the browser that there is no record,
    // rather than giving it one with an empty address.
    EXPECT_FALSE(manager->GetProductInfo(record, 73)) << "no address named";

    controller.mResourcesUrl = "https://example.org/resources";
    ASSERT_TRUE(manager->GetProductInfo(record, 73));
    EXPECT_EQ(record["ResourcesUrl"].toString().toStdString(), "https://example.org/resources");
    // The second address replaces the first without a new manager or a restart. A record kept from
    // the first call would still show the old one.
    controller.mResourcesUrl = "https://example.org/other";
    ASSERT_TRUE(manager->GetProductInfo(record, 73));
    EXPECT_EQ(record["ResourcesUrl"].toString().toStdString(), "https://example.org/other") << "asked each time";
    controller.mResourcesUrl.clear();
}

} // namespace
#endif
