// The end of the module's life: its own logger and resource lookup go when the host unloads it,
// so a host that loads and unloads the module repeatedly loses nothing.

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

namespace
{
struct ModuleLifetime
{
    ~ModuleLifetime()
    {
        Corvane::Resources::DestroyInstance();
        Corvane::CLog::DestroyInstance();
    }
} gModuleLifetime;
} // namespace
