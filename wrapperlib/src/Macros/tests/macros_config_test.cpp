// The mapping configuration: "mapping.pref.xml" read into family configurations, pages,
// default macros and instrument data, with every failure text of the reader.

#include "helpers/ActionsTestHarness.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Corvane::WrapperLib::ActionsTesting;
using namespace Corvane::WrapperLib;

// Gives each test its own folder, log capture and manager. Tests set the manager's staging slot
// directly, call Load with a whole file's text, then read the manager's members and the captured
// log.
class MappingConfigTest : public ::testing::Test
{
protected:
    MappingConfigTest() : mManager(mParams, mProxy)
    {
        mManager.SetResourcesFolder(mTree.Root());
        // The reader files top-level default macros under the staged instrument, so the tests look
        // for them at mDefaultMacros[73]. The container test replaces this number before it loads.
        mManager.mStagingSlots[0].instrumentId = 73;
    }

    /// Writes the main file and loads it.
    bool Load(const std::string& content)
    {
        // The file name is fixed, so a second Load in the same test replaces the first content and
        // goes through the same manager.
        mTree.Touch("mapping.pref.xml", content);
        return mManager.LoadConfig();
    }

    std::string Path() const { return mTree.Path("mapping.pref.xml"); }
    // Returns the first family of that name, or null when there is none. Names can repeat, as when
    // a generated macro family follows one from the file. The pointer refers to the manager's own
    // list, so fetch it after loading.
    const MappingFamilyConfig* Family(const std::string& name) const
    {
        for (const MappingFamilyConfig& config : mManager.mFamilyConfigs)
            if (config.name == name)
                return &config;
        return nullptr;
    }

    // The order of these members matters: mLog takes its file path from mTree, and mManager is
    // constructed with mParams and mProxy, so each must be declared after what it uses.
    TempTree mTree;
    LogCapture mLog{mTree.Path("log.conf"), {"parameters"}};
    FakeParamManager mParams;
    InstrumentParamDescProxy mProxy;
    ParamMappingMgr mManager;
};

// Puts the content under the root element the reader expects. A file whose root is <other/> fails
// as an opening error before its content matters, so tests of inner elements go through here.
std::string Root(const std::string& content)
{
    return "<?xml version=\"1.0\"?><rootnode>" + content + "</rootnode>";
}

// Builds a family "F" with a single destination. The attributes go into the dest tag as written,
// and the content becomes its children, such as layout, condition or for elements.
std::string Dest(const std::string& attributes, const std::string& content = {})
{
    return "<param name=\"F\" dest_slot=\"current\"><dest " + attributes + ">" + content + "</dest></param>";
}

// Builds env_step attributes for first to last inclusive, each with a leading space so that the
// text can follow another attribute directly. Steps(1, 2) gives env_step1="1" and env_step2="2",
// and a first above last gives an empty text.
std::string Steps(int first, int last)
{
    std::string text;
    for (int n = first; n <= last; ++n)
        text += " env_step" + std::to_string(n) + "=\"" + std::to_string(n) + "\"";
    return text;
}

TEST_F(MappingConfigTest, NoFileIsAnInfoLineAndNoFamilies)
{
    // Macro ids are staged to show that a missing file stops the generated macro families too: the
    // list stays empty although the load returns true.
    mManager.mStagingSlots[0].macroIds = {1, 2};
    EXPECT_TRUE(mManager.LoadConfig());
    EXPECT_TRUE(mManager.mFamilyConfigs.empty());
    EXPECT_TRUE(mLog.Contains(" No param mapping file : " + Path()));
}

// One row of the error table: a file that must fail to load, and the log text that proves it
// failed for the expected reason.
struct MacroErrorCase
{
    std::string content; ///< the whole file
    std::string error;   ///< the text after "<path> : ", up to its location
    // A second text to look for in the log, for failures whose main line names just the file.
    // Empty means there is nothing more to check.
    std::string alsoLogged = {};
};

