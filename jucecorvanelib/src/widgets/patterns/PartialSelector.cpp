/*
 * Shows a list of numbered items whose look follows a positional list of parameters. With n items,
 * position 0 holds the last active item counted from 1 (0 for none), then come n selected flags, n
 * off flags and n exclusive flags. UpdateItemStatus derives an item's normal look from them, and
 * model changes, hovering, slots and the end of a blink all lead back to it. In the other
 * direction SetLastActive writes the list's selection into the parameters. Blinking runs on
 * per-item millisecond counters under one shared timer.
 */
#include "jucecorvanelib/src/widgets/patterns/PartialSelector.h"
#include "basictools/common/Paths.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/actions/ComponentFlasher.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/Gradient.h"
#include "jucecorvanelib/src/widgets/base/GridLines.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kPartialSelectorSource = "src/widgets/PartialSelector";
} // namespace

PartialSelector::PartialSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::int32_t>& paramIds, const Look& look)
    : SCList(name), IViewControlled(generator, paramIds, this), mIds(paramIds), mLook(look)
{
    // Both vectors stay empty without alphas, which is why later reads check their size; a
    // negative item count is taken as 0.
    if (mLook.mUsesAlphas)
    {
        mForegrounds.resize(static_cast<std::size_t>(std::max(mLook.mItemCount, 0)));
        mBackgrounds.resize(mForegrounds.size());
    }
    setWantsKeyboardFocus(false);
    RegisterSignal("PartialSelect_ItemStatus", &mItemStatusSignal);
    RegisterSignal("PartialSelect_LastActiveSignal", &mLastActiveSignal);
    RegisterSlot<void(const std::string&, int)>("PartialSelect_LastActive",
                                                [this](const std::string&, int index) { SetLastActive(index); });
    // The second argument is dropped because the status is worked out again from the parameters.
    RegisterSlot<void(int, int)>("PartialSelect_UpdateItemStatus", [this](int index, int) { UpdateItemStatus(index); });
    RegisterSlot<void()>("PartialSelect_SendAllStatus", [this] {
        for (int i = 0; i < mLook.mItemCount; ++i)
            UpdateItemStatus(i);
    });
    RegisterSlot<void(int)>("PartialSelect_Blink", [this](int index) { Blink(index); });
    RegisterSlot<void()>("PartialSelect_BlinkActive", [this] { BlinkActive(); });
}

PartialSelector::~PartialSelector()
{
    // Stopped first, as the timer callback uses the flasher.
    stopTimer();
    mFlasher.reset();
}

PartialSelector* PartialSelector::Create(const XmlNode* element, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    Look look;
    if (const XmlAttribute* count = FindAttribute("nb-partial", element, style))
        look.mItemCount = std::atoi(std::string(AttributeText(count)).c_str());
    look.mUsesAlphas = GetOptionalBoolAttribute("uses-alphas", element, style, false);
    look.mFlashPartial = GetOptionalBoolAttribute("flash-partial", element, style, false);
    // The folder attribute decides between two exclusive modes, images or colours. With images the
    // default suffix is mandatory and stands in for the other three when they are absent; colours
    // that are absent become transparent.
    if (const XmlAttribute* folder = FindAttribute("partial-img-path", element, style))
    {
        look.mHasImages = true;
        look.mImageFolder = shared.SubstituteConstants(AttributeText(folder));
        const XmlAttribute* suffix = FindAttribute("partial-default-img", element, style);
        if (suffix == nullptr)
            throw CException("Partial Editor - Missing default image suffix", kPartialSelectorSource,
                             __LINE__);
        look.mDefaultSuffix = shared.SubstituteConstants(AttributeText(suffix));
        look.mSelectedSuffix = shared.GetAttribute("partial-selected-img", element, style, look.mDefaultSuffix);
        look.mDisabledSuffix = shared.GetAttribute("partial-disabled-img", element, style, look.mDefaultSuffix);
        look.mActiveSuffix = shared.GetAttribute("partial-active-img", element, style, look.mDefaultSuffix);
    }
    else
    {
        const auto colour = [&](const char* attribute) {
            return GetOptionalColourAttribute(attribute, element, style, juce::Colour(0u), shared);
        };
        look.mDefaultColour = colour("partial-default-color");
        look.mHoverColour = colour("partial-hover-color");
        look.mSelectedColour = colour("partial-selected-color");
        look.mActiveColour = colour("partial-active-color");
    }
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    auto selector = std::make_unique<PartialSelector>(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                                      look);
    selector->SetAllowEmptySelection(GetOptionalBoolAttribute("allow-empty-selection", element, style, true));
    selector->SetAllowMultipleSelection(GetOptionalBoolAttribute("allow-multiple-selection", element, style, true));
    selector->SetMultiSelectOrder(GetOptionalBoolAttribute("multi-select-order", element, style, false));
    return selector.release();
}

