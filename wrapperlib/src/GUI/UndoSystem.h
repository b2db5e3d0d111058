#pragma once

// The controller's undo/redo history: changes grouped into transactions by time and gesture,
// and a walk that undoes or redoes them, continuing through the message queue when a change
// cannot finish at once. Message thread only.

#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "wrapperlib/src/GUI/UndoableChanges.h"
#include "wrapperlib/src/Params/IMappingUndo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::IUndoSystem;

/// One entry of the history.
struct UndoTransaction
{
    std::vector<std::unique_ptr<UndoableChange>> changes; ///< in recording order
    int32_t applied = 0;                                  ///< changes currently applied
    std::string name;
    bool undoInReverse = true; ///< undone last-first, else first-first

    /// Folds `change` into the last change that accepts it (dropping a result that became a
    /// no-op), else appends it; all changes count as applied afterwards.
    void Add(std::unique_ptr<UndoableChange> change);
    /// The applied count from which a walk starts at a preset change (restoring a preset
    /// restores everything recorded after it): undoing, the first preset change (undone in
    /// reverse) or the last (first-first); redoing, the last. -1 without preset change.
    int32_t SeekPresetChange(bool undo) const;
};

class UndoSystem : public IUndoSystem
{
public:
    /// Monotonic nanoseconds.
    using Clock = std::function<int64_t()>;
    /// Changes closer than this to the previous one join its transaction; the walk's echoes
    /// within it are not recorded.
    static constexpr int64_t kGroupingWindow = 120'000'000;
    /// Changes are refused for this long after Clear.
    static constexpr int64_t kClearQuietTime = 3'000'000'000;

    /// `clock` defaults to the steady clock.
    explicit UndoSystem(Clock clock = {});
    ~UndoSystem() override;
    UndoSystem(const UndoSystem&) = delete;
    UndoSystem& operator=(const UndoSystem&) = delete;

    // ---- IUndoSystem ------------------------------------------------------------------------
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& description) override;
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    int32_t GetPosition() const override { return mPosition; }
    int32_t GetTransactionCount() const override { return static_cast<int32_t>(mHistory.size()); }
    std::string GetTransactionName(int32_t index) const override;
    void Undo() override;
    bool CanUndo() const override { return mPosition > 0; }
    void Redo() override;
    bool CanRedo() const override { return mPosition < GetTransactionCount(); }
    bool IsApplying() const override { return mApplying; }
    void Clear() override;
    void GoTo(int32_t index) override;
    void BeginNamedTransaction(const std::string& name, bool undoInReverse) override;
    void EndNamedTransaction(bool mayContinue) override;
    void SetNextTransactionName(const std::string& name) override;
    void MarkNamedTransactionOpen() override { mNamedOpen = true; }
    void TouchLastChangeTime() override { mLastChangeTime = Now(); }
    bool IsNamedTransactionOpen() const override { return mNamedOpen; }
    bool HasPendingTransactionName() const override;
    bool WouldStartNewTransaction() const override;
    void SetUndoOrder(bool undoInReverse) override;
    void AddListener(Listener* listener) override;
    void RemoveListener(Listener* listener) override;

    // ---- The controller's side ---------------------------------------------------------------
    /// Records a change (taking it) or deletes it when refused.
    void AddChange(std::unique_ptr<UndoableChange> change);
    /// Drops the transactions without changes; nothing while a gesture is open.
    void PruneEmptyTransactions();
    /// A gesture on `id` begins: the first of a group sets the gesture-started flag.
    void BeginGesture(int32_t id);
    /// A gesture on `id` ends: once a change was recorded since the gesture began (or it began
    /// inside another), the grouping window restarts at its end; empty transactions are dropped.
    void EndGesture(int32_t id);
    const std::set<int32_t>& GetEditSet() const noexcept { return mEditSet; }
    bool IsGestureStarted() const noexcept { return mGestureStarted; }
    const UndoTransaction* GetTransaction(int32_t index) const;

private:
    int64_t Now() const { return mClock(); }
    /// Rule 1: whether a change offered now is recorded at all.
    bool AcceptsChange(int64_t now) const;
    bool OpensTransaction(int64_t now, int64_t previousChange) const;
    void SkipToPresetChange();
    /// Runs the walk until it reaches its target or a change is unfinished.
    void Walk();
    /// False when a change is unfinished.
    bool StepUndo();
    bool StepRedo();
    void PostResume();
    void Notify();

    Clock mClock;
    std::set<Listener*> mListeners;
    int32_t mPosition = 0;
    int32_t mTarget = 0;
    std::vector<UndoTransaction> mHistory;
    bool mApplying = false;
    bool mNamedOpen = false;
    bool mPendingUndoOrder = true;
    bool mForceNew = false;
    bool mEnabled = true;
    std::string mCurrentName;
    std::set<int32_t> mEditSet;
    bool mGestureStarted = false;
    int64_t mLastChangeTime = 0;
    int64_t mLastStepTime = 0;
    std::string mHintName;
    bool mHintPending = false;
    int64_t mHintTime = 0;
    int64_t mLastClearTime = 0;
    uint64_t mWalkId = 0; ///< a posted continuation resumes only its own walk
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

/// The mapping manager's undo seam over the undo system (its actions always finish at once).
class MappingUndoBridge : public IMappingUndo
{
public:
    explicit MappingUndoBridge(IUndoSystem& undo) : mUndo(undo) {}
    void AddLambdaChange(std::function<void()> undo, std::function<void()> redo,
                         const std::string& description) override;
    bool IsApplying() const override { return mUndo.IsApplying(); }

private:
    IUndoSystem& mUndo;
};

} // namespace Corvane::WrapperLib