TEST_F(MappingConfigTest, EveryErrorFailsTheLoadWithItsText)
{
    // The general failure text. It ends with the file's path instead of a reason, so several rows
    // that expect it name the actual reason in alsoLogged.
    const std::string failed = "Load mapped parameter failed on file : ";
    // A name the reader recognises. With it the instrument case gets past the bad name check and
    // fails because the element has no destinations.
    const std::string key2 = JuceCorvaneLib::GetInstrumentTableName(2);
    // Several rows sit just past a limit. A destination with 20 steps and a condition with 12 make
    // 32, one above 31, because a condition's steps add to its destination's. An nbblock of
    // 4000000000 still fits 32 unsigned bits and meets the 1024 limit, while 99999999999 does not
    // fit and fails in the number conversion. Two nested blocks of 1024 pass that limit singly but
    // multiply to 1048576 records, above 262144.
    const std::vector<MacroErrorCase> cases = {
        {"", "Error on opening mapping XML file : "},
        {"<?xml version=\"1.0\"?><other/>", "Error on opening mapping XML file : "},
        {Root("<x/>"), "Attribute (name) required not defined"},
        {Root("<param name=\"P\"><dest name=\"A\"/></param>"), "Attribute (dest_slot) required not defined"},
        {Root("<block name=\"B\"/>"), "Attribute (nbblock) required not defined"},
        {Root("<param name=\"P\" dest_slot=\"any\"><slot><dest name=\"A\"/></slot></param>"),
         "Attribute (id) required not defined"},
        {Root("<param name=\"P\" dest_slot=\"any\"><instrument><dest name=\"A\"/></instrument></param>"),
         "Attribute (name) required not defined"},
        {Root("<block name=\"B\" nbblock=\"x\"/>"), "invalid stoul argument"},
        {Root("<block name=\"B\" nbblock=\"99999999999\"/>"), "stoul argument out of range"},
        {Root("<param name=\"P\" dest_slot=\"c\"><dest name=\"A\"/></param>"), "invalid stoi argument"},
        {Root("<param name=\"P\" dest_slot=\"3000000000\"><dest name=\"A\"/></param>"), "stoi argument out of range"},
        {Root("<block name=\"B\" nbblock=\"1\"><param name=\"P\" dest_slot=\"0\" default_mapping=\"maybe\">"
              "<dest name=\"A\"/></param></block>"),
         "Invalid argument for attribute default_mapping in node B_P: required one of 0, false, 1, true instead "
         "of : maybe"},
        {Root("<param name=\"P\" dest_slot=\"0\"><dest name=\"A\"/><slot id=\"0\"/></param>"), failed,
         "mapping file: 'param' node must have either 'instrument' or 'slot' or 'default_param_name' as children"},
        {Root("<param name=\"P\" dest_slot=\"0\"/>"), failed},
        {Root("<param name=\"P\" dest_slot=\"0\"><instrument name=\"No Such Thing\"><dest name=\"A\"/>"
              "</instrument></param>"),
         failed, "[XML] Mapping : bad instrument name found : No Such Thing"},
        {Root("<param name=\"P\" dest_slot=\"0\"><instrument name=\"" + key2 + "\"/></param>"), failed,
         "[XML] Mapping : instrument " + key2 + " not found."},
        {Root("<param name=\"P\" dest_slot=\"0\"><slot id=\"0\"><dest name=\"A\"/></slot><slot id=\"1\"/></param>"),
         failed},
        {Root("<param name=\"P\" dest_slot=\"0\"><dest name=\"A\"/></param>"
              "<param name=\"Q\" dest_slot=\"0\"><slot id=\"1\"><dest name=\"B\"><layout name=\"K9\" "
              "param=\"X\"/></dest></slot></param>"),
         "Midi Controller name K9 used in mapping.pref.xml not existing in controllers.pref.xml"},
        // The layouts of the default macros are checked too.
        {Root("<defaultmappingmacro name=\"d\"><macro name=\"M\"><dest name=\"A\"><layout name=\"K8\" "
              "param=\"X\"/></dest></macro></defaultmappingmacro>"),
         "Midi Controller name K8 used in mapping.pref.xml not existing in controllers.pref.xml"},
        // Names are checked in ascending order, not in the file's.
        {Root(Dest("name=\"A\"", "<layout name=\"Z9\" param=\"X\"/><layout name=\"A9\" param=\"Y\"/>")),
         "Midi Controller name A9 used in mapping.pref.xml not existing in controllers.pref.xml"},
        // Destination level.
        {Root(Dest("display_name=\"D\"")), "Attribute (name) required not defined"},
        {Root(Dest("name=\"A\"", "<layout name=\"K\"/>")), "Attribute (param) required not defined"},
        {Root(Dest("name=\"A\"", "<layout param=\"K\"/>")), "Attribute (name) required not defined"},
        {Root(Dest("name=\"A\" selectable=\"x\"")),
         "Invalid argument for attribute selectable in node selectable: required one of 0, false, 1, true instead "
         "of : x"},
        {Root(Dest("name=\"A\"" + Steps(1, 32))),
         "Does not support more than 31 steps (e.g 32 points) on envelopes - you must modify both gui-macro.xml and "
         "macro-internal-params.xml"},
        {Root(Dest("name=\"A\"" + Steps(1, 20), "<condition if=\"1\" param=\"B\"" + Steps(1, 12) + "/>")),
         "Does not support more than 31 steps"},
        {Root(Dest("name=\"A\"", "<for from=\"1\"/>")), "[XML] Mapping : For Node bad formed (from and to are mandatory)"},
        {Root(Dest("name=\"A\"", "<for from=\"1\" to=\"2\" idx2=\"IDX)\"><condition if=\"1\" param=\"B\"/></for>")),
         "Unknown character or missing operator"},
        {Root("<param name=\"F\" dest_slot=\"current\"><dest name=\"A\"/><dest name=\"B\" env_step1=\"0\"/></param>"),
         "[Mapping] Cannot define a discrete parameter after a continuous parameter on mapping"},
        {Root(Dest("name=\"A\" if=\"P\" param=\"B\" value=\"abc\"")), "invalid stof argument"},
        {Root(Dest("name=\"A\" if=\"P\" param=\"B\" greater_than=\"1e99\"")), "stof argument out of range"},
        {Root(Dest("name=\"A\"", "<for from=\"x\" to=\"2\"/>")), "invalid stoi argument"},
        {Root("<param name=\"F\" dest_slot=\"current\"><dest name=\"A\"/><display param=\"A\" display_name=\"D\" "
              "cond_discrete_value=\"q\"/></param>"),
         "invalid stoi argument"},
        // Limits of hostile files.
        {Root("<block name=\"B\" nbblock=\"4000000000\"><param name=\"P\" dest_slot=\"0\"><dest name=\"A\"/></param>"
              "</block>"),
         "Attribute (nbblock) of block B: 4000000000 above the limit 1024"},
        {Root("<param name=\"P\" dest_slot=\"0\"><slot id=\"4294967295\"><dest name=\"A\"/></slot></param>"),
         "Attribute (id) of slot: 4294967295 above the limit 63"},
        {Root(Dest("name=\"A\"", "<for from=\"0\" to=\"2000000000\"><condition if=\"1\" param=\"B\"/></for>")),
         "Attribute (to) of a for node: loop of 2000000001 indices above the limit 1024"},
        {Root("<block name=\"A\" nbblock=\"1024\"><block name=\"B\" nbblock=\"1024\"><param name=\"P\" "
              "dest_slot=\"0\"><dest name=\"X\"/></param></block></block>"),
         "Mapping configuration holds more than 262144 records"},
    };
    for (const MacroErrorCase& test : cases)
    {
        // The content is cut to 160 characters to keep the trace readable, since the rows built
        // with Steps are long.
        SCOPED_TRACE(test.content.substr(0, 160));
        // A new manager per row keeps families or macros read by one row from influencing the
        // next. The folder and the log capture are shared.
        ParamMappingMgr manager(mParams, mProxy);
        manager.SetResourcesFolder(mTree.Root());
        mTree.Touch("mapping.pref.xml", test.content);
        EXPECT_FALSE(manager.LoadConfig());
        std::string expected = "[XML] Error on parse mapping file " + Path() + " : " + test.error;
        // Two kinds of text end with the file's path, which is not known when the table is
        // written, so it is added here. The comparison of rfind with 0 tests whether the text
        // starts with "Error on opening".
        if (test.error == failed || test.error.rfind("Error on opening", 0) == 0)
            expected += Path();
        EXPECT_TRUE(mLog.Contains(expected)) << expected;
        if (!test.alsoLogged.empty())
        {
            EXPECT_TRUE(mLog.Contains(test.alsoLogged)) << test.alsoLogged;
        }
    }
}

