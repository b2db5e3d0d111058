// The envelope screens' view switchers built by the real builder: the envelope panel manager,
// the envelope tab bar with its synced variant, and the two-panel manager of the step
// envelopes, with the steps, components and attributes their documents may lack.

#include "jucecorvanelib/src/actions/EnvelopePanelManager.h"
#include "jucecorvanelib/src/actions/MsegPanelManager.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;
using test::WidgetTestBuilder;

namespace
{

// Id of the selector, the first parameter in each document here. The parameters of the envelopes,
// or the sync switch, follow it without a gap at +1, +2 and so on.
constexpr std::int32_t kPanelSelector = 200;

// XML for count boxes titled prefix0, prefix1 and so on. They all lie at the same place, which
// does not matter because only their visibility is checked.
std::string Boxes(const std::string& prefix, int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += "<smartcomponent title=\"" + prefix + std::to_string(i) + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    return xml;
}

// One parameter element for each id from first to first + count - 1. The order counts: the actions
// take the selector first and the others by position.
std::string ParamRange(int first, int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += "<multiple_params param=\"" + std::to_string(first + i) + "\"/>";
    return xml;
}

/// Rows `first` .. with the given item counts (0: continuous).
std::function<void(WidgetTestBuilder&)> Rows(int first, std::vector<int> items)
{
    // Captures by value, because the function returned runs later, during Build(), when the
    // arguments of Rows() are gone.
    return [first, items](WidgetTestBuilder& builder)
    {
        for (std::size_t i = 0; i < items.size(); ++i)
            builder.mTable.mRows[first + static_cast<int>(i)] = {
                items[i] > 0 ? FakeParameter::Kind::Discrete : FakeParameter::Kind::Continuous, "P", items[i], 0.0f,
                0.0f, {}};
    };
}

// The value in the middle of a step, away from its edges so that rounding cannot move it to a
// neighbour: item 2 of 4 is 2.5 / 4 = 0.625, and 0.625 * 4 = 2.5 is step 2 again.
float Item(int item, int count)
{
    return (static_cast<float>(item) + 0.5f) / static_cast<float>(count);
}

// Reads the visibility flag of each box in order. Each name from prefix0 to prefix(count - 1) must
// exist in the built GUI, so a box that is not a panel can be looked at too.
std::vector<bool> Shown(PagesGui& gui, const std::string& prefix, int count)
{
    std::vector<bool> shown;
    for (int i = 0; i < count; ++i)
        shown.push_back(gui.Component(prefix + std::to_string(i)).isVisible());
    return shown;
}

TEST(EnvelopePanelManagerTest, TheSelectedEnvelopesPanelIsShownAndStrayStepsAreIgnored)
{
    PagesGui gui;
    // Selector with four steps for two envelopes: step 3 has no panel selector.
    ASSERT_TRUE(gui.Build(Boxes("p", 3), R"(<envelopepanelmanager title="epm" nb-env="2">)" + ParamRange(kPanelSelector, 3) +
                                             R"(<panel name="p0"/><panel name="p1"/><panel name="p2"/>
                                             </envelopepanelmanager>)",
                          Rows(kPanelSelector, {4, 3, 3})))
        << gui.Error();
    auto& manager = gui.Action<EnvelopePanelManager>("epm");
    FakeParameterTable& table = gui.Builder().mTable;
    // Step 0 reads the selector's own step.
    EXPECT_EQ(Shown(gui, "p", 3), (std::vector<bool>{true, false, false}));

    // This parameter belongs to the envelope with index 1, which selector step 2 selects. Its step
    // 1 is stored now and takes effect only when that envelope is selected.
    table.SetValue(kPanelSelector + 2, Item(1, 3));
    EXPECT_EQ(Shown(gui, "p", 3), (std::vector<bool>{true, false, false})) << "envelope 2 is not selected";
    // Selector step 2 leads to the parameter at +2 and to envelope index 1. That parameter is
    // already at step 1, so p1 opens without any further change.
    table.SetValue(kPanelSelector, Item(2, 4));
    EXPECT_EQ(manager.GetCurrentEnvelope(), 1);
    EXPECT_EQ(Shown(gui, "p", 3), (std::vector<bool>{false, true, false}));
    table.SetValue(kPanelSelector + 2, Item(2, 3));
    EXPECT_EQ(Shown(gui, "p", 3), (std::vector<bool>{false, false, true}));

    // Step 3 would need a fourth parameter, but two envelopes have only the selector and two more.
    // Both the envelope and the panel therefore stay as they were.
    table.SetValue(kPanelSelector, Item(3, 4));
    EXPECT_EQ(manager.GetCurrentEnvelope(), 1) << "step 3 names no envelope";
    EXPECT_EQ(Shown(gui, "p", 3), (std::vector<bool>{false, false, true}));
}

