/*
 * Lines up the children of a container end to end along one axis and keeps them so as sizes and
 * visibility change. GetLayoutAttribute turns the XML into attributes, the constructor starts
 * listening, and onAllGUILoaded takes the real sizes and does the first pass. After that,
 * ResizeLayout fits the container to its items, while DistributeLengths fits the items to the
 * container. Both resize components that this class listens to, so mResizingContainer and
 * mDistributing mark changes of its own making. Once the container or an item is deleted, the
 * layout drops everything and its entry points do nothing.
 */
#include "jucecorvanelib/src/widgets/actions/Layout.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"
#include "jucecorvanelib/src/widgets/actions/TabbedGroup.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kClass = "Layout";

void Refuse(const std::string& message, int line)
{
    ThrowActionError(message, kClass, line);
}

/// The wrong-axis check of an attribute, made whenever it is read, whatever its value.
void CheckAxis(bool present, bool wrongAxis, const std::string& message, int line)
{
    if (present && wrongAxis)
        Refuse(message, line);
}

/// The first of the names the item has, with whether it was found.
const char* FirstPresent(const ActionAttributes& attributes, std::initializer_list<const char*> names)
{
    // The order of the list is the priority: the first name found wins and the others are ignored.
    // Null means that none is present.
    for (const char* name : names)
        if (attributes.Has(name))
            return name;
    return nullptr;
}

} // namespace

// During a visibility request the component still has its old state, so the requested one is
// answered for it; the others answer with their real state.
bool Layout::IsShown(const SmartComponent& component) const
{
    return &component == mVisibilityRequested ? mRequestedVisible : component.isVisible();
}

Layout::Layout(const std::string& title, const LayoutAttributes& attributes)
    : ISmartComponentListener(title), mHorizontal(attributes.mHorizontal), mFixedHeight(attributes.mFixedHeight),
      mFixedWidth(attributes.mFixedWidth), mListenToComponents(attributes.mListenToComponents),
      mContainer(attributes.mContainer), mItems(attributes.mItems), mTabbedGroup(attributes.mTabbedGroup)
{
    // mContainer is read when the slot runs, not when it is registered, so after a deletion the
    // slot gets null and does nothing.
    RegisterSlot<void()>("resizelayout", [this] { ResizeLayout(mContainer); });
    RegisterSlot<void(int)>("resize-end",
                            [this](int index)
                            {
                                // An index out of range is ignored, which also covers an item list
                                // emptied by a deletion.
                                if (index >= 0 && index < static_cast<int>(mItems.size()))
                                    ResizeLayout(mItems[static_cast<std::size_t>(index)].mComponent);
                            });
    for (LayoutItem& item : mItems)
    {
        item.mComponent->SetLayoutMode(SmartComponent::kLayoutNone);
        item.mComponent->AddListener(this);
    }
    if (mContainer != nullptr)
        mContainer->AddListener(this);
}

// The listener base leaves every component still watched.
Layout::~Layout() = default;

