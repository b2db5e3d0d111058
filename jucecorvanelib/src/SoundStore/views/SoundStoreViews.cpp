// The tag rows of the store views.

#include "jucecorvanelib/src/SoundStore/views/SoundStoreViews.h"

#include "jucecorvanelib/src/SoundStore/views/StoreResultList.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

namespace Corvane::JuceCorvaneLib
{

void AddSoundStoreViewCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"storeresultlist", &CreateWidgetOf<StoreResultList>},
        {"storeresultlistheader", &CreateWidgetOf<StoreResultListHeader>},
    });
}

} // namespace Corvane::JuceCorvaneLib
