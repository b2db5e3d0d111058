/*
 * Builds, styles, lays out and clears a vertical list of buttons for views that derive from it.
 * ReadAttributes fills the style fields and keeps the shared GUI state, which
 * InitAfterAllGUILoaded later uses to look up components and the text popup. AddItem applies those
 * fields to each button, so the attributes must be read before items are added. ClearItems empties
 * the list together with the selection and focus index, which are positions in that list. The free
 * functions at the end serve popups, scrolling and the check for a pressed component.
 */
#include "jucecorvanelib/src/PresetBrowserViews/userlibrary/UserPresetsViewBase.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowserViews/DrawableAttributes.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/widgets/lists/CorvaneViewport.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

namespace
{
constexpr int kDraggingLineHeight = 3;
} // namespace

UserPresetsViewBase::UserPresetsViewBase(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mDraggingLine(name + "_DraggingLine")
{
    // addChildComponent does not make the line visible; it appears when ShowDraggingLine opens it.
    addChildComponent(mDraggingLine, -1);
}

// The items are members and are destroyed after this body, so the view first stops listening to
// them, the waiting item included.
UserPresetsViewBase::~UserPresetsViewBase()
{
    for (const auto& item : mItems)
        item->RemoveListener(this);
    if (mPendingItem)
        mPendingItem->RemoveListener(this);
}

void UserPresetsViewBase::ReadAttributes(UserPresetsViewBase& view, const XmlNode* element, SShared& shared)
{
    view.mShared = &shared;
    const XmlNode* style = shared.GetStyleNode(element);
    // Writes the field only when the element or its style has the attribute, so a missing one
    // leaves the earlier value.
    const auto colour = [&](const char* name, juce::uint32& field) {
        if (const XmlAttribute* a = FindAttribute(name, element, style))
            field = GetColourFromAttribute(a, shared).getARGB();
    };
    if (const XmlAttribute* a = FindAttribute("minimum-height-component", element, style))
        view.mMinimumHeightComponentName = shared.SubstituteConstants(AttributeText(a));
    colour("item-hover-color", view.mItemHoverColour);
    colour("item-active-color", view.mItemActiveColour);
    colour("text-color-hover", view.mTextHoverColour);
    colour("text-color-active", view.mTextActiveColour);
    colour("text-color-grey", view.mTextGreyColour);
    colour("separator-color", view.mSeparatorColour);
    // The text may be an expression with named constants; the result is cut to a whole number, so
    // 20.9 gives 20.
    if (const XmlAttribute* a = FindAttribute("item-h", element, style))
        view.mItemHeight = static_cast<int>(
            ArithmeticExpression::Evaluate(shared.ExpandConstants(AttributeText(a)), shared.mDoubleConstants));
    if (const XmlAttribute* a = FindAttribute("dragging-line-color", element, style))
        view.mDraggingLine.SetBackgroundColour(GetColourFromAttribute(a, shared));
    constexpr float kLargest = std::numeric_limits<float>::max();
    view.mItemCornerSize = XMLUtils::GetFloatAttributeWithMax("item-rounded-corners-size", element, style,
                                                              view.mItemCornerSize, shared.mDoubleConstants, kLargest);
    view.mItemSpacing = XMLUtils::GetFloatAttributeWithMax("item-spacing", element, style, view.mItemSpacing,
                                                           shared.mDoubleConstants, kLargest);
}

void UserPresetsViewBase::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    // Without ReadAttributes there is no shared state: the look-ups are skipped and the popup
    // pointer stays null.
    if (mShared == nullptr)
        return;
    const auto find = [this](const std::string& name) -> SmartComponent* {
        const auto it = mShared->mComponents.find(name);
        return it == mShared->mComponents.end() ? nullptr : it->second;
    };
    mMinimumHeightComponent = mMinimumHeightComponentName.empty() ? nullptr : find(mMinimumHeightComponentName);
    PopupsHelper::Init(*mShared);
    mTextInputPopup = GetTextInputPopup();
}

bool UserPresetsViewBase::CreateSignal(const std::string& name)
{
    // The base class handles every other signal name.
    if (name == "IsEmpty")
        return RegisterOwnedSignal(name, mIsEmpty);
    return SmartComponent::CreateSignal(name);
}

void UserPresetsViewBase::Guarded(const std::function<void()>& body)
{
    RunGuarded(ADrawable::GetName(), body);
}

const juce::Component* UserPresetsViewBase::GetPressedComponent() const
{
    return PressedComponent();
}

