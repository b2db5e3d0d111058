// The rivoz roll's mouse and key editing: the hover analysis, press, drag and release, the note
// operations and the keys. Only the release (and a free-draw stroke) writes the parameters.

#include "jucecorvanelib/src/widgets/sequencing/RivozRoll.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

// ---- cells --------------------------------------------------------------------------------------

int RivozRoll::FindNoteStart(std::int32_t row, std::int32_t column) const
{
    if (row < 0 || column < 0 || row >= mRows || column >= mStepCount)
        return -1;
    // The walk goes left until it meets a start whose length reaches the asked column, passing
    // shorter notes on the way. A length of 2.5 stored at column 3 covers columns 3, 4 and 5,
    // since 2.5 > 5 - 3, but not column 6.
    for (int s = column; s >= 0; --s)
    {
        const float v = mNotes.At(row, s);
        if (v != 0.0f && v > static_cast<float>(column - s))
            return s;
    }
    return -1;
}

// The half-step twin of FindNoteStart: the position may lie in the middle of a cell, so a
// fractional tail is tested exactly. A length of 1.5 at column 3 covers position 4.0 (1.5 > 1.0)
// but not 4.5.
int RivozRoll::FindNoteStartHalf(std::int32_t row, float position) const
{
    if (position < 0.0f || row < 0 || row >= mRows || position >= static_cast<float>(mStepCount))
        return -1;
    for (int s = SaturateToInt32(position); s >= 0; --s)
    {
        const float v = mNotes.At(row, s);
        if (v != 0.0f && v > position - static_cast<float>(s))
            return s;
    }
    return -1;
}

RollCell RivozRoll::CellAt(float x, float y) const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // An empty roll has no cell under any point.
    if (!(width > 0.0f) || !(height > 0.0f))
        return {mRows, mStepCount};
    // The clamp lets a pointer dragged out of the roll still give a cell. With x equal to the
    // width the column becomes mStepCount, one past the last, so callers must bound the result
    // before indexing a grid.
    x = std::clamp(x, 0.0f, width);
    y = std::clamp(y, 0.0f, height);
    return {SaturateToInt32(y / height * static_cast<float>(mRows)), SaturateToInt32(x / width * static_cast<float>(mStepCount))};
}

std::pair<std::int32_t, float> RivozRoll::CellAtHalf(float x, float y) const
{
    const RollCell cell = CellAt(x, y);
    if (!mAttributes.mHalfSteps || getWidth() <= 0)
        return {cell.mRow, static_cast<float>(cell.mColumn)};
    const float width = static_cast<float>(getWidth());
    const float clamped = std::clamp(x, 0.0f, width);
    // Doubling before the cut to a whole number and halving after it gives steps of 0.5. With 16
    // steps over 160 pixels, x = 37 gives 7.4, cut to 7, so 3.5.
    return {cell.mRow, static_cast<float>(SaturateToInt32(static_cast<float>(mStepCount) * clamped / width * 2.0f)) * 0.5f};
}

// Counts note starts only; a longer note that merely passes through the column does not count
// towards the column limit. skipRow leaves out one row, so that a note moved within its own column
// is not counted against itself.
int RivozRoll::StartsInColumn(std::int32_t column, std::int32_t skipRow) const
{
    int count = 0;
    for (int r = 0; r < mRows; ++r)
        if (r != skipRow && mNotes.At(r, column) > 0.0f)
            ++count;
    return count;
}

// The indices are not checked here, so callers pass cells inside the grid. Param 2 goes back to
// its default here whatever mResetParam2 says; that switch is read only in AddNote and DeleteNote.
void RivozRoll::ClearCell(std::int32_t row, std::int32_t column)
{
    mNotes.At(row, column) = 0.0f;
    if (Bound(kParam1))
        mParam1.At(row, column) = mAttributes.mParam1Default;
    if (Bound(kParam2))
        mParam2.At(row, column) = mAttributes.mParam2Default;
}

void RivozRoll::ResetEditState()
{
    mCurrent = {};
    mColumnOffset = mRowOffset = mEndDelta = 0;
    mLengthAtPress = mEditedLength = 0.0f;
}

// True when the cell lies anywhere in a selected note, not just on its start. Inside is tested
// before the grid is read, so an unset or outside entry of the selection is passed over.
bool RivozRoll::InSelectedNote(RollCell cell) const
{
    return std::any_of(mSelection.begin(), mSelection.end(), [&](const RollCell& note) {
        return note.mRow == cell.mRow && Inside(note.mRow, note.mColumn) && note.mColumn <= cell.mColumn &&
               static_cast<float>(cell.mColumn) < static_cast<float>(note.mColumn) + mNotes.At(note.mRow, note.mColumn);
    });
}

// ---- note operations ----------------------------------------------------------------------------

