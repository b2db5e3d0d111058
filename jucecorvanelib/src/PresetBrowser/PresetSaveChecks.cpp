/*
 * Judges whether a preset may be edited or saved, and answers lookups of preset, bank and
 * instrument names. Before an edit, the wanted name and bank are checked against the naming rules,
 * the preset files and the visible rows; before a save, the record concerned is chosen and the
 * request may be turned into a save under a new name. The lookups extend a fixed SELECT with
 * optional conditions, adding text and bound values in the same order. Preset manager, toolbar and
 * browser view may each be absent, and the code then takes a neutral answer or does nothing.
 */
#include <algorithm>

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/RowReaders.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{
// Used both for a target with a visible row and for one that exists only as a file.
constexpr const char* kUpdateExisting = "You are trying to update to an existing preset.\nOperation not permitted.";
constexpr const char* kUserUnderFactory = "You are trying to save a modified USER preset under a FACTORY preset with the "
                                          "SAME PRESET and BANK name.\nOperation not permitted.";
constexpr const char* kMultipleExisting =
    "You are trying to move a multiple selection, but one of the preset is already existing.\nOperation not permitted.";

/// The instrument condition of the lookups: one instrument, or every instrument of the set.
void AppendInstrumentCondition(SqlFragment& statement, const char* column, std::int32_t instrument,
                               const std::vector<std::string>& instrumentKeys)
{
    if (instrument != 0)
    {
        // Starts with AND, so the statement must already have a WHERE condition.
        statement += std::string(" AND ") + column + "=?";
        statement.values.emplace_back(static_cast<std::int64_t>(instrument));
        return;
    }
    std::vector<std::int64_t> keys;
    // Keys that KeyValue does not turn into an integer are left out, so the IN list holds numbers
    // only.
    for (const std::string& key : instrumentKeys)
        if (const SqlValue value = KeyValue(key); std::holds_alternative<std::int64_t>(value))
            keys.push_back(std::get<std::int64_t>(value));
    statement += std::string(" AND ") + column + " IN (";
    statement.Append(BuildPlaceholderList(keys));
    statement += ")";
}

/// " AND <column>=?" with the value, when it is not empty.
void AppendNameCondition(SqlFragment& statement, const char* column, const std::string& value)
{
    if (value.empty())
        return;
    statement += std::string(" AND ") + column + "=? ";
    statement.values.emplace_back(value);
}

/// Whether the browser controller the preset manager holds lists a visible preset of that
/// name, bank, instrument and factory flag (the one whose rows a save writes); false without one.
bool HeldControllerHasPreset(const IPresetManager* manager, const PresetDataId& id)
{
    const IPresetBrowserController* held = manager ? manager->FindPresetBrowserController() : nullptr;
    return held != nullptr && held->PresetExists(id, true);
}

// Zero stands for the whole set and always passes. Otherwise the number's decimal text must equal
// a key exactly: 12 matches "12" but not "012".
bool InInstrumentSet(std::int32_t instrument, const std::vector<std::string>& instrumentKeys)
{
    return instrument == 0 ||
           std::find(instrumentKeys.begin(), instrumentKeys.end(), std::to_string(instrument)) != instrumentKeys.end();
}
} // namespace

// Without a view the count is 0, which sends ValidatePresetInfoChange down its single-preset path.
std::size_t PresetLibraryController::CountSelectedRows() const
{
    const IPresetBrowserView* view = GetBrowserView();
    return view ? view->GetSelectedRows().size() : 0;
}

