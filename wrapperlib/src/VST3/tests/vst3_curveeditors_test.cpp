// Filter screens, the multi-band equaliser, the ADSR editor and the function editor on the real
// controller, as the editor builds them over fixture parameters: a screen drag, a band drag, a
// Q drag and an envelope point drag reach the host as one gesture per parameter, and a drag on
// the function curve or a choice in its menu is one undo step of its data parameter.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/filterScreen/MultiBandEQ.h"
#include "jucecorvanelib/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "jucecorvanelib/src/widgets/functioneditor/ADSREnvelope.h"
#include "jucecorvanelib/src/widgets/functioneditor/FunctionEditor.h"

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

/// The host parameters of the screen, the band and the envelope, and the function editor's
/// data parameter (editor-only, kept in presets and so in the undo history).
void DeclareCurveEditorParameters()
{
    const bool declared = [] {
        std::string host;
        for (const char* name : {"Fixture Cutoff", "Fixture Cutoff Cont"})
            host += "<param name=\"" + std::string(name) + "\" mapping-min=\"20\" mapping-max=\"20000\"/>\n";
        for (const char* name : {"Fixture Resonance", "Fixture Resonance Cont", "Fixture Band Q", "Fixture Attack",
                                 "Fixture Decay", "Fixture Sustain", "Fixture Release", "Fixture Peak"})
            host += "<param name=\"" + std::string(name) + "\"/>\n";
        host += "<param name=\"Fixture Band Freq\" mapping-min=\"20\" mapping-max=\"20000\"/>\n";
        host += "<param name=\"Fixture Band Gain\" mapping-min=\"-15\" mapping-max=\"15\"/>\n";
        return AddToProductHostSection(host) &&
               AddToProductKeyboardBlock("<param name=\"Fixture Function Curve\" datasize=\"868\" "
                                         "transmittedtoprocessor=\"0\"/>\n");
    }();
    ASSERT_TRUE(declared);
}

std::string CurveEditorGui()
{
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="800" h="600">
  <filterscreen_multimode title="Screen" x="0" y="0" w="200" h="100" mode="eLP12">
    <multiple_params param="Fixture Cutoff" title="Cutoff"/><multiple_params param="Fixture Cutoff Cont" title="Cutoff_Cont"/>
    <multiple_params param="Fixture Resonance" title="Resonance"/>
    <multiple_params param="Fixture Resonance Cont" title="Resonance_Cont"/>
  </filterscreen_multimode>
  <multibandeq title="Bands" x="0" y="110" w="300" h="101">
    <band type="Peak"><multiple_params param="Fixture Band Freq" title="Freq"/>
      <multiple_params param="Fixture Band Gain" title="Gain"/><multiple_params param="Fixture Band Q" title="Q"/></band>
  </multibandeq>
  <adsrenvelope title="Envelope" x="0" y="220" w="400" h="240" point-size="20">
    <multiple_params param="Fixture Attack" title="attack"/><multiple_params param="Fixture Decay" title="decay"/>
    <multiple_params param="Fixture Sustain" title="sustain"/><multiple_params param="Fixture Release" title="release"/>
    <multiple_params param="Fixture Peak" title="peak"/>
  </adsrenvelope>
  <paramdata-functioneditor title="Function" x="400" y="0" w="400" h="240">
    <multiple_params param="Fixture Function Curve" title="function-data"/>
  </paramdata-functioneditor>
</components></rootnode>)";
}

class CurveEditorsOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        DeclareCurveEditorParameters();
        BuildProductGui(CurveEditorGui());
    }
    /// The function editor's data parameter as the controller holds it.
    std::vector<uint8_t> CurveBytes() { return DataOf("Fixture Function Curve"); }
};