TEST_F(MappingConfigTest, BlocksNestingIsCapped)
{
    std::string content = "<param name=\"P\" dest_slot=\"0\"><dest name=\"A\"/></param>";
    // Wraps the parameter from the inside out, 17 times, one level above the limit of 16. With
    // nbblock 1 the content still expands to a single record, so the depth is what fails and not
    // the record limit.
    for (int depth = 0; depth < 17; ++depth)
        content = "<block name=\"B\" nbblock=\"1\">" + content + "</block>";
    EXPECT_FALSE(Load(Root(content)));
    EXPECT_TRUE(mLog.Contains("nested deeper than the limit 16"));
}

// A block repeated more than once adds a number from 1 to its name, while a block with nbblock 1
// adds the bare name: three of "Env" give Env1_Amt to Env3_Amt, and one gives Env_Amt.
TEST_F(MappingConfigTest, BlocksExpandWithPrefixesAndIndexes)
{
    ASSERT_TRUE(Load(Root("<block name=\"Env\" nbblock=\"3\"><param name=\"Amt\" dest_slot=\"0\"><dest name=\"A\"/>"
                          "</param></block>"
                          "<block name=\"Env\" nbblock=\"1\"><param name=\"Amt\" dest_slot=\"0\"><dest name=\"A\"/>"
                          "</param></block>"
                          "<block name=\"Outer\" nbblock=\"1\"><block name=\"Inner\" nbblock=\"2\">"
                          "<param name=\"P\" dest_slot=\"0\"><dest name=\"A\"/></param></block></block>"
                          "<block name=\"Outer\" nbblock=\"2\"><block name=\"Inner\" nbblock=\"2\">"
                          "<param name=\"P\" dest_slot=\"0\"><dest name=\"A\"/></param></block></block>"
                          "<other name=\"ignored\"/>")));
    // Name and index are collected as pairs so that one comparison covers the values, the order
    // and the number of families.
    std::vector<std::pair<std::string, int32_t>> names;
    for (const MappingFamilyConfig& config : mManager.mFamilyConfigs)
        names.emplace_back(config.name, config.index);
    // The index counts from 0 within the innermost block and starts again for the next outer copy:
    // Outer1_Inner2_P has index 1, then Outer2_Inner1_P has 0. An unknown root element that has a
    // name, like "other", adds no family.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"Env1_Amt", 0},        {"Env2_Amt", 1},        {"Env3_Amt", 2},        {"Env_Amt", 0},
        {"Outer_Inner1_P", 0},  {"Outer_Inner2_P", 1},  {"Outer1_Inner1_P", 0}, {"Outer1_Inner2_P", 1},
        {"Outer2_Inner1_P", 0}, {"Outer2_Inner2_P", 1}};
    EXPECT_EQ(names, expected);
}

