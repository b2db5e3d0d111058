// On a virtual X display with OpenGL: the markers over a waveform and a discrete viewer over a
// sample memory, as their frames draw them, and renders that are not dirty allocate nothing.
// The time ruler's drag, which measures on the screen, runs here too.

#include "dsp/tests/helpers/AllocationGuard.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/GLTreeFixture.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleMarker.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewers.h"
#include "jucecorvanelib/src/widgets/sampleviews/TimeRuler.h"
#include "jucecorvanelib/src/widgets/sampleviews/ZoomRuler.h"
#include "jucecorvanelib/src/widgets/tests/helpers/GLFrameSnapshot.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SndfileWav.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds a component tree from XML text over a table of fake parameters and renders it on the
// fixture's surface. A test calls Build, then SetPath to name a sample file, then renders and
// reads pixels. The files that Sine writes live in mTree.
class SampleFrames : public GLTreeTest
{
protected:
    int StencilBits() const override { return 8; }

    bool Build(const std::string& components, const std::string& shared = {})
    {
        // The old children are deleted while their builder still exists, and its shared components
        // are released before it is replaced. TearDown keeps the same order. This lets one test
        // call Build repeatedly.
        root.DeleteAllChildren();
        if (mBuilder)
            mBuilder->ReleaseSharedComponents();
        mBuilder = std::make_unique<JuceCorvaneLib::test::WidgetTestBuilder>(nullptr, nullptr, &root, 0);
        // Rows 700 and 701 are sample paths, all zero bytes until SetPath fills them. Rows 10 and
        // 11 are the marker positions 0.25 and 0.75, which fall on x 80 and 240 in a component 320
        // pixels wide.
        mBuilder->mTable.mRows[700] = {FakeParameter::Kind::Data, "Path", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(256, 0)};
        mBuilder->mTable.mRows[701] = {FakeParameter::Kind::Data, "Path", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(256, 0)};
        mBuilder->mTable.mRows[10] = {FakeParameter::Kind::Continuous, "S", 0, 0.25f, 0.0f, {}};
        mBuilder->mTable.mRows[11] = {FakeParameter::Kind::Continuous, "E", 0, 0.75f, 0.0f, {}};
        const bool built = mBuilder->BuildText(
            "<rootnode syntax_version=\"2\"><sharedcomponents>" + shared +
            "</sharedcomponents><components x=\"0\" y=\"0\" w=\"320\" h=\"240\">" + components +
            "</components></rootnode>");
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        // Repeated after each build, because the components just made were not there for an
        // earlier call.
        root.NewOpenGLContextCreated();
        return built;
    }
    void SetPath(std::int32_t id, const std::string& path)
    {
        std::vector<std::uint8_t> data(path.begin(), path.end());
        // The path is stored with a closing zero byte, as a C string.
        data.push_back(0);
        mBuilder->mTable.SetData(id, data);
    }
    /// A mono sine of `frames` frames at amplitude 0.8.
    std::string Sine(const std::string& name, int frames)
    {
        std::vector<float> samples(static_cast<std::size_t>(frames));
        // At 0.01 radians a frame one period takes about 628 frames, so 4800 frames hold between
        // seven and eight periods and 48000 about 76.
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = 0.8f * std::sin(static_cast<float>(k) * 0.01f);
        const std::string path = mTree.Path(name);
        JuceCorvaneLib::test::WriteFloatWav(path, 48000, 1, samples);
        return path;
    }
    /// Allocations of one render of `widget` on the OpenGL thread.
    std::uint64_t RenderAllocations(SmartComponent& widget)
    {
        std::uint64_t count = 0;
        // The guard lives inside the callback, around RenderOpenGL alone, so what the frame itself
        // allocates before and after is not counted. The count is read while the guard still
        // stands.
        EXPECT_TRUE(mSurface->RenderFrame([&] {
            Corvane::test::AllocationGuard guard;
            widget.RenderOpenGL();
            count = guard.Allocations();
        }));
        return count;
    }
    void TearDown() override
    {
        // The components go before the base class takes down what they were rendered with.
        root.DeleteAllChildren();
        if (mBuilder)
            mBuilder->ReleaseSharedComponents();
        mBuilder.reset();
        GLTreeTest::TearDown();
    }

