/*
 * Places the children of a container in a row or column with JUCE's FlexBox and can resize the
 * container to fit them. Create reads the attributes; InitAfterAllGUILoaded then settles which
 * edge measures the content and enables layout. From then on size, visibility and child events all
 * lead to PerformLayout, which builds the items afresh, lets JUCE place them and measures the
 * result. mInLayout keeps the callbacks this causes from starting a second pass, and mAnimating
 * holds layout back while timerCallback moves the length towards its target.
 */
#include "jucecorvanelib/src/widgets/decorators/Flex.h"

#include "jucecorvanelib/src/DeclarativeUI/AttributeBindings.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/Easing.h"

#include "basictools/common/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
constexpr const char* kFlexSource = "jucecorvanelib/src/widgets/Flex";

using WordTable = std::map<std::string_view, int, std::less<>>;

// The numbers are cast straight to JUCE's enums and must keep their order. space-evenly is the
// exception: it has no JUCE value here and is carried out by SpreadEvenly.
const WordTable kJustifyWords = {{"flex-start", 0},    {"flex-end", 1},     {"center", 2},
                                 {"space-between", 3}, {"space-around", 4}, {"space-evenly", 5}};
const WordTable kAlignContentWords = {{"stretch", 0}, {"flex-start", 1},    {"flex-end", 2},
                                      {"center", 3},  {"space-between", 4}, {"space-around", 5}};
const WordTable kAlignItemsWords = {{"stretch", 0}, {"flex-start", 1}, {"flex-end", 2}, {"center", 3}};
const WordTable kWrapWords = {{"no-wrap", 0}, {"wrap", 1}, {"wrapReverse", 2}};

// A word that is not in the table throws instead of falling back to the default. The match is
// exact, including case, and the default word has to be in the table as well.
int ReadWord(const WordTable& table, std::string_view attribute, const XmlNode* element, const XmlNode* style,
             SShared& shared, const std::string& defaultWord)
{
    const std::string word = shared.GetAttribute(attribute, element, style, defaultWord);
    const auto it = table.find(word);
    if (it == table.end())
        throw CException(std::string(attribute) + ": '" + word + "' doesn't exist.", kFlexSource,
                         __LINE__);
    return it->second;
}

bool IsColumn(juce::FlexBox::Direction d)
{
    return d == juce::FlexBox::Direction::column || d == juce::FlexBox::Direction::columnReverse;
}

bool IsReversed(juce::FlexBox::Direction d)
{
    return d == juce::FlexBox::Direction::rowReverse || d == juce::FlexBox::Direction::columnReverse;
}

// -1 means unset, both in the attributes and in JUCE's FlexItem. Scaling it, say to -2 with k = 2,
// would turn it into an ordinary number.
float ScaledUnlessUnset(int value, float k)
{
    return value == -1 ? -1.0f : static_cast<float>(value) * k;
}

// The callers use the difference between two readings, so the starting point of the counter has no
// meaning here.
std::int32_t MonotonicMilliseconds()
{
    return static_cast<std::int32_t>(juce::Time::getMillisecondCounter());
}

SmartComponent* CreateFlexHorizontal(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    Flex* flex = Flex::Create(element, title, builder.GetShared(), true);
    // Create knows only the shared state. The builder is needed later: PerformLayout asks it about
    // a resolution change and InitAfterAllGUILoaded takes the root view from it.
    flex->SetBuilder(&builder);
    return flex;
}

SmartComponent* CreateFlexVertical(UIBuilder& builder, const XmlNode* element, const std::string& title, bool&)
{
    Flex* flex = Flex::Create(element, title, builder.GetShared(), false);
    flex->SetBuilder(&builder);
    return flex;
}

} // namespace

