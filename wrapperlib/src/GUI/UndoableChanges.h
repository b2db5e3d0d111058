#pragma once

// The records the undo system keeps: a parameter change, a preset load and a pair of actions.
// Message thread only.

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace Corvane
{
class IParamManager;
}

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::PresetData;

/// One undoable change. A false answer of Redo or Undo means the work is not finished: the
/// walk calls the same operation again later from the message queue.
class UndoableChange
{
public:
    explicit UndoableChange(std::string description = {}) : mDescription(std::move(description)) {}
    virtual ~UndoableChange() = default;
    UndoableChange(const UndoableChange&) = delete;
    UndoableChange& operator=(const UndoableChange&) = delete;

    virtual bool Redo() = 0;
    virtual bool Undo() = 0;
    /// Absorbs a later change of the same kind; false when it cannot.
    virtual bool TryMerge(const UndoableChange& other)
    {
        (void)other;
        return false;
    }
    /// Whether the change has become a change to nothing.
    virtual bool IsNoOp() const { return false; }
    /// What the history shows.
    const std::string& GetDescription() const noexcept { return mDescription; }

protected:
    std::string mDescription;
};

/// A parameter edit: replayed as one gesture of origin 2 through the controller.
class ParameterUndoableChange : public UndoableChange
{
public:
    ParameterUndoableChange(ParamId id, ParamValue before, ParamValue after, IParamManager& controller);

    bool Redo() override { return Apply(mAfter); }
    bool Undo() override { return Apply(mBefore); }
    /// Takes the after value of a later change of the same parameter.
    bool TryMerge(const UndoableChange& other) override;
    bool IsNoOp() const override { return mBefore == mAfter; }

    ParamId GetParamId() const noexcept { return mId; }
    const ParamValue& GetBefore() const noexcept { return mBefore; }
    const ParamValue& GetAfter() const noexcept { return mAfter; }

private:
    bool Apply(const ParamValue& value);
    void Describe();
    std::string ValueText(const ParamValue& value) const;

    ParamId mId;
    ParamValue mBefore;
    ParamValue mAfter;
    IParamManager& mController;
};

/// What a preset load's record needs of the preset manager.
class IPresetUndoTarget
{
public:
    virtual ~IPresetUndoTarget() = default;
    /// Writes the record to a temporary preset file in the "tmp" folder of the presets folder.
    virtual bool WriteTemporaryPreset(const PresetData& preset, std::filesystem::path& out) = 0;
    /// The loading-from-history flag.
    virtual void SetLoadingFromHistory(bool on) = 0;
    /// Loads a preset file the way the browser loads from the history (its mode 3); throws
    /// std::runtime_error without a browser controller.
    virtual void LoadPresetFromHistory(const std::filesystem::path& path) = 0;
    /// Removes the temporary preset folder.
    virtual void RemoveTemporaryPresets() = 0;
    /// Marks the current preset modified (a general modification).
    virtual void MarkPresetModified() = 0;
};

/// A preset load: undo loads the record from before it, redo the loaded one.
class PresetUndoableChange : public UndoableChange
{
public:
    PresetUndoableChange(IPresetUndoTarget& presets, bool beforeModified, PresetData before, PresetData after,
                         int32_t part, std::string beforeText, std::string afterText, std::string description,
                         bool afterModified);

    bool Redo() override { return Load(mAfter, mAfterModified); }
    bool Undo() override { return Load(mBefore, mBeforeModified); }

    const PresetData& GetBefore() const noexcept { return mBefore; }
    const PresetData& GetAfter() const noexcept { return mAfter; }
    int32_t GetPart() const noexcept { return mPart; }
    const std::string& GetBeforeText() const noexcept { return mBeforeText; }
    const std::string& GetAfterText() const noexcept { return mAfterText; }

private:
    bool Load(const PresetData& preset, bool modified);

    IPresetUndoTarget& mPresets;
    PresetData mBefore;
    PresetData mAfter;
    bool mBeforeModified;
    bool mAfterModified;
    int32_t mPart;
    std::string mBeforeText;
    std::string mAfterText;
};

/// A pair of actions; an empty action throws std::bad_function_call.
class LambdaUndoableChange : public UndoableChange
{
public:
    LambdaUndoableChange(std::function<bool()> redo, std::function<bool()> undo, std::string description)
        : UndoableChange(std::move(description)), mRedo(std::move(redo)), mUndo(std::move(undo))
    {
    }
    bool Redo() override { return mRedo(); }
    bool Undo() override { return mUndo(); }

private:
    std::function<bool()> mRedo;
    std::function<bool()> mUndo;
};

} // namespace Corvane::WrapperLib
