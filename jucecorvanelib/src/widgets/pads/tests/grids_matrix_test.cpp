// Matrix rows and their grid built from GUI documents: the mask, clicks that toggle bits of the
// bit-set parameter (each one gesture), the grid lines and the hover cross, and the pixels.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/pads/MatrixHighlight.h"
#include "jucecorvanelib/src/widgets/pads/MatrixLine.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

using DeclarativeUI::RecordingController;
using DeclarativeUI::WritePng;

// Red and blue cells stand apart from the green grid lines, so a single pixel tells what was drawn
// on top.
constexpr juce::uint32 kOn = 0xFFFF0000u;
constexpr juce::uint32 kOff = 0xFF0000FFu;

class MatrixTest : public PadChainGui
{
protected:
    // Images and recording come first, because the documents built by Grid need both.
    MatrixTest()
    {
        WritePng(mTree.Path("images/cellOn.png"), 20, 20, juce::Colour(kOn));
        WritePng(mTree.Path("images/cellOff.png"), 20, 20, juce::Colour(kOff));
        RecordGestures();
    }
    /// Rows of 100 x 20 on the bit-set parameters 800.. (0..2^24-1) inside a highlight grid.
    MatrixHighlight& Grid(const std::vector<std::string>& rowAttributes, const std::string& gridAttributes = "columns=\"4\"")
    {
        // Row i gets the title row i, the parameter 800 + i and the place y = 20 * i. The helpers
        // below find rows and controllers by the same numbering.
        std::string rows;
        for (std::size_t i = 0; i < rowAttributes.size(); ++i)
            rows += "<matrixline title=\"row" + std::to_string(i) + "\" x=\"0\" y=\"" + std::to_string(20 * i) +
                    "\" w=\"100\" h=\"20\" param=\"" + std::to_string(800 + i) + "\" img-path=\"images/cell\" " +
                    rowAttributes[i] + "/>";
        BuildOrFail("<matrixhighlight title=\"grid\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" color=\"#FF00FF00\" "
                    "hl-color=\"#FFFFFFFF\" " + gridAttributes + ">" + rows + "</matrixhighlight>");
        // The controllers can be reached only through the built rows, so the range is set after
        // the build. 16777215 is 24 bits all set, and a float still holds every whole number up to
        // there exactly.
        for (std::size_t i = 0; i < rowAttributes.size(); ++i)
            Controller(static_cast<int>(i)).mMapping.SetRange(0.0f, 16777215.0f);
        TakeGestures();
        return Find<MatrixHighlight>("grid");
    }
    MatrixLine& Line(int row) { return Find<MatrixLine>("row" + std::to_string(row)); }
    RecordingController& Controller(int row)
    {
        // The static cast is unchecked and holds only for recording controllers, which is why the
        // constructor calls RecordGestures.
        return static_cast<RecordingController&>(Line(row).GetParameterController(800 + row));
    }
    // Adding 0.5 before the cut rounds to the nearest integer. The trip through the normalised
    // float can end just below a whole number, and cutting alone would then lose a bit.
    int Bits(int row) { return static_cast<int>(Controller(row).mMapping.NormalizedToValue(Controller(row).mValue) + 0.5f); }
    void ClickCell(int row, int cell)
    {
        MatrixLine& line = Line(row);
        // Ten pixels into a 20 pixel cell is its middle. Four columns in 100 pixels have a spacing
        // of 80 / 3 = 26.67, so cell 2 is clicked at 63.3.
        const float x = line.GetSpacing() * static_cast<float>(cell) + 10.0f;
        Click(line, x, 10.0f);
    }
};

TEST_F(MatrixTest, MaskKeepsItsLowestBitsAndClicksToggleOnlyItsCells)
{
    Grid({"", "nb-column=\"4\" mask=\"0xFF\"", "nb-column=\"30\" mask=\"0xFF\"", "nb-column=\"4\" mask=\"012\""});
    struct Case
    {
        int row;
        int mask;
    };
    // Row 1 keeps the four low bits of 0xFF, one for each column. In row 3 the leading zero makes
    // 012 octal, so it is 10 and stands for the cells 1 and 3. The row with 30 columns ends up
    // with no cell.
    for (const Case c : {Case{0, 0}, Case{1, 0xF}, Case{2, 0}, Case{3, 012}})
        EXPECT_EQ(Line(c.row).GetMask(), c.mask) << c.row;
    ClickCell(0, 1);
    EXPECT_EQ(Bits(0), 0) << "no mask, no cell";
    ClickCell(1, 2);
    EXPECT_EQ(Bits(1), 4);
    // The expected text uses the stored value, so this compares only the shape of the gesture. The
    // number itself is checked by Bits above.
    EXPECT_EQ(TakeGestures(), (Journal{"begin 801", "set 801 " + std::to_string(Controller(1).mValue) + " notify", "end 801"}))
        << "a click is one gesture";
    // Cell 0 adds 1 to the 4 already there: a click changes its own bit and keeps the others.
    ClickCell(1, 0);
    EXPECT_EQ(Bits(1), 5);
    ClickCell(1, 0);
    ClickCell(1, 2);
    EXPECT_EQ(Bits(1), 0) << "two clicks on a cell restore it";
}