LayoutAttributes Layout::GetLayoutAttribute(const XmlNode* element, const std::string&, DeclarativeUI::SShared& shared)
{
    LayoutAttributes result;
    const ActionAttributes attributes(element, shared);
    // This comes before the lookups, so an ignored layout returns its default attributes, without
    // items, and never throws over a missing component.
    if (shared.mIsHosted && attributes.FlagOrConstant("ignore-if-hosted", false))
        return result;

    result.mContainer = shared.mRootComponent;
    if (attributes.Has("component"))
    {
        const std::string name = attributes.Text("component");
        const auto it = shared.mComponents.find(name);
        if (it == shared.mComponents.end() || it->second == nullptr)
            Refuse("The layout component " + name + " has not been found.", __LINE__);
        result.mContainer = it->second;
    }
    if (attributes.Has("tabbed-group"))
    {
        const std::string name = attributes.Text("tabbed-group");
        const auto it = shared.mActions.find(name);
        // An action of that name but of another type is refused just like a missing one.
        result.mTabbedGroup = it == shared.mActions.end() ? nullptr : dynamic_cast<TabbedGroup*>(it->second);
        if (result.mTabbedGroup == nullptr)
            Refuse("The layout component " + name + " has not been found.", __LINE__);
    }
    result.mHorizontal = attributes.FlagOrConstant("horizontal", false);
    result.mListenToComponents = attributes.Flag("listen-comps", true);
    // The flag freezes the container's height at this moment. A value of 0 or more counts as fixed
    // later on, and a negative one as not fixed.
    if (attributes.FlagOrConstant("fixed-height", false) && result.mContainer != nullptr)
        result.mFixedHeight = result.mContainer->getHeight();
    if (attributes.FlagOrConstant("fixed-width", false) && result.mContainer != nullptr)
        result.mFixedWidth = result.mContainer->getWidth();

    const bool horizontal = result.mHorizontal;
    DeclarativeUI::ExpandTemplateNodes(
        element, shared,
        [&](const XmlNode* child)
        {
            const std::string_view tag = XmlName(child);
            // These two tags are passed over without error; any other tag except "smartcomponent"
            // throws.
            if (tag == "group" || tag == "replace")
                return;
            if (tag != "smartcomponent")
                throw CException("[LAYOUT] Unknown node " + std::string(tag),
                                 "Corvane::JuceCorvaneLib::Layout::GetLayoutAttribute", __LINE__);
            const ActionAttributes item(child, shared);
            const std::string name = item.Required("title", kClass, __LINE__);
            LayoutItem entry;
            entry.mComponent = result.mContainer != nullptr ? result.mContainer->GetChild(name, false) : nullptr;
            if (entry.mComponent == nullptr)
                Refuse("The layout child component " + name +
                           " has not been found. Must be a DIRECT child of layout component " +
                           (result.mContainer != nullptr ? result.mContainer->getName().toStdString() : std::string()),
                       __LINE__);

            // The axis checks follow the same priority as the lookup below them, so only the
            // attribute that would be read can be refused: with "fixed-length" present, a
            // "fixed-width" in a vertical layout is ignored.
            CheckAxis(!item.Has("fixed-length") && item.Has("fixed-width"), !horizontal,
                      "Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead "
                      "of fixed-width or fixed-height.",
                      __LINE__);
            CheckAxis(!item.Has("fixed-length") && !item.Has("fixed-width") && item.Has("fixed-height"), horizontal,
                      "Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length "
                      "instead of fixed-width or fixed-height.",
                      __LINE__);
            if (const char* fixed = FirstPresent(item, {"fixed-length", "fixed-width", "fixed-height"}))
                entry.mFixed = item.FlagOrConstant(fixed, false);
            // These two flags matter only for fixed items; on others they are not even read.
            if (entry.mFixed)
            {
                entry.mForceUpdate = item.FlagOrConstant("force-update", false);
                entry.mNeverResize = item.FlagOrConstant("never-resize", false);
            }
            CheckAxis(!item.Has("min-length") && item.Has("min-width"), !horizontal,
                      "Can't have items with min-width in a vertical layout. Prefer to use min-length instead of "
                      "min-width or min-height.",
                      __LINE__);
            CheckAxis(!item.Has("min-length") && !item.Has("min-width") && item.Has("min-height"), horizontal,
                      "Can't have items with min-height in an horizontal layout. Prefer to use min-length instead "
                      "of min-width or min-height.",
                      __LINE__);
            if (const char* minimum = FirstPresent(item, {"min-length", "min-width", "min-height"}))
                entry.mMinLength = item.Int(minimum, 0);
            if (item.Has("max-length"))
                entry.mMaxLength = item.Int("max-length", entry.mMaxLength);
            entry.mKeepRatio = item.FlagOrConstant("keep-ratio", false);
            // The parsed values count, not the presence of the attributes: "keep-ratio" may stand
            // beside a "fixed-length" that is false or a "min-length" of 0.
            if (entry.mKeepRatio && (entry.mFixed || entry.mMinLength > 0))
                Refuse("Layout item  " + name + ": can't have both \"keep-ratio\" and (\"fixed-length\" or "
                                                "\"min-length\")",
                       __LINE__);
            // A first value from the current size; onAllGUILoaded measures again.
            entry.mLength = static_cast<float>(horizontal ? entry.mComponent->getWidth()
                                                          : entry.mComponent->getHeight());
            result.mItems.push_back(entry);
        },
        0);
    return result;
}

