// The keyboard selector and the range selector on the real builder: attribute and parameter
// checks, the zone, fade and root state that follows the parameters, drawing, the zone and the
// playable mouse, and the range selector's boundaries, drags and split copies.

#include "jucecorvanelib/src/widgets/keyboards/KeyboardSelector.h"
#include "jucecorvanelib/src/widgets/keyboards/RangeSelector.h"
#include "jucecorvanelib/src/DeclarativeUI/IDrawableComponent.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/keyboards/tests/helpers/KeyboardTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/common/MidiNotes.h"
#include "basictools/tests/helpers/LogCapture.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds small GUIs from XML strings, moves parameters, sends synthetic mouse events, then checks
// parameter values, signals, cursors and single pixels. The string helpers put the XML together,
// the fixture's Build turns it into a GUI over a parameter table, and the tests reach the widget
// by its title. Build has to come first, and a widget reference is taken again after another
// Build. The ids form three groups: zone roles from 300, one id per key from 310 for pressed
// notes, and range boundaries from 500.
constexpr std::int32_t kFirst = 300, kLast = 301, kRootId = 302, kLowFade = 303, kHighFade = 304, kPressed = 310;
// These repeat the colours written in the XML strings, and the pixel checks compare them exactly,
// so change both sides together. The four key colours must also stay distinct, since a pixel's
// colour is what tells the tests whether a key is white or black, active or inactive.
const juce::Colour kWhiteOff{0xFF808080}, kWhiteOn{0xFFFFFFFF}, kBlackOff{0xFF202020}, kBlackOn{0xFF000000},
    kPressedColour{0xFF00FF00}, kRootColour{0xFFFF0000}, kMarker{0xFFFF0000}, kImage{0xFF0000FF};

// The blanks at both ends are needed: callers join this directly to the attributes before and
// after it.
std::string Colours()
{
    return " white-inactive=\"0xFF808080\" white-active=\"0xFFFFFFFF\" black-inactive=\"0xFF202020\" "
           "black-active=\"0xFF000000\" ";
}
// For NotePressed the id is the base of a run, not a single parameter: a key uses id + (note -
// first-key). With base 310 and first key 60, E (note 64) reads 314.
std::string Param(const char* role, std::int32_t id)
{
    return std::string("<multiple_params title=\"") + role + "\" param=\"" + std::to_string(id) + "\"/>";
}

// Shared fixture. Value and SetValue work on the table of the current mBuilder, so they are
// meaningful only after a Build, and then refer to the latest GUI.
class SelectorGui : public test::KeyboardTestGui
{
protected:
    SelectorGui() : KeyboardTestGui(600, 100)
    {
        mTree.MakeDir("images");
        // A plain 10 x 60 block in a colour no marker uses, so one pixel is enough to tell an
        // image boundary from a drawn one.
        WriteImage("images/boundary.png", 10, 60, kImage);
    }

    /// Builds one GUI over parameters `values` (id, value); the whole last error, empty when built.
    /// With `recordRange` the range parameters 500.. are recorded in the journal instead.
    std::string Build(const std::string& components, const std::vector<std::pair<std::int32_t, float>>& values = {},
                      bool recordRange = false)
    {
        // The callback fills the parameter table for this GUI. It can capture by reference because
        // it uses only arguments of this call.
        return BuildGui(components, [&](WidgetTestBuilder& builder) {
            // Rows 300 to 437: the zone roles, then 128 ids from kPressed on, enough for one per
            // note in [0,127].
            for (std::int32_t id = kFirst; id < kPressed + 128; ++id)
                AddRow(builder, id);
            // Skipping these rows is what sends the range parameters to the journal. Value and
            // SetValue must then not be used on them, as they have no row here.
            for (std::int32_t id = 500; id < 504 && !recordRange; ++id)
                AddRow(builder, id);
            // Start values are written straight into the rows, after AddRow has made them. This
            // differs from SetValue, which goes through the table and is what the tests use to
            // make a widget follow a change.
            for (const auto& [id, value] : values)
                builder.mTable.mRows[id].mValue = value;
        });
    }
    // The result of Find is used unchecked, so the id must be one that Build added a row for.
    float Value(std::int32_t id) { return mBuilder->mTable.Find(id)->mValue; }
    void SetValue(std::int32_t id, float value) { mBuilder->mTable.SetValue(id, value); }
};

/// A selector "ks" of 13 keys from C4 (8 white keys of 20 px in 160) with the zone roles.
std::string ZoneSelector(const std::string& attributes = {}, const std::string& params = {})
{
    // The extra parameters come after FirstNote and LastNote. If they include NotePressed, it must
    // be the last of them, because the selector refuses any parameter after it.
    return "<keyboardselector title=\"ks\" x=\"0\" y=\"0\" w=\"160\" h=\"60\" nb-keys=\"13\" first-key=\"60\"" +
           Colours() + attributes + ">" + Param("FirstNote", kFirst) + Param("LastNote", kLast) + params +
           "</keyboardselector>";
}

