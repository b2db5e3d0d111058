// What the controller puts into the undo history: single edits with their preset-level
// "before" values, preset loads as one change, and the instruments' named transactions; and the
// macro queries and the "SlotActive" parameters next to them. Message thread.

#include "wrapperlib/src/VST3/BaseController.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/IPlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/actions/SampleExportHelper.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"

#include <array>
#include <functional>
#include <map>
#include <string_view>

namespace Corvane::WrapperLib
{

namespace
{

/// The playlist's current preset entry (empty for none or a song header).
std::string CurrentPlaylistEntryText(JuceCorvaneLib::IPresetBrowserController& controller)
{
    // The cast is done on a pointer so that a controller of another class yields null instead of
    // an exception; the result is then the same empty text as for a browser without a playlist
    // controller.
    const auto* browser = dynamic_cast<const JuceCorvaneLib::PresetBrowserController*>(&controller);
    const JuceCorvaneLib::IPlaylistController* playlists = browser ? browser->GetPlaylistController() : nullptr;
    // currentEntry is signed and negative when nothing is selected, and it is also checked against
    // the size: with 3 entries, 0 to 2 pass while 3 and -1 give the empty text.
    if (playlists == nullptr || playlists->currentEntry < 0 ||
        static_cast<size_t>(playlists->currentEntry) >= playlists->entries.size())
        return {};
    const JuceCorvaneLib::PlaylistEntry& entry = playlists->entries[static_cast<size_t>(playlists->currentEntry)];
    return entry.isSongHeader ? std::string() : entry.preset.uuid;
}

/// The controller's preset manager as the preset changes of the history use it.
class PresetManagerHistory : public IPresetUndoTarget
{
public:
    // Just a reference is kept, so the preset manager has to outlive this object.
    explicit PresetManagerHistory(IPresetManager& presets) : mPresets(presets) {}

    bool WriteTemporaryPreset(const PresetData& preset, std::filesystem::path& out) override
    {
        // SavePresetDataToFile gets a working copy, because the preset held by the history is
        // const and has to stay as recorded for a later undo or redo.
        PresetData copy = preset;
        return mPresets.SavePresetDataToFile(out, copy);
    }
    void SetLoadingFromHistory(bool on) override { mPresets.SetLoadingFromHistory(on); }
    void LoadPresetFromHistory(const std::filesystem::path& path) override
    {
        auto* browser =
            dynamic_cast<JuceCorvaneLib::PresetBrowserController*>(mPresets.FindPresetBrowserController());
        // The method returns nothing, so a missing browser and a failed load both leave it as
        // exceptions; a quiet return would let the caller take the old preset for the restored
        // one.
        if (browser == nullptr)
            throw std::runtime_error(JuceCorvaneLib::kNoBrowserControllerText);
        // Synchronous: the temporary file is removed right after.
        if (!browser->LoadPresetFromPath(false, 0, path.string(), 3))
            throw std::runtime_error("the preset of the undo history could not be loaded");
    }
    void RemoveTemporaryPresets() override { JuceCorvaneLib::RemoveTempPresetFolder(); }
    void MarkPresetModified() override { mPresets.OnPresetParameterEdited(-1, 0, -1); }

private:
    IPresetManager& mPresets;
};

/// Instrument 22's buttons that name the transaction their generation makes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kSequencerTransactionNames{{
    {"ArpSeq_Randomize", "Sequencer Regen"},
    {"ArpSeq_Apply", "Sequencer Apply Random Values"},
    {"ArpSeq_GeneratePitch", "Pitch Random Generation"},
    {"ArpSeq_GenerateOnOff", "OnOff Random Generation"},
    {"ArpSeq_GenerateOctave", "Octave Random Generation"},
    {"ArpSeq_GenerateVelocity", "Velocity Random Generation"},
    {"ArpSeq_GenerateGateLength", "Gate Length Random Generation"},
    {"ArpSeq_GenerateSlide", "Slide Random Generation"},
    {"ArpSeq_ClearPitch", "Sequencer Reset Pitch"},
}};
/// Instrument 22's step parameters, which the processor rewrites after a generation.
constexpr std::array<std::string_view, 7> kSequencerStepPrefixes{"ArpSeq_Pitch",    "ArpSeq_Octave",     "ArpSeq_Velocity",
                                                                 "ArpSeq_TrigProba", "ArpSeq_OnOff",      "ArpSeq_GateLength",
                                                                 "ArpSeq_Slide"};
