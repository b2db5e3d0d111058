// The rivoz roll edited with the real pointer in a window of a virtual X display: hovering a
// note picks the move mode, a drag moves the note and the release writes it; a click on an
// empty cell adds a note.

#include "jucecorvanelib/src/widgets/sequencing/RivozRoll.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "jucecorvanelib/src/widgets/tests/helpers/FakeInput.h"
#include "jucecorvanelib/src/widgets/tests/helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using test::FakeInput;
using test::InputDisplay;
using test::Settle;
using test::WaitFor;

// One grid goes through both gestures in turn: the note starts at row 1, step 1, the drag takes it
// to row 2, step 4, and the click then adds a second one at row 3, step 7. The 160 x 80 roll has 8
// steps and 4 rows, so a cell is 20 x 20 pixels and the points used are cell centres: (90, 50) is
// step 90 / 20 = 4, row 50 / 20 = 2.
TEST(RivozRollDisplay, TheRealPointerMovesANoteAndAddsOne)
{
    InputDisplay rig;
    SKIP_WITHOUT_INPUT_DISPLAY(rig);
    FakeInput& input = rig.input;
    SmartComponent root("root");
    root.setBounds(40, 40, 200, 100);
    WidgetTestBuilder builder(&root);
    for (const std::int32_t id : {600, 601, 602})
        builder.mTable.mRows[id] = {FakeParameter::Kind::Continuous, "P", 0, 0.0f, 0.0f, {}};
    std::vector<float> cells(4 * 8, 0.0f);
    // The grid is stored row after row, step + row * 8, so this is index 9: row 1, step 1. At()
    // takes the row first.
    cells[1 + 1 * 8] = 1.0f;
    std::vector<std::uint8_t> bytes(cells.size() * sizeof(float));
    std::memcpy(bytes.data(), cells.data(), bytes.size());
    builder.mTable.mRows[603] = {FakeParameter::Kind::Data, "Notes", 0, 0.0f, 0.0f, bytes};
    ASSERT_TRUE(builder.BuildText(R"(<rootnode><components x="0" y="0" w="200" h="100">
        <pianoroll title="roll" x="0" y="0" w="160" h="80" rows-count="4" steps-count="8">
          <multiple_params title="IsRunning" param="600"/><multiple_params title="PositionPointerCurrentStep" param="601"/>
          <multiple_params title="PositionPointerInStep" param="602"/><multiple_params title="SequencerState" param="603"/>
        </pianoroll></components></rootnode>)"))
        << builder.GetLastError();
    auto& roll = dynamic_cast<RivozRoll&>(*builder.FindComponent("roll"));
    ASSERT_EQ(roll.GetNotes().At(1, 1), 1.0f);
    root.addToDesktop(0);
    root.setVisible(true);
    ASSERT_TRUE(WaitFor([&] { return root.isShowing(); }));

    // The fake pointer works in screen coordinates and the window sits at (40, 40), so each roll
    // position is converted first.
    const auto screen = [&](int x, int y) { return roll.localPointToGlobal(juce::Point<int>(x, y)); };
    input.Move(screen(30, 30));
    // The press has to wait for the hover to select the move mode, because the drag below relies
    // on it.
    ASSERT_TRUE(WaitFor([&] { return roll.GetMouseMode() == RollMouseMode::Move; }));
    input.Press(screen(30, 30));
    Settle();
    input.Move(screen(90, 50));
    Settle();
    input.Release();
    ASSERT_TRUE(WaitFor([&] { return roll.GetNotes().At(2, 4) == 1.0f; }));
    EXPECT_EQ(roll.GetNotes().At(1, 1), 0.0f);
    std::vector<float> stored(cells.size());
    // Reads the parameter row itself, since the roll's own notes would not show that the edit
    // reached it.
    std::memcpy(stored.data(), builder.mTable.Find(603)->mData.data(), bytes.size());
    EXPECT_EQ(stored[4 + 2 * 8], 1.0f) << "the release wrote the grid";

    input.Move(screen(150, 70));
    Settle();
    input.Click(screen(150, 70));
    EXPECT_TRUE(WaitFor([&] { return roll.GetNotes().At(3, 7) == 1.0f; })) << "a click adds a one-step note";
    root.removeFromDesktop();
    // The builder is declared after the root and so destroyed before it; deleting the children
    // here lets them go while its parameter table still exists.
    root.DeleteAllChildren();
}

} // namespace
