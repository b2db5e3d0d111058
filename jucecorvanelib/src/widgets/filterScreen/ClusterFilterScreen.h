#pragma once

// One to five identical filters spread around the cutoff, in seven modes (peaks, band-passes,
// a low-pass/high-pass pair and a notch).

#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

#include <array>
#include <map>

namespace Corvane::JuceCorvaneLib
{

class ClusterFilterScreen : public IFilterScreen
{
public:
    enum Role : int
    {
        kMode = kFirstModelRole,
        kSpread,
        kFilterCount,
    };
    enum Mode : int
    {
        kPeak9 = 0,
        kPeak18 = 1,
        kBP12 = 2,
        kBP24 = 3,
        kLPHP12 = 4,
        kLPHP24 = 5,
        kNotch24 = 6,
    };
    static constexpr int kMaxFilters = 5;
    /// The filters' offsets around the cutoff, one row per count (row n - 1 for n filters).
    static const std::array<std::array<float, kMaxFilters>, kMaxFilters>& Offsets();

    ClusterFilterScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info);
    /// "filterscreen_cluster"; the cluster sets its own scale per mode, so the adaptive axis is off.
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);

    /// A mode name that differs from the current mode sets it; unknown names change nothing.
    void SetModeByName(const std::string& name);
    /// The filter frequencies of the current count, spread and cutoff.
    std::vector<float> FilterFrequencies() const;
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) override;
    void OnModelParameterChanged(std::int32_t paramId, bool& changed) override;

    int GetMode() const noexcept { return mMode; }
    int GetCount() const noexcept { return mCount; }
    float GetSpread() const noexcept { return mSpread; }

private:
    float Q(const MappedRange& range) const noexcept { return QFromResonance(range); }

    int mMode = kNotch24;
    float mSpread = 0.0f;
    int mCount = 1;
    MappedRange mBandQRange;
    MappedRange mLphpQRange;
    MappedRange mPeakQRange;
    MappedRange mNotchQRange;
};

} // namespace Corvane::JuceCorvaneLib
