/*
 * Paints the controls of a BaseLookAndFeel into small in-memory images and checks them by single
 * pixels, pixel counts or comparison with a second picture. A case adjusts the fixture's
 * look-and-feel with setColour or Configure, calls a draw method directly inside Paint, with no
 * window on screen, and reads the result through Pixel, Ink or Strongest. The AFont and AColour
 * singletons are shared by the whole process, so TearDown destroys them after each case. A case
 * that takes a font file away also destroys AFont before painting, so that nothing already read
 * can hide the loss. One case writes its picture to a PNG file to be looked at.
 */
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "helpers/ShippedFonts.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Opaque ARGB values, alpha in the top byte. Comparing a pixel for equality with one of them
// therefore also demands full coverage: an antialiased edge pixel does not match.
constexpr juce::uint32 kRed = 0xFFFF0000;
constexpr juce::uint32 kGreen = 0xFF00FF00;
constexpr juce::uint32 kBlue = 0xFF0000FF;

/// A look-and-feel over the shipped fonts, configured by a small description.
class Drawing : public ::testing::Test
{
protected:
    // The font folder has to be in place before the look-and-feel is made, because its fonts are
    // looked up there. Cases that need another set of files make a second look-and-feel after
    // changing the folder.
    void SetUp() override
    {
        UseTreeWithShippedFonts(mTree);
        mLookAndFeel = std::make_unique<BaseLookAndFeel>("drawing");
    }

    // The look-and-feel goes before the font and colour singletons, so it never outlives them.
    // Destroying the singletons keeps the theme colours and fonts of one case from reaching the
    // next.
    void TearDown() override
    {
        mLookAndFeel.reset();
        AFont::DestroyInstance();
        AColour::DestroyInstance();
    }

    // Adds to what is already set: a second call changes only what its children name, and earlier
    // colours and constants stay. InitFromXML throws on an element it rejects, which ends the case
    // as a failure.
    void Configure(const std::string& children)
    {
        XmlFixture xml("<lookandfeel>" + children + "</lookandfeel>");
        mLookAndFeel->InitFromXML(xml.Root(), mShared);
    }

    /// A transparent image of that size painted by `paint`.
    static juce::Image Paint(int width, int height, const std::function<void(juce::Graphics&)>& paint)
    {
        // The image starts cleared, so a pixel value of 0 means that nothing was painted there.
        // The software image type keeps the drawing in JUCE's own renderer, so exact pixel values
        // do not depend on the platform's graphics. The returned juce::Image is a handle to the
        // same pixels, not a copy of them.
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        paint(g);
        return image;
    }

    // The colour comes back without premultiplied alpha, so a half-covered red pixel still reads
    // as full red with a lower alpha. A position outside the image reads as transparent black.
    static juce::uint32 Pixel(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }

    // Declared first, hence constructed first and destroyed last: the JUCE objects of the other
    // members live entirely within its lifetime.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    BasicShared mShared;
    // Constructed with the fixture, before SetUp runs, so messages from making the look-and-feel
    // are captured too. Cases that count or search messages call Clear first to leave those out.
    LogCapture mLog{(std::filesystem::temp_directory_path() / "graphics_lookandfeeldrawing_log.conf").string(),
                    {"gui", "description"}};
    std::unique_ptr<BaseLookAndFeel> mLookAndFeel;
};

struct TestBubble : juce::BubbleComponent
{
    // BubbleComponent is abstract, so both methods must exist. drawBubble is handed the tip and
    // the body rectangle directly, so the 10 x 10 content size does not set the shape that is
    // painted.
    void getContentSize(int& w, int& h) override { w = h = 10; }
    void paintContent(juce::Graphics&, int, int) override {}
};

} // namespace

// The expected thickness is a tenth of the item's height rounded down: 19 gives 1, 20 gives 2 and
// 32 gives 3. The pair 19 and 20 pins the step, where rounding to nearest would give 2 for both.
TEST_F(Drawing, PopupMenuSeparatorThickness)
{
    mLookAndFeel->setColour(PopupMenuSeparatorColourId, juce::Colour(kRed));
    for (const auto& [height, thickness] : {std::pair{19, 1}, {20, 2}, {32, 3}})
    {
        const juce::Image image = Paint(100, height, [&](juce::Graphics& g) {
            // The five flags are, in order, separator, active, highlighted, ticked and submenu;
            // the calls below use the same order.
            mLookAndFeel->drawPopupMenuItem(g, {0, 0, 100, height}, true, true, false, false, false, "", "", nullptr,
                                            nullptr);
        });
        int rows = 0;
        // Counts the rows of one column in the exact colour, so a line that is blurred over two
        // rows by a fractional position fails as well.
        for (int y = 0; y < height; ++y)
            rows += Pixel(image, 50, y) == kRed ? 1 : 0;
        EXPECT_EQ(rows, thickness) << height;
        EXPECT_EQ(Pixel(image, 50, height / 2), kRed) << height;
        EXPECT_EQ(Pixel(image, 9, height / 2), 0u) << height; // 10 % margin on each side
        EXPECT_EQ(Pixel(image, 10, height / 2), kRed) << height;
    }
}

