/*
 * Ties the XML element names of the filter screens and equaliser editors to the functions that
 * build them. AddFilterScreenWidgetCreators hands the whole table to the builder in one call, and
 * nothing is constructed until the builder uses an entry. Most rows use the shared CreateWidgetOf
 * template, while the multi-band equaliser has its own creator because it has to change how its
 * child elements are treated.
 */
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenWidgets.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/filterScreen/MultiBandEQ.h"
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQEditor.h"
#include "jucecorvanelib/src/widgets/filterScreen/ClusterFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/CombFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/FormantFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/LoFiFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/MS20FilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/PhaserFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/SemFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/SurgeonFilterScreen.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
// Has the signature the creator table expects; children is an output that tells the builder
// whether to go on into the element's child nodes.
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
    // A new screen needs a row here as well as its include above, because the template is
    // instantiated with the concrete class. The key is the element name used in the layout, so
    // renaming one breaks the layouts that use it.
    builder.AddWidgetCreators({{"filterscreen_multimode", &CreateWidgetOf<MultiModeBiquadScreen>},
                               {"filterscreen_sem", &CreateWidgetOf<SemFilterScreen>},
                               {"filterscreen_ms20", &CreateWidgetOf<MS20FilterScreen>},
                               {"filterscreen_surgeon", &CreateWidgetOf<SurgeonFilterScreen>},
                               {"filterscreen_cluster", &CreateWidgetOf<ClusterFilterScreen>},
                               {"filterscreen_comb", &CreateWidgetOf<CombFilterScreen>},
                               {"filterscreen_formant", &CreateWidgetOf<FormantFilterScreen>},
                               {"filterscreen_phaser", &CreateWidgetOf<PhaserFilterScreen>},
                               {"filterscreen_lofi", &CreateWidgetOf<LoFiFilterScreen>},
                               // The product's builder puts its legacy editor over this row.
                               {"param-eq", &CreateWidgetOf<ParamEQ>},
                               {"multibandeq", &CreateMultiBandEQ}});
}

} // namespace Corvane::JuceCorvaneLib
