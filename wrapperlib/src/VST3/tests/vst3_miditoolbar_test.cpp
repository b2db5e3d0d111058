// The MIDI configuration toolbar built by the real builder over the product's controller and its
// MIDI assignment manager, with its save panel and the shared message popup. Menus and file
// dialogs answer through injected choosers.

#include "helpers/MessagePump.h"
#include "helpers/StandardWidgetsGuiTest.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"
#include "wrapperlib/src/Midi/MidiConfigPaths.h"
#include "wrapperlib/src/GUI/MidiViews/CorvaneToolbarMidiConfig.h"

#include "basictools/log/CLog.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Corvane::WrapperLib::MidiControllerDisplayOrder;
using Corvane::WrapperLib::kKnownMidiControllers;

std::string Known(std::size_t position) { return std::string(kKnownMidiControllers[position]); }

TEST(MidiControllerDisplayOrder, ExpectedModelsFirstThenEveryOtherItemOnceInItemOrder)
{
    // Items in reverse table order with two unknown models in between.
    std::vector<std::string> items;
    for (std::size_t position = kKnownMidiControllers.size(); position-- > 0;)
    {
        items.push_back(Known(position));
        if (position == 8)
            items.push_back("Other A");
    }
    items.push_back("Other B");
    const int n = static_cast<int>(items.size());
    const auto indexOf = [&](const std::string& name) {
        return static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin());
    };
    std::vector<int32_t> expected{indexOf(Known(0))};
    for (std::size_t position = 5; position <= 13; ++position)
        expected.push_back(indexOf(Known(position)));
    for (int item = 0; item < n; ++item)
        if (std::find(expected.begin(), expected.end(), item) == expected.end())
            expected.push_back(item);
    EXPECT_EQ(MidiControllerDisplayOrder(items), expected);
    ASSERT_EQ(static_cast<int>(expected.size()), n) << "every item once";

    Corvane::LogCapture log({"gui"});
    items.erase(items.begin() + indexOf(Known(9)));
    EXPECT_TRUE(MidiControllerDisplayOrder(items).empty()) << "a missing model keeps the items' own order";
    EXPECT_TRUE(log.Contains("The MIDI Controller expected name " + Known(9) +
                             " defined in MidiAssignmentManager has not been found on controllers.pref.xml"));
}

TEST(MidiControllerDisplayOrder, AMissingModelIsAnErrorOfTheGuiCategory)
{
    Corvane::LogCapture log({"gui", "midi"});
    EXPECT_TRUE(MidiControllerDisplayOrder({"Other A", "Other B"}).empty());
    EXPECT_TRUE(log.HasLocatedMessage("gui", Corvane::CLog::kError, "MidiControllerDisplayOrder",
                                      "The MIDI Controller expected name " + Known(0) +
                                          " defined in MidiAssignmentManager has not been found on controllers.pref.xml"));
    EXPECT_EQ(log.LineCount(), 1u) << "one line, for the first missing model";
}
} // namespace

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using WrapperLib::CorvaneToolbarMidiConfig;
using JuceCorvaneLib::FileChooserRunner;
using JuceCorvaneLib::MenuRunner;
using JuceCorvaneLib::MessagePopup;
using JuceCorvaneLib::TextBox;

std::string MidiToolbarGui(const std::string& extension, const std::string& comboParam)
{
    return std::string(R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="600" h="400">)") +
           R"(<toolbar_midiconfig title="MIDI Toolbar" x="0" y="0" w="300" h="24")" + extension + ">" +
           R"(<button title="Toolbar_MidiConfig_MidiMenu" x="0" y="0" w="60" h="24" text="MENU"/>)" +
           R"(<label title="Toolbar_MidiConfig_ConfigName" x="60" y="0" w="240" h="24"/>)" + "</toolbar_midiconfig>" +
           (comboParam.empty() ? std::string()
                               : R"(<combobox title="Midi_Settings_Select_MidiController" x="300" y="0" w="200" h="24" param=")" +
                                     comboParam + R"("/>)") +
           R"(<smartcomponent title="MidiSavePopup" x="100" y="100" w="300" h="150" visible="0">)"
           R"(<label title="MidiConfig_Save Title" x="0" y="0" w="300" h="20" text="Save As"/>)"
           R"(<label title="Save MidiConfig Name Label" x="0" y="20" w="300" h="20" text="Name it"/>)"
           R"(<textbox title="Save MidiConfig Name Editor" x="0" y="40" w="300" h="20"/>)"
           R"(<button title="MidiConfig Save Buttons Ok" x="0" y="100" w="60" h="20" text="Ok"/>)"
           R"(<button title="MidiConfig Save Buttons Cancel" x="80" y="100" w="60" h="20" text="Cancel"/>)"
           R"(<button title="MidiConfig Save Buttons Discard" x="160" y="100" w="60" h="20" text="Discard"/>)"
           "</smartcomponent>"
           R"(<message-popup title="MessagePopup" x="50" y="50" w="400" h="200">)"
           R"(<label title="MessagePopup Title" x="0" y="0" w="380" h="20"/>)"
           R"(<label title="MessagePopup Title Icon" x="380" y="0" w="20" h="20"/>)"
           R"(<label title="MessagePopup Message" x="0" y="20" w="400" h="80" text-multiline="1"/>)"
           R"(<ibutton title="MessagePopup Buttons 1" x="0" y="150" w="100" h="30"/>)"
           R"(<ibutton title="MessagePopup Buttons 2" x="120" y="150" w="100" h="30"/>)"
           R"(<ibutton title="MessagePopup Buttons 3" x="240" y="150" w="100" h="30"/>)"
           "</message-popup></components></rootnode>";
}

class MidiToolbarOnTheController : public StandardWidgetsGuiTest
{
protected:
    struct Item
    {
        std::string text;
        bool enabled;
        bool ticked;
    };

