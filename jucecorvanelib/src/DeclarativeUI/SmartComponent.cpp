/*
 * Implements the base GUI element: a JUCE component that owns its declared children, lays them out
 * and reports its changes through listeners and named signals. A child's record keeps its bounds
 * twice, as fractions of the parent's size and as units to be scaled; a resize runs
 * UpdateChildrenBounds, which picks one form by the child's layout mode and calls setBounds, so
 * layout runs down the tree. Render state and scale come from the nearest element up the parent
 * chain that has a render state. Signals are created on the first request for their name. The
 * declared child records and the JUCE component hierarchy are separate, and a method may change
 * one without the other.
 */
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponentShared.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

using SmartComponentShared::kGui;

namespace
{
/// Truncation toward zero of a layout product, as an int.
int Trunc(double value) noexcept
{
    // Callers that round add 0.5 first, so a non-negative product goes to the nearest pixel: 66.6
    // + 0.5 = 67.1 gives 67.
    return static_cast<int>(value);
}

/// Single-precision quotient; 0 for a zero divisor (an element without size has no fractions).
double Fraction(float numerator, float denominator) noexcept
{
    // The zero test keeps infinities and NaN out of the child records, whose values are later
    // multiplied and cast to int.
    return denominator == 0.0f ? 0.0 : static_cast<double>(numerator / denominator);
}

/// The accessibility handler of an element: unspecified role unless a class gives its own,
/// press sends Return.
class SmartComponentAH : public juce::AccessibilityHandler
{
public:
    // The press action captures the element by reference, so the handler must not outlive it.
    explicit SmartComponentAH(SmartComponent& element, juce::AccessibilityRole role = juce::AccessibilityRole::unspecified)
        : juce::AccessibilityHandler(element, role,
                                     juce::AccessibilityActions().addAction(
                                         juce::AccessibilityActionType::press, [&element] {
                                             element.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                                         }))
    {
    }
};
} // namespace

// ---- listener ---------------------------------------------------------------------------------

ISmartComponentListener::~ISmartComponentListener()
{
    // While this is set, Forget returns at once, so a call that comes back during the loop below
    // does not touch the set.
    mBeingDestroyed = true;
    // Walks a copy, so that changes to the member during the loop cannot invalidate the iteration.
    const auto watched = mWatched;
    for (SmartComponent* element : watched)
        element->RemoveListener(this);
    mWatched.clear();
}

// Drops an element from the watched set. The element's destructor calls this after its deletion
// callback, so that the listener's own destructor does not later call RemoveListener on a dead
// element.
void ISmartComponentListener::Forget(SmartComponent* element)
{
    if (element == nullptr || mBeingDestroyed)
        return;
    mWatched.erase(element);
}

// ---- construction -------------------------------------------------------------------------------

SmartComponent::SmartComponent(const std::string& name) : CompatComponent(Utf8ToJuce(name))
{
    // Drawable and component are one object here, so the element names itself as its own owner
    // component and repaint handler; the hover and disabled drawables hang below it.
    ADrawable::SetName(name);
    ADrawable::SetOwnerComponent(this);
    ADrawable::SetRepaintHandler(this);
    mHoverDrawable.SetParent(this);
    mDisabledDrawable.SetParent(this);
}

// The order matters: listeners hear of the deletion while the element is still whole, then the
// signals go, then the children, and last the helper objects.
SmartComponent::~SmartComponent()
{
    // A copy again, because a listener may take itself off the list from within its callback.
    const auto listeners = mListeners;
    for (ISmartComponentListener* listener : listeners)
    {
        listener->onSmartComponentDeleted(this);
        listener->Forget(this);
    }
    mListeners.clear();

    // Destroying a signal ends its connections, so callbacks set off by the children's destruction
    // further down no longer reach a slot through these signals.
    mNewTooltipMessage.reset();
    mEnablementChanged.reset();
    mIsShown.reset();
    mVisibilityChanged.reset();
    mTextChangedVoid.reset();
    mTextChanged.reset();
    mComponentDraggedY.reset();
    mWidthChanged.reset();
    mHeightChanged.reset();
    mSwitchToNotVisible.reset();
    mSwitchToVisible.reset();
    mIsNotVisible.reset();
    mIsVisible.reset();
    mMouseHover.reset();
    mMouseDoubleClickVoid.reset();
    mMouseClick.reset();
    mMouseUpVoid.reset();
    mMouseDownVoid.reset();
    mMouseDown.reset();
    mComponentChanged.reset();
    // The children go while every member they may call back into (component callbacks) still exists.
    DeleteAllChildren();
    if (mOwnLookAndFeel)
    {
        // JUCE requires that no component still uses a look-and-feel object when that object is
        // destroyed, so it is detached first.
        setLookAndFeel(nullptr);
        mOwnLookAndFeel.reset();
    }
    mOverflowProxy.reset();
    // Children in the host are owned elsewhere (declared records or callers): hand them back
    // to the element first, so that the host's destruction leaves them alone.
    if (mClipHost)
    {
        mMovingChildren = true;
        mClipHost->removeAllChildren();
        mClipHost.reset();
    }
}

