/*
 * Holds a current and a fallback MIDI configuration as working copies of entries in two lists, and
 * answers which parameter a controller drives. Changes that affect the answers end in
 * PublishLookup, which precomputes them for every controller into a snapshot and swaps it in
 * atomically, so lookups neither lock nor touch the working copies. Edits follow a fixed order:
 * change the working copy, mark it modified, publish, then tell listeners, who therefore already
 * see the new answers. Takeover runs separately: resets are requested through atomic counters and
 * carried out by whichever call next uses the takeover table, which decides whether an incoming
 * control position may replace a parameter value.
 */
#include "wrapperlib/src/Midi/MidiConfigManager.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "basictools/log/LogAssertion.h"
#include "wrapperlib/src/Midi/KnownMidiControllers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

/// The assertion report of an out-of-range controller: logged with its fixed message, and thrown as
/// a logic error only when level except is on for "midi"; otherwise the caller goes on without
/// touching any state.
#define MIDI_REPORT_OUT_OF_RANGE(condition, message)                                                          \
    ::Corvane::FailAssertion("midi", condition, __FILE__, __LINE__, message)

namespace Corvane::WrapperLib
{

namespace
{
constexpr int kControllers = MidiAssignmentConfig::kNbAssignableControllers;
// Largest gap at which a control counts as having reached the value: with a value of 0.5, an
// incoming 0.507 picks it up and 0.51 does not.
constexpr float kPickUpDistance = 1.0f / 128.0f;
// Up to this many replaced snapshots may wait for readers to leave; one more makes the next
// publish block until they can be freed.
constexpr std::size_t kMaxRetiredLookups = 8;
} // namespace

/// The lookup's answers for every controller index, with and without the fallback road.
struct MidiConfigManager::LookupSnapshot
{
    std::array<MidiCCAssignment, kControllers> withFallback;
    std::array<MidiCCAssignment, kControllers> withoutFallback;
};

// Publishes at once, so that lookups find a snapshot before any configuration has been selected.
MidiConfigManager::MidiConfigManager()
{
    PublishLookup();
}

// No lookup may be running by now: the live snapshot is deleted without looking at the reader
// count, which is consulted only for the retired ones.
MidiConfigManager::~MidiConfigManager()
{
    delete mLookup.exchange(nullptr);
    FreeRetiredSnapshots(true);
}

// ---- Lookup snapshot ------------------------------------------------------------------------

void MidiConfigManager::PublishLookup()
{
    // The snapshot is filled completely before the exchange and not written afterwards, so a
    // reader sees either the old set of answers or the new one, never a mixture.
    auto* fresh = new LookupSnapshot;
    for (int index = 0; index < kControllers; ++index)
    {
        // Undoes index = cc + channel * kNbControllersPerChannel, the same layout that the lookup
        // uses to find its entry.
        const int cc = index % MidiAssignmentConfig::kNbControllersPerChannel;
        const int channel = index / MidiAssignmentConfig::kNbControllersPerChannel;
        fresh->withFallback[static_cast<std::size_t>(index)] = ComputeMidiAssignment(cc, channel, true);
        fresh->withoutFallback[static_cast<std::size_t>(index)] = ComputeMidiAssignment(cc, channel, false);
    }
    // The exchange has to come before the reader count is examined. The old snapshot is retired
    // rather than deleted because a reader may still be copying from it. The retired list itself
    // has no lock, so two publishes must not overlap.
    const LookupSnapshot* old = mLookup.exchange(fresh, std::memory_order_seq_cst);
    if (old != nullptr)
        mRetiredLookups.push_back(old);
    FreeRetiredSnapshots(mRetiredLookups.size() > kMaxRetiredLookups);
}

// Without wait, a single active reader is enough to leave the whole retired list for a later
// publish. With wait, the call yields until the count is zero, so it must not be made by a thread
// that is itself counted as a reader.
void MidiConfigManager::FreeRetiredSnapshots(bool wait)
{
    // A reader announces itself before it loads the pointer and leaves after its copy: once
    // the count is seen at zero after the exchange, nobody holds a retired snapshot.
    while (mLookupReaders.load(std::memory_order_seq_cst) != 0)
    {
        if (!wait)
            return;
        std::this_thread::yield();
    }
    for (const LookupSnapshot* retired : mRetiredLookups)
        delete retired;
    mRetiredLookups.clear();
}

// Makes no allocation and takes no lock. An out-of-range controller gets a default answer, as does
// a missing snapshot.
MidiCCAssignment MidiConfigManager::LookupMidiAssignment(int cc, int channel, bool consultFallback) const noexcept
{
    // Uses the version from MidiAssignmentConfig, since this class's own ToControllerIndex can
    // throw through its assertion report, and an exception leaving a noexcept function ends the
    // program.
    const int index = MidiAssignmentConfig::ToControllerIndex(cc, channel);
    if (index < 0)
        return {};
    // Sequential consistency on both sides makes this work: if the publisher read a zero count
    // before this increment, the load below is ordered after its exchange and returns the fresh
    // snapshot. Loading the pointer first would leave a gap in which it could be freed.
    mLookupReaders.fetch_add(1, std::memory_order_seq_cst);
    const LookupSnapshot* snapshot = mLookup.load(std::memory_order_seq_cst);
    MidiCCAssignment answer;
    if (snapshot != nullptr)
        answer = consultFallback ? snapshot->withFallback[static_cast<std::size_t>(index)]
                                 : snapshot->withoutFallback[static_cast<std::size_t>(index)];
    // Leaves only after the answer has been copied out; the snapshot may be deleted as soon as the
    // count drops.
    mLookupReaders.fetch_sub(1, std::memory_order_seq_cst);
    return answer;
}

// Decides between the two working copies, the first matching rule winning. It reads them directly,
// so it belongs on the editing side, where PublishLookup calls it; other threads use
// LookupMidiAssignment.
MidiCCAssignment MidiConfigManager::ComputeMidiAssignment(int cc, int channel, bool consultFallback) const
{
    const auto fromCurrent = [&] {
        MidiCCAssignment answer = mCurrent.GetAssignment(cc, channel);
        // In a stored assignment of the current configuration, mode 0 stands for the global mode
        // and is replaced here. Answers taken from the fallback keep their own mode.
        if (answer.found && answer.takeoverMode == 0)
            answer.takeoverMode = mGlobalTakeoverMode;
        return answer;
    };
    // With priority on, a controller the current configuration has mapped to a parameter never
    // reaches the fallback rules; an unmapped one still does.
    if (mCurrentHasPriority && mCurrent.GetParamOfCC(cc, channel) != -1)
        return fromCurrent();
    if (!consultFallback)
        return fromCurrent();

    const bool fallbackNamed = !mCurrentFallback.GetName().empty();
    MidiCCAssignment fallback = mCurrentFallback.GetAssignment(cc, channel);
    if (!fallback.found)
    {
        // A named read-only fallback that lacks the controller blocks it altogether, even if the
        // current configuration has an assignment for it.
        if (fallbackNamed && mCurrentFallback.mReadOnly)
            return {};
        return fromCurrent();
    }
    if (!fallbackNamed)
        return fromCurrent();
    const std::string& name = mCurrentFallback.GetName();
    // A fallback with any other name overrides the current configuration. These two names yield to
    // a named current configuration unless the fallback is read-only, which the next test handles.
    if ((name != "Default" && name != "Generic 9 Knobs + 9 Faders") || mCurrent.GetName().empty())
    {
        // An ignored controller is reported as not found, which silences it instead of passing it
        // on to the current configuration.
        if (fallback.ignore)
            fallback.found = false;
        return fallback;
    }
    if (mCurrentFallback.mReadOnly)
        return fallback;
    return fromCurrent();
}

void MidiConfigManager::SetCurrentHasPriority(bool priority)
{
    // The priority is baked into the precomputed answers, so setting the flag has no effect on
    // lookups until the publish.
    mCurrentHasPriority = priority;
    PublishLookup();
}

// ---- Lists ----------------------------------------------------------------------------------

int MidiConfigManager::FindMidiConfigIndex(const MidiConfigId& id, const std::vector<MidiAssignmentConfig>& list) const
{
    // Name and factory flag together form the key, so a factory and a user configuration may share
    // a name. With duplicates the first entry wins.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].GetName() == id.name && list[i].mFactory == id.factory)
            return static_cast<int>(i);
    return -1;
}

bool MidiConfigManager::IsMidiConfigInList(const MidiConfigId& id, const std::vector<MidiAssignmentConfig>& list) const
{
    return FindMidiConfigIndex(id, list) >= 0;
}

bool MidiConfigManager::IsMidiConfigExisting(const MidiConfigId& id) const
{
    return IsMidiConfigInList(id, mUserList);
}

// Returns a reference into the list, or to the shared empty configuration when nothing matches.
// Adding to or erasing from the list can invalidate it, so copy the result if it must outlive such
// a change.
const MidiAssignmentConfig& MidiConfigManager::GetMidiConfig(const MidiConfigId& id,
                                                             const std::vector<MidiAssignmentConfig>& list) const
{
    const int index = FindMidiConfigIndex(id, list);
    return index >= 0 ? list[static_cast<std::size_t>(index)] : mEmptyConfig;
}

const MidiAssignmentConfig& MidiConfigManager::GetMidiConfig(const MidiConfigId& id) const
{
    return GetMidiConfig(id, mUserList);
}

std::vector<std::string> MidiConfigManager::GetMidiConfigNames(bool factory) const
{
    std::vector<std::string> names;
    for (const MidiAssignmentConfig& config : mUserList)
        if (config.mFactory == factory)
            names.push_back(config.GetName());
    return names;
}

int MidiConfigManager::GetNbMidiConfigs() const
{
    return static_cast<int>(mUserList.size());
}

const MidiAssignmentConfig& MidiConfigManager::GetCurrentMidiConfig(bool fallback) const
{
    return fallback ? mCurrentFallback : mCurrent;
}

std::string MidiConfigManager::GetCurrentMidiConfigName() const
{
    return mCurrentName;
}

std::string MidiConfigManager::GetCurrentFallbackMidiConfigName() const
{
    return mCurrentFallbackName;
}

// Replaces the entry found under id or appends a new one. The entry keeps the name and factory
// flag held in config, so id should agree with them for later searches to find it. The caller's
// modified flag is cleared before the copy, leaving both sides unmodified.
void MidiConfigManager::StoreMidiConfig(const MidiConfigId& id, MidiAssignmentConfig& config,
                                        std::vector<MidiAssignmentConfig>& list)
{
    config.mModified = false;
    const int index = FindMidiConfigIndex(id, list);
    if (index >= 0)
        list[static_cast<std::size_t>(index)] = config;
    else
        list.push_back(config);
}

void MidiConfigManager::StoreMidiConfig(const MidiConfigId& id, MidiAssignmentConfig& config, bool fallback)
{
    StoreMidiConfig(id, config, fallback ? mFallbackList : mUserList);
}

void MidiConfigManager::UpdateEditableAssignments(const MidiConfigId& id, MidiAssignmentConfig& source,
                                                  std::vector<MidiAssignmentConfig>& list)
{
    const int index = FindMidiConfigIndex(id, list);
    // Unlike StoreMidiConfig, an unknown id adds nothing, and the source keeps its modified flag.
    if (index < 0)
        return;
    source.mModified = false;
    list[static_cast<std::size_t>(index)].UpdateEditableFrom(source);
}

void MidiConfigManager::UpdateEditableAssignments(const MidiConfigId& id, MidiAssignmentConfig& source, bool fallback)
{
    UpdateEditableAssignments(id, source, fallback ? mFallbackList : mUserList);
}

void MidiConfigManager::DeleteMidiConfig(const MidiConfigId& id)
{
    const int index = FindMidiConfigIndex(id, mUserList);
    if (index >= 0)
    {
        mUserList.erase(mUserList.begin() + index);
        if (id.name == mCurrentName)
            SetCurrentMidiConfigName(kEmptyMidiConfigId);
    }
    // Default names refer to user configurations only. Clearing the name sends
    // SelectMidiConfigForController back to the controller's factory layout.
    if (!id.factory)
    {
        const auto found = std::find(mControllerDefaultConfigNames.begin(), mControllerDefaultConfigNames.end(), id.name);
        if (found != mControllerDefaultConfigNames.end())
            found->clear();
    }
}

void MidiConfigManager::SetCurrentMidiConfigName(const MidiConfigId& id)
{
    // Takeover progress belongs to the previous mapping, so it is dropped on a change of name.
    // Selecting the same name again reloads the working copy but keeps the progress.
    if (id.name != mCurrentName)
        ResetAllTakeoverStates();
    mCurrentName = id.name;
    CLOG("midi", CLog::kNotice, "SetCurrentMidiConfigName ", mCurrentName);
    // The working copy is a copy, so unsaved edits to the previous one are lost here unless they
    // were stored first. An unknown id takes the first list entry while the requested name stays
    // as the current name; with an empty list the working copy is left as it is.
    const int index = FindMidiConfigIndex(id, mUserList);
    if (index >= 0)
        mCurrent = mUserList[static_cast<std::size_t>(index)];
    else if (!mUserList.empty())
        mCurrent = mUserList.front();
    PublishLookup();
}

// Selects by name first, which reloads the stored entry, then lays the given copy over it if it
// carries unsaved edits. The second publish is needed because the first one was computed from the
// stored entry.
void MidiConfigManager::ReselectCurrentMidiConfig(const std::string& name,
                                                  const MidiAssignmentConfig& workingCopy)
{
    SetCurrentMidiConfigName({name, workingCopy.mFactory});
    if (!workingCopy.mModified)
        return;
    mCurrent = workingCopy;
    PublishLookup();
}

void MidiConfigManager::SetCurrentFallbackMidiConfigName(const std::string& name)
{
    bool changed = false;
    if (name != mCurrentFallbackName)
    {
        ResetAllTakeoverStates();
        // Writes the outgoing fallback back to its list entry, so edits survive a switch and
        // return when it is selected again. This must precede the assignment below, which
        // overwrites the working copy.
        const int old = FindMidiConfigIndex({mCurrentFallbackName, true}, mFallbackList);
        if (old >= 0)
            mFallbackList[static_cast<std::size_t>(old)] = mCurrentFallback;
        changed = true;
    }
    CLOG("midi", CLog::kNotice, "SetCurrentFallbackMidiConfigName ", name);
    // Fallbacks are searched as factory entries. An unknown name clears the selection, in contrast
    // to SetCurrentMidiConfigName, which takes the first entry.
    const int index = FindMidiConfigIndex({name, true}, mFallbackList);
    if (index >= 0)
    {
        mCurrentFallbackName = name;
        mCurrentFallback = mFallbackList[static_cast<std::size_t>(index)];
    }
    else
    {
        mCurrentFallbackName.clear();
        mCurrentFallback = mEmptyConfig;
    }
    PublishLookup();
    // Comes after the publish so that listeners can look up the new answers. The loop runs over a
    // copy of the set, which keeps the iteration valid if a callback adds or removes a listener.
    if (changed)
        for (IListener* listener : std::set<IListener*>(mListeners))
            listener->OnFallbackMidiConfigChanged();
}

bool MidiConfigManager::IsFallbackMidiConfigExisting(const std::string& name) const
{
    return IsMidiConfigInList({name, true}, mFallbackList);
}

// A fallback is only flagged. The first edit of a factory configuration turns the working copy
// into a user one, under a name no user configuration holds, while the factory entry in the list
// stays untouched. It does not publish; the edit methods do so after calling it.
void MidiConfigManager::MarkMidiConfigModified(bool fallback)
{
    if (fallback)
    {
        mCurrentFallback.mModified = true;
        return;
    }
    if (!mCurrent.mModified && mCurrent.mFactory)
    {
        std::string name = mCurrent.GetName();
        if (IsMidiConfigExisting({name, false}))
        {
            // Count on until a free name turns up, so that a later store never replaces
            // another user configuration.
            for (int k = 1;; ++k)
            {
                const std::string suffix = "_" + std::to_string(k);
                // Shortens the base name to make room for the suffix: "_1" costs two characters
                // and "_10" three. A long name thus keeps its distinguishing number within the
                // maximum length.
                const std::size_t room = MidiAssignmentConfig::kMaxNameLength - suffix.size();
                std::string candidate = name.substr(0, std::min(name.size(), room)) + suffix;
                if (!IsMidiConfigExisting({candidate, false}))
                {
                    name = std::move(candidate);
                    break;
                }
            }
        }
        mCurrent.SetName(name);
        // Reads the name back from the configuration, so that mCurrentName matches what was really
        // stored there.
        mCurrentName = mCurrent.GetName();
        mCurrent.mFactory = false;
    }
    mCurrent.mModified = true;
}

void MidiConfigManager::StoreCurrentMidiConfigIfModified(bool fallback)
{
    MidiAssignmentConfig& copy = WorkingCopy(fallback);
    if (!copy.mModified)
        return;
    copy.mModified = false;
    std::vector<MidiAssignmentConfig>& list = fallback ? mFallbackList : mUserList;
    // The fallback flag doubles as the factory flag of the key: fallbacks are stored as factory
    // entries, and a modified current configuration is looked up as a user one. A factory
    // configuration edited for the first time therefore has no entry yet and is appended.
    const int index = FindMidiConfigIndex({copy.GetName(), fallback}, list);
    if (index >= 0)
        list[static_cast<std::size_t>(index)] = copy;
    else
    {
        list.push_back(copy);
        CLOG("midi", CLog::kWarning, "Cannot find current midi config in list. A new one will be created.");
    }
}

std::vector<std::pair<int, int>> MidiConfigManager::GetAssignmentsOfParam(int paramId, bool fallback,
                                                                          bool nonExclusiveOnly) const
{
    const MidiAssignmentConfig& config = GetCurrentMidiConfig(fallback);
    std::vector<std::pair<int, int>> result;
    auto [first, last] = config.GetParamIndex().equal_range(paramId);
    for (auto it = first; it != last; ++it)
    {
        const MidiAssignmentConfig::ParamController& record = it->second;
        // Only records of kind 0 are returned as controller and channel pairs; the index holds
        // other kinds as well.
        if (record.kind != 0)
            continue;
        if (nonExclusiveOnly && !config.IsNonExclusive(record.number, record.channel))
            continue;
        result.emplace_back(record.number, record.channel);
    }
    // The multimap's order is unspecified: answer by controller index.
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return a.first + a.second * MidiAssignmentConfig::kNbControllersPerChannel <
               b.first + b.second * MidiAssignmentConfig::kNbControllersPerChannel;
    });
    return result;
}

