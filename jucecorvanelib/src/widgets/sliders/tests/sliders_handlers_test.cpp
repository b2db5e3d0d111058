// The handler families of the slider views' attributes and slots: writes only on a change (a
// float as single precision, NaN never), one repaint for a view member and none for a slider
// setting, word parsers with the caller's context, the shadow group's offset text, the ring
// gradient's direction text and the colour slots' hexadecimal texts.

#include "jucecorvanelib/src/widgets/sliders/handlers/SliderHandlers.h"
#include "jucecorvanelib/src/widgets/sliders/views/SoftKnob.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderTestTools.h"

#include "basictools/common/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

/// A component with one shadow under "test-drop-", as a bar keeps its two.
class ShadowOwner : public SmartComponent
{
public:
    ShadowOwner() : SmartComponent("shadowed") {}
    const AttributesDescription& GetAttributesDescription() const override
    {
        // Built once, on the first call, and shared by all instances after that. The base's
        // description is asked for by its qualified name, because a virtual call would come back
        // here in the middle of the initialisation. For the same reason of sharing, the shadow is
        // reached through the owner passed to the accessor and not through the captured object.
        static const AttributesDescription description = [this] {
            AttributesDescription d("shadowed", SmartComponent::GetAttributesDescription());
            AddShadowGroup<ShadowOwner>(d, "test-drop-", [](ShadowOwner& o) -> ShadowEffect& { return o.mShadow; });
            return d;
        }();
        return description;
    }
    // The group's attributes read and write this member directly, so the tests can check it
    // without going through a getter.
    ShadowEffect mShadow;
};

