#pragma once

#include "dsp/module/ModuleProcessData.h"
#include "dsp/module/ParamNameBuffer.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Corvane::dsp
{

/// Base of every sound-processing unit: a name, channel counts, parameters addressed by
/// index (normalised 0..1 across module boundaries) and the block lifecycle.
///
/// Lifecycle: constructed → `Initialize` (on every rate or block change) → per block
/// `PrepareBlock` then `Process` (see `RunModule`), with parameter writes in between →
/// optional `Restart` → `Clear` → destroyed. All of it on one thread at a time; nothing
/// locks. Modules are not copied.
///
/// Faults that happen on the block path (an index outside the module's list) are never
/// logged there: they are counted in an atomic that the owner reads later with
/// `TakeIndexErrors`.
class Module
{
public:
    Module(std::string name, uint32_t nbInputs, uint32_t nbOutputs);
    virtual ~Module();

    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    /// `SetUp`, `UpdateParameters(true)`, needs-update set.
    virtual void Initialize(float sampleRate, uint32_t blockSize);
    /// Drops the module's running resources. Default: nothing.
    virtual void Clear() {}
    /// `UpdateParameters(markDirty)`, needs-update set.
    virtual void Restart(bool markDirty);
    virtual bool SetParamNormalized(uint32_t index, float normalised) = 0;
    virtual float GetParamNormalized(uint32_t index) const = 0;
    /// Appends the full name of parameter `index` (module names joined by "_").
    virtual void GetParameterName(uint32_t index, ParamNameBuffer& buffer) const = 0;
    /// Allocates and computes everything that depends on rate and maximum block size.
    virtual void SetUp(float sampleRate, uint32_t blockSize) {}
    /// Takes the current parameter values at once (resets smoothing and state).
    virtual void UpdateParameters(bool force) {}
    /// Per-block parameter work; false means that the block is not to be processed.
    virtual bool PrepareBlock(ModuleProcessData& data) { return true; }
    /// Sets or clears every dirty flag. Default: nothing.
    virtual void SetAllParamsDirty(bool dirty) {}
    /// Whether a parameter was written since the module last ran, its children's included.
    virtual bool HasDirtyParams() const { return false; }
    /// Processes one block.
    virtual bool Process(ModuleProcessData& data) = 0;
    /// Total number of parameters (for a container: all children plus its own).
    virtual uint32_t GetParamCount() const = 0;

    const std::string& GetName() const noexcept { return mName; }
    /// Containers rename children of the same type ("InputLPF", "InputHPF").
    void SetName(std::string name) { mName = std::move(name); }
    uint32_t GetNbInputs() const noexcept { return mNbInputs; }
    uint32_t GetNbOutputs() const noexcept { return mNbOutputs; }

    /// True after construction, `Initialize` and `Restart` until a block was processed:
    /// `PrepareBlock` reads it as the mark of the first block after a reset.
    bool NeedsUpdate() const noexcept { return mNeedsUpdate; }
    void SetNeedsUpdate(bool needsUpdate) noexcept { mNeedsUpdate = needsUpdate; }

    /// Number of refused parameter accesses (index out of range) since the last call.
    uint32_t TakeIndexErrors() noexcept { return mIndexErrors.exchange(0, std::memory_order_relaxed); }

protected:
    void SetChannelCounts(uint32_t nbInputs, uint32_t nbOutputs) noexcept
    {
        mNbInputs = nbInputs;
        mNbOutputs = nbOutputs;
    }
    /// Block-path safe error report: counts, never logs.
    void ReportIndexError() const noexcept { mIndexErrors.fetch_add(1, std::memory_order_relaxed); }
    /// Appends the module name and "_" when the name is not empty.
    void AppendNamePrefix(ParamNameBuffer& buffer) const noexcept;

private:
    std::string mName;
    uint32_t mNbInputs = 0;
    uint32_t mNbOutputs = 0;
    bool mNeedsUpdate = true;
    mutable std::atomic<uint32_t> mIndexErrors{0};
};

/// Runs `child` for one block the way every container does:
/// `PrepareBlock`; when it answers true and the record shows no more inputs and outputs
/// than the child declares, `Process`, then the child's needs-update flag and dirty flags
/// are cleared. Otherwise nothing further happens (outputs keep what the caller put there,
/// flags stay set for the next block). `childData` is the child's view of the block, made
/// from the caller's record (e.g. with `WithChannels`). Returns whether `Process` ran.
bool RunModule(Module& child, ModuleProcessData& childData);

} // namespace Corvane::dsp