void MidiConfigManager::SelectMidiConfigForController(const std::string& controllerName)
{
    const int index = KnownMidiControllerIndexOrFirst(controllerName);
    const int layout = FindMidiControllerLayout(controllerName);
    const std::string& chosen = mControllerDefaultConfigNames[static_cast<std::size_t>(index)];
    // A default chosen by the user takes precedence over the factory layout. Listeners are
    // notified from here because SetCurrentMidiConfigName does not do it.
    if (!chosen.empty())
        SetCurrentMidiConfigName({chosen, false});
    else
        SetCurrentMidiConfigName({std::string(kMidiControllerLayouts[static_cast<std::size_t>(layout)]), true});
    NotifyMidiConfigChanged();
}

// ---- Edits and notifications ----------------------------------------------------------------

int MidiConfigManager::ToControllerIndex(int cc, int channel)
{
    if (cc >= MidiAssignmentConfig::kNbControllersPerChannel)
    {
        MIDI_REPORT_OUT_OF_RANGE("inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", "out of range CC");
        return -1;
    }
    if (channel >= MidiAssignmentConfig::kNbChannels)
    {
        MIDI_REPORT_OUT_OF_RANGE("channel < MidiAssignmentConfig::kNbChannels", "out of range channel");
        return -1;
    }
    const int result = cc + channel * MidiAssignmentConfig::kNbControllersPerChannel;
    if (result < 0 || result >= MidiAssignmentConfig::kNbAssignableControllers)
    {
        MIDI_REPORT_OUT_OF_RANGE("result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers",
                                 "out of range controller index");
        return -1;
    }
    return result;
}

