// The undo history display needs its three buttons: a missing one, or one that is no button,
// is the required-child error and the GUI does not build. Without an undo system both buttons
// stay disabled with their plain tooltips. The list is one column of state names whose view
// follows the current state.

#include "jucecorvanelib/src/widgets/lists/UndoSystemDisplay.h"

#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/lists/CorvaneViewport.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/tests/helpers/CableTestFixture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Checks the undo history display and its list against stub undo systems whose transaction count,
// names and position the tests dictate. Some tests build the display from markup, others construct
// the display or the list directly and hand over a stub. The stubs do not announce changes, so a
// test alters a field, calls the refresh or mouse handler itself and then compares rows,
// selection, tooltips or scroll position. Calls that would walk the history land in the stub's
// journal, which lets a test prove both that a step was requested and that a mere refresh
// requested none.
class UndoHistoryChildren : public test::StandAloneFixture
{
protected:
    static std::string Display(const std::string& children)
    {
        return R"(<undosystemdisplay title="History" x="0" y="0" w="300" h="20">)" + children + "</undosystemdisplay>";
    }
    // The tag can be swapped while the title stays the same, which gives a child that is found by
    // name but has the wrong type.
    static std::string ButtonXml(const std::string& name, const std::string& tag = "button")
    {
        return "<" + tag + " title=\"" + name + "\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>";
    }
};

TEST_F(UndoHistoryChildren, AllThreeButtonsAreRequired)
{
    // The first two cases leave a child out. The third has a child titled ShowHistory that is a
    // label, so the lookup by name succeeds and the type check is what fails.
    const std::pair<std::string, std::string> cases[] = {
        {ButtonXml("Redo") + ButtonXml("ShowHistory"), "[SmartComponent] Mandatory child Undo not found"},
        {ButtonXml("Undo") + ButtonXml("ShowHistory"), "[SmartComponent] Mandatory child Redo not found"},
        {ButtonXml("Undo") + ButtonXml("Redo") + ButtonXml("ShowHistory", "label"),
         "[SmartComponent] Mandatory child ShowHistory was found but didn't have the expected type"},
    };
    for (const auto& [children, message] : cases)
    {
        // The message is searched for as a substring, so the builder may put other text around it.
        const std::string error = BuildError(Display(children));
        EXPECT_NE(error.find(message), std::string::npos) << children << "\n  gave: " << error;
    }

    ASSERT_TRUE(Build(Display(ButtonXml("Undo") + ButtonXml("Redo") + ButtonXml("ShowHistory"))))
        << mBuilder->GetLastError();
    auto& display = Find<UndoSystemDisplay>("History");
    EXPECT_FALSE(display.GetUndoButton()->isEnabled());
    EXPECT_FALSE(display.GetRedoButton()->isEnabled());
    EXPECT_EQ(display.GetUndoButton()->GetTooltip(), "Undo");
    EXPECT_EQ(display.GetRedoButton()->GetTooltip(), "Redo");
}

TEST_F(UndoHistoryChildren, TheListsRowsDarkenTowardsTheTop)
{
    // Two transactions make three rows, because the state before the first transaction has a row
    // of its own. Names are therefore asked for indices 0 to 2.
    struct ThreeStates : test::GroupRecordingUndo
    {
        int32_t GetTransactionCount() const override { return 2; }
        std::string GetTransactionName(int32_t i) const override { return "State " + std::to_string(i); }
    } undo;
    UndoSystemDisplayList list("List", ResultListAttributes{}, &undo);
    ASSERT_EQ(list.GetNumRows(), 3);
    const juce::Colour colour = juce::Colour::fromHSV(0.3f, 0.5f, 0.8f, 1.0f);
    // Starts from fresh copies on each call, since AdjustRowColours changes its arguments in place
    // and a reused colour would be darkened twice.
    const auto brightness = [&](int row) {
        juce::Colour primary = colour, secondary = colour;
        list.AdjustRowColours(primary, secondary, row);
        return primary.getBrightness();
    };
    list.SetTextGradient(true);
    // The expected factor rises evenly from 0.6 on the first row to 1.0 on the last: row 1 of 0 to
    // 2 is halfway, so 0.6 + 0.4 * 1/2 = 0.8. The tolerance absorbs the rounding of colours to 8
    // bits per channel.
    EXPECT_NEAR(brightness(0), 0.6f * 0.8f, 0.01f) << "the first row at 60 %";
    EXPECT_NEAR(brightness(1), 0.8f * 0.8f, 0.01f);
    EXPECT_NEAR(brightness(2), 0.8f, 0.01f) << "the last at the colour's own";
    list.SetTextGradient(false);
    EXPECT_NEAR(brightness(0), 0.8f, 0.01f) << "no gradient";

    // Without an undo system the list still has one row.
    UndoSystemDisplayList single("Single", ResultListAttributes{}, nullptr);
    ASSERT_EQ(single.GetNumRows(), 1);
    single.SetTextGradient(true);
    juce::Colour primary = colour, secondary = colour;
    single.AdjustRowColours(primary, secondary, 0);
    // The row's share of the way down would be 0 / 0 here. The expected result is full brightness,
    // not the 0.8 the colour came with.
    EXPECT_FLOAT_EQ(primary.getBrightness(), 1.0f) << "a single row: the quotient is no number";
}

