// The debug tool's panels without a window: the mover's three ways of moving its target (Shift-drag
// limited to the parent, the arrow keys after a Shift press, typed expressions on Return), the
// rows' layout, the parameter editor's texts, the log-level editor and the controller's picking.

#include "jucecorvanelib/src/debug/DebugController.h"
#include "jucecorvanelib/src/debug/DebugWidgets.h"

#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/graphics/AColour.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/sliders/tests/helpers/SliderTestTools.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::Debug;
using DeclarativeUI::MouseOn;

namespace
{

// The modifiers steer the tool: Shift lets the mover take the target, Alt lets the controller pick
// a component, and a plain left button does neither.
const juce::ModifierKeys kShift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kPlain(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kAlt(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

/// A 200 x 100 parent holding one child at (10, 10) of `w` x 20, followed by a mover.
class MoverPanel : public ::testing::Test
{
protected:
    // The child is made with new and handed to the parent; the tests get rid of it through
    // mParent's DeleteAllChildren or DeleteChild. SetTarget comes last, when the bounds are set,
    // so the mover's rows show them at once.
    SmartComponent& Child(int w = 50)
    {
        auto* child = new SmartComponent("c");
        child->setBounds(10, 10, w, 20);
        mParent.AddChild(child);
        mParent.addAndMakeVisible(child);
        mMover.SetTarget(child);
        return *child;
    }
    // Sends a press at (5, 5) and one drag whose offset from that press is (dx, dy). No release
    // follows, so the tests see what the drag itself does.
    void ShiftDrag(SmartComponent& child, float dx, float dy)
    {
        child.mouseDown(MouseOn(child, {5, 5}, {5, 5}, kShift));
        child.mouseDrag(MouseOn(child, {5 + dx, 5 + dy}, {5, 5}, kShift));
    }
    // The row must exist, since the result of FindRow is used unchecked. Typing changes just the
    // text; the child moves when Return is sent.
    void Type(const std::string& row, const std::string& text)
    {
        mMover.FindRow(row)->SetFieldText(text);
    }
    // Return is sent from the x field whichever row was typed in. A new w is applied as well,
    // because the mover reads its rows together.
    void Return() { mMover.textEditorReturnKeyPressed(mMover.FindRow("x")->GetField()); }

    // Declared first, so JUCE is up before the components are built and goes down after they are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mParent{"parent"};
    SmartComponentMover mMover{"Component Mover"};

    // This size sets the limits the tests expect: a 50 x 20 child can go to x 200 - 50 = 150 and y
    // 100 - 20 = 80 at most.
    void SetUp() override { mParent.setSize(200, 100); }
};

// From x 10, a drag by 500 would end at 510 and is held at 200 - 50 = 150; by -500 it would end at
// -490 and is held at 0; by 30 it reaches 40 freely. For the child of width 250 the right limit
// would be 200 - 250 = -50, so the left edge wins and x is 0.
TEST_F(MoverPanel, ShiftDragStopsAtTheParentsEdgesAndIsRecordedInTheLayout)
{
    struct Case
    {
        int width;
        float dx;
        int x;
    };
    // Past the right edge: the right edges meet; past the left: 0; wider than the parent: 0.
    for (const Case c : {Case{50, 500, 150}, Case{50, -500, 0}, Case{50, 30, 40}, Case{250, 30, 0}})
    {
        // Removes the child of the previous case, so that each case starts from (10, 10). The
        // first time there is none, which is fine too.
        mParent.DeleteAllChildren();
        SmartComponent& child = Child(c.width);
        ShiftDrag(child, c.dx, 0);
        EXPECT_EQ(child.getX(), c.x) << c.width << " " << c.dx;
        // The drag also refreshes the rows, with the limited value and not the one the pointer
        // asked for.
        EXPECT_EQ(mMover.FindRow("x")->GetFieldText(), std::to_string(c.x));
        // The parent's next layout keeps the new place.
        mParent.UpdateChildrenBounds();
        // Had the drag not been recorded, the layout would have put the child back, as it does
        // after a typed move.
        EXPECT_EQ(child.getX(), c.x) << c.width << " " << c.dx;
    }
    mParent.DeleteAllChildren();
}

// The vertical twin of the test above: 10 + 500 is held at 100 - 20 = 80, 10 - 500 at 0, and 10 +
// 30 gives 40. With no sideways offset x stays 10.
TEST_F(MoverPanel, ShiftDragStopsAtTheParentsTopAndBottom)
{
    struct Case
    {
        float dy;
        int y;
    };
    // The child is 20 high in a parent 100 high.
    for (const Case c : {Case{500, 80}, Case{-500, 0}, Case{30, 40}})
    {
        mParent.DeleteAllChildren();
        SmartComponent& child = Child();
        ShiftDrag(child, 0, c.dy);
        EXPECT_EQ(child.getPosition(), juce::Point<int>(10, c.y)) << c.dy;
        EXPECT_EQ(mMover.FindRow("y")->GetFieldText(), std::to_string(c.y));
    }
    mParent.DeleteAllChildren();
}

TEST_F(MoverPanel, DragWithoutShiftMovesNothing)
{
    SmartComponent& child = Child();
    child.mouseDown(MouseOn(child, {5, 5}, {5, 5}, kPlain));
    // An offset of 40 right and 20 down, which would have fitted inside the parent, so it is the
    // missing Shift and not a limit that keeps the child in place.
    child.mouseDrag(MouseOn(child, {45, 25}, {5, 5}, kPlain));
    EXPECT_EQ(child.getPosition(), juce::Point<int>(10, 10));
    mParent.DeleteAllChildren();
}

TEST_F(MoverPanel, ArrowKeysReachTheMoverOnlyAfterAShiftPress)
{
    // False tells JUCE that the key was not used, so it can be offered elsewhere.
    EXPECT_FALSE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::rightKey))) << "no target";
    SmartComponent& child = Child();
    // The press on the target, not one on the mover, is what makes the mover ask for keyboard
    // focus.
    child.mouseDown(MouseOn(child, {5, 5}, {5, 5}, kShift));
    EXPECT_TRUE(mMover.getWantsKeyboardFocus());
    struct Case
    {
        int key;
        juce::Point<int> at;
    };
    // The cases build on one another, one pixel per key: right to (11, 10), down to (11, 11), left
    // to (10, 11), up to (10, 10). The child ends where it began, and the steps below rely on
    // that.
    for (const Case c : {Case{juce::KeyPress::rightKey, {11, 10}}, Case{juce::KeyPress::downKey, {11, 11}},
                         Case{juce::KeyPress::leftKey, {10, 11}}, Case{juce::KeyPress::upKey, {10, 10}}})
    {
        EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(c.key)));
        EXPECT_EQ(child.getPosition(), c.at) << c.key;
    }
    // A key other than an arrow is left unused even with a target set.
    EXPECT_FALSE(mMover.keyPressed(juce::KeyPress('a')));
    // An arrow's move is kept by the parent's next layout; the rows are not refreshed by keys.
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    mParent.UpdateChildrenBounds();
    EXPECT_EQ(child.getPosition(), juce::Point<int>(10, 11));
    EXPECT_EQ(mMover.FindRow("y")->GetFieldText(), "10");
    // Takes back the move down, so that y is 10 again.
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    // At the parent's left edge the left arrow stops at 0.
    child.setTopLeftPosition(0, 0);
    // The step to -1 is held at 0, yet the key still counts as used.
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(child.getX(), 0);
    // A child taller than its parent keeps its y on a sideways move; only the moved x is limited.
    child.setBounds(10, 10, 50, 150);
    // The child is 150 high in a parent of 100. Limiting y as well would pull it from 10 to 0, so
    // a sideways key would make it jump upwards.
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(child.getPosition(), juce::Point<int>(11, 10));
    child.mouseDown(MouseOn(child, {5, 5}, {5, 5}, kPlain));
    EXPECT_FALSE(mMover.getWantsKeyboardFocus()) << "a press without Shift takes the arrows away";
    mParent.DeleteAllChildren();
}

