/*
 * Edits a path of draggable points whose positions, rates, active length and selection live in
 * parameters. Gestures and the two registered slots write parameters, and UpdateViewFromModel
 * brings mLastActive, mEditedIndex, the feedback values and the point components up to date from
 * them. mTable serves both directions: four blocks with one id per point (X, Y, synced rate,
 * unsynced rate), then the single roles, with -1 for what is not bound. Two flags steer the
 * writes: mApplyingStoredState drops them during loading, and mAnsweringModel marks those that
 * respond to a model change.
 */
#include "jucecorvanelib/src/widgets/pads/JoystickPath.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/LeadingIntAttribute.h"
#include "jucecorvanelib/src/widgets/base/WidgetParameters.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kSourceLocation = "jucecorvanelib/src/widgets/pads/JoystickPath";

/// The role texts in the order they are tried; the first one a name contains wins. Per-point
/// roles give a block (0..3), the others a single role.
struct RoleText
{
    const char* text;
    bool perPoint;
    unsigned place;
};
constexpr RoleText kRoleTexts[] = {
    {"First Point X", true, 0},
    {"First Point Y", true, 1},
    {"First Point Rate Synced", true, 2},
    {"First Point Rate UnSynced", true, 3},
    {"Last Active Point Index", false, JoystickPath::kLastActivePointIndex},
    {"Edited Point", false, JoystickPath::kEditedPoint},
    {"Edited X", false, JoystickPath::kEditedX},
    {"Edited Y", false, JoystickPath::kEditedY},
    {"Edited Rate Synced", false, JoystickPath::kEditedRateSynced},
    {"Edited Rate UnSynced", false, JoystickPath::kEditedRateUnSynced},
    {"Feedback Next Point", false, JoystickPath::kFeedbackNextPoint},
    {"Feedback Position In Segment", false, JoystickPath::kFeedbackPositionInSegment},
};

constexpr juce::uint32 kPointColour = 0xFFD3D3D3u;

/// The process-wide generator the paths draw from (message thread only); every new path reseeds it.
std::minstd_rand& SharedRandomEngine()
{
    static std::minstd_rand engine;
    return engine;
}

// Draws lie in 0..32767, the range that GenerateRandomPath scales to 0..1. The seed is the current
// time, so two paths created at the same clock value restart the same sequence.
JoystickPath::RandomSource TimeSeededSource()
{
    SharedRandomEngine().seed(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    return [] { return static_cast<int>(SharedRandomEngine()() % 32768u); };
}

} // namespace

// A per-point parameter is given for the first point, and the other points are taken to have the
// ids that follow it. With 4 points, id 100 named First Point Y fills entries 4..7 with 100..103,
// while a single role goes to entry 16 plus its value. A name that matches no role is ignored, and
// a later id for the same role replaces an earlier one.
std::vector<std::int32_t> JoystickPath::BuildParameterTable(unsigned pointCount, const std::vector<std::int32_t>& ids,
                                                            const std::vector<std::string>& names)
{
    std::vector<std::int32_t> table(4 * pointCount + kRoleCount, -1);
    for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i)
        for (const RoleText& role : kRoleTexts)
            if (names[i].find(role.text) != std::string::npos)
            {
                if (role.perPoint)
                    for (unsigned j = 0; j < pointCount; ++j)
                        table[role.place * pointCount + j] = ids[i] + static_cast<std::int32_t>(j);
                else
                    table[4 * pointCount + role.place] = ids[i];
                break;
            }
    return table;
}

JoystickPath::JoystickPath(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           unsigned pointCount, const std::vector<std::int32_t>& table)
    : SmartComponent(name), IViewControlled(generator, table, this), mCount(pointCount), mTable(table),
      mRandom(TimeSeededSource())
{
    mPointStyle.mMainColour = juce::Colour(kPointColour);
    for (unsigned i = 0; i < mCount; ++i)
    {
        auto point = std::make_unique<DraggablePoint>(std::to_string(i), this, static_cast<int>(i), juce::Point<int>());
        point->setSize(kPointSize, kPointSize);
        point->setInterceptsMouseClicks(true, true);
        // Added without being made visible; points appear when the last active index is applied.
        addChildComponent(point.get());
        mPoints.push_back(std::move(point));
    }
    RegisterSlot<void()>("ResetPath", [this] { ResetPath(); });
    RegisterSlot<void()>("GenerateRandomPath", [this] { GenerateRandomPath(); });
}

