// The effect screens: the compressor's static curve and the saturation's shaped sine as
// numbers and geometry, their drags with synthetic events, the compressor's software painting
// (PNG kept), the attributes they refuse, and both built through the product's builder over the
// plug-in's own parameter controllers.

#include "product/FXScreenTables.h"
#include "dsp/distortion/KestraneDisto.h"
#include "dsp/dynamics/KestraneGainReductionTable.h"
#include "product/IFXScreen.h"
#include "product/RivozUIBuilder.h"

#include "helpers/ActionsTestHarness.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace Corvane;
using namespace Corvane::Product;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The point is in the component's own pixels with y downwards, as JUCE events carry it, so a drag
// upwards has a falling y. This is the opposite of the curve points, whose y grows upwards.
juce::MouseEvent EventAt(juce::Component& c, juce::Point<float> at)
{
    return UI::MouseOn(c, at, at, {});
}

// Replaces the plain recording controllers with ones that also log gestures. They all write to the
// one inherited journal, so the order of begin, set and end lines can be compared across
// parameters and across screens.
class GestureGenerator : public UI::RecordingGenerator
{
public:
    std::unique_ptr<UI::IParameterController> CreateParameterController(std::int32_t paramId, UI::SmartComponent*,
                                                                        UI::IViewControlled*) override
    {
        // Id 10 gets four steps because it is the type parameter in the saturation tests, where
        // GetItemCount() must be 4. The comparison is with the exact id, so an id 10 with bit 31
        // set gets 0.
        return std::make_unique<UI::GestureRecordingController>(paramId, paramId == 10 ? 4 : 0, mJournal);
    }
};

/// A screen that leaves the real cursor alone (no display in these tests).
template <class Screen> class Headless : public Screen
{
public:
    using Screen::Screen;
    // Counts the calls to RestoreCursor, so a test can tell that a drag's end asked for the cursor
    // to go back although nothing moved.
    int mRestored = 0;

protected:
    void RestoreCursor(const juce::MouseEvent&) override { ++mRestored; }
};

// Index is the position in the screen's parameter list, not the parameter id. UpdateViewFromModel,
// in contrast, takes the id.
UI::RecordingController& ControllerAt(IFXScreen& screen, int index)
{
    // The cast is unchecked, so it holds only for screens whose generator hands out recording
    // controllers, as mGenerator does.
    return static_cast<UI::RecordingController&>(screen.GetParameterControllerAt(index));
}

// Shares one generator, and so one journal, between the screens of a test. The screens live in the
// test bodies and are destroyed before the fixture's members, which lets a dying screen still
// write its closing "end" line.
class FXScreensTest : public ::testing::Test
{
protected:
    /// Presses at `from`, drags through `path`; the mouse stays down.
    void Press(IFXScreen& screen, juce::Point<int> from, std::initializer_list<juce::Point<int>> path)
    {
        screen.mouseDown(EventAt(screen, from.toFloat()));
        for (const auto& to : path)
            screen.mouseDrag(EventAt(screen, to.toFloat()));
    }
    // Reduces the journal to the lines about edits, in the order they happened. Other lines are
    // dropped, so the expected lists don't depend on what else the controllers record.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        // rfind with start position 0 can only match at the beginning of the line, which makes it
        // a prefix test.
        for (const auto& line : mGenerator.mJournal)
            if (line.rfind("set ", 0) == 0 || line.rfind("begin ", 0) == 0 || line.rfind("end ", 0) == 0)
                writes.push_back(line);
        return writes;
    }

    // Declared first so that JUCE is initialised before the other members and shut down after
    // them.
    juce::ScopedJuceInitialiser_GUI mJuce;
    GestureGenerator mGenerator;
    // The order gives the meaning: for the compressor index 0 is the threshold, 1 the amount, 2
    // the make-up and 3 the level. The saturation takes 10, 11, 12 as type, drive and output.
    const std::vector<std::int32_t> mIds{10, 11, 12, 13};
};

// Checks output = input - reduction x (amount x 3.32 + 0.16), the reduction being read from the
// table at ten entries per dB over the threshold. Input -10 over -30 is 20 dB over, entry 200;
// with amount 1 the factor is 3.48, so the output is -10 - 7.83404 x 3.48 = -37.2625.
TEST(CompressorScreenNumbers, OutputLevelFollowsTheProcessorsReductionTable)
{
    struct Case
    {
        float mInput, mThreshold, mAmount, mExpected;
    };
    // factor = amount x 3.32 + 0.16
    const Case cases[] = {
        {-10.0f, 0.0f, 0.0f, -10.0f},                     // below the threshold: untouched
        {1.0f, 0.0f, 0.0f, 1.0f - 0.09355f * 0.16f},      // entry 10
        {10.0f, 0.0f, 0.0f, 10.0f - 2.9591f * 0.16f},     // entry 100
        {-10.0f, -30.0f, 1.0f, -10.0f - 7.83404f * 3.48f}, // entry 200
        {60.0f, 0.0f, 0.0f, 60.0f - 24.44431f * 0.16f},   // entry 600, the last
        {70.0f, 0.0f, 0.0f, 70.0f - 24.44431f * 0.16f},   // beyond 60 dB: the 60 dB entry
        {0.0f, 0.0f, 0.5f, 0.0f},                          // entry 0
        {std::nanf(""), std::nanf(""), 0.0f, std::nanf("")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mInput << " dB over " << c.mThreshold << ", amount " << c.mAmount);
        const float output = CompressorScreen::ComputeOutputLevel(c.mInput, c.mThreshold, c.mAmount);
        // Not a number differs from everything, itself included, so EXPECT_NEAR could never pass
        // for that case and it needs its own check.
        if (std::isnan(c.mExpected))
            EXPECT_TRUE(std::isnan(output));
        else
            EXPECT_NEAR(output, c.mExpected, 1e-4f);
    }
    // Between two entries the reduction is interpolated: 0.05 dB over lies half-way to entry 1.
    EXPECT_NEAR(CompressorScreen::ComputeOutputLevel(0.05f, 0.0f, 1.0f), 0.05f - 0.00176f * 3.48f, 1e-5f);
}

