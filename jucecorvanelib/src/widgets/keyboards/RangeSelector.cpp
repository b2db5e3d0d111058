/*
 * Draws two boundaries over a child component, dims what lies outside them and turns mouse drags
 * into writes of a start and a stop parameter. No pixel positions are stored: drawing, hit testing
 * and dragging read the current values from the parameter controllers, and BoundaryX maps them to
 * an x. The child must be found by UpdateAfterChildrenLoading first, as the mouse and drawing code
 * skips its work without it. A press picks the dragged parameter and opens a press in the edit
 * scope, drags write through that scope, and the release closes it.
 */
#include "jucecorvanelib/src/widgets/keyboards/RangeSelector.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/DeclarativeUI/IDrawableComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// How far below the top edge a press still grabs a boundary.
constexpr int kGrabHeight = 10;

// Start and stop stay at indices 0 and 1, and the optional ids follow without gaps. With only a
// split start given it sits at index 2, so the rest of the class compares ids, not positions.
std::vector<std::int32_t> ControllerIds(std::int32_t start, std::int32_t stop, std::optional<std::int32_t> splitStop,
                                        std::optional<std::int32_t> splitStart)
{
    std::vector<std::int32_t> ids{start, stop};
    if (splitStop)
        ids.push_back(*splitStop);
    if (splitStart)
        ids.push_back(*splitStart);
    return ids;
}
} // namespace

// Needs at least two ids: at() throws std::out_of_range on a shorter list, and later entries are
// not read. The base classes are initialised before the members, which is why they get ids.at(0)
// and not mStartId.
RangeSelector::RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::int32_t>& ids, std::optional<std::int32_t> splitStop,
                             std::optional<std::int32_t> splitStart)
    : SmartComponent(name),
      IViewControlled(generator, ControllerIds(ids.at(0), ids.at(1), splitStop, splitStart), this),
      mStartId(ids.at(0)), mStopId(ids.at(1)), mSplitStop(splitStop), mSplitStart(splitStart)
{
    // The controllers belong to a base class, so they can already be read here. Without
    // controllers both values are 0 and neither check below logs anything.
    const float start = ValueOf(mStartId);
    const float stop = ValueOf(mStopId);
    if (stop < start)
        CLOG("gui", CLog::kError, "Value param ", std::to_string(mStopId), " is lower than value param ",
             std::to_string(mStartId));
    for (const float value : {start, stop})
        if (value < 0.0f || value > 1.0f)
            CLOG("gui", CLog::kError, "Param Value should be normalized ", std::to_string(value));
}

RangeSelector::~RangeSelector()
{
    // Done before the base destructors run, so a drag cut short by closing the editor does not
    // leave its edit open.
    GetPressEditScope().EndAll();
    if (mChild != nullptr)
        mChild->removeMouseListener(this);
}

std::unique_ptr<RangeSelector> RangeSelector::Create(const XmlNode* element, const std::string& title,
                                                     DeclarativeUI::SShared& shared)
{
    // A missing attribute counts as 0, so the ids are taken as ordinary parameters. The flag
    // applies to all four ids read below.
    const bool internal =
        XMLUtils::GetAttributeInt("internal", element, nullptr, 0, shared.mDoubleConstants, INT_MAX) > 0;
    const auto param = [&](const char* attribute) {
        const std::string text = shared.SubstituteConstants(GetStringAttribute(attribute, element, nullptr, ""));
        return DeclarativeUI::ResolveParamId(title, shared, text, internal);
    };
    // Presence is tested before the text is resolved, so an absent split parameter gives an empty
    // optional and not an id made from an empty text.
    const auto optionalParam = [&](const char* attribute) -> std::optional<std::int32_t> {
        if (FindAttribute(attribute, element, nullptr) == nullptr)
            return std::nullopt;
        return param(attribute);
    };
    const std::int32_t start = param("param-id-start");
    const std::int32_t stop = param("param-id-stop");
    const std::optional<std::int32_t> splitStop = optionalParam("split-param-stop");
    const std::optional<std::int32_t> splitStart = optionalParam("split-param-start");
    auto selector = std::make_unique<RangeSelector>(title, shared.mParameterControllerGenerator,
                                                    std::vector<std::int32_t>{start, stop}, splitStop, splitStart);
    // Boundary images in the order found: with only the second attribute, it draws the start.
    for (const char* attribute : {"selector-img-path1", "selector-img-path2"})
    {
        if (FindAttribute(attribute, element, nullptr) == nullptr)
            continue;
        const std::string file = shared.SubstituteConstants(GetStringAttribute(attribute, element, nullptr, ""));
        selector->SetImagePath(attribute, file, true);
        // Pushed even when loading failed: the slot stays taken, so a broken first image does not
        // make the second one draw the start boundary.
        selector->mBoundaryImages.push_back(selector->GetImage(attribute));
    }
    // The default colour has alpha 0, so the drawn markers are invisible unless the element sets a
    // colour.
    selector->mMarkerColour =
        GetOptionalColourAttribute("selector-color", element, nullptr, selector->mMarkerColour, shared);
    return selector;
}

