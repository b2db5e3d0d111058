// The local preset drop-down on a real local preset manager over temporary Factory and User
// folders, built by the real builder: the menu's entries and ids, loading, saving, removal, the
// "Global" preset, stepping, the controlled target and the build errors.

#include "jucecorvanelib/src/PresetBrowserViews/LocalPresetComboboxBrowser.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"

#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::kFakeContinuousId;
using DeclarativeUI::kFakeDiscreteId;
using Strings = std::vector<std::string>;

// Relative to the temporary root, with a trailing slash because preset names are appended
// directly. It has to agree with the manager's path="blocks" and path_shared="1", or the menus
// built here would list none of the files written below.
const char* const kFolder = "ProgramData/Corvane/Shared/Tessaro3/blocks/";

/// Two targets (each the continuous parameter) handled by `handler`.
std::string Manager(const std::string& handler)
{
    // The extension has to match the ".blk" that Write() appends, and `handler` has to be the
    // title of the browser under test. Both blocks control one parameter, so a load through either
    // target shows up in Value(); the block's position, 0 or 1, is the target number the tests
    // use.
    return "<localpresetmanager title=\"lpm\" extension=\"blk\" path=\"blocks\" path_shared=\"1\" "
           "show-subfolders=\"1\" handler=\"" + handler + "\"><controlled-block><controlled param=\"100\"/>"
           "</controlled-block><controlled-block><controlled param=\"100\"/></controlled-block></localpresetmanager>";
}

// Fixture that fills a temporary preset tree, then builds popups, browser and manager from XML
// text. Tests skip the real menu loop: BuildMenu() gives the entries and ApplyMenuResult() is
// handed the id that a click would have returned. Menu ids start at 1 and run over the presets of
// both folders, so preset index = id - 1.
class LocalPresetCombo : public ViewsGui
{
protected:
    // Each preset has its own value, so Value() tells which one was loaded. None uses 0.25, the
    // value the removal test expects while nothing has been loaded. They are listed as Default,
    // Bright, Dark, Alpha, Sub/Deep, which gives indices 0 to 4 and ids 1 to 5.
    LocalPresetCombo()
    {
        Write("Factory/Default", 0.0f);
        Write("Factory/Bright", 0.2f);
        Write("Factory/Dark", 0.3f);
        Write("User/Alpha", 0.6f);
        Write("User/Sub/Deep", 0.7f);
    }
    // This body runs before mKnownFolders is destroyed, so the widgets and the builder go away
    // while the folder variable is still set. The components are deleted ahead of the builder that
    // made them, the same order as in BuildCombo().
    ~LocalPresetCombo() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    void Write(const std::string& name, float value)
    {
        // One parameter per file, matching the single controlled parameter of each block in
        // Manager().
        mTree.Touch(std::string(kFolder) + name + ".blk",
                    "<rootnode><size nb-params=\"1\"/><param value=\"" + std::to_string(value) + "\"/></rootnode>");
    }
    /// Builds the popups, `browsers` and (unless `manager` is empty) the manager; the error or "".
    std::string BuildCombo(const std::string& browsers, const std::string& manager = Manager("lpc"),
                           const std::string& popups = SharedPopupsXml())
    {
        // Lets a test build several times: the previous widgets go first, then their builder.
        // References obtained from an earlier Combo() or Find() dangle from here on.
        mRoot.DeleteAllChildren();
        // A new builder also brings a new parameter table, since the tests reach it as
        // mBuilder->mTable; values have to be set again after a rebuild.
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        AddPresetBrowserViewCreators(*mBuilder);
        const bool built = mBuilder->BuildText(
            "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
            popups + browsers + "</components><actions>" + manager + "</actions></rootnode>");
        return built ? std::string() : mBuilder->GetLastErrorMessage();
    }
    // Returns the browser of a fresh build. It throws on a build error because gtest's ASSERT
    // macros need a function returning void; the exception fails the test with the builder's
    // message. The reference is good until the next build.
    LocalPresetComboboxBrowser& Combo(const std::string& attributes = "show-save=\"1\" show-preset-name=\"1\"")
    {
        // The title "lpc" is the handler named by BuildCombo()'s default manager; the two have to
        // stay equal for the link to be found.
        const std::string error = BuildCombo("<localpresetcombobrowser title=\"lpc\" x=\"0\" y=\"0\" w=\"120\" "
                                             "h=\"20\" " + attributes + "/>");
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<LocalPresetComboboxBrowser>("lpc");
    }
    /// The menu's entries in order: "id text" ("+x" on a removable preset, "*" on the current
    /// one, "(off)" when disabled), section headers as "[text]".
    static Strings Entries(LocalPresetComboboxBrowser::Menu& menu)
    {
        Strings entries;
        // Counts preset entries only. Headers, "Save" and the like have no element in menu.items,
        // so the position in the menu cannot serve as an index there.
        std::size_t item = 0;
        // Separators are left out of the result, so the expected lists do not mention them.
        // Headers do take a place in it: a position in the returned list can differ from the
        // preset index once a header has gone by.
        for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();)
        {
            const juce::PopupMenu::Item& entry = it.getItem();
            if (entry.isSectionHeader)
                entries.push_back("[" + entry.text.toStdString() + "]");
            else if (entry.customComponent != nullptr)
            {
                // Relies on menu.items having the same order as the menu's custom entries; at()
                // throws if there are fewer items than entries.
                const LocalPresetPopupItem& preset = *menu.items.at(item++);
                // A removable current preset with id 4 becomes "4 Alpha +x *".
                entries.push_back(std::to_string(entry.itemID) + " " + preset.GetItemText() +
                                  (preset.IsRemovable() ? " +x" : "") + (preset.IsCurrent() ? " *" : ""));
            }
            else if (!entry.isSeparator)
                entries.push_back(std::to_string(entry.itemID) + " " + entry.text.toStdString() +
                                  (entry.isEnabled ? "" : " (off)"));
        }
        return entries;
    }
    // Read from the builder's table at each call, so it shows the effect of the last load or
    // SetValue().
    float Value() { return mBuilder->mTable.Find(kFakeContinuousId)->mValue; }
    std::string Shown(LocalPresetComboboxBrowser& combo) { return combo.GetText(); }
    MessagePopup& Popup() { return Find<MessagePopup>("MessagePopup"); }
    TextInputPopup& Input() { return Find<TextInputPopup>("TextInputPopup"); }
    /// Clicks button `number` (1 or 2) of `popup`, registered as `name`.
    void Click(MessagePopup& popup, const std::string& name, int number)
    {
        // Buttons are found by a composed name: "MessagePopup" and 2 give "MessagePopup Buttons
        // 2".
        auto* button = dynamic_cast<DeclarativeUI::SmartComponent*>(
            mBuilder->FindComponent(name + " Buttons " + std::to_string(number)));
        // ASSERT leaves this helper only; the calling test is marked as failed but goes on with
        // its next line.
        ASSERT_NE(button, nullptr) << name;
        popup.OnButtonClicked(button);
    }
    /// "Save As" from the menu, the name typed over the proposed one, then "Ok".
    void SaveAs(LocalPresetComboboxBrowser& combo, const std::string& name)
    {
        // Id 7 is "Save As" only while exactly five presets are listed and show-save is on:
        // presets 1 to 5, "Save" 6, "Save As" 7. With another preset count this helper would pick
        // a different entry.
        combo.ApplyMenuResult(*combo.BuildMenu(), 7);
        Input().GetTextEntry()->SetTextBoxText(name);
        Click(Input(), "TextInputPopup", 1);
    }

    // Initialised after the base class's mTree, whose root it needs, and before the constructor
    // body writes the presets. It is destroyed after the destructor body, so it covers the whole
    // life of the builder.
    ScopedEnv mKnownFolders{platform::kKnownFoldersRootVariable, mTree.Root()};
};

