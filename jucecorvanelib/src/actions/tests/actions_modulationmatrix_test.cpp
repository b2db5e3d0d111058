// The modulation-matrix manager built by the real builder over a matrix of three sources and two
// destinations (a modulable button and a modulation slider), amounts from id 1000: the cell
// layout, the set-up checks, the selection sequences, hovering on the actions' clock, the
// assignment signals and colours, the side chain, the remove menu, locks and group routing.

#include "jucecorvanelib/src/actions/tests/helpers/ManualActionClock.h"
#include "jucecorvanelib/src/actions/tests/helpers/MenuAnswer.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/actions/ModulationManager.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/buttons/ModulableButton.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithModulationDisplay.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::MenuAnswer;
using test::PagesGui;
using test::WidgetTestBuilder;

namespace
{

// A cell id is the family's first id plus destination times three plus source, so source 2 on
// destination 1 is 1000 + 1 * 3 + 2 = 1005. The bases lie a hundred apart, so the six-cell blocks
// cannot overlap and an id in a failed expectation tells its family.
constexpr std::int32_t kAmount = 1000;     // cells 1000..1005: destination 0 two-step, destination 1 continuous
// Item 0 means no source, so the parameter needs one item more than there are sources: three
// sources, four items. The destination parameter follows the same rule with two destinations and
// three items.
constexpr std::int32_t kSource = 1100;     // four items
constexpr std::int32_t kDest = 1101;       // three items
constexpr std::int32_t kActivated = 1200;  // cells 1200..1205
// None plus three sources would need four items. The fifth leaves item 4 as a choice that names no
// source of this matrix, which the side-chain test relies on.
constexpr std::int32_t kSidechain = 1300;  // cells, five items
constexpr std::int32_t kDepth = 1400;      // cells

// These ids are the bindings before the manager changes any: a0 to a2 start on destination 1's
// cells 1003 to 1005, and both destinations on source 0's cells, 1000 and 1003. In a component's
// parameter list the param attribute is entry 0 and the multiple_params follow it, so d0 holds 900
// at entry 0 and its amount at entry 1. Tests that read bound ids depend on this order.
const std::string kWidgets = R"(
    <buttoncontrolled title="t0" x="0" y="0" w="20" h="20" param="1100" bg-color="#FF00FF00"/>
    <buttoncontrolled title="t1" x="20" y="0" w="20" h="20" param="1100"/>
    <buttoncontrolled title="t2" x="40" y="0" w="20" h="20" param="1100"/>
    <softbar title="a0" x="0" y="30" w="100" h="20" horizontal="1" param="1003"/>
    <softbar title="a1" x="0" y="50" w="100" h="20" horizontal="1" param="1004"/>
    <softbar title="a2" x="0" y="70" w="100" h="20" horizontal="1" param="1005"/>
    <modbutton title="d0" x="120" y="0" w="20" h="20" param="900"><multiple_params param="1000"/></modbutton>
    <softbar title="d1" x="120" y="30" w="200" h="20" param="901" type="modulation" horizontal="1">
      <multiple_params param="1003" title="mod-amount"/></softbar>
    <buttoncontrolled title="s0" x="150" y="0" w="20" h="20" param="1101"/>
    <buttoncontrolled title="s1" x="170" y="0" w="20" h="20" param="1101"/>)";

// The title ties the id to one of the manager's families. Leaving a family out of the concatenated
// string is how a test builds a manager without it.
std::string Param(const char* title, std::int32_t id)
{
    return std::string("<multiple_params title=\"") + title + "\" param=\"" + std::to_string(id) + "\"/>";
}

// Document order gives the index: t0 is source 0 and shows its amount on a0, and so on. Reordering
// the nodes would shift the expected cell ids and the menu names.
const std::string kSources = R"(<src title="t0" amount="a0"/><src title="t1" amount="a1"/><src title="t2" amount="a2"/>)";
const std::string kDests = R"(<dest title="d0" select="s0"/><dest title="d1" select="s1"/>)";

/// The fixture's parameters; the current source has `sourceItems` items.
void AddRows(WidgetTestBuilder& builder, int sourceItems)
{
    // A reference, so the rows land in the builder's own table before the components are built on
    // it.
    auto& rows = builder.mTable.mRows;
    const auto row = [&](std::int32_t id, int items, float value)
    {
        // The item count alone picks the kind: zero items gives a continuous parameter, any
        // positive count a discrete one.
        rows[id] = {items > 0 ? FakeParameter::Kind::Discrete : FakeParameter::Kind::Continuous, "P", items, value,
                    value, {}};
    };
    row(900, 0, 0.0f);
    row(901, 0, 0.5f);
    // Cells 0 to 2 belong to destination 0 and are two-step with a neutral value of 0. Cells 3 to
    // 5 belong to destination 1 and are continuous with a neutral value of 0.5. A cell counts as
    // assigned once it leaves its neutral value, so a fresh table has nothing assigned.
    for (int cell = 0; cell < 6; ++cell)
    {
        row(kAmount + cell, cell < 3 ? 2 : 0, cell < 3 ? 0.0f : 0.5f);
        row(kActivated + cell, 0, 1.0f);
        row(kSidechain + cell, 5, 0.0f);
        row(kDepth + cell, 0, 0.0f);
    }
    row(kSource, sourceItems, 0.0f);
    row(kDest, 3, 0.0f);
    builder.mTable.mItemNames[kSource] = {"None", "LFO 1", "LFO 2", "Env"};
    // Keeps the names as many as the items: 3 drops Env, 2 leaves None and LFO 1, and 5 adds an
    // empty name.
    builder.mTable.mItemNames[kSource].resize(static_cast<std::size_t>(sourceItems));
}

// Builds one interface with the manager titled mm, records its signals as text and wraps the
// gestures and parameter writes the tests repeat. A test that needs a second manager makes its own
// PagesGui, and the helpers here do not reach that one.
class ModulationMatrixTest : public ::testing::Test
{
protected:
    /// The fixture matrix; `params` the manager's parameter children, `sourceItems` the current
    /// source's item count.
    bool Build(const std::string& attributes, const std::string& params, const std::string& children,
               int sourceItems = 4, const std::string& extraWidgets = "",
               const std::function<void(WidgetTestBuilder&)>& before = {})
    {
        // Returns false when the document is refused, with the reason left in mGui.Error(). The
        // children string is put inside the manager element after the parameters, so it may hold
        // src, dest, misc, slot and signal nodes.
        const bool built = mGui.Build(
            kWidgets + extraWidgets,
            "<modulationmanager title=\"mm\" " + attributes + ">" + params + children + "</modulationmanager>",
            [&](WidgetTestBuilder& builder)
            {
                // The standard rows go in first, so `before` can add rows or overwrite values such
                // as the selection found at construction.
                AddRows(builder, sourceItems);
                if (before)
                    before(builder);
            });
        if (!built)
            return false;
        // Listeners are attached after the build, so signals sent during construction are not
        // recorded. A name the manager does not offer in this configuration is passed over. The
        // payload counts from one with 0 for none: FocusedSrc(3) is source 2 and HoveredDest(2) is
        // destination 1. Capturing the name pointer by value is sound because string literals live
        // as long as the program.
        for (const char* name : {"FocusedSrc", "HoveredDest", "AtLeastOneSrcAssignedToCurrentDst"})
            if (SignalSlotEntry entry; Manager().GetSignal(name, entry))
                mConnections.push_back(test::ListenTo<void(int)>(Manager(), name, [this, name](int v) {
                    mSignals.push_back(std::string(name) + "(" + std::to_string(v) + ")");
                }));
        // Offered when signal-assigned-to-dst is set. Unlike the signals above, its second number
        // is the plain source index: Assigned(1,2) says that source 2 is assigned.
        if (SignalSlotEntry entry; Manager().GetSignal("SrcAssignedToCurrentDst", entry))
            mConnections.push_back(test::ListenTo<void(int, int)>(
                Manager(), "SrcAssignedToCurrentDst", [this](int assigned, int source) {
                    mSignals.push_back("Assigned(" + std::to_string(assigned) + "," + std::to_string(source) + ")");
                }));
        return true;
    }
    /// The whole fixture: every family but the side chain, with the assignment signals.
    bool BuildMatrix(const std::string& attributes = R"(signal-assigned-to-dst="1" allow-rm-popup="1")")
    {
        return Build(attributes, Param("first-amount", kAmount) + Param("current-mod-src", kSource) +
                                     Param("current-mod-dest", kDest) + Param("first-activated", kActivated),
                     kSources + kDests);
    }
    // The lookup is by title, so it needs a successful build first.
    ModulationManager& Manager() { return mGui.Action<ModulationManager>("mm"); }
    FakeParameterTable& Table() { return mGui.Builder().mTable; }
    float Value(std::int32_t id) { return Table().Find(id)->mValue; }
    // Writes the middle of the item's quarter: source 2 is item 3, and (3 + 0.5) / 4 = 0.875. The
    // divisor fits the default of four items. The write goes through the table, so the manager
    // reacts as it would to a change from outside.
    void SelectSource(int source) { Table().SetValue(kSource, (static_cast<float>(source + 1) + 0.5f) / 4.0f); }
    // With three items the values are 0, 0.5 and 1, so destination 0 writes 0.5 and destination 1
    // writes 1. Passing -1 gives 0, no destination.
    void SelectDest(int dest) { Table().SetValue(kDest, static_cast<float>(dest + 1) / 2.0f); }
    // Hands over the record and leaves it empty, so the next expectation sees only what was sent
    // since. Tests call it without using the result to drop the signals of their set-up.
    std::vector<std::string> TakeSignals() { return std::exchange(mSignals, {}); }
    ModulableButton& Button0() { return dynamic_cast<ModulableButton&>(mGui.Component("d0")); }
    /// The id entry `entry` of component `name`'s parameter list holds.
    std::int32_t BoundId(const std::string& name, int entry)
    {
        // Shows which cell a component is bound to right now. The dynamic_cast to a reference
        // throws for a component without parameters, which fails the test instead of reading a
        // wrong object.
        return dynamic_cast<IViewControlled&>(mGui.Component(name)).GetParamIdFromIdx(entry);
    }
    juce::MouseEvent EventOn(const std::string& name, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        SmartComponent& component = mGui.Component(name);
        // The centre serves both as the current and as the pressed position, so the event
        // describes a pointer that has not been dragged.
        const juce::Point<float> centre = component.getLocalBounds().getCentre().toFloat();
        return MouseOn(component, centre, centre, mods);
    }
    // Calls the manager's handler directly, so hovering can be tested even where the manager was
    // built without hover-on-src. That the components report by themselves has its own test below.
    void Enter(const std::string& name) { Manager().onSmartComponentMouseEnter(&mGui.Component(name), EventOn(name)); }
    void Exit(const std::string& name) { Manager().onSmartComponentMouseExit(&mGui.Component(name), EventOn(name)); }

