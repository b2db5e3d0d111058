#pragma once

// A small slider bound to no parameter: it draws its value as a plain bar and turns vertical
// drags into new values (100 pixels cover 0..1, upwards increases), while the subclass owns the
// value through GetValue and SetValue. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class IUncontrolledSlider : public DeclarativeUI::SmartComponent
{
public:
    explicit IUncontrolledSlider(const std::string& name) : SmartComponent(name) {}
    ~IUncontrolledSlider() override = default;

    /// The current value (0..1, or -1..1 when bipolar).
    virtual float GetValue() = 0;
    /// Called with each new value of a drag.
    virtual void SetValue(float value) = 0;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /// The component's own drawing, the bar in the bar colour, then the border and the text.
    void DrawComponent(juce::Graphics& g) override;

    bool IsBipolar() const noexcept { return mBipolar; }
    int GetOrientation() const noexcept { return mOrientation; }
    bool IsDragging() const noexcept { return mDragging; }

protected:
    float mStoredValue = 0.0f; ///< storage a subclass may use behind GetValue and SetValue
    bool mBipolar = false;     ///< values run from -1 to 1 and the bar grows from the centre
    int mOrientation = 0;      ///< 0: the bar grows along x; otherwise along y
    juce::Colour mBarColour{0xFF00FFFFu};

private:
    bool mDragging = false;
    float mDragValue = -1.0f;
    int mLastScreenY = 0;
};

} // namespace Corvane::JuceCorvaneLib
