#pragma once
// The remote command console: a local tool sends command lines over the console socket; each
// runs on the message thread and its reply goes back on the same connection.

#include "ipc/IPCServer.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <atomic>
#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane
{
class EngineCache;
class IParamManager;
namespace JuceCorvaneLib
{
class IPresetManager;
class PresetBrowserController;
class PresetLibraryController;
namespace DeclarativeUI
{
class IItemComponents;
class SmartComponent;
class ViewComp;
class UIBuilder;
} // namespace DeclarativeUI
namespace Performance
{
class IPerformanceManager;
}
} // namespace JuceCorvaneLib
} // namespace Corvane

namespace Corvane::WrapperLib
{
class ParamMappingMgr;
class PlugInsManager;
class StandaloneHostNotifier;

/// What the console reaches of the instrument. The controller fills it; a null member means
/// the service does not exist in this instance.
struct RemoteControllerLinks
{
    IParamManager* params = nullptr;                          ///< the controller's parameter road
    StandaloneHostNotifier* standalone = nullptr;             ///< the standalone host link
    ParamMappingMgr* mappings = nullptr;                      ///< the macro engine
    uint32_t productInstrumentId = JuceCorvaneLib::kProductInstrumentId; ///< the instrument unprefixed macro names belong to
    JuceCorvaneLib::Performance::IPerformanceManager* perf = nullptr; ///< the performance recorder
    /// The preset browser when the controller holds it (else the preset manager's is used).
    std::function<JuceCorvaneLib::PresetBrowserController*()> browser{};
    /// The processor manager (null before processing is set up).
    std::function<PlugInsManager*()> processors{};
    /// The main slot's engine-cache settings (null when the instrument declares none).
    std::function<const EngineCache*()> engineCache{};
    /// The editor's main GUI builder (null while no GUI is built).
    std::function<JuceCorvaneLib::DeclarativeUI::UIBuilder*()> gui{};
    /// The editor's view component (null while there is none).
    std::function<JuceCorvaneLib::DeclarativeUI::ViewComp*()> view{};
    /// Whether a message manager exists to run requests on (empty: JUCE's instance is asked).
    std::function<bool()> messageManagerExists{};
};

/// Case-insensitive ordering of parameter names (a prefix sorts first).
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const noexcept;
};

class RemoteController
{
public:
    /// The tokens of one command line; token 0 is the command name.
    struct Tokens : std::vector<std::string>
    {
        using std::vector<std::string>::vector;
        /// Token i, or a shared empty text past the end.
        const std::string& Arg(std::size_t i) const noexcept;
    };

    /// One registry entry.
    struct Command
    {
        std::string usageText;
        std::string helpText;
        std::string detailText;
        std::function<std::string(const Tokens&)> handler;
        std::function<std::string(const Tokens&, std::size_t)> completer;
    };

    /// The console of one instance, served under `serverName`; starts listening at once.
    RemoteController(const RemoteControllerLinks& links, const std::string& serverName);
    ~RemoteController();
    RemoteController(const RemoteController&) = delete;
    RemoteController& operator=(const RemoteController&) = delete;

    /// The server callback (listener thread): runs the request on the message thread.
    void OnMessage(std::shared_ptr<IPC::IMessageServer::Session> session, const std::string& message, bool replyExpected);
    /// Runs one request on the message thread and gives its reply (logged in "vesk").
    std::string HandleRequest(const std::string& message);
    /// Parses and dispatches one line, command or completion request.
    std::string ExecuteCommandLine(const std::string& line);
    /// The entry of a registered name; throws std::out_of_range otherwise.
    const Command& GetCommand(const std::string& name) const;
    /// The "help" text of one command, or the list of all when `name` is empty.
    std::string Help(const std::string& name) const;
    /// The registered names that begin with `prefix` (case ignored), one per line.
    std::string CompleteCommandName(const std::string& prefix) const;
    /// The candidates that begin with `prefix` (case ignored), one per line; with `fallBack`
    /// all of them when none matches.
    static std::string CompleteFromCandidates(const std::string& prefix, const std::vector<std::string>& candidates,
                                              bool fallBack);

