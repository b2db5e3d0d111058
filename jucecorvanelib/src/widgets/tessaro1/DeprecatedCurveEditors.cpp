/*
 * Draws and edits a curve whose points are child components, held in mPoints in ascending x order,
 * and ties its velocity form to instrument parameters. A point's mouse handlers call the owner's
 * virtual PointPressed, MovePoint and PressEnded. The base class limits positions and rebuilds the
 * paths, and the velocity class then writes the result to the parameters inside a press that
 * begins on mouse down and ends on release. In the other direction UpdateViewFromModel moves or
 * recreates points from parameter values. UpdateAfterChildrenLoading has to run first, since it
 * records the reference height used for later scaling.
 */
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedCurveEditors.h"
#include "jucecorvanelib/src/widgets/curves/BasicCurveEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{

constexpr const char* kBgImage = "bg-image";
constexpr const char* kBgImageHover = "bg-image-hover";

/// atoi of the element's own attribute (no style fallback); 0 when absent.
int OwnIntAttribute(const XmlNode* element, std::string_view name)
{
    // The value is passed on with its explicit length, as atoi needs a terminated string. Text
    // that does not start with a number gives 0, the same as a missing attribute.
    const XmlAttribute* attribute = FindAttribute(name, element, nullptr);
    return attribute == nullptr ? 0 : std::atoi(std::string(attribute->value(), attribute->value_size()).c_str());
}

} // namespace

// ---- DeprecatedBasicPoint -------------------------------------------------------------------

