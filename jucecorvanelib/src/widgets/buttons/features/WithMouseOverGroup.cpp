/*
 * Turns the enter and exit events of the button's mouse group into its forced hover state.
 */
#include "jucecorvanelib/src/widgets/buttons/features/WithMouseOverGroup.h"

namespace Corvane::JuceCorvaneLib
{

void WithMouseOverGroup::MouseOverListener::SetHover(bool on)
{
    mButton.SetForcedHover(on);
    if (mButton.RepaintsOnMouseActivity())
        mButton.repaint();
}

void WithMouseOverGroup::MouseOverListener::MouseEnteredGroup(const juce::MouseEvent&)
{
    SetHover(true);
}

void WithMouseOverGroup::MouseOverListener::MouseExitedGroup(const juce::MouseEvent&)
{
    SetHover(false);
}

void WithMouseOverGroup::SetAttributes(const XmlNode*, const XmlNode*, DeclarativeUI::SShared&)
{
    // Destroys the old listener before the new one is built; the assignment alone would have both
    // alive at once on the same button.
    mGroupListener.reset();
    mGroupListener = std::make_unique<MouseOverListener>(GetButton());
}

} // namespace Corvane::JuceCorvaneLib
