#pragma once

// The one guard of the browser views: what a view runs for the message loop (a slot body, a
// listener call, a timer, a menu or popup action) must not throw into JUCE's loop or the host.

#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// Runs `body`; a std::exception it throws is logged on "gui" at error level with the
/// component's name and goes no further, unless `propagate` is set (while the GUI is being built
/// the builder reports what its views throw). True when `body` ran to its end.
bool RunGuarded(const std::string& componentName, const std::function<void()>& body, bool propagate = false);

} // namespace Corvane::JuceCorvaneLib
