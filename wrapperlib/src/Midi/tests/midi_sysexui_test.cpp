// The sysex user interface of the full-size keyboard: the builder and its registry, the element
// bases on a pumped loop, tab groups, the browser root and the screen buttons, decoded from the
// "Hardware Display" writes, and the keyboard manager's sysex route.
#include "helpers/midi/SysexUIFixture.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Browser.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3SysexButton.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexTabGroup.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <tuple>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::Testing;

namespace
{

class SysexUITest : public ::testing::Test, public SysexUIFixture
{
protected:
    /// The messages drawn from now on: at once, or at the end of the element's draw window.
    std::vector<DecodedMessage> DrawnMessages()
    {
        std::vector<DecodedMessage> all;
        PumpUntil([&] {
            const std::vector<DecodedMessage> taken = TakeMessages();
            all.insert(all.end(), taken.begin(), taken.end());
            return !all.empty();
        });
        return all;
    }
};

// ---- Builder ------------------------------------------------------------------------------------

TEST_F(SysexUITest, BuilderRefusesBrokenDescriptionsWithTheirTexts)
{
    std::string deep;
    for (int level = 0; level <= 64; ++level)
        deep += "<syxcomponent title=\"c" + std::to_string(level) + "\">";
    for (int level = 0; level <= 64; ++level)
        deep += "</syxcomponent>";
    const struct
    {
        std::string text;
        bool built;
        std::string logged;
    } cases[] = {
        {"<other/>", false, " Error on opening XML document test.xml"},
        {"<rootnode/>", false,
         "Node (syxcomponents) required not defined (wrapperlib/src/Midi/Controllers/SysexUIBuilder:"},
        {Doc("", "", "<xmlfile name=\"x\"/>"), false, "[SYXML] No support for xmlfile in constants node."},
        {Doc("", "", "<double name=\"A\" value=\"1\"/><double name=\"A\" value=\"2\"/>"), false,
         "Double constant A already exists"},
        {Doc("", "",
             "<double name=\"A\" value=\"1\"/><double name=\"A\" value=\"2\" ignore-if-exists=\"1\"/>"),
         true, ""},
        {Doc("<syxcomponent title=\"a\"/><syxcomponent title=\"a\"/>"), false,
         "[SYXML] Component a already found.(wrapperlib/src/Midi/Controllers/SysexUIBuilderUtils:"},
        {Doc("<syxcomponent title=\"a\"/>", "<multi_connect signal=\"Shown\" slot=\"SetText\"><src "
                                            "name=\"a\"/><dest name=\"a\"/></multi_connect>"),
         true, ""},
        {Doc("<syxcomponent title=\"a\"/>",
             "<connect signal=\"Shown\" src=\"a\" slot=\"ResetColor\" dest=\"nothing\"/>"),
         false,
         "[SYXML] 'nothing' not found in components and "
         "actions.(wrapperlib/src/Midi/Controllers/SysexShared:"},
        {Doc("<syxcomponent title=\"a\"/><syxcomponent title=\"b\"/>",
             "<connect signal=\"Shown\" src=\"a\" slot=\"NoSuchSlot\" dest=\"b\"/>"),
         false, "[SYXML] Cannot connect signal Shown from component  (a) to slot NoSuchSlot for component (b)"},
        {Doc("<syxcomponent title=\"a\"/>",
             "<multi_connect signal=\"Shown\" slot=\"SetText\"><bogus name=\"a\"/></multi_connect>"),
         false, "[SYXML][multi_connect] Unknown node bogus, or missing name attribute"},
        {Doc("<syxcomponent title=\"a\"/>", "<multi_connect signal=\"Shown\" slot=\"SetText\"><src/></multi_connect>"),
         false, "[SYXML][multi_connect] Unknown node src, or missing name attribute"},
        {Doc("<syxcomponent title=\"a\"/>",
             "<multi_connect signal=\"Shown\" slot=\"SetText\"><src name=\"a\"/></multi_connect>"),
         false, "[SYXML][multi_connect] Missing sources or destinations"},
        {Doc("<syxcomponent title=\"a\"/><syxcomponent title=\"b\"/>",
             "<multi_connect signal=\"Shown\" slot=\"NoSuchSlot\"><src name=\"a\"/><dest name=\"b\"/></multi_connect>"),
         false, "[SYXML][multi_connect] Cannot connect signal Shown from component  (a) to slot NoSuchSlot for component (b)"},
        {Doc("<syxcomponent title=\"a\"/>", "<foo title=\"t\"/>"), false,
         "[SYXML] Unsupported action foo title = t"},
        {Doc("<dv3_bogus title=\"a\"/>"), false,
         "[SYXML] Cannot create component with tag dv3_bogus: tag not recognized"},
        {Doc("<syxcomponent title=\"p\"><dv3_bogus title=\"a\"/></syxcomponent>"), false,
         "test.xml : [SYXML] Error to build children of node syxcomponent title = "
         "p(wrapperlib/src/Midi/Controllers/SysexUIBuilder:"},
        {Doc("<syxcomponent title=\"p\"><dv3_bogus title=\"a\"/></syxcomponent>"), false,
         "[SYXML] Cannot create component with tag dv3_bogus: tag not recognized"},
        {Doc("<if constant=\"1\" positive_or_negative=\"maybe\"><syxcomponent title=\"x\"/></if>"), false,
         "maybe"},
        {Doc("<if><syxcomponent title=\"x\"/></if>"), false,
         "test.xml : Attribute (constant) required not defined(wrapperlib/src/Midi/Controllers/SysexUIBuilderUtils:"},
        {Doc(deep), false, "[SYXML] Description nested deeper than 64 levels at syxcomponent title = c64"},
        {Doc("<for src=\"N\" from=\"0\" to=\"100000\"><syxcomponent title=\"cN\"/></for>"), false,
         "<for>: more than 100000 iterations for N"},
        {Doc("<dv3_screen2l title=\"s\"/>"), false,
         "[SYXML] Controller browser not initialized (Corvane::WrapperLib::SysexScreen::SysexScreen:"},
        {Doc("<dv3_buttoncontrolled title=\"b\" index=\"0\" param=\"Nope\"/>"), false,
         "DV3SysexButtonControlled - Unknown parameter for comp "
         "b(wrapperlib/src/Midi/Controllers/Dorvel3/DV3SysexButton:"},
        {Doc("<syxcomponent title=\"a\"/>"), true, ""},
    };
    for (const auto& test : cases)
    {
        LogCapture log({"controllers"});
        EXPECT_EQ(Build(test.text), test.built) << test.text.substr(0, 120);
        if (!test.logged.empty())
            EXPECT_TRUE(log.Contains(test.logged)) << test.logged;
        else
            EXPECT_FALSE(log.Contains("| error")) << test.text.substr(0, 120);
        EXPECT_EQ(manager->GetSysexRoot(), nullptr);
    }
    Build(Doc("", "", "<double name=\"A\" value=\"1\"/><double name=\"A\" value=\"2\" ignore-if-exists=\"true\"/>"));
    EXPECT_EQ(shared->mDoubleConstants.at("A"), 1.0);
    // A button's index is any unsigned number; just below 0 counts as 0.
    {
        LogCapture log({"controllers"});
        EXPECT_FALSE(Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"b\" index=\"-5\"/></dv3_browser>")));
        EXPECT_TRUE(log.Contains("attribute index too big: -5.000000 (max 18446744073709551615)"));
    }
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"b\" index=\"-0.5\"/></dv3_browser>")));
    EXPECT_EQ(Get<SysexButton>("b").GetIndex(), std::optional<int32_t>(0));
    // Past what an event's index holds the button is built and answers no event (whose low 32 bits
    // would name button 0 or 1).
    for (const char* index : {"2147483648", "4294967296", "4294967297", "10000000000000000000"})
    {
        ASSERT_TRUE(Build(Doc(std::string("<dv3_browser title=\"browser\"><dv3_button title=\"b\" index=\"") + index +
                              "\"/></dv3_browser>")))
            << index;
        for (const int32_t event : {0, 1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
            EXPECT_FALSE(manager->DispatchToSysexRoot(ControllerEvent::Button(event, false))) << index << " " << event;
        EXPECT_FALSE(Get<SysexButton>("b").GetToggleState()) << index;
    }
}

// A description may start with a byte-order mark; "syxcomponents" gives the root its text, colour
// and visibility; string constants are expanded before they are stored, colour constants are
// used by name.
TEST_F(SysexUITest, RootAttributesConstantsAndTheByteOrderMark)
{
    const std::string constants = "<string name=\"GREETING\" value=\"Hello\"/>"
                                  "<string name=\"BOTH\" value=\"GREETING World\"/>"
                                  "<color name=\"RED\" value=\"FFFF0000\"/>";
    ASSERT_TRUE(Build("\xEF\xBB\xBF<rootnode><constants>" + constants +
                      "</constants><syxcomponents text=\"Top\" color=\"FF00FF00\" hide=\"1\">"
                      "<syxcomponent title=\"a\" text=\"BOTH\" color=\"RED\"/></syxcomponents></rootnode>"));
    EXPECT_EQ(shared->mStringConstants.at("BOTH"), "Hello World");
    EXPECT_EQ(root->GetText(), "Top");
    EXPECT_EQ(root->GetColour(), std::optional<uint32_t>(0xFF00FF00u));
    EXPECT_FALSE(root->IsVisible());
    EXPECT_EQ(Get("a").GetText(), "Hello World");
    EXPECT_EQ(Get("a").GetColour(), std::optional<uint32_t>(0xFFFF0000u));
}

TEST_F(SysexUITest, ConditionsTruncateAndTestByMode)
{
    // The mode is a flag: absent, "0" or "false" test for 1; "1" or "true" for above 0.
    const struct
    {
        const char* value;
        const char* positiveOrNegative; ///< the attribute's text; null: absent
        bool included;
    } cases[] = {{"2", nullptr, false},    {"2", "1", true},        {"2", "true", true},   {"2", "0", false},
                 {"2", "false", false},    {"1", "0", true},        {"0.9", nullptr, false}, {"0.9", "1", false},
                 {"-1", nullptr, false},   {"-1", "1", false},      {"1", nullptr, true},
                 {"IS_SONARIUM + 1", nullptr, true}};
    for (const auto& test : cases)
    {
        const std::string mode = test.positiveOrNegative != nullptr
                                     ? std::string(" positive_or_negative=\"") + test.positiveOrNegative + "\""
                                     : std::string();
        ASSERT_TRUE(Build(Doc(std::string("<if constant=\"") + test.value + "\"" + mode +
                              "><syxcomponent title=\"x\"/></if>")));
        EXPECT_EQ(shared->components.count("x"), test.included ? 1u : 0u) << test.value << mode;
    }
}

TEST_F(SysexUITest, HooksRunOnceComponentsBeforeActionsInNameOrder)
{
    LogCapture log({"controllers", "midi"});
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"zeta\" index=\"9\"/>"
                          "<dv3_button title=\"alpha\" index=\"8\"/></dv3_browser>",
                          "<tab_group title=\"tabs\"><controller control=\"zeta\"/></tab_group>")));
    std::vector<std::string> order;
    for (const std::string& line : log.Lines())
    {
        if (line.find("(title=alpha)") != std::string::npos)
            order.push_back("alpha");
        else if (line.find("(title=zeta)") != std::string::npos)
            order.push_back("zeta");
        else if (line.find(": Set state [") != std::string::npos)
            order.push_back("tabs");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "zeta", "tabs"}));
    EXPECT_TRUE(log.Contains("[DV3SysexButton] Index assignment must be within 1..8 (inclusive)"));
}