void MidiConfigManager::SetMIDICCRelative(bool value, int cc, int channel, bool fallback)
{
    if (ToControllerIndex(cc, channel) < 0)
        return;
    WorkingCopy(fallback).SetRelative(cc, channel, value);
    MarkMidiConfigModified(fallback);
    PublishLookup();
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnRelativeChanged(cc, fallback);
}

void MidiConfigManager::SetMIDICCMinMax(float min, float max, int cc, int channel, bool fallback)
{
    if (ToControllerIndex(cc, channel) < 0)
        return;
    // Marking may rename the configuration and publishing reads the finished edit, so both follow
    // the change; listeners come last.
    WorkingCopy(fallback).SetMinMax(cc, channel, min, max);
    MarkMidiConfigModified(fallback);
    PublishLookup();
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnMinMaxChanged(cc, channel, min, max, fallback);
}

bool MidiConfigManager::SetMIDICCEditable(bool value, int cc, int channel, bool fallback)
{
    return WorkingCopy(fallback).SetEditable(cc, channel, value);
}

void MidiConfigManager::SetNRPNEditable(bool value, int number, int channel, bool nrpn, bool fallback)
{
    WorkingCopy(fallback).SetNRPNEditable(number, channel, nrpn, value);
}

void MidiConfigManager::SetMIDICCNonExclusive(bool value, int cc, int channel, bool fallback)
{
    WorkingCopy(fallback).SetNonExclusive(cc, channel, value);
}

