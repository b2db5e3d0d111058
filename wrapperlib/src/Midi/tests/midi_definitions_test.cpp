// Controller definition files: what they give, and the message of every configuration error.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "helpers/ActionsTestHarness.h"
#include "helpers/midi/RecordingMidiPort.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::WrapperLib;

namespace
{
namespace fs = std::filesystem;

// Both ways of opening a port give null here, so the fixture's manager works on definition files
// alone and its current port stays null whatever a file asks for.
class NoPorts : public IMidiOutputPortFactory
{
public:
    std::unique_ptr<IMidiOutputPort> OpenPort(const std::string&) override { return nullptr; }
    std::unique_ptr<IMidiOutputPort> OpenPort(int) override { return nullptr; }
    std::string GetPortUnavailableMessage(const std::string&) override { return {}; }
};

// Gives a test its own folder on disk, a resolver with two known parameters and a manager without
// ports. Most tests write a top file with Write and pass its path to Load. The same manager serves
// all the loads of one test, so what an earlier load left behind is part of what a later one
// proves.
class DefinitionsTest : public ::testing::Test
{
protected:
    // The process id keeps parallel runs apart and the test name keeps the tests of one process
    // apart. With process id 42, for example, the folder ends in
    // "midi_definitions_42_ForwardModesFollowTheirNames". The test info is available here because
    // gtest builds the fixture while its test is the current one.
    DefinitionsTest()
        : folder(fs::temp_directory_path() / ("midi_definitions_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Creates the test folder and "controllers" in one call. It has to come before the first
        // Write, because an output file stream does not create folders. The extra level also gives
        // "../" includes a place inside the test folder to point at.
        fs::create_directories(folder / "controllers");
    }
    ~DefinitionsTest() override { fs::remove_all(folder); }

    // Wraps the body in a root node, so a test can pass several sibling nodes in one string.
    // Writing a name again replaces the old content, which lets the loops reuse "top.xml" for one
    // case after another. The returned path is what the loader and the log messages are checked
    // against.
    std::string Write(const std::string& name, const std::string& body)
    {
        const fs::path path = folder / "controllers" / name;
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before its path goes back to a caller that loads it at once.
        std::ofstream(path) << "<?xml version=\"1.0\"?><rootnode>" << body << "</rootnode>";
        return path.string();
    }
    bool Load(const std::string& path) { return manager.LoadControllersFile(path, resolver); }

    // Declared first, so JUCE is started before the manager is built and shut down only after the
    // manager is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    fs::path folder;
    // Stands in for the lookup of parameter names. -1 means an unknown name and leads to the "bad
    // parameter name" error. The two ids are the keys under which tests find actions in
    // mParamActions, and 1000010 also appears in the text of one error.
    OutputMidiManager::ParamNameResolver resolver = [](const std::string& name) {
        return name == "Volume" ? 1000010 : name == "Reverb" ? 1000011 : -1;
    };
    // Declared last and therefore destroyed first, while the resolver and JUCE still exist.
    OutputMidiManager manager{std::make_unique<NoPorts>()};
};

// A top file is refused without a named default controller, so nearly every body starts with this
// node. It is a std::string so that adding a plain literal to it makes a string.
const std::string kHead = R"(<defaultcontroller name="Pad"/>)";
} // namespace

TEST_F(DefinitionsTest, EveryConfigurationErrorIsLoggedAndLeavesTheOutputOff)
{
    // The body holds the nodes that follow kHead. The message is a piece of text the log has to
    // contain; one that starts with a colon is also expected straight after the path of the top
    // file.
    struct Case
    {
        const char* body;
        const char* message;
    };
    // The messages are compared as they stand, so their spelling, stray quotes and spaces are part
    // of the expectation. Some bodies repeat an attribute in one node, such as two inputname,
    // which strict XML forbids; these cases need a reader that keeps both. Note the two readings
    // of "-0": as a version it is refused as bad, while in an item node it becomes 0 and gets the
    // message about itemid=0.
    const Case cases[] = {
        {R"(<controller name="Pad" outputname="A"/>)", ": Pad : outputname is not supported on the main <controller> node. Please use one <device> node per inputname/outputname pair."},
        {R"(<controller name="Pad" midiname="A" inputname="B" inputname="C"/>)", ": Pad : there must be as much midi input names as output names.(or don't give any input name to use the same as output)."},
        {R"(<controller name="Pad"><device midiname="A" inputname="B"/></controller>)", ": Pad : In device nodes, you must give both outputname and inputname, or just midiname by itself."},
        {R"(<controller name="Pad"><device outputname="A"/></controller>)", ": Pad : In device nodes, you must give both outputname and inputname, or just midiname by itself."},
        {R"(<controller name="Pad"><device outputname="A" inputname="B" inputname="C"/></controller>)", ": Pad : device node can have only 1 input name and 1 output name."},
        {R"(<controller name="Pad"><device midiname="A" midiname="B"/></controller>)", ": Pad : device node can have only 1 input name and 1 output name."},
        {R"(<controller name="Pad"><device midiname=""/></controller>)", ": Pad : output name required in device node."},
        {R"(<controller name="Pad"/>)", ": Pad : You must give at least 1 output name (the prefered way is to have a <device> node for each outputname + inputname)."},
        {R"(<controller name="Pad" midiname="A" openoutput="yes"/>)", "Invalid argument for attribute openoutput in node openoutput: required one of 0, false, 1, true instead of : yes"},
        {R"(<controller name="Pad" midiname="A" substr="2"/>)", "Invalid argument for attribute substr in node substr: required one of 0, false, 1, true instead of : 2"},
        {R"(<standalone enablemidioutput="on"/><controller name="Pad" midiname="A"/>)", "Invalid argument for attribute enablemidioutput in node standalone: required one of 0, false, 1, true instead of : on"},
        {R"(<standalone openallports="x"/><controller name="Pad" midiname="A"/>)", "Invalid argument for attribute openallports in node standalone: required one of 0, false, 1, true instead of : x"},
        {R"(<standalone openalloutputs="x"/><controller name="Pad" midiname="A"/>)", "Invalid argument for attribute openalloutputs in node openalloutputs: required one of 0, false, 1, true instead of : x"},
        {R"(<controller name="Pad" midiname="A" midiforward="none"/>)", ": midiforward: expected (0/1/all/parts), got 'none'."},
        {R"(<controller name="Pad" midiname="A"><action type="blink" param="Volume"/></controller>)", "Pad: Unknown midi message type 'blink'"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="4" param="Volume" itemid="1"/></controller>)", "Pad: Bad version for action node: '4'. Max version is 3"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="3" param="Volume" itemid="1"/></controller>)", "Pad: Action 'set_led' not supported by protocol version 3"},
        {R"(<controller name="Pad" midiname="A"><action type="lcd" version="1" param="Volume"/></controller>)", "Pad: Action 'lcd' not supported by protocol version 1"},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="1" onvalue="128"/></controller>)", "Pad: onvalue must be between 0 and 127."},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="1" onvalue="-1"/></controller>)", "Pad: onvalue must be between 0 and 127."},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Nope" itemid="1"/></controller>)", "Pad: bad parameter name: Nope"},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" itemid="1"/></controller>)", "  Pad: single action node requires \"init\" \"on_close\" or \"param\" attribute.\n  Did you mean \"actions\" instead of \"action\" ?\n"},
        {R"(<controller name="Pad" midiname="A"><actions type="rpn" param="Volume"/></controller>)", "  Pad: actions node can't have \"init\" \"on_close\" or \"param\" attribute (must be child nodes).\n  Did you mean \"action\" instead of \"actions\" ?\n"},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="1"/><action type="rpn" param="Volume" itemid="2"/></controller>)", "Pad: param Volume has been assigned twice."},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="1" onlyfromcc="1" transmitfromcc="1"/></controller>)", "Pad: onlyfromcc can't be used with transmitfromcc, transmitfromrpn or transmitfromother."},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume"/></controller>)", "Pad: action on init : must have either an itemid attribute or a list of items'"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="1" param="Volume"><item itemid="0"/></action></controller>)", "Pad: cannot have itemid=0. You must use all_items_off='1' (all others items are off)"},
        {R"(<controller name="Pad" midiname="A"><action type="lcd" version="2" init="1"/></controller>)", "Pad: lcd or soft_connect action can't be done at init."},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="1"><value string="0x7F"/></action></controller>)", "Pad: action rpn don't support group values."},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="1"/><actions type="nrpn"><param param="Volume" itemid="2"/></actions></controller>)", "Pad: paramid 1000010 have been assigned two times."},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="1" param="Volume"><item all_items_off="true"/></action></controller>)", "Pad: noitem=1 is the only syntax enabled with attribute all_items_off"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="1" param="Volume"><item/></action></controller>)", "Pad: must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)"},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="1" onvalue="x1"/></controller>)", "Pad: Bad onvalue: x1"},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="1" index="2"/></controller>)", "Pad: action rpn does not support 'index' attribute"},
        {R"(<controller name="Pad" midiname="A"><action param="Volume"/></controller>)", "Attribute (type) required not defined"},
        {R"(<controller name="Pad" midiname="A"><action type="lcd" version="2" param="Volume" onvalue="1"/></controller>)", "Pad: lcd: can't have 'onvalue' attribute."},
        {R"(<controller name="Pad" midiname="A"><action type="lcd" version="2" param="Volume" senddiscreteval="1"/></controller>)", "Pad: lcd: can't have 'onvalue' attribute."},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="7x"/></controller>)", "Pad: Bad itemid: 7x"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="1" param="Volume"><item itemid="2x"/></action></controller>)", "Pad: Bad itemid: 2x"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="2x" param="Volume" itemid="1"/></controller>)", "Pad: Bad version for action node: '2x'"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="-1" param="Volume" itemid="1"/></controller>)", "Pad: Bad version for action node: '-1'. Max version is 3"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="-0" param="Volume" itemid="1"/></controller>)", "Pad: Bad version for action node: '-0'. Max version is 3"},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="-1"/></controller>)", "Pad: Bad itemid: -1"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="1" param="Volume"><item itemid="-1"/></action></controller>)", "Pad: Bad itemid: -1"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="1" param="Volume"><item itemid="-0"/></action></controller>)", "Pad: cannot have itemid=0. You must use all_items_off='1' (all others items are off)"},
        {R"(<controller name="Pad" midiname="A"><actions type="set_led" version="1"><param param="Volume" itemid="1"><item itemid="2"/></param></actions></controller>)", "Pad: action on param Volume: can't have an itemid attribute and a list of items'"},
        {R"(<controller name="Pad" midiname="A"><action type="set_led" version="1" param="Volume" itemid="1"><item itemid="2"/></action></controller>)", "Pad: action on init : can't have an itemid attribute and a list of items'"},
        {R"(<controller name="Pad" midiname="A"><action type="lcd" version="2" param="Volume" itemid="1"/></controller>)", "Pad: lcd action can't have an itemid attribute or a list of items.'"},
        {R"(<controller name="Pad" midiname="A"><action type="rpn" init="1" itemid="1" senddiscreteval="1"/></controller>)", "Pad: 'senddiscreteval' needs a param."},
        {R"(<controller name="Pad" midiname="A"><action type="set_led_color_string" version="2" init="1" itemid="1"><value string="A"/></action></controller>)", "Pad: action set_led_color_string on param - missing parameter attribute."},
        {R"(<controller name="Pad" midiname="A"><action type="set_led_color_string" version="2" param="Volume" itemid="1"><value/></action></controller>)", "Pad: action set_led_color_stringvalue node only support string values for now.'"},
        {R"(<controller name="Pad" midiname="A"><actions type="lcd" version="2"><init/></actions></controller>)", "Pad: lcd, display_value or soft_connect action can't be done at init."},
        {R"(<standalone openallports="1" openallinputs="1"/><controller name="Pad" midiname="A"/>)", "<standalone> node : Can't use both openallports and (openallinputs or openalloutputs)"},
        {R"(<standalone openalloutputs="1" enablemidioutput="0"/><controller name="Pad" midiname="A"/>)", "<standalone> node : openalloutputs=\"1\" and enablemidioutput=\"0\" are incompatible."},
    };
    for (const Case& c : cases)
    {
        // The checks in the loop share their source lines, so the body is added to a failure to
        // tell which case it was.
        SCOPED_TRACE(c.body);
        // A new capture per case, made before the load. Several cases expect the same message, and
        // a shared log would let an earlier case satisfy a later one.
        LogCapture log(TempLogConfPath("midi_definitions_test"), {"midi"});
        const std::string top = Write("top.xml", kHead + c.body);
        EXPECT_FALSE(Load(top));
        EXPECT_TRUE(log.Contains(c.message));
        // The controller node's messages begin with the top file's path.
        if (c.message[0] == ':')
        {
            EXPECT_TRUE(log.Contains(top + c.message));
        }
        // An error drops the file as a whole: the valid Pad nodes around the bad attribute or
        // action do not remain as a partial definition.
        EXPECT_TRUE(manager.GetControllers().empty());
        EXPECT_EQ(manager.GetCurrentPort(), nullptr);
    }

    // The whole error, with the location every error of the reader names.
    LogCapture log(TempLogConfPath("midi_definitions_test"), {"midi"});
    EXPECT_FALSE(
        Load(Write("top.xml", kHead + R"(<controller name="Pad" midiname="A" midiforward="none"/>)")));
    // The expected text runs without a gap from the message into the source path in parentheses.
    // It stops at the colon before the line number, so edits inside that source file do not break
    // the check, but moving or renaming the file does.
    EXPECT_TRUE(log.Contains(
        ": midiforward: expected (0/1/all/parts), got 'none'.(wrapperlib/src/Midi/OutputMidiManager:"));
}

