// The bitmap keyboard on the real builder: the folder's names and their checks, velocities from
// the press height, presses, releases and glides as key parameter writes, keys lit by their
// parameters whoever set them, two-part keys and the GUI XML errors.

#include "jucecorvanelib/src/widgets/keyboards/Keyboard.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/keyboards/tests/helpers/KeyboardTestGui.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "basictools/common/CException.h"
#include "basictools/tests/helpers/LogCapture.h"


#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Journal = std::vector<std::string>;
using namespace Corvane::JuceCorvaneLib::test; // the test keyboards' key ids, colours and writes

std::string Release(std::int32_t id)
{
    return "set " + std::to_string(id) + " 0.000000 notify";
}

/// Five keys from note 60 (C C# D D# E), every picture as high as the keyboard: white keys
/// 20 x 80 every 20 px, black keys 12 x 80 drawn over their top 50 px and transparent below.
/// A pressed white C is 22 px wide, so the pressed geometry shows.
class BitmapKeyboardGui : public test::KeyboardTestGui
{
protected:
    BitmapKeyboardGui() : KeyboardTestGui(400, 100)
    {
        mTree.MakeDir("kbd");
        for (int note = 60; note < 65; ++note)
        {
            const bool black = IsBlackKey(note);
            const int x = black ? (note == 61 ? 14 : 34) : (note - 60) / 2 * 20;
            const int w = black ? 12 : 20;
            const std::string bounds = std::to_string(note) + "_bounds_" + std::to_string(x) + "_" + std::to_string(x + w);
            WriteImage("kbd/key_up_" + bounds + ".png", w, 80, black ? kBlackUp : kWhiteUp, black ? 50 : 80);
            WriteImage("kbd/key_down_" + bounds + ".png", note == 60 ? 22 : w, 80, black ? kBlackDown : kWhiteDown,
                       black ? 50 : 80);
        }
    }

    static std::string KeyboardXml(const std::string& attributes = "nb-keys=\"5\"", const std::string& folder = "kbd")
    {
        return "<keyboard title=\"kb\" param=\"" + std::to_string(kFirstKeyId) +
               "\" x=\"0\" y=\"0\" w=\"100\" h=\"80\" alpha-hit-test=\"1\" img-path=\"" + folder +
               "\" midi-first=\"60\" " + attributes +
               "/>";
    }

