// The eight-position keyboard on the real builder: key folders and their checks, the position
// of each key from its own state and its lower neighbours', the black-key velocity rule and
// the scaled inner component.

#include "jucecorvanelib/src/widgets/keyboards/EightPositionsKeyboard.h"
#include "jucecorvanelib/src/widgets/keyboards/EightPositionsKeyboardKey.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/keyboards/tests/helpers/KeyboardTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/common/MidiNotes.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Corvane::JuceCorvaneLib::test::kFirstKeyId;

/// Five keys from note 60 in "eight": white keys 20 x 120 every 20 px, black keys 12 x 120 whose
/// lower half is transparent; position p of every key is drawn a shade lighter than p - 1.
class EightPositionsGui : public test::KeyboardTestGui
{
protected:
    EightPositionsGui() : KeyboardTestGui(400, 200) { MakeFolder("eight"); }

    void MakeFolder(const std::string& folder, bool info = true)
    {
        mTree.MakeDir(folder);
        if (info)
            std::ofstream(mTree.Path(folder + "/info.txt")) << "keys\n";
        for (int note = 60; note < 65; ++note)
        {
            const std::string key = folder + "/key_" + std::to_string(note);
            mTree.MakeDir(key);
            const bool black = IsBlackKey(note);
            const int x = black ? (note == 61 ? 14 : 34) : (note - 60) / 2 * 20;
            for (int p = 1; p <= 8; ++p)
                WriteKeyImage(key + "/pos_" + std::to_string(p) + "_x_" + std::to_string(x) + ".png", black, p);
        }
    }
    void WriteKeyImage(const std::string& name, bool black, int position)
    {
        const auto shade = static_cast<std::uint8_t>((black ? 0 : 128) + position * 10);
        WriteImage(name, black ? 12 : 20, 120, juce::Colour(shade, shade, shade), black ? 60 : 120);
    }

    static std::string Xml(const std::string& folder = "eight", const std::string& attributes = {})
    {
        return "<eight-positions-keyboard title=\"kb\" param=\"" + std::to_string(kFirstKeyId) +
               "\" x=\"0\" y=\"0\" w=\"60\" h=\"120\" img-path=\"" + folder + "\" midi-first=\"60\" nb-keys=\"5\" " +
               attributes + "/>";
    }
    std::string Build(const std::string& components)
    {
        return BuildGui(components, [](WidgetTestBuilder& builder) {
            for (int i = 0; i < 5; ++i)
                AddRow(builder, kFirstKeyId + i);
        });
    }
    EightPositionsKeyboard& Kb()
    {
        auto* keyboard = dynamic_cast<EightPositionsKeyboard*>(mBuilder->FindComponent("kb"));
        EXPECT_NE(keyboard, nullptr);
        return *keyboard;
    }
    EightPositionsKeyboardKey& Key(int note)
    {
        EightPositionsKeyboardKey* key = Kb().GetKey(note);
        EXPECT_NE(key, nullptr) << note;
        return *key;
    }
    void Press(int note, bool on) { mBuilder->mTable.SetValue(kFirstKeyId + note - 60, on ? 0.5f : 0.0f); }
};

TEST_F(EightPositionsGui, KeysShowTheirOwnAndTheirLowerNeighboursStates)
{
    ASSERT_EQ(Build(Xml()), "");
    ASSERT_EQ(Kb().GetKeyCount(), 5);
    EXPECT_EQ(Key(60).getName(), "kb_60_Upper");
    EXPECT_EQ(Key(62).getBounds(), juce::Rectangle<int>(20, 0, 20, 120));
    Press(60, true);
    EXPECT_EQ(Key(60).GetPosition(), 1);
    EXPECT_EQ(Key(62).GetPosition(), 4); // the white key below is pressed
    Press(61, true);
    EXPECT_EQ(Key(61).GetPosition(), 1);
    EXPECT_EQ(Key(62).GetPosition(), 6); // and the black one
    // D updates E directly, over the black key between them.
    Press(62, true);
    EXPECT_EQ(Key(62).GetPosition(), 7);
    EXPECT_EQ(Key(63).GetPosition(), 0);
    EXPECT_EQ(Key(64).GetPosition(), 4);
    KeepWidgetSnapshot(Kb().createComponentSnapshot(Kb().getLocalBounds()), "eightpositions_pressed");
    Press(60, false);
    Press(61, false);
    EXPECT_EQ(Key(62).GetPosition(), 1);
}