// The main axis is the one items follow each other on, the cross axis the other. Working in these
// terms lets one piece of code serve both orientations.
int Layout::MainSize(const SmartComponent& component) const
{
    return mHorizontal ? component.getWidth() : component.getHeight();
}

int Layout::CrossSize(const SmartComponent& component) const
{
    return mHorizontal ? component.getHeight() : component.getWidth();
}

// The size written in the XML, brought to the current UI scale: 40 at a scale of 1.5 gives 60.
// Unlike MainSize, it does not depend on what the component has been resized to.
float Layout::DeclaredLength(const SmartComponent& component) const
{
    const juce::Rectangle<int> declared = component.GetXmlBounds();
    return static_cast<float>(mHorizontal ? declared.getWidth() : declared.getHeight()) * component.GetUIScale();
}

// The lengths are added as floats and cut once at the end: 33.4 and 33.4 give 66, and hidden items
// count for nothing.
int Layout::ShownLength() const
{
    float sum = 0.0f;
    for (const LayoutItem& item : mItems)
        if (IsShown(*item.mComponent))
            sum += item.mLength;
    return static_cast<int>(sum);
}

// Null when the component is not an item, as with the container. The pointer is into mItems, so it
// must not outlive a change of that vector.
LayoutItem* Layout::FindItem(const SmartComponent* component)
{
    for (LayoutItem& item : mItems)
        if (item.mComponent == component)
            return &item;
    return nullptr;
}

void Layout::ResizeContainerToItems()
{
    const int main = ShownLength();
    const int cross = CrossSize(*mContainer);
    if (mHorizontal)
        mContainer->SetSize(main, cross);
    else
        mContainer->SetSize(cross, main);
}

// The container's record of the child's bounds and the child's own bounds are set together so that
// they agree. Position 50, length 30 and cross 20 give (50, 0, 30, 20) when horizontal and (0, 50,
// 20, 30) when vertical.
void Layout::PlaceItem(SmartComponent& component, int position, int length, int cross)
{
    if (mHorizontal)
    {
        mContainer->SetChildLayoutBounds(&component, position, 0, length, cross);
        SetItemBounds(&component, position, 0, length, cross);
    }
    else
    {
        mContainer->SetChildLayoutBounds(&component, 0, position, cross, length);
        SetItemBounds(&component, 0, position, cross, length);
    }
}

void Layout::onAllGUILoaded()
{
    mInitialising = true;
    if (mTabbedGroup != nullptr &&
        !DeclarativeUI::SignalConnector(mTabbedGroup, this).Connect("ChangeFinishedForComponent", "resize-end"))
        Refuse("Cannot connect the tabbed group's ChangeFinishedForComponent to layout " + GetListenerName(),
               __LINE__);
    // Sizes may have changed since the XML was read, so the lengths are taken afresh before
    // anything is computed from them.
    for (LayoutItem& item : mItems)
        item.mLength = static_cast<float>(MainSize(*item.mComponent));
    if (mContainer != nullptr)
    {
        if (mHorizontal && mFixedWidth > 0)
            mContainer->SetSize(mFixedWidth, mContainer->getHeight());
        else if (!mHorizontal && mFixedHeight > 0)
            mContainer->SetSize(mContainer->getWidth(), mFixedHeight);
        else
            ResizeContainerToItems();
        // The container is sized first because DistributeLengths shares out whatever main size it
        // finds there.
        ResizeLayout(mContainer);
        DistributeLengths(true);
    }
    mInitialising = false;
}

