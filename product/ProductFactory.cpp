/*
 * Keeps one shared plug-in factory for the module and supplies the functions that create its two
 * classes. The global pointer holds no reference of its own: callers own the factory, and
 * ForgetFactory clears the pointer when the factory reports its end. Failures come back as null,
 * since exceptions must not reach the host.
 */
#include "product/ProductFactory.h"

#include "basictools/log/CLog.h"
#include "platform/vst3/PluginFactory.h"
#include "product/ModuleLifetime.h"
#include "product/PluginCompatibility.h"
#include "product/ProductInfo.h"
#include "product/RivozController.h"

#include <atomic>
#include <mutex>

namespace Corvane::Product
{
namespace
{
std::mutex gFactoryMutex;
platform::vst3::PluginFactory* gFactory = nullptr; ///< guarded by gFactoryMutex

void ForgetFactory(platform::vst3::PluginFactory* factory)
{
    const std::lock_guard lock(gFactoryMutex);
    // By the time a dying factory gets here, GetProductFactory may have stored a successor; the
    // comparison keeps that one in place.
    if (gFactory == factory)
        gFactory = nullptr;
}

Steinberg::Vst::IEditController* NewRivozController()
{
    return new RivozController();
}

std::atomic<ControllerConstructor> gControllerConstructor{&NewRivozController};
} // namespace

ControllerConstructor SetControllerConstructor(ControllerConstructor constructor) noexcept
{
    // Null restores the default, so the stored pointer can be called without a check.
    return gControllerConstructor.exchange(constructor != nullptr ? constructor : &NewRivozController);
}

Steinberg::FUnknown* CreateRivozController(void*)
{
    try
    {
        return gControllerConstructor.load()();
    }
    catch (...)
    {
        // Logging may throw as well, and this handler has to end in a plain null.
        try
        {
            // An unconfigured logger writes nothing: none is made just for this line.
            if (CLog::IsCreated())
                CLog::GetInstance().Log("internal", CLog::kError, "could not create instance of controller\n");
        }
        catch (...)
        {
        }
        return nullptr;
    }
}

Steinberg::FUnknown* CreatePluginCompatibility(void*)
{
    try
    {
        // The new object starts with a count of 1, which passes to the caller.
        return static_cast<Steinberg::IPluginCompatibility*>(new PluginCompatibility());
    }
    catch (...)
    {
        return nullptr;
    }
}

Steinberg::IPluginFactory* GetProductFactory() noexcept
{
    try
    {
        // Repeated calls are harmless, as the object behind it is a function-local static.
        KeepModuleLifetime();
        const std::lock_guard lock(gFactoryMutex);
        // A factory whose last reference is going away meanwhile is not handed out again.
        if (gFactory != nullptr && gFactory->TryAddRef())
            return gFactory;
        auto* factory = new platform::vst3::PluginFactory(GetFactoryInfo(), &ForgetFactory);
        factory->RegisterClass(GetAudioModuleClassInfo(), &CreateRivozController);
        factory->RegisterClass(GetCompatibilityClassInfo(), &CreatePluginCompatibility);
        // Published after both registrations, so a throw in either leaves no half-filled factory
        // for later callers.
        gFactory = factory;
        return factory;
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace Corvane::Product
