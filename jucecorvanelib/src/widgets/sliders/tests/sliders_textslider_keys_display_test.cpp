// Keyboard entry of the value field in a real window of a virtual X display: a press gives the
// slider the focus, a number key opens the editor over the value, Return applies the typed
// number (through the item names of a discrete parameter) as one gesture, and a letter, a
// focus loss or a quick click leave the value alone.

#include "jucecorvanelib/src/widgets/sliders/views/TextSlider.h"

#include "jucecorvanelib/src/widgets/sliders/tests/helpers/TextSliderTestTools.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using test::Settle;
using test::WaitFor;

constexpr std::int32_t kParam = 9;
using Journal = std::vector<std::string>;

/// A press and release, `heldMs` apart; still unless `dragged`.
juce::MouseEvent Click(juce::Component& c, juce::int64 heldMs, bool dragged = false)
{
    const juce::Point<float> at(20.0f, 10.0f);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Time down(1'000'000);
    return juce::MouseEvent(source, at, {}, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c,
                            down + juce::RelativeTime::milliseconds(heldMs), at, down, 1, dragged);
}

juce::KeyPress Char(char c)
{
    return juce::KeyPress(c, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c));
}

/// A text slider in a window on the display, over a parameter of the given items (none:
/// continuous).
class TextSliderKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mDisplay.IsReady())
            return;
        mRoot.setBounds(40, 40, 300, 100);
        mOther.setWantsKeyboardFocus(true);
        mOther.setBounds(200, 10, 60, 24);
        mRoot.addAndMakeVisible(mOther);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }
    void TearDown() override
    {
        mRoot.removeFromDesktop();
        mRoot.removeChildComponent(&mOther);
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    TextSlider& Build(const std::vector<std::string>& items, const std::string& attributes = "")
    {
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<ItemsTestBuilder>(&mRoot);
        if (!items.empty())
            mBuilder->mItemNames[kParam] = items;
        mBuilder->mParameters.mRecordGestures = true;
        const bool built = mBuilder->BuildText(
            R"(<rootnode><components x="0" y="0" w="300" h="100"><textslider title="t" x="10" y="10" w="100" h="20"
               unbounded-drag="0" param=")" + std::to_string(kParam) + "\" " + attributes + "/></components></rootnode>");
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        auto& slider = dynamic_cast<TextSlider&>(*mBuilder->FindComponent("t"));
        EXPECT_TRUE(WaitFor([&] { return slider.isShowing(); }));
        return slider;
    }
    RecordingController& Controller(TextSlider& slider)
    {
        return static_cast<RecordingController&>(slider.GetParameterControllerAt(0));
    }
    /// Press and release: the slider takes the keyboard focus.
    void Focus(TextSlider& slider)
    {
        slider.mouseDown(Click(slider, 0));
        slider.mouseUp(Click(slider, 0));
        ASSERT_TRUE(WaitFor([&] { return slider.hasKeyboardFocus(false); }));
        ASSERT_TRUE(slider.HasKeyboardFocusFlag());
    }
    /// Types the text into the focused slider (the first key opens the editor) and presses Return.
    void Type(TextSlider& slider, const std::string& text)
    {
        EXPECT_TRUE(slider.keyPressed(Char(text[0])));
        ASSERT_TRUE(WaitFor([&] { return slider.IsEditorShown(); })) << "the first number key opens the editor";
        for (std::size_t i = 1; i < text.size(); ++i)
            slider.GetEditor().keyPressed(Char(text[i]));
        EXPECT_EQ(slider.GetEditor().getText().toStdString(), text);
        slider.GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    }
    Journal Take()
    {
        Journal journal;
        journal.swap(mBuilder->mParameters.mJournal);
        return journal;
    }
    /// Focuses the slider at 0.4, types the text with Return and expects one gesture writing `written`.
    void ExpectTypedWrite(TextSlider& slider, const std::string& typed, const std::string& written)
    {
        Controller(slider).mValue = 0.4f;
        Focus(slider);
        Take();
        Type(slider, typed);
        ASSERT_TRUE(WaitFor([&] { return !slider.IsEditorShown(); })) << "Return closes the editor";
        const std::string id = std::to_string(kParam);
        EXPECT_EQ(Take(), (Journal{"begin " + id, "set " + id + " " + written + " notify", "end " + id}));
    }

    VirtualDisplay mDisplay{"640x480x24"};
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    juce::Component mOther;
    std::unique_ptr<ItemsTestBuilder> mBuilder;
};