/// The suffix of instrument 26's per-voice analysis switch ("Voice" + number + suffix).
constexpr std::string_view kAnalysisSwitchSuffix = "_AnalysisSwitch";


// substr clamps to the end of the text, so a text shorter than the prefix compares unequal rather
// than throwing: "Arp" against "ArpSeq_" compares just "Arp" and gives false.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

// The history is emptied only when recording goes off and clearHistory is set. Switching recording
// on ignores clearHistory and keeps what is there.
void BaseController::SetUndoRecording(bool on, bool clearHistory)
{
    mUndoRecording = on;
    if (!on && clearHistory)
        mUndoSystem->Clear();
}

// Decides from the history's state, the parameter's flags and the edit's origin whether an edit
// becomes a history entry. It changes nothing, so the gesture methods and AddParamUndoRecord can
// all ask it.
bool BaseController::ShouldRecordUndo(int32_t origin, ParamId id) const
{
    // While the history is applying a change or a state is being restored, the resulting parameter
    // writes must not count as new edits; undoing would otherwise add entries of its own.
    // BeginPresetUndo relies on the IsEnabled test to mute single edits during a load.
    if (!mUndoRecording || !mUndoSystem->IsEnabled() || mUndoSystem->IsApplying() || mRestoring)
        return false;
    const ParamDescriptor& descriptor = GetParamDescriptor(id);
    // kFlagUnused5 rules a parameter out whatever else is set. Otherwise one of the other two
    // flags is enough, so a sample path that is not saved in the preset can still be undone.
    if (descriptor.HasFlag(kFlagUnused5) ||
        !(descriptor.HasFlag(kFlagSavedInPreset) || descriptor.HasFlag(kFlagAudioSamplePath)))
        return false;
    // Tested ahead of the range check below, so that values coming from the processor answer to
    // their own ignore flag and not to the one for the UI.
    if (origin == EditOrigin::kProcessor)
        return !descriptor.HasFlag(kFlagHistoryIgnoreFromProcessor);
    // Negative origins and codes from kMacro upwards are treated alike, as edits made by the user.
    // Of the codes in between, just the three in the last line are recorded.
    if (origin >= OriginCode(EditOrigin::kMacro) || origin < 0)
        return !descriptor.HasFlag(kFlagHistoryIgnoreFromUI);
    return origin == EditOrigin::kMidiController || origin == EditOrigin::kUnassigned9 || origin == EditOrigin::kSingleShot;
}

// Exchanges the new value with the one remembered in mUndoSnapshot under the parameter's name.
// With 0.2 remembered and 0.5 coming in, previous becomes 0.2 and the snapshot 0.5; a following
// 0.7 then gets 0.5 as its previous value. Returns false for a name not seen before: the new value
// is stored and previous keeps what the caller put there.
bool BaseController::SwapUndoSnapshotValue(ParamId id, ParamValue& previous, const ParamValue& value)
{
    const std::string& name = GetParamDescriptor(id).mName;
    if (value.IsFloat())
    {
        const auto [entry, inserted] = mUndoSnapshot.paramValues.try_emplace(name, value.GetFloat());
        if (inserted)
            return false;
        // The old value has to be read out before the entry is overwritten. In the other order
        // previous would equal the new value, and AddParamUndoRecord would drop the edit as no
        // change.
        previous.SetFloat(entry->second);
        entry->second = value.GetFloat();
        return true;
    }
    // Built with an explicit length, so zero bytes inside the data stay part of the remembered
    // value.
    const std::string text(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    const auto [entry, inserted] = mUndoSnapshot.textValues.try_emplace(name, text);
    if (inserted)
        return false;
    previous.SetData(entry->second.data(), entry->second.size());
    entry->second = text;
    return true;
}

// True means that the edit may be recorded as usual, false that the caller must add no change for
// it. Without recording, or for an id outside the instrument slots, no rule runs and the answer is
// true.
bool BaseController::ApplyUndoTransactionRules(int32_t origin, ParamId id, const ParamValue& value)
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (!mUndoRecording || slot >= kMaxInstrumentSlots)
        return true;
    return ApplyInstrumentUndoRules(GetCurrentSlotInstrumentId(slot), GetParamDescriptor(id).mName, origin, value,
                                    *mUndoSystem, mConversionPending);
}