    // Members are destroyed in reverse order, so the connections are cut before the interface
    // goes, and nothing the manager sends while being torn down reaches the record. Keep mGui
    // declared ahead of mConnections.
    PagesGui mGui;
    std::vector<boost::signals2::scoped_connection> mConnections;
    std::vector<std::string> mSignals;
};

// Checks the id arithmetic at its far corner and just past each edge. An index out of range gives
// -1 and a logged error, not the id of a neighbouring cell.
TEST_F(ModulationMatrixTest, CellsAreDestinationMajorBlocksOfTheSources)
{
    ASSERT_TRUE(BuildMatrix()) << mGui.Error();
    ModulationManager& manager = Manager();
    // The capture has to exist before the failing lookups, since it collects what is logged while
    // it lives.
    LogCapture log({"param"});
    EXPECT_EQ(manager.GetModParamId(kAmount, 2, 1), 1005);
    // Without the range check, source 3 on destination 0 would come out as 1000 + 3 = 1003, which
    // is the valid cell of source 0 on destination 1.
    EXPECT_EQ(manager.GetModParamId(kAmount, 3, 0), -1);
    EXPECT_TRUE(log.HasMessage("param", CLog::kError, "ModulationManager: out of range src index."));
    EXPECT_EQ(manager.GetModParamId(kAmount, 0, 2), -1);
    EXPECT_TRUE(log.HasMessage("param", CLog::kError, "ModulationManager: out of range dest index."));
    // A family that is not configured has first id -1, and the lookup passes that on as -1 instead
    // of adding an offset to it.
    EXPECT_EQ(manager.GetModParamId(-1, 0, 0), -1);
    // The title buttons write their own source, the selects their destination.
    EXPECT_FLOAT_EQ(dynamic_cast<ButtonControlled&>(mGui.Component("t2")).mOnValue, 1.0f);
    // The value a button writes is its item over the last item: t2 is item 3 of 0 to 3, so 3 / 3 =
    // 1, and s0 is item 1 of 0 to 2, so 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(dynamic_cast<ButtonControlled&>(mGui.Component("s0")).mOnValue, 0.5f);
}

// The first amount and the current source are the two mandatory parameters. An absent family
// answers -1 at both steps, so the result of GetFirstId can be handed on to GetModParamId without
// a check in between.
TEST_F(ModulationMatrixTest, TwoParametersAreEnoughAndTheOptionalFamiliesStayAbsent)
{
    ASSERT_TRUE(Build("", Param("first-amount", kAmount) + Param("current-mod-src", kSource), kSources + kDests))
        << mGui.Error();
    for (const auto family : {ModulationManager::kCurrentDest, ModulationManager::kFirstActivated,
                              ModulationManager::kFirstDestAssigned, ModulationManager::kFirstSidechain,
                              ModulationManager::kFirstSidechainAmount, ModulationManager::kFirstSidechainActivated})
    {
        EXPECT_EQ(Manager().GetFirstId(family), -1) << family;
        EXPECT_EQ(Manager().GetModParamId(Manager().GetFirstId(family), 0, 0), -1);
    }
}

// Each case breaks one rule in a document that is otherwise complete enough to reach the check in
// question, and the message is compared to make sure that this very check refused it. A new check
// placed ahead of an old one can therefore change which message a case gets.
TEST_F(ModulationMatrixTest, TheDocumentsFaultsAreRefused)
{
    const std::string two = Param("first-amount", kAmount) + Param("current-mod-src", kSource);
    struct Case
    {
        std::string attributes;
        std::string params;
        std::string children;
        // Has to be the number of src nodes plus one, or the item count check answers before the
        // fault under test. Cases with kSources use 4 and cases with a single src use 2; the first
        // case breaks the rule on purpose with 3.
        int sourceItems;
        std::string message;
        // Where the error is reported from. The transparent colour case overrides it because that
        // message comes from Create.
        std::string source = "actions/ModulationManager";
    };
    const std::string plain = R"(<smartcomponent title="plain" x="0" y="90" w="10" h="10"/>
        <signalless-view title="w" x="10" y="90" w="10" h="10"/>)";
    const Case cases[] = {
        {"", two, kSources + kDests, 3,
         "mm: modulationmanager has 3 sources, but the param for current mod source has 3 discrete values. It should "
         "have 4 values. (counting the value 0 for no src)"},
        {"", Param("first-amount", kAmount), kSources, 4,
         "mm: ModulationManager requires at least 2 parameters: first mod amount and current mod src"},
        {R"(src-color-default="#00FFFFFF")", two, kSources, 4,
         "Cannot use transparentwhite colour for attribute src-color-default on component mmas it is the default "
         "value",
         "Corvane::JuceCorvaneLib::ModulationManager::Create"},
        {"", two, kSources + R"(<dest title="d0" group="1,2,3,4"/>)", 4,
         "mm: dests are currently limited to 3 groups maximum."},
        {"", two, kSources + R"(<dest title="d0"/><dest title="d0"/>)", 4,
         "mm: title Component d0 already used in another select or in another title"},
        {"", two, kSources + R"(<dest title="d0" select="d0"/>)", 4,
         "mm: Component d0 already used in another select or in a title"},
        {"", two, kSources + R"(<dest title="t0"/>)", 4, "mm: Component t0 doesn't have a parameter for modulation amount."},
        {"", two, kSources + R"(<dest title="d1"><dest title="d0"/></dest>)", 4,
         "[ModulationManager]mm: <dest/> nodes should either have attibutes or child nodes, but not both."},
        {"", two, kSources + R"(<dest title="plain"/>)", 4, "mm: Component plain doesn't control a parameter."},
        {"", two, R"(<src title="t0" amount="plain"/>)", 2, "mm: Amount Component plain doesn't control a parameter."},
        {"", two + Param("current-mod-dest", kDest), kSources + R"(<dest title="d0"/>)", 4,
         "mm: modulationmanager has 1 destinations, but the param for current mod dest has 3 discrete values. It "
         "should have 2 values. (counting the value 0 for no dest)"},
        {"", two, R"(<src title="t0" amount="w"/>)", 2,
         "ModulationManager: Src Amount component should have a signal ParameterValueChangedWithParamId"},
        {"", two + Param("first-sidechain-amount", kDepth), R"(<src title="t0" sc-amount="w"/>)", 2,
         "ModulationManager: Src SC Amount component should have a signal ParameterValueChangedWithParamId"},
        {"", two + Param("first-sidechain", kSidechain), R"(<src title="t0" sidechain="w"/>)", 2,
         "ModulationManager: Src SC component should have a signal ParameterValueChangedWithParamId"},
        {"", two + Param("first-activated", kActivated), R"(<src title="t0" activated="w"/>)", 2,
         "ModulationManager: Src Activated component should have a signal ParameterValueChangedWithParamId"},
        {"", two, R"(<src title="a0"/>)", 2, "Mandatory component a0 has wrong type. Must be a ButtonControlled."},
        {"", two + Param("first-sidechain-amount", kDepth), R"(<src title="t0" sc-amount="plain"/>)", 2,
         "Mandatory component plain has wrong type. Must be a IViewControlled."},
        {"", two, kSources + R"(<dest title="nowhere"/>)", 4, "Mandatory component nowhere not found."},
        {"", two, kSources + R"(<dest title="d0" select="nowhere"/>)", 4, "Mandatory component nowhere not found."},
        {"", two, R"(<src title="nowhere"/>)", 2, "Mandatory component nowhere not found. Must be a ButtonControlled."},
        {"", two, R"(<src title="t0" amount="nowhere"/>)", 2, "Mandatory component nowhere not found."},
        {"", two, R"(<src title="t0" activated="nowhere"/>)", 2,
         "Mandatory component nowhere not found. Must be a IViewControlled."},
        {"", two, kSources + R"(<misc title="t0,nowhere" group="5"/>)", 4, "Mandatory component nowhere not found."},
        {"", two, kSources + R"(<misc group="5"/>)", 4, "Attribute (title) required not defined"},
        {"", two, kSources + R"(<misc title="t0"/>)", 4, "Attribute (group) required not defined"},
        {"", two, R"(<src title="s0"/>)", 2,
         "mm: src 0: component s0 should be a buttoncontrolled connected to the current-mod-src param."},
        {"", two + Param("current-mod-dest", kDest), kSources + R"(<dest title="d0" select="t0"/><dest title="d1"/>)",
         4, "mm: dest 0: 'select' component t0 should be a buttoncontrolled connected to the current-mod-dest param."},
        {"", two, kSources + R"(<slot title="x" transfer-to-group="1" slot="y" type="float"/>)", 4,
         "mm: slot \"type\" must be \"string\", \"int\" or \"void\"."},
        {"", two, kSources + R"(<signal title="x" from-group="1" signal="y" type="int"/>)", 4,
         "mm: Attribute (combine) required not defined"},
        {"", two, kSources + R"(<signal title="x" from-group="1" signal="y" type="int" combine="Xor"/>)", 4,
         "mm: signal \"combine\" method must be \"Or\" or \"And\"."},
        {"", two, kSources + R"(<signal title="x" from-group="1" signal="y" type="float" combine="Or"/>)", 4,
         "mm: signal \"type\" only supports \"int\"."},
    };
    for (const Case& c : cases)
    {
        // A new interface for each case, so one refused build cannot influence the next.
        PagesGui gui;
        EXPECT_FALSE(gui.Build(kWidgets + plain,
                               "<modulationmanager title=\"mm\" " + c.attributes + ">" + c.params + c.children +
                                   "</modulationmanager>",
                               [&](WidgetTestBuilder& builder) { AddRows(builder, c.sourceItems); }))
            << c.message;
        ExpectLocatedText(gui.Error(), c.message, c.source);
    }
}

