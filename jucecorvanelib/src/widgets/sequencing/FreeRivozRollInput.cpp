// The free rivoz roll's mouse and key gestures.
#include "jucecorvanelib/src/widgets/sequencing/FreeRivozRollShared.h"

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::kRivozNoteHighlighted;
using DeclarativeUI::kRivozNoteHovered;
using DeclarativeUI::kRivozNoteSelected;
using DeclarativeUI::kRivozRollMaxNotes;
using FreeRollShared::kMinLength;
using FreeRollShared::Selected;

namespace
{
/// Pixels of vertical drag, over the roll's height, per velocity unit.
constexpr float kVelocityPerHeight = 2540.0f;

bool SameNotes(const FreeNoteList& a, const FreeNoteList& b) noexcept
{
    if (a.mCount != b.mCount)
        return false;
    for (std::uint32_t i = 0; i < a.mCount && i < kRivozRollMaxNotes; ++i)
    {
        const FreeNote& x = a.mNotes[i];
        const FreeNote& y = b.mNotes[i];
        if (x.mStart != y.mStart || x.mLength != y.mLength || x.mPitch != y.mPitch || x.mVelocity != y.mVelocity ||
            x.mChannel != y.mChannel || x.mFlags != y.mFlags || x.mEnteredPitch != y.mEnteredPitch)
            return false;
    }
    return true;
}
} // namespace

template <std::uint32_t N> void FreeRivozRoll<N>::HitTest(int x, int y, const juce::ModifierKeys& mods)
{
    const float step = StepAt(static_cast<float>(x));
    const float row = RowAt(static_cast<float>(y));
    EmitHoveredNote(static_cast<int>(row) + static_cast<int>(mMinMidiNote));
    mEditedNote = -1;
    const FreeNoteList& notes = *mNotes;
    const auto wanted = static_cast<std::uint8_t>(static_cast<int>(std::floor(row)));
    for (std::uint32_t i = 0; i < notes.mCount && mEditedNote < 0; ++i)
    {
        const FreeNote& note = notes.mNotes[i];
        if (static_cast<std::uint8_t>(note.mPitch - mMinMidiNote) == wanted && note.mStart <= step &&
            step < note.mStart + note.mLength)
            mEditedNote = static_cast<int>(i);
    }
    if (mEditedNote < 0)
    {
        if (mMode != kRectangle)
            mMode = kIdle;
        return;
    }
    const FreeNote& note = notes.mNotes[static_cast<std::size_t>(mEditedNote)];
    if (note.mLength == 0.0f)
        return;
    if (mods.isAltDown())
        mMode = kVelocity;
    else if (mods.isShiftDown())
        mMode = kShiftClick;
    else
    {
        const float colW = ColW();
        const float xoff = static_cast<float>(x) - note.mStart * colW;
        const float edge = std::min(0.3f * note.mLength * colW, 15.0f * GetScale());
        mMode = xoff < edge ? kResizeStart : xoff < note.mLength * colW - edge ? kMove : kResizeEnd;
    }
}

template <std::uint32_t N> void FreeRivozRoll<N>::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    const int before = mEditedNote;
    HitTest(event.x, event.y, event.mods);
    switch (mMode)
    {
    case kResizeStart: setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor); break;
    case kResizeEnd: setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor); break;
    case kMove: setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor); break;
    case kVelocity: setMouseCursor(juce::MouseCursor::UpDownResizeCursor); break;
    default: setMouseCursor(juce::MouseCursor::NormalCursor); break;
    }
    if (mEditedNote == before)
        return;
    FreeNoteList& shown = Shown();
    if (before >= 0 && static_cast<std::uint32_t>(before) < shown.mCount)
        shown.mNotes[static_cast<std::size_t>(before)].mFlags &= static_cast<std::uint8_t>(~kRivozNoteHovered);
    if (mEditedNote >= 0 && static_cast<std::uint32_t>(mEditedNote) < shown.mCount)
        shown.mNotes[static_cast<std::size_t>(mEditedNote)].mFlags |= kRivozNoteHovered;
    NotifyNotes(shown);
    repaint();
}

template <std::uint32_t N> void FreeRivozRoll<N>::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    EmitHoveredNote(-1);
}

