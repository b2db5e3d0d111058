// The soft keyboard on the real builder: the key layout from its templates (stretched and not),
// presses, releases and glides as one gesture per key, keys lit by their parameters and the
// start note offset, the older image description and the GUI XML errors.

#include "jucecorvanelib/src/widgets/keyboards/SoftKeyboard.h"

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"
#include "jucecorvanelib/src/widgets/keyboards/tests/helpers/KeyboardTestGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

using Journal = std::vector<std::string>;
using namespace Corvane::JuceCorvaneLib::test; // the test keyboards' key ids, colours and writes


/// A soft keyboard "kb" with its two image templates (white 20 x 60, black 12 x 36).
std::string KeyboardXml(int keys, int firstNote, int width, const std::string& attributes = {},
                        bool templates = true)
{
    std::string xml = "<soft-keyboard title=\"kb\" param=\"" + std::to_string(kFirstKeyId) +
                      "\" x=\"0\" y=\"0\" w=\"" + std::to_string(width) + "\" h=\"60\" nb-keys=\"" +
                      std::to_string(keys) + "\" first-midi-note=\"" + std::to_string(firstNote) + "\" " + attributes +
                      ">";
    if (templates)
        xml += "<ibutton title=\"kb White Key Template\" x=\"0\" y=\"0\" w=\"20\" h=\"60\" bg-image=\"images/white.png\" "
               "active-bg-image=\"images/white_down.png\"/>"
               "<ibutton title=\"kb Black Key Template\" x=\"0\" y=\"0\" w=\"12\" h=\"36\" bg-image=\"images/black.png\" "
               "active-bg-image=\"images/black_down.png\"/>";
    return xml + "</soft-keyboard>";
}

