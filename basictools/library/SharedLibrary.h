#pragma once

#include <string>

namespace Corvane
{

/// Owns one run-time library. The product's own libraries (hammerCore, the modelling engine,
/// the shared libraries of the maker) are loaded only by absolute path, as the resource
/// lookup finds them; a name or a relative path is refused, so that nothing is ever picked up
/// from the current directory or the system search path by accident. System libraries that
/// the product uses by name (libsndfile, ...) go through LoadSystem instead.
///
/// A failed load leaves the loader's message in GetErrorText for the caller's log line;
/// nothing is logged here. Owned by value by the part that uses the library; not copyable;
/// destroying it releases the library. Not shared between threads.
class SharedLibrary
{
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// Loads the library at the absolute `path` (UTF-8), releasing the one loaded before.
    /// True when a handle was obtained; otherwise the error text says why (dlerror's message,
    /// or the refusal of a path that is not absolute).
    bool LoadLib(const std::string& path);

    /// Loads a system library by its soname (e.g. "libsndfile.so.1") from the system library
    /// path, releasing the one loaded before. A name with a '/' is refused: paths go through
    /// LoadLib.
    bool LoadSystem(const std::string& soname);

    /// Releases the library, if one is loaded.
    void Free() noexcept;

    bool IsLoaded() const noexcept { return mHandle != nullptr; }
    /// The loader's handle; null when nothing is loaded.
    void* GetHandle() const noexcept { return mHandle; }
    /// The address of the exported symbol `name`; null when not loaded or not exported.
    void* GetSymbol(const char* name) const noexcept;
    /// The reason of the last failed load; empty after a successful one.
    const std::string& GetErrorText() const noexcept { return mErrorText; }

private:
    bool Open(const std::string& file);

    void* mHandle = nullptr;
    std::string mErrorText;
};

} // namespace Corvane
