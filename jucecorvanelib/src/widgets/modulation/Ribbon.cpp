#include "jucecorvanelib/src/widgets/modulation/Ribbon.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/TooltipManager.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/PlotArea.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCurveLocation = "src/widgets/ModulationCurve";
constexpr const char* kRibbonLocation = "src/widgets/Ribbon";
// The curve's view: x from -0.055 over 1.1, level from -0.1 over 1.2.
/// x from -0.055 over 1.1, levels from 1.1 down over 1.2.
constexpr PlotArea kArea{-0.055f, 1.1f, 1.1f, 1.2f};
constexpr float kCurveHitThreshold = 0.02f;
/// The share of the ribbon's width at each end where a press counts as at the end.
constexpr float kEdgeShare = 0.02f;
constexpr float kRest = 0.5f;
} // namespace

// ---- modulation curve ---------------------------------------------------------------------------

ModulationCurve::Attributes ModulationCurve::Attributes::Read(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    Attributes a;
    a.mLineColour = GetOptionalColourAttribute("line-color", element, style, a.mLineColour, shared);
    a.mArrowColour = GetOptionalColourAttribute("arrow-color", element, style, a.mArrowColour, shared);
    a.mBackgroundColour = GetOptionalColourAttribute("background-color", element, style, a.mBackgroundColour, shared);
    return a;
}

ModulationCurve::ModulationCurve(const std::string& name, const Attributes& attributes,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, std::vector<std::int32_t>{}, this), mAttributes(attributes),
      mIds(ids)
{
    if (mIds.size() < kParamCount)
        throw CException(name + " : Modulation curve - " + std::to_string(kParamCount) +
                             " parameters needed, " + std::to_string(mIds.size()) + " given",
                         kCurveLocation, __LINE__);
    InitParameterControllers(mIds);
    SetClickOnMouseDown(true);
    ReadValues();
}

ModulationCurve::~ModulationCurve()
{
    GetPressEditScope().EndAll();
}

std::unique_ptr<ModulationCurve> ModulationCurve::Create(const XmlNode* element, const std::string& title,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    auto widget = std::make_unique<ModulationCurve>(title, Attributes::Read(element, shared),
                                                    shared.mParameterControllerGenerator, parameters.mParamIds);
    DeclarativeUI::ParamTooltipManager::AddComponent(widget.get(), *widget, shared.mParamTooltipManager, parameters);
    return widget;
}

void ModulationCurve::ReadValues()
{
    for (std::size_t i = 0; i < kParamCount; ++i)
        mValues[i] = mIds[i] == -1 ? 0.0f : GetParameterControllerAt(static_cast<int>(i)).GetNormalizedValue();
}

juce::Point<float> ModulationCurve::GetPoint(int k) const
{
    if (k == 0)
        return {0.0f, mValues[0]};
    if (k == 1)
        return {mValues[1], mValues[2]};
    return {1.0f, mValues[3]};
}

juce::Point<int> ModulationCurve::ToPixel(juce::Point<float> point) const
{
    return kArea.ToPixel(point, getWidth(), getHeight());
}

juce::Point<float> ModulationCurve::FromPixel(juce::Point<float> pixel) const
{
    return kArea.FromPixel(pixel, getWidth(), getHeight());
}

void ModulationCurve::UpdateViewFromModel(std::int32_t)
{
    ReadValues();
    repaint();
}

void ModulationCurve::WriteSelected(juce::Point<float> at)
{
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    // Plain writes: the picture is refreshed below, the owner needs no notification.
    if (mSelected == 0)
    {
        scope.SetParamValue(mIds[0], at.y, false);
    }
    else if (mSelected == 1)
    {
        scope.SetParamValue(mIds[1], at.x, false);
        scope.SetParamValue(mIds[2], at.y, false);
    }
    else
    {
        scope.SetParamValue(mIds[3], at.y, false);
    }
    ReadValues();
    repaint();
}

