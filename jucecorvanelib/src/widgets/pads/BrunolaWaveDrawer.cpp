/*
 * Shows a row of image bars, one per parameter, whose values the mouse sets by height. Create
 * reads the element and builds the drawer; UpdateAfterChildrenLoading then makes the bars, and
 * nothing is placed or edited before that. Positions are kept in units of the width at that
 * moment, and a later resize becomes a scale transform on each bar. A mouse event picks a bar by x
 * and a value by y, and UpdateViewFromModel moves the bar. If the ids don't match the bar count,
 * the bars rest at half height and ignore the mouse.
 */
#include "jucecorvanelib/src/widgets/pads/BrunolaWaveDrawer.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// The drift of a fully pulled bar to the right, as a fraction of its place.
constexpr float kDrift = 0.015f;

// Two ids with a count of 3 give 0, 1, 2, which serve only as keys for the bar maps. A negative
// count gives an empty list.
std::vector<std::int32_t> BarIds(const std::vector<std::int32_t>& ids, int count)
{
    if (static_cast<int>(ids.size()) == count)
        return ids;
    // A mismatch keeps the bars but binds nothing the mouse could move.
    std::vector<std::int32_t> placeholders(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(placeholders.begin(), placeholders.end(), 0);
    return placeholders;
}
} // namespace

// The sizes are compared again for IViewControlled because bases are constructed before mInactive
// exists. On a mismatch that base gets no ids at all.
BrunolaWaveDrawer::BrunolaWaveDrawer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::int32_t>& ids, int count, std::string imageName)
    : SmartComponent(name), IViewControlled(generator, static_cast<int>(ids.size()) == count ? ids : std::vector<std::int32_t>{}, this),
      mIds(BarIds(ids, count)), mCount(std::max(count, 0)), mInactive(static_cast<int>(ids.size()) != count),
      mImageName(std::move(imageName))
{
}

BrunolaWaveDrawer* BrunolaWaveDrawer::Create(const XmlNode* element, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    std::vector<std::int32_t> ids = parameters.mParamIds;
    if (ids.empty() && parameters.mParamId != -1)
        ids.push_back(parameters.mParamId);
    const std::string image = shared.GetRequiredAttribute("image", element, nullptr, "");
    shared.GetRequiredAttribute("nb-sliders", element, nullptr, "");
    // The count is read as the other integer attributes are: a text that is no number is
    // refused with the reader's own message. It comes from the document: refused above what
    // one parameter list may hold, before the bars are allocated.
    const int bars = XMLUtils::GetAttributeInt("nb-sliders", element, nullptr, 0, shared.mDoubleConstants,
                                               std::numeric_limits<std::int32_t>::max());
    if (bars > DeclarativeUI::kMaxMultiParamCount)
        throw CException("brunola-wavedrawer " + name + ": nb-sliders " + std::to_string(bars) + " above " +
                             std::to_string(DeclarativeUI::kMaxMultiParamCount),
                         "jucecorvanelib/src/widgets/BrunolaWaveDrawer", __LINE__);
    return new BrunolaWaveDrawer(name, shared.mParameterControllerGenerator, ids, bars, image);
}

void BrunolaWaveDrawer::UpdateAfterChildrenLoading()
{
    const int w = getWidth();
    mReferenceWidth = w;
    const std::string name = getName().toStdString();
    for (int k = 1; k <= mCount; ++k)
    {
        const std::string suffix = "[" + std::to_string(k) + "]";
        auto bar = std::make_unique<SmartComponent>(name + "Slider" + std::to_string(k));
        // "name[k]" is frame k of the image strip "name".
        if (!bar->SetAndLoadImagePath("bg-image", mImageName + suffix))
            throw CException("Can't find image " + mImageName + suffix + " for brunola-wavedrawer " + name,
                             "jucecorvanelib/src/widgets/BrunolaWaveDrawer", __LINE__);
        bar->SetSizeFromImage("bg-image");
        // Clicks fall through to the drawer, whose handlers choose the bar from the position in
        // its own coordinates.
        bar->setInterceptsMouseClicks(false, false);
        const std::int32_t id = mIds[static_cast<std::size_t>(k - 1)];
        SmartComponent* raw = bar.release();
        addAndMakeVisible(raw);
        AddChild(raw);
        mBars[id] = raw;
        // The left edges: a width of 200 with 4 bars gives 0, 49, 98 and 147.
        mBaseX[id] = static_cast<int>(std::round(static_cast<double>(w) * 0.98 * (k - 1) / mCount));
    }
    // Set only once both maps are filled: UpdateChildrenBounds dereferences a bar for every id,
    // and does nothing while this is false.
    mReady = true;
    UpdateChildrenBounds();
}

DeclarativeUI::SmartComponent* BrunolaWaveDrawer::GetBar(int index) const
{
    if (index < 0 || index >= static_cast<int>(mIds.size()))
        return nullptr;
    const auto it = mBars.find(mIds[static_cast<std::size_t>(index)]);
    return it == mBars.end() ? nullptr : it->second;
}

