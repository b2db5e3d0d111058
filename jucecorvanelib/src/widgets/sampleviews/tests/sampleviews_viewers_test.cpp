// The waveform viewer on WAV files written through libsndfile, the sample viewers over a real
// sample memory, and a fixture GUI that wires the zoom ruler, the markers, the waveform and a
// time ruler together by name.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/memories/MultiSampleMemory.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleMarker.h"
#include "jucecorvanelib/src/widgets/sampleviews/SampleViewers.h"
#include "jucecorvanelib/src/widgets/sampleviews/TimeRuler.h"
#include "jucecorvanelib/src/widgets/sampleviews/ZoomRuler.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SndfileWav.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Parameter 700 carries the path of the waveform viewer and 701 the path of the first slot of a
// sample memory. The markup in the tests repeats both numbers as text (param="700", param="701"),
// so a change here must be made there too. A changed 700 only schedules a load, which the tests
// run by calling timerCallback(0) themselves, while a changed 701 is announced by the memory
// within the SetPath call.
constexpr std::int32_t kPathId = 700;
constexpr std::int32_t kSlotPathId = 701;

/// Counts the opens, so that a test sees which paths are (not) read again.
class CountingViewer : public SampleWaveformViewer
{
public:
    using SampleWaveformViewer::SampleWaveformViewer;
    // Starts at 0 for each viewer; tests compare it before and after a load step.
    int mOpens = 0;

protected:
    // The count rises before the base class tries the file, so opens that fail are counted as
    // well. The tests on failed paths depend on that.
    bool OpenSampleFile(const std::string& path, SndfileWrapper& file) override
    {
        ++mOpens;
        return SampleWaveformViewer::OpenSampleFile(path, file);
    }
};

/// Reads the file but reports fewer frames than it holds, as a short read does.
class ShortReadViewer : public SampleWaveformViewer
{
public:
    using SampleWaveformViewer::SampleWaveformViewer;

protected:
    // The base call fills the buffer in full, and only the returned count is replaced by 0. The
    // buffer and the announced length can therefore disagree, which is the case the test wants.
    double ReadSampleData(const std::string& path, SndfileWrapper& file, std::vector<float>& buffer) override
    {
        SampleWaveformViewer::ReadSampleData(path, file, buffer);
        return 0.0;
    }
};

/// Opens through a libsndfile that cannot be loaded, as on a machine without the library.
class NoLibraryViewer : public SampleWaveformViewer
{
public:
    // The library path goes into a wrapper of the viewer's own, since the wrapper handed to
    // OpenSampleFile is made by the base class and knows nothing of that path.
    NoLibraryViewer(const std::string& name, IParameterControllerGenerator* generator, std::int32_t paramId,
                    std::string libraryPath)
        : SampleWaveformViewer(name, generator, paramId), mMissing(std::move(libraryPath))
    {
    }
    int mOpens = 0;

protected:
    // The wrapper passed in stays untouched; the open goes to mMissing, so its loader fails
    // whether or not libsndfile is installed on the machine running the test.
    bool OpenSampleFile(const std::string& path, SndfileWrapper&) override
    {
        ++mOpens;
        return mMissing.Open(path);
    }

private:
    SndfileWrapper mMissing;
};

/// Its own load step: notes the paths and answers as told, reading nothing.
class ScriptedLoadViewer : public SampleWaveformViewer
{
public:
    using SampleWaveformViewer::SampleWaveformViewer;
    // Paths in the order in which the load step received them, so both a repeated load and a wrong
    // path show up in one comparison.
    std::vector<std::string> mLoads;
    // Must be set before timerCallback(0) runs, because the load step returns it at that moment.
    bool mResult = true;

protected:
    bool LoadSampleFile(const std::string& path) override
    {
        mLoads.push_back(path);
        return mResult;
    }
};

// Common ground for the tests: a 400 by 300 root, a builder that turns markup into widgets under
// that root, a table of fake parameters and a temporary directory for the sound files. A test
// usually calls Build first, then SetPath, then the viewer's timer callback.
class SampleViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setSize(400, 300);
        mBuilder = std::make_unique<test::WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        // Both path parameters start as 256 zero bytes, which is a path of length zero. The rows
        // have to exist before Build, since the markup refers to them by id.
        for (const std::int32_t id : {kPathId, kSlotPathId})
            mBuilder->mTable.mRows[id] = {FakeParameter::Kind::Data, "Path", 0, 0.0f, 0.0f,
                                          std::vector<std::uint8_t>(256, 0)};
        // Ids 10 to 13 are the four positions of the sample marker in the fixture GUI: sample
        // start, sample end, loop start and loop end.
        for (std::int32_t id = 10; id <= 13; ++id)
            mBuilder->mTable.mRows[id] = {FakeParameter::Kind::Continuous, "Marker", 0, 0.0f, 0.0f, {}};
    }
    // The order matters: the widgets go first, then the shared components such as the sample
    // memories they listen to, and last the builder that made both. The root itself outlives the
    // builder, which holds a pointer to it.
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder->ReleaseSharedComponents();
        mBuilder.reset();
    }
    // Wraps the fragments in a complete document, with the shared components ahead of the widgets
    // that look them up and the connections last. Build("") makes an empty GUI; tests that
    // construct a viewer by hand call it before they take the parameter controller generator from
    // the builder.
    bool Build(const std::string& components, const std::string& shared = {}, const std::string& actions = {})
    {
        return mBuilder->BuildText("<rootnode><sharedcomponents>" + shared +
                                   "</sharedcomponents><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                   components + "</components><actions>" + actions + "</actions></rootnode>");
    }
    // Stores the path as its bytes and a terminating null, so an empty path becomes a single zero
    // byte. Viewers built from markup learn of the change through the table, while the tests call
    // UpdateViewFromModel on viewers they construct themselves.
    void SetPath(std::int32_t id, const std::string& path)
    {
        std::vector<std::uint8_t> data(path.begin(), path.end());
        data.push_back(0);
        mBuilder->mTable.SetData(id, data);
    }
    // A missing name and a widget of another type both end in the exception, because the cast
    // gives null for either. GoogleTest reports the throw as a failure of that test, so callers
    // can use the reference without a check.
    template <class T> T& Get(const std::string& name)
    {
        auto* widget = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }
    /// A stereo file whose left channel is 0.25 and right channel -0.5.
    std::string Stereo(const std::string& name, int frames = 1000)
    {
        // Frames are interleaved left then right, so 1000 frames make 2000 floats. At 48000 Hz,
        // 4800 frames last 0.1 s. The different channel values let a test tell which channel a
        // viewer shows.
        std::vector<float> samples;
        for (int k = 0; k < frames; ++k)
            samples.insert(samples.end(), {0.25f, -0.5f});
        const std::string path = mTree.Path(name);
        test::WriteFloatWav(path, 48000, 2, samples);
        return path;
    }

    // Members are destroyed in reverse order, so JUCE is set up before the root component exists
    // and shut down only after it is gone. Keep this one first.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<test::WidgetTestBuilder> mBuilder;
};

