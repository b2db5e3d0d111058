// The two-parameter pads built from GUI documents: the pad and its pin (visibility, corner
// mapping, jump-to-mouse, gestures), the self-contained pin's glide, and the circular pad.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/CableTestFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/pads/VocalFilterComponentXY.h"
#include "jucecorvanelib/src/widgets/pads/XYPad.h"
#include "jucecorvanelib/src/widgets/pads/XYParameterPin.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/MidiAssignable.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Drives the two-parameter pads through mouse calls, named slots and parameter changes, and checks
// the values, the pin's place and the painted pixels. Three fixtures share the pattern: the
// constructor registers the parameters, a helper builds the document, and the test works on the
// widget it returns. XYPadTest covers a pad with its pin as a child, XYPinTest a pin that moves
// itself inside a plain parent, and VocalFilterTest the circular pad. Parameters must be
// registered before the build, and helpers such as a render state or listener are detached before
// they go out of scope.
class XYPadTest : public PadChainGui
{
protected:
    // Both values start at 0.5, which puts the pin in the middle, at 100, 50. The lock is a
    // parameter of two items and starts off.
    XYPadTest()
    {
        AddContinuous(300, "Cutoff", 0.5f, 0.5f);
        AddContinuous(301, "Resonance", 0.5f, 0.25f);
        AddDiscrete(302, "Lock", 2, 0);
    }
    /// A 220 x 120 pad with a 20 x 20 pin.
    XYPad& Pad(const std::string& attributes, const std::string& extraParams = "")
    {
        // Roles go by position: the main param is X, the first listed one is Y, and whatever
        // extraParams adds comes third and becomes the lock. The child must be titled after the
        // pad, "pad Pin", to be taken as the pin.
        BuildOrFail("<xypad title=\"pad\" x=\"0\" y=\"0\" w=\"220\" h=\"120\" param=\"300\" " + attributes +
                    "><multiple_params param=\"301\"/>" + extraParams +
                    "<smartcomponent title=\"pad Pin\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" bg-color=\"#FFFF0000\"/></xypad>");
        return Find<XYPad>("pad");
    }
};

TEST_F(XYPadTest, TwoParameterPadShowsItsPinFromTheFirstPressOn)
{
    XYPad& pad = Pad("force-lock=\"0\"");
    ASSERT_NE(pad.GetPin(), nullptr);
    EXPECT_FALSE(pad.GetPin()->isVisible()) << "hidden until pressed";
    // There is no lock parameter in this document, so the release leaves the pin in view; with one
    // that is off, the release would hide it.
    Click(pad, 50.0f, 50.0f);
    EXPECT_TRUE(pad.GetPin()->isVisible());
    Click(pad, 150.0f, 30.0f);
    EXPECT_TRUE(pad.GetPin()->isVisible()) << "no lock parameter hides it again";
}

TEST_F(XYPadTest, TheParameterListTakesTheIdsByPositionUnderTheThreeLabels)
{
    // A role without a parameter is reported as -1, so the list has three entries even when the
    // document gives two ids.
    EXPECT_EQ(Pad("").GetRoleParamIds(), (std::vector<std::int32_t>{300, 301, -1})) << "no lock";
    EXPECT_EQ(Pad("", "<multiple_params param=\"302\"/>").GetRoleParamIds(), (std::vector<std::int32_t>{300, 301, 302}));
    // Beyond the three labels the name is made from the zero-based position, so the fourth id is
    // called "XYPad 3".
    const DeclarativeUI::ParamListInfo list = XYPad::RoleList({5, 6, 7, 8});
    EXPECT_EQ(list.mRoleNames, (std::vector<std::string>{"XYPad X", "XYPad Y", "XYPad Lock", "XYPad 3"}));
    EXPECT_EQ(list.mParamKeys, list.mRoleNames);
}