// The points belong to mPoints, so they are detached here while the parent component is still
// whole.
JoystickPath::~JoystickPath()
{
    for (const std::unique_ptr<DraggablePoint>& point : mPoints)
        removeChildComponent(point.get());
}

// The caller owns the returned path. X, Y and both feedback roles are required; the rates, the
// last active index and the edited roles may stay at -1, an id that Value, Step, Write and Mirror
// accept.
JoystickPath* JoystickPath::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    const int count = ReadLeadingIntAttribute("nb-points", element, nullptr, 0);
    if (count < 1)
    {
        throw CException("JoystickPath needs at least 1 point (nb-points " + std::to_string(count) + ")",
                         kSourceLocation, __LINE__);
    }
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    const std::vector<std::int32_t> ids = MainThenListedIds(parameters);
    // A parameter's name is its "multiple_params" title when it has one, else its own name.
    std::vector<std::string> names(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const auto titled = std::find(parameters.mParamIds.begin(), parameters.mParamIds.end(), ids[i]);
        const auto index = static_cast<std::size_t>(titled - parameters.mParamIds.begin());
        if (titled != parameters.mParamIds.end() && index < parameters.mParamNames.size())
            names[i] = parameters.mParamNames[index];
        else if (shared.mParameterControllerGenerator != nullptr && ids[i] != -1)
            if (auto probe = shared.mParameterControllerGenerator->CreateParameterController(ids[i], nullptr, nullptr))
                names[i] = probe->GetName();
    }
    const auto n = static_cast<unsigned>(count);
    const std::vector<std::int32_t> table = BuildParameterTable(n, ids, names);
    for (unsigned j = 0; j < 2 * n; ++j)
        if (table[j] == -1)
            throw std::logic_error("JoystickPath mandatory X or Y param missing");
    if (table[4 * n + kFeedbackNextPoint] == -1 || table[4 * n + kFeedbackPositionInSegment] == -1)
        throw std::logic_error("JoystickPath mandatory feedback param missing");
    auto path = std::make_unique<JoystickPath>(name, shared.mParameterControllerGenerator, n, table);
    path->ReadAttributes(element, shared);
    return path.release();
}

void JoystickPath::ReadAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    ReadPointStyle(mPointStyle, element, shared);
    const XmlNode* style = shared.GetStyleNode(element);
    // Above the point count removing points would read the ids of another block.
    const int minPoints = ReadLeadingIntAttribute("min-points", element, style, 1);
    mMinPoints = std::clamp(minPoints, 1, static_cast<int>(mCount));
    if (mMinPoints != minPoints)
        CLOG("gui", CLog::kError, "JoystickPath ", getName().toStdString(), ": min-points ", minPoints,
             " is outside 1..", mCount, ", ", mMinPoints, " is used");
    mImageIndex = ReadLeadingIntAttribute("pt-img-index", element, style, -1);
    mSegmentColour = GetOptionalColourAttribute("segment-color", element, style, juce::Colour(0xFF358ABEu), shared);
    // The image flag is cleared in the shared looks and set for the point at mImageIndex alone;
    // the default of -1 matches no point. mSelectedStyle is the base from which SetSelected builds
    // both the selected and the plain look.
    PointStyle plain = mPointStyle;
    plain.mUseImage = false;
    mSelectedStyle = plain;
    mSelectedStyle.mRing = true;
    for (unsigned i = 0; i < mCount; ++i)
    {
        PointStyle look = plain;
        if (static_cast<int>(i) == mImageIndex)
            look.mUseImage = true;
        mPoints[i]->ApplyStyle(look);
    }
}

