// The stand-alone slider ("knob", "fader") built by the real builder road: frames from the
// value, the display-space value model (quantising, reversing, rounding with the residue), the
// builder's errors, the relative drags with their modes, the reset glide in one gesture, the
// jump to the click, the double-click reset, and the drawing of the nine styles.

#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include "basictools/tests/helpers/LogCapture.h"

#include "jucecorvanelib/src/DeclarativeUI/IMidiAssignmentLookup.h"

#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::JuceCorvaneLib::test::FrameColour;

namespace
{

// Builds one slider at a time from a line of markup and checks it from outside: through its
// getters, through the pixels it paints and through a journal of what it sends to its parameter.
// Make puts the slider in place and empties the journal, a test then sets the recorder's value
// directly with Rec, acts on the slider, and reads the outcome with Writes or Take. Both of these
// empty the journal, so the order of the calls matters and a second read shows just what came
// later. The tests finish with one slider before they make the next.
class StandAloneSlider : public test::StandAloneFixture
{
protected:
    /// A knob (or fader) element with the attributes given, 100 x 100 unless they say otherwise.
    Slider& Make(const std::string& attributes, const std::string& tag = "knob")
    {
        // The title, x and y are given here, so the attributes handed in must not repeat them. The
        // title "s" comes back in the expected messages, as in "for slider s".
        const bool built = Build("<" + tag + " title=\"s\" x=\"0\" y=\"0\" " + attributes + "/>");
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        Slider& slider = Find<Slider>();
        // Drops whatever the build itself put into the journal, so that the first Writes or Take
        // of a test starts from its own actions.
        Take();
        return slider;
    }
    /// The values written to parameter `id`, in order.
    std::vector<float> Writes(std::int32_t id)
    {
        // Filters the journal lines of the form "set <id> <value>" and parses the rest of each
        // line as a float. Lines such as "begin 7" and "end 7" are taken out of the journal too
        // and are lost to the caller, so a test that checks the gesture has to call Take itself.
        std::vector<float> values;
        // The space at the end keeps ids apart: "set 7 " does not match a line that starts with
        // "set 70 ".
        const std::string prefix = "set " + std::to_string(id) + " ";
        for (const std::string& line : Take())
            if (line.rfind(prefix, 0) == 0)
                values.push_back(std::stof(line.substr(prefix.size())));
        return values;
    }
};

// Frames are counted from 1. Value 0 shows frame 1, 0.5 shows frame 33 of 64, and 1 has to stay on
// frame 64 and not run one past the end of the strip.
TEST_F(StandAloneSlider, StripFramesFollowTheValueAndEachFrameFillsTheKnob)
{
    Slider& slider = Make(R"(w="40" h="40" param="100" image="knob/knob_64.png")");
    EXPECT_EQ(slider.GetImageCount(), 64);
    struct Case
    {
        float value;
        int frame;
    };
    for (const Case c : {Case{0.0f, 1}, Case{0.5f, 33}, Case{0.999f, 64}, Case{1.0f, 64}})
    {
        // The value goes in through the builder's table, since this parameter is the fake
        // continuous one and not one of the recorded ones. The test makes no refresh call in
        // between, so the frame has to follow by itself.
        mBuilder->mTable.SetValue(kFakeContinuousId, c.value);
        EXPECT_EQ(slider.GetCurrentFrame(), c.frame) << c.value;
        // A frame of this strip is 20 x 20, as the size check further down shows. The pixel (30,
        // 10) of the 40 x 40 knob therefore has the frame's colour only if the frame is scaled up
        // to the knob.
        EXPECT_EQ(Paint(slider).getPixelAt(30, 10), FrameColour(c.frame)) << c.value;
    }
    // Without a size of its own the knob takes a frame's.
    ASSERT_TRUE(Build(R"(<knob title="s" x="0" y="0" param="100" image="knob/knob_64.png"/>)"));
    EXPECT_EQ(Find<Slider>().getBounds(), juce::Rectangle<int>(0, 0, 20, 20));
}

// A reversed slider returns 1 minus the value it would give otherwise, and for a stepped parameter
// the stepping comes into it as well: 0.19 gives 0 on parameter 5, and 1 when reversed.
TEST_F(StandAloneSlider, QuantizeValueStepsDiscreteValuesAndMirrorsReversedOnes)
{
    struct Case
    {
        const char* attributes;
        float in;
        float out;
    };
    // The rows for parameter 5 fit five steps found by truncation: 0.19 x 5 = 0.95 is step 0, 0.5
    // x 5 = 2.5 is step 2 and so 2 / 4 = 0.5, 0.99 x 5 = 4.95 is step 4 and so 1. The value 1
    // would be step 5 and has to be held at step 4. Rounding to the nearest quarter would differ,
    // as 0.19 would then become 0.25.
    const Case cases[] = {
        {R"(param="5")", 0.19f, 0.0f},  {R"(param="5")", 0.5f, 0.5f},   {R"(param="5")", 0.99f, 1.0f},
        {R"(param="5")", 1.0f, 1.0f},   {R"(param="5" style-reverse="1")", 0.19f, 1.0f},
        {R"(param="6")", 0.7f, 0.0f},   {R"(param="6" style-reverse="1")", 0.7f, 1.0f},
        // Continuous values pass unclamped.
        {R"(param="7")", 1.3f, 1.3f},   {R"(param="7" style-reverse="1")", 1.3f, -0.3f},
        // Far outside the int range a product counts as the lowest step, not as undefined.
        {R"(param="5")", 3.0e9f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Slider& slider = Make(std::string(c.attributes) + R"( w="100" h="100")");
        // The tolerance is needed for the mirrored continuous row, where 1 - 1.3 in float is not
        // exactly the literal -0.3.
        EXPECT_NEAR(slider.QuantizeValue(c.in), c.out, 1e-6f) << c.attributes << " " << c.in;
    }
}

// Checks that the write and the signal agree on the same mirrored step, as a listener that heard
// the step before mirroring would show another item than the one the parameter holds.
TEST_F(StandAloneSlider, ReversedDiscreteWriteTakesTheMirroredStepAndSignalsIt)
{
    Slider& slider = Make(R"(w="100" h="100" param="5" style-reverse="1")");
    std::vector<int> steps;
    const auto connection =
        test::ListenTo<void(int)>(slider, "DiscreteParameterValueChanged", [&](int step) { steps.push_back(step); });
    // 0.1 lies in the lowest of the five steps, step 0. Mirrored it is step 4, which is written as
    // 4 / 4 = 1.
    slider.SetNormalizedValue(0.1f);
    EXPECT_EQ(Writes(5), (std::vector<float>{1.0f}));
    EXPECT_EQ(steps, (std::vector<int>{4}));
}

// Two ways of treating bad markup are kept apart here. An inner width out of range or an unknown
// style gives way to a default and the build goes on, while an attribute that lacks its partner or
// an image that cannot be found makes the build fail with a message.
TEST_F(StandAloneSlider, AttributesReadWithTheirDefaultsAndErrors)
{
    // An inner width above 1 or below 0 is the full width.
    for (const char* width : {"1.5", "-0.2"})
        EXPECT_EQ(Make(std::string(R"(w="100" h="100" param="7" inner-width=")") + width + "\"").GetInnerWidth(), 1.0f)
            << width;
    // The unknown name falls back to the rotary knob. The next check with a real name is needed
    // beside it, because a parser that returned the default for every name would pass this one.
    EXPECT_EQ(Make(R"(w="100" h="100" param="7" style="kSideways")").GetStyle(), Slider::kRotaryKnob);
    EXPECT_EQ(Make(R"(w="100" h="100" param="7" style="kDraggableIcon")").GetStyle(), Slider::kDraggableIcon);

    struct Case
    {
        const char* element;
        const char* error;
    };
    // Each element has one fault. A plain image name asks for image-nb, while a name with a number
    // after an underscore, like n_12, does not and is reported as a strip. The two ends of the
    // mapping need each other, so giving just one of them names the other in the error.
    const Case cases[] = {
        {R"(<knob title="s" param="7" discrete-value-offset="2"/>)",
         "The slider attribute discrete-value-offset can be used only for discrete parameters."},
        {R"(<knob title="s" param="7" image="img/plain.png"/>)", "Attribute (image-nb) required not defined"},
        {R"(<knob title="s" param="7" image="img/none.png" image-nb="1"/>)", "Can't find image img/none.png for slider s"},
        {R"(<knob title="s" param="7" image="none/n_12.png"/>)", "Can't find image strip none/n_12.png for slider s"},
        {R"(<knob title="s" param="7" mapping-max="3"/>)", "Attribute (mapping-min) required not defined"},
        {R"(<knob title="s" param="7" mapping-min="3"/>)", "Attribute (mapping-max) required not defined"},
    };
    for (const Case& c : cases)
    {
        // The message is followed by its place in the source. The expected text stops at the
        // colon, before the line number, so that moving code about in Slider does not break the
        // check.
        EXPECT_NE(BuildError(c.element).find(std::string(c.error) + "(jucecorvanelib/src/widgets/Slider:"),
                  std::string::npos)
            << c.element << ": " << BuildError(c.element);
    }
    // A count that is neither an integer nor a constant: the conversion's own error, unwrapped.
    const auto stoiError = [](const char* text) {
        try
        {
            static_cast<void>(std::stoi(text));
        }
        catch (const std::exception& error)
        {
            return std::string(error.what());
        }
        return std::string();
    };
    // The two texts reach different exceptions of std::stoi: "frames" has no digits and throws
    // invalid_argument, while 99999999999 does not fit a 32-bit int and throws out_of_range.
    for (const char* count : {"frames", "99999999999"})
    {
        // Compared as a whole and not searched for, so a prefix or a source location added to the
        // conversion's error would be noticed.
        EXPECT_EQ(BuildError(std::string(R"(<knob title="s" param="7" image="img/plain.png" image-nb=")") + count +
                             "\"/>"),
                  stoiError(count))
            << count;
    }
    // A fader needs no count: a single image is its cursor.
    EXPECT_TRUE(Build(R"(<fader title="s" x="0" y="0" param="7" style="kVerticalFader" image="img/cursor.png"/>)"))
        << mBuilder->GetLastError();
}

TEST_F(StandAloneSlider, UnknownStyleAndSingleImageFaderHitTestAreLogged)
{
    // The capture has to exist before Make, as both messages are logged while the slider is being
    // built.
    LogCapture log({"description", "gui"});
    EXPECT_EQ(Make(R"(w="100" h="100" param="7" style="kSideways")").GetStyle(), Slider::kRotaryKnob);
    EXPECT_TRUE(log.HasLocatedMessage("description", CLog::kWarning, "ParseSliderStyle",
                                      "unknown style :kSideways, set it to default value kRotaryKnob"));

    // A single image is the cursor, which the alpha hit test cannot follow: it is switched off.
    Slider& fader = Make(R"(style="kVerticalFader" param="7" image="img/cursor.png")", "fader");
    // The fader was given no alpha-hit-test attribute, so the value read here is the one the build
    // settled on.
    EXPECT_FALSE(fader.IsAlphaHitTest());
    EXPECT_TRUE(log.Contains("The Fader/Bar slider s with only one image should have the attribute alpha-hit-test to "
                             "0. The fader/bar is not supported in the hittest. (jucecorvanelib/src/widgets/Slider:"));
}

// The digits of the value choose the precision of the text, not the fine mode, which is not
// switched on here.
TEST_F(StandAloneSlider, ValueTextUsesTheFinePrecisionOnlyForFineDigits)
{
    Slider& slider = Make(R"(w="100" h="100" param="7" mapping="linear" mapping-min="0" mapping-max="100"
                              mapping-precision="1" mapping-precision-finetune="2")");
    // 0.1234 on 0 .. 100 is 12.34, which one decimal cannot show, so the fine precision of two is
    // used. The 12.3 of the next value fits one decimal and must not be shown as 12.30.
    Rec(slider).mValue = 0.1234f;
    EXPECT_EQ(slider.GetParamValueText(7), "12.34");
    Rec(slider).mValue = 0.123f;
    EXPECT_EQ(slider.GetParamValueText(7), "12.3");

    // Discrete: the step index (display order) plus the offset.
    Slider& items = Make(R"(w="100" h="100" param="5" discrete-value-offset="1")");
    // 0.5 is step 2 of the steps 0 to 4, and the offset of 1 makes it 3.
    Rec(items).mValue = 0.5f;
    EXPECT_EQ(items.GetParamValueText(5), "3");
}

TEST_F(StandAloneSlider, WritesRoundToThePrecisionAndWhileFineToTheFinePrecision)
{
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods; ///< of the drag that sets the fine mode
        float in;
        float out;
    };
    const Case cases[] = {
        {"one decimal", left, 0.12341f, 0.123f},
        {"two fine decimals", ctrl, 0.12341f, 0.1234f},
    };
    for (const Case& c : cases)
    {
        Slider& slider = Make(R"(w="100" h="100" param="7" mapping="linear" mapping-min="0" mapping-max="100"
                                  mapping-precision="1" mapping-precision-finetune="2")");
        // This looks like a query, but it also sets the fine mode from the event's modifiers, and
        // it is called here for that effect. The same holds for the call before the double-click
        // with Ctrl further down.
        slider.GetDragRange(MouseOn(slider, {50, 50}, {50, 50}, c.mods));
        ASSERT_EQ(slider.IsFineActive(), c.mods.isCtrlDown()) << c.name;
        // A residue other than 0 would be added to the rounded write and shift the numbers
        // expected below, so it is ruled out first.
        ASSERT_EQ(slider.GetPrecisionResidue(), 0.0f) << c.name;
        slider.SetNormalizedValue(c.in);
        const std::vector<float> writes = Writes(7);
        ASSERT_EQ(writes.size(), 1u) << c.name;
        EXPECT_NEAR(writes[0], c.out, 1e-6f) << c.name;
    }
}

// Fixes the order in which one write is announced. A listener may rely on having heard the scaled
// value, here 0.25 on 0 .. 100 = 25, by the time the normalised one arrives.
TEST_F(StandAloneSlider, AWriteSignalsTheScaledValueThenTheValueThenTheValueWithItsId)
{
    Slider& slider = Make(R"(w="100" h="100" param="7" mapping="linear" mapping-min="0" mapping-max="100")");
    // Declared ahead of the connections, so it is destroyed after them. The handlers hold a
    // reference to it.
    std::vector<std::string> heard;
    // A stream prints 25 and 0.25 in their short form, where std::to_string would give 25.000000.
    const auto number = [](double x) {
        std::ostringstream out;
        out << x;
        return out.str();
    };
    const auto scaled = test::ListenTo<void(double, double)>(
        slider, "ValueScaledChanged", [&](double id, double v) { heard.push_back("scaled " + number(id) + " " + number(v)); });
    const auto value = test::ListenTo<void(double)>(slider, "ParameterValueChanged",
                                                    [&](double v) { heard.push_back("value " + number(v)); });
    const auto withId = test::ListenTo<void(int, float)>(slider, "ParameterValueChangedWithParamId", [&](int id, float v) {
        heard.push_back("with id " + number(id) + " " + number(v));
    });
    slider.SetNormalizedValue(0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"scaled 7 25", "value 0.25", "with id 7 0.25"}));
}

