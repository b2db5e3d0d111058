#pragma once

#include "jucecorvanelib/src/Utils/MessageThreadTimer.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace Corvane::WrapperLib
{

class BaseController;

/// One piece of work for the controller's message thread: a kind, two arguments and a value
/// that the message owns (a copy or the sender's moved value).
class PostMessageToMessageQueue : public juce::Message
{
public:
    /// Kinds the listener dispatches.
    enum Kind : int32_t
    {
        kSetParam = 0,               ///< SetParam (origin A, id B, value)
        kSetParamFromAnyThread = 1,  ///< SetParamValueFromAnyThread (origin A, id B, value)
        kApplyPendingState = 2,      ///< the record kept by the last setState
        kNotifySlots = 3,            ///< bulk notification (type A, slot B)
        kUnsupportedSampleRate = 4,  ///< the editor's sample-rate popup
        kLoadMonoStereoDefault = 5,  ///< the mono/stereo default preset (value)
        kUpdatePurchasablePacks = 6, ///< the store's pack list
        kSendSlotData = 7,           ///< SendSlotDataToProcessor (slot A)
    };

    PostMessageToMessageQueue(int32_t kind, int32_t a, int32_t b, ParamValue value) noexcept
        : mKind(kind), mA(a), mB(b), mValue(std::move(value))
    {
    }

    int32_t mKind;
    int32_t mA;
    int32_t mB;
    ParamValue mValue;
};

/// The controller's door to the message thread: messages posted from any thread run there,
/// and the controller's numbered timers call back there. Created and destroyed on the message
/// thread or under the message manager lock; after Detach nothing reaches the controller.
class BaseControllerMessageListener : public juce::MessageListener, public JuceCorvaneLib::MessageThreadMultiTimer
{
public:
    /// Timer ids.
    enum Timer : int
    {
        kReleaseTimer = 0,    ///< releases the engines that swaps moved out
        kLongPressTimer = 1,  ///< the keyboard's validate long press
        kFocusTimer = 2,      ///< keyboard focus of the editor
        kControllerTabTimer = 3,
        kReplacementTimer = 4,
        kPreviewTimer = 5,    ///< releases the audio preview's finished sources (50 ms)
    };

    explicit BaseControllerMessageListener(BaseController& controller);
    ~BaseControllerMessageListener() override;
    BaseControllerMessageListener(const BaseControllerMessageListener&) = delete;
    BaseControllerMessageListener& operator=(const BaseControllerMessageListener&) = delete;

    /// From any thread other than the message thread: the message goes to the queue, which
    /// owns it. On the message thread (or under its lock) it is handled at once.
    void Post(int32_t kind, int32_t a, int32_t b, ParamValue value);
    /// Forgets the controller (its teardown): later messages and timers do nothing.
    void Detach() noexcept { mController.store(nullptr, std::memory_order_release); }

    void handleMessage(const juce::Message& message) override;
    void timerCallback(int timerId) override;

private:
    void Dispatch(const PostMessageToMessageQueue& message);

    std::atomic<BaseController*> mController;
};

} // namespace Corvane::WrapperLib