// A comma is part of a destination's title when the list is separated by semicolons: "d0;b,c"
// names the two components d0 and "b,c". In a misc node, by contrast, commas do separate titles.
TEST_F(ModulationMatrixTest, TitlesSplitAtSemicolonsFirstAndDestGroupsDefaultToZero)
{
    const std::string extra = R"(<modbutton title="b,c" x="200" y="0" w="20" h="20" param="900">
        <multiple_params param="1000"/></modbutton>)";
    ASSERT_TRUE(Build("", Param("first-amount", kAmount) + Param("current-mod-src", kSource),
                      kSources + R"(<dest title="d0;b,c" group="1,2"/><dest title="d1"/>)", 4, extra))
        << mGui.Error();
    const ModulationManager& manager = Manager();
    // Three components but two destinations: d0 and "b,c" come from one node and share index 0,
    // and d1 has index 1.
    EXPECT_EQ(manager.destinations.size(), 3u);
    EXPECT_EQ(manager.destinationByComponent.count(&mGui.Component("b,c")), 1u);
    EXPECT_EQ(manager.destinations[manager.destinationByComponent.at(&mGui.Component("b,c"))].index, 0u);
    // A destination has three group places. Two are given here and the last stays 0, so this
    // destination also belongs to group 0.
    EXPECT_EQ(manager.GetDestinationsByIndex()[0]->groups, (std::array<std::int32_t, 3>{1, 2, 0}));
}

// A dest node without attributes only wraps others, and everything inside it counts as one
// destination. Here d1 and da are both destination 1, so they show the same amount cell.
TEST_F(ModulationMatrixTest, NestedDestsShareTheirIndexAndTheDestAssignedEntryIsRebound)
{
    const std::string extra = R"(<softbar title="da" x="120" y="60" w="200" h="20" param="902" type="modulation"
        horizontal="1"><multiple_params param="1003" title="mod-amount"/><multiple_params param="950" title="assigned"/>
        </softbar>)";
    // The rows for what AddRows does not know: da's own parameters 902 and 950, and one assigned
    // cell per destination at 1500 and 1501.
    const auto rows = [](WidgetTestBuilder& builder)
    {
        for (const std::int32_t id : {902, 950, 1500, 1501})
            builder.mTable.mRows[id] = {FakeParameter::Kind::Continuous, "P", 0, 0.0f, 0.0f, {}};
    };
    ASSERT_TRUE(Build("", Param("first-amount", kAmount) + Param("current-mod-src", kSource) +
                              Param("first-dest-assigned", 1500),
                      kSources + R"(<dest title="d0"/><dest><dest title="d1"/><dest title="da"/></dest>)", 4, extra,
                      rows))
        << mGui.Error();
    const ModulationManager& manager = Manager();
    // Counts indexes, not components: destinations holds three entries, for d0, d1 and da.
    EXPECT_EQ(manager.destinationCount, 2u);
    for (const char* name : {"d1", "da"})
    {
        const auto& entry = manager.destinations[manager.destinationByComponent.at(&mGui.Component(name))];
        EXPECT_EQ(entry.index, 1u) << name;
        EXPECT_EQ(dynamic_cast<WithModulationDisplay&>(*entry.dest).mAssignedByteIndex, 1u)
            << name << ": the widget is told its destination";
    }
    const auto& assigned = manager.destinations[manager.destinationByComponent.at(&mGui.Component("da"))];
    // A negative index means that the component has no such entry. The assertion stops the test
    // before that value is used as a position in the parameter list.
    ASSERT_GE(assigned.dest->GetAssignedParamIndex(), 0);
    // The entry was declared with id 950 and now holds 1500 + 1. This family has one cell per
    // destination, so the source count plays no part in the offset.
    EXPECT_EQ(BoundId("da", assigned.dest->GetAssignedParamIndex()), 1501) << "first-dest-assigned + destination";
    EXPECT_EQ(BoundId("d0", 0), 900) << "a destination without the entry keeps its parameters";
}