TEST_F(Drawing, PopupMenuHighlightCorner)
{
    mLookAndFeel->setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(kGreen));
    const auto paintItem = [&] {
        return Paint(200, 32, [&](juce::Graphics& g) {
            mLookAndFeel->drawPopupMenuItem(g, {0, 0, 200, 32}, false, true, true, false, false, "", "", nullptr,
                                            nullptr);
        });
    };
    // Plain: the highlight is (4, 1, 192, 30).
    juce::Image plain = paintItem();
    // First and last pixel of the highlight: x runs from 4 to 195 and y from 1 to 30, the right
    // and bottom edges (196 and 31) being exclusive. Full colour in the corners shows that they
    // are square by default.
    EXPECT_EQ(Pixel(plain, 4, 1), kGreen);
    EXPECT_EQ(Pixel(plain, 3, 16), 0u);
    EXPECT_EQ(Pixel(plain, 195, 30), kGreen);

    // Radius 30 x 0.25 = 7.5: (5, 2) lies outside the arc, (7, 4) inside it.
    Configure(R"(<constants name="popupmenu-rounded-corner-size" value="0.25"/>)");
    juce::Image rounded = paintItem();
    // The corner arc is centred at (4 + 7.5, 1 + 7.5) = (11.5, 8.5). The centre of pixel (5, 2) is
    // 8.5 away, beyond the radius, and that of (7, 4) is 5.7 away, within it. Pixel (12, 1) lies
    // just right of the arc, on the straight top edge.
    EXPECT_EQ(Pixel(rounded, 5, 2), 0u);
    EXPECT_EQ(Pixel(rounded, 7, 4), kGreen);
    EXPECT_EQ(Pixel(rounded, 12, 1), kGreen);
}

TEST_F(Drawing, ScrollBarIndentAndRadii)
{
    Configure(R"(<constants name="scrollbar-roundedcorner" value="5"/>)");
    mLookAndFeel->setColour(juce::ScrollBar::backgroundColourId, juce::Colour(kRed));
    mLookAndFeel->setColour(juce::ScrollBar::thumbColourId, juce::Colour(kGreen));
    juce::ScrollBar bar(true);
    bar.setLookAndFeel(mLookAndFeel.get());
    const juce::Image image = Paint(10, 100, [&](juce::Graphics& g) {
        // The numbers after the bar are the track (0, 0, 10, 100), then vertical, thumb start 20
        // and thumb size 40. The thumb thus spans 20 to 60 before the indent of 2 shortens it at
        // both ends.
        mLookAndFeel->drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, 40, false, false);
    });
    bar.setLookAndFeel(nullptr);
    EXPECT_EQ(Pixel(image, 0, 0), 0u);      // track radius 5
    EXPECT_EQ(Pixel(image, 5, 5), kRed);
    EXPECT_EQ(Pixel(image, 1, 40), kRed);   // indent 2
    EXPECT_EQ(Pixel(image, 2, 40), kGreen);
    EXPECT_EQ(Pixel(image, 7, 40), kGreen);
    EXPECT_EQ(Pixel(image, 8, 40), kRed);
    EXPECT_EQ(Pixel(image, 5, 21), kRed); // thumb from 22 to 58
    EXPECT_EQ(Pixel(image, 5, 24), kGreen);
    // The thumb's radius is the track's 5 less the indent of 2. Its corner arc is centred at (5,
    // 25), so the centre of pixel (2, 22) is 3.5 away: the arc only clips that pixel, and a trace
    // of green is allowed instead of none.
    EXPECT_LT(image.getPixelAt(2, 22).getGreen(), 0x10); // thumb radius 3
    EXPECT_EQ(Pixel(image, 3, 24), kGreen);

    // A thumb size of 0, as for content that fits entirely, leaves the whole bar unpainted: the
    // pixel read here belongs to the track, not the thumb.
    const juce::Image empty = Paint(10, 100, [&](juce::Graphics& g) {
        mLookAndFeel->drawScrollbar(g, bar, 0, 0, 10, 100, true, 0, 0, false, false);
    });
    EXPECT_EQ(Pixel(empty, 5, 5), 0u);
}

TEST_F(Drawing, ComboBoxTriangles)
{
    Configure(R"(<colour name="combobox-bg" value="#FF0000"/><colour name="combobox-text" value="#0000FF"/>)");
    juce::ComboBox box;
    box.setBounds(0, 0, 100, 20);
    // A colour looked up through the box now resolves in the configured look-and-feel instead of
    // JUCE's default one.
    box.setLookAndFeel(mLookAndFeel.get());
    const auto paintBox = [&] {
        // The button area passed in is the right end, x 80 to 100. The checks below expect the
        // triangle at the left all the same, and plain background at x 90.
        return Paint(100, 20, [&](juce::Graphics& g) { mLookAndFeel->drawComboBox(g, 100, 20, false, 80, 0, 20, 20, box); });
    };
    juce::Image single = paintBox();
    EXPECT_EQ(Pixel(single, 0, 0), 0u); // padding 2
    EXPECT_EQ(Pixel(single, 50, 10), kRed);
    EXPECT_EQ(Pixel(single, 10, 12), kBlue); // down triangle at the left
    EXPECT_EQ(Pixel(single, 10, 7), kRed);
    EXPECT_EQ(Pixel(single, 90, 12), kRed); // nothing at the button's place

    // Only the constant changes; the red background and blue text colour of the first description
    // are still in force.
    Configure(R"(<constants name="combo-two-triangles" value="1"/>)");
    juce::Image both = paintBox();
    EXPECT_EQ(Pixel(both, 10, 12), kBlue);
    EXPECT_EQ(Pixel(both, 10, 7), kBlue);

    box.setEnabled(false);
    juce::Image disabled = paintBox();
    // A disabled box keeps its background but loses both triangles, so the same two pixels turn
    // from blue to red.
    EXPECT_EQ(Pixel(disabled, 10, 12), kRed);
    EXPECT_EQ(Pixel(disabled, 10, 7), kRed);
    box.setLookAndFeel(nullptr);

    // The font is 0.85 of the box's height: 17 for a box 20 high here, and 8.5 once the box is 10
    // high below. The label leaves 15 at the left and reaches the right edge (15 + 85 = 100), with
    // 1 free above and below.
    EXPECT_FLOAT_EQ(mLookAndFeel->getComboBoxFont(box).getHeight(), 17.0f);
    juce::Label label;
    box.setBounds(0, 0, 100, 10);
    mLookAndFeel->positionComboBoxText(box, label);
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(15, 1, 85, 8));
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 8.5f);
}

