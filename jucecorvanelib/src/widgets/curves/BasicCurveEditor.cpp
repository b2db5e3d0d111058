/*
 * Lets the user shape a curve by adding, dragging and removing points, and draws it with a
 * gradient fill beneath. mPoints lists the points from left to right, and each point carries its
 * place in that list as its index, so insertions and removals have to renumber. Points report
 * presses and drags back to the editor, which limits them to the space between their neighbours
 * and then rebuilds the two stored paths that painting uses. Sizes scale with the height taken
 * once the children are loaded, so that step has to come before points are added.
 */
#include "jucecorvanelib/src/widgets/curves/BasicCurveEditor.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/widgets/base/GridLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kBgImage = "bg-image";
constexpr const char* kBgImageHover = "bg-image-hover";

/// The attribute as an integer (atoi); 0 when absent.
int IntAttribute(std::string_view name, const XmlNode* element, const XmlNode* style)
{
    const XmlAttribute* attribute = FindAttribute(name, element, style);
    return attribute == nullptr ? 0 : std::atoi(std::string(AttributeText(attribute)).c_str());
}
} // namespace

// Builds the line and the area under it from the same centres. On false, both paths keep their
// earlier content and the caller need not repaint.
bool BuildCurvePaths(const std::vector<juce::Point<int>>& centres, bool separate, int gap, int width, int height,
                     juce::Path& curve, juce::Path& fill)
{
    if (centres.empty())
        return false;
    if (separate)
    {
        juce::Path segments;
        bool any = false;
        for (std::size_t i = 0; i + 1 < centres.size(); ++i)
        {
            const juce::Point<float> a = centres[i].toFloat();
            const juce::Point<float> b = centres[i + 1].toFloat();
            const float length = a.getDistanceFrom(b);
            // Two points at one place have no direction, and the divisions below would be by zero.
            if (length == 0.0f)
                continue;
            // The gap is taken off both ends along the segment. From (0, 0) to (30, 40) the length
            // is 50, so a gap of 5 gives u = 3 and w = 4, and the line runs from (3, 4) to (27,
            // 36).
            const float u = static_cast<float>(gap) * (b.x - a.x) / length;
            const float w = static_cast<float>(gap) * (b.y - a.y) / length;
            segments.startNewSubPath(std::trunc(a.x + u), std::trunc(a.y + w));
            segments.lineTo(std::trunc(b.x - u), std::trunc(b.y - w));
            any = true;
        }
        // Every point at one place: the old drawing stays.
        if (!any)
            return false;
        curve = segments;
    }
    else
    {
        curve.clear();
        curve.startNewSubPath(centres.front().toFloat());
        for (std::size_t i = 1; i < centres.size(); ++i)
            curve.lineTo(centres[i].toFloat());
    }
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    fill.clear();
    // The outline starts in the lower left corner and runs level from the left edge to the first
    // point, and from the last point to the right edge, so the fill spans the full width even when
    // the end points stand further in.
    fill.startNewSubPath(0.0f, h);
    fill.lineTo(0.0f, static_cast<float>(centres.front().y));
    for (const juce::Point<int>& c : centres)
        fill.lineTo(c.toFloat());
    fill.lineTo(w, static_cast<float>(centres.back().y));
    fill.lineTo(w, h);
    return true;
}

void DrawCurveWithFill(juce::Graphics& g, const juce::Path& curve, const juce::Path& fill, juce::Colour colour,
                       juce::Colour fillTop, float k, float height)
{
    ALookAndFeel::GetInstance().DrawGlowingPath(g, curve, 3.0f * k, 30.0f * k, colour);
    if (g.isClipEmpty() || fill.isEmpty())
        return;
    // Fades from fillTop at the top edge to the same colour fully transparent at the bottom. The
    // cast picks the 8-bit overload of withAlpha; a plain 0 would be ambiguous with the float one.
    g.setGradientFill(juce::ColourGradient(fillTop, 0.0f, 0.0f,
                                           colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f, height,
                                           false));
    g.fillPath(fill);
}

void DrawCurveWithFill(juce::Graphics& g, const juce::Path& curve, const juce::Path& fill, juce::Colour colour,
                       float k, float height)
{
    DrawCurveWithFill(g, curve, fill, colour, WithAlphaTimes(colour, 0.5f), k, height);
}

// A flag is on only when its number is exactly 1, so "2" is off. Without gap-size the gap is 0,
// which UpdateCurve takes as one continuous line.
BasicCurveEditor::Settings BasicCurveEditor::Settings::Read(const XmlNode* element, const XmlNode* style)
{
    Settings s;
    s.mSequentialX = IntAttribute("seqxaxisconstraint", element, style) == 1;
    s.mFirstFixed = IntAttribute("firstxaxisfixed", element, style) == 1;
    s.mLastFixed = IntAttribute("lastxaxisfixed", element, style) == 1;
    s.mGapSize = IntAttribute("gap-size", element, style);
    return s;
}

