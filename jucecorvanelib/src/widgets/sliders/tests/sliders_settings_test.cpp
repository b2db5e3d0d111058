// The slider settings read from an element, their keyword parsers and error texts, and the live
// "slider" attributes.

#include "jucecorvanelib/src/widgets/sliders/ISlider.h"

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderTestTools.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/common/CException.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

/// The settings a default record takes from the element written `xml`.
ISliderAttribute Read(const std::string& xml)
{
    XmlDocument document(xml, true, "test");
    // Holds no predefined styles and no constants, so the result depends on the element's own
    // attributes. Tests that need either call the reader themselves.
    DeclarativeUI::SShared shared;
    ISliderAttribute settings;
    ISlider::ReadISliderAttributes(document.GetFirstNode(), shared, settings);
    return settings;
}

TEST(SliderSettings, AnElementWithoutSliderAttributesGivesTheDefaults)
{
    const ISliderAttribute s = Read("<slider/>");
    EXPECT_EQ(s.mOrientation, 0);
    EXPECT_FALSE(s.mOwnMapping);
    EXPECT_FALSE(s.mPrecisionGiven);
    // -1 marks a number that was not given, here and for the fine precision and the automatic
    // reset. A precision of 0 therefore remains a real setting.
    EXPECT_EQ(s.mPrecision, -1);
    EXPECT_EQ(s.mFinePrecision, -1);
    EXPECT_EQ(s.mAutomaticResetMs, -1);
    EXPECT_FLOAT_EQ(s.mSensitivity, 0.004f);
    // One sixteenth of the default sensitivity: 0.004 / 16 = 0.00025.
    EXPECT_FLOAT_EQ(s.mFineSensitivity, 0.00025f);
    EXPECT_FLOAT_EQ(s.mDiscreteWheelStepMapped, 0.1f);
    EXPECT_EQ(s.mWheelItemsOffset, 1);
    EXPECT_TRUE(s.mFineTune);
    EXPECT_TRUE(s.mUnboundedDrag);
    EXPECT_TRUE(s.mSliderTooltip);
    EXPECT_TRUE(s.mDiscreteAutoSensitivity);
    // An empty optional and not 0, since 0 is itself a possible reset value.
    EXPECT_FALSE(s.mCustomResetValue.has_value());
    EXPECT_EQ(s.mDragReleasePos, DragReleasePos::Click);
    EXPECT_EQ(s.mSnapToPrecision, SnapToPrecisionMode::Always);
    EXPECT_FLOAT_EQ(s.mMapping.GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(s.mMapping.GetMax(), 1.0f);
}

TEST(SliderSettings, TheReaderFillsEveryField)
{
    // The values are chosen to differ from the defaults, so a field that the reader skips fails
    // its check. They also mix "1" and "true" for switches and use a product for the wheel offset.
    const ISliderAttribute s = Read(
        R"xml(<slider horizontal="1" reverse="true" fine-tune="0" follow-mouse="1" sensitivity="0.01"
                   discrete-auto-sensitivity="0" value-wrap="1" wheel-nb-items-offset="2*3" use-wheel="1"
                   discrete-wheel="1" show-standard-tooltip="Gain @ dB" unbounded-drag="0"
                   drag-release-pos="clip-to-bounds" move-in-parent="1" discrete-wheel-step-mapped="0.5"
                   mapping="Exp(3,0.5)" mapping-min="20Hz" mapping-max="20000" mapping-precision="2"
                   snap-to-precision="features" automatic-reset-ms="100" hover-animation="2-1"
                   discrete-value-offset="1" slider-tooltip="0" custom-reset-value="0.25"/>)xml");
    EXPECT_EQ(s.mOrientation, 1);
    EXPECT_TRUE(s.mReverse);
    EXPECT_FALSE(s.mFineTune);
    EXPECT_TRUE(s.mFollowMouse);
    EXPECT_FLOAT_EQ(s.mSensitivity, 0.01f);
    EXPECT_FLOAT_EQ(s.mFineSensitivity, 0.000625f); // one sixteenth of the sensitivity
    EXPECT_FALSE(s.mDiscreteAutoSensitivity);
    EXPECT_TRUE(s.mValueWrap);
    EXPECT_EQ(s.mWheelItemsOffset, 6);
    EXPECT_TRUE(s.mUseWheel);
    EXPECT_TRUE(s.mDiscreteWheel);
    EXPECT_EQ(s.mTooltipTemplate, "Gain @ dB");
    EXPECT_FALSE(s.mUnboundedDrag);
    EXPECT_EQ(s.mDragReleasePos, DragReleasePos::ClipToBounds);
    EXPECT_TRUE(s.mMoveInParent);
    EXPECT_FLOAT_EQ(s.mDiscreteWheelStepMapped, 0.5f);
    EXPECT_TRUE(s.mOwnMapping);
    EXPECT_FLOAT_EQ(s.mMapping.GetMin(), 20.0f); // the leading number only
    EXPECT_FLOAT_EQ(s.mMapping.GetMax(), 20000.0f);
    // A linear mapping from 20 to 20000 would give (20 + 20000) / 2 = 10010 at the middle.
    EXPECT_NE(s.mMapping.NormalizedToValue(0.5f), 10010.0f); // not linear
    EXPECT_EQ(s.mPrecision, 2);
    // The fine precision stays unset although mapping-precision is 2: it is not derived from it,
    // unlike the fine sensitivity from the sensitivity.
    EXPECT_EQ(s.mFinePrecision, -1);
    EXPECT_TRUE(s.mPrecisionGiven);
    EXPECT_EQ(s.mSnapToPrecision, SnapToPrecisionMode::FeaturesOnly);
    EXPECT_EQ(s.mAutomaticResetMs, 100);
    EXPECT_TRUE(s.mHoverAnimation);
    EXPECT_EQ(s.mDiscreteValueOffset, 1);
    EXPECT_FALSE(s.mSliderTooltip);
    // Stops the test before the next line dereferences an empty optional.
    ASSERT_TRUE(s.mCustomResetValue.has_value());
    EXPECT_FLOAT_EQ(*s.mCustomResetValue, 0.25f);
}

TEST(SliderSettings, AttributesComeFromThePredefinedStyleToo)
{
    XmlDocument styles(R"(<styles><style name="knobs" horizontal="1" sensitivity="0.02"/></styles>)", true, "s");
    XmlDocument element(R"(<slider predefined-style="knobs" sensitivity="0.01"/>)", true, "e");
    DeclarativeUI::SShared shared;
    // The first node is the styles element and its first child the style itself. The shared state
    // keeps a pointer into the styles document, so that document has to live until the reading is
    // done.
    shared.mPredefinedStyles["knobs"] = styles.GetFirstNode()->first_node();
    ISliderAttribute s;
    ISlider::ReadISliderAttributes(element.GetFirstNode(), shared, s);
    // The orientation is given in the style alone, so this shows that the style was read at all.
    EXPECT_EQ(s.mOrientation, 1);
    EXPECT_FLOAT_EQ(s.mSensitivity, 0.01f); // the element's own wins
}

TEST(SliderSettings, SensitivityDefaultAndWheelOffsetIgnoreWhatTheRecordAndConstantsHold)
{
    DeclarativeUI::SShared shared;
    shared.mDoubleConstants["N"] = 5.0;
    ISliderAttribute s;
    // A value the reader must overwrite: a missing sensitivity attribute puts the default back and
    // does not keep what the record held.
    s.mSensitivity = 0.5f;
    XmlDocument plain("<slider/>", true, "e");
    ISlider::ReadISliderAttributes(plain.GetFirstNode(), shared, s);
    EXPECT_FLOAT_EQ(s.mSensitivity, 0.004f); // not the record's 0.5
    EXPECT_FLOAT_EQ(s.mFineSensitivity, 0.00025f);

    XmlDocument reset(R"(<slider automatic-reset-ms="N"/>)", true, "e");
    // The same constant N that the wheel offset below rejects does resolve here, to 5.
    ISlider::ReadISliderAttributes(reset.GetFirstNode(), shared, s);
    EXPECT_EQ(s.mAutomaticResetMs, 5);
    // The wheel offset is a plain expression: named constants do not resolve in it.
    XmlDocument offset(R"(<slider wheel-nb-items-offset="N"/>)", true, "e");
    EXPECT_THROW(ISlider::ReadISliderAttributes(offset.GetFirstNode(), shared, s), std::exception);
}

TEST(SliderSettings, MappingAttributesNeedBothEnds)
{
    // Either end given without a mapping attribute already asks for a mapping of its own, and the
    // kind is then linear: -10 + 0.75 * 20 = 5.
    const ISliderAttribute linear = Read(R"(<slider mapping-min="-10" mapping-max="10"/>)");
    EXPECT_TRUE(linear.mOwnMapping);
    EXPECT_FLOAT_EQ(linear.mMapping.NormalizedToValue(0.75f), 5.0f);

    struct Case
    {
        const char* xml;
        const char* error;
    };
    // With just the upper end given, the missing lower end is reported. The last case fails on its
    // capital letter, and its message begins with the element's name, knob here.
    for (const Case& c : {
             Case{R"(<slider mapping="linear"/>)", "Attribute (mapping-min) required not defined"},
             Case{R"(<slider mapping="linear" mapping-min="0"/>)",
                  "Attribute (mapping-max) required not defined"},
             Case{R"(<slider mapping-max="1"/>)", "Attribute (mapping-min) required not defined"},
             Case{R"(<slider snap-to-precision="true"/>)", "Unknown value for snap-to-precision: true"},
             Case{R"(<knob drag-release-pos="Click"/>)", "knob: unknown drag-release-pos : 'Click'"},
         })
    {
        SCOPED_TRACE(c.xml);
        ExpectLocatedInFile(ErrorOf([&] { Read(c.xml); }), c.error, "ISliderAttribute.cpp");
    }
    // The number does not fit a 32-bit int. It is refused and not wrapped around, and the error is
    // located in the general XML reading and not in the slider's own source.
    ExpectLocatedText(ErrorOf([] { Read(R"(<slider automatic-reset-ms="3000000000"/>)"); }),
                      "attribute automatic-reset-ms too big: 3000000000 (max 2147483647)",
                      "jucecorvanelib/src/Utils/XMLUtils");
}

TEST(SliderSettings, KeywordParsers)
{
    struct SnapCase
    {
        const char* text;
        SnapToPrecisionMode mode;
    };
    // Always and Never have two spellings each, a digit and a word. The keywords are matched with
    // their case, so "Main" is refused below.
    for (const SnapCase& c : {SnapCase{"1", SnapToPrecisionMode::Always}, SnapCase{"all", SnapToPrecisionMode::Always},
                              SnapCase{"0", SnapToPrecisionMode::Never}, SnapCase{"none", SnapToPrecisionMode::Never},
                              SnapCase{"main", SnapToPrecisionMode::MainOnly},
                              SnapCase{"features", SnapToPrecisionMode::FeaturesOnly}})
        EXPECT_EQ(ParseSnapToPrecision(c.text), c.mode) << c.text;
    ExpectLocatedInFile(ErrorOf([] { ParseSnapToPrecision("Main"); }),
                        "Unknown value for snap-to-precision: Main", "ISliderAttribute.cpp");

    EXPECT_EQ(ParseDragReleasePos("value", "n"), DragReleasePos::Value);
    EXPECT_EQ(ParseDragReleasePos("middle", "n"), DragReleasePos::Middle);

    struct ModifierCase
    {
        const char* text;
        int mask;
    };
    // The names add up as bits, except that "any" clears what stood before it: in shift+any+alt
    // the shift is dropped and alt, 4, remains. cmd counts as the same bit as ctrl, since
    // cmd+right here and ctrl+right below both give 34.
    for (const ModifierCase& c : {ModifierCase{"shift+ctrl", 3}, ModifierCase{"any", 0}, ModifierCase{"shift+any+alt", 4},
                                  ModifierCase{"cmd+right", 34}, ModifierCase{"left+middle", 80}})
        EXPECT_EQ(ParseMouseModifiers(c.text), c.mask) << c.text;
    ExpectLocatedInFile(ErrorOf([] { ParseMouseModifiers("shift+meta"); }), "unknown mouse modifier 'meta'",
                        "ISliderAttribute.cpp");

    XmlDocument element(R"(<slider popup-mods="ctrl+right"/>)", true, "e");
    DeclarativeUI::SShared shared;
    // The fourth argument is the mask returned when the attribute is absent, as the next line
    // shows with 1.
    EXPECT_EQ(ReadMouseModifiers("popup-mods", element.GetFirstNode(), nullptr, 1, shared), 34);
    EXPECT_EQ(ReadMouseModifiers("other-mods", element.GetFirstNode(), nullptr, 1, shared), 1);
}

TEST(SliderSettings, AttributeConversions)
{
    EXPECT_EQ(RectangleAttributeToText({1, 2, 30, 40}), "1.000000,2.000000,30.000000,40.000000");
    EXPECT_EQ(ParseIntPairAttribute("3*2,7"), std::make_pair(6, 7));
    // The decimals are cut off towards zero: rounding would give 2 and -3, and rounding down would
    // give -3 for the second.
    EXPECT_EQ(ParseIntPairAttribute("1.9,-2.9"), std::make_pair(1, -2));
    // An empty text counts as a pair of zeros, while a single number without its partner is an
    // error.
    EXPECT_EQ(ParseIntPairAttribute(""), std::make_pair(0, 0));
    ExpectLocatedInFile(ErrorOf([] { ParseIntPairAttribute("12"); }),
                        "int pair attribute needs two values: '12'", "ISliderAttribute.cpp");
    // The evaluator's text, the bad number with a caret under the fault, and the evaluator's location.
    ExpectLocatedInFile(ErrorOf([] { ParseIntPairAttribute("3x,1"); }),
                        "Unknown character or missing operator in expression:\n3x\n ^\n", "ArithmeticExpression.h");

    XmlDocument element(R"(<slider on="1+1" off="0"/>)", true, "e");
    DeclarativeUI::SShared shared;
    EXPECT_TRUE(ReadBoolExpressionAttribute("on", element.GetFirstNode(), nullptr, false, shared, true));
    // The default passed is true, so the false can come only from the attribute's "0".
    EXPECT_FALSE(ReadBoolExpressionAttribute("off", element.GetFirstNode(), nullptr, true, shared, false));
    EXPECT_TRUE(ReadBoolExpressionAttribute("absent", element.GetFirstNode(), nullptr, true, shared, false));
    // The last argument is the highest value allowed. The same "1+1" that passed with true fails
    // with false, and the message says 1 and not 2 because the sum is first reduced to a truth
    // value.
    ExpectLocatedInFile(
        ErrorOf(
            [&]
            { ReadBoolExpressionAttribute("on", element.GetFirstNode(), nullptr, false, shared, false); }),
        "attribute on too big: 1 (max 0)", "ISliderAttribute.cpp");
}

class SliderDescription : public test::SliderFixture
{
};

TEST_F(SliderDescription, SettingsAreLiveAttributesWithoutRepaint)
{
    ISliderAttribute settings;
    test::TestSlider& slider = Make(settings);
    const AttributesDescription& description = slider.GetAttributesDescription();
    EXPECT_EQ(description.GetName(), "slider");
    // Two sliders give the same description object, so a reference to it can still be used after
    // another Make. EveryEntryHasItsTypeDefaultAndMember counts on this when it makes a slider for
    // each entry.
    EXPECT_EQ(&description, &Make(settings).GetAttributesDescription()); // built once
    // The component's own attributes stay; the XML-only settings have no entry.
    EXPECT_NO_THROW(description.GetAttributeInfo("title"));
    for (const char* xmlOnly : {"sensitivity", "fine-sensitivity", "mapping", "snap-to-precision", "move-in-parent",
                                "custom-reset-value", "hover-animation", "automatic-reset-ms"})
        EXPECT_THROW(description.GetAttributeInfo(xmlOnly), std::out_of_range) << xmlOnly;

    // Make has been called again since the first slider, so the test goes on with the fixture's
    // current one.
    test::TestSlider& live = *mSlider;
    // JUCE drops repaints of components that are hidden or have no area. Without a size and
    // visibility the count of 0 expected below would prove nothing.
    live.setBounds(0, 0, 10, 10);
    live.setVisible(true);
    DeclarativeUI::RepaintCounter& repaints = DeclarativeUI::RepaintCounter::InstallOn(live);
    repaints.count = 0; // installing repaints once
    DeclarativeUI::SetAttribute(live, "horizontal", AttributeValue(1));
    DeclarativeUI::SetAttribute(live, "show-standard-tooltip", AttributeValue(std::string("@ %")));
    DeclarativeUI::SetAttribute(live, "discrete-wheel-step-mapped", AttributeValue(0.25));
    DeclarativeUI::SetAttribute(live, "slider-tooltip", AttributeValue(false));
    EXPECT_EQ(live.mOrientation, 1);
    EXPECT_EQ(live.mTooltipTemplate, "@ %");
    EXPECT_FLOAT_EQ(live.mDiscreteWheelStepMapped, 0.25f);
    EXPECT_FALSE(live.mSliderTooltip);
    // This attribute was not set, so the getter returns the default of 1.
    EXPECT_EQ(static_cast<int>(DeclarativeUI::GetAttribute(live, "wheel-nb-items-offset")), 1);
    EXPECT_EQ(std::string(DeclarativeUI::GetAttribute(live, "show-standard-tooltip").ToStringView()), "@ %");
    EXPECT_EQ(repaints.count, 0);
    live.repaint(); // the counter sees this component's repaints
    EXPECT_EQ(repaints.count, 1);

    const AttributeInfo& release = description.GetAttributeInfo("drag-release-pos");
    ASSERT_TRUE(release.mParser);
    // The keyword parser turns the text into the number the setter takes: "middle" is 1, and the 2
    // set next is Value.
    EXPECT_EQ(static_cast<int>(release.mParser("drag-release-pos", "middle")), 1);
    release.mSetter(static_cast<ADrawable&>(live), AttributeValue(2));
    EXPECT_EQ(live.mDragReleasePos, DragReleasePos::Value);
    // Any integer is stored as given and reads back unchanged.
    for (const int stored : {7, -1})
    {
        release.mSetter(static_cast<ADrawable&>(live), AttributeValue(stored));
        EXPECT_EQ(static_cast<int>(release.mGetter(static_cast<ADrawable&>(live))), stored);
    }
}


// Each "slider" entry: its type, its default, and that its setter writes its own settings member.
TEST_F(SliderDescription, EveryEntryHasItsTypeDefaultAndMember)
{
    struct Entry
    {
        const char* name;
        AttributeType type;
        AttributeValue defaultValue;
        AttributeValue set;
        // Tells whether the member holds the value of `set`. It is run before and after the setter
        // and must answer false and then true.
        std::function<bool(const ISliderAttribute&)> written;
    };
    using T = AttributeType;
    // The step's default is written 0.1f because it comes from a float: widened to double it
    // differs from the literal 0.1. Its new value 0.5 is exact in both types, so it reads back
    // equal. Plain 0 and false are kept apart as well, since the type held by the default is
    // checked too.
    const std::vector<Entry> entries = {
        {"horizontal", T::Int, 0, 1, [](const ISliderAttribute& s) { return s.mOrientation == 1; }},
        {"reverse", T::Bool, false, true, [](const ISliderAttribute& s) { return s.mReverse; }},
        {"mapping-precision-finetune", T::Int, -1, 3,
         [](const ISliderAttribute& s) { return s.mFinePrecision == 3; }},
        {"fine-tune", T::Bool, true, false, [](const ISliderAttribute& s) { return !s.mFineTune; }},
        {"show-standard-tooltip", T::String, std::string(), std::string("@ dB"),
         [](const ISliderAttribute& s) { return s.mTooltipTemplate == "@ dB"; }},
        {"follow-mouse", T::Bool, false, true, [](const ISliderAttribute& s) { return s.mFollowMouse; }},
        {"unbounded-drag", T::Bool, true, true, [](const ISliderAttribute& s) { return s.mUnboundedDrag; }},
        {"drag-release-pos", T::Int, 0, 3,
         [](const ISliderAttribute& s) { return s.mDragReleasePos == static_cast<DragReleasePos>(3); }},
        {"value-wrap", T::Bool, false, true, [](const ISliderAttribute& s) { return s.mValueWrap; }},
        {"discrete-value-offset", T::Int, 0, 4,
         [](const ISliderAttribute& s) { return s.mDiscreteValueOffset == 4; }},
        {"use-wheel", T::Bool, false, true, [](const ISliderAttribute& s) { return s.mUseWheel; }},
        {"wheel-nb-items-offset", T::Int, 1, 5, [](const ISliderAttribute& s) { return s.mWheelItemsOffset == 5; }},
        {"discrete-wheel", T::Bool, false, true, [](const ISliderAttribute& s) { return s.mDiscreteWheel; }},
        {"discrete-wheel-step-mapped", T::Double, 0.1f, 0.5,
         [](const ISliderAttribute& s) { return s.mDiscreteWheelStepMapped == 0.5f; }},
        {"slider-tooltip", T::Bool, true, false, [](const ISliderAttribute& s) { return !s.mSliderTooltip; }},
    };
    ISliderAttribute settings;
    settings.mUnboundedDrag = false; // the fixture turns it off; the entry must turn it back on
    test::TestSlider& slider = Make(settings);
    const AttributesDescription& description = slider.GetAttributesDescription();
    for (const Entry& entry : entries)
    {
        SCOPED_TRACE(entry.name);
        const AttributeInfo& info = description.GetAttributeInfo(entry.name);
        EXPECT_EQ(info.mType, entry.type);
        EXPECT_TRUE(info.mDefault == entry.defaultValue);
        EXPECT_EQ(AttributeTypeOf(info.mDefault), entry.type);
        // A fresh slider per entry: only this entry's member may change.
        test::TestSlider& fresh = Make(settings);
        // Copies the settings part of the slider, a snapshot from before the setter runs.
        const ISliderAttribute before = fresh;
        // If the member already held the new value, the check after the setter could not show that
        // the setter wrote it.
        EXPECT_FALSE(entry.written(before));
        info.mSetter(static_cast<ADrawable&>(fresh), entry.set);
        EXPECT_TRUE(entry.written(fresh));
        // The getter has to return what the setter was given, which finds an entry whose getter
        // and setter use different members.
        EXPECT_TRUE(info.mGetter(static_cast<const ADrawable&>(fresh)) == entry.set);
    }
}

} // namespace
