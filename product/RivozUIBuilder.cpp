#include "product/RivozUIBuilder.h"

#include "product/IFXScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/VelocityProfiles.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

namespace Corvane::Product
{

namespace
{
/// The instrument the product describes itself with.
} // namespace

RivozUIBuilder::~RivozUIBuilder() = default;

RivozUIBuilder::SmartComponent* RivozUIBuilder::CreateProductWidget(const XmlNode* element, const std::string& tag)
{
    if (SmartComponent* own = DevazUIBuilder::CreateProductWidget(element, tag))
        return own;
    // Every element that reaches here must name its component, whatever its tag.
    // (constants expanded)
    const std::string name = JuceCorvaneLib::XMLUtils::GetRequiredAttribute(GetShared(), "title", element, nullptr, tag);
    // "velocitycalibrator" (compared exactly, as the others) is not part of this build yet.
    if (tag == "saturationscreen")
    {
        const auto parameters = JuceCorvaneLib::DeclarativeUI::GetParametersAttributes(element, name, GetShared(), "param");
        return new SaturationScreen(name, GetShared().mParameterControllerGenerator,
                                    SaturationScreen::ParamList(parameters));
    }
    if (tag == "compressorscreen")
        return CompressorScreen::Create(element, name, GetShared());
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
