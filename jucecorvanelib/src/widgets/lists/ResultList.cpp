/*
 * Paints the rows of a model as one tall component, with no child component per row, and turns
 * mouse and keyboard input into a selection that listeners are told about. The component's height
 * follows the row count, and an enclosing zoomable viewport, when found, decides which rows are
 * painted and receives the scroll requests. After the model's rows change, ShowChangedRows has to
 * run so that height, columns and hover state match again. The selection is kept in the order rows
 * were added, and its last entry steers range selection, arrow keys and the accessible title. A
 * timer slides overlong texts of the row under the pointer.
 */
#include "jucecorvanelib/src/widgets/lists/ResultList.h"

#include "jucecorvanelib/src/graphics/IDrawable.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace Corvane::JuceCorvaneLib
{

namespace
{

// Rounded up so that a fraction of a pixel too much counts as overflow: a text of 100.2 pixels
// measures 101 and no longer fits a column of 100.
int CeilTextWidth(const juce::Font& font, const std::string& text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(Utf8ToJuce(text))));
}

} // namespace

ResultList::ResultList(const std::string& name, const ResultListAttributes& style, ISRows* rows,
                       const std::string& firstRowFont)
    : SmartComponent(name), mModel(rows), mHoverTextColour(style.mHoverTextColour),
      mActiveTextColour(style.mActiveTextColour), mGreyTextColour(style.mGreyTextColour),
      mHoverBackgroundColour(style.mHoverBackgroundColour), mActiveBackgroundColour(style.mActiveBackgroundColour),
      mBarColour(style.mBarColour), mFont(style.mFont), mFirstRowFont(firstRowFont), mFontSize(style.mFontSize),
      mRowHeight(style.mRowHeight), mPaddingX(style.mPaddingX), mNonClickableIcon(style.mNonClickableIcon)
{
    RegisterSignal("ListChanged", &mListChanged);
    RegisterSignal("ListDoubleClicked", &mListDoubleClicked);
    // Each slot keeps a reference to the colour member it sets, so one lambda serves all three;
    // the repaint shows the new colour without a layout pass.
    const auto colourSlot = [this](const char* slot, juce::Colour& member) {
        RegisterSlot<void(const std::string&)>(slot, [this, &member](const std::string& text) {
            member = ColourFromHexString(text);
            repaint();
        });
    };
    colourSlot("SetTextHoverColor", mHoverTextColour);
    colourSlot("SetTextActiveColor", mActiveTextColour);
    colourSlot("SetBgActiveColor", mActiveBackgroundColour);
}

ResultList::~ResultList()
{
    stopTimer(kTextScrollTimer);
}

// ---- listeners ----------------------------------------------------------------------------------

void ResultList::NotifyDeleteRequested(const std::vector<int>& rows)
{
    // The loop walks a copy of the set, so a callback may add or remove listeners without
    // invalidating the iteration; such a change counts from the next event on. The other Notify
    // methods do the same.
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnDeleteRequested(rows);
}

void ResultList::NotifyRowEvent(int a, int b, bool flag)
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnRowEvent(a, b, flag);
}

void ResultList::NotifyRowClicked(int row, int clickType)
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnRowClicked(row, clickType);
}

void ResultList::NotifySelectionChanged(const std::vector<int>& selection)
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnSelectionChanged(selection);
}

void ResultList::NotifyHoveredRowChanged(int row)
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnHoveredRowChanged(row);
}

// ---- geometry -----------------------------------------------------------------------------------

int ResultList::GetRowHeight() const
{
    // A declared width of 0 keeps the declared row height; the height is at least one pixel, so
    // that the row search never divides by 0.
    const int xmlWidth = GetXmlBounds().getWidth();
    // Rows grow with the list's width: declared 400 wide with rows of 20, a list now 600 wide has
    // rows of 30.
    const double scale = xmlWidth > 0 ? static_cast<double>(getWidth()) / xmlWidth : 1.0;
    const double height = static_cast<double>(mRowHeight) * scale;
    // Written as a negated comparison so that NaN also ends up as 1.
    if (!(height >= 1.0))
        return 1;
    // The cap leaves room for callers that multiply the height by 3 for a scroll border, which
    // still fits an int.
    return static_cast<int>(std::min(height, static_cast<double>(INT_MAX / 4)));
}

