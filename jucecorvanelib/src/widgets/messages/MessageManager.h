#pragma once

// The editor's help and feedback area: a one-line description label ("Toolbar_bottom_Description",
// an AutoScrollLabel) and a tooltip bubble beside the widget under the mouse. The tooltip
// managers send it texts and rows; the editor view shows short notices through it (held for a
// while by the hold timer). The controlled form, bound to a request and an answer parameter,
// asks the sound engine for the display text of the touched parameter every 20 ms and shows
// the parameter's name, a colon and that text. One per GUI, made by the builder from the
// shared component "messagemanager". Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/widgets/messages/TooltipComponent.h"
#include "jucecorvanelib/src/widgets/messages/AutoScrollLabel.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class MessageManager : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public juce::MultiTimer,
                       public DeclarativeUI::IMessageArea
{
public:
    /// Timer ids: the controlled form's engine request, the hold of a notice, and the delay
    /// before the bubble's rows show.
    static constexpr int kRequestTimer = 0;
    static constexpr int kHoldTimer = 1;
    static constexpr int kShowTimer = 2;
    static constexpr int kRequestPeriodMs = 20;
    /// How long the editor view holds a notice.
    static constexpr int kNoticeHoldMs = 2000;
    static constexpr const char* kLabelName = "Toolbar_bottom_Description";

    /// The bubble is named after the manager, with "_Popup".
    explicit MessageManager(const std::string& name);
    ~MessageManager() override;

    /// The manager of a "messagemanager" element: the controlled form when the element lists
    /// parameters ("multiple_params"), else the plain one. Throws CException.
    static MessageManager* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);
    /// "show-description", "popup-active", "text-popup-active", "popup-bg-color",
    /// "popup-text-color", "tooltip-root".
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;

    // ---- the message area ----
    virtual void ShowTooltipRows(const std::vector<DeclarativeUI::ParamInfoRow>& rows,
                                 DeclarativeUI::SmartComponent* anchor) override;
    /// Into the label (when the parent is known and no notice is held); "is-showing-tooltip" true.
    void SetMessageText(const std::string& text) override;
    void SetLabelText(const std::string& text);
    /// Empties the label and hides the bubble; nothing while a notice is held.
    void ClearMessage() override;
    void PrepareTooltip(DeclarativeUI::SmartComponent* component) override;
    /// Shows `text` and holds it for `holdMs` against other texts and clears.
    void ShowNotice(const std::string& text, int holdMs = kNoticeHoldMs) override;
    void SetDelegateArea(IMessageArea* delegate) override { mDelegate = dynamic_cast<MessageManager*>(delegate); }

    IMessageArea& GetTarget() override;
    juce::Component& GetAreaComponent() override { return *this; }
    bool IsPopupActive() const override { return mPopupActive; }
    bool IsTextPopupActive() const override { return mTextPopupActive; }
    int GetShowDescription() const override { return mShowDescription; }
    juce::Colour GetPopupTextColour() const override { return mPopupTextColour; }
    void SetTooltipPending(bool pending) override { mTooltipPending = pending; }
    void RestartShowTimer(int delayMs) override;
    void StopShowTimer() override;

    bool IsTooltipPending() const noexcept { return mTooltipPending; }
    void SetShowDescription(int mode) noexcept { mShowDescription = mode; }
    void SetPopupActive(bool on) noexcept { mPopupActive = on; }
    void SetTextPopupActive(bool on) noexcept { mTextPopupActive = on; }
    /// Tooltips and the hold timer go to `delegate` (a part GUI's manager to the main GUI's).
    void SetDelegate(MessageManager* delegate) { mDelegate = delegate; }
    MessageManager* GetDelegate() const noexcept { return mDelegate.getComponent(); }
    void SetOpenGLRendering(bool on) noexcept { mOpenGLRendering = on; }
    bool IsOpenGLRendering() const noexcept { return mOpenGLRendering; }
    bool IsOpenGLContextCreated() const noexcept { return mOpenGLContextCreated; }
    /// The builder's second owner flag byte (SShared::mDpiAware), given at creation.
    bool IsDpiAware() const noexcept { return mDpiAware; }
    TooltipComponent& GetBubble() noexcept { return mBubble; }
    AutoScrollLabel* GetLabel() const noexcept { return mLabel.getComponent(); }
    juce::Component* GetTooltipRoot() const noexcept { return mTooltipRoot.getComponent(); }
    const std::string& GetTooltipRootName() const noexcept { return mTooltipRootName; }

    // ---- component overrides ----
    void parentHierarchyChanged() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void RenderOpenGLChildren(juce::Point<int> origin) override;
    void NewOpenGLContextCreated() override;
    void OpenGLContextClosing() override;
    void timerCallback(int timerId) override;