// One file holds the three kinds of family, told apart by the children of param: plain
// destinations, slot elements or instrument elements. It also shows where default macros land,
// depending on the element that encloses them.
TEST_F(MappingConfigTest, KindsPagesAndDestinationSlots)
{
    const std::string key60 = JuceCorvaneLib::GetInstrumentName(60, true);
    const std::string key2 = JuceCorvaneLib::GetInstrumentTableName(2);
    ASSERT_TRUE(Load(Root(
        "<param name=\"D\" dest_slot=\"any\" default_mapping=\"false\" prefix_slot1=\"P1_\"><dest name=\"A\"/></param>"
        "<param name=\"S\" dest_slot=\"any\"><slot id=\"3\"><dest name=\"B\"/></slot><slot id=\"0\"><dest name=\"C\"/>"
        "</slot><slot id=\"3\"><dest name=\"F\"/></slot></param>"
        "<param name=\"I\" dest_slot=\"2\"><instrument name=\"" + key2 + "\"><dest name=\"E\"/>"
        "<defaultmappingmacro name=\"m\"><macro name=\"M1\"><dest name=\"X\"/></macro></defaultmappingmacro>"
        "</instrument><instrument name=\"" + key60 + "\"/><instrument name=\"No Such Thing\"/></param>"
        "<defaultmappingmacro name=\"top\"><macro name=\"T1\" display_param_name=\"N\"><dest name=\"Y\"/></macro>"
        "<macro/></defaultmappingmacro>")));

    const MappingFamilyConfig* kind0 = Family("D");
    ASSERT_NE(kind0, nullptr);
    EXPECT_EQ(kind0->kind, MappingKindDefault);
    // The text "any" is read as -1 for a plain family, but the per-slot family below gets -2 from
    // the same text. A number, as in family "I", is kept as it is.
    EXPECT_EQ(kind0->destinationSlot, -1);
    EXPECT_FALSE(kind0->defaultMapping);
    // The attribute prefix_slot1 fills the entry at position 1, and the slots without an attribute
    // keep an empty prefix.
    EXPECT_EQ(kind0->slotPrefixes, (std::array<std::string, 3>{"", "P1_", ""}));
    ASSERT_EQ(kind0->pages.size(), 1u);
    EXPECT_EQ(kind0->pages[0][0].name, "A");

    const MappingFamilyConfig* kind2 = Family("S");
    ASSERT_NE(kind2, nullptr);
    EXPECT_EQ(kind2->kind, MappingKindPerSlot);
    EXPECT_EQ(kind2->destinationSlot, -2);
    // The page position is the slot id, so the highest id, 3, makes four pages. Ids 1 and 2 do not
    // occur in the file and stay as empty pages.
    ASSERT_EQ(kind2->pages.size(), 4u);
    EXPECT_EQ(kind2->pages[0][0].name, "C");
    EXPECT_TRUE(kind2->pages[1].empty());
    EXPECT_TRUE(kind2->pages[2].empty());
    // The later element of the same id replaces the earlier.
    ASSERT_EQ(kind2->pages[3].size(), 1u);
    EXPECT_EQ(kind2->pages[3][0].name, "F");

    // Instrument 60 without destinations ends the element successfully: the bad name after
    // it is never read.
    const MappingFamilyConfig* kind1 = Family("I");
    ASSERT_NE(kind1, nullptr);
    EXPECT_EQ(kind1->kind, MappingKindPerInstrument);
    EXPECT_EQ(kind1->destinationSlot, 2);
    // The page position is the instrument number here. The size is 105 although the file names no
    // instrument above 60, so it does not follow from the highest number used.
    ASSERT_EQ(kind1->pages.size(), 105u);
    EXPECT_EQ(kind1->pages[2][0].name, "E");
    EXPECT_FALSE(mLog.Contains("bad instrument name"));

    // Default macros inside an instrument element belong to that instrument, here 2. Those
    // directly under the root go to the staged instrument, 73.
    ASSERT_EQ(mManager.mDefaultMacros[2].size(), 1u);
    EXPECT_EQ(mManager.mDefaultMacros[2][0].name, "M1");
    ASSERT_EQ(mManager.mDefaultMacros[73].size(), 2u);
    EXPECT_EQ(mManager.mDefaultMacros[73][0].displayParamName, "N");
    EXPECT_EQ(mManager.mDefaultMacros[73][0].destinations[0].name, "Y");
    // A macro element without attributes or children is no error. It keeps its place in the list
    // with no destinations, which is why the size above is 2.
    EXPECT_TRUE(mManager.mDefaultMacros[73][1].destinations.empty());
}

