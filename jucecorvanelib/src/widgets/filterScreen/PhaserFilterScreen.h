/*
 * Declares a response screen whose only model state is a stage count, which vertical drags change
 * through the Order parameter while sideways drags stay with the base class.
 */
#pragma once

// The phaser's notch pattern: an even number of all-pass stages around the cutoff.

#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

namespace Corvane::JuceCorvaneLib
{

class PhaserFilterScreen : public IFilterScreen
{
public:
    enum Role : int
    {
        kOrder = kFirstModelRole,
    };

    PhaserFilterScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info);
    /// "filterscreen_phaser".
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) override;
    void OnModelParameterChanged(std::int32_t paramId, bool& changed) override;
    std::int32_t GetVerticalDragParameterId() override { return RoleId(kOrder); }
    int GetStages() const noexcept { return mStages; }

private:
    // At 0 stages the cosine term is constant, so the curve is flat until Order or the slot
    // supplies a count.
    int mStages = 0;
};

} // namespace Corvane::JuceCorvaneLib
