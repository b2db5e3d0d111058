#pragma once

// What the window's click handlers share: the browser controller they need, and the guard that
// keeps an error inside the handler (shown as a failure status) instead of letting it leave a
// JUCE callback.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include <functional>

namespace Corvane::JuceCorvaneLib
{
class PresetBrowserController;
}

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// The preset manager's browser controller; throws std::runtime_error with the missing
/// controller's text without one.
PresetBrowserController& RequireBrowserController(const SoundDesignerModeController& controller);

/// Runs `handler`; an exception is logged and becomes the status (kind 0, its text) and the
/// information bar is refreshed. False when it threw.
bool RunHandlerGuarded(SoundDesignerModeController& controller, const std::function<void()>& handler);

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
