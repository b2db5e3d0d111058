#pragma once

// A parameter button whose press first asks the user to confirm: the press opens the shared
// message popup as a warning (with the "info-text" when given) with "Ok" and "Cancel"; only
// "Ok" replays the press and its release, so that the parameter is written and the click is
// reported as for a direct click. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class ConfirmationButton : public ButtonControlled
{
public:
    static constexpr const char* kTag = "confirmationbutton";

    ConfirmationButton(const std::string& name, bool toggleable, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::int32_t paramId);
    ~ConfirmationButton() override;

    /// "confirmationbutton": a parameter button that always triggers on press. Throws CException.
    static ConfirmationButton* Create(const XmlNode* element, const std::string& componentName,
                                      DeclarativeUI::SShared& shared);

    /// Keeps the press and asks for confirmation; nothing else happens yet.
    void mouseDown(const juce::MouseEvent& event) override;
    /// Finds the shared "MessagePopup". Throws CException when there is none, or it is no
    /// message popup.
    void InitAfterAllGUILoaded() override;

    /// Not while the press is replayed: the pointer is then on the popup.
    bool IsHovered() const override;

    const std::string& GetInfoText() const noexcept { return mInfoText; }
    DeclarativeUI::IMessagePopup* GetPopup() const noexcept { return mPopup; }
    bool HasPendingPress() const noexcept { return mPendingPress != nullptr; }

private:
    /// The "Ok" of the popup: the pending press and its release, as the button handles them.
    void ReplayPendingPress();

    DeclarativeUI::IMessagePopup* mPopup = nullptr;
    std::string mInfoText;
    std::unique_ptr<juce::MouseEvent> mPendingPress;
    DeclarativeUI::SShared* mShared = nullptr;
    bool mReplayingRelease = false;
};

} // namespace Corvane::JuceCorvaneLib
