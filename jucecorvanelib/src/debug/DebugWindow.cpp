/*
 * Shows a DebugController in a desktop window and supplies the opener that ties such a window to a
 * GUI builder. The close button runs a callback that leads back to the builder, and the returned
 * parts carry the window's ownership.
 */
#include "jucecorvanelib/src/debug/DebugWindow.h"

namespace Corvane::JuceCorvaneLib::Debug
{

DebugWindow::DebugWindow(IPresetManager* presetManager, bool openWidgetEditor)
    : juce::DocumentWindow("Debug Tool Window", juce::Colour::fromString("FF1b1b20"), juce::DocumentWindow::allButtons,
                           true),
      mPresetManager(presetManager), mController(presetManager, openWidgetEditor)
{
    // The controller is a member, so the window must not own it.
    setContentNonOwned(&mController, false);
}

DebugWindow::~DebugWindow()
{
    // The member controller dies before the base window, so the link goes first.
    clearContentComponent();
}

void DebugWindow::closeButtonPressed()
{
    if (mCloseCallback)
        mCloseCallback();
}

DeclarativeUI::UIBuilder::DebugWindowOpener MakeDebugWindowOpener()
{
    return [](DeclarativeUI::UIBuilder& builder, bool openWidgetEditor) {
        auto window = std::make_unique<DebugWindow>(builder.GetPresetManager(), openWidgetEditor);
        DebugController& controller = window->GetController();
        controller.SetRootView(builder.GetBaseView());
        // The builder is captured by reference and must outlive the window.
        window->SetCloseCallback([&builder] { builder.CloseDebugWindow(); });
        DeclarativeUI::UIBuilder::DebugWindowParts parts;
        parts.mListener = &controller;
        parts.mWindow = std::move(window);
        return parts;
    };
}

} // namespace Corvane::JuceCorvaneLib::Debug
