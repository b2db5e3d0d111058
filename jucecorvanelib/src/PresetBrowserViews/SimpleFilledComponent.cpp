// The filter list's attributes, items, looks, titles, images and layouts.

#include "jucecorvanelib/src/PresetBrowserViews/SimpleFilledComponent.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowser/SmartFilledController.h"
#include "jucecorvanelib/src/PresetBrowserViews/DrawableAttributes.h"
#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/dialogs/TextInputPopup.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

namespace
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::SShared;

constexpr const char* kSourceName = "PresetBrowser/SmartFilledComponent";

} // namespace

// Joins the names with commas and does not escape commas inside a name. {"Bass", "Lead"} gives
// "Bass,Lead". The separator depends on the text so far, so an empty first name leaves no leading
// comma.
std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
    {
        if (!joined.empty())
            joined += ',';
        joined += name;
    }
    return joined;
}

namespace
{

// A colour equal to kButtonUnsetColour counts as not declared; callers then fall back to another
// colour or leave the button's own alone.
bool IsSet(juce::uint32 colour) noexcept
{
    return colour != kButtonUnsetColour;
}

/// Reads one list's attributes: element first, then its predefined style.
class AttributeReader
{
public:
    // Keeps plain pointers and a reference to the nodes and the shared state, so a reader must not
    // outlive the call it is created in.
    AttributeReader(const XmlNode* element, SShared& shared)
        : mElement(element), mStyle(shared.GetStyleNode(element)), mShared(shared)
    {
    }

    const XmlAttribute* Find(const char* name) const { return FindAttribute(name, mElement, mStyle); }

    // Leaves the value alone when neither the element nor its style has the attribute, so the
    // defaults of FilledItemInfo survive. A fraction is cut toward zero: 3.7 becomes 3.
    void Integer(const char* name, int& value) const
    {
        if (const auto v = XMLUtils::EvaluateAttribute(name, mElement, mStyle, mShared.mDoubleConstants))
            value = static_cast<int>(*v);
    }
    void Boolean(const char* name, bool& value) const
    {
        // The current value is passed as the default, so a missing attribute changes nothing.
        value = GetOptionalBoolAttributeOrConstant(name, mElement, mStyle, value, mShared.mDoubleConstants);
    }
    /// Constants expanded in the build's syntax, then evaluated: true above 0.
    void ExpressionFlag(const char* name, bool& value) const
    {
        if (const XmlAttribute* a = Find(name))
            value = static_cast<float>(ArithmeticExpression::Evaluate(mShared.ExpandConstants(AttributeText(a)),
                                                                      mShared.mDoubleConstants)) > 0.0f;
    }
    void Colour(const char* name, juce::uint32& value) const
    {
        if (const XmlAttribute* a = Find(name))
            value = GetColourFromAttribute(a, mShared).getARGB();
    }
    void Text(const char* name, std::string& value) const
    {
        if (const XmlAttribute* a = Find(name))
            value = mShared.SubstituteConstants(AttributeText(a));
    }
    /// Four base-10 integers separated by commas, else none.
    void Rectangle(const char* name, FilledRectangle& value) const
    {
        // Cleared first, so that a missing or malformed attribute ends as no rectangle instead of
        // keeping an earlier one. ReadAttributes relies on this to switch off the options that
        // need a rectangle.
        value.reset();
        const XmlAttribute* a = Find(name);
        if (a == nullptr)
            return;
        const std::vector<std::string> pieces = SplitString(AttributeText(a), ",");
        if (pieces.size() != 4)
            return;
        std::array<int, 4> numbers{};
        for (std::size_t i = 0; i < 4; ++i)
        {
            char* end = nullptr;
            const long n = std::strtol(pieces[i].c_str(), &end, 10);
            // Refuses a piece without digits, one with text left after the number, such as "12px",
            // and a value outside int. One bad piece voids the whole rectangle, because the value
            // is assigned only after the loop.
            if (end == pieces[i].c_str() || *end != '\0' || n < INT_MIN || n > INT_MAX)
                return;
            numbers[i] = static_cast<int>(n);
        }
        value = numbers;
    }
    void Float(const char* name, float& value) const
    {
        if (const XmlAttribute* a = Find(name))
            value = static_cast<float>(
                ArithmeticExpression::Evaluate(mShared.ExpandConstants(AttributeText(a)), mShared.mDoubleConstants));
    }

    const XmlNode* mElement;
    const XmlNode* mStyle;
    SShared& mShared;
};

} // namespace

// ---- construction ---------------------------------------------------------------------------