// Slots are fetched by name and called as plain functions, the way a connection would reach them,
// without a signal in between.
TEST_F(StandAloneSlider, TheReverseAndSetImageSlotsTakeEffect)
{
    Slider& slider = Make(R"(w="40" h="40" param="7")");
    SignalSlotEntry entry;
    ASSERT_TRUE(slider.GetSlot("Reverse", entry));
    // The type named in the cast must be exactly the one stored in the entry, or any_cast throws.
    // The cast makes a copy, so the entry can be used again for the next slot.
    const auto reverse = boost::any_cast<std::function<void(int)>>(entry.value);
    // The same input of 0.2 is written with the mirror on and then off: 1 - 0.2 = 0.8 first, 0.2
    // after. The second write shows that the slot also takes the mirroring back.
    reverse(1);
    slider.SetNormalizedValue(0.2f);
    reverse(0);
    slider.SetNormalizedValue(0.2f);
    const std::vector<float> writes = Writes(7);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NEAR(writes[0], 0.8f, 1e-6f);
    EXPECT_NEAR(writes[1], 0.2f, 1e-6f);

    // The file is loaded under "image"; a name that cannot be found changes nothing.
    ASSERT_TRUE(slider.GetSlot("SetImage", entry));
    const auto setImage = boost::any_cast<std::function<void(const std::string&)>>(entry.value);
    // The name must be free beforehand, or the path read below could come from the build instead
    // of the slot.
    ASSERT_FALSE(slider.HasImage("image"));
    setImage("knob/knob_64.png");
    const std::string loaded = slider.GetImagePath("image");
    EXPECT_NE(loaded.find("knob/knob_64.png"), std::string::npos) << loaded;
    // The failed load has to leave the former path standing, not clear it.
    setImage("knob/none.png");
    EXPECT_EQ(slider.GetImagePath("image"), loaded);
}

// The focused colours work as a pair: the background colour becomes that of the selected text, and
// the border colour is used for the outline, the caret and the selection behind the text.
TEST_F(StandAloneSlider, AfterLoadingTheEditorTakesTheFocusedColoursAndTheTextFont)
{
    const std::string text = R"(w="100" h="30" param="7" style="kDraggableText" type-value="1" bg-color="FF102030"
                                 text-color="FF778899" fontsize="23")";
    // One attribute text per row, together with the editor colours that follow from it. In the row
    // without focused colours, highlightedText is not compared.
    struct Case
    {
        const char* focused;
        juce::Colour highlightedText, border, textColour;
    };
    // Both rows have the same text-color, FF778899. The editor takes it over only in the row with
    // focused colours; in the other one it stays red and its outline is fully transparent.
    const Case cases[] = {
        {R"( focused-bg-color="FF112233" focused-border-color="FF445566")", juce::Colour(0xFF112233u),
         juce::Colour(0xFF445566u), juce::Colour(0xFF778899u)},
        // Without focused colours the editor keeps its own red text.
        {"", juce::Colour(), juce::Colour(0x00000000u), juce::Colour(0xFFFF0000u)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.focused);
        Slider& slider = Make(text + c.focused);
        juce::TextEditor* editor = slider.GetTextEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getFont().getHeight(), 23.0f);
        EXPECT_EQ(editor->findColour(juce::TextEditor::textColourId), c.textColour);
        EXPECT_EQ(editor->findColour(juce::TextEditor::outlineColourId), c.border);
        // An empty string marks the row without focused colours. The remaining colours have no
        // expected value there, so the row ends here.
        if (*c.focused == 0)
        {
            continue;
        }
        EXPECT_EQ(editor->findColour(juce::TextEditor::highlightedTextColourId), c.highlightedText);
        EXPECT_EQ(editor->findColour(juce::TextEditor::focusedOutlineColourId), c.border);
        EXPECT_EQ(editor->findColour(juce::CaretComponent::caretColourId), c.border);
        EXPECT_EQ(editor->findColour(juce::TextEditor::highlightColourId), c.border);
    }
}

// The text style differs from the others in three ways that show from outside: it has an editor,
// it has the up-down cursor and it does without the tooltip popup.
TEST_F(StandAloneSlider, TheTextStyleSetsUpItsEditorAndTheOtherStylesShowTheParameterTooltip)
{
    Slider& text = Make(R"(w="100" h="30" param="7" style="kDraggableText" type-value="1" fontsize="23")");
    EXPECT_FALSE(text.IsTooltipPopup());
    EXPECT_EQ(text.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    juce::TextEditor* editor = text.GetTextEditor();
    ASSERT_NE(editor, nullptr);
    // The child layout caps the font at two pixels over the editor's height.
    text.setSize(100, 11);
    EXPECT_EQ(editor->getFont().getHeight(), 13.0f);
    // Without focused colours the selection is orange at alpha 102 of 255, which is 40 percent.
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightColourId),
              juce::Colour(0xFFFF9900u).withAlpha(static_cast<juce::uint8>(102)));
    // At most six characters, digits, sign and point only.
    editor->setText("");
    // insertTextAtCaret passes through the editor's input filter, which setText does not. The "a"
    // is dropped, leaving 12-3.4567, and this is cut after six characters to 12-3.4. The filter
    // looks at single characters and not at the form of a number, so the sign in the middle stays.
    editor->insertTextAtCaret("12a-3.4567");
    EXPECT_EQ(editor->getText(), "12-3.4");
    // Focus selects the whole text for typing over.
    editor->setHighlightedRegion({});
    // The selection was cleared just before, so the full range below can come only from gaining
    // the focus. The range's end is exclusive: 0 to 6 covers all six characters.
    editor->focusGained(juce::Component::focusChangedDirectly);
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, 6));

    for (const char* style : {"kRotaryKnob", "kDraggableIcon", "kVerticalFader", "kHorizontalFaderAndBar"})
    {
        Slider& other = Make(std::string(R"(w="100" h="100" param="7" alpha-hit-test="0" style=")") + style + "\"");
        EXPECT_TRUE(other.IsTooltipPopup()) << style;
        EXPECT_EQ(other.GetTextEditor(), nullptr) << style;
    }
}

