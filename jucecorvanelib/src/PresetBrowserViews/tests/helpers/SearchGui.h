#pragma once

// The fixture of the search tests: a browser controller over a temporary database that holds
// types, subtypes, styles and banks whose names contain "keys", given to the builder through the
// preset manager, and a GUI with the lists the binding needs, the active-filter strip, the
// preset search bar and its result dialog (eight zones, each a row of values in a flex row).

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowserViews/ActiveFiltersComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/SearchResultDialog.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBarPresetBrowser.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/GuiPanel.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ViewsGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// The item text colours of the search fixtures' result dialog.
inline constexpr const char* kSearchItemText = "FFEEEEEE";
inline constexpr const char* kSearchActiveText = "FFFF3300";

/// A controller that records what it is asked to speak.
class SpeakingBrowserController : public Testing::TestBrowserController
{
public:
    using TestBrowserController::TestBrowserController;
    void SpeakText(const std::string& text) override { spoken.push_back(text); }
    std::vector<std::string> spoken;
};

/// The search bar's result dialog "SearchResultDialog" (`attributes` go onto it) with its zones,
/// each a row of values in a flex row; `rows` names the zones kept by their digits (all when
/// empty).
inline std::string SearchResultDialogXml(const std::string& attributes = "", const std::string& rows = "")
{
    std::string zones;
    for (std::size_t r = 0; r < SearchResultDialog::kZoneNames.size(); ++r)
        if (rows.empty() || rows.find(std::to_string(r)) != std::string::npos)
            zones += std::string("<smartcomponent title=\"") + SearchResultDialog::kZoneNames[r] +
                     "\" x=\"0\" y=\"0\" w=\"400\" h=\"45\" min-height=\"45\"><flex-horizontal title=\"" +
                     SearchResultDialog::kResultRowNames[r] + "\" x=\"0\" y=\"0\" w=\"400\" h=\"45\"/></smartcomponent>";
    return "<search-result-dialog title=\"SearchResultDialog\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" bg-color=\"FF303030\" "
           "text-color=\"FFFFFFFF\" hover-color=\"FF4080FF\" item-bg-color=\"FF505050\" item-text-color=\"" +
           std::string(kSearchItemText) + "\" item-text-color-active=\"" + kSearchActiveText + "\" " + attributes +
           "><flex-vertical title=\"Zones\" x=\"0\" y=\"0\" w=\"400\" h=\"200\">" + zones +
           "</flex-vertical></search-result-dialog>";
}

class SearchGui : public ViewsGui
{
protected:
    static constexpr const char* kItemText = kSearchItemText;
    static constexpr const char* kActiveText = kSearchActiveText;

    SearchGui()
    {
        auto owned = std::make_unique<SpeakingBrowserController>(tree.Path("db.db3"), &manager, std::vector<std::string>{});
        browser = owned.get();
        manager.SetPresetBrowserController(std::move(owned));
        browser->Init(false);
        mPresetManager = &manager;
        panel.resultList = true;
        FillDatabase();
    }
    ~SearchGui() override
    {
        mConnections.clear();
        mRoot.DeleteAllChildren();
    }

