#include "helpers/hosting/FakeLibrary.h"

#include "basictools/log/AudioThreadLog.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace HostingTest
{

FakeLibrary::FakeLibrary(bool withPreProcessor)
{
    const std::string path = withPreProcessor ? FAKE_PREPROCESSOR_LIBRARY : FAKE_PROCESSOR_LIBRARY;
    mFactories = Corvane::WrapperLib::PlugInHandler::LoadProcessorLibrary(mLibrary, path);
    EXPECT_NE(mFactories.processorFactory, nullptr) << path;
    auto getControl = reinterpret_cast<FakeProcessor::GetControlFunction>(mLibrary.GetSymbol(FakeProcessor::kGetControlName));
    EXPECT_NE(getControl, nullptr);
    static FakeProcessor::Control sMissing;
    mControl = getControl != nullptr ? getControl() : &sMissing;
    mControl->Reset();
}

uint32_t FakeLibrary::AddParam(FakeProcessor::ProcessorSpec& processorLayout, const std::string& name, int32_t valueCount,
                               bool isData, uint32_t dataSize)
{
    const uint32_t index = processorLayout.paramCount++;
    FakeProcessor::ParamSpec& param = processorLayout.params[index];
    std::snprintf(param.name, sizeof(param.name), "%s", name.c_str());
    param.id = -1;
    param.valueCount = valueCount;
    param.isData = isData;
    param.dataSize = dataSize;
    return index;
}

void FakeLibrary::AddParams(FakeProcessor::ProcessorSpec& processorLayout, uint32_t count, const std::string& prefix)
{
    for (uint32_t i = 0; i < count; ++i)
        AddParam(processorLayout, prefix + std::to_string(processorLayout.paramCount));
}

std::vector<FakeProcessor::Call> FakeLibrary::Calls(uint32_t op, uint32_t instance) const
{
    std::vector<FakeProcessor::Call> calls;
    const uint32_t count = std::min(mControl->callCount.load(), FakeProcessor::kMaxCalls);
    for (uint32_t i = 0; i < count; ++i)
        if ((op == 0 || mControl->calls[i].op == op) && (instance == 0 || mControl->calls[i].instance == instance))
            calls.push_back(mControl->calls[i]);
    return calls;
}

std::unique_ptr<Corvane::WrapperLib::PlugInHandler> FakeLibrary::MakeHandler(bool initialize, bool legacy)
{
    auto handler = std::make_unique<Corvane::WrapperLib::PlugInHandler>("FakeProcessor", 73, MainFactory());
    if (initialize)
    {
        EXPECT_TRUE(handler->Initialize(legacy));
    }
    return handler;
}

void FlushAudioLog()
{
    Corvane::AudioThreadLog::GetInstance().Drain();
    Corvane::AudioThreadLog::GetInstance().ResetRateLimits();
}

} // namespace HostingTest

namespace HostingTest
{

HostBlock::HostBlock(uint32_t outputs, uint32_t inputs, uint32_t feedback)
    : mOutputs(outputs, std::vector<float>(kMaxFrames)), mInputs(inputs, std::vector<float>(kMaxFrames)),
      mFeedback(feedback, std::vector<float>(kMaxFrames))
{
    for (auto& channel : mOutputs)
        mOutputPointers.push_back(channel.data());
    for (auto& channel : mInputs)
        mInputPointers.push_back(channel.data());
    for (auto& channel : mFeedback)
        mFeedbackPointers.push_back(channel.data());
    auto& data = mContext.Data();
    data.outputs = mOutputPointers.empty() ? nullptr : mOutputPointers.data();
    data.inputs = mInputPointers.empty() ? nullptr : mInputPointers.data();
    data.auxOutputs = mFeedbackPointers.empty() ? nullptr : mFeedbackPointers.data();
    data.nbOutputs = outputs;
    data.nbInputs = inputs;
    data.nbAuxOutputs = feedback;
    data.transport.sampleRate = 48000.0f;
    data.legacyTransport.sampleRate = 48000.0f;
}

Corvane::Processor::CorvaneProcessData& HostBlock::Begin(uint32_t frames)
{
    auto& data = mContext.Data();
    data.nbFrames = frames;
    data.midiIn.count = 0;
    data.paramsIn.count = 0;
    data.dataIn.count = 0;
    data.paramsOut.count = 0;
    data.dataOut.count = 0;
    data.midiOut.count = 0;
    for (auto& channel : mOutputs)
        std::fill(channel.begin(), channel.end(), 0.0f);
    for (auto& channel : mFeedback)
        std::fill(channel.begin(), channel.end(), 0.0f);
    return data;
}

void HostBlock::AddParam(uint32_t id, int32_t offset, float value)
{
    auto& data = mContext.Data();
    data.paramsIn.packets[data.paramsIn.count++] = Corvane::Processor::ParamPacket{id, offset, value};
}

void HostBlock::AddMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset)
{
    auto& data = mContext.Data();
    data.midiIn.packets[data.midiIn.count++] = Corvane::Processor::MidiPacket{status, data1, data2, 0, offset, 3};
}

} // namespace HostingTest
