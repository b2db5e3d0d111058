/*
 * Ties a row of numbered preset loaders, the voices, to the parts of the edited preset, and treats
 * voices with the same preset name as one group. Create reads the attributes,
 * UpdateAfterChildrenLoading then fills mVoices from the child widgets, and InitAfterAllGUILoaded
 * fetches the popups and does the first refresh; the steps depend on that order. After that,
 * manager callbacks refresh ids and groups from the edited preset, while clicks and slots change
 * the voices and write them back to the manager. mVoices and mCurrentGroup are the state shared by
 * nearly all of it.
 */
#include "jucecorvanelib/src/PresetBrowserViews/PresetMultiLoaderComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetSavePopup.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/PresetManager/UndoGroupScope.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <climits>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kSource = "jucecorvanelib/src/Preset/PresetMultiLoaderComponent";
constexpr const char* kNoFreeGroup = "PresetMultiLoaderComponent : No free group - dont change the active one's";

void Notice(const std::string& text)
{
    CLog::GetInstance().Log("gui", CLog::kNotice, text);
}

// A voice without a single button cannot be switched off, so it counts as enabled.
bool IsEnabled(const PresetMultiLoaderComponent::VoiceEntry& element)
{
    return element.singleButton == nullptr || element.singleButton->GetToggleState();
}
} // namespace

PresetMultiLoaderAttributes PresetMultiLoaderAttributes::FromXml(const XmlNode* element, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    PresetMultiLoaderAttributes attributes;
    // Called for its check alone: the result is dropped, and the next line reads the value itself
    // from the element or its style.
    shared.GetRequiredAttribute("nb-child", element, style, name);
    attributes.nbChild = XMLUtils::GetAttributeInt("nb-child", element, style, 0, shared.mDoubleConstants, INT_MAX);
    if (const XmlAttribute* a = FindAttribute("single-type", element, style))
        attributes.singleType = shared.ExpandConstants(AttributeText(a));
    if (const XmlAttribute* a = FindAttribute("reset-preset-name", element, style))
        attributes.resetPresetName = shared.ExpandConstants(AttributeText(a));
    return attributes;
}

PresetMultiLoaderComponent::PresetMultiLoaderComponent(const std::string& name, IPresetManager* presetManager,
                                                       const PresetMultiLoaderAttributes& attributes,
                                                       std::int32_t slot)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), PresetMultiLoaderAttributes(attributes),
      mPresetManager(presetManager), mSlot(slot)
{
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);
    RegisterSignal("Children_State_Changed", &mChildrenStateChanged);
    RegisterSignal("CurrentGroupChanged_PresetName", &mCurrentGroupPresetName);
    RegisterSignal("CurrentGroupChanged_Id", &mCurrentGroupId);
    RegisterSignal("SingleWasReset", &mSingleWasReset);
    // UpdateAfterChildrenLoading connects each loader's ComponentChanged signal to this slot by
    // its name, so the two strings must stay equal. The text received is the loader's component
    // name, by which OnPresetChanged finds the voice.
    RegisterSlot<void(const std::string&)>("presetchanged", [this](const std::string& loader) { OnPresetChanged(loader); });
    RegisterSlot<void(int)>("presetmodified", [this](int slot) { OnPresetModified(slot); });
    RegisterSlot<void(const std::string&)>("EditPreviousGroup", [this](const std::string&) { EditPreviousGroup(); });
    RegisterSlot<void(const std::string&)>("EditNextGroup", [this](const std::string&) { EditNextGroup(); });
    RegisterSlot<void(const std::string&, int)>("SetSingleName",
                                                [this](const std::string& text, int voice) { SetSingleName(text, voice); });
}

