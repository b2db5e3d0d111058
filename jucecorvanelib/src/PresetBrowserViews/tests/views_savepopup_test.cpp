// The save popup and its combo boxes over a real preset library: what the editors show and accept,
// the identity they build, the refusals, and the overwrite question's two answers.

#include "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetSavePopup.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Exercises the preset save popup and its bank and type combo boxes, built from XML over a library
// of preset files under `root`. A test usually calls Prepare with an identity, changes the
// editors, then triggers TrySave, Return or a button. It then checks this listener, the shared
// message popup or the editors. RecordingListener keeps a copy of each identity handed over and
// counts the closings. A preset file written during a test becomes known to the library only after
// library->Init, which is why most tests that write one call it next.
struct RecordingListener : SavePopupListener
{
    void PopupSaveOk(const PresetDataId& id, bool fromPopup) override
    {
        saved.push_back(id);
        EXPECT_TRUE(fromPopup);
    }
    void PopupSaveClosed() override { ++closed; }
    std::vector<PresetDataId> saved;
    int closed = 0;
};

class SavePopup : public BrowserPageGui
{
protected:
    // The popup needs the shared popups as well, because refusals and the overwrite question
    // appear in the message popup. The fatal assertion keeps the test body from running on a
    // failed build.
    void SetUp() override
    {
        ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml()), "");
    }
    // These accessors search again on each call, so after a second Build they return the new
    // component. A reference kept from before that Build must not be used.
    PresetSavePopup& Save() { return Find<PresetSavePopup>("PresetSavePopup"); }
    TextBox& Box(const std::string& suffix) { return Find<TextBox>("PresetSavePopup" + suffix); }
    BrowserCombobox& Banks() { return Find<BrowserCombobox>("PresetSavePopup Save Pack Selector"); }
    BrowserCombobox& Types() { return Find<BrowserCombobox>("PresetSavePopup Save Type Selector"); }
    /// What the editor keeps of `text` typed into it.
    static std::string Typed(TextBox& box, const std::string& text)
    {
        // The text is inserted at the caret because that is where JUCE applies an editor's input
        // filter; setText bypasses it. The editor is emptied first so that the length limit
        // applies to `text` alone.
        box.SetEditMode(true);
        box.GetEditor().setText("");
        box.GetEditor().insertTextAtCaret(text);
        return box.GetEditor().getText().toStdString();
    }
    static PresetDataId Identity(const std::string& bank, const std::string& name)
    {
        // With "Bank A" and "Alpha" this names a preset the library already has, so saving it
        // unchanged leads to the overwrite question.
        PresetDataId id(bank, name, "Lead", "Designer");
        id.instrumentId = kProductInstrumentId;
        id.subtype = "Solo Lead";
        return id;
    }
    void Prepare(const PresetDataId& id)
    {
        // The popup gets its preset and listener first and is opened afterwards, with part 0.
        Save().SetPresetToSave(id, &listener, 0);
        Save().OpenComponent();
    }

    RecordingListener listener;
};

TEST_F(SavePopup, MissingMandatoryChildrenFailTheBuild)
{
    // Each round builds the popup without the child of that suffix. The name editor and the Ok
    // button are required, while the artist editor can be absent, as the build after the loop
    // shows.
    for (const char* skip : {" Save Preset Name Editor", " Save Buttons Ok"})
    {
        SCOPED_TRACE(skip);
        ExpectLocatedText(Build(SharedPopupsXml() + SavePopupXml(skip)), "Missing mandatory components in PresetSavePopup",
                          "jucecorvanelib/src/PresetBrowserViews/PresetSavePopup");
    }
    EXPECT_EQ(Build(SharedPopupsXml() + SavePopupXml(" Save Artist Name Editor")), "");

    // A part's GUI binds nothing, so its popup needs none of them and handing it a preset is harmless.
    mGuiSlot = 1;
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml(" Save Preset Name Editor")), "");
    Save().SetPresetToSave(Identity("Bank A", "Alpha"), &listener, 0);
    EXPECT_EQ(Box(" Save Author Name Editor").GetText(), "") << "the part GUI's editors stay unbound";
}

TEST_F(SavePopup, NameLimitsFollowTheInstrument)
{
    const std::string long40(40, 'a');
    // Before any preset has been handed over the name editor stops at 21 characters. The limit
    // then follows the instrument: 13 for id 66 and 32 for the product's own id.
    EXPECT_EQ(Typed(Box(" Save Preset Name Editor"), long40).size(), 21u);
    EXPECT_EQ(Typed(Box(" Save Artist Name Editor"), "a/b" + long40).size(), 21u);
    PresetDataId id = Identity("Bank A", "Alpha");
    id.instrumentId = 66;
    Save().SetPresetToSave(id, nullptr, 0);
    EXPECT_EQ(Typed(Box(" Save Preset Name Editor"), long40).size(), 13u);
    // Going back to the first instrument shows that the limit is set anew with each preset and
    // does not just shrink.
    Save().SetPresetToSave(Identity("Bank A", "Alpha"), nullptr, 0);
    EXPECT_EQ(Typed(Box(" Save Preset Name Editor"), long40).size(), 32u);
    EXPECT_EQ(Typed(*Banks().GetTextBox(), long40).size(), 24u);
    // The same text goes into both editors: the comment keeps "+" and ";", while the name drops
    // them and keeps "abc".
    EXPECT_EQ(Typed(Box(" Save Comment Name Editor"), "a+b;c"), "a+b;c");
    EXPECT_EQ(Typed(Box(" Save Preset Name Editor"), "a+b;c"), "abc");
}