TEST_F(XYPadTest, MovingOnAndOffThePinForwardsTheMoveToIt)
{
    // Writes down the kind and position of enter and exit events in the order they arrive, so one
    // comparison covers both the order and the coordinates.
    struct Recorder : DeclarativeUI::ISmartComponentListener
    {
        std::vector<std::string> events;
        void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent*, const juce::MouseEvent& e) override
        {
            events.push_back("enter " + e.getPosition().toString().toStdString());
        }
        void onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent& e) override
        {
            events.push_back("exit " + e.getPosition().toString().toStdString());
        }
    };
    XYPad& pad = Pad("force-lock=\"0\"");
    Click(pad, 50.0f, 50.0f); // the pin is now centred on (50, 50) and hovered
    DeclarativeUI::SmartComponent* pin = pad.GetPin();
    ASSERT_NE(pin, nullptr);
    Recorder recorder;
    pin->AddListener(&recorder);
    // The pin covers 40 to 59 on both axes after the click, so 52, 52 is still inside it.
    pad.mouseMove(At(pad, 52, 52, 52, 52));
    EXPECT_TRUE(recorder.events.empty()) << "no change of hover, nothing sent";
    pad.mouseMove(At(pad, 150, 100, 150, 100));
    pad.mouseMove(At(pad, 45, 47, 45, 47));
    // Setting the hover sends an empty event; the move itself follows in the pin's coordinates.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"exit 0, 0", "exit 110, 60", "enter 0, 0", "enter 5, 7"}));
    // The recorder is a local variable, so it is taken off the pin before it is destroyed.
    pin->RemoveListener(&recorder);
}

TEST_F(XYPadTest, TheHoverOverlayFollowsThePinAndItsAbsenceIsOnlyLogged)
{
    {
        // The capture has to exist before the pad is built, because the note about the absent
        // overlay is logged during the build.
        LogCapture log({"gui"});
        XYPad& bare = Pad("force-lock=\"0\"");
        EXPECT_TRUE(log.Contains("XYPad pad has no hovered pin overlay, if you want to add one, put a smartcomponent "
                                 "called \"pad Pin Hover\""));
        // Moves over a pad without the overlay to show that hover handling copes with its absence;
        // there is nothing to compare.
        bare.mouseMove(At(bare, 5, 5, 5, 5));
    }
    // The overlay is a child of the pin, not of the pad, and is titled after the pin with " Hover"
    // added.
    BuildOrFail(R"(<xypad title="pad" x="0" y="0" w="220" h="120" param="300" force-lock="0">)"
                R"(<multiple_params param="301"/><smartcomponent title="pad Pin" x="0" y="0" w="20" h="20">)"
                R"(<smartcomponent title="pad Pin Hover" x="0" y="0" w="20" h="20"/></smartcomponent></xypad>)");
    XYPad& pad = Find<XYPad>("pad");
    auto& hover = Find<DeclarativeUI::SmartComponent>("pad Pin Hover");
    EXPECT_FALSE(hover.isVisible());
    Click(pad, 50.0f, 50.0f);
    EXPECT_TRUE(hover.isVisible()) << "released over the pin";
    pad.mouseMove(At(pad, 150, 100, 150, 100));
    EXPECT_FALSE(hover.isVisible());
    // The pin's area is half open: a 20-pixel pin at 40 reaches from 40 to 59, so 59 is a hit and
    // 60 is not.
    pad.mouseMove(At(pad, 59, 59, 59, 59));
    EXPECT_TRUE(hover.isVisible()) << "the bottom-right pixel inside";
    pad.mouseMove(At(pad, 60, 50, 60, 50));
    EXPECT_FALSE(hover.isVisible()) << "the right edge is outside";
    pad.mouseExit(At(pad, 60, 50, 60, 50));
    EXPECT_FALSE(hover.isVisible());
}