// Returns true when the change may go ahead; `message` is written only on refusal. With fewer than
// two selected rows, name and bank are both checked. With more, only a move to another bank is
// judged, preset by preset.
bool PresetLibraryController::ValidatePresetInfoChange(const PresetInfo& requested, const PresetInfo& current,
                                                       std::string& message)
{
    IPresetManager* manager = GetPresetManager();
    const bool soundDesign = manager && manager->IsSoundDesignMode();
    PresetDataId target;
    target.name = requested.name;
    target.pack = requested.bankName;
    // An empty key becomes 0; any other text must begin with a number, since std::stoi throws if
    // it does not.
    target.instrumentId = current.instrumentKey.empty() ? 0 : std::stoi(current.instrumentKey);
    // In sound design mode the target is looked up as a factory preset, so the file and row checks
    // below concern factory presets.
    if (soundDesign)
        target.isFactory = true;
    const std::size_t selected = CountSelectedRows();
    const std::int32_t bankCode = CheckNameValidity(target.pack);
    auto refuse = [&](const std::string& text) {
        message = text;
        return false;
    };

    if (selected < 2)
    {
        // The bank rules apply only to a changed bank, so a preset already in a bank that would
        // fail them can still be edited.
        if (target.pack != current.bankName)
        {
            if (bankCode != kNameValid)
                return refuse(GetNameValidityMessage(bankCode, "bank"));
            // Only sound design mode may move a preset into a main factory bank.
            if (!soundDesign && IsMainFactoryBank(target.pack))
                return refuse("This bank name is not allowed.");
        }
        const std::int32_t nameCode = CheckNameValidity(target.name);
        // As with the bank, an unchanged name passes even if it would not be accepted as a new
        // one.
        if (target.name != current.name && nameCode != kNameValid)
            return refuse(GetNameValidityMessage(nameCode, "preset"));
        const bool fileExists = manager && manager->PresetFileExists(target);
        const bool rowExists = HeldControllerHasPreset(manager, target);
        const PresetDataId shown = manager ? manager->GetEditedPreset().id : PresetDataId();
        // A file without a visible row blocks the change only when the target bank differs from
        // that of the preset being edited.
        if (fileExists && !rowExists && target.pack != shown.pack)
            return refuse(kUpdateExisting);
        // Must come before the next check, which lets a target with the edited preset's own name
        // and bank through. Here that same target is refused, because a user preset would land on
        // a factory one.
        if (soundDesign && !current.factory && rowExists)
            return refuse(kUserUnderFactory);
        // Saving over the edited preset itself is allowed. With "Pad" in bank "Mine" being edited,
        // the target "Pad" in "Mine" passes, while an existing "Pad 2" in "Mine" is refused.
        if (rowExists && !(target.name == shown.name && target.pack == shown.pack))
            return refuse(kUpdateExisting);
        return true;
    }

    // The placeholder text, or a bank equal to the current one, means that no move was asked for.
    if (target.pack == kMultipleSelectionText || target.pack == current.bankName)
        return true;
    // Each stored record is tried under the new bank in a local copy. The first one that meets an
    // existing row or file refuses the whole move.
    for (const std::string& key : current.keys)
    {
        PresetDataId record;
        std::string path;
        ReadStoredRecord(key, record, path);
        record.pack = target.pack;
        if (soundDesign)
            record.isFactory = true;
        if (HeldControllerHasPreset(manager, record) || (manager && manager->PresetFileExists(record)))
            return refuse(kMultipleExisting);
    }
    return true;
}

// Matches the name exactly and yields pairs of file path and instrument key. An empty bank means
// any bank, and instrument 0 means the whole set.
void PresetLibraryController::FindPresetsByName(std::vector<std::pair<std::string, std::int32_t>>& out,
                                                const std::string& name, const std::string& bank, std::int32_t instrument)
{
    // Cleared before the early return, so an instrument outside the set gives an empty list
    // instead of the caller's old content.
    out.clear();
    const std::vector<std::string>& keys = GetModel().instrumentKeys;
    if (!InInstrumentSet(instrument, keys))
        return;
    SqlFragment statement("SELECT pi.file_path, pi.instrument_key FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                          "pi.pack WHERE pi.name=?",
                          {name});
    AppendNameCondition(statement, "p.name", bank);
    AppendInstrumentCondition(statement, "pi.instrument_key", instrument, keys);
    GetModel().GetDatabase().execute(statement,
                                     [](void* context, int columns, char** texts, char**) {
                                         // Rows with a NULL path or instrument are skipped, as
                                         // neither a string nor atoi can take a null pointer. The
                                         // lambda captures nothing so that it converts to a plain
                                         // function pointer; the list reaches it as the context.
                                         if (columns >= 2 && texts[0] && texts[1])
                                             static_cast<std::vector<std::pair<std::string, std::int32_t>>*>(context)
                                                 ->emplace_back(texts[0], std::atoi(texts[1]));
                                         return 0;
                                     },
                                     &out);
}

