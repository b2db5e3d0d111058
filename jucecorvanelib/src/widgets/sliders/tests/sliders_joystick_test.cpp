// The two-parameter pad built by the real builder road: the frame count from the strip name, the
// frame of a pad position (square and diamond), drags that move both values in one gesture from
// the press, the double-click centring and the value texts.

#include "jucecorvanelib/src/widgets/sliders/Joystick.h"

#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::test::FrameColour;

namespace
{

// Drives a joystick pad bound to parameters 7 (X) and 8 (Y) with made-up mouse events and checks
// its values, frames, texts and journal entries. Make builds the pad from XML, Set puts both
// values in place, and Take hands out the journal and leaves it empty, so tests drain it before
// the action whose entries they compare. An ordinary drag moves a value by 1/250 for each pixel
// and a fine one by 1/4000, counted from the value at the press. The later tests cover attributes,
// default sizes and MIDI learn mode.
class JoystickPad : public test::StandAloneFixture
{
protected:
    // Puts the given attributes into a 100 by 100 pad and drops the journal entries of the build.
    // EXPECT_TRUE is used because ASSERT_TRUE can't return from a method with a result. After a
    // further call, tests use just the newest reference, as the earlier pad may be gone.
    Joystick& Make(const std::string& attributes, const std::string& image = "pad/pad_49.png")
    {
        EXPECT_TRUE(Build(R"(<joystick title="s" x="0" y="0" w="100" h="100" param="7" image=")" + image + "\" " +
                          attributes + R"(><multiple_params param="8"/></joystick>)"))
            << mBuilder->GetLastError();
        Joystick& pad = Find<Joystick>();
        Take();
        return pad;
    }
    // Writes both records directly, without a gesture, then has the pad reread them. Passing id 7
    // is enough for both axes: the frame tests depend on the new Y as well.
    void Set(Joystick& pad, float x, float y)
    {
        Rec(pad, 0).mValue = x;
        Rec(pad, 1).mValue = y;
        pad.UpdateViewFromModel(7);
    }
};

TEST_F(JoystickPad, FrameCountFromTheStripNameAndTheGridSideFromItsRoot)
{
    Joystick& pad = Make("");
    EXPECT_EQ(pad.GetFrameCount(), 49);
    Joystick& fifty = Make("", "pad50/pad_50.png");
    EXPECT_EQ(fifty.GetFrameCount(), 50);
    // X 1 and Y 0 is the last cell of the grid. The root of 50 is cut to 7, so that cell is 7 * 7
    // = 49 and not 50.
    Set(fifty, 1.0f, 0.0f);
    EXPECT_EQ(fifty.GetCurrentFrame(), 49) << "the integer root: frames above 49 never show";

    // Here the name holds no number and image-nb is absent, so the count can't be determined. In
    // the next check the name gives 9, and the build fails later, on the image itself.
    EXPECT_NE(BuildError(R"(<joystick title="s" param="7" image="img/plain.png"><multiple_params param="8"/></joystick>)")
                  .find("Attribute (image-nb) required not defined"),
              std::string::npos);
    EXPECT_NE(BuildError(R"(<joystick title="s" param="7" image="none/n_9.png"><multiple_params param="8"/></joystick>)")
                  .find("Can't find image none/n_9.png for joystick s"),
              std::string::npos);
}

