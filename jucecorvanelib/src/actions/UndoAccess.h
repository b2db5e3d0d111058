#pragma once

// The undo system an action or widget records into: the one of the preset manager that its
// parameter-controller generator (the GUI builder) was made with.

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"

namespace Corvane::JuceCorvaneLib
{

/// Null without a generator, a preset manager or an undo system.
inline IUndoSystem* FindUndoSystem(const DeclarativeUI::IParameterControllerGenerator* generator)
{
    IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

} // namespace Corvane::JuceCorvaneLib