// The rows hold expressions that are worked out on Return. The new bounds are applied as a whole
// or not at all, and a bad text is logged there, while a direct ReadRowInt throws.
TEST_F(MoverPanel, ReturnAppliesTypedExpressionsAndABadTextChangesNothing)
{
    SmartComponent& child = Child();
    EXPECT_EQ(mMover.FindRow("title")->GetFieldText(), "c");
    EXPECT_EQ(mMover.FindRow("x")->GetFieldText(), "10");
    EXPECT_EQ(mMover.FindRow("y")->GetFieldText(), "10");
    EXPECT_EQ(mMover.FindRow("w")->GetFieldText(), "50");
    EXPECT_EQ(mMover.FindRow("h")->GetFieldText(), "20");
    // 10+5 gives 15; the other rows still hold 10, 50 and 20, so x alone changes.
    Type("x", "10+5");
    Return();
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(15, 10, 50, 20));
    // An empty row counts as 0 and is not an error, so the width becomes 0.
    Type("w", "");
    Return();
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(15, 10, 0, 20));
    // This text is valid, but x below is not. The width staying 0 instead of turning 7 shows that
    // one bad row holds back the good ones.
    Type("w", "7.9");
    Type("x", "10+");
    Return(); // logged; nothing escapes into the key callback
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(15, 10, 0, 20));
    // A number followed by a letter lacks an operator. ReadRowInt is called directly here because
    // Return would swallow the exception and its message.
    Type("x", "2w");
    try
    {
        (void)mMover.ReadRowInt("x");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("Unknown character or missing operator"), std::string::npos) << e.what();
    }
    // The row still holds 7.9, since the failed Return did not rewrite it. The fraction is cut
    // off, not rounded to 8.
    EXPECT_EQ(mMover.ReadRowInt("w"), 7) << "truncated";
    // A name that has no row reads as 0 instead of failing.
    EXPECT_EQ(mMover.ReadRowInt("absent"), 0);
    // Beyond the int range a value stops at its nearest end; a value that is no number reads 0.
    const struct
    {
        const char* text;
        int value;
    } outOfRange[] = {{"99999999999", INT_MAX}, {"0-99999999999", INT_MIN}, {"0/0", 0}, {"0-2.5", -2}};
    // Converting a double beyond the int range straight to int is undefined in C++, hence the held
    // ends. Negative values are written as a subtraction from 0; 0-2.5 is cut towards zero to -2,
    // not down to -3.
    for (const auto& c : outOfRange)
    {
        Type("w", c.text);
        EXPECT_EQ(mMover.ReadRowInt("w"), c.value) << c.text;
    }
    // Clearing the target empties the rows, so no numbers of a former target stay on show.
    mMover.SetTarget(nullptr);
    EXPECT_EQ(mMover.FindRow("x")->GetFieldText(), "");
    mParent.DeleteAllChildren();
}