bool RivozRoll::AddNote(std::int32_t row, std::int32_t column)
{
    if (!Inside(row, column))
        return false;
    // A cell that is already covered counts as success and nothing changes, so a click on an
    // existing note neither shortens nor splits it.
    if (FindNoteStart(row, column) >= 0)
        return true;
    const RollAttributes& a = mAttributes;
    // Free draw skips the column limit because it empties the column of other starts itself, just
    // below.
    if (!a.mFreeDraw && LimitsColumns() && StartsInColumn(column) >= a.mMaxStepsPerColumn)
        return false;
    float param2 = a.mParam2Default;
    if (a.mFreeDraw)
        for (int r = 0; r < mRows; ++r)
            if (mNotes.At(r, column) > 0.0f)
            {
                // Free draw keeps one start per column: the starts found in the other rows are
                // removed, and param 2 of the last one found is carried to the new note, so
                // redrawing a pitch keeps that value.
                mNotes.At(r, column) = 0.0f;
                if (Bound(kParam2))
                    param2 = mParam2.At(r, column);
            }
    mNotes.At(row, column) = 1.0f;
    if (Bound(kParam1))
    {
        const int maximum = GetMaxNoteValue();
        // In free draw the row itself becomes the value of param 1, scaled by the highest note
        // number: row 60 of 127 gives about 0.47. A maximum of 0 is caught before the division.
        mParam1.At(row, column) = !a.mFreeDraw ? a.mParam1Default
                                  : maximum == 0 ? 0.0f
                                                 : static_cast<float>(row) / static_cast<float>(maximum);
    }
    if (Bound(kParam2) && a.mResetParam2)
        mParam2.At(row, column) = param2;
    mLengthAtPress = mEditedLength = 1.0f;
    return true;
}

// Works on the note that covers the cell, found through its start, so any of its cells will do.
// The result is true for every cell inside the grid, even when no note was there.
bool RivozRoll::DeleteNote(std::int32_t row, std::int32_t column, bool updateSelection)
{
    if (!Inside(row, column))
        return false;
    const int s = FindNoteStart(row, column);
    if (s >= 0)
    {
        // Without step editing the note itself stays and only its parameters go back to their
        // defaults.
        if (mAttributes.mStepEdit)
            mNotes.At(row, s) = 0.0f;
        if (Bound(kParam1))
            mParam1.At(row, s) = mAttributes.mParam1Default;
        if (Bound(kParam2) && mAttributes.mResetParam2)
            for (int i = 0; i < mRows; ++i)
                if (i == row || mAttributes.mFreeDraw)
                    mParam2.At(i, s) = mAttributes.mParam2Default;
    }
    if (!updateSelection)
        return true;
    // The erase changes mSelection, so a caller that is looping over the selection must pass
    // updateSelection as false, as keyPressed does.
    if (mAttributes.mMultiSelect && !mSelection.empty())
        std::erase(mSelection, RollCell{row, s});
    else
        ResetEditState();
    return true;
}

// Changes where a note begins while its end stays put, so the length takes up the difference. The
// column passed in must be the note's start cell, because the length is read from that very cell.
bool RivozRoll::MoveNoteStart(std::int32_t row, std::int32_t column, std::int32_t newColumn)
{
    if (!Inside(row, column) || !Inside(row, newColumn) || column == newColumn || FindNoteStart(row, column) < 0)
        return false;
    if (LimitsColumns() && StartsInColumn(newColumn) >= mAttributes.mMaxStepsPerColumn)
    {
        // At the column limit the drag is taken back by restoring the edited length and zeroing
        // the offsets. The true result still makes the release repaint, so the preview goes away.
        mEditedLength = mLengthAtPress;
        mColumnOffset = mEndDelta = 0;
        return true;
    }
    const float length = mNotes.At(row, column);
    const float param1 = Bound(kParam1) ? mParam1.At(row, column) : 0.0f;
    const float param2 = Bound(kParam2) ? mParam2.At(row, column) : 0.0f;
    const auto start = [&](float newLength) {
        mNotes.At(row, newColumn) = newLength;
        if (Bound(kParam1))
            mParam1.At(row, newColumn) = param1;
        if (Bound(kParam2))
            mParam2.At(row, newColumn) = param2;
    };
    if (newColumn > column)
    {
        // Shortening from the left: a length of 4 at column 2 moved to column 4 becomes 2, and
        // columns 2 and 3 are cleared.
        const float newLength = length - static_cast<float>(newColumn - column);
        if (!(newLength > 0.0f))
            return true;
        start(newLength);
        for (int c = column; c < newColumn; ++c)
            ClearCell(row, c);
    }
    else
    {
        // When the start moves left into an earlier note, that note is cut to end just before the
        // new start. A length of 5 at column 0 with a new start at column 2 becomes 2.
        const int earlier = FindNoteStart(row, newColumn);
        if (earlier >= 0 && earlier < newColumn)
            mNotes.At(row, earlier) = static_cast<float>(newColumn - earlier);
        const float newLength = length + static_cast<float>(column - newColumn);
        if (!(newLength > 0.0f))
            return true;
        start(newLength);
        // Clears the old start as well as any other start swallowed on the way. The note's values
        // were read before this loop, which would otherwise have reset them.
        for (int c = newColumn + 1; c <= column; ++c)
            ClearCell(row, c);
    }
    // The edited note follows only if it was the hovered one, so this comparison has to come
    // before mHovered is overwritten.
    if (mEditedNote == mHovered)
        mEditedNote = {row, newColumn};
    mHovered = {row, newColumn};
    return true;
}

