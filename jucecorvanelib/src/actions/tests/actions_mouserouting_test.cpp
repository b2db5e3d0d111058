// Actions that route what components do: the mouse dispatcher replaying a mask's button events
// on its targets, and the multi-component listener reporting the first visible component.

#include "jucecorvanelib/src/actions/MouseDispatcher.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/actions/tests/helpers/RecorderAction.h"

#include "basictools/tests/helpers/CExceptionCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;
using test::RecorderAction;
using Calls = std::vector<std::string>;
using Mods = juce::ModifierKeys;

namespace
{

/// Targets t1, t2, t3 under a mask "m" laid over them in "box".
const std::string kMaskedBox = R"(<smartcomponent title="box" x="0" y="0" w="300" h="100">)"
                               R"(<smartcomponent title="t1" x="0" y="0" w="100" h="100"/>)"
                               R"(<smartcomponent title="t2" x="100" y="0" w="100" h="100"/>)"
                               R"(<smartcomponent title="t3" x="200" y="0" w="100" h="100"/>)"
                               R"(<smartcomponent title="m" x="0" y="0" w="300" h="100"/></smartcomponent>)";

// Holds one masked GUI and a single list of what its three targets receive, so a test can compare
// the order across targets and not just each target's own calls. The listeners capture this, so
// the object has to stay in place once Build has run.
class MaskedGui
{
public:
    /// The dispatcher with the "smartcomponent" children `targets`; false with the error.
    bool Build(const std::string& targets)
    {
        // A refused document returns before the lookups below, which need the components to exist.
        // The title "md" is the name under which a test fetches the action afterwards.
        if (!mGui.Build(kMaskedBox, R"(<mouse_dispatcher title="md" mask-name="m">)" + targets + "</mouse_dispatcher>"))
            return false;
        for (const char* name : {"t1", "t2", "t3"})
        {
            // All three components are watched, also those not listed as targets, so a call that
            // goes to the wrong one shows up in the list. Any nonzero argument is recorded as
            // "down" and zero as "up".
            mConnections.push_back(test::ListenTo<void(int)>(mGui.Component(name), "MouseClick",
                                                             [this, name](int down)
                                                             { mCalls.push_back(std::string(name) + (down ? " down" : " up")); }));
            // The recorded number is the pointer's y and not the distance dragged: Gesture presses
            // at y 10 and drags to y 30, which gives "drag 30", not "drag 20".
            mConnections.push_back(test::ListenTo<void(int)>(mGui.Component(name), "ComponentDraggedY",
                                                             [this, name](int y)
                                                             { mCalls.push_back(std::string(name) + " drag " + std::to_string(y)); }));
        }
        return true;
    }

    /// A press, a drag to (50, 30) and a release on the mask with `mods`.
    void Gesture(Mods mods)
    {
        // The handlers are called directly, so no window or message loop is needed. Both points
        // lie over t1's cell (x 0 to 100), so when t2 or t3 is served, it is the button that chose
        // it and not the position.
        SmartComponent& mask = mGui.Component("m");
        const juce::Point<float> down{10.0f, 10.0f};
        mask.mouseDown(DeclarativeUI::MouseOn(mask, down, down, mods));
        mask.mouseDrag(DeclarativeUI::MouseOn(mask, {50.0f, 30.0f}, down, mods));
        mask.mouseUp(DeclarativeUI::MouseOn(mask, {50.0f, 30.0f}, down, mods));
    }

