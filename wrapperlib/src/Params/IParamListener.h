#pragma once

#include "basictools/common/Fnv1a.h"
#include "wrapperlib/src/Params/EditOrigin.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <unordered_map>

namespace Corvane
{

class ParameterNotifier;

/// FNV-1a over the four bytes of a parameter identifier.
struct ParamIdHash
{
    size_t operator()(ParamId id) const noexcept { return static_cast<size_t>(Fnv1a64(static_cast<uint32_t>(id))); }
};

/// The receiver of parameter changes: the XML-declared actions, the macro manager, the
/// controller and the GUI-side parameter controllers. A listener registers through a
/// ParameterNotifier, which records the registration here, and unregisters itself from every
/// notifier when it is destroyed, so a notifier never keeps a pointer to a dead listener.
class IParamListener
{
public:
    IParamListener();
    IParamListener(const IParamListener&) = delete;
    IParamListener& operator=(const IParamListener&) = delete;
    /// Marks the listener dead, then removes it from every notifier it is registered with.
    virtual ~IParamListener();

    /// Called after each change of a watched parameter, on the thread that changed it.
    virtual void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) = 0;

    /// Forgets every registration with `notifier` (unless destruction has started); called by a
    /// notifier that drops its listeners and by the controller when it rebuilds its parameters.
    void RemoveNotifier(const ParameterNotifier* notifier);

    /// Whether this listener is registered for `id` (with any notifier).
    bool IsRegisteredFor(ParamId id) const { return mRegistrations.find(id) != mRegistrations.end(); }
    size_t GetRegistrationCount() const noexcept { return mRegistrations.size(); }

private:
    friend class ParameterNotifier;

    /// Where the listener is registered for one id: the notifier, and whether in its staging map.
    struct Registration
    {
        ParameterNotifier* mNotifier = nullptr;
        bool mStaging = false;
    };
    /// Parameter identifier -> the one notifier this listener is registered with for it.
    std::unordered_map<ParamId, Registration, ParamIdHash> mRegistrations;
    bool mDead = false;
};

} // namespace Corvane