void SimpleFilledComponent::ReadAttributes(FilledItemInfo& info, const XmlNode* element, SShared& shared)
{
    // Starts from the defaults, so nothing from an earlier read stays in the structure.
    info = FilledItemInfo();
    const AttributeReader r(element, shared);
    r.Integer("elem-by-row", info.mElementsByRow);
    r.Integer("max-rows", info.mMaxRows);
    r.Integer("padding", info.mPadding);
    r.Boolean("bottom-padding", info.mBottomPadding);
    r.Colour("item-active-color", info.mItemActiveColour);
    r.Colour("text-color-active", info.mTextActiveColour);
    r.Colour("border-color-active", info.mBorderActiveColour);
    r.Colour("border-hover-color", info.mBorderHoverColour);
    r.Colour("text-color-hover", info.mTextHoverColour);
    r.Colour("item-hover-color", info.mItemHoverColour);
    r.Colour("hover-active-color", info.mHoverActiveColour);
    r.Colour("item-disable-color", info.mItemDisableColour);
    r.Colour("item-bg-disable-color", info.mItemBackgroundDisableColour);
    r.Colour("item-border-disable-color", info.mItemBorderDisableColour);
    r.Text("default-selected", info.mDefaultSelected);
    // "item-h" is the attribute here that goes through the required check, since the row heights
    // and the square item size are computed from it. The others fall back to their defaults.
    const XmlAttribute* itemHeight = r.Find("item-h");
    XMLUtils::CheckRequiredAttribute(itemHeight, kSourceName, __LINE__, "item-h", {});
    r.Integer("item-h", info.mItemHeight);
    r.Colour("item-bg-color", info.mItemBackgroundColour);
    r.Colour("title-text-color", info.mTitleTextColour);
    r.Colour("title-text-selected-color", info.mTitleTextSelectedColour);
    // An unknown word keeps the default mode. The mode decides in UpdateElement whether a value
    // that does not match stays, is dimmed or disappears.
    if (const XmlAttribute* a = r.Find("not-matching"))
    {
        const std::string_view mode = AttributeText(a);
        if (mode == "show")
            info.mNotMatching = FilledItemInfo::kShow;
        else if (mode == "obscure")
            info.mNotMatching = FilledItemInfo::kObscure;
        else if (mode == "hide")
            info.mNotMatching = FilledItemInfo::kHide;
    }
    r.Boolean("multiple-selection", info.mMultipleSelection);
    r.Boolean("multiple-selection-using-command", info.mMultipleSelectionUsingCommand);
    r.Boolean("enable-icon", info.mEnableIcon);
    // The text is read as it stands, without constants or expressions; text that does not start
    // with a number gives 0.
    if (const XmlAttribute* a = r.Find("nb-char-before-ellipsize"))
        info.mEllipsisLength = std::atoi(std::string(AttributeText(a)).c_str());
    r.Text("item-bg-img-on", info.mImageOn);
    r.Text("item-bg-img-off", info.mImageOff);
    r.Text("item-bg-img-on-hover", info.mImageOnHover);
    r.Text("item-bg-img-off-hover", info.mImageOffHover);
    r.Text("item-bg-img-disable", info.mImageDisable);
    r.ExpressionFlag("last-element", info.mLastElement);
    // The name is read only if "last-element" is declared. Its own flag may still be false, in
    // which case FillWithNames does not append the name.
    if (r.Find("last-element") != nullptr)
        r.Text("last-element-name", info.mLastElementName);
    r.Boolean("dynamic-width", info.mDynamicWidth);
    r.Boolean("display-title-out-of-element", info.mTitleOutside);
    r.Rectangle("title-bounds", info.mTitleBounds);
    r.Float("title-fontsize-ratio", info.mTitleFontRatio);
    if (const XmlAttribute* a = r.Find("title-justification"))
        info.mTitleJustification = TextDrawable::GetJustificationFromAttribute(std::string(AttributeText(a)),
                                                                               std::string(XmlName(element)));
    r.Boolean("element-resize", info.mElementResize);
    r.Rectangle("element-bounds", info.mElementBounds);
    r.Text("image-path", info.mImagePath);
    r.Text("image-type", info.mImageType);
    r.ExpressionFlag("separator", info.mSeparator);
    r.Colour("separator-color", info.mSeparatorColour);
    r.ExpressionFlag("cross", info.mCross);
    info.mHighlightAlpha = XMLUtils::GetFloatAttributeWithMax("highlight-alpha", element, r.mStyle, 0.6f,
                                                              shared.mDoubleConstants, FLT_MAX);
    r.Boolean("preview-panel", info.mPreviewPanel);
    r.Boolean("close-on-click", info.mCloseOnClick);
    r.Boolean("is-title-button", info.mTitleIsButton);
    r.Boolean("adapt-to-children-width", info.mAdaptToChildrenWidth);
    info.mItemCornerSize = XMLUtils::GetAttributeInt("item-rounded-corners-size", element, r.mStyle, 0, INT_MAX);
    info.mItemBorderThickness = XMLUtils::GetAttributeInt("item-border-thickness", element, r.mStyle, 0, INT_MAX);
    info.mIcon = Button::GetIconAttribute(element, shared);

    // An option without its rectangle has nothing to work with: it counts as off.
    const std::string listName = shared.SubstituteConstants(AttributeText(FindAttribute("title", element, nullptr)));
    // UpdateElement, UpdateTitle, PlaceElement and PositionSeparators dereference these rectangles
    // after testing the option alone. Switching the option off here is what keeps that valid, so
    // an option set later by other means would need its rectangle too.
    const auto needsRectangle = [&listName](bool& option, const FilledRectangle& rectangle, const char* optionName,
                                            const char* rectangleName) {
        if (!option || rectangle)
            return;
        option = false;
        CLOG("gui", CLog::kWarning, "filter list ", listName, ": ", optionName, " without a valid ", rectangleName,
             " (four integers x,y,w,h) is off");
    };
    needsRectangle(info.mTitleOutside, info.mTitleBounds, "display-title-out-of-element", "title-bounds");
    needsRectangle(info.mElementResize, info.mElementBounds, "element-resize", "element-bounds");
}

SimpleFilledComponent* SimpleFilledComponent::Create(const XmlNode* element, const std::string& name, SShared& shared)
{
    FilledItemInfo info;
    ReadAttributes(info, element, shared);
    auto* list = new SimpleFilledComponent(name, info);
    // Only lists made here get the shared state; FindSharedPopups does nothing for a list
    // constructed directly.
    list->mShared = &shared;
    return list;
}

SimpleFilledComponent::SimpleFilledComponent(const std::string& name, const FilledItemInfo& info)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mInfo(info)
{
    mItemsPerRow = info.mElementsByRow;
    mRowsPerPage = info.mMaxRows;
    // A non-zero "max-rows" turns paging on. mFirstPagedItem is the index of the first item of the
    // page, and the layout and Scroll read -1 as a list without pages.
    if (info.mMaxRows != 0)
    {
        mFirstPagedItem = 0;
        mShowAll = false;
    }
    setSize(getWidth(), info.mItemHeight);
    setWantsKeyboardFocus(false);
}

SimpleFilledComponent::~SimpleFilledComponent()
{
    // The controller may be destroyed before the list. Its lifetime token tells, without touching
    // the pointer, whether it can still be asked to forget this view.
    if (mController != nullptr && !mControllerLifetime.expired())
        mController->ForgetView(this);
    // The list is a listener of its slots, so it unregisters before they are destroyed along with
    // the members.
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
        slot->RemoveListener(this);
}

// ---- small helpers ------------------------------------------------------------------------

EditableButton& SimpleFilledComponent::Slot(std::size_t index) const
{
    return *mSlots[index];
}

// Returns null past the last slot. Spare slots beyond the items in use are still returned, with
// the text they had last.
EditableButton* SimpleFilledComponent::GetItem(std::size_t index) const
{
    return index < mSlots.size() ? mSlots[index].get() : nullptr;
}

std::string SimpleFilledComponent::TitleName(const std::string& name) const
{
    return GetName() + " title " + name;
}

void SimpleFilledComponent::SetController(SmartFilledController* controller)
{
    mController = controller;
    // The token is replaced together with the pointer; the two must match, because GetController
    // and the destructor judge the pointer by the token.
    mControllerLifetime = controller != nullptr ? controller->GetLifetimeToken() : std::weak_ptr<void>();
}

SmartFilledController* SimpleFilledComponent::GetController() const
{
    // Never having had a controller and having lost one differ: the first returns null, the second
    // throws. Callers must be ready for both.
    if (mController != nullptr && mControllerLifetime.expired())
        throw std::runtime_error(kNoBrowserControllerText);
    return mController;
}

std::string SimpleFilledComponent::GetName() const
{
    return ADrawable::GetName();
}

void SimpleFilledComponent::Guarded(const std::function<void()>& body)
{
    RunGuarded(GetName(), body, !mGuiLoaded);
}

std::optional<std::size_t> SimpleFilledComponent::IndexOfItem(const SmartComponent* component) const
{
    // Searches spare slots as well as those in use, and compares addresses, so a component that is
    // no slot gives no index.
    for (std::size_t i = 0; i < mSlots.size(); ++i)
        if (mSlots[i].get() == component)
            return i;
    return std::nullopt;
}

void SimpleFilledComponent::ShowWithChildren(juce::Component& component, bool visible)
{
    // The declared children (titles) go with their item; the item's own editor and icon keep
    // their state.
    component.setVisible(visible);
    // A title is a declared child of its item but is added to the list as a JUCE component, so
    // hiding the item alone would leave its title on screen.
    if (auto* element = dynamic_cast<SmartComponent*>(&component))
    {
        std::vector<SmartComponent*> declared;
        element->CollectDeclaredChildren(declared);
        for (SmartComponent* child : declared)
            child->setVisible(visible);
    }
}

bool SimpleFilledComponent::ListDrawsBorder() const
{
    return GetBorderFlag() && Border().GetThickness() > 0.0f;
}

