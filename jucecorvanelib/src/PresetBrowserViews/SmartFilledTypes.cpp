// The types list with its nested subtypes lists.

#include "jucecorvanelib/src/PresetBrowserViews/SmartFilledTypes.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowser/FilterControllers.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowserViews/DrawableAttributes.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

// Navigation hint of the types list itself. The wording has to agree with keyPressed, which
// handles Tab and the plain arrow keys.
constexpr const char* kTypeHint = ": type. Use Tab to navigate through types, arrow keys to navigate through subtypes, "
                                  "Enter to select a filter or Escape to end filter browsing.";
// Given to each nested list in MakeSubtypesList, in place of the hint the types list uses.
constexpr const char* kSubtypeHint = ": subtype. Use Tab to navigate through types, arrow keys to navigate through "
                                     "subtypes, Enter to select a filter or Escape to end filter browsing.";

} // namespace

// The nested lists get their own copy of the info, so the changes below affect them and leave this
// list's layout as it was read.
SmartFilledTypes::SmartFilledTypes(const std::string& name, const FilledItemInfo& info)
    : SmartFilledComponent(name, info), mSubtypeInfo(info)
{
    mSubtypeInfo.mElementsByRow = 0;
    mSubtypeInfo.mPadding = 6;
    mSubtypeInfo.mBottomPadding = false;
    mSubtypeInfo.mItemHeight = 40;
    mSubtypeInfo.mTitleOutside = false;
    mSubtypeInfo.mElementResize = false;
    SetFocusResultsAfterClick(true);
    // Tab and the unmodified arrows are handled by keyPressed in this class, which moves between
    // types and into their nested lists.
    SetKeyboardNavigation(false);
    mNavigationHint = kTypeHint;
}

SmartFilledTypes* SmartFilledTypes::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    FilledItemInfo info;
    // The attributes must be read before construction: the constructor copies the info for the
    // nested lists, and values filled in later would not reach that copy.
    ReadAttributes(info, element, shared);
    return Made(new SmartFilledTypes(name, info), shared);
}

SmartFilledComponent* SmartFilledTypes::GetSubtypesList(EditableButton& item) const
{
    // The child is found by a name built from the item's current text, so the result is null when
    // no list was made for that text or the child is of another type.
    return dynamic_cast<SmartFilledComponent*>(item.GetChild(SubtypesName(item.GetText()), true));
}

ZoomableComponent* SmartFilledTypes::GetSubtypesPanel(EditableButton& item) const
{
    return dynamic_cast<ZoomableComponent*>(item.GetChild(PanelName(item.GetText()), true));
}

// Builds a nested list styled after this one. The caller must still put it in a panel and set its
// mZoomableAncestor. Colours and fonts are taken once, at creation.
SmartFilledComponent* SmartFilledTypes::MakeSubtypesList(const std::string& type)
{
    auto* sub = new SmartFilledComponent(SubtypesName(type), mSubtypeInfo);
    sub->SetParent(static_cast<ADrawable*>(this));
    sub->SetTextColour(Text().GetTextColour());
    sub->Text().SetFont(Text().GetFont());
    // Scaled by hand: at scale 0.5 the font size is 14.5.
    sub->Text().SetFontSize(29.0f * GetScale());
    if (sub->GetRoundedCorners() != 15)
        SetDrawableAttribute(*sub, "rounded-corners", AttributeValue(int32_t{15}));
    if (sub->Text().GetJustification() != juce::Justification::centred)
        sub->Text().SetJustification(juce::Justification::centred);
    sub->setBounds(0, 0, 200, 100);
    sub->mInfo.mBorderActiveColour = mInfo.mBorderActiveColour;
    const bool border = ListDrawsBorder();
    // When this list draws a border, the nested one gets a thickness of at least 0.1, even if this
    // list's own thickness is 0; otherwise it gets 0.
    sub->Border().SetThickness(border ? std::max(0.1f, Border().GetThickness()) : 0.0f);
    if (!sub->GetBorderFlag())
        sub->SetBorderFlag(true);
    sub->mReferenceWidth = 200.0f;
    sub->mGuiLoaded = true;
    sub->mTabResult = false;
    sub->mNavigationHint = kSubtypeHint;
    // A private member, reachable here through the friend declaration in SmartFilledComponent.
    sub->mFocusResultsAfterClick = true;
    return sub;
}

