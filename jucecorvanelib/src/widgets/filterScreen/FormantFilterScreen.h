/*
 * Declares a screen that keeps three stored values, the frequency shift, Q and vowel position, and
 * derives its curve from them and a constant table on each rebuild. Drags go to the "_Cont" roles,
 * while the curve follows the plain ones.
 */
#pragma once

// Four vowel formants, interpolated between five vowels, shifted in frequency and widened by Q.

#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

#include <array>

namespace Corvane::JuceCorvaneLib
{

class FormantFilterScreen : public IFilterScreen
{
public:
    // The order must match the name list in the constructor, since RoleId uses these numbers as
    // positions in that list.
    enum Role : int
    {
        kFreqShift = kFirstModelRole,
        kFreqShiftCont,
        kQ,
        kQCont,
        kVowel,
    };
    static constexpr int kVowels = 5;
    static constexpr int kFormants = 4;

    struct Vowel
    {
        std::array<float, kFormants> mFrequencies; ///< Hz
        std::array<float, kFormants> mGains;       ///< dB
        std::array<float, kFormants> mBandwidths;  ///< Hz
    };
    static const std::array<Vowel, kVowels>& Vowels();

    FormantFilterScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info);
    /// "filterscreen_formant".
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) override;
    void OnModelParameterChanged(std::int32_t paramId, bool& changed) override;
    std::int32_t GetHorizontalDragParameterId() override { return RoleId(kFreqShiftCont); }
    std::int32_t GetVerticalDragParameterId() override { return RoleId(kQCont); }

    float GetFreqShift() const noexcept { return mFreqShift; }
    float GetQ() const noexcept { return mQ; }
    float GetVowel() const noexcept { return mVowel; }

private:
    // Multiplies the table frequencies, so 1 leaves the formants in place.
    float mFreqShift = 0.0f;
    // Scales each formant's frequency-to-bandwidth ratio; a larger value narrows the peaks.
    float mQ = 0.0f;
    // Runs from 0 to 4; the whole part picks a vowel and the fraction blends towards the next.
    float mVowel = 0.0f;
};

} // namespace Corvane::JuceCorvaneLib