TEST_F(UndoHistoryChildren, TheListShowsTheHistoryAndASingleSelectedRowGoesThere)
{
    struct FourSteps : test::GroupRecordingUndo
    {
        int32_t GetPosition() const override { return mPosition; }
        int32_t GetTransactionCount() const override { return mCount; }
        std::string GetTransactionName(int32_t i) const override
        {
            return i == 0 ? std::string("Initial State") : "Step " + std::to_string(i);
        }
        // Only records the request and leaves mPosition alone, so the position the list reads
        // changes only when the test sets it.
        void GoTo(int32_t i) override { mJournal.push_back("goto " + std::to_string(i)); }
        int32_t mPosition = 3;
        int32_t mCount = 4;
    } undo;
    UndoSystemDisplayList list("List", ResultListAttributes{}, &undo);
    ASSERT_EQ(list.GetNumRows(), 5);
    EXPECT_EQ(list.GetCellText(0, 0), "Initial State");
    EXPECT_EQ(list.GetCellText(4, 0), "Step 4");
    // The selection comes from GetPosition() during construction, so row 3 of 0 to 4 is selected
    // before anyone clicks.
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{3})) << "the current state";
    EXPECT_TRUE(undo.mJournal.empty()) << "showing the history does not walk it";

    list.SetSelection({0}, false);
    list.SetSelection({1, 2}, false);
    // Selecting row 0 alone asked for state 0. The pair {1, 2} names no single target, so it adds
    // nothing to the journal.
    EXPECT_EQ(undo.mJournal, (test::Journal{"goto 0"})) << "two rows at once stay where they are";

    // The history shrinks: surplus rows go, the selection follows.
    undo.mCount = 2;
    // The position has to shrink along with the count: with two transactions the valid states are
    // 0 to 2, and the old position 3 would have no row.
    undo.mPosition = 1;
    list.OnUndoSystemChanged();
    EXPECT_EQ(list.GetNumRows(), 3);
    EXPECT_EQ(list.GetCellText(2, 0), "Step 2");
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{1}));
    // The refresh replaced the selection {1, 2} by the single row 1, yet no "goto 1" appears.
    // Following the history must not be taken for a user's choice, or each change would trigger
    // another step.
    EXPECT_EQ(undo.mJournal, (test::Journal{"goto 0"}));
}

