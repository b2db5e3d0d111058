// The quick preset menu over a real preset library: which presets take ids and items, the
// multi-part split, the instrument chosen from the edited preset, the pack and type menus, the
// browser's results, the characteristic sections, and a shown menu's choice.

#include "jucecorvanelib/src/PresetBrowserViews/PresetPopupMenu.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

class PresetMenu : public BrowserPageGui
{
protected:
    /// Stores a row for an identity of `instrument` in `bank` (user bank unless `factory`).
    PresetDataId& Add(const std::string& bank, const std::string& name, std::int32_t instrument = kProductInstrumentId,
                      std::int32_t mode = 0, const std::string& type = "Lead", bool factory = false)
    {
        PresetDataId& id = added.emplace_back(bank, name, type, "Designer");
        id.instrumentId = instrument;
        id.mode = mode;
        id.isFactory = factory;
        id.subtype = "Solo Lead";
        return id;
    }
    /// Stores the identities added since the last call.
    void Store()
    {
        PresetBrowserModel& model = library->GetModel();
        for (const PresetDataId& id : added)
        {
            const std::filesystem::path path = root / "rows" / (id.pack + "_" + id.name + std::to_string(++rows));
            EXPECT_TRUE(library->AddOrUpdatePreset(id, path));
            const std::string key = std::to_string(library->GetPresetKeyFromPath(path.generic_string()));
            model.LinkPresetToCharacteristics(key, id.characteristics, model.GetCharacteristicKeys());
        }
        added.clear();
    }
    void Edit(std::int32_t instrument)
    {
        manager.GetEditedPreset().id.instrumentId = instrument;
    }
    /// "id text" for items, "title >" for submenus followed by their items indented; "[x]" when ticked.
    static std::vector<std::string> Items(const juce::PopupMenu& menu, const std::string& indent = "")
    {
        std::vector<std::string> items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.isSeparator)
                continue;
            const std::string tick = item.isTicked ? " [x]" : "";
            if (item.subMenu == nullptr)
            {
                items.push_back(indent + std::to_string(item.itemID) + " " + item.text.toStdString() + tick);
                continue;
            }
            items.push_back(indent + item.text.toStdString() + tick + " >");
            for (const std::string& inner : Items(*item.subMenu, indent + "  "))
                items.push_back(inner);
        }
        return items;
    }
    /// The items of the submenu reached through `titles`.
    static std::vector<std::string> Submenu(const juce::PopupMenu& menu, const std::vector<std::string>& titles)
    {
        const juce::PopupMenu* current = &menu;
        for (const std::string& title : titles)
        {
            const juce::PopupMenu* next = nullptr;
            for (juce::PopupMenu::MenuItemIterator it(*current); it.next();)
                if (it.getItem().subMenu != nullptr && it.getItem().text.toStdString() == title)
                    next = it.getItem().subMenu.get();
            if (next == nullptr)
                return {"no submenu " + title};
            current = next;
        }
        return Items(*current);
    }
    static std::vector<std::string> Titles(const juce::PopupMenu& menu)
    {
        std::vector<std::string> titles;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (!it.getItem().isSeparator)
                titles.push_back(it.getItem().text.toStdString());
        return titles;
    }

    std::vector<PresetDataId> added;
    int rows = 0;
    juce::Component owner;
};

