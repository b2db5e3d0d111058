/*
 * Runs a VST 2.4 effect as the plug-in behind an AAX instance, turning each host operation into
 * dispatcher, parameter or processReplacing calls on one AEffect. The constructor loads the module
 * and creates the effect, Init opens it, Setup gives it the sample rate, Process feeds it blocks,
 * and Quit closes it before the destructor unloads the module. A null effect pointer marks an
 * instance without a plug-in, and the operations test for it before they touch the effect. Calls
 * in the other direction arrive in HostCall, which relies on state the forward calls leave behind:
 * the time record and current context from Process, and the view container from CreateGUI.
 */
#include "bridgehost/src/vst2/CFakeHostVST2.h"

#include "bridgehost/src/FakeHostCalls.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "basictools/log/LogAssertion.h"
#include "platform/aax/AAX_CHostServices.h"
#include "platform/vst2/Vst2Wrapper.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace Corvane::BridgeHost
{
namespace
{
namespace aax = platform::aax;

/// Ticks per quarter note of the AAX tick position.
constexpr double kTicksPerQuarter = 960000.0;
/// What the hosted-state chunk adds to the effect's chunk (its 56 header bytes and 4 more).
constexpr uint32_t kStateOverhead = 60;
/// Time information flags: quarter-note position, tempo and time signature valid; playing.
constexpr int kTimeInfoValid = 0x2600;
constexpr int kTimeInfoPlaying = 0x2;
/// Largest channel count the check sequence gives buffers for.
constexpr int kMaxCheckChannels = 64;

// Turns a can-do answer into log text by its sign: 1 gives "yes", 0 gives "don't know" and -1
// gives "definitely not!".
const char* CanDoText(VstIntPtr answer)
{
    if (answer > 0)
        return "yes";
    return answer == 0 ? "don't know" : "definitely not!";
}
} // namespace

// Failure here is not reported to the caller: each early return leaves mEffect null, and the later
// operations then do nothing or give their empty answers.
CFakeHostVST2::CFakeHostVST2(IFakeHostOwner& owner, const std::string& path) : IFakeHost(owner)
{
    CLog::GetInstance().Log("bundle", CLog::kInfo, "HOST> Load library...");
    std::string error;
    if (!mModule.Open(path, error))
    {
        CLog::GetInstance().Log("process", CLog::kNotice, "Library not found - Path = ", path);
        return;
    }
    CLog::GetInstance().Log("process", CLog::kInfo, "Loaded.");
    const platform::vst2::PluginMain entry = mModule.FindEntry();
    if (entry == nullptr)
    {
        CLog::GetInstance().Log("bundle", CLog::kError, "VST Plugin main entry not found (", path, ")");
        return;
    }
    CLog::GetInstance().Log("bundle", CLog::kDebug, "HOST> Create effect in progress...");
    // The entry runs plug-in code, so it is called under the guard; a throw gives the null
    // fallback and ends in the same error line as an entry that returns no effect.
    mEffect = Guarded("CreateEffect", static_cast<AEffect*>(nullptr), [&] { return CreateEffect(entry); });
    if (mEffect != nullptr)
        CLog::GetInstance().Log("bundle", CLog::kNotice, "Audio Effect ok");
    else
        CLog::GetInstance().Log("bundle", CLog::kError, "Failed to create effect instance (", path, ")");
}

CFakeHostVST2::~CFakeHostVST2()
{
    CLog::GetInstance().Log("bundle", CLog::kInfo, "HOST> Unload library...");
    // The effect's code lives in the module, so the pointer is dropped before the module is
    // closed. Nothing is dispatched here: the closing calls belong to Quit, which needs the module
    // still loaded.
    mEffect = nullptr;
    mModule.Close();
}

// Must run once the constructor has made the effect and before MIDI can be delivered, since the
// event block that Process needs is made here.
void CFakeHostVST2::Init()
{
    Guarded("Init", [&] {
        if (mEffect == nullptr)
            return;
        CLog::GetInstance().Log("bundle", CLog::kDebug, "HOST> Create effect done");
        // Attach comes before effOpen because the effect may call back while it opens, and
        // HostCall answers an unattached effect only on version, idle, vendor and product.
        Attach(mEffect);
        Dispatch(mEffect, effOpen);
        Dispatch(mEffect, effMainsChanged, 0, 1);
        // The check sequence calls the effect many times and runs processing, so it is tied to the
        // debug level of the "bundle" log. It leaves the effect suspended; Setup later switches it
        // on again.
        if (CLog::GetInstance().IsEnabled("bundle", CLog::kDebug))
            RunCheckSequence();
        Dispatch(mEffect, effSetProgram, 0, 0);
        // One block is allocated here and reused for each MIDI packet, so Process allocates none.
        // The pointer refers to the block's own MIDI event, which stays valid because the block
        // lives on the heap and is not moved.
        mEventBlock = std::make_unique<EventBlock>();
        mEventBlock->events[0] = reinterpret_cast<VstEvent*>(&mEventBlock->midi);
    });
}

// Exercises the effect and logs what it answers: texts, programs, parameters, can-do queries and
// five blocks of silence. It has no guard of its own; Init calls it inside one, so a throw here
// also skips the rest of Init.
void CFakeHostVST2::RunCheckSequence()
{
    CLog& log = CLog::GetInstance();
    log.Log("init", CLog::kDebug, "*** This is a ", sizeof(void*) * 8, " Bit Build! ***");
    log.Log("init", CLog::kDebug, "VstIntPtr = ", sizeof(VstIntPtr), " Bytes, VstInt32 = ", sizeof(t_fstInt32),
            " Bytes, Pointer = ", sizeof(void*), " Bytes, AEffect = ", sizeof(AEffect), " Bytes");
    log.Log("bundle", CLog::kDebug, "HOST> Init check sequence...");
    log.Log("bundle", CLog::kDebug, "HOST> Gathering properties...");
    log.Log("bundle", CLog::kDebug, "Effect Name = ", EffectText(effGetEffectName));
    log.Log("bundle", CLog::kDebug, "Vendor = ", EffectText(effGetVendorString));
    log.Log("bundle", CLog::kDebug, "Product = ", EffectText(effGetProductString));
    log.Log("bundle", CLog::kDebug, "numPrograms = ", mEffect->numPrograms, " numParams = ", mEffect->numParams,
            " numInputs = ", mEffect->numInputs, " numOutputs = ", mEffect->numOutputs);
    for (int program = 0; program < mEffect->numPrograms; ++program)
        log.Log("bundle", CLog::kDebug, "Program ", program, ": ", EffectText(effGetProgramNameIndexed, program));
    log.Log("bundle", CLog::kDebug, "Iterate Program OK");
    for (int parameter = 0; parameter < mEffect->numParams; ++parameter)
    {
        // The function pointers of an AEffect can be null, so a missing getter is logged as 0
        // instead of being called.
        const float value = mEffect->getParameter != nullptr ? mEffect->getParameter(mEffect, parameter) : 0.0f;
        log.Log("bundle", CLog::kDebug, "Param ", parameter, ": ", EffectText(effGetParamName, parameter), " [",
                EffectText(effGetParamDisplay, parameter), "] normalized = ", value);
    }
    log.Log("bundle", CLog::kDebug, "Iterate parameters OK");
    for (const char* name : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"})
        log.Log("bundle", CLog::kDebug, "Can do ", name, "... ",
                CanDoText(Dispatch(mEffect, effCanDo, 0, 0, const_cast<char*>(name))));
    log.Log("bundle", CLog::kDebug, "Can-Do OK");

    log.Log("bundle", CLog::kDebug, "HOST> Resume effect...");
    Dispatch(mEffect, effMainsChanged, 0, 1);
    // The clamp turns a negative count into 0 and bounds the allocation below; without it a
    // negative count would become a huge size_t.
    const int inputs = std::clamp<int>(mEffect->numInputs, 0, kMaxCheckChannels);
    const int outputs = std::clamp<int>(mEffect->numOutputs, 0, kMaxCheckChannels);
    std::vector<std::vector<float>> buffers(static_cast<size_t>(inputs + outputs), std::vector<float>(kCheckFrames));
    // Inputs come first and outputs follow in one pointer array. With 2 inputs and 2 outputs there
    // are 4 buffers and 6 pointers, and the outputs start at pointers[2]. The two extra null
    // entries keep both array addresses inside the vector even when a count is 0.
    std::vector<float*> pointers(buffers.size() + 2, nullptr);
    for (size_t c = 0; c < buffers.size(); ++c)
        pointers[c] = buffers[c].data();
    for (int call = 0; call < 5; ++call)
    {
        log.Log("bundle", CLog::kDebug, "HOST> Process Replacing...");
        if (mEffect->processReplacing != nullptr)
            mEffect->processReplacing(mEffect, pointers.data(), pointers.data() + inputs, kCheckFrames);
    }
    log.Log("bundle", CLog::kDebug, "HOST> Suspend effect...");
    Dispatch(mEffect, effMainsChanged, 0, 0);
    log.Log("bundle", CLog::kDebug, "HOST> Done...");
}

// The effect writes into a local buffer, so the text is copied out before returning. An effect
// that writes nothing gives an empty string, and strnlen stops the read at 256 bytes if no
// terminator was written. Callers check mEffect first.
std::string CFakeHostVST2::EffectText(int opcode, int index)
{
    char text[256] = {};
    Dispatch(mEffect, opcode, index, 0, text);
    return std::string(text, strnlen(text, sizeof text));
}

// Takes the sample rate from the AAX controller and hands it to the effect. A failed query or a
// rate of 0 keeps the rate already held, which starts at 44100.
void CFakeHostVST2::Setup()
{
    Guarded("Setup", [&] {
        if (mEffect == nullptr)
            return;
        if (aax::AAX_IController* controller = Owner().GetAaxController())
        {
            float rate = 0.0f;
            if (controller->GetSampleRate(&rate) != aax::AAX_SUCCESS)
                aax::AAX_CHostServices::HandleAssertFailure("bridgehost/src/vst2/CFakeHostVST2", __LINE__,
                                                            "res == AAX_SUCCESS");
            else if (rate > 0.0f)
                mSampleRate = rate;
        }
        else
        {
            mSampleRate = 44100.0;
            CLOG("warning", CLog::kNotice, " Setup hard-coded to 44100");
        }
        mTimeInfo.sampleRate = mSampleRate;
        // The rate is changed between suspend (value 0) and resume (value 1), because an effect
        // may size its buffers for the new rate when it resumes. The rate itself travels in the
        // float argument.
        Dispatch(mEffect, effMainsChanged, 0, 0);
        Dispatch(mEffect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(mSampleRate));
        Dispatch(mEffect, effMainsChanged, 0, 1);
    });
}

void CFakeHostVST2::Quit()
{
    Guarded("Quit", [&] {
        if (mEffect == nullptr)
            return;
        // The editor must go before effClose, which ends the effect it belongs to. CloseGUI has
        // its own guard, so a throw while the editor closes does not stop the rest of this
        // shutdown.
        if (mContainer != nullptr)
            CloseGUI();
        mEventBlock.reset();
        CLOG("fakehost", CLog::kInfo);
        Dispatch(mEffect, effMainsChanged, 0, 0);
        Dispatch(mEffect, effClose);
        // After effClose the effect must not be used again. The null pointer turns later
        // operations into no-ops and makes a second Quit return early.
        mEffect = nullptr;
    });
}

std::string CFakeHostVST2::GetVendor()
{
    return Guarded("GetVendor", std::string(), [&] { return mEffect != nullptr ? EffectText(effGetVendorString) : std::string(); });
}

std::string CFakeHostVST2::VersionText(int32_t version)
{
    if (version == 0)
        return {};
    // The shifts work on the unsigned value, so a version with its top bit set does not drag sign
    // bits into the bytes.
    const auto bits = static_cast<uint32_t>(version);
    int shift = 24;
    // Skips leading zero bytes but stops at the lowest one. For 0x00010003 the shift falls from 24
    // to 16 and the text becomes "V1.0.3": zero bytes after the first non-zero one are kept.
    while (shift > 0 && ((bits >> shift) & 0xFF) == 0)
        shift -= 8;
    std::string text = "V";
    for (; shift >= 0; shift -= 8)
    {
        text += std::to_string((bits >> shift) & 0xFF);
        if (shift > 0)
            text += '.';
    }
    return text;
}

std::string CFakeHostVST2::GetVersion()
{
    return Guarded("GetVersion", std::string(), [&] {
        if (mEffect == nullptr)
            return std::string();
        const auto version = static_cast<int32_t>(Dispatch(mEffect, effGetVendorVersion));
        CLog::GetInstance().Log("fakehost", CLog::kDebug, "Vendor version = _", version, "_");
        return VersionText(version);
    });
}

int32_t CFakeHostVST2::GetUniqueID()
{
    // Without an effect the id is -1 rather than 0, because 0 is a value the identity check
    // accepts.
    return mEffect != nullptr ? mEffect->uniqueID : -1;
}

int32_t CFakeHostVST2::GetParameterCount()
{
    return mEffect != nullptr ? mEffect->numParams : -1;
}

bool CFakeHostVST2::GetParameterInfo(int32_t index, std::string& name, float& value, bool& automatable)
{
    return Guarded("GetParameterInfo", false, [&] {
        // GetParameterCount is -1 without an effect, so each index fails this test and the code
        // below can use mEffect without a null check. On refusal the output arguments are left as
        // they were.
        if (index < 0 || index >= GetParameterCount())
        {
            FailAssertion("fakehost", "0<=inID && inID<GetParameterCount()", __FILE__, __LINE__,
                          "Bad access to parameters info\n[LOG] ## inID = " + std::to_string(index) +
                              "\n[LOG] ## GetParameterCount() = " + std::to_string(GetParameterCount()));
            return false;
        }
        name = EffectText(effGetParamName, index);
        value = mEffect->getParameter != nullptr ? mEffect->getParameter(mEffect, index) : 0.0f;
        // Each parameter of a VST2 effect is reported as automatable; the effect is not asked.
        automatable = true;
        return true;
    });
}

// Despite the queue-like name, the value is applied to the effect at once, narrowed to float.
// Without an effect, without a setter or with an index out of range, the call is logged and
// otherwise ignored.
void CFakeHostVST2::AddInputChangeForProcessing(int32_t index, double value)
{
    Guarded("AddInputChangeForProcessing", [&] {
        CLog::GetInstance().Log("process", CLog::kDebug, "VST2> AddInputChangeForProcessing... ", index, " ", value);
        if (mEffect != nullptr && mEffect->setParameter != nullptr && index >= 0 && index < mEffect->numParams)
            mEffect->setParameter(mEffect, index, static_cast<float>(value));
    });
}

// Handles one audio block: refreshes the time record, delivers the incoming MIDI, then lets the
// effect render. It has its own try block instead of Guarded because a throw must also clear the
// outputs, and because it logs through the audio-thread logger.
void CFakeHostVST2::Process(void* const* context)
{
    if (mEffect == nullptr || context == nullptr)
        return;
    float* const* outputs = Field<float* const>(context, 6);
    const int32_t* frameField = Field<const int32_t>(context, 8);
    const int32_t frames = frameField != nullptr ? *frameField : 0;
    try
    {
        // Published before any call into the effect, so that MIDI the effect sends during this
        // block finds its output node through PostMidiOut.
        mCurrentContext.store(context, std::memory_order_release);
        AUDIO_THREAD_LOG("process", CLog::kDebug, "VST2> Process Replacing...");
        // The flags are rewritten for each block; otherwise the playing bit would stay set after
        // the transport stops. The record must be filled before the effect runs, since the effect
        // reads it through audioMasterGetTime.
        mTimeInfo.flags = kTimeInfoValid;
        if (const float* rate = Field<const float>(context, 1))
            mTimeInfo.sampleRate = *rate;
        if (auto* transportNode = Field<aax::AAX_IMIDINode>(context, 4))
            if (aax::AAX_ITransport* transport = transportNode->GetTransport())
            {
                int64_t location = 0;
                transport->GetCurrentNativeSampleLocation(&location);
                mTimeInfo.samplePos = static_cast<double>(location);
                transport->GetCurrentTempo(&mTimeInfo.tempo);
                int32_t numerator = 4;
                int32_t denominator = 4;
                transport->GetCurrentMeter(&numerator, &denominator);
                mTimeInfo.timeSigNumerator = numerator;
                mTimeInfo.timeSigDenominator = denominator;
                int64_t ticks = 0;
                transport->GetCurrentTickPosition(&ticks);
                // Converts ticks to quarter notes: 1,440,000 ticks become position 1.5.
                mTimeInfo.ppqPos = static_cast<double>(ticks) * (1.0 / kTicksPerQuarter);
                bool playing = false;
                transport->IsTransportPlaying(&playing);
                if (playing)
                    mTimeInfo.flags |= kTimeInfoPlaying;
            }
        auto* input = Field<aax::AAX_IMIDINode>(context, 2);
        const aax::AAX_CMidiStream* stream = input != nullptr ? input->GetNodeBuffer() : nullptr;
        // The event block is null before Init and after Quit, and then incoming MIDI is skipped.
        if (stream != nullptr && stream->mBuffer != nullptr && mEventBlock != nullptr)
        {
            VstMidiEvent& event = mEventBlock->midi;
            for (uint32_t i = 0; i < stream->mBufferSize; ++i)
            {
                const aax::AAX_CMidiPacket& packet = stream->mBuffer[i];
                AUDIO_THREAD_LOG("midi", CLog::kError, "VST2 > Push Input Event... NdNode = ", stream->mBufferSize);
                // The shared event is cleared for each packet, so no field carries over from the
                // previous one. Every packet goes out in its own effProcessEvents call, in buffer
                // order, before the block is rendered.
                event = VstMidiEvent{};
                event.type = kVstMidiType;
                event.byteSize = sizeof(VstMidiEvent);
                event.deltaFrames = static_cast<int>(packet.mTimestamp);
                event.flags = packet.mIsImmediate ? 1 : 0;
                std::memcpy(event.midiData, packet.mData, sizeof event.midiData);
                event.noteOffVelocity = static_cast<short>(packet.mData[2]);
                mEventBlock->numEvents = 1;
                Dispatch(mEffect, effProcessEvents, 0, 0, mEventBlock.get());
            }
        }
        // A block without frames still delivers its MIDI and time but renders nothing. The casts
        // only fit the const context pointers to the VST2 signature.
        if (mEffect->processReplacing != nullptr && frames > 0)
            mEffect->processReplacing(mEffect, const_cast<float**>(Field<float* const>(context, 5)),
                                      const_cast<float**>(outputs), frames);
    }
    catch (...)
    {
        // A block that threw is silence.
        AUDIO_THREAD_LOG("process", CLog::kError, "Exception in Process");
        // Only the first two outputs are cleared, and a channel the host left null is skipped.
        if (outputs != nullptr && frames > 0)
            for (int c = 0; c < 2; ++c)
                if (outputs[c] != nullptr)
                    std::fill_n(outputs[c], frames, 0.0f);
    }
    // Reached after a normal block and after a throw alike, so the context pointer never outlives
    // the block it belongs to.
    mCurrentContext.store(nullptr, std::memory_order_release);
}

// Sends the effect's MIDI to the AAX output node of the block being processed. Outside Process
// there is no current context, and the events are dropped.
void CFakeHostVST2::PostMidiOut(const VstEvents* events)
{
    void* const* context = mCurrentContext.load(std::memory_order_acquire);
    if (context == nullptr || events == nullptr || events->numEvents <= 0)
        return;
    auto* output = Field<aax::AAX_IMIDINode>(context, 3);
    if (output == nullptr)
        return;
    for (int i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = events->events[i];
        // Other event types have a different layout, so the type is tested before the cast to a
        // MIDI event. A negative size is refused because it would become a huge unsigned length in
        // the copy below.
        if (event == nullptr || event->type != kVstMidiType || event->byteSize < 0)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        aax::AAX_CMidiPacket packet;
        // A negative frame offset is raised to 0, since it would otherwise wrap in the packet's
        // timestamp.
        packet.mTimestamp = static_cast<aax::AAX_CTimestamp>(std::max(0, event->deltaFrames));
        // The cap of 4 keeps the copy within the MIDI bytes of the event: a byteSize of 24 copies
        // 4 bytes.
        packet.mLength = static_cast<uint32_t>(std::min(event->byteSize, 4));
        std::memcpy(packet.mData, midi->midiData, packet.mLength);
        output->PostMIDIPacket(&packet);
    }
}

// Answers in two stages. The first switch uses constants only, so it also serves an effect that is
// not attached yet, for instance while it is being created. The second uses the owner, the time
// record and the container, and is reached only once attached.
VstIntPtr CFakeHostVST2::HostCall(AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float opt, bool attached)
{
    switch (opcode)
    {
    case audioMasterVersion: return kHostVersion;
    case platform::vst2::kHostOpcodeIdle: return 1;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (ptr != nullptr)
        {
            char* text = static_cast<char*>(ptr);
            std::memset(text, 0, 64);
            // The buffer is zeroed for 64 bytes and at most 63 are copied, so the text always ends
            // in a terminator.
            std::strncpy(text, kHostName, 63);
        }
        return 1;
    default: break;
    }
    if (!attached)
        return 0;
    switch (opcode)
    {
    case audioMasterAutomate:
        CLog::GetInstance().Log("fakehost", CLog::kDebug, "Plugin asked us to automate parameter ", index, " ", opt);
        // The AAX parameter id is the effect's index as decimal text, so index 3 becomes "3". A
        // refusal by the owner is reported as an assertion, and the effect gets 0 either way.
        if (Owner().SetParameterNormalizedValue(std::to_string(index), opt) != aax::AAX_SUCCESS)
        {
            aax::AAX_CHostServices::HandleAssertFailure("bridgehost/src/vst2/CFakeHostVST2", __LINE__,
                                                        "res == AAX_SUCCESS");
        }
        return 0;
    // Hands out the address of the member itself, not a copy. The pointer stays valid while this
    // object lives, and Process rewrites what it points to in each block.
    case audioMasterGetTime: return reinterpret_cast<VstIntPtr>(&mTimeInfo);
    case audioMasterProcessEvents: PostMidiOut(static_cast<const VstEvents*>(ptr)); return 0;
    case audioMasterSizeWindow:
        CLog::GetInstance().Log("fakehost", CLog::kInfo, "VST2 - staticHostCallback - audioMasterSizeWindow \n[LOG] ## index = ",
                                index, "\n[LOG] ## value = ", value);
        // For this opcode the index carries the width and the value the height. A size below 1 or
        // a request without an open view changes nothing, though the answer is still 1.
        if (mContainer != nullptr && index >= 1 && value >= 1)
        {
            aax::AAX_Point size;
            size.horz = static_cast<float>(index);
            size.vert = static_cast<float>(value);
            mContainer->SetViewSize(size);
        }
        return 1;
    case audioMasterGetSampleRate:
        CLog::GetInstance().Log("fakehost", CLog::kWarning, "VST2 - audioMasterGetSampleRate ");
        return static_cast<VstIntPtr>(mSampleRate);
    default:
        AUDIO_THREAD_LOG("fakehost", CLog::kDebug, "VST2 - staticHostCallback - .. opcode = ", opcode);
        return 0;
    }
}

// The effect fills in a pointer to a rectangle of its own, which stays null if it has no answer;
// width and height are then left untouched. Callers must have checked mEffect.
bool CFakeHostVST2::EditorRect(int& width, int& height)
{
    ERect* rect = nullptr;
    Dispatch(mEffect, effEditGetRect, 0, 0, &rect);
    if (rect == nullptr)
        return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
}

void CFakeHostVST2::CreateGUI(aax::AAX_IViewContainer* container)
{
    Guarded("CreateGUI", [&] {
        mResizePending = true;
        // Stored before effEditOpen, so a size request the effect makes while opening already
        // reaches the container through HostCall.
        mContainer = container;
        if (mEffect == nullptr || container == nullptr)
            return;
        int width = 0;
        int height = 0;
        // The rectangle and the can-do answer are not used here. The view gets its size from
        // TimerWakeup, which asks again once the editor is open and mResizePending is set.
        EditorRect(width, height);
        Dispatch(mEffect, effCanDo, 0, 0, const_cast<char*>("hasCockosViewAsConfig"));
        Dispatch(mEffect, effEditOpen, 0, 0, container->GetPtr());
    });
}

void CFakeHostVST2::CloseGUI()
{
    Guarded("CloseGUI", [&] {
        if (mEffect != nullptr)
        {
            CLOG("gui", CLog::kInfo, "HOST> Close editor...");
            Dispatch(mEffect, effEditClose);
        }
        // Cleared only after effEditClose, so the view remains known while the editor shuts down.
        // From here on, size requests and timer ticks no longer reach a container.
        mContainer = nullptr;
        mResizePending = false;
    });
}

// Without an effect or an editor rectangle, width and height keep the values the caller passed in.
void CFakeHostVST2::GetViewSize(float& width, float& height)
{
    Guarded("GetViewSize", [&] {
        if (mEffect == nullptr)
            return;
        CLog::GetInstance().Log("gui", CLog::kInfo, "Ask Get View Size...");
        ERect* rect = nullptr;
        Dispatch(mEffect, effEditGetRect, 0, 0, &rect);
        if (rect == nullptr)
        {
            FailAssertion("gui", "eRect != 0", __FILE__, __LINE__, "the effect gives no editor rectangle");
            return;
        }
        width = static_cast<float>(rect->right - rect->left);
        height = static_cast<float>(rect->bottom - rect->top);
        CLog::GetInstance().Log("gui", CLog::kInfo, "VST2 Get View Size Width = ", width, " - Height = ", height);
        CLog::GetInstance().Log("gui", CLog::kDebug, "eRect->top = ", rect->top, " eRect->left = ", rect->left,
                                " eRect->bottom = ", rect->bottom, " eRect->right = ", rect->right);
    });
}

// Gives the open editor its idle time and, once per opening, fits the AAX view to it.
int32_t CFakeHostVST2::TimerWakeup()
{
    Guarded("TimerWakeup", [&] {
        if (mEffect == nullptr)
            return;
        Dispatch(mEffect, effEditIdle);
        int width = 0;
        int height = 0;
        // The rectangle is asked for only while a resize is pending. If the effect has none yet,
        // the flag stays set and the next tick tries again; after one success the ticks only idle
        // the editor.
        if (mResizePending && mContainer != nullptr && EditorRect(width, height))
        {
            CLog::GetInstance().Log("gui", CLog::kInfo, "VST2 - TimerWakeup set view size to ", width, "x", height);
            aax::AAX_Point size;
            size.horz = static_cast<float>(width);
            size.vert = static_cast<float>(height);
            mContainer->SetViewSize(size);
            mResizePending = false;
        }
    });
    return 0;
}

// Serves two kinds of call: with null data it reports only the size, otherwise it also copies the
// state. The effect is asked for its chunk each time, so the size can differ between the two calls
// and is checked against the capacity again.
bool CFakeHostVST2::GetState(uint32_t& outSize, void* data, uint32_t capacity)
{
    return Guarded("GetState", false, [&] {
        // Set before the effect is tested, so an instance without one succeeds with 60 bytes and
        // an empty state.
        outSize = kStateOverhead;
        if (mEffect == nullptr)
            return true;
        void* chunk = nullptr;
        const VstIntPtr n = Dispatch(mEffect, effGetChunk, 0, 0, &chunk);
        // Refuses a negative length, a length without data, and one so large that adding the
        // overhead would wrap the 32-bit size.
        if (n < 0 || (n > 0 && chunk == nullptr) || static_cast<uint64_t>(n) > UINT32_MAX - kStateOverhead)
        {
            CLog::GetInstance().Log("fakehost", CLog::kError, "GetState: the effect gave a chunk of ", n, " bytes");
            return false;
        }
        outSize = static_cast<uint32_t>(n) + kStateOverhead;
        if (data == nullptr)
            return true;
        // The capacity counts state bytes only, while outSize includes the overhead: a chunk of
        // 100 bytes reports 160 but needs a capacity of 100.
        if (static_cast<uint64_t>(n) > capacity)
        {
            CLog::GetInstance().Log("fakehost", CLog::kError, "GetState: the state of ", n, " bytes does not fit ",
                                    capacity, " bytes");
            return false;
        }
        // The chunk memory belongs to the effect, so it is copied out here and not freed.
        if (n > 0)
            std::memcpy(data, chunk, static_cast<size_t>(n));
        return true;
    });
}

bool CFakeHostVST2::SetState(uint32_t size, const void* data)
{
    return Guarded("SetState", false, [&] {
        // The lower bound must be tested before the subtraction below, which would wrap for a
        // smaller size. Exactly 60 is accepted and passes an empty chunk on.
        if (mEffect == nullptr || data == nullptr || size < kStateOverhead)
        {
            CLog::GetInstance().Log("fakehost", CLog::kError, "SetState: a chunk of ", size, " bytes holds no state");
            return false;
        }
        // No effect takes a state larger than a host may hand to set chunk at all.
        if (size - kStateOverhead > static_cast<uint64_t>(platform::vst2::kMaxChunkBytes))
        {
            CLog::GetInstance().Log("fakehost", CLog::kError, "SetState: a chunk of ", size, " bytes is refused");
            return false;
        }
        // The reverse of GetState: a size of 160 hands the effect 100 bytes, read from the start
        // of data. The effect's own answer is not examined, so true means the state was delivered
        // without a throw.
        Dispatch(mEffect, effSetChunk, 0, static_cast<VstIntPtr>(size - kStateOverhead), const_cast<void*>(data));
        return true;
    });
}

} // namespace Corvane::BridgeHost
