// The actions that tie parameters together, built by the real builder over named in-memory
// parameters: the linked dispatcher's three modes and its signal mode, the linked views' modes,
// affinities, resets, condition and preset-load gate, the group dispatcher's clicks, counters
// and borders, the linked group's copy and offset modes, and the exclusive combo boxes.

#include "jucecorvanelib/src/actions/GroupDispatcher.h"
#include "jucecorvanelib/src/actions/LinkedComponentParamDispatcher.h"
#include "jucecorvanelib/src/actions/ViewLinked.h"
#include "jucecorvanelib/src/actions/tests/helpers/BlocksGui.h"
#include "jucecorvanelib/src/actions/tests/helpers/UndoFakes.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/combobox/Combobox.h"
#include "jucecorvanelib/src/widgets/actions/ExclusiveComboboxValue.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::BlocksGui;
using test::ListenTo;
using Strings = std::vector<std::string>;

namespace
{

// Numbers the names from 1 and returns sibling elements with no separator, ready to be placed as
// the children of a link or exclusive action. Params("Osc", 2, "_Level") gives two elements, for
// Osc1_Level and Osc2_Level; a count of 0 gives an empty string.
std::string Params(const std::string& prefix, int count, const std::string& suffix = {})
{
    std::string params;
    for (int i = 1; i <= count; ++i)
        params += R"(<multiple_params param=")" + prefix + std::to_string(i) + suffix + R"("/>)";
    return params;
}

// ---- linked dispatcher -------------------------------------------------------------------------

class LinkedDispatcherTest : public ::testing::Test
{
protected:
    // Builds a document holding one dispatcher over Osc1_Level to OscN_Level and starts recording
    // its signal. Attributes are pasted in as written, so a test can add any mode. The listener is
    // attached after the build, so whatever is sent during construction is not recorded. Tests
    // that call this more than once take the new reference each time and leave the earlier one
    // alone.
    LinkedComponentParamDispatcher& Make(const std::string& attributes, int count = 3)
    {
        EXPECT_TRUE(mGui.Build("", R"(<linkedcompparamdispatcher title="lcpd" param_prefix="Osc" param_suffix="_Level" params_count=")" +
                                       std::to_string(count) + "\" " + attributes + "/>"))
            << mGui.Error();
        auto& dispatcher = mGui.Action<LinkedComponentParamDispatcher>("lcpd");
        // Records "id=value" with the text cut to four characters. std::to_string rounds to six
        // decimals before the cut, so a float sum of 0.39999998 becomes "0.400000" and is recorded
        // as "0.40", not "0.39". Assigning the connection also drops the listener of a previous
        // build.
        mConnection = ListenTo<void(int, float)>(dispatcher, "lcpd_updateparam", [this](int id, float value) {
            mSignals.push_back(std::to_string(id) + "=" + std::to_string(value).substr(0, 4));
        });
        return dispatcher;
    }
    /// The master moves as its widget would: the parameter, then the dispatcher's slot.
    void MoveMaster(LinkedComponentParamDispatcher& dispatcher, const std::string& name, float value)
    {
        // The order stands for a real widget move: the parameter already holds the new value when
        // the dispatcher hears of it. The slot gets the parameter's id, not its index in the
        // family, while Status below works with the zero-based index.
        mGui.Set(name, value);
        BlocksGui::CallSlot<void(int, float)>(dispatcher, "lcpdParamChanged", static_cast<int>(mGui.Id(name)), value);
    }
    // Sends one follower's state by zero-based index. As the tests use it, 3 makes the entry the
    // master, 1 links it, 0 unlinks it and 2 changes nothing.
    void Status(LinkedComponentParamDispatcher& dispatcher, int index, int status)
    {
        BlocksGui::CallSlot<void(int, int)>(dispatcher, "LinkedComponentParamDispatcherStatus", index, status);
    }
    float Value(const std::string& name) { return mGui.Value(name); }

    // Members are destroyed in reverse order, so the connection goes first. Its callback captures
    // this and writes to mSignals, so it must be gone before the strings and the GUI are.
    BlocksGui mGui;
    Strings mSignals;
    boost::signals2::scoped_connection mConnection;
};

