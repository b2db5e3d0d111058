// The preset toolbar over a real preset library: previous/next with the deferred load, the
// shown name and its ellipsis, the information background, load requests and results, saves,
// and the children the build requires.

#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetSavePopup.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BusyPresetManager.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/PresetManager/tests/helpers/PresetManagerDoubles.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <set>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::MouseOn;

/// The toolbar with its children; `skip` leaves out the child of that name.
std::string ToolbarXml(const std::string& skip = "")
{
    // The root element holds the first ` x="0"` of the whole string, and tests insert extra
    // attributes at that spot. Keep the title before x and add no earlier x, or those attributes
    // land elsewhere.
    std::string xml = "<browser_toolbar_preset title=\"Toolbar\" x=\"0\" y=\"0\" w=\"400\" h=\"30\">";
    int x = 0;
    for (const char* name : {"Toolbar_Preset_Preset", "Toolbar_Settings_Button", "Toolbar_Preset_Previous",
                             "Toolbar_Preset_Next", "Toolbar_Preset_Favorite", "Toolbar_Preset_Lib"})
    {
        if (skip != name)
            xml += std::string("<button title=\"") + name + "\" x=\"" + std::to_string(x) +
                   "\" y=\"0\" w=\"60\" h=\"20\" text-font=\"DejaVu Sans\" text-fontsize=\"12\"/>";
        // Advances for a skipped child too, so the others keep their places: without
        // Toolbar_Preset_Next at 180, the favourite button still sits at 240.
        x += 60;
    }
    if (skip != "Toolbar_banner")
        xml += "<label title=\"Toolbar_banner\" x=\"360\" y=\"0\" w=\"40\" h=\"20\"/>";
    return xml + "</browser_toolbar_preset>";
}

// Builds the toolbar with the popups it needs and a component for the information background.
// Tests that need other attributes or children call Build() again; they must then look up the
// toolbar and its children afresh and repeat any Record() they rely on, since both belong to the
// components of one build.
class Toolbar : public BrowserPageGui
{
protected:
    void SetUp() override
    {
        // Build() returns its error text, so an empty string means success.
        ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + ToolbarXml() +
                        "<smartcomponent title=\"preset info viewer image background\" x=\"0\" y=\"40\" w=\"40\" "
                        "h=\"40\"/>"),
                  "");
        library->RefreshResults(true, false);
        // These two signals are recorded for every test of the fixture, so exact comparisons with
        // TakeEmitted() have to allow for them.
        Record<>(Bar(), "SaveDone");
        Record<>(Bar(), "StartLoadPreset");
    }
    BrowserToolbarPreset& Bar() { return Find<BrowserToolbarPreset>("Toolbar"); }
    Button& Child(const std::string& name) { return Find<Button>(name); }
    PresetSavePopup& Save() { return Find<PresetSavePopup>("PresetSavePopup"); }
    /// A press and a release in the middle of the button.
    static void Press(Button& button)
    {
        const juce::Point<float> centre = button.getLocalBounds().getCentre().toFloat();
        button.mouseDown(MouseOn(button, centre, centre));
        button.mouseUp(MouseOn(button, centre, centre));
    }
    // Sets the manager's current preset directly, without going through the library's selection or
    // the load timer. Type and designer are fixed, and the path is derived from the id, so bank
    // and name must match a library preset when a test reads the file back. Tests that want the
    // toolbar to react call OnCurrentPresetChanged() themselves.
    void MakeCurrent(const std::string& bank, const std::string& name, bool factory = false)
    {
        PresetDataId id(bank, name, "Lead", "Designer");
        id.instrumentId = kProductInstrumentId;
        id.isFactory = factory;
        manager.SetCurrent(id, library->GetPresetFilePath(id));
    }
    std::string PopupText() { return Popup().GetMessageComponent()->GetText(); }
};

TEST_F(Toolbar, NextPressesLoadOnlyTheLastSelectionAfterTheDelay)
{
    ASSERT_EQ(library->GetModel().results.size(), 5u);
    Button& next = Child("Toolbar_Preset_Next");
    // Ten presses over five results run past the end of the list, so the shown name is checked
    // there as well.
    for (int press = 0; press < 10; ++press)
    {
        Press(next);
        EXPECT_EQ(Child("Toolbar_Preset_Preset").GetCurrentDrawable().GetText(), library->GetModel().currentPreset.name)
            << press;
        // Each press only changes the selection and leaves the timer running. The loop does not
        // dispatch messages, so the timer cannot fire between presses.
        EXPECT_TRUE(manager.requests.empty()) << press;
        EXPECT_TRUE(Bar().isTimerRunning(BrowserToolbarPreset::kLoadTimer));
        EXPECT_EQ(Bar().getTimerInterval(BrowserToolbarPreset::kLoadTimer), 10);
    }
    // Taken before the callback: one single request, for this path, shows that the nine earlier
    // selections were never loaded.
    const std::string last = library->GetModel().currentPath;
    // Called by hand in place of waiting 10 ms. The callback stops the timer itself, which makes
    // the load happen once.
    Bar().timerCallback(BrowserToolbarPreset::kLoadTimer);
    EXPECT_FALSE(Bar().isTimerRunning(BrowserToolbarPreset::kLoadTimer));
    ASSERT_EQ(manager.requests.size(), 1u);
    EXPECT_EQ(manager.requests[0].path.string(), last);
    EXPECT_EQ(manager.requests[0].asynchronous, 1u);

    // The save popup open: Next does nothing, not even its log line.
    LogCapture log({"preset"});
    Save().setVisible(true);
    const std::string shown = Child("Toolbar_Preset_Preset").GetCurrentDrawable().GetText();
    Press(next);
    Bar().keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(Child("Toolbar_Preset_Preset").GetCurrentDrawable().GetText(), shown);
    EXPECT_FALSE(log.Contains("Load Next Preset"));
    // The timer was stopped by the callback above, so finding it still stopped shows that neither
    // the button nor the down key started a load.
    EXPECT_FALSE(Bar().isTimerRunning(BrowserToolbarPreset::kLoadTimer));
    Save().setVisible(false);
    // The same kind of key works again once the popup is hidden, which shows that the popup's
    // visibility was what blocked it.
    Bar().keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_TRUE(log.Contains("Load Previous Preset - val:1"));
    EXPECT_NE(Child("Toolbar_Preset_Preset").GetCurrentDrawable().GetText(), shown);

    // The element may set its own delay.
    std::string delayed = ToolbarXml();
    // Lands in the root element, ahead of its x attribute; the toolbar is then rebuilt, because
    // the attribute belongs to the element it is built from.
    delayed.insert(delayed.find(" x=\"0\""), " preset-load-delay=\"25\"");
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + delayed), "");
    Press(Child("Toolbar_Preset_Next"));
    EXPECT_EQ(Bar().getTimerInterval(BrowserToolbarPreset::kLoadTimer), 25);
    // Runs the pending load so that no timer is left waiting when the test ends.
    Bar().timerCallback(BrowserToolbarPreset::kLoadTimer);
}

