#include "jucecorvanelib/src/widgets/ScreenWidgets.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/widgets/CircularBandsViewer.h"
#include "jucecorvanelib/src/widgets/DistortionScreen.h"
#include "jucecorvanelib/src/widgets/FeedbackTracer.h"
#include "jucecorvanelib/src/widgets/GraduationComponent.h"
#include "jucecorvanelib/src/widgets/GrainShapeScreen.h"
#include "jucecorvanelib/src/widgets/LfoShapeScreen.h"
#include "jucecorvanelib/src/widgets/Oscilloscope.h"
#include "jucecorvanelib/src/widgets/ParamLabel.h"
#include "jucecorvanelib/src/widgets/ReverbScreen.h"
#include "jucecorvanelib/src/widgets/StreamFeedbackTracer.h"
#include "jucecorvanelib/src/widgets/TranceGateShapeScreen.h"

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

void AddScreenWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({
        {"reverb-screen", &UIBuilder::CreateSharedWidget<ReverbScreen>},
        {"param-label", &UIBuilder::CreateSharedWidget<ParamLabel>},
        {"distortion-screen", &CreateDistortionScreen},
        {"graduation", &CreateGraduation},
        {"oscilloscope", &UIBuilder::CreateSharedWidget<Oscilloscope>},
        {"opengl_oscilloscope", &UIBuilder::CreateSharedWidget<OpenGLOscilloscope>},
        {"streamfeedbacktracer", &UIBuilder::CreateSharedWidget<StreamFeedbackTracer>},
        {"env-follower-visualizer", &UIBuilder::CreateSharedWidget<EnvFollowerVisualizer>},
        {"feedbacktracer", &UIBuilder::CreateSharedWidget<FeedbackTracer>},
        {"circular-bands-view", &UIBuilder::CreateSharedWidget<CircularBandsViewer>},
        {"lfoscreen", &CreateLfoScreen},
        {"grainshapescreen", &UIBuilder::CreateSharedWidget<GrainShapeScreen>},
        {"trancegateshapescreen", &UIBuilder::CreateSharedWidget<TranceGateShapeScreen>},
    });
}

} // namespace Corvane::JuceCorvaneLib
