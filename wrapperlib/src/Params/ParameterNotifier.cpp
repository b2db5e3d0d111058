/*
 * Keeps lists of listeners per slot and calls the live ones when a parameter changes. A
 * registration is recorded on two sides, in a slot map here and in the listener's own
 * mRegistrations, so adding, removing, merging and dropping must change both. A notification walks
 * a copy of one live list, while mRemovedWhileNotifying tells the running walks which (id,
 * listener) pairs to skip. Close empties the maps, and from then on adds and removals do nothing
 * until Reopen.
 */
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <exception>

namespace Corvane
{

ParameterNotifier::ParameterNotifier() = default;

ParameterNotifier::~ParameterNotifier()
{
    // The maps are walked in place, so this relies on RemoveNotifier not taking entries out of
    // them meanwhile.
    for (SlotMaps& slot : mSlots)
        for (ListenerMap* map : {&slot.mLive, &slot.mStaging})
            for (const auto& [id, listeners] : *map)
                for (IParamListener* listener : listeners)
                    listener->RemoveNotifier(this);
}

ParameterNotifier::SlotMaps* ParameterNotifier::FindSlot(ParamId id)
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot < mSlots.size())
        return &mSlots[slot];
    CLOG("internal", CLog::kError, "No listener slot for param id ", id);
    return nullptr;
}

const ParameterNotifier::SlotMaps* ParameterNotifier::FindSlot(ParamId id) const
{
    // Unlike the other overload, this one does not log an id without a slot: GetListenerCount
    // simply answers 0 for it.
    const uint32_t slot = GetSlotFromParamId(id);
    return slot < mSlots.size() ? &mSlots[slot] : nullptr;
}

void ParameterNotifier::AddListener(ParamId id, IParamListener* listener, bool staging)
{
    if (mClosed || listener == nullptr)
        return;
    // Looked up before the listener's record is made, so an id without a slot leaves no record
    // behind.
    SlotMaps* slot = FindSlot(id);
    if (slot == nullptr)
        return;
    // Doubles as the duplicate check. The key is the id alone, so a listener holds one
    // registration per id: adding it again changes nothing, even when the second call names the
    // other map.
    if (!listener->mRegistrations.try_emplace(id, IParamListener::Registration{this, staging}).second)
        return;
    (staging ? slot->mStaging : slot->mLive)[id].push_back(listener);
    // A listener that was removed and comes back during a notification must be heard again; a mark
    // left over would mute it for the rest of the walk.
    if (!staging)
        UnmarkRemoved(id, listener);
}

// Takes out the first match and keeps the order of the others. A list that becomes empty leaves
// the map with its id, so ids without listeners do not pile up. False means that nothing changed.
bool ParameterNotifier::EraseFrom(ListenerMap& map, ParamId id, IParamListener* listener)
{
    const auto found = map.find(id);
    if (found == map.end())
        return false;
    ListenerList& listeners = found->second;
    const auto position = std::find(listeners.begin(), listeners.end(), listener);
    if (position == listeners.end())
        return false;
    listeners.erase(position);
    if (listeners.empty())
        map.erase(found);
    return true;
}

void ParameterNotifier::RemoveListener(ParamId id, IParamListener* listener)
{
    if (mClosed || listener == nullptr)
        return;
    // Keep the listener's own bookkeeping in step, so that it can register again later.
    const auto registration = listener->mRegistrations.find(id);
    // The same id may be registered with a different notifier; that record must stay.
    if (registration != listener->mRegistrations.end() && registration->second.mNotifier == this)
    {
        // Read before the erase, which invalidates the iterator.
        const bool staging = registration->second.mStaging;
        listener->mRegistrations.erase(registration);
        Unregister(id, listener, staging);
        return;
    }
    // The listener holds no record of this notifier for the id: it may still be in a map.
    SlotMaps* slot = FindSlot(id);
    if (slot != nullptr && EraseFrom(slot->mLive, id, listener))
    {
        if (IsNotifying())
            MarkRemoved(id, listener);
        return;
    }
    if (slot == nullptr || !EraseFrom(slot->mStaging, id, listener))
        WarnNotFound(id);
}

void ParameterNotifier::Unregister(ParamId id, IParamListener* listener, bool staging)
{
    if (mClosed)
        return;
    SlotMaps* slot = FindSlot(id);
    if (slot == nullptr || !EraseFrom(staging ? slot->mStaging : slot->mLive, id, listener))
    {
        WarnNotFound(id);
        return;
    }
    // Notifications walk live lists only, so a staging removal needs no mark.
    if (!staging && IsNotifying())
        MarkRemoved(id, listener);
}

void ParameterNotifier::WarnNotFound(ParamId id)
{
    // The function name in brackets is fixed text: it reads RemoveListener even when DropListener
    // led here through Unregister.
    CLog::GetInstance().Log("internal", CLog::kWarning, "Param ", static_cast<uint32_t>(id),
                            ":could not find listener to remove ", LogDetail::BaseName(__FILE__), ":", __LINE__,
                            " [", "RemoveListener", "] ");
}

