// The ADSR editor built by the real builder road on recording controllers: the elements the
// builder must refuse, where the points sit for the bound roles, drags written as one gesture,
// the curve handles, the signals, the feedback dot following the running phase, and the
// tracer's polyline and clock.

#include "jucecorvanelib/src/widgets/functioneditor/ADSREnvelope.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include "basictools/math/mapping/MapRangeWithCurve.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <map>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// Role name -> parameter id; the phase parameter is discrete with six items.
const std::map<std::string, std::int32_t> kIds = {
    {"attack", 20},         {"decay", 21},       {"sustain", 22},  {"release", 23},
    {"delay", 24},          {"peak", 28},        {"initialPeak", 29}, {"releaseLevel", 30},
    {"feedback_current_phase", 31}, {"feedback_phase_position", 32}, {"edited_point", 33},
    {"amplitudeStart", 34}, {"feedback_value", 35}, {"att_curve", 25}, {"dec_curve", 26}, {"rel_curve", 27}};
constexpr std::int32_t kPhaseId = 31;

const std::vector<std::string> kRequired = {"attack", "decay", "sustain", "release"};

/// A 400 x 240 editor with 20 px points.
class ADSREditing : public test::StandAloneFixture
{
protected:
    void SetUp() override
    {
        StandAloneFixture::SetUp();
        mItemCounts[kPhaseId] = 6;
    }
    static std::string Xml(const std::vector<std::string>& roles, const std::string& attributes = {})
    {
        std::string xml =
            R"(<adsrenvelope title="adsr" x="0" y="0" w="400" h="240" point-size="20" )" + attributes + ">";
        for (const std::string& role : roles)
            xml += "<multiple_params title=\"" + role + "\" param=\"" + std::to_string(kIds.at(role)) + "\"/>";
        return xml + "</adsrenvelope>";
    }
    static std::vector<std::string> With(std::vector<std::string> extra)
    {
        extra.insert(extra.begin(), kRequired.begin(), kRequired.end());
        return extra;
    }
    /// The editor with every bound role at `value`, laid out again.
    ADSREnvelope& Make(const std::vector<std::string>& roles, const std::string& attributes = {}, float value = 1.0f)
    {
        EXPECT_TRUE(Build(Xml(roles, attributes))) << mBuilder->GetLastError();
        ADSREnvelope& editor = Find<ADSREnvelope>("adsr");
        for (int role = 0; role < ADSREnvelope::kRoleCount; ++role)
            if (editor.GetRoleParamIds()[static_cast<std::size_t>(role)] >= 0)
                Rec(editor, role).mValue = role == ADSREnvelope::kFeedbackPhase ? 0.0f : value;
        editor.UpdateChildrenBounds();
        Take();
        return editor;
    }
    static int CentreX(ADSREnvelope& e, int point) { return e.GetPoint(point).getBounds().getCentreX(); }
    static int CentreY(ADSREnvelope& e, int point) { return e.GetPoint(point).getBounds().getCentreY(); }
    static void Set(ADSREnvelope& e, int role, float value)
    {
        Rec(e, role).mValue = value;
        e.UpdateViewFromModel(e.GetRoleParamIds()[static_cast<std::size_t>(role)]);
    }
    /// Press, drag to each centre, release, as the point hands them to its owner.
    static void DragPoint(ADSREnvelope& e, int index, const std::vector<juce::Point<int>>& centres,
                          juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        DraggablePoint& point = e.GetPoint(index);
        const juce::MouseEvent event = MouseOn(point, {0.0f, 0.0f}, {0.0f, 0.0f}, mods);
        const juce::Point<int> from = point.getBounds().getCentre();
        e.PointPressed(&point, index, from, event);
        for (const juce::Point<int> c : centres)
            e.PointDragged(&point, index, c, event);
        e.PointReleased(&point, index, centres.empty() ? from : centres.back(), event);
    }
};

TEST_F(ADSREditing, TheBuilderRefusesBadElementsWithTheirExactTexts)
{
    struct Case
    {
        std::vector<std::string> roles;
        std::string attributes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"attack", "decay", "sustain"}, "", "adsr: Missing required parameter ."},
        {With({"feedback_value", "feedback_phase_position"}), "",
         "(adsr) can't use both feedback_value and feedback_phase_position"},
        {With({"feedback_current_phase"}), "", "(built)"},
        {With({}), R"(feedback-type="dot")", "[ADSR] Unknown feedback type dot"},
        {With({}), R"(vertical-grid="300")", "attribute vertical-grid too big: 300 (max 255)"},
        {With({}), R"(horizontal-grid="255")", "attribute horizontal-grid too big: 255 (max 254)"},
        // The leading attributes are read before the parameters are checked, the others after.
        {{"attack", "decay", "sustain"}, R"(index="3000000000")",
         "attribute index too big: 3000000000 (max 2147483647)"},
        {With({"feedback_value", "feedback_phase_position"}), "pretty-alpha-amount=\"1" + std::string(39, '0') + "\"",
         "attribute pretty-alpha-amount too big: inf (max 340282346638528859811704183484516925440.000000)"},
        {{"attack", "decay", "sustain"}, R"(vertical-grid="300")", "adsr: Missing required parameter ."},
    };
    for (const Case& c : cases)
    {
        // The whole text: the message alone, or followed only by its source location.
        const std::string error = BuildError(Xml(c.roles, c.attributes));
        const bool whole = error == c.error || (error.rfind(c.error + "(", 0) == 0 && error.back() == ')' &&
                                                error.find('(', c.error.size() + 1) == std::string::npos);
        EXPECT_TRUE(whole) << c.error << " / " << error;
    }
    // A phase parameter that is not discrete, and a parameter naming no role.
    mItemCounts.erase(kPhaseId);
    EXPECT_FALSE(BuildError(Xml(With({"feedback_current_phase"}))).empty());
    ExpectLocatedText(mBuilder->GetLastErrorMessage(), "[ADSR] Feedback Current Phase must be discrete",
                      "src/widgets/ADSREnvelope");
    const std::string unsupported = BuildError(
        R"(<adsrenvelope title="adsr" w="400" h="240"><multiple_params title="attack" param="20"/>)"
        R"(<multiple_params title="wobble" param="40"/></adsrenvelope>)");
    EXPECT_NE(unsupported.find("adsr : unsupported parameter wobble"), std::string::npos) << unsupported;
}

// The widgets scale has no bound of its own: only a factor whose 64-pixel point side would
// leave the int range (or NaN) is refused.
TEST_F(ADSREditing, AnyWidgetsScaleWhosePointSideFitsAnIntIsTaken)
{
    for (const char* scale : {"65", "100", "-2"})
        EXPECT_TRUE(Build(Xml(kRequired, std::string("widgets-scale=\"") + scale + "\""))) << scale << ": "
                                                                                             << mBuilder->GetLastError();
    EXPECT_FALSE(Build(Xml(kRequired, R"(widgets-scale="1e12")")));
    // A point size becomes whole pixels: one no int holds is refused.
    EXPECT_FALSE(Build(Xml(kRequired, R"(feedback-point-size="1e12")")));
    // Any index an int holds is taken, its fraction cut.
    EXPECT_TRUE(Build(Xml(kRequired, R"(index="2000000000.7")"))) << mBuilder->GetLastError();
}