    enum class Keys
    {
        Model,     ///< the key parameters live in the test model
        Recorded,  ///< their writes are recorded in the journal
        Discrete   ///< model parameters of two items
    };
    /// Builds one GUI; the builder's whole last error, empty when it built.
    std::string Build(const std::string& components, Keys keys = Keys::Model, const std::string& head = "")
    {
        return BuildGui(components, [keys](WidgetTestBuilder& builder) {
            const bool discrete = keys == Keys::Discrete;
            for (int i = 0; i < 5 && keys != Keys::Recorded; ++i)
                builder.mTable.mRows[kFirstKeyId + i] = {
                    discrete ? FakeParameter::Kind::Discrete : FakeParameter::Kind::Continuous,
                    "KeyboardNote" + std::to_string(61 + i), discrete ? 2 : 0, 0.0f, 0.0f, {}};
        }, head);
    }
    /// Two-part keys for C, C# and D in folder "two": whites 20 px wide every 20 px, the black
    /// key 12 px drawn over its top 50 px.
    void WriteTwoPartKeys()
    {
        mTree.MakeDir("two");
        for (const char* state : {"up", "down"})
            for (const char* part : {"top", "bottom"})
            {
                const std::string suffix = std::string(state) + "_";
                WriteImage("two/key_" + suffix + "60_bounds_0_20_" + part + ".png", 20, 80, kWhiteUp);
                WriteImage("two/key_" + suffix + "61_bounds_14_26_" + part + ".png", 12, 80, kBlackUp, 50);
                WriteImage("two/key_" + suffix + "62_bounds_20_40_" + part + ".png", 20, 80, kWhiteUp);
            }
    }
    /// The notes of the keyboard's children from back to front ("b" after a bottom part's note).
    std::vector<std::string> Stacking()
    {
        std::vector<std::string> notes;
        for (juce::Component* child : Kb().getChildren())
            if (auto* key = dynamic_cast<KeyboardKey*>(child))
                notes.push_back(std::to_string(key->GetNote()) + (key == Kb().GetBottomKey(key->GetNote()) ? "b" : ""));
        return notes;
    }
    Keyboard& Kb()
    {
        auto* keyboard = dynamic_cast<Keyboard*>(mBuilder->FindComponent("kb"));
        EXPECT_NE(keyboard, nullptr);
        return *keyboard;
    }
    KeyboardKey& Key(int note)
    {
        KeyboardKey* key = Kb().GetKey(note);
        EXPECT_NE(key, nullptr) << note;
        return *key;
    }
    void Down(int note, juce::Point<float> at) { Key(note).mouseDown(MouseOn(Key(note), at, at)); }
    void Drag(int note, juce::Point<float> at, juce::Point<float> down)
    {
        Key(note).mouseDrag(MouseOn(Key(note), at, down));
    }
    void Up(int note, juce::Point<float> at, juce::Point<float> down)
    {
        Key(note).mouseUp(MouseOn(Key(note), at, down, {}));
    }
    juce::Colour PixelAt(int x, int y)
    {
        return Kb().createComponentSnapshot(Kb().getLocalBounds()).getPixelAt(x, y);
    }
};

TEST_F(BitmapKeyboardGui, KeysComeFromTheFolderPlacedByTheirNames)
{
    ASSERT_EQ(Build(KeyboardXml()), "");
    ASSERT_EQ(Kb().GetKeyCount(), 5);
    EXPECT_EQ(Key(60).getName(), "kb_60");
    EXPECT_EQ(Key(62).getBounds(), juce::Rectangle<int>(20, 0, 20, 80));
    EXPECT_EQ(Key(61).getBounds(), juce::Rectangle<int>(14, 0, 12, 80));
    // Without transparency each key lies in front of the keys above it: C covers C#, C# covers D.
    EXPECT_EQ(PixelAt(19, 20), kWhiteUp);
    EXPECT_EQ(PixelAt(22, 20), kBlackUp);
    EXPECT_EQ(PixelAt(10, 70), kWhiteUp);
    EXPECT_FALSE(Kb().HasTwoPartKeys());
    KeepWidgetSnapshot(Kb().createComponentSnapshot(Kb().getLocalBounds()), "bitmapkeyboard_keys");
}

TEST_F(BitmapKeyboardGui, AdjustSpacingEvensTheWhiteGapsOut)
{
    // The pressed C (22 wide) overlaps D by 2: the gaps are -2 (C-D) and 0 (D-E); the target is
    // max(-2, minimal spacing); a key whose upper gap differs gets the difference on both widths.
    const struct
    {
        const char* attributes;
        int cWidth, dWidth;
    } cases[] = {
        {"nb-keys=\"5\"", 20, 20},
        {"nb-keys=\"5\" adjust-spacing=\"1\"", 18, 20},
        {"nb-keys=\"5\" adjust-spacing=\"1\" minimal-spacing=\"-2\"", 20, 22},
        {"nb-keys=\"1\" adjust-spacing=\"1\"", 20, 0},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(Build(KeyboardXml(c.attributes)), "") << c.attributes;
        EXPECT_EQ(Key(60).getWidth(), c.cWidth) << c.attributes;
        if (Kb().GetKeyCount() > 1)
        {
            EXPECT_EQ(Key(62).getWidth(), c.dWidth) << c.attributes;
        }
    }
}