template <std::uint32_t N> void FreeRivozRoll<N>::mouseDown(const juce::MouseEvent& event)
{
    CommitWorkingNotes();
    SmartComponent::mouseDown(event);
    GetPressEditScope().BeginPress();
    mDragStarted = false;
    HitTest(event.x, event.y, event.mods);
    mDownStep = StepAt(event.position.x);
    mDownRow = RowAt(event.position.y);
    FreeNoteList& notes = *mNotes;
    for (std::uint32_t i = 0; i < notes.mCount; ++i)
        notes.mNotes[i].mFlags &= static_cast<std::uint8_t>(~(kRivozNoteHighlighted | kRivozNoteHovered));
    const bool shift = event.mods.isShiftDown();
    if (mMode == kIdle)
    {
        const float d = std::round(mDownStep);
        if (!shift)
            SetCursor(d);
        else
        {
            if (mRange.IsCursor())
                (d >= mRange.mStart ? mRange.mEnd : mRange.mStart) = d;
            else if (std::fabs(d - mRange.mStart) < std::fabs(d - mRange.mEnd))
                mRange.mStart = d;
            else
                mRange.mEnd = d;
            FitRange(mRange, false);
        }
    }
    else if (mEditedNote >= 0)
    {
        FreeNote& note = notes.mNotes[static_cast<std::size_t>(mEditedNote)];
        if (!Selected(note))
        {
            if (shift)
            {
                note.mFlags |= kRivozNoteSelected;
                if (mRange.IsCursor())
                    mRange = {note.mStart, note.mStart + note.mLength};
            }
            else
            {
                SetCursor(0.0f);
                note.mFlags |= kRivozNoteSelected;
                mRange = {note.mStart, note.mStart + note.mLength};
            }
            NotifyRange(mRange);
        }
        else if (shift && mMode == kShiftClick)
        {
            note.mFlags &= static_cast<std::uint8_t>(~kRivozNoteSelected);
            FitRange(mRange, true);
            mEditedNote = -1;
            FitRange(mRange, true);
        }
    }
    mEditing = true;
    mUseWorkingRange = mMode == kMove;
    *mWorkingNotes = notes;
    mWorkingRange = mRange;
    NotifyNotes(notes);
    repaint();
}

template <std::uint32_t N> void FreeRivozRoll<N>::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    const float step = StepAt(event.position.x);
    const float row = RowAt(event.position.y);
    mNoSnap = event.mods.isAltDown();
    float dX = step - mDownStep;
    const float dRow = row - mDownRow;
    *mWorkingNotes = *mNotes;
    FreeNoteList& working = *mWorkingNotes;
    const bool edit = !event.mods.isRightButtonDown();
    if (edit)
    {
        switch (mMode)
        {
        case kResizeStart:
        {
            if (mEditedNote < 0)
                break;
            const float anchor = mNotes->mNotes[static_cast<std::size_t>(mEditedNote)].mStart;
            if (!mDragStarted)
            {
                if (std::fabs(dX) > 1.0f)
                {
                    mDragStarted = true;
                    dX = Snap(dX, anchor);
                }
            }
            else if (!mNoSnap)
                dX = Snap(dX, anchor);
            for (std::uint32_t i = 0; i < working.mCount; ++i)
            {
                FreeNote& note = working.mNotes[i];
                if (!Selected(note))
                    continue;
                float t = dX;
                if (note.mStart + dX < 0.0f)
                    t = -note.mStart;
                else if ((note.mStart + note.mLength) - (note.mStart + dX) < kMinLength)
                    t = note.mLength - kMinLength;
                note.mStart += t;
                note.mLength -= t;
                ResolveOverlaps(working, i);
            }
            break;
        }
        case kResizeEnd: ResizeSelectedNotes(dX, true); break;
        case kMove:
            if (event.mods.isCommandDown())
            {
                const std::uint32_t count = working.mCount;
                for (std::uint32_t i = 0; i < count && working.mCount < N; ++i)
                    if (Selected(working.mNotes[i]))
                    {
                        working.mNotes[working.mCount++] = working.mNotes[i];
                        working.mNotes[i].mFlags &= static_cast<std::uint8_t>(~kRivozNoteSelected);
                    }
            }
            MoveSelectedNotes(dX, static_cast<int>(dRow));
            break;
        case kVelocity:
        {
            const float h = static_cast<float>(std::max(1, getHeight()));
            const int v = static_cast<int>(-std::round(event.position.y - event.mouseDownPosition.y) *
                                           kVelocityPerHeight / h);
            for (std::uint32_t i = 0; i < working.mCount; ++i)
                if (Selected(working.mNotes[i]))
                    working.mNotes[i].mVelocity =
                        static_cast<std::uint8_t>(std::clamp(working.mNotes[i].mVelocity + v, 1, 127));
            break;
        }
        default:
            mMode = kRectangle;
            mUseWorkingRange = true;
            mSelectionRect = {std::min(mDownStep, step), std::min(mDownRow, row), std::fabs(mDownStep - step),
                              std::fabs(mDownRow - row)};
            SelectInRectangle(mSelectionRect);
            break;
        }
    }
    NotifyNotes(working);
    if (mEditedNote >= 0 && static_cast<std::uint32_t>(mEditedNote) < working.mCount)
        EmitHoveredNote(working.mNotes[static_cast<std::size_t>(mEditedNote)].mPitch);
    else
        EmitHoveredNote(static_cast<int>(row) + static_cast<int>(mMinMidiNote));
    if (edit)
        repaint();
}

