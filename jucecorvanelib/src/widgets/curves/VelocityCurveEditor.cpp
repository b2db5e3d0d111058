/*
 * Edits a velocity curve whose points live in parameters, one for the count and an x and y pair
 * for each point, and shows incoming hits as fading bars under the curve. Pointer edits go through
 * the base class and then WritePointsToParameters, between BeginPress and EndPress. Parameter
 * changes come back through UpdateViewFromModel, which moves a point, rebuilds them all or starts
 * a bar. The bars share mHitLives and mHitPositions: an update sets them, the timer counts the
 * lives down, and GetHitBar turns them into a place on the curve.
 */
#include "jucecorvanelib/src/widgets/curves/VelocityCurveEditor.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "src/widgets/VelocityCurveEditor";
constexpr std::size_t kFixedIds = VelocityCurveEditor::kHitCount + 1;
} // namespace

// The id list has a fixed order: the hits, the point count, then x and y alternating. Four ids
// after the count make two pairs, and so at most two points; an odd rest throws, since a point
// would lack its y.
VelocityCurveEditor::VelocityCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::int32_t>& ids, const Settings& settings)
    : BasicCurveEditor(name, settings), IViewControlled(generator, std::vector<std::int32_t>{}, this)
{
    if (ids.size() < kFixedIds)
        throw CException(name + " : Velocity curve editor - " + std::to_string(kFixedIds) +
                             " parameters needed at least, " + std::to_string(ids.size()) + " given",
                         kLocation, __LINE__);
    if ((ids.size() - kFixedIds) % 2 != 0)
        throw CException("Velocity curve editor - Wrong number of curve parameters", kLocation, __LINE__);
    std::copy(ids.begin(), ids.begin() + kHitCount, mHitIds.begin());
    mCountId = ids[kHitCount];
    for (std::size_t i = kFixedIds; i + 1 < ids.size(); i += 2)
        mPairIds.emplace_back(ids[i], ids[i + 1]);
    mMaxPoints = static_cast<int>(mPairIds.size());
    InitParameterControllers(ids);
}

VelocityCurveEditor::~VelocityCurveEditor()
{
    stopTimer();
    GetPressEditScope().EndAll();
}

std::unique_ptr<VelocityCurveEditor> VelocityCurveEditor::Create(const XmlNode* element, const std::string& title,
                                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, title, shared, "param");
    return std::make_unique<VelocityCurveEditor>(title, shared.mParameterControllerGenerator, parameters.mParamIds,
                                                 Settings::Read(element, shared.GetStyleNode(element)));
}

float VelocityCurveEditor::ValueOf(std::int32_t id)
{
    return GetParameterController(id).GetNormalizedValue();
}

// The count goes first, because an update for a pair beyond the current points is dropped. The
// pairs are still needed after it: ReadCount leaves the points alone when their number already
// fits.
void VelocityCurveEditor::UpdateAfterChildrenLoading()
{
    BasicCurveEditor::UpdateAfterChildrenLoading();
    UpdateViewFromModel(mCountId);
    for (const auto& [x, y] : mPairIds)
    {
        UpdateViewFromModel(x);
        UpdateViewFromModel(y);
    }
}

void VelocityCurveEditor::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId == -1)
        return;
    if (const auto hit = std::find(mHitIds.begin(), mHitIds.end(), paramId); hit != mHitIds.end())
    {
        const float v = ValueOf(paramId);
        // Written as a negation so that NaN is rejected together with zero and negative values.
        if (!(v > 0.0f) || v > 1.0f)
            return;
        const auto k = static_cast<std::size_t>(hit - mHitIds.begin());
        mHitLives[k] = kHitLife;
        mHitPositions[k] = v;
        startTimer(60);
        return;
    }
    for (std::size_t t = 0; t < mPairIds.size(); ++t)
    {
        if (mPairIds[t].first != paramId && mPairIds[t].second != paramId)
            continue;
        const int count = GetPointCount();
        if (static_cast<int>(t) >= count)
            return;
        float vx = ValueOf(mPairIds[t].first);
        const float vy = ValueOf(mPairIds[t].second);
        // The ends of the curve are pinned to the left and right edges, whatever their x
        // parameters hold.
        if (t == 0)
            vx = 0.0f;
        else if (static_cast<int>(t) == count - 1)
            vx = 1.0f;
        const juce::Point<int> centre{static_cast<int>(static_cast<float>(getWidth()) * vx),
                                      static_cast<int>(static_cast<float>(getHeight()) * (1.0f - vy))};
        if (GetCentre(static_cast<int>(t)) == centre)
            return;
        GetPoint(static_cast<int>(t)).SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
        UpdateCurve();
        return;
    }
    if (paramId == mCountId)
        ReadCount();
}

void VelocityCurveEditor::ReadCount()
{
    // A count beyond the pairs has no values to place its points by: it is cut to the pairs.
    const int n = std::min(GetParameterController(mCountId).GetItemIndex(), static_cast<int>(mPairIds.size()));
    // Fewer than two points make no curve, so such a count leaves the present points in place.
    if (n == GetPointCount() || n < 2)
        return;
    DeleteAllPoints();
    for (int k = 0; k < n; ++k)
    {
        const auto& [x, y] = mPairIds[static_cast<std::size_t>(k)];
        AddPoint(std::trunc(ValueOf(x) * static_cast<float>(getWidth())),
                 std::trunc((1.0f - ValueOf(y)) * static_cast<float>(getHeight())));
    }
    ConstrainAllPoints();
}