PresetMultiLoaderComponent::~PresetMultiLoaderComponent()
{
    // Undo steps hold a weak pointer to mAlive and can outlive this component. Releasing it first
    // makes them expire, so that a later undo or redo returns without touching the destroyed
    // object.
    mAlive.reset();
    // Mirrors the AddListener calls of UpdateAfterChildrenLoading. The loaders are left out
    // because they are joined by a signal connection, not by a listener.
    for (VoiceEntry& voice : mVoices)
        for (SmartComponent* child : {static_cast<SmartComponent*>(voice.nextButton),
                                      static_cast<SmartComponent*>(voice.previousButton),
                                      static_cast<SmartComponent*>(voice.saveButton),
                                      static_cast<SmartComponent*>(voice.resetButton),
                                      static_cast<SmartComponent*>(voice.singleButton), voice.groupComponent})
            if (child != nullptr)
                child->RemoveListener(this);
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

PresetMultiLoaderComponent* PresetMultiLoaderComponent::Create(const XmlNode* element, const std::string& name,
                                                               DeclarativeUI::SShared& shared,
                                                               IPresetManager* presetManager)
{
    auto* component = new PresetMultiLoaderComponent(name, presetManager,
                                                      PresetMultiLoaderAttributes::FromXml(element, name, shared),
                                                      static_cast<std::int32_t>(shared.mSlotIndex));
    // Borrowed until InitAfterAllGUILoaded, which looks up the popups through it and then clears
    // the pointer.
    component->mShared = &shared;
    return component;
}

// ---- the voices -----------------------------------------------------------------------------------

void PresetMultiLoaderComponent::UpdateAfterChildrenLoading()
{
    // A second call must not register the listeners or connect the signals again, so a filled list
    // ends it here.
    if (!mVoices.empty())
        return;
    for (std::int32_t n = 1; n <= nbChild; ++n)
    {
        // Widget names count from 1 and voice indexes from 0: with nb-child 4, the widgets ending
        // in 4 belong to the voice with index 3.
        const std::string number = std::to_string(n);
        // A button that is missing, or is of another type, gives null and is left out. Each later
        // use of a button or group component therefore has to allow for null.
        const auto button = [this, &number](const std::string& prefix) {
            auto* found = dynamic_cast<Button*>(GetChild(prefix + number, true));
            if (found != nullptr)
                found->AddListener(this);
            return found;
        };
        VoiceEntry voice;
        voice.index = n - 1;
        voice.singleButton = button("PresetMultiLoader_Button_Single");
        voice.previousButton = button("PresetMultiLoader_Button_previous");
        voice.nextButton = button("PresetMultiLoader_Button_next");
        voice.saveButton = button("PresetMultiLoader_Button_save");
        voice.resetButton = button("PresetMultiLoader_Button_reset");
        voice.groupComponent = GetChild("PresetMultiLoader_SC_Group" + number, true);
        if (voice.groupComponent != nullptr)
            voice.groupComponent->AddListener(this);
        voice.loader = dynamic_cast<PresetLoaderComponent*>(GetChild("PresetMultiLoader_Preset_Single" + number, true));
        // The loader is the one mandatory child. The other methods use voice.loader without a null
        // test, so a voice without one must never enter mVoices.
        if (voice.loader == nullptr)
            throw CException("The PresetLoaderComponent has not been defined - PresetMultiLoader_Preset_Single" + number,
                             kSource, __LINE__);
        voice.loader->mPopupMenu.mShowFilterSection = false;
        if (!DeclarativeUI::SignalConnector(voice.loader, this).Connect("ComponentChanged", "presetchanged"))
            throw CException("Cannot connect signal ComponentChanged from PresetLoaderComponent to slot presetchanged "
                             "from PresetMultiLoaderComponent",
                             kSource, __LINE__);
        mVoices.push_back(voice);
    }
}

void PresetMultiLoaderComponent::InitAfterAllGUILoaded()
{
    if (mShared != nullptr)
    {
        mSavePopup = mShared->GetRequiredComponentAs<PresetSavePopup>("PresetSavePopup", "", "");
        // The message popup is required as soon as one voice has a reset button, so the search
        // stops at the first. A layout without reset buttons need not define the popup.
        for (const VoiceEntry& voice : mVoices)
            if (voice.resetButton != nullptr)
            {
                mMessagePopup = mShared->GetRequiredComponentAs<MessagePopup>(
                    "MessagePopup", "PresetMultiLoaderComponent", "Required if you have Reset buttons.");
                break;
            }
    }
    mShared = nullptr;
    // The first fill of the loaders. It has to wait until here, since it goes through mVoices.
    OnCurrentPresetChanged();
}

// Slot 0 stands for the edited preset as a whole, and slots from 1 up for its parts: mSlot 2 reads
// parts[1]. If the preset has fewer parts than that, its own id is returned. The reference points
// into the manager's edited preset, so copy it before doing anything that may change that preset.
// The manager must not be null.
const PresetDataId& PresetMultiLoaderComponent::EditedIdentity() const
{
    const PresetData& edited = mPresetManager->GetEditedPreset();
    if (mSlot != 0 && static_cast<std::size_t>(mSlot - 1) < edited.parts.size())
        return edited.parts[static_cast<std::size_t>(mSlot - 1)];
    return edited.id;
}

// Follows the slot rule of EditedIdentity one level down: mSlot 2 reads partParts[1], the list of
// parts inside that part. Slot 0, or a slot beyond the list, gives the top-level parts.
const std::vector<PresetDataId>& PresetMultiLoaderComponent::EditedParts() const
{
    const PresetData& edited = mPresetManager->GetEditedPreset();
    if (mSlot != 0 && static_cast<std::size_t>(mSlot - 1) < edited.partParts.size())
        return edited.partParts[static_cast<std::size_t>(mSlot - 1)];
    return edited.parts;
}

void PresetMultiLoaderComponent::ShowOnLoader(VoiceEntry& voice, const PresetDataId& id, std::int32_t part)
{
    voice.loader->mPopupMenu.mCurrent.id = id;
    voice.loader->mPopupMenu.mCurrent.part = part;
    if (voice.loader->mDisplayPresetName)
        voice.loader->SetText(id.name);
    voice.loader->repaint();
}

void PresetMultiLoaderComponent::OnCurrentPresetChanged()
{
    if (mPresetManager == nullptr)
        return;
    // Both are copies, because the accessors return references into the manager's edited preset
    // and the loop below calls out to many widgets.
    const PresetDataId edited = EditedIdentity();
    const std::vector<PresetDataId> parts = EditedParts();
    Notice("PresetMultiLoaderComponent : the current preset has changed " + edited.ToString());
    for (VoiceEntry& voice : mVoices)
    {
        // A voice beyond the last part takes the edited identity. With two parts and four voices,
        // voices 0 and 1 take the parts, while 2 and 3 take the preset's own id. With no parts at
        // all every voice shows that id, its loader is disabled and its side controls, apart from
        // the single button, are closed.
        voice.id = static_cast<std::size_t>(voice.index) < parts.size() ? parts[static_cast<std::size_t>(voice.index)]
                                                                         : edited;
        ShowOnLoader(voice, voice.id, voice.loader->mPopupMenu.mCurrent.part);
        voice.loader->setEnabled(!parts.empty());
        for (SmartComponent* child : {static_cast<SmartComponent*>(voice.nextButton),
                                      static_cast<SmartComponent*>(voice.previousButton),
                                      static_cast<SmartComponent*>(voice.saveButton),
                                      static_cast<SmartComponent*>(voice.resetButton), voice.groupComponent})
            if (child != nullptr)
                parts.empty() ? child->CloseComponent() : child->OpenComponent();
    }
    // The order matters: groups are made by comparing the ids just stored, and the signals then
    // depend on the group numbers and on mCurrentGroup.
    RebuildGroups();
    SendSingleStateChanged();
}

void PresetMultiLoaderComponent::OnPresetListChanged()
{
    Notice("PresetMultiLoaderComponent : the preset manager has changed ");
    OnCurrentPresetChanged();
}

void PresetMultiLoaderComponent::OnPresetStateChanged(const PresetDataId&, std::int32_t slot, std::int32_t child)
{
    // A child of -1 names no single voice, so there is no marker to refresh; changes in other
    // slots do not concern this component either.
    if (slot == mSlot && child != -1)
        RefreshVoiceMarker(child);
}

// Numbers the groups by first appearance of a preset name: voices named A, B, A, C get groups 0,
// 1, 0, 2 and show 1, 2, 1, 3. Only the name is compared, not the rest of the id. With an identity
// of mode 0 all voices go into group 0. The current group falls back to that of the first voice,
// or to -1 without voices, so an earlier choice of group is not kept.
void PresetMultiLoaderComponent::RebuildGroups()
{
    mCurrentGroup = -1;
    std::vector<const VoiceEntry*> representatives;
    const bool single = EditedIdentity().mode == 0;
    for (VoiceEntry& voice : mVoices)
    {
        if (single)
            voice.group = 0;
        else
        {
            // A voice without a group component skips the search and always opens a group of its
            // own. It still becomes a representative, so a later voice of the same name can join
            // it.
            auto it = representatives.end();
            if (voice.groupComponent != nullptr)
                it = std::find_if(representatives.begin(), representatives.end(),
                                  [&voice](const VoiceEntry* other) { return other->id.name == voice.id.name; });
            if (it != representatives.end())
                voice.group = static_cast<std::int32_t>(it - representatives.begin());
            else
            {
                voice.group = static_cast<std::int32_t>(representatives.size());
                // The pointers refer to elements of mVoices, which must not grow or shrink during
                // this loop.
                representatives.push_back(&voice);
            }
        }
        if (voice.groupComponent != nullptr)
        {
            voice.groupComponent->SetText(std::to_string(voice.group + 1));
            voice.groupComponent->repaint();
        }
    }
    if (!mVoices.empty())
        mCurrentGroup = mVoices.front().group;
}

// Tells the connected widgets which voices are being edited, then sends the name and number of the
// current group, taken from its first voice. If no voice belongs to the current group, those last
// two signals are not sent.
void PresetMultiLoaderComponent::SendSingleStateChanged()
{
    Notice("PresetMultiLoaderComponent : send single state changed ");
    const bool single = EditedIdentity().mode == 0;
    // In mode 0 all voices share group 0, so a group test would light them all; only voice 0 is
    // reported as active there. Otherwise each voice of the current group gets 1 and the rest 0.
    for (const VoiceEntry& voice : mVoices)
        mChildrenStateChanged(voice.index, single ? (voice.index == 0 ? 1 : 0) : (voice.group == mCurrentGroup ? 1 : 0));
    for (const VoiceEntry& voice : mVoices)
        if (voice.group == mCurrentGroup)
        {
            mCurrentGroupPresetName(voice.id.name + mPresetManager->GetModifiedMarker());
            mCurrentGroupId(std::to_string(voice.group + 1));
            return;
        }
}

void PresetMultiLoaderComponent::RefreshVoiceMarker(std::int32_t v)
{
    if (v < 0 || static_cast<std::size_t>(v) >= mVoices.size())
        return;
    const VoiceEntry& voice = mVoices[static_cast<std::size_t>(v)];
    const std::string marker = mPresetManager->GetModifiedMarker();
    const std::string text = voice.loader->GetText();
    // Read before the loaders are refreshed, since the refresh can change the text. With the
    // marker "*", the text "Bass*" counts as already marked and "Bass" does not. The signal below
    // goes out only in the second case, so that repeated edits do not send it again.
    const bool shown = !text.empty() && marker.size() == 1 && text.back() == marker.front();
    // The whole group is refreshed, not just the voice that was named, because its voices stand
    // for the same preset.
    for (VoiceEntry& other : mVoices)
        if (&other == &voice || other.group == voice.group)
            other.loader->RefreshModifiedMarker();
    if (!shown && voice.group == mCurrentGroup)
        mCurrentGroupPresetName(voice.id.name + marker);
}

void PresetMultiLoaderComponent::OnPresetModified(std::int32_t slot)
{
    mPresetManager->SetModified(true);
    mPresetManager->ShowPresetState(mPresetManager->GetEditedPreset().id, slot, -1);
    RefreshVoiceMarker(slot);
}

// Writes the voice ids in place into the part list of the manager's current slot. The shorter of
// the two lists sets the limit and the part list is never resized. Callers must have updated
// voice.id first, as that is what gets written, not the loader's selection.
void PresetMultiLoaderComponent::PushVoicesToManager()
{
    std::vector<PresetDataId>& parts = mPresetManager->GetCurrentSlotParts();
    for (std::size_t i = 0; i < parts.size() && i < mVoices.size(); ++i)
        parts[i] = mVoices[i].id;
    mPresetManager->SetModified(true);
    mPresetManager->ShowPresetState(mPresetManager->GetEditedPreset().id, mPresetManager->GetCurrentSlot(), -1);
}

PresetMenuEntry PresetMultiLoaderComponent::GetLoaderSelection(std::int32_t v) const
{
    // An index out of range gives a default entry, so callers can pass mSaveVoice without testing
    // it first.
    if (v < 0 || static_cast<std::size_t>(v) >= mVoices.size())
        return {};
    return mVoices[static_cast<std::size_t>(v)].loader->mPopupMenu.mCurrent;
}

// ---- loads ---------------------------------------------------------------------------------------

void PresetMultiLoaderComponent::OnPresetChanged(const std::string& loaderName)
{
    // The first voice with a matching name wins, so loader names must be unique. StepVoice and
    // SaveVoicePreset also come in this way, after placing their choice in the loader's mCurrent.
    const auto chosen = std::find_if(mVoices.begin(), mVoices.end(), [&loaderName](const VoiceEntry& voice) {
        return voice.loader->getName().toStdString() == loaderName;
    });
    if (chosen == mVoices.end())
        return;
    // A copy, because ShowOnLoader overwrites this same mCurrent when the loop below reaches the
    // chosen voice.
    const PresetMenuEntry entry = chosen->loader->mPopupMenu.mCurrent;
    // A voice holds a single part, so an entry of mode 1 must say which of its parts is meant; -1
    // means the complete multi and is refused.
    if (entry.id.mode == 1 && entry.part == -1)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "Cannot copy a complete multi into a part of a multi");
        return;
    }
    const std::int32_t group = chosen->group;
    // Lives until the method returns, so the loads of all the voices and the push to the manager
    // happen within one scope. Group 0 choosing "Bass" is labelled "Group 1 Load : Bass".
    const UndoGroupScope undoGroup(mPresetManager->GetUndoSystem(),
                                   "Group " + std::to_string(group + 1) + " Load : " + entry.id.name, false);
    // Every voice of the group receives the preset, which keeps one name per group. Group numbers
    // are not recomputed here.
    for (VoiceEntry& voice : mVoices)
    {
        if (voice.group != group)
            continue;
        mPresetManager->LoadPresetAsChildOfCurrentSlot(entry.id, entry.part, voice.index);
        ShowOnLoader(voice, entry.id, voice.loader->mPopupMenu.mCurrent.part);
        voice.id = entry.id;
    }
    PushVoicesToManager();
    SendSingleStateChanged();
}