juce::Colour SimpleFilledComponent::WithHighlightAlpha(juce::Colour colour) const
{
    const float alpha = mInfo.mHighlightAlpha;
    // A half goes to the even neighbour.
    const int byte = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : static_cast<int>(std::lrint(255.0f * alpha));
    return colour.withAlpha(static_cast<juce::uint8>(byte));
}

// ---- the filter-list view -------------------------------------------------------------------

std::string SimpleFilledComponent::GetImageFolder() const
{
    return mInfo.mImagePath.empty() ? std::string() : CorvaneImageManager::GetInstance().ResolveImagePath(mInfo.mImagePath);
}

std::string SimpleFilledComponent::GetItemImagePath(const std::string& name) const
{
    // GetItemImage fills the image cache and is therefore not const; the cast lets this const
    // query use the same lookup, including the fall-back to the default image.
    return const_cast<SimpleFilledComponent*>(this)->GetItemImage(name, false, true);
}

void SimpleFilledComponent::Show(bool show)
{
    setVisible(show);
}

void SimpleFilledComponent::SetVisible(bool visible)
{
    setVisible(visible);
}

bool SimpleFilledComponent::IsDisabled() const
{
    return !isEnabled();
}

void SimpleFilledComponent::RemoveFromParent()
{
    if (juce::Component* parent = getParentComponent())
        parent->removeChildComponent(this);
}

bool SimpleFilledComponent::IsItemDisabled(const std::string& name) const
{
    // A list that always updates reports no item as disabled, whatever the state of its buttons.
    return !AlwaysUpdates() && IsNameDisabled(name);
}

// ---- own operations -------------------------------------------------------------------------

std::vector<std::string> SimpleFilledComponent::GetAllNames() const
{
    std::vector<std::string> names;
    names.reserve(mSlots.size());
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
        names.push_back(slot->GetText());
    return names;
}

// Every name matches in this class, so the branches of UpdateElement for values that do not match
// take effect only where this is overridden.
bool SimpleFilledComponent::IsNameMatching(const std::string&) const
{
    return true;
}

bool SimpleFilledComponent::IsNameDisabled(const std::string& name) const
{
    // More than one slot may carry the name, for instance a hidden spare with its old text; one
    // disabled slot among them is enough.
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
        if (slot->GetText() == name && !slot->isEnabled())
            return true;
    return false;
}

std::set<std::string> SimpleFilledComponent::GetShownNames() const
{
    std::set<std::string> names;
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
    {
        const std::string text = slot->GetText();
        // The add element and the extra last element are entries of the list's own, not values, so
        // they are left out. Being a set, the result holds a repeated name once and in
        // alphabetical order.
        if (slot->isVisible() && text != GetAddElementText() && !(mInfo.mLastElement && text == mInfo.mLastElementName))
            names.insert(text);
    }
    return names;
}

void SimpleFilledComponent::SetItemInputRestriction(const std::string& characters)
{
    // Kept as well as applied, so that slots created later get the same restriction in
    // ConfigureItemButton.
    mInputCharacters = characters;
    mInputLength = kItemInputLength;
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
        slot->SetEditorRestriction(mInputLength, mInputCharacters);
}

// ---- items ----------------------------------------------------------------------------------

void SimpleFilledComponent::SetItemCount(std::size_t count)
{
    // Slots are only ever added here. Shrinking hides the surplus ones and keeps them for later,
    // so mSlots may be longer than mItemCount and loops over the items in use must stop at
    // mItemCount.
    const std::size_t before = mSlots.size();
    mSlots.reserve(count);
    for (std::size_t i = before; i < count; ++i)
    {
        auto item = std::make_unique<EditableButton>(GetName() + " filters button " + std::to_string(i), false);
        EditableButton& button = *item;
        // The slot is stored before it is configured, so the list already owns the button if the
        // set-up throws.
        mSlots.push_back(std::move(item));
        ConfigureItemButton(button);
        addAndMakeVisible(button);
    }
    if (mInfo.mSeparator && mItemsPerRow > 0)
    {
        const std::size_t perRow = static_cast<std::size_t>(mItemsPerRow);
        // Adds one separator for each full row the slots newly reach. With 4 items per row, going
        // from 0 to 10 slots makes 2 and going on to 12 makes a third. They stay hidden until
        // PositionSeparators finds a row for them.
        for (std::size_t r = before / perRow; r < count / perRow; ++r)
        {
            auto separator = std::make_unique<SmartComponent>(GetName() + " filters button " + std::to_string(r));
            separator->setSize(getWidth(), std::max(1, static_cast<int>(2.0f * GetScale())));
            separator->SetBackgroundColour(juce::Colour(mInfo.mSeparatorColour));
            separator->SetParent(static_cast<ADrawable*>(this));
            separator->setInterceptsMouseClicks(false, false);
            addChildComponent(*separator);
            mSeparators.push_back(std::move(separator));
        }
    }
    // Growing shows the spares that come back into use; slots created above are visible already.
    // Shrinking hides those from the new count up to the old one. An unchanged count touches
    // neither.
    if (count > mItemCount)
    {
        for (std::size_t i = mItemCount; i < std::min(count, before); ++i)
            ShowWithChildren(Slot(i), true);
    }
    else
    {
        // An emptied list in a layer first moves the keyboard focus off each item it hides.
        const bool moveFocus = !mKeyboardNavigation && count == 0 && GetKeyboardLayer() != nullptr;
        for (std::size_t j = count; j < std::min(mItemCount, mSlots.size()); ++j)
        {
            // The tab key is sent while the item is still visible, before it is hidden below, so
            // the focus can move on from it.
            if (moveFocus)
                Slot(j).keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
            ShowWithChildren(Slot(j), false);
        }
    }
    mItemCount = count;
    // These signals depend on mItemCount and so follow its update. The last two compare the count
    // with a single row: 3 items at 4 per row fit, 5 do not.
    Emit(mIsEmpty, mItemCount == 0 ? 1 : 0);
    const bool fits = static_cast<long long>(mItemCount) <= static_cast<long long>(mItemsPerRow);
    Emit(mDisableNext, fits ? 1 : 0);
    Emit(mHideSeeAll, fits ? 1 : 0);
}

