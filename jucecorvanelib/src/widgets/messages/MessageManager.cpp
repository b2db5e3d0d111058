#include "jucecorvanelib/src/widgets/messages/MessageManager.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/messages/AutoScrollLabel.h"

#include "basictools/common/CException.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::ParamInfoRow;
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kMessageManagerSource = "jucecorvanelib/src/widgets/MessageManager";
constexpr int kMessageManagerLineParentNotSmartComponent = 66;

DeclarativeUI::SmartComponent* CreateMessageManager(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                    const std::string& title, bool&)
{
    MessageManager* manager = MessageManager::Create(element, title, builder.GetShared());
    manager->SetOpenGLRendering(builder.IsOpenGLRendering());
    return manager;
}

bool EndsWithAt(const std::string& text)
{
    return !text.empty() && text.back() == '@';
}

} // namespace

// ---- the plain manager --------------------------------------------------------------------------

MessageManager::MessageManager(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mBubble(name + "_Popup")
{
    RegisterSlot<void(const std::string&)>("show-msg-window",
                                          std::function<void(const std::string&)>([](const std::string&) {}));
    RegisterSlot<void(const std::string&)>(
        "show-msg-notif", std::function<void(const std::string&)>([this](const std::string& text) { SetMessageText(text); }));
    RegisterSlot<void(int)>("ShowDescription", std::function<void(int)>([this](int mode) { mShowDescription = mode; }));
    RegisterOwnedSignal("is-showing-tooltip", mShowingSignal);
    // Clicks go through to what lies behind; children still get theirs.
    setInterceptsMouseClicks(false, true);
}

MessageManager::~MessageManager()
{
    stopTimer(kRequestTimer);
    stopTimer(kHoldTimer);
    stopTimer(kShowTimer);
}

MessageManager* MessageManager::Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared)
{
    std::vector<std::int32_t> ids;
    std::vector<std::string> names;
    DeclarativeUI::CollectMultipleParams(element, title, shared, ids, names);
    if (!ids.empty() && ids.size() < 2)
    {
        throw CException("Component " + title + " : multiple_params needs a request and an answer parameter",
                         "Corvane::JuceCorvaneLib::MessageManager::Create", __LINE__);
    }
    MessageManager* manager = ids.empty() ? new MessageManager(title)
                                          : new MessageManagerControlled(title, shared.mParameterControllerGenerator, ids);
    manager->mDpiAware = shared.mDpiAware;
    manager->mBuildContext = &shared;
    return manager;
}

void MessageManager::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    // Any int: 0, 1 and 2 have their own display, every other value shares the last branch.
    mShowDescription =
        XMLUtils::GetAttributeInt("show-description", element, style, 0, shared.mDoubleConstants, INT32_MAX);
    mPopupActive = GetOptionalBoolAttributeOrConstant("popup-active", element, style, true, shared.mDoubleConstants);
    mTextPopupActive =
        GetOptionalBoolAttributeOrConstant("text-popup-active", element, style, false, shared.mDoubleConstants);
    mPopupBackgroundColour = GetOptionalColourAttribute("popup-bg-color", element, style, juce::Colour(0xFF000000u), shared);
    mPopupTextColour = GetOptionalColourAttribute("popup-text-color", element, style, Text().GetTextColour(), shared);
    mTooltipRootName = shared.GetAttribute("tooltip-root", element, style, "");
}

void MessageManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
    {
        mParent = parent;
    }
}

void MessageManager::UpdateAfterChildrenLoading()
{
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr)
    {
        throw CException("The parent component of toplevel " + getName().toStdString() +
                             " should be a smartcomponent",
                         kMessageManagerSource, kMessageManagerLineParentNotSmartComponent);
    }
    mParent = parent;
    // Scaled like the manager before the bubble first joins the tooltip root.
    mBubble.SetOwnerComponent(IDrawable::FindOwnerComponent(*this));
    mBubble.setInterceptsMouseClicks(false, true);
    mBubble.SetBubbleColour(mPopupBackgroundColour);
    mBubble.SetDefaultTextColour(mPopupTextColour);
    mBubble.Background().SetColour(mPopupBackgroundColour);
    mBubble.Text().SetTextColour(mPopupTextColour);
    if (mBubble.Text().GetJustification() != Text().GetJustification())
    {
        mBubble.Text().SetJustification(Text().GetJustification());
        mBubble.repaint();
    }
    mBubble.Text().SetFont(Text().GetFontObject());
    mBubble.Text().SetFontSize(Text().GetFontSize());
}