/// Its parameters start at 0.456 on 0 .. 100, whole numbers, one fine decimal.
class PlainStartSlider : public StandAloneSlider
{
protected:
    // Prepares each recording controller at the moment it is created. The slider measures its
    // residue while it is being built, so a value set through Rec after Make would come too late
    // for it.
    class Builder : public WidgetTestBuilder
    {
    public:
        using WidgetTestBuilder::WidgetTestBuilder;
        std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent* owner,
                                                                        IViewControlled* view) override
        {
            // The base class creates the controller, so everything it does for a controller is
            // kept, and just the starting values are changed below.
            std::unique_ptr<IParameterController> controller = WidgetTestBuilder::CreateParameterController(id, owner, view);
            // A controller that is not a recording one gives null here and is passed on unchanged.
            if (auto* recording = dynamic_cast<RecordingController*>(controller.get()))
            {
                recording->mValue = 0.456f;
                recording->mMapping.SetRange(0.0f, 100.0f);
                recording->mMapping.SetPrecision(0);
                recording->mMapping.SetFinePrecision(1);
            }
            return controller;
        }
    };
    // Replaces the fixture's builder, so that Make and Find work as before on sliders with the
    // starting values above.
    std::unique_ptr<WidgetTestBuilder> MakeBuilder() override
    {
        return std::make_unique<Builder>(nullptr, nullptr, &mRoot, 0);
    }
};

TEST_F(PlainStartSlider, TheStartingResidueIsMeasuredOnThePlainValue)
{
    // 45.6 to one decimal minus 45.6 to none: -0.4 (the normalised 0.456 would give 0.5).
    Slider& slider = Make(R"(w="100" h="100" param="7")");
    EXPECT_NEAR(slider.GetPrecisionResidue(), -0.4f, 1e-4f);
}

TEST_F(PlainStartSlider, TheResidueIsAddedBackToARoundedWrite)
{
    // 30 to no decimals is 30; with the residue of -0.4 kept it is written as 29.6.
    Slider& slider = Make(R"(w="100" h="100" param="7")");
    // The value 45.6 and the written 29.6 share their last digit. The residue carries the decimals
    // that whole-number steps would lose from one value to the next.
    slider.SetNormalizedValue(0.3f);
    const std::vector<float> writes = Writes(7);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NEAR(writes[0], 0.296f, 1e-5f);
}

TEST_F(PlainStartSlider, EachPressTakesTheResidueOfTheValueItFinds)
{
    // 30 to one decimal is 30 to none: the creation's -0.4 goes at the press.
    Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="0")");
    // Confirms that there is an old residue to replace; with 0 from the start, the check at the
    // end would prove nothing.
    ASSERT_NEAR(slider.GetPrecisionResidue(), -0.4f, 1e-4f);
    Rec(slider).mValue = 0.3f;
    // An empty path is a press and a release with no move between them, so the change can come
    // only from those two. The value was set behind the slider's back, and the residue is measured
    // again on 30, where both roundings agree and the difference is 0.
    Drag(slider, {50, 50}, {});
    EXPECT_EQ(slider.GetPrecisionResidue(), 0.0f);
}

// With Ctrl a double-click does not go to the default. It writes the current value again, rounded
// to the normal precision, and so clears away what fine tuning has left.
TEST_F(PlainStartSlider, ACtrlDoubleClickRoundsTheCurrentValueAgainWithoutFineOrResidue)
{
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    Slider& slider = Make(R"(w="100" h="100" param="7")");
    // Switches the fine mode on, so that there is something for the double-click to switch off
    // although Ctrl is still held.
    slider.GetDragRange(MouseOn(slider, {50, 50}, {50, 50}, ctrl));
    ASSERT_TRUE(slider.IsFineActive());
    // 45.6 rounded to no decimals, with nothing added back: 46.
    slider.mouseDoubleClick(MouseOn(slider, {5, 5}, {5, 5}, ctrl));
    EXPECT_FALSE(slider.IsFineActive());
    // If the -0.4 were still added back, the write would be 45.6 again and the rounding would have
    // no effect.
    EXPECT_EQ(slider.GetPrecisionResidue(), 0.0f);
    const std::vector<float> writes = Writes(7);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NEAR(writes[0], 0.46f, 1e-5f);
}

// The range is the number of pixels that stand for the full way from 0 to 1. It is 250 by default,
// and twice the height, 2 x 200 = 400, for a stepped vertical fader.
TEST_F(StandAloneSlider, DragRangeIsTwiceTheHeightOnlyForADiscreteVerticalFader)
{
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    struct Case
    {
        const char* attributes;
        const char* tag;
        juce::ModifierKeys mods;
        float range;
    };
    // Fine tuning sets the range to 4000 whichever coarse range it replaces: the stepped fader
    // comes from 400 and the continuous one from 250. With fine-tune off, Ctrl changes nothing and
    // the stepped fader keeps its 400.
    const Case cases[] = {
        {R"(param="5" style="kVerticalFader")", "fader", left, 400.0f},
        {R"(param="7" style="kVerticalFader")", "fader", left, 250.0f},
        {R"(param="5" style="kHorizontalFader")", "fader", left, 250.0f},
        {R"(param="5")", "knob", left, 250.0f},
        {R"(param="5" style="kVerticalFader")", "fader", ctrl, 4000.0f},
        // Fine tuning: the right button as Ctrl, and neither once "fine-tune" is off.
        {R"(param="7" style="kVerticalFader")", "fader", juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
         4000.0f},
        {R"(param="5" style="kVerticalFader" fine-tune="0")", "fader", ctrl, 400.0f},
    };
    for (const Case& c : cases)
    {
        Slider& slider = Make(std::string(R"(w="50" h="200" alpha-hit-test="0" )") + c.attributes, c.tag);
        EXPECT_EQ(slider.GetDragRange(MouseOn(slider, {10, 10}, {10, 10}, c.mods)), c.range)
            << c.attributes << " ctrl " << c.mods.isCtrlDown() << " right " << c.mods.isRightButtonDown();
    }
}

// Typing is not mirrored, unlike other writes of a reversed slider: 25 on 0 .. 100 is written as
// 0.25, where mirroring would give 0.75.
TEST_F(StandAloneSlider, AReversedContinuousSliderWritesTheTypedValueAsTyped)
{
    Slider& slider = Make(R"(w="100" h="30" param="7" style="kDraggableText" type-value="1" style-reverse="1"
                              mapping="linear" mapping-min="0" mapping-max="100")");
    ASSERT_NE(slider.GetTextEditor(), nullptr);
    // The second argument suppresses the change message, so it is the return key below that
    // commits the text.
    slider.GetTextEditor()->setText("25", false);
    slider.textEditorReturnKeyPressed(*slider.GetTextEditor());
    const std::vector<float> writes = Writes(7);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NEAR(writes[0], 0.25f, 1e-6f);
}

TEST_F(StandAloneSlider, RelativeDragsAccumulateInDisplaySpace)
{
    const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    struct Case
    {
        const char* name;
        const char* attributes;
        float start;
        std::vector<float> ups; ///< pixels upwards from the press, one drag event each
        juce::ModifierKeys mods;
        float last; ///< the last value written
    };
    // A move adds its pixels divided by the drag range to the value found at the press. 125 / 250
    // = 0.5 takes 0.2 to 0.7, and with Ctrl 125 / 4000 = 0.03125 gives 0.23125. Following the
    // mouse, the range is the height of 100, so 50 px already make 0.5. The circular rows carry on
    // past the end: 0.9 + 0.2 = 1.1 becomes 0.1, and 0.1 - 0.2 = -0.1 becomes 0.9.
    const Case cases[] = {
        {"default range", "", 0.2f, {125.0f}, left, 0.7f},
        {"fine with ctrl", "", 0.2f, {125.0f}, ctrl, 0.23125f},
        {"follow mouse", R"(follow-mouse="1")", 0.2f, {50.0f}, left, 0.7f},
        {"circular wraps", R"(circular="1")", 0.9f, {50.0f}, left, 0.1f},
        {"circular wraps down", R"(circular="1")", 0.1f, {-50.0f}, left, 0.9f},
        {"circular stays at 1", R"(circular="1")", 0.8f, {50.0f}, left, 1.0f}, // 0.8f + 0.2f is exactly 1.0f
        // Bounded: the drag value overshoots to 1.2, so the first 50 px back still write 1.
        {"overshoot", "", 0.8f, {100.0f, 50.0f, 25.0f}, left, 0.9f},
    };
    for (const Case& c : cases)
    {
        Slider& slider = Make(std::string(R"(w="100" h="100" param="7" unbounded-drag="0" )") + c.attributes);
        // Set before the drag, because the press takes its starting value from here.
        Rec(slider).mValue = c.start;
        // The entries of ups all count from the press point and not from each other. In the
        // overshoot row the pointer goes 100 px up and then back to 50 and 25, for 1.2, 1.0 and
        // 0.9. The y axis points down, so an upward move is subtracted.
        std::vector<juce::Point<float>> path;
        for (const float up : c.ups)
            path.emplace_back(50.0f, 60.0f - up);
        Drag(slider, {50.0f, 60.0f}, path, c.mods);
        const std::vector<float> writes = Writes(7);
        ASSERT_FALSE(writes.empty()) << c.name;
        EXPECT_NEAR(writes.back(), c.last, 1e-4f) << c.name;
        if (std::string(c.name) == "overshoot")
        {
            // The last write is compared with itself here, as its value was checked above with a
            // tolerance. What this line adds is that there were exactly three writes, the first
            // two of them exactly 1.
            EXPECT_EQ(writes, (std::vector<float>{1.0f, 1.0f, writes.back()}));
        }
    }
}

TEST_F(StandAloneSlider, EachDragStepIsLoggedWithItsSensitivityAndOffset)
{
    Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="0")");
    Rec(slider).mValue = 0.2f;
    LogCapture log({"gui_event"});
    // From y 60 to y -65 is 125 px upwards, ending outside the component, which still counts.
    Drag(slider, {50.0f, 60.0f}, {{50.0f, -65.0f}}, juce::ModifierKeys::leftButtonModifier);
    const std::vector<std::string> lines = log.Lines();
    // One captured entry can hold line breaks, so each element here is a whole log message. The
    // first search asks for the beginning alone; the full text is checked below, where a mismatch
    // can print the entry that was found.
    const auto drag = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Slider::MouseDrag mGuiOldValueNormalized=0.7 - mParamFloatValue=0.7\n[LOG] ## "
                         "sensitivity = ") != std::string::npos;
    });
    // Has to stop the test when nothing was found, because the iterator is dereferenced next.
    ASSERT_NE(drag, lines.end());
    // 125 px over the range of 250 px: a step of 0.5.
    EXPECT_NE(drag->find("Slider::MouseDrag mGuiOldValueNormalized=0.7 - mParamFloatValue=0.7\n[LOG] ## "
                         "sensitivity = 250\n[LOG] ## mouseDiff = 0.5\n[LOG] ## offset = 125"),
              std::string::npos)
        << *drag;
}

