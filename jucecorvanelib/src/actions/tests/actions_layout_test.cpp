// The "layout" action built by the real builder: how lengths are shared, placed, rounded and
// bounded, how hidden items and resized items are handled, and the refused documents.

#include "jucecorvanelib/src/DeclarativeUI/GLRenderState.h"
#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/actions/Layout.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;

namespace
{

/// A container "box" of 100 x `height` holding items "a", "b", "c" of the given heights.
std::string Box(int height, std::vector<int> heights)
{
    // The items all start at y = 0, so any other position seen later was set by the layout.
    std::string text = R"(<smartcomponent title="box" x="0" y="0" w="100" h=")" + std::to_string(height) + R"(">)";
    // There are three titles, so `heights` may hold at most three entries. With fewer, the later
    // titles are simply not created, and Placements, which asks for all three, cannot be used.
    const char* names[] = {"a", "b", "c"};
    for (std::size_t i = 0; i < heights.size(); ++i)
        text += R"(<smartcomponent title=")" + std::string(names[i]) + R"(" x="0" y="0" w="100" h=")" +
                std::to_string(heights[i]) + R"("/>)";
    return text + "</smartcomponent>";
}

// Without a "horizontal" attribute the layout stacks its items from top to bottom, so an item's
// length is its height and the cross size is its width.
std::string VerticalLayout(const std::string& attributes, const std::string& items)
{
    return R"(<layout title="l" component="box" )" + attributes + ">" + items + "</layout>";
}

// The items are listed in the order in which they are stacked, which the expected placements below
// depend on.
const std::string kThreeItems =
    R"(<smartcomponent title="a"/><smartcomponent title="b"/><smartcomponent title="c"/>)";

// An item's top edge inside the container and its height. The defaulted comparison lets whole
// vectors of placements be checked at once.
struct Placement
{
    int y;
    int h;
    bool operator==(const Placement&) const = default;
};

// Reads the real components, not the layout's stored lengths, so the results are whole pixels
// after rounding.
std::vector<Placement> Placements(PagesGui& gui)
{
    std::vector<Placement> result;
    for (const char* name : {"a", "b", "c"})
        result.push_back({gui.Component(name).getY(), gui.Component(name).getHeight()});
    return result;
}

// GoogleTest finds this function through the type's namespace and uses it to print readable values
// when a comparison fails.
void PrintTo(const Placement& p, std::ostream* os)
{
    *os << "(y " << p.y << ", h " << p.h << ")";
}

// With a fixed height the container keeps its size and the items are stretched to fill it, each in
// proportion to its own height.
TEST(LayoutSharing, LengthsFillTheContainerInProportionWithTheRoundingCarried)
{
    struct Case
    {
        const char* what;
        int container;
        std::vector<int> heights;
        std::vector<Placement> expected;
    };
    // In the first case the heights add up to 60, so each is doubled to fill 120. In the second
    // the edges fall at 33.3, 66.7 and 100, which round to 33, 67 and 100. The middle item
    // therefore gets 34 and no pixel is lost at the bottom.
    const Case cases[] = {
        {"10/20/30 in 120", 120, {10, 20, 30}, {{0, 20}, {20, 40}, {60, 60}}},
        {"thirds of 100", 100, {10, 10, 10}, {{0, 33}, {33, 34}, {67, 33}}},
    };
    for (const Case& c : cases)
    {
        PagesGui gui;
        ASSERT_TRUE(gui.Build(Box(c.container, c.heights), VerticalLayout(R"(fixed-height="true")", kThreeItems)))
            << c.what << ": " << gui.Error();
        EXPECT_EQ(Placements(gui), c.expected) << c.what;
        EXPECT_EQ(gui.Component("box").getHeight(), c.container) << c.what;
    }
}

// Without a fixed height the container follows its visible items instead: closing the 20 pixel "b"
// moves "c" up to 10 and takes the box from 60 to 40.
TEST(LayoutSharing, AHiddenItemTakesNoSpaceAndTheContainerShrinksByIt)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Box(60, {10, 20, 30}), VerticalLayout("", kThreeItems))) << gui.Error();
    EXPECT_EQ(Placements(gui), (std::vector<Placement>{{0, 10}, {10, 20}, {30, 30}}));
    ASSERT_EQ(gui.Component("box").getHeight(), 60);

    gui.Component("b").CloseComponent();
    EXPECT_EQ(gui.Component("c").getY(), 10);
    EXPECT_EQ(gui.Component("box").getHeight(), 40);
    // The stored length is separate from the space taken, so the layout still knows the item's
    // size while it is hidden.
    EXPECT_EQ(gui.Action<Layout>("l").GetItems()[1].mLength, 20.0f) << "the hidden item keeps its length";
}

