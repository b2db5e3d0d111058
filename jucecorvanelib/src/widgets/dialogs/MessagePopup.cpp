/*
 * Joins two bases: ATopLevelComponent loads, sizes and lays out the panel, IMessagePopup works on
 * its texts and buttons, and the overrides here pass control between them. Loading ends in
 * FindChildren, which caches the details box that SetDetails and SetType write to afterwards.
 * Component clicks are forwarded to the inherited button handling.
 */
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"

#include <memory>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

MessagePopup::MessagePopup(const std::string& name) : MessagePopup(name, kDarkeningParent | kCenterOnOpening) {}

MessagePopup::MessagePopup(const std::string& name, std::uint8_t flags) : ATopLevelComponent(name, flags) {}

MessagePopup::~MessagePopup() = default;

MessagePopup* MessagePopup::Create(const XmlNode* element, const std::string& title, SShared& shared)
{
    // The unique_ptr frees the popup if reading the attributes throws; release then hands
    // ownership to the caller.
    auto popup = std::make_unique<MessagePopup>(title);
    popup->ReadTopLevelAttributes(element, title, shared);
    return popup.release();
}

void MessagePopup::SetDetails(const std::string& text)
{
    if (mDetails == nullptr)
        return;
    mDetails->setVisible(!text.empty());
    mDetails->SetTextBoxText(text);
}

void MessagePopup::SetCancelButton(ButtonAction action)
{
    SetButton(1, "Cancel", true, std::move(action), true);
}

void MessagePopup::SetType(int kind)
{
    // The details are cleared on each change of type, so a text set earlier cannot stay under the
    // next message. Call SetDetails after SetType, not before it.
    IMessagePopup::SetType(kind);
    if (mDetails != nullptr)
    {
        mDetails->setVisible(false);
        mDetails->SetTextBoxText({});
    }
}

void MessagePopup::FindChildren()
{
    IMessagePopup::FindChildren();
    // A popup named "Info" looks for "Info_Message_Details". A missing child or one of another
    // class leaves mDetails null, and SetDetails then returns at once.
    mDetails = dynamic_cast<TextBox*>(GetChild(getName().toStdString() + kDetailsSuffix, true));
    SetDetails({});
}

void MessagePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    FindChildren();
}

void MessagePopup::UpdateChildrenBounds()
{
    UpdateChildrenBoundsUnlessFitting([this] { ATopLevelComponent::UpdateChildrenBounds(); });
}

void MessagePopup::ReadOwnAttributes(const XmlNode* element, const XmlNode* style, SShared& shared)
{
    ATopLevelComponent::ReadOwnAttributes(element, style, shared);
    // The current setting is the default, so an element without the attribute keeps it.
    SetAutoResize(
        GetOptionalBoolAttributeOrConstant("auto-resize", element, style, IsAutoResize(), shared.mDoubleConstants));
}

void MessagePopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    OnButtonClicked(component);
}

bool MessagePopup::IsButtonComponent(SmartComponent& child) const
{
    return dynamic_cast<IButton*>(&child) != nullptr;
}

std::string MessagePopup::GetIconText(char32_t codePoint) const
{
    return Glyphs::GlyphText(codePoint);
}

namespace
{

SmartComponent* CreateMessagePopup(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title,
                                   bool&)
{
    return MessagePopup::Create(element, title, builder.GetShared());
}

} // namespace

void AddMessagePopupWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{MessagePopup::kTag, &CreateMessagePopup}});
}

} // namespace Corvane::JuceCorvaneLib