    /// Presets whose taxonomy names contain "keys" four times or more for each searched kind.
    void FillDatabase()
    {
        PresetBrowserModel& model = browser->GetModel();
        const char* types[] = {"Keys", "Keys2", "Keys3", "Keys4", "O'Brien Keys", "Lead", "Lead Synthesizers", "Lead2"};
        // What the types list would be filled with; the active filters follow the listed names.
        browser->types.items = {std::begin(types), std::end(types)};
        browser->types.items.push_back("Warm");
        const char* subtypes[] = {"Soft Keys", "Hard Keys", "Keys Sub"};
        const char* banks[] = {"Keys Bank", "Keys Vault", "Keys Box"};
        int n = 0;
        for (const char* type : types)
        {
            PresetRowValues v;
            v.name = "p" + std::to_string(n);
            v.filePath = tree.Path(v.name + ".preset");
            v.instrumentId = kProductInstrumentId;
            v.packKey = model.GetOrAddPackKey(banks[n % 3], false);
            v.typeV2Key = model.GetOrAddTypeKey(type);
            v.subtypeV2Key = model.GetOrAddSubtypeKey(subtypes[n % 3], type);
            v.soundDesignerKey = model.GetOrAddSoundDesignerKey("Sam");
            v.variationKey = model.GetOrAddVariationKey(0, kProductInstrumentId, false);
            const std::int64_t key = model.AddPreset(v);
            for (const char* style : {"Keys A", "Keys B", "Keys C", "Keys D"})
            {
                model.GetDatabase().execute(SqlFragment("INSERT OR IGNORE INTO Characteristics (name) VALUES (?)", {style}));
                model.GetDatabase().execute(
                    SqlFragment("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) "
                                "SELECT ?, key_id FROM Characteristics WHERE name = ?",
                                {key, style}));
            }
            ++n;
        }
    }

    /// The search GUI; `dialogAttributes` and `extra` go onto the dialog and beside the bar.
    std::string BuildSearch(const std::string& dialogAttributes = "", const std::string& extra = "",
                            const std::string& rows = "")
    {
        const std::string error = Build(
            "<smartfilledcomponent title=\"List Types Filter\" x=\"0\" y=\"0\" w=\"400\" h=\"20\" item-h=\"20\"/>"
            "<smartfilledcomponent title=\"List Packs Filter\" x=\"0\" y=\"20\" w=\"400\" h=\"20\" item-h=\"20\"/>"
            "<activefilterscomponent title=\"Active Filters\" x=\"0\" y=\"40\" w=\"400\" h=\"20\" item-h=\"20\" "
            "elem-by-row=\"4\"/>"
            "<smartsearchbarpresetbrowser title=\"searchbar\" x=\"0\" y=\"60\" w=\"400\" h=\"30\" refresh-delay=\"20\" "
            "bg-color=\"FF202020\" text-color=\"FFFFFFFF\"/>" +
            extra +
            "<smartcomponent title=\"Browser Panel\" x=\"0\" y=\"100\" w=\"400\" h=\"200\">" +
            SearchResultDialogXml(dialogAttributes, rows) + "</smartcomponent>");
        if (error.empty())
            browser->setBrowserComponent(&panel);
        return error;
    }

    SmartSearchBarPresetBrowser& Bar() { return Find<SmartSearchBarPresetBrowser>("searchbar"); }
    SearchResultDialog& Dialog() { return Find<SearchResultDialog>("SearchResultDialog"); }
    ActiveFiltersComponent& Strip() { return Find<ActiveFiltersComponent>("Active Filters"); }

    /// Types `text` in place of the bar's text and waits for the refresh.
    bool Search(const std::string& text)
    {
        // Hidden first, so that the wait sees this search's values rather than the last one's.
        if (!text.empty())
            Dialog().HideResults();
        Bar().GetEditor().setText(juce::String::fromUTF8(text.c_str()), true);
        if (text.empty())
            return PumpUntil([&] { return !Dialog().IsShown(); });
        return PumpUntil([&] { return Dialog().IsShown(); });
    }
    /// The texts of the values of one result row.
    std::vector<std::string> RowTexts(int row)
    {
        std::vector<std::string> texts;
        for (const SearchResultComponent* item : Dialog().GetItems())
            if (SearchFilters::GetCategoryInfo(item->GetEntry().kind).resultRow == row)
                texts.push_back(item->GetEntry().name);
        return texts;
    }

    TempTree tree;
    Testing::RecordingPresetManager manager;
    SpeakingBrowserController* browser = nullptr;
    GuiPanel panel{[this](const std::string& name) { return mBuilder ? mBuilder->FindComponent(name) : nullptr; }};
};

} // namespace Corvane::JuceCorvaneLib::test
