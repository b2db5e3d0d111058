// The colour-picker window of a GUI document on a virtual X display.

#include "jucecorvanelib/src/DeclarativeUI/ColorSelector.h"

#include "helpers/ElementTestTools.h"
#include "helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

TEST(ColorSelectorDisplay, DocumentWindowShowsTheFirstSwatch)
{
    // Declared outside the inner block so that the display outlives JUCE and the window. The skip
    // comes before any folder or environment change, so there is nothing to undo.
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("builderwidgets_colorwin_" + std::to_string(::getpid()));
    fs::create_directories(root / "Desktop");
    ::setenv(platform::kKnownFoldersRootVariable, root.c_str(), 1);
    {
        // Declared before the window, so the window is destroyed while JUCE is still running, and
        // both are gone before the folder is removed.
        juce::ScopedJuceInitialiser_GUI juceInit;
        std::unique_ptr<ColorSelector> window = ColorSelector::Create();
        EXPECT_TRUE(window->isOnDesktop());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isResizable());
        EXPECT_EQ(window->getWidth(), 400);
        EXPECT_EQ(window->getHeight(), 200);
        EXPECT_EQ(window->getName(), "Color Selector : MyColor");
        ASSERT_EQ(window->GetSwatches().size(), 1u);
        EXPECT_EQ(window->GetCurrentSwatch(), 0);
        EXPECT_EQ(window->GetColourSelector().getCurrentColour(), juce::Colour(0xFFFF0000u));

        // The selector's change notice arrives through the message loop and writes the file.
        for (int i = 0; i < 100 && !fs::exists(root / "Desktop" / "color.txt"); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        // The wait above lasts at most 100 turns of 10 ms, about a second. If the file never
        // appears, the text stays empty and the comparison fails.
        std::ostringstream text;
        text << std::ifstream(root / "Desktop" / "color.txt").rdbuf();
        EXPECT_EQ(text.str(), "MyColor : ffff0000\n");
    }
    ::unsetenv(platform::kKnownFoldersRootVariable);
    fs::remove_all(root);
}

TEST(ColorSelectorDisplay, ASharedComponentsElementOpensThePicker)
{
    VirtualDisplay display;
    SKIP_WITHOUT_VIRTUAL_DISPLAY(display);
    const fs::path root = fs::temp_directory_path() / ("builderwidgets_colorshared_" + std::to_string(::getpid()));
    fs::create_directories(root / "Desktop");
    ::setenv(platform::kKnownFoldersRootVariable, root.c_str(), 1);
    {
        // The temporary stream is closed at the end of this statement, so the document is complete
        // on disk before the builder reads it.
        std::ofstream(root / "gui.xml") << "<rootnode><sharedcomponents><color_selector/></sharedcomponents>"
                                           "<components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\"/></rootnode>";
        juce::ScopedJuceInitialiser_GUI juceInit;
        // Counts by title, because JUCE's list holds every top-level window of the process.
        const auto pickers = [] {
            int count = 0;
            for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                count += juce::TopLevelWindow::getTopLevelWindow(i)->getName() == "Color Selector : MyColor" ? 1 : 0;
            return count;
        };
        SmartComponent gui("root");
        gui.setSize(300, 200);
        {
            // The builder gets a scope of its own inside that of the root component: its end alone
            // must close the picker, with the component still alive when the windows are counted
            // again.
            TestBuilder builder(nullptr, nullptr, &gui, 0);
            ASSERT_TRUE(builder.BuildUI((root / "gui.xml").string(), "", "", false, nullptr)) << builder.GetLastError();
            EXPECT_EQ(pickers(), 1);
        }
        EXPECT_EQ(pickers(), 0) << "the builder owns the picker";
        gui.DeleteAllChildren();
    }
    ::unsetenv(platform::kKnownFoldersRootVariable);
    fs::remove_all(root);
}