// The bit set is the nearest integer of the plain value: a value that falls short of 5 still
// holds bits 0 and 2, and a click on cell 1 adds bit 1 to them.
TEST_F(MatrixTest, TheBitSetIsTheNearestIntegerOfThePlainValue)
{
    Grid({"nb-column=\"4\" mask=\"0xF\""});
    // Written straight into the controller, since a click could only store whole bit sets. Cutting
    // 4.7 to 4 would give 6 after the click instead of 7.
    Controller(0).mValue = 4.7f / 16777215.0f;
    ASSERT_LT(Controller(0).mMapping.NormalizedToValue(Controller(0).mValue), 5.0f);
    ClickCell(0, 1);
    EXPECT_EQ(Bits(0), 7);
}

TEST_F(MatrixTest, AClickCountsAQuarterCellAheadOfThePointer)
{
    Grid({"nb-column=\"4\" mask=\"0xF\""});
    MatrixLine& line = Line(0);
    const float spacing = line.GetSpacing();
    // The two clicks below are a quarter cell before the edge, so they need columns wide enough to
    // stay clear of the next one.
    ASSERT_GT(spacing, 10.0f);
    // Cells of 20: a click 5 pixels before column k's edge already picks column k.
    for (int k = 1; k < 4; ++k)
    {
        // The first whole pixel that counts for column k. For k = 1 it is 26.67 - 5 = 21.67, so
        // 22: x 22 toggles cell 1 and x 21 still toggles cell 0, though both lie between the drawn
        // cells.
        const float edge = std::ceil(spacing * static_cast<float>(k) - 5.0f);
        Click(line, edge, 10.0f);
        EXPECT_EQ(Bits(0), 1 << k) << "at " << edge;
        // A second click at the same place clears the bit, so each check starts from 0.
        Click(line, edge, 10.0f);
        Click(line, edge - 1.0f, 10.0f);
        EXPECT_EQ(Bits(0), 1 << (k - 1)) << "at " << edge - 1.0f;
        Click(line, edge - 1.0f, 10.0f);
        ASSERT_EQ(Bits(0), 0);
    }
}

TEST_F(MatrixTest, AMaskOfNoCellIsReportedAndNoMaskIsNot)
{
    // The capture starts before the build, because the warnings are given while the rows are
    // created.
    LogCapture log({"description"});
    Grid({"nb-column=\"4\" mask=\"cells\"", "nb-column=\"4\" mask=\"0\"", "nb-column=\"4\"", "nb-column=\"4\" mask=\"5\""});
    EXPECT_TRUE(log.HasLocatedMessage("description", CLog::kWarning, "Create", "unknown mask :cells"));
    EXPECT_TRUE(log.HasLocatedMessage("description", CLog::kWarning, "Create", "unknown mask :0"));
    const std::vector<std::string> lines = log.Lines();
    // The count catches a third warning, which the two searches above would not notice.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("unknown mask") != std::string::npos; }),
              2)
        << "neither the row without a mask nor the mask 5";
}

TEST_F(MatrixTest, ADisabledRowIgnoresClicksAndMoves)
{
    MatrixHighlight& grid = Grid({"nb-column=\"4\" mask=\"15\"", "nb-column=\"4\" mask=\"15\""});
    MatrixLine& second = Line(1);
    second.setEnabled(false);
    ClickCell(1, 2);
    EXPECT_EQ(Bits(1), 0);
    EXPECT_TRUE(TakeGestures().empty()) << "no gesture either";
    // The event is handed straight to the row, so it is the row itself that has to check whether
    // it is enabled.
    second.mouseMove(At(second, 64.0f, 5.0f, 64.0f, 5.0f, juce::ModifierKeys()));
    EXPECT_EQ(grid.GetCurrentColumn(), 0) << "the cross stays where it was";
    EXPECT_EQ(grid.GetCurrentRowY(), 0);
    second.setEnabled(true);
    ClickCell(1, 2);
    EXPECT_EQ(Bits(1), 4) << "enabled again, the click toggles";
}