// Looks the name up in the element's own tables first, then asks the parameter view, or the base
// class when there is no parameter view.
bool SmartComponent::CreateSignal(const std::string& name)
{
    struct VoidEntry
    {
        const char* name;
        std::unique_ptr<VoidSignal> SmartComponent::*member;
    };
    struct IntEntry
    {
        const char* name;
        std::unique_ptr<IntSignal> SmartComponent::*member;
    };
    struct StringEntry
    {
        const char* name;
        std::unique_ptr<StringSignal> SmartComponent::*member;
    };
    // Each table pairs a signal name with a pointer to the member that holds the signal. The
    // tables are static and hold no element, so one set serves all instances; the lambda below
    // applies an entry to this one. A new signal needs a member, a row here and a reset in the
    // destructor.
    static const VoidEntry voids[] = {{"MouseDownVoid", &SmartComponent::mMouseDownVoid},
                                      {"MouseUpVoid", &SmartComponent::mMouseUpVoid},
                                      {"MouseDoubleClickVoid", &SmartComponent::mMouseDoubleClickVoid},
                                      {"IsVisible", &SmartComponent::mIsVisible},
                                      {"IsNotVisible", &SmartComponent::mIsNotVisible},
                                      {"SwitchToVisible", &SmartComponent::mSwitchToVisible},
                                      {"SwitchToNotVisible", &SmartComponent::mSwitchToNotVisible},
                                      {"TextChangedVoid", &SmartComponent::mTextChangedVoid}};
    static const IntEntry ints[] = {{"MouseClick", &SmartComponent::mMouseClick},
                                    {"MouseHover", &SmartComponent::mMouseHover},
                                    {"HeightChanged", &SmartComponent::mHeightChanged},
                                    {"WidthChanged", &SmartComponent::mWidthChanged},
                                    {"ComponentDraggedY", &SmartComponent::mComponentDraggedY},
                                    {"VisibilityChanged", &SmartComponent::mVisibilityChanged},
                                    {"IsShown", &SmartComponent::mIsShown},
                                    {"EnablementChanged", &SmartComponent::mEnablementChanged}};
    static const StringEntry strings[] = {{"ComponentChanged", &SmartComponent::mComponentChanged},
                                          {"MouseDown", &SmartComponent::mMouseDown},
                                          {"TextChanged", &SmartComponent::mTextChanged},
                                          {"NewTooltipMessage", &SmartComponent::mNewTooltipMessage}};
    // Generic because the three tables have different entry types. A match returns the true of
    // RegisterOwnedSignal, which creates the signal if the holder is empty and otherwise keeps the
    // existing object.
    auto make = [&](auto& table) {
        for (const auto& entry : table)
            if (name == entry.name)
                return RegisterOwnedSignal(name, this->*entry.member);
        return false;
    };
    if (make(voids) || make(ints) || make(strings))
        return true;
    // The cast selects the listener interface's CreateSignal, which takes the registry to register
    // on. Its answer is final: a false from the parameter view is not followed by a call to the
    // base class.
    if (mParameterView != nullptr)
        return static_cast<IRegisterSignalSlotListener&>(*mParameterView).CreateSignal(*this, name);
    return Signals::CreateSignal(name);
}

// ---- children -----------------------------------------------------------------------------------

