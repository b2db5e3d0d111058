/*
 * Presents a VST3 class to a VST2 host as an effect. Host calls enter through static functions
 * stored in mEffect, which find the wrapper by the effect's object pointer and pass on to
 * Dispatch, SetParameter, GetParameter or Process. Initialise has to succeed before any of them is
 * used, as they work on the interfaces it fetches. Parameter changes reach the controller at once
 * but wait in atomic slots for the processor, and MIDI waits in mMidi; the next Process call hands
 * over both. Calls from the controller travel the other way, through ComponentHandler to the host
 * callback.
 */
#include "platform/vst2/Vst2Wrapper.h"

#include "platform/linux/LogSink.h"

#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::vst2
{
using namespace Steinberg;

namespace
{
// Upper limit for the block size taken from the host. A longer host block is cut into pieces by
// Process.
constexpr int32_t kMaxBlockFrames = platform::vst3::HostProcessData::kDefaultMaxFrames;
constexpr size_t kParamTextSize = 24;  ///< hosts give at least this much for names and displays
constexpr size_t kProgramNameSize = 24; ///< kVstMaxProgNameLen - 1 characters and the zero
constexpr size_t kNameSize = 64;        ///< effect, vendor and product names

void LogError(const char* text)
{
    // Nothing may escape from here: Terminate logs from its catch block and is noexcept, so a
    // throwing log would end the process.
    try
    {
        platform::LogSink::Write("internal", platform::LogSink::kError, "[VST2] ", text);
    }
    catch (...)
    {
    }
}

/// UTF-16 to UTF-8 into a fixed buffer (always terminated; whole characters only).
void CopyText(const Vst::TChar* text, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return;
    size_t at = 0;
    for (; text != nullptr && *text != 0; ++text)
    {
        char encoded[3];
        size_t length = 0;
        const auto c = static_cast<uint16_t>(*text);
        if (c < 0x80)
            encoded[length++] = static_cast<char>(c);
        else if (c < 0x800)
        {
            // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
            encoded[length++] = static_cast<char>(0xC0 | (c >> 6));
            encoded[length++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            // U+20AC becomes E2 82 AC, from the pieces 2, 0x02 and 0x2C.
            encoded[length++] = static_cast<char>(0xE0 | (c >> 12));
            encoded[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            encoded[length++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        // One byte stays free for the zero. With a size of 24 and 21 bytes written, a two-byte
        // character still fits, while a three-byte one ends the copy rather than being split.
        if (at + length >= size)
            break;
        std::memcpy(out + at, encoded, length);
        at += length;
    }
    out[at] = 0;
}

void CopyText(const std::string& text, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return;
    // At most size - 1 bytes, which leaves the last one for the zero: 23 characters in a 24-byte
    // buffer.
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

// The result carries a reference of its own, which the caller gives back with Release. A null
// object or an interface it does not offer gives null.
template <typename Interface> Interface* Query(FUnknown* object)
{
    Interface* result = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid, reinterpret_cast<void**>(&result)) != kResultOk)
        return nullptr;
    return result;
}

template <typename Interface> void Release(Interface*& object)
{
    // The pointer is nulled as well, so releasing it a second time does nothing.
    if (object != nullptr)
        object->release();
    object = nullptr;
}

void PutInt64(std::vector<char>& out, int64_t value)
{
    // Lowest byte first on any machine: 0x0102 is stored as 02 01 and six zeros. The unsigned cast
    // keeps the shift a plain bit move.
    for (int byte = 0; byte < 8; ++byte)
        out.push_back(static_cast<char>((static_cast<uint64_t>(value) >> (8 * byte)) & 0xFF));
}
} // namespace

// ---- The VST3 host the wrapper plays ---------------------------------------------------------

class Vst2Wrapper::HostContext final : public Vst::HostApplication
{
public:
    tresult PLUGIN_API getName(Vst::String128 name) override
    {
        const std::u16string text = kWrapperHostName;
        // The loop includes text.size() itself, so its last turn writes the closing zero.
        for (size_t index = 0; index <= text.size() && index < 128; ++index)
            name[index] = index < text.size() ? static_cast<Vst::TChar>(text[index]) : 0;
        return kResultOk;
    }
};

// Takes the controller's edit calls and turns its parameter ids into the indexes the host knows.
// An id that is not in the wrapper's table is refused, and the host does not hear of it.
class Vst2Wrapper::ComponentHandler final : public Vst::IComponentHandler
{
public:
    explicit ComponentHandler(Vst2Wrapper& wrapper) : mWrapper(wrapper) {}

    tresult PLUGIN_API beginEdit(Vst::ParamID id) override
    {
        const int32_t index = mWrapper.IndexOfParamId(id);
        if (index < 0)
            return kInvalidArgument;
        mWrapper.CallHost(audioMasterBeginEdit, index);
        return kResultOk;
    }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        const int32_t index = mWrapper.IndexOfParamId(id);
        if (index < 0)
            return kInvalidArgument;
        // The processor hears the edit in its next block, as from a VST3 host.
        mWrapper.QueueForProcessor(index, static_cast<float>(value));
        // The slot is filled before the host is told. If the host answers by setting the parameter
        // itself, its value lands in the same slot afterwards and wins.
        mWrapper.CallHost(audioMasterAutomate, index, 0, nullptr, static_cast<float>(value));
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override
    {
        const int32_t index = mWrapper.IndexOfParamId(id);
        if (index < 0)
            return kInvalidArgument;
        mWrapper.CallHost(audioMasterEndEdit, index);
        return kResultOk;
    }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        // Other flags are answered with kResultOk and have no effect. A restored chunk comes
        // through here too, so the host refreshes its display in both cases.
        if (flags & (Vst::kParamValuesChanged | Vst::kParamTitlesChanged))
        {
            // An exception must not travel back into the plug-in, and the host is still asked to
            // update after one.
            try
            {
                mWrapper.OnDisplayUpdate();
            }
            catch (...)
            {
                LogError("the display update failed");
            }
            mWrapper.CallHost(kHostOpcodeUpdateDisplay);
        }
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = static_cast<Vst::IComponentHandler*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Owned by the wrapper; references only count.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Vst2Wrapper& mWrapper;
};

// ---- Construction ------------------------------------------------------------------------

Vst2Wrapper::Vst2Wrapper(const Identity& identity, audioMasterCallback host)
    : mIdentity(identity), mHost(host), mHostContext(std::make_unique<HostContext>()),
      mHandler(std::make_unique<ComponentHandler>(*this))
{
    // FromEffect compares this number before it uses the object pointer.
    mEffect.magic = kEffectMagic;
    mEffect.dispatcher = &DispatcherEntry;
    mEffect.process = &ProcessEntry;
    mEffect.setParameter = &SetParameterEntry;
    mEffect.getParameter = &GetParameterEntry;
    mEffect.processReplacing = &ProcessReplacingEntry;
    // No double-precision path: effSetProcessPrecision accepts 32 bits only, in line with this
    // null.
    mEffect.processDoubleReplacing = nullptr;
    mEffect.object = this;
    mEffect.uniqueID = identity.uniqueId;
    mEffect.version = identity.version;
    // Holds until ReadParameters has looked for a program parameter.
    mEffect.numPrograms = 1;
}

Vst2Wrapper::~Vst2Wrapper()
{
    // Also cleans up after an Initialise that failed halfway, as Terminate checks each interface
    // for null.
    Terminate();
}

Vst2Wrapper* Vst2Wrapper::FromEffect(AEffect* effect) noexcept
{
    return effect != nullptr && effect->magic == kEffectMagic ? static_cast<Vst2Wrapper*>(effect->object) : nullptr;
}

Vst::IComponentHandler* Vst2Wrapper::GetComponentHandler() noexcept
{
    return mHandler.get();
}

bool Vst2Wrapper::Initialise(IPluginFactory* factory, const TUID cid)
{
    // Each step builds on the one before: create, fetch the interfaces, initialise, connect the
    // handler, then read buses and parameters. A false return leaves what was fetched so far in
    // place for Terminate to release.
    if (factory == nullptr)
        return false;
    // Kept for the vendor call that asks for the wrapped class id.
    std::memcpy(mCid, cid, sizeof(TUID));

    // Synth flag from the class's sub-categories.
    bool synth = false;
    // A factory without this interface is accepted; the effect then counts as no synth.
    if (IPluginFactory2* factory2 = Query<IPluginFactory2>(factory))
    {
        for (int32 index = 0; index < factory2->countClasses(); ++index)
        {
            PClassInfo2 info{};
            // A substring test, as the field may list several categories: "Instrument|Synth"
            // matches.
            if (factory2->getClassInfo2(index, &info) == kResultOk && std::memcmp(info.cid, cid, sizeof(TUID)) == 0)
                synth = std::strstr(info.subCategories, "Instrument") != nullptr;
        }
        factory2->release();
    }
    // Assigned, not added to, so it must come before CreateEditor, which adds the editor flag.
    mEffect.flags = effFlagsCanReplacing | effFlagsProgramChunks | (synth ? effFlagsIsSynth : 0);

    if (factory->createInstance(cid, Vst::IComponent::iid, reinterpret_cast<void**>(&mComponent)) != kResultOk ||
        mComponent == nullptr)
    {
        LogError("the class could not be created");
        return false;
    }
    // Both interfaces are asked of the component itself. A class that keeps its controller in a
    // separate object therefore ends here.
    mProcessor = Query<Vst::IAudioProcessor>(mComponent);
    mController = Query<Vst::IEditController>(mComponent);
    if (mProcessor == nullptr || mController == nullptr)
    {
        LogError("the class is not a single component with an edit controller");
        return false;
    }
    if (mComponent->initialize(static_cast<Vst::IHostApplication*>(mHostContext.get())) != kResultOk)
    {
        LogError("the component did not initialise");
        return false;
    }
    // From here on Terminate has to call terminate on the component; before this point it must
    // not.
    mInitialised = true;
    // Edits can arrive from now on. Until ReadParameters has filled the id table, the handler
    // finds no index for them and refuses them.
    mController->setComponentHandler(mHandler.get());
    mMidiMapping = Query<Vst::IMidiMapping>(mComponent);
    mUnitInfo = Query<Vst::IUnitInfo>(mComponent);
    OnWrappedInitialised();

    int32 outputs = 0;
    // Only the first output bus counts. With six channels on it the effect still reports two
    // outputs, and further buses are not shown to the host.
    for (int32 bus = 0; bus < mComponent->getBusCount(Vst::kAudio, Vst::kOutput); ++bus)
    {
        Vst::BusInfo info{};
        if (mComponent->getBusInfo(Vst::kAudio, Vst::kOutput, bus, info) == kResultOk && bus == 0)
            outputs = info.channelCount;
    }
    // No inputs are announced, and Process does not read the input pointers it is given.
    mEffect.numInputs = 0;
    mEffect.numOutputs = std::min<int32>(outputs, 2);
    ReadParameters();
    CreateEditor();
    mEffect.initialDelay = static_cast<t_fstInt32>(mProcessor->getLatencySamples());
    return true;
}

void Vst2Wrapper::ReadParameters()
{
    // A negative count becomes 0 before it is cast to an unsigned size below.
    const int32 count = std::max<int32>(0, mController->getParameterCount());
    mParamIds.clear();
    mParamIds.reserve(static_cast<size_t>(count));
    for (int32 index = 0; index < count; ++index)
    {
        Vst::ParameterInfo info{};
        if (mController->getParameterInfo(index, info) != kResultOk)
            continue;
        mParamIds.push_back(info.id);
        // The first parameter marked as a program change is the program selector; later ones stay
        // ordinary parameters.
        if ((info.flags & Vst::ParameterInfo::kIsProgramChange) && mProgramParamId == Vst::kNoParamId)
        {
            mProgramParamId = info.id;
            mProgramSteps = info.stepCount;
        }
    }
    // Atomics cannot be moved, so the vectors are replaced whole rather than resized. Slot n
    // belongs to mParamIds[n], and Process relies on the equal sizes. This must not run while
    // audio is being processed.
    mPendingValues = std::vector<std::atomic<float>>(mParamIds.size());
    mPendingFlags = std::vector<std::atomic<bool>>(mParamIds.size());
    mEffect.numParams = static_cast<t_fstInt32>(mParamIds.size());
    if (mUnitInfo != nullptr && mUnitInfo->getProgramListCount() > 0)
    {
        // Program names come from the first list; other lists are not asked for.
        Vst::ProgramListInfo list{};
        if (mUnitInfo->getProgramListInfo(0, list) == kResultOk)
            mProgramListId = list.id;
    }
    // The host sees at least one program. Without a program parameter that is program 0, which
    // ProgramName calls "Program 1".
    mEffect.numPrograms = std::max<int32_t>(1, ProgramCount());
}

void Vst2Wrapper::CreateEditor()
{
    // A host with the vendor callbacks is told of an editor only when the controller makes a
    // view; other hosts always see one.
    char capability[] = "NIMKPIVendorSpecificCallbacks";
    // The order of the two tests matters: for a host that answers 0, no trial view is made.
    if (CallHost(audioMasterCanDo, 0, 0, capability) != 0 && !Vst2Editor::ControllerHasView(*mController))
        return;
    // The callback holds this wrapper's address. Width goes in the index argument and height in
    // the value argument.
    mEditor = std::make_unique<Vst2Editor>(*mController, [this](int width, int height) {
        return CallHost(audioMasterSizeWindow, width, height) != 0;
    });
    mEffect.flags |= effFlagsHasEditor;
}

VstIntPtr Vst2Wrapper::DispatchEditor(int opcode, void* ptr)
{
    // Cleared first, so the host finds null instead of an old pointer when there is no editor or
    // no view.
    if (opcode == effEditGetRect && ptr != nullptr)
        *static_cast<ERect**>(ptr) = nullptr;
    if (mEditor == nullptr)
        return 0;
    switch (opcode)
    {
    case effEditGetRect:
    {
        if (ptr == nullptr)
            return 0;
        // Points into the editor object. The numbers change with the next size reading, and the
        // pointer ends with the editor.
        ERect* rect = mEditor->GetRect();
        *static_cast<ERect**>(ptr) = rect;
        return rect != nullptr ? 1 : 0;
    }
    case effEditOpen:
        // The host's X11 window id travels in the pointer.
        if (!mEditor->Open(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ptr))))
        {
            LogError("the editor could not be opened in the host's window");
            return 0;
        }
        return 1;
    case effEditIdle:
        mEditor->Idle();
        return 0;
    case effEditClose:
        mEditor->Close();
        return 0;
    default:
        return 0;
    }
}

void Vst2Wrapper::Terminate() noexcept
{
    try
    {
        // The editor goes first, while the controller that made its view is still alive.
        // Processing stops next, and the handler is taken away before the component terminates, so
        // late edits do not come back here.
        mEditor.reset();
        if (mActive)
            Suspend();
        if (mController != nullptr)
            mController->setComponentHandler(nullptr);
        if (mInitialised && mComponent != nullptr)
            mComponent->terminate();
        mInitialised = false;
    }
    catch (...)
    {
        LogError("terminating failed");
    }
    // Outside the try block, so the references are given back even when a step above threw. The
    // component, which the others were queried from, goes last.
    Release(mUnitInfo);
    Release(mMidiMapping);
    Release(mController);
    Release(mProcessor);
    Release(mComponent);
}

// ---- Parameters ----------------------------------------------------------------------------

int32_t Vst2Wrapper::IndexOfParamId(Vst::ParamID id) const noexcept
{
    // A linear search. Should an id appear twice, the first index is returned.
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), id);
    return found == mParamIds.end() ? -1 : static_cast<int32_t>(found - mParamIds.begin());
}

