/*
 * Adds three mouse and parameter tools on top of an envelope editor T. SetAttributes maps
 * parameter names to list positions and registers the object as a listener of its own editor, so
 * the OnPoint callbacks keep mCentres, a pixel cache with one centre per live point, in step with
 * the points. UpdateViewFromModel turns parameter changes into regeneration or a new tool and
 * passes the rest to T. The mouse handlers either stretch a range with the right button or stamp
 * the tool into grid columns; both read mCentres, so a wrong cache means edits on the wrong
 * points.
 */
#include "jucecorvanelib/src/widgets/envelopes/MsegRegenDrawingFeature.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"

#include "basictools/math/mapping/MapRangeWithCurve.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

template <class T>
MsegRegenDrawingFeature<T>::MsegRegenDrawingFeature(const std::string& name,
                                                    DeclarativeUI::IParameterControllerGenerator* generator,
                                                    const std::vector<std::int32_t>& ids)
    : T(name, generator, ids)
{
}

template <class T> MsegRegenDrawingFeature<T>::~MsegRegenDrawingFeature()
{
    // The object is its own listener, so it unregisters here, while the members its callbacks use
    // and the base T still exist.
    this->RemoveEnvelopeListener(this);
}

template <class T>
void MsegRegenDrawingFeature<T>::SetAttributes(const std::vector<std::string>& names, const XmlNode* element,
                                               DeclarativeUI::SShared& shared)
{
    // T reads its own attributes first; the loop below then picks out the three extra parameters.
    // A name that is not found leaves its index at -1, which the p >= 0 tests in
    // UpdateViewFromModel treat as no such parameter.
    T::SetAttributes(names, element, shared);
    for (std::size_t p = 0; p < names.size(); ++p)
    {
        const std::string& name = names[p];
        if (name == "Regen On")
            mRegenOnParam = static_cast<int>(p);
        // A substring match, unlike the exact matches for the other two, so text around the name
        // is accepted. If several names contain it, the last one wins.
        if (name.find("Regen Amount") != std::string::npos)
            mRegenAmountParam = static_cast<int>(p);
        if (name == "Drawing Tool")
            mDrawingToolParam = static_cast<int>(p);
    }
    mCursorColour = GetOptionalColourAttribute("cursor-color", element, shared.GetStyleNode(element), mCursorColour, shared);
    this->AddEnvelopeListener(this);
}

// A null point, or an index at or past the live count, gives {-1, -1}, so callers can store the
// result without a check of their own.
template <class T> juce::Point<int> MsegRegenDrawingFeature<T>::CentreOfPoint(int index) const
{
    const DraggablePoint* point = this->GetPoint(index);
    if (point == nullptr || index >= this->GetLivePointCount())
        return {-1, -1};
    return {point->getX() + point->getWidth() / 2, point->getY() + point->getWidth() / 2};
}

template <class T> juce::Image MsegRegenDrawingFeature<T>::MakeCursorImage(char32_t glyph) const
{
    juce::Image image(juce::Image::ARGB, 30, 30, true);
    juce::Graphics g(image);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.setColour(mCursorColour);
    g.setFont(Glyphs::IconFont().withPointHeight(30.0f));
    g.drawSingleLineText(Utf8ToJuce(Glyphs::GlyphText(glyph)), 0, 30, juce::Justification::left);
    return image;
}

template <class T> void MsegRegenDrawingFeature<T>::UpdateAfterChildrenLoading()
{
    // T has to finish first: the centres are read from the point components as it leaves them. The
    // list is then rebuilt from empty, so points the callbacks have already reported are not
    // entered twice.
    T::UpdateAfterChildrenLoading();
    mCentres.clear();
    for (int i = 0; i < this->GetLivePointCount(); ++i)
        mCentres.push_back(CentreOfPoint(i));
    mDrawingImage = MakeCursorImage(Glyphs::kPencil);
    mSelectionImage = MakeCursorImage(Glyphs::kRangeSelection);
    // The hot spot is the bottom left pixel of the 30 x 30 image, whose last row is 29.
    mDrawingCursor = juce::MouseCursor(mDrawingImage, 0, 29);
    mSelectionCursor = juce::MouseCursor(mSelectionImage, 0, 29);
}

