// The "signal_dispatcher" action built by the real builder over recording targets: what each
// kind emits, its placeholders, gates and remembered values, and the refused documents.

#include "jucecorvanelib/src/actions/SignalDispatcher.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/actions/tests/helpers/RecorderAction.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;
using test::RecorderAction;
using Calls = std::vector<std::string>;

namespace
{

// Builds small GUI documents holding a dispatcher titled d, calls its slots and compares the calls
// noted by recorder actions with the expected text. These three recorders come before the
// dispatcher in the documents made by BuildDispatcher, and the tests reach them by the titles a, b
// and c. Build tests look at the returned flag, the error text and the "gui" log, while kind tests
// drive a slot and then read Take(), which hands over the calls noted since the previous Take().
// Most state lives in a PagesGui local to a test or a loop pass, so remembered values do not carry
// over between cases.
const std::string kRecorders = R"(<recorder title="a"/><recorder title="b"/><recorder title="c"/>)";

/// Recorders a, b and c, then the dispatcher "d" with `attributes` and `targets`.
bool BuildDispatcher(PagesGui& gui, const std::string& attributes, const std::string& targets)
{
    // The attributes text is pasted into the start tag and the targets text between the tags, so
    // both must already be valid XML. The "recorder" element is unknown to the builder until the
    // callback registers its creator. The result is the builder's own success flag; on failure the
    // reason is read from gui.Error().
    return gui.Build("", kRecorders + R"(<signal_dispatcher title="d" )" + attributes + ">" + targets +
                             "</signal_dispatcher>",
                     [](WidgetTestBuilder& builder) { builder.AddActionCreators({{"recorder", &RecorderAction::Create}}); });
}

// Both values go into the markup unescaped, so they must not contain quotes or angle brackets.
// Target("a", "Int") gives a target element with title a and slot Int.
std::string Target(const std::string& title, const std::string& slot)
{
    return R"(<target title=")" + title + R"(" slot=")" + slot + R"("/>)";
}

// Only the lookup result matters; the entry is filled because GetSlot needs somewhere to write and
// is then dropped.
bool HasSlot(Slots& slots, const std::string& name)
{
    SignalSlotEntry entry;
    return slots.GetSlot(name, entry);
}

// Each row is one document and the text its refusal must contain. Rows with an empty error mark
// the border of a rule: a count of 0 is accepted while -1 is refused, and DropStringInt accepts a
// table while SignalAllInt does not.
TEST(SignalDispatcherBuild, RefusedDocumentsStopTheBuildWithTheirText)
{
    struct Case
    {
        const char* what;
        std::string attributes;
        std::string targets;
        std::string error; ///< empty: the build succeeds
    };
    const std::string one = Target("a", "Void");
    // The table text is split at commas and nothing is trimmed: "3, 4" yields "3" and " 4", and
    // the second is refused for its blank. "3,,4" yields an empty entry in the middle, and an
    // empty attribute yields one empty entry, which differs from a missing attribute and has its
    // own message. The first row uses the ~ delimiter because its text contains a bracket followed
    // by a quote, which would end a plain raw string.
    const Case cases[] = {
        {"a closing bracket without an opening one", R"~(slot_transfered="SignalAllInt)")~", Target("a", "Int"),
         "The SignalDispatcher d cannot handle slot SignalAllInt)"},
        {"an unknown kind", R"(slot_transfered="Nothing")", "", "The SignalDispatcher d cannot handle slot Nothing"},
        {"a blank in an argument", R"(slot_transfered="ReindexVoid" arguments="3, 4")", Target("a", "Int"),
         R"(SignalDispatcher d: bad argument " 4"  for ReindexVoid. Expected integer or "_".)"},
        {"a sign", R"(slot_transfered="ReindexVoid" arguments="-3")", Target("a", "Int"),
         R"(SignalDispatcher d: bad argument "-3"  for ReindexVoid. Expected integer or "_".)"},
        {"two commas in a row", R"(slot_transfered="ReindexVoid" arguments="3,,4")", Target("a", "Int"),
         R"(SignalDispatcher d: bad argument ""  for ReindexVoid. Expected integer or "_".)"},
        {"an empty table for a Reindex kind", R"(slot_transfered="ReindexVoid" arguments="")", Target("a", "Int"),
         R"(SignalDispatcher d: bad argument ""  for ReindexVoid. Expected integer or "_".)"},
        {"no table for a Reindex kind", R"(slot_transfered="ReindexVoid")", Target("a", "Int"),
         R"(SignalDispatcher d: must have an "arguments" attribute for slot ReindexVoid)"},
        {"an empty table where none belongs", R"(slot_transfered="SignalAllInt" arguments="")", Target("a", "Int"),
         R"(SignalDispatcher d: "arguments" are useless for slot SignalAllInt)"},
        {"a table for DropStringInt", R"(slot_transfered="DropStringInt" arguments="1,2")", one, ""},
        {"two targets for a Drop kind", R"(slot_transfered="DropIntInt")", one + Target("b", "Void"),
         "The SignalDispatcher d must have exactly one child for slot DropIntInt"},
        {"a count for a Drop kind", R"(slot_transfered="DropInt" nb-generated-slots="2")", one,
         "SignalDispatcher d: slot DropInt doesn't use 'nb-generated-slots' attribute."},
        {"two targets for an AddIdx kind", R"(slot_transfered="Void_AddIdx" nb-generated-slots="2")",
         Target("a", "Int") + Target("b", "Int"), "The SignalDispatcher d cannot have more than one child for slot Void_AddIdx"},
        {"no count for an AND", R"(slot_transfered="And")", Target("a", "Int"),
         "SignalDispatcher d: slot And requires a 'nb-generated-slots' attribute"},
        {"no target for an OR", R"(slot_transfered="Or" nb-generated-slots="1")", "",
         "The SignalDispatcher d must have at least one child for slot Or"},
        {"a negative count", R"(slot_transfered="Void_AddIdx" nb-generated-slots="-1")", Target("a", "Int"),
         "SignalDispatcher d: 'nb-generated-slots' must not be negative"},
        {"a count of 0", R"(slot_transfered="Void_AddIdx" nb-generated-slots="0")", Target("a", "Int"), ""},
        {"a child of another name", R"(slot_transfered="SignalAllVoid")", R"(<child title="a" slot="Void"/>)",
         "[SIGNAL DISPATCHER] Unknown node child"},
        {"attributes without a title", R"(slot_transfered="SignalAllVoid")", R"(<target slot="Void"/>)",
         "SignalDispatcher : a child with no title can't have any attributes"},
        {"an unknown target", R"(slot_transfered="SignalAllVoid")", Target("zz", "Void"),
         R"(The SignalDispatcher target component "zz" has not been found.)"},
        {"a target without the slot", R"(slot_transfered="SignalAllInt")", Target("a", "Missing"),
         "SignalDispatcher d: failed to connect to children slots."},
        {"a slot of another signature", R"(slot_transfered="SignalAllInt")", Target("a", "Text"),
         "SignalDispatcher d: failed to connect to children slots."},
    };
    for (const Case& c : cases)
    {
        // A new GUI per row keeps the error text and the titles of one document out of the next.
        PagesGui gui;
        const bool built = BuildDispatcher(gui, c.attributes, c.targets);
        // The empty case needs its own branch: find("") succeeds on every string, so the search
        // below would prove nothing for a row that expects no error.
        if (c.error.empty())
            EXPECT_TRUE(built) << c.what << ": " << gui.Error();
        else
        {
            EXPECT_FALSE(built) << c.what;
            EXPECT_NE(gui.Error().find(c.error), std::string::npos) << c.what << ": " << gui.Error();
        }
    }
    // The rows above look only for the message; this repeats one refusal to check also the place
    // that the error names.
    PagesGui unknown;
    EXPECT_FALSE(BuildDispatcher(unknown, R"(slot_transfered="SignalAllVoid")", R"(<child title="a" slot="Void"/>)"));
    ExpectLocatedText(unknown.Error(), "[SIGNAL DISPATCHER] Unknown node child",
                      "Corvane::JuceCorvaneLib::SignalDispatcher::Create");
}