TEST_F(Toolbar, TheStepSlotLoadsTheNextPresetForAnyNonZeroValue)
{
    struct Case
    {
        int value;
        const char* logged;
        const char* notLogged;
    };
    // The value is a flag and neither a direction nor a step count: -2 still goes forward, and
    // only 0 goes back.
    const Case cases[] = {
        {1, "Load Next Preset", "Load Previous Preset"},
        {-2, "Load Next Preset", "Load Previous Preset"},
        {0, "Load Previous Preset", "Load Next Preset"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, otherwise the line logged by the case before would break
        // the `notLogged` check.
        LogCapture log({"preset"});
        CallSlot<int>(Bar(), "LoadPreviousOrNextPreset", c.value);
        EXPECT_TRUE(log.Contains(c.logged)) << c.value;
        EXPECT_FALSE(log.Contains(c.notLogged)) << c.value;
        // Completes this case's delayed load before the next case selects again.
        Bar().timerCallback(BrowserToolbarPreset::kLoadTimer);
    }
}

TEST_F(Toolbar, TheStandaloneFlagIsEmittedOnceWhenTheGuiIsLoaded)
{
    Record<int>(Bar(), "IsStandalone");
    // Throws away whatever was emitted up to here, so the comparison below sees only what
    // InitAfterAllGUILoaded() emits.
    TakeEmitted();
    Bar().InitAfterAllGUILoaded();
    // An entry is the signal's name followed by its arguments, separated by spaces; the 0 says
    // that this toolbar is not standalone.
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"IsStandalone 0"});
}

/// The listeners a preset manager holds, as its end-of-load step walks them.
struct ManagerListeners : IPresetManager
{
    // Naming the member through the derived struct gets round its protected access, yet the
    // pointer has the base class's type and so applies to any IPresetManager. The set is returned
    // by value, so a listener that unregisters while being called does not disturb the caller's
    // loop.
    static std::set<IListener*> Of(IPresetManager& presets) { return presets.*(&ManagerListeners::mListeners); }
};

TEST_F(Toolbar, TheEndOfAPresetLoadIsAnnounced)
{
    Record<>(Bar(), "PresetLoadedAllDone");
    TakeEmitted();
    // Calls every registered listener, as the toolbar's own entry is not singled out; the exact
    // comparison below then also shows that the signal is emitted just once.
    for (IPresetManager::IListener* listener : ManagerListeners::Of(manager))
        listener->OnPresetLoadEnded();
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"PresetLoadedAllDone"});
}

TEST_F(Toolbar, APopupContainerOfTheTopLevelKindTakesThePlaceOfThePresetList)
{
    struct Case
    {
        const char* tag;
        bool opensContainer;
    };
    // Both elements carry the same title, so only the kind of component decides whether the press
    // opens the container or the preset menu.
    for (const Case& c : {Case{"toplevel", true}, Case{"smartcomponent", false}})
    {
        ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + ToolbarXml() + "<" + c.tag +
                        " title=\"PresetToolbarPopup Container\" x=\"0\" y=\"40\" w=\"100\" h=\"60\"/>"),
                  "")
            << c.tag;
        auto& container = Find<DeclarativeUI::SmartComponent>("PresetToolbarPopup Container");
        // Hidden beforehand, so that finding it visible after the press can only come from the
        // press.
        container.setVisible(false);
        // Forgets menus shown by the round before; the count below is for this press alone.
        menus.clear();
        Press(Child("Toolbar_Preset_Preset"));
        EXPECT_EQ(container.isVisible(), c.opensContainer) << c.tag;
        EXPECT_EQ(menus.size(), c.opensContainer ? 0u : 1u) << c.tag;
        Bar().ClosePresetPopup();
        // Checks the closing for the top-level kind only; with the other kind the second operand
        // is false and the expectation holds whatever happens.
        EXPECT_FALSE(container.isVisible() && c.opensContainer) << c.tag;
    }
}

TEST_F(Toolbar, TheTypesWhoseSubtypeIsShownAreSplitAtCommas)
{
    struct Case
    {
        const char* attribute;
        std::vector<std::string> types;
    };
    // An empty attribute has to give an empty list, not a list with one empty name.
    const Case cases[] = {{"Pad,Lead", {"Pad", "Lead"}}, {"Lead", {"Lead"}}, {"", {}}};
    for (const Case& c : cases)
    {
        std::string xml = ToolbarXml();
        xml.insert(xml.find(" x=\"0\""), std::string(" popup-show-subtype-for-types=\"") + c.attribute + "\"");
        ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + xml), "") << c.attribute;
        EXPECT_EQ(Bar().GetPresetPopupMenu()->mSubtypeTypes, c.types) << c.attribute;
    }

    // A preset of a listed type chosen outside the results selects its subtype as well.
    library->banks.SetSelectedNames({"Bank B"}, true);
    // With only Bank B selected, the refreshed results no longer hold Gamma, which is what makes
    // the choice below one from outside the results.
    library->RefreshResults(true, false);
    std::string xml = ToolbarXml();
    xml.insert(xml.find(" x=\"0\""), " popup-show-subtype-for-types=\"Pad,Lead\"");
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + xml), "");
    Button& preset = Child("Toolbar_Preset_Preset");
    // This press is there to fill mEntries; nothing is chosen yet. The second press makes the
    // choice.
    Press(preset);
    const std::vector<PresetMenuEntry>& entries = Bar().GetPresetPopupMenu()->mEntries;
    const auto gamma = std::find_if(entries.begin(), entries.end(), [](const PresetMenuEntry& entry) {
        return entry.id.name == "Gamma" && entry.part != -1;
    });
    ASSERT_NE(gamma, entries.end());
    // Menu results count from 1, because JUCE returns 0 for a menu dismissed without a choice: the
    // entry at index 0 is chosen with 1.
    menuChoice = static_cast<int>(gamma - entries.begin()) + 1;
    // The iterator is not used after this point, as showing the menu again may refill the entries
    // it points into.
    Press(preset);
    EXPECT_EQ(library->types.GetSelectedNames(), std::vector<std::string>{"Lead"});
    EXPECT_EQ(library->subtypes.GetSelectedNames(), std::vector<std::string>{"Solo Lead"});
    Bar().timerCallback(BrowserToolbarPreset::kLoadTimer);
}