void SmartComponent::AddChild(SmartComponent* child)
{
    if (child == nullptr)
        return;
    // The record takes ownership of the child, but the child is not added to the JUCE hierarchy
    // here. Its current bounds are stored in both forms: x 50 in an element 200 wide gives rx 0.25
    // and ux 50. The element needs its size by now, since a zero width or height makes the
    // matching fractions 0.
    ChildRecord record;
    record.name = child->getName().toStdString();
    record.component.reset(child);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    record.rx = Fraction(static_cast<float>(child->getX()), w);
    record.ry = Fraction(static_cast<float>(child->getY()), h);
    record.rw = Fraction(static_cast<float>(child->getWidth()), w);
    record.rh = Fraction(static_cast<float>(child->getHeight()), h);
    // Scaled layout multiplies these by the scale, so the child's present bounds count as its
    // bounds at scale 1.
    record.ux = child->getX();
    record.uy = child->getY();
    record.uw = child->getWidth();
    record.uh = child->getHeight();
    mLastChildName = record.name;
    mChildren.push_back(std::move(record));
}

// Forgets the child without deleting it: the record gives up ownership and the caller has to see
// to the child's lifetime. The JUCE parent link stays as it is. An unknown child is ignored.
void SmartComponent::RemoveChild(SmartComponent* child)
{
    auto it = std::find_if(mChildren.begin(), mChildren.end(),
                           [child](const ChildRecord& r) { return r.component.get() == child; });
    if (it == mChildren.end())
        return;
    (void)it->component.release();
    mChildren.erase(it);
}

// Hands the first direct child of that name to the caller, who then owns the raw pointer; null
// when there is none. Unlike DetachChild, it leaves the child in its JUCE parent.
SmartComponent* SmartComponent::ReleaseChild(const std::string& name)
{
    auto it = std::find_if(mChildren.begin(), mChildren.end(), [&](const ChildRecord& r) { return r.name == name; });
    if (it == mChildren.end())
        return nullptr;
    SmartComponent* child = it->component.release();
    mChildren.erase(it);
    return child;
}

void SmartComponent::DeleteChild(SmartComponent* child)
{
    auto it = std::find_if(mChildren.begin(), mChildren.end(),
                           [child](const ChildRecord& r) { return r.component.get() == child; });
    if (it == mChildren.end())
        return;
    // Out of the list before the child goes, so that its destructor never sees a stale record.
    std::unique_ptr<SmartComponent> doomed = std::move(it->component);
    // This erases a record that is already empty; the child itself is deleted when doomed leaves
    // scope at the end of the method.
    mChildren.erase(it);
}

void SmartComponent::DeleteAllChildren()
{
    // The children die with this local vector, when mChildren is already empty, so code that walks
    // the list during their destruction finds no half-destroyed child.
    std::vector<ChildRecord> doomed;
    doomed.swap(mChildren);
}

// Checks all direct children before descending, so a direct child wins over a deeper one of the
// same name, even one under an earlier sibling. The names compared are those stored in the
// records, which AddChild takes from the component when it is added.
SmartComponent* SmartComponent::FindChild(const std::string& name, bool recursive)
{
    for (const ChildRecord& record : mChildren)
    {
        if (record.name == name)
        {
            return record.component.get();
        }
    }
    if (recursive)
    {
        for (const ChildRecord& record : mChildren)
        {
            if (!record.component)
            {
                continue;
            }
            if (SmartComponent* hit = record.component->FindChild(name, true))
            {
                return hit;
            }
        }
    }
    return nullptr;
}

// FindChild does the recursion without logging, so a failed search writes one line, from the
// element where it began.
SmartComponent* SmartComponent::GetChild(const std::string& name, bool recursive)
{
    SmartComponent* found = FindChild(name, recursive);
    // Only a search that found nothing anywhere below is worth a line.
    if (found == nullptr)
    {
        CLog::GetInstance().Log(kGui, CLog::kInfo, "Child ", name, " not found for component ",
                                getName().toStdString(), " - recursive search : ", recursive ? 1 : 0);
    }
    return found;
}

// For children the caller cannot do without: returns a non-null pointer or throws. An empty
// message is replaced by a default text that names the child.
SmartComponent* SmartComponent::GetRequiredChild(const std::string& name, bool recursive, const std::string& message)
{
    if (SmartComponent* child = GetChild(name, recursive))
        return child;
    throw CException(message.empty() ? "[SmartComponent] Mandatory child " + name + " not found" : message,
                     "Corvane::JuceCorvaneLib::DeclarativeUI::SmartComponent::GetRequiredChild", 991);
}

