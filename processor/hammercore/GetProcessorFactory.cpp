// The one entry point of the sound-processing library, and the end of the library's life.

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "processor/hammercore/HammerCoreFactory.h"

#include <new>

namespace
{
/// The library keeps its own logger and resource lookup (they are not shared with the host).
/// When the host unloads it - after deleting every processor and factory - they go too, so a
/// host that loads and unloads the library repeatedly loses nothing.
struct LibraryLifetime
{
    ~LibraryLifetime()
    {
        Corvane::Resources::DestroyInstance();
        Corvane::CLog::DestroyInstance();
    }
} gLibraryLifetime;
} // namespace

extern "C" Corvane::Processor::IProcessorFactory* GetProcessorFactory()
{
    return new (std::nothrow) Corvane::Processor::HammerCoreFactory();
}
