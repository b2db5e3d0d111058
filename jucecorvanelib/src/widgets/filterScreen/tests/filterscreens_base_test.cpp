// The filter screen base on a comb and a multimode screen: roles and ranges, the dB scale and
// its adaptive top, the lazy rebuild, the drag (threshold, axis hysteresis, 1/750 per pixel,
// gestures), the software picture and the creation errors.

#include "jucecorvanelib/src/widgets/filterScreen/tests/helpers/FilterScreenTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/filterScreen/ClusterFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/CombFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/FormantFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/MultiModeBiquadScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/PhaserFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/SemFilterScreen.h"
#include "jucecorvanelib/src/widgets/filterScreen/SurgeonFilterScreen.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fixture for the base class tests: it builds multimode screens and calls their mouse handlers
// directly with synthetic events, so no window or real pointer takes part in a drag.
class FilterScreenBase : public FilterScreenGui
{
protected:
    MultiModeBiquadScreen& Multimode(const std::string& roles, const std::string& attributes = "")
    {
        return MakeScreen<MultiModeBiquadScreen>("filterscreen_multimode", roles, attributes);
    }
    // A press has the same point as current and as press position; the two helpers below keep the
    // original press point while the current one moves.
    static void Press(IFilterScreen& screen, juce::Point<float> at) { screen.mouseDown(DeclarativeUI::MouseOn(screen, at, at)); }
    static void DragTo(IFilterScreen& screen, juce::Point<float> down, juce::Point<float> at)
    {
        screen.mouseDrag(DeclarativeUI::MouseOn(screen, at, down));
    }
    static void Release(IFilterScreen& screen, juce::Point<float> down, juce::Point<float> at)
    {
        screen.mouseUp(DeclarativeUI::MouseOn(screen, at, down));
    }
};