void Layout::onSmartComponentResized(SmartComponent* component)
{
    if (!mListenToComponents || mContainer == nullptr || component == nullptr)
        return;
    // Fixed items are brought up to date before any sharing: those with "force-update" or
    // "never-resize" keep the size they have now, the others return to their declared length.
    for (LayoutItem& item : mItems)
        if (item.mFixed)
            item.mLength = item.mForceUpdate || item.mNeverResize ? static_cast<float>(MainSize(*item.mComponent))
                                                                  : DeclaredLength(*item.mComponent);

    const bool fixedMain = mHorizontal ? mFixedWidth >= 0 : mFixedHeight >= 0;
    if (component == mContainer)
    {
        // A resized container passes its new size on to the items. With a fixed main axis, that
        // size becomes the new fixed value; otherwise the container is fitted back to the items,
        // whose lengths may differ from what it offered.
        DistributeLengths(true);
        if (fixedMain)
        {
            (mHorizontal ? mFixedWidth : mFixedHeight) = MainSize(*mContainer);
            return;
        }
        // Setting the container's size can call this method again; the flag lets the nested call
        // share out the lengths but not resize the container once more.
        if (!mResizingContainer)
        {
            mResizingContainer = true;
            ResizeContainerToItems();
            mResizingContainer = false;
        }
        return;
    }
    // Items resized by the layout itself are ignored here, or each placement would start another
    // layout.
    if (mDistributing || mResizingContainer)
        return;
    LayoutItem* item = FindItem(component);
    if (item == nullptr)
        return;
    const float newLength = static_cast<float>(MainSize(*component));
    if (!fixedMain)
        item->mLength = newLength;
    else
    {
        float sum = 0.0f;
        for (const LayoutItem& each : mItems)
            sum += each.mLength;
        const float old = item->mLength;
        // At least 1 of the total is left to the other items. If the sum is below 1 the limit
        // turns negative, and the length becomes 0.
        float wanted = std::min(newLength, sum - 1.0f);
        if (!(wanted > 0.0f))
            wanted = 0.0f;
        item->mLength = wanted;
        // Nothing left to share (every other length 0): the others keep their lengths.
        if (sum - old > 0.0f)
            for (LayoutItem& other : mItems)
                if (&other != item && !other.mFixed)
                    other.mLength -= other.mLength * (wanted - old) / (sum - old);
        // Only the main axis is shared here, each item keeping its own cross size; ResizeLayout
        // then gives them all the container's.
        DistributeLengths(false);
    }
    ResizeLayout(component);
}

void Layout::ResizeLayoutAsRequested(SmartComponent* component, bool visible)
{
    // The override lasts only for this call; clearing it afterwards makes IsShown read the real
    // state again.
    mVisibilityRequested = component;
    mRequestedVisible = visible;
    ResizeLayout(component);
    mVisibilityRequested = nullptr;
}

bool Layout::onSmartComponentVisibilityRequest(SmartComponent* component, bool visible)
{
    // A visibility change is handled like a resize, as it too alters the total length. With a
    // tabbed group nothing is done here; that group's "resize-end" connection triggers the layout
    // instead.
    if (mTabbedGroup == nullptr && mListenToComponents)
    {
        // The component is not shown or hidden yet: it counts as it asked to be.
        mVisibilityRequested = component;
        mRequestedVisible = visible;
        onSmartComponentResized(component);
        mVisibilityRequested = nullptr;
    }
    return true;
}

void Layout::onSmartComponentDeleted(SmartComponent* component)
{
    if (component != mContainer && FindItem(component) == nullptr)
        return;
    // The layout cannot go on with a part missing, so it stops listening to all the survivors and
    // forgets them. The component being deleted is left alone.
    for (LayoutItem& item : mItems)
        if (item.mComponent != component)
            item.mComponent->RemoveListener(this);
    if (mContainer != nullptr && mContainer != component)
        mContainer->RemoveListener(this);
    mItems.clear();
    mContainer = nullptr;
}

