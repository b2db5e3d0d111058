#pragma once

// The comb filter's screen, feedback or feed-forward: sideways drags move the comb frequency,
// up and down the gain.

#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

namespace Corvane::JuceCorvaneLib
{

class CombFilterScreen : public IFilterScreen
{
public:
    enum Role : int
    {
        kFreq = kFirstModelRole,
        kFreqCont,
        kGain,
        kGainCont,
        kFeedForward,
    };
    /// The gain a "with-q" screen reaches at the top of its parameter.
    static constexpr float kWithQGainLimit = 0.99f;

    /// The ranges come from "Freq_Cont" (else "Freq") and "Gain_Cont" (else "Gain"); a pair with
    /// neither bound takes the range of the screen's first bound parameter.
    CombFilterScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info,
                     bool withQ);
    /// "filterscreen_comb"; "with-q" is read on the node itself.
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) override;
    void OnModelParameterChanged(std::int32_t paramId, bool& changed) override;
    std::int32_t GetHorizontalDragParameterId() override { return RoleId(kFreqCont); }
    std::int32_t GetVerticalDragParameterId() override { return RoleId(kGainCont); }

    float GetFreq() const noexcept { return mFreq; }
    float GetGain() const noexcept { return mGain; }
    bool IsFeedForward() const noexcept { return mFeedForward; }
    const MappedRange& GetFreqRange() const noexcept { return mFreqRange; }
    const MappedRange& GetGainRange() const noexcept { return mGainRange; }

private:
    MappedRange mFreqRange;
    float mFreq = 0.0f;
    MappedRange mGainRange;
    float mGain = 0.0f;
    bool mWithQ = false;
    bool mFeedForward = false;
};

} // namespace Corvane::JuceCorvaneLib