BasicCurveEditor::BasicCurveEditor(const std::string& name, const Settings& settings)
    : SmartComponent(name), mSettings(settings)
{
}

BasicCurveEditor::~BasicCurveEditor() = default;

std::unique_ptr<BasicCurveEditor> BasicCurveEditor::Create(const XmlNode* element, const std::string& title,
                                                           DeclarativeUI::SShared& shared)
{
    return std::make_unique<BasicCurveEditor>(title, Settings::Read(element, shared.GetStyleNode(element)));
}

float BasicCurveEditor::HeightRatio() const noexcept
{
    return mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
}

int BasicCurveEditor::ScaledPointSize() const noexcept
{
    // Multiplies before dividing, as these are integers: 50 * 150 / 100 is 75, while 150 / 100
    // taken first would be cut to 1 and give 50.
    return mReferenceHeight > 0 ? mPointSize * getHeight() / mReferenceHeight : mPointSize;
}

juce::Point<int> BasicCurveEditor::GetCentre(int index) const
{
    const DraggablePoint& point = GetPoint(index);
    // Points are square, so half the width serves for both axes.
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2};
}

void BasicCurveEditor::Renumber() noexcept
{
    for (std::size_t i = 0; i < mPoints.size(); ++i)
        mPoints[i]->SetIndex(static_cast<int>(i));
}

// The points are deleted through the child records, so the list of plain pointers has to be
// emptied as well, and a drag in progress must forget its index.
void BasicCurveEditor::DeleteAllPoints()
{
    for (DraggablePoint* point : mPoints)
        DeleteChild(point);
    mPoints.clear();
    mDraggedPoint = -1;
}

int BasicCurveEditor::AddPoint(float x, float y)
{
    const int s = ScaledPointSize();
    const int before = GetPointCount();
    auto* point = new DraggablePoint(getName().toStdString() + std::to_string(before), this, before, {0, 0});
    point->setSize(s, s);
    // Points wear the images set on the editor; a key without a path is left alone.
    for (const char* key : {kBgImage, kBgImageHover})
        if (const std::string path = GetImagePath(key); !path.empty())
            point->SetImagePath(key, path, false);
    addAndMakeVisible(point);
    AddChild(point);
    point->SetPosition(x, y);
    const int ix = static_cast<int>(x);
    auto at = mPoints.begin();
    // Equal positions count as further left, so a new point lands after the one already there.
    // With centres at 0, 40 and 100, x = 40.7 is cut to 40 and gives index 2.
    while (at != mPoints.end() && (*at)->getX() + (*at)->getWidth() / 2 <= ix)
        ++at;
    const auto index = static_cast<int>(at - mPoints.begin());
    mPoints.insert(at, point);
    Renumber();
    return index;
}

void BasicCurveEditor::RemovePoint(int index)
{
    // The first and last points stay, so the curve keeps its two ends.
    if (index <= 0 || index >= GetPointCount() - 1)
        return;
    DraggablePoint* point = mPoints[static_cast<std::size_t>(index)];
    // Taken out of the list before it is deleted, so that the list holds no dead pointer while the
    // rest is renumbered.
    mPoints.erase(mPoints.begin() + index);
    DeleteChild(point);
    Renumber();
    UpdateCurve();
}

void BasicCurveEditor::ResetPoints()
{
    DeleteAllPoints();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    ConstrainAllPoints();
}

// Keeps a point between its neighbours, which is what keeps mPoints sorted while dragging. A fixed
// end has equal limits, 0 and 0 or w and w, and so moves up and down only.
void BasicCurveEditor::ConstrainPoint(int index, int x, int y)
{
    const int count = GetPointCount();
    if (index < 0 || index >= count)
        return;
    const int w = getWidth();
    int lo = 0;
    int hi = 0;
    if (index == 0)
        hi = mSettings.mFirstFixed ? 0 : (count > 1 ? GetCentre(1).x : w);
    else if (index == count - 1)
    {
        lo = mSettings.mLastFixed ? w : GetCentre(index - 1).x;
        hi = w;
    }
    else
    {
        lo = GetCentre(index - 1).x;
        hi = GetCentre(index + 1).x;
    }
    // Not std::clamp, which requires lo <= hi: neighbours can be out of order for a moment, and
    // then the upper limit wins.
    const int cx = x > hi ? hi : (x < lo ? lo : x);
    const int cy = std::clamp(y, 0, std::max(0, getHeight()));
    mPoints[static_cast<std::size_t>(index)]->SetPosition(static_cast<float>(cx), static_cast<float>(cy));
}

