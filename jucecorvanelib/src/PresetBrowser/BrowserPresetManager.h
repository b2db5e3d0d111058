#pragma once

#include <cstdint>
#include <filesystem>

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/IPresetManager.h"

namespace Corvane::JuceCorvaneLib
{

/// What the browser controller needs of the preset manager beyond its parameter-side interface.
/// Kept in this one place so that it can join the preset manager's interface in one step.
class IBrowserPresetManager : public IPresetManager
{
public:
    /// The preset database has been (re)filled; the manager refreshes what it shows from it.
    virtual void OnPresetDatabaseReady() = 0;
    /// Hands one preset load to the manager's loader: the fields of its load request (the
    /// asynchronous field non-zero queues it for the worker).
    virtual void RequestPresetLoad(const std::filesystem::path& path, std::uint32_t part, std::uint32_t instrumentId,
                                   std::uint32_t options, std::uint32_t asynchronous) = 0;
    /// Saves the current preset state once, so that the coming load of `part` can be undone.
    virtual void PrepareUndoForPresetChange(std::uint32_t part) { (void)part; }
    /// The identity and file of the preset the manager holds.
    virtual PresetDataId GetCurrentPresetId() const = 0;
    virtual std::filesystem::path GetCurrentPresetPath() const = 0;
};

} // namespace Corvane::JuceCorvaneLib