// Default mode: each master move is turned into a step that is added to the linked parameters'
// present values. Nothing is stored per follower beyond the value itself, so what is cut off at
// 1.0 is lost. The test then moves the master role and unlinks an entry.
TEST_F(LinkedDispatcherTest, RelativeLinksFollowByTheStepAndForgetWhatClampingLost)
{
    LinkedComponentParamDispatcher& d = Make("");
    EXPECT_EQ(d.GetEntries().size(), 3u);
    EXPECT_EQ(d.GetParamIdFromIdx(2), mGui.Id("Osc3_Level"));
    mGui.Set("Osc2_Level", 0.2f);
    mGui.Set("Osc3_Level", 0.9f);
    MoveMaster(d, "Osc1_Level", 0.6f); // before any master: nothing
    EXPECT_FLOAT_EQ(Value("Osc2_Level"), 0.2f);

    // Osc1 goes back to 0.5 before it is made master, because the first step is measured from
    // there. The later move to 0.7 is then a step of 0.2, not the 0.1 from the earlier 0.6.
    mGui.Set("Osc1_Level", 0.5f);
    Status(d, 0, 3);
    Status(d, 1, 1);
    Status(d, 2, 1);
    Status(d, 1, 2); // ignored
    // A step of 0.2 takes Osc2 from 0.2 to 0.4. Osc3 would go from 0.9 to 1.1 and is held at 1.0.
    MoveMaster(d, "Osc1_Level", 0.7f);
    EXPECT_NEAR(Value("Osc2_Level"), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(Value("Osc3_Level"), 1.0f);
    MoveMaster(d, "Osc1_Level", 1.0f);
    EXPECT_NEAR(Value("Osc2_Level"), 0.7f, 1e-6f);
    // A step of -0.3 from the present 1.0 gives Osc3 0.7. Had the excess been kept, Osc3 would
    // stand at 0.9 + 0.2 + 0.3 = 1.4 before this move and at 1.1 after it, so it would still read
    // 1.0.
    MoveMaster(d, "Osc1_Level", 0.7f);
    EXPECT_NEAR(Value("Osc3_Level"), 0.7f, 1e-6f) << "the clamped part is not remembered";

    // Osc2 is linked but Osc1 is the master, so a report with Osc2's id must move nobody. The slot
    // is called without writing the parameter, which leaves Osc2 at its own value for the steps
    // below.
    BlocksGui::CallSlot<void(int, float)>(d, "lcpdParamChanged", static_cast<int>(mGui.Id("Osc2_Level")), 0.1f);
    EXPECT_NEAR(Value("Osc3_Level"), 0.7f, 1e-6f) << "not the master";
    // Taking over as master removes Osc2's own link entry, so it cannot follow itself. The links
    // of the others stay, which is why Osc3 has to be unlinked explicitly before the next move.
    Status(d, 1, 3);
    EXPECT_EQ(d.GetMaster(), mGui.Id("Osc2_Level"));
    EXPECT_FALSE(d.GetLinks().contains(mGui.Id("Osc2_Level"))) << "a new master is no longer linked";
    Status(d, 2, 0);
    MoveMaster(d, "Osc2_Level", 0.3f);
    EXPECT_NEAR(Value("Osc3_Level"), 0.7f, 1e-6f) << "unlinked, it no longer follows";
    EXPECT_TRUE(mSignals.empty());
}

// With keep_diff the dispatcher stores master minus follower for each link and computes the
// follower as master minus that difference. A direct edit of the follower replaces the stored
// difference. The second half sets absolute_link together with keep_diff and expects the followers
// to take the master's value itself.
TEST_F(LinkedDispatcherTest, KeptDifferenceFollowsDirectEditsAbsoluteTakesTheValue)
{
    LinkedComponentParamDispatcher& kept = Make(R"(keep_diff="1")");
    mGui.Set("Osc1_Level", 0.5f);
    mGui.Set("Osc2_Level", 0.2f);
    Status(kept, 0, 3);
    Status(kept, 1, 1);
    // The stored difference is 0.5 - 0.2 = 0.3, so a master at 0.6 puts Osc2 at 0.3.
    MoveMaster(kept, "Osc1_Level", 0.6f);
    EXPECT_NEAR(Value("Osc2_Level"), 0.3f, 1e-6f);
    Status(kept, 1, 1); // already linked: keeps its first difference
    // Edited by hand while the master stands at 0.6, Osc2 gets the new difference 0.6 - 0.1 = 0.5.
    // The next master move to 0.9 therefore gives 0.4; with the old 0.3 it would give 0.6.
    mGui.Set("Osc2_Level", 0.1f);
    EXPECT_NEAR(kept.GetLinks().at(mGui.Id("Osc2_Level")), 0.5f, 1e-6f);
    MoveMaster(kept, "Osc1_Level", 0.9f);
    EXPECT_NEAR(Value("Osc2_Level"), 0.4f, 1e-6f);

    LinkedComponentParamDispatcher& absolute = Make(R"(absolute_link="1" keep_diff="1")");
    Status(absolute, 0, 3);
    Status(absolute, 1, 1);
    Status(absolute, 2, 1);
    MoveMaster(absolute, "Osc1_Level", 0.8f);
    EXPECT_FLOAT_EQ(Value("Osc2_Level"), 0.8f);
    EXPECT_FLOAT_EQ(Value("Osc3_Level"), 0.8f);
}

// In signal mode the dispatcher sends the follower's id and computed value and leaves the write to
// the listener. The mode text is compared with its case, so "Signal" does not select it.
TEST_F(LinkedDispatcherTest, SignalModeAnnouncesOnlyChangedFollowers)
{
    for (const char* mode : {"signal", "Signal"})
    {
        // The recorded strings belong to the fixture and outlive a rebuild, so each round has to
        // start by emptying them.
        mSignals.clear();
        LinkedComponentParamDispatcher& d = Make(std::string(R"(update-mode=")") + mode + "\"");
        mGui.Set("Osc1_Level", 0.5f);
        mGui.Set("Osc2_Level", 0.2f);
        // Osc3 starts at its top on purpose. 1.0 + 0.2 is clamped back to 1.0, which is no change,
        // so only Osc2 with id 121 is announced, at 0.2 + 0.2 = 0.40.
        mGui.Set("Osc3_Level", 1.0f);
        Status(d, 0, 3);
        Status(d, 1, 1);
        Status(d, 2, 1);
        MoveMaster(d, "Osc1_Level", 0.7f);
        if (std::string(mode) == "signal")
        {
            EXPECT_EQ(mSignals, (Strings{"121=0.40"})) << "Osc3 stays at 1";
            EXPECT_FLOAT_EQ(Value("Osc2_Level"), 0.2f) << "not written";
        }
        else
        {
            EXPECT_TRUE(mSignals.empty()) << "a capital is parameter mode";
            EXPECT_NEAR(Value("Osc2_Level"), 0.4f, 1e-6f);
        }
    }
}

// A name without a parameter does not fail the build. It is logged and its index stays taken, but
// the entry can become neither master nor follower. A missing required attribute, in contrast,
// refuses the document.
TEST_F(LinkedDispatcherTest, ANameThatNamesNoParameterIsSkipped)
{
    // The capture has to exist before the build, because the message about the skipped name is
    // logged while the dispatcher is created.
    LogCapture log({"gui"});
    LinkedComponentParamDispatcher& d = Make("", 4);
    EXPECT_TRUE(log.Contains("Osc4_Level names no parameter; index 3 is skipped"));
    mGui.Set("Osc1_Level", 0.5f);
    Status(d, 3, 3);
    EXPECT_FALSE(d.GetMaster()) << "the missing one is never the master";
    Status(d, 0, 3);
    Status(d, 3, 1);
    EXPECT_TRUE(d.GetLinks().empty());
    MoveMaster(d, "Osc1_Level", 0.7f);
    EXPECT_FLOAT_EQ(Value("Osc2_Level"), 0.5f) << "Osc2 was never linked";

    // The last case lacks both attributes and reports param_prefix, so the prefix is checked
    // before the count. The suffix is optional and is not among the errors.
    for (const auto& [attributes, error] : std::vector<std::pair<std::string, std::string>>{
             {R"(params_count="3")", "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix"},
             {R"(param_prefix="Osc")", "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count"},
             {"", "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix"}})
    {
        EXPECT_FALSE(mGui.Build("", R"(<linkedcompparamdispatcher title="lcpd" )" + attributes + "/>"));
        ExpectLocatedText(mGui.Error(), error, "Corvane::JuceCorvaneLib::LinkedComponentParamDispatcher::Create");
    }
}

// A second link of a linked follower keeps its difference; a link made before any master is
// taken from reference -1.
TEST_F(LinkedDispatcherTest, ALinkKeepsItsFirstDifferenceAndEarlyLinksStartFromMinusOne)
{
    LinkedComponentParamDispatcher& d = Make(R"(update-mode="signal" keep_diff="1")");
    mGui.Set("Osc1_Level", 0.5f);
    mGui.Set("Osc2_Level", 0.2f);
    mGui.Set("Osc3_Level", 0.25f);
    // Linked while there is no master, so the difference is taken from the reference -1: -1 - 0.25
    // = -1.25. The value is negative and beyond a parameter's range, so code reading the links
    // must not assume a difference between -1 and 1.
    Status(d, 2, 1);
    EXPECT_NEAR(d.GetLinks().at(mGui.Id("Osc3_Level")), -1.25f, 1e-6f);
    Status(d, 0, 3);
    Status(d, 1, 1);
    MoveMaster(d, "Osc1_Level", 0.7f); // signal mode: Osc2 is not written
    EXPECT_FLOAT_EQ(Value("Osc2_Level"), 0.2f);
    // Signal mode is what makes this check work. Osc2 still holds 0.2 while the master is at 0.7,
    // so a fresh link would store 0.7 - 0.2 = 0.5 instead of the first 0.5 - 0.2 = 0.3. In
    // parameter mode Osc2 would have moved to 0.4 and both results would be 0.3.
    Status(d, 1, 1);
    EXPECT_NEAR(d.GetLinks().at(mGui.Id("Osc2_Level")), 0.3f, 1e-6f) << "a new link would store 0.5";
}

// The mode attributes select for a text that converts to the integer 1 only.
TEST_F(LinkedDispatcherTest, ModeAttributesSelectOnlyForTheIntegerOne)
{
    struct Case
    {
        const char* attributes;
        float follower; ///< Osc2 after the master moves 0.5 -> 0.7, Osc2 from 0.2
    };
    // Absolute mode gives Osc2 the master's 0.7, the relative default gives 0.2 + 0.2 = 0.4. "01"
    // converts to 1 and selects the mode; "true" and "2" do not, and neither is refused as an
    // error.
    for (const Case& c : {Case{R"(absolute_link="1")", 0.7f}, Case{R"(absolute_link="true")", 0.4f},
                          Case{R"(absolute_link="01")", 0.7f}, Case{R"(absolute_link="2")", 0.4f}})
    {
        LinkedComponentParamDispatcher& d = Make(c.attributes);
        mGui.Set("Osc1_Level", 0.5f);
        mGui.Set("Osc2_Level", 0.2f);
        Status(d, 0, 3);
        Status(d, 1, 1);
        MoveMaster(d, "Osc1_Level", 0.7f);
        EXPECT_NEAR(Value("Osc2_Level"), c.follower, 1e-6f) << c.attributes;
    }
    // Signal mode leaves Osc2 at 0.2, so the second move tells the kept difference (0.9 - 0.3)
    // from the relative step (0.2 + 0.2).
    for (const auto& [keep, announced] : std::vector<std::pair<std::string, std::string>>{
             {"1", "121=0.60"}, {"01", "121=0.60"}, {"true", "121=0.40"}, {"2", "121=0.40"}})
    {
        mSignals.clear();
        LinkedComponentParamDispatcher& d = Make(R"(update-mode="signal" keep_diff=")" + keep + "\"");
        mGui.Set("Osc1_Level", 0.5f);
        mGui.Set("Osc2_Level", 0.2f);
        Status(d, 0, 3);
        Status(d, 1, 1);
        // The first move cannot tell the modes apart: 0.7 - 0.3 and 0.2 + 0.2 are both 0.4. That
        // is why both expected lists begin with 121=0.40 and only the second entry differs.
        MoveMaster(d, "Osc1_Level", 0.7f);
        MoveMaster(d, "Osc1_Level", 0.9f);
        EXPECT_EQ(mSignals, (Strings{"121=0.40", announced})) << "keep_diff=" << keep;
    }
}

