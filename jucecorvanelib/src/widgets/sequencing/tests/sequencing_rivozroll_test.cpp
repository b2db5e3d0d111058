// The rivoz roll built from GUI documents over data parameters: construction checks, what the
// model shows (per drawing layer, in pixels), the signals, and the mouse and key editing with
// the writes a release makes.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/sequencing/RivozRoll.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <tuple>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Exercises a step-grid roll from the outside: a test builds it from an XML document over numbered
// parameters, feeds it values through the model or calls its mouse and key handlers directly, then
// compares the roll's getters, the stored parameter data, the emitted signals or drawn pixels. The
// fixture below holds the shared steps, and its flags have to be set before a roll is made because
// they shape the build. Grids travel as raw float blocks, row after row, so cell (row, column) is
// float number column + row x steps. Pixel positions rest on a 160 x 80 roll, where 4 rows by 8
// steps gives cells of 20 x 20.
constexpr std::int32_t kRunning = 2000, kStep = 2001, kInStep = 2002, kNotes = 2003, kP1 = 2004, kP2 = 2005,
                       kTrack = 2006, kPoly = 2007, kOnOff = 2008;
// The colours all differ, so a single pixel tells which drawing layer is on top at that point.
// Colours() spells the same values as attributes; change both together.
const juce::Colour kDark{0xFF300000u}, kLight{0xFF003000u}, kInactive{0xFF000030u}, kLines{0xFF505050u},
    kNote{0xFFC0C000u}, kEdited{0xFFFF00FFu}, kMarker{0xFF00FFFFu}, kPlayback{0xFFFF8000u};

// The role name goes into the title and the parameter id into param, so one id can be bound to
// different roles from test to test.
std::string Param(const char* role, std::int32_t id)
{
    return std::string("<multiple_params title=\"") + role + "\" param=\"" + std::to_string(id) + "\"/>";
}
// The four roles a roll refuses to build without. The construction tests leave two of them out and
// expect an error that names all four, not just the absent ones.
std::string BaseParams()
{
    return Param("IsRunning", kRunning) + Param("PositionPointerCurrentStep", kStep) +
           Param("PositionPointerInStep", kInStep) + Param("SequencerState", kNotes);
}
// Copies the floats byte for byte, so the block has the machine's own float layout and 4 bytes per
// value: a 4 x 8 grid becomes 128 bytes.
std::vector<std::uint8_t> Floats(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}
std::vector<float> FromBytes(const std::vector<std::uint8_t>& bytes)
{
    // The count is rounded down to whole floats and the copy length is taken from it, so a block
    // with a few bytes too many is never read into a partial value.
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

// Fixture for tests on one roll at a time. Make may be called again within a test; from then on
// the tests work with the newest reference only, and SetNotes follows the newest grid size.
class RollGui : public PadChainGui
{
protected:
    /// A roll "roll" of `rows` x `steps` over 160 x 80 pixels, with data grids for notes and
    /// both values (rows x steps floats each) and the plain roles as table rows.
    RivozRoll& Make(int rows, int steps, const std::string& attributes = "", const std::string& extraParams = "")
    {
        // SetNotes reads these to size and index its block, so it can only be used after Make, not
        // after a plain Build.
        mRows = rows;
        mSteps = steps;
        // Byte count of one grid, the size the roll checks at construction: 4 x 8 x 4 = 128.
        const std::size_t grid = static_cast<std::size_t>(rows * steps) * sizeof(float);
        // Table rows for the grids are added only when nothing is recorded. With recording on, the
        // same three ids get their sizes through the builder hook further down, and Stored has no
        // row of theirs to read.
        for (const std::int32_t id : {kNotes, kP1, kP2})
            if (!mRecorded)
                AddData(id, "Grid" + std::to_string(id), std::vector<std::uint8_t>(grid, 0));
        AddContinuous(kRunning, "Running");
        AddContinuous(kStep, "Step");
        AddContinuous(kInStep, "InStep");
        // The list has one item per possible length and starts on the last one. Item i stands for
        // i + 1 steps: the layer test sets item 4 and finds the marker at the end of step 5.
        AddDiscrete(kTrack, "TrackLength", steps, steps - 1);
        AddContinuous(kOnOff, "OnOff", 1.0f);
        if (mRecorded)
            mPrepareBuilder = [grid](WidgetTestBuilder& builder) {
                // Recording journals the begin, data and end of each write, which lets a test
                // check their order and number and not just the final content.
                builder.mParameters.mRecordGestures = true;
                for (const std::int32_t id : {kNotes, kP1, kP2})
                    builder.mParameters.mDataSizes[id] = static_cast<int>(grid);
            };
        // The notes grid is bound through BaseParams in any case, as it is mandatory. The two
        // value grids can be left out with the unbind flags, to see how the roll behaves without
        // them.
        BuildOrFail(Xml(rows, steps, attributes,
                        BaseParams() + (mUnbindParam1 ? "" : Param("SequencerParam1State", kP1)) +
                            (mUnbindParam2 ? "" : Param("SequencerParam2State", kP2)) +
                            Param("TrackLength", kTrack) + Param("OnOff", kOnOff) + extraParams));
        // Drops whatever the build itself journaled, so that a test sees only the writes its own
        // gestures cause.
        mBuilder->mParameters.mJournal.clear();
        return Find<RivozRoll>("roll");
    }
    static std::string Xml(int rows, int steps, const std::string& attributes, const std::string& params)
    {
        return "<pianoroll title=\"roll\" x=\"0\" y=\"0\" w=\"160\" h=\"80\" rows-count=\"" + std::to_string(rows) +
               "\" steps-count=\"" + std::to_string(steps) + "\" " + attributes + ">" + params + "</pianoroll>";
    }
    /// Sets the note grid through the model: (row, column, length) triples.
    void SetNotes(const std::vector<std::tuple<int, int, float>>& notes)
    {
        // The block starts out all zero, and zero means no note, so a call replaces the whole grid
        // instead of adding to it.
        std::vector<float> cells(static_cast<std::size_t>(mRows * mSteps), 0.0f);
        for (const auto& [row, column, length] : notes)
            cells[static_cast<std::size_t>(column + row * mSteps)] = length;
        // Goes in through the table like any model change. A new note block resets the roll's
        // current cell, so a test that needs a current cell clicks after this call, not before.
        mBuilder->mTable.SetData(kNotes, Floats(cells));
    }
    /// The note grid as the parameter holds it.
    std::vector<float> Stored(std::int32_t id = kNotes) { return FromBytes(Row(id).mData); }
    // Reads the roll's own working copy. Stored reads the parameter instead, so comparing the two
    // tells an edit in progress from one that has been written.
    float NoteOf(const RivozRoll& roll, int row, int column) const { return roll.GetNotes().At(row, column); }
    /// The centre of a cell (20 x 20 pixels in the 160 x 80 roll of 4 x 8).
    juce::Point<float> Centre(const RivozRoll& roll, int row, int column, float dx = 0.5f) const
    {
        // Cell sizes come from the roll's own step and row counts, so the helper also fits other
        // shapes: 8 rows give cells 10 high, 16 steps give cells 10 wide.
        const float colW = 160.0f / static_cast<float>(roll.GetSteps());
        const float rowH = 80.0f / static_cast<float>(roll.GetRows());
        // dx picks the place across the cell: in column 2, 0.1 gives x 42 on the left edge, 0.5
        // gives 50 and 0.9 gives 58 on the right edge. The fixed 0.6 puts row 1 at y 32, below the
        // top quarter that drags values.
        return {(static_cast<float>(column) + dx) * colW, (static_cast<float>(row) + 0.6f) * rowH};
    }
    /// Hover then press, drag and release.
    void Gesture(RivozRoll& roll, juce::Point<float> from, juce::Point<float> to,
                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The hover decides the mouse mode, such as move, resize or value drag, and the press then
        // acts on it. Without this step the mode would be left over from an earlier event.
        roll.mouseMove(At(roll, from.x, from.y, from.x, from.y, juce::ModifierKeys()));
        Drag(roll, from, to, mods);
    }
    void HoverClick(RivozRoll& roll, juce::Point<float> at,
                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // A plain Click skips the hover and leaves the mode as it was; tests choose between the
        // two on purpose.
        roll.mouseMove(At(roll, at.x, at.y, at.x, at.y, juce::ModifierKeys()));
        Click(roll, at.x, at.y, mods);
    }

    // Zero until Make runs. Tests that build their document directly leave them alone and do not
    // call SetNotes.
    int mRows = 0, mSteps = 0;
    /// The grids go to journaling controllers instead of the table.
    bool mRecorded = false;
    /// The value roles left unbound in the rolls made from now on.
    bool mUnbindParam1 = false, mUnbindParam2 = false;
};

// Attribute text matching the colour constants above, one attribute per drawing layer. It ends in
// a space so that more attributes can be appended.
std::string Colours()
{
    return "bg-dark=\"0xFF300000\" bg-light=\"0xFF003000\" col-inactive-color=\"0xFF000030\" "
           "lines-color=\"0xFF505050\" steps-color=\"0xFFC0C000\" edited-note-color=\"0xFFFF00FF\" "
           "track-length-color=\"0xFF00FFFF\" playback-line-color=\"0xFFFF8000\" ";
}

// ---- construction ------------------------------------------------------------------------------

TEST_F(RollGui, ConstructionChecksRolesSizesConflictsAndCaps)
{
    // Sizes are picked to pass or fail against a 4 x 8 roll: the notes have the right 128 bytes,
    // the first value grid has only 12, and the track lengths have 16, one float for each of 4
    // rows.
    AddData(kNotes, "Notes", std::vector<std::uint8_t>(4 * 8 * 4, 0));
    AddData(kP1, "Short", std::vector<std::uint8_t>(12, 0));
    AddData(kTrack, "Lengths", std::vector<std::uint8_t>(16, 0));
    // The positions are plain values here, not blocks. That is right for an ordinary roll and is
    // what makes the polyrhythm case with a valid track length fail on the current step.
    for (const std::int32_t id : {kRunning, kStep, kInStep, kPoly})
        AddContinuous(id, "P");
    const std::string grid = "rows-count=\"4\" steps-count=\"8\" ";
    const auto roll = [](const std::string& attributes, const std::string& params) {
        return "<pianoroll title=\"roll\" x=\"0\" y=\"0\" w=\"160\" h=\"80\" " + attributes + ">" + params +
               "</pianoroll>";
    };
    // Each pair is a document and a piece of the error it must give; an empty text means it must
    // build. Expected sizes are rows x steps x 4, so 2 x 8 asks for 64 bytes and 129 x 8 for 4128,
    // while the unreadable step count yields 0.
    const std::pair<std::string, std::string> cases[] = {
        {roll(grid, BaseParams()), ""},
        {roll(grid, Param("IsRunning", kRunning) + Param("SequencerState", kNotes)),
         "Rivoz Roll : unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep, "
         "PositionPointerInStep, SequencerState"},
        {roll(grid, BaseParams() + Param("Velocity", kP1)), "roll : unsupported parameter Velocity"},
        {roll(grid, BaseParams() + Param("SequencerParam1State", kP1)),
         "Rivoz Roll : Parameter SequencerParam1State expected size is 128"},
        {roll("rows-count=\"2\" steps-count=\"8\"", BaseParams()),
         "Rivoz Roll : Parameter SequencerState expected size is 64"},
        {roll(grid, BaseParams() + Param("SequencerPolyrhythm", kPoly)),
         "Rivoz Roll Polyrhythm : Parameter TrackLength mandatory"},
        {roll(grid, BaseParams() + Param("SequencerPolyrhythm", kPoly) + Param("TrackLength", kTrack)),
         "Rivoz Roll : Parameter PositionPointerCurrentStep expected size is 16"},
        {roll(grid + "free-draw=\"1\" multi-select=\"1\" max-steps-per-column=\"1\"", BaseParams()),
         "roll : can't have both free-draw mode and multiselect"},
        {roll(grid + "free-draw=\"1\"", BaseParams()), "roll : can't be both polyphonic and free-draw mode"},
        // No rows or no steps is a size like any other: only the grid's byte count decides.
        {roll("rows-count=\"0\" steps-count=\"8\"", BaseParams()),
         "Rivoz Roll : Parameter SequencerState expected size is 0"},
        {roll("rows-count=\"129\" steps-count=\"8\"", BaseParams()),
         "Rivoz Roll : Parameter SequencerState expected size is 4128"},
        {roll("rows-count=\"4x\" steps-count=\"abc\"", BaseParams()),
         "Rivoz Roll : Parameter SequencerState expected size is 0"},
        // Sizes that would allocate per-row arrays beyond reason, or are negative, are refused.
        {roll("rows-count=\"262145\" steps-count=\"0\"", BaseParams()), "Rivoz Roll : rows-count out of range 262145"},
        {roll("rows-count=\"2147483647\" steps-count=\"8\"", BaseParams()),
         "Rivoz Roll : rows-count out of range 2147483647"},
        {roll("rows-count=\"4\" steps-count=\"262145\"", BaseParams()), "Rivoz Roll : steps-count out of range 262145"},
        {roll("rows-count=\"-1\" steps-count=\"8\"", BaseParams()), "Rivoz Roll : rows-count out of range -1"},
        // The voice limit only caps the notes that start in one column: any value builds.
        {roll(grid + "max-steps-per-column=\"200\"", BaseParams()), ""},
    };
    for (const auto& [xml, expected] : cases)
    {
        const std::string error = Build(xml);
        // The empty case needs its own branch: searching for an empty text succeeds in any string,
        // so the other check would accept every error.
        if (expected.empty())
            EXPECT_EQ(error, "") << xml;
        else
            EXPECT_NE(error.find(expected), std::string::npos) << xml << "\n" << error;
    }
}

TEST_F(RollGui, EachConstructionErrorCarriesItsSourceLine)
{
    // Blocks for the checks further along the chain. 12 bytes hold three lengths, one short of the
    // four rows, and the 16-byte step block satisfies the current-step check so that the next one
    // is reached.
    constexpr std::int32_t kShortTrack = 2010, kStepBlock = 2011;
    AddData(kNotes, "Notes", std::vector<std::uint8_t>(4 * 8 * 4, 0));
    AddData(kP1, "Short", std::vector<std::uint8_t>(12, 0));
    AddData(kTrack, "Lengths", std::vector<std::uint8_t>(16, 0));
    AddData(kShortTrack, "ShortLengths", std::vector<std::uint8_t>(12, 0));
    AddData(kStepBlock, "Steps", std::vector<std::uint8_t>(16, 0));
    for (const std::int32_t id : {kRunning, kStep, kInStep, kPoly})
        AddContinuous(id, "P");
    const auto roll = [](const std::string& attributes, const std::string& params) {
        return "<pianoroll title=\"roll\" x=\"0\" y=\"0\" w=\"160\" h=\"80\" rows-count=\"4\" steps-count=\"8\" " +
               attributes + ">" + params + "</pianoroll>";
    };
    // The polyrhythm cases build on this and satisfy one more check each: no track length, one too
    // short, one that fits, and then a step block as well. Each therefore stops one check later
    // than the case before it.
    const std::string poly = BaseParams() + Param("SequencerPolyrhythm", kPoly);
    const std::string source = "(jucecorvanelib/src/widgets/RivozRoll:";
    const std::pair<std::string, std::string> cases[] = {
        {roll("", Param("IsRunning", kRunning) + Param("SequencerState", kNotes)),
         "Rivoz Roll : unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep, "
         "PositionPointerInStep, SequencerState" + source + "241)"},
        {roll("", poly), "Rivoz Roll Polyrhythm : Parameter TrackLength mandatory" + source + "256)"},
        {roll("", poly + Param("TrackLength", kShortTrack)),
         "Rivoz Roll : Parameter TrackLength expected size is 16" + source + "260)"},
        {roll("", poly + Param("TrackLength", kTrack)),
         "Rivoz Roll : Parameter PositionPointerCurrentStep expected size is 16" + source + "264)"},
        {roll("", Param("IsRunning", kRunning) + Param("PositionPointerCurrentStep", kStepBlock) +
                      Param("PositionPointerInStep", kInStep) + Param("SequencerState", kNotes) +
                      Param("SequencerPolyrhythm", kPoly) + Param("TrackLength", kTrack)),
         "Rivoz Roll : Parameter PositionPointerInStep expected size is 16" + source + "268)"},
        {roll("", BaseParams() + Param("SequencerParam1State", kP1)),
         "Rivoz Roll : Parameter SequencerParam1State expected size is 128" + source + "278)"},
        {"<pianoroll title=\"roll\" rows-count=\"262145\" steps-count=\"0\">" + BaseParams() + "</pianoroll>",
         "Rivoz Roll : rows-count out of range 262145" + source + "230)"},
        {roll("free-draw=\"1\" multi-select=\"1\" max-steps-per-column=\"1\"", BaseParams()),
         "roll : can't have both free-draw mode and multiselect" + source + "1857)"},
        {roll("free-draw=\"1\"", BaseParams()), "roll : can't be both polyphonic and free-draw mode" + source + "1861)"},
    };
    // Compares the whole text, unlike the test above, so the source position at the end counts
    // too. Moving the checks in the roll's source changes these expected numbers.
    for (const auto& [xml, expected] : cases)
        EXPECT_EQ(Build(xml), expected) << xml;
}

TEST_F(RollGui, ARollWithoutRowsOrStepsBuildsAndDoesNothing)
{
    // An empty block is exactly the 0 bytes that each of the three shapes below asks for, so the
    // size check passes and the roll is really built.
    AddData(kNotes, "Notes", {});
    for (const std::int32_t id : {kRunning, kStep, kInStep})
        AddContinuous(id, "P");
    for (const auto& [rows, steps] : {std::pair{0, 8}, std::pair{4, 0}, std::pair{0, 0}})
    {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(steps));
        ASSERT_EQ(Build(Xml(rows, steps, "", BaseParams())), "");
        RivozRoll& roll = Find<RivozRoll>("roll");
        std::vector<int> noteOn;
        std::vector<std::string> infos;
        const auto on = ListenTo<void(int)>(roll, "CurrentEditedNoteOn", [&](int v) { noteOn.push_back(v); });
        const auto info = ListenTo<void(const std::string&)>(roll, "CurrentEditedStepInfo",
                                                             [&](const std::string& s) { infos.push_back(s); });
        roll.EmitEditedNoteSignals();
        // With no current cell the note-on signal still goes out once, carrying 0, while the step
        // info is not sent at all. A listener can thus tell that nothing is being edited.
        EXPECT_EQ(noteOn, std::vector<int>{0});
        EXPECT_TRUE(infos.empty());
        // The remaining calls push, click, move the position and draw on a grid without cells.
        // They have to come through without touching a cell, and the note block must still be
        // empty afterwards.
        roll.PushToParameters();
        HoverClick(roll, {10.0f, 10.0f});
        SetFromModel(kStep, 0.5f);
        Draw(roll);
        EXPECT_TRUE(Row(kNotes).mData.empty());
    }
}

