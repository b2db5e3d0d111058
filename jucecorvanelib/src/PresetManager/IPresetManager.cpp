/*
 * Keeps the preset being edited, applies loads and part conversions to it, and tells listeners
 * about each change. Parameter work goes to the parameter wrapper, file lookup to the browser
 * controller and queued loads to the loader; the wrapper and the controller arrive through
 * setters, so code here either tests for them or throws. A load runs through LoadPreset, which has
 * the wrapper take the values, then SetCurrentPreset, which replaces the edited preset or merges
 * one slot into it and notifies. Slots are 1-based, with 0 for the whole preset: parts[slot - 1]
 * is a slot's identity and partParts[slot - 1] lists its children. Notifications travel as a bare
 * code, so the shown id, slot and child must be stored before code 0 is sent.
 */
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include "basictools/common/CException.h"
#include "basictools/common/Version.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/PresetLoader.h"
#include "jucecorvanelib/src/PresetManager/PresetManagerMessages.h"
#include "jucecorvanelib/src/PresetManager/UndoGroupScope.h"

#include <juce_events/juce_events.h>

#include <stdexcept>

namespace fs = std::filesystem;

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Tests a signed index against a container size. Negative values, such as the -1 that stands for
// no child, are turned away before the cast to unsigned.
bool IndexOf(std::int32_t index, std::size_t size) noexcept
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

/// Clears the loading state on every way out.
class LoadingScope
{
public:
    // The slot is stored so that the destructor lowers the state for the slot it was raised for,
    // even if the selected slot changes in between.
    LoadingScope(IPresetManager& manager, std::int32_t slot) : mManager(manager), mSlot(slot)
    {
        mManager.SetPresetLoading(true, mSlot);
    }
    ~LoadingScope() { mManager.SetPresetLoading(false, mSlot); }
    // A copy would run the destructor a second time and end the loading state while the first
    // scope is still open.
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    IPresetManager& mManager;
    std::int32_t mSlot;
};

} // namespace

// A key seen for the first time gets an empty list from operator[] before the push. Values keep
// their order of arrival, and duplicates stay.
void AppendToMapOfLists(std::map<std::string, std::vector<std::string>>& map, const std::string& key,
                        const std::string& value)
{
    map[key].push_back(value);
}

// --- messages ------------------------------------------------------------------------------

IPresetManagerMessageListener::Message::Message(std::int32_t code) noexcept : mCode(code) {}

IPresetManagerMessageListener::IPresetManagerMessageListener(IPresetManager& manager) noexcept : mManager(manager) {}

void IPresetManagerMessageListener::handleMessage(const juce::Message& message)
{
    // This runs from the JUCE message loop, so whatever a listener throws is logged here instead
    // of leaving the callback.
    try
    {
        // A message of another type yields null from the cast and is ignored.
        if (const auto* ours = dynamic_cast<const Message*>(&message))
            mManager.DispatchMessage(ours->GetCode());
    }
    catch (const std::exception& e)
    {
        CLOG("preset", CLog::kError, "preset message failed: ", e.what());
    }
    catch (...)
    {
        CLOG("preset", CLog::kError, "preset message failed");
    }
}

// --- construction ----------------------------------------------------------------------------

IPresetManager::IPresetManager(std::unique_ptr<PresetLoader> loader)
    : mMessageListener(std::make_unique<IPresetManagerMessageListener>(*this)), mPresetLoader(std::move(loader))
{
    // A failing resource lookup must not prevent construction; the folder is then left empty.
    try
    {
        mResourcesFolder = Resources::GetInstance().GetResourcesFolder();
    }
    catch (...)
    {
        mResourcesFolder.clear();
    }
}

IPresetManager::~IPresetManager()
{
    // The wrapper was handed a raw pointer to this manager through SetOwner, so it goes first,
    // while the other members still exist. The loader follows, then the controller and the message
    // listener. The listener pointers are not owned, so clearing them deletes nothing.
    mPresetParamWrapper.reset();
    mPresetLoader.reset();
    mBrowserController.reset();
    mMessageListener.reset();
    mListeners.clear();
}