TEST_F(PresetMenu, BuildingAloneFillsTheEntriesAndKeepsTheChoice)
{
    Edit(kProductInstrumentId);
    Add("Bank A", "");
    Add("Bank A", "Hidden").playlistPreset = 1; // a playlist's preset: kept out of the browser
    Store();
    PresetPopupMenu menu(&manager, 2, true);
    menu.mShowFilterSection = false;
    menu.mCurrent = {PresetDataId("Bank B", "Delta", "Lead", "Designer"), 0};

    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::kByType, false), -1);
    EXPECT_EQ(menu.mInstrument, kProductInstrumentId);
    EXPECT_EQ(menu.mModeFilter, 2);
    EXPECT_EQ(menu.mCurrent.id.name, "Delta");
    // "All Presets" lists the five named presets; the nameless one (first by name) takes id 1.
    const juce::PopupMenu built = menu.BuildMenu(PresetPopupMenu::kByType);
    EXPECT_EQ(Submenu(built, {"All Presets"}),
              (std::vector<std::string>{"2 Alpha", "3 Beta", "4 Delta [x]", "5 Epsilon", "6 Gamma"}));
    ASSERT_GE(menu.mEntries.size(), 6u);
    EXPECT_EQ(menu.mEntries[0].id.name, "");
    EXPECT_EQ(menu.mEntries[3].id.name, "Delta");
    EXPECT_EQ(menu.mEntries[3].part, 0);
    // Then the type row of "Lead", whose presets take the next ids.
    EXPECT_EQ(Submenu(built, {"Lead"}).front(), "8 Alpha");

    // The list changing drops the entries.
    manager.NotifyPresetListChangedNow();
    EXPECT_TRUE(menu.mEntries.empty());
}

TEST_F(PresetMenu, SingleModeSplitsOrHidesMultiPartPresets)
{
    // Instrument 26 lists only its multi-part presets; 60 stands for the browser's instruments.
    Add("Multi Bank", "Single 26", 26, 0);
    Add("Multi Bank", "Whole 26", 26, 1);
    Add("Multi Bank", "Whole 60", kProductInstrumentId, 1);
    Store();
    struct Case
    {
        std::int32_t instrument;
        bool displayMultiChild;
        std::size_t parts; ///< Items of the multi-part preset's submenu; 0: hidden.
    };
    for (const Case& c : {Case{26, true, 10}, Case{26, false, 0}, Case{60, true, 2}})
    {
        SCOPED_TRACE(c.instrument);
        Edit(c.instrument);
        PresetPopupMenu menu(&manager, 0, c.displayMultiChild);
        menu.mShowFilterSection = false;
        const std::string name = "Whole " + std::to_string(c.instrument);
        menu.mCurrent.id.name = name;
        menu.mCurrent.part = 1;
        const juce::PopupMenu built = menu.BuildMenu(PresetPopupMenu::kByType);
        if (c.parts == 0)
        {
            EXPECT_EQ(Titles(built), std::vector<std::string>{});
            EXPECT_TRUE(menu.mEntries.empty());
            continue;
        }
        const std::vector<std::string> all = Submenu(built, {"All Presets"});
        const auto whole = std::find(all.begin(), all.end(), name + " [x] >");
        ASSERT_NE(whole, all.end());
        EXPECT_EQ(std::count(all.begin(), all.end(), "1 Single 26"), 0);
        const int first = std::stoi(*(whole + 1));
        std::vector<std::string> expected;
        for (std::size_t part = 0; part < c.parts; ++part)
        {
            const auto index = static_cast<std::int32_t>(part);
            const std::string text = GetSlotName(index, static_cast<std::uint32_t>(c.instrument)).displayName;
            expected.push_back(std::to_string(first + index) + " " + text + (index == 1 ? " [x]" : ""));
            EXPECT_EQ(menu.mEntries[static_cast<std::size_t>(first - 1 + index)].part, index);
        }
        EXPECT_EQ(Submenu(built, {"All Presets", name}), expected);
        if (c.instrument == 60)
        {
            EXPECT_EQ(expected.front(), std::to_string(first) + " ");
        }
    }
}

