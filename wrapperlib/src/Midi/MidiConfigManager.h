#pragma once

#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rapidxml
{
template <class Ch> class xml_node;
}

namespace Corvane::WrapperLib
{

/// Parameter name to global id (-1 when unknown), given to the loads of controller files.
using ParamIdOfName = std::function<int(const std::string&)>;

/// The MIDI configurations of one plug-in instance: the user list (factory and user
/// configurations), the current configuration, the fallback list of the connected controller
/// keyboards and its current entry; MIDI learn, the lookup for incoming controllers, the
/// takeover state and the configuration files.
///
/// Threads: everything runs on the message thread except GetMidiAssignment, ApplyTakeoverMode
/// with set 1, ResetTakeoverState, ResetAllTakeoverStates and the takeover reset flag, which the
/// audio thread uses too. The audio side reads an immutable lookup snapshot that every edit
/// republishes (the old one is freed on the editing thread, once no reader holds it); takeover
/// set 0 belongs to the message thread and set 1 to the audio thread; a reset is a request
/// (an atomic generation) that the set's owner applies before its next use. None of those calls
/// locks, allocates or logs.
class MidiConfigManager
{
public:
    /// Views of the configurations; called synchronously on the message thread.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnMidiConfigChanged() = 0;
        virtual void OnSelectedParamChanged(int paramId, bool fallback) = 0;
        virtual void OnParamAssignmentChanged(int paramId, int cc, int channel, float min, float max,
                                              bool fallback) = 0;
        virtual void OnMinMaxChanged(int cc, int channel, float min, float max, bool fallback) = 0;
        virtual void OnRelativeChanged(int cc, bool fallback) = 0;
        /// Not called by the manager.
        virtual void OnUnusedNotification() {}
        virtual void OnFallbackMidiConfigChanged() = 0;
    };

    /// The state of one controller in one takeover set.
    struct TakeoverEntry
    {
        float lastIncoming = -1.0f; ///< the previous incoming value, -1 = none yet
        float lastValue = -1.0f;    ///< the parameter value after the previous event, -1 = none yet
        int pickedUp = 0;           ///< 1 once the control has caught the parameter
    };

    MidiConfigManager();
    virtual ~MidiConfigManager();
    MidiConfigManager(const MidiConfigManager&) = delete;
    MidiConfigManager& operator=(const MidiConfigManager&) = delete;

    // ---- Lists and the current configurations ----------------------------------------------

    /// Erases a user-list configuration; deleting the current one selects "Empty".
    virtual void DeleteMidiConfig(const MidiConfigId& id);
    /// Clears config's modified flag, then replaces the entry that matches id or appends a copy.
    virtual void StoreMidiConfig(const MidiConfigId& id, MidiAssignmentConfig& config,
                                 std::vector<MidiAssignmentConfig>& list);
    virtual void StoreMidiConfig(const MidiConfigId& id, MidiAssignmentConfig& config, bool fallback);
    /// Applies the editable entries of `source` to the stored entry id (nothing when absent).
    virtual void UpdateEditableAssignments(const MidiConfigId& id, MidiAssignmentConfig& source,
                                           std::vector<MidiAssignmentConfig>& list);
    virtual void UpdateEditableAssignments(const MidiConfigId& id, MidiAssignmentConfig& source, bool fallback);
    virtual bool IsMidiConfigInList(const MidiConfigId& id, const std::vector<MidiAssignmentConfig>& list) const;
    virtual bool IsMidiConfigExisting(const MidiConfigId& id) const;
    /// The stored configuration, or the empty configuration.
    virtual const MidiAssignmentConfig& GetMidiConfig(const MidiConfigId& id,
                                                      const std::vector<MidiAssignmentConfig>& list) const;
    virtual const MidiAssignmentConfig& GetMidiConfig(const MidiConfigId& id) const;
    /// Names of the user-list configurations whose factory flag equals `factory`, in list order.
    virtual std::vector<std::string> GetMidiConfigNames(bool factory) const;
    virtual int GetNbMidiConfigs() const;
    /// The working copy (the current fallback configuration when `fallback`).
    virtual const MidiAssignmentConfig& GetCurrentMidiConfig(bool fallback) const;
    virtual std::string GetCurrentMidiConfigName() const;
    /// Selects a user-list configuration (the first one when id is unknown); listeners are not told.
    virtual void SetCurrentMidiConfigName(const MidiConfigId& id);
    /// After the lists were read anew: selects the configuration `name` again and puts back the
    /// working copy taken before the reading when it had unsaved edits.
    void ReselectCurrentMidiConfig(const std::string& name, const MidiAssignmentConfig& workingCopy);