template <std::uint32_t N> void FreeRivozRoll<N>::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mDragStarted = false;
    mEditing = false;
    mUseWorkingRange = false;
    const float dX = StepAt(event.position.x) - mDownStep;
    const float dRow = RowAt(event.position.y) - mDownRow;
    switch (mMode)
    {
    case kResizeStart:
    case kResizeEnd:
        if (dX != 0.0f)
        {
            *mNotes = *mWorkingNotes;
            CompactNotes(0);
            WriteNotesToParameter(*mNotes);
        }
        break;
    case kMove:
        if (dX != 0.0f || static_cast<int>(dRow) != 0)
        {
            *mNotes = *mWorkingNotes;
            CompactNotes(0);
            WriteNotesToParameter(*mNotes);
            mRange = {std::max(mWorkingRange.mStart, 0.0f),
                      std::min(mWorkingRange.mEnd, static_cast<float>(mTrackMaxLength))};
            NotifyRange(mRange);
        }
        break;
    case kRectangle:
        mRange = mWorkingRange;
        *mNotes = *mWorkingNotes;
        WriteNotesToParameter(*mNotes);
        break;
    case kVelocity:
        if (dRow != 0.0f)
        {
            *mNotes = *mWorkingNotes;
            WriteNotesToParameter(*mNotes);
        }
        break;
    default: break;
    }
    if (mMode != kIdle && mMode != kShiftClick)
        repaint();
    if (mMode == kRectangle)
        mMode = kIdle;
    RefreshKeyAnchor();
    GetPressEditScope().EndPress();
}

template <std::uint32_t N> void FreeRivozRoll<N>::mouseDoubleClick(const juce::MouseEvent& event)
{
    HitTest(event.x, event.y, event.mods);
    AsOneEdit([&] {
        if (mEditedNote < 0)
        {
            AddNote(StepAt(static_cast<float>(event.x)), RowAt(static_cast<float>(event.y)));
            CompactNotes(0);
        }
        else
        {
            mNotes->mNotes[static_cast<std::size_t>(mEditedNote)].mStart = static_cast<float>(mTrackMaxLength) + 1.0f;
            CompactNotes(1);
        }
        RefreshKeyAnchor();
        WriteNotesToParameter(*mNotes);
    });
    repaint();
}

// ---- keys ---------------------------------------------------------------------------------------

template <std::uint32_t N> bool FreeRivozRoll<N>::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    const bool command = mods.isCommandDown();
    const auto is = [&](char letter) { return command && (code == letter || code == letter - 'A' + 'a'); };
    bool handled = true;
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        AsOneEdit([this] { DeleteSelection(); });
        RefreshKeyAnchor();
    }
    else if (is('A'))
    {
        CommitWorkingNotes();
        for (std::uint32_t i = 0; i < mNotes->mCount; ++i)
            mNotes->mNotes[i].mFlags |= kRivozNoteSelected;
        FitRange(mRange, true);
        RefreshKeyAnchor();
        NotifyNotes(*mNotes);
    }
    else if (is('D'))
        Duplicate();
    else if (is('C'))
        CopySelection();
    else if (is('X'))
    {
        CopySelection();
        AsOneEdit([this] { DeleteSelection(); });
        RefreshKeyAnchor();
    }
    else if (is('V'))
    {
        AsOneEdit([this] { PasteClipboard(false); });
        RefreshKeyAnchor();
    }
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey ||
             code == juce::KeyPress::rightKey)
        handled = ArrowKey(key);
    else
        handled = false;
    repaint();
    return handled;
}