TEST(EnvelopePanelManagerTest, TwoPanelsNeverSwitchAndTheDocumentsFaultsAreRefused)
{
    {
        // Only p0 and p2 are panels here. All three boxes start visible, and with fewer than three
        // panels neither the selector nor the envelope's parameter hides any of them.
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Boxes("p", 3), R"(<envelopepanelmanager title="epm" nb-env="1">)" + ParamRange(kPanelSelector, 2) +
                                                 R"(<panel name="p0"/><panel name="p2"/></envelopepanelmanager>)",
                              Rows(kPanelSelector, {2, 3})))
            << gui.Error();
        EXPECT_EQ(gui.Action<EnvelopePanelManager>("epm").GetPanelCount(), 2u);
        gui.Builder().mTable.SetValue(kPanelSelector, Item(1, 2));
        gui.Builder().mTable.SetValue(kPanelSelector + 1, Item(2, 3));
        EXPECT_EQ(Shown(gui, "p", 3), (std::vector<bool>{true, true, true})) << "two panels never switch";
    }
    struct Case
    {
        std::string element;
        std::string message;
        // The place the error must name. The cases of the tab group override it with the constant
        // below.
        std::string source = "actions/EnvelopePanelManager";
    };
    const std::string tabs = "actions/EnvelopeTabbedGroup";
    const std::string threePanels = R"(<panel name="p0"/><panel name="p1"/><panel name="p2"/>)";
    // The manager needs one parameter more than nb-env: 3 for two envelopes, 2 for one. The tab
    // group needs 2, or 1 with synced-param="false"; the attribute is on when it is missing. The
    // count is right in the cases about names and panels, so those get as far as the fault they
    // are meant to show.
    const Case cases[] = {
        {R"(<envelopepanelmanager title="epm" nb-env="2">)" + ParamRange(kPanelSelector, 2) + "</envelopepanelmanager>",
         "[Envelope Panel Manager] Wrong number of parameters, expected : 3, actual : 2"},
        {R"(<envelopepanelmanager title="epm" nb-env="1">)" + ParamRange(kPanelSelector, 2) + "<panel/></envelopepanelmanager>",
         "Attribute (name) required not defined"},
        {R"(<envelopepanelmanager title="epm" nb-env="1">)" + ParamRange(kPanelSelector, 2) +
             R"(<panel name="p0"/><panel name="gone"/></envelopepanelmanager>)",
         "[Env Panel Manager] Component gone does not exist."},
        {R"(<envelopepanelmanager title="epm" nb-env="1">)" + ParamRange(kPanelSelector, 2) + threePanels +
             R"(<panel name="p0"/></envelopepanelmanager>)",
         "[Envelope Panel Manager] Trying to have more than 3 panels."},
        {R"(<env_tabbed_group title="etg">)" + ParamRange(kPanelSelector, 1) + "</env_tabbed_group>",
         "[Envelope tabbed group] Wrong number of parameters, expected : 2, actual : 1", tabs},
        {R"(<env_tabbed_group title="etg" synced-param="false">)" + ParamRange(kPanelSelector, 2) + "</env_tabbed_group>",
         "[Envelope tabbed group] Wrong number of parameters, expected : 1, actual : 2", tabs},
        {R"(<env_tabbed_group title="etg" synced-param="false">)" + ParamRange(kPanelSelector, 1) +
             "<envelope/></env_tabbed_group>",
         "Attribute (component) required not defined", tabs},
        {R"(<env_tabbed_group title="etg" synced-param="false">)" + ParamRange(kPanelSelector, 1) +
             R"(<envelope component="p0"/><envelope component="nowhere"/></env_tabbed_group>)",
         "[EnvTabbedGroup] Component nowhere does not exist.", tabs},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        // The rows cover three ids, as many as the longest parameter list needs, so a refusal
        // comes from the document and not from an unknown parameter.
        EXPECT_FALSE(gui.Build(Boxes("p", 3), c.element, Rows(kPanelSelector, {2, 3, 3}))) << c.element;
        ExpectLocatedText(gui.Error(), c.message, c.source);
    }
}