// The end is the last covered column, inclusive: start 2 and end 4 store a length of 3. Starts
// inside the new span are cleared first, so no second note lies hidden beneath this one.
bool RivozRoll::SetNoteEnd(std::int32_t row, std::int32_t start, std::int32_t end)
{
    if (!Inside(row, start) || !Inside(row, end) || end < start || FindNoteStart(row, start) < 0)
        return false;
    for (int c = start + 1; c <= end; ++c)
        ClearCell(row, c);
    mNotes.At(row, start) = static_cast<float>(end - start + 1);
    return true;
}

// Here the end is start + length - 1 and may be fractional, down to start - 0.5 for a half-step
// note. Start 2 with end 3.5 stores 2.5 and clears columns 3 and 4, the last one being only half
// covered.
bool RivozRoll::SetNoteEndHalf(std::int32_t row, std::int32_t start, float end)
{
    if (!Inside(row, start) || !(end < static_cast<float>(mStepCount)) || end < static_cast<float>(start) - 0.5f ||
        FindNoteStart(row, start) < 0)
        return false;
    const int last = std::min(mStepCount - 1, SaturateToInt32(std::ceil(end)));
    for (int c = start + 1; c <= last; ++c)
        ClearCell(row, c);
    mNotes.At(row, start) = end - static_cast<float>(start) + 1.0f;
    return true;
}

// Moves or copies a whole note with its two parameter values. The source may be any covered cell;
// a length of 0 means that the stored length is taken. True can also mean that the note was left
// where it was, at the column limit or when it does not fit.
bool RivozRoll::MoveNote(std::int32_t row, std::int32_t column, std::int32_t newRow, std::int32_t newColumn,
                         bool keepSource, float length)
{
    if (!Inside(row, column) || !Inside(newRow, newColumn) || (row == newRow && column == newColumn))
        return false;
    if (LimitsColumns() &&
        StartsInColumn(newColumn, newColumn == column && mNotes.At(row, column) > 0.0f ? row : -1) >=
            mAttributes.mMaxStepsPerColumn)
    {
        mColumnOffset = mEndDelta = 0;
        return true;
    }
    const int source = FindNoteStart(row, column);
    if (source < 0)
        return true;
    column = source;
    // The release passes the lengths it measured before moving the first selected note, because an
    // earlier move in the same loop may have cut this one in the grid.
    const float value = length != 0.0f ? length : mNotes.At(row, column);
    const int n = SaturateToInt32(std::ceil(value));
    // A fractional note needs room for its partly covered cell too: a length of 2.5 takes 3 cells,
    // so with 16 steps it fits at column 13 but not at 14.
    if (n > mStepCount - newColumn)
        return true;
    const int covering = FindNoteStart(newRow, newColumn);
    if (covering >= 0 && !(newRow == row && covering == column))
        mNotes.At(newRow, covering) = static_cast<float>(newColumn - covering);
    // Both values are read before any target cell is written, as source and target can overlap
    // when a note moves by less than its length.
    const float param1 = Bound(kParam1) ? mParam1.At(row, column) : 0.0f;
    const float param2 = Bound(kParam2) ? mParam2.At(row, column) : 0.0f;
    if (!keepSource)
        mNotes.At(row, column) = 0.0f;
    for (int c = newColumn + 1; c < newColumn + n; ++c)
        mNotes.At(newRow, c) = 0.0f;
    mNotes.At(newRow, newColumn) = value;
    // The parameters are written to each covered cell, not just to the start, whereas the length
    // stands in the start cell alone.
    for (int c = newColumn; c < newColumn + n; ++c)
    {
        if (Bound(kParam1))
            mParam1.At(newRow, c) = param1;
        if (Bound(kParam2))
            mParam2.At(newRow, c) = param2;
    }
    if (mEditedNote == mHovered)
        mEditedNote = {newRow, newColumn};
    mHovered = {newRow, newColumn};
    return true;
}

// A length of 0 and the full step count are both allowed. Without polyrhythm the rows share one
// length, so whichever row is dragged, each entry gets the new value.
bool RivozRoll::SetTrackLength(std::int32_t row, std::int32_t length)
{
    if (row < 0 || row >= mRows || length < 0 || length > mStepCount)
        return false;
    if (mPolyrhythm)
        mTrackLengths[static_cast<std::size_t>(row)] = static_cast<float>(length);
    else
        std::fill(mTrackLengths.begin(), mTrackLengths.end(), static_cast<float>(length));
    CLog::GetInstance().Log("gui", CLog::kDebug, "[RivozRoll Row ", row, "]: Moving Track Length to ", length);
    return true;
}

