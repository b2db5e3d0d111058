/*
 * Runs a hosted VST3 plug-in behind the IFakeHost calls. The constructor loads the module and
 * picks a class from its factory, Init builds the CVST3Loader that holds the live instance, Setup
 * prepares processing, and Process turns an AAX block into loader calls. MIDI controller values
 * travel two ways: as parameter points to the processor within the block, and through mMidiRing to
 * the edit controller when TimerWakeup next runs. The editor's state is mView, mFrame and
 * mContainer, filled by CreateGUI and cleared by CloseGUI. Teardown goes editor, loader, factory,
 * module.
 */
#include "bridgehost/src/vst3/CFakeHostVST3.h"

#include "bridgehost/src/FakeHostCalls.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "basictools/log/LogAssertion.h"
#include "basictools/xml/XmlTools.h"

#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>

namespace Corvane::BridgeHost
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
namespace aax = platform::aax;

using GetFactoryProc = IPluginFactory* (PLUGIN_API*)();

// The category under which a VST3 factory lists its processor classes. ChooseClass needs it
// because a factory may list other classes too, such as separate edit controllers.
constexpr const char* kAudioModuleClass = "Audio Module Class";
/// Header bytes of an AAX chunk ahead of its data, and the length prefix of the hosted state.
constexpr uint32_t kChunkHeader = 56;
constexpr uint32_t kLengthPrefix = 4;

/// A parameter title in UTF-8 (an unpaired surrogate gives an empty name).
std::string ToUtf8(const String128 text)
{
    // String128 is a fixed array of 128 units that a title may fill without a terminator, so the
    // copy ends at a zero or at 128, whichever comes first.
    std::u16string wide;
    for (size_t index = 0; index < 128 && text[index] != 0; ++index)
        wide.push_back(static_cast<char16_t>(text[index]));
    try
    {
        return WideToUtf8(wide);
    }
    catch (...)
    {
        return {};
    }
}
} // namespace

// ---- CPlugFrame -----------------------------------------------------------------------------

tresult PLUGIN_API CPlugFrame::resizeView(IPlugView*, ViewRect* newSize)
{
    if (newSize == nullptr)
        return kInvalidArgument;
    CLog::GetInstance().Log("gui", CLog::kInfo, "Plugin ask to resize width=", newSize->getWidth(),
                            " height=", newSize->getHeight());
    // Without a container nothing is resized, yet the request is still answered with kResultOk.
    if (mContainer != nullptr)
    {
        // AAX_Point takes the vertical value first, so a request for 800 wide by 600 high becomes
        // {600, 800}.
        aax::AAX_Point size{static_cast<float>(newSize->getHeight()), static_cast<float>(newSize->getWidth())};
        mContainer->SetViewSize(size);
    }
    return kResultOk;
}