// For callers that cannot work without a controller; methods here that can do without one test
// mBrowserController themselves. The reference lasts until SetPresetBrowserController replaces the
// object.
IPresetBrowserController& IPresetManager::GetPresetBrowserController() const
{
    if (!mBrowserController)
        throw std::runtime_error(kNoBrowserControllerText);
    return *mBrowserController;
}

// Takes ownership and destroys the previous controller, which ends references handed out earlier.
// Null leaves the manager without one.
void IPresetManager::SetPresetBrowserController(std::unique_ptr<IPresetBrowserController> controller)
{
    mBrowserController = std::move(controller);
}

void IPresetManager::SetPresetParamWrapper(std::unique_ptr<IPresetParamWrapper> wrapper)
{
    mPresetParamWrapper = std::move(wrapper);
    // Null is a valid way to remove the wrapper; after that, CheckPresetParamWrapper throws.
    if (mPresetParamWrapper)
        mPresetParamWrapper->SetOwner(this);
}

// --- listeners -------------------------------------------------------------------------------

void IPresetManager::AddListener(IListener* listener)
{
    // Null is kept out here because DispatchMessage calls through each stored pointer without a
    // null test.
    if (listener != nullptr)
        mListeners.insert(listener);
}

void IPresetManager::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

// On the message thread the listeners have been called by the time this returns; from another
// thread they are called later. A posted message holds just the code, so for code 0 they receive
// the shown id, slot and child as they stand at delivery.
void IPresetManager::NotifyListeners(int code)
{
    // Asks for the existing message manager so that a notification does not create one as a side
    // effect.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
    {
        DispatchMessage(code);
        return;
    }
    // The message system owns the posted message and drops it when the listener is gone.
    mMessageListener->postMessage(new IPresetManagerMessageListener::Message(code));
}

void IPresetManager::DispatchMessage(int code)
{
    // Known codes are 0 for shown state, 1 for current preset and 2 for preset list. Because the
    // rest stop here, the default case below stands for 2 alone.
    if (code < 0 || code > 2)
        return;
    // A listener may remove itself or another while it is called: walk a copy and skip
    // whatever has left the set in the meantime.
    const std::vector<IListener*> snapshot(mListeners.begin(), mListeners.end());
    for (IListener* listener : snapshot)
    {
        // If A removes B during its own call, the copy still holds B's pointer but the count is 0,
        // so B is not touched. A listener added during the walk is not in the copy and hears the
        // next notification first.
        if (mListeners.count(listener) == 0)
            continue;
        switch (code)
        {
        case 0: listener->OnPresetStateChanged(mShownId, mShownSlot, mShownChild); break;
        case 1: listener->OnCurrentPresetChanged(); break;
        default: listener->OnPresetListChanged(); break;
        }
    }
}

// Calls the listeners directly on the calling thread, without the thread test and posting of
// NotifyListeners.
void IPresetManager::NotifyPresetListChangedNow()
{
    DispatchMessage(2);
}

void IPresetManager::NotifyCurrentPresetChangedNow()
{
    DispatchMessage(1);
}

// --- edited preset -----------------------------------------------------------------------------

void IPresetManager::SetCurrentPresetData(const PresetDataId& id, int containerInstrument)
{
    PresetDataId& edited = mEditedPreset.id;
    edited = id;
    if (!IsContainerInstrument(containerInstrument))
        return;
    // The mode of a plain instrument's own preset does not carry over to the container around it,
    // so it restarts at 0.
    if (!IsContainerInstrument(edited.instrumentId))
        edited.mode = 0;
    // The part 1 fields must be filled before the next two lines overwrite the instrument and
    // version they are copied from. A plain preset of instrument 7 ends up with the container as
    // instrumentId, 7 as instrumentPart1 and mode 0.
    edited.instrumentPart1 = edited.instrumentId;
    edited.instVersionPart1 = edited.instrumentVersion;
    edited.instrumentId = containerInstrument;
    edited.instrumentVersion = edited.snVersionLast;
    // Slot 1 receives the identity as it was passed in, before the rewriting above, and slot 2 an
    // empty one.
    if (edited.mode == 0)
        mEditedPreset.parts = {id, PresetDataId{}};
}

// Called before the wrapper is dereferenced; it throws, so code after it may rely on the pointer.
void IPresetManager::CheckPresetParamWrapper() const
{
    if (!mPresetParamWrapper)
        THROW_CEXCEPTION("You need to define a mPresetParamWrapper to use this function ");
}

