#include "wrapperlib/src/Params/IParamListener.h"

#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Corvane
{

IParamListener::IParamListener() : mRegistrations(8)
{
    mRegistrations.max_load_factor(1.0f);
}

IParamListener::~IParamListener()
{
    mDead = true;
    // Take the registrations out first: a notifier that is told to forget this listener must
    // not see it half-unregistered.
    std::unordered_map<ParamId, Registration, ParamIdHash> registrations;
    registrations.swap(mRegistrations);
    for (const auto& [id, registration] : registrations)
        registration.mNotifier->Unregister(id, this, registration.mStaging);
}

void IParamListener::RemoveNotifier(const ParameterNotifier* notifier)
{
    if (mDead)
        return;
    std::erase_if(mRegistrations, [notifier](const auto& entry) { return entry.second.mNotifier == notifier; });
}

} // namespace Corvane