void MessageManager::InitAfterAllGUILoaded()
{
    // The names are the build's register; a manager made outside a build has an empty one.
    std::unique_ptr<DeclarativeUI::SShared> noRegister;
    if (mBuildContext == nullptr && mRegisterRead)
    {
        // A later call has no register to read: what the first one found stays.
        return;
    }
    mRegisterRead = true;
    if (mBuildContext == nullptr)
    {
        noRegister = std::make_unique<DeclarativeUI::SShared>();
    }
    const DeclarativeUI::SShared& shared = mBuildContext != nullptr ? *mBuildContext : *noRegister;
    // The register belongs to the build: it is not kept past this step.
    mBuildContext = nullptr;

    SmartComponent* root = shared.mRootComponent;
    if (root == nullptr)
    {
        root = mParent.getComponent();
        while (root != nullptr && dynamic_cast<SmartComponent*>(root->getParentComponent()) != nullptr)
        {
            root = static_cast<SmartComponent*>(root->getParentComponent());
        }
    }
    mTooltipRoot = mTooltipRootName.empty() ? root : shared.GetRequiredComponent(mTooltipRootName, "", "");
    // No label, or one of another kind: simply absent.
    const auto label = shared.mComponents.find(kLabelName);
    mLabel = label == shared.mComponents.end() ? nullptr : dynamic_cast<AutoScrollLabel*>(label->second);
}

DeclarativeUI::IMessageArea& MessageManager::GetTarget()
{
    if (MessageManager* delegate = mDelegate.getComponent())
    {
        return *delegate;
    }
    return *this;
}

void MessageManager::EmitShowing(bool showing)
{
    if (mShowingSignal)
    {
        (*mShowingSignal)(showing ? 1 : 0);
    }
}

void MessageManager::SetLabelText(const std::string& text)
{
    AutoScrollLabel* label = mLabel.getComponent();
    if (label == nullptr || label->GetText() == text)
    {
        return;
    }
    label->SetText(text);
    label->RestartScrolling();
    label->repaint();
}

void MessageManager::SetMessageText(const std::string& text)
{
    if (!IsParentKnown() || isTimerRunning(kHoldTimer))
    {
        return;
    }
    SetLabelText(text);
    EmitShowing(true);
}

void MessageManager::ShowNotice(const std::string& text, int holdMs)
{
    // A new notice replaces the one still held.
    stopTimer(kHoldTimer);
    SetMessageText(text);
    startTimer(kHoldTimer, holdMs);
}

void MessageManager::EmptyLabel()
{
    if (AutoScrollLabel* label = mLabel.getComponent())
    {
        label->SetText("");
        label->ResetScrolling();
    }
}

void MessageManager::ClearMessage()
{
    if (isTimerRunning(kHoldTimer))
    {
        return;
    }
    EmitShowing(false);
    EmptyLabel();
    stopTimer(kShowTimer);
    mWaitingRows.clear();
    mBubble.setVisible(false);
    if (mBubble.isOnDesktop())
    {
        mBubble.removeFromDesktop();
    }
}

void MessageManager::PrepareTooltip(SmartComponent* component)
{
    mBubble.Follow(component);
    mBubble.Place();
}

void MessageManager::RestartShowTimer(int delayMs)
{
    startTimer(kShowTimer, std::max(1, delayMs));
}

void MessageManager::StopShowTimer()
{
    stopTimer(kShowTimer);
}

