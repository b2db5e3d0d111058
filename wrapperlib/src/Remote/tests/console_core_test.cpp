/*
 * Pins down the console's text interface: how a line is split into tokens, how a command is found,
 * completed, refused or explained, and the exact replies that scripts would see. Most tests pass a
 * line to HandleRequest or ExecuteCommandLine on the test's own thread and compare the whole
 * reply, so a changed word in a command's text has to be changed here as well. The later tests
 * link the console to a small component table or a view and check the effects: which component was
 * pressed, what its mouse event held, what was printed and how often the view was repainted. The
 * sorted list of command names is shared by the completion and help tests and must match the
 * registry.
 */
#include "basictools/common/MidiNotes.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/remote/ConsoleFixture.h"
#include "jucecorvanelib/src/DeclarativeUI/IIndexedItems.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/builder/ViewComp.h"

#include "basictools/log/CLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Corvane::WrapperLib::ConsoleTesting;

namespace Corvane::WrapperLib
{
/// Puts entries of a test's own into a console's registry.
class RemoteControllerTestAccess
{
public:
    // Writes straight into the command map, so an entry already stored under the name is replaced.
    // RegisterInOrder is the one to use where the rule for repeated names matters.
    static void Register(RemoteController& console, const std::string& name, RemoteController::Command command)
    {
        console.mCommands[name] = std::move(command);
    }
    /// Registers the entries as the console registers its own.
    static void RegisterInOrder(RemoteController& console,
                                const std::vector<std::pair<std::string, RemoteController::Command>>& commands)
    {
        // Goes through the console's own registration, so the rule that the first entry of a name
        // wins applies to these entries too.
        console.RegisterCommands(commands);
    }
};
} // namespace Corvane::WrapperLib

namespace
{
// Gives each test a fresh console that has a parameter manager but no notifier, GUI or view.
// Commands that need one of the missing parts therefore answer with their "not ready" errors,
// which the dispatch table relies on.
class ConsoleCoreTest : public ::testing::Test
{
protected:
    RuntimeFolder mRuntime;
    Corvane::WrapperLib::ActionsTesting::FakeParamManager mParams;
    // Declared last on purpose: the runtime folder and the parameter manager exist before the
    // console is built and are destroyed after it, so the pointer held in its links stays valid
    // for its whole life.
    RemoteController mConsole{RemoteControllerLinks{&mParams, nullptr}, NextServerName()};
};

// Every registered command in the registry's order, which is plain byte order: digits sort before
// the underscore, so "get2" precedes "get_preset". Completion of an empty line and the full help
// text are both compared against this sequence, so a new command must be inserted at its sorted
// place, not appended.
const char* const kAllNames[] = {"cc", "click", "debug_repaint", "deletebank", "export", "get", "get1", "get2",
                                 "get_preset", "get_preset1", "get_preset2", "help", "import", "is_loading_preset",
                                 "list", "list_presets", "load", "load1", "load2", "logs", "midi", "mouse", "next",
                                 "note", "noteplayed", "perf", "prev", "save", "saveas", "saveto", "set", "set1",
                                 "set2", "show_macro", "signal", "smooth_preset_transition"};
} // namespace

TEST(ConsoleTokens, SplittingTable)
{
    struct Case
    {
        std::string line;
        std::vector<std::string> tokens;
        std::string error;
    };
    // Each single space ends a token, so two in a row leave an empty token between them and a
    // trailing one leaves an empty last token. Quotes group words, may open in the middle of a
    // token and may stay unclosed: a"b c"d becomes the one token "ab cd". A backslash may stand
    // before a space, a quote, another backslash or the letter n, which gives a newline; before
    // any other character tried here, or at the end of the line, it is an error. A real tab
    // character is ordinary text and separates nothing.
    const std::vector<Case> cases = {
        {"set  Cutoff 1", {"set", "", "Cutoff", "1"}, ""},
        {"load \"Grand Hall\"", {"load", "Grand Hall"}, ""},
        {"load \"Grand Hall", {"load", "Grand Hall"}, ""},
        {"load My\\ Preset Factory", {"load", "My Preset", "Factory"}, ""},
        {"a\"b c\"d", {"ab cd"}, ""},
        {"say \\\"hi\\\"", {"say", "\"hi\""}, ""},
        {"a\\nb", {"a\nb"}, ""},
        {"a\\\\b", {"a\\b"}, ""},
        {"tab\there", {"tab\there"}, ""},
        {"a ", {"a", ""}, ""},
        {"a\\tb", {}, "unknown escape sequence"},
        {"a\\", {}, "cannot end with escape"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        RemoteController::Tokens tokens;
        std::string error;
        // The split returns true exactly when no error is expected. The two failing rows also
        // expect an empty token list, so nothing of a half-read line is left for a caller to run.
        EXPECT_EQ(SplitCommandLine(c.line, tokens, error), c.error.empty());
        EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), c.tokens);
        EXPECT_EQ(error, c.error);
    }
    // Arg counts from 0 and answers an index past the end with an empty string, so a command can
    // read an optional argument without checking the count first.
    const RemoteController::Tokens two{"a", "b"};
    EXPECT_EQ(two.Arg(1), "b");
    EXPECT_EQ(two.Arg(7), "");
}

