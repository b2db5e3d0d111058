/*
 * Records changes in transactions and walks back and forth through them. AddChange decides from
 * timing, gestures and names whether a change joins the current transaction or opens a new one;
 * `mPosition` counts the transactions in effect, and those from that index on can be redone. GoTo
 * sets a target, skips steps that a preset change makes needless, and lets Walk run the rest,
 * continuing through the message thread when a change needs more time. `mApplying` stays set for
 * the whole walk, so changes caused by undoing or redoing are not recorded.
 */
#include "wrapperlib/src/GUI/UndoSystem.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/PostWhileAlive.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace Corvane::WrapperLib
{

// ---- Transactions ------------------------------------------------------------------------------

void UndoTransaction::Add(std::unique_ptr<UndoableChange> change)
{
    // Searched from newest to oldest. A successful merge folds the new change into an existing
    // one, and the new object is then discarded.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        if ((*it)->TryMerge(*change))
        {
            // A change that has returned to its starting value is dropped, which can leave the
            // transaction empty until PruneEmptyTransactions runs. `std::next(it).base()` is the
            // forward iterator to the same element as `it`; the erase invalidates `it`, so the
            // loop must end here.
            if ((*it)->IsNoOp())
                changes.erase(std::next(it).base());
            applied = static_cast<int32_t>(changes.size());
            return;
        }
    changes.push_back(std::move(change));
    applied = static_cast<int32_t>(changes.size());
}

// Returns the `applied` value from which the walk would start at a preset change, or -1 if there
// is none. It mirrors the index arithmetic of StepUndo and StepRedo, and must change together with
// it.
int32_t UndoTransaction::SeekPresetChange(bool undo) const
{
    const auto isPreset = [](const std::unique_ptr<UndoableChange>& c) {
        return dynamic_cast<const PresetUndoableChange*>(c.get()) != nullptr;
    };
    const auto count = static_cast<int32_t>(changes.size());
    if (undo && undoInReverse)
    {
        // Undoing backwards, the earliest preset change is the last one reached, so the later
        // changes can be skipped. With a preset change at index 1 of 5, the result is 2: StepUndo
        // then undoes 1 and 0.
        for (int32_t k = 0; k < count; ++k)
            if (isPreset(changes[static_cast<size_t>(k)]))
                return k + 1;
        return -1;
    }
    // Undoing or redoing forwards, the last preset change counts. At index 3 of 5, undo gets 2 and
    // StepUndo takes 3 and 4; redo gets 3 and StepRedo takes the same two.
    for (int32_t k = count - 1; k >= 0; --k)
        if (isPreset(changes[static_cast<size_t>(k)]))
            return undo ? count - k : k;
    return -1;
}

// ---- Undo system ---------------------------------------------------------------------------------

UndoSystem::UndoSystem(Clock clock) : mClock(std::move(clock))
{
    // The fallback clock is monotonic and counts nanoseconds, so adjusting the system time does
    // not disturb the grouping.
    if (!mClock)
        mClock = [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count());
        };
}

// Continuations posted by PostResume hold this flag, and clearing it keeps them from running on a
// destroyed object.
UndoSystem::~UndoSystem()
{
    *mAlive = false;
}

void UndoSystem::AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                 const std::string& description)
{
    AddChange(std::make_unique<LambdaUndoableChange>(std::move(redo), std::move(undo), description));
}

std::string UndoSystem::GetTransactionName(int32_t index) const
{
    // Indices here are positions: 0 is the state before any transaction, and n names the
    // transaction stored at n - 1.
    if (index == 0)
        return "Initial State";
    const UndoTransaction* transaction = GetTransaction(index - 1);
    if (transaction == nullptr)
        return {};
    if (!transaction->name.empty())
        return transaction->name;
    if (transaction->changes.empty())
        return "<Empty Transaction>";
    std::string name;
    for (const auto& change : transaction->changes)
        name += (name.empty() ? "" : " | ") + change->GetDescription();
    return name;
}

