// The zoomable viewport: the attached component moved into the viewport, zoom drags, buttons and
// the Ctrl-double-click reset, the scroll slots and proportions, the scrollbar settings, the
// stretch and fit rules, the scrolling report, drag auto-scrolling, pinned headers, the
// viewport's wheel rule, and the errors of the GUI elements.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/widgets/lists/CorvaneViewport.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableComponent.h"
#include "jucecorvanelib/src/widgets/lists/ZoomableHeader.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using DeclarativeUI::MouseOn;
using DeclarativeUI::SignalSlotEntry;

namespace
{

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kCtrlLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

class ZoomableTest : public test::ButtonFixture
{
protected:
    /// A 200 x 100 zoomable component "Z" over a 400 x 300 "Content", with `extra` children.
    ZoomableComponent& BuildZoomable(const std::string& attributes, const std::string& extra = {},
                                     const std::string& content = "w=\"400\" h=\"300\"")
    {
        Reset();
        if (!Build("<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" attached_comp=\"Content\" " +
                   attributes + "><smartcomponent title=\"Content\" x=\"0\" y=\"0\" check-bounds=\"0\" " + content + "/>" + extra +
                   "</zoomablecomponent>"))
            throw std::runtime_error(mBuilder->GetLastError());
        return Get<ZoomableComponent>("Z");
    }
    static juce::Rectangle<int> Content(ZoomableComponent& z) { return z.GetAttachedComponent()->getBounds(); }
    template <class Signature> static std::function<Signature> Slot(ZoomableComponent& z, const std::string& name)
    {
        SignalSlotEntry entry;
        EXPECT_TRUE(z.GetSlot(name, entry)) << name;
        return boost::any_cast<std::function<Signature>>(entry.value);
    }
    static void Drag(ZoomableComponent& z, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods)
    {
        z.mouseDown(MouseOn(z, from, from, mods));
        z.mouseDrag(MouseOn(z, to, from, mods));
    }
};

TEST_F(ZoomableTest, TheAttachedComponentIsShownInTheViewportAndTheZoomButtonsAreFound)
{
    ZoomableComponent& z = BuildZoomable(
        "", "<button title=\"h_zoom_in\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/><smartcomponent title=\"h_zoom_out\" "
            "x=\"10\" y=\"0\" w=\"10\" h=\"10\"/>");
    CorvaneViewport& viewport = z.GetViewport();
    EXPECT_EQ(viewport.getName(), "ZViewport");
    EXPECT_EQ(viewport.getViewedComponent(), z.GetAttachedComponent());
    EXPECT_EQ(viewport.getParentComponent(), &z);
    EXPECT_EQ(viewport.getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    EXPECT_TRUE(viewport.getWantsKeyboardFocus()) << "use-keyboard is on by default";

    // A click on the zoom-in button at x 50 zooms around that x by 1.1; the other child named
    // like the zoom-out button is no button and does nothing.
    auto& zoomIn = Get<Button>("h_zoom_in");
    const juce::MouseEvent click = MouseOn(zoomIn, {50.0f, 5.0f}, {50.0f, 5.0f});
    z.onSmartComponentClicked(&zoomIn, click);
    EXPECT_EQ(Content(z), juce::Rectangle<int>(-5, 0, 440, 300));
    z.onSmartComponentClicked(z.GetAttachedComponent(), click);
    EXPECT_EQ(Content(z).getWidth(), 440) << "clicks of other components are ignored";
    // Real clicks reach the zoomable component as the buttons' listener.
    Click(zoomIn);
    EXPECT_EQ(Content(z).getWidth(), 484) << "the zoom-in button";
    Click(Get<DeclarativeUI::SmartComponent>("h_zoom_out"));
    EXPECT_EQ(Content(z).getWidth(), 484) << "a zoom-out child that is no button";

    ZoomableComponent& out = BuildZoomable(
        "", "<button title=\"h_zoom_out\" x=\"10\" y=\"0\" w=\"10\" h=\"10\"/>");
    Click(Get<Button>("h_zoom_out"));
    EXPECT_EQ(Content(out).getWidth(), 360) << "the zoom-out button: by 0.9";
}

TEST_F(ZoomableTest, TheLoadedGuiOpensAtTheDefaultScrollPosition)
{
    ZoomableComponent& z = BuildZoomable("default-scroll-x=\"30\" default-scroll-y=\"40\"");
    z.GetViewport().setViewPosition(0, 0);
    z.InitAfterAllGUILoaded();
    EXPECT_EQ(z.GetViewport().getViewPosition(), juce::Point<int>(30, 40));
}

TEST_F(ZoomableTest, ZoomDragsFollowTheButtonCombosAndPutThePointerBack)
{
    struct Case
    {
        const char* attributes;
        juce::ModifierKeys mods;
        float dx, dy;
        juce::Rectangle<int> content;
        int viewX;
        bool zoomDrag;
    };
    // A drag down by a tenth of the widget's height widens by 10 % around the press x (50).
    for (const Case& c : {Case{"", kCtrlLeft, 0, 10, {-5, 0, 440, 300}, 5, true},
                          Case{"", kCtrlLeft, 0, -50, {25, 0, 200, 300}, 0, true},
                          Case{"", kLeft, -20, 10, {-20, 0, 400, 300}, 20, false},
                          Case{"button-combos=\"0\"", kLeft, -20, 10, {-25, 0, 440, 300}, 25, true},
                          Case{"zooming=\"0\"", kCtrlLeft, 0, 10, {0, 0, 400, 300}, 0, false}})
    {
        ZoomableComponent& z = BuildZoomable(c.attributes);
        std::vector<juce::Point<float>> moves;
        z.SetPointerMover([&](juce::MouseInputSource&, juce::Point<float> p) { moves.push_back(p); });
        Drag(z, {50.0f, 50.0f}, {50.0f + c.dx, 50.0f + c.dy}, c.mods);
        EXPECT_EQ(Content(z).getWidth(), c.content.getWidth()) << c.attributes << " " << c.dy;
        EXPECT_EQ(z.GetViewport().getViewPositionX(), c.viewX) << c.attributes << " " << c.dy;
        z.mouseUp(MouseOn(z, {50.0f + c.dx, 50.0f + c.dy}, {50.0f, 50.0f}, c.mods));
        ASSERT_EQ(moves.size(), c.zoomDrag ? 1u : 0u) << c.attributes;
        if (c.zoomDrag)
        {
            EXPECT_EQ(moves[0], z.localPointToGlobal(juce::Point<float>(50.0f, 50.0f)));
        }
    }

    // Shift during a Ctrl-drag zooms vertically around the press y.
    ZoomableComponent& z = BuildZoomable("");
    z.SetPointerMover([](juce::MouseInputSource&, juce::Point<float>) {});
    Drag(z, {50.0f, 50.0f}, {50.0f, 80.0f}, kCtrlLeft.withFlags(juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(Content(z).getHeight(), 330) << "1 + 30 / 300";
    EXPECT_EQ(Content(z).getWidth(), 400);

    // Ctrl-double-click resets zoom and scroll to the widget's rectangle.
    z.mouseDoubleClick(MouseOn(z, {5.0f, 5.0f}, {5.0f, 5.0f}, kCtrlLeft));
    EXPECT_EQ(Content(z), juce::Rectangle<int>(0, 0, 200, 100));
}

TEST_F(ZoomableTest, ScrollSlotsClampTheirProportions)
{
    ZoomableComponent& z = BuildZoomable("");
    CorvaneViewport& viewport = z.GetViewport();
    const auto toProportion = Slot<void(double, double)>(z, "ScrollToProportion");
    struct Case
    {
        double x, y;
        juce::Point<int> view;
    };
    for (const Case& c : {Case{2.0, -1.0, {200, 0}}, Case{0.5, 0.5, {100, 100}},
                          Case{std::numeric_limits<double>::quiet_NaN(), 1.0, {0, 200}}})
    {
        toProportion(c.x, c.y);
        EXPECT_EQ(viewport.getViewPosition(), c.view) << c.x << "," << c.y;
    }
    Slot<void()>(z, "ScrollToTopLeft")();
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 0));
    Slot<void()>(z, "ScrollToBottomRight")();
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(200, 200));

    // The content leaves no gap at either end.
    z.ScrollAttachedBy(ZoomableComponent::kVertical, 500);
    EXPECT_EQ(Content(z).getY(), 0);
    z.ScrollAttachedBy(ZoomableComponent::kHorizontal, -500);
    EXPECT_EQ(Content(z).getX(), -200);
    EXPECT_FLOAT_EQ(z.GetScrollProportion().x, -1.0f);
}

TEST_F(ZoomableTest, ShowScrollbarAndItsNeighbours)
{
    struct Case
    {
        const char* attributes;
        bool vertical, horizontal, verticalWithoutBar, horizontalWithoutBar;
    };
    for (const Case& c : {Case{"", true, true, true, true}, Case{"show-scrollbar=\"vertical\"", true, false, true, true},
                          Case{"show-scrollbar=\"horizontal\"", false, true, true, true},
                          Case{"show-scrollbar=\"false\"", false, false, true, true},
                          Case{"show-scrollbar=\"true\"", true, true, true, true},
                          Case{"scroll-without-bar=\"0\"", true, true, false, false},
                          Case{"scroll-x-on-drag=\"0\"", true, true, true, false}})
    {
        ZoomableComponent& z = BuildZoomable(c.attributes);
        const CorvaneViewport& viewport = z.GetViewport();
        EXPECT_EQ(viewport.isVerticalScrollBarShown(), c.vertical) << c.attributes;
        EXPECT_EQ(viewport.isHorizontalScrollBarShown(), c.horizontal) << c.attributes;
        EXPECT_EQ(viewport.MayScrollVerticallyWithoutBar(), c.verticalWithoutBar) << c.attributes;
        EXPECT_EQ(viewport.MayScrollHorizontallyWithoutBar(), c.horizontalWithoutBar) << c.attributes;
    }

    ZoomableComponent& z = BuildZoomable("scrollbar-width=\"9\" scrollbar-color=\"#FF112233\"");
    EXPECT_EQ(z.GetViewport().getScrollBarThickness(), 9);
    EXPECT_EQ(z.GetScrollbarWidth(), 9);
    EXPECT_EQ(z.GetViewport().getHorizontalScrollBar().findColour(juce::ScrollBar::thumbColourId).getARGB(),
              0xFF112233u);
    ZoomableComponent& fallback = BuildZoomable("");
    EXPECT_EQ(fallback.GetViewport().getScrollBarThickness(), fallback.getLookAndFeel().getDefaultScrollbarWidth());
}

TEST_F(ZoomableTest, KeyboardAutohideAndTrackColour)
{
    const struct
    {
        const char* attributes;
        bool keyboard, verticalAutohide, horizontalAutohide;
        juce::uint32 track;
    } cases[] = {
        {"use-keyboard=\"0\" scrollbar-bg-color=\"#FF445566\"", false, true, true, 0xFF445566u},
        {"v-scrollbar-autohide=\"0\"", true, false, true, 0},
        {"h-scrollbar-autohide=\"0\" use-keyboard=\"1\"", true, true, false, 0},
    };
    const juce::uint32 defaultTrack =
        BuildZoomable("").GetViewport().getVerticalScrollBar().findColour(juce::ScrollBar::backgroundColourId).getARGB();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        ZoomableComponent& z = BuildZoomable(c.attributes);
        CorvaneViewport& viewport = z.GetViewport();
        EXPECT_EQ(viewport.getWantsKeyboardFocus(), c.keyboard);
        EXPECT_EQ(viewport.getVerticalScrollBar().autoHides(), c.verticalAutohide);
        EXPECT_EQ(viewport.getHorizontalScrollBar().autoHides(), c.horizontalAutohide);
        const juce::uint32 track = c.track != 0 ? c.track : defaultTrack;
        for (juce::ScrollBar* bar : {&viewport.getVerticalScrollBar(), &viewport.getHorizontalScrollBar()})
            EXPECT_EQ(bar->findColour(juce::ScrollBar::backgroundColourId).getARGB(), track);
    }
    EXPECT_NE(defaultTrack, 0xFF445566u);
}