TEST_F(FilterScreenBase, RolesAndRanges)
{
    // No cutoff role: the default exponential 20..20000 Hz range, cutoff 1 Hz, no sideways drag.
    auto& bare = Multimode(Role(kResonanceId, "Resonance"));
    // With only the plain Resonance role bound there is no cutoff to read, and neither axis has a
    // continuous twin to drag, so both drag ids below are -1.
    EXPECT_FLOAT_EQ(bare.GetCutoff(), 1.0f);
    EXPECT_FLOAT_EQ(bare.GetCutoffRange().GetMin(), 20.0f);
    EXPECT_FLOAT_EQ(bare.GetCutoffRange().GetMax(), 20000.0f);
    // The exponential shape puts the middle position at about 967.6 Hz, far below the arithmetic
    // middle of 10010 Hz.
    EXPECT_NEAR(bare.GetCutoffRange().NormalizedToValue(0.5f), 20.0f + 19980.0f * (std::exp(3.0f) - 1.0f) / (std::exp(6.0f) - 1.0f),
                0.05f);
    EXPECT_EQ(bare.GetHorizontalDragParameterId(), -1);
    EXPECT_EQ(bare.GetVerticalDragParameterId(), -1);
    // Even without a bound cutoff the screen must produce a curve, here from the 1 Hz default.
    bare.RebuildCurveIfNeeded();
    EXPECT_EQ(bare.GetLineStrip().empty(), false);

    // Bound: the cutoff maps through its continuous twin's range and is read at load.
    auto& bound = Multimode(BaseRoles());
    // The stored position is 0.05, which on a linear 0..20000 Hz range is 1000 Hz.
    EXPECT_FLOAT_EQ(bound.GetCutoff(), 1000.0f);
    EXPECT_FLOAT_EQ(bound.GetResonance(), 0.5f);
    EXPECT_EQ(bound.GetHorizontalDragParameterId(), kCutoffContId);
    EXPECT_EQ(bound.GetVerticalDragParameterId(), kResonanceContId);
    // "default-cutoff-mapping" takes the fixed range even when bound.
    auto& fixed = Multimode(BaseRoles(), "default-cutoff-mapping=\"1\"");
    EXPECT_FLOAT_EQ(fixed.GetCutoffRange().GetMax(), 20000.0f);
    // The same position 0.05 as in the bound screen has to come out through the fixed range, so
    // the attribute changes the conversion and not just the reported limits.
    EXPECT_NEAR(fixed.GetCutoff(), fixed.GetCutoffRange().NormalizedToValue(0.05f), 1e-3f);

    // A comb pair with neither role bound takes the range of the screen's first bound parameter;
    // a screen with none bound is refused.
    auto& comb = MakeScreen<CombFilterScreen>("filterscreen_comb", BaseRoles());
    EXPECT_FLOAT_EQ(comb.GetFreqRange().GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(comb.GetFreqRange().GetMax(), 20000.0f) << "the cut-off's range";
    EXPECT_FLOAT_EQ(comb.GetGainRange().GetMax(), 20000.0f);
    // With no roles at all there is no first parameter to borrow a range from, so creation fails.
    // The check covers the message and the source file it names.
    ExpectLocatedText(BuildScreen("filterscreen_comb", ""),
                      "An IViewControlled does not have its IParameterController param_id -1",
                      "jucecorvanelib/src/DeclarativeUI/IViewControlled");
    // A failed creation must not leave a component behind under the screen's name.
    EXPECT_EQ(mBuilder->FindComponent("s"), nullptr);

    // The frequencies: two per pixel, the last one step short of fmax.
    auto& axis = Multimode(BaseRoles(), "freq-min=\"100\" freq-max=\"10000\"");
    // The screen is 200 pixels wide, so two frequencies per pixel make 400. Entry i is 100 *
    // 100^(i/400): entry 200 is 1000 Hz and entry 399 about 9885 Hz, so 10000 itself is not
    // reached.
    ASSERT_EQ(axis.GetFrequencies().size(), 400u);
    EXPECT_FLOAT_EQ(axis.GetFrequencies().front(), 100.0f);
    EXPECT_NEAR(axis.GetFrequencies()[200], 1000.0f, 0.05f);
    EXPECT_NEAR(axis.GetFrequencies().back(), 100.0f * std::pow(100.0f, 399.0f / 400.0f), 0.5f);
}

TEST_F(FilterScreenBase, DbScaleAndAdaptiveTop)
{
    struct Case
    {
        const char* attributes;
        float min;
        float max;
    };
    // The second case is a reversed pair, which is refused as a whole and leaves the default
    // -80..60; the third shows that a valid pair replaces both ends.
    for (const Case& c : {Case{"dB-scale-min=\"-80\" dB-scale-max=\"60\"", -80.0f, 60.0f},
                          Case{"dB-scale-min=\"10\" dB-scale-max=\"0\"", -80.0f, 60.0f},
                          Case{"dB-scale-min=\"-30\" dB-scale-max=\"30\"", -30.0f, 30.0f}})
    {
        auto& screen = Multimode(BaseRoles(), c.attributes);
        EXPECT_FLOAT_EQ(screen.GetDbRange().GetMin(), c.min) << c.attributes;
        EXPECT_FLOAT_EQ(screen.GetDbRange().GetMax(), c.max) << c.attributes;
    }

    // The top follows the largest value plus 3 dB, never below the configured 40.
    // A comb at 20 Hz: the first frequency of the axis sits exactly on a peak.
    auto& comb = MakeScreen<CombFilterScreen>("filterscreen_comb", CombRoles(),
                                              "adaptative-y-axis=\"1\" dB-scale-max=\"40\"");
    Set(kModelFirstId, 0.02f);
    // The order matters: setting the gain only makes the curve stale, and the top is adapted
    // during the rebuild, so the range is read last.
    const auto topAtGain = [&](float gain) {
        Set(kModelFirstId + 2, gain);
        comb.RebuildCurveIfNeeded();
        return comb.GetDbRange().GetMax();
    };
    // Reads the values of the latest rebuild, so topAtGain has to run before it for the number to
    // belong to the intended gain.
    const auto largest = [&] { return *std::max_element(comb.GetValues().begin(), comb.GetValues().end()); };
    const float high = topAtGain(0.999684f); // a peak near 70 dB
    EXPECT_GT(largest(), 65.0f);
    EXPECT_FLOAT_EQ(high, largest() + 3.0f);
    // At this gain the largest value plus 3 stays below 40, so the configured top applies again
    // after the raised one.
    EXPECT_FLOAT_EQ(topAtGain(0.5f), 40.0f) << "largest " << largest();
    EXPECT_FLOAT_EQ(comb.GetDbRange().GetMin(), -80.0f);
    // A rebuild with nothing changed keeps the scale and computes nothing.
    const int rebuilds = comb.GetRebuildCount();
    comb.RebuildCurveIfNeeded();
    EXPECT_EQ(comb.GetRebuildCount(), rebuilds);

    // From the default -80..60 a raised top never comes back: -80..60 is refused.
    auto& byDefault = MakeScreen<CombFilterScreen>("filterscreen_comb", CombRoles(), "adaptative-y-axis=\"1\"");
    Set(kModelFirstId, 0.02f);
    Set(kModelFirstId + 2, 0.999684f);
    byDefault.RebuildCurveIfNeeded();
    const float raised = byDefault.GetDbRange().GetMax();
    EXPECT_GT(raised, 65.0f);
    Set(kModelFirstId + 2, 0.5f);
    byDefault.RebuildCurveIfNeeded();
    // The gain fell just as it did for the first comb, whose top returned to its configured 40;
    // here the raised top has to remain.
    EXPECT_FLOAT_EQ(byDefault.GetDbRange().GetMax(), raised);
}

TEST_F(FilterScreenBase, AResonanceChangeRecomputesTheAdaptiveTop)
{
    auto& screen = Multimode(BaseRoles(), "adaptative-y-axis=\"1\" dB-scale-max=\"10\"");
    Set(kCutoffId, 0.05f);
    // Same order as for the comb: write the parameter, rebuild, then read the top, because the
    // write alone does not move the scale.
    const auto topAtResonance = [&](float resonance) {
        Set(kResonanceId, resonance);
        screen.RebuildCurveIfNeeded();
        return screen.GetDbRange().GetMax();
    };
    const auto largest = [&] { return *std::max_element(screen.GetValues().begin(), screen.GetValues().end()); };
    const float high = topAtResonance(1.0f);
    // An assertion, because the next check proves adaptation only if the peak really exceeds the
    // configured top.
    ASSERT_GT(largest(), 10.0f) << "a resonant peak above the configured top";
    EXPECT_FLOAT_EQ(high, largest() + 3.0f);
    // Holds only while the largest value is at most 7 dB, since 3 dB are added before the
    // comparison with 10.
    EXPECT_FLOAT_EQ(topAtResonance(0.0f), 10.0f) << "without the peak the configured top again";
}

TEST_F(FilterScreenBase, OutOfScaleAndNonFiniteValuesSitOutsideTheArea)
{
    // Before its first "Freq" the comb's response is not a number: drawn below the scale.
    auto& comb = MakeScreen<CombFilterScreen>("filterscreen_comb", BaseRoles());
    comb.RebuildCurveIfNeeded();
    // Comes before the loop because size() - 6 is unsigned and would wrap around for an empty
    // polygon.
    ASSERT_FALSE(comb.GetFillPolygon().empty());
    // The polygon is a flat list of x, y pairs, so odd indices are heights. The last six floats
    // are the closing corners and are left out.
    for (std::size_t i = 1; i < comb.GetFillPolygon().size() - 6; i += 2)
        ASSERT_FLOAT_EQ(comb.GetFillPolygon()[i], -IFilterScreen::kOutsideMargin) << i;
    // The line must contain no NaN although every computed value is one: the conversion to heights
    // has to replace them before drawing.
    for (const float v : comb.GetLineStrip())
        ASSERT_TRUE(std::isfinite(v));

    struct Case
    {
        float value;
        float y;
    };
    // The default scale spans 140 dB over 100 pixels with y growing upwards: -10 dB is (70 / 140)
    // * 100 = 50. Both ends are still inside; anything beyond them, infinity included, goes 10
    // pixels outside, and NaN counts as too low.
    for (const Case c : {Case{-81.0f, -10.0f}, Case{61.0f, 110.0f}, Case{-80.0f, 0.0f}, Case{60.0f, 100.0f},
                         Case{-10.0f, 50.0f}, Case{NAN, -10.0f}, Case{INFINITY, 110.0f}})
        EXPECT_FLOAT_EQ(comb.ValueToY(c.value), c.y) << c.value;

    // The fill closes along the bottom edge: (2 w, 0), (0, 0), (0, first y).
    const std::vector<float>& fill = comb.GetFillPolygon();
    // 400 points of two floats each, plus three closing points, make 806.
    ASSERT_EQ(fill.size(), 2 * 400u + 6u);
    // The x coordinates run to 400 on a 200-pixel screen because they count points, two per pixel.
    // The final -10 repeats the first point's height, which is below the scale for this comb.
    EXPECT_THAT(std::vector<float>(fill.end() - 6, fill.end()), ElementsAre(400.0f, 0.0f, 0.0f, 0.0f, 0.0f, -10.0f));
}

TEST_F(FilterScreenBase, ZeroWidthHasNoCurveAndRebuildsEveryFrame)
{
    auto& screen = Multimode(BaseRoles());
    screen.setSize(0, 100);
    screen.RebuildCurveIfNeeded();
    // Taken after one rebuild at zero width, so the expected increase of one belongs to the second
    // call alone. With a usable width that second call would do nothing.
    const int rebuilds = screen.GetRebuildCount();
    screen.RebuildCurveIfNeeded();
    EXPECT_TRUE(screen.GetLineStrip().empty());
    EXPECT_TRUE(screen.GetFillPolygon().empty());
    EXPECT_EQ(screen.GetRebuildCount(), rebuilds + 1);
}

TEST_F(FilterScreenBase, DragsLockAnAxisAndMoveTheContinuousTwins)
{
    auto& screen = Multimode(BaseRoles());
    const juce::Point<float> down{100.0f, 50.0f};
    struct Step
    {
        juce::Point<float> at;
        float cutoff;    // Cutoff_Cont after the step
        float resonance; // Resonance_Cont after the step
    };
    // The expected values below are written in pixels times this factor, so each row can be
    // checked against the pointer's path. Every move is measured from the previous event, not from
    // the press.
    constexpr float p = ScreenDrag::kPerPixel;
    // Diagonal within 15 pixels: nothing. Past 15 sideways (horizontal wins): re-anchored, no
    // move. Then sideways moves; a vertical move switches only past |dx| + 1; back sideways
    // only with |dx| >= |dy| + 2.
    const Step steps[] = {
        {{112.0f, 38.0f}, 0.05f, 0.5f},
        {{117.0f, 34.0f}, 0.05f, 0.5f},
        {{127.0f, 34.0f}, 0.05f + 10 * p, 0.5f},
        {{128.0f, 32.0f}, 0.05f + 11 * p, 0.5f},     // |dy| 2 <= |dx| 1 + 1: still sideways
        {{129.0f, 29.0f}, 0.05f + 11 * p, 0.5f + 3 * p}, // |dy| 3 > 1 + 1: vertical
        {{131.0f, 28.0f}, 0.05f + 11 * p, 0.5f + 4 * p}, // |dx| 2 < 1 + 2: still vertical
        {{134.0f, 28.0f}, 0.05f + 14 * p, 0.5f + 4 * p}, // |dx| 3 >= 0 + 2: sideways again
    };
    Press(screen, down);
    // At the second step both axes are past 15 pixels (17 and 16); sideways wins because it is
    // tested first. At the fourth, the 2 pixels upwards are dropped, not saved for later: the next
    // step adds only its own 3 to the resonance.
    for (const Step& s : steps)
    {
        DragTo(screen, down, s.at);
        EXPECT_NEAR(Value(kCutoffContId), s.cutoff, 1e-5f) << s.at.toString();
        EXPECT_NEAR(Value(kResonanceContId), s.resonance, 1e-5f) << s.at.toString();
    }
    Release(screen, down, steps[6].at);
    // The plain roles draw; the twins do not move the drawing.
    EXPECT_FLOAT_EQ(screen.GetCutoff(), 1000.0f);

    // 750 pixels cover the whole range; past the ends the value is clamped.
    Set(kCutoffContId, 0.0f);
    // The press drops the axis lock of the previous drag, so this one has to pass the threshold
    // again. The 16 pixels to x = 116 do that and move nothing.
    Press(screen, down);
    DragTo(screen, down, {116.0f, 50.0f});
    // From the new anchor at 116 to 866 is 750 pixels, the full range. The comparison has a
    // tolerance because 750 times the rounded per-pixel factor need not be exactly 1.
    DragTo(screen, down, {866.0f, 50.0f});
    EXPECT_NEAR(Value(kCutoffContId), 1.0f, 1e-5f);
    DragTo(screen, down, {900.0f, 50.0f});
    EXPECT_FLOAT_EQ(Value(kCutoffContId), 1.0f);
    // 2900 pixels back would be a change of about -3.9, so the value stops at 0.
    DragTo(screen, down, {-2000.0f, 50.0f});
    EXPECT_FLOAT_EQ(Value(kCutoffContId), 0.0f);
    Release(screen, down, {-2000.0f, 50.0f});
}

TEST_F(FilterScreenBase, ADragIsOneGestureOnTheHostSide)
{
    // Ids outside the table go to the recording controllers, which journal their gestures.
    mPrepareBuilder = [](WidgetTestBuilder& builder) { builder.mParameters.mRecordGestures = true; };
    auto& screen = Multimode(Role(400, "Cutoff_Cont") + Role(401, "Resonance_Cont"));
    // Drops whatever building the screen wrote to the journal, so only the drag is examined.
    mBuilder->mParameters.mJournal.clear();
    const juce::Point<float> down{100.0f, 50.0f};
    Press(screen, down);
    DragTo(screen, down, {120.0f, 50.0f});
    DragTo(screen, down, {130.0f, 50.0f});
    DragTo(screen, down, {135.0f, 50.0f});
    Release(screen, down, {135.0f, 50.0f});
    std::vector<std::string> edits;
    // rfind with position 0 is a prefix test: it keeps the gesture and write lines and skips other
    // journal entries.
    for (const std::string& line : mBuilder->mParameters.mJournal)
        if (line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0 || line.rfind("set", 0) == 0)
            edits.push_back(line);
    // Five lines fit one begin, one write for each of the three drag events and one end. The first
    // drag only crosses the threshold, so its write carries a move of 0 pixels.
    ASSERT_EQ(edits.size(), 5u) << ::testing::PrintToString(edits);
    EXPECT_EQ(edits.front(), "begin 400");
    EXPECT_THAT(edits[1], HasSubstr("set 400"));
    // The gesture must close on the parameter that opened it; 401 is never dragged because the
    // pointer stays at the same height.
    EXPECT_EQ(edits.back(), "end 400");
}

TEST_F(FilterScreenBase, SlotsAndCreationErrors)
{
    auto& screen = Multimode(BaseRoles(), "alpha-color=\"#FF0000\" pretty-alpha-amount=\"2\"");
    EXPECT_EQ(screen.GetAlphaColour(), juce::Colour(0xFFFF0000u));
    // An amount of 2 is out of range. Clamped to 1 it leaves the configured red fully opaque.
    EXPECT_EQ(screen.FillColour(juce::Colours::white), juce::Colour(0xFFFF0000u)) << "alpha clamped to 1";
    using SetText = void(const std::string&);
    // The slot takes the colour without a leading "#", and eight digits put the alpha first: 80 is
    // about half opaque green.
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(screen, "SetAlphaColor", std::string("8000FF00")));
    EXPECT_EQ(screen.GetAlphaColour(), juce::Colour(0x8000FF00u));
    DeclarativeUI::CallSlot<SetText>(screen, "SetAlphaColor", std::string("not hex"));
    // Unreadable text does not keep the previous colour: the result is white with zero alpha.
    EXPECT_EQ(screen.GetAlphaColour(), juce::Colour(0x00FFFFFFu));
    // Unset: the fill takes the foreground colour at the "pretty-alpha-amount".
    auto& plain = Multimode(BaseRoles());
    // 102 of 255 is 0.4, the amount in force when the attribute is absent.
    EXPECT_EQ(plain.FillColour(juce::Colours::white), juce::Colours::white.withAlpha(static_cast<std::uint8_t>(102)));

    struct Case
    {
        std::string tag;
        std::string attributes;
        std::string error;
    };
    const Case cases[] = {{"filterscreen_multimode", "mode=\"eLP99\"", "Unknown filter mode eLP99"},
                          {"filterscreen_multimode", "line-thickness=\"1000000000000000000000000000000000000000\"", "too big"}};
    for (const Case& c : cases)
    {
        const std::string built = BuildScreen(c.tag, BaseRoles(), c.attributes);
        // Joins the text returned by the build with the builder's last error, so the expected
        // message may arrive by either way.
        const std::string error = built + " | " + mBuilder->GetLastError();
        EXPECT_THAT(error, HasSubstr(c.error)) << c.attributes;
        EXPECT_EQ(mBuilder->FindComponent("s"), nullptr) << c.attributes;
    }
    // Repeats the unknown mode to check where the error is reported from, which the loop above
    // does not look at.
    ExpectLocatedText(BuildScreen("filterscreen_multimode", BaseRoles(), "mode=\"eLP99\""), "Unknown filter mode eLP99",
                      "jucecorvanelib/src/widgets/filterScreen/MultiModeBiquadScreen");
}