// Watches parameter names to open, close or name transactions. It works on the history and the
// pending flag passed in, and conversionPending carries the state of a conversion from one call to
// the next. The one case that returns false is a step value sent by the processor while a
// transaction name is waiting and no named transaction is open.
bool BaseController::ApplyInstrumentUndoRules(uint32_t instrument, const std::string& name, int32_t origin,
                                              const ParamValue& value, JuceCorvaneLib::IUndoSystem& undo,
                                              bool& conversionPending)
{
    const bool pressed = value.IsFloat() && value.GetFloat() > 0.5f;
    if (instrument == static_cast<uint32_t>(JuceCorvaneLib::kMultiVoiceTenInstrumentId))
    {
        for (int voice = 1; voice <= 10; ++voice)
        {
            // Whole names are compared, since "Voice1" is also the beginning of "Voice10"; a
            // prefix test would assign voice 10's switch to voice 1.
            const std::string prefix = "Voice" + std::to_string(voice);
            if (name == prefix + std::string(kAnalysisSwitchSuffix) && value.IsFloat() && value.GetFloat() == 1.0f)
            {
                // Setting "Voice3_AnalysisSwitch" to 1.0 opens "Track 3 Convert To Synthesis". It
                // stays open after this call returns, until a wavetable path arrives in a later
                // one; conversionPending keeps path edits outside a conversion from ending a
                // transaction.
                undo.BeginNamedTransaction("Track " + std::to_string(voice) + " Convert To Synthesis", false);
                conversionPending = true;
                break;
            }
            if (conversionPending && name == prefix + "_WavetableVoicePath")
            {
                undo.EndNamedTransaction(true);
                conversionPending = false;
                break;
            }
        }
        return true;
    }
    if (instrument != static_cast<uint32_t>(JuceCorvaneLib::kSequencerInstrumentId) || !StartsWith(name, "ArpSeq_"))
        return true;
    for (const auto& [button, transaction] : kSequencerTransactionNames)
        if (name == button)
        {
            // Only the press sets the name. The release, with a value of 0.5 or less, passes
            // through without naming a second transaction, and in both cases the button's own edit
            // remains recordable.
            if (pressed)
                undo.SetNextTransactionName(std::string(transaction));
            return true;
        }
    // The processor's echo of a generation joins the named transaction, not one of its own.
    for (std::string_view step : kSequencerStepPrefixes)
        if (StartsWith(name, step))
            return !(origin == EditOrigin::kProcessor && !undo.IsNamedTransactionOpen() && undo.HasPendingTransactionName());
    return true;
}

// Turns one parameter edit into a history entry if its value really changed. force skips just
// ShouldRecordUndo: the early returns, the macro check, the transaction rules and the comparison
// of old and new value still apply.
void BaseController::AddParamUndoRecord(int32_t origin, ParamId id, const ParamValue& value, bool force)
{
    if (IsTerminating() || !mUndoRecording || origin == EditOrigin::kTakeoverDisplay)
        return;
    const ParamDescriptor& descriptor = GetParamDescriptor(id);
    // The snapshot and the transaction rules both go by name, so a parameter without one cannot be
    // tracked.
    if (descriptor.mName.empty())
        return;

    // An edit a single macro drove is the macro's to record.
    if (mMappingMgr && origin == EditOrigin::kHost && mMappingMgr->IsParamMappedInSlot(id) && mMappingMgr->GetMappedValue(id))
        mMacroDrivenParams.insert(id);
    else if (mMacroDrivenParams.erase(id) != 0)
        return;

    // Runs before the recording test and is kept in a variable, because the call has side effects:
    // a transaction must be opened or named before this edit's own change is added, and also when
    // the edit itself is not recorded.
    const bool rules = ApplyUndoTransactionRules(origin, id, value);
    // The live value is the fallback. For parameters saved in the preset the snapshot's value
    // replaces it, and the snapshot moves on even for edits that are not recorded, so the next
    // recorded one starts from the right value.
    ParamValue previous = GetParam(id).GetParamValue();
    if (descriptor.HasFlag(kFlagSavedInPreset))
        SwapUndoSnapshotValue(id, previous, value);
    if (rules && (force || ShouldRecordUndo(origin, id)) && previous != value)
        mUndoSystem->AddChange(std::make_unique<ParameterUndoableChange>(id, previous, value, *this));
}

void BaseController::BeginUndoGesture(int32_t origin, ParamId id)
{
    if (ShouldRecordUndo(origin, id))
        mUndoSystem->BeginGesture(id);
}

