// The status and progress bars: percentages and their rounding, the indeterminate sweep, the
// polling timer, the fills they paint (a bar's quarter, the circular bar's quarter arc), the
// parameter-bound bars' hide timer, and the errors of their GUI elements.

#include "jucecorvanelib/src/widgets/panels/StatusBar.h"
#include "jucecorvanelib/src/widgets/panels/StatusBarControlled.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <cmath>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

constexpr juce::uint32 kBack = 0xFF101010u;
constexpr juce::uint32 kFill = 0xFFE02020u;
const std::string kLook = " bg-color=\"#FF101010\" fg-color=\"#FFE02020\" text-color=\"#00000000\" ";

class StatusBarTest : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        mBuilder->mParams[7] = test::ButtonTestParam(0, 0.0f, "Progress");
        mBuilder->mParams[8] = test::ButtonTestParam(0, 0.0f, "Status", {}, true, "");
    }
    template <class T> T& BuildOne(const std::string& tag, const std::string& attributes, const std::string& children = {})
    {
        const std::string body = "<" + tag + " title=\"B\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"" + kLook + attributes +
                                 (children.empty() ? "/>" : ">" + children + "</" + tag + ">");
        Reset();
        if (!Build(body))
            throw std::runtime_error(mBuilder->GetLastError());
        return Get<T>("B");
    }
    /// The status text parameter's new text, told to the bound bars.
    void SetStatus(const std::string& text)
    {
        mBuilder->mParams[8].mDataText = text;
        mBuilder->SetFromElsewhere(8, 0.0f);
    }
};

TEST_F(StatusBarTest, SetProgressShowsTheRoundedPercentageAndPollsOnlyOutOfRange)
{
    auto& bar = BuildOne<ProgressBar>("progressbar", "");
    SignalSlotEntry slot;
    ASSERT_TRUE(bar.GetSlot("SetProgress", slot));
    const auto setProgress = boost::any_cast<std::function<void(double)>>(slot.value);
    struct Case
    {
        double value;
        const char* text;
        bool polling;
    };
    for (const Case& c : {Case{0.25, "25%", false}, Case{0.5, "50%", false}, Case{0.125, "13%", false},
                          Case{0.004, "0%", false}, Case{1.0, "100%", false}, Case{-1.0, "", true}})
    {
        setProgress(c.value);
        EXPECT_TRUE(bar.IsRunning());
        EXPECT_EQ(bar.GetText(), c.text) << c.value;
        EXPECT_EQ(bar.isTimerRunning(IStatusBar::kPollTimer), c.polling) << c.value;
    }
    bar.Stop();
    EXPECT_FALSE(bar.IsRunning());
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kPollTimer));
    EXPECT_EQ(bar.GetValue(), 0.0);
    bar.Start(nullptr, true, "x");
    EXPECT_FALSE(bar.IsRunning()) << "no source, nothing to show";
}

TEST_F(StatusBarTest, ConcatenatesTheStatusTextOnlyWhenAsked)
{
    auto& joined = BuildOne<ProgressBar>("progressbar", "concatenate-percent-and-status=\"1\"");
    double value = 0.42;
    joined.Start(&value, true, "Loading");
    EXPECT_EQ(joined.GetText(), "Loading: 42%");
    joined.Start(&value, true, "");
    EXPECT_EQ(joined.GetText(), "42%");
    joined.Start(&value, false, "Loading");
    EXPECT_EQ(joined.GetText(), "Loading") << "without percentage the text alone";

    // The polling timer follows an outside value; its text has no status text to prefix.
    value = 0.5;
    joined.Start(&value, true, "Loading");
    ASSERT_TRUE(joined.isTimerRunning(IStatusBar::kPollTimer)) << "an outside source is followed";
    value = 0.75;
    joined.timerCallback(IStatusBar::kPollTimer);
    EXPECT_EQ(joined.GetText(), "75%");

    auto& plain = BuildOne<ProgressBar>("progressbar", "");
    value = 0.42;
    plain.Start(&value, true, "Loading");
    EXPECT_EQ(plain.GetText(), "42%");
}

