/*
 * Drives the clip lamp and the peak readout through fake parameters and checks their state, text,
 * timers, pixels and events. The fixture builds each widget from markup in which parameter 100 is
 * a level, 101 a reset mode and 103 a second level. Tests change parameters with SetLevel and call
 * timerCallback by hand, so no test waits for real time. The same reset-mode parameter means
 * different things to the two widgets, so their mode tests are separate.
 */
#include "jucecorvanelib/src/widgets/meters/VuMeterClip.h"
#include "jucecorvanelib/src/widgets/meters/VuMeterPeakDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MeterTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::kFakeContinuousId;
using DeclarativeUI::kFakeDiscreteId;

// Has to match the literal 103 in the markup strings.
constexpr std::int32_t kSecondLevel = 103;

class ClipAndPeak : public MeterGui
{
protected:
    // The second level is added before a test builds its widget, so it exists when the markup
    // names it.
    ClipAndPeak() { AddLevel(kSecondLevel, "Level R"); }

    // Builds a lamp with a dark red resting colour and a bright red active one, so a single pixel
    // tells its state. The children take the multiple_params entries that assign roles by title.
    VuMeterClip& Clip(const std::string& attributes, const std::string& children = "")
    {
        const std::string error = Build("<vumeterclip title=\"c\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" param=\"100\" "
                                        "bg-color=\"#FF400000\" bg-active-color=\"#FFFF0000\" " +
                                        attributes + ">" + children + "</vumeterclip>");
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<VuMeterClip>("c");
    }
    // The main parameter 101 is not the first of the list, so Create takes it as the reset mode
    // and 100 and 103 as the levels.
    VuMeterPeakDisplay& Peak(const std::string& attributes)
    {
        const std::string error = Build("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" param=\"101\" " +
                                        attributes +
                                        "><multiple_params param=\"100\"/><multiple_params param=\"103\"/>"
                                        "</vumeterpeak>");
        if (!error.empty())
            throw std::runtime_error(error);
        return Find<VuMeterPeakDisplay>("p");
    }
};

// The titles assign the roles here: 100 is the level tested and 101 picks the reset delay.
const char* const kRoles = "<multiple_params title=\"Peak\" param=\"100\"/><multiple_params title=\"Reset Mode\" "
                           "param=\"101\"/>";

TEST(VuPeakText, ReadsDecibelsWithOneDecimalAndTheTwoFixedTexts)
{
    EXPECT_EQ(VuPeakText(0.0f, true), "-inf");
    EXPECT_EQ(VuPeakText(1.0f, true), "CLIP");
    // 20 * log10(0.5) is -6.02. The decibel texts end in a line break with or without the unit;
    // the two fixed texts have neither unit nor break.
    EXPECT_EQ(VuPeakText(0.5f, true), "-6.0 dB\n");
    EXPECT_EQ(VuPeakText(0.5f, false), "-6.0\n");
    EXPECT_EQ(VuPeakText(0.9995f, true), "-0.0 dB\n") << "CLIP needs exactly full scale";
}

