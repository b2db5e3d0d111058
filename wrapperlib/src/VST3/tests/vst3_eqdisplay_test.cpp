// The EQ display over the real controller, as the editor builds it: its streams resolve through
// the plug-in's GUI builder and the controller to the process-data manager's feedback streams
// (nothing else is read, not even a stream replaced by a new set-up), and a dragged band handle
// reaches the host as one gesture per parameter. The parametric EQ editor ("param-eq") on the
// same controller: a point's drag and its right drag are one host gesture per parameter written.

#include "helpers/StandardWidgetsBuilder.h"
#include "helpers/StandardWidgetsGuiTest.h"
#include "helpers/FeedbackStreams.h"
#include "helpers/controller/ControllerTestSupport.h"
#include "helpers/controller/RecordingComponentHandler.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/analysers/EqualiserAnalyser.h"
#include "jucecorvanelib/src/widgets/filterScreen/ParamEQEditor.h"
#include "platform/vst3/MessageThread.h"
#include "wrapperlib/src/CorvaneProcessor/ProcessData/ProcessDataManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
using Corvane::JuceCorvaneLib::EQSpectrum;
using K = RecordingComponentHandler::Kind;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

/// The product's EQ display element, bound by the description's names.
const char* const kEqDisplayDocument = R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="600" h="160">
  <eq_spectrum title="EQ" x="0" y="0" w="580" h="144" nb-spectrum-streams="2" filter-curve-type="force-eq"
               min-frequency="20" max-frequency="20000">
    <multiple_params param="Spectrum Stream 1" title="Spectrum Stream 1"/>
    <multiple_params param="Spectrum Stream 2" title="Spectrum Stream 2"/>
    <multiple_params param="KestraneEQ_Frequency1" title="Low Shelf Frequency"/>
    <multiple_params param="KestraneEQ_Gain1" title="Low Shelf Gain"/>
    <multiple_params param="KestraneEQ_Resonance1" title="Low Shelf Curve"/>
    <multiple_params param="KestraneEQ_Frequency2" title="Bell Frequency"/>
    <multiple_params param="KestraneEQ_Gain2" title="Bell Gain"/>
    <multiple_params param="KestraneEQ_Resonance2" title="Bell Q"/>
    <multiple_params param="KestraneEQ_Frequency3" title="High Shelf Frequency"/>
    <multiple_params param="KestraneEQ_Gain3" title="High Shelf Gain"/>
    <multiple_params param="KestraneEQ_Resonance3" title="High Shelf Curve"/>
  </eq_spectrum></components></rootnode>)";

class EqDisplayTest : public HostedTest
{
protected:
    void SetUp() override
    {
        mController = MakeController();
        ASSERT_EQ(mController->initialize(mHost), Steinberg::kResultOk);
        mController->setComponentHandler(&mHandler);
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mController->setComponentHandler(nullptr);
        mController->terminate();
    }

    RecordingComponentHandler mHandler;
    ControllerPtr mController;
    UI::SmartComponent mRoot{"root"};
};

TEST_F(EqDisplayTest, StreamsResolveThroughTheControllerAndDragsAreGestures)
{
    const platform::vst3::HostCallLock lock;
    juce::ScopedJuceInitialiser_GUI juce;
    mRoot.setSize(600, 160);
    StandardWidgetsBuilder builder(mController->GetPresetManager(), nullptr, &mRoot, 0);
    builder.SetBackReferences(mController.get(), mController->GetParamMappingMgr(), 0);
    juce::TemporaryFile file(".xml");
    file.getFile().replaceWithText(kEqDisplayDocument);
    ASSERT_TRUE(builder.BuildUI(file.getFile().getFullPathName().toStdString(), "", "", false, nullptr))
        << builder.GetLastError();
    auto* eq = dynamic_cast<EQSpectrum*>(builder.FindComponent("EQ"));
    ASSERT_NE(eq, nullptr);

    // Before a processing set-up the stream parameters name nothing: the display stays still.
    EXPECT_FALSE(eq->PullNow());
    ProcessDataManager& data = *mController->GetProcessDataManager();
    data.SetUpFeedbackStreams(0, 2, 48000.0f);
    EXPECT_FALSE(eq->PullNow()) << "streams exist, but no parameter names them yet";
    mController->BindStreamParameters(BaseController::kProductInstrumentId, 0);

    // A second of sound, pulled every 20 ms: both spectra show it.
    std::size_t phase = 0;
    bool pulled = false;
    for (int pull = 0; pull < 50; ++pull)
    {
        WriteSound(data, 960, phase);
        pulled = eq->PullNow() || pulled;
    }
    EXPECT_TRUE(pulled);
    EXPECT_FLOAT_EQ(eq->GetAnalysis().GetSampleRate(), 48000.0f);
    EXPECT_TRUE(eq->GetAnalysis().GetStream(0).mHasSignal);
    EXPECT_TRUE(eq->GetAnalysis().GetStream(1).mHasSignal);

    // A new set-up replaces the streams; the values left in the parameters name none of them.
    data.SetUpFeedbackStreams(0, 8, 48000.0f);
    WriteSound(data, 960, phase);
    EXPECT_FALSE(eq->PullNow());
    mController->BindStreamParameters(BaseController::kProductInstrumentId, 0);
    bool again = false;
    for (int pull = 0; pull < 20; ++pull)
    {
        WriteSound(data, 960, phase);
        again = eq->PullNow() || again;
    }
    EXPECT_TRUE(again) << "bound again, the new streams are read";

    // The bell's handle dragged right and up: frequency and gain, one gesture each.
    const auto frequency = static_cast<Steinberg::Vst::ParamID>(ProductParamId("KestraneEQ_Frequency2"));
    const auto gain = static_cast<Steinberg::Vst::ParamID>(ProductParamId("KestraneEQ_Gain2"));
    const float before = mController->GetParamValue(static_cast<ParamId>(frequency));
    mHandler.Clear();
    const juce::Point<float> bell = eq->GetHandlePosition(1);
    const juce::Point<float> down{bell.x, 144.0f - bell.y};
    eq->mouseDown(UI::MouseOn(*eq, down, down));
    for (int step = 1; step <= 10; ++step)
        eq->mouseDrag(UI::MouseOn(*eq, down + juce::Point<float>(4.0f * step, -2.0f * step), down));
    eq->mouseUp(UI::MouseOn(*eq, down + juce::Point<float>(40.0f, -20.0f), down));
    for (const Steinberg::Vst::ParamID id : {frequency, gain})
    {
        const std::vector<K> kinds = mHandler.KindsOf(id);
        ASSERT_GE(kinds.size(), 3u) << id;
        EXPECT_EQ(kinds.front(), K::kBegin) << id;
        EXPECT_EQ(kinds.back(), K::kEnd) << id;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), K::kBegin), 1) << id;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), K::kPerform), static_cast<long>(kinds.size()) - 2) << id;
    }
    EXPECT_GT(mController->GetParamValue(static_cast<ParamId>(frequency)), before);
    EXPECT_GT(mController->GetParamValue(static_cast<ParamId>(gain)), 0.55f);
}