TEST_F(LocalPresetCombo, TheMenuListsBothFoldersThenSaveAndLoadsTheChoice)
{
    LocalPresetComboboxBrowser& combo = Combo();
    EXPECT_EQ(Shown(combo), "None");
    auto menu = combo.BuildMenu();
    // The "[Sub]" header takes no id, so Deep follows Alpha with 5 and the two save entries
    // continue at 6 and 7.
    EXPECT_EQ(Entries(*menu), (Strings{"1 Default", "2 Bright", "3 Dark", "4 Alpha +x", "[Sub]", "5 Deep +x",
                                       "6 Save (off)", "7 Save As"}))
        << "Save needs a current user preset";

    // Id 3 is index 2, the Dark preset with the value 0.3.
    combo.ApplyMenuResult(*menu, 3);
    EXPECT_FLOAT_EQ(Value(), 0.3f) << "the load moves the block's parameter";
    EXPECT_EQ(combo.GetCurrentIndex(), 2);
    EXPECT_EQ(Shown(combo), "Dark");

    // A new menu is built after each load, because the current mark and the state of "Save" belong
    // to the menu as it was built.
    combo.ApplyMenuResult(*combo.BuildMenu(), 4);
    menu = combo.BuildMenu();
    EXPECT_EQ(Entries(*menu)[3], "4 Alpha +x *");
    // Position 6 holds id 6 by way of the header: four presets at 0 to 3, "[Sub]" at 4, Deep at 5,
    // then "Save".
    EXPECT_EQ(Entries(*menu)[6], "6 Save");
    // 0 is what a JUCE menu returns when it is dismissed without a choice.
    combo.ApplyMenuResult(*menu, 0);
    EXPECT_EQ(combo.GetCurrentIndex(), 3) << "a dismissal changes nothing";

    // "Save" writes over the current user preset; "Save As" asks for a name.
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.9f);
    // Saves 0.9 into Alpha. The parameter is then moved to 0.1, so the 0.9 read back after loading
    // Alpha can only come from the file, which held 0.6 before.
    combo.ApplyMenuResult(*combo.BuildMenu(), 6);
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.1f);
    combo.ApplyMenuResult(*combo.BuildMenu(), 4);
    EXPECT_NEAR(Value(), 0.9f, 1e-5f);
    combo.ApplyMenuResult(*combo.BuildMenu(), 7);
    auto& input = Find<TextInputPopup>("TextInputPopup");
    EXPECT_TRUE(input.isVisible());
    EXPECT_EQ(input.GetTitle(), "Save As");
    EXPECT_EQ(input.GetTitleIconComponent()->GetText(), Glyphs::GlyphText(0xEA1C));
    // The name proposed is that of the current preset.
    EXPECT_EQ(input.GetTextEntry()->GetText(), "Alpha");
}

TEST_F(LocalPresetCombo, ACrossClickAsksForRemovalAndOkRemoves)
{
    LocalPresetComboboxBrowser& combo = Combo();
    auto menu = combo.BuildMenu();
    LocalPresetPopupItem& alpha = *menu->items.at(3);
    // At a width of 100 an x position is also a percentage: the cross zone starts at 85, so 80
    // misses it and 90 hits it.
    alpha.setSize(100, 20);
    // Calls the item's mouse handler directly; no window or open menu is involved.
    const auto pressAt = [&](float x) {
        const juce::MouseEvent event = DeclarativeUI::MouseOn(alpha, {x, 10.0f}, {x, 10.0f});
        alpha.mouseDown(event);
    };
    pressAt(80.0f);
    EXPECT_FALSE(menu->style->removeRequested) << "left of the right 15 %";
    pressAt(90.0f);
    EXPECT_TRUE(menu->style->removeRequested);
    // With removeRequested set on the menu's style, the same id 4 that would load Alpha opens the
    // removal question instead.
    combo.ApplyMenuResult(*menu, 4);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetTitle(), "Delete");
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(), "Are you sure you want to remove this preset ?");
    // Loading Alpha would have given 0.6.
    EXPECT_FLOAT_EQ(Value(), 0.25f) << "nothing loaded";
    auto* ok = dynamic_cast<DeclarativeUI::SmartComponent*>(mBuilder->FindComponent("MessagePopup Buttons 1"));
    ASSERT_NE(ok, nullptr);
    Popup().OnButtonClicked(ok);
    EXPECT_FALSE(std::filesystem::exists(mTree.Path(std::string(kFolder) + "User/Alpha.blk")));
    // With Alpha gone from the list, the sub-folder's header moves up to position 3.
    EXPECT_EQ(Entries(*combo.BuildMenu())[3], "[Sub]");

    // A factory preset has no cross: a press anywhere asks nothing.
    menu = combo.BuildMenu();
    // Taken from a newly built menu, because the style of the former one still has removeRequested
    // set and would hide the result.
    LocalPresetPopupItem& factory = *menu->items.at(1);
    factory.setSize(100, 20);
    // 95 of 100 lies inside the zone where a removable item would react.
    const juce::MouseEvent event = DeclarativeUI::MouseOn(factory, {95.0f, 10.0f}, {95.0f, 10.0f});
    factory.mouseDown(event);
    EXPECT_FALSE(menu->style->removeRequested);
}

