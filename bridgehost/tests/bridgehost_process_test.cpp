// The process procedure over several instances: the hosted processing, the bypass copy by
// channel mode, silent skipped instances, and a batch ended by an exception.

#include "helpers/ProbeHost.h"

#include "basictools/common/CException.h"
#include "basictools/log/AudioThreadLog.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "bridgehost/src/BridgeHost_Describe.h"
#include "bridgehost/src/BridgeHost_Parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
using namespace Corvane;
using namespace Corvane::BridgeHost;
using namespace Corvane::BridgeHost::test;

/// An emulation that records its Process calls and writes 0.75 into both outputs.
class RecordingFakeHost final : public StubFakeHost
{
public:
    enum class Throw
    {
        // Foundation raises CException and Other raises std::runtime_error, so the batch meets
        // both kinds. The last test looks for the exception's own text in the log only for
        // Foundation.
        Nothing,
        Foundation,
        Other,
    };
    RecordingFakeHost(IFakeHostOwner& owner, int32_t channelMode, int32_t bypassIndex, Throw throws)
        : StubFakeHost(owner), mChannelMode(channelMode), mBypassIndex(bypassIndex), mThrows(throws)
    {
    }
    void Process(void* const* context) override
    {
        // Counted before a possible throw, so a count of 0 proves that the batch never reached
        // this instance.
        ++processCalls;
        if (mThrows == Throw::Foundation)
            throw CException("the block failed", __FILE__, __LINE__);
        if (mThrows == Throw::Other)
            throw std::runtime_error("the block failed");
        // Slot 8 points to the frame count and slot 6 to the array of output pointers. Neither
        // output is tested for null here, so the caller has to leave out an instance that lacks
        // them.
        const int32_t frames = *static_cast<const int32_t*>(context[8]);
        float* const* outputs = static_cast<float* const*>(context[6]);
        for (int c = 0; c < 2; ++c)
            std::fill_n(outputs[c], frames, 0.75f);
    }
    bool SetState(uint32_t, const void*) override
    {
        // The hook runs inside the SetChunk call of the parameters object, which lets a test
        // process a block in the middle of a restore.
        if (onSetState)
            onSetState();
        return true;
    }
    int32_t GetChannelMode() override { return mChannelMode; }
    int32_t GetBypassParameterIndex() override { return mBypassIndex; }

    int processCalls = 0;
    std::function<void()> onSetState; ///< runs while the state is being restored

private:
    int32_t mChannelMode;
    int32_t mBypassIndex;
    Throw mThrows;
};

/// One instance: its parameters object (with a recording emulation, or none) and its context.
struct Instance
{
    // With hosted false the factory returns null and the instance has no emulation. A bypassIndex
    // of -1 means that the plug-in has no bypass of its own, so the bridge does the bypass copy
    // instead of calling Process.
    explicit Instance(bool hosted, int32_t channelMode = 1, int32_t bypassIndex = -1,
                      RecordingFakeHost::Throw throws = RecordingFakeHost::Throw::Nothing)
        : parameters([&](IFakeHostOwner& owner) -> std::unique_ptr<IFakeHost> {
              if (!hosted)
                  return nullptr;
              auto made = std::make_unique<RecordingFakeHost>(owner, channelMode, bypassIndex, throws);
              // The parameters object owns the emulation; this raw pointer only lets the tests
              // look at it and must not outlive that object.
              host = made.get();
              return made;
          })
    {
        privateData.mParameters = &parameters;
        context.fields[0] = &bypass;
        context.fields[10] = &privateData;
        for (int c = 0; c < 2; ++c)
        {
            // 9.0 is a marker that nothing else produces: the emulation writes 0.75, silence is 0
            // and the inputs stay within -0.6 to 0.6. A sample still at 9.0 was not written.
            std::fill(context.outputs[c].begin(), context.outputs[c].end(), 9.0f); // what the host left
            // The two channels differ in sign, so a copy from the wrong channel shows: sample 8 is
            // 0.1 on the first and -0.1 on the second.
            for (size_t i = 0; i < context.inputs[c].size(); ++i)
                context.inputs[c][i] = static_cast<float>(i % 7) * (c == 0 ? 0.1f : -0.1f);
        }
    }
    // The context holds pointers to this object's own bypass and privateData, so a copy would
    // point into the object it came from.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool OutputsAre(int channel, float value, int32_t frames) const
    {
        // Exact comparison is right here because the expected values are stored constants, not
        // results of arithmetic.
        return std::all_of(context.outputs[channel].begin(), context.outputs[channel].begin() + frames,
                           [&](float sample) { return sample == value; });
    }
    bool OutputIsInput(int output, int input, int32_t frames) const
    {
        return std::equal(context.outputs[output].begin(), context.outputs[output].begin() + frames,
                          context.inputs[input].begin());
    }