TEST_F(XYPadTest, OpenOrClosePinAndThePopupBesideThePin)
{
    using SetInt = void(int);
    XYPad& pad = Pad("force-lock=\"0\"", "<multiple_params param=\"302\"/>");
    // The slots are called by name with an int, as a document would do it. A nonzero argument
    // opens the pin and 0 asks to close it.
    ASSERT_TRUE(DeclarativeUI::CallSlot<SetInt>(pad, "OpenOrClosePin", 1));
    EXPECT_TRUE(pad.GetPin()->isVisible());
    DeclarativeUI::CallSlot<SetInt>(pad, "OpenOrClosePin", 0);
    EXPECT_FALSE(pad.GetPin()->isVisible()) << "the lock is 0";
    SetItem(302, 1);
    // Closing is refused in three cases, tested in turn: the lock parameter is on, the lock is
    // forced, or the pad has no lock parameter.
    DeclarativeUI::CallSlot<SetInt>(pad, "OpenOrClosePin", 0);
    EXPECT_TRUE(pad.GetPin()->isVisible()) << "a locked pin stays";
    SetItem(302, 0);
    // The lock parameter goes back to 0 first, so the forced lock alone can keep the pin open.
    DeclarativeUI::CallSlot<SetInt>(pad, "ForceLock", 1);
    DeclarativeUI::CallSlot<SetInt>(pad, "OpenOrClosePin", 1);
    DeclarativeUI::CallSlot<SetInt>(pad, "OpenOrClosePin", 0);
    EXPECT_TRUE(pad.GetPin()->isVisible()) << "forced";

    XYPad& unlocked = Pad("force-lock=\"0\"");
    DeclarativeUI::CallSlot<SetInt>(unlocked, "OpenOrClosePin", 1);
    DeclarativeUI::CallSlot<SetInt>(unlocked, "OpenOrClosePin", 0);
    EXPECT_TRUE(unlocked.GetPin()->isVisible()) << "no lock parameter";
    Click(unlocked, 50.0f, 50.0f);
    // The pin is centred on 50, 50, so its right edge is 40 + 20 = 60 and its middle is 40 + 10 =
    // 50.
    EXPECT_EQ(unlocked.GetPopupPosition(), juce::Point<int>(60, 50)) << "the pin's right edge, half-way down";
}

TEST_F(XYPadTest, InternalParametersKeepTheirPlaces)
{
    // Internal parameters have negative ids; as the main parameter one is still the X axis.
    AddContinuous(-300, "Internal X", 0.5f, 0.5f);
    AddContinuous(-301, "Internal Y", 0.5f, 0.5f);
    // An id below zero must not be taken for an absent parameter, although the role list uses -1
    // for that.
    BuildOrFail(R"(<xypad title="pad" x="0" y="0" w="220" h="120" param="-300"><multiple_params param="-301"/>)"
                R"(<smartcomponent title="pad Pin" x="0" y="0" w="20" h="20"/></xypad>)");
    XYPad& pad = Find<XYPad>("pad");
    // The click stands for X (200 - 10) / 200 = 0.95 and Y 1 - (100 - 10) / 100 = 0.1, so both
    // values leave the middle.
    Click(pad, 200.0f, 100.0f);
    EXPECT_GT(Value(-300), 0.5f);
    EXPECT_NE(Value(-301), 0.5f);
}

TEST_F(XYPadTest, LockParameterHidesThePinAtTheRelease)
{
    XYPad& pad = Pad("force-lock=\"0\"", "<multiple_params param=\"302\"/>");
    Click(pad, 50.0f, 50.0f);
    EXPECT_FALSE(pad.GetPin()->isVisible()) << "lock off";
    SetItem(302, 1);
    // The pin appears from the change of the parameter alone, without a press on the pad.
    EXPECT_TRUE(pad.GetPin()->isVisible()) << "the lock shows it";
    // Forcing comes before the lock is switched off; in the other order the pin would already be
    // hidden.
    pad.SetForceLock(true);
    SetItem(302, 0);
    EXPECT_TRUE(pad.GetPin()->isVisible()) << "forced";
}

TEST_F(XYPadTest, CornersMapInsideTheUnitSquareAndThePinFollows)
{
    XYPad& pad = Pad("");
    struct Case
    {
        float x, y;
        float wantX, wantY;
        juce::Point<int> pinTopLeft;
    };
    // The mouse marks the pin's centre, so X is (x - 10) / 200 and Y is 1 - (y - 10) / 100, both
    // limited to 0 and 1. For 219, 119 that is 1.045 and -0.09, limited to 1 and 0, with the pin's
    // corner at 200, 100.
    for (const Case c : {Case{0, 0, 0, 1, {0, 0}}, Case{219, 119, 1, 0, {200, 100}}, Case{-40, 400, 0, 0, {0, 100}},
                         Case{110, 60, 0.5f, 0.5f, {100, 50}}})
    {
        pad.mouseDown(At(pad, c.x, c.y, c.x, c.y));
        pad.mouseUp(At(pad, c.x, c.y, c.x, c.y));
        EXPECT_NEAR(Value(300), c.wantX, 1e-6f) << c.x << "," << c.y;
        EXPECT_NEAR(Value(301), c.wantY, 1e-6f) << c.x << "," << c.y;
        EXPECT_EQ(pad.GetPin()->getPosition(), c.pinTopLeft) << c.x << "," << c.y;
    }
    SetFromModel(300, 0.25f);
    // The corner is the value times the free width: 0.25 * 200 = 50.
    EXPECT_EQ(pad.GetPin()->getX(), 50) << "a change from the model moves the pin";
}

