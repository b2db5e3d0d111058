#pragma once

// The browser's information panel: the metadata of the current preset, or what the presets
// selected in the result list have in common, edited in place (name, comments, designer, artist,
// type and subtype, bank, characteristics) and written to every shown preset through the library
// controller, which may refuse. It can also ask to delete the selected presets. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetBrowser/PresetInfo.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <boost/signals2.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class BrowserCombobox;
class MessagePopup;
class PresetBrowserModel;
class PresetLibraryController;
class SmartFilledComponent;
class TextBox;

namespace DeclarativeUI
{
class SShared;
}

class PresetInfoViewer : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public IPresetManager::IListener
{
public:
    using CharacteristicsMap = std::map<std::string, std::vector<std::string>>;

    /// Throws std::runtime_error when the manager has no library controller.
    PresetInfoViewer(const std::string& name, IPresetManager& manager);
    ~PresetInfoViewer() override;

    /// Reads "editable-characteristics" (true by default).
    static PresetInfoViewer* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Binds the editors and both selectors; throws for a missing mandatory one.
    void UpdateAfterChildrenLoading() override;
    /// Binds the message popup and the three characteristic set lists; loads every value.
    void InitAfterAllGUILoaded() override;
    /// The last step of a build: shows the current information and its edit state.
    void InitAsynchronouslyAtTheEnd() override;

    /// Shows the current preset, or what the selected rows have in common.
    void UpdateInfo();
    void ShowInfo(const PresetInfo& info);
    /// Writes the edited values to every shown preset; false when nothing was written.
    bool ApplyChanges();
    void SetEditMode(bool on);
    void UpdateEditState();
    bool CanEdit();
    /// Asks for the deletion of the selected presets (or says it is not allowed).
    void ConfirmDelete();

    bool IsEditing() const noexcept { return mEditing; }
    bool HasEditableCharacteristics() const noexcept { return mEditableCharacteristics; }
    const PresetInfo& GetShownInfo() const noexcept { return mQuery.shown; }

    bool keyPressed(const juce::KeyPress& key) override;
    void onSmartComponentTextValidated(DeclarativeUI::SmartComponent* component, bool success) override;

    void OnPresetListChanged() override {}
    void OnCurrentPresetChanged() override {}
    void OnPresetStateChanged(const PresetDataId& shown, std::int32_t slot, std::int32_t child) override;

private:
    PresetLibraryController& Library() const;
    TextBox* BindTextEditor(const std::string& name, int maximum, bool editable, bool extraCharacters, bool mandatory);
    BrowserCombobox* BindSelector(const std::string& name, int maximum, bool extraCharacters);
    /// The rows selected in the result list (none without a browser view).
    std::vector<std::int32_t> SelectedRows() const;
    bool IsPlaylistEntry() const;
    void ShowCharacteristics(const CharacteristicsMap& byCategory);
    void ShowCharacteristicSets(const CharacteristicsMap& byCategory);
    /// The shown record's characteristics, or those of every shown preset for several.
    CharacteristicsMap ShownCharacteristics();
    void ShowRefusal(const std::string& title, const std::string& text);
    void ToggleCharacteristicView(const std::string& name, int count);
    void ToggleCharacteristicSet(const std::string& name, int count);
    void ReturnFocusToResultList();
    void SavePreset(int value);
    /// Writes `info` to the preset of `key`; the current preset's identity follows a single edit.
    void UpdatePresetInfo(const PresetInfo& info, const std::string& key, bool characteristicsHandled);
    // The steps of ApplyChanges.
    /// The type and subtype the selector shows, committed to the model and the selector.
    std::pair<std::string, std::string> CommitTypeAndSubtype(PresetBrowserModel& model);
    /// The edit the fields hold (the pack, type and subtype rows made as needed).
    PresetInfo ReadEditedInfo(PresetBrowserModel& model, bool several);
    /// Writes the chosen characteristics; true when they were written for every shown preset.
    bool ApplyCharacteristicChanges(PresetLibraryController& library, bool several);
    void RefreshAfterInfoChange(PresetLibraryController& library, const PresetInfo& edited, bool several);

    IPresetManager& mManager;
    DeclarativeUI::SShared* mShared = nullptr;
    SmartFilledComponent* mCharacteristicsView = nullptr;
    std::vector<std::pair<std::string, SmartFilledComponent*>> mCharacteristicSets;
    MessagePopup* mMessagePopup = nullptr;
    PresetInfoQuery mQuery;
    bool mEditing = false;
    bool mCharacteristicsEditing = false;
    bool mEditableCharacteristics = true;
    bool mArtistCleared = false;
    DeclarativeUI::SmartComponent* mPlaylistTitle = nullptr;
    TextBox* mNameEditor = nullptr;
    TextBox* mSoundDesignerEditor = nullptr;
    TextBox* mArtistEditor = nullptr;
    TextBox* mCommentsEditor = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    BrowserCombobox* mPackSelector = nullptr;
    CharacteristicsMap mCharacteristicValues;
    boost::signals2::signal<void()> mSave;
    boost::signals2::signal<void()> mSaveAs;
    boost::signals2::signal<void()> mDisableEdit;
};

} // namespace Corvane::JuceCorvaneLib