// ---- model and drawing -------------------------------------------------------------------------

TEST_F(RollGui, EachDrawingLayerShowsInItsPixels)
{
    // One picture with all the layers on it: the note covers x 40 to 80 in row 2, the marker
    // stands after step 5, and the playback line stands at step 3.
    RivozRoll& roll = Make(4, 8, Colours() + "color-key-rows=\"1\" ");
    SetNotes({{2, 2, 2.0f}});
    // A click on the note (no hover: the mode stays None) makes it the current cell.
    Click(roll, 50.0f, 50.0f);
    SetItem(kTrack, 4);
    SetFromModel(kRunning, 1.0f);
    // The plain position runs from 0 to 1 over the first to the last step, so step s is s / (steps
    // - 1). Here 3 / 7 is step 3, whose line falls at x 60.
    SetFromModel(kStep, 3.0f / 7.0f);
    const juce::Image image = Draw(roll);
    KeepWidgetSnapshot(image, "sequencing_rivozroll_layers");

    // Black-key rows show the stripe at five sixths of its brightness, which takes the red from 48
    // down to about 40.
    const juce::Colour dimmed(static_cast<std::uint8_t>(0x30 * 0.8333333f), 0, 0);
    // Each point is chosen where the wanted layer is not covered by another. The playback line is
    // read at y 70, for instance, because row 3 has no note on it.
    const struct
    {
        int x, y;
        juce::Colour colour;
        const char* what;
    } pixels[] = {
        {10, 10, kDark, "even beat"},
        {90, 10, kLight, "odd beat"},
        {10, 30, dimmed, "row 1 is A#: a black-key row at 5/6"},
        {20, 10, kLines, "column line at trunc(1 x 20 + 0.5)"},
        {10, 20, kLines, "row line"},
        {50, 50, kNote, "note body"},
        {40, 50, kEdited, "edit outline of the current note"},
        {100, 10, kMarker, "track length 5 steps"},
        {130, 10, kInactive, "after the track length"},
        {60, 70, kPlayback, "playback line at step 3"},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(image.getPixelAt(p.x, p.y), p.colour) << p.what;

    // With the sequencer off even the pixel in the note's body turns to the inactive colour, so
    // that layer lies over the notes and not just over the empty cells.
    SetFromModel(kOnOff, 0.0f);
    EXPECT_EQ(Draw(roll).getPixelAt(50, 50), kInactive) << "the sequencer off";
}

TEST_F(RollGui, HostileBlocksAreDrawnAndEditedWithinTheGrid)
{
    // Values a parameter block can hold but a note cannot sensibly have. Turning such a float
    // straight into an int is undefined in C++, so lengths have to be limited before they become
    // columns or pixels.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3.0e38f;
    RivozRoll& roll = Make(4, 8);
    SetNotes({{0, 0, huge}, {1, 2, nan}, {2, 3, -5.0f}, {3, 7, 1e9f}});
    SetFromModel(kRunning, 1.0f);
    SetFromModel(kStep, 1.0f);
    EXPECT_EQ(Draw(roll).getPixelAt(150, 70), roll.GetAttributes().mSteps) << "a long last note is drawn";
    // Presses on three of the odd cells. The drags also leave the roll: the first ends at x -20
    // and the last at y 90, below the 80 pixels of its height.
    for (const auto& [x, y] : {std::pair{10.0f, 10.0f}, std::pair{50.0f, 30.0f}, std::pair{150.0f, 70.0f}})
    {
        HoverClick(roll, {x, y});
        Gesture(roll, {x, y}, {x - 30.0f, y + 20.0f});
    }
    // Column 8 is one past the last, so the call is refused outright and returns false.
    EXPECT_FALSE(roll.MoveNote(3, 7, 3, 8, false, 0.0f));
    EXPECT_TRUE(roll.AdjustParam2(0, 0, 0.5f)) << "over at most the grid's columns";
}

TEST_F(RollGui, TrackMarkersAndPlaybackLinesOutsideTheRollStayOffIt)
{
    AddData(kNotes, "Notes", std::vector<std::uint8_t>(4 * 8 * 4, 0));
    AddData(kTrack, "Lengths", std::vector<std::uint8_t>(16, 0));
    AddContinuous(kRunning, "Running", 1.0f);
    // The steps are a block with one value per row, although no polyrhythm role is bound. This
    // lets the positions lie below 0 before the first frame is drawn.
    AddData(kStep, "Steps", Floats({-1.0f, -1.0f, -1.0f, -1.0f}));
    AddContinuous(kInStep, "InStep");
    ASSERT_EQ(Build(Xml(4, 8, Colours(), BaseParams() + Param("TrackLength", kTrack))), "");
    RivozRoll& roll = Find<RivozRoll>("roll");
    // Row 0 runs 9 of 8 steps (its marker at 180, past the edge), row 1 exactly 8 (its marker on the last column).
    mBuilder->mTable.SetData(kTrack, Floats({9.0f, 8.0f, 8.0f, 8.0f}));
    // Every row at step -1 (as before playing), half a step in: trunc(-20 + 0.5) + 10 = -9, left of the roll.
    SetFromModel(kInStep, 0.5f);
    // Makes sure the -1 arrived unchanged. Had it been raised to 0 on the way in, the check for a
    // missing playback line would be about something else.
    ASSERT_EQ(roll.GetCurrentSteps().front(), -1.0f);
    const juce::Image image = Draw(roll);
    EXPECT_EQ(image.getPixelAt(159, 10), kLight) << "a track longer than the roll has no visible marker";
    // 8 steps x 20 would put the marker at x 160, one past the last pixel, so a full-length track
    // has it drawn at 159 instead.
    EXPECT_EQ(image.getPixelAt(159, 30), kMarker) << "a full track marks the last column";
    EXPECT_EQ(image.getPixelAt(9, 10), kDark) << "no playback line before the first step";
}

TEST_F(RollGui, TheBlackKeyRowsFollowTheirOffset)
{
    const juce::Colour dimmed(static_cast<std::uint8_t>(0x30 * 0.8333333f), 0, 0);
    // Rows run down through the keys from B when the offset is 0. The largest int is there because
    // adding row 1 to it would overflow; the offset has to be reduced modulo 12 first, and 7 keys
    // below B is E.
    const struct
    {
        const char* offset;
        bool row0Black, row1Black;
    } cases[] = {
        {"1", true, false},           // row 0 is A#, row 1 A
        {"2147483647", false, true},  // 2147483647 mod 12 = 7: row 0 is E, row 1 D#
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        const juce::Image image =
            Draw(Make(4, 8, Colours() + "color-key-rows=\"1\" color-key-rows-offset=\"" + c.offset + "\" "));
        EXPECT_EQ(image.getPixelAt(10, 10), c.row0Black ? dimmed : kDark);
        EXPECT_EQ(image.getPixelAt(10, 30), c.row1Black ? dimmed : kDark);
    }
}

TEST_F(RollGui, StripesNeedFourStepsAndSpanBeats)
{
    // Three steps hold no whole beat of four, so no stripe is drawn. Six hold one, and its dark
    // stripe still covers x 150, which lies in column 5 at 160 / 6 pixels per column.
    for (const auto& [steps, stripes] : {std::pair{3, 0}, std::pair{6, 1}})
    {
        RivozRoll& roll = Make(2, steps, Colours());
        const juce::Image image = Draw(roll);
        const juce::Colour right = image.getPixelAt(150, 10);
        EXPECT_EQ(right == kDark, stripes == 1) << steps << " steps";
        if (stripes == 0)
        {
            EXPECT_EQ(right.getAlpha(), 0) << "nothing under the cells";
        }
    }
}

TEST_F(RollGui, ModelBlocksResetTheCurrentCellAndEqualPositionsStayQuiet)
{
    RivozRoll& roll = Make(4, 8);
    SetNotes({{1, 1, 1.0f}});
    Click(roll, 30.0f, 30.0f);
    // Checks the starting point: without a current cell here, the reset below would prove nothing.
    ASSERT_EQ(roll.GetCurrentCell(), (RollCell{1, 1}));
    // The same block again through the roll's own controller: the note grid is copied anyway.
    roll.UpdateViewFromModel(kNotes);
    EXPECT_EQ(roll.GetCurrentCell(), RollCell{}) << "an equal block still resets the current cell";

    std::vector<int> steps;
    const auto connection = ListenTo<void(int)>(roll, "CurrentStepChanged", [&](int s) { steps.push_back(s); });
    // The two kinds of value are treated differently. A note block is taken over even when it is
    // equal, but a position is compared first, so the second update with step 2 emits nothing and
    // the list keeps a single entry.
    SetFromModel(kStep, 2.0f / 7.0f);
    roll.UpdateViewFromModel(kStep);
    EXPECT_EQ(steps, std::vector<int>{2}) << "an equal position emits nothing";
}

TEST_F(RollGui, PolyrhythmOffTakesTheLongestTrackAndWritesIt)
{
    // Different lengths per row, the longest being 7. They stay as they are while polyrhythm is on
    // and only become equal when it is switched off.
    AddData(kTrack, "Lengths", Floats({3, 7, 5, 2}));
    AddData(kStep, "Steps", Floats({0, 0, 0, 0}));
    AddData(kInStep, "In", Floats({0, 0, 0, 0}));
    AddContinuous(kPoly, "Poly", 1.0f);
    for (const std::int32_t id : {kNotes, kP1, kP2})
        AddData(id, "Grid", std::vector<std::uint8_t>(4 * 8 * 4, 0));
    AddContinuous(kRunning, "Running");
    BuildOrFail(Xml(4, 8, "", BaseParams() + Param("TrackLength", kTrack) + Param("SequencerPolyrhythm", kPoly)));
    RivozRoll& roll = Find<RivozRoll>("roll");
    EXPECT_EQ(roll.GetTrackLengths(), (std::vector<float>{3, 7, 5, 2})) << "read at load, nothing written";
    EXPECT_EQ(Stored(kTrack), (std::vector<float>{3, 7, 5, 2}));
    // Switching polyrhythm off gives every row the longest length, max(3, 7, 5, 2) = 7, and also
    // writes it to the parameter at once, with no release or push needed.
    SetFromModel(kPoly, 0.0f);
    EXPECT_EQ(roll.GetTrackLengths(), (std::vector<float>{7, 7, 7, 7}));
    EXPECT_EQ(Stored(kTrack), (std::vector<float>{7, 7, 7, 7}));

    // A track-length move: every track without polyrhythm, its own one with it; out of range refused.
    LogCapture log({"gui"});
    ASSERT_TRUE(roll.SetTrackLength(1, 4));
    EXPECT_EQ(roll.GetTrackLengths(), (std::vector<float>{4, 4, 4, 4}));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kDebug, "[RivozRoll Row 1]: Moving Track Length to 4"));
    // Switching polyrhythm back on does not bring the old lengths back: the rows keep the common
    // 4, and from here a change touches its own row only.
    SetFromModel(kPoly, 1.0f);
    ASSERT_TRUE(roll.SetTrackLength(2, 6));
    EXPECT_EQ(roll.GetTrackLengths()[2], 6.0f);
    EXPECT_EQ(roll.GetTrackLengths()[1], 4.0f);
    // Valid rows are 0 to 3 and a length may not exceed the 8 steps or be negative. A refused call
    // returns false.
    EXPECT_FALSE(roll.SetTrackLength(4, 2));
    EXPECT_FALSE(roll.SetTrackLength(0, 9));
    EXPECT_FALSE(roll.SetTrackLength(0, -1));
}