TEST_F(ClipAndPeak, ClipLightsAtFullScaleAndTheResetModePicksTheDelay)
{
    VuMeterClip& clip = Clip("", kRoles);
    // Just below 1 already lights the lamp, although VuPeakText does not print "CLIP" for the same
    // value.
    SetLevel(kFakeContinuousId, 0.9995f);
    EXPECT_TRUE(clip.IsClipped());
    EXPECT_TRUE(clip.GetToggleState());

    // Index 0 means a reset after 200 ms for the lamp, whereas for the peak readout it switches
    // refreshing off. It comes last so that auto reset is on for the steps after the loop.
    const struct
    {
        float mMode;
        bool mAutoReset;
        int mDelay;
    } modes[] = {{0.5f, true, 1500}, {0.8f, true, 3000}, {0.3f, false, 0}, {0.0f, true, 200}};
    for (const auto& m : modes)
    {
        SetLevel(kFakeDiscreteId, m.mMode);
        EXPECT_EQ(clip.IsAutoReset(), m.mAutoReset) << m.mMode;
        EXPECT_EQ(clip.GetResetDelay(), m.mDelay) << m.mMode;
        // Auto reset going on restarts the reset timer with the new delay; off stops it.
        EXPECT_EQ(clip.isTimerRunning(), m.mAutoReset) << m.mMode;
        if (m.mAutoReset)
        {
            EXPECT_EQ(clip.getTimerInterval(), m.mDelay) << m.mMode;
        }
    }
    // Lit until the level drops; then one delay later it is dark.
    SetLevel(kFakeContinuousId, 1.0f);
    EXPECT_FALSE(clip.isTimerRunning()) << "a full-scale value stops the reset";
    // The drop below the clip level starts the timer but leaves the lamp lit; the tick that puts
    // it out is called directly, and it also stops the timer.
    SetLevel(kFakeContinuousId, 0.2f);
    EXPECT_TRUE(clip.isTimerRunning());
    clip.timerCallback();
    EXPECT_FALSE(clip.IsClipped());
    EXPECT_FALSE(clip.GetToggleState());
    EXPECT_FALSE(clip.isTimerRunning());
}

// A reset-mode index past the table acts as index 1: auto reset off and the timer stopped.
TEST_F(ClipAndPeak, ClipResetModesPastTheTableActAsModeOne)
{
    constexpr std::int32_t kWideMode = 104;
    // Six steps make indices past 3 reachable: 0.4 * 6 = 2.4 is index 2, 0.7 * 6 = 4.2 is index 4.
    // The row is added before the build that binds parameter 104.
    mExtraRows[kWideMode] = {DeclarativeUI::FakeParameter::Kind::Discrete, "Wide Mode", 6, 0.0f, 0.0f, {}};
    VuMeterClip& clip = Clip("", "<multiple_params title=\"Peak\" param=\"100\"/><multiple_params "
                                 "title=\"Reset Mode\" param=\"104\"/>");
    for (const float mode : {0.2f, 0.7f, 0.9f}) // index 1, 4, 5
    {
        SCOPED_TRACE(mode);
        // Each round first gets the timer running again; otherwise the check that the mode stops
        // it would pass without testing anything.
        SetLevel(kWideMode, 0.4f); // index 2: 1500 ms
        ASSERT_TRUE(clip.isTimerRunning());
        SetLevel(kWideMode, mode);
        EXPECT_FALSE(clip.IsAutoReset());
        EXPECT_EQ(clip.GetResetDelay(), 0);
        EXPECT_FALSE(clip.isTimerRunning());
    }
}

TEST_F(ClipAndPeak, WithoutResetTimeTheClipStaysLitUntilClickedOrReset)
{
    VuMeterClip& clip = Clip("reset-time=\"0\"");
    EXPECT_FALSE(clip.IsAutoReset());
    SetLevel(kFakeContinuousId, 1.0f);
    // The level falling back to 0 must neither put the lamp out nor start a timer, since a delay
    // of 0 means no auto reset.
    SetLevel(kFakeContinuousId, 0.0f);
    EXPECT_TRUE(clip.IsClipped());
    EXPECT_FALSE(clip.isTimerRunning());
    clip.mouseDown(DeclarativeUI::MakeDefaultMouseEvent(clip));
    EXPECT_FALSE(clip.IsClipped());
    clip.mouseUp(DeclarativeUI::MakeDefaultMouseEvent(clip));
    EXPECT_FALSE(clip.GetToggleState()) << "the release does not toggle";

    // Lit once more, because the press has already cleared it and the slot needs something to
    // reset.
    SetLevel(kFakeContinuousId, 1.0f);
    ASSERT_TRUE(clip.IsClipped());
    EXPECT_TRUE(DeclarativeUI::CallSlot<void()>(clip, "ResetClip"));
    EXPECT_FALSE(clip.IsClipped());

    VuMeterClip& timed = Clip("reset-time=\"500\"");
    EXPECT_TRUE(timed.IsAutoReset());
    EXPECT_EQ(timed.GetResetDelay(), 500);
}

