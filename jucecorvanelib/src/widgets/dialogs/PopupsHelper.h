#pragma once

// The shared popups for views outside the component tree's own popup handling: looked up by
// name in the build's component registry once the GUI is built (Init), then used directly.

#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class MessagePopup;
class ProgressBarPopup;
class TextInputPopup;

class PopupsHelper
{
public:
    /// `prefix` goes before "ProgressBarPopup" in the name of this user's progress popup.
    explicit PopupsHelper(std::string prefix = {}) : mPrefix(std::move(prefix)) {}
    virtual ~PopupsHelper() = default;

    /// Takes the registry's "MessagePopup", "TextInputPopup" and prefix + "ProgressBarPopup",
    /// each when it is of its class (null otherwise).
    virtual void Init(DeclarativeUI::SShared& shared);

    /// An information with one "Ok" button that closes it; nothing without a message popup.
    void ShowMessage(const std::string& title, const std::string& text);

    MessagePopup* GetMessagePopup() const noexcept { return mMessagePopup; }
    TextInputPopup* GetTextInputPopup() const noexcept { return mSharedTextInputPopup; }
    ProgressBarPopup* GetProgressBarPopup() const noexcept { return mProgressBarPopup; }
    const std::string& GetPopupsPrefix() const noexcept { return mPrefix; }

protected:
    MessagePopup* mMessagePopup = nullptr;

private:
    std::string mPrefix;
    TextInputPopup* mSharedTextInputPopup = nullptr;
    ProgressBarPopup* mProgressBarPopup = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