Vst::ParamID Vst2Wrapper::ParamIdOfIndex(int32_t index) const noexcept
{
    // Checks both ends of the range, so callers may pass the host's index unchecked and test for
    // kNoParamId.
    return index >= 0 && static_cast<size_t>(index) < mParamIds.size() ? mParamIds[static_cast<size_t>(index)]
                                                                       : Vst::kNoParamId;
}

void Vst2Wrapper::QueueForProcessor(int32_t index, float value) noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= mPendingValues.size())
        return;
    // The value is written before its flag, and the flag before the common one. Process reads them
    // in the opposite order with acquire, so a flag it sees set has its value ready. Changes
    // between two blocks overwrite each other: after 0.2 and 0.7 the processor gets 0.7.
    mPendingValues[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
    mPendingFlags[static_cast<size_t>(index)].store(true, std::memory_order_release);
    mAnyPending.store(true, std::memory_order_release);
}

void Vst2Wrapper::SetParameter(int32_t index, float value) noexcept
{
    const Vst::ParamID id = ParamIdOfIndex(index);
    if (id == Vst::kNoParamId)
        return;
    // The controller and the processor get the same limited value; 1.5 becomes 1.0 for both.
    value = std::clamp(value, 0.0f, 1.0f);
    mController->setParamNormalized(id, value);
    QueueForProcessor(index, value);
}

