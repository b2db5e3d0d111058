#pragma once

// The dialog in which the user names and describes a preset before it is saved. It never writes
// anything: a confirmed identity goes to its listener once the checks let it through; saving
// over an existing preset asks first in the shared message popup. Message thread only.

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/widgets/dialogs/PopupsHelper.h"
#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class BrowserCombobox;
class IButton;
class PresetLibraryController;
class SmartFilledComponent;
class TextBox;

class PresetSavePopup : public ATopLevelComponent, public PresetSaveAsHelper, public PopupsHelper, public juce::Timer
{
public:
    static constexpr std::uint8_t kPopupFlags = 27;
    static constexpr int kFocusDelayMs = 500;

    PresetSavePopup(const std::string& name, IPresetManager& manager, DeclarativeUI::SShared& shared);

    static PresetSavePopup* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Binds the children; throws CException when a mandatory one is missing.
    void InitAfterAllGUILoaded() override;
    void OpenComponent() override;
    void CloseComponent() override;

    /// Fills the editors from `id`; `part` 0 for a whole preset, n for part n of a multi preset.
    void SetPresetToSave(const PresetDataId& id, SavePopupListener* listener, std::int32_t part);

    /// Builds the identity, runs the checks and hands it to the listener when none stops it.
    virtual void TrySave();
    virtual bool IsPresetInDatabase(const PresetDataId& id);
    virtual void GetBankNames(std::vector<std::string>& names);
    virtual void GetCharacteristicsByCategory(std::map<std::string, std::vector<std::string>>& byCategory);

    PresetDataId BuildPresetToSave() override;
    bool StopOnInvalidPreset(const PresetDataId& id) override;
    bool StopOnCaseConflict(const PresetDataId& id) override;
    bool StopOnFactoryOverwrite(const PresetDataId& id) override;
    bool StopOnOverwrite(const PresetDataId& id) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentTextValidated(DeclarativeUI::SmartComponent* component, bool success) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

    bool HasEditableCharacteristics() const noexcept { return mEditableCharacteristics; }
    const PresetDataId& GetPresetToSave() const noexcept { return mSource; }
    SavePopupListener* GetListener() const noexcept { return mListener; }

private:
    PresetLibraryController& RequireLibrary() const;
    /// Closes the popup and asks `question` with "Ok" (save) and "Cancel" (reopen).
    void AskOverwrite(const std::string& question);

    DeclarativeUI::SShared& mShared;
    SavePopupListener* mListener = nullptr;
    TextBox* mNameEditor = nullptr;
    TextBox* mAuthorEditor = nullptr;
    TextBox* mArtistEditor = nullptr;
    BrowserCombobox* mBankSelector = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    TextBox* mCommentEditor = nullptr;
    std::vector<std::pair<std::string, SmartFilledComponent*>> mCharacteristicsLists;
    IButton* mCancelButton = nullptr;
    IButton* mOkButton = nullptr;
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    bool mEditableCharacteristics = true;
};

} // namespace Corvane::JuceCorvaneLib
