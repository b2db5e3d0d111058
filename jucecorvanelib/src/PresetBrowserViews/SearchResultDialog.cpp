// The search's drop-down of matching filter values.

#include "jucecorvanelib/src/PresetBrowserViews/SearchResultDialog.h"

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "jucecorvanelib/src/PresetBrowserViews/DrawableAttributes.h"
#include "jucecorvanelib/src/PresetBrowserViews/SmartSearchBarPresetBrowser.h"
#include "jucecorvanelib/src/PresetBrowserViews/ViewGuard.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kMissingRows = "SearchResultDialog not all mandatory Results component have been found.";
constexpr const char* kMissingZones = "SearchResultDialog not all mandatory Zones component have been found.";

/// The kinds the search proposes, in the order of their rows, with at most how many names each.
struct SearchedCategory
{
    std::int64_t category;
    int limit;
    const char* spokenKind;
};
// The order must follow the order of the result rows. Items enter mItems in this order, and
// GetSelectedRow finds an item's row by adding up the rows' child counts from the top. The limits
// allow at most 3 + 2 + 3 + 2 = 10 values per search.
constexpr SearchedCategory kSearched[] = {
    {SearchFilters::kType, 3, "type"},
    {SearchFilters::kSubtype, 2, "sub-type"},
    {SearchFilters::kStyle, 3, "style"},
    {SearchFilters::kBank, 2, "bank"},
};

// A category outside the table yields an empty word, so a newly searched kind needs its spoken
// name there.
const char* SpokenKind(std::int64_t category)
{
    for (const SearchedCategory& c : kSearched)
        if (c.category == category)
            return c.spokenKind;
    return "";
}

void SetAttribute(SmartComponent& component, const char* name, const AttributeValue& value)
{
    component.GetAttributesDescription().GetAttributeInfo(name).mSetter(component, value);
}

} // namespace

PresetBrowserController& RequireBrowserController(DeclarativeUI::SShared& shared)
{
    // Any link of the chain may be null, and the cast of a null or of another controller type also
    // gives null, so all these cases end in the one exception below.
    IPresetManager* manager =
        shared.mParameterControllerGenerator != nullptr ? shared.mParameterControllerGenerator->GetPresetManager() : nullptr;
    auto* controller =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->FindPresetBrowserController()) : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    return *controller;
}

// ---- one value ------------------------------------------------------------------------------

SearchResultComponent::SearchResultComponent(ActiveFilter entry, std::size_t index, SmartSearchBarPresetBrowser* searchBar)
    : SmartComponent(SearchFilters::GetFilterCategoryName(entry.kind) + " " + entry.name + " Filter Result"),
      mEntry(std::move(entry)), mIndex(index), mSearchBar(searchBar)
{
}

void SearchResultComponent::mouseDown(const juce::MouseEvent&)
{
    // Acts on the press, not the release. The index is the item's position in mItems as PlaceItem
    // last set it, and without a search bar the press does nothing.
    if (mSearchBar != nullptr)
        RunGuarded(getName().toStdString(), [this] { mSearchBar->ApplyResult(static_cast<std::int64_t>(mIndex)); });
}

std::unique_ptr<juce::AccessibilityHandler> SearchResultComponent::createAccessibilityHandler()
{
    return CreateAccessibilityHandlerWithRole(juce::AccessibilityRole::button);
}

// ---- the dialog -----------------------------------------------------------------------------

const std::array<const char*, SearchFilters::kResultRowCount> SearchResultDialog::kResultRowNames = {
    "Instrument Filter Result", "Type Filter Result",      "Subtype Filter Result",  "Style Filter Result",
    "Banks Filter Result",      "SoundStore Filter Result", "Designer Filter Result", "Artist Filter Result"};
const std::array<const char*, SearchFilters::kResultRowCount> SearchResultDialog::kZoneNames = {
    "Instrument Filter Zone", "Type Filter Zone",      "Subtype Filter Zone",  "Style Filter Zone",
    "Banks Filter Zone",      "SoundStore Filter Zone", "Designer Filter Zone", "Artist Filter Zone"};

SearchResultDialog::SearchResultDialog(const std::string& name, PresetBrowserController& controller)
    : SmartComponent(name), mController(controller), mStoreController(controller.GetStoreFilterOwner())
{
}

