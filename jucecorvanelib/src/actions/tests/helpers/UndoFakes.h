#pragma once

// An undo history for the actions' tests that keeps every recorded change with the named
// transaction open at the time, and replays the last one on demand; and a preset manager that
// offers it.

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// An undo history that keeps the recorded changes and replays them on demand.
class KeptUndo : public IUndoSystem
{
public:
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        if (mEnabled)
            mChanges.push_back({std::move(redo), std::move(undo), name, mTransaction});
    }
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    int32_t GetPosition() const override { return 0; }
    int32_t GetTransactionCount() const override { return static_cast<int32_t>(mChanges.size()); }
    std::string GetTransactionName(int32_t index) const override { return mChanges.at(static_cast<std::size_t>(index)).name; }
    void Undo() override { mChanges.back().undo(); }
    bool CanUndo() const override { return !mChanges.empty(); }
    void Redo() override { mChanges.back().redo(); }
    bool CanRedo() const override { return false; }
    bool IsApplying() const override { return false; }
    void Clear() override {}
    void GoTo(int32_t) override {}
    void BeginNamedTransaction(const std::string& name, bool undoInReverse) override
    {
        mTransaction = name;
        mUndoInReverse.push_back(undoInReverse);
    }
    void EndNamedTransaction(bool mayContinue) override
    {
        mTransaction.clear();
        mMayContinue.push_back(mayContinue);
    }
    void SetNextTransactionName(const std::string&) override {}
    void MarkNamedTransactionOpen() override {}
    void TouchLastChangeTime() override {}
    bool IsNamedTransactionOpen() const override { return !mTransaction.empty(); }
    bool HasPendingTransactionName() const override { return false; }
    bool WouldStartNewTransaction() const override { return true; }
    void SetUndoOrder(bool) override {}
    void AddListener(Listener*) override {}
    void RemoveListener(Listener*) override {}

    struct Change
    {
        std::function<bool()> redo, undo;
        std::string name;
        std::string transaction; ///< the named transaction open when it was recorded
    };
    std::vector<Change> mChanges;
    std::string mTransaction;
    std::vector<bool> mUndoInReverse; ///< the flag of each BeginNamedTransaction, in order
    std::vector<bool> mMayContinue;   ///< the flag of each EndNamedTransaction, in order
    bool mEnabled = true;
};

class UndoPresetManager : public IPresetManager
{
public:
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    KeptUndo mUndo;
};

} // namespace Corvane::JuceCorvaneLib