    void SetUp() override
    {
        mPreviousShower = MenuRunner::SetShower([this](const juce::PopupMenu& menu, const juce::PopupMenu::Options&,
                                                       std::function<void(int)> done) {
            std::vector<Item> items;
            int answer = 0;
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                if (item.isSeparator)
                    continue;
                items.push_back({item.text.toStdString(), item.isEnabled, item.isTicked});
                if (!mPick.empty() && item.text.toStdString() == mPick)
                    answer = item.itemID;
            }
            mMenus.push_back(items);
            mPick.clear();
            done(answer);
        });
        mPreviousChooser = FileChooserRunner::SetChooser([this](const FileChooserRunner::Request& request,
                                                                juce::Array<juce::File>& results) {
            mRequests.push_back(request);
            if (mChosen == juce::File())
                return false;
            results.add(mChosen);
            return true;
        });
        BuildProductGui(MidiToolbarGui("", ""));
        mLock.emplace();
        ClearMidiAssignments();
    }
    void TearDown() override
    {
        MenuRunner::SetShower(mPreviousShower);
        FileChooserRunner::SetChooser(mPreviousChooser);
        mLock.reset();
        StandardWidgetsGuiTest::TearDown();
    }

    IMidiAssignmentManager& Manager() { return *mController->GetMidiAssignmentManager(); }
    CorvaneToolbarMidiConfig& Toolbar() { return Find<CorvaneToolbarMidiConfig>("MIDI Toolbar"); }
    MessagePopup& Popup() { return Find<MessagePopup>("MessagePopup"); }
    UI::SmartComponent& Panel() { return Find<UI::SmartComponent>("MidiSavePopup"); }
    TextBox& NameBox() { return Find<TextBox>("Save MidiConfig Name Editor"); }
    std::string Shown() { return Find<UI::SmartComponent>("Toolbar_MidiConfig_ConfigName").GetText(); }
    int Id(const std::string& name) { return static_cast<int>(ProductParamId(name)); }

    /// The menu's items after opening it, `pick` chosen (none when empty).
    std::vector<Item> OpenMenu(const std::string& pick = {})
    {
        mPick = pick;
        Toolbar().ShowConfigMenu();
        return mMenus.back();
    }
    static const Item* ItemOf(const std::vector<Item>& items, const std::string& text)
    {
        for (const Item& item : items)
            if (item.text == text)
                return &item;
        return nullptr;
    }
    void SaveAs(const std::string& name)
    {
        Toolbar().OpenSavePanel();
        NameBox().SetTextBoxText(name);
        Toolbar().ConfirmSaveName();
    }
    void ClickPopupButton(int index) { Popup().OnButtonClicked(Popup().GetButtonComponent(index)); }
    std::string PopupButtonText(int index)
    {
        UI::SmartComponent* button = Popup().GetButtonComponent(index);
        return button != nullptr && button->isVisible() ? button->GetText() : "<hidden>";
    }
    std::vector<uint8_t> Record()
    {
        const std::optional<std::span<const uint8_t>> data =
            mController->FindParamData(static_cast<ParamId>(Manager().GetReservedLearnParamId()));
        return data ? std::vector<uint8_t>(data->begin(), data->end()) : std::vector<uint8_t>{};
    }
    static std::vector<uint8_t> Bytes(int32_t paramId, int32_t cc, int32_t channel, float min, float max, uint8_t relative)
    {
        std::vector<uint8_t> bytes(24, 0);
        std::memcpy(bytes.data(), &paramId, 4);
        std::memcpy(bytes.data() + 4, &cc, 4);
        std::memcpy(bytes.data() + 8, &channel, 4);
        std::memcpy(bytes.data() + 12, &min, 4);
        std::memcpy(bytes.data() + 16, &max, 4);
        bytes[20] = relative;
        return bytes;
    }

    MenuRunner::Shower mPreviousShower;
    FileChooserRunner::Chooser mPreviousChooser;
    std::vector<std::vector<Item>> mMenus;
    std::string mPick;
    std::vector<FileChooserRunner::Request> mRequests;
    juce::File mChosen;
    std::optional<platform::vst3::HostCallLock> mLock;
};

TEST_F(MidiToolbarOnTheController, PublishedAndClearedRecordsAreTheAssignmentsByteForByte)
{
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 2, false, false));
    Manager().SetMIDICCMinMax(0.25f, 0.75f, 7, 2, false);
    Manager().SetMIDICCRelative(true, 7, 2, false);
    const MidiAssignmentConfig& config = Manager().GetCurrentMidiConfig(false);
    Toolbar().PublishAssignments();
    EXPECT_EQ(Record(), Bytes(Id("Master Volume"), 7, 2, config.GetMinOfCC(7, 2), config.GetMaxOfCC(7, 2), 1));
    Toolbar().ClearPublishedAssignments();
    EXPECT_EQ(Record(), Bytes(-1, -1, -1, 0.0f, 1.0f, 0)) << "the closing record concerns every parameter";
}