template <class T> void MsegRegenDrawingFeature<T>::RestoreToolCursor()
{
    this->setMouseCursor(mDrawingTool != kOff ? mDrawingCursor : juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
}

// ---- regeneration -----------------------------------------------------------------------------

template <class T> void MsegRegenDrawingFeature<T>::Regenerate()
{
    // Sizes both arrays to the live count; ApplyRegenAmount compares that size with the current
    // count to notice points added or removed since.
    const int n = this->GetLivePointCount();
    mSnapshot.assign(static_cast<std::size_t>(n), 0.0f);
    mTargets.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        mSnapshot[s] = this->GetLevel(i);
        // A linked last point takes no random number. ApplyRegenAmount gives it the first point's
        // blended level anyway, so this target is a placeholder within range.
        if (i == n - 1 && this->mLinkFirstLast)
        {
            mTargets[s] = mSnapshot[0];
            continue;
        }
        // Maps the 32-bit random number to an offset from -1 to 1: u = 3221225472 is 0.75 of the
        // range and gives +0.5. The target is not clamped here, so a level of 0.7 gets the target
        // 1.2.
        const double u = static_cast<double>(mRandom());
        mTargets[s] = mSnapshot[s] + static_cast<float>(-1.0 + 2.0 * u / 4294967296.0);
    }
}

// Blends from the snapshot, not from the current levels, so repeated changes do not add up and
// amount 0 restores the snapshot. With level 0.7 and target 1.2, amount 0.4 gives 0.9 and amount 1
// is clamped to 1.
template <class T> void MsegRegenDrawingFeature<T>::ApplyRegenAmount(float amount)
{
    const int n = this->GetLivePointCount();
    // Points added or removed since the targets were drawn: new targets for the points there are.
    if (static_cast<int>(mSnapshot.size()) != n)
        Regenerate();
    for (int i = 0; i < n; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        float level = std::clamp(mSnapshot[s] + (mTargets[s] - mSnapshot[s]) * amount, 0.0f, 1.0f);
        // Level 0 was blended earlier in this same loop, so the linked ends stay equal at each
        // amount.
        if (i == n - 1 && this->mLinkFirstLast)
            level = this->mLevels[0];
        this->mLevels[s] = level;
        this->SendPointToParams(i);
    }
    // Positions follow in a second pass, once all levels are final, and the segments are placed
    // last because they join the points.
    for (int i = 0; i < n; ++i)
        this->UpdatePointPosition(i);
    this->PlaceSegmentsFrom(0);
}

template <class T> void MsegRegenDrawingFeature<T>::UpdateViewFromModel(std::int32_t paramId)
{
    // Changes that arrive during the editor's own writes are dropped, as are unbound ids;
    // otherwise an edit would come back as a model change.
    if (this->mOwnWrites > 0 || paramId == T::kUnboundId)
        return;
    // Set for the rest of the call and restored on each of the returns below.
    const juce::ScopedValueSetter<bool> answering(this->mAnsweringModel, true);
    const int p = this->GetParamIdxFromId(paramId);
    // While the editor is hidden, neither regen branch runs: the regen state stays as it was and
    // the change goes on to T.
    if (p >= 0 && p == mRegenOnParam && this->isVisible())
    {
        const bool active = this->ValueAt(p) > 0.5f;
        // New targets are drawn on the change from off to on; a repeated on value keeps them. The
        // levels do not move yet, but with the next amount that differs from the last one applied.
        if (active && !mRegenActive)
            Regenerate();
        mRegenActive = active;
        return;
    }
    if (p >= 0 && p == mRegenAmountParam && mRegenActive && this->isVisible())
    {
        const float amount = this->ValueAt(p);
        if (amount != mLastRegenAmount)
            ApplyRegenAmount(amount);
        mLastRegenAmount = amount;
        return;
    }
    if (p >= 0 && p == mDrawingToolParam)
    {
        mDrawingTool = this->StepAt(p);
        RestoreToolCursor();
        return;
    }
    T::UpdateViewFromModel(paramId);
}

// ---- mouse ------------------------------------------------------------------------------------

template <class T> void MsegRegenDrawingFeature<T>::mouseDown(const juce::MouseEvent& event)
{
    // Starts a range of zero width at the press. Its width tells mouseUp later whether a right
    // drag took place.
    mSelection = {juce::roundToInt(event.mouseDownPosition.x), 0, 0, this->getHeight()};
    if (event.mods.isRightButtonDown())
    {
        this->setMouseCursor(mSelectionCursor);
        return;
    }
    // Opens the edit before T's press and the first stamp, so that both belong to it; mouseUp ends
    // it. Stamping at the press lets a click without a drag draw too.
    this->BeginUserEdit();
    T::mouseDown(event);
    if (mDrawingTool != kOff)
        DrawInColumn(event);
}

template <class T> void MsegRegenDrawingFeature<T>::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        const int down = juce::roundToInt(event.mouseDownPosition.x);
        // Taking the smaller x as the left edge lets the range grow both ways: a press at 120
        // dragged to 80 gives x 80 and width 40.
        mSelection = {std::min(down, event.x), 0, juce::roundToInt(std::abs(event.position.x - event.mouseDownPosition.x)),
                      this->getHeight()};
        this->repaint();
        return;
    }
    // With a tool on, T does not see the drag, so no point follows the mouse while columns are
    // drawn.
    if (mDrawingTool != kOff)
    {
        DrawInColumn(event);
        return;
    }
    T::mouseDrag(event);
}

