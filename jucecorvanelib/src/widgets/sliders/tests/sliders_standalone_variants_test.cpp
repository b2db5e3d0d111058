// The two stand-alone slider variants built by the real builder road: the double slider (which
// parameter each press edits, the reset of both, its drag range, the check of both parameters at
// creation) and the hoverable knob (its two strips, the frame's place, the round hit area).

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"
#include "jucecorvanelib/src/widgets/sliders/DoubleSlider.h"
#include "jucecorvanelib/src/widgets/sliders/HoverableSlider.h"

#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::test::FrameColour;

namespace
{

// Every case here builds an element from markup with Build or BuildError, fetches the component
// with Find and drives it with synthetic mouse events or direct calls. The outcome is then read
// back from the component, its painted pixels, the build error text or a journal of text lines
// such as "set 7 0.500000 notify". That journal is shared state, so the double slider cases that
// read it drop whatever creation left there before they act. Parameter 7 is the first one in most
// double slider cases and 8 the second, so the number in a journal line tells which side was
// edited.
class StandAloneVariants : public test::StandAloneFixture
{
protected:
    // The attributes land inside the opening tag, so a caller can add to the fixed ones. Parameter
    // 7 gets index 0 and parameter 8 index 1, the indices that Rec takes in the tests.
    DoubleSlider& MakeDouble(const std::string& attributes = {})
    {
        // A fatal ASSERT returns without a value, which a function returning a reference does not
        // allow. A failed build is therefore only recorded here, and the lookup below still runs.
        EXPECT_TRUE(Build(R"(<double_knob title="s" x="0" y="0" w="100" h="100" param="7" unbounded-drag="0" )" +
                          attributes + R"(><multiple_params param="8"/></double_knob>)"))
            << mBuilder->GetLastError();
        DoubleSlider& slider = Find<DoubleSlider>();
        Take();
        return slider;
    }
    /// The parameters written, in order ("7", "8").
    std::vector<std::string> Written()
    {
        std::vector<std::string> ids;
        // The id starts after the four characters of "set " and ends at the next space. In "set 7
        // 0.500000 notify" that space is at position 5, so 5 - 4 = 1 character is taken, "7".
        for (const std::string& line : TakeStarting("set "))
            ids.push_back(line.substr(4, line.find(' ', 4) - 4));
        return ids;
    }
};

TEST_F(StandAloneVariants, DoubleSliderEditsTheSecondParameterOnlyWithTheRightButtonOrShift)
{
    DoubleSlider& slider = MakeDouble();
    ASSERT_EQ(slider.GetEntries().size(), 2u);
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        const char* written;
    };
    // The three cases share one slider, so a parameter left active by one case would show up in
    // the next.
    for (const Case c : {Case{"plain", juce::ModifierKeys::leftButtonModifier, "7"}, Case{"right", right, "8"},
                         Case{"shift", shift, "8"}})
    {
        // Both values go back to 0.2 each time, because the drag of the case before has moved one
        // of them.
        Rec(slider, 0).mValue = 0.2f;
        Rec(slider, 1).mValue = 0.2f;
        // The drag has two moves, so the parameter chosen at the press has to hold for the whole
        // gesture and not just for its first write.
        Drag(slider, {50, 60}, {{50, 50}, {50, 40}}, c.mods);
        const std::vector<std::string> written = Written();
        // Without this check a drag that wrote nothing would pass, since the loop below would have
        // no ids to compare.
        ASSERT_FALSE(written.empty()) << c.name;
        for (const std::string& id : written)
            EXPECT_EQ(id, c.written) << c.name;
        // After the release the display follows the first parameter again.
        EXPECT_EQ(slider.GetParameterController(-1).GetParamId(), 7) << c.name;
    }
}