// Gives null outside the list, negative indices included. UpdateItemStatus relies on this when the
// last active value is 0 and the index becomes -1.
DeclarativeUI::SmartComponent* PartialSelector::ItemAt(int index) const
{
    const std::vector<Item>& items = GetItems();
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)].mComponent
                                                                        : nullptr;
}

float PartialSelector::ParamValue(std::size_t position)
{
    const std::int32_t id = IdAt(position);
    return id == -1 ? 0.0f : GetParameterController(id).GetNormalizedValue();
}

// File names count from 1: item 0 with the suffix "_on" is "1_on.png" in the image folder.
std::string PartialSelector::ImagePath(int index, const std::string& suffix) const
{
    return JoinPath({mLook.mImageFolder, std::to_string(index + 1)}) + suffix + ".png";
}

void PartialSelector::UpdateAfterChildrenLoading()
{
    SCList::UpdateAfterChildrenLoading();
    const int count = static_cast<int>(GetItems().size());
    // The items' own colours are saved before the foreground is made transparent and before any
    // status update repaints the background; afterwards they could not be read back from the
    // items. The loop is bounded by both counts, since the list may hold fewer or more items than
    // "nb-partial".
    if (mLook.mUsesAlphas)
        for (int i = 0; i < std::min(count, static_cast<int>(mForegrounds.size())); ++i)
        {
            SmartComponent* item = ItemAt(i);
            mForegrounds[static_cast<std::size_t>(i)] = item->Foreground().GetColour();
            mBackgrounds[static_cast<std::size_t>(i)] = item->Background().GetColour();
            item->Foreground().SetColour(juce::Colour(0x00FFFFFFu));
        }
    if (mLook.mFlashPartial)
    {
        ComponentFlasherAttributes flash;
        flash.mFlashColour = 0xFFFFFFFFu;
        flash.mFlashAmount = 1.0f;
        flash.mFadeInTicks = 2;
        flash.mHoldTicks = 0;
        flash.mFadeOutTicks = 4;
        flash.mRefreshRate = 20;
        flash.mRefreshColourOnFlash = true;
        mFlasher = std::make_unique<ComponentFlasher>("flash-box-opt-" + getName().toStdString(), flash);
        // Each item is registered up front, because timerCallback may flash whichever one has a
        // running counter.
        for (int i = 0; i < count; ++i)
            mFlasher->AddComponent(ItemAt(i), "bg-color", 0xFFFFFFu);
    }
}

void PartialSelector::InitAfterAllGUILoaded()
{
    SCList::InitAfterAllGUILoaded();
    const int v = IdAt(0) == -1 ? 0 : GetParameterController(IdAt(0)).GetItemIndex();
    // The selection has to be set first, since SetLastActive copies it into the items' flags. The
    // false keeps these start-up writes out of a press gesture.
    Select(v - 1, true);
    SetLastActive(v - 1, false);
    for (int i = 0; i < mLook.mItemCount; ++i)
        UpdateItemStatus(i);
}