TEST_F(MidiToolbarOnTheController, SavingUnderANameChecksItAndShowsTheNameWithoutTheStar)
{
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 0, false, false));
    const std::string before = Manager().GetCurrentMidiConfigName();
    EXPECT_EQ(Shown(), before + "*") << "unsaved edits";

    // Opening: the panel's texts, no Discard, the current name proposed.
    auto& hint = Find<UI::SmartComponent>("Save MidiConfig Name Label");
    auto& discard = Find<UI::SmartComponent>("MidiConfig Save Buttons Discard");
    Toolbar().OpenSavePanel();
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_FALSE(discard.isVisible());
    EXPECT_EQ(NameBox().GetEditor().getText().toStdString(), before);

    // An empty name: the hint, nothing saved, the panel stays; reopening restores the hint.
    NameBox().SetTextBoxText("");
    Toolbar().ConfirmSaveName();
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(hint.GetText(), "Please enter a name for this config");
    Toolbar().OpenSavePanel();
    EXPECT_EQ(hint.GetText(), "Name it");

    NameBox().SetTextBoxText("Mine");
    Toolbar().ConfirmSaveName();
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(Shown(), "Mine");
    EXPECT_TRUE(Manager().IsMidiConfigExisting({"Mine", false}));

    // The same name again asks first; Cancel keeps the panel with the typed name, Overwrite saves.
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Pitch Center"), 3, 0, false, false));
    SaveAs("Mine");
    ASSERT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetTitle(), "Save Current Config As... ");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "This config name is already in use. Overwrite ?");
    EXPECT_EQ(PopupButtonText(0), "Overwrite");
    EXPECT_EQ(PopupButtonText(1), "Cancel");
    ClickPopupButton(1);
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(NameBox().GetEditor().getText().toStdString(), "Mine");
    Toolbar().ConfirmSaveName();
    ClickPopupButton(0);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(Shown(), "Mine");
    EXPECT_EQ(Manager().GetMidiConfig({"Mine", false}).GetParamOfCC(3, 0), Id("Pitch Center"));

    // Escape empties the box and closes the panel.
    Toolbar().OpenSavePanel();
    Toolbar().textEditorEscapeKeyPressed(NameBox().GetEditor());
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_TRUE(NameBox().GetEditor().getText().isEmpty());
}

TEST_F(MidiToolbarOnTheController, TheMenuEnablesWhatTheCurrentConfigurationAllows)
{
    SaveAs("Menu Config");
    ASSERT_EQ(Manager().GetCurrentMidiConfigName(), "Menu Config");

    std::vector<Item> items = OpenMenu();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().text, "MIDI Controller Configs");
    struct Row
    {
        const char* text;
        bool enabled;
    };
    // A saved user configuration: nothing to save, deletable, may become the default.
    for (const Row& row : {Row{"Save Current Config As... ", true}, Row{"Save Current Config", false},
                           Row{"Delete Current Config", true}, Row{"Set User Config As Default", true},
                           Row{"Reset Factory Default Config", false}, Row{"Import Config", true},
                           Row{"Export Current Config", true}, Row{"Menu Config", true}})
    {
        const Item* item = ItemOf(items, row.text);
        ASSERT_NE(item, nullptr) << row.text;
        EXPECT_EQ(item->enabled, row.enabled) << row.text;
    }
    EXPECT_TRUE(ItemOf(items, "Menu Config")->ticked);
    EXPECT_NE(ItemOf(items, "User"), nullptr);

    OpenMenu("Set User Config As Default");
    items = OpenMenu();
    EXPECT_NE(ItemOf(items, "Menu Config (default)"), nullptr);
    EXPECT_FALSE(ItemOf(items, "Set User Config As Default")->enabled);
    EXPECT_TRUE(ItemOf(items, "Reset Factory Default Config")->enabled);
    OpenMenu("Reset Factory Default Config");
    EXPECT_TRUE(Manager().GetControllerDefaultConfigNames()[0].empty());

    // Edited: it may be saved; a current configuration not in the user list is locked.
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 0, false, false));
    EXPECT_TRUE(ItemOf(OpenMenu(), "Save Current Config")->enabled);
    OpenMenu("Delete Current Config");
    ASSERT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "Are you sure you want to delete this config?");
    ClickPopupButton(0);
    EXPECT_FALSE(Manager().IsMidiConfigExisting({"Menu Config", false}));
    items = OpenMenu();
    EXPECT_EQ(ItemOf(items, "Menu Config"), nullptr);
    EXPECT_TRUE(ItemOf(items, "Save Current Config As... ")->enabled);
    EXPECT_TRUE(ItemOf(items, "Import Config")->enabled);
    EXPECT_FALSE(ItemOf(items, "Set User Config As Default")->enabled) << Manager().GetCurrentMidiConfigName();
}

TEST_F(MidiToolbarOnTheController, SwitchingWithUnsavedEditsAsksWithThreeButtons)
{
    SaveAs("First");
    SaveAs("Second");
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 0, false, false));
    const auto ask = [&] {
        OpenMenu("First");
        ASSERT_TRUE(Popup().isVisible());
        EXPECT_EQ(Popup().GetMessageComponent()->GetText(),
                  "Unsaved changes on the current MIDI config will be lost. Would you like to save your current MIDI config?");
        EXPECT_EQ(PopupButtonText(0), "Save As");
        EXPECT_EQ(PopupButtonText(1), "Discard");
        EXPECT_EQ(PopupButtonText(2), "Cancel");
    };
    ask();
    ClickPopupButton(2);
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), "Second") << "Cancel does nothing";

    ask();
    ClickPopupButton(0);
    EXPECT_TRUE(Panel().isVisible()) << "Save As opens the save panel";
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), "Second");
    Toolbar().onSmartComponentClicked(&Find<UI::SmartComponent>("MidiConfig Save Buttons Cancel"),
                                      UI::MakeDefaultMouseEvent(Panel()));
    EXPECT_FALSE(Panel().isVisible());

    ask();
    ClickPopupButton(1);
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), "Second") << "the switch waits for the popup to close";
    mLock.reset(); // the switch is posted to the module's message thread, which the lock would hold
    EXPECT_TRUE(MessageLoopTesting::PumpUntil([&] { return Manager().GetCurrentMidiConfigName() == "First"; }));
    mLock.emplace();
    EXPECT_EQ(Shown(), "First");
}