// Picks the child list that the selected slot edits. In a container with two entries in partParts,
// slot 2 gives partParts[1]; slot 0, a slot beyond partParts or a plain instrument gives parts.
// The reference is lost once the vector behind it is resized.
std::vector<PresetDataId>& IPresetManager::GetCurrentSlotParts()
{
    if (IsContainerInstrument(mEditedPreset.id.instrumentId) && mCurrentSlot >= 1 &&
        IndexOf(mCurrentSlot - 1, mEditedPreset.partParts.size()))
        return mEditedPreset.partParts[static_cast<std::size_t>(mCurrentSlot - 1)];
    return mEditedPreset.parts;
}

// Makes a loaded preset the edited one. Slot 0, or a preset with mode 0, replaces everything and
// clears the modified flag. Other loads merge a single slot and leave the flag alone, so an
// earlier edit elsewhere still counts.
void IPresetManager::SetCurrentPreset(const PresetData& preset, const fs::path& path, std::int32_t slot)
{
    mLastLoadedSlot = slot;
    mCurrentPath = path;
    // Without a path, one is built from the presets root, the instrument's name and the preset's
    // identity, so that mCurrentPath matches where such a preset would be filed.
    if (mCurrentPath.empty())
    {
        fs::path root = GetPresetsRoot();
        root /= GetInstrumentName(static_cast<std::uint32_t>(preset.id.instrumentId), true);
        mCurrentPath = preset.id.GetPresetPath(root, preset.id.isFactory);
        CLog::GetInstance().Log("preset", CLog::kInfo, "SetCurrentPreset -> Got an empty path, set path to ",
                                mCurrentPath.string());
    }

    if (slot == 0)
    {
        mEditedPreset = preset;
        // Keeps partParts as long as parts, since both are indexed by slot - 1.
        mEditedPreset.partParts.resize(mEditedPreset.parts.size());
        mModified = false;
    }
    else if (preset.id.mode == 0)
    {
        mEditedPreset = preset;
        mModified = false;
    }
    else
    {
        const auto index = static_cast<std::size_t>(slot - 1);
        // An edited preset without parts is first brought into slot form, because the steps below
        // work on its slot entries.
        if (mEditedPreset.parts.empty())
            mEditedPreset.ConvertPresetToSonariumSlot(static_cast<std::uint32_t>(slot), preset.id.mode);
        mEditedPreset.partParts.resize(mEditedPreset.parts.size());
        // The slot's old content goes before the new entries are written; the other order would
        // remove what was just loaded.
        mEditedPreset.RemoveSlot(static_cast<std::uint32_t>(slot));
        // Just the entry of the loaded slot is taken: for slot 2, parts[1] comes from the incoming
        // preset and parts[0] stays. Missing entries are added by the resize.
        if (index < preset.parts.size())
        {
            if (index >= mEditedPreset.parts.size())
                mEditedPreset.parts.resize(index + 1);
            mEditedPreset.parts[index] = preset.parts[index];
        }
        if (index < preset.partParts.size())
        {
            if (index >= mEditedPreset.partParts.size())
                mEditedPreset.partParts.resize(index + 1);
            mEditedPreset.partParts[index] = preset.partParts[index];
        }
        // The identity has fields for two parts, so slots 1 and 2 are mirrored into it and higher
        // slots are not.
        if (index < mEditedPreset.parts.size() && (slot == 1 || slot == 2))
        {
            const PresetDataId& part = mEditedPreset.parts[index];
            std::int32_t& instrument = slot == 1 ? mEditedPreset.id.instrumentPart1 : mEditedPreset.id.instrumentPart2;
            std::int32_t& variation = slot == 1 ? mEditedPreset.id.instrumentPart1VariationIdx
                                                : mEditedPreset.id.instrumentPart2VariationIdx;
            instrument = part.instrumentId;
            variation = part.instrumentVariation;
            if (instrument == 0)
                mEditedPreset.id.mode = 1;
        }
        // Incoming values win for keys present in both; keys the incoming preset lacks keep their
        // current value.
        for (const auto& [key, value] : preset.paramValues)
            mEditedPreset.paramValues[key] = value;
        for (const auto& [key, value] : preset.textValues)
            mEditedPreset.textValues[key] = value;
    }

    // Versions are stamped before the notification, so listeners that read the preset see the
    // final identity.
    if (mPresetParamWrapper)
        mPresetParamWrapper->StampInstrumentVersions(mEditedPreset);
    NotifyListeners(1);
}