class SoftKeyboardGui : public ::testing::Test
{
protected:
    SoftKeyboardGui()
    {
        mTree.MakeDir("images");
        WriteImage("images/white.png", 20, 60, kWhiteUp);
        WriteImage("images/white_down.png", 20, 60, kWhiteDown);
        WriteImage("images/black.png", 12, 36, kBlackUp);
        WriteImage("images/black_down.png", 12, 36, kBlackDown);
        Resources::GetInstance().SetResourcesFolder(mTree.Root() + "/");
        mRoot.setSize(400, 100);
    }
    ~SoftKeyboardGui() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
    }

    void WriteImage(const std::string& name, int w, int h, juce::Colour colour)
    {
        juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics(image).fillAll(colour);
        juce::FileOutputStream out(juce::File(mTree.Path(name)));
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out));
    }

    /// Builds one GUI of `components`; the builder's last error after " : ", empty when it built.
    /// `modelKeys` key parameters from kFirstKeyId live in the test model, the others record.
    /// `head` goes before the components (constants, predefined styles).
    std::string Build(const std::string& components, int modelKeys = 0, const std::string& head = {})
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
        std::ofstream(mTree.Path("gui.xml"), std::ios::binary)
            << "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\">" << head
            << "<components x=\"0\" y=\"0\" w=\"400\" h=\"100\">"
            << components << "</components></rootnode>";
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        mBuilder->mParameters.mRecordGestures = true;
        for (int i = 0; i < modelKeys; ++i)
            mBuilder->mTable.mRows[kFirstKeyId + i] = {FakeParameter::Kind::Continuous, "Key" + std::to_string(i), 0,
                                                       0.0f, 0.0f, {}};
        if (!mBuilder->BuildUI(mTree.Path("gui.xml"), "", "", false, nullptr))
            return mBuilder->GetLastErrorMessage();
        mBuilder->mParameters.mJournal.clear();
        return {};
    }
    SoftKeyboard& Keyboard()
    {
        auto* keyboard = dynamic_cast<SoftKeyboard*>(mBuilder->FindComponent("kb"));
        EXPECT_NE(keyboard, nullptr);
        return *keyboard;
    }
    IButton& Key(int index)
    {
        IButton* key = Keyboard().GetKey(index);
        EXPECT_NE(key, nullptr) << index;
        return *key;
    }
    /// Mouse events on key `index`, at points of that key.
    void Down(int index, juce::Point<float> at) { Key(index).mouseDown(MouseOn(Key(index), at, at)); }
    void Drag(int index, juce::Point<float> at, juce::Point<float> down)
    {
        Key(index).mouseDrag(MouseOn(Key(index), at, down));
    }
    void Up(int index, juce::Point<float> at, juce::Point<float> down)
    {
        Key(index).mouseUp(MouseOn(Key(index), at, down, {}));
    }
    Journal Take()
    {
        Journal journal;
        journal.swap(mBuilder->mParameters.mJournal);
        return journal;
    }
    juce::Colour PixelOf(int index)
    {
        IButton& key = Key(index);
        const juce::Image image = Keyboard().createComponentSnapshot(Keyboard().getLocalBounds());
        return image.getPixelAt(key.getX() + key.getWidth() / 2, key.getBottom() - 4);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(SoftKeyboardGui, WhiteKeysSpreadOverTheWidthWithTheGapsFractionsAddedOnePixelAtATime)
{
    struct Case
    {
        const char* name;
        int keys, width;
        const char* attributes;
        std::vector<int> whiteX, whiteWidths;
        int firstBlackX; ///< -1: no black key
    };
    // 7 white keys of 20 in 155 px: a gap of 2.5, so every second gap takes one pixel more.
    const Case cases[] = {
        {"one white key", 1, 155, "", {0}, {20}, -1},
        {"not stretched", 12, 155, "stretch=\"false\"", {1, 23, 45, 67, 89, 111, 133}, {20, 20, 20, 20, 20, 20, 20}, 16},
        {"stretched", 12, 155, "", {0, 22, 44, 67, 89, 112, 134}, {20, 20, 21, 20, 21, 20, 21}, 15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Build(KeyboardXml(c.keys, 60, c.width, c.attributes)), "");
        std::vector<int> xs, widths;
        int firstBlackX = -1;
        for (int j = 0; j < c.keys; ++j)
        {
            if (IsBlackKey(60 + j))
            {
                if (firstBlackX < 0)
                    firstBlackX = Key(j).getX();
                EXPECT_EQ(Key(j).getHeight(), 36);
                continue;
            }
            xs.push_back(Key(j).getX());
            widths.push_back(Key(j).getWidth());
        }
        EXPECT_EQ(xs, c.whiteX);
        EXPECT_EQ(widths, c.whiteWidths);
        EXPECT_EQ(firstBlackX, c.firstBlackX);
        EXPECT_FALSE(Keyboard().GetChild("kb White Key Template", false)->isVisible());
    }
    // Black keys are in front of the white ones (the stretched octave, built last).
    SoftKeyboard& keyboard = Keyboard();
    SmartComponent* container = keyboard.GetKeysContainer();
    EXPECT_GT(container->getIndexOfChildComponent(&Key(1)), container->getIndexOfChildComponent(&Key(2)));
    KeepWidgetSnapshot(keyboard.createComponentSnapshot(keyboard.getLocalBounds()), "softkeyboard_octave");
}

TEST_F(SoftKeyboardGui, APressPlaysItsKeyInOneGestureAndTheReleaseEndsIt)
{
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155)), "");
    // The very top of a white key plays velocity 1, never 0.
    Down(0, {5.0f, 0.0f});
    Up(0, {5.0f, 0.0f}, {5.0f, 0.0f});
    EXPECT_EQ(Take(), (Journal{"begin 200", Set(200, 1), "set 200 0.000000 notify", "end 200"}));
    // Half-way down a black key: the soft keyboard makes no black-key adjustment.
    Down(1, {6.0f, 18.0f});
    Up(1, {6.0f, 18.0f}, {6.0f, 18.0f});
    EXPECT_EQ(Take(), (Journal{"begin 201", Set(201, 63), "set 201 0.000000 notify", "end 201"}));
    EXPECT_EQ(Keyboard().VelocityFromPosition(true, false, 60, 60), 127);
}

// A glide's velocity comes from the event's whole-pixel y (50.5 is pixel 50, not 51).
TEST_F(SoftKeyboardGui, AGlideTakesTheVelocityFromTheEventsPixelRow)
{
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155)), "");
    const juce::Point<float> down{5.0f, 30.0f};
    Down(0, down);
    Drag(0, {30.0f, 50.5f}, down);
    Up(0, {30.0f, 50.5f}, down);
    EXPECT_EQ(Take(), (Journal{"begin 200", Set(200, 63), "set 200 0.000000 notify", "begin 202", Set(202, 105),
                               "set 202 0.000000 notify", "end 200", "end 202"}));
}

