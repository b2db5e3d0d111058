/*
 * Registers the signals and slots of a preset drop area and turns JUCE's drag callbacks into
 * emissions of those signals. An enter lays the drag colour over the children and passes the event
 * to the enclosing drop groups, an exit puts the rest colour back, and a drop emits the preset's
 * path with the slot number. Enter, exit and drop each check first that dropping is enabled and
 * that the source suits this component. In drag-only mode the overlay stays untouched and drops
 * are ignored, so only the drag signals and the groups react.
 */
#include "jucecorvanelib/src/PresetBrowserViews/DropPresetComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowserViews/IPresetDragSource.h"
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsDrag.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include "basictools/log/CLog.h"

#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::DropComponentMouseGroup;

namespace
{

/// Tells every drop group up the parent chain.
template <class Tell> void ForEachEnclosingGroup(juce::Component& component, Tell&& tell)
{
    // Starts at the parent, so the component itself is not told; parents that are no drop group
    // are passed over and the walk goes on to the top.
    for (juce::Component* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DropComponentMouseGroup*>(parent))
            tell(*group);
}

} // namespace

DropPresetComponent::DropPresetComponent(const std::string& name, int slot, bool dragOnly)
    : SmartComponent(name), mSlot(slot), mDragOnly(dragOnly)
{
    RegisterOwnedSignal("SlotToLoad", mSlotToLoad);
    RegisterOwnedSignal("DragEnteredOnDragOnly", mDragEnteredOnDragOnly);
    RegisterOwnedSignal("DragEnter", mDragEnter);
    RegisterOwnedSignal("DragExit", mDragExit);
    RegisterOwnedSignal("DragIsOver", mDragIsOver);
    RegisterSlot<void()>("StartDraggingPreset", [this] {
        if (!mDropEnabled || mDragOnly)
            return;
        mFadeSteps = kFadeSteps;
        startTimer(10);
    });
    // Any value above 0 disables the area, 0 or less enables it again.
    RegisterSlot<void(int)>("DisableDropPreset", [this](int value) { mDropEnabled = value <= 0; });
}

DropPresetComponent::~DropPresetComponent()
{
    stopTimer();
    mDragIsOver.reset();
    mDragExit.reset();
    mDragEnter.reset();
    mDragEnteredOnDragOnly.reset();
    mSlotToLoad.reset();
}

DropPresetComponent* DropPresetComponent::Create(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    int slot = 0;
    // The slot is looked up on the element alone, not in its style, because it differs from area
    // to area; without the attribute it stays 0.
    if (const XmlAttribute* a = FindAttribute("slot", element, nullptr))
        slot = std::stoi(shared.SubstituteConstants(AttributeText(a)));
    // The presence of the attribute decides, its value is not read.
    const bool dragOnly = FindAttribute("drag_only", element, style) != nullptr;
    // Held by a unique_ptr until the end, so a colour that throws while being read does not leak
    // the component; the caller takes ownership of the released pointer.
    auto component = std::make_unique<DropPresetComponent>(name, slot, dragOnly);
    if (const XmlAttribute* a = FindAttribute("fg_drag_color", element, style))
        component->mDragColour = GetColourFromAttribute(a, shared);
    return component.release();
}

void DropPresetComponent::UpdateAfterChildrenLoading()
{
    if (mDragOnly)
        return;
    // An own background colour wins over that of the current drawable. itemDragExit and
    // itemDropped lay this colour over the area again.
    mRestColour = Background().HasOwnColour() ? Background().GetColour() : GetCurrentDrawable().Background().GetColour();
}

void DropPresetComponent::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    if (mDropEnabled && mOverlayColour != juce::Colour(kUnsetColour))
        FillShape(g, mOverlayColour);
}

bool DropPresetComponent::isInterestedInDragSource(const SourceDetails& details)
{
    const IPresetDragSource* source = PresetDragSourceOf(details);
    if (source == nullptr)
        return false;
    // A loading area takes exactly one preset, so a drag of two is refused; a drag-only area takes
    // any preset drag, whatever the count.
    return mDragOnly || DraggedPresetCount(*source) == 1;
}

void DropPresetComponent::itemDragEnter(const SourceDetails& details)
{
    if (!mDropEnabled || !isInterestedInDragSource(details))
        return;
    stopTimer();
    Emit(mDragEnter);
    Emit(mDragIsOver, 1);
    if (mDragOnly)
        Emit(mDragEnteredOnDragOnly, 1);
    else
        SetOverlay(mDragColour);
    ForEachEnclosingGroup(*this, [&details](DropComponentMouseGroup& group) {
        // A group already entered through another target inside it is not entered twice.
        if (!group.IsDragOver())
            group.itemDragEnter(details);
    });
}

void DropPresetComponent::itemDragExit(const SourceDetails& details)
{
    if (!mDropEnabled || !isInterestedInDragSource(details))
        return;
    stopTimer();
    Emit(mDragExit);
    Emit(mDragIsOver, 0);
    if (!mDragOnly)
        SetOverlay(mRestColour);
    // Onto another target the exit carries the position there; only a drag leaving to nothing
    // leaves the groups.
    if (details.localPosition != juce::Point<int>())
        return;
    ForEachEnclosingGroup(*this, [&details](DropComponentMouseGroup& group) {
        if (group.IsDragOver())
            group.itemDragExit(details);
    });
}

void DropPresetComponent::itemDropped(const SourceDetails& details)
{
    if (!mDropEnabled || mDragOnly || !isInterestedInDragSource(details))
        return;
    stopTimer();
    SetOverlay(mRestColour);
    IPresetDragSource* source = PresetDragSourceOf(details);
    if (source == nullptr)
        return;
    const std::string path = source->GetDraggedPresetPath();
    CLog::GetInstance().Log("gui", CLog::kNotice, "drop on slot " + std::to_string(mSlot) + " preset " + path);
    // An empty path is logged but not emitted, so a receiver is not asked to load nothing.
    if (!path.empty())
        Emit(mSlotToLoad, path, mSlot);
}

void DropPresetComponent::timerCallback()
{
    stopTimer();
    // A count that has gone below 0 becomes a huge unsigned value, so this one comparison also
    // stops the timer after step 0.
    if (mDropEnabled || mDragOnly || static_cast<unsigned>(mFadeSteps) > kFadeSteps)
        return;
    // Scales the drag colour's own alpha by tenths: alpha 128 at step 5 gives 128 / 255 * 0.5,
    // about 0.251, which rounds to 64 of 255.
    const double a = mDragColour.getAlpha() / 255.0 * mFadeSteps * 0.1;
    const auto alpha = static_cast<juce::uint8>(a <= 0.0 ? 0 : a >= 1.0 ? 255 : std::lround(a * 255.0));
    mOverlayColour = mDragColour.withAlpha(alpha);
    repaint();
    --mFadeSteps;
    startTimer(100);
}

void DropPresetComponent::SetOverlay(juce::Colour colour)
{
    mOverlayColour = colour;
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
