/*
 * Keeps the root view's height matched to the display and ties named GUI signals and slots to the
 * editor view. SetBaseView creates the SizeUpdaterTimer, whose timer 0 calls UpdateSize; that
 * takes its limit from GetAvailableHeightBelow, which relies on FindDisplay, and then adjusts
 * height, layout and the optimise signal. In NKS hosts UpdateChildrenBounds holds this polling
 * back after a layout. Slots that need the editor view look it up at each call and do nothing
 * without one.
 */
#include "wrapperlib/src/GUI/DevazViewComp.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "wrapperlib/src/GUI/IDevazBaseView.h"
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <algorithm>
#include <climits>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::DeclarativeUI::BaseView;
using JuceCorvaneLib::DeclarativeUI::UIBuilder;
using JuceCorvaneLib::DeclarativeUI::ViewComp;

namespace
{
constexpr int kPollMs = 100;
constexpr int kNksDelayMs = 1000;
constexpr int kNksFreeBelow = 68;
// Lower bound of the height limit in NKS hosts, applied in UpdateSize because
// GetAvailableHeightBelow drops its own floor to 0 there. With 400 left below the view, the limit
// is still 500.
constexpr int kNksMinimumLimit = 500;
} // namespace

SizeUpdaterTimer::~SizeUpdaterTimer()
{
    stopTimer(0);
    stopTimer(1);
}

void SizeUpdaterTimer::timerCallback(int timerId)
{
    if (timerId == 0)
    {
        mOwner.UpdateSize();
        return;
    }
    // JUCE timers repeat until stopped, so this is what makes timer 1 fire once. The first size
    // update follows one poll interval later, about 1100 ms after the delay began.
    stopTimer(1);
    startTimer(0, kPollMs);
}

DevazViewComp::DevazViewComp() : ViewComp(kComponentName)
{
    RegisterSignal("CurrentGuiVariation", &mCurrentGuiVariation);
    RegisterSignal("CurrentSlotEdited", &mCurrentSlotEdited);
    RegisterSignal("CurrentGuiBuildInvalid", &mCurrentGuiBuildInvalid);
    RegisterSignal("KeyPressedEchap", &mKeyPressedEchap);
    RegisterSignal("SlotLoaded", &mSlotLoaded);
    RegisterSignal("GuiLoaded", &mGuiLoaded);
    RegisterSignal("CanOptimizeSize", &mCanOptimizeSize);
    RegisterSignal("SetAudioSettingsEnabled", &mSetAudioSettingsEnabled);
    RegisterSignal("BaseViewLoaded", &mBaseViewLoaded);
    RegisterSignal("UpOrDownArrowKeyPressed", &mUpOrDownArrowKeyPressed);
    RegisterSignal("LeftOrRightArrowKeyPressed", &mLeftOrRightArrowKeyPressed);

    RegisterSlot<void()>("OpenAudioSettings", [this] {
        if (auto* notifier = dynamic_cast<StandaloneHostNotifier*>(GetBaseView()))
            notifier->Notify(0, nullptr, 0);
    });
    RegisterSlot<void()>("OpenAbout", [this] {
        if (IDevazBaseView* view = GetDevazBaseView())
            view->OpenAboutBox();
    });
    RegisterSlot<void()>("OptimizeSize", [this] {
        // Must be set before the call: UpdateSize applies the optimised height only when it finds
        // this flag, then clears it.
        mSizeUpdateRequested = true;
        UpdateSize();
    });
    RegisterSlot<void()>("Automap", [this] {
        if (IDevazBaseView* view = GetDevazBaseView())
            if (ParamMappingMgr* mappings = view->GetParamMappingMgr())
                mappings->LoadCurrentSlot(2, true, true, false, 0, std::nullopt);
    });
    RegisterSlot<void()>("FocusSearchBar", [this] {
        // Sends the key press that MatchEditorShortcut maps to OpenBrowserSearch. The check above
        // also covers GetBaseView(), because GetDevazBaseView casts that same pointer.
        if (GetDevazBaseView() != nullptr)
            GetBaseView()->keyPressed(juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 'f'));
    });
    RegisterSlot<void()>("ZoomIn", [this] {
        if (GetDevazBaseView() != nullptr)
            if (UIBuilder* builder = GetBaseView()->GetBuilder())
                builder->SelectNextResolution();
    });
    RegisterSlot<void()>("ZoomOut", [this] {
        if (GetDevazBaseView() != nullptr)
            if (UIBuilder* builder = GetBaseView()->GetBuilder())
                builder->SelectPreviousResolution();
    });
}