TEST(ConsoleTokens, MidiValuesAndNoteNames)
{
    struct Case
    {
        std::string text;
        int maximum;
        std::optional<int> value;
        std::string error;
    };
    // The upper limit is the smaller of the given maximum and 127: with 200 as maximum, 127
    // passes, while 128 is refused with a message that names 127. Parsing follows std::stoi, so
    // leading blanks are skipped and trailing letters ignored, which turns " 60abc" into 60. A
    // minus sign parses, and the range check then refuses the value.
    const std::vector<Case> cases = {
        {"15", 15, 15, ""},        {"16", 15, {}, "must be between 0 and 15."},
        {"-1", 127, {}, "must be between 0 and 127."}, {"x", 127, {}, "invalid stoi argument"},
        {"99999999999", 127, {}, "stoi argument out of range"}, {"127", 200, 127, ""},
        {"128", 200, {}, "must be between 0 and 127."}, {" 60abc", 127, 60, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        try
        {
            // For a row that should throw, -1000 stands in for the absent value; no valid MIDI
            // value equals it, so a call that returns instead of throwing fails here as well as on
            // the next check.
            EXPECT_EQ(ParseMidiValue(c.text, c.maximum), c.value.value_or(-1000));
            EXPECT_TRUE(c.value.has_value());
        }
        catch (const std::logic_error& error)
        {
            // std::invalid_argument and std::out_of_range both derive from std::logic_error, so
            // this one handler receives the parse errors and the range errors alike, and the
            // message tells them apart.
            EXPECT_FALSE(c.value.has_value());
            EXPECT_EQ(error.what(), c.error);
        }
    }
    const auto& names = Corvane::MidiNoteNames();
    ASSERT_EQ(names.size(), 128u);
    // The number is 12 times the octave plus 2, plus the semitone within the octave: C3 is 12 * 5
    // + 0 = 60, and A3 is 60 + 9 = 69. The lowest octave is -2, and the highest one stops early at
    // G8, 120 + 7 = 127.
    const std::vector<std::pair<int, std::string>> notes = {{0, "C-2"}, {1, "C#-2"}, {12, "C-1"}, {24, "C0"},
                                                           {33, "A0"}, {60, "C3"}, {69, "A3"}, {120, "C8"},
                                                           {127, "G8"}};
    for (const auto& [note, name] : notes)
        EXPECT_EQ(names[static_cast<std::size_t>(note)], name);
}

TEST_F(ConsoleCoreTest, DispatchAndCompletionTable)
{
    // The reply expected when the command name is completed with nothing typed: every name, one
    // per line, with no newline after the last.
    std::string all;
    for (const char* name : kAllNames)
        all += std::string(all.empty() ? "" : "\n") + name;
    // "--complete N" asks for candidates for token N, where 0 is the command's name. The marker
    // and its number are taken out wherever they stand, so "--complete 0 sa" equals "sa --complete
    // 0". N may point one past the last token, which completes an empty word, but 7 with two
    // tokens is an error. Completing a name ignores case, so SE finds set, whereas running a
    // command does not, so HELP is unknown. Outer spaces are dropped before the lookup; tabs are
    // kept and become part of the name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Error: empty command"},
        {"   ", "Error: command '' not found. Type 'help' for a list of commands."},
        {"HELP", "Error: command 'HELP' not found. Type 'help' for a list of commands."},
        {"bogus", "Error: command 'bogus' not found. Type 'help' for a list of commands."},
        {"bogus --complete 1", ""},
        {"se --complete 0", "set\nset1\nset2"},
        {"SE --complete 0", "set\nset1\nset2"},
        {"xyz --complete 0", ""},
        {"\thelp", "Error: command '\thelp' not found. Type 'help' for a list of commands."},
        {"help\t", "Error: command 'help\t' not found. Type 'help' for a list of commands."},
        {"--complete 0 sa", "save\nsaveas\nsaveto"},
        {"--complete 0", all},
        {"set Cut --complete 7", "Error: internal autocompletion error."},
        {"set --complete", "Error: internal autocompletion error."},
        {"set --complete x", "Error: internal autocompletion error."},
        {"set --complete -1", "Error: internal autocompletion error."},
        {"help --complete 1 no", "note\nnoteplayed"},
        {"help help --complete 2", ""},
        {"help --complete 1 --complete", ""},
        {"save --complete 1", ""},
        {"cc 1 --complete 1", "1\n10\n11\n12\n13\n14\n15"},
        {"cc 9x --complete 1", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15"},
        {"cc 0 7 --complete 2", ""},
        {"note o --complete 1", "on\noff"},
        {"note on 1 --complete 2", "1\n10\n11\n12\n13\n14\n15"},
        {"note on 0 C --complete 3", ""},
        {"debug_repaint --complete 1", "0\n1"},
        {"debug_repaint 1", ""},
        {"debug_repaint 1 --complete 2", ""},
        {"a\\", "Error: can't parse command: cannot end with escape"},
        {"help nothing", "Error: command 'nothing' not found. Type 'help' for a list of commands."},
        {"  help next  ", "next :\n    load the next preset in the main slot.\n"},
        {"help noteplayed", "noteplayed :\n    Returns the index of the last note played by the audio engine\n"},
        {"help debug_repaint", "debug_repaint [0|1] :\n    Enable or disable showing repaint zones.\n"},
        {"help get_preset", "get_preset:\n    Returns the name and bank of the current preset\n   Ex: get_preset\n   > "
                            "Classic Road\n   > Factory"},
        {"noteplayed", "[]"},
        {"noteplayed x", "Error: incorrect number of arguments in command 'note played'\n"},
        {"logs gui", "Error: incorrect number of arguments in command 'logs'\n"},
        {"load x", "Error: The preset Browser Controller hasn't been created yet"},
        {"click Play", "Error: UIBuilder not ready yet"},
        {"mouse up Play", "Error: Component doesn't exist Play"},
        {"mouse hover true Play", "Error: Component doesn't exist Play"},
        {"mouse up", "Error: incorrect number of arguments in command 'mouse'.\n"},
        {"signal slot comp", "Error: BaseController or UIBuilder not ready yet"},
        {"signal slot", "Error: incorrect number of arguments in command 'signal'.\n"},
    };
    // All rows run in turn on one console, so a row sees the state left by the rows before it. The
    // "[]" reply to noteplayed, for instance, holds only as long as no row makes a note sound.
    for (const auto& [line, reply] : cases)
        EXPECT_EQ(mConsole.HandleRequest(line), reply) << line;
}

TEST_F(ConsoleCoreTest, HelpListsEveryCommandInRegistryOrder)
{
    const std::string help = mConsole.ExecuteCommandLine("help");
    const std::string head = "Available commands: (type 'help <command>' for more info)\n    ";
    ASSERT_EQ(help.substr(0, head.size()), head);
    EXPECT_NE(help.back(), '\n');
    // Walks through the help text entry by entry. Each one must begin exactly where the previous
    // one and its separator ended, which proves the order as well as the content.
    std::size_t at = head.size();
    for (const char* name : kAllNames)
    {
        const auto& command = mConsole.GetCommand(name);
        const std::string entry = command.usageText + "\n        " + command.helpText;
        // Compares in place, and 0 means an exact match. If the help text is too short, compare
        // throws std::out_of_range once the position lies beyond its end, so missing entries
        // cannot pass unnoticed.
        EXPECT_EQ(help.compare(at, entry.size(), entry), 0) << name;
        at += entry.size() + 5; // "\n    " between entries
    }
    // The loop adds a separator after the last entry too, although the text has none there; taking
    // those 5 characters back must land on the very end, so no unlisted command can follow.
    EXPECT_EQ(at - 5, help.size());
    EXPECT_EQ(mConsole.GetCommand("help").helpText,
              "this help. Type 'help <command>' for more info on a specific commmand.");
    EXPECT_EQ(mConsole.GetCommand("perf").usageText,
              "perf start [recording name]\n\tperf stop\n\tperf dump [filename] [no_named_dps] [only_named_dps]\tperf "
              "clean_named_dps");
    EXPECT_THROW(mConsole.GetCommand("nothing"), std::out_of_range);
    // EXPECT_THROW checks only the exception's type, so the call is repeated to read its message.
    // Should nothing be thrown, this block stays silent and the check above reports it.
    try
    {
        mConsole.GetCommand("nothing");
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "Command nothing not found.");
    }
}