TEST_F(ClipAndPeak, GlowMarginNarrowsTheDrawingAroundTheCentre)
{
    // The vertical margin takes 0.25 of the 100 columns from each side and leaves columns 25 to
    // 74. The samples sit directly on both sides of each edge, and outside them the image stays
    // fully transparent, lit or dark.
    VuMeterClip& clip = Clip("glow-margin-vertical=\"0.25\"");
    const juce::Image dark = Draw(clip);
    SetLevel(kFakeContinuousId, 1.0f);
    const juce::Image lit = Draw(clip);
    KeepWidgetSnapshot(dark, "meters_clip_dark");
    KeepWidgetSnapshot(lit, "meters_clip_lit");
    for (const auto& [x, inside] : {std::pair{24, false}, {25, true}, {74, true}, {75, false}})
    {
        EXPECT_EQ(dark.getPixelAt(x, 10).getARGB(), inside ? 0xFF400000u : 0u) << x;
        EXPECT_EQ(lit.getPixelAt(x, 10).getARGB(), inside ? 0xFFFF0000u : 0u) << x;
    }

    // Along the height: 0.25 of 20 rows leaves rows 5 to 14, the full width.
    VuMeterClip& flat = Clip("glow-margin-horizontal=\"0.25\"");
    const juce::Image narrow = Draw(flat);
    for (const auto& [y, inside] : {std::pair{4, false}, {5, true}, {14, true}, {15, false}})
    {
        EXPECT_EQ(narrow.getPixelAt(0, y).getARGB(), inside ? 0xFF400000u : 0u) << y;
        EXPECT_EQ(narrow.getPixelAt(99, y).getARGB(), inside ? 0xFF400000u : 0u) << y;
    }
}

TEST_F(ClipAndPeak, TheEntryTitledPeakIsTheOneTested)
{
    // The element's main parameter is still 100, so the two levels set below show which of the two
    // ids the lamp follows.
    VuMeterClip& clip = Clip("", "<multiple_params title=\"Peak\" param=\"103\"/>");
    SetLevel(kFakeContinuousId, 1.0f);
    EXPECT_FALSE(clip.IsClipped()) << "the main parameter is not the peak";
    SetLevel(kSecondLevel, 1.0f);
    EXPECT_TRUE(clip.IsClipped());
}