float Vst2Wrapper::GetParameter(int32_t index) noexcept
{
    const Vst::ParamID id = ParamIdOfIndex(index);
    // Read from the controller, which SetParameter updates at once, so the host reads back a
    // change even before the next block.
    return id == Vst::kNoParamId ? 0.0f : static_cast<float>(mController->getParamNormalized(id));
}

bool Vst2Wrapper::ParameterText(int opcode, int32_t index, char* out)
{
    const Vst::ParamID id = ParamIdOfIndex(index);
    if (out == nullptr)
        return false;
    // Emptied before any check can fail, so the host finds a valid empty string after a failure.
    out[0] = 0;
    if (id == Vst::kNoParamId)
        return false;
    if (opcode == effGetParamDisplay)
    {
        Vst::String128 text{};
        if (mController->getParamStringByValue(id, mController->getParamNormalized(id), text) != kResultOk)
            return false;
        CopyText(text, out, kParamTextSize);
        return true;
    }
    Vst::ParameterInfo info{};
    if (mController->getParameterInfo(index, info) != kResultOk)
        return false;
    if (opcode == effGetParamName)
    {
        CopyText(info.title, out, kParamTextSize);
        return true;
    }
    // A UTF-16 unit takes at most three bytes in UTF-8, so 128 units and the zero fit. The label
    // is worked out from the full text and cut to the host's size afterwards.
    char units[3 * 128 + 1];
    CopyText(info.units, units, sizeof(units));
    CopyText(ParamLabelForHost(units), out, kParamTextSize);
    return true;
}

