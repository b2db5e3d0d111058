#include "product/FXScreenTables.h"
#include "product/IFXScreen.h"

#include "jucecorvanelib/src/graphics/GLHelpers.h"

#include <algorithm>
#include <cmath>

namespace Corvane::Product
{

namespace
{
using FXScreenTables::kOutputLimit;

/// Limited to -limit .. limit; not a number counts as 0.
float Limit(float value, float limit) noexcept
{
    if (!(value == value))
        return 0.0f;
    return std::clamp(value, -limit, limit);
}

/// Linear interpolation at a position inside the table (no interpolation on an entry).
template <std::size_t N> float Interpolate(const std::array<float, N>& table, float position) noexcept
{
    const auto index = std::min(static_cast<std::size_t>(position), N - 1);
    const float fraction = position - static_cast<float>(index);
    if (fraction == 0.0f || index + 1 >= N)
        return table[index];
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

/// Alpha 76.5 (30 %), rounded to even.
constexpr juce::uint8 kFillAlpha = 76;
} // namespace

SaturationScreen::SaturationScreen(const std::string& name, IParameterControllerGenerator* generator,
                                   const std::vector<std::int32_t>& ids)
    : IFXScreen(name, generator, ids)
{
}

float SaturationScreen::ShapeSample(float x, int type, float drive, float output) noexcept
{
    const float d = Limit(std::pow(10.0f, (drive - 25.0f) / 20.0f) * x, 1.0f);
    float y = x;
    if (type >= 0 && type < static_cast<int>(FXScreenTables::kCurveTypes))
        y = Interpolate(FXScreenTables::kSaturationCurves[static_cast<std::size_t>(type)], (d + 1.0f) * 100.0f);
    const float e = Limit(std::pow(10.0f, (output - 25.0f) / 20.0f) * y, kOutputLimit);
    return Interpolate(FXScreenTables::kSaturationOutput, (e + kOutputLimit) / (2.0f * kOutputLimit) * 2000.0f);
}

void SaturationScreen::UpdateViewFromModel(std::int32_t paramId)
{
    const int index = GetParamIdxFromId(paramId);
    if (index < 0 || index > 2)
        return;
    auto& controller = GetParameterController(paramId);
    switch (index)
    {
    case 0:
    {
        const int type = controller.GetItemIndex();
        if (type == mCurveType)
            return;
        mCurveType = type;
        break;
    }
    case 1:
    case 2:
    {
        float& target = index == 1 ? mDrive : mOutput;
        const float value = (index == 1 ? mDriveMapping : mOutputMapping).NormalizedToValue(controller.GetNormalizedValue());
        if (value == target)
            return;
        target = value;
        break;
    }
    default: return;
    }
    Invalidate();
}

void SaturationScreen::BuildGeometry()
{
    const float scale = GetScale();
    const float half = mInnerHeight * 0.5f - 3.0f * scale;
    const float centre = mInnerHeight * 0.5f + mMarginY;
    const float peak = std::max(ShapeSample(1.0f, mCurveType, mDrive, mOutput),
                                -ShapeSample(-1.0f, mCurveType, mDrive, mOutput));
    std::vector<juce::Point<float>> points;
    // Two columns at least for one period; a silent curve has nothing to normalise by.
    if (mInnerWidth > 1.0f && mInnerHeight > 0.0f && peak > 0.0f)
    {
        const int columns = static_cast<int>(mInnerWidth);
        const float step = 1.0f / (mInnerWidth - 1.0f);
        float phase = 0.0f;
        points.reserve(static_cast<std::size_t>(columns) + 1);
        for (int i = 0; i <= columns; ++i)
        {
            const float y = ShapeSample(std::sin(phase * juce::MathConstants<float>::twoPi), mCurveType, mDrive, mOutput);
            points.emplace_back(static_cast<float>(i) + mMarginX, (y / peak + 1.0f) * half + mMarginY + 1.5f * scale);
            phase += step;
        }
    }
    const float y0 = points.empty() ? 0.0f : points.front().y;
    SetGeometry(std::move(points), 3.0f * scale, {{mInnerWidth, centre}, {0.0f, centre}, {0.0f, y0}});
}

std::vector<IFXScreen::FillStop> SaturationScreen::GetAreaFillStops() const
{
    const juce::Colour colour = GetCurveColour();
    const juce::Colour edge = colour.withAlpha(kFillAlpha);
    return {{mMarginY, edge},
            {mInnerHeight * 0.5f + mMarginY, colour.withAlpha(static_cast<juce::uint8>(0))},
            {mMarginY + mInnerHeight, edge}};
}

juce::Rectangle<float> SaturationScreen::GetCentreLine() const noexcept
{
    const float centre = mInnerHeight * 0.5f + mMarginY;
    return {0.0f, centre - 1.0f, 2.0f * mMarginX + mInnerWidth, 1.0f};
}

void SaturationScreen::DrawBackground()
{
    using namespace juce::gl;
    // In the current colour, the background's.
    const juce::Rectangle<float> line = GetCentreLine();
    glBegin(GL_QUADS);
    glVertex2f(line.getX(), line.getY());
    glVertex2f(line.getRight(), line.getY());
    glVertex2f(line.getRight(), line.getBottom());
    glVertex2f(line.getX(), line.getBottom());
    glEnd();
}

void SaturationScreen::PaintBackground(juce::Graphics& g)
{
    const juce::Rectangle<float> line = GetCentreLine();
    g.setColour(GetBackgroundColour());
    g.fillRect(juce::Rectangle<float>::leftTopRightBottom(line.getX(), static_cast<float>(getHeight()) - line.getBottom(),
                                                          line.getRight(), static_cast<float>(getHeight()) - line.getY()));
}

} // namespace Corvane::Product
