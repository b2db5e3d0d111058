#include "wrapperlib/src/Midi/KnownMidiControllers.h"

namespace Corvane::JuceCorvaneLib
{

int FindKnownMidiController(std::string_view name) noexcept
{
    for (std::size_t i = 0; i < kKnownMidiControllers.size(); ++i)
        if (kKnownMidiControllers[i] == name)
            return static_cast<int>(i);
    return -1;
}

int FindMidiControllerLayout(std::string_view controllerName) noexcept
{
    for (std::size_t i = 0; i < kMidiControllerLayouts.size(); ++i)
        if (controllerName.find(kMidiControllerLayouts[i]) != std::string_view::npos)
            return static_cast<int>(i);
    return 0;
}

bool IsMidiControllerLayout(std::string_view name) noexcept
{
    for (std::string_view layout : kMidiControllerLayouts)
        if (layout == name)
            return true;
    return false;
}

} // namespace Corvane::JuceCorvaneLib