TEST_F(CurveEditorsOnTheController, ScreenBandAndEnvelopeDragsAreOneGesturePerParameter)
{
    const platform::vst3::HostCallLock lock;
    // The screen: a sideways drag past the threshold moves the cutoff's continuous twin.
    auto& screen = Find<JuceCorvaneLib::MultiModeBiquadScreen>("Screen");
    const float cutoff = Value("Fixture Cutoff Cont");
    const juce::Point<float> down{60.0f, 50.0f};
    screen.mouseDown(UI::MouseOn(screen, down, down));
    for (int step = 1; step <= 6; ++step)
        screen.mouseDrag(UI::MouseOn(screen, down + juce::Point<float>(10.0f * step, 0.0f), down));
    screen.mouseUp(UI::MouseOn(screen, down + juce::Point<float>(60.0f, 0.0f), down));
    ExpectOneGesture("Fixture Cutoff Cont");
    EXPECT_GT(Value("Fixture Cutoff Cont"), cutoff);
    EXPECT_TRUE(mHandler.KindsOf(Tag("Fixture Cutoff")).empty()) << "the drag writes the twin only";

    // The band: a drag moves frequency and gain, a right drag the Q.
    mHandler.Clear();
    auto& bands = Find<JuceCorvaneLib::MultiBandEQ>("Bands");
    JuceCorvaneLib::DraggablePoint& point = bands.GetPoint(0);
    const juce::Point<float> at{5.0f, 5.0f};
    point.mouseDown(UI::MouseOn(point, at, at));
    for (int step = 1; step <= 4; ++step)
        bands.PointDragged(&point, 0, {40 * step, 80 - 10 * step}, UI::MouseOn(point, at, at));
    point.mouseUp(UI::MouseOn(point, at, at));
    ExpectOneGesture("Fixture Band Freq");
    ExpectOneGesture("Fixture Band Gain");
    EXPECT_TRUE(mHandler.KindsOf(Tag("Fixture Band Q")).empty());

    mHandler.Clear();
    const float q = Value("Fixture Band Q");
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    point.mouseDown(UI::MouseOn(point, at, at, right));
    for (int step = 1; step <= 3; ++step)
        bands.PointDragged(&point, 0, {0, 0}, UI::MouseOn(point, at - juce::Point<float>(0.0f, 20.0f * step), at, right));
    point.mouseUp(UI::MouseOn(point, at, at, right));
    ExpectOneGesture("Fixture Band Q");
    EXPECT_NE(Value("Fixture Band Q"), q);

    // The envelope: the attack point dragged right and up moves the attack and the peak.
    mHandler.Clear();
    auto& envelope = Find<JuceCorvaneLib::ADSREnvelope>("Envelope");
    JuceCorvaneLib::DraggablePoint& attack = envelope.GetPoint(2);
    const juce::MouseEvent event = UI::MouseOn(attack, {0.0f, 0.0f}, {0.0f, 0.0f});
    const juce::Point<int> from = attack.getBounds().getCentre();
    envelope.PointPressed(&attack, 2, from, event);
    for (int step = 1; step <= 4; ++step)
        envelope.PointDragged(&attack, 2, from + juce::Point<int>(20 * step, -30 * step), event);
    envelope.PointReleased(&attack, 2, from + juce::Point<int>(80, -120), event);
    ExpectOneGesture("Fixture Attack");
    ExpectOneGesture("Fixture Peak");
    EXPECT_TRUE(mHandler.KindsOf(Tag("Fixture Decay")).empty());
}

TEST_F(CurveEditorsOnTheController, AFunctionCurveDragIsOneUndoStep)
{
    const platform::vst3::HostCallLock lock;
    auto& editor = Find<JuceCorvaneLib::FunctionEditor>("Function");
    ASSERT_EQ(editor.GetPoints().size(), 1u) << "an empty stored curve becomes the default one";
    const std::vector<uint8_t> before = CurveBytes();
    ASSERT_EQ(before.size(), 868u);

    // The repair at load is a change of its own; changes that close together would join it, so
    // the user's drag comes after the undo system's grouping window, as a hand's would.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    const int32_t start = undo.GetTransactionCount();
    JuceCorvaneLib::DraggablePoint& point = *editor.GetPoints()[0].mPoint;
    const juce::Point<float> down{10.0f, 10.0f};
    point.mouseDown(UI::MouseOn(point, down, down));
    for (int step = 1; step <= 5; ++step)
        point.mouseDrag(UI::MouseOn(point, down + juce::Point<float>(0.0f, -10.0f * step), down));
    point.mouseUp(UI::MouseOn(point, down + juce::Point<float>(0.0f, -50.0f), down));
    EXPECT_NE(CurveBytes(), before);
    EXPECT_EQ(undo.GetTransactionCount(), start + 1) << "five steps, one undo step";

    undo.Undo();
    EXPECT_EQ(CurveBytes(), before) << "one step back to the default curve";
}

TEST_F(CurveEditorsOnTheController, AFunctionMenuActionIsOneUndoStep)
{
    const platform::vst3::HostCallLock lock;
    auto& editor = Find<JuceCorvaneLib::FunctionEditor>("Function");
    const std::vector<uint8_t> before = CurveBytes();
    // After the grouping window of the repair at load, as in the drag above.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    const int32_t start = undo.GetTransactionCount();
    JuceCorvaneLib::MenuRunner::SetShower(
        [](const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void(int)> done) {
            done(JuceCorvaneLib::FunctionEditor::kMenuDuplicate);
        });
    const juce::Point<float> at{200.0f, 120.0f};
    editor.mouseDown(UI::MouseOn(editor, at, at, juce::ModifierKeys::rightButtonModifier));
    editor.mouseUp(UI::MouseOn(editor, at, at, juce::ModifierKeys::rightButtonModifier));
    JuceCorvaneLib::MenuRunner::SetShower(nullptr);
    EXPECT_NE(CurveBytes(), before);
    EXPECT_EQ(undo.GetTransactionCount(), start + 1) << "one menu action, one undo step";

    undo.Undo();
    EXPECT_EQ(CurveBytes(), before);
}

} // namespace
#endif