TEST_F(SavePopup, TheBankShownDependsOnTheListAndTheMode)
{
    struct Case
    {
        const char* bank;
        bool soundDesign;
        const char* shown;
    };
    // A bank that cannot be saved to in the current mode is replaced by "User". "Factory" appears
    // in two cases that differ in the mode alone.
    for (const Case& c : {Case{"Bank A", false, "Bank A"}, Case{"Nowhere", false, "User"}, Case{"Factory", false, "User"},
                          Case{"Factory", true, "Factory"}})
    {
        manager.soundDesign = c.soundDesign;
        Save().SetPresetToSave(Identity(c.bank, "Alpha"), nullptr, 0);
        EXPECT_EQ(Banks().GetText(), c.shown) << c.bank << " " << c.soundDesign;
    }
    // A user bank spelt "factory" is only the main factory bank's name in another case.
    manager.soundDesign = false;
    Testing::WritePresetFile(root, "factory", "Lower");
    // Init makes the library take in the file just written. Its timer 0 is then stopped, so that
    // nothing the timer drives runs during the checks.
    library->Init(false);
    library->stopTimer(0);
    Save().SetPresetToSave(Identity("factory", "Lower"), nullptr, 0);
    EXPECT_EQ(Banks().GetText(), "factory");
}

TEST_F(SavePopup, TheTitleNamesThePartOrTheHostsMultiPreset)
{
    struct Case
    {
        std::int32_t instrument, mode, part;
        const char* title;
    };
    // A part other than 0 is named even when the mode is 1, as the fourth case shows. The number
    // is not simply the argument: part 2 reads "Voice 2" for instrument 13 but "Part 1" for
    // instrument 60. Without a part, mode 1 selects the multi preset title and mode 0 the plain
    // one.
    for (const Case& c : {Case{13, 0, 2, "Save As (Voice 2)"}, Case{60, 1, 0, "Save As Sonarium Preset"},
                          Case{60, 0, 0, "Save As"}, Case{60, 1, 2, "Save As (Part 1)"},
                          Case{kProductInstrumentId, 0, 0, "Save As"}})
    {
        PresetDataId id = Identity("Bank A", "Alpha");
        id.instrumentId = c.instrument;
        id.mode = c.mode;
        Save().SetPresetToSave(id, nullptr, c.part);
        EXPECT_EQ(Find<DeclarativeUI::SmartComponent>("PresetSavePopup Toolbar_Save Title").GetText(), c.title)
            << c.instrument << " " << c.mode << " " << c.part;
    }
}

// A committed edit of the name, author, artist or bank is trimmed in its editor; an edit that was not
// committed and the comment keep their spaces.
TEST_F(SavePopup, ACommittedEditIsTrimmedInItsEditor)
{
    Prepare(Identity("Bank A", "Alpha"));
    struct Case
    {
        TextBox* box;
        bool committed;
        const char* shown;
    };
    // The name editor is listed twice, with the commit flag as the only difference. Trimming
    // removes the outer spaces and keeps the inner one: "  x y " becomes "x y".
    for (const Case& c : {Case{&Box(" Save Preset Name Editor"), true, "x y"},
                          Case{&Box(" Save Author Name Editor"), true, "x y"},
                          Case{&Box(" Save Artist Name Editor"), true, "x y"},
                          Case{Banks().GetTextBox(), true, "x y"},
                          Case{&Box(" Save Preset Name Editor"), false, "  x y "},
                          Case{&Box(" Save Comment Name Editor"), true, "  x y "}})
    {
        // SetTextBoxText stores the text with its spaces, so a trimmed result must come from the
        // validation that follows.
        c.box->SetTextBoxText("  x y ");
        c.box->NotifyValidated(c.committed);
        EXPECT_EQ(c.box->GetText(), c.shown) << c.box->getName() << " " << c.committed;
    }
}

TEST_F(SavePopup, TheFocusStepSelectsTheWholeNameAndClosingLocksTheTypeText)
{
    Prepare(Identity("Bank A", "Alpha"));
    TextBox& name = Box(" Save Preset Name Editor");
    // Editing is switched off first, so that the edit mode found below is the work of the
    // callback.
    name.SetEditMode(false);
    // Called directly instead of waiting for the message loop. The callback stops its own timer,
    // so the focus step happens once per opening.
    Save().timerCallback();
    EXPECT_FALSE(Save().isTimerRunning());
    EXPECT_TRUE(name.IsEditing());
    EXPECT_EQ(name.GetEditor().getHighlightedRegion(), juce::Range<int>(0, 5)) << "the whole of \"Alpha\"";

    // Closing, and Return on the type selector, make the type text read-only again.
    for (const bool byReturn : {false, true})
    {
        // The popup is prepared again for each round, because the round before may have closed it.
        Prepare(Identity("Bank A", "Alpha"));
        Types().SetTextEditable(true);
        // Confirms that the text really was editable; otherwise the read-only check at the end
        // would prove nothing.
        ASSERT_TRUE(Types().GetTextBox()->IsEditable());
        if (byReturn)
        {
            Save().onSmartComponentReturnKey(&Types());
        }
        else
        {
            Save().CloseComponent();
        }
        EXPECT_FALSE(Types().GetTextBox()->IsEditable()) << byReturn;
    }
}

