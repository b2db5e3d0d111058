#pragma once

// The filter stage in front of the reverb. The reverb wrapper runs two instances of the
// multi-mode filter preset here ("InputLPF", "InputHPF"). Until that filter exists in the DSP
// library, a stand-in with the same parameter layout (18 parameters, same names and indices)
// passes the signal through unchanged, so that the wrapper's parameter indices and links are
// already the final ones. Replacing the alias below is the only change the real filter needs.

#include "dsp/module/UnitModule.h"

#include <string>

namespace Corvane
{

/// Pass-through stand-in for the multi-mode filter preset: 7 inputs, 2 outputs, 18 parameters.
class PassThroughInputFilter : public dsp::UnitModule
{
public:
    explicit PassThroughInputFilter(std::string name);
    bool Process(dsp::ModuleProcessData& data) override;
};

using ReverbInputFilter = PassThroughInputFilter;

} // namespace Corvane