void JoystickPath::UpdateAfterChildrenLoading()
{
    // The stored path is shown as it is: the rules that answer a change (Edited Point kept within
    // the active points, an edited value copied to its point) write nothing while it loads, and
    // the stored Edited Point is selected once the last active index is known.
    mApplyingStoredState = true;
    UpdateViewFromAllParams();
    if (const std::int32_t edited = RoleId(kEditedPoint); edited != -1)
    {
        // A stored index past the active points selects the last active one: 5 with three active
        // points gives 2. The Edited Point parameter itself keeps its stored value.
        SelectEditedPoint(static_cast<unsigned>(std::clamp(Step(edited), 0, static_cast<int>(mLastActive))));
    }
    mApplyingStoredState = false;
}

void JoystickPath::SelectEditedPoint(unsigned index)
{
    if (index == mEditedIndex)
    {
        return;
    }
    SetSelected(mEditedIndex, false);
    // Has to change before the values are mirrored: a write to Edited X that is echoed back goes
    // to the point at mEditedIndex, and with the old index the previous point would receive the
    // new one's values.
    mEditedIndex = index;
    SetSelected(index, true);
    // kEditedX + block works only while the four Edited roles follow one another in the order of
    // the blocks.
    for (unsigned block = 0; block < 4; ++block)
    {
        if (PointId(block, index) != -1)
        {
            Mirror(RoleId(static_cast<Role>(kEditedX + block)), Value(PointId(block, index)));
        }
    }
}

DraggablePoint* JoystickPath::GetPoint(unsigned index) const
{
    return index < mPoints.size() ? mPoints[index].get() : nullptr;
}

int JoystickPath::GetPointSize() const
{
    return static_cast<int>(mPointScale * static_cast<float>(kPointSize));
}

// NaN becomes 0. It can come from CentreToValues when the component is exactly as wide or high as
// a point and the division is 0 / 0; an infinity from a zero divisor ends at 0 or 1.
juce::Point<float> JoystickPath::ClampPosition(float x, float y) const
{
    const auto unit = [](float v) { return std::isnan(v) || v < 0.0f ? 0.0f : std::min(v, 1.0f); };
    return {unit(x), unit(y)};
}

juce::Point<int> JoystickPath::CentreFor(float x, float y) const
{
    const int s = GetPointSize();
    return {static_cast<int>(static_cast<float>(getWidth() - s) * x + static_cast<float>(s) / 2.0f),
            static_cast<int>(static_cast<float>(getHeight() - s) * y + static_cast<float>(s) / 2.0f)};
}

void JoystickPath::PlacePoint(unsigned i, float x, float y)
{
    if (i >= mPoints.size())
        return;
    const juce::Point<int> centre = CentreFor(x, y);
    DraggablePoint& point = *mPoints[i];
    point.setTopLeftPosition(centre.x - point.getWidth() / 2, centre.y - point.getHeight() / 2);
}

// The inverse of CentreFor, with the y flip included, so the result is in parameter terms: at
// width 220 and size 20 a centre at 110 gives 0.5. A centre closer to the edge than half a point
// gives a value outside 0..1, which callers clamp.
juce::Point<float> JoystickPath::CentreToValues(juce::Point<int> centre) const
{
    const auto s = static_cast<float>(GetPointSize());
    const float x = (static_cast<float>(centre.x) - s / 2.0f) / (static_cast<float>(getWidth()) - s);
    float y = (static_cast<float>(centre.y) - s / 2.0f) / (static_cast<float>(getHeight()) - s);
    if (mInvertY)
        y = 1.0f - y;
    return {x, y};
}

float JoystickPath::Value(std::int32_t id)
{
    return id == -1 ? 0.0f : GetParameterController(id).GetNormalizedValue();
}

int JoystickPath::Step(std::int32_t id)
{
    if (id == -1)
        return 0;
    DeclarativeUI::IParameterController& controller = GetParameterController(id);
    const int items = controller.GetItemCount();
    return items > 0 ? controller.GetItemIndex()
                     : static_cast<int>(std::lround(controller.GetNormalizedValue() * static_cast<float>(mCount - 1)));
}

// Has three outcomes: nothing while the stored path loads, a direct set when the write answers a
// model change outside a press, and the press scope otherwise. An answer given during a press
// therefore joins that press.
void JoystickPath::Write(std::int32_t id, float value, bool notify)
{
    if (id == -1 || mApplyingStoredState)
        return;
    if (mAnsweringModel && !GetPressEditScope().IsPressHeld())
        SetParamValue(id, value, notify);
    else
        GetPressEditScope().SetParamValue(id, value, notify);
}