// Pins the table step to the last bit, then the sign handling of the amount. The exact comparison
// works because the expected value is computed with the same float operations in the same order;
// rearranging the arithmetic here can change the last bits and fail the test.
TEST(CompressorScreenNumbers, OutputLevelReadsTheTableAtItsOwnStepAndTakesANegativeAmountAsItIs)
{
    // 10.000001 entries per dB: an input a whole number of dB over the threshold lies just past
    // its entry. Compared exactly; a step of 10 differs in the last bits.
    const auto& table = dsp::kKestraneGainReductionTable;
    for (const std::size_t entry : {std::size_t{10}, std::size_t{300}, std::size_t{500}})
    {
        SCOPED_TRACE(entry);
        const float over = static_cast<float>(entry) / 10.0f;
        // For entry 10 this is 1 x 10.000001 and lands a hair above 10, so a tiny share of the
        // step to entry 11 is mixed in. With a step of 10 the fraction would be 0 and the entry
        // would be returned unmixed.
        const float position = over * 10.000001f;
        // The interpolation below uses the entry as the lower neighbour. If the product truncated
        // to entry - 1, the fraction would belong to another pair of entries.
        ASSERT_EQ(static_cast<std::size_t>(position), entry);
        const float reduction =
            table[entry] + (table[entry + 1] - table[entry]) * (position - static_cast<float>(entry));
        // Input 0 against a threshold of -over puts the input exactly over dB above it, and amount
        // 0 leaves the factor at 0.16.
        EXPECT_EQ(CompressorScreen::ComputeOutputLevel(0.0f, -over, 0.0f), 0.0f - reduction * 0.16f);
    }
    // A negative amount scales the reduction as it is (factor -3.16 and 0.16 - 3.32 x 0.5).
    EXPECT_NEAR(CompressorScreen::ComputeOutputLevel(10.0f, 0.0f, -1.0f), 10.0f + 2.9591f * 3.16f, 1e-4f);
    // The factor is 0.16 - 1.66 = -1.5, so the reduction of 2.9591 dB turns into a gain: 10 +
    // 4.43865 = 14.43865 dB.
    EXPECT_NEAR(CompressorScreen::ComputeOutputLevel(10.0f, 0.0f, -0.5f), 10.0f + 2.9591f * 1.5f, 1e-4f);
}

// Ties the screen's tables to the processor's shaper, so a change to the harmonic types in the
// processor fails here until the tables follow.
TEST(SaturationScreenNumbers, TablesAreTheProcessorsCurvesOnTheScreensGrid)
{
    using namespace FXScreenTables;
    // The output stage is the overdrive curve itself: its end rows hold as given.
    EXPECT_NEAR(kSaturationOutput.front(), -0.435895f, 1e-6f);
    // Entry 1000 is the middle of positions 0 to 2000 and stands for level 0. It has to be exactly
    // 0, or silence would be drawn off the centre line.
    EXPECT_EQ(kSaturationOutput[1000], 0.0f);
    EXPECT_NEAR(kSaturationOutput.back(), 0.214466f, 1e-6f);
    // The character curves have the harmonic stage's shape on each side of 0 at the screen's
    // level: their end rows are the screen's, every entry is the processor's shaper scaled by
    // its side's factor.
    struct Row
    {
        float mFirst, mLast;
    };
    // One row per curve type, in the order of kHarmonicTypes. The two sides have different ends,
    // so each side is scaled by its own factor below.
    const Row ends[kCurveTypes] = {{-0.208172f, 0.307029f}, {-0.30748f, 0.306376f}, {-0.086495f, 0.092707f}};
    for (std::size_t type = 0; type < kCurveTypes; ++type)
    {
        SCOPED_TRACE(type);
        const auto& curve = kSaturationCurves[type];
        EXPECT_EQ(curve.front(), ends[type].mFirst);
        EXPECT_EQ(curve[100], 0.0f);
        EXPECT_EQ(curve.back(), ends[type].mLast);
        const auto& t = dsp::KestraneDisto::kHarmonicTypes[type];
        const dsp::HarmonicShaper shaper(t.positiveThreshold, t.positiveGainDb, t.positiveKnee, t.negativeThreshold,
                                         t.negativeGainDb, t.negativeKnee);
        for (std::size_t i = 0; i < curve.size(); ++i)
        {
            // Entry 0 is x = -1, entry 100 is x = 0 and entry 200 is x = 1.
            const float x = (static_cast<float>(i) - 100.0f) / 100.0f;
            const float end = x < 0.0f ? -1.0f : 1.0f;
            // Dividing by the shaper's value at full scale gives 1 at the end of each side, which
            // the screen's end row then scales. For type 0 at x = -1 the ratio is 1 and the result
            // is -0.208172. At x = 0 the positive side is used, and the entry must be 0 there.
            const float expected = shaper(x) / shaper(end) * (x < 0.0f ? curve.front() : curve.back());
            ASSERT_NEAR(curve[i], expected, 1e-6f) << i;
            if (i > 0)
            {
                // The curve may stay level but never fall, so a larger input never gives a smaller
                // shaped value.
                ASSERT_GE(curve[i], curve[i - 1]) << i;
            }
        }
    }
}