// Without controllers each boundary reads as 0, which matches WriteBoundary dropping its writes in
// that case.
float RangeSelector::ValueOf(std::int32_t id)
{
    return HasControllers() ? GetParameterController(id).GetNormalizedValue() : 0.0f;
}

void RangeSelector::UpdateAfterChildrenLoading()
{
    const std::string childName = getName().toStdString() + "_Child";
    mChild = GetChild(childName, false);
    if (mChild == nullptr)
        throw CException("Midi Zone should have a keyboard child name " + childName,
                         "Corvane::JuceCorvaneLib::RangeSelector::UpdateAfterChildrenLoading", __LINE__);
    // Presses on the keyboard (and on its keys) reach the selector too.
    mChild->addMouseListener(this, true);
}

void RangeSelector::InitAfterAllGUILoaded()
{
    // The width at load time is the one at which the grab tolerance is 10 pixels. It is held at 1
    // or more because UpdateChildrenBounds divides by it.
    mReferenceWidth = std::max(getWidth(), 1);
}

void RangeSelector::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Scales the tolerance with the editor: loaded at width 400 and now 800 wide, it becomes 800 *
    // 10 / 400 = 20 pixels.
    mGrabTolerance = static_cast<float>(getWidth()) * 10.0f / static_cast<float>(mReferenceWidth);
}

int RangeSelector::BoundaryX(float value) const
{
    if (mChild == nullptr)
        return 0;
    const float v = std::clamp(value, 0.0f, 1.0f);
    // Width minus one puts value 1 on the child's last pixel column. For a child at x 20 and 101
    // wide, 0.5 gives 100 * 0.5 + 20 = 70. mouseDrag does the reverse, so both must change
    // together.
    return static_cast<int>(static_cast<float>(mChild->getWidth() - 1) * v) + mChild->getX();
}

void RangeSelector::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    if (mChild == nullptr)
        return;
    const int width = getWidth();
    const int height = getHeight();
    // A start above the stop is shown as an empty span rather than crossed boundaries.
    const float stopValue = std::clamp(ValueOf(mStopId), 0.0f, 1.0f);
    const float startValue = std::min(std::clamp(ValueOf(mStartId), 0.0f, 1.0f), stopValue);
    const int startX = BoundaryX(startValue);
    const int stopX = BoundaryX(stopValue);
    // The cast picks the overload that takes alpha as 0..255; 128 is about half opaque, so the
    // child shows through. When both boundaries share an x, the two rectangles cover the full
    // width.
    g.setColour(juce::Colour(0xFF555555u).withAlpha(static_cast<std::uint8_t>(128)));
    g.fillRect(0, 0, startX, height);
    g.fillRect(stopX, 0, width - stopX, height);
    const int xs[2] = {startX, stopX};
    for (std::size_t i = 0; i < 2; ++i)
    {
        int x = xs[i];
        if (i < mBoundaryImages.size())
        {
            const juce::Image& image = mBoundaryImages[i];
            // An invalid image draws nothing for its boundary; the triangle is only for boundaries
            // that have no image entry.
            if (!image.isValid())
                continue;
            const int w = image.getWidth();
            // The stop image ends at its boundary while the start image begins at its own, so both
            // lie inside the span.
            if (i == 1)
                x -= w;
            // Keeps the image within the selector: at width 400, a 20 pixel image asked for at 395
            // moves to 380. The inner max keeps the upper bound from going below 0, which
            // std::clamp does not allow.
            x = std::clamp(x, 0, std::max(width - w, 0));
            // drawImage uses the opacity of the current colour, so the half transparent grey set
            // above would otherwise fade the image.
            g.setOpacity(1.0f);
            g.drawImage(image, x, 0, w, height, 0, 0, w, image.getHeight());
            continue;
        }
        g.setColour(mMarkerColour);
        juce::Path triangle;
        triangle.addTriangle(static_cast<float>(x - 7), 0.0f, static_cast<float>(x + 7), 0.0f, static_cast<float>(x),
                             10.0f);
        g.fillPath(triangle);
        if (height > 0)
            g.fillRect(x, 0, 1, height);
    }
}