TEST_F(StandAloneSlider, HorizontalStylesDragAlongXOverTheirWidth)
{
    // Moving right raises a horizontal slider; the vertical part of the move does not count.
    // Following the mouse, the whole width is the range.
    struct Case
    {
        const char* attributes;
        float right; ///< pixels right of the press
        float dragRange;
        float last;
    };
    // 125 px over the default 250, and 100 px over the width of 200, both make a step of 0.5 from
    // 0.2.
    const Case cases[] = {
        {"", 125.0f, 250.0f, 0.7f},
        {R"(follow-mouse="1")", 100.0f, 200.0f, 0.7f},
    };
    for (const Case& c : cases)
    {
        // The cursor size of 0 keeps the press from jumping to the click. At x 20 of 200 a jump
        // would start the drag from 0.1 instead of 0.2.
        Slider& slider = Make(std::string(R"(w="200" h="50" param="7" style="kHorizontalFader" fader-cursor-size="0" )"
                                          R"(unbounded-drag="0" )") +
                                  c.attributes,
                              "fader");
        Rec(slider).mValue = 0.2f;
        EXPECT_EQ(slider.GetDragRange(MouseOn(slider, {20, 40}, {20, 40})), c.dragRange) << c.attributes;
        // The pointer also goes up by 30 px. Were that counted, it would add 30 / 250 = 0.12 and
        // miss the tolerance by far.
        Drag(slider, {20.0f, 40.0f}, {{20.0f + c.right, 10.0f}}, juce::ModifierKeys::leftButtonModifier);
        const std::vector<float> writes = Writes(7);
        ASSERT_FALSE(writes.empty()) << c.attributes;
        EXPECT_NEAR(writes.back(), c.last, 1e-5f) << c.attributes;
    }
}

// With n steps a slider moves by 1 / (n - 1) at a time: a quarter for five steps, the whole way
// for two.
TEST_F(StandAloneSlider, DiscretizedDragsMoveOneStepPerTenthAndTwoStepsToggleOnClick)
{
    Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="0")");
    SignalSlotEntry entry;
    ASSERT_TRUE(slider.GetSlot("SetNbDiscretizationSteps", entry));
    const auto setSteps = boost::any_cast<std::function<void(int)>>(entry.value);
    setSteps(5);
    // 20 px is 0.08 of the 250 px range: nothing; 30 px from the same start: one step.
    slider.mouseDown(MouseOn(slider, {50, 60}, {50, 60}));
    // Both drag events name the same press point, so the distance is measured from there: 20 px
    // first, then 30 px in all. 30 / 250 = 0.12 passes the tenth that one step needs.
    slider.mouseDrag(MouseOn(slider, {50, 40}, {50, 60}));
    EXPECT_TRUE(Writes(7).empty());
    slider.mouseDrag(MouseOn(slider, {50, 30}, {50, 60}));
    slider.mouseUp(MouseOn(slider, {50, 30}, {50, 60}));
    EXPECT_EQ(Writes(7), (std::vector<float>{0.25f}));

    setSteps(2);
    // The first half left the recorder at 0.25, so the toggling is given a clean start at 0.
    Rec(slider).mValue = 0.0f;
    Drag(slider, {50, 50}, {});
    EXPECT_EQ(Writes(7), (std::vector<float>{1.0f}));
    // The recorder holds the 1 written by the click before, so the same click now goes back to 0.
    Drag(slider, {50, 50}, {});
    EXPECT_EQ(Writes(7), (std::vector<float>{0.0f}));
}

// 100 ms make ten steps of (0.9 - 0.5) / 10 = 0.04, from 0.86 down to 0.5. To the parameter the
// click and the whole glide are a single gesture, which is closed after the last step.
TEST_F(StandAloneSlider, ResetGlideReturnsToTheDefaultInTenStepsOfOneGesture)
{
    Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="0" automatic-reset-ms="100")");
    Rec(slider).mValue = 0.9f;
    Rec(slider).mDefault = 0.5f;
    Drag(slider, {50, 50}, {});
    // The getter hands out a const timer. The cast lets the test call the callback itself, so the
    // glide runs at once and needs neither waiting nor a message loop.
    TimerReset& timer = const_cast<TimerReset&>(slider.GetResetTimer());
    EXPECT_TRUE(timer.isTimerRunning());
    int guard = 0;
    // The guard ends the loop after at most 99 callbacks if the timer should not stop by itself;
    // the count of values below then fails.
    while (timer.isTimerRunning() && ++guard < 100)
        timer.timerCallback();
    // Takes the journal as it is and not through Writes, because the begin and end lines are
    // checked too.
    const std::vector<std::string> journal = Take();
    std::vector<float> values;
    for (const std::string& line : journal)
        if (line.rfind("set 7 ", 0) == 0)
            values.push_back(std::stof(line.substr(6)));
    ASSERT_EQ(values.size(), 10u);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], 0.86f - 0.04f * static_cast<float>(i), 1e-5f) << i;
    // Compared exactly: the glide must land on the default itself and not on a sum of steps close
    // to it.
    EXPECT_EQ(values.back(), 0.5f);
    // A second "begin 7" would mean that the release had closed the gesture and the glide had
    // opened one of its own.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 7"), 1);
    EXPECT_EQ(journal.back(), "end 7");
}

// The glide can be taken over halfway. The value it has reached becomes the start of a new glide
// with its full number of steps.
TEST_F(StandAloneSlider, APressLeavesTheGlideRunningAndTheReleaseRestartsItFromThatValue)
{
    Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="0" automatic-reset-ms="100")");
    Rec(slider).mValue = 0.9f;
    Rec(slider).mDefault = 0.5f;
    Drag(slider, {50, 50}, {});
    TimerReset& timer = const_cast<TimerReset&>(slider.GetResetTimer());
    for (int i = 0; i < 3; ++i)
        timer.timerCallback(); // 0.86, 0.82, 0.78
    EXPECT_NEAR(Rec(slider).mValue, 0.78f, 1e-5f);
    slider.mouseDown(MouseOn(slider, {50, 50}, {50, 50}));
    EXPECT_TRUE(timer.isTimerRunning()) << "a press does not stop the glide";
    slider.mouseUp(MouseOn(slider, {50, 50}, {50, 50}));
    // Drops the first glide's writes, so that the next callback's write stands alone.
    Take();
    timer.timerCallback();
    const std::vector<float> values = Writes(7);
    ASSERT_EQ(values.size(), 1u);
    // The distance left is 0.78 - 0.5 = 0.28, and nine tenths of it remain after one step: 0.752.
    // The old glide would have gone on by 0.04 to 0.74.
    EXPECT_NEAR(values[0], 0.5f + 0.28f * 9.0f / 10.0f, 1e-5f) << "ten new steps from 0.78";
}

TEST_F(StandAloneSlider, ResetGlideTakesOneStepPerTenMillisecondsRoundedUp)
{
    // n = duration / 10, rounded up: the glide ends on the default after exactly n callbacks.
    // The timer waits 10 ms at arming, then what is left of the duration over the remaining
    // steps (at least 1 ms), at most 10 ms.
    struct Case
    {
        int duration, steps;
        std::vector<int> intervals; ///< the first intervals, at arming and after each callback
    };
    // With the callbacks run back to back, the intervals fit the duration less 10 ms for each step
    // still to go, held between 1 and 10. For 305 ms this is 305 - 310 = -5, so 1, then 305 - 300
    // = 5, then 305 - 290 = 15, so 10. For 300 ms it is 0, so 1, then 10, then 20, so 10.
    const Case cases[] = {{300, 30, {10, 1, 10, 10}}, {305, 31, {10, 1, 5, 10, 10}}};
    for (const auto& [duration, steps, firstIntervals] : cases)
    {
        SCOPED_TRACE(duration);
        Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="0" automatic-reset-ms=")" +
                              std::to_string(duration) + "\"");
        Rec(slider).mValue = 0.8f;
        Rec(slider).mDefault = 0.2f;
        Drag(slider, {50, 50}, {});
        Take();
        TimerReset& timer = const_cast<TimerReset&>(slider.GetResetTimer());
        int callbacks = 0;
        std::vector<int> intervals;
        while (timer.isTimerRunning() && callbacks < 100)
        {
            // Read before the callback, which sets the next interval. The first entry is therefore
            // the one chosen at arming.
            intervals.push_back(timer.getTimerInterval());
            timer.timerCallback();
            ++callbacks;
        }
        EXPECT_EQ(callbacks, steps);
        // Keeps just the first entries for the comparison. Taking the smaller size prevents resize
        // from filling up a list that is too short with zeros.
        intervals.resize(std::min(intervals.size(), firstIntervals.size()));
        EXPECT_EQ(intervals, firstIntervals);
        const std::vector<float> values = Writes(7);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(steps));
        // One step has been taken and steps - 1 remain: for 300 ms this is 0.2 + 0.6 x 29 / 30 =
        // 0.78.
        EXPECT_NEAR(values.front(), 0.2f + 0.6f * static_cast<float>(steps - 1) / static_cast<float>(steps), 1e-5f);
        EXPECT_EQ(values.back(), 0.2f);
    }
}

// A press close to the value counts as taking hold of the cursor and must not move it; a press
// beyond the cursor's edge moves the value to the click.
TEST_F(StandAloneSlider, ClicksJumpOnlyFartherThanHalfTheCursor)
{
    // Cursor 20 px at reference height 200 on a 200 px fader: a jump needs more than 0.05.
    Slider& fader = Make(R"(w="50" h="200" param="7" style="kVerticalFader" fader-cursor-size="20" unbounded-drag="0")",
                         "fader");
    EXPECT_EQ(fader.GetReferenceHeight(), 200);
    Rec(fader).mValue = 0.5f;
    // y = 92 stands for 0.54, which is 0.04 from the value and within half the cursor, 10 / 200 =
    // 0.05. The second press at y = 88 stands for 0.56, and 0.06 is enough to jump.
    Drag(fader, {25.0f, 200.0f * (1.0f - 0.54f)}, {});
    EXPECT_TRUE(Writes(7).empty());
    Drag(fader, {25.0f, 200.0f * (1.0f - 0.56f)}, {});
    const std::vector<float> jumped = Writes(7);
    ASSERT_EQ(jumped.size(), 1u);
    EXPECT_NEAR(jumped[0], 0.56f, 1e-5f);

    // No fader-cursor-size is given, so its default applies. The press at y 10 stands for 0.95,
    // near the top of the fader.
    Slider& still = Make(R"(w="50" h="200" param="7" style="kVerticalFader" unbounded-drag="0")", "fader");
    Drag(still, {25.0f, 10.0f}, {});
    EXPECT_TRUE(Writes(7).empty()) << "a cursor size of 0 never jumps";
}

TEST_F(StandAloneSlider, HorizontalClicksJumpByTheWidthAndKnobsAndTextsNever)
{
    // Cursor 20 px on a 200 x 50 horizontal fader: the jump needs more than 10 / 200 = 0.05.
    Slider& fader = Make(R"(w="200" h="50" param="7" style="kHorizontalFader" fader-cursor-size="20" unbounded-drag="0")",
                         "fader");
    // The reference height is 50, but it is the width that sets the threshold. Measured by 50 it
    // would be 10 / 50 = 0.2, and the jump by 0.06 further down would not happen.
    ASSERT_EQ(fader.GetReferenceHeight(), 50);
    Rec(fader).mValue = 0.5f;
    // x = 108 of 200 is 0.54 and stays under the threshold; x = 112 is 0.56 and passes it.
    Drag(fader, {108.0f, 25.0f}, {});
    EXPECT_TRUE(Writes(7).empty());
    Drag(fader, {112.0f, 25.0f}, {});
    const std::vector<float> jumped = Writes(7);
    ASSERT_EQ(jumped.size(), 1u);
    EXPECT_NEAR(jumped[0], 0.56f, 1e-5f);

    for (const char* style : {"kRotaryKnob", "kDraggableText"})
    {
        // These styles get a cursor size as well, so it is the style that prevents the jump. The
        // press at (5, 5) is far from the middle, where the value 0.5 lies.
        Slider& still = Make(std::string(R"(w="100" h="100" param="7" fader-cursor-size="20" unbounded-drag="0" style=")") +
                             style + "\"");
        Rec(still).mValue = 0.5f;
        Drag(still, {5.0f, 5.0f}, {});
        EXPECT_TRUE(Writes(7).empty()) << style;
    }
}

