#pragma once

#include "basictools/library/SharedLibrary.h"
#include "tools/render/DefaultParameters.h"
#include "processor/interface/ProcessorBoundary.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::Tools::Render
{

/// Prints the processor's messages on standard error (the host's side of IProcessorHandler).
class ConsoleProcessorHandler final : public Corvane::Processor::IProcessorHandler
{
public:
    void LogMessage(const char* text, int32_t kind) override;
    void DumpData(const void* data, uint64_t size) override;

    /// Messages of kind error received so far.
    int ErrorCount() const noexcept { return mErrors; }

private:
    int mErrors = 0;
};

/// One processor of a processor library, driven the way the plug-in drives it: the library
/// is opened by absolute path (RTLD_NOW | RTLD_LOCAL, so it keeps its own copies of the
/// foundation), the factory comes from GetProcessorFactory, and every call follows the
/// host's calling order (handler, names, block size write-back, sample rate, then per
/// internal block: clear queues, parameters, MIDI, process, reported values).
///
/// Not thread-safe; one object per processor. The host-side buffers are allocated by SetUp.
class HostedProcessor
{
public:
    HostedProcessor();
    ~HostedProcessor();

    HostedProcessor(const HostedProcessor&) = delete;
    HostedProcessor& operator=(const HostedProcessor&) = delete;

    /// Loads the library, reads the factory texts, creates the processor, attaches the handler
    /// and reads every parameter name (refusing a processor whose names fail or repeat, as the
    /// plug-in does). False with the reason in GetError.
    bool Load(const std::string& libraryPath);
    /// The same steps for a processor built in this process (tests): takes ownership and
    /// attaches the handler and reads the names as Load does.
    bool Attach(Corvane::Processor::IProcessor_V9* processor);

    /// Asks for the internal block size at `sampleRate`, writes it back into the description
    /// record and sets the sample rate; allocates the host buffers (outputs, 2 auxiliary
    /// channels of 4096 floats, packet arrays). False with the reason in GetError.
    bool SetUp(float sampleRate);

    /// A parameter write for the next block (normalised 0..1).
    void QueueParameter(uint32_t index, float normalised);
    /// The same by full name; false (nothing queued) for an unknown name.
    bool QueueParameter(const std::string& name, float normalised);
    /// Writes of a default parameter set for the next block; unknown names go to `warnings`.
    void QueueDefaults(const std::vector<DefaultParameter>& defaults, std::vector<std::string>& warnings);
    /// A MIDI message for the next block (3 bytes).
    void QueueMidi(uint8_t status, uint8_t data1, uint8_t data2);
    /// Runs one internal block (GetBlockSize frames) with the queued writes and messages,
    /// which are then cleared; the output stays in GetOutput until the next block. The caller
    /// flushes denormals around it (a host's job).
    bool ProcessBlock();

    /// Runs blocks with no notes while the processor is still applying a loaded state (at
    /// most `maxBlocks`), as a host holds back playback until an instrument is ready. Returns
    /// the number of blocks run; their output is discarded.
    uint32_t ProcessWhileLoading(uint32_t maxBlocks);
    /// Marks the blocks as rendered offline (the default, for file renders) or in real time.
    void SetOffline(bool offline) noexcept;

    /// Output channel c of the last block (GetBlockSize frames).
    const float* GetOutput(uint32_t channel) const noexcept;
    const float* GetAuxOutput(uint32_t channel) const noexcept;
    /// The values the processor reported after the last block.
    const std::vector<Corvane::Processor::ParamPacket>& GetReportedValues() const noexcept { return mReported; }
    /// The data events collected after the last block.
    const std::vector<Corvane::Processor::DataPacket>& GetReportedData() const noexcept { return mReportedData; }

    uint32_t GetBlockSize() const noexcept { return mBlockSize; }
    float GetSampleRate() const noexcept { return mSampleRate; }
    uint32_t GetParamCount() const noexcept { return static_cast<uint32_t>(mNames.size()); }
    const std::vector<std::string>& GetParamNames() const noexcept { return mNames; }
    /// Index of a parameter by its full name; -1 when there is none.
    int32_t FindParam(const std::string& name) const;
    /// The processor's current normalised value of a parameter (NaN when refused).
    float GetParamValue(uint32_t index) const;

    const std::string& GetVersionText() const noexcept { return mVersion; }
    const std::string& GetVendorText() const noexcept { return mVendor; }
    const std::string& GetProductText() const noexcept { return mProduct; }
    const std::string& GetError() const noexcept { return mError; }
    const ConsoleProcessorHandler& GetHandler() const noexcept { return mHandler; }

    /// The raw interfaces, for checks of the contract itself.
    Corvane::Processor::IProcessorFactory* GetFactory() const noexcept { return mFactory; }
    Corvane::Processor::IProcessor_V9* GetProcessor() const noexcept { return mProcessor; }

private:
    void Release() noexcept;
    bool Fail(std::string reason);
    bool AttachCreated();

    Corvane::SharedLibrary mLibrary;
    Corvane::Processor::IProcessorFactory* mFactory = nullptr;
    Corvane::Processor::IProcessor_V9* mProcessor = nullptr;
    ConsoleProcessorHandler mHandler;
    std::string mVersion, mVendor, mProduct, mError;
    std::vector<std::string> mNames;
    std::map<std::string, uint32_t> mIndexByName;

    float mSampleRate = 0.0f;
    uint32_t mBlockSize = 0;
    std::vector<std::vector<float>> mOutputs;
    std::vector<std::vector<float>> mAux;
    std::vector<float*> mOutputPointers;
    std::vector<float*> mAuxPointers;
    std::vector<Corvane::Processor::ParamPacket> mParamsIn;
    std::vector<Corvane::Processor::MidiPacket> mMidiIn;
    std::vector<Corvane::Processor::ParamPacket> mReported;
    std::vector<Corvane::Processor::DataPacket> mReportedData;
    std::unique_ptr<Corvane::Processor::CorvaneProcessData> mData;
};

} // namespace Corvane::Tools::Render