void IPresetManager::OnPresetParameterEdited(std::int32_t paramId, std::uint32_t slot, std::int32_t child)
{
    (void)paramId;
    // Set before the range checks, so an edit counts as a modification even when no matching part
    // or listener is found.
    mModified = true;
    PresetDataId candidate;
    std::int32_t shownChild = -1;
    if (slot == 0)
    {
        if (mEditedPreset.id.mode == 1 && IndexOf(child, mEditedPreset.parts.size()))
        {
            candidate = mEditedPreset.parts[static_cast<std::size_t>(child)];
            shownChild = child;
        }
        else
            candidate = mEditedPreset.id;
    }
    else
    {
        const std::size_t index = slot - 1;
        if (index >= mEditedPreset.parts.size())
            return;
        const PresetDataId& part = mEditedPreset.parts[index];
        // A child is shown for a multi part that has it. Slot 2 with child 3 gives
        // partParts[1][3]; if parts[1] has mode 0 or fewer than four children, parts[1] itself is
        // shown with child -1.
        if (part.mode == 1 && index < mEditedPreset.partParts.size() &&
            IndexOf(child, mEditedPreset.partParts[index].size()))
        {
            candidate = mEditedPreset.partParts[index][static_cast<std::size_t>(child)];
            shownChild = child;
        }
        else
            candidate = part;
    }
    if (mListeners.empty())
        return;
    // DispatchMessage reads these members, so they are filled before code 0 goes out.
    mShownId = std::move(candidate);
    mShownSlot = static_cast<std::int32_t>(slot);
    mShownChild = shownChild;
    NotifyListeners(0);
}

// Shows an identity the caller supplies, leaving the edited preset and its modified flag
// untouched.
void IPresetManager::ShowPresetState(const PresetDataId& id, std::int32_t slot, std::int32_t child)
{
    if (mListeners.empty())
        return;
    mShownId = id;
    mShownSlot = slot;
    mShownChild = child;
    NotifyListeners(0);
}

// With slot 0 the child indexes parts, and the renamed part is what listeners see. With a higher
// slot the child indexes partParts[slot - 1], and listeners get the identity of the enclosing
// part. An index out of range changes nothing and sends nothing.
void IPresetManager::SetPartName(const std::string& name, std::int32_t slot, std::int32_t child)
{
    if (slot == 0)
    {
        if (!IndexOf(child, mEditedPreset.parts.size()))
            return;
        PresetDataId& part = mEditedPreset.parts[static_cast<std::size_t>(child)];
        part.name = name;
        mModified = true;
        if (mListeners.empty())
            return;
        mShownId = part;
    }
    else
    {
        const auto index = static_cast<std::size_t>(slot - 1);
        // The negative slot is rejected before index is used, since the cast above turns it into a
        // huge value.
        if (slot < 0 || index >= mEditedPreset.partParts.size() ||
            !IndexOf(child, mEditedPreset.partParts[index].size()))
            return;
        mEditedPreset.partParts[index][static_cast<std::size_t>(child)].name = name;
        mModified = true;
        if (mListeners.empty())
            return;
        mShownId = index < mEditedPreset.parts.size() ? mEditedPreset.parts[index] : PresetDataId{};
    }
    mShownSlot = slot;
    mShownChild = child;
    NotifyListeners(0);
}

bool IPresetManager::ConvertChildOfCurrentSlot(int sourceChild, int targetChild)
{
    // Comes before the scope, so a missing wrapper throws without raising the loading state.
    CheckPresetParamWrapper();
    LoadingScope loading(*this, mCurrentSlot);
    mPresetParamWrapper->SetMultiPartEditMode();
    return mPresetParamWrapper->CopyChildParameters(sourceChild, targetChild, static_cast<unsigned>(mCurrentSlot));
}

