#pragma once

// The two-type resonant filter's screen, with its own response formula.

#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

namespace Corvane::JuceCorvaneLib
{

class MS20FilterScreen : public IFilterScreen
{
public:
    enum Role : int
    {
        kType = kFirstModelRole,
    };
    /// The formula stays finite for cut-offs down to here.
    static constexpr float kLowestCutoff = 20.001f;

    MS20FilterScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info);
    /// "filterscreen_ms20".
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) override;
    void OnModelParameterChanged(std::int32_t paramId, bool& changed) override;
    int GetType() const noexcept { return mType; }

private:
    int mType = 1;
    MappedRange mQRange;
};

} // namespace Corvane::JuceCorvaneLib
