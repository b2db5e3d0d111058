// A stand-in for libsndfile that the binding's tests load by path. "Files" are names of the form
// "stub:<frames>:<channels>:<rate>" (":closefail" appended: closing the file fails; ":short"
// appended: the file holds only the first half of the frames its header claims); reads give
// frame index + channel / 10 and are recorded so that the tests can check the request sizes.
#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct StubFile
{
    SF_INFO info{};
    sf_count_t position = 0;
    sf_count_t available = 0; ///< frames that can be read
    bool failClose = false; ///< a name ending in ":closefail" fails its sf_close
};
std::vector<sf_count_t> gRequests;
const char* gError = "stub: no error";
} // namespace

extern "C" {

#define STUB_EXPORT __attribute__((visibility("default")))

#ifndef SNDFILE_STUB_WITHOUT_OPEN
STUB_EXPORT SNDFILE* sf_open(const char* path, int mode, SF_INFO* info)
{
    long long frames = 0;
    int channels = 0, rate = 0;
    if (mode != SFM_READ || std::sscanf(path, "stub:%lld:%d:%d", &frames, &channels, &rate) != 3)
    {
        gError = "stub: cannot open";
        return nullptr;
    }
    auto* file = new StubFile;
    file->info.frames = frames;
    file->info.channels = channels;
    file->info.samplerate = rate;
    const size_t length = std::strlen(path);
    file->failClose = length > 10 && std::strcmp(path + length - 10, ":closefail") == 0;
    const bool shortFile = length > 6 && std::strcmp(path + length - 6, ":short") == 0;
    file->available = shortFile ? frames / 2 : frames;
    *info = file->info;
    return reinterpret_cast<SNDFILE*>(file);
}
#endif

STUB_EXPORT int sf_close(SNDFILE* handle)
{
    auto* file = reinterpret_cast<StubFile*>(handle);
    const int result = file->failClose ? 1 : 0;
    delete file;
    return result;
}

STUB_EXPORT sf_count_t sf_readf_float(SNDFILE* handle, float* out, sf_count_t frames)
{
    auto* file = reinterpret_cast<StubFile*>(handle);
    gRequests.push_back(frames);
    const sf_count_t left = file->available - file->position;
    const sf_count_t count = frames < left ? frames : left;
    for (sf_count_t i = 0; i < count; ++i)
        for (int c = 0; c < file->info.channels; ++c)
            out[i * file->info.channels + c] = static_cast<float>(file->position + i) + 0.1f * static_cast<float>(c);
    file->position += count;
    return count;
}

STUB_EXPORT const char* sf_strerror(SNDFILE*)
{
    return gError;
}

/// Test hook: the frame counts of every read so far, then forgets them.
STUB_EXPORT size_t stub_take_requests(sf_count_t* out, size_t max)
{
    const size_t count = gRequests.size() < max ? gRequests.size() : max;
    if (count != 0)
        std::memcpy(out, gRequests.data(), count * sizeof(sf_count_t));
    gRequests.clear();
    return count;
}
}