TEST_F(SoftKeyboardGui, AGlideReleasesTheKeyItLeavesAndPlaysTheOneItEnters)
{
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155)), "");
    const juce::Point<float> down{5.0f, 30.0f};
    Down(0, down);
    Drag(0, {8.0f, 40.0f}, down);  // still on the pressed key: nothing
    Drag(0, {30.0f, 50.0f}, down); // onto D (22..42), at 50 of 60
    Drag(0, {30.0f, 20.0f}, down); // inside D: it keeps sounding
    Drag(0, {500.0f, 20.0f}, down); // off the keyboard
    Drag(0, {16.0f, 30.0f}, down);  // C#, in front of C
    Up(0, {16.0f, 30.0f}, down);
    EXPECT_EQ(Take(), (Journal{"begin 200", Set(200, 63), "set 200 0.000000 notify", "begin 202", Set(202, 105),
                               "set 202 0.000000 notify", "begin 201", Set(201, 105), "set 201 0.000000 notify",
                               "end 200", "end 201", "end 202"}));
}

TEST_F(SoftKeyboardGui, AGlideTakesItsVelocityFromThePressedKeysYOverTheEnteredKeysHeight)
{
    // Black keys 10 px lower than the white ones: the two keys' y differ.
    std::string xml = KeyboardXml(12, 60, 155);
    const std::string black = "title=\"kb Black Key Template\" x=\"0\" y=\"0\"";
    ASSERT_NE(xml.find(black), std::string::npos);
    xml.replace(xml.find(black), black.size(), "title=\"kb Black Key Template\" x=\"0\" y=\"10\"");
    ASSERT_EQ(Build(xml), "");
    ASSERT_EQ(Key(1).getY(), 10);
    const juce::Point<float> down{5.0f, 30.0f};
    Down(0, down);
    Drag(0, {16.0f, 30.0f}, down); // onto C#: 30 / 36 of its height
    Up(0, {16.0f, 30.0f}, down);
    EXPECT_EQ(Take(), (Journal{"begin 200", Set(200, 63), "set 200 0.000000 notify", "begin 201", Set(201, 105),
                               "set 201 0.000000 notify", "end 200", "end 201"}));
}

TEST_F(SoftKeyboardGui, KeysShowTheirParametersAndFollowTheStartNoteOffset)
{
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155), 14), "");
    mBuilder->mTable.SetValue(kFirstKeyId + 4, 0.5f);
    EXPECT_TRUE(Key(4).GetToggleState());
    EXPECT_EQ(PixelOf(4), kWhiteDown);
    EXPECT_EQ(PixelOf(2), kWhiteUp);
    mBuilder->mTable.SetValue(kFirstKeyId + 4, 0.0f);
    EXPECT_FALSE(Key(4).GetToggleState());
    EXPECT_EQ(PixelOf(4), kWhiteUp);

    // A press lights its key through the model, whoever set it; a black key the same.
    Down(1, {6.0f, 30.0f});
    EXPECT_TRUE(Key(1).GetToggleState());
    EXPECT_EQ(PixelOf(1), kBlackDown);
    Up(1, {6.0f, 30.0f}, {6.0f, 30.0f});
    EXPECT_FALSE(Key(1).GetToggleState());

    // Shifted by two, key j plays and shows parameter j + 2.
    mBuilder->mTable.SetValue(kFirstKeyId + 6, 0.5f);
    Keyboard().SetStartNoteOffset(2);
    EXPECT_TRUE(Key(4).GetToggleState());
    EXPECT_FALSE(Key(6).GetToggleState());
    Down(0, {5.0f, 60.0f});
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId + 2)->mValue, 1.0f);
    EXPECT_TRUE(Key(0).GetToggleState());
    Up(0, {5.0f, 60.0f}, {5.0f, 60.0f});
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId + 2)->mValue, 0.0f);
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId)->mValue, 0.0f);
    // The slot with the current value changes nothing.
    Keyboard().SetStartNoteOffset(2);
    EXPECT_TRUE(Key(4).GetToggleState());

    // "nb-keys-handled" lengthens the list past the keys: shifted by two, the last key plays
    // the fourteenth parameter.
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155, "nb-keys-handled=\"14\""), 14), "");
    Keyboard().SetStartNoteOffset(2);
    Down(11, {5.0f, 60.0f});
    EXPECT_FLOAT_EQ(mBuilder->mTable.Find(kFirstKeyId + 13)->mValue, 1.0f);
    Up(11, {5.0f, 60.0f}, {5.0f, 60.0f});
}

