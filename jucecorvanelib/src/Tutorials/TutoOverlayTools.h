#pragma once

// What the tutorial overlays (the player's focus overlay, the editor's zone overlay) share: the
// main viewport they follow, which the element's "viewport" attribute names (constants expanded,
// looked up on the element and then its predefined style), and their OpenGL layer's frames.

#include "basictools/xml/XmlTools.h"

#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
class SmartComponent;
}

/// The zoomable viewport of `overlay`'s element, its "IsScrolling" connected to the overlay's
/// "ViewportScrolled" slot; null without the attribute or when the component is of another
/// class (`otherClass` then true). A name that is not a component, or a failed connection,
/// throws CException located at `source` (the overlay's own unit).
ZoomableComponent* ReadTutoViewport(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                    DeclarativeUI::SmartComponent& overlay, bool& otherClass, const char* source);

/// Runs `draw` with the projection and model-view matrices set to the overlay's pixels (y
/// downwards), both restored afterwards. OpenGL thread.
void DrawInOverlayPixels(int width, int height, const std::function<void()>& draw);

/// Marks the overlay's OpenGL layer for the next frame and asks for that frame, also when the
/// overlay was just hidden (it no longer shows, so it cannot ask through its own repaint).
void RequestOverlayFrame(DeclarativeUI::SmartComponent& overlay);

} // namespace Corvane::JuceCorvaneLib