// ---- Programs ------------------------------------------------------------------------------

int32_t Vst2Wrapper::ProgramCount() const noexcept
{
    // A parameter with 127 steps has 128 positions, so 128 programs. 0 means there is no program
    // parameter.
    return mProgramParamId == Vst::kNoParamId ? 0 : mProgramSteps + 1;
}

int32_t Vst2Wrapper::CurrentProgram() noexcept
{
    if (mProgramParamId == Vst::kNoParamId || mProgramSteps <= 0)
        return 0;
    // The half rounds to the nearest program. Program 5 of 127 steps is stored as about 0.03937; a
    // product slightly under 5 would otherwise be cut down to 4.
    return static_cast<int32_t>(mController->getParamNormalized(mProgramParamId) * mProgramSteps + 0.5);
}

void Vst2Wrapper::SetProgram(int32_t program)
{
    // The number of steps is itself a valid program: with 127 steps, 0 to 127 pass.
    if (mProgramParamId == Vst::kNoParamId || program < 0 || program > mProgramSteps)
        return;
    // With 127 steps, program 64 gives about 0.504. Zero steps would divide by zero, so that case
    // gets 0.
    const float value = mProgramSteps > 0 ? static_cast<float>(program) / static_cast<float>(mProgramSteps) : 0.0f;
    mController->setParamNormalized(mProgramParamId, value);
    // Queued as well, because the controller's own value does not reach the processor.
    QueueForProcessor(IndexOfParamId(mProgramParamId), value);
}