TEST_F(UndoHistoryChildren, TheListIsOneColumnWithoutExtraRowsAndShowsTheCurrentStateNearTheTop)
{
    struct ThirtySteps : test::GroupRecordingUndo
    {
        int32_t GetPosition() const override { return mPosition; }
        int32_t GetTransactionCount() const override { return 30; }
        std::string GetTransactionName(int32_t i) const override
        {
            // State 4 gets a name far wider than the 200 pixel list, while its neighbours stay
            // short. The hover checks below depend on that difference.
            return i == 4 ? std::string(300, 'W') : "Step " + std::to_string(i);
        }
        int32_t mPosition = 0;
    } undo;
    ResultListAttributes style;
    style.mRowHeight = 20.0f;
    style.mFontSize = 14.0f;
    ZoomableComponent zoomable("Z", "List", false, false, false, false);
    zoomable.setSize(200, 100);
    // The undo stub is declared before the zoomable and so is destroyed after it, which keeps the
    // list's pointer to the stub valid for the list's whole life.
    auto* list = new UndoSystemDisplayList("List", style, &undo);
    list->setBounds(0, 0, 200, 20);
    zoomable.AddChild(list); // owned by the zoomable
    zoomable.addAndMakeVisible(list);
    zoomable.UpdateAfterChildrenLoading();
    ASSERT_EQ(list->GetScroller(), &zoomable);
    // Refreshes once more now that the list has a scroller. The 20 pixel height set above is only
    // a start; the checks below expect the height of the full content.
    list->OnUndoSystemChanged();

    const std::vector<ResultListColumn>& columns = list->GetColumns();
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].mRelativeWidth, 1.0f);
    EXPECT_EQ(columns[0].mRelativeInset, 0.005f);
    // In JUCE's flags 33 is left (1) plus vertically centred (32).
    EXPECT_EQ(columns[0].mJustification, 33) << "centred left";
    EXPECT_EQ(list->getHeight(), 31 * 20) << "the 31 states and no empty row after them";
    // Rows 0 to 30 cover y from 0 to 619, so 620 is the first position below the last row.
    EXPECT_EQ(list->GetRowAtY(31 * 20), -1);

    // A hovered name too wide for the column slides; one that fits does not.
    list->mouseMove(DeclarativeUI::MouseOn(*list, {5.0f, 3 * 20 + 5.0f}, {5.0f, 3 * 20 + 5.0f}));
    // The pointer is at y = 65, inside row 3, which spans 60 to 79. The next move goes to y = 85,
    // inside the wide row 4.
    EXPECT_FALSE(list->isTimerRunning(ResultList::kTextScrollTimer));
    list->mouseMove(DeclarativeUI::MouseOn(*list, {5.0f, 4 * 20 + 5.0f}, {5.0f, 4 * 20 + 5.0f}));
    EXPECT_TRUE(list->isTimerRunning(ResultList::kTextScrollTimer));
    // Ends the sliding so that the timer does not keep running through the scroll checks.
    list->stopTimer(ResultList::kTextScrollTimer);

    // After each change the row two above the current state is at the top of the view.
    const std::pair<int, int> cases[] = {{19, 17}, {5, 3}, {3, 1}, {2, 0}, {12, 10}, {0, 0}};
    // The top row is the position less two, but not below 0: 19 gives 17 and a view at y = 340,
    // while 2 and 0 both give 0. The positions jump up and down, so the result must not depend on
    // where the view was before. None comes near the end of the 620 pixel content, where the
    // scroll range would limit the view.
    for (const auto& [position, top] : cases)
    {
        undo.mPosition = position;
        list->OnUndoSystemChanged();
        EXPECT_EQ(zoomable.GetViewport().getViewPositionY(), top * 20) << "at state " << position;
    }
}

/// Two states, at position `mPosition`; Undo and Redo journal themselves.
struct TwoStates : test::GroupRecordingUndo
{
    int32_t GetPosition() const override { return mPosition; }
    int32_t GetTransactionCount() const override { return 2; }
    std::string GetTransactionName(int32_t i) const override { return "Step " + std::to_string(i); }
    // Both directions are possible at position 1; at position 2 only Undo is.
    bool CanUndo() const override { return mPosition > 0; }
    bool CanRedo() const override { return mPosition < 2; }
    // Undo and Redo leave mPosition as it is, so the test moves the history by hand.
    void Undo() override { mJournal.push_back("undo"); }
    void Redo() override { mJournal.push_back("redo"); }
    int32_t mPosition = 1;
};

