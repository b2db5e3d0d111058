#pragma once

// The preset toolbar of GUIs without the full preset browser: its preset button opens a small
// chooser that narrows the browsing to one bank or one type (or back to every preset) and, with
// "inline-delete", deletes the current preset. Everything else is the preset toolbar's. Message
// thread only.

#include "jucecorvanelib/src/PresetBrowserViews/BrowserToolbarPreset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class SimpleBrowserToolbarPreset : public BrowserToolbarPreset
{
public:
    static constexpr const char* kTag = "simple_browser_toolbar_preset";
    /// What the chooser selected last; the next chooser ticks it.
    enum ChooserState : std::int32_t
    {
        kAllPresets = 0,
        kOneBank = 1,
        kOneType = 2
    };
    /// The chooser's item ids: "ALL", then the banks from 2 on, then the types; "Delete current"
    /// below 0.
    static constexpr int kAllItem = 1;
    static constexpr int kDeleteItem = -1;

    using BrowserToolbarPreset::BrowserToolbarPreset;

    /// The "simple_browser_toolbar_preset" element: as the preset toolbar's element.
    static SimpleBrowserToolbarPreset* Create(const XmlNode* element, const std::string& name,
                                              IPresetManager* presetManager, DeclarativeUI::SShared& shared,
                                              DeclarativeUI::UIBuilder* uiBuilder);

    /// The chooser instead of the quick preset list.
    void OpenPresetPopup(DeclarativeUI::SmartComponent* component) override { ShowChooser(component); }
    /// Shows the chooser under the preset button; the choice applies when the menu closes.
    /// Throws std::runtime_error without a browser controller.
    void ShowChooser(DeclarativeUI::SmartComponent* component);
    /// Applies the chooser's item `id` over the bank and type lists it was built with.
    void ApplyChoice(int id, const std::vector<std::string>& banks, const std::vector<std::string>& types);

    std::int32_t GetChooserState() const noexcept { return mChooserState; }

private:
    /// Asks before deleting the current preset (refuses a factory preset outside sound design).
    void AskToDeleteCurrent();

    std::int32_t mChooserState = kAllPresets;
};

} // namespace Corvane::JuceCorvaneLib