// The prefix and suffix are taken as written; a count of 0 or less gives no family.
TEST_F(LinkedDispatcherTest, NamesAreTakenAsWrittenAndNoCountGivesNoFamily)
{
    // Both constants hold the very texts that would complete a valid name. If the dispatcher
    // expanded them, the entries would find Osc1_Level and Osc2_Level and get real ids, so -1
    // shows that the text was used literally.
    const auto constants = [](test::NamedParamsBuilder& builder)
    {
        builder.GetShared().AddStringConstant("P", "Osc", false);
        builder.GetShared().AddStringConstant("S", "_Level", false);
    };
    for (const char* attributes : {R"(param_prefix="${P}" param_suffix="_Level")",
                                   R"(param_prefix="Osc" param_suffix="${S}")"})
    {
        SCOPED_TRACE(attributes);
        ASSERT_TRUE(mGui.Build("", std::string(R"(<linkedcompparamdispatcher title="lcpd" params_count="2" )") +
                                       attributes + "/>",
                               constants))
            << mGui.Error();
        const auto& entries = mGui.Action<LinkedComponentParamDispatcher>("lcpd").GetEntries();
        ASSERT_EQ(entries.size(), 2u);
        for (const auto& entry : entries)
            EXPECT_EQ(entry.mParamId, -1) << "no constant is expanded";
    }
    // A count that is present but not positive builds an action without entries. This differs from
    // leaving params_count out, which is refused.
    for (const char* count : {"0", "-1"})
    {
        SCOPED_TRACE(count);
        EXPECT_TRUE(mGui.Build("", std::string(R"(<linkedcompparamdispatcher title="lcpd" param_prefix="Osc" params_count=")") +
                                       count + "\"/>"))
            << mGui.Error();
        EXPECT_TRUE(mGui.Action<LinkedComponentParamDispatcher>("lcpd").GetEntries().empty());
    }
}

// ---- linked views ------------------------------------------------------------------------------

class UndoOrderPresets : public IPresetManager
{
public:
    // The test decides whether a preset counts as loading by setting mLoading, with no preset
    // involved.
    bool IsPresetLoading() const override { return mLoading; }
    // Returns the address of a member, so this object keeps ownership and has to outlive whoever
    // holds the pointer.
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    class OrderUndo : public KeptUndo
    {
    public:
        // Keeps each requested order instead of applying it, so a test can check both how often
        // the order was set and to what; false is the forward order.
        void SetUndoOrder(bool reverse) override { mOrders.push_back(reverse); }
        std::vector<bool> mOrders;
    } mUndo;
    bool mLoading = false;
};

// Runs the linked views over Linked1 to Linked3 with a preset manager whose loading state the test
// controls. The tests set a starting state with Values, move one parameter through mGui.Set, and
// compare all three with Current.
class LinkedViewsTest : public ::testing::Test
{
protected:
    // Replaces the document with one linked view over three parameters of the given prefix and
    // listens to IsLinkedAlready, keeping the index it carries. The listener is attached after the
    // build, and the recorded strings are not cleared here, so a test that builds in a loop clears
    // them itself.
    ViewLinked& Make(const std::string& attributes, const std::string& prefix = "Linked")
    {
        EXPECT_TRUE(mGui.Build("", R"(<view_linked title="vl" )" + attributes + ">" + Params(prefix, 3) + "</view_linked>"))
            << mGui.Error();
        auto& linked = mGui.Action<ViewLinked>("vl");
        mConnection = ListenTo<void(int)>(linked, "IsLinkedAlready",
                                          [this](int index) { mSignals.push_back(std::to_string(index)); });
        return linked;
    }
    // Writes the values straight into the table, past the route that mGui.Set takes. With an
    // active link a Set would be copied to the other parameters, so three different starting
    // values such as 0.2, 0.5 and 0.9 could not be set up that way.
    void Values(float a, float b, float c)
    {
        mGui.Builder().mTable.Find(mGui.Id("Linked1"))->mValue = a;
        mGui.Builder().mTable.Find(mGui.Id("Linked2"))->mValue = b;
        mGui.Builder().mTable.Find(mGui.Id("Linked3"))->mValue = c;
    }
    std::vector<float> Current()
    {
        return {mGui.Value("Linked1"), mGui.Value("Linked2"), mGui.Value("Linked3")};
    }

    // Declared before mGui, which receives its address, so that it is constructed earlier and
    // destroyed later than the GUI that uses it.
    UndoOrderPresets mPresets;
    BlocksGui mGui{&mPresets};
    Strings mSignals;
    boost::signals2::scoped_connection mConnection;
};

// By default a change of one parameter is written to the others. Those writes are changes too, and
// the action must not answer them, or one move would go round between the linked parameters. The
// log shows this: one update for the moved Linked2, none for Linked1.
TEST_F(LinkedViewsTest, NotifiedModeSetsTheOthersOnceAndSkipsInactiveEntries)
{
    Make("");
    Values(0.2f, 0.5f, 0.9f);
    {
        LogCapture log({"gui"});
        mGui.Set("Linked2", 0.6f);
        EXPECT_EQ(Current(), (std::vector<float>{0.6f, 0.6f, 0.6f}));
        EXPECT_EQ(log.CountMessage("gui", CLog::kInfo, "Update view for param 172, (idx:1) on component vl"), 1u);
        EXPECT_FALSE(log.Contains("Update view for param 171")) << "their own changes do not propagate again";
    }
    // Makes entry 2, Linked3, inactive. That works in both directions: Linked3 keeps 0.6 when
    // Linked1 moves to 0.1, and its own move to 0.9 leaves the other two at 0.1.
    BlocksGui::CallSlot<void(int, int)>(mGui.Action<ViewLinked>("vl"), "Parameter_NotifyIdx", 2, 0);
    mGui.Set("Linked1", 0.1f);
    EXPECT_EQ(Current(), (std::vector<float>{0.1f, 0.1f, 0.6f}));
    mGui.Set("Linked3", 0.9f);
    EXPECT_EQ(Current(), (std::vector<float>{0.1f, 0.1f, 0.9f}));

    mPresets.mLoading = true;
    mGui.Set("Linked1", 0.3f);
    EXPECT_EQ(Current(), (std::vector<float>{0.3f, 0.1f, 0.9f})) << "a preset load propagates nothing";
}

// The increasing modes move a neighbour only when the order Linked1 <= Linked2 <= Linked3 would
// break. Parameters after the moved one are raised to it, those before it are lowered to it, and
// the rest stay where they are.
TEST_F(LinkedViewsTest, IncreasingModesKeepTheOrder)
{
    Make(R"(mode="increasing")");
    Values(0.1f, 0.4f, 0.8f);
    // Linked2 at 0.9 passes Linked3 at 0.8 and lifts it to 0.9, while Linked1 at 0.1 is already in
    // order. The next move, down to 0.05, pulls Linked1 down and leaves Linked3 alone.
    mGui.Set("Linked2", 0.9f);
    EXPECT_EQ(Current(), (std::vector<float>{0.1f, 0.9f, 0.9f}));
    mGui.Set("Linked2", 0.05f);
    EXPECT_EQ(Current(), (std::vector<float>{0.05f, 0.05f, 0.9f}));

    Make(R"(mode="discrete-increasing")", "Step");
    mGui.SetItem("Step2", 1);
    mGui.SetItem("Step3", 2);
    // Step1 on item 3 passes Step2 on item 1 and Step3 on item 2, so both are raised to item 3.
    // Normalized over items 0 to 4 that is 3 / 4 = 0.75.
    mGui.SetItem("Step1", 3);
    EXPECT_FLOAT_EQ(mGui.Value("Step2"), 0.75f);
    EXPECT_FLOAT_EQ(mGui.Value("Step3"), 0.75f);
}

