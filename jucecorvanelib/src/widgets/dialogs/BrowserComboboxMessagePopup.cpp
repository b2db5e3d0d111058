/*
 * Runs a popup that asks for a name through a combo box and hands the answer to a callback. The
 * children must be loaded first, since that step finds the combo box, sets up the buttons and
 * registers the popup as listener. Opening then starts a short timer that puts the text box into
 * editing, and closing cancels it. The Ok button and the Return key both end in Validate, but
 * Return also closes the popup itself through ReturnFrom.
 */
#include "jucecorvanelib/src/widgets/dialogs/BrowserComboboxMessagePopup.h"

#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "jucecorvanelib/src/widgets/dialogs/IBrowserCombobox.h"

#include "basictools/common/CException.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{


bool WithoutModifiers(const juce::KeyPress& key)
{
    const juce::ModifierKeys modifiers = key.getModifiers();
    return !modifiers.isShiftDown() && !modifiers.isCtrlDown() && !modifiers.isAltDown();
}

} // namespace

BrowserComboboxMessagePopup::BrowserComboboxMessagePopup(const std::string& name)
    : MessagePopup(name, kCloseOnEscape | kDarkeningParent | kCenterOnOpening)
{
}

BrowserComboboxMessagePopup::~BrowserComboboxMessagePopup()
{
    stopTimer();
}

void BrowserComboboxMessagePopup::UpdateAfterChildrenLoading()
{
    MessagePopup::UpdateAfterChildrenLoading();
    DeclarativeUI::SmartComponent* selector = GetChild(kSelectorName, true);
    // The cast yields null both when no child has that name and when the child is of another type,
    // so the one check below covers both and leaves selector non-null for AddListener.
    mSelector = dynamic_cast<IBrowserCombobox*>(selector);
    if (mSelector == nullptr)
        THROW_CEXCEPTION("Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup");
    SetButton(0, "Ok", true, [this] {
        Validate();
        return true;
    }, true);
    SetButton(1, "Cancel", true, [] { return true; }, true);
    selector->AddListener(this);
    if (TextBox* box = mSelector->GetTextBox())
    {
        box->AddListener(this);
        box->SetInputRestriction(kNameLength, std::string(kAllowedNameCharacters));
    }
    if (DeclarativeUI::SmartComponent* ok = GetButtonComponent(0))
        ok->AddListener(this);
}

void BrowserComboboxMessagePopup::Validate()
{
    if (!mOnValidate)
        return;
    TextBox* box = mSelector == nullptr ? nullptr : mSelector->GetTextBox();
    const std::string typed = box == nullptr ? std::string() : box->GetEditor().getText().toStdString();
    // Only a completely empty text falls back to the default; a single space counts as typed and
    // is passed on.
    mOnValidate(typed.empty() ? mDefaultText : typed);
}

void BrowserComboboxMessagePopup::ReturnFrom(const juce::String& name)
{
    TextBox* box = mSelector == nullptr ? nullptr : mSelector->GetTextBox();
    // Return is accepted from the popup itself or from its text box; a report under another name
    // is ignored.
    if (name != getName() && (box == nullptr || name != box->getName()))
        return;
    // The callback belongs to the owner and may delete this popup, so the pointer is checked
    // before any member is used again.
    const juce::Component::SafePointer<juce::Component> alive(this);
    Validate();
    if (alive != nullptr)
        CloseComponent();
}

void BrowserComboboxMessagePopup::OpenComponent()
{
    MessagePopup::OpenComponent();
    if (mSelector != nullptr)
        startTimer(kEditDelayMs);
}

void BrowserComboboxMessagePopup::CloseComponent()
{
    // Closing before the delay has run out must not let the timer start editing in a closed popup.
    stopTimer();
    MessagePopup::CloseComponent();
}

void BrowserComboboxMessagePopup::timerCallback()
{
    // A JUCE timer repeats until it is stopped, so this makes the delay fire once per opening.
    stopTimer();
    if (TextBox* box = mSelector == nullptr ? nullptr : mSelector->GetTextBox())
        box->SetEditMode(true);
    grabKeyboardFocus();
}

bool BrowserComboboxMessagePopup::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey && WithoutModifiers(key))
    {
        // Passing the popup's own name always gets through the name check in ReturnFrom.
        ReturnFrom(getName());
        return true;
    }
    return MessagePopup::keyPressed(key);
}

void BrowserComboboxMessagePopup::onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) {}

void BrowserComboboxMessagePopup::onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component)
{
    if (component != nullptr)
        ReturnFrom(component->getName());
}

} // namespace Corvane::JuceCorvaneLib