TEST(ProgressBarSweep, FilledSegmentInRangeAndAlongTheSweep)
{
    struct Case
    {
        double value;
        std::int64_t ms;
        float start, end;
    };
    for (const Case& c : {Case{0.25, 0, 0.0f, 50.0f}, Case{1.0, 0, 0.0f, 200.0f}, Case{0.0, 0, 0.0f, 0.0f},
                          Case{-1.0, 0, 0.0f, 0.0f}, Case{-1.0, 500, 0.0f, 70.0f}, Case{-1.0, 1000, 60.0f, 140.0f},
                          Case{-1.0, 1999, 199.86f, 200.0f}, Case{2.0, 1500, 130.0f, 200.0f}})
    {
        const juce::Range<float> segment = ProgressBar::FilledSegment(c.value, 200.0f, c.ms);
        EXPECT_NEAR(segment.getStart(), c.start, 0.05f) << c.value << " at " << c.ms;
        EXPECT_NEAR(segment.getEnd(), c.end, 0.05f) << c.value << " at " << c.ms;
    }
}

TEST_F(StatusBarTest, BarsPaintTheirFills)
{
    auto& bar = BuildOne<ProgressBar>("progressbar", "");
    bar.SetProgress(0.25);
    juce::Image image = Render(bar);
    KeepWidgetSnapshot(image, "statusbar_quarter");
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), kFill);
    EXPECT_EQ(image.getPixelAt(48, 10).getARGB(), kFill);
    EXPECT_EQ(image.getPixelAt(52, 10).getARGB(), kBack);
    EXPECT_EQ(image.getPixelAt(190, 10).getARGB(), kBack);

    bar.SetProgress(-1.0);
    bar.SetClock([] { return std::int64_t{3000}; }); // 1000 ms into the cycle: 60 .. 140
    image = Render(bar);
    EXPECT_EQ(image.getPixelAt(50, 10).getARGB(), kBack);
    EXPECT_EQ(image.getPixelAt(100, 10).getARGB(), kFill);
    EXPECT_EQ(image.getPixelAt(150, 10).getARGB(), kBack);

    auto& hidden = BuildOne<ProgressBar>("progressbar", "full-hide=\"1\"");
    EXPECT_EQ(Render(hidden).getPixelAt(100, 10).getAlpha(), 0) << "full hide draws nothing while idle";
    auto& idle = BuildOne<ProgressBar>("progressbar", "");
    EXPECT_EQ(Render(idle).getPixelAt(100, 10).getARGB(), kBack);
}

TEST_F(StatusBarTest, CircularBarDrawsAQuarterArcFromTwelveOClock)
{
    Reset();
    ASSERT_TRUE(Build("<circularstatusbar title=\"C\" x=\"0\" y=\"0\" w=\"60\" h=\"60\" radius=\"10*2\" "
                      "thickness=\"4\" fg-color=\"#FFE02020\"/>"))
        << mBuilder->GetLastError();
    auto& bar = Get<CircularStatusBar>("C");
    EXPECT_EQ(bar.GetRadius(), 20.0f);
    bar.SetProgress(0.25);
    const juce::Image image = Render(bar);
    KeepWidgetSnapshot(image, "statusbar_circular_quarter");
    const auto at = [&](float degrees) {
        const float radians = juce::degreesToRadians(degrees);
        return image.getPixelAt(juce::roundToInt(30.0f + 20.0f * std::sin(radians)),
                                juce::roundToInt(30.0f - 20.0f * std::cos(radians)));
    };
    for (float inside : {10.0f, 45.0f, 80.0f})
        EXPECT_EQ(at(inside).getARGB(), kFill) << inside;
    for (float outside : {135.0f, 180.0f, 270.0f, 340.0f})
        EXPECT_EQ(at(outside).getAlpha(), 0) << outside;
    EXPECT_EQ(image.getPixelAt(30, 30).getAlpha(), 0) << "an arc, not a pie";
}