// A target that cannot take the signal is logged by name before the build stops; an action
// target without any slot stops it at once.
TEST(SignalDispatcherBuild, TargetsThatCannotTakeTheSignalAreNamed)
{
    // Inherits the constructors and registers no slots of its own, so the target is found by title
    // but has nothing to connect to.
    struct Silent : ISmartComponentListener
    {
        using ISmartComponentListener::ISmartComponentListener;
    };
    // The capture must exist before the build, since the message about the failed target is logged
    // while the dispatcher is being created.
    LogCapture log({"gui"});
    PagesGui missing;
    // Target a can take the signal and b cannot. One failed target is enough to refuse the whole
    // dispatcher, and the log tells which of the two it was.
    EXPECT_FALSE(BuildDispatcher(missing, R"(slot_transfered="SignalAllInt")", Target("a", "Int") + Target("b", "Missing")));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "SignalDispatcher d: Can't connect SignalAllInt to slot Missing of component b"));
    EXPECT_FALSE(log.Contains("slot Int of component a")) << "the connected one is not named";

    PagesGui silent;
    // Calls Build directly because BuildDispatcher registers only the recorder creator, and this
    // document needs one for the "silent" element.
    EXPECT_FALSE(silent.Build("", R"(<silent title="s"/><signal_dispatcher title="d" slot_transfered="SignalAllVoid">)" +
                                      Target("s", "Void") + "</signal_dispatcher>",
                              [](WidgetTestBuilder& builder) {
                                  builder.AddActionCreators({{"silent", [](UIBuilder&, const XmlNode*, const std::string& title)
                                                                         -> ISmartComponentListener* { return new Silent(title); }}});
                              }));
    // A target without slots gets a message of its own, apart from the "failed to connect" text
    // used when slots exist but none fits.
    ExpectLocatedText(silent.Error(), R"(The SignalDispatcher target component "s" has no slots.)",
                      "Corvane::JuceCorvaneLib::SignalDispatcher::Create");
}

