// The screens of the full-size keyboard: the two-line screens, the pop-ups, the list protocol and
// the list screens (filters, playlists, more menu), read back through the keyboard simulator, and
// the authored "Dorvel mk3" description.
#include "helpers/midi/KeyboardSimulator.h"
#include "helpers/midi/SysexUIFixture.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Browser.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/SysexItemBuilders.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3BrowseFiltersScreen.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3MoreMenu.h"
#include "wrapperlib/src/Midi/Controllers/Dorvel3/Screens/DV3Screen2L.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::WrapperLib;
using namespace Corvane::WrapperLib::Testing;

namespace
{

using Lines = std::vector<std::string>;

// Output and input meet here: a test builds a component tree, calls slots or dispatches events,
// and the payloads the manager has queued are taken with TakeScreens and fed to `keyboard`, whose
// description the test compares. A payload that was taken for raw inspection no longer reaches
// `keyboard`, so a test picks one of the two ways for a given step.
class DV3ScreensTest : public ::testing::Test, public SysexUIFixture
{
protected:
    /// A browser holding `components`.
    bool BuildIn(const std::string& components, const std::string& actions = {})
    {
        // A new simulator replaces the old one because several tests call this more than once, and
        // the screen, pop-up or list of the earlier tree would otherwise still be described.
        keyboard = KeyboardSimulator();
        // The wrapping element is titled "browser", which is the name tests use to fetch the
        // DV3Browser itself; `actions` goes into the document beside the components.
        const bool built = Build(Doc("<dv3_browser title=\"browser\">" + components + "</dv3_browser>", actions));
        // Feeding happens whether or not the build worked, so the queue holds no leftovers of the
        // build when the caller starts; the result is returned for ASSERT_TRUE.
        Feed();
        return built;
    }
    void Feed()
    {
        // Payloads go in the order they were sent, which matters for lists: a line message changes
        // the window that the earlier messages built up.
        for (const std::string& screen : TakeScreens())
            keyboard.FeedPayload(screen);
    }
    /// What the keyboard shows once the refresh windows have passed.
    Lines Shown(int settleMs = 90)
    {
        // The wait has to come before Feed, because two-line screens are sent with a delay;
        // feeding first would describe the state before the change.
        Pump(settleMs);
        Feed();
        return keyboard.Describe();
    }
    /// The keyboard's lines that start with `what` ("screen", "popup", "list", "button").
    Lines Only(const std::string& what, int settleMs = 90)
    {
        // The prefix must stand at position 0. List entries are described as "> name" or "  name",
        // so asking for "list" yields just the title line with its count, and tests that check
        // entries compare Shown() instead.
        Lines out;
        for (const std::string& line : Shown(settleMs))
            if (line.rfind(what, 0) == 0)
                out.push_back(line);
        return out;
    }
    PresetData Preset(const std::string& name, int32_t instrument, const std::string& type, const std::string& subtype)
    {
        // Fields not named in the parameters keep their defaults, so this gives a preset with one
        // instrument; TwoPart is used where a second part is needed.
        PresetData preset;
        preset.id.name = name;
        preset.id.instrumentId = instrument;
        preset.id.type = type;
        preset.id.subtype = subtype;
        return preset;
    }
    PresetData TwoPart(const std::string& name) { return TwoPartPreset(name); }
    void Load(const PresetData& preset)
    {
        // The preset is stored as the edited one before the manager is told, so both sources agree
        // when screens redraw. The last argument is true for a loaded preset; a test that merely
        // browses one passes false there.
        presets.GetEditedPreset() = preset;
        manager->OnPresetChanged(preset, false, true);
    }

    // Keeps what earlier payloads drew, as a real display does, until BuildIn puts a new simulator
    // in its place.
    KeyboardSimulator keyboard;
};

// ---- Two-line screens ---------------------------------------------------------------------------

TEST_F(DV3ScreensTest, TwoLineScreensChooseTheirMessageByIcons)
{
    // The first text holds a line break (&#10;), and the expected line is 'ONE': a line's text
    // ends at the break and the rest is not sent.
    ASSERT_TRUE(BuildIn("<dv3_screen2l title=\"plain\" text-l1=\"ONE&#10;TWO\" text-l2=\"LOW\"/>"
                        "<dv3_screen2l title=\"left\" text-l1=\"L\" icon-left=\"edit\"/>"
                        "<dv3_screen2l title=\"both\" text-l1=\"B\" icon-left=\"edit\" icon-right=\"settings\"/>"
                        "<dv3_screen2l title=\"right only\" text-l1=\"R\" icon-right=\"delete\"/>"
                        "<dv3_screen2l title=\"delete\" text-l1=\"D\" icon-left=\"delete\"/>"));
    // The left icon decides: without it the plain message 12 is sent, even when a right icon is
    // given, as the "right only" row shows. A left icon gives message 16 with field 6, and both
    // icons give 17 with fields 6, 7 and 8.
    const struct
    {
        const char* screen;
        std::string shown;
    } cases[] = {{"plain", "screen 12 'ONE' 'LOW'"},
                 {"left", "screen 16 'L' '' 6=77"},
                 {"both", "screen 17 'B' '' 6=77 7=66 8=0"},
                 {"right only", "screen 12 'R' ''"},
                 {"delete", "screen 16 'D' '' 6=70"}};
    for (const auto& test : cases)
    {
        // The screens share one display, so calling the slot makes the named one the latest drawn,
        // and the simulator then describes that one alone.
        Call<void()>(Get(test.screen), "DisplayScreen");
        EXPECT_EQ(Only("screen"), Lines{test.shown}) << test.screen;
    }

    // The valid line indices are 0 and 1. A setter with 2 or -1 changes nothing and logs, and
    // GetLine(5) logs and answers with an empty line, so a caller gets a usable value for a wrong
    // index.
    LogCapture log({"controllers"});
    auto& plain = Get<DV3Screen2L>("plain");
    plain.SetLineText(2, "x");
    plain.SetLineColor(-1, 0xFF000000u);
    EXPECT_EQ(plain.GetLine(5).text, "");
    EXPECT_TRUE(log.Contains("Cannot change line text at index=2 on DV3Screen2L plain"));
    EXPECT_TRUE(log.Contains("Cannot change line color at index=-1 on DV3Screen2L plain"));
    EXPECT_TRUE(log.Contains("GetLine with wrong index 5 on DV3Screen2L plain"));
    EXPECT_EQ(plain.GetLine(0).text, "ONE");
}

TEST_F(DV3ScreensTest, BrowseScreenShowsThePresetAndTheSplitShortcut)
{
    ASSERT_TRUE(BuildIn("<dv3_browse_presets title=\"browse\"/>"));
    const PresetData warm = Preset("Warm Grand", 73, "Rivoz", "Concert");
    Load(warm);
    // The expected name is taken from the manager, so the test follows its formatting and checks
    // where the name appears, not how it is made.
    const std::string name = manager->GetPresetDisplayName(warm);
    auto& browse = Get<DV3BrowsePresetsScreen>("browse");
    EXPECT_EQ(Only("screen"), Lines{"screen 16 '" + name + "' 'Concert' 6=44"});

    Call<void(int)>(browse, "SetSelectedIcon", 5);
    EXPECT_EQ(browse.GetSelectedIcon(), 0);
    // Icon 2 is set first so that the following -1 has something to undo: the 0 read afterwards
    // shows that an index out of range resets the selection and does not just leave the previous
    // one.
    Call<void(int)>(browse, "SetSelectedIcon", 2);
    Call<void(int)>(browse, "SetSelectedIcon", -1);
    EXPECT_EQ(browse.GetSelectedIcon(), 0);

    Call<void(int)>(browse, "DisplaySplitShortcut", 1);
    EXPECT_EQ(browse.GetLine(1).text, DV3BrowsePresetsScreen::kSplitShortcutText) << "at once";
    Call<void(int)>(browse, "DisplaySplitShortcut", 0);
    EXPECT_EQ(browse.GetLine(1).text, DV3BrowsePresetsScreen::kSplitShortcutText) << "restored later";
    EXPECT_TRUE(PumpUntil([&] { return browse.GetLine(1).text == "Concert"; }));
    EXPECT_EQ(Only("screen"), Lines{"screen 16 '" + name + "' 'Concert' 6=44"});

    // A new press within the 250 ms cancels the pending restore.
    Call<void(int)>(browse, "DisplaySplitShortcut", 1);
    Call<void(int)>(browse, "DisplaySplitShortcut", 0);
    Call<void(int)>(browse, "DisplaySplitShortcut", 1);
    // 400 ms is well past the 250 ms delay, so a restore that had survived the new press would
    // have replaced the hint by now.
    Pump(400);
    EXPECT_EQ(browse.GetLine(1).text, DV3BrowsePresetsScreen::kSplitShortcutText);

    // A two-part preset shows both instrument icons; the modified flag adds "*".
    Call<void(int)>(browse, "DisplaySplitShortcut", 0);
    // The pending restore has to run out before the next preset is loaded, otherwise the screen
    // would still show the hint in place of that preset's second line.
    Pump(300);
    Load(TwoPart("Layered"));
    EXPECT_EQ(Only("screen", 120), Lines{"screen 17 '" + manager->GetPresetDisplayName(TwoPart("Layered")) +
                                         "' 'Rivoz' 6=44 7=16 8=0"});

    // Encoder turns browse, a released click loads when browsing pauses.
    calls.calls.clear();
    // The counters were cleared just before, so the single "GetBrowsedPresetId 1" checked below
    // belongs to this turn, press and release.
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::EncoderTurn(1, 0.0f)));
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true)));
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false)));
    EXPECT_EQ(calls.Count("GetBrowsedPresetId 1"), 1u);
    // Back is reported as unhandled by the browse screen, which leaves it to whatever else listens
    // for the button.
    EXPECT_FALSE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kBackButton, true)));
}

