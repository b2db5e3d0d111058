/*
 * Turns the toggling of a button into a change of the root view's size. A creator makes the
 * widget, hands it the builder and enters it in the builder's resolution listeners; once the GUI
 * is loaded, the button starts listening to itself and applies a state that is already on. From
 * then on a toggle grows or shrinks the view, while a resolution change only adds the amounts
 * again for a button that is on. If the root view is not there yet, the request waits on a timer
 * that reads the toggle state afresh.
 */
#include "jucecorvanelib/src/widgets/panels/WindowResizerButton.h"

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XmlConstants.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SShared;

ResizerAttributes ResizerAttributes::Read(const XmlNode* element, SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    ResizerAttributes amounts;
    amounts.mWidthResize = XMLUtils::GetAttributeInt("width-resize", element, style, 0, INT_MAX);
    amounts.mHeightResize = XMLUtils::GetAttributeInt("height-resize", element, style, 0, INT_MAX);
    return amounts;
}

// ---- WindowResizer ----------------------------------------------------------------------------

WindowResizer::WindowResizer(Button& button, const ResizerAttributes& amounts)
    : ResizerAttributes(amounts), mButton(button)
{
}

// The builder holds a plain pointer to this resizer, so it has to leave the listeners here, and
// the builder must still be alive. mBuilder is null for a button made without the tag row's
// creator, which was never entered there.
WindowResizer::~WindowResizer()
{
    stopTimer();
    if (mBuilder != nullptr)
    {
        mBuilder->RemoveResolutionListener(this);
    }
}

void WindowResizer::Resize(bool grow)
{
    const DeclarativeUI::GLRenderState* state = mButton.GetRenderState();
    if (state == nullptr)
    {
        if (!mNoRenderStateLogged)
        {
            CLOG("gui", CLog::kError, "WindowResizer ", mButton.getName().toStdString(),
                 ": no render state, the editor is not resized");
        }
        mNoRenderStateLogged = true;
        return;
    }
    const double sign = grow ? 1.0 : -1.0;
    const double scale = state->mUIScale;
    // The floor is taken before the sign, so that growing and shrinking cancel out: 25 at scale
    // 0.5 gives 12.5, hence +12 and -12. Flooring the signed value would give -13 and lose a pixel
    // on each round.
    const double dw = std::floor(static_cast<double>(mWidthResize) * scale) * sign;
    const double dh = std::floor(static_cast<double>(mHeightResize) * scale) * sign;
    auto* root = dynamic_cast<DeclarativeUI::ViewComp*>(state->mRootComponent);
    // The cast also yields null for a root that is not a ViewComp, so such a root keeps the
    // request pending as well.
    if (root == nullptr)
    {
        mPending = true;
        startTimer(kRetryMs);
        return;
    }
    mPending = false;
    stopTimer();
    // The new width starts from the actual width, the new height from the design height, where a
    // negative value counts as 0. With a width of 1000, an amount of 200 and scale 1.5 the view
    // becomes 1300 wide.
    root->SetSize(static_cast<int>(root->getWidth() + dw), static_cast<int>(std::max(root->GetDesignHeight(), 0) + dh));
}

// Nothing records that the amounts were already added: each call with the button on grows the view
// once more. Call it only when the view has its size without them.
void WindowResizer::ApplyIfOn()
{
    if (mButton.GetToggleState())
    {
        Resize(true);
    }
}

void WindowResizer::timerCallback()
{
    const DeclarativeUI::GLRenderState* state = mButton.GetRenderState();
    if (mPending && state != nullptr && state->mRootComponent != nullptr)
    {
        Resize(mButton.GetToggleState());
    }
}

// The listener has only just been added, so it has not heard of a state that was on before; that
// state is applied directly.
void WindowResizer::StartListening(DeclarativeUI::ISmartComponentListener& listener)
{
    mButton.AddListener(&listener);
    ApplyIfOn();
}

