// The composed slider's folds: probe features with hooks (and one view that logs) show, per
// composed operation, who is asked, in which order, and whose answer counts.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderComposer.h"
#include "jucecorvanelib/src/widgets/sliders/features/SliderFeature.h"
#include "jucecorvanelib/src/widgets/sliders/features/WithNoFeature.h"
#include "jucecorvanelib/src/widgets/sliders/views/TextSlider.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
// One log shared by views and features, so that the order of calls between different objects can
// be compared as a single list. Destructors write to it as well, which is why it lives outside the
// slider.
std::vector<std::string> gLog;

/// A view that logs the parts the folds take from it.
class ProbeView : public ISlider
{
public:
    using ISlider::ISlider;
    // Probe destructors log too, so the position of this entry shows when the view goes relative
    // to its features.
    ~ProbeView() override { gLog.push_back("~view"); }
    bool hitTest(int, int) override
    {
        gLog.push_back("view hit");
        return mHit;
    }
    void DrawComponent(juce::Graphics&) override { gLog.push_back("view draw"); }
    // The gate consulted for mouse events; tests close it to show that the features are then
    // skipped.
    bool CanFeaturesTakeMouse() const override { return mFeaturesTakeMouse; }
    bool HandleMouseEvent(int type, const juce::MouseEvent&, int& paramId) override
    {
        // Logging the id as it arrives shows whether a feature changed it earlier in the same
        // event.
        gLog.push_back("view mouse " + std::to_string(type) + " id " + std::to_string(paramId));
        return false;
    }
    void UpdateViewFromModel(std::int32_t paramId) override
    {
        gLog.push_back("view update " + std::to_string(paramId));
        // The base update still runs, so the slider behaves as usual and the log entry is merely
        // an addition.
        ISlider::UpdateViewFromModel(paramId);
    }
    // Sets the hovered parameter directly, without a mouse event that would itself call the hooks
    // and fill the log.
    void SetActiveParamId(std::int32_t id) { mActiveParamId = id; }
    bool mHit = true;
    bool mFeaturesTakeMouse = true;
};

/// A feature with every hook; its answers are set per test.
template <int N>
class Probe : public SliderFeature
{
public:
    ~Probe() { gLog.push_back("~probe" + std::to_string(N)); }
    static void DescribeAttributes(AttributesDescription& d)
    {
        // Getter and setter are left empty because the tests only look at the entry's presence; it
        // must not be read or written through them.
        d.AddAttribute("probe" + std::to_string(N), AttributeValue(N), {}, {});
    }
    void Draw(juce::Graphics&) { Log("draw"); }
    bool HitTest(int, int)
    {
        Log("hit");
        return mHit;
    }
    SliderPopupPosition GetPopupPosition() override { return mPopup; }
    bool OnMouseEvent(int type, const juce::MouseEvent&, int& paramId)
    {
        Log("mouse " + std::to_string(type) + " id " + std::to_string(paramId));
        // The redirection is independent of the claim, so a test can change the id and still let
        // the event travel on. -1 stands for leaving the id alone.
        if (mRedirectTo != -1)
            paramId = mRedirectTo;
        return mClaim;
    }
    bool OnMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&, int&)
    {
        Log("wheel");
        return mClaim;
    }
    float GetDragSensitivity(const juce::MouseEvent&, int)
    {
        Log("sensitivity");
        return mSensitivity;
    }
    AdjustedValue AdjustValue(float, float, int)
    {
        Log("adjust");
        return mAdjusted;
    }
    void UpdateViewFromModel(std::int32_t paramId) { Log("update " + std::to_string(paramId)); }
    void GetTooltipEntries(std::vector<ParamInfoRow>& rows)
    {
        // Each probe adds one row named after itself, so the order of rows reveals the order in
        // which the features were asked.
        ParamInfoRow row;
        row.mParamId = mRowId;
        row.mTooltipName = "probe" + std::to_string(N);
        rows.push_back(row);
    }
    // The number N in the prefix tells probes apart: Probe<1> drawing is logged as "probe1 draw".
    void Log(const std::string& what) { gLog.push_back("probe" + std::to_string(N) + " " + what); }

    bool mHit = true;
    bool mClaim = false;
    int mRedirectTo = -1;
    SliderPopupPosition mPopup = kUnsetPopupPosition;
    // Starts out as the value for no opinion, so a probe lets the next one answer until a test
    // gives it a number.
    float mSensitivity = kNoDragSensitivity;
    AdjustedValue mAdjusted{kNoAdjustedValue, false};
    // 501 for Probe<1> and 502 for Probe<2>, which differ from the fixture's parameter ids 10 and
    // 11; a row matches the active parameter only after a test changes this.
    std::int32_t mRowId = 500 + N;
};