    TempTree mTree;
    std::unique_ptr<JuceCorvaneLib::test::WidgetTestBuilder> mBuilder;
};

TEST_F(SampleFrames, MarkersOverAWaveform)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="W" x="0" y="0" w="320" h="120" param="700" )"
                      R"(curve-color="#FF00FF00" glow-color="#FF00FF00"/>)"
                      R"(<samplemarker title="M" x="0" y="0" w="320" h="120" sample-marker-color="#FFFF0000">)"
                      R"(<multiple_params title="Sample Start" param="10"/>)"
                      R"(<multiple_params title="Sample End" param="11"/></samplemarker>)"));
    auto& waveform = dynamic_cast<SampleWaveformViewer&>(*mBuilder->FindComponent("W"));
    auto& marker = dynamic_cast<SampleMarker&>(*mBuilder->FindComponent("M"));
    // The file is named first and the timer callback is then called by hand, so the load does not
    // depend on a running timer.
    SetPath(700, Sine("sine.wav", 48000));
    waveform.timerCallback(0);
    // The markers take their positions from the table here; without these calls the test would
    // rely on some other update having reached them.
    marker.UpdateViewFromModel(10);
    marker.UpdateViewFromModel(11);
    RenderTree();
    JuceCorvaneLib::test::KeepFrameSnapshot(*mSurface, 320, 120, "samplemarkers_over_waveform_frame");
    // The sample start line at x 80, in its colour, from top to bottom; its flag at the top.
    EXPECT_GT(Pixel(80, 60).getRed(), 200);
    EXPECT_GT(Pixel(84, 3).getRed(), 200);
    // Left of the start the default shade covers the waveform; between the markers the curve shows.
    int green = 0;
    // The height of the curve at x 160 depends on the sine, so the brightest green of the whole
    // column is taken. The column lies between the markers at 80 and 240.
    for (int y = 0; y < 120; ++y)
        green = std::max(green, static_cast<int>(Pixel(160, y).getGreen()));
    EXPECT_GT(green, 150);
    // RenderTree has already drawn both widgets and nothing has changed since, so these renders
    // have nothing to rebuild.
    EXPECT_EQ(RenderAllocations(waveform), 0u) << "not dirty: nothing is allocated";
    EXPECT_EQ(RenderAllocations(marker), 0u);
}

TEST_F(SampleFrames, TheWaveformAnnouncesItsViewAtTheFirstRenderAndTheOneAfterALoad)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="W" x="0" y="0" w="320" h="120" param="700"/>)"));
    auto& waveform = dynamic_cast<SampleWaveformViewer&>(*mBuilder->FindComponent("W"));
    std::vector<std::pair<double, double>> emitted;
    // Connected before the first render, so that its announcement is caught. Each entry is
    // (length, start), and {1, 0} is the whole sample.
    auto zoom = JuceCorvaneLib::test::ListenTo<void(double, double)>(
        waveform, "ZoomChanged", [&](double length, double start) { emitted.emplace_back(length, start); });
    RenderTree();
    EXPECT_EQ(emitted, (std::vector<std::pair<double, double>>{{1.0, 0.0}})) << "the first render";
    RenderTree();
    EXPECT_EQ(emitted.size(), 1u) << "once";

    emitted.clear();
    SetPath(700, Sine("sine.wav", 4800));
    waveform.timerCallback(0);
    EXPECT_EQ(emitted, (std::vector<std::pair<double, double>>{{1.0, 0.0}})) << "the load's own";
    // The view is changed between the load and the render so that the two announcements differ:
    // {1, 0} comes from the load, {0.5, 0.25} from the render that follows. The list of exactly
    // two also shows that NewZoom itself emits nothing.
    ASSERT_TRUE(CallSlot<void(double, double)>(waveform, "NewZoom", 0.5, 0.25));
    RenderTree();
    EXPECT_EQ(emitted, (std::vector<std::pair<double, double>>{{1.0, 0.0}, {0.5, 0.25}}))
        << "the view at the render after the load";
    RenderTree();
    EXPECT_EQ(emitted.size(), 2u);
}

