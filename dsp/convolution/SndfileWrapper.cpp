/*
 * Loads libsndfile at run time and opens sound files through the entry points found there. One
 * shared instance is created on first use, and SampleFile objects go through it to open and close
 * their handles. A failed load surfaces as an exception from that first use.
 */
#include "dsp/convolution/SndfileWrapper.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

namespace Corvane::dsp
{

namespace
{
template <typename Function>
bool Bind(const SharedLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.GetSymbol(name));
    return function != nullptr;
}
} // namespace

SndfileWrapper& SndfileWrapper::GetInstance()
{
    // If the constructor throws, the static stays uninitialised and the next call tries the load
    // again.
    static SndfileWrapper instance;
    return instance;
}

SndfileWrapper::SndfileWrapper()
{
    // On Linux file names are UTF-8 bytes, so the plain opening function takes the place of the
    // wide-character one.
    bool bound = mLibrary.LoadSystem(kLibraryName);
    std::string reason = mLibrary.GetErrorText();
    if (bound)
    {
        // All four symbols are looked up before the first pass; the loop only picks the first
        // missing one for the message.
        for (auto [name, ok] : {std::pair{"sf_open", Bind(mLibrary, "sf_open", sf_open)},
                                std::pair{"sf_readf_float", Bind(mLibrary, "sf_readf_float", sf_readf_float)},
                                std::pair{"sf_close", Bind(mLibrary, "sf_close", sf_close)},
                                std::pair{"sf_strerror", Bind(mLibrary, "sf_strerror", sf_strerror)}})
        {
            if (!ok)
            {
                bound = false;
                reason = std::string("missing entry point ") + name;
                break;
            }
        }
    }
    if (!bound)
        THROW_CEXCEPTION(std::string("ERROR : unable to load libsndfile at ") + kLibraryName + ": " + reason);
}

bool SndfileWrapper::open_impl(SampleFile& file, const std::string& path, OpenFunction open)
{
    // Reusing an object closes its previous file first. An empty path then succeeds with a null
    // handle, so true alone does not mean a file is open.
    file.Close();
    if (path.empty())
        return true;
    // libsndfile expects a zeroed format field when opening for reading.
    file.info = SF_INFO{};
    file.handle = open(path.c_str(), SFM_READ, &file.info);
    if (!file.handle)
    {
        CLOG("audio_engine", CLog::kError, "libsndfile error: ", sf_strerror(nullptr));
        return false;
    }
    CLog::GetInstance().Log("audio_engine", CLog::kNotice, "libsndfile: Opened sample file ", path);
    return true;
}

bool SndfileWrapper::SampleFile::Open(const std::string& path)
{
    SndfileWrapper& wrapper = SndfileWrapper::GetInstance();
    return wrapper.open_impl(*this, path, wrapper.sf_open);
}

void SndfileWrapper::SampleFile::Close() noexcept
{
    if (!handle)
        return;
    // A file can only be open when the wrapper exists.
    if (SndfileWrapper::GetInstance().sf_close(handle) != 0)
        CLog::GetInstance().Log("audio_engine", CLog::kError, "libsndfile: error while closing sample file");
    // Cleared even when closing reported an error, so the handle is not closed twice.
    handle = nullptr;
}

} // namespace Corvane::dsp