// Extra rows count as hits here, so a result can be NumRows() or more; callers that read the model
// have to test for that. Below the last extra row the result is -1.
int ResultList::GetRowAtY(int y) const
{
    const int r = y / GetRowHeight();
    if (r < 0)
        return -1;
    return r < NumRows() + mExtraRows ? r : -1;
}

// A row out of range gives 0, the same as row 0, so scrolling to such a row goes to the top.
int ResultList::GetRowY(int row) const
{
    if (row < 0 || row >= NumRows() + mExtraRows)
        return 0;
    return row * GetRowHeight();
}

// One row of margin is kept above the visible area. With rows of 20 and an area starting at y =
// 50, the top row is 2 and the result 1. Without a scroller painting starts at row 0.
int ResultList::GetFirstVisibleRow() const
{
    if (mScroller == nullptr)
        return 0;
    const int n = NumRows();
    const int a = GetRowAtY(VisibleArea().getY()) - 1;
    return n < a ? n : std::max(a, 0);
}

// The result is an exclusive end, as the drawing loops expect. With rows of 20 and a visible area
// from y = 50 to 149, the bottom pixel lies in row 7 and the result is 8, or the row count if that
// is smaller.
int ResultList::GetLastVisibleRow() const
{
    const int n = NumRows();
    if (mScroller == nullptr)
        return n;
    const juce::Rectangle<int> area = VisibleArea();
    const int b = GetRowAtY(area.getY() + area.getHeight() - 1) + 1;
    return n < b ? n : std::max(b, 0);
}

int ResultList::GetColumnWidth(int column) const
{
    if (column < 0 || column >= static_cast<int>(mColumns.size()))
        return 0;
    return mColumns[static_cast<std::size_t>(column)].mTextWidth;
}

// An empty list keeps the height of one row. The product is formed in 64 bits because many rows
// times a tall row can exceed an int; the height is then capped at INT_MAX.
void ResultList::ResizeToRows()
{
    const int rows = std::max(NumRows() + mExtraRows, 1);
    const long long height = static_cast<long long>(rows) * GetRowHeight();
    setBounds(getX(), getY(), getWidth(), static_cast<int>(std::min<long long>(height, INT_MAX)));
}

void ResultList::ScrollToRow(int row)
{
    AutoScrollTo(GetRowY(row), 3 * GetRowHeight(), INT_MAX);
}

// ---- the zoomable viewport ----------------------------------------------------------------------

void ResultList::FindScroller()
{
    // Only the zoomable component that attaches this list; once the list sits in its viewport
    // the check fails and the scroller found before stays.
    if (auto* zoomable = dynamic_cast<ZoomableComponent*>(getParentComponent()))
        if (zoomable->GetAttachedName() == getName().toStdString())
            mScroller = zoomable;
}

// The view area is expressed in the viewed component's coordinates, and that component may be an
// ancestor of the list, hence the conversion. Without a viewport to ask, the whole list counts as
// visible.
juce::Rectangle<int> ResultList::VisibleArea() const
{
    if (mScroller == nullptr)
        return getLocalBounds();
    const juce::Viewport& viewport = mScroller->GetViewport();
    if (viewport.getViewedComponent() == nullptr)
        return getLocalBounds();
    return getLocalArea(viewport.getViewedComponent(), viewport.getViewArea());
}

void ResultList::AutoScrollTo(int y, int border, int speed)
{
    if (mScroller != nullptr)
        mScroller->AutoScroll(0, y, border, speed);
}

void ResultList::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    FindScroller();
}

// ---- lifecycle ----------------------------------------------------------------------------------

