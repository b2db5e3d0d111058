#pragma once

// The pieces of the two-step load tests: a browser controller that records what the preset
// manager tells it, a manager that records its first steps, a gate that holds a first step, and
// preset files in a temporary tree.

#include "helpers/MessagePump.h"
#include "helpers/presets/PresetsTestController.h"

#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/PresetManager/IPresetBrowserController.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane::WrapperLib::PresetsTesting
{

using JuceCorvaneLib::PresetData;
using JuceCorvaneLib::PresetDataId;
using JuceCorvaneLib::PresetLoadRequest;

class RecordingBrowser : public JuceCorvaneLib::IPresetBrowserController
{
public:
    std::filesystem::path GetPresetFolderPath() const override { return mFolder; }
    std::filesystem::path GetPresetFilePath(const PresetDataId&) const override { return {}; }
    bool PresetExists(const PresetDataId&, bool) const override { return false; }
    bool PresetNameExists(const std::string&) const override { return false; }
    bool PackNameExists(const std::string&) const override { return false; }
    bool AddOrUpdatePreset(const PresetDataId&, const std::filesystem::path&) override { return true; }
    void OnPresetLoaded(const PresetData& preset) override { mLoaded.push_back(preset.id.name); }
    void PresetLoadFinished(bool part) override { mFinished.push_back(part); }
    void ShowLoadResult(int code, const std::string&) override { mCodes.push_back(code); }
    void RefreshFilters(bool refilter) override { mFilterRefreshes.push_back(refilter); }
    bool MayLoadPreset(const PresetDataId& id) const override { return id.name != mRefused; }

    std::filesystem::path mFolder;
    std::string mRefused;               ///< the name MayLoadPreset refuses
    std::vector<std::string> mLoaded;   ///< message thread
    std::vector<bool> mFinished;        ///< message thread
    std::vector<int> mCodes;            ///< message thread
    std::vector<bool> mFilterRefreshes; ///< message thread
};

/// Records the first steps it is asked for (any thread).
class RecordingManager : public PresetManager
{
public:
    using PresetManager::PresetManager;
    bool LoadPreset(PresetData& preset, const PresetLoadRequest& request) override
    {
        {
            std::lock_guard lock(mMutex);
            mFirstSteps.push_back(request.path.filename().string());
        }
        return PresetManager::LoadPreset(preset, request);
    }
    std::vector<std::string> FirstSteps()
    {
        std::lock_guard lock(mMutex);
        return mFirstSteps;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mFirstSteps;
};

/// Holds every thread that passes it until it is opened.
class Gate
{
public:
    void Close()
    {
        std::lock_guard lock(mMutex);
        mOpen = false;
    }
    void Open()
    {
        {
            std::lock_guard lock(mMutex);
            mOpen = true;
        }
        mChanged.notify_all();
    }
    void Pass()
    {
        std::unique_lock lock(mMutex);
        ++mWaiting;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return mOpen; });
        --mWaiting;
    }
    /// Waits until a thread stands at the closed gate.
    bool WaitForVisitor(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, limit, [this] { return mWaiting > 0; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mOpen = true;
    int mWaiting = 0;
};

using Corvane::WrapperLib::MessageLoopTesting::PumpUntil;

/// Waits (without pumping) until `done` holds or `limit` passes.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// A controller, a manager with a recording browser, and preset files, on a running message loop.
class LoadFixture
{
public:
    LoadFixture() : mFolders(platform::kKnownFoldersRootVariable, mTree.Root())
    {
        mManager = std::make_unique<RecordingManager>(&mController);
        mController.SetManager(mManager.get());
        auto browser = std::make_unique<RecordingBrowser>();
        browser->mFolder = mTree.MakeDir("presets");
        mBrowser = browser.get();
        mManager->SetPresetBrowserController(std::move(browser));
    }
    ~LoadFixture()
    {
        if (mManager)
            mManager->Shutdown();
    }

    /// Writes a preset file "<name>" holding `values`; returns its path.
    std::filesystem::path WritePreset(const std::string& name, const std::map<std::string, float>& values,
                                      const std::string& version = "3.3.4")
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.pack = "Bank";
        preset.id.instrumentId = JuceCorvaneLib::kProductInstrumentId;
        preset.id.instrumentVersion = version;
        preset.paramValues = values;
        const std::filesystem::path path = mTree.Path("presets/" + name);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return path;
    }

    static PresetLoadRequest Request(const std::filesystem::path& path, uint32_t slot, bool asynchronous)
    {
        PresetLoadRequest request;
        request.path = path;
        request.slot = slot;
        request.instrumentId = kProduct;
        request.asynchronous = asynchronous ? 1 : 0;
        return request;
    }

    AsyncPresetLoader& Loader() { return *mManager->GetAsyncLoader(); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    ScopedEnv mFolders;
    PresetsTestController mController;
    std::unique_ptr<RecordingManager> mManager;
    RecordingBrowser* mBrowser = nullptr;
};

} // namespace Corvane::WrapperLib::PresetsTesting
