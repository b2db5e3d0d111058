#pragma once

#include <functional>
#include <string>

namespace Corvane::WrapperLib
{

/// What the mapping manager needs of the undo system: adding a change made of two actions,
/// and whether the history is being replayed.
class IMappingUndo
{
public:
    virtual ~IMappingUndo() = default;

    /// Adds an undoable change; `undo` and `redo` run on the message thread.
    virtual void AddLambdaChange(std::function<void()> undo, std::function<void()> redo,
                                 const std::string& description) = 0;
    /// True while an undo or redo is being applied.
    virtual bool IsApplying() const = 0;
};

} // namespace Corvane::WrapperLib
