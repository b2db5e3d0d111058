/*
 * Draws the comb of notches that an all-pass chain makes when mixed with its input, from the
 * cutoff and a stage count. The count comes from the bound Order parameter or, without one, from a
 * slot; both store it for the next response computation.
 */
#include "jucecorvanelib/src/widgets/filterScreen/PhaserFilterScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenCreate.h"
#include "platform/audiomath/Decibels.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

PhaserFilterScreen::PhaserFilterScreen(const std::string& name, IParameterControllerGenerator* generator,
                                       ParamListInfo&& info)
    : IFilterScreen(name, generator, WithRoles(std::move(info), {"Order"}))
{
    // The slot exists only while Order is unbound, so the count has a single source.
    if (!IsBound(kOrder))
        RegisterSlot<void(int)>("SetOrder", [this](int stages) {
            if (stages == mStages)
                return;
            mStages = stages;
            Invalidate();
        });
}

SmartComponent* PhaserFilterScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return CreateScreen<PhaserFilterScreen>(element, name, shared);
}

void PhaserFilterScreen::OnModelParameterChanged(std::int32_t paramId, bool& changed)
{
    if (paramId != RoleId(kOrder))
        return;
    // Item 0 is 2 stages, item 1 is 4: bound counts stay even.
    const int stages = 2 * GetParameterController(paramId).GetItemIndex() + 2;
    changed = stages != mStages;
    mStages = stages;
}

void PhaserFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values)
{
    const float fc = mCutoff;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float x = frequencies[i];
        // theta falls from pi near 0 Hz through pi/2 at the cutoff towards 0. With 2 stages the
        // cosine is -1 at the cutoff, a notch; with 4 it is 1, a crest.
        const float theta = std::atan2(2.0f * fc * x, x * x - fc * fc);
        values[i] = platform::audiomath::PowerToDb(std::cos(static_cast<float>(mStages) * theta) + 1.0f) - 2.9896998f;
    }
}

} // namespace Corvane::JuceCorvaneLib
