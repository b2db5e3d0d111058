#include "product/RivozUIBuilder.h"

#include "product/IFXScreen.h"
#include "product/VelocityCalibrator.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/VelocityProfiles.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MultiColumnBrowser.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"
#include "jucecorvanelib/src/SampleBrowser/SampleBrowser.h"
#include "jucecorvanelib/src/SoundStore/views/SoundStoreViews.h"
#include "jucecorvanelib/src/Tutorials/TutorialWidgets.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/debug/DebugWindow.h"
#include "jucecorvanelib/src/widgets/StandardWidgets.h"
#include "jucecorvanelib/src/widgets/tessaro1/LegacyWidgets.h"

namespace Corvane::Product
{

namespace
{
using JuceCorvaneLib::DeclarativeUI::UIBuilder;

/// Every product element must name its component (constants expanded).
std::string RequiredTitle(UIBuilder& builder, const XmlNode* element, const std::string& tag)
{
    return JuceCorvaneLib::XMLUtils::GetRequiredAttribute(builder.GetShared(), "title", element, nullptr, tag);
}

JuceCorvaneLib::DeclarativeUI::SmartComponent* CreateSaturationScreen(UIBuilder& builder, const XmlNode* element,
                                                                      const std::string&, bool&)
{
    const std::string name = RequiredTitle(builder, element, "saturationscreen");
    const auto parameters = JuceCorvaneLib::DeclarativeUI::GetParametersAttributes(element, name, builder.GetShared(), "param");
    return new SaturationScreen(name, builder.GetShared().mParameterControllerGenerator,
                                SaturationScreen::ParamList(parameters));
}

JuceCorvaneLib::DeclarativeUI::SmartComponent* CreateCompressorScreen(UIBuilder& builder, const XmlNode* element,
                                                                      const std::string&, bool&)
{
    return CompressorScreen::Create(element, RequiredTitle(builder, element, "compressorscreen"), builder.GetShared());
}

JuceCorvaneLib::DeclarativeUI::SmartComponent* CreateVelocityCalibrator(UIBuilder& builder, const XmlNode* element,
                                                                        const std::string&, bool&)
{
    const std::string name = RequiredTitle(builder, element, "velocitycalibrator");
    const auto parameters = JuceCorvaneLib::DeclarativeUI::GetParametersAttributes(element, name, builder.GetShared(), "param");
    return new VelocityCalibrator(name, builder.GetShared().mParameterControllerGenerator, parameters.mParamIds,
                                  &builder.GetShared());
}

/// The product's own rows.
constexpr UIBuilder::WidgetRow kProductWidgets[] = {
    {"velocitycalibrator", &CreateVelocityCalibrator},
    {"saturationscreen", &CreateSaturationScreen},
    {"compressorscreen", &CreateCompressorScreen},
};
} // namespace

RivozUIBuilder::~RivozUIBuilder() = default;

void RivozUIBuilder::AddProductWidgetCreators()
{
    JuceCorvaneLib::AddStandardWidgetCreators(*this);
    JuceCorvaneLib::AddPresetBrowserViewCreators(*this);
    JuceCorvaneLib::AddSampleBrowserCreators(*this);
    JuceCorvaneLib::AddSoundStoreViewCreators(*this);
    JuceCorvaneLib::AddMultiColumnBrowserCreators(*this);
    JuceCorvaneLib::DeclarativeUI::AddLegacyWidgetCreators(*this);
    JuceCorvaneLib::AddTutorialCreators(*this);
    AddWidgetCreators(kProductWidgets);
    AddProductWidgetRows(kProductWidgets);
    SetDebugWindowOpener(JuceCorvaneLib::Debug::MakeDebugWindowOpener());
}

RivozUIBuilder::SmartComponent* RivozUIBuilder::CreateProductWidget(const XmlNode* element, const std::string& tag)
{
    if (SmartComponent* own = DevazUIBuilder::CreateProductWidget(element, tag))
        return own;
    // Every element that reaches here must name its component, whatever its tag.
    RequiredTitle(*this, element, tag);
    return nullptr;
}

std::string RivozUIBuilder::GetProductDisplayName() const
{
    return JuceCorvaneLib::GetInstrumentName(JuceCorvaneLib::kProductInstrumentId, true);
}

void RivozUIBuilder::CopyUserProfiles()
{
    JuceCorvaneLib::DeclarativeUI::CopyUserVelocityProfiles(".vel");
}

} // namespace Corvane::Product
