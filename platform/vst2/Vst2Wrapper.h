#pragma once

// A VST2 effect over a VST3 single-component plug-in (component, processor and edit controller
// in one object), on the VST2 declarations of Debian's fst headers. It answers the dispatcher
// opcodes a host needs to open, configure, play, automate, name parameters, change programs,
// show the controller's editor and save: MIDI notes become VST3 note events, MIDI controllers reach the parameters the
// controller's IMidiMapping names, and chunks carry both states behind two 64-bit sizes.

#include "platform/vst2/Vst2Editor.h"
#include "platform/vst3/HostProcessData.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/fst/fst.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform::vst2
{

/// Host opcodes fst leaves unnumbered, with the numbers VST2 hosts answer to.
inline constexpr int kHostOpcodeUpdateDisplay = 42;

/// Largest chunk a host may hand to effSetChunk (bytes).
inline constexpr int64_t kMaxChunkBytes = 256 * 1024 * 1024;

/// Name the wrapper gives itself as the VST3 host of the wrapped plug-in.
inline constexpr const char16_t* kWrapperHostName = u"VST2 Wrapper";

class Vst2Wrapper
{
public:
    /// What the wrapper is built from: the factory, the class to wrap, the VST2 identity and
    /// the names the host is told.
    struct Identity
    {
        int32_t uniqueId = 0;
        int32_t version = 0;
        std::string effectName;
        std::string vendor;
        std::string product;
    };

    virtual ~Vst2Wrapper();
    Vst2Wrapper(const Vst2Wrapper&) = delete;
    Vst2Wrapper& operator=(const Vst2Wrapper&) = delete;

    /// The effect record handed to the host; its object field points back at the wrapper.
    AEffect* GetEffect() noexcept { return &mEffect; }
    /// The wrapper of an effect record made by this class.
    static Vst2Wrapper* FromEffect(AEffect* effect) noexcept;

    /// The editor over the controller's "editor" view; null when the effect has none.
    Vst2Editor* GetEditor() noexcept { return mEditor.get(); }

    /// The VST3 component handler the wrapped controller talks to (forwards to the host).
    Steinberg::Vst::IComponentHandler* GetComponentHandler() noexcept;
    /// The wrapped edit controller (not referenced for the caller).
    Steinberg::Vst::IEditController* GetController() const noexcept { return mController; }
    /// The VST2 index of a VST3 parameter id; -1 when it is not a VST2 parameter.
    int32_t IndexOfParamId(Steinberg::Vst::ParamID id) const noexcept;
    /// The VST3 id of a VST2 parameter index; -1 (as unsigned) out of range.
    Steinberg::Vst::ParamID ParamIdOfIndex(int32_t index) const noexcept;
    /// Calls the host back; 0 without a callback.
    VstIntPtr CallHost(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    /// The chunk of the current state: two little-endian 64-bit sizes (component state,
    /// controller state), then the component state, then the controller state.
    bool BuildChunk(std::vector<char>& out);
    /// Restores a chunk of `size` bytes; false (nothing changed) for a chunk the plug-in does
    /// not read.
    bool RestoreChunk(const void* data, int64_t size);

protected:
    Vst2Wrapper(const Identity& identity, audioMasterCallback host);

    /// Creates and initialises the class `cid` of `factory`, fills the effect record; false
    /// (logged) when the class cannot be made or is not a single component with a controller.
    bool Initialise(Steinberg::IPluginFactory* factory, const Steinberg::TUID cid);

    /// Called once the wrapped class is initialised, before the parameters, the programs and the
    /// editor are read from it.
    virtual void OnWrappedInitialised() {}

    /// Called when the controller restarts the component with changed values or titles, before
    /// the host is asked to update its display.
    virtual void OnDisplayUpdate() {}

    /// Dispatcher opcodes the wrapper does not handle, vendor-specific requests among them; 0 here.
    virtual VstIntPtr OnUnhandledOpcode(int opcode, int index, VstIntPtr value, void* ptr, float opt) { return 0; }

    /// A parameter's unit label (UTF-8) as the host is given it; unchanged here.
    virtual std::string ParamLabelForHost(std::string label) { return label; }

private:
    class HostContext;
    class ComponentHandler;

    VstIntPtr Dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt);
    void SetParameter(int32_t index, float value) noexcept;
    float GetParameter(int32_t index) noexcept;
    void Process(float** inputs, float** outputs, int32_t frames, bool accumulate) noexcept;
    void ProcessEvents(const VstEvents* events) noexcept;
    void AddMidiEvent(const unsigned char* midi, int32_t offset) noexcept;
    void Resume();
    void Suspend();
    void Terminate() noexcept;
    void QueueForProcessor(int32_t index, float value) noexcept;
    void ReadParameters();
    void CreateEditor();
    VstIntPtr DispatchEditor(int opcode, void* ptr);
    int32_t ProgramCount() const noexcept;
    int32_t CurrentProgram() noexcept;
    void SetProgram(int32_t program);
    bool ProgramName(int32_t program, char* out, size_t size);
    bool ParameterText(int opcode, int32_t index, char* out);

    static VstIntPtr DispatcherEntry(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt);
    static void SetParameterEntry(AEffect* effect, int index, float value);
    static float GetParameterEntry(AEffect* effect, int index);
    static void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int frames);
    static void ProcessEntry(AEffect* effect, float** inputs, float** outputs, int frames);

    AEffect mEffect{};
    Identity mIdentity;
    audioMasterCallback mHost = nullptr;
    std::unique_ptr<HostContext> mHostContext;
    std::unique_ptr<ComponentHandler> mHandler;
    Steinberg::Vst::IComponent* mComponent = nullptr;       ///< referenced
    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;  ///< referenced
    Steinberg::Vst::IEditController* mController = nullptr; ///< referenced
    Steinberg::Vst::IMidiMapping* mMidiMapping = nullptr;   ///< referenced, may be null
    Steinberg::Vst::IUnitInfo* mUnitInfo = nullptr;         ///< referenced, may be null
    bool mInitialised = false;
    std::unique_ptr<Vst2Editor> mEditor;

    std::vector<Steinberg::Vst::ParamID> mParamIds;        ///< VST2 index -> VST3 id
    std::vector<std::atomic<float>> mPendingValues;        ///< host values for the processor
    std::vector<std::atomic<bool>> mPendingFlags;          ///< a value waits in mPendingValues
    std::atomic<bool> mAnyPending{false};
    Steinberg::Vst::ParamID mProgramParamId = Steinberg::Vst::kNoParamId;
    int32_t mProgramSteps = 0;
    Steinberg::Vst::ProgramListID mProgramListId = Steinberg::Vst::kNoProgramListId;

    float mSampleRate = 44100.0f;
    int32_t mBlockSize = 1024;
    bool mActive = false;
    std::unique_ptr<platform::vst3::HostProcessData> mBlock; ///< made on resume
    std::vector<char> mChunk;                                ///< the last chunk handed to the host

    /// A MIDI message of the host's last event list, kept for the next block.
    struct MidiEvent
    {
        int32_t offset;
        unsigned char bytes[3];
    };
    static constexpr size_t kMaxMidiEvents = 2048;
    std::vector<MidiEvent> mMidi; ///< reserved on resume; never grows on the audio thread
    Steinberg::TUID mCid{};       ///< the wrapped class
};

} // namespace platform::vst2
