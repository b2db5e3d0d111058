#pragma once

#include "wrapperlib/src/Params/ParamId.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace Corvane
{

/// The preset manager as the parameter actions see it: its listener set, the modified mark of
/// the current preset and the preset-loading state. The preset layer implements it.
class IPresetManager
{
public:
    /// Receives the preset manager's notifications, always on the message thread.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        /// The set of presets changed (message 2).
        virtual void OnPresetListChanged() = 0;
        /// The edited preset was replaced or converted, after a preset load (message 1).
        virtual void OnCurrentPresetChanged() = 0;
        /// A preset load finished.
        virtual void OnPresetLoadEnded() {}
    };

    virtual ~IPresetManager() = default;

    /// Inserts a listener into the set (a pointer added twice is kept once) or erases it.
    virtual void AddListener(IListener* listener) = 0;
    virtual void RemoveListener(IListener* listener) = 0;
    /// Marks the current preset of a slot modified because `id` changed; `subIndex` selects the
    /// part of a multi-part preset (-1 for the preset itself).
    virtual void SetPresetModified(ParamId id, uint32_t slot, int32_t subIndex) = 0;
    /// The controller's preset-loading state.
    virtual bool IsPresetLoading() const = 0;
    /// The asynchronous preset loader's state when the calling thread is that loader's worker
    /// (1 while it fills the controller's pending configuration), else 0.
    virtual int GetPendingLoadStateOnCallingThread() const { return 0; }
    /// The display name with version of the instrument a slot holds.
    virtual std::string GetSlotInstrumentName(uint32_t slot) const { return {}; }
    /// The preset browser controller's content folder (may be empty). While there is no browser
    /// controller this throws std::runtime_error "The preset Browser Controller hasn't been
    /// created yet".
    virtual std::filesystem::path GetBrowserContentFolder() const
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
};

} // namespace Corvane