// Stores the centres in steps of 1/127: x 100 in a width of 300 is 42.33, rounded to 42 and
// written as about 0.331. y is flipped first, as pixels run downwards. Pairs beyond the count keep
// their old values.
void VelocityCurveEditor::WritePointsToParameters()
{
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    const int count = GetPointCount();
    scope.SetParamValue(
        mCountId, mMaxPoints > 0 ? static_cast<float>(count) / static_cast<float>(mMaxPoints) : 0.0f, false);
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    for (int i = 0; i < count && i < static_cast<int>(mPairIds.size()); ++i)
    {
        const juce::Point<int> c = GetCentre(i);
        const float x = std::round(static_cast<float>(c.x) / w * 127.0f);
        const float y = std::round((1.0f - static_cast<float>(c.y) / h) * 127.0f);
        scope.SetParamValue(mPairIds[static_cast<std::size_t>(i)].first, x * (1.0f / 127.0f), false);
        scope.SetParamValue(mPairIds[static_cast<std::size_t>(i)].second, y * (1.0f / 127.0f), false);
    }
}

void VelocityCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    // The press opens before the base reacts, so that the writes below fall inside it.
    GetPressEditScope().BeginPress();
    BasicCurveEditor::mouseDown(event);
    if (event.mods.isLeftButtonDown())
        WritePointsToParameters();
}

void VelocityCurveEditor::mouseUp(const juce::MouseEvent& event)
{
    BasicCurveEditor::mouseUp(event);
    GetPressEditScope().EndPress();
}

void VelocityCurveEditor::PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                                       const juce::MouseEvent& event)
{
    BasicCurveEditor::PointDragged(point, index, centre, event);
    WritePointsToParameters();
}

// The press opens before the button check, because PointReleased closes it for each button. Only
// the right button goes on to the base and the parameters here; a drag does its writing in
// PointDragged.
void VelocityCurveEditor::PointPressed(DraggablePoint* point, int index, juce::Point<int> centre,
                                       const juce::MouseEvent& event)
{
    GetPressEditScope().BeginPress();
    if (!event.mods.isRightButtonDown())
        return;
    BasicCurveEditor::PointPressed(point, index, centre, event);
    WritePointsToParameters();
}

void VelocityCurveEditor::PointReleased(DraggablePoint*, int, juce::Point<int>, const juce::MouseEvent&)
{
    GetPressEditScope().EndPress();
}

void VelocityCurveEditor::timerCallback()
{
    for (int& life : mHitLives)
        if (life > 0 && life <= kHitLife)
            --life;
    if (std::accumulate(mHitLives.begin(), mHitLives.end(), 0) <= 0)
        stopTimer();
    repaint();
}

std::optional<juce::Point<float>> VelocityCurveEditor::GetHitBar(int k) const
{
    const int count = GetPointCount();
    if (k < 0 || k >= kHitCount || count < 2 || mHitLives[static_cast<std::size_t>(k)] <= 0)
        return std::nullopt;
    const int s = ScaledPointSize();
    const int x = static_cast<int>(static_cast<float>(getWidth() - s) * mHitPositions[static_cast<std::size_t>(k)] +
                                   static_cast<float>(s / 2));
    int j = 0;
    // Stops at count - 2, so that j + 1 is a valid point; an x outside the curve extends its first
    // or last segment.
    while (j + 1 <= count - 2 && GetCentre(j + 1).x <= x)
        ++j;
    const juce::Point<int> a = GetCentre(j);
    const juce::Point<int> b = GetCentre(j + 1);
    float y = static_cast<float>(a.y);
    // Between centres (100, 80) and (200, 40), x 150 gives 80 - 40 * 50 / 100 = 60. Equal x values
    // would divide by zero and keep a.y.
    if (a.x != b.x)
        y += static_cast<float>(b.y - a.y) * static_cast<float>(x - a.x) / static_cast<float>(b.x - a.x);
    if (!(y < static_cast<float>(getHeight())))
        return std::nullopt;
    return juce::Point<float>{static_cast<float>(x), y};
}

void VelocityCurveEditor::DrawComponent(juce::Graphics& g)
{
    BasicCurveEditor::DrawComponent(g);
    for (int k = 0; k < kHitCount; ++k)
    {
        const std::optional<juce::Point<float>> bar = GetHitBar(k);
        if (!bar)
            continue;
        // Five remaining steps give 0.25, so alpha 64; from 20 on the bar is opaque. The cap is
        // needed, as a larger product would not fit in eight bits.
        const float strength = static_cast<float>(mHitLives[static_cast<std::size_t>(k)]) * 0.05f;
        const auto alpha = strength >= 1.0f ? std::uint8_t{255} : static_cast<std::uint8_t>(std::lround(strength * 255.0f));
        g.setColour(juce::Colour(211, 211, 211).withAlpha(alpha));
        g.fillRect(juce::Rectangle<float>(bar->x, bar->y, 1.0f, static_cast<float>(getHeight()) - bar->y));
    }
}

void AddPointCurveEditorWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{BasicCurveEditor::kTag, &CreateWidgetOf<BasicCurveEditor>},
                               {VelocityCurveEditor::kTag, &CreateWidgetOf<VelocityCurveEditor>}});
}

} // namespace Corvane::JuceCorvaneLib