// The removal's "Cancel" closes the question and removes nothing; "Save As" drops a cancel action
// that an earlier user of the name popup left there.
TEST_F(LocalPresetCombo, CancelClosesTheRemovalQuestionAndSaveAsDropsAnEarlierCancelAction)
{
    LocalPresetComboboxBrowser& combo = Combo();
    auto menu = combo.BuildMenu();
    // Sets directly the flag that a press on the cross sets, so no item has to be sized or clicked
    // here.
    menu->style->removeRequested = true;
    combo.ApplyMenuResult(*menu, 4);
    ASSERT_TRUE(Popup().isVisible());
    auto* cancel = dynamic_cast<DeclarativeUI::SmartComponent*>(mBuilder->FindComponent("MessagePopup Buttons 2"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetText(), "Cancel");
    Click(Popup(), "MessagePopup", 2);
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_TRUE(std::filesystem::exists(mTree.Path(std::string(kFolder) + "User/Alpha.blk")));
    // Besides the file, the rebuilt list still has Alpha at its old id.
    EXPECT_EQ(Entries(*combo.BuildMenu())[3], "4 Alpha +x");

    bool earlierCancel = false;
    // Installed before "Save As" opens the popup. If the opening kept the callback, the Cancel
    // click below would run it and set the flag.
    Input().SetCancelCallback([&earlierCancel] { earlierCancel = true; });
    combo.ApplyMenuResult(*combo.BuildMenu(), 7);
    ASSERT_TRUE(Input().isVisible());
    Click(Input(), "TextInputPopup", 2);
    EXPECT_FALSE(Input().isVisible());
    EXPECT_FALSE(earlierCancel) << "the earlier cancel action ran";
    // Eight entries are the five presets, the "[Sub]" header, "Save" and "Save As"; a saved preset
    // would make nine.
    EXPECT_EQ(Entries(*combo.BuildMenu()).size(), 8u) << "nothing saved";
}

// The presets of one sub-folder share one header; an item's ideal width is 50 at the item's own
// scale (1: it has no parent while the menu is built) plus its text, whatever the widget's scale.
TEST_F(LocalPresetCombo, OneHeaderPerFolderAndItemsSizedAtTheirOwnScale)
{
    // Written before the build, as a second preset of the same sub-folder, to show that the header
    // is not repeated.
    Write("User/Sub/Echo", 0.8f);
    LocalPresetComboboxBrowser& combo = Combo();
    DeclarativeUI::GLRenderState state;
    // A width that followed the widget's scale would start from 100 instead of 50, so the check
    // below tells the two apart.
    state.mUIScale = 2.0f;
    combo.SetRenderState(&state);
    auto menu = combo.BuildMenu();
    // The state is a local variable while the widget lives until the fixture's end, so the pointer
    // has to be taken back.
    combo.SetRenderState(nullptr);
    EXPECT_EQ(Entries(*menu), (Strings{"1 Default", "2 Bright", "3 Dark", "4 Alpha +x", "[Sub]", "5 Deep +x",
                                       "6 Echo +x", "7 Save (off)", "8 Save As"}));
    std::size_t item = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu->menu); it.next();)
    {
        const juce::PopupMenu::Item& entry = it.getItem();
        if (entry.customComponent == nullptr)
        {
            continue;
        }
        const std::string text = menu->items.at(item++)->GetItemText();
        int width = 0;
        int height = 0;
        // Asked of the entry's custom component, since that is the component the JUCE menu
        // measures.
        entry.customComponent->getIdealSize(width, height);
        // The text width is rounded up, so a width of 40.2 gives 50 + 41 = 91.
        EXPECT_EQ(width, 50 + static_cast<int>(std::ceil(menu->style->font.getStringWidthFloat(text)))) << text;
        EXPECT_EQ(height, menu->style->itemHeight) << text;
    }
    // Shows that the loop compared all six presets and did not pass by skipping entries.
    EXPECT_EQ(item, 6u);
}

// A load or a removal that the manager refuses shows its error; the index stays and the
// removal's popup stays open.
TEST_F(LocalPresetCombo, AFailedLoadOrRemovalShowsTheManagersError)
{
    LocalPresetComboboxBrowser& combo = Combo();
    combo.ApplyMenuResult(*combo.BuildMenu(), 2);
    ASSERT_EQ(combo.GetCurrentIndex(), 1);
    auto menu = combo.BuildMenu();
    // Deleted after the menu was built, so the menu still offers Alpha under id 4 and the failure
    // comes from the load.
    std::filesystem::remove(mTree.Path(std::string(kFolder) + "User/Alpha.blk"));
    combo.ApplyMenuResult(*menu, 4);
    EXPECT_EQ(combo.GetCurrentIndex(), 1) << "a failed load leaves the index";
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetTitle(), "Error");
    // Closed so that the next visibility check speaks about the popup opened by the removal.
    Popup().CloseComponent();

    // Building the menu reads the folders again: Alpha is gone and id 4 now stands for Deep, as
    // index 3.
    menu = combo.BuildMenu();
    menu->style->removeRequested = true;
    combo.ApplyMenuResult(*menu, 4); // Sub/Deep, now the first user preset
    ASSERT_EQ(Popup().GetTitle(), "Delete");
    // The file disappears between the question and the "Ok", which makes the confirmed removal
    // fail.
    std::filesystem::remove(mTree.Path(std::string(kFolder) + "User/Sub/Deep.blk"));
    auto* ok = dynamic_cast<DeclarativeUI::SmartComponent*>(mBuilder->FindComponent("MessagePopup Buttons 1"));
    ASSERT_NE(ok, nullptr);
    Popup().OnButtonClicked(ok);
    EXPECT_TRUE(Popup().isVisible()) << "the popup stays, showing the error";
    // The same popup asked "Delete" before the click, so the title shows that its content was
    // replaced.
    EXPECT_EQ(Popup().GetTitle(), "Error");
}