// Each prompt sets its kind, which picks the icon; the guard keeps the kind's own title.
TEST_F(MidiToolbarOnTheController, EachPromptShowsItsKindsIconAndItsTitleAndButtons)
{
    struct Prompt
    {
        const char* what;
        std::function<void()> open;
        const char* title;
        char32_t glyph;
        std::array<const char*, 3> buttons;
    };
    SaveAs("First");
    SaveAs("Second");
    const Prompt prompts[] = {
        {"overwrite", [&] { SaveAs("First"); }, "Save Current Config As... ", 0xEA1C,
         {"Overwrite", "Cancel", "<hidden>"}},
        {"delete", [&] { OpenMenu("Delete Current Config"); }, "Delete Current Config", 0xEA0A,
         {"Ok", "Cancel", "<hidden>"}},
        {"guard",
         [&] {
             ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 0, false, false));
             OpenMenu("First");
         },
         "Warning", 0xE90E, {"Save As", "Discard", "Cancel"}},
    };
    for (const Prompt& prompt : prompts)
    {
        SCOPED_TRACE(prompt.what);
        prompt.open();
        ASSERT_TRUE(Popup().isVisible());
        EXPECT_EQ(Popup().GetTitle(), prompt.title);
        ASSERT_NE(Popup().GetTitleIconComponent(), nullptr);
        EXPECT_EQ(Popup().GetTitleIconComponent()->GetText(), JuceCorvaneLib::Glyphs::GlyphText(prompt.glyph));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(PopupButtonText(i), prompt.buttons[static_cast<std::size_t>(i)]) << i;
        ClickPopupButton(1); // Cancel or Discard: nothing is changed
        ASSERT_FALSE(Popup().isVisible());
    }
    EXPECT_TRUE(Manager().IsMidiConfigExisting({"Second", false}));
}

// The menu's import goes through the unsaved-changes guard: the file is asked for only after
// the prompt is answered.
TEST_F(MidiToolbarOnTheController, ImportFromTheMenuAsksAboutUnsavedChangesFirst)
{
    SaveAs("Edited");
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 0, false, false));
    mRequests.clear();
    mChosen = juce::File();
    OpenMenu("Import Config");
    ASSERT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(),
              "Unsaved changes on the current MIDI config will be lost. Would you like to save your current MIDI config?");
    EXPECT_TRUE(mRequests.empty()) << "no file asked for while the prompt is open";
    ClickPopupButton(1);
    mLock.reset(); // the import is posted to the module's message thread, which the lock would hold
    EXPECT_TRUE(MessageLoopTesting::PumpUntil([&] { return !mRequests.empty(); }));
    mLock.emplace();
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mTitle, "Import MIDI Configuration File ");
}

// Deleting the current configuration selects the one of the controller (its user default here)
// and publishes its assignments.
TEST_F(MidiToolbarOnTheController, DeletingSelectsAndPublishesTheControllersConfiguration)
{
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 9, 1, false, false));
    SaveAs("Kept");
    OpenMenu("Set User Config As Default");
    Toolbar().PublishAssignments();
    const std::vector<uint8_t> kept = Record();
    SaveAs("Doomed");
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 0, false, false));
    OpenMenu("Save Current Config");
    Toolbar().PublishAssignments();
    ASSERT_NE(Record(), kept);
    OpenMenu("Delete Current Config");
    ClickPopupButton(0);
    EXPECT_FALSE(Manager().IsMidiConfigExisting({"Doomed", false}));
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), "Kept");
    EXPECT_EQ(Shown(), "Kept");
    EXPECT_EQ(Record(), kept);
}

/// The manager's listeners, which only its own kind may read.
struct ManagerListeners : MidiConfigManager
{
    static const std::set<IListener*>& Of(const MidiConfigManager& manager)
    {
        return (manager.*&ManagerListeners::GetListeners)();
    }
};

// A toolbar that goes stops listening to the manager.
TEST_F(MidiToolbarOnTheController, AToolbarThatGoesStopsListeningToTheManager)
{
    const std::size_t listeners = ManagerListeners::Of(Manager()).size();
    ASSERT_EQ(ManagerListeners::Of(Manager()).count(&Toolbar()), 1u);
    auto* builder = mController->GetMainUIBuilder();
    ASSERT_NE(builder, nullptr);
    {
        CorvaneToolbarMidiConfig another("Another MIDI Toolbar", Manager(), "", builder->GetShared(), *builder);
        EXPECT_EQ(ManagerListeners::Of(Manager()).count(&another), 1u);
        EXPECT_EQ(ManagerListeners::Of(Manager()).size(), listeners + 1);
    }
    EXPECT_EQ(ManagerListeners::Of(Manager()).size(), listeners);
    EXPECT_EQ(ManagerListeners::Of(Manager()).count(&Toolbar()), 1u);
}

TEST_F(MidiToolbarOnTheController, ExportReplacesAFileButNeverAFolder)
{
    SaveAs("Exported");
    const juce::File folder = juce::File::createTempFile("").getParentDirectory().getChildFile("midi_export_" +
                                                                                            juce::String(juce::Time::currentTimeMillis()));
    ASSERT_TRUE(folder.createDirectory());
    const juce::File inside = folder.getChildFile("Exported.cfg");
    ASSERT_TRUE(inside.replaceWithText("kept"));

    LogCapture log({"gui"});
    mChosen = folder;
    Toolbar().ExportCurrentConfig();
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mPatterns, "*") << "no extension";
    EXPECT_EQ(mRequests[0].mStart.getFileName().toStdString(), "Exported.");
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(inside.loadFileAsString(), "kept");
    EXPECT_TRUE(log.Contains("is a folder"));

    mChosen = inside;
    Toolbar().ExportCurrentConfig();
    EXPECT_NE(inside.loadFileAsString(), "kept") << "an existing file is replaced by the export";
    EXPECT_EQ(Toolbar().GetLastExportFolder(), folder);
    mChosen = juce::File();
    Toolbar().ExportCurrentConfig();
    EXPECT_EQ(mRequests.back().mStart, folder.getChildFile("Exported.")) << "the next export starts where the last went";
    folder.deleteRecursively();
}