TEST_F(JoystickPad, FrameOfAPadPosition)
{
    Joystick& pad = Make("");
    struct Case
    {
        float x;
        float y;
        int frame;
    };
    // Frames run row by row from the top left, with Y 1 at the top. For the centre, row 3 and
    // column 3 counted from zero give 3 * 7 + 3 + 1 = 25.
    for (const Case c : {Case{0.0f, 1.0f, 1}, Case{1.0f, 0.0f, 49}, Case{1.0f, 1.0f, 7}, Case{0.5f, 0.5f, 25}})
    {
        Set(pad, c.x, c.y);
        EXPECT_EQ(pad.GetCurrentFrame(), c.frame) << c.x << "," << c.y;
        EXPECT_EQ(Paint(pad).getPixelAt(50, 50), FrameColour(c.frame));
    }
    // The diamond turns the position by -0.785379 rad and scales it by 0.707107 before it picks
    // the cell, rows not inverted: off the centre, the turn's sign and the scale decide the frame.
    Joystick& diamond = Make(R"(rotate="1")");
    EXPECT_TRUE(diamond.IsRotated());
    // For 0.9, 0.5 the offset from the centre is 0.4, 0. Turned and scaled it becomes 0.2, -0.2,
    // so the position is 0.7, 0.3: column 4, row 2, frame 2 * 7 + 4 + 1 = 19. With the opposite
    // turn, 19 and 33 would swap.
    for (const Case c : {Case{0.5f, 0.5f, 25}, Case{0.9f, 0.5f, 19}, Case{0.5f, 0.9f, 33}, Case{1.0f, 0.5f, 13}})
    {
        Set(diamond, c.x, c.y);
        EXPECT_EQ(diamond.GetCurrentFrame(), c.frame) << "rotated " << c.x << "," << c.y;
    }
}

TEST_F(JoystickPad, DragsMoveBothValuesFromThePressInOneGesture)
{
    // A drag without movement still moves: the square flips y to 1 - y, so Y gains one step; the
    // diamond turns the zero offset into (0.5, -0.5). Each drag counts from the press value.
    const juce::ModifierKeys fine(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    struct Still
    {
        const char* rotate;
        juce::ModifierKeys mods;
        float x;
        float y;
    };
    // One step is 1/250 = 0.004, or 1/4000 = 0.00025 when fine. The square pad thus ends at Y
    // 0.604 or 0.60025, and the diamond's half steps of 0.002 give 0.302 and 0.598.
    for (const Still c : {Still{"", juce::ModifierKeys::leftButtonModifier, 0.3f, 0.604f},
                          Still{"", fine, 0.3f, 0.60025f},
                          Still{R"(rotate="1")", juce::ModifierKeys::leftButtonModifier, 0.302f, 0.598f}})
    {
        Joystick& pad = Make(c.rotate);
        Set(pad, 0.3f, 0.6f);
        // Two drag events at the press point show that steps don't add up: a cumulative drag would
        // leave the square's Y at 0.608.
        Drag(pad, {50, 50}, {{50, 50}, {50, 50}}, c.mods);
        EXPECT_NEAR(Rec(pad, 0).mValue, c.x, 1e-5f) << c.rotate;
        EXPECT_NEAR(Rec(pad, 1).mValue, c.y, 1e-5f) << c.rotate;
    }

    Joystick& pad = Make("");
    Set(pad, 0.3f, 0.6f);
    Take();
    // 100 px right raises X by 0.4 from the press value, not cumulatively; 50 px up raises Y by
    // 51 steps.
    pad.mouseDown(MouseOn(pad, {20, 50}, {20, 50}));
    pad.mouseDrag(MouseOn(pad, {70, 50}, {20, 50}));
    // The previous event has already put X at 0.5. Adding this event's 0.4 to that would give 0.9,
    // whereas counting from the press gives 0.7.
    pad.mouseDrag(MouseOn(pad, {120, 0}, {20, 50}));
    EXPECT_NEAR(Rec(pad, 0).mValue, 0.7f, 1e-6f);
    EXPECT_NEAR(Rec(pad, 1).mValue, 0.804f, 1e-6f);
    // Unclamped, X would be 0.3 + 380/250 = 1.82 and Y would be 0.6 - 349/250 = -0.796, so both
    // ends of the range are hit.
    pad.mouseDrag(MouseOn(pad, {400, 400}, {20, 50}));
    EXPECT_EQ(Rec(pad, 0).mValue, 1.0f) << "clamped";
    EXPECT_EQ(Rec(pad, 1).mValue, 0.0f);
    pad.mouseUp(MouseOn(pad, {400, 400}, {20, 50}));
    std::vector<std::string> gestures;
    for (const std::string& line : Take())
        if (line.rfind("begin", 0) == 0 || line.rfind("end", 0) == 0)
            gestures.push_back(line);
    // Three drag events still make one begin and one end for each parameter, X before Y.
    EXPECT_EQ(gestures, (std::vector<std::string>{"begin 7", "begin 8", "end 7", "end 8"}));

    // Ctrl or the right button drags finely: 100 px is 0.025.
    for (const juce::ModifierKeys fineMods :
         {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier),
          juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)})
    {
        Set(pad, 0.3f, 0.6f);
        Drag(pad, {0, 50}, {{100, 50}}, fineMods);
        EXPECT_NEAR(Rec(pad, 0).mValue, 0.325f, 1e-6f) << fineMods.getRawFlags();
    }
}

