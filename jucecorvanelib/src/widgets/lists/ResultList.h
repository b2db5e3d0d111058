#pragma once

// The scrollable list of text rows under the preset, store, MIDI-assignment and undo-history
// lists. It draws the rows of a rows model in columns, keeps a selection, a hovered and a
// highlighted row, tells its listeners about clicks, selection, hover and delete requests,
// keeps the active row in view inside its zoomable viewport, scrolls the too-long texts of the
// hovered row and can start a drag of the selected rows.
//
// It is a base class: a concrete list derives from it and from SRows<Row> of its own row type,
// fills the columns and is created by its own tag row (reading the style with
// ReadResultListStyle). Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/widgets/lists/ResultListStyle.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2.hpp>

#include <set>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The rows model of a result list.
class ISRows
{
public:
    virtual ~ISRows() = default;
    virtual int GetNumRows() const = 0;
    /// Empty for a row outside [0, GetNumRows()) or a column the row type does not have.
    virtual std::string GetCellText(int row, int column) const = 0;
    /// Called by the model's owner after it changed the rows; the concrete list reacts.
    virtual void RowsChanged() = 0;
};

/// A rows model over a vector of `Row`s it owns; `Row::GetCellText(column)` maps the columns
/// to the row's fields.
template <class Row>
class SRows : public ISRows
{
public:
    int GetNumRows() const override { return static_cast<int>(mRows.size()); }
    std::string GetCellText(int row, int column) const override
    {
        if (row < 0 || row >= GetNumRows())
            return {};
        return mRows[static_cast<std::size_t>(row)].GetCellText(column);
    }

    std::vector<Row>& GetRows() noexcept { return mRows; }
    const std::vector<Row>& GetRows() const noexcept { return mRows; }

protected:
    std::vector<Row> mRows;
};

