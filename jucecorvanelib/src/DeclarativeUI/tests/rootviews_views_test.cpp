// The root views without a display: the OpenGL switch, sizes and the base view's resizes, the
// height a display leaves, the error panel's pixels, the load-error alert and its resources page,
// and the XML copy list ("xml_files.txt").

#include "jucecorvanelib/src/builder/BaseView.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/DeclarativeUI/AttributeNames.h"
#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{

// Exercises the view component and the base view that holds it by querying sizes and state
// directly, painting into in-memory images and sampling their pixels. Alerts, popups, opened links
// and debug windows are replaced by recorders, so nothing waits for a user. The fixture gives its
// tests an empty directory tree registered as a resources path, and the file helpers fill and read
// it. Tests of error reporting set the builder's last error before SetBaseView, because that call
// makes the view report it. Tests of the copy list write the list before constructing a base view,
// which loads it at that point.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the helper returns.
    std::ofstream(path, std::ios::binary) << text;
}

// Returns the whole file as bytes. A file that cannot be opened gives an empty string, so a
// comparison with expected content fails instead of throwing.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own resources tree and a redirected known-folders root, both below one
// temporary directory, so that no test depends on files in the user's real folders.
class RootViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process share the path, which is why it is emptied both before and after each of them.
        mRoot = fs::temp_directory_path() / ("rootviews_" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        mResources = mRoot / "res";
        // The tmp folder is where the base view looks for its copy list. It starts without one, so
        // a base view has nothing to copy unless the test writes the list.
        fs::create_directories(mResources / "tmp");
        ::setenv(platform::kKnownFoldersRootVariable, (mRoot / "known").c_str(), 1);
        Resources::GetInstance().AddNewResourcesPath(mResources.string() + "/");
    }
    void TearDown() override
    {
        ::unsetenv(platform::kKnownFoldersRootVariable);
        fs::remove_all(mRoot);
    }

    // As a fixture member, JUCE is running before SetUp and stays up until after TearDown, so it
    // outlives the components that a test body creates on its stack.
    juce::ScopedJuceInitialiser_GUI mJuce;
    fs::path mRoot;
    fs::path mResources;
};

TEST_F(RootViews, OpenGLPassSwitchAndNoBaseView)
{
    ViewComp view("DEVAZ_VIEW_COMP");
    EXPECT_TRUE(view.IsDrawPassEnabled());
    EXPECT_TRUE(view.isOpaque());
    SignalSlotEntry entry;
    EXPECT_TRUE(view.GetSlot("SetOpenGLRendering", entry));
    EXPECT_TRUE(view.GetSignal("GuiWillRebuild", entry));
    // Zero switches the draw pass on and every other value tried, negative included, switches it
    // off. The repeated zero shows that the switch works again after having been off.
    for (const auto& [value, on] : std::vector<std::pair<int, bool>>{{1, false}, {0, true}, {-7, false}, {0, true}})
    {
        view.SetOpenGLRendering(value);
        EXPECT_EQ(view.IsDrawPassEnabled(), on) << value;
    }
    view.AttachToParentRenderState(); // ignored without a base view
    EXPECT_EQ(view.GetOpenGLContext(), nullptr);
    EXPECT_EQ(view.ResizeBaseView(), 0);
}

TEST_F(RootViews, ContextClosingReleasesTheTextureCacheAndAPendingCaptureSkipsTheFrame)
{
    ViewComp view("DEVAZ_VIEW_COMP");
    view.setBounds(0, 0, 40, 30);
    view.setVisible(true);
    // The view's own state is filled by hand, as no OpenGL context exists here. The entries are
    // empty texture objects, enough to see that closing the context drops the map's contents.
    GLRenderState& state = view.GetOwnRenderState();
    state.mTextureCache["knob"] = std::make_unique<juce::OpenGLTexture>();
    state.mTextureCache["panel"] = std::make_unique<juce::OpenGLTexture>();
    view.openGLContextClosing();
    EXPECT_TRUE(state.mTextureCache.empty());
    EXPECT_FALSE(view.IsFrameRendered());

    // Without the mark the pass would reach the (absent) context's calls.
    struct CountingBackground : IOpenGLBackground
    {
        void DrawOpenGLBackground() override { ++draws; }
        int draws = 0;
    } background;
    view.SetOpenGLBackground(&background);
    // Setting the mark by hand imitates a capture in progress. The render call must then return
    // before it draws the background or reports a frame, hence zero draws below.
    state.mCapturing.store(&view);
    view.renderOpenGL();
    EXPECT_FALSE(view.IsFrameRendered());
    EXPECT_EQ(background.draws, 0);
    state.mCapturing.store(nullptr);
    // The background is declared after the view and is destroyed before it, so the pointer is
    // taken back while both still exist.
    view.SetOpenGLBackground(nullptr);

    // The capture itself marks the view while it paints, and clears the mark afterwards.
    struct Probe : juce::Component
    {
        // The result is accumulated with an or, so one paint under the mark is enough even if the
        // component is painted several times.
        void paint(juce::Graphics&) override { sawMark = sawMark || state->IsCapturing(view); }
        GLRenderState* state = nullptr;
        const juce::Component* view = nullptr;
        bool sawMark = false;
    } probe;
    probe.state = &state;
    probe.view = &view;
    probe.setBounds(0, 0, 10, 10);
    // The probe is a child of the view, so rendering the view to an image paints it too and lets
    // it look at the mark from inside the capture.
    view.addAndMakeVisible(probe);
    EXPECT_TRUE(view.RenderToImage().isValid());
    EXPECT_TRUE(probe.sawMark);
    EXPECT_FALSE(state.IsCapturing(&view));
    view.removeChildComponent(&probe);
}