TEST_F(JoystickPad, DoubleClickCentresBothAndTextsShowTheMappedValues)
{
    Joystick& pad = Make(R"(mapping="linear" mapping-min="0" mapping-max="10" mapping-precision="1")");
    Set(pad, 0.25f, 0.75f);
    // The value text follows mapping-precision, so 0.25 of the range 0 to 10 reads 2.5. The info
    // list shows three decimals regardless and joins both axes in a single row.
    EXPECT_EQ(pad.GetParamValueText(7), "2.5");
    EXPECT_EQ(pad.GetParamValueText(8), "7.5");
    std::vector<ParamInfoRow> rows;
    pad.FillParamInfoList(rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mValueText, "X:2.500, Y:7.500");

    // A default other than 0.5 proves that the double-click goes to the centre and not to the
    // parameter's default.
    Rec(pad, 0).mDefault = 0.1f;
    pad.mouseDoubleClick(MouseOn(pad, {5, 5}, {5, 5}));
    EXPECT_EQ(Rec(pad, 0).mValue, 0.5f);
    EXPECT_EQ(Rec(pad, 1).mValue, 0.5f);
    // Y alone refuses resets, yet X must stay at 0.2 too: both parameters have to agree before
    // either one is set.
    Rec(pad, 1).mCanReset = false;
    Set(pad, 0.2f, 0.2f);
    pad.mouseDoubleClick(MouseOn(pad, {5, 5}, {5, 5}));
    EXPECT_EQ(Rec(pad, 0).mValue, 0.2f) << "a parameter that refuses resets stops both";
}

TEST_F(JoystickPad, ADisabledPadMovesOnlyWhenItReactsWhenDisabled)
{
    struct Case
    {
        const char* attributes;
        float x;
    };
    // The 50 px drag is worth 50/250 = 0.2, so the pad that reacts while disabled goes from 0.3 to
    // 0.5.
    for (const Case c : {Case{"", 0.3f}, Case{R"(react-to-mouse-when-disabled="1")", 0.5f}})
    {
        Joystick& pad = Make(c.attributes);
        Set(pad, 0.3f, 0.6f);
        pad.setEnabled(false);
        Take();
        Drag(pad, {20, 50}, {{70, 50}}, juce::ModifierKeys::leftButtonModifier);
        EXPECT_NEAR(Rec(pad, 0).mValue, c.x, 1e-6f) << c.attributes;
        // The exact float comparison is sound because c.x holds the same literal 0.3f. It marks
        // the refusing case, where the journal must stay empty.
        EXPECT_EQ(Take().empty(), c.x == 0.3f) << c.attributes << ": no gesture when refused";
    }
}

TEST_F(JoystickPad, AReleaseAfterThePadGotDisabledStillClosesBothGestures)
{
    Joystick& pad = Make("");
    Set(pad, 0.3f, 0.6f);
    Take();
    pad.mouseDown(MouseOn(pad, {20, 50}, {20, 50}));
    pad.mouseDrag(MouseOn(pad, {70, 30}, {20, 50}));
    // Disabling the pad between drag and release leaves the gesture open. The release must still
    // end it, or both parameters would remain in a begun gesture.
    pad.setEnabled(false);
    pad.mouseUp(MouseOn(pad, {70, 30}, {20, 50}));
    const std::vector<std::string> journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 7"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 8"), 1);
    // The check below steps back two entries from the end, which is valid only if there are at
    // least two.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()), (std::vector<std::string>{"end 7", "end 8"}));
}

