#pragma once

// The multimode filter's screen: 17 named types in five families (low-pass, high-pass,
// band-pass, notch, all-pass) and three slopes; the all-pass types show their phase.

#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

#include <map>

namespace Corvane::JuceCorvaneLib
{

class MultiModeBiquadScreen : public IFilterScreen
{
public:
    enum Role : int
    {
        kType = kFirstModelRole,
        kFamily,
        kSlope,
    };
    enum Family : int
    {
        kLowPass = 0,
        kHighPass = 1,
        kBandPass = 2,
        kNotch = 3,
        kAllPass = 4,
    };

    MultiModeBiquadScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info,
                          bool withQ, bool slotModeOnly);

    /// "filterscreen_multimode"; an unknown "mode" throws "Unknown filter mode <name>".
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);

    /// Throws CException "Unknown filter mode <name>" for a name that is no type.
    void SetModeByName(const std::string& name);
    /// True when the type changed; family and slope follow it.
    bool SetType(int type);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) override;
    void OnModelParameterChanged(std::int32_t paramId, bool& changed) override;

    static const std::map<std::string, int>& TypeNames();
    int GetType() const noexcept { return mType; }
    int GetFamily() const noexcept { return mFamily; }
    int GetSlope() const noexcept { return mSlope; }

private:
    int mType = 1;
    int mFamily = kLowPass;
    int mSlope = 0;
    MappedRange mQRange;
    bool mWithQ = false;
    bool mSlotModeOnly = false;
};

} // namespace Corvane::JuceCorvaneLib