// The header on top, the custom entry last and firing its signal, the own "none" text, and the
// manager's name reports, of which only this target's count.
TEST_F(LocalPresetCombo, HeaderCustomEntryNoneTextAndNameReports)
{
    // show-save is left out, so no save entries stand between the presets and the custom entry,
    // which gets id 6.
    LocalPresetComboboxBrowser& combo =
        Combo("browser-header=\"Blocks\" custom-item=\"More...\" none-text=\"(empty)\" show-preset-name=\"1\"");
    // Recording has to start before the entry is chosen, or the signal would not be in
    // TakeEmitted().
    Record<>(combo, "CustomItemClicked");
    EXPECT_EQ(Shown(combo), "(empty)");
    auto menu = combo.BuildMenu();
    EXPECT_EQ(Entries(*menu), (Strings{"[Blocks]", "1 Default", "2 Bright", "3 Dark", "4 Alpha +x", "[Sub]",
                                       "5 Deep +x", "6 More..."}));
    combo.ApplyMenuResult(*menu, 6);
    EXPECT_EQ(TakeEmitted(), (Strings{"CustomItemClicked"}));
    EXPECT_EQ(combo.GetCurrentIndex(), -1) << "the custom entry loads nothing";

    // The first argument is the target. This browser has no target-id attribute and answers to
    // target 0.
    combo.OnPresetNameChanged(1, "Dark");
    EXPECT_EQ(combo.GetCurrentIndex(), -1) << "another target's name";
    EXPECT_EQ(Shown(combo), "(empty)");
    combo.OnPresetNameChanged(0, "Alpha");
    // The index is found from the name alone: Alpha is the fourth preset, hence 3.
    EXPECT_EQ(combo.GetCurrentIndex(), 3);
    EXPECT_EQ(Shown(combo), "Alpha");
}

// "Save As" keeps at most 256 characters of the allowed set and saves the name as a new preset;
// a name that exists already is refused with the manager's error and the index stays.
TEST_F(LocalPresetCombo, SaveAsRestrictsTheNameAndSavesItAsANewPreset)
{
    LocalPresetComboboxBrowser& combo = Combo();
    // Makes Bright current first, so a refused save has an index and a shown name that could
    // wrongly change.
    combo.ApplyMenuResult(*combo.BuildMenu(), 2);
    ASSERT_EQ(combo.GetCurrentIndex(), 1);

    combo.ApplyMenuResult(*combo.BuildMenu(), 7);
    // Text is put into the JUCE editor itself because insertTextAtCaret() passes through the
    // editor's input filter, as typing does.
    juce::TextEditor& editor = Input().GetTextEntry()->GetEditor();
    struct Typed
    {
        std::string typed, kept;
    };
    // The first case loses only its tail "*#/?"; letters, digits, spaces, brackets, &, quotes,
    // underscore, dot and hyphen stay. In the second, 300 letters are cut to 256.
    for (const Typed& t : {Typed{"Pad (v2) {x} [y] & 'z'_.-*#/?", "Pad (v2) {x} [y] & 'z'_.-"},
                           Typed{std::string(300, 'a'), std::string(256, 'a')}})
    {
        // The length limit applies to the whole content, so the text of the case before has to go
        // first.
        editor.clear();
        editor.insertTextAtCaret(juce::String(t.typed));
        EXPECT_EQ(editor.getText().toStdString(), t.kept);
    }
    Input().CloseComponent();

    // Alpha is already in the User folder. The refusal adds no preset, so "Save As" keeps id 7 for
    // the next SaveAs() call.
    SaveAs(combo, "Alpha");
    EXPECT_EQ(combo.GetCurrentIndex(), 1) << "a refused save leaves the index";
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetTitle(), "Error");
    EXPECT_EQ(Shown(combo), "Bright");
    Popup().CloseComponent();

    mBuilder->mTable.SetValue(kFakeContinuousId, 0.85f);
    SaveAs(combo, "Fresh");
    EXPECT_TRUE(std::filesystem::exists(mTree.Path(std::string(kFolder) + "User/Fresh.blk")));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(Shown(combo), "Fresh");
    // Fresh is listed after Alpha and ahead of the sub-folder, so it takes position 4 and id 5,
    // and Deep moves on to 6.
    EXPECT_EQ(Entries(*combo.BuildMenu())[4], "5 Fresh +x *") << "the new preset is current";
}

// "ReloadCurrentPreset" loads the current preset again and nothing without one;
// "CloseSavePopup" closes the name popup.
TEST_F(LocalPresetCombo, ReloadAndCloseSavePopupSlots)
{
    LocalPresetComboboxBrowser& combo = Combo();
    // Different from every preset's value, so an unexpected load would be seen.
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.9f);
    CallSlot<>(combo, "ReloadCurrentPreset");
    EXPECT_FLOAT_EQ(Value(), 0.9f) << "no current preset";
    combo.ApplyMenuResult(*combo.BuildMenu(), 3);
    // Moves the parameter away from Dark's 0.3; the reload has to bring it back while the index
    // stays 2.
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.9f);
    CallSlot<>(combo, "ReloadCurrentPreset");
    EXPECT_NEAR(Value(), 0.3f, 1e-5f);
    EXPECT_EQ(combo.GetCurrentIndex(), 2);

    combo.ApplyMenuResult(*combo.BuildMenu(), 7);
    ASSERT_TRUE(Input().isVisible());
    CallSlot<>(combo, "CloseSavePopup");
    EXPECT_FALSE(Input().isVisible());
}

