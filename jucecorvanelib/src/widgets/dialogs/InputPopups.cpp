/*
 * Registers the creators of three popups with a UIBuilder, keyed by each popup's kTag. One
 * template serves them all, so a popup type fits if it can be built from a title and offers
 * ReadTopLevelAttributes.
 */
#include "jucecorvanelib/src/widgets/dialogs/InputPopups.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/dialogs/BrowserComboboxMessagePopup.h"
#include "jucecorvanelib/src/widgets/dialogs/ProgressBarPopup.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{

/// The popup of the element, with its top-level attributes read.
template <typename Popup>
DeclarativeUI::SmartComponent* CreatePopup(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                           const std::string& title, bool&)
{
    auto popup = std::make_unique<Popup>(title);
    // If reading the attributes throws, the unique_ptr frees the popup; otherwise release hands
    // ownership to the caller.
    popup->ReadTopLevelAttributes(element, title, builder.GetShared());
    return popup.release();
}

} // namespace

void AddInputPopupWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {ProgressBarPopup::kTag, &CreatePopup<ProgressBarPopup>},
        {TextInputPopup::kTag, &CreatePopup<TextInputPopup>},
        {BrowserComboboxMessagePopup::kTag, &CreatePopup<BrowserComboboxMessagePopup>},
    });
}

} // namespace Corvane::JuceCorvaneLib