TEST_F(XYPadTest, WithoutJumpToMouseOnlyAPressOnThePinMovesIt)
{
    XYPad& pad = Pad("jump-to-mouse=\"false\"");
    const juce::Point<int> home = pad.GetPin()->getPosition();
    ASSERT_EQ(home, juce::Point<int>(100, 50));
    // The pin covers 100 to 119 across and 50 to 69 down. This drag starts outside it and ends
    // outside it, so neither the press nor the move may take hold.
    Drag(pad, {10.0f, 10.0f}, {60.0f, 60.0f});
    EXPECT_EQ(pad.GetPin()->getPosition(), home) << "a press outside the pin moves nothing";
    EXPECT_FLOAT_EQ(Value(300), 0.5f);
    // Starting at the pin's centre, the drag moves it by -100, +50, from 100, 50 to 0, 100.
    Drag(pad, {110.0f, 60.0f}, {10.0f, 110.0f});
    EXPECT_EQ(pad.GetPin()->getPosition(), juce::Point<int>(0, 100));
    EXPECT_FLOAT_EQ(Value(300), 0.0f);
}

TEST_F(XYPadTest, APressIsOneGesturePerParameter)
{
    // Ids 700 and 701 are not in the fixture's table, which is why their calls show up in the
    // journal.
    RecordGestures();
    BuildOrFail("<xypad title=\"pad\" x=\"0\" y=\"0\" w=\"220\" h=\"120\" param=\"700\"><multiple_params param=\"701\"/>"
                "<smartcomponent title=\"pad Pin\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/></xypad>");
    XYPad& pad = Find<XYPad>("pad");
    TakeGestures();
    pad.mouseDown(At(pad, 10, 10, 10, 10));
    pad.mouseDrag(At(pad, 110, 60, 10, 10));
    pad.mouseUp(At(pad, 110, 60, 10, 10));
    // The press opens both gestures and writes the corner values 0 and 1, the drag writes again
    // without opening anything, and the release closes them in the order they were opened.
    EXPECT_EQ(TakeGestures(), (Journal{"begin 700", "set 700 0.000000", "begin 701", "set 701 1.000000",
                                       "set 700 0.500000", "set 701 0.500000", "end 700", "end 701"}));
}

TEST_F(XYPadTest, PadWithoutItsPinOrSecondParameterIsRefusedFromItsOwnSource)
{
    struct Case
    {
        std::string xml, message, source;
    };
    const std::string pad = "jucecorvanelib/src/widgets/XYPad";
    // The second case has its Y parameter and a child called "Pin", so what is refused there is
    // the title without the pad's name in front.
    const Case cases[] = {
        {"<xypad title=\"pad\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"300\"/>",
         "XYPad pad: needs to have at least X and Y params.", pad},
        {"<xypad title=\"pad\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"300\"><multiple_params param=\"301\"/>"
         "<smartcomponent title=\"Pin\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></xypad>",
         "XYPad pad: needs to have a Pin smartcomponent called \"pad Pin\" inside it.", pad},
        {"<xyparameterpin title=\"pin\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"300\"/>",
         "XYParameterPin pin: needs to have at least X and Y params.",
         "jucecorvanelib/src/widgets/XYParameterPin"},
        {"<vocalfilter title=\"v\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"300\"/>",
         "VocalFilterComponentXY v: needs to have at least X and Y params.",
         "jucecorvanelib/src/widgets/VocalFilterComponentXY"},
    };
    for (const Case& c : cases)
        ExpectLocatedText(Build(c.xml), c.message, c.source);
}

TEST_F(XYPadTest, ForceLockOrGlideTimeThatIsNoIntegerFailsWithTheIntegerConversionError)
{
    // Text, and a number beyond 32 bits in either direction.
    for (const char* value : {"on", "3000000000", "-3000000000"})
    {
        // The whole error text is the word "stoi", without element title or source location, so it
        // is compared exactly.
        EXPECT_EQ(Build(std::string("<xypad title=\"pad\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"300\" "
                                    "force-lock=\"") +
                        value + "\"><multiple_params param=\"301\"/>"
                                "<smartcomponent title=\"pad Pin\" x=\"0\" y=\"0\" w=\"5\" h=\"5\"/></xypad>"),
                  "stoi")
            << "force-lock " << value;
        EXPECT_EQ(Build(std::string("<xyparameterpin title=\"pin\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" "
                                    "param=\"300\" time-ms=\"") +
                        value + "\"><multiple_params param=\"301\"/></xyparameterpin>"),
                  "stoi")
            << "time-ms " << value;
    }
}