// Not stopped by mApplyingStoredState, so the Edited values can be filled from the selected point
// during loading too.
void JoystickPath::Mirror(std::int32_t id, float value)
{
    if (id != -1)
        SetParamValue(id, value, false);
}

void JoystickPath::WriteIndex(std::int32_t id, unsigned index)
{
    Write(id, DeclarativeUI::StepIndexToNormalized(static_cast<int>(index), static_cast<int>(mCount)));
}

void JoystickPath::PlacePointFromModel(unsigned i)
{
    float x = Value(PointId(0, i));
    float y = Value(PointId(1, i));
    if (mInvertY)
        y = 1.0f - y;
    const juce::Point<float> clamped = ClampPosition(x, y);
    PlacePoint(i, clamped.x, clamped.y);
}

// The sequence is scale, size, place: GetPointSize depends on mPointScale, and PlacePoint offsets
// by half the size that setBounds has just given the point.
void JoystickPath::UpdateChildrenBounds()
{
    mPointScale = GetScale();
    const int s = GetPointSize();
    for (unsigned i = 0; i < mCount; ++i)
    {
        mPoints[i]->setBounds(mPoints[i]->getX(), mPoints[i]->getY(), s, s);
        float x = Value(PointId(0, i));
        float y = Value(PointId(1, i));
        if (mInvertY)
            y = 1.0f - y;
        PlacePoint(i, x, y);
    }
    repaint();
}

juce::Point<float> JoystickPath::PointCentre(unsigned i) const
{
    const DraggablePoint& point = *mPoints[i];
    return {static_cast<float>(point.getX() + point.getWidth() / 2), static_cast<float>(point.getY() + point.getHeight() / 2)};
}

// Interpolates from the point before mFeedbackNext to that point: with next point 2 and position
// 0.25, x values of 10 and 50 give 20. Next point 1 at position 0, the very start of the path,
// shows no marker.
std::optional<juce::Point<float>> JoystickPath::MarkerCentre() const
{
    // A next point outside the path's points has no segment to stand on.
    if (mFeedbackNext <= 0 || mFeedbackNext >= static_cast<int>(mCount) || (mFeedbackNext == 1 && mFeedbackPosition == 0.0f))
        return std::nullopt;
    const float p = mFeedbackPosition;
    const juce::Point<float> from = PointCentre(static_cast<unsigned>(mFeedbackNext - 1));
    const juce::Point<float> to = PointCentre(static_cast<unsigned>(mFeedbackNext));
    return from * (1.0f - p) + to * p;
}

void JoystickPath::DrawComponent(juce::Graphics& g)
{
    SmartComponent::DrawComponent(g);
    const float k = GetScale();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (mShowAxes)
    {
        g.setColour(juce::Colour(0xFFD3D3D3u).withAlpha(static_cast<juce::uint8>(89)));
        g.drawLine(w / 2.0f, 0.0f, w / 2.0f, h, 4.0f * k);
        g.drawLine(0.0f, h / 2.0f, w, h / 2.0f, 4.0f * k);
    }
    g.setColour(mSegmentColour);
    // mLastActive is an index, so 3 gives the segments 0-1, 1-2 and 2-3. The marker below reuses
    // the segment colour and is drawn over the lines.
    for (unsigned i = 0; i < mLastActive && i + 1 < mCount; ++i)
        g.drawLine(juce::Line<float>(PointCentre(i), PointCentre(i + 1)), 4.0f * k);
    if (const auto marker = MarkerCentre())
    {
        const float d = mMarkerSize * k;
        g.fillEllipse(marker->x - d / 2.0f, marker->y - d / 2.0f, d, d);
    }
}

void JoystickPath::SetSelected(unsigned index, bool selected)
{
    if (index >= mPoints.size())
        return;
    PointStyle look = mSelectedStyle;
    look.mRing = selected;
    // Worked out again for either state, because the base style has the image switched off and
    // selecting a point would otherwise drop its image.
    look.mUseImage = static_cast<int>(index) == mImageIndex;
    mPoints[index]->ApplyStyle(look);
}