// Walks the visible items from the top and remembers the previous one, so a gap between two items
// belongs to the lower. With items at 0..20 and 25..45, a point at y 22 falls in the second band
// (20..45) and gives index 1. A point beside the items but above the bottom of the last visible
// one gives -2.
int UserPresetsViewBase::ItemBandAt(juce::Point<int> p, bool& inBand) const
{
    inBand = false;
    if (mItems.empty())
        return -2;
    const Button* previous = nullptr;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        const Button& item = *mItems[i];
        if (!item.isVisible())
            continue;
        // Only the first visible item starts at its own top; space above it is in no band.
        const int top = previous != nullptr ? previous->getBottom() : item.getY();
        if (p.x >= item.getX() && p.x < item.getRight() && p.y >= top && p.y < item.getBottom())
        {
            inBand = true;
            return static_cast<int>(i);
        }
        previous = &item;
    }
    // The index is that of the last item in the list, even if that item is hidden. With every item
    // hidden, only a point below the view gets here.
    if (p.y >= getHeight() || (previous != nullptr && p.y >= previous->getBottom()))
        return static_cast<int>(mItems.size()) - 1;
    return -2;
}

std::optional<int> UserPresetsViewBase::IndexOfItem(const juce::Component* component) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == component)
            return static_cast<int>(i);
    return std::nullopt;
}

// ---- items --------------------------------------------------------------------------------------

void UserPresetsViewBase::AddItem(std::unique_ptr<Button> item)
{
    // Set before the style: the item's sizes, its corner size included, follow the view's scale.
    item->SetOwnerComponent(IDrawable::FindOwnerComponent(*this));
    // Styling also makes the item visible, so adding it with addChildComponent below is enough to
    // show it.
    ApplyItemStyle(*item);
    addChildComponent(*item, -1);
    item->AddListener(this);
    item->setWantsKeyboardFocus(true);
    // The pointer is null after the move, so everything that uses the item comes before this line.
    mItems.push_back(std::move(item));
    Emit(mIsEmpty, 0);
}

// Can run again on an item already in the list: justification and corners are compared first and
// set only where they differ.
void UserPresetsViewBase::ApplyItemStyle(Button& item)
{
    const int justification = Text().GetJustification();
    if (item.Text().GetJustification() != justification)
    {
        item.Text().SetJustification(justification);
        item.repaint();
    }
    item.SetOnColour(juce::Colour(mItemActiveColour));
    item.DisabledDrawable().Text().SetTextColour(DisabledDrawable().Text().GetTextColour());
    // With the unset colour the item's hover drawable keeps the background it has.
    if (mItemHoverColour != kButtonUnsetColour)
    {
        item.HoverDrawable().SetBackgroundColour(juce::Colour(mItemHoverColour));
        item.SetRepaintOnMouseActivity(true);
    }
    // Through the button's colour set, so that a hovered item that is on keeps its on colour.
    const juce::Colour text = Text().GetTextColour();
    item.SetTextColour(text);
    item.SetStateTextColours(juce::Colour(mTextActiveColour), text);
    item.SetHoverTextColour(juce::Colour(mTextHoverColour));
    if (mItemCornerSize > 0.0f)
    {
        if (item.GetRoundedCorners() != 15)
            SetDrawableAttribute(item, "rounded-corners", AttributeValue(std::int64_t{15}));
        // The attribute is in pixels: the drawable keeps it divided by its owner's scale.
        const float size = GetScale() * mItemCornerSize;
        // A corner size of 4 at scale 1.5 is passed on as 6.
        if (item.GetRoundedCornersSize() != size)
            SetDrawableAttribute(item, "rounded-corners-size", AttributeValue(static_cast<double>(size)));
    }
    AlignItemText(item);
    item.setVisible(true);
    item.SetAlphaHitTest(false);
}

void UserPresetsViewBase::AlignItemText(Button& item)
{
    // Only the left inset: the item's text keeps its own y, width and height.
    SetDrawableAttribute(item, "text-x", AttributeValue(static_cast<double>(Text().GetBounds().getX())));
}

// The text gets what remains to the right of the view's inset: in an item 100 wide, an inset of 6
// leaves 94, and an inset of 130 is limited to 100 and leaves 0. The width is read back from the
// item after setBounds, where JUCE turns a negative width into 0, because std::clamp needs an
// upper bound not below the lower.
void UserPresetsViewBase::PlaceItem(Button& item, int y, int height)
{
    item.setBounds(0, y, getWidth(), height);
    // The item's text starts where the view's own does.
    const float left = std::clamp(Text().GetBounds().getX(), 0.0f, static_cast<float>(item.getWidth()));
    const juce::Rectangle<float> text(left, 0.0f, static_cast<float>(item.getWidth()) - left, static_cast<float>(height));
    item.Text().SetBounds(text);
    // The hover drawable has a text of its own; the same rectangle keeps the label from shifting
    // under the mouse.
    item.HoverDrawable().Text().SetBounds(text);
}