TEST_F(XYPadTest, PadPixelsShowThePinWhereTheValuesPutIt)
{
    XYPad& pad = Pad("bg-color=\"#FF202020\"");
    // Both values at 1 put the pin's corner at 200, 0, and its centre is then the pixel 210, 10.
    // The second sample lies in the opposite corner, where the pad's own background must show.
    SetFromModel(300, 1.0f);
    SetFromModel(301, 1.0f);
    const juce::Image image = Paint(pad);
    KeepWidgetSnapshot(image, "xypad_top_right");
    EXPECT_EQ(image.getPixelAt(210, 10).getARGB(), 0xFFFF0000u) << "the pin at the top right";
    EXPECT_EQ(image.getPixelAt(10, 110).getARGB(), 0xFF202020u) << "the pad elsewhere";
}

class XYPinTest : public PadChainGui
{
protected:
    // X 0 and Y 1 place the pin at the parent's top-left corner, so positions in the tests equal
    // the distance moved. The defaults of 0.5 differ from both, which makes a reset visible.
    XYPinTest()
    {
        AddContinuous(300, "Cutoff", 0.0f, 0.5f);
        AddContinuous(301, "Resonance", 1.0f, 0.5f);
    }
    // The pin reads its time from a clock in nanoseconds that the test controls through mNowMs, so
    // a glide can be stepped without waiting. The clock is set after the build and captures the
    // fixture, which outlives the test body.
    XYParameterPin& Pin(const std::string& attributes)
    {
        BuildOrFail("<smartcomponent title=\"area\" x=\"0\" y=\"0\" w=\"220\" h=\"120\">"
                    "<xyparameterpin title=\"pin\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"300\" " +
                    attributes + "><multiple_params param=\"301\"/></xyparameterpin></smartcomponent>");
        XYParameterPin& pin = Find<XYParameterPin>("pin");
        pin.SetClock([this] { return mNowMs * 1000000; });
        return pin;
    }
    // Held in 64 bits because it is multiplied by 1000000: in 32 bits the product would overflow
    // from 2148 ms on.
    std::int64_t mNowMs = 1000;
};

TEST_F(XYPinTest, ModelChangesGlideOverTheTimeInTwentyMillisecondSteps)
{
    XYParameterPin& pin = Pin("time-ms=\"200\"");
    ASSERT_NE(pin.GetTimer(), nullptr);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(0, 0)) << "the first placement is immediate";
    SetFromModel(300, 1.0f);
    EXPECT_TRUE(pin.IsGliding());
    EXPECT_EQ(pin.GetTimer()->getTimerInterval(), 20);
    EXPECT_EQ(pin.getX(), 0) << "nothing moves before the first step";
    struct Step
    {
        int ms;
        int x;
    };
    // The way is 200 pixels and the time 200 ms, so the pin should stand at one pixel per
    // millisecond. The place depends on the time passed and not on the number of steps: the second
    // callback covers 80 ms at once.
    for (const Step step : {Step{20, 20}, Step{100, 100}, Step{190, 190}, Step{200, 200}})
    {
        mNowMs = 1000 + step.ms;
        // The callback is called directly, so the steps don't depend on a running message loop.
        pin.GetTimer()->timerCallback();
        EXPECT_EQ(pin.getX(), step.x) << step.ms << " ms";
    }
    EXPECT_FALSE(pin.IsGliding()) << "the glide ends at its time";
}

TEST_F(XYPinTest, ANegativeGlideTimeIsLoggedAndThePinMovesAtOnce)
{
    // The message comes while the pin is created, so the capture starts before the build.
    LogCapture log({"gui"});
    XYParameterPin& pin = Pin("time-ms=\"-200\"");
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "Create",
                                      "XYParameterPin pin: negative time-ms -200, the pin moves without glide"));
    EXPECT_EQ(pin.GetTimeMs(), 0);
    SetFromModel(300, 1.0f);
    EXPECT_FALSE(pin.IsGliding()) << "no timer left running";
    // A negative time counts as 0, and the pin covers its 200 pixels within the parameter change
    // itself.
    EXPECT_EQ(pin.getX(), 200);
}