// Searches in the order of FindChild, but moves ownership out to the caller and removes the
// record. The counter is shared by the whole recursion and grows by one for each child subtree
// searched in vain.
std::unique_ptr<SmartComponent> SmartComponent::DetachChildImpl(const std::string& name, bool recursive,
                                                                int& searched)
{
    auto it = std::find_if(mChildren.begin(), mChildren.end(), [&](const ChildRecord& r) { return r.name == name; });
    if (it != mChildren.end())
    {
        std::unique_ptr<SmartComponent> child = std::move(it->component);
        mChildren.erase(it);
        // Removed from its JUCE parent only if that is this element or its clip host; a child that
        // was placed under some other component stays there.
        if (child)
            if (juce::Component* parent = child->getParentComponent();
                parent == this || (mClipHost && parent == mClipHost.get()))
                parent->removeChildComponent(child.get());
        return child;
    }
    if (recursive)
        for (const ChildRecord& record : mChildren)
        {
            if (!record.component)
                continue;
            if (auto hit = record.component->DetachChildImpl(name, true, searched))
                return hit;
            ++searched;
        }
    // The counter is still 0 only for the first element that ends its search empty-handed, so one
    // search logs at most one line.
    if (searched == 0)
        CLog::GetInstance().Log(kGui, CLog::kInfo, "Child ", name, " not found for component ",
                                getName().toStdString(), " - recursive search : ", recursive ? 1 : 0);
    return nullptr;
}

std::unique_ptr<SmartComponent> SmartComponent::DetachChild(const std::string& name, bool recursive)
{
    int searched = 0;
    return DetachChildImpl(name, recursive, searched);
}

// Index in the order of the records; null when out of range.
SmartComponent* SmartComponent::GetChildAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(mChildren.size()))
        return nullptr;
    return mChildren[static_cast<std::size_t>(index)].component.get();
}

void SmartComponent::CollectDeclaredChildren(std::vector<SmartComponent*>& out) const
{
    // Appends to what the caller's vector already holds; records without a component are skipped.
    for (const ChildRecord& record : mChildren)
        if (record.component)
            out.push_back(record.component.get());
}

SmartComponent* SmartComponent::FindParentSmartComponent() const
{
    // Climbs past plain JUCE components that may lie between two elements, so the result need not
    // be the direct JUCE parent.
    for (juce::Component* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* smart = dynamic_cast<SmartComponent*>(p))
            return smart;
    return nullptr;
}

// Follows the parents of the drawable, not those of the component, and starts with the element
// itself, so its own render state counts too.
bool SmartComponent::DrawableLeadsToRenderState() const
{
    for (const IDrawable* d = this; d != nullptr; d = d->GetParent())
        if (const auto* owner = dynamic_cast<const SmartComponent*>(d);
            owner != nullptr && owner->mRenderState != nullptr)
            return true;
    return false;
}

// Takes bounds in scaled pixels and stores both forms, so that either layout mode gives them back.
// With scale 2 and an area 400 wide, x 100 becomes rx 0.25 and ux 50; layout then yields 400 *
// 0.25 or 2 * 50, again 100. The child itself is not moved.
void SmartComponent::SetChildLayoutBounds(SmartComponent* child, int x, int y, int w, int h)
{
    const juce::Rectangle<float> area = GetInheritedArea(*this);
    const float s = GetScale();
    // A scale of 0 has no inverse; the pixels are then stored unscaled.
    const float inv = s != 0.0f ? 1.0f / s : 1.0f;
    for (ChildRecord& record : mChildren)
        if (record.component.get() == child)
        {
            record.rx = Fraction(static_cast<float>(x), area.getWidth());
            record.ry = Fraction(static_cast<float>(y), area.getHeight());
            record.rw = Fraction(static_cast<float>(w), area.getWidth());
            record.rh = Fraction(static_cast<float>(h), area.getHeight());
            record.ux = static_cast<float>(x) * inv;
            record.uy = static_cast<float>(y) * inv;
            record.uw = static_cast<float>(w) * inv;
            record.uh = static_cast<float>(h) * inv;
        }
}

void SmartComponent::SetChildLayoutLength(SmartComponent* child, bool vertical, int length)
{
    const juce::Rectangle<float> area = GetInheritedArea(*this);
    const float s = GetScale();
    const float inv = s != 0.0f ? 1.0f / s : 1.0f;
    const float l = static_cast<float>(length);
    for (ChildRecord& record : mChildren)
        if (record.component.get() == child)
        {
            // Touches one axis only: the position and the other length keep their recorded values,
            // which SetChildLayoutBounds would overwrite.
            if (vertical)
            {
                record.rh = Fraction(l, area.getHeight());
                record.uh = l * inv;
            }
            else
            {
                record.rw = Fraction(l, area.getWidth());
                record.uw = l * inv;
            }
        }
}

