// Top-level panels, windows and the about panel, built from fixture GUIs by the real builder:
// flags and attributes, the open and close sequences, placement, keys, the title bar.

#include "jucecorvanelib/src/widgets/panels/AWindow.h"
#include "jucecorvanelib/src/widgets/panels/AboutPanel.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/base/Glyphs.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Builds panels from XML text with the real builder and drives them by direct calls to key
// handlers, mouse handlers and slots, so no desktop window is needed. Build makes a fresh root and
// builder, Find fetches a panel from the current GUI by name and type, and the tests then compare
// flags, bounds, visibility, colours and log lines. A panel works together with a transparent
// panel, a sibling behind it that receives the clicks outside. References obtained through Find
// belong to the latest Build and must be fetched again after another one.
class PanelTest : public ::testing::Test
{
protected:
    /// Builds `components` into a 400 x 300 root; false with the error on failure.
    ::testing::AssertionResult Build(const std::string& components)
    {
        // Replaces the root of an earlier Build, which ends the life of the GUI that hung on it. A
        // test that builds in a loop starts each round from nothing.
        root = std::make_unique<SmartComponent>("root");
        root->setBounds(0, 0, 400, 300);
        builder = std::make_unique<WidgetTestBuilder>(root.get());
        const std::string xml = "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" "
                                "w=\"400\" h=\"300\">" +
                                components + "</components></rootnode>";
        if (builder->BuildText(xml))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << builder->GetLastError();
    }
    /// The build's error without its location.
    std::string BuildError(const std::string& components)
    {
        // A build that succeeds gives an empty text, so a caller searching for an error message
        // fails instead of passing by accident.
        if (Build(components))
            return {};
        const std::string error = builder->GetLastError();
        return error;
    }
    template <class T = ATopLevelComponent> T& Find(const std::string& name)
    {
        // The cast also checks that the tag built the expected class; a wrong class is reported
        // under the component's name just like a missing one.
        auto* found = dynamic_cast<T*>(builder->FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // Calls the handler directly, without focus. The result tells whether the panel consumed the
    // key: false lets it travel on to other components.
    static bool PressKey(ATopLevelComponent& panel, int code, juce::ModifierKeys modifiers = {})
    {
        return panel.keyPressed(juce::KeyPress(code, modifiers, 0));
    }

    // Declared first, so JUCE is running before any component exists and shuts down after the last
    // one has gone. The builder comes after the root because it holds a plain pointer to it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::unique_ptr<SmartComponent> root;
    std::unique_ptr<WidgetTestBuilder> builder;
};

TEST_F(PanelTest, PlainTopLevelOpensCentredOverATransparentPanelAndLetsKeysAndClicksPass)
{
    ASSERT_TRUE(Build("<toplevel title='Top' x='0' y='0' w='100' h='60'/>"));
    ATopLevelComponent& top = Find("Top");
    EXPECT_EQ(top.GetFlags(), ATopLevelComponent::kCenterOnOpening);
    EXPECT_EQ(top.GetDarkeningColour(), juce::Colour(0x80000000u));
    EXPECT_FALSE(top.isVisible());
    SmartComponent& panel = top.GetTransparentPanel();
    EXPECT_EQ(panel.getName(), "Top_TransparentPanel");
    EXPECT_EQ(panel.getParentComponent(), root.get());
    EXPECT_FALSE(panel.isVisible());

    top.OpenComponent();
    EXPECT_TRUE(top.isVisible());
    EXPECT_TRUE(panel.isVisible());
    // Centring overrides the declared x and y of 0: (400 - 100) / 2 = 150 and (300 - 60) / 2 =
    // 120.
    EXPECT_EQ(top.getBounds(), juce::Rectangle<int>(150, 120, 100, 60));
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    // Alpha 0: without the darkening flag the overlay covers the parent but adds no colour.
    EXPECT_EQ(panel.GetOpenGLOverlayColour(), juce::Colour(0x00FFFFFFu));
    EXPECT_TRUE(top.isAlwaysOnTop());
    // A higher child index is nearer the front in JUCE. The panel has to lie above its overlay, or
    // the overlay would take the clicks meant for it.
    EXPECT_GT(root->getIndexOfChildComponent(&top), root->getIndexOfChildComponent(&panel));

    EXPECT_FALSE(PressKey(top, juce::KeyPress::escapeKey));
    EXPECT_FALSE(PressKey(top, 'a'));
    LogCapture log({"gui"});
    // The click is logged, but without close-on-click it leaves the panel open.
    panel.mouseDown(MakeDefaultMouseEvent(panel));
    EXPECT_TRUE(log.Contains("Click on transparent panel Top_TransparentPanel"));
    EXPECT_TRUE(top.isVisible());

    top.CloseComponent();
    EXPECT_FALSE(top.isVisible());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(top.isAlwaysOnTop());
}

TEST_F(PanelTest, AttributesSetTheFlagsTheyName)
{
    struct Case
    {
        const char* attributes;
        int flags;
        juce::uint32 darkening;
    };
    // The flags are bits: 1 close on click, 2 close on escape, 8 darkening, 16 centring, 32
    // capturing keys. Centring is on by default, which is why 16 appears in each row except the
    // one that switches it off.
    const Case cases[] = {
        {"close-on-click='1'", 1 | 16, 0x80000000u},
        {"close-on-escape='true'", 2 | 16, 0x80000000u},
        {"darkening-parent='1' darkening-color='#FF0000'", 8 | 16, 0xFFFF0000u},
        // The colour is read only while darkening is on.
        {"darkening-color='#FF0000'", 16, 0x80000000u},
        {"center-on-opening='0'", 0, 0x80000000u},
        {"capture-all-keys='1' close-on-escape='1'", 2 | 16 | 32, 0x80000000u},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Build(std::string("<toplevel title='Top' x='0' y='0' w='100' h='60' ") + c.attributes + "/>"))
            << c.attributes;
        ATopLevelComponent& top = Find("Top");
        EXPECT_EQ(top.GetFlags(), c.flags) << c.attributes;
        EXPECT_EQ(top.GetDarkeningColour().getARGB(), c.darkening) << c.attributes;
    }
    ASSERT_TRUE(Build("<toplevel title='Top' x='0' y='0' w='100' h='60' disable-transparent-overlay='1'/>"));
    EXPECT_TRUE(Find("Top").IsOverlayDisabled());
    // The overlay object still exists when it is disabled, but it is not attached to the parent,
    // so it can neither draw nor catch clicks.
    EXPECT_EQ(Find("Top").GetTransparentPanel().getParentComponent(), nullptr);
}

TEST_F(PanelTest, KeysFollowEscapeAndCaptureFlags)
{
    ASSERT_TRUE(Build("<toplevel title='Top' x='0' y='0' w='100' h='60' close-on-escape='1'/>"));
    ATopLevelComponent& top = Find("Top");
    top.OpenComponent();
    // Escape closes only when pressed alone. With a modifier held, the key is neither consumed nor
    // acted on.
    for (const juce::ModifierKeys held : {juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::shiftModifier,
                                          juce::ModifierKeys::altModifier})
    {
        EXPECT_FALSE(PressKey(top, juce::KeyPress::escapeKey, held));
        EXPECT_TRUE(top.isVisible());
    }
    EXPECT_TRUE(PressKey(top, juce::KeyPress::escapeKey));
    EXPECT_FALSE(top.isVisible());

    ASSERT_TRUE(Build("<toplevel title='Top' x='0' y='0' w='100' h='60' close-on-escape='1' capture-all-keys='1'/>"));
    ATopLevelComponent& capturing = Find("Top");
    capturing.OpenComponent();
    EXPECT_TRUE(PressKey(capturing, 'a'));
    // Capturing and closing are separate decisions: ctrl with escape is swallowed because all keys
    // are captured, yet the panel stays open because the key is not a plain escape.
    EXPECT_TRUE(PressKey(capturing, juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE(capturing.isVisible());
    EXPECT_TRUE(PressKey(capturing, juce::KeyPress::escapeKey));
    EXPECT_FALSE(capturing.isVisible());
}

TEST_F(PanelTest, DarkenedAreaClickClosesOnMouseDownOnlyWithCloseOnClick)
{
    ASSERT_TRUE(Build("<toplevel title='Top' x='0' y='0' w='100' h='60' close-on-click='1' darkening-parent='1'/>"));
    ATopLevelComponent& top = Find("Top");
    top.OpenComponent();
    EXPECT_EQ(top.GetTransparentPanel().GetOpenGLOverlayColour(), juce::Colour(0x80000000u));
    // The component layer darkens too: half-transparent black over the parent.
    const juce::Image darkened = top.GetTransparentPanel().createComponentSnapshot({0, 0, 10, 10});
    KeepWidgetSnapshot(top.GetTransparentPanel().createComponentSnapshot({0, 0, 400, 300}), "toplevel_darkening");
    // The snapshot holds the overlay by itself, not blended with the parent, so the
    // half-transparent colour is read back unchanged.
    EXPECT_EQ(darkened.getPixelAt(5, 5), juce::Colour(0x80000000u));
    // No mouse-up follows: the press alone has to close the panel.
    top.GetTransparentPanel().mouseDown(MakeDefaultMouseEvent(top.GetTransparentPanel()));
    EXPECT_FALSE(top.isVisible());
}

TEST_F(PanelTest, ParentResizeRecentresTheOpenPanelAndGrowsTheTransparentPanel)
{
    ASSERT_TRUE(Build("<toplevel title='Top' x='0' y='0' w='100' h='60'/>"));
    ATopLevelComponent& top = Find("Top");
    SignalRecorder recorder;
    recorder.Connect(top, "OpenFinished");
    top.OpenComponent();
    // Compares the whole list, so a second OpenFinished from a single opening would fail. The
    // event is there as soon as OpenComponent returns.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"OpenFinished"});

    // The root's layout scales the panel to 150 x 80; it is centred again.
    root->setSize(600, 400);
    // Width 100 x 600 / 400 = 150 and height 60 x 400 / 300 = 80. The new size is then centred:
    // (600 - 150) / 2 = 225 and (400 - 80) / 2 = 160.
    EXPECT_EQ(top.getBounds(), juce::Rectangle<int>(225, 160, 150, 80));
    EXPECT_EQ(top.GetTransparentPanel().getBounds(), juce::Rectangle<int>(0, 0, 600, 400));
}

TEST_F(PanelTest, ReferencePositionPlacesAndSetReferencePositionSwitchesUntilClosed)
{
    ASSERT_TRUE(Build("<smartcomponent title='RefA' x='20' y='200' w='40' h='20'/>"
                      "<smartcomponent title='RefB' x='300' y='250' w='40' h='20'/>"
                      "<toplevel title='Top' x='0' y='0' w='100' h='60' rf-container-ref='RefB;RefA' rf-alignment='TOLI'/>"));
    ATopLevelComponent& top = Find("Top");
    // Both listed components exist in this GUI, and the second name is the one taken as the
    // declared reference.
    EXPECT_EQ(top.GetDeclaredPosition().mReferenceName, "RefA");
    top.OpenComponent();
    // Just above RefA (200 - 60), its right edge on RefA's (60 - 100, kept inside the parent).
    const juce::Point<int> atA = top.getPosition();
    EXPECT_EQ(atA, juce::Point<int>(0, 140));

    LogCapture log({"gui"});
    ASSERT_TRUE(CallSlot<void(const std::string&)>(top, "SetReferencePosition", std::string("RefB")));
    const juce::Point<int> atB = top.getPosition();
    // The same rule applied to RefB: its right edge 300 + 40 less the width 100 gives 240, and its
    // top 250 less the height 60 gives 190. Nothing has to be clamped here.
    EXPECT_EQ(atB, juce::Point<int>(240, 190));
    // An unknown name is ignored without a log line, and the panel keeps the place it had from
    // RefB.
    ASSERT_TRUE(CallSlot<void(const std::string&)>(top, "SetReferencePosition", std::string("Nowhere")));
    EXPECT_EQ(top.getPosition(), atB);
    EXPECT_EQ(log.LineCount(), 0u);

    // Wider than the parent: the new placement fails, is logged, and the panel stays put.
    top.setSize(500, 60);
    // Read after the size change, so that the later comparison isolates the effect of the failed
    // slot call.
    const juce::Point<int> wide = top.getPosition();
    // A copy, so the panel's own declaration stays untouched. Running the same placement on it
    // yields the exact error text, which the log line is then expected to carry, without spelling
    // its numbers out here.
    ReferencePosition probe = top.GetDeclaredPosition();
    probe.mReferenceName = "RefB";
    std::string failure;
    try
    {
        probe.InitRefPosition(top);
    }
    catch (const CException& error)
    {
        failure = error.what();
    }
    // Matches the start of the text. It stops the test when no exception came, since an empty
    // failure text would make the log check below meaningless.
    ASSERT_EQ(failure.rfind("Component too large - x:", 0), 0u) << failure;
    LogCapture failures({"[ATopLevelComponent]"});
    ASSERT_TRUE(CallSlot<void(const std::string&)>(top, "SetReferencePosition", std::string("RefB")));
    EXPECT_EQ(top.getPosition(), wide);
    EXPECT_TRUE(failures.HasMessage("[ATopLevelComponent]", CLog::kError,
                                    "Can not set the reference position: " + failure))
        << ::testing::PrintToString(failures.Lines());
    // Back to the size used at the first opening, otherwise the final position could not equal
    // atA.
    top.setSize(100, 60);

    top.CloseComponent();
    top.OpenComponent();
    // The slot's choice of RefB ends with the closing: reopening uses the declared RefA again.
    EXPECT_EQ(top.getPosition(), atA);
}

TEST_F(PanelTest, BadXmlTexts)
{
    EXPECT_NE(BuildError("<window title='Win' x='0' y='0' w='200' h='100'/>")
                  .find("Attribute (window-title) required not defined"),
              std::string::npos);

    // A parent outside the element tree.
    juce::Component plain;
    // Neither the constructor nor adding it to a plain JUCE component raises an error. The
    // parent's type is checked in UpdateAfterChildrenLoading, called by hand here.
    ATopLevelComponent orphan("Orphan", ATopLevelComponent::kCenterOnOpening);
    plain.addAndMakeVisible(orphan);
    try
    {
        orphan.UpdateAfterChildrenLoading();
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_STREQ(error.what(), "The parent component of toplevel Orphan should be a smartcomponent"
                                   "(jucecorvanelib/src/widgets/ATopLevelComponent:53)");
    }
    plain.removeChildComponent(&orphan);
}

TEST_F(PanelTest, WindowCloseButtonSizeAndMarginFollowTheTitleHeight)
{
    struct Case
    {
        const char* attributes;
        int button;
        int margin;
    };
    // The margin centres the button in the title bar: (60 - 50) / 2 = 5. With the default title
    // height of 26 it is (26 - 40) / 2 = -7 for the 40 button and (26 - 20) / 2 = 3 for the 20
    // one.
    for (const Case& c : {Case{"title-height='60'", 50, 5}, Case{"", 40, -7}, Case{"close-button-size='20'", 20, 3}})
    {
        ASSERT_TRUE(Build(std::string("<window title='Win' window-title='Settings' x='0' y='0' w='200' h='120' ") +
                          c.attributes + "/>"))
            << c.attributes;
        AWindow& window = Find<AWindow>("Win");
        Button& close = window.GetCloseButton();
        EXPECT_EQ(close.getName(), "Win_Close");
        // The same margin serves the top and the right edge. A negative one pushes the button out
        // of the window: x is 200 - 40 + 7 = 167, so it ends 7 beyond the right edge and starts 7
        // above the top.
        EXPECT_EQ(close.getBounds(), juce::Rectangle<int>(200 - c.button - c.margin, c.margin, c.button, c.button))
            << c.attributes;
        EXPECT_EQ(close.getParentComponent(), &window);
        EXPECT_FALSE(close.IsToggleable());
    }
    // The window of the last case, which declares no title height, hence the 26 in the ratio
    // below.
    AWindow& window = Find<AWindow>("Win");
    EXPECT_EQ(window.GetTitle(), "Settings");
    EXPECT_FLOAT_EQ(window.GetTitleHeightRatio(), 26.0f / 120.0f);

    // The argument works the way round one might not expect: 1 hides the button and 0 shows it.
    ASSERT_TRUE(CallSlot<void(int)>(window, "CloseOrOpenCloseButton", 1));
    EXPECT_FALSE(window.GetCloseButton().isVisible());
    ASSERT_TRUE(CallSlot<void(int)>(window, "CloseOrOpenCloseButton", 0));
    EXPECT_TRUE(window.GetCloseButton().isVisible());

    window.OpenComponent();
    Button& close = window.GetCloseButton();
    // A whole click on the button itself, so the path from the button to the window's closing is
    // tested, not just CloseComponent.
    close.mouseDown(MakeDefaultMouseEvent(close));
    close.mouseUp(MakeDefaultMouseEvent(close));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PanelTest, WindowCloseButtonTakesTheWindowsFontSizeScaleAndWholeBoundsAndFollowsAResize)
{
    // A transparent title bar: a button that tested its pixels would let no click through.
    ASSERT_TRUE(Build("<window title='Win' window-title='Settings' x='0' y='0' w='200' h='120' title-height='60' "
                      "text-fontsize='18' title-bg-color='0x00000000'/>"));
    AWindow& window = Find<AWindow>("Win");
    Button& close = window.GetCloseButton();
    EXPECT_FLOAT_EQ(close.Text().GetFontSize(), 18.0f) << "the window's text-fontsize";
    const IDrawableOwner* owner = &window;
    // The casts give the braced list one element type, as the three drawables are reached through
    // different classes.
    for (const IDrawable* drawable : {static_cast<const IDrawable*>(&close),
                                      static_cast<const IDrawable*>(&close.HoverDrawable()),
                                      static_cast<const IDrawable*>(&close.DisabledDrawable())})
    {
        EXPECT_EQ(IDrawable::FindOwnerComponent(*drawable), owner) << "the drawables follow the window's UI scale";
    }
    // The two extreme corners and the centre of the 50 x 50 button; (49, 49) is its last pixel
    // inside.
    for (const juce::Point<int> p : {juce::Point<int>(0, 0), {25, 25}, {49, 49}})
    {
        EXPECT_TRUE(close.hitTest(p.x, p.y)) << p.toString();
    }

    // Width grows by 1.5 and height by 1.25. Both halves land on the even neighbour: 145 x 1.5 =
    // 217.5 becomes 218, and 50 x 1.25 = 62.5 becomes 62.
    window.SetSize(300, 150);
    // A declared child of the window: (145, 5, 50, 50) of 200 x 120 keeps its share of 300 x 150.
    EXPECT_EQ(close.getBounds(), juce::Rectangle<int>(218, 6, 75, 62)) << "it follows the window's resize";
}

TEST_F(PanelTest, OpeningBeforeTheParentIsKnownDoesNothing)
{
    ATopLevelComponent panel("Lone", 16);
    // The panel has no parent and its loading step has not run, so there is nothing to centre in
    // or cover. The call must return quietly with both components hidden.
    panel.OpenComponent();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.GetTransparentPanel().isVisible());
}

TEST_F(PanelTest, WindowDressesItsCloseButtonInTheTitleColours)
{
    // Becomes JUCE's global default although it lives on this stack, so it must be taken out again
    // before the test returns.
    BaseLookAndFeel lookAndFeel("WindowLook");
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    AColour& colours = AColour::Instance();
    // The colour table is shared by the whole process; the old value is kept so that it can be put
    // back for other tests.
    const juce::Colour oldWindowBg = colours.GetColour(kColourWindowBg);
    colours.SetColour(kColourWindowBg, juce::Colour(0xFF123456u));
    const juce::Colour titleBg(0xFFFF0000u), hover(0xFF0000FFu);
    struct Case
    {
        const char* textColour;
        juce::Colour text;
        bool hoverTakesItsColour; // only a title text that shows gets the hover background
    };
    // The second text colour has alpha 0, which counts as a title that does not show.
    for (const Case& c : {Case{"#FFFFFF", juce::Colour(0xFFFFFFFFu), true},
                          Case{"0x0000FF00", juce::Colour(0x0000FF00u), false}})
    {
        SCOPED_TRACE(c.textColour);
        ASSERT_TRUE(Build(std::string("<window title='Win' window-title='Settings' x='0' y='0' w='200' h='120' "
                                      "title-height='60' title-bg-color='#FF0000' close-button-hover-color='#0000FF' "
                                      "title-text-color='") +
                          c.textColour + "'/>"));
        AWindow& window = Find<AWindow>("Win");
        Button& close = window.GetCloseButton();
        EXPECT_EQ(close.GetText(), Glyphs::GlyphText(Glyphs::kClose)) << "the close glyph of the icon font";
        EXPECT_TRUE(close.Text().GetFontObject() == Glyphs::IconFont()) << "the icon font";
        EXPECT_EQ(close.Text().GetTextColour(), c.text);
        EXPECT_EQ(close.Background().GetColour(), titleBg);
        // Compares two truth values, so the second case also fails if the hover background is
        // applied where it should not be.
        EXPECT_EQ(close.HoverDrawable().Background().GetColour() == hover, c.hoverTakesItsColour);
        EXPECT_EQ(window.Background().GetColour(), juce::Colour(0xFF123456u)) << "the named colour window-bg";

        // The toggle look keeps the title colours too.
        close.SetToggleState(true);
        EXPECT_EQ(close.Text().GetTextColour(), c.text);
        EXPECT_EQ(close.Background().GetColour(), titleBg);
        close.SetToggleState(false);
    }
    // The components go while the look and feel and the changed colour are still in place. Only
    // then are the globals restored.
    root.reset();
    builder.reset();
    colours.SetColour(kColourWindowBg, oldWindowBg);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

TEST_F(PanelTest, WindowDrawsTitleBarAndSeparatorUnlessItsAlphaIsZero)
{
    const std::string window = "<window title='Win' window-title='' x='0' y='0' w='200' h='100' title-height='30' "
                               "title-bg-color='#FF0000' title-text-color='#FFFFFF' show-close-button='0' ";
    for (const bool separator : {true, false})
    {
        ASSERT_TRUE(Build(window + (separator ? "title-separator-color='#00FF00'/>" : "title-separator-color='0x0000FF00'/>")));
        AWindow& win = Find<AWindow>("Win");
        EXPECT_EQ(win.GetTitleBarHeight(), 30);
        const juce::Image image = win.createComponentSnapshot(win.getLocalBounds());
        KeepWidgetSnapshot(image, separator ? "window_title_separator" : "window_title_no_separator");
        EXPECT_EQ(image.getPixelAt(100, 10), juce::Colour(0xFFFF0000u));
        // The bar fills rows 0 to 29, so row 30 is the first below it and carries the separator.
        // With alpha 0 it must look like the window body further down, at row 40.
        EXPECT_EQ(image.getPixelAt(100, 30), separator ? juce::Colour(0xFF00FF00u) : image.getPixelAt(100, 40));
        EXPECT_EQ(image.getPixelAt(8, 30), image.getPixelAt(8, 40)); // the line starts 16 in
    }
}

TEST_F(PanelTest, WindowTitleTextXPlacesTheTitleFromTheLeftEdge)
{
    struct Case
    {
        const char* attribute;
        int minLeft;
        int maxLeft;
    };
    // The ranges leave a little room for the blank edge of the first glyph and for smoothing.
    // Without the attribute the text starts between 60 and 100, as a title centred in a width of
    // 200 does.
    for (const Case& c : {Case{"", 60, 100}, Case{"title-text-x='0'", 0, 2}, Case{"title-text-x='20'", 20, 23}})
    {
        ASSERT_TRUE(Build(std::string("<window title='Win' window-title='WWWW' x='0' y='0' w='200' h='100' "
                                      "title-height='30' title-bg-color='#FF0000' title-text-color='#FFFFFF' "
                                      "show-close-button='0' ") +
                          c.attribute + "/>"));
        AWindow& win = Find<AWindow>("Win");
        const juce::Image image = win.createComponentSnapshot(win.getLocalBounds());
        int left = -1;
        // Goes column by column and stops at the first bright green value. The red bar has no
        // green while the white text has full green, so this is the left edge of the title. If no
        // text is found, left stays -1 and fails each lower limit.
        for (int x = 0; x < image.getWidth() && left < 0; ++x)
            for (int y = 0; y < 30 && left < 0; ++y)
                if (image.getPixelAt(x, y).getGreen() > 128)
                    left = x;
        EXPECT_GE(left, c.minLeft) << c.attribute;
        EXPECT_LE(left, c.maxLeft) << c.attribute;
    }
}

TEST_F(PanelTest, AboutPanelFillsEmptyTextsAndClosesOnContentClicks)
{
    ASSERT_TRUE(Build("<aboutpanel title='AboutPanel' x='0' y='0' w='200' h='150'>"
                      "<smartcomponent title='AboutPanel_Content' x='0' y='0' w='200' h='150'>"
                      "<smartcomponent title='AboutPanel_Version' x='0' y='0' w='100' h='20'/>"
                      "<smartcomponent title='AboutPanel_Name' x='0' y='20' w='100' h='20' text='Mine'/>"
                      "<smartcomponent title='AboutPanel_BuildArch' x='0' y='40' w='100' h='20'/>"
                      "<smartcomponent title='AboutPanel_BuildTime' x='0' y='60' w='100' h='20'/>"
                      "</smartcomponent></aboutpanel>"));
    AboutPanel& about = Find<AboutPanel>("AboutPanel");
    // 27 is 1 + 2 + 8 + 16: the about panel closes on click and on escape, darkens its parent and
    // is centred. It does not capture keys.
    EXPECT_EQ(about.GetFlags(), 27);
    // The name keeps the text it declares, while the three children without a text are filled in.
    // These values are written out, so a new version or build stamp means changing them here and
    // in the next about panel test.
    const std::pair<const char*, const char*> texts[] = {{"AboutPanel_Version", "3.3.4.6366"},
                                                         {"AboutPanel_Name", "Mine"},
                                                         {"AboutPanel_BuildArch", "(x64)"},
                                                         {"AboutPanel_BuildTime", "Oct  8 2025-19:30:54_6366"}};
    for (const auto& [name, text] : texts)
        EXPECT_EQ(builder->FindComponent(name)->GetText(), text) << name;
    ASSERT_NE(about.GetContent(), nullptr);
    EXPECT_EQ(about.GetScrollableContent(), nullptr);

    builder->OpenAboutBox();
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.GetTransparentPanel().GetOpenGLOverlayColour(), juce::Colour(0x80000000u));
    // The click goes to the content child, which the panel listens to, and not to the overlay.
    about.GetContent()->mouseDown(MakeDefaultMouseEvent(*about.GetContent()));
    about.GetContent()->mouseUp(MakeDefaultMouseEvent(*about.GetContent()));
    EXPECT_FALSE(about.isVisible());
}

TEST_F(PanelTest, AboutPanelSkipsMissingChildrenAndFindsItsContentWhereTheRuleSays)
{
    // Only the version child; the content one level too deep; the scrollable content deeper still.
    ASSERT_TRUE(Build("<aboutpanel title='AboutPanel' x='0' y='0' w='200' h='150'>"
                      "<smartcomponent title='Wrapper' x='0' y='0' w='200' h='150'>"
                      "<smartcomponent title='AboutPanel_Content' x='0' y='0' w='200' h='50'/>"
                      "<smartcomponent title='Deeper' x='0' y='50' w='200' h='100'>"
                      "<smartcomponent title='AboutPanel_ScrollableContent' x='0' y='0' w='200' h='100'>"
                      "<smartcomponent title='AboutPanel_Version' x='0' y='0' w='100' h='20'/>"
                      "</smartcomponent></smartcomponent></smartcomponent></aboutpanel>"));
    AboutPanel& about = Find<AboutPanel>("AboutPanel");
    // The text children are found at any depth tried here: this one sits four levels below the
    // panel.
    EXPECT_EQ(builder->FindComponent("AboutPanel_Version")->GetText(), "3.3.4.6366");
    EXPECT_EQ(about.GetContent(), nullptr) << "the content is looked for among the direct children only";
    // The scrollable content follows a wider search than the content: it is found three levels
    // down, where the content would be missed.
    EXPECT_EQ(about.GetScrollableContent(), builder->FindComponent("AboutPanel_ScrollableContent"));

    builder->OpenAboutBox();
    SmartComponent& nested = *builder->FindComponent("AboutPanel_Content");
    nested.mouseDown(MakeDefaultMouseEvent(nested));
    nested.mouseUp(MakeDefaultMouseEvent(nested));
    EXPECT_TRUE(about.isVisible()) << "a content below the direct children does not close the panel";
    ASSERT_NE(about.GetScrollableContent(), nullptr);
    // The panel is still open after the click on the nested content, so it is this click that
    // closes it.
    SmartComponent& scrollable = *about.GetScrollableContent();
    scrollable.mouseDown(MakeDefaultMouseEvent(scrollable));
    scrollable.mouseUp(MakeDefaultMouseEvent(scrollable));
    EXPECT_FALSE(about.isVisible());
}

/// An element that tells how many listeners it has.
class ListenedElement : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    std::size_t Listeners()
    {
        std::size_t count = 0;
        // Visits the listeners anew at each call, so the test can compare the count before and
        // after the panel is destroyed.
        ForEachListener([&](ISmartComponentListener&) { ++count; });
        return count;
    }
};

TEST(AboutPanelLifetime, TheDestroyedPanelNoLongerListensToItsContents)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Has to be a SmartComponent, since UpdateAfterChildrenLoading throws for any other kind of
    // parent.
    SmartComponent root{"root"};
    auto panel = std::make_unique<AboutPanel>("AboutPanel");
    // JUCE's own call, which does not take ownership. The unique_ptr keeps it, so the panel can be
    // destroyed while the root lives on.
    root.addChildComponent(*panel);
    panel->AddChild(new ListenedElement("AboutPanel_Content"));
    panel->AddChild(new ListenedElement("AboutPanel_ScrollableContent"));
    // No builder runs here, so the loading step is called by hand, after both contents are in
    // place.
    panel->UpdateAfterChildrenLoading();