TEST_F(ZoomableTest, StretchSnapsToTheWidgetHeightWithinTwoPixels)
{
    struct Case
    {
        int widgetHeight;
        int contentHeight;
    };
    // A 400 x 200 content stretched to the 200 px width is 100 px high before the snap.
    for (const Case& c : {Case{98, 98}, Case{102, 102}, Case{103, 100}, Case{97, 100}})
    {
        Reset();
        ASSERT_TRUE(Build("<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"" +
                          std::to_string(c.widgetHeight) +
                          "\" attached_comp=\"Content\" stretch-width=\"1\" show-scrollbar=\"vertical\">"
                          "<smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"400\" h=\"200\" is-resizing=\"0\" check-bounds=\"0\"/>"
                          "</zoomablecomponent>"))
            << mBuilder->GetLastError();
        auto& z = Get<ZoomableComponent>("Z");
        z.UpdateChildrenBounds();
        EXPECT_EQ(Content(z).getWidth(), 200) << c.widgetHeight;
        EXPECT_EQ(Content(z).getHeight(), c.contentHeight) << c.widgetHeight;
    }
}

// With both bars the stretch leaves room for the vertical one (10 px). Its own rounding does not
// become the next layout's ratio; a size given from outside does.
TEST_F(ZoomableTest, StretchBesideTheVerticalBarKeepsItsRatio)
{
    ASSERT_TRUE(Build("<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"160\" h=\"60\" attached_comp=\"Content\" "
                      "stretch-width=\"1\" scrollbar-width=\"10\">"
                      "<smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"400\" h=\"273\" is-resizing=\"0\" "
                      "check-bounds=\"0\"/></zoomablecomponent>"))
        << mBuilder->GetLastError();
    auto& z = Get<ZoomableComponent>("Z");
    for (int layout = 0; layout < 3; ++layout)
    {
        z.UpdateChildrenBounds();
        EXPECT_EQ(Content(z).getWidth(), 150) << layout;
        EXPECT_EQ(Content(z).getHeight(), 102) << "150 / (400 / 273), layout " << layout;
    }
    z.GetAttachedComponent()->setSize(400, 100);
    z.UpdateChildrenBounds();
    EXPECT_EQ(Content(z).getHeight(), 37) << "the new ratio 4";
}