// Prepares a new slot once, before it has any text. The parent comes first because the styles and
// the scale follow from it; the toggle attributes come before ApplyItemColours, which builds on
// them.
void SimpleFilledComponent::ConfigureItemButton(EditableButton& item)
{
    item.SetParent(static_cast<ADrawable*>(this));
    const int height = static_cast<int>(static_cast<float>(mInfo.mItemHeight) * GetScale());
    item.setSize(height, height);
    // The item's text inherits the list's text style, which has no bounds: it covers the item.
    item.Text().SetBounds(item.getLocalBounds().toFloat());
    // Each item is square here: its button turns the icon size as read into a ratio of this
    // height once, which then follows the item's width.
    if (!mInfo.mIcon.mText.empty())
        item.SetIconAttributes(mInfo.mIcon);
    // The icon font is fitted to the square item only (see UpdateChildrenBounds), so that items
    // the layout widens keep the same icon size.
    item.SetIconFontFollowsWidth(false);

    ButtonToggleAttributes toggles;
    // Items of a list with a preview panel do not toggle on a click.
    toggles.mToggleable = !mInfo.mPreviewPanel;
    item.SetToggleable(toggles.mToggleable);
    toggles.mTriggerOnMouseDown = true;
    toggles.mLeftClickOnly = true;
    toggles.mOnImage = mInfo.mImageOn;
    toggles.mOffImage = mInfo.mImageOff;
    // Without a hover image of its own, a state keeps its normal image under the mouse.
    toggles.mOnHoverImage = mInfo.mImageOnHover.empty() ? mInfo.mImageOn : mInfo.mImageOnHover;
    toggles.mOffHoverImage = mInfo.mImageOffHover.empty() ? mInfo.mImageOff : mInfo.mImageOffHover;
    toggles.mDisabledImage = mInfo.mImageDisable;
    const juce::Colour text = Text().GetTextColour();
    // Undeclared active colours fall back to the normal look: the list's text colour, the item
    // background and the list's border colour.
    toggles.mOnTextColour = IsSet(mInfo.mTextActiveColour) ? juce::Colour(mInfo.mTextActiveColour) : text;
    toggles.mHoverTextColour = juce::Colour(mInfo.mTextHoverColour);
    toggles.mOnBackgroundColour = juce::Colour(IsSet(mInfo.mItemActiveColour) ? mInfo.mItemActiveColour : mInfo.mItemBackgroundColour);
    toggles.mOnHoverBackgroundColour = juce::Colour(mInfo.mHoverActiveColour);
    toggles.mOnBorderColour = IsSet(mInfo.mBorderActiveColour) ? juce::Colour(mInfo.mBorderActiveColour) : Border().GetColour();
    toggles.mHoverBorderColour = juce::Colour(mInfo.mBorderHoverColour);
    try
    {
        item.SetToggleAttributes(toggles);
    }
    catch (const std::exception& error)
    {
        CLOG("gui", CLog::kWarning, GetName(), ": item images not found (", error.what(), ")");
        // One missing image drops all five, and the attributes are applied again without them, so
        // the item still gets its colours and toggle behaviour. An error in the second attempt
        // goes to the caller.
        toggles.mOnImage = toggles.mOffImage = toggles.mOnHoverImage = toggles.mOffHoverImage = toggles.mDisabledImage = {};
        item.SetToggleAttributes(toggles);
    }
    ApplyItemColours(item);
    item.SetEditorRestriction(mInputLength, mInputCharacters);
    item.SetEllipsisLength(mInfo.mEllipsisLength);
    SetDrawableAttribute(item, "border-offset", AttributeValue(GetBorderOffset()));
    if (item.Text().GetJustification() != Text().GetJustification())
        item.Text().SetJustification(Text().GetJustification());
    ApplyBorderHighlight(item);
    // Each item gets its own copy, since a drawable belongs to one owner. The copies are made only
    // here, so the decorations must have been collected by UpdateAfterChildrenLoading before the
    // slots are created.
    for (const std::unique_ptr<IDrawable>& decoration : mCellDecorations)
        if (std::unique_ptr<IDrawable> copy = CopyDrawable(decoration.get()))
            item.AddExtraDrawable(std::move(copy));
    if (!mCellDecorations.empty())
        item.UpdateChildrenBounds();
    // Registered last, so the set-up above is not reported to the list as changes of the item.
    item.AddListener(this);
}

// Gives a button the list's colours. It serves the items and also the title buttons made by
// UpdateTitle, so it must not rely on anything only an item has.
void SimpleFilledComponent::ApplyItemColours(Button& item)
{
    const juce::Colour text = Text().GetTextColour();
    item.SetTextColour(text);
    item.SetBackgroundColour(juce::Colour(mInfo.mItemBackgroundColour));
    if (IsSet(mInfo.mItemDisableColour))
        item.SetDisabledColour(juce::Colour(mInfo.mItemDisableColour));
    item.SetBorderColour(Border().GetColour());
    item.Border().SetThickness(static_cast<float>(mInfo.mItemBorderThickness) * GetScale());
    // Repainting on mouse activity is tied to a declared hover colour; without one the hover
    // background is reset so that none remains from before.
    if (IsSet(mInfo.mItemHoverColour))
    {
        item.HoverDrawable().SetBackgroundColour(juce::Colour(mInfo.mItemHoverColour));
        item.SetRepaintOnMouseActivity(true);
    }
    else
    {
        item.HoverDrawable().Background().ResetColour();
        item.SetRepaintOnMouseActivity(false);
    }
    // The off colours are taken from the drawable as the button stands now; the on colours came
    // with the toggle attributes.
    item.UpdateAfterChildrenLoading();
    // Set after the refresh above, which takes the off colours from the drawable, so these
    // explicit text colours have the last word.
    item.SetStateTextColours(IsSet(mInfo.mTextActiveColour) ? juce::Colour(mInfo.mTextActiveColour) : text, text);
    if (item.GetRoundedCorners() != GetRoundedCorners())
        SetDrawableAttribute(item, "rounded-corners", AttributeValue(int64_t{GetRoundedCorners()}));
    const float corner = static_cast<float>(mInfo.mItemCornerSize);
    // The button reports its corner size scaled, while the attribute takes the unscaled number: a
    // declared 10 at scale 2 is compared as 20 but set as 10.
    if (item.GetRoundedCornersSize() != corner * item.GetScale())
        SetDrawableAttribute(item, "rounded-corners-size", AttributeValue(corner));
    SetDrawableAttribute(item, "text-display", AttributeValue(GetTextDisplay()));
    if (IsSet(mInfo.mItemBackgroundDisableColour))
        item.DisabledDrawable().SetBackgroundColour(juce::Colour(mInfo.mItemBackgroundDisableColour));
    if (IsSet(mInfo.mItemBorderDisableColour))
        item.DisabledDrawable().SetBorderColour(juce::Colour(mInfo.mItemBorderDisableColour));
}

void SimpleFilledComponent::ApplyBorderHighlight(Button& item)
{
    // Items get a highlighted border only if the list itself has a border of some thickness;
    // otherwise they keep the border from ApplyItemColours.
    if (!ListDrawsBorder())
        return;
    item.SetBorderFlag(true);
    const bool activeGiven = IsSet(mInfo.mBorderActiveColour);
    const juce::Colour active = juce::Colour(activeGiven ? mInfo.mBorderActiveColour : mInfo.mTextActiveColour);
    // Without an active border colour the highlight follows the active text, whatever hover
    // border was declared; with one, a declared hover border is kept.
    const juce::Colour hover = activeGiven && IsSet(mInfo.mBorderHoverColour) ? juce::Colour(mInfo.mBorderHoverColour)
                                                                              : WithHighlightAlpha(active);
    if (!activeGiven)
    {
        // The button would put a declared hover border back on every toggle.
        item.GetAttributesDescription().GetAttributeInfo("border-hover-color").mSetter(
            item, AttributeValue(juce::Colour(kButtonUnsetColour)));
    }
    item.HoverDrawable().SetBorderColour(hover);
    item.SetOnBorderColour(active);
}

