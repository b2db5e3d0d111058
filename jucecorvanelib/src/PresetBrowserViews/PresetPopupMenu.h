#pragma once

// The quick preset menus: by pack (packs, then their types, then presets) or by type, with
// "All Presets", an optional "Filter" section of the browser's results and optional sections by
// characteristic. Every item id k stands for entry k - 1, so that a chosen id resolves to a
// preset (and a part). The menu loads nothing: its owners read the choice. Message thread only.

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class PresetBrowserController;

/// The preset behind one menu item: the part counts from 0 (0 for a whole preset), -1 for an
/// entry of the browser's results.
struct PresetMenuEntry
{
    PresetDataId id;
    std::int32_t part = 0;
};

/// A characteristic section of the type menu: its name ("+" joins characteristics) and values.
struct PresetCategory
{
    std::string name;
    std::vector<std::string> values;
};

class PresetPopupMenu : public IPresetManager::IListener
{
public:
    /// Menu kinds of ShowPopupMenu.
    static constexpr int kByPack = 0;
    static constexpr int kByType = 1;

    /// `mode`: 0 single (multi-part presets part by part), 1 multi, 2 all. Registers itself
    /// with the manager's listeners.
    PresetPopupMenu(IPresetManager* presetManager, std::int32_t mode, bool displayMultiChild);
    ~PresetPopupMenu() override;
    PresetPopupMenu(const PresetPopupMenu&) = delete;
    PresetPopupMenu& operator=(const PresetPopupMenu&) = delete;

    void OnPresetListChanged() override { mEntries.clear(); }
    void OnCurrentPresetChanged() override {}

    /// Receives the result of a shown menu: the chosen item id, 0 when nothing valid was chosen.
    using ChoiceCallback = std::function<void(int result)>;

    /// Builds the menu of `kind` (kByPack, kByType; another kind an empty menu), filling
    /// mEntries. With `show` false returns -1. With `show` true the menu is shown through
    /// MenuRunner, attached to mTargetComponent when set (at least its width wide, in at most
    /// 5 columns), else at the mouse position; on a valid choice mCurrent becomes its entry,
    /// then `done` gets the result; returns 0. A choice that arrives after `owner`
    /// (mTargetComponent when null) or this menu is gone is dropped. Throws
    /// std::runtime_error without a browser controller (mEntries then empty, mCurrent unchanged).
    int ShowPopupMenu(int kind, bool show, juce::Component* owner = nullptr, ChoiceCallback done = {});

    /// Builds the menu of `kind` as ShowPopupMenu does, without showing it.
    juce::PopupMenu BuildMenu(int kind);

    /// The type menu's options: subtypes instead of types, the characteristic sections
    /// ("Warm[Soft[Hard;Bright|Lead;Pad": Warm with Soft and Hard, Bright with the default
    /// values Lead and Pad), the rows' order kept instead of sorted.
    void Configure(bool showSubtypes, const std::string& categorySpec, bool preserveTypeOrder);

    /// Whether the browser was filtered when the menu was last built (browsing mode 1 or 2, or
    /// active filters).
    bool IsFiltered() const noexcept { return mFiltered; }

    // Owners read and set these directly.
    IPresetManager* mPresetManager;
    std::int32_t mMode;
    bool mDisplayMultiChild;
    std::int32_t mInstrument = 60;
    std::int32_t mModeFilter = 2;
    bool mShowFilterSection = true;
    bool mShowSubtypes = false;
    std::vector<PresetCategory> mCategories;
    std::vector<std::string> mSubtypeTypes;
    bool mPreserveTypeOrder = false;
    PresetMenuEntry mCurrent;
    std::vector<PresetMenuEntry> mEntries;
    juce::Component* mTargetComponent = nullptr;

private:
    PresetBrowserController& GetController() const;
    /// Recomputes mInstrument and mModeFilter from the edited preset (or its current part).
    void ChooseInstrument();
    juce::PopupMenu BuildPackMenu();
    juce::PopupMenu BuildTypeMenu(const std::string& pack, std::int32_t packKind);
    juce::PopupMenu AddPresetsToMenu(const std::string& pack, std::int32_t packKind, const std::string& type,
                                     const std::string& subtype, const std::vector<std::string>& characteristics);
    juce::PopupMenu AddBrowserResults();
    /// Resolves a shown menu's result into mCurrent; the result, 0 for an id outside mEntries.
    int ApplyChoice(int result);
    bool IsCurrent(const PresetDataId& id) const;

    bool mFiltered = false;
    /// Expires with the menu: a choice that arrives later (an ownerless menu) changes nothing.
    std::shared_ptr<const bool> mAlive = std::make_shared<const bool>(true);
};

} // namespace Corvane::JuceCorvaneLib