    // ---- Files (MidiConfigFiles.cpp) -------------------------------------------------------

    /// Writes the user list (with the default and per-controller choices) or the fallback list.
    virtual bool SaveMIDIConfigs(const std::string& path, bool fallback);
    /// The user file, then the user controller file; true when both succeed.
    virtual bool SaveAllMIDIConfigs();
    /// Saves on the factory file or the user file; returns whether the configuration existed.
    virtual bool SaveMidiConfig(MidiAssignmentConfig& config, bool factoryFile);
    virtual bool SaveMidiConfig(MidiAssignmentConfig& config, const std::string& path, bool fallback);
    /// The factory file (when asked and present), then the user file (when present).
    virtual bool LoadAllMIDIConfigs(bool withFactory);
    virtual bool LoadMIDIConfigs(const std::string& path, bool fallback, const ParamIdOfName& paramIdOfName,
                                 bool userFile);
    virtual bool LoadMIDIConfigs(const std::string& path, bool factoryFile);
    /// The current configuration as the XML text kept in the plug-in state.
    virtual std::string GetCurrentMidiConfigAsXml() const;
    /// Restores the current configuration from the state text.
    virtual bool SetCurrentMidiConfigFromXml(const std::string& text);
    virtual bool ExportCurrentMIDIConfigOnFile(const std::string& path, const std::string& name);
    virtual bool ImportMIDIConfigFromFile(const std::string& path, std::string& importedName);

    // ---- Fallback configurations and edits -------------------------------------------------

    virtual void SetCurrentFallbackMidiConfigName(const std::string& name);
    virtual std::string GetCurrentFallbackMidiConfigName() const;
    virtual bool LoadFallbackMIDIConfigs(const std::string& path, const ParamIdOfName& paramIdOfName, bool userFile);
    virtual bool IsFallbackMidiConfigExisting(const std::string& name) const;
    /// The fallback-list configuration of a name, or the empty configuration.
    const MidiAssignmentConfig& GetFallbackMidiConfig(const std::string& name) const
    {
        return GetMidiConfig({name, true}, mFallbackList);
    }
    virtual void SetMIDICCRelative(bool value, int cc, int channel, bool fallback);
    virtual void SetMIDICCMinMax(float min, float max, int cc, int channel, bool fallback);
    virtual bool SetMIDICCEditable(bool value, int cc, int channel, bool fallback);
    virtual void SetNRPNEditable(bool value, int number, int channel, bool nrpn, bool fallback);
    virtual void SetMIDICCNonExclusive(bool value, int cc, int channel, bool fallback);
    virtual void SetNRPNNonExclusive(bool value, int number, int channel, bool nrpn, bool fallback);
    /// MIDI learn: assigns (cc, channel) to paramId; cc -1 removes every CC of the parameter.
    virtual bool SetMIDICCAssigned(int paramId, int cc, int channel, bool fallback, bool notifyHost);
    virtual void NotifyMidiConfigChanged();
    virtual void NotifyParamAssignmentChanged(int paramId, int cc, int channel, float min, float max, bool fallback);
    /// Index of the first matching entry, -1 if none.
    virtual int FindMidiConfigIndex(const MidiConfigId& id, const std::vector<MidiAssignmentConfig>& list) const;

    // ---- Further operations ----------------------------------------------------------------

    /// Marks a working copy modified; a factory current configuration becomes a user one.
    void MarkMidiConfigModified(bool fallback);
    /// Writes a modified working copy back into its list.
    void StoreCurrentMidiConfigIfModified(bool fallback);
    /// The (cc, channel) pairs of the chosen configuration that drive paramId.
    std::vector<std::pair<int, int>> GetAssignmentsOfParam(int paramId, bool fallback, bool nonExclusiveOnly) const;
    /// Selects the configuration chosen for a known controller, else its layout's factory one.
    void SelectMidiConfigForController(const std::string& controllerName);

    /// Requests a reset of (cc, channel) in both takeover sets. Any thread; never blocks. An
    /// out-of-range pair is reported by ToControllerIndex (a logged line, thrown with level except),
    /// so the audio thread passes only pairs in range.
    void ResetTakeoverState(int cc, int channel);
    /// Requests a reset of every entry of both takeover sets. Any thread; never blocks.
    void ResetAllTakeoverStates() noexcept;
    /// Turns an incoming value (already mapped into the assignment's range) into the value to
    /// apply. Set 0 on the message thread, set 1 on the audio thread. True: `value` holds the
    /// value to apply; false: `value` is unchanged.
    bool ApplyTakeoverMode(int set, int cc, int channel, int mode, float incoming, float& value) noexcept;
    /// The entry as its owner sees it (pending resets applied); on the owner's thread only.
    TakeoverEntry GetTakeoverState(int set, int cc, int channel) noexcept;

    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