TEST_F(XYPinTest, ThePopupStandsRightOfThePinAtTheParentsTopInRootUnits)
{
    // The parent stands at 30, 40 here and not at the origin, as in Pin(), so that its offset
    // shows up in the popup's position. Without time-ms the pin moves at once.
    BuildOrFail("<smartcomponent title=\"area\" x=\"30\" y=\"40\" w=\"220\" h=\"120\">"
                "<xyparameterpin title=\"pin\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"300\">"
                "<multiple_params param=\"301\"/></xyparameterpin></smartcomponent>");
    XYParameterPin& pin = Find<XYParameterPin>("pin");
    SetFromModel(300, 0.5f);
    SetFromModel(301, 0.5f);
    ASSERT_EQ(pin.getPosition(), juce::Point<int>(100, 50));
    EXPECT_EQ(pin.GetPopupPosition(), juce::Point<int>(150, 40)) << "30 + 100 + 20 across, the parent's top 40 down";
    DeclarativeUI::GLRenderState scaled;
    scaled.mUIScale = 2.0f;
    // The pin's place is unchanged; the same 150, 40 is divided by 2. The pointer is cleared
    // afterwards because the state is a local variable.
    pin.SetRenderState(&scaled);
    EXPECT_EQ(pin.GetPopupPosition(), juce::Point<int>(75, 20)) << "divided by the scale";
    pin.SetRenderState(nullptr);
}

TEST_F(XYPinTest, DragFollowsAtOnceAndDoubleClickResets)
{
    XYParameterPin& pin = Pin("time-ms=\"200\"");
    pin.mouseDown(At(pin, 5, 5, 5, 5));
    // The pin was taken hold of at 5, 5, so its corner goes to 105 - 5 = 100 and 55 - 5 = 50, half
    // of the free 200 and 100.
    pin.mouseDrag(At(pin, 105, 55, 5, 5));
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(100, 50)) << "no glide while dragging";
    EXPECT_FALSE(pin.IsGliding());
    EXPECT_FLOAT_EQ(Value(300), 0.5f);
    EXPECT_FLOAT_EQ(Value(301), 0.5f);
    pin.mouseUp(At(pin, 105, 55, 5, 5));
    SetFromModel(300, 0.0f);
    // The change from the model would start a glide of 200 ms; with its timer stopped, the
    // position checked below comes from the double-click.
    pin.GetTimer()->stopTimer();
    pin.mouseDoubleClick(At(pin, 5, 5, 5, 5));
    EXPECT_FLOAT_EQ(Value(300), 0.5f) << "defaults";
    EXPECT_FLOAT_EQ(Value(301), 0.5f);
    EXPECT_EQ(pin.getPosition(), juce::Point<int>(100, 50));
    std::vector<DeclarativeUI::ParamInfoRow> rows;
    pin.FillParamInfoList(rows);
    // The pin reports its two parameters in one row, with three decimals each.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mValueText, "X:0.500, Y:0.500");
}

TEST_F(XYPinTest, DoubleClickResetsNothingWhileAMidiModeIsOn)
{
    using Marks = MidiAssignable::Marks;
    XYParameterPin& pin = Pin("");
    struct Mode
    {
        const char* name;
        bool Marks::*on;
    };
    // The modes are named by pointers to members, so one loop can switch them on one at a time.
    for (const Mode mode : {Mode{"learn", &Marks::mLearnMode}, Mode{"map", &Marks::mMapMode},
                            Mode{"raw map", &Marks::mRawMapMode}, Mode{"transfer", &Marks::mTransferMode}})
    {
        // The values are set away from their defaults of 0.5 in each pass, so a reset that slips
        // through would show.
        SetFromModel(300, 0.0f);
        SetFromModel(301, 1.0f);
        // The mode is switched on for parameter 300 alone, and that is enough to hold back the
        // reset of 301 as well.
        Marks& marks = pin.GetMidiAssignable(300).GetMarks();
        marks.*mode.on = true;
        pin.mouseDoubleClick(At(pin, 5, 5, 5, 5));
        marks.*mode.on = false;
        EXPECT_FLOAT_EQ(Value(300), 0.0f) << mode.name;
        EXPECT_FLOAT_EQ(Value(301), 1.0f) << mode.name;
    }
    pin.mouseDoubleClick(At(pin, 5, 5, 5, 5));
    EXPECT_FLOAT_EQ(Value(300), 0.5f) << "with every mode off the defaults come back";
    EXPECT_FLOAT_EQ(Value(301), 0.5f);
}