TEST_F(PresetMenu, TheEditedPresetChoosesInstrumentAndMode)
{
    struct Case
    {
        std::int32_t edited;
        std::int32_t slot;
        std::int32_t instrument;
        std::int32_t modeFilter;
    };
    manager.GetEditedPreset().parts = {PresetDataId("B", "part 1", "Lead", "D"), PresetDataId("B", "part 2", "Lead", "D")};
    manager.GetEditedPreset().parts[1].instrumentId = 26;
    for (const Case& c : {Case{0, 0, 105, 2}, Case{26, 0, 26, 1}, Case{73, 0, 73, 2}, Case{60, 2, 26, 1},
                          Case{60, 3, 60, 2}, Case{73, 2, 73, 2}})
    {
        SCOPED_TRACE(std::to_string(c.edited) + " slot " + std::to_string(c.slot));
        Edit(c.edited);
        manager.SetCurrentSlot(c.slot);
        PresetPopupMenu menu(&manager, 2, true);
        menu.ShowPopupMenu(PresetPopupMenu::kByPack, false);
        EXPECT_EQ(menu.mInstrument, c.instrument);
        EXPECT_EQ(menu.mModeFilter, c.modeFilter);
    }
}

TEST_F(PresetMenu, PackMenuListsPacksWithItemsAndTicksTheCurrentOne)
{
    Add("Empty", "");
    Add("Factory Bank", "Zeta", kProductInstrumentId, 0, "Lead", true);
    Store();
    Edit(kProductInstrumentId);
    PresetPopupMenu menu(&manager, 2, true);
    menu.mCurrent = {PresetDataId("Bank B", "Delta", "Lead", "Designer"), 0};
    const juce::PopupMenu built = menu.BuildMenu(PresetPopupMenu::kByPack);
    EXPECT_EQ(Titles(built), (std::vector<std::string>{"All Packs", "Factory Bank", "Bank A", "Bank B"}));
    const std::vector<std::string> bankB = Submenu(built, {"Bank B", "Lead"});
    ASSERT_EQ(bankB.size(), 2u);
    EXPECT_EQ(bankB[1], std::to_string(std::stoi(bankB[0]) + 1) + " Epsilon");
    const std::vector<std::string> items = Items(built);
    EXPECT_NE(std::find(items.begin(), items.end(), "Bank B [x] >"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "Factory Bank >"), items.end());

    // Without presets of the instrument, or of the selected variation, the menu is empty.
    Edit(kProductInstrumentId + 1);
    EXPECT_TRUE(Items(menu.BuildMenu(PresetPopupMenu::kByPack)).empty());
    Edit(kProductInstrumentId);
    library->GetModel().GetDatabase().execute(
        "INSERT INTO Variations (key_id, name, variation_idx, instrument_id) VALUES (990, 'Unused', 9, 73)");
    library->SelectVariation("Unused");
    EXPECT_TRUE(Items(menu.BuildMenu(PresetPopupMenu::kByType)).empty());
    library->SelectVariation("");
    EXPECT_FALSE(Items(menu.BuildMenu(PresetPopupMenu::kByType)).empty());
}

TEST_F(PresetMenu, TypeRowsAreSortedByteWiseUnlessTheOrderIsKept)
{
    Add("Bank C", "Soft Pad", kProductInstrumentId, 0, "Pad");
    Add("Bank C", "Small Lead", kProductInstrumentId, 0, "lead");
    Store();
    Edit(kProductInstrumentId);
    PresetPopupMenu menu(&manager, 2, true);
    menu.mShowFilterSection = false;
    EXPECT_EQ(Titles(menu.BuildMenu(PresetPopupMenu::kByType)),
              (std::vector<std::string>{"All Presets", "Lead", "Pad", "lead"}));
    menu.Configure(false, "", true);
    EXPECT_EQ(Titles(menu.BuildMenu(PresetPopupMenu::kByType)),
              (std::vector<std::string>{"All Presets", "Lead", "lead", "Pad"}));
}