TEST(SignalDispatcherKinds, AnArgumentListNamesTheSlotAndAdaptsTheSource)
{
    PagesGui gui;
    // The bracketed list is cut off the kind's name and applied to the source signal instead.
    // PairOut carries two integers and $2 selects the second, which makes it fit the one-integer
    // slot SignalAllInt. The ~ delimiter is needed because the attribute value ends with a bracket
    // and a quote.
    ASSERT_TRUE(BuildDispatcher(gui, R"~(slot_transfered="SignalAllInt($2)" src="a" signal="PairOut")~",
                                Target("b", "Int")))
        << gui.Error();
    auto& dispatcher = gui.Action<SignalDispatcher>("d");
    EXPECT_TRUE(HasSlot(dispatcher, "SignalAllInt"));
    EXPECT_FALSE(HasSlot(dispatcher, "SignalAllInt($2)"));
    // Fires the signal on the recorder rather than calling the slot, so the value passes through
    // the connection made from src and signal during the build. With (1, 7) the adapted call is
    // SignalAllInt(7), and b notes Int(7).
    gui.Action<RecorderAction>("a").mPairOut(1, 7);
    EXPECT_EQ(gui.Action<RecorderAction>("b").Take(), Calls{"Int(7)"});
}

// A target may be a component: its own slots take the signal.
TEST(SignalDispatcherKinds, AComponentTargetTakesTheSignalOnItsOwnSlot)
{
    PagesGui gui;
    // The first argument is the page markup and the second the actions, so the target search has
    // to reach a component from the page as well as an action. Both targets sit in one dispatcher
    // to show that the two sorts can be mixed.
    ASSERT_TRUE(gui.Build(R"(<smartcomponent title="box" x="0" y="0" w="10" h="10"/>)",
                          kRecorders + R"(<signal_dispatcher title="d" slot_transfered="SignalAllInt">)" +
                              Target("box", "SetWidth") + Target("a", "Int") + "</signal_dispatcher>",
                          [](WidgetTestBuilder& builder) { builder.AddActionCreators({{"recorder", &RecorderAction::Create}}); }))
        << gui.Error();
    // The box starts 10 wide, so a width of 42 can only come from this call.
    PagesGui::CallSlot<void(int)>(gui.Action<SignalDispatcher>("d"), "SignalAllInt", 42);
    EXPECT_EQ(gui.Component("box").getWidth(), 42);
    EXPECT_EQ(gui.Action<RecorderAction>("a").Take(), Calls{"Int(42)"});
}

// The kinds whose slots are not generated build with any count and make only their own slot.
TEST(SignalDispatcherBuild, KindsWithoutGeneratedSlotsIgnoreTheCount)
{
    for (const char* kind : {"TransfertVoidToChildren", "SignalAllVoid", "ReindexVoid"})
    {
        SCOPED_TRACE(kind);
        PagesGui gui;
        // ReindexVoid is refused without a table, so it gets the shortest valid one. The other two
        // kinds refuse any table and must get none.
        const std::string arguments = std::string(kind) == "ReindexVoid" ? R"( arguments="1")" : "";
        // The target slot follows the kind's output: ReindexVoid emits the replaced index as an
        // integer, while the other two emit nothing but the call itself.
        ASSERT_TRUE(BuildDispatcher(gui, std::string(R"(slot_transfered=")") + kind + R"(" nb-generated-slots="3")" + arguments,
                                    Target("a", std::string(kind) == "ReindexVoid" ? "Int" : "Void")))
            << gui.Error();
        auto& dispatcher = gui.Action<SignalDispatcher>("d");
        EXPECT_TRUE(HasSlot(dispatcher, kind));
        // Generated names are numbered from 0, so if the count of 3 had any effect, this name
        // would be the first to exist.
        EXPECT_FALSE(HasSlot(dispatcher, std::string(kind) + "_0"));
    }
}

// A source signal that cannot be connected leaves the dispatcher built and working.
TEST(SignalDispatcherBuild, ASourceThatDoesNotConnectDoesNotStopTheBuild)
{
    PagesGui gui;
    // Recorder a has no signal of this name, so the connection fails. This is treated more mildly
    // than a target that cannot connect, which refuses the document.
    ASSERT_TRUE(BuildDispatcher(gui, R"(slot_transfered="SignalAllVoid" src="a" signal="NoSuchSignal")", Target("b", "Void")))
        << gui.Error();
    PagesGui::CallSlot<void()>(gui.Action<SignalDispatcher>("d"), "SignalAllVoid");
    EXPECT_EQ(gui.Action<RecorderAction>("b").Take(), Calls{"Void()"});
}

// The slot takes a value and the index of the child that shall receive it. An empty target element
// uses up an index without receiving anything, so the children after it keep their numbers.
TEST(SignalDispatcherKinds, TransfertRoutesByIndexAndPlaceholdersKeepTheirPlace)
{
    LogCapture log({"gui"});
    PagesGui gui;
    // Indices here are 0 for a, 1 for the placeholder and 2 for c.
    ASSERT_TRUE(BuildDispatcher(gui, R"(slot_transfered="TransfertIntToChildren")",
                                Target("a", "Int") + "<target/>" + Target("c", "Int")))
        << gui.Error();
    auto& dispatcher = gui.Action<SignalDispatcher>("d");
    auto& a = gui.Action<RecorderAction>("a");
    auto& c = gui.Action<RecorderAction>("c");
    SignalSlotEntry signal;
    // Each child position has a signal named by two underscores and its index, placeholders
    // included. Three children therefore end at "__2", and "__3" must not exist.
    EXPECT_TRUE(dispatcher.GetSignal("__2", signal)) << "the third child is fed by the second signal";
    EXPECT_FALSE(dispatcher.GetSignal("__3", signal));

    // Index 1 is the placeholder, so the value 5 goes nowhere. If placeholders were skipped in the
    // numbering, c would receive it.
    PagesGui::CallSlot<void(int, int)>(dispatcher, "TransfertIntToChildren", 5, 1);
    EXPECT_TRUE(a.Take().empty());
    EXPECT_TRUE(c.Take().empty());
    PagesGui::CallSlot<void(int, int)>(dispatcher, "TransfertIntToChildren", 5, 2);
    EXPECT_EQ(c.Take(), Calls{"Int(5)"});
    PagesGui::CallSlot<void(int, int)>(dispatcher, "TransfertIntToChildren", 6, 0);
    EXPECT_EQ(a.Take(), Calls{"Int(6)"});
    // 3 is the first index past the three children and -1 lies below the range; both ends are
    // logged with the index given and deliver nothing.
    for (const int index : {3, -1})
    {
        PagesGui::CallSlot<void(int, int)>(dispatcher, "TransfertIntToChildren", 5, index);
        EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                                   "The SignalDispatcher d doesnt have children index " + std::to_string(index)))
            << index;
    }
    EXPECT_TRUE(a.Take().empty());
    EXPECT_TRUE(c.Take().empty());
}