// A two-line screen takes its line texts and colours from the description, and the line-text slot
// changes a line; the browse screen keeps a selected icon of 1 or 2.
TEST_F(DV3ScreensTest, LineColoursTheLineSlotAndTheSelectedIcon)
{
    ASSERT_TRUE(BuildIn("<dv3_screen2l title=\"s\" text-l1=\"A\" text-l2=\"B\" color-l1=\"FF112233\" color-l2=\"FF445566\"/>"
                        "<dv3_browse_presets title=\"browse\"/>"));
    auto& screen = Get<DV3Screen2L>("s");
    // Colours are written in the description as eight hex digits, alpha first: "FF112233" is read
    // as 0xFF112233. `hasColour` is checked too, since it tells a given colour from a default one.
    for (const auto& [line, text, colour] : {std::tuple{0, "A", 0xFF112233u}, std::tuple{1, "B", 0xFF445566u}})
    {
        EXPECT_EQ(screen.GetLine(line).text, text);
        EXPECT_TRUE(screen.GetLine(line).hasColour) << line;
        EXPECT_EQ(screen.GetLine(line).colour, colour) << line;
    }
    Call<void(const std::string&, int)>(screen, "SetLineText", std::string("C"), 1);
    EXPECT_EQ(screen.GetLine(1).text, "C");
    EXPECT_EQ(screen.GetLine(0).text, "A");

    auto& browse = Get<DV3BrowsePresetsScreen>("browse");
    // The run ends with 0 after 1 and 2, so the last step proves that the selection can be taken
    // back, which a fresh screen with 0 could not show.
    for (const int icon : {1, 2, 0})
    {
        Call<void(int)>(browse, "SetSelectedIcon", icon);
        EXPECT_EQ(browse.GetSelectedIcon(), icon);
    }
}

/// A colour as the keyboard receives it: red, green and blue channels.
std::array<uint8_t, 3> ScreenWireColour(uint32_t argb)
{
    // The shifts bring red, green and blue in turn into the lowest eight bits while higher bits
    // remain above them, so ColourChannel has to go by the low byte. Alpha is not sent.
    return {DV3Format::ColourChannel(argb >> 16), DV3Format::ColourChannel(argb >> 8), DV3Format::ColourChannel(argb)};
}

// The parameter screens keep the description's line colours: the menu view colours its title,
// the parameter view the parameter's name; a value text equal to the shown one is not sent again.
TEST_F(DV3ScreensTest, ParameterScreensMoveTheSavedColoursBetweenTheirViews)
{
    ASSERT_TRUE(BuildIn("<dv3_edit_preset title=\"edit\" color-l1=\"FF102030\" color-l2=\"FF405060\"/>"));
    auto& edit = Get<DV3EditPresetScreen>("edit");
    using Colour = std::optional<std::array<uint8_t, 3>>;
    // Shown() brings the simulator up to date before the colours are read. EXPECT is used because
    // a lambda that returns a value cannot hold an ASSERT; with no screen it hands back an empty
    // pair, so the comparison fails without dereferencing nothing.
    const auto shownColours = [&] {
        Shown();
        EXPECT_TRUE(keyboard.GetScreen().has_value());
        return keyboard.GetScreen() ? std::pair{keyboard.GetScreen()->first.colour, keyboard.GetScreen()->second.colour}
                                    : std::pair<Colour, Colour>{};
    };
    Call<void(int)>(edit, "SetActiveControl", 0);
    EXPECT_EQ(shownColours(), (std::pair<Colour, Colour>{ScreenWireColour(0xFF102030u), std::nullopt})) << "menu view";
    Call<void(int, int)>(edit, "SetControlActiveParam", 0, 1);
    EXPECT_EQ(shownColours(), (std::pair<Colour, Colour>{std::nullopt, ScreenWireColour(0xFF405060u)})) << "parameter view";
    Call<void(int, int)>(edit, "SetControlActiveParam", 0, 0);
    EXPECT_EQ(shownColours(), (std::pair<Colour, Colour>{ScreenWireColour(0xFF102030u), std::nullopt})) << "back to the menu";

    // The active parameter counts from 1, since 0 is the menu, but SetParamValue counts values
    // from 0. Active parameter 2 therefore shows the value stored at index 1, here '-3 dB' beside
    // 'VOLUME'.
    Call<void(int, int)>(edit, "SetControlActiveParam", 0, 2);
    Call<void(const std::string&, int, int)>(edit, "SetParamValue", std::string("-3 dB"), 0, 1);
    EXPECT_EQ(Only("screen"), Lines{"screen 14 '-3 dB' 'VOLUME'"});
    // Drains the queue so that the emptiness check after the repeated value concerns that call
    // alone; the 90 ms wait then gives a delayed screen time to appear.
    TakeScreens();
    Call<void(const std::string&, int, int)>(edit, "SetParamValue", std::string("-3 dB"), 0, 1);
    Pump(90);
    EXPECT_TRUE(TakeScreens().empty()) << "the same text is not shown again";
    Call<void(const std::string&, int, int)>(edit, "SetParamValue", std::string("-4 dB"), 0, 1);
    EXPECT_EQ(Only("screen"), Lines{"screen 14 '-4 dB' 'VOLUME'"});
}

// The value pop-up sends its value in the colour of the first slot until "SetParamValueColor"
// changes it, and clamps the value to 0..127; the part-shift pop-up colours its value with the
// part's colour and points up for a positive step.
TEST_F(DV3ScreensTest, PopupValueColoursClampAndTheShiftGlyph)
{
    ASSERT_TRUE(BuildIn("<dv3_popup title=\"value\" event-type=\"param-value\"/>"
                        "<dv3_popup title=\"shift\" event-type=\"transpose-event\"/>"));
    // The bytes of a message do not tell the type of a field, so the decoder needs this table: 0
    // and 1 are texts, 2 the value, 3 a byte and 4 the colour.
    const std::map<uint8_t, FieldKind> itemKinds{
        {0, FieldKind::kText}, {1, FieldKind::kText}, {2, FieldKind::kByte}, {3, FieldKind::kByte}, {4, FieldKind::kColour}};
    // Pop-ups are sent without the refresh delay, so the payload is taken right after the
    // dispatch. It is decoded from the raw bytes because the colour and the clamped value are
    // checked field by field.
    const auto sendValue = [&](int value) {
        ControllerEvent event = ControllerEvent::Of(ControllerEvent::kParameterValue);
        event.parameter = {0, "Drive", "x", value};
        EXPECT_TRUE(root->DispatchEvent(event));
        const std::vector<std::string> sent = TakeScreens();
        EXPECT_EQ(sent.size(), 1u);
        // If nothing was sent an empty message is returned, so the checks in the caller fail with
        // a readable difference and no element of an empty vector is read.
        return sent.empty() ? DecodedMessage{} : DecodeTypedMessage(std::vector<uint8_t>(sent[0].begin(), sent[0].end()), itemKinds);
    };
    // The row with a colour slot stands last because the colour stays in the pop-up once set;
    // placed earlier it would change what the default-colour rows expect. The value 200 leaves as
    // 127 and -5 as 0.
    const struct
    {
        const char* colourSlot; ///< "SetParamValueColor" text before the event, none when null
        int value;
        uint8_t sentValue;
        uint32_t colour;
    } cases[] = {{nullptr, 64, 64, DV3Browser::kDefaultColour},
                 {nullptr, 200, 127, DV3Browser::kDefaultColour},
                 {nullptr, -5, 0, DV3Browser::kDefaultColour},
                 {"FF123456", 10, 10, 0xFF123456u}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.value);
        if (test.colourSlot != nullptr)
            Call<void(const std::string&)>(Get("value"), "SetParamValueColor", std::string(test.colourSlot));
        const DecodedMessage message = sendValue(test.value);
        EXPECT_EQ(message.id, 28);
        EXPECT_EQ(message.Byte(2), test.sentValue);
        EXPECT_EQ(message.Byte(3), 1);
        const std::array<uint8_t, 3> wire = ScreenWireColour(test.colour);
        // The field's presence is tested first, as `at` would throw for a missing key; a missing
        // colour then shows up as an empty vector in the comparison.
        EXPECT_EQ(message.fields.count(4) ? message.fields.at(4) : std::vector<uint8_t>{},
                  std::vector<uint8_t>(wire.begin(), wire.end()));
    }

    // The two parts use different colours, so a pop-up that ignored `part` would fail for one of
    // them.
    for (const auto& [part, colour] : {std::pair{1, DV3Browser::kPart1Colour}, std::pair{2, DV3Browser::kPart2Colour}})
    {
        ControllerEvent shift = ControllerEvent::Of(ControllerEvent::kPartShift);
        shift.part = part;
        shift.valueText = "+1";
        shift.step = 1;
        EXPECT_TRUE(root->DispatchEvent(shift));
        Feed();
        ASSERT_TRUE(keyboard.GetPopup().has_value());
        // Step 1 gives glyph 83 in field 6, while the pop-up test further down expects 81 for step
        // -1 of the same kind of event.
        EXPECT_EQ(keyboard.GetPopup()->bytes.count(6) ? keyboard.GetPopup()->bytes.at(6) : 0, 83) << part;
        EXPECT_EQ(keyboard.GetPopup()->second.colour, std::optional{ScreenWireColour(colour)}) << part;
    }
}

