// The module's exported entry points (the version script strikefront.map names exactly these).

#include "platform/vst3/ModuleEntry.h"
#include "product/ProductFactory.h"
#include "product/Vst2Entry.h"

#include <pluginterfaces/base/fplatform.h>

extern "C"
{
SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    return Corvane::Product::GetProductFactory();
}

SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
{
    return platform::vst3::EnterModule(sharedLibraryHandle);
}

SMTG_EXPORT_SYMBOL bool ModuleExit()
{
    return platform::vst3::ExitModule();
}

SMTG_EXPORT_SYMBOL void* VSTPluginMain(void* hostCallback)
{
    return Corvane::Product::CreateVst2Effect(hostCallback);
}

// The same entry under its second name.
SMTG_EXPORT_SYMBOL void* MAIN(void* hostCallback) __attribute__((alias("VSTPluginMain")));
}