    // The contents outlive the panel.
    const auto take = [&](const char* name)
    { return std::unique_ptr<ListenedElement>(static_cast<ListenedElement*>(panel->DetachChild(name, false).release())); };
    // DetachChild hands the ownership over, so the element survives the panel. The cast inside
    // take is sound because these children were created as ListenedElement above.
    const std::unique_ptr<ListenedElement> content = take("AboutPanel_Content");
    const std::unique_ptr<ListenedElement> scrollable = take("AboutPanel_ScrollableContent");
    // Detaching alone does not end the listening. The panel's destructor therefore has to remove
    // itself, or the contents would call a dead panel at the next click.
    EXPECT_EQ(content->Listeners(), 1u);
    EXPECT_EQ(scrollable->Listeners(), 1u);
    panel.reset();
    EXPECT_EQ(content->Listeners(), 0u);
    EXPECT_EQ(scrollable->Listeners(), 0u);
}

/// True when `log` holds the located error line of the about box's builder operation.
bool HasAboutBoxError(LogCapture& log)
{
    // The level name is taken from CLog, so it follows the logger's own spelling. The file name is
    // fixed, but any digits may follow it, so edits to that source do not break the match.
    const std::regex line(std::string(R"( \| gui +\| )") + CLog::LevelName(CLog::kError) +
                          R"( +\| UIBuilderSkins\.cpp:[0-9]+ \[OpenAboutBox\] No component called AboutPanel\n$)");
    const std::vector<std::string> lines = log.Lines();
    // A search, not a full match: whatever the logger writes before the first bar is left open,
    // while the end of the line is pinned.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& text) { return std::regex_search(text, line); });
}

TEST_F(PanelTest, AboutBoxNeedsAnAboutPanelNamedSo)
{
    // The name is right but the tag builds a plain top-level panel. OpenAboutBox has to treat it
    // like a missing one, log the error and leave it closed.
    ASSERT_TRUE(Build("<toplevel title='AboutPanel' x='0' y='0' w='100' h='60'/>"));
    LogCapture log({"gui"});
    builder->OpenAboutBox();
    EXPECT_TRUE(HasAboutBoxError(log)) << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(Find("AboutPanel").isVisible());
}

} // namespace
