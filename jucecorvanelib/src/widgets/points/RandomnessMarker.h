#pragma once

// A mouse-transparent overlay showing how far a point may move at random, as cones along each
// axis. The editor writes its fields and repaints it.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class RandomnessMarker : public DeclarativeUI::SmartComponent
{
public:
    RandomnessMarker(const std::string& name, int index, juce::Point<int> centre);

    void DrawComponent(juce::Graphics& g) override;

    int mIndex;
    bool mHighlight = false;
    juce::Colour mColour{0xFFFFFFFFu};
    float mCapSize = 0.0f;
    float mAmountX = 0.0f; ///< horizontal spread, a fraction of the width
    float mAmountY = 0.0f; ///< vertical spread, a fraction of the height
};

} // namespace Corvane::JuceCorvaneLib
