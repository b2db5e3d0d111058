#pragma once

// Keeps the dragged value between two other parameters of the slider ("constrain-upper" and
// "constrain-lower", either may be absent but not both), each with a margin.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class WithParamConstrainer : public SliderFeature
{
public:
    static void DescribeAttributes(AttributesDescription& description);
    void InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                     DeclarativeUI::ParametersAttributes& parameters);
    /// Follows the constraining parameters into the bounds.
    void UpdateViewFromModel(std::int32_t paramId);
    /// The sum kept within the bounds (the lower one wins); no opinion for the constraining
    /// parameters themselves.
    AdjustedValue AdjustValue(float value, float delta, int paramId);

    float mUpperMargin = 0.0f; ///< "constrain-upper-margin"
    float mLowerMargin = 0.0f; ///< "constrain-lower-margin"
    int mUpperIndex = -1;
    int mLowerIndex = -1;
    float mUpperBound = 1.0f;
    float mLowerBound = 0.0f;

private:
    std::int32_t IdAt(int index);
};

} // namespace Corvane::JuceCorvaneLib
