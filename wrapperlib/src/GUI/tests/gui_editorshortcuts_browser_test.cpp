// The editor-wide shortcuts that reach the preset browser, the builder and the logger: Ctrl+F on
// a browser page with a real search box, Ctrl+Alt+S asking the preset toolbar for a save,
// Ctrl+"+"/"-" walking the builder's resolutions, Shift+R starting a rebuild in debug mode and
// Alt+L starting this run's log file.

#include "helpers/ActionsTestHarness.h"
#include "helpers/KeyModifiers.h"
#include "helpers/RecordingBrowserView.h"
#include "helpers/RecordingBrowserToolbar.h"
#include "basictools/log/CLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "platform/linux/KnownFolders.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/GUI/DevazBaseView.h"
#include "wrapperlib/src/GUI/DevazViewComp.h"
#include "wrapperlib/src/Params/IEditorController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using Corvane::JuceCorvaneLib::IPresetManager;
using Corvane::JuceCorvaneLib::PresetLibraryController;
using Corvane::JuceCorvaneLib::DeclarativeUI::SignalSlotEntry;
using Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent;
using Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder;
using Corvane::WrapperLib::KeyTesting::kAlt;
using Corvane::WrapperLib::KeyTesting::kCtrl;
using Corvane::WrapperLib::KeyTesting::kShift;
using juce::KeyPress;

/// A builder without parameters that records the resolutions it is asked for.
class ZoomBuilder final : public UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    std::unique_ptr<JuceCorvaneLib::DeclarativeUI::IParameterController>
    CreateParameterController(std::int32_t, SmartComponent*, JuceCorvaneLib::DeclarativeUI::IViewControlled*) override
    {
        return nullptr;
    }
    void RebindParameterController(JuceCorvaneLib::DeclarativeUI::IParameterController&, std::int32_t,
                                   JuceCorvaneLib::DeclarativeUI::IViewControlled*) override
    {
    }
    bool SetResolution(const std::string& name) override
    {
        chosen.push_back(name);
        return true;
    }
    std::vector<std::string> chosen;
};

/// The editor's controller as far as the shortcuts ask it: the product's name.
class NamedController final : public IEditorController
{
public:
    IParamManager& GetEditorParams() override { return mParams; }
    std::string GetInstrumentName(uint32_t, bool withVersion) const override
    {
        return withVersion ? "Strikefront 1.2.3" : "Strikefront";
    }
    IPresetManager* GetPresetManager() override { return nullptr; }
    IMidiAssignmentManager* GetMidiAssignmentManager() override { return nullptr; }
    ParamMappingMgr* GetParamMappingMgr() override { return nullptr; }
    JuceCorvaneLib::IUndoSystem* GetUndoSystem() override { return nullptr; }
    bool IsStandaloneHost() const override { return false; }
    bool IsVST2WrapperHost() const noexcept override { return false; }
    bool IsNKSHost() const override { return false; }
    bool IsEffect() const override { return false; }
    bool ShowNKSPages() override { return false; }
    void PressKeyboardNote(int, bool, bool) override {}
    void SetEditorVisible(bool) override {}
    bool IsGuiBusy() const override { return false; }
    void SetGuiBuilding(bool) override {}

private:
    ActionsTesting::FakeParamManager mParams;
};

/// The plug-in's root without its OpenGL context.
class PlainRoot final : public DevazViewComp
{
public:
    void AttachToParentRenderState() override {}
};

/// An editor view on a 300x200 root, with the builder given (or none).
class ShortcutView
{
public:
    explicit ShortcutView(UIBuilder* builder, IEditorController* controller = nullptr)
    {
        const platform::vst3::HostCallLock lock;
        root.setSize(300, 200);
        view = new DevazBaseView(controller, nullptr, builder, &root, true);
        root.SetBaseView(view);
    }
    ~ShortcutView()
    {
        {
            const platform::vst3::HostCallLock lock;
            view->SetBuilder(nullptr);
            root.SetBaseView(nullptr);
        }
        view->release();
    }
    ShortcutView(const ShortcutView&) = delete;
    ShortcutView& operator=(const ShortcutView&) = delete;

