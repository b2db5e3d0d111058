#pragma once

// A processor manager with one or three slots (no libraries: the slots are filled with
// in-process test engines), the mixer over it, and a reference chain of handlers processed
// directly, to compare the mixer's output with.

#include "helpers/mixer/MixerTestSupport.h"

#include "wrapperlib/src/CorvaneProcessor/Mixer/PlugInsMixer.h"

#include <gtest/gtest.h>

namespace Corvane::WrapperLib::MixerTesting
{

inline std::vector<ProcessorDescriptor> TestDescriptors(size_t count)
{
    std::vector<ProcessorDescriptor> descriptors;
    for (size_t i = 0; i < count; ++i)
        descriptors.push_back(ProcessorDescriptor{"missing/engine.so", "Engine" + std::to_string(i),
                                                  static_cast<int32_t>(i), i == 0});
    return descriptors;
}

struct MixerRig
{
    explicit MixerRig(size_t slots, std::array<TestLayout, 3> layouts = {})
    {
        for (size_t i = 0; i < 3; ++i)
            factories[i] = std::make_unique<TestFactory>(layouts[i]);
        EXPECT_TRUE(manager.Init(&controller, nullptr, TestDescriptors(slots)));
        for (uint32_t slot = 0; slot < manager.GetSlotCount(); ++slot)
            FillSlot(manager.GetActiveSlot(slot), *factories[slot], static_cast<int32_t>(slot));
        mixer = std::make_unique<PlugInsMixer>(road, manager);
        mixer->SetUp(44100.0f, {});
    }

    bool Run(TestHostBlock& block) { return mixer->Process(block.data, state); }

    std::array<std::unique_ptr<TestFactory>, 3> factories; ///< outlive the engines they made
    FakeController controller;
    PlugInsManager manager;
    TestRoad road;
    std::unique_ptr<PlugInsMixer> mixer;
    SlotTransitionState state;
};

/// Handlers processed directly: the same engines as a rig's, without the mixer.
struct ReferenceChain
{
    explicit ReferenceChain(size_t slots, std::array<TestLayout, 3> layouts = {})
    {
        for (size_t i = 0; i < slots; ++i)
        {
            factories[i] = std::make_unique<TestFactory>(layouts[i]);
            handlers[i] = MakeHandler(*factories[i]);
            for (auto& channel : outputs[i])
                channel.assign(PlugInsMixer::kMaxFrames, 0.0f);
        }
        count = slots;
    }

    /// Runs slot `i` for `frames` frames with `inputs` (null: none); its output in outputs[i].
    void RunSlot(size_t i, uint32_t frames, const std::vector<float*>& inputs)
    {
        CorvaneProcessData& data = contexts[i].Data();
        outputPointers[i] = {outputs[i][0].data(), outputs[i][1].data()};
        inputPointers[i] = inputs;
        data.outputs = outputPointers[i].data();
        data.nbOutputs = 2;
        data.inputs = inputPointers[i].empty() ? nullptr : inputPointers[i].data();
        data.nbInputs = static_cast<uint32_t>(inputPointers[i].size());
        data.nbFrames = frames;
        data.auxOutputs = handlers[i]->GetFeedbackBuffers();
        data.nbAuxOutputs = handlers[i]->GetFeedbackCount();
        data.paramsIn.count = data.midiIn.count = data.dataIn.count = 0;
        handlers[i]->Process(data);
    }

    /// One block of the whole chain: the parts, then the main slot on the parts' outputs.
    void RunBlock(uint32_t frames)
    {
        if (count == 1)
        {
            RunSlot(0, frames, {});
            return;
        }
        RunSlot(1, frames, {});
        RunSlot(2, frames, {});
        RunSlot(0, frames, {outputs[1][0].data(), outputs[1][1].data(), outputs[2][0].data(), outputs[2][1].data()});
    }

    size_t count = 0;
    std::array<std::unique_ptr<TestFactory>, 3> factories; ///< outlive the engines they made
    std::array<std::unique_ptr<PlugInHandler>, 3> handlers;
    std::array<ProcessDataWithBuffers, 3> contexts;
    std::array<std::array<std::vector<float>, 2>, 3> outputs;
    std::array<std::array<float*, 2>, 3> outputPointers{};
    std::array<std::vector<float*>, 3> inputPointers;
};

/// Specs of a three-slot instrument: the main slot takes the two parts' stereo outputs.
inline std::array<TestLayout, 3> ThreeSlotLayouts()
{
    std::array<TestLayout, 3> layouts;
    layouts[0].inputs = 4;
    layouts[0].seed = 0.25f;
    layouts[1].seed = 1.0f;
    layouts[2].seed = -2.0f;
    layouts[2].blockSize = 128;
    return layouts;
}

} // namespace Corvane::WrapperLib::MixerTesting