TEST_F(FilterScreenBase, ModeSlotsOfTheSecondOrderModels)
{
    using SetText = void(const std::string&);
    auto& slotted = Multimode(BaseRoles(), "slotModeOnly=\"1\"");
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(slotted, "SetMode", std::string("eHP12")));
    // The name sets the type number and the filter family together.
    EXPECT_EQ(slotted.GetType(), 5);
    EXPECT_EQ(slotted.GetFamily(), MultiModeBiquadScreen::kHighPass);
    {
        // Thrown on the message loop the error would end the program: it is logged instead.
        LogCapture log({"gui"});
        DeclarativeUI::CallSlot<SetText>(slotted, "SetMode", std::string("eLP99"));
        // The failed call must leave the earlier eHP12 in place, so the name is looked up before
        // anything is stored.
        EXPECT_EQ(slotted.GetType(), 5);
        EXPECT_TRUE(log.Contains("s: Unknown filter mode eLP99"));
    }
    // The slot marks the curve without a frame; the next bound update asks for one, changed or not.
    slotted.RebuildCurveIfNeeded();
    const int frames = slotted.GetFrameRequestCount();
    slotted.UpdateViewFromModel(kCutoffId);
    EXPECT_EQ(slotted.GetFrameRequestCount(), frames) << "nothing pending, nothing changed: no frame";
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(slotted, "SetMode", std::string("eLP12")));
    EXPECT_EQ(slotted.GetFrameRequestCount(), frames);
    slotted.UpdateViewFromModel(kCutoffId);
    EXPECT_EQ(slotted.GetFrameRequestCount(), frames + 1) << "the pending rebuild asks for its frame";
    auto& unslotted = Multimode(BaseRoles());
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(unslotted, "SetMode", std::string("eHP12")));
    // The call itself succeeds because the slot is registered either way, but the type stays at
    // its starting value of 1.
    EXPECT_EQ(unslotted.GetType(), 1) << "the slot acts only with slotModeOnly";

    auto& sem = MakeScreen<SemFilterScreen>("filterscreen_sem", BaseRoles());
    struct SemCase
    {
        const char* mode;
        bool bandPass;
        float morph;
    };
    // "ring" follows "lp" and has to show the same state, which is how an unknown name is seen to
    // change nothing.
    for (const SemCase c : {SemCase{"hp", false, 1.0f}, SemCase{"bp", true, 0.0f}, SemCase{"notch", false, 0.5f},
                            SemCase{"lp", false, 0.0f}, SemCase{"ring", false, 0.0f}})
    {
        // Clears the dirty mark before each call, so the check at the end of the loop sees only
        // the effect of that one name.
        sem.RebuildCurveIfNeeded();
        ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(sem, "SetMode", std::string(c.mode)));
        EXPECT_EQ(sem.IsBandPass(), c.bandPass) << c.mode;
        EXPECT_FLOAT_EQ(sem.GetMorph(), c.morph) << c.mode;
        EXPECT_TRUE(sem.IsDirty()) << c.mode << ": the curve is rebuilt whatever the name";
    }
    Continuous(kModelFirstId, "Mode", 0.0f, {});
    auto& boundSem = MakeScreen<SemFilterScreen>("filterscreen_sem", BaseRoles() + Role(kModelFirstId, "Mode"));
    // CallSlot returns false when no slot of that name and signature is registered.
    EXPECT_FALSE(DeclarativeUI::CallSlot<SetText>(boundSem, "SetMode", std::string("hp"))) << "a bound mode has no slot";

    auto& surgeon = MakeScreen<SurgeonFilterScreen>("filterscreen_surgeon", BaseRoles());
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(surgeon, "SetMode", std::string("eNotch")));
    EXPECT_EQ(surgeon.GetMode(), SurgeonFilterScreen::kNotchMode);
    DeclarativeUI::CallSlot<SetText>(surgeon, "SetMode", std::string("eRing"));
    EXPECT_EQ(surgeon.GetMode(), SurgeonFilterScreen::kNotchMode) << "unknown names are ignored";
}