TEST_F(TextSliderKeys, TypedNumbersPickTheItemsAndApplyInOneGesture)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    struct Case
    {
        std::vector<std::string> items;
        std::string typed;
        const char* written; // the normalised value written, "%f"
    };
    const Case cases[] = {
        {{"1", "2", "4", "8"}, "3", "0.666667"}, // first not below
        {{"8", "4", "2", "1"}, "3", "0.666667"}, // first not above
        {{"1", "2", "4", "8"}, "9", "1.000000"},
        {{"8", "4", "2", "1"}, "9", "0.000000"},
        {{"1", "2", "4", "8"}, "0", "0.000000"},
        {{"8", "4", "2", "1"}, "0", "1.000000"},
        {{"1", "x"}, "1", "1.000000"},  // not numbers: the number is the index
        {{"5"}, "7", "0.000000"},       // a single item
        {{}, "0.25", "0.250000"},       // continuous: through the mapping
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE((c.items.empty() ? std::string("continuous") : c.items.front()) + " typed " + c.typed);
        TextSlider& slider = Build(c.items);
        ExpectTypedWrite(slider, c.typed, c.written);
        EXPECT_FALSE(slider.HasKeyboardFocusFlag());
    }
}

// A typed number is a value on the real scale: the slider's own mapping when the element gives one,
// else the parameter's; what is written is its normalised value.
TEST_F(TextSliderKeys, TypedNumbersAreReadOnTheRealScale)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    struct Case
    {
        const char* name;
        std::string attributes;
        std::string typed;
    };
    const Case cases[] = {
        {"the parameter's scale, -10..10", "", "5"},
        {"the slider's own mapping, 0..100", R"(mapping="linear" mapping-min="0" mapping-max="100")", "75"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextSlider& slider = Build({}, c.attributes);
        Controller(slider).mMapping =
            Corvane::MappingTools::PotardMapper(-10.0f, 10.0f, Corvane::MappingTools::kMappingLinear, 1.0f);
        ExpectTypedWrite(slider, c.typed, "0.750000");
    }
}

TEST_F(TextSliderKeys, ANumberNoItemHasKeepsTheEditorOpen)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    TextSlider& slider = Build({"1", "4", "2"});
    Focus(slider);
    Take();
    Type(slider, "3");
    Settle(); // lets the Return arrive
    EXPECT_TRUE(slider.IsEditorShown());
    EXPECT_EQ(Take(), Journal{});
}

TEST_F(TextSliderKeys, LettersFocusLossAndQuickClicksLeaveTheValue)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    TextSlider& slider = Build({}, R"(show-text-editor-on-click="1")");
    Focus(slider);
    Take();
    // A letter goes past the editor and drops the slider's hold on the keys.
    EXPECT_FALSE(slider.keyPressed(Char('a')));
    EXPECT_FALSE(slider.IsEditorShown());
    EXPECT_FALSE(slider.HasKeyboardFocusFlag());

    // A still click of 133 ms does not open the editor; 134 ms does.
    slider.mouseDown(Click(slider, 0));
    slider.mouseUp(Click(slider, 133));
    Settle();
    EXPECT_FALSE(slider.IsEditorShown());
    // Nor does a release after the pointer moved, however long the press.
    slider.mouseDown(Click(slider, 0));
    slider.mouseUp(Click(slider, 134, true));
    Settle();
    EXPECT_FALSE(slider.IsEditorShown());
    slider.mouseDown(Click(slider, 0));
    slider.mouseUp(Click(slider, 134));
    EXPECT_TRUE(WaitFor([&] { return slider.IsEditorShown(); }));

    // The editor losing the focus drops what was typed.
    slider.GetEditor().keyPressed(Char('5'));
    mOther.grabKeyboardFocus();
    EXPECT_TRUE(WaitFor([&] { return !slider.IsEditorShown(); }));
    EXPECT_TRUE(slider.GetEditor().getText().isEmpty()) << slider.GetEditor().getText();
    // The clicks pick the parameter for MIDI learn and write nothing.
    EXPECT_EQ(Take(), (Journal{"select 9 pick", "select 9 pick", "select 9 pick"}));
}

