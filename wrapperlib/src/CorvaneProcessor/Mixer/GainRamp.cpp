#include "wrapperlib/src/CorvaneProcessor/Mixer/GainRamp.h"
#include "basictools/common/NumberConversion.h"

#include <algorithm>

namespace Corvane::WrapperLib
{

void ApplyGainRamp(uint32_t frames, float gain, float step, float* buffer) noexcept
{
    if (buffer == nullptr || frames == 0)
        return;
    float lanes[4] = {gain, gain - step, gain - 2.0f * step, gain - 3.0f * step};
    const float groupStep = 4.0f * step;
    uint32_t frame = 0;
    for (; frame + 4 <= frames; frame += 4)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            buffer[frame + lane] *= ClampUnit(lanes[lane]);
            lanes[lane] -= groupStep;
        }
    }
    for (int lane = 0; frame < frames; ++frame, ++lane)
        buffer[frame] *= ClampUnit(lanes[lane]);
}

} // namespace Corvane::WrapperLib
