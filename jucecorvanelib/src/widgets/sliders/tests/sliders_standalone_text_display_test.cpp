// The value text of a stand-alone slider typed in a real window of a virtual X display: the
// double-click opens the editor over the value (the slider modal, no modal loop), Return applies
// the typed index or value, a text that is not a number changes nothing, and a click outside
// closes the editor.

#include "jucecorvanelib/src/widgets/sliders/Slider.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ShownOnDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using test::Settle;
using test::WaitFor;

// Drives the value text's editor from opening to closing and checks what reaches the parameter.
// MakeText builds one knob from shared attributes plus the test's own and waits until it shows on
// the display. Enter then does a whole edit, and the tests compare the recorded "set " entries
// with the expected writes. Steps that share the recorder drain it first, so that earlier entries
// are not counted. The editor has to be opened before its text is set, and the slider must be
// modal just while it is open.
class StandAloneTextEntry : public test::ShownOnDisplay<test::StandAloneFixture, 300, 100>
{
protected:
    Slider& MakeText(const std::string& attributes)
    {
        // EXPECT rather than ASSERT, because a fatal assertion needs a void function and this one
        // returns a reference.
        EXPECT_TRUE(Build(R"(<knob title="s" x="10" y="10" w="80" h="24" style="kDraggableText" unbounded-drag="0" )" +
                          attributes + "/>"))
            << mBuilder->GetLastError();
        Slider& slider = Find<Slider>();
        EXPECT_TRUE(WaitFor([&] { return slider.isShowing(); }));
        return slider;
    }
    /// Opens the editor with a double-click, types `text` and presses Return.
    void Enter(Slider& slider, const std::string& text)
    {
        slider.mouseDoubleClick(MouseOn(slider, {5, 5}, {5, 5}));
        juce::TextEditor& editor = *slider.GetTextEditor();
        // A fatal failure here leaves Enter only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(editor.isVisible());
        EXPECT_TRUE(slider.isCurrentlyModal(false));
        // The false suppresses the change notification, so the text is applied by Return and not
        // by setting it.
        editor.setText(juce::String(text), false);
        editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(WaitFor([&] { return !editor.isVisible(); })) << "Return closes the editor";
        EXPECT_FALSE(slider.isCurrentlyModal(false));
    }
};

TEST_F(StandAloneTextEntry, TypedIndexesTakeTheOffsetAndBadTextChangesNothing)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    Slider& slider = MakeText(R"(param="4" discrete-value-offset="1" type-value="1")");
    Rec(slider).mValue = 0.0f;
    slider.mouseDoubleClick(MouseOn(slider, {5, 5}, {5, 5}));
    EXPECT_EQ(slider.GetTextEditor()->getText().toStdString(), "1") << "item 0 shows as 1";
    // JUCE makes this call when a click lands outside the modal component; here it is made
    // directly, and the editor must be hidden by the time it returns.
    slider.inputAttemptWhenModal();
    EXPECT_FALSE(slider.GetTextEditor()->isVisible()) << "a click outside closes the editor";
    EXPECT_FALSE(slider.isCurrentlyModal(false));
    Take();

    struct Case
    {
        const char* typed;
        std::vector<std::string> writes;
    };
    // With the offset of 1, typed "1" is index 0 and writes 0.0. Typed "0" gives index -1, which
    // is held at the first item, and "9" gives index 8, held at the last item, so 1.0 is written.
    const Case cases[] = {
        {"1", {"set 4 0.000000 notify"}},
        {"0", {"set 4 0.000000 notify"}},
        {"9", {"set 4 1.000000 notify"}},
        {"abc", {}},
    };
    for (const Case& c : cases)
    {
        // Starts every case from a value that differs from both expected results, 0.0 and 1.0.
        Rec(slider).mValue = 0.5f;
        testing::internal::CaptureStdout();
        Enter(slider, c.typed);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(TakeStarting("set "), c.writes) << c.typed;
        // The printed text is the bare exception name without a newline, and a valid entry must
        // print nothing.
        EXPECT_EQ(printed, c.writes.empty() ? "std::invalid_argument" : "") << c.typed;
    }
    // An index beyond the int range names the other error.
    Rec(slider).mValue = 0.5f;
    testing::internal::CaptureStdout();
    Enter(slider, "99999999999");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "std::out_of_range");
    EXPECT_TRUE(TakeStarting("set ").empty());

    // A continuous value is typed in the mapping's own units.
    Slider& gain = MakeText(R"(param="7" type-value="1" mapping="linear" mapping-min="0" mapping-max="10")");
    // 2.5 on the 0 to 10 range is (2.5 - 0) / (10 - 0) = 0.25, the normalised value written.
    Enter(gain, "2.5");
    EXPECT_EQ(TakeStarting("set "), (std::vector<std::string>{"set 7 0.250000 notify"}));
}

TEST_F(StandAloneTextEntry, EscapeOrLosingTheFocusClosesTheEditorWithoutAWrite)
{
    SKIP_WITHOUT_VIRTUAL_DISPLAY(mDisplay);
    Slider& slider = MakeText(R"(param="7" type-value="1" mapping="linear" mapping-min="0" mapping-max="10")");
    struct Case
    {
        const char* name;
        std::function<void(juce::TextEditor&)> leave;
    };
    const Case cases[] = {
        {"escape", [](juce::TextEditor& editor) { editor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); }},
        {"focus lost", [](juce::TextEditor& editor) { editor.giveAwayKeyboardFocus(); }},
    };
    for (const Case& c : cases)
    {
        slider.mouseDoubleClick(MouseOn(slider, {5, 5}, {5, 5}));
        juce::TextEditor& editor = *slider.GetTextEditor();
        ASSERT_TRUE(editor.isVisible()) << c.name;
        // Focus has to arrive first, or giving it away in the second case would lose nothing.
        ASSERT_TRUE(WaitFor([&] { return editor.hasKeyboardFocus(false); })) << c.name;
        Take();
        // Valid text on purpose: if leaving applied it, a write of 0.25 would show up.
        editor.setText("2.5", false);
        c.leave(editor);
        EXPECT_TRUE(WaitFor([&] { return !editor.isVisible(); })) << c.name;
        EXPECT_FALSE(slider.isCurrentlyModal(false)) << c.name;
        // A write that must not happen offers no condition to wait for, so the loop settles before
        // the record is checked.
        Settle();
        EXPECT_TRUE(TakeStarting("set ").empty()) << c.name;
    }
}

} // namespace