// Follows one load from the changed parameter through the deferred step, the signals and the
// pop-in to the reduced curve.
TEST_F(SampleViews, TheWaveformShowsTheSecondChannelAndAnnouncesItsLength)
{
    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="W" x="0" y="0" w="400" h="100" param="700"/>)"))
        << mBuilder->GetLastError();
    auto& viewer = Get<SampleWaveformViewer>("W");
    std::vector<std::string> signals;
    auto length = test::ListenTo<void(double)>(viewer, "LengthChanged",
                                               [&](double s) { signals.push_back("seconds " + std::to_string(s)); });
    auto frames = test::ListenTo<void(int)>(viewer, "SampleLength",
                                            [&](int n) { signals.push_back("frames " + std::to_string(n)); });
    auto empty = test::ListenTo<void(int)>(viewer, "EmptySample",
                                           [&](int e) { signals.push_back("empty " + std::to_string(e)); });
    // 4800 frames at 48000 Hz give the 0.1 seconds expected below. The listeners are attached
    // before this line, so they catch the signals of this load.
    SetPath(kPathId, Stereo("stereo.wav", 4800));
    viewer.timerCallback(0);
    ASSERT_EQ(viewer.GetSamples().size(), 4800u);
    // -0.5 is the right channel; the left one would give 0.25.
    EXPECT_EQ(viewer.GetSamples()[10], -0.5f);
    // The order is part of the check: the view is first declared not empty, then the duration
    // follows, then the frame count.
    EXPECT_EQ(signals, (std::vector<std::string>{"empty 0", "seconds 0.100000", "frames 4800"}));
    // The pop-in: eleven 33 ms ticks from 0 over 1.013 to 1.
    viewer.timerCallback(1);
    // The first tick only starts the animation, so the amplitude is still 0 after it.
    EXPECT_NEAR(viewer.GetAmplitude(), 0.0f, 1e-6f);
    for (int tick = 0; tick < 7; ++tick)
        viewer.timerCallback(1);
    // Eight ticks so far, one above and seven in the loop, which is where the curve overshoots its
    // final height.
    EXPECT_NEAR(viewer.GetAmplitude(), 1.013f, 0.001f);
    for (int tick = 0; tick < 3; ++tick)
        viewer.timerCallback(1);
    // Ticks nine to eleven bring it to exactly 1, and the animation timer then stops itself.
    EXPECT_EQ(viewer.GetAmplitude(), 1.0f);
    EXPECT_FALSE(viewer.isTimerRunning(1));
    // More samples than pixels: W - 1 strokes.
    viewer.ComputeWaveform();
    // 4800 samples over 400 pixels select the form with one vertical stroke per step between
    // pixels, hence 399. With fewer samples than pixels the viewer uses a polyline instead.
    EXPECT_EQ(viewer.GetReduction().tops.size(), 399u);
}

TEST_F(SampleViews, AShortReadLoadsAFlatCurveOfNoFrames)
{
    ASSERT_TRUE(Build(""));
    ShortReadViewer viewer("W", mBuilder->GetShared().mParameterControllerGenerator, kPathId);
    viewer.setBounds(0, 0, 400, 100);
    std::vector<std::string> signals;
    auto frames = test::ListenTo<void(int)>(viewer, "SampleLength",
                                            [&](int n) { signals.push_back("frames " + std::to_string(n)); });
    SetPath(kPathId, Stereo("short.wav", 4800));
    viewer.UpdateViewFromModel(kPathId);
    viewer.timerCallback(0);
    // The announced length comes from the count that ReadSampleData returned, not from the size of
    // the buffer, which still holds all 4800 samples.
    EXPECT_EQ(signals, (std::vector<std::string>{"frames 0"}));
    EXPECT_EQ(viewer.GetSamples().size(), 4800u) << "the buffer keeps what was read";
    viewer.ComputeWaveform();
    EXPECT_TRUE(viewer.GetReduction().polyline);
    using Points = std::remove_cvref_t<decltype(viewer.GetReduction().points)>;
    // Zero frames count as fewer samples than pixels, so the polyline form is chosen. It becomes a
    // straight line on the axis from the left edge to the right edge at 400.
    EXPECT_EQ(viewer.GetReduction().points, (Points{{0.0f, 0.0f}, {400.0f, 0.0f}}));
}