// Follows one sample through the two stages. Drive and output are in dB with 25 as unity: each is
// a gain of 10^((value - 25) / 20) in front of its table, and the amplified sample is clipped to
// the table's range.
TEST(SaturationScreenNumbers, ShapeSampleRunsTheCharacterThenTheOutputStage)
{
    using namespace FXScreenTables;
    // Any type without a curve passes the sine to the output stage only: the drive is unused.
    for (const int type : {3, -1, 99})
        for (const float x : {-1.0f, -0.3f, 0.0f, 0.7f})
        {
            SCOPED_TRACE(testing::Message() << "type " << type << ", x " << x);
            // The reference uses type 3 with drive 0 and the samples below use drive 30. Exact
            // equality therefore shows both that the types act alike and that the drive has no
            // effect on them.
            const float expected = SaturationScreen::ShapeSample(x, 3, 0.0f, 25.0f);
            EXPECT_EQ(SaturationScreen::ShapeSample(x, type, 30.0f, 25.0f), expected);
        }
    // Output 50 drives the output stage to its ends.
    EXPECT_NEAR(SaturationScreen::ShapeSample(1.0f, 3, 0.0f, 50.0f), kSaturationOutput.back(), 1e-6f);
    // Output 50 is a gain of 10^(25 / 20), about 17.8, which clips a full-scale sample to the
    // limit and so reads the first or last entry.
    EXPECT_NEAR(SaturationScreen::ShapeSample(-1.0f, 3, 0.0f, 50.0f), kSaturationOutput.front(), 1e-6f);
    // Zero stays zero because the middle entries of both tables, 100 and 1000, are 0.
    EXPECT_EQ(SaturationScreen::ShapeSample(0.0f, 0, 25.0f, 25.0f), 0.0f);
    // Drive 25 and output 25 are unity: a full-scale sample reads the last curve entry, which
    // then goes through the output table at its own level.
    for (int type = 0; type < 3; ++type)
    {
        const float y = kSaturationCurves[static_cast<std::size_t>(type)].back();
        // Maps -kOutputLimit to kOutputLimit onto positions 0 to 2000, with level 0 at 1000. The
        // fraction that is left over blends the two neighbouring entries.
        const float q = (y + kOutputLimit) / (2.0f * kOutputLimit) * 2000.0f;
        const auto i = static_cast<std::size_t>(q);
        const float expected = kSaturationOutput[i] + (kSaturationOutput[i + 1] - kSaturationOutput[i]) * (q - static_cast<float>(i));
        EXPECT_NEAR(SaturationScreen::ShapeSample(1.0f, type, 25.0f, 25.0f), expected, 1e-6f) << type;
    }
    // Limits: a drive far up clips the character's input; not a number counts as 0.
    EXPECT_EQ(SaturationScreen::ShapeSample(0.5f, 0, 200.0f, 25.0f), SaturationScreen::ShapeSample(1.0f, 0, 25.0f, 25.0f));
    // The 0 is exact because the replaced sample reads the zero entries in the middle of both
    // tables.
    EXPECT_EQ(SaturationScreen::ShapeSample(std::nanf(""), 0, 25.0f, 25.0f), 0.0f);
}

// Checks the geometry as numbers, without drawing. The steps are size, then bounds, then build;
// setting the size alone doesn't produce points.
TEST_F(FXScreensTest, GeometryOnePointPerColumnAndNoneWithoutArea)
{
    CompressorScreen compressor("c", &mGenerator, mIds);
    compressor.setSize(100, 50);
    compressor.UpdateChildrenBounds();
    EXPECT_TRUE(compressor.IsGeometryDirty());
    compressor.RebuildGeometryIfDirty();
    EXPECT_FALSE(compressor.IsGeometryDirty());
    const auto& points = compressor.GetCurvePoints();
    // A width of 100 gives 101 points because both the left and the right edge have one.
    ASSERT_EQ(points.size(), 101u);
    // Threshold 0, make-up 0: -60 dB at the bottom, and the curve leaves the unity line at 0 dB.
    EXPECT_NEAR(points.front().y, 0.0f, 1e-4f);
    // 0.72 dB per column over 50 / 72 pixels per dB: half a pixel per column below 0 dB.
    for (const std::size_t column : {10u, 50u, 83u})
        EXPECT_NEAR(points[column].y, static_cast<float>(column) * 0.5f, 1e-3f) << column;
    // The last column is 12 dB, above the threshold of 0. Even amount 0 leaves a factor of 0.16,
    // so the curve bends away from the unity line instead of reaching the top edge at 50.
    EXPECT_LT(points.back().y, 50.0f) << "the reduction above the threshold";
    // Three more vertices than the curve has points, two entries for each: (101 + 3) x 2 = 208.
    EXPECT_EQ(compressor.GetFillPolygon().size(), (points.size() + 3) * 2);
    EXPECT_FALSE(compressor.GetCurveStrip().empty());

    SaturationScreen saturation("s", &mGenerator, {10, 11, 12});
    saturation.setSize(100, 40);
    saturation.UpdateChildrenBounds();
    saturation.BuildGeometry();
    const auto& wave = saturation.GetCurvePoints();
    ASSERT_EQ(wave.size(), 101u);
    float top = wave.front().y, bottom = wave.front().y;
    for (const auto& p : wave)
    {
        // The curve's y grows upwards, so the top is the maximum.
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
    }
    // Normalised to its peak: the taller half reaches 20 - 3 from the centre at 18.5.
    EXPECT_NEAR(std::max(top - 18.5f, 18.5f - bottom), 17.0f, 0.05f);
    EXPECT_NEAR(wave.front().y, 18.5f, 1e-3f) << "the sine starts on the centre line";

    // A width of 1 counts as no area just like 0: the phase steps by 1 / 99 over 100 columns, and
    // a single column leaves nothing to step over.
    for (const auto& size : {juce::Point<int>{0, 50}, juce::Point<int>{100, 0}, juce::Point<int>{1, 40}})
    {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        saturation.setSize(size.x, size.y);
        saturation.UpdateChildrenBounds();
        // The screen still holds the 101 points from the build above, so a build without area has
        // to empty the old geometry and not just return early.
        saturation.BuildGeometry();
        EXPECT_TRUE(saturation.GetCurvePoints().empty());
        EXPECT_TRUE(saturation.GetFillPolygon().empty());
    }
}