TEST_F(LocalPresetCombo, BothPopupsAreMandatory)
{
    const std::string popups = SharedPopupsXml();
    // Cuts the shared XML in two at the name popup: the first part has the message popup, the
    // second the text input popup. This relies on that order in SharedPopupsXml().
    const std::size_t split = popups.find("<text-input-popup");
    ASSERT_NE(split, std::string::npos);
    struct Case
    {
        std::string popups, error;
    };
    // Each case keeps one half and expects the error that names the popup in the other half.
    for (const Case& c : {Case{popups.substr(0, split), "[localpresetcombobrowser] Mandatory component TextInputPopup not found."},
                          Case{popups.substr(split), "[localpresetcombobrowser] Mandatory component MessagePopup not found."}})
    {
        // Uses BuildCombo() rather than Combo(), which would turn the expected error into an
        // exception.
        const std::string error = BuildCombo("<localpresetcombobrowser title=\"lpc\" x=\"0\" y=\"0\" w=\"120\" h=\"20\"/>",
                                             Manager("lpc"), c.popups);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(LocalPresetCombo, TheCrossIsDrawnOnRemovableItemsOnly)
{
    LocalPresetComboboxBrowser& combo = Combo();
    auto menu = combo.BuildMenu();
    // Paints one item and counts the pixels that are not fully transparent in the right-hand 20 of
    // its 200 columns. These items are neither current nor hovered, so their background adds
    // nothing to the count.
    const auto crossInk = [&](std::size_t index, const std::string& snapshot) {
        LocalPresetPopupItem& item = *menu->items.at(index);
        item.setSize(200, 24);
        const juce::Image image = Paint(item, snapshot);
        int ink = 0;
        for (int x = 180; x < 200; ++x)
            for (int y = 0; y < 24; ++y)
                ink += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return ink;
    };
    // Index 3 is the removable Alpha, index 1 the factory preset Bright.
    EXPECT_GT(crossInk(3, "localpresetcombo_user_item"), 0);
    EXPECT_EQ(crossInk(1, "localpresetcombo_factory_item"), 0);
    // Lightening raises black by 2A in each colour channel and leaves it opaque.
    EXPECT_EQ(LocalPresetPopupItem::Lighten(juce::Colour(0xFF000000u)), juce::Colour(0xFF2A2A2Au));
}

// The cross is the close glyph of the icon font: its pixels are those of that glyph drawn in
// Glyphs::IconFont() at three quarters of the item height, centred in the cross's box.
TEST_F(LocalPresetCombo, TheCrossIsTheIconFontsCloseGlyph)
{
    TempTree fonts;
    // Done before the browser is built and painted, so that the icon font comes from this tree's
    // fonts.
    UseTreeWithShippedFonts(fonts, true);
    LocalPresetComboboxBrowser& combo = Combo();
    auto menu = combo.BuildMenu();
    LocalPresetPopupItem& item = *menu->items.at(3);
    item.setSize(200, 24);
    const juce::Image drawn = Paint(item, "localpresetcombo_cross_glyph");

    const int w = 198;
    const int h = 22;
    // For the 200 pixel wide item this is 24 + 3 = 27. The box then starts at 198 - 27 + 1 = 172,
    // inside the one-pixel border that makes w and h two less than the item's size.
    const int cross = static_cast<int>(0.12 * 200) + 3;
    juce::Image expected(juce::Image::ARGB, 200, 24, true, juce::SoftwareImageType());
    {
        juce::Graphics g(expected);
        g.setColour(menu->style->textColour);
        // The glyph's height derives from the style's itemHeight, not from the 24 pixels the item
        // was given above.
        g.setFont(Glyphs::IconFont().withHeight(0.75f * static_cast<float>(menu->style->itemHeight)));
        g.drawFittedText(Glyphs::GlyphText(0xE905), w - cross + 1, 1, cross, h, juce::Justification::centred, 1);
    }
    int ink = 0;
    int differing = 0;
    // Compares from the cross's left edge to the item's right end, which keeps the preset's name
    // out of the comparison.
    for (int x = w - cross + 1; x < 200; ++x)
    {
        for (int y = 0; y < 24; ++y)
        {
            ink += expected.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
            differing += drawn.getPixelAt(x, y) != expected.getPixelAt(x, y) ? 1 : 0;
        }
    }
    // Without this, two empty images would count as equal.
    EXPECT_GT(ink, 0) << "the icon font draws the glyph";
    EXPECT_EQ(differing, 0);
    // The resources folder is held by a process-wide singleton, so it is reset before the
    // temporary font tree goes out of scope.
    Resources::GetInstance().SetResourcesFolder("");
}

TEST_F(LocalPresetCombo, GlobalIsKeptApartAndStepsWrapAround)
{
    LocalPresetComboboxBrowser& combo = Combo("use-global=\"1\" show-preset-name=\"1\"");
    Record<int>(combo, "GlobalPresetClicked");
    // Two saves with different values: a single "Global" entry and the 0.55 read back later show
    // that the second replaced the first.
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.45f);
    CallSlot<>(combo, "SaveGlobal");
    mBuilder->mTable.SetValue(kFakeContinuousId, 0.55f);
    CallSlot<>(combo, "SaveGlobal");
    auto menu = combo.BuildMenu();
    // Global comes after Alpha and before the sub-folder, at index 4 and id 5, which moves Deep to
    // 6. No save entries appear since show-save is not set.
    EXPECT_EQ(Entries(*menu), (Strings{"1 Default", "2 Bright", "3 Dark", "4 Alpha +x", "5 Global *", "[Sub]",
                                       "6 Deep +x"}))
        << "one Global, without a cross, current since saved";
    combo.ApplyMenuResult(*menu, 2);
    // The signal carries 0 for an ordinary preset and 1 for Global. This single entry also shows
    // that the two SaveGlobal calls emitted nothing.
    EXPECT_EQ(TakeEmitted(), (Strings{"GlobalPresetClicked 0"}));
    CallSlot<>(combo, "LoadGlobal");
    EXPECT_NEAR(Value(), 0.55f, 1e-5f) << "overwritten, and loaded from index 4";
    combo.ApplyMenuResult(*combo.BuildMenu(), 5);
    // LoadGlobal ran since the last TakeEmitted() and left no signal; this one comes from choosing
    // the entry in the menu.
    EXPECT_EQ(TakeEmitted(), (Strings{"GlobalPresetClicked 1"}));

    // Stepping runs over the six presets and wraps around; from none, back gives the one
    // before the last.
    CallSlot<>(combo, "UnselectPreset");
    EXPECT_EQ(combo.GetCurrentIndex(), -1);
    EXPECT_EQ(Shown(combo), "None");
    // From -1 a step back leads to -2, which wrapped over six presets is 4.
    CallSlot<>(combo, "SetPreviousItem");
    EXPECT_EQ(combo.GetCurrentIndex(), 4);
    EXPECT_EQ(Shown(combo), "Global");
    // Unselected again so that the step forward also starts from none: -1 + 1 = 0, the Default
    // preset with the value 0.
    CallSlot<>(combo, "UnselectPreset");
    CallSlot<>(combo, "SetNextItem");
    EXPECT_EQ(combo.GetCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(Value(), 0.0f);
    // From 0 back is -1, which wraps to the last index, 5.
    CallSlot<>(combo, "SetPreviousItem");
    EXPECT_EQ(combo.GetCurrentIndex(), 5);
    EXPECT_EQ(Shown(combo), "Deep") << "the manager's name leaves the folder out";
}

TEST_F(LocalPresetCombo, FromNoneBackGivesTheOneBeforeTheLastOfFive)
{
    LocalPresetComboboxBrowser& combo = Combo();
    CallSlot<>(combo, "SetPreviousItem");
    // The same wrap with five presets: -2 + 5 = 3, which is Alpha with 0.6.
    EXPECT_EQ(combo.GetCurrentIndex(), 3);
    EXPECT_FLOAT_EQ(Value(), 0.6f);
    // Two steps forward go from 3 to 4 and then past the end to 0.
    CallSlot<>(combo, "SetNextItem");
    CallSlot<>(combo, "SetNextItem");
    EXPECT_EQ(combo.GetCurrentIndex(), 0);
}

TEST_F(LocalPresetCombo, TheControlledTargetFollowsTheStepLessTheOffset)
{
    struct Case
    {
        int step, offset, target;
    };
    // The target is step minus offset, but not below 0: 2 - 3 gives 0, 2 - 1 gives 1, 3 - 2 gives
    // 1 and 0 - 0 gives 0.
    for (const Case& c : {Case{2, 3, 0}, Case{2, 1, 1}, Case{3, 2, 1}, Case{0, 0, 0}})
    {
        ASSERT_EQ(BuildCombo("<localpresetcombobrowser_controlled title=\"lpcc\" param=\"101\" target-id-offset=\"" +
                             std::to_string(c.offset) + "\" x=\"0\" y=\"0\" w=\"120\" h=\"20\"/>",
                             Manager("lpcc")),
                  "");
        // The table takes normalised values, so step 2 of 0 to 3 is set as 2/3. It is set after
        // the build, since each pass creates a new table.
        mBuilder->mTable.SetValue(kFakeDiscreteId, static_cast<float>(c.step) / 3.0f);
        auto& controlled = Find<LocalPresetComboboxBrowserControlled>("lpcc");
        EXPECT_EQ(controlled.GetTarget(), c.target) << c.step << " - " << c.offset;
        controlled.ApplyMenuResult(*controlled.BuildMenu(), 2);
        auto* manager = dynamic_cast<LocalPresetManager*>(mBuilder->FindAction("lpm"));
        ASSERT_NE(manager, nullptr);
        // Asks the manager instead of the browser, which shows that the load went to the computed
        // target.
        EXPECT_EQ(manager->GetTargetPresetName(c.target), "Bright");
    }
}

// Without "show-preset-name" a load leaves the box's text alone; with it, a target with no
// preset of its own shows the none text, not the name the previous target had loaded.
TEST_F(LocalPresetCombo, TheShownNameFollowsTheFlagAndTheTarget)
{
    // show-preset-name is the attribute left out here.
    LocalPresetComboboxBrowser& quiet = Combo("show-save=\"1\"");
    const std::string before = Shown(quiet);
    quiet.ApplyMenuResult(*quiet.BuildMenu(), 3);
    EXPECT_EQ(quiet.GetCurrentIndex(), 2) << "the load still happens";
    EXPECT_EQ(Shown(quiet), before) << "the name is not shown";

    // This build deletes the browser behind `quiet`, which must not be used from here on.
    ASSERT_EQ(BuildCombo("<localpresetcombobrowser_controlled title=\"lpcc\" param=\"101\" target-id-offset=\"1\" "
                         "show-preset-name=\"1\" x=\"0\" y=\"0\" w=\"120\" h=\"20\"/>",
                         Manager("lpcc")),
              "");
    // With an offset of 1, step 1 is target 0 and step 2 below is target 1. Only target 0 gets a
    // preset.
    mBuilder->mTable.SetValue(kFakeDiscreteId, 1.0f / 3.0f);
    auto& controlled = Find<LocalPresetComboboxBrowserControlled>("lpcc");
    ASSERT_EQ(controlled.GetTarget(), 0);
    controlled.ApplyMenuResult(*controlled.BuildMenu(), 2);
    ASSERT_EQ(Shown(controlled), "Bright");
    mBuilder->mTable.SetValue(kFakeDiscreteId, 2.0f / 3.0f);
    ASSERT_EQ(controlled.GetTarget(), 1);
    EXPECT_EQ(Shown(controlled), "None");
}

// A current preset that is gone from the folders when the menu opens is no longer current: no
// entry is marked and "Save" is off.
TEST_F(LocalPresetCombo, APresetRemovedUnderneathIsNoLongerCurrent)
{
    LocalPresetComboboxBrowser& combo = Combo();
    combo.ApplyMenuResult(*combo.BuildMenu(), 4);
    ASSERT_EQ(combo.GetCurrentIndex(), 3);
    // remove() returns true only if the file existed, so a wrong path stops the test here.
    ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(mTree.Root()) / kFolder / "User/Alpha.blk"));
    // The index is read after this call because building the menu is what finds the preset
    // missing.
    auto menu = combo.BuildMenu();
    EXPECT_EQ(combo.GetCurrentIndex(), -1);
    // The entries after the gap move up: Deep gets id 4, "Save" 5 and "Save As" 6.
    EXPECT_EQ(Entries(*menu), (Strings{"1 Default", "2 Bright", "3 Dark", "[Sub]", "4 Deep +x", "5 Save (off)",
                                       "6 Save As"}));
}