TEST(SignalDispatcherKinds, AddIdxSlotsAppendTheirOwnNumber)
{
    PagesGui gui;
    // A count of 4 gives the slots numbered 0 to 3. The number in a slot's name is also the value
    // it sends on.
    ASSERT_TRUE(BuildDispatcher(gui, R"(slot_transfered="Void_AddIdx" nb-generated-slots="4")", Target("a", "Int")))
        << gui.Error();
    auto& dispatcher = gui.Action<SignalDispatcher>("d");
    EXPECT_TRUE(HasSlot(dispatcher, "Void_AddIdx_3"));
    EXPECT_FALSE(HasSlot(dispatcher, "Void_AddIdx_4"));
    PagesGui::CallSlot<void()>(dispatcher, "Void_AddIdx_2");
    EXPECT_EQ(gui.Action<RecorderAction>("a").Take(), Calls{"Int(2)"});

    // With an input value the number is appended after it, so "x" through slot 1 arrives as
    // TextInt(x,1).
    PagesGui strings;
    ASSERT_TRUE(BuildDispatcher(strings, R"(slot_transfered="String_AddIdx" nb-generated-slots="2")",
                                Target("b", "TextInt")))
        << strings.Error();
    PagesGui::CallSlot<void(const std::string&)>(strings.Action<SignalDispatcher>("d"), "String_AddIdx_1",
                                                 std::string("x"));
    EXPECT_EQ(strings.Action<RecorderAction>("b").Take(), Calls{"TextInt(x,1)"});

    // Unlike And and Or, an AddIdx kind builds without a count. It then has no generated slots at
    // all, the same as an accepted count of 0.
    PagesGui none;
    ASSERT_TRUE(BuildDispatcher(none, R"(slot_transfered="Void_AddIdx")", Target("a", "Int"))) << none.Error();
    EXPECT_FALSE(HasSlot(none.Action<SignalDispatcher>("d"), "Void_AddIdx_0"));
}

// The incoming index selects a table entry and that entry is sent in its place. An underscore
// drops the call but still takes up a position in the table.
TEST(SignalDispatcherKinds, ReindexReplacesTheIndexFromTheTable)
{
    LogCapture log({"gui"});
    PagesGui gui;
    ASSERT_TRUE(BuildDispatcher(gui, R"(slot_transfered="ReindexVoid" arguments="3,_,12")", Target("a", "Int")))
        << gui.Error();
    auto& dispatcher = gui.Action<SignalDispatcher>("d");
    // With the table 3,_,12 index 0 sends 3, index 1 sends nothing, index 2 sends 12, and index 3
    // lies past the end and is logged. That leaves two calls out of four.
    for (const int k : {0, 1, 2, 3})
        PagesGui::CallSlot<void(int)>(dispatcher, "ReindexVoid", k);
    EXPECT_EQ(gui.Action<RecorderAction>("a").Take(), (Calls{"Int(3)", "Int(12)"}));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Index 3 out of range for SignalDispatcher d in Reindex mode."));

    struct Case
    {
        const char* kind;
        int first, second;
        const char* expected;
        const char* rangeText;
    };
    // The digit in the kind tells which argument is the index: ReindexInt2 replaces the second and
    // ReindexInt1 the first, and the other argument passes unchanged. With the one-entry table 9,
    // (7,0) becomes (7,9) and (0,7) becomes (9,7). The log text names a different mode for each,
    // so a message from one pass cannot satisfy the other.
    for (const Case& c : {Case{"ReindexInt2", 7, 0, "IntInt(7,9)", "Index 1 out of range for SignalDispatcher d in Reindex mode."},
                          Case{"ReindexInt1", 0, 7, "IntInt(9,7)",
                               "Index 1 out of range for SignalDispatcher d in Reindex_IdxFirst mode."}})
    {
        PagesGui pair;
        ASSERT_TRUE(BuildDispatcher(pair, R"(slot_transfered=")" + std::string(c.kind) + R"(" arguments="9")",
                                    Target("b", "IntInt")))
            << pair.Error();
        auto& reindex = pair.Action<SignalDispatcher>("d");
        PagesGui::CallSlot<void(int, int)>(reindex, c.kind, c.first, c.second);
        EXPECT_EQ(pair.Action<RecorderAction>("b").Take(), Calls{c.expected}) << c.kind;
        const bool indexFirst = std::string(c.kind) == "ReindexInt1";
        // Puts index 1 where the kind reads its index. The table holds only entry 0, so 1 is the
        // smallest index out of range, and the 7 on the other side is plain data.
        PagesGui::CallSlot<void(int, int)>(reindex, c.kind, indexFirst ? 1 : 7, indexFirst ? 7 : 1);
        EXPECT_TRUE(log.HasMessage("gui", CLog::kError, c.rangeText)) << c.kind;
    }
}