// An id still in the edit set is ended even if ShouldRecordUndo has turned false since the gesture
// began, for example because a restore started in mid-drag. Asking ShouldRecordUndo alone would
// leave that gesture open.
void BaseController::EndUndoGesture(int32_t origin, ParamId id)
{
    if (mUndoSystem->GetEditSet().count(id) != 0 || ShouldRecordUndo(origin, id))
        mUndoSystem->EndGesture(id);
}

// Captures the state before a preset load and disables the history, so that the load's many
// parameter writes do not become single entries. EndPresetUndo or AbortPresetUndo has to follow. A
// second call while one is open does nothing, so the outermost "before" state is the one kept.
void BaseController::BeginPresetUndo(int32_t kind)
{
    if (mPresetUndo.open || mUndoSystem->IsApplying() || mRestoring || !mInitialized || !mUndoRecording ||
        mPresetManager == nullptr)
        return;
    // Checked before anything changes: a missing browser leaves the history enabled.
    std::string entry = CurrentPlaylistEntryText(mPresetManager->GetPresetBrowserController());
    // The former state is remembered rather than assumed to be on: a history that was disabled
    // before the load is disabled again after it.
    mPresetUndo.savedEnabled = mUndoSystem->IsEnabled();
    mUndoSystem->SetEnabled(false);
    mPresetUndo.kind = kind;
    // The values come from the live parameters and so include unsaved edits, while the identity
    // and the parts are taken from the edited preset. A loaded preset with one changed knob is
    // thus kept under its own id with the changed value.
    PresetData before = mPresetManager->BuildPresetFromParameters();
    const PresetData& current = mPresetManager->GetEditedPreset();
    before.id = current.id;
    before.parts = current.parts;
    before.partParts = current.partParts;
    mPresetUndo.before = std::move(before);
    mPresetUndo.modified = mPresetManager->IsModified();
    mPresetUndo.open = true;
    mPresetUndo.entryText = std::move(entry);
}

// Closes what BeginPresetUndo opened and adds the whole load as one change. Without a matching
// begin it adds nothing.
void BaseController::EndPresetUndo()
{
    if (!mUndoRecording)
        return;
    // A restore or the first initialization is not a step the user can take back, and the older
    // entries describe a state that has been replaced, so the history is emptied instead of
    // extended.
    if (mRestoring || !mInitialized)
    {
        mUndoSystem->Clear();
        return;
    }
    if (!mPresetUndo.open || mUndoSystem->IsApplying() || mPresetManager == nullptr)
        return;
    // Comes before AddChange, so that the preset change meets the history in the state it had
    // before the load.
    mUndoSystem->SetEnabled(mPresetUndo.savedEnabled);
    mPresetUndo.open = false;
    // The snapshot has to follow the load, or the next single edit would get a value of the old
    // preset as its "before". If the snapshot held 0.2 and the loaded preset has 0.8, an edit to
    // 0.5 is recorded as 0.8 to 0.5. The change added below also uses it as its "after" state.
    mUndoSnapshot = mPresetManager->GetEditedPreset();
    std::string after = CurrentPlaylistEntryText(mPresetManager->GetPresetBrowserController());
    // Created for the first recorded load and then shared by the later preset changes.
    if (!mPresetHistory)
        mPresetHistory = std::make_unique<PresetManagerHistory>(*mPresetManager);
    mUndoSystem->AddChange(std::make_unique<PresetUndoableChange>(*mPresetHistory, mPresetUndo.modified,
                                                                  std::move(mPresetUndo.before), mUndoSnapshot,
                                                                  mPresetUndo.kind, mPresetUndo.entryText,
                                                                  std::move(after), std::string(), false));
    // The preset was moved from above, which leaves its content unspecified; assigning an empty
    // one gives the next load a defined start.
    mPresetUndo.before = PresetData();
    mPresetUndo.kind = 0;
}

// For a load that does not go through: the history gets its former enabled state back and the
// captured preset is dropped without an entry. Without an open load it leaves the enabled state
// alone.
void BaseController::AbortPresetUndo()
{
    if (!mPresetUndo.open)
        return;
    mUndoSystem->SetEnabled(mPresetUndo.savedEnabled);
    mPresetUndo = PresetUndoState();
}