TEST_F(ADSREditing, PointsFollowTheBoundRolesAndTheirFallbacks)
{
    {
        // Four roles: the segments at their largest take a third each, the peak sits on top.
        ADSREnvelope& e = Make(kRequired);
        EXPECT_FALSE(e.GetPoint(0).isVisible());
        EXPECT_FALSE(e.GetPoint(1).isVisible());
        EXPECT_EQ(CentreX(e, 1), 0);
        EXPECT_EQ(CentreX(e, 2), 133);
        EXPECT_EQ(CentreX(e, 3), 266);
        EXPECT_EQ(CentreX(e, 4), 399);
        EXPECT_EQ(CentreY(e, 2), 10);
        EXPECT_EQ(CentreY(e, 1), 240);
    }
    {
        // A delay: quarters, point 1 shown, point 0 hidden at the release level.
        ADSREnvelope& e = Make(With({"delay", "releaseLevel"}), "", 0.5f);
        EXPECT_TRUE(e.GetPoint(1).isVisible());
        EXPECT_FALSE(e.GetPoint(0).isVisible());
        EXPECT_EQ(CentreX(e, 1), 50);
        EXPECT_EQ(CentreX(e, 2), 100);
        EXPECT_EQ(CentreY(e, 0), CentreY(e, 4));
    }
    {
        // Rates: the largest rate is a zero-length segment.
        ADSREnvelope& e = Make(kRequired, R"(using-rates="1")");
        EXPECT_EQ(CentreX(e, 2), 0);
        Set(e, ADSREnvelope::kAttack, 0.0f);
        EXPECT_EQ(CentreX(e, 2), 133);
    }
}

TEST_F(ADSREditing, BipolarLevelsAreCentredOnTheMiddleLine)
{
    // A level's centre sits v x (H - s / 2) above the bottom, or v x (H - s) + s / 2 when bipolar
    // (s = 20); an unbound release level rests at the bottom, or on the middle line.
    const struct
    {
        bool bipolar;
        float sustain;
        int sustainY;
        int releaseY;
    } cases[] = {{false, 0.0f, 240, 240}, {false, 0.5f, 125, 240}, {false, 1.0f, 10, 240},
                 {true, 0.0f, 230, 120},  {true, 0.5f, 120, 120},  {true, 1.0f, 10, 120}};
    for (const auto& c : cases)
    {
        ADSREnvelope& e = Make(kRequired, c.bipolar ? R"(bipolar="1")" : "");
        Set(e, ADSREnvelope::kSustain, c.sustain);
        EXPECT_EQ(CentreY(e, 3), c.sustainY) << c.bipolar << " " << c.sustain;
        EXPECT_EQ(CentreY(e, 4), c.releaseY) << c.bipolar;
    }
}

TEST_F(ADSREditing, TimesFollowThePlainValueOrTheNormalisedOneAndRatesRunBackwards)
{
    // An attack over 10..20: at v = 0.25 its plain value is 12.5 of 20.
    const struct
    {
        const char* attributes;
        int x; ///< point 2's centre, a fraction of the 133.33 px time unit
    } cases[] = {
        {R"(linear-time="1")", 83},                    // 12.5 / 20
        {R"(linear-time="0")", 33},                    // 0.25
        {R"(linear-time="1" using-rates="1")", 50},    // (20 - 12.5) / 20
        {R"(linear-time="0" using-rates="1")", 100},   // 1 - 0.25
    };
    for (const auto& c : cases)
    {
        ADSREnvelope& e = Make(kRequired, c.attributes);
        Rec(e, ADSREnvelope::kAttack).mMapping =
            MappingTools::PotardMapper(10.0f, 20.0f, MappingTools::kMappingLinear, 1.0f);
        Set(e, ADSREnvelope::kAttack, 0.25f);
        EXPECT_EQ(CentreX(e, 2), c.x) << c.attributes;
    }
}

// A dragged time goes back through the mapping with "linear-time" (the fraction of the largest
// plain value) and runs backwards as a rate. Attack over 10..20; the time unit is 133.33 px.
TEST_F(ADSREditing, DraggedTimesGoBackThroughTheMappingAndRatesRunBackwards)
{
    const struct
    {
        const char* attributes;
        int x;         ///< point 2's dragged centre
        float written; ///< the attack's normalised value
    } cases[] = {
        {R"(linear-time="1")", 100, 0.5f},                   // 0.75 x 20 = 15
        {R"(linear-time="0")", 100, 0.75f},                  // the fraction itself
        {R"(linear-time="1" using-rates="1")", 33, 0.505f},  // (1 - 0.2475) x 20 = 15.05
        {R"(linear-time="0" using-rates="1")", 33, 0.7525f}, // 1 - 0.2475
        {R"(linear-time="1")", 40, 0.0f},                    // 6 lies below the range
    };
    for (const auto& c : cases)
    {
        ADSREnvelope& e = Make(kRequired, c.attributes, 0.5f);
        Rec(e, ADSREnvelope::kAttack).mMapping =
            MappingTools::PotardMapper(10.0f, 20.0f, MappingTools::kMappingLinear, 1.0f);
        DragPoint(e, 2, {{c.x, 120}});
        EXPECT_NEAR(Rec(e, ADSREnvelope::kAttack).mValue, c.written, 1e-3f) << c.attributes << " at " << c.x;
    }
}

// A change of any role places every curve handle on its segment again: half-way across, on the
// curve of the tension its role gives (curve roles over -10..10).
TEST_F(ADSREditing, EveryRoleChangeKeepsTheCurveHandlesOnTheirSegments)
{
    const std::vector<std::string> roles =
        With({"att_curve", "dec_curve", "rel_curve", "peak", "initialPeak", "releaseLevel", "delay"});
    const struct
    {
        int role;
        float value;
    } cases[] = {{ADSREnvelope::kAttack, 0.2f},      {ADSREnvelope::kDecay, 0.2f},
                 {ADSREnvelope::kSustain, 0.2f},     {ADSREnvelope::kRelease, 0.2f},
                 {ADSREnvelope::kDelay, 0.2f},       {ADSREnvelope::kAttackCurve, 0.7f},
                 {ADSREnvelope::kDecayCurve, 0.7f},  {ADSREnvelope::kReleaseCurve, 0.7f},
                 {ADSREnvelope::kPeak, 0.2f},        {ADSREnvelope::kInitialPeak, 0.9f},
                 {ADSREnvelope::kReleaseLevel, 0.9f}};
    for (const auto& c : cases)
    {
        ADSREnvelope& e = Make(roles, R"(allow-curve-edition="1")", 0.5f);
        std::array<float, 3> curves = {0.5f, 0.5f, 0.5f};
        for (int i = 0; i < 3; ++i)
        {
            Rec(e, ADSREnvelope::kAttackCurve + i).mMapping =
                MappingTools::PotardMapper(-10.0f, 10.0f, MappingTools::kMappingLinear, 1.0f);
            Set(e, ADSREnvelope::kAttackCurve + i, 0.5f);
        }
        Set(e, c.role, c.value);
        if (c.role >= ADSREnvelope::kAttackCurve && c.role <= ADSREnvelope::kReleaseCurve)
            curves[static_cast<std::size_t>(c.role - ADSREnvelope::kAttackCurve)] = c.value;
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_NE(e.GetSegment(i), nullptr);
            const juce::Point<int> at = e.GetSegment(i)->getBounds().getCentre();
            const int x1 = CentreX(e, i + 1), x2 = CentreX(e, i + 2);
            const int xm = x1 + (x2 - x1) / 2;
            const float tension = -10.0f + 20.0f * curves[static_cast<std::size_t>(i)];
            const float ym = MappingTools::MapRangeWithCurve(float(x1), float(CentreY(e, i + 1)), float(x2),
                                                             float(CentreY(e, i + 2)), float(xm), tension);
            EXPECT_EQ(at.x, xm) << "role " << c.role << ", handle " << i;
            EXPECT_NEAR(at.y, static_cast<int>(ym), 1) << "role " << c.role << ", handle " << i;
        }
    }
}