bool RivozRoll::AdjustParam(StepGrid& grid, float& base, std::int32_t row, std::int32_t column, float delta)
{
    if (!Inside(row, column) || grid.mCells.empty())
        return false;
    // The delta is the whole distance since the press, not since the last event, so it must be
    // added to the value held when the drag began. -1 marks a base not yet taken; it cannot be
    // mistaken for a value in 0..1, and mouseUp restores it.
    if (base == -1.0f)
        base = grid.At(row, column);
    // With a base of 0.5 and a sensitivity of 0.004, a drag of 50 pixels upwards gives a delta of
    // 0.2 and so 0.7.
    const float value = std::clamp(base + delta, 0.0f, 1.0f);
    const int end = column + std::clamp(SaturateToInt32(mNotes.At(row, column)), 0, mStepCount - column);
    for (int c = column; c < end; ++c)
        grid.At(row, c) = value;
    repaint();
    return true;
}

bool RivozRoll::AdjustParam1(std::int32_t row, std::int32_t column, float delta)
{
    return AdjustParam(mParam1, mParam1Base, row, column, delta);
}

bool RivozRoll::AdjustParam2(std::int32_t row, std::int32_t column, float delta)
{
    return AdjustParam(mParam2, mParam2Base, row, column, delta);
}

// Selects notes that touch the rectangle, even if they start to the left of it. Cells outside the
// grid find no note and are passed over.
void RivozRoll::SelectRect(std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height)
{
    mLengthAtPress = mEditedLength;
    mSelection.clear();
    for (int c = column; c < column + width; ++c)
        for (int r = row; r < row + height; ++r)
        {
            const int s = FindNoteStart(r, c);
            if (s < 0)
                continue;
            const RollCell note{r, s};
            // A long note is met once for each of its cells in the rectangle, but must be listed
            // once, or the release would move or resize it twice.
            if (std::find(mSelection.begin(), mSelection.end(), note) == mSelection.end())
                mSelection.push_back(note);
        }
    repaint();
}

// ---- hover --------------------------------------------------------------------------------------

void RivozRoll::UpdateHoverMode(float x, float y)
{
    if (mRows <= 0 || mStepCount <= 0)
        return;
    const RollAttributes& a = mAttributes;
    const float colW = static_cast<float>(getWidth()) / static_cast<float>(mStepCount);
    const float rowH = static_cast<float>(getHeight()) / static_cast<float>(mRows);
    const RollCell cell = CellAt(x, y);
    int s = -1;
    if (a.mHalfSteps)
    {
        const auto [row, position] = CellAtHalf(x, y);
        s = FindNoteStartHalf(row, position);
    }
    else
        s = FindNoteStart(cell.mRow, cell.mColumn);
    // Over a note the hovered cell is the note's start rather than the cell under the pointer, so
    // moving along one note does not count as a change in mouseMove.
    mHovered = {cell.mRow, s >= 0 ? s : cell.mColumn};

    if (Bound(kTrackLength) && cell.mRow >= 0 && cell.mRow < mRows)
    {
        // The track-length handle reaches a third of a column to each side of the row's end and is
        // tested before the notes, so it wins over them. With columns of 30 pixels and a length of
        // 8 it spans 230 to 250.
        const float t = mTrackLengths[static_cast<std::size_t>(cell.mRow)];
        if (t * colW - colW / 3.0f < x && x < (t + 1.0f / 3.0f) * colW)
        {
            mMode = RollMouseMode::TrackLength;
            return;
        }
    }
    if (s < 0)
    {
        // A running lasso survives the analysis over empty cells; the release ends it. Elsewhere
        // None marks an empty cell, which the release turns into a new note.
        if (mMode != RollMouseMode::Lasso)
            mMode = RollMouseMode::None;
        return;
    }
    const bool shift = juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
    const bool topQuarter = a.mDragTopStep && static_cast<float>(cell.mRow) * rowH <= y &&
                            y < static_cast<float>(cell.mRow) * rowH + rowH / 4.0f;
    // Without step editing notes cannot be moved or resized; the only drags left on a note are
    // those of the two parameters, with shift choosing param 2.
    if (!a.mStepEdit)
    {
        if (!a.mDragTopStep)
            mMode = RollMouseMode::None;
        else if (Bound(kParam2) && shift)
            mMode = RollMouseMode::DragParam2;
        else
            mMode = Bound(kParam1) ? RollMouseMode::DragParam1 : RollMouseMode::None;
        return;
    }
    const float length = mNotes.At(cell.mRow, s);
    const float xc = static_cast<float>(cell.mColumn) * colW;
    float zone = colW / 3.0f;
    bool lastCell = cell.mColumn == SaturateToInt32(static_cast<float>(s) + length - 1.0f);
    float rightEdge = static_cast<float>(SaturateToInt32(static_cast<float>(s) + length - 1.0f)) * colW + colW;
    if (a.mHalfSteps)
    {
        // In half steps the last position can fall between two columns, so either neighbour counts
        // as the last cell. A length of 2.5 at column 2 gives 3.5: columns 3 and 4 qualify, and
        // with 30-pixel columns the right edge is at 135.
        const float lastPosition = static_cast<float>(s) + length - 1.0f;
        lastCell = std::abs(static_cast<float>(cell.mColumn) - lastPosition) <= 0.5f;
        rightEdge = colW * lastPosition + colW;
        if (length < 1.0f)
            zone = colW / 6.0f;
    }
    if (a.mNotesResizing)
    {
        if (cell.mColumn == s && xc < x && x < xc + zone)
        {
            mMode = RollMouseMode::ResizeStart;
            return;
        }
        if (lastCell && rightEdge - zone < x && x < rightEdge)
        {
            mMode = RollMouseMode::ResizeEnd;
            return;
        }
    }
    if (topQuarter)
    {
        if (Bound(kParam2) && shift)
            mMode = RollMouseMode::DragParam2;
        else if (Bound(kParam1))
            mMode = RollMouseMode::DragParam1;
        else if (!Bound(kParam2))
            mMode = RollMouseMode::Move;
        return;
    }
    mMode = RollMouseMode::Move;
}