    /// Empties the parameter-name cache of a slot (its parameters were reloaded).
    void ClearParamNameCache(uint32_t slot);
    /// Marks a note as sounding or silent (message thread).
    void SetNoteSounding(int note, bool sounding);

    /// The message server, for the owner's queries.
    IPC::IMessageServer& GetServer() noexcept { return *mServer; }

private:
    /// Lets tests put entries of their own into the registry.
    friend class RemoteControllerTestAccess;
    using CommandList = std::vector<std::pair<std::string, Command>>;
    using CommandHandler = std::function<std::string(const Tokens&)>;
    void RegisterCommands();
    /// Adds the entries in list order; a name already registered keeps its first entry.
    void RegisterCommands(const CommandList& commands);
    /// A handler that calls the member with the command's tokens.
    CommandHandler BindCommand(std::string (RemoteController::*member)(const Tokens&));
    /// The commands by kind, as "help" lists them: MIDI and parameters, presets, tools.
    CommandList MidiAndParamCommands();
    CommandList PresetCommands();
    CommandList ToolCommands();

    // Console commands.
    std::string Logs(const Tokens& tokens);
    std::string NotePlayed(const Tokens& tokens);
    std::string Perf(const Tokens& tokens);
    std::string Click(const Tokens& tokens);
    std::string Mouse(const Tokens& tokens);
    std::string Signal(const Tokens& tokens);
    /// "debug_repaint": switches the editor's repaint zones (on for exactly "1").
    std::string DebugRepaint(const Tokens& tokens);
    /// The main GUI builder, null while there is none.
    JuceCorvaneLib::DeclarativeUI::UIBuilder* FindGuiBuilder() const;
    /// The component of that exact name in the main GUI, or null.
    JuceCorvaneLib::DeclarativeUI::SmartComponent* FindComponent(const std::string& name) const;
    std::string ClickComponent(JuceCorvaneLib::DeclarativeUI::SmartComponent* component);
    std::string SendSignal(const std::string& slotName, const std::string& componentName);
    /// "click textbox name text": the text box's own text setter takes the text.
    std::string SetTextBoxText(const std::string& name, const std::string& text);
    /// "click playlist index": the playlists menu opens the playlist at that place (0 to 9).
    std::string ClickPlaylist(const std::string& indexText);
    /// The list of entry components of that name in the main GUI, or null.
    JuceCorvaneLib::DeclarativeUI::IItemComponents* FindItemList(const std::string& name) const;
    /// "click smartfilled list index": clicks the list's entry at that place.
    std::string ClickFilledItem(const std::string& listName, const std::string& indexText);
    /// "click smartfilledchild list index": clicks the first child of the list's entry at that place.
    std::string ClickFilledItemChild(const std::string& listName, const std::string& indexText);

    // MIDI commands.
    std::string SendMidiBytes(const std::vector<uint8_t>& bytes);
    std::string SendMidiHexText(const std::string& text);
    std::string SendNotes(const Tokens& tokens);
    std::string SendControlChanges(const Tokens& tokens);
    bool HasStandaloneHost() const;

    // Parameter commands.
    std::string SetParams(const Tokens& tokens);
    std::string GetParams(const Tokens& tokens);
    std::string SetParamFromText(uint32_t slot, const std::string& name, const std::string& value);
    std::string GetParamText(uint32_t slot, const std::string& name);
    std::string CompleteParamNames(uint32_t slot, const std::string& prefix);
    std::string GetParamRangeText(uint32_t slot, const std::string& name);