void BasicCurveEditor::ConstrainAllPoints()
{
    for (int i = 0; i < GetPointCount(); ++i)
    {
        const juce::Point<int> c = GetCentre(i);
        ConstrainPoint(i, c.x, c.y);
    }
    UpdateCurve();
}

void BasicCurveEditor::UpdateCurve()
{
    std::vector<juce::Point<int>> centres;
    for (int i = 0; i < GetPointCount(); ++i)
        centres.push_back(GetCentre(i));
    const bool separate = mSettings.mGapSize >= 1;
    const int gap = separate ? static_cast<int>(static_cast<float>(mSettings.mGapSize) * HeightRatio()) : 0;
    if (BuildCurvePaths(centres, separate, gap, getWidth(), getHeight(), mCurve, mFill))
        repaint();
}

void BasicCurveEditor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The height, the bounds and the point size are set before ResetPoints, because AddPoint
    // computes the size of each point from them.
    mReferenceHeight = getHeight();
    mPreviousBounds = getBounds();
    int w = 0;
    int h = 0;
    mPointSize = GetImageSize(kBgImage, w, h) && w > 0 ? w : 50;
    ResetPoints();
}

void BasicCurveEditor::UpdateChildrenBounds()
{
    // The points are declared children: the base layout moves them from their stale records, so
    // their places are taken before it runs and rescaled from the previous bounds afterwards.
    std::vector<juce::Rectangle<int>> before;
    before.reserve(mPoints.size());
    for (const DraggablePoint* point : mPoints)
    {
        before.push_back(point->getBounds());
    }
    SmartComponent::UpdateChildrenBounds();
    // The previous width and height are divisors below, so empty bounds cannot be scaled from.
    if (mPoints.empty() || mPreviousBounds.isEmpty())
    {
        return;
    }
    int s = static_cast<int>(HeightRatio() * static_cast<float>(mPointSize));
    // An even size can be halved exactly, so the centre falls on a whole pixel: 51 becomes 52,
    // with 26 on each side.
    if (s % 2 != 0)
    {
        ++s;
    }
    for (std::size_t i = 0; i < mPoints.size(); ++i)
    {
        DraggablePoint* point = mPoints[i];
        const juce::Rectangle<int>& old = before[i];
        const int half = old.getWidth() / 2;
        // The centre keeps its share of the width: 50 of 200 becomes 100 of 400.
        const float cx = static_cast<float>(old.getX() + half) / static_cast<float>(mPreviousBounds.getWidth()) *
                         static_cast<float>(getWidth());
        const float cy = static_cast<float>(old.getY() + half) / static_cast<float>(mPreviousBounds.getHeight()) *
                         static_cast<float>(getHeight());
        point->setBounds(old.getX(), old.getY(), s, s);
        point->SetPosition(cx, cy);
    }
    mPreviousBounds = getBounds();
    ConstrainAllPoints();
}

void BasicCurveEditor::DrawComponent(juce::Graphics& g)
{
    DrawCurveWithFill(g, mCurve, mFill, Foreground().GetColour(), HeightRatio(), static_cast<float>(getHeight()));
}

void BasicCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (!event.mods.isLeftButtonDown() || GetPointCount() >= mMaxPoints)
        return;
    // The new point is dragged on in the same gesture: its index is kept, and the press is passed
    // to it in its own coordinates so that its drag has a starting place. The index stays right
    // during the drag because the point cannot pass its neighbours.
    mDraggedPoint = AddPoint(event.position.x, event.position.y);
    DraggablePoint& point = GetPoint(mDraggedPoint);
    point.mouseDown(event.getEventRelativeTo(&point));
    ConstrainAllPoints();
}

void BasicCurveEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mDraggedPoint >= 0 && mDraggedPoint < GetPointCount())
    {
        DraggablePoint& point = GetPoint(mDraggedPoint);
        point.mouseDrag(event.getEventRelativeTo(&point));
    }
}

void BasicCurveEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    // Ends the forwarding of drags; otherwise a later drag across the empty area would still move
    // this point.
    mDraggedPoint = -1;
}

void BasicCurveEditor::PointDragged(DraggablePoint*, int index, juce::Point<int> centre, const juce::MouseEvent&)
{
    if (index > GetPointCount())
        return;
    // The reported centre is only a wish; it is limited first, and the curve is then rebuilt from
    // where the point really stands.
    ConstrainPoint(index, centre.x, centre.y);
    UpdateCurve();
}

void BasicCurveEditor::PointPressed(DraggablePoint*, int index, juce::Point<int>, const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown() || index >= GetPointCount())
        return;
    RemovePoint(index);
    UpdateCurve();
}

} // namespace Corvane::JuceCorvaneLib