TEST_F(ConsoleCoreTest, AnEntryWithoutAHandlerIsNotImplemented)
{
    // The first three fields are the usage, help and detail texts; the last two, left empty, would
    // do the work. Running the entry must give a plain error and completing it an empty list,
    // while its help still works because it needs the texts alone.
    Corvane::WrapperLib::RemoteControllerTestAccess::Register(mConsole, "stub", {"stub :", "A stub.", "", {}, {}});
    EXPECT_EQ(mConsole.HandleRequest("stub"), "Error: Command 'stub' not implemented.");
    EXPECT_EQ(mConsole.HandleRequest("stub x --complete 1"), "");
    EXPECT_EQ(mConsole.HandleRequest("help stub"), "stub :\n    A stub.\n");
}

// A name registered twice keeps its first entry, the console's own names included.
TEST_F(ConsoleCoreTest, ANameRegisteredTwiceKeepsItsFirstEntry)
{
    // Copied before the second registration, so that the comparison at the end is against the text
    // the console started with.
    const std::string helpText = mConsole.GetCommand("help").helpText;
    // Covers a name repeated within one list and a name the console already owns. The second
    // "help" entry has no handler, so letting it win would leave the console without a working
    // help command.
    Corvane::WrapperLib::RemoteControllerTestAccess::RegisterInOrder(
        mConsole, {{"twice", {"twice :", "The first.", "", {}, {}}},
                   {"twice", {"twice :", "The second.", "", {}, {}}},
                   {"help", {"help :", "Another help.", "", {}, {}}}});
    EXPECT_EQ(mConsole.GetCommand("twice").helpText, "The first.");
    EXPECT_EQ(mConsole.GetCommand("help").helpText, helpText);
}