TEST_F(SelectorGui, KeyboardSelectorChecksItsKeysAndRoles)
{
    // Unlike ZoneSelector this adds no keys and no roles, so each case states exactly the
    // attributes and parameters it is about.
    const auto plain = [](const std::string& attributes, const std::string& params = {}) {
        return "<keyboardselector title=\"ks\" x=\"0\" y=\"0\" w=\"520\" h=\"60\"" + Colours() + attributes + ">" + params +
               "</keyboardselector>";
    };
    // Each case breaks one rule. 88 keys from 21 end at 108, a white C, and pass; 22 is a black
    // A#. Two keys from 60 end at 61, a black C#. Twelve keys from 120 end at 131, which would be
    // white, so only the range rule can refuse them. In the last case RootNote follows
    // NotePressed.
    const std::pair<std::string, std::string> cases[] = {
        {plain("nb-keys=\"88\" first-key=\"21\""), ""},
        {plain("nb-keys=\"88\" first-key=\"22\""), "ks: first key must be white"},
        {plain("nb-keys=\"2\" first-key=\"60\""), "ks: last key must be white"},
        {plain("nb-keys=\"12\" first-key=\"120\""), "ks: keys must be in [0,127]"},
        {plain("first-key=\"21\""), "ks: Attribute (nb-keys) required not defined"},
        {plain("nb-keys=\"129\""), "ks: attribute nb-keys too big"},
        {plain("nb-keys=\"13\" first-key=\"60\"", Param("FirstNote", kFirst)),
         "ks: KeyboardSelector require both FirstNote and LastNote parameters, or none of them."},
        {plain("nb-keys=\"13\" first-key=\"60\"", Param("LowFading", kLowFade)),
         "ks: You need to provide both 2 fading parameters or none"},
        {plain("nb-keys=\"13\" first-key=\"60\" is-real-kbd=\"1\""), "ks: Can't be real kbd if no note linked"},
        {plain("nb-keys=\"13\" first-key=\"60\"", Param("NotePressed", kPressed) + Param("RootNote", kRootId)),
         "ks: NotePressed must be the last parameter."},
    };
    for (const auto& [xml, error] : cases)
    {
        SCOPED_TRACE(xml);
        const std::string result = Build(xml);
        // A valid selector must give exactly an empty error, while for a refused one the expected
        // text may sit anywhere inside the reported message.
        if (error.empty())
            EXPECT_EQ(result, "");
        else
            EXPECT_NE(result.find(error), std::string::npos) << result;
    }
}

TEST_F(SelectorGui, TheZoneAndItsFadesFollowTheParametersAndStayOrdered)
{
    ASSERT_EQ(Build(ZoneSelector({}, Param("LowFading", kLowFade) + Param("HighFading", kHighFade)),
                    {{kFirst, NoteToKeyboardValue(60)}, {kLast, NoteToKeyboardValue(72)}}),
              "");
    KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
    SetValue(kFirst, NoteToKeyboardValue(62));
    EXPECT_EQ(ks.GetZoneFirst(), 62);
    // A first note above the last one takes the last one along.
    SetValue(kFirst, NoteToKeyboardValue(75));
    EXPECT_EQ(ks.GetZoneFirst(), 75);
    // The push is written back to the LastNote parameter, not just kept inside the widget, so both
    // the parameter and GetZoneLast are checked.
    EXPECT_EQ(KeyboardValueToNote(Value(kLast)), 75);
    EXPECT_EQ(ks.GetZoneLast(), 75);
    // And a last note below the first one takes the first one down.
    SetValue(kLast, NoteToKeyboardValue(64));
    EXPECT_EQ(KeyboardValueToNote(Value(kFirst)), 64);
    EXPECT_EQ(ks.GetZoneFirst(), 64);

    // Fades: a high fade reaching past the low fade's end is clamped to it.
    SetValue(kFirst, NoteToKeyboardValue(60));
    // Both notes stand at 64 here, so lowering the first and then raising the last widens the zone
    // without either one pushing the other.
    SetValue(kLast, NoteToKeyboardValue(72));
    // A fade parameter holds a width in notes, in the same scale as a note number: first note 60
    // plus a width of 10 ends the low fade at 70.
    SetValue(kLowFade, NoteToKeyboardValue(10));
    EXPECT_EQ(ks.GetLowFadeEnd(), 70);
    // A width of 5 would start the high fade at 72 - 5 = 67, inside the low fade. The start is
    // held at 70, and the width that leaves, 72 - 70 = 2, is written back to the parameter.
    SetValue(kHighFade, NoteToKeyboardValue(5));
    EXPECT_EQ(ks.GetHighFadeStart(), 70);
    EXPECT_EQ(KeyboardValueToNote(Value(kHighFade)), 2);
    KeepWidgetSnapshot(ks.createComponentSnapshot(ks.getLocalBounds()), "keyboardselector_fades");
}