TEST_F(SavePopup, TheBuiltIdentityIsTrimmedButForCommentAndType)
{
    PresetDataId id = Identity("Bank A", "Alpha");
    // With no subtype the selector falls back to "Default", and that text is what the built
    // identity carries.
    id.subtype.clear();
    id.characteristics["Styles"] = {"Warm"};
    Save().SetPresetToSave(id, nullptr, 2);
    // rfind with position 0 equal to 0 means "starts with". The part's own wording is left to the
    // title test.
    EXPECT_EQ(Find<DeclarativeUI::SmartComponent>("PresetSavePopup Toolbar_Save Title").GetText().rfind("Save As (", 0), 0u);
    EXPECT_EQ(Types().GetText(), "Default");
    Box(" Save Preset Name Editor").SetTextBoxText("  New One ");
    Box(" Save Author Name Editor").SetTextBoxText(" Me ");
    Box(" Save Comment Name Editor").SetTextBoxText(" kept ");
    Banks().GetTextBox()->SetTextBoxText(" Bank B ");
    // The identity is read from the editors as they stand. No edit was committed, so the trimming
    // seen here is done while building.
    PresetDataId built = Save().BuildPresetToSave();
    EXPECT_EQ(built.name, "New One");
    EXPECT_EQ(built.soundDesigner, "Me");
    EXPECT_EQ(built.pack, "Bank B");
    EXPECT_EQ(built.comment, " kept ");
    EXPECT_EQ(built.subtype, "Default");
    // The type is derived from the subtype text: "Default" gives "Custom", and further down "Solo
    // Lead" gives "Lead".
    EXPECT_EQ(built.type, "Custom");
    // The popup shows the characteristics of the preset it was given, and they come through to the
    // built identity unchanged.
    EXPECT_EQ(built.characteristics["Styles"], std::vector<std::string>{"Warm"});

    Types().GetTextBox()->SetTextBoxText("Solo Lead");
    built = Save().BuildPresetToSave();
    EXPECT_EQ(built.type, "Lead");
    EXPECT_EQ(Types().GetSelectedType(), "Lead");
}

TEST_F(SavePopup, RefusalsKeepThePopupOpenWithTheirMessage)
{
    // A file the library has not indexed: saving over it is refused.
    Testing::WritePresetFile(root, "Bank A", "Omega");
    struct Case
    {
        const char* name;
        const char* author;
        const char* bank;
        const char* title;
        const char* text;
    };
    // Each case breaks one rule and is valid otherwise, so the message tells which check refused
    // it. "Omega" works because Init is deliberately not called after the file is written: the
    // file is on disk, but the library does not know it.
    for (const Case& c : {Case{"", "Me", "Bank A", "Missing information", "Preset's name is mandatory"},
                          Case{"New", "", "Bank A", "Missing information", "Author's name is mandatory"},
                          Case{"New", "Me", "factory", "Reserved bank name", "factory is a reserved bank name"},
                          Case{"Omega", "Me", "Bank A", "Overwriting (Case-Sensitive)",
                               "You are trying to update to an existing preset.\nOperation not permitted."}})
    {
        // Restores a valid preset and an open popup before the three fields are overwritten.
        Prepare(Identity("Bank A", "Alpha"));
        Box(" Save Preset Name Editor").SetTextBoxText(c.name);
        Box(" Save Author Name Editor").SetTextBoxText(c.author);
        Banks().GetTextBox()->SetTextBoxText(c.bank);
        Save().TrySave();
        EXPECT_EQ(Popup().GetTitle(), c.title) << c.text;
        EXPECT_EQ(Popup().GetMessageComponent()->GetText(), c.text);
        EXPECT_TRUE(Save().isVisible()) << c.text;
        // Closed so that the next case cannot pass on the message left by this one.
        Popup().ClosePopup();
    }
    EXPECT_TRUE(listener.saved.empty());
}

TEST_F(SavePopup, TheCharacteristicsOfferANewEntryOnlyWhenEditable)
{
    // The lookup is repeated on each call because the popup is built a second time below.
    const auto styles = [this] {
        return Find<SimpleFilledComponent>("PresetSavePopup Save Viewer Characteristics Styles").GetAllNames();
    };
    Prepare(Identity("Bank A", "Alpha"));
    const std::vector<std::string> editable = styles();
    ASSERT_GE(editable.size(), 2u);
    EXPECT_EQ(editable.back(), SimpleFilledComponent::kAddElementText);

    std::string xml = SavePopupXml();
    const std::string tag = "<preset-save-popup title=\"PresetSavePopup\"";
    // Adds the attribute by replacing the start of the popup's tag. If SavePopupXml no longer
    // contained that exact text, find would return npos and replace would throw.
    xml.replace(xml.find(tag), tag.size(), tag + " editable-characteristics=\"0\"");
    ASSERT_EQ(Build(SharedPopupsXml() + xml), "");
    Prepare(Identity("Bank A", "Alpha"));
    // The list must be the same apart from the last entry, which is the one that adds a new
    // element.
    EXPECT_EQ(styles(), std::vector<std::string>(editable.begin(), editable.end() - 1));
}

TEST_F(SavePopup, ANewPresetIsHandedOverAndReturnActsAsOk)
{
    Prepare(Identity("Bank A", "Alpha"));
    // Bank A has no preset of this name, so nothing has to be asked and the identity goes straight
    // to the listener.
    Box(" Save Preset Name Editor").SetTextBoxText("Brand New");
    // Return in the name editor is delivered the way the editor reports it to the popup, and has
    // the same effect as Ok.
    Save().onSmartComponentReturnKey(&Box(" Save Preset Name Editor"));
    ASSERT_EQ(listener.saved.size(), 1u);
    EXPECT_EQ(listener.saved[0].name, "Brand New");
    EXPECT_EQ(listener.saved[0].pack, "Bank A");
    EXPECT_FALSE(Save().isVisible());
    EXPECT_EQ(listener.closed, 1);
}

TEST_F(SavePopup, OverwritingAsksCancelReopensWithTheEntriesOkSaves)
{
    // Created before the question is answered, since the cancellation is what gets logged.
    LogCapture log({"preset"});
    Prepare(Identity("Bank A", "Alpha"));
    Box(" Save Comment Name Editor").SetTextBoxText("mine");
    Save().TrySave();
    // The save popup gives way to the question; it is not shown behind it.
    EXPECT_FALSE(Save().isVisible());
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(Popup().GetMessageComponent()->GetText().rfind("The preset you chose already exists. Are you sure", 0), 0u);
    // In this question button 1 cancels and button 0 confirms.
    ClickPopupButton(1);
    EXPECT_TRUE(Save().isVisible());
    EXPECT_EQ(Box(" Save Comment Name Editor").GetText(), "mine");
    EXPECT_TRUE(listener.saved.empty());
    // The popup is open again with the same entries, so building the identity now gives the same
    // text as the one that was logged.
    EXPECT_TRUE(log.Contains("save action canceled by the user to not overwrite another preset " +
                             Save().BuildPresetToSave().ToString()));

    // The first answer is not remembered: the same save asks again, and this time it is confirmed.
    Save().TrySave();
    ClickPopupButton(0);
    ASSERT_EQ(listener.saved.size(), 1u);
    EXPECT_EQ(listener.saved[0].comment, "mine");
    EXPECT_FALSE(Save().isVisible());
}

