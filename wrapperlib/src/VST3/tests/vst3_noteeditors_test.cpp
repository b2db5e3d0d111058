// The free rivoz roll and the five-point envelope on the real controller, over a 12292-byte notes
// parameter and host parameters: a double-click and a drag are one undo step each of the notes,
// the track length a duplicate writes and an envelope drag reach the host as one gesture per
// parameter, and a change of the notes from outside rebuilds the roll.

#include "helpers/StandardWidgetsGuiTest.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"
#include "jucecorvanelib/src/widgets/envelopes/EnvelopeEditor.h"
#include "jucecorvanelib/src/widgets/sequencing/FreeRivozRoll.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::ControllerTesting;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using Roll = JuceCorvaneLib::FreeRivozRoll1024;

// Adds the parameters that the GUI text refers to by name. The lambda returns a bool because
// ASSERT_TRUE can only be used in a function returning void, so the result is checked out here.
void DeclareNoteEditorParameters()
{
    const bool declared = [] {
        // A list parameter with the texts "1" to "32", followed by eleven plain parameters
        // numbered 0 to 10.
        std::string length = "<param name=\"Fixture Roll Length\">";
        for (int i = 1; i <= 32; ++i)
            length += "<item text=\"" + std::to_string(i) + "\"/>";
        length += "</param>\n";
        for (int i = 0; i < 11; ++i)
            length += "<param name=\"Fixture Env " + std::to_string(i) + "\"/>\n";
        // The keyboard block is only touched if the host section was accepted, as && stops at the
        // first failure.
        return AddToProductHostSection(length) &&
               AddToProductKeyboardBlock("<param name=\"Fixture Roll Notes\" datasize=\"12292\" "
                                         "transmittedtoprocessor=\"0\"/>\n");
    }();
    ASSERT_TRUE(declared);
}

// Binds "Fixture Env 0" to "Fixture Env 10" to the titles e0 to e10. The loop bound and the names
// must match those in DeclareNoteEditorParameters.
std::string EnvelopeParams()
{
    std::string xml;
    for (int i = 0; i < 11; ++i)
        xml += "<multiple_params param=\"Fixture Env " + std::to_string(i) + "\" title=\"e" + std::to_string(i) + "\"/>";
    return xml;
}

// The roll is 120 pixels high with 12 rows from note 60, so a row is 10 pixels. At() relies on
// these numbers, and the tests look the widgets up by the titles "Roll" and "Envelope".
std::string NoteEditorGui()
{
    return R"(<?xml version="1.0"?><rootnode syntax_version="2"><components x="0" y="0" w="800" h="600">
  <freepianoroll title="Roll" x="0" y="0" w="320" h="120" rows-count="12" min-midi-note="60">
    <multiple_params param="Fixture Roll Notes" title="Data"/>
    <multiple_params param="Fixture Roll Length" title="TrackLength"/>
  </freepianoroll>
  <envelopeeditor title="Envelope" x="0" y="130" w="400" h="106">)" + EnvelopeParams() + R"(</envelopeeditor>
</components></rootnode>)";
}

