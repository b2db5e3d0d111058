// The focus overlay's geometry without an OpenGL context: holes kept inside the edge margin,
// the dimmed region around them, the badge text colour, tooltips placed at their zone and
// shown on hover, the zones limited to the current one while a popup is open, the hit test and
// an overlay of no size; zones clipped by their parent, and the overlay over a scrolling main
// viewport.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/Tutorials/TutoFocusComponent.h"
#include "jucecorvanelib/src/Tutorials/TutoOverlayTools.h"
#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoViewportFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"
#include "jucecorvanelib/src/widgets/panels/ATopLevelComponent.h"

#include "basictools/common/CException.h"
#include "basictools/xml/XmlTools.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using DeclarativeUI::MouseOn;
using DeclarativeUI::SmartComponent;

namespace
{

class TutoOverlayTest : public ::testing::Test
{
protected:
    TutoOverlayTest()
    {
        UseTreeWithShippedFonts(mTree);
        mRoot.setBounds(0, 0, 400, 300);
        mShared.mRootComponent = &mRoot;
        mOverlay = std::make_unique<TutoFocusComponent>("Tutorial_Focus", mShared);
        mRoot.addAndMakeVisible(*mOverlay);
        mOverlay->setBounds(0, 0, 400, 300);
    }
    ~TutoOverlayTest() override
    {
        mOverlay.reset();
    }
    /// A knob at (100, 100, 30, 30) and the side panel's tabs down the right edge, both on the
    /// root; the overlay loaded and shown over them.
    void PlaceKnobAndSideTabs(SmartComponent& knob, SmartComponent& tabs)
    {
        mRoot.addAndMakeVisible(knob);
        mRoot.addAndMakeVisible(tabs);
        knob.setBounds(100, 100, 30, 30);
        tabs.setBounds(380, 0, 20, 300);
        mShared.mComponents["SidePanel Tabs Container"] = &tabs;
        mOverlay->UpdateAfterChildrenLoading();
        mOverlay->setVisible(true);
    }
    /// A step zone without parent, at its screen rectangle.
    TutoZone& AddZone(const std::string& id, juce::Rectangle<int> rect)
    {
        TutoZone zone(id, rect);
        zone.Scale(1.0f);
        mOverlay->mZones.push_back(zone);
        return mOverlay->mZones.back();
    }
    std::vector<juce::Rectangle<int>> Holes() const
    {
        return {mOverlay->GetHoles().begin(), mOverlay->GetHoles().end()};
    }