// Starting values for a Flex made without a document. Create overwrites them, and its defaults are
// not all the same: align-items becomes stretch there. The clock is a member, so the animation can
// run on another time source.
Flex::Flex(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mClock(&MonotonicMilliseconds)
{
    mFlexBox.flexDirection = juce::FlexBox::Direction::row;
    mFlexBox.flexWrap = juce::FlexBox::Wrap::noWrap;
    mFlexBox.alignContent = juce::FlexBox::AlignContent::flexStart;
    mFlexBox.alignItems = juce::FlexBox::AlignItems::flexStart;
    mFlexBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
}

Flex::~Flex()
{
    // Stops the ticks before the members go, so timerCallback cannot run on a half destroyed
    // object.
    stopTimer();
}

// The unique_ptr frees the object if reading an attribute throws; at the end ownership passes to
// the caller. A root that is not a ViewComp gives a null view, which rules out the animated
// resize.
Flex* Flex::Create(const XmlNode* element, const std::string& name, SShared& shared, bool horizontal)
{
    const XmlNode* style = shared.GetStyleNode(element);
    auto flex = std::make_unique<Flex>(name);
    flex->ReadFlexAttributes(element, shared, style, horizontal);
    flex->SetRootView(dynamic_cast<ViewComp*>(shared.mRootComponent));
    return flex.release();
}

void Flex::ReadFlexAttributes(const XmlNode* element, SShared& shared, const XmlNode* style, bool horizontal)
{
    // The main axis decides which attribute sets the justification. The value stays an int because
    // it may be space-evenly, which the FlexBox field cannot hold.
    mJustifyContent =
        ReadWord(kJustifyWords, horizontal ? "horizontal-align" : "vertical-align", element, style, shared, "flex-start");
    mFlexBox.alignContent = static_cast<juce::FlexBox::AlignContent>(
        ReadWord(kAlignContentWords, "align-content", element, style, shared, "flex-start"));
    mFlexBox.alignItems = static_cast<juce::FlexBox::AlignItems>(
        ReadWord(kAlignItemsWords, "align-items", element, style, shared, "stretch"));
    mFlexBox.flexWrap = static_cast<juce::FlexBox::Wrap>(ReadWord(kWrapWords, "wrap", element, style, shared, "no-wrap"));
    const ConstantsTable& constants = shared.mDoubleConstants;
    mIgnoreVisibleState =
        GetOptionalBoolAttributeOrConstant("ignore-visible-state", element, style, mIgnoreVisibleState, constants);
    mIgnoreOwnVisibleState = GetOptionalBoolAttributeOrConstant("ignore-own-visible-state", element, style, false, constants);
    mForceScaleResize = GetOptionalBoolAttributeOrConstant("force-scale-resize", element, style, true, constants);
    const bool reverse = GetOptionalBoolAttributeOrConstant("reverse", element, style, false, constants);
    // JUCE counts row 0, rowReverse 1, column 2, columnReverse 3, so a reversed vertical container
    // gives 2 + 1 = 3. The field is set directly; the measuring rule follows in
    // InitAfterAllGUILoaded.
    mFlexBox.flexDirection = static_cast<juce::FlexBox::Direction>((horizontal ? 0 : 2) + (reverse ? 1 : 0));
    // The value may be an expression with constants, and a result other than 0 switches it on.
    // Without the attribute the member keeps its value.
    if (const XmlAttribute* adapt = FindAttribute("adapt-to-children-length", element, style))
        mAdaptToChildrenLength =
            ArithmeticExpression::Evaluate(shared.SubstituteConstants(AttributeText(adapt)), constants) != 0.0;
    mAnimateResize = GetOptionalBoolAttributeOrConstant("animate-resize", element, style, false, constants);
    mAnimationDuration = XMLUtils::GetAttributeInt("animation-duration", element, style, 200, constants, 2147483647);
    mEasingType = static_cast<int>(EasingFromString(shared.GetAttribute("easing-type", element, style, "OutCubic")));
    mFramesPerSecond =
        XMLUtils::GetAttributeInt("animation-frames-per-second", element, style, mFramesPerSecond, constants,
                                  2147483647);
}

void Flex::SetRootView(ViewComp* view)
{
    mRootView = view;
}

// Like SetWrap, this updates the measuring rule but does not lay out. The change shows at the next
// PerformLayout.
void Flex::SetDirection(juce::FlexBox::Direction direction)
{
    mFlexBox.flexDirection = direction;
    UpdateMeasuringRule();
}

void Flex::SetWrap(juce::FlexBox::Wrap wrap)
{
    mFlexBox.flexWrap = wrap;
    UpdateMeasuringRule();
}

// Decides which length the content determines and which item marks its end. Without wrapping this
// is the main axis: the width of a row. With wrapping the lines fill the main axis and pile up
// across it, so a row is measured by height. In a reversed direction the first item lies furthest
// out, otherwise the last.
void Flex::UpdateMeasuringRule()
{
    using D = juce::FlexBox::Direction;
    using W = juce::FlexBox::Wrap;
    const D d = mFlexBox.flexDirection;
    const W w = mFlexBox.flexWrap;
    const bool knownDirection = d == D::row || d == D::rowReverse || d == D::column || d == D::columnReverse;
    const bool knownWrap = w == W::noWrap || w == W::wrap || w == W::wrapReverse;
    // The attribute setters cast plain ints, so a value outside the enums can arrive here. It is
    // measured as a width from the last item.
    if (!knownDirection || !knownWrap)
    {
        mMeasureFromLastItem = true;
        mMeasureVertically = false;
        return;
    }
    mMeasureVertically = w == W::noWrap ? IsColumn(d) : !IsColumn(d);
    mMeasureFromLastItem = !IsReversed(d);
}

// ---- items ---------------------------------------------------------------------------------------

int Flex::GetPreferredWidth(const SmartComponent& child) const
{
    return PreferredLength(child, true);
}

int Flex::GetPreferredHeight(const SmartComponent& child) const
{
    return PreferredLength(child, false);
}

int Flex::PreferredLength(const SmartComponent& child, bool width) const
{
    const int own = width ? getWidth() : getHeight();
    if (width ? mItemsFollowWidth : mItemsFollowHeight)
        return own;
    const auto sizes = GetChildLayoutSizes(&child);
    const double relative = !sizes ? 0.0 : width ? sizes->mRelativeWidth : sizes->mRelativeHeight;
    const double scaled = !sizes ? 0.0 : width ? sizes->mScaledWidth : sizes->mScaledHeight;
    // Compared with a tolerance, since the ratio is a double that may have been computed. A
    // full-size child gets the exact length of the container even in a scaled mode.
    if (std::abs(relative - 1.0) < 0.0001)
        return own;
    // Forced scaling needs the consent of both the container and the child; the scaled layout mode
    // alone is enough too.
    if ((mForceScaleResize && child.GetFlexItemAttributes().mForceScaleResize) || child.GetLayoutMode() == kLayoutScaled)
        return static_cast<int>(GetScale() * scaled + 0.5);
    if (child.GetLayoutMode() == kLayoutDesktopScaled)
    {
        const GLRenderState* state = GetRenderState();
        const double d = state != nullptr ? state->mDesktopScale : 1.0;
        // Half the desktop scale times the size, rounded: at a scale of 2 a size of 31 stays 31,
        // at 1 it becomes 15.5 and so 16.
        return static_cast<int>((d * scaled + 1) * 0.5);
    }
    return static_cast<int>(own * relative + 0.5);
}

// The factor for limits and margins, chosen by the same conditions as in PreferredLength, so that
// they grow along with the child. Children sized relative to the container keep their numbers as
// written.
float Flex::ItemScale(const SmartComponent& child) const
{
    if ((mForceScaleResize && child.GetFlexItemAttributes().mForceScaleResize) || child.GetLayoutMode() == kLayoutScaled)
        return GetScale();
    if (child.GetLayoutMode() == kLayoutDesktopScaled)
        return getDesktopScaleFactor();
    return 1.0f;
}

// Translates the attributes of one child. With a flex of 0 or more just the cross size is set and
// the main length comes from the free space: flex 1 and 3 in a row of 400 get 100 and 300 if no
// margin or limit interferes. A negative flex means both sizes are given.
juce::FlexItem Flex::MakeFlexItem(SmartComponent& child) const
{
    const FlexItemAttributes& a = child.GetFlexItemAttributes();
    juce::FlexItem item;
    // Lets children with a given size shrink as well when the line is too short, which is why
    // content is not measured against the present length.
    item.flexShrink = 1.0f;
    item.flexBasis = 0.0f;
    // Through this pointer JUCE sets the child's bounds, and SpreadEvenly and GetContentLength
    // find the component again.
    item.associatedComponent = &child;
    item.order = a.mOrder;
    if (a.mFlex >= 0)
    {
        item.flexGrow = static_cast<float>(a.mFlex);
        if (IsColumn(mFlexBox.flexDirection))
            item.width = static_cast<float>(GetPreferredWidth(child));
        else
            item.height = static_cast<float>(GetPreferredHeight(child));
    }
    else
    {
        item.width = static_cast<float>(GetPreferredWidth(child));
        item.height = static_cast<float>(GetPreferredHeight(child));
    }
    const float k = ItemScale(child);
    item.minWidth = ScaledUnlessUnset(a.mMinWidth, k);
    item.maxWidth = ScaledUnlessUnset(a.mMaxWidth, k);
    item.minHeight = ScaledUnlessUnset(a.mMinHeight, k);
    item.maxHeight = ScaledUnlessUnset(a.mMaxHeight, k);
    item.alignSelf = static_cast<juce::FlexItem::AlignSelf>(a.mAlignSelf);
    item.margin = juce::FlexItem::Margin(ScaledUnlessUnset(a.mMarginTop, k), ScaledUnlessUnset(a.mMarginRight, k),
                                         ScaledUnlessUnset(a.mMarginBottom, k), ScaledUnlessUnset(a.mMarginLeft, k));
    return item;
}

// Shared by PerformLayout and the wrapped case of GetContentLength, so the children measured are
// the ones that were placed.
bool Flex::TakesPart(const SmartComponent& child) const
{
    return mIgnoreVisibleState || child.isVisible();
}

// ---- layout --------------------------------------------------------------------------------------

void Flex::PerformLayout()
{
    // Whoever needs a layout during an animation must call CancelAnimation first, as the child
    // callbacks do; otherwise the request is dropped here.
    if (!mLayoutEnabled || mInLayout || (!isVisible() && !mIgnoreOwnVisibleState) || mAnimating)
        return;
    // Placing the children makes them report a resize. Without this flag onSmartComponentResized
    // would cancel the animation and start a layout inside this one.
    mInLayout = true;
    mFlexBox.items.clear();
    for (int i = 0; i < GetNumChildRecords(); ++i)
        if (SmartComponent* child = GetChildAt(i); child != nullptr && TakesPart(*child))
            mFlexBox.items.add(MakeFlexItem(*child));

    juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    // Along the measured axis the area gets mMeasuringLength instead of the present length, so the
    // current size of the container does not decide the content that is to replace it.
    if (mAdaptToChildrenLength)
    {
        if (mMeasureVertically)
            area.setHeight(static_cast<float>(mMeasuringLength));
        else
            area.setWidth(static_cast<float>(mMeasuringLength));
    }
    // For space-evenly JUCE packs the items at the start, and SpreadEvenly then moves them apart
    // from there.
    mFlexBox.justifyContent = mJustifyContent == kSpaceEvenly
                                  ? juce::FlexBox::JustifyContent::flexStart
                                  : static_cast<juce::FlexBox::JustifyContent>(mJustifyContent);
    mFlexBox.performLayout(area);
    if (mJustifyContent == kSpaceEvenly)
        SpreadEvenly();

    if (mAdaptToChildrenLength)
    {
        const int content = GetContentLength();
        const int current = mMeasureVertically ? getHeight() : getWidth();
        // Resizing on an actual difference alone lets the passes come to rest: once the length
        // fits, nothing further is triggered.
        if (content != current)
        {
            // No animation while the resolution changes, or without a root view. A missing builder
            // counts as no change in progress.
            const bool canAnimate = mAnimateResize && mRootView != nullptr &&
                                    (mBuilder == nullptr || !mBuilder->IsChangingResolution());
            // Without a frame rate no timer would move the animation: resize at once instead.
            if (canAnimate && mFramesPerSecond > 0)
            {
                mAnimating = true;
                mProgress = 0;
                mDelta = content - current;
                mTargetLength = content;
                mStartLength = current;
                mLastTick = mClock();
                // Progress per millisecond: 200 ms give 0.005. A duration of 0 or less gives 1, so
                // the first tick that sees a millisecond pass completes the move.
                mProgressPerMs = mAnimationDuration > 0 ? 1.0 / mAnimationDuration : 1.0;
                mGrowing = content > current;
                // The whole-number division gives 16 ms for 60 frames per second and 0 above 1000,
                // which max lifts to the shortest interval of 1 ms.
                startTimer(std::max(1, 1000 / mFramesPerSecond));
            }
            else
            {
                ResizeToContent(content);
            }
        }
    }
    // These steps follow every pass, resized or not, and still run under mInLayout, so a child
    // resized by a signal's listener does not start a nested layout.
    UpdateDrawableBounds();
    SetRotation(GetRotation());
    EmitSizeSignals();
    mInLayout = false;
}

// Puts the same gap before, between and after the items of each line. Three items of 60 in 300
// leave 120 free, so the four gaps are 30 and the items move by 30, 60 and 90, from 0, 60, 120 to
// 30, 120, 210.
void Flex::SpreadEvenly()
{
    const bool column = IsColumn(mFlexBox.flexDirection);
    // Has to be the main-axis length that PerformLayout handed to JUCE, or the free space would be
    // reckoned against another size. With wrapping the measured axis is the other one, so the
    // container's own length applies.
    const float extent = column ? (mAdaptToChildrenLength && mMeasureVertically ? mMeasuringLength : getHeight())
                                : (mAdaptToChildrenLength && !mMeasureVertically ? mMeasuringLength : getWidth());
    // Reversed items are packed at the far end, so they have to move back towards the start.
    const float sign = IsReversed(mFlexBox.flexDirection) ? -1.0f : 1.0f;
    // Items in layout order; a line ends where the next item starts back along the main axis.
    std::vector<juce::FlexItem*> ordered;
    for (juce::FlexItem& item : mFlexBox.items)
        ordered.push_back(&item);
    // Items of equal order keep the sequence in which they were added, so neighbours here are
    // neighbours on screen.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const juce::FlexItem* a, const juce::FlexItem* b) { return a->order < b->order; });
    auto mainStart = [column](const juce::FlexItem& i) { return column ? i.currentBounds.getY() : i.currentBounds.getX(); };
    auto mainLength = [column](const juce::FlexItem& i)
    {
        return column ? i.currentBounds.getHeight() + i.margin.top + i.margin.bottom
                      : i.currentBounds.getWidth() + i.margin.left + i.margin.right;
    };
    std::size_t first = 0;
    while (first < ordered.size())
    {
        std::size_t last = first + 1;
        // With starts at 0, 60, 120, 0 the fourth item opens a new line. In a reversed direction
        // the sign makes falling positions count as going forward.
        while (last < ordered.size() && sign * (mainStart(*ordered[last]) - mainStart(*ordered[last - 1])) > 0.0f)
            ++last;
        float used = 0.0f;
        for (std::size_t i = first; i < last; ++i)
            used += mainLength(*ordered[i]);
        // When the items overflow the line nothing is left to share, and the shifts become 0
        // instead of negative.
        const float free = std::max(0.0f, extent - used);
        const float n = static_cast<float>(last - first);
        for (std::size_t i = first; i < last; ++i)
        {
            const float shift = sign * static_cast<float>(i - first + 1) * free / (n + 1.0f);
            juce::FlexItem& item = *ordered[i];
            item.currentBounds.translate(column ? 0.0f : shift, column ? shift : 0.0f);
            // JUCE has already set the bounds from the packed position, so the component must be
            // moved too. The rounding goes outwards, so a fractional edge is not cut off.
            if (item.associatedComponent != nullptr)
                item.associatedComponent->setBounds(item.currentBounds.getSmallestIntegerContainer());
        }
        first = last;
    }
}

// The length that just holds the children, with one pixel added. Without items it is 1, so the
// container does not collapse to 0.
int Flex::GetContentLength() const
{
    if (mFlexBox.items.isEmpty())
        return 1;
    if (mFlexBox.flexWrap != juce::FlexBox::Wrap::noWrap)
    {
        int largest = 0;
        // With several lines any child can reach furthest, so all that take part are compared by
        // their far edge and margin.
        for (int i = 0; i < GetNumChildRecords(); ++i)
        {
            const SmartComponent* child = GetChildAt(i);
            if (child == nullptr || !TakesPart(*child))
                continue;
            const FlexItemAttributes& a = child->GetFlexItemAttributes();
            largest = std::max(largest, mMeasureVertically ? child->getBottom() + a.mMarginBottom
                                                           : child->getRight() + a.mMarginRight);
        }
        return 1 + largest;
    }
    // In a single line the outermost item is enough. A last child ending at x = 180 with a margin
    // of 4 gives 185.
    const juce::FlexItem& item = mMeasureFromLastItem ? mFlexBox.items.getReference(mFlexBox.items.size() - 1)
                                                      : mFlexBox.items.getReference(0);
    const juce::Component* c = item.associatedComponent;
    if (c == nullptr)
        return 1;
    return mMeasureVertically ? c->getBottom() + static_cast<int>(item.margin.bottom) + 1
                              : c->getRight() + static_cast<int>(item.margin.right) + 1;
}

// The parent's record is updated before the own size, so it already holds the new length when the
// resize is reported.
void Flex::ResizeToContent(int length)
{
    // The parent keeps the new length in its record of this container (relative and scaled).
    for (juce::Component* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* parent = dynamic_cast<SmartComponent*>(p))
        {
            parent->SetChildLayoutLength(this, mMeasureVertically, length);
            break;
        }
    if (mMeasureVertically)
        SetHeight(length);
    else
        SetWidth(length);
}

// The length stays where the last tick left it; a following PerformLayout starts from there.
void Flex::CancelAnimation()
{
    stopTimer();
    mAnimating = false;
}

// Moves by elapsed time and not by tick count, so late ticks do not lengthen the animation. From
// 100 to 160 in 200 ms with OutCubic: after 50 ms progress is 0.25, eased 1 - 0.75³ = 0.578, and
// 0.578 x 60 = 34.7 is cut to 34, giving 134.
void Flex::timerCallback()
{
    const std::int32_t now = mClock();
    const std::int32_t elapsed = now - mLastTick;
    mLastTick = now;
    // The cap keeps a late tick from running the easing beyond its end.
    mProgress = std::min(1.0, mProgress + elapsed * mProgressPerMs);
    const float eased = ApplyEasing(static_cast<float>(mProgress), static_cast<std::uint32_t>(mEasingType));
    const int length = static_cast<int>(eased * static_cast<float>(mDelta)) + mStartLength;
    // mAnimating is still set here, so layout requests caused by the new length return at once and
    // do not restart the move.
    ResizeToContent(length);
    // The end is recognised by the length reached, and the comparison depends on whether the
    // container grows or shrinks.
    if ((mGrowing && length >= mTargetLength) || (!mGrowing && length <= mTargetLength))
        CancelAnimation();
}

// ---- component base ------------------------------------------------------------------------------

void Flex::setVisible(bool shouldBeVisible)
{
    // Read before the base call changes it. On hiding, PerformLayout itself declines unless the
    // container ignores its own visibility.
    const bool wasVisible = isVisible();
    SmartComponent::setVisible(shouldBeVisible);
    if (shouldBeVisible != wasVisible)
        PerformLayout();
}

void Flex::UpdateAfterChildrenLoading()
{
    PerformLayout();
}

void Flex::InitAfterAllGUILoaded()
{
    // The rule must be in place before the first enabled layout, since GetContentLength depends on
    // it. The root view from the builder then replaces the one Create stored.
    UpdateMeasuringRule();
    mLayoutEnabled = true;
    if (mBuilder != nullptr)
        mRootView = dynamic_cast<ViewComp*>(mBuilder->GetRootComponent());
    PerformLayout();
}

void Flex::InitAsynchronouslyAtTheEnd()
{
    PerformLayout();
}

void Flex::UpdateChildrenBounds()
{
    PerformLayout();
}

void Flex::RefreshLayout()
{
    // The own children are placed first, so the base class refreshes with their new bounds.
    PerformLayout();
    SmartComponent::RefreshLayout();
}

void Flex::ShowingStateChanged(bool showing)
{
    // Repeated reports of the same state reach the base class but cost no layout.
    const bool changed = showing != mShowing;
    mShowing = showing;
    SmartComponent::ShowingStateChanged(showing);
    if (changed)
        PerformLayout();
}

void Flex::AddChild(SmartComponent* child)
{
    if (child == nullptr)
        return;
    // Registering here is what makes later size and visibility changes of the child arrive in the
    // callbacks below. The ways of taking a child out each undo it.
    child->AddListener(this);
    SmartComponent::AddChild(child);
}

void Flex::RemoveChild(SmartComponent* child)
{
    if (child != nullptr)
        child->RemoveListener(this);
    SmartComponent::RemoveChild(child);
}

SmartComponent* Flex::ReleaseChild(const std::string& name)
{
    // The child is searched by name in the base class, so the listener can only be taken off
    // afterwards. A null result is passed on.
    SmartComponent* child = SmartComponent::ReleaseChild(name);
    if (child != nullptr)
        child->RemoveListener(this);
    return child;
}

void Flex::DeleteChild(SmartComponent* child)
{
    // Taken off before the deletion, so the dying child does not call onSmartComponentDeleted and
    // start a layout in the middle of it.
    if (child != nullptr)
        child->RemoveListener(this);
    SmartComponent::DeleteChild(child);
}

void Flex::DeleteAllChildren()
{
    // The first child is taken each time because the records move up. The loop ends because
    // DeleteChild removes a record on each turn.
    while (GetNumChildRecords() > 0)
        DeleteChild(GetChildAt(0));
}

// A resize from outside makes the animation's target out of date. It is cancelled first, because
// PerformLayout does nothing while it runs.
void Flex::onSmartComponentResized(SmartComponent*)
{
    if (mInLayout)
        return;
    CancelAnimation();
    PerformLayout();
}

void Flex::onSmartComponentShown(SmartComponent*, bool)
{
    // If hidden children take part anyway, showing or hiding one does not change the layout.
    if (mIgnoreVisibleState || mInLayout)
        return;
    CancelAnimation();
    PerformLayout();
}

void Flex::onSmartComponentDeleted(SmartComponent*)
{
    // The running target still counted the deleted child, so the content is measured anew.
    CancelAnimation();
    PerformLayout();
}

const AttributesDescription& Flex::GetAttributesDescription() const
{
    static const AttributesDescription description = [this] {
        using F = Flex;
        const bool horizontal = !IsColumn(mFlexBox.flexDirection);
        AttributesDescription d(horizontal ? "flex-horizontal" : "flex-vertical", SmartComponent::GetAttributesDescription());
        // Direction and wrap go through their setters so that the measuring rule stays in step.
        // The other setters store a value that the next layout picks up.
        AddAccessorAttribute<F>(
            d, "direction", AttributeValue(int64_t{0}), [](const F& f) { return static_cast<int>(f.mFlexBox.flexDirection); },
            [](F& f, int v) { f.SetDirection(static_cast<juce::FlexBox::Direction>(v)); });
        AddAccessorAttribute<F>(
            d, "wrap", AttributeValue(int64_t{0}), [](const F& f) { return static_cast<int>(f.mFlexBox.flexWrap); },
            [](F& f, int v) { f.SetWrap(static_cast<juce::FlexBox::Wrap>(v)); });
        AddAccessorAttribute<F>(
            d, "vertical-align", AttributeValue(int64_t{0}),
            [](const F& f) { return static_cast<int>(f.mFlexBox.alignContent); },
            [](F& f, int v) { f.mFlexBox.alignContent = static_cast<juce::FlexBox::AlignContent>(v); });
        AddAccessorAttribute<F>(
            d, "align-items", AttributeValue(int64_t{0}), [](const F& f) { return static_cast<int>(f.mFlexBox.alignItems); },
            [](F& f, int v) { f.mFlexBox.alignItems = static_cast<juce::FlexBox::AlignItems>(v); });
        AddAccessorAttribute<F>(
            d, "horizontal-align", AttributeValue(int64_t{0}), [](const F& f) { return f.mJustifyContent; },
            [](F& f, int v) { f.mJustifyContent = v; });
        AddAccessorAttribute<F>(
            d, "ignore-visible-state", AttributeValue(false), [](const F& f) { return f.mIgnoreVisibleState; },
            [](F& f, bool v) { f.mIgnoreVisibleState = v; });
        AddAccessorAttribute<F>(
            d, "ignore-own-visible-state", AttributeValue(false), [](const F& f) { return f.mIgnoreOwnVisibleState; },
            [](F& f, bool v) { f.mIgnoreOwnVisibleState = v; });
        AddAccessorAttribute<F>(
            d, "force-scale-resize", AttributeValue(true), [](const F& f) { return f.mForceScaleResize; },
            [](F& f, bool v) { f.mForceScaleResize = v; });
        AddAccessorAttribute<F>(
            d, "adapt-to-children-length", AttributeValue(false), [](const F& f) { return f.mAdaptToChildrenLength; },
            [](F& f, bool v) { f.mAdaptToChildrenLength = v; });
        AddAccessorAttribute<F>(
            d, "animate-resize", AttributeValue(false), [](const F& f) { return f.mAnimateResize; },
            [](F& f, bool v) { f.mAnimateResize = v; });
        AddAccessorAttribute<F>(
            d, "animation-duration", AttributeValue(int64_t{500}), [](const F& f) { return f.mAnimationDuration; },
            [](F& f, int v) { f.mAnimationDuration = v; });
        AddAccessorAttribute<F>(
            d, "easing-type", AttributeValue(int64_t{2}), [](const F& f) { return f.mEasingType; },
            [](F& f, int v) { f.mEasingType = v; });
        AddAccessorAttribute<F>(
            d, "animation-frames-per-second", AttributeValue(int64_t{1000}),
            [](const F& f) { return f.mFramesPerSecond; }, [](F& f, int v) { f.mFramesPerSecond = v; });
        return d;
    }();
    return description;
}

// Makes both element names known to the builder. They create the same class and differ in the main
// axis passed to Create.
void AddFlexWidgetCreators(UIBuilder& builder)
{
    builder.AddWidgetCreators({{"flex-horizontal", &CreateFlexHorizontal}, {"flex-vertical", &CreateFlexVertical}});
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
