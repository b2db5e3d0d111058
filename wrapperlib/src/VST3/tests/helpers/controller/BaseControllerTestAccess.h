#pragma once

#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/HostDetection.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerPresetAdapter.h"
#include "wrapperlib/src/VST3/ReservedParamTables.h"
#include "wrapperlib/src/VST3/SlotInfo.h"
#include "platform/vst3/MessageThread.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib
{

/// What the controller's tests reach inside it (the controller names this class its friend).
class BaseControllerTestAccess
{
public:
    static ReservedParamTables& Tables(BaseController& controller) { return controller.mReservedTables[0]; }
    static ReservedParamTables& PendingTables(BaseController& controller) { return controller.mReservedTables[1]; }
    static void SetActionsPath(BaseController& controller, std::string path) { controller.mActionsXML = std::move(path); }
    /// Listeners of `id` in the notifier's live map, or in its staging map.
    static size_t ListenerCount(BaseController& controller, ParamId id, bool staging = false)
    {
        return controller.mNotifier->GetListenerCount(id, staging);
    }
    /// The preset manager's listener that keeps the keyboard's preset-changed mark.
    static JuceCorvaneLib::IPresetManager::IListener& KeyboardPresetListener(BaseController& controller)
    {
        return controller.mPresetAdapter->GetKeyboardListener();
    }
    /// Puts `manager` in the controller's place and hands back the one it had.
    static std::unique_ptr<OutputMidiManager> SwapOutputMidiManager(BaseController& controller,
                                                                    std::unique_ptr<OutputMidiManager> manager)
    {
        std::swap(controller.mOutputMidiManager, manager);
        return manager;
    }
    /// Puts `manager` in place of the keyboard manager (the undo listener and the browser's
    /// binding move over) and hands back the one it had.
    static std::unique_ptr<OutputHWManager> SwapOutputHWManager(BaseController& controller,
                                                                std::unique_ptr<OutputHWManager> manager)
    {
        IUndoHistory* undo = controller.GetUndoHistory();
        if (undo != nullptr && controller.mOutputHWManager)
            undo->RemoveListener(controller.mOutputHWManager.get());
        if (undo != nullptr && manager)
            undo->AddListener(manager.get());
        controller.mKeyboardOutput.Bind(manager.get());
        std::swap(controller.mOutputHWManager, manager);
        return manager;
    }
    static void SetMidiChannelIndex(BaseController& controller, int32_t index) { controller.mMidiChannelIndex = index; }
    static void SetHostFamily(BaseController& controller, int32_t family) { controller.mHostFamily = family; }
    /// What the keyboards show and say through the editor (reached without an editor view).
    static IKeyboardAnnouncer& EditorAnnouncer(BaseController& controller) { return controller.mEditorAnnouncer; }
    /// The host code and the family derived from it, as initialisation sets them.
    static void SetHostType(BaseController& controller, int32_t code)
    {
        controller.mHostType = code;
        controller.mHostFamily = GetHostFamily(code);
    }
    static void SetHostName(BaseController& controller, std::string name) { controller.mHostName = std::move(name); }
    static void SetRateRange(BaseController& controller, float minimum, float maximum)
    {
        controller.mMinSampleRate = minimum;
        controller.mMaxSampleRate = maximum;
    }
    static void SetGuiVisible(BaseController& controller, uint32_t slot, bool visible)
    {
        controller.mGuiVisible[slot].store(visible);
    }
    static void SetRestoring(BaseController& controller, bool on) { controller.mRestoring = on; }
    /// Puts `listener` in the controller's place for messages and answers the one it replaces
    /// (message thread or under its lock).
    static std::unique_ptr<BaseControllerMessageListener>
    SwapMessageListener(BaseController& controller, std::unique_ptr<BaseControllerMessageListener> listener)
    {
        controller.mMessageListener.swap(listener);
        return listener;
    }
    /// Moves the start of the editor's focus requests `ago` into the past.
    static void StartFocusRequest(BaseController& controller, std::chrono::milliseconds ago)
    {
        controller.mFocusRequestStart = std::chrono::steady_clock::now() - ago;
    }
    static void SetBottomPaddedInstrument(BaseController& controller, std::string name)
    {
        controller.mBottomPaddedInstrument = std::move(name);
    }
    static void SetRebuildingPartSlots(BaseController& controller, bool on) { controller.mRebuildingPartSlots = on; }
    static void SetInlinePopulationModules(BaseController& controller, std::array<std::string, 2> modules)
    {
        controller.mInlinePopulationModules = std::move(modules);
    }
    static void SetSlotInstrumentId(BaseController& controller, uint32_t slot, uint32_t id)
    {
        controller.mSlots[slot].mInstrumentId = id;
    }
    static void SetPresetLoading(BaseController& controller, bool on) { controller.mPresetLoading.store(on); }
    /// The preset browser's instrument ids read from the GUI description again (the browser is
    /// made anew).
    static std::vector<uint32_t> BrowserInstrumentIds(BaseController& controller)
    {
        const platform::vst3::HostCallLock lock;
        std::vector<uint32_t> ids;
        EXPECT_TRUE(controller.LoadInstrumentsAndDatabaseConfig(ids));
        return ids;
    }
    static void SetValidateLongPressConsumed(BaseController& controller, bool on)
    {
        controller.mValidateLongPressConsumed = on;
    }
    /// The two input pointers that stand for the host's in place.
    static std::array<float*, 2> InputCopyPointers(const BaseController& controller)
    {
        return controller.mInputCopyPointers;
    }
    /// The editor view the controller points to, as createView sets it.
    static void SetEditorView(BaseController& controller, DevazBaseView* view) { controller.mPlugView = view; }
    static void SetPresetManager(BaseController& controller, JuceCorvaneLib::IPresetManager* presets)
    {
        controller.mPresetManager = presets;
    }
    /// The browser the controller keeps beside its preset manager's (none without a GUI description).
    static void SetBrowserController(BaseController& controller, JuceCorvaneLib::PresetBrowserController* browser)
    {
        controller.mBrowserController = browser;
    }
    /// The audio preview, which only a store product makes (the streamer's type is complete where
    /// this is called).
    template <class Streamer>
    static void SetPreviewStreamer(BaseController& controller, std::unique_ptr<Streamer> streamer)
    {
        controller.mPreviewStreamer = std::move(streamer);
    }
    /// The alternate set's view of a slot.
    static SlotContext PendingContext(BaseController& controller, uint32_t slot)
    {
        SlotContext context;
        context.mSlot = &controller.mPendingSlots[slot];
        context.mSlotId = slot;
        context.mPending = true;
        context.mNotifier = controller.mNotifier.get();
        context.mVstParameters = &controller.mPendingParameters;
        return context;
    }
    /// Replaces the processing set-up by a processor manager alone over `descriptors`.
    /// Works as a host entry point does, with the message thread held off: the process-data
    /// manager's timer may be firing there.
    static PlugInsManager& ReplaceProcessing(BaseController& controller, std::vector<ProcessorDescriptor> descriptors)
    {
        const platform::vst3::HostCallLock lock;
        controller.ReleaseProcessing();
        controller.mPlugInsManager = std::make_unique<PlugInsManager>();
        EXPECT_TRUE(controller.mPlugInsManager->Init(&controller, nullptr, std::move(descriptors)));
        EXPECT_TRUE(controller.mPlugInsManager->LoadPlugInsFactories());
        return *controller.mPlugInsManager;
    }
};

} // namespace Corvane::WrapperLib