// While another preset is browsed and a part is being added, the browse screen's icons put the
// browsed preset in the place of that part beside the loaded preset's other part.
TEST_F(DV3ScreensTest, BrowsingForAnAddedPartShowsItBesideTheOtherPart)
{
    ASSERT_TRUE(BuildIn("<dv3_browse_presets title=\"browse\"/>"));
    const PresetData loaded = TwoPart("Duo"); // parts 73 and 5
    Load(loaded);
    const int32_t browsedId = 12;
    // The optional icon code is dereferenced without a test, so this helper may be used just with
    // instrument ids that have an icon.
    const auto icon = [](int32_t id) { return std::to_string(*DV3Format::InstrumentIconCode(static_cast<uint32_t>(id))); };
    // The browsed instrument needs an icon different from both loaded parts; with equal icons the
    // rows below could not tell which part was replaced.
    ASSERT_NE(icon(browsedId), icon(73));
    ASSERT_NE(icon(browsedId), icon(5));
    // Adding part 1 puts the browsed icon in field 6 beside the loaded icon of instrument 5;
    // adding part 2 keeps 73 in field 6 and puts the browsed icon in field 7. With 0 no part is
    // being added, so the browsed preset stands alone.
    const struct
    {
        int adding;
        std::string icons;
    } cases[] = {{1, "6=" + icon(browsedId) + " 7=" + icon(5) + " 8=0"},
                 {2, "6=" + icon(73) + " 7=" + icon(browsedId) + " 8=0"},
                 {0, "6=" + icon(browsedId)}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.adding);
        // Has to be set before OnPresetChanged, as the icons are put together for the screen which
        // that call causes.
        browser.partBeingAdded = test.adding;
        // The last argument is false, so the preset counts as browsed and the two-part preset
        // stays the loaded one; the ASSERT after it checks that precondition.
        manager->OnPresetChanged(Preset("Bright", browsedId, "Rivoz", "Pop"), false, false);
        ASSERT_TRUE(manager->IsBrowsingOtherPreset());
        const Lines shown = Only("screen");
        ASSERT_EQ(shown.size(), 1u);
        const std::string tail = "'Pop' " + test.icons;
        // The size is compared first because subtracting a longer tail from a shorter line would
        // wrap around. Just the ending is checked, since the screen number and the name before it
        // are not what this test is about.
        EXPECT_TRUE(shown[0].size() >= tail.size() && shown[0].compare(shown[0].size() - tail.size(), tail.size(), tail) == 0)
            << shown[0];
    }
}

// On the hotswap slot's browse screen a released click validates the browsed preset instead of
// loading it later.
TEST_F(DV3ScreensTest, HotswapSlotClickValidatesThePreset)
{
    ASSERT_TRUE(BuildIn("<dv3_browse_presets title=\"slot\" is-hotswap-slot=\"true\"/>"));
    Load(Preset("Warm Grand", 73, "Rivoz", "Concert"));
    calls.calls.clear();
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true)));
    // Checked between press and release, so an action that ran too early on the press is told
    // apart from one on the release.
    EXPECT_TRUE(calls.calls.empty()) << "the press does nothing";
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false)));
    EXPECT_EQ(calls.Count("ValidatePreset 0"), 1u);
    EXPECT_EQ(calls.Count("GetBrowsedPresetId 0"), 0u);
    // The delayed load that an ordinary browse screen uses must not be pending here, or the preset
    // would be loaded a second way after it was validated.
    EXPECT_FALSE(manager->isTimerRunning(OutputHWManager::kLoadBrowsedTimer));
}

TEST_F(DV3ScreensTest, EditPresetAndKeyboardSettingsScreens)
{
    // The settings screen starts hidden so that the edit screen alone draws and receives events
    // during the first half; they change places later.
    ASSERT_TRUE(BuildIn("<dv3_edit_preset title=\"edit\"/><dv3_keyboard_settings title=\"settings\" hide=\"1\"/>"));
    auto& edit = Get<DV3EditPresetScreen>("edit");
    Call<void(int)>(edit, "SetActiveControl", 2);
    EXPECT_EQ(Only("screen"), Lines{"screen 16 'EDIT PRESET' 'EDITING MASTER' 6=77"});
    // The menu view swallows the encoder.
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::EncoderTurn(1, 0.0f)));

    // Control 2 gets active parameter 3. Its value line is empty because no value text has arrived
    // yet, and the name 'TREBLE' is shown all the same.
    Call<void(int, int)>(edit, "SetControlActiveParam", 2, 3);
    EXPECT_EQ(Only("screen"), Lines{"screen 14 '' 'TREBLE'"});
    // Index 2 is the value behind active parameter 3, so "3 dB" appears. The text for index 0
    // belongs to a parameter that is not on show and must not reach the display.
    Call<void(const std::string&, int, int)>(edit, "SetParamValue", std::string("3 dB"), 2, 2);
    Call<void(const std::string&, int, int)>(edit, "SetParamValue", std::string("dropped"), 2, 0);
    EXPECT_EQ(Only("screen"), Lines{"screen 14 '3 dB' 'TREBLE'"});
    // In the menu view the same turn was handled; here it is reported as unhandled so that others
    // can use it to change the parameter.
    EXPECT_FALSE(root->DispatchEvent(ControllerEvent::EncoderTurn(1, 0.0f))) << "the parameter view lets turns on";

    // Both calls name something that does not exist: parameter 5 of control 0 and control 3. They
    // are logged and the former state stays, which is why control 0 still reads 0 and the active
    // control is still 2.
    LogCapture log({"controllers"});
    Call<void(int, int)>(edit, "SetControlActiveParam", 0, 5);
    Call<void(int)>(edit, "SetActiveControl", 3);
    EXPECT_TRUE(log.Contains("[SYXML] DV3 Param Control Screen edit - Trying to set an active parameter that does not "
                             "exists 5 for control 0"));
    EXPECT_TRUE(log.Contains("[SYXML] DV3 Param Control Screen edit - Trying to update the active control with a non "
                             "existing value 3"));
    EXPECT_EQ(edit.GetControlActiveParam(0), 0);
    EXPECT_EQ(edit.GetActiveControl(), 2);

    // Back closes the edit screen into the first state.
    auto& browser = Get<DV3Browser>("browser");
    // The state is set explicitly first, so that the back press has an edit state to leave and the
    // check after it cannot pass by default.
    browser.SetState(DV3Browser::kEditPreset, false);
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kBackButton, true)));
    EXPECT_EQ(browser.GetState(), DV3Browser::kBrowsingPresets);

    // Keyboard settings: the split shortcut comes back after 250 ms; back is left to others.
    edit.SetVisible(false);
    // With the edit screen hidden and this one visible, the events and screens that follow come
    // from the settings screen.
    auto& settings = Get<DV3KeyboardSettingsScreen>("settings");
    settings.SetVisible(true);
    Call<void(int)>(settings, "SetActiveControl", 1);
    EXPECT_EQ(settings.GetLine(1).text, "EDITING PRESET");
    Call<void(int)>(settings, "DisplaySplitShortcut", 1);
    EXPECT_EQ(Only("screen"), Lines{"screen 16 'KEYBOARD SETTINGS' 'PRESS A KEY TO SET SPLIT POINT' 6=66"});
    Call<void(int)>(settings, "DisplaySplitShortcut", 0);
    EXPECT_TRUE(PumpUntil([&] { return settings.GetLine(1).text == "EDITING PRESET"; }));
    // The edit screen handled back itself and changed the state; this screen does not, so the
    // press is returned unhandled.
    EXPECT_FALSE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kBackButton, true)));
    Call<void(int, int)>(settings, "SetControlActiveParam", 1, 4);
    EXPECT_EQ(Only("screen"), Lines{"screen 14 '' 'OCTAVE'"});
}

TEST_F(DV3ScreensTest, PopupsDrawOncePerEvent)
{
    ASSERT_TRUE(BuildIn("<dv3_popup title=\"value\" event-type=\"param-value\"/>"
                        "<dv3_popup title=\"split\" event-type=\"split-point\" text-l1=\"SPLIT\"/>"
                        "<dv3_popup title=\"shift\" event-type=\"transpose-event\"/>"
                        "<dv3_popup title=\"plain\" text-l1=\"HELLO\" text-l2=\"THERE\"/>"));
    // The description's name for the event is "transpose-event", yet the mode is kPartShift: this
    // one pop-up serves both kinds of shift, told apart by the event's `transpose` flag.
    EXPECT_EQ(Get<DV3Popup>("shift").GetMode(), DV3Popup::kPartShift);
    ControllerEvent value = ControllerEvent::Of(ControllerEvent::kParameterValue);
    // The name contains a line break, and the pop-up shows 'Cutoff': as with screens, the text is
    // cut at the break.
    value.parameter = {0, "Cutoff\nmore", "50 %", 64};
    ControllerEvent split = ControllerEvent::Of(ControllerEvent::kSplitPoint);
    // Note 60 is written as C3 here. The copy made below uses 128, one past the highest MIDI note
    // 127, and gets no note name, which leaves 'SPLIT ' with its trailing blank.
    split.note = 60;
    split.enabled = true;
    ControllerEvent noSplit = split;
    noSplit.note = 128;
    noSplit.enabled = false;
    ControllerEvent shift = ControllerEvent::Of(ControllerEvent::kPartShift);
    shift.part = 2;
    shift.valueText = "-1";
    shift.step = -1;
    // Copied from the shift event, so part and text stay the same and the differences in the
    // result come from the flag and the step: the label turns from 'Oct' to 'Transp', and step 0
    // gives glyph 82.
    ControllerEvent transpose = shift;
    transpose.transpose = true;
    transpose.step = 0;
    ControllerEvent absolute = value;
    // The same value event with this flag is sent as message 29 and not 28, with its texts and
    // value unchanged.
    absolute.parameter.absolute = 1;
    const struct
    {
        ControllerEvent event;
        std::string shown;
    } cases[] = {{value, "popup 28 'Cutoff' '50 %' value 64"},
                 {absolute, "popup 29 'Cutoff' '50 %' value 64"},
                 {split, "popup 24 'SPLIT C3' 'ON'"},
                 {noSplit, "popup 24 'SPLIT ' 'OFF'"},
                 {shift, "popup 27 'Part 2 - Oct' '-1' 6=81"},
                 {transpose, "popup 27 'Part 2 - Transp' '-1' 6=82"}};
    // No settling time is given, since pop-ups go out during the dispatch. The simulator holds one
    // pop-up, so the expected list has a single line even after several events.
    for (const auto& test : cases)
    {
        EXPECT_TRUE(root->DispatchEvent(test.event)) << test.shown;
        EXPECT_EQ(Only("popup", 0), Lines{test.shown});
    }
    // One-shot: a redraw of the tree leaves the pop-ups alone; the slot draws the plain one.
    root->Display(true);
    // Waits out the refresh delay, so an unwanted pop-up from the redraw would have been queued
    // before the check.
    Pump(90);
    EXPECT_TRUE(TakeScreens().empty());
    Call<void()>(Get("plain"), "DisplayPopup");
    EXPECT_EQ(Only("popup", 0), Lines{"popup 24 'HELLO' 'THERE'"});
    // The encoder turn is not taken by a pop-up, even while one is on the display.
    EXPECT_FALSE(root->DispatchEvent(ControllerEvent::EncoderTurn(1, 0.0f)));
}