    // Preset and bank commands.
    JuceCorvaneLib::IPresetManager* FindPresetManager() const;
    /// The preset browser; throws std::runtime_error when there is none.
    JuceCorvaneLib::PresetBrowserController& GetBrowser() const;
    /// The browser's library operations (name look-ups, banks); throws when unavailable.
    JuceCorvaneLib::PresetLibraryController& GetLibrary() const;
    std::string StepPreset(const Tokens& tokens);
    std::string LoadPreset(const Tokens& tokens);
    std::string CompleteLoadArgument(const Tokens& tokens, std::size_t position);
    std::string GetPreset(const Tokens& tokens);
    std::string List(const Tokens& tokens);
    std::string ListPresetsCommand(const Tokens& tokens);
    std::string Import(const Tokens& tokens);
    std::string Export(const Tokens& tokens);
    std::string IsLoadingPreset(const Tokens& tokens);
    std::string SmoothPresetTransition(const Tokens& tokens);
    std::string Save(const Tokens& tokens);
    std::string SaveAs(const Tokens& tokens);
    std::string SaveTo(const Tokens& tokens);
    std::string DeleteBank(const Tokens& tokens);
    std::string LoadPresetByName(uint32_t slot, const std::string& preset, const std::string& bank,
                                 const std::string& instrument);
    std::string GetPresetNameAndBank(uint32_t slot);
    std::string ListPresets(int factoryFilter, const std::string& bank, uint32_t instrumentIndex);
    std::string ImportFile(const std::string& path);
    std::string ExportBank(const std::string& bank, const std::string& path);
    std::string CompletePresetNames(const std::string& prefix, const std::string& bank, const std::string& instrument);
    std::string CompleteBankNames(const std::string& preset, const std::string& prefix, const std::string& instrument);
    std::string CompleteInstrumentNames(const std::string& preset, const std::string& bank, const std::string& prefix);

    // Macro commands.
    std::string ShowMacro(const Tokens& tokens);
    std::string CompleteMacroNames(const Tokens& tokens, std::size_t position);
    void AppendMappingTree(std::string& text, int32_t id, int depth, const std::string& indent);
    std::vector<std::string> GetMappingSourceNames();
    std::string GetParamDisplayName(int32_t id);

    std::map<std::string, Command> mCommands;
    RemoteControllerLinks mLinks;
    std::unique_ptr<IPC::IPCServer> mServer;
    std::multiset<std::string, CaseInsensitiveLess> mParamNames[4];
    std::unordered_map<std::string, int> mNoteNames;
    std::bitset<128> mSoundingNotes;

    // A request waiting for the message thread gives up when the console goes away: the posted
    // job finds the console through this token only while it lives.
    std::shared_ptr<RemoteController*> mSelf;
    std::weak_ptr<RemoteController*> mWeakSelf;
    std::atomic<bool> mStopping{false};
    /// The source of the "signal" command's argument-less signal (made at its first use).
    class SignalSource;
    std::unique_ptr<SignalSource> mSignalSource;
};

/// Reads a MIDI number in 0..min(maximum, 127) the way std::stoi reads it; throws
/// std::invalid_argument or std::out_of_range with the text to report.
int ParseMidiValue(const std::string& text, int maximum);

/// Splits a command line (escape backslash, separator blank, quote double quote); false with
/// the splitter's message in `error` when it cannot.
bool SplitCommandLine(const std::string& line, RemoteController::Tokens& tokens, std::string& error);

/// Where a console command writes a file: an absolute path as given, any other name (its last
/// component only) in the product's folder `folder` under the program data folder, created on
/// demand; empty when that folder cannot be resolved.
std::string ConsoleOutputPath(const std::string& fileName, const std::string& folder);

/// Where "perf dump" writes a report (the performance folder for names that are not absolute).
std::string PerfReportPath(const std::string& fileName);

/// A number in the console's replies: printf's "%f" form (six decimals, no exponent).
std::string FormatConsoleNumber(double value);

} // namespace Corvane::WrapperLib