TEST_F(LocalPresetCombo, BuildErrors)
{
    // An empty manager string leaves the actions section empty. The full message is compared,
    // including the source position at its end, so the expected text has to follow when that
    // position moves.
    EXPECT_EQ(BuildCombo("<localpresetcombobrowser title=\"lpc\" x=\"0\" y=\"0\" w=\"120\" h=\"20\"/>", ""),
              "Local Preset Combo Browser : no manager linked.(widgets/LocalPresetComboboxBrowser:229)");
    // Parameter 100 is the continuous one, which the controlled variant refuses; the working tests
    // use 101.
    EXPECT_EQ(BuildCombo("<localpresetcombobrowser_controlled title=\"lpcc\" param=\"100\" x=\"0\" y=\"0\" w=\"120\" "
                         "h=\"20\"/>",
                         Manager("lpcc")),
              "Local Preset Combo Browser Controlled: parameter must be discrete.(widgets/LocalPresetComboboxBrowser:520)");
    // 3000000000 is above 2147483647, the largest signed 32-bit number.
    EXPECT_NE(BuildCombo("<localpresetcombobrowser title=\"lpc\" target-id=\"3000000000\" x=\"0\" y=\"0\" w=\"120\" "
                         "h=\"20\"/>")
                  .find("too big"),
              std::string::npos);
}