    // Must stay declared before parameters. The factory writes it while parameters is being
    // constructed, and a later declaration would then reset it to null.
    RecordingFakeHost* host = nullptr;
    BridgeHost_Parameters parameters;
    BridgeHost_PrivateData privateData;
    int32_t bypass = 0;
    BlockContext context;
};

void ProcessAll(const std::vector<Instance*>& instances, int32_t frames)
{
    std::vector<void* const*> contexts;
    for (Instance* instance : instances)
    {
        instance->context.frames = frames;
        contexts.push_back(instance->context.Fields());
    }
    // The procedure takes a range of context pointers with the end one past the last, and the
    // batch runs in the order of the vector.
    BridgeHost_AlgorithmProcess(contexts.data(), contexts.data() + contexts.size());
}

TEST(BridgeProcess, HostedAndBypassedInstances)
{
    {
        Instance running(true);
        // Parameter index 4 as the bypass means that the plug-in handles it, so Process is still
        // called although the bypass field is 1.
        Instance bypassedWithOwnBypass(true, 1, 4);
        bypassedWithOwnBypass.bypass = 1;
        ProcessAll({&running, &bypassedWithOwnBypass}, 64);
        EXPECT_EQ(running.host->processCalls, 1);
        EXPECT_TRUE(running.OutputsAre(0, 0.75f, 64));
        EXPECT_EQ(bypassedWithOwnBypass.host->processCalls, 1) << "the plug-in bypasses itself";
        EXPECT_TRUE(bypassedWithOwnBypass.OutputsAre(1, 0.75f, 64));
    }
    struct Row
    {
        int32_t mode;
        bool nullInputs;
    };
    // Mode 1 copies each channel to its own output, mode 0 writes the first output only, and mode
    // 2 puts the first input on both outputs. Without an input array the bypass gives silence.
    for (const Row& row : {Row{1, false}, Row{0, false}, Row{2, false}, Row{1, true}})
    {
        Instance copied(true, row.mode);
        copied.bypass = 1;
        if (row.nullInputs)
            copied.context.fields[5] = nullptr;
        ProcessAll({&copied}, 100);
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(copied.host->processCalls, 0);
        if (row.nullInputs)
        {
            EXPECT_TRUE(copied.OutputsAre(0, 0.0f, 100));
            EXPECT_TRUE(copied.OutputsAre(1, 0.0f, 100));
            continue;
        }
        EXPECT_TRUE(copied.OutputIsInput(0, 0, 100));
        if (row.mode == 0)
            EXPECT_TRUE(copied.OutputsAre(1, 9.0f, 100)) << "mono writes one channel";
        else
            EXPECT_TRUE(copied.OutputIsInput(1, row.mode == 2 ? 0 : 1, 100));
        // Sample 100 is the first one past the block, so an overrun by a single frame would
        // replace the marker.
        EXPECT_EQ(copied.context.outputs[0][100], 9.0f) << "n frames only";
    }
}

TEST(BridgeProcess, SkippedInstancesAreSilentAndTheOthersPlay)
{
    Instance rejected(false);
    Instance hosted(true);
    Instance withoutPrivateData(true);
    // Without private data the procedure cannot find the emulation, so the instance is silenced
    // even though one exists.
    withoutPrivateData.context.fields[10] = nullptr;
    ProcessAll({&rejected, &hosted, &withoutPrivateData}, 32);
    EXPECT_TRUE(rejected.OutputsAre(0, 0.0f, 32));
    EXPECT_TRUE(rejected.OutputsAre(1, 0.0f, 32));
    EXPECT_EQ(rejected.context.outputs[0][32], 9.0f);
    EXPECT_TRUE(hosted.OutputsAre(0, 0.75f, 32));
    EXPECT_TRUE(withoutPrivateData.OutputsAre(1, 0.0f, 32));
    EXPECT_EQ(withoutPrivateData.host->processCalls, 0);

    ProcessAll({&hosted}, 0);
    // The count adds up over both batches: one call for the 32 frames and one for the empty block.
    EXPECT_EQ(hosted.host->processCalls, 2) << "an empty block still reaches the plug-in";
}

