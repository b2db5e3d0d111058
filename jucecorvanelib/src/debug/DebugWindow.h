#pragma once

// The debug tool's document window, and the opener that the GUI builder's users hand it so
// that it can open the window without linking this library.

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/debug/DebugController.h"

#include <functional>

namespace Corvane::JuceCorvaneLib::Debug
{

/// "Debug Tool Window": background FF1b1b20, all title-bar buttons, on the desktop, not on top;
/// its content is its own DebugController (the window is not resized to fit it).
class DebugWindow : public juce::DocumentWindow
{
public:
    DebugWindow(IPresetManager* presetManager, bool openWidgetEditor);
    ~DebugWindow() override;

    /// Run when the close button is pressed; it may delete the window.
    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }
    void closeButtonPressed() override;
    DebugController& GetController() noexcept { return mController; }

private:
    std::function<void()> mCloseCallback;
    IPresetManager* mPresetManager = nullptr;
    DebugController mController;
};

/// The opener a builder of the editor's GUI is given: a DebugWindow on the builder's preset
/// manager whose close button closes it through the builder, its controller aimed at the
/// builder's base view.
DeclarativeUI::UIBuilder::DebugWindowOpener MakeDebugWindowOpener();

} // namespace Corvane::JuceCorvaneLib::Debug
