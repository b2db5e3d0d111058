// The typed image buttons built by the real builder road: the increment button's stepping on a
// discrete parameter (wrap, limits, skipped steps, the edge it steps on) inside the press's
// gesture and its set-up errors; the icon laid out beside the text; the switch knob at its two
// sides and its shadow's threshold.

#include "jucecorvanelib/src/widgets/buttons/ButtonComposer.h"
#include "jucecorvanelib/src/widgets/buttons/features/WithIcon.h"
#include "jucecorvanelib/src/widgets/buttons/features/WithParamIncrement.h"
#include "jucecorvanelib/src/widgets/buttons/features/WithToggleSwitch.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Journal = std::vector<std::string>;
// These constants are parameter ids, not step counts, although ids 4 and 5 happen to equal theirs;
// id 6 has a single item. Several tests spell the same ids out in their attribute text, for
// example param="4", so a changed number has to be changed there too.
constexpr std::int32_t kFourSteps = 4; // the test builder's four-item parameter
constexpr std::int32_t kFiveSteps = 5;
constexpr std::int32_t kOneStep = 6;

class ButtonComposerTest : public ::testing::Test
{
protected:
    // The root gets the same 300 x 200 size as the components element that Build writes.
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(300, 200);
    }
    // The root's children go first, while the builder that made them and holds their parameters is
    // still there. Build calls this too, so it also has to work when there is no builder yet and
    // when it runs twice in a row.
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    /// Builds one "ibutton" element; the builder's error when it fails.
    /// `styles`: predefined-style elements the document declares first.
    std::string Build(const std::string& attributes, const std::string& styles = "")
    {
        // Clearing first lets one test build many buttons in a loop. References taken from
        // Button() or Controller() before this call must not be used after it.
        TearDown();
        // A new builder for each call means that the journal, the item counts and the used tags
        // start afresh. The settings below therefore have to be repeated here, and they have to
        // come before BuildText, which runs with them.
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        mBuilder->mParameters.mRecordGestures = true;
        // Only ids 5 and 6 are given a count here; id 4 relies on the four items the test builder
        // provides by itself.
        mBuilder->mParameters.mItemCounts[kFiveSteps] = 5;
        mBuilder->mParameters.mItemCounts[kOneStep] = 1;
        mBuilder->GetShared().mCollectUsedTags = true;
        // The title, x and y are already written, so `attributes` must not repeat them: XML
        // forbids the same attribute twice in one element. Callers supply w, h and everything
        // else. The title "b" is what Button() looks up and what the error texts quote.
        const bool built = mBuilder->BuildText(
            "<rootnode><predefined-styles>" + styles +
            R"(</predefined-styles><components x="0" y="0" w="300" h="200"><ibutton title="b" x="0" y="0" )" +
            attributes + "/></components></rootnode>");
        return built ? std::string() : mBuilder->GetLastError();
    }
    // Needs a successful Build. The cast to a reference throws std::bad_cast if the element found
    // is not an IButton, so a wrong type ends the test instead of passing a null on.
    IButton& Button() { return dynamic_cast<IButton&>(*mBuilder->FindComponent("b")); }
    // The cast is unchecked and takes the first controller, so call this only for a button built
    // with a param attribute, whose controller the test builder's generator made.
    RecordingController& Controller() { return static_cast<RecordingController&>(Button().GetParameterControllerAt(0)); }
    // Press and Release both use the point (5, 5), which lies inside the 40 x 20 buttons that are
    // clicked, so the pair is a click without a drag.
    void Press() { Button().mouseDown(MouseOn(Button(), {5.0f, 5.0f}, {5.0f, 5.0f})); }
    void Release() { Button().mouseUp(MouseOn(Button(), {5.0f, 5.0f}, {5.0f, 5.0f}, {})); }
    // Swapping with an empty vector both returns the entries and clears the recorder, so the next
    // call reports only what was recorded in between.
    Journal Take()
    {
        Journal journal;
        journal.swap(mBuilder->mParameters.mJournal);
        return journal;
    }

    // Members are destroyed in reverse order: the builder, then the root, then the folder, and
    // JUCE last. Keep JUCE declared first so that it is running before a component is created and
    // until the last one is gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(ButtonComposerTest, IncrementStepsOnTheReleaseInsideThePressGesture)
{
    // One click on a freshly built button: `from` is the step set before the press and `to` the
    // step expected after the release, both counted from 0.
    struct Case
    {
        const char* name;
        std::int32_t param;
        std::string attributes;
        int from, to; // steps
    };
    // With four steps an increment acts modulo 4: 5 moves by 1, 4 moves by 0, and -1 from step 0
    // lands on 3. Skipped steps are passed over in the direction of travel: from 0 with 1 and 2
    // skipped the next is 3. A skip value of -0.5 becomes 0, so from 3 the wrap passes 0 and ends
    // on 1.
    const Case cases[] = {
        {"wraps past the last step", kFourSteps, "", 3, 0},
        {"stops at the last step", kFourSteps, R"(wrap="0")", 3, 3},
        {"backwards around the first", kFourSteps, R"(increment="-1")", 0, 3},
        {"an increment of 5 is one of 1", kFourSteps, R"(increment="5")", 0, 1},
        {"an increment of the step count stays", kFourSteps, R"(increment="4")", 2, 2},
        {"over skipped steps", kFourSteps, R"(skip-values="1,2")", 0, 3},
        {"the last allowed step holds", kFourSteps, R"(skip-values="1,2" wrap="0")", 3, 3},
        {"-0.5 is truncated to step 0", kFourSteps, R"(skip-values="-0.5")", 3, 1},
        {"five steps, no wrap", kFiveSteps, R"(wrap="0")", 4, 4},
        {"five steps, wrapping", kFiveSteps, "", 4, 0},
        {"five steps, backwards", kFiveSteps, R"(increment="-1")", 0, 4},
        {"five steps, skipped", kFiveSteps, R"(skip-values="1,2")", 0, 3},
        {"five steps, skipped, no wrap", kFiveSteps, R"(skip-values="1,2" wrap="0")", 4, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Build(R"(w="40" h="20" type="increment" param=")" + std::to_string(c.param) + "\" " + c.attributes),
                  "");
        // Values are normalised to 0..1, so step i of n is i / (n - 1). Step 3 of four is 3 / 3 =
        // 1.0, while step 3 of five is 3 / 4 = 0.75.
        const float last = c.param == kFiveSteps ? 4.0f : 3.0f;
        Controller().mValue = static_cast<float>(c.from) / last;
        // Drops whatever building the button recorded, so that the journal checked below holds the
        // click alone.
        Take();
        Press();
        Release();
        const Journal journal = Take();
        // Calling back() on an empty vector is undefined, hence the assertion that stops the test
        // first.
        ASSERT_FALSE(journal.empty());
        // The gesture must be closed by the last entry, so nothing may be written after it. This
        // also holds for the rows whose step does not change: a click at the limit still opens and
        // closes one gesture.
        EXPECT_EQ(journal.back(), "end " + std::to_string(c.param));
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin " + std::to_string(c.param)), 1);
        EXPECT_FLOAT_EQ(Controller().mValue, static_cast<float>(c.to) / last);
        EXPECT_FALSE(Button().GetToggleState()) << "the state follows the mouse, not the parameter";
    }
}