// Drags and arrow keys survive the parent's next layout, but typed values do not: the drag records
// 10 + 30 = 40, Return puts the child at 15, and the layout brings back 40.
TEST_F(MoverPanel, ReturnIsNotRecordedInTheParentsLayout)
{
    SmartComponent& child = Child();
    ShiftDrag(child, 30, 0); // recorded at x 40
    Type("x", "15");
    Return();
    EXPECT_EQ(child.getX(), 15);
    // The parent's next layout goes back to the place the drag recorded.
    mParent.UpdateChildrenBounds();
    EXPECT_EQ(child.getX(), 40);
    mParent.DeleteAllChildren();
}

// The parent here is a plain juce::Component and not a SmartComponent, and the drag then leaves
// the child where it is.
TEST(DebugMover, APlainParentKeepsItsChildOnADragButTheRowsAreRefreshed)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::Component parent;
    parent.setSize(200, 100);
    SmartComponent child("c");
    child.setBounds(10, 10, 50, 20);
    parent.addAndMakeVisible(child);
    SmartComponentMover mover("Component Mover");
    mover.SetTarget(&child);
    child.mouseDown(MouseOn(child, {5, 5}, {5, 5}, kShift));
    // Moves the child off its place at the press, so that the rows can tell a fresh reading (30,
    // 20) from the old one (10, 10).
    child.setTopLeftPosition(30, 20); // moved by something else since the press
    // The offset is (40, 20). Applied to the place at the press it would give (50, 30), and to the
    // present one (70, 40); neither may happen.
    child.mouseDrag(MouseOn(child, {45, 25}, {5, 5}, kShift));
    EXPECT_EQ(child.getPosition(), juce::Point<int>(30, 20));
    EXPECT_EQ(mover.FindRow("x")->GetFieldText(), "30");
    EXPECT_EQ(mover.FindRow("y")->GetFieldText(), "20");
    // Lets go of the child while both objects are alive.
    mover.SetTarget(nullptr);
}