// Item ids read as unsigned numbers: "-0" is the id 0, not a refusal.
TEST_F(DefinitionsTest, AMinusZeroItemIdIsReadAsZero)
{
    // The id stands on the action node itself, where zero is accepted. The same "-0" in an item
    // child is refused, because there zero is reserved for all_items_off.
    ASSERT_TRUE(Load(Write("top.xml", kHead + R"(<controller name="Pad" midiname="A"><action type="rpn" param="Volume" itemid="-0"/></controller>)")));
    EXPECT_EQ(manager.GetControllerByName("Pad").mParamActions.at(1000010).mItemId, 0);
}

TEST_F(DefinitionsTest, DefinitionsReadTheirNamesActionsAndSettings)
{
    // The included file brings a second Pad, to show which definition wins, and Extra, to show
    // that included controllers are loaded at all.
    Write("more.xml", R"(<controller name="Pad" midiname="Hidden"/><controller name="Extra" midiname="X"/>)");
    const std::string top = Write("top.xml", kHead + R"(
        <include controllers="more.xml"/>
        <standalone openalloutputs="1" midioutputs="A,,B"/>
        <controller name="Pad" midiname="One" midiname="Two" midiforward="parts" patchid_global="0x10" substr="1">
          <device outputname="Out" inputname="In"/>
          <device midiname="Both"/>
          <flags display_values="1" singleinstance_link="1"/>
          <action type="rpn" param="Volume" itemid="7" onvalue="0x7F" async="1"/>
          <actions type="nrpn">
            <param param="Reverb" itemid="9" transmitfromcc="1"/>
            <control control="21" itemid="3"/>
            <init itemid="1"/>
            <on_close itemid="2"/>
          </actions>
        </controller>)");
    // The checks below index into the list and use at(), so a failed load has to stop the test
    // here.
    ASSERT_TRUE(Load(top));
    // The three are Pad from the top file, then Pad and Extra from the include. A hidden
    // definition is not removed; it stays in the list behind the one that a lookup by name finds
    // first.
    ASSERT_EQ(manager.GetControllers().size(), 3u);
    const ControllerDefinition& pad = manager.GetControllerByName("Pad");
    EXPECT_EQ(&pad, &manager.GetControllers()[0]); // the top file hides the included one
    // The controller's own attributes come first, then the device nodes in file order. A midiname
    // goes into both lists, while a device with outputname and inputname adds one name to each.
    // The lists therefore stay equally long, and the same index gives a pair, such as Out and In
    // at index 2.
    EXPECT_EQ(pad.mOutputNames, (std::vector<std::string>{"One", "Two", "Out", "Both"}));
    EXPECT_EQ(pad.mInputNames, (std::vector<std::string>{"One", "Two", "In", "Both"}));
    EXPECT_EQ(pad.mMidiForward, 2);
    // The number is written as 0x10 in the file, so hexadecimal text is accepted: 0x10 is 16.
    EXPECT_EQ(pad.mPatchIdGlobal, 16);
    EXPECT_TRUE(pad.mSubstr);
    EXPECT_EQ(pad.mFlags, kControllerFlagDisplayValues | kControllerFlagSingleInstanceLink);
    const OutputMidiAction& volume = pad.mParamActions.at(1000010);
    EXPECT_EQ(volume.mKind, OutputMidiActionKind::Rpn);
    // The action node has no version attribute, which counts as version 1.
    EXPECT_EQ(volume.mVersion, 1);
    EXPECT_EQ(volume.mItemId, 7);
    // 0x7F is 127, the highest onvalue allowed; 128 is one of the error cases above.
    EXPECT_EQ(volume.mOnValue, 127);
    EXPECT_TRUE(volume.mAsync);
    const OutputMidiAction& reverb = pad.mParamActions.at(1000011);
    EXPECT_TRUE(reverb.mTransmitFromCC);
    // 255 is what an action without an index attribute holds. It is also the largest value that
    // fits the 8 bits kept of an index.
    EXPECT_EQ(reverb.mIndex, 255);
    // Control actions have a map of their own, keyed by the control number. No parameter belongs
    // to them, hence the -1 in mParamId below.
    const OutputMidiAction& control = pad.mControlActions.at(21);
    EXPECT_EQ(control.mControl, 21);
    EXPECT_EQ(control.mParamId, -1);
    // Nothing in the control node asks for this, so it is on without an attribute.
    EXPECT_TRUE(control.mOnlyIfChanged);
    // The init and on_close children have no parameter or control number to serve as a key, so
    // they go into plain lists.
    EXPECT_EQ(pad.mInitActions.size(), 1u);
    EXPECT_EQ(pad.mOnCloseActions.size(), 1u);
    EXPECT_TRUE(manager.GetOpenAllOutputs());
    // The file has no enablemidioutput attribute; openalloutputs="1" turns the output on by
    // itself.
    EXPECT_TRUE(manager.GetEnableMidiOutput());
    // The text "A,,B" is split at the commas and the empty piece between them is dropped.
    EXPECT_EQ(manager.GetMidiOutputs(), (std::vector<std::string>{"A", "B"}));
    // No stored controller name was set on this manager, so the default controller of the file
    // becomes the current one. The forward mode below then comes from that controller's "parts".
    EXPECT_EQ(manager.GetCurrentControllerName(), "Pad");
    EXPECT_EQ(manager.GetMidiForwardMode(), 2);
}