void SimpleFilledComponent::SetItemText(std::size_t index, const std::string& text)
{
    // The limit is the number of slots, not the items in use, so a spare can be given text too;
    // UpdateElement keeps it hidden.
    if (index >= mSlots.size())
        throw std::out_of_range("SmartFilledComponent: index out of range");
    EditableButton& item = Slot(index);
    item.SetText(text);
    item.SetAccessibilityTexts(text + mNavigationHint, {}, {}, false);
    // The add element takes a new name in place.
    const bool addElement = text == GetAddElementText();
    item.SetAddElement(addElement);
    // Changed only when it differs, so refilling a list does not switch an item that already has
    // the right mode.
    if (item.IsEditable() != addElement)
        item.SetEditable(addElement);
    juce::Rectangle<float> area = item.Text().GetBounds();
    // LayoutFlow shifts the text left to make room for the cross. A reused slot must start from 0
    // again, or it would keep the shift of its earlier use.
    if (area.getX() != 0.0f)
        item.Text().SetBounds(area.withX(0.0f));
    item.SetSecondaryText({});
    item.UpdateIconLayout();
    if (item.Text().GetJustification() != Text().GetJustification())
        item.Text().SetJustification(Text().GetJustification());
    // Comes last because the update reads the new text back from the button to find its selection,
    // image and title.
    UpdateElement(static_cast<int>(index));
}

// Replaces the whole content of the list. The count is set first so that each name has a slot,
// then the texts, then the layout, which measures those texts.
void SimpleFilledComponent::FillWithNames(const std::vector<std::string>& names, bool recordingChanges,
                                          bool clearChanges)
{
    std::vector<std::string> all = names;
    if (mInfo.mLastElement)
        all.push_back(mInfo.mLastElementName);
    SetItemCount(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        SetItemText(i, all[i]);
    EmitListenersColour();
    UpdateChildrenBounds();
    // Set after the items are filled, so that the new recording state does not apply to the
    // filling itself.
    mRecordingChanges = recordingChanges;
    if (clearChanges)
        mNameChanges.clear();
    if (mComponentChanged)
    {
        std::vector<std::string> shown;
        // A selected name may have no visible item, for instance when it does not match in the
        // hiding mode; such names are left out of the reported text.
        const std::set<std::string> visible = GetShownNames();
        for (const std::string& name : GetSelectedNames())
            if (visible.count(name) != 0)
                shown.push_back(name);
        (*mComponentChanged)(JoinNames(shown));
    }
    // A list shown in a zoomable viewport makes it fit its new size.
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (dynamic_cast<SmartComponent*>(parent) != nullptr)
        {
            // Only the nearest SmartComponent ancestor is considered; plain JUCE components in
            // between are passed over. The search ends there, zoomable or not.
            if (auto* zoomable = dynamic_cast<ZoomableComponent*>(parent); zoomable != nullptr && zoomable->isShowing())
                zoomable->FitToAttachedComponent();
            break;
        }
}

// The selected background is given here for the obscuring mode only. In the showing mode a
// selected item keeps the normal background as its base, and its active colour comes from the
// toggle attributes.
juce::uint32 SimpleFilledComponent::GetItemBackgroundColour(std::size_t, bool selected) const
{
    if (mInfo.mNotMatching == FilledItemInfo::kObscure && selected)
        return mInfo.mItemActiveColour;
    return mInfo.mItemBackgroundColour;
}

// Brings one slot in line with its name: visibility, toggle state, colours, image and title, in
// that order, as the title copies the item's enabled and visible state. It does not move the other
// items, so a change of visibility needs Reorganize afterwards, as in SetLayoutMode.
void SimpleFilledComponent::UpdateElement(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mSlots.size())
        throw std::out_of_range("SmartFilledComponent: index out of range");
    mUpdatingItem = true;
    const std::size_t i = static_cast<std::size_t>(index);
    EditableButton& item = Slot(i);
    const std::string name = item.GetText();
    bool selected = IsNameSelected(name);
    const bool matching = IsNameMatching(name);
    const bool inUse = i < mItemCount;
    const juce::Colour text = Text().GetTextColour();
    switch (mInfo.mNotMatching)
    {
    case FilledItemInfo::kShow:
        item.setVisible(inUse);
        item.SetToggleState(selected);
        item.SetBackgroundColour(juce::Colour(GetItemBackgroundColour(i, selected)));
        break;
    case FilledItemInfo::kHide:
        item.setVisible(inUse && matching);
        item.SetToggleState(selected);
        // A value that does not match is hidden and drawn as off. Only the button and the local
        // flag change, not the controller's selection, so the value shows as selected again once
        // it matches.
        if (!matching)
        {
            item.SetToggleState(false);
            selected = false;
        }
        break;
    default:
        item.setVisible(inUse);
        item.SetToggleState(selected);
        item.SetStateTextColours(IsSet(mInfo.mTextActiveColour) ? juce::Colour(mInfo.mTextActiveColour) : text,
                                 !matching && !selected ? text.withAlpha(kObscuredAlpha) : text);
        // A selected value stays enabled even when it does not match, so the user can still switch
        // it off; an unselected one is dimmed and cannot be clicked.
        item.setEnabled(matching || selected);
        item.SetBackgroundColour(juce::Colour(GetItemBackgroundColour(i, selected)));
        break;
    }
    if (mInfo.mNotMatching != FilledItemInfo::kShow)
    {
        // Only slots in use are shown again; spares stay hidden.
        if (mShowSelectedOnly && !item.GetToggleState())
            item.setVisible(false);
        else if (mInfo.mNotMatching == FilledItemInfo::kObscure)
            item.setVisible(inUse);
    }
    // With "element-resize" the item shows a picture instead of its text; the name can then appear
    // in the separate title.
    SetDrawableAttribute(item, "text-display", AttributeValue(!mInfo.mElementResize));
    if (mInfo.mElementResize)
    {
        const auto& r = *mInfo.mElementBounds;
        const float s = GetScale();
        item.setBounds(static_cast<int>(r[0] * s + item.getX()), static_cast<int>(r[1] * s + item.getY()),
                       static_cast<int>(r[2] * s), static_cast<int>(r[3] * s));
        const std::string file = GetItemImage(name, false, true);
        if (!file.empty())
            item.SetImagePath("bg-image", file, false);
        else
        {
            // A slot is reused for other names, so without an image for this name the one left by
            // the previous name must go.
            item.RemoveImage("bg-image");
            item.RemoveImage("bg-image-hover");
        }
    }
    if (mInfo.mTitleOutside)
        UpdateTitle(item, name, selected, matching);
    OnElementUpdated(item, name, selected, matching);
    if (!mKeyboardNavigation)
        InsertIntoAccessibilityLayer(item);
    item.repaint();
    mUpdatingItem = false;
}

void SimpleFilledComponent::InsertIntoAccessibilityLayer(EditableButton& item)
{
    // Without the list's own arrow navigation, Tab reaches the items one by one: they follow
    // the list in the order they are first updated.
    DeclarativeUI::IAccessibilityLayer* layer = GetKeyboardLayer();
    // An item already in the layer keeps its place, so repeated updates do not reorder the Tab
    // sequence.
    if (layer == nullptr || layer->GetComponentIndex(&item) >= 0)
        return;
    // The counter moves on only after a successful insertion, so each new item lands one place
    // after the one before and no gap opens for a refused one.
    if (layer->InsertComponent(&item, layer->GetComponentIndex(this) + mAccessibilityInsertions))
        ++mAccessibilityInsertions;
}