// Switching a link on has to bring differing values together, and link-affinity chooses the common
// value. From 0.3, 0.1 and 0.7, "min" takes 0.1 and "max" 0.7. "reset" sets each parameter to its
// own default, so the three still differ afterwards.
TEST_F(LinkedViewsTest, SwitchingOnAlignsByTheAffinity)
{
    struct Case
    {
        const char* affinity;
        std::vector<float> aligned;
    };
    const Case cases[] = {{"min", {0.1f, 0.1f, 0.1f}},
                          {"max", {0.7f, 0.7f, 0.7f}},
                          {"", {0.3f, 0.3f, 0.3f}},
                          {"reset", {0.25f, 0.5f, 0.75f}}};
    for (const Case& c : cases)
    {
        // For the empty case the attribute is left out altogether, which tests the default rather
        // than an empty text. The default takes the first parameter's value, 0.3.
        const std::string affinity = *c.affinity ? std::string(R"( link-affinity=")") + c.affinity + "\"" : "";
        ViewLinked& linked = Make(R"(start-as-unlinked="true")" + affinity);
        EXPECT_FALSE(linked.IsLinkActive());
        Values(0.3f, 0.1f, 0.7f);
        mGui.Set("Linked1", 0.3f);
        // Linked2 is moved away and back so that it is the last one touched while the values end
        // as they began. The default alignment still gives 0.3, so the most recently moved
        // parameter has no priority.
        mGui.Set("Linked2", 0.2f);
        mGui.Set("Linked2", 0.1f);
        EXPECT_EQ(Current(), (std::vector<float>{0.3f, 0.1f, 0.7f})) << "unlinked: they move freely";
        BlocksGui::CallSlot<void(int)>(linked, "ToggleLinkedViewActive", 1);
        EXPECT_EQ(Current(), c.aligned) << c.affinity;
    }
}

// rst-on-unlink lists zero-based entries separated by semicolons, and the trailing one adds
// nothing. Entries 0 and 2 return to their defaults 0.25 and 0.75, entry 1 keeps 0.9. The reset
// belongs to the change from on to off, so a repeated 0 must not overwrite a value set since.
TEST_F(LinkedViewsTest, UnlinkingResetsTheListedParametersOnce)
{
    ViewLinked& linked = Make(R"(rst-on-unlink="0;2;")");
    Values(0.9f, 0.9f, 0.9f);
    linked.ToggleLinkedViewActive(0);
    EXPECT_EQ(Current(), (std::vector<float>{0.25f, 0.9f, 0.75f}));
    mGui.Set("Linked1", 0.6f);
    linked.ToggleLinkedViewActive(0);
    EXPECT_FLOAT_EQ(mGui.Value("Linked1"), 0.6f) << "already off";
}

// A toggle value below zero switches the link off like 0 does but leaves the parameters listed in
// rst-on-unlink as they are.
TEST_F(LinkedViewsTest, ANegativeToggleUnlinksWithoutResetting)
{
    ViewLinked& linked = Make(R"(rst-on-unlink="0;2;")");
    Values(0.9f, 0.9f, 0.9f);
    linked.ToggleLinkedViewActive(-1);
    EXPECT_EQ(Current(), (std::vector<float>{0.9f, 0.9f, 0.9f}));
    mGui.Set("Linked1", 0.6f);
    EXPECT_FLOAT_EQ(mGui.Value("Linked2"), 0.9f) << "unlinked";
}

// CheckLink carries an index and a state. The state counts only if the index equals the idx
// attribute: 4 with 1 suspends the copying, 3 with 0 is somebody else's condition and does not
// resume it, 4 with 0 does. Linked2 holds its starting 0.0 until then.
TEST_F(LinkedViewsTest, AnOutsideConditionSuspendsUpdates)
{
    ViewLinked& linked = Make(R"(ignore-updates-condition="1" idx="4")");
    BlocksGui::CallSlot<void(int, int)>(linked, "CheckLink", 4, 1);
    mGui.Set("Linked1", 0.4f);
    EXPECT_FLOAT_EQ(mGui.Value("Linked2"), 0.0f) << "suspended";
    BlocksGui::CallSlot<void(int, int)>(linked, "CheckLink", 3, 0);
    mGui.Set("Linked1", 0.45f);
    EXPECT_FLOAT_EQ(mGui.Value("Linked2"), 0.0f) << "another condition";
    BlocksGui::CallSlot<void(int, int)>(linked, "CheckLink", 4, 0);
    mGui.Set("Linked1", 0.5f);
    EXPECT_FLOAT_EQ(mGui.Value("Linked2"), 0.5f);
    linked.ToggleLinkedViewActive(0);
    linked.ToggleLinkedViewActive(1);
    // The signal carries the idx attribute, 4, and not a parameter's position or the toggle state.
    EXPECT_EQ(mSignals, (Strings{"4", "4"}));
}