// Accepts slots 1 to 3. Slot 0 has no such switch here, though it is its instrument that owns the
// three parameters.
void BaseController::SetSlotActive(uint32_t slot, bool on)
{
    if (slot < 1 || slot > 3)
        return;
    const std::optional<ParamId> first = ParameterDescriptors::GetParamIdxFromName(GetCurrentSlotInstrumentId(0), "SlotActive1");
    if (!first)
        return;
    CLog::GetInstance().Log("audio_engine", CLog::kNotice, "[Controller] set param SlotActive to ", on, " on slot ",
                            slot);
    // The ids of the three parameters must be consecutive, as only the first is looked up by name:
    // slot 3 writes the first id plus 2.
    SetParam(OriginCode(EditOrigin::kEdit), *first + static_cast<ParamId>(slot - 1), on ? 1.0f : 0.0f);
}

bool BaseController::HasAnyMacroValue()
{
    if (!mMappingMgr)
        return false;
    // The number of macros is not stored separately; it is the length of this parameter's item
    // list. An instrument without the parameter therefore counts as having no macros.
    const std::optional<ParamId> edited =
        ParameterDescriptors::GetParamIdxFromName(GetCurrentSlotInstrumentId(0), "Macro Edited");
    if (!edited)
        return false;
    const size_t macros = GetParamDescriptor(*edited).GetItemList().texts.size();
    for (size_t macro = 0; macro < macros; ++macro)
        if (mMappingMgr->IsMacroMapped(static_cast<uint32_t>(macro)))
            return true;
    return false;
}

bool BaseController::HasAnyMacroMapping()
{
    return mMappingMgr && mMappingMgr->HasMacroMappedToInternalParam();
}

bool BaseController::GenerateDefaultMacros(int32_t slot, std::optional<uint64_t> selection)
{
    // False can mean that there is no mapping manager or that the manager itself returned false;
    // callers cannot tell the two apart.
    return mMappingMgr && mMappingMgr->GenerateDefaultMacros(slot, selection);
}

void BaseController::LoadCurrentSlotMappings(uint32_t slot, std::optional<uint64_t> selection)
{
    if (mMappingMgr)
        mMappingMgr->LoadCurrentSlot(2, false, false, false, slot, selection);
}

bool BaseController::RepairMacroMappings()
{
    return mMappingMgr && mMappingMgr->RepairMacroMappings();
}

// ---- Sample files of presets leaving and entering ------------------------------------------------

namespace
{
/// Runs a collector over the preset's sample records: they are read from its data values and
/// the ones the collector rewrote are written back.
void RunOverSampleRecords(JuceCorvaneLib::PresetData& preset, const SampleExportInfo& info, const std::string& prefix,
                          const std::function<void(PresetSampleData)>& collect)
{
    // Only names that have a text value in the preset are entered, under their full key, so the
    // collector is not handed empty records for missing parameters.
    std::map<std::string, std::vector<uint8_t>> records;
    for (const std::string& name : info.mSampleParamNames)
        if (const auto found = preset.textValues.find(prefix + name); found != preset.textValues.end())
            records[prefix + name].assign(found->second.begin(), found->second.end());
    // Kept for comparison, so that only changed or added records are written back and the other
    // text values are left as they are. A record the collector erases is not removed from the
    // preset, since the write-back goes over the remaining ones.
    const std::map<std::string, std::vector<uint8_t>> before = records;
    // Written back also when the collector stops on a path that is no UTF-8: what it rewrote
    // so far matches the files it listed.
    const auto writeBack = [&] {
        for (const auto& [key, bytes] : records)
            if (const auto old = before.find(key); old == before.end() || old->second != bytes)
                preset.textValues[key] = std::string(bytes.begin(), bytes.end());
    };
    try
    {
        collect(PresetSampleData{records, preset.id.pack, preset.id.isFactory});
    }
    catch (...)
    {
        writeBack();
        // Rethrown unchanged, so the caller can still secure the files it has gathered and pass on
        // the original exception.
        throw;
    }
    writeBack();
}
} // namespace

// Calls use with the sample description of the preset's instrument. When the id is not positive or
// the instrument has no such description, use is not called and false is returned; the callers
// below then simply leave preset and lists as they were.
bool BaseController::WithInstrumentSamplesInfo(JuceCorvaneLib::PresetData& preset, bool flag, const SamplesInfoUse& use)
{
    // Has to come before the cast to unsigned below, where an id of -1 would turn into 4294967295.
    if (preset.id.instrumentId <= 0)
        return false;
    SampleExportInfo info;
    if (!ReadSamplesManagerInfo(static_cast<uint32_t>(preset.id.instrumentId), info))
        return false;
    use(preset, info, std::string(), flag);
    return true;
}