// Every command's usage, help and detail texts, as "help <command>" shows them.
TEST_F(ConsoleCoreTest, HelpShowsEachCommandsTexts)
{
    struct Case
    {
        std::string name, usage, help, details;
    };
    // The reply is built as usage, newline, four spaces, help, newline, details. For next this
    // gives "next :", then the indented help line, then nothing more, as its details are empty.
    // The colon belongs to the usage text, and some commands have none. The set, get and load
    // groups hold three rows each that differ only in the command's name and in the slot or part
    // named. Rows are looked up by name, so their order is free.
    const std::vector<Case> cases = {
        {"help",
         "help [command] :",
         "this help. Type 'help <command>' for more info on a specific commmand.",
         ""},
        {"cc",
         "cc channel number value [number value ...] :",
         "send one or more MIDI CCs on a channel.",
         "    channel: 0..15, number: 0..127, value: 0..127\n"
         "    This command accepts as many pairs number/value as you want.\n"
         "    Ex: cc 0 64 127 // activate Sustain\n"
         "    Ex: cc 0 74 64 71 0 // sets cc 74 to 64 and cc 71 to 0.\n"
         "    Ex: cc 1 74 64 71 0 // same thing on channel 1\n"},
        {"note",
         "note on|off channel note velo [note velo ...] :\n"
         "note off channel all :",
         "Press or release MIDI notes on a channel.",
         "    channel: 0..15, note: 0..127 or A0..C8, velo: 0..127\n"
         "    Ex: note on 0 C3 100\n"
         "    Ex: note on 0 60 100 // same as above\n"
         "    Ex: note on 0 C3 127 E3 127 G3 127\n"
         "    Ex: note off 0 C3 0 E3 0 G3 0\n"
         "    Ex: note off 0 all // All Notes Off\n"},
        {"midi",
         "midi message :",
         "Send any kind of MIDI message.",
         "    message : any list of hex digits. spaces are removed.\n"
         "    See also the 'note' and 'cc' commands for simpler midi messages.\n"
         "    Ex: midi 90 3c 40 // note on C3 velo 64\n"
         "    Ex: midi b0007f // CC 0 (mod wheel) to 127\n"
         "    Ex: midi f0 ... f7 // sysex \n"},
        {"set",
         "set param value [param value ...] :",
         "set a parameter's value in the main slot.",
         "    By default, sets the mapped value.\n"
         "    If the values ends with a 'n', set the normalized value instead.\n"
         "    This command accepts as many pairs name/value as you want.\n"
         "    Ex: set Cutoff 1234.5\n"
         "    Ex: set Cutoff 0.5n\n"
         "    Ex: set Cutoff 0.5n \"Master Volume\" -6\n"},
        {"set1",
         "set1 param value [param value ...] :",
         "set a parameter's value in Part 1.",
         "    By default, sets the mapped value.\n"
         "    If the values ends with a 'n', set the normalized value instead.\n"
         "    This command accepts as many pairs name/value as you want.\n"
         "    Ex: set1 Cutoff 1234.5\n"
         "    Ex: set1 Cutoff 0.5n\n"
         "    Ex: set1 Cutoff 0.5n \"Master Volume\" -6\n"},
        {"set2",
         "set2 param value [param value ...] :",
         "set a parameter's value in Part 2.",
         "    By default, sets the mapped value.\n"
         "    If the values ends with a 'n', set the normalized value instead.\n"
         "    This command accepts as many pairs name/value as you want.\n"
         "    Ex: set2 Cutoff 1234.5\n"
         "    Ex: set2 Cutoff 0.5n\n"
         "    Ex: set2 Cutoff 0.5n \"Master Volume\" -6\n"},
        {"get",
         "get param [param ...] :",
         "get a parameter's value in the main slot.",
         "    This command accepts as many parameter names as you want.\n"
         "    Returns for each parameter on a separated line:\n"
         "    name: mapped_value (normalized_value)\n"
         "    Ex: get Cutoff \n"
         "    > Cutoff: 441.00 (0.4321)\n"
         "    Ex: get Cutoff \"Master Volume\"\n"
         "    > Cutoff: 441.00 (0.4321)\n"
         "    > Master Volume: -6 (0.0000)\n"},
        {"get1",
         "get1 param [param ...] :",
         "get a parameter's value in Part 1.",
         "    This command accepts as many parameter names as you want.\n"
         "    Returns for each parameter on a separated line:\n"
         "    name: mapped_value (normalized_value)\n"
         "    Ex: get1 Cutoff \n"
         "    > Cutoff: 441.00 (0.4321)\n"
         "    Ex: get1 Cutoff \"Master Volume\"\n"
         "    > Cutoff: 441.00 (0.4321)\n"
         "    > Master Volume: -6 (0.0000)\n"},
        {"get2",
         "get2 param [param ...] :",
         "get a parameter's value in Part 2.",
         "    This command accepts as many parameter names as you want.\n"
         "    Returns for each parameter on a separated line:\n"
         "    name: mapped_value (normalized_value)\n"
         "    Ex: get2 Cutoff \n"
         "    > Cutoff: 441.00 (0.4321)\n"
         "    Ex: get2 Cutoff \"Master Volume\"\n"
         "    > Cutoff: 441.00 (0.4321)\n"
         "    > Master Volume: -6 (0.0000)\n"},
        {"next",
         "next :",
         "load the next preset in the main slot.",
         ""},
        {"prev",
         "prev :",
         "load the previous preset in the main slot.",
         ""},
        {"load",
         "load preset [bank] [instrument] :",
         "load a preset in the main slot.",
         "    Usually you can give only the preset name,\n"
         "    but for presets that have the same name,\n"
         "    you will need to specify the instrument and/or bank.\n"
         "    Ex: load \"Mystic Pluck\" // instrument and bank are deduced\n"
         "    Ex: load \"Mystic Pluck\" Factory Tessaro // Strata and Vantor also hold a Mystic Pluck\n"
         "    Ex: load \"Mystic Pluck\" \"\" Tessaro // the bank is deduced\n"},
        {"load1",
         "load1 preset [bank] [instrument] :",
         "load a preset in Part 1.",
         "    Usually you can give only the preset name,\n"
         "    but for presets that have the same name,\n"
         "    you will need to specify the instrument and/or bank.\n"
         "    Ex: load1 \"Mystic Pluck\" // instrument and bank are deduced\n"
         "    Ex: load1 \"Mystic Pluck\" Factory Tessaro // Strata and Vantor also hold a Mystic Pluck\n"
         "    Ex: load1 \"Mystic Pluck\" \"\" Tessaro // the bank is deduced\n"},
        {"load2",
         "load2 preset [bank] [instrument] :",
         "load a preset in Part 2.",
         "    Usually you can give only the preset name,\n"
         "    but for presets that have the same name,\n"
         "    you will need to specify the instrument and/or bank.\n"
         "    Ex: load2 \"Mystic Pluck\" // instrument and bank are deduced\n"
         "    Ex: load2 \"Mystic Pluck\" Factory Tessaro // Strata and Vantor also hold a Mystic Pluck\n"
         "    Ex: load2 \"Mystic Pluck\" \"\" Tessaro // the bank is deduced\n"},
        {"is_loading_preset",
         "is_loading_preset:",
         "Returns 'true' if we are currently loading a preset or its samples.",
         ""},
        {"smooth_preset_transition",
         "smooth_preset_transition on|off:",
         "Enabled or disables smooth preset transitions.",
         ""},
        {"list",
         "list [factory_only]:",
         "List all presets, with their bank and instrument.",
         ""},
        {"list_presets",
         "list_presets [factory|user|all] [bank] [instrument]",
         "List all presets, with their bank and instrument, with filtering.",
         ""},
        {"get_preset",
         "get_preset:",
         "Returns the name and bank of the current preset",
         "   Ex: get_preset\n"
         "   > Classic Road\n"
         "   > Factory"},
        {"get_preset1",
         "get_preset1:",
         "Returns the name and bank of the current preset part1",
         "   Ex: get_preset1\n"
         "   > Classic Road\n"
         "   > Factory"},
        {"get_preset2",
         "get_preset2:",
         "Returns the name and bank of the current preset part2",
         "   Ex: get_preset2\n"
         "   > Classic Road\n"
         "   > Factory"},
        {"import",
         "import path_to_file :",
         "Import a preset, bank or playlist.",
         "    path_to_file must be an absolute path to an exported file on the disk.\n"
         "    Ex: import /root/.config/MyBank.sonx // Import SNV preset or bank\n"
         "    Ex: import /root/MyPlaylist.sonpl // Import playlist"},
        {"export",
         "export bank_name path_to_file :",
         "Export a bank to a given location.",
         "    path_to_file must be an absolute path to an exported file on the disk.\n"
         "    Ex: export 'Quillon Factory' /root/.config/MyBank.sonx // Import SNV preset or bank"},
        {"save",
         "save :",
         "Save the current preset.",
         ""},
        {"saveas",
         "saveas bank name",
         "Saves the current preset with the specified name in the specified bank.\n"
         "The preset will be saved as Factory if the Sound Design mode is on, otherwise it\n"
         "will save as a User preset.",
         "    Ex: saveas \"Vintage Factory\" \"So Warm, Much Age\""},
        {"saveto",
         "saveto filepath :",
         "Save the current preset to the given file.",
         " /!\\ This does not change ANYTHING about the file, only save the current preset to a file.    Use "
         "`saveto` to properly retrieve the current state into a file.   Ex: saveto \"Extracted Preset\""},
        {"show_macro",
         "show_macro [param_name] [depth] :",
         "Display the mappings of a macro or mirrored param from the ParamMappingMgr.",
         "    If param_name is not given, shows all the macro parameters.\n"
         "    depth controls the number of nested levels of mappings displayed.\n"
         "    Ex: show_macro __Macro1 \n"
         "     __Macro1 \n"
         "       |-> _Slot1___Macro1\n"
         "       |-> _Slot2___Macro1\n"
         "    Ex: show_macro __Macro1 2\n"
         "     __Macro1 \n"
         "       |-> _Slot1___Macro1\n"
         "       |     |-> _Slot1_Cutoff\n"
         "       |-> _Slot2___Macro1\n"
         "             |-> _Slot2_Brightness\n"},
        {"perf",
         "perf start [recording name]\n"
         "\tperf stop\n"
         "\tperf dump [filename] [no_named_dps] [only_named_dps]\tperf clean_named_dps",
         "Controls the recording of performance statistics.",
         "    dump no_named_dps: Do not dump named datapoints\n"
         "    dump only_named_dps: Dump only the named datapoints\n"
         "    clean_named_dps: Clean the named datapoints, in case you want to discard previous values.\n"
         "    Example:\n"
         "        perf start \"Mucho Bello\"\n"
         "        #More commands?\n"
         "        perf stop\n"
         "        perf dump \"Perf record - Mucho Bello.json\" no_named_dps\n"},
        {"debug_repaint",
         "debug_repaint [0|1] :",
         "Enable or disable showing repaint zones.",
         ""},
        {"deletebank",
         "deletebank bank :",
         "Delete a bank in the Preset Browser.",
         ""},
        {"mouse",
         "mouse up|down component :\n"
         "mouse hover true|false component :",
         "Simulate a mouse event on a component.",
         ""},
        {"click",
         "click comp_name :\n"
         "click playlist [0-9] :\n"
         "click smartfilled sc_name index :\n"
         "click smartfilledchild sc_name index :\n"
         "click textbox textbox_name text :",
         "Simulate a mouse click on a component.",
         ""},
        {"signal",
         "signal slot_name comp_name :",
         "Send a signal to the slot slot_name of component comp_name.",
         " Only works with for signals without arguments."},
        {"logs",
         "logs category level :",
         "Update the current log level for a given category.",
         "Check log.conf for the list of categories and levels."},
        {"noteplayed",
         "noteplayed :",
         "Returns the index of the last note played by the audio engine",
         ""},
    };
    // Together with the membership check in the loop, this ties the table to the list of names: a
    // command added to one and not to the other fails the test. Keep one row per command.
    ASSERT_EQ(cases.size(), std::size(kAllNames));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NE(std::find(std::begin(kAllNames), std::end(kAllNames), c.name), std::end(kAllNames));
        EXPECT_EQ(mConsole.ExecuteCommandLine("help " + c.name), c.usage + "\n    " + c.help + "\n" + c.details);
    }
}