TEST(EnvelopeTabbedGroupTest, TheSyncedSwitchPicksTheThirdTabsVariant)
{
    PagesGui gui;
    // Four components serve three tabs: e0 and e1 are tabs 0 and 1, e2 is tab 2 with the switch
    // off, and e3 is tab 2 with the switch on.
    ASSERT_TRUE(gui.Build(Boxes("e", 4), R"(<env_tabbed_group title="etg">)" + ParamRange(kPanelSelector, 2) +
                                             R"(<envelope component="e0"/><envelope component="e1"/>
                                             <envelope component="e2"/><envelope component="e3"/>
                                             </env_tabbed_group>)",
                          Rows(kPanelSelector, {4, 0})))
        << gui.Error();
    auto& group = gui.Action<EnvelopeTabbedGroup>("etg");
    FakeParameterTable& table = gui.Builder().mTable;
    EXPECT_EQ(Shown(gui, "e", 4), (std::vector<bool>{true, false, false, false}));

    table.SetValue(kPanelSelector + 1, 0.7f);
    EXPECT_TRUE(group.IsSynced());
    EXPECT_EQ(Shown(gui, "e", 4), (std::vector<bool>{true, false, false, false})) << "tab 0: only the flag moves";

    // The switch goes back off before tab 2 is opened, so the plain variant e2 comes first and the
    // later switch has something to replace.
    table.SetValue(kPanelSelector + 1, 0.2f);
    table.SetValue(kPanelSelector, Item(2, 4));
    EXPECT_EQ(Shown(gui, "e", 4), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(group.GetCurrentTab(), 2);
    // On tab 2 the switch acts at once: e3 takes the place of e2 without a change of the selector.
    table.SetValue(kPanelSelector + 1, 0.7f);
    EXPECT_EQ(Shown(gui, "e", 4), (std::vector<bool>{false, false, false, true}));

    // The selector has a fourth step that names no tab. e3, fourth in the list, is shown because
    // of the switch and not because of this step.
    table.SetValue(kPanelSelector, Item(3, 4));
    EXPECT_EQ(Shown(gui, "e", 4), (std::vector<bool>{false, false, false, true})) << "step 3 changes nothing";
    // The switch is still on, yet tab 1 shows e1: only tab 2 has two variants.
    table.SetValue(kPanelSelector, Item(1, 4));
    EXPECT_EQ(Shown(gui, "e", 4), (std::vector<bool>{false, true, false, false}));
}

TEST(EnvelopeTabbedGroupTest, LoadingReadsTheSwitchFirstAndTheUnsyncedFormOpensTabK)
{
    // One start state for each row: the attribute text, how many parameters and tabs to write, the
    // two start values, and what must be shown right after the build. With the switch on, tab 2 is
    // reported as current tab 3, the index of the component shown.
    const struct
    {
        const char* syncedAttribute;
        int params, tabs;
        float tab, syncedSwitch;
        std::vector<bool> shown;
        int currentTab;
    } cases[] = {
        {"", 2, 4, Item(2, 4), 0.7f, {false, false, false, true}, 3},
        {"", 2, 4, Item(2, 4), 0.2f, {false, false, true, false}, 2},
        {R"( synced-param="false")", 1, 3, Item(1, 3), 0.0f, {false, true, false}, 1},
        {R"( synced-param="false")", 1, 3, Item(2, 3), 0.0f, {false, false, true}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.syncedAttribute) + " tab " + std::to_string(c.tab));
        PagesGui gui;
        std::string envelopes;
        for (int i = 0; i < c.tabs; ++i)
            envelopes += "<envelope component=\"e" + std::to_string(i) + "\"/>";
        ASSERT_TRUE(gui.Build(Boxes("e", c.tabs),
                              std::string(R"(<env_tabbed_group title="etg")") + c.syncedAttribute + ">" +
                                  ParamRange(kPanelSelector, c.params) + envelopes + "</env_tabbed_group>",
                              [&](WidgetTestBuilder& builder)
                              {
                                  // The start values are put into the rows before the action is
                                  // built, and no SetValue() follows, so the result shows what
                                  // loading alone reads. Were the tab read before the switch, the
                                  // first case would open e2 instead of e3.
                                  auto& rows = builder.mTable.mRows;
                                  rows[kPanelSelector] = {FakeParameter::Kind::Discrete, "Tab", c.tabs, c.tab, 0.0f, {}};
                                  // The row exists in the unsynced cases too, but their document
                                  // lists only the selector, so it plays no part there.
                                  rows[kPanelSelector + 1] = {FakeParameter::Kind::Continuous, "Sync", 0, c.syncedSwitch,
                                                              0.0f, {}};
                              }))
            << gui.Error();
        EXPECT_EQ(Shown(gui, "e", c.tabs), c.shown);
        EXPECT_EQ(gui.Action<EnvelopeTabbedGroup>("etg").GetCurrentTab(), c.currentTab);
    }
}

