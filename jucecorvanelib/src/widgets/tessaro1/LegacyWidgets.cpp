#include "jucecorvanelib/src/widgets/tessaro1/LegacyWidgets.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/tessaro1/BrowsableVelocityEditor.h"
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedCurveEditors.h"
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedParamEQ.h"

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
namespace
{
template <typename Widget>
SmartComponent* CreateLegacy(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Widget::Create(element, title, builder.GetShared());
}
} // namespace

void AddLegacyWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"velocitycurveeditor", &CreateLegacy<DeprecatedVelocityCurveEditor>},
        {"browsablevelocityeditor", &CreateLegacy<BrowsableVelocityEditor>},
        {"param-eq", &CreateLegacy<DeprecatedParamEQ>},
    });
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