DevazViewComp::~DevazViewComp()
{
    // The updater is the first declared member and would otherwise be destroyed last, after the
    // signals that UpdateSize emits.
    mSizeUpdater.reset();
}

IDevazBaseView* DevazViewComp::GetDevazBaseView() const
{
    return dynamic_cast<IDevazBaseView*>(GetBaseView());
}

// False while no view is tied or the view has no builder, so callers then follow the ordinary host
// path.
bool DevazViewComp::IsNksHost() const
{
    const BaseView* view = GetBaseView();
    const UIBuilder* builder = view != nullptr ? view->GetBuilder() : nullptr;
    return builder != nullptr && builder->IsNksHost();
}

void DevazViewComp::SetBaseView(BaseView* view)
{
    // Comes first because IsNksHost below reads the view back through GetBaseView. The old updater
    // is dropped even when the new view is null or of another kind, which leaves no timer running
    // for it.
    ViewComp::SetBaseView(view);
    mSizeUpdater.reset();
    if (dynamic_cast<IDevazBaseView*>(view) != nullptr)
    {
        mSizeUpdater = std::make_unique<SizeUpdaterTimer>(*this);
        if (IsNksHost())
            mSizeUpdater->startTimer(1, kNksDelayMs);
        else
            mSizeUpdater->startTimer(0, kPollMs);
    }
    if (view != nullptr)
        mBaseViewLoaded();
}

void DevazViewComp::SetLoadingText(const std::string& text)
{
    if (text == mLoadingText)
        return;
    mLoadingText = text;
    repaint();
}

void DevazViewComp::SetPartGuiShown(int index, bool shown)
{
    // Element 0 is never written; an index outside 1 to 3 is ignored here and reads as not shown
    // in IsPartGuiShown.
    if (index >= 1 && index < static_cast<int>(mPartGuiShown.size()))
        mPartGuiShown[static_cast<size_t>(index)] = shown;
}

bool DevazViewComp::IsPartGuiShown(int index) const noexcept
{
    return index >= 1 && index < static_cast<int>(mPartGuiShown.size()) && mPartGuiShown[static_cast<size_t>(index)];
}

void DevazViewComp::CloseOpenGLOf(JuceCorvaneLib::DeclarativeUI::SmartComponent& view)
{
    using JuceCorvaneLib::DeclarativeUI::GLRenderState;
    GLRenderState* state = GetRenderState();
    if (state == nullptr || state->mContext == nullptr || !isShowing())
        return;
    const auto closing = [&view](juce::OpenGLContext&) { view.OpenGLContextClosing(); };
    // On a thread where this context is already current the call runs directly. Otherwise it is
    // queued to the OpenGL thread, and the true argument blocks until it has run, which keeps the
    // captured reference to the view valid. A context that is not attached gets no call.
    if (juce::OpenGLContext::getCurrentContext() == state->mContext)
        closing(*state->mContext);
    else if (state->mContext->isAttached())
    {
        GLRenderState::ScopedMessageThreadWait wait(*state);
        state->mContext->executeOnGLThread(closing, true);
    }
}

void DevazViewComp::DrawOverChildren(juce::Graphics& g)
{
    // The base class draws first so that the loading text ends up on top.
    ViewComp::DrawOverChildren(g);
    if (mLoadingText.empty())
        return;
    g.setColour(juce::Colours::white);
    g.setFont(20.0f);
    g.drawText(mLoadingText, getLocalBounds(), juce::Justification::centred, false);
}

void DevazViewComp::ShowSlotSplash(const std::string& name)
{
    mCurrentGuiVariation(name.empty() ? std::string() : "images/instrument_splash/" + name + ".jpg");
}

bool DevazViewComp::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // The signal carries a direction: 1 for up and 0 for down here, 1 for right and 0 for left
        // below.
        mUpOrDownArrowKeyPressed(code == juce::KeyPress::upKey ? 1 : 0);
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        mLeftOrRightArrowKeyPressed(code == juce::KeyPress::rightKey ? 1 : 0);
        return true;
    }
    return ViewComp::keyPressed(key);
}

void DevazViewComp::AttachToParentRenderState()
{
    // Zero matches no real display scale, so the next UpdateSize that finds an editor view and a
    // display refreshes the layout even if the scale is unchanged.
    mLastDisplayScale = 0.0f;
    ViewComp::AttachToParentRenderState();
}