TEST_F(RootViews, BaseViewShowsTheViewAndIsResizedOncePerSetSize)
{
    struct ResizeCounter : juce::ComponentListener
    {
        // Only size changes are counted. A pure move also reaches this callback, but with the
        // resized flag false, and adds nothing.
        void componentMovedOrResized(juce::Component&, bool, bool resized) override { count += resized ? 1 : 0; }
        int count = 0;
    } counter;
    ViewComp view("DEVAZ_VIEW_COMP");
    // The offset of 30, 40 is there to be lost: the position check below shows that SetBaseView
    // puts the view at the origin of its new parent.
    view.setBounds(30, 40, 100, 100);
    BaseView base(nullptr, &view, false);
    base.addComponentListener(&counter);
    view.SetBaseView(&base);
    EXPECT_EQ(view.getParentComponent(), &base);
    EXPECT_EQ(view.getPosition(), juce::Point<int>(0, 0));
    EXPECT_TRUE(base.IsGuiLoaded()); // no builder, no build error
    EXPECT_TRUE(base.ExtraBooleanQuery()); // no OpenGL frame yet

    view.SetSize(640, 480);
    // View and base view follow each other's size, so a careless change could bounce the resize
    // back and notify twice. Exactly one notification per SetSize is the rule kept here.
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(base.getBounds(), juce::Rectangle<int>(0, 0, 640, 480));
    view.SetSize(800, 300);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(base.getBounds(), juce::Rectangle<int>(0, 0, 800, 300));
    base.removeComponentListener(&counter);
}

TEST_F(RootViews, ErrorPanelPixels)
{
    // With 400 by 200 the panel covers x 100 to 300 and y 50 to 150, half of each dimension and
    // centred. The sample points below are derived from these numbers.
    constexpr int w = 400;
    constexpr int h = 200;
    BaseView base(nullptr, nullptr, false);
    base.setBounds(0, 0, w, h);
    const auto paint = [&] {
        // The image starts fully transparent, so the alpha read back is exactly what the paint
        // added.
        juce::Image image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(image);
        base.DrawOverChildren(g);
        return image;
    };
    const juce::Image panel = paint();
    EXPECT_EQ(panel.getPixelAt(5, 5).getAlpha(), 128);            // the veil
    EXPECT_EQ(panel.getPixelAt(5, 5).getBrightness(), 0.0f);
    // The point is 200, 145, five pixels above the panel's lower edge and below the text, so it
    // shows the plain fill. The next one, 100, 100, lies on the left edge.
    EXPECT_EQ(panel.getPixelAt(w / 2, h - h / 4 - 5), juce::Colours::black); // inside the panel
    EXPECT_EQ(panel.getPixelAt(w / 4, h / 2), juce::Colours::white);         // its outline
    const auto whiteIn = [&](juce::Rectangle<int> area) {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += panel.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        return count;
    };
    // Glyph shapes depend on the installed font, so the check asks only for some bright pixels
    // inside the title strip. The strip is inset by two pixels to keep the white outline out of
    // the count.
    EXPECT_GT(whiteIn({w / 4 + 2, h / 4 + 2, w / 2 - 4, h / 8 - 3}), 0); // the title
    EXPECT_GT(whiteIn({w / 4 + w / 16, h / 4 + h / 8, w / 4, h / 8}), 0); // "Unkwown error"

    // Once the interface counts as loaded, the same paint must leave the image untouched, veil
    // included.
    base.SetGuiLoaded(true);
    EXPECT_EQ(paint().getPixelAt(5, 5).getAlpha(), 0);
}

// The white pixels a paint of the base view's panel leaves in `area`.
int WhitePixels(BaseView& base, juce::Rectangle<int> area)
{
    juce::Image image(juce::Image::ARGB, base.getWidth(), base.getHeight(), true);
    {
        // The inner scope ends the drawing context before any pixel is read.
        juce::Graphics g(image);
        base.DrawOverChildren(g);
    }
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    return count;
}