void ParameterNotifier::NotifyParamChanged(ParamId id, const ParamValue& value, int32_t origin)
{
    SlotMaps* slot = FindSlot(id);
    if (slot == nullptr)
        return;
    const auto found = slot->mLive.find(id);
    if (found == slot->mLive.end())
        return;

    // Listeners may change the lists while they are called: walk a copy, held on the stack
    // while it is short (a preset load notifies every value it writes).
    constexpr size_t kShortList = 8;
    // The reference and the iterator behind it are good only until the first listener runs, since
    // a removal may erase the whole map entry. From there on only the copy and the count are used.
    // Eight listeners still fit the array; a ninth moves the walk to the vector.
    const ListenerList& registered = found->second;
    const size_t count = registered.size();
    IParamListener* shortCopy[kShortList];
    ListenerList longCopy;
    IParamListener* const* listeners = shortCopy;
    if (count <= kShortList)
        std::copy(registered.begin(), registered.end(), shortCopy);
    else
    {
        longCopy = registered;
        listeners = longCopy.data();
    }

    // Counts nested notifications and also runs when the function is left early. When an inner one
    // ends, the depth goes from 2 to 1 and the marks stay, because the outer walk still needs
    // them; at 0 they are cleared.
    struct DepthGuard
    {
        ParameterNotifier& notifier;
        explicit DepthGuard(ParameterNotifier& n) : notifier(n) { ++notifier.mNotifyDepth; }
        ~DepthGuard()
        {
            if (--notifier.mNotifyDepth == 0)
                notifier.mRemovedWhileNotifying.clear();
        }
    } guard(*this);

    // One listener's failure is logged and the others still hear of the change.
    for (size_t i = 0; i < count; ++i)
    {
        IParamListener* const listener = listeners[i];
        // Asked anew before each call, as an earlier listener of this walk may have removed this
        // one. Only the pointer is compared, so the object may already be destroyed.
        if (WasRemoved(id, listener))
            continue;
        try
        {
            listener->ParamChangedNotification(id, value, origin);
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance().Log("parameters", CLog::kError, "Parameter ", id, " listener failed: ", error.what());
        }
        catch (...)
        {
            CLog::GetInstance().Log("parameters", CLog::kError, "Parameter ", id, " listener failed");
        }
    }
}

void ParameterNotifier::ClearSlot(uint32_t slotIndex, bool staging)
{
    if (slotIndex < mSlots.size())
        ClearMap(staging ? mSlots[slotIndex].mStaging : mSlots[slotIndex].mLive, staging);
}

void ParameterNotifier::ClearMap(ListenerMap& map, bool staging)
{
    // The map is emptied before the first RemoveNotifier call, so whatever that call does to the
    // map cannot disturb this loop.
    ListenerMap cleared;
    cleared.swap(map);
    for (const auto& [id, listeners] : cleared)
        for (IParamListener* listener : listeners)
        {
            listener->RemoveNotifier(this);
            if (!staging && IsNotifying())
                MarkRemoved(id, listener);
        }
}

void ParameterNotifier::MergeStagingListeners(uint32_t slotIndex)
{
    if (slotIndex >= mSlots.size())
        return;
    SlotMaps& slot = mSlots[slotIndex];
    for (auto& [id, listeners] : slot.mStaging)
    {
        ListenerList& live = slot.mLive[id];
        for (IParamListener* listener : listeners)
        {
            // The record must follow the listener into the live map: with mStaging left true, a
            // later removal would search the staging map and find nothing.
            const auto registration = listener->mRegistrations.find(id);
            if (registration != listener->mRegistrations.end() && registration->second.mNotifier == this)
                registration->second.mStaging = false;
            // Guards against a second entry in the live list, which would call the listener twice
            // for one change.
            if (std::find(live.begin(), live.end(), listener) == live.end())
                live.push_back(listener);
            UnmarkRemoved(id, listener);
        }
    }
    slot.mStaging.clear();
}

void ParameterNotifier::DropListener(IParamListener* listener)
{
    if (listener == nullptr)
        return;
    // Collected first, because the loop below erases from the map that is walked here.
    std::vector<std::pair<ParamId, bool>> registrations;
    for (const auto& [id, registration] : listener->mRegistrations)
        if (registration.mNotifier == this)
            registrations.emplace_back(id, registration.mStaging);
    for (const auto& [id, staging] : registrations)
    {
        listener->mRegistrations.erase(id);
        Unregister(id, listener, staging);
    }
}

void ParameterNotifier::Close()
{
    for (SlotMaps& slot : mSlots)
    {
        // Live listeners are marked while a notification runs, so closing from inside one silences
        // the rest of its walk.
        ClearMap(slot.mLive, false);
        ClearMap(slot.mStaging, true);
    }
    mClosed = true;
}

size_t ParameterNotifier::GetListenerCount(ParamId id, bool staging) const
{
    const SlotMaps* slot = FindSlot(id);
    if (slot == nullptr)
        return 0;
    const ListenerMap& map = staging ? slot->mStaging : slot->mLive;
    const auto found = map.find(id);
    return found == map.end() ? 0 : found->second.size();
}

void ParameterNotifier::MarkRemoved(ParamId id, IParamListener* listener)
{
    // The callers check IsNotifying first. A mark made at rest would last until the next
    // notification ends and mute its listener during it.
    if (!WasRemoved(id, listener))
        mRemovedWhileNotifying.emplace_back(id, listener);
}

void ParameterNotifier::UnmarkRemoved(ParamId id, IParamListener* listener)
{
    std::erase(mRemovedWhileNotifying, std::pair<ParamId, const IParamListener*>(id, listener));
}

bool ParameterNotifier::WasRemoved(ParamId id, const IParamListener* listener) const
{
    // Matches the pair, so a listener removed from one id is still called for its others.
    return std::find(mRemovedWhileNotifying.begin(), mRemovedWhileNotifying.end(),
                     std::pair<ParamId, const IParamListener*>(id, listener)) != mRemovedWhileNotifying.end();
}

} // namespace Corvane