TEST_F(Toolbar, TheMainToolbarGivesItsFileExtensionsToTheLibrary)
{
    std::string xml = ToolbarXml();
    // The extensions are written without a dot or wildcard; the import pattern adds both and joins
    // the two with a semicolon.
    xml.insert(xml.find(" x=\"0\""), " extension=\"tpreset\" backup-extension=\"bak\"");
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + xml), "");
    EXPECT_EQ(library->presetFileExtension, "tpreset");
    EXPECT_EQ(library->secondPresetFileExtension, "bak");
    EXPECT_EQ(library->GetImportFilePattern(), "*.tpreset;*.bak");
}

TEST_F(Toolbar, TheControllerHearsOfEveryShownSelectionAndFavouriteRefresh)
{
    // Drops the calls noted during SetUp, so that the list below must hold exactly one entry for
    // the single press.
    library->hooks.clear();
    Press(Child("Toolbar_Preset_Next"));
    ASSERT_FALSE(library->GetModel().currentPath.empty());
    EXPECT_EQ(library->hooks, (std::vector<std::string>{"shown " + library->GetModel().currentPath}));

    library->hooks.clear();
    // Refreshes the favourite state without moving the selection, so no "shown" entry may appear
    // next to the favourite one.
    Bar().OnPresetListChanged();
    EXPECT_EQ(library->hooks, (std::vector<std::string>{"favourite false"}));
}

TEST_F(Toolbar, APresetChosenInTheListOutsideTheResultsClearsTheFiltersAndSelectsItsType)
{
    Record<>(Bar(), "PresetSelectedInToolbar");
    library->banks.SetSelectedNames({"Bank B"}, true);
    library->RefreshResults(true, false);
    // Precondition: Gamma is filtered out. If it were a row of the results, the filters would have
    // no reason to change.
    ASSERT_EQ(RowOf("Gamma"), -1);
    Button& preset = Child("Toolbar_Preset_Preset");
    Press(preset);
    ASSERT_EQ(menus.size(), 1u);
    // The button must not stay pressed once its menu has gone without a choice.
    EXPECT_FALSE(preset.GetToggleState());
    const std::vector<PresetMenuEntry>& entries = Bar().GetPresetPopupMenu()->mEntries;
    const auto gamma = std::find_if(entries.begin(), entries.end(), [](const PresetMenuEntry& entry) {
        return entry.id.name == "Gamma" && entry.part != -1;
    });
    ASSERT_NE(gamma, entries.end());
    menuChoice = static_cast<int>(gamma - entries.begin()) + 1;
    // Removes what the first press emitted, so the signal below belongs to the actual choice.
    TakeEmitted();
    Press(preset);
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"PresetSelectedInToolbar"});
    // The bank filter that hid Gamma is emptied and Gamma's own type becomes the filter, so the
    // chosen preset is among the results again.
    EXPECT_TRUE(library->banks.GetSelectedNames().empty());
    EXPECT_EQ(library->types.GetSelectedNames(), std::vector<std::string>{"Lead"});
    EXPECT_EQ(preset.GetCurrentDrawable().GetText(), "Gamma");
    // A choice from the menu goes through the same delayed load as Next and Previous, so the
    // request appears only after this callback.
    Bar().timerCallback(BrowserToolbarPreset::kLoadTimer);
    ASSERT_EQ(manager.requests.size(), 1u);
    EXPECT_EQ(manager.requests[0].path.string(), paths[2]);
}

TEST_F(Toolbar, TheShownNameKeepsItsMarkerOrLosesTwoCharactersBeforeTheEllipsis)
{
    Button& preset = Child("Toolbar_Preset_Preset");
    const juce::Font font = preset.GetCurrentDrawable().Text().GetFont();
    // Measures with the button's own font and rounds up, so that a button of width("Alpha") holds
    // "Alpha" exactly but leaves no room for a marker.
    const auto width = [&](const std::string& text) {
        return static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(text.c_str()))));
    };
    // A modified preset is shown with a trailing "*", which is what puts the marker into the
    // expected texts.
    manager.SetModified(true);
    struct Case
    {
        std::string name;
        int buttonWidth;
    };
    for (const Case& c : {Case{"Alpha", width("Alpha")}, Case{"A rather long preset name", width("Alpha")},
                          Case{"X", 1}, Case{"", 10}})
    {
        preset.setSize(c.buttonWidth, 20);
        PresetDataId shown("Bank A", c.name, "Lead", "Designer");
        manager.ShowPresetState(shown, 0, -1);
        const std::string text = preset.GetCurrentDrawable().GetText();
        if (c.name.size() <= 1 || c.name == "Alpha")
        {
            // Fits without its marker (shown with it), a single character or nothing: unchanged.
            EXPECT_EQ(text, c.name.size() == 5 ? c.name + "*" : c.name) << c.name;
            continue;
        }
        // Keeps the unsigned subtractions below from wrapping round; "...*" alone is already four
        // characters.
        ASSERT_GE(text.size(), 4u) << c.name;
        EXPECT_EQ(text.substr(text.size() - 4), "...*");
        const std::size_t kept = text.size() - 4;
        // At least two characters make way for the ellipsis: of the 25 in the long name, no more
        // than 23 may be kept.
        EXPECT_LE(kept, c.name.size() - 2);
        EXPECT_EQ(text.substr(0, kept), c.name.substr(0, kept));
        EXPECT_LE(width(text), c.buttonWidth);
        // One more character of the name would be too wide, so the shortening does not stop
        // earlier than it has to.
        EXPECT_GT(width(c.name.substr(0, kept + 1) + "...*"), c.buttonWidth) << "the longest that fits";
    }
    // Not even the ellipsis fits: the shortest candidate is shown.
    preset.setSize(1, 20);
    manager.ShowPresetState(PresetDataId("Bank A", "Abcdef", "Lead", "Designer"), 0, -1);
    // Here none of the six letters is kept: the text is cut down to the ellipsis and marker, and
    // no further.
    EXPECT_EQ(preset.GetCurrentDrawable().GetText(), "...*");
    EXPECT_TRUE(Child("Toolbar_Preset_Preset").GetCurrentDrawable().Text().GetEllipsize());
}