class ResultList : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    /// Click types of OnRowClicked.
    enum ClickType : int
    {
        kDoubleClick = 0,
        kLeftClick = 1,
        kRightClick = 2
    };
    /// Two mouse-ups on the same row closer than this are a double click.
    static constexpr juce::int64 kDoubleClickMs = 400;
    /// A drag of the rows starts once the mouse went this far from its press.
    static constexpr int kDragThreshold = 7;
    /// The drag image shows at most this many rows.
    static constexpr int kMaxDragImageRows = 25;
    /// The timer of the text scrolling.
    static constexpr int kTextScrollTimer = 1;

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnRowClicked(int /*row*/, int /*clickType*/) {}
        virtual void OnDeleteRequested(const std::vector<int>& /*rows*/) {}
        /// Raised only by concrete lists (NotifyRowEvent); they give the values their meaning.
        virtual void OnRowEvent(int, int, bool) {}
        virtual void OnSelectionChanged(const std::vector<int>& /*selection*/) {}
        /// The row under the mouse, -1 for none.
        virtual void OnHoveredRowChanged(int /*row*/) {}
    };

    /// `rows` is not owned (the concrete list is its own model); an empty `firstRowFont` draws
    /// row 0 in the rows' font.
    ResultList(const std::string& name, const ResultListAttributes& style, ISRows* rows,
               const std::string& firstRowFont = {});
    ~ResultList() override;

    // ---- listeners ----
    /// A listener is told once per event however often it was added.
    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    using SmartComponent::AddListener;
    using SmartComponent::RemoveListener;

    // ---- overridable operations ----
    virtual void HandleRowClick(int clickType, int row, int x, juce::ModifierKeys mods);
    virtual bool IsRowClickable(int /*row*/) const { return true; }
    virtual void NotifyDeleteRequested(const std::vector<int>& rows);
    virtual void NotifyRowEvent(int a, int b, bool flag);
    virtual void NotifyRowClicked(int row, int clickType);
    virtual void NotifySelectionChanged(const std::vector<int>& selection);
    virtual void NotifyHoveredRowChanged(int row);
    /// With `scrollToIt`: to row 0 for an empty selection, to the row of a one-row selection
    /// that changes.
    virtual void SetSelection(const std::vector<int>& rows, bool scrollToIt);
    virtual void SetHighlightedRow(int row);
    /// The accessibility title becomes the cells of the last selected row; both arguments are
    /// for concrete lists.
    virtual void UpdateAccessibleTitle(const std::string& text, bool flag);
    /// The column's text width; 0 beyond the columns.
    virtual int GetColumnWidth(int column) const;
    /// A concrete list may recolour a row (primary: text colour, secondary: grey text colour).
    virtual void AdjustRowColours(juce::Colour& /*primary*/, juce::Colour& /*secondary*/, int /*row*/) {}
    /// Height: max(rows + extra rows, 1) row heights.
    virtual void ResizeToRows();
    /// A concrete list that enables dragging starts the JUCE drag of GetDraggedRows here.
    virtual void StartDrag(juce::DragAndDropContainer& /*container*/, const juce::Image& /*image*/,
                           juce::Point<int> /*imageOffset*/)
    {
    }

    // ---- selection and geometry ----
    void AddToSelection(int row);
    void RemoveFromSelection(int row);
    /// From the last selected row to `row`; nothing with an empty selection.
    void SelectRange(int row);
    /// Selects row 0 (when there is one) and takes the keyboard focus.
    void SelectFirstRowAndFocus();
    /// Moves the viewport just enough that the row lies three rows inside the visible area.
    void ScrollToRow(int row);
    /// The row band under `y`, -1 above and below the rows and the extra rows.
    int GetRowAtY(int y) const;
    int GetRowY(int row) const;
    int GetFirstVisibleRow() const;
    /// The first row after the visible ones.
    int GetLastVisibleRow() const;
    /// Row height in pixels: the declared height scaled by width / declared width, at least 1.
    int GetRowHeight() const;

    const std::vector<int>& GetSelection() const noexcept { return mSelection; }
    int GetHoverRow() const noexcept { return mHoverRow; }
    int GetHighlightedRow() const noexcept { return mHighlightedRow; }
    const std::vector<int>& GetDraggedRows() const noexcept { return mDraggedRows; }
    const std::vector<ResultListColumn>& GetColumns() const noexcept { return mColumns; }
    ZoomableComponent* GetScroller() const noexcept { return mScroller.getComponent(); }
    const std::vector<int>& GetTextScrollOffsets() const noexcept { return mScrollOffsets; }
    int GetScrolledRow() const noexcept { return mScrolledRow; }
    /// The font size relative to the width once loaded (in pixels before).
    float GetFontSize() const noexcept { return mFontSize.IsRelative() ? mFontSize.At(1) : mFontSize.At(0); }
    /// The drag image of the dragged rows for a press at `position`, and where the pointer holds it.
    juce::Image CreateDragImage(juce::Point<int> position, juce::Point<int>& imageOffset) const;

    // ---- juce::Component ----
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    /// The smart component's handler with the role listItem.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // ---- SmartComponent ----
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void DrawComponent(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    void timerCallback(int timerId) override;

protected:
    using VoidSignal = boost::signals2::signal<void()>;

    ISRows& Rows() const noexcept { return *mModel; }
    int NumRows() const { return mModel->GetNumRows(); }
    bool IsSelected(int row) const;
    /// The rows' font at the current width.
    juce::Font RowFont() const;
    /// The horizontal padding at the current width.
    int Padding() const { return static_cast<int>(static_cast<float>(getWidth()) * mPaddingX); }
    /// After the rows changed: no hovered row, the layout made again, a repaint, and
    /// "ListChanged".
    void ShowChangedRows();
    /// The hovered row's texts that do not fit start sliding.
    void StartTextScroll();
    /// Every cell of `row` that overflows slides by `offset` (at most by its own overflow).
    void SetTextScrollOffset(int row, int offset);

    std::set<IListener*> mListeners;
    ISRows* mModel;
    bool mLoaded = false;
    juce::int64 mLastClickTime = 0;
    int mLastClickedRow = -1;
    juce::Colour mHoverTextColour;
    juce::Colour mActiveTextColour;
    juce::Colour mGreyTextColour;
    juce::Colour mHoverBackgroundColour;
    juce::Colour mActiveBackgroundColour;
    juce::Colour mBarColour; ///< for concrete lists; the list does not draw with it
    StyleFont mFont;
    StyleFont mFirstRowFont;
    StyleFont mIconFont{"fontawesome-webfont.ttf"};
    RelativeFontSize mFontSize;
    float mRowHeight;
    float mPaddingX;
    bool mMultipleSelection = true;
    bool mSelectionLocked = false;
    bool mDeleteKeyEnabled = true;
    /// Off: a cell text that does not fit is clipped, without "...".
    bool mEllipsizeCells = true;
    std::vector<int> mSelection;
    int mHoverRow = -1;
    int mHighlightedRow = -1;
    int mExtraRows = 1;
    std::vector<ResultListColumn> mColumns;
    juce::Component::SafePointer<ZoomableComponent> mScroller;
    bool mUpdating = false;
    bool mTextScrollingEnabled = false;
    float mScrollPause = 500.0f;
    float mScrollTick = 30.0f;
    float mScrollPace = 20.0f;
    float mScrollDuration = 0.0f;
    int mScrollOverflow = 0;
    int mScrolledRow = -1;
    float mScrollTime = 0.0f;
    std::vector<int> mScrollOffsets;
    std::string mNonClickableIcon;
    bool mRightClickEnabled = false;
    std::vector<int> mDraggedRows;
    bool mDragStarted = false;
    bool mDragEnabled = false;
    VoidSignal mListChanged;
    VoidSignal mListDoubleClicked;

private:
    void ClearSelectionAndSelect(int row);
    void RepaintRow(int row);
    /// The zoomable viewport that attaches this list when it is the list's parent.
    void FindScroller();
    /// The part of the list the scroller's viewport shows; the whole list without one.
    juce::Rectangle<int> VisibleArea() const;
    void AutoScrollTo(int y, int border, int speed);
    void DrawRowTexts(juce::Graphics& g, int row, int rowH);
};

} // namespace Corvane::JuceCorvaneLib
