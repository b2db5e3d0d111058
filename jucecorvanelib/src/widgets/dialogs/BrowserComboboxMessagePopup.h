#pragma once

// The message popup that asks for a choice or a new name in the preset browser's combo box
// (the pack selector of the save flow): "Ok" or Return hands the typed name, or the default
// text when none was typed, to the owner; "Cancel" and Escape close. Half a second after it
// opens the combo box's text box enters editing. Message thread only.

#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class IBrowserCombobox;

/// The timer is the one-shot edit delay after opening; its owner may look at it.
class BrowserComboboxMessagePopup : public MessagePopup, public juce::Timer
{
public:
    static constexpr const char* kTag = "combobox-popup";
    /// The combo box's name, whatever the popup's name.
    static constexpr const char* kSelectorName = "BrowserComboboxMessagePopup Save Pack Selector";
    static constexpr int kEditDelayMs = 500;
    static constexpr int kNameLength = 32;

    using Validator = std::function<void(const std::string& text)>;

    /// Closing on Escape, darkening its parent and centred when it opens.
    explicit BrowserComboboxMessagePopup(const std::string& name);
    ~BrowserComboboxMessagePopup() override;

    /// The message popup's children, then the combo box (required: CException "Missing
    /// mandatory BrowserCombobox in BrowserComboboxMessagePopup"), "Ok" and "Cancel".
    void UpdateAfterChildrenLoading() override;
    std::string GetTypeName() const override { return "BrowserComboboxMessagePopup"; }

    void SetValidateCallback(Validator onValidate) { mOnValidate = std::move(onValidate); }
    void SetDefaultText(std::string text) { mDefaultText = std::move(text); }
    IBrowserCombobox* GetSelector() const noexcept { return mSelector; }

    void OpenComponent() override;
    void CloseComponent() override;
    /// Return (no Shift, Ctrl or Alt) confirms; Escape closes when close-on-escape is set.
    bool keyPressed(const juce::KeyPress& key) override;

    /// The buttons' clicks reach the popup through their own relay only.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component) override;

private:
    void timerCallback() override;
    /// The typed name, else the default text, to the owner.
    void Validate();
    /// Return reported by `name`'s component: confirms for the popup itself and the text box.
    void ReturnFrom(const juce::String& name);

    IBrowserCombobox* mSelector = nullptr;
    std::string mDefaultText;
    Validator mOnValidate;
};

} // namespace Corvane::JuceCorvaneLib