SearchResultDialog* SearchResultDialog::Create(const XmlNode* element, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    PresetBrowserController& controller = RequireBrowserController(shared);
    auto dialog = std::make_unique<SearchResultDialog>(name, controller);
    const XmlNode* style = shared.GetStyleNode(element);
    // An attribute found neither on the element nor on its style leaves the member's default
    // colour in place.
    const auto colour = [&](const char* attribute, juce::uint32& value) {
        if (const XmlAttribute* a = FindAttribute(attribute, element, style))
            value = GetColourFromAttribute(a, shared).getARGB();
    };
    colour("item-bg-color", dialog->mItemBgColour);
    colour("item-text-color", dialog->mItemTextColour);
    colour("item-text-color-active", dialog->mItemActiveTextColour);
    if (const auto width = XMLUtils::EvaluateAttribute("search-result-width", element, style, shared.mDoubleConstants))
        dialog->mResultWidth = static_cast<int>(*width);
    // The caller takes ownership of the dialog.
    return dialog.release();
}

void SearchResultDialog::UpdateAfterChildrenLoading()
{
    // Looks up all the names but demands just the first mRowCount of them. Later entries may stay
    // null, which is why loops that dereference rows stop at mRowCount and GetSelectedRow tests
    // for null.
    const auto bind = [this](const std::array<const char*, SearchFilters::kResultRowCount>& names,
                             std::array<SmartComponent*, SearchFilters::kResultRowCount>& found, const char* error) {
        for (std::size_t r = 0; r < names.size(); ++r)
            found[r] = GetChild(names[r], true);
        for (int r = 0; r < mRowCount; ++r)
            if (found[static_cast<std::size_t>(r)] == nullptr)
                throw std::runtime_error(error);
        // Rows and zones refuse the keyboard focus, leaving it to the values, which PlaceItem
        // makes focusable.
        for (int r = 0; r < mRowCount; ++r)
            found[static_cast<std::size_t>(r)]->setWantsKeyboardFocus(false);
    };
    bind(kResultRowNames, mResultRows, kMissingRows);
    const juce::Colour clear = juce::Colours::white.withAlpha(static_cast<juce::uint8>(0));
    for (int r = 0; r < mRowCount; ++r)
    {
        SmartComponent& row = *mResultRows[static_cast<std::size_t>(r)];
        if (row.Background().GetColour() != clear)
            row.SetBackgroundColour(clear);
    }
    bind(kZoneNames, mZones, kMissingZones);
    // What the dialog inherits becomes its own: it is re-parented under the GUI's root.
    Text().SetLayoutMode(TextDrawable::kFitted);
    SetTextColour(Text().GetTextColour());
    SetBackgroundColour(Background().GetColour());
    setAlwaysOnTop(true);
}

void SearchResultDialog::InitAfterAllGUILoaded()
{
    // Checked once for the whole category table, because PlaceItem uses resultRow as an array
    // index without testing it again.
    for (std::int64_t c = 0; c < SearchFilters::kCategoryCount; ++c)
        if (SearchFilters::GetCategoryInfo(c).resultRow >= SearchFilters::kResultRowCount)
            throw std::runtime_error("SearchResultDialog: given filter category (" + std::to_string(c) +
                                     ") does not match any result category");
    SmartComponent::InitAfterAllGUILoaded();
}

// Creates the items for one category but does not place them. They have no parent yet, so the
// caller must pass each one to PlaceItem, which either attaches it to a row or deletes it.
void SearchResultDialog::SearchCategory(std::int64_t category, const std::string& text, int limit,
                                        std::vector<SearchResultComponent*>& items)
{
    const SearchFilters::CategoryInfo& info = SearchFilters::GetCategoryInfo(category);
    SqlFragment query = mController.BuildNameSuggestionQuery(info.table, info.column, text);
    // An empty query means this category has nothing to suggest for the text; it must not reach
    // the database with a bare LIMIT clause.
    if (query.empty())
        return;
    query += " LIMIT " + std::to_string(limit);
    std::vector<std::string> names;
    mController.GetModel().GetDatabase().execute(query, &CollectFirstColumn, &names);
    for (const std::string& name : names)
    {
        // The index is provisional: it counts created items, and PlaceItem replaces it once it is
        // known which ones fit.
        auto* item = new SearchResultComponent(ActiveFilter(category, name, &mController, mStoreController), items.size(), mSearchBar);
        item->SetBackgroundColour(Background().GetColour());
        item->SetTextColour(Text().GetTextColour());
        item->Text().SetJustification(juce::Justification::centred);
        item->SetText(name);
        items.push_back(item);
    }
}

