#pragma once

#include "helpers/fakeprocessor/FakeProcessorControl.h"

#include "basictools/library/SharedLibrary.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace HostingTest
{

/// The test processor library loaded the way the processor manager loads hammerCore, with its
/// control block reset: processors created from now on follow `Control().main` / `.pre`.
class FakeLibrary
{
public:
    /// Loads fakeprocessor.so (or, with a pre-processor, fakepreprocessor.so); fails the
    /// current test when it cannot.
    explicit FakeLibrary(bool withPreProcessor = false);

    FakeProcessor::Control& Control() { return *mControl; }
    Corvane::WrapperLib::ProcessorFactories& Factories() { return mFactories; }
    Corvane::Processor::IProcessorFactory* MainFactory() { return mFactories.processorFactory.get(); }
    Corvane::Processor::IProcessorFactory* PreFactory() { return mFactories.preProcessorFactory.get(); }

    /// Adds a parameter to a processor description; returns its index.
    static uint32_t AddParam(FakeProcessor::ProcessorSpec& processorLayout, const std::string& name, int32_t valueCount = 0,
                             bool isData = false, uint32_t dataSize = 0);
    /// Gives a description `count` continuous parameters "P0", "P1", ...
    static void AddParams(FakeProcessor::ProcessorSpec& processorLayout, uint32_t count, const std::string& prefix = "P");

    /// The calls recorded since the last ClearCalls, of one op (all ops with op 0).
    std::vector<FakeProcessor::Call> Calls(uint32_t op = 0, uint32_t instance = 0) const;
    void ClearCalls()
    {
        mControl->callCount = 0;
        for (auto& count : mControl->opCounts)
            count = 0;
    }
    /// How many calls of one op were made since the last ClearCalls, however many the log kept.
    uint32_t CallCount(uint32_t op) const { return mControl->opCounts[op].load(); }

    /// An initialised handler of the main factory (gen/params as configured).
    std::unique_ptr<Corvane::WrapperLib::PlugInHandler> MakeHandler(bool initialize = true, bool legacy = false);

private:
    Corvane::SharedLibrary mLibrary;
    Corvane::WrapperLib::ProcessorFactories mFactories;
    FakeProcessor::Control* mControl = nullptr;
};

/// Writes what the audio-thread log holds to CLog now and lets every site post again.
void FlushAudioLog();

} // namespace HostingTest

namespace HostingTest
{

/// A host-side process context with its own channel buffers (the mixer's role in the tests).
class HostBlock
{
public:
    static constexpr uint32_t kMaxFrames = 4096;

    explicit HostBlock(uint32_t outputs = 2, uint32_t inputs = 0, uint32_t feedback = 0);

    /// Starts a block of `frames` frames: counts cleared, outputs zeroed, transport kept.
    Corvane::Processor::CorvaneProcessData& Begin(uint32_t frames);
    Corvane::Processor::CorvaneProcessData& Data() { return mContext.Data(); }
    Corvane::WrapperLib::ProcessDataWithBuffers& Context() { return mContext; }

    void AddParam(uint32_t id, int32_t offset, float value);
    void AddMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset);

    float* Output(uint32_t channel) { return mOutputs[channel].data(); }
    float* Input(uint32_t channel) { return mInputs[channel].data(); }
    float* Feedback(uint32_t channel) { return mFeedback[channel].data(); }

private:
    Corvane::WrapperLib::ProcessDataWithBuffers mContext;
    std::vector<std::vector<float>> mOutputs, mInputs, mFeedback;
    std::vector<float*> mOutputPointers, mInputPointers, mFeedbackPointers;
};

} // namespace HostingTest