TEST_F(SelectorGui, KeysDrawInTheirZonePressedAndRootColours)
{
    ASSERT_EQ(Build(ZoneSelector("root-active=\"0xFFFF0000\" white-pressed-active=\"0xFF00FF00\"",
                                 Param("RootNote", kRootId) + Param("NotePressed", kPressed)),
                    {{kFirst, NoteToKeyboardValue(62)}, {kLast, NoteToKeyboardValue(67)}}),
              "");
    KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
    // Sending the values through the table makes the checks below independent of what the widget
    // took from the start values during the build.
    SetValue(kFirst, NoteToKeyboardValue(62));
    SetValue(kLast, NoteToKeyboardValue(67));
    EXPECT_EQ(ks.GetKeyBounds(62), juce::Rectangle<int>(19, 0, 20, 60));
    // The height picks the kind of key: y = 55 lies below the black keys and hits a white one, y =
    // 15 hits a black one. The third white key spans about 40 to 60, so x = 50 is E, while x = 19
    // is on the border of C and D, under C#.
    EXPECT_EQ(PixelOf(ks, 10, 55), kWhiteOff); // C, below the zone
    EXPECT_EQ(PixelOf(ks, 50, 55), kWhiteOn);  // E
    EXPECT_EQ(PixelOf(ks, 19, 15), kBlackOff); // C#
    EXPECT_EQ(PixelOf(ks, ks.GetKeyBounds(66).getCentreX(), 15), kBlackOn); // F#
    // Offset 4 from the first key 60 is note 64, the E sampled just above. It lies in the zone
    // 62..67, so the pressed colour for active white keys applies.
    SetValue(kPressed + 4, 1.0f);
    EXPECT_TRUE(ks.IsNotePressed(64));
    EXPECT_EQ(PixelOf(ks, 50, 55), kPressedColour);
    SetValue(kRootId, NoteToKeyboardValue(65));
    const juce::Rectangle<int> marker = ks.GetRootMarkerBounds();
    ASSERT_FALSE(marker.isEmpty());
    EXPECT_EQ(PixelOf(ks, marker.getCentreX(), marker.getCentreY()), kRootColour);
    KeepWidgetSnapshot(ks.createComponentSnapshot(ks.getLocalBounds()), "keyboardselector_zone");

    // "SetActiveZone" past the note range empties the zone on a selector without zone roles.
    ASSERT_EQ(Build("<keyboardselector title=\"ks\" x=\"0\" y=\"0\" w=\"160\" h=\"60\" nb-keys=\"13\" first-key=\"60\"" + Colours() +
                    "/>"),
              "");
    // The second Build made a new widget with the same title, so a fresh reference is taken and ks
    // is not used again.
    KeyboardSelector& free = Widget<KeyboardSelector>("ks");
    free.SetActiveZone(200, 200);
    // An empty zone is stored as first 127 and last 0. With the first above the last no note can
    // lie between them, so the keys draw as inactive.
    EXPECT_EQ(free.GetZoneFirst(), 127);
    EXPECT_EQ(free.GetZoneLast(), 0);
    EXPECT_EQ(PixelOf(free, 50, 55), kWhiteOff);
    EXPECT_EQ(PixelOf(free, 19, 15), kBlackOff);
}

TEST_F(SelectorGui, DraggingTheZoneEdgesAndTheWholeZoneWritesTheNotes)
{
    ASSERT_EQ(Build(ZoneSelector(), {{kFirst, NoteToKeyboardValue(62)}, {kLast, NoteToKeyboardValue(72)}}), "");
    KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
    SetValue(kFirst, NoteToKeyboardValue(62));
    SetValue(kLast, NoteToKeyboardValue(72));
    // Declared before the listener whose callback refers to it, so that it outlives the listener.
    std::vector<std::pair<int, int>> zones;
    const auto listening = test::ListenTo<void(int, int)>(ks, "ActiveZoneDragged",
                                                          [&](int first, int last) { zones.emplace_back(first, last); });
    // A press left of the zone drags its low edge.
    ks.mouseDown(MouseOn(ks, {5.0f, 50.0f}, {5.0f, 50.0f}));
    EXPECT_EQ(ks.GetTarget(), KeyboardSelector::kLowEdge);
    EXPECT_EQ(KeyboardValueToNote(Value(kFirst)), 60);
    // Stops the test here if no signal came, because back() on an empty vector is undefined.
    ASSERT_FALSE(zones.empty());
    EXPECT_EQ(zones.back(), std::make_pair(60, 72)) << "the zone while its edge is dragged";
    ks.mouseUp(MouseOn(ks, {5.0f, 50.0f}, {5.0f, 50.0f}, {}));
    EXPECT_EQ(zones.back(), std::make_pair(127, 0)) << "the end of the drag";
    // A press in the zone's middle (60..72, on F#) moves it whole.
    const juce::Point<float> middle{80.0f, 50.0f};
    ks.mouseDown(MouseOn(ks, middle, middle));
    ASSERT_EQ(ks.GetTarget(), KeyboardSelector::kWholeZone);
    // The third argument stays at the press point. From F# (66) to G# (68) is two notes, so 60..72
    // becomes 62..74. The new last note lies beyond the last displayed key, 72, and is still
    // written.
    ks.mouseDrag(MouseOn(ks, {100.0f, 50.0f}, middle)); // onto G#, two notes up
    EXPECT_EQ(KeyboardValueToNote(Value(kFirst)), 62);
    EXPECT_EQ(KeyboardValueToNote(Value(kLast)), 74);
    // Cleared after the drag so that the comparison below proves the release sends exactly one
    // signal, the empty zone 127, 0.
    zones.clear();
    ks.mouseUp(MouseOn(ks, {100.0f, 50.0f}, middle, {}));
    EXPECT_EQ(zones, (std::vector<std::pair<int, int>>{{127, 0}}));

    // A zone already at the top of the range does not move, and nothing is written.
    ASSERT_EQ(Build("<keyboardselector title=\"ks\" x=\"0\" y=\"0\" w=\"160\" h=\"60\" nb-keys=\"13\" "
                    "first-key=\"115\"" + Colours() + ">" + Param("FirstNote", kFirst) + Param("LastNote", kLast) +
                        "</keyboardselector>",
                    {{kFirst, NoteToKeyboardValue(115)}, {kLast, NoteToKeyboardValue(127)}}),
              "");
    KeyboardSelector& top = Widget<KeyboardSelector>("ks");
    // The zone fills 115..127, so moving it up by two would need note 129. The whole move is
    // refused rather than shrinking the zone at the top.
    top.mouseDown(MouseOn(top, middle, middle));
    ASSERT_EQ(top.GetTarget(), KeyboardSelector::kWholeZone);
    // Reset after the press, so that only a write made by the drag itself could set it again.
    mBuilder->mTable.mLastValueNotify.reset();
    top.mouseDrag(MouseOn(top, {100.0f, 50.0f}, middle));
    EXPECT_FALSE(mBuilder->mTable.mLastValueNotify.has_value()) << "an unchanged note is not written";
    EXPECT_EQ(KeyboardValueToNote(Value(kFirst)), 115);
    EXPECT_EQ(KeyboardValueToNote(Value(kLast)), 127);
    top.mouseUp(MouseOn(top, {100.0f, 50.0f}, middle, {}));
}