void PresetMultiLoaderComponent::StepVoice(std::int32_t v, int direction)
{
    if (v < 0 || static_cast<std::size_t>(v) >= mVoices.size())
        return;
    VoiceEntry& voice = mVoices[static_cast<std::size_t>(v)];
    PresetPopupMenu& menu = voice.loader->mPopupMenu;
    // The search below needs the menu's entries, and they can still be empty if the menu has not
    // been used yet.
    if (menu.mEntries.empty())
        menu.ShowPopupMenu(PresetPopupMenu::kByPack, false);
    const PresetMenuEntry current = menu.mCurrent;
    const std::int32_t lastPart = static_cast<std::int32_t>(GetInstrumentSlotCount(static_cast<std::uint32_t>(menu.mInstrument))) - 1;
    // Here a multi can take up one entry per part, so the search starts from the edge that faces
    // the direction of travel. Take the entries A, M part 0 to M part 3, B, with four slots. Going
    // forward from M matches index 4 and moves to 5, which is B; going back matches index 1 and
    // moves to 0, which is A.
    const bool byPart = menu.mMode == 0 && current.id.mode == 1;
    const auto match = std::find_if(menu.mEntries.begin(), menu.mEntries.end(), [&](const PresetMenuEntry& entry) {
        return entry.id == current.id && (!byPart || entry.part == (direction < 0 ? 0 : lastPart));
    });
    if (match == menu.mEntries.end())
        return;
    const std::ptrdiff_t at = match - menu.mEntries.begin();
    const std::ptrdiff_t target = at + (direction < 0 ? -1 : 1);
    // Stepping stops at both ends of the list and does not wrap, unlike StepGroup.
    if (target < 0 || target >= static_cast<std::ptrdiff_t>(menu.mEntries.size()))
        return;
    // The part is set to 0 whatever the entry's own part is, so the refusal of complete multis in
    // OnPresetChanged does not apply to a step.
    ShowOnLoader(voice, menu.mEntries[static_cast<std::size_t>(target)].id, 0);
    OnPresetChanged(voice.loader->getName().toStdString());
}