void RivozRoll::ApplyHoverCursor()
{
    juce::MouseCursor::StandardCursorType cursor = juce::MouseCursor::NormalCursor;
    switch (mMode)
    {
    case RollMouseMode::ResizeStart:
        if (mAttributes.mNotesResizing)
            cursor = juce::MouseCursor::LeftEdgeResizeCursor;
        break;
    case RollMouseMode::ResizeEnd:
        if (mAttributes.mNotesResizing)
            cursor = juce::MouseCursor::RightEdgeResizeCursor;
        break;
    case RollMouseMode::Move:
        cursor = juce::MouseCursor::UpDownLeftRightResizeCursor;
        break;
    case RollMouseMode::TrackLength:
        cursor = juce::MouseCursor::LeftRightResizeCursor;
        break;
    case RollMouseMode::DragParam1:
    case RollMouseMode::DragParam2:
        cursor = juce::MouseCursor::UpDownResizeCursor;
        break;
    default:
        break;
    }
    setMouseCursor(cursor);
}

// The mode found here is the one that a following press and drag use, as mouseDown does no hover
// analysis of its own.
void RivozRoll::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    const RollCell before = mHovered;
    UpdateHoverMode(event.position.x, event.position.y);
    ApplyHoverCursor();
    if (mMode != RollMouseMode::None && mHovered != before)
        EmitEditedNoteSignals();
}

// ---- press, drag, release -----------------------------------------------------------------------

void RivozRoll::mouseDown(const juce::MouseEvent& event)
{
    // Comes first because the early return below relies on it: the current cell stays unset, so a
    // plain click outside the selection only drops the selection and the release adds no note.
    ResetEditState();
    mPressOrigin = getScreenPosition();
    SmartComponent::mouseDown(event);
    // Opens the gesture that mouseUp closes with EndPress, after it has written the parameters;
    // the early return below happens inside it too.
    GetPressEditScope().BeginPress();
    const RollCell cell = CellAt(event.position.x, event.position.y);
    if (!mSelection.empty() && !InSelectedNote(cell))
    {
        mSelection.clear();
        repaint();
        return;
    }
    if (mAttributes.mHalfSteps)
    {
        const auto [row, position] = CellAtHalf(event.position.x, event.position.y);
        const int s = FindNoteStartHalf(row, position);
        mCurrent = {row, s >= 0 ? s : SaturateToInt32(position)};
    }
    else
    {
        const int s = FindNoteStart(cell.mRow, cell.mColumn);
        mCurrent = {cell.mRow, s >= 0 ? s : cell.mColumn};
    }
    // An empty or outside cell gives 0 here; the drags measure their changes from this length.
    mLengthAtPress = mEditedLength = NoteAt(mCurrent);
    repaint();
}

// Finds the column offset and the preview length only; the grid changes on release, in
// MoveNoteStart.
void RivozRoll::DragResizeStart(RollCell cell)
{
    int d = cell.mColumn - mCurrent.mColumn;
    if (mAttributes.mMultiSelect && !mSelection.empty())
    {
        for (const RollCell& note : mSelection)
        {
            const float length = NoteAt(note);
            if (length - static_cast<float>(d) >= 1.0f)
            {
                if (note.mColumn + d < 0)
                    d = -note.mColumn;
            }
            else
                d = SaturateToInt32(length - 1.0f);
        }
        mColumnOffset = d;
        mEditedLength = mLengthAtPress - static_cast<float>(d);
        return;
    }
    const float diff = mLengthAtPress - static_cast<float>(d);
    if (!mAttributes.mHalfSteps)
    {
        // Dragging a length of 3 five columns to the right would leave -2, so the offset stops at
        // 2 and the length at 1.
        if (diff < 1.0f)
            d = SaturateToInt32(mLengthAtPress) - 1;
        mEditedLength = std::max(diff, 1.0f);
    }
    else
    {
        // A fractional note may shrink to half a step: a length of 2.5 dragged by 3 gets the
        // offset 2 and the length 0.5. A whole-step note stops at 1.
        if (diff < 0.5f)
            d = SaturateToInt32(std::ceil(mLengthAtPress)) - 1;
        const bool fractional = mLengthAtPress != std::floor(mLengthAtPress);
        mEditedLength = std::max(diff, fractional ? 0.5f : 1.0f);
    }
    mColumnOffset = d;
}