// Without a sample only the centre axis is drawn: as many GL pixels wide as the render scale,
// in the curve colour at half its alpha. The viewer is rendered alone over the whole surface;
// down one pixel column the axis's alpha adds up to its alpha times its width, however the
// smoothing shares it between rows (drawn without blending, the coverage lands in the alpha).
TEST_F(SampleFrames, TheAxisIsTheRenderScaleWideAtHalfTheCurvesAlpha)
{
    if (IsSkipped())
        return;
    // Each sum is half the curve's alpha times the scale: 255 / 2 is about 128 at scale 1 and 256
    // at scale 2, while 0x80 is 128, so its half is 64 at scale 1 and 192 at scale 3.
    const struct
    {
        float renderScale;
        const char* curve;
        int alpha; // summed down the column
    } cases[] = {{1.0f, "#FF00FF00", 128}, {1.0f, "#8000FF00", 64}, {2.0f, "#FF00FF00", 256}, {3.0f, "#8000FF00", 192}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.renderScale) + " " + c.curve);
        ASSERT_TRUE(Build(R"(<samplewaveformviewer title="W" x="0" y="0" w="320" h="120" param="700" curve-color=")" +
                          std::string(c.curve) + R"("/>)"));
        auto& waveform = dynamic_cast<SampleWaveformViewer&>(*mBuilder->FindComponent("W"));
        // The scale applies to this one render and goes back to 1 before the pixels are read and
        // the next case is built.
        state.mPixelScale = c.renderScale;
        ASSERT_TRUE(mSurface->RenderFrame([&] { waveform.RenderOpenGL(); }));
        state.mPixelScale = 1.0f;
        int alpha = 0;
        for (int y = 0; y < kH; ++y)
        {
            alpha += Pixel(40, y).getAlpha();
            // The curve colour has no red, so red in this column would come from something other
            // than the axis.
            EXPECT_EQ(Pixel(40, y).getRed(), 0);
        }
        // The tolerance leaves room for rounding where the smoothing spreads the line over several
        // rows.
        EXPECT_NEAR(alpha, c.alpha, 8);
    }
}

TEST_F(SampleFrames, DiscreteViewerBars)
{
    if (IsSkipped())
        return;
    // The memory is a shared component that takes its path from parameter 701. The viewer in the
    // components part finds it by the same memory-index, 1.
    const std::string memory = R"(<multi_sample_memory title="Mem" memory-index="1">)"
                               R"(<multiple_params title="sample-path-1" param="701"/></multi_sample_memory>)";
    ASSERT_TRUE(Build(R"(<discretesampleviewer title="D" x="0" y="0" w="320" h="120" memory-index="1" )"
                      R"(listen-slot="0" curve-color="#FF4080FF"/>)",
                      memory));
    auto& viewer = dynamic_cast<DiscreteSampleViewer&>(*mBuilder->FindComponent("D"));
    // Naming the file is enough here: unlike the waveform tests, this one calls no timer by hand
    // before it renders.
    SetPath(701, Sine("bars.wav", 4800));
    RenderTree();
    JuceCorvaneLib::test::KeepFrameSnapshot(*mSurface, 320, 120, "discrete_viewer_frame");
    // Bars of 6 pixels every 10: the first covers x 0..5 at the centre, the gap 6..9 is empty.
    EXPECT_GT(Pixel(3, 60).getBlue(), 200);
    EXPECT_TRUE(ColourIs(Pixel(8, 60), juce::Colours::black));
    // The frame above has already built the bars, so a second render of the unchanged viewer must
    // reuse them.
    EXPECT_EQ(RenderAllocations(viewer), 0u);
}