void SimpleFilledComponent::UpdateTitle(EditableButton& item, const std::string& name, bool selected, bool matching)
{
    const std::string titleName = TitleName(name);
    const std::string nestedName = GetName() + " subtypes filter zoomable " + name;
    std::vector<SmartComponent*> declared;
    item.CollectDeclaredChildren(declared);
    // A slot may have carried another name before. Its old title is found by not having the
    // current name and is deleted, while the nested zoomable list of this name is kept. Working on
    // the collected copy allows deleting during the loop.
    for (SmartComponent* child : declared)
    {
        const std::string childName = child->ADrawable::GetName();
        if (childName == titleName || childName == nestedName)
            continue;
        child->RemoveListener(this);
        item.DeleteChild(child);
    }
    const auto& r = *mInfo.mTitleBounds;
    const float s = GetScale();
    const juce::Font font = item.Text().GetFont();
    const float fontSize = font.getHeight() * mInfo.mTitleFontRatio;
    SmartComponent* title = item.GetChild(titleName, false);
    if (mInfo.mTitleIsButton)
    {
        // An existing title button is reused and only its state is refreshed; one is built when
        // there is no title under this name or it is not a button.
        if (auto* button = dynamic_cast<Button*>(title))
            button->SetToggleState(selected);
        else
        {
            auto made = std::make_unique<Button>(titleName, true);
            made->SetParent(static_cast<ADrawable*>(this));
            ApplyItemColours(*made);
            made->Text().SetJustification(mInfo.mTitleJustification);
            // The font is set before the width is measured below, because the width follows from
            // it. With an item font of 28 and a ratio of 0.5 the title is 14 high.
            made->SetTextFont(font.withHeight(fontSize), true);
            made->SetBorderFlag(true);
            made->Border().SetThickness(ListDrawsBorder() ? std::max(0.1f, Border().GetThickness()) : 0.0f);
            made->HoverDrawable().SetBorderColour(juce::Colour(mInfo.mBorderActiveColour).withAlpha(juce::uint8{153}));
            const int width = static_cast<int>(std::ceil(made->Text().GetFont().getStringWidthFloat(name))) + 20;
            made->setBounds(static_cast<int>(r[0] * s + item.getX()), static_cast<int>(r[1] * s + item.getY()), width,
                            static_cast<int>(r[3] * s));
            // Without a layout mode the later layout passes leave the title where it was put;
            // PlaceElement moves it along with the item.
            made->SetLayoutMode(SmartComponent::kLayoutNone);
            title = made.get();
            // The item takes over the title as a declared child, which is how GetChild,
            // ShowWithChildren and the clean-up above find it. On screen it sits in the list,
            // hence bounds that start from the item's position.
            item.AddChild(made.release());
            addAndMakeVisible(title);
            // The state is set before the listener is added, so the first toggle is not taken for
            // a click by the user.
            static_cast<Button*>(title)->SetToggleState(selected);
            title->AddListener(this);
        }
    }
    else if (title == nullptr)
    {
        auto made = std::make_unique<SmartComponent>(titleName);
        // A plain title is only a label: clicks pass through to whatever lies beneath it.
        made->setInterceptsMouseClicks(false, false);
        made->SetParent(static_cast<ADrawable*>(this));
        made->Text().SetJustification(mInfo.mTitleJustification);
        made->SetTextFont(font.withHeight(fontSize), true);
        made->SetDisabledColour(item.Text().GetTextColour());
        made->setBounds(static_cast<int>(r[0] * s + item.getX()), static_cast<int>(r[1] * s + item.getY()),
                        static_cast<int>(r[2] * s), static_cast<int>(r[3] * s));
        made->SetLayoutMode(SmartComponent::kLayoutNone);
        title = made.get();
        item.AddChild(made.release());
        addAndMakeVisible(title);
    }
    title->SetText(name);
    title->SetTextColour(selected && IsSet(mInfo.mTextActiveColour) ? juce::Colour(mInfo.mTextActiveColour)
                                                                    : Text().GetTextColour());
    title->setEnabled(item.isEnabled());
    // The title needs a matching name as well as a visible item. In the obscuring mode a dimmed
    // item therefore stands without its title.
    title->setVisible(matching && item.isVisible());
}

std::string SimpleFilledComponent::GetItemImage(const std::string& name, bool hover, bool useDefault)
{
    // Normal and hover images are cached under separate keys, "Bass" and "Bass_hover".
    const std::string key = hover ? name + "_hover" : name;
    if (const auto cached = mImageCache.find(key); cached != mImageCache.end())
        return cached->second;
    if (mInfo.mImagePath.empty())
        return {};
    // Image folders join with "/" on every system.
    const std::string hoverPart = hover ? "hover/" : "";
    std::string file;
    CorvaneImageManager& images = CorvaneImageManager::GetInstance();
    // The path is put together without adding a slash, so the folder has to end in one: "icons/"
    // with name "Bass" and type "png" gives "icons/Bass.png", or "icons/hover/Bass.png" for hover.
    // The default image of the same folder is tried only if the caller allows it.
    if (!images.FindImageFile(mInfo.mImagePath + hoverPart + name + "." + mInfo.mImageType, file, false, false) &&
        !(useDefault &&
          images.FindImageFile(mInfo.mImagePath + hoverPart + "default." + mInfo.mImageType, file, false, false)))
        return {};
    // Only files that were found are remembered; a missing image is looked up again at each call.
    if (!file.empty())
        mImageCache[key] = file;
    return file;
}

// Finishes one item after the layout has given it its cell. The rectangles are offsets from the
// item's present position, so it must be called once after each placement: a second call would add
// the offset again.
void SimpleFilledComponent::PlaceElement(std::size_t index)
{
    EditableButton& item = Slot(index);
    const float s = GetScale();
    if (mInfo.mElementResize)
    {
        const auto& r = *mInfo.mElementBounds;
        item.setBounds(static_cast<int>(r[0] * s + item.getX()), static_cast<int>(r[1] * s + item.getY()),
                       static_cast<int>(r[2] * s), static_cast<int>(r[3] * s));
        SetDrawableAttribute(item, "rounded-corners-size", AttributeValue(200.0f));
        item.Border().SetThickness(ListDrawsBorder() ? std::max(0.1f, Border().GetThickness()) : 0.0f);
        SetDrawableAttribute(item, "border-offset", AttributeValue(GetBorderOffset()));
    }
    if (mInfo.mTitleOutside)
        if (SmartComponent* title = item.GetChild(TitleName(item.GetText()), false))
        {
            const auto& r = *mInfo.mTitleBounds;
            // A title button is as wide as its text plus 20 pixels and ignores the declared width;
            // a plain title uses the declared width. Both start from the item's position after the
            // resize above.
            const int width = mInfo.mTitleIsButton
                                  ? static_cast<int>(std::ceil(title->Text().GetFont().getStringWidthFloat(item.GetText()))) + 20
                                  : static_cast<int>(r[2] * s);
            title->setBounds(static_cast<int>(r[0] * s + item.getX()), static_cast<int>(r[1] * s + item.getY()), width,
                             static_cast<int>(r[3] * s));
        }
}

// ---- layouts --------------------------------------------------------------------------------

