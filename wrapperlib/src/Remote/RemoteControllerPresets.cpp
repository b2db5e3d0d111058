// The preset and bank commands: loading by name with argument completion, stepping through the
// results, the current preset, lists, import, export, saving and deleting banks.
#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserConstants.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Corvane::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceCorvaneLib::PresetData;
using JuceCorvaneLib::PresetDataId;

/// The bank given to presets converted from a system-exclusive file.
constexpr const wchar_t* kSysexBank = L"User";

/// 1 or 2 for a command name ending in that digit (a part), 0 otherwise (the main slot).
uint32_t SlotOfCommand(const std::string& name) noexcept
{
    // back() on an empty string is undefined behaviour, so this test has to stay ahead of it.
    if (name.empty())
        return 0;
    // Only the last character is looked at: "x1" gives 1, "x12" gives 2 and "x3" gives 0. A new
    // main-slot command whose name ends in 1 or 2 would therefore be taken for a part command.
    return name.back() == '1' ? 1 : name.back() == '2' ? 2 : 0;
}

/// An instrument named by its table key or its display name; 0 when neither is known.
uint32_t InstrumentIndexOf(const std::string& instrument)
{
    // No instrument and an unknown one both come back as 0. A caller that must tell them apart
    // tests the text as well, as LoadPresetByName does.
    if (instrument.empty())
        return 0;
    // The key is tried first, so a text that is both one instrument's key and another's display
    // name means the key.
    if (const uint32_t byKey = JuceCorvaneLib::GetInstrumentIndexFromKey(instrument))
        return byKey;
    return JuceCorvaneLib::GetInstrumentIndex(instrument);
}