// ---- groups --------------------------------------------------------------------------------------

std::vector<PresetMultiLoaderComponent::VoiceEntry> PresetMultiLoaderComponent::GetGroups() const
{
    // Place j holds a copy of the first voice of group j, or a default element whose group and
    // index are -1 when the group is empty. For voices in groups 0, 2, 0 the result is voice 0, an
    // empty element, voice 1. There are never more groups than voices, so the voice count is large
    // enough.
    std::vector<VoiceEntry> groups(mVoices.size());
    for (const VoiceEntry& voice : mVoices)
    {
        if (voice.group < 0 || static_cast<std::size_t>(voice.group) >= groups.size())
            continue;
        VoiceEntry& element = groups[static_cast<std::size_t>(voice.group)];
        // A later voice lends its single button when it is switched on, so IsEnabled on the
        // element answers for the whole group: one enabled voice is enough.
        if (element.group == -1)
            element = voice;
        else if (voice.singleButton != nullptr && voice.singleButton->GetToggleState())
            element.singleButton = voice.singleButton;
    }
    return groups;
}

juce::PopupMenu PresetMultiLoaderComponent::BuildGroupMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    int freeNumber = -1;
    const std::vector<VoiceEntry> groups = GetGroups();
    for (std::size_t j = 0; j < groups.size(); ++j)
    {
        // The lowest empty place is offered as the new group. With three voices in groups 0, 2, 0
        // that is place 1, listed under item id 2.
        if (groups[j].group == -1)
        {
            if (freeNumber < 0)
                freeNumber = static_cast<int>(j);
            continue;
        }
        // Item ids are the group number plus 1, because JUCE reports 0 for a dismissed menu. The
        // click handler subtracts the 1 again, which turns a dismissal into -1.
        menu.addItem(static_cast<int>(j) + 1, "G" + std::to_string(j + 1) + ": " + groups[j].id.name, true, false);
    }
    menu.addSeparator();
    menu.addItem(freeNumber + 1, "Create New group", true, false);
    return menu;
}