void Layout::DistributeLengths(bool useContainerCrossSize)
{
    if (mContainer == nullptr)
        return;
    mDistributing = true;
    const float main = static_cast<float>(MainSize(*mContainer));
    const float cross = static_cast<float>(CrossSize(*mContainer));
    // The excess is how much the shown items overrun the container: 400 of items in 340 gives 60,
    // while a negative value is room to fill.
    float excess = -main;
    for (const LayoutItem& item : mItems)
        if (IsShown(*item.mComponent))
            excess += item.mLength;

    float flexible = 0.0f;
    for (LayoutItem& item : mItems)
    {
        if (item.mKeepRatio)
        {
            const float own = static_cast<float>(CrossSize(*item.mComponent));
            float length = item.mLength;
            // The length follows the cross size: an item 40 long and 20 across becomes 60 long in
            // a container 30 across. At a cross size of 0 the length is stored per unit of cross,
            // 40 / 20 = 2, and multiplied back when the container opens again, 2 * 30 = 60, so the
            // ratio survives a collapse.
            if (own != cross)
                length = cross == 0.0f ? item.mLength / own : own == 0.0f ? cross * item.mLength
                                                                          : item.mLength * cross / own;
            if (IsShown(*item.mComponent))
                excess += length - item.mLength;
            item.mLength = length;
        }
        else if (item.mFixed)
            item.mLength = item.mNeverResize ? static_cast<float>(MainSize(*item.mComponent))
                                             : DeclaredLength(*item.mComponent);
        else if (IsShown(*item.mComponent))
            flexible += item.mLength;
    }
    // What remains for the flexible items: 300 of them with an excess of 60 leaves 240, an excess
    // of -100 gives 400, and an excess of 500 gives 0, never less.
    const float space = std::max(flexible - std::min(flexible, excess), 0.0f);
    for (LayoutItem& item : mItems)
    {
        if (item.mFixed || item.mKeepRatio)
            continue;
        // Each item keeps its share: 100 of 300 becomes 80 of 240. Hidden ones are scaled by the
        // same factor, so they come back in proportion. With no space left the shares are scaled
        // to a total of 1, not 0, which would lose them; the other branch multiplies such
        // fractions back up when space returns.
        if (flexible >= 1.0f)
            item.mLength = item.mLength / flexible * std::max(space, 1.0f);
        else if (space >= 1.0f)
            item.mLength *= space;
    }

    float sum = 0.0f;
    int position = 0;
    float carry = 0.0f;
    for (LayoutItem& item : mItems)
    {
        SmartComponent& component = *item.mComponent;
        const float scale = component.GetUIScale();
        float value = 0.0f;
        if (item.mKeepRatio)
            value = item.mLength;
        else if (item.mFixed)
        {
            item.mLength = item.mNeverResize ? static_cast<float>(MainSize(component)) : DeclaredLength(component);
            value = item.mLength;
        }
        else
        {
            // The carry hands on what rounding left over: three items of 33.33 in 100 become 33,
            // 34 and 33. It also hands on clamping: an item of 30 held at a minimum of 50 leaves a
            // carry of -20 for the next flexible item.
            value = std::round(item.mLength + carry);
            const float minimum = static_cast<float>(item.mMinLength) * scale;
            const float maximum = static_cast<float>(item.mMaxLength) * scale;
            if (value <= minimum)
                value = minimum;
            // The maximum is applied last, so it wins over a larger minimum. Both limits were
            // scaled to the UI above.
            value = std::trunc(std::min(value, maximum));
            if (mFixedHeight == 0 && mFixedWidth == 0)
                item.mLength = value;
        }
        const int crossSize = useContainerCrossSize ? static_cast<int>(cross) : CrossSize(component);
        PlaceItem(component, position, static_cast<int>(value), crossSize);
        // A hidden item is placed too but takes no room, so the next shown item starts at the same
        // position. The position advances by the size the component really took, not by the one
        // asked for.
        if (IsShown(component))
        {
            sum += item.mLength;
            position += MainSize(component);
            carry = sum - static_cast<float>(position);
        }
    }
    mDistributing = false;
}