// Appends the preset's sample files to target and lets the collector rewrite the matching records.
// Entries already in target are kept.
void BaseController::ConvertPresetSamples(JuceCorvaneLib::PresetData& preset,
                                          std::vector<JuceCorvaneLib::FileToExport>& target, bool inApp)
{
    WithInstrumentSamplesInfo(preset, inApp,
                              [&](JuceCorvaneLib::PresetData& record, const SampleExportInfo& info,
                                  const std::string& prefix, bool flag) {
                                  std::vector<ExportedSampleFile> files;
                                  try
                                  {
                                      RunOverSampleRecords(record, info, prefix, [&](PresetSampleData data) {
                                          SampleExportHelper::CollectSamplesForExport(data, prefix, info, files, flag);
                                      });
                                  }
                                  catch (...)
                                  {
                                      // Records rewritten before the exception have already been
                                      // written back, so the files they refer to must reach target
                                      // as well; otherwise the preset would name files missing
                                      // from the list.
                                      for (ExportedSampleFile& file : files)
                                          target.push_back({file.mSource, file.mDestination, file.mBaseFolder});
                                      throw;
                                  }
                                  for (ExportedSampleFile& file : files)
                                      target.push_back({file.mSource, file.mDestination, file.mBaseFolder});
                              });
}

// files is both input and output: the imported files go in, and the list as PlaceImportedSamples
// leaves it comes out.
void BaseController::PlacePresetSamples(JuceCorvaneLib::PresetData& preset,
                                        std::vector<JuceCorvaneLib::FileToImport>& files)
{
    WithInstrumentSamplesInfo(
        preset, false,
        [&](JuceCorvaneLib::PresetData& record, const SampleExportInfo& info, const std::string& prefix, bool) {
            std::vector<ImportedSampleFile> entries;
            entries.reserve(files.size());
            for (const JuceCorvaneLib::FileToImport& file : files)
                entries.push_back({file.path, std::vector<uint8_t>(file.content.begin(), file.content.end())});
            RunOverSampleRecords(record, info, prefix, [&](PresetSampleData data) {
                SampleExportHelper::PlaceImportedSamples(data, prefix, info, entries);
            });
            std::vector<JuceCorvaneLib::FileToImport> placed;
            placed.reserve(entries.size());
            for (ImportedSampleFile& entry : entries)
                placed.push_back({std::move(entry.mPath), std::string(entry.mContent.begin(), entry.mContent.end())});
            // Assigned last, so an exception while placing leaves the caller's list as it was.
            files = std::move(placed);
        });
}

void BaseController::PrepareToSendToHardware(JuceCorvaneLib::PresetData& record,
                                             std::vector<JuceCorvaneLib::FileToExport>& list, bool convert)
{
    // The conversion must run first, because the sample description and the records are read from
    // the preset afterwards and have to be those of the converted one.
    if (convert)
    {
        CLog::GetInstance().Log("pc_comm", CLog::kDebug, "[PrepareToSendToHardware] Need to convert preset before sending -> ",
                                record.id.name);
        ConvertPresetForSlot(record, 0, record.id.instrumentId);
    }
    WithInstrumentSamplesInfo(record, false,
                              [&](JuceCorvaneLib::PresetData& preset, const SampleExportInfo& info,
                                  const std::string& prefix, bool) {
                                  std::vector<ExportedSampleFile> files;
                                  // The files already listed are handed to the collector too, so
                                  // it works on the complete list and not just on this preset's
                                  // additions.
                                  for (const JuceCorvaneLib::FileToExport& file : list)
                                      files.push_back({file.sourcePath, file.bundlePath, file.thirdPath});
                                  // Marks where the new entries begin. With 2 files listed before
                                  // and 5 after collecting, the entries at 2, 3 and 4 are
                                  // appended. This relies on the collector adding at the end;
                                  // changes it makes to the first entries do not reach the
                                  // caller's list.
                                  const size_t kept = files.size();
                                  RunOverSampleRecords(preset, info, prefix, [&](PresetSampleData data) {
                                      SampleExportHelper::CollectSamplesForHardware(data, prefix, info, files);
                                  });
                                  for (size_t i = kept; i < files.size(); ++i)
                                      list.push_back({files[i].mSource, files[i].mDestination, files[i].mBaseFolder});
                              });
}

} // namespace Corvane::WrapperLib