TEST(MsegPanelManagerTest, TheSelectedEnvelopesModeOpensAPanelAndItsPresets)
{
    PagesGui gui;
    // Three envelopes need four parameters: the selector and one mode for each. The selector gets
    // five steps, so step 0 and step 4 lie outside the envelopes 1 to 3.
    ASSERT_TRUE(gui.Build(Boxes("m", 2) + Boxes("q", 2),
                          R"(<msegpanelmanager title="mpm" nb-envs="3">)" + ParamRange(kPanelSelector, 4) +
                              R"(<panel name="m0"/><panel name="m1"/><presets name="q0"/><presets name="q1"/>
                              </msegpanelmanager>)",
                          Rows(kPanelSelector, {5, 0, 0, 0})))
        << gui.Error();
    FakeParameterTable& table = gui.Builder().mTable;
    // A mode above 0 stands for the second panel and the second presets, a mode of 0 for the first
    // ones. It is set ahead of the selection, so selecting the envelope has to read it.
    table.SetValue(kPanelSelector + 2, 0.3f);
    table.SetValue(kPanelSelector, Item(2, 5));
    // The index counts from 0 while the selector steps count from 1: step 2 is envelope 1.
    EXPECT_EQ(gui.Action<MsegPanelManager>("mpm").GetSelectedEnvelope(), 1);
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(Shown(gui, "q", 2), (std::vector<bool>{false, true}));

    // Only the mode of the selected envelope is followed. This one belongs to step 3, so its
    // change moves nothing.
    table.SetValue(kPanelSelector + 3, 0.5f);
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{false, true})) << "the third envelope is not selected";
    // Now the followed mode changes, and panel and presets switch together without the selector
    // being touched.
    table.SetValue(kPanelSelector + 2, 0.0f);
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{true, false}));
    EXPECT_EQ(Shown(gui, "q", 2), (std::vector<bool>{true, false}));

    // Item 4 has no mode parameter: it selects envelope 4 and watches nothing.
    table.SetValue(kPanelSelector, Item(4, 5));
    // The index is the step less one even when no such envelope exists: step 4 gives 3. The panels
    // keep their last state, as there is no mode to read.
    EXPECT_EQ(gui.Action<MsegPanelManager>("mpm").GetSelectedEnvelope(), 3);
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{true, false}));
    // Selecting step 4 has also ended the watch on the earlier envelope. If it were still
    // followed, 0.3 would open the second panel again.
    table.SetValue(kPanelSelector + 2, 0.3f);
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{true, false})) << "the second envelope is no longer selected";
}

TEST(MsegPanelManagerTest, TheBuiltGuiShowsTheSelectedEnvelopesPanel)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Boxes("m", 2) + Boxes("q", 2),
                          R"(<msegpanelmanager title="mpm" nb-envs="2">)" + ParamRange(kPanelSelector, 3) +
                              R"(<panel name="m0"/><panel name="m1"/><presets name="q0"/><presets name="q1"/>
                              </msegpanelmanager>)",
                          [](WidgetTestBuilder& builder)
                          {
                              auto& rows = builder.mTable.mRows;
                              // The selector starts on step 2, and the two modes differ, 0 and
                              // 0.6. Reading the mode of the wrong envelope would therefore show
                              // m0 and q0.
                              rows[kPanelSelector] = {FakeParameter::Kind::Discrete, "Env", 3, Item(2, 3), 0.0f, {}};
                              rows[kPanelSelector + 1] = {FakeParameter::Kind::Continuous, "M1", 0, 0.0f, 0.0f, {}};
                              rows[kPanelSelector + 2] = {FakeParameter::Kind::Continuous, "M2", 0, 0.6f, 0.0f, {}};
                          }))
        << gui.Error();
    EXPECT_EQ(gui.Action<MsegPanelManager>("mpm").GetSelectedEnvelope(), 1);
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{false, true})) << "without any change after the build";
    EXPECT_EQ(Shown(gui, "q", 2), (std::vector<bool>{false, true}));
}

TEST(MsegPanelManagerTest, SelectorItemZeroWatchesTheSelectorItself)
{
    PagesGui gui;
    // The document has no presets, which are optional; the panels switch without them.
    ASSERT_TRUE(gui.Build(Boxes("m", 2),
                          R"(<msegpanelmanager title="mpm" nb-envs="2">)" + ParamRange(kPanelSelector, 3) +
                              R"(<panel name="m0"/><panel name="m1"/></msegpanelmanager>)",
                          Rows(kPanelSelector, {5, 0, 0})))
        << gui.Error();
    FakeParameterTable& table = gui.Builder().mTable;
    table.SetValue(kPanelSelector, Item(1, 5));
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{true, false})) << "the first mode parameter is 0";
    // Step 0 points at position 0 of the parameter list, the selector itself. Its value in the
    // middle of that step is 0.5 / 5 = 0.1, which is above 0 and so opens the second panel, while
    // the index becomes 0 - 1 = -1.
    table.SetValue(kPanelSelector, Item(0, 5));
    EXPECT_EQ(gui.Action<MsegPanelManager>("mpm").GetSelectedEnvelope(), -1);
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{false, true})) << "the selector's own value is above 0";
    table.SetValue(kPanelSelector + 1, 0.0f);
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{false, true})) << "no envelope is selected";
}