// Any value other than 1 leaves the condition off, even with its index given.
TEST_F(LinkedViewsTest, AConditionOtherThanOneIsOff)
{
    // Both values come with an idx, because the attribute without one is refused even when it is
    // "0", as the refused documents below show.
    for (const char* value : {"0", "2"})
    {
        ViewLinked& linked = Make(std::string(R"(ignore-updates-condition=")") + value + R"(" idx="4")");
        mSignals.clear();
        BlocksGui::CallSlot<void(int, int)>(linked, "CheckLink", 4, 1);
        mGui.Set("Linked1", 0.4f);
        EXPECT_FLOAT_EQ(mGui.Value("Linked2"), 0.4f) << value << ": not suspended";
        linked.ToggleLinkedViewActive(0);
        linked.ToggleLinkedViewActive(1);
        EXPECT_TRUE(mSignals.empty()) << value;
    }
}

// The controlled form takes its on and off state from a parameter of its own, which is appended as
// the last entry after the linked ones. That entry has an index like the others, so
// rst-on-unlink="3" names Link Control itself here.
TEST_F(LinkedViewsTest, TheControlledFormSwitchesByItsParameterWithoutPresetManagerToo)
{
    ASSERT_TRUE(mGui.Build("", R"(<view_linked_controlled title="vlc" param="Link Control" start-as-unlinked="1" rst-on-unlink="3">)" +
                                   Params("Linked", 3) + "</view_linked_controlled>"))
        << mGui.Error();
    auto& controlled = mGui.Action<ViewLinkedControlled>("vlc");
    EXPECT_EQ(controlled.GetControlParamId(), mGui.Id("Link Control"));
    EXPECT_EQ(controlled.GetEntries().back().mParamId, mGui.Id("Link Control"));
    Values(0.3f, 0.1f, 0.7f);
    // Turning the control on activates the link and aligns the others at once to Linked1's 0.3.
    // Link Control is an entry as well, but it is the switch and is not aligned with them.
    mGui.Set("Link Control", 1.0f);
    EXPECT_TRUE(controlled.IsLinkActive());
    EXPECT_EQ(Current(), (std::vector<float>{0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(mPresets.mUndo.mOrders, (std::vector<bool>{false})) << "the step keeps its forward order";
    // Unlinking resets entry 3, the control parameter, while its own change to 0 is being handled.
    // Its default is 0.0, so it stays off and the link does not switch back on.
    mGui.Set("Link Control", 0.0f);
    EXPECT_FALSE(controlled.IsLinkActive());
    EXPECT_FLOAT_EQ(mGui.Value("Link Control"), 0.0f);

    // Without a preset manager the link propagates as when no preset loads.
    BlocksGui bare;
    ASSERT_TRUE(bare.Build("", R"(<view_linked title="vl">)" + Params("Linked", 3) + "</view_linked>"));
    bare.Set("Linked3", 0.8f);
    EXPECT_FLOAT_EQ(bare.Value("Linked1"), 0.8f);
}

TEST_F(LinkedViewsTest, RefusedDocumentsNameTheirFault)
{
    struct Case
    {
        std::string tag;
        std::string attributes;
        std::string prefix;
        std::string error;
        std::string location;
    };
    const std::string create = "Corvane::JuceCorvaneLib::ViewLinked::CreateVL";
    const std::string discrete = "Trying to use the discrete inscreasing mode with non discrete parameters";
    // Two cases depend on the control parameter being an entry. Index 3 is too large for a plain
    // link of three, while the controlled form has four entries and refuses only from 4. The Step
    // parameters are accepted by a plain discrete link, so in the controlled form it is Link
    // Control that makes the list non-discrete.
    const Case cases[] = {
        {"view_linked", R"(mode="sideways")", "Linked", "Unknown mode sideways for ViewLinked",
         "Corvane::JuceCorvaneLib::ViewLinked::GetSynchronousModeFromXml"},
        {"view_linked", R"(link-affinity="lowest")", "Linked", "Unknown affinity lowest for ViewLinked", create},
        {"view_linked", R"(mode="discrete-increasing")", "Linked", discrete, create},
        {"view_linked_controlled", R"(param="Link Control" mode="discrete-increasing")", "Step", discrete, create},
        {"view_linked", R"(rst-on-unlink="1;3")", "Linked", "[ViewLinked] Resettable idx bigger than param list size.",
         create},
        {"view_linked", R"(ignore-updates-condition="0")", "Linked",
         "[ViewLinked] vl have ignore-updates-condition attribute set to 1 but no idx is set. ", "actions/ViewLinked"},
        {"view_linked_controlled", R"(param="Link Control" rst-on-unlink="4")", "Linked",
         "[ViewLinked] Resettable idx bigger than param list size.", create},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(mGui.Build("", "<" + c.tag + R"( title="vl" )" + c.attributes + ">" + Params(c.prefix, 3) + "</" +
                                        c.tag + ">"))
            << c.attributes;
        {
            SCOPED_TRACE(::testing::Message() << c.attributes);
            ExpectLocatedText(mGui.Error(), c.error, c.location);
        }
    }
    EXPECT_FALSE(mGui.Build("", R"(<view_linked title="vl" start-as-unlinked="maybe">)" + Params("Linked", 3) + "</view_linked>"));
    EXPECT_NE(mGui.Error().find("start-as-unlinked"), std::string::npos) << mGui.Error();
    // The controlled form without its own control parameter, and a null element, are refused
    // with standard runtime errors: their texts carry no location of their own.
    EXPECT_FALSE(mGui.Build("", R"(<view_linked_controlled title="vl">)" + Params("Linked", 3) +
                                    "</view_linked_controlled>"));
    EXPECT_EQ(mGui.Error(), "ViewLinkedControlled requires a paramId");
    for (const bool controlled : {false, true})
    {
        // The creators are called directly, since the builder would not hand them a null element.
        // The runtime_error handler must come before the one for std::exception, its base class,
        // or it would not be reached.
        try
        {
            if (controlled)
                ViewLinkedControlled::Create(nullptr, "vl", nullptr, mGui.Builder().GetShared());
            else
                ViewLinked::CreateVL(nullptr, "vl", nullptr, mGui.Builder().GetShared(), {});
            ADD_FAILURE() << "a null element is refused";
        }
        catch (const std::runtime_error& error)
        {
            const std::string text = error.what();
            const std::string prefix = "Rapid xml node must not be null : actions/ViewLinked:";
            // The message has to be the prefix followed by at least one digit and nothing else.
            // The number itself is not pinned, so edits that shift it do not break the test.
            EXPECT_TRUE(text.rfind(prefix, 0) == 0 && text.size() > prefix.size() &&
                        text.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
                << text;
        }
        catch (const std::exception& error)
        {
            ADD_FAILURE() << "not a standard runtime error: " << error.what();
        }
    }
}

// ---- groups ------------------------------------------------------------------------------------

class GroupsTest : public ::testing::Test
{
protected:
    // Places three widgets of 30 by 30 next to each other and ties node i to parameter Grp i and
    // widget K i. Entries are therefore 0 to 2, and an extra node becomes entry 3. Returns false
    // with the reason in mGui.Error(). The listeners are attached after the build, so the signals
    // of construction are not recorded.
    bool BuildDispatcher(const std::string& extraNode = {})
    {
        std::string components;
        std::string nodes;
        for (int i = 1; i <= 3; ++i)
        {
            const std::string n = std::to_string(i);
            components += R"(<fixture-widget title="K)" + n + R"(" x=")" + std::to_string(40 * i) +
                          R"(" y="0" w="30" h="30" border-thickness="3" border-color="#FF000000"/>)";
            nodes += R"(<node name="n)" + n + R"(" param="Grp)" + n + R"("><component name="K)" + n + R"("/></node>)";
        }
        if (!mGui.Build(components, R"(<group_dispatcher title="gd">)" + nodes + extraNode + "</group_dispatcher>"))
            return false;
        auto& dispatcher = mGui.Action<GroupDispatcher>("gd");
        for (const char* name : {"SelectGroup", "GroupIsNonEmpty", "GroupIsEmpty"})
            mConnections.push_back(ListenTo<void(int)>(dispatcher, name, [this, name](int g) {
                mSignals.push_back(std::string(name) + "(" + std::to_string(g) + ")");
            }));
        mConnections.push_back(ListenTo<void(int, int)>(dispatcher, "GroupChanged", [this](int entry, int g) {
            mSignals.push_back("GroupChanged(" + std::to_string(entry) + "," + std::to_string(g) + ")");
        }));
        return true;
    }
    // Press and release at the same point, the middle of the 30 by 30 widget, so that it counts as
    // a click and not a drag. Calling the handlers directly goes past JUCE's own checks for
    // enabled components and click interception, which is why the tests query those flags
    // separately.
    void Click(const std::string& name)
    {
        auto& component = mGui.Component<FixtureWidget>(name);
        const juce::Point<float> centre{15.0f, 15.0f};
        component.mouseDown(MouseOn(component, centre, centre));
        component.mouseUp(MouseOn(component, centre, centre));
    }
    // Turns the normalized value back into a group number. Five steps stand for group 0, meaning
    // ungrouped, and groups 1 to 4, so 0.5 is group 2.
    int Item(const std::string& name) { return NormalizedToStepIndex(mGui.Value(name), 5); }
    // Hands over the recorded signals and leaves the list empty, so each expectation covers what
    // happened since the last call.
    Strings Take() { return std::exchange(mSignals, {}); }

    BlocksGui mGui;
    Strings mSignals;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// In edit mode a click puts the control into the current group, and a click on a control already
// in that group sets it back to 0. Each change sends GroupChanged first and then the state of
// groups 1 to 4 in order; group 0 is not reported.
TEST_F(GroupsTest, EditModeClicksPutControlsInAndOutOfTheCurrentGroup)
{
    ASSERT_TRUE(BuildDispatcher()) << mGui.Error();
    auto& dispatcher = mGui.Action<GroupDispatcher>("gd");
    BlocksGui::CallSlot<void(int)>(dispatcher, "CurrentGroupNumberChanged", 2);
    Click("K1");
    EXPECT_EQ(Item("Grp1"), 0) << "outside edit mode a click is the control's own";
    BlocksGui::CallSlot<void(int)>(dispatcher, "EditModeChanged", 1);
    BlocksGui::CallSlot<void(int)>(dispatcher, "CurrentGroupNumberChanged", 2); // refreshes in edit mode
    EXPECT_TRUE(mGui.Component<FixtureWidget>("K1").isEnabled());
    // Both flags start as the opposite of the expected result, so the check fails if the call
    // leaves them untouched.
    bool self = false;
    bool children = true;
    mGui.Component<FixtureWidget>("K1").getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_FALSE(children) << "in edit mode the children get no clicks";

    // The click's write comes back through the binding: the group is reported, then recounted.
    Click("K1");
    EXPECT_EQ(Item("Grp1"), 2);
    EXPECT_EQ(Take(), (Strings{"GroupChanged(0,2)", "GroupIsEmpty(1)", "GroupIsNonEmpty(2)", "GroupIsEmpty(3)",
                               "GroupIsEmpty(4)"}));
    EXPECT_EQ(dispatcher.GetGroupCount(2), 1);

    // Grouped: the group's colour at the component's own thickness, drawn.
    auto& k1 = mGui.Component<FixtureWidget>("K1");
    EXPECT_EQ(k1.Border().GetColour(), juce::Colour(GroupDispatcher::kGroupColours[2]));
    // Drawing the widget shows that the border is painted, not just stored. The pixel at x 1 and
    // half height lies inside the left border, which is 3 thick.
    const juce::Image grouped = k1.createComponentSnapshot(k1.getLocalBounds());
    EXPECT_EQ(grouped.getPixelAt(1, 15), juce::Colour(GroupDispatcher::kGroupColours[2]));
    // Ungrouped in edit mode: white, two pixels.
    auto& k2 = mGui.Component<FixtureWidget>("K2");
    EXPECT_EQ(k2.Border().GetColour(), juce::Colour(GroupDispatcher::kUngroupedEditColour));
    EXPECT_FLOAT_EQ(k2.Border().GetThickness(), GroupDispatcher::kUngroupedThickness);
    EXPECT_EQ(k2.createComponentSnapshot(k2.getLocalBounds()).getPixelAt(0, 15), juce::Colours::white);

    // Two members: taking one out leaves the group non-empty, taking the last out empties it.
    Click("K2");
    EXPECT_EQ(dispatcher.GetGroupCount(2), 2);
    Take();
    // K2 is still in group 2, so the count falls from 2 to 1 and the group is reported as
    // non-empty. Only the later click on K2 brings it to 0.
    Click("K1");
    EXPECT_EQ(Item("Grp1"), 0);
    EXPECT_EQ(Take(), (Strings{"GroupChanged(0,0)", "GroupIsEmpty(1)", "GroupIsNonEmpty(2)", "GroupIsEmpty(3)",
                               "GroupIsEmpty(4)"}));
    EXPECT_EQ(dispatcher.GetGroupCount(2), 1);
    Click("K2");
    EXPECT_EQ(Item("Grp2"), 0);
    EXPECT_EQ(Take(), (Strings{"GroupChanged(1,0)", "GroupIsEmpty(1)", "GroupIsEmpty(2)", "GroupIsEmpty(3)",
                               "GroupIsEmpty(4)"}));
    EXPECT_EQ(dispatcher.GetGroupCount(2), 0);
}

// The extra node ties a parameter with more than five steps to the dispatcher, so a value can
// arrive that has no group. Such numbers are logged and dropped, whether they come from a slot or
// from a parameter.
TEST_F(GroupsTest, ClearingAGroupEmptiesItAndNumbersAboveFourAreIgnored)
{
    ASSERT_TRUE(BuildDispatcher(R"(<node name="wide" param="Src1"><component name="K3"/></node>)")) << mGui.Error();
    auto& dispatcher = mGui.Action<GroupDispatcher>("gd");
    mGui.SetItem("Grp1", 3);
    mGui.SetItem("Grp2", 3);
    EXPECT_EQ(Take().front(), "GroupChanged(0,3)");
    BlocksGui::CallSlot<void(int)>(dispatcher, "ClearGroupInt", 3);
    EXPECT_EQ(Item("Grp1"), 0);
    EXPECT_EQ(Item("Grp2"), 0);
    const Strings signals = Take();
    // Clearing sends a report for each member that leaves, so only the closing pair is compared.
    // The size is asserted first because end() - 2 needs at least two elements.
    ASSERT_GE(signals.size(), 2u);
    EXPECT_EQ(Strings(signals.end() - 2, signals.end()), (Strings{"GroupIsEmpty(3)", "SelectGroup(0)"}));

    LogCapture log({"gui"});
    BlocksGui::CallSlot<void(int)>(dispatcher, "CurrentGroupNumberChanged", 5);
    EXPECT_EQ(dispatcher.GetCurrentGroup(), 0);
    BlocksGui::CallSlot<void(int)>(dispatcher, "ClearGroupInt", 7);
    EXPECT_TRUE(Take().empty());
    mGui.SetItem("Src1", 6); // a step index past the five counters
    EXPECT_TRUE(Take().empty());
    // Repeats the state of the four groups without any change. Src1 still stands on step 6 and is
    // counted in none of them, so each one is empty.
    BlocksGui::CallSlot<void()>(dispatcher, "RefreshEmptyness");
    EXPECT_EQ(Take(), (Strings{"GroupIsEmpty(1)", "GroupIsEmpty(2)", "GroupIsEmpty(3)", "GroupIsEmpty(4)"}));
    EXPECT_EQ(log.CountMessage("gui", CLog::kError, "[Group Dispatcher] gd : CurrentGroupNumberChanged: group 5 ignored, groups are 0 to 4"), 1u);
    EXPECT_TRUE(log.Contains("gd : ClearGroup: group 7 ignored"));
    EXPECT_TRUE(log.Contains("gd : parameter: group 6 ignored"));

    EXPECT_FALSE(mGui.Build("", R"(<group_dispatcher title="gd"><node name="n"/></group_dispatcher>)"));
    ExpectLocatedText(mGui.Error(), "[Group Dispatcher] gd : The node n does not have a parameter ",
                      "Corvane::JuceCorvaneLib::GroupDispatcher::Create");
    EXPECT_FALSE(mGui.Build("", R"(<group_dispatcher title="gd"><node name="n" param="Grp1"><component name="Z"/></node></group_dispatcher>)"));
    ExpectLocatedText(mGui.Error(), "[Group Dispatcher] gd : Child component Z of node n does not exist.",
                      "Corvane::JuceCorvaneLib::GroupDispatcher::Create");
}

// Names of nodes and components are expanded from string constants, unlike the linked dispatcher's
// prefix and suffix. The error text shows the expanded names, Zed and n, so it can be compared
// with the components that exist.
TEST_F(GroupsTest, NodeAndComponentNamesMayBeConstants)
{
    const auto constants = [](test::NamedParamsBuilder& builder)
    {
        builder.GetShared().mStringConstants["NODE"] = "n";
        builder.GetShared().mStringConstants["COMP"] = "K1";
        builder.GetShared().mStringConstants["GONE"] = "Zed";
    };
    const std::string widget = R"(<fixture-widget title="K1" x="0" y="0" w="30" h="30"/>)";
    ASSERT_TRUE(mGui.Build(widget, R"(<group_dispatcher title="gd"><node name="${NODE}" param="Grp1"><component name="${COMP}"/></node></group_dispatcher>)",
                           constants))
        << mGui.Error();
    EXPECT_FALSE(mGui.Build(widget, R"(<group_dispatcher title="gd"><node name="${NODE}" param="Grp1"><component name="${GONE}"/></node></group_dispatcher>)",
                            constants));
    ExpectLocatedText(mGui.Error(), "[Group Dispatcher] gd : Child component Zed of node n does not exist.",
                      "Corvane::JuceCorvaneLib::GroupDispatcher::Create");
}

TEST_F(GroupsTest, RefreshClearTheCurrentGroupAndLeaveEditMode)
{
    ASSERT_TRUE(BuildDispatcher()) << mGui.Error();
    auto& dispatcher = mGui.Action<GroupDispatcher>("gd");
    mGui.SetItem("Grp2", 4);
    Take();
    // Sends the group of entry 1 again without changing it or recounting, so a single signal is
    // expected. With three entries, -1 and 3 lie just outside the range on either side and are
    // ignored.
    BlocksGui::CallSlot<void(int)>(dispatcher, "RefreshGroup", 1);
    EXPECT_EQ(Take(), (Strings{"GroupChanged(1,4)"}));
    for (const int entry : {-1, 3})
    {
        BlocksGui::CallSlot<void(int)>(dispatcher, "RefreshGroup", entry);
        EXPECT_TRUE(Take().empty()) << entry << " is no entry";
    }

    BlocksGui::CallSlot<void(int)>(dispatcher, "CurrentGroupNumberChanged", 4);
    Take();
    // Without an argument the current group is cleared, here 4. The result is the same as for
    // ClearGroupInt: members go to 0, then the group is reported empty and group 0 is selected.
    BlocksGui::CallSlot<void()>(dispatcher, "ClearGroup");
    EXPECT_EQ(Item("Grp2"), 0);
    const Strings signals = Take();
    ASSERT_GE(signals.size(), 2u);
    EXPECT_EQ(Strings(signals.end() - 2, signals.end()), (Strings{"GroupIsEmpty(4)", "SelectGroup(0)"}));

    auto& k1 = mGui.Component<FixtureWidget>("K1");
    BlocksGui::CallSlot<void(int)>(dispatcher, "EditModeChanged", 1);
    BlocksGui::CallSlot<void(int)>(dispatcher, "CurrentGroupNumberChanged", 4);
    ASSERT_TRUE(k1.isEnabled());
    // Leaving edit mode reverses what entering it did: the widget is disabled and passes clicks to
    // its children instead of taking them. K1 has no group, so its border goes from the ungrouped
    // edit colour to the plain ungrouped one.
    BlocksGui::CallSlot<void(int)>(dispatcher, "EditModeChanged", 0);
    EXPECT_FALSE(k1.isEnabled());
    bool self = true;
    bool children = false;
    k1.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    EXPECT_EQ(k1.Border().GetColour(), juce::Colour(GroupDispatcher::kUngroupedColour));
    EXPECT_EQ(GroupDispatcher::kUngroupedColour, 0xFF5E5E62u);
}

// Linked parameters affect each other only within the same group number above 0. The default mode
// copies the value; offset mode keeps the distance between members, including the part that was
// clamped.
TEST_F(GroupsTest, LinkedGroupsCopyOrOffsetUnlessSuspended)
{
    const auto build = [&](const std::string& attributes)
    {
        // Osc2 is set to 0.9 by the callback before the action is created, so the offsets are
        // formed from that value and Osc1's 0.5.
        ASSERT_TRUE(mGui.Build("", R"(<view_linked_group title="lg" )" + attributes + ">" + Params("Osc", 3, "_Level") +
                                       "</view_linked_group>",
                               [](auto& builder) { builder.mTable.Find(121)->mValue = 0.9f; }))
            << mGui.Error();
        auto& group = mGui.Action<ViewLinkedGroup>("lg");
        // Puts Osc1 and Osc2 into group 1 and leaves Osc3 in group 0. The arguments are the entry
        // index and the group; entry 7 does not exist and must do no harm.
        BlocksGui::CallSlot<void(int, int)>(group, "ChangeGroupValue", 0, 1);
        BlocksGui::CallSlot<void(int, int)>(group, "ChangeGroupValue", 1, 1);
        BlocksGui::CallSlot<void(int, int)>(group, "ChangeGroupValue", 7, 1); // outside: ignored
    };
    build(R"(suspend-link="shift")");
    mGui.Set("Osc1_Level", 0.8f);
    EXPECT_FLOAT_EQ(mGui.Value("Osc2_Level"), 0.8f);
    EXPECT_FLOAT_EQ(mGui.Value("Osc3_Level"), 0.5f) << "group 0";
    mGui.Set("Osc3_Level", 0.1f);
    EXPECT_FLOAT_EQ(mGui.Value("Osc1_Level"), 0.8f) << "group 0 drives nothing";
    // The modifier state is global to the process, so it is saved and put back right after the one
    // write that needs shift. Otherwise the following writes would be suspended as well.
    const juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    mGui.Set("Osc1_Level", 0.3f);
    juce::ModifierKeys::currentModifiers = saved;
    EXPECT_FLOAT_EQ(mGui.Value("Osc2_Level"), 0.8f) << "shift suspends";
    BlocksGui::CallSlot<void(int)>(mGui.Action<ViewLinkedGroup>("lg"), "SuspendLinks", 1);
    mGui.Set("Osc1_Level", 0.2f);
    EXPECT_FLOAT_EQ(mGui.Value("Osc2_Level"), 0.8f) << "suspended";

    build(R"(mode="offset")");
    // The step of 0.2 takes Osc2's stored value to 1.1, written as 1.0. The way back to 0.5
    // subtracts from the stored 1.1 and gives 0.9. The linked dispatcher's relative mode would
    // give 0.8, since it starts from the clamped value.
    mGui.Set("Osc1_Level", 0.7f);
    EXPECT_FLOAT_EQ(mGui.Value("Osc2_Level"), 1.0f) << "stored 1.1, written clamped";
    mGui.Set("Osc1_Level", 0.5f);
    EXPECT_NEAR(mGui.Value("Osc2_Level"), 0.9f, 1e-6f);
}

// Each "suspend-link" key suspends the links while it alone is held; no key, never.
TEST_F(GroupsTest, EachSuspendKeyIsItsOwn)
{
    struct Key
    {
        const char* name;
        int modifier;
    };
    // The table serves both as the setting and as the key held down, so every setting is tried
    // against the three keys. The empty entry is a setting without a key and is skipped as a held
    // key.
    const Key keys[] = {{"alt", juce::ModifierKeys::altModifier},
                        {"ctrlcmd", juce::ModifierKeys::ctrlModifier},
                        {"shift", juce::ModifierKeys::shiftModifier},
                        {"", 0}};
    const juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
    for (const Key& setting : keys)
    {
        ASSERT_TRUE(mGui.Build("", std::string(R"(<view_linked_group title="lg" suspend-link=")") + setting.name + R"(">)" +
                                       Params("Osc", 2, "_Level") + "</view_linked_group>"))
            << mGui.Error();
        auto& group = mGui.Action<ViewLinkedGroup>("lg");
        BlocksGui::CallSlot<void(int, int)>(group, "ChangeGroupValue", 0, 1);
        BlocksGui::CallSlot<void(int, int)>(group, "ChangeGroupValue", 1, 1);
        for (const Key& held : keys)
        {
            if (held.modifier == 0)
                continue;
            mGui.Set("Osc2_Level", 0.5f);
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys(held.modifier);
            mGui.Set("Osc1_Level", 0.25f);
            // Restored straight after the single write under test, so the writes that prepare the
            // next round run with no key held and a failing expectation leaves no key behind.
            juce::ModifierKeys::currentModifiers = saved;
            const bool suspended = held.modifier == setting.modifier;
            EXPECT_FLOAT_EQ(mGui.Value("Osc2_Level"), suspended ? 0.5f : 0.25f)
                << "suspend-link \"" << setting.name << "\" with " << held.name << " held";
            mGui.Set("Osc1_Level", 0.0f);
        }
    }
}

// ---- exclusive combo boxes ---------------------------------------------------------------------

class ExclusiveTest : public ::testing::Test
{
protected:
    // The combo boxes C1 to C3, the five-item Short and the plain widget Knob are built in every
    // case. The params and boxes arguments decide which parameters the action watches and which
    // components it updates, and the two lists need not match. The callback runs before the build,
    // in time to define constants.
    bool Build(const std::string& attributes, const std::string& params = Params("Src", 3),
               const std::string& boxes = R"(<combobox title="C1"/><combobox title="C2"/><combobox title="C3"/>)",
               const std::function<void(test::NamedParamsBuilder&)>& before = {})
    {
        std::string components;
        for (int i = 1; i <= 3; ++i)
            components += R"(<combobox title="C)" + std::to_string(i) + R"(" x="0" y=")" + std::to_string(30 * i) +
                          R"(" w="100" h="24" param="Src)" + std::to_string(i) + R"(" header="0"/>)";
        components += R"(<combobox title="Short" x="0" y="150" w="100" h="24" param="Src Five" header="0"/>)"
                      R"(<fixture-widget title="Knob" x="0" y="200" w="10" h="10"/>)";
        return mGui.Build(components,
                          R"(<exclusive_combobox title="ex" )" + attributes + ">" + params + boxes +
                              "</exclusive_combobox>",
                          before);
    }
    // One character for each item with item 0 on the left, so "00010000" is a box of eight items
    // with item 3 disabled. The length shows the number of items too.
    std::string Disabled(const std::string& box)
    {
        std::string bits;
        for (const bool disabled : mGui.Component<Combobox>(box).GetDisabledFlags())
            bits += disabled ? '1' : '0';
        return bits;
    }

    BlocksGui mGui;
};

// An item chosen by one parameter is disabled in all listed boxes, including the box of the
// parameter that chose it. Moving on frees the old item and disables the new one.
TEST_F(ExclusiveTest, ATakenItemIsDisabledEverywhereAndFreedWhenLeft)
{
    ASSERT_TRUE(Build("")) << mGui.Error();
    mGui.SetItem("Src1", 3);
    for (const char* box : {"C1", "C2", "C3"})
        EXPECT_EQ(Disabled(box), "00010000") << box;
    mGui.SetItem("Src1", 5);
    EXPECT_EQ(Disabled("C2"), "00000100");

    // Two parameters on one item: the first to leave frees it for both.
    mGui.SetItem("Src2", 2);
    mGui.SetItem("Src1", 2);
    // Src1 leaves item 2 while Src2 is still on it. Items carry one flag and no count of users, so
    // item 2 is freed and only item 4 remains disabled.
    mGui.SetItem("Src1", 4);
    EXPECT_EQ(Disabled("C3"), "00001000");
}

TEST_F(ExclusiveTest, NonExclusiveItemsShortBoxesOtherWidgetsAndDeletedBoxes)
{
    ASSERT_TRUE(Build(R"(non-excl-values="0,7,")",
                      Params("Src", 3), R"(<combobox title="C1"/><combobox title="Short"/><combobox title="Knob"/>)"))
        << mGui.Error();
    EXPECT_EQ(mGui.Action<ExclusiveComboboxValue>("ex").GetNonExclusiveItems(), (std::set<int>{0, 7}));
    // Item 7 is listed as non-exclusive, so taking it disables nothing. Item 6 is exclusive and is
    // disabled in C1, but Short has only items 0 to 4 and must be left as it is.
    mGui.SetItem("Src1", 7);
    EXPECT_EQ(Disabled("C1"), "00000000");
    mGui.SetItem("Src2", 6);
    EXPECT_EQ(Disabled("C1"), "00000010");
    EXPECT_EQ(Disabled("Short"), "00000") << "bits past its items are never touched";
    mGui.SetItem("Src2", 3);
    EXPECT_EQ(Disabled("Short"), "00010");

    // The empty piece before the comma reads as item 0, while the empty piece after a trailing
    // comma, as in "0,7,", is dropped.
    ASSERT_TRUE(Build(R"(non-excl-values=",5")"));
    EXPECT_EQ(mGui.Action<ExclusiveComboboxValue>("ex").GetNonExclusiveItems(), (std::set<int>{0, 5}));
    auto& removed = mGui.Component<Combobox>("C2");
    // Deletes a listed box while the action is still in use, so removed must not be used after
    // this. The next change has to pass over the missing box and still reach the others.
    static_cast<SmartComponent*>(removed.getParentComponent())->DeleteChild(&removed);
    mGui.SetItem("Src3", 4);
    EXPECT_EQ(Disabled("C1"), "00001000") << "the others still follow";
}

// A parameter arriving on a non-exclusive item clears that item's bit, however it was set.
TEST_F(ExclusiveTest, ANonExclusiveItemIsClearedWhenTaken)
{
    ASSERT_TRUE(Build(R"(non-excl-values="7")")) << mGui.Error();
    // Sets the flags by hand, since the action itself would not disable a non-exclusive item.
    // Arriving on item 7 then clears the flag in both boxes, not just in the one bound to Src1.
    for (const char* box : {"C1", "C2"})
        mGui.Component<Combobox>(box).SetItemDisabled(7, true);
    mGui.SetItem("Src1", 7);
    EXPECT_EQ(Disabled("C1"), "00000000");
    EXPECT_EQ(Disabled("C2"), "00000000");
}

// The list's pieces as indices; a trailing comma adds no item 0.
TEST_F(ExclusiveTest, NonExclusiveListsKeepTheirWrittenIndicesOnly)
{
    struct Case
    {
        const char* list;
        std::set<int> items;
    };
    // An empty piece in the middle counts as item 0, but an entirely empty list gives no items
    // rather than item 0.
    for (const Case& c : {Case{"3,7,", {3, 7}}, Case{"3,,7", {0, 3, 7}}, Case{"", {}}})
    {
        ASSERT_TRUE(Build(std::string(R"(non-excl-values=")") + c.list + "\"")) << mGui.Error();
        EXPECT_EQ(mGui.Action<ExclusiveComboboxValue>("ex").GetNonExclusiveItems(), c.items) << c.list;
    }
}

// The box title is expanded from a string constant before the component is looked up. Src2 belongs
// to C2, yet C1 is the box that changes, because the boxes listed are independent of the
// parameters watched.
TEST_F(ExclusiveTest, ABoxNameMayBeAConstant)
{
    ASSERT_TRUE(Build("", Params("Src", 3), R"(<combobox title="${BOX}"/>)",
                      [](test::NamedParamsBuilder& builder) { builder.GetShared().mStringConstants["BOX"] = "C1"; }))
        << mGui.Error();
    mGui.SetItem("Src2", 4);
    EXPECT_EQ(Disabled("C1"), "00001000");
}

TEST_F(ExclusiveTest, RefusedDocumentsNameTheirFault)
{
    struct Case
    {
        std::string params;
        std::string boxes;
        std::string error;
        std::string location;
    };
    const std::string unit = "actions/ExclusiveComboboxValue";
    // The second case has an empty error, which marks a document that must be accepted: two
    // different parameters with equal item counts and no boxes at all. The first differs in item
    // count and is refused, since an item index has to mean the same position for each parameter.
    const Case cases[] = {
        {R"(<multiple_params param="Src Five"/><multiple_params param="Src Six"/>)", "",
         "[ExclusiveComboboxValue] Not all the parameters have the same number of items",
         "Corvane::JuceCorvaneLib::ExclusiveComboboxValue::ExclusiveComboboxValue"},
        {R"(<multiple_params param="Src Six"/><multiple_params param="Src Six B"/>)", "", "", ""},
        {Params("Src", 3), "<combobox/>", "Attribute (title) required not defined", unit},
        {Params("Src", 3), R"(<combobox title="Nope"/>)", "The ExclusiveComboboxValue target component Nope has not been found.",
         unit},
        {Params("Src", 3), "<other/>", "[ExclusiveComboboxValue] Unknown node other",
         "Corvane::JuceCorvaneLib::ExclusiveComboboxValue::Create"},
    };
    for (const Case& c : cases)
    {
        // The build is expected to succeed exactly when the case names no error, so one comparison
        // covers accepted and refused documents.
        EXPECT_EQ(Build("", c.params, c.boxes), c.error.empty()) << c.params << c.boxes;
        if (!c.error.empty())
        {
            SCOPED_TRACE(::testing::Message() << c.params << c.boxes);
            ExpectLocatedText(mGui.Error(), c.error, c.location);
        }
    }
}

} // namespace
