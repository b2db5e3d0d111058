/*
 * Computes the magnitude of a comb filter in closed form, either feed-forward or feedback.
 * OnModelParameterChanged converts the parameters to a frequency, a gain and a structure flag, and
 * the base then calls ComputeResponse with them on the next rebuild. The ranges are fetched once
 * in the constructor, so they are ready before the first value arrives.
 */
#include "jucecorvanelib/src/widgets/filterScreen/CombFilterScreen.h"

#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenCreate.h"
#include "platform/audiomath/Decibels.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

CombFilterScreen::CombFilterScreen(const std::string& name, IParameterControllerGenerator* generator,
                                   ParamListInfo&& info, bool withQ)
    : IFilterScreen(name, generator, WithRoles(std::move(info), {"Freq", "Freq_Cont", "Gain", "Gain_Cont", "FeedFwd"})),
      mWithQ(withQ)
{
    mFreqRange = LookedUpRangeOfRoles(kFreqCont, kFreq);
    mGainRange = LookedUpRangeOfRoles(kGainCont, kGain);
}

SmartComponent* CombFilterScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    const bool withQ = GetOptionalBoolAttributeOrConstant("with-q", element, nullptr, false, shared.mDoubleConstants);
    return CreateScreen<CombFilterScreen>(element, name, shared, withQ);
}

void CombFilterScreen::OnModelParameterChanged(std::int32_t paramId, bool& changed)
{
    if (paramId == RoleId(kFreq))
    {
        const float freq = mFreqRange.NormalizedToValue(NormalizedValue(paramId));
        changed = freq != mFreq;
        mFreq = freq;
    }
    else if (paramId == RoleId(kGain))
    {
        const float value = NormalizedValue(paramId);
        // A "with-q" screen ignores the mapped range and stops at 0.99, which keeps the feedback
        // denominator above zero: at a peak it is (1 - 0.99) squared, or 0.0001.
        const float gain = mWithQ ? value * kWithQGainLimit : mGainRange.NormalizedToValue(value);
        if (gain == mGain)
            return;
        // Gain changes the height of the peaks, so an adaptive scale has to be fitted again. The
        // comb frequency only moves them sideways and does not ask for this.
        if (mAdaptiveYAxis)
            mAdaptiveRecompute = true;
        mGain = gain;
        changed = true;
    }
    else if (paramId == RoleId(kFeedForward))
    {
        const bool feedForward = GetParameterController(paramId).GetItemIndex() == 1;
        changed = feedForward != mFeedForward;
        mFeedForward = feedForward;
    }
}

void CombFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values)
{
    constexpr float kTwoPi = 6.2831855f;
    const float g2 = mGain * mGain;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        // Before the first comb frequency the phase is not a number; the base draws that below
        // the scale.
        const float c = 2.0f * mGain * std::cos(kTwoPi * frequencies[i] / mFreq);
        // Both forms are squared magnitudes, hence the power conversion. With a gain of 0.5, a
        // multiple of mFreq gives 2.25 feed-forward and 4 in feedback; halfway between multiples
        // they give 0.25 and 0.44.
        values[i] = mFeedForward ? platform::audiomath::PowerToDb(g2 + 1.0f + c) : platform::audiomath::PowerToDb(1.0f / (g2 + 1.0f - c));
    }
}

} // namespace Corvane::JuceCorvaneLib