void SimpleFilledComponent::Reorganize()
{
    // Changing the list's size can lead back into UpdateChildrenBounds, which returns early while
    // this flag is set; without it the layout would call itself.
    mReorganizing = true;
    const float s = GetScale();
    int width = 0;
    if (mInfo.mAdaptToChildrenWidth)
    {
        mRowCount = 1;
        width = LayoutFlow();
    }
    else
        mRowCount = mItemsPerRow > 0 ? LayoutGrid(mItemsPerRow) : static_cast<std::size_t>(LayoutFlow());
    if (mInfo.mAdaptToChildrenWidth)
    {
        const int w = std::max(0, width);
        const int h = std::max(0, static_cast<int>(static_cast<float>(mInfo.mItemHeight) * s));
        setBounds(getX(), getY(), w, h);
        // The parent keeps these bounds as the list's layout, so that its later passes do not
        // bring the declared width back.
        SaveBoundsInParent();
    }
    else
    {
        // Three rows of height 40 with padding 5 at scale 1 have a margin of 4 * 5 = 20, so the
        // list is 3 * 41 + 20 = 143 high. Bottom padding makes the margin 2 * 20 + 20 = 60 and the
        // height 183. An empty list keeps about one pixel.
        int margin = static_cast<int>(mRowCount + 1) * mInfo.mPadding;
        if (mInfo.mBottomPadding)
            margin = 2 * margin + mInfo.mItemHeight / 2;
        const int height = mRowCount == 0
                               ? static_cast<int>(s)
                               : static_cast<int>(
                                     static_cast<float>(static_cast<int>(mRowCount) * (mInfo.mItemHeight + 1) + margin) * s);
        setSize(getWidth(), height);
    }
    LayoutFirstChild();
    Emit(mReorganized);
    mReorganizing = false;
}

void SimpleFilledComponent::LayoutFirstChild()
{
    // The base layout places the declared children only; the item slots are the list's own.
    if (GetChildAt(0) != nullptr)
        SmartComponent::UpdateChildrenBounds();
}

// Places the items in equal columns and returns the number of rows used. Outside paging, hidden
// items are skipped without leaving a hole, because the cell follows from the number of items
// placed and not from the index.
std::size_t SimpleFilledComponent::LayoutGrid(int columns)
{
    if (columns <= 0)
        return 0;
    const float s = GetScale();
    const float listWidth = static_cast<float>(getWidth());
    float gap = std::max(static_cast<float>(mInfo.mPadding) * s, 1.0f);
    const int cellWidth = static_cast<int>((listWidth - static_cast<float>(columns - 1) * gap) / static_cast<float>(columns));
    // The cell width is cut to whole pixels and the rest goes into the gaps, so the last column
    // ends at the right edge. For 400 pixels, 3 columns and a padding of 10, cells are 126 wide
    // and the gap becomes (400 - 378) / 2 = 11. The same gap separates the rows.
    if (columns > 1)
        gap = (listWidth - static_cast<float>(cellWidth * columns)) / static_cast<float>(columns - 1);
    std::size_t begin = 0;
    std::size_t end = mItemCount;
    if (IsPaging())
    {
        begin = static_cast<std::size_t>(mFirstPagedItem);
        // With 2 rows of 4 and a page starting at 3, items 3 to 10 are laid out, fewer if the list
        // ends earlier.
        end = std::min(begin + static_cast<std::size_t>(mRowsPerPage * columns), mItemCount);
    }
    const float itemHeight = static_cast<float>(mInfo.mItemHeight);
    std::size_t placed = 0;
    std::size_t rows = 0;
    const std::size_t perRow = static_cast<std::size_t>(columns);
    for (std::size_t index = begin; index < end; ++index)
    {
        EditableButton& item = Slot(index);
        // In a paged list hidden items are placed too, since the loop at the end makes the items
        // of the page visible.
        if (!item.isVisible() && mFirstPagedItem == -1)
            continue;
        const std::size_t column = placed % perRow;
        if (column == 0)
        {
            if (!mShowAll && mFirstPagedItem != -1 && rows >= static_cast<std::size_t>(mRowsPerPage))
                break;
            ++rows;
        }
        const std::size_t row = placed / perRow;
        int width = cellWidth;
        if (mInfo.mDynamicWidth)
        {
            // A dynamic width narrows the item to its text but never beyond the cell; the columns
            // keep their fixed distance. The last item takes mEditWidth instead while it is
            // toggled on and that width is set.
            const int corner = GetRoundedCorners() != 0 ? static_cast<int>(GetRoundedCornersSize()) : 0;
            width = corner + static_cast<int>(std::ceil(item.Text().GetFont().getStringWidthFloat(item.GetShownText()))) + 10;
            if (index + 1 == end && mEditWidth != 0 && item.GetToggleState())
                width = mEditWidth;
            width = std::min(width, cellWidth);
        }
        item.setBounds(static_cast<int>((static_cast<float>(cellWidth) + gap) * static_cast<float>(column)),
                       static_cast<int>(itemHeight * static_cast<float>(row) * s + static_cast<float>(row) * gap), width,
                       static_cast<int>(itemHeight * s));
        PlaceElement(index);
        ++placed;
    }
    // Runs after the placement, so items of the page appear at their new position. It overrides
    // the visibility UpdateElement gave them.
    if (mFirstPagedItem != -1)
        for (std::size_t index = 0; index < mItemCount; ++index)
            ShowWithChildren(Slot(index), index >= begin && index < end);
    return rows;
}

// Places the items one after another, each as wide as its text needs, and starts a new row when
// the next would not fit. Returns the row count, or the width used when the list adapts to its
// children; 0 if nothing was placed.
int SimpleFilledComponent::LayoutFlow()
{
    const float s = GetScale();
    const float gap = std::max(static_cast<float>(mInfo.mPadding) * s, 1.0f);
    const float h = static_cast<float>(mInfo.mItemHeight) * s;
    const float corner = s * static_cast<float>(mInfo.mItemCornerSize);
    const float border = s * static_cast<float>(mInfo.mItemBorderThickness);
    int x = 0;
    int rowIndex = 0;
    int rows = 1;
    int placedTotal = 0;
    // Only the slots in use take part: spares keep their last text and stay hidden.
    for (std::size_t index = 0; index < mItemCount; ++index)
    {
        EditableButton& item = Slot(index);
        const std::string text = item.GetShownText();
        item.setSize(item.getWidth(), static_cast<int>(h));
        // An item without text takes no room and is hidden; it is shown again further down once it
        // has text, unless the list hides on purpose.
        if (text.empty())
        {
            item.setVisible(false);
            continue;
        }
        if (!item.isVisible() && mInfo.mNotMatching != FilledItemInfo::kHide && !mShowSelectedOnly)
            item.setVisible(true);
        int w = (GetRoundedCorners() != 0 ? static_cast<int>(corner) : 0) +
                static_cast<int>(std::ceil(item.Text().GetFont().getStringWidthFloat(text))) + 10 +
                item.GetSecondaryTextWidth();
        // The add element never shrinks to its text here, so it keeps a larger width it already
        // has.
        if (text == GetAddElementText() && item.getWidth() > w)
            w = item.getWidth();
        if (!item.isVisible())
            continue;
        // No item is narrower than twice its height, which keeps short names easy to hit.
        w = std::max(w, 2 * item.getHeight());
        const bool isLast = mInfo.mLastElement && index + 1 == mItemCount;
        if (mInfo.mCross)
        {
            // The extra last element is no value that could be removed, so it has no cross and
            // needs no room for one; the others get 30 scaled pixels more.
            if (isLast)
                item.RemoveIconButton();
            else
                w += static_cast<int>(30.0f * s);
        }
        // In a list 300 wide with gap 10 and items of 120, the first two start at 0 and 130. The
        // third would start at 260 and need 390, so it opens a new row. A list that adapts to its
        // children never wraps, as its width is the result.
        if (static_cast<float>(x + w) + gap > static_cast<float>(getWidth()) && !mInfo.mAdaptToChildrenWidth)
        {
            ++rows;
            ++rowIndex;
            x = 0;
        }
        item.setBounds(x, static_cast<int>((h + gap) * static_cast<float>(rowIndex)), w, static_cast<int>(h));
        if (mInfo.mCross && !isLast)
        {
            const juce::Rectangle<float> area = item.Text().GetBounds();
            // The text moves left to leave the right end to the cross. The position is set, not
            // added to, so repeated layouts do not push it further; SetItemText puts it back to 0.
            item.Text().SetBounds(area.withX(-24.0f * s));
        }
        SetDrawableAttribute(item, "rounded-corners-size", AttributeValue(corner / std::max(item.GetScale(), 0.001f)));
        item.Border().SetThickness(border);
        PlaceElement(index);
        ++placedTotal;
        x += w + static_cast<int>(gap);
    }
    // The row count starts at 1, so an empty list has to be told apart by the number of items
    // placed.
    if (rows == 1 && placedTotal == 0)
        return 0;
    return mInfo.mAdaptToChildrenWidth ? x : rows;
}

