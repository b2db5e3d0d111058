// The velocity calibrator built with its curve editor by the product's builder over a parameter
// manager of the tests: its steps and their texts, the sample window, the curve it writes (with
// no host gesture), the automatic start, its signals and slots, and the errors of a missing or
// mistyped curve editor.

#include "product/RivozUIBuilder.h"
#include "product/VelocityCalibrator.h"

#include "helpers/ActionsTestHarness.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/GUI/UndoSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::Product;
using Corvane::WrapperLib::ActionsTesting::FakeParamManager;
using Corvane::WrapperLib::ActionsTesting::TestInstrument;
using JuceCorvaneLib::DeclarativeUI::SmartComponent;

namespace
{

/// The parameter manager of the tests, offering every write to an undo history as the
/// controller offers its edits.
class UndoRecordingParams : public FakeParamManager
{
public:
    // The edit is recorded only after the base class has accepted the value, and only while a
    // history is set. Both callbacks merely return true: undoing restores nothing, since the tests
    // look only at how changes are grouped and named.
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override
    {
        const bool set = FakeParamManager::SetParam(origin, id, value);
        if (set && mUndo != nullptr)
            mUndo->AddLambdaChange([] { return true; }, [] { return true; }, "edit " + std::to_string(id));
        return set;
    }
    // Not owned, and null means that nothing is recorded. A test sets it after building, so the
    // writes of the build stay out of the history, and clears it before the history is destroyed.
    JuceCorvaneLib::IUndoSystem* mUndo = nullptr;
};

/// The preset manager whose undo system the builder's generator hands to the widgets.
class UndoPresets : public JuceCorvaneLib::IPresetManager
{
public:
    // Keeps a reference only, so the undo system must outlive this object.
    explicit UndoPresets(JuceCorvaneLib::IUndoSystem& undo) : mUndo(undo) {}
    JuceCorvaneLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }

private:
    JuceCorvaneLib::IUndoSystem& mUndo;
};

// Turns the names into one element each, in the given order. The order matters because the
// calibrator looks its parameters up by index.
std::string Params(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "<multiple_params param=\"" + name + "\"/>";
    return text;
}

/// The calibrator's 63 entries.
std::vector<std::string> CalibratorParams()
{
    // The positions are the contract with the calibrator's index constants. With 20 points: 0 is
    // the count, 1 the velocity, 2 to 21 the x values, 22 to 41 the y values, 42 to 60 the
    // tensions, 61 Running and 62 Done.
    std::vector<std::string> names = {"Count", "Velocity"};
    for (const char* axis : {"X", "Y"})
        for (int i = 1; i <= VelocityCalibrator::kMaxCurvePoints; ++i)
            names.push_back(axis + std::to_string(i));
    // One tension fewer than points, since a tension belongs to the segment between two
    // neighbours.
    for (int j = 1; j < VelocityCalibrator::kMaxCurvePoints; ++j)
        names.push_back("T" + std::to_string(j));
    names.push_back("Running");
    names.push_back("Done");
    return names;
}

/// The editor's entries: the x/y pairs, the tensions, the count by its role.
std::string EditorParams()
{
    // These are the same parameters as the calibrator's, but each entry has a title that gives its
    // role. Sharing them is how the editor follows what the calibrator writes.
    std::string text;
    for (int i = 1; i <= VelocityCalibrator::kMaxCurvePoints; ++i)
        text += "<multiple_params title=\"X" + std::to_string(i) + "\" param=\"X" + std::to_string(i) +
                "\"/><multiple_params title=\"Y" + std::to_string(i) + "\" param=\"Y" + std::to_string(i) + "\"/>";
    for (int j = 1; j < VelocityCalibrator::kMaxCurvePoints; ++j)
        text += "<multiple_params title=\"T" + std::to_string(j) + "\" param=\"T" + std::to_string(j) + "\"/>";
    // The count parameter serves as the index of the last active point: three points are stored as
    // step 2 of 0 to 19.
    return text + "<multiple_params title=\"EnvelopLastActivePointIndex\" param=\"Count\"/>";
}

// The title is the exact name under which the calibrator looks for its mandatory editor; without
// it the build fails.
const std::string kEditor = "<multisegment title=\"Velocity Curve Browser Editor\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" "
                            "max-points=\"20\" max-tension=\"1000\" segment-color=\"#FFE2A23A\" widgets-scale=\"0.4\">" +
                            EditorParams() + "</multisegment>";

// The children's titles are the calibrator's own title plus a suffix, the names that the
// calibrator's warning lists when they are absent. This constant holds no editor, so a test can
// leave it out or put another component in its place.
const std::string kCalibrator =
    "<velocitycalibrator title=\"Cal\" x=\"200\" y=\"0\" w=\"100\" h=\"100\">" + Params(CalibratorParams()) +
    "<label title=\"Cal_Message\" x=\"0\" y=\"0\" w=\"100\" h=\"50\"/>"
    "<label title=\"Cal_MessageValue\" x=\"0\" y=\"50\" w=\"100\" h=\"20\"/>"
    "<button title=\"Cal_Next\" x=\"0\" y=\"70\" w=\"50\" h=\"20\"/>"
    "<button title=\"Cal_Restart\" x=\"50\" y=\"70\" w=\"50\" h=\"20\"/></velocitycalibrator>";