// ---- List protocol ------------------------------------------------------------------------------

using MonoList = DV3Format::ListScreen<std::monostate>;

/// The messages a list sends, as short texts.
struct ListRecorder
{
    // The handler put into the list holds a pointer to this recorder, so the recorder must outlive
    // the list's last message and must not be copied or moved after construction.
    explicit ListRecorder(MonoList& list)
    {
        list.send = [this](const std::vector<uint8_t>& bytes) {
            // Field 2 has two meanings: in a title (20 or 40) it is the two-byte number of
            // entries, in a line the one-byte mark. The first byte, the message number, therefore
            // decides how it is read, so a message may not be empty.
            const std::map<uint8_t, FieldKind> kinds{{0, FieldKind::kText}, {1, FieldKind::kByte}, {2, bytes[0] == 20 || bytes[0] == 40 ? FieldKind::kWide : FieldKind::kByte}, {3, FieldKind::kWide}};
            const DecodedMessage message = DecodeTypedMessage(bytes, kinds);
            std::ostringstream text;
            // Titles are written with their number so that a plain list (20) and one with side
            // icons (40) can be told apart. A message without a text field just moves the
            // highlight, and the rest are lines added below (21) or above.
            if (message.id == 20 || message.id == 40)
                text << "title" << static_cast<int>(message.id) << " " << message.Text(0) << " " << WideOf(message, 2).value_or(0);
            else if (!message.Has(0))
                text << "select " << WideOf(message, 3).value_or(0);
            else
            {
                text << (message.id == 21 ? "append " : "prepend ") << message.Text(0);
                if (message.Byte(1))
                    text << " #" << static_cast<int>(*message.Byte(1));
                // The selection is optional in a line message and is written out when present, so
                // expectations can show which of several lines carries it.
                if (WideOf(message, 3))
                    text << " sel " << *WideOf(message, 3);
            }
            sent.push_back(text.str());
            // The same bytes also drive a simulator, which lets a test compare what the keyboard
            // would show as well as what was sent.
            simulator.FeedPayload(bytes);
        };
    }
    // Hands over the recorded texts and leaves an empty list behind, so the next call reports just
    // what came since.
    std::vector<std::string> Take() { return std::exchange(sent, {}); }
    std::vector<std::string> sent;
    KeyboardSimulator simulator;
};

// Adding to an enabled list redraws it, so sending is switched off during the adds. The list is
// left enabled, whatever it was before.
void Fill(MonoList& list, std::size_t count)
{
    list.enabled = false;
    for (std::size_t i = 0; i < count; ++i)
        list.AddItem({"item " + std::to_string(i), {}, std::nullopt});
    list.enabled = true;
}

TEST(DV3ListProtocol, WindowMovesWithTheFewestLines)
{
    {
        MonoList list("T");
        ListRecorder recorder(list);
        Fill(list, 3);
        EXPECT_TRUE(recorder.Take().empty()) << "adds while disabled send nothing";
        // A full refresh sends the title with the count and then the lines of the window, each of
        // them carrying the selection.
        list.FullRefresh();
        EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"title20 T 3", "append item 0 sel 0", "append item 1 sel 0",
                                                             "append item 2 sel 0"}));
    }
    // The window has seven lines with the selection in the middle where possible. From 3 to 6 it
    // moves from items 0-6 to 3-9, so 7, 8 and 9 are appended and the first carries the selection.
    // From 10 to 8 it moves from 7-13 to 5-11, so 6 and then 5 are prepended. From 17 to 19 it
    // stays at 13-19.
    const struct
    {
        std::size_t from;
        std::size_t to;
        std::vector<std::string> sent;
    } cases[] = {
        {3, 4, {"append item 7 sel 4"}},
        {3, 6, {"append item 7 sel 6", "append item 8", "append item 9"}},
        {4, 3, {"prepend item 0 sel 3"}},
        {1, 2, {"select 2"}},
        {10, 8, {"prepend item 6 sel 8", "prepend item 5"}},
        {0, 9, {"title20 T 20", "append item 6 sel 9", "append item 7 sel 9", "append item 8 sel 9", "append item 9 sel 9",
                "append item 10 sel 9", "append item 11 sel 9", "append item 12 sel 9"}},
        {17, 19, {"select 19"}},
        {5, 5, {}},
    };
    for (const auto& test : cases)
    {
        MonoList list("T");
        ListRecorder recorder(list);
        Fill(list, 20);
        // The start is written directly into the field, which sends nothing; the recorder then
        // holds only what Select sent. Going from 0 to 9 shifts the window by six lines, and the
        // list is sent again from its title.
        list.selected = test.from;
        list.Select(test.to);
        EXPECT_EQ(recorder.Take(), test.sent) << test.from << " to " << test.to;
    }
    MonoList list("T");
    ListRecorder recorder(list);
    Fill(list, 5);
    // 40 is limited to the last index, 4 of five items, so callers may pass a target that is too
    // large.
    list.Select(40);
    EXPECT_EQ(list.selected, 4u) << "not past the last item";

    MonoList icons("I");
    // This list stays enabled while items are added, so both adds send the whole list again with
    // the new count. An item without an icon takes the default 5, its own icon 9 wins over it, and
    // the title is message 40.
    ListRecorder iconRecorder(icons);
    icons.defaultItemIcon = 5;
    icons.AddItem({"plain", {}, std::nullopt});
    icons.AddItem({"own", {}, 9});
    EXPECT_EQ(iconRecorder.Take(), (std::vector<std::string>{"title40 I 1", "append plain #5 sel 0", "title40 I 2",
                                                             "append plain #5 sel 0", "append own #9 sel 0"}));
}

// Items with their own icons make the side-icon title without a default icon, until the list is
// cleared; an item added outside the shown window sends nothing; the title and every line are
// logged.
TEST(DV3ListProtocol, OwnIconsAddsOutsideTheWindowAndTheirLogLines)
{
    MonoList list("I");
    ListRecorder recorder(list);
    LogCapture log({"controllers"});
    // One item with its own icon is enough for title 40. The log still says 0, because it reports
    // the default icon, which is not set until later in this test.
    list.AddItem({"own", {}, 9});
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"title40 I 1", "append own #9 sel 0"}));
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kDebug, "List title I has side icon: 0"));
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kDebug, "List line own"));
    list.Clear();
    // With no items left there is no icon to make room for, so the title falls back to message 20
    // and the count is 0.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"title20 I 0"}));
    list.defaultItemIcon = 5;
    list.FullRefresh();
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kDebug, "List title I has side icon: 1"));

    MonoList full("F");
    ListRecorder fullRecorder(full);
    // Seven items fill the window 0-6 for selection 0, so the eighth has index 7 and lies just
    // outside it. The item is stored, but neither its line nor a new title is sent.
    Fill(full, 7);
    full.AddItem({"eighth", {}, std::nullopt});
    EXPECT_TRUE(fullRecorder.Take().empty()) << "line 7 is below the window of selection 0";
    EXPECT_EQ(full.items.size(), 8u);
}

TEST(DV3ListProtocol, RandomWalkKeepsTheKeyboardWindowInStep)
{
    MonoList list("WALK");
    ListRecorder recorder(list);
    Fill(list, 30);
    // The simulator needs a complete list first, as the moves that follow usually send just the
    // lines that change.
    list.FullRefresh();
    // A fixed seed repeats the same walk on a given standard library, so a failing step number can
    // be reproduced.
    std::mt19937 random(20261230);
    // Steps of up to nine lines cover a moved highlight, a partly shifted window and jumps that
    // redraw the list; 0 covers the case with nothing to send.
    std::uniform_int_distribution<int> turn(-9, 9);
    for (int step = 0; step < 300; ++step)
    {
        // The unsigned selection is turned into int before a negative step is added, as it would
        // wrap otherwise; the result is kept within the 30 items.
        const int target = std::clamp(static_cast<int>(list.selected) + turn(random), 0, 29);
        list.Select(static_cast<std::size_t>(target));
        // A second list with the same items and selection is drawn once from scratch. Its picture
        // is the reference: whatever the sparse updates did, the keyboard must show the same as
        // after a full refresh.
        MonoList fresh = MonoList(list.title);
        fresh.items = list.items;
        fresh.selected = list.selected;
        ListRecorder freshRecorder(fresh);
        fresh.FullRefresh();
        // ASSERT stops at the first difference, since a window that is out of step would make the
        // later steps fail as well.
        ASSERT_EQ(recorder.simulator.Describe(), freshRecorder.simulator.Describe()) << "step " << step;
    }
    EXPECT_EQ(recorder.simulator.BrokenMessages(), 0);
}