TEST_F(ButtonComposerTest, TrigOnMouseDownStepsOnThePress)
{
    ASSERT_EQ(Build(R"(w="40" h="20" type="increment" param="4" trig-on-mouse-down="1")"), "");
    EXPECT_TRUE(Button().IsMonostable()) << "an increment button is always monostable";
    Controller().mValue = 0.0f;
    Press();
    // One step up from step 0 of four is 1 / 3, and it must be there before the release.
    EXPECT_FLOAT_EQ(Controller().mValue, 1.0f / 3.0f);
    EXPECT_TRUE(Button().GetToggleState());
    Release();
    // The release must not step a second time, which would give 2 / 3.
    EXPECT_FLOAT_EQ(Controller().mValue, 1.0f / 3.0f);
    // Nothing was taken earlier in this test, so the count covers everything from the build to the
    // release: press and release share one gesture.
    const Journal journal = Take();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 4"), 1);
}

TEST_F(ButtonComposerTest, SetUpErrors)
{
    struct Case
    {
        std::string attributes;
        std::string error;
        const char* source; ///< set: the whole text, located in that file
    };
    // The expected source of the errors that are checked together with their location; moving the
    // code that raises them to another file means changing this path.
    constexpr const char* kIncrement = "jucecorvanelib/src/widgets/buttons/features/WithParamIncrement.cpp";
    // Valid skipped values run from 0 to the step count minus 1, so 4 is the first bad one for
    // four steps. -1.5 is cut towards zero and reported as -1, whereas -0.5 becomes 0 and is
    // accepted. The 21-digit value exceeds 64 bits and must still be refused, with its digits
    // intact. For the icon position, "1" and "a" lead to the same text, which quotes '1'.
    const Case cases[] = {
        {R"(type="increment")", "[WithParamIncrement] b doesn't control any parameter.", kIncrement},
        {R"(type="increment" param="7")", "[WithParamIncrement] b doesn't control a discrete parameter.",
         kIncrement},
        {R"(type="increment" param="4" skip-values="4")",
         "[WithParamIncrement] b: invalid skipped value 4. Parameter only has 4 discrete values.",
         kIncrement},
        {R"(type="increment" param="5" skip-values="7")",
         "[WithParamIncrement] b: invalid skipped value 7. Parameter only has 5 discrete values.",
         kIncrement},
        {R"(type="increment" param="4" skip-values="100000000000000000000")",
         "[WithParamIncrement] b: invalid skipped value 100000000000000000000. Parameter only has 4 discrete "
         "values.",
         kIncrement},
        {R"(type="increment" param="4" skip-values="-1.5")",
         "[WithParamIncrement] b: invalid skipped value -1. Parameter only has 4 discrete values.", kIncrement},
        {R"(type="increment" param="4" skip-values="0,1,2,3")",
         "[WithParamIncrement] b: all its values are skipped, wtf bro ?", kIncrement},
        {R"(type="icon" icon-auto-position="1")",
         "[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', 'l' or 'r'.",
         nullptr},
        {R"(type="icon" icon-auto-position="a")",
         "[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', 'l' or 'r'.",
         nullptr},
        {R"(type="toggle-switch" switch-drop-shadow="1" switch-drop-shadow-offset="7")",
         "wrong offset declaration", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const std::string error = Build(R"(w="40" h="20" )" + c.attributes);
        // Rows with a source compare the full message including its location; the others only look
        // for their text somewhere inside the error that Build returned.
        if (c.source != nullptr)
            ExpectLocatedInFile(mBuilder->GetLastErrorMessage(), c.error, c.source);
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(ButtonComposerTest, IncrementAndWrapAreDescribedAttributes)
{
    ASSERT_EQ(Build(R"(w="40" h="20" type="increment" param="5" increment="2" wrap="0")"), "");
    // The description, and the two infos taken from it, are references, so they are used only
    // while this button exists.
    const AttributesDescription& description = Button().GetAttributesDescription();
    const AttributeInfo& increment = description.GetAttributeInfo("increment");
    const AttributeInfo& wrap = description.GetAttributeInfo("wrap");
    EXPECT_EQ(increment.mType, AttributeType::Int);
    EXPECT_EQ(wrap.mType, AttributeType::Bool);
    // The getters must return what the XML set, 2 and false, and not the defaults.
    EXPECT_EQ(increment.mGetter(Button()).ToInt64(), 2);
    EXPECT_FALSE(wrap.mGetter(Button()).ToBool());

    // The setters reach the stepping: one item forwards, around the end.
    increment.mSetter(Button(), AttributeValue(1));
    // Both setters matter for the click below: it starts on the last of five steps, and only a
    // wrapping button can get from there to 0.
    wrap.mSetter(Button(), AttributeValue(true));
    EXPECT_EQ(increment.mGetter(Button()).ToInt64(), 1);
    EXPECT_TRUE(wrap.mGetter(Button()).ToBool());
    Controller().mValue = 1.0f;
    Press();
    Release();
    EXPECT_FLOAT_EQ(Controller().mValue, 0.0f);
}

TEST_F(ButtonComposerTest, IconSitsBesideTheText)
{
    // The text ends with a space so that a further attribute can be appended directly. The font
    // sizes 14 and 20 are the heights expected for the text and the icon below.
    const std::string button = R"(w="100" h="60" type="icon" text="Play" text-fontsize="14" icon-text="A"
                                  icon-text-fontsize="20" )";
    struct Stacked
    {
        const char* side;
        // For "t" the icon covers 8 to 28, the gap of 10 leads to 38 and the text ends at 52,
        // leaving 8 below. For "b" the text covers 8 to 22 and the icon 32 to 52. Both keep the
        // full width of 100.
        juce::Rectangle<float> icon, text;
    };
    // m = (60 - (14 + 20 + 10)) / 2 = 8.
    const Stacked stacked[] = {
        {"t", {0.0f, 8.0f, 100.0f, 20.0f}, {0.0f, 38.0f, 100.0f, 14.0f}},
        {"b", {0.0f, 32.0f, 100.0f, 20.0f}, {0.0f, 8.0f, 100.0f, 14.0f}},
    };
    for (const Stacked& c : stacked)
    {
        SCOPED_TRACE(c.side);
        ASSERT_EQ(Build(button + "icon-auto-position=\"" + c.side + "\""), "");
        EXPECT_EQ(Button().GetAttributesDescription().GetAttributeInfo("type").mGetter(Button()).ToStringView(),
                  "icon");
        // The bounds are read after PrepareDraw, so the checks see the layout as it stands when
        // the button is about to be drawn.
        Button().PrepareDraw();
        EXPECT_EQ(dynamic_cast<WithIcon&>(Button()).CurrentIcon().GetBounds(), c.icon);
        EXPECT_EQ(Button().Text().GetBounds(), c.text);
    }

    // Side by side (left is the default): full height, the same margin m outside, the gap of 10
    // between them, whatever the font's widths.
    const char* const sideBySide[] = {"", R"(icon-auto-position="l")", R"(icon-auto-position="r")"};
    for (const char* side : sideBySide)
    {
        SCOPED_TRACE(side);
        ASSERT_EQ(Build(button + side), "");
        Button().PrepareDraw();
        const juce::Rectangle<float> icon = dynamic_cast<WithIcon&>(Button()).CurrentIcon().GetBounds();
        const juce::Rectangle<float> text = Button().Text().GetBounds();
        const bool right = std::string(side).find("\"r\"") != std::string::npos;
        // Naming the two by position rather than by kind lets the same checks serve both orders:
        // the icon comes first for "l" and by default, the text first for "r".
        const juce::Rectangle<float> first = right ? text : icon;
        const juce::Rectangle<float> second = right ? icon : text;
        EXPECT_GT(icon.getWidth(), 0.0f);
        EXPECT_GT(text.getWidth(), 0.0f);
        EXPECT_EQ(icon.getY(), 0.0f);
        EXPECT_EQ(icon.getHeight(), 60.0f);
        EXPECT_EQ(text.getY(), 0.0f);
        EXPECT_EQ(text.getHeight(), 60.0f);
        EXPECT_GT(first.getX(), 0.0f);
        EXPECT_FLOAT_EQ(second.getX() - first.getRight(), 10.0f);
        // The space left after the second item must equal the space before the first. Together
        // with the gap this fixes the layout without knowing a glyph's width: margin + first + 10
        // + second + margin = 100.
        EXPECT_FLOAT_EQ(100.0f - second.getRight(), first.getX());
    }

    // No automatic layout leaves both where they are.
    ASSERT_EQ(Build(button + R"(icon-auto-position="0" icon-text-x="5" icon-text-y="6" icon-text-w="7"
                             icon-text-h="8")"), "");
    Button().PrepareDraw();
    EXPECT_EQ(dynamic_cast<WithIcon&>(Button()).CurrentIcon().GetBounds(), juce::Rectangle<float>(5.0f, 6.0f, 7.0f, 8.0f));
}

TEST_F(ButtonComposerTest, IconTakesTheTextColour)
{
    ASSERT_EQ(Build(R"(w="100" h="60" type="icon" text="Play" text-color="ff112233" hover-text-color="ff445566"
                       icon-text="A")"),
              "");
    // This reference stays valid for the whole test because the button is built once.
    // CurrentIcon() is asked again after each change instead, since hovering selects another
    // drawable.
    auto& icon = dynamic_cast<WithIcon&>(Button());
    Button().PrepareDraw();
    EXPECT_EQ(icon.CurrentIcon().GetTextColour(), juce::Colour(0xFF112233u));
    // Hovered: the hover text's colour; afterwards the normal one again.
    Button().SetForcedHover(true);
    Button().PrepareDraw();
    EXPECT_EQ(icon.CurrentIcon().GetTextColour(), juce::Colour(0xFF445566u));
    Button().SetForcedHover(false);
    Button().PrepareDraw();
    EXPECT_EQ(icon.CurrentIcon().GetTextColour(), juce::Colour(0xFF112233u));
}

TEST_F(ButtonComposerTest, UsedComponentsNameTheTypedKind)
{
    struct Case
    {
        std::string attributes;
        std::set<std::string> used;
    };
    const Case cases[] = {
        {"", {"IButton"}},
        {R"(type="icon")", {"IButton", "IButton_icon"}},
        {R"(type="toggle-switch")", {"IButton", "IButton_toggle-switch"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(Build(R"(w="40" h="20" )" + c.attributes), "");
        std::set<std::string> used;
        for (const std::string& tag : mBuilder->GetShared().mUsedTags)
        {
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test. It keeps the base tag and the typed ones and drops tags recorded for other
            // elements.
            if (tag.rfind("IButton", 0) == 0)
            {
                used.insert(tag);
            }
        }
        EXPECT_EQ(used, c.used);
    }
}

TEST_F(ButtonComposerTest, SwitchKnobAtItsTwoSides)
{
    ASSERT_EQ(Build(R"(w="60" h="20" type="toggle-switch" switch-w="16" switch-h="16" switch-bg-color="ffffffff"
                       switch-drop-shadow="1" switch-drop-shadow-radius="0.6")"),
              "");
    auto& knob = dynamic_cast<WithToggleSwitch&>(Button());
    // The margin is (20 - 16) / 2 = 2 on the off side. On the other side the knob starts at 60 -
    // 16 - 2 = 42.
    EXPECT_EQ(knob.mKnob.GetBounds(), juce::Rectangle<float>(2.0f, 2.0f, 16.0f, 16.0f));
    EXPECT_EQ(knob.mActiveKnob.GetBounds(), juce::Rectangle<float>(42.0f, 2.0f, 16.0f, 16.0f));
    // Addresses are compared, so the very same drawable has to be chosen; an equal-looking one
    // would not do.
    EXPECT_EQ(&knob.CurrentKnob(), &knob.mKnob);
    Button().SetToggleState(true);
    EXPECT_EQ(&knob.CurrentKnob(), &knob.mActiveKnob);
    // Under a pixel at scale 1, a pixel at scale 2.
    EXPECT_FALSE(knob.ShowsKnobShadow(1.0f));
    // The radius of 0.6 comes to 0.6 pixels at scale 1 and 1.2 at scale 2, so the shadow appears
    // only once it reaches a whole pixel.
    EXPECT_TRUE(knob.ShowsKnobShadow(2.0f));
}

TEST_F(ButtonComposerTest, KnobAndIconLookFollowTheButtonsState)
{
    // Disabled wins over hovered; each is split by the toggle state.
    struct Case
    {
        bool enabled;
        bool hovered;
        bool on;
        // Pointers to members name the expected drawable without needing a button, so one table
        // serves both typed buttons; they are applied to the real object below.
        ADrawable WithToggleSwitch::*knob;
        TextDrawable WithIcon::*icon;
    };
    const Case cases[] = {
        {true, false, false, &WithToggleSwitch::mKnob, &WithIcon::mIcon},
        {true, false, true, &WithToggleSwitch::mActiveKnob, &WithIcon::mActiveIcon},
        {true, true, false, &WithToggleSwitch::mHoverKnob, &WithIcon::mHoverIcon},
        {true, true, true, &WithToggleSwitch::mHoverActiveKnob, &WithIcon::mHoverActiveIcon},
        {false, true, false, &WithToggleSwitch::mDisableKnob, &WithIcon::mDisableIcon},
        {false, false, true, &WithToggleSwitch::mDisableActiveKnob, &WithIcon::mDisableActiveIcon},
    };
    for (const char* type : {"toggle-switch", "icon"})
    {
        // Each type is built once and its button goes through all the rows, so every row has to
        // set all three states; otherwise one would carry over from the row before.
        ASSERT_EQ(Build(std::string(R"(w="60" h="20" type=")") + type + "\""), "");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(type) + (c.enabled ? "" : " disabled") + (c.hovered ? " hovered" : "") +
                         (c.on ? " on" : " off"));
            Button().setEnabled(c.enabled);
            Button().SetForcedHover(c.hovered);
            Button().SetToggleState(c.on);
            // The cast tells which column of the row applies. A button that is not a switch must
            // be an icon button, or the reference cast in the other branch throws.
            if (auto* knob = dynamic_cast<WithToggleSwitch*>(&Button()))
            {
                EXPECT_EQ(&knob->CurrentKnob(), &(knob->*c.knob));
            }
            else
            {
                auto& icon = dynamic_cast<WithIcon&>(Button());
                EXPECT_EQ(&icon.CurrentIcon(), &(icon.*c.icon));
            }
        }
    }
}

TEST_F(ButtonComposerTest, BadSwitchSidesNameTheElement)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // The two rows fail differently: 'q' is not a known letter, while 't' and 'b' are each valid
    // alone but contradict each other as one corner.
    for (const Case c : {Case{R"(switch-pos="q")", "Unknown Corner flag 'q' for drawable ibutton: \"q\"."},
                         Case{R"(switch-active-pos="tb")", "Bad corner flag for drawable ibutton: \"tb\"."}})
    {
        ASSERT_NE(Build(std::string(R"(w="60" h="20" type="toggle-switch" )") + c.attributes), "") << c.attributes;
        const std::string error = mBuilder->GetLastErrorMessage();
        // Cuts the message at its last opening bracket, where the location begins, so the text
        // before it can be compared exactly. Without a bracket rfind returns npos and the whole
        // message is compared.
        EXPECT_EQ(error.substr(0, error.rfind('(')), c.error) << error;
    }
}

TEST_F(ButtonComposerTest, APlainButtonOnASingleStepParameterHasNoTwoValues)
{
    // Parameter 6 has one item, so the button's on and off values coincide and the build must
    // fail. The returned error is not needed, as the message is read from the builder next.
    Build(R"(w="40" h="20" param="6")");
    ExpectLocatedText(mBuilder->GetLastErrorMessage(), "[IButton] b: active-value and inactive-value cannot be the same.",
                      "jucecorvanelib/src/widgets/buttons/IButton");
}

TEST_F(ButtonComposerTest, TheTypeMayComeFromThePredefinedStyle)
{
    // The button itself has no type attribute, so the style has to be applied before the kind of
    // button is chosen. The used tag must name the typed kind just as if the type had been written
    // on the element.
    ASSERT_EQ(Build(R"(w="60" h="20" predefined-style="sw")", R"(<predefined-style title="sw" type="toggle-switch"/>)"),
              "");
    EXPECT_NE(dynamic_cast<WithToggleSwitch*>(&Button()), nullptr);
    EXPECT_EQ(mBuilder->GetShared().mUsedTags.count("IButton_toggle-switch"), 1u);
}

TEST_F(ButtonComposerTest, SwitchDrawsTheKnobShadowBesideTheKnob)
{
    // Just left of the off knob at (2, 2): transparent without a shadow, darkened with one.
    const std::string knob = R"(w="60" h="20" type="toggle-switch" switch-w="16" switch-h="16"
                                switch-bg-color="ffffffff" switch-drop-shadow-radius="4" )";
    ASSERT_EQ(Build(knob + R"(switch-drop-shadow="0")"), "");
    // The knob covers x from 2 to 18 and y from 2 to 18, so (1, 10) is one pixel outside its left
    // edge at mid-height, within reach of a shadow of radius 4.
    EXPECT_EQ(DrawWidget(Button()).getPixelAt(1, 10).getAlpha(), 0);
    ASSERT_EQ(Build(knob + R"(switch-drop-shadow="1")"), "");
    const juce::Image painted = DrawWidget(Button());
    EXPECT_GT(painted.getPixelAt(1, 10).getAlpha(), 0);
    // (10, 10) is the middle of the knob, 2 + 16 / 2. Its pure opaque white would be tinted if the
    // shadow were painted on top.
    EXPECT_EQ(painted.getPixelAt(10, 10), juce::Colour(0xFFFFFFFFu)) << "the knob is drawn over its shadow";
}

TEST_F(ButtonComposerTest, SwitchKnobTakesTheButtonsOwnerForItsScale)
{
    ASSERT_EQ(Build(R"(w="60" h="20" type="toggle-switch" switch-w="16" switch-h="16")"), "");
    auto& knob = dynamic_cast<WithToggleSwitch&>(Button());
    const IDrawableOwner* owner = IDrawable::FindOwnerComponent(Button());
    // Without this check, two lookups that both found nothing would compare equal and the test
    // would pass.
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(IDrawable::FindOwnerComponent(knob.mKnob), owner);
    EXPECT_EQ(IDrawable::FindOwnerComponent(knob.mHoverActiveKnob), owner) << "through its parents";
}

TEST_F(ButtonComposerTest, SwitchKnobAreaFollowsTheButtonsBounds)
{
    ASSERT_EQ(Build(R"(w="60" h="20" type="toggle-switch" switch-w="16" switch-h="16")"), "");
    auto& knob = dynamic_cast<WithToggleSwitch&>(Button());
    Button().setBounds(10, 5, 80, 30);
    // The area is optional, so it is checked before Get(). It carries the button's position as
    // well as its size, (10, 5) and not (0, 0), and has to follow a setBounds made after the
    // build.
    ASSERT_TRUE(knob.mKnob.GetOwnArea().IsSet());
    EXPECT_EQ(knob.mKnob.GetOwnArea().Get(), juce::Rectangle<float>(10.0f, 5.0f, 80.0f, 30.0f));
}

TEST_F(ButtonComposerTest, SwitchKnobFollowsItsPositionAttributes)
{
    struct Case
    {
        std::string attributes;
        // At the bottom the knob starts at 60 - 16 - 2 = 42. With the default sides, left and
        // right, the on position is x = 20 - 16 - 2 = 2, the same as off, because the switch has
        // no spare width. "0" and "a" both leave the knob at the origin, without a margin.
        juce::Point<float> off, on;
    };
    // A 20 x 60 switch, a 16 x 16 knob: m = 2 and 44 free vertically.
    const Case cases[] = {
        {"", {2.0f, 2.0f}, {2.0f, 2.0f}},
        {R"(switch-pos="b" switch-active-pos="t")", {2.0f, 42.0f}, {2.0f, 2.0f}},
        {R"(switch-pos="t" switch-active-pos="b")", {2.0f, 2.0f}, {2.0f, 42.0f}},
        {R"(switch-pos="0" switch-active-pos="a")", {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ASSERT_EQ(Build(R"(w="20" h="60" type="toggle-switch" switch-w="16" switch-h="16" )" + c.attributes), "");
        auto& knob = dynamic_cast<WithToggleSwitch&>(Button());
        EXPECT_EQ(knob.mKnob.GetBounds(), juce::Rectangle<float>(c.off.x, c.off.y, 16.0f, 16.0f));
        EXPECT_EQ(knob.mActiveKnob.GetBounds(), juce::Rectangle<float>(c.on.x, c.on.y, 16.0f, 16.0f));
    }
}

/// A parameter that calls itself discrete but reports no steps.
class StepLessController : public RecordingController
{
public:
    using RecordingController::RecordingController;
    // Claiming to be discrete gets the button past the check that refuses other parameters, so
    // that the step count of 0 reaches the stepping code.
    bool IsDiscrete() const override { return true; }
};

class StepLessGenerator : public RecordingGenerator
{
public:
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t paramId, SmartComponent*,
                                                                    IViewControlled*) override
    {
        // The 0 is the step count. The controller records into the generator's own journal, so the
        // generator has to outlive it.
        return std::make_unique<StepLessController>(paramId, 0, mJournal);
    }
};

TEST_F(ButtonComposerTest, IncrementOnAParameterWithoutStepsNeitherDividesNorSteps)
{
    ASSERT_EQ(Build(R"(w="40" h="20")"), "");
    // Declared before the button so that it is destroyed after it. The plain build above serves
    // only to provide the shared data that ReadOwnAttributes takes.
    StepLessGenerator generator;
    ButtonComposer<IncrementButton, WithParamIncrement> button("b", &generator, 3);
    XmlFixture xml(R"(<ibutton increment="3"/>)");
    EXPECT_NO_THROW(button.ReadOwnAttributes(xml.Root(), nullptr, mBuilder->GetShared()));
    EXPECT_TRUE(button.IsMonostable());
    // An integer modulo by 0 is undefined in C++, so an increment of 3 must not be reduced by the
    // step count here; the value has to stay at 0.
    EXPECT_EQ(button.GetValueForState(false), 0.0f) << "the step it would write";
}

} // namespace