void SimpleFilledComponent::PositionSeparators()
{
    if (!mInfo.mSeparator || mItemsPerRow == 0)
        return;
    // Separators follow the visible items rather than the slot numbers, so they stay between rows
    // when some items are hidden.
    std::vector<EditableButton*> visible;
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
        if (slot->isVisible())
            visible.push_back(slot.get());
    const int thickness = std::max(1, static_cast<int>(2.0f * GetScale()));
    const int offset = mInfo.mElementResize ? static_cast<int>(static_cast<float>((*mInfo.mElementBounds)[1]) * GetScale()) : 0;
    const std::size_t perRow = static_cast<std::size_t>(std::max(1, mItemsPerRow));
    for (std::size_t k = 1; k <= mSeparators.size(); ++k)
    {
        SmartComponent& separator = *mSeparators[k - 1];
        // Separator k goes above the first item of the row after it. With 4 per row and 10 visible
        // items, the first two stand above items 4 and 8, counted from 0; the third has no row to
        // precede and is hidden.
        if (visible.size() > k * perRow)
        {
            // The offset takes back the vertical shift of "element-bounds", so that the line
            // follows the top of the cell and not of the resized element.
            separator.setBounds(0, visible[k * perRow]->getY() - thickness - offset, getWidth(), thickness);
            separator.setVisible(true);
        }
        else
            separator.setVisible(false);
    }
}

void SimpleFilledComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Before the GUI is loaded only the base layout runs; InitAfterAllGUILoaded calls this again
    // once the rest can be done. The second test stops the re-entry caused by Reorganize resizing
    // the list.
    if (!mGuiLoaded || mReorganizing)
        return;
    mScale = GetScale();
    const int height = static_cast<int>(static_cast<float>(mInfo.mItemHeight) * mScale);
    for (const std::unique_ptr<EditableButton>& slot : mSlots)
    {
        // Each slot, spares included, goes back to a square before its icon font is fitted, as the
        // font would otherwise follow the width the last layout gave it. The flag is on only for
        // that one fit.
        slot->setSize(height, height);
        slot->SetIconFontFollowsWidth(true);
        slot->UpdateIconLayout();
        slot->SetIconFontFollowsWidth(false);
    }
    Reorganize();
    // Needs the final item positions, so it has to follow Reorganize.
    PositionSeparators();
}

void SimpleFilledComponent::SetLayoutMode(bool showSelectedOnly)
{
    // Set before the items are updated, because UpdateElement reads it to decide what stays
    // visible; the layout then closes the holes.
    mShowSelectedOnly = showSelectedOnly;
    for (std::size_t i = 0; i < mItemCount; ++i)
        UpdateElement(static_cast<int>(i));
    Reorganize();
    repaint();
}

// Moves the start of the page and reports whether either end is reached; the items themselves move
// at the next LayoutGrid. Lists without pages, or showing everything, ignore it.
void SimpleFilledComponent::Scroll(bool forward)
{
    if (mFirstPagedItem == -1 || mShowAll)
        return;
    const int count = static_cast<int>(mItemCount);
    // A step is one item less than a row, so one item stays in view as a reference. With 10 items
    // and 4 per row the start goes 0, 3, 6 and stops at 6, the last start that still fills a row;
    // going back it passes 3 and 0.
    if (forward)
        mFirstPagedItem = std::min(mFirstPagedItem + mItemsPerRow - 1, std::max(0, count - mItemsPerRow));
    else
        mFirstPagedItem = std::max(0, mFirstPagedItem - mItemsPerRow + 1);
    Emit(mDisablePrevious, mFirstPagedItem == 0 ? 1 : 0);
    Emit(mDisableNext, mFirstPagedItem == count - mItemsPerRow ? 1 : 0);
}

// ---- life cycle -----------------------------------------------------------------------------

void SimpleFilledComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The decorations declared inside the list belong to each cell from now on.
    mCellDecorations = TakeExtraDrawables();
    const float s = GetScale();
    for (const std::unique_ptr<IDrawable>& decoration : mCellDecorations)
    {
        if (mItemsPerRow > 0)
        {
            // The same split as LayoutGrid makes, but without cutting to whole pixels: 400 pixels,
            // 3 columns and a gap of 10 give 126.67.
            const float cellWidth =
                (static_cast<float>(getWidth()) - static_cast<float>(mItemsPerRow - 1) * static_cast<float>(mInfo.mPadding) * s) /
                static_cast<float>(mItemsPerRow);
            decoration->SetArea({0.0f, 0.0f, cellWidth, static_cast<float>(mInfo.mItemHeight)});
        }
        decoration->SetParent(static_cast<ADrawable*>(this));
    }
}

void SimpleFilledComponent::FindSharedPopups()
{
    // The message popup is part of every GUI that has filter lists; the text-input popup is
    // optional, and what needs it does without.
    if (mShared == nullptr)
        return;
    mMessagePopup = mShared->GetRequiredComponent("MessagePopup", "", "");
    const auto input = mShared->mComponents.find("TextInputPopup");
    // A missing popup, or a component of that name with another type, ends as null here, so users
    // of this pointer must test it.
    mTextInputPopup = input == mShared->mComponents.end() ? nullptr : dynamic_cast<TextInputPopup*>(input->second);
}

void SimpleFilledComponent::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    FindSharedPopups();
    // Starts from page 0, where stepping back changes nothing, so its effect here is to send the
    // first state of the two scroll signals.
    Scroll(false);
    // Must be set before the layout call at the end, which would otherwise stop after the base
    // layout.
    mGuiLoaded = true;
    mReferenceWidth = static_cast<float>(getWidth());
    // Remembers the closest zoomable ancestor only; one further out is not looked for.
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* zoomable = dynamic_cast<ZoomableComponent*>(parent))
        {
            mZoomableAncestor = zoomable;
            break;
        }
    UpdateChildrenBounds();
}

} // namespace Corvane::JuceCorvaneLib