TEST_F(ConsoleCoreTest, LogsAndSoundingNotes)
{
    Corvane::LogCapture log({"vesk"});
    Corvane::CLog& logger = Corvane::CLog::GetInstance();
    // The reply repeats the level word as typed, even when it is not a known level. The category
    // then falls back to errors only, which the two checks below show: an error passes and a
    // warning does not.
    EXPECT_EQ(mConsole.ExecuteCommandLine("logs consoletest verbose"), "[LOG] Category consoletest updated to verbose\n");
    EXPECT_TRUE(logger.IsEnabled("consoletest", Corvane::CLog::kError)) << "an unknown level name means error";
    EXPECT_FALSE(logger.IsEnabled("consoletest", Corvane::CLog::kWarning));
    EXPECT_EQ(mConsole.ExecuteCommandLine("logs consoletest debug"), "[LOG] Category consoletest updated to debug\n");
    EXPECT_TRUE(logger.IsEnabled("consoletest", Corvane::CLog::kDebug));
    // Notes are reported in ascending order, each followed by a comma except 127, the highest
    // possible one. So 60 and 64 read "[60,64,]", with the comma kept before the bracket, and 127
    // alone reads "[127]". Anything that parses this reply has to accept both endings.
    mConsole.SetNoteSounding(60, true);
    mConsole.SetNoteSounding(64, true);
    EXPECT_EQ(mConsole.ExecuteCommandLine("noteplayed"), "[60,64,]");
    // The two earlier notes are released first, so that the next reply shows note 127 on its own
    // and proves that released notes leave the list.
    mConsole.SetNoteSounding(60, false);
    mConsole.SetNoteSounding(64, false);
    mConsole.SetNoteSounding(127, true);
    EXPECT_EQ(mConsole.ExecuteCommandLine("noteplayed"), "[127]");
}