const UndoTransaction* UndoSystem::GetTransaction(int32_t index) const
{
    return index >= 0 && index < GetTransactionCount() ? &mHistory[static_cast<size_t>(index)] : nullptr;
}

void UndoSystem::Undo()
{
    if (CanUndo())
        GoTo(mPosition - 1);
}

void UndoSystem::Redo()
{
    if (CanRedo())
        GoTo(mPosition + 1);
}

void UndoSystem::Clear()
{
    // Set while the history is destroyed, so a change recorded from a destructor is refused.
    mApplying = true;
    mHistory.clear();
    mPosition = 0;
    mTarget = 0;
    // Starts the quiet time in which AcceptsChange turns changes away.
    mLastClearTime = Now();
    mApplying = false;
    ++mWalkId; // a continuation still queued belongs to a history that is gone
    Notify();
}

void UndoSystem::BeginNamedTransaction(const std::string& name, bool undoInReverse)
{
    mNamedOpen = true;
    // The transaction is created by the first change that arrives, not here; until then its name
    // and undo order wait in members. A hint still pending is dropped, as it would replace the
    // name.
    mForceNew = true;
    mPendingUndoOrder = undoInReverse;
    mCurrentName = name;
    mHintPending = false;
}

void UndoSystem::EndNamedTransaction(bool mayContinue)
{
    mNamedOpen = false;
    // With `mayContinue`, a change that follows within the grouping window may still join the
    // transaction just closed; otherwise the next one opens its own.
    mForceNew = !mayContinue;
    mCurrentName.clear();
}

void UndoSystem::SetNextTransactionName(const std::string& name)
{
    if (mNamedOpen)
        return;
    mHintName = name;
    mHintTime = Now();
    mHintPending = true;
}

bool UndoSystem::HasPendingTransactionName() const
{
    return mHintPending && Now() - mHintTime < kGroupingWindow;
}

bool UndoSystem::AcceptsChange(int64_t now) const
{
    // Besides a running walk, the grouping window after the last step also blocks recording, so
    // late reactions to an undo do not become new changes and cut off the redo tail.
    return !mApplying && now - mLastStepTime >= kGroupingWindow && mEnabled && now - mLastClearTime >= kClearQuietTime;
}

bool UndoSystem::OpensTransaction(int64_t now, int64_t previousChange) const
{
    // Without a transaction to join, or with some left to redo, a new one is unavoidable.
    // Otherwise a pause opens one, except inside a named transaction or in the middle of a
    // gesture: a slow drag stays one transaction however long its pauses are.
    return !CanUndo() || CanRedo() || mForceNew ||
           (!mNamedOpen && now - previousChange >= kGroupingWindow && (mEditSet.empty() || mGestureStarted));
}

bool UndoSystem::WouldStartNewTransaction() const
{
    const int64_t now = Now();
    return AcceptsChange(now) && OpensTransaction(now, mLastChangeTime);
}

void UndoSystem::SetUndoOrder(bool undoInReverse)
{
    if (!AcceptsChange(Now()))
        return;
    // If the next change will open a transaction, the order waits for it; otherwise it applies to
    // the latest one.
    if (mForceNew)
        mPendingUndoOrder = undoInReverse;
    else if (!mHistory.empty())
        mHistory.back().undoInReverse = undoInReverse;
}

void UndoSystem::AddListener(Listener* listener)
{
    if (listener != nullptr)
        mListeners.insert(listener);
}

void UndoSystem::RemoveListener(Listener* listener)
{
    mListeners.erase(listener);
}