/// Inherits every hook of Probe<7>, so it takes part with them.
class DerivedProbe : public Probe<7>
{
};

/// A feature with only the update that takes no id, and the ghost repaint.
class QuietProbe
{
public:
    // This constant alone places the class in the ghost repaint list. The class has no
    // SliderFeature base, which shows that participation depends on the members a feature has.
    static constexpr bool kRepaintsOnGhostValue = true;
    void UpdateViewFromModel() { gLog.push_back("quiet update"); }
};

/// A feature whose construction fails.
class ThrowingProbe : public SliderFeature
{
public:
    // Throwing from the constructor stops the composition partway, with the bases before this one
    // already built and those after it not started.
    ThrowingProbe() { throw std::runtime_error("feature construction failed"); }
};

/// A feature that describes "shared" and the view's "alpha-hit-test" with N as their default.
template <int N>
class SharingProbe : public SliderFeature
{
public:
    static void DescribeAttributes(AttributesDescription& d)
    {
        // "shared" collides between two features, while "alpha-hit-test" also collides with an
        // entry of the view, so one class covers both kinds of clash.
        for (const char* name : {"shared", "alpha-hit-test"})
            d.AddAttribute(name, AttributeValue(N), {}, {});
    }
};

// Supplies the word that the composed slider reports as its type name and through its "type"
// attribute.
struct ProbeBundle
{
    static const std::string& Keyword() noexcept
    {
        static const std::string keyword = "probe";
        return keyword;
    }
};
} // namespace

// This specialisation must come before the first composer over ProbeView is instantiated. Its word
// becomes the slider's view name and the name of its attribute description.
template <>
struct Corvane::JuceCorvaneLib::SliderViewWord<ProbeView>
{
    static constexpr std::string_view kWord = "probeview";
};

