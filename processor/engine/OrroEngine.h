#pragma once

#include "basictools/library/SharedLibrary.h"
#include "dsp/module/UnitModule.h"
#include "dsp/tools/AlignedBuffer.h"
#include "platform/orroengine/OrroProtocol.h"
#include "processor/engine/OrroStateUpdateGuard.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Corvane::Processor
{

/// The outside modelling engine as a module of the processor's tree ("Orro", 0 inputs,
/// 5 outputs, the 57 engine parameters). It loads and binds the engine library, takes part
/// in the engine's process-wide initialisation, owns one engine instance, mirrors parameter
/// writes to the engine and renders the engine's channels each block.
///
/// Without a library or without its entry point the bridge stays inert: it is logged once,
/// nothing is ever called, every block is silent and no state change is pending.
class OrroEngine : public dsp::UnitModule, public OrroStateUpdateGuard
{
public:
    static constexpr uint32_t kChannelCount = 5; ///< channels handed to the engine
    static constexpr const char* kLibraryName = "x64/orroengine.so";

    OrroEngine();
    ~OrroEngine() override;

    /// Finds the engine library through the resource lookup (absolute folders only), binds it
    /// and creates this bridge's instance. Called once, by the processor's constructor.
    void LoadEngine();
    /// The same from a given absolute library path (an empty or relative path binds nothing).
    void LoadEngineFrom(const std::string& libraryPath);

    /// Command 45 on the process-wide part: the common blob, then the given one.
    void LoadDataBlob(const void* data, uint32_t size);
    /// Applies an engine state blob: every parameter is refreshed from the engine, the engine
    /// is reset and an updating period starts.
    void LoadState(const void* data, uint32_t size);
    /// Writes a parameter or setting when the engine's current value differs.
    void SetEngineParam(uint32_t number, float value);
    /// The engine's current value of a parameter or setting (0 without an engine).
    float GetEngineParam(uint32_t number) const;
    /// Sends a command to this bridge's instance (notes, tuning); nothing without an engine.
    void SendCommand(int32_t command, orro::EngineCommand& record) const;
    /// The guard's poll: whether a state change is still being applied.
    bool IsUpdating() { return Poll(); }
    bool IsBound() const noexcept { return mEntryPoint != nullptr && mBinding != nullptr; }
    /// The processor renders four of the five engine channels itself.
    void SetOutputCount(uint32_t nbOutputs) noexcept { SetChannelCounts(0, nbOutputs); }

    // Module operations.
    bool SetParamNormalized(uint32_t index, float normalised) override;
    bool SetParamValue(uint32_t index, float value) override;
    void SetUp(float sampleRate, uint32_t blockSize) override;
    void UpdateParameters(bool force) override;
    bool PrepareBlock(dsp::ModuleProcessData&) override { return true; }
    bool Process(dsp::ModuleProcessData& data) override;
    void Clear() override;

private:
    void ReleaseInstance();

    std::unique_ptr<OrroBinding> mBinding;
    orro::EntryPoint mEntryPoint = nullptr;
    bool mCounted = false; ///< this bridge takes part in the process-wide instance count
    SharedLibrary mLibrary;
    dsp::AlignedBuffer mScratch; ///< channels the caller does not supply (the fifth, at least)
};

/// Trace sink handed to the engine at its global initialisation: kinds 0 and 1 are ignored,
/// the others are logged in category "dsp" at level error when that level is enabled.
void EngineTraceCallback(int32_t kind, const char* identifier, const char* message);

} // namespace Corvane::Processor