// The number shown in a note is the value rounded as it is, so 0.4 counts as 0 and hides the body
// although it is not zero, while 0.6 shows as 1 and keeps it. The notes themselves exist in both
// rows.
TEST_F(RollGui, ANoteWhoseValueShowsAsZeroIsNotDrawn)
{
    RivozRoll& roll = Make(4, 8, Colours() + "show-param-in-step=\"1\" ");
    std::vector<float> p1(32, 0.0f);
    p1[2 + 1 * 8] = 0.4f; // shown as 0 (rounded)
    p1[2 + 2 * 8] = 0.6f; // shown as 1
    mBuilder->mTable.SetData(kP1, Floats(p1));
    SetNotes({{1, 2, 1.0f}, {2, 2, 1.0f}});
    const juce::Image image = Draw(roll);
    EXPECT_NE(image.getPixelAt(58, 30), kNote) << "value 0: no body";
    EXPECT_EQ(image.getPixelAt(58, 50), kNote);
}

TEST_F(RollGui, Param2ShadesTheNotesOnlyWithItsFlag)
{
    for (const bool shaded : {false, true})
    {
        SCOPED_TRACE(shaded);
        RivozRoll& roll = Make(4, 8, Colours() + "show-param-in-step=\"1\" show-param2-as-velocity=\"" +
                                         (shaded ? "1" : "0") + "\" ");
        std::vector<float> p1(32, 0.0f), p2(32, 0.0f);
        // Both notes need a first value that does not round to 0; otherwise their bodies would be
        // missing for that reason and the shading could not be seen.
        p1[2 + 1 * 8] = p1[2 + 2 * 8] = 0.6f;
        p2[2 + 1 * 8] = 0.0f;
        p2[2 + 2 * 8] = 1.0f;
        mBuilder->mTable.SetData(kP1, Floats(p1));
        mBuilder->mTable.SetData(kP2, Floats(p2));
        SetNotes({{1, 2, 1.0f}, {2, 2, 1.0f}});
        const juce::Image image = Draw(roll);
        // A second value of 0 makes the note fully transparent, so the dark stripe behind it shows
        // through. Without the flag the value is ignored and the note keeps its colour.
        EXPECT_EQ(image.getPixelAt(58, 30), shaded ? kDark : kNote) << "param 2 at 0";
        EXPECT_EQ(image.getPixelAt(58, 50), kNote) << "param 2 at 1";
    }
    RivozRoll& roll = Find<RivozRoll>("roll");
    // The value is limited to 0 to 1 and scaled to an alpha with rounding: 0.25 x 255 = 63.75
    // gives 64 and 0.5 x 255 = 127.5 gives 128.
    const std::pair<float, std::uint8_t> alphas[] = {{-0.5f, 0}, {0.0f, 0}, {0.25f, 64}, {0.5f, 128}, {1.0f, 255}, {2.0f, 255}};
    for (const auto& [value, alpha] : alphas)
        EXPECT_EQ(roll.GetNoteColour(value), kNote.withAlpha(alpha)) << value;
}

