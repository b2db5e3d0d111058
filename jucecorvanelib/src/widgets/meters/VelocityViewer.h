#pragma once

// Marks one MIDI velocity, or two, on a vertical scale from 1 (bottom) to 127 (top): a short
// line at the right edge and the number beside it ("velocityviewer"). The values come through
// the slot "SetSelectedVelocityRange". Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// The tops of the labels of two velocities on a component of height `height` with labels of
/// height `labelHeight` (the first label's text height plus 1): each at its place on the scale,
/// pushed apart to at least one label height (measured with the first below the second), then
/// moved back inside. Returns (first, second).
std::pair<int, int> VelocityLabelTops(float height, float labelHeight, int first, int second);

class VelocityViewer : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kTag = "velocityviewer";

    explicit VelocityViewer(const std::string& name) : SmartComponent(name) {}

    /// "notes-height".
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, DeclarativeUI::SShared& shared) override;
    bool CreateSlot(const std::string& name) override;
    void DrawComponent(juce::Graphics& g) override;

    /// Stores both values as given and repaints; a pair outside 1..127 shows nothing.
    void SetSelectedVelocityRange(int first, int second);

    int GetFirstVelocity() const noexcept { return mFirst; }
    int GetSecondVelocity() const noexcept { return mSecond; }
    float GetNotesHeight() const noexcept { return mNotesHeight; }

private:
    int mFirst = 0;
    int mSecond = 0;
    float mNotesHeight = 20.0f;
};

} // namespace Corvane::JuceCorvaneLib