// The whole question: in sound-design mode it also says which kind of preset is overwritten.
TEST_F(SavePopup, TheOverwriteQuestionNamesTheKindOfPresetInSoundDesignMode)
{
    // Adds a factory preset, then rescans, so that the second case has a known factory preset to
    // overwrite.
    Testing::WritePresetFile(root, "Bank F", "Zeta", true);
    library->Init(false);
    library->stopTimer(0);
    struct Case
    {
        bool soundDesign;
        const char* bank;
        const char* name;
        bool factory;
        const char* text;
    };
    for (const Case c : {
             Case{false, "Bank A", "Alpha", false,
                  "The preset you chose already exists. Are you sure you want to overwrite it ? This operation cannot "
                  "be reverted."},
             Case{true, "Bank F", "Zeta", true,
                  "The preset you chose already exists (FACTORY). Are you sure you want to overwrite it ? This "
                  "operation cannot be reverted."},
         })
    {
        manager.soundDesign = c.soundDesign;
        PresetDataId id = Identity(c.bank, c.name);
        // The flag matches the kind of the stored preset. When the two differ in sound design
        // mode, another text is shown, which the next test covers.
        id.isFactory = c.factory;
        Prepare(id);
        Save().TrySave();
        ASSERT_TRUE(Popup().isVisible()) << c.name;
        EXPECT_EQ(Popup().GetTitle(), "Save");
        EXPECT_EQ(Popup().GetMessageComponent()->GetText(), c.text) << c.name;
        // Cancels, so that neither preset is overwritten.
        ClickPopupButton(1);
    }
    manager.soundDesign = false;
}

TEST_F(SavePopup, InSoundDesignModeAUserPresetOverAFactoryOneGetsTheFactoryWarningAlone)
{
    Testing::WritePresetFile(root, "Bank F", "Zeta", true);
    library->Init(false);
    library->stopTimer(0);
    manager.soundDesign = true;
    // Identity leaves the factory flag alone, so a user preset is saved over a factory preset of
    // the same bank and name.
    Prepare(Identity("Bank F", "Zeta"));
    Save().TrySave();
    // The two searches pin down the point of the test, one warning instead of two; the full
    // comparison after them fixes the wording.
    EXPECT_NE(Popup().GetMessageComponent()->GetText().find("This will erase the FACTORY preset."), std::string::npos);
    EXPECT_EQ(Popup().GetMessageComponent()->GetText().find("already exists"), std::string::npos);
    EXPECT_EQ(Popup().GetMessageComponent()->GetText(),
              "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and BANK "
              "name. This will erase the FACTORY preset. Are you sure you want to overwrite it ? This operation "
              "cannot be reverted.");
}

TEST_F(SavePopup, TheBankComboboxTicksTheCurrentUserBank)
{
    Banks().SetText("Bank B");
    // Texts marks a ticked entry with "[x]". The tick follows the text in the combo box.
    EXPECT_EQ(Texts(Banks().BuildMenu()), (std::vector<std::string>{"Bank A", "Bank B [x]"}));
    // Menu ids start at 1, because JUCE uses 0 for a menu dismissed without a choice. Id 1 is
    // therefore the first bank.
    Banks().ApplyMenuChoice(1);
    EXPECT_EQ(Banks().GetText(), "Bank A");

    // Sound design lists every bank holding this instrument's visible presets, factory ones too,
    // by name regardless of case; an empty user bank is offered outside it only.
    Testing::WritePresetFile(root, "Factory", "Grand", true);
    // This bank holds a preset of another instrument only. It is listed among the user banks but
    // has nothing visible to offer in sound design.
    Testing::WritePresetFile(root, "another", "Other", false, Testing::kOtherInstrument);
    library->Init(false);
    library->stopTimer(0);
    std::filesystem::path folder;
    ASSERT_TRUE(library->CreatePack("Empty", folder));
    // Outside sound design "Factory" is missing, while "another" and the empty bank are offered.
    // In sound design it is the other way round.
    EXPECT_EQ(Texts(Banks().BuildMenu()), (std::vector<std::string>{"Bank A [x]", "Bank B", "another", "Empty"}));
    manager.soundDesign = true;
    EXPECT_EQ(Texts(Banks().BuildMenu()), (std::vector<std::string>{"Bank A [x]", "Bank B", "Factory"}));
}