TEST_F(MidiToolbarOnTheController, OnlyTheCompactKeyboardsHideTheFader)
{
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(Toolbar().GetSignal("ShowHideFader", entry));
    std::vector<int> shown;
    auto* signal = boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value);
    const boost::signals2::scoped_connection connection = signal->connect([&](int on) { shown.push_back(on); });
    for (const std::string& name : {Known(11), Known(12), Known(0), Known(13), std::string()})
    {
        if (!name.empty())
        {
            MidiAssignmentConfig controller;
            controller.SetName(name);
            controller.mFactory = true;
            Manager().StoreMidiConfig({name, true}, controller, true);
        }
        Manager().SetCurrentFallbackMidiConfigName(name);
        ASSERT_EQ(Manager().GetCurrentFallbackMidiConfigName(), name);
        shown.clear();
        Toolbar().OnFallbackMidiConfigChanged();
        EXPECT_EQ(shown, (std::vector<int>{name == Known(11) || name == Known(12) ? 0 : 1})) << name;
    }
}

TEST_F(MidiToolbarOnTheController, AComboWithoutTheKnownModelsIsOnlyLogged)
{
    LogCapture log({"gui"});
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", MidiToolbarGui(R"( extension="cfg")", "ConvoReverbWrapper_Impulse"));
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    EXPECT_TRUE(log.Contains("The MIDI Controller expected name"));
    EXPECT_EQ(Toolbar().GetExtension(), "cfg");
    mChosen = juce::File();
    Toolbar().ExportCurrentConfig();
    EXPECT_EQ(mRequests.back().mPatterns, "*.cfg");
}

TEST_F(MidiToolbarOnTheController, AClickFromAnUnknownComponentIsAFailedAssertion)
{
    LogCapture log({"gui"});
    auto& display = Find<UI::SmartComponent>("Toolbar_MidiConfig_ConfigName");
    const std::string shown = Shown();
    const bool panelShown = Panel().isVisible();
    // The logger at debug level enables "except" too, so the assertion also throws.
    EXPECT_THROW(Toolbar().onSmartComponentClicked(&display, UI::MakeDefaultMouseEvent(display)), std::logic_error);
    EXPECT_TRUE(log.Contains("assert fail  => false\nat file : CorvaneToolbarMidiConfig.cpp:"));
    EXPECT_TRUE(mMenus.empty());
    EXPECT_EQ(Panel().isVisible(), panelShown);
    EXPECT_EQ(Shown(), shown);
}

/// A configuration of the user list, stored as the manager stores it.
void StoreListed(IMidiAssignmentManager& manager, const std::string& name, bool factory)
{
    MidiAssignmentConfig config;
    config.SetName(name);
    config.mFactory = factory;
    manager.StoreMidiConfig({name, factory}, config, false);
}

// The factory section lists only the controller layout's configuration, "Generic" and "Empty",
// the layout's one marked " (default)" while the user chose none for the controller.
TEST_F(MidiToolbarOnTheController, TheFactorySectionListsTheLayoutGenericAndEmptyOnly)
{
    const std::string controller = Known(5); // a Dorvel model: the layout "Dorvel"
    MidiAssignmentConfig model;
    model.SetName(controller);
    model.mFactory = true;
    Manager().StoreMidiConfig({controller, true}, model, true);
    Manager().SetCurrentFallbackMidiConfigName(controller);
    SaveAs("Dorvel User");
    for (const char* name : {"Virelo", "Generic", "Dorvel", "Studio Set", "Empty"})
        StoreListed(Manager(), name, true);

    std::vector<Item> items = OpenMenu();
    EXPECT_NE(ItemOf(items, "Factory"), nullptr);
    EXPECT_NE(ItemOf(items, "Dorvel (default)"), nullptr);
    EXPECT_NE(ItemOf(items, "Generic"), nullptr);
    EXPECT_NE(ItemOf(items, "Empty"), nullptr);
    EXPECT_EQ(ItemOf(items, "Virelo"), nullptr) << "another layout's configuration";
    EXPECT_EQ(ItemOf(items, "Studio Set"), nullptr);
    EXPECT_NE(ItemOf(items, "Dorvel User"), nullptr);
    EXPECT_EQ(ItemOf(items, "Dorvel User (default)"), nullptr);

    OpenMenu("Set User Config As Default");
    ASSERT_EQ(Manager().GetControllerDefaultConfigNames()[5], "Dorvel User");
    items = OpenMenu();
    EXPECT_NE(ItemOf(items, "Dorvel"), nullptr) << "a user default takes the mark";
    EXPECT_EQ(ItemOf(items, "Dorvel (default)"), nullptr);
    EXPECT_NE(ItemOf(items, "Dorvel User (default)"), nullptr);

    // A factory item switches to the factory configuration, which the menu then ticks.
    OpenMenu("Generic");
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), "Generic");
    EXPECT_TRUE(Manager().GetCurrentMidiConfig(false).mFactory);
    items = OpenMenu();
    EXPECT_TRUE(ItemOf(items, "Generic")->ticked);
    EXPECT_FALSE(ItemOf(items, "Dorvel User (default)")->ticked);
    OpenMenu("Reset Factory Default Config");
}

TEST_F(MidiToolbarOnTheController, WithoutConfigurationsNothingIsDeletedOrExportedAndNoSectionShows)
{
    for (const bool factory : {true, false})
        for (const std::string& name : Manager().GetMidiConfigNames(factory))
            Manager().DeleteMidiConfig({name, factory});
    ASSERT_EQ(Manager().GetNbMidiConfigs(), 0);
    const std::vector<Item> items = OpenMenu();
    EXPECT_FALSE(ItemOf(items, "Delete Current Config")->enabled);
    EXPECT_FALSE(ItemOf(items, "Export Current Config")->enabled);
    EXPECT_TRUE(ItemOf(items, "Import Config")->enabled);
    EXPECT_EQ(ItemOf(items, "Factory"), nullptr);
    EXPECT_EQ(ItemOf(items, "User"), nullptr);
    EXPECT_EQ(items.back().text, "Export Current Config");
}