TEST_F(Toolbar, InformationBackgroundsComeFromTheTypeFolders)
{
    // Created before the toolbar is rebuilt, since the counts are checked on the toolbar built
    // after them. "Pad" gets a folder without numbered subfolders, which counts as 0.
    for (const char* folder : {"Lead/1", "Lead/2", "Lead/3", "Pad"})
        std::filesystem::create_directories(
            mTree.Path("images/qm8_images/bmp/" + CurrentImageSizeFolder() + "/preset_bg/" + folder));
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + ToolbarXml()), "");
    const std::map<std::string, int> counts{{"Lead", 3}, {"Pad", 0}};
    EXPECT_EQ(Bar().GetBackgroundCounts(), counts);
    // The folder keeps its __SIZE__ placeholder, although the directories above were made under
    // the name of the current size.
    EXPECT_EQ(Bar().GetBackgroundFolder(), mTree.Root() + "/images/qm8_images/bmp/__SIZE__/preset_bg/");
    struct Case
    {
        const char* type;
        const char* name;
        const char* folder;
    };
    // 64-bit FNV-1a of "Delta" leaves 2 modulo 3 (folder 3), of "Epsilon" 1 (folder 2).
    for (const Case& c : {Case{"Lead", "Delta", "Lead/3/"}, Case{"Lead", "Epsilon", "Lead/2/"},
                          Case{"Pad", "Delta", "Default/"}, Case{"Keys", "Delta", "Default/"}})
    {
        const PresetDataId preset("Bank A", c.name, c.type, "Designer");
        EXPECT_EQ(Bar().InfoBackgroundPath(preset), Bar().GetBackgroundFolder() + c.folder + "PRESET-INFO.png")
            << c.type << " " << c.name;
        // Asking twice gives the same path, because the choice rests on the preset's name and not
        // on a counter or a random draw.
        EXPECT_EQ(Bar().InfoBackgroundPath(preset), Bar().InfoBackgroundPath(preset));
    }
}

TEST_F(Toolbar, LoadRequestsOfAPartToolbarStayInTheirPart)
{
    // Constructed directly instead of from XML; its last argument, 2, is the part that the first
    // loaded case falls back to.
    BrowserToolbarPreset part("Part Toolbar", &manager, "", false, 0, 2);
    struct Case
    {
        const char* path;
        int part;
        int loadedPart; ///< -1: nothing loaded
    };
    // An empty path loads nothing. Part 0 stands for the toolbar's own part, so the request goes
    // to slot 2, while an explicit 1 is kept as 1.
    for (const Case& c : {Case{"", 0, -1}, Case{paths[0].c_str(), 0, 2}, Case{paths[1].c_str(), 1, 1}})
    {
        manager.requests.clear();
        CallSlot<const std::string&, int>(part, "NewPresetToLoad", c.path, c.part);
        // The empty path has no request to look at, so the remaining checks are skipped for it.
        if (c.loadedPart < 0)
        {
            EXPECT_TRUE(manager.requests.empty()) << c.path;
            continue;
        }
        ASSERT_EQ(manager.requests.size(), 1u) << c.path;
        EXPECT_EQ(manager.requests[0].slot, static_cast<std::uint32_t>(c.loadedPart));
        EXPECT_EQ(manager.requests[0].path.string(), c.path);
    }
}

TEST_F(Toolbar, LoadResultsReachTheToolbarAndShowOnlyWhileItIsVisible)
{
    struct Case
    {
        int code;
        bool visible;
        std::string text; ///< empty: no popup
    };
    for (const Case& c : {Case{1, true, "The preset can't be found."}, Case{1, false, ""},
                          Case{2, true, Bar().GetVersionMismatchText()}, Case{2, false, ""}})
    {
        // Closed before every case, so that a popup seen afterwards was opened by this result and
        // not left over from the last one.
        Popup().ClosePopup();
        Bar().setVisible(c.visible);
        library->ShowLoadResult(c.code, {});
        EXPECT_EQ(Popup().isVisible(), !c.text.empty()) << c.code << " " << c.visible;
        if (!c.text.empty())
        {
            EXPECT_EQ(PopupText(), c.text);
        }
    }
    EXPECT_EQ(Bar().GetVersionMismatchText(),
              "This preset can't be opened in this version of Tessaro3.\nPlease update to the latest version.");
    // The last case left the toolbar hidden. A result of 0 still releases the Next button and
    // emits StartLoadPreset, so visibility governs only the error popups.
    Child("Toolbar_Preset_Next").SetToggleState(true);
    TakeEmitted();
    library->ShowLoadResult(0, {});
    EXPECT_FALSE(Child("Toolbar_Preset_Next").GetToggleState());
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"StartLoadPreset"});
}