    // Empties the list as it returns it, so each expectation covers only the calls made since the
    // previous Take.
    Calls Take() { return std::exchange(mCalls, {}); }
    PagesGui mGui;

private:
    std::vector<boost::signals2::scoped_connection> mConnections;
    Calls mCalls;
};

// The capital R in t2's type matters: only the exact text "right_click" selects the right button
// here, and "Right_click" falls to the left button like any other text.
const std::string kRightT1LeftT2 =
    R"(<smartcomponent title="t1" event_type="right_click"/><smartcomponent title="t2" event_type="Right_click"/>)";

// The lists are compared whole, so the order counts: the drag is recorded before "down", and with
// both buttons held t1 and t2 each get one phase before either gets the next.
TEST(MouseDispatcher, EachButtonServesItsOwnTargetsRightFirst)
{
    struct Case
    {
        const char* what;
        Mods mods;
        Calls expected;
        const char* raised; ///< the last target served by the drag: just under the mask
    };
    // The middle button serves nobody, so its raised entry is t3, which already lies just under
    // the mask as the box was built.
    const Case cases[] = {
        {"right", Mods::rightButtonModifier, {"t1 drag 30", "t1 down", "t1 up"}, "t1"},
        {"left (any other event type)", Mods::leftButtonModifier, {"t2 drag 30", "t2 down", "t2 up"}, "t2"},
        {"both", Mods(Mods::rightButtonModifier | Mods::leftButtonModifier),
         {"t1 drag 30", "t2 drag 30", "t1 down", "t2 down", "t1 up", "t2 up"}, "t2"},
        {"middle", Mods::middleButtonModifier, {}, "t3"},
    };
    for (const Case& c : cases)
    {
        // Serving a target changes the order of the box's children, so each case starts from a new
        // GUI; the middle case relies on the untouched order.
        MaskedGui gui;
        ASSERT_TRUE(gui.Build(kRightT1LeftT2)) << gui.mGui.Error();
        gui.Gesture(c.mods);
        EXPECT_EQ(gui.Take(), c.expected) << c.what;
        SmartComponent& box = gui.mGui.Component("box");
        EXPECT_EQ(box.getIndexOfChildComponent(&gui.mGui.Component("m")), box.getNumChildComponents() - 1)
            << c.what << ": the mask stays on top";
        // A higher child index is further in front. With four children the mask is at 3 and the
        // last served target at 2; for the right button that means t1 has moved up from 0.
        EXPECT_EQ(box.getIndexOfChildComponent(&gui.mGui.Component(c.raised)), box.getNumChildComponents() - 2)
            << c.what << ": the served target is raised above its unserved siblings";
    }
}

TEST(MouseDispatcher, ATargetListedTwiceIsServedTwice)
{
    MaskedGui gui;
    // Neither "" nor "x" is the right-click type, so both entries belong to the left button.
    // Entries are not merged by component: each phase reaches t3 once per entry.
    ASSERT_TRUE(gui.Build(R"(<smartcomponent title="t3" event_type=""/><smartcomponent title="t3" event_type="x"/>)"))
        << gui.mGui.Error();
    gui.Gesture(Mods::leftButtonModifier);
    EXPECT_EQ(gui.Take(), (Calls{"t3 drag 30", "t3 drag 30", "t3 down", "t3 down", "t3 up", "t3 up"}));
}

TEST(MouseDispatcher, DeletedTargetsAndMasksAreNeverCalled)
{
    MaskedGui gui;
    // The left button has two targets here, t2 and t3, so the gesture after the deletion also
    // shows that a lost target does not stop the one listed after it.
    ASSERT_TRUE(gui.Build(kRightT1LeftT2 + R"(<smartcomponent title="t3" event_type=""/>)")) << gui.mGui.Error();
    gui.mGui.Component("box").DeleteChild(&gui.mGui.Component("t2"));
    gui.Gesture(Mods::leftButtonModifier);
    EXPECT_EQ(gui.Take(), (Calls{"t3 drag 30", "t3 down", "t3 up"}));

    auto& dispatcher = gui.mGui.Action<MouseDispatcher>("md");
    // t1 and t3 still exist at this point, so the empty list follows from the mask's deletion
    // alone.
    gui.mGui.Component("box").DeleteChild(&gui.mGui.Component("m"));
    EXPECT_TRUE(dispatcher.GetTargets().empty()) << "no mask, no targets";
}

TEST(MouseDispatcher, RefusedDocuments)
{
    struct Case
    {
        const char* what;
        std::string actions;
        std::string error;
        std::string location;
    };
    const std::string unit = "actions/MouseDispatcher";
    // A missing event_type is refused, while an empty one is accepted. The unknown child stands
    // before a valid target, which shows that one bad child refuses the whole document.
    const Case cases[] = {
        {"no mask", R"(<mouse_dispatcher title="md"/>)", "Attribute (mask-name) required not defined", unit},
        {"an unknown mask", R"(<mouse_dispatcher title="md" mask-name="zz"/>)",
         "Maskcomponent zz not found for MouseDispatcher md", "Corvane::JuceCorvaneLib::MouseDispatcher::Create"},
        {"another child name before valid ones",
         R"(<mouse_dispatcher title="md" mask-name="m"><target/><smartcomponent title="t1" event_type=""/></mouse_dispatcher>)",
         "[MOUSE DISPATCHER] Unknown node target",
         "Corvane::JuceCorvaneLib::MouseDispatcher::GetDispatcherTargets"},
        {"a target without title",
         R"(<mouse_dispatcher title="md" mask-name="m"><smartcomponent event_type=""/></mouse_dispatcher>)",
         "Attribute (title) required not defined", unit},
        {"an unknown target",
         R"(<mouse_dispatcher title="md" mask-name="m"><smartcomponent title="zz" event_type=""/></mouse_dispatcher>)",
         "The MouseDispatcher target component zz has not been found.", unit},
        {"no event type", R"(<mouse_dispatcher title="md" mask-name="m"><smartcomponent title="t1"/></mouse_dispatcher>)",
         "Attribute (event_type) required not defined", unit},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        // The component part is the one the passing tests build, so the refusal comes from the
        // actions.
        EXPECT_FALSE(gui.Build(kMaskedBox, c.actions)) << c.what;
        SCOPED_TRACE(c.what);
        ExpectLocatedText(gui.Error(), c.error, c.location);
    }
}

/// Panels p1, p2, p3 in "holder" watched by "ml", whose signal goes to recorder "r".
bool BuildPanels(PagesGui& gui, const std::string& listenerChildren)
{
    return gui.Build(R"(<smartcomponent title="holder" x="0" y="0" w="300" h="100">)"
                     R"(<smartcomponent title="p1" x="0" y="0" w="100" h="100"/>)"
                     R"(<smartcomponent title="p2" x="100" y="0" w="100" h="100"/>)"
                     R"(<smartcomponent title="p3" x="200" y="0" w="100" h="100"/></smartcomponent>)",
                     R"(<recorder title="r"/><multicomponentlistener title="ml">)" + listenerChildren +
                         R"(</multicomponentlistener><connect src="ml" signal="sendfirstvisible" dest="r" slot="Int"/>)",
                     [](WidgetTestBuilder& builder)
                     {
                         // Both registrations run in the callback handed to Build, since the
                         // document itself uses the "recorder" node and may use the constant N.
                         builder.AddActionCreators({{"recorder", &RecorderAction::Create}});
                         // No panel is called p0, so if an alias failed to replace N, "p${N}"
                         // would name an unknown component and the build would be refused.
                         builder.GetShared().AddStringConstant("N", "0", false);
                     });
}

TEST(MultiComponentListener, TheFirstVisibleComponentIsReportedOnEveryChange)
{
    PagesGui gui;
    // The second and third panels come through an alias: the copy of the constants takes it.
    ASSERT_TRUE(BuildPanels(gui, R"(<group><smartcomponent title="p1"/></group>)"
                                 R"(<group><replace src="N" from="2" to="3"/><smartcomponent title="p${N}"/></group>)"))
        << gui.Error();
    EXPECT_EQ(gui.Builder().GetShared().mStringConstants.at("N"), "0") << "the builder's constants are kept";
    auto& r = gui.Action<RecorderAction>("r");
    // Leaves p2 as the only visible panel. The number reported is the position in the listener's
    // list, counted from zero, so p2 is 1. Take then drops the reports of this preparation.
    gui.Component("p1").setVisible(false);
    gui.Component("p3").setVisible(false);
    r.Take();
    // p2 comes before p3, so the answer stays 1 both times: a report is sent on each change of
    // visibility, even when the first visible panel is the same.
    gui.Component("p3").setVisible(true);
    gui.Component("p3").setVisible(false);
    EXPECT_EQ(r.Take(), (Calls{"Int(1)", "Int(1)"}));
    gui.Component("p1").setVisible(true);
    EXPECT_EQ(r.Take(), Calls{"Int(0)"});
    gui.Component("p1").setVisible(false);
    r.Take();
    gui.Component("holder").setVisible(false);
    EXPECT_EQ(r.Take(), Calls{"Int(1)"}) << "hidden only by its parent still counts";
    // With no visible panel the signal is not sent at all, so a receiver gets no special value for
    // "none".
    gui.Component("p2").setVisible(false);
    EXPECT_TRUE(r.Take().empty()) << "none visible";
}

TEST(MultiComponentListener, OnceAWatchedComponentIsDeletedNothingIsReported)
{
    PagesGui gui;
    ASSERT_TRUE(BuildPanels(gui, R"(<smartcomponent title="p1"/><smartcomponent title="p2"/><smartcomponent title="p3"/>)"))
        << gui.Error();
    auto& r = gui.Action<RecorderAction>("r");
    gui.Component("p2").setVisible(false);
    EXPECT_EQ(r.Take(), Calls{"Int(0)"});
    gui.Component("holder").DeleteChild(&gui.Component("p2"));
    // Drops whatever the deletion itself may have reported; the test makes no claim about that.
    r.Take();
    // This is the telling step: p1 is still visible, so a working list would report Int(0). Hiding
    // p1 afterwards would be silent in either case, as no panel is left visible.
    gui.Component("p3").setVisible(false);
    gui.Component("p1").setVisible(false);
    EXPECT_TRUE(r.Take().empty()) << "the list went with the deleted panel";
}

TEST(MultiComponentListener, RefusedDocuments)
{
    struct Case
    {
        std::string children;
        std::string error;
        std::string location;
    };
    const std::string unit = "actions/MultiComponentListener";
    // The first element has to name Case, because the list's type is deduced from it and the bare
    // braces after it convert to that type. The "panel" entry carries the title of an existing
    // component, so it is refused for its node name alone.
    for (const auto& [children, error, location] :
         {Case{R"(<smartcomponent title="zz"/>)", "The component zz has not been found.", unit},
          {R"(<panel title="p1"/>)", "[MultiComponentListener] Unknown node panel",
           "Corvane::JuceCorvaneLib::MultiComponentListener::Create"},
          {R"(<smartcomponent/>)", "Attribute (title) required not defined", unit}})
    {
        PagesGui gui;
        EXPECT_FALSE(BuildPanels(gui, children)) << children;
        SCOPED_TRACE(children);
        ExpectLocatedText(gui.Error(), error, location);
    }
}

} // namespace
