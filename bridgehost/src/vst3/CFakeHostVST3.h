#pragma once

// The VST3 host emulation: loads the plug-in module, picks its audio class, and after the
// identity check runs it through its host context (CVST3Loader), one VST3 block per AAX block.

#include "bridgehost/src/vst3/CVST3Loader.h"
#include "bridgehost/src/vst3/IFakeHost.h"

#include "basictools/library/SharedLibrary.h"
#include "basictools/threads/SpscQueue.h"
#include "platform/aax/AAXHostNotifier.h"
#include "platform/vst3/PolledRunLoop.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>

#include <atomic>
#include <memory>
#include <string>

namespace Corvane::BridgeHost
{

/// The frame given to the hosted editor: resizes go to the AAX view container, and it offers
/// a run loop that the GUI thread's timer drives.
class CPlugFrame final : public Steinberg::IPlugFrame
{
public:
    explicit CPlugFrame(platform::aax::AAX_IViewContainer* container) : mContainer(container) {}

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override;

    /// The container that takes the view's resize requests from now on.
    void SetContainer(platform::aax::AAX_IViewContainer* container) noexcept { mContainer = container; }
    platform::vst3::PolledRunLoop& RunLoop() noexcept { return mRunLoop; }

private:
    std::atomic<Steinberg::uint32> mRefs{1};
    platform::aax::AAX_IViewContainer* mContainer;
    platform::vst3::PolledRunLoop mRunLoop;
};

/// Converts one block of AAX MIDI packets into events and parameter points of the host context.
class CHandleMidi
{
public:
    /// A controller value for the hosted controller (the timer applies it).
    struct MidiParameter
    {
        Steinberg::Vst::ParamID id = 0;
        double value = 0.0;
    };
    using MidiParameterRing = stlutils::SpscQueue<MidiParameter>;

    static void PushInputMidiEvents(platform::aax::AAX_IMIDINode* node, CVST3Loader& loader, MidiParameterRing& ring);
};

class CFakeHostVST3 final : public IFakeHost, public Corvane::IAAXHost
{
public:
    /// Entries that can wait in the MIDI parameter ring (a ring of 129).
    static constexpr size_t kMidiRingWaiting = 128;

    /// Loads the module at the absolute `path` and its factory; failures are logged and leave
    /// the factory null.
    CFakeHostVST3(IFakeHostOwner& owner, const std::string& path);
    ~CFakeHostVST3() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendor() override;
    std::string GetVersion() override;
    int32_t GetUniqueID() override { return 0; }
    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t index, std::string& name, float& value, bool& automatable) override;
    void Process(void* const* context) override;
    void SetOfflineMode(int32_t offline) override;
    void AddInputChangeForProcessing(int32_t index, double value) override;
    void SetParameter(int32_t index, double value) override;
    void CloseGUI() override;
    void CreateGUI(platform::aax::AAX_IViewContainer* container) override;
    void GetViewSize(float& width, float& height) override;
    int32_t TimerWakeup() override;
    bool GetState(uint32_t& outSize, void* data, uint32_t capacity) override;
    bool SetState(uint32_t size, const void* data) override;
    int32_t GetChannelMode() override;
    int32_t GetBypassParameterIndex() override;
    const std::string& GetBypassParameterID() override;

    void Notify(int32_t parameterIndex, int32_t kind) override;

    bool HasFactory() const noexcept { return mFactory != nullptr; }
    /// The class chosen (its name), empty without factory.
    std::string GetClassName() const;
    CVST3Loader* GetHostContext() const noexcept { return mHostContext.get(); }

private:
    void ChooseClass();

    SharedLibrary mModule;
    Steinberg::IPluginFactory* mFactory = nullptr;
    std::unique_ptr<CVST3Loader> mHostContext;
    Steinberg::PClassInfo mClassInfo{};
    Steinberg::PClassInfo2 mClassInfo2{};
    int32_t mOffline = 0;
    Steinberg::IPlugView* mView = nullptr;
    CPlugFrame* mFrame = nullptr;
    platform::aax::AAX_IViewContainer* mContainer = nullptr;
    CHandleMidi::MidiParameterRing mMidiRing{kMidiRingWaiting};
};

} // namespace Corvane::BridgeHost