TEST_F(StatusBarTest, ControlledBarStopsAfterTimeToHide)
{
    auto& bar = BuildOne<StatusBarControlled<ProgressBar>>("progressbar", "param=\"7\" time-to-hide=\"50\"",
                                                           "<multiple_params param=\"8\"/>");
    EXPECT_EQ(bar.GetProgressParamId(), 7);
    EXPECT_EQ(bar.GetStatusParamId(), 8);
    EXPECT_EQ(bar.GetTimeToHideMs(), 50);

    mBuilder->SetFromElsewhere(7, 0.5f);
    EXPECT_TRUE(bar.IsRunning());
    EXPECT_EQ(bar.GetText(), "50%");
    mBuilder->SetFromElsewhere(7, 1.0f);
    EXPECT_EQ(bar.GetText(), "50%") << "the last display stays until the hide timer";
    EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer));
    bar.timerCallback(IStatusBar::kHideTimer);
    EXPECT_FALSE(bar.IsRunning());

    SetStatus("Done");
    EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kHideTimer)) << "the stop left the bar's own value at 0";
    mBuilder->SetFromElsewhere(7, 1.0f);
    EXPECT_EQ(bar.GetText(), "Done") << "1.0 with a status text shows the text without a percentage";
    EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer));
    bar.timerCallback(IStatusBar::kHideTimer);
    EXPECT_FALSE(bar.IsRunning());
    EXPECT_TRUE(bar.isVisible()) << "no close on hide";

    bar.setVisible(false);
    mBuilder->SetFromElsewhere(7, 0.3f);
    EXPECT_FALSE(bar.IsRunning()) << "hidden: the change is kept, nothing shown";
    EXPECT_FLOAT_EQ(static_cast<float>(bar.GetValue()), 0.3f);
}

TEST_F(StatusBarTest, WithoutAStatusTextBothEndsOfTheRangeStartTheHideTimer)
{
    for (const float end : {1.0f, 0.0f})
    {
        SCOPED_TRACE(end);
        auto& bar = BuildOne<StatusBarControlled<ProgressBar>>("progressbar", "param=\"7\" time-to-hide=\"50\"",
                                                               "<multiple_params param=\"8\"/>");
        mBuilder->SetFromElsewhere(7, 0.5f);
        ASSERT_TRUE(bar.IsRunning());
        EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kHideTimer)) << "a partial value keeps the bar going";
        mBuilder->SetFromElsewhere(7, end);
        EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer));
        EXPECT_EQ(bar.getTimerInterval(IStatusBar::kHideTimer), 50);
        bar.timerCallback(IStatusBar::kHideTimer);
        EXPECT_FALSE(bar.IsRunning());
    }
}

TEST_F(StatusBarTest, WithMoreThanTwoParametersOnlyTheFirstIsUsed)
{
    mBuilder->mParams[9] = test::ButtonTestParam(0, 0.0f, "Other");
    // The float second parameter would be refused as the status text of a pair.
    auto& bar = BuildOne<StatusBarControlled<ProgressBar>>("progressbar", "param=\"7\"",
                                                           "<multiple_params param=\"9\"/><multiple_params param=\"8\"/>");
    EXPECT_EQ(bar.GetProgressParamId(), 7);
    EXPECT_EQ(bar.GetStatusParamId(), -1);
    SetStatus("Done");
    mBuilder->SetFromElsewhere(7, 0.25f);
    EXPECT_EQ(bar.GetText(), "25%") << "the status parameter is not read";
}

TEST_F(StatusBarTest, CloseOnHideClosesTheBarWhenItStops)
{
    auto& bar = BuildOne<StatusBarControlled<ProgressBar>>("progressbar", "param=\"7\" close-on-hide=\"1\"");
    mBuilder->SetFromElsewhere(7, 1.0f);
    EXPECT_TRUE(bar.isTimerRunning(IStatusBar::kHideTimer)) << "no status text: the hide timer starts";
    bar.timerCallback(IStatusBar::kHideTimer);
    EXPECT_FALSE(bar.isVisible());
}

