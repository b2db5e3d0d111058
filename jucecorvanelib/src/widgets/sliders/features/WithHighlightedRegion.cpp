/*
 * Edits and paints a two-ended range that lives in a data parameter. Init resolves the titled
 * parameters to indices and checks the data size, and the other methods depend on that. Mouse
 * events become new ends that SetRegion writes back as bytes, while UpdateViewFromModel picks up
 * changes from the model. Both paths compare with mShownRegion, which avoids redundant writes and
 * repaints, and UpdateHasHighlight signals when an editable or hovered region appears or goes.
 */
#include "jucecorvanelib/src/widgets/sliders/features/WithHighlightedRegion.h"

#include "jucecorvanelib/src/widgets/sliders/features/FeatureTools.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/widgets/sliders/features/WithHighlightedRegion";
constexpr int kWithHighlightedRegionLineNoParam = 23;
constexpr int kWithHighlightedRegionLineDataSize = 27;
constexpr int kLowEndModifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::rightButtonModifier;
constexpr float kDragSensitivity = 0.004f;
} // namespace

void WithHighlightedRegion::DescribeAttributes(AttributesDescription& d)
{
    using SliderFeatures::AddFeatureMember;
    AddFeatureMember(d, "highlight-color", AttributeValue(juce::Colour(0xFFFFFF00u)), &WithHighlightedRegion::mColour);
    AddFeatureMember(d, "highlight-edit-range", AttributeValue(true), &WithHighlightedRegion::mEditRange);
    AddFeatureMember(d, "highlight-display-extremities", AttributeValue(true),
                     &WithHighlightedRegion::mDisplayExtremities);
}

void WithHighlightedRegion::InitFromXml(const XmlNode* element, const std::string& name,
                                        DeclarativeUI::SShared& shared, DeclarativeUI::ParametersAttributes& parameters)
{
    const SliderFeatures::FeatureXml xml(element, shared);
    mColour = xml.Colour("highlight-color", mColour);
    mEditRange = xml.Bool("highlight-edit-range", true);
    mDisplayExtremities = xml.Bool("highlight-display-extremities", true);
    // Must be stored before the size check below, because GetHighlightParamId resolves the
    // parameter through this index.
    mRegionIndex = SliderFeatures::TitlePosition(parameters, "highlighted-region");
    if (mRegionIndex < 0)
        throw CException("WithHighlightedRegion: Can't find highlighted-region parameter for component " + name,
                         kLocation, kWithHighlightedRegionLineNoParam);
    const DeclarativeUI::IParameterController& region = GetSlider().GetParameterController(GetHighlightParamId());
    if (!region.IsData() || region.GetDataView().size() != 8)
        throw CException(
            "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & max value)" +
                name,
            kLocation, kWithHighlightedRegionLineDataSize);
    // These three are optional: a missing title leaves a negative index, which the query methods
    // test for.
    mOnIndex = SliderFeatures::TitlePosition(parameters, "highlight-on");
    mEditIndex = SliderFeatures::TitlePosition(parameters, "highlight-edit");
    mHoverIndex = SliderFeatures::TitlePosition(parameters, "highlight-hover");
    // Starts the copy from the model, so Draw can paint the region before any update arrives.
    mShownRegion = ReadRegion();
    GetSlider().RegisterSignal("HasHighlight", &mHasHighlightSignal);
    GetSlider().RegisterSlot<void()>("RemoveHighlight", [this] { RemoveHighlight(); });
}

std::int32_t WithHighlightedRegion::GetHighlightParamId()
{
    return GetSlider().GetParamIdFromIdx(mRegionIndex);
}

WithHighlightedRegion::Region WithHighlightedRegion::ReadRegion()
{
    const std::span<const std::uint8_t> data = GetSlider().GetParameterController(GetHighlightParamId()).GetDataView();
    if (data.size() != 8)
        return kNoRegion;
    std::array<float, 2> ends{};
    // The bytes are copied because the view carries no promise of float alignment.
    std::memcpy(ends.data(), data.data(), sizeof(ends));
    return {ends[0], ends[1]};
}

float WithHighlightedRegion::TitledValue(int index)
{
    ISlider& slider = GetSlider();
    return index < 0 ? 0.0f : slider.GetViewValue(slider.GetParamIdFromIdx(index));
}

bool WithHighlightedRegion::IsHighlightOn()
{
    if (mOnIndex < 0)
        return true;
    return TitledValue(mOnIndex) > 0.5f || (mHoverIndex >= 0 && TitledValue(mHoverIndex) > 0.5f);
}

// Editing needs a visible highlight as well as its own parameter, and a missing "highlight-edit"
// means off, unlike a missing "highlight-on".
bool WithHighlightedRegion::IsEditOn()
{
    return IsHighlightOn() && mEditIndex >= 0 && TitledValue(mEditIndex) > 0.5f;
}

bool WithHighlightedRegion::IsHovered()
{
    return mHoverIndex >= 0 && TitledValue(mHoverIndex) != 0.0f;
}