std::optional<DevazViewComp::DisplayArea> DevazViewComp::FindDisplay() const
{
    const juce::Point<int> position = getScreenPosition();
    // A replacement lookup has the last word: its nullopt is not followed by a search of the
    // desktop's displays.
    if (mDisplayLookup)
        return mDisplayLookup(position);
    // An editor whose corner is off every display is not limited by any of them.
    const juce::Displays::Display* display =
        JuceCorvaneLib::DeclarativeUI::FindDisplayContaining(juce::Desktop::getInstance().getDisplays().displays, position);
    if (display == nullptr)
    {
        return std::nullopt;
    }
    return DisplayArea{display->userArea, display->scale};
}

int DevazViewComp::GetAvailableHeightBelow()
{
    // At scale 1.5 the floor is 1725. It wins over a smaller measured height, so outside NKS hosts
    // the result can exceed what the display really has left.
    int floor = static_cast<int>(GetScale() * static_cast<float>(kMinimumAvailableHeight));
    int available = INT_MAX;
    BaseView* view = GetBaseView();
    if (GetDevazBaseView() != nullptr && view->isVisible())
    {
        const std::optional<DisplayArea> display = FindDisplay();
        if (!display)
            return INT_MAX;
        // Room from the view's top edge to the bottom of the user area. With a user area from 0 to
        // 1040 and the view at 200 this gives 840, and 772 in an NKS host after the deduction
        // below.
        available = display->userArea.getY() + display->userArea.getHeight() - view->getScreenY();
        if (IsNksHost())
        {
            available -= kNksFreeBelow;
            floor = 0;
        }
    }
    else if (const std::optional<DisplayArea> display = FindDisplay())
    {
        // The window frame sizes a parent window would take are 0 here.
        available = display->userArea.getHeight() - getY();
    }
    return std::max(floor, available);
}

void DevazViewComp::UpdateSize()
{
    IDevazBaseView* devazView = GetDevazBaseView();
    BaseView* view = GetBaseView();
    const int available = GetAvailableHeightBelow();
    if (devazView != nullptr && IsNksHost())
    {
        // Compared as integers: INT_MAX (no display) would come back from a float as INT_MIN.
        const int limit = std::max(available, kNksMinimumLimit);
        // The smaller of design height and limit: a design height of 900 with a limit of 772 gives
        // 772, while a design height of 600 stays 600.
        const int h = GetDesignHeight() < limit ? GetDesignHeight() : limit;
        if (h != mMaximumHeight)
            SetHeight(h);
        if (limit != mMaximumHeight)
        {
            mMaximumHeight = limit;
            repaint();
        }
    }

    const std::optional<DisplayArea> display = FindDisplay();
    // Both sides are floats, so a scale such as 1.1 that has no exact binary form still compares
    // equal to its stored value on the next poll.
    if (devazView != nullptr && display && static_cast<float>(display->scale) != mLastDisplayScale)
    {
        mLastDisplayScale = static_cast<float>(display->scale);
        view->RefreshLayout();
    }

    // For a design height of 1400, 1150 available and a current height of 1000, b is 1150 and
    // optimising is offered. At a height of 1150 or more it is not.
    const int b = std::min(GetDesignHeight(), available);
    const bool canOptimize = b > getHeight();
    // Emits on changes only; otherwise each poll would repeat the signal.
    if (canOptimize != mCanOptimize)
    {
        mCanOptimize = canOptimize;
        mCanOptimizeSize(canOptimize ? 1 : 0);
    }
    if (mSizeUpdateRequested)
    {
        setBounds(getX(), getY(), getWidth(), b);
        mSizeUpdateRequested = false;
    }
    if (mRepaintAfterUpdate)
        repaint();
}

void DevazViewComp::UpdateChildrenBounds()
{
    ViewComp::UpdateChildrenBounds();
    if (!IsNksHost() || mSizeUpdater == nullptr)
        return;
    // Each layout in an NKS host restarts the full delay, so polling resumes only after 1000 ms
    // without another one. Timer 0 has to stop too, or it would keep polling during the delay.
    if (mSizeUpdater->isTimerRunning(0))
        mSizeUpdater->stopTimer(0);
    else if (mSizeUpdater->isTimerRunning(1))
        mSizeUpdater->stopTimer(1);
    mSizeUpdater->startTimer(1, kNksDelayMs);
}

int DevazViewComp::ResizeBaseView()
{
    IDevazBaseView* view = GetDevazBaseView();
    if (view == nullptr)
        return 0;
    return view->ResizeThroughHost(getWidth(), getHeight());
}

} // namespace Corvane::WrapperLib
