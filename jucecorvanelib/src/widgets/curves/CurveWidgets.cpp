#include "jucecorvanelib/src/widgets/curves/CurveWidgets.h"

#include "jucecorvanelib/src/widgets/curves/CurveEditor.h"
#include "jucecorvanelib/src/widgets/curves/Histogram.h"
#include "jucecorvanelib/src/widgets/curves/NoteCurveEditor.h"
#include "jucecorvanelib/src/widgets/curves/VelocityCurveEditor.h"

namespace Corvane::JuceCorvaneLib
{

void AddCurvesWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    AddPointCurveEditorWidgetCreators(builder);
    AddHistogramWidgetCreators(builder);
    AddCurveViewWidgetCreators(builder);
    AddNoteCurveEditorWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