// Builds a document with the real product builder, feeds velocities in as parameter edits, and
// reads the results back from the calibrator, its child components and the parameters. A test
// calls Build before the helpers that use the builder or the calibrator, since both pointers are
// null until then.
class Calibrator : public ::testing::Test
{
protected:
    Calibrator()
    {
        ::setenv(platform::kKnownFoldersRootVariable, mTree.Path("known").c_str(), 1);
        std::vector<std::string> counts;
        for (int i = 1; i <= VelocityCalibrator::kMaxCurvePoints; ++i)
            counts.push_back(std::to_string(i));
        // A discrete parameter with one step for each possible count. Its normalized value is
        // (points - 1) / 19, so three points read as 2/19, about 0.105.
        mCount = mInstrument.AddDiscrete("Count", false, counts);
        mVelocity = mInstrument.AddFloat("Velocity", true);
        // Points default to (1, 1) and Build sets only the first one, so a two-point curve is the
        // straight line from (0, 0) to (1, 1) unless a test changes it.
        for (int i = 1; i <= VelocityCalibrator::kMaxCurvePoints; ++i)
            mX.push_back(mInstrument.AddFloat("X" + std::to_string(i), false, 1.0f));
        for (int i = 1; i <= VelocityCalibrator::kMaxCurvePoints; ++i)
            mY.push_back(mInstrument.AddFloat("Y" + std::to_string(i), false, 1.0f));
        for (int j = 1; j < VelocityCalibrator::kMaxCurvePoints; ++j)
            mInstrument.AddFloat("T" + std::to_string(j), false, 0.5f);
        mRunning = mInstrument.AddDiscrete("Running", true, {"Off", "On"});
        mDone = mInstrument.AddDiscrete("Done", true, {"Off", "On"});
        mParams.mSlotInstruments[0] = mInstrument.Id();
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        // Wide enough for the editor at x 0 to 200 and the calibrator at 200 to 300, side by side.
        mRoot.setSize(300, 100);
    }
    ~Calibrator() override
    {
        // The components go while the builder still exists; member destruction alone would take
        // the builder first.
        mRoot.DeleteAllChildren();
        ::unsetenv(platform::kKnownFoldersRootVariable);
    }

    /// The curve from (0, 0) (or `first`) over `points` points, then the document built.
    bool Build(const std::string& body, int points = 3, std::pair<float, float> first = {0.0f, 0.0f})
    {
        // A fresh builder (and tree) for every document.
        mRoot.DeleteAllChildren();
        // The old calibrator was deleted with the tree, so the pointer is cleared before anything
        // can fail and leave it dangling.
        mCalibrator = nullptr;
        // The previous builder is released only now, after its components. The preset manager is
        // handed over at construction, so a test that needs one must set mPresets before calling
        // Build.
        mBuilder = std::make_unique<RivozUIBuilder>(mPresets, nullptr, &mRoot, 0);
        mBuilder->SetBackReferences(&mParams, nullptr, 0);
        // The count and the first point are set before the build, because the calibrator decides
        // from the curve whether to start by itself.
        Set(mCount, JuceCorvaneLib::DeclarativeUI::StepIndexToNormalized(points - 1, VelocityCalibrator::kMaxCurvePoints));
        Set(mX[0], first.first);
        Set(mY[0], first.second);
        const std::string path = mTree.Path("velocity_gui.xml");
        // The document also connects the save signal to the stop slot of the same component.
        // Saving therefore ends the calibration through this connection.
        std::ofstream(path) << "<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" << body
                            << "</components><actions>"
                               "<connect src=\"Cal\" signal=\"SignalSaveCalib\" dest=\"Cal\" slot=\"StopCalib\"/>"
                               "</actions></rootnode>";
        const bool built = mBuilder->BuildUI(path, "", "", false, nullptr);
        // Looked up even after a failed build. The result is null unless a component with that
        // title and type was found, so tests check the return value first.
        mCalibrator = dynamic_cast<VelocityCalibrator*>(mBuilder->FindComponent("Cal"));
        return built;
    }
    void Set(ParamId id, float value) { mParams.Edit(id, ParamValue(value)); }
    // The drop to 0 makes two equal velocities in a row two separate changes, so four calls with
    // 0.5 give four samples. The calibrator does not take the 0 itself as a sample; otherwise each
    // minimum would be 0.
    void Play(float velocity)
    {
        Set(mVelocity, 0.0f);
        Set(mVelocity, velocity);
    }
    // The component must exist: neither this helper nor the next one checks the lookup for null.
    std::string Text(const std::string& name) { return mBuilder->FindComponent(name)->GetText(); }
    bool Shown(const std::string& name) { return mBuilder->FindComponent(name)->isVisible(); }
    // The inverse of the normalized count. Adding 0.5 before the cast rounds to the nearest step:
    // 2/19 times 19 gives 2, hence three points, even if the float lands slightly below 2.
    int PointCount() { return static_cast<int>(mParams.FloatOf(mCount) * (VelocityCalibrator::kMaxCurvePoints - 1) + 0.5f) + 1; }
    // The index starts at 0, while the parameter names start at 1: Point(2) reads X3 and Y3.
    std::pair<float, float> Point(int k) { return {mParams.FloatOf(mX[k]), mParams.FloatOf(mY[k])}; }
    /// Clicks until the step is reached (the next button's rows).
    void NextUntil(std::int32_t step)
    {
        // Calls Next directly, which advances even when the step has no samples and its button is
        // hidden. Six calls lead from the introduction to the fine tuning, so the guard of 8 only
        // stops an endless loop.
        for (int guard = 0; guard < 8 && mCalibrator->GetStep() != step; ++guard)
            mCalibrator->Next();
        // A failed assertion returns from this helper only; the calling test continues.
        ASSERT_EQ(mCalibrator->GetStep(), step);
    }
    /// A fresh calibration through its minimum, maximum and mezzo steps.
    void PlayUpToTheMezzo(float minimum, float maximum, float mezzo)
    {
        // Restarting drops the earlier measurements, so a table of cases can run on one build. The
        // mezzo gets a single sample, so its average before limiting is that sample.
        mCalibrator->Restart();
        NextUntil(VelocityCalibrator::kMinimum);
        Play(minimum);
        NextUntil(VelocityCalibrator::kMaximum);
        Play(maximum);
        NextUntil(VelocityCalibrator::kMezzo);
        Play(mezzo);
    }

