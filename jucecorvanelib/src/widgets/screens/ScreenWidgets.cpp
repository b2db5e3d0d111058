#include "jucecorvanelib/src/widgets/screens/ScreenWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/screens/CircularBandsViewer.h"
#include "jucecorvanelib/src/widgets/screens/DistortionScreen.h"
#include "jucecorvanelib/src/widgets/screens/FeedbackTracer.h"
#include "jucecorvanelib/src/widgets/screens/GraduationComponent.h"
#include "jucecorvanelib/src/widgets/screens/GrainShapeScreen.h"
#include "jucecorvanelib/src/widgets/screens/LfoShapeScreen.h"
#include "jucecorvanelib/src/widgets/screens/Oscilloscope.h"
#include "jucecorvanelib/src/widgets/screens/ParamLabel.h"
#include "jucecorvanelib/src/widgets/screens/ReverbScreen.h"
#include "jucecorvanelib/src/widgets/screens/StreamFeedbackTracer.h"
#include "jucecorvanelib/src/widgets/screens/TranceGateShapeScreen.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilder;

SmartComponent* CreateDistortionScreen(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    DeclarativeUI::SShared& shared = builder.GetShared();
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    return new DistortionScreen(title, shared.mParameterControllerGenerator, parameters.mParamId);
}

SmartComponent* CreateLfoScreen(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    return CreateLfoShapeScreen(element, title, builder.GetShared());
}

SmartComponent* CreateGraduation(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new GraduationComponent(title);
}

} // namespace

void AddScreensWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"reverb-screen", &CreateWidgetOf<ReverbScreen>},
        {"param-label", &CreateWidgetOf<ParamLabel>},
        {"distortion-screen", &CreateDistortionScreen},
        {"graduation", &CreateGraduation},
        {"oscilloscope", &CreateWidgetOf<Oscilloscope>},
        {"opengl_oscilloscope", &CreateWidgetOf<OpenGLOscilloscope>},
        {"streamfeedbacktracer", &CreateWidgetOf<StreamFeedbackTracer>},
        {"env-follower-visualizer", &CreateWidgetOf<EnvFollowerVisualizer>},
        {"feedbacktracer", &CreateWidgetOf<FeedbackTracer>},
        {"circular-bands-view", &CreateWidgetOf<CircularBandsViewer>},
        {"lfoscreen", &CreateLfoScreen},
        {"grainshapescreen", &CreateWidgetOf<GrainShapeScreen>},
        {"trancegateshapescreen", &CreateWidgetOf<TranceGateShapeScreen>},
    });
}

} // namespace Corvane::JuceCorvaneLib
