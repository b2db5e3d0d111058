#pragma once

// A presets root with a real database filled by the index scan: instrument 73's factory pack
// "Pack A" (three presets) and user pack "Pack B" (two), and a user pack "Multi" of instrument 60.
// The preset manager has no plug-in controller; the test thread runs the message loop.

#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/FakeBrowserPanel.h"
#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace fs = std::filesystem;

/// The preset manager of the tests: records what the jobs ask of the plug-in.
class PluginRecordingManager : public JuceCorvaneLib::Testing::RecordingPresetManager
{
public:
    bool LoadPresetIntoPlugin(PresetData& preset) override
    {
        loaded.push_back(preset.id.name);
        if (failLoad)
            return false;
        plugin = preset;
        return true;
    }
    bool RepairMacroMappings() override
    {
        if (repairs && onRepair)
            onRepair(plugin);
        return repairs;
    }
    bool ResetSlotMacros(std::int32_t slot, MacroSelector selection) override
    {
        macroCalls.push_back("reset" + std::to_string(slot) + (selection ? ":" + std::to_string(*selection) : ""));
        plugin.textValues["__Macro1_Name"] = "Reset";
        return true;
    }
    bool GenerateDefaultMacros(std::int32_t slot, MacroSelector selection) override
    {
        macroCalls.push_back("generate" + std::to_string(slot) + (selection ? ":" + std::to_string(*selection) : ""));
        for (const auto& [key, value] : generatedParams)
            plugin.paramValues[GetHostSlotPrefix(static_cast<std::uint32_t>(slot)) + key] = value;
        return true;
    }
    PresetData GetCurrentPresetData() override { return plugin; }
    void CollectExportFiles(PresetData&, std::vector<FileToExport>& files, int) override
    {
        if (onCollect)
            onCollect();
        files.insert(files.end(), exportFiles.begin(), exportFiles.end());
    }
    bool FindSlotProperty(const std::string& name, std::string& value, std::int32_t) const override
    {
        const auto found = slotTexts.find(name);
        if (found == slotTexts.end())
            return false;
        value = found->second;
        return true;
    }
    bool IsSoundDesignMode() const override
    {
        if (onSave)
            onSave();
        return soundDesign;
    }

    bool IsValidatorMode() const override { return validator; }
    /// Records the instrument of each preset; adds issue 99 when `productIssue` is set.
    void ValidateProductPreset(PresetValidationReport& errors, const PresetData& preset) override
    {
        productValidated.push_back(preset.id.instrumentId);
        if (productIssue)
            errors.AddIssue(99, "product check of " + preset.id.name);
    }
    /// The ids 0..n-1 of `parameterNames`, whatever the slot (recorded).
    std::vector<unsigned> GetParameterIdList(std::uint32_t slot) const override
    {
        parameterSlots.push_back(slot);
        std::vector<unsigned> ids(parameterNames.size());
        for (unsigned id = 0; id < ids.size(); ++id)
            ids[id] = id;
        return ids;
    }
    std::string GetParameterName(unsigned id) const override
    {
        return id < parameterNames.size() ? parameterNames[id] : std::string();
    }
    /// Records the instrument.
    bool EnsureInstrumentLoaded(std::int32_t instrument) override
    {
        ensuredInstruments.push_back(instrument);
        return true;
    }

    std::vector<std::string> loaded;
    std::vector<std::string> macroCalls;
    /// The parameters GenerateDefaultMacros gives the plug-in's part (under the part's prefix).
    std::map<std::string, float> generatedParams;
    std::vector<std::int32_t> productValidated;
    bool productIssue = false;
    bool validator = false;
    std::vector<std::string> parameterNames;
    mutable std::vector<std::uint32_t> parameterSlots;
    std::vector<std::int32_t> ensuredInstruments;
    PresetData plugin;
    /// The additional files every preset lists for an export.
    std::vector<FileToExport> exportFiles;
    bool failLoad = false;
    bool repairs = false;
    /// What a successful macro repair does to the plug-in's preset.
    std::function<void(PresetData&)> onRepair;
    /// Called by every save (the manager asks for the mode while saving).
    std::function<void()> onSave;
    /// Called each time a job asks for the files a preset exports with.
    std::function<void()> onCollect;
};

/// Writes a preset that passes the validator (unless changed by `edit`).
inline fs::path WriteCleanPreset(const fs::path& root, const std::string& pack, const std::string& name, bool factory,
                                 std::int32_t instrument = kProductInstrumentId,
                                 const std::function<void(PresetData&)>& edit = {})
{
    PresetData preset(PresetDataId(pack, name, "Lead", "Jonas Varga"));
    preset.id.instrumentId = instrument;
    preset.id.isFactory = factory;
    preset.id.subtype = "Solo Lead";
    preset.id.comment = "A bright lead with a soft attack.";
    preset.id.characteristics["Styles"] = {"Bright"};
    preset.id.instrumentVersion = "1.0.0";
    preset.paramValues["Volume"] = 0.5f;
    preset.paramValues["Gain"] = 0.25f;
    if (edit)
        edit(preset);
    const fs::path path = root / GetInstrumentName(static_cast<std::uint32_t>(instrument), true) /
                          (factory ? kFactoryFolderName : kUserFolderName) / pack / name;
    if (!PresetData::WritePresetFile(path, preset))
        throw std::runtime_error("cannot write the fixture preset " + path.string());
    return path;
}

