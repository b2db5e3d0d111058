/*
 * Ties three GUI tags to creator functions and puts them in a builder's tag table. For two of the
 * tags the creator asks the builder which kind of GUI it is building at the moment the element is
 * created, so the rows can be added before any GUI is loaded.
 */
#include "jucecorvanelib/src/widgets/tessaro1/LegacyWidgets.h"

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/curves/VelocityCurveEditor.h"
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQEditor.h"
#include "jucecorvanelib/src/widgets/tessaro1/BrowsableVelocityEditor.h"
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedCurveEditors.h"
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedParamEQ.h"

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
namespace
{
// The unnamed flag is left as the caller set it; it is there so that the signature matches the
// other creators in the table.
template <typename Widget>
SmartComponent* CreateLegacy(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return Widget::Create(element, title, builder.GetShared());
}

/// The legacy widget in a legacy slot GUI, the standard one everywhere else.
template <typename Legacy, typename Standard>
SmartComponent* CreateLegacyInSlots(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                    bool& buildChildren)
{
    if (builder.IsLegacySlotGui())
        return CreateLegacy<Legacy>(builder, element, title, buildChildren);
    return CreateWidgetOf<Standard>(builder, element, title, buildChildren);
}
} // namespace

void AddLegacyWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"velocitycurveeditor", &CreateLegacyInSlots<DeprecatedVelocityCurveEditor, VelocityCurveEditor>},
        {"browsablevelocityeditor", &CreateLegacy<BrowsableVelocityEditor>},
        {"param-eq", &CreateLegacyInSlots<DeprecatedParamEQ, ParamEQ>},
    });
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