// ---- Elements -----------------------------------------------------------------------------------

class CountingComponent : public SysexComponent
{
public:
    using SysexComponent::SysexComponent;
    void DisplayImpl() override { ++draws; }
    bool HandleEvent(const ControllerEvent& event) override
    {
        if (event.kind != ControllerEvent::kButton)
            return false;
        events.push_back(mName);
        return takes;
    }
    int draws = 0;
    bool takes = false;
    std::vector<std::string> events;
};

TEST_F(SysexUITest, DrawsAtMostOncePerWindowPlusOneCatchUp)
{
    CountingComponent element("e");
    element.MarkInitialized();
    {
        LogCapture log({"controllers"});
        element.Display(false);
        element.Display(false);
        element.Display(false);
        EXPECT_EQ(element.draws, 1);
        EXPECT_EQ(log.CountMessage("controllers", CLog::kInfo, "Display component e"), 3u);
        EXPECT_EQ(log.CountMessage("controllers", CLog::kDebug, "startTimer(Refresh) in e"), 1u);
        EXPECT_FALSE(log.Contains("DisplayImpl() in timerCallback()"));
        EXPECT_TRUE(PumpUntil([&] { return !element.isTimerRunning(SysexComponent::kRefreshTimer); }));
        EXPECT_EQ(element.draws, 2);
        EXPECT_EQ(log.CountMessage("controllers", CLog::kDebug, "e DisplayImpl() in timerCallback()"), 1u);
    }

    CountingComponent oneShot("o");
    oneShot.SetOneShot(true);
    oneShot.MarkInitialized();
    oneShot.Display(false);
    EXPECT_EQ(oneShot.draws, 0);
    oneShot.SetVisible(false);
    oneShot.RequestDisplay();
    oneShot.Display(false);
    EXPECT_EQ(oneShot.draws, 0);
    oneShot.SetVisible(true); // the kept request draws now
    EXPECT_EQ(oneShot.draws, 1);
    oneShot.Display(false);
    EXPECT_EQ(oneShot.draws, 1);
}

TEST_F(SysexUITest, VisibilityCascadesAndEventsSkipHiddenSubtrees)
{
    CountingComponent top("top");
    auto* first = static_cast<CountingComponent*>(top.AddChild(std::make_unique<CountingComponent>("first")));
    auto* second = static_cast<CountingComponent*>(top.AddChild(std::make_unique<CountingComponent>("second")));
    auto* inner = static_cast<CountingComponent*>(second->AddChild(std::make_unique<CountingComponent>("inner")));
    for (SysexComponent* element : std::initializer_list<SysexComponent*>{&top, first, second, inner})
        element->MarkInitialized();
    second->SetVisible(false);
    std::vector<std::string> signals;
    for (CountingComponent* element : {&top, first, second, inner})
    {
        const std::string name = element->GetName();
        On<void(int)>(*element, "VisibilityChanged", [&, name](int shown) { signals.push_back(name + " " + std::to_string(shown)); });
        On<void()>(*element, "Shown", [&, name] { signals.push_back(name + " shown"); });
        On<void()>(*element, "Hidden", [&, name] { signals.push_back(name + " hidden"); });
    }
    top.SetVisible(false);
    EXPECT_EQ(signals, (std::vector<std::string>{"top 0", "top hidden", "first 0", "first hidden", "second 0",
                                                 "second hidden", "inner 0", "inner hidden"}));
    signals.clear();
    top.SetVisible(true);
    EXPECT_EQ(signals, (std::vector<std::string>{"top 1", "top shown", "first 1", "first shown", "second 0",
                                                 "second hidden", "inner 0", "inner hidden"}));

    inner->takes = true;
    second->takes = true;
    first->takes = false;
    EXPECT_FALSE(top.DispatchEvent(ControllerEvent::Button(0, true)));
    EXPECT_TRUE(second->events.empty() && inner->events.empty());
    second->SetVisible(true);
    first->takes = true;
    EXPECT_TRUE(top.DispatchEvent(ControllerEvent::Button(0, true)));
    EXPECT_EQ(first->events.size(), 2u);
    EXPECT_TRUE(second->events.empty());
}

TEST_F(SysexUITest, ButtonsToggleMonostableAndLongPress)
{
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"mono\" index=\"0\" monostable=\"1\"/>"
                          "<dv3_button title=\"long\" index=\"1\" action-on-long-press=\"true\"/>"
                          "<dv3_button title=\"plain\" index=\"2\"/><dv3_button title=\"none\"/></dv3_browser>")));
    std::vector<std::string> signals;
    for (const char* name : {"mono", "long", "plain", "none"})
    {
        const std::string n = name;
        On<void()>(Get(n), "ToggleOn", [&, n] { signals.push_back(n + " on"); });
        On<void()>(Get(n), "ToggleOff", [&, n] { signals.push_back(n + " off"); });
        On<void()>(Get(n), "ButtonLongPressed", [&, n] { signals.push_back(n + " long"); });
        On<void(int)>(Get(n), "ButtonPressed", [&, n](int p) { signals.push_back(n + " pressed " + std::to_string(p)); });
    }
    root->DispatchEvent(ControllerEvent::Button(0, true));
    root->DispatchEvent(ControllerEvent::Button(0, false));
    EXPECT_EQ(signals, (std::vector<std::string>{"mono pressed 1", "mono on", "mono off", "mono pressed 0"}));

    signals.clear();
    root->DispatchEvent(ControllerEvent::Button(1, true));
    EXPECT_TRUE(PumpUntil([&] { return !signals.empty() && signals.back() == "long long"; }));
    root->DispatchEvent(ControllerEvent::Button(1, false));
    EXPECT_EQ(signals, (std::vector<std::string>{"long pressed 1", "long long", "long pressed 0"}));
    EXPECT_FALSE(Get<SysexButton>("long").GetToggleState());

    signals.clear();
    root->DispatchEvent(ControllerEvent::Button(2, true));
    EXPECT_TRUE(PumpUntil([&] { return !signals.empty() && signals.back() == "plain long"; }));
    root->DispatchEvent(ControllerEvent::Button(2, false));
    EXPECT_EQ(signals, (std::vector<std::string>{"plain pressed 1", "plain long", "plain on", "plain pressed 0"}));
    signals.clear();
    Call<void(int, int)>(Get("plain"), "Press", 1, 1);
    EXPECT_TRUE(signals.empty());
}

// ---- Tab groups ---------------------------------------------------------------------------------

class TabGroupTest : public SysexUITest
{
protected:
    bool BuildTabs(const std::string& groupAttributes, const std::string& extra = {},
                   const std::string& connections = {})
    {
        return Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"tab a\" index=\"0\"/>"
                         "<dv3_button title=\"tab b\" index=\"1\"/><dv3_button title=\"tab c\" index=\"2\"/>"
                         "<syxcomponent title=\"pa\"/><syxcomponent title=\"pb\"/><syxcomponent title=\"pc\"/>"
                         "<syxcomponent title=\"shared\"/></dv3_browser>",
                         "<tab_group title=\"tabs\"" + groupAttributes + "><default index=\"1\"/>" + extra +
                             "<controller control=\"tab a\"><component name=\"pa\"/><component name=\"shared\"/></controller>"
                             "<controller control=\"tab b\" title=\"B\"><component name=\"pb\"/><component name=\"shared\"/></controller>"
                             "<controller control=\"tab c\"><component name=\"pc\"/></controller></tab_group>" +
                             connections));
    }
    SysexTabGroup& Tabs() { return *dynamic_cast<SysexTabGroup*>(shared->actions.at("tabs")); }
};