// Each request is logged as it arrives, and its reply as it leaves.
TEST_F(ConsoleCoreTest, ARequestAndItsReplyAreLogged)
{
    // The capture has to exist before the request is handled, since both messages are written
    // while HandleRequest runs.
    Corvane::LogCapture log({"vesk"});
    mConsole.SetNoteSounding(60, true);
    EXPECT_EQ(mConsole.HandleRequest("noteplayed"), "[60,]");
    EXPECT_TRUE(log.Contains("Received:\nnoteplayed")) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("Replied:\n[60,]")) << ::testing::PrintToString(log.Lines());
    // The checks above look for the text alone; these also fix category and level. The request is
    // logged at info and the reply at debug, so a log limited to info shows what was asked but not
    // what was answered.
    EXPECT_TRUE(log.HasMessage("vesk", Corvane::CLog::kInfo, "Received:\nnoteplayed"));
    EXPECT_TRUE(log.HasMessage("vesk", Corvane::CLog::kDebug, "Replied:\n[60,]"));
}

TEST(ConsoleWithoutController, RefusesCommandsButCompletesNames)
{
    // Declared before the console, so that the folder is there when the console starts and is
    // removed only after it has gone.
    RuntimeFolder runtime;
    // Links left at their defaults give the console no controller. Running any command is then
    // refused, shown here with help, which would need nothing from a controller. Completion is
    // still served, but only for command names: a help argument yields an empty list, while "he"
    // still completes to "help".
    RemoteController console(RemoteControllerLinks{}, NextServerName());
    EXPECT_EQ(console.ExecuteCommandLine("help"), "Error: no access to controller.");
    EXPECT_EQ(console.ExecuteCommandLine("help --complete 1"), "");
    EXPECT_EQ(console.ExecuteCommandLine("he --complete 0"), "help");
}

