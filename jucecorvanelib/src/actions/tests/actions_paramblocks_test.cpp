// The block actions built by the real builder over parameters in repeated blocks: the block
// selector's families, switches and refused documents; the block modifier's layout, resets,
// pastes, swaps, ignore lists and groups; the copy selector's two clicks over copy icons, wired
// to the block copier.

#include "jucecorvanelib/src/actions/ParamBlockModifier.h"
#include "jucecorvanelib/src/actions/ParamCopier.h"
#include "jucecorvanelib/src/actions/tests/helpers/BlocksGui.h"
#include "jucecorvanelib/src/actions/tests/helpers/UndoFakes.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "jucecorvanelib/src/widgets/patterns/CopyIcon.h"
#include "jucecorvanelib/src/widgets/actions/CopySelector.h"
#include "jucecorvanelib/src/widgets/actions/ParamBlockSelector.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

// Builds the XML of one fixture widget bound to a single parameter. The title is the name that
// mGui.Component and the target elements look it up by. Both strings are spliced in as they are,
// so neither may hold a double quote or other XML syntax.
std::string Widget(const std::string& title, const std::string& param)
{
    return R"(<fixture-widget title=")" + title + R"(" x="0" y="0" w="10" h="10" param=")" + param + R"("/>)";
}

// Collects the parameter ids in entry order, without sorting or removing duplicates, so a
// comparison with the result checks the layout order as well as which parameters are present.
std::vector<std::int32_t> Ids(const IViewControlled& view)
{
    std::vector<std::int32_t> ids;
    for (const auto& entry : view.GetEntries())
        ids.push_back(entry.mParamId);
    return ids;
}

// Both ends are included: Range(60, 63) gives 60, 61, 62, 63, and Range(10, 54) gives 45 ids,
// three blocks of fifteen. A last below first gives an empty list.
std::vector<std::int32_t> Range(std::int32_t first, std::int32_t last)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// ---- block selector ----------------------------------------------------------------------------

class BlockSelectorTest : public ::testing::Test
{
protected:
    // Loads a selector named "sel", driven by EnvSel, over a GUI that serves several tests at
    // once. "Decay" sits inside the Env blocks, "Out" is bound to a parameter outside them, "Icon"
    // has no parameter binding, and "levels" is an action bound to Osc1_Level. The attributes go
    // straight into the selector's opening tag and the targets become its children. The result is
    // false when the load is refused, and mGui.Error() then holds the reason.
    bool Build(const std::string& attributes, const std::string& targets = R"(<smartcomponent title="Decay"/>)",
               const std::string& components = {})
    {
        return mGui.Build(Widget("Decay", "Env1_Decay") + Widget("Out", "Other") +
                              R"(<copyicon title="Icon" index="1" x="0" y="0" w="20" h="20"/>)" + components,
                          R"(<linkedcompparamdispatcher title="levels" param_prefix="Osc" param_suffix="_Level" params_count="1"/>)"
                          R"(<param_block_selector title="sel" param="EnvSel" )" +
                              attributes + ">" + targets + "</param_block_selector>");
    }
    // Looks up the loaded selector and starts recording its two signals, so it needs a successful
    // Build first. Each call adds another pair of listeners: calling it twice on the same selector
    // would record each signal twice.
    ParamBlockSelector& Selector()
    {
        auto& selector = mGui.Action<ParamBlockSelector>("sel");
        // The connection is stored because a scoped connection disconnects when it is destroyed;
        // left as a temporary, it would record nothing.
        mConnections.push_back(ListenTo<void(int)>(selector, "BlockUpdating", [this](int v) {
            mSignals.push_back("BlockUpdating(" + std::to_string(v) + ")");
        }));
        mConnections.push_back(ListenTo<void()>(selector, "BlockUpdated", [this] { mSignals.push_back("BlockUpdated"); }));
        return selector;
    }
    // Gives the id a widget edits at this moment, read from its first parameter slot, which shows
    // whether a switch has moved it.
    std::int32_t Bound(const std::string& widget) { return mGui.Component<FixtureWidget>(widget).GetParamIdFromIdx(0); }
    // Hands over the recorded signals and leaves the list empty, so each check sees just what was
    // emitted since the previous one.
    Strings TakeSignals() { return std::exchange(mSignals, {}); }