void MidiConfigManager::SetNRPNNonExclusive(bool value, int number, int channel, bool nrpn, bool fallback)
{
    WorkingCopy(fallback).SetNRPNNonExclusive(number, channel, nrpn, value);
}

// Assigns a controller to a parameter, or with cc -1 releases the parameter's controllers. In the
// release case the result says whether the parameter had any assignment, so it is true even when
// all of them were non-exclusive and stayed.
bool MidiConfigManager::SetMIDICCAssigned(int paramId, int cc, int channel, bool fallback, bool /*notifyHost*/)
{
    CLOG("midi", CLog::kInfo, "MidiConfigManager::SetMIDICCAssigned [CC ", cc, ",Ch", channel, "]");
    MidiAssignmentConfig& config = WorkingCopy(fallback);
    if (cc == -1)
    {
        // Both lists are taken as copies before the loop, because RemoveCC changes the
        // configuration they are drawn from.
        const auto all = GetAssignmentsOfParam(paramId, fallback, false);
        if (all.empty())
            return false;
        const auto free = GetAssignmentsOfParam(paramId, fallback, true);
        for (const auto& [otherCC, otherChannel] : all)
        {
            if (std::find(free.begin(), free.end(), std::make_pair(otherCC, otherChannel)) != free.end())
                continue;
            config.RemoveCC(otherCC, otherChannel);
            MarkMidiConfigModified(fallback);
            ResetTakeoverState(otherCC, otherChannel);
            PublishLookup();
            // Parameter -1 tells listeners that this controller no longer drives anything.
            NotifyParamAssignmentChanged(-1, otherCC, otherChannel, 0.0f, 0.0f, fallback);
        }
        return true;
    }
    // A negative cc has to be stopped here: combined with a channel above 0, the sum formed in
    // ToControllerIndex could still fall in range and point at another channel's controller.
    if (cc < 0 || cc >= MidiAssignmentConfig::kNbControllersPerChannel)
    {
        MIDI_REPORT_OUT_OF_RANGE("inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", "out of range CC");
        return false;
    }
    if (ToControllerIndex(cc, channel) < 0)
        return false;
    config.AssignCC(cc, channel, paramId, false, false);
    // A new assignment starts with the full range, the same 0 to 1 that is sent to the listeners
    // below.
    config.SetMinMax(cc, channel, 0.0f, 1.0f);
    MarkMidiConfigModified(fallback);
    ResetTakeoverState(cc, channel);
    PublishLookup();
    NotifyParamAssignmentChanged(paramId, cc, channel, 0.0f, 1.0f, fallback);
    return true;
}

