// The end of the module's life: when a host unloads the module - after releasing every
// instance and the factory - the module's own process-wide services go with it, so a host that
// loads and unloads the module repeatedly loses nothing.

#include "product/ModuleLifetime.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Corvane::Product
{
namespace
{
struct ModuleLifetime
{
    ~ModuleLifetime()
    {
        // A host that unloads the module with instances alive keeps what they use.
        if (WrapperLib::BaseControllerInitFirst::GetLivingCount() != 0)
            return;
        InstrumentParamDescArray::DestroyInstance();
        ProcessorDescriptors::DestroyInstance();
        WrapperLib::BasicMidiAssignmentManager::DestroyInstance();
        Resources::DestroyInstance();
        CLog::DestroyInstance();
    }
};
} // namespace

void KeepModuleLifetime() noexcept
{
    static ModuleLifetime lifetime;
}

} // namespace Corvane::Product
