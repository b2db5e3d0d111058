#pragma once

// What every host emulation does around its calls into the hosted plug-in: a guard that turns
// what the plug-in throws into a log line and an empty result, and the typed read of one field
// of an AAX context.

#include "basictools/log/CLog.h"

#include <exception>

namespace Corvane::BridgeHost
{

/// Runs a host entry: what the plug-in throws is logged and gives `fallback`.
template <typename R, typename F>
R Guarded(const char* entry, R fallback, F&& body)
{
    try
    {
        return body();
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("fakehost", CLog::kError, "Exception in ", entry, " - ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("fakehost", CLog::kError, "Exception in ", entry);
    }
    return fallback;
}

template <typename F>
void Guarded(const char* entry, F&& body)
{
    Guarded(entry, 0, [&] {
        body();
        return 0;
    });
}

/// Field `index` of an AAX context as a pointer to T (null when the host gave none).
template <typename T>
T* Field(void* const* context, int index)
{
    return static_cast<T*>(context[index]);
}

} // namespace Corvane::BridgeHost