// Every input call stores its value and computes the output again. Without the always-evaluate
// attribute a signal goes out for the first result and then only when the result differs from the
// last one; with it, each evaluation signals.
TEST(SignalDispatcherKinds, OrAndAndSignalOnChangeUnlessAlwaysEvaluated)
{
    for (const bool always : {false, true})
    {
        PagesGui gui;
        ASSERT_TRUE(BuildDispatcher(gui,
                                    R"(slot_transfered="Or" nb-generated-slots="2" always-evaluate-and-signal=")" +
                                        std::string(always ? "1" : "0") + R"(")",
                                    Target("a", "Int")))
            << gui.Error();
        auto& dispatcher = gui.Action<SignalDispatcher>("d");
        auto& a = gui.Action<RecorderAction>("a");
        // Input 1 has not been set and counts as 0, so the first result is 0. It is sent even
        // though nothing turned on, which gives the targets a known starting state.
        PagesGui::CallSlot<void(int)>(dispatcher, "Or_0", 0);
        EXPECT_EQ(a.Take(), Calls{"Int(0)"}) << "the first evaluation always signals";
        PagesGui::CallSlot<void(int)>(dispatcher, "Or_1", 0);
        EXPECT_EQ(a.Take(), always ? Calls{"Int(0)"} : Calls{});
        // Any nonzero input counts as true, and the output is reduced to 0 or 1: an input of 4 is
        // sent as Int(1), not Int(4).
        PagesGui::CallSlot<void(int)>(dispatcher, "Or_1", 4);
        EXPECT_EQ(a.Take(), Calls{"Int(1)"});
        PagesGui::CallSlot<void(int)>(dispatcher, "Or_0", 1);
        EXPECT_EQ(a.Take(), always ? Calls{"Int(1)"} : Calls{});
        // Two calls are read with one Take(). Clearing input 1 leaves the result at 1 because
        // input 0 still holds 1, so only the always mode signals it. OrNot_0 writes the same
        // stored input as Or_0, negated, and so 1 turns the result to 0.
        PagesGui::CallSlot<void(int)>(dispatcher, "Or_1", 0);
        PagesGui::CallSlot<void(int)>(dispatcher, "OrNot_0", 1);
        EXPECT_EQ(a.Take(), always ? (Calls{"Int(1)", "Int(0)"}) : Calls{"Int(0)"}) << "the negated input stores 0";
        PagesGui::CallSlot<void(int)>(dispatcher, "OrNot_0", 0);
        EXPECT_EQ(a.Take(), Calls{"Int(1)"});
    }

    PagesGui gui;
    // The void kind has no value to send, so it signals only when the result becomes true. A
    // change to false is silent.
    ASSERT_TRUE(BuildDispatcher(gui, R"(slot_transfered="AndVoid" nb-generated-slots="1")", Target("a", "Void")))
        << gui.Error();
    auto& dispatcher = gui.Action<SignalDispatcher>("d");
    EXPECT_FALSE(HasSlot(dispatcher, "AndVoid_0")) << "the void kind takes the int kind's input names";
    Calls received;
    // With one input the result follows the value. 1 turns it on and signals, 2 is still true and
    // so no change, 0 turns it off silently, and the last 1 signals again. Each call is tagged
    // with the input that caused it, which shows that neither 2 nor 0 sent anything.
    for (const int v : {1, 2, 0, 1})
    {
        PagesGui::CallSlot<void(int)>(dispatcher, "And_0", v);
        for (const std::string& call : gui.Action<RecorderAction>("a").Take())
            received.push_back(call + "@" + std::to_string(v));
    }
    EXPECT_EQ(received, (Calls{"Void()@1", "Void()@1"}));
}

