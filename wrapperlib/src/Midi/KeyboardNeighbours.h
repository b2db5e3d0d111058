#pragma once

// The controller's neighbours as the controller keyboards reach them: the preset browser
// controller and the undo history, each behind the keyboard's own interface; and the keyboards
// as the preset browser reaches them.

#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "wrapperlib/src/Midi/IKeyboardController.h"

#include <set>
#include <string>

namespace Corvane::JuceCorvaneLib
{
class PresetBrowserController;
}

namespace Corvane::WrapperLib
{

/// The preset browser controller as a keyboard browser. Each operation goes to the browser's
/// own; one the browser lacks is logged once (in "controllers") and answers the safe default.
class KeyboardBrowserAdapter final : public IKeyboardBrowser
{
public:
    /// Points the adapter at the browser now owned by the preset manager.
    void Bind(JuceCorvaneLib::PresetBrowserController& browser) noexcept { mBrowser = &browser; }

    JuceCorvaneLib::PresetDataId GetBrowsedPresetId(int offset) override;
    /// The browser's step-filter operation with the caller's filter mode.
    FilterInfo BrowseStep(int steps, float fraction, bool filterMode) override;
    FilterInfo GetCurrentEntry(bool full) override;
    JuceCorvaneLib::PresetDataId ResetBrowsing() override;
    FilterInfo ApplyBrowsedFilter() override;
    void LoadBrowsedEntry() override;
    void GoBackOneFilterLevel() override;
    void ClearFilters(bool withGenre) override;
    void SetCurrentFilterCategory(int category) override;
    void SelectFilterCategory3() override;
    void SetCategoryLabel(const std::string& label) override;
    void RefreshFilterView() override;
    bool IsPlaylistActive() override;
    bool IsFilterBrowsing() override;
    bool HasFilterListFlag() override;
    int GetFilterNavigationKind() override;
    std::optional<std::string> GetCurrentFilterNodeName() override;
    int GetPartBeingAdded() override;
    void SetKeyboardSettingsMode(bool on) override;
    void SetEditPresetMode(bool on) override;
    bool SetEditedPart(int part) override;
    bool LoadPresetFromPath(bool flag, int slot, const std::string& path, int loadMode, bool followUp) override;
    std::string GetTypeName(int32_t typeIndex) override;
    std::string GetPresetPath(const JuceCorvaneLib::PresetDataId& id) override;
    bool HasCurrentResult() override;
    int GetResultCount() override;
    void SelectFirstResult() override;
    void SelectCurrentPlaylistEntry() override;
    void SetCurrentPresetFavorite(bool liked) override;
    void OpenLikedOrExplorePage(bool liked) override;
    std::optional<std::vector<std::string>> GetFilterNames(int source, const std::string& type) override;
    void RefreshResults() override;
    std::optional<std::vector<std::string>> GetPlaylistNames() override;
    const JuceCorvaneLib::IPlaylistController* GetPlaylistController() override;

private:
    JuceCorvaneLib::PresetBrowserController& Browser() const;
    void NotOffered(const char* operation);

    JuceCorvaneLib::PresetBrowserController* mBrowser = nullptr;
    std::set<std::string> mLogged;
};

class OutputHWManager;

/// The keyboard manager as the preset browser's keyboard output: the browser's and the
/// playlists' changes reach the keyboards' screens. Without a keyboard manager nothing is sent.
class KeyboardBrowserOutput final : public JuceCorvaneLib::IOutputHWManager
{
public:
    /// Points the output at the keyboard manager (null: none).
    void Bind(OutputHWManager* output) noexcept { mOutput = output; }

    void ShowPreset(const JuceCorvaneLib::PresetDataId& preset) override;
    void ShowCurrentPreset(bool resetBrowsing) override;
    void ShowBrowseTexts(const std::string& item, const std::string& title, const std::string& extra,
                         bool isCurrent) override;
    void SelectPart(std::int32_t part) override;
    void UpdatePartLights() override;
    void CheckPlaylistSelection() override;
    void SetLikedView(bool on) override;
    void SetResultsShown(bool shown) override;
    bool StaysAtTopLevel() const override { return false; }
    std::string GetLikedMarker() const override;
    void RefreshBrowserLists() override;
    bool IsDisplayActive() const override;
    /// The essential edition of the full-size family, and the smaller keyboard.
    bool IsEssentialKeyboard() const override;
    bool IsCompactKeyboard() const override;

private:
    OutputHWManager* mOutput = nullptr;
};

/// The undo system as the keyboards' undo history: the changes go through the mapping
/// manager's undo seam, the positions and the change notices come from the undo system.
class KeyboardUndoHistory final : public IUndoHistory, private JuceCorvaneLib::IUndoSystem::Listener
{
public:
    KeyboardUndoHistory(JuceCorvaneLib::IUndoSystem& undo, IMappingUndo& changes);
    ~KeyboardUndoHistory() override;
    KeyboardUndoHistory(const KeyboardUndoHistory&) = delete;
    KeyboardUndoHistory& operator=(const KeyboardUndoHistory&) = delete;

    void AddLambdaChange(std::function<void()> undo, std::function<void()> redo,
                         const std::string& description) override;
    bool IsApplying() const override { return mChanges.IsApplying(); }
    bool CanUndo() const override { return mUndo.CanUndo(); }
    bool CanRedo() const override { return mUndo.CanRedo(); }
    /// Listeners are not owned; each is held once.
    void AddListener(IUndoHistory::Listener* listener) override;
    void RemoveListener(IUndoHistory::Listener* listener) override;

private:
    void OnUndoSystemChanged() override;

    JuceCorvaneLib::IUndoSystem& mUndo;
    IMappingUndo& mChanges;
    std::set<IUndoHistory::Listener*> mListeners;
};

} // namespace Corvane::WrapperLib
