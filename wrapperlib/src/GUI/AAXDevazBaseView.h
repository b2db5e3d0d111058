#pragma once

// The editor view under the AAX bridge: the bridge writes its IAAXHost into the notifier part
// once it attached the view, and the view reports the mouse gestures on parameter widgets to it
// (message thread).

#include "wrapperlib/src/GUI/DevazBaseView.h"

#include "platform/aax/AAXHostNotifier.h"

namespace Corvane::WrapperLib
{

class AAXDevazBaseView : public DevazBaseView, public Corvane::AAXHostNotifier
{
public:
    /// As DevazBaseView's; the AAX host pointer starts null.
    AAXDevazBaseView(IEditorController* controller, const Steinberg::ViewRect* initialSize,
                     JuceCorvaneLib::DeclarativeUI::UIBuilder* builder, DevazViewComp* root, bool built);
    /// Stops listening to the root's mouse before the view goes.
    ~AAXDevazBaseView() override;

    /// Listens to the mouse of `root` and of all its nested children (the root of the GUI the
    /// view shows).
    void ListenToMouseOf(juce::Component& root);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    /// Notify for the first parameter of the event's component when it is a parameter widget
    /// and the host pointer is set.
    void Report(const juce::MouseEvent& event, int32_t kind);

    juce::Component::SafePointer<juce::Component> mListenedRoot;
};

} // namespace Corvane::WrapperLib