TEST(SignalDispatcherKinds, DisabledDispatchersRememberWhatReemitSendsLater)
{
    PagesGui gui;
    ASSERT_TRUE(BuildDispatcher(gui, R"(slot_transfered="SignalAllInt")", Target("a", "Int") + Target("b", "Int")))
        << gui.Error();
    auto& dispatcher = gui.Action<SignalDispatcher>("d");
    auto& a = gui.Action<RecorderAction>("a");
    auto& b = gui.Action<RecorderAction>("b");
    // Reemit needs a remembered value. Before the first call it does nothing, rather than sending
    // a default such as 0.
    PagesGui::CallSlot<void()>(dispatcher, "Reemit");
    EXPECT_TRUE(a.Take().empty()) << "nothing to send again yet";
    // While disabled the dispatcher sends nothing but still stores the value. Enabling alone does
    // not send it either way in this test's reading; the Reemit after it delivers the 4, and it
    // must come after Enable.
    PagesGui::CallSlot<void(int)>(dispatcher, "Enable", 0);
    PagesGui::CallSlot<void(int)>(dispatcher, "SignalAllInt", 4);
    EXPECT_TRUE(a.Take().empty());
    PagesGui::CallSlot<void(int)>(dispatcher, "Enable", 1);
    PagesGui::CallSlot<void()>(dispatcher, "Reemit");
    EXPECT_EQ(a.Take(), Calls{"Int(4)"});
    EXPECT_EQ(b.Take(), Calls{"Int(4)"});

    // This kind swallows both arguments and passes on a bare call, whatever the string and number
    // were.
    PagesGui drop;
    ASSERT_TRUE(BuildDispatcher(drop, R"(slot_transfered="DropStringInt")", Target("c", "Void"))) << drop.Error();
    PagesGui::CallSlot<void(const std::string&, int)>(drop.Action<SignalDispatcher>("d"), "DropStringInt",
                                                      std::string("x"), 3);
    EXPECT_EQ(drop.Action<RecorderAction>("c").Take(), Calls{"Void()"});
}

// The element's own required attributes are reported at the action, not at the XML reader.
TEST(SignalDispatcherBuild, MissingRequiredAttributesAreLocatedAtTheAction)
{
    // With no attributes at all the kind is missing, which is reported before anything can be said
    // about the target.
    PagesGui noKind;
    EXPECT_FALSE(BuildDispatcher(noKind, "", Target("a", "Void")));
    ExpectLocatedText(noKind.Error(), "Attribute (slot_transfered) required not defined", "actions/SignalDispatcher");

    // A title without a slot is an error, while a target with neither is a valid placeholder.
    PagesGui noSlot;
    EXPECT_FALSE(BuildDispatcher(noSlot, R"(slot_transfered="SignalAllVoid")", R"(<target title="a"/>)"));
    ExpectLocatedText(noSlot.Error(), "Attribute (slot) required not defined", "actions/SignalDispatcher");
}