// One name per line, used for the completion replies and for the list of ambiguous matches.
std::string Joined(const std::vector<std::string>& names)
{
    return stlutils::join("\n", names.begin(), names.end());
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Equal lengths are what make indexing b by a's positions valid in the loop below.
    if (a.size() != b.size())
        return false;
    // The casts matter: toupper takes an int that must fit an unsigned char, and a plain char
    // above 127 may be negative.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

// ---- Access to the preset library -------------------------------------------------------------

JuceCorvaneLib::IPresetManager* RemoteController::FindPresetManager() const
{
    // Null when there are no parameters to ask. Callers test the result and turn it into an error
    // reply, or, in GetBrowser, into an exception.
    return mLinks.params ? mLinks.params->GetPresetManager() : nullptr;
}

// Hands out a reference that handlers use without a check, so the absence of a browser has to
// leave by exception.
JuceCorvaneLib::PresetBrowserController& RemoteController::GetBrowser() const
{
    JuceCorvaneLib::PresetBrowserController* browser = mLinks.browser ? mLinks.browser() : nullptr;
    // The fallback runs both when no browser callback is linked and when the callback returns
    // null. The browser found through the preset manager must also pass the cast, otherwise the
    // pointer stays null and the throw follows.
    if (!browser)
        if (JuceCorvaneLib::IPresetManager* manager = FindPresetManager())
            browser = dynamic_cast<JuceCorvaneLib::PresetBrowserController*>(manager->FindPresetBrowserController());
    if (!browser)
        throw std::runtime_error(JuceCorvaneLib::kNoBrowserControllerText);
    return *browser;
}

JuceCorvaneLib::PresetLibraryController& RemoteController::GetLibrary() const
{
    // The library is the same object as the browser, seen as its more specific type. Casting the
    // pointer rather than the reference gives null on a mismatch, so the exception can carry its
    // own text instead of being std::bad_cast.
    auto* library = dynamic_cast<JuceCorvaneLib::PresetLibraryController*>(&GetBrowser());
    if (!library)
        throw std::runtime_error("The preset library hasn't been created yet");
    return *library;
}

// ---- Command handlers ---------------------------------------------------------------------------

std::string RemoteController::StepPreset(const Tokens& tokens)
{
    // Argument 0 is the command's own name, and any name other than "next" steps backwards.
    const int step = tokens.Arg(0) == "next" ? 1 : -1;
    JuceCorvaneLib::PresetBrowserController& browser = GetBrowser();
    // Signed on purpose: with an unsigned count the step of -1 would wrap to a huge number before
    // the remainder is taken.
    const auto count = static_cast<int32_t>(browser.GetModel().results.size());
    // Also keeps the remainder below from dividing by zero.
    if (count == 0)
        return "Error: failed to load preset";
    const int32_t current = browser.GetModel().currentIndex;
    // Wraps at both ends: with 5 results, stepping back from 0 gives (0 + 5 - 1) % 5 = 4, and
    // stepping on from 4 gives 0. The second addition and remainder fold a negative result back
    // into range, since % keeps the sign of its left side: a current of -7 stepped back gives -3,
    // then 2.
    const int32_t index = ((current + count + step) % count + count) % count;
    if (!browser.LoadResultAt(index))
        return "Error: failed to load preset";
    // The name is read from the model only after the load, not from the result at the computed
    // index.
    return "Loaded preset: " + browser.GetModel().currentPreset.name;
}

std::string RemoteController::LoadPreset(const Tokens& tokens)
{
    const std::string& name = tokens.Arg(0);
    // The count includes the command name, so 2 to 4 tokens mean a preset with an optional bank
    // and instrument. An empty preset in quotes is still a token and passes, which is how a part
    // command reaches the empty-path case in LoadPresetByName.
    if (tokens.size() < 2 || tokens.size() > 4)
        return "Error: incorrect number of arguments in command '" + name + "'.\nusage: " + name +
               " preset [bank] [instrument]";
    return LoadPresetByName(SlotOfCommand(name), tokens.Arg(1), tokens.Arg(2), tokens.Arg(3));
}

std::string RemoteController::CompleteLoadArgument(const Tokens& tokens, std::size_t position)
{
    // Positions count from the command name at 0. Each helper receives the three arguments in the
    // same order, takes the one at its own position as the prefix and uses the other two as
    // filters.
    switch (position)
    {
    case 1: return CompletePresetNames(tokens.Arg(1), tokens.Arg(2), tokens.Arg(3));
    case 2: return CompleteBankNames(tokens.Arg(1), tokens.Arg(2), tokens.Arg(3));
    case 3: return CompleteInstrumentNames(tokens.Arg(1), tokens.Arg(2), tokens.Arg(3));
    default: return {};
    }
}

std::string RemoteController::GetPreset(const Tokens& tokens)
{
    // A size of 1 is the command name alone.
    if (tokens.size() != 1)
        return "Error: You don't need to provide arguments to this command.\n";
    return GetPresetNameAndBank(SlotOfCommand(tokens.Arg(0)));
}

std::string RemoteController::List(const Tokens& tokens)
{
    // The filter is 0 for factory presets and 2 for both kinds; the instrument index 0 lists every
    // instrument.
    return ListPresets(tokens.Arg(1) == "factory_only" ? 0 : 2, "", 0);
}

std::string RemoteController::ListPresetsCommand(const Tokens& tokens)
{
    const std::string& kind = tokens.Arg(1);
    // Only the two exact words narrow the list. Any other word, or none, gives 2 and lists both
    // kinds.
    const int filter = kind == "factory" ? 0 : kind == "user" ? 1 : 2;
    uint32_t index = 0;
    if (const std::string& instrument = tokens.Arg(3); !instrument.empty())
    {
        // Only the table key is accepted here, not the display name that loading also takes. An
        // unknown key must be refused, because its index 0 would make ListPresets show all
        // instruments.
        index = JuceCorvaneLib::GetInstrumentIndexFromKey(instrument);
        if (index == 0)
            return "Could not find instrument " + instrument;
    }
    return ListPresets(filter, tokens.Arg(2), index);
}

std::string RemoteController::Import(const Tokens& tokens)
{
    // Exactly one path: a path with spaces has to be quoted, or it splits into more tokens and
    // gets the usage text.
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'import'.\nusage:\n" + GetCommand("import").usageText;
    return ImportFile(tokens.Arg(1));
}

std::string RemoteController::Export(const Tokens& tokens)
{
    if (tokens.size() != 3)
        return "Error: incorrect number of arguments in command 'export'.\nusage:\n" + GetCommand("export").usageText;
    return ExportBank(tokens.Arg(1), tokens.Arg(2));
}

std::string RemoteController::IsLoadingPreset(const Tokens&)
{
    JuceCorvaneLib::IPresetManager* manager = FindPresetManager();
    if (!manager)
        return "Error: no access to preset manager.";
    const JuceCorvaneLib::PresetLoader* loader = manager->GetPresetLoader();
    // A transition still under way counts as loading, so a script that polls until the reply is
    // "false" also waits for the transition to end.
    const bool loading =
        (loader && loader->IsBusy()) || manager->IsPresetLoading() || manager->IsPresetTransitionInProgress();
    return loading ? "true" : "false";
}

std::string RemoteController::SmoothPresetTransition(const Tokens& tokens)
{
    const std::string& word = tokens.Arg(1);
    // The word is checked before anything is looked up, so a mistyped one changes no setting.
    if (word != "on" && word != "off")
        return "Error: invalid parameter, please use 'on' or 'off'";
    PlugInsManager* processors = mLinks.processors ? mLinks.processors() : nullptr;
    if (word == "off")
    {
        if (processors)
        {
            processors->SetPresetTransitionKind(PlugInsManager::kTransitionNone);
            processors->SetWaitForAsyncLoad(false);
        }
        return "Successfully disabled smooth preset transition";
    }
    if (processors)
    {
        const EngineCache* settings = mLinks.engineCache ? mLinks.engineCache() : nullptr;
        uint32_t kind = settings ? static_cast<uint32_t>(settings->GetTransitionKind()) : 0;
        // Settings may themselves hold "none". Passing that on would leave transitions off after
        // an "on" command, so it becomes the automatic kind.
        if (kind == PlugInsManager::kTransitionNone)
            kind = PlugInsManager::kTransitionAuto;
        processors->SetPresetTransitionKind(kind);
        // Waiting for asynchronous loads follows the settings, and is off when there are none.
        processors->SetWaitForAsyncLoad(settings && settings->GetWaitForAsyncLoad());
    }
    return "Successfully enabled smooth preset transition";
}

// The browser's toolbar saves through the editor; without one there is nothing to do.
std::string RemoteController::Save(const Tokens&)
{
    GetLibrary().SaveCurrentPresetViaToolbar(false);
    return {};
}

std::string RemoteController::SaveAs(const Tokens& tokens)
{
    if (tokens.size() < 3)
        return "Error: incorrect number of arguments in command 'saveas'.\nusage: " + GetCommand("saveas").usageText;
    JuceCorvaneLib::IPresetManager* manager = FindPresetManager();
    if (!manager)
        return "Error: no access to preset manager.";
    // A copy, so the new bank and name below go to the saved preset and leave the edited one as it
    // was.
    PresetData preset = manager->GetEditedPreset();
    preset.id.pack = tokens.Arg(1);
    preset.id.name = tokens.Arg(2);
    if (!manager->SavePreset(preset, 0, false))
        return "Error: could not save preset";
    return "saved";
}

std::string RemoteController::SaveTo(const Tokens& tokens)
{
    // Covers both a missing argument and an empty one in quotes.
    if (tokens.Arg(1).empty())
        return "Error: missing argument for command 'saveto'.\nusage: saveto filepath";
    JuceCorvaneLib::IPresetManager* manager = FindPresetManager();
    if (!manager)
        return "Error: no access to preset manager.";
    // The path is used as given: a relative one is relative to the working folder.
    const std::string& path = tokens.Arg(1);
    PresetData preset = manager->GetEditedPreset();
    // The command text is taken as UTF-8 whatever the platform's own narrow encoding is; building
    // the path from the plain string could garble accented names.
    if (!PresetData::WritePresetFile(fs::u8path(path), preset))
        return "Error: could not save preset";
    return {};
}

std::string RemoteController::DeleteBank(const Tokens& tokens)
{
    // The exact count matters for a destructive command: an unquoted bank name with spaces gives
    // more than two tokens and is refused, rather than deleting a bank named by its first word.
    if (tokens.size() != 2)
        return "Error: incorrect number of arguments in command 'deletebank'.\n";
    const std::string& bank = tokens.Arg(1);
    if (!GetLibrary().DeleteBank(bank))
        return "Error: could not delete bank " + bank;
    return "Deleted bank " + bank;
}

// ---- The work of the commands -------------------------------------------------------------------

std::string RemoteController::LoadPresetByName(uint32_t slot, const std::string& preset, const std::string& bank,
                                               const std::string& instrument)
{
    JuceCorvaneLib::PresetLibraryController& library = GetLibrary();
    const uint32_t index = InstrumentIndexOf(instrument);
    // Index 0 would mean "any instrument" to the search, so a mistyped name has to stop here or it
    // would widen the search instead of narrowing it.
    if (!instrument.empty() && index == 0)
        return "Error: unknown instrument " + instrument;
    if (!bank.empty() && !library.PackNameExists(bank))
        return "Error: unknown bank " + bank;
    // Reached by a part command with nothing but empty names. The search is skipped and the slot
    // gets an empty path. The same input for the main slot goes on to the search.
    if (slot != 0 && preset.empty() && bank.empty() && index == 0)
    {
        library.LoadPresetFromPath(false, static_cast<int32_t>(slot), "", 3);
        return {};
    }
    // Each match is a preset's path and its instrument's number.
    std::vector<std::pair<std::string, std::int32_t>> found;
    library.FindPresetsByName(found, preset, bank, static_cast<std::int32_t>(index));
    if (found.empty())
        return "Error: preset not found.";
    // Several matches are never resolved by guessing: the reply lists their paths, so the user can
    // add a bank or an instrument and try again.
    if (found.size() > 1)
    {
        std::vector<std::string> paths;
        for (const auto& record : found)
            paths.push_back(record.first);
        return "Error: ambiguous preset. Could be:\n" + Joined(paths);
    }
    // A preset of the host's multi-instrument kind is refused for slots 1 and 2 and only loads
    // into the main slot.
    if (slot != 0 && found.front().second == JuceCorvaneLib::kHostMultiInstrumentId)
        return "Error: can't load an Sonarium preset in a part.";
    if (!library.LoadPresetFromPath(false, static_cast<int32_t>(slot), found.front().first, 3))
        return "Error: failed to load preset";
    return {};
}

std::string RemoteController::GetPresetNameAndBank(uint32_t slot)
{
    JuceCorvaneLib::IPresetManager* manager = FindPresetManager();
    if (!manager)
        return "Error: no access to preset manager.";
    const PresetData& current = manager->GetEditedPreset();
    if (slot == 0)
        return current.id.name + "\n" + current.id.pack;
    // Slots count from 1 and parts from 0: with one part, slot 2 is stopped here, and with two
    // parts it reads parts[1]. A part that does not exist gives an empty reply, not an error.
    if (slot > current.parts.size())
        return {};
    const PresetDataId& part = current.parts[slot - 1];
    return part.name + "\n" + part.pack;
}

std::string RemoteController::ListPresets(int factoryFilter, const std::string& bank, uint32_t instrumentIndex)
{
    JuceCorvaneLib::PresetBrowserController& browser = GetBrowser();
    std::string text;
    for (const std::string& key : browser.GetModel().instrumentKeys)
    {
        // The model's keys are numbers in decimal text, so "12" becomes 12. Text without leading
        // digits gives 0.
        const auto number = static_cast<uint32_t>(std::strtoul(key.c_str(), nullptr, 10));
        if (instrumentIndex != 0 && instrumentIndex != number)
            continue;
        const std::string instrument = JuceCorvaneLib::GetInstrumentName(number, true);
        // One query per instrument, so the lines come out grouped by instrument in the order of
        // the model's keys, each holding the quoted preset, bank and instrument.
        for (const PresetDataId& id : browser.GetPresetsByTypesAndPacks(
                 2, bank, factoryFilter, "", static_cast<std::int32_t>(number), "", {}, false))
            text += "\"" + id.name + "\" \"" + id.pack + "\" \"" + instrument + "\"\n";
    }
    return text;
}

std::string RemoteController::ImportFile(const std::string& path)
{
    // The last dot decides: "a.b.syx" has the extension ".syx". A path without any dot leaves by
    // exception, not by an error reply.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        throw std::out_of_range("invalid string_view position");
    const std::string extension = path.substr(dot);
    JuceCorvaneLib::IPresetManager* manager = FindPresetManager();
    if (!manager)
        return "Error: no preset manager";
    JuceCorvaneLib::PresetBrowserController& browser = GetBrowser();
    const fs::path file = fs::u8path(path);

    JuceCorvaneLib::IPlaylistController* playlists = browser.GetPlaylistController();
    // The playlist extension must match exactly, case included, whereas the one for
    // system-exclusive files below is compared ignoring case.
    if (playlists != nullptr && extension == playlists->GetBundleExtension())
    {
        // ImportAndWait is called on the concrete controller, hence the cast. A controller of
        // another type gives the same error as a failed import.
        auto* controller = dynamic_cast<JuceCorvaneLib::PlaylistController*>(playlists);
        if (controller == nullptr || !controller->ImportAndWait(file))
            return "Error: Couldn't import playlist";
        return {};
    }

    // With an error code, exists() reports a path it cannot examine as missing instead of
    // throwing.
    std::error_code error;
    if (EqualsIgnoringCase(extension, ".syx"))
    {
        std::vector<PresetData> presets;
        if (fs::exists(file, error))
            manager->ImportSysExPresets(file, presets, kSysexBank);
        // Success is judged by the presets obtained, so a missing file and one that yields nothing
        // share this reply.
        if (presets.empty())
            return "Error: The Sysex file could not be converted.";
        return {};
    }

    // Built ahead of the try block because both the refusal inside it and the handler after it
    // return this text.
    const std::string failure = "Error: An error occured while importing " + path;
    try
    {
        std::vector<PresetData> presets;
        std::vector<PresetDataId> failed;
        // A file that brings no preset (not a bundle at all) is no successful import either.
        if (!manager->ImportPresets(file, presets, failed) || presets.empty())
            return failure;
        // Inside the try block as well, so an exception while adding to the database is also
        // reported as a failed import.
        manager->AddPresetsToDataBase(presets, true);
        return {};
    }
    catch (const std::exception&)
    {
        return failure;
    }
}

std::string RemoteController::ExportBank(const std::string& bank, const std::string& path)
{
    JuceCorvaneLib::IPresetManager* manager = FindPresetManager();
    if (!manager)
        return "Error: no preset manager";
    std::vector<PresetData> presets;
    // Takes factory and user presets alike, but only those of this product's instrument. An id
    // whose data cannot be fetched is skipped without stopping the export.
    for (const PresetDataId& id : GetBrowser().GetPresetsByTypesAndPacks(
             2, bank, 2, "", static_cast<std::int32_t>(mLinks.productInstrumentId), "", {}, true))
        if (auto [preset, ok] = manager->GetPresetDataFromId(id); ok)
            presets.push_back(std::move(preset));
    // Logged before the export call, which moves the list away; afterwards its size would no
    // longer be dependable. The number counts the presets actually fetched.
    CLog::GetInstance().Log("preset", CLog::kInfo, "Exporting bank ", bank, " with ", presets.size(),
                            " presets to -> ", path);
    const JuceCorvaneLib::ExportResult result = manager->ExportPresets(fs::u8path(path), std::move(presets));
    if (result.first)
        return "Export ok !";
    return "Error : Something went wrong during the export of bank " + bank + " : " + result.second;
}

// ---- Completion of the load arguments ------------------------------------------------------------
// A bank or preset name that the library does not know filters nothing.

std::string RemoteController::CompletePresetNames(const std::string& prefix, const std::string& bank,
                                                  const std::string& instrument)
{
    JuceCorvaneLib::PresetLibraryController& library = GetLibrary();
    std::vector<std::string> names;
    // An instrument that is not known becomes index 0 and so filters nothing either, where loading
    // would refuse it.
    library.SuggestPresetNames(names, prefix, library.PackNameExists(bank) ? bank : std::string(),
                               static_cast<std::int32_t>(InstrumentIndexOf(instrument)));
    return Joined(names);
}

std::string RemoteController::CompleteBankNames(const std::string& preset, const std::string& prefix,
                                                const std::string& instrument)
{
    JuceCorvaneLib::PresetLibraryController& library = GetLibrary();
    std::vector<std::string> names;
    // The bank being typed is the prefix here, so it is passed on unchecked; only the preset has
    // to be a known name to count as a filter.
    library.SuggestBankNames(names, prefix, library.PresetNameExists(preset) ? preset : std::string(),
                             static_cast<std::int32_t>(InstrumentIndexOf(instrument)));
    return Joined(names);
}

std::string RemoteController::CompleteInstrumentNames(const std::string& preset, const std::string& bank,
                                                      const std::string& prefix)
{
    JuceCorvaneLib::PresetLibraryController& library = GetLibrary();
    std::vector<std::string> names;
    library.SuggestInstrumentNames(names, prefix, library.PresetNameExists(preset) ? preset : std::string(),
                                   library.PackNameExists(bank) ? bank : std::string());
    return Joined(names);
}

} // namespace Corvane::WrapperLib