TEST_F(SavePopup, TheTypeMenuNumbersSubtypesAcrossTypesThenOneNewEntryEach)
{
    BrowserCombobox& types = Types();
    // Kept in a variable because the iterator refers to the menu and does not copy it.
    const juce::PopupMenu menu = types.BuildMenu();
    std::vector<int> subtypeIds;
    std::vector<int> newIds;
    // The iterator descends into submenus here. Entries that only open a submenu are skipped, so
    // the ids collected are those that can be chosen, split into subtypes and new entries.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().subMenu == nullptr)
            (it.getItem().text == BrowserCombobox::kNewEntryText ? newIds : subtypeIds).push_back(it.getItem().itemID);
    ASSERT_FALSE(subtypeIds.empty());
    ASSERT_EQ(newIds.size(), types.GetItems().size());
    // Subtype ids run on from one type to the next without restarting, and the new entries follow
    // in the order of the types. With 5 subtypes in 2 types, the subtypes are 1 to 5 and the new
    // entries 6 and 7.
    for (std::size_t k = 0; k < subtypeIds.size(); ++k)
        EXPECT_EQ(subtypeIds[k], static_cast<int>(k) + 1);
    for (std::size_t k = 0; k < newIds.size(); ++k)
        EXPECT_EQ(newIds[k], static_cast<int>(subtypeIds.size() + k) + 1);

    types.ApplyMenuChoice(1);
    const std::string firstType = types.GetSelectedType();
    EXPECT_EQ(firstType, types.GetItems().front());
    // The last new entry belongs to the last type, so the selected type moves there at once,
    // before a name has been typed.
    types.ApplyMenuChoice(newIds.back());
    EXPECT_TRUE(types.IsNewEntryPending());
    EXPECT_EQ(types.GetText(), "");
    EXPECT_TRUE(types.GetTextBox()->IsEditing()) << "the new entry is typed at once";
    EXPECT_EQ(types.GetSelectedType(), types.GetItems().back());
    // Committing the new entry while its text is still empty gives it up, and the type chosen
    // before is selected again.
    types.GetTextBox()->NotifyValidated(true);
    EXPECT_EQ(types.GetSelectedType(), firstType);

    // Making a type's text editable starts editing it, the whole text selected; a bank's only
    // becomes typeable.
    for (BrowserCombobox* combobox : {&Types(), &Banks()})
    {
        const bool isType = combobox == &Types();
        SCOPED_TRACE(isType ? "type" : "bank");
        TextBox& box = *combobox->GetTextBox();
        // Edit mode is left first, so that the state checked below comes from SetTextEditable.
        box.SetEditMode(false);
        combobox->SetText("Keys");
        combobox->SetTextEditable(true);
        EXPECT_TRUE(box.IsEditable());
        EXPECT_EQ(box.IsEditing(), isType);
        if (isType)
        {
            // The whole of "Keys", four characters.
            EXPECT_EQ(box.GetEditor().getHighlightedRegion(), juce::Range<int>(0, 4));
        }
    }
}

// The menu is answered later: a subtype keeps the type it was listed under even when the
// database changed in between and moved the other types' subtypes.
TEST_F(SavePopup, ASubtypeChoiceKeepsTheTypeTheMenuShowedAfterARefresh)
{
    BrowserCombobox& types = Types();
    // Building the menu fixes which type and subtype each id stands for; the returned menu itself
    // is not needed.
    types.BuildMenu();
    ASSERT_GE(types.GetItems().size(), 2u);
    const std::string firstType = types.GetItems()[0];
    const std::string secondType = types.GetItems()[1];
    const auto subtypesOf = [&](const std::string& type) {
        return library->GetModel().GetSubtypeNames(type, static_cast<std::uint32_t>(kProductInstrumentId));
    };
    // Since ids run across the types, firstCount + 1 is the first subtype of the second type in
    // the menu just built.
    const std::size_t firstCount = subtypesOf(firstType).size();
    const std::string secondsFirst = subtypesOf(secondType).front();

    // The new subtype goes to the first type, which shifts the later ones. If that type had 3
    // subtypes, id 4 meant the second type's first entry, but a count made after the refresh would
    // read it as the first type's fourth.
    Testing::WritePresetFile(root, "Bank A", "Extra", false, kProductInstrumentId, firstType, "Aaa Extra");
    library->Init(false);
    library->stopTimer(0);
    ASSERT_EQ(subtypesOf(firstType).size(), firstCount + 1) << "the refresh added a subtype to the first type";

    types.ApplyMenuChoice(static_cast<int>(firstCount) + 1);
    EXPECT_EQ(types.GetText(), secondsFirst);
    EXPECT_EQ(types.GetSelectedType(), secondType);
}

// A choice from either menu is a committed edit: the listeners hear it once, and a type box goes
// back to read-only.
TEST_F(SavePopup, AMenuChoiceReportsACommittedEdit)
{
    struct Recorder : DeclarativeUI::ISmartComponentListener
    {
        // Notes the component together with the flag, because the report must name the combo box
        // and not its inner text box.
        void onSmartComponentTextValidated(DeclarativeUI::SmartComponent* component, bool success) override
        {
            validated.emplace_back(component, success);
        }
        std::vector<std::pair<DeclarativeUI::SmartComponent*, bool>> validated;
    };
    for (BrowserCombobox* combobox : {&Banks(), &Types()})
    {
        SCOPED_TRACE(combobox->getName().toStdString());
        Recorder recorder;
        combobox->AddListener(&recorder);
        combobox->BuildMenu();
        // Both texts are made editable first, so that a type box found read-only afterwards was
        // locked by the choice.
        combobox->SetTextEditable(true);
        combobox->ApplyMenuChoice(1);
        EXPECT_EQ(recorder.validated, (std::vector<std::pair<DeclarativeUI::SmartComponent*, bool>>{{combobox, true}}));
        EXPECT_EQ(combobox->GetTextBox()->IsEditable(), combobox == &Banks());
        // The recorder lives for one round only, while the combo box stays, so it has to be
        // unregistered here.
        combobox->RemoveListener(&recorder);
    }
}

// Return on a combobox is handed to its listeners (in the save popup it saves) and is no click.
TEST_F(SavePopup, ReturnOnAComboboxGoesToItsListenersAndOpensNoMenu)
{
    struct Recorder : DeclarativeUI::ISmartComponentListener
    {
        void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override { returns.push_back(component); }
        std::vector<DeclarativeUI::SmartComponent*> returns;
    };
    for (BrowserCombobox* combobox : {&Banks(), &Types()})
    {
        SCOPED_TRACE(combobox->getName().toStdString());
        Recorder recorder;
        combobox->AddListener(&recorder);
        // Makes the empty check below speak for this key press alone.
        menus.clear();
        combobox->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_EQ(recorder.returns, (std::vector<DeclarativeUI::SmartComponent*>{combobox}));
        EXPECT_TRUE(menus.empty());
        combobox->RemoveListener(&recorder);
    }
}