TEST_F(JoystickPad, ModifiersPickTheParameterAndTheDoubleClickMode)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    Joystick& pad = Make("");

    // A press selects X for MIDI assignment, Y with shift.
    struct Press
    {
        juce::ModifierKeys mods;
        const char* selected;
    };
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // Press and release are sent before the journal is read, so the single expected entry also
    // shows that the release selects nothing more. The right button withdraws the selection
    // instead of picking it.
    for (const Press c : {Press{left, "select 7 pick"}, Press{shift, "select 8 pick"}, Press{right, "select 7 withdraw"}})
    {
        pad.mouseDown(MouseOn(pad, {5, 5}, {5, 5}, c.mods));
        pad.mouseUp(MouseOn(pad, {5, 5}, {5, 5}, c.mods));
        EXPECT_EQ(TakeStarting("select"), std::vector<std::string>{c.selected});
    }

    // A double-click centres both and notifies; with ctrl it sets both again, quietly.
    struct Double
    {
        juce::ModifierKeys mods;
        std::vector<std::string> sets;
    };
    // The start values 0.2 and 0.3 differ from each other and from 0.5, so an entry shows whether
    // the value was centred or written back, and for which axis.
    for (const Double& c : {Double{left, {"set 7 0.500000 notify", "set 8 0.500000 notify"}},
                            Double{ctrl, {"set 7 0.200000", "set 8 0.300000"}}})
    {
        Set(pad, 0.2f, 0.3f);
        Take();
        pad.mouseDoubleClick(MouseOn(pad, {5, 5}, {5, 5}, c.mods));
        EXPECT_EQ(TakeStarting("set"), c.sets);
    }
}

TEST_F(JoystickPad, EachDragStepIsLoggedWithItsArithmetic)
{
    Joystick& pad = Make("");
    Set(pad, 0.3f, 0.6f);
    // Capturing starts after Set, so the log covers the drag alone.
    Corvane::LogCapture log({"gui_event"});
    Drag(pad, {20, 50}, {{70, 50}});
    // One entry for each axis, X first.
    std::vector<std::string> entries;
    for (const std::string& line : log.Lines())
    {
        if (line.find("Joystick::MouseDrag") != std::string::npos)
        {
            entries.push_back(line);
        }
    }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].find("Joystick::MouseDrag mGuiOldValueNormalizedX=0.3 - mParamFloatValue=0.5\n"
                              "[LOG] ## sensitivity = 250\n[LOG] ## mouseDiffX = 0.2\n[LOG] ## offsetX = 50\n"),
              std::string::npos)
        << entries[0];
    // Y is logged with an offset of 1 although the pointer stayed at the same height: the flip of
    // y adds that step, and 1/250 = 0.004 takes 0.6 to 0.604.
    EXPECT_NE(entries[1].find("Joystick::MouseDrag mGuiOldValueNormalizedY=0.6 - mParamFloatValue=0.604\n"
                              "[LOG] ## sensitivity = 250\n[LOG] ## mouseDiffY = 0.004\n[LOG] ## offsetY = 1\n"),
              std::string::npos)
        << entries[1];
}