    // The order of these members matters at teardown. They are destroyed from last to first, so
    // the connections go before the list their callbacks write to, and both go before the GUI.
    BlocksGui mGui;
    Strings mSignals;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// Follows one widget through a switch forward, a repeated item, a switch back, a refused item and
// a jump over a block. The signals are taken after each step, so a switch that emits too much or
// too little shows at the step that caused it.
TEST_F(BlockSelectorTest, OneFamilyMovesItsTargetsBetweenBlocks)
{
    ASSERT_TRUE(Build(R"(block-start-param="Env${BLOCK_IDX}_Attack")")) << mGui.Error();
    ParamBlockSelector& selector = Selector();
    ASSERT_EQ(selector.GetFamilies().size(), 1u);
    EXPECT_EQ(selector.GetFamilies()[0].start, 100);
    // The size is the distance between the same parameter in two neighbouring blocks: Env2_Attack
    // has id 103 and Env1_Attack id 100, which gives 3.
    EXPECT_EQ(selector.GetFamilies()[0].size, 3);

    mGui.SetItem("EnvSel", 1);
    EXPECT_EQ(Bound("Decay"), mGui.Id("Env2_Decay"));
    // One switch brackets its work: BlockUpdating carries 1 when it begins and 0 when it ends, and
    // BlockUpdated comes last. A listener can use the value to tell the two calls apart.
    EXPECT_EQ(TakeSignals(), (Strings{"BlockUpdating(1)", "BlockUpdating(0)", "BlockUpdated"}));
    // The widget now edits the second block.
    mGui.Component<FixtureWidget>("Decay").SetFixtureValue(70);
    // The value goes through the widget and is read from the parameter table, so this proves that
    // edits reach the new block and not just that the id changed. A widget value of 70 is 0.7 in
    // the table.
    EXPECT_FLOAT_EQ(mGui.Value("Env2_Decay"), 0.7f);

    mGui.SetItem("EnvSel", 1);
    EXPECT_TRUE(TakeSignals().empty()) << "the same item switches nothing";
    mGui.SetItem("EnvSel", 0);
    EXPECT_EQ(Bound("Decay"), mGui.Id("Env1_Decay"));
    EXPECT_EQ(TakeSignals().size(), 3u);

    // Item 3 names a fourth block, which does not exist: refused, once, and nothing moves.
    LogCapture log({"gui"});
    mGui.SetItem("EnvSel", 3);
    EXPECT_EQ(Bound("Decay"), mGui.Id("Env1_Decay"));
    EXPECT_TRUE(TakeSignals().empty());
    // The id in the message is where Env1_Decay would have landed: 101 plus three blocks of 3 is
    // 110. The count of one also guards against the same refusal being logged repeatedly.
    EXPECT_EQ(log.CountMessage("gui", CLog::kError, "[ParamBlockSelector] sel: block 3 refused, parameter id 110 does not exist"), 1u);
    // The current block is still the one shown before the refusal. Had it advanced to 3, the next
    // switch would start from a block that no widget is on.
    EXPECT_EQ(selector.GetCurrentBlock(), 0);
    // A refusal does not block later switches. This one jumps from block 0 straight to block 2, so
    // the widget moves by two strides at once, from id 101 to 107.
    mGui.SetItem("EnvSel", 2);
    EXPECT_EQ(Bound("Decay"), mGui.Id("Env3_Decay"));
}

// Covers two separate documents. The first shifts the items by one and caps the number of blocks;
// the second mixes a target inside the blocks with one outside them.
TEST_F(BlockSelectorTest, FirstItemNoneMaxBlockAndParametersOutsideTheBlocks)
{
    // With the first item meaning none, item n shows block n - 1, counted from zero. Item 1 is
    // therefore Env1 and item 2 is Env2.
    ASSERT_TRUE(Build(R"(block-start-param="Env${BLOCK_IDX}_Attack" param-first-item-none="1" max-block="2")",
                      R"(<smartcomponent title="Decay"/>)"));
    Selector();
    mGui.SetItem("EnvSel", 1);
    EXPECT_TRUE(TakeSignals().empty()) << "item 1 is the first block, already shown";
    mGui.SetItem("EnvSel", 2);
    EXPECT_EQ(Bound("Decay"), mGui.Id("Env2_Decay"));
    mGui.SetItem("EnvSel", 0);
    EXPECT_EQ(Bound("Decay"), mGui.Id("Env2_Decay")) << "item 0 is no block";
    // Item 3 would be the third block, and Env3 does exist, so max-block="2" is what holds the
    // widget back here, not a missing parameter.
    mGui.SetItem("EnvSel", 3);
    EXPECT_EQ(Bound("Decay"), mGui.Id("Env2_Decay")) << "above max-block";

    // The attribute is what lets "Out" be a target at all: without it, the same target makes the
    // load fail, as the table of refused documents below shows.
    ASSERT_TRUE(Build(R"(block-start-param="Env${BLOCK_IDX}_Attack" ignore-params-outside-block-range="1")",
                      R"(<smartcomponent title="Decay"/><smartcomponent title="Out"/>)"));
    // This document has no "none" item, so item 2 is the third block here, while the same item was
    // the second block in the document before.
    mGui.SetItem("EnvSel", 2);
    EXPECT_EQ(Bound("Decay"), mGui.Id("Env3_Decay"));
    EXPECT_EQ(Bound("Out"), mGui.Id("Other")) << "outside every family, never moved";
}

TEST_F(BlockSelectorTest, RefusedDocumentsNameTheirFault)
{
    // One document and the outcome expected of it. An empty error means that the document must
    // load.
    struct Case
    {
        std::string attributes;
        std::string targets;
        std::string error;
        // The location the error carries; empty for the selector's own.
        std::string source = "";
    };
    const std::string selector = "actions/ParamBlockSelector";
    // The pattern's refusals are the selector's own as well.
    const std::string pattern = selector;
    const std::string decay = R"(<smartcomponent title="Decay"/>)";
    // The cases pin limits from both sides where they can: a start value of 8 loads, while 9 and
    // -1 do not. A pattern ending in two commas is refused because the empty pieces left by the
    // split carry no macro. The same pattern given twice is refused because both families cover
    // the same ids. A start value of 0 is refused because Env0_Attack has a higher id than
    // Env1_Attack, so no positive block size results.
    const Case cases[] = {
        {R"(block-start-param="Env${BLOCK_IDX}_Decay")", decay,
         "sel: block-start-param 'Env${BLOCK_IDX}_Decay' is not the first param of the block. There's at "
         "least one "
         "parameter before: 'Env1_Attack'",
         pattern},
        {R"(block-start-param="Env1_Attack")", decay,
         "sel: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the "
         "block size.",
         pattern},
        {R"(block-start-param="Env${BLOCK_IDX}_${BLOCK_IDX}")", decay,
         "sel: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE.", pattern},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack,,")", decay,
         "sel: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the "
         "block size.",
         pattern},
        {R"(block-start-param="Lfo${BLOCK_IDX}_Rate" start-value="9")", "",
         "sel: can't have a start value greater than 8 (the code needs to be changed)."},
        {R"(block-start-param="Lfo${BLOCK_IDX}_Rate" start-value="-1")", "", "sel: invalid start value.",
         selector},
        {R"(block-start-param="Lfo${BLOCK_IDX}_Rate" start-value="8")", "", ""},
        {"", decay, "sel: param_block_selector needs at least one block-start-param attribute."},
        {"", "<block/>", "sel: Attribute (block-start-param) required not defined"},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack")", "<smartcomponent/>",
         "sel: Attribute (title) required not defined"},
        {"", R"(<block block-start-param="Env${BLOCK_IDX}_Attack"/>)" + decay, ""},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack")", R"(<smartcomponent title="Missing"/>)",
         "sel: smartcomponent Missing not found."},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack")", R"(<smartcomponent title="Decay" exclude="Out"/>)",
         "sel: exclude is accepted only if include-children is true"},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack")", R"(<action title="nothing"/>)",
         "sel: action nothing not found."},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack")", R"(<smartcomponent title="Out"/>)",
         "ParamBlockSelector 'sel': Bad parameter in target \"Out\":\n  Got param Other (id 130).\n  But "
         "expected a param "
         "between Env1_Attack (id 100) and Env2_Attack (id 103).\n  You might want to add \"Out\" to the "
         "exclude list, "
         "or check the block-start-param attributes.\n"},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack,Env${BLOCK_IDX}_Attack")", decay,
         "sel: blocks managed by the same param_block_selector can't overlap !"},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack" start-value="0")", decay,
         "sel: bad parameter. 'Env0_Attack' is greater than 'Env1_Attack'", pattern},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack")", R"(<smartcomponent title="Icon"/>)",
         "sel: if include-children is false, smartcomponent \"Icon\" must be a IViewControlled."},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack")", R"(<action title="levels" include-children="1"/>)",
         "sel: include-children is not accepted on actions."},
        {R"(block-start-param="Env${BLOCK_IDX}_Attack")", R"(<action title="levels"/>)",
         "ParamBlockSelector 'sel': Bad parameter in target \"levels\":\n  Got param Osc1_Level (id 120).\n  "
         "But expected "
         "a param between Env1_Attack (id 100) and Env2_Attack (id 103).\n  You might want to add \"levels\" "
         "to the "
         "exclude list, or check the block-start-param attributes.\n"},
    };
    for (const Case& c : cases)
    {
        // The load result is compared with whether an error is expected, so accepted and refused
        // documents share one check. An accepted one has no message to examine and the loop moves
        // on.
        EXPECT_EQ(Build(c.attributes, c.targets), c.error.empty()) << c.attributes << c.targets;
        if (c.error.empty())
            continue;
        SCOPED_TRACE(c.attributes + c.targets);
        // The location is checked along with the text. A case without its own source is expected
        // to carry the selector's location.
        ExpectLocatedText(mGui.Error(), c.error, c.source.empty() ? selector : c.source);
    }

    // The macro may not exist beforehand, and does not outlive the selector's reading.
    EXPECT_FALSE(mGui.Build(Widget("Decay", "Env1_Decay"),
                            R"(<param_block_selector title="sel" param="EnvSel" block-start-param="Env${BLOCK_IDX}_Attack"/>)",
                            [](auto& builder) { builder.GetShared().AddStringConstant("BLOCK_IDX", "1", false); }));
    ExpectLocatedText(mGui.Error(), "sel: macro BLOCK_IDX is already defined. Can't use param_block_selector :(",
                      pattern);
    ASSERT_TRUE(Build(R"(block-start-param="Env${BLOCK_IDX}_Attack")"));
    // The selector defines the macro for itself while it expands its patterns. A leftover
    // definition would run into the refusal checked just above as soon as another selector was
    // read.
    EXPECT_FALSE(mGui.Builder().GetShared().mStringConstants.contains("BLOCK_IDX"));

    // An action target must be parameter-bound.
    EXPECT_FALSE(mGui.Build(Widget("Decay", "Env1_Decay"),
                            R"(<signal_dispatcher title="sd" slot_transfered="SignalAllVoid"/><param_block_selector title="sel" param="EnvSel")"
                            R"( block-start-param="Env${BLOCK_IDX}_Attack"><action title="sd"/></param_block_selector>)"));
    ExpectLocatedText(mGui.Error(), "sel: action \"sd\" is not a IViewControlled.", selector);
}

