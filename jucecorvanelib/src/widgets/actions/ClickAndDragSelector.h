#pragma once

// The "click_and_drag_selector" action: one gesture sets many buttons or sliders inside a
// parent component. Buttons swept over take the pressed button's state; sliders swept over are
// pressed in turn where the pointer crosses them, while the pressed one stops following.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/sliders/Slider.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class ClickAndDragSelector : public DeclarativeUI::ISmartComponentListener
{
public:
    ClickAndDragSelector(const std::string& name, DeclarativeUI::SmartComponent* parent);

    static ClickAndDragSelector* Create(const XmlNode* element, const std::string& name,
                                        DeclarativeUI::SShared& shared);
    /// One "children" element: the component, found inside the parent, that must trigger on press.
    void AddChild(const XmlNode* child, DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /// Any watched component gone: no parent, no children, and every later event is ignored.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    float GetDragValue() const noexcept { return mDragValue; }
    bool IsSwitched() const noexcept { return mSwitched; }

private:
    template <class T> using Safe = juce::Component::SafePointer<T>;

    void DragSliders(Slider& pressed, const juce::MouseEvent& event, DeclarativeUI::SmartComponent* under);
    void DragISliders(ISlider& pressed, const juce::MouseEvent& event, DeclarativeUI::SmartComponent* under);
    /// The component at the press row (vertical) or column (horizontal) of the current pointer.
    juce::Component* Probe(const juce::MouseEvent& event, bool vertical, bool origin) const;

    DeclarativeUI::SmartComponent* mParent = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mChildren;
    bool mSwitched = false;
    float mDragValue = -1.0f;
    bool mReleasing = false;
    Safe<Slider> mCurrentSlider;
    std::vector<Safe<Slider>> mTouchedSliders;
    Safe<ISlider> mCurrentISlider;
    std::vector<Safe<ISlider>> mTouchedISliders;
};

} // namespace Corvane::JuceCorvaneLib