TEST_F(XYPinTest, DragLimitsBoundTheCornerAndTheParentsDoubleClickResetsWhenAsked)
{
    XYParameterPin& pin = Pin("");
    // The limits are minX, maxX, minY and maxY in pixels of the pin's corner, and -1 leaves that
    // side without a limit.
    pin.SetDragLimits(50, 100, 10, -1);
    pin.mouseDown(At(pin, 5, 5, 5, 5));
    pin.mouseDrag(At(pin, -95, 105, 5, 5));
    EXPECT_FLOAT_EQ(Value(300), 0.25f) << "left raised to minX 50 of 200";
    EXPECT_FLOAT_EQ(Value(301), 0.0f) << "no maxY: the top follows down to the bottom";
    // The top raised to 10 of 100 gives Y 1 - 0.1 = 0.9, because the value grows upwards.
    pin.mouseDrag(At(pin, 305, -95, 5, 5));
    EXPECT_FLOAT_EQ(Value(300), 0.5f) << "lowered to maxX 100";
    EXPECT_FLOAT_EQ(Value(301), 0.9f) << "top raised to minY 10 of 100";
    pin.mouseUp(At(pin, 305, -95, 5, 5));

    auto& area = Find<DeclarativeUI::SmartComponent>("area");
    area.mouseDoubleClick(At(area, 5, 5, 5, 5));
    EXPECT_FLOAT_EQ(Value(300), 0.5f) << "without reset-from-parent the parent's double-click does nothing";
    EXPECT_FLOAT_EQ(Value(301), 0.9f);
    XYParameterPin& resetting = Pin("reset-from-parent=\"1\"");
    auto& parent = Find<DeclarativeUI::SmartComponent>("area");
    // Called by hand here, after the build and before the double-click on the parent.
    resetting.InitAfterAllGUILoaded();
    parent.mouseDoubleClick(At(parent, 5, 5, 5, 5));
    EXPECT_FLOAT_EQ(Value(300), 0.5f) << "the defaults";
    // Before the rebuild X already stood at 0.5 and Y at 0.9, so Y is the check that shows the
    // reset.
    EXPECT_FLOAT_EQ(Value(301), 0.5f);
}

class VocalFilterTest : public PadChainGui
{
protected:
    // The preset manager is connected before Filter() builds the widget. It belongs to the
    // fixture, so a test can mark it busy while the widget exists.
    VocalFilterTest()
    {
        AddContinuous(300, "Vowel X", 0.5f, 0.5f);
        AddContinuous(301, "Vowel Y", 0.5f, 0.5f);
        mPresets = &mPresetManager;
    }
    VocalFilterComponentXY& Filter()
    {
        BuildOrFail("<vocalfilter title=\"v\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" param=\"300\" fg-color=\"#FF00FF00\">"
                    "<multiple_params param=\"301\"/></vocalfilter>");
        return Find<VocalFilterComponentXY>("v");
    }
    UndoPresetManager mPresetManager;
};

TEST_F(VocalFilterTest, DragFarOutsideLeavesThePointOnTheCircle)
{
    VocalFilterComponentXY& filter = Filter();
    // The radius is the root of half the width times half the height, about 70.7. That is more
    // than the half height of 50, so the circle runs past the top and bottom edges.
    const float r = std::sqrt(100.0f * 50.0f);
    struct Case
    {
        float x, y;
    };
    // The first drag goes straight right and ends at 170.7, 50. The second leaves the centre by
    // -400, +400, and at 45 degrees the circle is met 50 away on each axis, at 50, 100.
    for (const Case to : {Case{1100, 50}, Case{-300, 450}})
    {
        Drag(filter, {100.0f, 50.0f}, {to.x, to.y});
        // Turns the values back into pixels from the centre; Y is reversed first because it grows
        // upwards.
        const float px = Value(300) * 200.0f - 100.0f;
        const float py = (1.0f - Value(301)) * 100.0f - 50.0f;
        EXPECT_NEAR(std::sqrt(px * px + py * py), r, 1e-2f) << to.x << "," << to.y;
    }
    // Straight up, the circle's point is at 50 - 70.7 = -20.7, above the pad, so Y is limited to 1
    // and the point is no longer on the circle.
    Drag(filter, {100.0f, 50.0f}, {100.0f, -900.0f});
    EXPECT_FLOAT_EQ(Value(301), 1.0f) << "the circle passes the top edge: the value stays at 1";
    // The offset 20, -10 is about 22 long, well inside the radius, so X is 120 / 200 and Y is 1 -
    // 40 / 100.
    Drag(filter, {100.0f, 50.0f}, {120.0f, 40.0f});
    EXPECT_NEAR(Value(300), 0.6f, 1e-6f) << "inside the circle the point is the mouse";
    EXPECT_NEAR(Value(301), 0.6f, 1e-6f);
}