// Each pointer handed out carries a reference that the caller has to release. For an unknown
// interface the caller gets null and kNoInterface.
tresult PLUGIN_API CPlugFrame::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPlugFrame::iid))
    {
        addRef();
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
    {
        // The run loop is a member of the frame, so this pointer is valid only as long as the
        // frame itself lives.
        mRunLoop.addRef();
        *obj = static_cast<Linux::IRunLoop*>(&mRunLoop);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// The count starts at 1 for the creator, CreateGUI, and CloseGUI gives that reference back. A view
// that holds further references keeps the frame alive beyond CloseGUI.
uint32 PLUGIN_API CPlugFrame::release()
{
    // The result is kept in a local because mRefs no longer exists after the delete.
    const uint32 left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

// ---- CHandleMidi ----------------------------------------------------------------------------

void CHandleMidi::PushInputMidiEvents(aax::AAX_IMIDINode* node, CVST3Loader& loader, MidiParameterRing& ring)
{
    // No node or no buffer just means no MIDI in this block; Process goes on to run the audio.
    if (node == nullptr)
        return;
    const aax::AAX_CMidiStream* stream = node->GetNodeBuffer();
    if (stream == nullptr || stream->mBuffer == nullptr)
        return;
    platform::vst3::EventList* events = loader.GetInputEvents();
    platform::vst3::ParameterChanges& changes = loader.GetInputChanges();

    // Delivers one value twice: the processor gets a point at the packet's sample offset, and the
    // edit controller gets the value later, when TimerWakeup empties the ring on its own thread.
    // The result of TryPush is not looked at, so the processor's point does not depend on room in
    // the ring.
    const auto controllerPoint = [&](int32_t id, double value, int32_t offset) {
        changes.Add(static_cast<ParamID>(id), value, offset);
        ring.TryPush(MidiParameter{static_cast<ParamID>(id), value});
    };

    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const aax::AAX_CMidiPacket& packet = stream->mBuffer[i];
        const uint8_t status = packet.mData[0];
        const uint8_t d1 = packet.mData[1];
        const uint8_t d2 = packet.mData[2];
        // The status byte holds the message type in its high half and the channel in its low half:
        // 0x93 gives type 0x90 (note on) and channel 3, counted from zero.
        const int type = status & 0xF0;
        const int16 channel = static_cast<int16>(status & 0x0F);
        const int32_t offset = static_cast<int32_t>(packet.mTimestamp);

        Event event{};
        event.busIndex = 0;
        event.sampleOffset = offset;
        event.ppqPosition = 0;
        event.flags = packet.mIsImmediate ? Event::kIsLive : 0;

        if (type == 0x80 || type == 0x90 || type == 0xA0)
        {
            // BuildBusLayout makes event lists only for a plug-in with an event input bus. Without
            // one, notes are skipped while controllers in the same stream still become parameter
            // changes.
            if (events == nullptr)
                continue;
            if (type == 0x80)
            {
                event.type = Event::kNoteOffEvent;
                // Velocity is scaled from 0..127 to 0..1, so 64 becomes about 0.504. The note id
                // -1 means that none is assigned, which leaves channel and pitch to tie a note-off
                // to its note-on.
                event.noteOff = NoteOffEvent{channel, static_cast<int16>(d1), d2 / 127.0f, -1, 0.0f};
                AUDIO_THREAD_LOG("midi", CLog::kDebug, "CHandleMidi::PushInputMidiEvents kNoteOff - pitch:", d1);
            }
            else if (type == 0x90)
            {
                event.type = Event::kNoteOnEvent;
                event.noteOn = NoteOnEvent{channel, static_cast<int16>(d1), 0.0f, d2 / 127.0f, 0, -1};
                AUDIO_THREAD_LOG("midi", CLog::kDebug, "CHandleMidi::PushInputMidiEvents kNoteOn - pitch:", d1);
            }
            else
            {
                event.type = Event::kPolyPressureEvent;
                event.polyPressure = PolyPressureEvent{channel, static_cast<int16>(d1 & 0x7F), (d2 & 0x7F) / 127.0f, -1};
                AUDIO_THREAD_LOG("midi", CLog::kDebug, "CHandleMidi::PushInputMidiEvents kPolyPressure");
            }
            events->addEvent(event);
        }
        else if (type == 0xB0)
        {
            // The mapping table has columns beyond the 128 controllers, for channel pressure and
            // pitch bend. A data byte above 127 would pick one of those instead of a controller.
            if (d1 > 127)
            {
                AUDIO_THREAD_LOG("midi", CLog::kDebug, "CHandleMidi::PushInputMidiEvents controller number out of range ", d1);
                continue;
            }
            // Tested apart from the lookup below, since GetMidiMapping answers -1 both for a
            // channel without a table and for a controller without a parameter, and the two are
            // logged at different levels.
            if (!loader.HasMidiMapping(channel))
            {
                AUDIO_THREAD_LOG("midi", CLog::kError,
                                 "CHandleMidi::PushInputMidiEvents Input Controller Event - channel empty");
                continue;
            }
            const int32_t id = loader.GetMidiMapping(channel, d1);
            if (id == -1)
            {
                AUDIO_THREAD_LOG("midi", CLog::kWarning, "CHandleMidi::PushInputMidiEvents Param not define");
                continue;
            }
            const double value = d2 / 127.0;
            int32 queueIndex = -1;
            // The same two deliveries as controllerPoint, with the queue fetched directly so that
            // its index is at hand for the log. A null queue drops the processor's point but not
            // the ring entry.
            IParamValueQueue* queue = changes.addParameterData(static_cast<ParamID>(id), queueIndex);
            AUDIO_THREAD_LOG("midi", CLog::kDebug,
                             "CHandleMidi::PushInputMidiEvents kController AddPoint index ", queueIndex,
                             " - value ", value, " timestamp ", offset);
            int32 pointIndex = 0;
            if (queue != nullptr)
                queue->addPoint(offset, value, pointIndex);
            ring.TryPush(MidiParameter{static_cast<ParamID>(id), value});
        }
        else if (type == 0xE0)
        {
            AUDIO_THREAD_LOG("midi", CLog::kDebug, "CHandleMidi::PushInputMidiEvents kPitchBendStatus");
            const int32_t id = loader.GetMidiMapping(channel, CVST3Loader::kPitchBend);
            // The two data bytes form a 14-bit number with the high seven bits in d2. The centre
            // position, d2 = 64 and d1 = 0, gives 8192 / 16383, about 0.5; 127 and 127 give
            // exactly 1.
            if (id != -1)
                controllerPoint(id, ((d2 & 0x7F) * 128 + (d1 & 0x7F)) / 16383.0, offset);
        }
        else if (type == 0xD0)
        {
            AUDIO_THREAD_LOG("midi", CLog::kDebug, "CHandleMidi::PushInputMidiEvents kAfterTouchStatus");
            const int32_t id = loader.GetMidiMapping(channel, CVST3Loader::kChannelPressure);
            if (id != -1)
                controllerPoint(id, (d1 & 0x7F) / 127.0, offset);
        }
        else if (type == 0xC0)
        {
            AUDIO_THREAD_LOG("midi", CLog::kDebug, "CHandleMidi::PushInputMidiEvents kProgramChangeStatus");
            int32_t steps = 0;
            const int32_t id = loader.GetProgramChangeParameter(channel, steps);
            // A program number is normalised by the parameter's step count: program 32 of 64 steps
            // becomes 0.5. Numbers above the step count are ignored, as they would exceed 1, and
            // the test for steps > 0 rules out a division by zero.
            if (id != -1 && steps > 0 && d1 <= steps)
                changes.Add(static_cast<ParamID>(id), static_cast<double>(d1) / steps, offset);
        }
    }
}

// ---- CFakeHostVST3 --------------------------------------------------------------------------

CFakeHostVST3::CFakeHostVST3(IFakeHostOwner& owner, const std::string& path) : IFakeHost(owner)
{
    CLOG("fakehost", CLog::kInfo);
    CLog::GetInstance().Log("bundle", CLog::kInfo, "Load Bundle ", path);
    Guarded("CFakeHostVST3", [&] {
        if (!mModule.LoadLib(path))
            CLog::GetInstance().Log("process", CLog::kNotice, "Library not found - Path = ", path);
        // GetPluginFactory is the entry point that VST3 modules export. Its result carries a
        // reference which the destructor releases. When the library or the symbol is missing,
        // mFactory stays null, and the methods that need a factory test for that.
        const auto getFactory =
            mModule.IsLoaded() ? reinterpret_cast<GetFactoryProc>(mModule.GetSymbol("GetPluginFactory")) : nullptr;
        mFactory = getFactory != nullptr ? getFactory() : nullptr;
        if (mFactory == nullptr)
        {
            CLOG("bundle", CLog::kError, "Invalid Module ", path);
            return;
        }
        ChooseClass();
    });
}

// Goes through the class list twice. The first pass fills mClassInfo, whose cid Init uses to
// create the instance; the second fills mClassInfo2, which supplies the version text. Both stop at
// the first audio class, so they normally describe the same one.
void CFakeHostVST3::ChooseClass()
{
    const int32 count = mFactory->countClasses();
    for (int32 index = 0; index < count; ++index)
    {
        if (mFactory->getClassInfo(index, &mClassInfo) != kResultOk)
            continue;
        if (std::strcmp(mClassInfo.category, kAudioModuleClass) == 0)
            break;
    }
    void* object = nullptr;
    // IPluginFactory2 is optional. Without it mClassInfo2 keeps its zeroed fields and GetVersion
    // returns an empty string.
    if (mFactory->queryInterface(IPluginFactory2::iid, &object) != kResultOk || object == nullptr)
    {
        CLog::GetInstance().Log("fakehost", CLog::kInfo, "VST3 cast to IPluginFactory2 failed...");
        return;
    }
    auto* factory2 = static_cast<IPluginFactory2*>(object);
    for (int32 index = 0; index < count; ++index)
    {
        if (factory2->getClassInfo2(index, &mClassInfo2) != kResultOk)
            continue;
        if (std::strcmp(mClassInfo2.category, kAudioModuleClass) == 0)
            break;
    }
    // Gives back the reference from queryInterface; the one held in mFactory is separate.
    factory2->release();
}

// The order matters: the view comes from the loader's controller, the loader's objects come from
// the factory, and the code of them all lies in the module. The module is therefore freed last,
// once no call into the plug-in remains to be made.
CFakeHostVST3::~CFakeHostVST3()
{
    CLOG("fakehost", CLog::kInfo);
    Guarded("~CFakeHostVST3", [&] {
        CloseGUI();
        mHostContext.reset();
        if (mFactory != nullptr)
            mFactory->release();
        mFactory = nullptr;
    });
    mModule.Free();
}

void CFakeHostVST3::Init()
{
    Guarded("Init", [&] {
        if (mFactory == nullptr)
            return;
        mFactory->addRef(); // the host context releases the reference it was given
        mHostContext = std::make_unique<CVST3Loader>(mFactory, mClassInfo.cid, Owner());
        // The loader calls this reader from restartComponent when the plug-in reports changed
        // values. The captured this stays valid because the loader belongs to this object and is
        // destroyed in its destructor at the latest.
        mHostContext->SetParameterValueReader([this](int32_t index, float& value) {
            std::string name;
            bool automatable = false;
            return GetParameterInfo(index, name, value, automatable);
        });
        // The loader's constructor returns normally even when no instance could be made, so a null
        // processor is the sign of failure.
        if (mHostContext->GetProcessor() == nullptr)
            FailAssertion("bundle", "mVst3Loader!=0", __FILE__, __LINE__, "the plug-in's audio class could not be created");
    });
}

void CFakeHostVST3::Setup()
{
    Guarded("Setup", [&] {
        // Does nothing before Init. An offline mode set while there was no loader was kept in
        // mOffline and takes effect here.
        if (mHostContext != nullptr)
            mHostContext->setupProcessing(mOffline != 0);
    });
}

// The factory and module stay loaded, so vendor, version and class name can still be read, and
// Init can build a new loader.
void CFakeHostVST3::Quit()
{
    Guarded("Quit", [&] {
        CloseGUI();
        mHostContext.reset();
    });
}

std::string CFakeHostVST3::GetVendor()
{
    return Guarded("GetVendor", std::string(), [&] {
        if (mFactory == nullptr)
            return std::string();
        PFactoryInfo info; // zero-filled by its constructor
        mFactory->getFactoryInfo(&info);
        // The vendor field is a fixed array, so the length is bounded by its size in case no
        // terminator is present.
        return std::string(info.vendor, strnlen(info.vendor, sizeof info.vendor));
    });
}

std::string CFakeHostVST3::GetVersion()
{
    if (mFactory == nullptr)
        return {};
    return std::string(mClassInfo2.version, strnlen(mClassInfo2.version, sizeof mClassInfo2.version));
}

std::string CFakeHostVST3::GetClassName() const
{
    if (mFactory == nullptr)
        return {};
    return std::string(mClassInfo.name, strnlen(mClassInfo.name, sizeof mClassInfo.name));
}

int32_t CFakeHostVST3::GetParameterCount()
{
    return Guarded("GetParameterCount", -1, [&] {
        IEditController* controller = mHostContext != nullptr ? mHostContext->GetController() : nullptr;
        // -1 means there is no controller to ask, as opposed to 0 for a plug-in without
        // parameters.
        return controller != nullptr ? static_cast<int32_t>(controller->getParameterCount()) : -1;
    });
}

bool CFakeHostVST3::GetParameterInfo(int32_t index, std::string& name, float& value, bool& automatable)
{
    return Guarded("GetParameterInfo", false, [&] {
        IEditController* controller = mHostContext != nullptr ? mHostContext->GetController() : nullptr;
        if (controller == nullptr)
            return false;
        ParameterInfo info{};
        if (controller->getParameterInfo(index, info) != kResultOk)
            return false;
        value = static_cast<float>(controller->getParamNormalized(info.id));
        name = ToUtf8(info.title);
        // SetParameter and AddInputChangeForProcessing cast an index straight to a ParamID, which
        // works only where the two are equal. A plug-in that gives index 2 the id 100 would have
        // the wrong parameter addressed, so the mismatch is reported with both numbers.
        if (index != static_cast<int32_t>(info.id))
        {
            const std::string detail = "Bad access to parameters info\n[LOG] ## inParamIndex = " +
                                       std::to_string(index) + "\n[LOG] ## info.id = " + std::to_string(info.id) +
                                       "\n[LOG] ## outName = " + name;
            FailAssertion("fakehost", "inParamIndex == (int)info.id", __FILE__, __LINE__, detail);
        }
        automatable = (info.flags & ParameterInfo::kCanAutomate) != 0;
        // False at this point does not mean a failed read: name, value and automatable are filled,
        // but the parameter is read-only or has the 0x400 bit set. The reader given to the loader
        // in Init passes this result on, so restartComponent skips such parameters.
        return (info.flags & (ParameterInfo::kIsReadOnly | 0x400)) == 0;
    });
}

// Runs on the audio thread. The context is an array of pointers read by position: 1 sample rate, 2
// MIDI input, 4 transport node, 5 and 6 audio inputs and outputs, 8 frame count. Any of these may
// be null, which the code here or the function it calls checks.
void CFakeHostVST3::Process(void* const* context)
{
    CVST3Loader* loader = mHostContext.get();
    if (loader == nullptr || context == nullptr)
        return;
    try
    {
        // Has to come before the MIDI and audio steps, so that the whole block works with one bus
        // layout and one MIDI mapping.
        loader->TakeRestartChanges();
        if (loader->HasProcessContext())
        {
            ProcessContext& pc = loader->GetProcessContext();
            // The flags are assigned afresh in each block, so kPlaying from an earlier block does
            // not linger once the transport stops.
            pc.state = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid |
                       ProcessContext::kTimeSigValid;
            if (const float* rate = Field<const float>(context, 1))
                pc.sampleRate = *rate;
            if (auto* transportNode = Field<aax::AAX_IMIDINode>(context, 4))
                if (aax::AAX_ITransport* transport = transportNode->GetTransport())
                {
                    transport->GetCurrentTempo(&pc.tempo);
                    int32_t numerator = 4;
                    int32_t denominator = 4;
                    transport->GetCurrentMeter(&numerator, &denominator);
                    pc.timeSigNumerator = numerator;
                    pc.timeSigDenominator = denominator;
                    bool playing = false;
                    transport->IsTransportPlaying(&playing);
                    if (playing)
                        pc.state |= ProcessContext::kPlaying;
                    int64_t location = 0;
                    transport->GetCurrentNativeSampleLocation(&location);
                    pc.projectTimeSamples = location;
                    int64_t ticks = 0;
                    // While playing, the ticks are asked for the sample location just read, so
                    // both positions describe the same moment.
                    if (playing)
                        transport->GetCustomTickPosition(&ticks, location);
                    else
                        transport->GetCurrentTickPosition(&ticks);
                    // AAX counts 960000 ticks to a quarter note and VST3 wants quarter notes:
                    // 480000 ticks become 0.5.
                    pc.projectTimeMusic = static_cast<double>(ticks) * (1.0 / 960000.0);
                }
        }
        // The events and points must be in place before ProcessBlock, which hands them to the
        // plug-in and clears them afterwards.
        CHandleMidi::PushInputMidiEvents(Field<aax::AAX_IMIDINode>(context, 2), *loader, mMidiRing);
        loader->SetAudioBuffers(Field<float* const>(context, 5), Field<float* const>(context, 6));
        const int32_t* frames = Field<const int32_t>(context, 8);
        // A missing frame count becomes 0, which still lets ProcessBlock pass on waiting parameter
        // changes.
        loader->ProcessBlock(frames != nullptr ? *frames : 0);
    }
    catch (...)
    {
        // A block that threw is silence.
        AUDIO_THREAD_LOG("process", CLog::kError, "Exception in Process");
        // The context is read again here because the exception may have come before
        // SetAudioBuffers passed the pointers on.
        float* const* outputs = Field<float* const>(context, 6);
        const int32_t* frames = Field<const int32_t>(context, 8);
        if (outputs != nullptr && frames != nullptr && *frames > 0)
            for (int c = 0; c < 2; ++c)
                if (outputs[c] != nullptr)
                    std::fill_n(outputs[c], *frames, 0.0f);
    }
}

void CFakeHostVST3::SetOfflineMode(int32_t offline)
{
    Guarded("SetOfflineMode", [&] {
        mOffline = offline;
        if (mHostContext == nullptr || mHostContext->GetProcessor() == nullptr)
            return;
        // Processing is stopped around the new setup because setupProcessing deactivates the
        // component, and VST3 expects processing to be off by then.
        mHostContext->GetProcessor()->setProcessing(false);
        mHostContext->setupProcessing(offline == 1);
        mHostContext->GetProcessor()->setProcessing(true);
    });
}

void CFakeHostVST3::AddInputChangeForProcessing(int32_t index, double value)
{
    Guarded("AddInputChangeForProcessing", [&] {
        // ParamID is unsigned, so a negative index would turn into a huge id: -1 would become
        // 4294967295.
        if (mHostContext != nullptr && index >= 0)
            mHostContext->AddChangeForProcessing(static_cast<ParamID>(index), value, 0);
    });
}

void CFakeHostVST3::SetParameter(int32_t index, double value)
{
    Guarded("SetParameter", [&] {
        IEditController* controller = mHostContext != nullptr ? mHostContext->GetController() : nullptr;
        // This reaches the edit controller alone. The processor gets its values through
        // AddInputChangeForProcessing, so a change meant for both needs both calls.
        if (controller != nullptr && index >= 0)
            controller->setParamNormalized(static_cast<ParamID>(index), value);
    });
}

void CFakeHostVST3::CreateGUI(aax::AAX_IViewContainer* container)
{
    Guarded("CreateGUI", [&] {
        // Stored before any step that can fail, so Notify has its target even when no view is
        // created. A null container clears the target and ends the call.
        mContainer = container;
        if (container == nullptr)
            return;
        const char* platformType = nullptr;
        switch (container->GetType())
        {
        case aax::AAX_eViewContainer_Type_HWND:
            platformType = kPlatformTypeX11EmbedWindowID;
            CLOG("gui", CLog::kDebug, platformType);
            break;
        case aax::AAX_eViewContainer_Type_NSView:
            platformType = kPlatformTypeNSView;
            CLOG("gui", CLog::kDebug, platformType);
            break;
        case aax::AAX_eViewContainer_Type_HIView:
            platformType = kPlatformTypeHIView;
            CLOG("fakehost", CLog::kError, "view container type HIView");
            break;
        case 0: CLOG("gui", CLog::kError, "view container without type"); break;
        default: CLOG("fakehost", CLog::kError, "unknown view container type ", container->GetType()); break;
        }
        IEditController* controller = mHostContext != nullptr ? mHostContext->GetController() : nullptr;
        // A view left from an earlier call is reused; CloseGUI is what lets go of it.
        if (mView == nullptr && controller != nullptr)
            mView = controller->createView(ViewType::kEditor);
        void* parent = container->GetPtr();
        if (mView != nullptr && platformType != nullptr && parent != nullptr &&
            mView->attached(parent, platformType) == kResultOk)
        {
            // A frame kept from an earlier call is pointed at this container: the view's resize
            // requests must not reach that call's container, which may be gone. It is kept, not
            // replaced, because the view may still hold its run loop.
            if (mFrame == nullptr)
                mFrame = new CPlugFrame(container);
            else
                mFrame->SetContainer(container);
            mView->setFrame(mFrame);
            // Only some views implement this interface. Those that do receive this object as their
            // host, whose Notify forwards mouse actions to the container.
            if (auto* notifier = dynamic_cast<AAXHostNotifier*>(mView))
                notifier->SetAAXHost(this);
        }
        else
            CLog::GetInstance().Log("gui", CLog::kError, "Standard View not created by Controller");
    });
}

void CFakeHostVST3::CloseGUI()
{
    Guarded("CloseGUI", [&] {
        uint32 left = 0;
        if (mView != nullptr)
        {
            // The view is told to forget the frame before it is detached and released, since the
            // frame's own reference is given up right after.
            mView->setFrame(nullptr);
            mView->removed();
            left = mView->release();
        }
        if (mFrame != nullptr)
            mFrame->release();
        mView = nullptr;
        mFrame = nullptr;
        mContainer = nullptr;
        // Checked once the view is let go of, so that a throw leaves no released view behind.
        if (left != 0)
        {
            FailAssertion("fakehost", "ret == 0", __FILE__, __LINE__, " mView not released");
        }
    });
}

void CFakeHostVST3::GetViewSize(float& width, float& height)
{
    Guarded("GetViewSize", [&] {
        ViewRect rect{};
        // Without a view, or when the view gives no size, width and height keep the caller's
        // values.
        if (mView != nullptr && mView->getSize(&rect) == kResultOk)
        {
            width = static_cast<float>(rect.getWidth());
            height = static_cast<float>(rect.getHeight());
        }
    });
}

int32_t CFakeHostVST3::TimerWakeup()
{
    Guarded("TimerWakeup", [&] {
        std::map<ParamID, double> latest;
        CHandleMidi::MidiParameter entry;
        // Empties the ring and keeps the newest value for each parameter. The entries (7, 0.1),
        // (7, 0.5), (3, 0.2) lead to two controller calls, 3 with 0.2 and 7 with 0.5.
        while (mMidiRing.TryPop(entry))
            latest[entry.id] = entry.value;
        IEditController* controller = mHostContext != nullptr ? mHostContext->GetController() : nullptr;
        if (controller != nullptr)
            for (const auto& [id, value] : latest)
                controller->setParamNormalized(id, value);
        if (mFrame != nullptr)
            mFrame->RunLoop().RunOnce(std::chrono::milliseconds(0));
    });
    return 0;
}

// With null data this only reports the size; with a buffer it also writes the state. The data
// starts with the 4-byte length, followed by the controller's state. The reported size also counts
// the 56 header bytes that lie ahead of data, so a state of 100 bytes reports 160 while 104 are
// written.
bool CFakeHostVST3::GetState(uint32_t& outSize, void* data, uint32_t capacity)
{
    return Guarded("GetState", false, [&] {
        IEditController* controller = mHostContext != nullptr ? mHostContext->GetController() : nullptr;
        uint32_t n = 0;
        bool fits = true;
        if (controller != nullptr)
        {
            CLog::GetInstance().Log("fakehost", CLog::kDebug, "GetState \n[LOG] ## outpData = ", data);
            MemoryStream stream;
            controller->getState(&stream);
            n = static_cast<uint32_t>(stream.getSize());
            if (data != nullptr)
            {
                // The prefix is subtracted from the capacity after checking that it fits, so the
                // unsigned arithmetic cannot wrap. A capacity of 104 takes a state of 100 bytes
                // and refuses 101.
                fits = capacity >= kLengthPrefix && n <= capacity - kLengthPrefix;
                if (fits)
                {
                    std::memcpy(data, &n, kLengthPrefix);
                    std::memcpy(static_cast<char*>(data) + kLengthPrefix, stream.getData(), n);
                }
                else
                    CLog::GetInstance().Log("fakehost", CLog::kError, "GetState: the state of ", n,
                                            " bytes does not fit ", capacity, " bytes");
            }
        }
        outSize = n + kChunkHeader + kLengthPrefix;
        CLog::GetInstance().Log("fakehost", CLog::kDebug, "GetState \n[LOG] ## controller_size = ", n);
        return fits;
    });
}

bool CFakeHostVST3::SetState(uint32_t size, const void* data)
{
    return Guarded("SetState", false, [&] {
        CLog::GetInstance().Log("fakehost", CLog::kDebug, "SetState \n[LOG] ## inSize = ", size,
                                "\n[LOG] ## inpData = ", data);
        IEditController* controller = mHostContext != nullptr ? mHostContext->GetController() : nullptr;
        if (controller == nullptr)
            return false;
        uint32_t n = 0;
        // The size includes the chunk header although data points past it, so anything under 60
        // bytes cannot even hold the length.
        if (data == nullptr || size < kChunkHeader + kLengthPrefix)
        {
            CLog::GetInstance().Log("fakehost", CLog::kError, "SetState: a chunk of ", size, " bytes holds no state");
            return false;
        }
        std::memcpy(&n, data, kLengthPrefix);
        // The length comes from the stored chunk and is checked before it is used to read. A chunk
        // of 160 bytes admits at most 100. Comparing against the difference avoids the overflow
        // that adding 60 to a huge n would cause.
        if (n > size - kChunkHeader - kLengthPrefix)
        {
            CLog::GetInstance().Log("fakehost", CLog::kError, "SetState: a state of ", n,
                                    " bytes does not fit a chunk of ", size, " bytes");
            return false;
        }
        mHostContext->SetStateRestored();
        MemoryStream stream;
        int32 written = 0;
        stream.write(const_cast<char*>(static_cast<const char*>(data) + kLengthPrefix), static_cast<int32>(n), &written);
        // Writing left the position at the end, and the controller reads from the current
        // position.
        stream.seek(0, IBStream::kIBSeekSet, nullptr);
        const bool restored = controller->setState(&stream) == kResultOk;
        CLog::GetInstance().Log("fakehost", CLog::kDebug, "SetState \n[LOG] ## controller_size = ", n);
        return restored;
    });
}

int32_t CFakeHostVST3::GetChannelMode()
{
    return mHostContext != nullptr ? mHostContext->GetChannelMode() : 1;
}

int32_t CFakeHostVST3::GetBypassParameterIndex()
{
    return mHostContext != nullptr ? mHostContext->GetBypassParameterIndex() : -1;
}

const std::string& CFakeHostVST3::GetBypassParameterID()
{
    return mHostContext != nullptr ? mHostContext->GetBypassParameterID() : IFakeHost::GetBypassParameterID();
}

void CFakeHostVST3::Notify(int32_t parameterIndex, int32_t kind)
{
    Guarded("Notify", [&] {
        if (mContainer == nullptr)
            return;
        uint32_t modifiers = 0;
        mContainer->GetModifiers(&modifiers);
        // The parameter's AAX identifier is its index written in decimal, the same form the loader
        // uses for its owner calls.
        const std::string id = std::to_string(parameterIndex);
        switch (kind)
        {
        case kMouseDown: mContainer->HandleParameterMouseDown(id.c_str(), modifiers); break;
        case kMouseUp: mContainer->HandleParameterMouseUp(id.c_str(), modifiers); break;
        case kMouseDrag: mContainer->HandleParameterMouseDrag(id.c_str(), modifiers); break;
        default: break;
        }
    });
}

} // namespace Corvane::BridgeHost