void MessageManager::ShowTooltipRows(const std::vector<ParamInfoRow>& rows, SmartComponent* anchor)
{
    if (!IsParentKnown() || !(mPopupActive || mTextPopupActive) || !mTooltipPending || rows.empty())
    {
        return;
    }
    if (isTimerRunning(kShowTimer))
    {
        // The rows wait for the delay of the component under the mouse.
        mWaitingRows = rows;
        mWaitingAnchor = anchor;
        return;
    }
    if (anchor == nullptr)
    {
        mBubble.setSize(mBubble.getWidth(), static_cast<int>(mBubble.Text().GetFontSize() * 1.5f));
    }
    if (!mBubble.isVisible())
    {
        if (juce::Component* root = mTooltipRoot.getComponent())
        {
            mBubble.setVisible(true);
            root->addAndMakeVisible(mBubble);
        }
        mBubble.SetContentComponent(anchor);
        mBubble.setAlwaysOnTop(true);
        mBubble.toFront(false);
    }
    mBubble.ShowMessages(rows);
}

void MessageManager::RenderOpenGLChildren(juce::Point<int> origin)
{
    if (mOpenGLRendering && !mOpenGLContextCreated)
    {
        NewOpenGLContextCreated();
    }
    SmartComponent::RenderOpenGLChildren(origin);
}

void MessageManager::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    // Outside the tree the bubble hears of the context only from here.
    if (mBubble.getParentComponent() == nullptr)
    {
        mBubble.NewOpenGLContextCreated();
    }
    mOpenGLContextCreated = true;
}

void MessageManager::OpenGLContextClosing()
{
    if (mBubble.getParentComponent() == nullptr)
    {
        mBubble.OpenGLContextClosing();
    }
    SmartComponent::OpenGLContextClosing();
}

void MessageManager::timerCallback(int timerId)
{
    if (timerId == kShowTimer)
    {
        stopTimer(kShowTimer);
        if (!mWaitingRows.empty())
        {
            const std::vector<ParamInfoRow> rows = std::move(mWaitingRows);
            mWaitingRows.clear();
            ShowTooltipRows(rows, mWaitingAnchor.getComponent());
        }
        return;
    }
    if (timerId != kHoldTimer)
    {
        return;
    }
    stopTimer(kHoldTimer);
    EmitShowing(false);
    EmptyLabel();
    if (MessageManager* delegate = mDelegate.getComponent())
    {
        delegate->timerCallback(kHoldTimer);
    }
}

// ---- the controlled manager ---------------------------------------------------------------------

MessageManagerControlled::MessageManagerControlled(const std::string& name,
                                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                                   const std::vector<std::int32_t>& ids)
    : MessageManager(name), IViewControlled(generator, ids, this)
{
}

MessageManagerControlled::~MessageManagerControlled()
{
    stopTimer(kRequestTimer);
}

DeclarativeUI::IViewControlled* MessageManagerControlled::TouchedView() const
{
    return mControlledHasOwner && mControlledOwner.getComponent() == nullptr ? nullptr : mControlledView;
}

void MessageManagerControlled::ShowTooltipRows(const std::vector<ParamInfoRow>& rows, SmartComponent* anchor)
{
    if (EndsWithAt(mValueText))
    {
        std::vector<ParamInfoRow> all;
        ParamInfoRow first;
        first.mParamId = mCurrentParamId;
        first.mTooltipName = mDisplayName;
        first.mValueText = mValueText.substr(0, mValueText.size() - 1);
        all.push_back(std::move(first));
        all.insert(all.end(), rows.begin(), rows.end());
        MessageManager::ShowTooltipRows(all, anchor);
        return;
    }
    if (!IsShowingParameter())
    {
        MessageManager::ShowTooltipRows(rows, anchor);
    }
}