TEST_F(SoftKeyboardGui, ANewStartNoteOffsetWithNoKeyLitChangesNoKeyState)
{
    // The fourteenth parameter sounds but no key shows it; shifting it under the last key keeps
    // every key dark.
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155, "nb-keys-handled=\"14\""), 14), "");
    mBuilder->mTable.SetValue(kFirstKeyId + 13, 0.5f);
    Keyboard().SetStartNoteOffset(2);
    for (int key = 0; key < 12; ++key)
        EXPECT_FALSE(Key(key).GetToggleState()) << key;
}

TEST_F(SoftKeyboardGui, TheOlderDescriptionDrawsItsTemplatesFromItsImagesAndWarns)
{
    LogCapture log({"gui"});
    ASSERT_EQ(Build("<soft-keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"140\" h=\"60\" nb-keys=\"12\" "
                    "first-midi-note=\"60\" white-margin=\"2\" alpha-hit-test=\"0\" alpha-hit-test-threshold=\"0.75\" "
                    "white-pressed=\"images/white_down.png\" "
                    "white-released=\"images/white.png\" black-pressed=\"images/black_down.png\" "
                    "black-released=\"images/black.png\"/>"),
              "");
    EXPECT_TRUE(log.Contains("Using old XML description for <soft-keyboard/>, you might consider moving to the new "
                             "description with templates."));
    EXPECT_NE(dynamic_cast<SoftKeyboardWithImages*>(&Keyboard()), nullptr);
    // 140 / 7 white keys less the margin; the black key keeps its image's proportions.
    EXPECT_EQ(Key(0).getWidth(), 18);
    EXPECT_EQ(Key(1).getWidth(), 10);
    EXPECT_EQ(Key(1).getHeight(), 36);
    EXPECT_EQ(PixelOf(0), kWhiteUp);
    EXPECT_EQ(PixelOf(1), kBlackUp);
    // The templates take both hit-test settings of the keyboard.
    for (const char* name : {"kb White Key Template", "kb Black Key Template"})
    {
        const SmartComponent* keyTemplate = Keyboard().GetChild(name, false);
        ASSERT_NE(keyTemplate, nullptr) << name;
        EXPECT_FALSE(keyTemplate->IsAlphaHitTest()) << name;
        EXPECT_FLOAT_EQ(keyTemplate->GetAlphaHitTestThreshold(), 0.75f) << name;
    }
}

TEST_F(SoftKeyboardGui, AMissingImageOfTheOlderDescriptionIsLoggedAndCountsAsSizeZero)
{
    LogCapture log({"gui"});
    ASSERT_EQ(Build("<soft-keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"140\" h=\"60\" nb-keys=\"12\" "
                    "first-midi-note=\"60\" white-pressed=\"images/white_down.png\" "
                    "white-released=\"images/white.png\" black-pressed=\"images/black_down.png\" "
                    "black-released=\"images/nowhere.png\"/>"),
              "");
    EXPECT_TRUE(log.Contains("Can't find image images/nowhere.png for component kb"));
    EXPECT_EQ(Key(0).getWidth(), 20);
    EXPECT_EQ(Key(1).getWidth(), 0) << "the black template has the missing image's size";
    EXPECT_EQ(Key(1).getHeight(), 0);
}

