// Text-editor outlines with real keyboard focus: the editor sits in a window on a virtual X
// display of the test's own (Xvfb), so focus comes from the X server as in an editor.
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"

#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "helpers/ShippedFonts.h"
#include "helpers/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

constexpr juce::uint32 kOutline = 0xFF00FF00;
constexpr juce::uint32 kFocusedOutline = 0xFFFF0000;

/// A transparent image of that size painted by `paint`.
juce::Image Paint(int width, int height, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    paint(g);
    return image;
}

bool SamePixels(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

/// A text editor in a window on the virtual display, drawn by the product's look-and-feel.
class FocusedEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mDisplay.IsReady())
            GTEST_SKIP() << "no virtual X display (Xvfb) on this machine";
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        UseTreeWithShippedFonts(mTree);
        mLookAndFeel = std::make_unique<BaseLookAndFeel>("focus");
        mEditor = std::make_unique<juce::TextEditor>();
        mEditor->setLookAndFeel(mLookAndFeel.get());
        mEditor->setBounds(10, 10, 50, 20);
        // Plain outline colours and no bevel shadow: the top row shows which outline was drawn.
        mEditor->setColour(juce::TextEditor::outlineColourId, juce::Colour(kOutline));
        mEditor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(kFocusedOutline));
        mEditor->setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
        mWindow = std::make_unique<juce::Component>();
        mWindow->setBounds(20, 20, 80, 50);
        mWindow->addAndMakeVisible(*mEditor);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
    }

    void TearDown() override
    {
        if (mWindow != nullptr)
            mWindow->removeFromDesktop();
        mEditor.reset();
        mWindow.reset();
        mLookAndFeel.reset();
        AFont::DestroyInstance();
        AColour::DestroyInstance();
        mJuce.reset();
    }

    /// Asks for keyboard focus and runs the message loop until the X server gave it.
    bool Focus()
    {
        for (int i = 0; i < 200 && !mEditor->hasKeyboardFocus(true); ++i)
        {
            mWindow->toFront(true);
            mEditor->grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return mEditor->hasKeyboardFocus(true);
    }

    juce::Image Outline()
    {
        return Paint(50, 20, [&](juce::Graphics& g) { mLookAndFeel->drawTextEditorOutline(g, 50, 20, *mEditor); });
    }

    VirtualDisplay mDisplay; // first: the display outlives every window
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    TempTree mTree;
    std::unique_ptr<BaseLookAndFeel> mLookAndFeel;
    std::unique_ptr<juce::TextEditor> mEditor;
    std::unique_ptr<juce::Component> mWindow;
};

} // namespace

TEST_F(FocusedEditor, FocusedOutlineUnlessReadOnly)
{
    const juce::Image unfocused = Outline();
    EXPECT_EQ(unfocused.getPixelAt(25, 0).getARGB(), kOutline);

    ASSERT_TRUE(Focus()) << "the X server gave the editor no keyboard focus";
    const juce::Image focused = Outline();
    EXPECT_EQ(focused.getPixelAt(25, 0).getARGB(), kFocusedOutline);
    EXPECT_FALSE(SamePixels(focused, unfocused));

    // Read-only while focused: outlined like an unfocused editor.
    mEditor->setReadOnly(true);
    ASSERT_TRUE(Focus());
    EXPECT_TRUE(SamePixels(Outline(), unfocused));

    // Disabled: no outline at all, focus or not.
    mEditor->setReadOnly(false);
    mEditor->setEnabled(false);
    const juce::Image disabled = Outline();
    for (int x = 0; x < 50; ++x)
        ASSERT_EQ(disabled.getPixelAt(x, 0).getAlpha(), 0) << x;
}