TEST_F(MoverPanel, TheTargetsDestructionLeavesNoTarget)
{
    SmartComponent& child = Child();
    // No SetTarget(nullptr) comes first: the mover has to notice the deletion by itself, or a
    // later key would reach a destroyed component.
    mParent.DeleteChild(&child);
    EXPECT_EQ(mMover.GetTarget(), nullptr);
    EXPECT_EQ(mMover.FindRow("title")->GetFieldText(), "");
}

// The panels are made 200 wide, less than a row's minimum, so the minimum decides. The 350 is what
// a row's content takes up: 100 of label and 250 of field.
TEST(DebugPanelLayout, RowsAreAtLeast350WideBelowTheTitle)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponentMover mover("Component Mover");
    SmartComponentParamEditor params("Component Param Editor");
    // Both panels are checked through their shared base; the casts give the list a single pointer
    // type, which the loop needs to deduce it.
    for (DebugComponentEditor* panel : {static_cast<DebugComponentEditor*>(&mover),
                                        static_cast<DebugComponentEditor*>(&params)})
    {
        panel->setBounds(0, 0, 200, 250);
        // Rows start under the title, which is 50 high, and follow at steps of 40: 50, 90, 130 and
        // so on.
        int y = 50;
        for (const auto& row : panel->GetRows())
        {
            EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(50, y, 350, 40)) << row->getName();
            EXPECT_TRUE(row->isVisible());
            EXPECT_EQ(row->getParentComponent(), panel);
            y += 40;
        }
        EXPECT_EQ(y, 50 + 40 * static_cast<int>(panel->GetRows().size()));
    }
    // The title takes the panel's own width of 200; the minimum is for the rows.
    EXPECT_EQ(mover.GetTitle().getBounds(), juce::Rectangle<int>(25, 0, 200, 50));
    EXPECT_EQ(mover.GetTitle().GetText(), "Component Mover");
    EXPECT_EQ(mover.GetTitle().Text().GetTextColour(), AColour::Instance().GetColour("popupmenu-text"));
    EXPECT_EQ(mover.GetTitle().Text().GetFontSize(), 16.0f);
    // Each row: its name as a left-justified label, then the field.
    for (const auto& row : mover.GetRows())
    {
        // Adds the row's name to a failure message, since the checks below are the same for every
        // row.
        SCOPED_TRACE(row->getName().toStdString());
        EXPECT_EQ(row->GetLabel().getBounds(), juce::Rectangle<int>(0, 0, 100, 40));
        EXPECT_EQ(row->GetLabel().GetText(), row->getName().toStdString());
        EXPECT_EQ(row->GetLabel().Text().GetJustification(), 1);
        EXPECT_EQ(row->GetLabel().Text().GetTextColour(), AColour::Instance().GetColour("popupmenu-text"));
        EXPECT_EQ(row->GetField().getBounds(), juce::Rectangle<int>(100, 10, 250, 20));
    }
    // The title text is not the component's name here, which is Component Param Editor.
    EXPECT_EQ(params.GetTitle().GetText(), "Param Editor");
}