void RivozRoll::DragResizeEnd(RollCell cell, const juce::MouseEvent& event)
{
    float most = static_cast<float>(mStepCount - mCurrent.mColumn - 1);
    // The lower limit of the change, which keeps the shortest note at one step: lengths of 4 and 2
    // give -3 and -1, so -1 holds for all.
    float least = 1.0f - mLengthAtPress;
    for (const RollCell& note : mSelection)
    {
        most = std::min(most, static_cast<float>(mStepCount - note.mColumn - 1));
        least = std::max(least, 1.0f - NoteAt(note));
    }
    if (!mAttributes.mHalfSteps)
    {
        // The change that puts the last cell under the pointer: a note at column 2 with length 3
        // and the pointer in column 6 gives 2, so a length of 5 ending in column 6.
        int delta = cell.mColumn - SaturateToInt32(mLengthAtPress) - mCurrent.mColumn + 1;
        if (delta < SaturateToInt32(least))
            delta = SaturateToInt32(least);
        else if (delta > SaturateToInt32(most))
            delta = SaturateToInt32(most);
        mEndDelta = delta;
        mEditedLength = mLengthAtPress + static_cast<float>(delta);
        return;
    }
    const float position = CellAtHalf(event.position.x, event.position.y).second;
    // The half cell under the pointer becomes the note's last half: position 6.5 with a length of
    // 3 at column 2 gives 2, so the note ends at 7.0.
    float delta = position - (static_cast<float>(mCurrent.mColumn) + mLengthAtPress - 0.5f);
    if (delta < least - 0.5f)
        delta = least - 0.5f;
    else if (delta > most)
        delta = most;
    // Only the whole part is kept here; the exact half-step result is in mEditedLength, which the
    // release uses.
    mEndDelta = SaturateToInt32(delta);
    mEditedLength = mLengthAtPress + delta;
}

void RivozRoll::DragMove(RollCell cell, const juce::MouseEvent& event)
{
    const juce::Point<int> down = event.getMouseDownPosition();
    const RollCell origin = CellAt(static_cast<float>(down.x), static_cast<float>(down.y));
    // The offset counts from the cell that was pressed, not from the note's start, so a note
    // grabbed in its middle does not jump.
    mColumnOffset = cell.mColumn - origin.mColumn;
    mRowOffset = cell.mRow - origin.mRow;
    // The free steps to the right of the note: with 16 steps, column 10 and length 3 this is 3.
    const int ahead = SaturateToInt32(static_cast<float>(mStepCount) -
                            (static_cast<float>(mCurrent.mColumn) + mLengthAtPress));
    if (!mSelection.empty())
    {
        int lowColumn = -mCurrent.mColumn, highColumn = ahead;
        int lowRow = -mCurrent.mRow, highRow = mRows - 1 - mCurrent.mRow;
        for (const RollCell& note : mSelection)
        {
            // Each selected note narrows the common range, so the group stops together at the edge
            // of the grid and keeps its shape.
            lowColumn = std::max(lowColumn, -note.mColumn);
            highColumn =
                std::min(highColumn, SaturateToInt32(static_cast<float>(mStepCount) -
                                           (static_cast<float>(note.mColumn) + NoteAt(note))));
            lowRow = std::max(lowRow, -note.mRow);
            highRow = std::min(highRow, mRows - 1 - note.mRow);
        }
        mColumnOffset = std::max(lowColumn, std::min(highColumn, mColumnOffset));
        mRowOffset = std::max(lowRow, std::min(highRow, mRowOffset));
        return;
    }
    mColumnOffset = std::min(ahead, std::max(-mCurrent.mColumn, mColumnOffset));
}

