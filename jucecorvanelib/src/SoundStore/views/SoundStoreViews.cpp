// The tag rows of the store views.

#include "jucecorvanelib/src/SoundStore/views/SoundStoreViews.h"

#include "jucecorvanelib/src/SoundStore/views/PackInfoViewer.h"
#include "jucecorvanelib/src/SoundStore/views/PurchasablePacksFilter.h"
#include "jucecorvanelib/src/SoundStore/views/SoundStore.h"
#include "jucecorvanelib/src/SoundStore/views/StoreResultList.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{

// The unnamed bool& is there to fit the creator signature the tag table expects; the function does
// not use it.
DeclarativeUI::SmartComponent* CreatePackTiles(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                               const std::string& title, bool&)
{
    return PurchasablePacksFilter::Create(element, title, builder.GetShared(), builder.GetPresetManager());
}

// SoundStore::Create throws CException when the preset manager yields no store controller, and the
// exception passes through here to the builder.
DeclarativeUI::SmartComponent* CreateStorePage(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                               const std::string& title, bool&)
{
    return SoundStore::Create(element, title, builder.GetShared(), builder.GetPresetManager());
}

DeclarativeUI::SmartComponent* CreatePackViewer(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                const std::string& title, bool&)
{
    return PackInfoViewer::Create(element, title, builder.GetShared(), builder.GetPresetManager());
}

} // namespace

void AddSoundStoreViewCreators(DeclarativeUI::UIBuilder& builder)
{
    // The key is the tag name in the GUI description. The first three views need the preset
    // manager, so they have creators of their own. The list and its header need only the element,
    // name and shared registry, which CreateWidgetOf can supply. A new view goes into one group or
    // the other by what its Create takes.
    builder.AddWidgetCreators({
        {"soundstore", &CreateStorePage},
        {"purchasablepacksfilter", &CreatePackTiles},
        {"pack-info-viewer", &CreatePackViewer},
        {"storeresultlist", &CreateWidgetOf<StoreResultList>},
        {"storeresultlistheader", &CreateWidgetOf<StoreResultListHeader>},
    });
}

} // namespace Corvane::JuceCorvaneLib