TEST(DebugPanelLayout, ARowsLabelSetsNoTextSizeOfItsOwn)
{
    // The label's text takes the size of the drawables it hangs from, as any text does.
    juce::ScopedJuceInitialiser_GUI juce;
    ComponentAttributeEditor row("x");
    // The size is inherited along this link between drawables, so the test sets it by hand before
    // giving the row its size.
    row.GetLabel().SetParent(&row);
    row.Text().SetFontSize(20.0f);
    EXPECT_EQ(row.GetLabel().Text().GetFontSize(), 20.0f);
    // The label is a member of the row, so the link is taken away before the row is destroyed.
    row.GetLabel().SetParent(nullptr);
}

class ParamEditorPanel : public test::SliderFixture
{
protected:
    // Gives the text a row shows at the moment; the row must exist.
    std::string Row(const std::string& name) { return mEditor.FindRow(name)->GetFieldText(); }
    SmartComponentParamEditor mEditor{"Component Param Editor"};
};

// The first display name entered for a parameter stays. First is stored by Return; Second, entered
// by leaving the field, is not taken, and the refresh shows First again.
TEST_F(ParamEditorPanel, ShowsTheBoundParameterAndKeepsTheFirstDisplayName)
{
    // The parameter given as 7 shows up as P7 and Alt7, and its value 0.25 with four decimals as
    // 0.2500.
    test::TestSlider& slider = Make({}, {7}, 0.25f);
    mEditor.SetTarget(&slider);
    EXPECT_EQ(Row("param"), "P7");
    EXPECT_EQ(Row("val"), "0.2500");
    EXPECT_EQ(Row("display_name"), "Alt7");
    juce::TextEditor& field = mEditor.FindRow("display_name")->GetField();
    // With false the field sends no change message, so the editor hears of the text through the
    // Return call below.
    field.setText("First", false);
    mEditor.textEditorReturnKeyPressed(field);
    field.setText("Second", false);
    mEditor.textEditorFocusLost(field);
    // Rewrites the rows from the stored state, so the check does not just read back what was
    // typed.
    mEditor.UpdateFields();
    EXPECT_EQ(Row("display_name"), "First");
    // Without a target nothing is stored, even for the parameter shown last.
    test::TestSlider& other = Make({}, {8}, 0.5f);
    mEditor.SetTarget(&other);
    mEditor.SetTarget(nullptr);
    field.setText("Orphan", false);
    mEditor.textEditorReturnKeyPressed(field);
    mEditor.SetTarget(&other);
    EXPECT_EQ(Row("display_name"), "Alt8");
    // A component without parameters shows three empty rows.
    SmartComponent plain("plain");
    mEditor.SetTarget(&plain);
    // The joined text is empty just when the three rows are, so one check covers them.
    EXPECT_EQ(Row("param") + Row("val") + Row("display_name"), "");
    // The local component is destroyed before the fixture's editor, so it is let go first.
    mEditor.SetTarget(nullptr);
}