TEST_F(SampleViews, PathsAreReadOnceAndFailuresAreNotRetried)
{
    ASSERT_TRUE(Build(""));
    CountingViewer viewer("W", mBuilder->GetShared().mParameterControllerGenerator, kPathId);
    viewer.setBounds(0, 0, 400, 100);
    const std::string good = Stereo("good.wav");
    SetPath(kPathId, good);
    viewer.UpdateViewFromModel(kPathId);
    viewer.timerCallback(0);
    // The second round repeats the same path on purpose: the viewer compares it with the one it
    // already has and does not open the file again.
    viewer.UpdateViewFromModel(kPathId);
    viewer.timerCallback(0);
    EXPECT_EQ(viewer.mOpens, 1) << "the same path is not read again";

    // Three channels, a truncated file and a text file: a flat view, logged, never retried.
    test::WriteFloatWav(mTree.Path("three.wav"), 48000, 3, std::vector<float>(300, 0.1f));
    const std::string truncated = Stereo("truncated.wav", 10000);
    std::filesystem::resize_file(truncated, 30); // inside the header
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before any viewer opens the file.
    std::ofstream(mTree.Path("text.wav")) << "not a sound";
    LogCapture log{{"internal"}};
    for (const std::string& bad : {mTree.Path("three.wav"), truncated, mTree.Path("text.wav")})
    {
        // Cleared for each file, so that a message from the previous one cannot satisfy the checks
        // below.
        log.Clear();
        const int opens = viewer.mOpens;
        SetPath(kPathId, bad);
        viewer.UpdateViewFromModel(kPathId);
        viewer.timerCallback(0);
        viewer.ComputeWaveform();
        const auto& reduction = viewer.GetReduction();
        EXPECT_TRUE(viewer.GetSamples().empty()) << bad;
        // A failed load leaves both forms of the curve empty. That differs from a read of zero
        // frames, which still gives a two-point line.
        EXPECT_TRUE(reduction.points.empty() && reduction.tops.empty()) << bad;
        // The library's own text: "No Error." for a file it opened that has too many channels.
        const std::string logged = "[LoadSampleFile] Failed to read file " + bad + " with error: ";
        // Only the file with three channels was opened successfully, so only there is the
        // library's text known to be "No Error.". For the other two files the prefix is checked
        // here, and the next check makes sure that a real error follows it.
        EXPECT_TRUE(log.Contains(logged + (bad == mTree.Path("three.wav") ? "No Error." : ""))) << bad;
        if (bad != mTree.Path("three.wav"))
        {
            EXPECT_FALSE(log.Contains(logged + "No Error.")) << bad;
        }
        // A second round with the path that just failed. The count must have risen by one in
        // total, so the failed path is remembered like a good one.
        viewer.UpdateViewFromModel(kPathId);
        viewer.timerCallback(0);
        EXPECT_EQ(viewer.mOpens, opens + 1) << bad;
    }
}

// Without libsndfile a load fails like an unreadable file: logged with the loader's text, the
// view flat, the path not tried again, and the timer callback that loads returns normally.
TEST_F(SampleViews, WithoutTheLibraryALoadIsLoggedAndTheViewStaysFlat)
{
    ASSERT_TRUE(Build(""));
    // The "absent" directory is never created in the temporary tree, so loading the library from
    // there has to fail.
    const std::string library = mTree.Path("absent/libsndfile.so.1");
    NoLibraryViewer viewer("W", mBuilder->GetShared().mParameterControllerGenerator, kPathId, library);
    viewer.setBounds(0, 0, 400, 100);
    std::vector<int> frames;
    auto lengths = test::ListenTo<void(int)>(viewer, "SampleLength", [&](int n) { frames.push_back(n); });
    // The sound file itself is valid, so the failure can only come from the missing library.
    const std::string path = Stereo("unread.wav", 4800);
    LogCapture log{{"internal"}};
    SetPath(kPathId, path);
    viewer.UpdateViewFromModel(kPathId);
    EXPECT_NO_THROW(viewer.timerCallback(0));
    EXPECT_EQ(viewer.mOpens, 1);
    // The message carries the path of the sound file as well as that of the library. The loader's
    // own words after the last colon differ between systems and are left unchecked.
    EXPECT_TRUE(log.Contains("[LoadSampleFile] Failed to read file " + path +
                             " with error: ERROR : unable to load libsndfile at " + library + ": "));
    EXPECT_TRUE(viewer.GetSamples().empty());
    EXPECT_TRUE(frames.empty()) << "no length is announced";
    EXPECT_FALSE(viewer.isTimerRunning(1)) << "no pop-in after a failed load";
    viewer.UpdateViewFromModel(kPathId);
    EXPECT_NO_THROW(viewer.timerCallback(0));
    EXPECT_EQ(viewer.mOpens, 1) << "not retried";
}

// The deferred step loads through the viewer's own load step, and its answer alone decides
// the pop-in.
TEST_F(SampleViews, TheDeferredLoadGoesThroughTheViewersLoadStep)
{
    ASSERT_TRUE(Build(""));
    // Both answers are tried with a new viewer each time, so neither the remembered path nor a
    // running timer carries over from one pass to the next.
    for (const bool loaded : {true, false})
    {
        SCOPED_TRACE(loaded ? "loaded" : "failed");
        ScriptedLoadViewer viewer("W", mBuilder->GetShared().mParameterControllerGenerator, kPathId);
        viewer.mResult = loaded;
        const std::string path = mTree.Path(loaded ? "never-read.wav" : "never-read-either.wav");
        SetPath(kPathId, path);
        viewer.UpdateViewFromModel(kPathId);
        viewer.timerCallback(0);
        EXPECT_EQ(viewer.mLoads, std::vector<std::string>{path});
        // Timer 1 drives the pop-in. It runs exactly when the load step answered true, even though
        // no samples exist in either pass.
        EXPECT_EQ(viewer.isTimerRunning(1), loaded);
        EXPECT_TRUE(viewer.GetSamples().empty()) << "nothing of its own was read";
    }
}