    // First member, thus destroyed last, after the components and the builder.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    TestInstrument mInstrument;
    UndoRecordingParams mParams;
    // Null for the tests that need no undo system; set before Build by the one that does.
    JuceCorvaneLib::IPresetManager* mPresets = nullptr;
    SmartComponent mRoot{"root"};
    std::unique_ptr<RivozUIBuilder> mBuilder;
    // Not owned: the component tree deletes it, and Build replaces it.
    VelocityCalibrator* mCalibrator = nullptr;
    ParamId mCount = kInvalidParamId, mVelocity = kInvalidParamId, mRunning = kInvalidParamId,
            mDone = kInvalidParamId;
    std::vector<ParamId> mX, mY;
};

// Follows a calibration from idle through its first measurement. Velocities are ignored until
// Restart, which also reduces the three-point curve to a straight line of two points.
TEST_F(Calibrator, IdleUntilRestartedThenTheMinimumStepWritesTheCurve)
{
    ASSERT_TRUE(Build(kEditor + kCalibrator)) << mBuilder->GetLastError();
    ASSERT_NE(mCalibrator, nullptr);
    EXPECT_NE(mCalibrator->GetCurveEditor(), nullptr);
    EXPECT_EQ(mCalibrator->GetStep(), VelocityCalibrator::kIdle) << "a three-point curve does not start it";
    Play(0.5f);
    EXPECT_FALSE(mCalibrator->GetMinimum().has_value()) << "samples count only while calibrating";

    mCalibrator->Restart();
    EXPECT_EQ(mCalibrator->GetStep(), VelocityCalibrator::kIntroduction);
    EXPECT_FLOAT_EQ(mParams.FloatOf(mRunning), 1.0f);
    EXPECT_EQ(PointCount(), 2) << "the straight line";
    EXPECT_EQ(Text("Cal_Next"), "Start");
    EXPECT_FALSE(Shown("Cal_Restart"));
    EXPECT_EQ(Text("Cal_Message").rfind("To make the most of the Rivoz's expressivity", 0), 0u);

    mCalibrator->Next();
    EXPECT_EQ(mCalibrator->GetStep(), VelocityCalibrator::kMinimum);
    EXPECT_FALSE(Shown("Cal_Next"));
    // The smallest value comes second, so the later 0.25 shows that a larger sample does not
    // replace the minimum.
    for (const float velocity : {0.30f, 0.20f, 0.25f})
        Play(velocity);
    EXPECT_FLOAT_EQ(*mCalibrator->GetMinimum(), 0.20f);
    // The text shows the velocity on the 0 to 127 scale with the fraction cut off: 0.20 times 127
    // is 25.4, shown as 25.
    EXPECT_EQ(Text("Cal_MessageValue"), "Min velocity: 25");
    EXPECT_FLOAT_EQ(mParams.FloatOf(mCount), 2.0f / (VelocityCalibrator::kMaxCurvePoints - 1));
    // The measured minimum becomes a point at height 0 between the two ends, so velocities up to
    // it give no output.
    EXPECT_EQ(Point(0), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(Point(1), std::make_pair(0.20f, 0.0f));
    EXPECT_EQ(Point(2), std::make_pair(1.0f, 1.0f));
    EXPECT_TRUE(Shown("Cal_Next"));
    EXPECT_EQ(Text("Cal_Next"), "Next");
    EXPECT_EQ(mCalibrator->GetCurveEditor()->GetLivePointCount(), 3) << "the editor follows the parameters";
    // Checks the recorded gestures for the count parameter, which the calibrator has just written.
    for (const auto& gesture : mParams.mGestures)
        EXPECT_NE(gesture.mId, mCount) << "the calibration writes without a host gesture";
}

TEST_F(Calibrator, MaximumAndAverageStepsKeepTheirWindowAndLimits)
{
    ASSERT_TRUE(Build(kEditor + kCalibrator)) << mBuilder->GetLastError();
    mCalibrator->Restart();
    NextUntil(VelocityCalibrator::kMinimum);
    Play(0.2f);
    NextUntil(VelocityCalibrator::kMaximum);
    Play(0.9f);
    // The same maximum twice followed by a lower one: the result must stay at 0.9.
    Play(0.9f);
    EXPECT_FLOAT_EQ(*mCalibrator->GetMaximum(), 0.9f) << "an equal maximum replaces it";
    Play(0.8f);
    EXPECT_FLOAT_EQ(*mCalibrator->GetMaximum(), 0.9f);
    EXPECT_EQ(PointCount(), 4);

    NextUntil(VelocityCalibrator::kMezzo);
    // Each averaging step starts with an empty window, so samples of the maximum step cannot leak
    // into the mezzo.
    EXPECT_TRUE(mCalibrator->GetWindow().empty());
    for (int i = 0; i < 3; ++i)
        Play(0.5f);
    EXPECT_FALSE(Shown("Cal_Next")) << "three samples are not enough";
    Play(0.5f);
    EXPECT_TRUE(Shown("Cal_Next")) << "shown from the 4th sample";
    // Eleven more samples fill the window to its 15 entries; the 0.65 after them then pushes out
    // the oldest.
    for (int i = 4; i < 15; ++i)
        Play(0.5f);
    Play(0.65f);
    ASSERT_EQ(mCalibrator->GetWindow().size(), 15u) << "the 16th sample drops the first";
    EXPECT_FLOAT_EQ(mCalibrator->GetWindow().back(), 0.65f);
    // Fourteen samples of 0.5 and one of 0.65 average 0.51. The expected value is summed from
    // fifteenths, and the comparison tolerates float rounding.
    EXPECT_FLOAT_EQ(*mCalibrator->GetMezzo(), 14.0f * (0.5f / 15.0f) + 0.65f / 15.0f);
    EXPECT_EQ(PointCount(), 5);
    EXPECT_EQ(Text("Cal_MessageValue"), "Average mezzo velocity: " + std::to_string(static_cast<int>(*mCalibrator->GetMezzo() * 127.0f)));
    // An average outside minimum..maximum is stored at the limit.
    NextUntil(VelocityCalibrator::kRivoz);
    // The single sample 0.05 lies below the minimum 0.2, so the average is stored as 0.2.
    Play(0.05f);
    EXPECT_FLOAT_EQ(*mCalibrator->GetRivoz(), 0.2f);
    NextUntil(VelocityCalibrator::kForte);
    Play(0.99f);
    EXPECT_FLOAT_EQ(*mCalibrator->GetForte(), 0.9f);
    EXPECT_EQ(PointCount(), 7);
    // With all five measurements there are seven points, the two ends included. Index 4 is the
    // forte, at its limited velocity 0.9 and a height of 0.75.
    EXPECT_EQ(Point(4), std::make_pair(0.9f, 0.75f));
}

// The limits are applied in a fixed order, which only shows when the minimum lies above the
// maximum. With minimum 0.5, maximum 0.3 and sample 0.4 the maximum is tested first and gives 0.3;
// testing the minimum first would give 0.5.
TEST_F(Calibrator, TheMezzoAverageIsHeldInsideMaximumThenMinimum)
{
    ASSERT_TRUE(Build(kEditor + kCalibrator)) << mBuilder->GetLastError();
    struct Case
    {
        float minimum, maximum, sample, mezzo;
        const char* shown;
    };
    // The shown numbers come from the limited average, not from the sample: 0.9 is held at 0.6,
    // and 0.6 times 127 is 76.2, shown as 76.
    const Case cases[] = {
        {0.2f, 0.6f, 0.9f, 0.6f, "Average mezzo velocity: 76"}, // above the maximum
        {0.2f, 0.6f, 0.1f, 0.2f, "Average mezzo velocity: 25"}, // below the minimum
        {0.2f, 0.6f, 0.4f, 0.4f, "Average mezzo velocity: 50"},
        {0.5f, 0.3f, 0.4f, 0.3f, "Average mezzo velocity: 38"}, // the maximum is compared first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sample);
        PlayUpToTheMezzo(c.minimum, c.maximum, c.sample);
        ASSERT_TRUE(mCalibrator->GetMezzo().has_value());
        EXPECT_FLOAT_EQ(*mCalibrator->GetMezzo(), c.mezzo);
        EXPECT_EQ(Text("Cal_MessageValue"), c.shown);
        EXPECT_EQ(PointCount(), 5);
    }
}

// The rivoz is held between the minimum and the mezzo, the forte between the mezzo and the
// maximum. Both depend on the mezzo already stored, so the steps must be played in this order.
TEST_F(Calibrator, TheRivozAndForteAveragesAreHeldByTheirNeighbours)
{
    ASSERT_TRUE(Build(kEditor + kCalibrator)) << mBuilder->GetLastError();
    struct Case
    {
        float minimum, maximum, mezzoSample, rivozSample, forteSample;
        float mezzo, rivoz, forte;
        const char *rivozShown, *forteShown;
    };
    // In the last row the sample 0.2 is raised to the minimum 0.5 as the mezzo. The rivoz 0.4 is
    // not above that mezzo but is below the minimum, so it becomes 0.5. The forte 0.4 exceeds the
    // maximum 0.3 and becomes 0.3, although it is also below the mezzo.
    const Case cases[] = {
        // rivoz above the mezzo: the mezzo; forte below the mezzo: the mezzo
        {0.2f, 0.9f, 0.5f, 0.7f, 0.3f, 0.5f, 0.5f, 0.5f, "Average rivoz velocity: 63", "Average forte velocity: 63"},
        {0.2f, 0.9f, 0.5f, 0.3f, 0.7f, 0.5f, 0.3f, 0.7f, "Average rivoz velocity: 38", "Average forte velocity: 88"},
        // mezzo 0.3 under a minimum of 0.5: the mezzo is compared first for the rivoz
        {0.5f, 0.3f, 0.4f, 0.4f, 0.2f, 0.3f, 0.3f, 0.3f, "Average rivoz velocity: 38", "Average forte velocity: 38"},
        // mezzo 0.5 over a maximum of 0.3: the maximum is compared first for the forte
        {0.5f, 0.3f, 0.2f, 0.4f, 0.4f, 0.5f, 0.5f, 0.3f, "Average rivoz velocity: 63", "Average forte velocity: 38"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rivozSample << " / " << c.forteSample);
        PlayUpToTheMezzo(c.minimum, c.maximum, c.mezzoSample);
        ASSERT_TRUE(mCalibrator->GetMezzo().has_value());
        // The later expectations are limits derived from this mezzo, so the test stops here if it
        // is wrong.
        ASSERT_FLOAT_EQ(*mCalibrator->GetMezzo(), c.mezzo);
        NextUntil(VelocityCalibrator::kRivoz);
        Play(c.rivozSample);
        ASSERT_TRUE(mCalibrator->GetRivoz().has_value());
        EXPECT_FLOAT_EQ(*mCalibrator->GetRivoz(), c.rivoz);
        EXPECT_EQ(Text("Cal_MessageValue"), c.rivozShown);
        NextUntil(VelocityCalibrator::kForte);
        Play(c.forteSample);
        ASSERT_TRUE(mCalibrator->GetForte().has_value());
        EXPECT_FLOAT_EQ(*mCalibrator->GetForte(), c.forte);
        EXPECT_EQ(Text("Cal_MessageValue"), c.forteShown);
        EXPECT_EQ(PointCount(), 7);
    }
}

// Indexes past the end of the list are logged and skipped, while the writes that do have an entry
// still happen. The calibration carries on rather than stopping at the first missing parameter.
TEST_F(Calibrator, AShortParameterListIsReportedByTheLookupAndNotWritten)
{
    // 24 entries: the count, the velocity, the 20 x and the first two y.
    std::vector<std::string> names = CalibratorParams();
    // Keeps indexes 0 to 23, so the last one present is the second y, and the third y would be
    // index 24.
    names.resize(24);
    std::string calibrator = kCalibrator;
    const std::string all = Params(CalibratorParams());
    // Replaces the whole parameter text in one piece and leaves the children as they are, so only
    // the list is shorter.
    calibrator.replace(calibrator.find(all), all.size(), Params(names));
    ASSERT_TRUE(Build(kEditor + calibrator)) << mBuilder->GetLastError();
    // Capturing starts after the build, so the messages checked below come from the calibration
    // itself.
    LogCapture log({"gui"});
    const auto reported = [&](int index) {
        return log.HasLocatedMessage("gui", CLog::kError, "GetParamIdFromIdx",
                                     "Cannot find index " + std::to_string(index) +
                                         " on the parameter controller list (size:24)");
    };

    // Running would be index 61, outside the list. The step and the two-point line are set all the
    // same.
    mCalibrator->Restart();
    EXPECT_TRUE(reported(VelocityCalibrator::kRunningParam));
    EXPECT_FLOAT_EQ(mParams.FloatOf(mRunning), 0.0f) << "outside the list: not written";
    EXPECT_EQ(PointCount(), 2);

    NextUntil(VelocityCalibrator::kMinimum);
    // A marker different from the 1.0 that the third point would receive; if it is still 0.7
    // afterwards, nothing was written there.
    Set(mY[2], 0.7f);
    Play(0.2f);
    EXPECT_TRUE(reported(VelocityCalibrator::kFirstYParam + 2)) << "the third point's y";
    EXPECT_FLOAT_EQ(mParams.FloatOf(mCount), 2.0f / (VelocityCalibrator::kMaxCurvePoints - 1))
        << "the first entry keeps the count";
    EXPECT_EQ(Point(1), std::make_pair(0.2f, 0.0f));
    EXPECT_FLOAT_EQ(mParams.FloatOf(mX[2]), 1.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(mY[2]), 0.7f) << "outside the list: unchanged";
}

// Drives the same steps through the document's buttons and the named slots, as a user and a
// connected component would, and records each emission of the introduction signal.
TEST_F(Calibrator, ButtonClicksWalkTheStepsWithTheirTextsAndTheSlotsStartAndStop)
{
    ASSERT_TRUE(Build(kEditor + kCalibrator)) << mBuilder->GetLastError();
    std::vector<int> introSteps;
    JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mCalibrator->GetSignal("SignalIntroStep", entry));
    // The cast names the exact signal type; any other type makes any_cast return null for a
    // pointer or throw for a value, so it must match the calibrator's declaration. The scoped
    // connection ends with the test body, before the vector it captures is destroyed and while the
    // calibrator still exists.
    boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect([&](int v) { introSteps.push_back(v); });
    const auto slot = [&](const std::string& name) {
        JuceCorvaneLib::DeclarativeUI::SignalSlotEntry slotEntry;
        EXPECT_TRUE(mCalibrator->GetSlot(name, slotEntry)) << name;
        // The slot is fetched by name as a function without arguments and called at once.
        JuceCorvaneLib::DeclarativeUI::SignalConnector::GetSlotFunction<void()>(slotEntry)();
    };
    // Presses and releases at the same point, 5 by 5 inside the button, so the gesture is a click
    // and not a drag.
    const auto click = [&](const std::string& name) {
        SmartComponent* button = mBuilder->FindComponent(name);
        const juce::Point<float> at{5.0f, 5.0f};
        button->mouseDown(JuceCorvaneLib::DeclarativeUI::MouseOn(*button, at, at));
        button->mouseUp(JuceCorvaneLib::DeclarativeUI::MouseOn(*button, at, at));
    };
    const std::string intro =
        "To make the most of the Rivoz's expressivity, you should match the velocity response of the software to "
        "your MIDI Controller as precisely as possible.\n\n This calibration procedure will analyse your playing from "
        "pianissimo to fortissimo and adjust the velocity curve in real time to help you find the right setting.\n\n "
        "Please make sure your keyboard is connected and that you can hear the rivoz while going through calibration.";

    slot("StartCalib");
    EXPECT_TRUE(mCalibrator->IsCalibrating());
    EXPECT_EQ(mCalibrator->GetStep(), VelocityCalibrator::kIntroduction);
    EXPECT_EQ(Text("Cal_Message"), intro);
    // Entering the introduction emits 1.
    EXPECT_EQ(introSteps, std::vector<int>{1});

    struct Row
    {
        std::int32_t step;
        const char* message;
        const char* value;
        std::vector<float> samples; // played so that the next button shows
    };
    // The value column holds the bare caption that a step shows before its first sample. The
    // averaging steps need four samples before the next button appears, the minimum and maximum
    // only one; the fine tuning measures nothing.
    const Row rows[] = {
        {VelocityCalibrator::kMinimum,
         "Play several notes as softly as possible to detect the smallest velocity sent by the keyboard.",
         "Min velocity: ", {0.2f}},
        {VelocityCalibrator::kMaximum,
         "Play several notes as strongly as possible to detect the highest velocity sent by the keyboard.",
         "Max velocity: ", {0.9f}},
        {VelocityCalibrator::kMezzo,
         "Play as many notes as possible with a normal, mezzo touch to detect the average velocity sent by the keyboard.",
         "Average mezzo velocity: ", {0.5f, 0.5f, 0.5f, 0.5f}},
        {VelocityCalibrator::kRivoz,
         "Play as many notes as possible with a soft, rivoz touch to detect the average velocity sent by the keyboard.",
         "Average rivoz velocity: ", {0.3f, 0.3f, 0.3f, 0.3f}},
        {VelocityCalibrator::kForte,
         "Play as many notes as possible with a strong, forte touch to detect the average velocity sent by the keyboard.",
         "Average forte velocity: ", {0.7f, 0.7f, 0.7f, 0.7f}},
        {VelocityCalibrator::kFineTuning,
         "Finally you can fine-tune the curve by adding points and tweaking the slopes on each range. \n\nOnce you "
         "are done you, save it as the Global velocity curve and use it on all presets.",
         "", {}},
    };
    // Each turn relies on the one before: its samples are what make the next button visible for
    // the following click.
    for (const Row& row : rows)
    {
        ASSERT_TRUE(Shown("Cal_Next")) << row.message;
        click("Cal_Next");
        ASSERT_EQ(mCalibrator->GetStep(), row.step);
        EXPECT_EQ(Text("Cal_Message"), row.message);
        EXPECT_EQ(Text("Cal_MessageValue"), row.value);
        // A step without samples shows the button at once; the others hide it until they have
        // data.
        EXPECT_EQ(Shown("Cal_Next"), row.samples.empty()) << "hidden until the step has its data";
        for (const float velocity : row.samples)
            Play(velocity);
    }
    // Only the change from the introduction to the minimum emits; the five later steps add
    // nothing.
    EXPECT_EQ(introSteps, (std::vector<int>{1, 0})) << "leaving the introduction emits 0";
    EXPECT_TRUE(Shown("Cal_Restart"));

    // The restart button starts over and empties the value text.
    mBuilder->FindComponent("Cal_MessageValue")->SetText("stale");
    click("Cal_Restart");
    EXPECT_EQ(mCalibrator->GetStep(), VelocityCalibrator::kIntroduction);
    EXPECT_EQ(Text("Cal_Message"), intro);
    EXPECT_EQ(Text("Cal_MessageValue"), "");
    EXPECT_EQ(introSteps, (std::vector<int>{1, 0, 1}));

    // One click enters the minimum step again, where 0.4 times 127 is 50.8, shown as 50.
    click("Cal_Next");
    Play(0.4f);
    ASSERT_EQ(Text("Cal_MessageValue"), "Min velocity: 50");
    slot("StopCalib");
    EXPECT_FALSE(mCalibrator->IsCalibrating());
    EXPECT_FLOAT_EQ(mParams.FloatOf(mRunning), 0.0f);
    EXPECT_EQ(Text("Cal_Message"), "");
    EXPECT_EQ(Text("Cal_MessageValue"), "");
    EXPECT_EQ(mCalibrator->GetStep(), VelocityCalibrator::kMinimum) << "the step is kept";
    // Stopping emits 0 even though the introduction was already left, so a listener can receive
    // two zeros in a row.
    EXPECT_EQ(introSteps, (std::vector<int>{1, 0, 1, 0, 0}));
    // The value 0.1 is below the stored 0.4 and would replace it if the calibration were still
    // running.
    Play(0.1f);
    EXPECT_FLOAT_EQ(*mCalibrator->GetMinimum(), 0.4f) << "stopped: samples no longer count";
}