TEST_F(EightPositionsGui, AKeyIsHitWhereItsPictureIsAtLeastAQuarterOpaque)
{
    for (const auto& [alpha, hit] : {std::pair{63, false}, std::pair{64, true}})
    {
        SCOPED_TRACE(alpha);
        const std::string folder = "faint" + std::to_string(alpha);
        MakeFolder(folder);
        for (int p = 1; p <= 8; ++p)
        {
            // Replaced, not appended to.
            const std::string name = folder + "/key_60/pos_" + std::to_string(p) + "_x_0.png";
            ASSERT_TRUE(juce::File(mTree.Path(name)).deleteFile());
            WriteImage(name, 20, 120, juce::Colour(200, 200, 200).withAlpha(static_cast<std::uint8_t>(alpha)));
        }
        ASSERT_EQ(Build(Xml(folder)), "");
        EXPECT_EQ(Key(60).hitTest(5, 100), hit);
        EXPECT_TRUE(Key(62).hitTest(5, 100)) << "an opaque key";
        EXPECT_FALSE(Key(61).hitTest(5, 100)) << "the transparent lower half of a black key";
    }
}

TEST_F(EightPositionsGui, PressesPlayTheirKeysAndBlackKeysUseTheirShorterHeight)
{
    ASSERT_EQ(Build(Xml("eight", "black-key-height=\"60\"")), "");
    EXPECT_FLOAT_EQ(Kb().GetBlackKeyRatio(), 0.5f);
    // Half the key's height, the bottom of its shorter visible part: the full velocity.
    const juce::Point<float> half{6.0f, 60.0f};
    Key(61).mouseDown(MouseOn(Key(61), half, half));
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId + 1)->mValue, 1.0f); // velocity 127
    EXPECT_EQ(Key(61).GetPosition(), 1);
    Key(61).mouseUp(MouseOn(Key(61), half, half, {}));
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId + 1)->mValue, 0.0f);
    EXPECT_EQ(Kb().GetSoundingNote(61), -1);
    // A white key: the plain ratio.
    Key(60).mouseDown(MouseOn(Key(60), half, half));
    EXPECT_NEAR(mBuilder->mTable.Find(kFirstKeyId)->mValue, 63.0f / 127.0f, 1e-6f);
    Key(60).mouseUp(MouseOn(Key(60), half, half, {}));
    // Without the adjustment a black key gives the plain ratio too.
    EXPECT_EQ(Kb().VelocityFromPosition(true, true, 60, 120), 63);
    EXPECT_EQ(Kb().VelocityFromPosition(true, false, 60, 120), 127);
}

TEST_F(EightPositionsGui, AMissingRequiredAttributeFailsTheBuildWithItsText)
{
    const std::pair<std::string, std::string> cases[] = {
        {"img-path=\"eight\" ", "Attribute (img-path) required not defined"},
        {"midi-first=\"60\" ", "Attribute (midi-first) required not defined"},
        {"nb-keys=\"5\" ", "Attribute (nb-keys) required not defined"},
    };
    for (const auto& [attribute, error] : cases)
    {
        SCOPED_TRACE(attribute);
        std::string xml = Xml();
        xml.erase(xml.find(attribute), attribute.size());
        // The builder's "[XML] Error on parse file <file> : ", then the text with nothing before it.
        const std::string result = Build(xml);
        const std::size_t cut = result.find(" : ");
        ASSERT_NE(cut, std::string::npos) << result;
        EXPECT_EQ(result.compare(cut + 3, error.size(), error), 0) << "nothing before the text: " << result;
    }
}

// A black key height that gives no ratio is reported, and the pictures' own ratio is used; every
// picture of a key is loaded through the image manager's logged file load.
// The note attributes are read by the shared integer reader: its too-big text, and a value below
// the int range held at its lowest.
TEST_F(EightPositionsGui, NoteAttributesOutsideTheIntRangeAreReportedOrHeld)
{
    std::string xml = Xml();
    xml.replace(xml.find("nb-keys=\"5\""), 11, "nb-keys=\"3000000000\"");
    EXPECT_NE(Build(xml).find("attribute nb-keys too big: 3000000000 (max 2147483647)"), std::string::npos);
    xml = Xml();
    xml.replace(xml.find("nb-keys=\"5\""), 11, "nb-keys=\"-3000000000\"");
    const std::string low = Build(xml);
    EXPECT_NE(low.find("Nb keys in xml (-2147483648) is different of nb resources files (0)"), std::string::npos) << low;
}

