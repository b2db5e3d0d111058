// The actions sections: the action registry's keys and hook, the actions reader with its
// registration rules, and "connect" / "multi_connect" driving the slots of widgets and actions.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/UIActionsFakes.h"
#include "jucecorvanelib/src/DeclarativeUI/ParamChangedNotifier.h"
#include "jucecorvanelib/src/actions/Expression.h"
#include "jucecorvanelib/src/actions/FilePathFormatter.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// Four widgets, then the given content of the "actions" section.
std::string Gui(const std::string& actions)
{
    // Two titles carry "sub" at opposite ends, "sub_one" and "two_sub", so the subname case can
    // show that the match is not tied to either end of the name. All four titles are taken before
    // the actions are read, so an action titled "a" is refused.
    return R"(<gui><components x="0" y="0" w="100" h="20">
  <fixture-widget title="a" x="0" y="0" w="10" h="10"/>
  <fixture-widget title="b" x="10" y="0" w="10" h="10"/>
  <fixture-widget title="sub_one" x="20" y="0" w="10" h="10"/>
  <fixture-widget title="two_sub" x="30" y="0" w="10" h="10"/>
</components><actions>)" +
           actions + "</actions></gui>";
}

// Runs one builder at a time on a root that outlives it. Tests get their builder from Make, which
// may be called again within a test for a fresh start on the same root.
class UIBuilderActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be set before a test builds anything, because the include test names its files
        // relative to a folder, as in "uibuilder/file_actions.xml".
        Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
        mRoot.setSize(100, 20);
    }
    void TearDown() override
    {
        // The builder goes before the children, so it never outlives the components that were
        // built for it.
        mBuilder.reset();
        mRoot.DeleteAllChildren();
    }

    // The returned reference is valid only until the next call, which destroys that builder and
    // all children of the root. Slot 0 stands for the main GUI; the tests pass 1 to get a slot
    // GUI.
    ActionsBuilder& Make(uint32_t slot = 0)
    {
        // Reset by hand because the assignment below would construct the new builder first and
        // destroy the old one only afterwards, with both on the same root for a while.
        mBuilder.reset();
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<ActionsBuilder>(nullptr, nullptr, &mRoot, slot);
        return *mBuilder;
    }

    // Members are constructed in this order and destroyed in reverse, so JUCE is up before the
    // root exists and is shut down after both the builder and the root are gone. Keep this member
    // first.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<ActionsBuilder> mBuilder;
};

// Counts the slot calls an action has recorded. An unknown name also gives 0, so an expected 0
// does not prove that the action exists, while any other count does.
std::size_t Received(const ActionsBuilder& builder, const std::string& name)
{
    const FixtureAction* action = builder.Action(name);
    return action == nullptr ? 0u : action->mReceived.size();
}

// Works in two steps: first the keys of a fixed tag list must not collide, then each tag the
// builder offers must occur in that list, so a new row without an entry here fails.
TEST(UIBuilderActionRegistry, TheActionTagsHaveDistinctKeys)
{
    // Every action tag of the registry, so that the keys can stay a switch.
    const char* const tags[] = {"layout", "animated-layout", "animation", "knob-mover", "function-generator",
                                "param_changed_notifier", "tabbed_group", "resizable_tabbed_group",
                                "sliding_tabbed_group", "env_tabbed_group", "discrete_signal_converter",
                                "discrete_constant_converter", "discrete_param_converter", "expression",
                                "file-path-formatter", "tuto_action", "view_linked", "view_linked_controlled",
                                "localpresetmanager", "groupvoicemanager", "component-animator",
                                "ms-component-animator", "component-flasher", "positionner", "relative-positionner",
                                "mouse_dispatcher", "signal_dispatcher", "data_dispatcher", "group_dispatcher",
                                "linkedcompparamdispatcher", "multicomponentlistener", "mouseboundsscroll",
                                "click_and_drag_selector", "copyselector", "param_copier", "param_block_modifier",
                                "param_block_selector", "exclusive_combobox", "abcomparison", "modulationmanager",
                                "unisonpolyconstrainer", "mini_preset_manager", "envelopepanelmanager",
                                "msegpanelmanager", "multienvautozoom", "view_linked_group"};
    // Inserting a key that is already present returns false in the second member, so the failure
    // message names the later of the two colliding tags.
    std::set<uint64_t> keys;
    for (const char* tag : tags)
        EXPECT_TRUE(keys.insert(TagKey(tag)).second) << tag;
    // The length of the list above when no key collides; a tag added there needs this number
    // raised too.
    EXPECT_EQ(keys.size(), 46u);

    // The builder's own rows are among them, each found under its own tag.
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    const std::vector<std::string_view> own = builder.GetActionTags();
    // Without this check an empty table would let the loop below pass without testing anything.
    EXPECT_FALSE(own.empty());
    for (const std::string_view tag : own)
    {
        // The comparison with a string_view goes by the characters and not by the pointers.
        // Exactly 1 also catches a tag listed twice.
        EXPECT_EQ(std::count(std::begin(tags), std::end(tags), tag), 1) << tag;
        EXPECT_NE(builder.FindActionCreator(tag), nullptr) << tag;
    }
}

