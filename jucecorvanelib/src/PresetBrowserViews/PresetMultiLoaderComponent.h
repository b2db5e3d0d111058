#pragma once

// The editor of a multi-part preset's voices: each voice is one part of the edited preset with
// its own preset loader and optional previous, next, save, reset, Single and group children
// (named "PresetMultiLoader_..." followed by the voice number from 1). Voices playing the same
// preset form a group that is loaded, renamed and stepped as one. The widget mirrors the part
// identities the preset manager holds and writes its changes back into them. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetLoaderComponent.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Button;
class MessagePopup;
class PresetSavePopup;

struct PresetMultiLoaderAttributes
{
    std::int32_t nbChild = 0;
    std::string singleType = "single";
    std::string resetPresetName;

    /// "nb-child" (required), "single-type" and "reset-preset-name" (element, then style).
    static PresetMultiLoaderAttributes FromXml(const XmlNode* element, const std::string& name,
                                               DeclarativeUI::SShared& shared);
};

class PresetMultiLoaderComponent : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public IPresetManager::IListener,
                                   public SavePopupListener,
                                   public PresetMultiLoaderAttributes
{
public:
    struct VoiceEntry
    {
        std::int32_t index = -1;
        Button* nextButton = nullptr;
        Button* previousButton = nullptr;
        Button* saveButton = nullptr;
        Button* resetButton = nullptr;
        Button* singleButton = nullptr;
        PresetLoaderComponent* loader = nullptr;
        PresetDataId id;
        DeclarativeUI::SmartComponent* groupComponent = nullptr;
        std::int32_t group = -1;
        bool hasNameSuffix = false;
    };

    PresetMultiLoaderComponent(const std::string& name, IPresetManager* presetManager,
                               const PresetMultiLoaderAttributes& attributes, std::int32_t slot);
    ~PresetMultiLoaderComponent() override;

    /// The "presetmultiloader" element, for the builder's slot and preset manager.
    static PresetMultiLoaderComponent* Create(const XmlNode* element, const std::string& name,
                                              DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    const std::vector<VoiceEntry>& GetVoices() const noexcept { return mVoices; }
    std::int32_t GetCurrentGroup() const noexcept { return mCurrentGroup; }

    /// One element per voice; element g is the first voice of group g (index -1: no voice).
    std::vector<VoiceEntry> GetGroups() const;
    /// The menu of voice v's group component: "G<n>: <name>" per group, then "Create New group".
    juce::PopupMenu BuildGroupMenu() const;
    void AssignVoiceToGroup(std::int32_t voice, std::int32_t group);
    void SetSingleName(const std::string& name, std::int32_t voice);
    void ResetVoice(std::int32_t voice);
    /// Asks in the message popup before voice v is reset; throws std::runtime_error without one.
    void ConfirmReset(std::int32_t voice);
    void EditPreviousGroup();
    void EditNextGroup();
    void OnPresetChanged(const std::string& loaderName);
    /// Steps voice v's loader to the previous (-1) or next (+1) preset of its list; no wrap-around.
    void StepVoice(std::int32_t voice, int direction);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnPresetListChanged() override;
    void OnCurrentPresetChanged() override;
    void OnPresetStateChanged(const PresetDataId& shown, std::int32_t slot, std::int32_t child) override;
    void PopupSaveOk(const PresetDataId& id, bool fromPopup) override;

private:
    const PresetDataId& EditedIdentity() const;
    const std::vector<PresetDataId>& EditedParts() const;
    void RebuildGroups();
    void SendSingleStateChanged();
    void RefreshVoiceMarker(std::int32_t voice);
    void OnPresetModified(std::int32_t slot);
    void PushVoicesToManager();
    /// Shows `id` as voice v's loader choice (part 0 unless given).
    void ShowOnLoader(VoiceEntry& voice, const PresetDataId& id, std::int32_t part = 0);
    void SaveVoicePreset(PresetData& record);
    PresetMenuEntry GetLoaderSelection(std::int32_t voice) const;
    /// The first enabled element of group g, else the next enabled group; -1 when none.
    std::int32_t FindEnabledGroupVoice(const std::vector<VoiceEntry>& groups, std::int32_t group) const;
    /// Makes the next (+1) or previous (-1) enabled group current and sends the state.
    void EditGroup(int direction);
    /// The next (or previous) enabled group other than the current one; -1 when none.
    std::int32_t StepGroup(int direction) const;

    IPresetManager* mPresetManager;
    PresetSavePopup* mSavePopup = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    DeclarativeUI::SShared* mShared = nullptr; ///< during the build only
    std::int32_t mSaveVoice = -1;
    std::int32_t mSlot;
    std::vector<VoiceEntry> mVoices;
    std::int32_t mCurrentGroup = -1;

    boost::signals2::signal<void(int, int)> mChildrenStateChanged;
    boost::signals2::signal<void(const std::string&)> mCurrentGroupPresetName;
    boost::signals2::signal<void(const std::string&)> mCurrentGroupId;
    boost::signals2::signal<void(int)> mSingleWasReset;
    /// The undo history outlives the widget: its steps act only while this stands.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace Corvane::JuceCorvaneLib
