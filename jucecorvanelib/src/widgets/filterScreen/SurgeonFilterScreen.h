#pragma once

// The steep low-pass, high-pass, notch or band screen; the notch and band widths follow a
// parameter that the vertical drag moves.

#include "jucecorvanelib/src/widgets/filterScreen/IFilterScreen.h"

#include <map>

namespace Corvane::JuceCorvaneLib
{

class SurgeonFilterScreen : public IFilterScreen
{
public:
    enum Role : int
    {
        kMode = kFirstModelRole,
        kWidth,
        kWidthCont,
    };
    enum Mode : int
    {
        kLowPass = 0,
        kHighPass = 1,
        kNotchMode = 2,
        kBand = 3,
    };

    SurgeonFilterScreen(const std::string& name, IParameterControllerGenerator* generator, ParamListInfo&& info);
    /// "filterscreen_surgeon".
    static SmartComponent* Create(const XmlNode* element, const std::string& name, SShared& shared);

    /// A mode name of the table; unknown names change nothing.
    void SetModeByName(const std::string& name);
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) override;
    void OnModelParameterChanged(std::int32_t paramId, bool& changed) override;
    /// "Width_Cont" in the notch and band modes, else none.
    std::int32_t GetVerticalDragParameterId() override;

    int GetMode() const noexcept { return mMode; }
    float GetWidth() const noexcept { return mWidth; }

private:
    bool HasWidth() const noexcept { return mMode == kNotchMode || mMode == kBand; }

    int mMode = kLowPass;
    MappedRange mNotchWidthRange;
    MappedRange mBandWidthRange;
    float mWidth = 0.5f;
};

} // namespace Corvane::JuceCorvaneLib