// Takes over the item: it becomes a child of its category's row, or is deleted when the row is
// full, in which case false is returned and the pointer is dead.
bool SearchResultDialog::PlaceItem(SearchResultComponent* item)
{
    const int rowIndex = SearchFilters::GetCategoryInfo(item->GetEntry().kind).resultRow;
    SmartComponent& row = *mResultRows[static_cast<std::size_t>(rowIndex)];
    const float scale = GetScale();
    // The width is estimated from the length of the name in bytes, not measured with the font.
    // With 8 per character and a base of 20, "Bass" gets 4 * 8 + 20 = 52.
    const int w = mItemCharWidth * static_cast<int>(item->GetEntry().name.size()) + mItemBaseWidth;
    // An edge of 0 lets the first value into any row that has a width, however long its name. For
    // later ones, a last item ending at 200, a width of 52, a gap of 5 and scale 1 give 257, which
    // a row 250 wide refuses.
    int edge = 0;
    if (row.GetNumChildRecords() > 0)
        if (SmartComponent* last = row.GetChildAt(row.GetNumChildRecords() - 1))
            edge = last->getRight() + static_cast<int>(scale * static_cast<float>(w + mItemGap));
    if (edge >= row.getWidth())
    {
        delete item;
        return false;
    }
    SetAttribute(*item, "align-self", AttributeValue(std::int64_t{3}));
    SetAttribute(*item, "flex-margin-right", AttributeValue(static_cast<std::int64_t>(mItemGap)));
    SetAttribute(*item, "max-height", AttributeValue(static_cast<std::int64_t>(mItemMaxHeight)));
    SetAttribute(*item, "min-width", AttributeValue(static_cast<std::int64_t>(w)));
    item->setBounds(0, 0, w, mItemHeight);
    // Drawn over the whole item, wherever the row's layout puts it.
    item->ADrawable::SetBounds(item->getLocalBounds().toFloat());
    item->Text().SetBounds(item->getLocalBounds().toFloat());
    item->setVisible(true);
    // The item is entered twice: as a JUCE child, so that it is drawn and gets events, and in the
    // row's own child records, which the counting and the layout of the rows go by.
    row.addChildComponent(item);
    row.AddChild(item);
    juce::Font font = row.Text().GetFont();
    item->Text().SetFont(font);
    item->Text().SetFontSize(scale * mItemFontSize);
    SetAttribute(*item, "hover-color", AttributeValue(HoverDrawable().Background().GetColour()));
    SetDrawableAttribute(*item, "rounded-corners", AttributeValue(std::int32_t{15}));
    SetDrawableAttribute(*item, "rounded-corners-size",
                         AttributeValue(static_cast<double>(scale * static_cast<float>(mItemCornerSize))));
    // Taken before the push_back, so it equals the item's position in mItems. If the item created
    // at 3 was dropped, the one created at 4 becomes 3, and a click still names the right value.
    item->SetIndex(mItems.size());
    item->setWantsKeyboardFocus(true);
    // For the type "Bass" a screen reader gets "Filter by type : Bass. Press Enter to add this
    // filter".
    item->SetAccessibilityTexts(std::string("Filter by ") + SpokenKind(item->GetEntry().kind) + " : " +
                                    item->GetEntry().name + ". Press Enter to add this filter",
                                "", "", false);
    mItems.push_back(item);
    // Lays the row out now, because the fit test for the next item reads the right edge of this
    // one.
    row.UpdateChildrenBounds();
    return true;
}

void SearchResultDialog::ShowResults(const std::string& text, int x, int y, int barWidth)
{
    // Deleting the children leaves the pointers in mItems dangling, so the list and the selection
    // are reset straight after, before anything reads them.
    for (int r = 0; r < mRowCount; ++r)
        mResultRows[static_cast<std::size_t>(r)]->DeleteAllChildren();
    mItems.clear();
    mHasSelection = false;

    // The first zone's height stands for all of them when the dialog's height is worked out below.
    mRowHeight = mZones[0] != nullptr ? mZones[0]->getHeight() : 0;
    // A configured width is scaled, so 300 at a scale of 1.5 gives 450; the bar's width is used as
    // passed in. The bounds are set before the items are placed.
    const int width = mResultWidth != 0 ? static_cast<int>(GetScale() * static_cast<float>(mResultWidth)) : barWidth;
    setBounds(x, y, width, getHeight());

    std::vector<SearchResultComponent*> created;
    // The query lower-cases the text and makes it a contains-match.
    for (const SearchedCategory& c : kSearched)
        SearchCategory(c.category, text, c.limit, created);
    for (SearchResultComponent* item : created)
        PlaceItem(item);

    // Tests the placed items, not the created ones, so the dialog also stays hidden when no value
    // found room.
    if (mItems.empty())
        HideResults();
    else
    {
        mVisibleRows = 0;
        for (int r = 0; r < mRowCount; ++r)
        {
            const bool filled = mResultRows[static_cast<std::size_t>(r)]->GetNumChildRecords() > 0;
            // Zones of empty rows are hidden and the height shrinks to match: two filled rows of
            // 30 make a dialog 60 high.
            mZones[static_cast<std::size_t>(r)]->setVisible(filled);
            mVisibleRows += filled ? 1 : 0;
        }
        RefreshItemColours();
        setSize(getWidth(), mRowHeight * mVisibleRows);
        // Shown after the resize, since UpdateChildrenBounds hides the results and a layout pass
        // set off by the new size would undo this.
        setVisible(true);
        mShown = true;
    }
    repaint();
}

