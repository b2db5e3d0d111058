#pragma once

#include "basictools/library/SharedLibrary.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessDataWithBuffers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::WrapperLib
{

/// One processor of a processor library driven through the plug-in's own hosting path, for
/// programs without a host of their own (the render tool, the processor's tests and benches):
/// the library is loaded and its factories created by PlugInHandler::LoadProcessorLibrary, the
/// processor is discovered, set up and processed by a PlugInHandler (its rebufferizer in direct
/// mode, one host block per internal block), and the host side of each block is a
/// ProcessDataWithBuffers like the mixer's.
///
/// Not thread-safe; one object per processor. Buffers are allocated by SetUp; ProcessBlock
/// allocates nothing.
class ProcessorHost
{
public:
    ProcessorHost();
    ~ProcessorHost();
    ProcessorHost(const ProcessorHost&) = delete;
    ProcessorHost& operator=(const ProcessorHost&) = delete;

    /// Loads the library at the absolute `libraryPath`, reads the factory texts, creates the
    /// processor and reads its parameters (refusing names that repeat, as the plug-in does).
    /// Only the newest interface generation is taken. False with the reason in GetError.
    bool Load(const std::string& libraryPath);
    /// The same steps with a factory built in this process (tests), which the host keeps.
    bool Attach(std::unique_ptr<Processor::IProcessorFactory> factory);

    /// Internal block size, description write-back and sample rate through the handler; then
    /// sizes the host block to one internal block. False with the reason in GetError.
    bool SetUp(float sampleRate);

    /// A parameter write (processor id, processor-scaled value) at the start of the next block.
    void QueueParameter(uint32_t id, float value) noexcept;
    /// The same by full name; false (nothing queued) for an unknown name.
    bool QueueParameter(std::string_view name, float value);
    /// A MIDI message at the start of the next block.
    void QueueMidi(uint8_t status, uint8_t data1, uint8_t data2) noexcept;
    /// Runs one host block (GetBlockSize frames) with the queued writes and messages, which are
    /// then cleared; the output stays in GetOutput until the next block. A processor that is
    /// still loading asynchronously is given its idle call afterwards, as the mixer does.
    bool ProcessBlock() noexcept;
    /// Runs blocks with no notes while the processor is still applying a loaded state (at most
    /// `maxBlocks`), as a host holds back playback until an instrument is ready; their output
    /// is discarded. The number of blocks run.
    uint32_t ProcessWhileLoading(uint32_t maxBlocks) noexcept;
    /// Marks the blocks as rendered offline (the default, for file renders) or in real time.
    void SetOffline(bool offline) noexcept;

    /// Output channel c of the last block (GetBlockSize frames); null past the last channel.
    const float* GetOutput(uint32_t channel) const noexcept;
    /// Auxiliary (feedback) channel c of the last block; null past the last channel.
    const float* GetAuxOutput(uint32_t channel) const noexcept;
    /// The values the processor reported in the last block.
    const std::vector<Processor::ParamPacket>& GetReportedValues() const noexcept { return mReported; }
    /// The data events the processor reported in the last block.
    const std::vector<Processor::DataPacket>& GetReportedData() const noexcept { return mReportedData; }

    uint32_t GetBlockSize() const noexcept { return mBlockSize; }
    float GetSampleRate() const noexcept { return mSampleRate; }
    uint32_t GetParamCount() const noexcept { return static_cast<uint32_t>(mNames.size()); }
    /// Parameter names by processor id.
    const std::vector<std::string>& GetParamNames() const noexcept { return mNames; }
    /// Processor id of a parameter by its full name; -1 when there is none.
    int32_t FindParam(std::string_view name) const;
    /// The processor's current value of a parameter (NaN when refused).
    float GetParamValue(uint32_t id) const;

    const std::string& GetVersionText() const noexcept { return mVersion; }
    const std::string& GetVendorText() const noexcept { return mVendor; }
    const std::string& GetProductText() const noexcept { return mProduct; }
    const std::string& GetError() const noexcept { return mError; }
    /// Messages of kind error the processor logged so far.
    int GetProcessorErrorCount() const noexcept;
    /// Also prints the processor's messages on standard error (a console program's log).
    void SetEchoMessages(bool echo) noexcept;

    /// The raw interfaces, for checks of the contract itself.
    Processor::IProcessorFactory* GetFactory() const noexcept { return mFactories.processorFactory.get(); }
    Processor::IProcessor_V9* GetProcessor() const noexcept;
    PlugInHandler* GetHandler() const noexcept;

private:
    class Handler;

    void Release() noexcept;
    bool Fail(std::string reason);
    bool CreateHandler();

    // Destroyed in this order from the bottom: handler (and processor), factories, library.
    SharedLibrary mLibrary;
    ProcessorFactories mFactories;
    std::unique_ptr<Handler> mHandler;
    std::unique_ptr<ProcessDataWithBuffers> mContext;
    std::string mVersion, mVendor, mProduct, mError;
    std::vector<std::string> mNames;
    std::vector<std::vector<float>> mOutputs;
    std::vector<float*> mOutputPointers;
    std::vector<Processor::ParamPacket> mReported;
    std::vector<Processor::DataPacket> mReportedData;
    float mSampleRate = 0.0f;
    uint32_t mBlockSize = 0;
    bool mEcho = false;
};

} // namespace Corvane::WrapperLib