// Makes the present bounds the ones the parent's next layout returns to. Without a parent element,
// or with one that has no record of this element, nothing changes.
void SmartComponent::SaveBoundsInParent()
{
    if (SmartComponent* parent = FindParentSmartComponent())
        parent->SetChildLayoutBounds(this, getX(), getY(), getWidth(), getHeight());
}

// ---- layout ---------------------------------------------------------------------------------------

void SmartComponent::UpdateDrawableBounds()
{
    // Drawables work in the element's local coordinates, hence the origin at 0, 0 whatever its
    // position.
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    ADrawable::SetArea(area);
    for (auto& drawable : mExtraDrawables)
        drawable->SetArea(area);
}

void SmartComponent::UpdateChildrenBounds()
{
    // Taken as double so that the products below are computed in double precision before
    // truncation.
    const double W = getWidth();
    const double H = getHeight();
    for (ChildRecord& record : mChildren)
    {
        SmartComponent* child = record.component.get();
        if (child == nullptr)
            continue;
        switch (child->GetLayoutMode())
        {
        // Fractions of this element's size, rounded: a width of 200 with rw 0.333 gives 66.6 +
        // 0.5, truncated to 67.
        case kLayoutRelative:
            child->setBounds(Trunc(W * record.rx + 0.5), Trunc(H * record.ry + 0.5), Trunc(W * record.rw + 0.5),
                             Trunc(H * record.rh + 0.5));
            break;
        // Recorded units times the scale, independent of this element's size: at scale 1.5, 33
        // units give 49.5 + 0.5 = 50 pixels.
        case kLayoutScaled:
        {
            const double s = GetScale();
            child->setBounds(Trunc(s * record.ux + 0.5), Trunc(s * record.uy + 0.5), Trunc(s * record.uw + 0.5),
                             Trunc(s * record.uh + 0.5));
            break;
        }
        // Equals units times half the desktop scale, plus 0.5 for rounding: scale 1.5 and 30 units
        // give (45 + 1) * 0.5 = 23. Without a render state the desktop scale counts as 1, so the
        // units are halved.
        case kLayoutDesktopScaled:
        {
            const GLRenderState* state = GetRenderState();
            const double d = state != nullptr ? state->mDesktopScale : 1.0;
            child->setBounds(Trunc((d * record.ux + 1) * 0.5), Trunc((d * record.uy + 1) * 0.5),
                             Trunc((d * record.uw + 1) * 0.5), Trunc((d * record.uh + 1) * 0.5));
            break;
        }
        // A child in another layout mode keeps the bounds it has.
        default:
            break;
        }
    }
    UpdateDrawableBounds();
    // The rotation turns about the element's centre, which moves with its size, so the transform
    // is rebuilt from the stored angle.
    SetRotation(mRotation);
    // Last, so that slots find the children already laid out. The signals go out on every pass,
    // even if the size is the same as before.
    EmitSizeSignals();
}

void SmartComponent::EmitSizeSignals()
{
    Emit(mHeightChanged, getHeight());
    Emit(mWidthChanged, getWidth());
}

// Gives the recorded size in both forms, not the child's present pixels; nullopt for a component
// that has no record here.
std::optional<SmartComponent::ChildLayoutSizes> SmartComponent::GetChildLayoutSizes(const SmartComponent* child) const
{
    for (const ChildRecord& record : mChildren)
        if (record.component.get() == child)
            return ChildLayoutSizes{record.rw, record.rh, record.uw, record.uh};
    return std::nullopt;
}

void SmartComponent::RefreshLayout()
{
    for (ChildRecord& record : mChildren)
        if (record.component)
            record.component->RefreshLayout();
}

// As with the two setters below, the parent's record keeps the old size, and its next layout may
// bring that back. Call SaveBoundsInParent afterwards for a size that has to last.
void SmartComponent::SetSize(int w, int h)
{
    setBounds(getX(), getY(), w, h);
}

void SmartComponent::SetHeight(int h)
{
    setBounds(getX(), getY(), getWidth(), h);
}

void SmartComponent::SetWidth(int w)
{
    setBounds(getX(), getY(), w, getHeight());
}

