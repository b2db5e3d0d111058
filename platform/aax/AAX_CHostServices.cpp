#include "platform/aax/AAX_CHostServices.h"

#include <atomic>

namespace platform::aax
{
namespace
{
std::atomic<AAX_IHostServices*> gServices{nullptr};
} // namespace

void AAX_CHostServices::Set(AAX_IHostServices* services) noexcept
{
    gServices.store(services, std::memory_order_release);
}

AAX_IHostServices* AAX_CHostServices::Get() noexcept
{
    return gServices.load(std::memory_order_acquire);
}

void AAX_CHostServices::HandleAssertFailure(const char* file, int32_t line, const char* note) noexcept
{
    AAX_IHostServices* services = Get();
    if (services == nullptr)
        return;
    try
    {
        services->HandleAssertFailure(file != nullptr ? file : "", line, note != nullptr ? note : "");
    }
    catch (...)
    {
        // A host's failure to record an assertion must not stop the call that raised it.
    }
}

} // namespace platform::aax