TEST_F(BitmapKeyboardGui, BadlyNamedFilesFailTheBuildAndOthersAreIgnored)
{
    struct Case
    {
        const char* file;
        const char* error; ///< empty: the keyboard builds
    };
    const Case cases[] = {
        {"key_up_60_bounds_10_20_middle", "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND_top "},
        {"key_left_60_bounds_10_20", "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {"key_left_10_bounds_10_20", ""}, // note out of range: ignored
        {"keys_60", ""},                  // fewer than five pieces: ignored
        {"pad_up_x_bounds_1_2", "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {"key_up_6x_bounds_1_2", ""}, // a note that is no number: ignored
        {"key_down_x_bounds_1_2", ""},
        {"key_up_61_bounds_a_2", ""}, // an x start without digits reads as 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string folder = std::string("bad_") + c.file;
        mTree.MakeDir(folder);
        for (const auto& entry : std::filesystem::directory_iterator(mTree.Path("kbd")))
            std::filesystem::copy_file(entry.path(), mTree.Path(folder + "/" + entry.path().filename().string()));
        WriteImage(folder + "/" + c.file + ".png", 4, 4, kWhiteUp);
        const std::string error = Build(KeyboardXml("nb-keys=\"5\"", folder));
        if (*c.error == '\0')
            EXPECT_EQ(error, "");
        else
        {
            EXPECT_NE(error.find(c.error + mTree.Path(folder) + "/" + c.file + ".png"), std::string::npos) << error;
        }
    }
    EXPECT_NE(Build(KeyboardXml("nb-keys=\"6\"")).find("Nb keys in xml (6) is different of nb resources files (5)"),
              std::string::npos);
}

TEST_F(BitmapKeyboardGui, APressWritesItsVelocityAsOneEditAndTheReleaseZero)
{
    ASSERT_EQ(Build(KeyboardXml(), Keys::Recorded), "");
    // The very top of a white key plays velocity 1, never 0.
    Down(60, {5.0f, 0.0f});
    Up(60, {5.0f, 0.0f}, {5.0f, 0.0f});
    EXPECT_EQ(Take(), (Journal{"begin 200", Set(200, 1), "end 200", "begin 200", Release(200), "end 200"}));
    // Half-way down a black key: the shorter key counts double, so 127.
    Down(61, {6.0f, 40.0f});
    Up(61, {6.0f, 40.0f}, {6.0f, 40.0f});
    EXPECT_EQ(Take(), (Journal{"begin 201", Set(201, 127), "end 201", "begin 201", Release(201), "end 201"}));
    EXPECT_EQ(Kb().VelocityFromPosition(true, true, 40, 80), 63);
}

TEST_F(BitmapKeyboardGui, GlidesAndTwoHeldKeysReleaseWhatTheySound)
{
    ASSERT_EQ(Build(KeyboardXml(), Keys::Recorded), "");
    const juce::Point<float> down{5.0f, 40.0f};
    Down(60, down);
    Drag(60, {8.0f, 60.0f}, down);  // still on C: nothing
    Drag(60, {25.0f, 60.0f}, down); // onto D (x 20..40) below the black keys, at 60 of 80
    Drag(60, {28.0f, 70.0f}, down); // inside D: it keeps sounding
    EXPECT_EQ(Kb().GetSoundingNote(60), 62);
    Up(60, {28.0f, 70.0f}, down);
    EXPECT_EQ(Take(), (Journal{"begin 200", Set(200, 63), "end 200", "begin 200", Release(200), "end 200",
                               "begin 202", Set(202, 95), "end 202", "begin 202", Release(202), "end 202"}));
    EXPECT_EQ(Kb().GetSoundingNote(60), -1);

    // Two pointers: each release ends only its own note.
    Down(60, down);
    Down(64, down);
    Up(60, down, down);
    EXPECT_EQ(Take(), (Journal{"begin 200", Set(200, 63), "end 200", "begin 204", Set(204, 63), "end 204",
                               "begin 200", Release(200), "end 200"}));
    Up(64, down, down);
    EXPECT_EQ(Take(), (Journal{"begin 204", Release(204), "end 204"}));
}

TEST_F(BitmapKeyboardGui, AKeyShowsItsParameterWhoeverSetsIt)
{
    ASSERT_EQ(Build(KeyboardXml()), "");
    mBuilder->mTable.SetValue(kFirstKeyId, 0.5f);
    EXPECT_TRUE(Key(60).GetToggleState());
    EXPECT_EQ(Key(60).getWidth(), 22); // the pressed picture's geometry
    EXPECT_EQ(PixelAt(5, 70), kWhiteDown);
    EXPECT_EQ(PixelAt(30, 70), kWhiteUp);
    mBuilder->mTable.SetValue(kFirstKeyId, 0.0f);
    EXPECT_FALSE(Key(60).GetToggleState());
    EXPECT_EQ(Key(60).getWidth(), 20);
    EXPECT_EQ(PixelAt(5, 70), kWhiteUp);
    mBuilder->mTable.SetValue(kFirstKeyId + 3, 1.0f);
    EXPECT_EQ(PixelAt(42, 20), kBlackDown);
}

TEST_F(BitmapKeyboardGui, ALayoutGivesEveryKeyItsReleasedGeometryUntilItsStateChanges)
{
    ASSERT_EQ(Build(KeyboardXml()), "");
    mBuilder->mTable.SetValue(kFirstKeyId, 0.5f);
    ASSERT_EQ(Key(60).getWidth(), 22);
    Kb().UpdateChildrenBounds();
    EXPECT_TRUE(Key(60).GetToggleState());
    EXPECT_EQ(Key(60).getWidth(), 20) << "the released picture's size after the layout";
    mBuilder->mTable.SetValue(kFirstKeyId, 0.0f);
    mBuilder->mTable.SetValue(kFirstKeyId, 0.5f);
    EXPECT_EQ(Key(60).getWidth(), 22);
}

TEST_F(BitmapKeyboardGui, TwoPartKeysGetABottomPartOnTheSameParameter)
{
    mTree.MakeDir("two");
    for (const char* state : {"up", "down"})
        for (const char* part : {"top", "bottom"})
        {
            WriteImage(std::string("two/key_") + state + "_60_bounds_0_20_" + part + ".png", 20, 80, kWhiteUp);
            WriteImage(std::string("two/key_") + state + "_61_bounds_14_26_" + part + ".png", 12, 80, kBlackUp, 50);
        }
    ASSERT_EQ(Build(KeyboardXml("nb-keys=\"2\"", "two")), "");
    EXPECT_TRUE(Kb().HasTwoPartKeys());
    ASSERT_NE(Kb().GetBottomKey(60), nullptr);
    EXPECT_EQ(Kb().GetBottomKey(60)->getName(), "kb_60_Bottom");
    EXPECT_EQ(Kb().GetBottomKey(60)->GetMainParamId(), kFirstKeyId);
    // A press on the bottom part plays the key; the release ends it.
    KeyboardKey& bottom = *Kb().GetBottomKey(60);
    bottom.mouseDown(MouseOn(bottom, {5.0f, 79.0f}, {5.0f, 79.0f}));
    EXPECT_TRUE(Key(60).GetToggleState());
    EXPECT_TRUE(bottom.GetToggleState());
    bottom.mouseUp(MouseOn(bottom, {5.0f, 79.0f}, {5.0f, 79.0f}, {}));
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId)->mValue, 0.0f);
}