// CreateAction is called directly here, without a build, so the test holds the results itself and
// the builder registers nothing.
TEST_F(UIBuilderActions, EmptyAndUnknownTagsGoToTheProductHook)
{
    ActionsBuilder& builder = Make();
    const XmlFixture doc(R"(<fixture-action title="t"/>)");
    // CreateAction hands back a raw pointer that the caller owns, hence the unique_ptr around each
    // call.
    std::unique_ptr<ISmartComponentListener> fromEmpty(builder.CreateAction(doc.Root(), "", "t"));
    std::unique_ptr<ISmartComponentListener> fromUnknown(builder.CreateAction(doc.Root(), "no-such-action", "u"));
    // One call for the empty tag and one for the unknown tag; neither is treated as an error at
    // this level. A whole build with an unknown tag does fail, as the case "an unknown tag"
    // further down shows.
    EXPECT_EQ(builder.mHookCalls, 2);
    ASSERT_NE(fromEmpty, nullptr);
    // The name comes from the title argument: the element itself says "t", while this call passed
    // "u".
    EXPECT_EQ(fromUnknown->GetListenerName(), "u");
}

// The creators in this file differ only in the slot name they give their action. Asking the
// finished action for that slot tells which creator made it.
ISmartComponentListener* CreateTableAction(UIBuilder&, const XmlNode*, const std::string& title)
{
    return new FixtureAction(title, "FromTable");
}

ISmartComponentListener* CreateReplacingAction(UIBuilder&, const XmlNode*, const std::string& title)
{
    return new FixtureAction(title, "Replaced");
}

// First calls the table through CreateAction, then through a complete build, so both ways of
// reaching a row are covered.
TEST_F(UIBuilderActions, RowsAddedToTheActionTableCreateTheirActions)
{
    ActionsBuilder& builder = Make();
    ASSERT_NE(builder.FindActionCreator("expression"), nullptr) << "the builder's own rows are there from the start";
    builder.AddActionCreators({{"table-action", &CreateTableAction}});
    // The name is one letter short, so a lookup by prefix would find the row and fail here.
    EXPECT_EQ(builder.FindActionCreator("table-actio"), nullptr) << "tags match exactly";
    const XmlFixture doc(R"(<table-action title="t"/>)");
    std::unique_ptr<ISmartComponentListener> made(builder.CreateAction(doc.Root(), "table-action", "t"));
    // The count stays 0 because the table is asked before the hook; a row that was not found would
    // have raised it.
    EXPECT_EQ(builder.mHookCalls, 0);
    // Only filled in to satisfy GetSlot; the tests look at the returned bool, not at the entry.
    SignalSlotEntry slot;
    ASSERT_NE(dynamic_cast<FixtureAction*>(made.get()), nullptr);
    EXPECT_TRUE(dynamic_cast<FixtureAction*>(made.get())->GetSlot("FromTable", slot));

    // A later row of the same tag replaces the earlier one, also for a built-in tag.
    builder.AddActionCreators({{"table-action", &CreateReplacingAction}, {"expression", &CreateReplacingAction}});
    // The actions are now found by title after the build. Both must answer to "Replaced": "x"
    // shows that an added row was overridden, "e" that a built-in one was.
    ASSERT_TRUE(builder.BuildText(Gui(R"(<table-action title="x"/><expression title="e"/>)"))) << builder.GetLastError();
    ASSERT_NE(builder.Action("x"), nullptr);
    EXPECT_TRUE(builder.Action("x")->GetSlot("Replaced", slot));
    ASSERT_NE(builder.Action("e"), nullptr);
    EXPECT_TRUE(builder.Action("e")->GetSlot("Replaced", slot));
}