TEST_F(FilterScreenBase, MultimodeTypeFamilyAndSlopeParameters)
{
    const std::int32_t type = kModelFirstId, family = kModelFirstId + 1, slope = kModelFirstId + 2;
    Discrete(type, "Type", 17, 1);
    Discrete(family, "Family", 5, 0);
    Discrete(slope, "Slope", 3, 0);
    const std::string roles = BaseRoles() + Role(type, "Type") + Role(family, "Family") + Role(slope, "Slope");
    auto& screen = Multimode(roles, "adaptative-y-axis=\"1\" dB-scale-max=\"10\"");
    Set(kCutoffId, 0.05f);
    Set(kResonanceId, 1.0f);
    // Settles the curve first, so the dirty check in the first row cannot pass because of the
    // cutoff and resonance writes.
    screen.RebuildCurveIfNeeded();
    struct Case
    {
        std::int32_t id;
        int item;
        int type;
        int family;
        int slope;
    };
    // Family and slope take the step index as it is; a type sets both (type 0 keeps the slope).
    for (const Case& c : {Case{family, 2, 1, MultiModeBiquadScreen::kBandPass, 0},
                          Case{slope, 1, 1, MultiModeBiquadScreen::kBandPass, 1},
                          Case{type, 7, 7, MultiModeBiquadScreen::kHighPass, 2},
                          Case{type, 0, 0, MultiModeBiquadScreen::kNotch, 2},
                          Case{type, 2, 2, MultiModeBiquadScreen::kLowPass, 1},
                          Case{slope, 2, 2, MultiModeBiquadScreen::kLowPass, 2}})
    {
        const float topBefore = screen.GetDbRange().GetMax();
        SetItem(c.id, c.item);
        EXPECT_EQ(screen.GetType(), c.type) << c.id << " " << c.item;
        EXPECT_EQ(screen.GetFamily(), c.family) << c.id << " " << c.item;
        EXPECT_EQ(screen.GetSlope(), c.slope) << c.id << " " << c.item;
        EXPECT_TRUE(screen.IsDirty()) << c.id << " " << c.item;
        screen.RebuildCurveIfNeeded();
        const float largest = *std::max_element(screen.GetValues().begin(), screen.GetValues().end());
        // The same rule as for the comb: the larger of the curve's top plus 3 dB and the
        // configured 10.
        EXPECT_FLOAT_EQ(screen.GetDbRange().GetMax(), std::max(largest + 3.0f, 10.0f))
            << c.id << " " << c.item << ": the top follows the new curve (was " << topBefore << ")";
    }
    // Three resonant low-pass sections peak higher than the configured top.
    EXPECT_GT(screen.GetDbRange().GetMax(), 13.0f);

    // With slotModeOnly the type parameter is not followed; family and slope still are.
    auto& slotted = Multimode(roles, "slotModeOnly=\"1\"");
    SetItem(type, 7);
    // The parameter moved to 7, yet type and family keep their starting values; the slope written
    // next is taken over.
    EXPECT_EQ(slotted.GetType(), 1);
    EXPECT_EQ(slotted.GetFamily(), MultiModeBiquadScreen::kLowPass);
    SetItem(slope, 2);
    EXPECT_EQ(slotted.GetSlope(), 2);
}