TEST_F(SoftKeyboardGui, BadDescriptionsFailTheBuildWithTheirText)
{
    const std::string plain = "<soft-keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"140\" h=\"60\" ";
    const std::pair<std::string, std::string> cases[] = {
        {KeyboardXml(12, 60, 155, "", false), "[SmartComponent] Mandatory child kb White Key Template not found"},
        {plain + "nb-keys=\"12\" first-midi-note=\"60\"><smartcomponent title=\"kb White Key Template\" x=\"0\" "
                 "y=\"0\" w=\"20\" h=\"60\"/></soft-keyboard>",
         "[SmartComponent] Mandatory child kb White Key Template was found but didn't have the expected type"},
        {plain + "first-midi-note=\"60\"/>", "Attribute (nb-keys) required not defined"},
        {plain + "nb-keys=\"12\"/>", "Attribute (first-midi-note) required not defined"},
        {plain + "nb-keys=\"12\" first-midi-note=\"60\" white-pressed=\"images/white_down.png\"/>",
         "Attribute (white-released) required not defined"},
    };
    for (const auto& [xml, error] : cases)
    {
        const std::string result = Build(xml);
        EXPECT_EQ(result.rfind(error, 0), 0u) << "nothing before the text: " << result;
    }
}

TEST_F(SoftKeyboardGui, TooBigIntegersFailWithTheSharedTextWhole)
{
    const std::string plain = "<soft-keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"140\" h=\"60\" ";
    const std::pair<std::string, std::string> cases[] = {
        {plain + "nb-keys=\"3000000000\" first-midi-note=\"60\"/>",
         "attribute nb-keys too big: 3000000000 (max 2147483647)"},
        {plain + "nb-keys=\"12\" first-midi-note=\"3000000000\"/>",
         "attribute first-midi-note too big: 3000000000 (max 2147483647)"},
    };
    for (const auto& [xml, error] : cases)
    {
        const std::string result = Build(xml);
        EXPECT_EQ(result.substr(0, result.rfind("(jucecorvanelib")), error) << "the text before its location";
    }
}

/// Which of the keys are black, read from their templates' heights (black 36, white 60).
std::vector<bool> BlackKeys(SoftKeyboard& keyboard)
{
    std::vector<bool> black;
    for (int j = 0; j < keyboard.GetKeyCount(); ++j)
        black.push_back(keyboard.GetKey(j)->getHeight() == 36);
    return black;
}

// Notes at the ends of the int range: values below it are held at its lowest value, and the
// notes past its ends (first note + offset + key) keep their place in the octave.
TEST_F(SoftKeyboardGui, NotesAtTheEndsOfTheIntRangeKeepTheirPlaceInTheOctave)
{
    struct Case
    {
        const char* name;
        const char* firstNote;
        const char* attributes;
        int firstMidiNote;
        std::vector<bool> black;
    };
    // INT_MAX is a G (2147483647 mod 12 = 7); INT_MIN an E, so INT_MIN - 5 is a B.
    const std::vector<bool> fromG = {false, true, false, true, false, false, true, false, true, false, false, true};
    const std::vector<bool> fromB = {false, false, true, false, true, false, false, true, false, true, false, true};
    const Case cases[] = {
        {"up to INT_MAX + 11", "2147483647", "", INT_MAX, fromG},
        {"below INT_MIN, shifted down", "-10000000000", "start-note-offset=\"-5\"", INT_MIN, fromB},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string xml = KeyboardXml(12, 0, 155, c.attributes);
        const std::string note = "first-midi-note=\"0\"";
        xml.replace(xml.find(note), note.size(), std::string("first-midi-note=\"") + c.firstNote + "\"");
        ASSERT_EQ(Build(xml), "");
        EXPECT_EQ(Keyboard().GetFirstMidiNote(), c.firstMidiNote);
        EXPECT_EQ(BlackKeys(Keyboard()), c.black);
        // Seven white keys spread over 155 px, as from note 60.
        std::vector<int> whiteX;
        for (int j = 0; j < 12; ++j)
            if (!c.black[static_cast<std::size_t>(j)])
                whiteX.push_back(Key(j).getX());
        EXPECT_EQ(whiteX, (std::vector<int>{0, 22, 44, 67, 89, 112, 134}));
    }
    // A key count below the int range is no key at all.
    std::string xml = KeyboardXml(12, 60, 155);
    const std::string keys = "nb-keys=\"12\"";
    xml.replace(xml.find(keys), keys.size(), "nb-keys=\"-3000000000\"");
    ASSERT_EQ(Build(xml), "");
    EXPECT_EQ(Keyboard().GetKeyCount(), 0);
    EXPECT_EQ(Keyboard().GetKey(0), nullptr);
}

