/*
 * Wraps engine commands in methods that fill an EngineCommand and pass it through the one entry
 * point looked up in the loaded library. Create returns the engine's instance pointer, and the
 * instance methods hand it back as the handle. Answers come back through the record or through
 * memory it points to, and the wrappers drop the return value of Send, so a test that needs that
 * value calls Send itself.
 */
#include "platform/orroengine/tests/EngineTestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace orro_test
{

std::vector<uint8_t> ReadFile(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, the same result as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

EngineTestHost::EngineTestHost(const std::string& libraryPath)
{
    // RTLD_NOW makes an unresolved function fail the load here instead of at its first call, and
    // RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded later.
    mLibrary = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mLibrary != nullptr)
        mEntry = reinterpret_cast<orro::EntryPoint>(dlsym(mLibrary, orro::kEntryPointName));
}

// Closes the library and nothing more. Destroying instances and sending the global shutdown is up
// to the caller, and has to happen earlier, while the engine's code is still loaded.
EngineTestHost::~EngineTestHost()
{
    if (mLibrary != nullptr)
        dlclose(mLibrary);
}

// Requires ok(): the entry pointer is called without a test, and every wrapper ends up here.
int32_t EngineTestHost::Send(int32_t command, void* handle, orro::EngineCommand* record) const
{
    return mEntry(command, handle, record);
}

void EngineTestHost::GlobalInit(orro::TraceCallback trace) const
{
    orro::EngineCommand r;
    r.ptr0 = const_cast<char*>("Corvane");
    r.ptr8 = const_cast<char*>("OrroProcessor");
    r.ptr16 = const_cast<char*>("1.0.0");
    r.int48 = 12;
    r.int52 = 64;
    r.int56 = 64;
    r.ptr72 = reinterpret_cast<void*>(trace);
    Send(orro::kCmdGlobalInit, nullptr, &r);
}

void EngineTestHost::GlobalShutdown() const { Send(orro::kCmdGlobalShutdown, nullptr, nullptr); }

void EngineTestHost::LoadData(const std::vector<uint8_t>& blob) const
{
    // The record points into the caller's vector. InitWithData passes a temporary that is gone
    // once this call returns, so the bytes can be relied on just for the length of the command.
    orro::EngineCommand r;
    r.ptr0 = const_cast<uint8_t*>(blob.data());
    r.int48 = int32_t(blob.size());
    Send(orro::kCmdLoadData, nullptr, &r);
}

void EngineTestHost::InitWithData(const std::string& blobDir, orro::TraceCallback trace) const
{
    GlobalInit(trace);
    for (const char* name : {"orro_global.ordb", "orro_common.ordb", "orro_body_grand.ordb", "orro_body_upright.ordb"})
        LoadData(ReadFile(blobDir + "/" + name));
}

void* EngineTestHost::Create() const
{
    orro::EngineCommand r;
    Send(orro::kCmdCreateInstance, nullptr, &r);
    return r.ptr0;
}

void EngineTestHost::Destroy(void* instance) const { Send(orro::kCmdDestroyInstance, instance, nullptr); }

void EngineTestHost::SetUp(void* instance, int32_t rate, int32_t block) const
{
    orro::EngineCommand r;
    r.int48 = rate;
    r.int52 = 5;
    r.int64 = block;
    Send(orro::kCmdSetUp, instance, &r);
}

float EngineTestHost::Get(void* instance, int32_t number) const
{
    orro::EngineCommand r;
    r.int48 = number;
    // Preset marker: if the engine leaves the field unwritten, the caller gets this back instead
    // of a plausible parameter value.
    r.value = -12345.0f;
    Send(orro::kCmdGetParam, instance, &r);
    return r.value;
}

void EngineTestHost::Set(void* instance, int32_t number, float value) const
{
    orro::EngineCommand r;
    r.value = value;
    r.int48 = number;
    Send(orro::kCmdSetParam, instance, &r);
}

void EngineTestHost::LoadState(void* instance, const std::vector<uint8_t>& blob) const
{
    orro::EngineCommand r;
    r.ptr0 = const_cast<uint8_t*>(blob.data());
    r.int48 = int32_t(blob.size());
    Send(orro::kCmdLoadState, instance, &r);
}

int32_t EngineTestHost::Poll(void* instance) const
{
    // The answer is written into this local through ptr0, not into the record, so the engine has
    // to fill it before the command returns.
    orro::StateStatus status{0, -1};
    orro::EngineCommand r;
    r.ptr0 = &status;
    Send(orro::kCmdPollState, instance, &r);
    return status.applied;
}

void EngineTestHost::Reset(void* instance, int32_t flag) const
{
    orro::EngineCommand r;
    r.int48 = flag;
    Send(orro::kCmdReset, instance, &r);
}

void EngineTestHost::NoteOn(void* instance, int32_t note, float velocity) const
{
    orro::EngineCommand r;
    r.value = velocity;
    r.int48 = note;
    Send(orro::kCmdNoteOn, instance, &r);
}

void EngineTestHost::NoteOff(void* instance, int32_t note, float velocity) const
{
    orro::EngineCommand r;
    r.value = velocity;
    r.int48 = note;
    Send(orro::kCmdNoteOff, instance, &r);
}

void EngineTestHost::Tuning(void* instance, int32_t note, float cents, int32_t flag) const
{
    orro::EngineCommand r;
    r.value = cents;
    r.int48 = note;
    r.int56 = flag;
    Send(orro::kCmdTuning, instance, &r);
}

void EngineTestHost::Render(void* instance, int32_t frames, int32_t block, std::vector<float> (&out)[4]) const
{
    std::vector<float> buffers[5];
    for (auto& b : buffers)
        b.assign(size_t(block), 0.0f);
    for (auto& o : out)
        o.clear();
    // `block` must be above zero, as it is the loop's step. The last block may be short: 1000
    // frames in blocks of 256 are rendered as 256, 256, 256 and 232.
    for (int32_t done = 0; done < frames; done += block)
    {
        const int32_t n = std::min(block, frames - done);
        float* channels[5];
        for (int c = 0; c < 5; ++c)
        {
            // Cleared before each command so that samples the engine leaves unwritten read as
            // silence, not as the previous block.
            std::fill(buffers[c].begin(), buffers[c].end(), 0.0f);
            channels[c] = buffers[c].data();
        }
        orro::EngineCommand r;
        r.ptr0 = channels;
        r.int48 = n;
        r.int52 = 1;
        Send(orro::kCmdRender, instance, &r);
        // Appends the n rendered frames, not the whole buffer, so each output ends up exactly
        // `frames` long.
        for (int c = 0; c < 4; ++c)
            out[c].insert(out[c].end(), buffers[c].begin(), buffers[c].begin() + n);
    }
}

} // namespace orro_test