TEST(BridgeProcess, AnInstanceWithoutFirstOutputIsLeftAlone)
{
    // No output array, or none for the first channel: neither the plug-in nor the silencing
    // touches the instance.
    for (const bool withoutArray : {true, false})
    {
        SCOPED_TRACE(withoutArray);
        Instance unwritten(true);
        Instance hosted(true);
        if (withoutArray)
            unwritten.context.fields[6] = nullptr;
        else
            unwritten.context.outputPointers[0] = nullptr;
        ProcessAll({&unwritten, &hosted}, 32);
        EXPECT_EQ(unwritten.host->processCalls, 0);
        // OutputsAre reads the buffers themselves, not the pointers in the context, so it still
        // works with the pointers removed. The marker shows that not even silence was written.
        EXPECT_TRUE(unwritten.OutputsAre(0, 9.0f, 32));
        EXPECT_TRUE(unwritten.OutputsAre(1, 9.0f, 32));
        EXPECT_TRUE(hosted.OutputsAre(0, 0.75f, 32)) << "the next instance plays";
    }
}

TEST(BridgeProcess, TheBypassCopyStopsAtAMissingSecondOutput)
{
    Instance copied(true, 1);
    copied.bypass = 1;
    // Mode 1 would normally fill both outputs; with the second pointer null only the first copy
    // may take place.
    copied.context.outputPointers[1] = nullptr;
    ProcessAll({&copied}, 40);
    EXPECT_EQ(copied.host->processCalls, 0);
    EXPECT_TRUE(copied.OutputIsInput(0, 0, 40));
    EXPECT_TRUE(copied.OutputsAre(1, 9.0f, 40));
}

TEST(BridgeProcess, AnInstanceRestoringItsStateIsSilent)
{
    namespace aax = platform::aax;
    Instance restoring(true);
    Instance playing(true);
    bool restoringSeen = false;
    restoring.host->onSetState = [&] {
        restoringSeen = restoring.parameters.IsRestoring();
        // This block runs while SetChunk is still on the stack, so the restoring instance must be
        // passed over and its neighbour must still play.
        ProcessAll({&restoring, &playing}, 48);
    };
    std::vector<unsigned char> bytes(sizeof(aax::AAX_SPlugInChunk) + 8, 0);
    auto* chunk = reinterpret_cast<aax::AAX_SPlugInChunk*>(bytes.data());
    // The chunk declares a total of 64 bytes and its data starts with a length of 4. It has to be
    // accepted, since a refused chunk might never reach SetState and the hook.
    chunk->fSize = 64;
    const uint32_t length = 4;
    std::memcpy(chunk->fData, &length, 4);
    ASSERT_EQ(restoring.parameters.SetChunk(aax::AAX_FourCC("Tes3"), chunk), aax::AAX_SUCCESS);
    EXPECT_TRUE(restoringSeen);
    EXPECT_EQ(restoring.host->processCalls, 0);
    EXPECT_TRUE(restoring.OutputsAre(0, 0.0f, 48));
    EXPECT_TRUE(restoring.OutputsAre(1, 0.0f, 48));
    EXPECT_EQ(restoring.context.outputs[0][48], 9.0f) << "n frames only";
    EXPECT_TRUE(playing.OutputsAre(0, 0.75f, 48));

    // After the restore the instance plays again.
    EXPECT_FALSE(restoring.parameters.IsRestoring());
    ProcessAll({&restoring}, 48);
    EXPECT_TRUE(restoring.OutputsAre(0, 0.75f, 48));
}

TEST(BridgeProcess, AnExceptionEndsTheBatchInSilence)
{
    for (const auto throws : {RecordingFakeHost::Throw::Foundation, RecordingFakeHost::Throw::Other})
    {
        AudioThreadLog::GetInstance().Drain(); // what earlier blocks left waiting, before the capture
        LogCapture log({"process"});
        // Both rounds log nearly the same line, and a rate limit left over from the first could
        // hold back the second.
        AudioThreadLog::GetInstance().ResetRateLimits();
        Instance first(true);
        Instance throwing(true, 1, -1, throws);
        Instance last(true);
        ProcessAll({&first, &throwing, &last}, 16);
        EXPECT_TRUE(first.OutputsAre(0, 0.75f, 16));
        // The emulation throws before it writes, so these zeros come from the procedure's clean-up
        // after the exception.
        EXPECT_TRUE(throwing.OutputsAre(0, 0.0f, 16));
        EXPECT_EQ(last.host->processCalls, 0);
        // The last instance was never processed, yet its buffers must not keep what the host left
        // in them.
        EXPECT_TRUE(last.OutputsAre(1, 0.0f, 16));
        // Messages from the process path wait in a queue, and only Drain hands them to the
        // capture.
        AudioThreadLog::GetInstance().Drain();
        EXPECT_TRUE(log.Contains(throws == RecordingFakeHost::Throw::Foundation ? "Exception in Process - the block failed"
                                                                                 : "Exception in Process"));
    }
}

} // namespace