    /// The controller index cc + channel x 130; -1, with an error in the log, when out of range.
    static int ToControllerIndex(int cc, int channel);

    /// A CC that the current configuration assigns is answered from it first (set at start-up).
    void SetCurrentHasPriority(bool priority);
    bool GetCurrentHasPriority() const noexcept { return mCurrentHasPriority; }
    /// The mode that mode 5 and a current entry with mode 0 resolve to.
    int GetGlobalTakeoverMode() const noexcept { return mGlobalTakeoverMode; }
    /// "MIDITakeOverMode": 0 none, 1 hook, 2 scale.
    void SetGlobalTakeoverMode(int mode) noexcept { mGlobalTakeoverMode = mode; }
    /// The processor mixer's mark of a reset of every takeover state. Any thread.
    void SetTakeoverResetFlag(bool set) noexcept { mTakeoverResetFlag.store(set, std::memory_order_relaxed); }
    bool GetTakeoverResetFlag() const noexcept { return mTakeoverResetFlag.load(std::memory_order_relaxed); }
    /// The configuration chosen for each known controller (empty: none), in table order.
    const std::array<std::string, 16>& GetControllerDefaultConfigNames() const noexcept
    {
        return mControllerDefaultConfigNames;
    }
    /// Chooses the configuration of known controller `index` (0..15; others are ignored).
    void SetControllerDefaultConfigName(int index, std::string name)
    {
        if (index >= 0 && static_cast<std::size_t>(index) < mControllerDefaultConfigNames.size())
            mControllerDefaultConfigNames[static_cast<std::size_t>(index)] = std::move(name);
    }
    const MidiConfigId& GetDefaultConfigId() const noexcept { return mDefaultConfigId; }

    /// Appends one configuration for every "midiconfig" child of node. False, with the list
    /// unchanged and an error in the log, when the input exceeds the caps on assignments.
    static bool GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& list, rapidxml::xml_node<char>* node,
                                              const ParamIdOfName& paramIdOfName);

protected:
    /// The views registered with the manager (implementations tell them of their own changes).
    const std::set<IListener*>& GetListeners() const noexcept { return mListeners; }
    /// The lookup of an incoming controller from the working copies (message thread).
    MidiCCAssignment ComputeMidiAssignment(int cc, int channel, bool consultFallback) const;
    /// The lookup from the published snapshot. Any thread; never blocks or allocates.
    MidiCCAssignment LookupMidiAssignment(int cc, int channel, bool consultFallback) const noexcept;
    /// Rebuilds the snapshot of the lookup after an edit of the working copies or the flags.
    void PublishLookup();
    MidiAssignmentConfig& WorkingCopy(bool fallback) noexcept { return fallback ? mCurrentFallback : mCurrent; }

private:
    struct LookupSnapshot;
    void ApplyPendingResets(int set, int index) noexcept;
    void FreeRetiredSnapshots(bool wait);
    bool LoadMidiConfigsImpl(const std::string& path, bool fallback, const ParamIdOfName& paramIdOfName,
                             bool userFile);
    bool WriteConfigs(const std::string& path, bool fallback);

    MidiAssignmentConfig mEmptyConfig;
    std::string mCurrentName;
    std::vector<MidiAssignmentConfig> mUserList;
    MidiAssignmentConfig mCurrent;
    MidiAssignmentConfig mCurrentFallback;
    std::string mCurrentFallbackName;
    std::vector<MidiAssignmentConfig> mFallbackList;
    bool mCurrentHasPriority = false;
    std::array<std::string, 16> mControllerDefaultConfigNames;
    MidiConfigId mDefaultConfigId;
    int mGlobalTakeoverMode = 0;
    std::atomic<bool> mTakeoverResetFlag{false};

    std::array<std::array<TakeoverEntry, MidiAssignmentConfig::kNbAssignableControllers>, 2> mTakeover{};
    std::array<std::atomic<uint32_t>, 2> mResetAllRequests{};
    std::array<uint32_t, 2> mResetAllApplied{};
    std::array<std::array<std::atomic<uint32_t>, MidiAssignmentConfig::kNbAssignableControllers>, 2> mResetRequests{};
    std::array<std::array<uint32_t, MidiAssignmentConfig::kNbAssignableControllers>, 2> mResetApplied{};

    std::atomic<const LookupSnapshot*> mLookup{nullptr};
    mutable std::atomic<uint32_t> mLookupReaders{0};
    std::vector<const LookupSnapshot*> mRetiredLookups;

    std::set<IListener*> mListeners;
};

} // namespace Corvane::WrapperLib