TEST_F(SelectorGui, DraggingTheRootMarkerWritesTheRootAndSignalsIt)
{
    ASSERT_EQ(Build(ZoneSelector("", Param("RootNote", kRootId)),
                    {{kFirst, NoteToKeyboardValue(60)}, {kLast, NoteToKeyboardValue(72)}, {kRootId, NoteToKeyboardValue(64)}}),
              "");
    KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
    SetValue(kRootId, NoteToKeyboardValue(64));
    std::vector<int> roots;
    const auto listening = test::ListenTo<void(int)>(ks, "RootNoteDragged", [&](int note) { roots.push_back(note); });
    // The marker's place depends on the root note, so it is read only after the root has been
    // sent.
    const juce::Rectangle<int> marker = ks.GetRootMarkerBounds();
    ASSERT_FALSE(marker.isEmpty());
    const juce::Point<float> on = marker.getCentre().toFloat();
    ks.mouseDown(MouseOn(ks, on, on));
    ASSERT_EQ(ks.GetTarget(), KeyboardSelector::kRootMarker);
    // Keeps the marker's height and moves only sideways, to the middle of G (67).
    const juce::Point<float> onG{static_cast<float>(ks.GetKeyBounds(67).getCentreX()), on.y};
    ks.mouseDrag(MouseOn(ks, onG, on));
    EXPECT_EQ(KeyboardValueToNote(Value(kRootId)), 67);
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.back(), 67) << "the root while its marker is dragged";
    ks.mouseUp(MouseOn(ks, onG, on, {}));
    // 255 lies outside the note range 0..127, so a listener can tell the end of a drag from a real
    // root note.
    EXPECT_EQ(roots.back(), 255) << "the end of the drag";
}

TEST_F(SelectorGui, TheCursorNamesWhatAPressWouldDrag)
{
    ASSERT_EQ(Build(ZoneSelector("", Param("RootNote", kRootId)),
                    {{kFirst, NoteToKeyboardValue(62)}, {kLast, NoteToKeyboardValue(72)}, {kRootId, NoteToKeyboardValue(64)}}),
              "");
    KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
    SetValue(kFirst, NoteToKeyboardValue(62));
    SetValue(kLast, NoteToKeyboardValue(72));
    SetValue(kRootId, NoteToKeyboardValue(64));
    // The array is filled after the values are sent because one entry reads the root marker's
    // current bounds. The root 64 lies inside the zone 62..72, yet pointing at its marker must
    // select the marker and not the whole zone.
    const struct
    {
        juce::Point<float> at;
        int target;
        juce::MouseCursor::StandardCursorType cursor;
    } cases[] = {
        {{5.0f, 50.0f}, KeyboardSelector::kLowEdge, juce::MouseCursor::RightEdgeResizeCursor},
        {ks.GetRootMarkerBounds().getCentre().toFloat(), KeyboardSelector::kRootMarker, juce::MouseCursor::DraggingHandCursor},
        {{80.0f, 50.0f}, KeyboardSelector::kWholeZone, juce::MouseCursor::UpDownLeftRightResizeCursor},
    };
    for (const auto& c : cases)
    {
        // Only a move, no press: the target and the cursor have to be settled while hovering.
        ks.mouseMove(MouseOn(ks, c.at, c.at, {}));
        EXPECT_EQ(ks.GetTarget(), c.target) << c.target;
        EXPECT_TRUE(ks.getMouseCursor() == juce::MouseCursor(c.cursor)) << c.target;
    }
}

