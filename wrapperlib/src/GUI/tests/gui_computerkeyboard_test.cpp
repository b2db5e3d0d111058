/*
 * Plays key presses into a ComputerKeyboard and compares the notes it sends with expected lists.
 * The fixture's callback appends to a shared vector as (note, on, force), so a test checks both
 * the notes and their order. Key state comes from a settable set of key codes, and modifiers from
 * JUCE's global state, so no real keyboard input is needed. The first two tests cover the
 * key-to-scan-code functions by themselves; the others pass scan codes to HandleKeyPress directly.
 */
#include "wrapperlib/src/GUI/ComputerKeyboard.h"
#include "wrapperlib/src/GUI/KeyScanCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

using namespace Corvane::WrapperLib;

namespace
{

using Note = std::tuple<int, bool, bool>; // note, on, force

class ComputerKeyboardTest : public ::testing::Test
{
protected:
    // The current modifiers are a process-wide static, so a value left by one test would make
    // HandleKeyPress refuse keys in the next.
    void SetUp() override { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
    void TearDown() override { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }

    ComputerKeyboard MakeKeyboard(bool standalone = true, bool instrument = true)
    {
        // The callback captures the fixture, so the keyboard must not outlive it; the tests keep
        // keyboards as locals.
        return ComputerKeyboard([this](int n, bool on, bool force) { notes.emplace_back(n, on, force); },
                                standalone, instrument);
    }

    // Declared first, so JUCE is initialised before the other members and shut down after them.
    // The name does not hide the namespace in juce:: expressions, as lookup before :: skips
    // variables.
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<Note> notes;
    std::set<int> down; // key codes currently down
};

TEST(KeyScanCodesTest, UsLayoutTableGivesInputCodes)
{
    struct Row
    {
        int keyCode;
        int scanCode;
    };
    // Upper and lower case share a code ('a' and 'A' give 30), and a key code without an entry
    // gives -1.
    const Row rows[] = {{'a', 30}, {'A', 30}, {'z', 44}, {'x', 45}, {'w', 17}, {'l', 38}, {'q', 16}, {'1', 2},
                        {'0', 11}, {'m', 50}, {' ', 57}, {0x1b, 1}, {juce::KeyPress::homeKey, -1},
                        {juce::KeyPress::leftKey, -1}, {juce::KeyPress::deleteKey, -1},
                        {juce::KeyPress::F1Key, -1}, {juce::KeyPress::F24Key, -1}, {0x263a, -1}};
    for (const Row& row : rows)
        EXPECT_EQ(UsLayoutScanCode(row.keyCode), row.scanCode) << "key code " << row.keyCode;
}

TEST(KeyScanCodesTest, NavigationAndFunctionKeysHaveNoScanCodeOnAnyDisplay)
{
    for (int key : {juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey, juce::KeyPress::endKey,
                    juce::KeyPress::upKey, juce::KeyPress::insertKey, juce::KeyPress::F12Key})
        EXPECT_EQ(ScanCodeForKey(key), -1);
    // With a server the letters come from its key map, which is a US one on the test servers.
    EXPECT_EQ(ScanCodeForKey('a'), 30);
    EXPECT_EQ(ScanCodeForKey('Z'), 44);
}

TEST_F(ComputerKeyboardTest, HeldKeyPlaysOnceAndReleasesWhenUp)
{
    auto keyboard = MakeKeyboard();
    keyboard.SetKeyDownQuery([this](int code) { return down.count(code) > 0; });
    down.insert('a');
    EXPECT_TRUE(keyboard.HandleKeyPress('a', 30));
    EXPECT_TRUE(keyboard.HandleKeyPress('a', 30)); // repeat: consumed, nothing sent
    // 'a' is still in the down set, so this call must send nothing.
    keyboard.ReleaseReleasedKeys();
    EXPECT_EQ(notes, (std::vector<Note>{{48, true, false}}));
    down.clear();
    // The query now reports the key as up, which gives the note-off; note-offs carry force = true.
    keyboard.ReleaseReleasedKeys();
    EXPECT_EQ(notes, (std::vector<Note>{{48, true, false}, {48, false, true}}));
}

TEST_F(ComputerKeyboardTest, OctaveKeysStopAtTheirLimitsAndReleaseFirst)
{
    auto keyboard = MakeKeyboard();
    EXPECT_TRUE(keyboard.HandleKeyPress('a', 30));
    // The octave step first ends the held note at the pitch it started with: 48, not 36.
    EXPECT_TRUE(keyboard.HandleKeyPress('z', 44));
    EXPECT_EQ(notes, (std::vector<Note>{{48, true, false}, {48, false, true}}));
    EXPECT_TRUE(keyboard.HandleKeyPress('z', 44));
    EXPECT_TRUE(keyboard.HandleKeyPress('z', 44));
    EXPECT_EQ(keyboard.GetOctaveOffset(), -3);
    // The offset went -1, -2, -3; at the lower limit the press is not consumed.
    EXPECT_FALSE(keyboard.HandleKeyPress('z', 44));
    notes.clear();
    EXPECT_TRUE(keyboard.HandleKeyPress('l', 38));
    // Three octaves down is 36 semitones, so 'l' plays 62 - 36 = 26.
    EXPECT_EQ(notes, (std::vector<Note>{{62 - 36, true, false}}));
    // Five steps lead from -3 to the upper limit 2. Repeated octave presses count without a
    // release in between.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(keyboard.HandleKeyPress('x', 45));
    EXPECT_EQ(keyboard.GetOctaveOffset(), 2);
    EXPECT_FALSE(keyboard.HandleKeyPress('x', 45));
}

TEST_F(ComputerKeyboardTest, EveryKeyOfTheTablePlaysItsNote)
{
    struct Row
    {
        char usKey;
        int scanCode;
        int note;
    };
    const Row rows[] = {{'a', 30, 48}, {'w', 17, 49}, {'s', 31, 50}, {'e', 18, 51}, {'d', 32, 52},
                        {'f', 33, 53}, {'t', 20, 54}, {'g', 34, 55}, {'y', 21, 56}, {'h', 35, 57},
                        {'u', 22, 58}, {'j', 36, 59}, {'k', 37, 60}, {'o', 24, 61}, {'l', 38, 62}};
    auto keyboard = MakeKeyboard();
    for (int octave : {0, 2})
    {
        // The assertion also ends the loop: a refused press would leave the offset unchanged and
        // the condition true for good.
        while (keyboard.GetOctaveOffset() < octave)
            ASSERT_TRUE(keyboard.HandleKeyPress('x', 45));
        for (const Row& row : rows)
        {
            EXPECT_EQ(UsLayoutScanCode(row.usKey), row.scanCode) << row.usKey;
            notes.clear();
            EXPECT_TRUE(keyboard.HandleKeyPress(row.usKey, row.scanCode)) << row.usKey;
            // Without this release the key would still count as held, and the off half of the
            // expected pair would be missing.
            keyboard.ReleaseAllNotes();
            // For example, 'a' plays 48 at offset 0 and 48 + 24 = 72 at offset 2.
            const int sent = row.note + 12 * octave;
            EXPECT_EQ(notes, (std::vector<Note>{{sent, true, false}, {sent, false, true}})) << row.usKey;
        }
    }
    // The keys between them play nothing.
    for (int scanCode : {16, 19, 23, 25, 39})
        EXPECT_FALSE(keyboard.HandleKeyPress('q', scanCode)) << scanCode;
}

TEST_F(ComputerKeyboardTest, TimerReleasesKeysWhoseUpWasMissedUnderAModalComponent)
{
    auto keyboard = MakeKeyboard();
    EXPECT_TRUE(keyboard.isTimerRunning());
    EXPECT_EQ(keyboard.getTimerInterval(), 50);
    keyboard.SetKeyDownQuery([this](int code) { return down.count(code) > 0; });
    down = {'a', 'w'};
    keyboard.HandleKeyPress('a', 30);
    keyboard.HandleKeyPress('w', 17);
    down.erase('a'); // its key-up never reached the editor

    // No modal component: key-up events arrive, the timer leaves the keys alone.
    keyboard.timerCallback();
    EXPECT_EQ(notes.size(), 2u);

    juce::Component modal;
    modal.enterModalState(false);
    // The next callback releases keys only while a modal component exists, so the test stops here
    // if there is none.
    ASSERT_GT(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // Calling the callback directly avoids a message loop. 'a' is up and gets its note-off, while
    // 'w' is still down and keeps sounding.
    keyboard.timerCallback();
    EXPECT_EQ(notes, (std::vector<Note>{{48, true, false}, {49, true, false}, {48, false, true}}));
    down.clear();
    keyboard.timerCallback();
    modal.exitModalState(0);
    EXPECT_EQ(notes.back(), (Note{49, false, true}));
    EXPECT_EQ(notes.size(), 4u);
}

TEST_F(ComputerKeyboardTest, DisabledOrModifiedKeysAreNotConsumed)
{
    struct Row
    {
        bool standalone;
        bool instrument;
        int modifiers;
        int scanCode;
    };
    // The first five rows each break one condition: not standalone, no instrument, or a modifier
    // held. The last two have scan codes that play nothing.
    const Row rows[] = {{false, true, 0, 30},
                        {true, false, 0, 30},
                        {true, true, juce::ModifierKeys::ctrlModifier, 30},
                        {true, true, juce::ModifierKeys::shiftModifier, 30},
                        {true, true, juce::ModifierKeys::altModifier, 44},
                        {true, true, 0, -1},
                        {true, true, 0, 16}};
    for (const Row& row : rows)
    {
        auto keyboard = MakeKeyboard(row.standalone, row.instrument);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(row.modifiers);
        // The key code stays 'a' throughout, so the rows with -1 and 16 show that the scan code
        // decides, not the character.
        EXPECT_FALSE(keyboard.HandleKeyPress('a', row.scanCode)) << row.scanCode << " " << row.modifiers;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }
    EXPECT_TRUE(notes.empty());
}

TEST_F(ComputerKeyboardTest, ModifierPressedWhileHoldingStillReleases)
{
    auto keyboard = MakeKeyboard();
    EXPECT_TRUE(keyboard.HandleKeyPress('s', 31));
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    // Modifiers block new presses, but must not block a release, or the note would hang.
    keyboard.ReleaseAllNotes();
    EXPECT_EQ(notes, (std::vector<Note>{{50, true, false}, {50, false, true}}));
}

TEST_F(ComputerKeyboardTest, FocusLeavingTheEditorReleasesAllNotes)
{
    // Declared before the keyboard, so the editor it points to is destroyed after it.
    juce::Component editor, child, outside;
    editor.addAndMakeVisible(child);
    auto keyboard = MakeKeyboard();
    keyboard.SetEditor(&editor);
    keyboard.HandleKeyPress('d', 32);
    // Focus moving to a child or to the editor itself stays inside, so the note keeps sounding.
    keyboard.OnFocusChanged(&child);
    keyboard.OnFocusChanged(&editor);
    EXPECT_EQ(notes.size(), 1u);
    keyboard.OnFocusChanged(&outside);
    EXPECT_EQ(notes, (std::vector<Note>{{52, true, false}, {52, false, true}}));
    keyboard.HandleKeyPress('d', 32);
    // A null component means that nothing has focus, which counts as leaving: the second on and
    // off bring the total to 4.
    keyboard.OnFocusChanged(nullptr);
    EXPECT_EQ(notes.size(), 4u);
}

} // namespace