// A parameter-bound component whose children are included comes before them.
TEST_F(BlockSelectorTest, ABoundComponentWithItsChildrenIsATargetItself)
{
    // The parent and its child are bound to different parameters of the same block, so the two can
    // be told apart both in the target list and after the switch.
    ASSERT_TRUE(mGui.Build(R"(<fixture-widget title="Box" x="0" y="0" w="100" h="100" param="Env1_Sustain">)" +
                               Widget("A", "Env1_Attack") + "</fixture-widget>",
                           R"(<param_block_selector title="sel" param="EnvSel" block-start-param="Env${BLOCK_IDX}_Attack">)"
                           R"(<smartcomponent title="Box" include-children="1"/></param_block_selector>)"))
        << mGui.Error();
    Strings names;
    // A target need not have a component, hence the null check. The "?" would show such an entry
    // in a failed comparison without dereferencing a null pointer.
    for (const ParamBlockSelector::Target& target : mGui.Action<ParamBlockSelector>("sel").GetTargets())
        names.push_back(target.component != nullptr ? target.component->getName().toStdString() : "?");
    EXPECT_EQ(names, (Strings{"Box", "A"}));
    mGui.SetItem("EnvSel", 1);
    EXPECT_EQ(Bound("Box"), mGui.Id("Env2_Sustain"));
    EXPECT_EQ(Bound("A"), mGui.Id("Env2_Attack"));
}

// The children of an "include-children" target, depth first; an excluded child goes with its
// whole subtree, the exclude lists may repeat and name constants.
TEST_F(BlockSelectorTest, IncludedChildrenAreWalkedDepthFirstWithoutExcludedSubtrees)
{
    // The tree holds A, Inner with B inside, Skip with C inside, then D and E. C and E are bound
    // to a parameter outside the Env blocks, and the selector does not ignore such parameters, so
    // the load itself would fail if either were still treated as a target.
    const std::string box = R"(<smartcomponent title="Box" x="0" y="0" w="100" h="100">)" + Widget("A", "Env1_Attack") +
                            R"(<smartcomponent title="Inner" x="0" y="0" w="50" h="50">)" + Widget("B", "Env1_Sustain") +
                            R"(</smartcomponent><smartcomponent title="Skip" x="0" y="0" w="50" h="50">)" +
                            Widget("C", "Other") + "</smartcomponent>" + Widget("D", "Env1_Decay") +
                            Widget("E", "Other") + "</smartcomponent>";
    ASSERT_TRUE(mGui.Build(box,
                           R"(<param_block_selector title="sel" param="EnvSel" block-start-param="Env${BLOCK_IDX}_Attack">)"
                           R"(<smartcomponent title="Box" include-children="1" exclude="${SKIPPED}" exclude="Nope"/>)"
                           "</param_block_selector>",
                           [](test::NamedParamsBuilder& builder)
                           {
                               // The list is nested on purpose: ${SKIPPED} expands to
                               // "Skip,${LAST}", which expands again to "Skip,E" and excludes two
                               // names. The second exclude attribute, "Nope", matches no component
                               // and must not cause an error.
                               builder.GetShared().mStringConstants["SKIPPED"] = "Skip,${LAST}";
                               builder.GetShared().mStringConstants["LAST"] = "E";
                           }))
        << mGui.Error();
    Strings names;
    for (const ParamBlockSelector::Target& target : mGui.Action<ParamBlockSelector>("sel").GetTargets())
        names.push_back(target.component != nullptr ? target.component->getName().toStdString() : "?");
    // B comes before D because Inner is walked to its end before its next sibling. Box and Inner
    // are absent themselves, since they are plain components without a parameter.
    EXPECT_EQ(names, (Strings{"A", "B", "D"}));
    mGui.SetItem("EnvSel", 1);
    EXPECT_EQ(Bound("A"), mGui.Id("Env2_Attack"));
    EXPECT_EQ(Bound("B"), mGui.Id("Env2_Sustain"));
    EXPECT_EQ(Bound("D"), mGui.Id("Env2_Decay"));
}

// Families from several attributes and from "block" children (whose pattern is never split), and
// the refusals that name every family or the block size.
TEST_F(BlockSelectorTest, FamiliesComeFromEveryAttributeAndBlockChild)
{
    // The attribute appears twice in the same element. Each occurrence adds a family, and the
    // families keep the order of the attributes, not the order of their ids: Env starts at 100 and
    // still comes before Osc at 10.
    ASSERT_TRUE(Build(R"(block-start-param="Env${BLOCK_IDX}_Attack" block-start-param="Osc${BLOCK_IDX}_Start")"))
        << mGui.Error();
    const std::vector<BlockFamily>& families = mGui.Action<ParamBlockSelector>("sel").GetFamilies();
    ASSERT_EQ(families.size(), 2u);
    EXPECT_EQ(families[0].start, 100);
    EXPECT_EQ(families[1].start, 10);
    // Osc2_Start has id 25 and Osc1_Start id 10, which gives a stride of 15.
    EXPECT_EQ(families[1].size, 15);

    const std::string selector = "actions/ParamBlockSelector";
    // In a block child the comma does not separate two patterns. The whole text is one pattern,
    // which then contains the macro twice, and that is why this message appears.
    EXPECT_FALSE(Build("", R"(<block block-start-param="Env${BLOCK_IDX}_Attack,Osc${BLOCK_IDX}_Start"/>)"));
    ExpectLocatedText(mGui.Error(), "sel: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE.",
                      selector);

    // The same text as a plain attribute is split at the comma into two families. Both are
    // accepted, so the load gets as far as the target check, whose message lists the first block
    // of each family.
    EXPECT_FALSE(Build(R"(block-start-param="Env${BLOCK_IDX}_Attack,Osc${BLOCK_IDX}_Start")",
                       R"(<smartcomponent title="Out"/>)"));
    ExpectLocatedText(mGui.Error(),
                      "ParamBlockSelector 'sel': Bad parameter in target \"Out\":\n  Got param Other (id 130).\n  But "
                      "expected a param between Env1_Attack (id 100) and Env2_Attack (id 103).\n  or between "
                      "Osc1_Start (id 10) and Osc2_Start (id 25).\n  You might want to add \"Out\" to the exclude "
                      "list, or check the block-start-param attributes.\n",
                      selector);

    // Four items of 600000000 ids each pass the int range.
    EXPECT_FALSE(mGui.Build("", R"(<param_block_selector title="sel" param="EnvSel" block-start-param="Huge${BLOCK_IDX}_A"/>)",
                            [](test::NamedParamsBuilder& builder)
                            {
                                // The block size is the gap between the two first parameters:
                                // 600001000 - 1000 = 600000000. The last of the four items needs
                                // an offset of three sizes, 1800000000, and four sizes make
                                // 2400000000, above the int limit of 2147483647. The rows are
                                // added before the load because the size is worked out while the
                                // selector is built.
                                builder.mTable.mRows[1000] = {FakeParameter::Kind::Continuous, "Huge1_A", 0, 0.0f, 0.0f, {}};
                                builder.mTable.mRows[600000999] = {FakeParameter::Kind::Continuous, "Huge1_Z", 0, 0.0f,
                                                                   0.0f, {}};
                                builder.mTable.mRows[600001000] = {FakeParameter::Kind::Continuous, "Huge2_A", 0, 0.0f,
                                                                   0.0f, {}};
                            }));
    ExpectLocatedText(mGui.Error(),
                      "sel: Block size is way too big, there must be a problem in the parameters you gave.", selector);
}

// A target bound in two families moves each parameter by its own family's size; every target is
// shown from its new parameters.
TEST_F(BlockSelectorTest, EachParameterMovesByItsFamilysStride)
{
    // The dispatcher holds one parameter of each family, so a single target needs two different
    // offsets. For item 2 the Env entry moves by 2 x 3 = 6 ids and the Osc entry by 2 x 15 = 30.
    // Using one stride for the whole target would send one of them to an unrelated parameter.
    ASSERT_TRUE(mGui.Build(Widget("Decay", "Env1_Decay"),
                           R"(<data_dispatcher title="dd" param="Env1_Decay" forward_to="Osc1_P3"/>)"
                           R"(<param_block_selector title="sel" param="EnvSel" block-start-param="Env${BLOCK_IDX}_Attack")"
                           R"( block-start-param="Osc${BLOCK_IDX}_Start"><action title="dd"/><smartcomponent title="Decay"/>)"
                           "</param_block_selector>"))
        << mGui.Error();
    mGui.SetItem("EnvSel", 2);
    EXPECT_EQ(Ids(mGui.Action<IViewControlled>("dd")), (std::vector<std::int32_t>{mGui.Id("Env3_Decay"), mGui.Id("Osc3_P3")}));
    // The widget was never written to in this test, so the 60 can come only from the parameter it
    // was moved to. A switch that changed the binding without refreshing the display would fail
    // here.
    EXPECT_EQ(mGui.Component<FixtureWidget>("Decay").GetValue(), 60) << "shown from Env3_Decay";
}