TEST_F(Toolbar, SavesWriteStampAndReportTheirOutcome)
{
    MakeCurrent("Bank A", "Alpha");
    TakeEmitted();
    // Without parameters to save from, the save is refused: the user is told.
    {
        LogCapture log({"preset"});
        // No parameter wrapper has been set at this point, and that alone makes the save fail; the
        // same call succeeds further down once there is one.
        CallSlot<>(Bar(), "Save");
        EXPECT_TRUE(log.Contains("could not save preset ... ")) << "the refusal is logged";
        EXPECT_TRUE(log.Contains("Alpha")) << "with the preset it names";
    }
    // A refused save must not announce SaveDone, or its listeners would take the preset as
    // written.
    EXPECT_TRUE(TakeEmitted().empty());
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(PopupText(), "The preset could not be saved.");

    // Closes the refusal's popup, so the check after the successful save shows that no new one was
    // opened.
    Popup().ClosePopup();
    manager.SetPresetParamWrapper(std::make_unique<PresetManagerTesting::TableParamWrapper>());
    // Taken before the save, in whole seconds. A save within the same second gets an equal stamp,
    // which is why the comparison below is "not less than".
    const std::uint64_t before = static_cast<std::uint64_t>(std::time(nullptr));
    CallSlot<>(Bar(), "Save");
    EXPECT_EQ(TakeEmitted(), std::vector<std::string>{"SaveDone"});
    EXPECT_FALSE(Popup().isVisible());
    PresetData written;
    // Reads the file back from disk, so the name and the stamp are checked as written and not as
    // held in memory.
    ASSERT_TRUE(PresetData::ReadPresetFile(manager.GetCurrentPath(), written, 1)) << manager.GetCurrentPath();
    EXPECT_EQ(written.id.name, "Alpha");
    EXPECT_GE(written.id.timeLastSave, before);

    // Save As, and a plain save of a factory preset, ask through the save popup.
    for (const bool factory : {false, true})
    {
        // Hidden again for each round, so each of the two slots has to open the popup by itself.
        Save().setVisible(false);
        MakeCurrent("Bank A", "Beta", factory);
        // A factory preset goes through plain "Save" and the user's own through "SaveAs"; both
        // must end in the popup instead of writing straight away.
        CallSlot<>(Bar(), factory ? "Save" : "SaveAs");
        EXPECT_TRUE(Save().isVisible()) << factory;
        EXPECT_EQ(Save().GetListener(), &Bar());
        EXPECT_EQ(Save().GetPresetToSave().name, "Beta");
    }
    // Neither round emits SaveDone, because the popup has only asked and nothing has been
    // confirmed.
    EXPECT_TRUE(TakeEmitted().empty());
}

TEST_F(Toolbar, WithoutItsDatabaseTheToolbarAsksForAReinstall)
{
    // With the working database of SetUp there is no message, so the one checked below comes from
    // the rebuild without a database.
    EXPECT_FALSE(Popup().isVisible());
    // A relative database path opens nothing.
    manager.SetPresetBrowserController(std::make_unique<PresetLibraryController>(
        "relative/db.db3", &manager, std::vector<std::string>{GetProductInstrumentName()}));
    // The pointer belonged to the controller that has just been replaced, so it is cleared before
    // anything can follow it.
    library = nullptr;
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + ToolbarXml()), "");
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(PopupText(), "Some critical files are corrupted. Please reinstall your plugin.");
}

TEST_F(Toolbar, AStateChangeWhileTheLoaderIsBusyIsIgnored)
{
    BusyRecordingPresetManager busy;
    busy.SetPresetBrowserController(std::make_unique<PresetLibraryController>(
        (root / "busy.db3").string(), &busy, std::vector<std::string>{GetProductInstrumentName()}));
    // The GUI goes before the busy manager does.
    struct Restore
    {
        // Running this from a destructor covers the early return of a failed ASSERT as well. It is
        // declared after `busy` and therefore destroyed before it.
        ~Restore() { undo(); }
        std::function<void()> undo;
    } restore{[this] {
        // The manager is switched back first, so that the empty GUI is built against the one that
        // outlives this test.
        mPresetManager = &manager;
        Build("");
    }};
    mPresetManager = &busy;
    // `library` refers to the controller of the fixture's own manager, which does not serve the
    // GUI built next.
    library = nullptr;
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + ToolbarXml()), "");
    Button& preset = Child("Toolbar_Preset_Preset");
    // Wide enough that "Gamma" is not shortened; with an ellipsis the text comparison would fail
    // for the wrong reason.
    preset.setSize(400, 20);
    // Recorded after Build(), because the signal belongs to the toolbar that this build made.
    Record<const std::string&>(Bar(), "ChangeCurrentPresetName");
    const std::string before = preset.GetCurrentDrawable().GetText();
    struct Case
    {
        bool busy;
        std::string text;
        std::vector<std::string> emitted;
    };
    // The busy case must come first: it expects the text from before any change, and the second
    // case replaces that text.
    for (const Case& c : {Case{true, before, {}}, Case{false, "Gamma", {"ChangeCurrentPresetName"}}})
    {
        busy.SetLoaderBusy(c.busy);
        TakeEmitted();
        busy.ShowPresetState(PresetDataId("Bank A", "Gamma", "Lead", "Designer"), 0, -1);
        EXPECT_EQ(preset.GetCurrentDrawable().GetText(), c.text) << c.busy;
        std::vector<std::string> emitted = TakeEmitted();
        for (std::string& signal : emitted)
        {
            // Keeps only the signal's name, so "ChangeCurrentPresetName Gamma" becomes
            // "ChangeCurrentPresetName". An entry without a space stays whole, as find() then
            // returns npos.
            signal = signal.substr(0, signal.find(' '));
        }
        EXPECT_EQ(emitted, c.emitted) << c.busy;
    }
}

