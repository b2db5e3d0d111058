/*
 * Draws a compressor's transfer curve, input level across and output level up on the same dB
 * scale, with a dot at the current level. ReadAttributes takes scale and grid from XML, then
 * UpdateViewFromModel copies parameter values into members and calls Invalidate, and the base
 * class runs BuildGeometry at the next draw. ComputeOutputLevel serves both curve and dot, so the
 * two agree. Curve and fill coordinates count y up from the bottom, while GetOperatingPoint and
 * DrawOverChildren count it down from the top.
 */
#include "product/IFXScreen.h"

#include "basictools/common/CException.h"
#include "dsp/dynamics/KestraneGainReductionTable.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace Corvane::Product
{

CompressorScreen::CompressorScreen(const std::string& name, IParameterControllerGenerator* generator,
                                   const std::vector<std::int32_t>& ids)
    : IFXScreen(name, generator, ids)
{
}

SmartComponent* CompressorScreen::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    const auto parameters = JuceCorvaneLib::DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    // The unique_ptr frees the screen if ReadAttributes throws on a bad grid entry; release() then
    // hands ownership to the caller.
    auto screen = std::make_unique<CompressorScreen>(name, shared.mParameterControllerGenerator, ParamList(parameters));
    screen->ReadAttributes(element, name, shared);
    return screen.release();
}

void CompressorScreen::ReadAttributes(const XmlNode* element, const std::string& name, SShared& shared)
{
    namespace XMLUtils = JuceCorvaneLib::XMLUtils;
    const XmlNode* style = shared.GetStyleNode(element);
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    mScaleMin = XMLUtils::GetFloatAttributeWithMax("scale-min-db", element, style, -60.0f, shared.mDoubleConstants, kNoLimit);
    mScaleMax = XMLUtils::GetFloatAttributeWithMax("scale-max-db", element, style, 12.0f, shared.mDoubleConstants, kNoLimit);
    // Without grid-lines the colour and thickness attributes are not read either, since
    // DrawOverChildren uses them for the grid alone.
    const XmlAttribute* grid = JuceCorvaneLib::FindAttribute("grid-lines", element, style);
    if (grid == nullptr)
        return;
    // Entries collect here first, so a bad one throws before mGridValues has changed.
    std::vector<float> values;
    const std::string text = shared.ExpandConstants(AttributeText(grid));
    // The <= lets an empty last entry through to the check below: "-12," gives "-12" and then "",
    // which throws, as does an empty attribute.
    for (std::size_t start = 0; start <= text.size();)
    {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string entry = text.substr(start, comma - start);
        start = comma + 1;
        // As std::stof reads it: a leading number (blanks before it skipped) that fits a float.
        errno = 0;
        char* end = nullptr;
        const float value = std::strtof(entry.c_str(), &end);
        // Text after the number is ignored, so "12dB" reads as 12. The isfinite test is needed
        // because strtof also accepts "inf" and "nan".
        if (end == entry.c_str() || errno == ERANGE || !std::isfinite(value))
            THROW_CEXCEPTION(name + ": Cannot convert " + entry + " to float in attribute grid-lines");
        values.push_back(value);
    }
    mGridValues.insert(mGridValues.end(), values.begin(), values.end());
    if (const XmlAttribute* colour = JuceCorvaneLib::FindAttribute("grid-lines-color", element, style))
        mGridColour = JuceCorvaneLib::GetColourFromAttribute(colour, shared);
    mGridThickness =
        XMLUtils::GetFloatAttributeWithMax("grid-lines-thickness", element, style, 1.0f, shared.mDoubleConstants, kNoLimit);
}

float CompressorScreen::ComputeOutputLevel(float inputDb, float threshold, float amount) noexcept
{
    // The processor's reduction table, read at the screen's own step (10.000001 entries per dB).
    const auto& table = dsp::kKestraneGainReductionTable;
    constexpr std::size_t kLast = dsp::KestraneGainReductionCurve::kLastStep;
    const float over = inputDb - threshold;
    // Written so that a NaN level lands on the table's first entry.
    const float clamped = over > 0.0f ? (over < 60.0f ? over : 60.0f) : 0.0f;
    const float position = clamped * 10.000001f;
    const auto index = static_cast<std::size_t>(position);
    // Both lookups are capped at the last entry, so at 60 dB over, where position reaches about
    // 600, neither can run past the table.
    const float lower = table[std::min(index, kLast)];
    const float upper = table[std::min(index + 1, kLast)];
    const float reduction = lower + (upper - lower) * (position - static_cast<float>(index));
    return inputDb - reduction * (amount * 3.32f + 0.16f);
}