void PresetLibraryController::SuggestPresetNames(std::vector<std::string>& out, const std::string& prefix,
                                                 const std::string& bank, std::int32_t instrument)
{
    out.clear();
    const std::vector<std::string>& keys = GetModel().instrumentKeys;
    if (!InInstrumentSet(instrument, keys))
        return;
    // The C++ literal '\\' puts a single backslash into the SQL, making it the escape character
    // for the pattern, so a typed % or _ can be matched literally.
    SqlFragment statement("SELECT DISTINCT pi.name FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE "
                          "pi.name LIKE ? ESCAPE '\\'",
                          {MakeLiteralLikePrefix(prefix)});
    AppendNameCondition(statement, "p.name", bank);
    AppendInstrumentCondition(statement, "pi.instrument_key", instrument, keys);
    statement += " ORDER BY pi.name";
    GetModel().GetDatabase().execute(statement, CollectFirstColumn, &out);
}

// The inner join means that a bank without presets is never suggested. A preset name, if given,
// must match exactly; only the bank name is matched by prefix.
void PresetLibraryController::SuggestBankNames(std::vector<std::string>& out, const std::string& prefix,
                                               const std::string& presetName, std::int32_t instrument)
{
    out.clear();
    const std::vector<std::string>& keys = GetModel().instrumentKeys;
    if (!InInstrumentSet(instrument, keys))
        return;
    SqlFragment statement("SELECT DISTINCT p.name FROM Packs p INNER JOIN Preset_Id pi ON pi.pack = p.key_id WHERE "
                          "p.name LIKE ? ESCAPE '\\'",
                          {MakeLiteralLikePrefix(prefix)});
    AppendNameCondition(statement, "pi.name", presetName);
    AppendInstrumentCondition(statement, "pi.instrument_key", instrument, keys);
    statement += " ORDER BY p.name";
    GetModel().GetDatabase().execute(statement, CollectFirstColumn, &out);
}

void PresetLibraryController::SuggestInstrumentNames(std::vector<std::string>& out, const std::string& prefix,
                                                     const std::string& presetName, const std::string& bank)
{
    out.clear();
    SqlFragment statement("SELECT DISTINCT i.name FROM Instruments i INNER JOIN Preset_Id pi ON i.key_id = "
                          "pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack WHERE i.name LIKE ? ESCAPE '\\'",
                          {MakeLiteralLikePrefix(prefix)});
    AppendNameCondition(statement, "pi.name", presetName);
    AppendNameCondition(statement, "p.name", bank);
    // No single instrument is asked for, so 0 always limits the names to the model's instrument
    // set.
    AppendInstrumentCondition(statement, "i.key_id", 0, GetModel().instrumentKeys);
    statement += " ORDER BY i.name";
    GetModel().GetDatabase().execute(statement, CollectFirstColumn, &out);
}