TEST_F(ZoomableTest, AdaptsItsHeightUpToTheScaledMaximum)
{
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 1.5f;
    mRoot.SetRenderState(&state);
    ZoomableComponent& z = BuildZoomable("adapt-to-children-height=\"1\" max-height=\"40\"");
    z.FitToAttachedComponent();
    EXPECT_EQ(z.getHeight(), 60) << "min(300, 1.5 x 40)";
    mRoot.DeleteAllChildren();
    mRoot.SetRenderState(nullptr);
}

TEST_F(ZoomableTest, ARelayoutKeepsTheScrollProportionUnlessForcedToTheEnd)
{
    ZoomableComponent& z = BuildZoomable("");
    z.GetViewport().setViewPosition(50, 100);
    EXPECT_FLOAT_EQ(z.GetScrollProportion().y, -0.5f);
    z.setSize(200, 150); // the content follows relatively: 400 x 450
    EXPECT_EQ(Content(z).getHeight(), 450);
    EXPECT_EQ(z.GetViewport().getViewPositionY(), 150) << "half of 450 - 150";
    EXPECT_EQ(z.GetViewport().getViewPositionX(), 50);

    ZoomableComponent& end = BuildZoomable("force-scroll-to-end=\"1\"");
    end.setSize(200, 150);
    const CorvaneViewport& viewport = end.GetViewport();
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(400 - viewport.getViewWidth(), 450 - viewport.getViewHeight()))
        << "the bottom-right end";
}

