#pragma once

#include "platform/aax/AAX_Interfaces.h"

namespace platform::aax
{

/// The module's link to the host's services, process-wide: set at start-up, cleared at
/// shut-down.
class AAX_CHostServices
{
public:
    /// Sets (or with null clears) the services; the last start-up's win.
    static void Set(AAX_IHostServices* services) noexcept;
    static AAX_IHostServices* Get() noexcept;
    /// Hands a failed check to the host; silent without host services. Never throws.
    static void HandleAssertFailure(const char* file, int32_t line, const char* note) noexcept;
};

} // namespace platform::aax