DeprecatedBasicCurveEditor::DeprecatedBasicPoint::DeprecatedBasicPoint(const std::string& name,
                                                                       DeprecatedBasicCurveEditor* owner)
    : SmartComponent(name), mOwner(owner)
{
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDown(const juce::MouseEvent& event)
{
    // The drag offset counts from the press, so mouseDrag adds it to this fixed start. Adding it
    // to the current position would count earlier movement again.
    mPressPosition = getPosition();
    // The right button may delete this point.
    juce::Component::SafePointer<DeprecatedBasicPoint> self(this);
    // This can end in DeleteChild on this very object, so members may be touched afterwards only
    // if the SafePointer is still set.
    mOwner->PointPressed(mIndex, event);
    if (self != nullptr)
        mIsDragging = true;
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    const juce::Point<int> offset = event.getOffsetFromDragStart();
    // First a coarse limit to the editor's area: a press at x 100 dragged by -150 gives 0.
    // ConstrainPoint then narrows it to the neighbours and to the point's own size.
    const int x = std::clamp(mPressPosition.x + offset.x, 0, mOwner->getWidth());
    const int y = std::clamp(mPressPosition.y + offset.y, 0, mOwner->getHeight());
    mOwner->MovePoint(mIndex, x, y);
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseUp(const juce::MouseEvent&)
{
    mIsDragging = false;
    mOwner->PressEnded();
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void DeprecatedBasicCurveEditor::DeprecatedBasicPoint::DrawComponent(juce::Graphics& g)
{
    // While dragged, the point shows its hover image stretched to its bounds, and nothing if that
    // image is not valid. Otherwise the base class draws it.
    if (!mIsDragging)
    {
        SmartComponent::DrawComponent(g);
        return;
    }
    const juce::Image hover = GetImage(kBgImageHover);
    if (hover.isValid())
        g.drawImage(hover, getLocalBounds().toFloat());
}

// ---- DeprecatedBasicCurveEditor -------------------------------------------------------------

DeprecatedBasicCurveEditor::DeprecatedBasicCurveEditor(const std::string& name) : SmartComponent(name) {}

DeprecatedBasicCurveEditor::~DeprecatedBasicCurveEditor()
{
    // The children own the point objects and mPoints only refers to them, so the list is emptied
    // before the objects go.
    mPoints.clear();
    DeleteAllChildren();
}

int DeprecatedBasicCurveEditor::GetCurrentPointSize() const noexcept
{
    // Until UpdateAfterChildrenLoading has recorded a reference height there is nothing to scale
    // by, and the unscaled size avoids a division by zero.
    if (mReferenceHeight <= 0)
        return mPointSize;
    // Multiplies before dividing, in 64 bits, so the product cannot overflow. With reference
    // height 200 and size 40, a height of 300 gives 60.
    return static_cast<int>(static_cast<std::int64_t>(getHeight()) * mPointSize / mReferenceHeight);
}

juce::Point<int> DeprecatedBasicCurveEditor::CentreOf(const DeprecatedBasicPoint& point)
{
    return point.getPosition() + juce::Point<int>(point.getWidth() / 2, point.getHeight() / 2);
}

// A point hands its stored index to the owner on a press or drag, so this must follow each
// insertion into or removal from mPoints.
void DeprecatedBasicCurveEditor::Renumber() noexcept
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints[i]->mIndex = static_cast<int>(i);
}

void DeprecatedBasicCurveEditor::MovePoint(int index, int x, int y)
{
    ConstrainPoint(index, x, y);
    RebuildPaths();
}

void DeprecatedBasicCurveEditor::PointPressed(int index, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        return;
    // RemovePoint additionally refuses the two end points. The paths are rebuilt in that case too,
    // which leaves the same curve.
    if (index >= 0 && index < GetNumPoints())
    {
        RemovePoint(index);
        RebuildPaths();
    }
}

void DeprecatedBasicCurveEditor::AddPoint(double x, double y)
{
    // Coordinates are fractions of the span left after subtracting the point's size, so 1.0 puts
    // the point flush with the far edge. In a width of 440 with size 40, x = 0.5 gives a left edge
    // of 200.
    const int s = GetCurrentPointSize();
    const int px = static_cast<int>((getWidth() - s) * x);
    const int py = static_cast<int>((getHeight() - s) * y);
    auto* point = new DeprecatedBasicPoint(getName().toStdString() + std::to_string(mPoints.size()), this);
    point->setBounds(px, py, s, s);
    for (const char* key : {kBgImage, kBgImageHover})
    {
        const std::string path = GetImagePath(key);
        if (!path.empty())
            point->SetImagePath(key, path, false);
    }
    // The point joins both JUCE's component tree and the SmartComponent child list. DeleteChild
    // and DeleteAllChildren later free it through the latter.
    addAndMakeVisible(point);
    AddChild(point);
    // Inserting before the first point with a larger x keeps the list sorted. A point with an
    // equal x goes after those already there, which UpdateViewFromModel relies on when it appends
    // points at the right edge.
    const auto at = std::find_if(mPoints.begin(), mPoints.end(),
                                 [px](const DeprecatedBasicPoint* p) { return p->getX() > px; });
    mPoints.insert(at, point);
    Renumber();
}

void DeprecatedBasicCurveEditor::RemovePoint(int index)
{
    // Keeps both ends of the curve. With two points or fewer no index passes this test.
    if (index <= 0 || index >= GetNumPoints() - 1)
        return;
    DeprecatedBasicPoint* point = mPoints[static_cast<std::size_t>(index)];
    // Taken out of the list before it is deleted, so mPoints never holds a pointer to a freed
    // point.
    mPoints.erase(mPoints.begin() + index);
    DeleteChild(point);
    Renumber();
}

// The x limits are what keep mPoints sorted without re-sorting. Neighbours may share an x but not
// pass each other: between neighbours at 100 and 250, a request for 300 ends at 250. An index out
// of range is ignored.
void DeprecatedBasicCurveEditor::ConstrainPoint(int index, int x, int y)
{
    const int count = GetNumPoints();
    if (index < 0 || index >= count)
        return;
    const int s = GetCurrentPointSize();
    const int w = getWidth();
    const int h = getHeight();
    auto xOf = [this](int i) { return mPoints[static_cast<std::size_t>(i)]->getX(); };
    int minX = 0;
    int maxX = 0;
    if (index == 0)
    {
        // A fixed first point has equal limits, so it moves only vertically. The last point is
        // treated the same way at w - s.
        minX = 0;
        maxX = mFirstXAxisFixed ? 0 : (count > 1 ? xOf(1) : w - s);
    }
    else if (index == count - 1)
    {
        minX = mLastXAxisFixed ? w - s : xOf(index - 1);
        maxX = w - s;
    }
    else
    {
        minX = xOf(index - 1);
        maxX = xOf(index + 1);
    }
    // Written with min and max because the limits can cross, for example when the left neighbour
    // lies beyond w - s after a resize. The upper limit then wins, whereas std::clamp would be
    // undefined.
    const int newX = std::min(maxX, std::max(minX, x));
    const int newY = std::min(h - s, std::max(0, y));
    mPoints[static_cast<std::size_t>(index)]->setTopLeftPosition(newX, newY);
}

void DeprecatedBasicCurveEditor::ConstrainAllPoints()
{
    // Runs from left to right, so each point is limited by a left neighbour that has already been
    // corrected. The paths are rebuilt once at the end.
    for (int i = 0; i < GetNumPoints(); ++i)
    {
        const DeprecatedBasicPoint* point = mPoints[static_cast<std::size_t>(i)];
        ConstrainPoint(i, point->getX(), point->getY());
    }
    RebuildPaths();
}

void DeprecatedBasicCurveEditor::RebuildPaths()
{
    // Without points the previous paths stay as they are.
    if (mPoints.empty())
        return;
    std::vector<juce::Point<int>> centres;
    centres.reserve(mPoints.size());
    for (const DeprecatedBasicPoint* point : mPoints)
        centres.push_back(CentreOf(*point));
    // A gap of 1 or more separates the segments and scales with the height as the points do: gap
    // 10 at reference height 200 becomes 15 at height 300.
    const bool separate = mGapSize >= 1;
    const int gap = separate && mReferenceHeight > 0
                        ? static_cast<int>(std::trunc(static_cast<double>(mGapSize) * getHeight() / mReferenceHeight))
                        : mGapSize;
    if (BuildCurvePaths(centres, separate, gap, getWidth(), getHeight(), mCurvePath, mFillPath))
        repaint();
}

void DeprecatedBasicCurveEditor::ClearPoints()
{
    mPoints.clear();
    DeleteAllChildren();
}

void DeprecatedBasicCurveEditor::ResetPoints()
{
    ClearPoints();
    // Here y counts downwards, so these land at (0, h - s) and (w - s, 0).
    AddPoint(0.0, 1.0);
    AddPoint(1.0, 0.0);
    ConstrainAllPoints();
}

void DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading()
{
    // Must be set before ResetPoints, because AddPoint asks for the scaled size. The height at
    // this moment becomes scale 1.
    mReferenceHeight = getHeight();
    mLastBounds = getBounds();
    int w = 0;
    int h = 0;
    // The width of the background image gives the side of the square points, with 40 used when
    // there is no usable image.
    mPointSize = GetImageSize(kBgImage, w, h) && w > 0 ? w : 40;
    ResetPoints();
}

void DeprecatedBasicCurveEditor::DrawComponent(juce::Graphics& g)
{
    const float k = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight)
                                         : 1.0f;
    // The fill below the curve uses half of this colour's alpha: 255 halves to 127.5 and becomes
    // 128.
    const juce::Colour colour = Foreground().GetColour();
    // This editor rounds the halved alpha away from zero.
    const auto half = static_cast<juce::uint8>(std::min(255L, std::lround(colour.getAlpha() * 0.5)));
    DrawCurveWithFill(g, mCurvePath, mFillPath, colour, colour.withAlpha(half), k, static_cast<float>(getHeight()));
}

void DeprecatedBasicCurveEditor::UpdateChildrenBounds()
{
    // Nothing to scale yet. UpdateAfterChildrenLoading records the bounds when it creates the
    // first points.
    if (mPoints.empty())
        return;
    const int w = getWidth();
    const int h = getHeight();
    int e = mReferenceHeight > 0 ? static_cast<int>(static_cast<double>(h) / mReferenceHeight * mPointSize)
                                 : mPointSize;
    // An even side lets CentreOf halve it exactly. Size 40 at reference height 200 and height 155
    // gives 31, raised to 32.
    if (e % 2 != 0)
        ++e;
    for (DeprecatedBasicPoint* point : mPoints)
    {
        // Scales from the bounds of the previous layout: x 100 in a width of 400 becomes 150 in a
        // width of 600. A previous width of zero leaves x unchanged.
        const int x = mLastBounds.getWidth() > 0
                          ? static_cast<int>(static_cast<double>(point->getX()) / mLastBounds.getWidth() * w)
                          : point->getX();
        const int y = mLastBounds.getHeight() > 0
                          ? static_cast<int>(static_cast<double>(point->getY()) / mLastBounds.getHeight() * h)
                          : point->getY();
        point->setBounds(x, y, e, e);
    }
    // Updated only after the loop, which still needs the old size.
    mLastBounds = getBounds();
    // Point size follows the height alone, so after a change of width the scaled positions can
    // break the limits and have to be checked again.
    ConstrainAllPoints();
}

void DeprecatedBasicCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (!event.mods.isLeftButtonDown() || GetNumPoints() >= mMaxPoints || mPoints.empty())
        return;
    const int b = mPoints.front()->getWidth();
    const double spanX = getWidth() - b;
    const double spanY = getHeight() - b;
    // The spans are divisors below, so an editor no larger than its points takes no new ones.
    if (spanX <= 0.0 || spanY <= 0.0)
        return;
    // Puts the new point's centre under the cursor: in a width of 440 with b = 40, a click at 120
    // gives 0.25, a left edge of 100 and a centre of 120. Clicks near the border give fractions
    // outside 0 to 1, which ConstrainAllPoints brings back.
    AddPoint((event.x - b / 2.0) / spanX, (event.y - b / 2.0) / spanY);
    mModifiedSinceLoad = true;
    ConstrainAllPoints();
}

void DeprecatedBasicCurveEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    // JUCE sends the release to the component that took the press, so a press that added a point
    // ends here and not in the new point.
    PressEnded();
}

// ---- DeprecatedVelocityCurveEditor ----------------------------------------------------------

DeprecatedVelocityCurveEditor::DeprecatedVelocityCurveEditor(const std::string& name,
                                                             IParameterControllerGenerator* generator,
                                                             const std::vector<std::int32_t>& ids)
    : DeprecatedBasicCurveEditor(name), IViewControlled(generator, std::vector<std::int32_t>{}, this)
{
    // Fewer than two points would leave the end points without a neighbour or parameters.
    constexpr std::size_t kFixed = kNoteCount + 1;
    // The smallest valid list has 133 ids: 128 markers, the count and two x/y pairs. The size test
    // comes first, so the unsigned subtraction cannot wrap.
    if (ids.size() < kFixed + 4 || (ids.size() - kFixed) % 2 != 0)
        THROW_CEXCEPTION("Velocity curve editor - Wrong number of curve parameters");
    // The base class was given an empty list, so controllers are set up only once the number of
    // ids has been checked.
    InitParameterControllers(ids);
    mMarkerParamIds.assign(ids.begin(), ids.begin() + kNoteCount);
    mPointCountParamId = ids[kNoteCount];
    mPointParamIds.assign(ids.begin() + kFixed, ids.end());
    // One point per x/y pair. The base mouseDown stops adding at this number, so an added point
    // has parameters to live in.
    mMaxPoints = static_cast<int>(mPointParamIds.size() / 2);
}

