#pragma once

// The parameter framework reaches the preset manager under the Corvane namespace.
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

namespace Corvane
{
using JuceCorvaneLib::IPresetManager;
} // namespace Corvane
