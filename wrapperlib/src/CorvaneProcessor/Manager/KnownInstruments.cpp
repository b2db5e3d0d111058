/*
 * Gives the name of the one instrument id that has one, and finds that name as a whole component
 * of a library path.
 */
#include "wrapperlib/src/CorvaneProcessor/Manager/KnownInstruments.h"

namespace Corvane::WrapperLib
{

namespace
{
constexpr std::string_view kTessaroName = "Tessaro";
}

std::string_view KnownInstruments::GetName(int32_t instrumentId) noexcept
{
    if (instrumentId == kTessaroId)
        return kTessaroName;
    return ""; // empty, but with characters to point at
}

int32_t KnownInstruments::FindInPath(std::string_view path)
{
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view component = path.substr(start, end - start);
        if (end == path.size())
        {
            // The file name counts without its extension.
            const size_t dot = component.rfind('.');
            // Only the last component loses its extension: "lib/Tessaro.so" matches,
            // "Tessaro.old/x.so" does not. A leading dot is kept as part of the name.
            if (dot != std::string_view::npos && dot > 0)
                component = component.substr(0, dot);
        }
        if (component == kTessaroName)
            return kTessaroId;
        start = end + 1;
    }
    return 0;
}

} // namespace Corvane::WrapperLib
