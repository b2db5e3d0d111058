#pragma once

// A browser view for the controller's tests: its filter lists are one list view that shows
// nothing, and it records what the controller shows of the MIDI controller and asks of the
// search bar.

#include "jucecorvanelib/src/PresetBrowser/ISmartFilledView.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/GuiPanel.h"

#include <string>
#include <vector>

namespace Corvane::WrapperLib::ControllerTesting
{

class RecordingBrowserView : public JuceCorvaneLib::test::GuiPanel, private JuceCorvaneLib::ISmartFilledView
{
public:
    RecordingBrowserView() : GuiPanel([](const std::string&) { return nullptr; }) {}
    JuceCorvaneLib::ISmartFilledView* FindFilterView(const std::string&) override { return this; }
    void ShowMidiFocus(bool focused) override { calls.push_back(focused ? "focus on" : "focus off"); }
    void ShowMidiController(const std::string& name) override { calls.push_back("controller " + name); }
    void StoreHomePageState() override { pages.push_back("store home"); }
    void OpenGuiPageLiked() override { pages.push_back("liked"); }
    void OpenGuiPageExplore() override { pages.push_back("explore"); }
    std::vector<std::string> pages; ///< the page requests, apart from `calls`

private:
    void FillWithNames(const std::vector<std::string>&, bool, bool) override {}
    void UpdateElement(int) override {}
    void HoverItem(int, float) override {}
    void ScrollToItem(int) override {}
    std::string GetItemImagePath(const std::string&) const override { return {}; }
    void Show(bool) override {}
    void SetVisible(bool) override {}
    void SetLayoutMode(bool) override {}
    bool IsDisabled() const override { return false; }
    bool AlwaysUpdates() const override { return false; }
};

} // namespace Corvane::WrapperLib::ControllerTesting