TEST_F(RootViews, ErrorPanelDetailIsTheBuildersLastError)
{
    constexpr int w = 400;
    constexpr int h = 200;
    const juce::Rectangle<int> title(w / 4 + 2, h / 4 + 2, w / 2 - 4, h / 8 - 3);
    const juce::Rectangle<int> detail(w / 4 + w / 16, h / 4 + h / 8, w / 4, h / 8);
    // The title must appear in both rounds, while the detail area may hold white pixels only when
    // the builder has an error. An empty error therefore gives an empty detail, not a fallback
    // text.
    for (const std::string error : {"", "Broken description"})
    {
        SmartComponent root("root");
        TestBuilder builder(nullptr, nullptr, &root, 0);
        builder.SetLastError(error);
        BaseView base(&builder, nullptr, false);
        base.setBounds(0, 0, w, h);
        EXPECT_GT(WhitePixels(base, title), 0) << error;
        EXPECT_EQ(WhitePixels(base, detail) > 0, !error.empty()) << "the detail is the error: " << error;
    }
}

// The panel's white pixels in its detail area, against the given text laid out there alone.
TEST_F(RootViews, ErrorPanelDetailText)
{
    constexpr int w = 400;
    constexpr int h = 200;
    // The area is x 101 to 298 and y 75 to 148, one pixel inside the panel's sides and bottom.
    // Were the outline included, the mask would never match the text drawn alone.
    const juce::Rectangle<int> area(w / 4 + 1, h / 4 + h / 8, w / 2 - 2, h / 2 - h / 8 - 1);
    const auto whiteMask = [&](const juce::Image& image) {
        // One flag per pixel, row by row. Comparing the flags rather than colours ignores faint
        // differences in antialiasing but still fixes the position and shape of the glyphs.
        std::vector<bool> mask;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                mask.push_back(image.getPixelAt(x, y).getBrightness() > 0.5f);
        return mask;
    };
    // Draws the expected text the way the panel is expected to: same font, word wrap, top left
    // alignment and place. Any change to the panel's text layout has to be repeated here, or the
    // masks stop matching.
    const auto textAlone = [&](const std::string& text) {
        juce::Image image(juce::Image::ARGB, w, h, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black); // the panel's own black
        juce::AttributedString attributed;
        attributed.setJustification(juce::Justification::topLeft);
        attributed.setWordWrap(juce::AttributedString::byWord);
        attributed.append(juce::String::fromUTF8(text.c_str()), g.getCurrentFont(), juce::Colours::white);
        juce::TextLayout layout;
        // The panel is 200 wide and keeps a margin of 25 on both sides, so the text gets 200 - 50
        // = 150 pixels, starting at x 125.
        const float width = static_cast<float>(w / 2 - 2 * w / 16);
        layout.createLayout(attributed, width);
        layout.draw(g, {static_cast<float>(w / 4 + w / 16), static_cast<float>(h / 4 + h / 8), width,
                        std::max(layout.getHeight(), 1.0f)});
        return image;
    };
    // Guards the comparison itself. If no glyphs were drawn, all masks would be equal and the
    // cases below would pass without proving anything; two texts one letter apart must already
    // differ.
    ASSERT_NE(whiteMask(textAlone("Unkwown error")), whiteMask(textAlone("Unknown error"))) << "the mask tells texts apart";

    struct Case
    {
        bool withBuilder;
        const char* lastError;
        const char* detail;
    };
    // The fallback text belongs to a base view without a builder. With a builder its last error is
    // shown as it is, even when that is empty.
    for (const Case& c : {Case{false, "", "Unkwown error"}, Case{true, "Broken description", "Broken description"},
                          Case{true, "", ""}})
    {
        SCOPED_TRACE(c.detail);
        SmartComponent root("root");
        TestBuilder builder(nullptr, nullptr, &root, 0);
        builder.SetLastError(c.lastError);
        BaseView base(c.withBuilder ? &builder : nullptr, nullptr, false);
        base.setBounds(0, 0, w, h);
        juce::Image panel(juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g(panel);
            base.DrawOverChildren(g);
        }
        EXPECT_EQ(whiteMask(panel), whiteMask(textAlone(c.detail)));
    }
}

