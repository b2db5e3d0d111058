#pragma once

// The shared message popup: a top-level panel that darkens the editor while open and shows a
// title with an icon glyph, a message whose height follows its text, an optional details text
// and up to three buttons. The GUI declares it once (tag "message-popup"); every view reports
// errors, asks for confirmation and informs through it (see IMessagePopup). Only its buttons
// close it: a click on the darkened background never does. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class MessagePopup : public ATopLevelComponent, public DeclarativeUI::IMessagePopup
{
public:
    static constexpr const char* kTag = "message-popup";
    /// The details box's name: the popup's name directly followed by this (no blank).
    static constexpr const char* kDetailsSuffix = "_Message_Details";

    /// Darkening its parent and centred when it opens.
    explicit MessagePopup(const std::string& name);
    ~MessagePopup() override;

    /// The popup of a "message-popup" element, with its top-level attributes read.
    static MessagePopup* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    /// The details text: shown when not empty; nothing without a details box.
    void SetDetails(const std::string& text);
    TextBox* GetDetailsComponent() const noexcept { return mDetails; }
    /// Shows the second button labelled "Cancel" with `action` (by default one that just closes).
    void SetCancelButton(ButtonAction action = [] { return true; });

    // ---- IMessagePopup ----
    DeclarativeUI::SmartComponent* GetOwnerComponent() override { return this; }
    const DeclarativeUI::SmartComponent* GetOwnerComponent() const override { return this; }
    /// Also hides and empties the details.
    void SetType(int kind) override;
    /// Also finds the details box.
    void FindChildren() override;
    std::string GetTypeName() const override { return "MessagePopup"; }

    // ---- SmartComponent ----
    /// The panel's own step, then the children are found.
    void UpdateAfterChildrenLoading() override;
    /// Nothing while the popup fits itself to its message.
    void UpdateChildrenBounds() override;
    /// "auto-resize".
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    /// Clicks outside the buttons never close the popup.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

protected:
    /// For the popups built on this one: their own top-level flags.
    MessagePopup(const std::string& name, std::uint8_t flags);

    bool IsButtonComponent(DeclarativeUI::SmartComponent& child) const override;
    /// The glyph as text of the icon font.
    std::string GetIconText(char32_t codePoint) const override;

private:
    TextBox* mDetails = nullptr; ///< the optional details box; another kind of element there is none
};

/// The "message-popup" row of the tag table.
void AddMessagePopupWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