// A key whose list entry lies past the list writes nothing and logs the lookup, but its press is
// still held: a glide from it plays the key it enters.
TEST_F(SoftKeyboardGui, AKeyPastTheListWritesNothingButItsPressIsHeld)
{
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155, "start-note-offset=\"1\"")), "");
    EXPECT_EQ(Keyboard().GetStartNoteOffset(), 1);
    LogCapture log({"gui"});
    const juce::Point<float> down{5.0f, 60.0f};
    Down(11, down); // note 72 with the offset: entry 12 of 12
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(log.Contains("Cannot find index 12 on the parameter controller list (size:12)"));
    Drag(11, {-5.0f, 30.0f}, down); // onto key 10 (note 71, white): entry 11
    Up(11, {-5.0f, 30.0f}, down);
    EXPECT_EQ(Take(), (Journal{"begin 211", Set(211, 63), "set 211 0.000000 notify", "end 211"}));

    // Beyond the int range the entry is still outside the list: the lookup logs the int maximum.
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155, "start-note-offset=\"2147483647\"")), "");
    Down(1, {6.0f, 30.0f});
    Up(1, {6.0f, 30.0f}, {6.0f, 30.0f});
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(log.Contains("Cannot find index 2147483647 on the parameter controller list (size:12)"));
}

TEST_F(SoftKeyboardGui, KeysAreNamedMonostableButtonsInAContainerScaledToTheKeyboard)
{
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155)), "");
    SoftKeyboard& keyboard = Keyboard();
    SmartComponent* container = keyboard.GetKeysContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getName().toStdString(), "kb_KeysContainer");
    EXPECT_EQ(container->getParentComponent(), &keyboard);
    for (int j : {0, 1, 11})
    {
        EXPECT_EQ(Key(j).getName().toStdString(), "kb_Key" + std::to_string(j));
        EXPECT_TRUE(Key(j).IsMonostable()) << j;
        EXPECT_EQ(Key(j).getParentComponent(), container) << j;
    }
    // The keys are laid out once; a resize scales their container to the new size.
    keyboard.setSize(310, 90);
    keyboard.UpdateChildrenBounds();
    EXPECT_EQ(container->getBounds(), juce::Rectangle<int>(0, 0, 155, 60));
    EXPECT_EQ(container->getTransform(), juce::AffineTransform::scale(2.0f, 1.5f));
    EXPECT_EQ(Key(2).getX(), 22);
}

TEST_F(SoftKeyboardGui, TheOffsetAndStretchComeFromTheNodeTheStyleOrAConstant)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        const char* head;
        int firstWhiteX; ///< 0 stretched, 1 packed
    };
    const Case cases[] = {
        {"stretched by default", "", "", 0},
        {"a constant", "stretch=\"PACK\"", "<constants><double name=\"PACK\" value=\"0\"/></constants>", 1},
        {"the style", "predefined-style=\"packed\"",
         "<predefined-styles><predefined-style title=\"packed\" stretch=\"false\"/></predefined-styles>", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Build(KeyboardXml(12, 60, 155, c.attributes), 0, c.head), "");
        EXPECT_EQ(Key(0).getX(), c.firstWhiteX);
    }

    // "start-note-offset" on the node: key 0 plays the third entry, and the notes' colours move
    // with it (key 0 is now D, key 1 D#).
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155, "start-note-offset=\"2\" nb-keys-handled=\"14\"")), "");
    EXPECT_EQ(Keyboard().GetStartNoteOffset(), 2);
    EXPECT_EQ(Key(1).getHeight(), 36);
    Down(0, {5.0f, 60.0f});
    Up(0, {5.0f, 60.0f}, {5.0f, 60.0f});
    EXPECT_EQ(Take(), (Journal{"begin 202", Set(202, 127), "set 202 0.000000 notify", "end 202"}));
}