/// What the std::exception `f` throws says (its whole text), or "no error".
std::string ExceptionText(const std::function<void()>& f)
{
    // The text is copied into the returned string before the exception object goes away. Something
    // thrown that is not a std::exception passes through and fails the test.
    try
    {
        f();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "no error";
}

class SliderHandlers : public test::SliderFixture
{
protected:
    // The knob is bound to parameter 7 through the fixture's generator but kept apart from the
    // fixture's own slider. A second call replaces the knob, and references to the first one are
    // then dead.
    SoftKnob& MakeKnob()
    {
        mKnob = std::make_unique<SoftKnob>("knob", ISliderAttribute{}, &mGenerator, std::vector<std::int32_t>{7});
        mKnob->setBounds(0, 0, 100, 100);
        mKnob->setVisible(true); // a hidden component does not repaint
        return *mKnob;
    }
    // Members of a derived class are destroyed before those of its base, so the knob goes before
    // the generator it points to.
    std::unique_ptr<SoftKnob> mKnob;
};

// The rows run in order on one knob, and a row that expects 0 relies on the value written just
// before it, so they cannot be reordered freely. NaN needs a rule of its own: it is unequal to
// everything, and a plain "is it different" test would store it and repaint.
TEST_F(SliderHandlers, ViewMembersRepaintOnceOnAChangeAndNeverForAnEqualValueOrNaN)
{
    SoftKnob& knob = MakeKnob();
    RepaintCounter& repaints = RepaintCounter::InstallOn(knob);
    struct Case
    {
        const char* name;
        AttributeValue value;
        int repaints;
    };
    const Case cases[] = {
        {"radius", AttributeValue(0.5), 1},
        {"radius", AttributeValue(0.5f), 0},
        // 0.5 + 1e-12 is 0.5 in single precision: no change.
        {"radius", AttributeValue(0.5 + 1e-12), 0},
        {"radius", AttributeValue(std::numeric_limits<double>::quiet_NaN()), 0},
        {"ring-discrete", AttributeValue(true), 1},
        {"ring-discrete", AttributeValue(true), 0},
        {"ring-discrete-nb-values", AttributeValue(5), 1},
        {"ring-outline-color", AttributeValue(juce::Colour(0xFF808081u)), 1},
        {"ring-outline-color", AttributeValue(juce::Colour(0xFF808081u)), 0},
        {"center-text", AttributeValue(std::string("A")), 1},
        {"center-text", AttributeValue(std::string("A")), 0},
    };
    for (const Case& c : cases)
    {
        // Cleared for each row, so a count belongs to that one write. The repaint of an earlier
        // change cannot hide a missing one.
        repaints.count = 0;
        SetAttribute(knob, c.name, c.value);
        EXPECT_EQ(repaints.count, c.repaints) << c.name << " " << static_cast<double>(c.value.ToDouble());
    }
    // Still 0.5 after the NaN row, which shows that the value was refused and not merely stored
    // without a repaint.
    EXPECT_FLOAT_EQ(knob.GetSettings().mRadius, 0.5f);
    EXPECT_EQ(knob.GetSettings().mRingDiscreteNbValues, 5);
    // Text by reference: the getter shows later changes of the member.
    const AttributeValue text = GetAttribute(knob, "center-text");
    // Written past the attribute, straight into the member. The value read earlier must show it,
    // and so it must not be used once the knob is gone.
    knob.GetSettings().mCenterText = "B";
    EXPECT_EQ(text.ToStringView(), "B");
    // A failed conversion keeps the member.
    EXPECT_ANY_THROW(SetAttribute(knob, "radius", AttributeValue(std::string("wide"))));
    EXPECT_FLOAT_EQ(knob.GetSettings().mRadius, 0.5f);
}

// These settings change how the slider reacts and not how it looks, so storing them needs no
// repaint. The count is cleared once and must still be 0 on the last line, after the attributes
// and both slots.
TEST_F(SliderHandlers, SliderSettingsStoreWithoutRepaintAndTheirSlots)
{
    test::TestSlider& slider = Make(ISliderAttribute{});
    // Needed for the zero counts to mean anything: a hidden component would not repaint in any
    // case.
    slider.setVisible(true);
    RepaintCounter& repaints = RepaintCounter::InstallOn(slider);
    repaints.count = 0;
    SetAttribute(slider, "reverse", AttributeValue(true));
    SetAttribute(slider, "discrete-wheel-step-mapped", AttributeValue(0.25));
    SetAttribute(slider, "discrete-wheel-step-mapped", AttributeValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(slider.mReverse);
    // The NaN written after 0.25 was ignored, so the last valid step stays.
    EXPECT_FLOAT_EQ(slider.mDiscreteWheelStepMapped, 0.25f);
    EXPECT_EQ(repaints.count, 0);

    // "Reverse": on above 0.
    for (const auto& [argument, reversed] : {std::pair{-3, false}, std::pair{1, true}, std::pair{0, false}})
    {
        // The argument -3 separates "above 0" from "not 0": it turns the reversal off, where a
        // plain conversion to bool would turn it on.
        ASSERT_TRUE(CallSlot<void(int)>(slider, "Reverse", argument));
        EXPECT_EQ(slider.mReverse, reversed) << argument;
    }
    // "DisableWheel": 0 turns the wheel on and forgets the drag parameter; 2 turns it off and keeps it.
    slider.mDragParamId = 7;
    slider.mWheelDragPosition = 3.0f;
    ASSERT_TRUE(CallSlot<void(int)>(slider, "DisableWheel", 0));
    EXPECT_TRUE(slider.mUseWheel);
    // -1 stands for no parameter, so the next wheel drag starts afresh instead of going on from
    // the old place.
    EXPECT_EQ(slider.mDragParamId, -1);
    EXPECT_EQ(slider.mWheelDragPosition, 0.0f);
    slider.mDragParamId = 7;
    ASSERT_TRUE(CallSlot<void(int)>(slider, "DisableWheel", 2));
    EXPECT_FALSE(slider.mUseWheel);
    EXPECT_EQ(slider.mDragParamId, 7);
    EXPECT_EQ(repaints.count, 0);
}

// Matching is exact: "Middle" fails on its capital and "all " on its trailing space. The caller's
// context opens the message, so that a bad word can be traced to where it was written.
TEST_F(SliderHandlers, WordParsersMatchExactlyAndNameTheirContext)
{
    SoftKnob& knob = MakeKnob();
    struct Case
    {
        const char* attribute;
        const char* text;
        int value;
        const char* error;
    };
    // A row with an error text does not use its value column. The names in the messages are fixed
    // texts and may differ from the attribute's: "center-position" reports a
    // "center-shadow-position".
    const Case cases[] = {
        {"drag-release-pos", "middle", 1, nullptr},
        {"drag-release-pos", "Middle", 0, "ctx: unknown drag-release-pos : 'Middle'"},
        {"center-position", "over-outlines", kCenterOverOutlines, nullptr},
        {"center-position", "top", 0, "ctx: unknown center-shadow-position : 'top'"},
        {"ring-drop-shadow-position", "background", 2, nullptr},
        {"ring-drop-shadow-position", "all ", 0, "ctx: unknown ring shadow position : 'all '"},
    };
    for (const Case& c : cases)
    {
        const AttributeInfo& info = knob.GetAttributesDescription().GetAttributeInfo(c.attribute);
        ASSERT_TRUE(info.mParser) << c.attribute;
        if (c.error == nullptr)
            EXPECT_EQ(static_cast<int>(info.mParser("ctx", c.text)), c.value) << c.attribute;
        else
            EXPECT_EQ(ExceptionText([&] { info.mParser("ctx", c.text); }).rfind(c.error, 0), 0u)
                << c.attribute << ": " << ExceptionText([&] { info.mParser("ctx", c.text); });
    }
}

// An offset is two arithmetic expressions with a comma between them, cut to whole numbers. A text
// that fails leaves the old offset in place.
TEST_F(SliderHandlers, ShadowGroupOffsetsAndStoresWithoutComparison)
{
    // Declared before the component and so destroyed after it: JUCE's GUI side has to be up for as
    // long as a component lives.
    juce::ScopedJuceInitialiser_GUI gui;
    ShadowOwner owner;
    owner.setVisible(true);
    RepaintCounter& repaints = RepaintCounter::InstallOn(owner);
    repaints.count = 0;
    struct Case
    {
        const char* text;
        const char* readBack; // nullptr: the write fails and the offset stays
        const char* error;
    };
    // -2.9 becomes -2, so the fraction is dropped towards zero and not rounded down to -3. A third
    // part is ignored and an empty text means no offset, but a single number without a comma is an
    // error.
    const Case cases[] = {
        {"7,2", "7,2", nullptr},
        {"", "0,0", nullptr},
        {"3*2,-2.9", "6,-2", nullptr},
        {"1,2,3", "1,2", nullptr},
        {"4x,1", nullptr,
         "Unknown character or missing operator in expression:\n4x\n ^\n(ArithmeticExpression.h:"},
        {"5", nullptr, "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"5\"."},
    };
    for (const Case& c : cases)
    {
        // Puts a known offset in place first. No valid row reads back as "9,9", so finding it
        // afterwards proves that the failed write changed nothing.
        SetAttribute(owner, "test-drop-shadow-offset", AttributeValue(std::string("9,9")));
        if (c.readBack != nullptr)
            SetAttribute(owner, "test-drop-shadow-offset", AttributeValue(std::string(c.text)));
        else
            EXPECT_EQ(ExceptionText([&] { SetAttribute(owner, "test-drop-shadow-offset", AttributeValue(std::string(c.text))); })
                          .rfind(c.error, 0),
                      0u)
                << c.text;
        EXPECT_EQ(GetAttribute(owner, "test-drop-shadow-offset").ToStringView(), c.readBack ? c.readBack : "9,9")
            << c.text;
    }
    // The second part is evaluated before the first: with both malformed, the error shows the second.
    const std::string both =
        ExceptionText([&] { SetAttribute(owner, "test-drop-shadow-offset", AttributeValue(std::string("4x,1y"))); });
    // Both halves are malformed here, so the one named in the message tells which was evaluated
    // first.
    EXPECT_NE(both.find("1y"), std::string::npos) << both;
    EXPECT_EQ(both.find("4x"), std::string::npos) << both;
    SetAttribute(owner, "test-drop-shadow", AttributeValue(true));
    SetAttribute(owner, "test-drop-shadow-color", AttributeValue(juce::Colour(0x80102030u)));
    SetAttribute(owner, "test-drop-shadow-radius", AttributeValue(2.5));
    EXPECT_TRUE(owner.mShadow.mEnabled);
    EXPECT_EQ(owner.mShadow.mColour.getARGB(), 0x80102030u);
    EXPECT_FLOAT_EQ(owner.mShadow.mRadius, 2.5f);
    // Covers all writes of this test, the offsets included: the group stores its values and leaves
    // the repaint to others.
    EXPECT_EQ(repaints.count, 0);
}

// The count is not cleared between the steps, so the numbers add up: 1 after the direction, 2
// after the size, and still 2 after the reads, the failed writes and the centre colours.
TEST_F(SliderHandlers, RingGradientRepaintsOnEveryWriteAndReadsItsDirectionInFixedNotation)
{
    SoftKnob& knob = MakeKnob();
    RepaintCounter& repaints = RepaintCounter::InstallOn(knob);
    repaints.count = 0;
    // A direction is read back as four numbers with six decimals, whatever was written: the word
    // "left" comes back as numbers and not as the word.
    EXPECT_EQ(GetAttribute(knob, "ring-gradient-direction").ToStringView(), "0.000000,0.000000,0.000000,1.000000");
    SetAttribute(knob, "ring-gradient-direction", AttributeValue(std::string("left")));
    EXPECT_EQ(GetAttribute(knob, "ring-gradient-direction").ToStringView(), "1.000000,0.000000,0.000000,0.000000");
    EXPECT_EQ(repaints.count, 1);
    SetAttribute(knob, "ring-gradient-size", AttributeValue(1.0));
    EXPECT_EQ(repaints.count, 2) << "stored without comparison";
    (void)GetAttribute(knob, "ring-gradient-size");
    EXPECT_EQ(repaints.count, 2) << "a read does not repaint";

    // A value that fails its conversion or parse leaves the gradient as it was, unrepainted.
    const std::pair<const char*, AttributeValue> bad[] = {
        {"ring-gradient-size", AttributeValue(std::string("wide"))},
        {"ring-gradient-color", AttributeValue(std::string("#zz"))},
        {"ring-gradient-direction", AttributeValue(std::string("sideways"))},
    };
    for (const auto& [name, value] : bad)
    {
        // A copy, not a reference: a reference would compare the gradient with itself and could
        // not show a change.
        const Gradient before = knob.GetSettings().mRingGradient;
        EXPECT_ANY_THROW(SetAttribute(knob, name, value)) << name;
        EXPECT_TRUE(knob.GetSettings().mRingGradient == before) << name;
        EXPECT_EQ(repaints.count, 2) << name;
    }

    // Centre colours: stored on every write, the has-centre flag recomputed, no repaint.
    SetAttribute(knob, "center-hover-color", AttributeValue(juce::Colour(0xFF00FF00u)));
    EXPECT_TRUE(knob.GetSettings().mCenterColoursSet);
    SetAttribute(knob, "center-hover-color", AttributeValue(juce::Colour(0x00FFFFFFu)));
    // The second colour has an alpha of 0, which counts as no colour. The flag falls back to false
    // because it is worked out again on each write and not just switched on.
    EXPECT_FALSE(knob.GetSettings().mCenterColoursSet);
    EXPECT_EQ(repaints.count, 2);
}

// The text is read as alpha, red, green, blue. Six digits therefore leave the alpha at 0: "00FF00"
// is a fully transparent green, not an opaque one. A text that is not hexadecimal gives
// transparent white and no error.
TEST_F(SliderHandlers, ColourSlotsReadHexadecimalTexts)
{
    SoftKnob& knob = MakeKnob();
    for (const auto& [text, argb] : {std::pair{"FF00FF00", 0xFF00FF00u}, std::pair{"00FF00", 0x0000FF00u},
                                     std::pair{"zz", 0x00FFFFFFu}})
    {
        ASSERT_TRUE(CallSlot<void(const std::string&)>(knob, "SetBorderHoverColor", std::string(text)));
        EXPECT_EQ(knob.GetSettings().mBorderHoverColour.getARGB(), argb) << text;
    }
}

// Each slot gets a colour of its own, from ff000001 to ff000006, so a slot that wrote to the wrong
// member would leave a number that tells which one it was.
TEST_F(SliderHandlers, KnobColourSlotsWriteTheirOwnColoursAndRepaint)
{
    SoftKnob& knob = MakeKnob();
    RepaintCounter& repaints = RepaintCounter::InstallOn(knob);
    using Read = juce::Colour (*)(const SoftKnobSettings&);
    struct Case
    {
        const char* slot;
        const char* text;
        // Getters for the members the slot has to write. They capture nothing, so they convert to
        // plain function pointers.
        std::vector<Read> members;
    };
    const std::vector<Case> cases{
        {"SetCenterTextColor", "ff000001", {[](const SoftKnobSettings& s) { return s.mCenterTextColour; }}},
        {"SetBorderHoverColor", "ff000005", {[](const SoftKnobSettings& s) { return s.mBorderHoverColour; }}},
        {"SetRingHoverColor", "ff000006", {[](const SoftKnobSettings& s) { return s.mRingHoverColour; }}},
        {"SetCenterOuterOutlineColor",
         "ff000002",
         {[](const SoftKnobSettings& s) { return s.mCenterOuterOutline.mColour; }}},
        {"SetCenterOuterOutlineHoverColor",
         "ff000003",
         {[](const SoftKnobSettings& s) { return s.mCenterOuterOutline.mHoverColour; }}},
        {"SetCenterValueColor",
         "ff000004",
         {[](const SoftKnobSettings& s) { return s.mCenterValueColour; },
          [](const SoftKnobSettings& s) { return s.mCenterValueMinColour; },
          [](const SoftKnobSettings& s) { return s.mCenterValueMaxColour; }}},
    };
    // All slots run before any colour is checked. Checking inside this loop would miss a later
    // slot that overwrites an earlier one's member.
    for (const Case& c : cases)
    {
        repaints.count = 0;
        ASSERT_TRUE(CallSlot<void(const std::string&)>(knob, c.slot, std::string(c.text))) << c.slot;
        // One repaint per call, also for "SetCenterValueColor", which writes three members.
        EXPECT_EQ(repaints.count, 1) << c.slot;
    }
    repaints.count = 0;
    ASSERT_TRUE(CallSlot<void(const std::string&)>(knob, "SetCenterText", std::string("Hz")));
    EXPECT_EQ(knob.GetSettings().mCenterText, "Hz");
    EXPECT_EQ(repaints.count, 1) << "SetCenterText";
    // Every slot's colour is still in its own members once all have run: none wrote another's.
    for (const Case& c : cases)
    {
        for (std::size_t i = 0; i < c.members.size(); ++i)
        {
            // The expected number comes from the same text the slot was given, read in base 16. An
            // eight-digit text such as ff000001 still fits the unsigned long of platforms where
            // that has 32 bits.
            EXPECT_EQ(c.members[i](knob.GetSettings()).getARGB(), std::stoul(c.text, nullptr, 16))
                << c.slot << " #" << i;
        }
    }
}

// The slot takes an int as a switch: 3 turns the outline on just as 1 would, and 0 turns it off.
// Unlike the plain slider settings, it changes what is drawn, so each call repaints once.
TEST_F(SliderHandlers, KnobShowSpanOutlineSlotTurnsTheOutlineOnAndOff)
{
    SoftKnob& knob = MakeKnob();
    RepaintCounter& repaints = RepaintCounter::InstallOn(knob);
    for (const auto& [on, shown] : {std::pair{3, true}, std::pair{0, false}})
    {
        repaints.count = 0;
        ASSERT_TRUE(CallSlot<void(int)>(knob, "ShowSpanOutline", on));
        EXPECT_EQ(knob.GetSettings().mShowSpanOutline, shown) << on;
        EXPECT_EQ(repaints.count, 1) << on;
    }
}

} // namespace