bool Vst2Wrapper::ProgramName(int32_t program, char* out, size_t size)
{
    if (out == nullptr)
        return false;
    out[0] = 0;
    // The same lower limit of one program as in numPrograms, so program 0 has a name in any case.
    if (program < 0 || program >= std::max<int32_t>(1, ProgramCount()))
        return false;
    Vst::String128 name{};
    // The unit info's name is preferred. Without a list, or when the call fails, the number
    // counted from 1 serves: program 0 is "Program 1".
    if (mUnitInfo != nullptr && mProgramListId != Vst::kNoProgramListId &&
        mUnitInfo->getProgramName(mProgramListId, program, name) == kResultOk)
        CopyText(name, out, size);
    else
        CopyText("Program " + std::to_string(program + 1), out, size);
    return true;
}

// ---- State ---------------------------------------------------------------------------------

bool Vst2Wrapper::BuildChunk(std::vector<char>& out)
{
    out.clear();
    auto* component = new MemoryStream();
    auto* controller = new MemoryStream();
    // If the component fails, the controller is not asked. In both cases of failure the output
    // stays empty.
    const bool ok = mComponent->getState(component) == kResultOk && mController->getState(controller) == kResultOk;
    if (ok)
    {
        // Two 8-byte sizes, then both states. With 100 bytes of component state and 20 of
        // controller state the chunk has 136 bytes, and the controller's part starts at byte 116.
        out.reserve(16 + static_cast<size_t>(component->getSize() + controller->getSize()));
        PutInt64(out, component->getSize());
        PutInt64(out, controller->getSize());
        out.insert(out.end(), component->getData(), component->getData() + component->getSize());
        out.insert(out.end(), controller->getData(), controller->getData() + controller->getSize());
    }
    // A MemoryStream starts with one reference, the creator's; giving it back frees the stream
    // unless someone else still holds it.
    component->release();
    controller->release();
    return ok;
}

bool Vst2Wrapper::RestoreChunk(const void* data, int64_t size)
{
    // Checked before the copy below, so the host's size cannot cause a huge allocation.
    if (data == nullptr || size <= 0 || size > kMaxChunkBytes)
    {
        LogError("refused a chunk without data or of an unreasonable size");
        return false;
    }
    // The plug-in's state reader finds its state behind the sizes; a chunk it does not read
    // leaves it as it was.
    std::vector<char> copy(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    // The stream works on the copy's memory without owning it, so the copy has to live until the
    // stream is released. The whole chunk goes to the component, sizes included.
    auto* stream = new MemoryStream(copy.data(), static_cast<TSize>(copy.size()));
    const bool ok = mComponent->setState(stream) == kResultOk;
    stream->release();
    if (!ok)
        LogError("the chunk could not be read");
    return ok;
}

// ---- Processing ----------------------------------------------------------------------------

void Vst2Wrapper::Resume()
{
    // Nothing is set up anew while active. A sample rate or block size that arrives in between
    // takes effect with the next Resume after a Suspend.
    if (mActive)
        return;
    // At least one frame, at most the wrapper's limit, whatever the host announced.
    const int32_t maxFrames = std::clamp<int32_t>(mBlockSize, 1, kMaxBlockFrames);
    mBlock = std::make_unique<platform::vst3::HostProcessData>(0, maxFrames, mSampleRate);
    mMidi.clear();
    // Room for the full number of events is taken here, so that adding events later does not
    // allocate.
    mMidi.reserve(kMaxMidiEvents);
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maxFrames, mSampleRate};
    // VST3 wants the setup while the component is inactive, then activation, then the start of
    // processing.
    mProcessor->setupProcessing(setup);
    mComponent->setActive(true);
    mProcessor->setProcessing(true);
    // Set last, as ProcessEvents and Process start working as soon as it is true.
    mActive = true;
}

