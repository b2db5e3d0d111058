// The window's look and its information bar drawn without a display: scroll bars, button
// backgrounds and collapse toggles of SDLookAndFeel, the bar's running layout with its progress
// fill, the kind colours and the fade.

#include "helpers/WindowTestTools.h"

#include "jucecorvanelib/src/sounddesign/window/BottomInfoBar.h"
#include "jucecorvanelib/src/sounddesign/window/SDLookAndFeel.h"

#include <atomic>
#include <thread>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{

// The suite creates JUCE's message manager before its first test, because the components and
// timers used here expect one to exist. GoogleTest builds a new fixture object for each test, so
// no test sees a look that another has changed.
class LookTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }
    SDLookAndFeel look;
};

// Calls the look's drawing routine directly on a cleared image, so no window is needed. The thumb
// starts at 20 and is 40 long by default, so it covers 20 to 60 along the bar: a sample at 40 hits
// it, while samples at 10 and 80 hit the bare slot. The last two arguments say that the mouse is
// neither over the bar nor pressed.
juce::Image DrawScrollbar(SDLookAndFeel& look, int width, int height, bool vertical = true, int thumbSize = 40)
{
    juce::ScrollBar bar(vertical);
    bar.setSize(width, height);
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    look.drawScrollbar(g, bar, 0, 0, width, height, vertical, 20, thumbSize, false, false);
    return image;
}

// A thumb size of 0 replaces the default 40, and the drawing then has to skip the thumb instead of
// leaving a sliver at its start position. Both orientations are sampled at that position, with the
// coordinates swapped.
TEST_F(LookTest, NamedAndWithoutThumbWhenItHasNoSize)
{
    EXPECT_EQ(look.GetName(), "SDLookAndFeel");
    const juce::Colour black(0xFF000000);
    // Where the thumb would lie, the slot's black stays on both orientations.
    EXPECT_EQ(DrawScrollbar(look, 16, 100, true, 0).getPixelAt(4, 20), black);
    EXPECT_EQ(DrawScrollbar(look, 100, 16, false, 0).getPixelAt(20, 4), black);
}

// Checks how the bar's width moves the slot and the thumb. At 12 pixels the slot starts at x 0 and
// the thumb at 1; at 16 pixels the slot starts at 1 and the thumb at 2. The white samples lie one
// pixel further in, at 2 and 3, to stay clear of the thumb's outline.
TEST_F(LookTest, ScrollBarSlotIndentOnlyFromSixteenPixels)
{
    const juce::Colour black(0xFF000000), white(0xFFFFFFFF);
    // 12 wide: the slot starts at the edge, the thumb one pixel in.
    const juce::Image thin = DrawScrollbar(look, 12, 100);
    EXPECT_EQ(thin.getPixelAt(0, 80), black);
    EXPECT_EQ(thin.getPixelAt(0, 40), black) << "thumb inset by 1";
    EXPECT_EQ(thin.getPixelAt(2, 40), white) << "thumb";
    // 16 wide: a white pixel of the bar's own fill, then the slot.
    const juce::Image wide = DrawScrollbar(look, 16, 100);
    EXPECT_EQ(wide.getPixelAt(0, 80), white);
    EXPECT_EQ(wide.getPixelAt(1, 80), black);
    EXPECT_EQ(wide.getPixelAt(1, 40), black) << "thumb inset by 2";
    EXPECT_EQ(wide.getPixelAt(3, 40), white);
    // The thumb's right half is shaded darker than its left half.
    EXPECT_LT(wide.getPixelAt(12, 40).getBrightness(), wide.getPixelAt(4, 40).getBrightness());
}

TEST_F(LookTest, TheThumbsOutlineIsAFaintHairline)
{
    // The thumb's left edge lies at x 2 (vertical) and its top edge at y 2 (horizontal): a
    // 0.4-pixel stroke of 0x4C000000 covers a fifth of the first thumb pixel, so it is darkened
    // by 30 % of a fifth; the pixel beside it is the thumb's own white.
    const juce::Image vertical = DrawScrollbar(look, 16, 100);
    const juce::Image horizontal = DrawScrollbar(look, 100, 16, false);
    for (const juce::Colour edge : {vertical.getPixelAt(2, 40), horizontal.getPixelAt(40, 2)})
    {
        EXPECT_EQ(edge.getAlpha(), 255);
        EXPECT_EQ(edge.getRed(), edge.getGreen());
        EXPECT_EQ(edge.getRed(), edge.getBlue());
        // Half of the 0.4-pixel stroke falls on the thumb's side, hence the factor 0.2. The
        // expected value is 255 x 0.94 = 239.7, so with the tolerance of 2 the channel may lie
        // between 238 and 241; pure white (255) would fail.
        EXPECT_NEAR(edge.getRed(), 255 * (1.0 - 0.3 * 0.2), 2);
    }
    EXPECT_EQ(vertical.getPixelAt(3, 40), juce::Colour(0xFFFFFFFF));
    EXPECT_EQ(horizontal.getPixelAt(40, 3), juce::Colour(0xFFFFFFFF));
}

