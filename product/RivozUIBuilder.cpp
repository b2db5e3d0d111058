#include "product/RivozUIBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/VelocityProfiles.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

namespace Corvane::Product
{

namespace
{
/// The instrument the product describes itself with.
constexpr uint32_t kProductInstrument = 73;
} // namespace

RivozUIBuilder::~RivozUIBuilder() = default;

RivozUIBuilder::SmartComponent* RivozUIBuilder::CreateProductWidget(const XmlNode* element, const std::string& tag)
{
    if (SmartComponent* own = DevazUIBuilder::CreateProductWidget(element, tag))
        return own;
    // Every element that reaches here must name its component, whatever its tag.
    static_cast<void>(JuceCorvaneLib::XMLUtils::GetRequiredAttribute(GetShared(), "title", element, nullptr, tag));
    // "velocitycalibrator", "saturationscreen" and "compressorscreen" (compared exactly) are
    // the product's elements; their widgets are not part of this build yet.
    return nullptr;
}

std::string RivozUIBuilder::GetProductDisplayName() const
{
    return JuceCorvaneLib::GetInstrumentName(kProductInstrument, true);
}

void RivozUIBuilder::CopyUserProfiles()
{
    JuceCorvaneLib::DeclarativeUI::CopyUserVelocityProfiles(".vel");
}

} // namespace Corvane::Product