// What one item gains is taken from the others in proportion to their lengths, so the sum stays at
// the container's 120.
TEST(LayoutSharing, GrowingOneItemOfAFixedContainerShrinksTheOthersInProportion)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Box(120, {20, 40, 60}), VerticalLayout(R"(fixed-height="true")", kThreeItems)))
        << gui.Error();
    // "a" grows by 10, and the others add up to 100. So "b" gives up 4 and ends at 36, "c" gives
    // up 6 and ends at 54.
    gui.Component("a").setSize(100, 30);
    // Held by reference, so the same variable shows the new lengths after the second resize below.
    const auto& items = gui.Action<Layout>("l").GetItems();
    EXPECT_FLOAT_EQ(items[0].mLength, 30.0f);
    EXPECT_FLOAT_EQ(items[1].mLength, 40.0f - 10.0f * 40.0f / 100.0f);
    EXPECT_FLOAT_EQ(items[2].mLength, 60.0f - 10.0f * 60.0f / 100.0f);
    EXPECT_EQ(gui.Component("c").getBottom(), 120);

    // Far past the container: the item stops at the sum of all lengths minus 1 (120 - 1), and
    // the others share the one pixel left in proportion (36 : 54).
    gui.Component("a").setSize(100, 500);
    EXPECT_FLOAT_EQ(items[0].mLength, 119.0f);
    // "a" grows by 89 of the 90 pixels the others had, which leaves 0.4 for "b" and 0.6 for "c".
    // With 119 the sum is 120 again.
    EXPECT_FLOAT_EQ(items[1].mLength, 36.0f - 36.0f * 89.0f / 90.0f);
    EXPECT_FLOAT_EQ(items[2].mLength, 54.0f - 54.0f * 89.0f / 90.0f);
    EXPECT_EQ(gui.Component("a").getHeight(), 119);
}

TEST(LayoutSharing, AFixedContainerWhoseOtherItemsAreEmptyKeepsTheirLengths)
{
    // Before: length - length x (d - c) / (S - c) with S - c = 0 gave NaN lengths. The builder
    // refuses empty components, so the layout is made here over components sized by hand.
    juce::ScopedJuceInitialiser_GUI juce;
    // The order of these locals matters: they are destroyed in reverse, so the layout goes first,
    // then the children it points to, and the box last.
    SmartComponent box("box");
    box.setBounds(0, 0, 100, 50);
    std::vector<std::unique_ptr<SmartComponent>> children;
    LayoutAttributes attributes;
    attributes.mContainer = &box;
    attributes.mFixedHeight = 50;
    // The first item fills the box and the other two are empty, so there is no length to share a
    // change over.
    for (const int height : {50, 0, 0})
    {
        children.push_back(std::make_unique<SmartComponent>("item"));
        children.back()->setBounds(0, 0, 100, height);
        box.addAndMakeVisible(*children.back());
        // The layout item gets a plain pointer; the vector of unique_ptr stays the owner.
        attributes.mItems.push_back({children.back().get()});
    }
    Layout layout("l", attributes);
    // No builder runs in this test, so the call that follows loading is made by hand before any
    // resize.
    layout.onAllGUILoaded();
    // Shrinking the full item by 20 would hand that space to the others in proportion to lengths
    // that add up to 0.
    children[0]->setSize(100, 30);
    for (const LayoutItem& item : layout.GetItems())
        EXPECT_FALSE(std::isnan(item.mLength));
    EXPECT_EQ(children[1]->getHeight(), 0);
    // The middle item is empty, so the third one starts right where the first one ends.
    EXPECT_EQ(children[2]->getY(), children[0]->getHeight());
}

