#pragma once

// The mouse-group button's feature: the button shows its hover look while the mouse is over it
// or over any of its nested children; moves between them change nothing.

#include "jucecorvanelib/src/widgets/buttons/ButtonComposer.h"

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"

#include <memory>

namespace Corvane::JuceCorvaneLib
{

class WithMouseOverGroup : public ButtonFeature
{
public:
    /// Forces the button's hover while the mouse is inside its group.
    class MouseOverListener : public MouseEnterGroup
    {
    public:
        explicit MouseOverListener(IButton& button) : MouseEnterGroup(button), mButton(button) {}

    protected:
        void MouseEnteredGroup(const juce::MouseEvent& event) override;
        void MouseExitedGroup(const juce::MouseEvent& event) override;

    private:
        void SetHover(bool on);
        IButton& mButton;
    };

    /// Listens to the button and its nested children (a previous listener is replaced).
    void SetAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared);

    std::unique_ptr<MouseOverListener> mGroupListener;
};

} // namespace Corvane::JuceCorvaneLib