void ResultList::UpdateAfterChildrenLoading()
{
    // Painting and font scaling both wait for this flag, since the font size is made relative to a
    // width that has to be known first.
    mLoaded = true;
    mFontSize.MakeRelative(getWidth());
}

void ResultList::InitAfterAllGUILoaded()
{
    FindScroller();
}

// Call after the model's rows have changed. The hover index goes first because it may now denote
// another row. The mUpdating flag keeps the layout pass from scrolling to the selection, so the
// user's scroll position is not moved by new data. The signal comes last, when height and columns
// already fit the new rows.
void ResultList::ShowChangedRows()
{
    mHoverRow = -1;
    mUpdating = true;
    UpdateChildrenBounds();
    mUpdating = false;
    repaint();
    mListChanged();
}

void ResultList::UpdateChildrenBounds()
{
    // The height is set before the scroll request below, so that the target row lies within the
    // list's new bounds.
    ResizeToRows();
    SmartComponent::UpdateChildrenBounds();
    if (mLoaded)
        mFontSize.MakeRelative(getWidth());
    if (!mUpdating)
        ScrollToRow(mSelection.empty() ? 0 : mSelection.front());
    const int pad = Padding();
    // Padding is taken off both sides: a width of 400 with a padding of 10 leaves 380 pixels for
    // the columns to share.
    LayoutResultListColumns(mColumns, pad, getWidth() - 2 * pad);
}

// ---- drawing ------------------------------------------------------------------------------------

juce::Font ResultList::RowFont() const
{
    return mFont.Get().withHeight(mFontSize.At(getWidth()));
}

bool ResultList::IsSelected(int row) const
{
    return std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end();
}

void ResultList::DrawComponent(juce::Graphics& g)
{
    if (!mLoaded)
        return;
    const juce::Rectangle<int> clip = g.getClipBounds();
    g.setColour(Background().GetColour());
    g.fillRect(clip);

    const int rowH = GetRowHeight();
    const int pad = Padding();
    const juce::Colour separator = ScaleAlpha(Text().GetTextColour(), 0.1f);
    const int first = GetFirstVisibleRow();
    const int last = GetLastVisibleRow();
    const auto meetsClip = [&](int r) { return juce::Rectangle<int>(pad, r * rowH, getWidth(), rowH).intersects(clip); };
    // Three passes over the rows: every background first, then every separator, then every text, so that
    // glyphs reaching past their own band (a font taller than the row) stay on top of the next row's fill.
    for (int r = first; r < last; ++r)
    {
        if (!meetsClip(r))
        {
            continue;
        }
        const juce::Rectangle<int> band(pad, r * rowH, getWidth(), rowH);
        // Selection wins over hover and highlight, and DrawRowTexts tests in the same order, so a
        // row's text and background colours belong together.
        if (IsSelected(r))
        {
            g.setColour(mActiveBackgroundColour);
            g.fillRect(band);
        }
        else if (r == mHoverRow || r == mHighlightedRow)
        {
            g.setColour(mHoverBackgroundColour);
            g.fillRect(band);
        }
    }
    g.setColour(separator);
    for (int r = first; r < last; ++r)
    {
        if (meetsClip(r))
        {
            // The separator takes the last pixel line of the row's own band: with rows of 20, row
            // 2 gets its line at y = 59.
            g.drawRect(juce::Rectangle<int>(pad, (r + 1) * rowH - 1, getWidth(), 1), 1);
        }
    }
    for (int r = first; r < last; ++r)
    {
        if (meetsClip(r))
        {
            DrawRowTexts(g, r, rowH);
        }
    }
}

