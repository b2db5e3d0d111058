/*
 * Turns raw mouse and drag events into signals that go out when the hover state really changes.
 * For the mouse, an enter or exit anywhere in the subtree just overwrites a pending state and
 * posts an async update; when that runs, the pending state is compared with the last delivered
 * one, and a difference reaches the virtual callbacks, which emit. The drag target has no such
 * delay: it emits at once and filters repeats with its own flag. CreateSignal has to be asked for
 * a signal by name before there is one to connect to.
 */
#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// Creates the signal held in `member` unless it exists (a held signal is registered and
/// connected: it stays for the element's life) and registers it under `name`.
template <class Signature>
void MakeSignal(Signals& registry, const std::string& name, std::unique_ptr<boost::signals2::signal<Signature>>& member)
{
    if (!member)
        member = std::make_unique<boost::signals2::signal<Signature>>();
    registry.RegisterSignal(name, member.get());
}
} // namespace

// ---- MouseEnterGroup -------------------------------------------------------------------------

MouseEnterGroup::MouseEnterGroup(juce::Component& owner) : mOwner(owner), mHelper(*this) {}

// Runs while the group is still being constructed, which works because mOwner is declared, and so
// bound, before mHelper.
MouseEnterGroup::Helper::Helper(MouseEnterGroup& group) : mGroup(group)
{
    mGroup.mOwner.addMouseListener(this, true);
}

// Stops listening first so that no further event can post an update, then drops one already
// posted, which would otherwise call into a group being destroyed.
MouseEnterGroup::Helper::~Helper()
{
    mGroup.mOwner.removeMouseListener(this);
    cancelPendingUpdate();
}

// A move from one child to the next gives an exit and then an enter: the pending state goes false,
// then true, and the merged update finds it equal to the delivered state, so nothing is reported.
void MouseEnterGroup::Helper::Record(const juce::MouseEvent& event, bool over)
{
    mGroup.mPending = over;
    // The event may come from a nested child, so it is converted to the owner's coordinates. It is
    // emplaced because a MouseEvent cannot be assigned.
    mGroup.mLastEvent.emplace(event.getEventRelativeTo(&mGroup.mOwner));
    triggerAsyncUpdate();
}

void MouseEnterGroup::Helper::mouseEnter(const juce::MouseEvent& event)
{
    Record(event, true);
}

void MouseEnterGroup::Helper::mouseExit(const juce::MouseEvent& event)
{
    Record(event, false);
}

void MouseEnterGroup::Helper::handleAsyncUpdate()
{
    if (mGroup.mPending == mGroup.mDelivered || !mGroup.mLastEvent)
        return;
    mGroup.mDelivered = mGroup.mPending;
    // A local copy, since a handler may cause a new event to replace mLastEvent, or delete the
    // group, while the callback still uses it.
    const juce::MouseEvent event = *mGroup.mLastEvent;
    if (mGroup.mDelivered)
        mGroup.MouseEnteredGroup(event);
    else
        mGroup.MouseExitedGroup(event);
}