// The calibrator's destructor must not touch its children, since they may be deleted before it.
TEST_F(Calibrator, OutlivesButtonsDeletedBeforeIt)
{
    ASSERT_TRUE(Build(kEditor + kCalibrator)) << mBuilder->GetLastError();
    mCalibrator->DeleteAllChildren();
    mRoot.DeleteAllChildren(); // the calibrator goes after its buttons: no use of them
    mCalibrator = nullptr;
}

// A listener of the save signal still sees Done at 0; the switch is written after the emission.
// Whoever reacts to Done can thus rely on the save having been announced.
TEST_F(Calibrator, SavingEmitsTheSignalBeforeTheDoneSwitchAndCloses)
{
    ASSERT_TRUE(Build(kEditor + kCalibrator)) << mBuilder->GetLastError();
    mCalibrator->Restart();
    // Starts at -1, a value the switch never has here, so a signal that was not emitted cannot
    // pass for a Done of 0.
    float doneWhenSaved = -1.0f;
    JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mCalibrator->GetSignal("SignalSaveCalib", entry));
    boost::signals2::scoped_connection connection =
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([&] { doneWhenSaved = mParams.FloatOf(mDone); });
    // No note is played on the way, so saving does not depend on having measurements.
    NextUntil(VelocityCalibrator::kFineTuning);
    EXPECT_EQ(Text("Cal_Next"), "Save");
    EXPECT_TRUE(Shown("Cal_Restart"));
    mCalibrator->Next();
    EXPECT_FLOAT_EQ(doneWhenSaved, 0.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(mDone), 1.0f);
    EXPECT_FLOAT_EQ(mParams.FloatOf(mRunning), 0.0f);
    EXPECT_FALSE(mCalibrator->isVisible());
    EXPECT_FALSE(mCalibrator->IsCalibrating()) << "the document connects the save to StopCalib";
    // The stop slot alone keeps the current step, as the click test shows, so the return to idle
    // belongs to saving.
    EXPECT_EQ(mCalibrator->GetStep(), VelocityCalibrator::kIdle);
}

