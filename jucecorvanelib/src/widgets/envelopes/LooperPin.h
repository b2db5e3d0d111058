#pragma once

// Loop and sustain pins of the envelope editors: the look and rules of a loop, the transparent
// square handle the user drags (its owner draws what is seen and keeps the indices), and the
// owner's interface. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

/// The look and the rules of a loop.
struct LooperPinAttributes
{
    float mPinSize = 0.07f; ///< side of the square pins, a fraction of the editor's height
    juce::Colour mPinColour{0xFFFFFFFFu};
    juce::Colour mLoopColour{0xFFFF0000u};
    bool mSupportEmptyLoop = false; ///< the loop start may equal the loop end
    bool mLoopOnLastPoint = false;  ///< the loop end may be the last point
    float mPinLineSize = 1.77f;

    /// The six attributes, each keeping its value when absent.
    void ReadLooperPinAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// The loop region between two pins, its boundary lines and the pins' triangles; `offset` moves it down.
    void DrawLoop(juce::Graphics& g, const juce::Component& startPin, const juce::Component& endPin, float height,
                  float offset) const;
};

class LooperPin : public DeclarativeUI::SmartComponent
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void PinPressed(int pinIndex) = 0;
        /// The pin index that was dragged before.
        virtual int PinReleased(int pinIndex) = 0;
        /// The pin's top-left position the drag asks for, in the owner's coordinates.
        virtual void PinDragged(int pinIndex, int x, int y) = 0;
    };

    /// Index 0 is the start pin, 1 the end pin.
    LooperPin(const std::string& name, int index, Owner* owner);

    int GetIndex() const noexcept { return mIndex; }
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    int mIndex;
    Owner* mOwner;
    juce::Point<int> mPressPosition;
};

} // namespace Corvane::JuceCorvaneLib