TEST_F(EightPositionsGui, ABadBlackKeyHeightIsLoggedAndPictureLoadsAreAnnounced)
{
    ASSERT_EQ(Build(Xml()), "");
    const float measured = Kb().GetBlackKeyRatio();
    LogCapture log({"gui"});
    ASSERT_EQ(Build(Xml("eight", "black-key-height=\"0\"")), "");
    EXPECT_FLOAT_EQ(Kb().GetBlackKeyRatio(), measured);
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "Create",
                                      "EightPositionsKeyboard kb: black-key-height must be above 0, got 0; the black-key "
                                      "ratio is measured from the pictures"))
        << ::testing::PrintToString(log.Lines());
    const std::string picture = Key(60).GetKeyPositionImagePath(Key(60).GetPosition());
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kInfo, "LoadImageFromFile",
                                      "[CorvaneImageManager] Load image from file " + picture))
        << picture << "\n" << ::testing::PrintToString(log.Lines());
}

// Without "black-key-height" the first black press measures the ratio on the key's picture:
// scanning from row 10, the first clear row after an opaque one; 1.0 without such a row.
TEST_F(EightPositionsGui, TheFirstBlackPressMeasuresTheRatioOnItsPicture)
{
    const struct
    {
        const char* folder;
        int filled; // opaque rows at the top of the black keys' pictures
        float ratio;
        float value; // of a press at a quarter of the key's height
    } cases[] = {
        {"half", 60, 0.5f, 63.0f / 127.0f},
        {"full", 120, 1.0f, 31.0f / 127.0f},
        {"above10", 6, 1.0f, 31.0f / 127.0f}, // opaque only above the rows scanned
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        MakeFolder(c.folder);
        for (int p = 1; p <= 8; ++p)
        {
            const std::string name = std::string(c.folder) + "/key_61/pos_" + std::to_string(p) + "_x_14.png";
            ASSERT_TRUE(juce::File(mTree.Path(name)).deleteFile());
            WriteImage(name, 12, 120, juce::Colour(40, 40, 40), c.filled);
        }
        ASSERT_EQ(Build(Xml(c.folder)), "");
        EXPECT_FLOAT_EQ(Kb().GetBlackKeyRatio(), 1.0f) << "not measured before a press";
        const juce::Point<float> quarter{6.0f, 30.0f};
        Key(61).mouseDown(MouseOn(Key(61), quarter, quarter));
        EXPECT_FLOAT_EQ(Kb().GetBlackKeyRatio(), c.ratio);
        EXPECT_NEAR(mBuilder->mTable.Find(kFirstKeyId + 1)->mValue, c.value, 1e-6f);
        Key(61).mouseUp(MouseOn(Key(61), quarter, quarter, {}));
    }
}