// A factory configuration is locked even when a user configuration bears its name.
TEST_F(MidiToolbarOnTheController, AFactoryConfigurationIsLockedByItsFlagAlone)
{
    SaveAs("Twin");
    StoreListed(Manager(), "Twin", true);
    Manager().SetCurrentMidiConfigName({"Twin", true});
    ASSERT_TRUE(Manager().GetCurrentMidiConfig(false).mFactory);
    ASSERT_TRUE(Manager().IsMidiConfigExisting({"Twin", false}));
    const std::vector<Item> items = OpenMenu();
    EXPECT_FALSE(ItemOf(items, "Delete Current Config")->enabled);
    EXPECT_FALSE(ItemOf(items, "Set User Config As Default")->enabled);
    EXPECT_TRUE(ItemOf(items, "Export Current Config")->enabled);
    EXPECT_FALSE(ItemOf(items, "Twin")->ticked) << "the user configuration is not the current one";
}

TEST_F(MidiToolbarOnTheController, SaveCurrentConfigWritesTheEditsIntoTheUserFile)
{
    SaveAs("Kept Edits");
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 0, false, false));
    ASSERT_EQ(Shown(), "Kept Edits*");
    ASSERT_EQ(Manager().GetMidiConfig({"Kept Edits", false}).GetParamOfCC(7, 0), -1);
    OpenMenu("Save Current Config");
    EXPECT_EQ(Manager().GetMidiConfig({"Kept Edits", false}).GetParamOfCC(7, 0), Id("Master Volume"));
    ASSERT_TRUE(Manager().LoadAllMIDIConfigs(false));
    EXPECT_EQ(Manager().GetMidiConfig({"Kept Edits", false}).GetParamOfCC(7, 0), Id("Master Volume"))
        << "read back from the user file";
}

// The stored configuration's own name is cut to 127 bytes; the current name keeps all of it.
TEST_F(MidiToolbarOnTheController, ALongNameIsCutInTheStoredConfigurationOnly)
{
    const std::string typed = std::string(120, 'L') + "0123456789";
    const std::string cut = typed.substr(0, 127);
    SaveAs(typed);
    EXPECT_TRUE(Manager().IsMidiConfigExisting({cut, false}));
    EXPECT_EQ(Manager().GetMidiConfig({cut, false}).GetName(), cut);
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), typed);
    EXPECT_EQ(Shown(), typed);
}

TEST_F(MidiToolbarOnTheController, ImportAsksForOneFileAndSwitchesToWhatItHolds)
{
    const juce::File folder = juce::File::createTempFile("").getParentDirectory().getChildFile(
        "midi_import_" + juce::String(juce::Time::currentTimeMillis()));
    ASSERT_TRUE(folder.createDirectory());
    SaveAs("Imported Set");
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 9, 1, false, false));
    OpenMenu("Save Current Config");
    const juce::File exported = folder.getChildFile("Imported Set.xml");
    mChosen = exported;
    Toolbar().ExportCurrentConfig();
    ASSERT_TRUE(exported.existsAsFile());
    SaveAs("Before Import");
    Manager().DeleteMidiConfig({"Imported Set", false});
    ASSERT_TRUE(Manager().SaveAllMIDIConfigs());
    ASSERT_FALSE(Manager().IsMidiConfigExisting({"Imported Set", false}));

    // Cancelled: no switch (the name display is left as it was).
    mRequests.clear();
    mChosen = juce::File();
    Toolbar().ImportConfig();
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mTitle, "Import MIDI Configuration File ");
    EXPECT_EQ(mRequests[0].mPatterns, "*");
    EXPECT_EQ(mRequests[0].mStart, juce::File()) << "no initial location";
    EXPECT_NE(mRequests[0].mFlags & juce::FileBrowserComponent::openMode, 0);
    EXPECT_NE(mRequests[0].mFlags & juce::FileBrowserComponent::canSelectFiles, 0);
    EXPECT_EQ(mRequests[0].mFlags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_EQ(Shown(), "Before Import");

    // A file that yields no configuration: no switch either.
    const juce::File broken = folder.getChildFile("broken.xml");
    ASSERT_TRUE(broken.replaceWithText("not a configuration"));
    mChosen = broken;
    Toolbar().ImportConfig();
    EXPECT_EQ(Shown(), "Before Import");

    mChosen = exported;
    Toolbar().ImportConfig();
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), "Imported Set");
    EXPECT_EQ(Shown(), "Imported Set");
    EXPECT_EQ(Manager().GetCurrentMidiConfig(false).GetParamOfCC(9, 1), Id("Master Volume"));
    folder.deleteRecursively();
}

// The import reads the user file again, whose default configuration (none here) is not the
// current one: a cancelled import, or one of a file that holds nothing, leaves the current configuration
// and its unsaved edits as they were.
TEST_F(MidiToolbarOnTheController, AnImportThatBringsNothingKeepsTheCurrentConfigurationAndItsEdits)
{
    const juce::File broken = juce::File::createTempFile(".xml");
    ASSERT_TRUE(broken.replaceWithText("not a configuration"));
    struct Case
    {
        const char* what;
        std::string name;
        juce::File chosen;
        bool edited;
    };
    const Case cases[] = {
        {"cancelled, unsaved edits", "Kept", juce::File(), true},
        {"unreadable file, unsaved edits", "Kept Too", broken, true},
        {"cancelled, nothing edited", "Kept Clean", juce::File(), false},
    };
    ASSERT_EQ(Manager().GetDefaultConfigId().name, "") << "the user file names no default configuration";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Manager().SelectMidiConfigForController("");
        SaveAs(c.name);
        if (c.edited)
            ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 9, 1, false, false));
        const std::string shown = Shown();
        mChosen = c.chosen;
        Toolbar().ImportConfig();
        EXPECT_EQ(Manager().GetCurrentMidiConfigName(), c.name);
        EXPECT_EQ(Manager().GetCurrentMidiConfig(false).GetName(), c.name);
        EXPECT_EQ(Manager().GetCurrentMidiConfig(false).mModified, c.edited);
        EXPECT_EQ(Manager().GetCurrentMidiConfig(false).GetParamOfCC(9, 1), c.edited ? Id("Master Volume") : -1);
        const MidiCCAssignment looked = Manager().GetMidiAssignment(9, 1, false);
        EXPECT_EQ(looked.found ? looked.paramId : -1, c.edited ? Id("Master Volume") : -1)
            << "the lookup follows the working copy";
        EXPECT_EQ(Shown(), shown);
    }
    broken.deleteFile();
}