void JoystickPath::RemoveLastPoint()
{
    if (mLastActive == 0)
        return;
    // Held in a local because mLastActive can change as soon as the first write is echoed back.
    // The selection moves to the new last point; the callers check the minimum beforehand.
    const unsigned j = mLastActive - 1;
    WriteIndex(RoleId(kLastActivePointIndex), j);
    if (RoleId(kEditedPoint) != -1)
        WriteIndex(RoleId(kEditedPoint), j);
}

void JoystickPath::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // Opened for whichever button is down, even if nothing gets written, to pair with the EndPress
    // in mouseUp. The writes of one click thus share one press.
    GetPressEditScope().BeginPress();
    if (event.mods.isRightButtonDown())
    {
        // mLastActive is an index and mMinPoints a count, hence the - 1: with min-points 2 and
        // points 0 and 1 active, 1 > 1 is false and the path stays.
        if (static_cast<int>(mLastActive) > mMinPoints - 1)
            RemoveLastPoint();
        return;
    }
    if (mLastActive >= mCount - 1 || !event.mods.isLeftButtonDown())
        return;
    const unsigned j = mLastActive + 1;
    if (RoleId(kEditedPoint) != -1)
        WriteIndex(RoleId(kEditedPoint), j);
    WriteIndex(RoleId(kLastActivePointIndex), j);
    const juce::Point<float> values = CentreToValues(event.getPosition());
    const juce::Point<float> clamped = ClampPosition(values.x, values.y);
    Write(PointId(0, j), clamped.x);
    Write(PointId(1, j), clamped.y);
}

void JoystickPath::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    GetPressEditScope().EndPress();
}

void JoystickPath::PointPressed(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    GetPressEditScope().BeginPress();
    // A right press on a point does the same as one on the background: it removes the last point,
    // not the one pressed.
    if (event.mods.isRightButtonDown())
    {
        if (static_cast<int>(mLastActive) > mMinPoints - 1)
            RemoveLastPoint();
        return;
    }
    if (event.mods.isLeftButtonDown() && RoleId(kEditedPoint) != -1)
        WriteIndex(RoleId(kEditedPoint), static_cast<unsigned>(index));
}

void JoystickPath::PointReleased(DraggablePoint*, int, juce::Point<int>, const juce::MouseEvent&)
{
    GetPressEditScope().EndPress();
}

void JoystickPath::PointDoubleClicked(DraggablePoint*, int index, const juce::MouseEvent&)
{
    if (index != 0)
        return;
    Write(PointId(0, 0), 0.5f);
    Write(PointId(1, 0), 0.5f);
}

void JoystickPath::PointDragged(DraggablePoint*, int index, juce::Point<int> centre, const juce::MouseEvent& event)
{
    if (index < 0 || static_cast<unsigned>(index) >= mCount)
        return;
    const auto i = static_cast<unsigned>(index);
    // These are already parameter values with y flipped back, so they compare directly with the
    // first point's. Snapping needs both axes within kSnapDistance, and holding shift turns it
    // off.
    juce::Point<float> values = CentreToValues(centre);
    const float firstX = Value(PointId(0, 0));
    const float firstY = Value(PointId(1, 0));
    // The path closes on its first point: a point dropped near it takes its place exactly.
    if (!event.mods.isShiftDown() && i != 0 && std::abs(values.x - firstX) < kSnapDistance &&
        std::abs(values.y - firstY) < kSnapDistance)
        values = {firstX, firstY};
    else
        values = ClampPosition(values.x, values.y);
    Write(PointId(0, i), values.x);
    Write(PointId(1, i), values.y);
}