TEST_F(Drawing, TextEditorOutline)
{
    juce::TextEditor editor;
    editor.setBounds(0, 0, 50, 20);
    editor.setLookAndFeel(mLookAndFeel.get());
    const auto paintOutline = [&] {
        return Paint(50, 20, [&](juce::Graphics& g) { mLookAndFeel->drawTextEditorOutline(g, 50, 20, editor); });
    };
    const juce::Image enabled = paintOutline();
    EXPECT_NE(enabled.getPixelAt(25, 0).getAlpha(), 0);
    EXPECT_EQ(enabled.getPixelAt(25, 10).getAlpha(), 0);
    editor.setEnabled(false);
    const juce::Image disabled = paintOutline();
    // Walks the whole top row, so that a partly drawn outline is found too. The assertion stops at
    // the first painted pixel rather than reporting up to 50 of them.
    for (int x = 0; x < 50; ++x)
        ASSERT_EQ(disabled.getPixelAt(x, 0).getAlpha(), 0) << x;
    editor.setLookAndFeel(nullptr);
}

TEST_F(Drawing, TogglesAndTickBoxes)
{
    juce::ToggleButton button("Toggle");
    button.setBounds(0, 0, 100, 24);
    button.setToggleState(true, juce::dontSendNotification);
    button.setLookAndFeel(mLookAndFeel.get());
    juce::LookAndFeel_V2 library;
    const juce::Image ours = Paint(100, 24, [&](juce::Graphics& g) { mLookAndFeel->drawToggleButton(g, button, false, false); });
    // Painting the same button with JUCE's V2 look-and-feel gives the reference. The button keeps
    // its own look-and-feel in both calls, so colours looked up through it agree, and any
    // difference comes from the drawing code. By default there must be none.
    const juce::Image v2 = Paint(100, 24, [&](juce::Graphics& g) { library.drawToggleButton(g, button, false, false); });
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 100; ++x)
            differing += Pixel(ours, x, y) != Pixel(v2, x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);

    // This element switches from the library's toggle drawing to the look-and-feel's own, which
    // the next paint exercises through the tick box alone.
    Configure("<user_togglebutton/>");
    const juce::Image own = Paint(20, 20, [&](juce::Graphics& g) {
        mLookAndFeel->drawTickBox(g, button, 0, 0, 20, 20, true, true, false, false);
    });
    button.setLookAndFeel(nullptr);
    EXPECT_EQ(Pixel(own, 1, 10), 0xFF2A2A2Au);
    // Read from the theme instead of written as a number, so the check follows the theme's value.
    const juce::uint32 sparkBlue = AColour::Instance().GetColour("spark-blue").getARGB();
    int blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            blue += Pixel(own, x, y) == sparkBlue ? 1 : 0;
    // Only pixels in the exact tick colour count; blended edge pixels are left out. The bound asks
    // for a visible tick without fixing its shape.
    EXPECT_GT(blue, 5);
}