bool ModulationCurve::IgnoresMouse() const
{
    return !isEnabled() && !IsReactingWhenDisabled();
}

void ModulationCurve::mouseDown(const juce::MouseEvent& event)
{
    if (IgnoresMouse())
    {
        return;
    }
    const juce::Point<float> at = FromPixel(event.position);
    const std::array<juce::Point<float>, 3> points{GetPoint(0), GetPoint(1), GetPoint(2)};
    float best = 0.0f;
    mSelected = -1;
    for (int k = 0; k < 3; ++k)
    {
        const float dx = points[static_cast<std::size_t>(k)].x - at.x;
        const float dy = points[static_cast<std::size_t>(k)].y - at.y;
        const float d = dx * dx + dy * dy;
        if (k == 0 || d < best)
        {
            best = d;
            mSelected = k;
        }
    }
    if (best > kCurveHitThreshold)
        mSelected = -1;
    if (mSelected >= 0)
    {
        GetPressEditScope().BeginPress();
        mPressValues = {mSelected == 0 ? 0.0f : (mSelected == 2 ? 1.0f : at.x), at.y};
        mPressPosition = at;
        WriteSelected(at);
    }
    SmartComponent::mouseDown(event);
}

void ModulationCurve::mouseDrag(const juce::MouseEvent& event)
{
    if (IgnoresMouse())
    {
        return;
    }
    if (mSelected >= 0)
    {
        const juce::Point<float> at = FromPixel(event.position);
        WriteSelected({std::clamp(mPressValues.x + (at.x - mPressPosition.x), 0.0f, 1.0f),
                       std::clamp(mPressValues.y + (at.y - mPressPosition.y), 0.0f, 1.0f)});
    }
    SmartComponent::mouseDrag(event);
}

void ModulationCurve::mouseUp(const juce::MouseEvent& event)
{
    mPressPosition = {};
    // A gesture opened before the curve was disabled is still closed.
    if (mSelected >= 0)
    {
        GetPressEditScope().EndPress();
        mSelected = -1;
    }
    if (IgnoresMouse())
    {
        return;
    }
    SmartComponent::mouseUp(event);
}

