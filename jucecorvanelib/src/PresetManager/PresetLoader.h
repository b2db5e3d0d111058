#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/PresetManager/PresetLoadRequest.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <set>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;
class IPresetParamWrapper;

/// Turns a request to load a preset file into a checked, converted record and hands it to the
/// preset manager. Synchronous; the asynchronous loader derives from it and reuses every step.
class PresetLoader
{
public:
    /// Result codes of InitPresetToLoad.
    enum InitResult : int
    {
        kReady = 0,
        kMissingFile = 1,
        kRefused = 2,
    };

    explicit PresetLoader(IPresetManager* manager) noexcept : mPresetManager(manager) {}
    virtual ~PresetLoader() = default;

    /// Loads a request now, on the calling thread.
    virtual void RequestLoad(const PresetLoadRequest& request);
    /// Carries out a prepared load through the manager: 0 loaded, 1 failed.
    virtual int Execute(PresetData& preset, const PresetLoadRequest& request, IPresetParamWrapper* wrapper);
    /// Stops background work (none here).
    virtual void Stop() {}
    /// Whether a request is being processed (never here).
    virtual bool IsBusy() const { return false; }

    /// Takes the request over, reads and checks the file, converts the record: 0 ready,
    /// 1 missing whole-instrument file, 2 unreadable or refused.
    int InitPresetToLoad(const PresetLoadRequest& request, PresetData& preset, bool announce);
    /// Writes a prepared preset into the parameters through the wrapper.
    static bool LoadPreset(PresetData& preset, std::uint32_t slot, IPresetParamWrapper& wrapper, bool stateMode,
                           std::uint32_t async);
    /// Whether the preset or one of its parts is of a forbidden instrument.
    bool HasForbiddenInstrument(const PresetData& preset) const;
    /// Adds an instrument that loaded presets must not contain.
    void AddForbiddenInstrument(std::int32_t instrument) { mForbiddenInstruments.insert(instrument); }

    /// The request taken last.
    const PresetLoadRequest& GetRequest() const noexcept { return mRequest; }
    /// Set from taking a request over until the manager has been handed the preset (or a host
    /// state or a single/multi conversion replaces what the load left).
    bool IsLoading() const noexcept { return mLoading.load(); }
    void ClearLoading() noexcept { mLoading.exchange(false); }
    const std::filesystem::path& GetLastLoadedPath() const noexcept { return mLastLoadedPath; }

protected:
    /// Hands a prepared preset to the manager; false when the preset or the request is incomplete.
    bool FinishLoad(const PresetLoadRequest& request, PresetData& preset);

    PresetLoadRequest mRequest;
    IPresetManager* mPresetManager = nullptr; ///< Owns this loader.
    std::atomic<bool> mLoading{false};
    std::filesystem::path mLastLoadedPath;
    std::set<std::int32_t> mForbiddenInstruments;
};

} // namespace Corvane::JuceCorvaneLib