TEST_F(StatusBarTest, StatusBarShowsAJuceBarAndAStartAgainStopsFirst)
{
    auto& bar = BuildOne<StatusBar>("statusbar", "");
    EXPECT_FALSE(bar.IsRunning());
    bar.SetProgress(0.5);
    ASSERT_NE(bar.GetDisplay(), nullptr);
    EXPECT_EQ(bar.GetDisplay()->getBounds(), juce::Rectangle<int>(0, 1, 199, 18));
    EXPECT_EQ(bar.GetDisplay()->findColour(juce::ProgressBar::foregroundColourId).getARGB(), kFill);
    EXPECT_EQ(bar.GetDisplay()->getParentComponent(), &bar);

    bar.SetCloseOnHide(true);
    bar.SetProgress(0.75);
    EXPECT_FALSE(bar.isVisible()) << "the earlier display was stopped as Stop does, closing the bar";
    EXPECT_NE(bar.GetDisplay(), nullptr);
    bar.Stop();
    EXPECT_EQ(bar.GetDisplay(), nullptr);
    EXPECT_EQ(bar.getNumChildComponents(), 0);
}

TEST_F(StatusBarTest, RoundedCornersClipTheFill)
{
    struct Case
    {
        const char* corners;
        bool topLeft, topRight, bottomLeft, bottomRight; // the fill reaches that corner pixel
    };
    const Case cases[] = {
        {"t", false, false, true, true},
        {"b", true, true, false, false},
        {"l", false, true, false, true},
        {"r", true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.corners);
        auto& bar = BuildOne<ProgressBar>("progressbar", std::string("rounded-corners=\"") + c.corners +
                                                             "\" rounded-corners-size=\"8\"");
        bar.SetProgress(1.0);
        const juce::Image image = Render(bar);
        const auto filled = [&](int x, int y) { return image.getPixelAt(x, y).getARGB() == kFill; };
        // Two pixels in from the sides: inside the 8-pixel rounding, clear of the fill's last column.
        EXPECT_EQ(filled(1, 0), c.topLeft);
        EXPECT_EQ(filled(197, 0), c.topRight);
        EXPECT_EQ(filled(1, 19), c.bottomLeft);
        EXPECT_EQ(filled(197, 19), c.bottomRight);
        EXPECT_TRUE(filled(100, 10)) << "the middle is filled";
    }
}

/// Remembers the text the JUCE bar is asked to draw.
class ProgressTextLook : public juce::LookAndFeel_V4
{
public:
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int, int, double, const juce::String& text) override
    {
        mText = text.toStdString();
    }
    std::string mText = "(not drawn)";
};

TEST_F(StatusBarTest, TheJuceBarShowsTheGivenTextWithoutPercentage)
{
    ProgressTextLook look;
    auto& bar = BuildOne<StatusBar>("statusbar", "");
    bar.setLookAndFeel(&look);
    double value = 0.5;
    struct Case
    {
        bool percentage;
        const char* drawn;
    };
    for (const Case& c : {Case{false, "Scanning"}, Case{true, "50%"}})
    {
        bar.Start(&value, c.percentage, "Scanning");
        ASSERT_NE(bar.GetDisplay(), nullptr);
        look.mText = "(not drawn)";
        Render(*bar.GetDisplay());
        EXPECT_EQ(look.mText, c.drawn) << "percentage " << c.percentage;
    }
    bar.Stop();
    bar.setLookAndFeel(nullptr); // the next build replaces this bar

    // Bound to the parameters: a finished operation with a status text shows the text.
    auto& bound = BuildOne<StatusBarControlled<StatusBar>>("statusbar", "param=\"7\"", "<multiple_params param=\"8\"/>");
    bound.setLookAndFeel(&look);
    SetStatus("Done");
    mBuilder->SetFromElsewhere(7, 1.0f);
    ASSERT_NE(bound.GetDisplay(), nullptr);
    look.mText = "(not drawn)";
    Render(*bound.GetDisplay());
    EXPECT_EQ(look.mText, "Done");
    bound.Stop();
    bound.setLookAndFeel(nullptr);
}