// Gives the selected item its plain text colour back but leaves mHasSelection as it is. Callers
// that want the selection gone clear it afterwards, as the text colour is restored just while it
// is set.
void SearchResultDialog::HideResults()
{
    if (mHasSelection && mSelectedIndex < mItems.size())
        mItems[mSelectedIndex]->SetTextColour(Text().GetTextColour());
    setVisible(false);
    mShown = false;
}

// The selected item takes its hover colour as background and keeps its text colour. The others get
// the normal background, with the active text colour if their filter is already in effect.
void SearchResultDialog::RefreshItemColours()
{
    const auto& active = mController.GetActiveFilters().entries;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        SearchResultComponent& item = *mItems[i];
        bool changed = false;
        // Applies a colour just when it differs, so that an item whose look is unchanged is not
        // repainted.
        const auto set = [&changed](juce::Colour now, juce::Colour wanted, const std::function<void()>& apply) {
            if (now != wanted)
            {
                apply();
                changed = true;
            }
        };
        if (mHasSelection && i == mSelectedIndex)
        {
            const juce::Colour hover = item.HoverDrawable().Background().GetColour();
            set(item.Background().GetColour(), hover, [&] { item.SetBackgroundColour(hover); });
        }
        else
        {
            const bool inEffect = std::any_of(active.begin(), active.end(), [&](const ActiveFilter& e) {
                // Kind and name must both match, because the same name may exist in two
                // categories, say as a type and as a style.
                return e.kind == item.GetEntry().kind && e.name == item.GetEntry().name;
            });
            const juce::Colour bg(mItemBgColour);
            const juce::Colour text(inEffect ? mItemActiveTextColour : mItemTextColour);
            set(item.Background().GetColour(), bg, [&] { item.SetBackgroundColour(bg); });
            set(item.Text().GetTextColour(), text, [&] { item.SetTextColour(text); });
        }
        if (changed)
            item.repaint();
    }
}

// Turns the flat index into a row by running through the child counts; kResultRowCount means no
// row. With counts 0, 3, 2 and index 4, row 1 covers 0 to 2 and row 2 covers 3 to 4, so the result
// is 2.
int SearchResultDialog::GetSelectedRow() const
{
    if (!mHasSelection)
        return SearchFilters::kResultRowCount;
    std::size_t before = 0;
    for (int r = 0; r < SearchFilters::kResultRowCount; ++r)
    {
        const SmartComponent* row = mResultRows[static_cast<std::size_t>(r)];
        const auto count = row != nullptr ? static_cast<std::size_t>(row->GetNumChildRecords()) : 0;
        if (before <= mSelectedIndex && mSelectedIndex < before + count)
            return r;
        before += count;
    }
    return SearchFilters::kResultRowCount;
}

void SearchResultDialog::FocusSelected()
{
    if (mHasSelection && mSelectedIndex < mItems.size())
        mItems[mSelectedIndex]->grabKeyboardFocus();
}

void SearchResultDialog::FocusSearchBar()
{
    // The bar itself, not its text: its focus gain puts the values away, and Return there goes back
    // into the text.
    if (mSearchBar != nullptr)
    {
        mSearchBar->grabKeyboardFocus();
    }
}

// Steps through mItems as one run, so going right from the last value of a row leads to the first
// of the next filled row. It does not wrap round at either end.
void SearchResultDialog::StepItem(bool forward)
{
    if (!mHasSelection)
        return;
    // Items past the dialog's right edge are stepped over.
    while (forward ? mSelectedIndex + 1 < mItems.size() : mSelectedIndex > 0)
    {
        mSelectedIndex = forward ? mSelectedIndex + 1 : mSelectedIndex - 1;
        if (mItems[mSelectedIndex]->getRight() <= getWidth())
            break;
    }
    FocusSelected();
    RefreshItemColours();
}