void RangeSelector::mouseDown(const juce::MouseEvent& rawEvent)
{
    // Events also arrive from the child and its keys, in their own coordinates, so they are
    // converted before comparing with BoundaryX.
    const juce::MouseEvent event = rawEvent.getEventRelativeTo(this);
    mDragging = false;
    if (mChild == nullptr)
        return;
    // The start is tested first and wins when both are within reach. Boundaries lying on each
    // other can still be pulled apart either way, since mouseDrag hands a start dragged rightwards
    // over to the stop.
    for (const std::int32_t id : {mStartId, mStopId})
    {
        const float distance = std::abs(static_cast<float>(event.x - BoundaryX(ValueOf(id))));
        if (distance < mGrabTolerance && event.y <= kGrabHeight)
        {
            mDraggedParam = id;
            mDragging = true;
            GetPressEditScope().BeginPress();
            // A child that supports it is switched to not drawable during the drag, and mouseUp
            // switches it back. Other kinds of child are left alone.
            if (auto* drawable = dynamic_cast<DeclarativeUI::IDrawableComponent*>(mChild))
                drawable->SetDrawable(false);
            return;
        }
    }
}

void RangeSelector::mouseDrag(const juce::MouseEvent& rawEvent)
{
    const juce::MouseEvent event = rawEvent.getEventRelativeTo(this);
    if (mDragging && mChild != nullptr)
    {
        // At least 1, so a child one pixel wide or less does not cause a division by zero.
        const float span = static_cast<float>(std::max(mChild->getWidth() - 1, 1));
        const float v = std::clamp(static_cast<float>(event.x - mChild->getX()) / span, 0.0f, 1.0f);
        // The boundaries never cross: past the other one, the drag moves that one instead.
        if (mDraggedParam == mStartId && v > ValueOf(mStopId))
            mDraggedParam = mStopId;
        else if (mDraggedParam == mStopId && v < ValueOf(mStartId))
            mDraggedParam = mStartId;
        CLOG("gui", CLog::kNotice, "Drag (", getName().toStdString(), ": val = ", v, " for param ", mDraggedParam);
        WriteBoundary(mDraggedParam, v);
    }
    repaint();
}

void RangeSelector::mouseUp(const juce::MouseEvent&)
{
    // Runs on each release, also after a press that grabbed nothing. The cast below gives null for
    // a null child, so it needs no test of its own.
    mDragging = false;
    GetPressEditScope().EndPress();
    if (auto* drawable = dynamic_cast<DeclarativeUI::IDrawableComponent*>(mChild))
        drawable->SetDrawable(true);
}

void RangeSelector::WriteBoundary(std::int32_t id, float value)
{
    if (HasControllers())
        GetPressEditScope().SetParamValue(id, value, false);
}

void RangeSelector::UpdateViewFromModel(std::int32_t paramId)
{
    // The copy goes one way: dragging a boundary does not write its split parameter. The value is
    // passed on without comparing it to the other boundary; a resulting crossing is dealt with
    // when drawing. An empty optional matches no id.
    if (mSplitStop && paramId == *mSplitStop)
        WriteBoundary(mStopId, ValueOf(*mSplitStop));
    else if (mSplitStart && paramId == *mSplitStart)
        WriteBoundary(mStartId, ValueOf(*mSplitStart));
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