class NoteEditorsOnTheController : public StandardWidgetsGuiTest
{
protected:
    void SetUp() override
    {
        DeclareNoteEditorParameters();
        BuildProductGui(NoteEditorGui());
        // Past the undo system's grouping window of the load, as a hand's first edit would be.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Centre of a pitch's row, counted from the bottom edge: step 3.5 and pitch 62 give x = 35 and
    // y = 120 - 25 = 95, the middle of the row from 90 to 100.
    static juce::Point<float> At(float step, int pitch) { return {step * 10.0f, 120.0f - (pitch - 60 + 0.5f) * 10.0f}; }
    std::vector<uint8_t> Notes() { return DataOf("Fixture Roll Notes"); }
    // Reads the note count from the first four bytes, lowest byte first, and gives 0 for shorter
    // data. The top byte is cast before the shift because a promoted int would overflow from 128
    // upwards.
    std::uint32_t Count()
    {
        const std::vector<uint8_t> notes = Notes();
        return notes.size() < 4 ? 0u : notes[0] | notes[1] << 8 | notes[2] << 16 | static_cast<std::uint32_t>(notes[3]) << 24;
    }
};

TEST_F(NoteEditorsOnTheController, ADoubleClickAndADragAreOneUndoStepEach)
{
    const platform::vst3::HostCallLock lock;
    auto& roll = Find<Roll>("Roll");
    JuceCorvaneLib::IUndoSystem& undo = *mController->GetUndoSystem();
    ASSERT_EQ(Notes().size(), 12292u);
    // Counts are compared with this start value, so steps already present after loading don't
    // matter.
    const int32_t start = undo.GetTransactionCount();
    const juce::Point<float> at = At(3.5f, 62);
    // The plain click before the double-click must not add an undo step of its own, or the total
    // would exceed start + 1.
    roll.mouseDown(UI::MouseOn(roll, at, at));
    roll.mouseUp(UI::MouseOn(roll, at, at));
    roll.mouseDoubleClick(UI::MouseOn(roll, at, at));
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(undo.GetTransactionCount(), start + 1);

    // Without this pause the drag could be grouped with the added note, and the count would stay
    // at start + 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Kept for two checks: the drag must change these bytes, and the undo must bring them back
    // exactly.
    const std::vector<uint8_t> added = Notes();
    roll.mouseMove(UI::MouseOn(roll, at, at, {}));
    roll.mouseDown(UI::MouseOn(roll, at, at));
    // Offsets are measured from the press point: 10, 20, 30 and 40 pixels. The last is four steps,
    // which moves the note from 3 to 7.
    for (int step = 1; step <= 4; ++step)
        roll.mouseDrag(UI::MouseOn(roll, at + juce::Point<float>(10.0f * step, 0.0f), at));
    roll.mouseUp(UI::MouseOn(roll, at + juce::Point<float>(40.0f, 0.0f), at));
    ASSERT_NE(Notes(), added);
    EXPECT_EQ(roll.GetNotes().mNotes[0].mStart, 7.0f);
    EXPECT_EQ(undo.GetTransactionCount(), start + 2) << "four drag steps, one undo step";

    // Takes back only the drag; the note itself stays, at its first position.
    undo.Undo();
    EXPECT_EQ(Notes(), added);
    EXPECT_EQ(roll.GetNotes().mNotes[0].mStart, 3.0f) << "the outside change rebuilds the roll";
}

TEST_F(NoteEditorsOnTheController, DuplicateWritesTheTrackLengthAsOneHostGesture)
{
    const platform::vst3::HostCallLock lock;
    auto& roll = Find<Roll>("Roll");
    const juce::Point<float> at = At(1.5f, 60);
    roll.mouseDoubleClick(UI::MouseOn(roll, at, at));
    const juce::Point<float> empty = At(10.5f, 65);
    roll.mouseDown(UI::MouseOn(roll, empty, empty)); // nothing selected: the whole track is copied
    roll.mouseUp(UI::MouseOn(roll, empty, empty));
    // Drops the host calls recorded while the note was added, so that only those made by Duplicate
    // are counted.
    mHandler.Clear();
    ASSERT_EQ(roll.GetTrackLength(), 1u);
    roll.Duplicate();
    ExpectOneGesture("Fixture Roll Length");
    EXPECT_EQ(roll.GetTrackLength(), 2u);
    EXPECT_EQ(Count(), 2u);
}

TEST_F(NoteEditorsOnTheController, AnEnvelopeDragIsOneHostGesturePerParameterOfThePoint)
{
    const platform::vst3::HostCallLock lock;
    auto& envelope = Find<JuceCorvaneLib::EnvelopeEditor>("Envelope");
    // The press point is taken from the editor's own mapping, so it hits the handle wherever the
    // current values place it.
    const juce::Point<float> from = envelope.ToPixel(envelope.GetPoint(4)).toFloat(); // the release point
    envelope.mouseDown(UI::MouseOn(envelope, from, from));
    // Moves right and up together, since y grows downwards, so that both parameters of the point
    // change.
    for (int step = 1; step <= 4; ++step)
        envelope.mouseDrag(UI::MouseOn(envelope, from + juce::Point<float>(5.0f * step, -5.0f * step), from));
    envelope.mouseUp(UI::MouseOn(envelope, from + juce::Point<float>(20.0f, -20.0f), from));
    ExpectOneGesture("Fixture Env 7");
    ExpectOneGesture("Fixture Env 8");
    EXPECT_TRUE(mHandler.KindsOf(Tag("Fixture Env 9")).empty()) << "the second release time is not written";
    EXPECT_GT(Value("Fixture Env 8"), 0.0f);
}

} // namespace
#endif