ISmartComponentListener* CreatePlainGroupStandIn(UIBuilder&, const XmlNode*, const std::string& title)
{
    return new FixtureAction(title, "Plain");
}

ISmartComponentListener* CreateSlidingGroupStandIn(UIBuilder&, const XmlNode*, const std::string& title)
{
    return new FixtureAction(title, "Sliding");
}

// The plain group is substituted only when both conditions hold, a slot GUI and the Tessaro
// instrument. The second and third cases each drop one of them and get the sliding group.
TEST_F(UIBuilderActions, ASlidingGroupIsReadAsAPlainOneInATessaroSlotGuiAndEachActionIsLogged)
{
    struct Case
    {
        uint32_t slot;
        const char* instrument;
        const char* made;
        const char* logged;
    };
    const Case cases[] = {
        {1, "Tessaro", "Plain", "[XML] Add actions tabbed_group (g)"},
        {0, "Tessaro", "Sliding", "[XML] Add actions sliding_tabbed_group (g)"},
        {1, "Other", "Sliding", "[XML] Add actions sliding_tabbed_group (g)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.slot) + " " + c.instrument);
        ActionsBuilder& builder = Make(c.slot);
        builder.AddActionCreators(
            {{"tabbed_group", &CreatePlainGroupStandIn}, {"sliding_tabbed_group", &CreateSlidingGroupStandIn}});
        // Has to exist before the build, as it collects what is logged while it is alive.
        LogCapture log({"gui"});
        ASSERT_TRUE(builder.BuildText(Gui(R"(<sliding_tabbed_group title="g"/>)"), c.instrument))
            << builder.GetLastError();
        ASSERT_NE(builder.Action("g"), nullptr);
        SignalSlotEntry slot;
        EXPECT_TRUE(builder.Action("g")->GetSlot(c.made, slot));
        // The logged tag is the one after the substitution: in the first case the XML says
        // sliding_tabbed_group and the line says tabbed_group.
        EXPECT_TRUE(log.HasMessage("gui", CLog::kNotice, c.logged));
    }
}

// Each case builds its own "actions" text on a fresh builder and then either runs its check on the
// result or compares the error. To add a case, leave the error empty for a build that has to
// succeed.
TEST_F(UIBuilderActions, SectionsAndConnections)
{
    using Check = std::function<void(ActionsBuilder&)>;
    struct Case
    {
        const char* name;
        std::string actions;
        uint32_t slot;
        std::string error; ///< empty: the build succeeds
        Check check;
    };
    // The widgets start at 0, so each check passes another value to make a real change that sends
    // FixtureValueChanged.
    const auto emitFromA = [](ActionsBuilder& b, int value) { b.Widget("a")->SetFixtureValue(value); };
    const Case cases[] = {
        {"plain", R"(<connect signal="FixtureValueChanged" src="a" slot="SetFixtureValue" dest="b"/>)", 0, "",
         [&](ActionsBuilder& b)
         {
             emitFromA(b, 7);
             EXPECT_EQ(b.Widget("b")->GetValue(), 7);
         }},
        {"arguments",
         R"~(<fixture-action title="act"/><connect signal="FixtureValueChanged" src="a" slot="SetPair($1, 5)" dest="act"/>)~",
         0, "",
         [&](ActionsBuilder& b)
         {
             // $1 is replaced by the value the signal carries and the 5 is passed as written, so
             // sending 7 arrives as SetPair(7, 5).
             emitFromA(b, 7);
             EXPECT_EQ(b.Action("act")->mPairs, (std::vector<std::pair<int, int>>{{7, 5}}));
         }},
        {"star fails on a component lacking the slot",
         R"(<connect signal="FixtureValueChanged" src="a" slot="SetFixtureValue" dest="*"/>)", 0,
         "Cannot connect signal FixtureValueChanged from component  (a) to slot SetFixtureValue for component "
         "(View Component)",
         {}},
        {"star passes over actions lacking the slot",
         R"(<fixture-action title="bordered" slots="DisplayBorder"/><fixture-action title="plain" slots="Other"/>
            <connect signal="FixtureValueChanged" src="a" slot="DisplayBorder" dest="*"/>)",
         0, "",
         [&](ActionsBuilder& b)
         {
             // The star reaches "bordered" and passes over "plain" without an error. The case
             // before differs in that a component lacks the slot, and that fails the build.
             emitFromA(b, 1);
             EXPECT_EQ(Received(b, "bordered"), 1u);
             EXPECT_EQ(Received(b, "plain"), 0u);
         }},
        {"subname",
         R"(<fixture-action title="act_sub" slots="SetFixtureValue"/><fixture-action title="other" slots="SetFixtureValue"/>
            <connect signal="FixtureValueChanged" src="a" slot="SetFixtureValue" dest="sub" subname="true"/>)",
         0, "",
         [&](ActionsBuilder& b)
         {
             // With subname the destination is a part of a name: "sub" reaches sub_one, two_sub
             // and the action act_sub, but neither "b" nor "other". One element therefore drives
             // widgets and actions together.
             emitFromA(b, 4);
             EXPECT_EQ(b.Widget("sub_one")->GetValue(), 4);
             EXPECT_EQ(b.Widget("two_sub")->GetValue(), 4);
             EXPECT_EQ(b.Widget("b")->GetValue(), 0);
             EXPECT_EQ(Received(b, "act_sub"), 1u);
             EXPECT_EQ(Received(b, "other"), 0u);
         }},
        {"multi_connect over equal lists without self connections",
         R"(<fixture-action title="p" slots="SetFixtureValue"/><fixture-action title="q" slots="SetFixtureValue"/>
            <multi_connect signal="FixtureValueChanged" slot="SetFixtureValue" self_connection="false">
              <src name="p"/><src name="q"/><dest name="p"/><dest name="q"/></multi_connect>)",
         0, "",
         [&](ActionsBuilder& b)
         {
             // Both actions are source and destination. The 1 sent by p must arrive only at q and
             // the 2 sent by q only at p; a self connection would add a second entry to each list.
             b.Action("p")->EmitValue(1);
             b.Action("q")->EmitValue(2);
             EXPECT_EQ(b.Action("p")->mReceived, (std::vector<std::pair<std::string, int>>{{"SetFixtureValue", 2}}));
             EXPECT_EQ(b.Action("q")->mReceived, (std::vector<std::pair<std::string, int>>{{"SetFixtureValue", 1}}));
         }},
        {"multi_connect over different lists",
         R"(<fixture-action title="p"/><fixture-action title="q"/>
            <fixture-action title="r" slots="SetFixtureValue"/><fixture-action title="s" slots="SetFixtureValue"/>
            <multi_connect signal="FixtureValueChanged" slot="SetFixtureValue" self_connection="false">
              <src name="p"/><src name="q"/><dest name="r"/><dest name="s"/></multi_connect>)",
         0, "",
         [&](ActionsBuilder& b)
         {
             // Every source is connected to every destination, not pairwise by position: two
             // signals times two receivers give 4 calls, where pairing would give 2.
             b.Action("p")->EmitValue(1);
             b.Action("q")->EmitValue(2);
             EXPECT_EQ(Received(b, "r") + Received(b, "s"), 4u);
         }},
        {"a slot GUI skips the main GUI's components unread",
         R"(<connect src="Tutorial"/><multi_connect signal="x" slot="y"><src name="Tutorial"/><dest name="a"/></multi_connect>)",
         1, "", {}},
        {"the main GUI reads them", R"(<connect src="Tutorial"/>)", 0,
         "connect: can't have attribute src without attribute signal.", {}},
        {"no source", R"(<connect slot="SetFixtureValue" dest="b"/>)", 0, "connect: missing attributes signal and src",
         {}},
        {"an action named like a component", R"(<fixture-action title="a"/>)", 0, "Name already used for component a.",
         {}},
        {"an action title twice", R"(<fixture-action title="x"/><fixture-action title="x"/>)", 0,
         "ComponentListener x already found.", {}},
        {"an unknown tag", R"(<nosuch title="x"/>)", 0, "Actions - Node not existing nosuch title = x", {}},
        {"an action without title", R"(<fixture-action/>)", 0, "Attribute (title) required not defined", {}},
        {"nested sections, templates and a tutorial action nobody builds",
         R"(<tuto_action title="t"/><actions><for src="I" in="1,2"><fixture-action title="n_I"/></for></actions>)", 0,
         "",
         [&](ActionsBuilder& b)
         {
             // The template runs inside a nested section and puts each value of the list in place
             // of I, which gives n_1 and n_2.
             EXPECT_NE(b.Action("n_1"), nullptr);
             EXPECT_NE(b.Action("n_2"), nullptr);
             // The build succeeds although no row creates the tutorial action, whereas another
             // unknown tag is an error.
             EXPECT_EQ(b.FindAction("t"), nullptr);
         }},
        {"multi_connect child without name", R"(<multi_connect signal="s" slot="t"><src/></multi_connect>)", 0,
         "[multi_connect] Unknown node src, or missing name attribute", {}},
        {"multi_connect without destinations", R"(<multi_connect signal="s" slot="t"><src name="a"/></multi_connect>)",
         0, "[multi_connect] Missing sources or destinations", {}},
        {"multi_connect from nobody",
         R"(<multi_connect signal="s" slot="t"><src name="nobody"/><dest name="a"/></multi_connect>)", 0,
         "[multi_connect] Connector src (nobody) not found on component or listener", {}},
        {"multi_connect refused",
         R"(<multi_connect signal="FixtureValueChanged" slot="SetFixtureColour"><src name="a"/><dest name="b"/></multi_connect>)",
         0,
         "[multi_connect] Cannot connect signal FixtureValueChanged from component  (a) to slot SetFixtureColour for "
         "component (b)",
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh builder for each case, as several cases reuse titles such as "p" and "x" that
        // would otherwise clash.
        ActionsBuilder& builder = Make(c.slot);
        const bool built = builder.BuildText(Gui(c.actions));
        if (c.error.empty())
        {
            ASSERT_TRUE(built) << builder.GetLastError();
            // Cases that only need the build to succeed leave the check empty, and calling an
            // empty std::function throws.
            if (c.check)
                c.check(builder);
        }
        else
        {
            EXPECT_FALSE(built);
            // The message must follow the " : " separator directly, so the text before it stays
            // free. What comes after the expected words is not compared either.
            EXPECT_NE(builder.GetLastError().find(" : " + c.error), std::string::npos) << builder.GetLastError();
        }
    }
}