void PresetMultiLoaderComponent::AssignVoiceToGroup(std::int32_t v, std::int32_t g)
{
    if (v < 0 || static_cast<std::size_t>(v) >= mVoices.size())
        return;
    VoiceEntry& voice = mVoices[static_cast<std::size_t>(v)];
    // Registered before g is checked: a dismissed menu (g = -1) still leaves its step.
    if (IUndoSystem* undo = mPresetManager->GetUndoSystem())
    {
        // Taken before voice.group changes, since undoing the step has to lead back to this group.
        const std::int32_t previous = voice.group;
        const std::weak_ptr<int> alive = mAlive;
        undo->AddLambdaChange(
            [this, alive, v, g]
            {
                if (!alive.expired())
                    AssignVoiceToGroup(v, g);
                return true;
            },
            [this, alive, v, previous]
            {
                if (!alive.expired())
                    AssignVoiceToGroup(v, previous);
                return true;
            },
            "Assign Voice " + std::to_string(v + 1) + " to Group : " + std::to_string(previous + 1) + " --> " +
                std::to_string(g + 1));
    }
    // A snapshot from before the move, so an empty target group still shows as empty here and can
    // be told from one that already has voices.
    const std::vector<VoiceEntry> groups = GetGroups();
    if (g < 0 || static_cast<std::size_t>(g) >= groups.size())
        return;
    const VoiceEntry& element = groups[static_cast<std::size_t>(g)];
    Notice("Assign Voice to group " + std::to_string(element.group) + " not yet assigned");
    voice.group = g;
    if (voice.groupComponent != nullptr)
    {
        voice.groupComponent->SetText(std::to_string(g + 1));
        voice.groupComponent->repaint();
    }
    // The target group is empty, so there is no preset to copy. The voice keeps its own, but must
    // differ in name from voices elsewhere, or the next RebuildGroups would join them again by
    // name.
    if (element.index == -1)
    {
        const bool shared = std::any_of(mVoices.begin(), mVoices.end(), [&voice, g](const VoiceEntry& other) {
            return &other != &voice && other.id.name == voice.id.name && other.group != g;
        });
        if (!shared)
            return;
        std::string& name = voice.id.name;
        // An earlier suffix is removed before the new one is added, so suffixes do not pile up:
        // "Bass (1)" moved to g 2 loses its last four characters and becomes "Bass (2)". The
        // number is g itself, one less than the label on the group component.
        if (voice.hasNameSuffix)
            name = name.size() < 4 ? std::string() : name.substr(0, name.size() - 4);
        name += " (" + std::to_string(g) + ")";
        voice.hasNameSuffix = true;
        Notice("Update Preset Name on voice " + std::to_string(voice.index) + " to " + name);
        ShowOnLoader(voice, voice.id, voice.loader->mPopupMenu.mCurrent.part);
        PushVoicesToManager();
        return;
    }
    // The group already has voices, so this voice takes over the preset of the group's first one.
    const std::int32_t first = element.index;
    Notice("Copy voice " + std::to_string(first) + " to " + std::to_string(v) + " onto group " +
           std::to_string(element.group));
    voice.id = mVoices[static_cast<std::size_t>(first)].id;
    ShowOnLoader(voice, voice.id, voice.loader->mPopupMenu.mCurrent.part);
    PushVoicesToManager();
    SendSingleStateChanged();
    mPresetManager->ConvertChildOfCurrentSlot(first, v);
}