void BrunolaWaveDrawer::UpdateChildrenBounds()
{
    if (!mReady || mReferenceWidth <= 0)
        return;
    // At 400 wide, after a first width of 200, the scale is 2. The transform acts on position and
    // size alike, so a bar placed at 49 appears at 98 and PlaceBar can keep working in first-width
    // units.
    const float scale = static_cast<float>(getWidth()) / static_cast<float>(mReferenceWidth);
    for (const std::int32_t id : mIds)
    {
        mBars[id]->setTransform(juce::AffineTransform::scale(scale));
        PlaceBar(id);
    }
}

void BrunolaWaveDrawer::UpdateViewFromModel(std::int32_t paramId)
{
    // While inactive, the map keys are placeholders, which a real parameter id could equal.
    if (!mInactive)
        PlaceBar(paramId);
}

void BrunolaWaveDrawer::PlaceBar(std::int32_t paramId)
{
    const auto it = mBars.find(paramId);
    if (!mReady || it == mBars.end() || getWidth() <= 0)
        return;
    SmartComponent& bar = *it->second;
    const float v = mInactive ? 0.5f : GetParameterController(paramId).GetNormalizedValue();
    const auto h = static_cast<float>(getHeight());
    // The height before scaling: 100 high at twice the first width gives 50. With a bar 10 high
    // and a value of 0.25, y is 40 x 0.75 = 30, shown at 60, and a base of 147 becomes x 148.
    const float referenceHeight = h * static_cast<float>(mReferenceWidth) / static_cast<float>(getWidth());
    const int x = static_cast<int>((1.0f + kDrift * (1.0f - v)) * static_cast<float>(mBaseX[paramId]));
    const int y = static_cast<int>((referenceHeight - static_cast<float>(bar.getHeight())) * (1.0f - v));
    bar.setTopLeftPosition(x, y);
}

int BrunolaWaveDrawer::NearestBar(juce::Point<float> position) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (mCount == 0 || w <= 0.0f || h <= 0.0f)
        return 0;
    // The mouse is compared with left edges in first-width units, each shifted as a bar pulled to
    // the mouse's height would be: at the bottom a base of 147 counts as 149. Equal distances go
    // to the bar further left.
    const float mx = position.x / (w / static_cast<float>(mReferenceWidth));
    int nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k < mCount; ++k)
    {
        const auto base = static_cast<float>(mBaseX.at(mIds[static_cast<std::size_t>(k)]));
        const auto p = static_cast<float>(static_cast<int>((position.y / h * kDrift + 1.0f) * base));
        if (std::abs(mx - p) < best)
        {
            best = std::abs(mx - p);
            nearest = k;
        }
    }
    return std::clamp(nearest, 0, mCount - 1);
}

bool BrunolaWaveDrawer::CtrlHeld() const
{
    // mCtrlReader, when set, replaces the keyboard. Otherwise the keys are read at the time of the
    // call, not from the event: Command on macOS, Ctrl elsewhere.
    return mCtrlReader ? mCtrlReader() : juce::ModifierKeys::getCurrentModifiersRealtime().isCommandDown();
}

// With Ctrl held, the first bar chosen stays chosen however far the mouse moves sideways. A call
// without Ctrl drops the lock; mouseUp doesn't, so the next press with Ctrl still held edits the
// same bar.
int BrunolaWaveDrawer::SelectBar(juce::Point<float> position)
{
    const bool ctrl = CtrlHeld();
    if (mLockedBar >= 0 && mLockedBar < mCount)
    {
        if (ctrl)
            return mLockedBar;
        mLockedBar = -1;
        return NearestBar(position);
    }
    const int nearest = NearestBar(position);
    if (ctrl)
        mLockedBar = nearest;
    return nearest;
}

// The top gives 1 and the bottom 0: y 25 of 100 gives 0.75. A drag beyond either edge is clamped,
// and a height of zero gives 0 without dividing.
float BrunolaWaveDrawer::ValueAt(float y) const
{
    const auto h = static_cast<float>(getHeight());
    return h > 0.0f ? 1.0f - std::clamp(y / h, 0.0f, 1.0f) : 0.0f;
}

void BrunolaWaveDrawer::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (mInactive || !mReady || mCount == 0)
        return;
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    scope.BeginPress();
    // The press is one gesture on every bar, whichever bars it ends up moving.
    for (const std::int32_t id : mIds)
        scope.Edit(id, [] {});
    const int bar = SelectBar(event.position);
    scope.SetParamValue(mIds[static_cast<std::size_t>(bar)], ValueAt(event.position.y), true);
}

void BrunolaWaveDrawer::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mInactive || !mReady || mCount == 0)
        return;
    const int bar = SelectBar(event.position);
    GetPressEditScope().SetParamValue(mIds[static_cast<std::size_t>(bar)], ValueAt(event.position.y), true);
}

void BrunolaWaveDrawer::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    GetPressEditScope().EndPress();
}

void BrunolaWaveDrawer::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    if (mInactive || !mReady || mCount == 0)
        return;
    const auto reset = [this](std::int32_t id) {
        GetPressEditScope().SetParamValue(id, GetParameterController(id).GetDefaultValue(), true);
    };
    // With Ctrl every bar returns to its default. The other branch asks NearestBar, not SelectBar,
    // so it neither follows nor changes the locked bar.
    if (CtrlHeld())
        for (const std::int32_t id : mIds)
            reset(id);
    else
        reset(mIds[static_cast<std::size_t>(NearestBar(event.position))]);
}

} // namespace Corvane::JuceCorvaneLib