// "a" is 100 wide and 20 high, and that ratio is kept when the container's width changes. Its new
// height is taken off first, before the rest is shared.
TEST(LayoutSharing, AKeepRatioItemFollowsTheCrossSizeAndTheOthersShareWhatIsLeft)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Box(100, {20, 40, 40}),
                          VerticalLayout(R"(fixed-height="true")", R"(<smartcomponent title="a" keep-ratio="true"/>)"
                                                                   R"(<smartcomponent title="b"/><smartcomponent title="c"/>)")))
        << gui.Error();
    EXPECT_EQ(Placements(gui), (std::vector<Placement>{{0, 20}, {20, 40}, {60, 40}}));
    // Twice the width: "a" doubles (20 x 200 / 100), "b" and "c" share the 60 left in proportion.
    gui.Component("box").setSize(200, 100);
    // "b" and "c" were both 40 high, so the remaining 100 - 40 = 60 is split into 30 each.
    EXPECT_EQ(Placements(gui), (std::vector<Placement>{{0, 40}, {40, 30}, {70, 30}}));
}

// By proportion "a" would get 10 of the 100 pixels, so its minimum of 50 decides. At a scale of
// 1.5 the minimum becomes 75, and the container's height stays unscaled.
TEST(LayoutSharing, AMinimumIsScaledByTheUIScale)
{
    GLRenderState scaled; // outlives the GUI
    scaled.mUIScale = 1.5f;
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Box(100, {10, 10, 80}),
                          VerticalLayout(R"(fixed-height="true")", R"(<smartcomponent title="a" min-length="50"/>
                              <smartcomponent title="b"/><smartcomponent title="c"/>)")))
        << gui.Error();
    EXPECT_EQ(gui.Component("a").getHeight(), 50);
    gui.Root().SetRenderState(&scaled);
    // The test asks for a new distribution itself once the render state is set, so that the new
    // scale is applied.
    gui.Action<Layout>("l").DistributeLengths(true);
    EXPECT_EQ(gui.Component("a").getHeight(), 75);
    // The root lets go of the state before either of them is destroyed.
    gui.Root().SetRenderState(nullptr);
}

// A fixed item can get its length at two moments: when another item reports a resize, and when the
// layout distributes lengths. The cases show which of these use the declared size times the scale
// and which the item's present size.
TEST(LayoutSharing, AFixedItemTakesItsDeclaredSizeTimesTheScaleUnlessItFollowsItsOwnSize)
{
    struct Case
    {
        const char* attributes;
        // The declared size of 20 becomes 30 at the scale of 1.5, while 20 means that the item's
        // own size was taken.
        float lengthAfterAnItemResize; // the refresh of fixed items on a resize notification
        int heightAfterDistributing;
    };
    const Case cases[] = {
        {R"(fixed-length="true")", 30.0f, 30},                        // declared 20 x 1.5
        {R"(fixed-length="true" force-update="true")", 20.0f, 30},    // its own size on a notification only
        {R"(fixed-length="true" never-resize="true")", 20.0f, 20},    // always its own size
        {R"(fixed-height="true" never-resize="true")", 20.0f, 20},    // the vertical spelling
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        GLRenderState scaled; // outlives the GUI
        scaled.mUIScale = 1.5f;
        PagesGui gui;
        // The heights add up to exactly 120, so the first layout changes nothing and "a" is still
        // at 20 when the scale is set.
        ASSERT_TRUE(gui.Build(Box(120, {20, 40, 60}),
                              VerticalLayout("", R"(<smartcomponent title="a" )" + std::string(c.attributes) +
                                                     R"(/><smartcomponent title="b"/><smartcomponent title="c"/>)")))
            << gui.Error();
        auto& layout = gui.Action<Layout>("l");
        // Both spellings, "fixed-length" and the vertical "fixed-height", must mark the item as
        // fixed.
        ASSERT_TRUE(layout.GetItems()[0].mFixed);
        ASSERT_EQ(gui.Component("a").getHeight(), 20);
        gui.Root().SetRenderState(&scaled);
        // Just the width of "b" changes, from 100 to 80. That is enough to notify the layout
        // without altering any length in the stacking direction.
        gui.Component("b").setSize(80, 40); // a cross-size change only: the container keeps its size
        EXPECT_FLOAT_EQ(layout.GetItems()[0].mLength, c.lengthAfterAnItemResize);
        layout.DistributeLengths(true);
        EXPECT_EQ(gui.Component("a").getHeight(), c.heightAfterDistributing);
        // "b" has to start directly below "a", so the new height must also have moved the items
        // after it.
        EXPECT_EQ(gui.Component("b").getY(), c.heightAfterDistributing);
        gui.Root().SetRenderState(nullptr);
    }
}