    bool Press(const KeyPress& key)
    {
        const platform::vst3::HostCallLock lock;
        return view->keyPressed(key);
    }

    PlainRoot root;
    DevazBaseView* view = nullptr;
};

/// A preset manager whose browser controller is the library over a database of its own.
struct LibraryPresets
{
    static PresetLibraryController& Install(IPresetManager& manager, const TempTree& tree)
    {
        auto owned = std::make_unique<PresetLibraryController>(tree.Path("db.db3"), &manager, std::vector<std::string>{});
        PresetLibraryController& library = *owned;
        manager.SetPresetBrowserController(std::move(owned));
        return library;
    }

    TempTree tree;
    IPresetManager presets;
    PresetLibraryController& library = Install(presets, tree);
};

class ShortcutRoads : public ::testing::Test
{
protected:
    platform::vst3::MessageThreadUser mUser;
};

TEST_F(ShortcutRoads, CtrlFSelectsTheWholeSearchTextAndLeavesTheFilterPanels)
{
    // A browser page whose "searchbar" is a real text box; the page records what it is asked.
    struct SearchPage : SmartComponent, ControllerTesting::RecordingBrowserView
    {
        SearchPage() : SmartComponent("Preset Browser") {}
    };
    LibraryPresets fixture;
    ZoomBuilder builder(&fixture.presets, nullptr, nullptr, 0);
    SearchPage page;
    JuceCorvaneLib::TextBoxAttribute attributes;
    attributes.mEditable = true;
    JuceCorvaneLib::TextBox* search = nullptr;
    {
        const platform::vst3::HostCallLock lock;
        search = new JuceCorvaneLib::TextBox("searchbar", attributes);
        page.setSize(400, 300);
        search->setBounds(0, 0, 300, 24);
        page.AddChild(search);
        page.addAndMakeVisible(*search);
        search->SetTextBoxText("warm pads");
        fixture.library.setBrowserComponent(&page);
    }
    ShortcutView t(&builder);

    EXPECT_TRUE(t.Press(KeyPress('f', kCtrl, 'f')));
    {
        const platform::vst3::HostCallLock lock;
        EXPECT_TRUE(page.calls.empty()) << page.calls.front();
        EXPECT_EQ(search->GetEditor().getText(), "warm pads");
        EXPECT_EQ(search->GetEditor().getHighlightedRegion(), juce::Range<int>(0, 9));
        EXPECT_EQ(search->GetEditor().getTitle(), "warm pads");
        fixture.library.SetBrowserShown(false);
    }
}

TEST_F(ShortcutRoads, CtrlAltSAsksTheToolbarForASaveAndWithShiftForASaveAs)
{
    LibraryPresets fixture;
    ZoomBuilder builder(&fixture.presets, nullptr, nullptr, 0);
    ControllerTesting::RecordingBrowserToolbar toolbar;
    fixture.library.setToolbarComponent(&toolbar);
    ShortcutView t(&builder);

    EXPECT_TRUE(t.Press(KeyPress('s', kCtrl | kAlt, 's')));
    EXPECT_TRUE(t.Press(KeyPress('S', kCtrl | kAlt | kShift, 'S')));
    fixture.library.resetToolbarComponent(&toolbar);
    ASSERT_EQ(toolbar.saves.size(), 2u);
    EXPECT_FALSE(toolbar.saves[0].forceSaveAs);
    EXPECT_TRUE(toolbar.saves[1].forceSaveAs);
}