// Each kind built with targets of its output signature, called once (and re-emitted where it
// remembers), and what the recorders a and b received, in order.
TEST(SignalDispatcherKinds, EachKindEmitsItsSignatureToItsTargets)
{
    using Dispatch = std::function<void(SignalDispatcher&)>;
    using S = const std::string&;
    // The lambdas below capture this string by reference, so it must be declared before the table
    // and outlive it.
    const std::string x = "x";
    struct Case
    {
        const char* attributes;
        std::string targets;
        Dispatch call;
        Calls expected; ///< "a:" or "b:" and the call
        bool reemits;   ///< has a "Reemit" slot
    };
    // Gives a and b the same slot, so a kind that sends to all children must show up in both
    // recorders and one that routes by index in only one.
    const auto two = [](const char* slot) { return Target("a", slot) + Target("b", slot); };
    // In this table only the SignalAll kinds that carry a value have a Reemit slot; SignalAllVoid
    // has nothing to remember. The Transfert rows call index 1, so only b, the second child, may
    // receive anything.
    const Case cases[] = {
        {R"(slot_transfered="TransfertVoidToChildren")", two("Void"),
         [](SignalDispatcher& d) { PagesGui::CallSlot<void(int)>(d, "TransfertVoidToChildren", 1); }, {"b:Void()"},
         false},
        {R"(slot_transfered="TransfertStringToChildren")", two("Text"),
         [&](SignalDispatcher& d) { PagesGui::CallSlot<void(S, int)>(d, "TransfertStringToChildren", x, 1); },
         {"b:Text(x)"}, false},
        {R"(slot_transfered="Double_AddIdx" nb-generated-slots="2")", Target("a", "DoubleInt"),
         [](SignalDispatcher& d) { PagesGui::CallSlot<void(double)>(d, "Double_AddIdx_1", 2.5); },
         {"a:DoubleInt(2.5,1)"}, false},
        {R"(slot_transfered="SignalAllVoid")", two("Void"),
         [](SignalDispatcher& d) { PagesGui::CallSlot<void()>(d, "SignalAllVoid"); }, {"a:Void()", "b:Void()"},
         false},
        {R"(slot_transfered="SignalAllString")", two("Text"),
         [&](SignalDispatcher& d) { PagesGui::CallSlot<void(S)>(d, "SignalAllString", x); },
         {"a:Text(x)", "b:Text(x)"}, true},
        {R"(slot_transfered="SignalAllStringInt")", two("TextInt"),
         [&](SignalDispatcher& d) { PagesGui::CallSlot<void(S, int)>(d, "SignalAllStringInt", x, 3); },
         {"a:TextInt(x,3)", "b:TextInt(x,3)"}, true},
        {R"(slot_transfered="SignalAllDoubleDouble")", two("DoubleDouble"),
         [](SignalDispatcher& d) { PagesGui::CallSlot<void(double, double)>(d, "SignalAllDoubleDouble", 0.5, 1.5); },
         {"a:DoubleDouble(0.5,1.5)", "b:DoubleDouble(0.5,1.5)"}, true},
        {R"(slot_transfered="SignalAllDouble")", two("Double"),
         [](SignalDispatcher& d) { PagesGui::CallSlot<void(double)>(d, "SignalAllDouble", 0.25); },
         {"a:Double(0.25)", "b:Double(0.25)"}, true},
        {R"(slot_transfered="And" nb-generated-slots="2")", two("Int"),
         [](SignalDispatcher& d)
         {
             // The first call leaves input 1 at 0, so the first result is 0 and is sent. The
             // second makes both inputs 1 and sends 1. AndNot_1 with 1 stores 0 in input 1, and
             // the result falls back to 0.
             PagesGui::CallSlot<void(int)>(d, "And_0", 1);
             PagesGui::CallSlot<void(int)>(d, "And_1", 1);
             PagesGui::CallSlot<void(int)>(d, "AndNot_1", 1);
         },
         {"a:Int(0)", "b:Int(0)", "a:Int(1)", "b:Int(1)", "a:Int(0)", "b:Int(0)"}, false},
        {R"(slot_transfered="OrVoid" nb-generated-slots="2")", two("Void"),
         [](SignalDispatcher& d)
         {
             // The results run 0, 1, 1, 0, 1. The void kind signals only on the two steps from 0
             // to 1, so the first result, the repeated 1 and the fall to 0 leave no record.
             PagesGui::CallSlot<void(int)>(d, "Or_0", 0);
             PagesGui::CallSlot<void(int)>(d, "Or_1", 1);
             PagesGui::CallSlot<void(int)>(d, "Or_1", 2);
             PagesGui::CallSlot<void(int)>(d, "OrNot_1", 1);
             PagesGui::CallSlot<void(int)>(d, "Or_0", 1);
         },
         {"a:Void()", "b:Void()", "a:Void()", "b:Void()"}, false},
        {R"(slot_transfered="ReindexString" arguments="4,_")", Target("a", "TextInt"),
         [&](SignalDispatcher& d)
         {
             // Index 0 maps to 4 and is sent with the string. Index 1 maps to the underscore and
             // is dropped, so one call remains.
             PagesGui::CallSlot<void(S, int)>(d, "ReindexString", x, 0);
             PagesGui::CallSlot<void(S, int)>(d, "ReindexString", x, 1);
         },
         {"a:TextInt(x,4)"}, false},
        {R"(slot_transfered="DropInt")", Target("a", "Void"),
         [](SignalDispatcher& d) { PagesGui::CallSlot<void(int)>(d, "DropInt", 5); }, {"a:Void()"}, false},
        {R"(slot_transfered="DropIntInt")", Target("a", "Void"),
         [](SignalDispatcher& d) { PagesGui::CallSlot<void(int, int)>(d, "DropIntInt", 5, 6); }, {"a:Void()"}, false},
        {R"(slot_transfered="DropString")", Target("a", "Void"),
         [&](SignalDispatcher& d) { PagesGui::CallSlot<void(S)>(d, "DropString", x); }, {"a:Void()"}, false},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        ASSERT_TRUE(BuildDispatcher(gui, c.attributes, c.targets)) << c.attributes << ": " << gui.Error();
        auto& dispatcher = gui.Action<SignalDispatcher>("d");
        auto& a = gui.Action<RecorderAction>("a");
        auto& b = gui.Action<RecorderAction>("b");
        Calls received;
        // Take() empties the recorders, so each run adds only what came since the last one.
        const auto collect = [&]()
        {
            // Interleaved per call: a's and b's records of one emission follow each other.
            const Calls fromA = a.Take();
            const Calls fromB = b.Take();
            // Runs to the longer list, because a kind that routes by index leaves one recorder
            // empty. The a before b order in the result comes from this loop.
            for (size_t i = 0; i < std::max(fromA.size(), fromB.size()); ++i)
            {
                if (i < fromA.size())
                    received.push_back("a:" + fromA[i]);
                if (i < fromB.size())
                    received.push_back("b:" + fromB[i]);
            }
        };
        c.call(dispatcher);
        collect();
        EXPECT_EQ(received, c.expected) << c.attributes;
        // Checked for every row, so a kind that gains or loses the slot is noticed even where it
        // is not called.
        EXPECT_EQ(HasSlot(dispatcher, "Reemit"), c.reemits) << c.attributes;
        if (c.reemits)
        {
            // The first round must be removed, or the comparison below would see both emissions.
            received.clear();
            PagesGui::CallSlot<void()>(dispatcher, "Reemit");
            collect();
            EXPECT_EQ(received, c.expected) << c.attributes << ": Reemit sends the last values again";
        }
    }
}