TEST_F(FilterScreenBase, SurgeonModeOutsideItsFourDrawsNothing)
{
    // Six items let the parameter reach index 5, beyond the four modes the response knows.
    Discrete(kModelFirstId, "Mode", 6, 0);
    auto& surgeon = MakeScreen<SurgeonFilterScreen>("filterscreen_surgeon", BaseRoles() + Role(kModelFirstId, "Mode"));
    surgeon.RebuildCurveIfNeeded();
    // Shows that the buffer held non-zero values before the mode changed, so the zeros found later
    // cannot be left over from a curve that was flat anyway.
    ASSERT_LT(surgeon.GetValues().back(), -1.0f) << "the low-pass falls at the top of the axis";
    SetItem(kModelFirstId, 5);
    // The index is stored unchecked; it is the response computation that returns early for it.
    EXPECT_EQ(surgeon.GetMode(), 5);
    surgeon.RebuildCurveIfNeeded();
    ASSERT_FALSE(surgeon.GetValues().empty());
    // Exact zero is expected because the model writes nothing, which also shows that the buffer
    // was cleared before the model was asked.
    for (const float v : surgeon.GetValues())
        ASSERT_EQ(v, 0.0f) << "no value written";
}

TEST_F(FilterScreenBase, ClusterCountAndModeSlot)
{
    auto& cluster = MakeScreen<ClusterFilterScreen>("filterscreen_cluster", BaseRoles());
    using SetText = void(const std::string&);
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(cluster, "SetMode", std::string("eBP24")));
    EXPECT_EQ(cluster.GetMode(), ClusterFilterScreen::kBP24);
    DeclarativeUI::CallSlot<SetText>(cluster, "SetMode", std::string("eUnknown"));
    EXPECT_EQ(cluster.GetMode(), ClusterFilterScreen::kBP24);
    // No rebuild runs in this test, so the mark set by the first call is still pending after the
    // unknown name.
    EXPECT_TRUE(cluster.IsDirty());
}

