#pragma once

// The marker files whose presence switches the editor's working modes (sound design, validator,
// and the GUI modes the builder asks about), in the maker's folder "Corvane" of the ProgramData
// known folder.

#include <string>

namespace Corvane::JuceCorvaneLib
{

/// Full path of a marker file: <ProgramData>/Corvane/<name>.
std::string GetModeMarkerPath(const char* name);

} // namespace Corvane::JuceCorvaneLib
