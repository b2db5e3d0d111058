#include "wrapperlib/src/Params/IParamListener.h"

#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Corvane
{

size_t ParamIdHash::operator()(ParamId id) const noexcept
{
    const uint32_t bits = static_cast<uint32_t>(id);
    uint64_t hash = 14695981039346656037ull;
    for (int shift = 0; shift < 32; shift += 8)
    {
        hash ^= (bits >> shift) & 0xffu;
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

IParamListener::IParamListener() : mRegistrations(8)
{
    mRegistrations.max_load_factor(1.0f);
}

IParamListener::~IParamListener()
{
    mDead = true;
    // Take the registrations out first: a notifier that is told to forget this listener must
    // not see it half-unregistered.
    std::unordered_map<ParamId, ParameterNotifier*, ParamIdHash> registrations;
    registrations.swap(mRegistrations);
    for (const auto& [id, notifier] : registrations)
        notifier->RemoveListener(id, this);
}

void IParamListener::RemoveNotifier(const ParameterNotifier* notifier)
{
    if (mDead)
        return;
    std::erase_if(mRegistrations, [notifier](const auto& entry) { return entry.second == notifier; });
}

} // namespace Corvane