// Starting needs four things together: exactly two points, the first at (0, 0), the second at (1,
// 1), and Done off.
TEST_F(Calibrator, StartsByItselfOnlyOnTheStraightCurveOfAnUncalibratedKeyboard)
{
    struct Case
    {
        int points;
        float done;
        std::pair<float, float> first, second;
        bool starts;
    };
    // The first row meets all the conditions; each other row breaks exactly one of them, so a
    // failure points to the condition concerned.
    const Case cases[] = {
        {2, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, true},  {2, 1.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, false},
        {3, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, false}, {2, 0.0f, {0.1f, 0.0f}, {1.0f, 1.0f}, false},
        {2, 0.0f, {0.0f, 0.1f}, {1.0f, 1.0f}, false}, {2, 0.0f, {0.0f, 0.0f}, {0.9f, 1.0f}, false},
        {2, 0.0f, {0.0f, 0.0f}, {1.0f, 0.9f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.points << " points from (" << c.first.first << ", " << c.first.second
                                          << ") to (" << c.second.first << ", " << c.second.second << "), done "
                                          << c.done);
        // The parameters persist from one case to the next, so each case sets all the values it
        // depends on, and does so before the build that reads them.
        Set(mDone, c.done);
        Set(mX[1], c.second.first);
        Set(mY[1], c.second.second);
        ASSERT_TRUE(Build(kEditor + kCalibrator, c.points, c.first)) << mBuilder->GetLastError();
        ASSERT_NE(mCalibrator, nullptr);
        EXPECT_EQ(mCalibrator->IsCalibrating(), c.starts);
    }
}

// The curve editor is mandatory: without it, or with another type under its title, the build
// fails. The child labels and buttons are optional and cause only a warning.
TEST_F(Calibrator, AMissingOrMistypedEditorAndMissingChildren)
{
    EXPECT_FALSE(Build(kCalibrator));
    EXPECT_NE(mBuilder->GetLastError().find("[velocitycalibrator] Mandatory component Velocity Curve Browser Editor not found."),
              std::string::npos)
        << mBuilder->GetLastError();
    // A label carries the expected title, so the lookup succeeds and the type check has to reject
    // it.
    EXPECT_FALSE(Build("<label title=\"Velocity Curve Browser Editor\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>" + kCalibrator));
    EXPECT_NE(mBuilder->GetLastError().find("[velocitycalibrator] Mandatory component Velocity Curve Browser Editor has wrong type."),
              std::string::npos)
        << mBuilder->GetLastError();

    LogCapture log({"gui"});
    std::string bare = kCalibrator;
    // Cuts from the first label to the closing tag, which removes the two labels and two buttons
    // but keeps the parameter list.
    bare.erase(bare.find("<label"), bare.find("</velocitycalibrator>") - bare.find("<label"));
    ASSERT_TRUE(Build(kEditor + bare)) << mBuilder->GetLastError();
    const std::vector<std::string> lines = log.Lines();
    // Exactly one line must name all four children together, not one line for each.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("warning") != std::string::npos &&
                                       line.ends_with("] Velocity calibrator Cal has no child Cal_Message, "
                                                      "Cal_MessageValue, Cal_Next, Cal_Restart: the steps that need "
                                                      "it do nothing\n");
                            }),
              1);
    // Restart and Next also update texts and buttons, so these calls show that absent children are
    // skipped and the measurement goes on.
    mCalibrator->Restart();
    mCalibrator->Next();
    Play(0.3f);
    EXPECT_FLOAT_EQ(*mCalibrator->GetMinimum(), 0.3f) << "the steps still measure";
}