// A source with only-assign-to-groups shows its controls on destinations sharing one of those
// groups, or wherever it is already assigned. The second half reaches the same hiding through a
// lock instead of groups.
TEST_F(ModulationMatrixTest, SourceGroupFiltersAndLocksHideTheSourceControls)
{
    const std::string extra = R"(<softbar title="x0" x="0" y="120" w="100" h="20" horizontal="1" param="1400">
        <multiple_params param="1401"/></softbar>)";
    // Source 0 wants group 4, source 1 wants 7 or 0, and source 2 has no filter. Destination 0 has
    // groups 4, 0 and 0, destination 1 has 3, 5 and 6, so the filled-up zeros alone are what lets
    // source 1 match destination 0.
    ASSERT_TRUE(Build("", Param("first-amount", kAmount) + Param("current-mod-src", kSource) +
                              Param("current-mod-dest", kDest) + Param("first-sidechain-amount", kDepth),
                      R"(<src title="t0" amount="a0" sc-amount="x0" sc-amount-param-index="1" only-assign-to-groups="4"/>
                         <src title="t1" amount="a1" only-assign-to-groups="7,x"/><src title="t2" amount="a2"/>
                         <dest title="d0" select="s0" group="4"/><dest title="d1" select="s1" group="3,5,6"/>)",
                      4, extra))
        << mGui.Error();
    const ModulationManager& manager = Manager();
    EXPECT_TRUE(manager.IsFilterOn());
    // Pairs of source index and accepted groups. Source 2 has no entry, which leaves it
    // unrestricted.
    EXPECT_EQ(manager.sourceGroupFilters,
              (std::vector<std::pair<std::uint64_t, std::vector<std::int32_t>>>{{0, {4}}, {1, {7, 0}}}))
        << "a piece that is not a number is group 0";
    ASSERT_EQ(manager.sidechainAmounts.size(), 1u);
    // Taken from sc-amount-param-index. Entry 0 of x0 is its own parameter and has to stay
    // untouched when the destination changes.
    EXPECT_EQ(manager.sidechainAmounts[0].entry, 1);
    // One digit per control in the order a0, a1, a2, x0, so a failure shows at once which one is
    // wrong.
    const auto visible = [&] {
        std::string shown;
        for (const char* name : {"a0", "a1", "a2", "x0"})
            shown += mGui.Component(name).isVisible() ? '1' : '0';
        return shown;
    };
    SelectDest(0);
    EXPECT_EQ(visible(), "1111") << "group 4 for source 0, group 0 for source 1";
    EXPECT_EQ(BoundId("x0", 1), kDepth) << "the side-chain depth shows its cell at its own entry";
    EXPECT_EQ(BoundId("x0", 0), 1400);
    SelectDest(1);
    // Neither 4 nor 7 nor 0 is among 3, 5 and 6, so sources 0 and 1 lose their controls, including
    // source 0's side-chain depth on x0. Source 2 stays.
    EXPECT_EQ(visible(), "0010");
    EXPECT_EQ(BoundId("x0", 1), kDepth + 3);
    // Destination 1 is neutral at 0.5, so 0.8 is an assignment. Hiding its controls would leave
    // the user unable to see or undo it.
    Table().SetValue(kAmount + 3, 0.8f); // cell (0, 1) assigned: shown whatever its groups
    // Leaving destination 1 and returning makes the manager decide the visibility afresh with the
    // new amount.
    SelectDest(0);
    SelectDest(1);
    EXPECT_EQ(visible(), "1011");

    // Without group filters a lock turns the filter on and hides the locked source where it is not assigned.
    PagesGui plain;
    ASSERT_TRUE(plain.Build(kWidgets,
                            R"(<modulationmanager title="mm">)" + Param("first-amount", kAmount) +
                                Param("current-mod-src", kSource) + Param("current-mod-dest", kDest) + kSources +
                                kDests + "</modulationmanager>",
                            [](WidgetTestBuilder& builder) { AddRows(builder, 4); }))
        << plain.Error();
    ModulationManager& locked = plain.Action<ModulationManager>("mm");
    EXPECT_FALSE(locked.IsFilterOn());
    // The amount is set ahead of the lock, so source 1 is assigned on destination 1 and not on
    // destination 0. That difference is what the two selections below tell apart.
    plain.Builder().mTable.SetValue(kAmount + 4, 0.8f); // cell (1, 1)
    PagesGui::CallSlot<void(int, int)>(locked, "LockSrc", 1, 1);
    // Written straight to the second interface's table, as SelectDest works on the fixture's own:
    // 0.5 is destination 0 and 1 is destination 1.
    plain.Builder().mTable.SetValue(kDest, 0.5f);
    EXPECT_FALSE(plain.Component("a1").isVisible());
    EXPECT_TRUE(plain.Component("a0").isVisible());
    plain.Builder().mTable.SetValue(kDest, 1.0f);
    EXPECT_TRUE(plain.Component("a1").isVisible());
}

// A predefined style may supply the destinations and attributes while the element supplies the
// sources. The same kind of node in both places is refused, because indexes follow document order
// and the two lists have no order between them.
TEST_F(ModulationMatrixTest, DestinationsMayComeFromTheStyleButNotFromBoth)
{
    const XmlFixture style(R"(<style title="matrix" src-color-default="#FF0000FF" hover-on-src="1"
        signal-assigned-to-dst="1" allow-rm-popup="1"><dest title="d0"/><dest><dest title="d1"/></dest></style>)");
    // Calls AddRows itself because the second build below uses it as its only set-up. In the first
    // build the fixture has already added the same rows, and writing them twice changes nothing.
    const auto useStyle = [&](WidgetTestBuilder& builder)
    {
        AddRows(builder, 4);
        builder.GetShared().mPredefinedStyles["matrix"] = style.Root();
    };
    const std::string two = Param("first-amount", kAmount) + Param("current-mod-src", kSource);
    ASSERT_TRUE(Build(R"(predefined-style="matrix")", two, kSources, 4, "", useStyle)) << mGui.Error();
    EXPECT_EQ(Manager().destinationCount, 2u);
    // The style wraps d1 in a bare dest node, which still takes the next index, 1.
    EXPECT_EQ(Manager().GetDestinationsByIndex()[1]->component, &mGui.Component("d1"));
    // The element's own attributes may stand on the style too.
    EXPECT_EQ(Manager().defaultColour, 0xFF0000FFu);
    EXPECT_TRUE(Manager().coloursEnabled);
    EXPECT_TRUE(Manager().hoverOnSource);
    EXPECT_TRUE(Manager().allowRemovePopup);
    SignalSlotEntry assigned;
    EXPECT_TRUE(Manager().GetSignal("SrcAssignedToCurrentDst", assigned));

    PagesGui gui;
    EXPECT_FALSE(gui.Build(kWidgets,
                           R"(<modulationmanager title="mm" predefined-style="matrix">)" + two + kSources +
                               R"(<dest title="d1"/></modulationmanager>)",
                           useStyle));
    ExpectLocatedText(gui.Error(),
                      "mm: can't have dest nodes in the predefined-style if there are dests in the "
                      "modulationmanager node. (the order would be ambiguous)",
                      "actions/ModulationManager");

    // The same rule for sources: t0 stands in the style and in the element.
    const XmlFixture sourceStyle(R"(<style title="sources"><src title="t0" amount="a0"/></style>)");
    PagesGui sources;
    EXPECT_FALSE(sources.Build(kWidgets,
                               R"(<modulationmanager title="mm" predefined-style="sources">)" + two + kSources +
                                   "</modulationmanager>",
                               [&](WidgetTestBuilder& builder)
                               {
                                   AddRows(builder, 4);
                                   builder.GetShared().mPredefinedStyles["sources"] = sourceStyle.Root();
                               }));
    ExpectLocatedText(sources.Error(),
                      "mm: can't have src nodes in the predefined-style if there are srcs in the "
                      "modulationmanager node. (the order would be ambiguous)",
                      "actions/ModulationManager");
}

// Source and destination are never current together. Choosing a source drops the destination in
// the manager and writes 0 to its parameter, so the model and the display agree.
TEST_F(ModulationMatrixTest, ASourceChosenWhileADestinationIsCurrentClearsTheDestination)
{
    ASSERT_TRUE(BuildMatrix()) << mGui.Error();
    SelectDest(1);
    EXPECT_EQ(Manager().GetCurrentDest(), 1);
    TakeSignals();

    SelectSource(2);
    EXPECT_EQ(Manager().GetCurrentSource(), 2);
    EXPECT_EQ(Manager().GetCurrentDest(), -1);
    EXPECT_FLOAT_EQ(Value(kDest), 0.0f);
    // The order is part of the contract: the old destination's state is cleared first, with all
    // three sources reported as unassigned, and the new focus comes last.
    // AtLeastOneSrcAssignedToCurrentDst does not appear in this sequence.
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"HoveredDest(0)", "Assigned(0,0)", "Assigned(0,1)",
                                                       "Assigned(0,2)", "FocusedSrc(3)"}));
    // Shown on every destination: each shows cell (2, d).
    EXPECT_EQ(BoundId("d0", 1), 1002);
    // The slider's amount entry is looked up, not assumed, since it is found through its
    // mod-amount title. Cell (2, 1) is 1000 + 3 + 2 = 1005.
    EXPECT_EQ(BoundId("d1", dynamic_cast<ModulationManagerDest&>(mGui.Component("d1")).GetModAmountParamIndex()), 1005);
    EXPECT_TRUE(Button0().HasModulation());
}

// The mirror of the previous test: a chosen destination wins over the current source, whose
// parameter is written back to 0.
TEST_F(ModulationMatrixTest, ADestinationChosenWhileASourceIsCurrentReportsAndClearsTheSource)
{
    ASSERT_TRUE(BuildMatrix()) << mGui.Error();
    // Destination 0 is two-step and neutral at 0, so 1 is an assignment. It is what puts the 1
    // into Assigned(1,1) below.
    Table().SetValue(kAmount + 1, 1.0f); // cell (1, 0) assigned
    SelectSource(1);
    EXPECT_TRUE(Button0().HasModulation());
    TakeSignals();

    SelectDest(0);
    // HoveredDest(0) only ends the hovering; the chosen destination is not announced by that
    // signal. The summary comes before the per-source reports, and FocusedSrc(0) tells that no
    // source has the focus any more.
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"HoveredDest(0)", "AtLeastOneSrcAssignedToCurrentDst(1)",
                                                       "Assigned(0,0)", "Assigned(1,1)", "Assigned(0,2)",
                                                       "FocusedSrc(0)"}));
    EXPECT_FLOAT_EQ(Value(kSource), 0.0f);
    // With no source current there is no single amount to draw on the destinations, so the display
    // is switched off.
    EXPECT_FALSE(Button0().HasModulation());
    // The source controls show destination 0's cells.
    EXPECT_EQ(BoundId("a2", 0), 1002);
}

