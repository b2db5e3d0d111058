// The eight-position keyboard on the real builder: key folders and their checks, the position
// of each key from its own state and its lower neighbours', the black-key velocity rule and
// the scaled inner component.

#include "jucecorvanelib/src/widgets/keyboards/EightPositionsKeyboard.h"
#include "jucecorvanelib/src/widgets/keyboards/EightPositionsKeyboardKey.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/keyboards/tests/helpers/KeyboardTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/common/MidiNotes.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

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
}

// A black key height that gives no ratio is reported, and the pictures' own ratio is used; every
// picture of a key is loaded through the image manager's logged file load.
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

TEST_F(EightPositionsGui, AGlideReleasesTheSoundingNoteAndPlaysTheKeyUnderThePointer)
{
    ASSERT_EQ(Build(Xml()), "");
    LogCapture log({"gui_event"});
    const juce::Point<float> down{10.0f, 100.0f};
    Key(60).mouseDown(MouseOn(Key(60), down, down));
    ASSERT_GT(mBuilder->mTable.Find(kFirstKeyId)->mValue, 0.0f);
    Key(60).mouseDrag(MouseOn(Key(60), {30.0f, 100.0f}, down));
    EXPECT_TRUE(log.Contains("Drag kbd - release note 60"));
    EXPECT_TRUE(log.Contains("Drag event from 60 to 62(velo:105)")) << "velocity from the y in the target key";
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId)->mValue, 0.0f);
    EXPECT_NEAR(mBuilder->mTable.Find(kFirstKeyId + 2)->mValue, 105.0f / 127.0f, 1e-6f);
    Key(60).mouseUp(MouseOn(Key(60), {30.0f, 100.0f}, down, {}));
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId + 2)->mValue, 0.0f) << "the release ends the glided note";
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
    // A folder that is no key stops the reading and is logged.
    LogCapture log({"gui"});
    MakeFolder("withsamples");
    mTree.MakeDir("withsamples/samples");
    Build(Xml("withsamples"));
    EXPECT_TRUE(log.Contains("Folder found in EightPositionsKeyboard path is not a key : samples"));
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
