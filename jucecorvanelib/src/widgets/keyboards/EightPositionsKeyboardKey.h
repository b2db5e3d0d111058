#pragma once

// One key of the eight-position keyboard: a toggle button bound to its own key parameter whose
// picture depends on three facts, each one bit of its position 0..7: the key is pressed (1), the
// black key just below it is pressed (2), the white key just below it is pressed (4). Keyboards
// drawn in perspective need this, since a pressed key changes how its upper neighbours look.
// Like KeyboardKey, a click never toggles it; its state follows the parameter.

#include "jucecorvanelib/src/widgets/buttons/ButtonControlled.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class EightPositionsKeyboardKey : public ButtonControlled
{
public:
    /// Throws CException when the parameter is discrete.
    EightPositionsKeyboardKey(const std::string& name, int note, DeclarativeUI::IParameterControllerGenerator* generator,
                              std::int32_t paramId);
    ~EightPositionsKeyboardKey() override;

    int GetNote() const noexcept { return mNote; }
    int GetPosition() const noexcept { return mPosition; }
    void SetWhiteBelowPressed(bool pressed) noexcept { mWhiteBelowPressed = pressed; }
    void SetBlackBelowPressed(bool pressed) noexcept { mBlackBelowPressed = pressed; }
    /// Recomputes the position from the three facts; true when it changed.
    bool UpdatePosition();
    /// Recomputes the position and reloads the picture when it changed or none is loaded.
    void RefreshPosition();

    void AppendPositionPath(const std::string& path) { mPositionPaths.push_back(path); }
    /// The picture of a slot with "__SIZE__" resolved; empty (logged) for a missing one.
    std::string GetKeyPositionImagePath(int slot) const;
    /// Loads the picture of the current position and repaints.
    void LoadPositionImage();
    const juce::Image& GetCurrentImage() const noexcept { return mImage; }

    /// Writes velocity / 127 to the key's parameter as one edit (0 releases the key).
    void SetVelocity(int velocity);

    void DrawComponent(juce::Graphics& g) override;
    /// Only the picture's opaque pixels (alpha 64 and more) take the mouse.
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    int mNote = 0;
    int mPosition = 0;
    bool mWhiteBelowPressed = false;
    bool mBlackBelowPressed = false;
    std::vector<std::string> mPositionPaths;
    juce::Image mImage;
};

} // namespace Corvane::JuceCorvaneLib