TEST_F(FilterScreenBase, PhaserOrderSlotSetsTheStagesWhileOrderIsUnbound)
{
    using SetOrder = void(int);
    auto& phaser = MakeScreen<PhaserFilterScreen>("filterscreen_phaser", BaseRoles());
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetOrder>(phaser, "SetOrder", 6));
    EXPECT_EQ(phaser.GetStages(), 6) << "the argument is the stage count itself";
    EXPECT_TRUE(phaser.IsDirty());
    // Clears the mark from the first call; without this, the check that a repeated count leaves
    // the screen settled could not succeed.
    phaser.RebuildCurveIfNeeded();
    DeclarativeUI::CallSlot<SetOrder>(phaser, "SetOrder", 6);
    EXPECT_FALSE(phaser.IsDirty()) << "the same count changes nothing";
    DeclarativeUI::CallSlot<SetOrder>(phaser, "SetOrder", 3);
    // An odd count is accepted through the slot, whereas the bound parameter yields only even
    // ones.
    EXPECT_EQ(phaser.GetStages(), 3);
    EXPECT_TRUE(phaser.IsDirty());

    Discrete(kModelFirstId, "Order", 4, 1);
    auto& bound = MakeScreen<PhaserFilterScreen>("filterscreen_phaser", BaseRoles() + Role(kModelFirstId, "Order"));
    // Item 1 of the bound parameter stands for 2 * 1 + 2 = 4 stages, unlike the slot, which takes
    // the count directly.
    EXPECT_EQ(bound.GetStages(), 4);
    EXPECT_FALSE(DeclarativeUI::CallSlot<SetOrder>(bound, "SetOrder", 10)) << "no slot while Order is bound";
    EXPECT_EQ(bound.GetStages(), 4);
}

