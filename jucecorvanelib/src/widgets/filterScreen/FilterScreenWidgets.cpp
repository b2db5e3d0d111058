#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/MultiBandEQ.h"
#include "jucecorvanelib/src/widgets/ParamEQEditor.h"
#include "jucecorvanelib/src/widgets/filterScreen/ClusterFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/CombFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/FormantFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/LoFiFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/MS20FilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/PhaserFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/SemFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/SurgeonFilterScreen.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
template <class Widget>
SmartComponent* CreateRow(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Widget::Create(element, title, builder.GetShared());
}
SmartComponent* CreateMultiBandEQ(DeclarativeUI::UIBuilder& builder, const XmlNode* element, const std::string& title,
                                  bool& children)
{
    // Its "band" children are its bands, not components.
    children = false;
    return MultiBandEQ::Create(element, title, builder.GetShared());
}
} // namespace

void AddFilterScreenWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"filterscreen_multimode", &CreateRow<MultiModeBiquadScreen>},
                               {"filterscreen_sem", &CreateRow<SemFilterScreen>},
                               {"filterscreen_ms20", &CreateRow<MS20FilterScreen>},
                               {"filterscreen_surgeon", &CreateRow<SurgeonFilterScreen>},
                               {"filterscreen_cluster", &CreateRow<ClusterFilterScreen>},
                               {"filterscreen_comb", &CreateRow<CombFilterScreen>},
                               {"filterscreen_formant", &CreateRow<FormantFilterScreen>},
                               {"filterscreen_phaser", &CreateRow<PhaserFilterScreen>},
                               {"filterscreen_lofi", &CreateRow<LoFiFilterScreen>},
                               // The product's builder puts its legacy editor over this row.
                               {"param-eq", &CreateRow<ParamEQ>},
                               {"multibandeq", &CreateMultiBandEQ}});
}

} // namespace Corvane::JuceCorvaneLib
