#pragma once

// The filter stage in front of the reverb: the reverb wrapper runs two instances of the
// multi-mode filter preset here ("InputLPF", "InputHPF"), each with 7 inputs, 2 outputs and
// 18 parameters.

#include "dsp/filter/MultiModeFilterPresetPrismaraFilter.h"

namespace Corvane::Processor
{

using ReverbInputFilter = dsp::MultiModeFilterPresetPrismaraFilter;

} // namespace Corvane::Processor
