// The LFO and grain shape screens on the real controller, over fixture parameters: a drag within
// the threshold writes nothing, a long one reaches the host as one gesture that moves its
// parameter by 1/600 per pixel, the whole range in 600 pixels.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/screens/GrainShapeScreen.h"
#include "jucecorvanelib/src/widgets/screens/LfoShapeScreen.h"

#include <string>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

// The drags are expected to write the "Edit" and "Cont" parameters. The plain ones are declared
// beside them because the screens in ShapeScreenGui name both.
void DeclareShapeScreenParameters()
{
    const bool declared = [] {
        std::string host;
        for (const char* name : {"Fixture Lfo Shape", "Fixture Lfo Shape Edit", "Fixture Lfo Symmetry",
                                 "Fixture Lfo Symmetry Edit", "Fixture Grain Amount", "Fixture Grain Amount Cont"})
            host += "<param name=\"" + std::string(name) + "\"/>\n";
        host += "<param name=\"Fixture Grain Type\"><item from=\"0\" to=\"8\"/></param>\n";
        return AddToProductHostSection(host);
    }();
    ASSERT_TRUE(declared);
}

std::string ShapeScreenGui()
{
    // The LFO screen's entries carry a title for their role, while the grain screen's entries give
    // the parameter name alone.
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="800" h="600">
  <lfoscreen title="Lfo" x="0" y="0" w="200" h="100">
    <multiple_params param="Fixture Lfo Shape" title="Shape"/><multiple_params param="Fixture Lfo Symmetry" title="Symmetry"/>
    <multiple_params param="Fixture Lfo Shape Edit" title="ShapeEdit"/>
    <multiple_params param="Fixture Lfo Symmetry Edit" title="SymmetryEdit"/>
  </lfoscreen>
  <grainshapescreen title="Grain" x="0" y="110" w="200" h="100">
    <multiple_params param="Fixture Grain Type"/><multiple_params param="Fixture Grain Amount"/>
    <multiple_params param="Fixture Grain Amount Cont"/>
  </grainshapescreen>
</components></rootnode>)";
}

class ShapeScreensOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        // The parameters come first, since the GUI built next looks them up by name.
        DeclareShapeScreenParameters();
        BuildProductGui(ShapeScreenGui());
    }
    /// Presses at `down`, drags through each point, releases at the last.
    static void Drag(juce::Component& c, juce::Point<float> down, std::initializer_list<juce::Point<float>> path)
    {
        c.mouseDown(UI::MouseOn(c, down, down));
        juce::Point<float> last = down;
        // `last` follows the pointer while `down` stays the press point in every event, so a
        // screen can measure the distance from the press. With an empty path the release falls on
        // the press point.
        for (const juce::Point<float> to : path)
            c.mouseDrag(UI::MouseOn(c, last = to, down));
        c.mouseUp(UI::MouseOn(c, last, down));
    }
};

TEST_F(ShapeScreensOnTheController, DragsAreOneGestureAtOneSixHundredthPerPixel)
{
    // Held for the whole test, so this thread acts as the message thread and the edits are made at
    // once, before the expectations read them.
    const platform::vst3::HostCallLock lock;
    auto& lfo = Find<JuceCorvaneLib::LfoShapeScreen>("Lfo");
    const juce::Point<float> down{100.0f, 50.0f};
    // Both points lie 10 px from the press, one to the right and one below, so each axis is tried
    // without passing the threshold.
    Drag(lfo, down, {{110.0f, 50.0f}, {100.0f, 60.0f}});
    // An empty list means that not even a begin or an end was sent, so a short drag leaves no
    // trace at the host.
    EXPECT_TRUE(mHandler.KindsOf(Tag("Fixture Lfo Symmetry Edit")).empty()) << "10 px: nothing";
    EXPECT_TRUE(mHandler.KindsOf(Tag("Fixture Lfo Shape Edit")).empty());

    // Past the threshold (which re-anchors the drag) 600 px upwards: the whole range.
    Drag(lfo, down, {{100.0f, 34.0f}, {100.0f, -266.0f}, {100.0f, -566.0f}});
    ExpectOneGesture("Fixture Lfo Shape Edit");
    // The first move, 50 to 34, only passes the threshold and sets the new anchor at 34. The next
    // two cover 300 px each, down to -266 and -566, and 600 / 600 gives 1.0.
    EXPECT_NEAR(Value("Fixture Lfo Shape Edit"), 1.0f, 1e-5f);
    // The path keeps x at 100, so the vertical drag must leave the horizontal axis's parameter
    // alone.
    EXPECT_TRUE(mHandler.KindsOf(Tag("Fixture Lfo Symmetry Edit")).empty()) << "one axis";

    // Drops the LFO screen's recorded calls, so that the checks below see the grain drag alone.
    mHandler.Clear();
    auto& grain = Find<JuceCorvaneLib::GrainShapeScreen>("Grain");
    // From the press at 700 to the last point at 100 is 600 px upwards, the whole range at 1/600
    // per pixel. The points lie far outside the 100 px high screen, as the events are made by hand
    // and are not bound to its area.
    Drag(grain, {100.0f, 700.0f}, {{100.0f, 640.0f}, {100.0f, 400.0f}, {100.0f, 100.0f}});
    ExpectOneGesture("Fixture Grain Amount Cont");
    EXPECT_NEAR(Value("Fixture Grain Amount Cont"), 1.0f, 1e-5f);
    EXPECT_TRUE(mHandler.KindsOf(Tag("Fixture Grain Amount")).empty()) << "the drag writes the twin only";
}

} // namespace
#endif