TEST_F(JoystickPad, FrameCountFromImageNbAndTheTextOfAnotherId)
{
    // A name without a number, or with one that does not fit an int, takes "image-nb".
    WritePng(mTree.Path("img/pad_99999999999.png"), 10, 10, juce::Colours::orange);
    WritePng(mTree.Path("img/pad_-2147483649.png"), 10, 10, juce::Colours::orange);
    for (const char* image : {"img/plain.png", "img/pad_99999999999.png", "img/pad_-2147483649.png"})
    {
        ASSERT_TRUE(Build(std::string(R"(<joystick title="s" x="0" y="0" w="20" h="20" param="7" image=")") + image +
                          R"(" image-nb="4"><multiple_params param="8"/></joystick>)"))
            << image << ": " << mBuilder->GetLastError();
        EXPECT_EQ(Find<Joystick>().GetFrameCount(), 4) << image;
    }

    Joystick& pad = Make(R"(mapping="linear" mapping-min="0" mapping-max="10" mapping-precision="1")");
    Set(pad, 0.25f, 0.75f);
    // Id 99 belongs to neither axis. The result is zero with the mapping's one decimal, not the
    // 2.5 or 7.5 of the real parameters.
    EXPECT_EQ(pad.GetParamValueText(99), "0.0");
}

TEST_F(JoystickPad, WithoutAnImageThePadKeepsFrameOneAndDrawsNothing)
{
    // Leaving out the image attribute is allowed and needs no image-nb, unlike an image whose name
    // has no number.
    ASSERT_TRUE(Build(R"(<joystick title="s" x="0" y="0" w="100" h="100" param="7"><multiple_params param="8"/></joystick>)"))
        << mBuilder->GetLastError();
    Joystick& pad = Find<Joystick>();
    Take();
    EXPECT_EQ(pad.GetFrameCount(), 0);
    // With a 49-frame strip this position would pick frame 49. With a count of 0 the frame stays
    // at 1 and the painted pixel is fully transparent.
    Set(pad, 1.0f, 0.0f);
    EXPECT_EQ(pad.GetCurrentFrame(), 1);
    EXPECT_EQ(Paint(pad).getPixelAt(50, 50).getAlpha(), 0);
}

TEST_F(JoystickPad, AnUnsizedPadTakesTheSizeOfItsFrame)
{
    // One-frame strips are found by their numbered frame file, as every strip.
    WritePng(mTree.Path("one/o.png"), 12, 8, juce::Colours::orange);
    WritePng(mTree.Path("one/o1.png"), 12, 8, juce::Colours::orange);
    struct Case
    {
        const char* attributes;
        int w;
        int h;
    };
    // Width and height are filled in separately: with w="30" the height still comes from the 14 by
    // 14 frame. The position 3, 4 is kept in each case.
    for (const Case c : {Case{R"(image="pad/pad_49.png")", 14, 14}, Case{R"(image="pad/pad_49.png" w="30")", 30, 14},
                         Case{R"(image="pad/pad_49.png" h="20")", 14, 20},
                         Case{R"(image="one/o.png" image-nb="1")", 12, 8}})
    {
        ASSERT_TRUE(Build(std::string(R"(<joystick title="s" x="3" y="4" param="7" )") + c.attributes +
                          R"(><multiple_params param="8"/></joystick>)"))
            << c.attributes << ": " << mBuilder->GetLastError();
        EXPECT_EQ(Find<Joystick>().getBounds(), juce::Rectangle<int>(3, 4, c.w, c.h)) << c.attributes;
    }
}

TEST_F(JoystickPad, AMappingNeedsBothBounds)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // Any one of the three mapping attributes makes both bounds necessary. The lower bound is
    // checked first, so mapping alone reports mapping-min, and mapping-max is reported once
    // mapping-min is present.
    for (const Case c : {Case{R"(mapping="linear")", "Attribute (mapping-min) required not defined"},
                         Case{R"(mapping-max="3")", "Attribute (mapping-min) required not defined"},
                         Case{R"(mapping-min="3")", "Attribute (mapping-max) required not defined"}})
    {
        const std::string error = BuildError(std::string(R"(<joystick title="s" x="0" y="0" w="20" h="20" param="7" )") +
                                             c.attributes + R"(><multiple_params param="8"/></joystick>)");
        // Finding the text at position 0 makes this a prefix test. Whatever follows the colon
        // after the source path is not compared.
        EXPECT_EQ(error.rfind(std::string(c.error) + "(jucecorvanelib/src/widgets/Slider:", 0), 0u)
            << c.attributes << ": " << error;
    }
}