namespace
{
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

/// A list entry that counts the presses and releases it receives.
struct CountingItem : UI::SmartComponent
{
    explicit CountingItem(const std::string& name) : SmartComponent(name) {}
    void mouseDown(const juce::MouseEvent&) override { ++downs; }
    void mouseUp(const juce::MouseEvent&) override { ++ups; }
    int downs = 0, ups = 0;
};

/// A component that keeps what it sees of each press and release.
struct EventRecordingItem : UI::SmartComponent
{
    // Plain copies of the values to check, because the event is passed by reference and is not to
    // be used after the callback. The two component pointers are kept for comparing addresses
    // only.
    struct Seen
    {
        int clicks;
        juce::Point<float> position, downPosition;
        int modifiers;
        const juce::Component* component;
        const juce::Component* originator;
        juce::int64 time;
        float pressure;
    };
    EventRecordingItem() : SmartComponent("Pad") {}
    void mouseDown(const juce::MouseEvent& e) override { seen.push_back(Record(e)); }
    void mouseUp(const juce::MouseEvent& e) override { seen.push_back(Record(e)); }
    static Seen Record(const juce::MouseEvent& e)
    {
        return {e.getNumberOfClicks(), e.position, e.mouseDownPosition, e.mods.getRawFlags(), e.eventComponent,
                e.originalComponent, e.eventTime.toMilliseconds(), e.pressure};
    }
    std::vector<Seen> seen;
};

/// A filled list of two entries, the second with one child.
struct TwoItemList : UI::SmartComponent, UI::IItemComponents
{
    TwoItemList() : SmartComponent("List") { second.AddChild(child); } // the entry owns its child
    std::size_t GetEntryCount() const override { return 2; }
    UI::SmartComponent* GetEntryComponent(std::size_t index) const override
    {
        // An index past the two entries gives nullptr, which the console has to turn into an error
        // reply instead of a click. The casts are needed because this method is const, so its
        // members are const too, while the interface hands out a mutable component.
        return index == 0 ? const_cast<CountingItem*>(&first) : index == 1 ? const_cast<CountingItem*>(&second) : nullptr;
    }
    CountingItem first{"First"}, second{"Second"};
    // Created after the entry that will own it, yet ready in time: the constructor's body runs
    // once all members are initialised. Since that entry deletes it, this class must not.
    CountingItem* child = new CountingItem("Child");
};

/// A builder that only holds the component table.
struct TableBuilder : UI::UIBuilder
{
    // Null collaborators are enough here, because these tests use the builder only to look
    // components up by name and never ask it to build a view.
    TableBuilder() : UIBuilder(nullptr, nullptr, nullptr, 0) {}
    std::unique_ptr<UI::IParameterController> CreateParameterController(std::int32_t, UI::SmartComponent*,
                                                                        UI::IViewControlled*) override
    {
        return nullptr;
    }
    void RebindParameterController(UI::IParameterController&, std::int32_t, UI::IViewControlled*) override {}
};

// Stands for the playlist menu and remembers the last index selected; -1 means that nothing was
// selected yet.
struct ChoosingMenu : UI::SmartComponent, UI::IIndexedMenu
{
    ChoosingMenu() : SmartComponent("Playlist Titles") {}
    void SelectItem(int index) override { chosen = index; }
    int chosen = -1;
};

// Adds a second console whose GUI link leads to a builder with three known components. Run talks
// to this console and not to the inherited one, which still has no GUI.
class ConsoleListsTest : public ConsoleCoreTest
{
protected:
    ConsoleListsTest()
    {
        builder.GetShared().mComponents["List"] = &list;
        builder.GetShared().mComponents["Playlist Titles"] = &menu;
        builder.GetShared().mComponents["Pad"] = &pad;
    }
    // The table points at members of this fixture. A destructor's body runs before any member is
    // destroyed, so the table is emptied while all of them still exist.
    ~ConsoleListsTest() override { builder.GetShared().mComponents.clear(); }
    std::string Run(const std::string& line) { return console.HandleRequest(line); }

    // Comes before the components, so that JUCE is initialised when they are built and shut down
    // only after the last of them is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    TwoItemList list;
    ChoosingMenu menu;
    EventRecordingItem pad;
    TableBuilder builder;
    // The links are filled by a lambda that is called on the spot, since the GUI link has to be
    // assigned after construction. That link captures this and returns the builder when called, so
    // the console stands last and is destroyed before the builder.
    RemoteController console{[this] {
                                 RemoteControllerLinks links{&mParams, nullptr};
                                 links.gui = [this] { return &builder; };
                                 return links;
                             }(),
                             NextServerName()};
};
} // namespace

TEST_F(ConsoleListsTest, PlaylistAndFilledListFormsClickTheirEntries)
{
    // Indexes count from 0, so entry 1 is the one named Second. The child form clicks the child of
    // the chosen entry: entry 1 has one, entry 0 has none, and entry 5 does not exist, which gives
    // a different error. An index that is not a number is refused with its own message. The
    // replies are matched to the letter.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"click playlist 7", "Selected playlist 7"},
        {"click smartfilled List 1", "MouseClick Second"},
        {"click smartfilled List 2", "Error: Component doesn't exists "},
        {"click smartfilled List x", "Error: Wrong indexx"},
        {"click smartfilledchild List x", "Error: Wrong index x"},
        {"click smartfilledchild List 1", "MouseClick Child"},
        {"click smartfilledchild List 0", "Error: Component doesn't exists "},
        {"click smartfilledchild List 5", "Error: Component not found"},
    };
    for (const auto& [line, reply] : cases)
        EXPECT_EQ(Run(line), reply) << line;
    // Eight commands ran, but only three may have an effect. Single presses on the second entry
    // and on its child show that each click reached one component only, and the untouched first
    // entry shows that a refused child click does not fall back to the parent.
    EXPECT_EQ(menu.chosen, 7);
    EXPECT_EQ(list.second.downs, 1);
    EXPECT_EQ(list.second.ups, 1);
    EXPECT_EQ(list.child->downs, 1);
    EXPECT_EQ(list.first.downs, 0);
}