// ---- the two buttons ----------------------------------------------------------------------------

WindowResizerButton::WindowResizerButton(const std::string& name, bool toggleable, const ResizerAttributes& amounts)
    : Button(name, toggleable), ISmartComponentListener(name + "_Listener"), WindowResizer(*this, amounts)
{
}

// The unique_ptr keeps ownership until the last attribute is read, so an exception on the way
// frees the button. Icon attributes are read only for the tag "icon-button" or when is-icon is
// true.
WindowResizerButton* WindowResizerButton::Create(const XmlNode* element, const std::string& componentName,
                                                 SShared& shared)
{
    const ButtonToggleAttributes toggle = GetToggleAttribute(element, shared);
    const ResizerAttributes amounts = ResizerAttributes::Read(element, shared);
    auto button = std::make_unique<WindowResizerButton>(componentName, toggle.mToggleable, amounts);
    button->SetToggleAttributes(toggle);
    const XmlNode* style = shared.GetStyleNode(element);
    const XmlAttribute* isIcon = FindAttribute("is-icon", element, style);
    if (XmlName(element) == "icon-button" ||
        (isIcon != nullptr && GetBoolAttributeOrConstant(isIcon, XmlName(element), shared.mDoubleConstants)))
    {
        button->Button::SetIconAttributes(GetIconAttribute(element, shared));
    }
    return button.release();
}

// The base initialises first; a toggle it makes on the way does not reach this listener, and
// StartListening then applies the final state once.
void WindowResizerButton::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    StartListening(*this);
}

void WindowResizerButton::onSmartComponentToggled(DeclarativeUI::SmartComponent* component)
{
    if (component == this)
    {
        Resize(GetToggleState());
    }
}

// WindowResizer is the last base, so it is built after the button it refers to and destroyed
// before it. Its destructor may therefore still rely on the button's memory.
WindowResizerButtonControlled::WindowResizerButtonControlled(const std::string& name, bool toggleable,
                                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                                             std::int32_t paramId, const ResizerAttributes& amounts)
    : ButtonControlled(name, toggleable, generator, paramId), ISmartComponentListener(name + "_Listener"),
      WindowResizer(*this, amounts)
{
}

WindowResizerButtonControlled* WindowResizerButtonControlled::Create(const XmlNode* element,
                                                                     const std::string& componentName,
                                                                     SShared& shared)
{
    const ResizerAttributes amounts = ResizerAttributes::Read(element, shared);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    const ButtonToggleAttributes toggle = GetToggleAttribute(element, shared);
    auto button = std::make_unique<WindowResizerButtonControlled>(
        componentName, toggle.mToggleable, shared.mParameterControllerGenerator, parameters.mParamId, amounts);
    button->SetIconAttributes(element, componentName, shared, toggle, parameters);
    return button.release();
}

void WindowResizerButtonControlled::InitAfterAllGUILoaded()
{
    ButtonControlled::InitAfterAllGUILoaded();
    StartListening(*this);
}

void WindowResizerButtonControlled::onSmartComponentToggled(DeclarativeUI::SmartComponent* component)
{
    if (component == this)
    {
        Resize(GetToggleState());
    }
}

namespace
{
// Serves both classes, whose Create functions take the same arguments. SetBuilder and
// AddResolutionListener belong together: without the first, the destructor could not take the
// widget out of the listeners again.
template <class Widget>
DeclarativeUI::SmartComponent* CreateResizer(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                             const std::string& title, bool&)
{
    Widget* widget = Widget::Create(element, title, builder.GetShared());
    widget->SetBuilder(&builder);
    builder.AddResolutionListener(widget);
    return widget;
}
} // namespace

void AddWindowResizerWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"windowresizerbutton", &CreateResizer<WindowResizerButton>},
                               {"windowresizerbuttoncontrolled", &CreateResizer<WindowResizerButtonControlled>}});
}

} // namespace Corvane::JuceCorvaneLib