TEST_F(SelectorGui, TheColourSlotsRecolourActiveAndPressedKeys)
{
    ASSERT_EQ(Build(ZoneSelector("", Param("NotePressed", kPressed)),
                    {{kFirst, NoteToKeyboardValue(60)}, {kLast, NoteToKeyboardValue(72)}}),
              "");
    KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
    SetValue(kFirst, NoteToKeyboardValue(60));
    SetValue(kLast, NoteToKeyboardValue(72));
    SetValue(kPressed + 7, 1.0f); // G, white and active
    // One sample point per slot. The zone 60..72 covers the whole keyboard, so C# at x = 19 is an
    // active black key, and G is both active and held by the pressed parameter.
    const juce::Point<int> white{50, 55}, black{19, 15}, pressed{ks.GetKeyBounds(67).getCentreX(), 55};
    const struct
    {
        const char* slot;
        juce::Point<int> at;
    } cases[] = {{"SetWhiteActiveColor", white}, {"SetBlackActiveColor", black}, {"SetAllPressedColor", pressed}};
    for (const auto& c : cases)
    {
        // The slot takes the colour as text, eight hex digits with alpha first and no 0x prefix,
        // unlike the XML attributes.
        ASSERT_TRUE(CallSlot<void(const std::string&)>(ks, c.slot, std::string("FF123456"))) << c.slot;
        EXPECT_EQ(PixelOf(ks, c.at.x, c.at.y), juce::Colour(0xFF123456u)) << c.slot;
    }
}

TEST_F(SelectorGui, AZoneCoveringEveryKeyHidesTheKeysOnlyWhenAsked)
{
    // The zone hides the keys only when it reaches past the last displayed key (73 here).
    const struct
    {
        const char* attributes;
        int first, last;
        bool drawn;
    } cases[] = {
        {"dontDisplayIfAllRangeAvailable=\"1\"", 0, 127, false},
        {"dontDisplayIfAllRangeAvailable=\"1\"", 60, 73, false},
        {"dontDisplayIfAllRangeAvailable=\"1\"", 60, 72, true},
        {"dontDisplayIfAllRangeAvailable=\"1\"", 62, 67, true},
        {"dontDisplayIfAllRangeAvailable=\"1\"", 61, 127, true},
        {"", 0, 127, true},
        {"is-real-kbd=\"1\"", 0, 127, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " " + std::to_string(c.first) + ".." + std::to_string(c.last));
        // NotePressed is linked because the is-real-kbd case would be refused without it. The zone
        // roles are left out, and the zone is set by the direct call below.
        ASSERT_EQ(Build("<keyboardselector title=\"ks\" x=\"0\" y=\"0\" w=\"160\" h=\"60\" nb-keys=\"13\" first-key=\"60\" " +
                        std::string(c.attributes) + Colours() + ">" + Param("NotePressed", kPressed) + "</keyboardselector>"),
                  "");
        KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
        ks.SetActiveZone(c.first, c.last);
        // E is in every zone above, so a drawn keyboard shows it in the white active colour.
        EXPECT_EQ(PixelOf(ks, 50, 55) == kWhiteOn, c.drawn);
        // C# (61) is outside the zone 62..67 but inside others, so either black colour counts as
        // drawn.
        EXPECT_EQ(PixelOf(ks, 19, 15) == kBlackOff || PixelOf(ks, 19, 15) == kBlackOn, c.drawn);
    }
}

TEST_F(SelectorGui, ConstantSpacingGivesEveryKeyTheSameWidth)
{
    // 13 keys over 160 px: a = 12.31 px, each key the smallest integer rectangle around k x a.
    ASSERT_EQ(Build(ZoneSelector("constant-spaced-notes=\"1\""),
                    {{kFirst, NoteToKeyboardValue(62)}, {kLast, NoteToKeyboardValue(67)}}),
              "");
    KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
    SetValue(kFirst, NoteToKeyboardValue(62));
    SetValue(kLast, NoteToKeyboardValue(67));
    // Key k spans k x a to (k + 1) x a, rounded outwards. For note 66, k = 6 gives 73.85 to 86.15,
    // so 73 to 87, 14 px wide. Neighbours may therefore share a pixel: 60 ends at 13 and 61 starts
    // at 12.
    const std::pair<int, juce::Rectangle<int>> keys[] = {
        {60, {0, 0, 13, 60}}, {61, {12, 0, 13, 60}}, {66, {73, 0, 14, 60}}, {72, {147, 0, 13, 60}}};
    for (const auto& [note, bounds] : keys)
        EXPECT_EQ(ks.GetKeyBounds(note), bounds) << note;
    // The black keys take the whole height too: the bottom of D# (in the zone) is black active.
    EXPECT_EQ(PixelOf(ks, ks.GetKeyBounds(63).getCentreX(), 55), kBlackOn);
    EXPECT_EQ(PixelOf(ks, ks.GetKeyBounds(64).getCentreX(), 55), kWhiteOn);
    EXPECT_EQ(PixelOf(ks, ks.GetKeyBounds(61).getCentreX(), 55), kBlackOff);
}