// The argument only has to be non-null: the whole layout is redone whichever component asked.
// Items keep their main size, take the container's cross size, and the container ends up as long
// as the shown items, or at its fixed length.
void Layout::ResizeLayout(SmartComponent* component)
{
    if (mContainer == nullptr || component == nullptr)
        return;
    mResizingContainer = true;
    const int total = mHorizontal ? GetPreferredWidth() : GetPreferredHeight();
    int cross = 0;
    for (const LayoutItem& item : mItems)
        if (item.mComponent->isVisible())
            cross = std::max(cross, CrossSize(*item.mComponent));
    // With no visible item to measure, the container keeps its cross size instead of collapsing to
    // 0.
    if (cross == 0)
        cross = CrossSize(*mContainer);
    mContainer->SetArea(mHorizontal ? juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(total),
                                                             static_cast<float>(cross))
                                    : juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(cross),
                                                             static_cast<float>(total)));
    int position = 0;
    for (const LayoutItem& item : mItems)
    {
        SmartComponent& each = *item.mComponent;
        PlaceItem(each, position, MainSize(each), CrossSize(*mContainer));
        if (IsShown(each))
        {
            position += MainSize(each);
            LogItemAdded(position, each);
        }
    }
    // The flag is still set here, so a resize callback from the container does not fit it to the
    // items a second time.
    if (mHorizontal)
        SetContainerSize(total, cross);
    else
        SetContainerSize(cross, total);
    mResizingContainer = false;
}

void Layout::LogItemAdded(int position, const SmartComponent& component) const
{
    // The level is tested first to avoid building the name string for nothing. The position logged
    // is the end of the component just added.
    if (CLog::GetInstance().IsEnabled("gui", CLog::kInfo))
        CLog::GetInstance().Log("gui", CLog::kInfo, mHorizontal ? "update width of layout " : "update height of layout ",
                                position, " by adding component ", component.getName().toStdString());
}

void Layout::SetItemBounds(SmartComponent* component, int x, int y, int width, int height)
{
    component->setBounds(x, y, width, height);
}

void Layout::SetContainerSize(int width, int height)
{
    // A vertical layout with a fixed height leaves the container entirely as it is, its width
    // included.
    if (!mHorizontal && mFixedHeight > 0)
        return;
    mContainer->setSize(width, height);
}

// Along the main axis this is the sum of the shown items, across it the largest item, hidden ones
// included. Shown items of 40 and 60 beside a hidden 30 give 100 in a vertical layout and 60 in a
// horizontal one; a vertical layout with nothing shown gives 1.
int Layout::GetPreferredHeight()
{
    if (mFixedHeight >= 0)
        return mFixedHeight;
    int result = 0;
    if (mHorizontal)
    {
        for (const LayoutItem& item : mItems)
            result = std::max(result, item.mComponent->getHeight());
        return result;
    }
    for (const LayoutItem& item : mItems)
        if (IsShown(*item.mComponent))
            result += item.mComponent->getHeight();
    return result > 0 ? result : 1;
}

// The mirror of GetPreferredHeight: here the horizontal layout sums its shown items, with a floor
// of 1, and the vertical one takes the widest.
int Layout::GetPreferredWidth()
{
    if (mFixedWidth >= 0)
        return mFixedWidth;
    int result = 0;
    if (!mHorizontal)
    {
        for (const LayoutItem& item : mItems)
            result = std::max(result, item.mComponent->getWidth());
        return result;
    }
    for (const LayoutItem& item : mItems)
        if (IsShown(*item.mComponent))
            result += item.mComponent->getWidth();
    return result > 0 ? result : 1;
}

} // namespace Corvane::JuceCorvaneLib