// ---- List screens -------------------------------------------------------------------------------

TEST_F(DV3ScreensTest, PlaylistsAndTheirTurns)
{
    {
        // Without playlists the view is still built: it logs the reason and shows an empty list
        // with its title and a count of 0.
        LogCapture log({"controllers"});
        ASSERT_TRUE(BuildIn("<dv3_playlist_view title=\"playlists\"/>"));
        EXPECT_TRUE(log.Contains("[SYXML] Playlist view playlists: there is no playlist controller, the list stays empty"));
        Call<void()>(Get("playlists"), "DisplayScreen");
        EXPECT_EQ(Only("list"), Lines{"list Playlists (0)"});
    }
    browser.playlists = std::vector<std::string>{"Gig", "Rehearsal", "Studio"};
    ASSERT_TRUE(BuildIn("<dv3_playlist_view title=\"playlists\"/>"));
    Call<void()>(Get("playlists"), "DisplayScreen");
    EXPECT_EQ(Shown(), (Lines{"list Playlists (3)", "> Gig", "  Rehearsal", "  Studio"}));
    // The highlight stops at both ends of the three entries. Five steps from 0 end at 2, one more
    // sends nothing, -9 ends at 0, -1 sends nothing and 1 ends at 1.
    const struct
    {
        int steps;
        std::size_t highlight;
        bool sends;
    } turns[] = {{5, 2, true}, {1, 2, false}, {-9, 0, true}, {-1, 0, false}, {1, 1, true}};
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    Get<DV3PlaylistView>("playlists").GetList().selectionChanged.connect(
        [&](std::size_t from, std::size_t to) { moves.emplace_back(from, to); });
    for (const auto& test : turns)
    {
        // A turn counts as handled even when the highlight cannot move, so it does not fall
        // through to another component at the end of the list.
        EXPECT_TRUE(root->DispatchEvent(ControllerEvent::EncoderTurn(test.steps, 0.5f)));
        EXPECT_EQ(TakeScreens().empty(), !test.sends) << test.steps;
        EXPECT_EQ(Get<DV3PlaylistView>("playlists").GetList().selected, test.highlight) << test.steps;
    }
    // Three of the five turns moved the highlight, and just those three are announced, with the
    // index actually reached and not the one asked for.
    EXPECT_EQ(moves, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 0}, {0, 1}}))
        << "each turn that moves the highlight is announced";
    LogCapture log({"controllers"});
    root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true));
    root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false));
    EXPECT_TRUE(log.Contains("TODO: setting active playlist not implemented")) << "SetActivePlaylist was asked";
}

// A list's title icon and marked line reach their fields; a new highlight is announced with the
// old and the new index; a full refresh logs its window.
TEST(DV3ListProtocol, TitleIconMarkedLineAndSelectionNotice)
{
    // No recorder is used here because it leaves out the title icon and the mark; the raw messages
    // are kept and decoded field by field.
    MonoList list("T");
    std::vector<std::vector<uint8_t>> sent;
    list.send = [&](const std::vector<uint8_t>& bytes) { sent.push_back(bytes); };
    Fill(list, 3);
    list.titleIcon = 9;
    list.marked = 1;
    LogCapture log({"controllers"});
    list.FullRefresh();
    // The logged range is half open, so [0, 3[ means the entries 0, 1 and 2.
    EXPECT_TRUE(log.HasMessage("controllers", CLog::kDebug, "Visible range [0, 3["));
    // One title and three lines. It is an ASSERT because the checks after it index into `sent`;
    // line n is found at n + 1 behind the title.
    ASSERT_EQ(sent.size(), 4u);
    const std::map<uint8_t, FieldKind> titleKinds{{0, FieldKind::kText}, {1, FieldKind::kByte}, {2, FieldKind::kWide}};
    EXPECT_EQ(DecodeTypedMessage(sent[0], titleKinds).Byte(1), 9);
    const std::map<uint8_t, FieldKind> lineKinds{{0, FieldKind::kText}, {1, FieldKind::kByte}, {2, FieldKind::kByte}, {3, FieldKind::kWide}};
    for (std::size_t line = 0; line < 3; ++line)
        EXPECT_EQ(DecodeTypedMessage(sent[line + 1], lineKinds).Byte(2), line == 1 ? 1 : 0) << line;

    std::vector<std::pair<std::size_t, std::size_t>> moves;
    list.selectionChanged.connect([&](std::size_t from, std::size_t to) { moves.emplace_back(from, to); });
    // The second call with the same index announces nothing, so listeners hear of changes and not
    // of calls.
    list.Select(2);
    list.Select(2);
    list.Select(0);
    EXPECT_EQ(moves, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 0}}));
}

// The list view's title slot redraws with the new title; a turn over an empty list keeps the
// highlight and sends nothing; only the release of the click validates.
TEST_F(DV3ScreensTest, ListViewTitleEmptyTurnAndTheClickRelease)
{
    // An empty vector differs from the unset playlists of the earlier test: the source exists and
    // has no entries.
    browser.playlists = std::vector<std::string>{};
    ASSERT_TRUE(BuildIn("<dv3_playlist_view title=\"playlists\"/>"));
    Call<void()>(Get("playlists"), "DisplayScreen");
    Shown();
    JuceCorvaneLib::DeclarativeUI::SignalSlotEntry entry;
    EXPECT_TRUE(static_cast<Signals&>(Get("playlists")).GetSignal("CloseRequested", entry));
    TakeScreens();
    // The turn is handled although there is nothing to move through. The highlight stays at 0,
    // where a limit of "last index" on an empty list could have wrapped.
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::EncoderTurn(3, 0.0f)));
    EXPECT_TRUE(TakeScreens().empty());
    EXPECT_EQ(Get<DV3PlaylistView>("playlists").GetList().selected, 0u);

    browser.playlists = std::vector<std::string>{"Gig", "Studio"};
    ASSERT_TRUE(BuildIn("<dv3_playlist_view title=\"playlists\"/>"));
    Call<void()>(Get("playlists"), "DisplayScreen");
    Shown();
    // The title slot redraws by itself; no DisplayScreen call follows before the new title is
    // expected.
    Call<void(const std::string&)>(Get("playlists"), "SetScreenTitle", std::string("SETS"));
    EXPECT_EQ(Only("list"), Lines{"list SETS (2)"});
    LogCapture log({"controllers"});
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true)));
    EXPECT_FALSE(log.Contains("TODO: setting active playlist not implemented")) << "the press does not validate";
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false)));
    EXPECT_TRUE(log.Contains("TODO: setting active playlist not implemented"));
}