// Loads a stored preset into one child of the selected slot. The file's data is moved to the
// target child, then to the slot, and just that child's parameters are applied, leaving its
// siblings alone.
bool IPresetManager::LoadPresetAsChildOfCurrentSlot(const PresetDataId& id, int sourceChild, int targetChild)
{
    if (!IsPresetLoadable(id))
        return false;
    // Child indexes count from 0 and the label from 1, so target child 2 reads "Single 3 Load".
    // Declared before the loading scope, the group closes after the loading state has been
    // cleared.
    const UndoGroupScope group(GetUndoSystem(), "Single " + std::to_string(targetChild + 1) + " Load : " + id.name,
                               false);
    CheckPresetParamWrapper();
    LoadingScope loading(*this, mCurrentSlot);
    mPresetParamWrapper->SetMultiPartEditMode();
    auto [preset, valid] = GetPresetDataFromId(id);
    if (!valid)
        return false;
    // A source of -1 means no particular child was named, and child 0 is used.
    preset.ConvertPresetChildXToChildY(sourceChild == -1 ? 0 : sourceChild, targetChild);
    preset.ConvertPresetToSonariumSlot(static_cast<std::uint32_t>(mCurrentSlot), 2);
    const auto ids = mPresetParamWrapper->GetParamIdsWithSingleId(targetChild, static_cast<unsigned>(mCurrentSlot));
    const bool applied = mPresetParamWrapper->ApplyParamList(ids, preset, static_cast<unsigned>(mCurrentSlot), 0);
    std::vector<PresetDataId>& parts = GetCurrentSlotParts();
    // The identity is recorded after a successful apply, so a failed load leaves the child's old
    // name and instrument in place.
    if (applied && IndexOf(targetChild, parts.size()))
        parts[static_cast<std::size_t>(targetChild)] = id;
    return applied;
}

// Reports a missing wrapper through the log and a false result, where ConvertChildOfCurrentSlot
// would throw.
bool IPresetManager::CopyPresetChild(std::int32_t from, std::int32_t to)
{
    if (mPresetParamWrapper == nullptr)
    {
        CLOG("preset", CLog::kError, "CopyPresetChild ", from, " to ", to, " without a parameter wrapper");
        return false;
    }
    return ConvertChildOfCurrentSlot(from, to);
}

void IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(bool applyChildren)
{
    const bool partTarget = IsContainerInstrument(mEditedPreset.id.instrumentId) && mCurrentSlot >= 1 &&
                            IndexOf(mCurrentSlot - 1, mEditedPreset.parts.size());
    PresetDataId* target = partTarget ? &mEditedPreset.parts[static_cast<std::size_t>(mCurrentSlot - 1)]
                                      : &mEditedPreset.id;
    CLOG("preset", CLog::kError, "Convert Single To Multi ", target->ToString());
    // A target that is already multi keeps its children; going on would overwrite them with copies
    // of the target.
    if (target->mode == 1)
        return;
    if (applyChildren)
        CheckPresetParamWrapper(); // before the preset or the undo history changes
    // What the child copies record joins the group.
    const UndoGroupScope group(GetUndoSystem(), "Convert to Multi", true, this);
    // GetCurrentSlotParts may resize partParts below; keep the target as a copy of its value.
    const PresetDataId targetCopy = *target;
    std::vector<PresetDataId>& list = GetCurrentSlotParts();
    // Each child starts as the former single: an instrument with four slots gets four equal
    // identities. The copy was taken before the mode is set to 1, so the children do not become
    // multis themselves.
    list.assign(GetInstrumentSlotCount(static_cast<std::uint32_t>(targetCopy.instrumentId)), targetCopy);
    if (mEditedPreset.parts.size() != mEditedPreset.partParts.size())
    {
        mEditedPreset.partParts.clear();
        mEditedPreset.partParts.resize(mEditedPreset.parts.size());
    }
    // Looked up afresh, because the assignment above can replace the storage that target points
    // into.
    PresetDataId& stable = partTarget ? mEditedPreset.parts[static_cast<std::size_t>(mCurrentSlot - 1)]
                                      : mEditedPreset.id;
    stable.mode = 1;
    if (applyChildren)
    {
        mPresetParamWrapper->SetMultiPartEditMode();
        const std::size_t count = GetCurrentSlotParts().size();
        // Child 0 is the source, so copying starts at 1: with four children, 0 goes to 1, 2 and 3.
        for (std::size_t child = 1; child < count; ++child)
            ConvertChildOfCurrentSlot(0, static_cast<int>(child));
    }
    UpdatePresetModeParam(mCurrentSlot);
    NotifyListeners(1);
}