// Setting mValue on a recording controller doesn't notify the screen. The new value arrives with
// UpdateViewFromAllParams, or with UpdateViewFromModel for one id, and the geometry turns dirty
// only if it differs from the last one.
TEST_F(FXScreensTest, ParameterChangesMoveTheCurveOnlyWhenTheValueChanges)
{
    CompressorScreen screen("c", &mGenerator, mIds);
    ControllerAt(screen, 0).mMapping = MappingTools::PotardMapper(-60.0f, 0.0f, 1, 1.0f);
    // The value 0.5 maps to 5 on 0 to 10, and the screen takes a tenth of that, which is the 0.5
    // expected below.
    ControllerAt(screen, 1).mMapping = MappingTools::PotardMapper(0.0f, 10.0f, 1, 1.0f);
    ControllerAt(screen, 0).mValue = 0.5f;
    ControllerAt(screen, 1).mValue = 0.5f;
    screen.UpdateViewFromAllParams();
    EXPECT_FLOAT_EQ(screen.GetThreshold(), -30.0f);
    EXPECT_FLOAT_EQ(screen.GetAmount(), 0.5f) << "the amount is a tenth of its mapped value";
    // Clears the dirty flag first; otherwise the check after the unchanged update would see the
    // flag left by the updates above.
    screen.RebuildGeometryIfDirty();
    screen.UpdateViewFromModel(10);
    EXPECT_FALSE(screen.IsGeometryDirty()) << "an unchanged value changes nothing";
    ControllerAt(screen, 3).mValue = 0.25f;
    screen.UpdateViewFromModel(13);
    EXPECT_TRUE(screen.IsGeometryDirty());
    EXPECT_FLOAT_EQ(screen.GetLevel(), 0.25f);

    SaturationScreen saturation("s", &mGenerator, {10, 11, 12});
    ControllerAt(saturation, 1).mValue = 0.5f;
    ControllerAt(saturation, 2).mValue = 0.2f;
    saturation.UpdateViewFromAllParams();
    // No mapping is set on these controllers. The drive runs from 0 to 30, so 0.5 gives 15, and
    // the output from 0 to 50, so 0.2 gives 10.
    EXPECT_FLOAT_EQ(saturation.GetDrive(), 15.0f);
    EXPECT_FLOAT_EQ(saturation.GetOutput(), 10.0f);
}

// Checks the make-up twice: first on a curve without reduction, where each point can be computed
// by hand, then as the difference between two bent curves, where a shift by a constant must hold
// at every point.
TEST_F(FXScreensTest, MakeUpRaisesTheCurveAndTheOperatingPointByItsDecibels)
{
    // 100 x 50 pixels over -60 .. 12 dB: 50 / 72 pixels per dB.
    constexpr float kPixelsPerDb = 50.0f / 72.0f;
    CompressorScreen screen("c", &mGenerator, mIds);
    screen.setSize(100, 50);
    screen.UpdateChildrenBounds();
    // The threshold's mapping covers the whole scale of 72 dB, so a wanted threshold is (dB + 60)
    // / 72 as a normalised value.
    ControllerAt(screen, 0).mMapping = MappingTools::PotardMapper(-60.0f, 12.0f, 1, 1.0f);
    ControllerAt(screen, 1).mMapping = MappingTools::PotardMapper(0.0f, 10.0f, 1, 1.0f);
    ControllerAt(screen, 2).mMapping = MappingTools::PotardMapper(0.0f, 24.0f, 1, 1.0f);
    ControllerAt(screen, 3).mMapping = MappingTools::PotardMapper(0.0f, 12.0f, 1, 1.0f);
    ControllerAt(screen, 0).mValue = 1.0f; // threshold 12 dB: no reduction anywhere on the scale
    ControllerAt(screen, 3).mValue = 0.5f; // level 6 dB
    ControllerAt(screen, 2).mValue = 0.25f; // make-up 6 dB
    screen.UpdateViewFromAllParams();
    ASSERT_FLOAT_EQ(screen.GetMakeUp(), 6.0f);
    screen.RebuildGeometryIfDirty();
    {
        // Output = input: point i at (input_i + 6 + 60) x 50 / 72, input_i = -60 + 0.72 i.
        const auto& points = screen.GetCurvePoints();
        // The points aren't limited to the component's height: the last one lies at 78 x 50 / 72 =
        // 54.17, above the top edge at 50.
        ASSERT_EQ(points.size(), 101u);
        for (const std::size_t i : {0u, 25u, 50u, 100u})
            EXPECT_NEAR(points[i].y, (0.72f * static_cast<float>(i) + 6.0f) * kPixelsPerDb, 1e-3f) << i;
        // Level 6 dB at t = 66 / 72 across; its output 12 dB at t = 1, the top edge.
        const juce::Point<float> point = screen.GetOperatingPoint();
        EXPECT_NEAR(point.x, 100.0f * 66.0f / 72.0f, 1e-3f);
        // The operating point's y is measured downwards, so the top edge is 0 here, while a curve
        // point at the top edge has y = 50.
        EXPECT_NEAR(point.y, 0.0f, 1e-3f);
    }

    // Threshold 0 dB, amount 0.5: the curve bends; make-up 6 dB against none moves every point
    // and the operating point by 6 dB of pixels.
    ControllerAt(screen, 0).mValue = 60.0f / 72.0f;
    ControllerAt(screen, 1).mValue = 0.5f;
    ControllerAt(screen, 2).mValue = 0.0f;
    screen.UpdateViewFromAllParams();
    screen.RebuildGeometryIfDirty();
    // A copy, not a reference: the rebuild below refills the screen's points, and the curve
    // without make-up has to survive for the comparison.
    const std::vector<juce::Point<float>> flat = screen.GetCurvePoints();
    const juce::Point<float> flatPoint = screen.GetOperatingPoint();
    ControllerAt(screen, 2).mValue = 0.25f;
    screen.UpdateViewFromModel(12);
    EXPECT_TRUE(screen.IsGeometryDirty());
    screen.RebuildGeometryIfDirty();
    const auto& raised = screen.GetCurvePoints();
    ASSERT_EQ(raised.size(), flat.size());
    for (std::size_t i = 0; i < raised.size(); ++i)
    {
        ASSERT_EQ(raised[i].x, flat[i].x) << i;
        // 6 dB are 6 x 50 / 72 = 4.17 pixels. The shift is the same below and above the threshold
        // because the make-up is added after the reduction.
        ASSERT_NEAR(raised[i].y - flat[i].y, 6.0f * kPixelsPerDb, 1e-4f) << i;
    }
    // Painted with y downwards: the point rises.
    const juce::Point<float> point = screen.GetOperatingPoint();
    // The horizontal place depends on the level alone, so the make-up moves the point straight up.
    EXPECT_EQ(point.x, flatPoint.x);
    EXPECT_NEAR(flatPoint.y - point.y, 6.0f * kPixelsPerDb, 1e-4f);
}

