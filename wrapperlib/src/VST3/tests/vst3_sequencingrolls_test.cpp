// The float-parameter rivoz roll on the real controller: a note added by a click reaches the
// host as one gesture (begin, performs, end) on each of its pitch, length, velocity and
// step-state parameters.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/sequencing/RivozRollWithFloatParams.h"
#include "platform/vst3/MessageThread.h"

#include <gtest/gtest.h>

#include <string>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

// Builds `count` list entries with the texts "0" to count - 1. The count fixes the parameter's
// resolution: item i of n sits at the normalised value i / (n - 1), so 129 items are 1/128 apart
// and 128 items 1/127.
std::string ItemElements(int count)
{
    std::string items;
    for (int i = 0; i < count; ++i)
        items += "<item text=\"" + std::to_string(i) + "\"/>";
    return items;
}

// Must run before BuildProductGui, because the GUI text refers to these parameters by name.
void DeclareRollParameters()
{
    // The lambda hands its result out as a bool so that the assertion can stay outside it:
    // ASSERT_TRUE leaves its function with a plain return, which only compiles where the return
    // type is void.
    const bool declared = [] {
        std::string host;
        for (const char* name : {"Fixture Roll Running", "Fixture Roll Step", "Fixture Roll InStep", "Fixture Roll Velocity",
                                 "Fixture Roll StepState", "Fixture Roll OnOff"})
            host += "<param name=\"" + std::string(name) + "\"/>\n";
        host += "<param name=\"Fixture Roll Pitch\">" + ItemElements(129) + "</param>\n";
        host += "<param name=\"Fixture Roll Length\">" + ItemElements(128) + "</param>\n";
        host += "<param name=\"Fixture Roll TrackLength\">" + ItemElements(1) + "</param>\n";
        return AddToProductHostSection(host);
    }();
    ASSERT_TRUE(declared);
}

std::string SequencingRollGui()
{
    std::string params;
    // Each pair holds the title that gives the entry its role in the roll and the tail of a
    // fixture name, so "Pitch_S0_I0" is tied to "Fixture Roll Pitch". The roll has one step and
    // one note per column, so one S0/I0 set is enough.
    for (const auto& [role, name] : {std::pair{"IsRunning", "Running"}, std::pair{"PositionPointerCurrentStep", "Step"},
                                     std::pair{"PositionPointerInStep", "InStep"}, std::pair{"Pitch_S0_I0", "Pitch"},
                                     std::pair{"Length_S0_I0", "Length"}, std::pair{"Velocity_S0_I0", "Velocity"},
                                     std::pair{"StepState_S0", "StepState"}, std::pair{"TrackLength", "TrackLength"},
                                     std::pair{"OnOff", "OnOff"}})
        params += std::string("<multiple_params title=\"") + role + "\" param=\"Fixture Roll " + name + "\"/>";
    // The param2-default-val of 0.7 is the velocity the test expects on the added note.
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="800" h="600">
  <pianoroll title="Roll" param-type="float" x="0" y="0" w="40" h="256" steps-count="1" max-steps-per-column="1"
      param2-default-val="0.7">)" +
           params + "</pianoroll></components></rootnode>";
}

class SequencingRollsTest : public StandardWidgetsGuiTest
{
};

TEST_F(SequencingRollsTest, AnAddedNoteReachesTheHostAsOneGesturePerParameter)
{
    DeclareRollParameters();
    BuildProductGui(SequencingRollGui());
    auto& roll = Find<Corvane::JuceCorvaneLib::RivozRollWithFloatParams>("Roll");
    {
        const platform::vst3::HostCallLock lock;
        // The middle of the 40 px width and 1 px below the upper edge, so the click lands in the
        // highest row. Press and release share the point, which makes it a click and no drag.
        const juce::Point<float> top(20.0f, 1.0f);
        roll.mouseDown(UI::MouseOn(roll, top, top));
        roll.mouseUp(UI::MouseOn(roll, top, top));
    }
    EXPECT_EQ(roll.GetNotes().At(0, 0), 1.0f);
    for (const char* name : {"Fixture Roll Pitch", "Fixture Roll Length", "Fixture Roll Velocity", "Fixture Roll StepState"})
        ExpectOneGesture(name);
    // Item 127 of the 129 numbered 0 to 128, so the highest row is one below the last item, which
    // would read 1.0.
    EXPECT_NEAR(Value("Fixture Roll Pitch"), 127.0f / 128.0f, 1e-6f);
    // Item 1 of the 128 numbered 0 to 127.
    EXPECT_NEAR(Value("Fixture Roll Length"), 1.0f / 127.0f, 1e-6f);
    EXPECT_NEAR(Value("Fixture Roll Velocity"), 0.7f, 1e-6f);
    EXPECT_EQ(Value("Fixture Roll StepState"), 1.0f);
}

} // namespace
#endif