TEST_F(RootViews, RepaintFlashingTintsTheClipWithARandomHue)
{
    ViewComp view("DEVAZ_VIEW_COMP");
    view.setBounds(0, 0, 40, 30);
    const juce::Rectangle<int> clip(10, 10, 20, 10);
    // Paints one frame on a black image with the clip set, and hands back the image so that points
    // inside and outside the clip can be sampled.
    const auto paint = [&](bool flash, unsigned seed) {
        juce::Image image(juce::Image::RGB, 40, 30, true);
        {
            juce::Graphics g(image);
            g.reduceClipRegion(clip);
            view.SetFlashRepaints(flash);
            // Seeding directly before the paint makes the first number drawn there the same one
            // that the test draws for its expected hue. Another rand call in between would break
            // the match.
            std::srand(seed);
            view.DrawOverChildren(g);
        }
        return image;
    };
    // Blending works with rounded 8-bit channels, so a difference of one step per channel is
    // accepted.
    const auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) <= 1 && std::abs(a.getGreen() - b.getGreen()) <= 1 &&
               std::abs(a.getBlue() - b.getBlue()) <= 1;
    };
    for (const unsigned seed : {1u, 2u})
    {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const float hue = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
        // The tint is a colour of saturation and value 0.7 laid over the black image at alpha 64
        // of 255, about a quarter.
        const juce::Colour expected =
            juce::Colours::black.overlaidWith(juce::Colour::fromHSV(hue, 0.7f, 0.7f, 64.0f / 255.0f));
        const juce::Image flashed = paint(true, seed);
        EXPECT_TRUE(near(flashed.getPixelAt(clip.getX(), clip.getY()), expected))
            << flashed.getPixelAt(clip.getX(), clip.getY()).toString() << " expected " << expected.toString();
        // Right and bottom are exclusive, so the last pixel inside the clip is 29, 19. Together
        // with the first one it shows that the whole clip is filled.
        EXPECT_TRUE(near(flashed.getPixelAt(clip.getRight() - 1, clip.getBottom() - 1), expected));
        EXPECT_EQ(flashed.getPixelAt(5, 5), juce::Colours::black) << "outside the clip";
    }
    EXPECT_EQ(paint(false, 1).getPixelAt(15, 15), juce::Colours::black) << "switched off";
}

TEST(RepaintZoneHue, IsTheDrawnValueAsAFractionOfItsRange)
{
    // The quarter and half are integer divisions of RAND_MAX and so fall slightly short of the
    // exact fraction, which the tolerance absorbs. The largest draw gives 1.0, so the range
    // includes both ends.
    const struct
    {
        int drawn;
        float hue;
    } cases[] = {{0, 0.0f}, {RAND_MAX / 4, 0.25f}, {RAND_MAX / 2, 0.5f}, {RAND_MAX, 1.0f}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(ViewComp::RepaintZoneHue(c.drawn), c.hue, 1e-6f) << c.drawn;
    }
}

TEST_F(RootViews, FrameClockAddsWholeMicrosecondsAndSetSizeRestartsIt)
{
    // The using declarations make the constructors and the clock step callable from the test,
    // which can then feed in frame times of its own choosing.
    struct ClockView : ViewComp
    {
        using ViewComp::ViewComp;
        using ViewComp::AdvanceFrameClock;
    } view("DEVAZ_VIEW_COMP");
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // The view's restart time cannot be known exactly, so it is bracketed by two readings of the
    // same steady clock, in nanoseconds.
    const std::int64_t before = now();
    view.SetSize(200, 100);
    const std::int64_t after = now();
    EXPECT_GE(view.GetLastFrameTime(), before);
    EXPECT_LE(view.GetLastFrameTime(), after);

    struct Step
    {
        std::int64_t sinceLastNs;
        double elapsedSeconds;
    };
    // Each step is cut to whole microseconds and the rest is dropped, not carried over. 1999 ns
    // adds 1, 2500999 ns adds 2500 and 999 ns adds 0, giving 2501 in all, whereas carrying the
    // remainders would give 2503.
    for (const Step& step : {Step{1999, 0.000001}, Step{2500999, 0.002501}, Step{999, 0.002501}})
    {
        SCOPED_TRACE(step.sinceLastNs);
        const std::int64_t frame = view.GetLastFrameTime() + step.sinceLastNs;
        EXPECT_NEAR(view.AdvanceFrameClock(frame), step.elapsedSeconds, 1e-9);
        EXPECT_NEAR(view.GetElapsedSeconds(), step.elapsedSeconds, 1e-9);
        // The last frame time moves to the new frame even when the step added nothing, so the next
        // step counts from there.
        EXPECT_EQ(view.GetLastFrameTime(), frame);
    }

    // The time spent in a resize is not animation time: the next frame counts from its end.
    const std::int64_t resizeStart = now();
    view.SetSize(300, 100);
    EXPECT_GE(view.GetLastFrameTime(), resizeStart);
    EXPECT_LE(view.GetLastFrameTime(), now());
    // 4000 ns add 4 microseconds to the 2501 already there. The resize restarts only the reference
    // time; the elapsed total goes on.
    EXPECT_NEAR(view.AdvanceFrameClock(view.GetLastFrameTime() + 4000), 0.002505, 1e-9);
}

