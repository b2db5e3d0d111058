/*
 * Models a vowel as four resonances whose levels are added together. The vowel parameter picks a
 * position between neighbouring rows of a fixed table, and ComputeResponse interpolates frequency,
 * level and bandwidth there before summing the resonances at each sampled frequency.
 * OnModelParameterChanged only stores the shift, Q and vowel position, and reports whether the
 * base needs to rebuild.
 */
#include "jucecorvanelib/src/widgets/filterScreen/FormantFilterScreen.h"

#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenCreate.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

const std::array<FormantFilterScreen::Vowel, FormantFilterScreen::kVowels>& FormantFilterScreen::Vowels()
{
    static const std::array<Vowel, kVowels> vowels{{
        {{650, 1080, 2650, 2900}, {0, -6, -7, -8}, {80, 90, 120, 130}},
        {{400, 1620, 2400, 2800}, {0, -12, -9, -12}, {40, 80, 100, 120}},
        {{290, 1870, 2800, 3250}, {0, -15, -18, -20}, {40, 90, 100, 120}},
        {{400, 800, 2600, 2800}, {0, -10, -12, -12}, {40, 80, 100, 120}},
        {{202, 1400, 2200, 3800}, {0, -12, -19, -20}, {40, 60, 100, 120}},
    }};
    return vowels;
}

FormantFilterScreen::FormantFilterScreen(const std::string& name, IParameterControllerGenerator* generator,
                                         ParamListInfo&& info)
    : IFilterScreen(name, generator, WithRoles(std::move(info), {"FreqShift", "FreqShift_Cont", "Q", "Q_Cont", "Vowel"}))
{
}

SmartComponent* FormantFilterScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return CreateScreen<FormantFilterScreen>(element, name, shared);
}

void FormantFilterScreen::OnModelParameterChanged(std::int32_t paramId, bool& changed)
{
    float* member = nullptr;
    float value = 0.0f;
    if (paramId == RoleId(kFreqShift) || paramId == RoleId(kQ))
    {
        DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
        member = paramId == RoleId(kQ) ? &mQ : &mFreqShift;
        // Shift and Q are converted with the mapping of the parameter itself, not with that of its
        // "_Cont" partner, which serves only for dragging.
        value = controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue());
    }
    else if (paramId == RoleId(kVowel))
    {
        member = &mVowel;
        // Five vowels span four steps, so a normalized 0.5 lands exactly on the third row.
        value = NormalizedValue(paramId) * 4.0f;
    }
    else
        return;
    changed = value != *member;
    *member = value;
}

void FormantFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values)
{
    const int i = std::clamp(static_cast<int>(std::floor(mVowel)), 0, kVowels - 1);
    // The wrap keeps the index valid at the top: position 4 gives i = 4, j = 0 and t = 0, which is
    // purely the last vowel.
    const int j = (i + 1) % kVowels;
    const float t = mVowel - static_cast<float>(i);
    const Vowel& a = Vowels()[static_cast<std::size_t>(i)];
    const Vowel& b = Vowels()[static_cast<std::size_t>(j)];
    std::array<float, kFormants> centre{};
    std::array<float, kFormants> gain{};
    std::array<float, kFormants> q{};
    for (std::size_t n = 0; n < kFormants; ++n)
    {
        // At position 1.25, i is 1 and t is 0.25, so the first formant is 400 + (290 - 400) * 0.25
        // = 372.5 Hz.
        const float f = a.mFrequencies[n] + (b.mFrequencies[n] - a.mFrequencies[n]) * t;
        centre[n] = mFreqShift * f;
        // Levels are interpolated in dB and only then made linear, because the sum below adds
        // amplitudes.
        gain[n] = platform::audiomath::DbToGain(a.mGains[n] + (b.mGains[n] - a.mGains[n]) * t);
        // Uses the unshifted frequency, so a shift moves a formant without changing its Q. For the
        // first formant of the first vowel, 650 / 80 gives 8.125 times mQ.
        q[n] = mQ * f / (a.mBandwidths[n] + (b.mBandwidths[n] - a.mBandwidths[n]) * t);
    }
    for (std::size_t k = 0; k < frequencies.size(); ++k)
    {
        float sum = 0.0f;
        for (std::size_t n = 0; n < kFormants; ++n)
        {
            const float r = frequencies[k] / centre[n];
            const float d = 1.0f - r * r;
            // At the centre d is 0 and the term reduces to gain[n], so Q changes the width of a
            // formant but not its height.
            sum += r * gain[n] / (q[n] * std::sqrt(r * r / (q[n] * q[n]) + d * d));
        }
        // The constant lifts the whole curve by 15 dB and does not alter its shape.
        values[k] = platform::audiomath::AmplitudeToDb(sum) + 15.0f;
    }
}

} // namespace Corvane::JuceCorvaneLib
