#include "wrapperlib/src/Midi/KnownMidiControllers.h"

#include "basictools/log/CLog.h"

namespace Corvane::WrapperLib
{

int FindKnownMidiController(std::string_view name) noexcept
{
    for (std::size_t i = 0; i < kKnownMidiControllers.size(); ++i)
        if (kKnownMidiControllers[i] == name)
            return static_cast<int>(i);
    return -1;
}

int KnownMidiControllerIndexOrFirst(std::string_view name)
{
    const int index = FindKnownMidiController(name);
    if (index >= 0)
        return index;
    if (!name.empty())
        CLOG("midi", CLog::kError, "Unknown midi controller name required ", name);
    return 0;
}

int FindMidiControllerLayout(std::string_view controllerName) noexcept
{
    for (std::size_t i = 0; i < kMidiControllerLayouts.size(); ++i)
        if (controllerName.find(kMidiControllerLayouts[i]) != std::string_view::npos)
            return static_cast<int>(i);
    return 0;
}

std::string_view CurrentMidiControllerName(std::string_view saved) noexcept
{
    for (const auto& [old, current] : kLegacyMidiControllerNames)
        if (saved == old)
            return current;
    return saved;
}

bool IsMidiControllerLayout(std::string_view name) noexcept
{
    for (std::string_view layout : kMidiControllerLayouts)
        if (layout == name)
            return true;
    return false;
}

} // namespace Corvane::WrapperLib
