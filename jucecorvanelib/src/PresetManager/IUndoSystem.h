#pragma once

// The undo/redo history as the editor's keys, the controller keyboard and the history display
// use it. Everything runs on the message thread.

#include <cstdint>
#include <functional>
#include <string>

namespace Corvane::JuceCorvaneLib
{

class IUndoSystem
{
public:
    /// Told after every change of the history or of the walk's state.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnUndoSystemChanged() = 0;
    };

    virtual ~IUndoSystem() = default;

    /// Records a change made of two actions; each answers false while its work is unfinished.
    virtual void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                                 const std::string& description) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    /// Number of transactions currently applied.
    virtual int32_t GetPosition() const = 0;
    virtual int32_t GetTransactionCount() const = 0;
    /// Index 0 is "Initial State"; index n names transaction n - 1.
    virtual std::string GetTransactionName(int32_t index) const = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual bool CanRedo() const = 0;
    /// True while an undo or redo walk runs.
    virtual bool IsApplying() const = 0;
    /// Forgets the history; changes are refused for 3 s afterwards.
    virtual void Clear() = 0;
    /// Walks the history to `index` applied transactions.
    virtual void GoTo(int32_t index) = 0;
    virtual void BeginNamedTransaction(const std::string& name, bool undoInReverse) = 0;
    virtual void EndNamedTransaction(bool mayContinue) = 0;
    /// Names the next timed transaction if it opens within 120 ms.
    virtual void SetNextTransactionName(const std::string& name) = 0;
    virtual void MarkNamedTransactionOpen() = 0;
    virtual void TouchLastChangeTime() = 0;
    virtual bool IsNamedTransactionOpen() const = 0;
    virtual bool HasPendingTransactionName() const = 0;
    /// Whether a change offered now would be accepted and open a new transaction.
    virtual bool WouldStartNewTransaction() const = 0;
    virtual void SetUndoOrder(bool undoInReverse) = 0;
    /// Listeners are not owned; each is held once.
    virtual void AddListener(Listener* listener) = 0;
    virtual void RemoveListener(Listener* listener) = 0;
};

/// Gives access to the controller's undo system.
class IUndoSystemGetter
{
public:
    virtual ~IUndoSystemGetter() = default;
    /// The undo system; null without one.
    virtual IUndoSystem* GetUndoSystem() = 0;
};

} // namespace Corvane::JuceCorvaneLib