/// The saturation's shape by the screen's rule over its tables: the character curve of types 0
/// to 2 (none for other types), then the output stage.
float ExpectedShape(float x, int type, float drive, float output)
{
    using namespace FXScreenTables;
    // Reads a table with linear interpolation. The position must not be negative, since converting
    // a negative float to an unsigned index is undefined; the clamps below guarantee that. At the
    // last entry there is no right neighbour, so that entry is returned as it is.
    const auto read = [](const auto& table, float position) {
        const auto i = static_cast<std::size_t>(position);
        const float fraction = position - static_cast<float>(i);
        if (i + 1 >= table.size())
            return table.back();
        return fraction == 0.0f ? table[i] : table[i] + (table[i + 1] - table[i]) * fraction;
    };
    float y = x;
    if (type >= 0 && type <= 2)
    {
        // Drive 30 is a gain of 10^(5 / 20), about 1.78, so samples beyond about 0.56 in size are
        // clipped to the end of the curve.
        const float d = std::clamp(std::pow(10.0f, (drive - 25.0f) / 20.0f) * x, -1.0f, 1.0f);
        // The clipped sample -1 to 1 becomes position 0 to 200, with 0 at entry 100.
        y = read(kSaturationCurves[static_cast<std::size_t>(type)], (d + 1.0f) * 100.0f);
    }
    const float e = std::clamp(std::pow(10.0f, (output - 25.0f) / 20.0f) * y, -kOutputLimit, kOutputLimit);
    return read(kSaturationOutput, (e + kOutputLimit) / (2.0f * kOutputLimit) * 2000.0f);
}

// Compares every point of the wave with ExpectedShape, which repeats the rule independently of
// ShapeSample.
TEST_F(FXScreensTest, SaturationTypeIsTheStepIndexOfItsParameterAndShapesTheWave)
{
    SaturationScreen screen("s", &mGenerator, {10, 11, 12});
    screen.setSize(100, 40);
    screen.UpdateChildrenBounds();
    ASSERT_EQ(screen.GetParameterControllerAt(0).GetItemCount(), 4);
    struct Case
    {
        int mItem;
        float mDriveValue, mOutputValue; ///< normalised
        float mDrive, mOutput;           ///< mapped, dB
    };
    // Type 3 has no character curve: the sine goes through the output stage only.
    const Case cases[] = {{3, 1.0f, 0.5f, 30.0f, 25.0f}, {1, 1.0f, 0.6f, 30.0f, 30.0f}, {0, 0.5f, 0.5f, 15.0f, 25.0f}};
    // One screen serves all cases, so each case has to change at least one value from the case
    // before it. Two equal neighbours would leave the geometry clean and stop at the dirty check
    // below.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "item " << c.mItem);
        auto& type = ControllerAt(screen, 0);
        type.mItemIndex = c.mItem;
        // Four items lie at 0, 1/3, 2/3 and 1, so the normalised value agrees with the item index
        // set above.
        type.mValue = static_cast<float>(c.mItem) / 3.0f;
        ControllerAt(screen, 1).mValue = c.mDriveValue;
        ControllerAt(screen, 2).mValue = c.mOutputValue;
        screen.UpdateViewFromAllParams();
        EXPECT_EQ(screen.GetCurveType(), c.mItem);
        ASSERT_TRUE(screen.IsGeometryDirty());
        screen.RebuildGeometryIfDirty();

        // half = 40 / 2 - 3; one period over 100 columns, the phase stepping by 1 / 99.
        const float peak = std::max(ExpectedShape(1.0f, c.mItem, c.mDrive, c.mOutput),
                                    -ExpectedShape(-1.0f, c.mItem, c.mDrive, c.mOutput));
        const auto& points = screen.GetCurvePoints();
        ASSERT_EQ(points.size(), 101u);
        // The phase is summed up step by step instead of computed as i / 99. Point 99 completes
        // the period and point 100 lies one step past it.
        float phase = 0.0f;
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const float y = ExpectedShape(std::sin(phase * juce::MathConstants<float>::twoPi), c.mItem, c.mDrive, c.mOutput);
            ASSERT_EQ(points[i].x, static_cast<float>(i));
            // The wave is divided by its taller half, so that half just reaches 17 pixels from the
            // centre: y = 0 gives 18.5, y = peak gives 35.5 and y = -peak would give 1.5.
            ASSERT_NEAR(points[i].y, (y / peak + 1.0f) * 17.0f + 1.5f, 1e-3f) << i;
            phase += 1.0f / 99.0f;
        }
    }
}

// An update for an id the screen isn't bound to must neither throw nor mark the geometry dirty.
TEST_F(FXScreensTest, AnIdOutsideTheListChangesNothing)
{
    CompressorScreen compressor("c", &mGenerator, mIds);
    SaturationScreen saturation("s", &mGenerator, {10, 11, 12});
    for (IFXScreen* screen : {static_cast<IFXScreen*>(&compressor), static_cast<IFXScreen*>(&saturation)})
    {
        SCOPED_TRACE(screen->getName());
        // A new screen starts dirty, so the flag has to be cleared first for the check after the
        // update to mean anything.
        screen->RebuildGeometryIfDirty();
        EXPECT_NO_THROW(screen->UpdateViewFromModel(99));
        EXPECT_FALSE(screen->IsGeometryDirty());
    }
}