// The item's background comes from its own drawables: the current item is lightened, the mouse
// over any item shows the hover colour, and a highlight from the keyboard leaves it alone.
TEST_F(LocalPresetCombo, TheItemBackgroundFollowsCurrentAndHover)
{
    LocalPresetComboboxBrowser& combo = Combo("browser-hover-color=\"#FF3060C0\"");
    // Makes Bright, index 1, the current preset for the menu built next.
    combo.ApplyMenuResult(*combo.BuildMenu(), 2);
    auto menu = combo.BuildMenu();
    const juce::Colour hover(0xFF3060C0u);
    ASSERT_EQ(menu->style->hoverColour, hover);
    struct Case
    {
        std::size_t index;
        bool hovered, highlighted;
        juce::Colour background;
    };
    // Hover wins over current: item 1 is the lightened colour at rest but the plain hover colour
    // under the mouse. Item 2 stays transparent when only highlighted.
    for (const Case& c : {Case{1, false, false, LocalPresetPopupItem::Lighten(hover)},
                          Case{1, true, false, hover},
                          Case{2, true, false, hover},
                          Case{2, false, true, juce::Colour(0x00000000u)},
                          Case{2, false, false, juce::Colour(0x00000000u)}})
    {
        LocalPresetPopupItem& item = *menu->items.at(c.index);
        ASSERT_EQ(item.IsCurrent(), c.index == 1);
        // The item sits inside a JUCE custom component, and the keyboard highlight is a state of
        // that parent, not of the item.
        auto* wrapper = dynamic_cast<juce::PopupMenu::CustomComponent*>(item.getParentComponent());
        ASSERT_NE(wrapper, nullptr);
        wrapper->setHighlighted(c.highlighted);
        item.SetForcedHover(c.hovered);
        item.setSize(200, 24);
        // Left of the name's box: only the background is drawn there.
        const juce::Colour pixel = Paint(item, "localpresetcombo_item_background").getPixelAt(10, 12);
        // The colour channels of a fully transparent pixel carry no meaning, so such pixels are
        // turned into one fixed value before comparing.
        EXPECT_EQ(pixel.getAlpha() == 0 ? juce::Colour(0x00000000u) : pixel, c.background)
            << c.index << " hovered " << c.hovered << " highlighted " << c.highlighted;
        // The cases share the menu's items, so hover and highlight are undone for the next one.
        item.SetForcedHover(false);
        wrapper->setHighlighted(false);
    }
}

// A name a little too long for its box is squeezed onto the line rather than cut short.
TEST_F(LocalPresetCombo, ANameSlightlyTooLongIsSqueezed)
{
    // The item is built on its own, without browser or menu; the style is declared before it and
    // therefore outlives it.
    LocalPresetPopupItem::MenuStyle style;
    style.font = juce::Font(16.0f);
    style.textColour = juce::Colour(0xFFFFFFFFu);
    style.itemHeight = 24;
    const std::string name = "Warm Evening Pad";
    const float textWidth = style.font.getStringWidthFloat(name);
    ASSERT_GT(textWidth, 0.0f);
    // w' = W - 2, h' = 22, the name starts at 1 + 27 and leaves 3 for the end.
    const int width = static_cast<int>(std::ceil(textWidth * 0.9f)) + 27 + 3 + 2;
    LocalPresetPopupItem item(name, false, false, style);
    item.setSize(width, 24);
    const juce::Image drawn = Paint(item, "localpresetcombo_squeezed_name");
    // Draws the expected picture with a given minimum horizontal scale. In JUCE 0 selects the font
    // default, which allows squeezing, while 1 forbids it and shortens the text instead.
    const auto expect = [&](float minimumScale) {
        juce::Image image(juce::Image::ARGB, width, 24, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        g.setColour(style.textColour);
        g.setFont(style.font);
        g.drawFittedText(name, 28, 1, width - 2 - 27 - 3, 22, juce::Justification::centredLeft, 1, minimumScale);
        return image;
    };
    const auto differing = [&](const juce::Image& a, const juce::Image& b) {
        int count = 0;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < 24; ++y)
                count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return count;
    };
    const juce::Image squeezed = expect(0.0f);
    // If both pictures were equal, the final comparison could not tell squeezing from cutting.
    ASSERT_GT(differing(squeezed, expect(1.0f)), 0) << "the name must not fit unsqueezed";
    EXPECT_EQ(differing(drawn, squeezed), 0);
}

