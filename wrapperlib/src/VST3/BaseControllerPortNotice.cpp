// The browser selection loaded from the controller keyboard, and the notice that the keyboard's
// MIDI output port did not open, with its retry.

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "jucecorvanelib/src/Utils/MessageThreadTimer.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include <juce_events/juce_events.h>

namespace Corvane::WrapperLib
{

void BaseController::LoadBrowserSelectedPreset(bool consume)
{
    if (mPresetManager == nullptr)
        return;
    JuceCorvaneLib::PresetBrowserController& browser = RequireBrowserController();
    // While the keyboard browses, its own screen decides; without that screen nothing loads.
    if (browser.IsHardwareBrowsing())
        return;
    browser.LoadFocusedPreset();
    if (consume)
    {
        mMessageListener->stopTimer(BaseControllerMessageListener::kLongPressTimer);
        mValidateLongPressConsumed = true;
    }
}

void BaseController::OnTabLongPress()
{
    mMessageListener->stopTimer(BaseControllerMessageListener::kControllerTabTimer);
    mTabLongPressConsumed = true;
}

void BaseController::ShowPortErrorPopup(const std::string& name)
{
    if (mPlugView == nullptr)
    {
        // Shown when the editor exists.
        PostEditorTask([name](BaseController& controller) { controller.ShowPortErrorPopup(name); });
        return;
    }
    // The editor's message popup shows the text with "Cancel" and "Retry" (RetryControllerSelection).
    CLog::GetInstance().Log("midi", CLog::kNotice, "Couldn't open port ", name, ".");
}

void BaseController::RetryControllerSelection(const std::string& name)
{
    // The retry belongs to this controller: terminate or a later retry drops it.
    mControllerRetry = std::make_shared<bool>(true);
    std::weak_ptr<bool> pending = mControllerRetry;
    JuceCorvaneLib::CallAfterDelay(kControllerRetryDelayMs, [this, pending, name] {
        if (pending.expired())
            return;
        try
        {
            mControllerRetry.reset();
            SelectMidiController(name);
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance().Log("midi", CLog::kError, "Controller selection retry: ", error.what());
        }
        catch (...)
        {
            CLog::GetInstance().Log("midi", CLog::kError, "Controller selection retry failed");
        }
    });
}

} // namespace Corvane::WrapperLib
