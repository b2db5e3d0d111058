// A small library that the loading tests open at run time: one plain entry point, and one
// that reports which file the library was loaded from, as the lookup of a module's own
// folder sees it.
#include "platform/linux/ModulePath.h"

#include <string>

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

FIXTURE_EXPORT int TessaroFixtureAnswer()
{
    return 42;
}

FIXTURE_EXPORT const char* TessaroFixtureModulePath()
{
    static std::string path;
    std::string error;
    path = platform::GetModulePathOf(reinterpret_cast<const void*>(&TessaroFixtureAnswer), error);
    return path.c_str();
}
