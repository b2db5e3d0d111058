#pragma once

#include "basictools/library/SharedLibrary.h"

#include <sndfile.h>

#include <string>

namespace Corvane::dsp
{

/// Run-time binding of libsndfile: one process-wide instance (per module), created on first use.
/// The library is loaded from the system library path by its soname; only libsndfile's header
/// is used at build time, for its types.
///
/// Construction (the first use) raises a CException "ERROR : unable to load libsndfile at
/// <soname>: <loader message>" when the library or one of its entry points is missing.
class SndfileWrapper
{
public:
    static constexpr const char* kLibraryName = "libsndfile.so.1";

    using OpenFunction = SNDFILE* (*)(const char* path, int mode, SF_INFO* info);
    using ReadFloatFunction = sf_count_t (*)(SNDFILE* file, float* frames, sf_count_t count);
    using CloseFunction = int (*)(SNDFILE* file);
    using StrErrorFunction = const char* (*)(SNDFILE* file);

    /// One opened sound file: the libsndfile handle and the file's information record.
    /// Closes the file when destroyed. Not shared between threads.
    class SampleFile
    {
    public:
        SampleFile() = default;
        ~SampleFile() { Close(); }
        SampleFile(const SampleFile&) = delete;
        SampleFile& operator=(const SampleFile&) = delete;

        /// Opens `path` (UTF-8) for reading; see SndfileWrapper::open_impl.
        bool Open(const std::string& path);
        /// Closes the file, if one is open; a failing close is logged.
        void Close() noexcept;

        SNDFILE* handle = nullptr;
        SF_INFO info{};
    };

    /// The process-wide instance (thread-safe one-time initialisation).
    static SndfileWrapper& GetInstance();

    /// Closes whatever `file` holds; an empty path returns true without opening. Otherwise clears
    /// the information record and opens the path for reading through `open`. Logs (category
    /// "audio_engine") the failure with libsndfile's error text, or the success, and says which.
    bool open_impl(SampleFile& file, const std::string& path, OpenFunction open);

    // Bound entry points of the loaded library.
    OpenFunction sf_open = nullptr;
    ReadFloatFunction sf_readf_float = nullptr;
    CloseFunction sf_close = nullptr;
    StrErrorFunction sf_strerror = nullptr;

private:
    SndfileWrapper();

    SharedLibrary mLibrary;
};

} // namespace Corvane::dsp