// Each case starts with a press at (100, 100). The distance from the press decides when a
// direction is chosen, and after that each move edits by its distance from the previous one.
TEST_F(FXScreensTest, DragsPassTheDeadZoneThenEditTheirAxisParameter)
{
    constexpr float k = IFXScreen::kDragPerPixel;
    struct Case
    {
        const char* mWhat;
        bool mSaturation;
        std::vector<juce::Point<int>> mPath; ///< from a press at (100, 100)
        int mEdited;                          ///< list index; -1: nothing written
        // The value expected at mEdited; the other parameters must stay at 0.
        float mValue;
        bool mInternal = false;               ///< bound to internal parameters (bit 31 set)
    };
    // The dead zone is measured from the press, not along the path: 10 down and then 15 up travels
    // 35 pixels but ends 15 from the press, so nothing is written, while 16 is enough. Changing
    // direction isn't symmetrical: 3 across against 4 up stays horizontal, 3 across against 2 up
    // stays vertical, and 5 across against 2 up switches to horizontal.
    const Case cases[] = {
        {"10 pixels right", false, {{110, 100}}, -1, 0.0f},
        {"10 pixels down, then 15 up", false, {{100, 110}, {100, 85}}, -1, 0.0f},
        {"the choosing move writes the value unchanged", false, {{116, 100}}, 1, 0.0f},
        {"750 pixels right reach the top", false, {{116, 100}, {866, 100}}, 1, 1.0f},
        {"and stop there", false, {{116, 100}, {866, 100}, {960, 100}}, 1, 1.0f},
        {"up edits the threshold", false, {{100, 84}, {100, 9}}, 0, 75 * k},
        {"horizontal holds against a slightly larger vertical move", false, {{116, 100}, {119, 96}}, 1, 3 * k},
        {"vertical needs a clear horizontal win to switch", false, {{100, 84}, {103, 82}}, 0, 2 * k},
        {"a clear win switches", false, {{100, 84}, {105, 82}}, 1, 5 * k},
        {"saturation: right edits the drive", true, {{116, 100}, {216, 100}}, 1, 100 * k},
        {"saturation: up edits the output", true, {{100, 80}, {100, 30}}, 2, 50 * k},
        {"internal parameters are edited too", false, {{116, 100}, {216, 100}}, 1, 100 * k, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // The journal is shared by all cases and also holds the lines of the screens before, which
        // would make the check on empty writes fail.
        mGenerator.mJournal.clear();
        std::unique_ptr<IFXScreen> screen;
        std::vector<std::int32_t> ids = c.mSaturation ? std::vector<std::int32_t>{10, 11, 12} : mIds;
        if (c.mInternal)
        {
            for (std::int32_t& id : ids)
            {
                // Bit 31 is the sign bit, so it is set on the unsigned value and the result is
                // converted back: 10 becomes -2147483638.
                id = static_cast<std::int32_t>(static_cast<std::uint32_t>(id) | 0x80000000u);
            }
        }
        if (c.mSaturation)
        {
            screen = std::make_unique<Headless<SaturationScreen>>("s", &mGenerator, ids);
        }
        else
        {
            screen = std::make_unique<Headless<CompressorScreen>>("c", &mGenerator, ids);
        }
        // The drag events are sent directly to the screen, so points far outside the 200 x 100
        // area, such as x = 866, still arrive.
        screen->setSize(200, 100);
        screen->mouseDown(EventAt(*screen, {100.0f, 100.0f}));
        for (const auto& to : c.mPath)
            screen->mouseDrag(EventAt(*screen, to.toFloat()));
        for (int i = 0; i < static_cast<int>(screen->GetParamIds().size()); ++i)
            EXPECT_FLOAT_EQ(ControllerAt(*screen, i).mValue, i == c.mEdited ? c.mValue : 0.0f) << "parameter " << i;
        // Tells a write of 0 from no write at all, which the values alone can't: the case with the
        // choosing move ends with every parameter at 0 just like the dead zone cases.
        EXPECT_EQ(Writes().empty(), c.mEdited < 0);
        screen->mouseUp(EventAt(*screen, c.mPath.back().toFloat()));
        EXPECT_FALSE(screen->IsDraggingHorizontally() || screen->IsDraggingVertically());
    }
}

// Several moves on one parameter must share one begin and one end, also when the drag changes
// direction on the way.
TEST_F(FXScreensTest, EachParameterEditedInAPressIsOneGesture)
{
    Headless<CompressorScreen> screen("c", &mGenerator, mIds);
    screen.setSize(200, 100);
    Press(screen, {100, 100}, {{116, 100}, {120, 100}, {130, 100}, {130, 80}, {130, 60}});
    screen.mouseUp(EventAt(screen, {130.0f, 60.0f}));
    // The move to 116 writes 0 unchanged, then 120 and 130 are 4 and 14 pixels further. Going up
    // 20 pixels opens the threshold's gesture and writes 20 pixels at once, as only the first
    // choice of a direction writes an unchanged value. The amount's gesture stays open until the
    // mouse is released, when both end, 10 before 11.
    const std::vector<std::string> expected = {
        "begin 11", "set 11 0.000000 notify", "set 11 " + std::to_string(4 * IFXScreen::kDragPerPixel) + " notify",
        "set 11 " + std::to_string(14 * IFXScreen::kDragPerPixel) + " notify", "begin 10",
        "set 10 " + std::to_string(20 * IFXScreen::kDragPerPixel) + " notify",
        "set 10 " + std::to_string(40 * IFXScreen::kDragPerPixel) + " notify", "end 10", "end 11"};
    EXPECT_EQ(Writes(), expected);
    EXPECT_EQ(screen.mRestored, 1) << "the cursor goes back where the drag ended";

    // A press without a write opens nothing; a screen destroyed mid-drag closes its gesture.
    mGenerator.mJournal.clear();
    // 5 pixels each way stay inside the dead zone.
    Press(screen, {0, 0}, {{5, 5}});
    screen.mouseUp(EventAt(screen, {5.0f, 5.0f}));
    EXPECT_TRUE(Writes().empty());
    {
        Headless<SaturationScreen> dying("s", &mGenerator, {10, 11, 12});
        // 20 pixels down choose the vertical direction and 10 up edit the output, id 12. There is
        // no mouseUp, so the closing line has to come from the screen's destruction at the end of
        // this block.
        Press(dying, {0, 0}, {{0, 20}, {0, 10}});
    }
    const auto writes = Writes();
    // front() and back() on an empty vector are undefined, so the test has to stop here if nothing
    // was written.
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), "begin 12");
    EXPECT_EQ(writes.back(), "end 12");
}