// Covers three behaviours on one viewer: a press before any path is set, two path changes ahead of
// a single load, and the lengths announced again at the end of GUI loading.
TEST_F(SampleViews, OneLoadPerBurstClicksOnAnEmptyViewAndLengthsAgainAfterLoading)
{
    ASSERT_TRUE(Build(""));
    CountingViewer viewer("W", mBuilder->GetShared().mParameterControllerGenerator, kPathId);
    viewer.setBounds(0, 0, 400, 100);
    std::vector<std::string> signals;
    auto clicks = test::ListenTo<void()>(viewer, "ClickOnEmptyWaveform", [&] { signals.push_back("click"); });
    auto seconds = test::ListenTo<void(double)>(viewer, "LengthChanged",
                                                [&](double s) { signals.push_back("seconds " + std::to_string(s)); });
    auto frames = test::ListenTo<void(int)>(viewer, "SampleLength",
                                            [&](int n) { signals.push_back("frames " + std::to_string(n)); });
    auto rated = test::ListenTo<void(double, double)>(viewer, "SampleLengthAndSR", [&](double f, double sr) {
        signals.push_back(std::to_string(static_cast<int>(f)) + " at " + std::to_string(static_cast<int>(sr)));
    });
    const juce::Point<float> at{10.0f, 10.0f};
    viewer.mouseDown(MouseOn(viewer, at, at));
    EXPECT_EQ(signals, (std::vector<std::string>{"click"})) << "a press on a view without a path";

    // Parameter changes in one burst are read once, at the deferred step, with the last path.
    SetPath(kPathId, Stereo("first.wav", 100));
    viewer.UpdateViewFromModel(kPathId);
    SetPath(kPathId, Stereo("second.wav", 2400));
    viewer.UpdateViewFromModel(kPathId);
    // Timer 0 stands for a load that is still pending. A further change while it runs only
    // replaces the path to be read, so first.wav is never opened.
    EXPECT_TRUE(viewer.isTimerRunning(0));
    EXPECT_EQ(viewer.mOpens, 0) << "nothing is read before the deferred step";
    viewer.timerCallback(0);
    EXPECT_EQ(viewer.mOpens, 1);
    EXPECT_EQ(viewer.GetSamples().size(), 2400u);
    EXPECT_FALSE(viewer.isTimerRunning(0));

    // Drops the signals of the load, so that whatever arrives next comes from the press or from
    // InitAfterAllGUILoaded.
    signals.clear();
    viewer.mouseDown(MouseOn(viewer, at, at));
    EXPECT_TRUE(signals.empty()) << "a view with a path is not empty";
    viewer.InitAfterAllGUILoaded();
    // 2400 frames at 48000 Hz are 0.05 s. Widgets connected after the load can learn the length
    // this way.
    EXPECT_EQ(signals, (std::vector<std::string>{"seconds 0.050000", "frames 2400", "2400 at 48000"}))
        << "the three lengths again once the GUI is loaded";
}

TEST_F(SampleViews, AViewerOfEverySlotShowsTheSlotThatChanged)
{
    // The fixture provides no second slot path, so this row is added before Build, whose markup
    // refers to 702.
    mBuilder->mTable.mRows[702] = {FakeParameter::Kind::Data, "Path", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(256, 0)};
    const std::string memory = R"(<multi_sample_memory title="Mem" memory-index="3">)"
                               R"(<multiple_params title="sample-path-1" param="701"/>)"
                               R"(<multiple_params title="sample-path-2" param="702"/></multi_sample_memory>)";
    // memory-index ties a viewer to the shared memory with the same number. Slots count from 0, so
    // listen-slot="0" is the one fed by sample-path-1.
    ASSERT_TRUE(Build(R"(<sampleviewer title="All" x="0" y="0" w="400" h="100" memory-index="3" listen-slot="all"/>)"
                      R"(<sampleviewer title="First" x="0" y="100" w="400" h="100" memory-index="3" listen-slot="0"/>)",
                      memory))
        << mBuilder->GetLastError();
    auto& all = Get<SampleViewer>("All");
    auto& first = Get<SampleViewer>("First");
    std::vector<double> allSeconds;
    std::vector<int> allFrames, firstFrames;
    auto seconds = test::ListenTo<void(double)>(all, "LengthChanged", [&](double s) { allSeconds.push_back(s); });
    auto framesAll = test::ListenTo<void(int)>(all, "SampleLength", [&](int n) { allFrames.push_back(n); });
    auto framesFirst = test::ListenTo<void(int)>(first, "SampleLength", [&](int n) { firstFrames.push_back(n); });
    // No timer is driven here: the memory reads the file and tells its listeners before SetPath
    // returns.
    SetPath(kSlotPathId, Stereo("one.wav", 1000));
    SetPath(702, Stereo("two.wav", 300));
    EXPECT_EQ(allFrames, (std::vector<int>{1000, 300})) << "each slot as it changes";
    EXPECT_EQ(firstFrames, (std::vector<int>{1000})) << "a viewer of one slot hears that slot only";
    ASSERT_FALSE(allSeconds.empty());
    // The expected value is divided in float and only then widened. A division in double would
    // give a slightly different number and fail this exact comparison.
    EXPECT_EQ(allSeconds.front(), static_cast<double>(1000.0f / 48000.0f)) << "the duration in single precision";
    all.ComputeColumns();
    first.ComputeColumns();
    ASSERT_FALSE(all.GetOutlines()[0].empty());
    // The viewer of slot 0 still has a curve to draw after the other slot changed.
    EXPECT_FALSE(first.GetOutlines()[0].empty());
}