TEST_F(RollGui, TheEditedNoteSignalsCarryItsLengthAndValues)
{
    RivozRoll& roll = Make(4, 8);
    std::vector<float> p1(32, 0.0f), p2(32, 0.0f);
    p1[2 + 2 * 8] = 0.3f;
    p2[2 + 2 * 8] = 0.7f;
    mBuilder->mTable.SetData(kP1, Floats(p1));
    mBuilder->mTable.SetData(kP2, Floats(p2));
    SetNotes({{2, 2, 2.0f}});
    Click(roll, 50.0f, 50.0f);
    std::vector<double> values;
    // Starts at a number the signal is not expected to send, so a missing signal cannot pass for a
    // note that is off.
    int noteOn = -1;
    const auto on = ListenTo<void(int)>(roll, "CurrentEditedNoteOn", [&](int v) { noteOn = v; });
    const auto length = ListenTo<void(double)>(roll, "CurrentEditedLength", [&](double v) { values.push_back(v); });
    const auto param1 = ListenTo<void(double)>(roll, "CurrentEditedParam1", [&](double v) { values.push_back(v); });
    const auto param2 = ListenTo<void(double)>(roll, "CurrentEditedParam2", [&](double v) { values.push_back(v); });
    roll.EmitEditedNoteSignals();
    EXPECT_EQ(noteOn, 1);
    ASSERT_EQ(values.size(), 3u);
    // The length goes out as a share of the step count, 2 / 8 = 0.25. All three listeners append
    // to one list, so the indexes also fix the order: length, first value, second value.
    EXPECT_DOUBLE_EQ(values[0], 0.25);
    EXPECT_FLOAT_EQ(static_cast<float>(values[1]), 0.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(values[2]), 0.7f);

    // The plain track length goes out as (length - 1) / (steps - 1).
    ASSERT_TRUE(roll.SetTrackLength(0, 5));
    // Setting a length changes only the roll; the push carries it to the parameter. 5 steps become
    // (5 - 1) / (8 - 1) = 4 / 7.
    roll.PushToParameters();
    EXPECT_NEAR(mBuilder->mTable.Find(kTrack)->mValue, 4.0f / 7.0f, 1e-6f);
}