namespace
{
using TwoProbes = SliderComposer<ProbeView, ProbeBundle, Probe<1>, Probe<2>>;
using BareNoFeature = SliderComposer<ISlider, SliderBundles::NoFeature, WithNoFeature>;
using SharingOneTwo = SliderComposer<ProbeView, ProbeBundle, SharingProbe<1>, SharingProbe<2>>;
using SharingTwoOne = SliderComposer<ProbeView, ProbeBundle, SharingProbe<2>, SharingProbe<1>>;

// The generator is a member, while the sliders are locals of the tests, so it outlives each slider
// made over it.
class SliderComposerFolds : public ::testing::Test
{
protected:
    void SetUp() override { gLog.clear(); }
    template <class Composer>
    std::unique_ptr<Composer> Make()
    {
        // Two parameters are given so that tests can tell the main one, 10, from another one, 11.
        auto slider = std::make_unique<Composer>("s", ISliderAttribute{}, &mGenerator, std::vector<std::int32_t>{10, 11});
        slider->setSize(40, 40);
        // Cleared after construction and sizing, so a test sees only the calls it causes itself. A
        // second Make in the same test drops the earlier entries too.
        gLog.clear();
        return slider;
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    RecordingGenerator mGenerator;
};
} // namespace

// The lists hold positions in the feature pack: here QuietProbe is 0, DerivedProbe is 1 and
// WithNoFeature is 2. Position 2 must not appear in them.
TEST_F(SliderComposerFolds, ParticipantListsFollowTheHooksAFeatureHasOrInherits)
{
    using Mixed = SliderComposer<ProbeView, ProbeBundle, QuietProbe, DerivedProbe, WithNoFeature>;
    using Positions = std::vector<std::size_t>;
    // Copies each list into a vector, so lists of different lengths can be compared with the same
    // expected type.
    auto list = [](const auto& positions) { return Positions(positions.begin(), positions.end()); };
    EXPECT_EQ(list(Mixed::kHitTestParticipants), Positions{1});
    EXPECT_EQ(list(Mixed::kDrawParticipants), Positions{1});
    EXPECT_EQ(list(Mixed::kPopupPositionParticipants), Positions{1});
    EXPECT_EQ(list(Mixed::kMouseEventParticipants), Positions{1});
    EXPECT_EQ(list(Mixed::kMouseWheelParticipants), Positions{1});
    EXPECT_EQ(list(Mixed::kDragSensitivityParticipants), Positions{1});
    EXPECT_EQ(list(Mixed::kAdjustValueParticipants), Positions{1});
    // Both forms of the hook count: QuietProbe's update without an id and the one with an id that
    // DerivedProbe inherits.
    EXPECT_EQ(list(Mixed::kUpdateParticipants), (Positions{0, 1}));
    EXPECT_EQ(list(Mixed::kTooltipParticipants), Positions{1});
    EXPECT_EQ(list(Mixed::kGhostRepaintParticipants), Positions{0});
    // DescribeAttributes is static and inherited from Probe<7>, and it is still found through the
    // derived class.
    EXPECT_EQ(list(Mixed::kDescribeParticipants), Positions{1});
    // No class in this pack has an initialising hook, so the list is empty rather than missing.
    EXPECT_EQ(list(Mixed::kInitParticipants), Positions{});

    // The empty feature takes part in nothing.
    EXPECT_TRUE(BareNoFeature::kHitTestParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kDrawParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kPopupPositionParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kMouseEventParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kMouseWheelParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kDragSensitivityParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kAdjustValueParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kUpdateParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kTooltipParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kGhostRepaintParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kDescribeParticipants.empty());
    EXPECT_TRUE(BareNoFeature::kInitParticipants.empty());
}

TEST_F(SliderComposerFolds, HitTestAndsEveryHookUnlessTheComponentHitsEverywhere)
{
    auto slider = Make<TwoProbes>();
    // One refusal among three answers is enough: view true, first probe false and second probe
    // true give false.
    slider->Probe<1>::mHit = false;
    EXPECT_FALSE(slider->hitTest(5, 5));
    EXPECT_EQ(gLog, (std::vector<std::string>{"view hit", "probe1 hit", "probe2 hit"})) << "every hook is asked";

    gLog.clear();
    slider->Probe<1>::mHit = true;
    slider->ProbeView::mHit = false;
    EXPECT_FALSE(slider->hitTest(5, 5));
    EXPECT_EQ(gLog.size(), 3u) << "the hooks are asked even when the view refused";

    gLog.clear();
    // The switch is thrown through the attribute's own setter, as a run-time write would do it.
    // Both the view and the probes are then bypassed, so the view's refusal set above no longer
    // counts.
    slider->GetAttributesDescription().GetAttributeInfo("alpha-hit-test").mSetter(*slider, AttributeValue(false));
    EXPECT_TRUE(slider->hitTest(5, 5));
    EXPECT_TRUE(gLog.empty()) << "nothing is asked when every point hits";
}

TEST_F(SliderComposerFolds, DrawingPutsTheViewFirstExceptInDisplayModeOne)
{
    auto slider = Make<TwoProbes>();
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    for (const int mode : {0, 1, 2})
    {
        gLog.clear();
        slider->SetDisplayMode(mode);
        slider->DrawComponent(g);
        std::vector<std::string> expected{"probe1 draw", "probe2 draw"};
        if (mode != 1)
            expected.insert(expected.begin(), "view draw");
        // For mode 1 the expected list has no view entry at all: the view is left out, not drawn
        // after the features. Modes 0 and 2 expect the view followed by both probes.
        EXPECT_EQ(gLog, expected) << "display mode " << mode;
    }
}

TEST_F(SliderComposerFolds, PopupPositionIsTheLastSetAnswerElseTheComponentsOwn)
{
    auto slider = Make<TwoProbes>();
    slider->SetPopupPosition({3, 4});
    EXPECT_EQ(slider->GetPopupPosition(), juce::Point<int>(3, 4)) << "every feature unset";

    slider->Probe<1>::mPopup = {10, 20};
    EXPECT_EQ(slider->GetPopupPosition(), juce::Point<int>(10, 20));
    // INT_MAX in a single coordinate still counts as an answer, so this pair replaces the (10, 20)
    // of the first probe.
    slider->Probe<2>::mPopup = {INT_MAX, 5};
    EXPECT_EQ(slider->GetPopupPosition(), juce::Point<int>(INT_MAX, 5)) << "the later one wins; one coordinate set counts";

    // The features' own query is not the component's: each still answers its own pair.
    SliderFeature& first = static_cast<Probe<1>&>(*slider);
    // Called through the feature base, the query returns that feature's pair, although the same
    // call on the slider just gave the second probe's answer.
    EXPECT_EQ(first.GetPopupPosition(), (SliderPopupPosition{10, 20}));

    slider->Probe<1>::mPopup = kUnsetPopupPosition;
    slider->Probe<2>::mPopup = kUnsetPopupPosition;
    // With no feature answering, the component's own pair comes back as it is, even when both
    // coordinates are INT_MAX.
    slider->SetPopupPosition({INT_MAX, INT_MAX});
    EXPECT_EQ(slider->GetPopupPosition(), juce::Point<int>(INT_MAX, INT_MAX));
}

TEST_F(SliderComposerFolds, MouseEventsReachTheFeaturesInOrderUntilOneClaims)
{
    auto slider = Make<TwoProbes>();
    const juce::MouseEvent event = MouseOn(*slider, {5, 5}, {5, 5});

    int id = 10;
    // With no claim from either probe the event ends at the view, whose false becomes the result.
    EXPECT_FALSE(slider->HandleMouseEvent(0, event, id));
    EXPECT_EQ(gLog, (std::vector<std::string>{"probe1 mouse 0 id 10", "probe2 mouse 0 id 10", "view mouse 0 id 10"}));

    gLog.clear();
    // The first probe sees 10 and writes 11; the second probe and the view then see 11, and the
    // caller's variable keeps it.
    slider->Probe<1>::mRedirectTo = 11;
    EXPECT_FALSE(slider->HandleMouseEvent(2, event, id));
    EXPECT_EQ(gLog, (std::vector<std::string>{"probe1 mouse 2 id 10", "probe2 mouse 2 id 11", "view mouse 2 id 11"}))
        << "a redirection without a claim moves the later handling to the other parameter";
    EXPECT_EQ(id, 11);

    gLog.clear();
    // The previous step left 11 in the variable, so it is put back before the claim is tested.
    id = 10;
    slider->Probe<1>::mRedirectTo = -1;
    slider->Probe<1>::mClaim = true;
    EXPECT_TRUE(slider->HandleMouseEvent(1, event, id));
    EXPECT_EQ(gLog, (std::vector<std::string>{"probe1 mouse 1 id 10"}));

    gLog.clear();
    // The first probe still claims here, yet the result is false, because with the gate closed it
    // is not asked.
    slider->ProbeView::mFeaturesTakeMouse = false;
    EXPECT_FALSE(slider->HandleMouseEvent(1, event, id));
    EXPECT_EQ(gLog, (std::vector<std::string>{"view mouse 1 id 10"})) << "the view's gate keeps the features out";
}

TEST_F(SliderComposerFolds, EnterAndExitHandTheHoveredParameterItselfToTheFeatures)
{
    // A feature that points the hover at another parameter on enter or exit keeps it there.
    auto slider = Make<TwoProbes>();
    const juce::MouseEvent event = MouseOn(*slider, {5, 5}, {5, 5});
    // 42 is not among the slider's parameters, so finding it as the active id proves that the
    // feature's write reached the slider's own member and not a copy.
    slider->Probe<1>::mRedirectTo = 42;
    slider->mouseEnter(event);
    EXPECT_EQ(slider->GetActiveParamId(), 42) << "enter";
    // Without this reset the 42 left by the enter would satisfy the exit check even if the exit
    // did nothing.
    slider->SetActiveParamId(10);
    slider->mouseExit(event);
    EXPECT_EQ(slider->GetActiveParamId(), 42) << "exit";
}

TEST_F(SliderComposerFolds, TheWheelGoesToTheFirstFeatureThatTakesIt)
{
    auto slider = Make<TwoProbes>();
    const juce::MouseEvent event = MouseOn(*slider, {5, 5}, {5, 5});
    juce::MouseWheelDetails wheel{};
    int id = 10;
    slider->ProbeView::mFeaturesTakeMouse = false; // the wheel has no gate
    EXPECT_FALSE(slider->HandleMouseWheel(event, wheel, id));
    // ProbeView has no wheel hook of its own, so a wheel that nobody takes leaves just the two
    // probe entries.
    EXPECT_EQ(gLog, (std::vector<std::string>{"probe1 wheel", "probe2 wheel"}));
    gLog.clear();
    slider->Probe<1>::mClaim = true;
    EXPECT_TRUE(slider->HandleMouseWheel(event, wheel, id));
    EXPECT_EQ(gLog, (std::vector<std::string>{"probe1 wheel"}));
}

TEST_F(SliderComposerFolds, SensitivityAndAdjustmentTakeTheFirstOpinion)
{
    auto slider = Make<TwoProbes>();
    const juce::MouseEvent event = MouseOn(*slider, {5, 5}, {5, 5});
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct SensitivityCase
    {
        float first, second, expected;
    };
    // Only the exact kNoDragSensitivity value and NaN pass the question on. The negated constant
    // is an opinion like any other and beats the 0.002 behind it.
    for (const SensitivityCase c : {SensitivityCase{kNoDragSensitivity, kNoDragSensitivity, kNoDragSensitivity},
                                    SensitivityCase{kNoDragSensitivity, 0.002f, 0.002f},
                                    SensitivityCase{0.01f, 0.002f, 0.01f},
                                    SensitivityCase{-kNoDragSensitivity, 0.002f, -kNoDragSensitivity},
                                    SensitivityCase{nan, 0.002f, 0.002f}})
    {
        slider->Probe<1>::mSensitivity = c.first;
        slider->Probe<2>::mSensitivity = c.second;
        EXPECT_EQ(slider->GetDragSensitivity(event, 10), c.expected) << c.first << " then " << c.second;
    }

    struct AdjustCase
    {
        AdjustedValue first, second;
        float expected;
        bool reanchor;
    };
    // Without an opinion the result is value plus delta, 0.4 + 0.1 = 0.5, and the restart flags of
    // the silent probes are dropped. Otherwise value and flag come from the same probe. The last
    // row skips NaN and accepts 0.0, so zero is a real answer.
    for (const AdjustCase c : {AdjustCase{{kNoAdjustedValue, true}, {kNoAdjustedValue, true}, 0.5f, false},
                               AdjustCase{{kNoAdjustedValue, false}, {0.25f, true}, 0.25f, true},
                               AdjustCase{{0.75f, false}, {0.25f, true}, 0.75f, false},
                               AdjustCase{{nan, true}, {0.0f, true}, 0.0f, true}})
    {
        slider->Probe<1>::mAdjusted = c.first;
        slider->Probe<2>::mAdjusted = c.second;
        const AdjustedValue result = slider->AdjustValue(0.4f, 0.1f, 10);
        EXPECT_FLOAT_EQ(result.mValue, c.expected);
        EXPECT_EQ(result.mRestart, c.reanchor);
    }

    // The loops above have filled the log; clearing it leaves one call of each kind to be judged.
    gLog.clear();
    slider->Probe<1>::mSensitivity = 0.01f;
    slider->Probe<1>::mAdjusted = {0.75f, false};
    slider->GetDragSensitivity(event, 10);
    slider->AdjustValue(0.4f, 0.1f, 10);
    EXPECT_EQ(gLog, (std::vector<std::string>{"probe1 sensitivity", "probe1 adjust"})) << "later features are not asked";
}

TEST_F(SliderComposerFolds, UpdatesTooltipRowsAndGhostValuesFollowTheViewInBaseOrder)
{
    // QuietProbe sits between the logging probes, so the expected list also shows that an update
    // without an id keeps its place in the order.
    auto slider = Make<SliderComposer<ProbeView, ProbeBundle, Probe<1>, QuietProbe, Probe<2>>>();
    slider->UpdateViewFromModel(11);
    EXPECT_EQ(gLog, (std::vector<std::string>{"view update 11", "probe1 update 11", "quiet update", "probe2 update 11"}));

    // Both probes report the active parameter 11, which makes two candidate rows and shows that
    // just one of them is marked.
    slider->Probe<1>::mRowId = 11;
    slider->Probe<2>::mRowId = 11;
    std::vector<ParamInfoRow> rows;
    slider->SetActiveParamId(11);
    slider->FillParamInfoList(rows);
    // The rows are checked from the end, so rows that the slider itself puts in front do not
    // disturb the test.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2].mTooltipName, "probe1");
    EXPECT_EQ(rows.back().mTooltipName, "probe2");
    EXPECT_TRUE(rows[rows.size() - 2].mHighlighted) << "the first row of the active parameter is marked";
    EXPECT_FALSE(rows.back().mHighlighted) << "only the first";

    slider->SetActiveParamId(-1);
    // The same vector goes in again while it still holds a marked row, so the loop also shows that
    // the old mark does not survive the call.
    slider->FillParamInfoList(rows);
    for (const ParamInfoRow& row : rows)
        EXPECT_FALSE(row.mHighlighted);

    slider->SetGhostValue(0.0f, 0.3f);
    EXPECT_FLOAT_EQ(slider->GetGhostValue(), 0.3f);
}

TEST_F(SliderComposerFolds, NamesAndTheDescriptionAreTheClasssOwn)
{
    auto slider = Make<TwoProbes>();
    auto other = Make<TwoProbes>();
    auto bare = Make<BareNoFeature>();

    EXPECT_EQ(slider->GetViewName(), "probeview");
    EXPECT_EQ(slider->GetTypeName(), "probe");
    EXPECT_EQ(bare->GetViewName(), "slider");
    EXPECT_EQ(bare->GetTypeName(), "");
    EXPECT_EQ(&slider->GetSlider(), static_cast<ISlider*>(slider.get()));
    // Features built as separate bases must lead back to one and the same slider, so addresses are
    // compared, not values.
    EXPECT_EQ(&static_cast<Probe<2>&>(*slider).GetSlider(), &static_cast<Probe<1>&>(*slider).GetSlider());

    const AttributesDescription& description = slider->GetAttributesDescription();
    // The description is shared by two live objects of one class, so changing it through one
    // slider would show in the other.
    EXPECT_EQ(&description, &other->GetAttributesDescription()) << "one description per class";
    EXPECT_NE(&description, &bare->GetAttributesDescription());
    EXPECT_EQ(description.GetName(), "probeview");
    EXPECT_EQ(bare->GetAttributesDescription().GetName(), "slider");
    for (const char* name : {"probe1", "probe2", "alpha-hit-test"})
        EXPECT_EQ(description.GetAttributes().count(name), 1u) << name;

    const AttributeInfo& type = description.GetAttributeInfo("type");
    // Equality with the combined flags also rules out any further flag on the "type" entry.
    EXPECT_EQ(type.mFlags, AttributeInfo::kReadOnly | AttributeInfo::kNotCopied);
    EXPECT_EQ(type.mGetter(*slider).ToStringView(), "probe");
    EXPECT_EQ(bare->GetAttributesDescription().GetAttributeInfo("type").mGetter(*bare).ToStringView(), "");
}

TEST_F(SliderComposerFolds, FeatureEntriesFollowTheViewsInBaseOrderAndTheLaterOfOneNameIsKept)
{
    // Entries are kept by name: the view's go in first, then each feature's in base order, so
    // of two entries with one name the later feature's stays.
    EXPECT_TRUE(Make<BareNoFeature>()->GetAttributesDescription().GetAttributeInfo("alpha-hit-test").mDefault ==
                AttributeValue(true));
    const auto defaults = [](const AttributesDescription& d) {
        return std::pair{d.GetAttributeInfo("shared").mDefault.ToInt64(),
                         d.GetAttributeInfo("alpha-hit-test").mDefault.ToInt64()};
    };
    // The pack order 1, 2 leaves the default 2 under both names; the reversed pack on the next
    // line leaves 1. The view's own default for "alpha-hit-test" is replaced in both cases.
    EXPECT_EQ(defaults(Make<SharingOneTwo>()->GetAttributesDescription()), (std::pair<std::int64_t, std::int64_t>{2, 2}));
    EXPECT_EQ(defaults(Make<SharingTwoOne>()->GetAttributesDescription()), (std::pair<std::int64_t, std::int64_t>{1, 1}));
    auto slider = Make<SharingOneTwo>();
    EXPECT_EQ(slider->GetAttributesDescription().GetAttributeInfo("type").mGetter(*slider).ToStringView(), "probe");
}

TEST_F(SliderComposerFolds, FeaturesGoBeforeTheViewAndAFailedConstructionUndoesWhatWasBuilt)
{
    {
        // The inner scope ends the slider's life before the log is read. C++ destroys bases in
        // reverse order of construction, hence the second probe, the first probe and then the
        // view.
        auto slider = Make<TwoProbes>();
    }
    EXPECT_EQ(gLog, (std::vector<std::string>{"~probe2", "~probe1", "~view"}));

    gLog.clear();
    using Failing = SliderComposer<ProbeView, ProbeBundle, Probe<1>, ThrowingProbe, Probe<2>>;
    // Construction gets through the view and Probe<1> before the throw. Probe<2> was not built, so
    // it must not appear among the destructors.
    EXPECT_THROW(Failing("s", ISliderAttribute{}, &mGenerator, std::vector<std::int32_t>{10}), std::runtime_error);
    EXPECT_EQ(gLog, (std::vector<std::string>{"~probe1", "~view"}));
}

TEST_F(SliderComposerFolds, DeletingThroughAnyOfItsInterfacesDestroysTheWholeSlider)
{
    // Containers and registries own sliders through these bases; each must reach the whole object.
    using Deleter = void (*)(TwoProbes*);
    // Lambdas without captures convert to plain function pointers, so each row can spell out its
    // own cast and all of them fit one table.
    const std::pair<const char*, Deleter> cases[] = {
        {"ADrawable", [](TwoProbes* s) { delete static_cast<ADrawable*>(s); }},
        {"AttributesHolder", [](TwoProbes* s) { delete static_cast<AttributesHolder*>(static_cast<ADrawable*>(s)); }},
        {"RepaintHandler", [](TwoProbes* s) { delete static_cast<IDrawable::RepaintHandler*>(s); }},
        {"Slots", [](TwoProbes* s) { delete static_cast<Slots*>(s); }},
        {"Signals", [](TwoProbes* s) { delete static_cast<Signals*>(s); }},
        {"IViewControlled", [](TwoProbes* s) { delete static_cast<IViewControlled*>(s); }},
        {"juce::Component", [](TwoProbes* s) { delete static_cast<juce::Component*>(s); }},
    };
    for (const auto& [base, destroy] : cases)
    {
        // release() gives up the unique_ptr's ownership, so the delete through the base is the
        // only one. It reaches the whole object only if that base has a virtual destructor.
        TwoProbes* slider = Make<TwoProbes>().release();
        destroy(slider);
        EXPECT_EQ(gLog, (std::vector<std::string>{"~probe2", "~probe1", "~view"})) << base;
        gLog.clear();
    }
    // A text slider is also owned as the listener of its editor.
    using TextProbes = SliderComposer<TextSlider, ProbeBundle, Probe<1>, Probe<2>>;
    delete static_cast<juce::TextEditor::Listener*>(Make<TextProbes>().release());
    // The view here is a real TextSlider, which writes nothing to the log, so the list ends with
    // the features.
    EXPECT_EQ(gLog, (std::vector<std::string>{"~probe2", "~probe1"}));
}
