#include "processor/engine/OrroEngine.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "dsp/tables/EngineTables.h"
#include "dsp/tables/ParamNameTables.h"
#include "platform/orroengine/data/EngineBlobs.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <iostream>

namespace Corvane::Processor
{

using dsp::GetEngineGlobalLock;
using dsp::kOrroEngineModuleName;
using dsp::ModuleProcessData;
using dsp::OrroEngineParamNames;

namespace
{

/// Bridges that take part in the engine's process-wide initialisation; guarded by the
/// engine global lock.
int gBoundBridges = 0;

/// A missing engine is reported once per process, however many processors are created.
std::atomic<bool> gMissingEngineReported{false};

void ReportMissingEngine(const std::string& what)
{
    if (!gMissingEngineReported.exchange(true))
        CLOG("init", CLog::kError, "modelling engine unavailable, the instrument stays silent: ", what);
}

/// Notification sink of command 63: the bridge needs nothing from it.
void IgnoreEngineNotification(void*, int32_t, int32_t) {}

struct EngineRange
{
    uint32_t index;
    float min;
    float max;
};

/// Plain ranges of the engine parameters that are not 0..1 (linear mappings).
constexpr EngineRange kEngineRanges[] = {
    {7, -2400, 2400},   {8, -100, 12},      {9, 1, 100},        {10, 220, 880},     {11, 0.95f, 3},
    {12, 0.001f, 20},   {14, 0, 50},        {15, 0, 100},       {19, -32, 0},       {20, 0, 20},
    {22, 20, 20000},    {23, -30, 30},      {24, 0.1f, 10},     {25, 20, 20000},    {26, -30, 30},
    {27, 0.1f, 10},     {28, 20, 20000},    {29, -30, 30},      {30, 0.1f, 10},     {32, 0, 2},
    {33, 0, 2},         {34, 0, 2},         {35, 0.0156f, 0.5f}, {36, 0.2f, 3},     {38, 0.2f, 2},
    {41, 0.3f, 3},      {42, 0.0156f, 0.5f}, {43, -100, 12},    {44, 0.03f, 10},    {45, -100, 25},
    {46, 0, 5},         {47, 0, 10},        {48, -100, 25},     {49, -100, 25},     {50, 0, 5},
    {51, 0, 20},        {54, -50, 50},      {55, 0, 5},
};

} // namespace

OrroEngine::OrroEngine()
    : UnitModule(std::string(kOrroEngineModuleName), 0, kChannelCount,
                 std::span<const std::string_view>(OrroEngineParamNames)),
      OrroStateUpdateGuard(100)
{
    for (const EngineRange& r : kEngineRanges)
        SetParamMapping(r.index, 1, r.min, r.max, 1.0f, 0.5f, false);
}

OrroEngine::~OrroEngine()
{
    // A processor that was never cleared still holds its instance: release it before the
    // engine may be shut down below.
    ReleaseInstance();
    std::lock_guard<std::mutex> lock(GetEngineGlobalLock());
    if (mCounted && --gBoundBridges == 0 && mEntryPoint != nullptr)
        mEntryPoint(orro::kCmdGlobalShutdown, nullptr, nullptr);
    mCounted = false;
}

void OrroEngine::LoadEngine()
{
    Resources& resources = Resources::GetInstance();
    resources.EnsurePathsInitialized();
    std::string folder;
    if (!resources.FindLibrary(kLibraryName, folder))
    {
        ReportMissingEngine(std::string(kLibraryName) + " not found in the resource folders");
        return;
    }
    LoadEngineFrom(folder + kLibraryName);
}

void OrroEngine::LoadEngineFrom(const std::string& libraryPath)
{
    if (mBinding != nullptr || mCounted)
        return; // bound once for the bridge's life
    if (!mLibrary.LoadLib(libraryPath))
    {
        ReportMissingEngine(libraryPath + ": " + mLibrary.GetErrorText());
        return;
    }
    if (mLibrary.GetHandle() == nullptr)
        std::cout << "FAILED TO LOAD AUDIO ENGINE DLL" << std::endl;
    mEntryPoint = reinterpret_cast<orro::EntryPoint>(mLibrary.GetSymbol(orro::kEntryPointName));
    if (mEntryPoint == nullptr)
    {
        std::cout << "FAILED TO LOAD AUDIO ENGINE DLL_ENTRY_POINT_NAME" << std::endl;
        ReportMissingEngine(libraryPath + " has no entry point " + orro::kEntryPointName);
        mLibrary.Free();
        return;
    }

    {
        std::lock_guard<std::mutex> lock(GetEngineGlobalLock());
        if (gBoundBridges++ == 0)
        {
            orro::EngineCommand init;
            init.ptr0 = const_cast<char*>("Corvane");
            init.ptr8 = const_cast<char*>("OrroProcessor");
            init.ptr16 = const_cast<char*>("1.0.0");
            init.int48 = 12;
            init.int52 = 64;
            init.int56 = 64;
            init.ptr72 = reinterpret_cast<void*>(&EngineTraceCallback);
            mEntryPoint(orro::kCmdGlobalInit, nullptr, &init);
            const orro_data::Blob global = orro_data::GlobalData();
            LoadDataBlob(global.data, global.size);
        }
        mCounted = true;
    }

    orro::EngineCommand create;
    mEntryPoint(orro::kCmdCreateInstance, nullptr, &create);
    if (create.ptr0 == nullptr)
    {
        ReportMissingEngine(libraryPath + " did not create an instance");
        return; // handle 0 is the process-wide part: never address it as an instance
    }
    mBinding = std::make_unique<OrroBinding>(OrroBinding{&mEntryPoint, create.ptr0});
    SetBinding(mBinding.get());

    orro::EngineCommand callback;
    callback.ptr0 = reinterpret_cast<void*>(&IgnoreEngineNotification);
    callback.ptr8 = this;
    mBinding->Send(orro::kCmdSetCallback, &callback);
}

void OrroEngine::LoadDataBlob(const void* data, uint32_t size)
{
    if (mEntryPoint == nullptr)
        return;
    const orro_data::Blob common = orro_data::CommonData();
    orro::EngineCommand first;
    first.ptr0 = const_cast<uint8_t*>(common.data);
    first.int48 = int32_t(common.size);
    mEntryPoint(orro::kCmdLoadData, nullptr, &first);
    orro::EngineCommand second;
    second.ptr0 = const_cast<void*>(data);
    second.int48 = int32_t(size);
    mEntryPoint(orro::kCmdLoadData, nullptr, &second);
}

void OrroEngine::LoadState(const void* data, uint32_t size)
{
    if (!IsBound())
        return; // nothing to apply, nothing to wait for
    orro::EngineCommand load;
    load.ptr0 = const_cast<void*>(data);
    load.int48 = int32_t(size);
    mBinding->Send(orro::kCmdLoadState, &load);
    for (uint32_t i = 0; i < OrroEngineParamNames.size(); ++i)
        SetParamValue(i, GetEngineParam(i)); // the engine finds the value equal: nothing is sent back
    if (GetBinding() != nullptr)
    {
        orro::EngineCommand reset;
        reset.int48 = 0;
        mBinding->Send(orro::kCmdReset, &reset);
    }
    BeginUpdate();
}

float OrroEngine::GetEngineParam(uint32_t number) const
{
    if (!IsBound())
        return 0.0f;
    orro::EngineCommand read;
    read.int48 = int32_t(number);
    read.int52 = 0;
    mBinding->Send(orro::kCmdGetParam, &read);
    return read.value;
}

void OrroEngine::SetEngineParam(uint32_t number, float value)
{
    if (!IsBound())
        return;
    const float current = GetEngineParam(number);
    if (std::isnan(current) || current == value)
        return;
    orro::EngineCommand write;
    write.value = value;
    write.int48 = int32_t(number);
    write.int52 = 0;
    write.int56 = 0;
    mBinding->Send(orro::kCmdSetParam, &write);
}

void OrroEngine::SendCommand(int32_t command, orro::EngineCommand& record) const
{
    if (IsBound())
        mBinding->Send(command, &record);
}

bool OrroEngine::SetParamNormalized(uint32_t index, float normalised)
{
    if (!UnitModule::SetParamNormalized(index, normalised))
        return false;
    SetEngineParam(index, GetParamPlain(index));
    return true;
}

bool OrroEngine::SetParamValue(uint32_t index, float value)
{
    if (!UnitModule::SetParamValue(index, value))
        return false;
    SetEngineParam(index, GetParamPlain(index));
    return true;
}

void OrroEngine::SetUp(float sampleRate, uint32_t blockSize)
{
    SetThreshold(blockSize > 0 ? uint64_t(double(sampleRate) * 0.1 / double(blockSize)) : 0);
    mScratch.Allocate(kChannelCount, blockSize > 0 ? blockSize : 4);
    orro::EngineCommand setUp;
    setUp.int48 = int32_t(std::clamp(sampleRate, 11025.0f, 192000.0f));
    setUp.int52 = int32_t(kChannelCount);
    setUp.int64 = int32_t(blockSize);
    if (IsBound())
        mBinding->Send(orro::kCmdSetUp, &setUp);
}

void OrroEngine::UpdateParameters(bool force)
{
    if (!force || !IsBound())
        return;
    orro::EngineCommand reset;
    reset.int48 = 1;
    mBinding->Send(orro::kCmdReset, &reset);
}

bool OrroEngine::Process(ModuleProcessData& data)
{
    Tick();
    if (IsUpdatingFlag())
        Poll();

    // Five real channel pointers: the caller's outputs where it gave them, our own scratch
    // buffers for the rest (the engine always writes five).
    float* supplied[kChannelCount] = {};
    bool needScratch = false;
    for (uint32_t c = 0; c < kChannelCount; ++c)
    {
        if (data.outputs != nullptr && c < data.nbOutputs)
            supplied[c] = data.outputs[c];
        needScratch |= supplied[c] == nullptr;
    }
    const uint32_t frames = data.nbFrames;
    const uint32_t piece = needScratch ? mScratch.GetFrames() : frames;
    if (piece == 0)
    {
        for (float* channel : supplied)
            if (channel != nullptr)
                std::memset(channel, 0, sizeof(float) * frames);
        return true; // not set up yet
    }
    for (uint32_t offset = 0; offset < frames; offset += piece)
    {
        const uint32_t n = std::min(piece, frames - offset);
        float* channels[kChannelCount];
        for (uint32_t c = 0; c < kChannelCount; ++c)
        {
            channels[c] = supplied[c] != nullptr ? supplied[c] + offset : mScratch.Channel(c);
            std::memset(channels[c], 0, sizeof(float) * n);
        }
        if (IsBound())
        {
            orro::EngineCommand render;
            render.ptr0 = channels;
            render.int48 = int32_t(n);
            render.int52 = data.offline != 0 ? 0 : 1;
            mBinding->Send(orro::kCmdRender, &render);
        }
        if (IsUpdatingFlag()) // silent while a state change is being applied
            for (float* channel : channels)
                std::memset(channel, 0, sizeof(float) * n);
    }
    return true;
}

void OrroEngine::Clear()
{
    bool engineAlive;
    {
        std::lock_guard<std::mutex> lock(GetEngineGlobalLock());
        engineAlive = gBoundBridges >= 1;
    }
    if (engineAlive)
        ReleaseInstance();
}

void OrroEngine::ReleaseInstance()
{
    if (mBinding == nullptr)
        return;
    mBinding->Send(orro::kCmdDestroyInstance, nullptr);
    SetBinding(nullptr);
    mBinding.reset();
}

void EngineTraceCallback(int32_t kind, const char* identifier, const char* message)
{
    if (kind == 0 || kind == 1)
        return;
    CLog& log = CLog::GetInstance();
    if (log.IsEnabled("dsp", CLog::kError))
        log.Log("dsp", CLog::kError, "TRACE MSG FROM THE ENGINE: ID ", identifier ? identifier : "", ",    MSG ",
                message ? message : "", "\n");
}

} // namespace Corvane::Processor