void Vst2Wrapper::Suspend()
{
    if (!mActive)
        return;
    // The reverse order of Resume. The block stays allocated, and the next Resume replaces it.
    mProcessor->setProcessing(false);
    mComponent->setActive(false);
    mActive = false;
}

void Vst2Wrapper::ProcessEvents(const VstEvents* events) noexcept
{
    // Events sent while suspended are dropped, not kept for the next start.
    if (events == nullptr || !mActive)
        return;
    for (int index = 0; index < events->numEvents; ++index)
    {
        const VstEvent* event = events->events[index];
        // The type is tested before the cast below. Events beyond kMaxMidiEvents are dropped,
        // which keeps the vector inside its reserved memory.
        if (event == nullptr || event->type != kVstMidiType || mMidi.size() >= kMaxMidiEvents)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        // Copied, not referenced, because Process uses the bytes after this call has returned.
        mMidi.push_back({event->deltaFrames, {static_cast<unsigned char>(midi->midiData[0]),
                                              static_cast<unsigned char>(midi->midiData[1]),
                                              static_cast<unsigned char>(midi->midiData[2])}});
    }
}

void Vst2Wrapper::AddMidiEvent(const unsigned char* midi, int32_t offset) noexcept
{
    const int kind = midi[0] & 0xF0;
    const auto channel = static_cast<int16>(midi[0] & 0x0F);
    // A note-on with velocity 0 means note-off in MIDI, so 90 3C 00 goes to the branch below.
    if (kind == 0x90 && midi[2] > 0)
    {
        mBlock->inputEvents.NoteOn(offset, static_cast<int16_t>(midi[1] & 0x7F), (midi[2] & 0x7F) / 127.0f, channel);
        return;
    }
    if (kind == 0x80 || kind == 0x90)
    {
        mBlock->inputEvents.NoteOff(offset, static_cast<int16_t>(midi[1] & 0x7F), channel);
        return;
    }
    // Notes need no mapping. Everything after this is a controller, which VST3 takes as a
    // parameter change, so without a mapping there is nowhere to send it.
    if (mMidiMapping == nullptr)
        return;
    Vst::CtrlNumber controller = -1;
    double value = 0.0;
    if (kind == 0xB0)
    {
        controller = static_cast<Vst::CtrlNumber>(midi[1] & 0x7F);
        value = (midi[2] & 0x7F) / 127.0;
    }
    else if (kind == 0xD0)
    {
        controller = Vst::kAfterTouch;
        // Channel pressure has one data byte, so the value is in the second byte, not the third.
        value = (midi[1] & 0x7F) / 127.0;
    }
    else if (kind == 0xE0)
    {
        controller = Vst::kPitchBend;
        // The third byte holds the upper seven bits. The centre, E0 00 40, is 64 << 7 = 8192 and
        // gives about 0.50003; 7F 7F gives exactly 1.
        value = (((midi[2] & 0x7F) << 7) | (midi[1] & 0x7F)) / 16383.0;
    }
    else if (kind == 0xC0)
    {
        controller = Vst::kCtrlProgramChange;
        value = (midi[1] & 0x7F) / 127.0;
    }
    Vst::ParamID id = Vst::kNoParamId;
    // For other kinds of message the controller is still -1 and nothing is added. Otherwise the
    // plug-in names the parameter for this channel and controller, and the change keeps its place
    // in the block.
    if (controller >= 0 && mMidiMapping->getMidiControllerAssignment(0, channel, controller, id) == kResultOk &&
        id != Vst::kNoParamId)
        mBlock->inputChanges.Add(id, value, offset);
}