TEST_F(StandAloneSlider, AnUnboundedDragKeepsTheDragValueInRangeSoTheWayBackCountsAtOnce)
{
    // 100 px up from 0.8 would be 1.2; unbounded it stops at 1, so 25 px back write 0.9.
    Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="1")");
    Rec(slider).mValue = 0.8f;
    // The events are sent one by one and not through Drag, because the slider has to be disabled
    // between the last move and the release.
    slider.mouseDown(MouseOn(slider, {50, 60}, {50, 60}));
    slider.mouseDrag(MouseOn(slider, {50, -40}, {50, 60}));
    slider.mouseDrag(MouseOn(slider, {50, -15}, {50, 60}));
    const std::vector<float> writes = Writes(7);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], 1.0f);
    // On the way back the drag value starts from the 1 it was held at: 1 - 25 / 250 = 0.9. In a
    // bounded drag it would still be at 0.8 + 75 / 250 = 1.1 here, and the write would be 1.
    EXPECT_NEAR(writes[1], 0.9f, 1e-5f);
    slider.setEnabled(false); // the release then leaves the pointer where it is
    slider.mouseUp(MouseOn(slider, {50, -15}, {50, 60}));
}

// The "begin" sent for the drag needs its "end" even if the slider is disabled while the button is
// down. Otherwise the parameter would be left in an open gesture.
TEST_F(StandAloneSlider, AReleaseAfterTheSliderGotDisabledStillClosesTheGesture)
{
    Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="0")");
    Rec(slider).mValue = 0.2f;
    slider.mouseDown(MouseOn(slider, {50, 60}, {50, 60}));
    slider.mouseDrag(MouseOn(slider, {50, 35}, {50, 60}));
    slider.setEnabled(false);
    slider.mouseUp(MouseOn(slider, {50, 35}, {50, 60}));
    const std::vector<std::string> journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 7"), 1);
    // The journal must hold something before back() is called, which is undefined on an empty
    // vector.
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "end 7");
}

TEST_F(StandAloneSlider, MidiLearnTakesPressesDragsAndDoubleClicks)
{
    Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="0")");
    MidiAssignable& learn = slider.GetMidiAssignable(7);
    // Both flags are set on the parameter's own assignable: that it can be assigned, and that
    // learn mode is on.
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    Rec(slider).mValue = 0.2f;
    Drag(slider, {50, 60}, {{50, 0}});
    slider.mouseDoubleClick(MouseOn(slider, {5, 5}, {5, 5}));
    EXPECT_TRUE(Writes(7).empty());
    learn.GetMarks().mLearnMode = false;
    // The same drag as above, now outside learn mode. That it writes shows that learn mode alone
    // held it back before.
    Drag(slider, {50, 60}, {{50, 0}});
    EXPECT_FALSE(Writes(7).empty());
}

TEST_F(StandAloneSlider, DoubleClickResetsEvenWhenDisabledButOpensNoEditorThen)
{
    Slider& slider = Make(R"(w="100" h="100" param="7")");
    Rec(slider).mValue = 0.9f;
    slider.setEnabled(false);
    slider.mouseDoubleClick(MouseOn(slider, {5, 5}, {5, 5}));
    // The test sets no default of its own: 0.5 is what the recorder starts with.
    EXPECT_EQ(Writes(7), (std::vector<float>{0.5f}));
    Drag(slider, {50, 50}, {{50, 0}});
    EXPECT_TRUE(Writes(7).empty()) << "a disabled slider takes no drags";

    // In the text style a double-click on a disabled slider does neither thing: the editor stays
    // hidden and nothing is written.
    Slider& text = Make(R"(w="100" h="30" param="5" style="kDraggableText" type-value="1")");
    text.setEnabled(false);
    text.mouseDoubleClick(MouseOn(text, {5, 5}, {5, 5}));
    ASSERT_NE(text.GetTextEditor(), nullptr);
    EXPECT_FALSE(text.GetTextEditor()->isVisible());
    EXPECT_TRUE(Writes(5).empty());
}

// The counterpart of the disabled slider above, which takes no drags: the attribute lets them
// through again.
TEST_F(StandAloneSlider, ADisabledSliderSetToReactToTheMouseStillTakesDrags)
{
    Slider& slider = Make(R"(w="100" h="100" param="7" unbounded-drag="0" react-to-mouse-when-disabled="1")");
    Rec(slider).mValue = 0.2f;
    slider.setEnabled(false);
    // Empties the journal after disabling, so that the writes found below come from the drag
    // alone.
    Take();
    Drag(slider, {50, 50}, {{50, 0}});
    EXPECT_FALSE(Writes(7).empty());
}

// The focused background belongs to the editor only while it is shown, and hiding it has to bring
// the normal background back.
TEST_F(StandAloneSlider, TheEditorShowsOnTheFocusedBackgroundAndReturnsToTheBackground)
{
    Slider& text = Make(R"(w="100" h="30" param="7" style="kDraggableText" type-value="1" bg-color="FF102030"
                           focused-bg-color="FF112233" focused-border-color="FF445566")");
    juce::TextEditor* editor = text.GetTextEditor();
    ASSERT_NE(editor, nullptr);
    text.ShowTextEditor(true);
    EXPECT_EQ(editor->findColour(juce::TextEditor::backgroundColourId), juce::Colour(0xFF112233u));
    text.ShowTextEditor(false);
    EXPECT_EQ(editor->findColour(juce::TextEditor::backgroundColourId), juce::Colour(0xFF102030u));
}

TEST_F(StandAloneSlider, StylesDrawTheirShapes)
{
    const juce::Colour bg(0xFF102030u);
    const juce::Colour fg(0xFFE0C040u);
    const std::string colours = R"( bg-color="FF102030" fg-color="FFE0C040" unbounded-drag="0")";

    // The knob without a strip draws the band from the origin to the value.
    Slider& band = Make(R"(w="40" h="100" param="7")" + colours);
    // The origin is measured from the top and the value from the bottom. With the default origin
    // the band runs from y 0 to y 50, so y 25 is filled, while y 75 stays fully transparent
    // although a background colour is set.
    Rec(band).mValue = 0.5f;
    juce::Image image = Paint(band);
    EXPECT_EQ(image.getPixelAt(20, 25), fg);
    EXPECT_EQ(image.getPixelAt(20, 75).getAlpha(), 0);
    // A value on the origin still draws a band, 1 px high.
    Slider& flat = Make(R"(w="40" h="100" param="7" origin="0.5")" + colours);
    // Origin and value both lie at y 50, where the band would have no height. The pixels above and
    // below pin it to a single row.
    Rec(flat).mValue = 0.5f;
    image = Paint(flat);
    EXPECT_EQ(image.getPixelAt(20, 50), fg);
    EXPECT_EQ(image.getPixelAt(20, 49).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(20, 51).getAlpha(), 0);
    // The border closes the band's drawing, on the edge outside the band too.
    const juce::Colour green(0xFF00FF00u);
    Slider& bordered =
        Make(R"(w="40" h="100" param="7" border="1" border-thickness="2" border-color="FF00FF00")" + colours);
    Rec(bordered).mValue = 0.5f;
    image = Paint(bordered);
    // These two pixels lie on the bottom and the left edge, outside the band. The inside of the
    // same area stays transparent, so the border is an outline and not a fill.
    EXPECT_EQ(image.getPixelAt(20, 99), green);
    EXPECT_EQ(image.getPixelAt(0, 75), green);
    EXPECT_EQ(image.getPixelAt(20, 75).getAlpha(), 0);

    // The vertical fader's cursor: 50 x 10 at (0, 95) for value 0.5; sideways and cropped.
    Slider& fader = Make(R"(w="50" h="200" param="7" style="kVerticalFader" image="img/cursor.png")" + colours, "fader");
    // Kept for the faders that follow. A juce::Image shares its pixel data by reference count, so
    // it does not depend on this slider staying alive.
    const juce::Image cursor = fader.GetImage("image");
    // The cursor is as wide as the fader and 10 px high, which leaves 200 - 10 = 190 px of travel,
    // and half of that is 95.
    EXPECT_EQ(fader.GetFaderCursorBounds(cursor, 0.5f), juce::Rectangle<int>(0, 95, 50, 10));
    Slider& shifted =
        Make(R"(w="50" h="200" param="7" style="kVerticalFader" image="img/cursor.png" shift-px="20")", "fader");
    // The shift takes its 20 px off the width, 50 - 20 = 30, and the cursor moves sideways by 20 x
    // 0.5 = 10. The height stays at 10.
    EXPECT_EQ(shifted.GetFaderCursorBounds(cursor, 0.5f), juce::Rectangle<int>(10, 95, 30, 10));
    Slider& cropped =
        Make(R"(w="50" h="200" param="7" style="kVerticalFader" image="img/cursor.png" cropping-min="10")", "fader");
    // Cropping at the minimum lets the cursor go 10 px past the top at the value 1.
    EXPECT_EQ(cropped.GetFaderCursorBounds(cursor, 1.0f).getY(), -10);

    // The shift's sign picks the side the cursor leans to; cropping max stretches the travel.
    struct CursorCase
    {
        const char* attributes;
        float value;
        juce::Rectangle<int> bounds;
    };
    // At 0.25 the shift of 20 gives x = 20 x 0.25 = 5, and -20 gives 20 x 0.75 = 15; at 0.5 the
    // two would be equal and the sign would not show. The y is 0.75 x 190 = 142.5, cut to 142.
    // With cropping-max 19 the travel is 190 + 19 = 209, and half of it, 104.5, is cut to 104.
    const CursorCase cursors[] = {
        {R"(shift-px="20")", 0.25f, {5, 142, 30, 10}},
        {R"(shift-px="-20")", 0.25f, {15, 142, 30, 10}},
        {R"(cropping-max="19")", 0.5f, {0, 104, 50, 10}},
    };
    for (const CursorCase& c : cursors)
    {
        Slider& moved = Make(std::string(R"(w="50" h="200" param="7" style="kVerticalFader" image="img/cursor.png" )") +
                                 c.attributes,
                             "fader");
        EXPECT_EQ(moved.GetFaderCursorBounds(cursor, c.value), c.bounds) << c.attributes;
    }

    // The horizontal bar grows from its origin.
    Slider& bar = Make(R"(w="100" h="20" param="7" style="kHorizontalBar" origin="0.5")" + colours, "fader");
    // 0.25 fills x 25 to 50 and 0.75 fills x 50 to 75. The two pixels checked therefore swap their
    // colours when the value crosses the origin.
    Rec(bar).mValue = 0.25f;
    image = Paint(bar);
    EXPECT_EQ(image.getPixelAt(30, 10), fg);
    EXPECT_EQ(image.getPixelAt(60, 10), bg);
    Rec(bar).mValue = 0.75f;
    image = Paint(bar);
    EXPECT_EQ(image.getPixelAt(60, 10), fg);
    EXPECT_EQ(image.getPixelAt(30, 10), bg);

    // The icon band of inner width 0.3 is 30 px wide at x 35 (from the value at the top to the
    // origin at the bottom).
    Slider& icon = Make(R"(w="100" h="100" param="7" style="kDraggableIcon" inner-width="0.3" origin="1")" + colours);
    Rec(icon).mValue = 1.0f;
    image = Paint(icon);
    // The inner pair 35 and 64 and the outer pair 34 and 65 fix both edges of the band to the
    // pixel.
    EXPECT_EQ(image.getPixelAt(35, 50), fg);
    EXPECT_EQ(image.getPixelAt(64, 50), fg);
    EXPECT_EQ(image.getPixelAt(34, 50), bg);
    EXPECT_EQ(image.getPixelAt(65, 50), bg);

    // The band's width is rounded up: 0.3 of 98 is 29.4, so 30 px at x 34.
    Slider& narrow = Make(R"(w="98" h="100" param="7" style="kDraggableIcon" inner-width="0.3" origin="1")" + colours);
    Rec(narrow).mValue = 1.0f;
    image = Paint(narrow);
    EXPECT_EQ(image.getPixelAt(34, 50), fg);
    EXPECT_EQ(image.getPixelAt(63, 50), fg);
    EXPECT_EQ(image.getPixelAt(33, 50), bg);
    EXPECT_EQ(image.getPixelAt(64, 50), bg);
}