void RivozRoll::DragFree(RollCell cell)
{
    // CellAt can return one past the last row or column on the far edges, which must not reach the
    // grid or widen the lasso.
    const RollCell clamped{std::min(mRows - 1, cell.mRow), std::min(mStepCount - 1, cell.mColumn)};
    // Back on the hovered cell the lasso is dropped: the release then treats the gesture as a click.
    if (mAttributes.mMultiSelect && cell != mHovered)
    {
        mMode = RollMouseMode::Lasso;
        // The rectangle includes both corner cells, hence the + 1: from hovered column 5 back to
        // column 2 it starts at 2 and is 4 wide.
        mLasso = {std::min(clamped.mColumn, mHovered.mColumn), std::min(clamped.mRow, mHovered.mRow),
                  std::abs(mHovered.mColumn - clamped.mColumn) + 1, std::abs(mHovered.mRow - clamped.mRow) + 1};
        SelectRect(mLasso.getX(), mLasso.getY(), mLasso.getWidth(), mLasso.getHeight());
        EmitEditedNoteSignals();
        repaint();
    }
    else if (mAttributes.mFreeDraw)
    {
        // A mode other than None also keeps the release from adding a further note for the same
        // stroke.
        mMode = RollMouseMode::FreeDraw;
        AddNote(clamped.mRow, clamped.mColumn);
        mCurrent = clamped;
        PushToParameters();
        EmitEditedNoteSignals();
        repaint();
    }
    else
    {
        mMode = RollMouseMode::None;
        EmitEditedNoteSignals();
    }
}

void RivozRoll::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    // The roll may scroll under the pointer: the position is taken as if it had stayed put.
    const juce::Point<float> moved = (getScreenPosition() - mPressOrigin).toFloat();
    const juce::Point<float> at = event.position - moved;
    const RollCell cell = CellAt(at.x, at.y);
    // With the right button held the drag erases each note it passes over, whatever mode the hover
    // had set.
    if (event.mods.isRightButtonDown())
    {
        if (DeleteNote(cell.mRow, cell.mColumn, true))
            repaint();
        return;
    }
    if (mEditedNote != mHovered)
        mEditedNote = {};
    const bool resizing = mAttributes.mNotesResizing;
    switch (mMode)
    {
    case RollMouseMode::ResizeStart:
        if (resizing)
        {
            DragResizeStart(cell);
            repaint();
        }
        EmitEditedNoteSignals();
        break;
    case RollMouseMode::ResizeEnd:
        if (resizing)
        {
            DragResizeEnd(cell, event);
            repaint();
        }
        EmitEditedNoteSignals();
        break;
    case RollMouseMode::Move:
        DragMove(cell, event);
        EmitEditedNoteSignals();
        repaint();
        break;
    case RollMouseMode::TrackLength:
    {
        const float width = static_cast<float>(getWidth());
        // Adding half a column rounds the pointer to the nearest column border. With 16 steps over
        // 480 pixels, x = 230 becomes 245 and gives 8, while x = 220 becomes 235 and gives 7.
        const float x = std::clamp(static_cast<float>(getWidth() / std::max(1, mStepCount)) * 0.5f + event.position.x,
                                   0.0f, width);
        const bool set =
            width > 0.0f && SetTrackLength(mCurrent.mRow, SaturateToInt32(x / width * static_cast<float>(mStepCount)));
        EmitEditedNoteSignals();
        if (set)
            repaint();
        break;
    }
    case RollMouseMode::DragParam1:
    case RollMouseMode::DragParam2:
    {
        // The distance is taken from the press, as AdjustParam expects. Screen y grows downwards,
        // so the sign is turned below to make an upward drag raise the value.
        const float dy = std::round(event.position.y - event.mouseDownPosition.y);
        if (mMode == RollMouseMode::DragParam1)
            AdjustParam1(mCurrent.mRow, mCurrent.mColumn, -dy * mAttributes.mParam1Sensitivity);
        else
            AdjustParam2(mCurrent.mRow, mCurrent.mColumn, -dy * mAttributes.mParam2Sensitivity);
        EmitEditedNoteSignals();
        break;
    }
    default:
        DragFree(cell);
        break;
    }
}

