#include "basictools/common/MidiNotes.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "helpers/remote/ConsoleFixture.h"
#include "jucecorvanelib/src/DeclarativeUI/IIndexedItems.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::ConsoleTesting;

namespace
{
class ConsoleCoreTest : public ::testing::Test
{
protected:
    RuntimeFolder mRuntime;
    Corvane::WrapperLib::ActionsTesting::FakeParamManager mParams;
    RemoteController mConsole{RemoteControllerLinks{&mParams, nullptr}, NextServerName()};
};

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
        EXPECT_EQ(SplitCommandLine(c.line, tokens, error), c.error.empty());
        EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), c.tokens);
        EXPECT_EQ(error, c.error);
    }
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
            EXPECT_EQ(ParseMidiValue(c.text, c.maximum), c.value.value_or(-1000));
            EXPECT_TRUE(c.value.has_value());
        }
        catch (const std::logic_error& error)
        {
            EXPECT_FALSE(c.value.has_value());
            EXPECT_EQ(error.what(), c.error);
        }
    }
    const auto& names = Corvane::MidiNoteNames();
    ASSERT_EQ(names.size(), 128u);
    const std::vector<std::pair<int, std::string>> notes = {{0, "C-2"}, {1, "C#-2"}, {12, "C-1"}, {24, "C0"},
                                                           {33, "A0"}, {60, "C3"}, {69, "A3"}, {120, "C8"},
                                                           {127, "G8"}};
    for (const auto& [note, name] : notes)
        EXPECT_EQ(names[static_cast<std::size_t>(note)], name);
}

TEST_F(ConsoleCoreTest, DispatchAndCompletionTable)
{
    std::string all;
    for (const char* name : kAllNames)
        all += std::string(all.empty() ? "" : "\n") + name;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Error: empty command"},
        {"   ", "Error: command '' not found. Type 'help' for a list of commands."},
        {"HELP", "Error: command 'HELP' not found. Type 'help' for a list of commands."},
        {"bogus", "Error: command 'bogus' not found. Type 'help' for a list of commands."},
        {"bogus --complete 1", ""},
        {"se --complete 0", "set\nset1\nset2"},
        {"SE --complete 0", "set\nset1\nset2"},
        {"--complete 0 sa", "save\nsaveas\nsaveto"},
        {"--complete 0", all},
        {"set Cut --complete 7", "Error: internal autocompletion error."},
        {"set --complete", "Error: internal autocompletion error."},
        {"set --complete x", "Error: internal autocompletion error."},
        {"set --complete -1", "Error: internal autocompletion error."},
        {"help --complete 1 no", "note\nnoteplayed"},
        {"help help --complete 2", ""},
        {"save --complete 1", ""},
        {"cc 1 --complete 1", "1\n10\n11\n12\n13\n14\n15"},
        {"cc 9x --complete 1", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15"},
        {"note o --complete 1", "on\noff"},
        {"note on 1 --complete 2", "1\n10\n11\n12\n13\n14\n15"},
        {"debug_repaint --complete 1", "0\n1"},
        {"debug_repaint 1", ""},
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
    for (const auto& [line, reply] : cases)
        EXPECT_EQ(mConsole.HandleRequest(line), reply) << line;
}

TEST_F(ConsoleCoreTest, HelpListsEveryCommandInRegistryOrder)
{
    const std::string help = mConsole.ExecuteCommandLine("help");
    const std::string head = "Available commands: (type 'help <command>' for more info)\n    ";
    ASSERT_EQ(help.substr(0, head.size()), head);
    EXPECT_NE(help.back(), '\n');
    std::size_t at = head.size();
    for (const char* name : kAllNames)
    {
        const auto& command = mConsole.GetCommand(name);
        const std::string entry = command.usageText + "\n        " + command.helpText;
        EXPECT_EQ(help.compare(at, entry.size(), entry), 0) << name;
        at += entry.size() + 5; // "\n    " between entries
    }
    EXPECT_EQ(at - 5, help.size());
    EXPECT_EQ(mConsole.GetCommand("help").helpText,
              "this help. Type 'help <command>' for more info on a specific commmand.");
    EXPECT_EQ(mConsole.GetCommand("perf").usageText,
              "perf start [recording name]\n\tperf stop\n\tperf dump [filename] [no_named_dps] [only_named_dps]\tperf "
              "clean_named_dps");
    EXPECT_THROW(mConsole.GetCommand("nothing"), std::out_of_range);
}

TEST_F(ConsoleCoreTest, LogsAndSoundingNotes)
{
    Corvane::LogCapture log({"vesk"});
    Corvane::CLog& logger = Corvane::CLog::GetInstance();
    EXPECT_EQ(mConsole.ExecuteCommandLine("logs consoletest verbose"), "[LOG] Category consoletest updated to verbose\n");
    EXPECT_TRUE(logger.IsEnabled("consoletest", Corvane::CLog::kError)) << "an unknown level name means error";
    EXPECT_FALSE(logger.IsEnabled("consoletest", Corvane::CLog::kWarning));
    EXPECT_EQ(mConsole.ExecuteCommandLine("logs consoletest debug"), "[LOG] Category consoletest updated to debug\n");
    EXPECT_TRUE(logger.IsEnabled("consoletest", Corvane::CLog::kDebug));
    mConsole.SetNoteSounding(60, true);
    mConsole.SetNoteSounding(64, true);
    EXPECT_EQ(mConsole.ExecuteCommandLine("noteplayed"), "[60,64,]");
    mConsole.SetNoteSounding(60, false);
    mConsole.SetNoteSounding(64, false);
    mConsole.SetNoteSounding(127, true);
    EXPECT_EQ(mConsole.ExecuteCommandLine("noteplayed"), "[127]");
}

// Each request is logged as it arrives, and its reply as it leaves.
TEST_F(ConsoleCoreTest, ARequestAndItsReplyAreLogged)
{
    Corvane::LogCapture log({"vesk"});
    mConsole.SetNoteSounding(60, true);
    EXPECT_EQ(mConsole.HandleRequest("noteplayed"), "[60,]");
    EXPECT_TRUE(log.Contains("Received:\nnoteplayed")) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("Replied:\n[60,]")) << ::testing::PrintToString(log.Lines());
}