void Vst2Wrapper::Process(float** inputs, float** outputs, int32_t frames, bool accumulate) noexcept
{
    if (outputs == nullptr || frames <= 0)
        return;
    const int channels = std::max(0, mEffect.numOutputs);
    if (!mActive || mBlock == nullptr)
    {
        // A suspended effect gives silence. When adding, silence means leaving the host's buffers
        // as they are.
        if (!accumulate)
            for (int channel = 0; channel < channels; ++channel)
                if (outputs[channel] != nullptr)
                    std::fill(outputs[channel], outputs[channel] + frames, 0.0f);
        return;
    }
    int32_t done = 0;
    while (done < frames)
    {
        // With a limit of 512 frames, a host block of 1000 is rendered as 512 and 488.
        const int32_t piece = std::min(frames - done, mBlock->GetMaxFrames());
        Vst::ProcessData& data = mBlock->Begin(piece);
        // Waiting changes and events belong to the start of the host's block, so later pieces must
        // not apply them again.
        if (done == 0)
        {
            // The common flag is cleared before the slots are searched. A change that arrives
            // during the search sets it again, so it is found in the next block at the latest.
            // With nothing waiting, the search is skipped.
            if (mAnyPending.exchange(false, std::memory_order_acq_rel))
                for (size_t index = 0; index < mPendingFlags.size(); ++index)
                    if (mPendingFlags[index].exchange(false, std::memory_order_acq_rel))
                        mBlock->inputChanges.Add(mParamIds[index], mPendingValues[index].load(std::memory_order_relaxed), 0);
            for (const MidiEvent& event : mMidi)
                AddMidiEvent(event.bytes, std::clamp<int32_t>(event.offset, 0, piece - 1));
            // Clearing keeps the reserved memory for the next block's events.
            mMidi.clear();
        }
        mProcessor->process(data);
        for (int channel = 0; channel < channels; ++channel)
        {
            float* out = outputs[channel];
            if (out == nullptr)
                continue;
            const float* rendered = mBlock->Output(channel);
            // Adding serves the older process call, which mixes into the host's buffer; otherwise
            // the buffer is overwritten.
            if (accumulate)
                for (int32_t frame = 0; frame < piece; ++frame)
                    out[done + frame] += rendered[frame];
            else
                std::copy(rendered, rendered + piece, out + done);
        }
        done += piece;
    }
}

// ---- Dispatcher ----------------------------------------------------------------------------

VstIntPtr Vst2Wrapper::CallHost(int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    // Without a host callback every request counts as answered with 0, which the callers read as
    // refused or unsupported.
    return mHost != nullptr ? mHost(&mEffect, opcode, index, value, ptr, opt) : 0;
}