TEST_F(RootViews, BaseViewLogsItsLifetime)
{
    // The capture must exist before the base view, as the first message is logged during
    // construction. The inner scope then ends the view while the capture is still listening.
    LogCapture log((mRoot / "log.conf").string(), {"gui"});
    {
        BaseView base(nullptr, nullptr, true);
        EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "CTOR BaseView"), 1u);
        EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "DTOR BaseView"), 0u);
    }
    EXPECT_EQ(log.CountMessage("gui", CLog::kNotice, "DTOR BaseView"), 1u);
}

TEST_F(RootViews, LoadErrorAlertBoxAndItsButtons)
{
    const juce::MessageBoxOptions box = ViewComp::LoadErrorAlertOptions();
    EXPECT_EQ(box.getIconType(), juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(box.getTitle(), "Error while loading the plugin interface");
    EXPECT_EQ(box.getMessage(), "Something went wrong, we strongly recommend you to reinstall the product.");
    ASSERT_EQ(box.getNumButtons(), 2);
    EXPECT_EQ(box.getButtonText(0), "Reinstall");
    EXPECT_EQ(box.getButtonText(1), "Cancel");
    EXPECT_EQ(box.getAssociatedComponent(), nullptr);

    // Makes the alert's closing handler callable, so its result codes can be tried without showing
    // a box.
    struct ClosingView : ViewComp
    {
        using ViewComp::ViewComp;
        using ViewComp::LoadErrorAlertClosed;
    } view("DEVAZ_VIEW_COMP");
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    BaseView base(&builder, &view, true);
    view.SetBaseView(&base);
    std::vector<std::string> opened;
    view.SetUrlLauncher([&opened](const std::string& url) { opened.push_back(url); });
    view.SetResourcesUrlLookup([] { return std::string("https://example.org/resources"); });
    // The handler takes the result code, not the button index: Reinstall is button 0 in the box
    // but closes it with 1, and Cancel is button 1 but closes it with 0.
    view.LoadErrorAlertClosed(0); // "Cancel"
    EXPECT_TRUE(opened.empty());
    view.LoadErrorAlertClosed(1); // "Reinstall"
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/resources"});
    // The base view was declared later and is destroyed first, so the view lets go of it here
    // rather than keep a pointer to a dead object.
    view.SetBaseView(nullptr);
}

TEST_F(RootViews, ABuildErrorWithoutAPopupShowsTheAlertAndThePanel)
{
    // Counts the alerts in place of showing them; a real box would need a display and an answer.
    struct AlertCounting : ViewComp
    {
        using ViewComp::ViewComp;
        void ShowLoadErrorAlert() override { ++alerts; }
        int alerts = 0;
    };
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    builder.SetLastError("Broken description");
    AlertCounting view("DEVAZ_VIEW_COMP");
    BaseView base(&builder, &view, true);
    base.setBounds(0, 0, 400, 200);
    // Attaching is the moment the view looks at the builder's error. It finds no popup among its
    // children and falls back to the alert.
    view.SetBaseView(&base);
    EXPECT_EQ(view.alerts, 1);
    EXPECT_EQ(view.GetMessagePopup(), nullptr);
    EXPECT_FALSE(base.IsGuiLoaded()) << "the error panel stays";
    // The rectangle is the panel's detail area for 400 by 200: x from 125, y from 75, 100 wide and
    // 25 high.
    EXPECT_GT(WhitePixels(base, {100 + 25, 50 + 25, 100, 25}), 0) << "with the builder's error";

    // The alert's "Reinstall": the known address, else nothing; nothing without a builder.
    std::vector<std::string> opened;
    std::string address = "https://example.org/resources";
    view.SetUrlLauncher([&opened](const std::string& url) { opened.push_back(url); });
    // The address is captured by reference, so changing the variable between calls changes what
    // the lookup returns.
    view.SetResourcesUrlLookup([&address] { return address; });
    view.OpenResourcesPage();
    address.clear();
    view.OpenResourcesPage();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/resources"});
    address = "https://example.org/other";
    // The address is filled again before this step, so the missing builder is the only reason left
    // for nothing to open. The count stays at the one link from the first call.
    BaseView bare(nullptr, &view, true);
    view.SetBaseView(&bare);
    view.OpenResourcesPage();
    EXPECT_EQ(opened.size(), 1u);
    view.SetBaseView(nullptr);
}

TEST_F(RootViews, ABuildErrorFillsTheMessagePopupWithOkAndReinstall)
{
    /// Keeps what the view asks of its popup.
    struct RecordingPopup : SmartComponent, IMessagePopup
    {
        // The popup carries the message popup's attribute name, and GetMessagePopup is expected to
        // return this child.
        RecordingPopup() : SmartComponent(AttributeNames::kMessagePopup) {}
        void SetType(int kind) override { type = kind; }
        void SetMessage(const std::string& text) override { message = text; }
        void SetButton(int index, const std::string& text, bool shown, ButtonAction action,
                       bool closeAfterAction) override
        {
            // The checked access throws for an index other than 0 or 1, so a further button would
            // fail the test.
            buttons.at(static_cast<std::size_t>(index)) = {text, shown, std::move(action), closeAfterAction};
        }
        void SetCloseOnOutsideClick(bool close) override { closeOnOutsideClick = close; }
        void OpenPopup() override { ++opened; }
        void UpdatePopupLayout() override {}
        struct Button
        {
            std::string text;
            bool shown = false;
            ButtonAction action;
            bool closes = false;
        };
        // The starting values differ from the expected ones, for example outside clicks start as
        // allowed. A setter that was never called therefore shows up as a failure.
        int type = -1;
        std::string message;
        std::array<Button, 2> buttons;
        bool closeOnOutsideClick = true;
        int opened = 0;
    };
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    builder.SetLastError("Broken description");
    ViewComp view("DEVAZ_VIEW_COMP");
    auto* popup = new RecordingPopup;
    // The popup has to be a child before SetBaseView runs, because the error is reported during
    // that call. Added later, it would miss the error and the alert would be used.
    view.AddChild(popup);
    std::vector<std::string> opened;
    view.SetUrlLauncher([&opened](const std::string& url) { opened.push_back(url); });
    view.SetResourcesUrlLookup([] { return std::string("https://example.org/resources"); });
    BaseView base(&builder, &view, true);
    view.SetBaseView(&base);

    EXPECT_EQ(view.GetMessagePopup(), popup);
    EXPECT_EQ(popup->type, IMessagePopup::kError);
    EXPECT_EQ(popup->message, "Error on GUI loading: Broken description");
    EXPECT_FALSE(popup->closeOnOutsideClick);
    EXPECT_EQ(popup->opened, 1);
    // With a popup showing the error, the base view counts as loaded and its error panel is not
    // drawn. This is the opposite of the alert case, where the panel stays.
    EXPECT_TRUE(base.IsGuiLoaded());
    // "Ok" only closes; "Reinstall" opens the resources page, then closes.
    const RecordingPopup::Button& ok = popup->buttons[0];
    const RecordingPopup::Button& reinstall = popup->buttons[1];
    EXPECT_EQ(ok.text, "Ok");
    EXPECT_TRUE(ok.shown);
    // An empty action means there is nothing to run before the popup closes.
    EXPECT_FALSE(ok.action);
    EXPECT_TRUE(ok.closes);
    EXPECT_EQ(reinstall.text, "Reinstall");
    EXPECT_TRUE(reinstall.shown);
    EXPECT_TRUE(reinstall.closes);
    ASSERT_TRUE(reinstall.action);
    EXPECT_TRUE(opened.empty());
    // Filling the popup must not open the page, so the list is still empty before this call.
    // Running the action opens it and returns true.
    EXPECT_TRUE(reinstall.action());
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/resources"});
    view.SetBaseView(nullptr);
}

TEST(RootViewPixelFormat, EightBitColourDepth16Stencil1AndFourSamplesWhenAsked)
{
    // Only the sample count depends on the flag; the other format fields are the same in both
    // rounds.
    for (const auto& [multisampling, level] : {std::pair{true, 4}, std::pair{false, 0}})
    {
        SCOPED_TRACE(multisampling);
        const juce::OpenGLPixelFormat format = ViewComp::PixelFormatFor(multisampling);
        EXPECT_EQ(format.redBits, 8);
        EXPECT_EQ(format.greenBits, 8);
        EXPECT_EQ(format.blueBits, 8);
        EXPECT_EQ(format.alphaBits, 8);
        EXPECT_EQ(format.depthBufferBits, 16);
        EXPECT_EQ(format.stencilBufferBits, 1);
        EXPECT_EQ(format.multisamplingLevel, level);
    }
}

TEST(RootViewHeight, TheDisplayHoldingTheTopLeftElseNoLimit)
{
    // Two displays side by side, each with a user area smaller than its total area: the left one
    // loses 40 pixels at the bottom, the right one 24 at the top.
    juce::Displays::Display left;
    left.totalArea = {0, 0, 1920, 1080};
    left.userArea = {0, 0, 1920, 1040};
    juce::Displays::Display right;
    right.totalArea = {1920, 0, 1280, 1024};
    right.userArea = {1920, 24, 1280, 1000};
    const juce::Array<juce::Displays::Display> displays{left, right};
    struct Case
    {
        juce::Point<int> topLeft;
        int y;
        int height;
    };
    // The total area picks the display, and the result is its user height minus y. The point 1919,
    // 1079 lies outside the left user area but still on that display: 1040 - 5 = 1035. The point
    // 1920, 0 already belongs to the right one, as edges are exclusive: 1000 - 100 = 900, with the
    // 24 pixel offset left out. Points on neither display give INT_MAX, meaning no limit.
    const Case cases[] = {
        {{10, 10}, 10, 1030},   {{1919, 1079}, 5, 1035}, {{1920, 0}, 100, 900},
        {{-50, 10}, 10, INT_MAX}, {{5000, 10}, 10, INT_MAX}, {{100, 1100}, 0, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewComp::AvailableHeightBelow(displays, c.topLeft, c.y), c.height)
            << c.topLeft.toString() << " y " << c.y;
    EXPECT_EQ(ViewComp::AvailableHeightBelow({}, {0, 0}, 0), INT_MAX) << "no display";
}

TEST_F(RootViews, XmlFileListLines)
{
    const fs::path list = mRoot / "list.txt";
    // A line is split at its first semicolon, so "s2;x;y" maps s2 to "x;y". Repeated pairs
    // collapse in the set, a line without a separator is skipped, an empty source is kept as a
    // key, and a carriage return stays part of the destination.
    WriteFile(list, "a;b\na;c\na;b\nno separator\n;empty source\ns2;d\r\ns2;x;y\n");
    const BaseView::XmlFileMap files = BaseView::ReadXmlFiles(list);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files.at("a"), (std::set<std::string>{"b", "c"}));
    EXPECT_EQ(files.at(""), (std::set<std::string>{"empty source"}));
    EXPECT_EQ(files.at("s2"), (std::set<std::string>{"d\r", "x;y"}));
    EXPECT_TRUE(BaseView::ReadXmlFiles(mRoot / "missing.txt").empty());

    // A folder opens but cannot be read: the error's own description follows the text directly.
    std::string description;
    // Provokes the read failure here to learn its text, because the wording comes from the
    // standard library and should not be fixed in the test.
    try
    {
        std::ifstream in(mRoot, std::ios::binary);
        in.exceptions(std::ios::badbit);
        std::string line;
        std::getline(in, line);
    }
    catch (const std::exception& e)
    {
        description = e.what();
    }
    ASSERT_FALSE(description.empty());
    LogCapture log((mRoot / "log.conf").string(), {"gui"});
    EXPECT_TRUE(BaseView::ReadXmlFiles(mRoot).empty());
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError, "Error while reading xml_files.txt" + description));
}

