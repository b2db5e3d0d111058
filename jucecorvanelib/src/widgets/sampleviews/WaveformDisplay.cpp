/*
 * Draws a wave shape as a glowing line with a faint fill over its axis lines. Create reads ids,
 * names and colours from the XML element, and the constructor turns ids and names into a map from
 * id to role. A parameter change arrives in UpdateViewFromModel, which stores the shape or the
 * phase and asks for a repaint. DrawComponent computes the curve anew from these two values and
 * the current size, so no path is kept between paints.
 */
#include "jucecorvanelib/src/widgets/sampleviews/WaveformDisplay.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

WaveformDisplay::WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::int32_t>& ids, const std::vector<std::string>& roles)
    : SmartComponent(name), IViewControlled(generator, ids, this)
{
    if (ids.size() != roles.size())
        throw std::runtime_error("The lists of param id and param name must have the same size");
    // The lists are read in step, ids[i] with roles[i]; an id given twice keeps its last role.
    for (std::size_t i = 0; i < ids.size(); ++i)
        mParamRoles[ids[i]] = roles[i];
}

std::unique_ptr<WaveformDisplay> WaveformDisplay::Create(const XmlNode* element, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    auto display = std::make_unique<WaveformDisplay>(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                                     parameters.mParamNames);
    if (const XmlAttribute* wave = FindAttribute("wave-color", element, nullptr))
        display->mWaveColour = GetColourFromAttribute(wave, shared);
    if (const XmlAttribute* centered = FindAttribute("centered", element, nullptr))
        display->mCentered = GetBoolAttribute(centered, name);
    if (const XmlAttribute* axis = FindAttribute("axis-color", element, nullptr))
        display->mAxisColour = GetColourFromAttribute(axis, shared);
    return display;
}

void WaveformDisplay::UpdateViewFromModel(std::int32_t paramId)
{
    const auto role = mParamRoles.find(paramId);
    if (role == mParamRoles.end())
    {
        throw std::out_of_range("invalid map<K, T> key");
    }
    const float value = GetParameterController(paramId).GetNormalizedValue();
    // The role, not the id, decides how the normalized value is used; another role changes nothing
    // but still repaints.
    if (role->second == "WaveForm")
        mWaveShape = SampleViews::WaveShapeOfValue(value);
    else if (role->second == "Phase")
        mPhase = value;
    repaint();
}

void WaveformDisplay::UpdateAfterChildrenLoading()
{
    // LineScale is 1 at this height. Loaded at 100 and later laid out at 150, the component gets
    // 1.5, and the glow widths 6 and 32 become 9 and 48.
    mReferenceHeight = getHeight();
    UpdateChildrenBounds();
}

float WaveformDisplay::LineScale() const
{
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

juce::Path WaveformDisplay::CurvePath(const std::vector<float>& values) const
{
    const int height = getHeight();
    // Starting from 1 leaves a low curve low; only a value beyond ±1 shrinks the whole curve.
    float largest = 1.0f;
    for (const float v : values)
        largest = std::max(largest, std::abs(v));
    const float k = 1.0f / largest;
    const float half = (static_cast<float>(height) - 10.0f) * 0.5f;
    // Five pixels stay free at top and bottom: with height 110, half is 50 and the values -1, 0
    // and 1 land at y 5, 55 and 105.
    const auto y = [&](float v) { return std::trunc(k * v * half + half) + 5.0f; };
    juce::Path path;
    // The points left of x 0 hide the line's start and give the fill its lower left corner. The
    // values must not be empty, since front() is read.
    path.startNewSubPath(-100.0f, static_cast<float>(height));
    path.lineTo(-50.0f, y(values.front()));
    for (std::size_t i = 0; i < values.size(); ++i)
        path.lineTo(static_cast<float>(i), y(values[i]));
    return path;
}

void WaveformDisplay::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const juce::Graphics::ScopedSaveState saved(g);
    const int width = getWidth();
    const int height = getHeight();
    g.setColour(mAxisColour);
    if (width > 0)
        g.fillRect(0, height / 2, width, 1);
    if (mCentered && height > 0)
        g.fillRect(width / 2, 0, 1, height);
    if (mWaveShape < SampleViews::kSine || mWaveShape > SampleViews::kSquare || width <= 0)
        return;
    const std::vector<float> values = SampleViews::WaveShapeValues(mWaveShape, mPhase, width, mCentered);
    juce::Path path = CurvePath(values);
    const float scale = LineScale();
    ALookAndFeel::GetInstance().DrawGlowingPath(g, path, 6.0f * scale, 32.0f * scale, mWaveColour);
    // Added only after the glow is drawn, so that the fill closes along the bottom while no line
    // runs down the right side.
    path.lineTo(static_cast<float>(width), static_cast<float>(height));
    if (!g.getClipBounds().isEmpty() && !path.isEmpty())
    {
        g.setColour(mWaveColour.withAlpha(static_cast<std::uint8_t>(38)));
        g.fillPath(path);
    }
}

} // namespace Corvane::JuceCorvaneLib
