#pragma once

#include "wrapperlib/src/Params/IParamListener.h"

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane
{

/// Broadcasts parameter changes to the listeners of each parameter; one per controller.
/// For each of the three slots it keeps a map from identifier to listeners for the live
/// parameters (the one notifications use) and one for the staging parameters that an
/// asynchronous preset load fills; the staging registrations join the live ones when the
/// controller swaps the staging set in.
///
/// Listeners may add or remove listeners, themselves included, and may be destroyed from
/// inside a notification: a notification walks a copy of the listener list, a removal takes
/// effect in the maps at once, and a listener removed while notifications run is skipped by
/// every running notification, so none of them calls a listener that is gone.
/// Used on the message thread, except that the preset loader's worker registers listeners on
/// the staging set (and removes them again), which the message thread does not touch until the
/// set is swapped in. Each listener records which map holds it, so a staging removal never reads
/// the live maps, and only the live maps take part in the bookkeeping of running notifications.
class ParameterNotifier
{
public:
    ParameterNotifier();
    ParameterNotifier(const ParameterNotifier&) = delete;
    ParameterNotifier& operator=(const ParameterNotifier&) = delete;
    /// Makes every registered listener forget this notifier.
    ~ParameterNotifier();

    /// Registers `listener` for `id` in the live map (staging false) or the staging map.
    /// A null listener is ignored; a listener already registered for `id` is not added again.
    /// Ignored once the notifier is closed (its removals are ignored too, so a listener kept
    /// then would stay in the maps after its destruction).
    void AddListener(ParamId id, IParamListener* listener, bool staging = false);
    /// Removes `listener` from `id` in the live map, else in the staging map; logs a warning
    /// (category "internal") when it is in neither. Ignored once the notifier is closed.
    void RemoveListener(ParamId id, IParamListener* listener);
    /// Calls ParamChangedNotification (id, value, origin) on every listener of `id` in the live map.
    void NotifyParamChanged(ParamId id, const ParamValue& value, int32_t origin);
    /// Makes every listener of the slot's live (or staging) map forget this notifier and
    /// empties that map.
    void ClearSlot(uint32_t slot, bool staging = false);
    /// Moves the staging registrations of a slot into its live map (the listeners' own
    /// registrations already name this notifier and stay as they are).
    void MergeStagingListeners(uint32_t slot);
    /// Removes every registration of `listener` with this notifier (none: nothing happens).
    void DropListener(IParamListener* listener);
    /// Makes every listener forget this notifier and empties every map; later removals are
    /// ignored. The controller calls it when it terminates.
    void Close();
    /// Accepts registrations and removals again; the controller calls it when it initialises.
    void Reopen() noexcept { mClosed = false; }

    bool IsNotifying() const noexcept { return mNotifyDepth > 0; }
    bool IsClosed() const noexcept { return mClosed; }
    /// Number of listeners registered for `id` in the live (or staging) map.
    size_t GetListenerCount(ParamId id, bool staging = false) const;

private:
    friend class IParamListener;

    using ListenerList = std::vector<IParamListener*>;
    using ListenerMap = std::unordered_map<ParamId, ListenerList, ParamIdHash>;

    struct SlotMaps
    {
        ListenerMap mLive;
        ListenerMap mStaging;
    };

    SlotMaps* FindSlot(ParamId id);
    const SlotMaps* FindSlot(ParamId id) const;
    static bool EraseFrom(ListenerMap& map, ParamId id, IParamListener* listener);
    /// Takes `listener` out of the live (or staging) map of `id`, whose own record of it is gone
    /// already; logs the warning when that map does not hold it.
    void Unregister(ParamId id, IParamListener* listener, bool staging);
    static void WarnNotFound(ParamId id);
    void ClearMap(ListenerMap& map, bool staging);
    void MarkRemoved(ParamId id, IParamListener* listener);
    void UnmarkRemoved(ParamId id, IParamListener* listener);
    bool WasRemoved(ParamId id, const IParamListener* listener) const;

    std::array<SlotMaps, kMaxInstrumentSlots> mSlots;
    bool mClosed = false;
    int mNotifyDepth = 0; ///< notifications running (they nest when a listener changes a parameter)
    /// (id, listener) pairs removed while notifications run; cleared when the outermost ends.
    std::vector<std::pair<ParamId, const IParamListener*>> mRemovedWhileNotifying;
};

} // namespace Corvane