// The clock is moved by hand and the timer callbacks are called by hand, so the test sees both a
// callback that comes too early and one that is due. The delay counts from the last enter or exit,
// not from the first.
TEST_F(ModulationMatrixTest, HoveringTakesEffectFiftyMillisecondsAfterTheLastChange)
{
    ASSERT_TRUE(BuildMatrix(R"(hover-on-src="1" signal-assigned-to-dst="1")")) << mGui.Error();
    test::ManualActionClock clock;
    ModulationManager& manager = Manager();
    TakeSignals();

    // In and out within 50 ms: the tick due after the entry is stale; the one after the exit shows nothing.
    Enter("s1");
    clock.Advance(30);
    Exit("s1");
    clock.Advance(20);
    // 50 ms after the entry but only 20 ms after the exit at 30, so the callback has to leave
    // everything as it is.
    manager.timerCallback(ModulationManager::kDestHoverTimer);
    EXPECT_TRUE(TakeSignals().empty());
    clock.Advance(30);
    manager.timerCallback(ModulationManager::kDestHoverTimer);
    // Now 80 ms have passed, 50 since the exit. Only the first signal is compared, as the
    // assignment reports may follow it.
    EXPECT_EQ(TakeSignals().front(), "HoveredDest(0)");
    EXPECT_FALSE(manager.isTimerRunning(ModulationManager::kDestHoverTimer));

    // Staying longer shows the destination until 50 ms after the exit.
    Enter("s1");
    clock.Advance(60);
    manager.timerCallback(ModulationManager::kDestHoverTimer);
    EXPECT_EQ(TakeSignals().front(), "HoveredDest(2)");
    // The source controls preview the hovered destination: a0 shows cell (0, 1), 1000 + 3.
    EXPECT_EQ(BoundId("a0", 0), 1003);
    Exit("s1");
    clock.Advance(50);
    manager.timerCallback(ModulationManager::kDestHoverTimer);
    EXPECT_EQ(TakeSignals().front(), "HoveredDest(0)");

    // A hovered source title shows that source on every destination.
    Enter("t2");
    clock.Advance(50);
    manager.timerCallback(ModulationManager::kSourceHoverTimer);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"FocusedSrc(3)"}));
    // d0 shows cell (2, 0) although source 2 was only hovered and the source parameter was not
    // written.
    EXPECT_EQ(BoundId("d0", 1), 1002);
    // Leaving it goes back to the current source (none) 50 ms later.
    Exit("t2");
    clock.Advance(50);
    manager.timerCallback(ModulationManager::kSourceHoverTimer);
    const std::vector<std::string> left = TakeSignals();
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), "FocusedSrc(0)");

    // Entering a select and then choosing a destination forgets the hovered one.
    Enter("s1");
    // Makes sure that a hover is really pending, or the check after the selection would pass
    // without proving anything.
    ASSERT_TRUE(manager.isTimerRunning(ModulationManager::kDestHoverTimer));
    SelectDest(0);
    EXPECT_FALSE(manager.isTimerRunning(ModulationManager::kDestHoverTimer));
    // While a destination is current, destinations and selects are not hovered.
    TakeSignals();
    for (const char* name : {"s1", "d1"})
    {
        // Both handlers are tried, since an exit could start the timer just as an entry does.
        Enter(name);
        EXPECT_FALSE(manager.isTimerRunning(ModulationManager::kDestHoverTimer)) << name;
        Exit(name);
        EXPECT_FALSE(manager.isTimerRunning(ModulationManager::kDestHoverTimer)) << name;
    }
    EXPECT_TRUE(TakeSignals().empty());
}

// The components report to the manager themselves: titles, destinations and selects with
// "hover-on-src", amounts always.
TEST_F(ModulationMatrixTest, TheManagerHearsTheComponentsItListensTo)
{
    ASSERT_TRUE(BuildMatrix(R"(hover-on-src="1")")) << mGui.Error();
    ModulationManager& manager = Manager();
    const auto hover = [&](const char* name, int timer)
    {
        SmartComponent& component = mGui.Component(name);
        component.mouseEnter(EventOn(name));
        // Read between entry and exit, because the exit can start the timer as well. Stopping the
        // timer afterwards lets the next call begin from a stopped one.
        const bool running = manager.isTimerRunning(timer);
        component.mouseExit(EventOn(name));
        manager.stopTimer(timer);
        return running;
    };
    EXPECT_TRUE(hover("t2", ModulationManager::kSourceHoverTimer));
    EXPECT_TRUE(hover("d1", ModulationManager::kDestHoverTimer));
    EXPECT_TRUE(hover("s0", ModulationManager::kDestHoverTimer));
    // An amount control previews only while a destination is current. The selection comes after
    // the destination and select checks because those two do not react once a destination is
    // chosen.
    SelectDest(1);
    EXPECT_TRUE(hover("a1", ModulationManager::kAmountHoverTimer));

    PagesGui plain;
    ASSERT_TRUE(plain.Build(kWidgets,
                            R"(<modulationmanager title="mm">)" + Param("first-amount", kAmount) +
                                Param("current-mod-src", kSource) + kSources + kDests + "</modulationmanager>",
                            [](WidgetTestBuilder& builder) { AddRows(builder, 4); }))
        << plain.Error();
    ModulationManager& quiet = plain.Action<ModulationManager>("mm");
    for (const char* name : {"t2", "d1"})
    {
        SmartComponent& component = plain.Component(name);
        const juce::Point<float> centre = component.getLocalBounds().getCentre().toFloat();
        component.mouseEnter(MouseOn(component, centre, centre));
    }
    EXPECT_FALSE(quiet.isTimerRunning(ModulationManager::kSourceHoverTimer)) << "without hover-on-src";
    EXPECT_FALSE(quiet.isTimerRunning(ModulationManager::kDestHoverTimer));
}

// The focused source is looked for in a fixed order: a hovered one first, then the current one.
// SetCurrentSrcHovered lets something other than the pointer supply the hovered source.
TEST_F(ModulationMatrixTest, SlotsNotifyTheFocusOverrideTheHoveredSourceAndUnselect)
{
    ASSERT_TRUE(BuildMatrix()) << mGui.Error();
    test::ManualActionClock clock;
    ModulationManager& manager = Manager();
    SelectSource(1);
    TakeSignals();
    PagesGui::CallSlot<void()>(manager, "NotifyFocusedSrc");
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"FocusedSrc(2)"}));

    // The slot takes a plain source index, with -1 for none, while the signal reports one more: 2
    // in, FocusedSrc(3) out. It takes effect through the same 50 ms delay as the pointer.
    PagesGui::CallSlot<void(int)>(manager, "SetCurrentSrcHovered", 2);
    clock.Advance(50);
    manager.timerCallback(ModulationManager::kSourceHoverTimer);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"FocusedSrc(3)"}));
    EXPECT_EQ(BoundId("d0", 1), 1002);

    // No override and nothing hovered: back to the current source.
    PagesGui::CallSlot<void(int)>(manager, "SetCurrentSrcHovered", -1);
    clock.Advance(50);
    manager.timerCallback(ModulationManager::kSourceHoverTimer);
    const std::vector<std::string> back = TakeSignals();
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.front(), "FocusedSrc(2)");
    // Source 1 is still current, so d0 returns to cell (1, 0). The override did not alter the
    // selection.
    EXPECT_EQ(BoundId("d0", 1), 1001);

    PagesGui::CallSlot<void()>(manager, "UnselectModSrc");
    EXPECT_FLOAT_EQ(Value(kSource), 0.0f);
    EXPECT_EQ(manager.GetCurrentSource(), -1);

    // A hovered source title is the focused source before the current one.
    SelectSource(0);
    // No time passes before the slot is called: the request is answered from what is hovered now,
    // without waiting for the delayed preview.
    Enter("t2");
    TakeSignals();
    PagesGui::CallSlot<void()>(manager, "NotifyFocusedSrc");
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"FocusedSrc(3)"}));
}