// Chooses the record that a save concerns and updates `request`; it saves nothing itself. Without
// a manager the record is a default one.
PresetDataId PresetLibraryController::PrepareSavePreset(SaveRequest& request)
{
    IPresetManager* manager = GetPresetManager();
    PresetDataId record = manager ? manager->GetEditedPreset().id : PresetDataId();
    std::int32_t part = 0;
    if (record.instrumentId == kHostMultiInstrumentId && manager)
    {
        // Mode 0 always takes part 1, other modes the requested part. Parts count from 1, so part
        // 2 reads parts[1]. With part 0, or a part beyond the list, the container's own record is
        // kept.
        part = record.mode != 0 ? request.part : 1;
        const std::vector<PresetDataId>& parts = manager->GetCurrentSlotParts();
        if (part > 0 && parts.size() >= static_cast<std::size_t>(part))
            record = parts[static_cast<std::size_t>(part - 1)];
    }
    // Overwrites the caller's value: for a preset outside the multi instrument the part becomes 0,
    // whatever was requested.
    request.part = part;
    const bool soundDesign = manager && manager->IsSoundDesignMode();
    // Tests the record chosen above, so for a part its own factory flag counts. Records with a
    // nonzero playlistPreset are exempt.
    if (record.isFactory && !soundDesign && record.playlistPreset == 0)
    {
        CLog::GetInstance().Log("preset", CLog::kNotice, "can t save factory preset, use save as instead");
        request.forceSaveAs = true;
    }
    // A save needs both a name and a bank; lacking either, the user has to supply them through a
    // save under a new name.
    if (record.name.empty() || record.pack.empty())
    {
        CLog::GetInstance().Log("preset", CLog::kNotice,
                                "can t save preset with no name or bank or type, use save as instead p b t ",
                                record.ToString());
        request.forceSaveAs = true;
    }
    return record;
}

// Returns false without a manager, or when the assembled preset lacks a name or bank; otherwise
// the result is that of SavePreset.
bool PresetLibraryController::SaveCurrentSoundAs(const PresetDataId& record, std::uint32_t part)
{
    IPresetManager* manager = GetPresetManager();
    if (!manager)
    {
        return false;
    }
    // A part's save keeps the container's identity and puts `record` on that part only.
    PresetData preset = PresetData::BuildPresetForSlot(record, manager->GetEditedPreset(), part, kProductInstrumentId);
    // Checks the assembled preset rather than `record`, since a part's save is stored under the
    // container's identity.
    if (preset.id.name.empty() || preset.id.pack.empty())
    {
        return false;
    }
    return manager->SavePreset(preset, static_cast<std::int32_t>(part), true);
}

void PresetLibraryController::SaveCurrentPresetViaToolbar(bool forceSaveAs)
{
    // A preset the preset manager keeps locked is not saved, whoever asks for the save.
    if (const IPresetManager* manager = GetPresetManager(); manager && manager->IsCurrentPresetLocked())
        return;
    if (IBrowserToolbar* toolbar = GetToolbar())
    {
        // The request is a local and is passed by pointer, so it exists only for the duration of
        // the call. Part 0 names no particular part.
        const SaveRequest request{forceSaveAs, 0};
        toolbar->RequestSave(&request);
    }
}

// Offers only user banks, including empty ones, in whatever order the database returns them.
std::vector<std::string> PresetLibraryController::GetCopyToBankNames()
{
    std::vector<std::string> names;
    GetModel().GetDatabase().execute("SELECT name FROM Packs WHERE factory = 0", CollectFirstColumn, &names);
    return names;
}

// Returns false, with `message` set, only when the name fails the validity check; nothing is
// created in that case.
bool PresetLibraryController::CreateBankFromMenu(const std::string& name, const std::vector<std::string>& paths,
                                                 std::string& message)
{
    const std::int32_t code = CheckNameValidity(name);
    if (code != kNameValid)
    {
        message = GetNameValidityMessage(code, "bank");
        return false;
    }
    std::filesystem::path folder;
    // The bank has to exist before the copy, which refers to it by name.
    CreatePack(name, folder);
    CopyPresetsToBank(name, paths);
    return true;
}

void PresetLibraryController::UpdateImportFilePattern()
{
    std::string pattern;
    if (!presetFileExtension.empty())
        pattern = "*." + presetFileExtension;
    // The separator appears only after a first pattern: extensions "abc" and "xyz" give
    // "*.abc;*.xyz", the second alone gives "*.xyz", and none gives an empty pattern.
    if (!secondPresetFileExtension.empty())
        pattern += (pattern.empty() ? "*." : ";*.") + secondPresetFileExtension;
    mImportFilePattern = pattern;
}

} // namespace Corvane::JuceCorvaneLib