TEST_F(TabGroupTest, DefaultTabIsForcedOnWithActivationOrder)
{
    // What the build's hook emits reaches the browser's "ChangeState", which logs every value
    // it gets: tab 0 and tab 2 (0 each), then tab 1 (1), then "StateChanged" (1). Button 1's
    // toggle signals would ask for state 7.
    std::string connections;
    for (const char* signal : {"Activated_0", "Activated_2", "Activated_1", "StateChanged"})
        connections += std::string("<connect signal=\"") + signal + "\" src=\"tabs\" slot=\"ChangeState\" dest=\"browser\"/>";
    for (const char* signal : {"ToggleOn", "ToggleOff"})
        connections += std::string("<connect signal=\"") + signal + "\" src=\"tab b\" slot=\"ChangeState(7)\" dest=\"browser\"/>";
    {
        LogCapture log({"controllers"});
        ASSERT_TRUE(BuildTabs("", {}, connections));
        std::vector<std::string> states;
        for (const std::string& line : log.Lines())
            for (const char* text : {"Set state 0", "Set state 1", "does not exists. 7"})
                if (line.find(text) != std::string::npos && line.find("=>") == std::string::npos)
                    states.push_back(text);
        EXPECT_EQ(states, (std::vector<std::string>{"Set state 0", "Set state 0", "Set state 1", "Set state 1"}));
    }
    EXPECT_FALSE(Get<SysexButton>("tab a").GetToggleState());
    EXPECT_TRUE(Get<SysexButton>("tab b").GetToggleState());
    EXPECT_FALSE(Get<SysexButton>("tab c").GetToggleState());
    EXPECT_FALSE(Get("pa").IsVisible());
    EXPECT_FALSE(Get("pc").IsVisible());
    EXPECT_TRUE(Get("pb").IsVisible());
    EXPECT_FALSE(Get("shared").IsVisible()) << "a component of another tab ends hidden in the forced branch";

    std::vector<std::string> emitted;
    for (int i = 0; i < 3; ++i)
        On<void(int)>(Tabs(), "Activated_" + std::to_string(i),
                      [&, i](int v) { emitted.push_back(std::to_string(i) + ":" + std::to_string(v)); });
    On<void(int)>(Tabs(), "StateChanged", [&](int v) { emitted.push_back("state " + std::to_string(v)); });
    Tabs().SetState(2, false, true);
    Tabs().SetState(1, true, false);
    EXPECT_EQ(emitted, (std::vector<std::string>{"1:0", "2:1", "state 2", "0:0", "2:0", "1:1", "state 1"}));
    emitted.clear();
    Call<void(int)>(Tabs(), "SetActive", 1);
    EXPECT_TRUE(emitted.empty());
}

TEST_F(TabGroupTest, SlotsLimitsAndButtons)
{
    ASSERT_TRUE(BuildTabs(""));
    LogCapture log({"controllers"});
    Call<void()>(Tabs(), "Next");
    EXPECT_EQ(Tabs().GetCurrentIndex(), 2);
    Call<void()>(Tabs(), "Next");
    EXPECT_EQ(Tabs().GetCurrentIndex(), 2);
    Call<void(int)>(Tabs(), "SetActive", 7);
    EXPECT_EQ(Tabs().GetCurrentIndex(), 2);
    EXPECT_TRUE(log.Contains("tabs - Trying to set a state that doesn't exists : 7"));
    Call<void()>(Tabs(), "SetActive_tab_a");
    EXPECT_EQ(Tabs().GetCurrentIndex(), 0);
    EXPECT_TRUE(Get("pa").IsVisible());
    EXPECT_TRUE(Get("shared").IsVisible());
    Call<void()>(Tabs(), "Prev");
    EXPECT_EQ(Tabs().GetCurrentIndex(), 0);
    {
        LogCapture switching({"controllers"});
        Call<void()>(Tabs(), "SetActive_B");
        EXPECT_TRUE(Get("shared").IsVisible()) << "in both tabs: untouched";
        EXPECT_FALSE(switching.Contains("shared"));
        EXPECT_TRUE(switching.Contains(": Deactivating pa"));
    }

    // Pressing the current tab's button leaves it on.
    root->DispatchEvent(ControllerEvent::Button(1, true));
    root->DispatchEvent(ControllerEvent::Button(1, false));
    EXPECT_EQ(Tabs().GetCurrentIndex(), 1);
    EXPECT_TRUE(Get<SysexButton>("tab b").GetToggleState());
    // Pressing another selects it.
    root->DispatchEvent(ControllerEvent::Button(0, true));
    root->DispatchEvent(ControllerEvent::Button(0, false));
    EXPECT_EQ(Tabs().GetCurrentIndex(), 0);
    EXPECT_FALSE(Get<SysexButton>("tab b").GetToggleState());

    ASSERT_TRUE(BuildTabs(" all-off-idx=\"2\""));
    root->DispatchEvent(ControllerEvent::Button(1, true));
    root->DispatchEvent(ControllerEvent::Button(1, false));
    EXPECT_EQ(Tabs().GetCurrentIndex(), 2);
}

TEST_F(TabGroupTest, DescriptionErrors)
{
    LogCapture log({"controllers"});
    EXPECT_FALSE(Build(Doc("<syxcomponent title=\"plain\"/>", "<tab_group title=\"g\"><controller control=\"absent\"/></tab_group>")));
    EXPECT_TRUE(log.Contains("[SYXML] Cannot find reference to component named absent in "
                             "XML(wrapperlib/src/Midi/Controllers/SysexTabGroup:"));
    EXPECT_FALSE(Build(Doc("<syxcomponent title=\"plain\"/>", "<tab_group title=\"g\"><controller control=\"plain\"/></tab_group>")));
    EXPECT_TRUE(log.Contains("[SYXML] Cannot point non-button component 'plain' to tab group 'g'"));
    EXPECT_TRUE(BuildTabs("", "<bogus/>"));
    EXPECT_TRUE(log.Contains(": Unknown tag bogus in tab_group tabs"));

    // The group's numbers, read as numeric attributes are everywhere else.
    const struct
    {
        std::string attributes;
        std::string extra;
        bool built;
        std::string logged;
    } numbers[] = {
        {" all-off-idx=\"-0.5\"", "", true, ""},
        {" all-off-idx=\"-2\"", "", false, "attribute all-off-idx too big: -2.000000 (max 18446744073709551615)"},
        {"", "<default index=\"2147483648.5\"/>", false, "attribute index too big: 2147483648 (max 2147483647)"},
        {"", "<default/>", false, "Attribute (index) required not defined"},
        {"", "<controller/>", false, "Attribute (control) required not defined"},
        {"", "<controller control=\"tab a\"><component/></controller>", false, "Attribute (name) required not defined"},
        {"", "<controller control=\"tab a\"><component name=\"ghost\"/></controller>", false,
         "[SYXML] Cannot find component named ghost in tab_group tabs"},
    };
    for (const auto& c : numbers)
    {
        LogCapture numberLog({"controllers"});
        EXPECT_EQ(BuildTabs(c.attributes, c.extra), c.built) << c.attributes << c.extra;
        if (!c.logged.empty())
            EXPECT_TRUE(numberLog.Contains(c.logged)) << c.logged;
    }
}

// A default out of range leaves no tab current ("Prev" then asks for an index out of range too);
// "Reset" goes back to the default; a tab's button switched off while its tab is current comes
// back on without telling anyone; the button and activation lines.
TEST_F(TabGroupTest, ResetPrevAndTheCurrentTabsButton)
{
    {
        LogCapture log({"controllers"});
        ASSERT_TRUE(BuildTabs("", "<default index=\"7\"/>"));
        EXPECT_TRUE(log.Contains("tabs - Trying to set a state that doesn't exists : 7"));
        for (const char* name : {"tab a", "tab b", "tab c"})
            EXPECT_FALSE(Get<SysexButton>(name).GetToggleState()) << name;
        Call<void()>(Tabs(), "Prev");
        EXPECT_TRUE(log.Contains("tabs - Trying to set a state that doesn't exists : 18446744073709551614"));
    }
    ASSERT_TRUE(BuildTabs(""));
    LogCapture log({"controllers"});
    Call<void(int)>(Tabs(), "SetActive", 2);
    EXPECT_TRUE(Get<SysexButton>("tab c").GetToggleState());
    EXPECT_TRUE(log.Contains(": Activating pc"));
    Call<void()>(Tabs(), "Reset");
    EXPECT_TRUE(Get<SysexButton>("tab b").GetToggleState());
    EXPECT_FALSE(Get<SysexButton>("tab c").GetToggleState());

    Get<SysexButton>("tab a").SetToggleState(true, true);
    EXPECT_TRUE(log.Contains(": controller button pressed => index=0"));
    std::vector<std::string> signals;
    On<void()>(Get("tab a"), "ToggleOn", [&] { signals.push_back("on"); });
    On<void(int)>(Get("tab a"), "ToggleStatus", [&](int on) { signals.push_back("status " + std::to_string(on)); });
    Get<SysexButton>("tab a").SetToggleState(false, true);
    EXPECT_TRUE(Get<SysexButton>("tab a").GetToggleState()) << "the current tab's button stays on";
    EXPECT_EQ(signals, std::vector<std::string>{"status 0"}) << "switched back on without notification";
}

// ---- Browser and buttons ------------------------------------------------------------------------