// The icon's glyph is drawn in the text colour on a line of the font's height centred on the value.
TEST_F(StandAloneSlider, TheIconGlyphSitsOnTheValueInTheTextColour)
{
    const juce::Colour ink(0xFFFF00FFu);
    // The transparent fg-color leaves the band invisible, so a pixel in the ink colour can come
    // only from the glyph.
    Slider& icon = Make(R"(w="100" h="100" param="7" style="kDraggableIcon" origin="1" bg-color="FF000000")"
                        R"( fg-color="00000000" text-color="FFFF00FF" fontsize="20")");
    icon.SetText("WWW");
    Rec(icon).mValue = 0.5f;
    const juce::Image image = Paint(icon);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            // The exact comparison finds fully covered pixels. The smoothed edges of the glyph are
            // mixed with the background and do not count.
            if (image.getPixelAt(x, y) == ink)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    }
    ASSERT_GE(top, 0) << "the glyph is drawn in the text colour";
    // The line is 20 px high and centred on y 50, the place of the value 0.5, so the ink must lie
    // within y 40 to 59.
    EXPECT_GE(top, 40);
    EXPECT_LT(bottom, 60);

    // The glyph's box is as wide as the smaller side: centred, a 200 x 100 icon inks around x 50.
    Slider& wide = Make(R"(w="200" h="100" param="7" style="kDraggableIcon" origin="1" bg-color="FF000000")"
                        R"( fg-color="00000000" text-color="FFFF00FF" fontsize="20")");
    wide.SetText("W");
    Rec(wide).mValue = 0.5f;
    const juce::Image wideImage = Paint(wide);
    int left = -1;
    int right = -1;
    for (int x = 0; x < 200; ++x)
    {
        for (int y = 0; y < 100; ++y)
        {
            if (wideImage.getPixelAt(x, y) == ink)
            {
                left = left < 0 ? x : left;
                right = x;
            }
        }
    }
    ASSERT_GE(left, 0);
    // The box is 100 px wide from the left edge, which puts its middle at 50. A box over the full
    // width would have it at 100. The tolerance of 10 px allows for the shape of the letter.
    EXPECT_NEAR((left + right) / 2, 50, 10) << left << ".." << right;
}

/// A MIDI configuration without assignments.
struct NoAssignment : IMidiAssignmentLookup
{
    std::pair<int, int> FindParamMidiAssignment(int) const override { return {-1, -1}; }
};

/// Puts the slider's parameter 7 into MIDI learn (assignable, not assigned); the overlay colour.
juce::Colour StartLearn(Slider& slider)
{
    // Static, because its address is handed over and must still be valid when the slider paints
    // after this function has returned.
    static NoAssignment noAssignment;
    MidiAssignable& learn = slider.GetMidiAssignable(7);
    learn.SetConfiguration(&noAssignment);
    learn.SetParent(&slider);
    learn.GetKinds().mMidiAssignable = true;
    learn.GetMarks().mLearnMode = true;
    // Read last, when the configuration and the marks are in place, so that it is the colour for
    // the state just set up.
    return learn.GetColour();
}

/// Channel by channel within one step of rounding.
bool Near(juce::Colour a, juce::Colour b)
{
    // A difference of up to 2 of 255 passes, which leaves room for the rounding when translucent
    // colours are mixed.
    const auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
    return close(a.getRed(), b.getRed()) && close(a.getGreen(), b.getGreen()) && close(a.getBlue(), b.getBlue()) &&
           close(a.getAlpha(), b.getAlpha());
}

TEST_F(StandAloneSlider, EachStyleRepaintsItsShapeInTheLearnColourOnce)
{
    struct Case
    {
        const char* style;
        const char* image;
        int x, y;    ///< a pixel of the shape the style repaints
        bool tinted; ///< whether learn repaints it
    };
    // The pixels are chosen to lie in the shape at the value 0.6. A vertical bar 100 px high
    // starts at y 40, so y 80 is inside it; the vertical fader's cursor is 12 px high at y = 0.4 x
    // 88 = 35, so y 40 hits it. The icon is the one style that learn leaves as it is.
    const Case cases[] = {
        {"kRotaryKnob", R"( image="knob/knob_64.png")", 30, 50, true},
        {"kVerticalFader", R"( image="img/cursor.png")", 30, 40, true},
        {"kVerticalBar", R"( fg-color="FFE0C040")", 30, 80, true},
        {"kVerticalBar", R"( image="img/plain.png")", 30, 80, true},
        {"kHorizontalBar", R"( fg-color="FFE0C040")", 10, 50, true},
        {"kHorizontalBar", R"( image="img/plain.png")", 10, 50, true},
        {"kVerticalFaderAndBar", R"( fg-color="FFE0C040")", 30, 80, true},
        {"kHorizontalFader", R"( image="img/cursor.png")", 30, 50, true},
        {"kHorizontalFaderAndBar", R"( fg-color="FFE0C040")", 10, 50, true},
        {"kDraggableText", "", 58, 98, true},
        {"kDraggableIcon", R"( fg-color="FFE0C040")", 2, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.style) + c.image);
        Slider& slider = Make(std::string(R"(w="60" h="100" param="7" bg-color="FF102030")"
                                          R"( text-color="FFFFFFFF" style=")") +
                                  c.style + "\"" + c.image,
                              "fader");
        slider.SetText("A");
        Rec(slider).mValue = 0.6f;
        // The value was written straight into the recorder, so the view is brought up to date
        // before the first of the two pictures.
        slider.UpdateViewFromModel(7);
        const juce::Colour plain = Paint(slider).getPixelAt(c.x, c.y);
        ASSERT_EQ(plain.getAlpha(), 255);
        const juce::Colour learn = StartLearn(slider);
        const juce::Colour painted = Paint(slider).getPixelAt(c.x, c.y);
        // The expected colour has the learn colour laid over the plain pixel a single time. A
        // translucent colour applied twice would come out stronger and fail.
        EXPECT_TRUE(Near(painted, c.tinted ? plain.overlaidWith(learn) : plain))
            << painted.toDisplayString(true).toStdString() << " over " << plain.toDisplayString(true).toStdString();
    }
}

// Two pictures that differ in the slider's text alone tell what is drawn: they are equal if the
// value is shown and different if the item name is.
TEST_F(StandAloneSlider, TheDraggableTextShowsTheValueWhenContinuousAndTheItemNameWhenStepped)
{
    const auto same = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };
    // Finding the text colour proves that some text was drawn. Without this check two pictures
    // without text would be equal and the continuous row would pass for the wrong reason.
    const auto hasTextColour = [](const juce::Image& image) {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y) == juce::Colour(0xFFFFEE00u))
                    return true;
        return false;
    };
    struct Case
    {
        const char* param;
        bool showsName;
    };
    for (const Case c : {Case{"7", false}, Case{"5", true}})
    {
        SCOPED_TRACE(c.param);
        Slider& slider = Make(std::string(R"(w="100" h="30" style="kDraggableText" bg-color="FF102030" text-color="FFFFEE00" fontsize="23" param=")") +
                              c.param + "\"");
        slider.SetText("WW");
        const juce::Image first = Paint(slider);
        EXPECT_TRUE(hasTextColour(first));
        slider.SetText("ii");
        EXPECT_EQ(!same(first, Paint(slider)), c.showsName);
    }
}

// A ghost value below 0 means that there is none. 0 is a proper ghost value and draws the first
// frame.
TEST_F(StandAloneSlider, TheGhostFrameIsDrawnAtHalfAlphaOnlyForAGhostValue)
{
    Slider& knob = Make(R"(w="40" h="40" param="7" image="knob/knob_64.png" show-ghost="1" bg-color="FFFFFFFF")");
    Rec(knob).mValue = 0.5f;
    knob.UpdateViewFromModel(7);
    const juce::Colour current = Paint(knob).getPixelAt(20, 20);
    ASSERT_EQ(current, FrameColour(33));
    knob.SetGhostValue(0.0f, -1.0f);
    EXPECT_EQ(Paint(knob).getPixelAt(20, 20), current) << "a negative ghost value draws none";
    knob.SetGhostValue(0.0f, 0.0f);
    // 128 of 255 is the share of the ghost frame in the mix with the opaque frame below it.
    EXPECT_TRUE(Near(Paint(knob).getPixelAt(20, 20), current.interpolatedWith(FrameColour(1), 128.0f / 255.0f)))
        << "frame 1 over frame 33 at alpha 128";
}