// The editor has to know when a block switch is in progress. The test samples its flag from inside
// the selector's own signal, because the flag is already down again once the switch has finished.
TEST_F(BlockSelectorTest, AnEnvelopeEditorAmongTheTargetsIsToldOfEverySwitch)
{
    // A two-point editor whose first x is the block's attack; its other parameters stay put.
    std::string params = R"(<multiple_params title="X1" param="Env1_Attack"/>)";
    // The editor gets a parameter for each of its titles. These eight lie outside the Env blocks,
    // which is why the selector below must ignore parameters outside its range.
    for (const char* title : {"Y1", "X2", "Y2", "T1", "EnvelopLastActivePointIndex", "Edited Point", "Edited X", "Edited Y"})
        params += std::string(R"(<multiple_params title=")") + title + R"(" param="Editor )" + title + R"("/>)";
    const bool built = mGui.Build(R"(<multisegment title="Editor" x="0" y="0" w="280" h="140" max-points="2" segment-color="#FFE2A23A" draw-glow="0">)" + params +
                                      "</multisegment>",
                                  R"(<param_block_selector title="sel" param="EnvSel" block-start-param="Env${BLOCK_IDX}_Attack")"
                                  R"( ignore-params-outside-block-range="1"><smartcomponent title="Editor"/></param_block_selector>)",
                                  [](auto& builder)
                                  {
                                      // The ids run from 300 to 307, clear of the Env blocks that
                                      // start at 100, so the switch cannot move them. The titles
                                      // must match the list used to build the XML, since the
                                      // parameters are resolved by name.
                                      std::int32_t id = 300;
                                      for (const char* title : {"Y1", "X2", "Y2", "T1", "EnvelopLastActivePointIndex",
                                                                "Edited Point", "Edited X", "Edited Y"})
                                          builder.mTable.mRows[id++] = {FakeParameter::Kind::Continuous,
                                                                        std::string("Editor ") + title, 0, 0.0f, 0.0f, {}};
                                  });
    ASSERT_TRUE(built) << mGui.Error();
    auto& editor = mGui.Component<BasicMultiPointEnvelopEditor>("Editor");
    std::vector<bool> seen;
    // The callback holds references to the local list and the editor, so the connection is kept in
    // a local declared after both and is closed before either goes out of scope.
    const auto watch = ListenTo<void(int)>(mGui.Action<ParamBlockSelector>("sel"), "BlockUpdating",
                                           [&](int) { seen.push_back(editor.IsUpdatingParamBlock()); });
    mGui.SetItem("EnvSel", 1);
    // The editor reports true at the opening signal and false at the closing one, so it has
    // already handled each signal by the time this listener runs.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(editor.GetParamIdFromIdx(0), mGui.Id("Env2_Attack"));

    // The editor's slot is taken: a second connection is refused, and so is the load.
    ExpectLocatedText(ErrorOf([&] { mGui.Action<ParamBlockSelector>("sel").onAllGUILoaded(); }),
                      "Cannot connect signal BlockUpdating from ParamBlockSelector to slot UpdatingParamBlock from "
                      "BasicMultiPointEnvelopEditor",
                      "actions/ParamBlockSelector");
}

// ---- block modifier ----------------------------------------------------------------------------

class BlockModifierTest : public ::testing::Test
{
protected:
    // Loads a modifier named "mod" and no components, since it works on the parameters directly.
    // The optional callback gets the builder before the document is read, which is the moment to
    // add constants, styles or table rows.
    bool Build(const std::string& attributes, const std::string& children = {},
               const std::function<void(test::NamedParamsBuilder&)>& before = {})
    {
        return mGui.Build("", R"(<param_block_modifier title="mod" )" + attributes + ">" + children +
                                  "</param_block_modifier>",
                          before);
    }
    /// Builds with `style` as the predefined style "s".
    bool BuildStyled(const std::string& style, const std::string& attributes, const std::string& children = {})
    {
        // The parsed style is held by the fixture and not by a local, so that the element
        // registered with the builder still exists after this function returns.
        mStyle = std::make_unique<XmlFixture>(style);
        return Build(R"(predefined-style="s" )" + attributes, children,
                     [this](test::NamedParamsBuilder& builder) { builder.GetShared().mPredefinedStyles["s"] = mStyle->Root(); });
    }
    // Records the four paste and swap signals by name, in one list, so their relative order can be
    // checked. Call it once after each successful Build whose signals matter; the callbacks
    // capture pointers to string literals, which stay valid for the whole program.
    ParamBlockModifier& Modifier()
    {
        auto& modifier = mGui.Action<ParamBlockModifier>("mod");
        for (const char* name : {"BeforePaste", "AfterPaste", "BeforeSwap", "AfterSwap"})
            mConnections.push_back(ListenTo<void()>(modifier, name, [this, name] { mSignals.push_back(name); }));
        return modifier;
    }
    float Value(const std::string& name) { return mGui.Value(name); }

    // Declared before mGui so that it is destroyed after it: the builder was given an element of
    // this document.
    std::unique_ptr<XmlFixture> mStyle;
    BlocksGui mGui;
    Strings mSignals;
    std::vector<boost::signals2::scoped_connection> mConnections;
};

// Three blocks of 15 parameters, starting at ids 10, 25 and 40. The block numbers in the names
// count from 1, while the modifier's slots count from 0, so slot 0 is Osc1 and slot 2 is Osc3.
const std::string kOsc = R"(block-start-param="Osc${BLOCK_IDX}_Start" max-block="3")";

TEST_F(BlockModifierTest, LaysOutTheBlocksByStride)
{
    ASSERT_TRUE(Build(kOsc)) << mGui.Error();
    ParamBlockModifier& modifier = Modifier();
    EXPECT_EQ(Ids(modifier), Range(10, 54));
    // max-block is a count and the index starts at zero, so three blocks give a highest index of
    // 2.
    EXPECT_EQ(modifier.GetMaxIndex(), 2);
    EXPECT_FALSE(modifier.HasGroups());

    // Two blocks over ids 60 to 63 means two parameters in each. The start value here is well
    // above the 8 that numbered blocks accept, so that limit does not apply to alphabetical
    // indices.
    ASSERT_TRUE(Build(R"(block-start-param="Osc${BLOCK_IDX}_Start" use-alphabetical-index="1" start-value="20" max-block="2")"))
        << mGui.Error();
    EXPECT_EQ(Ids(mGui.Action<ParamBlockModifier>("mod")), Range(60, 63));

    // block-size: the first four of each block, and no first-parameter check.
    ASSERT_TRUE(Build(R"(block-start-param="Osc${BLOCK_IDX}_P1" max-block="3" block-size="2 * 2")")) << mGui.Error();
    const std::vector<std::int32_t> four{11, 12, 13, 14, 26, 27, 28, 29, 41, 42, 43, 44};
    EXPECT_EQ(Ids(mGui.Action<ParamBlockModifier>("mod")), four);

    ASSERT_TRUE(BuildStyled(R"(<style block-size="4"/>)", R"(block-start-param="Osc${BLOCK_IDX}_P1" max-block="3")"))
        << mGui.Error();
    EXPECT_EQ(Ids(mGui.Action<ParamBlockModifier>("mod")), four) << "the block size from the style";
}

// Runs the cut, copy, swap and reset slots in a row on the same blocks. Later steps work on the
// values left by earlier ones, so the order of the calls is part of the test.
TEST_F(BlockModifierTest, CutResetsTheSourceSilentlyCopyAndSwapSignal)
{
    ASSERT_TRUE(Build(kOsc));
    ParamBlockModifier& modifier = Modifier();
    // Read before the cut, because the cut resets the source and its former values could not be
    // recovered afterwards.
    const float start1 = Value("Osc1_Start");
    const float p14 = Value("Osc1_P14");

    BlocksGui::CallSlot<void(int, int)>(modifier, "CutPasteBlock", 0, 1);
    EXPECT_FLOAT_EQ(Value("Osc2_Start"), start1);
    EXPECT_FLOAT_EQ(Value("Osc2_P14"), p14);
    // 0.5 is the value a reset gives these fixture parameters. The first and the last parameter
    // are both checked, so a loop that stops one short would be noticed.
    EXPECT_FLOAT_EQ(Value("Osc1_Start"), 0.5f) << "the source is reset";
    EXPECT_FLOAT_EQ(Value("Osc1_P14"), 0.5f);
    // A cut emits neither the paste nor the swap signals, unlike the copy that follows. A listener
    // relying on BeforePaste and AfterPaste therefore hears nothing of a cut.
    EXPECT_TRUE(mSignals.empty());

    const float start3 = Value("Osc3_Start");
    BlocksGui::CallSlot<void(int, int)>(modifier, "CopyPasteBlock", 2, 0);
    EXPECT_FLOAT_EQ(Value("Osc1_Start"), start3);
    EXPECT_FLOAT_EQ(Value("Osc3_Start"), start3) << "a copy keeps its source";
    EXPECT_EQ(mSignals, (Strings{"BeforePaste", "AfterPaste"}));

    mSignals.clear();
    // Two clearly different values, so that a swap which copied in one direction only would leave
    // both sides equal and fail.
    mGui.Set("Osc2_P3", 0.9f);
    mGui.Set("Osc3_P3", 0.1f);
    BlocksGui::CallSlot<void(int, int)>(modifier, "SwapBlock", 1, 2);
    EXPECT_FLOAT_EQ(Value("Osc2_P3"), 0.1f);
    EXPECT_FLOAT_EQ(Value("Osc3_P3"), 0.9f);
    EXPECT_EQ(mSignals, (Strings{"BeforeSwap", "AfterSwap"}));

    // The swap has just left 0.9 in this parameter, so reading 0.5 afterwards can only be the work
    // of the reset.
    BlocksGui::CallSlot<void(int)>(modifier, "ResetBlock", 2);
    EXPECT_FLOAT_EQ(Value("Osc3_P3"), 0.5f);
}

// Tries equal indices, an index below zero and one just past the end, on each operation it
// concerns. The recorded signals must stay empty, which means the indices are checked before any
// "Before" signal goes out.
TEST_F(BlockModifierTest, RefusedIndicesAreLoggedAndChangeNothing)
{
    ASSERT_TRUE(Build(kOsc));
    ParamBlockModifier& modifier = Modifier();
    LogCapture log({"gui"});
    const float before = Value("Osc2_Start");
    modifier.SwapBlock(2, 2);
    modifier.PasteBlock(1, 1, false);
    modifier.PasteBlock(-1, 1, false);
    // With three blocks the highest index is 2, so 3 is the first value that must be refused. The
    // accepted paste onto index 2 at the end pins the other side of that limit.
    modifier.PasteBlock(0, 3, true);
    modifier.ResetBlock(3);
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "inLIdx: 2must be different than inRIdx:2"));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "inSrcIdx: 1must be different than inDestIdx:1"));
    EXPECT_TRUE(log.Contains("inSrcIdx -1 is outside 0 .. mMaxIndex=2"));
    EXPECT_TRUE(log.Contains("inDestIdx 3 is outside 0 .. mMaxIndex=2"));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Trying to reset slot: 3 whereas mMaxIndex=2"));
    EXPECT_TRUE(mSignals.empty());
    EXPECT_FLOAT_EQ(Value("Osc2_Start"), before);

    modifier.PasteBlock(0, 2, false);
    EXPECT_EQ(mSignals, (Strings{"BeforePaste", "AfterPaste"})) << "the last index is accepted";
}