DeprecatedVelocityCurveEditor::~DeprecatedVelocityCurveEditor()
{
    // Ends the marker ticks before the arrays they use are destroyed.
    stopTimer();
}

SmartComponent* DeprecatedVelocityCurveEditor::Create(const XmlNode* element, const std::string& title,
                                                      SShared& shared)
{
    const ParametersAttributes parameters = GetParametersAttributes(element, title, shared, "param");
    // Held by a unique_ptr so that an exception during set-up frees the editor. The caller takes
    // ownership on release.
    auto editor = std::make_unique<DeprecatedVelocityCurveEditor>(title, shared.mParameterControllerGenerator,
                                                                  parameters.mParamIds);
    // Only the number 1 turns this on; a word such as "true" reads as 0.
    editor->SetFirstXAxisFixed(OwnIntAttribute(element, "firstxaxisfixed") == 1);
    editor->SetLastXAxisFixed(OwnIntAttribute(element, "lastxaxisfixed") == 1);
    editor->SetGapSize(OwnIntAttribute(element, "gap-size"));
    return editor.release();
}

void DeprecatedVelocityCurveEditor::WriteParam(std::int32_t paramId, float value)
{
    GetPressEditScope().SetParamValue(paramId, value, false);
}

void DeprecatedVelocityCurveEditor::PressEnded()
{
    GetPressEditScope().EndPress();
}

void DeprecatedVelocityCurveEditor::MovePoint(int index, int x, int y)
{
    // The base call comes first so that the parameters receive the limited position and not the
    // requested one.
    DeprecatedBasicCurveEditor::MovePoint(index, x, y);
    WritePointsToParameters();
}

void DeprecatedVelocityCurveEditor::PointPressed(int index, const juce::MouseEvent& event)
{
    // Opened before the base call, so that the writes after a removal fall inside the press.
    GetPressEditScope().BeginPress();
    const int before = GetNumPoints();
    DeprecatedBasicCurveEditor::PointPressed(index, event);
    // A left press changes nothing yet; the parameters are written as the point is dragged.
    if (!event.mods.isRightButtonDown())
        return;
    WritePointsToParameters();
    // A removed point gets no mouse up: its press ends here.
    if (GetNumPoints() != before)
        PressEnded();
}