TEST_F(ShortcutRoads, ZoomKeysChooseTheNextOrPreviousResolution)
{
    struct Case
    {
        const char* what;
        KeyPress key;
        const char* chosen; ///< null: none
    };
    const Case cases[] = {
        {"Ctrl++", KeyPress('+', kCtrl, '+'), "large"},
        {"Ctrl+keypad plus", KeyPress(KeyPress::numberPadAdd, kCtrl, '+'), "large"},
        {"Ctrl+Shift+= (arrives as +)", KeyPress('+', kCtrl | kShift, '+'), "large"},
        {"Ctrl+-", KeyPress('-', kCtrl, '-'), "small"},
        {"Ctrl+keypad minus", KeyPress(KeyPress::numberPadSubtract, kCtrl, '-'), "small"},
    };
    for (const Case& c : cases)
    {
        ZoomBuilder builder(nullptr, nullptr, nullptr, 0);
        builder.GetShared().mResolutions = {{"small", "", 300, 200}, {"medium", "", 600, 400}, {"large", "", 900, 600}};
        builder.GetShared().mCurrentResolution = "medium";
        ShortcutView t(&builder);
        EXPECT_TRUE(t.Press(c.key)) << c.what;
        EXPECT_EQ(builder.chosen, std::vector<std::string>{c.chosen}) << c.what;
    }
}

TEST_F(ShortcutRoads, ShiftRInDebugModeAnnouncesAndSchedulesTheRebuild)
{
    TempTree tree;
    const ScopedEnv folders(::platform::kKnownFoldersRootVariable, tree.Root());
    tree.Touch("ProgramData/Corvane/debugmode.txt", "");
    ZoomBuilder builder(nullptr, nullptr, nullptr, 0);
    ShortcutView t(&builder);
    int announced = 0;
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(t.root.GetSignal("GuiWillRebuild", entry));
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([&] { ++announced; });
    }
    const platform::vst3::HostCallLock lock;
    for (const KeyPress& key : {KeyPress('R', kShift, 'R'), KeyPress('r', kShift, 'r')})
    {
        EXPECT_TRUE(t.view->keyPressed(key));
        EXPECT_TRUE(t.view->IsRebuildPending());
        EXPECT_EQ(t.view->GetRebuildDelayMs(), 200);
    }
    EXPECT_EQ(announced, 2);
}

TEST_F(ShortcutRoads, AltLStartsThisRunsLogWithTheDesktopConfiguration)
{
    struct Case
    {
        const char* what;
        bool confOnDesktop;
    };
    for (const Case& c : {Case{"desktop configuration", true}, Case{"no configuration file", false}})
    {
        SCOPED_TRACE(c.what);
        TempTree tree;
        const ScopedEnv folders(::platform::kKnownFoldersRootVariable, tree.Root());
        const std::string desktop = tree.MakeDir("Desktop");
        if (c.confOnDesktop)
            tree.Touch("Desktop/sdk.log.conf", "LogInRelease 1\nLogOutputColors 0\ngui notice\nshortcutprobe error\n");
        NamedController controller;
        ShortcutView t(nullptr, &controller);
        bool consumed = false;
        bool noticed = false;
        LogConfig config;
        std::string opened;
        {
            // The new log file holds the standard output until the capture ends.
            LogCapture log({"gui"});
            consumed = t.Press(KeyPress('l', kAlt, 'l'));
            config = CLog::GetInstance().GetConfig();
            opened = CLog::GetInstance().GetOpenedFilePath();
            noticed = log.HasMessage("gui", CLog::kNotice, "Activate Logs for this session");
        }
        EXPECT_TRUE(consumed);
        EXPECT_EQ(config.outputFile, "Strikefront 1.2.3_Log.txt");
        EXPECT_EQ(config.categories.count("shortcutprobe"), c.confOnDesktop ? 1u : 0u)
            << "the desktop file configures the logger; without it the configuration stays";
        EXPECT_EQ(opened.rfind(desktop + "/Strikefront 1.2.3_Log", 0), 0u) << opened;
        EXPECT_TRUE(noticed);
    }
}

} // namespace