TEST_F(DV3ScreensTest, FilterScreenFollowsTheBrowsedCategory)
{
    // The index is the category: 0 types, 2 instruments, 3 genres and 4 sound banks. The empty
    // name among the types is left out of the list, which is why TYPES shows a count of 2 for
    // three names.
    browser.filterNames[0] = {"Rivoz", "Keys", ""};
    browser.filterNames[3] = {"Jazz", "Pop", "Rock"};
    browser.subtypes["Keys"] = {"Clav", "Celesta"};
    ASSERT_TRUE(BuildIn("<dv3_browse_filters title=\"filters\" hide=\"1\"/>"));
    auto& filters = Get<DV3BrowseFiltersScreen>("filters");
    filters.SetVisible(true);
    EXPECT_EQ(Shown(), (Lines{"list TYPES (2)", "> Rivoz #9", "  Keys #5"}));

    // The first text is the entry and the second its category. "Genres" switches the list from
    // types to genres, and "Pop" becomes the highlight.
    manager->ShowBrowseItem({"Pop", "Genres", "", 0});
    EXPECT_EQ(filters.GetMode(), DV3BrowseFiltersScreen::kGenres);
    EXPECT_EQ(Shown(), (Lines{"list GENRES (3)", "  Jazz", "> Pop", "  Rock"}));
    // The highlight survives a rebuild.
    filters.UpdateContent(true);
    EXPECT_EQ(Shown(), (Lines{"list GENRES (3)", "  Jazz", "> Pop", "  Rock"}));

    // A type opens its subtypes with the type's icon.
    ASSERT_TRUE(BuildIn("<dv3_browse_filters title=\"filters\"/>"));
    // Fetched again after the rebuild and not reached through the earlier reference, which belongs
    // to the tree built before.
    auto& types = Get<DV3BrowseFiltersScreen>("filters");
    {
        LogCapture log({"controllers"});
        // "Keys" is no category but one of the types, so the screen opens that type's subtypes and
        // highlights "Clav" in them. The list takes the type's name as its title and the type's
        // icon 5 for its entries.
        types.OnFilterInfo({"Clav", "Keys", "", 0});
        EXPECT_TRUE(log.HasMessage("controllers", CLog::kDebug, "Setting selected type: Keys"));
    }
    EXPECT_EQ(types.GetMode(), DV3BrowseFiltersScreen::kSubtypes);
    EXPECT_EQ(Shown(), (Lines{"list Keys (2)", "> Clav #5", "  Celesta #5"}));
    // While the subtypes are shown, a text that names no category is dropped without a word and
    // the encoder click remembers no filter.
    {
        LogCapture log({"controllers"});
        types.SetFilteringModeFromString("Brass");
        EXPECT_EQ(types.GetMode(), DV3BrowseFiltersScreen::kSubtypes);
        EXPECT_FALSE(log.Contains("Cannot set filtering mode"));
        // The category is used as an index into the five remembered filters, so its range is
        // checked before the click that might store there.
        ASSERT_GE(manager->GetFilterCategory(), 0);
        ASSERT_LT(manager->GetFilterCategory(), 5);
        // All five are emptied so that anything the click stored would stand out in the comparison
        // with five empty strings.
        for (std::string& remembered : manager->RememberedFilters())
            remembered.clear();
        EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false)));
        EXPECT_EQ(manager->RememberedFilters(), (std::array<std::string, 5>{})) << "nothing remembered from the subtypes";
    }
    {
        ASSERT_TRUE(BuildIn("<dv3_browse_filters title=\"filters\"/>"));
        LogCapture log({"controllers"});
        // The same text that was dropped silently in the subtypes is logged here, because the
        // rebuilt screen shows the types.
        Get<DV3BrowseFiltersScreen>("filters").SetFilteringModeFromString("Brass");
        EXPECT_TRUE(log.Contains("Cannot set filtering mode to Brass: unknown type"));
        Get<DV3BrowseFiltersScreen>("filters").SetSelected("Organ");
        EXPECT_TRUE(log.Contains("Filter Organ not found in list view"));
    }

    // No values: the notice, and back returns to the first state.
    browser.filterNames[4] = {};
    ASSERT_TRUE(BuildIn("<dv3_browse_filters title=\"filters\"/>"));
    auto& banks = Get<DV3BrowseFiltersScreen>("filters");
    auto& dv3 = Get<DV3Browser>("browser");
    dv3.SetState(DV3Browser::kBrowsingFilters, false);
    // An empty category replaces the list by a two-line notice, so the check below asks for
    // "screen" and not "list". In this state back is handled by the screen itself and changes the
    // browser's state.
    banks.SetFilteringModeFromString("Sound Banks");
    EXPECT_FALSE(banks.HasItems());
    EXPECT_EQ(Only("screen"), Lines{"screen 13 'No presets found' 'CLEAR BROWSING FILTERS'"});
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kBackButton, true)));
    EXPECT_EQ(dv3.GetState(), DV3Browser::kBrowsingPresets);

    // Turns and clicks go to the keyboard manager; the click remembers the category's filter.
    ASSERT_TRUE(BuildIn("<dv3_browse_filters title=\"filters\"/>"));
    Get<DV3BrowseFiltersScreen>("filters").UpdateContent(false);
    calls.calls.clear();
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::EncoderTurn(2, 0.0f)));
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false)));
    EXPECT_EQ(calls.Count("BrowseFilter 2"), 1u);
    EXPECT_EQ(calls.Count("ValidateFilter 0"), 1u);
    // The turn went to the browser controller and no new filter was reported back, so the
    // highlight is still on the first entry, and that is the one remembered.
    EXPECT_EQ(manager->RememberedFilters()[static_cast<std::size_t>(manager->GetFilterCategory())], "Rivoz");

    // Without the browser controller the event is logged and the screen kept.
    controller.browser = nullptr;
    {
        LogCapture log({"controllers"});
        // With no controller the press is refused before any component acts on it, and the list
        // keeps its entries.
        EXPECT_FALSE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kBackButton, true)));
        EXPECT_TRUE(log.Contains("SysexComponent::DispatchEvent: The preset Browser Controller hasn't been created yet"));
        EXPECT_TRUE(Get<DV3BrowseFiltersScreen>("filters").HasItems());
        LogCapture build({"controllers"});
        EXPECT_FALSE(BuildIn("<dv3_playlist_view title=\"playlists\"/>")) << "the playlists need the browser controller";
        EXPECT_TRUE(build.Contains("The preset Browser Controller hasn't been created yet"));
    }
    // Puts back the pointer that was cleared above, so that the fixture is whole again at the end
    // of the test.
    controller.browser = &browser;
}

// The other filter lists: instruments with their instruments' icons, "Characteristics" as the
// genres, the banks; a type name is no mode outside the types list; a back press with entries
// applies the filter and refreshes the results when that did not leave, unhandled either way (the
// button's own action then leaves the filters for the filtered presets).
TEST_F(DV3ScreensTest, FilterListsOfEveryCategoryAndTheBackPress)
{
    // The names come from the instrument table, so the expectations follow it. They must not be
    // empty, since empty names are left out of a filter list.
    const std::string five = JuceCorvaneLib::GetInstrumentTableName(5);
    const std::string two = JuceCorvaneLib::GetInstrumentTableName(2);
    ASSERT_FALSE(five.empty());
    ASSERT_FALSE(two.empty());
    // Instrument 5 is given before 2, and the list keeps that order; the icons 16 and 42 are found
    // from the names.
    browser.filterNames[2] = {five, two};
    browser.filterNames[3] = {"Jazz", "Pop"};
    browser.filterNames[4] = {"Factory"};
    ASSERT_TRUE(BuildIn("<dv3_browse_filters title=\"filters\"/>"));
    auto& filters = Get<DV3BrowseFiltersScreen>("filters");
    struct Case
    {
        const char* category;
        int mode;
        Lines shown;
    };
    for (const Case& c : {Case{"Instruments", DV3BrowseFiltersScreen::kInstruments,
                               {"list INSTRUMENTS (2)", "> " + five + " #16", "  " + two + " #42"}},
                          Case{"Characteristics", DV3BrowseFiltersScreen::kGenres, {"list GENRES (2)", "> Jazz", "  Pop"}},
                          Case{"Sound Banks", DV3BrowseFiltersScreen::kBanks, {"list BANKS (1)", "> Factory"}}})
    {
        SCOPED_TRACE(c.category);
        filters.SetFilteringModeFromString(c.category);
        EXPECT_EQ(filters.GetMode(), c.mode);
        EXPECT_EQ(Shown(), c.shown);
        LogCapture log({"controllers"});
        // "Keys" can be resolved to its subtypes only from the types list. From these lists it is
        // logged as an unknown mode, and the mode read afterwards is unchanged.
        filters.SetFilteringModeFromString("Keys");
        EXPECT_TRUE(log.Contains(std::string("Cannot set filtering mode to Keys: unknown mode")));
        EXPECT_EQ(filters.GetMode(), c.mode);
    }

    ASSERT_TRUE(filters.HasItems());
    // At "Root" the controller has no level to leave, so the results are refreshed; at "Types" it
    // goes one level back and no refresh follows. One of the two calls is expected in each case,
    // hence 1u - refreshes.
    for (const auto& [node, refreshes] : {std::pair{"Root", 1u}, std::pair{"Types", 0u}})
    {
        browser.nodeName = std::string(node);
        calls.calls.clear();
        // The event goes straight to the filter screen and not through the root, so the result is
        // the screen's own answer.
        EXPECT_FALSE(filters.HandleEvent(ControllerEvent::Pressed(ControllerEvent::kBackButton, true))) << node;
        EXPECT_EQ(calls.Count("RefreshResults"), refreshes) << node;
        EXPECT_EQ(calls.Count("GoBackOneFilterLevel"), 1u - refreshes) << node;
        EXPECT_FALSE(filters.HandleEvent(ControllerEvent::Pressed(ControllerEvent::kBackButton, false))) << node;
    }
    browser.nodeName = std::string("Root");
}

// Entering a category list puts back the filter last validated in that category (the browser is
// moved to it without counting as a hardware turn); a filter equal to the reported one is only
// highlighted. Leaving a type's subtypes for the types asks for no restore. The empty notice
// draws its first line in black.
TEST_F(DV3ScreensTest, EnteringACategoryRestoresItsRememberedFilter)
{
    browser.filterNames[0] = {"Rivoz", "Keys"};
    browser.filterNames[3] = {"Jazz", "Pop", "Rock"};
    browser.subtypes["Keys"] = {"Clav", "Celesta"};
    ASSERT_TRUE(BuildIn("<dv3_browse_filters title=\"filters\"/>"));
    auto& filters = Get<DV3BrowseFiltersScreen>("filters");
    const int category = manager->GetFilterCategory();
    ASSERT_GE(category, 0);
    ASSERT_LT(category, 5);
    // The browser reports "Jazz", index 0. Remembering "Rock", index 2, makes one BrowseFilter
    // call of 2; remembering "Jazz" or nothing needs no move, and the reported entry is
    // highlighted.
    const struct
    {
        const char* remembered;
        std::size_t browseCalls;
        Lines shown;
    } cases[] = {{"Rock", 1u, {"list GENRES (3)", "  Jazz", "  Pop", "> Rock"}},
                 {"Jazz", 0u, {"list GENRES (3)", "> Jazz", "  Pop", "  Rock"}},
                 {"", 0u, {"list GENRES (3)", "> Jazz", "  Pop", "  Rock"}}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.remembered);
        // Returning to the types makes the next step a real entry into the genres; staying there
        // would be no change of category and would restore nothing.
        filters.SetFilteringModeFromString("Types");
        Shown();
        // Written after the switch to the types and before OnFilterInfo, because the remembered
        // filter is looked up while the category is entered.
        manager->RememberedFilters()[static_cast<std::size_t>(category)] = test.remembered;
        calls.calls.clear();
        filters.OnFilterInfo({"Jazz", "Genres", "", 0});
        EXPECT_FALSE(manager->IsRestoreFilterPending());
        EXPECT_EQ(calls.Count("BrowseFilter 2"), test.browseCalls);
        // A restore that needs no move must not be sent as a turn of 0 either.
        EXPECT_EQ(calls.Count("BrowseFilter 0"), 0u);
        EXPECT_EQ(Shown(), test.shown);
    }
    // A restore turns the browser to the remembered entry's place, not as a hardware turn.
    filters.SetFilteringModeFromString("Types");
    manager->RememberedFilters()[static_cast<std::size_t>(category)] = "Pop";
    // Set to true beforehand, so that the false read afterwards can only come from the restore.
    controller.lastBrowseFilterFromHardware = true;
    calls.calls.clear();
    filters.OnFilterInfo({"Jazz", "Genres", "", 0});
    EXPECT_EQ(calls.Count("BrowseFilter 1"), 1u);
    EXPECT_FALSE(controller.lastBrowseFilterFromHardware);

    filters.SetFilteringModeFromString("Types");
    filters.OnFilterInfo({"Clav", "Keys", "", 0});
    ASSERT_EQ(filters.GetMode(), DV3BrowseFiltersScreen::kSubtypes);
    // Cleared by hand so that the two checks that follow depend on the mode changes alone.
    manager->SetRestoreFilterPending(false);
    filters.SetFilteringModeFromString("Types");
    EXPECT_EQ(filters.GetMode(), DV3BrowseFiltersScreen::kTypes);
    EXPECT_FALSE(manager->IsRestoreFilterPending()) << "back from the subtypes";
    // Here the mode changes without any filter being reported, so the restore stays pending; in
    // the rows above OnFilterInfo supplied the entry and completed it.
    filters.SetFilteringModeFromString("Genres");
    EXPECT_TRUE(manager->IsRestoreFilterPending()) << "into another category";
    manager->SetRestoreFilterPending(false);

    browser.filterNames[4] = {};
    filters.SetFilteringModeFromString("Sound Banks");
    ASSERT_FALSE(filters.HasItems());
    Shown();
    ASSERT_TRUE(keyboard.GetScreen().has_value());
    EXPECT_EQ(keyboard.GetScreen()->first.colour, std::optional{ScreenWireColour(0xFF000000u)});
    EXPECT_EQ(keyboard.GetScreen()->second.colour, std::nullopt);
}

