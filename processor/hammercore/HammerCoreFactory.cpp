/*
 * Creates the processors handed to the host, and turns any failure while one is being built into a
 * log entry and a null result.
 */
#include "processor/hammercore/HammerCoreFactory.h"

#include "basictools/log/CLog.h"

#include <exception>
#include <new>

namespace Corvane::Processor
{

HammerCoreFactory::HammerCoreFactory() noexcept : ProcessorFactoryBase(kVersionText, kVendorText, kProductText)
{
}

HammerCoreFactory::~HammerCoreFactory() = default;

int32_t HammerCoreFactory::GetInterfaceVersion()
{
    return kNewestInterfaceVersion;
}

IProcessor* HammerCoreFactory::CreateProcessor()
{
    // The module tree holds vectorised state: plain new gives the 16-byte alignment it needs.
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);
    try
    {
        // The nothrow form covers only the storage for the object itself, giving null without a
        // log entry; exceptions from the constructor still arrive at the handlers below.
        return new (std::nothrow) HammerCoreProcessor();
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("audio_engine", CLog::kError, "CreateProcessor failed: ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("audio_engine", CLog::kError, "CreateProcessor failed");
    }
    return nullptr;
}

} // namespace Corvane::Processor
