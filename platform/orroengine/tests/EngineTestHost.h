#pragma once

// Drives the built engine library at command level, the way a processor does, for tests and
// the benchmark: load by absolute path, global init, blobs from the generated folder, instances.

#include "platform/orroengine/OrroProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orro_test
{

std::vector<uint8_t> ReadFile(const std::string& path);

class EngineTestHost
{
public:
    /// Loads the library; `ok()` tells whether its entry point was found.
    explicit EngineTestHost(const std::string& libraryPath);
    ~EngineTestHost();
    EngineTestHost(const EngineTestHost&) = delete;
    EngineTestHost& operator=(const EngineTestHost&) = delete;

    bool ok() const { return mEntry != nullptr; }

    int32_t Send(int32_t command, void* handle, orro::EngineCommand* record) const;
    void GlobalInit(orro::TraceCallback trace = nullptr) const;
    void GlobalShutdown() const;
    void LoadData(const std::vector<uint8_t>& blob) const;
    /// Global init plus the noise bank, the keyboard and both bodies from `blobDir`.
    void InitWithData(const std::string& blobDir, orro::TraceCallback trace = nullptr) const;

    void* Create() const;
    void Destroy(void* instance) const;
    void SetUp(void* instance, int32_t rate, int32_t block) const;
    float Get(void* instance, int32_t number) const;
    void Set(void* instance, int32_t number, float value) const;
    void LoadState(void* instance, const std::vector<uint8_t>& blob) const;
    int32_t Poll(void* instance) const;
    void Reset(void* instance, int32_t flag) const;
    void NoteOn(void* instance, int32_t note, float velocity) const;
    void NoteOff(void* instance, int32_t note, float velocity = 0.5f) const;
    void Tuning(void* instance, int32_t note, float cents, int32_t flag) const;
    /// Renders `frames` frames in blocks of `block` into four channels (plus a scratch fifth).
    void Render(void* instance, int32_t frames, int32_t block, std::vector<float> (&out)[4]) const;

private:
    void* mLibrary = nullptr;
    orro::EntryPoint mEntry = nullptr;
};

} // namespace orro_test
