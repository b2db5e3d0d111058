#pragma once

// The steps the editor mode runs on an opened editor: pointer and keyboard input, waits, and
// checks of parameter values, edits and pixels, written as a small text (one step a line or
// separated by ';').

#include <string>
#include <vector>

namespace Corvane::Tools::Vst3Host
{

/// The step syntax, as the usage text shows it.
extern const char* const kEditorStepSyntax;

/// Default tolerance of a parameter's normalised value (about one pixel of a 750-pixel drag).
inline constexpr double kDefaultValueTolerance = 0.002;
/// Default tolerance of a pixel's colour channels.
inline constexpr int kDefaultChannelTolerance = 8;

struct EditorStep
{
    enum class Kind
    {
        Move,
        Press,
        Release,
        Drag,
        Click,
        Wheel,
        Type,
        Key,
        Wait,
        ExpectValue,
        ExpectEdit,
        ExpectPixel,
        ExpectColours,
        Screenshot,
        Cycles,
        Rate,
        Play,
        Controller,
        Listen,
        Window,
        Editor,
        AltClick,
    };
    Kind kind = Kind::Wait;
    int x = 0, y = 0;   ///< the point, in the editor's (or the current window's) coordinates; a
                        ///< window's top-left corner on the screen
    int x1 = 0, y1 = 0; ///< a drag's end; a window's size
    int count = 0;      ///< button, wheel notches, milliseconds, colours, cycles or sample rate
    double value = 0.0; ///< expected value or change
    double tolerance = 0.0;
    unsigned rgb = 0;  ///< 0xRRGGBB
    bool bounds = false; ///< a window step checks the window's bounds
    std::string text;  ///< parameter name, text to type, key, file, or window title
    std::string written; ///< the step as written, for messages
};

/// Appends the steps of `text`; false with the reason (naming the step) in `error`.
bool ParseEditorSteps(const std::string& text, std::vector<EditorStep>& out, std::string& error);

} // namespace Corvane::Tools::Vst3Host