// Unlike the faders, a knob draws its ghost frame even where the ghost equals the value.
TEST_F(StandAloneSlider, AKnobDrawsItsGhostFrameEvenOnTheValue)
{
    // The frames are half transparent, because an opaque frame with the same frame drawn over it
    // would look the same as one alone.
    PackDrawnStrip(mTree.Path("half/.cstr"), 2, 20, 10, [](int, juce::Graphics& g) {
        g.fillAll(juce::Colours::white.withAlpha(static_cast<juce::uint8>(128)));
    });
    WritePng(mTree.Path("half/a_21.png"), 20, 10, juce::Colours::white);
    Slider& knob = Make(R"(w="40" h="20" param="7" image="half/a_2.png" show-ghost="1" bg-color="FFFFFFFF")");
    Rec(knob).mValue = 0.5f;
    knob.UpdateViewFromModel(7);
    const int alone = Paint(knob).getPixelAt(20, 10).getAlpha();
    ASSERT_NEAR(alone, 128, 2);
    knob.SetGhostValue(0.0f, 0.5f);
    // The ghost frame has alpha 128 and is drawn at 128 of 255, which makes 64. Over the frame
    // below this gives 64 + 128 x (1 - 64 / 255), about 160.
    EXPECT_NEAR(Paint(knob).getPixelAt(20, 10).getAlpha(), 160, 3) << "the ghost frame over the same frame";
}

TEST_F(StandAloneSlider, BarsAndFadersDrawTheirGhostWhereItDiffersFromTheValue)
{
    const juce::Colour fg(0xFFE0C040u);
    const juce::Colour shade = fg.withAlpha(static_cast<juce::uint8>(128)).contrasting(0.1f);
    const juce::Colour cursor = juce::Colours::orange.withAlpha(static_cast<juce::uint8>(128));
    // Fully transparent: laid over a pixel it changes nothing, so the rows without a ghost can use
    // the same comparison as the others.
    const juce::Colour none(0x00000000u);
    struct Case
    {
        const char* attributes;
        float ghost;
        juce::Point<int> at;
        juce::Colour tint; ///< laid over the pixel drawn without a ghost
    };
    // Each at value 0.5.
    const Case cases[] = {
        // Vertical bar 20 x 100, its bar from y 50: a ghost above it shades from the ghost to the
        // bar, one below it the ghost's own height from its top.
        {R"(w="20" h="100" style="kVerticalBar")", 0.8f, {10, 30}, shade},
        {R"(w="20" h="100" style="kVerticalBar")", 0.8f, {10, 60}, none},
        {R"(w="20" h="100" style="kVerticalBar")", 0.2f, {10, 90}, shade},
        {R"(w="20" h="100" style="kVerticalBar")", 0.2f, {10, 30}, none},
        {R"(w="20" h="100" style="kVerticalBar")", 0.5f, {10, 60}, none},
        // Horizontal bar 100 x 20, its bar 50 long.
        {R"(w="100" h="20" style="kHorizontalBar")", 0.3f, {10, 10}, shade},
        {R"(w="100" h="20" style="kHorizontalBar")", 0.3f, {40, 10}, none},
        {R"(w="100" h="20" style="kHorizontalBar")", 0.8f, {60, 10}, shade},
        {R"(w="100" h="20" style="kHorizontalBar")", 0.8f, {90, 10}, none},
        {R"(w="100" h="20" style="kHorizontalBar")", 0.5f, {10, 10}, none},
        // Fader cursors (50 x 10): a second cursor at half alpha.
        {R"(w="50" h="200" style="kVerticalFader" image="img/cursor.png")", 1.0f, {25, 5}, cursor},
        {R"(w="50" h="200" style="kVerticalFader" image="img/cursor.png")", 0.0f, {25, 195}, cursor},
        {R"(w="50" h="200" style="kVerticalFader" image="img/cursor.png")", 0.0f, {25, 5}, none},
        {R"(w="50" h="200" style="kVerticalFader" image="img/cursor.png")", 0.5f, {25, 5}, none},
        {R"(w="200" h="10" style="kHorizontalFader" image="img/cursor.png")", 0.0f, {25, 5}, cursor},
        {R"(w="200" h="10" style="kHorizontalFader" image="img/cursor.png")", 1.0f, {175, 5}, cursor},
        {R"(w="200" h="10" style="kHorizontalFader" image="img/cursor.png")", 1.0f, {25, 5}, none},
    };
    for (const Case& c : cases)
    {
        Slider& slider =
            Make(std::string(c.attributes) + R"( param="7" show-ghost="1" bg-color="FF102030" fg-color="FFE0C040")",
                 "fader");
        Rec(slider).mValue = 0.5f;
        // The plain picture is taken from the same slider without a ghost, so the two pixels
        // differ by the ghost alone.
        slider.SetGhostValue(0.0f, -1.0f);
        const juce::Colour plain = Paint(slider).getPixelAt(c.at.x, c.at.y);
        slider.SetGhostValue(0.0f, c.ghost);
        const juce::Colour painted = Paint(slider).getPixelAt(c.at.x, c.at.y);
        const juce::Colour expected = plain.overlaidWith(c.tint);
        EXPECT_TRUE(Near(painted, expected)) << c.attributes << " ghost " << c.ghost << " at " << c.at.toString()
                                             << ": " << painted.toDisplayString(true) << " not "
                                             << expected.toDisplayString(true);
    }
}

TEST_F(StandAloneSlider, ANarrowImageBarIsTintedFromTheValueOverTheWholeSize)
{
    // The image is redrawn in the learn colour from the track's start at the value, as wide and
    // high as the component: beside a narrow track too.
    struct Case
    {
        const char* style;
        int w, h;
        juce::Point<int> beside; ///< outside the track, past the value
    };
    // An inner width of 0.5 leaves a track of 30 px, from 15 to 45, in the middle of the 60 px
    // side. The coordinate 52 is therefore beside it. Along the bar the points are on the filled
    // side of the value 0.6.
    for (const Case c : {Case{"kVerticalBar", 60, 100, {52, 80}}, Case{"kHorizontalBar", 100, 60, {10, 52}}})
    {
        SCOPED_TRACE(c.style);
        Slider& slider = Make(std::string(R"(param="7" image="img/plain.png" inner-width="0.5" bg-color="FF102030" style=")") +
                                  c.style + R"(" w=")" + std::to_string(c.w) + R"(" h=")" + std::to_string(c.h) + "\"",
                              "fader");
        Rec(slider).mValue = 0.6f;
        slider.UpdateViewFromModel(7);
        // Nothing is drawn here before learn starts, so the learn colour is later expected by
        // itself and not as a mix.
        ASSERT_EQ(Paint(slider).getPixelAt(c.beside.x, c.beside.y).getAlpha(), 0);
        const juce::Colour learn = StartLearn(slider);
        const juce::Colour painted = Paint(slider).getPixelAt(c.beside.x, c.beside.y);
        EXPECT_TRUE(Near(painted, learn)) << painted.toDisplayString(true) << " not " << learn.toDisplayString(true);
    }
}

TEST_F(StandAloneSlider, TheStripFrameTakesTheForegroundAndDisabledTints)
{
    const juce::Colour frame = FrameColour(33);
    struct Case
    {
        const char* attributes;
        bool enabled;
        juce::Colour expected;
    };
    // The last row fixes the order: first the foreground tint, then the disabled tint over it.
    // Both are about half transparent, so the one applied last weighs more and the other order
    // would give another colour.
    const Case cases[] = {
        {"", true, frame},
        {R"(fg-color="800000FF")", true, frame.overlaidWith(juce::Colour(0x800000FFu))},
        {R"(disable-color="80FF0000")", false, frame.overlaidWith(juce::Colour(0x80FF0000u))},
        {R"(fg-color="800000FF" disable-color="80FF0000")", false,
         frame.overlaidWith(juce::Colour(0x800000FFu)).overlaidWith(juce::Colour(0x80FF0000u))},
    };
    for (const Case& c : cases)
    {
        Slider& knob = Make(std::string(R"(w="40" h="40" param="7" image="knob/knob_64.png" )") + c.attributes);
        Rec(knob).mValue = 0.5f;
        knob.UpdateViewFromModel(7);
        knob.setEnabled(c.enabled);
        const juce::Colour painted = Paint(knob).getPixelAt(20, 20);
        EXPECT_TRUE(Near(painted, c.expected))
            << c.attributes << ": " << painted.toDisplayString(true) << " not " << c.expected.toDisplayString(true);
    }
}

// In these styles the image serves as the cursor alone, while the bar is filled with the
// foreground colour and not with the image.
TEST_F(StandAloneSlider, FaderAndBarStylesFillTheBarAndDrawTheImageCursorOverIt)
{
    const juce::Colour fg(0xFFE0C040u);
    struct Case
    {
        const char* style;
        int w, h;
        juce::Point<int> bar; ///< inside the bar, away from the cursor
    };
    for (const Case c : {Case{"kVerticalFaderAndBar", 50, 200, {25, 170}}, Case{"kHorizontalFaderAndBar", 200, 10, {30, 5}}})
    {
        SCOPED_TRACE(c.style);
        Slider& slider = Make(std::string(R"(param="7" image="img/cursor.png" alpha-hit-test="0" bg-color="FF102030")"
                                          R"( fg-color="FFE0C040" style=")") +
                                  c.style + R"(" w=")" + std::to_string(c.w) + R"(" h=")" + std::to_string(c.h) + "\"",
                              "fader");
        Rec(slider).mValue = 0.5f;
        slider.UpdateViewFromModel(7);
        const juce::Image image = Paint(slider);
        const juce::Image cursor = slider.GetImage("image");
        // The cursor's place is asked from the slider, so the points below follow it if its size
        // or travel changes.
        const juce::Rectangle<int> at = slider.GetFaderCursorBounds(cursor, 0.5f);
        EXPECT_EQ(image.getPixelAt(c.bar.x, c.bar.y), fg) << "the image is only the cursor " << at.toString();
        // A quarter into the cursor, where it overlaps the bar.
        const juce::Point<int> over(at.getX() + at.getWidth() / 4, at.getCentreY());
        const juce::Colour expected = cursor.getPixelAt(cursor.getWidth() / 4, cursor.getHeight() / 2);
        // An opaque cursor pixel in a colour other than the bar's is needed here; otherwise the
        // check could not tell which of the two lies on top.
        ASSERT_EQ(expected.getAlpha(), 255);
        ASSERT_NE(expected, fg);
        EXPECT_TRUE(Near(image.getPixelAt(over.x, over.y), expected))
            << "the cursor lies over the bar at " << over.x << "," << over.y;
    }
}

TEST_F(StandAloneSlider, ADisabledTextSliderIsCoveredWithTheDisabledColour)
{
    const juce::Colour disabled(0x80FF0000u);
    Slider& slider = Make(R"(w="100" h="30" param="5" style="kDraggableText" bg-color="FF102030" disable-color="80FF0000")");
    // A corner pixel away from the text, so the plain colour there is the background alone.
    const juce::Colour plain = Paint(slider).getPixelAt(2, 2);
    ASSERT_EQ(plain, juce::Colour(0xFF102030u));
    slider.setEnabled(false);
    const juce::Colour painted = Paint(slider).getPixelAt(2, 2);
    EXPECT_TRUE(Near(painted, plain.overlaidWith(disabled))) << painted.toDisplayString(true);
}