void WithHighlightedRegion::SetRegion(Region region)
{
    if (region == mShownRegion)
        return;
    // Stored before the write, so an update coming back through UpdateViewFromModel for the same
    // region finds no difference and does not repaint again.
    mShownRegion = region;
    const std::array<float, 2> ends{region.first, region.second};
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), ends.data(), bytes.size());
    ISlider& slider = GetSlider();
    const std::int32_t id = GetHighlightParamId();
    // A write of its own (slot, other widget) is one gesture; inside a press it joins the press's.
    slider.GetPressEditScope().Edit(id, [&] { slider.SetParamData(id, bytes, true); });
    slider.repaint();
}

// Emits on a change only. A region that is neither editable nor hovered counts as no highlight.
void WithHighlightedRegion::UpdateHasHighlight()
{
    const bool has = (IsEditOn() || IsHovered()) && ReadRegion() != kNoRegion;
    if (has == mHasHighlight)
        return;
    mHasHighlight = has;
    mHasHighlightSignal(has ? 1 : 0);
}

void WithHighlightedRegion::UpdateViewFromModel(std::int32_t paramId)
{
    ISlider& slider = GetSlider();
    if (paramId == GetHighlightParamId())
    {
        const Region region = ReadRegion();
        if (region != mShownRegion)
        {
            mShownRegion = region;
            slider.repaint();
        }
        // Runs even when the region equals the shown one: after SetRegion the copy is already
        // current, yet the signal may still be due.
        UpdateHasHighlight();
        return;
    }
    for (const int index : {mOnIndex, mHoverIndex, mEditIndex})
        if (index >= 0 && paramId == slider.GetParamIdFromIdx(index))
        {
            slider.repaint();
            UpdateHasHighlight();
            return;
        }
}

void WithHighlightedRegion::Draw(juce::Graphics& g)
{
    if (!IsHighlightOn() || mShownRegion == kNoRegion)
        return;
    GetSlider().DrawRange(g, mShownRegion.first, mShownRegion.second, mColour, juce::Colour(0x00FFFFFFu),
                          {IsEditOn() && mDisplayExtremities, IsHovered()});
}

bool WithHighlightedRegion::OnMouseEvent(int type, const juce::MouseEvent& event, int& paramId)
{
    ISlider& slider = GetSlider();
    if (!IsEditOn() || !mEditRange || paramId != slider.GetPaintedParamId())
        return false;
    const Region region = ReadRegion();
    // A double-click creates the region; everything else needs one.
    if (region == kNoRegion && type != kSliderDoubleClick)
        return false;
    const std::int32_t regionId = GetHighlightParamId();
    const bool lowEnd = (event.mods.getRawFlags() & kLowEndModifiers) != 0;
    auto [low, high] = region;
    switch (type)
    {
    case kSliderMouseDown:
        // The drag starts from the present value of the chosen end.
        slider.BeginDrag(event, regionId, lowEnd ? low : high);
        mLowEndDragged = lowEnd;
        return true;
    case kSliderMouseDrag:
    case kSliderWheelDrag:
    {
        // Shift may change during a drag and so swap the end; restart reports that to DragToValue
        // together with the other end's value.
        const bool restart = mLowEndDragged != lowEnd;
        const float position =
            slider.DragToValue(event, regionId, lowEnd ? low : high, kDragSensitivity, false, restart);
        if (lowEnd)
        {
            low = position;
            // The dragged end pushes the other one ahead: from (0.3, 0.5), low moved to 0.6 gives
            // (0.6, 0.65). At the top the pair stops at (0.95, 1), so low moved to 0.97 is set
            // back to 0.95.
            if (low > high - kGap)
            {
                high = std::min(low + kGap, 1.0f);
                if (high == 1.0f)
                    low = 1.0f - kGap;
            }
        }
        else
        {
            high = position;
            // The mirror case: high moved to 0.02 clamps low to 0 and is itself lifted to 0.05,
            // which keeps the gap at the bottom.
            if (low > high - kGap)
            {
                low = std::max(high - kGap, 0.0f);
                if (low == 0.0f)
                    high = kGap;
            }
        }
        SetRegion({low, high});
        mLowEndDragged = lowEnd;
        return true;
    }
    case kSliderDoubleClick:
    {
        const float value = slider.GetViewValue(slider.GetMainId());
        high = std::min(value + 0.25f, 1.0f);
        low = high == 1.0f ? 1.0f - kGap : value;
        SetRegion({low, high});
        return true;
    }
    case kSliderMouseUp:
    case kSliderEnterExit:
    case kSliderMouseMove:
        // The slider's own handling then acts on the region (the release ends its gesture).
        paramId = regionId;
        return false;
    default:
        return false;
    }
}

void WithHighlightedRegion::AddDefaultHighlight()
{
    if (ReadRegion() != kNoRegion)
        return;
    ISlider& slider = GetSlider();
    const float value = slider.GetViewValue(slider.GetMainId());
    const float high = std::min(value + 0.25f, 1.0f);
    // The width shrinks near the top, though not below kGap: a main value of 0.4 gives (0.4,
    // 0.65), 0.8 gives (0.8, 1) and 0.98 gives (0.95, 1).
    SetRegion({high == 1.0f ? std::min(value, 1.0f - kGap) : value, high});
}

void WithHighlightedRegion::RemoveHighlight()
{
    SetRegion(kNoRegion);
}

} // namespace Corvane::JuceCorvaneLib