// Repeats the 16-pixel upright case with the axes swapped: indent and inset count from the top,
// and the thumb's 20 to 60 lies along x. The samples at x 10 and x 80 bracket the thumb, which
// catches a drawing that mixes up the axes.
TEST_F(LookTest, HorizontalScrollBarRunsAlongTheWidth)
{
    const juce::Colour black(0xFF000000), white(0xFFFFFFFF);
    const juce::Image bar = DrawScrollbar(look, 100, 16, false);
    EXPECT_EQ(bar.getPixelAt(80, 0), white);
    EXPECT_EQ(bar.getPixelAt(80, 1), black) << "slot";
    EXPECT_EQ(bar.getPixelAt(40, 1), black) << "thumb inset by 2";
    EXPECT_EQ(bar.getPixelAt(40, 4), white) << "thumb";
    EXPECT_EQ(bar.getPixelAt(80, 8), black) << "no thumb past its end";
    EXPECT_EQ(bar.getPixelAt(10, 8), black) << "no thumb before its start";
    // The thumb's lower half is shaded darker than its upper half.
    EXPECT_LT(bar.getPixelAt(40, 12).getBrightness(), bar.getPixelAt(40, 4).getBrightness());
}

// Resizes the button to the image's size, because the drawing routine gets no size of its own and
// has to take it from the button. The sample points of the tests below, such as the centre (30,
// 12), count on 60 x 24.
juce::Image DrawButton(SDLookAndFeel& look, juce::TextButton& button, bool highlighted = false, bool down = false)
{
    button.setSize(60, 24);
    juce::Image image(juce::Image::ARGB, 60, 24, true);
    juce::Graphics g(image);
    look.drawButtonBackground(g, button, juce::Colour(0xFF008000), highlighted, down);
    return image;
}

TEST_F(LookTest, ButtonShadesWhenHighlightedOrDownAndTakesTheComboOutline)
{
    const juce::Colour base = juce::Colour(0xFF008000).withMultipliedSaturation(0.9f);
    struct Case
    {
        bool highlighted;
        bool down;
        juce::Colour centre;
    };
    // The last row sets both flags and expects the stronger shade of 0.2, so a pressed button
    // keeps its look while the mouse is over it.
    const Case cases[] = {
        {false, false, base},
        {true, false, base.contrasting(0.05f)},
        {false, true, base.contrasting(0.2f)},
        {true, true, base.contrasting(0.2f)},
    };
    for (const Case& c : cases)
    {
        for (const int edges : {0, static_cast<int>(juce::Button::ConnectedOnLeft)})
        {
            juce::TextButton button;
            button.setConnectedEdges(edges);
            // Red is set on the button itself under the combo box's outline id. It differs from
            // the green fill, so more red than green at x 0 shows that the outline was drawn in
            // this colour.
            button.setColour(juce::ComboBox::outlineColourId, juce::Colour(0xFFFF0000));
            const juce::Image image = DrawButton(look, button, c.highlighted, c.down);
            SCOPED_TRACE(std::string(c.highlighted ? "highlighted" : "") + (c.down ? " down" : "") + " edges " +
                         std::to_string(edges));
            EXPECT_EQ(image.getPixelAt(30, 12), c.centre);
            // The left edge is the outline's (red over a transparent half pixel).
            const juce::Colour edge = image.getPixelAt(0, 12);
            EXPECT_GT(edge.getAlpha(), 0);
            EXPECT_GT(edge.getRed(), edge.getGreen());
        }
    }
}

TEST_F(LookTest, ButtonBackgrounds)
{
    struct Case
    {
        bool enabled;
        int edges;
        int centreAlpha;
        bool leftCornerFilled;
        bool rightCornerFilled;
    };
    // A button joined on one side has its other side rounded; unconnected or joined on both sides,
    // it keeps square corners. Joined on the left, for example, it expects (1, 1) filled and (58,
    // 1) nearly clear. Disabling halves the opacity, 255 to 128.
    const Case cases[] = {
        {true, 0, 255, true, true},
        {false, 0, 128, true, true},
        {true, juce::Button::ConnectedOnLeft, 255, true, false},
        {true, juce::Button::ConnectedOnRight, 255, false, true},
        {true, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, 255, true, true},
    };
    for (const Case& c : cases)
    {
        juce::TextButton button;
        button.setEnabled(c.enabled);
        button.setConnectedEdges(c.edges);
        const juce::Image image = DrawButton(look, button);
        SCOPED_TRACE(std::to_string(c.edges) + (c.enabled ? " enabled" : " disabled"));
        EXPECT_NEAR(image.getPixelAt(30, 12).getAlpha(), c.centreAlpha, 1);
        // A rounded corner leaves the corner pixel (almost) clear; a square one fills it.
        EXPECT_EQ(image.getPixelAt(1, 1).getAlpha() > 200, c.leftCornerFilled);
        EXPECT_EQ(image.getPixelAt(58, 1).getAlpha() > 200, c.rightCornerFilled);
    }
}