TEST_F(StandAloneSlider, TheBandFadesWithTheGradientAndAGhostOnTheCursorRedrawsIt)
{
    // A cursor of half alpha, so that a ghost drawn over it shows.
    WritePng(mTree.Path("img/glass.png"), 100, 20, juce::Colours::orange.withAlpha(static_cast<juce::uint8>(128)));
    const juce::Colour bg(0xFF102030u);
    const juce::Colour fg(0xFFE0C040u);
    const std::string colours = R"( param="7" bg-color="FF102030" fg-color="FFE0C040" show-ghost="1")";
    // How the painted pixel is judged: against the plain slider's pixel for the ghost rows,
    // against a computed colour for the gradient rows.
    enum Expect
    {
        kSame,     ///< as drawn without the ghost and without the gradient
        kDiffers,  ///< from that
        kExpected, ///< the colour given, within rounding
    };
    struct Case
    {
        const char* attributes;
        float ghost; ///< -1: none
        juce::Point<int> at;
        Expect expect;
        juce::Colour expected;
    };
    // Value 0.5 in each case.
    const Case cases[] = {
        // Knob band 40 x 100 from the origin (top) to the value (y 50): fg at the value, fading
        // to transparent towards the origin.
        {R"(w="40" h="100")", -1.0f, {20, 1}, kExpected, fg},
        {R"(w="40" h="100" bg-gradient="1")", -1.0f, {20, 49}, kExpected, bg.overlaidWith(fg)},
        {R"(w="40" h="100" bg-gradient="1")", -1.0f, {20, 25}, kExpected,
         bg.overlaidWith(fg.withAlpha(static_cast<juce::uint8>(128)))},
        {R"(w="40" h="100" bg-gradient="1")", -1.0f, {20, 0}, kExpected, bg},
        // Faders: a ghost equal to the value draws nothing; one that differs is drawn over the cursor.
        {R"(w="50" h="200" style="kVerticalFader" image="img/glass.png")", 0.5f, {25, 97}, kSame, {}},
        {R"(w="50" h="200" style="kVerticalFader" image="img/glass.png")", 0.52f, {25, 97}, kDiffers, {}},
        {R"(w="200" h="10" style="kHorizontalFader" image="img/glass.png")", 0.5f, {100, 5}, kSame, {}},
        {R"(w="200" h="10" style="kHorizontalFader" image="img/glass.png")", 0.52f, {100, 5}, kDiffers, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " ghost " + std::to_string(c.ghost) + " at " +
                     c.at.toString().toStdString());
        const std::string attributes = c.attributes;
        // Cuts the attributes off at bg-gradient, so in this table it has to come last. Where it
        // does not occur, find returns npos and substr keeps the whole text.
        Slider& plainSlider = Make(attributes.substr(0, attributes.find(" bg-gradient")) + colours, "fader");
        Rec(plainSlider).mValue = 0.5f;
        plainSlider.SetGhostValue(0.0f, -1.0f);
        const juce::Colour plain = Paint(plainSlider).getPixelAt(c.at.x, c.at.y);
        Slider& slider = Make(attributes + colours, "fader");
        Rec(slider).mValue = 0.5f;
        slider.SetGhostValue(0.0f, c.ghost);
        const juce::Colour painted = Paint(slider).getPixelAt(c.at.x, c.at.y);
        const auto close = [](juce::Colour a, juce::Colour b) {
            // Wider than Near, because the fade runs over 50 px and a pixel shows its colour about
            // half a pixel further on: at y 25 the alpha is nearer to 130 than to 128.
            const auto near = [](int x, int y) { return std::abs(x - y) <= 8; };
            return near(a.getRed(), b.getRed()) && near(a.getGreen(), b.getGreen()) &&
                   near(a.getBlue(), b.getBlue()) && near(a.getAlpha(), b.getAlpha());
        };
        switch (c.expect)
        {
        case kSame:
            EXPECT_EQ(painted, plain) << painted.toDisplayString(true);
            break;
        case kDiffers:
            EXPECT_FALSE(Near(painted, plain)) << painted.toDisplayString(true);
            break;
        case kExpected:
            EXPECT_TRUE(close(painted, c.expected))
                << painted.toDisplayString(true) << " not " << c.expected.toDisplayString(true);
            break;
        }
    }
}

// The handle is the point of the slider that stands for the value. The knob and the text have no
// moving part, so theirs is the centre.
TEST_F(StandAloneSlider, AnUnboundedDragReturnsThePointerToTheHandleOfEachStyle)
{
    struct Case
    {
        const char* attributes;
        juce::Point<int> handle; ///< at value 0.1 on a 60 x 100 slider
    };
    // Without a cursor the margin m in these rows is a twentieth of the length, 5 for 100 and 3
    // for 60. With a cursor size it is half of that: 60 - 30 = 30 px of travel gives trunc(3) + 15
    // = 18. With an image the handle is the middle of the cursor: its top is at trunc(0.9 x 88) =
    // 79, and 79 + 6 = 85.
    const Case cases[] = {
        {R"(style="kRotaryKnob")", {30, 50}},
        {R"(style="kDraggableText")", {30, 50}},
        {R"(style="kVerticalBar")", {30, 86}},  // m = 5: 100 - (trunc(90 x 0.1) + 5)
        {R"(style="kDraggableIcon")", {30, 86}},
        {R"(style="kHorizontalBar")", {8, 50}}, // m = 3: trunc(54 x 0.1) + 3
        {R"(style="kVerticalFader" fader-cursor-size="30")", {30, 78}},   // m = 15
        {R"(style="kHorizontalFader" fader-cursor-size="30")", {18, 50}}, // m = 15
        {R"(style="kVerticalFaderAndBar")", {30, 86}},                    // m = max(0, 5)
        {R"(style="kVerticalFader" image="img/cursor.png")", {30, 85}},  // cursor (0, 79, 60, 12)
    };
    for (const Case& c : cases)
    {
        Slider& slider = Make(std::string(R"(w="60" h="100" param="7" )") + c.attributes, "fader");
        EXPECT_EQ(slider.GetHandlePoint(0.1f), c.handle) << c.attributes;
    }
    // A horizontal fader's cursor image: 60 x 12 scaled to the height gives 50 x 10, travel 150.
    Slider& horizontal = Make(R"(w="200" h="10" param="7" style="kHorizontalFader" image="img/cursor.png")", "fader");
    // The cursor starts at 150 x 0.1 = 15, and half its width of 50 further on is 40.
    EXPECT_EQ(horizontal.GetHandlePoint(0.1f), juce::Point<int>(40, 5)) << "the cursor (15, 0, 50, 10)";
}

// A pixel counts as hit from alpha 64 on. The two halves of the frame lie just below and exactly
// on that limit, and points outside the slider do not count as hits.
TEST_F(StandAloneSlider, AlphaHitTestOfTheKnobFrame)
{
    // Two frames of 20 x 10, the left half with alpha 63 and the right half with 64. The 40 x 20
    // slider shows them doubled, so x 5 falls into the left half and x 25 into the right.
    PackDrawnStrip(mTree.Path("alpha/.cstr"), 2, 20, 10, [](int, juce::Graphics& g) {
        g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(63)));
        g.fillRect(0, 0, 10, 10);
        g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(64)));
        g.fillRect(10, 0, 10, 10);
    });
    WritePng(mTree.Path("alpha/a_21.png"), 20, 10, juce::Colours::white);
    Slider& knob = Make(R"(w="40" h="20" param="7" image="alpha/a_2.png" alpha-hit-test="1")");
    EXPECT_FALSE(knob.hitTest(5, 5)) << "alpha 63";
    EXPECT_TRUE(knob.hitTest(25, 5)) << "alpha 64";
    EXPECT_FALSE(knob.hitTest(-1, 5));
    EXPECT_FALSE(knob.hitTest(25, -1)) << "above the knob";
    Slider& fader =
        Make(R"(w="40" h="20" param="7" style="kVerticalFader" image="alpha/a_2.png" alpha-hit-test="1")", "fader");
    EXPECT_FALSE(fader.hitTest(5, 5)) << "the vertical fader's strip frame, alpha 63";
    EXPECT_TRUE(fader.hitTest(25, 5)) << "alpha 64";
    // Only the knob and the vertical fader test the frame's alpha.
    Slider& icon = Make(R"(w="40" h="20" param="7" style="kDraggableIcon" image="alpha/a_2.png" alpha-hit-test="1")");
    // The attribute is still on, so the hit on the faint half comes from the style and not from a
    // test that was switched off.
    ASSERT_TRUE(icon.IsAlphaHitTest());
    EXPECT_TRUE(icon.hitTest(5, 5));
}

// The nine styles side by side, plain and in MIDI learn, kept as pictures.
TEST_F(StandAloneSlider, SheetOfTheNineStyles)
{
    const char* styles[] = {"kRotaryKnob",      "kVerticalFader", "kVerticalBar",         "kVerticalFaderAndBar",
                            "kHorizontalFader", "kHorizontalBar", "kHorizontalFaderAndBar", "kDraggableText",
                            "kDraggableIcon"};
    for (const bool learn : {false, true})
    {
        // Each column is 70 px wide: a slider of 60 px with 5 px on either side. The software
        // image type keeps the pixels in memory, where they can be read back.
        juce::Image sheet(juce::Image::ARGB, 9 * 70, 110, true, juce::SoftwareImageType());
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xFF202020u));
        int column = 0;
        for (const char* style : styles)
        {
            const std::string name(style);
            const bool strip = name == "kRotaryKnob";
            // Matches the FaderAndBar names too, so all four styles with a cursor get its image.
            const bool cursor = name.find("Fader") != std::string::npos;
            Slider& slider = Make(std::string(R"(w="60" h="100" param="7" bg-color="FF303848" fg-color="FF40C0E0"
                                                 text-color="FFFFFFFF" inner-width="0.5" style=")") +
                                      style + "\"" + (strip ? R"( image="knob/knob_64.png")" : "") +
                                      (cursor ? R"( image="img/cursor.png")" : ""),
                                  "fader");
            slider.SetText("A");
            Rec(slider).mValue = 0.6f;
            slider.UpdateViewFromModel(7);
            if (learn)
            {
                // Marked as selected before StartLearn, so the sheet shows the selected parameter
                // in learn mode.
                slider.GetMidiAssignable(7).GetMarks().mSelectedForMidiCC = true;
                StartLearn(slider);
            }
            g.drawImageAt(Paint(slider), 5 + 70 * column, 5);
            ++column;
        }
        KeepWidgetSnapshot(sheet, learn ? "standalone_slider_styles_learn" : "standalone_slider_styles");
        if (learn)
        {
            // The icon keeps its colours: no overlay, no tint.
            EXPECT_EQ(sheet.getPixelAt(70 * 8 + 7, 7), juce::Colour(0xFF303848u));
        }
        else
        {
            // The vertical bar column shows its fill at the bottom.
            EXPECT_EQ(sheet.getPixelAt(70 * 2 + 35, 95), juce::Colour(0xFF40C0E0u));
        }
    }
}

} // namespace
