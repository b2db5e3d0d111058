#pragma once

// The two-pole screen that morphs from low-pass through notch to high-pass, with a band-pass
// mode of its own.

#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

namespace Corvane::JuceCorvaneLib
{

class SemFilterScreen : public IFilterScreen
{
public:
    enum Role : int
    {
        kMode = kFirstModelRole,
    };

    SemFilterScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info);
    /// "filterscreen_sem".
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);

    /// "lp", "hp", "notch", "bp"; other texts change nothing.
    void SetModeByName(const std::string& mode);
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) override;
    void OnModelParameterChanged(std::int32_t paramId, bool& changed) override;

    bool IsBandPass() const noexcept { return mBandPass; }
    float GetMorph() const noexcept { return mMorph; }

private:
    bool mBandPass = false;
    float mMorph = 0.0f;
};

} // namespace Corvane::JuceCorvaneLib