// A key's path for a slot: the size constant resolved; a slot outside the list or an empty path
// is logged and gives no path.
TEST_F(EightPositionsGui, PositionPathsOutsideTheListOrEmptyAreLogged)
{
    const std::string size = CurrentImageSizeFolder();
    ASSERT_EQ(Build(Xml()), "");
    EightPositionsKeyboardKey key("alone", 60, mBuilder.get(), kFirstKeyId);
    key.AppendPositionPath("pics/__SIZE__/pos_1_x_0.png");
    key.AppendPositionPath("");
    LogCapture log({"internal"});
    EXPECT_EQ(key.GetKeyPositionImagePath(0), "pics/" + size + "/pos_1_x_0.png");
    const struct
    {
        int slot;
        const char* text;
    } cases[] = {
        {1, "[EightPositionsKeyboard] Position path is an empty string"},
        {2, "[EightPositionsKeyboard] Trying to access an element at an invalid position, mPositionPaths size : 2 , "
            "position : 2"},
        {-1, "[EightPositionsKeyboard] Trying to access an element at an invalid position, mPositionPaths size : 2 , "
             "position : -1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slot);
        log.Clear();
        EXPECT_EQ(key.GetKeyPositionImagePath(c.slot), "");
        EXPECT_TRUE(log.HasLocatedMessage("internal", CLog::kError, "GetKeyPositionImagePath", c.text))
            << ::testing::PrintToString(log.Lines());
    }
    // Without a picture the key draws nothing, and is hit only where its background is not clear.
    key.LoadPositionImage();
    EXPECT_FALSE(key.GetCurrentImage().isValid());
    key.setBounds(0, 0, 20, 20);
    EXPECT_FALSE(key.hitTest(5, 5));
    key.Background().SetColour(juce::Colour(0x01000000u));
    EXPECT_TRUE(key.hitTest(5, 5));
}

// The hit test reads the picture at the point scaled from the key's bounds to the picture's size.
TEST_F(EightPositionsGui, AKeyLargerThanItsPictureIsHitWhereThePictureIsOpaque)
{
    ASSERT_EQ(Build(Xml()), "");
    EightPositionsKeyboardKey& black = Key(61); // 12 x 120, opaque on its upper half
    black.setBounds(black.getX(), black.getY(), 24, 240);
    EXPECT_TRUE(black.hitTest(20, 100)) << "picture row 50";
    EXPECT_FALSE(black.hitTest(20, 140)) << "picture row 70";
    EXPECT_FALSE(black.hitTest(24, 10)) << "past the picture's right edge";
}

// The press's velocity write, the hit test and notes that the keyboard has no key for.
TEST_F(EightPositionsGui, PressesHitTestsAndUnknownNotesAreLogged)
{
    ASSERT_EQ(Build(Xml()), "");
    LogCapture log({"midi", "gui_event"});
    const juce::Point<float> half{10.0f, 60.0f};
    EXPECT_TRUE(Key(60).hitTest(10, 60));
    Key(60).mouseDown(MouseOn(Key(60), half, half));
    Key(60).mouseUp(MouseOn(Key(60), half, half, {}));
    Kb().NoteOnMouse(99, 64, 98);
    Kb().NoteOffMouse(97);
    const struct
    {
        const char* category;
        int level;
        const char* function;
        const char* text;
    } lines[] = {
        {"gui_event", CLog::kNotice, "hitTest", "Down  on component kb_60_Upper"},
        {"gui_event", CLog::kNotice, "WriteKeyVelocity",
         "EightPositionsKeyboard key clicked, param:P200 velocity:0.496063"},
        {"gui_event", CLog::kNotice, "WriteKeyVelocity", "EightPositionsKeyboard key clicked, param:P200 velocity:0"},
        {"midi", CLog::kError, "NoteOnMouse", "Midi Note sent not enabled on EightPositionsKeyboard"},
        {"midi", CLog::kError, "NoteOnMouse", "[LOG] ## inKeyNum = 99"},
        {"midi", CLog::kError, "NoteOnMouse", "[LOG] ## inParentKey = 98"},
        {"midi", CLog::kError, "NoteOffMouse", "Midi Note sent not enabled on EightPositionsKeyboard"},
        {"midi", CLog::kError, "NoteOffMouse", "[LOG] ## key = -1"},
    };
    for (const auto& l : lines)
        EXPECT_TRUE(log.HasLocatedMessage(l.category, l.level, l.function, l.text))
            << l.text << "\n" << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(Kb().GetSoundingNote(98), -1) << "an unknown note holds nothing";
}

TEST_F(EightPositionsGui, AGlideReleasesTheSoundingNoteAndPlaysTheKeyUnderThePointer)
{
    ASSERT_EQ(Build(Xml()), "");
    LogCapture log({"gui_event"});
    const juce::Point<float> down{10.0f, 100.0f};
    Key(60).mouseDown(MouseOn(Key(60), down, down));
    ASSERT_GT(mBuilder->mTable.Find(kFirstKeyId)->mValue, 0.0f);
    Key(60).mouseDrag(MouseOn(Key(60), {30.0f, 100.0f}, down));
    EXPECT_TRUE(log.HasLocatedMessage("gui_event", CLog::kNotice, "onSmartComponentMouseDrag",
                                      "Drag kbd - release note 60"));
    EXPECT_TRUE(log.HasLocatedMessage("gui_event", CLog::kNotice, "onSmartComponentMouseDrag",
                                      "Drag event from 60 to 62(velo:105)"))
        << "velocity from the y in the target key";
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId)->mValue, 0.0f);
    EXPECT_NEAR(mBuilder->mTable.Find(kFirstKeyId + 2)->mValue, 105.0f / 127.0f, 1e-6f);
    Key(60).mouseUp(MouseOn(Key(60), {30.0f, 100.0f}, down, {}));
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId + 2)->mValue, 0.0f) << "the release ends the glided note";
}

