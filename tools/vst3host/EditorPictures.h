#pragma once

// What the hosts' editor modes share around a picture of an editor and the pointer: the
// checks of colours and pixels, the PNG writer, the drag through XTest and the thread count.

#include "tools/vst3host/EditorSteps.h"
#include "tools/vst3host/X11Session.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Corvane::Tools::Vst3Host
{

/// Lets the editor run for that many milliseconds.
using EditorPump = std::function<void(int milliseconds)>;

/// Pumps the editor in short slices while `open` answers true, at most `limitMs`: a loaded
/// machine may deliver the end of a gesture after a step's own pause.
void PumpWhile(const std::function<bool()>& open, const EditorPump& pump, int limitMs = 5000);

/// Threads of this process.
int CountThreads();
std::string SizeText(int width, int height);
bool IsUniform(const ScreenPixels& pixels);
size_t CountColours(const ScreenPixels& pixels);
/// Whether each channel of `argb` is within `tolerance` of `rgb`'s.
bool Near(uint32_t argb, unsigned rgb, int tolerance);
/// Writes the picture as a PNG (relative paths from the working folder); false with the reason.
bool WritePng(const std::string& path, const ScreenPixels& pixels, std::string& error);
/// Drags with the first button through XTest in small steps, letting the plug-in see each.
void Drag(const X11Session& x11, const WindowGeometry& area, const EditorStep& step, const EditorPump& pump);
/// The picture of `width` x `height` pixels of `window` once two captures in a row agree (at
/// most about a second, the editor pumped between them); false, the failure printed, when the
/// window cannot be read.
bool SettledPicture(const X11Session& x11, unsigned long window, int width, int height, ScreenPixels& picture,
                    const EditorPump& pump);
/// The "expect-colours" check, its failure printed.
bool CheckColours(const ScreenPixels& picture, int minimum);
/// Whether the step's pixel is inside the picture and near the step's colour.
bool PixelIs(const ScreenPixels& picture, const EditorStep& step);
/// The "expect-pixel" check, its failure printed.
bool CheckPixel(const ScreenPixels& picture, const EditorStep& step);

} // namespace Corvane::Tools::Vst3Host