// Two behaviours: pointing at an amount control previews that source on the current destination
// alone, and clicking an only-one-src destination clears the other sources from it.
TEST_F(ModulationMatrixTest, AnAmountControlPreviewsItsSourceOnTheCurrentDestinationAndOnlyOneSourceKeepsOne)
{
    ASSERT_TRUE(Build(R"(hover-on-src="1")",
                      Param("first-amount", kAmount) + Param("current-mod-src", kSource) +
                          Param("current-mod-dest", kDest),
                      kSources + R"(<dest title="d0" select="s0"/><dest title="d1" select="s1" only-one-src="1"/>)"))
        << mGui.Error();
    test::ManualActionClock clock;
    // Without a current destination an amount control previews nothing.
    TakeSignals();
    Enter("a1");
    EXPECT_FALSE(Manager().isTimerRunning(ModulationManager::kAmountHoverTimer));
    clock.Advance(50);
    // The callback is called although its timer does not run, to show that it has no effect of its
    // own when nothing is pending.
    Manager().timerCallback(ModulationManager::kAmountHoverTimer);
    EXPECT_TRUE(TakeSignals().empty());

    SelectDest(1);
    TakeSignals();
    Enter("a1");
    clock.Advance(50);
    Manager().timerCallback(ModulationManager::kAmountHoverTimer);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"FocusedSrc(2)"}));
    const int amountEntry = dynamic_cast<ModulationManagerDest&>(mGui.Component("d1")).GetModAmountParamIndex();
    // Cell (1, 1) is 1000 + 3 + 1. A hovered source title would change both destinations, whereas
    // this preview leaves d0 on cell 1000.
    EXPECT_EQ(BoundId("d1", amountEntry), 1004);
    EXPECT_EQ(BoundId("d0", 1), 1000) << "only the current destination";
    // A select is not left while a destination is current.
    Exit("s0");
    EXPECT_FALSE(Manager().isTimerRunning(ModulationManager::kDestHoverTimer));
    // Leaving it: the focus goes back to no source, and the destination is shown again.
    Exit("a1");
    clock.Advance(50);
    // Entering uses the amount timer, but leaving is finished by the source timer and then by the
    // destination timer. The callbacks are called in that order because the focus is released
    // before the destination is shown again.
    Manager().timerCallback(ModulationManager::kSourceHoverTimer);
    EXPECT_FALSE(Manager().isTimerRunning(ModulationManager::kSourceHoverTimer));
    const std::vector<std::string> focus = TakeSignals();
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.front(), "FocusedSrc(0)");
    Manager().timerCallback(ModulationManager::kDestHoverTimer);
    const std::vector<std::string> shown = TakeSignals();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "HoveredDest(0)");

    // Assigns all three sources to destination 1, so it is visible which ones the click removes.
    for (const std::int32_t cell : {kAmount + 3, kAmount + 4, kAmount + 5})
        Table().SetValue(cell, 0.9f);
    // Choosing a source clears the destination, and the click on d1 then acts for source 1: cells
    // (0, 1) and (2, 1) go back to the neutral 0.5.
    SelectSource(1);
    Manager().onSmartComponentClicked(&mGui.Component("d1"), EventOn("d1"));
    EXPECT_FLOAT_EQ(Value(kAmount + 3), 0.5f);
    EXPECT_FLOAT_EQ(Value(kAmount + 4), 0.9f) << "the current source stays";
    EXPECT_FLOAT_EQ(Value(kAmount + 5), 0.5f);
}

// The slot receives a parameter id and has to work out the cell from it: id 1004 is offset 4,
// which is destination 4 / 3 = 1 and source 4 % 3 = 1.
TEST_F(ModulationMatrixTest, AmountChangesReportTheAssignmentOfTheCurrentDestinationOnly)
{
    ASSERT_TRUE(BuildMatrix()) << mGui.Error();
    SelectDest(1);
    TakeSignals();
    // The table still holds the neutral 0.5 for this cell, so the reported 1 comes from the value
    // passed to the slot, not from the model.
    PagesGui::CallSlot<void(int, float)>(Manager(), "SrcAmountChanged", kAmount + 4, 0.8f); // cell (1, 1)
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"Assigned(1,1)"}));
    PagesGui::CallSlot<void(int, float)>(Manager(), "SrcAmountChanged", kAmount + 1, 1.0f); // cell (1, 0)
    // The block ends at 1005, so 1006 and 999 are the nearest ids on either side that belong to no
    // cell.
    PagesGui::CallSlot<void(int, float)>(Manager(), "SrcAmountChanged", kAmount + 6, 1.0f); // outside the block
    PagesGui::CallSlot<void(int, float)>(Manager(), "SrcAmountChanged", kAmount - 1, 1.0f);
    EXPECT_TRUE(TakeSignals().empty());
}

// The same report as above, reached through the control's own signal: the drag changes the
// parameter, and the manager hears of it through its connection.
TEST_F(ModulationMatrixTest, AnAmountControlMovedByTheMouseReportsTheAssignment)
{
    ASSERT_TRUE(BuildMatrix()) << mGui.Error();
    SelectDest(1);
    TakeSignals();
    SmartComponent& amount = mGui.Component("a1"); // shows cell (1, 1)
    // The bar is 100 wide, so dragging from 50 to 95 moves it well away from the middle, where the
    // neutral 0.5 lies.
    const juce::Point<float> down{50.0f, 10.0f};
    amount.mouseDown(MouseOn(amount, down, down));
    amount.mouseDrag(MouseOn(amount, {95.0f, 10.0f}, down));
    amount.mouseUp(MouseOn(amount, {95.0f, 10.0f}, down));
    ASSERT_NE(Value(kAmount + 4), 0.5f) << "the gesture moved the cell";
    const std::vector<std::string> signals = TakeSignals();
    ASSERT_FALSE(signals.empty());
    // A gesture may report more than once on its way; what counts is the state reported last.
    EXPECT_EQ(signals.back(), "Assigned(1,1)");
}

// A manager built over a model that already has a selection has to show it without waiting for a
// change. Only bindings and state are checked, as the listeners do not exist yet during the build.
TEST_F(ModulationMatrixTest, TheSelectionsInTheModelAtConstructionAreApplied)
{
    const auto sourceOne = [](WidgetTestBuilder& builder)
    {
        builder.mTable.mRows[kAmount + 1].mValue = 1.0f; // cell (1, 0) assigned
        // 2.5 / 4 = 0.625 falls into item 2, which is source 1.
        builder.mTable.mRows[kSource].mValue = 2.5f / 4.0f;
    };
    const std::string params = Param("first-amount", kAmount) + Param("current-mod-src", kSource) +
                               Param("current-mod-dest", kDest);
    ASSERT_TRUE(Build("", params, kSources + kDests, 4, "", sourceOne)) << mGui.Error();
    EXPECT_EQ(Manager().GetCurrentSource(), 1);
    EXPECT_EQ(Manager().GetCurrentDest(), -1);
    EXPECT_TRUE(Button0().HasModulation());
    EXPECT_EQ(BoundId("d0", 1), kAmount + 1);

    PagesGui gui;
    ASSERT_TRUE(gui.Build(kWidgets, R"(<modulationmanager title="mm">)" + params + kSources + kDests +
                                        "</modulationmanager>",
                          [](WidgetTestBuilder& builder)
                          {
                              AddRows(builder, 4);
                              builder.mTable.mRows[kDest].mValue = 1.0f;
                          }))
        << gui.Error();
    EXPECT_EQ(gui.Action<ModulationManager>("mm").GetCurrentDest(), 1);
    EXPECT_EQ(dynamic_cast<IViewControlled&>(gui.Component("a2")).GetParamIdFromIdx(0), kAmount + 5)
        << "the source controls show destination 1's cells";
}

// A source can also reach a destination as the side chain of another source. Source 0's side chain
// names source 2, so source 2 is reported as assigned although its own amount on destination 1 is
// neutral.
TEST_F(ModulationMatrixTest, ASideChainChoiceMarksTheSourceItNames)
{
    ASSERT_TRUE(Build(R"(signal-assigned-to-dst="1")",
                      Param("first-amount", kAmount) + Param("current-mod-src", kSource) +
                          Param("current-mod-dest", kDest) + Param("first-sidechain", kSidechain) +
                          Param("first-sidechain-amount", kDepth),
                      kSources + kDests))
        << mGui.Error();
    SelectDest(1);
    TakeSignals();
    Table().SetValue(kDepth + 3, 0.7f);               // cell (0, 1)
    // The middle of item 3 out of five. Item 0 is none, so item 3 is source 2. No control of this
    // fixture shows the side-chain cells, so the reports below come from calling the slot.
    Table().SetValue(kSidechain + 3, 3.5f / 5.0f);    // source 2
    // The value passed is 0, yet source 2 is marked: the choice is read from the model. The amount
    // slot differs in this, as it uses the value it is given.
    PagesGui::CallSlot<void(int, float)>(Manager(), "SrcSCChanged", kSidechain + 3, 0.0f);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AtLeastOneSrcAssignedToCurrentDst(1)", "Assigned(0,0)",
                                                       "Assigned(0,1)", "Assigned(1,2)"}));
    // A choice beyond the three sources names none.
    Table().SetValue(kSidechain + 3, 1.0f);
    PagesGui::CallSlot<void(int, float)>(Manager(), "SrcSCAmountChanged", kDepth + 3, 0.7f);
    EXPECT_EQ(TakeSignals(), (std::vector<std::string>{"AtLeastOneSrcAssignedToCurrentDst(0)", "Assigned(0,0)",
                                                       "Assigned(0,1)", "Assigned(0,2)"}));
}

