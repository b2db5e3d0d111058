/*
 * Drives one emulation without an AAX host and makes its effects visible to a test. The emulation
 * calls back into RecordingOwner, which logs parameter requests as strings in one list and hands
 * out a controller that answers the sample rate and collects latencies. For a block, BlockContext
 * supplies the pointer table in the form Process takes, with incoming MIDI read from its
 * PacketNode; a test can add an OutputNode for posted MIDI and the transport. ProbeExports works
 * from the other end: it reaches into the loaded probe module to read its record and to trigger
 * its calls to the host.
 */
#pragma once

// Plays the AAX side for one host emulation in process: an owner that records what the
// emulation asks of the AAX instance, and the context fields of one block.

#include "probes/ProbeRecord.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "bridgehost/src/vst3/IFakeHost.h"
#include "platform/aax/AAX_Interfaces.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::BridgeHost::test
{

/// An emulation that hosts nothing: every operation does nothing and reports no state. Tests
/// override what they look at.
class StubFakeHost : public IFakeHost
{
public:
    using IFakeHost::IFakeHost;
    void Init() override {}
    void Setup() override {}
    void Quit() override {}
    std::string GetVendor() override { return "Corvane"; }
    std::string GetVersion() override { return {}; }
    int32_t GetUniqueID() override { return 0; }
    int32_t GetParameterCount() override { return 0; }
    // False goes with the count of 0 above, and the reference arguments stay as the caller set
    // them.
    bool GetParameterInfo(int32_t, std::string&, float&, bool&) override { return false; }
    void Process(void* const*) override {}
    void AddInputChangeForProcessing(int32_t, double) override {}
    void SetParameter(int32_t, double) override {}
    void CloseGUI() override {}
    void CreateGUI(platform::aax::AAX_IViewContainer*) override {}
    // Leaves both sizes untouched, so a caller reads back whatever it had put there.
    void GetViewSize(float&, float&) override {}
    bool GetState(uint32_t&, void*, uint32_t) override { return false; }
    bool SetState(uint32_t, const void*) override { return false; }
};

/// True when a line of `category` at `level` carries `message` from an audio-thread log site:
/// alone, or followed by the count of the site's messages suppressed before (by earlier blocks).
inline bool HasAudioThreadMessage(LogCapture& log, std::string_view category, int level,
                                  const std::string& message)
{
    // The plain form is tried first; the loop below handles only lines that end in a suppression
    // count.
    if (log.HasMessage(category, level, message))
        return true;
    const std::string suffix = " similar messages suppressed)";
    for (const std::string& line : log.Lines())
    {
        // For message "late" and a line holding "late (12 similar messages suppressed)", with
        // "late" at position 0, start is 0, count is 0 + 4 + 2 = 6 and end is 8, so the digits
        // checked are "12".
        const size_t start = line.find(message + " (");
        const size_t end = line.rfind(suffix);
        if (start == std::string::npos || end == std::string::npos)
            continue;
        const size_t count = start + message.size() + 2;
        // Requires at least one digit and also keeps the range for all_of from running backwards.
        // The text from the message to the closing bracket is then looked up again through
        // HasMessage, since the raw line alone does not prove the category and level.
        if (end > count &&
            std::all_of(line.begin() + static_cast<std::ptrdiff_t>(count),
                        line.begin() + static_cast<std::ptrdiff_t>(end),
                        [](unsigned char c) { return std::isdigit(c) != 0; }) &&
            log.HasMessage(category, level, line.substr(start, end + suffix.size() - start)))
            return true;
    }
    return false;
}

/// The AAX controller of the instance: a sample rate and the latencies reported.
class RecordingAaxController final : public platform::aax::AAX_IController
{
public:
    // Writes the rate even when sampleRateResult is set to a failure, so a test can tell whether
    // the emulation heeds the result or just takes the value.
    platform::aax::AAX_Result GetSampleRate(float* rate) const override
    {
        *rate = sampleRate;
        return sampleRateResult;
    }
    platform::aax::AAX_Result SetSignalLatency(int32_t samples) override
    {
        // Repeated reports of the same latency are kept too, so the size of the list is the number
        // of calls.
        latencies.push_back(samples);
        return platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result PostPacket(platform::aax::AAX_CFieldIndex, const void*, uint32_t) override
    {
        return platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_IAutomationDelegate* GetAutomationDelegate() override { return nullptr; }

    // Separate from BlockContext::sampleRate, which is what the context field carries; a test that
    // changes the rate sets both unless it wants them to differ.
    float sampleRate = 48000.0f;
    platform::aax::AAX_Result sampleRateResult = platform::aax::AAX_SUCCESS;
    std::vector<int32_t> latencies;
};

// Answers the emulation's requests and logs touch, set, release and title calls in one list, so
// their relative order can be checked. Latencies go to the controller's own list and the editing
// flag keeps only its last value, so neither can be ordered against the calls.
class RecordingOwner final : public IFakeHostOwner
{
public:
    platform::aax::AAX_IController* GetAaxController() const override { return withController ? &controller : nullptr; }
    void TouchParameter(const std::string& id) override { calls.push_back("touch " + id); }
    void ReleaseParameter(const std::string& id) override { calls.push_back("release " + id); }
    platform::aax::AAX_Result SetParameterNormalizedValue(const std::string& id, double value) override
    {
        // Logged before the answer is given, so a refused request shows up as well. A value of 0.5
        // for id "gain" reads "set gain 0.500000".
        calls.push_back("set " + id + " " + std::to_string(value));
        return setResult;
    }
    void SetNotEditing(bool value) override { notEditing = value; }
    void RefreshParameterTitles() override { calls.push_back("titles"); }

    // Mutable because the const GetAaxController hands out a non-const pointer to it.
    mutable RecordingAaxController controller;
    bool withController = true;
    platform::aax::AAX_Result setResult = platform::aax::AAX_SUCCESS; ///< what a value request answers
    bool notEditing = true;
    std::vector<std::string> calls;
};

/// A MIDI node with the packets of the next block.
class PacketNode final : public platform::aax::AAX_IMIDINode
{
public:
    platform::aax::AAX_CMidiStream* GetNodeBuffer() override
    {
        // The stream is rebuilt from the vector at each call and points straight into it, so a
        // later Add may leave an earlier buffer pointer dangling. Reading does not consume the
        // packets: they are delivered again in the next block unless the test clears them.
        mStream.mBufferSize = static_cast<uint32_t>(packets.size());
        mStream.mBuffer = packets.empty() ? nullptr : packets.data();
        return &mStream;
    }
    platform::aax::AAX_Result PostMIDIPacket(platform::aax::AAX_CMidiPacket*) override
    {
        return platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_ITransport* GetTransport() override { return nullptr; }

    void Add(uint8_t status, uint8_t d1, uint8_t d2, uint32_t time = 0, bool immediate = false)
    {
        platform::aax::AAX_CMidiPacket packet;
        packet.mTimestamp = time;
        packet.mLength = 3;
        packet.mData[0] = status;
        packet.mData[1] = d1;
        packet.mData[2] = d2;
        packet.mIsImmediate = immediate;
        packets.push_back(packet);
    }

    std::vector<platform::aax::AAX_CMidiPacket> packets;

private:
    platform::aax::AAX_CMidiStream mStream;
};

/// A transport that plays or stands at a tick position.
class TestTransport final : public platform::aax::AAX_ITransport
{
public:
    platform::aax::AAX_Result GetCurrentTempo(double* value) const override
    {
        // The comma operator stores the value first and then yields the result code; the other
        // one-line getters work the same way.
        return *value = 90.0, platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override
    {
        *numerator = 3;
        *denominator = 4;
        return platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result IsTransportPlaying(bool* value) const override
    {
        return *value = playing, platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result GetCurrentNativeSampleLocation(int64_t* value) const override
    {
        return *value = 4800, platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result GetCurrentTickPosition(int64_t* value) const override
    {
        return *value = 1920000, platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_Result GetCustomTickPosition(int64_t* value, int64_t location) const override
    {
        // Keeps the location for the test. The answer is a fixed 7, far from the 1920000 of
        // GetCurrentTickPosition, so the result shows which of the two was used.
        customTickLocation = location;
        return *value = 7, platform::aax::AAX_SUCCESS;
    }

    bool playing = false;
    mutable int64_t customTickLocation = -1; ///< the sample location the custom tick position was asked for
};

/// The transport node (field 4) and the MIDI output node (field 3, records what is posted).
class OutputNode final : public platform::aax::AAX_IMIDINode
{
public:
    platform::aax::AAX_CMidiStream* GetNodeBuffer() override { return nullptr; }
    platform::aax::AAX_Result PostMIDIPacket(platform::aax::AAX_CMidiPacket* packet) override
    {
        // Stores a copy, so the record does not depend on how long the caller's packet lives.
        posted.push_back(*packet);
        return platform::aax::AAX_SUCCESS;
    }
    platform::aax::AAX_ITransport* GetTransport() override { return &transport; }

    TestTransport transport;
    std::vector<platform::aax::AAX_CMidiPacket> posted;
};

/// The context fields of one block of up to kFrames frames, stereo in and out.
struct BlockContext
{
    // The channel buffers have this fixed length, so frames must stay within it.
    static constexpr int32_t kFrames = 8192;

    BlockContext()
    {
        for (size_t c = 0; c < 2; ++c)
        {
            // The buffers get their full size before their addresses are taken; resizing them
            // later would leave the pointer arrays stale.
            inputs[c].assign(kFrames, 0.0f);
            outputs[c].assign(kFrames, 0.0f);
            inputPointers[c] = inputs[c].data();
            outputPointers[c] = outputs[c].data();
        }
        // Slots hold addresses, so changing sampleRate or frames between blocks takes effect
        // without touching the table. Slots 0, 3, 4, 7, 9 and 10 stay null until a test fills
        // them.
        fields[1] = &sampleRate;
        // Converted to the interface first, because a void pointer must be cast back to the very
        // type it was made from.
        fields[2] = static_cast<platform::aax::AAX_IMIDINode*>(&midi);
        fields[5] = inputPointers.data();
        fields[6] = outputPointers.data();
        fields[8] = &frames;
    }
    // A copy's table would still point at the members of the original.
    BlockContext(const BlockContext&) = delete;
    BlockContext& operator=(const BlockContext&) = delete;

    void* const* Fields() const noexcept { return fields.data(); }

    float sampleRate = 48000.0f;
    int32_t frames = 64;
    PacketNode midi;
    std::array<std::vector<float>, 2> inputs;
    std::array<std::vector<float>, 2> outputs;
    std::array<float*, 2> inputPointers{};
    std::array<float*, 2> outputPointers{};
    std::array<void*, 11> fields{};
};

/// A probe module's test exports, through a handle of its own (the module stays loaded while
/// the emulation holds it too).
class ProbeExports
{
public:
    // Opening a module that is already loaded gives the same instance with a higher reference
    // count, so the record read here is the one the emulation's calls write to.
    explicit ProbeExports(const std::string& path) : mHandle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~ProbeExports()
    {
        if (mHandle != nullptr)
            dlclose(mHandle);
    }
    // Each handle stands for one dlopen; a copy would close it twice.
    ProbeExports(const ProbeExports&) = delete;
    ProbeExports& operator=(const ProbeExports&) = delete;

    Probe::ProbeRecord& Record() const
    {
        // The reference points into the module's own memory, so it must not be used once the last
        // handle to the module is closed.
        return *reinterpret_cast<ProbeGetRecordFunction>(dlsym(mHandle, "ProbeGetRecord"))();
    }
    int32_t Restart(int32_t flags, int32_t latency) const
    {
        return reinterpret_cast<ProbeRestartFunction>(dlsym(mHandle, "ProbeRestart"))(flags, latency);
    }
    void OutputChange(uint32_t id, double value) const
    {
        reinterpret_cast<ProbeOutputChangeFunction>(dlsym(mHandle, "ProbeOutputChange"))(id, value);
    }
    void SetEventInputs(int32_t count) const
    {
        reinterpret_cast<ProbeSetEventInputsFunction>(dlsym(mHandle, "ProbeSetEventInputs"))(count);
    }
    void SetVariant(int32_t variant) const
    {
        reinterpret_cast<ProbeSetVariantFunction>(dlsym(mHandle, "ProbeSetVariant"))(variant);
    }
    int32_t ViewNotify(int32_t parameterIndex, int32_t kind) const
    {
        return reinterpret_cast<ProbeViewNotifyFunction>(dlsym(mHandle, "ProbeViewNotify"))(parameterIndex,
                                                                                            kind);
    }
    void ReleaseHeldView() const
    {
        reinterpret_cast<ProbeReleaseHeldViewFunction>(dlsym(mHandle, "ProbeReleaseHeldView"))();
    }
    int32_t ViewResize(int32_t width, int32_t height) const
    {
        return reinterpret_cast<ProbeViewResizeFunction>(dlsym(mHandle, "ProbeViewResize"))(width, height);
    }

private:
    void* mHandle;
};

} // namespace Corvane::BridgeHost::test