TEST_F(SysexUITest, BrowserColoursStatesAndSoftConnect)
{
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"b\" index=\"2\" text=\"EDIT\"/></dv3_browser>")));
    auto& browser = Get<DV3Browser>("browser");
    EXPECT_EQ(manager->GetSysexRoot(), &browser);
    EXPECT_TRUE(TakeScreens().empty());
    browser.UpdateGlobalColor();
    browser.UpdateGlobalColor();
    EXPECT_EQ(TakeScreens().size(), 1u) << "the first colour other than the default, once";

    browser.EnterKeyboardSettingsState();
    std::vector<DecodedMessage> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 0);
    const std::vector<uint8_t> part1{DV3Format::ColourChannel(0xFF), DV3Format::ColourChannel(0x79),
                                     DV3Format::ColourChannel(0x2F)};
    EXPECT_EQ(messages[0].fields.at(0), part1);
    browser.UpdateGlobalColor();
    EXPECT_TRUE(TakeScreens().empty());

    LogCapture log({"controllers"});
    browser.SetState(6, false);
    browser.SetState(-1, false);
    EXPECT_EQ(browser.GetState(), DV3Browser::kKeyboardSettings);
    EXPECT_TRUE(log.Contains("[DV3Browser] Trying to set a state that does not exists. 6"));
    EXPECT_TRUE(log.Contains("[DV3Browser] Trying to set a state that does not exists. -1"));

    // RemovePart2: the press is taken without effect, the release removes part 2.
    browser.SetState(DV3Browser::kRemovePart2, false);
    calls.calls.clear();
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true)));
    EXPECT_EQ(calls.Count("LoadPresetFromPath 2 '' 3"), 0u);
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false)));
    EXPECT_EQ(calls.Count("LoadPresetFromPath 2 '' 3"), 1u);
    EXPECT_EQ(browser.GetState(), DV3Browser::kBrowsingPresets);
    EXPECT_TRUE(browser.GetHistory().empty());

    // Undo at the first state with the loaded preset on show: soft connect off.
    params.mWrites.clear();
    browser.UndoState();
    EXPECT_EQ(WrittenFloats(keys.sendSoftConnect), (std::vector<float>{0.0f}));

    TakeScreens();
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Of(ControllerEvent::kSoftConnect)));
    messages = TakeMessages();
    ASSERT_GE(messages.size(), 9u);
    for (uint8_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(messages[i].id, i + 1);
        EXPECT_EQ(messages[i].Byte(0), 0);
    }
    EXPECT_EQ(messages[8].id, 3) << "the button redraws";

    // Undo at the first state while another preset is shown: back to the loaded one, no soft
    // connect.
    PresetData other;
    other.id.name = "Felt";
    other.id.instrumentId = 73;
    manager->OnPresetChanged(other, false, false);
    ASSERT_TRUE(manager->IsBrowsingOtherPreset());
    params.mWrites.clear();
    browser.UndoState();
    EXPECT_TRUE(WrittenFloats(keys.sendSoftConnect).empty());
    EXPECT_FALSE(manager->IsBrowsingOtherPreset());
    EXPECT_EQ(browser.GetState(), DV3Browser::kBrowsingPresets);
}

/// The browser's part colours and a preset manager that saves the current preset to a file.
constexpr uint32_t kPart1 = 0xFFFF792F, kPart2 = 0xFF2AFF86, kDefault = 0xFF00BCFA, kWhiteColour = 0xFFFFFFFF;

std::vector<uint8_t> ColourFields(uint32_t argb)
{
    return {DV3Format::ColourChannel(static_cast<uint8_t>(argb >> 16)),
            DV3Format::ColourChannel(static_cast<uint8_t>(argb >> 8)), DV3Format::ColourChannel(static_cast<uint8_t>(argb))};
}

class SavingPresetManager : public ActionsTesting::FakePresetManager
{
public:
    bool SaveParametersToPresetFile(std::filesystem::path& out) override
    {
        ++saves;
        if (onSave)
            onSave();
        out = "/saved/Hotswap.preset";
        return true;
    }
    int saves = 0;
    std::function<void()> onSave;
};

class DV3BrowserTest : public SysexUITest
{
public:
    DV3BrowserTest()
    {
        params.mPresetManager = &saving;
        saving.GetEditedPreset() = Plain("Grand");
        manager->OnPresetChanged(saving.GetEditedPreset(), false, true);
        EXPECT_TRUE(Build(Doc("<dv3_browser title=\"browser\"/>")));
        On<void(int)>(Browser(), "ControlledSlotChanged", [this](int n) { slots.push_back(n); });
        On<void(const std::string&)>(Browser(), "ControlledSlotColorChanged",
                                     [this](const std::string& text) { colourTexts.push_back(text); });
        TakeScreens();
    }
    DV3Browser& Browser() { return Get<DV3Browser>("browser"); }
    static PresetData Plain(const std::string& name)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.instrumentId = 73;
        return preset;
    }
    static PresetData TwoParts(const std::string& name) { return TwoPartPreset(name); }
    void Load(const PresetData& preset)
    {
        saving.GetEditedPreset() = preset;
        manager->OnPresetChanged(preset, false, true);
        TakeScreens();
    }
    /// The colours of the global-colour messages sent since the last call.
    std::vector<std::vector<uint8_t>> GlobalColours()
    {
        std::vector<std::vector<uint8_t>> colours;
        for (const DecodedMessage& message : TakeMessages())
            if (message.id == 0)
                colours.push_back(message.fields.at(0));
        return colours;
    }
    ParamId Named(const std::string& name) const
    {
        return ParameterDescriptors::GetParamIdxFromName(keys.instrument.Id(), name).value_or(kInvalidParamId);
    }

    SavingPresetManager saving;
    std::vector<int> slots;
    std::vector<std::string> colourTexts;
};

TEST_F(DV3BrowserTest, ControlledSlotColoursAndTheirText)
{
    LogCapture log({"controllers"});
    struct Step
    {
        const char* what;
        std::function<void(DV3BrowserTest&)> before;
        int slot;
        std::vector<std::vector<uint8_t>> colours; // global colours sent
        int changed;                               // "ControlledSlotChanged"
        const char* text;                          // "ControlledSlotColorChanged"
    };
    const Step steps[] = {
        {"one part: the default colour", nullptr, 1, {}, 1, "ff00bcfa"},
        {"two parts, slot 2", [](DV3BrowserTest& t) { t.Load(TwoParts("Layered")); }, 2, {ColourFields(kPart2)}, 2, "ff2aff86"},
        {"two parts, slot 1", nullptr, 1, {ColourFields(kPart1)}, 1, "ffff792f"},
        {"two parts, slot 0", nullptr, 0, {ColourFields(kDefault)}, 0, "ff00bcfa"},
        {"two parts, slot 3 keeps the colour", [](DV3BrowserTest& t) { Call<void(int)>(t.Browser(), "SetControlledSlot", 2); t.GlobalColours(); t.slots.clear(); t.colourTexts.clear(); },
         3, {}, 3, "ff2aff86"},
        {"a part being added gives its colour", [](DV3BrowserTest& t) { t.browser.partBeingAdded = 1; }, 2, {ColourFields(kPart1)}, 2, "ff2aff86"},
        {"browsing another preset: white and slot 0",
         [](DV3BrowserTest& t) {
             t.browser.partBeingAdded = 0;
             // The browsed preset's own notification already turns the colour white.
             t.manager->OnPresetChanged(Plain("Other"), false, false);
             ASSERT_TRUE(t.manager->IsBrowsingOtherPreset());
         },
         1, {ColourFields(kWhiteColour)}, 0, "ff00bcfa"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.before)
            step.before(*this);
        slots.clear();
        colourTexts.clear();
        Call<void(int)>(Browser(), "SetControlledSlot", step.slot);
        EXPECT_EQ(GlobalColours(), step.colours);
        EXPECT_EQ(slots, std::vector<int>{step.changed});
        EXPECT_EQ(colourTexts, std::vector<std::string>{step.text});
    }
    EXPECT_TRUE(log.Contains("[DV3Browser] Slot does not exist 3"));
}

TEST_F(DV3BrowserTest, TheSettingsSlotsChooseTheStateColours)
{
    Load(TwoParts("Layered"));
    Browser().EnterKeyboardSettingsState();
    EXPECT_EQ(GlobalColours(), std::vector<std::vector<uint8_t>>{ColourFields(kPart1)});
    Call<void(int)>(Browser(), "SetKeyboardSettingsSlot", 1);
    EXPECT_EQ(GlobalColours(), std::vector<std::vector<uint8_t>>{ColourFields(kPart2)});
    Call<void(int)>(Browser(), "SetKeyboardSettingsSlot", 0);
    EXPECT_EQ(GlobalColours(), std::vector<std::vector<uint8_t>>{ColourFields(kPart1)});
    // A one-part preset: its notification refreshes the colour to the default, which the slot keeps.
    saving.GetEditedPreset() = Plain("Grand");
    manager->OnPresetChanged(saving.GetEditedPreset(), false, true);
    EXPECT_EQ(GlobalColours(), std::vector<std::vector<uint8_t>>{ColourFields(kDefault)});
    Call<void(int)>(Browser(), "SetKeyboardSettingsSlot", 1);
    EXPECT_TRUE(GlobalColours().empty()) << "one part: default";

    Browser().EnterEditPresetState();
    EXPECT_EQ(GlobalColours(), std::vector<std::vector<uint8_t>>{ColourFields(kPart1)});
    for (const auto& [n, colour] : std::vector<std::pair<int, uint32_t>>{{1, kPart2}, {0, kPart1}, {5, kDefault}})
    {
        Call<void(int)>(Browser(), "SetEditPresetControl", n);
        EXPECT_EQ(GlobalColours(), std::vector<std::vector<uint8_t>>{ColourFields(colour)}) << n;
    }
}