// The menu lists what is assigned to the clicked select's destination and numbers its entries
// without gaps. Each block installs its own answer, which fixes the id that is chosen when the
// menu opens.
TEST_F(ModulationMatrixTest, TheRemoveMenuListsTheAssignedSourcesAndAppliesTheChoice)
{
    ASSERT_TRUE(BuildMatrix()) << mGui.Error();
    const juce::MouseEvent right = EventOn("s1", juce::ModifierKeys::rightButtonModifier);
    {
        MenuAnswer menu(1);
        // No cell is assigned yet, so one entry saying so stands in place of the list and the mute
        // commands.
        Manager().onSmartComponentClicked(&mGui.Component("s1"), right);
        EXPECT_EQ(menu.mItems, (std::vector<std::string>{"1 No modulation assigned (off)"}));
    }
    Table().SetValue(kAmount + 3, 0.8f);     // cell (0, 1)
    // Starting from muted shows that a muted source is still listed as assigned, and gives Unmute
    // All something to change.
    Table().SetValue(kActivated + 3, 0.0f);  // muted
    {
        MenuAnswer menu(3);
        Manager().onSmartComponentClicked(&mGui.Component("s1"), EventOn("s1"));
        EXPECT_EQ(menu.mShown, 0) << "a left click opens nothing";
        Manager().onSmartComponentClicked(&mGui.Component("s1"), right);
        // The name is the parameter's item text: source 0 is item 1, LFO 1. Remove All is missing
        // because with a single source it would equal the first entry.
        EXPECT_EQ(menu.mItems, (std::vector<std::string>{"[Modulators]", "1 Remove LFO 1", "-", "2 Mute All",
                                                         "3 Unmute All"}));
        EXPECT_FLOAT_EQ(Value(kActivated + 3), 1.0f);
        EXPECT_FLOAT_EQ(Value(kAmount + 3), 0.8f);
    }
    {
        MenuAnswer menu(2);
        Manager().onSmartComponentClicked(&mGui.Component("s1"), right);
        EXPECT_EQ(menu.mItems.at(3), "2 Mute All");
        EXPECT_FLOAT_EQ(Value(kActivated + 3), 0.0f);
        EXPECT_FLOAT_EQ(Value(kAmount + 3), 0.8f) << "muting keeps the amount";
        // Undoes the muting, so the next block starts from an assigned and active source.
        Table().SetValue(kActivated + 3, 1.0f);
    }
    {
        MenuAnswer menu(1);
        Manager().onSmartComponentClicked(&mGui.Component("s1"), right);
        EXPECT_EQ(menu.mItems.at(1), "1 Remove LFO 1");
        EXPECT_FLOAT_EQ(Value(kAmount + 3), 0.5f) << "the one source is removed";
        Table().SetValue(kAmount + 3, 0.8f);
    }
    // 0.2 lies below the neutral 0.5 and counts as assigned just like a value above it.
    Table().SetValue(kAmount + 5, 0.2f); // cell (2, 1)
    {
        MenuAnswer menu(6);
        Manager().onSmartComponentClicked(&mGui.Component("s1"), right);
        // Source 1 is not assigned, so Env, source 2, gets id 2. An id is a position in the list
        // of assigned sources and has to be mapped back to the source; used as an index it would
        // remove the wrong one.
        EXPECT_EQ(menu.mItems, (std::vector<std::string>{"[Modulators]", "1 Remove LFO 1", "2 Remove Env", "-",
                                                         "3 Mute All", "4 Unmute All", "5 Remove All"}))
            << "ids past the menu are ignored";
        menu.Choose(5);
        Table().SetValue(kActivated + 5, 0.0f);
        Manager().onSmartComponentClicked(&mGui.Component("s1"), right);
        EXPECT_FLOAT_EQ(Value(kAmount + 3), 0.5f);
        EXPECT_FLOAT_EQ(Value(kAmount + 5), 0.5f);
        // Removing also switches the cell on again, so a source assigned here later does not start
        // out muted.
        EXPECT_FLOAT_EQ(Value(kActivated + 5), 1.0f);
    }
}