TEST_F(Toolbar, OnlyTheMandatoryChildrenAreRequired)
{
    // For these two the build itself has to fail: the error is both returned by Build() and
    // written to the log.
    for (const char* skip : {"Toolbar_Preset_Favorite", "Toolbar_Preset_Next"})
    {
        LogCapture log({"internal"});
        EXPECT_NE(Build(SharedPopupsXml() + SavePopupXml() + ToolbarXml(skip)).find("Missing at least one mandatory button(BrowserToolbarPreset:"),
                  std::string::npos)
            << skip;
        EXPECT_TRUE(log.Contains("Missing mandatory button in toolbar. ")) << skip;
    }
    // The order matters for the check after the loop: the last build leaves out the library button
    // and so has a banner to find.
    for (const char* skip : {"Toolbar_banner", "Toolbar_Preset_Lib"})
        EXPECT_EQ(Build(SharedPopupsXml() + SavePopupXml() + ToolbarXml(skip)), "") << skip;
    EXPECT_EQ(Find<DeclarativeUI::SmartComponent>("Toolbar_banner").GetText(), "Tessaro");
    // The library knows the toolbar of the latest build, not the one that SetUp made.
    EXPECT_EQ(library->GetToolbar(), &Bar());
    // A closed editor leaves the browser no toolbar to report load results to.
    mRoot.DeleteAllChildren();
    EXPECT_EQ(library->GetToolbar(), nullptr);
    // An error result with no toolbar to show it: the call only has to return without reaching for
    // one.
    library->ShowLoadResult(1, {});
    const std::string noSavePopup = Build(SharedPopupsXml() + ToolbarXml());
    EXPECT_NE(noSavePopup.find("Mandatory component PresetSavePopup not found. (in BrowserToolbarPreset)"), std::string::npos)
        << noSavePopup;
}

// The rows that depend on the GUI slot: a slot GUI keeps the place of the browser, and a legacy
// slot GUI that of the save popup, empty and without their children; the main GUI's toolbar
// row asks the product's table for its tag first.
class SlotRows : public BrowserPageGui
{
protected:
    /// A product row names its widget by the element's title.
    static DeclarativeUI::SmartComponent* ProductToolbar(DeclarativeUI::UIBuilder&, const XmlNode* element,
                                                         const std::string&, bool&)
    {
        // A plain SmartComponent on purpose: the test recognises the product row's widget by its
        // exact class, and finds it under the element's title.
        return new DeclarativeUI::SmartComponent(std::string(AttributeText(FindAttribute("title", element, nullptr))));
    }
};

TEST_F(SlotRows, SlotGuisKeepEmptyPlacesAndTheMainToolbarAsksTheProductByTag)
{
    // A probe child: if it can be found after a build, the children of the place holder were built
    // after all.
    const std::string inside = "<label title=\"Inside\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    const std::string browser = "<presetbrowser title=\"Browser\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + inside +
                                "</presetbrowser>";
    const std::string popup = "<preset-save-popup title=\"Saver\" x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + inside +
                              "</preset-save-popup>";
    struct Case
    {
        // A reference to one of the two strings above, which therefore have to outlive the table
        // of cases.
        const std::string& xml;
        std::uint32_t slot;
        const char* resources;
        const char* name;
    };
    // The browser's place stays empty in any slot GUI tested, with or without a resources name.
    // The save popup's does so in slot 1 with the "Tessaro" resources; the build after the loop
    // keeps the slot and changes only that name.
    for (const Case& c : {Case{browser, 1, "", "Browser"}, Case{browser, 2, "Tessaro", "Browser"},
                          Case{popup, 1, "Tessaro", "Saver"}})
    {
        SCOPED_TRACE(c.xml.substr(0, 20) + " " + std::to_string(c.slot) + " " + c.resources);
        // Slot and resources name are set before Build(), which picks the rows by them.
        mGuiSlot = c.slot;
        mResourcesName = c.resources;
        ASSERT_EQ(Build(c.xml), "");
        DeclarativeUI::SmartComponent* place = mBuilder->FindComponent(c.name);
        ASSERT_NE(place, nullptr);
        // Compares the exact class. A dynamic_cast would also accept a real widget derived from
        // SmartComponent.
        EXPECT_EQ(typeid(*place), typeid(DeclarativeUI::SmartComponent)) << "a plain component";
        EXPECT_EQ(mBuilder->FindComponent("Inside"), nullptr) << "its children are not built";
    }
    // Outside a legacy slot GUI the save popup is the real one.
    mGuiSlot = 1;
    mResourcesName = "Malvo";
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml()), "");
    EXPECT_NO_THROW(Find<PresetSavePopup>("PresetSavePopup"));

    // The product's row for the toolbar's tag answers first in the main GUI only; a product row
    // named like the element's title is not the toolbar's.
    mResourcesName = "";
    for (const bool byTag : {true, false})
        for (const std::uint32_t slot : {0u, 1u})
        {
            SCOPED_TRACE(std::string(byTag ? "by tag " : "by title ") + std::to_string(slot));
            mGuiSlot = slot;
            // Handed to the fixture before Build(), so that the product's row is already known
            // when the toolbar element is reached.
            mAddRows = [byTag](DeclarativeUI::UIBuilder& builder) {
                const DeclarativeUI::UIBuilder::WidgetRow row{byTag ? "browser_toolbar_preset" : "Toolbar",
                                                              &ProductToolbar};
                builder.AddProductWidgetRows(std::span<const DeclarativeUI::UIBuilder::WidgetRow>(&row, 1));
            };
            ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + ToolbarXml()), "");
            DeclarativeUI::SmartComponent* toolbar = mBuilder->FindComponent("Toolbar");
            ASSERT_NE(toolbar, nullptr);
            const bool product = byTag && slot == 0;
            // The two checks exclude each other: the product's widget has exactly the plain class,
            // while the real toolbar passes the cast.
            EXPECT_EQ(typeid(*toolbar) == typeid(DeclarativeUI::SmartComponent), product);
            EXPECT_EQ(dynamic_cast<BrowserToolbarPreset*>(toolbar) != nullptr, !product);
        }
    mAddRows = {};
}