// The result points into the array passed in, so it is valid only as long as that array is neither
// changed nor destroyed.
const juce::Displays::Display* FindDisplayContaining(const juce::Array<juce::Displays::Display>& displays,
                                                     juce::Point<int> point)
{
    for (const juce::Displays::Display& display : displays)
    {
        if (display.totalArea.contains(point))
        {
            return &display;
        }
    }
    return nullptr;
}

int SmartComponent::GetAvailableHeightBelow()
{
    const juce::Displays::Display* display =
        FindDisplayContaining(juce::Desktop::getInstance().getDisplays().displays, getScreenPosition());
    // INT_MAX stands for no known limit, when no display contains the element's top-left corner.
    return display != nullptr ? display->userArea.getHeight() - getY() : INT_MAX;
}

// An element's own render state wins over an inherited one; the recursion ends with null at an
// element without a parent element.
GLRenderState* SmartComponent::GetRenderState() const
{
    if (mRenderState != nullptr)
        return mRenderState;
    const SmartComponent* parent = FindParentSmartComponent();
    return parent != nullptr ? parent->GetRenderState() : nullptr;
}

// Without a render state, as before the element joins a tree that has one, the scale is 1.
float SmartComponent::GetScale() const
{
    const GLRenderState* state = GetRenderState();
    return state != nullptr ? state->mUIScale : 1.0f;
}

juce::Rectangle<int> SmartComponent::GetScaledBounds() const
{
    // Scales the position as well as the size: 10, 20, 30, 40 at scale 2 becomes 20, 40, 60, 80.
    return getBounds().transformedBy(juce::AffineTransform::scale(GetScale()));
}

void SmartComponent::SetRotation(float degrees)
{
    // Stored even when 0, since UpdateChildrenBounds applies the angle again after each layout.
    mRotation = degrees;
    if (degrees == 0.0f)
    {
        if (isTransformed())
            setTransform(juce::AffineTransform());
        if (mOverflowProxy)
            mOverflowProxy->Follow();
        return;
    }
    // JUCE applies a component's transform in its parent's coordinates, so the centre includes the
    // element's position. The factor turns degrees into radians. The halves are whole numbers: x
    // 10 and width 25 give a centre at 22.
    setTransform(juce::AffineTransform::rotation(degrees * 0.017453294f, static_cast<float>(getX() + getWidth() / 2),
                                                 static_cast<float>(getY() + getHeight() / 2)));
    // After the transform is set, so that the proxy follows the new placement.
    if (mOverflowProxy)
        mOverflowProxy->Follow();
}

// ---- visibility, alpha ------------------------------------------------------------------------------

void SmartComponent::setVisible(bool shouldBeVisible)
{
    // Read before anything changes; the two switch signals at the end depend on it.
    const bool wasVisible = isVisible();
    // Records the wish even if a listener refuses it below.
    mRequestedVisibility = shouldBeVisible;
    bool allowed = true;
    // A refusal does not stop the round, so later listeners are still asked, and one refusal is
    // enough to block the change. If ForEachListener returns false, the method ends without using
    // the element again.
    if (!ForEachListener([&](ISmartComponentListener& l) {
            if (!l.onSmartComponentVisibilityRequest(this, shouldBeVisible))
                allowed = false;
        }))
        return;
    if (allowed)
    {
        juce::Component::setVisible(shouldBeVisible);
        ShowingStateChanged(isShowing());
        // JUCE calls visibilityChanged only on the component whose own flag changed, so the
        // declared children are told here.
        for (ChildRecord& record : mChildren)
            if (record.component)
                record.component->visibilityChanged();
    }
    // From here on the signals report the request, whether or not the listeners allowed it.
    // Opening a hidden element emits VisibilityChanged with 1, IsVisible and SwitchToVisible;
    // opening it once more leaves out the last.
    Emit(mVisibilityChanged, shouldBeVisible ? 1 : 0);
    if (shouldBeVisible)
    {
        Emit(mIsVisible);
        if (!wasVisible)
            Emit(mSwitchToVisible);
    }
    else
    {
        Emit(mIsNotVisible);
        if (wasVisible)
            Emit(mSwitchToNotVisible);
    }
}

void SmartComponent::OpenComponent()
{
    setVisible(true);
}

void SmartComponent::CloseComponent()
{
    setVisible(false);
}

// The int parameter matches int signals, so this can serve as a slot for them: values above 0
// open, 0 and negative ones close.
void SmartComponent::OpenOrClose(int open)
{
    if (open > 0)
        OpenComponent();
    else
        CloseComponent();
}