// A block bound as track length keeps a separate length for each row even when no polyrhythm role
// is bound, so the lengths are not levelled to the longest as they are when polyrhythm is switched
// off.
TEST_F(RollGui, ADataTrackLengthIsCopiedInPerRow)
{
    AddData(kNotes, "Notes", std::vector<std::uint8_t>(4 * 8 * 4, 0));
    AddData(kTrack, "Lengths", std::vector<std::uint8_t>(16, 0));
    for (const std::int32_t id : {kRunning, kStep, kInStep})
        AddContinuous(id, "P");
    ASSERT_EQ(Build(Xml(4, 8, "", BaseParams() + Param("TrackLength", kTrack))), "");
    mBuilder->mTable.SetData(kTrack, Floats({3.0f, 4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(Find<RivozRoll>("roll").GetTrackLengths(), (std::vector<float>{3.0f, 4.0f, 5.0f, 6.0f}));
}

TEST_F(RollGui, AReleaseSetsTheEditedNoteInEditModeAndKeepsTheCellOnlyWhenShown)
{
    // The edited note and the current cell are separate. The first is set only in edit mode, the
    // second is dropped at the release when the selected step is not to be shown.
    struct Case
    {
        const char* attributes;
        RollCell edited;
        bool keepsCell;
    };
    const Case cases[] = {
        {"", RollCell{}, true},
        {"edit=\"1\" ", RollCell{2, 2}, true},
        {"edit=\"1\" show-selected-step=\"0\" ", RollCell{2, 2}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        RivozRoll& roll = Make(4, 8, std::string("enable-step-edit=\"0\" ") + c.attributes);
        SetNotes({{2, 2, 2.0f}});
        Click(roll, 70.0f, 50.0f); // the note's second step
        // The click hit column 3, but the edited note is named by its first column: any step of a
        // note stands for the cell where the note starts.
        EXPECT_EQ(roll.GetEditedNote(), c.edited);
        EXPECT_EQ(roll.GetCurrentCell().IsSet(), c.keepsCell);
    }
}

TEST_F(RollGui, TheEditedStepInfoNamesRowAndColumn)
{
    // Has to be set before Make, which reads it to decide how the grids are provided.
    mRecorded = true;
    RivozRoll& roll = Make(4, 16);
    std::vector<std::string> infos;
    const auto connection =
        ListenTo<void(const std::string&)>(roll, "CurrentEditedStepInfo", [&](const std::string& s) { infos.push_back(s); });
    // With 16 steps the columns are 10 pixels wide, so x 125 lies in column 12, and y 70 lies in
    // row 3.
    Click(roll, 12.5f * 10.0f, 3.5f * 20.0f);
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.back(), "[3,12]");
}

// ---- editing -----------------------------------------------------------------------------------

TEST_F(RollGui, AClickAddsAOneStepNoteAndTheReleaseWritesEachGridOnceInOneGesture)
{
    mRecorded = true;
    RivozRoll& roll = Make(4, 8, "param1-default-val=\"0.25\" param2-default-val=\"0.75\" ");
    Click(roll, 50.0f, 30.0f);
    EXPECT_EQ(NoteOf(roll, 1, 2), 1.0f);
    EXPECT_EQ(roll.GetParam1().At(1, 2), 0.25f);
    EXPECT_EQ(roll.GetParam2().At(1, 2), 0.75f);
    // All the gestures close together at the end, after the last grid is written, so the three
    // writes form one edit. Each grid appears with a single data line of 128 bytes.
    const Journal expected{"begin 2003", "data 2003 128", "begin 2004", "data 2004 128", "begin 2005",
                           "data 2005 128", "end 2003", "end 2004", "end 2005"};
    Journal gestures;
    // Lines about the track length are dropped, as this test is concerned with the note grid and
    // the two value grids.
    for (const std::string& line : TakeGestures())
        if (line.find("2006") == std::string::npos)
            gestures.push_back(line);
    EXPECT_EQ(gestures, expected);
}

TEST_F(RollGui, RightClicksAndRightDragsDelete)
{
    RivozRoll& roll = Make(4, 8);
    // The note at column 3 is two steps long, so it covers x 60 to 100 in row 0. The one in row 2
    // is there to show that a drag along row 0 leaves other rows alone.
    SetNotes({{0, 0, 1.0f}, {0, 3, 2.0f}, {0, 6, 1.0f}, {2, 4, 1.0f}});
    Click(roll, 130.0f, 10.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Stored()[6], 0.0f) << "right click";
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    roll.mouseDown(At(roll, 10.0f, 10.0f, 10.0f, 10.0f, right));
    // The drag stays on the pressed cell first, then meets the long note at column 3 and passes
    // over its second step at column 4. Crossing a note that is already deleted must do no harm.
    for (const float x : {12.0f, 70.0f, 90.0f})
        roll.mouseDrag(At(roll, x, 10.0f, 10.0f, 10.0f, right));
    roll.mouseUp(At(roll, 90.0f, 10.0f, 10.0f, 10.0f, right));
    EXPECT_EQ(Stored()[0], 0.0f);
    EXPECT_EQ(Stored()[3], 0.0f) << "passed over";
    EXPECT_EQ(Stored()[4 + 2 * 8], 1.0f) << "another row stays";
}

TEST_F(RollGui, ThePerColumnLimitRefusesASecondNoteAndAMoveIntoAFullColumn)
{
    RivozRoll& roll = Make(8, 8, "max-steps-per-column=\"1\" ");
    SetNotes({{1, 2, 1.0f}, {5, 4, 1.0f}});
    // Column 2 already holds a note in row 1. The limit counts notes per column over all rows, so
    // a click in row 3 adds nothing.
    Click(roll, Centre(roll, 3, 2).x, Centre(roll, 3, 2).y);
    EXPECT_EQ(NoteOf(roll, 3, 2), 0.0f) << "column 2 holds its one note";
    // The target column is full, so the whole move is given up. The note must still be at its
    // source, neither lost nor moved part of the way.
    Gesture(roll, Centre(roll, 5, 4), Centre(roll, 5, 2));
    EXPECT_EQ(NoteOf(roll, 5, 4), 1.0f) << "the note stays";
    EXPECT_EQ(NoteOf(roll, 5, 2), 0.0f);
}

TEST_F(RollGui, MovesStopAtTheLastStepAndAltCopies)
{
    RivozRoll& roll = Make(4, 8);
    SetNotes({{1, 2, 2.0f}});
    Gesture(roll, Centre(roll, 1, 2), Centre(roll, 1, 7));
    // The mode is still readable after the release, because it stays until a later event such as a
    // hover changes it.
    EXPECT_EQ(roll.GetMouseMode(), RollMouseMode::Move);
    EXPECT_EQ(NoteOf(roll, 1, 6), 2.0f) << "clamped to end on the last step";
    EXPECT_EQ(NoteOf(roll, 1, 7), 0.0f);
    // False means the target lies outside the grid. The next call returns true although the note
    // stays put, so the result tells that the request was handled, not that anything moved.
    EXPECT_FALSE(roll.MoveNote(1, 6, 1, 8, false, 0.0f)) << "outside the grid";
    EXPECT_TRUE(roll.MoveNote(1, 6, 1, 7, false, 0.0f));
    EXPECT_EQ(NoteOf(roll, 1, 6), 2.0f) << "a move past the last step is refused";

    Gesture(roll, Centre(roll, 1, 6), Centre(roll, 3, 1),
            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    EXPECT_EQ(NoteOf(roll, 1, 6), 2.0f) << "Alt keeps the source";
    EXPECT_EQ(NoteOf(roll, 3, 1), 2.0f);
    EXPECT_EQ(Stored()[1 + 3 * 8], 2.0f);
}

TEST_F(RollGui, TheLeftEdgeDraggedPastTheEndLeavesTheShortestNote)
{
    // The note keeps its end and shrinks towards it. The smallest length left is one step, or half
    // a step when half steps are on.
    for (const auto& [half, length, shortest] : {std::tuple{false, 3.0f, 1.0f}, std::tuple{true, 1.5f, 0.5f}})
    {
        RivozRoll& roll = Make(4, 8, half ? "length-in-half-steps=\"1\" " : "");
        SetNotes({{0, 1, length}});
        Gesture(roll, Centre(roll, 0, 1, 0.1f), Centre(roll, 0, 7));
        // The column of the last step the note reaches. Length 3 from column 1 gives 1 + 3 - 1 =
        // 3; length 1.5 gives 1 + 2 - 1 = 2, where the half step from 2 to 2.5 remains.
        const int start = 1 + static_cast<int>(std::ceil(length)) - 1;
        EXPECT_EQ(NoteOf(roll, 0, start), shortest) << "half steps " << half;
        EXPECT_EQ(NoteOf(roll, 0, 1), 0.0f);
    }
}

TEST_F(RollGui, TheRightEdgeStretchesAndFreeDrawPutsOneNotePerColumn)
{
    {
        RivozRoll& roll = Make(4, 8);
        SetNotes({{0, 1, 1.0f}});
        Gesture(roll, Centre(roll, 0, 1, 0.9f), Centre(roll, 0, 4));
        // The end moves to the far side of the column under the pointer: column 4 ends at 5, and 5
        // - 1 = 4 steps.
        EXPECT_EQ(NoteOf(roll, 0, 1), 4.0f);
    }
    // Free draw is refused at construction unless the column limit is 1, so both attributes belong
    // together.
    RivozRoll& roll = Make(4, 8, "free-draw=\"1\" max-steps-per-column=\"1\" ");
    const juce::Point<float> from = Centre(roll, 1, 0);
    roll.mouseDown(At(roll, from.x, from.y, from.x, from.y));
    // The last two points share column 2. Drawing in row 0 there must remove the note just drawn
    // in row 2, within the same drag.
    for (const auto& [row, column] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{0, 2}})
    {
        const juce::Point<float> to = Centre(roll, row, column);
        roll.mouseDrag(At(roll, to.x, to.y, from.x, from.y));
    }
    roll.mouseUp(At(roll, Centre(roll, 0, 2).x, Centre(roll, 0, 2).y, from.x, from.y));
    EXPECT_EQ(Stored()[1 + 1 * 8], 1.0f);
    EXPECT_EQ(Stored()[2 + 2 * 8], 0.0f) << "the column's earlier note gave way";
    EXPECT_EQ(Stored()[2 + 0 * 8], 1.0f);
}

TEST_F(RollGui, InHalfStepsTheRightEdgeEndsOnTheHalfStepUnderThePointer)
{
    // The end snaps up to the next half step. A pointer at 3.3 gives an end of 3.5 and a length of
    // 2.5 from column 1; at 3.7 the end is 4 and the length 3.
    for (const auto& [dx, length] : {std::pair{0.3f, 2.5f}, std::pair{0.7f, 3.0f}})
    {
        RivozRoll& roll = Make(4, 8, "length-in-half-steps=\"1\" ");
        SetNotes({{0, 1, 1.0f}});
        Gesture(roll, Centre(roll, 0, 1, 0.9f), Centre(roll, 0, 3, dx));
        EXPECT_EQ(NoteOf(roll, 0, 1), length) << "pointer at column 3 + " << dx;
    }
}

TEST_F(RollGui, ExtendingLeftCutsTheEarlierNote)
{
    // The earlier note reaches over column 2 in both rounds, up to column 3 or 4. It is cut to end
    // where the stretched note now begins, which leaves 2 - 0 = 2 or 2 - 1 = 1 steps.
    for (const int earlier : {0, 1})
    {
        RivozRoll& roll = Make(4, 8);
        SetNotes({{2, earlier, 3.0f}, {2, 5, 1.0f}});
        Gesture(roll, Centre(roll, 2, 5, 0.1f), Centre(roll, 2, 2, 0.5f));
        EXPECT_EQ(NoteOf(roll, 2, earlier), static_cast<float>(2 - earlier)) << "cut where the edge starts";
        // The stretched note keeps its end at column 6, so starting at 2 makes it 4 steps long,
        // and its old start cell is emptied.
        EXPECT_EQ(NoteOf(roll, 2, 2), 4.0f);
        EXPECT_EQ(NoteOf(roll, 2, 5), 0.0f);
    }
}

TEST_F(RollGui, ALassoSelectsEachNoteOnceAndCtrlASelectsAll)
{
    RivozRoll& roll = Make(4, 8, "multi-select=\"1\" enable-select-all=\"1\" max-steps-per-column=\"4\" ");
    SetNotes({{0, 1, 3.0f}, {1, 2, 1.0f}, {3, 6, 1.0f}});
    // The frame covers rows 0 to 2 and columns 0 to 3. The first note lies in three of those cells
    // but may be listed only once, and the note at (3, 6) is outside.
    Gesture(roll, Centre(roll, 0, 0), Centre(roll, 2, 3));
    EXPECT_EQ(roll.GetSelection(), (std::vector<RollCell>{{0, 1}, {1, 2}})) << "each note once";
    // Returns false although it does select, so the key press is not used up by the roll. The size
    // check after it is what proves the effect.
    EXPECT_FALSE(roll.keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0))) << "not handled";
    EXPECT_EQ(roll.GetSelection().size(), 3u);

    // Delete removes every selected note.
    RivozRoll& other = Make(4, 8, "multi-select=\"1\" enable-del-key=\"1\" max-steps-per-column=\"4\" ");
    SetNotes({{0, 1, 3.0f}, {1, 2, 1.0f}, {3, 6, 1.0f}});
    Gesture(other, Centre(other, 0, 0), Centre(other, 2, 3));
    ASSERT_EQ(other.GetSelection().size(), 2u);
    EXPECT_TRUE(other.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(NoteOf(other, 0, 1), 0.0f);
    EXPECT_EQ(NoteOf(other, 1, 2), 0.0f);
    EXPECT_EQ(NoteOf(other, 3, 6), 1.0f) << "not selected";
}

TEST_F(RollGui, ALassoDraggedBackToItsFirstCellEndsAsAClick)
{
    RivozRoll& roll = Make(4, 8, "multi-select=\"1\" max-steps-per-column=\"4\" ");
    SetNotes({{1, 2, 1.0f}});
    const juce::Point<float> from = Centre(roll, 0, 0), away = Centre(roll, 2, 3);
    // The gesture is spelled out event by event, because the mode has to be looked at between the
    // two drags.
    roll.mouseMove(At(roll, from.x, from.y, from.x, from.y, juce::ModifierKeys()));
    roll.mouseDown(At(roll, from.x, from.y, from.x, from.y));
    roll.mouseDrag(At(roll, away.x, away.y, from.x, from.y));
    ASSERT_EQ(roll.GetMouseMode(), RollMouseMode::Lasso);
    roll.mouseDrag(At(roll, from.x, from.y, from.x, from.y));
    EXPECT_EQ(roll.GetMouseMode(), RollMouseMode::None) << "back on the first cell";
    roll.mouseUp(At(roll, from.x, from.y, from.x, from.y));
    // No release has run in lasso mode, so the press counts as a click on the empty first cell and
    // puts a note there.
    EXPECT_EQ(Stored()[0], 1.0f) << "the release adds the clicked note";
}

TEST_F(RollGui, TheTopOfANoteDragsItsValueUpwardsAndEachModeShowsItsCursor)
{
    using Cursor = juce::MouseCursor;
    // Guards the cursor checks below. If two different cursors compared equal here, those checks
    // would pass whatever the roll did.
    ASSERT_NE(Cursor(Cursor::UpDownResizeCursor), Cursor(Cursor::NormalCursor)) << "cursors are told apart";
    RivozRoll& roll = Make(4, 8, "enable-drag-top-step=\"1\" param1-sensitivity=\"0.01\" ");
    mBuilder->mTable.SetData(kP1, Floats(std::vector<float>(32, 0.5f)));
    SetNotes({{1, 2, 2.0f}});
    // Row 1 runs from y 20 to 40, so its top quarter ends at 25 and y 22 is inside the zone that
    // drags values.
    const juce::Point<float> top{50.0f, 22.0f};
    roll.mouseMove(At(roll, top.x, top.y, top.x, top.y, juce::ModifierKeys()));
    EXPECT_EQ(roll.GetMouseMode(), RollMouseMode::DragParam1);
    EXPECT_EQ(roll.getMouseCursor(), Cursor(Cursor::UpDownResizeCursor));
    Drag(roll, top, {top.x, top.y - 10.0f});
    // 10 pixels up x 0.01 adds 0.1 to 0.5. The two-step note changes columns 2 and 3; column 4 is
    // past its end and keeps 0.5.
    EXPECT_NEAR(Stored(kP1)[2 + 8], 0.6f, 1e-5f) << "dragging up raises the value by dy x sensitivity";
    EXPECT_NEAR(Stored(kP1)[3 + 8], 0.6f, 1e-5f) << "over the note's length";
    EXPECT_NEAR(Stored(kP1)[4 + 8], 0.5f, 1e-5f);
    roll.mouseMove(At(roll, top.x, top.y, top.x, top.y, juce::ModifierKeys()));
    Drag(roll, top, {top.x, top.y + 20.0f});
    // 20 pixels down x 0.01 takes 0.2 off the 0.6 left by the first drag, not off the original
    // 0.5.
    EXPECT_NEAR(Stored(kP1)[2 + 8], 0.4f, 1e-5f) << "the next drag starts from the stored value";

    // Shift held (read in real time while hovering): the second value, with its own sensitivity.
    RivozRoll& second = Make(4, 8, "enable-drag-top-step=\"1\" param2-sensitivity=\"0.02\" ");
    mBuilder->mTable.SetData(kP2, Floats(std::vector<float>(32, 0.5f)));
    SetNotes({{1, 2, 1.0f}});
    {
        // The current modifiers are shared by the whole process, so they are put back right after
        // the hover. The later drag runs without Shift and still changes the second value, because
        // the mode was settled by the hover.
        const juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
        second.mouseMove(At(second, top.x, top.y, top.x, top.y, juce::ModifierKeys()));
        juce::ModifierKeys::currentModifiers = saved;
    }
    EXPECT_EQ(second.GetMouseMode(), RollMouseMode::DragParam2);
    EXPECT_EQ(second.getMouseCursor(), Cursor(Cursor::UpDownResizeCursor));
    Drag(second, top, {top.x, top.y - 5.0f});
    EXPECT_NEAR(Stored(kP2)[2 + 8], 0.6f, 1e-5f) << "5 px x 0.02";

    // Body, edges and the track-length marker.
    RivozRoll& resizing = Make(4, 8, "enable-notes-resizing=\"1\" ");
    SetNotes({{1, 2, 2.0f}});
    // The cursor is a result of the last hover, so each reading has to move the mouse first.
    const auto cursorAt = [&](juce::Point<float> at) {
        resizing.mouseMove(At(resizing, at.x, at.y, at.x, at.y, juce::ModifierKeys()));
        return resizing.getMouseCursor();
    };
    EXPECT_EQ(cursorAt(Centre(resizing, 1, 2, 0.1f)), Cursor(Cursor::LeftEdgeResizeCursor));
    EXPECT_EQ(cursorAt(Centre(resizing, 1, 3, 0.9f)), Cursor(Cursor::RightEdgeResizeCursor));
    EXPECT_EQ(cursorAt(Centre(resizing, 1, 3, 0.4f)), Cursor(Cursor::UpDownLeftRightResizeCursor));
    EXPECT_EQ(cursorAt(Centre(resizing, 2, 5)), Cursor(Cursor::NormalCursor));
    // Taken from the roll's length for row 2, the row at y 50, instead of a fixed number. The
    // pointer sits 2 pixels inside the marker, as at the very end of a full track it would be off
    // the roll.
    const float marker = resizing.GetTrackLengths().at(2) * 20.0f;
    EXPECT_EQ(cursorAt({marker - 2.0f, 50.0f}), Cursor(Cursor::LeftRightResizeCursor)) << "at the track length";
}

TEST_F(RollGui, DraggingTheTrackLengthMarkerSnapsToTheNearestStepBoundary)
{
    RivozRoll& roll = Make(4, 8);
    // Polyrhythm is not bound, so dragging the marker in row 2 is expected to change the length of
    // all four rows.
    const float marker = roll.GetTrackLengths().at(2) * 20.0f;
    Gesture(roll, {marker - 2.0f, 50.0f}, {72.0f, 50.0f});
    ASSERT_EQ(roll.GetMouseMode(), RollMouseMode::TrackLength);
    // 72 px is 3.6 steps: half a step further rounds it up to 4.
    EXPECT_EQ(roll.GetTrackLengths(), (std::vector<float>{4, 4, 4, 4}));
}

TEST_F(RollGui, WithoutStepEditDeleteRestoresTheDefaultsAndKeepsTheNotes)
{
    RivozRoll& roll = Make(4, 8, "enable-step-edit=\"0\" enable-del-key=\"1\" param1-default-val=\"0.5\" ");
    std::vector<float> p1(32, 0.9f);
    mBuilder->mTable.SetData(kP1, Floats(p1));
    SetNotes({{1, 3, 2.0f}});
    // Column 4 is the second step of the note at column 3. The current cell is the note's start,
    // and that is where the default is later checked.
    Click(roll, Centre(roll, 1, 4).x, Centre(roll, 1, 4).y);
    ASSERT_EQ(roll.GetCurrentCell(), (RollCell{1, 3}));
    EXPECT_TRUE(roll.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(Stored()[3 + 8], 2.0f) << "the note stays";
    EXPECT_EQ(Stored(kP1)[3 + 8], 0.5f) << "its value is the default again";
    // The first Delete also cleared the current cell, so a second one finds nothing to act on and
    // reports the key as not handled.
    EXPECT_FALSE(roll.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey))) << "no current cell any more";
}

TEST_F(RollGui, Param1AsANoteNameIsWrittenAtTheTopLeftOfTheNote)
{
    RivozRoll& roll = Make(4, 8, "show-param-in-step=\"1\" show-param1-as-note=\"1\" text-color=\"0xFFFFFFFF\" ");
    // Six steps from column 0 make a body 120 pixels wide in row 1, which leaves room for the text
    // and a wide area to scan.
    SetNotes({{1, 0, 6.0f}});
    // The drawn text: the pixels of the note body that are not its colour, inside its first row of text.
    const auto textAt = [&](float param1) {
        std::vector<float> p1(32, 0.0f);
        p1[8] = param1;
        mBuilder->mTable.SetData(kP1, Floats(p1));
        const juce::Image image = Draw(roll);
        juce::Rectangle<int> box;
        // Scans inside the body, y 21 to 38 and x 1 to 117, leaving out the border pixels, where a
        // line or outline would be taken for text. The result is the smallest box around the
        // differing pixels.
        for (int y = 21; y < 39; ++y)
            for (int x = 1; x < 118; ++x)
                if (image.getPixelAt(x, y) != roll.GetAttributes().mSteps)
                    box = box.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : box.getUnion({x, y, 1, 1});
        return std::pair{image, box};
    };
    const auto [c3, box] = textAt(60.0f / 127.0f);
    ASSERT_FALSE(box.isEmpty()) << "a note name is drawn";
    EXPECT_LT(box.getX(), 20) << "from the left of the note";
    EXPECT_LT(box.getY(), 26) << "from its top";
    // The value is scaled by 127, rounded to the nearest note and limited to 0 to 127. 59.6 must
    // therefore draw the same picture as 60, and 2.0 the same as 1.0.
    const struct
    {
        float param1, sameAs;
        const char* what;
    } cases[] = {
        {59.6f / 127.0f, 60.0f / 127.0f, "the nearest note"},
        {-1.0f, 0.0f, "below 0: note 0"},
        {2.0f, 1.0f, "above 1: note 127"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(SamePixels(textAt(c.param1).first, textAt(c.sameAs).first)) << c.what;
    // The counterpart of the equal pictures above: if the comparison or the text did not react to
    // the value at all, those would pass as well, but this would fail.
    EXPECT_FALSE(SamePixels(textAt(61.0f / 127.0f).first, c3)) << "another note, another name";
}

TEST_F(RollGui, TheEditSlotsPreferTheEditedNoteToTheHoveredCell)
{
    RivozRoll& roll = Make(4, 8, "edit=\"1\" ");
    SetNotes({{2, 2, 2.0f}});
    Click(roll, 50.0f, 50.0f);
    ASSERT_EQ(roll.GetEditedNote(), (RollCell{2, 2}));
    const juce::Point<float> cell = Centre(roll, 1, 5);
    // The pointer now hovers an empty cell in another row, so the edited note and the hovered cell
    // compete as targets for the slot.
    roll.mouseMove(At(roll, cell.x, cell.y, cell.x, cell.y, juce::ModifierKeys()));
    ASSERT_TRUE((DeclarativeUI::CallSlot<void(int, float)>(roll, "CurrentEditedParam1Changed", 0, 0.7f)));
    const std::vector<float> p1 = Stored(kP1);
    EXPECT_EQ(p1[2 + 2 * 8], 0.7f) << "the edited note";
    EXPECT_EQ(p1[5 + 8], 0.0f) << "not the hovered cell";
}

TEST_F(RollGui, OpeningTheRollEmitsTheEditedNoteSignals)
{
    RivozRoll& roll = Make(4, 8);
    SetNotes({{1, 2, 4.0f}});
    Click(roll, 50.0f, 30.0f);
    ASSERT_EQ(roll.GetCurrentCell(), (RollCell{1, 2}));
    std::vector<int> noteOn;
    std::vector<double> lengths;
    std::vector<std::string> infos;
    const auto on = ListenTo<void(int)>(roll, "CurrentEditedNoteOn", [&](int v) { noteOn.push_back(v); });
    const auto length = ListenTo<void(double)>(roll, "CurrentEditedLength", [&](double v) { lengths.push_back(v); });
    const auto info =
        ListenTo<void(const std::string&)>(roll, "CurrentEditedStepInfo", [&](const std::string& s) { infos.push_back(s); });
    // Opening repeats the signals for the current cell, so a listener that missed the click gets
    // the state anyway: on, 4 / 8 = 0.5 as length, and the cell's position.
    roll.OpenComponent();
    EXPECT_EQ(noteOn, std::vector<int>{1});
    EXPECT_EQ(lengths, std::vector<double>{0.5});
    EXPECT_EQ(infos, std::vector<std::string>{"[1,2]"});
}

TEST_F(RollGui, TheRollWantsKeyboardFocusOnlyForItsKeys)
{
    // Focus is wanted only when at least one key would do something. Select-all alone is not
    // enough.
    const struct
    {
        const char* attributes;
        bool wants;
    } cases[] = {
        {"", false},
        {"enable-del-key=\"1\" ", true},
        {"multi-select=\"1\" enable-select-all=\"1\" ", true},
        {"enable-select-all=\"1\" ", false}, // read only with multi-select
        {"multi-select=\"1\" ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Make(4, 8, c.attributes).getWantsKeyboardFocus(), c.wants) << c.attributes;
}

TEST_F(RollGui, TheEditSlotsWriteTheHoveredCellAndTheTrackSlotARow)
{
    RivozRoll& roll = Make(4, 8);
    const auto call = [&](const char* slot, float value) {
        return DeclarativeUI::CallSlot<void(int, float)>(roll, slot, 0, value);
    };
    // The call itself succeeds because the slot exists, yet with no hovered cell and no edited
    // note there is nothing to write to.
    ASSERT_TRUE(call("CurrentEditedLengthChanged", 0.25f));
    EXPECT_EQ(Stored(), std::vector<float>(32, 0.0f)) << "no target cell: nothing written";

    const juce::Point<float> cell = Centre(roll, 1, 2);
    roll.mouseMove(At(roll, cell.x, cell.y, cell.x, cell.y, juce::ModifierKeys()));
    ASSERT_TRUE(call("CurrentEditedLengthChanged", 0.25f));
    // The reverse of the length signal: 0.25 x 8 steps = 2. The slot writes to the parameter
    // straight away, with no mouse release involved.
    EXPECT_EQ(Stored()[2 + 8], 2.0f) << "length = value x step count";
    ASSERT_TRUE(call("CurrentEditedParam1Changed", 0.7f));
    ASSERT_TRUE(call("CurrentEditedParam2Changed", 0.2f));
    EXPECT_EQ(Stored(kP1)[2 + 8], 0.7f);
    EXPECT_EQ(Stored(kP2)[2 + 8], 0.2f);

    // Here the value comes first and the row second, the other way round from the edit slots. It
    // fills the whole row, cells without notes included.
    ASSERT_TRUE((DeclarativeUI::CallSlot<void(double, int)>(roll, "Param1TrackChanged", 0.3, 3)));
    const std::vector<float> p1 = Stored(kP1);
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(p1[static_cast<std::size_t>(column + 3 * 8)], 0.3f) << column;
    EXPECT_EQ(p1[2 + 8], 0.7f) << "other rows keep their values";
    ASSERT_TRUE((DeclarativeUI::CallSlot<void(double, int)>(roll, "Param1TrackChanged", 0.9, 4)));
    EXPECT_EQ(Stored(kP1), p1) << "a row outside the grid is ignored";
}

// ---- selections, free draw and the note operations ------------------------------------------------

// A selection moves and resizes as one: every selected note's limits narrow the offset, and the
// release moves each note with its own noted length and follows it in the selection.
TEST_F(RollGui, ASelectionMovesAndResizesAsOneWithinEveryNotesLimits)
{
    // The gestures below start their lasso on the empty cell (0, 0). A drag that started on a note
    // would act on that note instead of selecting.
    const std::string select = "multi-select=\"1\" max-steps-per-column=\"4\" ";
    {
        SCOPED_TRACE("move");
        RivozRoll& roll = Make(4, 8, select);
        SetNotes({{0, 1, 2.0f}, {1, 3, 1.0f}});
        Gesture(roll, Centre(roll, 0, 0), Centre(roll, 1, 3));
        ASSERT_EQ(roll.GetSelection(), (std::vector<RollCell>{{0, 1}, {1, 3}}));
        EXPECT_EQ(roll.GetCurrentCell(), (RollCell{0, 1})) << "the lasso's release takes the first selected note";
        // The noted length of the current note, which later drags of the selection start from.
        EXPECT_EQ(roll.GetEditedLength(), 2.0f);
        // Asked 5 right and 3 down; (1, 3) can go 4 right, and 2 down.
        Gesture(roll, Centre(roll, 0, 2), Centre(roll, 3, 7));
        EXPECT_EQ(NoteOf(roll, 2, 5), 2.0f);
        EXPECT_EQ(NoteOf(roll, 3, 7), 1.0f);
        EXPECT_EQ(NoteOf(roll, 0, 1), 0.0f);
        EXPECT_EQ(NoteOf(roll, 1, 3), 0.0f);
        // The selection follows the notes to their new cells, so another drag can go on with the
        // same group.
        EXPECT_EQ(roll.GetSelection(), (std::vector<RollCell>{{2, 5}, {3, 7}}));
    }
    {
        SCOPED_TRACE("left edges");
        RivozRoll& roll = Make(4, 8, select + "enable-notes-resizing=\"1\" ");
        SetNotes({{0, 2, 3.0f}, {1, 4, 2.0f}});
        Gesture(roll, Centre(roll, 0, 0), Centre(roll, 1, 5));
        ASSERT_EQ(roll.GetSelection().size(), 2u);
        // Asked 3 right; the two-step note can lose one step only.
        Gesture(roll, Centre(roll, 0, 2, 0.1f), Centre(roll, 0, 5));
        // The offset is cut to 1 for both notes. Each keeps its end, so 3 steps from column 2
        // become 2 from column 3, and 2 from column 4 become 1 from column 5.
        EXPECT_EQ(NoteOf(roll, 0, 3), 2.0f);
        EXPECT_EQ(NoteOf(roll, 1, 5), 1.0f);
        EXPECT_EQ(NoteOf(roll, 0, 2), 0.0f);
        EXPECT_EQ(roll.GetSelection(), (std::vector<RollCell>{{0, 3}, {1, 5}}));
    }
    {
        SCOPED_TRACE("left edges, leftwards");
        RivozRoll& roll = Make(4, 8, select + "enable-notes-resizing=\"1\" ");
        SetNotes({{0, 1, 1.0f}, {1, 3, 1.0f}});
        Gesture(roll, Centre(roll, 0, 0), Centre(roll, 1, 3));
        ASSERT_EQ(roll.GetSelection().size(), 2u);
        // Asked 3 left from column 3; the note at column 1 stops at column 0.
        Gesture(roll, Centre(roll, 1, 3, 0.1f), Centre(roll, 1, 0));
        // Only one step to the left is possible, and both notes take just that one. Each grows
        // from 1 to 2 steps because its end stays where it was.
        EXPECT_EQ(NoteOf(roll, 0, 0), 2.0f);
        EXPECT_EQ(NoteOf(roll, 1, 2), 2.0f);
        EXPECT_EQ(NoteOf(roll, 1, 0), 0.0f);
    }
    {
        SCOPED_TRACE("right edges");
        RivozRoll& roll = Make(4, 8, select + "enable-notes-resizing=\"1\" ");
        SetNotes({{0, 1, 1.0f}, {1, 3, 1.0f}});
        Gesture(roll, Centre(roll, 0, 0), Centre(roll, 1, 3));
        ASSERT_EQ(roll.GetSelection().size(), 2u);
        // Asked 6 longer; the note at column 3 can grow by 4 only, and so does each.
        Gesture(roll, Centre(roll, 0, 1, 0.9f), Centre(roll, 0, 7));
        // The note at column 3 ends at 4, and the grid at 8, which leaves 4 steps for both: 1 + 4
        // = 5.
        EXPECT_EQ(NoteOf(roll, 0, 1), 5.0f);
        EXPECT_EQ(NoteOf(roll, 1, 3), 5.0f);
    }
    {
        SCOPED_TRACE("right edges in half steps");
        RivozRoll& roll = Make(4, 8, select + "enable-notes-resizing=\"1\" length-in-half-steps=\"1\" ");
        SetNotes({{0, 1, 1.0f}, {1, 3, 1.5f}});
        Gesture(roll, Centre(roll, 0, 0), Centre(roll, 1, 3));
        ASSERT_EQ(roll.GetSelection().size(), 2u);
        // Two and a half steps longer, each from its own noted length.
        Gesture(roll, Centre(roll, 0, 1, 0.9f), Centre(roll, 0, 4, 0.3f));
        // The pointer at 4.3 asks for an end of 4.5. The grabbed note ended at 2, so both grow by
        // 2.5: 1 + 2.5 = 3.5 and 1.5 + 2.5 = 4.
        EXPECT_EQ(NoteOf(roll, 0, 1), 3.5f);
        EXPECT_EQ(NoteOf(roll, 1, 3), 4.0f);
    }
}

TEST_F(RollGui, APressOutsideTheSelectionOnlyClearsIt)
{
    RivozRoll& roll = Make(4, 8, "multi-select=\"1\" max-steps-per-column=\"4\" ");
    SetNotes({{0, 1, 1.0f}});
    Gesture(roll, Centre(roll, 0, 0), Centre(roll, 1, 2));
    ASSERT_EQ(roll.GetSelection().size(), 1u);
    // With a selection present, a press elsewhere is used up by clearing it. Adding a note there
    // takes another click.
    Click(roll, Centre(roll, 3, 6).x, Centre(roll, 3, 6).y);
    EXPECT_TRUE(roll.GetSelection().empty());
    EXPECT_EQ(NoteOf(roll, 3, 6), 0.0f) << "the press ended there: no note";
    EXPECT_EQ(NoteOf(roll, 0, 1), 1.0f);
}

// Free draw: the note a new one replaces in its column hands on its second value, the first
// value is the row over the highest note value, and a deletion resets the column's second values.
TEST_F(RollGui, FreeDrawCarriesTheReplacedSecondValueAndDeletesResetTheColumn)
{
    RivozRoll& roll =
        Make(4, 8, "free-draw=\"1\" max-steps-per-column=\"1\" reset-param2=\"1\" param2-default-val=\"0.75\" ");
    std::vector<float> p2(32, 0.0f);
    // The replaced note at row 2 has 0.3, and row 3 has 0.9 in the same column but no note.
    // Finding 0.3 later proves that the value came from the note and not from some other cell.
    p2[2 + 2 * 8] = 0.3f;
    p2[2 + 3 * 8] = 0.9f;
    mBuilder->mTable.SetData(kP2, Floats(p2));
    SetNotes({{2, 2, 1.0f}});
    const juce::Point<float> at = Centre(roll, 1, 2);
    roll.mouseDown(At(roll, at.x, at.y, at.x, at.y));
    roll.mouseDrag(At(roll, at.x, at.y, at.x, at.y));
    roll.mouseUp(At(roll, at.x, at.y, at.x, at.y));
    EXPECT_EQ(Stored()[2 + 1 * 8], 1.0f);
    EXPECT_EQ(Stored()[2 + 2 * 8], 0.0f) << "the column's earlier note";
    // Row 1 over 127, so in free draw the first value follows the height at which the note is
    // drawn.
    EXPECT_FLOAT_EQ(Stored(kP1)[2 + 1 * 8], 1.0f / 127.0f);
    EXPECT_FLOAT_EQ(Stored(kP2)[2 + 1 * 8], 0.3f);

    Click(roll, at.x, at.y, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Stored()[2 + 1 * 8], 0.0f);
    // The reset covers the whole column: the 0.9 in row 3, which never belonged to a note, becomes
    // 0.75 too.
    for (int row = 0; row < 4; ++row)
        EXPECT_FLOAT_EQ(Stored(kP2)[static_cast<std::size_t>(2 + row * 8)], 0.75f) << row;
}

TEST_F(RollGui, NoteOperationsRefuseAFullColumnAndAMoveCutsTheNoteItLandsOn)
{
    {
        RivozRoll& roll = Make(4, 8, "max-steps-per-column=\"1\" ");
        SetNotes({{0, 2, 3.0f}, {1, 4, 1.0f}});
        // Column 4 already holds the note of row 1, so a new start there would break the limit of
        // one. The note keeps its start and its full length.
        EXPECT_TRUE(roll.MoveNoteStart(0, 2, 4)) << "refused, but handled";
        EXPECT_EQ(NoteOf(roll, 0, 2), 3.0f);
        EXPECT_EQ(NoteOf(roll, 0, 4), 0.0f);
        EXPECT_TRUE(roll.MoveNoteStart(0, 2, 3));
        // The end at column 5 stays fixed while the start moves from 2 to 3, leaving 2 steps.
        EXPECT_EQ(NoteOf(roll, 0, 3), 2.0f);
    }
    RivozRoll& roll = Make(4, 8);
    std::vector<float> p1(32, 0.0f), p2(32, 0.0f);
    // Only the first cell of the moved note has values; its second step holds 0. Both landing
    // columns are expected to carry 0.7 and 0.2, so the start cell's values are spread over the
    // note's length.
    p1[5 + 8] = 0.7f;
    p2[5 + 8] = 0.2f;
    mBuilder->mTable.SetData(kP1, Floats(p1));
    mBuilder->mTable.SetData(kP2, Floats(p2));
    SetNotes({{0, 0, 4.0f}, {1, 5, 2.0f}});
    EXPECT_TRUE(roll.MoveNote(1, 5, 0, 2, false, 0.0f));
    EXPECT_EQ(NoteOf(roll, 0, 0), 2.0f) << "cut where the moved note lands";
    EXPECT_EQ(NoteOf(roll, 0, 2), 2.0f);
    EXPECT_EQ(NoteOf(roll, 1, 5), 0.0f);
    for (const int column : {2, 3})
    {
        EXPECT_EQ(roll.GetParam1().At(0, column), 0.7f) << column;
        EXPECT_EQ(roll.GetParam2().At(0, column), 0.2f) << column;
    }
    EXPECT_EQ(roll.GetParam1().At(0, 4), 0.0f) << "past the note";
}

// Hovering signals the edited note only on a note and only when the hovered cell changes.
TEST_F(RollGui, HoverSignalsOnlyWhenItFindsAnotherNote)
{
    RivozRoll& roll = Make(4, 8);
    SetNotes({{1, 2, 2.0f}, {3, 5, 1.0f}});
    int signals = 0;
    const auto on = ListenTo<void(int)>(roll, "CurrentEditedNoteOn", [&](int) { ++signals; });
    // Hovers a cell and returns the running total, not the number for this move, which is why the
    // expected values below never go down.
    const auto move = [&](int row, int column) {
        const juce::Point<float> at = Centre(roll, row, column);
        roll.mouseMove(At(roll, at.x, at.y, at.x, at.y, juce::ModifierKeys()));
        return signals;
    };
    EXPECT_EQ(move(1, 2), 1);
    EXPECT_EQ(move(1, 3), 1) << "the same note";
    EXPECT_EQ(move(2, 6), 1) << "no note";
    EXPECT_EQ(move(3, 5), 2);
}

/// The hover mode at a point, with Shift held or not (read in real time).
RollMouseMode HoverMode(RivozRoll& roll, juce::Point<float> at, bool shift)
{
    // The shared modifiers are saved and put back, so a test that hovers with Shift does not leave
    // it held for the next one. The event itself carries none, so Shift reaches the roll only
    // through this state.
    const juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys(juce::ModifierKeys::shiftModifier)
                                                 : juce::ModifierKeys();
    roll.mouseMove(DeclarativeUI::MouseOn(roll, at, at, juce::ModifierKeys()));
    juce::ModifierKeys::currentModifiers = saved;
    return roll.GetMouseMode();
}

// The top quarter of a note and, without step edit, the whole note drag the values whose roles
// are bound; with the first value unbound and the second bound, an unshifted top keeps the mode.
TEST_F(RollGui, TheValueDragZonesFollowTheBoundRoles)
{
    using Mode = RollMouseMode;
    // before matters because one case leaves the mode unchanged, so its outcome depends on what
    // was hovered earlier.
    struct Case
    {
        const char* name;
        bool param1, param2, stepEdit, shift;
        Mode before; ///< the mode of the hover before, on the note's body or off it
        Mode expected;
    };
    const Case cases[] = {
        {"both roles", true, true, true, false, Mode::None, Mode::DragParam1},
        {"no roles", false, false, true, false, Mode::None, Mode::Move},
        {"the second only, shifted", false, true, true, true, Mode::None, Mode::DragParam2},
        {"the second only, from off the note", false, true, true, false, Mode::None, Mode::None},
        {"the second only, from the body", false, true, true, false, Mode::Move, Mode::Move},
        {"no step edit: the whole note", true, true, false, false, Mode::None, Mode::DragParam1},
        {"no step edit, shifted", true, true, false, true, Mode::None, Mode::DragParam2},
        {"no step edit, no first value", false, true, false, false, Mode::None, Mode::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before Make, which leaves the unbound roles out of the document.
        mUnbindParam1 = !c.param1;
        mUnbindParam2 = !c.param2;
        RivozRoll& roll = Make(4, 8, std::string("enable-drag-top-step=\"1\" ") +
                                         (c.stepEdit ? "" : "enable-step-edit=\"0\" "));
        SetNotes({{1, 2, 2.0f}});
        // Row 1 runs from y 20 to 40: 35 is in the note's body, 22 in its top quarter. The third
        // point lies in row 2, where there is no note.
        const juce::Point<float> body{50.0f, 35.0f}, top{50.0f, 22.0f}, off{110.0f, 50.0f};
        // Puts the roll into the starting mode the case asks for and stops if that fails, since
        // the expectation after it would then mean nothing.
        ASSERT_EQ(HoverMode(roll, c.before == Mode::Move ? body : off, false), c.before);
        // Without step edit the whole note is the handle: its body, below the top quarter.
        EXPECT_EQ(HoverMode(roll, c.stepEdit ? top : body, c.shift), c.expected);
    }
    // The flags outlast a build, so they are cleared here; the last roll has both values bound and
    // its top drags are switched off by the attribute alone.
    mUnbindParam1 = mUnbindParam2 = false;
    RivozRoll& roll = Make(4, 8, "enable-step-edit=\"0\" enable-drag-top-step=\"0\" ");
    SetNotes({{1, 2, 2.0f}});
    EXPECT_EQ(HoverMode(roll, {50.0f, 22.0f}, false), Mode::None) << "no step edit, no top drags";
}

TEST_F(RollGui, InHalfStepsANoteShorterThanAStepHasNarrowerEdgeZones)
{
    RivozRoll& roll = Make(4, 8, "length-in-half-steps=\"1\" enable-notes-resizing=\"1\" ");
    SetNotes({{0, 1, 0.5f}});
    // Column 1 is 20..40; the note ends at 30 and each zone is 20 / 6 wide.
    EXPECT_EQ(HoverMode(roll, {22.0f, 10.0f}, false), RollMouseMode::ResizeStart);
    // The edge zones end at about 23.3 and begin again at about 26.7, so a narrow middle part is
    // left for moving even this half-step note.
    EXPECT_EQ(HoverMode(roll, {25.0f, 10.0f}, false), RollMouseMode::Move);
    EXPECT_EQ(HoverMode(roll, {28.0f, 10.0f}, false), RollMouseMode::ResizeEnd);
}

// A drag clears the edited note when it is not the hovered one, and reads the pointer as if the
// roll had stayed where it was at the press.
TEST_F(RollGui, ADragDropsAnotherEditedNoteAndIgnoresTheRollMovingOnScreen)
{
    RivozRoll& roll = Make(4, 8, "edit=\"1\" ");
    SetNotes({{2, 2, 2.0f}, {0, 5, 1.0f}});
    HoverClick(roll, Centre(roll, 2, 2));
    ASSERT_EQ(roll.GetEditedNote(), (RollCell{2, 2}));
    const juce::Point<float> from = Centre(roll, 0, 5);
    roll.mouseMove(At(roll, from.x, from.y, from.x, from.y, juce::ModifierKeys()));
    roll.mouseDown(At(roll, from.x, from.y, from.x, from.y));
    // A drag of one pixel stays in the same cell, so the edited note is dropped by the drag itself
    // and not because a note has moved.
    roll.mouseDrag(At(roll, from.x + 1.0f, from.y, from.x, from.y));
    EXPECT_EQ(roll.GetEditedNote(), RollCell{}) << "another note is hovered";
    roll.mouseUp(At(roll, from.x + 1.0f, from.y, from.x, from.y));

    // Hovering the edited note keeps it through the drag.
    HoverClick(roll, Centre(roll, 2, 2));
    // Column 3 is the second step of the edited note. Hovering it counts as hovering that note, so
    // the edit survives the drag.
    const juce::Point<float> note = Centre(roll, 2, 3);
    roll.mouseMove(At(roll, note.x, note.y, note.x, note.y, juce::ModifierKeys()));
    roll.mouseDown(At(roll, note.x, note.y, note.x, note.y));
    roll.mouseDrag(At(roll, note.x + 1.0f, note.y, note.x, note.y));
    EXPECT_EQ(roll.GetEditedNote(), (RollCell{2, 2}));
    roll.mouseUp(At(roll, note.x + 1.0f, note.y, note.x, note.y));

    // The roll moves two steps right on screen during a move: the pointer over column 5 is
    // taken as column 3, one step from the press.
    RivozRoll& moving = Make(4, 8);
    SetNotes({{1, 2, 1.0f}});
    const juce::Point<float> press = Centre(moving, 1, 2), to = Centre(moving, 1, 5);
    moving.mouseMove(At(moving, press.x, press.y, press.x, press.y, juce::ModifierKeys()));
    moving.mouseDown(At(moving, press.x, press.y, press.x, press.y));
    // Has to come between the press and the first drag: the roll's place at the press is what the
    // later pointer positions are measured from.
    moving.setTopLeftPosition(40, 0);
    moving.mouseDrag(At(moving, to.x, to.y, press.x, press.y));
    moving.mouseUp(At(moving, to.x, to.y, press.x, press.y));
    EXPECT_EQ(NoteOf(moving, 1, 3), 1.0f);
    EXPECT_EQ(NoteOf(moving, 1, 5), 0.0f);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