    TempTree mTree;
    DeclarativeUI::SShared mShared;
    SmartComponent mRoot{"root"};
    std::unique_ptr<TutoFocusComponent> mOverlay;
};

TEST_F(TutoOverlayTest, HolesKeepInsideTheEdgeMargin)
{
    struct Case
    {
        juce::Rectangle<int> rect;
        juce::Rectangle<int> hole;
    };
    const Case cases[] = {
        {{2, 50, 40, 30}, {4, 50, 38, 30}},       // x 2 becomes 4, 2 narrower
        {{360, 50, 40, 30}, {360, 50, 36, 30}},   // reaching the right edge loses 4 more
        {{0, 0, 400, 300}, {4, 4, 392, 292}},     // all four edges
        {{100, 296, 20, 10}, {100, 296, 20, 6}},  // past the bottom edge
        {{10, 10, 0, 5}, {}},                     // no width: ignored
    };
    for (const Case& c : cases)
    {
        mOverlay->mZones.clear();
        mOverlay->setVisible(true);
        AddZone("", c.rect);
        mOverlay->UpdateFocusGeometry();
        SCOPED_TRACE(c.rect.toString().toStdString());
        if (c.hole.isEmpty())
            EXPECT_TRUE(Holes().empty());
        else
            EXPECT_EQ(Holes(), std::vector<juce::Rectangle<int>>{c.hole});
    }
    // The dimmed region is the overlay minus the holes, with an outline around them.
    mOverlay->mZones.clear();
    AddZone("", {100, 100, 50, 40});
    mOverlay->UpdateFocusGeometry();
    EXPECT_FALSE(mOverlay->GetDimRegion().containsPoint(juce::Point<int>(120, 120)));
    EXPECT_TRUE(mOverlay->GetDimRegion().containsPoint(juce::Point<int>(10, 10)));
    EXPECT_FALSE(mOverlay->GetOutlines().empty());
}

TEST_F(TutoOverlayTest, TheBadgeTextIsBlackOnlyOnABrightFocusColour)
{
    EXPECT_EQ(TutoFocusComponent::TextColourFor(juce::Colour(0xFFE5E5E5u)), juce::Colours::white) << "229/255 < 0.9";
    EXPECT_EQ(TutoFocusComponent::TextColourFor(juce::Colour(0xFF0000E6u)), juce::Colours::black) << "230/255 > 0.9";
    EXPECT_EQ(mOverlay->GetFocusColour(), juce::Colour(0xFFFFFF00u)) << "opaque yellow by default";
    EXPECT_EQ(TutoFocusComponent::TextColourFor(juce::Colour(0xFFFFFF00u)), juce::Colours::black);
    mOverlay->UpdateAfterChildrenLoading();
    EXPECT_EQ(mOverlay->GetTextColour(), juce::Colours::black);
}

TEST_F(TutoOverlayTest, HoveringAZoneShowsItsTooltipsWhichAvoidTheTop)
{
    mOverlay->UpdateAfterChildrenLoading();
    mOverlay->setVisible(true);
    AddZone("1", {50, 0, 100, 60});
    AddZone("2", {200, 100, 100, 60});
    AddZone("3", {50, 200, 100, 60});
    mOverlay->mTooltips["1"].emplace_back("1", "Attached\nhint");
    mOverlay->mTooltips["3"].emplace_back("3", "Above");
    mOverlay->UpdateFocusGeometry();

    EXPECT_FALSE(mOverlay->hitTest(60, 10)) << "a hole lets the click through";
    EXPECT_TRUE(mOverlay->IsTooltipsShown());
    EXPECT_EQ(mOverlay->GetCurrentZoneId(), "1");
    const TutoTooltip& below = mOverlay->mTooltips["1"][0];
    const int halfBadge = static_cast<int>(mOverlay->GetBadgeSize() / 2.0f);
    EXPECT_EQ(below.scaledBounds.getY(), 60 + halfBadge) << "no room above the zone: below it";
    EXPECT_EQ(below.scaledBounds.getX(), 50);
    EXPECT_EQ(below.scaledBounds.getWidth(), 100);
    EXPECT_GT(below.scaledBounds.getHeight(), 0);
    EXPECT_FALSE(mOverlay->GetDimRegion().containsPoint(below.scaledBounds.getCentre())) << "a shown tooltip is lit";

    EXPECT_FALSE(mOverlay->hitTest(210, 110));
    EXPECT_FALSE(mOverlay->IsTooltipsShown()) << "zone 2 has no tooltips";
    EXPECT_EQ(mOverlay->GetCurrentZoneId(), "1");
    EXPECT_FALSE(mOverlay->hitTest(60, 210));
    const TutoTooltip& above = mOverlay->mTooltips["3"][0];
    EXPECT_EQ(above.scaledBounds.getBottom(), 200 - halfBadge);
    EXPECT_TRUE(mOverlay->hitTest(5, 290)) << "the dimmed area takes the click";
}

TEST_F(TutoOverlayTest, AnOpenPopupLimitsTheZonesToTheCurrentOneAndIsLit)
{
    auto popup = std::make_unique<ATopLevelComponent>("Popup", std::uint8_t{0});
    mRoot.addChildComponent(*popup);
    popup->setBounds(300, 200, 80, 60);
    popup->setVisible(false);
    mOverlay->UpdateAfterChildrenLoading();
    mOverlay->WatchTopLevelComponents();
    ASSERT_EQ(mOverlay->GetTopLevelComponents().size(), 1u);
    mOverlay->setVisible(true);
    AddZone("1", {50, 50, 100, 60});
    AddZone("2", {200, 50, 50, 60});
    mOverlay->mTooltips["1"].emplace_back("1", "One");
    mOverlay->mTooltips["2"].emplace_back("2", "Two");
    mOverlay->UpdateFocusGeometry();
    mOverlay->hitTest(60, 60);
    ASSERT_EQ(mOverlay->GetCurrentZoneId(), "1");

    popup->setVisible(true);
    mOverlay->UpdateFocusGeometry();
    EXPECT_TRUE(mOverlay->IsCurrentZoneOnly());
    EXPECT_FALSE(mOverlay->hitTest(310, 210)) << "the popup is clickable";
    mOverlay->hitTest(210, 60);
    EXPECT_EQ(mOverlay->GetCurrentZoneId(), "1") << "only the current zone hovers";
    EXPECT_TRUE(mOverlay->IsTooltipsShown());
    popup.reset();
    EXPECT_TRUE(mOverlay->GetTopLevelComponents().empty()) << "a deleted popup is forgotten";
}

TEST_F(TutoOverlayTest, FocusedComponentsAndTheSidePanelTabsAreHoles)
{
    SmartComponent knob("Knob");
    SmartComponent tabs("SidePanel Tabs Container");
    PlaceKnobAndSideTabs(knob, tabs);
    mOverlay->SetFocusedComponents({&knob});
    EXPECT_FALSE(mOverlay->hitTest(110, 110));
    EXPECT_FALSE(mOverlay->hitTest(390, 150)) << "the side tabs stay clickable";
    EXPECT_TRUE(mOverlay->hitTest(200, 200));
    mOverlay->SetFocusedComponents({});
    EXPECT_TRUE(mOverlay->hitTest(110, 110));
}

TEST_F(TutoOverlayTest, TheKeyboardIsDimmedWhileTheOverlayShows)
{
    const juce::Colour own(0xFF123456u);
    SmartComponent keyboard("Keyboard");
    keyboard.SetBackgroundColour(own);
    mShared.mComponents["Keyboard"] = &keyboard;
    mOverlay->setVisible(false);
    mOverlay->UpdateAfterChildrenLoading();
    EXPECT_EQ(mOverlay->GetSavedKeyboardColour(), own);
    mOverlay->setVisible(true);
    EXPECT_EQ(keyboard.Background().GetColour(), juce::Colour(0x64000000u)) << "black at alpha 100";
    mOverlay->setVisible(false);
    EXPECT_EQ(keyboard.Background().GetColour(), own);
    mOverlay.reset();
}

TEST_F(TutoOverlayTest, AnOverlayOfNoSizeDimsNothing)
{
    mOverlay->setBounds(0, 0, 0, 300);
    mOverlay->setVisible(true);
    AddZone("", {10, 10, 20, 20});
    mOverlay->UpdateFocusGeometry();
    EXPECT_TRUE(mOverlay->GetDimRegion().isEmpty());
    // Hidden, it computes nothing.
    mOverlay->setBounds(0, 0, 400, 300);
    mOverlay->setVisible(false);
    mOverlay->UpdateFocusGeometry();
    EXPECT_TRUE(mOverlay->GetDimRegion().isEmpty());
}

// The overlay's own image: a badge with the zone id at the top left of each zone tall enough
// for it, none for a zone without id or, while a popup is open, for another zone than the
// current one; the shown tooltips as boxes in the focus colour.
TEST_F(TutoOverlayTest, BadgesAndShownTooltipsArePaintedInTheFocusColour)
{
    mOverlay->UpdateAfterChildrenLoading();
    mOverlay->setVisible(true);
    const juce::Colour yellow(0xFFFFFF00u);
    const auto paint = [this]
    {
        juce::Image image(juce::Image::ARGB, 400, 300, true);
        juce::Graphics g(image);
        mOverlay->DrawComponent(g);
        return image;
    };
    struct Case
    {
        const char* id;
        int height;
        bool badge;
    };
    // The badge is 40 x 40 at scale 1, from (97, 57); (130, 90) lies in it, away from the id's
    // glyph, and inside the zone's hole.
    const Case cases[] = {{"7", 80, true}, {"7", 41, true}, {"7", 40, false}, {"", 80, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("id \"") + c.id + "\", height " + std::to_string(c.height));
        mOverlay->mZones.clear();
        AddZone(c.id, {100, 60, 120, c.height});
        mOverlay->UpdateFocusGeometry();
        ASSERT_FLOAT_EQ(mOverlay->GetBadgeSize(), 40.0f);
        const juce::Colour pixel = paint().getPixelAt(130, 90);
        if (c.badge)
            EXPECT_EQ(pixel, yellow);
        else
            EXPECT_EQ(pixel.getAlpha(), 0) << "the hole is left clear";
    }

    // A tooltip shown on hover: its box is filled, where the dimming was.
    mOverlay->mZones.clear();
    AddZone("7", {100, 100, 120, 80});
    mOverlay->mTooltips["7"].emplace_back("7", "Hi");
    mOverlay->UpdateFocusGeometry();
    mOverlay->hitTest(150, 150);
    ASSERT_TRUE(mOverlay->IsTooltipsShown());
    const TutoZone::Rect box = mOverlay->mTooltips["7"][0].scaledBounds;
    ASSERT_GT(box.getHeight(), 8);
    const juce::Point<int> inBox(box.getX() + 4, box.getCentreY());
    EXPECT_EQ(paint().getPixelAt(inBox.x, inBox.y), yellow);
    mOverlay->hitTest(300, 250);
    ASSERT_FALSE(mOverlay->IsTooltipsShown());
    EXPECT_EQ(paint().getPixelAt(inBox.x, inBox.y).getAlpha(), 0x64) << "dimmed again";

    // An open popup: only the current zone keeps its badge.
    auto popup = std::make_unique<ATopLevelComponent>("Popup", std::uint8_t{0});
    mRoot.addChildComponent(*popup);
    popup->setBounds(300, 200, 80, 60);
    mOverlay->WatchTopLevelComponents();
    popup->setVisible(true);
    AddZone("8", {100, 20, 80, 60});
    mOverlay->UpdateFocusGeometry();
    ASSERT_TRUE(mOverlay->IsCurrentZoneOnly());
    ASSERT_EQ(mOverlay->GetCurrentZoneId(), "7");
    const juce::Image image = paint();
    EXPECT_EQ(image.getPixelAt(130, 130), yellow) << "the current zone's badge";
    EXPECT_NE(image.getPixelAt(132, 24), yellow) << "no badge for zone 8";
    popup.reset();
}

// Layout notifications leave the geometry to the next frame; the overlay's relayout and a resize
// of the side tabs also forget the last view position.
TEST_F(TutoOverlayTest, LayoutNotificationsMarkTheGeometryForTheNextFrame)
{
    SmartComponent knob("Knob");
    SmartComponent tabs("SidePanel Tabs Container");
    PlaceKnobAndSideTabs(knob, tabs);
    AddZone("1", {10, 20, 30, 40});
    mOverlay->SetFocusedComponents({&knob});

    struct Case
    {
        const char* what;
        std::function<void()> notify;
        bool forgetsViewY;
    };
    const Case cases[] = {
        {"a focused component moved", [&] { knob.setTopLeftPosition(110, 100); }, false},
        {"a focused component asked to hide", [&] { knob.setVisible(false); }, false},
        {"the side tabs resized", [&] { tabs.setSize(20, 280); }, true},
        {"the overlay laid out", [&] { mOverlay->UpdateChildrenBounds(); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mOverlay->UpdateFocusGeometry();
        ASSERT_FALSE(mOverlay->IsGeometryDirty());
        mOverlay->mLastViewY = 7;
        c.notify();
        EXPECT_TRUE(mOverlay->IsGeometryDirty());
        EXPECT_EQ(mOverlay->mLastViewY, c.forgetsViewY ? 0 : 7);
    }
    mOverlay->UpdateFocusGeometry();
    knob.setSize(40, 40);
    EXPECT_FALSE(mOverlay->IsGeometryDirty()) << "only the side tabs' resize counts";
}

TEST_F(TutoOverlayTest, ZonesAreRescaledOnlyWhenTheGuiScaleChanged)
{
    using Rect = TutoZone::Rect;
    DeclarativeUI::GLRenderState state;
    mOverlay->SetRenderState(&state);
    AddZone("1", {10, 20, 30, 40});
    mOverlay->mTooltips["1"].emplace_back("1", Rect(5, 6, 7, 1), "Hint");
    mOverlay->mTooltips["1"][0].Scale(1.0f);

    state.mUIScale = 2.0f;
    mOverlay->RescaleZones();
    EXPECT_EQ(mOverlay->mZones[0].scaledBounds, Rect(20, 40, 60, 80));
    EXPECT_EQ(mOverlay->mTooltips["1"][0].scaledBounds, Rect(10, 12, 14, 2));

    mOverlay->mZones[0].scaledBounds = Rect(1, 2, 3, 4);
    mOverlay->RescaleZones();
    EXPECT_EQ(mOverlay->mZones[0].scaledBounds, Rect(1, 2, 3, 4)) << "the same scale leaves them";
    mOverlay->UpdateChildrenBounds();
    EXPECT_EQ(mOverlay->mZones[0].scaledBounds, Rect(1, 2, 3, 4));

    state.mUIScale = 1.5f;
    mOverlay->UpdateChildrenBounds();
    EXPECT_EQ(mOverlay->mZones[0].scaledBounds, Rect(15, 30, 45, 60)) << "a relayout at a new scale remakes them";
    mOverlay->SetRenderState(nullptr);
}

} // namespace

namespace
{

// A zone placed against a panel: the panel's bottom clips it, and its tooltips follow the
// clipped rectangle, not the file's.
TEST_F(TutoOverlayTest, AZoneClippedByItsParentPlacesItsTooltipsAtTheClippedEdge)
{
    SmartComponent panel("Panel");
    mRoot.addAndMakeVisible(panel);
    panel.setBounds(0, 0, 400, 200);
    mOverlay->UpdateAfterChildrenLoading();
    mOverlay->setVisible(true);
    TutoZone& zone = AddZone("1", {10, 0, 100, 250});
    zone.offsetY = 20;
    zone.parentId = "Panel";
    zone.parentComponent = &panel;
    mOverlay->mTooltips["1"].emplace_back("1", "Attached");
    mOverlay->mTooltips["1"].emplace_back("1", juce::Rectangle<int>(10, -40, 100, 1), "Placed");
    mOverlay->mTooltips["1"].emplace_back("1", juce::Rectangle<int>(10, 60, 100, 1), "Lower");
    for (TutoTooltip& tooltip : mOverlay->mTooltips["1"])
        tooltip.Scale(1.0f);
    mOverlay->UpdateFocusGeometry();

    EXPECT_EQ(mOverlay->mZones[0].placedBounds, juce::Rectangle<int>(10, 20, 100, 180)) << "cut at the panel's bottom";
    EXPECT_EQ(Holes(), std::vector<juce::Rectangle<int>>{juce::Rectangle<int>(10, 20, 100, 180)});
    const std::vector<TutoTooltip>& tooltips = mOverlay->mTooltips["1"];
    EXPECT_EQ(tooltips[1].scaledBounds.getY(), 20 - 40) << "40 above the zone's placed top";
    EXPECT_EQ(tooltips[1].parentId, "Panel");
    EXPECT_EQ(tooltips[2].scaledBounds.getY(), 20 + 180 - 250 + 60)
        << "below the zone's file top: from the clipped bottom, less the zone's height";

    EXPECT_FALSE(mOverlay->hitTest(50, 100));
    ASSERT_TRUE(mOverlay->IsTooltipsShown());
    const int halfBadge = static_cast<int>(mOverlay->GetBadgeSize() / 2.0f);
    EXPECT_EQ(tooltips[0].scaledBounds.getY(), 200 + halfBadge) << "no room above: below the clipped bottom";
    EXPECT_FALSE(mOverlay->GetDimRegion().containsPoint(tooltips[0].scaledBounds.getCentre()));
}

// The overlay over a scrolling main viewport, built from GUI XML: zones without parent move with
// the view, focused components inside it are found there, its scroll bar stays clickable, and a
// viewport that lost its content leaves its zones where they are.
class TutoOverlayViewportTest : public test::TutoViewportFixture
{
protected:
    TutoOverlayViewportTest() : TutoViewportFixture({"gui"}) {}
    bool BuildWith(const std::string& viewport)
    {
        return Build(R"(<tuto_focus_component title="Tutorial_Focus" x="0" y="0" w="400" h="300" viewport=")" +
                         viewport + R"("/>)",
                     R"(<smartcomponent title="Knob" x="20" y="300" w="40" h="40"/>)");
    }
    TutoFocusComponent& Overlay()
    {
        return dynamic_cast<TutoFocusComponent&>(*mBuilder->FindComponent("Tutorial_Focus"));
    }
};

TEST_F(TutoOverlayViewportTest, AViewportMustExistAndOnlyAZoomableOneIsFollowed)
{
    EXPECT_FALSE(BuildWith("Nowhere"));
    EXPECT_NE(mBuilder->GetLastError().find("Tutorial_Focus: viewport comp Nowhere not found."), std::string::npos)
        << mBuilder->GetLastError();
    ASSERT_TRUE(BuildWith("Side")) << mBuilder->GetLastError();
    EXPECT_EQ(Overlay().GetViewport(), nullptr) << "another class is ignored";
    ASSERT_TRUE(BuildWith("Main Viewport")) << mBuilder->GetLastError();
    EXPECT_EQ(Overlay().GetViewport(), &Viewport());
}

TEST_F(TutoOverlayViewportTest, TheFocusColourAndTheWheelOverTheOverlay)
{
    ASSERT_TRUE(Build(R"(<tuto_focus_component title="Tutorial_Focus" x="0" y="0" w="400" h="300"
                                                viewport="Main Viewport" focus-color="#FF112233"/>)"))
        << mBuilder->GetLastError();
    TutoFocusComponent& overlay = Overlay();
    EXPECT_EQ(overlay.GetFocusColour(), juce::Colour(0xFF112233u));
    overlay.setVisible(true);
    ASSERT_EQ(Viewport().GetViewport().getViewPositionY(), 0);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -1.0f;
    const juce::MouseEvent event = MouseOn(overlay, {100.0f, 100.0f}, {100.0f, 100.0f}, juce::ModifierKeys());
    overlay.mouseWheelMove(event, wheel);
    EXPECT_GT(Viewport().GetViewport().getViewPositionY(), 0) << "the wheel scrolls the viewport's content";
}

TEST_F(TutoOverlayViewportTest, ZonesAndFocusedComponentsFollowTheScrolledView)
{
    ASSERT_TRUE(BuildWith("Main Viewport")) << mBuilder->GetLastError();
    TutoFocusComponent& overlay = Overlay();
    overlay.setVisible(true);
    TutoZone zone("", {100, 120, 50, 40});
    zone.Scale(1.0f);
    overlay.mZones = {zone};
    auto* knob = mBuilder->FindComponent("Knob");
    overlay.SetFocusedComponents({knob});
    const auto holes = [&] { return std::vector<juce::Rectangle<int>>(overlay.GetHoles().begin(), overlay.GetHoles().end()); };
    EXPECT_TRUE(overlay.GetHoles().containsRectangle({100, 120, 50, 40}));
    EXPECT_FALSE(overlay.GetHoles().intersectsRectangle({20, 200, 40, 100})) << "the knob lies below the view";

    // The viewport's "IsScrolling" alone brings the overlay's geometry up to date.
    Viewport().GetViewport().setViewPosition(0, 150);
    // Moved up by 150 to y -30, then kept inside the edge margin.
    EXPECT_TRUE(overlay.GetHoles().containsRectangle({100, 4, 50, 6})) << "the zone moved up with the view";
    EXPECT_FALSE(overlay.GetHoles().containsPoint(juce::Point<int>(120, 140)));
    EXPECT_TRUE(overlay.GetHoles().containsRectangle({20, 150, 40, 40})) << "the knob, scrolled into view";

    // The scroll bar takes the mouse; the dimmed rest does not let it through.
    juce::ScrollBar& bar = Viewport().GetViewport().getVerticalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    const juce::Point<int> onBar = overlay.getLocalPoint(&bar, bar.getLocalBounds().getCentre());
    EXPECT_FALSE(overlay.hitTest(onBar.x, onBar.y));
    EXPECT_TRUE(overlay.hitTest(200, 250));

    // A step zone placed against the viewport follows its content; one whose top scrolled out
    // of view is cut at the viewport's top.
    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> placed[] = {
        {{200, 250, 40, 40}, {200, 100, 40, 40}},
        {{200, 120, 40, 60}, {200, 4, 40, 26}}, // at y 0, 30 high, then inside the edge margin
    };
    overlay.SetFocusedComponents({});
    for (const auto& [screen, hole] : placed)
    {
        TutoZone inView("1", screen);
        inView.Scale(1.0f);
        inView.parentId = "Main Viewport";
        inView.parentComponent = &Viewport();
        overlay.mZones = {inView};
        overlay.UpdateFocusGeometry();
        EXPECT_EQ(holes(), std::vector<juce::Rectangle<int>>{hole}) << screen.toString();
    }

    // A viewport without content: its zones stay at their screen rectangles.
    TutoZone anchored("1", {200, 50, 40, 40});
    anchored.Scale(1.0f);
    anchored.parentId = "Main Viewport";
    anchored.parentComponent = &Viewport();
    overlay.mZones = {anchored};
    overlay.SetFocusedComponents({});
    Viewport().GetViewport().setViewedComponent(nullptr, false);
    EXPECT_NO_THROW(overlay.UpdateFocusGeometry());
    EXPECT_EQ(holes(), std::vector<juce::Rectangle<int>>{juce::Rectangle<int>(200, 50, 40, 40)});
}

/// Counts the wheel moves that reach it.
class TutoWheelRecorder : public juce::Component
{
public:
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++mMoves; }
    int mMoves = 0;
};

// Without a viewport's content to scroll, the wheel goes to the overlay's parent.
TEST_F(TutoOverlayViewportTest, WithoutViewportContentTheWheelGoesToTheParent)
{
    ASSERT_TRUE(BuildWith("Main Viewport")) << mBuilder->GetLastError();
    TutoFocusComponent& overlay = Overlay();
    juce::Component* const parent = overlay.getParentComponent();
    ASSERT_NE(parent, nullptr);
    TutoWheelRecorder recorder;
    recorder.setBounds(0, 0, 400, 300);
    recorder.addAndMakeVisible(overlay);
    Viewport().GetViewport().setViewedComponent(nullptr, false);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -1.0f;
    overlay.mouseWheelMove(MouseOn(overlay, {100.0f, 100.0f}, {100.0f, 100.0f}, juce::ModifierKeys()), wheel);
    EXPECT_EQ(recorder.mMoves, 1);
    parent->addChildComponent(overlay);
}

// An overlay that has no "ViewportScrolled" slot cannot follow the viewport: the connection's
// refusal is raised with the overlay's name and the source given.
TEST_F(TutoOverlayViewportTest, AnOverlayThatCannotFollowTheViewportIsRefused)
{
    ASSERT_TRUE(BuildWith("Main Viewport")) << mBuilder->GetLastError();
    XmlDom document;
    XmlNode* element = CreateXmlNode(document, "tuto_focus_component", nullptr);
    AppendXmlAttribute(document, element, "viewport", "Main Viewport");
    SmartComponent slotless("Slotless");
    bool otherClass = true;
    try
    {
        ReadTutoViewport(element, "Slotless", mBuilder->GetShared(), slotless, otherClass, "the/overlay");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind(
                      "Slotless: can't connect to signal IsScrolling of zoomable Main Viewport(the/overlay:", 0),
                  0u)
            << error.what();
    }
    EXPECT_FALSE(otherClass);
}

} // namespace
