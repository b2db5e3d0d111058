/*
 * Stands in for the browser panel by splitting its interface three ways. Lookups go through a
 * function given at construction and cast the result to the view interface asked for. Four focus
 * and close requests and the item preview append a text to one public log, in call order. The
 * remaining overrides do nothing or give fixed answers, except the result-list flag, which a test
 * may set.
 */
#pragma once

// The browser panel of the views' tests.

#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// The browser panel as far as the lists reach it: it finds the GUI's lists by name and
/// records what the lists ask of it.
class GuiPanel : public IPresetBrowserView
{
public:
    // The function runs anew at each lookup and nothing is cached, so a GUI rebuilt later is still
    // found. What it captures must outlive the lookups; an empty function would throw there.
    explicit GuiPanel(std::function<DeclarativeUI::SmartComponent*(const std::string&)> find) : mFind(std::move(find)) {}
    void UpdateResultList(bool) override {}
    void ScrollResultListTo(std::int32_t, float) override {}
    void ShowSelectedRow(std::int32_t, bool) override {}
    std::vector<std::int32_t> GetSelectedRows() const override { return {}; }
    void SetLikedMark(const PresetDataId&, bool) override {}
    void ResetColumnHeaders() override {}
    void OnSelectionChanged() override {}
    void ClearSearchField() override {}
    void CloseActiveFiltersDisplay() override {}
    void SetFilterPanelShown(bool) override {}
    void CloseFilterPanels() override { calls.push_back("CloseFilterPanels"); }
    void ShowHideResultButton(bool) override {}
    void ShowItemInfo(SmartFilledController*, int, int, const std::string& name, const std::string&,
                      const std::string&, const std::string&, int width, bool first, bool last) override
    {
        // Only the name, width and end flags are kept: name "Warm", width 80 and both flags true
        // log "Preview Warm 80 first last".
        calls.push_back("Preview " + name + " " + std::to_string(width) + (first ? " first" : "") + (last ? " last" : ""));
    }
    void FocusResultList() override { calls.push_back("FocusResultList"); }
    void FocusResultListFirstRow() override { calls.push_back("FocusResultListFirstRow"); }
    void FocusSearchBar(bool selectAll) override { calls.push_back(selectAll ? "FocusSearchBar all" : "FocusSearchBar"); }
    bool IsHomePageShown() const override { return false; }
    bool IsAllSoundsSelected() const override { return true; }
    void LeaveHomePage() override {}
    void StoreHomePageState() override {}
    void RefreshHomePanel() override {}
    void SetInfoLabel(const std::string&) override {}
    void ShowInfoComponent(bool) override {}
    void SetInfoValue(std::int32_t) override {}
    void RepaintInfo() override {}
    bool IsOptionPanelActive(int) const override { return false; }
    void ShowResults() override {}
    void Refresh() override {}
    void EmitUpdate() override {}
    // Null both when no component has the name and when the one found does not implement the
    // interface.
    ISmartFilledView* FindFilterView(const std::string& name) override { return dynamic_cast<ISmartFilledView*>(mFind(name)); }
    IActiveFiltersView* FindActiveFiltersView(const std::string& name) override
    {
        return dynamic_cast<IActiveFiltersView*>(mFind(name));
    }
    IBrowseNodeView* GetNodeView(NodeComponent) override { return nullptr; }
    bool HasResultList() const override { return resultList; }

    // Grows until a test clears it; the empty overrides leave no entry here.
    std::vector<std::string> calls;
    /// Whether the panel has its preset result list.
    bool resultList = false;

private:
    std::function<DeclarativeUI::SmartComponent*(const std::string&)> mFind;
};

} // namespace Corvane::JuceCorvaneLib::test
