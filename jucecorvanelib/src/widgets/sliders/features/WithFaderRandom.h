#pragma once

// The fader with a randomisation display: a band around the value shows how far a random
// variation may reach ("rand-amount") and a thin marker the value a given deviation produces
// ("deviation"), optionally from a triangular distribution, snapped to the steps of a stepped
// parameter and hidden while "rand-lock" is on.

#include "jucecorvanelib/src/widgets/sliders/features/WithFader.h"

namespace Corvane::JuceCorvaneLib
{

/// The inverse distribution function of the triangular distribution on a..b (a <= 0 <= b)
/// with its peak at 0; 0 when a = b = 0.
float InverseTriangularCdf(float u, float a, float b);

class WithFaderRandom : public WithFader
{
public:
    /// The fader's attributes, then the three titles, "rand-color", "rand-fader-color",
    /// "rand-default-value", "triangle-random", "show-random-background", "scaled-rand-amount";
    /// registers "ShowRandomBackground".
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// The band and the marker (unless locked or without amount), then the fader's handle.
    void Draw(juce::Graphics& g);
    /// Follows the amount, deviation and lock parameters.
    void UpdateViewFromModel(std::int32_t paramId);

    /// The value the current deviation produces around the painted value (snapped to the steps
    /// of a stepped parameter).
    float GetGeneratedValue();

    int mAmountIndex = -1;
    int mDeviationIndex = -1;
    int mLockIndex = -1;
    float mRandomAmount = 0.0f;
    float mDeviation = 0.0f; ///< -1..1
    bool mLocked = false;
    bool mTriangleRandom = false;
    bool mShowRandomBackground = true;
    bool mScaledRandomAmount = true;
    juce::Colour mRandomColour{0x00000000u};
    juce::Colour mRandomFaderColour{0x00000000u};

protected:
    float PaintedValue();
    /// The deviation mapped through the triangular distribution around `value`.
    float TriangularDeviation(float value) const;
    /// The step snap of `value` for a parameter with `steps` steps.
    static int StepOf(float value, int steps);
    /// The painted parameter's step count; 0 when it is continuous.
    int PaintedSteps();
};

} // namespace Corvane::JuceCorvaneLib