TEST_F(StandAloneVariants, DoubleSliderResetsBothOnDoubleClickWhateverTheLearnModeOrEnablement)
{
    DoubleSlider& slider = MakeDouble();
    // Learn mode is on for the first parameter and the component is disabled, yet the double click
    // must still reset both values.
    MidiAssignable& learn = slider.GetMidiAssignable(7);
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    slider.setEnabled(false);
    Rec(slider, 0).mValue = 0.9f;
    Rec(slider, 1).mValue = 0.1f;
    // The second default differs from the 0.5 expected for the first, so resetting both to the
    // same default would fail. Both numbers are exact in binary, which allows the plain float
    // comparison.
    Rec(slider, 1).mDefault = 0.25f;
    slider.mouseDoubleClick(MouseOn(slider, {5, 5}, {5, 5}));
    EXPECT_EQ(Rec(slider, 0).mValue, 0.5f);
    EXPECT_EQ(Rec(slider, 1).mValue, 0.25f);
    // Outside a press each reset is its own gesture.
    EXPECT_EQ(Take(), (std::vector<std::string>{"begin 7", "set 7 0.500000 notify", "end 7", "begin 8",
                                                "set 8 0.250000 notify", "end 8"}));
}

TEST_F(StandAloneVariants, DoubleSliderOnOneParameterWritesNothingForTheSecond)
{
    ASSERT_TRUE(Build(R"(<double_knob title="s" x="0" y="0" w="100" h="100" param="7" unbounded-drag="0"/>)"))
        << mBuilder->GetLastError();
    DoubleSlider& slider = Find<DoubleSlider>();
    Take();
    {
        // The capture lives only in this block, so the second drag runs outside it. The right
        // button asks for index 1 in a list that holds only index 0: the press is logged and
        // neither parameter is written.
        LogCapture log({"gui"});
        Drag(slider, {50, 60}, {{50, 40}}, juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE(log.Contains("Cannot find index 1 on the parameter controller list (size:1)"));
    }
    EXPECT_TRUE(Written().empty());
    // A single move gives a single write, so the expected list holds "7" exactly once.
    Drag(slider, {50, 60}, {{50, 40}});
    EXPECT_EQ(Written(), (std::vector<std::string>{"7"})) << "the first parameter is active again";
}

TEST_F(StandAloneVariants, DoubleSliderOffersTheEditedParameterForMidiAssignmentOnPressAndRelease)
{
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    struct Case
    {
        const char* name;
        // Tells whether the element gets parameter 8 as its second one.
        bool second;
        juce::ModifierKeys mods;
        std::vector<std::string> selected;
    };
    // The lists are compared whole, so order and count matter as well as content. The button
    // decides the word, withdraw for the right one and pick for the left, while the parameter
    // being edited decides the number.
    const std::vector<Case> cases = {
        {"plain", true, juce::ModifierKeys::leftButtonModifier, {"select 7 pick"}},
        // The right button withdraws the first before the second takes over the press.
        {"right", true, right, {"select 7 withdraw", "select 8 withdraw", "select 8 withdraw"}},
        {"shift", true, shift, {"select 8 pick", "select 8 pick", "select 8 pick"}},
        // With one parameter there is no second to offer: only the press of the first remains.
        {"shift, one parameter", false, shift, {"select 7 pick"}},
    };
    for (const Case& c : cases)
    {
        if (c.second)
        {
            // The returned reference is not needed, as both branches look the slider up again
            // below.
            MakeDouble();
        }
        else
        {
            ASSERT_TRUE(Build(R"(<double_knob title="s" x="0" y="0" w="100" h="100" param="7" unbounded-drag="0"/>)"))
                << mBuilder->GetLastError();
            // MakeDouble empties the journal itself; this branch has to do it by hand, or lines
            // from creation could mix with those of the drag.
            Take();
        }
        DoubleSlider& slider = Find<DoubleSlider>();
        Drag(slider, {50, 60}, {{50, 50}}, c.mods);
        EXPECT_EQ(TakeStarting("select "), c.selected) << c.name;
    }
}

TEST_F(StandAloneVariants, DoubleSliderDragsFinelyOnlyWithCtrl)
{
    DoubleSlider& slider = MakeDouble();
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    // The right button selects the second parameter but keeps the normal range. With Ctrl the
    // range is 4000 / 250 = 16 times longer, so the same movement changes the value less.
    EXPECT_EQ(slider.GetDragRange(MouseOn(slider, {5, 5}, {5, 5}, right)), 250.0f);
    // The fine flag follows the event last passed to GetDragRange, so it has to be read after that
    // call and before the next one.
    EXPECT_FALSE(slider.IsFineActive());
    EXPECT_EQ(slider.GetDragRange(MouseOn(slider, {5, 5}, {5, 5}, ctrl)), 4000.0f);
    EXPECT_TRUE(slider.IsFineActive());
}

TEST_F(StandAloneVariants, DoubleSliderChecksBothParametersAtCreation)
{
    const std::string error =
        "The slider attribute discrete-value-offset can be used only for discrete parameters.";
    // The first parameter discrete, the second continuous: found now, not at the first right click.
    EXPECT_NE(BuildError(R"(<double_knob title="s" param="5" discrete-value-offset="1"><multiple_params param="8"/></double_knob>)")
                  .find(error + "(jucecorvanelib/src/widgets/DoubleSlider:"),
              std::string::npos);
    // With both parameters discrete the same attribute is accepted, which shows that the error
    // above came from the second one alone.
    ASSERT_TRUE(Build(R"(<double_knob title="s" x="0" y="0" w="100" h="100" param="5" discrete-value-offset="1" unbounded-drag="0"><multiple_params param="4"/></double_knob>)"))
        << mBuilder->GetLastError();
    DoubleSlider& slider = Find<DoubleSlider>();
    EXPECT_EQ(slider.GetStepCount(), 5);
    // The right button makes parameter 4 active during the drag. If the release did not switch
    // back, the step count below would be read from that parameter.
    Drag(slider, {50, 60}, {{50, 0}}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(slider.GetStepCount(), 5) << "back on the first parameter after the release";
    // The image errors carry the double slider's own source.
    EXPECT_NE(BuildError(R"(<double_knob title="s" param="7" image="img/none.png" image-nb="1"><multiple_params param="8"/></double_knob>)")
                  .find("Can't find image img/none.png for double slider s(jucecorvanelib/src/widgets/DoubleSlider:"),
              std::string::npos);
    // With an image-nb of 8 the message speaks of an image strip, where 1 gave a plain image. The
    // searched text stops at the colon after the source name, so whatever follows it is not
    // pinned.
    EXPECT_NE(BuildError(R"(<double_knob title="s" param="7" image="none/n_8.png" image-nb="8"><multiple_params param="8"/></double_knob>)")
                  .find("Can't find image strip none/n_8.png for double slider s(jucecorvanelib/src/widgets/DoubleSlider:"),
              std::string::npos);
}

TEST_F(StandAloneVariants, HoverableKnobDrawsTheNormalFrameAtItsSizeRelativeToTheHoverFrame)
{
    ASSERT_TRUE(Build(R"(<hoverable_knob title="s" x="0" y="0" w="100" h="100" param="7" image="small/k_8.png"
                                          hover-image="big/h_8.png"/>)"))
        << mBuilder->GetLastError();
    HoverableSlider& knob = Find<HoverableSlider>();
    // The normal frame is half the size of the hover frame, so it takes 50 of the 100 pixels and
    // is centred at (100 - 50) / 2 = 25.
    EXPECT_EQ(knob.GetFrameTarget(), juce::Rectangle<int>(25, 25, 50, 50));
    juce::Image image = Paint(knob);
    EXPECT_EQ(image.getPixelAt(50, 50), FrameColour(1));
    // The point (10, 10) lies outside that centred square and stays transparent. The same point is
    // painted once the hover frame fills the component.
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 0);

    knob.mouseEnter(MouseOn(knob, {50, 50}, {50, 50}));
    EXPECT_EQ(knob.GetShownImageKey(), "hover-image");
    EXPECT_EQ(knob.GetFrameTarget(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(Paint(knob).getPixelAt(10, 10), FrameColour(1));
    knob.mouseExit(MouseOn(knob, {50, 50}, {50, 50}));
    EXPECT_EQ(knob.GetShownImageKey(), "image");

    // Without a size of its own it takes the wider first frame's.
    ASSERT_TRUE(Build(R"(<hoverable_knob title="s" x="0" y="0" param="7" image="small/k_8.png" hover-image="big/h_8.png"/>)"));
    EXPECT_EQ(Find<HoverableSlider>().getWidth(), 100);
}

/// A MIDI configuration without assignments.
struct NoMidiAssignment : IMidiAssignmentLookup
{
    // The id is ignored, so each parameter gets the same pair.
    std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
};

/// Channel by channel within one step of rounding.
bool NearColour(juce::Colour a, juce::Colour b)
{
    // A difference of 2 still passes and 3 does not: 100 and 102 are close, 100 and 103 are not.
    const auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
    return close(a.getRed(), b.getRed()) && close(a.getGreen(), b.getGreen()) && close(a.getBlue(), b.getBlue()) &&
           close(a.getAlpha(), b.getAlpha());
}

TEST_F(StandAloneVariants, HoverableKnobFrameTakesTheLearnColourThenTheForeground)
{
    // Static storage keeps the pointer given to SetConfiguration valid after the test body
    // returns, while the fixture is being torn down.
    static NoMidiAssignment noAssignment;
    const juce::Colour frame = FrameColour(1);
    // The top byte is the alpha, 0x80 of 0xFF or about half, over pure blue. Being half
    // transparent, it lets the learn colour below show through, so the order of the two overlays
    // can be told from the result.
    const juce::Colour fg(0x800000FFu);
    struct Case
    {
        const char* attributes;
        bool learn;
    };
    for (const Case c : {Case{"", false}, Case{R"(fg-color="800000FF")", false}, Case{"", true},
                         Case{R"(fg-color="800000FF")", true}})
    {
        SCOPED_TRACE(std::string(c.attributes) + (c.learn ? " learn" : ""));
        ASSERT_TRUE(Build(std::string(R"(<hoverable_knob title="s" x="0" y="0" w="100" h="100" param="7"
                                          image="small/k_8.png" hover-image="big/h_8.png" )") +
                          c.attributes + "/>"))
            << mBuilder->GetLastError();
        HoverableSlider& knob = Find<HoverableSlider>();
        juce::Colour expected = frame;
        if (c.learn)
        {
            MidiAssignable& learn = knob.GetMidiAssignable(7);
            learn.SetConfiguration(&noAssignment);
            learn.SetParent(&knob);
            learn.GetKinds().mMidiAssignable = true;
            learn.GetMarks().mLearnMode = true;
            // The colour is asked from the assignable after its marks are set, so the test fixes
            // where the learn colour is laid and not which shade it has.
            expected = expected.overlaidWith(learn.GetColour());
        }
        // An empty attribute string starts with its terminator, so this is true only for the cases
        // that give a foreground colour.
        if (*c.attributes != 0)
            expected = expected.overlaidWith(fg);
        const juce::Colour painted = Paint(knob).getPixelAt(50, 50);
        EXPECT_TRUE(NearColour(painted, expected))
            << painted.toDisplayString(true) << " not " << expected.toDisplayString(true);
    }
}

TEST_F(StandAloneVariants, HoverableKnobIgnoresAHoverStripThatCannotBeLoaded)
{
    // A hover strip that fails to load does not fail the build, unlike a missing hover-image
    // attribute or a missing normal strip.
    ASSERT_TRUE(Build(R"(<hoverable_knob title="s" x="0" y="0" w="100" h="100" param="7" image="small/k_8.png"
                                          hover-image="none/n_8.png"/>)"))
        << mBuilder->GetLastError();
    HoverableSlider& knob = Find<HoverableSlider>();
    // Nothing to be relative to: the normal frame fills the component.
    EXPECT_EQ(Paint(knob).getPixelAt(10, 10), FrameColour(1));
}

TEST_F(StandAloneVariants, HoverableKnobHitsInsideItsCircleOnly)
{
    struct Case
    {
        const char* radius;
        float expected;
        int inside;
        int outside;
    };
    // A radius of 0.25 is taken from the width of 100, so offset 24 hits and 25 does not. At 1.0
    // the limit is offset 50, where x = 100 is already past the last column, 99. A radius of 0
    // reads back as 1.0, the same as no attribute.
    for (const Case c : {Case{"", 1.0f, 49, 50}, Case{R"(hit-radius="0.25")", 0.25f, 24, 25},
                         Case{R"(hit-radius="0")", 1.0f, 49, 50}})
    {
        ASSERT_TRUE(Build(std::string(R"(<hoverable_knob title="s" x="0" y="0" w="100" h="100" param="7" image="small/k_8.png" hover-image="big/h_8.png" )") +
                          c.radius + "/>"))
            << mBuilder->GetLastError();
        HoverableSlider& knob = Find<HoverableSlider>();
        EXPECT_EQ(knob.GetHitRadius(), c.expected);
        EXPECT_TRUE(knob.hitTest(50 + c.inside, 50)) << c.radius;
        EXPECT_FALSE(knob.hitTest(50 + c.outside, 50)) << c.radius;
    }
    // Inside the circle the frame's own alpha decides: a transparent spot is not hit.
    PackDrawnStrip(mTree.Path("holed/.cstr"), 8, 50, 50, [](int frame, juce::Graphics& g) {
        g.setColour(FrameColour(frame));
        g.fillRect(0, 0, 30, 50);
        g.fillRect(35, 0, 15, 50);
        // The two fills above leave columns 30 to 34 free. Painting this colour over an opaque
        // fill would leave the band opaque, and the alpha of 63 would be lost.
        g.setColour(FrameColour(frame).withAlpha(static_cast<juce::uint8>(63)));
        g.fillRect(30, 0, 5, 50);
    });
    WritePng(mTree.Path("holed/k_81.png"), 50, 50, FrameColour(1));
    ASSERT_TRUE(Build(R"(<hoverable_knob title="s" x="0" y="0" w="100" h="100" param="7" image="holed/k_8.png"
                                          hover-image="big/h_8.png" alpha-hit-test="1"/>)"))
        << mBuilder->GetLastError();
    HoverableSlider& holed = Find<HoverableSlider>();
    // The point is scaled over the whole component: x = 50 falls on column 50 * 50 / 100 = 25 of
    // the frame, which is solid, and x = 65 on column 32, inside the band of alpha 63.
    EXPECT_TRUE(holed.hitTest(50, 50));
    EXPECT_FALSE(holed.hitTest(65, 50)) << "alpha 63 inside the circle";
    EXPECT_NE(BuildError(R"(<hoverable_knob title="s" param="7" image="small/k_8.png"/>)")
                  .find("Attribute (hover-image) required not defined(jucecorvanelib/src/widgets/HoverableSlider:"),
              std::string::npos);
    // The normal strip is required to load, so here the build itself fails.
    EXPECT_NE(BuildError(R"(<hoverable_knob title="s" param="7" image="none/n_8.png" hover-image="big/h_8.png"/>)")
                  .find("Can't find image strip none/n_8.png for slider s(jucecorvanelib/src/widgets/HoverableSlider:"),
              std::string::npos);
}

} // namespace