void ResultList::DrawRowTexts(juce::Graphics& g, int r, int rowH)
{
    const int y = r * rowH;
    const float fontHeight = mFontSize.At(getWidth());
    g.setFont(RowFont());

    juce::Colour primary = Text().GetTextColour();
    juce::Colour secondary = mGreyTextColour;
    // The hook sees the normal colours, and its result is replaced when the row is selected,
    // hovered or highlighted. The fading for non-clickable rows comes after both, so it also
    // applies to those states.
    AdjustRowColours(primary, secondary, r);
    if (IsSelected(r))
        primary = secondary = mActiveTextColour;
    else if (r == mHoverRow || r == mHighlightedRow)
        primary = secondary = mHoverTextColour;

    const bool clickable = IsRowClickable(r);
    if (!clickable)
    {
        primary = ScaleAlpha(primary, 0.5f);
        secondary = ScaleAlpha(primary, 0.5f);
        if (!mNonClickableIcon.empty() && !mColumns.empty())
        {
            g.setColour(primary);
            g.setFont(mIconFont.Get().withPointHeight(fontHeight * 1.3f));
            // The icon is right-aligned in column 0, half a row height short of its edge, while
            // the text cell below gives up a full row height. With a column of 200 and rows of 20,
            // the icon's box ends at 190 and the text's at 180.
            g.drawText(Utf8ToJuce(mNonClickableIcon),
                       juce::Rectangle<int>(mColumns[0].mTextX, y, GetColumnWidth(0) - rowH / 2, rowH),
                       juce::Justification(juce::Justification::centredRight), false);
            // The icon font has to be undone, since the graphics context keeps the last font set
            // and the cell texts follow.
            g.setFont(RowFont());
        }
    }
    if (r == 0 && !mFirstRowFont.IsEmpty())
        g.setFont(mFirstRowFont.Get().withPointHeight(fontHeight));

    for (std::size_t k = 0; k < mColumns.size(); ++k)
    {
        const ResultListColumn& column = mColumns[k];
        const bool column0 = k == 0;
        const int w = GetColumnWidth(static_cast<int>(k)) - (column0 && !clickable ? rowH : 0);
        const juce::Rectangle<int> cell(column.mTextX, y, w, rowH);
        // Just one row slides at a time. The size test covers the time before the first offset is
        // set and columns added since then.
        const int offset = r == mScrolledRow && k < mScrollOffsets.size() ? mScrollOffsets[k] : 0;
        const juce::String text = Utf8ToJuce(Rows().GetCellText(r, static_cast<int>(k)));
        const juce::Justification justification(column.mJustification);
        g.setColour(column0 ? primary : secondary);
        if (offset != 0)
        {
            juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(cell);
            // The offset is negative, so the box starts further left and widens by the same
            // amount, which keeps its right edge in place: a width of 100 and an offset of -30
            // give 130. The clip hides what slides out of the cell, and the saved state lifts it
            // again for the next column.
            g.drawText(text, juce::Rectangle<int>(column.mTextX + offset, y, std::max(0, w - offset), rowH),
                       justification, mEllipsizeCells && !mTextScrollingEnabled);
        }
        else
        {
            // With text scrolling on, the columns after the first are cut off without an ellipsis,
            // as hovering can slide them into view; column 0 keeps its ellipsis while at rest.
            g.drawText(text, cell, justification, mEllipsizeCells && (column0 || !mTextScrollingEnabled));
        }
    }
}

void ResultList::RepaintRow(int row)
{
    const int rowH = GetRowHeight();
    repaint(0, row * rowH, getWidth(), rowH);
}

// ---- mouse --------------------------------------------------------------------------------------

void ResultList::mouseMove(const juce::MouseEvent& event)
{
    const int n = NumRows();
    const int r = GetRowAtY(event.y);
    const int candidate = std::clamp(r, 0, n);
    // Row NumRows(), the first one past the model, is reported as no row. With 10 rows and one
    // extra row, the pointer over row 10 gives a candidate of 10 and a report of -1.
    const int reported = r == n ? -1 : r;
    if (candidate == mHoverRow)
        return;
    // The order matters: the old row's offset is reset and its band repainted while mScrolledRow
    // and mHoverRow still name it. StartTextScroll measures mScrolledRow, so it has to run after
    // the new row is stored.
    stopTimer(kTextScrollTimer);
    SetTextScrollOffset(mScrolledRow, 0);
    RepaintRow(mHoverRow);
    mScrolledRow = candidate;
    RepaintRow(candidate);
    mHoverRow = candidate;
    StartTextScroll();
    NotifyHoveredRowChanged(reported);
}