// The reverse of OpenOrClose. Connected to another element's VisibilityChanged, it hides this one
// when the other is shown.
void SmartComponent::CloseOrOpen(int close)
{
    if (close > 0)
        CloseComponent();
    else
        OpenComponent();
}

void SmartComponent::ShowingStateChanged(bool showing)
{
    if (!ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentShown(this, showing); }))
        return;
    // Hidden children are left out, since showing their parent does not put them on screen. The
    // call recurses, so a child emits IsShown before its parent does.
    for (ChildRecord& record : mChildren)
        if (record.component && record.component->isVisible())
            record.component->ShowingStateChanged(showing);
    Emit(mIsShown, showing ? 1 : 0);
}

void SmartComponent::enablementChanged()
{
    // In JUCE isEnabled also takes the parents into account, so this sends 0 for an enabled
    // element inside a disabled one.
    Emit(mEnablementChanged, isEnabled() ? 1 : 0);
    RepaintAll();
}

void SmartComponent::resized()
{
    // The clip host covers the whole element, so child coordinates mean the same in either parent.
    // It is resized before the children are placed.
    if (mClipHost)
        mClipHost->setBounds(getLocalBounds());
    UpdateChildrenBounds();
    // Listeners come last and see the finished layout.
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentResized(this); });
}

void SmartComponent::moved()
{
    ForEachListener([&](ISmartComponentListener& l) { l.onSmartComponentMoved(this); });
}

void SmartComponent::SetAlpha(float alpha, bool recursive)
{
    // Works out the byte JUCE will hold: 0.5 gives 127.5, rounded to 128. Values outside 0 to 1
    // are clamped.
    const float level = std::clamp(std::round(alpha * 255.0f), 0.0f, 255.0f);
    // JUCE keeps the opacity as a byte of 255 * alpha: hand it the exact byte value.
    setAlpha(level / 255.0f);
    if (recursive)
        for (ChildRecord& record : mChildren)
            if (record.component)
                record.component->SetAlpha(alpha, true);
}

// ---- text ---------------------------------------------------------------------------------------------

void SmartComponent::SetText(const std::string& text)
{
    // Setting the same text again ends here, with no signal, fitting or repaint.
    if (text == GetText())
        return;
    // Checked apart from GetText(): if the text member already holds the new text it is not set
    // again, but the signals and the fitting below still run.
    if (Text().GetText() != text)
    {
        Text().SetText(text);
        if (IDrawable::RepaintHandler* handler = IDrawable::FindRepaintHandler(Text()))
            handler->RequestRepaint(Text());
    }
    // Sent before the fitting, so slots still see the element's old size.
    EmitTextChanged(text);
    // Fitting the height needs layout mode 1 of the text member; in other modes only the width
    // flag is looked at.
    if (Text().GetLayoutMode() == 1 && mFitHeightToText)
        FitHeightToText(text, 0);
    else if (mFitWidthToText)
        FitWidthToText();
    repaint();
}

void SmartComponent::EmitTextChanged(const std::string& text)
{
    Emit(mTextChanged, text);
    Emit(mTextChangedVoid);
}

// Turning one kind of fitting on turns the other off; turning it off leaves the other as it is.
void SmartComponent::SetFitHeightToText(bool on)
{
    mFitHeightToText = on;
    if (on)
        mFitWidthToText = false;
}

void SmartComponent::SetFitWidthToText(bool on)
{
    mFitWidthToText = on;
    if (on)
        mFitHeightToText = false;
}

void SmartComponent::FitHeightToText(const std::string& text, int base)
{
    // Measured as the text member lays it out (its case, bounds and justification), whole.
    const float h = text.empty() ? Text().GetFont().getHeight() : Text().GetTextBounds(text, false).getHeight();
    // The height is rounded up so the last line is not cut, and padding counts on both sides: base
    // 4, text 17.2 and padding 3 give 4 + 18 + 6 = 28.
    const int height = base + static_cast<int>(std::ceil(h)) + 2 * mTextPadding;
    // The parent's record gets the new height before the element does, so a parent layout set off
    // by the resize does not restore the old one.
    if (SmartComponent* parent = FindParentSmartComponent())
        parent->SetChildLayoutBounds(this, getX(), getY(), getWidth(), height);
    SetHeight(height);
}