TEST_F(MappingConfigTest, GeneratedMacroFamiliesFollowTheFilesOwn)
{
    // The ids set how many families are generated, but the names come from the position: ids 10 to
    // 13 give Macro1_Mapped to Macro4_Mapped.
    mManager.mStagingSlots[0].macroIds = {10, 11, 12, 13};
    // Layout names are checked against this list, so without "K1" the file below would fail to
    // load.
    mManager.mControllerNames = {"K1"};
    ASSERT_TRUE(Load(Root("<param name=\"Macro2_Mapped\" dest_slot=\"0\"><dest name=\"A\"><layout name=\"K1\" "
                          "param=\"B\"/></dest></param>")));
    std::vector<std::string> names;
    for (const MappingFamilyConfig& config : mManager.mFamilyConfigs)
        names.push_back(config.name);
    // The generated families are appended after the file's own without a check for equal names, so
    // Macro2_Mapped appears twice, first the file's and then the generated one.
    EXPECT_EQ(names, (std::vector<std::string>{"Macro2_Mapped", "Macro1_Mapped", "Macro2_Mapped", "Macro3_Mapped",
                                               "Macro4_Mapped"}));
    // Position 4 is the last generated family, Macro4_Mapped. Its index counts from 0 and is
    // therefore 3.
    const MappingFamilyConfig& generated = mManager.mFamilyConfigs[4];
    EXPECT_EQ(generated.kind, MappingKindDefault);
    EXPECT_EQ(generated.index, 3);
    EXPECT_EQ(generated.destinationSlot, -2);
    EXPECT_FALSE(generated.defaultMapping);
    // A generated family starts with one page that exists but holds no destinations.
    ASSERT_EQ(generated.pages.size(), 1u);
    EXPECT_TRUE(generated.pages[0].empty());
}

