#include "jucecorvanelib/src/widgets/base/GridLines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Corvane::JuceCorvaneLib
{

juce::Colour WithAlphaTimes(juce::Colour colour, float factor)
{
    return colour.withAlpha(
        static_cast<std::uint8_t>(std::min(255.0f, std::nearbyint(static_cast<float>(colour.getAlpha()) * factor))));
}

juce::Colour GridLineColour(juce::Colour grid, int divisions, int line)
{
    float f = 0.35f;
    if (divisions < 12)
        f = 1.0f;
    else if (divisions == 12)
        f = line % 3 == 0 ? 1.0f : 0.35f;
    else if (divisions == 16)
        f = line % 4 == 0 ? 1.0f : 0.35f;
    else if (divisions == 32)
        f = line % 8 == 0 ? 1.0f : (line % 4 == 0 ? 0.675f : 0.35f);
    else
        f = line % 8 == 0 ? 1.0f : 0.35f;
    return WithAlphaTimes(grid, f);
}

} // namespace Corvane::JuceCorvaneLib
