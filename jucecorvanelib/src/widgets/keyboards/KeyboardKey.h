#pragma once

// One key of the bitmap keyboard: a toggle button bound to its own key parameter. The key
// never toggles itself on a click; its state follows the parameter (on while above 0), so it
// lights whoever plays the note. The keyboard listens to its presses and writes the velocity.

#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

/// A decimal number piece of a key picture's name; none for anything else.
std::optional<int> ParseKeyNameNumber(const std::string& text);

/// The image manager's current "__SIZE__" folder name, which key folders are named with.
std::string CurrentImageSizeFolder();

/// Writes velocity / 127 to a key's parameters as one edit (0 releases the key), logged on
/// "gui_event" as `logPrefix` + "param:" + name + " velocity:" + value.
void WriteKeyVelocity(ButtonControlled& key, int velocity, const std::string& logPrefix);

/// The checks of a key folder once read: `records` keys for `keyCount`, the lowest being
/// `firstNote`. Throws CException with the texts the GUI author sees.
void CheckKeyRecords(int keyCount, int records, int firstNote, int lowestNote, const char* location);

/// Whether a glide of the pointer onto note `to`, from the sounding note `from`, plays `to` on a
/// keyboard of split keys: sideways only beyond `margin` from where the last note was triggered,
/// vertically between a black and a white key only beyond `margin` past the last trigger's y.
bool SplitKeyGlideRetriggers(int from, int to, int pointerX, int lastX, int yInTarget, int lastY, int margin);

/// The stacking of keys drawn in two parts: every part in front of the parts it overlaps, from
/// both ends of the keyboard inwards. `part(note, bottom)` gives a key part or null.
void FixSplitKeyStacking(int firstNote, int keyCount, const std::function<juce::Component*(int, bool)>& part);

class KeyboardKey : public ButtonControlled
{
public:
    /// Throws CException when the parameter is discrete: a velocity below 0.5 would read as off.
    KeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                std::int32_t paramId);
    ~KeyboardKey() override;

    int GetNote() const noexcept { return mNote; }

    /// Writes velocity / 127 to the key's parameter as one edit (0 releases the key).
    void SetVelocity(int velocity);

    /// The plain element handlers: the listeners hear the press, the button does not toggle.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    int mNote = 0;
};

} // namespace Corvane::JuceCorvaneLib