// Builds the compressor from XML, first with attributes it must refuse and then with good ones,
// and checks the defaults. A refused attribute must give an error and no component.
TEST_F(FXScreensTest, AttributesAndTheirErrors)
{
    UI::SShared shared;
    shared.mParameterControllerGenerator = &mGenerator;
    shared.mParamIdResolver = [](const std::string&, const std::string&, bool&) { return -1; }; // ids as numbers
    struct Case
    {
        const char* mXml;
        const char* mError; ///< empty: built
    };
    // A comma at the end makes an empty last item, which is why that message has two spaces in a
    // row. 1e99 is a proper number but beyond the range of a float, about 3.4e38.
    const Case cases[] = {
        {"<compressorscreen param=\"10\" grid-lines=\"1,x,3\"/>", "c: Cannot convert x to float in attribute grid-lines"},
        {"<compressorscreen grid-lines=\"-24,\"/>", "c: Cannot convert  to float in attribute grid-lines"},
        {"<compressorscreen grid-lines=\"1e99\"/>", "c: Cannot convert 1e99 to float in attribute grid-lines"},
        {"<compressorscreen grid-lines=\"0\" grid-lines-color=\"\"/>", "*"},
        {"<compressorscreen grid-lines=\"0\" grid-lines-thickness=\"thick\"/>", "*"},
        {"<compressorscreen scale-min-db=\"(\"/>", "*"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        XmlFixture xml(c.mXml);
        SmartComponent* built = nullptr;
        const std::string error = ErrorOf([&] { built = CompressorScreen::Create(xml.Root(), "c", shared); });
        EXPECT_EQ(built, nullptr);
        // Does nothing while built is null as expected; it frees the component if one was built
        // after all, since the check above doesn't stop the test.
        delete built;
        // A star accepts any error text and asks only that there was one; the other cases also pin
        // the message and the source file named in it.
        if (std::string(c.mError) == "*")
            EXPECT_NE(error, "no error");
        else
            ExpectLocatedInFile(error, c.mError, "CompressorScreen.cpp");
    }

    // The space after the first comma is deliberate: blanks around the numbers must not break the
    // list.
    XmlFixture good("<compressorscreen param=\"10\" scale-min-db=\"-48\" scale-max-db=\"6\" grid-lines=\"-36, -24,-12\""
                    " grid-lines-color=\"#FF102030\" grid-lines-thickness=\"2\"/>");
    // Create hands over a component that the caller owns.
    const std::unique_ptr<SmartComponent> built(CompressorScreen::Create(good.Root(), "c", shared));
    auto* screen = dynamic_cast<CompressorScreen*>(built.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetScaleMin(), -48.0f);
    EXPECT_EQ(screen->GetScaleMax(), 6.0f);
    EXPECT_EQ(screen->GetGridValues(), (std::vector<float>{-36.0f, -24.0f, -12.0f}));
    EXPECT_EQ(screen->GetGridColour(), juce::Colour(0xFF102030u));
    EXPECT_EQ(screen->GetGridThickness(), 2.0f);
    EXPECT_TRUE(screen->NeedsOpenGLRepaint());

    // Without "grid-lines" the colour and thickness are not read (a broken colour is ignored).
    XmlFixture plain("<compressorscreen grid-lines-color=\"\" grid-lines-thickness=\"thick\"/>");
    const std::unique_ptr<SmartComponent> second(CompressorScreen::Create(plain.Root(), "c", shared));
    auto* defaults = dynamic_cast<CompressorScreen*>(second.get());
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(defaults->GetGridValues().empty());
    EXPECT_EQ(defaults->GetGridColour(), juce::Colour(0xFFFFE4C4u));
    // The geometry and painting tests count on this default scale of -60 to 12 dB, 72 dB in all.
    EXPECT_EQ(defaults->GetScaleMin(), -60.0f);
    EXPECT_EQ(defaults->GetScaleMax(), 12.0f);
}

// Paints in software, so no display is needed, and compares single pixels with positions computed
// from the scale.
TEST_F(FXScreensTest, CompressorPaintsGridUnityLineAndOperatingPointWhereTheMathsPutsThem)
{
    UI::SShared shared;
    shared.mParameterControllerGenerator = &mGenerator;
    shared.mParamIdResolver = [](const std::string&, const std::string&, bool&) { return -1; }; // ids as numbers
    XmlFixture xml("<compressorscreen param=\"10\" grid-lines=\"-48,-24,0\" grid-lines-color=\"#FF00FF00\"/>");
    const std::unique_ptr<SmartComponent> built(CompressorScreen::Create(xml.Root(), "c", shared));
    auto& screen = dynamic_cast<CompressorScreen&>(*built);
    screen.Foreground().SetColour(juce::Colour(0xFFFF0000u));
    // Only the threshold is bound. The make-up and the level have no parameter here and stay at 0
    // dB, which the operating point below depends on.
    ASSERT_EQ(screen.GetParamIds().size(), 1u);
    // 216 x 108 over 72 dB is 3 pixels per dB across and 1.5 upwards, so the grid values fall on
    // whole pixels: -48 dB is 12 above the bottom of the scale, x = 36 and y = 108 - 18 = 90.
    screen.setSize(216, 108);
    screen.UpdateChildrenBounds();

    // The image starts fully transparent, so an alpha of 0 later means that nothing was painted
    // there.
    juce::Image image(juce::Image::ARGB, 216, 108, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        screen.DrawOverChildren(g);
    }
    const auto png = std::filesystem::path(TESSARO_BINARY_DIR) / "snapshots" / "compressor_screen.png";
    std::filesystem::create_directories(png.parent_path());
    {
        juce::File file(png.string());
        // A juce::FileOutputStream continues at the end of an existing file, so the picture of an
        // earlier run has to go first. The inner block closes the stream before the checks, and
        // the picture is there even if they fail.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
    SCOPED_TRACE(png.string());
    const juce::Colour grid(0xFF00FF00u);
    // t(-48) = 1/6, t(-24) = 1/2, t(0) = 5/6 of 216 x 108.
    for (const int x : {36, 108, 180})
        EXPECT_EQ(image.getPixelAt(x, 70), grid) << "vertical bar at " << x;
    for (const int y : {90, 54, 18})
        EXPECT_EQ(image.getPixelAt(70, y), grid) << "horizontal bar at " << y;
    // The dashed unity line starts with a dash in the bottom-left corner, then a gap.
    EXPECT_EQ(image.getPixelAt(3, 105).getGreen(), 255);
    EXPECT_EQ(image.getPixelAt(12, 96).getAlpha(), 0) << "a gap of the dashes";
    EXPECT_EQ(image.getPixelAt(150, 60).getAlpha(), 0) << "no grid elsewhere";
    // Level 0 dB, threshold 0: the point sits on the unity line at 0 dB, 15 pixels across.
    const juce::Point<float> point = screen.GetOperatingPoint();
    EXPECT_NEAR(point.x, 180.0f, 1e-3f);
    EXPECT_NEAR(point.y, 18.0f, 1e-3f);
    // The pixel is about 3.6 from the centre at (180, 18), inside the radius of 7.5, and off both
    // grid bars that cross there. The one below is about 14 away.
    EXPECT_EQ(image.getPixelAt(183, 20), juce::Colour(0xFFFF0000u)) << "inside the point";
    EXPECT_EQ(image.getPixelAt(190, 28).getRed(), 0) << "outside it";
}

/// The screens built through the product's builder, dragged on the plug-in's own controllers.
class FXScreensRoadTest : public ::testing::Test
{
protected:
    // Prepares everything the builder needs before BuildUI runs: the folder root inside the
    // temporary tree, the parameters under the names the GUI file uses, and the root component's
    // size.
    FXScreensRoadTest()
    {
        // The final 1 overwrites a value already in the environment, so the test doesn't use the
        // machine's own folders.
        setenv(platform::kKnownFoldersRootVariable, mTree.Path("known").c_str(), 1);
        mThreshold = mInstrument.AddFloat("Threshold", false, 0.5f);
        mAmount = mInstrument.AddFloat("Amount", false, 0.0f);
        mMakeUp = mInstrument.AddFloat("MakeUp", false, 0.0f);
        mLevel = mInstrument.AddFloat("Level", false, 0.0f);
        mParams.mSlotInstruments[0] = mInstrument.Id();
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        // Wide enough for the two screens of 200 pixels side by side.
        mRoot.setSize(400, 200);
        mBuilder.SetBackReferences(&mParams, nullptr, 0);
    }
    // A juce::Component doesn't own its children, so the built screens are deleted here. The
    // destructor's body runs before any member is destroyed, so the parameter manager and the
    // builder still exist while the screens go.
    ~FXScreensRoadTest() override { mRoot.DeleteAllChildren(); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    Corvane::WrapperLib::ActionsTesting::TestInstrument mInstrument;
    Corvane::WrapperLib::ActionsTesting::FakeParamManager mParams;
    SmartComponent mRoot{"root"};
    // Takes the address of mRoot and is therefore declared after it.
    RivozUIBuilder mBuilder{nullptr, nullptr, &mRoot, 0};
    ParamId mThreshold = kInvalidParamId, mAmount = kInvalidParamId, mMakeUp = kInvalidParamId,
            mLevel = kInvalidParamId;
};

// Covers the whole way from a GUI file to the host: names resolved to parameter ids, screens found
// by their title, and a drag reported as one edit.
TEST_F(FXScreensRoadTest, BuiltFromTheGuiFileAndEachDragIsBeginPerformsEnd)
{
    const std::string gui = mTree.Path("fx_gui.xml");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when BuildUI reads it.
    std::ofstream(gui) << "<rootnode>\n  <components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">\n"
                          "    <compressorscreen title=\"comp\" x=\"0\" y=\"0\" w=\"200\" h=\"100\""
                          " grid-lines=\"-24\">\n"
                          "      <multiple_params param=\"Threshold\"/><multiple_params param=\"Amount\"/>"
                          "<multiple_params param=\"MakeUp\"/><multiple_params param=\"Level\"/>\n"
                          "    </compressorscreen>\n"
                          "    <saturationscreen title=\"sat\" x=\"200\" y=\"0\" w=\"200\" h=\"100\""
                          ">\n      <multiple_params param=\"Threshold\"/><multiple_params param=\"Amount\"/>"
                          "<multiple_params param=\"MakeUp\"/>\n    </saturationscreen>\n"
                          "  </components>\n</rootnode>\n";
    std::filesystem::create_directories(mTree.Path("known/ProgramData/Corvane"));
    ASSERT_TRUE(mBuilder.BuildUI(gui, "", "", false, nullptr)) << mBuilder.GetLastError();
    auto* compressor = dynamic_cast<CompressorScreen*>(mBuilder.FindComponent("comp"));
    auto* saturation = dynamic_cast<SaturationScreen*>(mBuilder.FindComponent("sat"));
    ASSERT_NE(compressor, nullptr);
    ASSERT_NE(saturation, nullptr);
    // The ids must come in the order of the multiple_params elements, since the screen tells
    // threshold, amount, make-up and level apart by position alone.
    EXPECT_EQ(compressor->GetParamIds(), (std::vector<std::int32_t>{mThreshold, mAmount, mMakeUp, mLevel}));
    EXPECT_EQ(compressor->GetGridValues(), std::vector<float>{-24.0f});
    EXPECT_EQ(saturation->GetParamIds(), (std::vector<std::int32_t>{mThreshold, mAmount, mMakeUp}));
    EXPECT_EQ(compressor->getWidth(), 200);

    // A press that drags right edits the amount; the host hears one edit.
    mParams.mGuiNotices.clear();
    // The first move of 20 pixels passes the dead zone and chooses the amount; the two moves of 10
    // after it do the editing.
    compressor->mouseDown(EventAt(*compressor, {50.0f, 50.0f}));
    for (const float x : {70.0f, 80.0f, 90.0f})
        compressor->mouseDrag(EventAt(*compressor, {x, 50.0f}));
    // (Without a display the cursor is not moved back.)
    compressor->mouseUp(EventAt(*compressor, {90.0f, 50.0f}));
    using Notice = std::pair<std::string, ParamId>;
    EXPECT_EQ(mParams.mGuiNotices,
              (std::vector<Notice>{{"begin", mAmount}, {"value", mAmount}, {"value", mAmount}, {"value", mAmount}, {"end", mAmount}}))
        << "the move that picks the direction writes the value unchanged";
    // Only the way from 70 to 90 counts, 20 pixels; the 20 pixels before the choice of direction
    // are not added to the value.
    EXPECT_NEAR(mParams.WritesTo(mAmount).back().mValue.GetFloat(), 20 * IFXScreen::kDragPerPixel, 1e-6f);
}

} // namespace