// The content is scaled by the fit ratio times the zoom, and a glide looks the key up under the
// pointer through the same scale.
TEST_F(EightPositionsGui, AGlideFindsTheKeyThroughTheFitAndTheZoom)
{
    const struct
    {
        const char* width;
        const char* zoom;
        float scale;
    } cases[] = {{"30", "1", 0.5f}, {"60", "0.5", 0.5f}, {"120", "0.5", 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.width) + " x" + c.zoom);
        std::string xml = Xml("eight", std::string("scale-keys-pos-x=\"") + c.zoom + "\"");
        xml.replace(xml.find("w=\"60\""), 6, std::string("w=\"") + c.width + "\"");
        ASSERT_EQ(Build(xml), "");
        EXPECT_EQ(Kb().GetTransformedComponent().getTransform(), juce::AffineTransform::scale(c.scale, c.scale));
        LogCapture log({"gui_event"});
        const juce::Point<float> down{10.0f, 100.0f};
        Key(60).mouseDown(MouseOn(Key(60), down, down));
        Key(60).mouseDrag(MouseOn(Key(60), {30.0f, 100.0f}, down));
        EXPECT_TRUE(log.HasLocatedMessage("gui_event", CLog::kNotice, "onSmartComponentMouseDrag",
                                          "Drag event from 60 to 62(velo:105)"))
            << ::testing::PrintToString(log.Lines());
        Key(60).mouseUp(MouseOn(Key(60), {30.0f, 100.0f}, down, {}));
    }
}

// With lower pictures for every white key: the lower keys follow their lower neighbours like the
// upper ones, and after the build the keys are restacked (upper keys as top parts, lower keys as
// bottom parts).
TEST_F(EightPositionsGui, LowerKeysFollowTheirNeighboursAndAreRestacked)
{
    for (int note : {60, 62, 64})
        for (int p = 1; p <= 8; ++p)
            WriteImage("eight/key_" + std::to_string(note) + "/lower_pos_" + std::to_string(p) + "_x_" +
                           std::to_string((note - 60) / 2 * 20) + ".png",
                       20, 40, juce::Colours::grey);
    for (const char* transparency : {"0", "1"})
    {
        SCOPED_TRACE(transparency);
        ASSERT_EQ(Build(Xml("eight", std::string("transparency=\"") + transparency + "\"")), "");
        std::vector<std::string> order;
        for (juce::Component* child : Kb().GetTransformedComponent().getChildren())
            order.push_back(child->getName().toStdString().substr(3));
        // The restacking moves every key but the outer upper ones, so both rules end alike.
        EXPECT_EQ(order, (std::vector<std::string>{"64_Upper", "60_Upper", "61_Upper", "63_Upper", "60_Lower",
                                                   "64_Lower", "62_Upper", "62_Lower"}));
    }
    Press(60, true);
    EXPECT_EQ(Kb().GetLowerKey(62)->GetPosition(), 4);
    Press(61, true);
    EXPECT_EQ(Kb().GetLowerKey(62)->GetPosition(), 6);
    Press(62, true);
    EXPECT_EQ(Kb().GetLowerKey(64)->GetPosition(), 4) << "over the black key between them";
}

TEST_F(EightPositionsGui, OnlyWhiteKeysWithALowerPictureGetALowerKey)
{
    // Lower pictures 20 x 40 for C (white) and C# (black: the slot is filled, no key is made).
    for (const auto& [note, x] : {std::pair{60, 0}, std::pair{61, 14}})
        for (int p = 1; p <= 8; ++p)
            WriteImage("eight/key_" + std::to_string(note) + "/lower_pos_" + std::to_string(p) + "_x_" +
                           std::to_string(x) + ".png",
                       20, 40, juce::Colours::grey, 40);
    ASSERT_EQ(Build(Xml()), "");
    EightPositionsKeyboardKey* lower = Kb().GetLowerKey(60);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->getName(), "kb_60_Lower");
    EXPECT_EQ(lower->getBounds(), juce::Rectangle<int>(0, 0, 20, 40)) << "upper width, lower height";
    EXPECT_EQ(Kb().GetLowerKey(61), nullptr);
    EXPECT_EQ(Kb().GetLowerKey(62), nullptr) << "no lower picture";
}