// A press resets and goes to the plain component handling; the release sends nothing.
TEST_F(ClipAndPeak, ThePressResetsAndTheReleaseSendsNoClick)
{
    // Records the notifications in order; a press followed by a release would otherwise be
    // expected to give "down", "up" and "clicked".
    struct Clicks : DeclarativeUI::ISmartComponentListener
    {
        std::vector<std::string> events;
        void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
        {
            events.push_back("clicked");
        }
        void onSmartComponentMouseDown(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
        {
            events.push_back("down");
        }
        void onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
        {
            events.push_back("up");
        }
    } listener;
    VuMeterClip& clip = Clip("reset-time=\"0\"");
    DeclarativeUI::SignalRecorder signals;
    // All three signals are connected, so a release signal that did get sent would show up in the
    // recorded list.
    for (const char* name : {"MouseDownVoid", "MouseUpVoid", "MouseClick"})
    {
        signals.Connect(clip, name);
    }
    clip.AddListener(&listener);
    SetLevel(kFakeContinuousId, 1.0f);
    clip.mouseDown(DeclarativeUI::MakeDefaultMouseEvent(clip));
    clip.mouseUp(DeclarativeUI::MakeDefaultMouseEvent(clip));
    // The listener is a local of this test while the lamp belongs to the fixture, so it is taken
    // off before it goes out of scope.
    clip.RemoveListener(&listener);
    EXPECT_FALSE(clip.IsClipped());
    // The click signal comes with the press, not the release: MouseUpVoid is missing although it
    // was connected.
    EXPECT_EQ(signals.events, (std::vector<std::string>{"MouseDownVoid", "MouseClick(1)"}));
    EXPECT_EQ(listener.events, std::vector<std::string>{"down"});
}

TEST_F(ClipAndPeak, PeakReadoutRefreshesOnFullScaleTicksAndDoubleClicks)
{
    VuMeterPeakDisplay& peak = Peak("");
    EXPECT_EQ(peak.GetText(), "-inf");
    EXPECT_FALSE(peak.IsAutoRefresh());

    SetLevel(kFakeContinuousId, 0.5f);
    EXPECT_EQ(peak.GetText(), "-inf") << "waits for a refresh";
    EXPECT_FALSE(peak.isTimerRunning()) << "auto refresh starts off";
    // Set last and smaller: the stored peak is now 0.25, so the -6.0 after the double click proves
    // that the refresh reads both levels again.
    SetLevel(kSecondLevel, 0.25f);
    peak.mouseDoubleClick(DeclarativeUI::MakeDefaultMouseEvent(peak));
    EXPECT_EQ(peak.GetText(), "-6.0 dB\n") << "the largest level";

    // Near full scale the text changes without a tick or a click, even with auto refresh off.
    SetLevel(kFakeContinuousId, 0.9995f);
    EXPECT_EQ(peak.GetText(), "-0.0 dB\n");
    SetLevel(kSecondLevel, 1.0f);
    EXPECT_EQ(peak.GetText(), "CLIP");

    SetLevel(kFakeDiscreteId, 0.5f);
    EXPECT_TRUE(peak.IsAutoRefresh());
    EXPECT_EQ(peak.GetRefreshDelay(), 1500);
    // The first of these two changes starts the timer and the second leaves it running. With both
    // levels at 0.1 the tick shows 20 * log10(0.1) = -20.0.
    SetLevel(kSecondLevel, 0.1f);
    SetLevel(kFakeContinuousId, 0.1f);
    EXPECT_TRUE(peak.isTimerRunning());
    peak.timerCallback();
    EXPECT_EQ(peak.GetText(), "-20.0 dB\n");
    EXPECT_FALSE(peak.isTimerRunning());

    // Starts the timer again, so that mode 0 has a running refresh to cancel.
    SetLevel(kFakeContinuousId, 0.5f);
    SetLevel(kFakeDiscreteId, 0.0f);
    EXPECT_FALSE(peak.IsAutoRefresh()) << "mode 0 switches refreshing off";
    EXPECT_EQ(peak.GetRefreshDelay(), 0);
    EXPECT_FALSE(peak.isTimerRunning());
}

// Reset mode 1, and any index past the table, only stops new refreshes: a running timer still
// finishes its period.
TEST_F(ClipAndPeak, PeakReadoutModeOneLetsARunningRefreshFinish)
{
    constexpr std::int32_t kWideMode = 104;
    mExtraRows[kWideMode] = {DeclarativeUI::FakeParameter::Kind::Discrete, "Wide Mode", 6, 0.0f, 0.0f, {}};
    // A new readout is built in each round, so the delay and the auto refresh start from their
    // defaults again.
    for (const float mode : {0.2f, 0.9f}) // index 1, index 5
    {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Build("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" param=\"104\">"
                        "<multiple_params param=\"100\"/></vumeterpeak>"),
                  "");
        auto& peak = Find<VuMeterPeakDisplay>("p");
        SetLevel(kWideMode, 0.4f); // index 2: on
        ASSERT_TRUE(peak.IsAutoRefresh());
        // Starts the timer while refreshing is still on; without that there would be no running
        // period for the mode change to leave alone.
        SetLevel(kFakeContinuousId, 0.5f);
        ASSERT_TRUE(peak.isTimerRunning());
        SetLevel(kWideMode, mode);
        EXPECT_FALSE(peak.IsAutoRefresh());
        // These modes do not touch the delay, unlike mode 0, which sets it to 0.
        EXPECT_EQ(peak.GetRefreshDelay(), 1500);
        EXPECT_TRUE(peak.isTimerRunning()) << "the running refresh finishes";
        peak.timerCallback();
        EXPECT_EQ(peak.GetText(), "-6.0 dB\n");
        // The same kind of change that started the timer above now leaves it stopped.
        SetLevel(kFakeContinuousId, 0.25f);
        EXPECT_FALSE(peak.isTimerRunning()) << "no new refresh";
    }
}

