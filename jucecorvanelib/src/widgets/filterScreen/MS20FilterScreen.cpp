#include "jucecorvanelib/src/widgets/filterScreen/MS20FilterScreen.h"

#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenCreate.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

MS20FilterScreen::MS20FilterScreen(const std::string& name, IParameterControllerGenerator* generator,
                                   ParamListInfo&& info)
    : IFilterScreen(name, generator, WithRoles(std::move(info), {"Type"})),
      mQRange(0.1f, 15.0f, MappingTools::kMappingExponential, 5.0f)
{
}

SmartComponent* MS20FilterScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return CreateScreen<MS20FilterScreen>(element, name, shared);
}

void MS20FilterScreen::OnModelParameterChanged(std::int32_t paramId, bool& changed)
{
    if (paramId != RoleId(kType))
        return;
    const int type = GetParameterController(paramId).GetItemIndex();
    changed = type != mType;
    mType = type;
}

void MS20FilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values)
{
    // In double: the fourth powers of audio frequencies come close to the float limit.
    const double k = std::min(static_cast<double>(QFromResonance(mQRange)) * (mType == 0 ? 0.75 : 0.5), 2.0);
    const double d = 2.0 - k;
    const double f = std::max(mCutoff, kLowestCutoff);
    const double e = f * f;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const double x = frequencies[i];
        const double h = x * x;
        const double den = (e - h) * (e - h) + (d * x * f) * (d * x * f);
        double num = 0.0;
        if (mType == 0)
        {
            const double o = (1.0 - k) * h;
            num = std::hypot((o + e) * f * x, o * e + h * h);
        }
        else if (mType == 1)
            num = std::hypot(e * f * d * x, (h - e) * e);
        values[i] = static_cast<float>(platform::audiomath::PowerToDb(num / den));
    }
}

} // namespace Corvane::JuceCorvaneLib