// Renames all voices in the group of voice v, not just v. A group is defined by its shared name,
// so renaming one alone would split it at the next rebuild.
void PresetMultiLoaderComponent::SetSingleName(const std::string& name, std::int32_t v)
{
    if (v < 0 || static_cast<std::size_t>(v) >= mVoices.size())
        return;
    const std::int32_t group = mVoices[static_cast<std::size_t>(v)].group;
    for (VoiceEntry& voice : mVoices)
    {
        if (voice.group != group)
            continue;
        IUndoSystem* undo = mPresetManager->GetUndoSystem();
        const std::string old = voice.loader->mPopupMenu.mCurrent.id.name;
        // Applying an undo or redo step calls this method again; without the IsApplying test that
        // would record new steps in the middle of it. An unchanged name leaves no step.
        if (undo != nullptr && !undo->IsApplying() && old != name)
        {
            const std::weak_ptr<int> alive = mAlive;
            undo->AddLambdaChange(
                [this, alive, name, v]
                {
                    if (!alive.expired())
                        SetSingleName(name, v);
                    return true;
                },
                [this, alive, old, v]
                {
                    if (!alive.expired())
                        SetSingleName(old, v);
                    return true;
                },
                "Single " + std::to_string(v + 1) + " rename : " + old + " --> " + name);
        }
        mPresetManager->SetPartName(name, mSlot, voice.index);
        // Fetched after SetPartName, so the loader shows what the manager now holds.
        const std::vector<PresetDataId>& parts = EditedParts();
        if (static_cast<std::size_t>(voice.index) < parts.size())
        {
            ShowOnLoader(voice, parts[static_cast<std::size_t>(voice.index)], voice.loader->mPopupMenu.mCurrent.part);
            // ShowOnLoader can have just set the text to the bare name, so the modified marker has
            // to be refreshed afterwards.
            voice.loader->RefreshModifiedMarker();
        }
    }
}

// Finds the next enabled group in the given direction, wrapping at the ends, and returns -1 if
// there is no other. It does not change mCurrentGroup; that is left to the caller.
std::int32_t PresetMultiLoaderComponent::StepGroup(int direction) const
{
    const std::vector<VoiceEntry> groups = GetGroups();
    const auto count = static_cast<std::int32_t>(groups.size());
    std::int32_t start = -1;
    for (std::int32_t k = 0; k < count; ++k)
        if (groups[static_cast<std::size_t>(k)].group == mCurrentGroup && mCurrentGroup != -1)
            start = k;
    // Without an element of the current group, the whole list from the end (or the start).
    if (start < 0)
        start = direction < 0 ? count : -1;
    for (std::int32_t step = 1; step <= count; ++step)
    {
        // The remainder of a negative number is negative or zero in C++, hence the added count.
        // With four groups, start 0 and direction -1, the first step gives -1, then 3. From a
        // start of count or -1, the first place tried is the last or the first one. With no groups
        // the loop does not run, so nothing is divided by zero.
        const std::int32_t k = ((start + direction * step) % count + count) % count;
        const VoiceEntry& element = groups[static_cast<std::size_t>(k)];
        if (element.group != -1 && element.group != mCurrentGroup && IsEnabled(element))
            return element.group;
    }
    return -1;
}