void CompressorScreen::UpdateViewFromModel(std::int32_t paramId)
{
    // The role of a parameter comes from its index, not its id: 0 threshold, 1 amount, 2 make-up,
    // 3 level.
    const int index = GetParamIdxFromId(paramId);
    if (index < 0 || index > 3)
        return;
    auto& controller = GetParameterController(paramId);
    float value = controller.GetMapping().NormalizedToValue(controller.GetNormalizedValue());
    float* target = nullptr;
    switch (index)
    {
    case 0: target = &mThreshold; break;
    // ComputeOutputLevel expects the amount at a tenth of the parameter's value, so 5 is stored as
    // 0.5.
    case 1: target = &mAmount; value *= 0.1f; break;
    case 2: target = &mMakeUp; break;
    default: target = &mLevel; break;
    }
    // An unchanged value must not reach Invalidate, which would cost a geometry rebuild and a
    // repaint.
    if (*target == value)
        return;
    *target = value;
    Invalidate();
}

void CompressorScreen::BuildGeometry()
{
    const float range = mScaleMax - mScaleMin;
    std::vector<juce::Point<float>> points;
    // A screen with no area or no scale range has no curve.
    if (mInnerWidth > 0.0f && mInnerHeight > 0.0f && range > 0.0f && std::isfinite(range))
    {
        // One point per whole pixel plus the starting one: a width of 100.5 gives 100 columns and
        // 101 points.
        const int columns = static_cast<int>(mInnerWidth);
        const float step = range / mInnerWidth;
        float input = mScaleMin;
        points.reserve(static_cast<std::size_t>(columns) + 1);
        for (int i = 0; i <= columns; ++i)
        {
            const float output = ComputeOutputLevel(input, mThreshold, mAmount);
            // On a scale of -60 to 12 the range is 72, so an output of -24 after make-up lands at
            // 36 / 72, half the inner height above the bottom margin.
            points.emplace_back(static_cast<float>(i), (output + mMakeUp - mScaleMin) * mInnerHeight / range + mMarginY);
            input += step;
        }
    }
    // Read before the call below, because points is moved from there. The closing corners run
    // along the bottom edge and back up to the curve's first point.
    const float y0 = points.empty() ? 0.0f : points.front().y;
    SetGeometry(std::move(points), 2.0f * GetScale(), {{mInnerWidth, mMarginY}, {0.0f, mMarginY}, {0.0f, y0}});
}

std::vector<IFXScreen::FillStop> CompressorScreen::GetAreaFillStops() const
{
    const juce::Colour colour = GetCurveColour();
    // Stops go from low y to high y, as the base class's gradient needs: transparent at the
    // bottom, 153 / 255 = 60 % opaque at the top.
    return {{mMarginY, colour.withAlpha(static_cast<juce::uint8>(0))},
            {mMarginY + mInnerHeight, colour.withAlpha(static_cast<juce::uint8>(153))}};
}

// Divides by the scale range without testing it, so callers must first rule out a zero range, as
// DrawOverChildren does.
juce::Point<float> CompressorScreen::GetOperatingPoint() const
{
    const float range = mScaleMax - mScaleMin;
    const auto t = [&](float v) { return (v - mScaleMin) / range; };
    const float output = ComputeOutputLevel(mLevel, mThreshold, mAmount) + mMakeUp;
    return {t(mLevel) * mInnerWidth + mMarginX, mInnerHeight - t(output) * mInnerHeight + mMarginY};
}

void CompressorScreen::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    const float range = mScaleMax - mScaleMin;
    // The negated comparison also catches a NaN range, which "range <= 0" would let through.
    if (!(range > 0.0f) || !std::isfinite(range))
        return;
    const float scale = GetScale();
    const auto t = [&](float v) { return (v - mScaleMin) / range; };
    if (!mGridValues.empty())
    {
        g.setColour(mGridColour);
        const float dashes[] = {10.0f * scale, 8.0f * scale};
        // Bottom left to top right is the line where output equals input, because both axes share
        // one scale.
        g.drawDashedLine({mMarginX, mMarginY + mInnerHeight, mMarginX + mInnerWidth, mMarginY}, dashes, 2,
                         2.0f * scale);
        const float bar = mGridThickness * scale;
        // A value marks both axes: on -60 to 12, -24 gives a vertical and a horizontal bar at the
        // middle.
        for (const float v : mGridValues)
        {
            g.fillRect(t(v) * mInnerWidth + mMarginX, 0.0f, bar, mInnerHeight);
            g.fillRect(0.0f, mInnerHeight - t(v) * mInnerHeight + mMarginY, mInnerWidth, bar);
        }
    }
    if (g.getClipBounds().isEmpty())
        return;
    const juce::Point<float> point = GetOperatingPoint();
    const float diameter = 15.0f * scale;
    g.setColour(GetCurveColour());
    g.fillEllipse(point.x - diameter * 0.5f, point.y - diameter * 0.5f, diameter, diameter);
}

} // namespace Corvane::Product