void UndoSystem::Notify()
{
    // A listener may add or remove listeners: walk a copy, skipping those removed meanwhile.
    const std::set<Listener*> listeners = mListeners;
    for (Listener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->OnUndoSystemChanged();
}

void UndoSystem::AddChange(std::unique_ptr<UndoableChange> change)
{
    if (!change)
        return;
    const int64_t now = Now();
    if (!AcceptsChange(now))
        return; // the change is deleted unrecorded
    // Kept before it is overwritten: OpensTransaction measures the pause since the previous
    // change, which would otherwise come out as 0.
    const int64_t previousChange = mLastChangeTime;
    mLastChangeTime = now;
    if (mHintPending && now - mHintTime < kGroupingWindow)
    {
        mForceNew = true;
        mCurrentName = mHintName;
    }
    // A hint serves one recorded change, and is dropped here even if it had expired.
    mHintPending = false;

    if (OpensTransaction(now, previousChange))
    {
        // Recording after an undo discards the transactions that could have been redone.
        mHistory.erase(mHistory.begin() + mPosition, mHistory.end());
        UndoTransaction& transaction = mHistory.emplace_back();
        transaction.name = mCurrentName;
        if (mNamedOpen)
            transaction.undoInReverse = mPendingUndoOrder;
        transaction.Add(std::move(change));
        mPosition = GetTransactionCount();
        mForceNew = false;
        mCurrentName.clear();
    }
    else
        mHistory[static_cast<size_t>(mPosition - 1)].Add(std::move(change));

    // The gesture's first change has been placed; from now on pauses within the gesture no longer
    // split it.
    mGestureStarted = false;
    PruneEmptyTransactions();
    Notify();
}

void UndoSystem::PruneEmptyTransactions()
{
    // During a gesture a value may pass through its starting point and move on, so an emptied
    // transaction is kept for the changes still to come.
    if (!mEditSet.empty())
        return;
    const auto empty = [](const UndoTransaction& t) { return t.changes.empty(); };
    // Counted before the removal, because only empties below `mPosition` shift it. With 4
    // transactions, position 3 and empties at 1 and 3, two remain and the position becomes 2.
    const auto applied = static_cast<int32_t>(std::count_if(mHistory.begin(), mHistory.begin() + mPosition, empty));
    const auto before = mHistory.size();
    mHistory.erase(std::remove_if(mHistory.begin(), mHistory.end(), empty), mHistory.end());
    mPosition -= applied;
    if (mHistory.size() != before)
        Notify();
}

void UndoSystem::BeginGesture(int32_t id)
{
    // Of several overlapping gestures, just the first may open a new transaction.
    if (mEditSet.empty())
        mGestureStarted = true;
    mEditSet.insert(id);
}

void UndoSystem::EndGesture(int32_t id)
{
    mEditSet.erase(id);
    // If the gesture recorded something, the grouping window restarts at its end, so a change
    // right after it still joins.
    if (!mGestureStarted)
        mLastChangeTime = Now();
    PruneEmptyTransactions();
}

// ---- The walk ----------------------------------------------------------------------------------------

void UndoSystem::GoTo(int32_t index)
{
    // A request made during a walk, for instance from a change's own callback, is ignored.
    if (index < 0 || index > GetTransactionCount() || mApplying)
        return;
    mTarget = index;
    mApplying = true;
    // Makes any continuation still queued from an earlier walk ineffective.
    ++mWalkId;
    SkipToPresetChange();
    Walk();
}

void UndoSystem::SkipToPresetChange()
{
    if (mTarget < mPosition)
    {
        // Searched from the target upwards, so the preset change found is the one that skips the
        // most. From position 5 to 1 with preset changes in transactions 2 and 4, number 2 is
        // taken: 3 and 4 are marked as undone without being run, and the walk starts at position
        // 3.
        for (int32_t p = mTarget; p < mPosition; ++p)
        {
            UndoTransaction& transaction = mHistory[static_cast<size_t>(p)];
            const int32_t applied = transaction.SeekPresetChange(true);
            if (applied < 0)
                continue;
            transaction.applied = applied;
            for (int32_t q = p + 1; q < mPosition; ++q)
                mHistory[static_cast<size_t>(q)].applied = 0;
            mPosition = p + 1;
            return;
        }
    }
    else if (mTarget > mPosition)
    {
        // The mirror case: the transaction nearest the target wins, and those before it are marked
        // as fully applied without being run.
        for (int32_t p = mTarget - 1; p >= mPosition; --p)
        {
            UndoTransaction& transaction = mHistory[static_cast<size_t>(p)];
            const int32_t applied = transaction.SeekPresetChange(false);
            if (applied < 0)
                continue;
            transaction.applied = applied;
            for (int32_t q = mPosition; q < p; ++q)
            {
                UndoTransaction& skipped = mHistory[static_cast<size_t>(q)];
                skipped.applied = static_cast<int32_t>(skipped.changes.size());
            }
            mPosition = p;
            return;
        }
    }
}

void UndoSystem::Walk()
{
    try
    {
        const bool finished = mTarget < mPosition ? StepUndo() : StepRedo();
        if (!finished)
        {
            // Returns with `mApplying` still set: the walk is only suspended, and recording stays
            // blocked until it ends.
            PostResume();
            return;
        }
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "[UndoSystem] the undo or redo walk stopped: ", e.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "[UndoSystem] the undo or redo walk stopped: unknown error");
    }
    // Also reached after an exception; the walk then ends where it stopped, with `mPosition` and
    // `applied` showing what was completed.
    mApplying = false;
    Notify();
}