// Turns the previewed offsets into grid changes. lengths[i] belongs to mSelection[i], so the
// selection must not be reordered or resized between measuring and this call.
bool RivozRoll::ReleaseByMode(const juce::MouseEvent& event, const std::vector<float>& lengths)
{
    bool changed = false;
    const bool resizing = mAttributes.mNotesResizing;
    const bool half = mAttributes.mHalfSteps;
    switch (mMode)
    {
    case RollMouseMode::ResizeStart:
        if (!resizing)
            break;
        if (!mSelection.empty())
            for (RollCell& note : mSelection)
            {
                changed |= MoveNoteStart(note.mRow, note.mColumn, note.mColumn + mColumnOffset);
                // At the column limit MoveNoteStart sets mColumnOffset to 0, so adding it after
                // the call, not before, leaves the entry on the note's real start.
                note.mColumn += mColumnOffset;
            }
        else
            changed = MoveNoteStart(mCurrent.mRow, mCurrent.mColumn, mCurrent.mColumn + mColumnOffset);
        break;
    case RollMouseMode::ResizeEnd:
        if (!resizing)
            break;
        if (!mSelection.empty())
            for (std::size_t i = 0; i < mSelection.size(); ++i)
            {
                const RollCell note = mSelection[i];
                // The change made to the pressed note is applied to each note's own length: if the
                // pressed one went from 3 to 5, a selected note of 2 becomes 4.
                const float length = mEditedLength - mLengthAtPress + lengths[i];
                changed |= half ? SetNoteEndHalf(note.mRow, note.mColumn,
                                                 static_cast<float>(note.mColumn) + length - 1.0f)
                                : SetNoteEnd(note.mRow, note.mColumn, note.mColumn + SaturateToInt32(length) - 1);
            }
        else
            changed = half ? SetNoteEndHalf(mCurrent.mRow, mCurrent.mColumn,
                                            static_cast<float>(mCurrent.mColumn) + mEditedLength - 1.0f)
                           : SetNoteEnd(mCurrent.mRow, mCurrent.mColumn, mCurrent.mColumn + SaturateToInt32(mEditedLength) - 1);
        break;
    case RollMouseMode::Move:
    {
        // Alt is read at the release, so it can be pressed or let go during the drag to choose
        // between copying and moving.
        const bool copy = event.mods.isAltDown();
        if (!mSelection.empty())
            for (std::size_t i = 0; i < mSelection.size(); ++i)
            {
                RollCell& note = mSelection[i];
                const RollCell to{std::min(mRows - 1, note.mRow + mRowOffset), note.mColumn + mColumnOffset};
                changed |= MoveNote(note.mRow, note.mColumn, to.mRow, to.mColumn, copy, lengths[i]);
                note = to;
            }
        else
            changed = MoveNote(mCurrent.mRow, mCurrent.mColumn, std::min(mRows - 1, mCurrent.mRow + mRowOffset),
                               mCurrent.mColumn + mColumnOffset, copy, 0.0f);
        break;
    }
    case RollMouseMode::Lasso:
        repaint();
        break;
    default:
        break;
    }
    return changed;
}

void RivozRoll::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    const RollAttributes& a = mAttributes;
    // Measured before ReleaseByMode, which rewrites the grid from which these lengths come.
    std::vector<float> lengths;
    if (a.mMultiSelect)
        for (const RollCell& note : mSelection)
            lengths.push_back(NoteAt(note));
    bool changed = ReleaseByMode(event, lengths);
    if (event.mods.isRightButtonDown())
    {
        if (a.mStepEdit)
            changed = DeleteNote(mCurrent.mRow, mCurrent.mColumn, true);
    }
    else
    {
        // None is left here when the press was on an empty cell or a drag came back to it: this is
        // the click that adds a note.
        if (a.mStepEdit && mMode == RollMouseMode::None)
            changed = AddNote(mCurrent.mRow, mCurrent.mColumn);
        if (mEdit)
        {
            const int s = FindNoteStart(mCurrent.mRow, mCurrent.mColumn);
            mEditedNote = s >= 0 ? RollCell{mCurrent.mRow, s} : RollCell{};
            changed = true;
        }
    }
    if (!a.mShowSelectedStep)
        ResetEditState();
    if (a.mMultiSelect)
    {
        std::erase(mSelection, RollCell{});
        if (!mSelection.empty())
        {
            // The offsets are already in the grid by now; left standing, they would be counted
            // again on top of the moved notes. The first selected note then stands for the group
            // as the current cell.
            mColumnOffset = mRowOffset = mEndDelta = 0;
            mCurrent = mSelection.front();
            mLengthAtPress = mEditedLength = NoteAt(mCurrent);
        }
    }
    mParam1Base = mParam2Base = -1.0f;
    mHovered = {};
    // Needed because UpdateHoverMode keeps Lasso over empty cells; otherwise the next click there
    // would not add a note.
    if (mMode == RollMouseMode::Lasso)
        mMode = RollMouseMode::None;
    // The write has to come before EndPress, so that it falls inside the gesture opened by
    // mouseDown.
    PushToParameters();
    GetPressEditScope().EndPress();
    EmitEditedNoteSignals();
    if (changed || !a.mStepEdit)
        repaint();
}

// ---- keys ---------------------------------------------------------------------------------------

bool RivozRoll::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::deleteKey && mAttributes.mDelKey)
    {
        if (mSelection.empty())
        {
            if (!mCurrent.IsSet())
                return false;
            DeleteNote(mCurrent.mRow, mCurrent.mColumn, true);
        }
        else
        {
            // The selection is left alone during the loop, since erasing from it would invalidate
            // the iteration; it is cleared as a whole afterwards.
            for (const RollCell& note : mSelection)
                DeleteNote(note.mRow, note.mColumn, false);
            mSelection.clear();
            ResetEditState();
        }
        PushToParameters();
        return true;
    }
    // Select all changes only the selection, so nothing is written to the parameters, and the key
    // is still reported as unused.
    if (mAttributes.mSelectAll && key.getModifiers().isCtrlDown() &&
        (key.getKeyCode() == 'A' || key.getKeyCode() == 'a'))
        SelectRect(0, 0, mStepCount, mRows);
    return false;
}

} // namespace Corvane::JuceCorvaneLib
