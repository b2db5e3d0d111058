#include "jucecorvanelib/src/widgets/sliders/features/WithFaderRandom.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

float InverseTriangularCdf(float u, float a, float b)
{
    if (u >= -a / (b - a))
        return b - std::sqrt((1.0f - u) * (b - a) * b);
    return a + std::sqrt((b - a) * u * (-a));
}

void WithFaderRandom::InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                  DeclarativeUI::ParametersAttributes& parameters)
{
    WithFader::InitFromXml(element, name, shared, parameters);
    mAmountIndex = SliderFeatures::TitlePosition(parameters, "rand-amount");
    mDeviationIndex = SliderFeatures::TitlePosition(parameters, "deviation");
    mLockIndex = SliderFeatures::TitlePosition(parameters, "rand-lock");
    const SliderFeatures::FeatureXml xml(element, shared);
    mRandomColour = xml.Colour("rand-color", mRandomColour);
    mRandomFaderColour = xml.Colour("rand-fader-color", mColour.withAlpha(static_cast<juce::uint8>(76)));
    mRandomAmount = xml.Float("rand-default-value", mRandomAmount);
    mTriangleRandom = xml.Bool("triangle-random", mTriangleRandom);
    mShowRandomBackground = xml.Bool("show-random-background", mShowRandomBackground);
    mScaledRandomAmount = xml.Bool("scaled-rand-amount", mScaledRandomAmount);
    GetSlider().RegisterSlot<void(int)>("ShowRandomBackground", [this](int show) {
        mShowRandomBackground = show > 0;
        GetSlider().repaint();
    });
}

float WithFaderRandom::PaintedValue()
{
    ISlider& slider = GetSlider();
    return slider.GetViewValue(slider.GetPaintedParamId());
}

float WithFaderRandom::TriangularDeviation(float value) const
{
    return InverseTriangularCdf((mDeviation + 1.0f) / 2.0f, -mRandomAmount * value, (1.0f - value) * mRandomAmount);
}

int WithFaderRandom::StepOf(float value, int steps)
{
    if (steps <= 0)
        return 0;
    // Out of the int range (or not a number) gives the lowest int, clamped to 0 below.
    const float scaled = static_cast<float>(steps) * value;
    const int step = scaled > -2147483648.0f && scaled < 2147483648.0f ? static_cast<int>(scaled) : INT_MIN;
    return std::clamp(step, 0, steps - 1);
}

int WithFaderRandom::PaintedSteps()
{
    DeclarativeUI::IParameterController& controller = GetSlider().GetParameterController(GetSlider().GetPaintedParamId());
    return controller.IsDiscrete() ? controller.GetItemCount() : 0;
}

float WithFaderRandom::GetGeneratedValue()
{
    const float c = PaintedValue();
    float e = mDeviation;
    if (mTriangleRandom)
        e = TriangularDeviation(c);
    if (mScaledRandomAmount)
        e *= mRandomAmount;
    float f = std::clamp(c + e, 0.0f, 1.0f);
    if (const int steps = PaintedSteps(); steps > 0)
        f = steps - 1 != 0 ? static_cast<float>(StepOf(f, steps)) / static_cast<float>(steps - 1) : 0.0f;
    return f;
}

void WithFaderRandom::UpdateViewFromModel(std::int32_t paramId)
{
    ISlider& slider = GetSlider();
    const auto isTitled = [&](int index) { return index >= 0 && slider.GetParamIdFromIdx(index) == paramId; };
    if (isTitled(mAmountIndex))
        mRandomAmount = slider.GetViewValue(paramId);
    else if (isTitled(mDeviationIndex))
        mDeviation = 2.0f * slider.GetViewValue(paramId) - 1.0f;
    else if (isTitled(mLockIndex))
        mLocked = slider.GetViewValue(paramId) > 0.5f;
    else
        return;
    slider.repaint();
}

void WithFaderRandom::Draw(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    if (slider.HasControllers() && mRandomColour.getARGB() != 0 && mRandomAmount > 0.0f && !mLocked)
    {
        const float thickness = LayoutRatio() * mSize;
        const float c = PaintedValue();
        if (mShowRandomBackground)
        {
            const juce::Rectangle<float> low = slider.GetSpanBounds(std::clamp(c - mRandomAmount, 0.0f, 1.0f), thickness);
            const juce::Rectangle<float> high =
                slider.GetSpanBounds(std::clamp(c + mRandomAmount, 0.0f, 1.0f), thickness);
            g.setColour(mRandomColour);
            g.fillRect(juce::Rectangle<float>(low.getX(), high.getY(), low.getWidth(),
                                              low.getBottom() - high.getY()));
        }
        const float f = GetGeneratedValue();
        const juce::Rectangle<float> band = slider.GetSpanBounds(f, thickness);
        const juce::Rectangle<float> thin = slider.GetSpanBounds(f, 2.0f);
        g.setColour(mRandomFaderColour);
        g.fillRect(thin.withCentre(band.getCentre()));
    }
    WithFader::Draw(g);
}

} // namespace Corvane::JuceCorvaneLib