TEST_F(SelectorGui, DraggingAFadeHandleWritesItsFadeWidth)
{
    // Zone 60..72 with no fades: the low handle sits at C4's left edge, the high one at C5's right.
    const struct
    {
        juce::Point<float> press, drag;
        int target;
        juce::MouseCursor::StandardCursorType cursor;
        std::int32_t written;
        int fade;
    } cases[] = {
        {{1.0f, 5.0f}, {50.0f, 5.0f}, KeyboardSelector::kLowFade, juce::MouseCursor::RightEdgeResizeCursor, kLowFade, 4},
        {{158.0f, 5.0f}, {110.0f, 5.0f}, KeyboardSelector::kHighFade, juce::MouseCursor::LeftEdgeResizeCursor, kHighFade,
         3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        // Built anew for each case, so the fade written by the first does not carry over into the
        // second.
        ASSERT_EQ(Build(ZoneSelector({}, Param("LowFading", kLowFade) + Param("HighFading", kHighFade)),
                        {{kFirst, NoteToKeyboardValue(60)}, {kLast, NoteToKeyboardValue(72)}}),
                  "");
        KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
        SetValue(kFirst, NoteToKeyboardValue(60));
        SetValue(kLast, NoteToKeyboardValue(72));
        std::vector<std::pair<int, int>> zones;
        const auto listening = test::ListenTo<void(int, int)>(
            ks, "ActiveZoneDragged", [&](int first, int last) { zones.emplace_back(first, last); });
        ks.mouseMove(MouseOn(ks, c.press, c.press, {}));
        EXPECT_EQ(ks.GetTarget(), c.target);
        EXPECT_TRUE(ks.getMouseCursor() == juce::MouseCursor(c.cursor));
        ks.mouseDown(MouseOn(ks, c.press, c.press));
        // The drag keeps the handle even when it passes over the keys.
        ks.mouseDrag(MouseOn(ks, {c.drag.x, 50.0f}, c.press));
        EXPECT_EQ(ks.GetTarget(), c.target);
        EXPECT_EQ(KeyboardValueToNote(Value(c.written)), c.fade);
        // Only the dragged fade may move; the other one keeps zero width and stays at its end of
        // the zone, 60 or 72.
        EXPECT_EQ(ks.GetLowFadeEnd(), c.target == KeyboardSelector::kLowFade ? 64 : 60);
        EXPECT_EQ(ks.GetHighFadeStart(), c.target == KeyboardSelector::kHighFade ? 69 : 72);
        EXPECT_EQ(KeyboardValueToNote(Value(kFirst)), 60) << "the zone stays";
        EXPECT_EQ(KeyboardValueToNote(Value(kLast)), 72) << "the zone stays";
        ks.mouseUp(MouseOn(ks, {c.drag.x, 50.0f}, c.press, {}));
        EXPECT_TRUE(zones.empty()) << "a fade drag never signals the zone";
    }
}

TEST_F(SelectorGui, ThePlayableSelectorPressesOneKeyAtATime)
{
    // 88 keys from 21 hold 52 white ones, so each is 10 px wide in 520. x = 2 is A0, the base id
    // itself, and x = 17 is the next white key, B0 (23), two ids further on.
    ASSERT_EQ(Build("<keyboardselector title=\"ks\" x=\"0\" y=\"0\" w=\"520\" h=\"60\" nb-keys=\"88\" first-key=\"21\" "
                    "is-real-kbd=\"1\"" +
                    Colours() + ">" + Param("NotePressed", kPressed) + "</keyboardselector>"),
              "");
    KeyboardSelector& ks = Widget<KeyboardSelector>("ks");
    const juce::Point<float> down{2.0f, 50.0f};
    ks.mouseDown(MouseOn(ks, down, down));
    EXPECT_FLOAT_EQ(Value(kPressed), 1.0f);
    ks.mouseUp(MouseOn(ks, down, down, {}));
    EXPECT_FLOAT_EQ(Value(kPressed), 0.0f);

    ks.mouseDown(MouseOn(ks, down, down));
    // Sliding to another key must release the old one as well as press the new one.
    ks.mouseDrag(MouseOn(ks, {17.0f, 50.0f}, down)); // onto B0
    EXPECT_FLOAT_EQ(Value(kPressed), 0.0f);
    EXPECT_FLOAT_EQ(Value(kPressed + 2), 1.0f);
    // Past the last key no key sounds, and nothing outside the keys' parameters is touched.
    ks.mouseDrag(MouseOn(ks, {600.0f, 50.0f}, down));
    EXPECT_FLOAT_EQ(Value(kPressed + 2), 0.0f);
    // 255 means that no key is held.
    EXPECT_EQ(ks.GetPlayedKey(), 255);
    // The button is still down, so coming back over the keys within the same drag sounds a key
    // again.
    ks.mouseDrag(MouseOn(ks, {17.0f, 50.0f}, down));
    EXPECT_FLOAT_EQ(Value(kPressed + 2), 1.0f);
    ks.mouseUp(MouseOn(ks, {17.0f, 50.0f}, down, {}));
    EXPECT_FLOAT_EQ(Value(kPressed + 2), 0.0f);
}

// ---- range selector -----------------------------------------------------------------------------

/// A range selector "rs" over a 201 px child, so boundary x = 200 x value.
std::string Range(const std::string& attributes = {})
{
    // The child's title has to be the selector's title followed by _Child, otherwise the build
    // fails. The blank after selector-color separates it from the extra attributes.
    return "<rangeselector title=\"rs\" x=\"0\" y=\"0\" w=\"201\" h=\"60\" param-id-start=\"500\" "
           "param-id-stop=\"501\" selector-color=\"0xFFFF0000\" " +
           attributes + "><smartcomponent title=\"rs_Child\" x=\"0\" y=\"0\" w=\"201\" h=\"60\"/></rangeselector>";
}

TEST_F(SelectorGui, RangeBoundariesDrawAsMarkersOrImages)
{
    ASSERT_EQ(Build(Range(), {{500, 0.25f}, {501, 0.75f}}), "");
    RangeSelector& rs = Widget<RangeSelector>("rs");
    // 200 x 0.25 = 50, and in the same way the stop at 0.75 is drawn at 150.
    EXPECT_EQ(rs.BoundaryX(0.25f), 50);
    EXPECT_EQ(PixelOf(rs, 50, 30), kMarker);
    EXPECT_EQ(PixelOf(rs, 54, 2), kMarker); // the triangle
    EXPECT_EQ(PixelOf(rs, 150, 30), kMarker);
    // Halfway between the boundaries nothing is marked: the selector draws its edges and leaves
    // the range between them uncovered.
    EXPECT_NE(PixelOf(rs, 100, 30), kMarker);
    KeepWidgetSnapshot(rs.createComponentSnapshot(rs.getLocalBounds()), "rangeselector_markers");

    // The only image given draws the start; the stop keeps the marker.
    ASSERT_EQ(Build(Range("selector-img-path2=\"images/boundary.png\""), {{500, 0.25f}, {501, 0.75f}}), "");
    RangeSelector& image = Widget<RangeSelector>("rs");
    EXPECT_EQ(PixelOf(image, 55, 30), kImage);
    EXPECT_EQ(PixelOf(image, 150, 30), kMarker);
}

TEST_F(SelectorGui, RangeDragsNeverCrossTheBoundaries)
{
    ASSERT_EQ(Build(Range(), {{500, 0.25f}, {501, 0.75f}}), "");
    RangeSelector& rs = Widget<RangeSelector>("rs");
    // More than 10 px below the top edge grabs nothing.
    rs.mouseDown(MouseOn(rs, {50.0f, 11.0f}, {50.0f, 11.0f}));
    EXPECT_FALSE(rs.IsDragging());
    rs.mouseUp(MouseOn(rs, {50.0f, 11.0f}, {50.0f, 11.0f}, {}));

    // Two pixels beside the start boundary at 50 and within the top 10 px, so near enough to take
    // hold of it.
    const juce::Point<float> grab{52.0f, 5.0f};
    rs.mouseDown(MouseOn(rs, grab, grab));
    ASSERT_TRUE(rs.IsDragging());
    EXPECT_EQ(rs.GetDraggedParam(), 500);
    // The value follows the pointer itself, 100 / 200 = 0.5; the 2 px between the press and the
    // boundary are not subtracted.
    rs.mouseDrag(MouseOn(rs, {100.0f, 5.0f}, grab));
    EXPECT_FLOAT_EQ(Value(500), 0.5f);
    // Past the stop the drag carries the stop; the start stays where it was.
    rs.mouseDrag(MouseOn(rs, {170.0f, 5.0f}, grab));
    EXPECT_EQ(rs.GetDraggedParam(), 501);
    EXPECT_FLOAT_EQ(Value(501), 0.85f);
    EXPECT_FLOAT_EQ(Value(500), 0.5f);
    rs.mouseUp(MouseOn(rs, {170.0f, 5.0f}, grab, {}));
    EXPECT_FALSE(rs.IsDragging());

    // The whole drag is one gesture (both recorded boundaries start at 0, so the drag stays at 0).
    ASSERT_EQ(Build(Range(), {}, true), "");
    RangeSelector& recorded = Widget<RangeSelector>("rs");
    const juce::Point<float> start{0.0f, 5.0f};
    // Both boundaries lie at x = 0, and the journal checks below expect the press to take the
    // start, 500.
    recorded.mouseDown(MouseOn(recorded, start, start));
    recorded.mouseDrag(MouseOn(recorded, {-20.0f, 5.0f}, start));
    recorded.mouseDrag(MouseOn(recorded, {-40.0f, 5.0f}, start));
    recorded.mouseUp(MouseOn(recorded, {-40.0f, 5.0f}, start, {}));
    const auto& journal = mBuilder->mParameters.mJournal;
    // Two drag steps but a single begin and a single end: the gesture opens once and closes on
    // release, not with each movement.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin 500"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "end 500"), 1);
    EXPECT_EQ(journal.back(), "end 500");
}

/// A child with the flag a range selector switches while a boundary is held.
class FlaggedChild : public SmartComponent, public IDrawableComponent
{
public:
    explicit FlaggedChild(const std::string& name) : SmartComponent(name) {}
};

TEST_F(SelectorGui, AHeldBoundaryClearsTheChildsFlagUntilTheRelease)
{
    ASSERT_EQ(Build(Range(), {{500, 0.25f}, {501, 0.75f}}), "");
    // Made by hand because the XML gives no way here to supply a FlaggedChild. It still needs the
    // Build above, whose builder provides parameters 500 and 501.
    RangeSelector rs("solo", mBuilder.get(), {500, 501}, std::nullopt, std::nullopt);
    rs.setSize(201, 60);
    auto* child = new FlaggedChild("solo_Child");
    child->setBounds(0, 0, 201, 60);
    rs.AddChild(child);
    // Called by hand because no builder loads this child. It has to follow AddChild, so that the
    // child is there when the selector looks for it.
    rs.UpdateAfterChildrenLoading();
    // Checks the starting state, without which the later change to false would prove nothing.
    ASSERT_TRUE(child->IsDrawable());

    const float x = static_cast<float>(rs.BoundaryX(Value(500)));
    // A press below the grab height takes no boundary and leaves the flag alone.
    rs.mouseDown(MouseOn(rs, {x, 11.0f}, {x, 11.0f}));
    ASSERT_FALSE(rs.IsDragging());
    EXPECT_TRUE(child->IsDrawable());
    rs.mouseUp(MouseOn(rs, {x, 11.0f}, {x, 11.0f}, {}));

    const juce::Point<float> grab{x, 5.0f};
    rs.mouseDown(MouseOn(rs, grab, grab));
    ASSERT_TRUE(rs.IsDragging());
    EXPECT_FALSE(child->IsDrawable());
    // Moves the start from 50 to 60, a value of 0.3 and well below the stop, so the same boundary
    // stays held throughout.
    rs.mouseDrag(MouseOn(rs, {x + 10.0f, 5.0f}, grab));
    EXPECT_FALSE(child->IsDrawable());
    rs.mouseUp(MouseOn(rs, {x + 10.0f, 5.0f}, grab, {}));
    EXPECT_TRUE(child->IsDrawable());
}

TEST_F(SelectorGui, SplitParametersAreCopiedIntoTheBoundariesOnlyWhenGiven)
{
    ASSERT_EQ(Build(Range("split-param-stop=\"502\""), {{500, 0.25f}, {501, 0.75f}}), "");
    // Writing the split parameter alone must carry its value into the stop boundary, 501.
    SetValue(502, 0.6f);
    EXPECT_FLOAT_EQ(Value(501), 0.6f);
    // Moving the start afterwards must not disturb the stop copied before.
    SetValue(500, 0.1f);
    EXPECT_FLOAT_EQ(Value(501), 0.6f);

    ASSERT_EQ(Build(Range(), {{500, 0.25f}, {501, 0.75f}}), "");
    SetValue(500, 0.5f);
    SetValue(501, 0.9f);
    EXPECT_FLOAT_EQ(Value(500), 0.5f);
    EXPECT_FLOAT_EQ(Value(501), 0.9f);
}

TEST_F(SelectorGui, AStartAboveTheStopIsLoggedAndDrawnClampedAndTheEditorStillOpens)
{
    // Created before Build, since the messages checked below are logged while the GUI is being
    // built.
    LogCapture log({"gui"});
    ASSERT_EQ(Build(Range(), {{500, 0.8f}, {501, 0.3f}}), "");
    EXPECT_TRUE(log.Contains("Value param 501 is lower than value param 500"));
    RangeSelector& rs = Widget<RangeSelector>("rs");
    // The stop 0.3 lies at x = 60 and the start 0.8 would lie at 160. The start is drawn at the
    // stop's place, so nothing appears at 160.
    EXPECT_EQ(PixelOf(rs, 60, 30), kMarker); // both boundaries at the stop
    EXPECT_NE(PixelOf(rs, 160, 30), kMarker);
    // A value above 1 is only logged. The returned error stays empty, so a bad stored value does
    // not keep the GUI from opening.
    const std::string outside = Build(Range(), {{500, 0.2f}, {501, 1.5f}});
    EXPECT_EQ(outside, "");
    EXPECT_TRUE(log.Contains("Param Value should be normalized 1.500000"));
    const std::string missing = Build("<rangeselector title=\"rs\" x=\"0\" y=\"0\" w=\"200\" h=\"60\" param-id-start=\"500\" "
                                      "param-id-stop=\"501\"/>");
    EXPECT_NE(missing.find("Midi Zone should have a keyboard child name rs_Child"), std::string::npos) << missing;
    // This selector lacks its child as well as param-id-stop. The missing attribute is the error
    // expected here, so attributes are checked before children.
    EXPECT_NE(Build("<rangeselector title=\"rs\" x=\"0\" y=\"0\" w=\"200\" h=\"60\" param-id-start=\"500\"/>")
                  .find("Attribute (param-id-stop) required not defined"),
              std::string::npos);
}

} // namespace
