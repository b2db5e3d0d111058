/*
 * Loads libsndfile at run time, binds its functions into callable slots, and opens, reads and
 * closes one sample file through them. Each wrapper call fetches its table from Library():
 * wrappers without a path share the module's table, the others own one. Open drops the previous
 * file, then open_impl sets the handle and info that ReadFrames and Close depend on. The library
 * is loaded by the first call that needs a slot, not by constructing a wrapper.
 */
#include "libsndfile/include/sndfile_wrapper.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <stdexcept>

namespace Corvane
{

namespace
{

// The signature comes from the slot alone and nothing checks it against the symbol, so a slot's
// type must match the C prototype exactly.
template <typename Signature>
void Bind(const SharedLibrary& library, const char* name, std::function<Signature>& slot)
{
    if (void* address = library.GetSymbol(name))
        slot = reinterpret_cast<Signature*>(address);
}

/// The module's table: a function-local static, so concurrent first uses wait for one build
/// and a build that throws leaves it unbuilt for the next use.
SndfileLibrary& ModuleTable()
{
    static SndfileLibrary table(SndfileLibrary::DefaultLocation());
    return table;
}

} // namespace

SndfileLibrary::Location SndfileLibrary::DefaultLocation()
{
    try
    {
        return {GetSharedLibraryPath(kSharedLibraryName), true};
    }
    catch (const std::exception&)
    {
        return {kLibraryName, false}; // the shared folder holds no copy
    }
}

SndfileLibrary::SndfileLibrary(const std::string& name, bool byPath)
{
    const bool loaded = byPath ? mLibrary.LoadLib(name) : mLibrary.LoadSystem(name);
    if (!loaded)
        throw std::runtime_error("ERROR : unable to load libsndfile at " + name + ": " + mLibrary.GetErrorText());
    // Looked up in this order; a missing name leaves its slot empty.
    Bind(mLibrary, "sf_open", mOpen);
    Bind(mLibrary, "sf_open", mWideOpen); // UTF-8 paths: the narrow open serves as the wide one
    Bind(mLibrary, "sf_close", mClose);
    Bind(mLibrary, "sf_readf_float", mReadFramesFloat);
    Bind(mLibrary, "sf_seek", mSeek);
    Bind(mLibrary, "sf_strerror", mStrError);
    Bind(mLibrary, "sf_write_sync", mWriteSync);
    Bind(mLibrary, "sf_writef_float", mWriteFramesFloat);
    Bind(mLibrary, "sf_get_chunk_iterator", mGetChunkIterator);
    Bind(mLibrary, "sf_get_chunk_size", mGetChunkSize);
    Bind(mLibrary, "sf_get_chunk_data", mGetChunkData);
    Bind(mLibrary, "sf_open_virtual", mOpenVirtual);
    Bind(mLibrary, "sf_command", mCommand);
    Bind(mLibrary, "sf_readf_short", mReadFramesShort);
}

SndfileWrapper::SndfileWrapper(std::string libraryPath) : mLibraryPath(std::move(libraryPath)) {}

SndfileWrapper::~SndfileWrapper()
{
    Close();
}

SndfileLibrary& SndfileWrapper::Library()
{
    if (mLibraryPath.empty())
        return ModuleTable();
    // When the build throws, the pointer is still null, so the next call tries again.
    if (!mOwnTable)
        mOwnTable = std::make_unique<SndfileLibrary>(mLibraryPath, true);
    return *mOwnTable;
}

bool SndfileWrapper::Open(const std::string& path)
{
    Close();
    if (path.empty())
        return true;
    return open_impl(path, Library().mWideOpen);
}

bool SndfileWrapper::open_impl(const std::string& path, const std::function<SNDFILE*(const char*, int, SF_INFO*)>& open)
{
    // Does nothing when reached through Open, which has already closed; it matters for direct
    // callers of open_impl.
    Close();
    if (path.empty())
        return true;
    // libsndfile wants the format field zero when opening for reading, and a failed open must not
    // leave the previous file's values behind.
    info = SF_INFO{};
    handle = open(path.c_str(), SFM_READ, &info);
    if (handle == nullptr)
    {
        CLOG("audio_engine", CLog::kError, "libsndfile error: ", LastError());
        return false;
    }
    CLog::GetInstance().Log("audio_engine", CLog::kNotice, "libsndfile: Opened sample file ", path);
    return true;
}

void SndfileWrapper::Close() noexcept
{
    if (handle == nullptr)
        return;
    // The method is noexcept, so an exception from an empty close slot would end the program if it
    // left this block.
    try
    {
        // A file is open only when the table was built.
        if (Library().mClose(handle) != 0)
            CLog::GetInstance().Log("audio_engine", CLog::kError, "libsndfile: error while closing sample file");
    }
    catch (...)
    {
        CLog::GetInstance().Log("audio_engine", CLog::kError, "libsndfile: error while closing sample file");
    }
    // Cleared after a failed close too, so the same handle is never closed twice.
    handle = nullptr;
}

int64_t SndfileWrapper::ReadFrames(float* buffer, uint64_t count)
{
    // The count is in frames, not samples: the buffer needs count times info.channels floats, so
    // 512 stereo frames take 1024.
    return Library().mReadFramesFloat(handle, buffer, static_cast<sf_count_t>(count));
}

std::string SndfileWrapper::LastError()
{
    const char* text = Library().mStrError(nullptr);
    return text != nullptr ? text : "";
}

} // namespace Corvane