TEST_F(FilterScreenBase, DragRolesOfTheModelScreens)
{
    // Each model's own roles get their own ids, so a screen dragging the wrong role shows another id.
    for (std::int32_t id = kModelFirstId; id < kModelFirstId + 5; ++id)
    {
        // All five are continuous with the same value, so a screen can be told apart only by the
        // id it returns.
        Continuous(id, "Model " + std::to_string(id), 0.5f, {});
    }
    const std::string comb = Role(kModelFirstId, "Freq") + Role(kModelFirstId + 1, "Freq_Cont") +
                             Role(kModelFirstId + 2, "Gain") + Role(kModelFirstId + 3, "Gain_Cont") +
                             Role(kModelFirstId + 4, "FeedFwd");
    const std::string formant = Role(kModelFirstId, "FreqShift") + Role(kModelFirstId + 1, "FreqShift_Cont") +
                                Role(kModelFirstId + 2, "Q") + Role(kModelFirstId + 3, "Q_Cont") +
                                Role(kModelFirstId + 4, "Vowel");
    struct Case
    {
        // A function rather than a screen, so that each screen is built inside the loop just
        // before its ids are read.
        std::function<IFilterScreen&()> make;
        std::int32_t horizontal;
        std::int32_t vertical;
        const char* screen;
    };
    const Case cases[] = {
        {[&]() -> IFilterScreen& { return MakeScreen<CombFilterScreen>("filterscreen_comb", BaseRoles() + comb); },
         kModelFirstId + 1, kModelFirstId + 3, "comb"},
        {[&]() -> IFilterScreen& {
             return MakeScreen<FormantFilterScreen>("filterscreen_formant", BaseRoles() + formant);
         },
         kModelFirstId + 1, kModelFirstId + 3, "formant"},
        {[&]() -> IFilterScreen& {
             return MakeScreen<PhaserFilterScreen>("filterscreen_phaser", BaseRoles() + Role(kModelFirstId, "Order"));
         },
         kCutoffContId, kModelFirstId, "phaser"},
        {[&]() -> IFilterScreen& {
             return MakeScreen<ClusterFilterScreen>("filterscreen_cluster",
                                                    BaseRoles() + Role(kModelFirstId, "Mode") +
                                                        Role(kModelFirstId + 1, "Spread") +
                                                        Role(kModelFirstId + 2, "NbFilters"));
         },
         kCutoffContId, kResonanceContId, "cluster"},
    };
    for (const Case& c : cases)
    {
        IFilterScreen& screen = c.make();
        EXPECT_EQ(screen.GetHorizontalDragParameterId(), c.horizontal) << c.screen;
        EXPECT_EQ(screen.GetVerticalDragParameterId(), c.vertical) << c.screen;
    }
}