void SearchResultDialog::SelectNextRow()
{
    if (!mHasSelection)
    {
        // The first press of Down enters the list at its first value; with no values there is
        // nothing to select.
        if (mItems.empty())
            return;
        mHasSelection = true;
        mSelectedIndex = 0;
    }
    else
    {
        const int row = GetSelectedRow();
        if (row + 1 >= SearchFilters::kResultRowCount)
            return;
        // Advances until the row changes, which skips empty rows. With counts 0, 3, 2, index 1
        // goes to 2 and then 3, the first value of row 2. The bound on the size stops it at the
        // last item.
        while (mSelectedIndex + 1 < mItems.size() && GetSelectedRow() == row)
            ++mSelectedIndex;
    }
    FocusSelected();
    RefreshItemColours();
}

// Moves up to the first value of the nearest filled row above, or gives the focus back to the
// search bar when there is none.
void SearchResultDialog::SelectPreviousRow()
{
    if (!mHasSelection)
    {
        FocusSearchBar();
        return;
    }
    const int row = GetSelectedRow();
    if (row == 0 || row >= SearchFilters::kResultRowCount)
    {
        mHasSelection = false;
        FocusSearchBar();
        RefreshItemColours();
        return;
    }
    // Back to the last item of an earlier row, then to that row's first item.
    while (mHasSelection && GetSelectedRow() == row)
    {
        // The index is unsigned, so 0 must end the selection instead of being decremented. That
        // happens when the starting row is the topmost filled one.
        if (mSelectedIndex == 0)
            mHasSelection = false;
        else
            --mSelectedIndex;
    }
    if (mHasSelection)
    {
        const int reached = GetSelectedRow();
        const auto count = reached < SearchFilters::kResultRowCount
                               ? static_cast<std::size_t>(mResultRows[static_cast<std::size_t>(reached)]->GetNumChildRecords())
                               : std::size_t{0};
        if (count > 0 && mSelectedIndex + 1 >= count)
        {
            // The index is on the row's last value here, and this takes it to the first. With
            // counts 0, 3, 2, starting from index 4, the loop stops at 2 in row 1, and 2 + 1 - 3 =
            // 0. The test above keeps the subtraction from going below zero.
            mSelectedIndex = mSelectedIndex + 1 - count;
            FocusSelected();
        }
        else
            mHasSelection = false;
    }
    if (!mHasSelection)
        FocusSearchBar();
    RefreshItemColours();
}

// Plain Tab goes to the base class, plain arrows walk the values while they are shown, and the
// rest goes to the search bar, so typing continues there although a value holds the focus.
bool SearchResultDialog::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();
    if (plain && code == juce::KeyPress::tabKey)
        return SmartComponent::keyPressed(key);
    if (plain && mShown)
    {
        // Starts as true and is cleared in the last branch alone, so an arrow key counts as used
        // even when the selection could not move.
        bool handled = true;
        RunGuarded(getName().toStdString(), [&] {
            if (code == juce::KeyPress::rightKey)
                SelectNextItem();
            else if (code == juce::KeyPress::leftKey)
                SelectPreviousItem();
            else if (code == juce::KeyPress::downKey)
                SelectNextRow();
            else if (code == juce::KeyPress::upKey)
                SelectPreviousRow();
            else
                handled = false;
        });
        if (handled)
            return true;
    }
    if (mSearchBar != nullptr)
        return mSearchBar->keyPressed(key);
    return SmartComponent::keyPressed(key);
}

// The results stay while the dialog or something inside it has the focus. With no focused
// component at all they are put away too.
void SearchResultDialog::HideWhenFocusLeft()
{
    juce::Component* now = juce::Component::getCurrentlyFocusedComponent();
    if (now != this && !isParentOf(now))
    {
        // Must come before the selection is cleared, because HideResults needs it to find the item
        // whose text colour it restores.
        HideResults();
        mHasSelection = false;
        RefreshItemColours();
    }
}

void SearchResultDialog::focusLost(FocusChangeType cause)
{
    HideWhenFocusLeft();
    SmartComponent::focusLost(cause);
}

void SearchResultDialog::focusOfChildComponentChanged(FocusChangeType cause)
{
    // The values hold the focus while the arrows walk them; the dialog itself rarely does.
    if (mShown && !hasKeyboardFocus(true))
        HideWhenFocusLeft();
    SmartComponent::focusOfChildComponentChanged(cause);
}

void SearchResultDialog::UpdateChildrenBounds()
{
    // The position and size were given by ShowResults for the old layout, so the results are put
    // away when the layout changes and come back with the next search.
    HideResults();
    SmartComponent::UpdateChildrenBounds();
}

void SearchResultDialog::CloseComponent()
{
    HideResults();
    SmartComponent::CloseComponent();
}

} // namespace Corvane::JuceCorvaneLib