// A click in the editor writes several parameters, and the history must show them as one
// transaction named after the editor and the action. If a transaction is already open, the writes
// join it under its name.
TEST_F(Calibrator, AnAddedPointIsOneNamedTransactionOfTheRealUndoSystem)
{
    // Each reading of the clock is a second later: no two changes group by time.
    int64_t now = 0;
    // The step is in nanoseconds. Since the clock itself cannot group the changes, only the
    // editor's transaction can hold them together.
    WrapperLib::UndoSystem undo([&now] { return now += 1'000'000'000; });
    UndoPresets presets(undo);
    // Set before Build, because the builder receives the preset manager when it is constructed.
    mPresets = &presets;
    ASSERT_TRUE(Build(kEditor + kCalibrator)) << mBuilder->GetLastError();
    // Recording starts only now, so the count taken below does not depend on what the build wrote.
    mParams.mUndo = &undo;
    auto* editor = mCalibrator->GetCurveEditor();
    ASSERT_NE(editor, nullptr);
    // A press and release on the spot at half the editor's height, away from the curve's points,
    // adds a point at that x.
    const auto click = [&](float x) {
        editor->mouseDown(JuceCorvaneLib::DeclarativeUI::MouseOn(*editor, {x, 50.0f}, {x, 50.0f}));
        editor->mouseUp(JuceCorvaneLib::DeclarativeUI::MouseOn(*editor, {x, 50.0f}, {x, 50.0f}));
    };
    const int before = undo.GetTransactionCount();
    click(150.0f);
    ASSERT_EQ(undo.GetTransactionCount(), before + 1);
    EXPECT_EQ(undo.GetTransactionName(before + 1), "Velocity Curve Browser Editor : Adding Point");
    // Transactions are indexed from 0 here, while the name lookup above uses before + 1 for the
    // same, newest one.
    EXPECT_GT(undo.GetTransaction(before)->changes.size(), 3u) << "the count and the moved points' writes";

    // The second click happens inside this open transaction, so the count rises by one for both
    // together and the name stays "Outer".
    undo.BeginNamedTransaction("Outer", false);
    click(120.0f);
    undo.EndNamedTransaction(true);
    ASSERT_EQ(undo.GetTransactionCount(), before + 2) << "inside an open transaction none is opened";
    EXPECT_EQ(undo.GetTransactionName(before + 2), "Outer");
    // The tree and the builder go before the history and the preset manager they point to.
    mParams.mUndo = nullptr;
    // The history and the preset manager are locals that end with this body, earlier than the
    // fixture's destructor, so the tree is emptied here, followed by the builder.
    mRoot.DeleteAllChildren();
    mBuilder.reset();
}

} // namespace