void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    GetPressEditScope().BeginPress();
    DeprecatedBasicCurveEditor::mouseDown(event);
    // Written after the base call, which may have inserted a point and so shifted the later points
    // to other parameter pairs.
    if (event.mods.isLeftButtonDown())
        WritePointsToParameters();
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading();
    // The count goes first, because UpdateViewFromModel ignores coordinates of points that do not
    // exist yet.
    UpdateViewFromModel(mPointCountParamId);
    for (const std::int32_t id : std::vector<std::int32_t>(mPointParamIds))
        UpdateViewFromModel(id);
}

bool DeprecatedVelocityCurveEditor::HasPointSpan() const noexcept
{
    const int s = GetCurrentPointSize();
    return getWidth() - s > 0 && getHeight() - s > 0;
}

void DeprecatedVelocityCurveEditor::WritePointsToParameters()
{
    // No larger than its points, the editor has no span to place them in: the parameters keep
    // the curve they hold rather than take a division by zero.
    if (!HasPointSpan())
    {
        // The message appears once per editor, as the flag is never cleared; a drag would
        // otherwise repeat it with each movement.
        if (!mSpanRefusalLogged)
        {
            CLOG("gui", CLog::kError, "Velocity curve editor ", getName().toStdString(), ": ", getWidth(), " x ",
                 getHeight(), " leaves no room for its ", GetCurrentPointSize(),
                 " px points; the curve parameters are left as they are");
        }
        mSpanRefusalLogged = true;
        return;
    }
    // The count parameter holds the last point's index among its own values, as the calibrator
    // and the sound engine read it; UpdateViewFromModel reads it back by the same rule.
    const int countValues = GetParameterController(mPointCountParamId).GetItemCount();
    // Four points are stored as index 3, and the reader adds the 1 back.
    WriteParam(mPointCountParamId, StepIndexToNormalized(GetNumPoints() - 1, countValues));
    const int s = GetCurrentPointSize();
    const float spanX = static_cast<float>(getWidth() - s);
    const float spanY = static_cast<float>(getHeight() - s);
    for (int i = 0; i < GetNumPoints() && 2 * i + 1 < static_cast<int>(mPointParamIds.size()); ++i)
    {
        const DeprecatedBasicPoint* point = GetPoint(i);
        WriteParam(mPointParamIds[static_cast<std::size_t>(2 * i)], static_cast<float>(point->getX()) / spanX);
        // The parameter grows upwards while pixels grow downwards: with a height of 240 and size
        // 40, y = 50 is stored as 1 - 50 / 200 = 0.75.
        WriteParam(mPointParamIds[static_cast<std::size_t>(2 * i + 1)],
                   1.0f - static_cast<float>(point->getY()) / spanY);
    }
}

std::vector<std::pair<float, float>> DeprecatedVelocityCurveEditor::GetPoints()
{
    std::vector<std::pair<float, float>> points;
    if (!HasPointSpan())
    {
        // The shown points cannot be normalised: the curve is the one the parameters hold.
        const int count = std::clamp(GetParameterController(mPointCountParamId).GetItemIndex() + 1, 0, mMaxPoints);
        // The count was limited to mMaxPoints, so both indices stay inside mPointParamIds.
        for (int i = 0; i < count; ++i)
            points.emplace_back(
                GetParameterController(mPointParamIds[static_cast<std::size_t>(2 * i)]).GetNormalizedValue(),
                GetParameterController(mPointParamIds[static_cast<std::size_t>(2 * i + 1)]).GetNormalizedValue());
        return points;
    }
    const int s = GetCurrentPointSize();
    const float spanX = static_cast<float>(getWidth() - s);
    const float spanY = static_cast<float>(getHeight() - s);
    for (const DeprecatedBasicPoint* point : mPoints)
        points.emplace_back(static_cast<float>(point->getX()) / spanX,
                            1.0f - static_cast<float>(point->getY()) / spanY);
    return points;
}