void PartialSelector::SetLastActive(int index, bool asGesture)
{
    // An index of -1 is valid and means that no item is active; anything else out of range changes
    // nothing and emits nothing.
    if (index >= mLook.mItemCount || index < -1 || IdAt(0) == -1)
        return;
    // Emitted before the writes below, so a listener that reads the parameters still finds the
    // previous values.
    mLastActiveSignal(index);
    DeclarativeUI::PressEditScope& scope = GetPressEditScope();
    const auto write = [&](std::int32_t id, float value) {
        if (asGesture)
        {
            scope.SetParamValue(id, value);
        }
        else
        {
            SetParamValue(id, value, true);
        }
    };
    // One gesture per parameter for the whole change.
    if (asGesture)
    {
        scope.BeginPress();
    }
    const int steps = GetParameterController(IdAt(0)).GetItemCount();
    // The index is shifted by one and normalized over the steps. With 9 steps, item 3 becomes 4 /
    // 8 = 0.5 and -1 becomes 0; a single step would divide by zero and gives 0.
    write(IdAt(0), steps - 1 == 0 ? 0.0f : static_cast<float>(index + 1) / static_cast<float>(steps - 1));
    const std::vector<int>& selection = GetSelection();
    for (int i = 0; i < mLook.mItemCount; ++i)
        if (const std::int32_t id = IdAt(static_cast<std::size_t>(i) + 1); id != -1)
            write(id, std::find(selection.begin(), selection.end(), i) != selection.end() ? 1.0f : 0.0f);
    if (asGesture)
    {
        scope.EndPress();
    }
}

// The first match wins: last active, selected, normal or hovered, disabled. The null test comes
// before the casts to an unsigned type, so a negative index never gets that far.
void PartialSelector::UpdateItemStatus(int i)
{
    SmartComponent* item = ItemAt(i);
    if (item == nullptr || i >= mLook.mItemCount)
        return;
    const auto n = static_cast<std::size_t>(mLook.mItemCount);
    const auto at = static_cast<std::size_t>(i);
    const int last = (IdAt(0) == -1 ? 0 : GetParameterController(IdAt(0)).GetItemIndex()) - 1;
    const bool selected = ParamValue(at + 1) != 0.0f;
    // The off and exclusive groups are optional, and a missing flag reads as 0. With n = 4, item 2
    // uses positions 3 (selected), 7 (off) and 11 (exclusive).
    const float off = mIds.size() > n + 1 ? ParamValue(at + n + 1) : 0.0f;
    const float exclusive = mIds.size() > 2 * n + 1 ? ParamValue(at + 2 * n + 1) : 0.0f;
    juce::Colour colour = mLook.mDefaultColour;
    std::string suffix = mLook.mDefaultSuffix;
    int status = kNormal;
    bool decided = false;
    // With alphas the last active item gets its saved foreground back, while the others have
    // theirs hidden and go on to the selected and normal cases below.
    if (mLook.mUsesAlphas && i == last && at < mForegrounds.size())
    {
        const juce::Colour fg = mForegrounds[at];
        item->Foreground().SetColour(fg);
        item->Foreground().SetGradientEnabled(true);
        Gradient gradient;
        gradient.mStops = {{1.0f, WithAlphaTimes(fg, 0.75f)}};
        item->Background().OwnGradient() = gradient;
        status = kLastActive;
        decided = true;
    }
    else if (mLook.mUsesAlphas)
    {
        item->Foreground().SetGradientEnabled(false);
        item->Foreground().SetColour(juce::Colour(0x00FFFFFFu));
    }
    else if (i == last)
    {
        colour = mLook.mActiveColour;
        suffix = mLook.mActiveSuffix;
        status = kLastActive;
        decided = true;
    }
    if (!decided)
    {
        if (selected)
        {
            colour = mLook.mUsesAlphas && at < mBackgrounds.size() ? mBackgrounds[at] : mLook.mSelectedColour;
            suffix = mLook.mSelectedSuffix;
            // An exclusive item stays available whatever its off flag says; the rest are available
            // when nothing is exclusive and they are not off. If item 1 is exclusive, item 0 is
            // disabled even with its off flag at 0. The disabled case changes the suffix alone:
            // its status is still kNormal and its colour the default one.
            status = kSelected;
        }
        else if (exclusive != 0.0f || (!mExclusiveActive && off == 0.0f))
        {
            // The pointer is queried here rather than remembered, so entering and leaving can
            // share one update. With images, hovering changes just the reported status.
            if (item->isMouseOver(false))
            {
                status = kHovered;
                colour = mLook.mHoverColour;
            }
            suffix = mLook.mDefaultSuffix;
        }
        else
            suffix = mLook.mDisabledSuffix;
    }
    mItemStatusSignal(i, status);
    if (mLook.mHasImages)
        item->SetImagePath("bg-image", ImagePath(i, suffix), true);
    else
        item->SetBackgroundColour(colour);
    item->repaint();
}

