/*
 * Builds a note roll, its two companion widgets and a message popup from GUI XML over a table of
 * test parameters, and gives tests the means to drive them. Notes travel as NoteRow values through
 * ListOf and BlobOf into the bytes of the notes parameter, and Stored reads those bytes back into
 * a list. Mouse and key helpers call the widgets' handlers directly, so a test compares what a
 * widget shows with what the parameter holds. The widgets must be built, by Make or BuildOrFail,
 * before Load or an event is used.
 */
#pragma once

// Fixture GUIs of the free rivoz roll tests: a roll of 32 steps over 12 rows (MIDI notes 60 to
// 71) of 10 x 10 pixels, its velocity roll (100 pixels high) and range display, the shared
// message popup, and the roll's parameters in the test table.

#include "jucecorvanelib/src/widgets/tests/helpers/PadChainGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PopupXml.h"
#include "jucecorvanelib/src/widgets/sequencing/FreeVelocityRoll.h"

#include <cstring>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class FreeRivozRollGui : public PadChainGui
{
protected:
    using Roll = FreeRivozRoll1024;
    using VelocityRoll = FreeVelocityRoll<DeclarativeUI::kRivozRollMaxNotes>;
    using RangeDisplay = FreeRivozRollRangeDisplay<DeclarativeUI::kRivozRollMaxNotes>;

    // These ids are repeated as literals in RollParams and CompanionsXml, so a change here must be
    // made in the XML strings too.
    static constexpr std::int32_t kRunning = 2000;
    static constexpr std::int32_t kPosition = 2001;
    static constexpr std::int32_t kData = 2002;
    static constexpr std::int32_t kTrackLength = 2003;
    static constexpr std::int32_t kScale = 2004;
    static constexpr std::int32_t kScaleMode = 2005;

    struct NoteRow
    {
        float mStart;
        float mLength;
        int mPitch;
        int mVelocity = 100;
        bool mSelected = false;
    };

    FreeRivozRollGui()
    {
        AddContinuous(kRunning, "Running");
        AddContinuous(kPosition, "Position");
        AddData(kData, "Notes", std::vector<std::uint8_t>(kFreeNoteBlobSize, 0));
        // Items count from 0 while lengths count from 1: item 15 is a track of 16 steps, and item
        // 31 is the full 32.
        AddDiscrete(kTrackLength, "Track length", 32, 15);
        AddDiscrete(kScale, "Scale", DeclarativeUI::kRivozScaleCount, 0);
        AddDiscrete(kScaleMode, "Scale mode", 4, 0);
    }

    static std::string RollParams()
    {
        return "<multiple_params title=\"IsRunning\" param=\"2000\"/><multiple_params title=\"CurentPosition\" param=\"2001\"/>"
               "<multiple_params title=\"Data\" param=\"2002\"/><multiple_params title=\"TrackLength\" param=\"2003\"/>"
               "<multiple_params title=\"Scale\" param=\"2004\"/><multiple_params title=\"ScaleMode\" param=\"2005\"/>";
    }
    static std::string RollXml(const std::string& attributes = "rows-count=\"12\" min-midi-note=\"60\"",
                               const std::string& size = "w=\"320\" h=\"120\"")
    {
        return "<freepianoroll title=\"roll\" x=\"0\" y=\"0\" " + size + " " + attributes + ">" + RollParams() +
               "</freepianoroll>";
    }
    static std::string CompanionsXml(const std::string& rollName = "roll")
    {
        return "<freevelocityroll title=\"velocity\" x=\"0\" y=\"125\" w=\"320\" h=\"100\" free-rivoz-roll=\"" + rollName +
               "\"><multiple_params title=\"TrackLength\" param=\"2003\"/></freevelocityroll>"
               "<freepianoroll-rangedisplay title=\"range\" x=\"0\" y=\"230\" w=\"320\" h=\"20\" free-rivoz-roll=\"" +
               rollName + "\"/>";
    }
    /// The roll, its companions and the message popup.
    Roll& Make(const std::string& attributes = "rows-count=\"12\" min-midi-note=\"60\"")
    {
        BuildOrFail(RollXml(attributes) + CompanionsXml() + PopupXml("message-popup", "MessagePopup", ""));
        return Find<Roll>("roll");
    }

    static FreeNoteList ListOf(const std::vector<NoteRow>& rows)
    {
        FreeNoteList list;
        for (const NoteRow& row : rows)
        {
            FreeNote& note = list.mNotes[list.mCount++];
            note.mStart = row.mStart;
            note.mLength = row.mLength;
            // Both pitches get the row's value because a scale change snaps mPitch starting from
            // mEnteredPitch; a different entered pitch would come back once the scale is lifted.
            note.mPitch = note.mEnteredPitch = static_cast<std::uint8_t>(row.mPitch);
            note.mVelocity = static_cast<std::uint8_t>(row.mVelocity);
            note.mFlags = row.mSelected ? DeclarativeUI::kRivozNoteSelected : 0;
        }
        return list;
    }
    static std::vector<std::uint8_t> BlobOf(const FreeNoteList& list)
    {
        // Zeroed first because WriteFreeNoteBlob leaves the bytes past the last counted record as
        // they are; equal lists thus give equal blobs.
        FreeNoteBlob blob{};
        WriteFreeNoteBlob(list, blob);
        return {blob.begin(), blob.end()};
    }
    /// The notes as the parameter holds them.
    FreeNoteList Stored()
    {
        FreeNoteBlob blob{};
        const std::vector<std::uint8_t>& data = Row(kData).mData;
        // A value shorter than the blob leaves the rest zero and a longer one is cut, so the copy
        // stays inside both buffers. A test that cares about the exact size has to check it apart
        // from this.
        std::memcpy(blob.data(), data.data(), std::min(data.size(), blob.size()));
        FreeNoteList list;
        ReadFreeNoteBlob(blob, list);
        return list;
    }
    /// Notes from the model (a preset, the host).
    void Load(const std::vector<NoteRow>& rows) { mBuilder->mTable.SetData(kData, BlobOf(ListOf(rows))); }

    /// The centre of step `step`, row of `pitch` on the default roll, in pixels.
    static juce::Point<float> At(float step, int pitch) { return {step * 10.0f, 120.0f - (pitch - 60 + 0.5f) * 10.0f}; }
    // The first point is where the pointer is now and the second where the button went down. Drags
    // are measured between the two, so successive drag events pass the same down point.
    static juce::MouseEvent Event(juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return DeclarativeUI::MouseOn(c, at, down, mods);
    }
    static void Press(juce::Component& c, juce::Point<float> at,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The move comes first, as with a real pointer, so the widget has seen this position and
        // these modifiers before the button goes down.
        c.mouseMove(Event(c, at, at, mods));
        c.mouseDown(Event(c, at, at, mods));
    }
    static void DoubleClick(juce::Component& c, juce::Point<float> at)
    {
        c.mouseDoubleClick(Event(c, at, at));
    }
    static bool Key(Roll& roll, int code, juce::ModifierKeys mods = {})
    {
        return roll.keyPressed(juce::KeyPress(code, mods, 0));
    }
};

} // namespace Corvane::JuceCorvaneLib::test
