#pragma once

// Tooltips. A tooltip manager watches registered components through their listener events and
// decides when and what to show; it draws nothing itself but hands every show and hide to its
// display: the editor's message area (IMessageArea, the widgets' MessageManager) or a Tooltip
// bubble window.
// - ParamTooltipManager (the builder's parameter tooltip manager, also called ParamTooltipManager):
//   parameter views, their names, value texts and description texts.
// - TextTooltipManager: the free "tooltip" text of a component.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

struct ParametersAttributes;
class SShared;

/// What the tooltip managers need of the editor's message area; the widgets implement it.
class IMessageArea
{
public:
    /// The delay a component without its own "tooltip-delay-ms" waits before its bubble.
    static constexpr int kDefaultShowDelayMs = 350;

    virtual ~IMessageArea() = default;
    /// Where the managers display: the delegate when there is one, else this area.
    virtual IMessageArea& GetTarget() = 0;
    virtual juce::Component& GetAreaComponent() = 0;
    virtual bool IsPopupActive() const = 0;
    virtual bool IsTextPopupActive() const = 0;
    virtual int GetShowDescription() const = 0;
    virtual juce::Colour GetPopupTextColour() const = 0;
    virtual void SetTooltipPending(bool pending) = 0;
    /// The bubble follows `component` (its offsets, popup position and side).
    virtual void PrepareTooltip(SmartComponent* component) = 0;
    /// The bubble's rows wait for this timer: restarted on every entry, stopped by a drag.
    virtual void RestartShowTimer(int delayMs) = 0;
    virtual void StopShowTimer() = 0;
    virtual void SetMessageText(const std::string& text) = 0;
    virtual void ShowTooltipRows(const std::vector<ParamInfoRow>& rows, SmartComponent* anchor) = 0;
    virtual void ClearMessage() = 0;
    /// The controlled area asks the engine for the touched parameter's text.
    virtual bool IsControlled() const { return false; }
    virtual void SetControlledView(IViewControlled* /*view*/) {}
    /// Tooltips and notices of this area go to `delegate` (a part GUI's to the main GUI's).
    virtual void SetDelegateArea(IMessageArea* /*delegate*/) {}
    /// Shows a short notice, held against other texts for `holdMs`.
    virtual void ShowNotice(const std::string& text, int holdMs) = 0;
};

/// A click on a component of this kind (a combo box, whose menu takes the screen) hides the
/// tooltip and its display.
class IHidesTooltipOnClick
{
public:
    virtual ~IHidesTooltipOnClick() = default;
};

/// A small bubble window that shows a text beside a component; hidden by a timed fade.
class Tooltip : public juce::BubbleComponent, public juce::Timer
{
public:
    static constexpr int kPollMs = 77;
    static constexpr int kFadeMs = 150;

    /// Always on top, without the shadow the toolkit's bubble installs.
    Tooltip();
    ~Tooltip() override;

    /// Lays the text out (14 points, centred, at most 256 wide), points the bubble at `target`
    /// and shows it as a temporary desktop window that ignores keys; a pending expiry stays.
    void ShowText(juce::Component* target, const std::string& text);
    /// The bubble fades out once `delayMs` have passed (checked every 77 ms); 0 or less: no expiry.
    void HideAfter(int delayMs);
    std::uint32_t GetExpiry() const noexcept { return mExpiry; }
    const juce::TextLayout& GetLayout() const noexcept { return mLayout; }

    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;
    /// A press keeps the bubble until the next hide request.
    void mouseDown(const juce::MouseEvent& event) override;
    void timerCallback() override;

private:
    juce::TextLayout mLayout;
    std::uint32_t mExpiry = 0;
};

class ParamTooltipManager;

/// The common part of both managers over the watched type T (IViewControlled or SmartComponent).
template <class T>
class TooltipManager : public juce::Timer, public ISmartComponentListener
{
public:
    static constexpr int kRefreshMs = 50;
    static constexpr int kHideDelayMs = 50;

    /// `display` (not owned, may be null): a message area or a Tooltip.
    explicit TooltipManager(juce::Component* display);
    ~TooltipManager() override;

