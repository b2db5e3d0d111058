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
    builder.AddWidgetCreators({{"filterscreen_multimode", &DeclarativeUI::UIBuilder::CreateSharedWidget<MultiModeBiquadScreen>},
                               {"filterscreen_sem", &DeclarativeUI::UIBuilder::CreateSharedWidget<SemFilterScreen>},
                               {"filterscreen_ms20", &DeclarativeUI::UIBuilder::CreateSharedWidget<MS20FilterScreen>},
                               {"filterscreen_surgeon", &DeclarativeUI::UIBuilder::CreateSharedWidget<SurgeonFilterScreen>},
                               {"filterscreen_cluster", &DeclarativeUI::UIBuilder::CreateSharedWidget<ClusterFilterScreen>},
                               {"filterscreen_comb", &DeclarativeUI::UIBuilder::CreateSharedWidget<CombFilterScreen>},
                               {"filterscreen_formant", &DeclarativeUI::UIBuilder::CreateSharedWidget<FormantFilterScreen>},
                               {"filterscreen_phaser", &DeclarativeUI::UIBuilder::CreateSharedWidget<PhaserFilterScreen>},
                               {"filterscreen_lofi", &DeclarativeUI::UIBuilder::CreateSharedWidget<LoFiFilterScreen>},
                               // The product's builder puts its legacy editor over this row.
                               {"param-eq", &DeclarativeUI::UIBuilder::CreateSharedWidget<ParamEQ>},
                               {"multibandeq", &CreateMultiBandEQ}});
}

} // namespace Corvane::JuceCorvaneLib