void PartialSelector::UpdateViewFromModel(std::int32_t paramId)
{
    const auto found = std::find(mIds.begin(), mIds.end(), paramId);
    if (found == mIds.end())
        return;
    const auto position = static_cast<std::size_t>(found - mIds.begin());
    const auto n = static_cast<std::size_t>(std::max(mLook.mItemCount, 0));
    if (position == 0)
        UpdateItemStatus(GetParameterController(paramId).GetItemIndex() - 1);
    else if (position <= n)
        UpdateItemStatus(static_cast<int>(position) - 1);
    else
    {
        // Worked out before the loop below because one exclusive flag affects the look of the
        // whole list. With n = 4 the flags are positions 9 to 12; a shorter list cuts the range
        // down.
        mExclusiveActive = false;
        for (std::size_t i = 2 * n + 1; i < std::min(mIds.size(), 3 * n + 1); ++i)
            mExclusiveActive = mExclusiveActive || ParamValue(i) == 1.0f;
        for (int i = 0; i < mLook.mItemCount; ++i)
            UpdateItemStatus(i);
    }
    repaint();
}

void PartialSelector::Blink(int index)
{
    if (index < 0 || index >= kBlinkCounters)
        return;
    // Milliseconds left. At 200 ms per tick the item blinks on four ticks (800, 600, 400, 200) and
    // gets its normal look back on the fifth. A timer that is already running keeps its interval.
    mBlink[static_cast<std::size_t>(index)] = 800;
    if (!isTimerRunning())
        startTimer(200);
}

void PartialSelector::BlinkActive()
{
    // Counted from 1, so 3 blinks item 2, while 0 matches no counter and starts no timer.
    const int value = IdAt(0) == -1 ? 0 : GetParameterController(IdAt(0)).GetItemIndex();
    bool any = false;
    for (int i = 0; i < kBlinkCounters; ++i)
        if (i + 1 == value)
        {
            mBlink[static_cast<std::size_t>(i)] = 900;
            any = true;
        }
    if (any && !isTimerRunning())
        startTimer(300);
}

void PartialSelector::timerCallback()
{
    const int p = getTimerInterval();
    bool running = false;
    for (int k = 0; k < kBlinkCounters; ++k)
    {
        int& counter = mBlink[static_cast<std::size_t>(k)];
        // Idle items are refreshed on each tick, which is what restores an item once its blink has
        // run out. A counter may step below zero when the interval does not divide it.
        if (counter <= 0)
        {
            UpdateItemStatus(k);
            continue;
        }
        running = true;
        SmartComponent* item = ItemAt(k);
        if (mFlasher != nullptr && item != nullptr)
            mFlasher->FlashComponent(item);
        // Alternates the two images from tick to tick. At 200 ms the counters 800 and 400 are
        // multiples of 400 and show the disabled image, 600 and 200 the active one.
        if (mLook.mHasImages && item != nullptr)
            item->SetImagePath("bg-image",
                               ImagePath(k, counter % (2 * p) != 0 ? mLook.mActiveSuffix : mLook.mDisabledSuffix), true);
        if (item != nullptr)
            item->repaint();
        counter -= p;
    }
    // Reached one tick after the last blink, when the loop has already restored the looks.
    if (!running)
        stopTimer();
}

void PartialSelector::OnHover(SmartComponent* component)
{
    const std::vector<Item>& items = GetItems();
    // The last active item is skipped, since its look does not depend on the pointer.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].mComponent == component && static_cast<int>(i) != GetLastActive())
            UpdateItemStatus(static_cast<int>(i));
}

void PartialSelector::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event)
{
    SCList::onSmartComponentMouseEnter(component, event);
    OnHover(component);
}

void PartialSelector::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event)
{
    SCList::onSmartComponentMouseExit(component, event);
    OnHover(component);
}

} // namespace Corvane::JuceCorvaneLib