void ResultList::mouseExit(const juce::MouseEvent&)
{
    // Leaving without a hovered row stays silent, so listeners get no second -1.
    if (mHoverRow == -1)
        return;
    stopTimer(kTextScrollTimer);
    SetTextScrollOffset(mScrolledRow, 0);
    RepaintRow(mHoverRow);
    mHoverRow = -1;
    NotifyHoveredRowChanged(-1);
}

// Listeners first get an empty selection; AddToSelection tells them nothing, so each caller sends
// the final selection itself.
void ResultList::ClearSelectionAndSelect(int row)
{
    mSelection.clear();
    mHighlightedRow = -1;
    NotifySelectionChanged(mSelection);
    repaint();
    AddToSelection(row);
}

void ResultList::mouseUp(const juce::MouseEvent& event)
{
    // The release that ends a drag is swallowed, so it neither changes the selection nor counts as
    // a click.
    if (mDragStarted)
    {
        mDragStarted = false;
        return;
    }
    const int n = NumRows();
    const int row = std::clamp(GetRowAtY(event.y), 0, n);
    const juce::int64 time = event.eventTime.toMilliseconds();
    const juce::int64 dt = time - mLastClickTime;
    mLastClickTime = time;
    const juce::ModifierKeys mods = event.mods;
    // A second release on the same row within the time limit is a double click and leaves the
    // selection alone. The remembered row stays, so a quick third click is a double click again.
    if (dt < kDoubleClickMs && row == mLastClickedRow)
    {
        HandleRowClick(kDoubleClick, row, event.x, mods);
        return;
    }
    if (row < 0 || row >= n)
        return;
    // After a right click no row is remembered: the clamped row is at least 0 and can't equal -1,
    // so the next click can't pair with it.
    mLastClickedRow = mods.isRightButtonDown() ? -1 : row;
    // A locked selection still lets the click through to HandleRowClick below. Otherwise the
    // command key toggles the row, shift extends from the last selected one, and a plain click
    // selects the row alone, provided it is clickable and its first cell has text.
    if (!mSelectionLocked)
    {
        if (mMultipleSelection && mods.isCommandDown())
        {
            if (IsSelected(row))
                RemoveFromSelection(row);
            else
                AddToSelection(row);
            NotifySelectionChanged(mSelection);
        }
        else if (mMultipleSelection && mods.isShiftDown() && !mSelection.empty())
        {
            SelectRange(row);
            NotifySelectionChanged(mSelection);
        }
        else if (IsRowClickable(row))
        {
            if (Rows().GetCellText(row, 0).empty())
                return;
            ClearSelectionAndSelect(row);
            NotifySelectionChanged(mSelection);
        }
    }
    HandleRowClick(mods.isRightButtonDown() ? kRightClick : kLeftClick, row, event.x, mods);
}

// Mouse and arrow keys both end here, with the selection already settled. A row whose first cell
// is empty reports nothing, nor does a non-clickable one.
void ResultList::HandleRowClick(int clickType, int row, int /*x*/, juce::ModifierKeys mods)
{
    if (Rows().GetCellText(row, 0).empty())
        return;
    if (clickType == kDoubleClick)
    {
        if (IsRowClickable(row))
        {
            // A listener may delete the list while handling the click, so the signal, a member, is
            // touched only if the list still exists.
            juce::Component::BailOutChecker checker(this);
            NotifyRowClicked(row, kDoubleClick);
            if (!checker.shouldBailOut())
                mListDoubleClicked();
        }
        return;
    }
    if (clickType == kRightClick && !mRightClickEnabled)
        return;
    if (clickType != kLeftClick && clickType != kRightClick)
        return;
    // With multiple selection, clicks that toggle or extend the selection are not reported as row
    // clicks; listeners learn of them through the selection change.
    if (mMultipleSelection && (mods.isCommandDown() || (mods.isShiftDown() && !mSelection.empty())))
        return;
    if (IsRowClickable(row))
    {
        mScrollTime = 0.0f;
        NotifyRowClicked(row, clickType);
    }
}

