#pragma once

// The handle in the middle of a curve segment: vertical drags on it bend the segment, and it
// keeps the segment's tension. Its owner commits the tension and re-places it.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Corvane::JuceCorvaneLib
{

class BendableSegment : public DeclarativeUI::SmartComponent
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /// The y of a point's centre, in owner pixels.
        virtual int GetPointCentreY(int pointIndex) = 0;
        /// Not asked by the segments.
        virtual bool IsSegmentEditing() const { return false; }
        /// Commits the segment's tension to the owner's model.
        virtual void ApplyTension(int segmentIndex, float tension, bool fine, const juce::MouseEvent& event) = 0;
        virtual void TensionReset(int segmentIndex) = 0;
        virtual void PlaceSegment(int segmentIndex) = 0;
        virtual void SegmentEditEnded(int segmentIndex, bool committed) = 0;
        /// The largest absolute tension.
        virtual float GetMaxTension() { return 0.95f; }
        virtual void SegmentDragged(BendableSegment* segment, int index, juce::Point<int> position,
                                    const juce::MouseEvent& event) = 0;
        virtual void SegmentReleased(BendableSegment*, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void SegmentPressed(BendableSegment*, int, juce::Point<int>, const juce::MouseEvent&) {}
        // Hooks the segments never call.
        virtual void SegmentEntered(int) {}
        virtual void SegmentExited(int) {}
        virtual void SegmentSelected(int) {}
    };

    BendableSegment(const std::string& name, Owner* owner, int index);

    /// Clamped to the owner's largest absolute tension.
    void SetTension(float tension);
    float GetTension() const noexcept { return mTension; }
    /// Bends by the vertical travel since the press: 50 px (500 px when fine) scale t + 1, or 1 - t, by e.
    void DragTension(float distance, bool fine);
    int GetIndex() const noexcept { return mIndex; }
    /// The owner renumbers its segments when points come and go.
    void SetIndex(int index) noexcept { mIndex = index; }
    /// A group drag starts every selected segment from the pressed one's reference.
    void SetLastDragDistance(float distance) noexcept { mLastDragDistance = distance; }
    void SetColour(juce::Colour colour) noexcept { mColour = colour; }
    void SetShowArrowsOnHoverOnly(bool on) noexcept { mShowArrowsOnHoverOnly = on; }
    bool GetShowArrowsOnHoverOnly() const noexcept { return mShowArrowsOnHoverOnly; }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void DrawComponent(juce::Graphics& g) override;

private:
    juce::Colour mColour{0x00000000u};
    Owner* mOwner;
    int mIndex;
    float mTension = 0.0f;
    float mLastDragDistance = 0.0f;
    bool mShowArrowsOnHoverOnly = false;
};

} // namespace Corvane::JuceCorvaneLib