// Switches the mode of the selected slot's part, or of the whole preset, back to 0. The child
// lists stay in memory, and the mode parameter is updated before listeners are told.
void IPresetManager::ConvertCurrentEditedPresetFromMultiToSingle()
{
    const bool partTarget = IsContainerInstrument(mEditedPreset.id.instrumentId) && mCurrentSlot >= 1 &&
                            IndexOf(mCurrentSlot - 1, mEditedPreset.parts.size());
    PresetDataId& target = partTarget ? mEditedPreset.parts[static_cast<std::size_t>(mCurrentSlot - 1)]
                                      : mEditedPreset.id;
    CLOG("preset", CLog::kError, "Convert Multi To Single ", target.ToString());
    target.mode = 0;
    UpdatePresetModeParam(mCurrentSlot);
    NotifyListeners(1);
}

bool IPresetManager::ConvertToMulti()
{
    PresetDataId& id = mEditedPreset.id;
    CLog::GetInstance().Log("preset", CLog::kNotice, "Convert Single On Slot 1 To Multi ", id.ToString());
    id.mode = 1;
    id.auxFlag1 = true;
    // auxFlag2 is raised for instruments 1 and 60 when both part fields are filled; it is not
    // cleared here.
    if ((id.instrumentId == 1 || id.instrumentId == 60) && id.instrumentPart1 != 0 && id.instrumentPart2 != 0 &&
        !id.auxFlag2)
        id.auxFlag2 = true;
    mModified = true;
    NotifyListeners(1);
    return true;
}

bool IPresetManager::ConvertToSingle(std::int32_t slotToRemove)
{
    CLog::GetInstance().Log("preset", CLog::kNotice, "Turn Multi to Single By removing slot ", slotToRemove);
    mEditedPreset.id.mode = 0;
    // With two parts the preset takes the name of the one that stays: removing slot 2 keeps
    // parts[0], another value keeps parts[1]. The part list itself is not shortened.
    if (mEditedPreset.parts.size() == 2)
        mEditedPreset.id.name = mEditedPreset.parts[slotToRemove == 2 ? 0 : 1].name;
    NotifyListeners(1);
    return true;
}

// Refuses a preset saved by a newer instrument than the one running: 2.1 against 2.0 is refused,
// while 2.0 against 2.0 passes because the comparison is strict. Instrument 0 is accepted before
// the wrapper is needed.
bool IPresetManager::CanLoadPresetVersion(const PresetData& preset, int instrument) const
{
    if (instrument == 0)
        return true;
    CheckPresetParamWrapper();
    const auto newer = [](const std::string& version, const std::string& running) {
        return VersionAStrictlyGreaterThanVersionB(version, running);
    };
    if (instrument == kHostMultiInstrumentId)
    {
        for (const PresetDataId& part : preset.parts)
        {
            // An empty slot has no instrument and thus no version to compare.
            if (part.instrumentId == 0)
                continue;
            const std::string running = mPresetParamWrapper->GetInstrumentVersion(part.instrumentId);
            if (running.empty())
                return true;
            if (newer(part.instrumentVersion, running))
                return false;
        }
        return true;
    }
    const std::string running = mPresetParamWrapper->GetInstrumentVersion(preset.id.instrumentId);
    // An unknown running version, given as an empty string, does not block the load.
    return running.empty() || !newer(preset.id.instrumentVersion, running);
}

// A root set on the manager wins, then the browser's folder if it names one, then the default
// presets folder.
fs::path IPresetManager::GetPresetsRoot() const
{
    if (!mPresetsRoot.empty())
        return mPresetsRoot;
    if (mBrowserController)
    {
        const fs::path folder = mBrowserController->GetPresetFolderPath();
        if (!folder.empty())
            return folder;
    }
    return fs::path(GetPresetsFolder());
}

bool IPresetManager::PresetFileExists(const PresetDataId& id) const
{
    fs::path root = GetPresetsRoot();
    root /= GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true);
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link counts as existing. The
    // error code overload keeps a failing status query from throwing; it reads as not existing.
    return fs::exists(fs::symlink_status(id.GetPresetPath(root, id.isFactory), error));
}