class LogLevelPanel : public ::testing::Test
{
protected:
    // Returns -1 for a category without an entry, which keeps "not set" apart from a level. The
    // configuration is copied into a local, so the iterator stays valid until the value is read.
    static int Threshold(const std::string& category)
    {
        const auto config = CLog::GetInstance().GetConfig();
        const auto it = config.categories.find(category);
        return it == config.categories.end() ? -1 : it->second;
    }
    // Writes both fields even when a text is empty, so nothing is left over from an earlier press.
    // The mouse-down alone sets off the update; no release is needed.
    void Press(const std::string& category, const std::string& level)
    {
        mEditor.GetCategoryField().SetFieldText(category);
        mEditor.GetLevelField().SetFieldText(level);
        Button& button = mEditor.GetUpdateButton();
        button.mouseDown(MouseOn(button, {5, 5}, {5, 5}));
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    LogLevelEditor mEditor{"Log Level Editor"};
};

TEST_F(LogLevelPanel, APressOnTheButtonSetsTheCategorysLevel)
{
    Press("performance", "debug");
    EXPECT_EQ(Threshold("performance"), CLog::kDebug) << "notice lines of the performance report get through";
    // The capital W makes this an unknown name, so the level falls back to error and not to
    // warning.
    Press("h141-level", "Warning");
    EXPECT_EQ(Threshold("h141-level"), CLog::kError) << "level names are exact";
    // Because the blanks count, this makes a second category, and the one without blanks keeps its
    // level.
    Press(" h141-level ", "info");
    EXPECT_EQ(Threshold(" h141-level "), CLog::kInfo) << "blanks are part of the name";
    EXPECT_EQ(Threshold("h141-level"), CLog::kError);
    Press("h141-level", "");
    EXPECT_EQ(Threshold("h141-level"), CLog::kError) << "an empty level changes nothing";
    Press("", "debug");
    // The -1 shows that no entry was made under the empty name.
    EXPECT_EQ(Threshold(""), -1);
    // CLog is shared by the whole process, so the debug level set above would otherwise stay on
    // for tests that run later.
    CLog::GetInstance().SetCategoryLevel("performance", CLog::kWarning);
}

TEST_F(LogLevelPanel, LaysOutItsRows)
{
    // Setting the bounds is enough to place the children; the test does not call
    // UpdateChildrenBounds itself. The rows take the panel's width of 500, while the button keeps
    // its fixed 250.
    mEditor.setBounds(0, 0, 500, 180);
    EXPECT_EQ(mEditor.GetTitle().getBounds(), juce::Rectangle<int>(25, 0, 500, 50));
    EXPECT_EQ(mEditor.GetCategoryField().getBounds(), juce::Rectangle<int>(50, 50, 500, 40));
    EXPECT_EQ(mEditor.GetLevelField().getBounds(), juce::Rectangle<int>(50, 90, 500, 40));
    EXPECT_EQ(mEditor.GetUpdateButton().getBounds(), juce::Rectangle<int>(150, 130, 250, 40));
    EXPECT_EQ(mEditor.GetTitle().GetText(), "Log Level Updater");
    EXPECT_EQ(mEditor.GetUpdateButton().GetText(), "Update log level");
    // A row's name and its label text come from the same constructor argument, so a renamed row
    // changes both.
    EXPECT_EQ(mEditor.GetCategoryField().getName().toStdString(), "Category");
    EXPECT_EQ(mEditor.GetCategoryField().GetLabel().GetText(), "Category");
    EXPECT_EQ(mEditor.GetLevelField().getName().toStdString(), "Level");
    EXPECT_EQ(mEditor.GetLevelField().GetLabel().GetText(), "Level");
}

TEST(DebugButton, IsHitOverItsWholeAreaWhereItsDrawingIsClear)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    SmartComponent parent{"parent"};
    ISmartComponentListener listener{"listener"};
    // Declared last, the button is destroyed first, while its parent and its listener still exist.
    std::unique_ptr<Button> button = CreateDebugButton(parent, listener, "Clear", "Clear");
    button->setBounds(0, 0, 100, 30);
    // With a clear background, a hit test that looked at the drawn pixels would miss at the
    // corner. Both the middle and the corner must count.
    button->SetBackgroundColour(juce::Colours::transparentBlack);
    EXPECT_TRUE(button->hitTest(50, 15));
    EXPECT_TRUE(button->hitTest(0, 0));
    EXPECT_EQ(button->GetText(), "Clear");
    EXPECT_EQ(button->GetOnColour(), juce::Colour(0xFF00BCFA));
    EXPECT_EQ(button->GetOffColour(), AColour::Instance().GetColour("popupmenu-bg"));
    EXPECT_EQ(button->Text().GetTextColour(), AColour::Instance().GetColour("popupmenu-text"));
}

class ControllerPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mParent.setSize(300, 300);
        // Both children get the same bounds, so a pick has to go by the component reported and not
        // by its place.
        for (const char* name : {"A", "B"})
        {
            auto* child = new SmartComponent(name);
            child->setBounds(10, 10, 50, 50);
            mParent.AddChild(child);
            mParent.addAndMakeVisible(child);
            child->AddListener(&mController);
        }
    }
    SmartComponent& Child(const std::string& name) { return *mParent.GetChild(name, false); }
    // Calls the controller's listener method directly. The component gets no mouse event, so a
    // toggle button does not flip by itself here.
    void Click(SmartComponent& c, juce::ModifierKeys mods) { mController.onSmartComponentClicked(&c, MouseOn(c, {1, 1}, {1, 1}, mods)); }
    // A pick sets two things that must agree: the debug mark and the visible highlight.
    static bool Picked(SmartComponent& c) { return c.mDebugSelected && c.IsSelectionHighlighted(); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mParent{"parent"};
    DebugController mController{nullptr, false};
};

// Three buttons of 140 with gaps of 10 take 440, which leaves 30 on either side of a width of 500:
// x is 30, 180 and 330. The panels stack as 250 + 180 + 180 = 610, and the buttons follow 20
// below.
TEST_F(ControllerPanel, ButtonsAndPanelsAreLaidOutForItsWidth)
{
    mController.setBounds(0, 0, 500, 680);
    EXPECT_EQ(mController.GetRebuildButton().getBounds(), juce::Rectangle<int>(30, 630, 140, 35));
    EXPECT_EQ(mController.GetRepaintToggle().getBounds(), juce::Rectangle<int>(180, 630, 140, 35));
    EXPECT_EQ(mController.GetWidgetEditorButton().getBounds(), juce::Rectangle<int>(330, 630, 140, 35));
    EXPECT_EQ(mController.GetMover().getBounds(), juce::Rectangle<int>(0, 0, 500, 250));
    EXPECT_EQ(mController.GetParamEditor().getBounds(), juce::Rectangle<int>(0, 250, 500, 180));
    EXPECT_EQ(mController.GetLogLevelEditor().getBounds(), juce::Rectangle<int>(0, 430, 500, 180));
    EXPECT_EQ(mController.GetRepaintToggle().GetText(), "Show Repaint Zones");
    EXPECT_TRUE(mController.GetRepaintToggle().IsToggleable());
    EXPECT_FALSE(mController.GetRebuildButton().IsToggleable());
    for (Button* button : {&mController.GetRebuildButton(), &mController.GetRepaintToggle(),
                           &mController.GetWidgetEditorButton()})
    {
        // The controller's buttons have a text size of 12, smaller than the panel titles' 16.
        EXPECT_EQ(button->Text().GetFontSize(), 12.0f) << button->GetText();
        EXPECT_EQ(button->GetOnColour(), juce::Colour(0xFF00BCFA)) << button->GetText();
        EXPECT_EQ(button->GetOffColour(), AColour::Instance().GetColour("popupmenu-bg")) << button->GetText();
        EXPECT_EQ(button->Text().GetTextColour(), AColour::Instance().GetColour("popupmenu-text"))
            << button->GetText();
    }
}