TEST_F(PresetMenu, FilterSectionListsTheResultsAsPartMinusOne)
{
    Edit(kProductInstrumentId);
    library->RefreshResults(true, false);
    ASSERT_EQ(library->GetModel().results.size(), 5u);
    PresetPopupMenu menu(&manager, 2, true);
    menuChoice = 0;
    menu.ShowPopupMenu(PresetPopupMenu::kByType, true, &owner);
    ASSERT_EQ(menus.size(), 1u);
    const std::vector<std::string> filter = Submenu(menus.back(), {"Filter"});
    ASSERT_EQ(filter.size(), 5u);
    EXPECT_FALSE(menu.IsFiltered());

    // Choosing a result leaves its part at -1; a preset of the type rows has part 0.
    const int resultId = std::stoi(filter[1]);
    menuChoice = resultId;
    int chosen = -5;
    menu.ShowPopupMenu(PresetPopupMenu::kByType, true, &owner, [&](int result) { chosen = result; });
    EXPECT_EQ(chosen, resultId);
    EXPECT_EQ(menu.mCurrent.part, -1);
    EXPECT_EQ(menu.mCurrent.id.name, library->GetModel().results[1].preset.name);

    menuChoice = std::stoi(Submenu(menus.back(), {"Lead"}).front());
    menu.ShowPopupMenu(PresetPopupMenu::kByType, true, &owner);
    EXPECT_EQ(menu.mCurrent.part, 0);
    EXPECT_EQ(menu.mCurrent.id.name, "Alpha");

    // Browsing the liked presets counts as filtered: "Filter" is ticked, "All Presets" not.
    library->GetModel().browsingMode = 1;
    const std::vector<std::string> items = Items(menu.BuildMenu(PresetPopupMenu::kByType));
    EXPECT_TRUE(menu.IsFiltered());
    EXPECT_EQ(items.front(), "All Presets >");
    EXPECT_NE(std::find(items.begin(), items.end(), "Filter [x] >"), items.end());
}

TEST_F(PresetMenu, ConfigureReadsCategoriesAndTheirDefaultValues)
{
    PresetPopupMenu menu(&manager, 2, true);
    menu.Configure(true, "Warm[Soft[Hard;Bright|Lead;Pad", false);
    ASSERT_EQ(menu.mCategories.size(), 2u);
    EXPECT_TRUE(menu.mShowSubtypes);
    EXPECT_EQ(menu.mCategories[0].name, "Warm");
    EXPECT_EQ(menu.mCategories[0].values, (std::vector<std::string>{"Soft", "Hard"}));
    EXPECT_EQ(menu.mCategories[1].name, "Bright");
    EXPECT_EQ(menu.mCategories[1].values, (std::vector<std::string>{"Lead", "Pad"}));

    // "Bright" alone: one section without values, listing the presets with Bright directly.
    Add("Bank C", "Shiny").characteristics["Styles"] = {"Bright"};
    Store();
    Edit(kProductInstrumentId);
    menu.Configure(false, "Bright", false);
    ASSERT_EQ(menu.mCategories.size(), 1u);
    EXPECT_TRUE(menu.mCategories[0].values.empty());
    menu.mShowFilterSection = false;
    const juce::PopupMenu built = menu.BuildMenu(PresetPopupMenu::kByType);
    EXPECT_EQ(Titles(built), (std::vector<std::string>{"All Presets", "Bright"}));
    EXPECT_EQ(Submenu(built, {"Bright"}), std::vector<std::string>{std::to_string(menu.mEntries.size()) + " Shiny"});
    EXPECT_EQ(menu.mEntries.back().id.name, "Shiny");

    // "Warm+Bright" needs both; a value's "+" joins more characteristics.
    menu.Configure(false, "Warm[Bright+Soft;Bright", false);
    const juce::PopupMenu warm = menu.BuildMenu(PresetPopupMenu::kByType);
    EXPECT_EQ(Titles(warm), (std::vector<std::string>{"All Presets", "Warm", "Bright"}));
    EXPECT_EQ(Submenu(warm, {"Warm", "All Presets"}).size(), 5u);
    EXPECT_EQ(Submenu(warm, {"Warm", "Bright Soft"}), std::vector<std::string>{"no submenu Bright Soft"});
}