TEST(MsegPanelManagerTest, TheEnvelopeCountMayComeFromThePredefinedStyle)
{
    // The count is read from the leading digits, so "3x" gives 3 and the four parameters of the
    // document fit. The style is declared before the GUI and so is destroyed after it.
    const XmlFixture style(R"(<style title="envs" nb-envs="3x"/>)");
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Boxes("m", 2),
                          R"(<msegpanelmanager title="mpm" predefined-style="envs">)" + ParamRange(kPanelSelector, 4) +
                              R"(<panel name="m0"/><panel name="m1"/></msegpanelmanager>)",
                          [&](WidgetTestBuilder& builder)
                          {
                              // Rows() returns a function, which is called here on the same
                              // builder so that the style can be added in the same step before the
                              // action is built.
                              Rows(kPanelSelector, {5, 0, 0, 0})(builder);
                              builder.GetShared().mPredefinedStyles["envs"] = style.Root();
                          }))
        << gui.Error();
    gui.Builder().mTable.SetValue(kPanelSelector + 3, 0.5f);
    gui.Builder().mTable.SetValue(kPanelSelector, Item(3, 5));
    EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{false, true})) << "three envelopes, the third one selected";
}

TEST(MsegPanelManagerTest, OnePanelNeverSwitchesAndTheDocumentsFaultsAreRefused)
{
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Boxes("m", 2), R"(<msegpanelmanager title="mpm" nb-envs="1">)" + ParamRange(kPanelSelector, 2) +
                                                 R"(<panel name="m0"/></msegpanelmanager>)",
                              Rows(kPanelSelector, {2, 0})))
            << gui.Error();
        // Both changes would matter with two panels. With one, m0 is not hidden, and m1, which is
        // no panel here, stays visible as well.
        gui.Builder().mTable.SetValue(kPanelSelector, Item(1, 2));
        gui.Builder().mTable.SetValue(kPanelSelector + 1, 1.0f);
        EXPECT_EQ(Shown(gui, "m", 2), (std::vector<bool>{true, true}));
    }
    // The right number of parameters for one envelope, so the cases that begin with it fail on
    // what follows.
    const std::string two = ParamRange(kPanelSelector, 2);
    struct Case
    {
        std::string children;
        std::string message;
    };
    // Panels and presets have a limit of two each. The third entry repeats a component that
    // exists, so it is refused for the count and not for its name.
    const Case cases[] = {
        {ParamRange(kPanelSelector, 3), "[Envelope Panel Manager] Wrong number of parameters, expected : 2, actual : 3"},
        {two + R"(<panel name="gone"/>)", "[Mseg Panel Manager] Component gone does not exist."},
        // A name is looked up as written, also when a string constant has that name.
        {two + R"(<panel name="m0"/><panel name="SECOND_PANEL"/>)",
         "[Mseg Panel Manager] Component SECOND_PANEL does not exist."},
        {two + R"(<presets/>)", "Attribute (name) required not defined"},
        {two + R"(<panel name="m0"/><panel name="m1"/><panel name="m0"/>)",
         "[Envelope Panel Manager] Trying to have more than 2 panels."},
        {two + R"(<presets name="m0"/><presets name="m1"/><presets name="m0"/>)",
         "[Envelope Panel Manager] Trying to have more than 2 presets."},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        EXPECT_FALSE(gui.Build(Boxes("m", 2),
                               R"(<msegpanelmanager title="mpm" nb-envs="1">)" + c.children + "</msegpanelmanager>",
                               [](WidgetTestBuilder& builder)
                               {
                                   Rows(kPanelSelector, {2, 0, 0})(builder);
                                   // The constant stands for m1, a box that does exist. If the
                                   // name were replaced by the constant's text the build would
                                   // succeed, so the refusal proves that it is not.
                                   builder.GetShared().mStringConstants["SECOND_PANEL"] = "m1";
                               }))
            << c.children;
        ExpectLocatedText(gui.Error(), c.message, "actions/MsegPanelManager");
    }
}

} // namespace