TEST_F(DV3BrowserTest, FilterCategorySplitAndPartShortcuts)
{
    LogCapture log({"controllers"});
    Call<void(int)>(Browser(), "SetCurrentFilterCategory", 3);
    Call<void(int)>(Browser(), "SetCurrentFilterCategory", 6);
    EXPECT_TRUE(log.Contains("[DV3Browser] Trying to set a filter category that does not exists. 6"));
    calls.calls.clear();
    Browser().SetState(DV3Browser::kBrowsingFilters, false);
    // Category 3 is the browser's filter category 0 (category 0 would be its 1).
    EXPECT_EQ(calls.Count("SetCurrentFilterCategory 0"), 1u) << "6 keeps the previous category";
    EXPECT_EQ(calls.Count("SetCurrentFilterCategory 1"), 0u);

    const ParamId split = keys.instrument.AddFloat("SplitPointMode", true);
    Call<void(int)>(Browser(), "SplitShortcutPressed", 1);
    Call<void(int)>(Browser(), "SplitShortcutPressed", 0);
    EXPECT_EQ(WrittenFloats(split), (std::vector<float>{1.0f, 0.0f}));

    const ParamId shortcuts = keys.instrument.AddFloat("ControlPartShortcuts", true);
    const ParamId octaveMinus = Named("HWOctaveMinusLEDColor");
    // The octave LED shows the controlled part's colour (part index / 4 items).
    Call<void(int, int)>(Browser(), "PartShortcutPressed", 1, 1);
    EXPECT_EQ(WrittenFloats(shortcuts), std::vector<float>{1.0f});
    EXPECT_EQ(WrittenFloats(octaveMinus), std::vector<float>{0.25f}) << "part 1's colour, not shifted";
    Call<void(int, int)>(Browser(), "PartShortcutPressed", 2, 1);
    EXPECT_EQ(WrittenFloats(octaveMinus), (std::vector<float>{0.25f, 0.25f})) << "2 is not a shortcut part";
    Call<void(int, int)>(Browser(), "PartShortcutPressed", 0, 1);
    EXPECT_EQ(WrittenFloats(octaveMinus), (std::vector<float>{0.25f, 0.25f, 0.0f}));
    Call<void(int, int)>(Browser(), "PartShortcutPressed", 0, 0);
    EXPECT_EQ(WrittenFloats(shortcuts), (std::vector<float>{1.0f, 1.0f, 1.0f, 0.0f}));

    // Only the full-size keyboard takes the part shortcuts.
    UseKeyboard(OutputHWManager::kDVM3Name);
    Call<void(int, int)>(Browser(), "PartShortcutPressed", 0, 1);
    EXPECT_EQ(WrittenFloats(shortcuts).size(), 4u);
}

// The keyboard-settings and edit-preset states start their modes in the preset browser on entry
// and end them on exit.
// Asking for the current state logs it and runs no transition; the edit-preset slot enters its
// state; the global colour is logged when it changes; the buttons are cleared unforced only
// inside a transition.
// The browser's slots that hand over to the keyboard manager, each with the call it makes.
TEST_F(DV3BrowserTest, BrowserSlotsReachTheKeyboardManager)
{
    struct Case
    {
        const char* slot;
        std::string call;
    };
    for (const Case& c : {Case{"SelectNextPreset", "GetBrowsedPresetId 1"}, Case{"SelectPreviousPreset", "GetBrowsedPresetId -1"},
                          Case{"OpenTypesFilter", "SetCurrentFilterCategory 1"},
                          Case{"OpenGenresFilter", "SetCurrentFilterCategory 4"}, Case{"OpenBanksFilter", "SelectFilterCategory3"},
                          Case{"OpenInstrumentsFilter", "SetCurrentFilterCategory 0"},
                          Case{"ValidateHighlightedPreset", "ValidatePreset 0"}})
    {
        calls.calls.clear();
        manager->stopTimer(OutputHWManager::kLoadBrowsedTimer);
        Call<void()>(Browser(), c.slot);
        EXPECT_EQ(calls.Count(c.call), 1u) << c.slot;
        EXPECT_EQ(manager->isTimerRunning(OutputHWManager::kLoadBrowsedTimer),
                  std::string(c.slot).rfind("Select", 0) == 0)
            << c.slot << ": browsing loads when it pauses";
    }
    manager->stopTimer(OutputHWManager::kLoadBrowsedTimer);
    Load(TwoParts("Layered"));
    calls.calls.clear();
    Call<void(int)>(Browser(), "RemoveInstrumentFromSlot", 2);
    EXPECT_EQ(calls.Count("LoadPresetFromPath 2 '' 3"), 1u);
    {
        // The slot is handed on as it came, so a negative one is named by its unsigned value.
        LogCapture log({"controllers"});
        Call<void(int)>(Browser(), "RemoveInstrumentFromSlot", -1);
        EXPECT_TRUE(log.HasMessage("controllers", CLog::kError,
                                   "OutputHWManager - Trying to remove a slot that does not exists : 4294967295"));
        EXPECT_EQ(calls.Count("LoadPresetFromPath 2 '' 3"), 1u);
    }

    // The liked filter: a positive value opens the liked page, any other the explore page.
    for (const auto& [value, call] : std::vector<std::pair<int, std::string>>{
             {1, "OpenLikedOrExplorePage 1"}, {3, "OpenLikedOrExplorePage 1"},
             {0, "OpenLikedOrExplorePage 0"}, {-1, "OpenLikedOrExplorePage 0"}})
    {
        calls.calls.clear();
        Call<void(int)>(Browser(), "SetLikedFilter", value);
        EXPECT_EQ(calls.calls, (std::vector<std::string>{call})) << value;
    }

    LogCapture log({"controllers"});
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"/>")));
    EXPECT_TRUE(log.Contains("[OutputHWManager] inBrowser "));
}

// Entering the filters raises the restore flag around filter browsing and the category's filter
// and lowers it after; entering preset browsing takes the modified snapshot.
TEST_F(DV3BrowserTest, EnteringTheFiltersAndThePresetsSetTheirFlags)
{
    std::vector<std::string> seen;
    calls.onAdd = [&](const std::string& call) {
        if (call == "RefreshFilterView" || call.rfind("SetCurrentFilterCategory", 0) == 0)
            seen.push_back(call + (manager->IsRestoreFilterPending() ? " pending" : ""));
    };
    Browser().SetState(DV3Browser::kBrowsingFilters, false);
    calls.onAdd = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"RefreshFilterView pending", "SetCurrentFilterCategory 1 pending"}));
    EXPECT_FALSE(manager->IsRestoreFilterPending());

    for (const bool modified : {true, false})
    {
        saving.SetModified(modified);
        Browser().SetState(DV3Browser::kBrowsingFilters, false);
        Browser().SetState(DV3Browser::kBrowsingPresets, false);
        EXPECT_EQ(manager->GetModifiedSnapshot(), modified);
    }
}

TEST_F(DV3BrowserTest, SameStateSlotsColourLineAndButtonClearing)
{
    LogCapture log({"controllers"});
    Call<void()>(Browser(), "EnterEditPresetState");
    EXPECT_EQ(Browser().GetState(), DV3Browser::kEditPreset);
    EXPECT_EQ(calls.Count("SetEditPresetMode 1"), 1u);
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kDebug, "Set global color: FF792F"));
    calls.calls.clear();
    const std::size_t before = log.CountMessage("controllers", CLog::kDebug, "Set state 5");
    Browser().SetState(DV3Browser::kEditPreset, false);
    EXPECT_EQ(log.CountMessage("controllers", CLog::kDebug, "Set state 5"), before + 1);
    EXPECT_EQ(calls.Count("SetEditPresetMode 0") + calls.Count("SetEditPresetMode 1"), 0u) << "no transition";
    Call<void(int)>(Browser(), "SetEditPresetControl", 1);
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kDebug, "Set global color: 2AFF86"));

    TakeScreens();
    Browser().ClearButtons(false);
    EXPECT_TRUE(TakeScreens().empty()) << "outside a transition";
    Browser().ClearButtons(true);
    EXPECT_EQ(TakeScreens().size(), 8u);
    Browser().SetState(DV3Browser::kBrowsingPresets, false);
}

TEST_F(DV3BrowserTest, SettingsAndEditStatesTellThePresetBrowser)
{
    struct Case
    {
        int32_t state;
        const char* on;
        const char* off;
    };
    for (const Case& c : {Case{DV3Browser::kKeyboardSettings, "SetKeyboardSettingsMode 1", "SetKeyboardSettingsMode 0"},
                          Case{DV3Browser::kEditPreset, "SetEditPresetMode 1", "SetEditPresetMode 0"}})
    {
        SCOPED_TRACE(c.on);
        Browser().SetState(DV3Browser::kBrowsingPresets, false);
        calls.calls.clear();
        Browser().SetState(c.state, false);
        EXPECT_EQ(calls.Count(c.on), 1u);
        EXPECT_EQ(calls.Count(c.off), 0u);
        Browser().SetState(DV3Browser::kBrowsingPresets, false);
        EXPECT_EQ(calls.Count(c.off), 1u);
    }
}