// The name of the current item and of a highlighted item is drawn in the menu's highlighted text
// colour ("browser-text-color" when given), any other item's in the menu's text colour.
TEST_F(LocalPresetCombo, TheNameTakesTheHighlightedTextColourWhenCurrentOrHighlighted)
{
    // A see-through hover colour keeps the backgrounds out of the picture.
    const std::string clearHover = "browser-hover-color=\"#00000000\"";
    // Gives the two menu colours known and different values; declared outside the loop so that it
    // outlives each browser's use of it.
    juce::LookAndFeel_V4 lnf;
    lnf.setColour(juce::PopupMenu::textColourId, juce::Colour(0xFFFFFFFFu));
    lnf.setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(0xFF2040A0u));
    struct Case
    {
        const char* attributes;
        std::size_t index;
        bool highlighted, highlightedColour;
    };
    // Item 1 is current and item 2 is not. The last two cases drop the attribute, so the
    // highlighted colour has to come from the look and feel.
    for (const Case& c : {Case{"browser-text-color=\"#FF00FF00\"", 1, false, true},
                          Case{"browser-text-color=\"#FF00FF00\"", 2, true, true},
                          Case{"browser-text-color=\"#FF00FF00\"", 2, false, false},
                          Case{"", 1, false, true},
                          Case{"", 2, true, true}})
    {
        LocalPresetComboboxBrowser& combo = Combo(clearHover + " " + c.attributes);
        // Set before the menus are built, since the text colours are expected in the style that
        // BuildMenu() returns.
        combo.setLookAndFeel(&lnf);
        combo.ApplyMenuResult(*combo.BuildMenu(), 2);
        auto menu = combo.BuildMenu();
        const LocalPresetPopupItem::MenuStyle& style = *menu->style;
        const juce::Colour highlightedText = std::string(c.attributes).empty()
                                                 ? lnf.findColour(juce::PopupMenu::highlightedTextColourId)
                                                 : juce::Colour(0xFF00FF00u);
        // The attribute replaces the highlighted colour only; the ordinary text colour still comes
        // from the look and feel.
        ASSERT_EQ(style.textColour, lnf.findColour(juce::PopupMenu::textColourId));
        ASSERT_NE(style.textColour, highlightedText) << "the two colours must differ";
        LocalPresetPopupItem& item = *menu->items.at(c.index);
        ASSERT_EQ(item.IsCurrent(), c.index == 1);
        auto* wrapper = dynamic_cast<juce::PopupMenu::CustomComponent*>(item.getParentComponent());
        ASSERT_NE(wrapper, nullptr);
        wrapper->setHighlighted(c.highlighted);
        item.setSize(200, 24);
        const juce::Image drawn = Paint(item, "localpresetcombo_item_text_colour");
        juce::Image expected(juce::Image::ARGB, 200, 24, true, juce::SoftwareImageType());
        {
            juce::Graphics g(expected);
            g.setColour(c.highlightedColour ? highlightedText : style.textColour);
            g.setFont(style.font);
            // The name's box in a 200 by 24 item: it starts at 1 + 27 = 28 and is 200 - 2 - 27 - 3
            // = 168 wide. Items 1 and 2 are factory presets, so no cross disturbs the comparison
            // of the whole image.
            g.drawFittedText(item.GetItemText(), 28, 1, 168, 22, juce::Justification::centredLeft, 1, 0.0f);
        }
        int differing = 0;
        int inked = 0;
        for (int x = 0; x < 200; ++x)
        {
            for (int y = 0; y < 24; ++y)
            {
                differing += drawn.getPixelAt(x, y) != expected.getPixelAt(x, y) ? 1 : 0;
                inked += expected.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
            }
        }
        ASSERT_GT(inked, 0) << "the name must leave ink";
        EXPECT_EQ(differing, 0) << "\"" << c.attributes << "\" item " << c.index << " highlighted "
                                << c.highlighted;
        wrapper->setHighlighted(false);
        // The menu goes first, then the browser gives up the local look and feel, which would
        // otherwise be destroyed while the browser still refers to it.
        menu.reset();
        combo.setLookAndFeel(nullptr);
    }
}

// After the menu the drop-down's hover ends as on a mouse exit, except when the chosen preset
// failed to load.
TEST_F(LocalPresetCombo, TheHoverEndsAfterTheMenuUnlessTheLoadFailed)
{
    LocalPresetComboboxBrowser& combo = Combo();
    Record<int>(combo, "MouseHover");
    struct Case
    {
        const char* what;
        int id;
        bool removal;
        Strings emitted;
    };
    const Strings exit{"MouseHover 0"};
    // The failing case has to stay last: it deletes Alpha, after which a new menu would give id 4
    // to Deep and have no preset under id 5.
    for (const Case& c : {Case{"dismissed", 0, false, exit},
                          Case{"loaded", 2, false, exit},
                          Case{"removal asked", 5, true, exit},
                          Case{"load failed", 4, false, {}}})
    {
        auto menu = combo.BuildMenu();
        menu->style->removeRequested = c.removal;
        // An empty expectation marks the failing case. The file goes after the menu was built, so
        // id 4 still means Alpha.
        if (c.emitted.empty())
        {
            std::filesystem::remove(mTree.Path(std::string(kFolder) + "User/Alpha.blk"));
        }
        // Drops what was recorded earlier, leaving only the signals of the call below.
        TakeEmitted();
        combo.ApplyMenuResult(*menu, c.id);
        EXPECT_EQ(TakeEmitted(), c.emitted) << c.what;
        Popup().CloseComponent();
    }
    // The title outlasts the closing of the popup. The removal case had set it to "Delete", so
    // "Error" can only come from the last case.
    EXPECT_EQ(Popup().GetTitle(), "Error") << "the last load must have failed";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
