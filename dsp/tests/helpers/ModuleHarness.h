#pragma once

#include "dsp/module/Module.h"
#include "dsp/tools/AlignedBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::test
{

/// Runs a module block by block on buffers of its own, as a container would (`RunModule`:
/// PrepareBlock, Process, flags cleared). Input and output channels are separate aligned
/// buffers; input channels start unconnected as modulation sources (marker 0).
class ModuleHarness
{
public:
    ModuleHarness(dsp::Module& module, uint32_t nbInputs, uint32_t nbOutputs, uint32_t blockSize);

    float* Input(uint32_t channel) noexcept { return mInputs.Channel(channel); }
    float* Output(uint32_t channel) noexcept { return mOutputs.Channel(channel); }
    /// Marks input `channel` as a connected modulation source (or not).
    void SetModulationInput(uint32_t channel, bool connected) noexcept { mInputs.SetModulationMarker(channel, connected); }
    /// Hides channels from the module (the record names fewer channels, or a null pointer).
    void SetChannelCounts(uint32_t nbInputs, uint32_t nbOutputs) noexcept;
    void SetInputPointer(uint32_t channel, float* pointer) noexcept { mInputPointers[channel] = pointer; }
    dsp::ModuleProcessData& Data() noexcept { return mData; }

    /// One block of `frames` (at most the block size); returns whether `Process` ran.
    bool RunBlock(uint32_t frames);
    bool RunBlock() { return RunBlock(mBlockSize); }

    /// Runs whole signals (one vector per input channel, all of one length, a multiple of the
    /// block size) and returns one vector per output channel.
    std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& inputs);
    /// Runs `blocks` blocks of a constant input per channel (e.g. silence) and returns output 0.
    std::vector<float> RunConstant(const std::vector<float>& values, uint32_t blocks);

    uint32_t BlockSize() const noexcept { return mBlockSize; }

private:
    dsp::Module& mModule;
    uint32_t mBlockSize;
    dsp::AlignedBuffer mInputs;
    dsp::AlignedBuffer mOutputs;
    std::vector<float*> mInputPointers;
    std::vector<float*> mOutputPointers;
    dsp::ModuleProcessData mData;
};

/// Sets flush-to-zero and denormals-are-zero for the calling thread while alive (what the host
/// does around each processor block) and restores the previous mode.
class FlushDenormalsScope
{
public:
    FlushDenormalsScope() noexcept;
    ~FlushDenormalsScope();
    FlushDenormalsScope(const FlushDenormalsScope&) = delete;
    FlushDenormalsScope& operator=(const FlushDenormalsScope&) = delete;

private:
    unsigned mPrevious;
};

/// Parameter `index`'s name as the module writes it.
std::string ParamName(const dsp::Module& module, uint32_t index);

} // namespace Corvane::test