template <class T> void MsegRegenDrawingFeature<T>::mouseUp(const juce::MouseEvent& event)
{
    if (mSelection.getWidth() <= 0)
        T::mouseUp(event);
    else
    {
        // Indices are collected before the first removal, because OnPointRemove erases from
        // mCentres and would shift the entries under this loop. Both edges of the range count as
        // inside.
        std::vector<int> inside;
        for (std::size_t i = 0; i < mCentres.size(); ++i)
            if (mCentres[i].x >= mSelection.getX() && mCentres[i].x <= mSelection.getRight())
                inside.push_back(static_cast<int>(i));
        // Removal runs from the highest index down, so the lower ones stay valid: 5, then 3, then
        // 2. Point 0 is kept even when the range covers it.
        for (auto it = inside.rbegin(); it != inside.rend(); ++it)
            if (*it != 0)
                this->RemovePoint(*it, true);
        mSelection = {};
        this->repaint();
    }
    // Forgetting the column makes the next press prepare it afresh, even if it is the same one.
    mCurrentColumn = -1;
    RestoreToolCursor();
    this->EndUserEdit();
}

template <class T> void MsegRegenDrawingFeature<T>::DrawOverChildren(juce::Graphics& g)
{
    T::DrawOverChildren(g);
    if (mSelection.getWidth() >= 1)
    {
        g.setColour(mCursorColour.withAlpha(static_cast<juce::uint8>(38)));
        g.fillRect(mSelection);
    }
}

// ---- drawing tool -----------------------------------------------------------------------------

