#pragma once

// Access to the test processor libraries that the processor manager loads by path: their
// control blocks, and the resource folder that makes them findable by a relative name.

#include "helpers/fakeprocessor/FakeProcessorControl.h"

#include "basictools/resources/Resources.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Corvane::WrapperLib::MixerTesting
{

/// The control block of a test library; the library stays loaded for the whole program, so its
/// control block survives the manager unloading it.
inline FakeProcessor::Control& FakeControl(const char* libraryPath)
{
    void* handle = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw std::runtime_error(dlerror());
    auto get = reinterpret_cast<FakeProcessor::GetControlFunction>(dlsym(handle, FakeProcessor::kGetControlName));
    if (get == nullptr)
        throw std::runtime_error("no control block");
    return *get();
}

/// Makes the folder of the test libraries a resources root (once), so that descriptions name
/// them relatively ("fakeprocessor.so") as the product's description names hammerCore.
inline void AddLibraryFolder(const std::string& libraryPath)
{
    const std::string folder = std::filesystem::path(libraryPath).parent_path().string() + "/";
    Corvane::Resources::GetInstance().AddNewResourcesPath(folder);
}

inline std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace Corvane::WrapperLib::MixerTesting