void SmartComponent::FitWidthToText()
{
    // The added spaces leave a little room on both sides, and keep the measured text from being
    // empty.
    FitWidthToText(" " + GetText() + " ", 0);
}

void SmartComponent::FitWidthToText(const std::string& text, int extraMargin)
{
    // An empty text still keeps room for one character: the font height.
    const juce::Font font = Text().GetFont();
    const float textWidth = text.empty() ? font.getHeight() : font.getStringWidthFloat(Utf8ToJuce(text));
    const int w = static_cast<int>(std::ceil(textWidth));
    // A text 40.3 wide with margin 10 and padding 3 gives 41 + 10 + 6 = 57; the margin counts
    // once, the padding twice.
    const int width = w + extraMargin + 2 * mTextPadding;
    if (SmartComponent* parent = FindParentSmartComponent())
        parent->SetChildLayoutBounds(this, getX(), getY(), width, getHeight());
    SetWidth(width);
}

void SmartComponent::SetUrl(const std::string& url)
{
    // Only a different address clears the flag, so setting the same one again does not reopen the
    // logging of a refusal.
    if (url != mUrl)
    {
        mUrl = url;
        mUrlRefusalLogged = false;
    }
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SmartComponent::SetAccessibilityTexts(const std::string& title, const std::string& description,
                                           const std::string& help, bool notify)
{
    setTitle(Utf8ToJuce(title));
    setDescription(Utf8ToJuce(description));
    setHelpText(Utf8ToJuce(help));
    if (notify)
        NotifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

void SmartComponent::NotifyAccessibilityEvent(juce::AccessibilityEvent event)
{
    // JUCE returns no handler for a component that is not accessible or not in a window; the event
    // is then dropped.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(event);
}

std::unique_ptr<juce::AccessibilityHandler> SmartComponent::createAccessibilityHandler()
{
    return std::make_unique<SmartComponentAH>(*this);
}

std::unique_ptr<juce::AccessibilityHandler> SmartComponent::CreateAccessibilityHandlerWithRole(juce::AccessibilityRole role)
{
    return std::make_unique<SmartComponentAH>(*this, role);
}

void SmartComponent::CopyAppearanceFrom(const SmartComponent& other)
{
    // An element with a size keeps it; the other's size is taken when either dimension is below 1,
    // and the position stays.
    if (getWidth() < 1 || getHeight() < 1)
        setBounds(getX(), getY(), other.getWidth(), other.getHeight());
    // Borrows the other element's render state, own or inherited, only if this element's drawable
    // chain leads to none. The pointer is not owned.
    if (!DrawableLeadsToRenderState())
        mRenderState = other.GetRenderState();
    CopyAttributesFrom(other);
    if (other.mEffects)
    {
        other.mEffects->CopyTo(*this, mEffects);
        UpdateOverflowProxy();
    }
}

// ---- extra component operations --------------------------------------------------------------------

bool SmartComponent::IsSnapshotShown() const
{
    return mShowSnapshot || mAncestorShowsSnapshot;
}

// The area the element may paint, which can exceed its bounds. Without a paint extension or
// effects it equals getBounds().
juce::Rectangle<int> SmartComponent::GetPaintBounds() const
{
    juce::Rectangle<int> r = getBounds();
    if (mPaintExtension.getWidth() > 0.0 && mPaintExtension.getHeight() > 0.0)
    {
        const double w = getWidth();
        const double h = getHeight();
        // The extension is given in fractions of the element's size, its offset relative to the
        // top-left corner: at x 100 and width 200, an offset of -0.25 and a width of 1.5 give x 50
        // and width 300.
        r = {getX() + Trunc(w * mPaintExtension.getX()), getY() + Trunc(h * mPaintExtension.getY()),
             Trunc(mPaintExtension.getWidth() * w), Trunc(mPaintExtension.getHeight() * h)};
    }
    if (mEffects)
    {
        const juce::Rectangle<int> e = mEffects->GetEffectBounds();
        // Empty effect bounds add nothing, and an empty element area gives way to the effect
        // bounds alone.
        if (!e.isEmpty())
            return r.isEmpty() ? e : e.getUnion(r);
    }
    return r;
}

std::optional<juce::Path> SmartComponent::GetChildrenClipPath() const
{
    // nullopt means that the children are not clipped, which differs from an empty path.
    if (!mClipChildren)
        return std::nullopt;
    return (mClipInsideBorders ? GetBorderShape() : GetShape()).ToPath();
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
