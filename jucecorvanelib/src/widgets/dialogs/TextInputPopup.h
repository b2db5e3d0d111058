#pragma once

// The message popup that asks for one line of text (names of playlists, tags and
// configurations): "Ok" hands the trimmed text to the owner's check, Return the text as typed,
// "Cancel" and Escape close. Half a second after it opens the text box enters editing with the
// caret at the end. Message thread only.

#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The timer is the one-shot edit delay after opening; its owner may look at it.
class TextInputPopup : public MessagePopup, public juce::Timer
{
public:
    static constexpr const char* kTag = "text-input-popup";
    /// The text box's name, whatever the popup's name.
    static constexpr const char* kTextEntryName = "TextInputPopup Text Entry";
    static constexpr int kEditDelayMs = 500;

    /// The text's check: true accepts it and the popup closes.
    using Validator = std::function<bool(const std::string& text)>;

    /// Darkening its parent while open.
    explicit TextInputPopup(const std::string& name);
    ~TextInputPopup() override;

    /// The message popup's children, then the text box (required: CException "Missing
    /// mandatory TextBox in TextInputPopup"), "Ok" and "Cancel".
    void UpdateAfterChildrenLoading() override;
    std::string GetTypeName() const override { return "TextInputPopup"; }
    // A later SetType (the popup's Reset) leaves the single plain "Ok" of every message popup;
    // ArmButtons gives the popup its own buttons back.

    /// "Ok" to the check, "Cancel" closing.
    void ArmButtons();

    void SetValidateCallback(Validator onValidate) { mOnValidate = std::move(onValidate); }
    /// "Cancel" calls it (when set) and closes.
    void SetCancelCallback(std::function<void()> onCancel);
    TextBox* GetTextEntry() const noexcept { return mTextEntry; }

    /// Opens, then starts the delay after which the text box enters editing.
    void OpenComponent() override;
    /// Stops the delay, closes, and the text box leaves editing.
    void CloseComponent() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentEscapeKey(DeclarativeUI::SmartComponent* component) override;

private:
    void timerCallback() override;
    /// "Ok": the text without leading and trailing white space to the check.
    bool ValidateTrimmed();
    std::string EntryText() const;

    TextBox* mTextEntry = nullptr;
    Validator mOnValidate;
    std::function<void()> mOnCancel;
};

} // namespace Corvane::JuceCorvaneLib