// Leaving the filters: a part being added is let go unless the browser goes to Hotswap, and a
// return to the presets that is not an undo selects the first result.
TEST_F(DV3BrowserTest, LeavingTheFilters)
{
    struct Case
    {
        const char* name;
        int partBeingAdded;
        int32_t target;
        bool fromUndo;
        std::size_t firstResult;
        std::size_t partCleared;
    };
    const std::vector<Case> cases{
        {"back to the presets", 0, DV3Browser::kBrowsingPresets, false, 1, 0},
        {"undo to the presets", 0, DV3Browser::kBrowsingPresets, true, 0, 0},
        {"to the keyboard settings", 0, DV3Browser::kKeyboardSettings, false, 0, 0},
        {"adding, back to the presets", 2, DV3Browser::kBrowsingPresets, false, 1, 1},
        {"adding, to Hotswap", 2, DV3Browser::kHotswap, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        browser.partBeingAdded = 0;
        Browser().SetState(DV3Browser::kBrowsingPresets, false);
        Browser().SetState(DV3Browser::kBrowsingFilters, false);
        browser.partBeingAdded = c.partBeingAdded;
        calls.calls.clear();
        Browser().SetState(c.target, c.fromUndo);
        EXPECT_EQ(Browser().GetState(), c.target);
        EXPECT_EQ(calls.Count("SelectFirstResult"), c.firstResult);
        EXPECT_EQ(calls.Count("SelectSlotFromHardware 0"), c.partCleared);
    }
}

// Hotswap to RemovePart2 remembers the part being added; an undo out of RemovePart2 selects it
// again and goes back to Hotswap.
TEST_F(DV3BrowserTest, AnUndoOutOfRemovePart2ReturnsToHotswap)
{
    browser.partBeingAdded = 2;
    Browser().SetState(DV3Browser::kHotswap, false);
    Browser().SetState(DV3Browser::kRemovePart2, false);
    browser.partBeingAdded = 0;
    calls.calls.clear();
    Browser().SetState(DV3Browser::kBrowsingPresets, true);
    EXPECT_EQ(calls.Count("SelectSlotFromHardware 2"), 1u);
    EXPECT_EQ(Browser().GetState(), DV3Browser::kHotswap);
}

// What a preset change tells the description: whether another preset is highlighted, the loaded
// preset's name, whether the shown preset has two parts, the slot controls (two parts, not
// browsing), and the add-part button's text while a part is being added.
TEST_F(DV3BrowserTest, PresetChangesTellTheDescription)
{
    std::vector<int> highlighted, multi, slotControls;
    std::vector<std::string> loadedNames, addPartTexts;
    On<void(int)>(Browser(), "IsCurrentPresetHighlighted", [&](int v) { highlighted.push_back(v); });
    On<void(int)>(Browser(), "PresetMultiChanged", [&](int v) { multi.push_back(v); });
    On<void(int)>(Browser(), "ShowSlotControls", [&](int v) { slotControls.push_back(v); });
    On<void(const std::string&)>(Browser(), "LoadedPresetName", [&](const std::string& v) { loadedNames.push_back(v); });
    On<void(const std::string&)>(Browser(), "SetTextAddPartButton", [&](const std::string& v) { addPartTexts.push_back(v); });
    struct Case
    {
        const char* name;
        PresetData loaded;
        std::optional<PresetData> browsed; // shown without being loaded
        int partBeingAdded;
        int highlighted;
        int multi;
        int slotControls;
        std::vector<std::string> addPartTexts;
    };
    const std::vector<Case> cases{
        {"one part", Plain("Grand"), std::nullopt, 0, 0, 0, 0, {}},
        {"two parts", TwoParts("Layered"), std::nullopt, 0, 0, 1, 1, {}},
        {"browsing two parts", Plain("Grand"), TwoParts("Other"), 0, 1, 1, 0, {}},
        {"adding to one part", Plain("Grand"), std::nullopt, 2, 0, 0, 0, {"ADD P2"}},
        {"adding to two parts", TwoParts("Layered"), std::nullopt, 2, 0, 1, 1, {"PART 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        browser.partBeingAdded = c.partBeingAdded;
        saving.GetEditedPreset() = c.loaded;
        highlighted.clear();
        multi.clear();
        slotControls.clear();
        loadedNames.clear();
        addPartTexts.clear();
        manager->OnPresetChanged(c.browsed.value_or(c.loaded), false, !c.browsed.has_value());
        EXPECT_EQ(highlighted, std::vector<int>{c.highlighted});
        EXPECT_EQ(multi, std::vector<int>{c.multi});
        EXPECT_EQ(slotControls, std::vector<int>{c.slotControls});
        EXPECT_EQ(loadedNames, std::vector<std::string>{c.loaded.id.name});
        EXPECT_EQ(addPartTexts, c.addPartTexts);
    }
}

// "LikeHighlightedPreset": while another preset is browsed its like is toggled, else the loaded
// preset's favourite flag becomes the opposite of its liked flag on show.
TEST_F(DV3BrowserTest, LikeHighlightedPreset)
{
    PresetData liked = Plain("Grand");
    liked.id.isFavorite = true;
    Load(liked);
    calls.calls.clear();
    Call<void()>(Browser(), "LikeHighlightedPreset");
    EXPECT_EQ(calls.Count("SetCurrentPresetFavorite 0"), 1u);
    Load(Plain("Grand"));
    Call<void()>(Browser(), "LikeHighlightedPreset");
    EXPECT_EQ(calls.Count("SetCurrentPresetFavorite 1"), 1u);

    manager->OnPresetChanged(Plain("Other"), false, false);
    ASSERT_TRUE(manager->IsBrowsingOtherPreset());
    calls.calls.clear();
    Call<void()>(Browser(), "LikeHighlightedPreset");
    EXPECT_EQ(calls.Count("ToggleBrowsedPresetLike"), 1u);
    EXPECT_EQ(calls.Count("SetCurrentPresetFavorite 0") + calls.Count("SetCurrentPresetFavorite 1"), 0u);
}

TEST_F(DV3BrowserTest, HotswapSavesThePresetAndAnUndoReloadsIt)
{
    // Without a part being added nothing is saved.
    Browser().EnterHotswapState();
    EXPECT_EQ(saving.saves, 0);
    Browser().SetState(DV3Browser::kBrowsingPresets, false);

    browser.partBeingAdded = 2;
    bool idleWhileEntering = true;
    saving.onSave = [&] {
        idleWhileEntering = Browser().IsIdle();
        manager->OnPresetChanged(Plain("Dropped"), false, true);
    };
    Call<void(int)>(Browser(), "SetHotswappedSlot", 2);
    EXPECT_EQ(Browser().GetState(), DV3Browser::kHotswap);
    EXPECT_EQ(saving.saves, 1);
    EXPECT_FALSE(idleWhileEntering) << "a change towards Hotswap is not idle";
    EXPECT_EQ(manager->GetCurrentPreset().id.name, "Grand") << "a preset notification during it is dropped";
    EXPECT_TRUE(Browser().IsIdle());

    // An undo back to the browsing state reloads the saved file, idle towards BrowsingPresets.
    bool idleWhileLeaving = false;
    browser.onLoadPresetFromPath = [&] {
        idleWhileLeaving = Browser().IsIdle();
        manager->OnPresetChanged(Plain("Kept"), false, true);
    };
    calls.calls.clear();
    Browser().UndoState();
    EXPECT_EQ(Browser().GetState(), DV3Browser::kBrowsingPresets);
    EXPECT_EQ(calls.Count("LoadPresetFromPath 0 '/saved/Hotswap.preset' 3"), 1u);
    EXPECT_TRUE(browser.lastLoadFlag);
    EXPECT_TRUE(browser.lastLoadFollowUp);
    EXPECT_TRUE(idleWhileLeaving);
    EXPECT_EQ(manager->GetCurrentPreset().id.name, "Kept");

    // The saved path is used once; leaving Hotswap without undo reloads nothing.
    Call<void(int)>(Browser(), "SetHotswappedSlot", 2);
    calls.calls.clear();
    Browser().SetState(DV3Browser::kBrowsingPresets, false);
    EXPECT_EQ(calls.Count("LoadPresetFromPath 0 '/saved/Hotswap.preset' 3"), 0u);
}

TEST_F(SysexUITest, HistoryGoesBackAndClearsAtTheFirstState)
{
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"/>")));
    auto& browser = Get<DV3Browser>("browser");
    std::vector<int> states;
    On<void(int)>(browser, "StateChanged", [&](int state) { states.push_back(state); });
    browser.SetState(DV3Browser::kBrowsingFilters, false);
    browser.SetState(DV3Browser::kKeyboardSettings, false);
    EXPECT_EQ(browser.GetHistory(), (std::deque<int32_t>{0, 1}));
    browser.UndoState();
    EXPECT_EQ(browser.GetState(), DV3Browser::kBrowsingFilters);
    EXPECT_EQ(browser.GetHistory(), (std::deque<int32_t>{0}));
    browser.SetState(DV3Browser::kRemovePart2, false);
    browser.SetState(DV3Browser::kBrowsingPresets, false);
    EXPECT_TRUE(browser.GetHistory().empty());
    browser.UndoState();
    EXPECT_EQ(browser.GetState(), DV3Browser::kBrowsingPresets);
    EXPECT_EQ(states, (std::vector<int>{1, 4, 1, 3, 0}));
}