template <class T> void MsegRegenDrawingFeature<T>::DrawInColumn(const juce::MouseEvent& event)
{
    const int grid = this->GetGridSizeX();
    const int w = this->getWidth();
    const int h = this->getHeight();
    // Without a grid there are no columns to draw in.
    if (grid <= 0 || w <= 0)
        return;
    // A count that differs from the live points means the cache is out of step, so it is rebuilt
    // before its indices are used.
    if (static_cast<int>(mCentres.size()) != this->GetLivePointCount())
    {
        mCentres.clear();
        for (int i = 0; i < this->GetLivePointCount(); ++i)
            mCentres.push_back(CentreOfPoint(i));
    }
    // With width 400 and 16 columns, x 130 gives 5.2, so column 5, from pixel 125 to 150. The
    // clamp keeps a mouse outside the editor in the first or last column.
    const int column = std::clamp(static_cast<int>(std::floor(static_cast<double>(event.x) / w * grid)), 0, grid - 1);
    const int left = static_cast<int>(static_cast<double>(column) / grid * w);
    const int right = static_cast<int>(static_cast<double>(column + 1) / grid * w);

    // The point set is prepared once on entering a column; further moves inside it just shift the
    // two inner points at the end.
    if (column != mCurrentColumn)
    {
        mCurrentColumn = column;
        mColumnPoints.clear();
        const float tolerance = 4.0f * this->GetScale();
        const auto within = [&](int x) {
            return static_cast<float>(x) >= static_cast<float>(left) - tolerance &&
                   static_cast<float>(x) <= static_cast<float>(right) + tolerance;
        };
        for (std::size_t i = 0; i < mCentres.size(); ++i)
            if (within(mCentres[i].x))
                mColumnPoints.push_back(static_cast<std::int64_t>(i));
        float yLeft = 0.0f;
        float yRight = 0.0f;
        int leftNeighbour = 0;
        // Height of segment i at pixel x, following its tension. It reads centre i + 1, so i must
        // stay below the last index.
        const auto curve = [&](std::size_t i, float x) {
            const float t = static_cast<int>(i) < this->GetSegmentCount() ? this->ClampedTension(static_cast<int>(i)) : 0.0f;
            return MappingTools::MapRangeWithCurve(static_cast<float>(mCentres[i].x), static_cast<float>(mCentres[i].y),
                                                   static_cast<float>(mCentres[i + 1].x),
                                                   static_cast<float>(mCentres[i + 1].y), x, t);
        };
        for (std::size_t i = 0; i + 1 < mCentres.size(); ++i)
        {
            const auto x0 = static_cast<float>(mCentres[i].x);
            const auto x1 = static_cast<float>(mCentres[i + 1].x);
            // Strict on one side and inclusive on the other, so a point exactly on the limit is
            // the end of one segment and not also the start of the next. The heights are taken
            // before any point changes, to keep the outline beside the column.
            if (x0 < static_cast<float>(left) - tolerance && static_cast<float>(left) - tolerance <= x1)
            {
                yLeft = curve(i, static_cast<float>(left));
                leftNeighbour = static_cast<int>(i);
            }
            if (x0 <= static_cast<float>(right) + tolerance && static_cast<float>(right) + tolerance < x1)
                yRight = curve(i, static_cast<float>(right));
        }
        // The column's points are consecutive: an insertion at its left edge lands among them.
        while (mColumnPoints.size() < 4 && this->GetLivePointCount() < this->GetMaxPoints())
        {
            const int inserted = this->InsertPoint(left, 0, 0.5f, 0.5f, true);
            if (inserted < 0)
                break;
            // An insertion shifts the indices behind it, so the run is renumbered from its first
            // index: points 3 and 4 plus one inserted at 3 become 3, 4, 5.
            const std::int64_t first = mColumnPoints.empty() ? (leftNeighbour + 1) : std::min<std::int64_t>(mColumnPoints.front(), inserted);
            const std::size_t count = mColumnPoints.size() + 1;
            mColumnPoints.clear();
            for (std::size_t k = 0; k < count; ++k)
                mColumnPoints.push_back(first + static_cast<std::int64_t>(k));
        }
        // Removes the last but one each time, so the two outer points survive. Points 3 to 8 lose
        // 7, then 6, and end as 3 to 6; dropping the list's last entry matches the shift.
        while (mColumnPoints.size() > 4)
        {
            const int before = this->GetLivePointCount();
            this->RemovePoint(static_cast<int>(mColumnPoints[mColumnPoints.size() - 2]), true);
            // An unchanged count means the removal was refused, and trying again would loop
            // forever.
            if (this->GetLivePointCount() == before)
                break;
            mColumnPoints.pop_back();
        }
        if (!(mColumnPoints.size() == 4 && mColumnPoints.back() < this->GetLivePointCount()))
        {
            // The column could not be given its four points (the capacity, a refused removal).
            mColumnPoints.clear();
            return;
        }
        // The outer points pin the old curve height to the column's edges. The first column starts
        // from the bottom edge instead, and in the last column the end point stays where it is.
        this->MovePointTo(left, column == 0 ? h : juce::roundToInt(yLeft), static_cast<int>(mColumnPoints.front()), true,
                          false);
        if (column != grid - 1)
            this->MovePointTo(right, juce::roundToInt(yRight), static_cast<int>(mColumnPoints.back()), true, false);
    }
    // A column that failed to get its four points stays current with an empty list, so further
    // moves in it end here until the mouse enters another column.
    if (mColumnPoints.size() != 4)
        return;
    // Both inner points start at the bottom edge and the tool lifts one or both to the mouse. With
    // height 100 and the mouse at y 30, a rising ramp runs from 100 to 30, a falling one from 30
    // to 100.
    int y1 = h;
    int y2 = h;
    switch (mDrawingTool)
    {
    case kStep:
        y1 = y2 = event.y;
        break;
    case kRisingRamp:
        y2 = event.y;
        break;
    case kFallingRamp:
        y1 = event.y;
        break;
    default:
        break;
    }
    // The inner points share their x with the outer ones, which makes the sides of the stamp
    // vertical.
    this->MovePointTo(left, y1, static_cast<int>(mColumnPoints[1]), true, false);
    this->MovePointTo(right, y2, static_cast<int>(mColumnPoints[2]), true, false);
}

// ---- envelope listener ------------------------------------------------------------------------

template <class T> void MsegRegenDrawingFeature<T>::OnPointAdded(int index)
{
    // The centre goes in at the point's own index, so later entries shift just as the points did;
    // an index outside the cache is appended.
    const juce::Point<int> centre = CentreOfPoint(index);
    if (index >= 0 && index < static_cast<int>(mCentres.size()))
        mCentres.insert(mCentres.begin() + index, centre);
    else
        mCentres.push_back(centre);
}

// Returns false, with the cache untouched, for an index it does not hold.
template <class T> bool MsegRegenDrawingFeature<T>::OnPointRemove(int index)
{
    if (index < 0 || index >= static_cast<int>(mCentres.size()))
        return false;
    mCentres.erase(mCentres.begin() + index);
    return true;
}

template <class T> void MsegRegenDrawingFeature<T>::OnPointMoved(DraggablePoint*, int index)
{
    if (index >= 0 && index < static_cast<int>(mCentres.size()))
        mCentres[static_cast<std::size_t>(index)] = CentreOfPoint(index);
}

// The member bodies live here and the header declares these instances extern, so another T needs a
// line in both places or it will not link.
template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

} // namespace Corvane::JuceCorvaneLib