VstIntPtr Vst2Wrapper::Dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effOpen:
    case effIdentify:
        return 0;
    case effEditGetRect:
    case effEditOpen:
    case effEditIdle:
    case effEditClose:
        return DispatchEditor(opcode, ptr);
    case effSetProgram:
        SetProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram:
        return CurrentProgram();
    case effSetProgramName:
        return 0;
    case effGetProgramName:
        // The host gets no result here, but the buffer holds a valid string unless it was null.
        ProgramName(CurrentProgram(), static_cast<char*>(ptr), kProgramNameSize);
        return 0;
    case effGetProgramNameIndexed:
        return ProgramName(index, static_cast<char*>(ptr), kProgramNameSize) ? 1 : 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
        ParameterText(opcode, index, static_cast<char*>(ptr));
        return 0;
    case effCanBeAutomated:
    {
        Vst::ParameterInfo info{};
        return ParamIdOfIndex(index) != Vst::kNoParamId && mController->getParameterInfo(index, info) == kResultOk &&
                       (info.flags & Vst::ParameterInfo::kCanAutomate)
                   ? 1
                   : 0;
    }
    case effString2Parameter:
    {
        const Vst::ParamID id = ParamIdOfIndex(index);
        if (id == Vst::kNoParamId || ptr == nullptr)
            return 0;
        Vst::String128 text{};
        const char* source = static_cast<const char*>(ptr);
        // The array starts zeroed and index 127 is not written, so the text stays terminated. The
        // unsigned cast keeps a byte such as E9 at 0x00E9 rather than extending its sign.
        for (size_t at = 0; at < 127 && source[at] != 0; ++at)
            text[at] = static_cast<Vst::TChar>(static_cast<unsigned char>(source[at]));
        Vst::ParamValue normalized = 0.0;
        if (mController->getParamValueByString(id, text, normalized) != kResultOk)
            return 0;
        // Through SetParameter, so the parsed value reaches the controller and the processor
        // alike.
        SetParameter(index, static_cast<float>(normalized));
        return 1;
    }
    case effSetSampleRate:
        // Stored for the next Resume; a zero or negative rate leaves the old one.
        if (opt > 0.0f)
            mSampleRate = opt;
        return 0;
    case effSetBlockSize:
        // Limited in the wide type before the cast, so a very large value cannot wrap around.
        if (value > 0)
            mBlockSize = static_cast<int32_t>(std::min<VstIntPtr>(value, kMaxBlockFrames));
        return 0;
    case effMainsChanged:
        if (value != 0)
            Resume();
        else
            Suspend();
        return 0;
    case effGetChunk:
        // The host receives a pointer, not a copy. mChunk is a member so that the bytes outlive
        // this call; they last until the next effGetChunk or the end of the wrapper.
        if (ptr == nullptr || !BuildChunk(mChunk) || mChunk.empty())
            return 0;
        *static_cast<void**>(ptr) = mChunk.data();
        return static_cast<VstIntPtr>(mChunk.size());
    case effSetChunk:
        if (!RestoreChunk(ptr, static_cast<int64_t>(value)))
            return 0;
        // The restored values are new to the host: the same road as a controller's restart.
        mHandler->restartComponent(Vst::kParamValuesChanged);
        return 1;
    case effProcessEvents:
        ProcessEvents(static_cast<const VstEvents*>(ptr));
        // Answered with 1 even when the events were dropped.
        return 1;
    case effGetPlugCategory:
        return (mEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategEffect;
    case effGetEffectName:
        CopyText(mIdentity.effectName, static_cast<char*>(ptr), kNameSize);
        return 1;
    case effGetVendorString:
        CopyText(mIdentity.vendor, static_cast<char*>(ptr), kNameSize);
        return 1;
    case effGetProductString:
        CopyText(mIdentity.product, static_cast<char*>(ptr), kNameSize);
        return 1;
    case effGetVendorVersion:
        return mIdentity.version;
    case effGetVstVersion:
        // VST 2.4 in the form hosts expect.
        return 2400;
    case effCanDo:
    {
        const char* text = static_cast<const char*>(ptr);
        if (text == nullptr)
            return 0;
        for (const char* yes : {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents"})
            if (std::strcmp(text, yes) == 0)
                return 1;
        // -1 is a clear no, while 0 would mean that the answer is not known.
        return -1;
    }
    case effGetOutputProperties:
    {
        auto* properties = static_cast<VstPinProperties*>(ptr);
        // There are at most two outputs, so the index is 0 or 1 and the two labels cover it.
        if (properties == nullptr || index < 0 || index >= mEffect.numOutputs)
            return 0;
        std::memset(properties, 0, sizeof(VstPinProperties));
        CopyText(index == 0 ? "Left" : "Right", properties->label, sizeof properties->label);
        return 1;
    }
    case effSetProcessPrecision:
        return value == kVstProcessPrecision32 ? 1 : 0;
    case effVendorSpecific:
        if (index == static_cast<int>(CCONST('s', 't', 'C', 'A')) || index == static_cast<int>(CCONST('s', 't', 'C', 'a')))
        {
            // The wrapped class id, for hosts that pair VST2 and VST3 plug-ins.
            if (value == static_cast<VstIntPtr>(CCONST('F', 'U', 'I', 'D')))
            {
                if (ptr == nullptr)
                    return 0;
                // The host's buffer has to hold the 16 bytes of a TUID.
                std::memcpy(ptr, mCid, sizeof(TUID));
                return 1;
            }
            if (value == static_cast<VstIntPtr>(CCONST('W', 'h', 'e', 'e')))
                return 0; // the editor's own X11 window receives the wheel
        }
        return OnUnhandledOpcode(opcode, index, value, ptr, opt);
    default:
        return OnUnhandledOpcode(opcode, index, value, ptr, opt);
    }
}

// ---- Entry points the host calls -------------------------------------------------------------

VstIntPtr Vst2Wrapper::DispatcherEntry(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    Vst2Wrapper* wrapper = FromEffect(effect);
    if (wrapper == nullptr)
        return 0;
    try
    {
        // Handled here rather than in Dispatch, so no member function goes on running in a deleted
        // wrapper. The AEffect is part of the wrapper, so the host must not touch it after this
        // call.
        if (opcode == effClose)
        {
            delete wrapper;
            return 1;
        }
        return wrapper->Dispatch(opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        // The host calls through a C interface, so an exception stops here and becomes a 0.
        LogError("a dispatcher call failed");
        return 0;
    }
}

void Vst2Wrapper::SetParameterEntry(AEffect* effect, int index, float value)
{
    // An effect that is null or carries another magic number is ignored.
    if (Vst2Wrapper* wrapper = FromEffect(effect))
        wrapper->SetParameter(index, value);
}

float Vst2Wrapper::GetParameterEntry(AEffect* effect, int index)
{
    Vst2Wrapper* wrapper = FromEffect(effect);
    return wrapper != nullptr ? wrapper->GetParameter(index) : 0.0f;
}

void Vst2Wrapper::ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int frames)
{
    if (Vst2Wrapper* wrapper = FromEffect(effect))
        wrapper->Process(inputs, outputs, frames, false);
}

void Vst2Wrapper::ProcessEntry(AEffect* effect, float** inputs, float** outputs, int frames)
{
    // The one entry that adds to the output buffers instead of replacing their contents.
    if (Vst2Wrapper* wrapper = FromEffect(effect))
        wrapper->Process(inputs, outputs, frames, true);
}

} // namespace platform::vst2