// A drag needs a minimum distance and a drag container among the ancestors. The selection is
// changed for a moment with the same modifier rules as a click, to find out which rows travel, and
// is then put back.
void ResultList::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragEnabled || mDragStarted)
        return;
    if (juce::roundToInt(event.position.getDistanceFrom(event.mouseDownPosition)) < kDragThreshold)
        return;
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;
    const int n = NumRows();
    const int r = GetRowAtY(event.y);
    if (r < 0 || r >= n)
        return;
    // Stops further drag events from starting a second drag and tells mouseUp to ignore the
    // release.
    mDragStarted = true;
    const std::vector<int> kept = mSelection;
    const juce::ModifierKeys mods = event.mods;
    if (mods.isCommandDown())
    {
        if (IsSelected(r))
            RemoveFromSelection(r);
        else
            AddToSelection(r);
    }
    else if (mods.isShiftDown() && !mSelection.empty())
        SelectRange(r);
    else if (!IsSelected(r))
        ClearSelectionAndSelect(r);
    NotifySelectionChanged(mSelection);
    if (mSelection.empty() || n <= 0)
        return;
    // Selection order is the order of clicking; sorting makes the drag image show the rows as they
    // stand in the list.
    mDraggedRows = mSelection;
    std::sort(mDraggedRows.begin(), mDraggedRows.end());
    juce::Point<int> imageOffset;
    const juce::Image image = CreateDragImage(event.mouseDownPosition.roundToInt(), imageOffset);
    // With rows 5 and 2 selected, a plain drag from row 7 carries row 7 alone, and 5 and 2 are
    // selected again here. Listeners are told of the return as well.
    mSelection = kept;
    NotifySelectionChanged(mSelection);
    UpdateAccessibleTitle("", false);
    StartDrag(*container, image, imageOffset);
}

juce::Image ResultList::CreateDragImage(juce::Point<int> position, juce::Point<int>& imageOffset) const
{
    const int n = NumRows();
    const int rowH = GetRowHeight();
    const int a = std::clamp(GetRowAtY(position.y), 0, n);
    const int c = static_cast<int>(mDraggedRows.size());
    // When the pressed row is not among the dragged ones, the search gives k = c, one past the
    // last index.
    const int k = static_cast<int>(std::find(mDraggedRows.begin(), mDraggedRows.end(), a) - mDraggedRows.begin());
    const int m = std::min(c, kMaxDragImageRows);
    const int width = getWidth();
    const int margin = static_cast<int>(width * 0.025);
    const int half = width / 2;
    // Places the middle of the pressed row's line under the pointer: with rows of 20 and k = 2,
    // the image starts 10 - 60 = -50 pixels above it, and its third line spans 40 to 60. For k = c
    // the last dragged row is used.
    imageOffset = {-position.x, rowH / 2 - rowH * (k < c ? k + 1 : k)};

    // An image needs at least one pixel each way, also for a list with no width yet.
    juce::Image image(juce::Image::ARGB, std::max(1, width - margin), std::max(1, rowH * m), true,
                      juce::NativeImageType());
    juce::Graphics g(image);
    g.setColour(mActiveBackgroundColour.withAlpha(0.5f));
    g.fillAll();
    g.setColour(mActiveTextColour.withAlpha(0.6f));
    g.setFont(RowFont());
    for (int i = 0; i < m; ++i)
    {
        const int row = mDraggedRows[static_cast<std::size_t>(i)];
        // A row the model no longer has leaves its line blank, because the line's place depends on
        // i alone.
        if (row < 0 || row >= n)
            continue;
        const int y = i * rowH;
        const auto draw = [&](int column, int x) {
            // At a width of 400 the margin is 10 and the half 200, so column 0 fills 10 to 200 and
            // column 1 fills 200 to 390, the image's right edge.
            g.drawText(Utf8ToJuce(Rows().GetCellText(row, column)),
                       juce::Rectangle<int>(x, y, half - margin, rowH),
                       juce::Justification(juce::Justification::centredLeft), false);
        };
        draw(0, margin);
        draw(1, half);
    }
    return image;
}