TEST_F(SavePopup, TheMenuHangsUnderTheComboboxInOneColumnAtItsWidth)
{
    for (BrowserCombobox* combobox : {&Banks(), &Types()})
    {
        SCOPED_TRACE(combobox->getName().toStdString());
        // The click is passed on as the button reports it to the combo box, without going through
        // real mouse input.
        combobox->onSmartComponentClicked(combobox->GetButton(),
                                          DeclarativeUI::MakeDefaultMouseEvent(*combobox->GetButton()));
        ASSERT_FALSE(menuOptions.empty());
        const juce::PopupMenu::Options& options = menuOptions.back();
        EXPECT_EQ(options.getTargetComponent(), combobox);
        EXPECT_EQ(options.getMaximumNumColumns(), 1);
        EXPECT_EQ(options.getMinimumWidth(), combobox->getWidth());
        // `options` refers into this vector and is not used after this line.
        menuOptions.clear();
    }
}

TEST_F(SavePopup, TheEllipsisSlotsGiveTheButtonsWidthToTheTextAndBack)
{
    // The attribute decides the button's width during the ellipsis: fixed it keeps its 30,
    // otherwise it shrinks to 20. The text gives up 20 in both cases.
    for (const bool fixedButton : {false, true})
    {
        ASSERT_EQ(Build(SharedPopupsXml() + "<browsercombobox title=\"C\" item-type=\"Packs\" fixed-button-w=\"" +
                        (fixedButton ? "1" : "0") +
                        "\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"><textbox title=\"C text\" text-ellipsize=\"1\" "
                        "x=\"0\" y=\"0\" w=\"200\" h=\"20\"/><ibutton title=\"C button\" x=\"170\" y=\"0\" "
                        "w=\"30\" h=\"20\"/></browsercombobox>"),
                  "");
        BrowserCombobox& combobox = Find<BrowserCombobox>("C");
        CallSlot(combobox, "SetEllipsis");
        // The second call must change nothing; narrowing again would leave 160 instead of 180.
        CallSlot(combobox, "SetEllipsis");
        EXPECT_EQ(combobox.GetTextBox()->getWidth(), 180);
        EXPECT_EQ(combobox.GetButton()->getWidth(), fixedButton ? 30 : 20);
        CallSlot(combobox, "SetNoEllipsis");
        EXPECT_EQ(combobox.GetTextBox()->getWidth(), 200);

        // Disabling gives the text the button's room, enabling takes it back; out of edit mode the
        // text is not narrowed afterwards, so the next ellipsis narrows it again.
        combobox.setEnabled(false);
        EXPECT_EQ(combobox.GetTextBox()->getWidth(), 220);
        combobox.setEnabled(true);
        EXPECT_EQ(combobox.GetTextBox()->getWidth(), 200);
        EXPECT_EQ(combobox.GetButton()->getWidth(), fixedButton ? 30 : 20);
        // The width sequence holds for a text that is not being edited, so that is made sure of
        // before the last ellipsis.
        ASSERT_FALSE(combobox.GetTextBox()->IsEditing());
        CallSlot(combobox, "SetEllipsis");
        EXPECT_EQ(combobox.GetTextBox()->getWidth(), 180);
    }
}

TEST_F(SavePopup, AComboboxWithoutItsKindFailsTheBuild)
{
    const std::string xml = "<browsercombobox title=\"C\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>";
    ExpectLocatedText(Build(xml), "Attribute (item-type) required not defined",
                      "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox");

    // A child named for the text or the button must be of that kind.
    const auto combobox = [](const std::string& child) {
        return "<browsercombobox title=\"C\" item-type=\"Packs\" x=\"0\" y=\"0\" w=\"200\" h=\"20\">" + child +
               "</browsercombobox>";
    };
    // The label has the expected title but the wrong kind. Each case leaves out the other child as
    // well, yet the message names the kind that was replaced.
    for (const auto& [child, message] :
         {std::pair{"<label title=\"C text\" x=\"0\" y=\"0\" w=\"180\" h=\"20\"/>",
                    "[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox"},
          std::pair{"<label title=\"C button\" x=\"180\" y=\"0\" w=\"20\" h=\"20\"/>",
                    "[BrowserCombobox] Missing mandatory component <button> or <ibutton> in BrowserCombobox"}})
    {
        ExpectLocatedText(Build(combobox(child)), message, "jucecorvanelib/src/PresetBrowserViews/BrowserCombobox");
    }
}