TEST_F(PresetMenu, ShownMenuChoicesAndFailures)
{
    Edit(kProductInstrumentId);
    PresetPopupMenu menu(&manager, 2, true);
    menu.mCurrent = {PresetDataId("Bank B", "Delta", "Lead", "Designer"), 0};
    LogCapture log({"gui"});

    // Dismissed, then an id past the entries: nothing changes.
    for (int choice : {0, 999})
    {
        menuChoice = choice;
        int result = -5;
        EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::kByPack, true, &owner, [&](int r) { result = r; }), 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(menu.mCurrent.id.name, "Delta");
    }
    // Located at the operation that shows the menu.
    EXPECT_TRUE(
        log.HasLocatedMessage("gui", CLog::kError, "ShowPopupMenu", "could not find the preset from index 999"));
    const std::regex located(
        R"(\| PresetPopupMenu\.cpp:[0-9]+ \[ShowPopupMenu\] could not find the preset from index 999\n$)");
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return std::regex_search(line, located); }),
              1);

    menuChoice = 1;
    menu.ShowPopupMenu(PresetPopupMenu::kByPack, true, &owner);
    EXPECT_EQ(menu.mCurrent.id.name, "Alpha");
    EXPECT_TRUE(log.HasMessage("gui", CLog::kNotice,
                               "presetselected on popupmenu : Name [ Alpha ] - Pack [ Bank A ] - Idx [ 0 ]"));

    // Without a target or owner the menu is shown at the mouse position, and the choice counts.
    const std::size_t shown = menus.size();
    menuChoice = 2;
    int ownerless = -5;
    EXPECT_EQ(menu.ShowPopupMenu(PresetPopupMenu::kByPack, true, nullptr, [&](int r) { ownerless = r; }), 0);
    ASSERT_EQ(menus.size(), shown + 1);
    EXPECT_EQ(menuOptions.back().getTargetComponent(), nullptr);
    EXPECT_EQ(ownerless, 2);
    EXPECT_EQ(menu.mCurrent.id.name, "Beta");

    // Without a browser controller the build throws and leaves the choice.
    Testing::RecordingPresetManager bare;
    PresetPopupMenu orphan(&bare, 2, true);
    orphan.mCurrent = menu.mCurrent;
    EXPECT_THROW(orphan.ShowPopupMenu(PresetPopupMenu::kByPack, true, &owner), std::runtime_error);
    EXPECT_TRUE(orphan.mEntries.empty());
    EXPECT_EQ(orphan.mCurrent.id.name, "Beta");
}