void DeprecatedVelocityCurveEditor::UpdateViewFromModel(std::int32_t paramId)
{
    const auto marker = std::find(mMarkerParamIds.begin(), mMarkerParamIds.end(), paramId);
    if (marker != mMarkerParamIds.end())
    {
        const auto m = static_cast<std::size_t>(marker - mMarkerParamIds.begin());
        const float v = GetParameterController(paramId).GetNormalizedValue();
        // Zero starts no marker, and the negated form also rejects a NaN.
        if (!(v > 0.0f && v <= 1.0f))
            return;
        // A repeated note starts again at full life: 20 ticks of 60 ms, about 1.2 seconds. The
        // markers share one timer.
        mMarkerLife[m] = kMarkerTicks;
        mMarkerPosition[m] = v;
        startTimer(kMarkerIntervalMs);
    }

    const auto pointParam = std::find(mPointParamIds.begin(), mPointParamIds.end(), paramId);
    if (pointParam != mPointParamIds.end())
    {
        // The x and y ids of a pair lead to the same point: offsets 6 and 7 both give point 3.
        // Both coordinates are then read, whichever one changed.
        const auto l = static_cast<int>((pointParam - mPointParamIds.begin()) / 2);
        if (l < GetNumPoints())
        {
            const float vx = GetParameterController(mPointParamIds[static_cast<std::size_t>(2 * l)]).GetNormalizedValue();
            const float vy =
                GetParameterController(mPointParamIds[static_cast<std::size_t>(2 * l + 1)]).GetNormalizedValue();
            const int s = GetCurrentPointSize();
            const int x = static_cast<int>((getWidth() - s) * vx);
            const int y = static_cast<int>((getHeight() - s) * (1.0f - vy));
            DeprecatedBasicPoint* point = GetPoint(l);
            // An unchanged pixel position skips the limiting and the path rebuild, as when the
            // value matches what is already shown.
            if (point->getPosition() != juce::Point<int>(x, y))
            {
                point->setTopLeftPosition(x, y);
                ConstrainAllPoints();
            }
        }
    }

    if (paramId == mPointCountParamId)
    {
        const int n = GetParameterController(paramId).GetItemIndex() + 1;
        // Fewer than two points is refused, since the curve needs both its ends.
        if (n != GetNumPoints() && n >= 2)
        {
            // A new count discards the shown positions. The extra points wait at the right edge,
            // so when coordinates arrive from left to right, a waiting neighbour does not hold a
            // point back.
            ResetPoints();
            for (int i = 2; i < n; ++i)
                AddPoint(1.0, 1.0);
            RebuildPaths();
        }
    }
}

void DeprecatedVelocityCurveEditor::timerCallback()
{
    bool alive = false;
    for (int& life : mMarkerLife)
    {
        // Counts down to 0 and stays there; the timer runs while a marker is left.
        if (life >= 1 && life <= kMarkerTicks)
            --life;
        alive = alive || life != 0;
    }
    if (!alive)
        stopTimer();
    // Also needed on the final tick, to wipe the last marker from the screen.
    repaint();
}

void DeprecatedVelocityCurveEditor::DrawComponent(juce::Graphics& g)
{
    DeprecatedBasicCurveEditor::DrawComponent(g);
    if (GetNumPoints() < 2)
        return;
    const int a = GetCurrentPointSize();
    const int w = getWidth();
    const int h = getHeight();
    for (std::size_t m = 0; m < mMarkerLife.size(); ++m)
    {
        if (mMarkerLife[m] <= 0)
            continue;
        // Fades with the remaining life: 20 ticks give alpha 255, 5 ticks give 64.
        const auto alpha = static_cast<juce::uint8>(std::lround(255.0 * std::min(1.0, mMarkerLife[m] * 0.05)));
        // Uses the same span as the points plus half a point, so a marker lines up with point
        // centres: position 0.5 in a width of 440 with size 40 gives 220.
        const int x = static_cast<int>((w - a) * mMarkerPosition[m] + a / 2);
        int j = 1;
        // Finds the right end of the segment containing x. Stopping at the last point means that
        // an x beyond the curve uses the last segment.
        while (j < GetNumPoints() - 1 && CentreOf(*GetPoint(j)).x <= x)
            ++j;
        const juce::Point<int> p0 = CentreOf(*GetPoint(j - 1));
        const juce::Point<int> p1 = CentreOf(*GetPoint(j));
        // Straight-line interpolation: from (20, 220) to (420, 20), x = 220 gives 120. A vertical
        // segment takes the right point's y, which avoids dividing by zero.
        const double y = p1.x == p0.x ? p1.y
                                       : p0.y + (static_cast<double>(x) - p0.x) * (p1.y - p0.y) / (p1.x - p0.x);
        // From here the marker is a column one pixel wide, from the curve down to the bottom edge,
        // so a y at or below that edge leaves nothing to draw.
        if (!(y < h))
            continue;
        g.setColour(juce::Colour(211, 211, 211).withAlpha(alpha));
        g.fillRect(juce::Rectangle<float>(static_cast<float>(x), static_cast<float>(y), 1.0f,
                                          static_cast<float>(h - y)));
    }
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
