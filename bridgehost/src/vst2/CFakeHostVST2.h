#pragma once

// The VST2 host emulation: loads the plug-in module through its VST 2.4 entry, creates the
// effect with the bridge's host callback and maps every IFakeHost operation to a few
// dispatcher, parameter and replacing-process calls.

#include "bridgehost/src/vst3/IFakeHost.h"

#include "platform/vst2/Vst2Host.h"

#include <atomic>
#include <memory>
#include <string>

namespace Corvane::BridgeHost
{

class CFakeHostVST2 final : public IFakeHost, private platform::vst2::Vst2Host
{
public:
    /// What the bridge tells an effect that asks for the host's vendor or product.
    static constexpr const char* kHostName = "Corvane AAX Wrapper";
    static constexpr int kHostVersion = 2400;
    /// Frames of each process call of the check sequence.
    static constexpr int kCheckFrames = 512;

    /// Loads the module at `path` and creates its effect; failures are logged and leave the
    /// effect null.
    CFakeHostVST2(IFakeHostOwner& owner, const std::string& path);
    ~CFakeHostVST2() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendor() override;
    std::string GetVersion() override;
    int32_t GetUniqueID() override;
    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t index, std::string& name, float& value, bool& automatable) override;
    void Process(void* const* context) override;
    void AddInputChangeForProcessing(int32_t index, double value) override;
    void SetParameter(int32_t index, double value) override { (void)index, (void)value; }
    void CloseGUI() override;
    void CreateGUI(platform::aax::AAX_IViewContainer* container) override;
    void GetViewSize(float& width, float& height) override;
    int32_t TimerWakeup() override;
    /// The effect's chunk as the hosted-state chunk's data, from offset 0 (no length in front).
    bool GetState(uint32_t& outSize, void* data, uint32_t capacity) override;
    bool SetState(uint32_t size, const void* data) override;

    AEffect* GetEffect() const noexcept { return mEffect; }
    bool IsResizePending() const noexcept { return mResizePending; }
    /// The effect's call into the bridge (the callback the effect was created with ends here).
    VstIntPtr HostCall(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt, bool attached);
    /// The text of an effect vendor version: "V" and its bytes from the highest non-zero one
    /// down, joined by "."; empty for 0.
    static std::string VersionText(int32_t version);

private:
    /// The events record handed to process events: one pointer, to the one MIDI event.
    struct EventBlock
    {
        int numEvents = 1;
        VstIntPtr reserved = 0;
        VstEvent* events[1] = {};
        VstMidiEvent midi{};
    };

    VstIntPtr Answer(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt,
                     bool attached) override
    {
        return HostCall(effect, opcode, index, value, ptr, opt, attached);
    }

    void RunCheckSequence();
    /// A text the effect writes into a zero-filled buffer, read up to the buffer's size.
    std::string EffectText(int opcode, int index = 0);
    /// The effect's editor rectangle; false when it gives none.
    bool EditorRect(int& width, int& height);
    void PostMidiOut(const VstEvents* events);

    platform::vst2::Vst2Module mModule;
    AEffect* mEffect = nullptr;
    VstTimeInfo mTimeInfo{};
    std::unique_ptr<EventBlock> mEventBlock;
    platform::aax::AAX_IViewContainer* mContainer = nullptr;
    bool mResizePending = false;
    std::atomic<void* const*> mCurrentContext{nullptr};
    double mSampleRate = 44100.0;
};

} // namespace Corvane::BridgeHost