TEST_F(Drawing, ResizerTitleBarBubbleAndGetters)
{
    const juce::Image grips = Paint(20, 20, [&](juce::Graphics& g) { mLookAndFeel->drawCornerResizer(g, 20, 20, false, false); });
    // On a 20 x 20 area the longest grip runs from (8, 18) to (18, 8) and so crosses (9, 17),
    // while the shortest passes (17, 17). The upper left corner stays clear.
    EXPECT_EQ(grips.getPixelAt(2, 2).getAlpha(), 0);
    EXPECT_NE(grips.getPixelAt(17, 17).getAlpha(), 0);
    EXPECT_NE(grips.getPixelAt(9, 17).getAlpha(), 0);

    // The last argument keeps the window off the desktop: no native window is created, and the
    // object serves only as a parameter.
    juce::DocumentWindow window("Title", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    const juce::Image title = Paint(200, 24, [&](juce::Graphics& g) {
        mLookAndFeel->drawDocumentWindowTitleBar(window, g, 200, 24, 0, 200, nullptr, false);
    });
    EXPECT_EQ(Pixel(title, 199, 1), 0xFF111015u);
    EXPECT_EQ(Pixel(title, 0, 23), 0xFF111015u);

    TestBubble bubble;
    const juce::Image drawnBubble = Paint(100, 70, [&](juce::Graphics& g) {
        // The tip is at (50, 65) and the body spans x 10 to 90 and y 10 to 50. The three pixels
        // read at y 30 lie in the middle, just inside the left edge, where the outline shows, and
        // outside the body.
        mLookAndFeel->drawBubble(g, bubble, {50.0f, 65.0f}, {10.0f, 10.0f, 80.0f, 40.0f});
    });
    EXPECT_EQ(Pixel(drawnBubble, 50, 30), 0xFFFFFFFFu);
    const juce::Colour edge = drawnBubble.getPixelAt(12, 30);
    EXPECT_NE(edge.getAlpha(), 0);
    EXPECT_NE(edge.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(drawnBubble.getPixelAt(5, 30).getAlpha(), 0);

    juce::ScrollBar bar(true);
    bar.setBounds(0, 0, 10, 100);
    EXPECT_EQ(mLookAndFeel->getDefaultScrollbarWidth(), 5);
    EXPECT_EQ(mLookAndFeel->getMinimumScrollbarThumbSize(bar), 20);
    EXPECT_EQ(mLookAndFeel->getAlertBoxWindowFlags(), 0x40000000);
    EXPECT_EQ(mLookAndFeel->getAlertWindowButtonHeight(), 20);
    EXPECT_FLOAT_EQ(mLookAndFeel->getAlertWindowFont().getHeight(), 12.0f);

    mLog.Clear();
    const juce::Image tip = Paint(20, 20, [&](juce::Graphics& g) {
        mLookAndFeel->drawTooltip(g, "tip", 20, 20);
        // The second call is deliberate: the count of 2 below tells logging on every call apart
        // from logging once. The tooltip itself paints nothing.
        mLookAndFeel->drawTooltip(g, "tip", 20, 20);
    });
    EXPECT_EQ(tip.getPixelAt(10, 10).getAlpha(), 0);
    EXPECT_EQ(mLog.CountMessage("gui", CLog::kError, "A reactiver si c'est necessaire"), 2u) << "logged on every call";

    // createDocumentWindowButton returns a new button that belongs to the caller, so the
    // unique_ptr must take it.
    std::unique_ptr<juce::Button> close(mLookAndFeel->createDocumentWindowButton(juce::DocumentWindow::closeButton));
    EXPECT_EQ(close->getName(), "Close");
    ASSERT_NE(dynamic_cast<juce::DrawableButton*>(close.get()), nullptr);
}

// A review sheet of the controls in their states, written beside the test binaries.
// The grips against the lines drawn directly: for k = 1, 2, 3 a dark line from (w - 4k, h - 2) to
// (w - 2, h - 4k), then a light one a pixel further out; hover and drag change nothing.
TEST_F(Drawing, CornerResizerGripLines)
{
    struct Size
    {
        int w, h;
    };
    // The second size is not square, so swapping width and height anywhere in the grips would
    // show.
    for (const Size size : {Size{20, 20}, Size{31, 17}})
    {
        const float w = static_cast<float>(size.w);
        const float h = static_cast<float>(size.h);
        const juce::Image expected = Paint(size.w, size.h, [&](juce::Graphics& g) {
            // Order matters, because the antialiased lines overlap and the later one lies on top:
            // dark before light, from the shortest grip to the longest. For 31 x 17 and k = 3, the
            // dark line runs from (19, 15) to (29, 5) and the light one from (18, 15) to (29, 4).
            for (int k = 1; k <= 3; ++k)
            {
                const float step = static_cast<float>(4 * k);
                g.setColour(juce::Colour(0xFF555555));
                g.drawLine(w - step, h - 2.0f, w - 2.0f, h - step);
                g.setColour(juce::Colour(0xFFD3D3D3));
                g.drawLine(w - step - 1.0f, h - 2.0f, w - 2.0f, h - step - 1.0f);
            }
        });
        for (const bool active : {false, true})
        {
            const juce::Image grips = Paint(size.w, size.h, [&](juce::Graphics& g) {
                // Both mouse flags, over and dragging, take the same value, and the expected
                // picture is the same for either.
                mLookAndFeel->drawCornerResizer(g, size.w, size.h, active, active);
            });
            int differing = 0;
            for (int y = 0; y < size.h; ++y)
                for (int x = 0; x < size.w; ++x)
                    differing += Pixel(grips, x, y) != Pixel(expected, x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << size.w << " x " << size.h << (active ? " active" : "");
        }
    }
}

// The appearance is left to the eye: the only things checked are that the PNG file opens and is
// written. Each control is moved to its place by an origin of its own, and the lowest point, the
// bubble's tip at y 170 + 85 = 255, still fits the height of 260.
TEST_F(Drawing, ReviewSheet)
{
    Configure(R"(<constants name="popupmenu-rounded-corner-size" value="0.25"/>
                 <constants name="scrollbar-roundedcorner" value="5"/><constants name="combo-two-triangles" value="1"/>)");
    mLookAndFeel->ScaleDefaultFont(0.6f);
    juce::Image sheet(juce::Image::ARGB, 420, 260, true, juce::SoftwareImageType());
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xFF202020));
        mLookAndFeel->drawPopupMenuBackground(g, 200, 130);
        // Four rows of 32 take 128 of the 130 high menu background.
        int y = 0;
        for (const auto& [separator, highlighted, ticked, submenu] :
             {std::tuple{false, false, false, false}, {false, true, true, false}, {true, false, false, false},
              {false, false, false, true}})
        {
            // setOrigin adds to the current origin, so it has to be undone after each row. Without
            // the saved state the rows would start at 0, 32, 96 and 192 instead of 0, 32, 64 and
            // 96.
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(0, y);
            mLookAndFeel->drawPopupMenuItem(g, {0, 0, 200, 32}, separator, true, highlighted, ticked, submenu, "Item",
                                            "Ctrl+I", nullptr, nullptr);
            y += 32;
        }
        juce::ComboBox box;
        box.setBounds(0, 0, 120, 24);
        box.setLookAndFeel(mLookAndFeel.get());
        {
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(220, 10);
            mLookAndFeel->drawComboBox(g, 120, 24, false, 96, 0, 24, 24, box);
        }
        box.setLookAndFeel(nullptr);
        juce::ScrollBar bar(true);
        bar.setLookAndFeel(mLookAndFeel.get());
        {
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(360, 10);
            mLookAndFeel->drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, 40, false, false);
        }
        bar.setLookAndFeel(nullptr);
        juce::TextButton button("Button");
        button.setBounds(0, 0, 100, 24);
        button.setLookAndFeel(mLookAndFeel.get());
        {
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(220, 50);
            mLookAndFeel->drawButtonBackground(g, button, juce::Colours::grey, true, false);
            mLookAndFeel->drawButtonText(g, button, true, false);
        }
        button.setLookAndFeel(nullptr);
        juce::DocumentWindow window("Tessaro", juce::Colours::black, juce::DocumentWindow::allButtons, false);
        {
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(0, 140);
            mLookAndFeel->drawDocumentWindowTitleBar(window, g, 420, 24, 0, 420, nullptr, false);
        }
        {
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(0, 170);
            mLookAndFeel->drawCornerResizer(g, 20, 20, false, false);
            TestBubble bubble;
            mLookAndFeel->drawBubble(g, bubble, {80.0f, 85.0f}, {40.0f, 10.0f, 120.0f, 50.0f});
        }
    }
    const std::filesystem::path folder = std::filesystem::path(TESSARO_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(folder);
    const juce::File file(juce::String((folder / "lookandfeel_controls.png").string()));
    // FileOutputStream appends to a file that exists, so without this the new picture would follow
    // the bytes of the previous run and the old one would still be shown.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(sheet, stream));
}