// One of the two pages is hidden at a time, so the layout has to run again whenever the group
// switches, although no item was resized by hand.
TEST(LayoutSharing, ATabbedGroupsPageChangeRelaysTheLayoutThroughResizeEnd)
{
    // Pages "a" and "b" of a group on tabs "t0" and "t1"; "c" is always shown.
    const std::string components = Box(60, {10, 20, 30}) +
                                   R"(<button title="t0" x="0" y="100" w="20" h="20"/>
                                      <button title="t1" x="30" y="100" w="20" h="20"/>)";
    const std::string actions = R"(<tabbed_group title="g"><controller control="t0" component="a"/>
                                      <controller control="t1" component="b"/></tabbed_group>)" +
                                VerticalLayout(R"(tabbed-group="g")", kThreeItems);
    PagesGui gui;
    ASSERT_TRUE(gui.Build(components, actions)) << gui.Error();
    ASSERT_FALSE(gui.Component("b").isVisible());
    EXPECT_EQ(gui.Component("c").getY(), 10) << "page 0: only a above c";

    // Capturing starts after the build, so the messages checked below come from the click and not
    // from the first layout.
    LogCapture log({"gui"});
    PagesGui::Click(gui.Component("t1"));
    ASSERT_TRUE(gui.Component("b").isVisible());
    EXPECT_EQ(gui.Component("b").getY(), 0);
    EXPECT_EQ(gui.Component("c").getY(), 20) << "the page change relaid the items";
    // Visible are now "b" with 20 and "c" with 30, so the container, which has no fixed height,
    // grows from 40 to 50.
    EXPECT_EQ(gui.Component("box").getHeight(), 50);
    // The logged height is a running total over the visible items: 20 after "b", then 20 + 30 = 50
    // after "c".
    EXPECT_TRUE(log.HasMessage("gui", CLog::kInfo, "update height of layout 20 by adding component b"));
    EXPECT_TRUE(log.HasMessage("gui", CLog::kInfo, "update height of layout 50 by adding component c"));
    EXPECT_FALSE(log.Contains("by adding component a")) << "a hidden item adds nothing";
}

// When hosted, the document still builds and the action can still be found, but it has no
// container and moves nothing.
TEST(LayoutLifetime, IgnoreIfHostedBuildsAnInertLayoutOnlyWhenHosted)
{
    for (const bool hosted : {false, true})
    {
        PagesGui gui;
        // The callback sets the hosted flag on the builder's shared data, which has to happen
        // before the layout element is read.
        ASSERT_TRUE(gui.Build(Box(120, {10, 20, 30}),
                              VerticalLayout(R"(ignore-if-hosted="true" fixed-height="true")", kThreeItems),
                              [&](WidgetTestBuilder& builder) { builder.GetShared().mIsHosted = hosted; }))
            << gui.Error();
        auto& layout = gui.Action<Layout>("l");
        EXPECT_EQ(layout.GetContainer() == nullptr, hosted);
        // When active, the layout doubles "c" from 30 to 60, because heights adding up to 60 fill
        // 120. When inert, "c" keeps its declared 30.
        EXPECT_EQ(gui.Component("c").getHeight(), hosted ? 30 : 60) << "hosted " << hosted;
    }
}

// Losing a single item shuts down the whole layout: it forgets the other items and the container
// too, and does not go on with the two that are left.
TEST(LayoutLifetime, ADeletedItemLeavesTheLayoutInert)
{
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Box(120, {10, 20, 30}), VerticalLayout(R"(fixed-height="true")", kThreeItems)))
        << gui.Error();
    auto& layout = gui.Action<Layout>("l");
    gui.Component("box").DeleteChild(&gui.Component("b"));
    EXPECT_TRUE(layout.GetItems().empty());
    EXPECT_EQ(layout.GetContainer(), nullptr);
    // Nothing it does afterwards touches a component.
    layout.DistributeLengths(true);
    // Both an item and the container are resized, since either would make a working layout
    // distribute its lengths again.
    gui.Component("a").setSize(100, 50);
    gui.Component("box").setSize(100, 200);
}