TEST_F(Toolbar, TheBuilderCachesTheBrowserComponentsOfTheExpectedClasses)
{
    using DeclarativeUI::UIBuilder;
    // The index selects a fixed title: 3 is the library button, which this GUI has, and 0 is
    // "ToolbarPreset", which it lacks until the toolbar is renamed below.
    EXPECT_EQ(mBuilder->GetCachedBrowserComponent(3), &Child("Toolbar_Preset_Lib"));
    EXPECT_EQ(mBuilder->GetCachedBrowserComponent(0), nullptr) << "no \"ToolbarPreset\" in this GUI";

    std::string toolbar = ToolbarXml();
    // The quotes belong to the search text, so that "Toolbar_Preset_Preset" and its like are not
    // touched; 9 is the seven letters plus the two quotes.
    toolbar.replace(toolbar.find("\"Toolbar\""), 9, "\"ToolbarPreset\"");
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + toolbar +
                    "<label title=\"All Sounds Button\" x=\"0\" y=\"40\" w=\"40\" h=\"20\"/>"),
              "");
    EXPECT_EQ(mBuilder->GetCachedBrowserComponent(0), &Find<BrowserToolbarPreset>("ToolbarPreset"));
    // The title is in the cache's list, but the component is of the wrong class, so the entry
    // stays null instead of pointing to a label.
    EXPECT_EQ(mBuilder->GetCachedBrowserComponent(2), nullptr) << "a label is not a button";
    EXPECT_EQ(mBuilder->GetCachedBrowserComponent(3), &Child("Toolbar_Preset_Lib"));
    EXPECT_EQ(UIBuilder::kCachedBrowserComponents[4], "Tags List");
}

