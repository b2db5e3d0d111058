/*
 * Computes a two-pole response whose numerator is blended by a morph value or replaced by a
 * band-pass one. The mode arrives as a bound parameter or by name through a slot, and both end in
 * the same two fields that the response reads.
 */
#include "jucecorvanelib/src/widgets/filterScreen/SemFilterScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenCreate.h"
#include "platform/audiomath/Decibels.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// Below this mode value the screen shows the band-pass; above it the morph runs 0..1.
constexpr float kBandPassEnd = 0.175f;
// Stretches 0.175..1 onto 0..1: a mode value of 0.5875 gives 0.4125 * 1.2121212 = 0.5, the notch.
constexpr float kMorphScale = 1.2121212f; // 1 / (1 - 0.175)
} // namespace

SemFilterScreen::SemFilterScreen(const std::string& name, IParameterControllerGenerator* generator,
                                 ParamListInfo&& info)
    : IFilterScreen(name, generator, WithRoles(std::move(info), {"Mode"}))
{
    if (!IsBound(kMode))
        RegisterSlot<void(const std::string&)>("SetMode", [this](const std::string& mode) { SetModeByName(mode); });
}

SmartComponent* SemFilterScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return CreateScreen<SemFilterScreen>(element, name, shared);
}

void SemFilterScreen::SetModeByName(const std::string& mode)
{
    if (mode == "lp" || mode == "hp" || mode == "notch")
    {
        mBandPass = false;
        mMorph = mode == "lp" ? 0.0f : mode == "hp" ? 1.0f : 0.5f;
    }
    else if (mode == "bp")
    {
        mBandPass = true;
        mMorph = 0.0f;
    }
    // Runs for an unknown name too: the mode is kept, yet the curve is marked for a rebuild.
    Invalidate();
}

void SemFilterScreen::OnModelParameterChanged(std::int32_t paramId, bool& changed)
{
    if (paramId != RoleId(kMode))
        return;
    const float v = NormalizedValue(paramId);
    const bool bandPass = v < kBandPassEnd;
    // The morph is held at 0 throughout the band-pass zone, so moving the parameter inside that
    // zone reports no change.
    const float morph = v >= kBandPassEnd ? (v - kBandPassEnd) * kMorphScale : 0.0f;
    changed = bandPass != mBandPass || morph != mMorph;
    mBandPass = bandPass;
    mMorph = morph;
}

void SemFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values)
{
    // Resonance 0 gives q = 0.5 and resonance 1 about 27.5; the added constant keeps the divisor
    // above zero at full resonance.
    const float q = 1.0f / ((1.0f - mResonance) * 1.9636412f + 0.036358833f);
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float g = frequencies[i] / mCutoff;
        const float g2 = g * g;
        const float d = (1.0f - g2) * (1.0f - g2) + g2 / (q * q);
        // Morph 0 leaves -1 (low-pass), 1 leaves g2 (high-pass), and 0.5 leaves (g2 - 1) / 2,
        // which is zero at the cutoff. The sign vanishes in the square.
        const float n = mBandPass ? g : mMorph * g2 + (mMorph - 1.0f);
        values[i] = platform::audiomath::PowerToDb(n * n / d);
    }
}

} // namespace Corvane::JuceCorvaneLib