// The refresh delay is the element's own decimal "reset-time": a style's or a constant's is
// not taken.
TEST_F(ClipAndPeak, PeakRefreshDelayComesOnlyFromTheElementsOwnResetTime)
{
    // Makes RT a known constant of 700, so the case that names it fails if the delay is ever
    // looked up among the constants.
    mPrepareBuilder = [](WidgetTestBuilder& builder) { builder.GetShared().mDoubleConstants["RT"] = 700.0; };
    const std::string styles = "<predefined-style title=\"slow\" reset-time=\"700\"/>";
    // The style's 700 is passed over and the default of 1500 stays. "RT" is the element's own text
    // but has no leading digits, so it parses to 0.
    const struct
    {
        const char* attributes;
        int delay;
    } cases[] = {
        {"reset-time=\"700\"", 700},
        {"predefined-style=\"slow\"", 1500},
        {"reset-time=\"RT\"", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(Build(std::string("<vumeterpeak title=\"p\" x=\"0\" y=\"0\" w=\"80\" h=\"20\" param=\"100\" ") +
                            c.attributes + "/>",
                        styles),
                  "");
        EXPECT_EQ(Find<VuMeterPeakDisplay>("p").GetRefreshDelay(), c.delay);
    }
}

// The double click only refreshes: it sends no signal and tells no listener.
TEST_F(ClipAndPeak, PeakDoubleClickSendsNoSignalAndNoNotification)
{
    // Listens for plain clicks as well, so a double click passed on as a single one would also be
    // noticed.
    struct Clicks : DeclarativeUI::ISmartComponentListener
    {
        std::vector<std::string> events;
        void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
        {
            events.push_back("double");
        }
        void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
        {
            events.push_back("clicked");
        }
    } listener;
    VuMeterPeakDisplay& peak = Peak("");
    DeclarativeUI::SignalRecorder signals;
    signals.Connect(peak, "MouseDoubleClickVoid");
    peak.AddListener(&listener);
    SetLevel(kFakeContinuousId, 0.5f);
    peak.mouseDoubleClick(DeclarativeUI::MakeDefaultMouseEvent(peak));
    // Removed before the local listener goes out of scope, since the readout outlives this test
    // body.
    peak.RemoveListener(&listener);
    EXPECT_EQ(peak.GetText(), "-6.0 dB\n");
    EXPECT_EQ(signals.events, std::vector<std::string>{});
    EXPECT_EQ(listener.events, std::vector<std::string>{});
}

TEST_F(ClipAndPeak, PeakReadoutWithoutTheUnit)
{
    // The text attributes are there on purpose of the first check: reading them replaces the text,
    // and ReadOwnAttributes has to put "-inf" back.
    VuMeterPeakDisplay& peak = Peak("display-dB=\"false\" text-color=\"#FFFFFFFF\" text-fontsize=\"12\"");
    EXPECT_EQ(peak.GetText(), "-inf") << "kept over the element's own text attributes";
    SetLevel(kFakeContinuousId, 0.5f);
    peak.mouseDoubleClick(DeclarativeUI::MakeDefaultMouseEvent(peak));
    EXPECT_EQ(peak.GetText(), "-6.0\n");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
