/*
 * Computes a background colour from the painted parameter's value and hands it to the slider.
 * InitFromXml checks the alpha settings and derives mRange from them; after that each update of
 * the painted parameter goes through ColourAt, which picks the mode, and ends in a repaint.
 * ColourAt changes no state, so the result depends only on the settings, the value and the
 * background passed in.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithVaryingColor.h"

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kWithVaryingColorSource =
    "jucecorvanelib/src/widgets/sliders/features/WithVaryingColor";
}

void WithVaryingColor::DescribeAttributes(AttributesDescription& d)
{
    using SliderFeatures::AddFeatureMember;
    // Zero alpha marks a colour as not given; ColourAt relies on this to choose its mode, so a
    // fully transparent colour can't select the colour mode.
    const AttributeValue unset{juce::Colour(0x00ffffffu)};
    AddFeatureMember(d, "min-alpha", AttributeValue(0.5f), &WithVaryingColor::mMinAlpha);
    AddFeatureMember(d, "max-alpha", AttributeValue(1.0f), &WithVaryingColor::mMaxAlpha);
    AddFeatureMember(d, "alpha-origin", AttributeValue(0.5f), &WithVaryingColor::mAlphaOrigin);
    AddFeatureMember(d, "positive-color", unset, &WithVaryingColor::mPositiveColour);
    AddFeatureMember(d, "neutral-color", unset, &WithVaryingColor::mNeutralColour);
    AddFeatureMember(d, "negative-color", unset, &WithVaryingColor::mNegativeColour);
}

void WithVaryingColor::InitFromXml(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared,
                                   DeclarativeUI::ParametersAttributes& /*parameters*/)
{
    const SliderFeatures::FeatureXml xml(element, shared);
    // As a default argument, __builtin_LINE() is evaluated where fail is called, so each check
    // reports its own position.
    const auto fail = [&](const char* what, int line = __builtin_LINE()) {
        throw CException(SliderFeatures::ComponentMessage(name, std::string("WithVaryingColor: ") + what),
                         kWithVaryingColorSource, line);
    };
    mMinAlpha = xml.Float("min-alpha", 0.5f);
    // Written as a negated range test so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(mMinAlpha >= 0.0f && mMinAlpha <= 1.0f))
        fail("Invalid min alpha");
    mMaxAlpha = xml.Float("max-alpha", 1.0f);
    if (!(mMinAlpha >= 0.0f && mMaxAlpha <= 1.0f && mMaxAlpha >= mMinAlpha))
        fail("Invalid max alpha");
    mAlphaOrigin = xml.Float("alpha-origin", 0.5f);
    if (!(mAlphaOrigin >= 0.0f && mAlphaOrigin <= 1.0f))
        fail("Invalid alpha origin");
    mPositiveColour = xml.Colour("positive-color", mPositiveColour);
    mNeutralColour = xml.Colour("neutral-color", mNeutralColour);
    mNegativeColour = xml.Colour("negative-color", mNegativeColour);
    // With the defaults this is max(0.5 - 0.5, 1.0 - 0.5) = 0.5. Since the maximum is not below
    // the minimum, it can't be negative, and it is 0 only when both alphas equal the origin.
    mRange = std::max(mAlphaOrigin - mMinAlpha, mMaxAlpha - mAlphaOrigin);
}

juce::Colour WithVaryingColor::ColourAt(float value, juce::Colour background) const
{
    if (mPositiveColour.getAlpha() != 0 || mNeutralColour.getAlpha() != 0 || mNegativeColour.getAlpha() != 0)
    {
        const juce::Colour target = value >= 0.5f ? mPositiveColour : mNegativeColour;
        // The distance from the middle, scaled to 0..1: 0.5 gives the pure neutral colour, 0 and 1
        // the pure end colours. At 0.75 it is 0.5, so a neutral red of 0 and a positive red of 200
        // give 100.
        const float d = std::fabs(2.0f * value - 1.0f);
        const auto blend = [d](juce::uint8 neutral, juce::uint8 towards) {
            return static_cast<juce::uint8>(static_cast<float>(neutral) * (1.0f - d) + static_cast<float>(towards) * d);
        };
        // Alpha is blended like the other channels, so an end colour that was not given fades
        // towards transparent white.
        return juce::Colour(blend(mNeutralColour.getRed(), target.getRed()),
                            blend(mNeutralColour.getGreen(), target.getGreen()),
                            blend(mNeutralColour.getBlue(), target.getBlue()),
                            blend(mNeutralColour.getAlpha(), target.getAlpha()));
    }
    // With the defaults, a value of 0.75 gives t = 0.5 and an alpha of 0.75. A zero range would
    // divide by zero; both alphas are then equal, so any t gives the same result.
    const float t = mRange > 0.0f ? std::clamp(std::fabs(value - mAlphaOrigin) / mRange, 0.0f, 1.0f) : 1.0f;
    // withAlpha replaces the alpha instead of multiplying it, so passing the current background
    // back in at each update does not make it fade further.
    return background.withAlpha(SliderFeatures::AlphaByte(mMinAlpha + t * (mMaxAlpha - mMinAlpha)));
}

void WithVaryingColor::UpdateViewFromModel(std::int32_t paramId)
{
    ISlider& slider = GetSlider();
    // The controllers are checked first, before the painted parameter and its value are asked for.
    if (!slider.HasControllers() || paramId != slider.GetPaintedParamId())
        return;
    slider.SetBackgroundColour(ColourAt(slider.GetViewValue(paramId), slider.Background().GetColour()));
    slider.repaint();
}

} // namespace Corvane::JuceCorvaneLib