// While the menu is shown, "SetIsMulti" rebuilds its entries and a new preset renames it; each
// choice is logged with its entry.
TEST_F(DV3ScreensTest, AShownMoreMenuFollowsTheMultiFlagAndThePresetName)
{
    ASSERT_TRUE(BuildIn("<dv3_more_menu title=\"more\"/>"));
    auto& menu = Get<DV3MoreMenu>("more");
    Load(Preset("Warm Grand", 73, "Rivoz", "Concert"));
    EXPECT_EQ(Only("list"), Lines{"list WARM GRAND (3)"});
    // A second part replaces "ADD PART 2" by "REPLACE PARTS" and "REMOVE PART 2", so the menu
    // grows from three to four entries and the later ones move down.
    Call<void(int)>(menu, "SetIsMulti", 1);
    EXPECT_TRUE(menu.IsMulti());
    EXPECT_EQ(Shown(), (Lines{"list WARM GRAND (4)", "> EDIT PRESET", "  REPLACE PARTS", "  REMOVE PART 2",
                              "  KEYBOARD SETTINGS"}));
    Call<void(int)>(menu, "SetIsMulti", 0);
    EXPECT_EQ(Only("list"), Lines{"list WARM GRAND (3)"});

    Load(Preset("Soft Pad", 73, "Rivoz", "Pad"));
    EXPECT_EQ(menu.GetList().title, "SOFT PAD");
    EXPECT_EQ(Only("list"), Lines{"list SOFT PAD (3)"});

    LogCapture log({"controllers"});
    // An index means different things in the two menus: element 2 is "KEYBOARD SETTINGS" with one
    // part, but "REMOVE PART 2" with two.
    EXPECT_TRUE(menu.SelectElement(2));
    EXPECT_TRUE(log.Contains("Selected element 2 => KEYBOARD SETTINGS"));
}

TEST_F(DV3ScreensTest, MoreMenuEntriesFollowThePreset)
{
    ASSERT_TRUE(BuildIn("<dv3_more_menu title=\"more\" hide=\"1\"/>"));
    auto& menu = Get<DV3MoreMenu>("more");
    auto& dv3 = Get<DV3Browser>("browser");
    Load(Preset("Warm Grand", 73, "Rivoz", "Concert"));
    // The flag is dropped while the menu is hidden; when it is shown it takes the number of parts
    // from the preset, as both halves of this test check.
    Call<void(int)>(menu, "SetIsMulti", 1);
    EXPECT_FALSE(menu.IsMulti()) << "ignored while hidden";
    menu.SetVisible(true);
    EXPECT_EQ(Only("list"), Lines{"list WARM GRAND (3)"});
    EXPECT_EQ(Shown(), (Lines{"list WARM GRAND (3)", "> EDIT PRESET", "  ADD PART 2", "  KEYBOARD SETTINGS"}));

    // "ADD PART 2" goes into Hotswap; undo comes back.
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::EncoderTurn(1, 0.0f)));
    // The release on its own chooses the entry; no press has to come before it.
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false)));
    EXPECT_EQ(dv3.GetState(), DV3Browser::kHotswap);
    dv3.UndoState();
    EXPECT_EQ(dv3.GetState(), DV3Browser::kBrowsingPresets);

    // Hidden during the load, so the four entries checked below come from showing the menu and not
    // from a redraw of a visible one.
    menu.SetVisible(false);
    Load(TwoPart("Layered"));
    menu.SetVisible(true);
    EXPECT_TRUE(menu.IsMulti());
    EXPECT_EQ(Shown(), (Lines{"list LAYERED (4)", "> EDIT PRESET", "  REPLACE PARTS", "  REMOVE PART 2",
                              "  KEYBOARD SETTINGS"}));
    EXPECT_TRUE(menu.SelectElement(2));
    EXPECT_EQ(dv3.GetState(), DV3Browser::kRemovePart2);
    // The confirmation: turns and presses wait, the release removes part 2 and browsing returns.
    calls.calls.clear();
    // The turn is taken and has no effect, so the browser cannot move to another preset while the
    // question is on the display.
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::EncoderTurn(1, 0.0f)));
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, true)));
    EXPECT_EQ(dv3.GetState(), DV3Browser::kRemovePart2);
    // Still 0 after the press: the part is removed on the release, and the state returns to
    // browsing at that moment.
    EXPECT_EQ(calls.Count("LoadPresetFromPath 2 '' 3"), 0u);
    EXPECT_TRUE(root->DispatchEvent(ControllerEvent::Pressed(ControllerEvent::kEncoderClick, false)));
    EXPECT_EQ(dv3.GetState(), DV3Browser::kBrowsingPresets);
    EXPECT_EQ(calls.Count("LoadPresetFromPath 2 '' 3"), 1u) << "part 2 removed";
}

// ---- Golden bytes through the display action ------------------------------------------------------

TEST_F(DV3ScreensTest, ScreenMessagesLeaveFramedByTheDisplayAction)
{
    // A known id is written into the definition before the keyboard is put in use; it comes back
    // as 0x11, the last byte but one of `head`.
    for (ControllerDefinition& definition : output.GetControllers())
        if (definition.mName == OutputHWManager::kDV3Name)
            definition.mPatchIdGlobal = 0x11;
    UseKeyboard(OutputHWManager::kDV3Name);
    OutputMidiAction lcd;
    lcd.mKind = OutputMidiActionKind::Lcd;
    lcd.mVersion = 3;
    lcd.mSubCommandId = 0x01;
    PortRecording recording;
    RecordingMidiPort port(recording);
    // Returns the bytes when exactly one message went out, and an empty vector otherwise, so a
    // split or missing message fails the comparison with the golden bytes.
    const auto frame = [&](const std::vector<uint8_t>& payload) {
        DisplayStringV3(port, lcd, ParamValue(payload.data(), payload.size()), output);
        const std::vector<Bytes> sent = recording.Take();
        return sent.size() == 1 ? std::vector<uint8_t>(sent[0].begin(), sent[0].end()) : std::vector<uint8_t>();
    };
    const std::vector<uint8_t> head{0xF0, 0x00, 0x7E, 0x5D, 0x7F, 0x42, 0x00, 0x11, 0x01};
    // Adds the fixed head and the closing 0xF7, the MIDI end of a system exclusive message, so the
    // golden rows below hold just the payload.
    const auto framed = [&](std::vector<uint8_t> payload) {
        std::vector<uint8_t> bytes = head;
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        bytes.push_back(0xF7);
        return bytes;
    };

    ASSERT_TRUE(BuildIn("<dv3_screen2l title=\"plain\" text-l1=\"AB\" text-l2=\"C\"/>"
                        "<dv3_screen2l title=\"icons\" text-l1=\"A\" text-l2=\"B\" icon-left=\"edit\" icon-right=\"settings\"/>"));
    std::vector<std::vector<uint8_t>> payloads;
    for (const char* screen : {"plain", "icons"})
    {
        Call<void()>(Get(screen), "DisplayScreen");
        const std::vector<std::string> screens = TakeScreens();
        ASSERT_EQ(screens.size(), 1u) << screen;
        payloads.emplace_back(screens[0].begin(), screens[0].end());
    }
    MonoList list("L");
    // This list has no `send` handler; while it is disabled the add sends nothing, and the line
    // message is then composed directly.
    list.enabled = false;
    list.AddItem({"X", {}, 9});
    // 300 does not fit in one seven-bit data byte and is sent as two: 2 * 128 + 44, which are the
    // bytes 0x02 0x2C in the third golden row.
    payloads.push_back(list.AppendMsg(2, list.items[0], 300));
    payloads.push_back(DV3Format::ComposePopupMessage({"HI", 0xFF00BCFA, true}, {}));

    // A payload starts with the message number (0x0C is screen 12, 0x18 pop-up 24), followed by
    // fields made of a field number, the content and a closing 0x00. The colour 0xFF00BCFA travels
    // as 0x01 0x5D 0x7C, so a channel of 0 is sent as 1.
    const std::vector<std::vector<uint8_t>> golden{
        framed({0x0C, 0x00, 'A', 'B', 0x00, 0x01, 0x00, 0x00, 0x03, 'C', 0x00, 0x04, 0x00, 0x00}),
        framed({0x11, 0x00, 'A', 0x00, 0x01, 0x00, 0x00, 0x03, 'B', 0x00, 0x04, 0x00, 0x00, 0x06, 0x4D, 0x00, 0x07, 0x42,
                0x00, 0x08, 0x00, 0x00}),
        framed({0x15, 0x00, 'X', 0x00, 0x01, 0x09, 0x00, 0x02, 0x00, 0x00, 0x03, 0x02, 0x2C, 0x00}),
        framed({0x18, 0x00, 'H', 'I', 0x00, 0x01, 0x01, 0x00, 0x02, 0x01, 0x5D, 0x7C, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00}),
    };
    KeyboardSimulator simulator;
    for (std::size_t i = 0; i < golden.size(); ++i)
    {
        const std::vector<uint8_t> bytes = frame(payloads[i]);
        EXPECT_EQ(bytes, golden[i]) << "message " << i;
        simulator.FeedSysex(bytes);
    }
    // Screen 17 has replaced screen 12, and the single list line leaves no trace because no title
    // came before it.
    EXPECT_EQ(simulator.Describe(), (Lines{"screen 17 'A' 'B' 6=77 7=66 8=0", "popup 24 'HI' ''"}));
    EXPECT_EQ(simulator.BrokenMessages(), 0);
}