    /// Shows the tooltip of the mapped item (may be null).
    virtual void ShowTooltip(T* item) = 0;
    /// The refresh tick: shows the current component's tooltip, then ticks again in 50 ms.
    void timerCallback() override;
    /// Stops the refresh and hides the current tooltip: the message area clears its message,
    /// a bubble fades after `delayMs`.
    void HideTooltip(int delayMs);

    /// Parameter views only (defined for T = IViewControlled). Registers `component` with
    /// `manager` (nothing without a manager or when the attributes ask for no tooltip): the
    /// widget takes the attributes' popup (when given) and description flags; a component not
    /// yet registered is added and listened to.
    static void AddComponent(SmartComponent* component, IViewControlled& widget, ParamTooltipManager* manager,
                             const ParametersAttributes& attributes);

    /// The mapped item of a registered component; null when none.
    T* Find(SmartComponent* component) const;
    const std::map<SmartComponent*, T*>& GetComponents() const noexcept { return mComponents; }
    SmartComponent* GetCurrent() const noexcept { return mCurrent; }
    juce::Component* GetDisplay() const noexcept { return mDisplay.getComponent(); }
    /// The manager's enabled flag, true from construction; no part of the editor clears it.
    bool IsEnabled() const noexcept { return mEnabled; }
    void SetEnabled(bool enabled) noexcept { mEnabled = enabled; }
    /// The display's target when the display is a message area; else null.
    IMessageArea* GetMessageArea() const;
    /// The display when it is a bubble; else null.
    Tooltip* GetBubble() const;

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;
    /// Hides the tooltip and forgets the component.
    void onSmartComponentDeleted(SmartComponent* component) override;

protected:
    /// Inserts the component unless it is registered already, and listens to it.
    void Register(SmartComponent* component, T* item);
    /// The component becomes current and its tooltip shows at once.
    void ShowNow(SmartComponent* component);

    std::map<SmartComponent*, T*> mComponents;
    SmartComponent* mCurrent = nullptr;

private:
    juce::Component::SafePointer<juce::Component> mDisplay;
    bool mEnabled = true;
};

template <>
void TooltipManager<IViewControlled>::AddComponent(SmartComponent* component, IViewControlled& widget,
                                                   ParamTooltipManager* manager,
                                                   const ParametersAttributes& attributes);

/// The parameter tooltip manager, which the widget factories register their views with.
class ParamTooltipManager : public TooltipManager<IViewControlled>
{
public:
    explicit ParamTooltipManager(juce::Component* display = nullptr);

    /// The controlled view registered for the component; null when none.
    IViewControlled* FindView(SmartComponent* component) const { return Find(component); }

    /// The message text from the view's rows (names, values, descriptions by the area's
    /// "show-description") and, with the view's popup flag, the bubble rows.
    void ShowTooltip(IViewControlled* view) override;
    /// On a controlled area: the view under the mouse becomes the touched one.
    void ShowControlledView(IMessageArea& target, SmartComponent* component);

    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseMove(SmartComponent* component, const juce::MouseEvent& event) override;

private:
    /// The component itself when it is a view, else its map entry.
    IViewControlled* ViewOf(SmartComponent* component) const;

    std::vector<ParamInfoRow> mBubbleRows;
    std::vector<ParamInfoRow> mMessageRows;
};

class TextTooltipManager : public TooltipManager<SmartComponent>
{
public:
    explicit TextTooltipManager(juce::Component* display);
    /// A manager that shows into a bubble of its own.
    explicit TextTooltipManager(std::unique_ptr<Tooltip> bubble);

    /// Registers a component with a "tooltip" text, mapped to itself.
    void AddComponent(SmartComponent* component) { Register(component, component); }
    void ShowTooltip(SmartComponent* component) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event) override;

private:
    std::unique_ptr<Tooltip> mOwnedBubble;
};

/// The name of the message area in the build's register.
inline constexpr const char* kMessageAreaName = "Message Manager";
/// The build's message area ("messagemanager"); null when the GUI declares none.
IMessageArea* FindMessageArea(const SShared& shared);

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