TEST_F(FilterScreenBase, SurgeonDragsItsWidthOnlyInTheModesThatHaveOne)
{
    Continuous(kModelFirstId + 1, "Width", 0.5f, {});
    Continuous(kModelFirstId + 2, "Width cont", 0.5f, {});
    auto& surgeon = MakeScreen<SurgeonFilterScreen>(
        "filterscreen_surgeon", BaseRoles() + Role(kModelFirstId + 1, "Width") + Role(kModelFirstId + 2, "Width_Cont"));
    using SetText = void(const std::string&);
    struct Case
    {
        const char* mode;
        std::int32_t vertical;
        float width; // the width parameter at 0.5, re-read through the notch range or else the band range
    };
    // The notch comes first because the screen starts as a low-pass and naming the current mode
    // returns early. Position 0.5 gives 5 + 0.5 * 45 = 27.5 in the notch range and 70 + 0.5 * 130
    // = 135 in the other; returning to the notch makes the next width change visible.
    for (const Case c : {Case{"eNotch", kModelFirstId + 2, 27.5f}, Case{"eLP", -1, 135.0f},
                         Case{"eNotch", kModelFirstId + 2, 27.5f}, Case{"eBP", kModelFirstId + 2, 135.0f},
                         Case{"eHP", -1, 135.0f}})
    {
        ASSERT_TRUE(DeclarativeUI::CallSlot<SetText>(surgeon, "SetMode", std::string(c.mode)));
        // The low-pass and high-pass still re-read their width, but report -1 so that a vertical
        // drag has nothing to move.
        EXPECT_EQ(surgeon.GetVerticalDragParameterId(), c.vertical) << c.mode;
        EXPECT_NEAR(surgeon.GetWidth(), c.width, 1e-3f) << c.mode;
    }
}

TEST_F(FilterScreenBase, SoftwarePictureShowsCurveFillAndShadows)
{
    const std::string look = "mode=\"eLP12\" with-q=\"1\" dB-scale-min=\"-40\" dB-scale-max=\"40\" "
                             "alpha-color=\"#00FF00\" fg-color=\"#FF0000\"";
    auto& screen = Multimode(BaseRoles(), look);
    Set(kResonanceId, 0.707f);
    Set(kCutoffId, 0.5f); // 10 kHz: flat at 0 dB across the left half
    const juce::Image picture = Draw(screen);
    KeepWidgetSnapshot(picture, "filterscreen_lowpass");
    // On the -40..40 scale 0 dB lies at half the height, row 50 of 100, where the red line is
    // expected.
    const juce::Colour onCurve = picture.getPixelAt(100, 50);
    EXPECT_GT(onCurve.getRed(), 200) << onCurve.toString();
    // Under the curve the fill colour, fading out towards 15 % of the height from the bottom.
    const juce::Colour under = picture.getPixelAt(100, 60);
    const juce::Colour low = picture.getPixelAt(100, 80);
    EXPECT_GT(under.getGreen(), 0) << under.toString();
    // Row 60 is nearer to the curve than row 80, so it must be the more opaque one. Row 95 lies
    // within the bottom 15 %, where the fill has fully vanished.
    EXPECT_GT(under.getAlpha(), low.getAlpha());
    EXPECT_EQ(picture.getPixelAt(100, 95).getAlpha(), 0);
    // Above the curve nothing.
    EXPECT_EQ(picture.getPixelAt(100, 20).getAlpha(), 0) << picture.getPixelAt(100, 20).toString();

    // The shadows darken the edges, 30 pixels deep.
    auto& shaded = Multimode(BaseRoles(), look + " draw-shadows=\"1\"");
    const juce::Image withShadows = Draw(shaded);
    // All four points sampled lie above the curve, where the plain picture is empty, so any alpha
    // here comes from the shadows. Rows 1 and 31 bracket the depth of the top shadow, columns 0
    // and 31 that of the left one.
    EXPECT_GT(withShadows.getPixelAt(0, 20).getAlpha(), 130);
    EXPECT_GT(withShadows.getPixelAt(100, 1).getAlpha(), 130);
    EXPECT_EQ(withShadows.getPixelAt(100, 31).getAlpha(), 0);
    EXPECT_EQ(withShadows.getPixelAt(31, 40).getAlpha(), 0);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