// The element rules of the kinds above: their target count, table and count attributes.
TEST(SignalDispatcherBuild, EachKindRefusesWhatItsRowForbids)
{
    struct Case
    {
        const char* kind;
        const char* attributes;
        std::string targets;
        const char* error; ///< after "The SignalDispatcher d " or "SignalDispatcher d: "
    };
    const std::string two = Target("a", "Void") + Target("b", "Void");
    // The rows fall into groups. AddIdx and Reindex kinds take at most one target, And and Or need
    // a count and at least one target, and Drop kinds need exactly one target and refuse a count.
    // Rows that test a useless table often have no targets, which those kinds allow, so the table
    // is the only reason for the refusal.
    const Case cases[] = {
        {"TransfertVoidToChildren", R"(arguments="1")", "", R"("arguments" are useless)"},
        {"TransfertStringToChildren", R"(arguments="1")", "", R"("arguments" are useless)"},
        {"Double_AddIdx", "", Target("a", "DoubleInt") + Target("b", "DoubleInt"), "cannot have more than one child"},
        {"Double_AddIdx", R"(arguments="1")", "", R"("arguments" are useless)"},
        {"SignalAllVoid", R"(arguments="1")", two, R"("arguments" are useless)"},
        {"SignalAllString", R"(arguments="1")", "", R"("arguments" are useless)"},
        {"SignalAllStringInt", R"(arguments="1")", "", R"("arguments" are useless)"},
        {"SignalAllDoubleDouble", R"(arguments="1")", "", R"("arguments" are useless)"},
        {"SignalAllDouble", R"(arguments="1")", "", R"("arguments" are useless)"},
        {"And", "", Target("a", "Int"), "requires a 'nb-generated-slots' attribute"},
        {"And", R"(nb-generated-slots="1")", "", "must have at least one child"},
        {"OrVoid", "", Target("a", "Void"), "requires a 'nb-generated-slots' attribute"},
        {"OrVoid", R"(nb-generated-slots="1")", "", "must have at least one child"},
        {"ReindexString", "", Target("a", "TextInt"), R"(must have an "arguments" attribute)"},
        {"ReindexString", R"(arguments="1")", Target("a", "TextInt") + Target("b", "TextInt"),
         "cannot have more than one child"},
        {"DropInt", "", two, "must have exactly one child"},
        {"DropInt", "", "", "must have exactly one child"},
        {"DropIntInt", R"(nb-generated-slots="1")", Target("a", "Void"), "doesn't use 'nb-generated-slots'"},
        {"DropString", "", two, "must have exactly one child"},
        {"DropString", R"(nb-generated-slots="1")", Target("a", "Void"), "doesn't use 'nb-generated-slots'"},
        {"DropString", R"(arguments="1")", Target("a", "Void"), R"("arguments" are useless)"},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        // The kind is kept apart from the other attributes so that each row shows only the
        // attribute under test.
        const std::string attributes = R"(slot_transfered=")" + std::string(c.kind) + R"(" )" + c.attributes;
        EXPECT_FALSE(BuildDispatcher(gui, attributes, c.targets)) << attributes;
        EXPECT_NE(gui.Error().find(c.error), std::string::npos) << attributes << ": " << gui.Error();
    }
}

TEST(SignalDispatcherKinds, ReindexWithoutTargetLogsOnlyNumberedEntries)
{
    LogCapture log({"gui"});
    PagesGui gui;
    // A Reindex kind may be built with no target at all. Numbered entries then have nowhere to go.
    ASSERT_TRUE(BuildDispatcher(gui, R"(slot_transfered="ReindexVoid" arguments="3,_")", "")) << gui.Error();
    // The underscore entry is called first, because the check that nothing was logged would fail
    // once the numbered entry has written its message.
    PagesGui::CallSlot<void(int)>(gui.Action<SignalDispatcher>("d"), "ReindexVoid", 1);
    EXPECT_FALSE(log.Contains("out of range")) << "\"_\" is skipped silently";
    PagesGui::CallSlot<void(int)>(gui.Action<SignalDispatcher>("d"), "ReindexVoid", 0);
    // Index 0 is inside the table and maps to 3, but with no child to send to it is reported with
    // the same text as an index past the end.
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Index 0 out of range for SignalDispatcher d in Reindex mode."));
}

// An output computed while disabled is not sent, but it is the last one: the same result after
// enabling is no change.
TEST(SignalDispatcherKinds, AnOutputComputedWhileDisabledCountsAsSignalled)
{
    PagesGui gui;
    ASSERT_TRUE(BuildDispatcher(gui, R"(slot_transfered="Or" nb-generated-slots="1")", Target("a", "Int")))
        << gui.Error();
    auto& dispatcher = gui.Action<SignalDispatcher>("d");
    auto& a = gui.Action<RecorderAction>("a");
    // The result 1 is computed while disabled, so it is stored as the last output without reaching
    // a. This also uses up the first evaluation, which would otherwise signal in any case.
    PagesGui::CallSlot<void(int)>(dispatcher, "Enable", 0);
    PagesGui::CallSlot<void(int)>(dispatcher, "Or_0", 1);
    EXPECT_TRUE(a.Take().empty());
    PagesGui::CallSlot<void(int)>(dispatcher, "Enable", 1);
    // The result is again 1 and equals the stored one, so a stays silent although it has never
    // received that 1. Only the change to 0 below is sent.
    PagesGui::CallSlot<void(int)>(dispatcher, "Or_0", 1);
    EXPECT_TRUE(a.Take().empty());
    PagesGui::CallSlot<void(int)>(dispatcher, "Or_0", 0);
    EXPECT_EQ(a.Take(), Calls{"Int(0)"});
}

} // namespace