TEST_F(DefinitionsTest, GroupNumbersAreReadWholeAndControlTakesAnExpression)
{
    // Leaves the controller node open, so whatever is appended has to close it with </controller>.
    const std::string head = kHead + R"(<controller name="Pad" midiname="A">)";
    // The control number is an arithmetic expression; the bound is the int range.
    ASSERT_TRUE(Load(Write("top.xml", head + R"x(<actions type="nrpn" subcommandid="0x10" index="3">
        <control control="20 + 1" itemid="3"/><control control="2*(5+1)" itemid="4"/></actions></controller>)x")));
    // The control attributes are evaluated before they become keys: "20 + 1" gives 21 and
    // "2*(5+1)" gives 12. The reference points into the manager's own list, so it may be read only
    // until the next load, which replaces that list.
    const ControllerDefinition& pad = manager.GetControllerByName("Pad");
    // Counted first, because at() on a missing key would throw instead of naming the failed check.
    ASSERT_EQ(pad.mControlActions.count(21), 1u);
    ASSERT_EQ(pad.mControlActions.count(12), 1u);
    EXPECT_EQ(pad.mControlActions.at(21).mControl, 21);
    // subcommandid and index are written once on the actions node and reach its children: 0x10
    // arrives as 16 and the index as 3.
    EXPECT_EQ(pad.mControlActions.at(21).mSubCommandId, 16);
    EXPECT_EQ(pad.mControlActions.at(21).mIndex, 3);

    // Text left after the number is an error, never a silently shortened number.
    struct Case
    {
        const char* body;
        const char* message;
    };
    // Control numbers and group numbers fail differently. "21x" is rejected by the expression
    // parser, "1x" and "2x" by the whole-number reader. Duplicates are compared by value, not by
    // text, so "21" and "20+1" collide as cc 21.
    const Case cases[] = {
        {R"(<actions type="nrpn"><control control="21x" itemid="3"/></actions>)", "Unknown character or missing operator"},
        {R"(<actions type="nrpn"><control itemid="3"/></actions>)", "Attribute (control) required not defined"},
        {R"(<actions type="nrpn"><control control="21" itemid="3"/><control control="20+1" itemid="4"/></actions>)", "Pad: cc 21 has been assigned twice."},
        {R"(<actions type="nrpn" subcommandid="1x"><control control="21" itemid="3"/></actions>)", "not a whole number: '1x'"},
        {R"(<actions type="nrpn" index="2x"><control control="21" itemid="3"/></actions>)", "not a whole number: '2x'"},
        {R"(<action type="set_property" version="3" param="Volume" itemid="1" index="2x"/>)", "not a whole number: '2x'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        LogCapture log(TempLogConfPath("midi_definitions_test"), {"midi"});
        EXPECT_FALSE(Load(Write("top.xml", head + c.body + "</controller>")));
        EXPECT_TRUE(log.Contains(c.message));
        // The load at the start of this test succeeded and left a Pad in the manager. An empty
        // list therefore shows that a failed load also discards the definitions of the earlier
        // one.
        EXPECT_TRUE(manager.GetControllers().empty());
    }
}

TEST_F(DefinitionsTest, ActionAttributesAndChildrenAreStored)
{
    // Counts the lookups, because whether a name was looked up at all cannot be seen from the
    // stored actions.
    int resolved = 0;
    // Passes the names on to the fixture's resolver, so the ids stay the same as in the other
    // tests. It refers to the local counter, which has to outlive the load.
    const OutputMidiManager::ParamNameResolver counting = [&](const std::string& name) {
        ++resolved;
        return resolver(name);
    };
    ASSERT_TRUE(manager.LoadControllersFile(Write("top.xml", kHead + R"(<controller name="Pad" midiname="A">
          <flags display_values="1" singleinstance_link="1"/>
          <flags display_values="0"/>
          <action type="set_value" version="1" init="1" param="Nope" itemid="5"/>
          <action type="set_led" version="1" param="Volume" onlyfromcc="1"><multiple_item itemid="4"/><multiple_item all_items_off="1"/></action>
          <action type="set_property" version="3" param="Reverb" itemid="2" index="258"/>
          <action type="set_led_color_string" version="2" on_close="1" param="Volume" itemid="1"><value string="0xFF00"/><value string="0xF"/><value string="red"/></action>
        </controller>)"),
                                            counting));
    const ControllerDefinition& pad = manager.GetControllerByName("Pad");
    // A false flag clears the bit an earlier node set.
    EXPECT_EQ(pad.mFlags, kControllerFlagSingleInstanceLink);
    // init wins over param, whose name is never resolved.
    ASSERT_EQ(pad.mInitActions.size(), 1u);
    // "Nope" would have failed the load if it had been looked up, so the load itself already shows
    // that the param attribute was ignored.
    EXPECT_EQ(pad.mInitActions[0].mParamId, -1);
    EXPECT_EQ(pad.mInitActions[0].mItemId, 5);
    // The two lookups are Volume for set_led and Reverb for set_property. The on_close action also
    // names Volume, and a lookup for it would make the count 3, so on_close takes precedence over
    // param just as init does.
    EXPECT_EQ(resolved, 2);
    EXPECT_EQ(pad.mParamActions.size(), 2u);

    const OutputMidiAction& led = pad.mParamActions.at(1000010);
    EXPECT_TRUE(led.mUseMultipleItems);
    // all_items_off="1" is stored as id 0 in the item list. That is why an explicit itemid of 0 is
    // refused in item nodes: the two could not be told apart afterwards.
    EXPECT_EQ(led.mItems, (std::vector<int>{4, 0}));
    // onlyfromcc is stored as three separate settings, CC on and the other two off. This explains
    // why it may not be combined with the transmitfrom attributes, which set the same fields.
    EXPECT_TRUE(led.mTransmitFromCC);
    EXPECT_FALSE(led.mTransmitFromRpn);
    EXPECT_FALSE(led.mTransmitFromOther);

    const OutputMidiAction& property = pad.mParamActions.at(1000011);
    // 258 is 256 + 2, and the part above 8 bits is lost without an error.
    EXPECT_EQ(property.mIndex, 2); // the low 8 bits of 258
    EXPECT_FALSE(property.mUseMultipleItems);

    ASSERT_EQ(pad.mOnCloseActions.size(), 1u);
    // A value that starts with 0x is decoded to bytes, so "0xFF00" becomes the two bytes FF and
    // 00. "0xF" holds no complete pair of digits and gives an empty string, and "red" is kept as
    // text. The expected string needs its length of 2, since a plain literal would end at the zero
    // byte.
    EXPECT_EQ(pad.mOnCloseActions[0].mValues, (std::vector<std::string>{std::string("\xFF\x00", 2), "", "red"}));
}

// The loader returns false both for a real error and for a file with nothing to load; the two
// differ in the level of the log message, error against info.
TEST_F(DefinitionsTest, NothingToLoadAndAnUnknownStoredControllerAreNotErrors)
{
    LogCapture log(TempLogConfPath("midi_definitions_test"), {"midi"});
    Write("more.xml", R"(<controller name="Other" midiname="X"/>)");
    // The top file has a default controller and an include but no controller node of its own. That
    // counts as nothing to load, although the included file does hold a controller.
    const std::string includesOnly = Write("top.xml", kHead + R"(<include controllers="more.xml"/>)");
    EXPECT_FALSE(Load(includesOnly));
    EXPECT_TRUE(manager.GetControllers().empty());
    EXPECT_TRUE(log.HasMessage("midi", CLog::kInfo, includesOnly + ": no output midi config."));
    // The name list is read straight from the file by a static call, without a manager. It reports
    // the same situation with a text of its own.
    EXPECT_TRUE(OutputMidiManager::ParseControllerNames(includesOnly, true).empty());
    EXPECT_TRUE(log.HasMessage("midi", CLog::kInfo, includesOnly + ": no MIDI controller."));
    // This file is never written, so opening it fails. The name list comes back empty in that case
    // too, without an exception.
    const std::string missing = (folder / "missing.xml").string();
    EXPECT_FALSE(Load(missing));
    EXPECT_TRUE(log.HasMessage("midi", CLog::kError, " Error on opening XML file : " + missing));
    EXPECT_TRUE(OutputMidiManager::ParseControllerNames(missing, true).empty());

    // The top file needs its default controller and the default controller its name.
    const std::pair<const char*, const char*> required[] = {
        {R"(<controller name="Pad" midiname="A"/>)", "Node (defaultcontroller) required not defined "},
        {R"(<defaultcontroller/><controller name="Pad" midiname="A"/>)", "Attribute (name) required not defined"},
    };
    for (const auto& [body, message] : required)
    {
        SCOPED_TRACE(body);
        // Written without kHead, because the default controller node is what these two cases leave
        // out or leave incomplete.
        EXPECT_FALSE(Load(Write("top.xml", body)));
        EXPECT_TRUE(log.Contains(message));
        EXPECT_TRUE(manager.GetControllers().empty());
    }

    // Set before the load, because loading is what picks the current controller. "Gone" matches no
    // definition in the file below.
    manager.SetStoredControllerName([] { return std::string("Gone"); });
    ASSERT_TRUE(Load(Write("top.xml", R"(<defaultcontroller name="Absent"/><controller name="Pad" midiname="A"/>)")));
    ASSERT_EQ(manager.GetControllers().size(), 2u); // the default one is added with no ports
    // The default controller has no node of its own in the file, so it is appended behind Pad.
    EXPECT_EQ(manager.GetControllers()[1].mName, "Absent");
    // A stored name takes precedence over the default one. If it matches nothing, no controller
    // becomes current; the load does not fall back to "Absent", and it still succeeds.
    EXPECT_EQ(manager.GetCurrentControllerName(), "");
}

// A reload first closes the open port and forgets the current controller, also when the new
// file then gives nothing to load.
TEST_F(DefinitionsTest, AReloadClosesTheOpenPortAndForgetsTheController)
{
    // Declared before the manager, so it outlives the manager and the factory that is built on it.
    Testing::PortRecording recording;
    // The fixture's manager cannot open a port, so this test needs one of its own with a recording
    // factory.
    OutputMidiManager opened{std::make_unique<Testing::RecordingMidiPortFactory>(recording)};
    const std::string pad = Write("pad.xml", kHead + R"(<controller name="Pad" midiname="A"/>)");
    Write("more.xml", R"(<controller name="Other" midiname="X"/>)");
    const std::string includesOnly = Write("top.xml", kHead + R"(<include controllers="more.xml"/>)");
    const std::string missing = (folder / "missing.xml").string();
    // The two files fail in different ways: the first can be read but holds nothing to load, the
    // second cannot be opened. Both have to leave the same state behind.
    for (const std::string& reload : {includesOnly, missing})
    {
        SCOPED_TRACE(reload);
        // Loaded again in each round, because the reload at the end of the previous round took
        // away the controller and its port.
        ASSERT_TRUE(opened.LoadControllersFile(pad, resolver));
        ASSERT_EQ(opened.SetCurrentController(opened.GetControllerByName("Pad"), {"A"}, "", ""), 1);
        // Asserted before the reload, since the later check for a null port would prove nothing if
        // no port had been open.
        ASSERT_NE(opened.GetCurrentPort(), nullptr);
        ASSERT_EQ(opened.GetCurrentControllerName(), "Pad");
        EXPECT_FALSE(opened.LoadControllersFile(reload, resolver));
        // A false result does not mean that the old state was kept: the port is closed and the
        // name cleared even though no new definitions replace them.
        EXPECT_EQ(opened.GetCurrentPort(), nullptr);
        EXPECT_EQ(opened.GetCurrentControllerName(), "");
    }
}

TEST_F(DefinitionsTest, ControllerNamesFollowEveryIncludeAndStopAtACycle)
{
    LogCapture log(TempLogConfPath("midi_definitions_test"), {"midi"});
    // The include stands before the controller node, so a reader that followed it blindly would
    // never end.
    Write("self.xml", R"(<include controllers="self.xml"/><controller name="Self" midiname="S"/>)");
    // Written by hand one level above the "controllers" folder, where the include "../outside.xml"
    // leads from there.
    std::ofstream(folder / "outside.xml") << R"(<?xml version="1.0"?><rootnode><controller name="Outside" midiname="O"/></rootnode>)";
    const std::string shared = Write("shared.xml", R"(<controller name="Shared" midiname="H"/>)");
    Write("more.xml", R"(<include controllers="self.xml"/><include controllers="../outside.xml"/><include controllers="shared.xml"/><controller name="Pad" midiname="P"/><controller name="More" midiname="M"/>)");
    // "none.xml" does not exist. It costs one error message, and the names from the other includes
    // still arrive.
    const std::string top = Write("top.xml", kHead + R"(<controller name="Pad" midiname="A"/><include controllers="more.xml"/><include controllers="none.xml"/><include controllers="shared.xml"/>)");
    // The first Pad is the default controller's name, the second the controller of the top file.
    // After that a name is listed once, so Pad in more.xml and the second reading of shared.xml
    // add nothing. A file's own names come before those of its includes: More precedes Self
    // although its node stands later in more.xml.
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(top, true),
              (std::vector<std::string>{"Pad", "Pad", "More", "Self", "Outside", "Shared"}));
    // A file reached twice without a cycle is read both times.
    EXPECT_FALSE(log.Contains("Controller file includes itself, skipped: " + shared));
    EXPECT_TRUE(log.HasMessage("midi", CLog::kError,
                               "Controller file includes itself, skipped: " + (folder / "controllers/self.xml").string()));
    EXPECT_TRUE(log.HasMessage("midi", CLog::kError,
                               " Error on opening XML file : " + (folder / "controllers/none.xml").string()));

    // Only the controllers of the first level of includes are loaded.
    ASSERT_TRUE(Load(top));
    // The four are Pad from top.xml, Pad and More from more.xml, and Shared from the include in
    // top.xml itself. Self, Outside and the shared.xml named inside more.xml lie one level deeper
    // and are left out.
    EXPECT_EQ(manager.GetControllers().size(), 4u);
}

// An include is the including file's folder, "/", then the text, whatever the text: a file
// named twice is read twice, and its definitions appended again (the first one is found by name).
TEST_F(DefinitionsTest, TheLoaderReadsEveryIncludeAsOftenAsItIsNamed)
{
    std::ofstream(folder / "up.xml") << R"(<?xml version="1.0"?><rootnode><controller name="Up" midiname="U"/></rootnode>)";
    Write("loop.xml", R"(<include controllers="loop.xml"/><controller name="Loop" midiname="L"/>)");
    // "./loop.xml" and "loop.xml" are two spellings of one file, and top.xml names itself. The
    // loader follows only the includes of the top file, so neither self-include can run on without
    // end.
    const std::string top = Write("top.xml", kHead + R"(<include controllers="top.xml"/><include controllers="./loop.xml"/>
        <include controllers="loop.xml"/><include controllers="../up.xml"/><controller name="Pad" midiname="A"/>)");
    ASSERT_TRUE(Load(top));
    std::vector<std::string> names;
    for (const ControllerDefinition& definition : manager.GetControllers())
        names.push_back(definition.mName);
    // The second Pad comes from top.xml read again as its own include, and the two Loop entries
    // from the two spellings. Unlike the name list, the loader drops no duplicates.
    EXPECT_EQ(names, (std::vector<std::string>{"Pad", "Pad", "Loop", "Loop", "Up"}));
    // Index 2 is the first of the two Loop entries, so a lookup by name stops at the earliest
    // match.
    EXPECT_EQ(&manager.GetControllerByName("Loop"), &manager.GetControllers()[2]);
}

// The product's common file in the shared folder's "controllers" folder adds its controllers after
// the top file's, to the loader and to the name list; a missing shared folder only skips it.
TEST_F(DefinitionsTest, TheSharedCommonFileCompletesTheControllers)
{
    LogCapture log(TempLogConfPath("midi_definitions_test"), {"midi"});
    // Redirects the known folders into the test folder for the length of this test, so the shared
    // file can be created and removed here. It has to be in place before the first load.
    ScopedEnv folders{"TESSARO_KNOWN_FOLDERS_ROOT", (folder / "kf").string()};
    const fs::path common = folder / "kf/ProgramData/Corvane/Shared/controllers";
    fs::create_directories(common);
    // Holds one new controller and a second Pad, to show that the common file adds to the top file
    // but does not override it.
    std::ofstream(common / "Tessaro3.xml")
        << R"(<?xml version="1.0"?><rootnode><controller name="Common" midiname="C"/><controller name="Pad" midiname="Hidden"/></rootnode>)";
    const std::string top = Write("top.xml", kHead + R"(<controller name="Pad" midiname="A"/>)");

    ASSERT_TRUE(Load(top));
    // Pad from the top file, then Common and the hidden Pad. The common file gets no include node;
    // the loader looks for it by itself.
    ASSERT_EQ(manager.GetControllers().size(), 3u);
    EXPECT_EQ(manager.GetControllerByName("Pad").mOutputNames, (std::vector<std::string>{"A"}));
    EXPECT_EQ(manager.GetControllerByName("Common").mOutputNames, (std::vector<std::string>{"C"}));
    // The leading Pad is again the default controller's name, and the hidden Pad is not repeated.
    // The flag decides whether the common file is read: with false, Common is missing from the
    // list.
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(top, true), (std::vector<std::string>{"Pad", "Pad", "Common"}));
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(top, false), (std::vector<std::string>{"Pad", "Pad"}));

    // The environment variable still points to this folder, so the next load looks there and finds
    // it gone.
    fs::remove_all(folder / "kf");
    ASSERT_TRUE(Load(top));
    // Only the top file's Pad is left. The two controllers of the common file do not survive from
    // the previous load, and the load still succeeds.
    EXPECT_EQ(manager.GetControllers().size(), 1u);
    EXPECT_TRUE(log.HasMessage("midi", CLog::kNotice, "No shared folder: the common controller file is skipped"));
}

