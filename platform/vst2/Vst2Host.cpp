/*
 * Loads VST2 modules and routes each callback of an effect to a host object. HostCallback takes
 * the host from the effect's user field or, while that is null, from a thread-local pointer that
 * CallingHost sets around the entry and every dispatcher call. Effects call back during their
 * entry, before Attach can have run, so the pointer is needed there.
 */
#include "platform/vst2/Vst2Host.h"

#include "platform/linux/DynamicLibrary.h"

namespace platform::vst2
{
namespace
{
/// The host calling into an effect on this thread.
thread_local Vst2Host* tCallingHost = nullptr;

/// Makes a host the calling one for a scope.
class CallingHost
{
public:
    // Keeps the outer host, so nesting works: when host A's effect calls into host B's, A is the
    // calling host again once B's call returns.
    explicit CallingHost(Vst2Host* host) noexcept : mOuter(tCallingHost) { tCallingHost = host; }
    ~CallingHost() { tCallingHost = mOuter; }
    CallingHost(const CallingHost&) = delete;
    CallingHost& operator=(const CallingHost&) = delete;

private:
    Vst2Host* mOuter;
};
} // namespace

bool Vst2Module::Open(const std::string& path, std::string& error)
{
    // The earlier module is gone even when the new one fails to load.
    Close();
    mHandle = OpenLibrary(path, error);
    return mHandle != nullptr;
}

void Vst2Module::Close() noexcept
{
    CloseLibrary(mHandle);
    mHandle = nullptr;
}

PluginMain Vst2Module::FindEntry(const char** name) const noexcept
{
    // The first match wins, so a module that exports both "VSTPluginMain" and "main" is entered
    // through the former.
    for (const char* candidate : kEntryNames)
        if (void* entry = FindSymbol(mHandle, candidate))
        {
            if (name != nullptr)
                *name = candidate;
            return reinterpret_cast<PluginMain>(entry);
        }
    if (name != nullptr)
        *name = nullptr;
    return nullptr;
}

void* Vst2Module::Symbol(const char* name) const noexcept
{
    return FindSymbol(mHandle, name);
}

AEffect* Vst2Host::CreateEffect(PluginMain entry)
{
    if (entry == nullptr)
        return nullptr;
    const CallingHost calling(this);
    return entry(&HostCallback);
}

void Vst2Host::Attach(AEffect* effect) noexcept
{
    if (effect != nullptr)
        effect->user = this;
}

VstIntPtr Vst2Host::HostCallback(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    // A set user field wins over the calling host of the thread.
    Vst2Host* host = effect != nullptr ? static_cast<Vst2Host*>(effect->user) : nullptr;
    const bool attached = host != nullptr;
    if (host == nullptr)
        host = tCallingHost;
    return host != nullptr ? host->Answer(effect, opcode, index, value, ptr, opt, attached) : 0;
}

VstIntPtr Vst2Host::Dispatch(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    if (effect == nullptr || effect->dispatcher == nullptr)
        return 0;
    const CallingHost calling(this);
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

} // namespace platform::vst2
