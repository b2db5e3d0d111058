#pragma once

// The built plug-in module opened the way a host opens it (dlopen by absolute path, local
// symbols) from the process's copy of the bundle, the threads of the process, and a private
// known-folders tree for what the instrument writes.

#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"
#include "tools/vst3host/tests/helpers/PrivateBundle.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace ProductTesting
{

/// The process's copy of the build tree's bundle: what the instrument writes beside its resources
/// (its preferences among them) is the process's own.
inline const std::string& BundlePath()
{
    return Corvane::Tools::Vst3Host::test::ProcessBundle();
}

/// The module inside that bundle.
inline std::string ModulePath()
{
    return BundlePath() + "/Contents/x86_64-linux/strikefront.so";
}

/// Points the known folders at a tree of the process's own (once per process).
inline void UsePrivateKnownFolders()
{
    static TempTree tree;
    setenv(platform::kKnownFoldersRootVariable, tree.Root().c_str(), 1);
}

/// An opened module; closed by the destructor unless Close was called.
class ModuleLibrary
{
public:
    ModuleLibrary() : mHandle(dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~ModuleLibrary() { Close(); }
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    bool IsOpen() const noexcept { return mHandle != nullptr; }
    void* Handle() const noexcept { return mHandle; }
    template <typename Function> Function Get(const char* name) const
    {
        return mHandle != nullptr ? reinterpret_cast<Function>(dlsym(mHandle, name)) : nullptr;
    }
    /// dlclose; 0 on success.
    int Close()
    {
        if (mHandle == nullptr)
            return 0;
        const int result = dlclose(mHandle);
        mHandle = nullptr;
        return result;
    }

private:
    void* mHandle;
};

/// The thread ids of the process (from /proc/self/task).
inline std::set<std::string> ProcessThreads()
{
    std::set<std::string> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        threads.insert(entry.path().filename().string());
    return threads;
}

/// The name of a thread of the process.
inline std::string ThreadName(const std::string& id)
{
    std::ifstream file("/proc/self/task/" + id + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

} // namespace ProductTesting