TEST_F(SavePopup, DownOpensTheMenuThroughTheButton)
{
    BrowserCombobox& banks = Banks();
    banks.SetText("Bank A");
    EXPECT_TRUE(banks.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    ASSERT_EQ(menus.size(), 1u) << "Down on the combobox";
    EXPECT_EQ(Texts(menus.back()), (std::vector<std::string>{"Bank A [x]", "Bank B"}));
    // The second argument tells the direction: false is Down and true is Up. Only Down coming from
    // the button is taken; the same key from the text box is refused.
    EXPECT_TRUE(banks.onSmartComponentArrowKey(banks.GetButton(), false));
    EXPECT_EQ(menus.size(), 2u) << "Down on the button";
    EXPECT_FALSE(banks.onSmartComponentArrowKey(banks.GetButton(), true));
    EXPECT_FALSE(banks.onSmartComponentArrowKey(banks.GetTextBox(), false));
    EXPECT_FALSE(banks.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    banks.setEnabled(false);
    // The return value is left open here. What counts is that the number of menus stays at 2.
    banks.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(menus.size(), 2u) << "Up, keys on the text box and a disabled button open nothing";
}

// A click on the text opens a type menu unless a new type is being named, which it edits again; a
// bank's text is typed into, so its click opens nothing.
TEST_F(SavePopup, AClickOnTheTextOpensTheTypeMenuOrResumesTheNewEntry)
{
    // Chooses an existing subtype, so that no new entry is pending for the first clicks.
    Types().ApplyMenuChoice(1);
    // Record<int> writes the argument behind the signal's name, which gives entries such as
    // "TextIsEditable 1".
    Record<int>(Types(), "TextIsEditable");
    const juce::MouseEvent click = DeclarativeUI::MakeDefaultMouseEvent(*Types().GetTextBox());
    Banks().onSmartComponentClicked(Banks().GetTextBox(), click);
    EXPECT_TRUE(menus.empty()) << "a bank text click";
    Types().onSmartComponentClicked(Types().GetTextBox(), click);
    EXPECT_EQ(menus.size(), 1u) << "a type text click";
    EXPECT_TRUE(TakeEmitted().empty());

    int newId = 0;
    // The menu is kept in a variable because the iterator only refers to it. The loop overwrites
    // newId at each match, so the new entry of the last type is the one used.
    const juce::PopupMenu typeMenu = Types().BuildMenu();
    for (juce::PopupMenu::MenuItemIterator it(typeMenu, true); it.next();)
        if (it.getItem().text == BrowserCombobox::kNewEntryText)
            newId = it.getItem().itemID;
    Types().ApplyMenuChoice(newId);
    ASSERT_TRUE(Types().IsNewEntryPending());
    // Drops the signals from starting the new entry, so that the list at the end begins with the
    // click.
    TakeEmitted();
    // Locked on the text box directly, bypassing the combo box, so the click has something to
    // undo.
    Types().GetTextBox()->SetEditable(false);
    Types().onSmartComponentClicked(Types().GetTextBox(), click);
    EXPECT_EQ(menus.size(), 1u) << "no menu while a new type is named";
    EXPECT_TRUE(Types().GetTextBox()->IsEditable());
    Types().SetTextEditable(false);
    EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"TextIsEditable 1", "TextIsEditable 0"}));
}

TEST_F(SavePopup, GainingTheFocusSelectsTheTextLosingItCommitsAndLeavesEditing)
{
    TextBox& box = *Banks().GetTextBox();
    Banks().SetText("Bank A");
    Banks().focusGained(juce::Component::focusChangedDirectly);
    EXPECT_EQ(box.GetEditor().getHighlightedRegion(), juce::Range<int>(0, 6));
    box.SetEditMode(true);
    // The false suppresses JUCE's change message, so the text can only have been taken over by the
    // loss of focus.
    box.GetEditor().setText("Typed", false);
    Banks().focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(box.IsEditing());
    EXPECT_EQ(Banks().GetText(), "Typed");
}

TEST_F(SavePopup, ADisabledComboboxHidesItsButtonAndStopsEditing)
{
    struct Watcher : DeclarativeUI::ISmartComponentListener
    {
        // The sender is stored because the button is what gets the double click, but the combo box
        // is what has to report it.
        void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override
        {
            doubleClicked.push_back(component);
        }
        std::vector<DeclarativeUI::SmartComponent*> doubleClicked;
    } watcher;
    for (BrowserCombobox* combobox : {&Banks(), &Types()})
    {
        TextBox& box = *combobox->GetTextBox();
        combobox->setEnabled(false);
        EXPECT_FALSE(box.isEnabled());
        EXPECT_FALSE(box.IsEditing());
        EXPECT_FALSE(combobox->GetButton()->isVisible());
        EXPECT_FALSE(combobox->GetButton()->isEnabled());
        combobox->setEnabled(true);
        EXPECT_TRUE(box.isEnabled());
        EXPECT_TRUE(combobox->GetButton()->isVisible());
        // Enabling does not simply make both texts editable: the kind of the combo box decides.
        EXPECT_EQ(box.IsEditable(), combobox->GetKind() != BrowserCombobox::kTypes)
            << "a bank stays typeable, a type is chosen from the menu";

        combobox->AddListener(&watcher);
        combobox->GetButton()->mouseDoubleClick(DeclarativeUI::MakeDefaultMouseEvent(*combobox->GetButton()));
        ASSERT_EQ(watcher.doubleClicked.size(), 1u) << "a child's double click is the combobox's";
        EXPECT_EQ(watcher.doubleClicked.front(), combobox);
        // One watcher serves both rounds, so its list is emptied for the size check of the second.
        watcher.doubleClicked.clear();
    }
}

// Enabled again, the combobox shows its text box in the colours of edit mode, whether or not the
// text is being edited.
TEST_F(SavePopup, AnEnabledComboboxShowsItsTextInEditColours)
{
    for (const char* kind : {"Packs", "Types"})
    {
        SCOPED_TRACE(kind);
        // The idle border is green and the focused one red, so the ARGB value read from the box
        // tells which set of colours is in use.
        ASSERT_EQ(Build(std::string("<browsercombobox title=\"C\" item-type=\"") + kind +
                        "\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"><textbox title=\"C text\" editable=\"1\" "
                        "border-thickness=\"1\" border-color=\"#FF00FF00\" focused-border-color=\"#FFFF0000\" "
                        "x=\"0\" y=\"0\" w=\"180\" h=\"20\"/><ibutton title=\"C button\" x=\"180\" y=\"0\" "
                        "w=\"20\" h=\"20\"/></browsercombobox>"),
                  "");
        BrowserCombobox& combobox = Find<BrowserCombobox>("C");
        TextBox& box = *combobox.GetTextBox();
        combobox.setEnabled(false);
        EXPECT_EQ(box.Border().GetColour().getARGB(), 0xFF00FF00u) << "disabled: the idle border";
        combobox.setEnabled(true);
        // Shows that the focused colours below are not a side effect of editing.
        EXPECT_FALSE(box.IsEditing());
        EXPECT_EQ(box.Border().GetColour().getARGB(), 0xFFFF0000u);
        // The caret takes the focused border colour too.
        EXPECT_EQ(box.GetEditor().findColour(juce::CaretComponent::caretColourId).getARGB(), 0xFFFF0000u);
    }
}

