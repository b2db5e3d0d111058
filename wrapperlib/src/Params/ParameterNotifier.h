#pragma once

#include "wrapperlib/src/Params/IParamListener.h"

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane
{

/// Broadcasts parameter changes to the listeners of each parameter; one per controller.
/// For each of the three slots it keeps a map from identifier to listeners (the main map,
/// the one notifications use) and a deferred map of the same form.
///
/// Listeners may add or remove listeners, themselves included, and may be destroyed from
/// inside a notification: a notification walks a copy of the listener list, a removal takes
/// effect in the maps at once, and a listener removed while notifications run is skipped by
/// every running notification, so none of them calls a listener that is gone.
/// Used on the message thread only.
class ParameterNotifier
{
public:
    ParameterNotifier();
    ParameterNotifier(const ParameterNotifier&) = delete;
    ParameterNotifier& operator=(const ParameterNotifier&) = delete;
    /// Makes every registered listener forget this notifier.
    ~ParameterNotifier();

    /// Registers `listener` for `id` in the main map (deferred false) or the deferred map.
    /// A null listener is ignored; a listener already registered for `id` is not added again.
    void AddListener(ParamId id, IParamListener* listener, bool deferred = false);
    /// Removes `listener` from `id` in the main map, else in the deferred map; logs an error
    /// (category "internal") when it is in neither.
    void RemoveListener(ParamId id, IParamListener* listener);
    /// Calls ParamChangedNotification (id, value, origin) on every listener of `id` in the main map.
    void NotifyParamChanged(ParamId id, const ParamValue& value, int32_t origin);
    /// Makes every listener of the slot's main map forget this notifier and empties that map.
    void ClearSlot(uint32_t slot);

    bool IsNotifying() const noexcept { return mNotifyDepth > 0; }
    /// Number of listeners registered for `id` in the main (or deferred) map.
    size_t GetListenerCount(ParamId id, bool deferred = false) const;

private:
    using ListenerList = std::vector<IParamListener*>;
    using ListenerMap = std::unordered_map<ParamId, ListenerList, ParamIdHash>;

    struct SlotMaps
    {
        ListenerMap mMain;
        ListenerMap mDeferred;
    };

    SlotMaps* FindSlot(ParamId id);
    const SlotMaps* FindSlot(ParamId id) const;
    static bool EraseFrom(ListenerMap& map, ParamId id, IParamListener* listener);
    void MarkRemoved(ParamId id, IParamListener* listener);
    void UnmarkRemoved(ParamId id, IParamListener* listener);
    bool WasRemoved(ParamId id, const IParamListener* listener) const;

    std::array<SlotMaps, kMaxInstrumentSlots> mSlots;
    int mNotifyDepth = 0; ///< notifications running (they nest when a listener changes a parameter)
    /// (id, listener) pairs removed while notifications run; cleared when the outermost ends.
    std::vector<std::pair<ParamId, const IParamListener*>> mRemovedWhileNotifying;
};

} // namespace Corvane