// The two ignore elements name the same block and list P2 before P1. They must merge into one
// sorted list, whatever their order in the document.
TEST_F(BlockModifierTest, IgnoreListsAreSortedAndLeftAloneByPastes)
{
    const std::string ignores = R"(<copy_ignore block-start-param="Osc${BLOCK_IDX}_Start"><multiple_params param="Osc${BLOCK_IDX}_P2"/></copy_ignore>)"
                                R"(<copy_ignore block-start-param="Osc${BLOCK_IDX}_Start"><multiple_params param="Osc${BLOCK_IDX}_P1"/></copy_ignore>)";
    ASSERT_TRUE(Build(kOsc, ignores)) << mGui.Error();
    ParamBlockModifier& modifier = Modifier();
    // The first index is the group and the second the block family. A document without group
    // elements still has one entry here, which describes its first block.
    EXPECT_EQ(modifier.GetGroups()[0][0].copyIgnore, (std::vector<std::int32_t>{11, 12}));
    const float kept1 = Value("Osc2_P1");
    const float kept2 = Value("Osc2_P2");
    modifier.PasteBlock(0, 1, false);
    EXPECT_FLOAT_EQ(Value("Osc2_P1"), kept1);
    EXPECT_FLOAT_EQ(Value("Osc2_P2"), kept2);
    EXPECT_FLOAT_EQ(Value("Osc2_P3"), Value("Osc1_P3"));
    EXPECT_FLOAT_EQ(Value("Osc2_Start"), Value("Osc1_Start"));
}

// Uses a different ignore list for each operation: P1 is left out of pastes and P3 out of swaps.
// Data parameters and one that refuses to reset are added to the mix.
TEST_F(BlockModifierTest, ACutResetsIgnoredParametersAndASwapLeavesItsOwnIgnored)
{
    const std::string ignores = R"(<copy_ignore block-start-param="Osc${BLOCK_IDX}_Start"><multiple_params param="Osc${BLOCK_IDX}_P1"/></copy_ignore>)"
                                R"(<swap_ignore block-start-param="Osc${BLOCK_IDX}_Start"><multiple_params param="Osc${BLOCK_IDX}_P3"/></swap_ignore>)";
    ASSERT_TRUE(Build(kOsc, ignores)) << mGui.Error();
    ParamBlockModifier& modifier = Modifier();
    // P5 of each block holds data: block n, n bytes of n.
    for (int block = 1; block <= 3; ++block)
    {
        // The rows are changed after the modifier was built, so this also shows that it goes by
        // the state of a parameter at the time of the call, not at load.
        FakeParameter& row = mGui.Row("Osc" + std::to_string(block) + "_P5");
        row.mKind = FakeParameter::Kind::Data;
        row.mData.assign(static_cast<std::size_t>(block), static_cast<std::uint8_t>(block));
    }
    mGui.Row("Osc1_P2").mResettable = false;
    const float kept = Value("Osc2_P1");
    const float p2 = Value("Osc1_P2");

    BlocksGui::CallSlot<void(int, int)>(modifier, "CutPasteBlock", 0, 1);
    EXPECT_FLOAT_EQ(Value("Osc2_P1"), kept) << "ignored by the paste";
    // The ignore list protects the destination of a paste, not the source of a cut. The value of
    // Osc1_P1 is therefore not carried over to Osc2 and is lost from Osc1 as well.
    EXPECT_FLOAT_EQ(Value("Osc1_P1"), 0.5f) << "ignored, and still reset by the cut";
    EXPECT_FLOAT_EQ(Value("Osc2_P2"), p2);
    EXPECT_FLOAT_EQ(Value("Osc1_P2"), p2) << "a parameter that cannot reset is left as it is";
    // The destination had two bytes and ends with exactly one, so data is replaced as a whole,
    // with its length, and not written over the start of the old bytes.
    EXPECT_EQ(mGui.Row("Osc2_P5").mData, (std::vector<std::uint8_t>{1}));
    EXPECT_TRUE(mGui.Row("Osc1_P5").mData.empty()) << "a data parameter resets to no data";

    mGui.Set("Osc2_P3", 0.9f);
    mGui.Set("Osc3_P3", 0.1f);
    // P4 is on no ignore list and serves as the control: it must change places while P3, set up in
    // the same way, stays.
    mGui.Set("Osc2_P4", 0.8f);
    mGui.Set("Osc3_P4", 0.2f);
    BlocksGui::CallSlot<void(int, int)>(modifier, "SwapBlock", 1, 2);
    EXPECT_FLOAT_EQ(Value("Osc2_P3"), 0.9f) << "ignored by the swap";
    EXPECT_FLOAT_EQ(Value("Osc3_P3"), 0.1f);
    EXPECT_FLOAT_EQ(Value("Osc2_P4"), 0.2f);
    EXPECT_FLOAT_EQ(Value("Osc3_P4"), 0.8f);
    // The two sides have different lengths at this point, one byte left by the cut and three from
    // the setup, so the swap has to exchange the lengths too.
    EXPECT_EQ(mGui.Row("Osc2_P5").mData, (std::vector<std::uint8_t>{3, 3, 3}));
    EXPECT_EQ(mGui.Row("Osc3_P5").mData, (std::vector<std::uint8_t>{1}));
}

