#pragma once

// The "groupvoicemanager" action: voices, each with a group selector (a combo box showing the
// voice's group) and an edit button. It follows the edited group (its bound parameter), lights
// the edit buttons of that group's voices, and moves a voice to another group, or to a new one
// whose settings it copies from the edited group, through a menu on the voice's selector.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class Button;
class Combobox;
class IPresetManager;

class GroupVoiceManager : public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::IViewControlled
{
public:
    struct Voice
    {
        int index = 0;
        Button* editButton = nullptr;
        Combobox* groupSelector = nullptr;
    };

    static GroupVoiceManager* Create(const XmlNode* element, const std::string& title, IPresetManager* presets,
                                     DeclarativeUI::SShared& shared);

    GroupVoiceManager(const std::string& title, int voiceCount, IPresetManager* presets,
                      DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId);

    /// Listens to both; more voices than the voice count throws.
    void AddVoice(Button& editButton, Combobox& groupSelector);
    /// The group voice `voice` is in; 0, with an error line, for a bad index or group.
    int GetVoiceGroupIdx(int voice);
    /// Opens the menu that moves voice `voice` to a group; the choice applies when it returns.
    void ShowGroupMenu(int voice);
    /// The menu's choice `itemId` (0: dismissed) for voice `voice`.
    void ApplyGroupChoice(int voice, int itemId);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void onAllGUILoaded() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    void SetGroupPrefix(std::string prefix) { mGroupPrefix = std::move(prefix); }
    int GetEditedGroup() const noexcept { return mEditedGroup; }
    const std::vector<Voice>& GetVoices() const noexcept { return mVoices; }

private:
    void EditGroupOfFirstVoice();
    void Refresh();
    /// The groups in use, ascending, without repeats.
    std::vector<int> GroupsInUse();

    IPresetManager* mPresets;
    int mVoiceCount;
    std::vector<Voice> mVoices;
    int mEditedGroup = -1;
    std::string mGroupPrefix = "G";
    std::int32_t mParamId;
    boost::signals2::signal<void(int)> mEditedGroupChanged;
    /// A menu answer arriving after the action is gone finds it expired.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace Corvane::JuceCorvaneLib