void MessageManagerControlled::SetMessageText(const std::string& text)
{
    const int mode = GetShowDescription();
    if (mode == 0 && EndsWithAt(mValueText))
    {
        mValueText.back() = text.empty() ? ' ' : ',';
        mValueText += " " + text;
        if (IsParentKnown() && !isTimerRunning(kHoldTimer))
        {
            SetLabelText(mValueText);
            EmitShowing(true);
        }
        return;
    }
    if (mode == 2 && !mValueText.empty() && mValueText != kWaitingText)
    {
        if (IsParentKnown())
        {
            SetLabelText(mDisplayName + ": " + mValueText + (text.empty() ? "" : " [" + text + "]"));
            EmitShowing(true);
        }
        return;
    }
    if (IsParentKnown() && !isTimerRunning(kHoldTimer) && (mode == 1 || !IsShowingParameter()))
    {
        SetLabelText(text);
        EmitShowing(true);
    }
}

void MessageManagerControlled::SetControlledView(DeclarativeUI::IViewControlled* view)
{
    if (view != nullptr)
    {
        const DeclarativeUI::IParameterController& controller = view->GetParameterController(-1);
        const std::int32_t id = controller.GetParamId();
        if (id == mCurrentParamId)
        {
            return;
        }
        mEngineRequestId = controller.GetEngineRequestId();
        mControlledView = view;
        mControlledOwner = view->GetOwner();
        mControlledHasOwner = view->GetOwner() != nullptr;
        mCurrentParamId = id;
        mValueText = kWaitingText;
        mDisplayName = view->GetTooltipName(-1);
        mParamName = view->GetParamName(-1);
        mValueString = view->GetParamValueString(-1);
        startTimer(kRequestTimer, kRequestPeriodMs);
        return;
    }
    mControlledView = nullptr;
    mControlledOwner = nullptr;
    mControlledHasOwner = false;
    mCurrentParamId = -1;
    mEngineRequestId = -1;
    mValueText.clear();
    mValueString.clear();
    mParamName.clear();
    if (!IsPopupActive() && !IsTextPopupActive())
    {
        MessageManager::SetMessageText("");
    }
    const AutoScrollLabel* label = GetLabel();
    if ((label != nullptr && label->isVisible()) || GetBubble().isVisible())
    {
        ClearMessage();
    }
    stopTimer(kRequestTimer);
}

void MessageManagerControlled::timerCallback(int timerId)
{
    if (timerId != kRequestTimer)
    {
        MessageManager::timerCallback(timerId);
        return;
    }
    DeclarativeUI::IViewControlled* view = TouchedView();
    mValueString = view == nullptr ? std::string() : view->GetParamValueString(-1);
    // A parameter the engine does not know is not asked for: its text never comes.
    if (mEngineRequestId >= 0)
    {
        SetParamValue(RequestParamId(), static_cast<float>(mEngineRequestId), true);
    }
}

void MessageManagerControlled::UpdateViewFromModel(std::int32_t paramId)
{
    if (mCurrentParamId == -1 || paramId == -1 || paramId != AnswerParamId())
    {
        return;
    }
    mValueText = GetParameterController(paramId).GetDataText();
    if (mValueText.empty() || EndsWithAt(mValueText))
    {
        return;
    }
    if (!IsPopupActive() && !IsTextPopupActive())
    {
        if (GetShowDescription() == 0)
        {
            if (IsParentKnown())
            {
                SetLabelText(mDisplayName + ": " + mValueText);
            }
            EmitShowing(true);
        }
        return;
    }
    ParamInfoRow row;
    row.mParamId = mCurrentParamId;
    row.mTooltipName = mDisplayName;
    row.mValueText = mValueText;
    row.mValueString = mValueString;
    row.mParamName = mParamName;
    DeclarativeUI::IViewControlled* view = TouchedView();
    SmartComponent* owner = view == nullptr ? nullptr : view->GetOwner();
    MessageManager::ShowTooltipRows({row}, owner == nullptr ? nullptr : owner->GetTooltipContainer());
    if (GetShowDescription() == 0 && IsParentKnown())
    {
        SetLabelText(mDisplayName);
        EmitShowing(true);
    }
}

void AddMessagesWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.SetMessageManagerCreator(&CreateMessageManager);
    AddAutoScrollLabelWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