// Groups replace the regular stride by a first parameter named for each block. A single group adds
// nothing to the pattern, so it is treated as no groups and the layout stays 10 to 54.
TEST_F(BlockModifierTest, GroupsPickTheBlocksOneGroupKeepsTheStride)
{
    ASSERT_TRUE(Build(kOsc, R"(<group first-param-block-1="Osc1_Start"/>)")) << mGui.Error();
    EXPECT_FALSE(mGui.Action<ParamBlockModifier>("mod").HasGroups());
    EXPECT_EQ(Ids(mGui.Action<ParamBlockModifier>("mod")), Range(10, 54));

    // Three groups naming the blocks backwards: block 0 is the third oscillator.
    ASSERT_TRUE(Build(kOsc, R"(<group first-param-block-1="Osc3_Start"/><group first-param-block-1="Osc2_Start"/>)"
                            R"(<group first-param-block-1="Osc1_Start"/>)"))
        << mGui.Error();
    ParamBlockModifier& modifier = Modifier();
    EXPECT_TRUE(modifier.HasGroups());
    const float third = Value("Osc3_P4");
    // Slot 0 is Osc3 and slot 2 is Osc1 in this order of groups, so the value travels from Osc3 to
    // Osc1. Under the plain stride the same call would go the opposite way.
    modifier.PasteBlock(0, 2, false);
    EXPECT_FLOAT_EQ(Value("Osc1_P4"), third);

    const std::string error = "mod: param_block_modifier needs max-block groups of as many first-param-block- "
                              "attributes as block-start-param entries";
    // Two groups against a max-block of 3 leave one block without a first parameter.
    EXPECT_FALSE(Build(kOsc, R"(<group first-param-block-1="Osc1_Start"/><group first-param-block-1="Osc2_Start"/>)"));
    ExpectLocatedSomewhere(mGui.Error(), error);
    // The number of groups is right this time, but there are two block patterns, so each group
    // needs two first parameters. The first two groups name just one.
    EXPECT_FALSE(Build(kOsc + R"( block-start-param="Osc${BLOCK_IDX}_Level")",
                       R"(<group first-param-block-1="Osc1_Start"/><group first-param-block-1="Osc2_Start"/>)"
                       R"(<group first-param-block-1="Osc3_Start" first-param-block-2="Osc3_Level"/>)"));
    ExpectLocatedSomewhere(mGui.Error(), error);
}

// A group without its own first parameter takes the style's; the ignore lists move with each group.
TEST_F(BlockModifierTest, GroupsTakeTheStyleAndShiftTheIgnoreLists)
{
    // The ignore list is written against the pattern's first block and kept as a position within
    // the block: Osc1_P1 is one past Osc1_Start. In the group starting at Osc3_Start, id 40, it
    // becomes 41, which is Osc3_P1.
    const std::string ignore =
        R"(<copy_ignore block-start-param="Osc${BLOCK_IDX}_Start"><multiple_params param="Osc${BLOCK_IDX}_P1"/></copy_ignore>)";
    ASSERT_TRUE(BuildStyled(R"(<style first-param-block-1="Osc1_Start"/>)", kOsc,
                            ignore + R"(<group first-param-block-1="Osc3_Start"/><group first-param-block-1="Osc2_Start"/><group/>)"))
        << mGui.Error();
    ParamBlockModifier& modifier = Modifier();
    ASSERT_TRUE(modifier.HasGroups());
    EXPECT_EQ(modifier.GetGroups()[2][0].start, mGui.Id("Osc1_Start")) << "the third group from the style";
    EXPECT_EQ(modifier.GetGroups()[0][0].copyIgnore, (std::vector<std::int32_t>{mGui.Id("Osc3_P1")}));

    // Block 2 (the first oscillator) onto block 0 (the third): its ignored parameter stays.
    mGui.Set("Osc1_P1", 0.9f);
    mGui.Set("Osc3_P1", 0.1f);
    mGui.Set("Osc1_P3", 0.8f);
    // P1 and P3 both differ between source and destination. P3 must arrive, while P1 must stay
    // because the list was shifted to this group; an unshifted list would protect Osc1_P1 and let
    // Osc3_P1 be overwritten.
    modifier.PasteBlock(2, 0, false);
    EXPECT_FLOAT_EQ(Value("Osc3_P1"), 0.1f);
    EXPECT_FLOAT_EQ(Value("Osc3_P3"), 0.8f);
}

TEST_F(BlockModifierTest, RefusedDocumentsNameTheirFault)
{
    // Unlike the table for the selector, each entry here must be refused, so there is no meaning
    // for an empty error.
    struct Case
    {
        std::string attributes;
        std::string children;
        std::string error;
    };
    // Some cases sit right at a limit: a block size of 16 is one more than the 15 parameters of a
    // block. In the comma-separated pattern the second entry is valid, so the message proves that
    // each entry is checked by itself. An ignore element fails in three separate ways: no pattern,
    // an unknown first parameter, or no parameters to ignore.
    const Case cases[] = {
        {R"(block-start-param="Osc${BLOCK_IDX}_Start")", "", "Attribute (max-block) required not defined"},
        {R"(max-block="3")", "", "mod: param_block_modifier needs at least one block-start-param attribute."},
        {R"(max-block="3")", "<block/>", "mod: Attribute (block-start-param) required not defined"},
        {R"(block-start-param="Osc${BLOCK_IDX}_Start" max-block="3" start-value="9")", "",
         "mod: can't have a start value greater than 8 (the code needs to be changed)."},
        {R"(block-start-param="Osc${BLOCK_IDX}_P1" max-block="3")", "",
         "mod: block-start-param 'Osc${BLOCK_IDX}_P1' is not the first param of the block. There's at least one "
         "parameter before: 'Osc2_Start'"},
        {R"(block-start-param="Osc${BLOCK_IDX}_Start" max-block="3" block-size="16")", "",
         "mod: param_block_modifier block-size is greater than the size of the block"},
        {kOsc, R"(<swap_ignore block-start-param="Osc${BLOCK_IDX}_End"><multiple_params param="Osc1_P1"/></swap_ignore>)",
         "Osc${BLOCK_IDX}_End is not a valid param name"},
        {kOsc, R"(<swap_ignore block-start-param="Osc${BLOCK_IDX}_Start"/>)",
         "No parameters found to add to the list of parameters to ignore"},
        {R"(block-start-param="Osc2_Start,Osc${BLOCK_IDX}_Start" max-block="3")", "",
         "mod: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the block size."},
        {R"(block-start-param="Osc${BLOCK_IDX}_Start" max-block="3" start-value="-1")", "", "mod: invalid start value."},
        {R"(block-start-param="Osc${BLOCK_IDX}_Start" max-block="3" start-value="0")", "",
         "mod: bad parameter. 'Osc0_Start' is greater than 'Osc1_Start'"},
        {R"(block-start-param="Osc${BLOCK_IDX}_${BLOCK_IDX}" max-block="3")", "",
         "mod: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE."},
        {kOsc, "<copy_ignore/>", "Attribute (block-start-param) required not defined"},
        {kOsc, "<swap_ignore/>", "Attribute (block-start-param) required not defined"},
        {kOsc, R"(<copy_ignore block-start-param="Osc${BLOCK_IDX}_Start"><multiple_params/></copy_ignore>)",
         "Attribute (param) required not defined"},
    };
    // Every refusal, the pattern's and the required attributes' included, is the modifier's own.
    const std::string modifier = "actions/ParamBlockModifier";
    for (const Case& c : cases)
    {
        // A document that loads by mistake is reported with its own text, and the loop still goes
        // on to the remaining cases.
        EXPECT_FALSE(Build(c.attributes, c.children)) << c.attributes << c.children;
        SCOPED_TRACE(c.attributes + c.children);
        ExpectLocatedText(mGui.Error(), c.error, modifier);
    }
    EXPECT_FALSE(mGui.Build("", R"(<param_block_modifier title="mod" )" + kOsc + "/>",
                            [](auto& builder) { builder.GetShared().AddStringConstant("BLOCK_IDX", "1", false); }));
    ExpectLocatedText(mGui.Error(), "mod: macro BLOCK_IDX is already defined. Can't use param_block_modifier :(",
                      modifier);
}