TEST_F(MatrixTest, GridCrossStartsAtColumnZeroAndFollowsTheRows)
{
    MatrixHighlight& grid = Grid({"nb-column=\"4\" mask=\"15\"", "nb-column=\"4\" mask=\"15\""});
    // Column lines run through the middle of the cells: 26.67 * k + 10, cut to a whole number, so
    // 36.67 becomes 36. The rows are listed by their top edges.
    EXPECT_EQ(grid.GetColumnX(), (std::vector<int>{10, 36, 63, 90}));
    EXPECT_EQ(grid.GetRowY(), (std::vector<int>{0, 20}));
    EXPECT_EQ(grid.GetCurrentColumn(), 0);
    EXPECT_EQ(grid.GetCurrentRowY(), 0);
    MatrixLine& second = Line(1);
    second.mouseMove(At(second, 64.0f, 5.0f, 64.0f, 5.0f, juce::ModifierKeys()));
    EXPECT_EQ(grid.GetCurrentColumn(), 2);
    EXPECT_EQ(grid.GetCurrentRowY(), 20);
    // This fits the quarter cell lead of the clicks: (104 + 5) / 26.67 = 4.09, one past the last
    // index 3. The x alone would still be in column 3.
    second.mouseMove(At(second, 104.0f, 5.0f, 104.0f, 5.0f, juce::ModifierKeys()));
    EXPECT_EQ(grid.GetCurrentColumn(), -1) << "past the last column";

    // The grid's own listeners get the row's move unchanged, in the row's coordinates.
    struct MoveRecorder : DeclarativeUI::ISmartComponentListener
    {
        void onSmartComponentMouseMove(DeclarativeUI::SmartComponent*, const juce::MouseEvent& e) override
        {
            position = e.position;
            source = e.eventComponent;
        }
        // Starts at a place no event here uses, so a move that never arrives is noticed.
        juce::Point<float> position{-1.0f, -1.0f};
        juce::Component* source = nullptr;
    } recorder;
    grid.AddListener(&recorder);
    second.mouseMove(At(second, 64.0f, 5.0f, 64.0f, 5.0f, juce::ModifierKeys()));
    // The recorder is a local object, so it is taken off the grid's list before it goes out of
    // scope.
    grid.RemoveListener(&recorder);
    // In the grid's coordinates the same point would be (64, 25), as the row starts at y 20.
    EXPECT_EQ(recorder.position, juce::Point<float>(64.0f, 5.0f));
    EXPECT_EQ(recorder.source, &second);
}

TEST_F(MatrixTest, ARowNotSendingTheMouseToItsParentLeavesTheGridAlone)
{
    struct Case
    {
        const char* attributes;
        bool followed;
    };
    // The first case leaves the attribute out and shows that a row passes the mouse on by default.
    for (const Case& c : {Case{"nb-column=\"4\"", true}, Case{"nb-column=\"4\" mouse-to-parent=\"0\"", false}})
    {
        MatrixHighlight& grid = Grid({"nb-column=\"4\"", c.attributes});
        MatrixLine& second = Line(1);
        second.mouseEnter(At(second, 64.0f, 5.0f, 64.0f, 5.0f, juce::ModifierKeys()));
        EXPECT_EQ(grid.IsGridHovered(), c.followed) << c.attributes;
        second.mouseMove(At(second, 64.0f, 5.0f, 64.0f, 5.0f, juce::ModifierKeys()));
        // Column 0 and y 0 are also the grid's starting values, so in the second case they mean
        // that nothing was changed.
        EXPECT_EQ(grid.GetCurrentColumn(), c.followed ? 2 : 0) << c.attributes;
        EXPECT_EQ(grid.GetCurrentRowY(), c.followed ? 20 : 0) << c.attributes;
        // y 25 is below the row's height of 20, so the pointer has really left it.
        second.mouseExit(At(second, 64.0f, 25.0f, 64.0f, 5.0f, juce::ModifierKeys()));
        EXPECT_FALSE(grid.IsGridHovered()) << c.attributes;
    }
}