void PresetMultiLoaderComponent::EditPreviousGroup()
{
    EditGroup(-1);
}

void PresetMultiLoaderComponent::EditNextGroup()
{
    EditGroup(1);
}

void PresetMultiLoaderComponent::EditGroup(int direction)
{
    const std::int32_t found = StepGroup(direction);
    const bool hasCurrent = std::any_of(mVoices.begin(), mVoices.end(),
                                        [this](const VoiceEntry& voice) { return voice.group == mCurrentGroup; });
    // Finding no other group is no failure while the current one still has voices: its state is
    // then simply sent again.
    if (found == -1 && !hasCurrent)
    {
        Notice(kNoFreeGroup);
        return;
    }
    if (found != -1)
        mCurrentGroup = found;
    SendSingleStateChanged();
}

// Returns a group number, not a voice index: the given group if it still has an enabled voice,
// else the next enabled one, or -1. The fallback searches from mCurrentGroup, so it fits the
// argument only when the two are equal, as in the one call made here.
std::int32_t PresetMultiLoaderComponent::FindEnabledGroupVoice(const std::vector<VoiceEntry>& groups,
                                                               std::int32_t group) const
{
    for (const VoiceEntry& element : groups)
        if (element.group == group && group != -1 && IsEnabled(element))
            return element.group;
    Notice("PresetMultiLoaderComponent : No enabled voice with current group id - we have to change the active one's");
    const std::int32_t next = StepGroup(1);
    if (next == -1 && std::none_of(groups.begin(), groups.end(), [group](const VoiceEntry& e) { return e.group == group; }))
        Notice(kNoFreeGroup);
    return next;
}

// ---- clicks, reset and save -----------------------------------------------------------------------

void PresetMultiLoaderComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    for (VoiceEntry& voice : mVoices)
    {
        if (component == voice.singleButton)
        {
            // A click on a single button does not select that voice's group. It checks that the
            // current group still has an enabled voice and moves on if it has none; when no group
            // qualifies, the current one stays.
            const std::int32_t found = FindEnabledGroupVoice(GetGroups(), mCurrentGroup);
            if (found != -1)
            {
                mCurrentGroup = found;
                SendSingleStateChanged();
            }
            return;
        }
        if (component == voice.groupComponent)
        {
            // The menu answers later, so the callback carries the index, which AssignVoiceToGroup
            // checks against its range.
            const std::int32_t v = voice.index;
            MenuRunner::Show(BuildGroupMenu(), *voice.groupComponent, [this, v](int id) { AssignVoiceToGroup(v, id - 1); });
            return;
        }
        if (component == voice.previousButton || component == voice.nextButton)
        {
            StepVoice(voice.index, component == voice.previousButton ? -1 : 1);
            return;
        }
        if (component == voice.saveButton)
        {
            // Remembered because the popup's answer comes later, in PopupSaveOk, which is not told
            // the voice.
            mSaveVoice = voice.index;
            if (mSavePopup != nullptr)
            {
                mSavePopup->SetPresetToSave(GetLoaderSelection(voice.index).id, this, voice.index + 1);
                mSavePopup->OpenComponent();
            }
            continue;
        }
        if (component == voice.resetButton)
        {
            ConfirmReset(voice.index);
            return;
        }
    }
}

void PresetMultiLoaderComponent::ConfirmReset(std::int32_t v)
{
    if (mMessagePopup == nullptr)
        throw std::runtime_error("PresetMultiLoaderComponent: MessagePopup not found. (Required if you have Reset buttons)");
    mMessagePopup->SetType(DeclarativeUI::IMessagePopup::kInfo);
    mMessagePopup->SetTitle("Reset");
    // The single-type attribute completes the question: with "voice" it reads "Are you sure you
    // want to reset this voice?".
    mMessagePopup->SetMessage("Are you sure you want to reset this " + singleType + "?");
    mMessagePopup->SetButton(0, "Reset", true, [this, v] { return ResetVoice(v), true; }, true);
    mMessagePopup->SetButton(1, "Cancel", true, [] { return true; }, true);
    mMessagePopup->OpenPopup();
}