TEST_F(LookTest, ToggleTriangleTurnsHalfARadianWhenOn)
{
    juce::ToggleButton toggle;
    toggle.setSize(20, 20);
    // One toggle serves both pictures, but each call draws on a new cleared image, so nothing of
    // the off triangle remains in the on picture. The samples (15, 2) and (3, 12) swap between
    // white and clear, which shows a turn rather than a second shape.
    const auto draw = [&](bool on) {
        toggle.setToggleState(on, juce::dontSendNotification);
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        juce::Graphics g(image);
        look.drawToggleButton(g, toggle, false, false);
        return image;
    };
    const juce::Colour white(0xFFFFFFFF);
    const juce::Image off = draw(false);
    EXPECT_EQ(off.getPixelAt(10, 5), white);
    EXPECT_EQ(off.getPixelAt(15, 2), white);
    EXPECT_EQ(off.getPixelAt(3, 12).getAlpha(), 0);
    const juce::Image on = draw(true);
    EXPECT_EQ(on.getPixelAt(3, 12), white) << "turned towards the left edge";
    EXPECT_EQ(on.getPixelAt(15, 2).getAlpha(), 0);
}

// ---- information bar -----------------------------------------------------------------------------

class InfoBarTest : public LookTest
{
protected:
    void SetUp() override
    {
        bar = std::make_unique<BottomInfoBar>(&controller);
        bar->setSize(1000, 30);
    }
    void TearDown() override
    {
        // The held job ignores a cancel request, so the flag has to be set before the join, which
        // would otherwise wait without end. The bar goes once the job is over, and the short
        // message-loop run delivers what is still queued while the controller exists.
        release = true;
        controller.CancelAndJoin();
        bar.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    /// A background job that holds the state Running with the given progress until released;
    /// a cancel request does not end it, so the state stays CancelRequested until the release.
    void StartHeldJob(double progress)
    {
        controller.RunTask(
            [this, progress] {
                controller.AddProgress(progress);
                started = true;
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            true);
        // The job sets this flag after adding its progress, so a picture drawn on return shows the
        // value. The flag is not cleared again, so a test can rely on this wait for one held job.
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Counts along row 1 within the label's 750 pixels. The cancel button beyond them has the same
    // colour and would be counted too. A progress of 0.5 gives 375.
    int ProgressPixels(const juce::Image& image) const
    {
        int count = 0;
        for (int x = 0; x < 750; ++x)
            count += image.getPixelAt(x, 1) == juce::Colour(0xFF03BCFA) ? 1 : 0;
        return count;
    }

    // Declared before the bar, which holds a pointer to it: members are destroyed in reverse
    // order, so the controller outlives the bar even without TearDown.
    SoundDesignerModeController controller{nullptr, 73};
    std::unique_ptr<BottomInfoBar> bar;
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
};

TEST_F(InfoBarTest, RunningLayoutAndProgressFill)
{
    EXPECT_EQ(controller.mInfoBar, bar.get());
    EXPECT_EQ(bar->mMessageLabel.getText(), "Please select a Pack and press Validate");
    EXPECT_EQ(bar->mMessageLabel.getFont().getHeight(), 20.0f);
    EXPECT_EQ(bar->mMessageLabel.getFont().getStyleFlags(), juce::Font::plain);
    EXPECT_FALSE(bar->mCancelButton.isVisible());
    EXPECT_EQ(bar->mCancelButton.getButtonText(), "CANCEL");
    EXPECT_EQ(bar->mCancelButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF03BCFA));
    EXPECT_EQ(bar->mCancelButton.findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xFF03BCFA));
    EXPECT_EQ(bar->mCancelButton.findColour(juce::TextButton::textColourOnId), juce::Colour(0xFFFFFFFF));

    StartHeldJob(0.5);
    EXPECT_TRUE(bar->mCancelButton.isVisible()) << "the job's start refreshes the bar";
    EXPECT_EQ(bar->mMessageLabel.getBounds(), juce::Rectangle<int>(0, 0, 750, 30));
    EXPECT_EQ(bar->mCancelButton.getBounds(), juce::Rectangle<int>(750, 0, 250, 30));
    EXPECT_EQ(ProgressPixels(Draw(*bar, "infobar-progress-half.png")), 375);
    // The amounts add up to 1.2, which would fill 900 pixels; the fill has to stop at 750.
    controller.AddProgress(0.7);
    EXPECT_EQ(ProgressPixels(Draw(*bar)), 750) << "limited to the label's part";

    // "CANCEL" asks the job to stop; while the request stands (the job still holds), the next
    // tick hides the button and the fade begins.
    bar->buttonClicked(&bar->mCancelButton);
    ASSERT_EQ(controller.GetTaskState(), CancelRequested);
    // No message loop runs here, so the test plays the timer's tick itself and knows exactly how
    // many have passed.
    bar->timerCallback();
    ASSERT_EQ(controller.GetTaskState(), CancelRequested) << "the tick saw the request";
    EXPECT_FALSE(bar->mCancelButton.isVisible());
    EXPECT_EQ(bar->mMessageLabel.getBounds(), juce::Rectangle<int>(0, 0, 1000, 30));
    EXPECT_GT(bar->mFade, 0.0f);
}

TEST_F(InfoBarTest, KindColoursAndTheFadeToBlack)
{
    const juce::uint32 colours[] = {0xFFFF0000, 0xFF008000, 0xFFFF8C00, 0xFF0000FF, 0xFFDAA520};
    for (int kind = 0; kind < 5; ++kind)
    {
        bar->SetMessage(kind, "Selected Pack Pack A");
        // A fade left over from an earlier kind would darken the sampled pixel, so it is put back
        // to 0 before each picture.
        bar->mFade = 0.0f;
        EXPECT_EQ(Draw(*bar).getPixelAt(1, 1), juce::Colour(colours[kind])) << kind;
    }
    // Kind 7 lies outside the five known kinds and is dropped whole: the text stays, and so does
    // the colour of kind 4, the last one set.
    bar->SetMessage(7, "ignored");
    EXPECT_EQ(bar->mMessageLabel.getText(), "Selected Pack Pack A");
    EXPECT_EQ(bar->mMessageColour, juce::Colour(colours[4]));

    // Kind 1 fades to black: the timer runs from a refresh until the fade ends.
    controller.SetStatus(kStatusSuccess, "Selected Pack Pack A");
    bar->Refresh();
    EXPECT_TRUE(bar->isTimerRunning());
    bar->timerCallback();
    EXPECT_GT(Draw(*bar, "infobar-kind1-start.png").getPixelAt(1, 1).getGreen(), 0x70);
    // One tick has already been played above. The bound of 200 keeps a fade that does not end from
    // hanging the test. Reaching 1.0 in about 100 ticks means a step of about 0.01, and the
    // tolerance leaves room for float rounding.
    int ticks = 1;
    while (bar->isTimerRunning() && ticks < 200)
    {
        bar->timerCallback();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 100, 1);
    EXPECT_EQ(bar->mFade, 1.0f);
    EXPECT_EQ(Draw(*bar, "infobar-kind1-end.png").getPixelAt(1, 1), juce::Colour(0xFF000000));
}

TEST_F(InfoBarTest, HelpTextShownAndRestored)
{
    controller.SetStatus(kStatusFailure, "No Preset in bank X");
    bar->SetMessage(0, "No Preset in bank X");
    // The help text covers the message together with its colour, so hiding it has to bring back
    // both the text and the red of kind 0.
    bar->ShowHelp("[HELP] rename the file");
    EXPECT_EQ(bar->mMessageLabel.getText(), "[HELP] rename the file");
    EXPECT_EQ(Draw(*bar).getPixelAt(1, 1), juce::Colour(0xFFDAA520));
    bar->HideHelp();
    EXPECT_EQ(bar->mMessageLabel.getText(), "No Preset in bank X");
    EXPECT_EQ(Draw(*bar).getPixelAt(1, 1), juce::Colour(0xFFFF0000));
}

TEST_F(InfoBarTest, TheEndOfAJobIsAnnouncedOnce)
{
    struct Counter : ObserverSoundDesigner
    {
        void OnPackChanged() override {}
        void OnTaskEnded(int&) override { ++ends; }
        int ends = 0;
    } counter;
    controller.mObservers.push_back(&counter);
    controller.RunTask([] {}, true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waiting for the timer to stop as well as for the idle state gives a later tick the chance to
    // announce the end a second time, which the count would show. Five seconds bound the wait.
    while ((controller.GetTaskState() != Idle || bar->isTimerRunning()) && std::chrono::steady_clock::now() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_EQ(controller.GetTaskState(), Idle);
    EXPECT_EQ(counter.ends, 1);
    // The controller outlives the local counter, so the pointer has to leave the observer list
    // before the test returns.
    controller.mObservers.clear();
}

TEST_F(InfoBarTest, TheBarLeavesTheControllerWhenDestroyed)
{
    bar.reset();
    EXPECT_EQ(controller.mInfoBar, nullptr);
    controller.RefreshInfoBar(); // reaches nothing
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
