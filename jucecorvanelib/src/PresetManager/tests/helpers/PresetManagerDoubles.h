/*
 * Test doubles that replace a preset manager's parameter wrapper and browser controller with plain
 * containers, so a test fills the public fields before a call and reads them afterwards.
 * TableParamWrapper moves values between a preset record's paramValues and its own table.
 * RecordingBrowser answers lookups from its rows and file map and appends the manager's
 * notifications to lists. TestManager keeps the base constructors and turns the start and finish
 * of an undo record into strings. Nothing here locks, so use it from one thread at a time.
 */
#pragma once

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace PresetManagerTesting
{

using namespace Corvane::JuceCorvaneLib;

/// A parameter wrapper over a table of float parameters: id -> (name, single id, value).
class TableParamWrapper : public IPresetParamWrapper
{
public:
    struct Param
    {
        std::string name;
        int singleId = -1;
        float value = 0.0f;
        std::optional<float> defaultValue = std::nullopt; ///< set: a record without the parameter applies it
    };

    // Each switch appends one word, so mModes keeps the order of the switches and its last entry
    // is the mode in force.
    void SetPresetSaveMode() override { mModes.push_back("save"); }
    void SetPresetLoadMode() override { mModes.push_back("load"); }
    void SetStateMode() override { mModes.push_back("state"); }
    void SetMultiPartEditMode() override { mModes.push_back("multi"); }
    void SetMidiAssignMode() override { mModes.push_back("midi"); }

    // Finds the value by the parameter's name, not its id. A record without that name leaves the
    // value alone unless defaultValue is set. An id that is not in the table throws
    // std::out_of_range.
    void ApplyParam(PresetData& record, unsigned id, int) override
    {
        Param& param = mParams.at(id);
        if (auto it = record.paramValues.find(param.name); it != record.paramValues.end())
            param.value = it->second;
        else if (param.defaultValue)
            param.value = *param.defaultValue;
    }
    void StoreParam(PresetData& record, unsigned id, int) override
    {
        const Param& param = mParams.at(id);
        record.paramValues[param.name] = param.value;
    }
    std::string GetParamDisplayName(unsigned id) override { return "Display " + mParams.at(id).name; }
    std::string GetParamName(unsigned id) override { return mParams.at(id).name; }
    int GetParamSingleId(unsigned id) override { return mParams.at(id).singleId; }
    // Both arguments are ignored; the ids come out ascending because std::map iterates in key
    // order.
    std::vector<unsigned> GetParamIds(unsigned, int) override
    {
        std::vector<unsigned> ids;
        for (const auto& entry : mParams)
            ids.push_back(entry.first);
        return ids;
    }
    // A row in mVersions wins even when its text is empty, so a test can tell an empty version
    // from a missing row.
    std::string GetInstrumentVersion(int instrumentId) override
    {
        if (auto it = mVersions.find(instrumentId); it != mVersions.end())
            return it->second;
        return IPresetParamWrapper::GetInstrumentVersion(instrumentId);
    }

    std::map<unsigned, Param> mParams;
    std::map<int, std::string> mVersions;
    std::vector<std::string> mModes;
};

/// An in-memory browser controller that records what the manager asks of it.
class RecordingBrowser : public IPresetBrowserController
{
public:
    explicit RecordingBrowser(std::filesystem::path folder) : mFolder(std::move(folder)) {}

    std::filesystem::path GetPresetFolderPath() const override { return mFolder; }
    // The instrument is not part of the key, so ids with the same pack and name share one file. An
    // unknown key gives an empty path.
    std::filesystem::path GetPresetFilePath(const PresetDataId& id) const override
    {
        auto it = mFiles.find(id.pack + "/" + id.name);
        return it == mFiles.end() ? std::filesystem::path() : it->second;
    }
    // With checkFactory false, a factory row and a user row that agree in the other fields count
    // as the same preset.
    bool PresetExists(const PresetDataId& id, bool checkFactory) const override
    {
        for (const auto& row : mRows)
            if (row.name == id.name && row.pack == id.pack && row.instrumentId == id.instrumentId &&
                (!checkFactory || row.isFactory == id.isFactory))
                return true;
        return false;
    }
    bool PresetNameExists(const std::string& name) const override
    {
        for (const auto& row : mRows)
            if (row.name == name)
                return true;
        return false;
    }
    bool PackNameExists(const std::string& name) const override
    {
        for (const auto& row : mRows)
            if (row.pack == name)
                return true;
        return mExtraPacks.count(name) != 0;
    }
    // Adds a row even for an id already present, so mRows can hold duplicates while mFiles keeps
    // the latest path.
    bool AddOrUpdatePreset(const PresetDataId& id, const std::filesystem::path& file) override
    {
        mAdded.push_back(file);
        mRows.push_back(id);
        mFiles[id.pack + "/" + id.name] = file;
        return true;
    }
    void RefreshFilters(bool refilter) override { mRefreshes.push_back(refilter ? "filters+" : "filters"); }
    void RefreshResults(int mode) override { mRefreshes.push_back("results" + std::to_string(mode)); }
    void PresetLoadFinished(bool part) override { mFinished.push_back(part); }
    void OnPresetLoaded(const PresetData& preset) override { mLoaded.push_back(preset.id.name); }
    std::filesystem::path GetCurrentPlaylistEntryPath() const override { return mPlaylistEntry; }

    std::filesystem::path mFolder;
    std::filesystem::path mPlaylistEntry;
    std::vector<PresetDataId> mRows;
    std::set<std::string> mExtraPacks;
    std::map<std::string, std::filesystem::path> mFiles;
    std::vector<std::filesystem::path> mAdded;
    // One list for both kinds of refresh keeps their relative order: RefreshFilters(true), then
    // RefreshResults(2), leaves "filters+", "results2".
    std::vector<std::string> mRefreshes;
    std::vector<bool> mFinished;
    std::vector<std::string> mLoaded;
};

/// A manager with the test doubles; records the undo calls.
class TestManager : public IPresetManager
{
public:
    using IPresetManager::IPresetManager;
    bool IsSoundDesignMode() const override { return mSoundDesign; }
    // The base implementation is not called, so this string is the one trace of the request.
    void StartPresetUndoRecord(std::int32_t slot) override { mUndo.push_back("start" + std::to_string(slot)); }
    void FinishPresetUndoRecord() override { mUndo.push_back("finish"); }

    bool mSoundDesign = false;
    std::vector<std::string> mUndo;
};

} // namespace PresetManagerTesting