// Creates the panel and nested list the first time an item is updated under a name; later updates
// find them by that name and only change visibility. The base call comes first, and an item
// without a title child gets no nested list.
void SmartFilledTypes::OnElementUpdated(EditableButton& item, const std::string& name, bool selected, bool matching)
{
    SmartFilledComponent::OnElementUpdated(item, name, selected, matching);
    SmartComponent* title = item.GetChild(TitleName(name), false);
    if (title == nullptr)
        return;
    auto* panel = dynamic_cast<ZoomableComponent*>(item.GetChild(PanelName(name), true));
    auto* sub = dynamic_cast<SmartFilledComponent*>(item.GetChild(SubtypesName(name), true));
    if (sub == nullptr)
    {
        sub = MakeSubtypesList(name);
        if (panel == nullptr)
        {
            panel = new ZoomableComponent(PanelName(name), SubtypesName(name), true, false, true, true);
            panel->GetAttributesDescription().GetAttributeInfo("check-bounds").mSetter(*panel, AttributeValue(false));
            // Starting bounds, worked out again by PlaceElement. With scale 1, item height 200 and
            // title height 30, the panel is 200 - 60 = 140 high.
            panel->setBounds(title->getX(), item.getY() + item.getHeight() / 2, item.getWidth() - 65,
                             static_cast<int>(GetScale() * static_cast<float>(mInfo.mItemHeight) -
                                              2.0f * static_cast<float>(title->getHeight())));
            sub->mZoomableAncestor = panel;
            panel->AddChild(sub);
            item.AddChild(panel);
            panel->setVisible(true);
            // The item can still find the panel by name, but its JUCE parent is now this list.
            // That is why its y position includes the item's own y.
            addChildComponent(panel);
            panel->UpdateAfterChildrenLoading();
        }
        else
        {
            // The panel is already laid out: the new list also becomes what its view shows.
            sub->mZoomableAncestor = panel;
            panel->AddChild(sub);
            // Passing false means the viewport does not delete the list when its viewed component
            // changes.
            panel->GetViewport().setViewedComponent(sub, false);
        }
        // The subtypes controller fills the list with the type's subtypes.
        SmartFilledController* controller = GetController();
        // Registers the list under its type name, which is how keyPressed finds it later. This
        // runs only on the update that creates the list, so repeated updates do not register it
        // again.
        if (controller != nullptr && controller->owner != nullptr)
            controller->owner->subtypes.AddTypeView(name, sub);
    }
    // List and panel are shown or hidden together, following whether the type matches.
    sub->setVisible(matching);
    if (panel != nullptr)
        panel->setVisible(matching);
}

void SmartFilledTypes::PlaceElement(std::size_t index)
{
    // The base call must come first, because the panel's position is computed from the item's
    // bounds.
    SmartFilledComponent::PlaceElement(index);
    EditableButton& item = Slot(index);
    const std::string name = item.GetText();
    SmartComponent* title = item.GetChild(TitleName(name), false);
    ZoomableComponent* panel = GetSubtypesPanel(item);
    if (title == nullptr || panel == nullptr)
        return;
    const float s = GetScale();
    const int y = item.getY() + item.getHeight() / 2;
    if (SmartFilledComponent* sub = GetSubtypesList(item))
    {
        // The panel starts at the item's vertical middle. With scale 0.5, item height 240 and
        // title height 20, its height is 120 - 40 = 80.
        panel->setBounds(title->getX(), y, static_cast<int>(static_cast<float>(kSubtypesPanelWidth) * mScale),
                         static_cast<int>(s * static_cast<float>(mInfo.mItemHeight) -
                                          2.0f * static_cast<float>(title->getHeight())));
        // Recorded as the list's place in its panel too, or the panel's next layout would put
        // the list back at the size it was added with.
        panel->SetChildLayoutBounds(sub, 0, 0, panel->getWidth() - 15, panel->getHeight());
        sub->setBounds(0, 0, panel->getWidth() - 15, panel->getHeight());
        sub->UpdateChildrenBounds();
        sub->Border().SetThickness(2.0f * s);
        SetDrawableAttribute(*sub, "rounded-corners-size", AttributeValue(static_cast<double>(10.0f * s)));
        panel->UpdateChildrenBounds();
        return;
    }
    // Used when the item has a panel but no nested list under its current name.
    panel->setBounds(title->getX(), y, item.getWidth() - 80, 4 * item.getHeight());
}