void JoystickPath::UpdateViewFromModel(std::int32_t paramId)
{
    const auto found = std::find(mTable.begin(), mTable.end(), paramId);
    // -1 is tested on its own because unbound entries hold it and the search would match the first
    // of them.
    if (paramId == -1 || found == mTable.end())
    {
        repaint();
        return;
    }
    const auto place = static_cast<unsigned>(found - mTable.begin());
    const std::int32_t editedPoint = RoleId(kEditedPoint);
    // Restored on the way out: the writes below are echoed back here.
    const juce::ScopedValueSetter<bool> answering(mAnsweringModel, true);
    if (place >= 4 * mCount)
    {
        switch (place - 4 * mCount)
        {
        case kLastActivePointIndex:
        {
            const int step = std::clamp(Step(paramId), 0, static_cast<int>(mCount) - 1);
            // Raised to the minimum length: with min-points 3, a step of 0 leaves points 0..2
            // shown. The raised index is kept in mLastActive and not written back to the
            // parameter.
            mLastActive = static_cast<unsigned>(std::max(mMinPoints - 1, step));
            for (unsigned i = 0; i < mCount; ++i)
                mPoints[i]->setVisible(i <= mLastActive);
            // With just the first point active the edited index is set to 0; once a second is
            // active, an edited index of 0 is moved to 1.
            if (editedPoint != -1)
            {
                if (mLastActive == 0)
                    WriteIndex(editedPoint, 0);
                else if (mEditedIndex == 0)
                    WriteIndex(editedPoint, 1);
            }
            break;
        }
        case kEditedPoint:
        {
            const auto v = static_cast<unsigned>(std::clamp(Step(paramId), 0, static_cast<int>(mCount) - 1));
            if (mLastActive == 0 && v != 0)
            {
                WriteIndex(paramId, 0);
                break;
            }
            // An index past the active points is corrected, not selected; the corrected value
            // arrives as another update, and that one selects the point.
            if (v > mLastActive)
            {
                WriteIndex(paramId, mLastActive);
                break;
            }
            SelectEditedPoint(v);
            break;
        }
        case kEditedX:
        case kEditedY:
        case kEditedRateSynced:
        case kEditedRateUnSynced:
        {
            const unsigned block = place - 4 * mCount - kEditedX;
            Write(PointId(block, mEditedIndex), Value(paramId));
            break;
        }
        case kFeedbackNextPoint:
            mFeedbackNext = Step(paramId);
            break;
        case kFeedbackPositionInSegment:
            mFeedbackPosition = Value(paramId);
            break;
        default:
            break;
        }
        repaint();
        return;
    }
    // The table runs block by block: with 4 points, place 6 is block 1, point 2, the Y of the
    // third point. A rate change moves no component, so placing is limited to blocks 0 and 1.
    const unsigned block = place / mCount;
    const unsigned i = place % mCount;
    if (block < 2)
        PlacePointFromModel(i);
    if (i == mEditedIndex)
        Mirror(RoleId(static_cast<Role>(kEditedX + block)), Value(paramId));
    repaint();
}

// Shortens the path to its minimum and gives the rates of all points the default of the first
// point's rate; X and Y are not written. A rate block that is not bound is skipped.
void JoystickPath::ResetPath()
{
    WriteIndex(RoleId(kLastActivePointIndex), static_cast<unsigned>(mMinPoints - 1));
    for (const unsigned block : {3u, 2u})
    {
        const std::int32_t first = PointId(block, 0);
        if (first == -1)
            continue;
        const float value = GetParameterController(first).GetDefaultValue();
        for (unsigned i = 0; i < mCount; ++i)
            Write(PointId(block, i), value, false);
    }
}

void JoystickPath::GenerateRandomPath()
{
    // A single point has no path to draw (k below would be taken modulo 0).
    if (mCount < 2)
        return;
    const auto n = [this] { return mRandom(); };
    const auto r = [&] { return static_cast<float>(n()) * (1.0f / 32767.0f); };
    // k lies in 0..mCount - 2, so the last active index is at least 1: with 8 points, a draw of 20
    // gives 20 % 7 = 6 and a last index of 7. The first point keeps its place, as the loop starts
    // at 1.
    const unsigned k = static_cast<unsigned>(n()) % (mCount - 1);
    WriteIndex(RoleId(kLastActivePointIndex), k + 1);
    for (unsigned i = 1; i <= k + 1; ++i)
    {
        Write(PointId(0, i), r());
        Write(PointId(1, i), r());
        // One draw serves the synced and the unsynced rate, so both receive the same normalized
        // value.
        const float rate = r();
        Write(PointId(2, i), rate);
        Write(PointId(3, i), rate);
    }
}

} // namespace Corvane::JuceCorvaneLib