// Escape closes the editor and drops what was typed; with the editor hidden the slider hands it
// to the editor too, which lets go of the keys.
TEST_F(TextSliderKeys, EscapeClosesTheEditorAndDropsTheTypedText)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    TextSlider& slider = Build({});
    Focus(slider);
    Take();
    EXPECT_TRUE(slider.keyPressed(Char('5')));
    ASSERT_TRUE(WaitFor([&] { return slider.IsEditorShown(); }));
    slider.GetEditor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(WaitFor([&] { return !slider.IsEditorShown(); })) << "Escape in the editor";
    EXPECT_TRUE(slider.GetEditor().getText().isEmpty()) << slider.GetEditor().getText();
    EXPECT_FALSE(slider.HasKeyboardFocusFlag());
    EXPECT_EQ(Take(), Journal{});

    Focus(slider);
    EXPECT_TRUE(slider.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "the editor takes it";
    EXPECT_TRUE(WaitFor([&] { return !slider.HasKeyboardFocusFlag(); }));
    EXPECT_FALSE(slider.IsEditorShown());
}

// Of the Return keys only the plain one goes to the editor; Shift+Return goes past it, to the
// component's own Return handling, which clicks the slider.
TEST_F(TextSliderKeys, OnlyAPlainReturnReachesTheEditor)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        Journal journal;
    };
    for (const Case& c : {Case{"Return", juce::ModifierKeys(), {}},
                          Case{"Shift+Return", juce::ModifierKeys(juce::ModifierKeys::shiftModifier),
                               {"select 9 pick"}}})
    {
        SCOPED_TRACE(c.what);
        TextSlider& slider = Build({});
        Focus(slider);
        Take();
        EXPECT_TRUE(slider.keyPressed(juce::KeyPress(juce::KeyPress::returnKey, c.mods, 0)));
        Settle();
        EXPECT_EQ(Take(), c.journal);
        EXPECT_FALSE(slider.IsEditorShown());
    }
}

TEST_F(TextSliderKeys, AReversedSliderShowsBackTheTypedValue)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    struct Case
    {
        const char* attributes;
        const char* typed;
        const char* written; // the mapped text shows the parameter, the normalised one 1 - parameter
        const char* shown;
    };
    const Case cases[] = {
        {R"(reverse="1")", "0.25", "0.250000", "0.250"},
        {R"(reverse="1" display-mapping="0")", "0.3", "0.700000", "0.300"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        TextSlider& slider = Build({}, c.attributes);
        Controller(slider).mValue = 0.4f;
        Focus(slider);
        Take();
        Type(slider, c.typed);
        ASSERT_TRUE(WaitFor([&] { return !slider.IsEditorShown(); }));
        const std::string id = std::to_string(kParam);
        EXPECT_EQ(Take(), (Journal{"begin " + id, "set " + id + " " + c.written + " notify", "end " + id}));
        slider.UpdateViewFromModel(kParam);
        EXPECT_EQ(slider.Text().GetText(), c.shown);
    }
}

