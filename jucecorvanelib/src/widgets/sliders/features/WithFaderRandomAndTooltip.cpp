#include "jucecorvanelib/src/widgets/sliders/features/WithFaderRandomAndTooltip.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/math/mapping/ValueFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

void WithFaderRandomAndTooltip::InitFromXml(const XmlNode* element, const std::string& name,
                                            DeclarativeUI::SShared& shared,
                                            DeclarativeUI::ParametersAttributes& parameters)
{
    mIsOctave = GetOptionalBoolAttributeOrConstant("is-octave", element, nullptr, mIsOctave, shared.mDoubleConstants);
    WithFaderRandom::InitFromXml(element, name, shared, parameters);
    if (FindAttribute("discrete-colors", element, nullptr) != nullptr)
        mDiscreteColours = shared.GetColourListAttribute("discrete-colors", element, nullptr, ",");
    mOffColour = GetOptionalColourAttribute("off-color", element, nullptr, mOffColour, shared);
    if (mDeviationIndex != -1)
        GetSlider().RegisterSlot<void()>("ResetDeviation", [this] { ResetDeviation(); });
    if (mOffColour.getARGB() != 0x00ffffffu)
        GetSlider().RegisterSlot<void(int)>("SetOff", [this](int off) { mOff = off == 1; });
}

void WithFaderRandomAndTooltip::ResetDeviation()
{
    ISlider& slider = GetSlider();
    slider.ApplyValueForParam(0.5f, slider.GetParamIdFromIdx(mDeviationIndex), true, false);
}

juce::Colour WithFaderRandomAndTooltip::GetValueColour(float value, juce::Colour base)
{
    if (mOff)
        return mOffColour;
    if (const int steps = PaintedSteps(); steps > 0)
    {
        const auto step = static_cast<std::size_t>(StepOf(value, steps));
        if (step < mDiscreteColours.size())
            return mDiscreteColours[step];
    }
    return base;
}

float WithFaderRandomAndTooltip::UnsnappedGeneratedValue(float value) const
{
    const float e = mTriangleRandom ? TriangularDeviation(value) : mDeviation;
    return std::clamp(value + mRandomAmount * e, 0.0f, 1.0f);
}

void WithFaderRandomAndTooltip::Draw(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    if (!slider.HasControllers())
        return;
    const float thickness = LayoutRatio() * GetHandleSize();
    const float c = PaintedValue();
    float a = UnsnappedGeneratedValue(c);
    const juce::Colour base = UsesHoverVariant() && mHoverColour.getAlpha() != 0 ? mHoverColour : mColour;
    if (mIsOctave)
        a = (2.0f - std::trunc(2.0f - 4.0f * a)) / 4.0f;
    else if (const int steps = PaintedSteps(); steps > 0)
        a = steps - 1 != 0 ? static_cast<float>(StepOf(a, steps)) / static_cast<float>(steps - 1) : 0.0f;

    const float handle = mLocked ? c : a;
    const float shadow = mLocked ? a : c;
    DrawFaderShape(g, slider.GetSpanBounds(handle, thickness), GetValueColour(handle, base));
    g.setColour(GetValueColour(shadow, base).withAlpha(static_cast<juce::uint8>(51)));
    g.fillRect(slider.GetSpanBounds(shadow, thickness));
}

std::string WithFaderRandomAndTooltip::GetGeneratedTooltip()
{
    if (mLocked)
        return {};
    ISlider& slider = GetSlider();
    const float c = PaintedValue();
    const float generated = UnsnappedGeneratedValue(c);
    if (const int steps = PaintedSteps(); steps > 0)
    {
        int index = 0;
        int label = 0;
        if (mIsOctave)
        {
            label = static_cast<int>(std::trunc(4.0f * generated - 2.0f));
            index = label + 2;
        }
        else
        {
            index = StepOf(generated, steps);
            label = index + 1;
        }
        if (index == StepOf(c, steps))
            return {};
        return "Generated: " + std::to_string(label) + " / Initial: @";
    }
    if (std::fabs(generated - c) <= 0.01f)
        return {};
    const float mapped = slider.GetParameterController(-1).GetMapping().NormalizedToValue(generated);
    return "Generated: " + FormatFloatValue(mapped, 0) + " / Initial: @";
}

bool WithFaderRandomAndTooltip::OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId)
{
    ISlider& slider = GetSlider();
    if ((type == kSliderMouseDown || type == kSliderMouseUp || type == kSliderMouseDrag) && mDeviationIndex != -1 &&
        paramId == slider.GetPaintedParamId())
        ResetDeviation();
    slider.mTooltipTemplate = GetGeneratedTooltip();
    return WithFader::OnMouseEvent(type, event, paramId);
}

} // namespace Corvane::JuceCorvaneLib