TEST_F(RootViews, XmlFileListOverTheLineCapIsCutWithAnError)
{
    const fs::path list = mRoot / "long.txt";
    LogCapture log((mRoot / "log.conf").string(), {"gui"});
    const std::string error =
        "Error while reading xml_files.txt: " + list.string() + " has more than 10000 lines, the rest is ignored";
    // The cap is inclusive: 10000 lines are read without a message, and with 10001 the first 10000
    // are kept and the error is logged.
    for (const auto& [lines, logged] : std::vector<std::pair<int, bool>>{{10000, false}, {10001, true}})
    {
        SCOPED_TRACE(lines);
        std::string text;
        // Every line has a source of its own, so the size of the map equals the number of lines
        // read.
        for (int i = 0; i < lines; ++i)
            text.append("s").append(std::to_string(i)).append(";d\n");
        WriteFile(list, text);
        log.Clear();
        EXPECT_EQ(BaseView::ReadXmlFiles(list).size(), 10000u);
        EXPECT_EQ(log.HasMessage("gui", CLog::kError, error), logged);
    }
}

TEST_F(RootViews, XmlFilesCopiedOnlyInsideTheResources)
{
    const fs::path source = mResources / "work" / "gui.xml";
    const fs::path inside = mResources / "gui_xml" / "gui.xml";
    const fs::path outside = mRoot / "elsewhere" / "gui.xml";
    // The path begins with the resources folder but its parent steps lead out of it again. A plain
    // comparison of the beginning would accept it, so the path has to be resolved first.
    const std::string climbing = (mResources / "gui_xml" / ".." / ".." / "elsewhere" / "climb.xml").string();
    WriteFile(source, "new");
    WriteFile(inside, "old");
    WriteFile(outside, "old");
    // Four pairs under two sources: one with both ends inside the resources, one with a
    // destination outside, one that climbs out, and one with an outside source and an inside
    // destination. Only the first may be copied.
    WriteFile(mResources / "tmp" / "xml_files.txt", source.string() + ";" + inside.string() + "\n" + source.string() +
                                                        ";" + outside.string() + "\n" + source.string() + ";" +
                                                        climbing + "\n" + "/etc/hostname;" + inside.string() + "x\n");
    // The list is read during construction, so it has to be on disk by now. Its four lines give
    // two keys, since three of them share a source.
    BaseView base(nullptr, nullptr, true);
    ASSERT_EQ(base.GetXmlFiles().size(), 2u);

    const std::string conf = (mRoot / "log.conf").string();
    LogCapture log(conf, {"gui"});
    base.CopyXmlFiles();
    EXPECT_EQ(ReadFile(inside), "new");
    EXPECT_EQ(ReadFile(outside), "old");
    EXPECT_FALSE(fs::exists(mRoot / "elsewhere" / "climb.xml"));
    EXPECT_FALSE(fs::exists(inside.string() + "x"));
    EXPECT_TRUE(log.Contains("Error while copying xml file " + source.string() + " to " + outside.string()));
    EXPECT_TRUE(log.Contains("Error while copying xml file /etc/hostname to "));

    // A missing source is logged and leaves the destination as it was.
    fs::remove(source);
    // New content tells a file left alone from one that the earlier copy had filled with "new".
    WriteFile(inside, "kept");
    log.Clear();
    base.CopyXmlFiles();
    EXPECT_EQ(ReadFile(inside), "kept");
    // The system's error text follows the destination path directly, with no separator, and the
    // expected string is built the same way.
    EXPECT_TRUE(log.HasMessage("gui", CLog::kError,
                               "Error while copying xml file " + source.string() + " to " + inside.string() +
                                   std::make_error_code(std::errc::no_such_file_or_directory).message()));
}

