#pragma once

// The message-popup face of a popup element: what the root views and the small view helpers
// need of it. The popup widgets implement it.

#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class IMessagePopup
{
public:
    /// Popup kinds (SetType): the title is "Save", "Delete", "Error", "Warning" or else "Info".
    enum Kind : int
    {
        kSave = 0,
        kDelete = 1,
        kError = 4,
        kWarning = 5,
        kInfo = 6
    };

    /// A button's action: true closes the popup afterwards.
    using ButtonAction = std::function<bool()>;

    virtual ~IMessagePopup() = default;

    /// Resets the popup for `kind`: its title and icon, message emptied and hidden, buttons reset
    /// (the first to "Ok", closing).
    virtual void SetType(int kind) = 0;
    /// Replaces the title that SetType chose.
    virtual void SetTitle(const std::string& title) = 0;
    /// Sets the message text and, when auto-sizing, fits the popup to it.
    virtual void SetMessage(const std::string& text) = 0;
    /// Configures button `index` (0 or 1): text, shown, action (may be empty: none) and whether
    /// the popup closes after it.
    virtual void SetButton(int index, const std::string& text, bool shown, ButtonAction action,
                           bool closeAfterAction) = 0;
    /// Whether clicks outside the buttons close the popup.
    virtual void SetCloseOnOutsideClick(bool close) = 0;
    /// Shows the popup.
    virtual void OpenPopup() = 0;
    /// Lays the popup's children out again.
    virtual void UpdatePopupLayout() = 0;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