// ---- keyboard -----------------------------------------------------------------------------------

bool ResultList::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::deleteKey))
    {
        // Returning false hands the key on to other handlers when deletion is switched off.
        if (!mDeleteKeyEnabled)
            return false;
        NotifyDeleteRequested(mSelection);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::tabKey) && !hasKeyboardFocus(false))
    {
        grabKeyboardFocus();
        return true;
    }
    const bool up = key.isKeyCode(juce::KeyPress::upKey);
    const int n = NumRows();
    if ((up || key.isKeyCode(juce::KeyPress::downKey)) && n > 0)
    {
        int target = 0;
        if (!mSelection.empty())
        {
            const int c = mSelection.back() + (up ? -1 : 1);
            // The arrows wrap round: with 10 rows, down from row 9 gives c = 10 and target 0, and
            // up from row 0 gives c = -1 and target 9.
            target = c < 0 ? c + n : (c >= n ? c - n : c);
            const int rowH = GetRowHeight();
            const double jump = std::abs(c - target);
            // An ordinary step has a jump of 0 and gets the minimum of 1.5 row heights as speed. A
            // wrap in a list of 10 rows has a jump of 10, so the scroll speed grows with the
            // distance to cover.
            const double f = jump > 1.5 ? jump : 1.5;
            AutoScrollTo(GetRowY(target), 3 * rowH, static_cast<int>(rowH * f));
        }
        ClearSelectionAndSelect(target);
        NotifySelectionChanged(mSelection);
        // Moving with the arrows counts as a plain left click; the empty modifiers keep the
        // multiple-selection test from suppressing the report.
        HandleRowClick(kLeftClick, target, 0, juce::ModifierKeys());
        repaint();
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void ResultList::focusGained(FocusChangeType cause)
{
    UpdateAccessibleTitle("", false);
    SmartComponent::focusGained(cause);
}

std::unique_ptr<juce::AccessibilityHandler> ResultList::createAccessibilityHandler()
{
    return CreateAccessibilityHandlerWithRole(juce::AccessibilityRole::listItem);
}

// ---- selection ----------------------------------------------------------------------------------

void ResultList::AddToSelection(int row)
{
    // Keeps the selection free of duplicates and of rows outside the model. Listeners are not told
    // here, unlike in RemoveFromSelection, so that a range can be added and announced once.
    if (row < 0 || row >= NumRows() || IsSelected(row))
        return;
    mSelection.push_back(row);
    UpdateAccessibleTitle("", true);
    repaint();
}

void ResultList::RemoveFromSelection(int row)
{
    if (row < 0 || row >= NumRows())
        return;
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), row), mSelection.end());
    UpdateAccessibleTitle("", true);
    NotifySelectionChanged(mSelection);
    repaint();
}

void ResultList::SelectRange(int row)
{
    if (mSelection.empty())
        return;
    // The anchor has to be read before the clear. Rows are added in ascending order, so the
    // highest becomes the next anchor: from 5, a shift-click on 2 selects 2 to 5, and the next
    // range starts again at 5.
    const int anchor = mSelection.back();
    mSelection.clear();
    for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r)
        AddToSelection(r);
    repaint();
}

void ResultList::SetSelection(const std::vector<int>& rows, bool scrollToIt)
{
    // Compared before the assignment, so that setting the same single row again does not move the
    // view. An empty selection scrolls to the top, and several rows leave the position as it is.
    if (scrollToIt)
    {
        if (rows.empty())
            ScrollToRow(0);
        else if (rows.size() == 1 && mSelection != rows)
            ScrollToRow(rows.front());
    }
    // The rows are stored as given, without the range and duplicate tests of AddToSelection, so
    // the caller has to pass valid, distinct indices.
    mSelection = rows;
    if (!mSelection.empty())
        mHighlightedRow = -1;
    NotifySelectionChanged(mSelection);
    repaint();
}

