// Each moving and placing action with each of its components deleted first, then driven through
// its slots and ticks: nothing may reach the deleted component (run under AddressSanitizer).

#include "jucecorvanelib/src/actions/tests/helpers/ManualActionClock.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;

namespace
{

/// "pane" (300 x 100) holding "k" and "j", 20 x 20 side by side.
const std::string kFilledPane = R"(<smartcomponent title="pane" x="0" y="0" w="300" h="100" bg-color="#000000">
      <smartcomponent title="k" x="0" y="0" w="20" h="20" bg-color="#000000"/>
      <smartcomponent title="j" x="20" y="0" w="20" h="20" bg-color="#000000"/></smartcomponent>)";

struct Case
{
    // The XML of one action, whose title must be "a", since the test looks it up by that name.
    const char* actions;
    // Titles of the components to delete, one per run, each run with a newly built GUI.
    std::vector<const char*> victims;
    std::vector<const char*> slots; ///< called after the deletion: "name" or "name(int)"
    const char* start;              ///< called before the deletion, to have something running
};

// Picks the slot's signature from the name: "SetEnabled(int)" loses its last five characters and
// is called as "SetEnabled" with 0, while a name without the suffix is called without an argument.
// The size check keeps a bare "(int)" from becoming an empty name.
void CallNamed(Slots& slots, const std::string& call)
{
    if (call.size() > 5 && call.compare(call.size() - 5, 5, "(int)") == 0)
        PagesGui::CallSlot<void(int)>(slots, call.substr(0, call.size() - 5), 0);
    else
        PagesGui::CallSlot<void()>(slots, call);
}

TEST(ActionsDeletion, EachActionOutlivesEachOfItsComponents)
{
    const Case cases[] = {
        {R"(<component-flasher title="a" fade-in="100"><smartcomponent title="k" flash-type="bg-color"/>
            <smartcomponent title="j" flash-type="bg-color"/></component-flasher>)",
         {"k", "j"}, {"FlashComponents", "FinishFlash"}, "FlashComponents"},
        {R"(<animation title="a" component="k" time-ms="100" nb-step="4" type="hide" alpha-fading="1"
            trig-even-on-first-time="1"/>)",
         {"k"}, {"CancelAnimation", "TrigAnimation", "SetReversed(int)", "SetEnabled(int)"}, nullptr},
        {R"(<animated-layout title="a" component="pane" horizontal="true"><smartcomponent title="k"/>
            <smartcomponent title="j"/></animated-layout>)",
         {"k", "j", "pane"}, {"resizelayout"}, nullptr},
        {R"(<component-animator title="a" component="pane" horizontal="true">
            <smartcomponent title="j" time-ms="100" nb-step="2" final-pos-x="0.5"/></component-animator>)",
         {"j", "pane"}, {"animate"}, "animate"},
        {R"(<ms-component-animator title="a" component="pane"><smartcomponent title="k">
            <step time-ms="100" final-pos-x="0.5" final-width="0.1" final-height="0.1"/></smartcomponent>
            </ms-component-animator>)",
         {"k", "pane"}, {"animateVoid", "animate(int)", "interuptVoid", "animateVoid"}, "animateVoid"},
        {R"(<positionner title="a" parent="pane"><layout name="l"><component name="k" x="1"/></layout>
            <layouts><item name="l"/></layouts></positionner>)",
         {"k", "pane"}, {"UseLayout(int)"}, nullptr},
        {R"(<relative-positionner title="a" comp="k" reference_comp="j" direction="bottom"/>)", {"k", "j"},
         {"reposition"}, nullptr},
        {R"(<knob-mover title="a" component="pane" time-ms="100" nb-step="4" type="show">
            <smartcomponent title="k"/><smartcomponent title="j"/></knob-mover>)",
         {"k", "pane"}, {"StartAnimation", "StopAnimation", "StartAnimation"}, "StartAnimation"},
    };
    for (const Case& c : cases)
        for (const char* victim : c.victims)
        {
            SCOPED_TRACE(std::string(c.actions).substr(0, 40) + " without " + victim);
            // Declared before the GUI, so it is destroyed after it and the actions have their
            // clock for as long as they exist.
            test::ManualActionClock clock;
            PagesGui gui;
            ASSERT_TRUE(gui.Build(kFilledPane, c.actions)) << gui.Error();
            auto& slots = gui.Action<Slots>("a");
            // Null for an action that is no timer; the tick loop below is then skipped and only
            // the slots are tried.
            auto* timer = dynamic_cast<juce::Timer*>(&slots);
            // Has to come before the deletion, so that the action is in the middle of a run, with
            // its targets already taken up, when one of them disappears.
            if (c.start != nullptr)
                CallNamed(slots, c.start);
            if (std::string(victim) == "k")
                gui.Component("k").setVisible(false); // starts the animation's pass
            SmartComponent& component = gui.Component(victim);
            // The deletion goes through the parent, which must itself be a SmartComponent because
            // the cast is not checked. From here on the reference "component" dangles and must not
            // be used.
            dynamic_cast<SmartComponent*>(component.getParentComponent())->DeleteChild(&component);
            for (const char* call : c.slots)
                CallNamed(slots, call);
            // The timer callback is called by hand, without a message loop. 30 ticks of 50 ms make
            // 1500 ms, far beyond the 100 ms of the runs, so both the steps and the end of a run
            // are passed without the component.
            for (int tick = 0; timer != nullptr && tick < 30; ++tick)
            {
                // The time moves before the callback, so that each tick sees 50 ms more than the
                // one before and the run makes progress.
                clock.Advance(50);
                timer->timerCallback();
            }
        }
}

} // namespace
