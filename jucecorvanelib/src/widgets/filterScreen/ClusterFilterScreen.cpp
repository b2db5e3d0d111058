/*
 * Draws the joint response of one to five filters grouped around the cutoff, with a formula and a
 * dB scale for each mode. Mode, count and spread arrive through OnModelParameterChanged, or the
 * mode by name through SetModeByName, and are only stored there. The next rebuild in the base
 * class calls ComputeResponse, which gets the filter frequencies from FilterFrequencies and fills
 * one value per sampled frequency. ComputeResponse also sets the scale, so it has to run before
 * the values are turned into heights.
 */
#include "jucecorvanelib/src/widgets/filterScreen/ClusterFilterScreen.h"

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/widgets/filterScreen/FilterScreenCreate.h"
#include "platform/audiomath/Decibels.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
// The numbers must equal the Mode enumerators, since SetModeByName stores them in mMode without
// converting them.
const std::map<std::string, int> kModeNames{{"ePeak9", 0},  {"ePeak18", 1}, {"eBP12", 2},   {"eBP24", 3},
                                            {"eLPHP12", 4}, {"eLPHP24", 5}, {"eNotch24", 6}};
// Half of the usual ln(10) / 20, so exp(dB * this) is the square root of the amplitude gain. The
// peak formula in ComputeResponse squares it back: 9 dB gives a = 1.679 and a peak of a * a =
// 2.818.
constexpr float kDbToAmplitude = 0.057564627f; // ln(10) / 40

float ClampToAudio(float frequency) noexcept
{
    return std::clamp(frequency, 20.0f, 20000.0f);
}
} // namespace

const std::array<std::array<float, ClusterFilterScreen::kMaxFilters>, ClusterFilterScreen::kMaxFilters>&
ClusterFilterScreen::Offsets()
{
    // The entries are exponents, not Hz: FilterFrequencies raises the filter count to entry *
    // spread. Entries past the count are padding and are not read.
    static const std::array<std::array<float, kMaxFilters>, kMaxFilters> offsets{{
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {-1.0f, -0.3333f, 0.3333f, 1.0f, 0.0f},
        {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f},
    }};
    return offsets;
}

ClusterFilterScreen::ClusterFilterScreen(const std::string& name, IParameterControllerGenerator* generator,
                                         ParamListInfo&& info)
    : IFilterScreen(name, generator, WithRoles(std::move(info), {"Mode", "Spread", "NbFilters"})),
      mBandQRange(1.5f, 8.0f, MappingTools::kMappingExponential, 5.0f),
      mLphpQRange(1.5f, 5.0f, MappingTools::kMappingExponential, 5.0f),
      mPeakQRange(1.5f, 8.0f, MappingTools::kMappingExponential, 5.0f),
      mNotchQRange(1.0f, 8.0f, MappingTools::kMappingExponential, 5.0f)
{
    // The slot exists only when no parameter drives the mode, so a signal and a parameter cannot
    // both set mMode.
    if (!IsBound(kMode))
        RegisterSlot<void(const std::string&)>("SetMode", [this](const std::string& mode) { SetModeByName(mode); });
}

SmartComponent* ClusterFilterScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    ClusterFilterScreen* screen = CreateScreen<ClusterFilterScreen>(element, name, shared);
    // This has to follow CreateScreen, which reads the attributes and would otherwise put the
    // adaptive axis back on.
    screen->mAdaptiveYAxis = false;
    return screen;
}

void ClusterFilterScreen::SetModeByName(const std::string& name)
{
    const auto found = kModeNames.find(name);
    if (found == kModeNames.end() || found->second == mMode)
        return;
    mMode = found->second;
    // A name does not come through UpdateViewFromModel, so the rebuild has to be requested here.
    Invalidate();
}

// Stores the new value and reports through changed whether the curve must be rebuilt; the base
// turns that into a repaint. An id of no model role leaves changed as the caller set it.
void ClusterFilterScreen::OnModelParameterChanged(std::int32_t paramId, bool& changed)
{
    int* member = nullptr;
    int value = 0;
    if (paramId == RoleId(kMode))
    {
        member = &mMode;
        value = GetParameterController(paramId).GetItemIndex();
    }
    else if (paramId == RoleId(kFilterCount))
    {
        // The offset table stops at five filters; a longer list shows five.
        member = &mCount;
        // The item index starts at 0, so index 0 means one filter and index 7 is held at five.
        value = std::clamp(GetParameterController(paramId).GetItemIndex() + 1, 1, kMaxFilters);
    }
    else if (paramId == RoleId(kSpread))
    {
        // Spread is a float and cannot go through the int pointer used by the other two roles, so
        // it is compared and stored on its own.
        const float spread = NormalizedValue(paramId);
        changed = spread != mSpread;
        mSpread = spread;
        return;
    }
    else
        return;
    changed = value != *member;
    *member = value;
}