// The type menu's subtype rows: every subtype with presets of the listed types (subtypes shown),
// or only those of the types named in mSubtypeTypes, in that order, the other types staying
// type rows; sorted by label unless the order is kept. A row is ticked only when the browser is
// not filtered, a type is selected and the row's subtype (a type row: its type) is the current
// preset's; the subtypes-shown rows need a selected subtype, which always filters the browser.
TEST_F(PresetMenu, SubtypeRowsAndTheirTicks)
{
    Add("Bank C", "Big One").subtype = "Big Lead";
    Add("Bank C", "Soft Pad", kProductInstrumentId, 0, "Pad").subtype = "Choir";
    Add("Bank C", "Oddity", kProductInstrumentId, 0, "Odd").subtype = "";
    Store();
    Edit(kProductInstrumentId);
    const auto rows = [](const juce::PopupMenu& menu) {
        std::vector<std::string> texts;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (!it.getItem().isSeparator)
                texts.push_back(it.getItem().text.toStdString() + (it.getItem().isTicked ? " [x]" : ""));
        return texts;
    };
    using Texts = std::vector<std::string>;
    const Texts forTypes{"Pad", "Missing", "Lead"};
    struct Case
    {
        bool showSubtypes;
        Texts subtypeTypes;
        bool preserveOrder;
        Texts typeSelection;
        Texts subtypeSelection;
        std::int32_t browsingMode;
        Texts expected;
    };
    for (const Case& c : {
             Case{true, {}, false, {}, {}, 0, {"All Presets [x]", "Big Lead", "Choir", "Solo Lead"}},
             Case{true, {}, true, {"Lead"}, {}, 0, {"All Presets", "Solo Lead", "Big Lead", "Choir"}},
             Case{true, {}, false, {}, {"Big Lead"}, 0, {"All Presets", "Big Lead", "Choir", "Solo Lead"}},
             Case{true, forTypes, false, {}, {}, 0, {"All Presets [x]", "Big Lead", "Choir", "Solo Lead"}},
             Case{false, forTypes, false, {}, {}, 0, {"All Presets [x]", "Big Lead", "Choir", "Odd", "Solo Lead"}},
             Case{false, forTypes, true, {"Lead"}, {}, 0, {"All Presets", "Choir", "Solo Lead", "Big Lead [x]", "Odd [x]"}},
             Case{false, forTypes, true, {"Lead"}, {}, 1, {"All Presets", "Choir", "Solo Lead", "Big Lead", "Odd"}},
             Case{false, {"Lead"}, true, {"Lead"}, {}, 0, {"All Presets", "Solo Lead", "Big Lead [x]", "Odd [x]", "Pad"}},
         })
    {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        PresetPopupMenu menu(&manager, 2, true);
        menu.mShowFilterSection = false;
        menu.Configure(c.showSubtypes, "", c.preserveOrder);
        menu.mSubtypeTypes = c.subtypeTypes;
        menu.mCurrent.id.type = "Odd";
        menu.mCurrent.id.subtype = "Big Lead";
        library->types.SetSelectedNames(c.typeSelection, false);
        library->subtypes.SetSelectedNames(c.subtypeSelection, false);
        library->GetModel().browsingMode = c.browsingMode;
        const juce::PopupMenu built = menu.BuildMenu(PresetPopupMenu::kByType);
        EXPECT_EQ(rows(built), c.expected);
        if (!c.showSubtypes)
        {
            EXPECT_EQ(Submenu(built, {"Odd"}).size(), 1u);
            EXPECT_EQ(Submenu(built, {"Big Lead"}).size(), 1u) << "the subtype's presets only";
        }
        library->types.SetSelectedNames({}, false);
        library->subtypes.SetSelectedNames({}, false);
        library->GetModel().browsingMode = 0;
    }
}

// A menu with a target component is attached to it, at least its width wide and in at most five
// columns; without one it opens at the mouse position, also when an owner keeps the choice.
TEST_F(PresetMenu, TheTargetComponentPlacesTheMenu)
{
    Edit(kProductInstrumentId);
    PresetPopupMenu menu(&manager, 2, true);
    juce::Component target;
    target.setSize(321, 20);
    menu.mTargetComponent = &target;
    menuChoice = 0;
    menu.ShowPopupMenu(PresetPopupMenu::kByType, true);
    ASSERT_EQ(menuOptions.size(), 1u);
    EXPECT_EQ(menuOptions.back().getTargetComponent(), &target);
    EXPECT_EQ(menuOptions.back().getMinimumWidth(), 321);
    EXPECT_EQ(menuOptions.back().getMaximumNumColumns(), 5);

    menu.mTargetComponent = nullptr;
    menuChoice = 1;
    menu.ShowPopupMenu(PresetPopupMenu::kByType, true, &owner);
    ASSERT_EQ(menuOptions.size(), 2u);
    EXPECT_EQ(menuOptions.back().getTargetComponent(), nullptr);
    EXPECT_EQ(menuOptions.back().getMinimumWidth(), 0);
    EXPECT_EQ(menu.mCurrent.id.name, menu.mEntries[0].id.name);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