/// A parameter whose write raises the given error.
template <typename Error>
class FailingController : public DeclarativeUI::GestureRecordingController
{
public:
    using GestureRecordingController::GestureRecordingController;
    void SetValue(float, bool) override { throw Error("refused"); }
};

template <typename Error>
class FailingBuilder : public ItemsTestBuilder
{
public:
    using ItemsTestBuilder::ItemsTestBuilder;
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent*,
                                                                    IViewControlled*) override
    {
        return std::make_unique<FailingController<Error>>(id, 0, mParameters.mJournal);
    }
};

TEST_F(TextSliderKeys, AnErrorDuringReturnNamesItsTypeAndKeepsTheEditorOpen)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    const auto run = [&](std::unique_ptr<ItemsTestBuilder> builder, const std::string& expected) {
        SCOPED_TRACE(expected);
        mRoot.DeleteAllChildren();
        mBuilder = std::move(builder);
        ASSERT_TRUE(mBuilder->BuildText(
            R"(<rootnode><components x="0" y="0" w="300" h="100"><textslider title="t" x="10" y="10" w="100" h="20" param="9"/></components></rootnode>)"))
            << mBuilder->GetLastError();
        auto& slider = dynamic_cast<TextSlider&>(*mBuilder->FindComponent("t"));
        ASSERT_TRUE(WaitFor([&] { return slider.isShowing(); }));
        Focus(slider);
        testing::internal::CaptureStdout();
        Type(slider, "0.5");
        Settle();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected + "\n");
        EXPECT_TRUE(slider.IsEditorShown());
    };
    run(std::make_unique<FailingBuilder<std::out_of_range>>(&mRoot), "std::out_of_range");
    run(std::make_unique<FailingBuilder<std::invalid_argument>>(&mRoot), "std::invalid_argument");
}

// Once pressed, the field listens for presses anywhere: a press on another part of the window,
// where nothing takes the keys from the editor, closes it.
TEST_F(TextSliderKeys, APressElsewhereHidesTheEditor)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    test::FakeInput input;
    if (!input.IsReady())
    {
        GTEST_SKIP() << "the X server has no XTest extension";
    }
    TextSlider& slider = Build({});
    Focus(slider);
    EXPECT_TRUE(slider.keyPressed(Char('5')));
    ASSERT_TRUE(WaitFor([&] { return slider.IsEditorShown(); }));
    Settle();
    ASSERT_TRUE(slider.IsEditorShown());

    // On the window beside the slider and below the other component, both away from (150, 70).
    const juce::Point<int> elsewhere = mRoot.localPointToGlobal(juce::Point<int>(150, 70));
    ASSERT_EQ(mRoot.getComponentAt(150, 70), &mRoot);
    // The pointer is over the window before the button goes down, so the press is the window's.
    ASSERT_TRUE(test::MovePointerUntil(elsewhere, [&] { return mRoot.isMouseOver(false); }));
    input.Click(elsewhere);
    EXPECT_TRUE(WaitFor([&] { return !slider.IsEditorShown(); })) << "a press elsewhere";
}

// With "kbd-editable" off a press takes no keyboard focus, and a number key goes past the editor
// to the component's own key handling.
TEST_F(TextSliderKeys, WithoutKeyboardEditingAPressTakesNoFocusAndNumbersPass)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    TextSlider& slider = Build({}, R"(kbd-editable="0")");
    slider.mouseDown(Click(slider, 0));
    slider.mouseUp(Click(slider, 0));
    Settle();
    EXPECT_FALSE(slider.HasKeyboardFocusFlag());
    EXPECT_FALSE(slider.hasKeyboardFocus(false));

    slider.focusGained(juce::Component::focusChangedDirectly);
    ASSERT_TRUE(slider.HasKeyboardFocusFlag());
    slider.keyPressed(Char('5'));
    Settle();
    EXPECT_FALSE(slider.IsEditorShown());
    EXPECT_TRUE(slider.GetEditor().getText().isEmpty()) << slider.GetEditor().getText();
}

} // namespace
