/*
 * Carries work from other threads to the controller on JUCE's message thread and hands the
 * controller its timer ticks there. Post either runs the work at once or queues it; both ways end
 * in Dispatch, which picks the controller method by the message's kind. Dispatch and timerCallback
 * share one atomic controller pointer and do nothing once Detach has cleared it. Exceptions thrown
 * by the controller end in the log in both functions, so they reach neither the message loop nor
 * the caller of Post.
 */
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "basictools/log/CLog.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/VST3/ControllerConstants.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <limits>

namespace Corvane::WrapperLib
{

BaseControllerMessageListener::BaseControllerMessageListener(BaseController& controller) : mController(&controller)
{
    // Messages posted from other threads take a weak reference to the listener; its shared
    // part is made here, on the message thread, so that no two posting threads create it.
    const juce::WeakReference<juce::MessageListener> self(this);
}

BaseControllerMessageListener::~BaseControllerMessageListener()
{
    // The pointer is cleared before the timers stop, so a tick or queued message handled from here
    // on finds no controller.
    Detach();
    stopTimer(kReleaseTimer);
    stopTimer(kLongPressTimer);
    stopTimer(kFocusTimer);
    stopTimer(kControllerTabTimer);
    stopTimer(kReplacementTimer);
    stopTimer(kPreviewTimer);
}

void BaseControllerMessageListener::Post(int32_t kind, int32_t a, int32_t b, ParamValue value)
{
    // On this path the work is finished when Post returns, ahead of messages still waiting in the
    // queue. A caller must therefore be ready for the controller to change during the call.
    if (platform::vst3::IsMessageThreadOrLockHolder())
    {
        const PostMessageToMessageQueue message(kind, a, b, std::move(value));
        Dispatch(message);
        return;
    }
    // JUCE takes ownership of the posted message and deletes it after delivery, so it must be a
    // fresh heap object and is not freed here.
    postMessage(new PostMessageToMessageQueue(kind, a, b, std::move(value)));
}

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    // Messages of another type give a null cast and are ignored.
    if (const auto* posted = dynamic_cast<const PostMessageToMessageQueue*>(&message))
        Dispatch(*posted);
}

void BaseControllerMessageListener::Dispatch(const PostMessageToMessageQueue& message)
{
    // The acquire load pairs with the release store in Detach. The pointer is read once, so the
    // null test and the calls below use the same value.
    BaseController* controller = mController.load(std::memory_order_acquire);
    if (controller == nullptr)
        return;
    try
    {
        switch (message.mKind)
        {
        case PostMessageToMessageQueue::kSetParam:
            controller->SetParam(message.mA, message.mB, message.mValue);
            break;
        case PostMessageToMessageQueue::kSetParamFromAnyThread:
            controller->SetParamValueFromAnyThread(message.mA, message.mB, message.mValue);
            break;
        case PostMessageToMessageQueue::kApplyPendingState:
            controller->ApplyHostState();
            break;
        case PostMessageToMessageQueue::kNotifySlots:
            // The arguments swap places here: the message carries the type in A and the slot in B,
            // while the call takes the slot first.
            controller->NotifySlotParams(message.mB, message.mA, {});
            break;
        case PostMessageToMessageQueue::kUnsupportedSampleRate:
            // Only the exact close value closes the popup; every other float shows it.
            if (message.mValue.GetFloat() == kCloseRatePopup)
                controller->CloseUnsupportedSampleRatePopup();
            else
                controller->ShowUnsupportedSampleRatePopup();
            break;
        case PostMessageToMessageQueue::kLoadMonoStereoDefault:
            // A data payload is never a bank choice: NaN matches no accepted value.
            controller->LoadMonoStereoDefault(message.mValue.IsFloat() ? message.mValue.GetFloat()
                                                                       : std::numeric_limits<float>::quiet_NaN());
            break;
        case PostMessageToMessageQueue::kUpdatePurchasablePacks:
            controller->UpdatePurchasablePacks(true, true);
            break;
        case PostMessageToMessageQueue::kSendSlotData:
            controller->SendSlotDataToProcessor(static_cast<uint32_t>(message.mA));
            break;
        default:
            break;
        }
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("message", CLog::kError, "Controller message ", message.mKind, ": ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("message", CLog::kError, "Controller message ", message.mKind, ": unknown error");
    }
}

void BaseControllerMessageListener::timerCallback(int timerId)
{
    BaseController* controller = mController.load(std::memory_order_acquire);
    if (controller == nullptr)
        return;
    try
    {
        // Only the preview timer is stopped in this function, once ReleasePreview returns false.
        // The other branches leave their timer running, so it ticks again unless the called method
        // stops it.
        if (timerId == kReleaseTimer)
            controller->ReleasePendingProcessors();
        else if (timerId == kLongPressTimer)
        {
            // The load stops the timer once it gets through; a press that finds nothing to load
            // yet (the keyboard browsing above the results) tries again at the next tick.
            controller->LoadBrowserSelectedPreset(true);
        }
        else if (timerId == kFocusTimer)
            controller->OnFocusTimer();
        else if (timerId == kControllerTabTimer)
            controller->OnTabLongPress();
        else if (timerId == kReplacementTimer)
            controller->FinishComponentReplacement();
        else if (timerId == kPreviewTimer && !controller->ReleasePreview())
            stopTimer(kPreviewTimer);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("message", CLog::kError, "Controller timer ", timerId, ": ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("message", CLog::kError, "Controller timer ", timerId, ": unknown error");
    }
}

} // namespace Corvane::WrapperLib