TEST_F(SampleViews, SampleViewersFollowTheirMemorySlot)
{
    const std::string memory = R"(<multi_sample_memory title="Mem" memory-index="3">)"
                               R"(<multiple_params title="sample-path-1" param="701"/></multi_sample_memory>)";
    ASSERT_TRUE(Build(R"(<sampleviewer title="V" x="0" y="0" w="400" h="100" memory-index="3" listen-slot="0"/>)"
                      R"(<discretesampleviewer title="D" x="0" y="100" w="400" h="100" memory-index="3" listen-slot="0"/>)"
                      R"(<sampleviewer title="None" x="0" y="200" w="400" h="100" memory-index="9" listen-slot="all"/>)",
                      memory))
        << mBuilder->GetLastError();
    auto& viewer = Get<SampleViewer>("V");
    auto& bars = Get<DiscreteSampleViewer>("D");
    ASSERT_NE(viewer.GetMemory(), nullptr);
    // No memory has index 9, so this viewer is built without one and has to cope with the calls
    // made on it further down.
    EXPECT_EQ(Get<SampleViewer>("None").GetMemory(), nullptr);
    std::vector<std::string> signals;
    auto lengths = test::ListenTo<void(double, double)>(viewer, "SampleLengthAndSR", [&](double f, double sr) {
        signals.push_back(std::to_string(static_cast<int>(f)) + " at " + std::to_string(static_cast<int>(sr)));
    });
    SetPath(kSlotPathId, Stereo("slot.wav", 48000));
    ASSERT_FALSE(signals.empty());
    EXPECT_EQ(signals.back(), "48000 at 48000");
    viewer.ComputeColumns();
    EXPECT_EQ(viewer.GetColumns()[0].size(), 400u);
    EXPECT_EQ(viewer.GetColumns()[1].size(), 400u);
    // Constant channels: each outline is still four pixels thick.
    const auto& outline = viewer.GetOutlines()[0];
    // One outline runs along the 400 columns and back again, giving 800 points. Point i therefore
    // lies opposite point 799 - i, so 5 and 794 share a column.
    ASSERT_EQ(outline.size(), 800u);
    EXPECT_FLOAT_EQ(outline[5].y - outline[799 - 5].y, 4.0f);
    bars.ComputeColumns();
    // Each bar is drawn as one triangle for each point of the corner template, three vertices
    // apiece. Dividing by that leaves the number of bars: 40 across 400 pixels, one every 10.
    EXPECT_EQ(bars.GetVertices().size() / (bars.GetCorner().size() * 3), 40u);
    // Following every slot; a viewer without memory ignores the request.
    viewer.ListenSlot(-1);
    // A slot of -1 reads back as kAllSlots.
    EXPECT_EQ(viewer.GetListenedSlot(), MultiSampleMemory::kAllSlots);
    EXPECT_EQ(signals.back(), "48000 at 48000");
    Get<SampleViewer>("None").ListenSlot(0);
    // It was built with listen-slot="all", so an unchanged value shows that the request for slot 0
    // was ignored.
    EXPECT_EQ(Get<SampleViewer>("None").GetListenedSlot(), MultiSampleMemory::kAllSlots);
    // Once the slot loses its sample, neither viewer keeps the last sample's shapes.
    SetPath(kSlotPathId, "");
    // An empty slot is announced as 0 frames at a rate of 1. The shapes disappear only when the
    // columns are computed again, which is why both calls follow before the checks.
    EXPECT_EQ(signals.back(), "0 at 1");
    viewer.ComputeColumns();
    bars.ComputeColumns();
    EXPECT_TRUE(viewer.GetOutlines()[0].empty());
    EXPECT_TRUE(viewer.GetOutlines()[1].empty());
    EXPECT_TRUE(bars.GetVertices().empty());
}

/// A memory of one slot whose record the test writes: records no file could give.
class ScriptedRecordMemory : public MultiSampleMemory
{
public:
    explicit ScriptedRecordMemory(DeclarativeUI::IParameterControllerGenerator* generator)
        : MultiSampleMemory(generator, {kSlotPathId}, {kSlotPathId}, nullptr)
    {
    }
    // Returns the same record for every index, so what the viewer sees is whatever the test wrote
    // last.
    const SampleRecord* GetSample(std::uint64_t) const override { return &mRecord; }
    // Tells the listeners of slot 0 directly, without a parameter change or a file. Fill in
    // mRecord first, as the viewer reads it during this call.
    void Announce() { TellListeners(0); }

    SampleRecord mRecord;
};

/// Counts how often its memory tells it that it is going away: once for each slot set it is in.
class GoodbyeCountingViewer : public SampleViewer
{
public:
    using SampleViewer::SampleViewer;
    // Counts and then passes the call on, since the base class is what makes the viewer let go of
    // its memory.
    void MemoryDeleted() override
    {
        ++mGoodbyes;
        SampleViewer::MemoryDeleted();
    }
    int mGoodbyes = 0;
};

// A viewer moved to another slot leaves the old slot's listeners: the memory going away reaches it
// through the new slot only.
TEST_F(SampleViews, AViewerMovedToAnotherSlotLeavesTheOldOne)
{
    mBuilder->mTable.mRows[702] = {FakeParameter::Kind::Data, "Path", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(256, 0)};
    const std::vector<std::int32_t> slots{kSlotPathId, 702};
    // The builder itself serves as the parameter controller generator, so no markup is needed.
    // Owning the memory through a pointer lets the test destroy it while the viewer is alive.
    auto memory = std::make_unique<MultiSampleMemory>(mBuilder.get(), slots, slots, nullptr);
    GoodbyeCountingViewer viewer("V", memory.get(), 0);
    viewer.ListenSlot(1);
    EXPECT_EQ(viewer.GetListenedSlot(), 1u);
    memory.reset();
    // Two calls would mean that the viewer is still registered with slot 0 as well as slot 1.
    EXPECT_EQ(viewer.mGoodbyes, 1);
    EXPECT_EQ(viewer.GetMemory(), nullptr);
}

// A record's lengths as its viewer announces them: no duration without a sample rate, and
// frame counts past the int range held at its largest value.
TEST_F(SampleViews, ViewersAnnounceLengthsOfRecordsWithoutARateOrWithTooManyFrames)
{
    // The second row has 2^32 = 4294967296 frames: the duration still uses the full count, about
    // 4294967.3 s, while the int signal stops at INT_MAX. The third row sits exactly on the limit;
    // as a float INT_MAX rounds up to 2147483648, which is why the expected seconds are computed
    // through the same cast.
    const struct
    {
        const char* name;
        float rate;
        std::uint64_t frames;
        double seconds;
        int sampleLength;
    } cases[] = {
        {"a sample rate of 0", 0.0f, 1000, 0.0, 1000},
        {"frames past the int range", 1000.0f, std::uint64_t{1} << 32, static_cast<double>(4294967296.0f / 1000.0f),
         INT_MAX},
        {"frames at the int range", 1000.0f, INT_MAX, static_cast<double>(static_cast<float>(INT_MAX) / 1000.0f),
         INT_MAX},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the viewer, so the viewer is destroyed first in each pass.
        ScriptedRecordMemory memory(mBuilder.get());
        memory.mRecord.mChannels = 1;
        memory.mRecord.mSampleRate = c.rate;
        memory.mRecord.mLength = c.frames;
        SampleViewer viewer("V", &memory, 0);
        std::vector<double> seconds;
        std::vector<int> frames;
        auto lengths = test::ListenTo<void(double)>(viewer, "LengthChanged", [&](double v) { seconds.push_back(v); });
        auto counts = test::ListenTo<void(int)>(viewer, "SampleLength", [&](int n) { frames.push_back(n); });
        memory.Announce();
        // Exactly one value is expected, because the listeners are attached after construction and
        // Announce is called once.
        EXPECT_EQ(seconds, std::vector<double>{c.seconds});
        EXPECT_EQ(frames, std::vector<int>{c.sampleLength});
    }
}