TEST_F(BitmapKeyboardGui, BadDescriptionsFailTheBuildWithTheirText)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"100\" h=\"80\" img-path=\"kbd\" midi-first=\"60\"/>",
         "Attribute (nb-keys) required not defined"},
        {"<keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"100\" h=\"80\" nb-keys=\"5\" midi-first=\"60\"/>",
         "Attribute (img-path) required not defined"},
        {"<keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"100\" h=\"80\" nb-keys=\"5\" img-path=\"kbd\"/>",
         "Attribute (midi-first) required not defined"},
    };
    for (const auto& [xml, error] : cases)
    {
        // The builder's "[XML] Error on parse file <file> : ", then the text with nothing before it.
        const std::string result = Build(xml);
        const std::size_t cut = result.find(" : ");
        ASSERT_NE(cut, std::string::npos) << result;
        EXPECT_EQ(result.compare(cut + 3, error.size(), error), 0) << "nothing before the text: " << result;
    }
    EXPECT_NE(Build(KeyboardXml(), Keys::Discrete)
                  .find("Do not use a discrete parameter for Keyboard keys - it makes the top part of the keys "
                        "inactive due to a velocity < 0.5"),
              std::string::npos);
}

TEST_F(BitmapKeyboardGui, KeysKeepTheirOwnAlphaHitTestWhateverTheKeyboardSays)
{
    std::string xml = KeyboardXml();
    const std::string on = "alpha-hit-test=\"1\"";
    xml.replace(xml.find(on), on.size(), "alpha-hit-test=\"0\"");
    ASSERT_EQ(Build(xml), "");
    EXPECT_TRUE(Key(61).IsAlphaHitTest());
    // Below its drawn part the black key lets the press through to the white key behind it.
    EXPECT_EQ(Kb().getComponentAt(22, 70), &Key(62));
    EXPECT_EQ(Kb().getComponentAt(22, 20), &Key(61));
}