TEST_F(EightPositionsGui, TheContentIsScaledToTheKeyboardsWidth)
{
    ASSERT_EQ(Build("<eight-positions-keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"30\" h=\"120\" "
                    "img-path=\"eight\" midi-first=\"60\" nb-keys=\"5\"/>"),
              "");
    EXPECT_FLOAT_EQ(Kb().GetFitRatio(), 0.5f);
    // A point of the keyboard at half the content's x finds the key there.
    EXPECT_EQ(Kb().getComponentAt(juce::Point<int>(15, 50)), &Key(62));
    // Built, it places its children relatively; constructed, it is in the scaled mode.
    EXPECT_FALSE(Kb().IsUsingScale());
    EightPositionsKeyboard constructed("alone", "eight", kFirstKeyId, 60, 5, nullptr, 1.0f, false);
    EXPECT_TRUE(constructed.IsUsingScale());
}

TEST_F(EightPositionsGui, BadFoldersFailTheBuildWithTheirText)
{
    MakeFolder("noinfo", false);
    EXPECT_NE(Build(Xml("noinfo")).find("EightPositionsKeyboard: info.txt not found in noinfo"), std::string::npos);
    for (const char* bad : {"pos_0_x_0", "pos_9_x_0", "pos_a_x_0", "top_1_x_0"})
    {
        SCOPED_TRACE(bad);
        const std::string folder = std::string("bad_") + bad;
        MakeFolder(folder);
        WriteKeyImage(folder + "/key_60/" + bad + ".png", false, 1);
        const std::string error = Build(Xml(folder));
        EXPECT_NE(error.find("EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " +
                             mTree.Path(folder + "/key_60/" + bad + ".png")),
                  std::string::npos)
            << error;
    }
    // "key" alone or a folder name without a piece is no key name.
    for (const char* bad : {"key", "_"})
    {
        SCOPED_TRACE(bad);
        const std::string folder = std::string("badkey") + (bad[0] == '_' ? "none" : "alone");
        MakeFolder(folder);
        mTree.MakeDir(folder + "/" + bad);
        const std::string error = Build(Xml(folder));
        EXPECT_NE(error.find("EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " +
                             mTree.Path(folder + "/" + bad)),
                  std::string::npos)
            << error;
    }
    // A key outside the keyboard's range adds nothing.
    MakeFolder("outside");
    mTree.MakeDir("outside/key_70");
    WriteKeyImage("outside/key_70/pos_1_x_60.png", false, 1);
    ASSERT_EQ(Build(Xml("outside")), "");
    EXPECT_EQ(Kb().GetKeyCount(), 5);
    EXPECT_EQ(Kb().GetKey(70), nullptr);
    // A folder that is no key stops the reading and is logged: of two such folders only the first.
    LogCapture log({"gui"});
    MakeFolder("withsamples");
    mTree.MakeDir("withsamples/samples");
    mTree.MakeDir("withsamples/demos");
    Build(Xml("withsamples"));
    std::size_t notKey = 0;
    for (const std::string& line : log.Lines())
        notKey += line.find("Folder found in EightPositionsKeyboard path is not a key : ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(notKey, 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, "FillMapKeysInfos",
                                      "Folder found in EightPositionsKeyboard path is not a key : samples") ||
                log.HasLocatedMessage("gui", CLog::kError, "FillMapKeysInfos",
                                      "Folder found in EightPositionsKeyboard path is not a key : demos"));
    std::string six = Xml();
    six.replace(six.find("nb-keys=\"5\""), 11, "nb-keys=\"6\"");
    EXPECT_NE(Build(six).find("Nb keys in xml (6) is different of nb resources files (5)"), std::string::npos);
    // Discrete key parameters would leave the top of the keys silent.
    const std::string discrete = BuildGui(Xml(), [](WidgetTestBuilder& builder) {
        for (int i = 0; i < 5; ++i)
            builder.mTable.mRows[kFirstKeyId + i] = {FakeParameter::Kind::Discrete, "K", 2, 0.0f, 0.0f, {}};
    });
    EXPECT_NE(discrete.find("Do not use a discrete parameter for EightPositionsKeyboard keys - it makes the top part of "
                            "the keys inactive due to a velocity < 0.5"),
              std::string::npos)
        << discrete;
}

} // namespace