TEST_F(JoystickPad, TheFrameCountAndRotateEntriesStoreAndRepaintOnChange)
{
    Joystick& pad = Make("");
    const AttributesDescription& description = pad.GetAttributesDescription();
    EXPECT_EQ(description.GetName(), "joystick");
    EXPECT_TRUE(description.GetAttributeInfo("image-nb").mDefault == AttributeValue(1));
    EXPECT_TRUE(description.GetAttributeInfo("rotate").mDefault == AttributeValue(false));
    EXPECT_NO_THROW(description.GetAttributeInfo("bg-color")) << "the component's own entries come along";

    // The counter is put on the pad before the attributes are set, so it sees the repaints they
    // cause.
    RepaintCounter& repaints = RepaintCounter::InstallOn(pad);
    struct Case
    {
        const char* entry;
        AttributeValue value;
    };
    // Both values differ from the present ones, 49 frames and not rotated. That makes the first
    // call a real change that repaints once, while the second, equal one must not repaint.
    for (const Case& c : {Case{"image-nb", AttributeValue(16)}, Case{"rotate", AttributeValue(true)}})
    {
        repaints.count = 0;
        SetAttribute(pad, c.entry, c.value);
        EXPECT_EQ(repaints.count, 1) << c.entry;
        SetAttribute(pad, c.entry, c.value);
        EXPECT_EQ(repaints.count, 1) << c.entry << ": the same value again";
        EXPECT_TRUE(GetAttribute(pad, c.entry) == c.value) << c.entry;
    }
    EXPECT_EQ(pad.GetFrameCount(), 16);
    EXPECT_TRUE(pad.IsRotated());
}

/// A MIDI configuration without assignments.
struct NoAssignment : IMidiAssignmentLookup
{
    std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
};

TEST_F(JoystickPad, MidiLearnTakesDragsAndDoubleClicksButAPressStillSelects)
{
    Joystick& pad = Make("");
    MidiAssignable& learn = pad.GetMidiAssignable(7);
    // Learn mode is switched on for parameter 7 alone, yet it must hold back both axes of the pad.
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    Set(pad, 0.3f, 0.6f);
    Take();
    pad.mouseDown(MouseOn(pad, {20, 50}, {20, 50}));
    EXPECT_EQ(TakeStarting("select"), std::vector<std::string>{"select 7 pick"});
    // Outside learn mode this drag would take X to 0.5 and Y to 0.804, and the double-click would
    // set both to 0.5. The journal must show no set at all.
    pad.mouseDrag(MouseOn(pad, {70, 0}, {20, 50}));
    pad.mouseUp(MouseOn(pad, {70, 0}, {20, 50}));
    pad.mouseDoubleClick(MouseOn(pad, {5, 5}, {5, 5}));
    EXPECT_TRUE(TakeStarting("set").empty());
    EXPECT_EQ(Rec(pad, 0).mValue, 0.3f);
    EXPECT_EQ(Rec(pad, 1).mValue, 0.6f);

    learn.GetMarks().mLearnMode = false;
    Drag(pad, {20, 50}, {{70, 50}}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR(Rec(pad, 0).mValue, 0.5f, 1e-6f) << "out of learn mode the drag moves again";
}

TEST_F(JoystickPad, MidiLearnRepaintsTheFrameInTheLearnColour)
{
    Joystick& pad = Make("");
    Set(pad, 0.0f, 1.0f);
    // This baseline shows the plain frame before learn mode, so the later difference comes from
    // the learn colour.
    ASSERT_EQ(Paint(pad).getPixelAt(50, 50), FrameColour(1));
    // The lookup is passed on by address. Being static, it outlives the fixture and its pad, which
    // are destroyed after the locals of the test body.
    static NoAssignment noAssignment;
    MidiAssignable& learn = pad.GetMidiAssignable(7);
    learn.SetConfiguration(&noAssignment);
    learn.SetParent(&pad);
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    // The colour is read after the configuration and marks are set, so it belongs to the same
    // state that is painted next.
    const juce::Colour expected = FrameColour(1).overlaidWith(learn.GetColour());
    const juce::Colour painted = Paint(pad).getPixelAt(50, 50);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    EXPECT_TRUE(near(painted.getRed(), expected.getRed()) && near(painted.getGreen(), expected.getGreen()) &&
                near(painted.getBlue(), expected.getBlue()) && near(painted.getAlpha(), expected.getAlpha()))
        << painted.toDisplayString(true) << " not " << expected.toDisplayString(true);
}

} // namespace