// The flag is false without a controller, for an identity with no known file and when reading
// fails, so callers must test it before using the data.
std::pair<PresetData, bool> IPresetManager::GetPresetDataFromId(const PresetDataId& id) const
{
    std::pair<PresetData, bool> result{PresetData{}, false};
    if (!mBrowserController)
        return result;
    const fs::path path = mBrowserController->GetPresetFilePath(id);
    if (path.empty())
        return result;
    result.second = PresetData::ReadPresetFile(path, result.first, kReadCheckFileSystem | kReadApplyFixes);
    return result;
}

// --- virtual defaults ----------------------------------------------------------------------------

void IPresetManager::RequestPresetLoad(const PresetLoadRequest& request)
{
    // Without a loader the request is logged and dropped; the caller gets no result.
    if (mPresetLoader)
        mPresetLoader->RequestLoad(request);
    else
        CLOG("preset", CLog::kError, "no preset loader for ", request.path.string());
}

bool IPresetManager::LoadPreset(PresetData& preset, const PresetLoadRequest& request)
{
    CheckPresetParamWrapper();
    const bool restoring = IsRestoringState();
    // On failure the method returns before SetCurrentPreset, so the edited preset, path and
    // modified flag are not changed here.
    if (!PresetLoader::LoadPreset(preset, request.slot, *mPresetParamWrapper, restoring, request.asynchronous))
        return false;
    SetCurrentPreset(preset, request.path, static_cast<std::int32_t>(request.slot));
    // Runs after SetCurrentPreset, so a controller that asks for the current preset finds the new
    // one.
    if (mBrowserController)
        mBrowserController->OnPresetLoaded(preset);
    return true;
}

// This default gives the product's instrument name whatever the slot.
std::string IPresetManager::GetSlotInstrumentName(std::uint32_t slot) const
{
    (void)slot;
    return GetInstrumentName(static_cast<std::uint32_t>(kProductInstrumentId), true);
}

PresetData IPresetManager::BuildPresetFromParameters(std::uint32_t slot)
{
    CheckPresetParamWrapper();
    // Save mode is set before the wrapper is asked to build, so that it is in force while the
    // values are collected.
    mPresetParamWrapper->SetPresetSaveMode();
    PresetData preset;
    mPresetParamWrapper->BuildPresetFromParameters(preset, slot);
    return preset;
}

std::string IPresetManager::GetParameterNameForDisplayName(const std::wstring& displayName) const
{
    const wchar_t* const wide = displayName.c_str();
    // Converts to UTF-8. Passing the plain pointer means the text ends at the first null
    // character.
    return juce::String(wide).toStdString();
}

// A missing wrapper gives an empty name instead of the exception the id list methods raise.
std::string IPresetManager::GetParameterDisplayName(unsigned id) const
{
    return mPresetParamWrapper ? mPresetParamWrapper->GetParamDisplayName(id) : std::string();
}

std::string IPresetManager::GetParameterName(unsigned id) const
{
    return mPresetParamWrapper ? mPresetParamWrapper->GetParamName(id) : std::string();
}

std::vector<unsigned> IPresetManager::GetParameterIdList(std::uint32_t slot) const
{
    CheckPresetParamWrapper();
    return mPresetParamWrapper->GetParamIds(slot, 0);
}

std::pair<std::string, std::string> IPresetManager::DescribeParameterValue(std::int32_t instrument,
                                                                           const std::string& name, float normalised,
                                                                           const Version& version) const
{
    (void)instrument, (void)version;
    // The default leaves the name as it is and prints the raw value with six decimals, so 0.5
    // becomes "0.500000".
    return {name, std::to_string(normalised)};
}

std::vector<unsigned> IPresetManager::GetMidiAssignableParameterIds(std::uint32_t slot) const
{
    CheckPresetParamWrapper();
    // The query below is the one GetParameterIdList makes; the mode set here is what tells the two
    // apart, so it has to come first.
    mPresetParamWrapper->SetMidiAssignMode();
    return mPresetParamWrapper->GetParamIds(slot, 0);
}

} // namespace Corvane::JuceCorvaneLib