void UserPresetsViewBase::ClearItems()
{
    // Must run before the loop, which would otherwise lead to the deletion of a button whose own
    // click or drag is still being handled. The pressed item stays a hidden child of the view; a
    // later clear that finds nothing pressed puts it back in mItems, and the loop then detaches
    // it.
    KeepPressedItem(mItems, mPendingItem, GetPressedComponent(), this);
    for (const auto& item : mItems)
    {
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    mItems.clear();
    // Both hold positions in the list just emptied and would point at unrelated items after a
    // rebuild.
    mSelection.clear();
    mFocusIndex = -1;
    repaint();
    Emit(mIsEmpty, 1);
}

void UserPresetsViewBase::RefreshItemStates()
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i])
            mItems[i]->SetToggleState(IsItemSelected(static_cast<int>(i)));
}

// ---- drawing ------------------------------------------------------------------------------------

void UserPresetsViewBase::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    if (!mDrawSeparators)
        return;
    g.setColour(juce::Colour(mSeparatorColour));
    // The scale is cut to whole pixels but never below one: 0.75 gives 1 and 2.5 gives 2.
    const int thickness = std::max(1, static_cast<int>(GetScale()));
    for (const auto& item : mItems)
        if (item->isVisible())
            g.fillRect(0, item->getBottom() - thickness, getWidth(), thickness);
}

void UserPresetsViewBase::ShowDraggingLine(int y)
{
    mDraggingLine.OpenComponent();
    // One pixel up centres the three-pixel line on the position: y 20 covers rows 19 to 21. At the
    // ends it is pushed inside: in a view 40 high, y 0 gives top 0 and y 40 gives top 37.
    int top = std::max(0, y - 1);
    if (top > getHeight() - kDraggingLineHeight)
        top = getHeight() - kDraggingLineHeight;
    mDraggingLine.setBounds(0, top, getWidth(), kDraggingLineHeight);
    // Items added later lie above the line, so it is raised each time; false leaves the keyboard
    // focus where it is.
    mDraggingLine.toFront(false);
}

void UserPresetsViewBase::HideDraggingLine()
{
    mDraggingLine.CloseComponent();
}

// ---- popups -------------------------------------------------------------------------------------

const juce::Component* PressedComponent()
{
    const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::ModifierKeys mods = source.getCurrentModifiers();
    if (!mods.isLeftButtonDown() && !mods.isRightButtonDown() && !mods.isMiddleButtonDown())
        return nullptr;
    // KeepPressedItem compares this pointer with the items themselves, so a child component inside
    // an item does not match.
    return source.getComponentUnderMouse();
}

void CentreInZoomable(ZoomableComponent& zoomable, const juce::Component& item)
{
    CorvaneViewport& viewport = zoomable.GetViewport();
    juce::Component* content = viewport.getViewedComponent();
    if (content == nullptr)
        return;
    // The item may be nested deeper, so its bounds are converted to the content's coordinates, the
    // ones the view area uses.
    const juce::Rectangle<int> r = content->getLocalArea(&item, item.getLocalBounds());
    const juce::Rectangle<int> v = viewport.getViewArea();
    if (r.getY() >= v.getY() && v.getBottom() >= r.getBottom())
        return;
    // An item at 40..60 in a zoomable 50 high gives 50 - 25 = 25. JUCE limits the position to the
    // content, so items near either end are shown off centre.
    viewport.setViewPosition(0, r.getY() + r.getHeight() / 2 - zoomable.getHeight() / 2);
}

// The popup is shared, so what an earlier user left in it is replaced here. Opening it and
// handling the confirmed text are left to the caller.
TextInputPopup* PrepareNamePopup(TextInputPopup* popup, const std::string& title, const std::string& text,
                                 char32_t glyph)
{
    if (popup == nullptr)
        return nullptr;
    // A message an earlier use left goes.
    popup->SetMessage("");
    popup->SetTitle(title);
    popup->SetTitleIcon(Glyphs::GlyphText(glyph));
    if (TextBox* entry = popup->GetTextEntry())
    {
        entry->SetTextBoxText(text);
        entry->SetInputRestriction(UserPresetsViewBase::kNameLength, UserPresetsViewBase::kNameCharacters);
    }
    popup->SetCancelCallback({});
    return popup;
}

} // namespace Corvane::JuceCorvaneLib