TEST_F(UndoHistoryChildren, TooltipsClicksAndTheHoverRefresh)
{
    TwoStates undo;
    UndoSystemDisplay display("History", &undo, 150);
    auto* undoPointer = new Button("Undo", true);
    auto* redoPointer = new Button("Redo", true);
    auto* historyPointer = new Button("ShowHistory", true);
    for (Button* button : {undoPointer, redoPointer, historyPointer})
    {
        display.AddChild(button); // owned by the display
    }
    Button& undoButton = *undoPointer;
    Button& redoButton = *redoPointer;
    Button& history = *historyPointer;
    // Has to come after the three buttons are added: the display needs them as children by these
    // names before it can give them their tooltips.
    display.UpdateAfterChildrenLoading();
    // Undo names the current state, 1, as the step to take back; Redo names the one after it, 2.
    EXPECT_EQ(undoButton.GetTooltip(), "Undo \"Step 1\"");
    EXPECT_EQ(redoButton.GetTooltip(), "Redo \"Step 2\"");

    // Only the parameter's name: the plain texts although both are possible.
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(undoButton, "TooltipDisplayOnlyParamName", 1));
    ASSERT_TRUE(DeclarativeUI::CallSlot<void(int)>(redoButton, "TooltipDisplayOnlyParamName", 1));
    // The history moves without telling: entering a button refreshes.
    undo.mPosition = 2;
    const juce::MouseEvent at = DeclarativeUI::MouseOn(history, {5.0f, 5.0f}, {5.0f, 5.0f});
    // The pointer enters ShowHistory, yet the other two buttons are the ones brought up to date.
    display.onSmartComponentMouseEnter(&history, at);
    EXPECT_TRUE(undoButton.isEnabled());
    EXPECT_FALSE(redoButton.isEnabled());
    // Undo is possible at position 2, so without the slot call above the state's name would be
    // expected here in quotes.
    EXPECT_EQ(undoButton.GetTooltip(), "Undo");
    EXPECT_EQ(redoButton.GetTooltip(), "Redo");

    // Switched on beforehand so that the check at the end proves the click handler switches it off
    // again.
    redoButton.SetToggleState(true);
    display.onSmartComponentClicked(&redoButton, at);
    display.onSmartComponentClicked(&history, at);
    // The handler is called directly, so the disabled Redo button does not hold the click back.
    // The click on ShowHistory leaves no entry, as it does not step through the history.
    EXPECT_EQ(undo.mJournal, (test::Journal{"redo"}));
    EXPECT_FALSE(redoButton.GetToggleState());
}

TEST_F(UndoHistoryChildren, TheTooltipMaximumIsReadFromTheElement)
{
    const std::string buttons = ButtonXml("Undo") + ButtonXml("Redo") + ButtonXml("ShowHistory");
    // With a maximum of 10, a text of exactly 10 characters is already cut, to 7 plus the three
    // dots. A negative maximum removes no characters but still appends the dots.
    for (const auto& [maximum, kept] : {std::pair{"10", "1234567..."}, {"-5", "1234567890..."}})
    {
        ASSERT_TRUE(Build(R"(<undosystemdisplay title="History" x="0" y="0" w="300" h="20" tooltip-max-length=")" +
                          std::string(maximum) + R"(">)" + buttons + "</undosystemdisplay>"))
            << mBuilder->GetLastError();
        EXPECT_EQ(Find<UndoSystemDisplay>("History").FitTooltip("1234567890"), kept) << maximum;
    }
}

TEST_F(UndoHistoryChildren, TheDefaultMaximumCutsAt150AndZeroCutsNothingButAddsTheEllipsis)
{
    const std::string buttons = ButtonXml("Undo") + ButtonXml("Redo") + ButtonXml("ShowHistory");
    // The length is 6 for the word, the space and the opening quote, 200 for the name and 1 for
    // the closing quote.
    const std::string undo207 = "Undo \"" + std::string(200, 'n') + "\"";
    ASSERT_EQ(undo207.size(), 207u);
    // The attribute text starts with a space because it is pasted straight into the opening tag.
    // Left empty, it leaves the default maximum in force.
    struct Case
    {
        std::string attribute, text, tooltip;
    };
    // The limit is exclusive: 149 characters pass untouched, while 150 become 147 plus the dots.
    // The cut of the 207 characters keeps the opening quote and 141 letters of the name and loses
    // the closing quote.
    const std::vector<Case> cases = {
        {"", undo207, undo207.substr(0, 147) + "..."},
        {"", std::string(149, 'a'), std::string(149, 'a')},
        {"", std::string(150, 'a'), std::string(147, 'a') + "..."},
        {R"( tooltip-max-length="0")", "Undo", "Undo..."},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Build(R"(<undosystemdisplay title="History" x="0" y="0" w="300" h="20")" + c.attribute + ">" +
                          buttons + "</undosystemdisplay>"))
            << mBuilder->GetLastError();
        EXPECT_EQ(Find<UndoSystemDisplay>("History").FitTooltip(c.text), c.tooltip)
            << c.attribute << " " << c.text.size();
    }
}

} // namespace