// The element slots: text, colour (an empty text removes it, a malformed one throws), visibility;
// a button's active text and colour; a button without "index" lets the events pass to its
// siblings.
TEST_F(SysexUITest, ElementSlotsAndButtonsWithoutIndex)
{
    ASSERT_TRUE(Build(Doc("<syxcomponent title=\"a\"/><dv3_browser title=\"browser\"><dv3_button title=\"none\" text=\"N\"/>"
                          "<dv3_button title=\"b\" index=\"0\" text=\"OFF\"/></dv3_browser>")));
    SysexComponent& a = Get("a");
    Call<void(const std::string&)>(a, "SetText", std::string("Hi"));
    EXPECT_EQ(a.GetText(), "Hi");
    Call<void(const std::string&)>(a, "SetColor", std::string("FF112233"));
    EXPECT_EQ(a.GetColour(), std::optional<uint32_t>(0xFF112233u));
    Call<void(const std::string&)>(a, "SetColor", std::string());
    EXPECT_EQ(a.GetColour(), std::nullopt);
    Call<void(const std::string&)>(a, "SetColor", std::string("FF445566"));
    Call<void()>(a, "ResetColor");
    EXPECT_EQ(a.GetColour(), std::nullopt);
    try
    {
        Call<void(const std::string&)>(a, "SetColor", std::string("zz"));
        ADD_FAILURE() << "a malformed colour is refused";
    }
    catch (const std::exception& error)
    {
        EXPECT_NE(std::string(error.what()).find("Attribute color malformed zz"), std::string::npos) << error.what();
    }
    for (const auto& [slot, value, visible] : {std::tuple{"HideComponent", 1, false}, std::tuple{"HideComponent", 0, true},
                                               std::tuple{"ShowComponent", 0, false}, std::tuple{"ShowComponent", 2, true}})
    {
        Call<void(int)>(a, slot, value);
        EXPECT_EQ(a.IsVisible(), visible) << slot << " " << value;
    }

    std::vector<std::string> signals;
    for (const char* name : {"none", "b"})
    {
        const std::string n = name;
        On<void()>(Get(n), "ToggleOn", [&, n] { signals.push_back(n + " on"); });
    }
    SysexComponent& b = Get("b");
    Call<void(const std::string&)>(b, "SetTextActive", std::string("ON"));
    Call<void(const std::string&)>(b, "SetColorActive", std::string("FF445566"));
    TakeScreens();
    LogCapture log({"controllers"});
    EXPECT_TRUE(manager->DispatchToSysexRoot(ControllerEvent::Button(0, false)));
    EXPECT_EQ(signals, std::vector<std::string>{"b on"}) << "the button without index took nothing";
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kInfo, "SysexButton b on"));
    const std::vector<DecodedMessage> messages = DrawnMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().id, 1);
    EXPECT_EQ(messages.back().Text(5), "ON");
    EXPECT_EQ(messages.back().Byte(2), 1) << "the active colour";
    EXPECT_FALSE(manager->DispatchToSysexRoot(ControllerEvent::Button(3, false)));
    Call<void(const std::string&)>(b, "SetColorActive", std::string());
    Get<SysexButton>("b").SetToggleState(false, false);
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kInfo, "SysexButton b off"));
}

TEST_F(SysexUITest, ButtonMessagesAndOffWhenHidden)
{
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"text\" index=\"2\" text=\"EDIT\"/>"
                          "<dv3_button title=\"icon\" index=\"3\" icon=\"search\" color-active=\"FF112233\"/>"
                          "<dv3_button title=\"active\" index=\"4\" style=\"active\" text=\"A\"/>"
                          "<dv3_button title=\"five\" index=\"5\" text=\"F\"/>"
                          "<dv3_button title=\"nine\" index=\"8\" text=\"N\"/>"
                          "<dv3_button title=\"far\" index=\"11\" text=\"X\"/></dv3_browser>")));
    TakeScreens();
    Get("text").Display(false);
    std::vector<DecodedMessage> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 3);
    EXPECT_EQ(messages[0].Byte(0), 1);
    EXPECT_EQ(messages[0].Byte(1), 1);
    EXPECT_EQ(messages[0].Byte(2), 0);
    EXPECT_EQ(messages[0].Text(5), "EDIT");
    EXPECT_TRUE(messages[0].Has(6));
    EXPECT_EQ(messages[0].Text(6), "");

    Get<SysexButton>("icon").SetToggleState(true, false);
    messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 4);
    EXPECT_EQ(messages[0].Byte(0), 12);
    EXPECT_FALSE(messages[0].Has(1));
    EXPECT_EQ(messages[0].Byte(2), 1);
    EXPECT_EQ(messages[0].Byte(3), 22);
    EXPECT_EQ(messages[0].fields.at(4).size(), 3u);

    EXPECT_EQ(DV3SysexButton::ModeCode(DV3SysexButton::StyleCode("active"), false, false), 2);
    EXPECT_EQ(DV3SysexButton::ModeCode(DV3SysexButton::StyleCode("active"), true, false), 3);
    EXPECT_EQ(DV3SysexButton::ModeCode(DV3SysexButton::StyleCode("on"), true, true), 11);

    Get("five").SetVisible(false);
    messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 6);
    EXPECT_EQ(messages[0].Byte(0), 0);

    // An index of 8 or more is logged at build time and still sends its message (index + 1).
    Get("nine").Display(false);
    messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 9);
    EXPECT_EQ(messages[0].Text(5), "N");

    // Index 11 would address message 12, another screen: nothing is sent.
    Get("far").Display(false);
    Get<SysexButton>("far").SetToggleState(true, true);
    EXPECT_TRUE(TakeScreens().empty());
}

// The button's mode code for every style, off and on, with and without an icon; the style names;
// the icon field follows the toggle state when "icon-active" differs.
TEST_F(SysexUITest, ButtonModeCodesAndTheActiveIcon)
{
    struct Case
    {
        const char* style;
        uint32_t code;
        bool icon;
        uint8_t off;
        uint8_t on;
    };
    for (const Case& c : {Case{"", 0, true, 10, 12}, Case{"", 0, false, 1, 1}, Case{"toggle", 1, false, 4, 6},
                          Case{"toggle", 1, true, 4, 6}, Case{"active", 2, false, 2, 3}, Case{"dimmed", 3, false, 5, 7},
                          Case{"dimmed", 3, true, 5, 7}, Case{"flash", 4, false, 5, 6}, Case{"on", 5, false, 3, 3},
                          Case{"on", 5, true, 11, 11}, Case{"Toggle", 0, false, 1, 1}})
    {
        SCOPED_TRACE(std::string("style '") + c.style + "'" + (c.icon ? " with icon" : ""));
        EXPECT_EQ(DV3SysexButton::StyleCode(c.style), c.code);
        EXPECT_EQ(DV3SysexButton::ModeCode(c.code, false, c.icon), c.off);
        EXPECT_EQ(DV3SysexButton::ModeCode(c.code, true, c.icon), c.on);
    }

    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"b\" index=\"1\" style=\"dimmed\" "
                          "icon=\"previous\" icon-active=\"next\"/></dv3_browser>")));
    TakeScreens();
    for (const auto& [on, mode, icon] : {std::tuple{false, 5, 1}, std::tuple{true, 7, 2}, std::tuple{false, 5, 1}})
    {
        Get<SysexButton>("b").SetToggleState(on, false);
        Get("b").Display(false);
        const std::vector<DecodedMessage> messages = DrawnMessages();
        ASSERT_FALSE(messages.empty()) << on;
        EXPECT_EQ(messages.back().id, 2);
        EXPECT_EQ(messages.back().Byte(0), mode) << on;
        EXPECT_EQ(messages.back().Byte(3), icon) << on;
    }
}

// The back button is monostable whatever its description says and takes only the back button:
// pressed on, released off.
TEST_F(SysexUITest, TheBackButtonTakesOnlyTheBackButton)
{
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_back_button title=\"back\" index=\"0\" monostable=\"0\"/>"
                          "</dv3_browser>")));
    EXPECT_TRUE(Get<SysexButton>("back").IsMonostable());
    std::vector<std::string> signals;
    On<void()>(Get("back"), "ToggleOn", [&] { signals.push_back("on"); });
    On<void()>(Get("back"), "ToggleOff", [&] { signals.push_back("off"); });
    EXPECT_FALSE(Get("back").HandleEvent(ControllerEvent::Button(0, true)));
    EXPECT_FALSE(Get("back").HandleEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true)));
    EXPECT_TRUE(signals.empty());
    EXPECT_TRUE(Get("back").HandleEvent(ControllerEvent::Pressed(ControllerEvent::kBackButton, true)));
    EXPECT_TRUE(Get("back").HandleEvent(ControllerEvent::Pressed(ControllerEvent::kBackButton, false)));
    EXPECT_EQ(signals, (std::vector<std::string>{"on", "off"}));
}

// The index check's whole line: the condition, the file and the title, on "midi".
TEST_F(SysexUITest, TheIndexCheckLineNamesTheFileAndTheTitle)
{
    LogCapture log({"midi"});
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"far\" index=\"8\"/></dv3_browser>")));
    const std::vector<std::string> lines = log.Lines();
    const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Condition failed  => [DV3SysexButton] Index assignment must be within 1..8 (inclusive)\nin file : "
                      "DV3SysexButton.cpp:") != std::string::npos;
    });
    ASSERT_NE(line, lines.end());
    EXPECT_NE(line->find("| midi "), std::string::npos);
    EXPECT_NE(line->find("| error "), std::string::npos);
    EXPECT_NE(line->find("\n(title=far)"), std::string::npos);
}

TEST_F(SysexUITest, ControlledButtonFollowsItsParameter)
{
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_buttoncontrolled title=\"state\" index=\"0\" param=\"Resonance\" "
                          "param-control-state=\"1\"/><dv3_buttoncontrolled title=\"value\" index=\"1\" param=\"Cutoff\"/>"
                          "</dv3_browser>")));
    auto& state = Get<DV3SysexButtonControlled>("state");
    int ons = 0;
    On<void()>(state, "ToggleOn", [&] { ++ons; });
    params.SetParam(0, keys.resonance, ParamValue(0.7f));
    EXPECT_TRUE(state.GetToggleState());
    EXPECT_EQ(ons, 1);
    params.mWrites.clear();
    root->DispatchEvent(ControllerEvent::Button(0, true));
    root->DispatchEvent(ControllerEvent::Button(0, false));
    EXPECT_EQ(WrittenFloats(keys.resonance), (std::vector<float>{0.0f}));
    params.mWrites.clear();
    params.SetParam(0, keys.resonance, ParamValue(0.2f));
    EXPECT_EQ(WrittenFloats(keys.resonance), (std::vector<float>{0.2f})) << "only the test's own write";

    auto& value = Get<DV3SysexButtonControlled>("value");
    int resets = 0;
    On<void()>(value, "ResetControl", [&] { ++resets; });
    calls.calls.clear();
    EXPECT_FALSE(root->DispatchEvent(ControllerEvent::EncoderTurn(1, 0.0f))) << "off: the turn travels on";
    value.SetToggleState(true, false);
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::EncoderTurn(2, 0.0f)));
    EXPECT_EQ(calls.Count("ApplyRelativeChange " + std::to_string(keys.cutoff) + " 2"), 1u);
    root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true));
    root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false));
    EXPECT_EQ(resets, 2);

    params.SetParam(0, keys.cutoff, ParamValue(0.9f));
    params.mWrites.clear();
    root->DispatchEvent(ControllerEvent::Button(1, true));
    EXPECT_TRUE(PumpUntil([&] { return !params.WritesTo(keys.cutoff).empty(); }));
    EXPECT_EQ(WrittenFloats(keys.cutoff),
              (std::vector<float>{params.GetParamDescriptor(keys.cutoff).mResetValue}));
    root->DispatchEvent(ControllerEvent::Button(1, false));
}