/// A parametric EQ over 18 parameters of the product's host section: entry i is "Fixture EQ i"
/// (band 1, the first peak, is entries 3 to 6: frequency, gain, Q, on).
class ParamEqOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        const bool declared = []
        {
            std::string block;
            for (int i = 0; i < 18; ++i)
                block += "<param name=\"" + Entry(i) + "\"/>\n";
            return AddToProductHostSection(block);
        }();
        ASSERT_TRUE(declared);
        std::string params;
        for (int i = 0; i < 18; ++i)
            params += "<multiple_params param=\"" + Entry(i) + "\"/>";
        BuildProductGui(
            R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="201" h="61">)"
            R"(<param-eq title="eq" x="0" y="0" w="201" h="61" color="#FFFFFFFF">)" +
            params + "</param-eq></components></rootnode>");
    }
    static std::string Entry(int i) { return "Fixture EQ " + std::to_string(i); }
    /// The gesture kinds the host saw per entry, for every entry that saw any.
    std::map<int, std::vector<K>> Gestures()
    {
        std::map<int, std::vector<K>> gestures;
        for (int i = 0; i < 18; ++i)
            if (const std::vector<K> kinds = mHandler.KindsOf(Tag(Entry(i))); !kinds.empty())
                gestures[i] = kinds;
        return gestures;
    }
};

TEST_F(ParamEqOnTheController, APointsDragsAreOneHostGesturePerParameterWritten)
{
    const platform::vst3::HostCallLock lock;
    Host(Entry(6), 1.0); // band 1 on
    Host(Entry(5), 0.8);
    auto& eq = Find<Corvane::JuceCorvaneLib::ParamEQ>("eq");
    ASSERT_TRUE(eq.GetPoint(1).isVisible());
    Corvane::JuceCorvaneLib::DraggablePoint& peak = eq.GetPoint(1);
    const juce::Point<float> down{5.0f, 5.0f};
    const auto on = [&](juce::Point<float> at, juce::ModifierKeys mods)
    { return UI::MouseOn(peak, at, down, mods); };
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;

    // Left: frequency and gain follow the point, each in one gesture; Q and the switch stay.
    mHandler.Clear();
    peak.mouseDown(on(down, left));
    eq.PointDragged(&peak, 1, {static_cast<int>(eq.FrequencyToX(1204.197)), 16}, on(down, left));
    eq.PointDragged(&peak, 1, {static_cast<int>(eq.FrequencyToX(1500.0)), 10}, on(down, left));
    peak.mouseUp(on(down, left));
    std::map<int, std::vector<K>> gestures = Gestures();
    EXPECT_EQ(gestures.size(), 2u);
    for (const int entry : {3, 4})
        ExpectOneGesture(Entry(entry));
    EXPECT_NEAR(Value(Entry(4)), 1.0f - 9.0f / 60.0f, 1e-6f);
    EXPECT_GT(Value(Entry(3)), 0.4f);
    EXPECT_FLOAT_EQ(Value(Entry(5)), 0.8f);

    // Right, 30 pixels down: the Q alone, from its press value, in one gesture.
    Pause();
    mHandler.Clear();
    peak.mouseDown(on(down, right));
    eq.PointDragged(&peak, 1, {40, 40}, on(down + juce::Point<float>(0.0f, 15.0f), right));
    eq.PointDragged(&peak, 1, {40, 40}, on(down + juce::Point<float>(0.0f, 30.0f), right));
    peak.mouseUp(on(down + juce::Point<float>(0.0f, 30.0f), right));
    gestures = Gestures();
    EXPECT_EQ(gestures.size(), 1u);
    ExpectOneGesture(Entry(5));
    EXPECT_NEAR(Value(Entry(5)), 0.3f, 1e-6f);
}
} // namespace
#endif
