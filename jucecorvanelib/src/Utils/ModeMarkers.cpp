#include "jucecorvanelib/src/Utils/ModeMarkers.h"

#include "basictools/resources/Resources.h"

namespace Corvane::JuceCorvaneLib
{

std::string GetModeMarkerPath(const char* name)
{
    return Resources::GetInstance().GetProgramDataFolder() + "/Corvane/" + name;
}

} // namespace Corvane::JuceCorvaneLib
