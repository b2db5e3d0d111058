// The browser selection loaded from the controller keyboard, and the notice that the keyboard's
// MIDI output port did not open, with its retry.

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"
#include "wrapperlib/src/Midi/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "jucecorvanelib/src/Utils/MessageThreadTimer.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include <juce_events/juce_events.h>

namespace Corvane::WrapperLib
{
using JuceCorvaneLib::DeclarativeUI::IMessagePopup;

// Turns keyboard gestures into preset loads or tab changes, and reports an output port that failed
// to open together with a way to try again. A load is offered to the hardware manager first and
// falls back to the browser. The port notice is deferred until there is an editor, and its Retry
// button arms a delayed call that ends in ApplyControllerSelection. The token in mControllerRetry
// ties that call to the controller, so replacing or clearing the token cancels it.
void BaseController::LoadBrowserSelectedPreset(bool consume)
{
    if (mPresetManager == nullptr)
        return;
    JuceCorvaneLib::PresetBrowserController& browser = RequireBrowserController();
    // While the keyboard browses, only its results level holds a loadable selection.
    if (browser.IsHardwareBrowsing())
    {
        const JuceCorvaneLib::BrowseNode* node = browser.GetCurrentBrowseNode();
        if (node == nullptr || node->category != JuceCorvaneLib::kBrowseResults)
            return;
    }
    const auto selection = static_cast<uint8_t>(browser.GetCurrentPartTab());
    const JuceCorvaneLib::PresetDataId entry = browser.GetFocusedPresetId();
    // The hardware manager gets the first chance at the selection; the browser loads its focused
    // preset only when there is no manager or the manager declines.
    if (!mOutputHWManager || !mOutputHWManager->TakeBrowserSelection(selection, entry))
        browser.LoadFocusedPreset();
    if (consume)
    {
        // Stopping the timer and setting the flag together mark the press as used, so the
        // long-press timer does not go on running for it.
        mMessageListener->stopTimer(BaseControllerMessageListener::kLongPressTimer);
        mValidateLongPressConsumed = true;
    }
}

void BaseController::OnTabLongPress()
{
    mMessageListener->stopTimer(BaseControllerMessageListener::kControllerTabTimer);
    // The flag is a latch: once a long press has been handled, further calls stop here until the
    // flag is cleared elsewhere.
    if (mTabLongPressConsumed)
        return;
    mTabLongPressConsumed = true;
    const bool twoParts =
        mPresetManager != nullptr && OutputHWManager::IsTwoPartPreset(mPresetManager->GetCurrentPresetData());
    if (mOutputHWManager && CurrentControllerName() == kDorvelVevivudidMk3Name && twoParts)
        mOutputHWManager->ShowSplitPointSetting();
    else
        RestoreControllerTab();
}

void BaseController::ShowPortErrorPopup(const std::string& name)
{
    // Without an editor the method re-posts itself, with the name captured by value because the
    // task may run after the caller's string is gone.
    if (mPlugView == nullptr)
    {
        // Shown when the editor exists.
        PostEditorTask([name](BaseController& controller) { controller.ShowPortErrorPopup(name); });
        return;
    }
    DevazUIBuilder* builder = GetMainUIBuilder();
    // A missing builder, a missing component and a component of another type all give null here,
    // and the notice is then dropped.
    auto* popup =
        builder != nullptr ? dynamic_cast<IMessagePopup*>(builder->FindComponent("MessagePopup")) : nullptr;
    if (popup == nullptr)
        return;
    const std::string port = mOutputMidiManager ? mOutputMidiManager->GetOutputPortName() : std::string();
    popup->SetType(IMessagePopup::kError);
    popup->SetTitle("Information");
    popup->SetMessage(IsStandaloneHost() || !mOutputMidiManager ? "Couldn't open port " + port + "."
                                                                 : mOutputMidiManager->GetPortUnavailableMessage(port));
    popup->SetButton(0, "Cancel", true, [] { return true; }, true);
    popup->SetButton(1, "Retry", true,
                     [this, name] {
                         RetryControllerSelection(name);
                         return true;
                     },
                     true);
    popup->OpenPopup();
}

void BaseController::ShowMissingMidiLibraryNotice()
{
    if (mPresetManager == nullptr)
        return;
    if (JuceCorvaneLib::IPresetBrowserView* view = RequireBrowserController().GetBrowserView())
        view->ShowMissingFilesMessage();
}

void BaseController::RetryControllerSelection(const std::string& name)
{
    // The retry belongs to this controller: terminate or a later retry drops it.
    mControllerRetry = std::make_shared<bool>(true);
    // The delayed call holds only a weak reference. A second retry replaces the shared token,
    // which expires the first call's reference, so two quick retries lead to one selection. The
    // check comes before any use of the controller.
    std::weak_ptr<bool> pending = mControllerRetry;
    JuceCorvaneLib::CallAfterDelay(kControllerRetryDelayMs, [this, pending, name] {
        if (pending.expired())
            return;
        try
        {
            // Cleared before the selection is applied, so that a new retry armed during that call
            // keeps its own token.
            mControllerRetry.reset();
            ApplyControllerSelection(name, true); // the failed port is opened again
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