// A controlled button's value text, with its unit when asked for: sent on its second line and
// raised with the button's index when it changes, when the button turns on and when it is shown on.
TEST_F(SysexUITest, ControlledButtonSendsItsValueText)
{
    ParamDescriptor gain;
    gain.mName = "Gain";
    gain.mUnit = "dB";
    const ParamId gainId = keys.instrument.Add(std::move(gain), false);
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_buttoncontrolled title=\"plain\" index=\"2\" param=\"Gain\"/>"
                          "<dv3_buttoncontrolled title=\"unit\" index=\"3\" param=\"Gain\" unit=\"1\"/></dv3_browser>")));
    std::vector<std::pair<std::string, int>> sent;
    for (const char* name : {"plain", "unit"})
    {
        On<void(const std::string&, int)>(Get(name), "SendParamValueAndIndex",
                                          [&](const std::string& text, int index) { sent.emplace_back(text, index); });
    }
    params.SetParam(0, gainId, ParamValue(0.25f));
    ASSERT_EQ(sent.size(), 2u);
    const std::string text = sent[0].first;
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(sent[0].second, 2);
    EXPECT_EQ(sent[1], (std::pair<std::string, int>{text + " dB", 3}));
    sent.clear();
    params.SetParam(0, gainId, ParamValue(0.25f));
    EXPECT_TRUE(sent.empty()) << "the same text is not raised again";

    auto& plain = Get<DV3SysexButtonControlled>("plain");
    EXPECT_EQ(plain.GetText(false), text) << "the second line";
    EXPECT_EQ(Get<DV3SysexButtonControlled>("unit").GetText(false), text + " dB");

    plain.SetToggleState(true, false);
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, int>>{{text, 2}})) << "turned on";
    sent.clear();
    plain.SetVisible(false);
    plain.SetVisible(true);
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, int>>{{text, 2}})) << "shown while on";
}

TEST_F(SysexUITest, OversizeMessagesAndThrowingSlotsAreContained)
{
    ASSERT_TRUE(Build(Doc("<dv3_browser title=\"browser\"><dv3_button title=\"b\" index=\"0\"/></dv3_browser>",
                          "<connect signal=\"ToggleOn\" src=\"b\" slot=\"SetLikedFilter(1)\" dest=\"browser\"/>")));
    LogCapture log({"controllers"});
    Get("browser").SendSysex(std::vector<uint8_t>(2000, 1));
    EXPECT_TRUE(TakeScreens().empty());
    EXPECT_TRUE(log.Contains("keyboard message of 2000 bytes is longer than Hardware Display; not sent"));

    controller.browser = nullptr; // the slot needs the browser controller and throws
    EXPECT_NO_THROW(root->DispatchEvent(ControllerEvent::Button(0, true)));
    EXPECT_NO_THROW(root->DispatchEvent(ControllerEvent::Button(0, false)));
    EXPECT_TRUE(log.Contains("The preset Browser Controller hasn't been created yet"));
    controller.browser = &browser;
}

// ---- Keyboard manager ---------------------------------------------------------------------------

class SysexRouteTest : public SysexUITest
{
protected:
    SysexRouteTest()
    {
        folder = std::filesystem::temp_directory_path() / ("sysexui_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "controllers" / "browser");
        for (const char* name : {"Dorvel mk3-generated.xml", "broken-generated.xml"})
            std::filesystem::copy_file(std::filesystem::path(TESSARO_TEST_DATA_DIR) / "sysexui" / name,
                                       folder / "controllers" / "browser" / name,
                                       std::filesystem::copy_options::overwrite_existing);
        Resources::GetInstance().SetResourcesFolder(folder.string() + "/");
    }
    ~SysexRouteTest() override
    {
        manager.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(SysexRouteTest, BuildsTheRootAndRoutesEvents)
{
    ASSERT_TRUE(manager->BuildSysexBrowser(OutputHWManager::kDV3Name, false));
    MidiControllerBrowser* built = manager->GetSysexRoot();
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(manager->BuildSysexBrowser(OutputHWManager::kDV3Name, false));
    EXPECT_EQ(manager->GetSysexRoot(), built) << "built once";

    int liked = -1;
    On<void(int)>(*built, "LikeChanged", [&](int v) { liked = v; });
    int states = 0;
    On<void(int)>(*built, "StateChanged", [&](int) { ++states; });
    manager->OnScreenButton(0, true);
    manager->OnScreenButton(0, false);
    EXPECT_EQ(built->GetState(), DV3Browser::kKeyboardSettings) << "button 0 is wired to the settings state";
    EXPECT_EQ(states, 1);
    EXPECT_TRUE(manager->ShowLiked(true, PresetDataId()));
    EXPECT_EQ(liked, 1);
    TakeScreens();
    manager->OnSoftConnect();
    EXPECT_GE(TakeScreens().size(), 8u);
    EXPECT_TRUE(manager->DispatchToSysexRoot(ControllerEvent::Pressed(ControllerEvent::kBackButton, true)));

    EXPECT_TRUE(manager->BuildSysexBrowser(OutputHWManager::kDV3Name, true));
    ASSERT_NE(manager->GetSysexRoot(), nullptr);
    liked = -1;
    EXPECT_TRUE(manager->ShowLiked(true, PresetDataId()));
    EXPECT_EQ(liked, -1) << "with force a new root is built: the old root's listener hears nothing";
}

TEST_F(SysexRouteTest, MissingAndBrokenFiles)
{
    {
        LogCapture log({"controllers"});
        EXPECT_TRUE(manager->BuildSysexBrowser("Nothing here", false));
        EXPECT_EQ(manager->GetSysexRoot(), nullptr);
        EXPECT_FALSE(log.Contains("[SYXML]"));
    }
    LogCapture log({"controllers"});
    EXPECT_FALSE(manager->BuildSysexBrowser("broken", false));
    EXPECT_EQ(manager->GetSysexRoot(), nullptr);
    EXPECT_TRUE(log.Contains("[SYXML] Error on parse file"));
    // The text route stays.
    UseKeyboard("Generic MIDI Controller");
    manager->ShowSplitPoint(60, true);
    EXPECT_EQ(TakeScreens().size(), 1u);
}

TEST_F(SysexRouteTest, DescriptionsUpToTheSizeCapAreRead)
{
    const std::string description = Doc("<dv3_browser title=\"browser\"/>");
    for (const std::uintmax_t size : {kMaxSysexDescriptionBytes, kMaxSysexDescriptionBytes + 1})
    {
        SCOPED_TRACE(size);
        std::string text = description;
        text.resize(static_cast<std::size_t>(size), ' ');
        std::ofstream(folder / "controllers" / "browser" / "sized-generated.xml", std::ios::binary | std::ios::trunc)
            << text;
        LogCapture log({"controllers"});
        const bool built = manager->BuildSysexBrowser("sized", true);
        if (size == kMaxSysexDescriptionBytes)
        {
            EXPECT_TRUE(built);
            EXPECT_NE(manager->GetSysexRoot(), nullptr);
            continue;
        }
        EXPECT_FALSE(built);
        EXPECT_EQ(manager->GetSysexRoot(), nullptr);
        EXPECT_TRUE(log.Contains("[SYXML] File error: description of 8388609 bytes is larger than 8388608"));
    }
}

// A description that builds without a browser gives the keyboard no sysex user interface: the
// build answers false with its error line.
TEST_F(SysexRouteTest, ADescriptionWithoutBrowserIsRefused)
{
    std::ofstream(folder / "controllers" / "browser" / "plain-generated.xml", std::ios::binary | std::ios::trunc)
        << Doc("<syxcomponent title=\"a\"/>");
    LogCapture log({"controllers"});
    EXPECT_FALSE(manager->BuildSysexBrowser("plain", false));
    EXPECT_EQ(manager->GetSysexRoot(), nullptr);
    EXPECT_TRUE(log.HasLocatedMessage("controllers", CLog::kError, "BuildSysexBrowser", ": Midi Controller Browser not created"));
}

TEST_F(SysexRouteTest, ActiveFilterPresetShowsTypedPresetsOutsidePlaylists)
{
    UseKeyboard(OutputHWManager::kDVM3Name);
    browser.browsed.instrumentId = 73;
    manager->OnActiveFilterPreset();
    EXPECT_EQ(calls.Count("ResetBrowsing"), 1u);
    EXPECT_FALSE(TakeScreens().empty());
    browser.playlistActive = true;
    manager->OnActiveFilterPreset();
    EXPECT_TRUE(TakeScreens().empty());
    browser.playlistActive = false;
    browser.browsed.instrumentId = 0;
    manager->OnActiveFilterPreset();
    EXPECT_TRUE(TakeScreens().empty());
}

} // namespace