// Resets in one of two ways: with a reset-preset-name it loads that preset from the "Factory"
// pack, otherwise it applies an empty record to each parameter of the voice. Both end with the
// same signal and the same push to the manager.
void PresetMultiLoaderComponent::ResetVoice(std::int32_t v)
{
    if (v < 0 || static_cast<std::size_t>(v) >= mVoices.size())
        return;
    VoiceEntry& voice = mVoices[static_cast<std::size_t>(v)];
    ShowOnLoader(voice, PresetDataId(), voice.loader->mPopupMenu.mCurrent.part);
    const std::int32_t slot = mPresetManager->GetCurrentSlot();
    if (!resetPresetName.empty())
    {
        PresetDataId reset("Factory", resetPresetName, "", "");
        // The voice keeps its instrument; only the pack and the name are given by the reset
        // preset.
        reset.instrumentId = voice.id.instrumentId;
        mPresetManager->LoadPresetAsChildOfCurrentSlot(reset, 0, v);
        // Read back after the load, so that voice and loader take the identity the manager now
        // holds, in place of the blank one shown at the start.
        const std::vector<PresetDataId>& parts = EditedParts();
        if (static_cast<std::size_t>(v) < parts.size())
        {
            voice.id = parts[static_cast<std::size_t>(v)];
            ShowOnLoader(voice, voice.id, voice.loader->mPopupMenu.mCurrent.part);
        }
    }
    else
    {
        // Loading is switched on around the parameter writes and must be switched off on both ways
        // out. Without the catch block, an exception would leave the slot marked as loading.
        mPresetManager->SetPresetLoading(true, slot);
        try
        {
            mPresetManager->CheckPresetParamWrapper();
            IPresetParamWrapper& wrapper = *mPresetManager->GetPresetParamWrapper();
            wrapper.SetMultiPartEditMode();
            PresetData empty;
            for (unsigned id : wrapper.GetParamIdsWithSingleId(v, static_cast<unsigned>(slot)))
                wrapper.ApplyParam(empty, id, 0);
        }
        catch (...)
        {
            mPresetManager->SetPresetLoading(false, slot);
            throw;
        }
        mPresetManager->SetPresetLoading(false, slot);
    }
    mSingleWasReset(v);
    PushVoicesToManager();
    SendSingleStateChanged();
}

void PresetMultiLoaderComponent::PopupSaveOk(const PresetDataId& confirmed, bool)
{
    const std::int32_t v = mSaveVoice;
    const PresetMenuEntry selection = GetLoaderSelection(v);
    const std::int32_t slot = mPresetManager->GetCurrentSlot();
    // Each use of the wrapper in these methods follows this call, as the pointer is then used
    // without a null test.
    mPresetManager->CheckPresetParamWrapper();
    PresetData record;
    mPresetManager->GetPresetParamWrapper()->BuildPresetFromSingleIdParameters(record, v, static_cast<unsigned>(slot));
    if (slot != 0)
    {
        // The values carry the prefix of the host slot: reduce the record to that slot's single
        // preset first; a record the conversion refuses is not saved under a wrong shape.
        const PresetData& edited = mPresetManager->GetEditedPreset();
        // The conversion works on the whole record, so it needs the id and part lists of the
        // edited preset next to the values just built.
        record.id = edited.id;
        record.parts = edited.parts;
        record.partParts = edited.partParts;
        if (!record.ConvertSonariumSlotToPluginSingle(static_cast<std::uint32_t>(slot), false))
        {
            CLog::GetInstance().Log("gui", CLog::kError,
                                    "PresetMultiLoaderComponent : voice " + std::to_string(v + 1) +
                                        " of slot " + std::to_string(slot) + " not saved: its slot cannot be converted");
            // Nothing was saved, so the loaders are set back to what the edited preset holds.
            OnCurrentPresetChanged();
            return;
        }
    }
    record.id = selection.id;
    // A preset of its own has its values under child 0, so those of voice 2, for example, move
    // from child 2 to child 0.
    record.ConvertPresetChildXToChildY(v, 0);
    record.id.mode = 0;
    // The saved preset describes one voice, so the part lists, filled above when a slot was
    // converted, must not stay in it.
    record.parts.clear();
    record.partParts.clear();
    // The confirmed identity goes in last and replaces the loader's selection, which served during
    // the conversion.
    record.id = confirmed;
    SaveVoicePreset(record);
}

void PresetMultiLoaderComponent::SaveVoicePreset(PresetData& record)
{
    // Without a name, a pack or a valid voice nothing is written, and the method just refreshes
    // the display.
    if (!record.id.name.empty() && !record.id.pack.empty() && mSaveVoice >= 0 &&
        static_cast<std::size_t>(mSaveVoice) < mVoices.size())
    {
        mPresetManager->CheckPresetParamWrapper();
        // The versions must be in the record before it is written, hence stamping ahead of the
        // save.
        mPresetManager->GetPresetParamWrapper()->StampInstrumentVersions(record);
        mPresetManager->SavePresetFileAndUpdatePresetList(record, 0, false, 1);
        VoiceEntry& voice = mVoices[static_cast<std::size_t>(mSaveVoice)];
        // OnPresetChanged takes its preset from the loader, so the saved id is placed there first.
        // The call then loads it into every voice of the group, so all of them follow the newly
        // saved preset.
        ShowOnLoader(voice, record.id, voice.loader->mPopupMenu.mCurrent.part);
        OnPresetChanged(voice.loader->getName().toStdString());
    }
    OnCurrentPresetChanged();
}

} // namespace Corvane::JuceCorvaneLib
