/*
 * Computes steep low-pass, high-pass, notch and band curves from fourth-power terms, with the
 * notch and band corners spread around the cutoff by a width. The mode selects which of two ranges
 * turns the same normalised width into a number, so every mode change must also re-read the width.
 * Mode and width are stored first, and the response is computed from them later.
 */
#include "jucecorvanelib/src/widgets/filterScreen/SurgeonFilterScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenCreate.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// The numbers must match the Mode enum, because the found value is stored in mMode directly.
const std::map<std::string, int> kModeNames{{"eLP", 0}, {"eHP", 1}, {"eNotch", 2}, {"eBP", 3}};
}

SurgeonFilterScreen::SurgeonFilterScreen(const std::string& name, IParameterControllerGenerator* generator,
                                         ParamListInfo&& info)
    : IFilterScreen(name, generator, WithRoles(std::move(info), {"Mode", "Width", "Width_Cont"})),
      mNotchWidthRange(5.0f, 50.0f, MappingTools::kMappingLinear, 1.0f),
      mBandWidthRange(70.0f, 200.0f, MappingTools::kMappingLinear, 1.0f)
{
    if (!IsBound(kMode))
        RegisterSlot<void(const std::string&)>("SetMode", [this](const std::string& mode) { SetModeByName(mode); });
}

SmartComponent* SurgeonFilterScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    return CreateScreen<SurgeonFilterScreen>(element, name, shared);
}

void SurgeonFilterScreen::SetModeByName(const std::string& name)
{
    const auto found = kModeNames.find(name);
    if (found == kModeNames.end() || found->second == mMode)
        return;
    mMode = found->second;
    // mMode is already the new one here, so the width is read through the new mode's range:
    // position 0.5 is 27.5 for the notch and 135 otherwise.
    if (IsBound(kWidth))
        UpdateViewFromModel(RoleId(kWidth));
    // Needed besides the width update: going from low-pass to high-pass changes the curve but not
    // the width.
    Invalidate();
}

void SurgeonFilterScreen::OnModelParameterChanged(std::int32_t paramId, bool& changed)
{
    if (paramId == RoleId(kMode))
    {
        const int mode = GetParameterController(paramId).GetItemIndex();
        changed = mode != mMode;
        mMode = mode;
    }
    else if (paramId != RoleId(kWidth))
        return;
    // A mode change falls through to here as well, since the range depends on it.
    if (!IsBound(kWidth))
        return;
    const float position = NormalizedValue(RoleId(kWidth));
    const float width = (mMode == kNotchMode ? mNotchWidthRange : mBandWidthRange).NormalizedToValue(position);
    // Only raises the flag, so a mode change found above is kept. In modes without a width the new
    // value is stored but asks for no redraw.
    if (width != mWidth && HasWidth())
        changed = true;
    mWidth = width;
}

std::int32_t SurgeonFilterScreen::GetVerticalDragParameterId()
{
    return HasWidth() ? RoleId(kWidthCont) : -1;
}

void SurgeonFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values)
{
    // Leaves `values` untouched for a mode outside the four.
    if (mMode < kLowPass || mMode > kBand)
        return;
    const double fc = mCutoff;
    // A width of 50 makes r = 2, so a notch at 1000 Hz has its corners at 500 and 2000 Hz.
    const double r = std::pow(2.0, 0.02 * mWidth);
    double lo = fc;
    double hi = fc;
    if (mMode == kNotchMode)
    {
        lo = fc / r;
        hi = fc * r;
    }
    else if (mMode == kBand)
    {
        // The corners swap compared with the notch, so the two slopes overlap and their product
        // passes the middle.
        lo = fc * r;
        hi = fc / r;
    }
    const double lo4 = std::pow(lo, 4.0);
    const double hi4 = std::pow(hi, 4.0);
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const double x4 = std::pow(static_cast<double>(frequencies[i]), 4.0);
        const double low = lo4 / (x4 + lo4);
        const double high = x4 / (x4 + hi4);
        const double g = mMode == kLowPass ? low : mMode == kHighPass ? high : mMode == kNotchMode ? std::max(low, high)
                                                                                                   : low * high;
        // At a corner g is 0.5 for a single slope, which is drawn at about -30 dB.
        values[i] = static_cast<float>(100.0 * std::log10(g));
    }
}

} // namespace Corvane::JuceCorvaneLib