// ---- copy selector -----------------------------------------------------------------------------

/// The undo history of the copy tests: the names of the transactions opened, in order.
class NamingUndo : public KeptUndo
{
public:
    // Notes the name and then passes the call on. Without the second step no transaction would be
    // open, and the checks for an open or closed step would have nothing to report.
    void BeginNamedTransaction(const std::string& name, bool reverse) override
    {
        mOpened.push_back(name);
        KeptUndo::BeginNamedTransaction(name, reverse);
    }
    Strings mOpened;
};

// Exists to hand the recording undo history to the GUI. It owns the history, so the pointer it
// returns is valid only as long as this object lives.
class NamingPresets : public IPresetManager
{
public:
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    NamingUndo mUndo;
};

class CopySelectorTest : public ::testing::Test
{
protected:
    // Three copy icons in a row, each 20 by 20 and with the text "own", so that a test can tell
    // when that text has been replaced. Their indices count from 1, whereas GetIcons() counts from
    // 0: "Icon3" is element 2. "Plain" is a component that is not a copy icon, for the refusal
    // test.
    static std::string Icons()
    {
        std::string icons;
        for (int i = 1; i <= 3; ++i)
            icons += R"(<copyicon title="Icon)" + std::to_string(i) + R"(" index=")" + std::to_string(i) +
                     R"(" text="own" x=")" + std::to_string(20 * i) + R"(" y="0" w="20" h="20"/>)";
        return icons + R"(<smartcomponent title="Plain" x="80" y="0" w="20" h="20"/>)";
    }
    // Gives the selector's parameters in the order index, selection flags, link flags. The total
    // is 4 plus the number of links: 7 with all three and 4 with none. It is static because Build
    // uses it in a default argument, where no object is available.
    static std::string Params(int links)
    {
        std::string params = R"(<multiple_params param="CopyIdx"/>)";
        for (int i = 1; i <= 3; ++i)
            params += R"(<multiple_params param="CopySel)" + std::to_string(i) + R"("/>)";
        for (int i = 1; i <= links; ++i)
            params += R"(<multiple_params param="CopyLink)" + std::to_string(i) + R"("/>)";
        return params;
    }
    // Wires the selector and the copier into a loop. The selector's TrigCopy and TrigPaste drive
    // the copier's slots, and the copier's PasteSignalVoid returns to the selector's PasteDone.
    // Passing false for pasteDone cuts the return path, so a test can look at the state in which a
    // paste has been triggered and not yet confirmed. An "@" in the transaction name stands for
    // the index of the icon pasted onto.
    bool Build(const std::string& attributes, const std::string& params = Params(3),
               const std::string& components = R"(<component name="Icon1"/><component name="Icon2"/><component name="Icon3"/>)",
               const std::string& transaction = "Paste Env @", bool pasteDone = true)
    {
        return mGui.Build(Icons(),
                          R"(<param_copier title="copier" selectors_count="3"><multiple_params param="CopySel1"/>)"
                          R"(<multiple_params param="CopySel2"/><multiple_params param="CopySel3"/>)"
                          R"(<multiple_params param="Env1_Attack"/><multiple_params param="Env1_Sustain"/>)"
                          R"(<multiple_params param="CopyIdx"/></param_copier>)"
                          R"(<copyselector title="copy" nb-components="3" transaction_name=")" + transaction + "\" " +
                              attributes + ">" + params + components +
                              R"(</copyselector><connect src="copy" signal="TrigCopy" dest="copier" slot="Copy"/>)"
                              R"(<connect src="copy" signal="TrigPaste" dest="copier" slot="Paste"/>)" +
                              (pasteDone ? R"(<connect src="copier" signal="PasteSignalVoid" dest="copy" slot="PasteDone"/>)"
                                         : std::string()));
    }
    // Presses and releases at the same point, the centre of a 20 by 20 icon, so it counts as a
    // click and not a drag. The handlers are called directly, which means that it works on a
    // hidden icon too. The argument counts from 1, like the icon titles.
    void Click(int icon)
    {
        auto& component = mGui.Component<CopyIcon>("Icon" + std::to_string(icon));
        const juce::Point<float> centre{10.0f, 10.0f};
        component.mouseDown(MouseOn(component, centre, centre));
        component.mouseUp(MouseOn(component, centre, centre));
    }
    // Reads the three selection flags as "0" or "1", so that a failed comparison prints the whole
    // pattern at once.
    Strings Selection()
    {
        Strings values;
        for (int i = 1; i <= 3; ++i)
            values.push_back(std::to_string(static_cast<int>(mGui.Value("CopySel" + std::to_string(i)))));
        return values;
    }

    // Must be declared before mGui, which receives its address on construction and is destroyed
    // first.
    NamingPresets mPresets;
    BlocksGui mGui{&mPresets};
};

TEST_F(CopySelectorTest, TwoClicksCopyABlockInsideOneNamedStep)
{
    ASSERT_TRUE(Build(R"(show-on-copy="1")")) << mGui.Error();
    auto& selector = mGui.Action<CopySelector>("copy");
    // The icons are hidden by hand first, because otherwise their being visible after the click
    // would prove nothing.
    for (CopyIcon* icon : selector.GetIcons())
        icon->setVisible(false);
    const float attack = mGui.Value("Env1_Attack");
    // A precondition of the test: if the two attacks were equal from the start, the check after
    // the paste would pass even if nothing had been copied.
    ASSERT_NE(mGui.Value("Env3_Attack"), attack);

    Click(1);
    EXPECT_EQ(selector.GetMode(), 1);
    // The index is stored as a fraction of the three icons: icon 1 gives 1/3, and the return to
    // index 0 after the paste gives 0.
    EXPECT_EQ(mGui.Row("CopyIdx").mValue, 1.0f / 3.0f);
    EXPECT_EQ(Selection(), (Strings{"1", "0", "0"}));
    for (CopyIcon* icon : selector.GetIcons())
        EXPECT_TRUE(icon->isVisible()) << "shown on the first click";

    // The second click does everything in one call: it opens the undo step, triggers the copier,
    // and gets PasteDone back through the connection. That is why the step is already closed and
    // the mode back to 0 on the lines that follow.
    Click(3);
    EXPECT_EQ(mPresets.mUndo.mOpened, (Strings{"Paste Env 3"}));
    EXPECT_FALSE(mPresets.mUndo.IsNamedTransactionOpen()) << "closed by PasteDone";
    EXPECT_FLOAT_EQ(mGui.Value("Env3_Attack"), attack);
    EXPECT_FLOAT_EQ(mGui.Value("Env3_Sustain"), mGui.Value("Env1_Sustain"));
    EXPECT_EQ(selector.GetMode(), 0);
    EXPECT_EQ(selector.GetCurrentIndex(), 0u) << "back to the first index";
    EXPECT_EQ(mGui.Row("CopyIdx").mValue, 0.0f);
    EXPECT_TRUE(selector.GetIcons()[2]->isVisible()) << "the pasted icon blinks";
    EXPECT_FALSE(selector.GetIcons()[0]->isVisible());
    EXPECT_FALSE(selector.GetIcons()[1]->isVisible());
}

