/*
 * Fills a browser column with rows cloned from an item template, building rows in windows rather
 * than all at once. SetItemCount sizes the viewport for the whole list and gives each row a slot
 * in mItems; a slot stays null until CreateRowsAround reaches it, at first for the top rows, later
 * through scrolling or selection. mItems and mSeparators own the components, and the viewport only
 * shows them. The viewport, set in UpdateAfterChildrenLoading, and the item template must both be
 * in place before a count can produce rows.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserListContainer.h"

#include "jucecorvanelib/src/DeclarativeUI/RequiredChild.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBLayout.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBSeparator.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/widgets/decorators/Flex.h"

#include <algorithm>
#include <climits>

namespace Corvane::JuceCorvaneLib
{

namespace
{

// A free function because the constructor needs the name for its base class, before any member
// exists. A list named "files" gets "files_viewport".
std::string ViewportNameOf(const std::string& listName)
{
    return listName + "_viewport";
}

} // namespace

MCBBrowserListContainer::MCBBrowserListContainer(const XmlNode* element, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
    : MCBBrowserListContainer(name, shared)
{
    // Reads the element without a style node; Create applies the attributes a second time with the
    // style.
    SetAttributes(element, nullptr, shared);
    const std::int64_t declared = XMLUtils::GetAttributeInt("number-of-column", element, nullptr, 1, INT_MAX);
    mColumnCount = MCBColumnCount(declared, name);
}

MCBBrowserListContainer::MCBBrowserListContainer(const std::string& name, DeclarativeUI::SShared& shared)
    : ZoomableComponent(name, ViewportNameOf(name), false, false, false, false), mShared(&shared),
      mOwnViewport(std::make_unique<DeclarativeUI::Flex>(ViewportNameOf(name)))
{
    // The height of 100 is provisional: SetItemCount sets the real one from the row count.
    mOwnViewport->setBounds(0, 0, getWidth(), 100);
    setMouseClickGrabsKeyboardFocus(false);
}

MCBBrowserListContainer::~MCBBrowserListContainer()
{
    // The rows go before the viewport that shows them.
    mItems.clear();
    mSeparators.clear();
}

std::unique_ptr<MCBBrowserListContainer> MCBBrowserListContainer::Create(const XmlNode* element,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<MCBBrowserListContainer>(element, name, shared);
    list->SetAttributes(element, shared.GetStyleNode(element), shared);
    return list;
}

std::unique_ptr<MCBBrowserListContainer> MCBBrowserListContainer::CloneList(const std::string& name) const
{
    // The clone starts without rows. Its own SetItemCount has to fill it.
    auto clone = std::make_unique<MCBBrowserListContainer>(name, *mShared);
    // Declared bounds win; the current ones serve only when none were declared. The drawable then
    // gets the same size in local coordinates, starting at 0, 0.
    clone->setBounds(GetXmlBounds().isEmpty() ? getBounds() : GetXmlBounds());
    clone->ADrawable::SetBounds(clone->getLocalBounds().toFloat());
    clone->CopyAppearanceFrom(*this);
    return clone;
}

namespace
{
void SetCheckBounds(DeclarativeUI::SmartComponent& component, bool on)
{
    component.GetAttributesDescription().GetAttributeInfo("check-bounds").mSetter(component, AttributeValue(on));
}
} // namespace

std::string MCBBrowserListContainer::ViewportName() const
{
    return ViewportNameOf(getName().toStdString());
}

void MCBBrowserListContainer::UpdateAfterChildrenLoading()
{
    // True on the first call only: both branches leave mOwnViewport empty, so a repeated call
    // keeps the viewport already found.
    if (mOwnViewport)
    {
        // A declared child of the viewport's name must be the viewport element itself.
        if (GetChild(ViewportName(), false) == nullptr)
        {
            // The unique_ptr gives up ownership here, because the viewport now joins the element
            // tree as a child like a declared one.
            DeclarativeUI::Flex* own = mOwnViewport.release();
            own->setBounds(0, 0, getWidth(), 100);
            addChildComponent(own);
            AddChild(own);
        }
        else
        {
            mOwnViewport.reset();
            mDeclaredViewport = true;
        }
        mViewport = DeclarativeUI::GetRequiredChildAs<DeclarativeUI::Flex>(*this, ViewportName());
        mViewport->setVisible(true);
    }
    ZoomableComponent::UpdateAfterChildrenLoading();
    SetCheckBounds(*this, false);
    SetCheckBounds(*mViewport, true);
    SetAdaptToChildrenHeight(false);
    SetAdaptToChildrenWidth(false);
    GetViewport().SetScrollBarsShown(true, false, true, false);
    // The rows are the list's own children of the viewport, not declared ones, and the list sizes
    // the viewport for them. A declared viewport lays itself out once the GUI is loaded: measuring
    // its (absent) declared children would shrink it to one pixel and hide every row.
    mViewport->SetAdaptToChildrenLength(!mDeclaredViewport);
    mViewport->SetDirection(juce::FlexBox::Direction::column);
    mViewport->SetBackgroundColour(juce::Colour(0xff008000u));
    ClearRows();
}

void MCBBrowserListContainer::InitAfterAllGUILoaded()
{
    ZoomableComponent::InitAfterAllGUILoaded();
    // With several columns in one list, the keyboard is switched off on the browser itself, so the
    // setting reaches beyond this list.
    if (mColumnCount > 1)
    {
        if (mBrowser)
        {
            mBrowser->SetKeyboardEnabled(false);
        }
        if (mViewport)
        {
            mViewport->SetWrap(juce::FlexBox::Wrap::wrap);
        }
    }
}

void MCBBrowserListContainer::SetItemTemplate(std::unique_ptr<IMCBBrowserItem> itemTemplate)
{
    // Rows already built keep the look of the former template. Set it before SetItemCount, which
    // otherwise creates only empty slots.
    mItemTemplate = std::move(itemTemplate);
}

void MCBBrowserListContainer::SetSeparatorTemplate(std::unique_ptr<MCBSeparator> separator)
{
    mSeparatorTemplate = std::move(separator);
}

void MCBBrowserListContainer::SetColumnSeparatorTemplate(std::unique_ptr<MCBSeparator> separator)
{
    mColumnSeparatorTemplate = std::move(separator);
}

// Null means either an index out of range or a row not built yet, so callers that need the row
// must first call CreateRowsAround.
IMCBBrowserItem* MCBBrowserListContainer::GetItem(std::size_t row) const noexcept
{
    return row < mItems.size() ? mItems[row].get() : nullptr;
}

std::size_t MCBBrowserListContainer::GetCreatedItemCount() const noexcept
{
    // Counts built rows, which can be far fewer than the slots in mItems.
    return static_cast<std::size_t>(
        std::count_if(mItems.begin(), mItems.end(), [](const auto& item) { return item != nullptr; }));
}

// ---- geometry ------------------------------------------------------------------------------------

int MCBBrowserListContainer::GetItemHeight() const
{
    // The scaled height is cut to whole pixels: 21 at a scale of 1.5 gives 31. Sizing and
    // scrolling both use this value, so they agree on the row step.
    return mItemTemplate ? static_cast<int>(GetScale() * static_cast<float>(mItemTemplate->getHeight())) : 0;
}

int MCBBrowserListContainer::GetSeparatorHeight() const
{
    return mSeparatorTemplate ? static_cast<int>(GetScale() * static_cast<float>(mSeparatorTemplate->getHeight()))
                              : 0;
}

int MCBBrowserListContainer::GetColumnSeparatorWidth() const
{
    return mColumnSeparatorTemplate
               ? static_cast<int>(GetScale() * static_cast<float>(mColumnSeparatorTemplate->getWidth()))
               : 0;
}

int MCBBrowserListContainer::GetRowsPerView() const
{
    // Counts whole rows in the list's own height: 300 pixels with rows of 24 and separators of 1
    // give 12. The result is at least 1, also when there is no template and the step is 0.
    const int step = GetItemHeight() + GetSeparatorHeight();
    return step > 0 ? std::max(1, getHeight() / step) : 1;
}

// ---- rows ----------------------------------------------------------------------------------------

void MCBBrowserListContainer::ClearRows()
{
    mItems.clear();
    mSeparators.clear();
    // The indexes refer to slots that are now gone, so they are reset with them. No signal is
    // sent.
    mSelectedIndex = kNone;
    mPreSelectedIndex = kNone;
}

void MCBBrowserListContainer::SetItemCount(std::size_t count)
{
    // The special count means one row fewer than now. It must be resolved before ClearRows empties
    // mItems, and an empty list stays at 0.
    if (count == kCountMinusOne)
        count = mItems.empty() ? 0 : mItems.size() - 1;
    // A count of 0 does not hide the list; CloseComponent does that.
    if (count != 0)
        setVisible(true);
    ClearRows();
    if (!mViewport || !mItemTemplate)
    {
        // The slots exist but stay null, so indexes are valid while no row can be shown.
        mItems.resize(count);
        return;
    }
    const float scale = GetScale();
    const int h = GetItemHeight();
    const int s = GetSeparatorHeight();
    // Separators lie between rows: 10 rows of 20 with separators of 2 need 200 + 18 = 218. The
    // check for count > 0 keeps the unsigned count - 1 from wrapping.
    double height = static_cast<double>(count) * h;
    if (mSeparatorTemplate && count > 0)
        height += static_cast<double>(count - 1) * s;
    double width = static_cast<int>(scale * static_cast<float>(mItemTemplate->getWidth()));
    if (mColumnCount > 1)
    {
        const auto n = static_cast<double>(mColumnCount);
        width = mColumnSeparatorTemplate ? (width + (n - 1) * GetColumnSeparatorWidth()) * n : width * n;
        height /= n;
        // When the count is not a multiple of the columns, the division leaves the last row partly
        // outside the viewport, where it cannot be scrolled to: the viewport holds every row.
        const double rows = std::ceil(static_cast<double>(count) / n);
        // For 7 entries in 3 columns with h = 20 and s = 2, the division gives 152 / 3, about
        // 50.7, but 3 lines of rows need 60 + 4 = 64, so 64 is used.
        if (rows > 0)
            height = std::max(height, rows * h + (mSeparatorTemplate ? (rows - 1) * s : 0.0));
    }
    mViewport->setBounds(0, 0, static_cast<int>(width), static_cast<int>(height));
    // The slots must exist before the next call, which limits its window to mItems.size().
    mItems.resize(count);
    CreateRowsAround(0);
    repaint();
}

void MCBBrowserListContainer::CreateRowsAround(std::size_t firstRow)
{
    if (!mItemTemplate || !mViewport)
        return;
    // The window is half-open, and the loop indexes mItems without a check, so its end must not
    // pass the size given here.
    const auto [start, end] =
        MCBCreationWindow(firstRow, static_cast<std::size_t>(GetRowsPerView()), mColumnCount, mItems.size());
    for (std::size_t index = start; index < end; ++index)
    {
        // Rows already built are kept, which makes repeated calls for overlapping windows cheap
        // and preserves their state.
        if (mItems[index])
            continue;
        // A separator is made together with the row that follows it. Row 0 therefore makes none,
        // the last row has none after it, and none is made twice.
        if ((mSeparatorTemplate || mColumnSeparatorTemplate) && index > 0)
            CreateSeparatorAfter(index - 1);
        const MCBItemInfo info = mBrowser ? mBrowser->GetItemInfo(mColumnIndex, static_cast<std::int64_t>(index))
                                          : MCBItemInfo{};
        CreateItemAt(index, info.name, info.isFactory, info.isLeaf, info.isDeletable);
    }
}

void MCBBrowserListContainer::CreateSeparatorAfter(std::size_t index)
{
    const MCBSeparator* prototype = mSeparatorTemplate.get();
    // Entries run across the columns. With 3 columns, index 0 gives 0 % 3 + 1 = 1 and gets a
    // column separator; index 2 gives 3, the end of a line, and keeps the row separator.
    if (mColumnCount > 1 && index % mColumnCount + 1 != mColumnCount)
        prototype = mColumnSeparatorTemplate.get();
    if (!prototype)
        return;
    std::unique_ptr<MCBSeparator> separator = MCBSeparator::Clone(*prototype);
    separator->Configure(*prototype, index, GetItemHeight(), GetSeparatorHeight(), mColumnCount);
    // The viewport stores a plain pointer; mSeparators keeps the separator alive.
    mViewport->addAndMakeVisible(separator.get());
    mSeparators.push_back(std::move(separator));
}

void MCBBrowserListContainer::CreateItemAt(std::size_t index, const std::string& name, bool isFactory, bool isLeaf,
                                           bool isDeletable)
{
    std::unique_ptr<IMCBBrowserItem> item = mItemTemplate->Clone(name);
    // The column has to be known before InitFromTemplate, because the item takes its scale from
    // the column and is not in the viewport yet.
    item->SetColumn(this);
    item->SetFactory(isFactory);
    item->InitFromTemplate(*mItemTemplate, static_cast<std::int64_t>(index), GetColumnSeparatorWidth(),
                           GetSeparatorHeight());
    item->SetLabel(name);
    item->CreateIcons(*mItemTemplate, isLeaf, isDeletable);
    item->LayoutInList(*mItemTemplate, GetColumnSeparatorWidth(), GetSeparatorHeight());
    mViewport->addAndMakeVisible(item.get());
    if (mBrowser)
    {
        const MCBBrowserAttributes& a = mBrowser->GetAttributes();
        const std::string& text = isLeaf ? a.mLeafIconText : a.mNodeIconText;
        const std::string& active = isLeaf ? a.mLeafIconTextActive : a.mNodeIconTextActive;
        // An empty text leaves the icon from the template untouched.
        if (!text.empty())
        {
            // Works on a copy of the item's current icon, so that only the text and the shown flag
            // change.
            IconAttributes icon = item->GetIcon();
            icon.mShown = true;
            icon.mText = text;
            item->SetIconAttributes(icon);
            item->SetIconText(text);
        }
        if (!active.empty())
        {
            // Starts from the item's own toggle record to keep its on-state colours; only the on
            // text is replaced.
            ButtonToggleAttributes record = item->GetToggleRecord();
            record.mOnIconText = active;
            item->SetToggleAttributes(record);
        }
    }
    mItems[index] = std::move(item);
}

void MCBBrowserListContainer::Emit(const std::unique_ptr<TextSignal>& signal, std::size_t index)
{
    // The signal is null until CreateSignal has been asked for it, and a row not built has no text
    // to send.
    if (signal && index < mItems.size() && mItems[index])
        (*signal)(mItems[index]->GetText());
}

void MCBBrowserListContainer::SetSelectedIndex(std::size_t index, bool alsoPreSelect)
{
    // A row that was never built has no look to reset. Selecting the same index again resets the
    // row, then marks it anew and sends the signal again.
    if (IMCBBrowserItem* old = GetItem(mSelectedIndex); old && mItemTemplate)
    {
        old->SetSelected(false);
        old->ApplyVisualState(*mItemTemplate, IMCBBrowserItem::kNormal);
    }
    if (alsoPreSelect && mPreSelectedIndex < mItems.size())
    {
        if (IMCBBrowserItem* old = GetItem(mPreSelectedIndex); old && mItemTemplate)
            old->ApplyVisualState(*mItemTemplate, IMCBBrowserItem::kNormal);
        mSelectedIndex = mPreSelectedIndex = index;
    }
    else
    {
        mSelectedIndex = index;
        if (alsoPreSelect)
            mPreSelectedIndex = index;
    }
    // The index is already stored at this point, so an index out of range clears the selection
    // without a signal.
    if (index >= mItems.size() || !mItemTemplate)
        return;
    // The target may lie far outside the rows built so far, for example when it is selected
    // without scrolling.
    if (!mItems[index])
        CreateRowsAround(index);
    if (IMCBBrowserItem* item = GetItem(index))
    {
        item->SetSelected(true);
        item->ApplyVisualState(*mItemTemplate, index == mPreSelectedIndex ? IMCBBrowserItem::kSelectedAndPreSelected
                                                                          : IMCBBrowserItem::kSelected);
    }
    Emit(mSelectedItemTextSignal, index);
}

void MCBBrowserListContainer::SetPreSelectedIndex(std::size_t index)
{
    if (!mItemTemplate)
        return;
    // This resets the old row even if it is also the selected one; the last step of this method
    // restores the selected look.
    if (IMCBBrowserItem* old = GetItem(mPreSelectedIndex))
        old->ApplyVisualState(*mItemTemplate, IMCBBrowserItem::kNormal);
    mPreSelectedIndex = index;
    if (index < mItems.size())
    {
        if (!mItems[index])
            CreateRowsAround(index);
        if (IMCBBrowserItem* item = GetItem(index))
            item->ApplyVisualState(*mItemTemplate, index == mSelectedIndex ? IMCBBrowserItem::kSelectedAndPreSelected
                                                                           : IMCBBrowserItem::kPreSelected);
        Emit(mPreSelectedItemTextSignal, index);
    }
    // If row 2 is selected and the pre-selection moves from 2 to 5, row 2 was just drawn as normal
    // and becomes kSelected again here. It also runs when the pre-selection is cleared.
    if (IMCBBrowserItem* selected = GetItem(mSelectedIndex))
        selected->ApplyVisualState(*mItemTemplate, mSelectedIndex == mPreSelectedIndex
                                                       ? IMCBBrowserItem::kSelectedAndPreSelected
                                                       : IMCBBrowserItem::kSelected);
}

void MCBBrowserListContainer::ScrollToPreSelected(bool centre, bool up)
{
    IMCBBrowserItem* item = GetItem(mPreSelectedIndex);
    if (!item || !mViewport)
        return;
    const int rows = GetRowsPerView();
    const int rowHeight = GetItemHeight() + GetSeparatorHeight();
    // Offset in rows from the item, in integer division. With 12 rows per view it is 7 for centre,
    // -3 for up and 4 for down; at 25 pixels a row, an item at y = 500 going down gives 600.
    const int k = centre ? rows / 2 + 1 : (up ? -(rows / 4) : rows / 4 + 1);
    AutoScroll(0, k * rowHeight + item->getY(), 0, std::max(1, mViewport->getHeight()));
    repaint();
}

void MCBBrowserListContainer::AutoScroll(int x, int y, int border, int speed)
{
    if (mItemTemplate)
    {
        const int step = mItemTemplate->getHeight() + (mSeparatorTemplate ? mSeparatorTemplate->getHeight() : 0);
        // The position is read before the base class scrolls, so these are the rows around the
        // place the movement starts from.
        const int top = GetViewport().getViewPositionY();
        if (step > 0)
            CreateRowsAround(static_cast<std::size_t>(std::max(0, top / step)) / mColumnCount);
    }
    ZoomableComponent::AutoScroll(x, y, border, speed);
}

void MCBBrowserListContainer::OnVisibleAreaChanged(const juce::Rectangle<int>& area)
{
    ZoomableComponent::OnVisibleAreaChanged(area);
    const int step = GetItemHeight() + GetSeparatorHeight();
    // Turns the top edge into a row: in a one-column list, y = 260 with a step of 25 gives row 10.
    // A negative y is raised to 0 before the cast, which would otherwise yield a huge index.
    if (step > 0)
        CreateRowsAround(static_cast<std::size_t>(std::max(0, area.getY() / step)));
}

void MCBBrowserListContainer::RepaintItems()
{
    for (const auto& item : mItems)
        if (item)
            item->repaint();
    if (mViewport)
        mViewport->repaint();
}

void MCBBrowserListContainer::SetItemsActiveBackgroundColour(juce::Colour colour)
{
    // Rows built later are cloned from the template, so it needs the colour as well as the
    // existing rows.
    if (mItemTemplate)
        mItemTemplate->SetActiveBackgroundColour(colour);
    for (const auto& item : mItems)
        if (item)
            item->SetActiveBackgroundColour(colour);
    RepaintItems();
}

// ---- component and element -----------------------------------------------------------------------

void MCBBrowserListContainer::mouseEnter(const juce::MouseEvent& event)
{
    if (mBrowser)
        mBrowser->mouseEnter(event);
    SmartComponent::mouseEnter(event);
}

bool MCBBrowserListContainer::keyPressed(const juce::KeyPress& key)
{
    SmartComponent::keyPressed(key);
    // The result of the base call is dropped: the browser alone decides whether the key is used
    // up. Without a browser the answer is false and JUCE offers the key to the parent.
    return mBrowser && mBrowser->keyPressed(key);
}

void MCBBrowserListContainer::CloseComponent()
{
    // Destroys the rows and both indexes; a later SetItemCount with a count above 0 fills the list
    // and shows it again.
    ClearRows();
    setVisible(false);
}

bool MCBBrowserListContainer::CreateSignal(const std::string& name)
{
    if (name == "PreSelectedItemText")
        return RegisterOwnedSignal(name, mPreSelectedItemTextSignal);
    if (name == "SelectedItemText")
        return RegisterOwnedSignal(name, mSelectedItemTextSignal);
    return ZoomableComponent::CreateSignal(name);
}

bool MCBBrowserListContainer::CreateSlot(const std::string& name)
{
    if (name == "SetItemsBGActiveColor")
    {
        // The slot captures this, so it must not be called after the list is destroyed.
        RegisterSlot<void(const std::string&)>(
            name, [this](const std::string& text) { SetItemsActiveBackgroundColour(ColourFromHexString(text)); });
        return true;
    }
    return ZoomableComponent::CreateSlot(name);
}

} // namespace Corvane::JuceCorvaneLib