TEST_F(RootViews, RebuildRequestCopiesThenSignalsThenRebuildsOnceAndReopensTheDebugWindow)
{
    const fs::path source = mResources / "work" / "gui.xml";
    const fs::path target = mResources / "gui_xml" / "gui.xml";
    WriteFile(source, "new");
    WriteFile(target, "old");
    WriteFile(mResources / "tmp" / "xml_files.txt", source.string() + ";" + target.string() + "\n");

    // Replaces the rebuild with a counter that notes whether the debug window was open at that
    // time. The flag starts as true, so reading false later proves that the rebuild ran and found
    // no window.
    struct CountingView : BaseView
    {
        using BaseView::BaseView;
        bool RebuildGUI() override
        {
            ++rebuilds;
            sawWindow = GetBuilder()->GetDebugWindow() != nullptr;
            return true;
        }
        int rebuilds = 0;
        bool sawWindow = true;
    };
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    int opened = 0;
    // Counts how often a window is made. The window is not put on the desktop, which lets the test
    // run without a display.
    builder.SetDebugWindowOpener([&opened](UIBuilder&, bool) {
        ++opened;
        return UIBuilder::DebugWindowParts{
            std::make_unique<juce::DocumentWindow>("debug", juce::Colours::black, 0, false), nullptr};
    });
    ViewComp viewComp("DEVAZ_VIEW_COMP");
    CountingView view(&builder, &viewComp, true);

    std::vector<std::string> atSignal;
    SignalSlotEntry entry;
    ASSERT_TRUE(viewComp.GetSignal("GuiWillRebuild", entry));
    // The entry holds a pointer to the signal as a boost::any, and the cast throws unless the
    // signal type matches exactly. The slot reads the target file at the moment of the signal,
    // which records whether the copy had already happened.
    boost::any_cast<boost::signals2::signal<void()>*>(entry.value)->connect([&] {
        atSignal.push_back(ReadFile(target));
    });
    view.RequestRebuild();
    EXPECT_EQ(atSignal, std::vector<std::string>{"new"}) << "copied before the signal";
    // The request copies and signals at once but only schedules the rebuild. No message loop runs
    // in this test, so the view's own timer cannot fire and the count stays at zero.
    EXPECT_TRUE(view.IsRebuildPending());
    EXPECT_EQ(view.GetRebuildDelayMs(), 200);
    EXPECT_EQ(view.rebuilds, 0);

    // The timer's callback, driven by hand: the debug window closes before the rebuild and
    // comes back at its old bounds.
    builder.OpenDebugWindow(false);
    ASSERT_NE(builder.GetDebugWindow(), nullptr);
    // Unusual bounds, so that a window reopened at a default place would be noticed.
    builder.GetDebugWindow()->setBounds(30, 40, 310, 420);
    BaseView::RebuildHelper helper;
    helper.SetBaseView(&view);
    // Started only so that the check after the callback can show that the callback itself stops
    // the timer.
    helper.startTimer(200);
    helper.timerCallback();
    EXPECT_FALSE(helper.isTimerRunning()) << "one-shot";
    EXPECT_EQ(view.rebuilds, 1);
    EXPECT_FALSE(view.sawWindow);
    // One opening by the test and one by the callback.
    EXPECT_EQ(opened, 2);
    ASSERT_NE(builder.GetDebugWindow(), nullptr);
    EXPECT_EQ(builder.GetDebugWindow()->getBounds(), juce::Rectangle<int>(30, 40, 310, 420));

    // Without an open debug window none is opened.
    builder.CloseDebugWindow();
    // With the window closed beforehand, the callback still rebuilds but has nothing to restore,
    // so the number of openings stays at two.
    helper.timerCallback();
    EXPECT_EQ(view.rebuilds, 2);
    EXPECT_EQ(builder.GetDebugWindow(), nullptr);
    EXPECT_EQ(opened, 2);
}

} // namespace