TEST_F(Toolbar, ACurrentPresetChangeTellsItsKindNameAndPlaylistStateInOrder)
{
    for (const char* signal : {"StopLoadPreset", "LoadPreset", "LoadPresetMulti", "LoadAnyPreset"})
        Record<>(Bar(), signal);
    Record<const std::string&>(Bar(), "ChangeCurrentPresetName");
    Record<const std::string&>(Bar(), "ChangeCurrentPresetMultiName");
    Record<int>(Bar(), "IsPlaylistPreset");
    const struct
    {
        const char* label;
        std::int32_t mode;
        bool modified;
        std::int32_t playlist;
        std::vector<std::string> emitted;
    } cases[] = {
        {"single", 0, false, 0,
         {"StopLoadPreset", "LoadPreset", "LoadAnyPreset", "ChangeCurrentPresetName Alpha", "IsPlaylistPreset 0"}},
        {"modified multi of a playlist", 1, true, 1,
         {"StopLoadPreset", "LoadPresetMulti", "LoadAnyPreset", "ChangeCurrentPresetMultiName Alpha*",
          "IsPlaylistPreset 1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Comes first in each round because it puts in a fresh id; the mode and playlist state set
        // next would otherwise be lost.
        MakeCurrent("Bank A", "Alpha");
        manager.GetEditedPreset().id.mode = c.mode;
        manager.GetEditedPreset().id.playlistPreset = c.playlist;
        manager.SetModified(c.modified);
        // Disabled by hand, so that finding the arrows and the toolbar enabled below shows that
        // the preset change enabled them.
        for (const char* name : {"Toolbar_Preset_Next", "Toolbar_Preset_Previous"})
            Child(name).setEnabled(false);
        Bar().setEnabled(false);
        // Drops what the preparation above may have emitted; the comparison after the call is
        // exact, order included.
        TakeEmitted();
        Bar().OnCurrentPresetChanged();
        EXPECT_EQ(TakeEmitted(), c.emitted);
        for (const char* name : {"Toolbar_Preset_Next", "Toolbar_Preset_Previous"})
            EXPECT_TRUE(Child(name).isEnabled()) << name;
        EXPECT_TRUE(Bar().isEnabled());
    }
}

TEST_F(Toolbar, ItsShortcutsPressTheFavouriteAndReachTheResultsAndAClosedSavePopupTurnsTheArrowsOff)
{
    // Counts the clicks that reach the favourite button, which shows the shortcut as a real press
    // and not just a changed state.
    struct : DeclarativeUI::ISmartComponentListener
    {
        void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { ++clicks; }
        int clicks = 0;
    } favourite;
    Child("Toolbar_Preset_Favorite").AddListener(&favourite);
    const struct
    {
        juce::KeyPress key;
        int clicks;
    } cases[] = {
        {juce::KeyPress('l', juce::ModifierKeys::ctrlModifier, 0), 1},
        {juce::KeyPress('L', juce::ModifierKeys::ctrlModifier, 0), 1},
        {juce::KeyPress('3', juce::ModifierKeys::ctrlModifier, 0), 0},
        {juce::KeyPress('9', juce::ModifierKeys::ctrlModifier, 0), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key.getTextDescription().toStdString());
        // Reset for every key, so the expected number is for that key alone.
        favourite.clicks = 0;
        EXPECT_TRUE(Bar().keyPressed(c.key)) << "taken, with or without a browser panel";
        EXPECT_EQ(favourite.clicks, c.clicks);
    }
    // With Alt held as well the key is not the toolbar's and has to be passed on, hence false.
    EXPECT_FALSE(Bar().keyPressed(juce::KeyPress('l', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0)));
    // Removed before the local listener goes out of scope, or the button would keep a pointer to
    // it.
    Child("Toolbar_Preset_Favorite").RemoveListener(&favourite);

    // Outside a browser panel the favourite button writes nothing.
    MakeCurrent("Bank A", "Alpha");
    Press(Child("Toolbar_Preset_Favorite"));
    ASSERT_TRUE(Child("Toolbar_Preset_Favorite").GetToggleState());
    PresetData alpha;
    // The button's toggle state did change, so only the file on disk can tell that nothing was
    // written.
    ASSERT_TRUE(PresetData::ReadPresetFile(library->GetPresetFilePath(manager.GetEditedPreset().id), alpha, 0));
    EXPECT_FALSE(alpha.id.isFavorite) << "no favourite written without a browser panel";

    for (const char* name : {"Toolbar_Preset_Next", "Toolbar_Preset_Previous"})
        Child(name).SetToggleState(true);
    // The arrows were switched on by hand above; closing the popup must release both.
    Bar().PopupSaveClosed();
    for (const char* name : {"Toolbar_Preset_Next", "Toolbar_Preset_Previous"})
        EXPECT_FALSE(Child(name).GetToggleState()) << name;
}

TEST_F(Toolbar, InsideABrowserItsFavouriteWritesTheCurrentPresetAndItsTagKeysReachTheResults)
{
    // Puts the toolbar inside a browser page. That is the one difference from the test before,
    // where the same favourite press left the file alone.
    ASSERT_EQ(BuildPage("", SavePopupXml() + ToolbarXml()), "");
    PresetBrowserModel& model = library->GetModel();
    const int beta = RowOf("Beta");
    ASSERT_GE(beta, 0);
    // Copied rather than referenced, because the results may be rebuilt when the favourite or the
    // tags change.
    const std::string betaPath = model.results[static_cast<std::size_t>(beta)].filePath;
    MakeCurrent("Bank A", "Beta");

    // Reads the file anew on each call, so the checks before and after the press compare what is
    // really on disk.
    const auto likedInFile = [&] {
        PresetData written;
        EXPECT_TRUE(PresetData::ReadPresetFile(betaPath, written, 0)) << betaPath;
        return written.id.isFavorite;
    };
    ASSERT_FALSE(likedInFile());
    Press(Child("Toolbar_Preset_Favorite"));
    ASSERT_TRUE(Child("Toolbar_Preset_Favorite").GetToggleState()) << "the click turns the heart on";
    EXPECT_TRUE(likedInFile()) << "the click writes the current preset's favourite";

    const std::vector<TagRecord> tags = model.GetTags(false);
    ASSERT_FALSE(tags.empty());
    // The tag keys work on the selected results, so Beta has to be selected before the key is
    // sent.
    List().SetSelectedRows({beta}, false);
    // The key toggles, so the preset must start without tags for the key to add one and not remove
    // it.
    ASSERT_TRUE(model.GetTagsOfPreset(betaPath).empty());
    EXPECT_TRUE(Bar().keyPressed(juce::KeyPress('1', juce::ModifierKeys::ctrlModifier, 0)));
    // The digit counts from 1 and the tag list from 0: Ctrl+1 sets tags[0].
    EXPECT_EQ(model.GetTagsOfPreset(betaPath), std::vector<std::string>{tags[0].name})
        << "Ctrl+1 on the toolbar toggles the first tag of the selected results";
}

TEST_F(Toolbar, InsideABrowserACurrentPresetChangeSelectsItsRowAndShowsNoOtherPreset)
{
    ASSERT_EQ(BuildPage("", SavePopupXml() + ToolbarXml()), "");
    const int alpha = RowOf("Alpha");
    const int beta = RowOf("Beta");
    ASSERT_GE(alpha, 0);
    ASSERT_GE(beta, 0);
    // Starts on another row, so that Beta being selected at the end is the work of the preset
    // change.
    List().SetSelectedRows({alpha}, false);
    Record<const std::string&, int>(Panel(), "NewPresetToDisplay");
    MakeCurrent("Bank A", "Beta");
    // Clears what selecting Alpha emitted, which could include the very signal counted below.
    TakeEmitted();
    Bar().OnCurrentPresetChanged();
    const std::vector<std::string> emitted = TakeEmitted();
    // The two spaces are intended: the first argument, a path, is empty, so the entry reads name,
    // space, nothing, space, 0. It is counted instead of comparing the whole list, since other
    // recorded signals may stand beside it.
    EXPECT_EQ(std::count(emitted.begin(), emitted.end(), "NewPresetToDisplay  0"), 1) << ::testing::PrintToString(emitted);
    EXPECT_EQ(Panel().GetSelectedRows(), std::vector<std::int32_t>{beta}) << "the results follow the current preset";
}

// The information viewer's background follows the preset: at every current-preset change and when
// the delayed load of a stepped-to preset starts.
TEST_F(Toolbar, TheInformationBackgroundFollowsTheCurrentAndTheSteppedToPreset)
{
    const std::string sizes = "images/qm8_images/bmp/" + CurrentImageSizeFolder() + "/preset_bg/";
    for (const char* folder : {"Lead/1", "Lead/2", "Lead/3", "Default"})
    {
        std::filesystem::create_directories(mTree.Path(sizes + folder));
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the GUI is built.
        std::ofstream(mTree.Path(sizes + folder + "/PRESET-INFO.png")) << "png";
    }
    ASSERT_EQ(Build(SharedPopupsXml() + SavePopupXml() + ToolbarXml() +
                    "<smartcomponent title=\"preset info viewer image background\" x=\"0\" y=\"40\" w=\"40\" "
                    "h=\"40\"/>"),
              "");
    auto& background = Find<DeclarativeUI::SmartComponent>("preset info viewer image background");
    const auto shown = [&] { return background.GetImagePath("bg-image"); };
    // Compares only from "/preset_bg/" onwards, leaving out the root and the size folder. A path
    // without that part comes back whole, so a failure prints what was really set.
    const auto ending = [](const std::string& path) {
        const std::size_t at = path.find("/preset_bg/");
        return at == std::string::npos ? path : path.substr(at);
    };
    MakeCurrent("Bank B", "Delta");
    // The preset is of type "Lead", which has three folders, so the names alone decide: Delta
    // gives folder 3, and Epsilon after it gives folder 2.
    Bar().OnCurrentPresetChanged();
    EXPECT_EQ(ending(shown()), "/preset_bg/Lead/3/PRESET-INFO.png");
    MakeCurrent("Bank B", "Epsilon");
    Bar().OnCurrentPresetChanged();
    EXPECT_EQ(ending(shown()), "/preset_bg/Lead/2/PRESET-INFO.png");

    // Next moves the selection; the background changes with the load, not before.
    const std::string before = shown();
    Press(Child("Toolbar_Preset_Next"));
    // Worked out from the library's selection, which Next has already moved, while the manager's
    // current preset is still Epsilon.
    const std::string expected = ending(Bar().InfoBackgroundPath(library->GetModel().currentPreset));
    // If both presets shared a background, the two checks that follow could not tell an early
    // change from a late one.
    ASSERT_NE(expected, ending(before)) << "a preset with another background";
    EXPECT_EQ(shown(), before);
    // Starts the delayed load; the background changes here, with no call to
    // OnCurrentPresetChanged() from the test.
    Bar().timerCallback(BrowserToolbarPreset::kLoadTimer);
    EXPECT_EQ(ending(shown()), expected);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