void ResultList::SetHighlightedRow(int row)
{
    mHighlightedRow = row;
    // A negative row removes the highlight and leaves the scroll position alone.
    if (row >= 0)
        ScrollToRow(row);
    repaint();
}

void ResultList::SelectFirstRowAndFocus()
{
    if (NumRows() > 0)
    {
        SetSelection({0}, true);
        HandleRowClick(kLeftClick, 0, 0, juce::ModifierKeys());
    }
    grabKeyboardFocus();
}

// Both arguments are ignored: the title is built from the last selected row, its cells joined by
// commas. With nothing selected the former title stays, and an unchanged title is not set again.
void ResultList::UpdateAccessibleTitle(const std::string&, bool)
{
    if (mSelection.empty())
        return;
    const int row = mSelection.back();
    std::string title = Rows().GetCellText(row, 0);
    for (std::size_t k = 1; k < mColumns.size(); ++k)
        title += ", " + Rows().GetCellText(row, static_cast<int>(k));
    if (Utf8ToJuce(title) != getTitle())
        SetAccessibilityTexts(title, "", "", false);
}

// ---- text scrolling -----------------------------------------------------------------------------

void ResultList::StartTextScroll()
{
    // Ends up as the largest overflow of any column, as a negative number, or 0 when every text
    // fits, and then no timer starts. A column of 100 with a text of 140 gives -40, and the
    // duration grows with it, so long and short texts slide at the same speed.
    mScrollOverflow = 0;
    if (!mTextScrollingEnabled)
        return;
    const juce::Font font = RowFont();
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        const int d = GetColumnWidth(static_cast<int>(i)) -
                      CeilTextWidth(font, Rows().GetCellText(mScrolledRow, static_cast<int>(i)));
        mScrollOverflow = std::min(mScrollOverflow, d);
    }
    if (mScrollOverflow == 0)
        return;
    mScrollTime = 0.0f;
    mScrollDuration = static_cast<float>(-mScrollOverflow) * mScrollPace;
    startTimer(kTextScrollTimer, static_cast<int>(mScrollTick));
}

void ResultList::SetTextScrollOffset(int row, int offset)
{
    if (!mTextScrollingEnabled || row < 0 || row >= NumRows())
        return;
    const juce::Font font = RowFont();
    mScrollOffsets.assign(mColumns.size(), 0);
    for (std::size_t i = 0; i < mColumns.size(); ++i)
    {
        const int d = GetColumnWidth(static_cast<int>(i)) - CeilTextWidth(font, Rows().GetCellText(row, static_cast<int>(i)));
        // Each column stops at its own end: at an offset of -30, a column overflowing by 40 moves
        // by 30 and one overflowing by 15 stays at -15. Columns whose text fits keep 0.
        if (d < 1)
            mScrollOffsets[i] = std::max(d, offset);
    }
    RepaintRow(mHoverRow);
}

void ResultList::timerCallback(int timerId)
{
    if (timerId != kTextScrollTimer)
        return;
    // One cycle is a pause, the slide and a second pause. With a pause of 1000 and a duration of
    // 2000, time 2000 gives p = 0.5, so an overflow of -40 yields an offset of -20; past 4000 the
    // cycle restarts.
    float p = (mScrollTime - mScrollPause) / mScrollDuration;
    // A duration of 0 can make this 0 / 0, and clamp would let NaN through to the integer
    // conversion.
    p = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
    SetTextScrollOffset(mScrolledRow, static_cast<int>(static_cast<float>(mScrollOverflow) * p));
    mScrollTime += mScrollTick;
    if (mScrollTime > 2.0f * mScrollPause + mScrollDuration)
        mScrollTime = 0.0f;
}

} // namespace Corvane::JuceCorvaneLib