// A memory that goes away leaves the last drawing in place; the next change of view draws without a sample.
TEST_F(SampleViews, AViewerKeepsItsLastDrawingOnceItsMemoryIsDestroyed)
{
    auto memory = std::make_unique<ScriptedRecordMemory>(mBuilder.get());
    memory->mRecord.mChannels = 1;
    memory->mRecord.mSampleRate = 1000.0f;
    // The samples and mLength are set separately and must agree; a real memory would fill both
    // from the file.
    memory->mRecord.mLeft.assign(200, 0.5f);
    memory->mRecord.mLength = 200;
    SampleViewer viewer("V", memory.get(), 0);
    viewer.setBounds(0, 0, 100, 40);
    viewer.UpdateChildrenBounds();
    juce::Image image(juce::Image::ARGB, 100, 40, true);
    juce::Graphics g(image);
    // Drawing into an image computes the outlines without a window or a GL context.
    viewer.DrawComponent(g);
    ASSERT_FALSE(viewer.GetOutlines()[0].empty());
    const std::size_t drawn = viewer.GetOutlines()[0].size();
    memory.reset();
    EXPECT_EQ(viewer.GetMemory(), nullptr);
    // Losing the memory does not mark the view as changed, so the next draw reuses the outlines it
    // has.
    EXPECT_FALSE(viewer.IsDirty());
    viewer.DrawComponent(g);
    EXPECT_EQ(viewer.GetOutlines()[0].size(), drawn);
    // A new view forces the outlines to be computed again. With no memory to read from, they come
    // out empty.
    viewer.SetView(0.5, 0.25);
    viewer.DrawComponent(g);
    EXPECT_TRUE(viewer.GetOutlines()[0].empty());
}

TEST_F(SampleViews, SetCurveColorReadsHexadecimalTextOnly)
{
    ASSERT_TRUE(Build(R"(<sampleviewer title="V" x="0" y="0" w="400" h="100" memory-index="3" listen-slot="0"/>)"))
        << mBuilder->GetLastError();
    auto& viewer = Get<SampleViewer>("V");
    SignalSlotEntry slot;
    ASSERT_TRUE(viewer.GetSlot("SetCurveColor", slot));
    // any_cast needs the exact type stored in the slot and throws on any other, so a changed slot
    // signature shows up here.
    const auto setColour = boost::any_cast<std::function<void(const std::string&)>>(slot.value);
    const struct
    {
        // Text is read as alpha, red, green, blue, with or without 0x. Anything else gives
        // transparent white: "red" is refused as a whole although e and d are hexadecimal digits.
        const char* text;
        juce::uint32 argb;
    } cases[] = {{"FF102030", 0xFF102030u}, {"0x80FF0000", 0x80FF0000u}, {"red", 0x00FFFFFFu}, {"", 0x00FFFFFFu},
                 {"zz", 0x00FFFFFFu}};
    for (const auto& c : cases)
    {
        setColour(c.text);
        EXPECT_EQ(viewer.CurrentCurveColour().getARGB(), c.argb) << c.text;
    }
}