// Reads one dense family that mixes valid elements with incomplete ones. The incomplete ones here
// are dropped and the load still succeeds, so the counts below show what was kept.
TEST_F(MappingConfigTest, DestinationsConditionsAndInstrumentData)
{
    ASSERT_TRUE(Load(Root(
        "<param name=\"F\" dest_slot=\"current\">"
        "<dest name=\"Disc\" display_name=\"Disc D\" display_param_name=\"DiscName\" selectable=\"0\"" + Steps(1, 31) +
        "/>"
        "<dest name=\"A\" min=\"0.1\" env_step1=\"s\">"
        "<condition if=\"X\" param=\"Y\"/>"
        "<condition if=\"X\" param=\"Z\" discrete_value=\"2\" display_name=\"Zed\" else_param=\"W\" env_step1=\"t\"/>"
        "<for from=\"1\" to=\"3\" idx2=\"IDX+4\"><condition if=\"Osc IDX Type\" param=\"P IDX2 IDX\" value=\"0.5\"/>"
        "</for><for from=\"3\" to=\"1\"><condition if=\"1\" param=\"never\"/></for>"
        "</dest>"
        "<dest name=\"C\"/>"
        "<link name=\"L\" linked_param=\"M\" linked_value=\"0.5\" linked_param2=\"N\" linked_value2=\"0.25\"/>"
        "<link name=\"skipped\" linked_param=\"M\"/>"
        "<names name=\"A\" display_param_name=\"AName\"/>"
        "<display param=\"A\" display_name=\"Plain\"/>"
        "<for from=\"1\" to=\"2\"><display param=\"Q IDX\" display_name=\"QD\" cond_param=\"S IDX\" "
        "cond_discrete_value=\"1\"/><display param=\"skipped\" display_name=\"x\"/><bipolar name=\"B IDX\"/></for>"
        "<for to=\"2\"/>"
        "<bipolar name=\"Bi\"/><bipolar/>"
        "</param>")));
    // Directly under param, a for element without "from" is logged as an error and skipped. Inside
    // a dest the same mistake fails the whole load, as the error table shows.
    EXPECT_TRUE(mLog.HasMessage("parameters", CLog::kError, "[XML] Mapping : For Node bad formed (from and to are mandatory)"));
    const std::vector<MappingDestination>& page = Family("F")->pages[0];
    ASSERT_EQ(page.size(), 3u);
    // 31 steps are the most that is accepted. The error table has the case with 32.
    EXPECT_EQ(page[0].range.envSteps.size(), 31u);
    EXPECT_FALSE(page[0].selectable);

    const MappingDestination& a = page[1];
    EXPECT_EQ(a.range.min, "0.1");
    // The condition without comparison and an "if" other than "1" is dropped.
    ASSERT_EQ(a.conditions.size(), 4u);
    EXPECT_EQ(a.conditions[0].param, "Z");
    EXPECT_EQ(a.conditions[0].elseDisplayName, "Zed");
    // A condition starts from its destination's range: its own step "t" is appended to the
    // inherited "s", and min stays "0.1" because the condition sets none.
    EXPECT_EQ(a.conditions[0].range.envSteps, (std::vector<std::string>{"s", "t"}));
    EXPECT_EQ(a.conditions[0].range.min, "0.1");
    for (int n = 1; n <= 3; ++n)
    {
        // IDX is the loop number and IDX2 the result of "IDX+4". For n = 2 the texts become "Osc 2
        // Type" and "P 6 2". IDX2 must be replaced as a whole, because replacing the IDX inside it
        // first would give "P 22 2".
        EXPECT_EQ(a.conditions[n].ifParam, "Osc " + std::to_string(n) + " Type");
        EXPECT_EQ(a.conditions[n].param, "P " + std::to_string(n + 4) + " " + std::to_string(n));
    }

    const ParamMappingInstrumentData& data = mManager.mInstrumentData[0];
    // The second link has no linked_value and is dropped, so one rule remains.
    ASSERT_EQ(data.dependentRules.size(), 1u);
    EXPECT_EQ(data.dependentRules[0].linkedParam2, "N");
    EXPECT_FLOAT_EQ(data.dependentRules[0].linkedValue2, 0.25f);
    // The file gives no value for this field, and -1 marks it as unset.
    EXPECT_FLOAT_EQ(data.dependentRules[0].linkedIfValue, -1.0f);
    std::vector<std::tuple<std::string, std::string, std::string, int32_t>> rules;
    for (const ParamDisplayRule& rule : data.displayRules)
        rules.emplace_back(rule.param, rule.displayName, rule.condParam, rule.condDiscreteValue);
    // The display elements come first, then the loop's, and last the rules derived from
    // destinations and conditions, although "Disc" opens the file. Derived rules carry -1 as
    // discrete value where a plain display element has 0. The condition's display name goes to
    // both its param "Z" and its else_param "W".
    const std::vector<std::tuple<std::string, std::string, std::string, int32_t>> expected = {
        {"A", "Plain", "", 0},      {"Q 1", "QD", "S 1", 1}, {"Q 2", "QD", "S 2", 1},
        {"Disc", "Disc D", "", -1}, {"Z", "Zed", "", -1},    {"W", "Zed", "", -1}};
    EXPECT_EQ(rules, expected);
    ASSERT_EQ(data.nameOverrides.size(), 2u);
    // The names element fills position 0, and the override derived from the destination's
    // display_param_name follows it, in the same order as the display rules.
    EXPECT_EQ(data.nameOverrides[1].name, "Disc");
    EXPECT_EQ(data.nameOverrides[1].displayParamName, "DiscName");
    // "Bi" comes before the loop's names although it stands after the loop in the file, so direct
    // elements are taken before those inside for elements. The bipolar element without a name adds
    // nothing.
    EXPECT_EQ(data.bipolarParams, (std::vector<std::string>{"Bi", "B 1", "B 2"}));
}

