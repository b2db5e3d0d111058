#pragma once

// The shared popups for views outside the component tree's own popup handling: looked up by
// name in the build's component registry once the GUI is built (Init), then used directly.

#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class MessagePopup;

class PopupsHelper
{
public:
    virtual ~PopupsHelper() = default;

    /// Takes the registry's "MessagePopup" when it is a message popup (null otherwise).
    virtual void Init(DeclarativeUI::SShared& shared);

    /// An information with one "Ok" button that closes it; nothing without a message popup.
    void ShowMessage(const std::string& title, const std::string& text);

    MessagePopup* GetMessagePopup() const noexcept { return mMessagePopup; }

protected:
    MessagePopup* mMessagePopup = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