// The attached component may be laid out again only when the UI scale changed.
TEST_F(ZoomableTest, ResizingTheContentOnlyOnAScaleChange)
{
    DeclarativeUI::GLRenderState state;
    mRoot.SetRenderState(&state);
    const struct
    {
        const char* attributes;
        int contentHeight; // after the widget grew to 150 px
    } cases[] = {{"", 450}, {"resize-comp-only-on-scale-factor-changed=\"1\"", 300}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        state.mUIScale = 1.0f;
        ZoomableComponent& z = BuildZoomable(c.attributes);
        z.setSize(200, 150);
        EXPECT_EQ(Content(z).getHeight(), c.contentHeight);
        state.mUIScale = 2.0f;
        z.UpdateChildrenBounds();
        EXPECT_NE(Content(z).getHeight(), 300) << "a new scale lays it out";
    }
    mRoot.DeleteAllChildren();
    mRoot.SetRenderState(nullptr);
}

TEST_F(ZoomableTest, IsScrollingReportsEveryMoveAndZeroOnceAfterHalfASecond)
{
    ZoomableComponent& z = BuildZoomable("");
    std::vector<int> reports;
    auto connection = test::ListenTo<void(int)>(z, "IsScrolling", [&](int v) { reports.push_back(v); });
    z.GetViewport().setViewPosition(0, 20);
    z.GetViewport().setViewPosition(0, 40);
    EXPECT_TRUE(z.IsScrolling());
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_EQ(reports, (std::vector<int>{1, 1})) << "not yet: 500 ms after the last move";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1200);
    EXPECT_EQ(reports, (std::vector<int>{1, 1, 0}));
    EXPECT_FALSE(z.IsScrolling());

    // Content that fits takes no scrollbar room: nothing is reported.
    ZoomableComponent& fits = BuildZoomable("", {}, "w=\"200\" h=\"100\"");
    std::vector<int> none;
    auto quiet = test::ListenTo<void(int)>(fits, "IsScrolling", [&](int v) { none.push_back(v); });
    fits.ScrollAttachedBy(ZoomableComponent::kVertical, -10);
    EXPECT_TRUE(none.empty());
}