TEST_F(MidiToolbarOnTheController, TheMenuAndTheControllerChangeLogTheirNotices)
{
    LogCapture log({"midi"});
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 2, false, false));
    OpenMenu();
    EXPECT_TRUE(log.HasMessage("midi", CLog::kNotice,
                               "[Current midi config] CC7-Ch2:" + Manager().GetParamName(Id("Master Volume"))));
    EXPECT_EQ(Manager().GetParamName(Id("Master Volume")), "Master Volume");

    const std::string controller = Known(7);
    MidiAssignmentConfig model;
    model.SetName(controller);
    model.mFactory = true;
    Manager().StoreMidiConfig({controller, true}, model, true);
    log.Clear();
    Manager().SetCurrentFallbackMidiConfigName(controller);
    EXPECT_EQ(log.CountMessage("midi", CLog::kNotice, "FallbackConfigLoaded " + controller), 1u);
}

TEST_F(MidiToolbarOnTheController, AFailedSaveIsLoggedAndTheConfigurationStaysCurrent)
{
    // A folder where the controllers' file goes makes the save fail.
    const std::filesystem::path file = WrapperLib::GetUserMidiConfigFolder().empty()
                                           ? std::filesystem::path()
                                           : std::filesystem::path(WrapperLib::GetUserControllerMidiConfigFile());
    ASSERT_FALSE(file.empty());
    const std::filesystem::path kept = file.string() + ".kept";
    const bool existed = std::filesystem::exists(file);
    if (existed)
        std::filesystem::rename(file, kept);
    std::filesystem::create_directories(file / "blocker");

    LogCapture log({"gui"});
    SaveAs("Unsavable");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "SaveUnderTypedName", "Cannot save MIDI configs"));
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), "Unsavable");
    EXPECT_EQ(Shown(), "Unsavable");

    std::filesystem::remove_all(file);
    if (existed)
        std::filesystem::rename(kept, file);
}

// Timer 0 (500 ms on opening, 200 ms after a refused name) puts the name box into editing once;
// timer 1 (200 ms after the menu opened) sends the menu button a mouse exit.
TEST_F(MidiToolbarOnTheController, TimersEditTheNameAndClearTheMenuButtonsHover)
{
    constexpr int kEdit = CorvaneToolbarMidiConfig::kEditNameTimer;
    constexpr int kHover = CorvaneToolbarMidiConfig::kMenuHoverTimer;
    Toolbar().OpenSavePanel();
    EXPECT_EQ(Toolbar().getTimerInterval(kEdit), 500);
    NameBox().SetTextBoxText("");
    Toolbar().ConfirmSaveName();
    EXPECT_EQ(Toolbar().getTimerInterval(kEdit), 200);
    NameBox().SetEditMode(false);
    ASSERT_FALSE(NameBox().IsEditing());
    Toolbar().timerCallback(kEdit);
    EXPECT_TRUE(NameBox().IsEditing());
    EXPECT_FALSE(Toolbar().isTimerRunning(kEdit)) << "once";

    // The overwrite prompt's Cancel starts it again.
    SaveAs("Timed");
    SaveAs("Timed");
    ASSERT_TRUE(Popup().isVisible());
    Toolbar().stopTimer(kEdit);
    ClickPopupButton(1);
    EXPECT_EQ(Toolbar().getTimerInterval(kEdit), 200);
    Toolbar().stopTimer(kEdit);

    struct ExitCounter : UI::ISmartComponentListener
    {
        int exits = 0;
        void onSmartComponentMouseExit(UI::SmartComponent*, const juce::MouseEvent&) override { ++exits; }
    } counter;
    auto& menuButton = Find<UI::SmartComponent>("Toolbar_MidiConfig_MidiMenu");
    menuButton.AddListener(&counter);
    OpenMenu();
    EXPECT_EQ(Toolbar().getTimerInterval(kHover), 200);
    EXPECT_EQ(counter.exits, 0);
    Toolbar().timerCallback(kHover);
    EXPECT_EQ(counter.exits, 1);
    EXPECT_FALSE(Toolbar().isTimerRunning(kHover));
}

// Ok, Cancel and Discard stop the edit timer; Ok (after a good name) and Discard run the panel's
// pending step once, Cancel and Escape never; opening the panel resets the step.
TEST_F(MidiToolbarOnTheController, PanelButtonsCloseThePanelAndRunThePendingStep)
{
    constexpr int kEdit = CorvaneToolbarMidiConfig::kEditNameTimer;
    auto& ok = Find<UI::SmartComponent>("MidiConfig Save Buttons Ok");
    auto& cancel = Find<UI::SmartComponent>("MidiConfig Save Buttons Cancel");
    auto& discard = Find<UI::SmartComponent>("MidiConfig Save Buttons Discard");
    int runs = 0;
    const auto open = [&](const std::string& name) {
        Toolbar().OpenSavePanel();
        Toolbar().SetPendingContinuation([&runs] { ++runs; });
        NameBox().SetTextBoxText(name);
    };
    const auto click = [&](UI::SmartComponent& button) {
        Toolbar().onSmartComponentClicked(&button, UI::MakeDefaultMouseEvent(button));
    };

    open("Discarded Name");
    click(discard);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Toolbar().isTimerRunning(kEdit));
    EXPECT_FALSE(Manager().IsMidiConfigExisting({"Discarded Name", false}));

    open("Cancelled Name");
    click(cancel);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Toolbar().isTimerRunning(kEdit));
    EXPECT_TRUE(NameBox().GetEditor().getText().isEmpty());

    open("Escaped Name");
    Toolbar().textEditorEscapeKeyPressed(NameBox().GetEditor());
    EXPECT_EQ(runs, 1);

    open("Confirmed Name");
    click(ok);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(Toolbar().isTimerRunning(kEdit));
    EXPECT_EQ(Shown(), "Confirmed Name");

    Toolbar().SetPendingContinuation([&runs] { ++runs; });
    Toolbar().OpenSavePanel();
    click(discard);
    EXPECT_EQ(runs, 2) << "opening the panel set a step that does nothing";
}