bool UndoSystem::StepUndo()
{
    while (mPosition > mTarget)
    {
        UndoTransaction& transaction = mHistory[static_cast<size_t>(mPosition - 1)];
        const auto count = static_cast<int32_t>(transaction.changes.size());
        while (transaction.applied > 0)
        {
            // With 5 changes all applied, reverse order starts at index 4 and forward order at
            // index 0.
            const int32_t index = transaction.undoInReverse ? transaction.applied - 1 : count - transaction.applied;
            // False means the change needs another pass. `applied` is left as it is, so the same
            // change is called again on resumption and must cope with repeated calls.
            if (!transaction.changes[static_cast<size_t>(index)]->Undo())
            {
                mLastStepTime = Now();
                return false;
            }
            --transaction.applied;
        }
        mLastStepTime = Now();
        --mPosition;
    }
    return true;
}

bool UndoSystem::StepRedo()
{
    while (mPosition < mTarget)
    {
        UndoTransaction& transaction = mHistory[static_cast<size_t>(mPosition)];
        const auto count = static_cast<int32_t>(transaction.changes.size());
        // Redo runs in recorded order whatever `undoInReverse` says.
        while (transaction.applied < count)
        {
            if (!transaction.changes[static_cast<size_t>(transaction.applied)]->Redo())
            {
                mLastStepTime = Now();
                return false;
            }
            ++transaction.applied;
        }
        mLastStepTime = Now();
        ++mPosition;
    }
    return true;
}

void UndoSystem::PostResume()
{
    const uint64_t walk = mWalkId;
    const bool posted = JuceCorvaneLib::PostWhileAlive(mAlive, [this, walk] {
        // A GoTo or Clear made in the meantime has raised `mWalkId`, which turns this continuation
        // into a no-op.
        if (walk == mWalkId && mApplying)
            Walk();
    });
    if (!posted)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "[UndoSystem] could not continue the walk on the message thread");
        // Without this the walk would count as running for good, and further walks and changes
        // would be refused.
        mApplying = false;
        Notify();
    }
}

// ---- Mapping manager's seam ----------------------------------------------------------------------

void MappingUndoBridge::AddLambdaChange(std::function<void()> undo, std::function<void()> redo,
                                        const std::string& description)
{
    // The order flips here: this interface takes undo first, the undo system redo first. Both
    // wrappers return true because the wrapped calls finish in one pass.
    mUndo.AddLambdaChange(
        [redo = std::move(redo)] {
            redo();
            return true;
        },
        [undo = std::move(undo)] {
            undo();
            return true;
        },
        description);
}

} // namespace Corvane::WrapperLib