// Three builds of an including GUI: the main GUI, a slot GUI with an ordinary file and a slot GUI
// with a generated one. Only the last leaves the file's actions out.
TEST_F(UIBuilderActions, AnIncludedFileBuildsItsActionsUnlessASlotGuiLeavesThemToTheMainGui)
{
    const auto gui = [](const std::string& file)
    {
        return R"(<gui><components x="0" y="0" w="100" h="20"><xmlfile_component title="inc" filename=")" + file +
               R"("/></components></gui>)";
    };
    // This reference ends with the next Make, so all checks on a builder have to come before the
    // following one is created.
    ActionsBuilder& main = Make();
    ASSERT_TRUE(main.BuildText(gui("uibuilder/file_actions.xml"))) << main.GetLastError();
    EXPECT_NE(main.FindComponent("file_widget"), nullptr);
    EXPECT_NE(main.Action("file_action"), nullptr);

    ActionsBuilder& slotOrdinary = Make(1);
    ASSERT_TRUE(slotOrdinary.BuildText(gui("uibuilder/file_actions.xml"))) << slotOrdinary.GetLastError();
    EXPECT_NE(slotOrdinary.Action("file_action"), nullptr) << "only the generated files are left out";

    ActionsBuilder& slot = Make(1);
    ASSERT_TRUE(slot.BuildText(gui("gui_xml/gui-about-generated.xml"))) << slot.GetLastError();
    EXPECT_NE(slot.FindComponent("file_widget"), nullptr) << "its components are built all the same";
    // In a slot GUI the actions of a generated file are left out silently: the build above still
    // reports success.
    EXPECT_EQ(slot.Action("file_action"), nullptr);
    // The file's wrapper "inc" comes first; the placeholder after it bears the same title, is
    // declared only (no JUCE child) and is not registered.
    ASSERT_EQ(mRoot.GetNumChildRecords(), 2);
    // Fetched by position because both children are named "inc", and a lookup by name gives only
    // the registered one.
    SmartComponent* wrapper = mRoot.GetChildAt(0);
    SmartComponent* placeholder = mRoot.GetChildAt(1);
    EXPECT_EQ(wrapper, slot.FindComponent("inc"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getName(), "inc");
    // No JUCE parent although the root keeps a record of it: the child records and the JUCE
    // children are separate lists and may differ in length.
    EXPECT_EQ(placeholder->getParentComponent(), nullptr);
    EXPECT_NE(placeholder, slot.FindComponent("inc"));
    EXPECT_EQ(placeholder->GetNumChildRecords(), 0);
}