/// A sample viewer that notes the order of its drawing steps within a frame.
class StepRecordingViewer : public SampleViewer
{
public:
    using SampleViewer::SampleViewer;
    // One entry for each hook call, in call order; it is not cleared between frames, so a test
    // that compares the whole list must render once.
    std::vector<std::string> mSteps;

protected:
    void DrawBeforeShapes() override { mSteps.push_back("before"); }
    void DrawShapes() override
    {
        mSteps.push_back("shapes");
        // The base method still runs, because the test also checks the outlines that this step
        // builds.
        SampleViewer::DrawShapes();
    }
    void DrawAfterShapes() override { mSteps.push_back("after"); }
};

TEST_F(SampleFrames, AViewersFrameDrawsItsHooksAroundTheShapes)
{
    if (IsSkipped())
        return;
    const std::string memory = R"(<multi_sample_memory title="Mem" memory-index="1">)"
                               R"(<multiple_params title="sample-path-1" param="701"/></multi_sample_memory>)";
    ASSERT_TRUE(Build(R"(<sampleviewer title="V" x="0" y="0" w="320" h="120" memory-index="1" listen-slot="0"/>)",
                      memory));
    // The declared viewer only serves to get at the shared memory. The recording viewer cannot
    // come from the XML, so it is made by hand on the same memory and slot 0.
    auto& declared = dynamic_cast<SampleViewer&>(*mBuilder->FindComponent("V"));
    StepRecordingViewer viewer("Steps", declared.GetMemory(), 0);
    // Placed in the lower half of the root, clear of the declared viewer in the upper half.
    viewer.setBounds(0, 120, 320, 120);
    root.addAndMakeVisible(viewer);
    SetPath(701, Sine("steps.wav", 4800));
    // Only the recording viewer is rendered, and only once, so the list holds the steps of a
    // single frame.
    ASSERT_TRUE(mSurface->RenderFrame([&] { viewer.RenderOpenGL(); }));
    EXPECT_EQ(viewer.mSteps, (std::vector<std::string>{"before", "shapes", "after"}));
    EXPECT_FALSE(viewer.GetOutlines()[0].empty()) << "the frame built the shapes it drew";
    // The viewer is a local object. It leaves the root here, so that the DeleteAllChildren in
    // TearDown meets only children that the build made.
    root.removeChildComponent(&viewer);
}

// Drives a vertical drag over a band of 20 pixels, so the threshold is 10. Once the drag has
// started, each step multiplies the zoom by 1 plus a hundredth of the pixels moved since the last
// event.
TEST(TimeRulerDrag, ZoomsOnlyPastHalfTheBand)
{
    VirtualDisplay display;
    if (!display.IsReady())
        GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
    // JUCE connects to the X display when its GUI starts, so the display comes first. The ruler is
    // declared after both and is destroyed before them.
    juce::ScopedJuceInitialiser_GUI juce;
    TimeRuler ruler("R", 10.0f, 20);
    ruler.setBounds(0, 0, 400, 40);
    // No loader runs in this test, so the step that follows loading is called by hand.
    ruler.UpdateAfterChildrenLoading();
    const juce::Point<float> press{200.0f, 5.0f};
    // The mouse stays where it is on the screen while the zoom moves the ruler under it.
    const auto at = [&](float y) { return MouseOn(ruler, {200.0f - static_cast<float>(ruler.getX()), y}, press); };
    ruler.mouseDown(at(5.0f));
    ruler.mouseDrag(at(14.0f)); // 9 below the press: less than half the band (10)
    EXPECT_EQ(ruler.GetZoom(), 1.0f);
    ruler.mouseDrag(at(16.0f)); // 11: the drag starts, with factor 1
    EXPECT_EQ(ruler.GetZoom(), 1.0f);
    ruler.mouseDrag(at(26.0f)); // 10 more: x 1.1
    EXPECT_FLOAT_EQ(ruler.GetZoom(), 1.1f);
    // The width grows from 400 to 440, which moves the pressed point from 200 to 220 inside the
    // ruler; x -20 brings it back to 200.
    EXPECT_EQ(ruler.getX(), -20) << "around the press point";
    ruler.mouseDrag(at(36.0f));
    EXPECT_FLOAT_EQ(ruler.GetZoom(), 1.1f * 1.1f);
    ruler.mouseDrag(at(26.0f)); // 10 back up: x 0.9
    // Steps multiply and do not cancel: 10 down and 10 up give 1.1 times 0.9, or 0.99, so the zoom
    // ends at 1.089 and not at 1.1.
    const float zoom = 1.1f * 1.1f * 0.9f;
    EXPECT_FLOAT_EQ(ruler.GetZoom(), zoom);
    ruler.mouseUp(at(26.0f));
    // A press below the band does nothing.
    ruler.mouseDown(MouseOn(ruler, {200.0f, 30.0f}, {200.0f, 30.0f}));
    ruler.mouseDrag(MouseOn(ruler, {200.0f, 39.0f}, {200.0f, 30.0f}));
    EXPECT_FLOAT_EQ(ruler.GetZoom(), zoom);
}