// Turning the combobox off and on is announced either way; only a combobox that does not react to
// the mouse when disabled hides its button and ends the editing of its text.
TEST_F(SavePopup, AComboboxAnnouncesItsEnablementAndLocksOnlyWhenItDoesNotReactDisabled)
{
    // The two rows differ in one attribute. The signal is expected in both, while hiding the
    // button and ending the edit are expected in the first alone.
    const struct
    {
        const char* attribute;
        bool locksWhenDisabled;
    } cases[] = {
        {"", true},
        {" react-to-mouse-when-disabled=\"1\"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        ASSERT_EQ(Build(std::string("<browsercombobox title=\"C\" item-type=\"Packs\"") + c.attribute +
                        " x=\"0\" y=\"0\" w=\"200\" h=\"20\"><textbox title=\"C text\" editable=\"1\" "
                        "x=\"0\" y=\"0\" w=\"180\" h=\"20\"/><ibutton title=\"C button\" x=\"180\" y=\"0\" "
                        "w=\"20\" h=\"20\"/></browsercombobox>"),
                  "");
        BrowserCombobox& combobox = Find<BrowserCombobox>("C");
        // Clears what building the page may have recorded, so that the two signals at the end are
        // those of the calls below.
        TakeEmitted();
        Record<int>(combobox, "EnablementChanged");
        // Editing is on before the combo box is disabled, so that both outcomes, ended and
        // continued, can be told apart.
        combobox.GetTextBox()->SetEditMode(true);
        combobox.setEnabled(false);
        EXPECT_EQ(combobox.GetButton()->isVisible(), !c.locksWhenDisabled);
        EXPECT_EQ(combobox.GetTextBox()->IsEditing(), !c.locksWhenDisabled);
        combobox.setEnabled(true);
        EXPECT_TRUE(combobox.GetButton()->isVisible());
        EXPECT_TRUE(combobox.GetTextBox()->isEnabled());
        EXPECT_EQ(TakeEmitted(), (std::vector<std::string>{"EnablementChanged 0", "EnablementChanged 1"}));
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

TEST_F(SavePopup, TheOkButtonSavesAndTheCancelButtonOnlyCloses)
{
    struct Case
    {
        const char* button;
        bool saves;
    };
    for (const Case& c : {Case{" Save Buttons Ok", true}, Case{" Save Buttons Cancel", false}})
    {
        SCOPED_TRACE(c.button);
        // Assigned in place, so the address handed to the popup by Prepare stays the same while
        // the record starts empty.
        listener = RecordingListener();
        Prepare(Identity("Bank A", "Alpha"));
        // A name the bank does not have, so Ok saves at once and no overwrite question appears.
        Box(" Save Preset Name Editor").SetTextBoxText("Brand New");
        auto& button = Find<DeclarativeUI::SmartComponent>(std::string("PresetSavePopup") + c.button);
        Save().onSmartComponentClicked(&button, DeclarativeUI::MakeDefaultMouseEvent(button));
        EXPECT_EQ(listener.saved.size(), c.saves ? 1u : 0u);
        // EXPECT does not stop the test, so the emptiness check prevents reading an element that
        // is not there.
        if (c.saves && !listener.saved.empty())
        {
            EXPECT_EQ(listener.saved[0].name, "Brand New");
        }
        EXPECT_FALSE(Save().isVisible());
        // Both buttons close the popup and report it once; they differ in whether an identity was
        // handed over first.
        EXPECT_EQ(listener.closed, 1);
        EXPECT_FALSE(Popup().isVisible());
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// What the type selector and a characteristics list keep of a typed text once the GUI is loaded.
TEST_F(SavePopup, TheTypeTextAndTheCharacteristicsEditorsKeepTheirOwnLimits)
{
    const std::string long40(40, 'a');
    TextBox& type = *Types().GetTextBox();
    EXPECT_EQ(Typed(type, long40).size(), 20u);
    // The input ends in "*@%", and those three characters are dropped while everything before them
    // is kept.
    EXPECT_EQ(Typed(type, "a+,;:!?=<>#/\\\"b*@%"), "a+,;:!?=<>#/\\\"b") << "the extra characters, nothing more";

    Prepare(Identity("Bank A", "Alpha"));
    auto& styles = Find<SimpleFilledComponent>("PresetSavePopup Save Viewer Characteristics Styles");
    const std::vector<std::string> names = styles.GetAllNames();
    ASSERT_GE(names.size(), 2u);
    ASSERT_EQ(names.back(), SimpleFilledComponent::kAddElementText);
    // The add entry is last, as the assertion above has just confirmed, so its index is
    // names.size() - 1.
    EditableButton* entry = styles.GetItem(names.size() - 1);
    ASSERT_NE(entry, nullptr);
    // The entry has no open editor to type into until it is clicked; the release of the mouse is
    // what opens it.
    entry->mouseUp(DeclarativeUI::MakeDefaultMouseEvent(*entry));
    ASSERT_NE(entry->GetEditor(), nullptr) << "the new entry opens its editor";
    EXPECT_EQ(Typed(*entry->GetEditor(), long40).size(), 16u);
    EXPECT_EQ(Typed(*entry->GetEditor(), "a+b;c"), "abc");
    // Covers the existing items and stops before the add entry. Their editors are not opened: the
    // limit and the character set are read from the settings an editor would get.
    for (std::size_t index = 0; index + 1 < names.size(); ++index)
    {
        SCOPED_TRACE(names[index]);
        const EditableButton* item = styles.GetItem(index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetEditorMaxLength(), 16) << "what an item's editor would keep";
        EXPECT_EQ(item->GetEditorCharacters(), std::string(kAllowedNameCharacters));
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