// Removing a source clears its cells in every configured family, or an old side chain would come
// back with the next assignment. The second half builds a manager without allow-rm-popup, for
// which the same click opens nothing.
TEST_F(ModulationMatrixTest, RemovingASourceResetsItsSideChainAndTheMenuNeedsItsFlag)
{
    constexpr std::int32_t kSidechainActivated = 1500;
    const auto rows = [](WidgetTestBuilder& builder)
    {
        // These cells start at 0, so the 1 expected after the removal can only come from the
        // reset.
        for (int cell = 0; cell < 6; ++cell)
            builder.mTable.mRows[kSidechainActivated + cell] = {FakeParameter::Kind::Continuous, "P", 0, 0.0f, 0.0f, {}};
    };
    ASSERT_TRUE(Build(R"(allow-rm-popup="1")",
                      Param("first-amount", kAmount) + Param("current-mod-src", kSource) +
                          Param("current-mod-dest", kDest) + Param("first-activated", kActivated) +
                          Param("first-sidechain", kSidechain) + Param("first-sidechain-amount", kDepth) +
                          Param("first-sidechain-activated", kSidechainActivated),
                      kSources + kDests, 4, "", rows))
        << mGui.Error();
    for (const std::int32_t cell : {3, 5}) // sources 0 and 2 on destination 1
    {
        Table().SetValue(kAmount + cell, 0.8f);
        Table().SetValue(kSidechain + cell, 0.5f);
        Table().SetValue(kDepth + cell, 0.9f);
    }
    TakeSignals();
    // Two assigned sources give two remove entries, then Mute All, Unmute All and Remove All, so
    // the last command has id 5.
    MenuAnswer menu(5);
    Manager().onSmartComponentClicked(&mGui.Component("s1"), EventOn("s1", juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ(menu.mItems.back(), "5 Remove All");
    for (const std::int32_t cell : {3, 5})
    {
        EXPECT_FLOAT_EQ(Value(kAmount + cell), 0.5f) << cell;
        // 0 is the none item, so the removed source no longer names a side-chain source.
        EXPECT_FLOAT_EQ(Value(kSidechain + cell), 0.0f) << cell;
        EXPECT_FLOAT_EQ(Value(kDepth + cell), 0.5f) << cell << ": the destination's neutral amount";
        EXPECT_FLOAT_EQ(Value(kSidechainActivated + cell), 1.0f) << cell;
    }
    const std::vector<std::string> signals = TakeSignals();
    ASSERT_FALSE(signals.empty());
    EXPECT_EQ(signals.front(), "HoveredDest(0)") << "the destination is shown again";

    PagesGui plain;
    ASSERT_TRUE(plain.Build(kWidgets,
                            R"(<modulationmanager title="mm">)" + Param("first-amount", kAmount) +
                                Param("current-mod-src", kSource) + Param("current-mod-dest", kDest) + kSources +
                                kDests + "</modulationmanager>",
                            [](WidgetTestBuilder& builder) { AddRows(builder, 4); }))
        << plain.Error();
    MenuAnswer none(0);
    SmartComponent& select = plain.Component("s1");
    const juce::Point<float> centre = select.getLocalBounds().getCentre().toFloat();
    plain.Action<ModulationManager>("mm").onSmartComponentClicked(
        &select, MouseOn(select, centre, centre, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(none.mShown, 0) << "without allow-rm-popup";
}

// A locked source cannot get new assignments, so it is shown only on destinations where it already
// has one. Source 1 is assigned to destination 1 and not to destination 0, which makes d0 the one
// that hides it.
TEST_F(ModulationMatrixTest, LockedSourcesHideWhereTheyAreNotAssigned)
{
    ASSERT_TRUE(BuildMatrix()) << mGui.Error();
    Table().SetValue(kAmount + 4, 0.8f); // cell (1, 1) assigned, (1, 0) not
    SelectSource(1);
    EXPECT_TRUE(Button0().HasModulation());
    PagesGui::CallSlot<void(int, int)>(Manager(), "LockSrc", 1, 1);
    // The lock works at once on the source that is already current, without a new selection.
    EXPECT_FALSE(Button0().HasModulation());
    EXPECT_TRUE(Manager().IsFilterOn());
    PagesGui::CallSlot<void(int, int)>(Manager(), "LockSrc", 1, 0);
    EXPECT_TRUE(Button0().HasModulation());
    EXPECT_TRUE(Manager().IsFilterOn()) << "the filter stays on";
    // Indexes outside the three sources are ignored on both sides and change neither the locks nor
    // the display.
    PagesGui::CallSlot<void(int, int)>(Manager(), "LockSrc", 7, 0); // no such source
    PagesGui::CallSlot<void(int, int)>(Manager(), "LockSrc", -1, 1);
    EXPECT_TRUE(Button0().HasModulation());
}

// A group slot passes one call on to every member of its group, and a group signal folds the
// members' values into one.
TEST_F(ModulationMatrixTest, GroupSlotsReachTheMembersAndGroupSignalsCombineThem)
{
    const std::string members = R"(<fixture-widget title="m0" x="0" y="100" w="10" h="10"/>
        <fixture-widget title="m1" x="10" y="100" w="10" h="10"/><fixture-widget title="m2" x="20" y="100" w="10" h="10"/>)";
    // The group of the slot is written as the sum "2+3", which is 5, the group of m0, m1 and m2.
    // The misc node gives its title twice, and one of the values is a comma list; all three
    // components become members.
    ASSERT_TRUE(Build("", Param("first-amount", kAmount) + Param("current-mod-src", kSource),
                      kSources + kDests + R"(<misc title="m0" title="m1,m2" group="5"/>
                          <slot title="SetAll" transfer-to-group="2+3" slot="SetFixtureValue" type="int"/>
                          <signal title="AnyOn" from-group="5" signal="FixtureValueChanged" type="int" combine="Or"/>)",
                      4, members))
        << mGui.Error();
    std::vector<int> combined;
    const auto connection = test::ListenTo<void(int)>(Manager(), "AnyOn", [&](int value) { combined.push_back(value); });
    PagesGui::CallSlot<void(int)>(Manager(), "SetAll", 1);
    for (const char* name : {"m0", "m1", "m2"})
        EXPECT_EQ(dynamic_cast<FixtureWidget&>(mGui.Component(name)).GetValue(), 1) << name;
    ASSERT_FALSE(combined.empty());
    // The last value is compared, since each member that changes may cause a report of its own
    // while the slot goes through the group.
    EXPECT_EQ(combined.back(), 1);
    for (const char* name : {"m0", "m1", "m2"})
        dynamic_cast<FixtureWidget&>(mGui.Component(name)).SetFixtureValue(0);
    // With Or the result falls to 0 once the last member is 0, and a single member raises it again
    // below.
    EXPECT_EQ(combined.back(), 0);
    dynamic_cast<FixtureWidget&>(mGui.Component("m1")).SetFixtureValue(1);
    EXPECT_EQ(combined.back(), 1);
}

// Source titles, destinations and misc components can share a group. t1, d0 and b9 are in group 2,
// while t0 and t2 are in no group and have to stay as they are.
TEST_F(ModulationMatrixTest, VoidAndStringGroupSlotsReachTheSourceAndDestinationTitlesOfTheirGroups)
{
    ASSERT_TRUE(Build("", Param("first-amount", kAmount) + Param("current-mod-src", kSource),
                      R"(<src title="t0" amount="a0"/><src title="t1" amount="a1" group="2"/><src title="t2" amount="a2"/>
                         <dest title="d0" select="s0" group="1,2"/><dest title="d1" select="s1"/><misc title="b9" group="2"/>
                         <slot title="On" transfer-to-group="2" slot="SwitchOn" type="void"/>
                         <slot title="Paint" transfer-to-group="2" slot="SetTextColorActive" type="string"/>)",
                      4, R"(<button title="b9" x="200" y="100" w="20" h="20"/>)"))
        << mGui.Error();
    std::vector<std::string> switched;
    // Connected in the order b9, d0, t1, which differs from the expected order of the calls, so
    // the sequence recorded is the manager's and not that of the connections.
    for (const char* name : {"b9", "d0", "t1"})
        mConnections.push_back(
            test::ListenTo<void()>(mGui.Component(name), "ToggleOn", [&switched, name] { switched.push_back(name); }));
    // The colour is passed as eight hex digits with alpha first and without a leading hash sign,
    // unlike the colours in the document.
    PagesGui::CallSlot<void(const std::string&)>(Manager(), "Paint", std::string("FF123456"));
    for (const char* name : {"t1", "d0"})
        EXPECT_EQ(dynamic_cast<Button&>(mGui.Component(name)).GetOnTextColour(), juce::Colour(0xFF123456u)) << name;
    EXPECT_NE(dynamic_cast<Button&>(mGui.Component("t0")).GetOnTextColour(), juce::Colour(0xFF123456u));
    PagesGui::CallSlot<void()>(Manager(), "On");
    for (const char* name : {"t1", "d0"})
        EXPECT_TRUE(dynamic_cast<Button&>(mGui.Component(name)).GetToggleState()) << name;
    EXPECT_EQ(switched, (std::vector<std::string>{"t1", "d0", "b9"})) << "source titles, destinations, then the others";
    EXPECT_FALSE(dynamic_cast<Button&>(mGui.Component("t2")).GetToggleState());
}

// Checks what is really drawn, by reading pixels from a snapshot: red marks sources assigned to
// the current destination, blue the others.
TEST_F(ModulationMatrixTest, TitleColoursAndTheModulationRangeArePainted)
{
    ASSERT_TRUE(BuildMatrix(R"(src-color-assigned="#FFFF0000" src-color-default="#FF0000FF")")) << mGui.Error();
    Table().SetValue(kAmount + 3, 0.75f); // cell (0, 1)
    SelectDest(1);
    // The middle pixel is away from the border, so it shows the fill of the button.
    const auto centre = [](juce::Component& c)
    { return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f).getPixelAt(c.getWidth() / 2, c.getHeight() / 2); };
    EXPECT_EQ(centre(mGui.Component("t0")), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(centre(mGui.Component("t1")), juce::Colour(0xFF0000FFu));
    // Switched on, a title keeps its own colour.
    Table().SetValue(kSource, 1.5f / 4.0f);
    // 1.5 / 4 falls into item 1, source 0, which switches t0 on. Its own bg-color is the green
    // expected here, so the manager's colour applies to the switched-off state.
    EXPECT_EQ(centre(mGui.Component("t0")), juce::Colour(0xFF00FF00u));
    Table().SetValue(kSource, 0.0f);
    // An amount change recolours its source; with no destination every title is in the default colour.
    SelectDest(1); // the source choice above cleared it
    // The model is not changed, so t1 turns red through the value given to the slot alone.
    PagesGui::CallSlot<void(int, float)>(Manager(), "SrcAmountChanged", kAmount + 4, 0.9f);
    EXPECT_EQ(centre(mGui.Component("t1")), juce::Colour(0xFFFF0000u));
    Table().SetValue(kDest, 0.0f);
    ASSERT_EQ(Manager().GetCurrentDest(), -1);
    for (const char* title : {"t0", "t1", "t2"})
        EXPECT_EQ(centre(mGui.Component(title)), juce::Colour(0xFF0000FFu)) << title;
    SelectDest(1);

    // Source 0 on the slider: its range is drawn in the modulation colour, and nothing of it at the neutral amount.
    SelectSource(0);
    // Counts pixels of exactly the modulation colour over the whole slider, so the test does not
    // depend on where the range is drawn.
    const auto orangePixels = [&]
    {
        SmartComponent& slider = mGui.Component("d1");
        const juce::Image image = slider.createComponentSnapshot(slider.getLocalBounds(), true, 1.0f);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y) == juce::Colour(0xFFE88723u) ? 1 : 0;
        return count;
    };
    EXPECT_GT(orangePixels(), 0);
    // Back at the neutral amount the range has no width. Source 0 stays current throughout, so the
    // change in the count comes from the amount alone.
    Table().SetValue(kAmount + 3, 0.5f);
    EXPECT_EQ(orangePixels(), 0);
}

// The manager refers to components it does not own, and each may be deleted before it. Afterwards
// selections, slots and timers have to skip what is gone; apart from two checks the test passes by
// running through.
TEST_F(ModulationMatrixTest, DeletedMembersAreForgotten)
{
    ASSERT_TRUE(Build(R"(hover-on-src="1" signal-assigned-to-dst="1" src-color-default="#FF0000FF")",
                      Param("first-amount", kAmount) + Param("current-mod-src", kSource) +
                          Param("current-mod-dest", kDest) + Param("first-activated", kActivated),
                      kSources + kDests + R"(<src title="" activated="a0"/>)", 5))
        << mGui.Error();
    // One component of each role: a destination, an amount control, a source title and a select.
    for (const char* name : {"d1", "a0", "t1", "s0"})
    {
        SmartComponent& victim = mGui.Component(name);
        // Deleting goes through the parent, which holds the component as its child.
        dynamic_cast<SmartComponent*>(victim.getParentComponent())->DeleteChild(&victim);
    }
    // The place stays and becomes null. Removing it would shift the destinations behind it and
    // with them their cell ids.
    EXPECT_EQ(Manager().GetDestinationsByIndex()[1], nullptr);
    test::ManualActionClock clock;
    SelectDest(1);
    SelectSource(2);
    SelectDest(0);
    PagesGui::CallSlot<void(int, float)>(Manager(), "SrcAmountChanged", kAmount + 4, 0.8f);
    // Longer than the 50 ms delay, so the callbacks are not turned away as too early.
    clock.Advance(60);
    for (int timer = 0; timer < 3; ++timer)
        Manager().timerCallback(timer);
    EXPECT_EQ(Manager().GetCurrentDest(), 0);
}

} // namespace