void ModulationCurve::DrawComponent(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    g.fillAll(mAttributes.mBackgroundColour);
    g.setColour(mAttributes.mArrowColour);
    const auto arrow = [&](juce::Point<float> from, juce::Point<float> to)
    {
        g.drawArrow(juce::Line<float>(ToPixel(from).toFloat(), ToPixel(to).toFloat()), h * 0.01f, h * 0.04f,
                    h * 0.08f);
    };
    arrow({0.0f, 0.0f}, {0.0f, 1.0f});
    arrow({0.0f, 0.5f}, {1.0f, 0.5f});
    g.setColour(mAttributes.mLineColour);
    const float d = h * 0.04f;
    for (int k : {0, 2, 1})
    {
        const juce::Point<float> c = ToPixel(GetPoint(k)).toFloat();
        g.fillEllipse(c.x - d / 2.0f, c.y - d / 2.0f, d, d);
    }
    juce::Path curve;
    curve.startNewSubPath(ToPixel(GetPoint(0)).toFloat());
    curve.quadraticTo(ToPixel(GetPoint(1)).toFloat(), ToPixel(GetPoint(2)).toFloat());
    juce::Path stroke;
    juce::PathStrokeType(h * 0.01f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath(stroke,
                                                                                                              curve);
    if (!g.isClipEmpty() && !stroke.isEmpty())
        g.fillPath(stroke);
}

// ---- ribbon -------------------------------------------------------------------------------------

Ribbon::Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mParamId(paramId)
{
}

Ribbon::~Ribbon()
{
    stopTimer();
    GetPressEditScope().EndAll();
}

std::unique_ptr<Ribbon> Ribbon::Create(const XmlNode* element, const std::string& title,
                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    const XmlAttribute* image = FindAttribute("image", element, shared.GetStyleNode(element));
    if (image == nullptr)
        throw CException(MissingAttributeMessage("image"), kRibbonLocation, __LINE__);
    auto ribbon = std::make_unique<Ribbon>(title, shared.mParameterControllerGenerator, parameters.mParamId);
    const std::string path = shared.SubstituteConstants(AttributeText(image));
    if (!ribbon->SetImagePath("image", path, true))
        throw CException("Can't find image " + path + " for ribbon " + title, kRibbonLocation, __LINE__);
    return ribbon;
}

float Ribbon::Value()
{
    return HasControllers() ? GetParameterControllerAt(0).GetNormalizedValue() : kRest;
}

void Ribbon::UpdateViewFromModel(std::int32_t)
{
    mReleased = false;
    mVisible = true;
    if (!mDragging && !mPressed && std::fabs(Value() - kRest) < 0.0001f)
    {
        startTimer(kHideDelayMs);
        return;
    }
    repaint();
}

void Ribbon::mouseDown(const juce::MouseEvent& event)
{
    GetPressEditScope().BeginPress();
    mVisible = true;
    mPressed = true;
    const int w = getWidth();
    const float edge = static_cast<float>(w) * kEdgeShare;
    mPressX = juce::roundToInt(event.position.x);
    if (static_cast<float>(mPressX) <= edge)
        mPressX = 0;
    else if (static_cast<float>(mPressX) >= static_cast<float>(w) - edge)
        mPressX = w;
    repaint();
}

void Ribbon::mouseDrag(const juce::MouseEvent& event)
{
    mDragging = true;
    const int c = std::max(1, getWidth() - 1);
    const float e = std::clamp(event.position.x, 0.0f, static_cast<float>(c));
    const juce::Image image = GetImage("image");
    mThumbX = static_cast<int>(e - e / static_cast<float>(c) * static_cast<float>(image.getWidth()));
    if (HasControllers())
    {
        // A press at the right end and a drag to the left end would reach just below 0.
        const float value = (static_cast<float>(c) + e - static_cast<float>(mPressX)) * 0.5f / static_cast<float>(c);
        GetPressEditScope().SetParamValue(mParamId, std::clamp(value, 0.0f, 1.0f));
    }
}

void Ribbon::mouseUp(const juce::MouseEvent&)
{
    mDragging = false;
    mPressed = false;
    mReleased = true;
    repaint();
    if (HasControllers())
        GetPressEditScope().SetParamValue(mParamId, kRest, false);
    GetPressEditScope().EndPress();
    startTimer(kHideDelayMs);
}

void Ribbon::timerCallback()
{
    stopTimer();
    if (mPressed)
        return;
    if (std::fabs(Value() - kRest) < 0.0001f)
    {
        mVisible = false;
        mPressX = -1;
        repaint();
    }
}

int Ribbon::GetThumbX()
{
    const juce::Image image = GetImage("image");
    const float w1 = static_cast<float>(std::max(1, getWidth() - 1));
    const auto iw = static_cast<float>(image.getWidth());
    if (mDragging)
        return mThumbX;
    if (mPressed || mReleased)
    {
        const float f = std::clamp(static_cast<float>(mPressX), 0.0f, w1);
        return static_cast<int>(f - f / w1 * iw);
    }
    const float v = Value();
    return static_cast<int>(w1 * v - iw * v);
}

void Ribbon::DrawComponent(juce::Graphics& g)
{
    const juce::Image image = GetImage("image");
    if (!mVisible || !image.isValid())
        return;
    const int side = getHeight();
    g.drawImage(image, GetThumbX(), 0, side, side, 0, 0, image.getWidth(), image.getHeight());
}

void AddModulationCurveWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators(
        {{ModulationCurve::kTag, &CreateWidgetWithOwnChildren<ModulationCurve>}, {Ribbon::kTag, &CreateWidgetOf<Ribbon>}});
}

} // namespace Corvane::JuceCorvaneLib