// Each document must stop the build with its exact text. Texts raised by the layout are also
// checked for the place they are reported from.
TEST(LayoutBadXml, RefusedDocumentsStopTheBuildWithTheirTexts)
{
    struct Case
    {
        // Describes the case in failure messages; it plays no part in the check.
        const char* what;
        std::string actions;
        std::string message;
        std::string location = {}; // empty: a thrower outside the layout (the builder)
    };
    const std::string kLayout = "actions/Layout";
    // Some cases refuse an attribute for merely being there: fixed-width="false" fails in a
    // vertical layout just as "true" would. The title "deep" does exist on the page, but inside
    // "inner", which is why the message insists on a direct child.
    const Case cases[] = {
        {"the tag is case-sensitive", R"(<Layout title="l" component="box"/>)",
         "Actions - Node not existing Layout title = l"},
        {"unknown child", VerticalLayout("", "<foo/>"), "[LAYOUT] Unknown node foo",
         "Corvane::JuceCorvaneLib::Layout::GetLayoutAttribute"},
        {"unknown container", R"(<layout title="l" component="nothing"/>)",
         "The layout component nothing has not been found.", kLayout},
        {"not a direct child", VerticalLayout("", R"(<smartcomponent title="deep"/>)"),
         "The layout child component deep has not been found. Must be a DIRECT child of layout component box",
         kLayout},
        {"fixed-width in a vertical layout, even false", VerticalLayout("", R"(<smartcomponent title="a" fixed-width="false"/>)"),
         "Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead of "
         "fixed-width or fixed-height.",
         kLayout},
        {"min-height in a horizontal layout",
         R"(<layout title="l" component="box" horizontal="true"><smartcomponent title="a" min-height="4"/></layout>)",
         "Can't have items with min-height in an horizontal layout. Prefer to use min-length instead of "
         "min-width or min-height.",
         kLayout},
        {"keep-ratio on a fixed item", VerticalLayout("", R"(<smartcomponent title="x" fixed-length="true" keep-ratio="true"/>)"),
         "Layout item  x: can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")", kLayout},
        {"fixed-height in a horizontal layout",
         R"(<layout title="l" component="box" horizontal="true"><smartcomponent title="a" fixed-height="20"/></layout>)",
         "Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length instead of "
         "fixed-width or fixed-height.",
         kLayout},
        {"min-width in a vertical layout", VerticalLayout("", R"(<smartcomponent title="a" min-width="4"/>)"),
         "Can't have items with min-width in a vertical layout. Prefer to use min-length instead of "
         "min-width or min-height.",
         kLayout},
        {"unknown tabbed group", R"(<layout title="l" component="box" tabbed-group="nothing"/>)",
         "The layout component nothing has not been found.", kLayout},
        {"a tabbed group that is another action",
         R"(<layout title="l0" component="inner"/><layout title="l" component="box" tabbed-group="l0"/>)",
         "The layout component l0 has not been found.", kLayout},
        {"item without title", VerticalLayout("", "<smartcomponent/>"), "Attribute (title) required not defined",
         kLayout},
    };
    for (const Case& c : cases)
    {
        // Every case gets a fresh GUI, so an error or a half-built page cannot carry over to the
        // next one.
        PagesGui gui;
        // The page offers every title that the cases need to find, so a refusal comes from the
        // fault under test. "nothing" is left out on purpose.
        const std::string components =
            R"(<smartcomponent title="box" x="0" y="0" w="100" h="100">
                 <smartcomponent title="a" x="0" y="0" w="10" h="10"/>
                 <smartcomponent title="x" x="0" y="0" w="10" h="10"/>
                 <smartcomponent title="inner" x="0" y="0" w="10" h="10">
                   <smartcomponent title="deep" x="0" y="0" w="10" h="10"/></smartcomponent>
               </smartcomponent>)";
        EXPECT_FALSE(gui.Build(components, c.actions)) << c.what;
        {
            // The helpers below report failures from within themselves, so the trace adds which
            // case was running.
            SCOPED_TRACE(::testing::Message() << c.what);
            if (c.location.empty())
                ExpectLocatedSomewhere(gui.Error(), c.message);
            else
                ExpectLocatedText(gui.Error(), c.message, c.location);
        }
    }
}

} // namespace
