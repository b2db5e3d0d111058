// The typed image buttons built by the real builder road: the increment button's stepping on a
// discrete parameter (wrap, limits, skipped steps, the edge it steps on) inside the press's
// gesture and its set-up errors; the icon laid out beside the text; the switch knob at its two
// sides and its shadow's threshold.

#include "jucecorvanelib/src/widgets/buttons/ButtonComposer.h"
#include "jucecorvanelib/src/widgets/buttons/features/WithIcon.h"
#include "jucecorvanelib/src/widgets/buttons/features/WithParamIncrement.h"
#include "jucecorvanelib/src/widgets/buttons/features/WithToggleSwitch.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Journal = std::vector<std::string>;
constexpr std::int32_t kFourSteps = 4; // the test builder's four-item parameter
constexpr std::int32_t kFiveSteps = 5;

class ButtonComposerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(300, 200);
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }
    /// Builds one "ibutton" element; the builder's error when it fails.
    std::string Build(const std::string& attributes)
    {
        TearDown();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        mBuilder->mParameters.mRecordGestures = true;
        mBuilder->mParameters.mItemCounts[kFiveSteps] = 5;
        const bool built = mBuilder->BuildText(
            R"(<rootnode><components x="0" y="0" w="300" h="200"><ibutton title="b" x="0" y="0" )" + attributes +
            "/></components></rootnode>");
        return built ? std::string() : mBuilder->GetLastError();
    }
    IButton& Button() { return dynamic_cast<IButton&>(*mBuilder->FindComponent("b")); }
    RecordingController& Controller() { return static_cast<RecordingController&>(Button().GetParameterControllerAt(0)); }
    void Press() { Button().mouseDown(MouseOn(Button(), {5.0f, 5.0f}, {5.0f, 5.0f})); }
    void Release() { Button().mouseUp(MouseOn(Button(), {5.0f, 5.0f}, {5.0f, 5.0f}, {})); }
    Journal Take()
    {
        Journal journal;
        journal.swap(mBuilder->mParameters.mJournal);
        return journal;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(ButtonComposerTest, IncrementStepsOnTheReleaseInsideThePressGesture)
{
    struct Case
    {
        const char* name;
        std::int32_t param;
        std::string attributes;
        int from, to; // steps
    };
    const Case cases[] = {
        {"wraps past the last step", kFourSteps, "", 3, 0},
        {"stops at the last step", kFourSteps, R"(wrap="0")", 3, 3},
        {"backwards around the first", kFourSteps, R"(increment="-1")", 0, 3},
        {"an increment of 5 is one of 1", kFourSteps, R"(increment="5")", 0, 1},
        {"an increment of the step count stays", kFourSteps, R"(increment="4")", 2, 2},
        {"over skipped steps", kFourSteps, R"(skip-values="1,2")", 0, 3},
        {"the last allowed step holds", kFourSteps, R"(skip-values="1,2" wrap="0")", 3, 3},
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
        const float last = c.param == kFiveSteps ? 4.0f : 3.0f;
        Controller().mValue = static_cast<float>(c.from) / last;
        Take();
        Press();
        Release();
        const Journal journal = Take();
        ASSERT_FALSE(journal.empty());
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
    EXPECT_FLOAT_EQ(Controller().mValue, 1.0f / 3.0f);
    EXPECT_TRUE(Button().GetToggleState());
    Release();
    EXPECT_FLOAT_EQ(Controller().mValue, 1.0f / 3.0f);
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
    constexpr const char* kIncrement = "jucecorvanelib/src/widgets/buttons/features/WithParamIncrement.cpp";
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
        if (c.source != nullptr)
            ExpectLocatedInFile(mBuilder->GetLastErrorMessage(), c.error, c.source);
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(ButtonComposerTest, IncrementAndWrapAreDescribedAttributes)
{
    ASSERT_EQ(Build(R"(w="40" h="20" type="increment" param="5" increment="2" wrap="0")"), "");
    const AttributesDescription& description = Button().GetAttributesDescription();
    const AttributeInfo& increment = description.GetAttributeInfo("increment");
    const AttributeInfo& wrap = description.GetAttributeInfo("wrap");
    EXPECT_EQ(increment.mType, AttributeType::Int);
    EXPECT_EQ(wrap.mType, AttributeType::Bool);
    EXPECT_EQ(increment.mGetter(Button()).ToInt64(), 2);
    EXPECT_FALSE(wrap.mGetter(Button()).ToBool());

    // The setters reach the stepping: one item forwards, around the end.
    increment.mSetter(Button(), AttributeValue(1));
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
    const std::string button = R"(w="100" h="60" type="icon" text="Play" text-fontsize="14" icon-text="A"
                                  icon-text-fontsize="20" )";
    ASSERT_EQ(Build(button + R"(icon-auto-position="t")"), "");
    auto& icon = dynamic_cast<WithIcon&>(Button());
    EXPECT_EQ(Button().GetAttributesDescription().GetAttributeInfo("type").mGetter(Button()).ToStringView(), "icon");
    Button().PrepareDraw();
    // m = (60 - (14 + 20 + 10)) / 2 = 8.
    EXPECT_EQ(icon.CurrentIcon().GetBounds(), juce::Rectangle<float>(0.0f, 8.0f, 100.0f, 20.0f));
    EXPECT_EQ(Button().Text().GetBounds(), juce::Rectangle<float>(0.0f, 38.0f, 100.0f, 14.0f));

    // No automatic layout leaves both where they are.
    ASSERT_EQ(Build(button + R"(icon-auto-position="0" icon-text-x="5" icon-text-y="6" icon-text-w="7"
                             icon-text-h="8")"), "");
    Button().PrepareDraw();
    EXPECT_EQ(dynamic_cast<WithIcon&>(Button()).CurrentIcon().GetBounds(), juce::Rectangle<float>(5.0f, 6.0f, 7.0f, 8.0f));
}

TEST_F(ButtonComposerTest, IconTakesTheTextColour)
{
    ASSERT_EQ(Build(R"(w="100" h="60" type="icon" text="Play" text-color="ff112233" icon-text="A")"), "");
    Button().PrepareDraw();
    EXPECT_EQ(dynamic_cast<WithIcon&>(Button()).CurrentIcon().GetTextColour(), juce::Colour(0xFF112233u));
}

TEST_F(ButtonComposerTest, SwitchKnobAtItsTwoSides)
{
    ASSERT_EQ(Build(R"(w="60" h="20" type="toggle-switch" switch-w="16" switch-h="16" switch-bg-color="ffffffff"
                       switch-drop-shadow="1" switch-drop-shadow-radius="0.6")"),
              "");
    auto& knob = dynamic_cast<WithToggleSwitch&>(Button());
    EXPECT_EQ(knob.mKnob.GetBounds(), juce::Rectangle<float>(2.0f, 2.0f, 16.0f, 16.0f));
    EXPECT_EQ(knob.mActiveKnob.GetBounds(), juce::Rectangle<float>(42.0f, 2.0f, 16.0f, 16.0f));
    EXPECT_EQ(&knob.CurrentKnob(), &knob.mKnob);
    Button().SetToggleState(true);
    EXPECT_EQ(&knob.CurrentKnob(), &knob.mActiveKnob);
    // Under a pixel at scale 1, a pixel at scale 2.
    EXPECT_FALSE(knob.ShowsKnobShadow(1.0f));
    EXPECT_TRUE(knob.ShowsKnobShadow(2.0f));
}

} // namespace