// The simulated press and release: at (0, 0), no modifiers, time 0, no click counted.
TEST_F(ConsoleListsTest, SimulatedMouseEventsCountNoClick)
{
    EXPECT_EQ(Run("click Pad"), "MouseClick Pad");
    EXPECT_EQ(Run("mouse down Pad"), "Simulated down");
    EXPECT_EQ(Run("mouse up Pad"), "Simulated up");
    // The click command contributes a press and a release, and the separate down and up commands
    // one event each: 2 + 1 + 1 = 4.
    ASSERT_EQ(pad.seen.size(), 4u);
    for (const EventRecordingItem::Seen& seen : pad.seen)
    {
        // Zero even for the click command, so a component that acts only when the event reports
        // one or more clicks will not react to a simulated one.
        EXPECT_EQ(seen.clicks, 0);
        EXPECT_EQ(seen.position, juce::Point<float>());
        EXPECT_EQ(seen.downPosition, juce::Point<float>());
        EXPECT_EQ(seen.modifiers, 0);
        EXPECT_EQ(seen.time, 0);
        EXPECT_EQ(seen.pressure, 0.0f);
        // The component stands as the event's component: JUCE reads it for screen positions.
        EXPECT_EQ(seen.component, &pad);
        EXPECT_EQ(seen.originator, nullptr);
    }
}

TEST_F(ConsoleListsTest, ASignalToAnUnknownComponentIsReportedOnTheStandardOutput)
{
    ::testing::internal::CaptureStdout();
    const std::string reply = Run("signal Open Nobody");
    // Capturing ends before the first check, so that a failure message from the test framework
    // does not end up in the captured text.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(reply, "Error while sending signal : Nobody");
    // The reply names only the component, while the printed line repeats it and adds " - " and the
    // cause. The cause is searched for as a fragment, so the words around it may vary.
    const std::string head = "Error while sending signal : Nobody - ";
    EXPECT_EQ(printed.substr(0, head.size()), head);
    EXPECT_NE(printed.find("'Nobody' not found in components and actions."), std::string::npos) << printed;
    EXPECT_EQ(printed.back(), '\n');
    // The first newline is also the last character, so the whole report fits on one line.
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line";
}

namespace
{
/// Counts the repaints asked of the component it is attached to.
struct ZoneRepaintCounter : juce::CachedComponentImage
{
    explicit ZoneRepaintCounter(int& count) : mCount(count) {}
    void paint(juce::Graphics&) override {}
    // Counts first and then yields false through the comma operator. For JUCE, false means that
    // the cached image has dealt with the request, so the repaint goes no further up to a parent
    // or window.
    bool invalidateAll() override { return ++mCount, false; }
    bool invalidate(const juce::Rectangle<int>&) override { return ++mCount, false; }
    void releaseResources() override {}
    int& mCount;
};
} // namespace

// Switching the repaint zones off repaints the whole view once, so that the last tints go.
TEST_F(ConsoleListsTest, RepaintZonesSwitchedOffRepaintTheViewOnce)
{
    UI::ViewComp view("ConsoleView");
    view.setBounds(0, 0, 40, 30);
    // JUCE drops repaint requests for an invisible component, so without this the counter would
    // stay at 0 in every row.
    view.setVisible(true);
    int repaints = 0;
    // The view takes ownership of the counter, which in turn refers to the local variable above.
    view.setCachedComponentImage(new ZoneRepaintCounter(repaints));
    RemoteControllerLinks links{&mParams, nullptr};
    links.view = [&view] { return &view; };
    RemoteController withView(links, NextServerName());
    // Each row holds the command, whether the zones are on afterwards, and the repaints it causes.
    // Only a change from on to off costs one: the second "debug_repaint 0" finds them off already
    // and adds none, and switching them on adds none either. The last row shows that the form
    // without an argument ends with the zones off when they were on.
    const std::vector<std::tuple<std::string, bool, int>> cases = {
        {"debug_repaint 1", true, 0}, {"debug_repaint 1", true, 0}, {"debug_repaint 0", false, 1},
        {"debug_repaint 0", false, 0}, {"debug_repaint 1", true, 0}, {"debug_repaint", false, 1},
    };
    for (const auto& [line, on, expected] : cases)
    {
        SCOPED_TRACE(line);
        // Cleared for each row, so that repaints caused by earlier rows or by attaching the
        // counter itself are not included.
        repaints = 0;
        EXPECT_EQ(withView.ExecuteCommandLine(line), "");
        EXPECT_EQ(view.GetFlashRepaints(), on);
        EXPECT_EQ(repaints, expected);
    }
    // Removes the counter while the variable it refers to still exists. Locals are destroyed in
    // reverse order, so the view outlives that variable and would otherwise keep a counter with a
    // dangling reference.
    view.setCachedComponentImage(nullptr);
}