// A glide looks for black keys first, and only for enabled ones whose own hit test takes the
// point: here the black template's lower half is transparent and alpha-tested.
TEST_F(SoftKeyboardGui, AGlideEntersOnlyAnEnabledBlackKeyThatItsOwnHitTestTakes)
{
    juce::Image half(juce::Image::ARGB, 12, 36, true, juce::SoftwareImageType());
    {
        juce::Graphics g(half);
        g.setColour(kBlackUp);
        g.fillRect(0, 0, 12, 18);
    }
    {
        juce::FileOutputStream out(juce::File(mTree.Path("images/black_half.png")));
        ASSERT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(half, out));
    }
    std::string xml = KeyboardXml(12, 60, 155);
    const std::string black = "bg-image=\"images/black.png\"";
    xml.replace(xml.find(black), black.size(), "bg-image=\"images/black_half.png\" alpha-hit-test=\"1\"");
    ASSERT_EQ(Build(xml), "");
    ASSERT_TRUE(Key(1).IsAlphaHitTest());

    const juce::Point<float> down{5.0f, 50.0f};
    Down(0, down);
    Drag(0, {16.0f, 30.0f}, down); // over C#'s transparent half: still C
    EXPECT_EQ(Take(), (Journal{"begin 200", Set(200, 105)}));
    Key(1).setEnabled(false);
    Drag(0, {16.0f, 10.0f}, down); // over C#'s drawn half, but C# is disabled: still C
    EXPECT_TRUE(Take().empty());
    Key(1).setEnabled(true);
    Drag(0, {16.0f, 10.0f}, down); // now C# takes it
    Up(0, {16.0f, 10.0f}, down);
    EXPECT_EQ(Take(), (Journal{"set 200 0.000000 notify", "begin 201", Set(201, 35), "set 201 0.000000 notify",
                               "end 200", "end 201"}));
}


// Building the keys again deletes the previous container with its keys and starts a new key
// table: every key is in the new container, a press still plays its own parameter, and a key of
// the first build (kept alive here) plays nothing.
TEST_F(SoftKeyboardGui, BuildingTheKeysAgainReplacesTheContainerAndItsKeys)
{
    ASSERT_EQ(Build(KeyboardXml(12, 60, 155)), "");
    SoftKeyboard& keyboard = Keyboard();
    const std::unique_ptr<SmartComponent> firstKey0 = keyboard.GetKeysContainer()->DetachChild("kb_Key0", false);
    ASSERT_NE(firstKey0, nullptr);
    const juce::Component::SafePointer<juce::Component> oldContainer(keyboard.GetKeysContainer());
    const juce::Component::SafePointer<juce::Component> oldKey(&Key(1));
    keyboard.UpdateAfterChildrenLoading();
    firstKey0->mouseDown(MouseOn(*firstKey0, {5.0f, 60.0f}, {5.0f, 60.0f}));
    EXPECT_TRUE(Take().empty()) << "the first build's key 0 is out of the key table";
    EXPECT_EQ(oldContainer.getComponent(), nullptr) << "the previous container is deleted";
    EXPECT_EQ(oldKey.getComponent(), nullptr) << "and its keys with it";
    int containers = 0;
    for (const juce::Component* child : keyboard.getChildren())
        containers += child->getName() == "kb_KeysContainer" ? 1 : 0;
    EXPECT_EQ(containers, 1);
    SmartComponent* container = keyboard.GetKeysContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getNumChildComponents(), 12);
    // Pointers only: an entry left from the first build would name a deleted key.
    for (int j = 0; j < keyboard.GetKeyCount(); ++j)
        EXPECT_TRUE(container->getChildren().contains(keyboard.GetKey(j))) << j;
    Down(0, {5.0f, 60.0f});
    Up(0, {5.0f, 60.0f}, {5.0f, 60.0f});
    EXPECT_EQ(Take(), (Journal{"begin 200", Set(200, 127), "set 200 0.000000 notify", "end 200"}));
}

