// The step sequencer, the OpenGL knob and the dispersion panel on the real controller, as the
// editor builds them over fixture parameters: painting across steps and a knob turn reach the
// host as one gesture per parameter, and a dispersion drag is one undo step of its data set.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/widgets/patterns/DispersionPanel.h"
#include "jucecorvanelib/src/widgets/patterns/OpenGLSlider.h"
#include "jucecorvanelib/src/widgets/patterns/StepSequencer.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

// Declares plain host parameters for the sequencer and the knob, a two-item selection, and two
// data sets of 8 bytes each for the dispersion panel. The data sets go to the keyboard block and
// are not transmitted to the processor.
void DeclarePatternWidgetParameters()
{
    const bool declared = [] {
        std::string host;
        for (const char* name : {"Fixture Seq Length", "Fixture Seq Current", "Fixture Step 1", "Fixture Step 2",
                                 "Fixture Step 3", "Fixture Knob"})
            host += "<param name=\"" + std::string(name) + "\"/>\n";
        host += "<param name=\"Dispersion_ParameterSelection\"><item text=\"A\"/><item text=\"B\"/></param>\n";
        // Both additions must succeed: if the host section fails, the keyboard block is not
        // attempted and the assertion below reports it.
        return AddToProductHostSection(host) &&
               AddToProductKeyboardBlock("<param name=\"Fixture Dispersion A\" datasize=\"8\" transmittedtoprocessor=\"0\"/>\n"
                                         "<param name=\"Fixture Dispersion B\" datasize=\"8\" transmittedtoprocessor=\"0\"/>\n");
    }();
    ASSERT_TRUE(declared);
}

// Builds the three widgets under test, with the bars generated as children of the sequencer.
std::string PatternWidgetGui()
{
    std::string steps;
    // Three bars of 40 pixels, at 0, 40 and 80, fill the sequencer's width of 120. The titles
    // count from 0 and the parameters from 1, so "Step 0" edits "Fixture Step 1".
    for (int i = 0; i < 3; ++i)
        steps += "<softbar title=\"Step " + std::to_string(i) + "\" x=\"" + std::to_string(40 * i) +
                 "\" y=\"0\" w=\"40\" h=\"100\" param=\"Fixture Step " + std::to_string(i + 1) + "\"/>";
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="800" h="600">
  <step-sequencer title="Sequencer" x="0" y="0" w="120" h="100" max-step="3" min-step="1" link="false" accent="false">
    <multiple_params param="Fixture Seq Length"/><multiple_params param="Fixture Seq Current"/>)" +
           steps + R"(</step-sequencer>
  <opengl_knob title="Knob" x="200" y="0" w="50" h="50" param="Fixture Knob"/>
  <dispersion_panel title="Dispersion" x="0" y="200" w="600" h="200" nb-voices="2">
    <multiple_params param="Dispersion_ParameterSelection"/><multiple_params param="Fixture Dispersion A"/>
    <multiple_params param="Fixture Dispersion B"/>
  </dispersion_panel>
</components></rootnode>)";
}

class PatternWidgetsOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        // The parameters come first because the GUI description refers to them by name.
        DeclarePatternWidgetParameters();
        BuildProductGui(PatternWidgetGui());
    }
};

TEST_F(PatternWidgetsOnTheController, PaintingAcrossStepsAndAKnobTurnAreOneGesturePerParameter)
{
    const platform::vst3::HostCallLock lock;
    // The whole drag goes to the first bar, as JUCE keeps sending drag events to the component
    // that was pressed. Reaching the other bars is therefore up to the sequencer.
    auto& first = Find<JuceCorvaneLib::ISlider>("Step 0");
    first.mouseDown(UI::MouseOn(first, {20.0f, 80.0f}, {20.0f, 80.0f}));
    // The points are in the first bar's coordinates, so x runs past its width of 40: 40 and 60 lie
    // over the second bar, 80 and 100 over the third, and 120 is the far edge. Meanwhile y rises
    // from 80 to 30.
    for (int step = 1; step <= 5; ++step)
        first.mouseDrag(UI::MouseOn(first, {20.0f + 20.0f * step, 80.0f - 10.0f * step}, {20.0f, 80.0f}));
    first.mouseUp(UI::MouseOn(first, {120.0f, 30.0f}, {20.0f, 80.0f}));
    // Several moves fall on the same bar, but each parameter may begin and end its gesture just
    // once.
    for (const char* name : {"Fixture Step 1", "Fixture Step 2", "Fixture Step 3"})
        ExpectOneGesture(name);
    // The path climbs from left to right, so the third step must end higher than the first.
    EXPECT_GT(Value("Fixture Step 3"), Value("Fixture Step 1"));

    // Without this the knob's check would also see the gestures of the steps.
    mHandler.Clear();
    auto& knob = Find<JuceCorvaneLib::OpenGLSlider>("Knob");
    const float before = Value("Fixture Knob");
    const juce::Point<float> down{25.0f, 25.0f};
    knob.mouseDown(UI::MouseOn(knob, down, down));
    // Moves straight up from the centre, 5 pixels at a time to 20 in all. The x coordinate stays
    // fixed, so the rise in value comes from the vertical movement.
    for (int step = 1; step <= 4; ++step)
        knob.mouseDrag(UI::MouseOn(knob, down - juce::Point<float>(0.0f, 5.0f * step), down));
    knob.mouseUp(UI::MouseOn(knob, down - juce::Point<float>(0.0f, 20.0f), down));
    ExpectOneGesture("Fixture Knob");
    EXPECT_GT(Value("Fixture Knob"), before);
}

TEST_F(PatternWidgetsOnTheController, ADispersionDragIsOneUndoStepOfTheSelectedSet)
{
    const platform::vst3::HostCallLock lock;
    // Reads set A, the first item of the selection, which this test leaves as it is. Each call
    // fetches the bytes again.
    const auto bytes = [&] { return DataOf("Fixture Dispersion A"); };
    const std::vector<uint8_t> before = bytes();
    // After the undo system's grouping window, as a hand's drag would come.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    // Counted after the wait, so a step recorded while the GUI was being built is not mistaken for
    // the drag's.
    const int32_t start = undo.GetTransactionCount();
    auto& panel = Find<JuceCorvaneLib::DispersionPanel>("Dispersion");
    JuceCorvaneLib::DispersionSlider& slider = *panel.GetSlider(1);
    const juce::Point<float> down{10.0f, 50.0f};
    slider.mouseDown(UI::MouseOn(slider, down, down));
    // Five moves of 4 pixels end 20 above the press point, the same place where the button is
    // released.
    for (int step = 1; step <= 5; ++step)
        slider.mouseDrag(UI::MouseOn(slider, down - juce::Point<float>(0.0f, 4.0f * step), down));
    slider.mouseUp(UI::MouseOn(slider, down - juce::Point<float>(0.0f, 20.0f), down));
    // The data must really have changed, otherwise the comparison after the undo would pass
    // without showing anything.
    EXPECT_NE(bytes(), before);
    EXPECT_EQ(undo.GetTransactionCount(), start + 1) << "five steps, one undo step";
    undo.Undo();
    // One undo has to bring back the whole set as it was before the press, not the state before
    // the last of the five moves.
    EXPECT_EQ(bytes(), before);
}

} // namespace
#endif