// Whatever component goes, the toolbar forgets the panel's children, the menu button and the
// combo box; the save panel, the name display and the message popup stay known.
TEST_F(MidiToolbarOnTheController, ADeletedComponentMakesTheToolbarForgetWhatItWatches)
{
    auto& title = Find<UI::SmartComponent>("MidiConfig_Save Title");
    Panel().setVisible(false);
    Toolbar().onSmartComponentDeleted(&title);
    Toolbar().OpenSavePanel();
    EXPECT_FALSE(Panel().isVisible()) << "without its name box the panel does not open";
    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 0, false, false));
    EXPECT_EQ(Shown(), Manager().GetCurrentMidiConfigName() + "*");
    Toolbar().AskToDeleteCurrentConfig();
    EXPECT_TRUE(Popup().isVisible());
    ClickPopupButton(1);

    LogCapture log({"gui"});
    auto& menuButton = Find<UI::SmartComponent>("Toolbar_MidiConfig_MidiMenu");
    EXPECT_THROW(Toolbar().onSmartComponentClicked(&menuButton, UI::MakeDefaultMouseEvent(menuButton)),
                 std::logic_error);
    EXPECT_TRUE(mMenus.empty()) << "the menu button is no longer known";
}

// The controller combo's own popup is off: a press opens only the toolbar's list, at once or
// after the unsaved-changes guard, and only a chosen item selects the configuration of the model
// the combo then shows.
TEST_F(MidiToolbarOnTheController, TheControllerComboOpensItsListThroughTheGuard)
{
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", MidiToolbarGui("", "ConvoReverbWrapper_Impulse"));
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    auto& combo = Find<JuceCorvaneLib::Combobox>("Midi_Settings_Select_MidiController");
    SaveAs("Combo Pick");
    SaveAs("Elsewhere");
    // No known model is shown: the choice of entry 0 applies.
    Manager().SetControllerDefaultConfigName(0, "Combo Pick");

    mMenus.clear();
    combo.mouseDown(UI::MakeDefaultMouseEvent(combo));
    ASSERT_EQ(mMenus.size(), 1u) << "one list, the toolbar's; nothing unsaved: at once";
    const std::string item = mMenus[0].at(2).text;
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), "Elsewhere") << "a dismissed list selects nothing";
    mPick = item;
    Toolbar().onSmartComponentClicked(&combo, UI::MakeDefaultMouseEvent(combo));
    EXPECT_EQ(combo.GetText(), item);
    EXPECT_EQ(Manager().GetCurrentMidiConfigName(), "Combo Pick");

    ASSERT_TRUE(Manager().SetMIDICCAssigned(Id("Master Volume"), 7, 0, false, false));
    Toolbar().onSmartComponentClicked(&combo, UI::MakeDefaultMouseEvent(combo));
    EXPECT_EQ(mMenus.size(), 2u) << "unsaved edits ask first";
    ASSERT_TRUE(Popup().isVisible());
    EXPECT_EQ(PopupButtonText(1), "Discard");
    ClickPopupButton(2);
    EXPECT_EQ(mMenus.size(), 2u);
    Manager().SetControllerDefaultConfigName(0, "");
}

// A controller combo whose parameter lists every known model, in reverse table order with one
// other model in between: the toolbar shows the expected models first.
class MidiToolbarWithAModelCombo : public MidiToolbarOnTheController
{
protected:
    void SetUp() override
    {
        std::string items;
        for (std::size_t position = kKnownMidiControllers.size(); position-- > 0;)
        {
            mModels.push_back(Known(position));
            if (position == 7)
                mModels.push_back("Other Model");
        }
        for (const std::string& model : mModels)
            items += "<item text=\"" + model + "\"/>";
        ASSERT_TRUE(AddToProductHostSection("<param name=\"Fixture Controller Model\">" + items + "</param>\n"));
        MidiToolbarOnTheController::SetUp();
    }
    std::vector<std::string> mModels;
};

TEST_F(MidiToolbarWithAModelCombo, TheComboShowsTheExpectedModelsFirst)
{
    ProductTree::Get().Tree().Touch("strikefront_gui.xml", MidiToolbarGui("", "Fixture Controller Model"));
    ASSERT_TRUE(mController->BuildGui(false)) << mController->GetMainUIBuilder()->GetLastError();
    auto& combo = Find<JuceCorvaneLib::Combobox>("Midi_Settings_Select_MidiController");
    ASSERT_EQ(combo.GetParamItems(combo.GetMainParamId()), mModels);
    const std::vector<int32_t> expected = MidiControllerDisplayOrder(mModels);
    ASSERT_EQ(expected.size(), mModels.size());
    const std::vector<int32_t>& order = combo.GetDisplayToParam();
    ASSERT_GE(order.size(), expected.size());
    const std::vector<int32_t> shown(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(mModels[static_cast<std::size_t>(shown.front())], Known(0)) << "the generic model heads the list";
}

} // namespace
#endif