inline PresetData ReadBack(const fs::path& path)
{
    PresetData preset;
    EXPECT_TRUE(PresetData::ReadPresetFile(path, preset, 0)) << path;
    return preset;
}

/// The bytes of a file.
inline std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs the message loop until `done` holds (at most 10 s).
inline bool PumpUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

class RecordingObserver : public ObserverSoundDesigner
{
public:
    void OnPackChanged() override { ++packChanges; }
    void OnTaskEnded(int& tab) override { endedTabs.push_back(tab); }
    int packChanges = 0;
    std::vector<int> endedTabs;
};

/// A controller that keeps every status it is given, in order.
class StatusRecordingController : public SoundDesignerModeController
{
public:
    using SoundDesignerModeController::SoundDesignerModeController;
    void SetStatus(int kind, const std::string& text) override
    {
        {
            const std::lock_guard lock(mSeenMutex);
            mSeen.push_back({text, kind});
        }
        SoundDesignerModeController::SetStatus(kind, text);
        if (onStatus)
            onStatus(text);
    }
    std::vector<SoundDesignStatus> Seen() const
    {
        const std::lock_guard lock(mSeenMutex);
        return mSeen;
    }

    /// Called after each status, on the thread that set it.
    std::function<void(const std::string&)> onStatus;

private:
    mutable std::mutex mSeenMutex;
    std::vector<SoundDesignStatus> mSeen;
};

class SoundDesignFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    TempTree tree;
    ScopedEnv knownFolders{platform::kKnownFoldersRootVariable, tree.Path("known")};
    fs::path root = tree.MakeDir("lib");
    fs::path own = root / GetProductInstrumentName();
    PluginRecordingManager manager;
    PresetLibraryController* library = nullptr;
    std::unique_ptr<SoundDesignerModeController> controller;
    RecordingObserver observer;

    /// Presets written before the scan; a case adds its own in `ExtraPresets`.
    virtual void ExtraPresets() {}

    void SetUp() override
    {
        WriteCleanPreset(root, "Pack A", "Alpha", true);
        WriteCleanPreset(root, "Pack A", "Beta", true);
        WriteCleanPreset(root, "Pack A", "Gamma", true);
        WriteCleanPreset(root, "Pack B", "Delta", false);
        WriteCleanPreset(root, "Pack B", "Epsilon", false);
        WriteCleanPreset(root, "Multi", "Both", false, kHostMultiInstrumentId);
        ExtraPresets();
        auto browser = std::make_unique<PresetLibraryController>(
            (root / "db.db3").string(), &manager,
            std::vector<std::string>{GetProductInstrumentName(),
                                     GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true)});
        library = browser.get();
        manager.SetPresetBrowserController(std::move(browser));
        library->Init(false);
        library->stopTimer(0);
        controller = MakeController(kProductInstrumentId);
    }

    void TearDown() override
    {
        controller.reset();
        // Posted steps of the controllers do nothing now; let them go.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }

    std::unique_ptr<SoundDesignerModeController> MakeController(std::int32_t instrument)
    {
        auto made = std::make_unique<StatusRecordingController>(&manager, instrument);
        made->mObservers.push_back(&observer);
        return made;
    }

    /// Runs a job in the background and waits for its announced end.
    void RunAndWait(const std::function<void()>& job)
    {
        controller->RunTask(job, true);
        ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
    }

    fs::path Factory(const std::string& pack, const std::string& name) const { return own / "Factory" / pack / name; }
    fs::path User(const std::string& pack, const std::string& name) const { return own / "User" / pack / name; }
    std::string Key(const fs::path& path) { return library->GetModel().GetPresetKeyIdFromPath(path.string()); }
    std::string StatusText() const { return controller->GetStatus().text; }
    int StatusKind() const { return controller->GetStatus().kind; }
    /// True when `controller` was given this status at some point (a recording controller only).
    bool SawStatus(int kind, const std::string& text) const
    {
        const auto* recording = dynamic_cast<const StatusRecordingController*>(controller.get());
        if (recording == nullptr)
            return false;
        for (const SoundDesignStatus& status : recording->Seen())
            if (status.kind == kind && status.text == text)
                return true;
        return false;
    }
    /// The recording `controller` (every controller of MakeController is one).
    StatusRecordingController& Recorder() const { return dynamic_cast<StatusRecordingController&>(*controller); }
    /// The texts `controller` was given that begin with `prefix`, in order.
    std::vector<std::string> SeenStatusTexts(const std::string& prefix) const
    {
        std::vector<std::string> texts;
        if (const auto* recording = dynamic_cast<const StatusRecordingController*>(controller.get()))
            for (const SoundDesignStatus& status : recording->Seen())
                if (status.text.rfind(prefix, 0) == 0)
                    texts.push_back(status.text);
        return texts;
    }
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
