#include "jucecorvanelib/src/widgets/pads/StompCable.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

StompCable* StompCable::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const auto slot = [&](const char* attribute) {
        return std::atoi(shared.GetRequiredAttribute(attribute, element, nullptr, "").c_str());
    };
    const int from = slot("from-slot");
    return new StompCable(name, from, slot("to-slot"));
}

} // namespace Corvane::JuceCorvaneLib