void MidiConfigManager::NotifyMidiConfigChanged()
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnMidiConfigChanged();
}

void MidiConfigManager::NotifyParamAssignmentChanged(int paramId, int cc, int channel, float min, float max,
                                                     bool fallback)
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnParamAssignmentChanged(paramId, cc, channel, min, max, fallback);
}

void MidiConfigManager::AddListener(IListener* listener)
{
    if (listener != nullptr)
        mListeners.insert(listener);
}

void MidiConfigManager::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

// ---- Takeover -------------------------------------------------------------------------------

void MidiConfigManager::ResetTakeoverState(int cc, int channel)
{
    const int index = ToControllerIndex(cc, channel);
    if (index < 0)
        return;
    // Only raises a counter for each set; the table entry is left alone, because the thread
    // handling incoming MIDI may be using it. The reset happens in ApplyPendingResets.
    for (auto& set : mResetRequests)
        set[static_cast<std::size_t>(index)].fetch_add(1, std::memory_order_release);
}

void MidiConfigManager::ResetAllTakeoverStates() noexcept
{
    for (auto& request : mResetAllRequests)
        request.fetch_add(1, std::memory_order_release);
}

// Compares each request counter with the value last acted upon. Several requests between two calls
// collapse into one reset, and counter wrap-around does no harm because only inequality matters.
// The table and the applied counters are written without a lock, so calls for one set must come
// from one thread at a time. Both arguments must already be in range.
void MidiConfigManager::ApplyPendingResets(int set, int index) noexcept
{
    const auto s = static_cast<std::size_t>(set);
    const uint32_t all = mResetAllRequests[s].load(std::memory_order_acquire);
    if (all != mResetAllApplied[s])
    {
        mTakeover[s].fill(TakeoverEntry{});
        mResetAllApplied[s] = all;
    }
    const auto i = static_cast<std::size_t>(index);
    const uint32_t one = mResetRequests[s][i].load(std::memory_order_acquire);
    if (one != mResetApplied[s][i])
    {
        mTakeover[s][i] = TakeoverEntry{};
        mResetApplied[s][i] = one;
    }
}

