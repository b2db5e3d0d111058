#pragma once

// The handle of one vertex of a curve or envelope: it draws itself with its owner's point style,
// grows while hovered, and turns the mouse gestures on it into calls on its owner, which moves
// it and writes the parameters. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/points/PointStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

class DraggablePoint : public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    /// The editor of the points; it is also the points' parent component.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /// The centre the drag asks for, in owner pixels, inside the owner.
        virtual void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                                  const juce::MouseEvent& event) = 0;
        virtual void PointReleased(DraggablePoint*, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void PointPressed(DraggablePoint*, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void PointDoubleClicked(DraggablePoint*, int, const juce::MouseEvent&) {}
        virtual void PointEntered(DraggablePoint*, int, const juce::MouseEvent&) {}
        virtual void PointExited(DraggablePoint*, int, const juce::MouseEvent&) {}
        virtual void PointWheelMoved(DraggablePoint*, int, const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
        /// Where the owner's last point lies, as a fraction of its width; the points never ask.
        virtual float GetLastPointPosition() const { return 0.0f; }

        /// The look every point of this owner copies.
        PointStyle mPointStyle;
    };

    /// Rest diameter of the body at the reference size, and its hovered diameter.
    static constexpr float kRestDiameter = 10.400001f;
    static constexpr float kHoverDiameter = 15.6f;
    static constexpr int kReferenceSize = 26;
    static constexpr int kHoverTickMs = 20;

    DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> centre);
    ~DraggablePoint() override;

    void SetPosition(float x, float y);
    void SetCentreX(int x);
    void SetCentreY(int y);
    /// Copies the look; a change that shows repaints.
    void ApplyStyle(const PointStyle& style);

    int GetIndex() const noexcept { return mIndex; }
    void SetIndex(int index) noexcept { mIndex = index; }
    juce::Point<float> GetRelativePosition() const noexcept { return mRelativePosition; }
    float GetPointDiameter() const noexcept { return mPointDiameter; }
    const PointStyle& GetStyle() const noexcept { return mStyle; }
    /// Moves the centre the current drag started from, as a scroll of the content under it does.
    void ShiftDragOriginX(int dx) noexcept { mDragOrigin.x += dx; }
    /// A group drag moves every selected point from where it stood when the drag began.
    void SetDragOrigin(juce::Point<int> origin) noexcept { mDragOrigin = origin; }
    bool IsGrowing() const noexcept { return mGrowing; }
    bool IsShrinking() const noexcept { return mShrinking; }

    // ---- component ----
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest(int x, int y) override;
    /// One step of the hover animation.
    void timerCallback() override;

    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

private:
    juce::Component* OwnerComponent() const;
    /// The centre clamped to the owner's area.
    juce::Point<int> Clamped(juce::Point<int> centre) const;
    juce::Point<int> Centre() const { return {getX() + getWidth() / 2, getY() + getWidth() / 2}; }
    float Scale() const { return static_cast<float>(getHeight()) / static_cast<float>(kReferenceSize); }

    Owner* mOwner;
    int mIndex;
    juce::Point<int> mDragOrigin;
    juce::Point<float> mRelativePosition{1.0f, 1.0f};
    float mPointDiameter = kRestDiameter;
    PointStyle mStyle;
    bool mGrowing = false;
    bool mShrinking = false;
};

} // namespace Corvane::JuceCorvaneLib