// "0", "1", "all" and "parts" name the three forward modes; an absent attribute forwards nothing.
TEST_F(DefinitionsTest, ForwardModesFollowTheirNames)
{
    // A non-empty attribute text starts with a space, because it is joined directly to the closing
    // quote of midiname. The modes are 0 for none, 1 for all and 2 for parts.
    const std::pair<const char*, int> cases[] = {{"", 0}, {R"( midiforward="0")", 0}, {R"( midiforward="1")", 1},
                                                 {R"( midiforward="all")", 1}, {R"( midiforward="parts")", 2}};
    for (const auto& [attribute, mode] : cases)
    {
        SCOPED_TRACE(attribute);
        ASSERT_TRUE(Load(Write("top.xml", kHead + R"(<controller name="Pad" midiname="A")" + attribute + "/>")));
        EXPECT_EQ(manager.GetControllerByName("Pad").mMidiForward, mode);
    }
}

TEST_F(DefinitionsTest, StandaloneSettingsCombine)
{
    // defaultAttributes goes into the defaultcontroller node and standalone is a whole node placed
    // after it; either may be empty. The three flags are the expected results.
    struct Case
    {
        const char* defaultAttributes;
        const char* standalone;
        bool openAllInputs;
        bool openAllOutputs;
        bool enableOutput;
    };
    // openallports stands for inputs and outputs together and, unlike openalloutputs, may be
    // combined with enablemidioutput="0". A value in the standalone node replaces the one from the
    // default controller, so openallinputs="0" beats standaloneopenallinputs="1". If the
    // standalone node does not mention the inputs, the default controller's value stays, as in the
    // last row.
    const Case cases[] = {
        {"", "", false, false, false},
        {"", R"(<standalone openallports="1" enablemidioutput="0"/>)", true, true, false},
        {"", R"(<standalone openalloutputs="1"/>)", false, true, true},
        {"", R"(<standalone openalloutputs="1" enablemidioutput="1"/>)", false, true, true},
        {R"(standaloneopenallinputs="1")", "", true, false, false},
        {R"(standaloneopenallinputs="1")", R"(<standalone openallinputs="0" enablemidioutput="1"/>)", false, false, true},
        {R"(standaloneopenallinputs="true")", R"(<standalone openalloutputs="false"/>)", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.defaultAttributes) + c.standalone);
        const std::string head = std::string(R"(<defaultcontroller name="Pad" )") + c.defaultAttributes + "/>";
        // The rows share one manager, so a setting must not leak into the next load: the fourth
        // row turns the outputs on, and the fifth expects them off again.
        ASSERT_TRUE(Load(Write("top.xml", head + c.standalone + R"(<controller name="Pad" midiname="A"/>)")));
        EXPECT_EQ(manager.GetOpenAllInputs(), c.openAllInputs);
        EXPECT_EQ(manager.GetOpenAllOutputs(), c.openAllOutputs);
        EXPECT_EQ(manager.GetEnableMidiOutput(), c.enableOutput);
    }
    ASSERT_TRUE(Load(Write("top.xml", kHead + R"(<standalone excludedmidiinputs=",In A,,In B" midiinputs="X"/>
        <controller name="Pad" midiname="A"/>)")));
    // Leading and doubled commas give no empty names, and the space inside "In A" is kept.
    EXPECT_EQ(manager.GetExcludedMidiInputs(), (std::vector<std::string>{"In A", "In B"}));
    EXPECT_EQ(manager.GetMidiInputs(), (std::vector<std::string>{"X"}));
    EXPECT_TRUE(manager.GetExcludedMidiOutputs().empty());
}

TEST_F(DefinitionsTest, ItemCountsFollowTheControllersParameters)
{
    // Level has no item names while Mode has three, so the count checks can apply to Mode but not
    // to Level. The instrument is created before the parameter manager, which needs its id.
    Corvane::WrapperLib::ActionsTesting::TestInstrument instrument;
    const ParamId level = instrument.AddFloat("Level", false);
    const ParamId mode = instrument.AddDiscrete("Mode", false, {"a", "b", "c"});
    Corvane::WrapperLib::ActionsTesting::FakeParamManager params(instrument.Id());
    // The item checks need to know the parameters, so this comes before the first load of the
    // test.
    manager.SetParamManager(&params);
    // Maps to the ids the instrument handed out instead of the fixture's fixed ones, because here
    // the ids have to exist in the parameter manager.
    const OutputMidiManager::ParamNameResolver names = [&](const std::string& name) {
        return name == "Level" ? level : name == "Mode" ? mode : -1;
    };
    // Puts the action nodes into a complete Pad controller, so the cases below contain nothing but
    // the part that matters.
    const auto load = [&](const std::string& actions) {
        return manager.LoadControllersFile(Write("top.xml", kHead + R"(<controller name="Pad" midiname="A">)" + actions +
                                                                "</controller>"),
                                           names);
    };

    // Mode has three items, so two item nodes or two values are refused with "(2)" against "(3)".
    // senddiscreteval needs item names, which Level lacks, and it excludes a fixed onvalue. The
    // last message contains the id of Mode, which is only known at run time.
    const std::pair<std::string, std::string> errors[] = {
        {R"(<action type="set_value" version="1" param="Level" itemid="1" senddiscreteval="1"/>)",
         "Pad: 'senddiscreteval' needs a param with item names: Level"},
        {R"(<action type="set_value" version="1" param="Mode" itemid="1" senddiscreteval="1" onvalue="3"/>)",
         "Pad: can't have both 'onvalue' and 'senddiscreteval'."},
        {R"(<action type="set_value" version="1" param="Mode"><item itemid="1"/><item itemid="2"/></action>)",
         "Pad: nb items (2) MUST BE EQUAL to param nb items (3)"},
        {R"(<action type="set_led_color_string" version="2" param="Mode" itemid="4"><value string="r"/><value string="0x00FF"/></action>)",
         "Pad: Param values nb items (2) MUST BE EQUAL to param (id=" + std::to_string(mode) + ", itemid=4) nb items (3)"},
    };
    for (const auto& [actions, message] : errors)
    {
        SCOPED_TRACE(actions);
        LogCapture log(TempLogConfPath("midi_definitions_test"), {"midi"});
        EXPECT_FALSE(load(actions));
        EXPECT_TRUE(log.Contains(message));
    }

    // Level accepts two items because it has no item names to count against, and the init action
    // accepts one because it has no parameter.
    ASSERT_TRUE(load(R"(<action type="set_value" version="1" param="Mode" itemid="1" senddiscreteval="1"/>
        <actions type="set_led" version="1">
          <param param="Level"><item itemid="1"/><item itemid="2"/></param>
        </actions>
        <action type="set_value" version="2" init="1"><item itemid="1"/></action>)"));
    // senddiscreteval stores the number of items of the parameter, here a, b and c.
    EXPECT_EQ(manager.GetControllerByName("Pad").mParamActions.at(mode).mDiscreteItemCount, 3);
    // Lists from multiple_item children are not counted.
    ASSERT_TRUE(load(R"(<action type="set_value" version="1" param="Mode"><multiple_item itemid="1"/></action>)"));
    // The all_items_off entry counts as an item: 1, 2 and the stored 0 make the three that Mode
    // requires.
    ASSERT_TRUE(load(R"(<action type="set_value" version="1" param="Mode"><item itemid="1"/><item itemid="2"/><item all_items_off="1"/></action>)"));
    EXPECT_EQ(manager.GetControllerByName("Pad").mParamActions.at(mode).mItems, (std::vector<int>{1, 2, 0}));
}