protected:
    bool IsParentKnown() const noexcept { return mParent != nullptr; }
    void EmitShowing(bool showing);

private:
    /// The label's text emptied and its scrolling stopped.
    void EmptyLabel();

    /// "is-showing-tooltip", 1 or 0 (the registry has no bool signature).
    std::unique_ptr<boost::signals2::signal<void(int)>> mShowingSignal;
    juce::Component::SafePointer<AutoScrollLabel> mLabel;
    TooltipComponent mBubble;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mParent;
    juce::Component::SafePointer<MessageManager> mDelegate;
    bool mPopupActive = false;
    bool mTextPopupActive = false;
    bool mTooltipPending = false;
    int mShowDescription = 0;
    juce::Colour mPopupBackgroundColour{0u};
    juce::Colour mPopupTextColour{0u};
    std::string mTooltipRootName;
    bool mOpenGLRendering = false;
    bool mOpenGLContextCreated = false;
    bool mDpiAware = false;
    /// The build's shared context (its component register), from creation to InitAfterAllGUILoaded.
    DeclarativeUI::SShared* mBuildContext = nullptr;
    /// The first InitAfterAllGUILoaded has read the label and the tooltip root.
    bool mRegisterRead = false;
    juce::Component::SafePointer<juce::Component> mTooltipRoot;
    /// The rows that wait for the show timer, with their anchor.
    std::vector<DeclarativeUI::ParamInfoRow> mWaitingRows;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mWaitingAnchor;
};

/// The manager bound to two parameters: the first receives the touched parameter's id, the
/// second (a data parameter) returns the engine's text for it.
class MessageManagerControlled : public MessageManager, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kWaitingText = "waitingforengine";

    MessageManagerControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::int32_t>& ids);
    ~MessageManagerControlled() override;

    /// The touched parameter's row first, when the engine's text waits for a description.
    void ShowTooltipRows(const std::vector<DeclarativeUI::ParamInfoRow>& rows,
                         DeclarativeUI::SmartComponent* anchor) override;
    /// By "show-description": completes or decorates the engine's text, or shows `text`.
    void SetMessageText(const std::string& text) override;
    bool IsControlled() const override { return true; }
    /// The touched view (null: none); a new one restarts the engine request.
    void SetControlledView(DeclarativeUI::IViewControlled* view) override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    void timerCallback(int timerId) override;

    std::int32_t GetCurrentParamId() const noexcept { return mCurrentParamId; }
    std::int32_t GetEngineRequestId() const noexcept { return mEngineRequestId; }
    const std::string& GetValueText() const noexcept { return mValueText; }
    const std::string& GetDisplayName() const noexcept { return mDisplayName; }
    const std::string& GetValueString() const noexcept { return mValueString; }

private:
    bool IsShowingParameter() const noexcept { return mCurrentParamId != -1 && !mValueText.empty(); }
    std::int32_t RequestParamId() { return GetParamIdFromIdx(0); }
    std::int32_t AnswerParamId() { return GetParamIdFromIdx(1); }
    /// The touched view, when its owner still exists.
    DeclarativeUI::IViewControlled* TouchedView() const;

    DeclarativeUI::IViewControlled* mControlledView = nullptr;
    /// The touched view's owner: a view whose owner is deleted is forgotten.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mControlledOwner;
    bool mControlledHasOwner = false;
    std::string mDisplayName;
    std::string mValueText;
    std::string mValueString;
    std::string mParamName;
    std::int32_t mCurrentParamId = -1;
    /// What the request parameter receives for the touched parameter (its engine number).
    std::int32_t mEngineRequestId = -1;
};

/// The message family: the creation function of the shared component "messagemanager" and the
/// row of its label "autoscroll-label".
void AddMessagesWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