TEST_F(MatrixTest, TheCrossShowsInTheHighlightColourOnlyWhileHovered)
{
    // The black background holds no red or green, so any such part in a pixel comes from a line.
    MatrixHighlight& grid = Grid({"nb-column=\"4\"", "nb-column=\"4\""}, "columns=\"4\" bg-color=\"#FF000000\"");
    struct Spot
    {
        int x, y;
        const char* what;
    };
    // At first the cross stands at column 0 (x = 10) and at y = rowHeight div 2 = 10, over the
    // green grid lines.
    const Spot spots[] = {{50, 10, "the row line"}, {10, 5, "the column line"}};
    const juce::Image plain = Paint(grid);
    for (const Spot& s : spots)
    {
        EXPECT_GT(plain.getPixelAt(s.x, s.y).getGreen(), 0) << s.what;
        EXPECT_EQ(plain.getPixelAt(s.x, s.y).getRed(), 0) << s.what << ": transparent white while not hovered";
    }
    grid.mouseEnter(At(grid, 50, 10, 50, 10, juce::ModifierKeys()));
    const juce::Image hovered = Paint(grid);
    // The test asks for more than a threshold instead of full white, so it does not depend on how
    // a line's edge is blended.
    for (const Spot& s : spots)
        EXPECT_GT(hovered.getPixelAt(s.x, s.y).getRed(), 60) << s.what << ": the white hl-color";
    EXPECT_EQ(hovered.getPixelAt(50, 5).getRed(), 0) << "off the cross";
    grid.mouseExit(At(grid, 150, 10, 150, 10, juce::ModifierKeys()));
    // The same point as before entering, which shows that the highlight does not stay behind.
    EXPECT_EQ(Paint(grid).getPixelAt(50, 10).getRed(), 0) << "left again";
}

TEST_F(MatrixTest, FewerThanTwoColumnsDrawNoColumnLineButTheCells)
{
    // With one column there is no distance between columns to compute, since the free width would
    // be divided by 0. The second row has no mask and so no cell that could hide a line at x 10.
    MatrixHighlight& grid = Grid({"nb-column=\"1\" mask=\"1\"", "nb-column=\"1\""}, "columns=\"1\" bg-color=\"#FF000000\"");
    const juce::Image image = Paint(grid);
    EXPECT_EQ(image.getPixelAt(5, 10).getARGB(), kOff) << "the single cell";
    EXPECT_EQ(image.getPixelAt(10, 25).getGreen(), 0) << "no column line through the empty second row";
}

TEST_F(MatrixTest, PixelsShowOnAndOffCellsWhereTheSpacingPutsThem)
{
    // 0xD has the bits 0, 2 and 3, so cell 1 is left open and shows what lies behind the row.
    MatrixHighlight& grid = Grid({"nb-column=\"4\" mask=\"0xD\""}, "columns=\"4\" bg-color=\"#FF000000\"");
    ClickCell(0, 2);
    const juce::Image image = Paint(grid);
    KeepWidgetSnapshot(image, "matrix_row");
    EXPECT_EQ(image.getPixelAt(3, 3).getARGB(), kOff) << "cell 0 off";
    EXPECT_EQ(image.getPixelAt(29, 3).getARGB(), 0xFF000000u) << "cell 1 is masked out";
    // Each cell is read 3 pixels from its left edge: 53.33 starts cell 2, so x 56 is inside it.
    // Cell 1 is read the same way, at 29.
    EXPECT_EQ(image.getPixelAt(56, 3).getARGB(), kOn) << "cell 2 switched on at x = 53";
    EXPECT_EQ(image.getPixelAt(83, 3).getARGB(), kOff) << "cell 3 at x = 80";
    // x 36 is the line of column 1. The rows are drawn over the grid, so the line can be seen only
    // where no cell covers it.
    EXPECT_GT(image.getPixelAt(36, 3).getGreen(), 0) << "the column line through the masked cell";
}

TEST_F(MatrixTest, MissingImageIsRefused)
{
    // Here img-on names a complete file, while img-path in the other tests is a beginning to which
    // On.png and Off.png are added.
    ExpectLocatedText(Build("<matrixline title=\"m\" x=\"0\" y=\"0\" w=\"100\" h=\"20\" param=\"800\" "
                            "img-on=\"images/none.png\"/>"),
                      "Can't find image images/none.png for matrixline m",
                      "jucecorvanelib/src/widgets/MatrixLine");
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