// Each key is a button of its own and MIDI has 128 notes: a larger "nb-keys" is held at 128 with
// a logged error.
TEST_F(SoftKeyboardGui, MoreThan128KeysAreLoggedAndHeldAt128)
{
    struct Case
    {
        const char* keys;
        const char* error; ///< empty: nothing logged
    };
    const Case cases[] = {
        {"128", ""},
        {"129", "Soft keyboard kb: nb-keys 129 is more than 128, 128 keys are built"},
        {"2147483647", "Soft keyboard kb: nb-keys 2147483647 is more than 128, 128 keys are built"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        LogCapture log({"gui"});
        std::string xml = KeyboardXml(12, 0, 155);
        const std::string keys = "nb-keys=\"12\"";
        xml.replace(xml.find(keys), keys.size(), std::string("nb-keys=\"") + c.keys + "\"");
        ASSERT_EQ(Build(xml), "");
        EXPECT_EQ(Keyboard().GetKeyCount(), 128);
        EXPECT_NE(Keyboard().GetKey(127), nullptr);
        EXPECT_EQ(Keyboard().GetKey(128), nullptr);
        EXPECT_EQ(Keyboard().GetKeysContainer()->getNumChildComponents(), 128);
        if (*c.error != '\0')
            EXPECT_TRUE(log.Contains(c.error));
        else
            EXPECT_FALSE(log.Contains("nb-keys"));
    }
}

// The older description's sizes are summed in 64 bits and held in the int range: a margin at the
// int minimum widens the white key to the int maximum instead of wrapping, and a black image far
// taller than the white one gives the int maximum as its height.
TEST_F(SoftKeyboardGui, TheOlderDescriptionsSizesStayInTheIntRange)
{
    WriteImage("images/flat.png", 20, 1, kWhiteUp);
    const auto xml = [](const char* height, const char* margin, const char* whiteReleased) {
        return std::string("<soft-keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"140\" h=\"") + height +
               "\" check-bounds=\"0\" nb-keys=\"2\" first-midi-note=\"60\" white-margin=\"" + margin +
               "\" white-pressed=\"images/white_down.png\" white-released=\"" + whiteReleased +
               "\" black-pressed=\"images/black_down.png\" black-released=\"images/black.png\"/>";
    };
    // One white key (C) and C#: 140 - INT_MIN is past the int maximum.
    ASSERT_EQ(Build(xml("60", "-3000000000", "images/white.png")), "");
    EXPECT_EQ(Key(0).getWidth(), INT_MAX);
    EXPECT_EQ(Key(1).getWidth(), static_cast<int>(12.0f * static_cast<float>(INT_MAX) / 20.0f));
    // 60000000 x 36 / 1 is past the int maximum.
    ASSERT_EQ(Build(xml("60000000", "0", "images/flat.png")), "");
    EXPECT_EQ(Key(0).getWidth(), 140);
    EXPECT_EQ(Key(1).getHeight(), INT_MAX);
}

// The same margin under an octave of 7 white keys INT_MAX wide: the layout of those keys is summed
// in 64 bits and held in the int range. The gap is far below the int minimum, so it is held there,
// a white step is INT_MAX + INT_MIN = -1, and every key stays INT_MAX wide.
TEST_F(SoftKeyboardGui, AnOctaveOfKeysAtTheIntMaximumIsLaidOutInTheIntRange)
{
    struct Case
    {
        const char* name;
        const char* stretch;
        std::vector<int> whiteX;
        int firstBlackX;
    };
    // Black offset: INT_MAX + (INT_MIN - 1288490240) / 2 = 429496703 (the black key 12/20 of the white).
    const Case cases[] = {
        {"stretched", "true", {0, -1, -2, -3, -4, -5, -6}, 429496703},
        // The gap's fraction (f - INT_MIN in float, -357913856) starts the keys at 6 x it x 0.5.
        {"not stretched", "false",
         {-1073741568, -1073741569, -1073741570, -1073741571, -1073741572, -1073741573, -1073741574},
         -1073741568 + 429496703},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Build(std::string("<soft-keyboard title=\"kb\" param=\"200\" x=\"0\" y=\"0\" w=\"140\" h=\"60\" "
                                    "check-bounds=\"0\" nb-keys=\"12\" first-midi-note=\"60\" stretch=\"") +
                        c.stretch +
                        "\" white-margin=\"-3000000000\" white-pressed=\"images/white_down.png\" "
                        "white-released=\"images/white.png\" black-pressed=\"images/black_down.png\" "
                        "black-released=\"images/black.png\"/>"),
                  "");
        std::vector<int> whiteX;
        for (int j = 0; j < 12; ++j)
            if (!IsBlackKey(60 + j))
            {
                whiteX.push_back(Key(j).getX());
                EXPECT_EQ(Key(j).getWidth(), INT_MAX) << j;
            }
        EXPECT_EQ(whiteX, c.whiteX);
        EXPECT_EQ(Key(1).getX(), c.firstBlackX);
        EXPECT_EQ(Key(1).getWidth(), 1288490240);
    }
}

} // namespace