TEST_F(SampleViews, TheCurveTakesItsDisabledThenItsHoverColourWhenTheyAreGiven)
{
    // The columns to watch are the last two. A disabled viewer under the mouse takes the disabled
    // colour if one was given; without one it falls back to the hover colour, and without that to
    // the normal colour.
    const struct
    {
        const char* attributes;
        juce::uint32 normal, hovered, disabled, disabledHovered;
    } cases[] = {
        {"", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {R"(curve-color="#FF102030")", 0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u},
        {R"(curve-color="#FF102030" hover-curve-color="#FF00FF00")", 0xFF102030u, 0xFF00FF00u, 0xFF102030u,
         0xFF00FF00u},
        {R"(curve-color="#FF102030" disable-curve-color="#FFFF0000")", 0xFF102030u, 0xFF102030u, 0xFFFF0000u,
         0xFFFF0000u},
        {R"(curve-color="#FF102030" hover-curve-color="#FF00FF00" disable-curve-color="#FFFF0000")", 0xFF102030u,
         0xFF00FF00u, 0xFFFF0000u, 0xFFFF0000u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The row's index in the table makes the title unique, so Get finds the viewer of this
        // pass. It needs the loop to go by reference, as a copy would not lie inside the array.
        const std::string title = "V" + std::to_string(&c - cases);
        ASSERT_TRUE(Build(R"(<sampleviewer title=")" + title +
                          R"(" x="0" y="0" w="400" h="100" memory-index="3" listen-slot="0" )" + c.attributes + "/>"))
            << mBuilder->GetLastError();
        auto& viewer = Get<SampleViewer>(title);
        // Indexed by the two flags, disabled first and hovered second, with false as 0 and true as
        // 1.
        const juce::uint32 expected[2][2] = {{c.normal, c.hovered}, {c.disabled, c.disabledHovered}};
        for (const bool disabled : {false, true})
            for (const bool hovered : {false, true})
            {
                viewer.setEnabled(!disabled);
                viewer.SetForcedHover(hovered);
                EXPECT_EQ(viewer.CurrentCurveColour().getARGB(), expected[disabled][hovered])
                    << (disabled ? "disabled" : "enabled") << (hovered ? ", hovered" : "");
            }
    }
}

/// The viewers under a render state whose render and UI scales a test sets.
class SampleViewsScaled : public SampleViews
{
protected:
    void SetUp() override
    {
        SampleViews::SetUp();
        mRoot.SetRenderState(&mState);
    }
    // The widgets are deleted while the state is still attached. The root is then detached,
    // because mState belongs to this class and is destroyed before the root in the base class.
    void TearDown() override
    {
        SampleViews::TearDown();
        mRoot.SetRenderState(nullptr);
    }

    GLRenderState mState;
};

// Line widths in GL pixels follow the render scale (1 without a render state); the axis takes
// half the curve's alpha, the glow its own colour with the alpha of the mode; the vertical scale
// and the glow size follow the pop-in.
TEST_F(SampleViewsScaled, TheWaveformsStrokesFollowTheRenderScaleTheColoursAndTheMode)
{
    // The axis alpha is half the curve's, rounded up: 255 gives 128 and 51 gives 26. The glow's
    // own alpha has no effect, so 0x80 and 0x00 both become 26 with strokes, while the polyline of
    // 200 frames uses 51. At a render scale of 1.5 the widths are 1.5 and 3.
    const struct
    {
        float renderScale; // 0: no render state
        juce::uint32 curve, glow;
        int frames;
        float axisWidth, curveWidth;
        juce::uint8 axisAlpha, glowAlpha;
        bool polyline;
    } cases[] = {
        {0.0f, 0xFF00FF00u, 0x80FF0000u, 4800, 1.0f, 2.0f, 128, 26, false},
        {1.0f, 0x33102030u, 0xFF0000FFu, 200, 1.0f, 2.0f, 26, 51, true},
        {2.0f, 0x64A0B0C0u, 0x00123456u, 4800, 2.0f, 4.0f, 50, 26, false},
        {1.5f, 0x00FFFFFFu, 0xFFFFFFFFu, 200, 1.5f, 3.0f, 0, 51, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("render scale " + std::to_string(c.renderScale) + ", " + std::to_string(c.frames) + " frames");
        mState.mPixelScale = c.renderScale;
        // The first row detaches the state altogether, so its scale of 0 is never used and the
        // widths match those of scale 1.
        mRoot.SetRenderState(c.renderScale > 0.0f ? &mState : nullptr);
        const std::string title = "W" + std::to_string(&c - cases);
        // The colours are padded to eight digits, since 0x00123456 would otherwise lose its
        // leading zeros and with them its alpha.
        ASSERT_TRUE(Build(R"(<samplewaveformviewer title=")" + title +
                          R"(" x="0" y="0" w="400" h="100" param="700" curve-color="#)" +
                          juce::String::toHexString(static_cast<int>(c.curve)).paddedLeft('0', 8).toStdString() +
                          R"(" glow-color="#)" +
                          juce::String::toHexString(static_cast<int>(c.glow)).paddedLeft('0', 8).toStdString() +
                          R"("/>)"))
            << mBuilder->GetLastError();
        auto& viewer = Get<SampleWaveformViewer>(title);
        SetPath(kPathId, Stereo("strokes" + title + ".wav", c.frames));
        viewer.timerCallback(0);
        viewer.ComputeWaveform();
        ASSERT_EQ(viewer.GetReduction().polyline, c.polyline);
        // Eleven ticks finish the pop-in, so the sizes below are the final ones.
        for (int tick = 0; tick < 11; ++tick)
            viewer.timerCallback(1);
        ASSERT_EQ(viewer.GetAmplitude(), 1.0f);

        const WaveformStrokes strokes = viewer.GetStrokes();
        EXPECT_FLOAT_EQ(strokes.axisWidth, c.axisWidth);
        EXPECT_FLOAT_EQ(strokes.curveWidth, c.curveWidth);
        EXPECT_EQ(strokes.curve.getARGB(), c.curve);
        EXPECT_EQ(strokes.axis.getARGB(), juce::Colour(c.curve).withAlpha(c.axisAlpha).getARGB());
        EXPECT_EQ(strokes.glowInner.getARGB(), juce::Colour(c.glow).withAlpha(c.glowAlpha).getARGB());
        EXPECT_EQ(strokes.glowOuter.getARGB(), juce::Colour(c.glow).withAlpha(juce::uint8{0}).getARGB());
        EXPECT_FLOAT_EQ(strokes.centre, 50.0f);
        // At full amplitude the scale is 0.4 of the height of 100 and the glow 0.05 of it, around
        // a centre at half the height.
        EXPECT_FLOAT_EQ(strokes.verticalScale, 40.0f);
        EXPECT_FLOAT_EQ(strokes.glowSize, 5.0f);
    }

    // Two ticks into the pop-in of the next load.
    mRoot.SetRenderState(&mState);
    // Reuses the viewer of the last table row, whose pop-in had already finished. A new path
    // starts the animation from 0 again.
    auto& viewer = Get<SampleWaveformViewer>("W3");
    SetPath(kPathId, Stereo("popin.wav", 4800));
    viewer.timerCallback(0);
    viewer.timerCallback(1);
    viewer.timerCallback(1);
    const float amplitude = viewer.GetAmplitude();
    // The first tick gives 0 and the second about 0.317, so the vertical scale is near 12.7 and
    // the glow near 1.6, while the centre stays at 50.
    ASSERT_NEAR(amplitude, 0.317f, 0.001f);
    const WaveformStrokes strokes = viewer.GetStrokes();
    EXPECT_FLOAT_EQ(strokes.verticalScale, 100.0f * amplitude * 0.4f);
    EXPECT_FLOAT_EQ(strokes.glowSize, 100.0f * amplitude * 0.05f);
    EXPECT_FLOAT_EQ(strokes.centre, 50.0f);
}

// The corner radius is the drawable's corner size at the UI scale, at most just under half the
// scaled bar width; the corner template starts at (R, k) and has four arcs of m + 1 points.
TEST_F(SampleViewsScaled, TheBarCornersTakeTheScaledCornerSizeUpToHalfTheBar)
{
    // Without attributes a bar is 6 wide at scale 1 and has square corners. A corner size of 10 is
    // cut to about 3, half of that bar, and at scale 2 a width of 10 with corners of 1.5 becomes
    // 20 and 3.
    const struct
    {
        float uiScale;
        const char* attributes;
        float barWidth; // scaled
        float radius;
    } cases[] = {
        {1.0f, "", 6.0f, 0.0f},
        {1.0f, R"(rounded-corners-size="2")", 6.0f, 2.0f},
        {1.0f, R"(rounded-corners-size="10")", 6.0f, 3.0f - 1.1920929e-7f},
        {2.0f, R"(rounded-corners-size="2")", 12.0f, 4.0f},
        {2.0f, R"(bar-width="10" rounded-corners-size="1.5")", 20.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("scale ") + std::to_string(c.uiScale) + " " + c.attributes);
        // Set before Build, so the viewer is created under this scale.
        mState.mUIScale = c.uiScale;
        const std::string title = "D" + std::to_string(&c - cases);
        ASSERT_TRUE(Build(R"(<discretesampleviewer title=")" + title +
                          R"(" x="0" y="0" w="400" h="100" memory-index="3" listen-slot="0" )" + c.attributes + "/>"))
            << mBuilder->GetLastError();
        auto& bars = Get<DiscreteSampleViewer>(title);
        bars.setBounds(0, 0, 300, 80);
        const auto& corner = bars.GetCorner();
        // Larger corners get more points: a radius of 2 gives m = 2 and 12 points, a radius of 4
        // gives m = 3 and 16. Without rounding m is 0 and the template is the four corners alone.
        const int m = c.radius > 0.0f ? static_cast<int>(std::ceil(c.radius / 2.0f)) + 1 : 0;
        ASSERT_EQ(corner.size(), static_cast<std::size_t>(4 * (m + 1)));
        const float k = c.barWidth / 2.0f;
        EXPECT_FLOAT_EQ(corner.front().x, c.radius);
        EXPECT_FLOAT_EQ(corner.front().y, k);
        // The template ends at the mirror image of its first point, on the other side of the bar
        // and at the same height k.
        EXPECT_FLOAT_EQ(corner.back().x, c.barWidth - c.radius);
        EXPECT_FLOAT_EQ(corner.back().y, k);
    }
    mState.mUIScale = 1.0f;
}

TEST_F(SampleViews, TheFixtureGuiKeepsRulerMarkersAndWaveformAligned)
{
    const std::string markers = R"(<samplemarker title="M" x="0" y="100" w="400" h="100" min-loop-w="480">)"
                                R"(<multiple_params title="Sample Start" param="10"/>)"
                                R"(<multiple_params title="Sample End" param="11"/>)"
                                R"(<multiple_params title="Loop Start" param="12"/>)"
                                R"(<multiple_params title="Loop End" param="13"/></samplemarker>)";
    // The zoom ruler drives the markers and the waveform, and the waveform passes its length on to
    // the markers. The time ruler and the waveform are connected in both directions, a loop that
    // ends only if taking over a view does not announce it again.
    const std::string connections = ""
                                R"(<connect src="Z" signal="ZoomChanged" dest="M" slot="NewZoom"/>)"
                                R"(<connect src="Z" signal="ZoomChanged" dest="W" slot="NewZoom"/>)"
                                R"(<connect src="W" signal="SampleLength" dest="M" slot="SampleLength"/>)"
                                R"(<connect src="T" signal="ZoomChanged" dest="W" slot="NewZoom"/>)"
                                R"(<connect src="W" signal="ZoomChanged" dest="T" slot="NewZoom"/>)"
;
    ASSERT_TRUE(Build(R"(<zoomruler title="Z" x="0" y="0" w="400" h="30"/>)"
                      R"(<samplewaveformviewer title="W" x="0" y="100" w="400" h="100" param="700"/>)" +
                          markers + R"(<timeruler title="T" x="0" y="250" w="400" h="40" max_time="1" ruler_height="20"/>)",
                      "", connections))
        << mBuilder->GetLastError();
    auto& zoom = Get<ZoomRuler>("Z");
    auto& marker = Get<SampleMarker>("M");
    auto& waveform = Get<SampleWaveformViewer>("W");
    auto& time = Get<TimeRuler>("T");
    SetPath(kPathId, Stereo("fixture.wav", 4800));
    waveform.timerCallback(0);
    // min-loop-w is 480 samples, and 480 / 4800 = 0.1 of the file. The markers can only know this
    // through the SampleLength connection.
    EXPECT_FLOAT_EQ(marker.GetMinimumLoopWidth(), 0.1f) << "the waveform's length reached the markers";
    // The drag zooms in on the middle until half the sample fills the width, from 0.25 to 0.75.
    // Position 0.5 then lies at (0.5 - 0.25) / 0.5 * 400 = 200, and 0.25 at the left edge.
    zoom.Press(200, 0);
    zoom.DragTo(200, 100);
    EXPECT_FLOAT_EQ(marker.PixelOf(0.5f), 200.0f);
    EXPECT_FLOAT_EQ(marker.PixelOf(0.25f), 0.0f);
    // The time ruler drives the waveform and the waveform's next view the time ruler, without echo.
    int rulerEmissions = 0;
    auto counting = test::ListenTo<void(double, double)>(time, "ZoomChanged", [&](double, double) { ++rulerEmissions; });
    // This is the call that takes over a view from outside, and it has to stay silent; an emission
    // here would set off the loop between the time ruler and the waveform.
    time.SetNewZoom(0.5, 0.25);
    EXPECT_EQ(rulerEmissions, 0);
    time.ResetZoom(2.0f);
    // ResetZoom is a change of the ruler's own and is announced once. A second emission would mean
    // that the waveform's answer had come back around.
    EXPECT_EQ(rulerEmissions, 1);
    EXPECT_EQ(time.GetZoom(), 2.0f);
}

} // namespace