std::vector<float> ClusterFilterScreen::FilterFrequencies() const
{
    const int count = std::clamp(mCount, 1, kMaxFilters);
    const auto& row = Offsets()[static_cast<std::size_t>(count - 1)];
    std::vector<float> result(static_cast<std::size_t>(count));
    // With five filters, spread 1 and a cutoff of 1000 Hz the results are 200, 447, 1000, 2236 and
    // 5000 Hz. Spread 0 puts every filter on the cutoff, and a single filter stays there at any
    // spread because 1 to any power is 1.
    for (std::size_t k = 0; k < result.size(); ++k)
        result[k] = ClampToAudio(std::pow(static_cast<float>(count), row[k] * mSpread) * mCutoff);
    return result;
}

// Expects values to be as long as frequencies and filled with zeros: the notch adds to what is
// there, and an unknown mode leaves it as a flat line at 0.
void ClusterFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values)
{
    const std::vector<float> filters = FilterFrequencies();
    const std::size_t n = frequencies.size();
    // Every filter after the first keeps the larger value per point.
    const auto byMaximum = [&](auto&& value) {
        // The first filter overwrites the incoming values, so the result does not depend on what
        // the array held.
        for (std::size_t k = 0; k < filters.size(); ++k)
            for (std::size_t i = 0; i < n; ++i)
            {
                const float v = value(frequencies[i] / filters[k]);
                values[i] = k == 0 ? v : std::max(values[i], v);
            }
    };
    switch (mMode)
    {
    case kBP12:
    case kBP24:
    {
        SetDbRange(-20.0f, 20.0f);
        const float q = Q(mBandQRange);
        const float s = mMode == kBP12 ? 10.0f : 20.0f;
        byMaximum([&](float r) {
            const float u = r * r;
            // At the centre u is 1 and the fraction reduces to q, so a q of 8 peaks near 9 dB for
            // kBP12 and 18 dB for kBP24, both inside the scale.
            return s * std::log10(u / (((1.0f - u) * (1.0f - u) + u / (q * q)) * q));
        });
        break;
    }
    case kPeak9:
    case kPeak18:
    {
        SetDbRange(-1.0f, 5.0f); // drawn in linear amplitude, not dB
        const float q = Q(mPeakQRange);
        const float a = std::exp((mMode == kPeak9 ? 9.0f : 18.0f) * kDbToAmplitude);
        const float a2 = a * a;
        const float scale = mMode == kPeak9 ? 1.05f : 0.6f;
        byMaximum([&](float r) {
            const float u = r * r / (q * q);
            const float w = 1.0f - r * r;
            // Far from the centre the root tends to 1, so subtracting 1 puts the resting line at
            // 0. At the centre it equals a2: 2.818 gives 1.91 after scaling and 7.943 gives 4.17,
            // which keeps both modes below the top of 5.
            return (std::sqrt((u * a2 + w * w) / (u / a2 + w * w)) - 1.0f) * scale;
        });
        break;
    }
    case kNotch24:
    {
        SetDbRange(-60.0f, 10.0f);
        const float q = Q(mNotchQRange);
        for (const float f : filters)
            for (std::size_t i = 0; i < n; ++i)
            {
                const float r = frequencies[i] / f;
                const float u = r * r;
                // Notches add up in dB, as filters in series do, while the other modes keep the
                // louder filter. The numerator reaches 0 where the frequency meets the filter.
                values[i] += platform::audiomath::AmplitudeToDb((u - 1.0f) * (u - 1.0f) / (u / (q * q) + (1.0f - u) * (1.0f - u)));
            }
        break;
    }
    case kLPHP12:
    case kLPHP24:
    {
        SetDbRange(-40.0f, 30.0f);
        const float q = Q(mLphpQRange);
        const float s = mMode == kLPHP24 ? 20.0f : 10.0f;
        // The exponent runs from 0.014 at spread 0 to 1.6 at spread 1, so the two corners never
        // quite coincide before clamping. At a cutoff of 1000 Hz, full spread puts them near 76 Hz
        // and 13100 Hz.
        const float p = mSpread * 0.793f * 2.0f + 0.014f;
        const float lo = ClampToAudio(mCutoff * std::pow(5.0f, -p));
        const float hi = ClampToAudio(mCutoff * std::pow(5.0f, p));
        for (std::size_t i = 0; i < n; ++i)
        {
            const float ro = frequencies[i] / lo;
            const float o = ro * ro;
            const float rm = frequencies[i] / hi;
            const float m = rm * rm;
            const float low = s * std::log10(1.0f / (o / (q * q) + (1.0f - o) * (1.0f - o)));
            const float high = s * std::log10(m * m / (m / (q * q) + (1.0f - m) * (1.0f - m)));
            // The low-pass sits at the lower corner and the high-pass at the upper one, so the
            // louder of the two leaves a dip between them. This mode uses the spread but not the
            // filter count.
            values[i] = std::max(low, high);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace Corvane::JuceCorvaneLib