TEST_F(ControllerPanel, AltClickPicksMovesAndDropsTheSelection)
{
    SmartComponent& a = Child("A");
    SmartComponent& b = Child("B");
    Click(a, kPlain);
    EXPECT_EQ(mController.GetSelectedComponent(), nullptr) << "a plain click is the component's own";
    EXPECT_FALSE(mController.getWantsKeyboardFocus());
    Click(a, kAlt);
    EXPECT_TRUE(Picked(a));
    EXPECT_TRUE(mController.getWantsKeyboardFocus()) << "a pick takes the keys";
    EXPECT_EQ(mController.GetMover().GetTarget(), &a);
    // Picking b drops a at once, so two components are not marked together; the mover and the
    // parameter editor follow to b.
    Click(b, kAlt);
    // False for the joined condition means that neither the mark nor the highlight is left on a.
    EXPECT_FALSE(a.mDebugSelected || a.IsSelectionHighlighted());
    EXPECT_TRUE(Picked(b));
    EXPECT_EQ(mController.GetMover().GetTarget(), &b);
    EXPECT_EQ(mController.GetParamEditor().GetTarget(), &b);
    // The same one again: dropped when the timer fires.
    Click(b, kAlt);
    EXPECT_TRUE(Picked(b));
    EXPECT_TRUE(mController.isTimerRunning());
    // Called by hand, so the test need not wait for a running message loop. The callback also
    // stops the timer, so it fires once per drop.
    mController.timerCallback();
    EXPECT_FALSE(b.mDebugSelected || b.IsSelectionHighlighted());
    EXPECT_EQ(mController.GetSelectedComponent(), nullptr);
    EXPECT_EQ(mController.GetMover().GetTarget(), nullptr);
    EXPECT_FALSE(mController.isTimerRunning());
}

TEST_F(ControllerPanel, TheSelectedComponentsDestructionLeavesNoSelection)
{
    Click(Child("A"), kAlt);
    // Deletes the component while it is picked. The controller, the mover and the parameter editor
    // each hold a pointer to it, and all three must drop theirs.
    mParent.DeleteChild(&Child("A"));
    EXPECT_EQ(mController.GetSelectedComponent(), nullptr);
    EXPECT_EQ(mController.GetMover().GetTarget(), nullptr);
    EXPECT_EQ(mController.GetParamEditor().GetTarget(), nullptr);
}

// No root view has been set, so the buttons have nothing to act on. The clicks must pass without a
// crash, and a plain click on a button must not count as a pick.
TEST_F(ControllerPanel, ButtonsWithoutARootViewDoNothing)
{
    Click(mController.GetRebuildButton(), kPlain);
    Click(mController.GetRepaintToggle(), kPlain);
    Click(mController.GetWidgetEditorButton(), kPlain);
    EXPECT_EQ(mController.GetSelectedComponent(), nullptr);
}

} // namespace

namespace
{

TEST_F(ControllerPanel, RebuildStartsTheRootViewsRebuildAndTheToggleSwitchesTheRepaintZones)
{
    DeclarativeUI::ViewComp view("DEVAZ_VIEW_COMP");
    DeclarativeUI::BaseView base(nullptr, &view, true);
    mController.SetRootView(&base);
    // The click just marks the rebuild as pending, and that is what the check looks at.
    Click(mController.GetRebuildButton(), kPlain);
    EXPECT_TRUE(base.IsRebuildPending());
    Button& toggle = mController.GetRepaintToggle();
    // The order true, false, true covers switching on, off and on again, so a flag that could be
    // set but not cleared would show.
    for (const bool on : {true, false, true})
    {
        toggle.SetToggleState(on); // a click has flipped it when the listeners hear of it
        Click(toggle, kPlain);
        EXPECT_EQ(view.GetFlashRepaints(), on);
    }
    // The view and its base are locals and are destroyed before the fixture's controller, so the
    // controller's pointer is cleared first.
    mController.SetRootView(nullptr);
}

} // namespace
