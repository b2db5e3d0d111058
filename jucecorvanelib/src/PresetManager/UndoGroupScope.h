#pragma once

// A named undo group around one operation: opened only when the undo system has none open (an
// operation inside a caller's group joins it), ended on every way out.

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{

class UndoGroupScope
{
public:
    /// With `record`, the group also spans one preset record of that manager: started before
    /// the group opens, dropped before it ends when still pending.
    UndoGroupScope(IUndoSystem* undo, const std::string& name, bool endMayContinue,
                   IPresetManager* record = nullptr)
        : mUndo(undo != nullptr && !undo->IsNamedTransactionOpen() ? undo : nullptr),
          mRecord(mUndo != nullptr ? record : nullptr), mEndMayContinue(endMayContinue)
    {
        if (mRecord != nullptr)
            mRecord->StartPresetUndoRecord(0);
        if (mUndo != nullptr)
            mUndo->BeginNamedTransaction(name, true);
    }
    ~UndoGroupScope()
    {
        if (mRecord != nullptr)
            mRecord->AbortPresetUndoRecord();
        if (mUndo != nullptr)
            mUndo->EndNamedTransaction(mEndMayContinue);
    }
    UndoGroupScope(const UndoGroupScope&) = delete;
    UndoGroupScope& operator=(const UndoGroupScope&) = delete;

private:
    IUndoSystem* mUndo;
    IPresetManager* mRecord;
    bool mEndMayContinue;
};

} // namespace Corvane::JuceCorvaneLib
