// The developer menu's tool windows on a virtual X display. "Open Sound Design Window ": the window
// comes up at the bounds computed from the main display, a second choice replaces it, and its
// close button destroys it. The tutorial editor: centred on the main display's user area, a second
// opening keeps the first window, and its close callback lets the builder go.

#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/OnVirtualDisplay.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/ToolbarGui.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/sounddesign/window/SoundDesignerWindow.h"
#include "jucecorvanelib/src/sounddesign/window/TabPresetValidator.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PumpUntil.h"

#include <gtest/gtest.h>

namespace Corvane::JuceCorvaneLib::test
{
namespace
{

// Two fixtures drive the toolbar's settings menu and its tutorial window against a real desktop,
// because computed bounds and isShowing() mean nothing without one. The first makes the toolbar
// only once the display check has passed, and drops the sound design window in TearDown. The
// second also installs a window maker through a static setter; the maker counts its calls and
// keeps the close callback, so it has to be taken out again after each test. The tests open
// windows through the toolbar and read them back from it, since the toolbar holds them.
class SoundDesignEntryOnScreen : public OnVirtualDisplay<ToolbarGui>
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_VIRTUAL_DISPLAY(*display);
        MakeToolbar();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when no toolbar was made.
        if (toolbar)
            toolbar->mSoundDesignerWindow.reset();
    }
    SoundDesignManager::SoundDesignerWindow* Window() const
    {
        // Null when no window is held and also when the held one is of another class, so the tests
        // assert on the result before using it.
        return dynamic_cast<SoundDesignManager::SoundDesignerWindow*>(toolbar->mSoundDesignerWindow.get());
    }
};

TEST_F(SoundDesignEntryOnScreen, OpensReplacesAndCloses)
{
    manager.soundDesign = true;
    const juce::PopupMenu::Item* entry = FindItem(SettingsMenu(), "Open Sound Design Window ");
    ASSERT_NE(entry, nullptr);
    entry->action();
    SoundDesignManager::SoundDesignerWindow* first = Window();
    ASSERT_NE(first, nullptr);
    const juce::Rectangle<int> area = SoundDesignManager::MainDisplayUserArea();
    // An empty area would make the bounds comparison below prove nothing.
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(first->getName(), "Sound Design Manager");
    EXPECT_EQ(first->getBounds(), SoundDesignManager::SoundDesignerWindowBounds(area.getWidth(), area.getHeight()));
    EXPECT_TRUE(first->isUsingNativeTitleBar());
    EXPECT_EQ(first->getBackgroundColour(), juce::Colour(0xFFF0F0F0));
    EXPECT_TRUE(PumpUntil([&] { return first->isShowing(); }));
    EXPECT_EQ(first->mScreenWidth, static_cast<float>(area.getWidth()));

    // A second choice gives a fresh window with a fresh controller.
    first->mController->mCurrentPack = "from the first window";
    // From here on `first` may point to a destroyed window, so the test goes through Window(). The
    // marker text shows the replacement, where comparing addresses could not: a new window may
    // reuse the old memory.
    FindItem(SettingsMenu(), "Open Sound Design Window ")->action();
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->mController->mCurrentPack.empty());

    Window()->closeButtonPressed();
    EXPECT_EQ(toolbar->mSoundDesignerWindow, nullptr);
}

TEST_F(SoundDesignEntryOnScreen, OnlyTheStandaloneApplicationKeepsTheWindowOffTheTop)
{
    manager.soundDesign = true;
    for (const bool standalone : {false, true})
    {
        // The previous round's window goes first, so the one tested below is made under this
        // round's standalone flag.
        toolbar->mSoundDesignerWindow.reset();
        MakeToolbar(standalone);
        FindItem(SettingsMenu(), "Open Sound Design Window ")->action();
        ASSERT_NE(Window(), nullptr) << standalone;
        EXPECT_EQ(Window()->isAlwaysOnTop(), !standalone) << standalone;
    }
}

class TutorialEditorOnScreen : public SoundDesignEntryOnScreen
{
protected:
    void SetUp() override
    {
        SoundDesignEntryOnScreen::SetUp();
        // A skip in the base SetUp returns only from that function; without this check the maker
        // would be installed with no toolbar to use it.
        if (IsSkipped())
        {
            return;
        }
        BrowserToolbarPreset::SetTutorialEditorWindowMaker(
            [this](DeclarativeUI::UIBuilder& builder, IPresetManager* presetManager, bool,
                   std::function<void()> onClose) -> std::unique_ptr<juce::DocumentWindow> {
                ++made;
                EXPECT_EQ(&builder, mBuilder.get());
                EXPECT_EQ(presetManager, &manager);
                closeWindow = std::move(onClose);
                // Gives the close callback something to clear: the test expects the builder's
                // listener to be null afterwards.
                builder.SetTutoEditorListener(&listener);
                return std::make_unique<juce::DocumentWindow>("Tutorial Editor", juce::Colour(0xFFF0F0F0),
                                                              juce::DocumentWindow::allButtons);
            });
    }
    void TearDown() override
    {
        // The maker captures `this` and is stored statically, so it would outlive the fixture.
        BrowserToolbarPreset::SetTutorialEditorWindowMaker({});
        if (mBuilder)
        {
            mBuilder->SetTutoEditorListener(nullptr);
        }
        SoundDesignEntryOnScreen::TearDown();
    }

    /// What the tutorial editor's controller registers with the builder.
    DeclarativeUI::ISmartComponentListener listener;
    int made = 0;
    std::function<void()> closeWindow;
};

TEST_F(TutorialEditorOnScreen, OpensCentredOnceAndLetsTheBuilderGoWhenClosed)
{
    const juce::Displays::Display* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(main, nullptr);
    const int w = main->userArea.getWidth(), h = main->userArea.getHeight();

    toolbar->OpenTutorialEditorWindow();
    juce::DocumentWindow* first = toolbar->GetTutorialEditorWindow();
    ASSERT_NE(first, nullptr);
    // Three quarters of the width and four fifths of the height, in integer arithmetic. An area of
    // 1280 by 800 gives x 640 - 480 = 160, y 400 - 320 = 80 and a size of 960 by 640.
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(w / 2 - 3 * w / 8, h / 2 - 2 * h / 5, 3 * w / 4, 4 * h / 5));
    EXPECT_TRUE(first->isUsingNativeTitleBar());
    EXPECT_TRUE(first->isResizable());
    EXPECT_TRUE(PumpUntil([&] { return first->isShowing(); }));

    toolbar->OpenTutorialEditorWindow();
    EXPECT_EQ(made, 1) << "a second opening makes no window";
    EXPECT_EQ(toolbar->GetTutorialEditorWindow(), first);

    ASSERT_TRUE(closeWindow);
    closeWindow();
    EXPECT_EQ(toolbar->GetTutorialEditorWindow(), nullptr);
    EXPECT_EQ(mBuilder->GetTutoEditorListener(), nullptr);
    toolbar->OpenTutorialEditorWindow();
    EXPECT_EQ(made, 2) << "once closed, it opens again";
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::test