TEST_F(UIBuilderActions, ConnectElementsCountAsUsedTagsAndTimes)
{
    TempTree folders;
    // The variable belongs to the whole process, so it is set only around the build and points
    // into the temporary tree, which has to live at least that long.
    setenv("TESSARO_KNOWN_FOLDERS_ROOT", folders.Root().c_str(), 1);
    ActionsBuilder& builder = Make();
    // Bit 2 (value 4) turns on the collecting of used tags and has to be set before the build that
    // is to be recorded.
    builder.SetDebugFlags(4);
    ASSERT_TRUE(builder.BuildText(Gui(R"(<fixture-action title="p" slots="SetFixtureValue"/>
        <connect signal="FixtureValueChanged" src="a" slot="SetFixtureValue" dest="p"/>
        <multi_connect signal="FixtureValueChanged" slot="SetFixtureValue"><src name="b"/><dest name="p"/></multi_connect>
        <tuto_action title="tour"/>)")))
        << builder.GetLastError();
    unsetenv("TESSARO_KNOWN_FOLDERS_ROOT");
    // A tutorial action that no row of this builder creates is left out, and still timed.
    for (const char* tag : {"connect", "multi_connect", "fixture-action", "tuto_action"})
    {
        // The connect elements create no action, yet they must appear in both records. The count
        // is 1 for a tag that is present at all.
        EXPECT_EQ(builder.GetShared().mUsedTags.count(tag), 1u) << tag;
        EXPECT_EQ(builder.GetActionBuildTimes().count(tag), 1u) << tag;
    }
    EXPECT_EQ(builder.FindAction("tour"), nullptr);
}

TEST_F(UIBuilderActions, TheBuiltInActionRowsMakeTheirClasses)
{
    ActionsBuilder& builder = Make();
    ASSERT_TRUE(builder.BuildText(Gui(R"(<expression title="e" type="int" evaluate="2+3"/>
        <file-path-formatter title="f" empty-path-file-name="none"/>
        <param_changed_notifier title="n" param="100"/>)")))
        << builder.GetLastError();
    // A dynamic_cast of a null pointer is null, so each of these lines checks both that the action
    // was found and that it has the right class.
    EXPECT_NE(dynamic_cast<JuceCorvaneLib::Expression*>(builder.FindAction("e")), nullptr);
    EXPECT_NE(dynamic_cast<JuceCorvaneLib::FilePathFormatter*>(builder.FindAction("f")), nullptr);
    EXPECT_NE(dynamic_cast<ParamChangedNotifier*>(builder.FindAction("n")), nullptr);
    // Needed besides the casts, since the hook serves as the fallback for tags without a row.
    EXPECT_EQ(builder.mHookCalls, 0) << "none of them reaches the product hook";
}

} // namespace