TEST_F(VocalFilterTest, ABackgroundColourIsNotDrawn)
{
    BuildOrFail("<vocalfilter title=\"v\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" param=\"300\" fg-color=\"#FF00FF00\" "
                "bg-color=\"#FF0000FF\"><multiple_params param=\"301\"/></vocalfilter>");
    const juce::Image image = Paint(Find<VocalFilterComponentXY>("v"));
    // The pixel 2, 2 is about 109 away from the centre, outside the radius of 70.7.
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0) << "outside the circle nothing is drawn";
    // The foreground is pure green and the background pure blue, so blue at the centre would
    // betray the background.
    EXPECT_EQ(image.getPixelAt(100, 50).getBlue(), 0) << "the point and the disc only, in the foreground colour";
}

TEST_F(VocalFilterTest, InitCurrentXYOnlyFromTheExactCentreAndNeverWhileLoading)
{
    VocalFilterComponentXY& filter = Filter();
    mPresetManager.mBusy = true;
    filter.InitCurrentXY();
    EXPECT_FLOAT_EQ(Value(300), 0.5f) << "a preset is loading";
    mPresetManager.mBusy = false;
    // From exactly 0.5, 0.5 the point goes to 0.6, 0.4. GetPoint reports 0.6 for both, since 1 -
    // 0.4 is 0.6 from the top.
    filter.InitCurrentXY();
    EXPECT_FLOAT_EQ(Value(300), 0.6f);
    EXPECT_FLOAT_EQ(Value(301), 0.4f);
    EXPECT_EQ(filter.GetPoint(), juce::Point<float>(0.6f, 0.6f)) << "y counted from the top";
    // X is back at 0.5 but Y is still 0.4, so the point is not at the exact centre and the call
    // must leave it alone.
    SetFromModel(300, 0.5f);
    filter.InitCurrentXY();
    EXPECT_FLOAT_EQ(Value(300), 0.5f) << "once moved, the point stays";
}

TEST_F(VocalFilterTest, TheInitSlotByNameAndTheResetReachTheChildren)
{
    AddContinuous(302, "Child X", 0.0f, 0.25f);
    AddContinuous(303, "Child Y", 0.0f, 0.75f);
    BuildOrFail("<vocalfilter title=\"v\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" param=\"300\" fg-color=\"#FF00FF00\">"
                "<multiple_params param=\"301\"/>"
                "<xyparameterpin title=\"child\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"302\">"
                "<multiple_params param=\"303\"/></xyparameterpin></vocalfilter>");
    VocalFilterComponentXY& filter = Find<VocalFilterComponentXY>("v");
    // The slot is found by its lower-case name and takes an int; CallSlot's result confirms the
    // call.
    EXPECT_TRUE(DeclarativeUI::CallSlot<void(int)>(filter, "initcurrentxy", 0));
    EXPECT_EQ(filter.GetPoint(), juce::Point<float>(0.6f, 0.6f)) << "the slot starts from the parameters";

    SetFromModel(300, 0.9f);
    SetFromModel(301, 0.1f);
    // The child's parameters started at 0, and their defaults of 0.25 and 0.75 differ from the
    // filter's 0.5, so the checks show that the child went back to its own defaults and not to its
    // parent's.
    filter.ResetParam(true);
    EXPECT_FLOAT_EQ(Value(300), 0.5f);
    EXPECT_FLOAT_EQ(Value(301), 0.5f);
    EXPECT_FLOAT_EQ(Value(302), 0.25f) << "the child pin's defaults too";
    EXPECT_FLOAT_EQ(Value(303), 0.75f);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