TEST(ConsoleWithoutController, RefusesCommandsButCompletesNames)
{
    RuntimeFolder runtime;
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

/// A filled list of two entries, the second with one child.
struct TwoItemList : UI::SmartComponent, UI::IItemComponents
{
    TwoItemList() : SmartComponent("List") { second.AddChild(child); } // the entry owns its child
    std::size_t GetEntryCount() const override { return 2; }
    UI::SmartComponent* GetEntryComponent(std::size_t index) const override
    {
        return index == 0 ? const_cast<CountingItem*>(&first) : index == 1 ? const_cast<CountingItem*>(&second) : nullptr;
    }
    CountingItem first{"First"}, second{"Second"};
    CountingItem* child = new CountingItem("Child");
};

/// A builder that only holds the component table.
struct TableBuilder : UI::UIBuilder
{
    TableBuilder() : UIBuilder(nullptr, nullptr, nullptr, 0) {}
    std::unique_ptr<UI::IParameterController> CreateParameterController(std::int32_t, UI::SmartComponent*,
                                                                        UI::IViewControlled*) override
    {
        return nullptr;
    }
    void RebindParameterController(UI::IParameterController&, std::int32_t, UI::IViewControlled*) override {}
};

struct ChoosingMenu : UI::SmartComponent, UI::IIndexedMenu
{
    ChoosingMenu() : SmartComponent("Playlist Titles") {}
    void SelectItem(int index) override { chosen = index; }
    int chosen = -1;
};

class ConsoleListsTest : public ConsoleCoreTest
{
protected:
    ConsoleListsTest()
    {
        builder.GetShared().mComponents["List"] = &list;
        builder.GetShared().mComponents["Playlist Titles"] = &menu;
    }
    ~ConsoleListsTest() override { builder.GetShared().mComponents.clear(); }
    std::string Run(const std::string& line) { return console.HandleRequest(line); }

    juce::ScopedJuceInitialiser_GUI juce;
    TwoItemList list;
    ChoosingMenu menu;
    TableBuilder builder;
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
    EXPECT_EQ(menu.chosen, 7);
    EXPECT_EQ(list.second.downs, 1);
    EXPECT_EQ(list.second.ups, 1);
    EXPECT_EQ(list.child->downs, 1);
    EXPECT_EQ(list.first.downs, 0);
}