// ---- The authored description -------------------------------------------------------------------

std::string AuthoredDescription()
{
    const std::filesystem::path path = std::filesystem::path(TESSARO_RESOURCES_DIR) /
                                       "controllers" / "browser" / "Dorvel mk3-generated.xml";
    // A file that cannot be opened gives an empty string and no error, so a caller that depends on
    // the text has to check it.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(DV3ScreensTest, AuthoredDescriptionDrivesTheKeyboard)
{
    browser.playlists = std::vector<std::string>{"Gig", "Studio"};
    browser.filterNames[0] = {"Rivoz", "Keys"};
    const std::string text = AuthoredDescription();
    ASSERT_FALSE(text.empty());
    LogCapture log({"controllers"});
    // The authored text is a complete document with its own browser element, so it goes to Build
    // directly and not through BuildIn's wrapper.
    ASSERT_TRUE(Build(text));
    EXPECT_FALSE(log.Contains("| error")) << "built without an error line";
    auto& dv3 = Get<DV3Browser>("browser");
    EXPECT_EQ(manager->GetSysexRoot(), &dv3);
    Load(Preset("Warm Grand", 73, "Rivoz", "Concert"));
    // Two simulators are at work: `keys` sends turns, clicks and button presses to the manager,
    // while the fixture's `keyboard` receives the payloads and is the one to describe.
    KeyboardSimulator keys(*manager);

    // Drops what building and loading have queued, so the lines checked next are those that
    // connecting sends.
    TakeScreens();
    manager->OnSoftConnect();
    Pump(90);
    Feed();
    Lines shown = keyboard.Describe();
    // Looked up with find because the description also lists the buttons, whose full set this test
    // does not fix.
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "screen 16 '" + manager->GetPresetDisplayName(presets.GetEditedPreset()) + "' 'Concert' 6=44"),
              shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "button 0 1 TYPES"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "button 6 4 MORE"), shown.end());

    // MORE shows the menu; its second entry adds part 2 in Hotswap; back undoes it.
    keys.Press(6);
    EXPECT_EQ(Only("list"), Lines{"list WARM GRAND (3)"});
    keys.Turn(1);
    keys.Click();
    EXPECT_EQ(dv3.GetState(), DV3Browser::kHotswap);
    keys.Back();
    EXPECT_EQ(dv3.GetState(), DV3Browser::kBrowsingPresets);

    // A filter button opens the filters of its category.
    keys.Press(0);
    EXPECT_EQ(dv3.GetState(), DV3Browser::kBrowsingFilters);
    keys.Back();
    EXPECT_EQ(dv3.GetState(), DV3Browser::kBrowsingPresets);
    EXPECT_FALSE(log.Contains("| error"));
}

/// Runs one keyboard step: "turn N", "click", "press N", "back".
void Step(KeyboardSimulator& keys, const std::string& step)
{
    // `n` stays 0 for a verb without a number; "click" and "back" do not use it. An unknown verb
    // counts as a test failure, so a typing error in a table does not pass as a step without
    // effect.
    std::istringstream words(step);
    std::string verb;
    int n = 0;
    words >> verb >> n;
    if (verb == "turn")
        keys.Turn(n);
    else if (verb == "click")
        keys.Click();
    else if (verb == "press")
        keys.Press(n);
    else if (verb == "back")
        keys.Back();
    else
        ADD_FAILURE() << "unknown step " << step;
}

TEST_F(DV3ScreensTest, KeyboardSessionOnTheAuthoredDescription)
{
    browser.filterNames[0] = {"Rivoz", "Keys"};
    browser.playlists = std::vector<std::string>{"Gig", "Studio"};
    ASSERT_TRUE(Build(AuthoredDescription()));
    const PresetData warm = Preset("Warm Grand", 73, "Rivoz", "Concert");
    Load(warm);
    const std::string name = manager->GetPresetDisplayName(warm);
    auto& dv3 = Get<DV3Browser>("browser");
    KeyboardSimulator keys(*manager);
    manager->OnSoftConnect();
    // The rows form one session: each starts where the one before it ended, so a row cannot be
    // moved or removed alone. An empty step list checks the picture after connecting. The menu and
    // the playlists leave the state at 0, and pressing 5 again closes the playlists.
    const struct
    {
        std::vector<std::string> steps;
        int state;
        Lines shown; ///< the list or screen lines, in order
    } rows[] = {
        {{}, 0, {"screen 16 '" + name + "' 'Concert' 6=44"}},
        {{"press 6"}, 0, {"list WARM GRAND (3)", "> EDIT PRESET", "  ADD PART 2", "  KEYBOARD SETTINGS"}},
        {{"turn 1"}, 0, {"list WARM GRAND (3)", "  EDIT PRESET", "> ADD PART 2", "  KEYBOARD SETTINGS"}},
        {{"click"}, 2, {"screen 17 '" + name + "' '' 6=44 7=44 8=0"}},
        {{"back"}, 0, {"screen 16 '" + name + "' 'Concert' 6=44"}},
        {{"press 5"}, 0, {"list Playlists (2)", "> Gig", "  Studio"}},
        {{"press 5"}, 0, {"screen 16 '" + name + "' 'Concert' 6=44"}},
        {{"press 0"}, 1, {"list TYPES (2)", "> Rivoz #9", "  Keys #5"}},
        {{"back"}, 0, {"screen 16 '" + name + "' 'Concert' 6=44"}},
        {{"press 6", "turn 2", "click"}, 4, {"screen 16 'KEYBOARD SETTINGS' 'EDITING PRESET' 6=66"}},
        {{"press 4"}, 4, {"screen 14 '' 'LOW KEY'"}},
        {{"press 1"}, 4, {"screen 16 'KEYBOARD SETTINGS' 'EDITING PRESET' 6=66"}},
        {{"back"}, 0, {"screen 16 '" + name + "' 'Concert' 6=44"}},
        {{"press 6", "click"}, 5, {"screen 16 'EDIT PRESET' 'EDITING PART 1' 6=77"}},
        {{"press 2", "press 6"}, 5, {"screen 14 '' 'TREBLE'"}},
        {{"back"}, 0, {"screen 16 '" + name + "' 'Concert' 6=44"}},
    };
    for (const auto& row : rows)
    {
        // Collects the steps of the row, so a failure names the keys that led to it.
        std::string label;
        for (const std::string& step : row.steps)
        {
            Step(keys, step);
            label += step + "; ";
        }
        EXPECT_EQ(dv3.GetState(), row.state) << label;
        Lines shown;
        // Keeps the title, the screen and the entry lines, which begin with two blanks or "> ",
        // and drops buttons and pop-ups, which the rows do not describe.
        for (const std::string& line : Shown())
            if (line.rfind("list", 0) == 0 || line.rfind("screen", 0) == 0 || line.rfind("  ", 0) == 0 ||
                line.rfind("> ", 0) == 0)
                shown.push_back(line);
        EXPECT_EQ(shown, row.shown) << label;
    }
    EXPECT_EQ(keyboard.BrokenMessages(), 0);

    // An edit marks the loaded preset's name.
    presets.SetModified(true);
    // The modified flag is set first, then the snapshot is taken and the browser is told last, so
    // that the redraw finds the new state and adds "*" to the name.
    manager->TakeModifiedSnapshot();
    dv3.NotifyModified();
    EXPECT_EQ(Only("screen"), Lines{"screen 16 '" + name + "*' 'Concert' 6=44"});
}

TEST_F(DV3ScreensTest, BrokenAuthoredCopiesAreRefusedWithOneLine)
{
    const std::string text = AuthoredDescription();
    // One copy ends in the middle of the document, the other has an unclosed element after its
    // end: the first lacks something, the second has too much, and both have to be refused.
    for (const std::string& broken : {text.substr(0, text.size() / 2), text + "<rootnode>"})
    {
        // A new capture for each copy, so the count of error lines below does not add up over the
        // two.
        LogCapture log({"controllers"});
        EXPECT_FALSE(Build(broken));
        // After a refused document the manager has no root at all, so no half-built tree is left
        // to draw or to receive events.
        EXPECT_EQ(manager->GetSysexRoot(), nullptr);
        EXPECT_TRUE(log.Contains("[SYXML] Error on parse file"));
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("| error") != std::string::npos; }),
                  1)
            << "one error line";
    }
}

} // namespace