// Sends the title a made-up mouse event so its own enter and exit handling runs. In both
// directions the nested list loses its hovered item.
void SmartFilledTypes::HoverTitle(EditableButton& item, bool hovered)
{
    if (SmartComponent* title = item.GetChild(TitleName(item.GetText()), false))
    {
        title->SetForcedHover(hovered);
        const juce::MouseEvent event = DeclarativeUI::MakeDefaultMouseEvent(*title);
        if (hovered)
            title->mouseEnter(event);
        else
            title->mouseExit(event);
        title->repaint();
    }
    if (SmartFilledComponent* sub = GetSubtypesList(item))
        sub->ClearHoveredItem();
}

void SmartFilledTypes::HoverItem(int index, float offset)
{
    // Read before the base call, so the previous item is still known after the hover has moved.
    const bool hadPrevious = mHoveredItemValid;
    const int previous = mHoveredItem;
    SmartFilledComponent::HoverItem(index, offset);
    if (index < 0 || static_cast<std::size_t>(index) >= GetSlotCount())
        return;
    HoverTitle(Slot(static_cast<std::size_t>(index)), true);
    // Moving from item 2 to item 5 lights title 5 and then clears title 2. Hovering 5 again clears
    // nothing, since previous equals index.
    if (hadPrevious && previous != index && previous >= 0 && static_cast<std::size_t>(previous) < GetSlotCount())
        HoverTitle(Slot(static_cast<std::size_t>(previous)), false);
}

bool SmartFilledTypes::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const juce::ModifierKeys mods = key.getModifiers();
    if (code == juce::KeyPress::tabKey)
    {
        const int next = mCurrentType + (mods.isShiftDown() ? -1 : 1);
        // The current type advances only if the neighbouring slot itself holds the focus; a
        // focused child does not count. With type 1 current and slot 2 focused, Tab makes 2
        // current; otherwise the focus returns to slot 1. Past either end the current type stays.
        if (next >= 0 && static_cast<std::size_t>(next) < mItemCount &&
            Slot(static_cast<std::size_t>(next)).hasKeyboardFocus(false))
            mCurrentType = next;
        if (static_cast<std::size_t>(mCurrentType) < GetSlotCount())
            Slot(static_cast<std::size_t>(mCurrentType)).grabKeyboardFocus();
        return true;
    }
    const bool arrow = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey ||
                       code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
    // Arrows with Shift, Ctrl or Alt go on to the base class.
    if (arrow && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        Guarded([&] {
            // The subtypes list of the current type, found by the type's name (a refill may
            // have put the types in another order than their lists were made in).
            SmartFilledController* controller = GetController();
            // A refill can leave fewer items than mCurrentType expects, so it is checked against
            // both counts. Returning here leaves only the lambda; the key still counts as handled.
            if (controller == nullptr || controller->owner == nullptr ||
                static_cast<std::size_t>(mCurrentType) >= std::min(mItemCount, GetSlotCount()))
                return;
            const std::string type = Slot(static_cast<std::size_t>(mCurrentType)).GetText();
            const auto& views = controller->owner->subtypes.typeViews;
            const auto entry =
                std::find_if(views.begin(), views.end(), [&](const TypeView& v) { return v.name == type; });
            if (entry == views.end())
                return;
            if (auto* sub = dynamic_cast<SimpleFilledComponent*>(entry->view))
                sub->FocusFirstButton(code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey);
        });
        return true;
    }
    return SmartFilledComponent::keyPressed(key);
}

void SmartFilledTypes::onSmartComponentFocusGained(SmartComponent* component)
{
    if (const std::optional<std::size_t> index = IndexOfItem(component))
    {
        // Keeps Tab and the arrows starting from the type that has the focus. Slots beyond the
        // item count do not become the current type but are still recorded as focused.
        if (*index < mItemCount)
            mCurrentType = static_cast<int>(*index);
        mFocusedItem = *index;
    }
}

} // namespace Corvane::JuceCorvaneLib
