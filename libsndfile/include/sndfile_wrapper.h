#pragma once

#include "basictools/library/SharedLibrary.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Corvane
{

/// The bound entry points of one loaded libsndfile. A name the library does not export leaves
/// its slot empty, and calling an empty slot throws std::bad_function_call.
///
/// The module's table loads the maker's copy, "libsndfile-2" in the shared libraries folder
/// that the resource lookup finds; when that folder holds none, Debian's libsndfile by soname
/// through the system library path. There is no wide-character open here: file names are
/// UTF-8 bytes, so the wide open slot is "sf_open".
class SndfileLibrary
{
public:
    static constexpr const char* kLibraryName = "libsndfile.so.1";
    /// The name of the maker's copy in the shared libraries folder.
    static constexpr const char* kSharedLibraryName = "libsndfile-2";

    /// Where a library is loaded from: an absolute path (`byPath`) or a system soname.
    struct Location
    {
        std::string name;
        bool byPath = false;
    };
    /// The module table's library: the full path of the shared folder's "libsndfile-2" when
    /// the resource lookup finds it, else the system library kLibraryName.
    static Location DefaultLocation();

    /// Loads the system library by soname (`byPath` false) or the library file at the absolute
    /// `name` (test stand-ins), then binds the entry points. Throws std::runtime_error "ERROR :
    /// unable to load libsndfile at <name>: <loader message>" when the load fails.
    explicit SndfileLibrary(const std::string& name = kLibraryName, bool byPath = false);
    /// As above, from a location.
    explicit SndfileLibrary(const Location& location) : SndfileLibrary(location.name, location.byPath) {}
    ~SndfileLibrary() = default;
    SndfileLibrary(const SndfileLibrary&) = delete;
    SndfileLibrary& operator=(const SndfileLibrary&) = delete;

    std::function<SNDFILE*(const char*, int, SF_INFO*)> mOpen;
    std::function<SNDFILE*(const char*, int, SF_INFO*)> mWideOpen;
    std::function<int(SNDFILE*)> mClose;
    std::function<sf_count_t(SNDFILE*, float*, sf_count_t)> mReadFramesFloat;
    std::function<sf_count_t(SNDFILE*, sf_count_t, int)> mSeek;
    std::function<const char*(SNDFILE*)> mStrError;
    std::function<sf_count_t(SNDFILE*, const float*, sf_count_t)> mWriteFramesFloat;
    std::function<void(SNDFILE*)> mWriteSync;
    std::function<SF_CHUNK_ITERATOR*(SNDFILE*, const SF_CHUNK_INFO*)> mGetChunkIterator;
    std::function<int(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)> mGetChunkSize;
    std::function<int(const SF_CHUNK_ITERATOR*, SF_CHUNK_INFO*)> mGetChunkData;
    std::function<SNDFILE*(SF_VIRTUAL_IO*, int, SF_INFO*, void*)> mOpenVirtual;
    std::function<int(SNDFILE*, int, void*, int)> mCommand;
    std::function<sf_count_t(SNDFILE*, short*, sf_count_t)> mReadFramesShort;

private:
    SharedLibrary mLibrary;
};

/// One open sample file over a libsndfile table: the handle and what libsndfile reported when
/// the file was opened. The table is the module's own, built on first use (a failed build is
/// tried again at the next use). Used by one thread at a time; closes its file when destroyed.
class SndfileWrapper
{
public:
    /// The most frames ReadChannels reads, whatever the header claims (about 175 s at 192 kHz).
    static constexpr uint64_t kMaxFrames = 1u << 25;
    /// The read limit of the impulse-response loader in hammerCore.
    static constexpr uint64_t kHammerCoreMaxMilliseconds = 100000;

    /// Over the module's table.
    SndfileWrapper() = default;
    /// Over a table of its own, loaded from the library file at the absolute `libraryPath` on
    /// first use (test stand-ins of libsndfile).
    explicit SndfileWrapper(std::string libraryPath);
    ~SndfileWrapper();
    SndfileWrapper(const SndfileWrapper&) = delete;
    SndfileWrapper& operator=(const SndfileWrapper&) = delete;

    /// Closes the current file, then opens `path` (UTF-8) for reading through the wide open
    /// slot. An empty path opens nothing and returns true. Throws when the table cannot be
    /// built, std::bad_function_call when the slot is empty.
    bool Open(const std::string& path);
    /// The body of Open with the open callable to use. Logs (category "audio_engine") the
    /// failure with libsndfile's error text, or the success.
    bool open_impl(const std::string& path, const std::function<SNDFILE*(const char*, int, SF_INFO*)>& open);
    /// Closes the current file, if any (a failing close is logged); never builds the table.
    void Close() noexcept;
    /// Reads `count` interleaved frames at the current position; the number read.
    int64_t ReadFrames(float* buffer, uint64_t count);
    /// Reads the file's first frames (all, or at most `maxMilliseconds` of them when not 0)
    /// into one vector per channel: a mono file into `left` only, a stereo one into both in
    /// 512-frame chunks. False for other channel counts and for a header claiming more than
    /// kMaxFrames (vectors untouched), or when fewer frames than expected could be read.
    template <typename Vector>
    bool ReadChannels(Vector& left, Vector& right, uint64_t maxMilliseconds);
    /// libsndfile's last global error text.
    std::string LastError();

    SNDFILE* handle = nullptr;
    SF_INFO info{};

private:
    /// The table, built now when it is not yet (throws when that fails).
    SndfileLibrary& Library();

    std::string mLibraryPath;                 ///< empty: the module's table
    std::unique_ptr<SndfileLibrary> mOwnTable; ///< the table of mLibraryPath, once built
};

template <typename Vector>
bool SndfileWrapper::ReadChannels(Vector& left, Vector& right, uint64_t maxMilliseconds)
{
    if (info.frames < 0 || info.samplerate < 0)
        return false;
    uint64_t count = static_cast<uint64_t>(info.frames);
    if (maxMilliseconds != 0)
        count = std::min<uint64_t>(count, static_cast<uint64_t>(info.samplerate) * maxMilliseconds / 1000);
    if (count > kMaxFrames)
        return false;
    if (info.channels == 1)
    {
        left.resize(count);
        return static_cast<uint64_t>(ReadFrames(left.data(), count)) == left.size();
    }
    if (info.channels != 2)
        return false;
    left.resize(count);
    right.resize(count);
    std::array<float, 2 * 512> chunk;
    uint64_t done = 0;
    for (;;)
    {
        const uint64_t wanted = std::min<uint64_t>(count, done + 512) - done;
        const int64_t read = std::min<int64_t>(ReadFrames(chunk.data(), wanted), static_cast<int64_t>(wanted));
        if (read <= 0)
            break;
        for (int64_t i = 0; i < read; ++i)
        {
            left[done + static_cast<uint64_t>(i)] = chunk[static_cast<size_t>(2 * i)];
            right[done + static_cast<uint64_t>(i)] = chunk[static_cast<size_t>(2 * i + 1)];
        }
        done += static_cast<uint64_t>(read);
    }
    return done == left.size();
}

} // namespace Corvane
