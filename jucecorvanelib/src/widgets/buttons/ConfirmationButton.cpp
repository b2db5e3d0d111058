/*
 * Holds a press back until the user confirms it. mouseDown copies the event and opens the shared
 * popup, and the popup's "Ok" callback feeds that copy through the press and release handling
 * inherited from ButtonControlled. Create stores the shared state and InitAfterAllGUILoaded uses
 * it to find the popup, so both have to run before a press can be confirmed.
 */
#include "jucecorvanelib/src/widgets/buttons/ConfirmationButton.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XmlTools.h"

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IMessagePopup;
using DeclarativeUI::SShared;

ConfirmationButton::ConfirmationButton(const std::string& name, bool toggleable,
                                       DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : ButtonControlled(name, toggleable, generator, paramId)
{
}

ConfirmationButton::~ConfirmationButton() = default;

bool ConfirmationButton::IsHovered() const
{
    return !mReplayingRelease && ButtonControlled::IsHovered();
}

ConfirmationButton* ConfirmationButton::Create(const XmlNode* element, const std::string& componentName,
                                               SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, componentName, shared, "param");
    ButtonToggleAttributes toggle = GetToggleAttribute(element, shared);
    auto button = std::make_unique<ConfirmationButton>(componentName, toggle.mToggleable,
                                                       shared.mParameterControllerGenerator, parameters.mParamId);
    // The press only asks; the replayed press does the work, so it must act on press whatever
    // the element says.
    toggle.mTriggerOnMouseDown = true;
    button->SetIconAttributes(element, componentName, shared, toggle, parameters);
    // Without "info-text" on the element or its style the message stays empty, and the popup still
    // opens.
    if (const XmlAttribute* info = FindAttribute("info-text", element, style))
        button->mInfoText = std::string(AttributeText(info));
    button->mShared = &shared;
    // Ownership passes to the caller here. Until this point the unique_ptr deletes the button if
    // reading an attribute throws.
    return button.release();
}

void ConfirmationButton::InitAfterAllGUILoaded()
{
    ButtonControlled::InitAfterAllGUILoaded();
    // A button constructed without Create has no shared state and so no popup; its mouseDown then
    // keeps the press and stops there.
    if (mShared != nullptr)
        mPopup = mShared->GetRequiredComponentAs<IMessagePopup>("MessagePopup", "", "");
}

void ConfirmationButton::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresDisabledPress())
        return;
    // The answer may come after the original event is gone, so a full copy is kept. A further
    // press replaces the one still pending.
    mPendingPress = std::make_unique<juce::MouseEvent>(
        juce::Desktop::getInstance().getMainMouseSource(), event.position, event.mods, event.pressure,
        event.orientation, event.rotation, event.tiltX, event.tiltY, event.eventComponent, event.originalComponent,
        event.eventTime, event.mouseDownPosition, event.mouseDownTime, event.getNumberOfClicks(),
        event.mouseWasDraggedSinceMouseDown());
    if (mPopup == nullptr)
        return;
    // A GUI rebuild may delete the button while the popup is open: the callback then does nothing.
    const juce::Component::SafePointer<ConfirmationButton> self(this);
    mPopup->SetType(IMessagePopup::kWarning);
    mPopup->SetMessage(mInfoText);
    mPopup->SetButton(
        0, "Ok", true,
        [self] {
            if (self != nullptr)
                self->ReplayPendingPress();
            return true;
        },
        true);
    mPopup->SetButton(1, "Cancel", true, [] { return true; }, true);
    mPopup->OpenPopup();
}

void ConfirmationButton::ReplayPendingPress()
{
    if (mPendingPress == nullptr)
        return;
    // The local copy stays valid even if a handler called below replaces mPendingPress.
    const juce::MouseEvent press = *mPendingPress;
    // Asked again because the button may have been disabled while the popup was open.
    if (!IgnoresDisabledPress())
    {
        // A listener that consumes the click suppresses both the parameter press and the parameter
        // release, just as it would for a direct click.
        mClickConsumed = NotifyMouseDown(press);
        if (!mClickConsumed)
            PressAsParameterButton(press);
        if (!mClickConsumed)
        {
            // The pointer is on the popup, not on the button: the button's own release must not
            // report the release, which is reported once, below.
            const juce::ScopedValueSetter<bool> replaying(mReplayingRelease, true);
            // The point (-1, -1) lies outside the button's own area, which agrees with IsHovered
            // returning false during the replay.
            ReleaseAsParameterButton(press.withNewPosition(juce::Point<float>(-1.0f, -1.0f)));
        }
    }
    // Reached on all paths past the null check, so the release is reported even when the press was
    // consumed or ignored.
    SmartComponent::mouseUp(press);
    mPendingPress.reset();
}

} // namespace Corvane::JuceCorvaneLib