TEST_F(StatusBarTest, PollingFollowsTheVisibilityOfARunningBar)
{
    auto& bar = BuildOne<ProgressBar>("progressbar", "");
    double outside = 0.5;
    struct Case
    {
        bool running;
        bool visible;
        bool polling;
    };
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, true, false}})
    {
        SCOPED_TRACE(::testing::Message() << "running " << c.running << ", visible " << c.visible);
        bar.setVisible(true);
        if (c.running)
        {
            bar.Start(&outside, true, "");
        }
        else
        {
            bar.Stop();
        }
        bar.setVisible(!c.visible);
        if (c.visible)
        {
            EXPECT_FALSE(bar.isTimerRunning(IStatusBar::kPollTimer)) << "hidden: the polling stops";
        }
        bar.setVisible(c.visible);
        EXPECT_EQ(bar.isTimerRunning(IStatusBar::kPollTimer), c.polling);
        if (c.polling)
        {
            EXPECT_EQ(bar.getTimerInterval(IStatusBar::kPollTimer), 100);
        }
    }
}

TEST_F(StatusBarTest, OutOfRangeTheCircularBarDrawsOnlyItsText)
{
    Reset();
    ASSERT_TRUE(Build("<circularstatusbar title=\"C\" x=\"0\" y=\"0\" w=\"60\" h=\"60\" radius=\"20\" thickness=\"4\" "
                      "fg-color=\"#FFE02020\" text-color=\"#FF20E020\" text-fontsize=\"14\" text-x=\"0\" text-y=\"0\" "
                      "text-w=\"60\" text-h=\"60\"/>"))
        << mBuilder->GetLastError();
    auto& bar = Get<CircularStatusBar>("C");
    struct Case
    {
        double value;
        bool arc, text;
    };
    for (const Case& c : {Case{-1.0, false, true}, Case{0.25, true, false}})
    {
        SCOPED_TRACE(c.value);
        double value = c.value;
        bar.Start(&value, false, "WW");
        const juce::Image image = Render(bar);
        int red = 0, green = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Colour pixel = image.getPixelAt(x, y);
                if (pixel.getAlpha() < 0x80)
                    continue;
                red += pixel.getRed() > 150 && pixel.getGreen() < 100 ? 1 : 0;
                green += pixel.getGreen() > 150 && pixel.getRed() < 100 ? 1 : 0;
            }
        EXPECT_EQ(red > 0, c.arc) << red;
        EXPECT_EQ(green > 0, c.text) << green;
        bar.Stop();
    }
}

TEST_F(StatusBarTest, BadElementsGiveTheirErrors)
{
    struct Case
    {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"<progressbar title=\"B\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" param=\"8\"/>",
         "StatusBar first param should be a float (Progress)"},
        {"<statusbar title=\"B\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" param=\"8\"/>",
         "StatusBar first param should be a float (Progress)"},
        {"<circularstatusbar title=\"B\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" param=\"7\"><multiple_params param=\"100\"/>"
         "</circularstatusbar>",
         "StatusBar first param should be data (Status)"},
        {"<circularstatusbar title=\"B\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" thickness=\"2\"/>",
         "Attribute (radius) required not defined"},
        {"<circularstatusbar title=\"B\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" radius=\"2\"/>",
         "Attribute (thickness) required not defined"},
    };
    for (const Case& c : cases)
    {
        const std::string error = BuildError(c.body);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.body << "\n" << error;
    }
    // The parameter checks throw the bare text (no CException, so no location), and the
    // build reports it whole.
    for (const Case& c : {cases[0], cases[1], cases[2]})
    {
        const std::string error = BuildError(c.body);
        const std::string tail = std::string(" : ") + c.error;
        EXPECT_TRUE(error.size() > tail.size() && error.compare(error.size() - tail.size(), tail.size(), tail) == 0)
            << c.body << "\n" << error;
    }
    Reset();
    EXPECT_TRUE(mBuilder->BuildText(
        "<rootnode><predefined-styles><predefined-style title=\"round\" radius=\"3\" thickness=\"1\"/>"
        "</predefined-styles><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">"
        "<circularstatusbar title=\"B\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" predefined-style=\"round\"/>"
        "</components></rootnode>"))
        << "radius and thickness from the style: " << mBuilder->GetLastError();
    EXPECT_EQ(Get<CircularStatusBar>("B").GetRadius(), 3.0f);
}

} // namespace