// Not a pure read: pending resets are applied first, so it falls under the same one-thread rule as
// ApplyTakeoverMode.
MidiConfigManager::TakeoverEntry MidiConfigManager::GetTakeoverState(int set, int cc, int channel) noexcept
{
    const int index = MidiAssignmentConfig::ToControllerIndex(cc, channel);
    if (index < 0 || set < 0 || set > 1)
        return {};
    ApplyPendingResets(set, index);
    return mTakeover[static_cast<std::size_t>(set)][static_cast<std::size_t>(index)];
}

// On entry value is the parameter's present value; on a true return it holds the one to set. False
// means the control has not taken over yet, and value is unchanged.
bool MidiConfigManager::ApplyTakeoverMode(int set, int cc, int channel, int mode, float incoming, float& value) noexcept
{
    if (mode == 5)
        mode = mGlobalTakeoverMode;
    if (mode == 3)
    {
        // Treats the input as a relative step and recentres it on 64: m = 1 gives 65/127, m = 65
        // gives 63/127, and 0 and 64 both give 64/127. An incoming 1.0 scales to 128, hence the
        // clamp. This mode neither reads nor changes the takeover table.
        const int m = std::clamp(static_cast<int>(incoming * 128.0f), 0, 127);
        if (m < 64)
            value = static_cast<float>(m + 64) / 127.0f;
        else if (m > 64)
            value = static_cast<float>(128 - m) / 127.0f;
        else
            value = 64.0f / 127.0f;
        return true;
    }
    const int index = MidiAssignmentConfig::ToControllerIndex(cc, channel);
    if (index < 0 || set < 0 || set > 1)
    {
        AUDIO_THREAD_LOG("midi", CLog::kError, "ApplyTakeoverMode: out of range controller ", cc, " channel ", channel);
        return false;
    }
    ApplyPendingResets(set, index);
    TakeoverEntry& e = mTakeover[static_cast<std::size_t>(set)][static_cast<std::size_t>(index)];
    const float v = value;
    // The value differs from the one this method left behind, so something else moved the
    // parameter and the control must catch it again. The comparison is exact: a caller that hands
    // back a rounded value loses the pickup.
    if (e.pickedUp == 1 && e.lastValue != v)
        e = TakeoverEntry{};

    bool result = false;
    float nv = v;
    // Modes 0 and 4 follow the control directly, as does any mode once the value has been picked
    // up.
    if (mode == 0 || mode == 4 || e.pickedUp == 1)
    {
        nv = incoming;
        result = true;
    }
    else if (std::fabs(incoming - v) <= kPickUpDistance)
    {
        e.pickedUp = 1;
        nv = incoming;
        result = true;
    }
    else if (incoming == e.lastIncoming)
        result = false;
    else if (mode == 1)
    {
        // Picks up when the control passes the value between two messages. With a value of 0.5,
        // going from 0.3 to 0.6 gives -0.2 * 0.1, so it takes over; going from 0.3 to 0.4 gives a
        // positive product and the value holds. A negative lastIncoming means there is no earlier
        // position to compare with.
        if (e.lastIncoming >= 0.0f && (e.lastIncoming - v) * (incoming - v) <= 0.0f)
        {
            e.pickedUp = 1;
            nv = incoming;
            result = true;
        }
    }
    else if (mode == 2)
    {
        if (e.lastIncoming >= 0.0f)
        {
            const float d = incoming - e.lastIncoming;
            // Distance left to the end the control is heading for, for the value and for the
            // control. At the control's end stop controlRoom is 0, and the test below avoids
            // dividing by it.
            const float room = d > 0.0f ? 1.0f - v : v;
            const float controlRoom = d > 0.0f ? 1.0f - incoming : incoming;
            float step = 0.0f;
            if (controlRoom != 0.0f)
            {
                // With more room than the control, the value moves faster: at 0.5, a move from 0.7
                // to 0.8 steps 0.1 * 0.5 / 0.2 = 0.25, to 0.75. Otherwise it moves more slowly so
                // the control can close the gap: at 0.5, a move from 0.2 to 0.3 steps 0.1 * 0.5 /
                // 0.7 * 0.8, about 0.057. The minimum of 1/64 would shift the value even at d = 0,
                // which is why repeated positions are filtered out earlier.
                if (room > controlRoom)
                    step = std::copysign(std::max(std::fabs(d) * room / controlRoom, 1.0f / 64.0f), d >= 0.0f ? 1.0f : -1.0f);
                else
                    step = d * (room / controlRoom) * 0.8f;
            }
            nv = std::clamp(v + step, 0.0f, 1.0f);
            // The scaled step met or overshot the control, so the two are joined. With the value
            // at 0.75, a move from 0.8 to 0.9 scales to 1.0, past the control, and the result
            // becomes 0.9.
            if ((incoming - nv) * (incoming - v) <= 0.0f)
            {
                e.pickedUp = 1;
                nv = incoming;
            }
            result = true;
        }
    }
    e.lastValue = result ? nv : v;
    // Recorded even when the value was refused, since the next message needs it to detect a
    // crossing or measure the movement.
    e.lastIncoming = incoming;
    value = result ? nv : v;
    return result;
}

} // namespace Corvane::WrapperLib