template <std::uint32_t N> bool FreeRivozRoll<N>::ArrowKey(const juce::KeyPress& key)
{
    if (mKeyAnchorIndex < 0 || static_cast<std::uint32_t>(mKeyAnchorIndex) >= mNotes->mCount)
        return false;
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    float move = mKeyMoveDelta;
    int pitch = mKeyPitchDelta;
    float length = mKeyLengthDelta;
    float fraction = mKeyAnchorFraction;
    bool onGrid = mKeyAnchorOnGrid;
    const float anchorStart = mNotes->mNotes[static_cast<std::size_t>(mKeyAnchorIndex)].mStart;
    const auto fine = [&](float delta) {
        move += delta;
        const float at = anchorStart + move;
        fraction = at - std::floor(at);
        onGrid = fraction == 0.0f;
    };
    const bool right = code == juce::KeyPress::rightKey;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        pitch += (code == juce::KeyPress::upKey ? 1 : -1) * (mods.isShiftDown() ? 12 : 1);
    else if (mods.isShiftDown())
        length += (right ? 1.0f : -1.0f) * (mods.isAltDown() ? 0.025f : 1.0f);
    else if (mods.isAltDown())
        fine(right ? 0.025f : -0.025f);
    else if (fraction == 0.0f)
    {
        move += right ? 1.0f : -1.0f;
        onGrid = true;
    }
    else if (onGrid)
    {
        move += right ? fraction : fraction - 1.0f;
        onGrid = false;
    }
    else
    {
        move += right ? 1.0f - fraction : -fraction;
        onGrid = true;
    }

    *mPreviousWorkingNotes = *mWorkingNotes;
    *mWorkingNotes = *mNotes;
    mEditing = true;
    mNoSnap = true;
    mKeyEdit = true;
    mEditedNote = -1; // the edit follows the selection, not the last hovered note
    AsOneEdit([&] {
        ResizeSelectedNotes(length, false);
        MoveSelectedNotes(move, pitch);
        CompactNotes(0);
        if (!SameNotes(*mWorkingNotes, *mPreviousWorkingNotes))
        {
            mKeyMoveDelta = move;
            mKeyPitchDelta = pitch;
            mKeyLengthDelta = length;
            mKeyAnchorFraction = fraction;
            mKeyAnchorOnGrid = onGrid;
        }
        mNoSnap = false;
        mKeyEdit = false;
        WriteNotesToParameter(*mWorkingNotes);
    });
    return true;
}

// The roll's one size is instantiated in FreeRivozRoll.cpp; these are its members defined here.
template void FreeRivozRoll<kRivozRollMaxNotes>::HitTest(int x, int y, const juce::ModifierKeys& mods);
template void FreeRivozRoll<kRivozRollMaxNotes>::mouseMove(const juce::MouseEvent& event);
template void FreeRivozRoll<kRivozRollMaxNotes>::mouseExit(const juce::MouseEvent& event);
template void FreeRivozRoll<kRivozRollMaxNotes>::mouseDown(const juce::MouseEvent& event);
template void FreeRivozRoll<kRivozRollMaxNotes>::mouseDrag(const juce::MouseEvent& event);
template void FreeRivozRoll<kRivozRollMaxNotes>::mouseUp(const juce::MouseEvent& event);
template void FreeRivozRoll<kRivozRollMaxNotes>::mouseDoubleClick(const juce::MouseEvent& event);
template bool FreeRivozRoll<kRivozRollMaxNotes>::keyPressed(const juce::KeyPress& key);
template bool FreeRivozRoll<kRivozRollMaxNotes>::ArrowKey(const juce::KeyPress& key);

} // namespace Corvane::JuceCorvaneLib