TEST_F(Drawing, TitleBarWithoutTheRegularFontFallsBack)
{
    // Dropping the singleton before the file is removed makes the title bar's request go back to
    // the folder, where the font is now missing.
    AFont::DestroyInstance();
    std::filesystem::remove(mTree.Path("fonts/Inter-Regular.otf"));
    juce::DocumentWindow window("Title", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    mLog.Clear();
    // Declared outside the macro, which puts its statement in a block of its own; the image is
    // still needed below.
    juce::Image title;
    EXPECT_NO_THROW(title = Paint(200, 24, [&](juce::Graphics& g) {
        mLookAndFeel->drawDocumentWindowTitleBar(window, g, 200, 24, 0, 200, nullptr, false);
    }));
    EXPECT_TRUE(mLog.Contains("Font Inter-Regular.otf not existing on folder fonts/"));
    int lit = 0;
    for (int x = 0; x < 60; ++x)
        lit += title.getPixelAt(x, 12).getRed() > 0x80 ? 1 : 0;
    EXPECT_GT(lit, 0); // the name is still written
}

TEST_F(Drawing, GradientGlowCompoundsOnACopy)
{
    // White at both ends, so the position along the line does not matter and only the alpha
    // varies.
    juce::ColourGradient gradient(juce::Colours::white, 0.0f, 0.0f, juce::Colours::white, 60.0f, 0.0f, false);
    juce::Path line;
    line.startNewSubPath(10.0f, 10.0f);
    line.lineTo(50.0f, 10.0f);
    const juce::Image image = Paint(60, 20, [&](juce::Graphics& g) {
        mLookAndFeel->StrokePathWithGradientGlow(g, line, 2.0f, 10.0f, gradient);
    });
    // The glow needs fainter colours than the gradient it is given. Reducing them in the caller's
    // object would show here as an alpha below 255.
    EXPECT_EQ(gradient.getColour(0).getAlpha(), 255); // the caller's gradient is untouched
    EXPECT_EQ(Pixel(image, 30, 10), 0xFFFFFFFFu);
    // 4.5 px off the line only the widest stroke reaches: 0.048 of the alpha (12 of 255).
    EXPECT_NEAR(image.getPixelAt(30, 14).getAlpha(), 12, 3);
    // The widest stroke reaches 5 to each side of y 10, and the centre of this pixel is 7.5 away.
    EXPECT_EQ(image.getPixelAt(30, 17).getAlpha(), 0);
}

namespace
{

/// Pixels of `area` with any alpha.
int Ink(const juce::Image& image, juce::Rectangle<int> area)
{
    // Right and bottom edges are exclusive. An area may run past the image, since pixels out there
    // read as transparent and add nothing; the arrow checks make use of this.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}

/// The colour of the most opaque pixel (the core of a glyph or shape).
juce::uint32 Strongest(const juce::Image& image)
{
    // Starts fully transparent and replaces only on a strictly higher alpha: a blank image yields
    // 0, and among equally opaque pixels the first in row order wins.
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt(x, y);
    return best.getARGB();
}

} // namespace

TEST_F(Drawing, ButtonBackgroundAndText)
{
    juce::TextButton button("MMMM");
    button.setSize(60, 20);
    for (const bool highlighted : {false, true})
    {
        const juce::Image image = Paint(60, 20, [&](juce::Graphics& g) {
            // The red passed as the background colour must not show: both expected fills are fixed
            // dark colours that depend only on the highlight. The button is passed as pressed in
            // both rounds.
            mLookAndFeel->drawButtonBackground(g, button, juce::Colour(kRed), highlighted, true);
        });
        EXPECT_EQ(Pixel(image, 30, 10), highlighted ? 0xFF111116u : 0xFF1B1B20u) << highlighted;
        const juce::Colour edge = image.getPixelAt(0, 10);
        if (highlighted) // the 1-wide outline on the bounds' edge
            EXPECT_TRUE(edge.getAlpha() > 0 && edge.getRed() < 0x10 && edge.getBlue() > 0xF0) << edge.toString();
        else
            EXPECT_EQ(edge.getAlpha(), 0); // the fill starts at 1
    }

    // Colours set on the button itself take precedence over those of a look-and-feel, so the
    // expected values do not depend on the theme.
    button.setColour(juce::TextButton::textColourOffId, juce::Colour(kGreen));
    button.setColour(juce::TextButton::textColourOnId, juce::Colour(kBlue));
    const struct
    {
        bool enabled;
        bool down;
        juce::uint32 colour;
    } cases[] = {{true, false, kGreen}, {true, true, kBlue}, {false, false, 0xFF808080}, {false, true, 0xFF808080}};
    for (const auto& c : cases)
    {
        button.setEnabled(c.enabled);
        const juce::Image image =
            Paint(60, 20, [&](juce::Graphics& g) { mLookAndFeel->drawButtonText(g, button, false, c.down); });
        // Glyph edges keep some coverage even at their core: the colour is compared within 2 steps.
        const juce::Colour strongest(Strongest(image)), wanted(c.colour);
        EXPECT_GT(strongest.getAlpha(), 0xF0) << c.enabled << c.down;
        EXPECT_LE(std::abs(strongest.getRed() - wanted.getRed()) + std::abs(strongest.getGreen() - wanted.getGreen()) +
                      std::abs(strongest.getBlue() - wanted.getBlue()),
                  3)
            << c.enabled << c.down << " " << strongest.toString();
        // On a button 20 high this leaves rows 4 to 15 for the text.
        EXPECT_EQ(Ink(image, {0, 0, 60, 4}) + Ink(image, {0, 16, 60, 4}), 0) << "inside the bounds reduced by 4";
    }
}

TEST_F(Drawing, TreeViewBoxMenuBarAndBarSlider)
{
    for (const bool open : {false, true})
    {
        const juce::Image image = Paint(20, 40, [&](juce::Graphics& g) {
            mLookAndFeel->drawTreeviewPlusMinusBox(g, {0.0f, 0.0f, 20.0f, 30.0f}, juce::Colour(kRed), open, false);
        });
        // The box starts (30 - 20) / 2 lower: its centre is at (10, 20).
        EXPECT_EQ(Pixel(image, 7, 20), kRed) << open;                 // the 8 x 2 bar
        // The plus bar covers x 9 to 11 and y 16 to 24 around the centre (10, 20), so this pixel
        // belongs to it alone. An open node shows only the horizontal bar and leaves it clear.
        EXPECT_EQ(Pixel(image, 10, 17), open ? 0u : kRed) << open;     // the 2 x 8 bar of the plus
        EXPECT_GT(image.getPixelAt(0, 20).getAlpha(), 0) << open;      // the outline
        EXPECT_EQ(image.getPixelAt(5, 20).getAlpha(), 0) << open;      // hollow
    }

    juce::MenuBarComponent bar;
    const juce::Image menuBar =
        Paint(50, 10, [&](juce::Graphics& g) { mLookAndFeel->drawMenuBarBackground(g, 50, 10, true, bar); });
    EXPECT_EQ(Pixel(menuBar, 25, 5), 0xFF1C1C1Cu);

    juce::Slider slider(juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setColour(juce::Slider::thumbColourId, juce::Colour(kRed));
    const juce::Image barSlider = Paint(120, 20, [&](juce::Graphics& g) {
        // The slider position 60 is a coordinate in the image, not a length: starting at x 10, the
        // bar is 50 wide and ends before x 60. It fills the full height, with no thumb or track
        // beyond it.
        mLookAndFeel->drawLinearSlider(g, 10, 0, 100, 20, 60.0f, 0.0f, 0.0f, juce::Slider::LinearBar, slider);
    });
    EXPECT_EQ(Pixel(barSlider, 10, 10), kRed);
    EXPECT_EQ(Pixel(barSlider, 59, 19), kRed);
    EXPECT_EQ(Pixel(barSlider, 60, 10), 0u);
    EXPECT_EQ(Pixel(barSlider, 9, 10), 0u);
}

// The item text is empty, so only the marks leave ink, and each must stay in its own place. The
// icon box is the icon column, 27 x 22 from (1, 1), reduced by 5 on every side: (1 + 5, 1 + 5, 27
// - 10, 22 - 10).
TEST_F(Drawing, PopupItemTickSubmenuAndShortcut)
{
    mLookAndFeel->setColour(juce::PopupMenu::textColourId, juce::Colour(kRed));
    // Item 200 x 24: r = (1, 1, 198, 22), icon column 27 wide, icon box (6, 6, 17, 12).
    const juce::Rectangle<int> iconBox(6, 6, 17, 12);
    const juce::Rectangle<int> rightEnd(150, 0, 50, 24);
    const struct
    {
        const char* what;
        bool ticked;
        bool submenu;
        const char* shortcut;
        bool inkInIconBox;
        bool inkAtRightEnd;
    } cases[] = {
        {"plain", false, false, "", false, false},
        {"ticked", true, false, "", true, false},
        {"submenu", false, true, "", false, true},
        {"shortcut", false, false, "Ctrl+S", false, true},
    };
    for (const auto& c : cases)
    {
        const juce::Image image = Paint(200, 24, [&](juce::Graphics& g) {
            mLookAndFeel->drawPopupMenuItem(g, {0, 0, 200, 24}, false, true, false, c.ticked, c.submenu, "",
                                            c.shortcut, nullptr, nullptr);
        });
        EXPECT_EQ(Ink(image, iconBox) > 0, c.inkInIconBox) << c.what;
        // The icon box ends at x 23 and the right end starts at 150. They cannot overlap, so
        // subtracting both counts leaves exactly the ink that is out of place.
        EXPECT_EQ(Ink(image, {0, 0, 200, 24}) - Ink(image, iconBox) - Ink(image, rightEnd), 0) << c.what;
        EXPECT_EQ(Ink(image, rightEnd) > 0, c.inkAtRightEnd) << c.what;
        // The plain item leaves no ink, so it has no strongest colour to compare.
        if (c.inkInIconBox || c.inkAtRightEnd)
        {
            EXPECT_EQ(Strongest(image), kRed) << c.what;
        }
    }
    // The submenu arrow is a triangle pointing right, ending at r's right edge (199).
    const juce::Image arrow = Paint(200, 24, [&](juce::Graphics& g) {
        mLookAndFeel->drawPopupMenuItem(g, {0, 0, 200, 24}, false, true, false, false, true, "", "", nullptr, nullptr);
    });
    // The arrow's base lies this far left of 199 and its tip 0.6 of it right of the base. With a =
    // 10, for instance, the base is at 189: pixel (190, 12) must be inked, and nothing may show
    // from x 196 on or before x 188.
    const float a = 0.6f * mLookAndFeel->getPopupMenuFont().getAscent();
    const int base = 199 - static_cast<int>(a);
    EXPECT_EQ(Ink(arrow, {base + 1, 12, 1, 1}), 1);
    EXPECT_EQ(Ink(arrow, {base + static_cast<int>(0.6f * a) + 1, 0, 200, 24}), 0);
    EXPECT_EQ(Ink(arrow, {0, 0, base - 1, 24}), 0);
}

TEST_F(Drawing, PopupIconTextsUseTheSymbolFont)
{
    // The symbol font stands in as the shipped icon font; U+F00C is a check mark, U+F054 a chevron.
    std::filesystem::copy_file(mTree.Path("fonts/fontawesome-webfont.ttf"), mTree.Path("fonts/Corvane.ttf"));
    // The look-and-feel from SetUp was made while Corvane.ttf was absent, so a new one is made now
    // that the file is there. Colours belong to the look-and-feel, so the text colour is set after
    // this.
    mLookAndFeel = std::make_unique<BaseLookAndFeel>("glyphs");
    mLookAndFeel->setColour(juce::PopupMenu::textColourId, juce::Colour(kRed));
    const auto item = [&](bool ticked, bool submenu) {
        return Paint(200, 24, [&](juce::Graphics& g) {
            mLookAndFeel->drawPopupMenuItem(g, {0, 0, 200, 24}, false, true, false, ticked, submenu, "", "", nullptr,
                                            nullptr);
        });
    };
    // Painted before the icon texts are configured, these two hold the drawn marks that the glyphs
    // are compared with.
    const juce::Image drawnTick = item(true, false);
    const juce::Image drawnArrow = item(false, true);
    Configure(R"(<string name="popupmenu-tick-icon" value="&#xF00C;"/>)"
              R"(<string name="popupmenu-submenu-icon" value="&#xF054;"/>)");
    const juce::Image tick = item(true, false);
    const juce::Image arrow = item(false, true);

    // The check glyph starts at the left of the icon box (6, 6, 17, 12) and is not the drawn tick.
    EXPECT_GT(Ink(tick, {6, 0, 8, 24}), 0);
    EXPECT_EQ(Ink(tick, {30, 0, 170, 24}), 0);
    EXPECT_EQ(Strongest(tick), kRed);
    // The region covers the icon column only. One differing pixel is enough to show that the glyph
    // has replaced the drawn tick.
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
            differing += tick.getPixelAt(x, y) != drawnTick.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 0);
    // The chevron ends at the right of 0.97 of r's width (x 1 + 192), where the drawn arrow reaches 199.
    EXPECT_GT(Ink(arrow, {150, 0, 44, 24}), 0);
    EXPECT_EQ(Ink(arrow, {195, 0, 5, 24}), 0);
    EXPECT_GT(Ink(drawnArrow, {195, 0, 5, 24}), 0);
    EXPECT_EQ(Ink(arrow, {0, 0, 150, 24}), 0);
    EXPECT_EQ(Strongest(arrow), kRed);
}

TEST_F(Drawing, PopupIconTextsWithoutTheSymbolFontDrawTheMarks)
{
    // Made while the symbol font was there; then it goes, and the first paint finds it missing.
    std::filesystem::copy_file(mTree.Path("fonts/fontawesome-webfont.ttf"), mTree.Path("fonts/Corvane.ttf"));
    mLookAndFeel = std::make_unique<BaseLookAndFeel>("glyphs");
    const auto item = [&](bool ticked, bool submenu) {
        return Paint(200, 24, [&](juce::Graphics& g) {
            mLookAndFeel->drawPopupMenuItem(g, {0, 0, 200, 24}, false, true, false, ticked, submenu, "", "", nullptr,
                                            nullptr);
        });
    };
    // The reference is taken while no icon text is set, so it shows the drawn marks that the later
    // paints must fall back to.
    const juce::Image drawn = item(true, true);
    Configure(R"(<string name="popupmenu-tick-icon" value="&#xF00C;"/>)"
              R"(<string name="popupmenu-submenu-icon" value="&#xF054;"/>)");
    // The icon texts are already set at this point. With the singleton and the file both gone, the
    // first paint that wants a glyph has to look for the font again and fails to find it.
    AFont::DestroyInstance();
    std::filesystem::remove(mTree.Path("fonts/Corvane.ttf"));
    mLog.Clear();
    for (int paint = 0; paint < 3; ++paint)
    {
        juce::Image image;
        // An exception here ends the case, so the loops below do not go on to compare an empty
        // image.
        ASSERT_NO_THROW(image = item(true, true));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(image.getPixelAt(x, y), drawn.getPixelAt(x, y)) << "paint " << paint << " at " << x << "," << y;
    }
    // Looked for once, not on every paint.
    EXPECT_EQ(mLog.CountMessage("gui", CLog::kInfo, "Font Corvane.ttf not available on the system"), 1u);
}

TEST_F(Drawing, PopupIconDrawables)
{
    mLookAndFeel->setColour(juce::PopupMenu::textColourId, juce::Colour(kRed));
    const auto item = [&](const juce::Drawable& icon) {
        return Paint(200, 24, [&](juce::Graphics& g) {
            // The item is also ticked, so the icon has to take the place of the tick. The null
            // pointer after it means that no text colour of the item's own is given, and the
            // look-and-feel's red applies.
            mLookAndFeel->drawPopupMenuItem(g, {0, 0, 200, 24}, false, true, false, true, false, "", "", &icon,
                                            nullptr);
        });
    };
    // A black 4 x 4 square becomes the text colour, centred in the icon box (6, 6, 17, 12), not enlarged.
    juce::DrawablePath square;
    juce::Path path;
    path.addRectangle(0.0f, 0.0f, 4.0f, 4.0f);
    square.setPath(path);
    square.setFill(juce::Colours::black);
    const juce::Image small = item(square);
    EXPECT_EQ(Pixel(small, 14, 12), kRed);
    EXPECT_EQ(Ink(small, {12, 9, 6, 6}), Ink(small, {0, 0, 200, 24})); // no drawn tick beside it
    // Centred on (14.5, 12), the square covers x 12.5 to 16.5 and y 10 to 14. The half-covered
    // columns at both sides make that 5 x 4 = 20 inked pixels, so 25 leaves some slack while an
    // enlarged square would exceed it.
    EXPECT_LE(Ink(small, {0, 0, 200, 24}), 25);
    // A large one is reduced to fit the box, keeping its proportions.
    path.clear();
    path.addRectangle(0.0f, 0.0f, 40.0f, 40.0f);
    // The drawable holds its own copy of the path, so the changed path has to be set again.
    square.setPath(path);
    const juce::Image large = item(square);
    EXPECT_EQ(Pixel(large, 14, 12), kRed);
    EXPECT_EQ(Ink(large, {8, 6, 13, 12}), Ink(large, {0, 0, 200, 24}));
    EXPECT_EQ(Pixel(large, 7, 12), 0u); // 12 x 12 at x 8.5, not stretched over the box
    // A text icon takes the colour and a font as high as the box is wide.
    juce::DrawableText text;
    text.setText("X");
    text.setColour(juce::Colours::black);
    const juce::Image letter = item(text);
    // The icon was set to black, so red here shows that the menu's text colour overrides the
    // drawable's own.
    EXPECT_EQ(Strongest(letter), kRed);
    EXPECT_GT(Ink(letter, {6, 6, 17, 12}), 0);
    EXPECT_EQ(Ink(letter, {30, 0, 170, 24}), 0);
}
