#pragma once

// Keeps three parameters of one slider consistent: result = base + offset. A change of the
// offset recomputes the result; a change of the base or of the result (the slider dragged)
// recomputes the offset, except while a preset loads.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithParamSum : public SliderFeature
{
public:
    enum class OffsetType
    {
        Positive = 0, ///< the offset's display value as it is
        Negative = 1, ///< minus the display value
        Bipolar = 2,  ///< 2v - 1
    };

    /// The titles "sum-base", "sum-offset" (both required) and "sum-result" (default the main
    /// parameter); "sum-mapped-values", "sum-offset-type".
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    void UpdateViewFromModel(std::int32_t paramId);

    /// The base's display value, or its plain value with mapped values.
    float GetBaseValue();

    int mBaseIndex = -1;
    int mOffsetIndex = -1;
    int mResultIndex = 0;
    OffsetType mOffsetType = OffsetType::Bipolar;
    bool mMappedValues = false;
    bool mBackPropagation = true;

private:
    float PlainValue(std::int32_t paramId);
    /// The offset a display value of the offset parameter stands for, and back.
    float OffsetOf(float display) const;
    float DisplayOfOffset(float offset) const;

    bool mWritingResult = false;
    bool mWritingOffset = false;
};

} // namespace Corvane::JuceCorvaneLib
