/*
 * Runs the popup's text entry: finds the box among the loaded children, wires the two buttons and
 * the keys, and delays editing with a timer. Loading has to come first, because mTextEntry stays
 * null until then. An owner that sets no check accepts any text, whether it arrives through "Ok"
 * or Return. Closing stops the timer, so a popup closed within the delay does not enter editing
 * afterwards.
 */
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"


#include "basictools/common/CException.h"


namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kWhiteSpace = " \t\n\v\f\r";

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return {};
    // For " ab " the first kept index is 1 and the last is 2, so 2 - 1 + 1 = 2 characters remain.
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

} // namespace

TextInputPopup::TextInputPopup(const std::string& name) : MessagePopup(name, kDarkeningParent) {}

TextInputPopup::~TextInputPopup()
{
    stopTimer();
}

void TextInputPopup::UpdateAfterChildrenLoading()
{
    MessagePopup::UpdateAfterChildrenLoading();
    mTextEntry = dynamic_cast<TextBox*>(GetChild(kTextEntryName, true));
    if (mTextEntry == nullptr)
        THROW_CEXCEPTION("Missing mandatory TextBox in TextInputPopup");
    ArmButtons();
    mTextEntry->AddListener(this);
}

void TextInputPopup::ArmButtons()
{
    SetButton(0, "Ok", true, [this] { return ValidateTrimmed(); }, true);
    SetButton(1, "Cancel", true, [] { return true; }, true);
}

void TextInputPopup::SetCancelCallback(std::function<void()> onCancel)
{
    mOnCancel = std::move(onCancel);
    // Slot 1 is also written by ArmButtons, which loading calls, so the callback has to be set
    // after either of them to stay wired.
    SetButton(
        1, "Cancel", true,
        [this] {
            if (mOnCancel)
                mOnCancel();
            return true;
        },
        true);
}

std::string TextInputPopup::EntryText() const
{
    return mTextEntry == nullptr ? std::string() : mTextEntry->GetEditor().getText().toStdString();
}

bool TextInputPopup::ValidateTrimmed()
{
    return !mOnValidate || mOnValidate(Trimmed(EntryText()));
}

void TextInputPopup::OpenComponent()
{
    MessagePopup::OpenComponent();
    if (mTextEntry != nullptr)
        startTimer(kEditDelayMs);
}

void TextInputPopup::CloseComponent()
{
    stopTimer();
    MessagePopup::CloseComponent();
    if (mTextEntry != nullptr)
        mTextEntry->SetEditMode(false);
}

void TextInputPopup::timerCallback()
{
    // A juce::Timer repeats until it is stopped; stopping it here makes the delay a single shot.
    stopTimer();
    if (mTextEntry == nullptr)
        return;
    mTextEntry->SetEditMode(true);
    mTextEntry->MoveCaretToEnd();
}

void TextInputPopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    // A click in the text box ends here and does not reach the base popup's click handling.
    if (component != mTextEntry)
        MessagePopup::onSmartComponentClicked(component, event);
}

void TextInputPopup::onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component)
{
    if (component != mTextEntry)
        return;
    // The text as typed: only "Ok" trims it.
    if (!mOnValidate || mOnValidate(EntryText()))
        CloseComponent();
}

bool TextInputPopup::onSmartComponentEscapeKey(DeclarativeUI::SmartComponent*)
{
    CloseComponent();
    return true;
}

} // namespace Corvane::JuceCorvaneLib