TEST_F(ZoomableTest, DragAutoScrollStartsInTheEdgeBandsAndStopsAtTheNextCall)
{
    ZoomableComponent& z = BuildZoomable("");
    CorvaneViewport& viewport = z.GetViewport();
    viewport.setViewPosition(0, 100);
    const auto dragged = Slot<void(int)>(z, "ChildDraggedY");
    dragged(5);
    EXPECT_EQ(z.GetAutoScrollStep(), -10);
    EXPECT_TRUE(z.isTimerRunning(ZoomableComponent::kAutoScrollTimer));
    // 500 ms to start, then 10 px per 20 ms up to the top.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1500);
    EXPECT_EQ(viewport.getViewPositionY(), 0);
    EXPECT_FALSE(z.isTimerRunning(ZoomableComponent::kAutoScrollTimer));

    struct Step
    {
        int y;
        int step;
        bool running;
    };
    z.OnChildDraggedY(50); // back to rest
    for (const Step& s : {Step{50, 0, false}, Step{95, 10, true}, Step{95, 0, false}, Step{95, 10, true},
                          Step{50, 0, false}, Step{5, -10, true}, Step{5, 0, false}})
    {
        dragged(s.y);
        EXPECT_EQ(z.GetAutoScrollStep(), s.step) << s.y;
        EXPECT_EQ(z.isTimerRunning(ZoomableComponent::kAutoScrollTimer), s.running) << s.y;
    }
    z.mouseUp(MouseOn(z, {5.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_FALSE(z.isTimerRunning(ZoomableComponent::kAutoScrollTimer)) << "every mouse-up stops it";
}

// In follow mode the view keeps following a pointer held below the view's bottom band: each tick
// moves the followed y with the view, until the content's end stops it.
TEST_F(ZoomableTest, FollowModeScrollsWithTheDraggedPointerToTheEnd)
{
    ZoomableComponent& z = BuildZoomable("");
    z.mAutoScrollMode = ZoomableComponent::kFollowMode;
    CorvaneViewport& viewport = z.GetViewport();
    viewport.setViewPosition(0, 0);
    Slot<void(int)>(z, "ChildDraggedY")(150);
    EXPECT_EQ(z.GetAutoScrollStep(), 150);
    ASSERT_TRUE(z.isTimerRunning(ZoomableComponent::kAutoScrollTimer));
    z.timerCallback(ZoomableComponent::kAutoScrollTimer);
    const int first = viewport.getViewPositionY();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 100) << "at most 100 px a tick";
    EXPECT_EQ(z.GetAutoScrollStep(), 150 + first) << "the followed y moves with the view";
    for (int tick = 0; tick < 20 && z.isTimerRunning(ZoomableComponent::kAutoScrollTimer); ++tick)
        z.timerCallback(ZoomableComponent::kAutoScrollTimer);
    EXPECT_FALSE(z.isTimerRunning(ZoomableComponent::kAutoScrollTimer)) << "stopped once the view stood still";
    EXPECT_EQ(viewport.getViewPositionY(), 300 - viewport.getViewHeight()) << "followed to the end";
    EXPECT_EQ(viewport.getViewPositionX(), 0) << "the pointer is followed at the middle of the width";
}

TEST_F(ZoomableTest, ATopHeaderFollowsTheHorizontalScrollAndShortensTheVerticalBar)
{
    ZoomableComponent& z = BuildZoomable(
        "", "<zoomableheader title=\"H\" x=\"0\" y=\"0\" w=\"400\" h=\"20\" fixed-edge=\"top\" check-bounds=\"0\"/>");
    auto& header = Get<ZoomableHeader>("H");
    CorvaneViewport& viewport = z.GetViewport();
    EXPECT_EQ(header.getParentComponent(), &viewport);
    EXPECT_EQ(header.GetOwner(), &z);
    ASSERT_EQ(z.GetHeaders().size(), 1u);
    z.UpdateChildrenBounds();
    const auto placement = viewport.GetScrollBarPlacement(true);
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(*placement, (CorvaneViewport::Placement{20, 80}));
    EXPECT_EQ(viewport.getVerticalScrollBar().getY(), 20);
    EXPECT_EQ(viewport.getVerticalScrollBar().getHeight(), 80);

    viewport.setViewPosition(60, 30);
    EXPECT_EQ(header.getBounds(), juce::Rectangle<int>(-60, 0, 400, 20)) << "pinned to the top, scrolled along x";
}

// Every pinned edge: the bar along it is shortened by the header, and the header follows the
// scroll along its own axis, moved off the bar (10 px) that lies on its edge.
TEST_F(ZoomableTest, HeadersOnEveryEdgePlaceTheBarsAndFollowTheScroll)
{
    const struct
    {
        const char* header;
        bool verticalBar;
        CorvaneViewport::Placement placement;
        juce::Rectangle<int> bounds; // with the view at (60, 30)
    } cases[] = {
        {"x=\"0\" y=\"0\" w=\"400\" h=\"20\" fixed-edge=\"top\"", true, {20, 80}, {-60, 0, 400, 20}},
        {"x=\"0\" y=\"80\" w=\"400\" h=\"20\" fixed-edge=\"bottom\"", true, {0, 80}, {-60, 70, 400, 20}},
        {"x=\"0\" y=\"0\" w=\"30\" h=\"300\" fixed-edge=\"left\"", false, {30, 170}, {0, -30, 30, 300}},
        {"x=\"170\" y=\"0\" w=\"30\" h=\"300\" fixed-edge=\"right\"", false, {0, 170}, {160, -30, 30, 300}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.header);
        ZoomableComponent& z = BuildZoomable("scrollbar-width=\"10\"", std::string("<zoomableheader title=\"H\" ") +
                                                                            c.header + " check-bounds=\"0\"/>");
        CorvaneViewport& viewport = z.GetViewport();
        z.UpdateChildrenBounds();
        ASSERT_TRUE(viewport.isVerticalScrollBarShown() && viewport.isHorizontalScrollBarShown());
        const auto placement = viewport.GetScrollBarPlacement(c.verticalBar);
        ASSERT_TRUE(placement.has_value());
        EXPECT_EQ(*placement, c.placement);
        viewport.setViewPosition(60, 30);
        EXPECT_EQ(Get<ZoomableHeader>("H").getBounds(), c.bounds);
    }
}

TEST_F(ZoomableTest, DescriptionReadsAndWritesTheWidget)
{
    ZoomableComponent& z = BuildZoomable("");
    const AttributesDescription& d = z.GetAttributesDescription();
    EXPECT_EQ(d.GetName(), "zoomablecomponent");
    const struct
    {
        const char* name;
        AttributeValue defaultValue;
        AttributeValue given;
    } cases[] = {
        {"scrollbar-width", AttributeValue(int64_t{5}), AttributeValue(int64_t{12})},
        {"scrollbar-color", AttributeValue(juce::Colour(0xff6b6b6fu)), AttributeValue(juce::Colour(0xFF102030u))},
        {"scrollbar-bg-color", AttributeValue(juce::Colour(0x00ffffffu)), AttributeValue(juce::Colour(0xFF405060u))},
        {"zooming", AttributeValue(true), AttributeValue(false)},
        {"stretch-width", AttributeValue(false), AttributeValue(true)},
        {"scroll-x-on-drag", AttributeValue(true), AttributeValue(false)},
        {"adapt-to-children-height", AttributeValue(false), AttributeValue(true)},
        {"adapt-to-children-width", AttributeValue(false), AttributeValue(true)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AttributeInfo& info = d.GetAttributeInfo(c.name);
        EXPECT_TRUE(info.mDefault == c.defaultValue);
        info.mSetter(z, c.given);
        EXPECT_TRUE(info.mGetter(z) == c.given);
    }
    EXPECT_EQ(z.GetScrollbarWidth(), 12);
    EXPECT_TRUE(z.GetAdaptToChildrenHeight() && z.GetAdaptToChildrenWidth());
    for (juce::ScrollBar* bar : {&z.GetViewport().getVerticalScrollBar(), &z.GetViewport().getHorizontalScrollBar()})
    {
        EXPECT_EQ(bar->findColour(juce::ScrollBar::thumbColourId).getARGB(), 0xFF102030u);
        EXPECT_EQ(bar->findColour(juce::ScrollBar::backgroundColourId).getARGB(), 0xFF405060u);
    }
}

TEST(CorvaneViewportWheel, ScrollsOnlyAlongItsAxesAndHandsTheRestToItsParent)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Parent : juce::Component
    {
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
        {
            received.push_back({wheel.deltaX, wheel.deltaY});
        }
        std::vector<juce::Point<float>> received;
    } parent;
    parent.setSize(200, 100);
    CorvaneViewport viewport;
    juce::Component content;
    content.setSize(400, 100);
    viewport.setViewedComponent(&content, false);
    viewport.setBounds(0, 0, 200, 100);
    parent.addAndMakeVisible(viewport);
    // Only horizontal scrolling: no vertical bar, no vertical scrolling without one.
    viewport.SetScrollBarsShown(false, true, false, true);
    ASSERT_FALSE(viewport.CanWheelScrollVertically());
    ASSERT_TRUE(viewport.CanWheelScrollHorizontally());

    struct Case
    {
        juce::ModifierKeys mods;
        float dx, dy;
        int viewX;
        std::vector<juce::Point<float>> passed;
    };
    // 0.1 x 14 x 16 = 22.4: a step of 22 px.
    for (const Case& c : {Case{{}, 0.0f, -0.1f, 0, {{0.0f, -0.1f}}}, Case{juce::ModifierKeys::shiftModifier, 0.0f, -0.1f, 22, {}},
                          Case{{}, -0.1f, 0.0f, 22, {}}, Case{juce::ModifierKeys::ctrlModifier, -0.1f, 0.0f, 0, {{-0.1f, 0.0f}}},
                          Case{{}, -0.1f, -0.1f, 22, {{0.0f, -0.1f}}},
                          Case{{}, -0.001f, 0.0f, 1, {}}}) // 0.22 px: still a step of 1
    {
        viewport.setViewPosition(0, 0);
        parent.received.clear();
        juce::MouseWheelDetails wheel{c.dx, c.dy, false, false, false};
        viewport.mouseWheelMove(MouseOn(viewport, {10.0f, 10.0f}, {10.0f, 10.0f}, c.mods), wheel);
        EXPECT_EQ(viewport.getViewPositionX(), c.viewX) << c.mods.getRawFlags() << " " << c.dx << "," << c.dy;
        EXPECT_EQ(parent.received, c.passed) << c.mods.getRawFlags() << " " << c.dx << "," << c.dy;
    }

    // Both deltas: with both axes scrollable both are used; scrolling only vertically, y moves
    // and the horizontal delta goes on to the parent.
    content.setSize(400, 300);
    struct Both
    {
        bool horizontal;
        juce::Point<int> view;
        std::vector<juce::Point<float>> passed;
    };
    for (const Both& b : {Both{true, {22, 22}, {}}, Both{false, {0, 22}, {{-0.1f, 0.0f}}}})
    {
        viewport.SetScrollBarsShown(false, false, true, b.horizontal);
        ASSERT_EQ(viewport.CanWheelScrollHorizontally(), b.horizontal);
        viewport.setViewPosition(0, 0);
        parent.received.clear();
        juce::MouseWheelDetails wheel{-0.1f, -0.1f, false, false, false};
        viewport.mouseWheelMove(MouseOn(viewport, {10.0f, 10.0f}, {10.0f, 10.0f}), wheel);
        EXPECT_EQ(viewport.getViewPosition(), b.view) << b.horizontal;
        EXPECT_EQ(parent.received, b.passed) << b.horizontal;
    }
}

TEST(CorvaneViewportListeners, AreToldOnceEachInPointerOrder)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Listener : CorvaneViewport::IListener
    {
        void OnVisibleAreaChanged(const juce::Rectangle<int>& area) override { told->push_back({this, area}); }
        std::vector<std::pair<const Listener*, juce::Rectangle<int>>>* told = nullptr;
    };
    std::vector<std::pair<const Listener*, juce::Rectangle<int>>> told;
    Listener pair[2];
    for (Listener& l : pair)
    {
        l.told = &told;
    }
    CorvaneViewport viewport;
    juce::Component content;
    content.setSize(400, 300);
    viewport.setViewedComponent(&content, false);
    viewport.setBounds(0, 0, 200, 100);
    // Added in reverse order, and the second one twice.
    viewport.AddListener(&pair[1]);
    viewport.AddListener(&pair[0]);
    viewport.AddListener(&pair[1]);
    told.clear();
    viewport.setViewPosition(30, 40);
    const juce::Rectangle<int> area(30, 40, viewport.getViewWidth(), viewport.getViewHeight());
    const std::vector<std::pair<const Listener*, juce::Rectangle<int>>> expected{{&pair[0], area}, {&pair[1], area}};
    EXPECT_EQ(told, expected);
}

TEST_F(ZoomableTest, BadElementsGiveTheirTexts)
{
    struct Case
    {
        std::string body;
        std::string error;
    };
    const std::string content = "<smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    const std::string open = "<zoomablecomponent title=\"Z\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" ";
    for (const Case& c : {
             Case{open + ">" + content + "</zoomablecomponent>", "Attribute (attached_comp) required not defined"},
             Case{open + "attached_comp=\"Content\" controller_comp=\"C\">" + content + "</zoomablecomponent>",
                  "Zoomable Z uses deprecated attribute controller_comp"},
             Case{open + "attached_comp=\"Content\" adapt-to-children-height=\"1\" adapt-to-children-width=\"1\">" +
                      content + "</zoomablecomponent>",
                  "Z : A zoomable comp can't adapt to children both width and height."},
             Case{open + "attached_comp=\"Nope\">" + content + "</zoomablecomponent>",
                  "ZoomableComponent Z : undefined attached_comp Nope"},
             Case{open + "attached_comp=\"Content\">" + content +
                      "<zoomableheader title=\"H\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></zoomablecomponent>",
                  "H : A zoomable header must have fixed-edge attribute."},
             Case{open + "attached_comp=\"Content\">" + content +
                      "<zoomableheader title=\"H\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" fixed-edge=\"Top\"/>"
                      "</zoomablecomponent>",
                  "H : zoomable header fixed-edge attribute should be one of \"top\", \"bottom\", \"left\", "
                  "\"right\"."},
             Case{"<smartcomponent title=\"P\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"><zoomableheader title=\"H\" x=\"0\" "
                  "y=\"0\" w=\"10\" h=\"10\" fixed-edge=\"top\"/></smartcomponent>",
                  "Parent of ZoomableHeader should be a ZoomableComponent"}})
    {
        const std::string error = BuildError(c.body);
        EXPECT_NE(error.find(c.error), std::string::npos) << "expected: " << c.error << "\ngot: " << error;
    }
}

// At a UI scale other than 1 the headers are placed from their declared position and size,
// scaled: never from the laid-out bounds divided back, which rounds (30 x 1.1 = 33 -> 29).
TEST_F(ZoomableTest, HeadersAtAScaleUseTheirDeclaredPosition)
{
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 1.1f;
    mRoot.SetRenderState(&state);
    const struct
    {
        const char* header;
        juce::Rectangle<int> bounds; // with the view at (60, 30); t is taken off the bar's edge
        bool offTheBarX, offTheBarY;
    } cases[] = {
        {"x=\"0\" y=\"0\" w=\"400\" h=\"20\" fixed-edge=\"top\"", {-60, 0, 440, 22}, false, false},
        {"x=\"0\" y=\"80\" w=\"400\" h=\"20\" fixed-edge=\"bottom\"", {-60, 88, 440, 22}, false, true},
        {"x=\"0\" y=\"0\" w=\"30\" h=\"300\" fixed-edge=\"left\"", {0, -30, 33, 330}, false, false},
        {"x=\"170\" y=\"0\" w=\"30\" h=\"300\" fixed-edge=\"right\"", {187, -30, 33, 330}, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.header);
        ZoomableComponent& z = BuildZoomable("scrollbar-width=\"10\"", std::string("<zoomableheader title=\"H\" ") +
                                                                            c.header + " check-bounds=\"0\"/>");
        CorvaneViewport& viewport = z.GetViewport();
        z.UpdateChildrenBounds();
        ASSERT_TRUE(viewport.isVerticalScrollBarShown() && viewport.isHorizontalScrollBarShown());
        viewport.setViewPosition(60, 30);
        const int t = viewport.getScrollBarThickness();
        EXPECT_EQ(Get<ZoomableHeader>("H").getBounds(),
                  c.bounds.translated(c.offTheBarX ? -t : 0, c.offTheBarY ? -t : 0));
    }
    mRoot.DeleteAllChildren();
    mRoot.SetRenderState(nullptr);
}

// The showing state reaches the attached component once each time, though it now lives in the
// viewport.
TEST_F(ZoomableTest, TheShowingStateIsPassedOnToTheAttachedComponentOnce)
{
    ZoomableComponent& z = BuildZoomable("");
    std::vector<int> shown;
    const auto connection = test::ListenTo<void(int)>(*z.GetAttachedComponent(), "IsShown",
                                                      [&shown](int v) { shown.push_back(v); });
    z.ShowingStateChanged(true);
    z.ShowingStateChanged(false);
    EXPECT_EQ(shown, (std::vector<int>{1, 0}));
}

// The width fit: min(attached width, scale x max width), recorded as the widget's layout in its
// parent; and every way the fit is run again.
TEST_F(ZoomableTest, AdaptsItsWidthUpToTheScaledMaximumOnEveryTrigger)
{
    DeclarativeUI::GLRenderState state;
    state.mUIScale = 1.5f;
    mRoot.SetRenderState(&state);
    const struct
    {
        const char* name;
        std::function<void(ZoomableComponent&)> run;
    } cases[] = {
        {"FitToAttachedComponent", [](ZoomableComponent& z) { z.FitToAttachedComponent(); }},
        {"setVisible", [](ZoomableComponent& z) { z.setVisible(true); }},
        {"ShowingStateChanged", [](ZoomableComponent& z) { z.ShowingStateChanged(true); }},
        {"RefreshLayout", [](ZoomableComponent& z) { z.RefreshLayout(); }},
        {"onSmartComponentResized", [](ZoomableComponent& z) { z.onSmartComponentResized(z.GetAttachedComponent()); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZoomableComponent& z = BuildZoomable("adapt-to-children-width=\"1\" max-width=\"40\"");
        z.setSize(90, z.getHeight());
        ASSERT_EQ(z.getWidth(), 90);
        ASSERT_GT(z.GetAttachedComponent()->getWidth(), 60);
        c.run(z);
        EXPECT_EQ(z.getWidth(), 60) << "min(attached width, 1.5 x 40)";
        auto* parent = dynamic_cast<DeclarativeUI::SmartComponent*>(z.getParentComponent());
        ASSERT_NE(parent, nullptr);
        const auto record = parent->GetChildLayoutSizes(&z);
        ASSERT_TRUE(record.has_value());
        EXPECT_DOUBLE_EQ(record->mScaledWidth, 40.0) << "the parent lays it out at the fitted width";
    }
    mRoot.DeleteAllChildren();
    mRoot.SetRenderState(nullptr);
}

} // namespace