namespace DeclarativeUI
{

// ---- SmartComponentMouseGroup ------------------------------------------------------------------

SmartComponentMouseGroup::SmartComponentMouseGroup(const std::string& name)
    : SmartComponent(name), MouseEnterGroup(static_cast<juce::Component&>(*this))
{
}

SmartComponentMouseGroup::~SmartComponentMouseGroup()
{
    mMouseIsOverGroup.reset();
    mMouseExitVoid.reset();
    mMouseEnterVoid.reset();
}

// Publishes the starting state, whatever the mute flag says, so listeners need not wait for a
// first exit to learn it.
void SmartComponentMouseGroup::InitAfterAllGUILoaded()
{
    Emit(mMouseIsOverGroup, 0);
}

bool SmartComponentMouseGroup::CreateSignal(const std::string& name)
{
    if (name == "MouseEnterVoid")
        MakeSignal(*this, name, mMouseEnterVoid);
    else if (name == "MouseExitVoid")
        MakeSignal(*this, name, mMouseExitVoid);
    else if (name == "MouseIsOverGroup")
        MakeSignal(*this, name, mMouseIsOverGroup);
    else
        return SmartComponent::CreateSignal(name);
    return true;
}

bool SmartComponentMouseGroup::CreateSlot(const std::string& name)
{
    if (name != "DisableMouseEvents")
        return SmartComponent::CreateSlot(name);
    // An argument of 0 turns notifications on, any other value off. Transitions while muted are
    // dropped, not queued: after unmuting inside the area, the next signal is that of the exit.
    RegisterSlot<void(int)>(name, std::function<void(int)>([this](int disable) { mNotificationsEnabled = disable == 0; }));
    return true;
}

void SmartComponentMouseGroup::MouseEnteredGroup(const juce::MouseEvent&)
{
    if (!mNotificationsEnabled)
        return;
    // A handler of the first signal may delete this component; the checker notices, and the second
    // emission then touches no dead member.
    juce::Component::BailOutChecker checker(this);
    Emit(mMouseEnterVoid);
    if (!checker.shouldBailOut())
        Emit(mMouseIsOverGroup, 1);
}

void SmartComponentMouseGroup::MouseExitedGroup(const juce::MouseEvent&)
{
    if (!mNotificationsEnabled)
        return;
    juce::Component::BailOutChecker checker(this);
    Emit(mMouseExitVoid);
    if (!checker.shouldBailOut())
        Emit(mMouseIsOverGroup, 0);
}

// ---- DropComponentMouseGroup ---------------------------------------------------------------------

DropComponentMouseGroup::DropComponentMouseGroup(const std::string& name) : SmartComponent(name) {}

DropComponentMouseGroup::~DropComponentMouseGroup()
{
    mItemDragIsOverGroup.reset();
    mItemDragExitVoid.reset();
    mItemDragEnterVoid.reset();
}

void DropComponentMouseGroup::InitAfterAllGUILoaded()
{
    Emit(mItemDragIsOverGroup, 0);
}

bool DropComponentMouseGroup::CreateSignal(const std::string& name)
{
    if (name == "ItemDragEnterVoid")
        MakeSignal(*this, name, mItemDragEnterVoid);
    else if (name == "ItemDragExitVoid")
        MakeSignal(*this, name, mItemDragExitVoid);
    else if (name == "ItemDragIsOverGroup")
        MakeSignal(*this, name, mItemDragIsOverGroup);
    else
        return SmartComponent::CreateSignal(name);
    return true;
}

void DropComponentMouseGroup::itemDragEnter(const SourceDetails&)
{
    if (mDragOver)
        return;
    // Set before emitting, so a handler that asks IsDragOver() already gets the new answer.
    mDragOver = true;
    juce::Component::BailOutChecker checker(this);
    Emit(mItemDragEnterVoid);
    if (!checker.shouldBailOut())
        Emit(mItemDragIsOverGroup, 1);
}

void DropComponentMouseGroup::itemDragExit(const SourceDetails&)
{
    // The library gives (0, 0) only when the drag leaves to no target; onto another target it
    // gives the position there. Either way the drag is no longer over this one.
    if (!mDragOver)
        return;
    mDragOver = false;
    juce::Component::BailOutChecker checker(this);
    Emit(mItemDragExitVoid);
    if (!checker.shouldBailOut())
        Emit(mItemDragIsOverGroup, 0);
}

// ---- SmartComponentOver -----------------------------------------------------------------------------

void SmartComponentOver::DrawOverChildren(juce::Graphics& g)
{
    // The override of DrawComponent is empty, so the base version is named explicitly; an
    // unqualified call would paint nothing.
    SmartComponent::DrawComponent(g);
    SmartComponent::DrawOverChildren(g);
}

} // namespace DeclarativeUI
} // namespace Corvane::JuceCorvaneLib