// After a paste with show-on-copy the icons are hidden again, except for those that still have a
// reason to be seen. Here icon 1 has none, icon 2 is active and icon 3 has just been pasted onto.
TEST_F(CopySelectorTest, AnActiveIconStaysShownAfterThePaste)
{
    ASSERT_TRUE(Build(R"(show-on-copy="1")")) << mGui.Error();
    auto& selector = mGui.Action<CopySelector>("copy");
    for (CopyIcon* icon : selector.GetIcons())
        icon->setVisible(false);
    Click(1);
    // The status is set between the two clicks, so it has to be read when the paste ends and not
    // remembered from the first click.
    selector.GetIcons()[1]->UpdateStatus(1, CopyIcon::kActive);
    Click(3);
    EXPECT_EQ(selector.GetMode(), 0);
    EXPECT_FALSE(selector.GetIcons()[0]->isVisible());
    EXPECT_TRUE(selector.GetIcons()[1]->isVisible()) << "its status is active";
    EXPECT_TRUE(selector.GetIcons()[2]->isVisible()) << "the pasted icon blinks";
}

// Runs without the PasteDone connection, so the selector is never told that its paste has ended.
// The selector therefore stays ready to paste, and the clicks after the first are all paste
// clicks.
TEST_F(CopySelectorTest, ASecondPasteClickBeforePasteDoneOpensNoStep)
{
    ASSERT_TRUE(Build("", Params(3), R"(<component name="Icon1"/><component name="Icon2"/><component name="Icon3"/>)",
                      "Paste Env @", false))
        << mGui.Error();
    Click(1);
    Click(2);
    EXPECT_EQ(mPresets.mUndo.mOpened, (Strings{"Paste Env 2"}));
    // Closes the step from outside, without the selector's knowledge. The next click still counts
    // the old step as its own and opens none; only the click after that opens a new one, named
    // after icon 3.
    mPresets.mUndo.EndNamedTransaction(false);
    Click(3);
    EXPECT_EQ(mPresets.mUndo.mOpened, (Strings{"Paste Env 2"})) << "the step of the first paste click was still its own";
    Click(3);
    EXPECT_EQ(mPresets.mUndo.mOpened, (Strings{"Paste Env 2", "Paste Env 3"}));
}

TEST_F(CopySelectorTest, AnEmptyTransactionNameNamesTheStepAfterTheSelector)
{
    ASSERT_TRUE(Build("", Params(3), R"(<component name="Icon1"/><component name="Icon2"/><component name="Icon3"/>)", ""))
        << mGui.Error();
    Click(1);
    Click(2);
    // Two clicks make one complete copy and paste, so exactly one name is recorded. It is the
    // title of the copyselector element.
    EXPECT_EQ(mPresets.mUndo.mOpened, (Strings{"copy"}));
}

TEST_F(CopySelectorTest, LinkFlagsSelectEveryLinkedIconAndTheIndexMayStay)
{
    ASSERT_TRUE(Build(R"(reset-to-first-index="0")"));
    auto& selector = mGui.Action<CopySelector>("copy");
    mGui.Set("CopyLink2", 1.0f);
    mGui.Set("CopyLink3", 1.0f);
    EXPECT_EQ(selector.GetLinkFlags(), (std::vector<bool>{false, true, true}));

    Click(1);
    // Called directly with the index instead of through a click. Icon 2 is linked, so icon 3 is
    // selected with it although nobody touched it, and icon 1 loses its selection because its own
    // link flag is off.
    selector.Select(2); // paste mode, a linked target: every linked icon is selected
    EXPECT_EQ(Selection(), (Strings{"0", "1", "1"}));
    selector.PasteDone();
    // With the reset switched off the index stays on the icon pasted onto, whereas the default in
    // the first test of this group returns it to 0. The mode goes back to 0 in both.
    EXPECT_EQ(selector.GetCurrentIndex(), 2u);
    EXPECT_EQ(selector.GetMode(), 0);
    EXPECT_TRUE(selector.GetIcons()[1]->isVisible());
    EXPECT_TRUE(selector.GetIcons()[2]->isVisible());
}

TEST_F(CopySelectorTest, TheThreeIconTextsFollowTheMode)
{
    // Fetches the selector and its icons on each call, so one lambda serves to read the texts
    // before, between and after the clicks.
    const auto texts = [this]
    {
        Strings all;
        for (CopyIcon* icon : mGui.Action<CopySelector>("copy").GetIcons())
            all.push_back(icon->GetText());
        return all;
    };
    ASSERT_TRUE(Build(R"(reset-to-first-index="0" copy-text="Copy" copied-text="Copied" paste-text="Paste")"))
        << mGui.Error();
    EXPECT_EQ(texts(), (Strings{"Copy", "Copy", "Copy"}));
    Click(2);
    // While a copy is pending, the chosen icon shows the copied text and the other two offer to
    // paste. Once the paste is done, all three return to the copy text.
    EXPECT_EQ(texts(), (Strings{"Paste", "Copied", "Paste"}));
    Click(3);
    EXPECT_EQ(texts(), (Strings{"Copy", "Copy", "Copy"}));
}

// The texts are used only as a complete set of three. With copied-text missing, the other two are
// not applied either, and the icons end up blank instead of keeping the text "own".
TEST_F(CopySelectorTest, TwoOfTheThreeTextsLeaveEveryIconWithoutText)
{
    ASSERT_TRUE(Build(R"(copy-text="Copy" paste-text="Paste")")) << mGui.Error();
    for (CopyIcon* icon : mGui.Action<CopySelector>("copy").GetIcons())
        EXPECT_EQ(icon->GetText(), "") << "the icon's own text is replaced";
    // A text written since is replaced again at the mode change.
    mGui.Action<CopySelector>("copy").GetIcons()[2]->SetText("later");
    // The click changes the mode, and that writes the texts of all the icons again, so a text set
    // by other code in the meantime does not survive it.
    Click(1);
    for (CopyIcon* icon : mGui.Action<CopySelector>("copy").GetIcons())
        EXPECT_EQ(icon->GetText(), "");
}

TEST_F(CopySelectorTest, RefusedDocumentsNameTheirFault)
{
    struct Case
    {
        std::string params;
        std::string components;
        std::string error;
    };
    const std::string three = R"(<component name="Icon1"/><component name="Icon2"/><component name="Icon3"/>)";
    // The parameter counts are tested around the accepted totals: 2 is too few, 8 is one more than
    // the 7 of a full set, and 4, with no link flags, loads. A component is refused when it has no
    // name, when the name is unknown, and when it is not a copy icon.
    const Case cases[] = {
        {R"(<multiple_params param="CopyIdx"/><multiple_params param="CopySel1"/>)", three,
         "[Copy Selector] invalid number of parameters : 2"},
        {Params(3) + R"(<multiple_params param="Other"/>)", three, "[Copy Selector] invalid number of parameters : 8"},
        {Params(0), three, ""},
        {Params(3), R"(<component/>)", "Attribute (name) required not defined"},
        {Params(3), R"(<component name="Nowhere"/>)", "[Copy Selector] Component Nowhere does not exist."},
        {Params(3), R"(<component name="Icon1"/><component name="Plain"/>)",
         "[Copy Selector] Component Plain is not an CopyIcon."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Build("", c.params, c.components), c.error.empty()) << c.params << c.components;
        if (!c.error.empty())
        {
            SCOPED_TRACE(c.params + c.components);
            // The location here is the qualified name of the creating function, not a path as for
            // the block selector and the block modifier.
            ExpectLocatedText(mGui.Error(), c.error, "Corvane::JuceCorvaneLib::CopySelector::Create");
        }
    }
}

} // namespace