TEST_F(BitmapKeyboardGui, FirstNoteAndKeyCountArePlainDecimals)
{
    const auto xml = [](const std::string& first, const std::string& count) {
        return "<keyboard title=\"kb\" param=\"" + std::to_string(kFirstKeyId) +
               "\" x=\"0\" y=\"0\" w=\"100\" h=\"80\" img-path=\"kbd\" midi-first=\"" + first +
               "\" nb-keys=\"" + count + "\"/>";
    };
    // Only the leading number counts: "4+1" is 4 keys, "61-1" starts at 61.
    ASSERT_EQ(Build(xml("60", "4+1")), "");
    EXPECT_EQ(Kb().GetKeyCount(), 4);
    EXPECT_EQ(Kb().GetKey(64), nullptr);
    EXPECT_NE(Build(xml("61-1", "5")).find("Nb keys in xml (5) is different of nb resources files (4)"),
              std::string::npos);
}

TEST_F(BitmapKeyboardGui, AnyXScaleBuildsAndHugeOnesKeepTheKeysInOrder)
{
    ASSERT_EQ(Build(KeyboardXml("nb-keys=\"5\" scale-keys-pos-x=\"2000000\"")), "");
    EXPECT_EQ(Key(61).getX(), 28000000) << "14 x 2000000";
    // Positions beyond what an int holds are held back instead of wrapping round.
    ASSERT_EQ(Build(KeyboardXml("nb-keys=\"5\" scale-keys-pos-x=\"1000000000\"")), "");
    EXPECT_EQ(Key(60).getX(), 0);
    for (int note = 61; note < 65; ++note)
        EXPECT_GT(Key(note).getX(), 0) << note;
}

