// The real bundle hosted by the bridge: found in a relocated VST3 folder, played through the
// harness at several rates and block sizes, and its state taken and restored.

#include "helpers/BundleTree.h"
#include "helpers/ProbeHost.h"

#include "bridgehost/src/BridgeHost_Parameters.h"
#include "bridgehost/src/vst3/CFakeHostVST3.h"
#include "tools/aaxhost/AaxHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace
{
using namespace Corvane;
using namespace Corvane::BridgeHost;
using namespace Corvane::BridgeHost::test;
namespace harness = Corvane::Tools::AaxHost;

// Largest absolute value among the first `count` samples, 0 when count is 0. The index is
// unchecked, so count must not exceed the vector's size.
float Peak(const std::vector<float>& samples, size_t count)
{
    float peak = 0.0f;
    for (size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// One instance per rate plays the four block sizes in turn, so each size has to leave the
// instrument with its note released before the next one starts.
TEST(BridgeBundle, TheHostedInstrumentPlaysANoteAtEveryRateAndBlockSize)
{
    BundleTree bundle(BRIDGEHOST_MODULE);
    harness::AaxHost host;
    std::string error;
    ASSERT_TRUE(bundle.LoadBridge(host, error)) << error;
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        auto instance = BundleTree::CreateFirstEffect(host, error, rate);
        ASSERT_NE(instance, nullptr) << error;
        for (const int32_t frames : {1, 64, 512, 4096})
        {
            harness::HostMidiNode* midi = instance->MidiNode(2);
            ASSERT_NE(midi, nullptr);
            // A note-on with velocity 110 at the block's first sample; sample 0 is the one
            // position that exists in a block of 1 frame too.
            midi->incoming.assign(1, platform::aax::AAX_CMidiPacket{0, 3, {0x90, 60, 110, 0}, false});
            float left = 0.0f;
            float right = 0.0f;
            // A quarter of a second of audio: at 44100 Hz that is 11025 frames, so 11025 blocks of
            // 1 frame, 21 of 512 or 2 of 4096. The lower bound of 1 keeps the loop from being
            // skipped if a block were longer than that.
            const int32_t blocks = std::max(1, static_cast<int32_t>(rate * 0.25f) / frames);
            for (int32_t block = 0; block < blocks; ++block)
            {
                ASSERT_TRUE(harness::ProcessInstances({instance.get()}, frames));
                // The note-on belongs to the first block; left in the list it would still be there
                // for the following ones and could strike the note again.
                midi->incoming.clear();
                left = std::max(left, Peak(instance->Outputs()[0], static_cast<size_t>(frames)));
                right = std::max(right, Peak(instance->Outputs()[1], static_cast<size_t>(frames)));
            }
            // The note-off gets a block of its own after the measured ones, so its release does
            // not count in the peaks.
            midi->incoming.assign(1, platform::aax::AAX_CMidiPacket{0, 3, {0x80, 60, 0, 0}, false});
            ASSERT_TRUE(harness::ProcessInstances({instance.get()}, frames));
            // The threshold of 1e-4 is 80 dB below full scale: enough to tell a sounding note from
            // silence without fixing the instrument's level. The upper bound catches output beyond
            // full scale.
            EXPECT_GT(left, 1e-4f) << rate << " Hz, " << frames << " frames";
            EXPECT_GT(right, 1e-4f) << rate << " Hz, " << frames << " frames";
            EXPECT_LE(std::max(left, right), 1.0f) << rate << " Hz, " << frames << " frames";
        }
    }
}

TEST(BridgeBundle, TheHostedStateChunkRestoresTheInstrument)
{
    BundleTree bundle(BRIDGEHOST_MODULE);
    harness::AaxHost host;
    std::string error;
    ASSERT_TRUE(bundle.LoadBridge(host, error)) << error;
    auto instance = BundleTree::CreateFirstEffect(host, error);
    ASSERT_NE(instance, nullptr) << error;
    platform::aax::AAX_IEffectParameters& parameters = instance->Parameters();
    int32_t count = 0;
    parameters.GetNumberOfParameters(&count);
    ASSERT_GT(count, 1) << "the master bypass and the hosted parameters";
    char id[32] = {};
    // Index 0 is the master bypass, so AAX index 1 is hosted parameter 0, and its ID is that
    // hosted index as text.
    parameters.GetParameterIDFromIndex(1, id, sizeof id);
    EXPECT_STREQ(id, "0");

    std::vector<unsigned char> state;
    ASSERT_EQ(instance->SaveChunk(platform::aax::AAX_FourCC("Tes3"), state), platform::aax::AAX_SUCCESS);
    uint32_t length = 0;
    // The saved chunk is a 56-byte header, a 32-bit length, then the hosted bytes. fSize therefore
    // has to be the length plus 56 + 4.
    std::memcpy(&length, state.data() + 56, 4);
    EXPECT_EQ(reinterpret_cast<platform::aax::AAX_SPlugInChunk*>(state.data())->fSize, static_cast<int32_t>(length + 60));

    // The first hosted parameter whose change shows in the hosted state.
    std::vector<unsigned char> changed;
    ChangeUntilTheStateDiffers(*instance, state, changed);
    // Without a real difference the restore below would prove nothing, since the instrument would
    // already be in the saved state.
    ASSERT_NE(changed, state) << "no hosted parameter changes the hosted state";
    ASSERT_EQ(instance->RestoreChunk(platform::aax::AAX_FourCC("Tes3"), state), platform::aax::AAX_SUCCESS);
    ASSERT_TRUE(harness::ProcessInstances({instance.get()}, 64));
    std::vector<unsigned char> restored;
    ASSERT_EQ(instance->SaveChunk(platform::aax::AAX_FourCC("Tes3"), restored), platform::aax::AAX_SUCCESS);
    // The comparison is byte by byte over the whole chunk, header included.
    EXPECT_EQ(restored, state) << "the hosted state came back whole";
}

TEST(BridgeBundle, TheEmulationFindsTheInstrumentClassAndRestoresItsState)
{
    BundleTree bundle(BRIDGEHOST_MODULE);
    RecordingOwner owner;
    testing::internal::CaptureStdout();
    CFakeHostVST3 host(owner, bundle.HostedModule());
    host.Init();
    host.Setup();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(host.GetClassName(), "Tessaro3");
    EXPECT_EQ(host.GetVendor(), "Corvane");
    ASSERT_GT(host.GetParameterCount(), 0);

    // The first automatable parameter the AAX side would describe.
    int32_t index = 0;
    std::string name;
    float value = 0.0f;
    bool automatable = false;
    // The loop leaves name, value and automatable filled for the parameter it stops at; the lines
    // below go on using them. When none qualifies, index ends at the count and the assertion stops
    // the test.
    for (; index < host.GetParameterCount(); ++index)
        if (host.GetParameterInfo(index, name, value, automatable) && automatable)
            break;
    ASSERT_LT(index, host.GetParameterCount());
    // The new value lies at least 0.25 from the current one, so the set is a real change: 0.4
    // gives 0.75, and 0.5 gives 0.25.
    const float saved = value < 0.5f ? 0.75f : 0.25f;
    host.SetParameter(index, saved);
    uint32_t size = 0;
    ASSERT_TRUE(host.GetState(size, nullptr, 0));
    // GetState reports the state's length + 60. Taking off the 56 header bytes leaves room for the
    // length word and the state itself.
    std::vector<char> data(size - 56);
    ASSERT_TRUE(host.GetState(size, data.data(), static_cast<uint32_t>(data.size())));
    // Moves the parameter to the opposite value after the save, so that reading `saved` back can
    // come from SetState alone.
    host.SetParameter(index, saved < 0.5f ? 0.75f : 0.25f);
    ASSERT_TRUE(host.SetState(size, data.data()));
    host.GetParameterInfo(index, name, value, automatable);
    EXPECT_NEAR(value, saved, 1e-3) << name;
    testing::internal::CaptureStdout();
    host.Quit();
    testing::internal::GetCapturedStdout();
}

} // namespace