TEST(ZoomRulerRelease, PutsThePointerBackWhereThePressWas)
{
    VirtualDisplay display;
    if (!display.IsReady())
        GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
    juce::ScopedJuceInitialiser_GUI juce;
    // A ruler made without Create has mDisplayMouse false, so the press turns unbounded movement
    // on and the release has to end it.
    ZoomRuler ruler("R");
    ruler.setBounds(30, 20, 400, 40);
    const juce::Point<float> press{150.0f, 10.0f};
    // The pointer is set to places other than the press, here and again before the release, so
    // that the final position can only come from mouseUp.
    juce::Desktop::setMousePosition({300, 200});
    ruler.mouseDown(MouseOn(ruler, press, press));
    ruler.mouseDrag(MouseOn(ruler, {150.0f, 60.0f}, press));
    juce::Desktop::setMousePosition({250, 150});
    ruler.mouseUp(MouseOn(ruler, {150.0f, 60.0f}, press));
    // The ruler has no parent, so its bounds are screen coordinates: its corner (30, 20) plus the
    // press (150, 10) gives (180, 30).
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(180, 30));
    EXPECT_FALSE(juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled());
}

TEST(TimeRulerDrag, AHorizontalDragScrollsAndAnnouncesTheStart)
{
    VirtualDisplay display;
    if (!display.IsReady())
        GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
    juce::ScopedJuceInitialiser_GUI juce;
    TimeRuler ruler("R", 10.0f, 20);
    ruler.setBounds(0, 0, 400, 40);
    ruler.UpdateAfterChildrenLoading();
    // Zoomed first, since at zoom 1 the ruler just fills its view and has no room to scroll. The
    // listener is connected afterwards, so the list holds only what the drag emits.
    ruler.ApplyZoom(2.0f);
    std::vector<std::pair<double, double>> emitted;
    auto zoom = JuceCorvaneLib::test::ListenTo<void(double, double)>(
        ruler, "ZoomChanged", [&](double length, double start) { emitted.emplace_back(length, start); });
    const juce::Point<float> press{200.0f, 5.0f};
    // Takes x on the screen and subtracts the ruler's own x, because a scroll moves the ruler
    // under the pointer. The height stays at 5, so no step has a vertical part.
    const auto at = [&](float x) { return MouseOn(ruler, {x - static_cast<float>(ruler.getX()), 5.0f}, press); };
    ruler.mouseDown(at(200.0f));
    ruler.mouseDrag(at(150.0f)); // 50 to the left, none down
    EXPECT_EQ(ruler.getX(), -50);
    EXPECT_EQ(ruler.GetZoom(), 2.0f) << "a scroll, not a zoom";
    ASSERT_EQ(emitted.size(), 1u);
    // At zoom 2 the ruler is 800 pixels wide and shows 400, a fraction of 0.5. Scrolled by 50, it
    // starts at 50 / 800, or 0.0625; both are exact in binary, so plain equality holds.
    EXPECT_EQ(emitted[0], (std::pair<double, double>{0.5, 50.0 / 800.0}));
    ruler.mouseUp(at(150.0f));
}

} // namespace
