// The colour-picker window without a display: swatch stepping, the change callback and the
// colour file on a temporary desktop.

#include "jucecorvanelib/src/DeclarativeUI/ColorSelector.h"

#include "helpers/ElementTestTools.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{

// Redirects the known folders to a temporary root with a Desktop folder, so the colour file of a
// test lands there and not on the real desktop. The windows are locals of the tests and are
// destroyed before the fixture.
class ColorSelectorTest : public ::testing::Test
{
protected:
    ColorSelectorTest()
    {
        mRoot = fs::temp_directory_path() / ("builderwidgets_color_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, such as an old colour
        // file.
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "Desktop");
        ::setenv(platform::kKnownFoldersRootVariable, mRoot.c_str(), 1);
    }
    ~ColorSelectorTest() override
    {
        ::unsetenv(platform::kKnownFoldersRootVariable);
        fs::remove_all(mRoot);
    }

    // Gives an empty string for a missing file as well as for an empty one, so a test for absence
    // has to check the path itself.
    std::string ColorFile() const
    {
        std::ostringstream text;
        text << std::ifstream(mRoot / "Desktop" / "color.txt").rdbuf();
        return text.str();
    }

    // The first member, so JUCE is up before the constructor body runs and goes down after the
    // destructor body.
    juce::ScopedJuceInitialiser_GUI mJuce;
    fs::path mRoot;
};

} // namespace

TEST_F(ColorSelectorTest, BackspaceAndSpaceStepThroughTheSwatchesWithWrap)
{
    ColorSelector window;
    EXPECT_EQ(window.getName(), "Color Selector");
    EXPECT_TRUE(window.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey))); // no swatches: handled, no step
    EXPECT_EQ(window.GetCurrentSwatch(), -1);

    window.SetSwatches({{juce::Colour(0xFFFF0000u), "First"},
                        {juce::Colour(0xFF00FF00u), "Second"},
                        {juce::Colour(0xFF0000FFu), "Third"}});
    window.SetCurrentSwatch(0);
    // The steps build on each other, starting from swatch 0: Backspace wraps to 2, Space wraps
    // back to 0 and then moves to 1. The letter moves nothing, yet keyPressed still reports it as
    // handled.
    const struct
    {
        int key;
        int index;
        const char* title;
    } steps[] = {
        {juce::KeyPress::backspaceKey, 2, "Color Selector : Third"},
        {juce::KeyPress::spaceKey, 0, "Color Selector : First"},
        {juce::KeyPress::spaceKey, 1, "Color Selector : Second"},
        {'a', 1, "Color Selector : Second"},
    };
    for (const auto& step : steps)
    {
        EXPECT_TRUE(window.keyPressed(juce::KeyPress(step.key)));
        EXPECT_EQ(window.GetCurrentSwatch(), step.index) << step.key;
        EXPECT_EQ(window.getName(), step.title) << step.key;
    }
    // Stepping also loads the swatch into the selector: index 1 is the green one.
    EXPECT_EQ(window.GetColourSelector().getCurrentColour(), juce::Colour(0xFF00FF00u));

    // None selected: Space starts at the first swatch, Backspace at the last.
    const std::pair<int, const char*> fromNone[] = {{juce::KeyPress::spaceKey, "Color Selector : First"},
                                                    {juce::KeyPress::backspaceKey, "Color Selector : Third"}};
    for (const auto& [key, title] : fromNone)
    {
        // Deselects before each key, so the second case does not start from the swatch the first
        // one reached.
        window.SetCurrentSwatch(-1);
        EXPECT_TRUE(window.keyPressed(juce::KeyPress(key)));
        EXPECT_EQ(window.getName().toStdString(), title) << key;
    }
}

TEST_F(ColorSelectorTest, ChangesAreStoredWrittenAndSignalled)
{
    ColorSelector window;
    window.SetSwatches({{juce::Colour(0xFFFF0000u), "MyColor"}, {juce::Colour(0x0000ABCDu), "Low"},
                        {juce::Colour(0x00000000u), "Zero"}});
    window.WriteColorFile();
    // The values are plain hexadecimal without leading zeros: 0x0000ABCD gives "abcd" and a fully
    // zero colour gives "0".
    EXPECT_EQ(ColorFile(), "MyColor : ffff0000\nLow : abcd\nZero : 0\n");

    SignalRecorder recorder;
    recorder.Connect(window, "ColorChanged");
    window.SetCurrentSwatch(1);
    // Sent without notification, and the callback is then called by hand, so exactly one change is
    // handled and the file can be read at once without a message loop.
    window.GetColourSelector().setCurrentColour(juce::Colour(0x8000FF00u), juce::dontSendNotification);
    window.changeListenerCallback(&window.GetColourSelector());
    EXPECT_EQ(window.GetSwatches()[1].mColour, juce::Colour(0x8000FF00u)); // the selector shows alpha
    // The file is rewritten as a whole: still three lines, with only the second changed.
    EXPECT_EQ(ColorFile(), "MyColor : ffff0000\nLow : 8000ff00\nZero : 0\n");
    EXPECT_EQ(recorder.events, std::vector<std::string>{"ColorChanged"});

    // Another broadcaster, or no current swatch: nothing stored, still written and signalled.
    juce::ChangeBroadcaster other;
    window.changeListenerCallback(&other);
    window.SetCurrentSwatch(-1);
    window.changeListenerCallback(&window.GetColourSelector());
    EXPECT_EQ(window.GetSwatches()[1].mColour, juce::Colour(0x8000FF00u));
    // One signal from the stored change and one from each of the two calls that stored nothing.
    EXPECT_EQ(recorder.events.size(), 3u);

    // Best effort: without the desktop folder nothing is written.
    fs::remove_all(mRoot / "Desktop");
    // The write must neither fail loudly nor create the missing folder again.
    window.WriteColorFile();
    EXPECT_FALSE(fs::exists(mRoot / "Desktop" / "color.txt"));
}
