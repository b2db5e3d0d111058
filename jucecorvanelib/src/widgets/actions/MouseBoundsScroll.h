#pragma once

// The "mouseboundsscroll" action: while a point of an envelope editor is dragged beyond the
// visible part of the time ruler that holds the editor, it scrolls the ruler every 33 ms by the
// amount that brings the point back inside, and replays the last drag on the point so that it
// follows the scrolled content. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class IMouseBoundsScrollComp;
class TimeRuler;

class MouseBoundsScroll : public DeclarativeUI::ISmartComponentListener, public juce::Timer
{
public:
    static constexpr int kPeriodMs = 33;

    /// Listens to `editor`, which must be an IMouseBoundsScrollComp; a missing editor or ruler,
    /// or an editor without that interface, throws CException.
    MouseBoundsScroll(const std::string& title, DeclarativeUI::SmartComponent* editor, TimeRuler* ruler);
    ~MouseBoundsScroll() override;

    /// The scroller of an action element: "dragged-comp" names the editor, "time-ruler" the
    /// ruler (both required, looked up among the built components).
    static MouseBoundsScroll* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    /// The step that brings the dragged point back into the visible width, limited so that the
    /// ruler stays in range; 0 without editor or ruler.
    std::int32_t ComputeScrollStep() const;
    std::int32_t GetScrollStep() const noexcept { return mScrollStep; }

    /// A drag on the editor: one tick now, then the periodic scrolling unless it runs already.
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /// The button went up: the scrolling stops.
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    /// The editor is gone: the scroller forgets it and does nothing from now on.
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /// One scroll step: the replayed drag, then the ruler moves.
    void timerCallback() override;

private:
    /// Null once the editor or the ruler is gone.
    IMouseBoundsScrollComp* LiveEditor() const;

    juce::Component::SafePointer<TimeRuler> mRuler;
    IMouseBoundsScrollComp* mScrollComp = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mEditor;
    std::int32_t mScrollStep = 0;
    bool mInTimerCallback = false;
};

} // namespace Corvane::JuceCorvaneLib
