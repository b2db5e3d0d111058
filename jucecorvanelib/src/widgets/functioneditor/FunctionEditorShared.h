#pragma once

// What the function editor's sources share: the one-edit wrapper of its gestures and slots.

#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"

namespace Corvane::JuceCorvaneLib
{

template <class Action> void FunctionEditor::AsOneEdit(Action&& action)
{
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    const bool held = scope.IsPressHeld();
    if (!held)
        scope.BeginPress();
    action();
    if (!held)
        scope.EndPress();
}

} // namespace Corvane::JuceCorvaneLib