// The glide rules of two-part keys: past the margin towards the new note re-triggers; inside it,
// only a move from a black key down into a white one or from a white key up into a black one does.
TEST(SplitKeyGlide, TheMarginAndTheKeyColoursDecideARetrigger)
{
    struct Case
    {
        int from, to, pointerX, yInTarget;
        bool retrigger;
    };
    // The press was at x 50, y 40; margin 10.
    const Case cases[] = {
        {60, 62, 61, 40, true},  {60, 62, 60, 40, false}, {62, 60, 39, 40, true},  {62, 60, 40, 40, false},
        {61, 62, 55, 51, true},  {61, 62, 55, 50, false}, {60, 61, 55, 29, true},  {60, 61, 55, 30, false},
        {60, 62, 55, 0, false},  {61, 63, 55, 0, false},  {60, 60, 99, 99, false}, {60, 60, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitKeyGlideRetriggers(c.from, c.to, c.pointerX, 50, c.yInTarget, 40, 10), c.retrigger)
            << c.from << " -> " << c.to << " at " << c.pointerX << ", " << c.yInTarget;
}

// The folder's records must match the key count and start at the first note; an empty folder
// of an empty keyboard has no lowest note to compare.
TEST(KeyRecordCheck, TheCountAndThenTheFirstNoteMustMatch)
{
    struct Case
    {
        int keyCount, records, firstNote, lowestNote;
        const char* error; ///< the text before the location; empty: no error
    };
    const Case cases[] = {
        {2, 2, 60, 61, "Midi Note found in xml (60) is not in the file (61)"},
        {3, 2, 60, 61, "Nb keys in xml (3) is different of nb resources files (2)"},
        {2, 2, 60, 60, ""},
        {0, 0, 60, 99, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        std::string error;
        try
        {
            CheckKeyRecords(c.keyCount, c.records, c.firstNote, c.lowestNote, "loc");
        }
        catch (const CException& e)
        {
            error = e.what();
        }
        EXPECT_EQ(error.substr(0, error.rfind("(loc:")), c.error);
        if (!error.empty())
        {
            EXPECT_NE(error.rfind("(loc:"), std::string::npos) << error;
        }
    }
}

// Two-part keys are restacked from both ends inwards so that each key's parts overlap their
// neighbours the right way; worked out by hand for an odd and an even key count.
TEST(SplitKeyStacking, PartsAreBroughtToFrontFromBothEndsInwards)
{
    struct Case
    {
        int first, count;
        std::vector<std::string> expected; ///< back to front
    };
    const Case cases[] = {
        {64, 4, {"64", "67", "64b", "67b", "66", "65", "65b", "66b"}},
        {60, 5, {"60", "64", "61", "63", "60b", "64b", "62", "61b", "63b", "62b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        juce::Component parent;
        std::vector<std::unique_ptr<juce::Component>> parts;
        for (int note = c.first; note < c.first + c.count; ++note)
            for (const char* suffix : {"", "b"})
            {
                parts.push_back(std::make_unique<juce::Component>(std::to_string(note) + suffix));
                parent.addAndMakeVisible(*parts.back(), 0);
                parts.back()->toFront(false);
            }
        FixSplitKeyStacking(c.first, c.count, [&](int note, bool bottom) -> juce::Component* {
            const int index = (note - c.first) * 2 + (bottom ? 1 : 0);
            return note < c.first || note >= c.first + c.count ? nullptr : parts[static_cast<std::size_t>(index)].get();
        });
        std::vector<std::string> order;
        for (juce::Component* child : parent.getChildren())
            order.push_back(child->getName().toStdString());
        EXPECT_EQ(order, c.expected);
    }
}

TEST_F(BitmapKeyboardGui, WithTransparencyTheLowerHalfOfTheKeysStacksFromLeftToRight)
{
    ASSERT_EQ(Build(KeyboardXml("nb-keys=\"5\" transparency=\"1\"")), "");
    EXPECT_EQ(Stacking(), (std::vector<std::string>{"64", "63", "62", "60", "61"}));
    ASSERT_EQ(Build(KeyboardXml()), "");
    EXPECT_EQ(Stacking(), (std::vector<std::string>{"64", "63", "62", "61", "60"}));
}

TEST_F(BitmapKeyboardGui, TwoPartKeysAreRestackedAfterTheyAreBuilt)
{
    WriteTwoPartKeys();
    ASSERT_EQ(Build(KeyboardXml("nb-keys=\"3\"", "two")), "");
    // Added 60, 60b, 61, 61b, 62, 62b (each behind the earlier ones), then restacked.
    EXPECT_EQ(Stacking(), (std::vector<std::string>{"62", "61b", "60", "61", "60b", "62b"}));
}

// The image folder's "__SIZE__" names the current picture size; without "only-200p-images" the
// stored paths keep the constant for the image manager to resolve.
TEST_F(BitmapKeyboardGui, TheSizeConstantOfTheFolderIsResolvedOrKeptInThePaths)
{
    const std::string size = CurrentImageSizeFolder();
    ASSERT_FALSE(size.empty());
    mTree.MakeDir("sized/" + size);
    for (const char* name : {"key_up_60_bounds_0_20.png", "key_down_60_bounds_0_20.png"})
        WriteImage("sized/" + size + "/" + name, 20, 80, kWhiteUp);
    const std::string resolved = mTree.Root() + "/sized/" + size + "/key_up_60_bounds_0_20.png";
    const std::string kept = mTree.Root() + "/sized/__SIZE__/key_up_60_bounds_0_20.png";
    ASSERT_EQ(Build(KeyboardXml("nb-keys=\"1\"", "sized/__SIZE__")), "");
    EXPECT_EQ(Key(60).GetImagePath("img-off"), resolved);
    ASSERT_EQ(Build(KeyboardXml("nb-keys=\"1\" only-200p-images=\"0\"", "sized/__SIZE__")), "");
    EXPECT_EQ(Key(60).GetImagePath("img-off"), kept);
}

// Two-part keys glide onto a higher or lower note only past the drag margin from where the last
// note began; the margin is an expression or comes from the predefined style.
TEST_F(BitmapKeyboardGui, TwoPartGlidesWaitForTheDragMarginFromTheLastTrigger)
{
    WriteTwoPartKeys();
    struct Case
    {
        const char* label;
        std::string attributes, head;
        int sounding; ///< after the drag onto D at x 25
    };
    const std::string style = "<predefined-styles><predefined-style title=\"wide\" drag-margin=\"30\"/></predefined-styles>";
    const Case cases[] = {
        {"the default of 10", "nb-keys=\"3\"", "", 62},
        {"an expression", "nb-keys=\"3\" drag-margin=\"2*15\"", "", 60},
        {"the style", "nb-keys=\"3\" predefined-style=\"wide\"", style, 60},
    };
    const juce::Point<float> down{5.0f, 70.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Build(KeyboardXml(c.attributes, "two"), Keys::Model, c.head), "");
        Down(60, down);
        Drag(60, {25.0f, 70.0f}, down); // onto D, 20 px right of the press
        EXPECT_EQ(Kb().GetSoundingNote(60), c.sounding);
        Up(60, {25.0f, 70.0f}, down);
    }
    // The margin counts from where the last note began: back onto C past 10 px from x 25.
    ASSERT_EQ(Build(KeyboardXml("nb-keys=\"3\"", "two")), "");
    Down(60, down);
    Drag(60, {25.0f, 70.0f}, down);
    ASSERT_EQ(Kb().GetSoundingNote(60), 62);
    Drag(60, {12.0f, 70.0f}, down);
    EXPECT_EQ(Kb().GetSoundingNote(60), 60);
}

// A two-part press stores where it began in keyboard coordinates (the key's position plus the
// event's), and a re-trigger stores the pointer: the margins count from there, not from -1.
TEST_F(BitmapKeyboardGui, TwoPartMarginsCountFromThePressAndFromTheLastRetrigger)
{
    WriteTwoPartKeys();
    struct Move
    {
        juce::Point<float> at; ///< on the pressed key
        int sounding;          ///< after the move
    };
    struct Case
    {
        const char* label;
        int pressed;
        juce::Point<float> down;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        // Pressed at keyboard x 18: D at x 25 is within 10 of it.
        {"from the press's x", 60, {18.0f, 70.0f}, {{{25.0f, 70.0f}, 60}}},
        // C# (at x 14) pressed at its (6, 10), keyboard (20, 10): D at (27, 15) is within the
        // margin sideways and downwards.
        {"from the press's x and y", 61, {6.0f, 10.0f}, {{{13.0f, 15.0f}, 61}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Build(KeyboardXml("nb-keys=\"3\"", "two")), "");
        Down(c.pressed, c.down);
        for (const Move& move : c.moves)
        {
            Drag(c.pressed, move.at, c.down);
            EXPECT_EQ(Kb().GetSoundingNote(c.pressed), move.sounding) << move.at.toString();
        }
        Up(c.pressed, c.moves.back().at, c.down);
    }

    // Bottom parts drawn nowhere, so the black key's top is reached: pressed at y 20, re-triggered
    // onto D at y 60; C# at y 45 is then more than 10 above the last trigger and plays.
    mTree.MakeDir("split");
    for (const char* state : {"up", "down"})
    {
        const std::string prefix = std::string("split/key_") + state + "_";
        for (const char* part : {"top", "bottom"})
        {
            const bool top = std::string(part) == "top";
            WriteImage(prefix + "60_bounds_0_20_" + part + ".png", 20, 80, kWhiteUp, top ? 80 : 0);
            WriteImage(prefix + "61_bounds_14_26_" + part + ".png", 12, 80, kBlackUp, top ? 50 : 0);
            WriteImage(prefix + "62_bounds_20_40_" + part + ".png", 20, 80, kWhiteUp, top ? 80 : 0);
        }
    }
    ASSERT_EQ(Build(KeyboardXml("nb-keys=\"3\"", "split")), "");
    ASSERT_EQ(Kb().getComponentAt(24, 45), &Key(61));
    const juce::Point<float> down{5.0f, 20.0f};
    Down(60, down);
    Drag(60, {30.0f, 60.0f}, down); // 25 px right: D
    ASSERT_EQ(Kb().GetSoundingNote(60), 62);
    Drag(60, {24.0f, 45.0f}, down); // 6 px left, 15 px up: white to black, up past the margin
    EXPECT_EQ(Kb().GetSoundingNote(60), 61);
    Up(60, {24.0f, 45.0f}, down);
}

TEST_F(BitmapKeyboardGui, PressesGlidesAndNotesWithoutAKeyAreLogged)
{
    ASSERT_EQ(Build(KeyboardXml()), "");
    LogCapture log({"midi", "gui_event"});
    const juce::Point<float> down{5.0f, 40.0f};
    Down(60, down);
    Drag(60, {25.0f, 60.0f}, down);
    Up(60, {25.0f, 60.0f}, down);
    Kb().NoteOnMouse(99, 64, 98);
    Kb().NoteOffMouse(97);
    struct Line
    {
        const char* category;
        int level;
        const char* function;
        const char* text;
    };
    const Line lines[] = {
        {"gui_event", CLog::kNotice, "WriteKeyVelocity", "Keyboard key clicked, param:KeyboardNote61 velocity:0.496063"},
        {"gui_event", CLog::kNotice, "GlideToKey", "Drag kbd - release note 60"},
        {"gui_event", CLog::kNotice, "GlideToKey", "Drag event from 60 to 62(velo:95)"},
        {"midi", CLog::kError, "NoteOnMouse", "Midi Note sent not enabled on Keyboard"},
        {"midi", CLog::kError, "NoteOnMouse", "[LOG] ## inKeyNum = 99"},
        {"midi", CLog::kError, "NoteOnMouse", "[LOG] ## inParentKey = 98"},
        {"midi", CLog::kError, "NoteOffMouse", "Midi Note sent not enabled on Keyboard"},
        {"midi", CLog::kError, "NoteOffMouse", "[LOG] ## inParentKey = 97"},
    };
    for (const Line& l : lines)
        EXPECT_TRUE(log.HasLocatedMessage(l.category, l.level, l.function, l.text))
            << l.text << "\n" << ::testing::PrintToString(log.Lines());
}

} // namespace