TEST_F(MappingConfigTest, ContainerInstrumentReadsEachInstrumentsDefaultMacros)
{
    // With this staged instrument the load also reads the mapping files in the folders of other
    // instruments, and files their default macros under the instrument that owns the folder.
    mManager.mStagingSlots[0].instrumentId = 60;
    mManager.mStagingSlots[0].macroIds = {1, 2};
    const std::string second = JuceCorvaneLib::GetInstrumentName(2, true);
    // The folder is named after the instrument, and the reader looks for a resources folder below
    // it. The main file holds no macros, so "Two" can only come from here.
    mTree.Touch(second + "/resources/mapping.pref.xml",
                Root("<defaultmappingmacro name=\"d\"><macro name=\"Two\"><dest name=\"A\"/></macro>"
                     "</defaultmappingmacro>"));
    ASSERT_TRUE(Load(Root("<param name=\"F\" dest_slot=\"0\"><dest name=\"A\"/></param>")));
    ASSERT_EQ(mManager.mDefaultMacros[2].size(), 1u);
    EXPECT_EQ(mManager.mDefaultMacros[2][0].name, "Two");
    // No generated macro families for a container instrument.
    EXPECT_EQ(mManager.mFamilyConfigs.size(), 1u);

    // One unreadable instrument file is enough to fail the whole load. The log line starts with
    // the main file's path and ends with the path of the file that could not be read.
    const std::string third = JuceCorvaneLib::GetInstrumentName(3, true);
    const std::string broken = mTree.Touch(third + "/resources/mapping.pref.xml", "<other/>");
    ParamMappingMgr manager(mParams, mProxy);
    manager.SetResourcesFolder(mTree.Root());
    // Instrument 1 reads the other instruments' files as 60 does. The new manager shares the
    // folder, so the main file and instrument 2's file are still there and valid.
    manager.mStagingSlots[0].instrumentId = 1;
    EXPECT_FALSE(manager.LoadConfig());
    EXPECT_TRUE(mLog.Contains("[XML] Error on parse mapping file " + Path() + " : Error on opening mapping XML file : " +
                              broken));
}

TEST_F(MappingConfigTest, DiscreteDestinationsFirstPassTheOrderCheck)
{
    // A destination with steps is discrete and must stand before the continuous ones: B, A, C
    // passes.
    EXPECT_TRUE(Load(Root("<param name=\"F\" dest_slot=\"current\"><dest name=\"B\" env_step1=\"0\"/><dest name=\"A\"/>"
                          "<dest name=\"C\"/></param>")));
    // The same three destinations with B moved to the end are refused, so the order alone decides
    // the result.
    EXPECT_FALSE(Load(Root("<param name=\"F\" dest_slot=\"current\"><dest name=\"A\"/><dest name=\"C\"/>"
                           "<dest name=\"B\" env_step1=\"0\"/></param>")));
}

} // namespace
