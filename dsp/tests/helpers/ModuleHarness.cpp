/*
 * Feeds a module from buffers the harness owns and collects what it writes. The constructor builds
 * one process record that points at those buffers, and RunBlock hands that same record to
 * RunModule each time, so changes to channel counts or pointers last until they are changed again.
 * Run and RunConstant fill the inputs, call RunBlock and copy the outputs out.
 */
#include "helpers/ModuleHarness.h"

#include <algorithm>
#include <cstring>
#include <xmmintrin.h>

namespace Corvane::test
{

// At least one channel is allocated on each side even for a count of 0, so RunConstant can read
// output 0 of a module without outputs.
ModuleHarness::ModuleHarness(dsp::Module& module, uint32_t nbInputs, uint32_t nbOutputs, uint32_t blockSize)
    : mModule(module),
      mBlockSize(blockSize),
      mInputs(std::max(nbInputs, 1u), blockSize),
      mOutputs(std::max(nbOutputs, 1u), blockSize)
{
    for (uint32_t c = 0; c < nbInputs; ++c)
        mInputPointers.push_back(mInputs.Channel(c));
    for (uint32_t c = 0; c < nbOutputs; ++c)
        mOutputPointers.push_back(mOutputs.Channel(c));
    // Taken only after both pointer lists are filled, because push_back may move their storage.
    mData.inputs = mInputPointers.data();
    mData.outputs = mOutputPointers.data();
    mData.nbInputs = nbInputs;
    mData.nbOutputs = nbOutputs;
    mData.nbFrames = blockSize;
}

void ModuleHarness::SetChannelCounts(uint32_t nbInputs, uint32_t nbOutputs) noexcept
{
    // Clamped to the pointers that exist: channels can be hidden and shown again, but not added.
    mData.nbInputs = std::min<uint32_t>(nbInputs, static_cast<uint32_t>(mInputPointers.size()));
    mData.nbOutputs = std::min<uint32_t>(nbOutputs, static_cast<uint32_t>(mOutputPointers.size()));
}

bool ModuleHarness::RunBlock(uint32_t frames)
{
    mData.nbFrames = frames;
    return dsp::RunModule(mModule, mData);
}

std::vector<std::vector<float>> ModuleHarness::Run(const std::vector<std::vector<float>>& inputs)
{
    // The first channel sets the length for all, so no other channel may be shorter.
    const std::size_t length = inputs.empty() ? 0 : inputs[0].size();
    std::vector<std::vector<float>> outputs(mOutputPointers.size(), std::vector<float>(length, 0.0f));
    for (std::size_t start = 0; start < length; start += mBlockSize)
    {
        // The last block may be shorter: 100 samples with blocks of 64 run as 64 and 36.
        const auto frames = static_cast<uint32_t>(std::min<std::size_t>(mBlockSize, length - start));
        for (std::size_t c = 0; c < inputs.size() && c < mInputPointers.size(); ++c)
            std::memcpy(mInputs.Channel(static_cast<uint32_t>(c)), inputs[c].data() + start, frames * sizeof(float));
        RunBlock(frames);
        for (std::size_t c = 0; c < outputs.size(); ++c)
            std::memcpy(outputs[c].data() + start, mOutputs.Channel(static_cast<uint32_t>(c)), frames * sizeof(float));
    }
    return outputs;
}

std::vector<float> ModuleHarness::RunConstant(const std::vector<float>& values, uint32_t blocks)
{
    std::vector<float> output;
    output.reserve(static_cast<std::size_t>(blocks) * mBlockSize);
    for (uint32_t b = 0; b < blocks; ++b)
    {
        for (std::size_t c = 0; c < values.size() && c < mInputPointers.size(); ++c)
            std::fill(mInputs.Channel(static_cast<uint32_t>(c)), mInputs.Channel(static_cast<uint32_t>(c)) + mBlockSize,
                      values[c]);
        RunBlock(mBlockSize);
        output.insert(output.end(), mOutputs.Channel(0), mOutputs.Channel(0) + mBlockSize);
    }
    return output;
}

FlushDenormalsScope::FlushDenormalsScope() noexcept : mPrevious(_mm_getcsr())
{
    // OR-ing in bit 15 (flush-to-zero) and bit 6 (denormals-are-zero) leaves the rounding mode and
    // exception masks as they were.
    _mm_setcsr(mPrevious | 0x8040u); // FTZ | DAZ
}

FlushDenormalsScope::~FlushDenormalsScope()
{
    _mm_setcsr(mPrevious);
}

std::string ParamName(const dsp::Module& module, uint32_t index)
{
    char text[256];
    dsp::ParamNameBuffer buffer(text, sizeof text);
    module.GetParameterName(index, buffer);
    return std::string(buffer.View());
}

} // namespace Corvane::test