// A tension closer to 0 than 0.00001 is 0: the segment is drawn straight.
TEST_F(ADSREditing, ATinyTensionIsStraight)
{
    const struct
    {
        float value; ///< over -10..10
        bool curved;
    } cases[] = {{0.5000002f, false}, {0.5000012f, true}};
    for (const auto& c : cases)
    {
        ADSREnvelope& e = Make(With({"att_curve"}), "", 0.5f);
        Rec(e, ADSREnvelope::kAttackCurve).mMapping =
            MappingTools::PotardMapper(-10.0f, 10.0f, MappingTools::kMappingLinear, 1.0f);
        Set(e, ADSREnvelope::kAttackCurve, c.value);
        e.BuildTracerVertices();
        EXPECT_EQ(e.GetTracerVertexCount() > 5, c.curved) << c.value;
    }
}

TEST_F(ADSREditing, CurvedSegmentsFollowTheExponentialLawWithTheirOwnOrTheFakeTensions)
{
    struct Case
    {
        std::vector<std::string> curves; ///< bound curve roles, each at 0.5
        std::string attributes;
        std::array<float, 3> tensions; ///< attack, decay, release
    };
    const std::vector<Case> cases = {
        {{"att_curve"}, "", {0.5f, 0.0f, 0.0f}},
        {{}, R"(fake-decay-release-curve="2")", {0.0f, 2.0f, 2.0f}},
        {{}, R"(fake-decay-release-curve="2" fake-release-curve="-3")", {0.0f, 2.0f, -3.0f}},
        {{}, R"(fake-release-curve="-3")", {0.0f, 0.0f, -3.0f}},
        {{"dec_curve", "rel_curve"}, R"(fake-decay-release-curve="2" fake-release-curve="-3")", {0.0f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        ADSREnvelope& e = Make(With(c.curves), c.attributes, 0.5f);
        e.BuildTracerVertices();
        const std::vector<float>& v = e.GetTracerVertices();
        const float shift = e.GetScale() * 4.0f / 2.0f;
        for (int segment = 0; segment < 3; ++segment)
        {
            SCOPED_TRACE(c.attributes + " segment " + std::to_string(segment));
            const juce::Point<float> from(CentreX(e, segment + 1), CentreY(e, segment + 1));
            const juce::Point<float> to(CentreX(e, segment + 2), CentreY(e, segment + 2));
            const float span = to.x - from.x;
            ASSERT_GT(span, 10.0f);
            const float mid = from.x + std::floor(span / 2.0f);
            std::optional<float> y;
            for (int k = 0; k < e.GetTracerVertexCount(); ++k)
                if (std::abs(v[static_cast<std::size_t>(2 * k)] - shift - mid) < 1e-3f)
                    y = 240.0f - v[static_cast<std::size_t>(2 * k + 1)];
            const float t = c.tensions[static_cast<std::size_t>(segment)];
            if (t == 0.0f)
            {
                EXPECT_FALSE(y.has_value()) << "a straight segment has no vertex inside";
                continue;
            }
            ASSERT_TRUE(y.has_value()) << "a curved segment has one vertex per pixel";
            const float q = (mid - from.x) / span;
            const float expected = from.y + (to.y - from.y) * (std::exp(q * t) - 1.0f) / (std::exp(t) - 1.0f);
            EXPECT_NEAR(*y, expected, 0.01f);
        }
    }
}

TEST_F(ADSREditing, APointDragIsOneGesturePerParameter)
{
    ADSREnvelope& e = Make(With({"peak"}), "", 0.5f);
    // Far beyond the right edge: the attack is written at most at its largest value.
    DragPoint(e, 2, {{100, 120}, {5000, 120}});
    const std::vector<std::string> journal = TakeStarting("");
    std::vector<std::string> attack, peak;
    for (const std::string& line : journal)
    {
        if (line.find(" 20") != std::string::npos)
            attack.push_back(line);
        if (line.find(" 28") != std::string::npos)
            peak.push_back(line);
    }
    ASSERT_EQ(attack.size(), 4u);
    EXPECT_EQ(attack.front(), "begin 20");
    EXPECT_EQ(attack[2], "set 20 1.000000 notify");
    EXPECT_EQ(attack.back(), "end 20");
    ASSERT_EQ(peak.size(), 4u);
    EXPECT_EQ(peak.front(), "begin 28");
    EXPECT_EQ(peak.back(), "end 28");
}

TEST_F(ADSREditing, APressWritesTheEditedPointAndShiftDragKeepsTheNextPoint)
{
    struct Case
    {
        std::vector<std::string> roles;
        float edited;
    };
    for (const Case& c : std::vector<Case>{{With({"edited_point", "delay", "amplitudeStart"}), 0.75f},
                                           {With({"edited_point"}), 2.0f / 3.0f}})
    {
        ADSREnvelope& e = Make(c.roles, "", 0.5f);
        DragPoint(e, 3, {});
        EXPECT_NEAR(Rec(e, ADSREnvelope::kEditedPoint).mValue, c.edited, 1e-6f);
    }

    for (const bool enabled : {true, false})
    {
        ADSREnvelope& e = Make(kRequired, enabled ? R"(shift-drag-enable="1")" : "", 0.5f);
        const int decayX = CentreX(e, 3);
        DragPoint(e, 2, {{CentreX(e, 2) + 20, 100}}, juce::ModifierKeys::shiftModifier);
        if (enabled)
        {
            EXPECT_EQ(CentreX(e, 3), decayX);
            EXPECT_LT(Rec(e, ADSREnvelope::kDecay).mValue, 0.5f);
        }
        else
            EXPECT_FLOAT_EQ(Rec(e, ADSREnvelope::kDecay).mValue, 0.5f);
    }
}

TEST_F(ADSREditing, ShiftDragsStayWithinOneTimeUnitSoTheNextPointKeepsItsPlace)
{
    // Attack at its largest (133 px), decay half (67 px): a shift-drag of the attack point far to
    // the left stops one time unit before the decay point.
    ADSREnvelope& e = Make(kRequired, R"(shift-drag-enable="1")", 0.5f);
    Set(e, ADSREnvelope::kAttack, 1.0f);
    const int decayX = CentreX(e, 3);
    ASSERT_NEAR(decayX, 200, 1);
    DragPoint(e, 2, {{0, 100}}, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR(Rec(e, ADSREnvelope::kDecay).mValue, 1.0f, 1e-5f);
    EXPECT_NEAR(Rec(e, ADSREnvelope::kAttack).mValue, 0.5f, 0.01f);
    // The written values come back from the model: the decay point has not moved.
    e.UpdateViewFromModel(e.GetRoleParamIds()[ADSREnvelope::kAttack]);
    e.UpdateViewFromModel(e.GetRoleParamIds()[ADSREnvelope::kDecay]);
    EXPECT_NEAR(CentreX(e, 3), decayX, 1);
}

TEST_F(ADSREditing, DragsAreRecordedForTheAutoScrollAndTold)
{
    ADSREnvelope& e = Make(kRequired, "", 0.5f);
    EXPECT_EQ(e.GetDraggedComponent(0), nullptr);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(e.GetDraggedComponent(i), &e.GetPoint(i)) << i;
    EXPECT_EQ(e.GetDraggedComponent(5), nullptr);
    EXPECT_EQ(e.GetLastDragIndex(), -1);

    struct Listener : ISmartComponentListener
    {
        void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) override { ++drags; }
        void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { ++ups; }
        int drags = 0;
        int ups = 0;
    } listener;
    e.AddListener(&listener);
    // The decay point (its predecessor at x = 66) dragged to x = 100: L = 34 / 133.3.
    DragPoint(e, 3, {{120, 100}, {100, 100}});
    EXPECT_EQ(e.GetLastDragIndex(), 3);
    EXPECT_EQ(e.GetLastDragX(), static_cast<int>(400.0f * 0.25f * (34.0f / (400.0f / 3.0f)) + 66.0f));
    EXPECT_NE(e.GetLastDragEvent(), nullptr);
    EXPECT_EQ(listener.drags, 2);
    EXPECT_EQ(listener.ups, 1);
    e.RemoveListener(&listener);
}

TEST_F(ADSREditing, TheStartPointReleasesItsGestureWithoutTellingTheListeners)
{
    ADSREnvelope& e = Make(With({"delay", "amplitudeStart"}), "", 0.5f);
    struct Listener : ISmartComponentListener
    {
        void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { ++ups; }
        int ups = 0;
    } listener;
    e.AddListener(&listener);
    for (const int index : {0, 1, 2, 3, 4})
    {
        listener.ups = 0;
        DragPoint(e, index, {{CentreX(e, index), 100}});
        EXPECT_EQ(listener.ups, index == 0 ? 0 : 1) << index;
        const std::vector<std::string> journal = Take();
        ASSERT_FALSE(journal.empty()) << index;
        EXPECT_EQ(journal.back().rfind("end ", 0), 0u) << index << ": the gesture is closed";
    }
    e.RemoveListener(&listener);
}

TEST_F(ADSREditing, TheStartPointHasItsOwnLevelWheneverAmplitudeStartIsBound)
{
    // No delay: point 0 is hidden, yet it is where the path starts, at "amplitudeStart".
    ADSREnvelope& e = Make(With({"amplitudeStart", "releaseLevel"}), "", 0.5f);
    EXPECT_FALSE(e.GetPoint(0).isVisible());
    struct Case
    {
        int role;
        float value;
        int startY; ///< 240 - value x (240 - 20 / 2), truncated
        int endY;
    };
    const std::vector<Case> cases = {{ADSREnvelope::kAmplitudeStart, 1.0f, 10, 125},
                                     {ADSREnvelope::kReleaseLevel, 0.0f, 10, 240},
                                     {ADSREnvelope::kAmplitudeStart, 0.25f, 182, 240}};
    for (const Case& c : cases)
    {
        Set(e, c.role, c.value);
        EXPECT_EQ(CentreY(e, 0), c.startY) << c.role << " " << c.value;
        EXPECT_EQ(CentreY(e, 4), c.endY) << c.role << " " << c.value;
    }
}

TEST_F(ADSREditing, DraggedLevelsFollowTheLevelMappingAndThePlateauIsLeftOutOfTheRelease)
{
    struct Case
    {
        std::vector<std::string> roles;
        std::string attributes;
        int point;
        int role; ///< the role read back
        int dx;   ///< the new centre: x from the previous point's centre (plus the plateau), y
        int y;
        float expected;
    };
    const std::vector<Case> cases = {
        // Levels: (240 - y) / 230, or (240 - y - 10) / 220 when bipolar.
        {kRequired, "", 3, ADSREnvelope::kSustain, 50, 125, 0.5f},
        {kRequired, "", 3, ADSREnvelope::kSustain, 50, 120, 120.0f / 230.0f},
        {kRequired, R"(bipolar="1")", 3, ADSREnvelope::kSustain, 50, 120, 0.5f},
        {kRequired, R"(bipolar="1")", 3, ADSREnvelope::kSustain, 50, 230, 0.0f},
        // The start point writes its own level.
        {With({"delay", "amplitudeStart"}), "", 0, ADSREnvelope::kAmplitudeStart, 0, 182, 58.0f / 230.0f},
        // With the line plateau the release is the distance past the plateau, in units of
        // (400 - 133.3) / 3 = 88.9 px.
        {kRequired, R"(sustain-style="line")", 4, ADSREnvelope::kRelease, 44, 200, 44.0f / (800.0f / 9.0f)},
    };
    for (const Case& c : cases)
    {
        ADSREnvelope& e = Make(c.roles, c.attributes, 0.5f);
        const int from = c.point == 0 ? 0 : CentreX(e, c.point - 1);
        const int plateau = c.point == 4 ? static_cast<int>(e.GetSustainWidth()) : 0;
        DragPoint(e, c.point, {{from + plateau + c.dx, c.y}});
        EXPECT_NEAR(Rec(e, c.role).mValue, c.expected, 0.012f) << c.attributes << " point " << c.point << " y " << c.y;
    }
}

TEST_F(ADSREditing, OnlyTheActiveEditorTakesHitsOnItsPointsShownOrNot)
{
    // Only the four required roles: points 0 and 1 are hidden at the bottom left.
    ADSREnvelope& e = Make(kRequired, R"(index="2")");
    ASSERT_FALSE(e.GetPoint(0).isVisible());
    struct Case
    {
        int status;
        juce::Point<int> at;
        bool hit;
    };
    const juce::Point<int> hiddenStart = e.GetPoint(0).getBounds().getCentre();
    const juce::Point<int> attack = e.GetPoint(2).getBounds().getCentre();
    const std::vector<Case> cases = {{3, hiddenStart, true}, {3, attack, true}, {3, {200, 120}, false},
                                     {2, attack, false},     {1, attack, false}, {0, attack, false}};
    using Status = void(int, int);
    for (const Case& c : cases)
    {
        // The slot addresses this editor as number index - 1; another number changes nothing.
        const int before = e.GetStatus();
        ASSERT_TRUE(CallSlot<Status>(e, "adsrenvelope_status", 0, c.status == before ? (before + 1) % 4 : c.status));
        EXPECT_EQ(e.GetStatus(), before);
        ASSERT_TRUE(CallSlot<Status>(e, "adsrenvelope_status", 1, c.status));
        EXPECT_EQ(e.GetStatus(), c.status);
        EXPECT_EQ(e.GetPoint(2).isVisible(), c.status == 3) << c.status;
        EXPECT_EQ(e.hitTest(c.at.x, c.at.y), c.hit) << c.status << " at " << c.at.toString();
    }
}

TEST_F(ADSREditing, TheLastPointPositionIsSentWhenAskedInTheShownStatuses)
{
    ADSREnvelope& e = Make(kRequired, R"(index="1")");
    ASSERT_NE(e.getParentComponent(), nullptr);
    const double parentWidth = e.getParentComponent()->getWidth();
    ASSERT_GT(parentWidth, 0.0);
    std::vector<double> sent;
    auto listen = test::ListenTo<void(double)>(e, "SendLastPtPosition", [&](double p) { sent.push_back(p); });
    struct Case
    {
        int status;
        float times; ///< every time role's value
        std::vector<double> sent;
    };
    const double right = (399 + 10) / parentWidth;
    const std::vector<Case> cases = {
        {3, 1.0f, {right}}, {2, 1.0f, {right}}, {1, 1.0f, {}}, {0, 1.0f, {}}, {3, 0.0f, {0.3}}};
    for (const Case& c : cases)
    {
        for (const int role : {ADSREnvelope::kAttack, ADSREnvelope::kDecay, ADSREnvelope::kRelease})
            Set(e, role, c.times);
        ASSERT_TRUE(CallSlot<void(int, int)>(e, "adsrenvelope_status", 0, c.status));
        sent.clear();
        ASSERT_TRUE(CallSlot<void()>(e, "LastPtPositionAsked"));
        ASSERT_EQ(sent.size(), c.sent.size()) << c.status << " " << c.times;
        if (!sent.empty())
        {
            EXPECT_NEAR(sent.front(), c.sent.front(), 1e-9) << c.status << " " << c.times;
        }
        // The points' own query gives the same position, but 0 where the signal would say 0.3.
        const double queried = c.sent.empty() || c.sent.front() == 0.3 ? 0.0 : c.sent.front();
        EXPECT_NEAR(e.GetLastPointPosition(), queried, 1e-6) << c.status << " " << c.times;
    }
    for (const int role : {ADSREnvelope::kAttack, ADSREnvelope::kDecay, ADSREnvelope::kRelease})
        Set(e, role, 1.0f);
    ASSERT_TRUE(CallSlot<void(int, int)>(e, "adsrenvelope_status", 0, 3));
    e.setVisible(false);
    EXPECT_EQ(e.GetLastPointPosition(), 0.0f) << "hidden";

    // A parent not laid out yet: a last point at the left edge still says 0.3.
    e.setVisible(true);
    e.getParentComponent()->setSize(0, e.getParentComponent()->getHeight());
    for (const int role : {ADSREnvelope::kAttack, ADSREnvelope::kDecay, ADSREnvelope::kRelease})
        Set(e, role, 0.0f);
    sent.clear();
    ASSERT_TRUE(CallSlot<void()>(e, "LastPtPositionAsked"));
    EXPECT_EQ(sent, std::vector<double>{0.3});
}

// Only the active editor's line glows, and only with "draw-glow": (56, 125) lies 8.7 px above
// the attack line, beyond the plain stroke.
TEST_F(ADSREditing, OnlyTheActiveLineGlows)
{
    const struct
    {
        int status;
        const char* glow;
        bool glows;
    } cases[] = {{3, "1", true}, {3, "0", false}, {2, "1", false}};
    for (const auto& c : cases)
    {
        ADSREnvelope& e = Make(kRequired, std::string(R"(fg-color="#FFFF0000" fill-below="0" draw-glow=")") +
                                              c.glow + "\"");
        e.SetStatus(c.status);
        const juce::Image image = DrawWidget(e);
        ASSERT_GT(image.getPixelAt(66, 125).getAlpha(), 0) << "the line itself";
        EXPECT_EQ(image.getPixelAt(56, 125).getAlpha() > 0, c.glows)
            << "status " << c.status << " glow " << c.glow;
    }
}

TEST_F(ADSREditing, EachStatusDrawsItsLineAndFillColours)
{
    // The attack line runs from (0, 240) to (133, 10): (66, 125) lies on it, (66, 200) below it.
    const juce::Colour red(0xFFFF0000u);
    const juce::Colour highlight(0x0000A8FFu);
    struct Case
    {
        int status;
        juce::Colour line; ///< drawn without fill
        juce::Colour fill; ///< transparent: no fill
    };
    const std::vector<Case> cases = {
        {3, red, red.withAlpha(std::uint8_t{26})},
        {2, highlight.withAlpha(std::uint8_t{153}), highlight.withAlpha(std::uint8_t{51})},
        {1, red.withAlpha(std::uint8_t{76}), red.withAlpha(std::uint8_t{51})},
        {0, juce::Colour(0x4C6551D0u), juce::Colour()},
    };
    const auto expectNear = [](juce::Colour got, juce::Colour want, const std::string& what) {
        EXPECT_NEAR(got.getAlpha(), want.getAlpha(), 1) << what;
        if (want.getAlpha() > 20)
        {
            EXPECT_NEAR(got.getRed(), want.getRed(), 8) << what;
            EXPECT_NEAR(got.getGreen(), want.getGreen(), 8) << what;
            EXPECT_NEAR(got.getBlue(), want.getBlue(), 8) << what;
        }
    };
    for (const bool fill : {false, true})
    {
        ADSREnvelope& e = Make(kRequired, std::string(R"(draw-glow="0" fg-color="#FFFF0000" fill-below=")") +
                                              (fill ? "1" : "0") + "\"");
        for (const Case& c : cases)
        {
            e.SetStatus(c.status);
            const juce::Image image = DrawWidget(e);
            const std::string what = "status " + std::to_string(c.status) + (fill ? " fill" : " line");
            if (fill)
            {
                expectNear(image.getPixelAt(66, 200), c.fill, what);
            }
            else
            {
                expectNear(image.getPixelAt(66, 125), c.line, what);
            }
        }
    }
    // With a feedback type the OpenGL pass draws it: the software drawing leaves the image empty.
    ADSREnvelope& traced = Make(kRequired, R"(draw-glow="0" fg-color="#FFFF0000" feedback-type="vertical-bar")");
    EXPECT_EQ(DrawWidget(traced).getPixelAt(66, 125).getAlpha(), 0);
    EXPECT_EQ(DrawWidget(traced).getPixelAt(66, 200).getAlpha(), 0);
}

TEST_F(ADSREditing, PrettyAlphaFadesTheFillDownwardsFromItsAmount)
{
    // The decay line crosses x = 200 at y = 68; (200, 80) and (200, 200) lie below it.
    const struct
    {
        std::string attributes;
        int upper;
        int lower;
    } cases[] = {
        {"", 26, 26},
        // From 0.8 x 255 = 204 at the top to nothing at 0.9 x 240 = 216.
        {R"(pretty-alpha="1" pretty-alpha-amount="0.8")", 128, 15},
        {R"(pretty-alpha="1")", 48, 6},
    };
    for (const auto& c : cases)
    {
        ADSREnvelope& e = Make(kRequired, R"(draw-glow="0" fg-color="#FFFF0000" )" + c.attributes);
        const juce::Image image = DrawWidget(e);
        EXPECT_NEAR(image.getPixelAt(200, 80).getAlpha(), c.upper, 3) << c.attributes;
        EXPECT_NEAR(image.getPixelAt(200, 200).getAlpha(), c.lower, 3) << c.attributes;
        const juce::Colour fill = image.getPixelAt(200, 80);
        EXPECT_TRUE(fill.getRed() > 240 && fill.getGreen() == 0 && fill.getBlue() == 0) << c.attributes;
    }
}

TEST_F(ADSREditing, TheSoftwareGridDrawsItsDivisions)
{
    ADSREnvelope& e = Make(kRequired, R"(draw-glow="0" fill-below="0" grid-color="#FF00FF00" horizontal-grid="4" )"
                                      R"(vertical-grid="2")");
    const juce::Image image = DrawWidget(e);
    // Vertical lines at i x 398 / 4 + 1, full colour; the middle horizontal line at 35 %.
    for (const int x : {1, 200, 399})
        EXPECT_EQ(image.getPixelAt(x, 60), juce::Colour(0xFF00FF00u)) << x;
    EXPECT_NEAR(image.getPixelAt(150, 120).getAlpha(), 89, 2);
    EXPECT_EQ(image.getPixelAt(150, 60).getAlpha(), 0) << "between the lines";
}

TEST_F(ADSREditing, TheFeedbackDotTakesTheStatusColourAndItsSize)
{
    ADSREnvelope& e = Make(With({"feedback_current_phase", "feedback_phase_position"}),
                           R"(draw-glow="0" fill-below="0" fg-color="#FFFF0000" hl-color="#FF00FF00" )"
                           R"(feedback-point-size="30")",
                           0.5f);
    Rec(e, ADSREnvelope::kFeedbackPhase).mItemIndex = 3; // sustain: the dot on point 3
    Set(e, ADSREnvelope::kFeedbackPhase, 0.5f);
    const int x = CentreX(e, 3);
    const int y = CentreY(e, 3);
    const struct
    {
        int status;
        juce::uint32 colour;
    } cases[] = {{3, 0xFFFF0000u}, {2, 0x6600FF00u}, {1, 0x66FF0000u}};
    for (const auto& c : cases)
    {
        e.SetStatus(c.status);
        const juce::Image image = DrawWidget(e);
        const juce::Colour got = image.getPixelAt(x, y + 13);
        const juce::Colour want(c.colour);
        EXPECT_NEAR(got.getAlpha(), want.getAlpha(), 1) << c.status;
        EXPECT_NEAR(got.getRed(), want.getRed(), 3) << c.status;
        EXPECT_NEAR(got.getGreen(), want.getGreen(), 3) << c.status;
        EXPECT_EQ(image.getPixelAt(x, y + 17).getAlpha(), 0) << "a 30 px dot, status " << c.status;
    }
}

TEST_F(ADSREditing, TheInactiveStatusPutsTheEditorBehindItsSiblingsAndTheOthersInFront)
{
    ADSREnvelope& e = Make(kRequired);
    juce::Component* parent = e.getParentComponent();
    ASSERT_NE(parent, nullptr);
    juce::Component sibling;
    parent->addAndMakeVisible(sibling);
    const int last = parent->getNumChildComponents() - 1;
    for (const int status : {1, 2, 3})
    {
        e.SetStatus(0);
        EXPECT_EQ(parent->getIndexOfChildComponent(&e), 0) << "behind, coming from " << status;
        e.SetStatus(status);
        EXPECT_EQ(parent->getIndexOfChildComponent(&e), last) << status;
    }
    // Any other status leaves the order alone.
    for (const int status : {4, -1})
    {
        e.SetStatus(0);
        e.SetStatus(status);
        EXPECT_EQ(parent->getIndexOfChildComponent(&e), 0) << status;
    }
    parent->removeChildComponent(&sibling);
}

TEST_F(ADSREditing, TheOpenGLPassAndTheTensionLimitFollowTheBoundRoles)
{
    // Only an editor with a feedback type asks the OpenGL pass for render calls.
    EXPECT_FALSE(Make(kRequired).NeedsOpenGLRepaint());
    EXPECT_TRUE(Make(kRequired, R"(feedback-type="hard-scanner")").NeedsOpenGLRepaint());

    // The handles bend at most as far as the first bound curve role's range reaches.
    EXPECT_FLOAT_EQ(Make(kRequired).GetMaxTension(), 0.95f);
    ADSREnvelope& e = Make(With({"dec_curve", "att_curve"}));
    Rec(e, ADSREnvelope::kDecayCurve).mMapping = MappingTools::PotardMapper(-3.0f, 3.0f, MappingTools::kMappingLinear, 1.0f);
    Rec(e, ADSREnvelope::kAttackCurve).mMapping = MappingTools::PotardMapper(-10.0f, 10.0f, MappingTools::kMappingLinear, 1.0f);
    EXPECT_FLOAT_EQ(e.GetMaxTension(), 10.0f) << "the attack curve comes first";
}

TEST_F(ADSREditing, TheSustainStylesAndTheInnerDotSlot)
{
    {
        // "img" marks the sustain point with the image and leaves no plateau.
        ADSREnvelope& e = Make(kRequired, R"(sustain-style="img")");
        EXPECT_TRUE(e.GetPoint(3).GetStyle().mUseImage);
        EXPECT_FLOAT_EQ(e.GetSustainWidth(), 0.0f);
        EXPECT_EQ(CentreX(e, 4), 399);
        // The dot slot changes the dots only: the sustain point keeps its image.
        ASSERT_TRUE(CallSlot<void(const std::string&)>(e, "SetPointInnerDotColor", std::string("FFFF0000")));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(e.GetPoint(i).GetStyle().mDotColour, juce::Colour(0xFFFF0000u)) << i;
        EXPECT_TRUE(e.GetPoint(3).GetStyle().mUseImage);
        EXPECT_FALSE(e.GetPoint(2).GetStyle().mUseImage);
    }
    {
        // "line" reads its size: a plateau of a third of the width at size 1.
        ADSREnvelope& e = Make(kRequired, R"(sustain-style="line")");
        EXPECT_NEAR(e.GetSustainWidth(), 400.0f / 3.0f, 1e-3f);
        EXPECT_FALSE(e.GetPoint(3).GetStyle().mUseImage);
    }
}

// The style's text goes through the document's constants first.
TEST_F(ADSREditing, TheSustainStyleExpandsNamedConstants)
{
    mBuilder = MakeBuilder();
    mBuilder->mParameters.mRecordGestures = true;
    mBuilder->mParameters.mItemCounts[kPhaseId] = 6;
    const std::string gui = mTree.Touch(
        "gui.xml", R"(<rootnode><constants><string name="PLATEAU_LOOK" value="line"/></constants>)"
                   R"(<components x="0" y="0" w="400" h="400">)" +
                       Xml(kRequired, R"(sustain-style="PLATEAU_LOOK")") + "</components></rootnode>");
    ASSERT_TRUE(mBuilder->BuildUI(gui, "", "", false, nullptr)) << mBuilder->GetLastError();
    ADSREnvelope& e = Find<ADSREnvelope>("adsr");
    e.UpdateChildrenBounds();
    EXPECT_NEAR(e.GetSustainWidth(), 400.0f / 3.0f, 1e-3f) << "read as \"line\"";
}

TEST_F(ADSREditing, ItsRunTimeAttributesAreInItsDescription)
{
    ADSREnvelope& e = Make(kRequired, R"(index="2" using-rates="1")");
    EXPECT_EQ(e.GetAttributesDescription().GetName(), "adsrenvelope");
    EXPECT_EQ(static_cast<int>(DeclarativeUI::GetAttribute(e, "index").ToDouble()), 2);
    EXPECT_TRUE(DeclarativeUI::GetAttribute(e, "using-rates").ToBool());
    EXPECT_TRUE(DeclarativeUI::GetAttribute(e, "linear-time").ToBool());
    EXPECT_FALSE(DeclarativeUI::GetAttribute(e, "shift-drag-enable").ToBool());
    EXPECT_EQ(DeclarativeUI::GetAttribute(e, "hl-color").ToColour(), juce::Colour(0x0000A8FFu));
    DeclarativeUI::SetAttribute(e, "index", AttributeValue(static_cast<int64_t>(5)));
    EXPECT_EQ(e.GetIndex(), 5);
    DeclarativeUI::SetAttribute(e, "default-color", AttributeValue(juce::Colour(0xFF112233u)));
    EXPECT_EQ(DeclarativeUI::GetAttribute(e, "default-color").ToColour(), juce::Colour(0xFF112233u));
    for (const char* name : {"sustain-style", "sustain-size", "draw-glow"})
        EXPECT_NO_THROW(e.GetAttributesDescription().GetAttributeInfo(name)) << name;
}

TEST_F(ADSREditing, TheDotFollowsTheRunningPhase)
{
    ADSREnvelope& e = Make(With({"feedback_current_phase", "feedback_phase_position"}), "", 0.5f);
    EXPECT_FALSE(e.GetFeedbackDot());
    // Without a delay the phase parameter's items are idle, attack, decay, sustain, release.
    struct Case
    {
        int item;
        float position;
        int from, to; ///< the points the dot runs between (straight segments)
    };
    const std::vector<Case> cases = {{1, 0.5f, 1, 2}, {2, 0.25f, 2, 3}, {3, 0.1f, 3, 3}, {3, 0.9f, 3, 3}, {4, 0.5f, 3, 4}};
    for (const Case& c : cases)
    {
        Rec(e, ADSREnvelope::kFeedbackPhase).mItemIndex = c.item;
        Set(e, ADSREnvelope::kFeedbackPhase, 0.5f);
        Set(e, ADSREnvelope::kFeedbackPosition, c.position);
        const auto dot = e.GetFeedbackDot();
        ASSERT_TRUE(dot.has_value()) << c.item;
        const float q = c.from == c.to ? 0.0f : c.position;
        EXPECT_NEAR(dot->x, CentreX(e, c.from) + q * float(CentreX(e, c.to) - CentreX(e, c.from)), 0.5f) << c.item;
        EXPECT_NEAR(dot->y, CentreY(e, c.from) + q * float(CentreY(e, c.to) - CentreY(e, c.from)), 0.5f) << c.item;
    }
    Rec(e, ADSREnvelope::kFeedbackPhase).mItemIndex = 0;
    Set(e, ADSREnvelope::kFeedbackPhase, 0.0f);
    EXPECT_FALSE(e.GetFeedbackDot()) << "idle again";

    // The running level on a level release (sustain and release level both 0): the segment has
    // no x for it, so the dot sits at the segment's start instead of at a division by zero.
    ADSREnvelope& level = Make(With({"feedback_current_phase", "feedback_value"}), "", 0.0f);
    for (const int role : {ADSREnvelope::kAttack, ADSREnvelope::kDecay, ADSREnvelope::kRelease})
        Set(level, role, 0.5f);
    ASSERT_GT(CentreX(level, 4), CentreX(level, 3));
    Rec(level, ADSREnvelope::kFeedbackPhase).mItemIndex = 4;
    Set(level, ADSREnvelope::kFeedbackPhase, 0.5f);
    const auto dot = level.GetFeedbackDot();
    ASSERT_TRUE(dot.has_value());
    EXPECT_FLOAT_EQ(dot->x, static_cast<float>(CentreX(level, 3)));
    EXPECT_FLOAT_EQ(dot->y, 240.0f);
}

TEST_F(ADSREditing, WithoutPositionOrValueTheDotSitsAtItsSegmentsStartAlsoWhenBipolar)
{
    // Unbound, the phase position would read half the height in a bipolar editor: the dot then
    // left its segment. It stands at the segment's start instead, as in a unipolar one.
    for (const char* attributes : {"", R"(bipolar="1")"})
    {
        SCOPED_TRACE(attributes);
        ADSREnvelope& e = Make(With({"feedback_current_phase"}), attributes, 0.5f);
        const struct
        {
            int item;
            int from; ///< the point the segment starts at
        } cases[] = {{1, 1}, {2, 2}, {4, 3}};
        for (const auto& c : cases)
        {
            Rec(e, ADSREnvelope::kFeedbackPhase).mItemIndex = c.item;
            Set(e, ADSREnvelope::kFeedbackPhase, 0.5f);
            const auto dot = e.GetFeedbackDot();
            ASSERT_TRUE(dot.has_value()) << c.item;
            EXPECT_NEAR(dot->x, static_cast<float>(CentreX(e, c.from)), 0.5f) << c.item;
            EXPECT_NEAR(dot->y, static_cast<float>(CentreY(e, c.from)), 0.5f) << c.item;
        }
    }
}

TEST_F(ADSREditing, OnACurvedSegmentTheDotSitsWhereTheCurveReachesTheRunningLevel)
{
    ADSREnvelope& e = Make(With({"dec_curve", "feedback_current_phase", "feedback_value"}), "", 0.5f);
    Set(e, ADSREnvelope::kDecayCurve, 1.0f); // tension 1
    Set(e, ADSREnvelope::kSustain, 0.0f);
    Rec(e, ADSREnvelope::kFeedbackPhase).mItemIndex = 2; // decay
    Set(e, ADSREnvelope::kFeedbackPhase, 0.5f);
    for (const float level : {0.8f, 0.5f, 0.2f})
    {
        Set(e, ADSREnvelope::kFeedbackValue, level);
        const auto dot = e.GetFeedbackDot();
        ASSERT_TRUE(dot.has_value());
        const float y = 240.0f - level * 230.0f;
        const float xs = static_cast<float>(CentreX(e, 2)), ys = static_cast<float>(CentreY(e, 2));
        const float xe = static_cast<float>(CentreX(e, 3)), ye = static_cast<float>(CentreY(e, 3));
        // The inverse of the segment law: where (e^q - 1) / (e - 1) reaches the level's fraction.
        const float q = std::log(1.0f + (y - ys) / (ye - ys) * (std::exp(1.0f) - 1.0f));
        EXPECT_NEAR(dot->y, y, 1e-3f) << level;
        EXPECT_NEAR(dot->x, xs + q * (xe - xs), 1.0f) << level;
    }
}

TEST_F(ADSREditing, CurveHandlesBendTheirSegmentInOneGestureAndResetOnADoubleClick)
{
    // Without the attribute no handle; with it one per bound curve role.
    EXPECT_EQ(Make(With({"att_curve"})).GetSegment(0), nullptr);
    ADSREnvelope& e = Make(With({"att_curve", "peak"}), R"(allow-curve-edition="1" seg-pt-color="#FF00FF00")", 0.5f);
    ASSERT_NE(e.GetSegment(0), nullptr);
    EXPECT_EQ(e.GetSegment(1), nullptr);
    EXPECT_EQ(e.GetSegment(2), nullptr);
    BendableSegment& handle = *e.GetSegment(0);
    EXPECT_EQ(handle.getName(), "adsr Segments 0");
    EXPECT_EQ(e.GetSegmentPointColour(), juce::Colour(0xFF00FF00u));
    EXPECT_TRUE(e.hitTest(handle.getBounds().getCentreX(), handle.getBounds().getCentreY()));

    // Tensions of -10..10; 0.5 is straight: the handle sits half-way on the line.
    Rec(e, ADSREnvelope::kAttackCurve).mMapping = MappingTools::PotardMapper(-10.0f, 10.0f, MappingTools::kMappingLinear, 1.0f);
    Set(e, ADSREnvelope::kAttackCurve, 0.5f);
    const int x1 = CentreX(e, 1), x2 = CentreX(e, 2);
    const auto onLine = [&] {
        return (CentreY(e, 1) + CentreY(e, 2)) / 2;
    };
    EXPECT_EQ(handle.getBounds().getCentreX(), x1 + (x2 - x1) / 2);
    EXPECT_NEAR(handle.getBounds().getCentreY(), onLine(), 1);

    // A drag up bends it: its tension reaches the curve parameter inside one gesture.
    Take();
    const juce::MouseEvent press = MouseOn(handle, {25.0f, 25.0f}, {25.0f, 25.0f});
    e.SegmentPressed(&handle, 0, {25, 25}, press);
    for (const float dy : {-10.0f, -20.0f, -30.0f})
        e.SegmentDragged(&handle, 0, {25, 25}, MouseOn(handle, {25.0f, 25.0f + dy}, {25.0f, 25.0f}));
    e.SegmentReleased(&handle, 0, {25, 25}, press);
    std::vector<std::string> curve;
    for (const std::string& line : Take())
        if (line.find(" 25") != std::string::npos)
            curve.push_back(line);
    ASSERT_EQ(curve.size(), 5u) << ::testing::PrintToString(curve);
    EXPECT_EQ(curve.front(), "begin 25");
    EXPECT_EQ(curve.back(), "end 25");
    EXPECT_NE(Rec(e, ADSREnvelope::kAttackCurve).mValue, 0.5f);
    // The value comes back from the model: the handle leaves the straight line.
    Set(e, ADSREnvelope::kAttackCurve, Rec(e, ADSREnvelope::kAttackCurve).mValue);
    const float tension = handle.GetTension();
    EXPECT_NE(tension, 0.0f);
    const float bent = MappingTools::MapRangeWithCurve(float(x1), float(CentreY(e, 1)), float(x2), float(CentreY(e, 2)),
                                                       float(x1 + (x2 - x1) / 2), tension);
    EXPECT_EQ(handle.getBounds().getCentreY(), static_cast<int>(bent));

    // A double-click writes tension 0 (0.5 here) as a gesture of its own and straightens the line.
    handle.mouseDoubleClick(MouseOn(handle, {25.0f, 25.0f}, {25.0f, 25.0f}));
    EXPECT_EQ(TakeStarting(""), (std::vector<std::string>{"begin 25", "set 25 0.500000 notify", "end 25"}));
    EXPECT_NEAR(handle.getBounds().getCentreY(), onLine(), 1);

    // The handle colour slot recolours the handles that exist.
    const juce::Colour before = DrawWidget(handle).getPixelAt(25, 25);
    using SetText = void(const std::string&);
    ASSERT_TRUE(CallSlot<SetText>(e, "SetSegmentPointColor", std::string("FFFF0000")));
    const juce::Colour after = DrawWidget(handle).getPixelAt(25, 25);
    EXPECT_NE(before, after);
    EXPECT_GT(after.getRed(), after.getGreen());
}

TEST_F(ADSREditing, PressesAndDragsAnnounceTheirValues)
{
    ADSREnvelope& e = Make(With({"edited_point", "peak"}), "", 0.5f);
    std::vector<int> pressed;
    std::vector<std::pair<int, float>> written;
    auto a = test::ListenTo<void(int)>(e, "DiscreteParameterValueChanged", [&](int i) { pressed.push_back(i); });
    auto b = test::ListenTo<void(int, float)>(e, "ParameterValueChangedWithParamId",
                                              [&](int id, float v) { written.emplace_back(id, v); });
    DragPoint(e, 2, {{CentreX(e, 2) - 20, 60}});
    EXPECT_EQ(pressed, (std::vector<int>{1})) << "the attack point, without a start point";
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].first, 20) << "the attack time first";
    EXPECT_FLOAT_EQ(written[0].second, Rec(e, ADSREnvelope::kAttack).mValue);
    EXPECT_EQ(written[1].first, 28) << "then the peak";
    EXPECT_FLOAT_EQ(written[1].second, Rec(e, ADSREnvelope::kPeak).mValue);
}

// The sustain point writes its level before the time is announced; the other points announce
// their time before the level is written.
TEST_F(ADSREditing, TheSustainLevelIsWrittenBeforeTheAnnouncements)
{
    const struct
    {
        int point;
        std::vector<std::string> order;
    } cases[] = {{3, {"set 21", "set 22", "emit 21", "emit 22"}},
                 {2, {"set 20", "emit 20", "set 28", "emit 28"}}};
    for (const auto& c : cases)
    {
        ADSREnvelope& e = Make(With({"peak"}), "", 0.5f);
        std::vector<std::string>& journal = mBuilder->mParameters.mJournal;
        auto listen = test::ListenTo<void(int, float)>(e, "ParameterValueChangedWithParamId",
                                                       [&](int id, float)
                                                       { journal.push_back("emit " + std::to_string(id)); });
        Take();
        DragPoint(e, c.point, {{CentreX(e, c.point) - 10, 60}});
        std::vector<std::string> order;
        for (const std::string& line : Take())
            if (line.rfind("set ", 0) == 0 || line.rfind("emit ", 0) == 0)
                order.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
        EXPECT_EQ(order, c.order) << "point " << c.point;
    }
}

TEST_F(ADSREditing, TheTracerPolylineAndClock)
{
    ADSREnvelope& e = Make(kRequired, R"(feedback-type="smooth-scanner")", 0.5f);
    EXPECT_EQ(e.GetFeedbackType(), 0);
    EXPECT_FLOAT_EQ(e.FeedbackMarkerWidth(), 100.0f);
    e.BuildTracerVertices();
    // Five points, straight segments: one vertex each; the padding is not counted.
    EXPECT_EQ(e.GetTracerVertexCount(), 5);
    EXPECT_EQ(e.GetTracerVertices().size(), 5u * 2u + 128u);
    EXPECT_FLOAT_EQ(e.GetTracerVertices()[1], 240.0f - static_cast<float>(CentreY(e, 0)));
    // Each x is shifted right by half the line (4 px at this scale).
    const float half = e.GetScale() * 4.0f / 2.0f;
    for (const int point : {0, 2, 4})
        EXPECT_FLOAT_EQ(e.GetTracerVertices()[static_cast<std::size_t>(2 * point)], CentreX(e, point) + half) << point;

    std::int64_t now = 1'000'000'000;
    e.SetClock([&now] { return now; });
    e.AdvanceClock();
    const float first = e.GetElapsedSeconds();
    now += 16'000'000;
    e.AdvanceClock();
    EXPECT_NEAR(e.GetElapsedSeconds() - first, 0.016f, 1e-5f);
    // The marker: on the sustain point in phase 4, at (0, 0) while idle.
    ADSREnvelope& running =
        Make(With({"feedback_current_phase", "feedback_phase_position"}), R"(feedback-type="smooth-scanner")", 0.5f);
    Rec(running, ADSREnvelope::kFeedbackPhase).mItemIndex = 3; // sustain: without a delay it reads phase 4
    Set(running, ADSREnvelope::kFeedbackPhase, 0.5f);
    running.BuildTracerVertices();
    EXPECT_EQ(running.GetFeedbackPosition(), running.GetPoint(3).getBounds().getCentre().toFloat());
    Rec(running, ADSREnvelope::kFeedbackPhase).mItemIndex = 0;
    Set(running, ADSREnvelope::kFeedbackPhase, 0.0f);
    running.BuildTracerVertices();
    EXPECT_EQ(running.GetFeedbackPosition(), juce::Point<float>());
}

} // namespace
