// A fixture GUI with two layouts and a tabbed group of each kind, built by the real builder and
// painted: after each switch the pixels show the page that should be visible. The last picture
// is kept as actions_pages.png in the working folder.

#include "jucecorvanelib/src/actions/tests/helpers/PagesGui.h"
#include "jucecorvanelib/src/widgets/actions/Layout.h"
#include "jucecorvanelib/src/widgets/actions/SlidingTabbedGroupControlled.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
using test::PagesGui;

namespace
{

// These ids have to match the numbers written in the <default param> elements of the actions
// below, which are plain text and do not follow the constants.
constexpr std::int32_t kControlledPage = 103;
constexpr std::int32_t kSlidingPage = 104;

/// Two pages (red, blue) of one group in the column at `x`, with their tab buttons above.
std::string Column(const std::string& prefix, int x)
{
    // The prefix makes the titles unique: "a" gives atabs, a0, a1, aarea, ared and ablue. Both
    // pages fill the same 100 x 100 area from y 40 to 140, so one pixel there tells which page is
    // visible. Both buttons start at x 0, so only a layout can set them side by side.
    const std::string at = std::to_string(x);
    return R"(<smartcomponent title=")" + prefix + R"(tabs" x=")" + at + R"(" y="0" w="100" h="20">
          <button title=")" + prefix + R"(0" x="0" y="0" w="30" h="20"/>
          <button title=")" + prefix + R"(1" x="0" y="0" w="50" h="20"/></smartcomponent>
        <smartcomponent title=")" + prefix + R"(area" x=")" + at + R"(" y="40" w="100" h="100">
          <fixture-widget title=")" + prefix + R"(red" x="0" y="0" w="100" h="100" fixture-color="#FFFF0000"/>
          <fixture-widget title=")" + prefix + R"(blue" x="0" y="0" w="100" h="100" fixture-color="#FF0000FF"/>
        </smartcomponent>)";
}

std::string Pages(const std::string& prefix)
{
    // Pairs button 0 with the red page and button 1 with the blue one. The prefix has to be one
    // already used with Column, or the titles name nothing.
    return R"(<controller control=")" + prefix + R"(0" component=")" + prefix + R"(red"/>
              <controller control=")" + prefix + R"(1" component=")" + prefix + R"(blue"/>)";
}

TEST(FixtureGui, EveryKindOfGroupShowsItsPageInPixels)
{
    PagesGui gui;
    const std::string components = Column("a", 0) + Column("b", 120) + Column("c", 240) + Column("d", 360) +
                                   R"(<smartcomponent title="stack" x="480" y="0" w="100" h="300">
                                        <fixture-widget title="top" x="0" y="0" w="100" h="10" fixture-color="#FF00FF00"/>
                                        <fixture-widget title="bottom" x="0" y="0" w="100" h="30" fixture-color="#FFFFFF00"/>
                                      </smartcomponent>)";
    const std::string actions =
        R"(<tabbed_group title="plain">)" + Pages("a") + R"(</tabbed_group>
           <tabbed_group title="controlled">)" + Pages("b") + R"(<default param="103"/></tabbed_group>
           <sliding_tabbed_group title="sliding" time-ms="100">)" + Pages("c") + R"(<default param="104"/></sliding_tabbed_group>
           <resizable_tabbed_group title="resizable" base-component="darea" resize-flags="2">)" + Pages("d") + R"(</resizable_tabbed_group>
           <layout title="row" component="atabs" horizontal="true"><smartcomponent title="a0"/><smartcomponent title="a1"/></layout>
           <layout title="column" component="stack"><smartcomponent title="top"/><smartcomponent title="bottom"/></layout>)";
    ASSERT_TRUE(gui.Build(components, actions,
                          [](WidgetTestBuilder& builder)
                          {
                              // Both parameters are put in the table before the build, so they are
                              // there when the groups that name them are created.
                              for (const std::int32_t id : {kControlledPage, kSlidingPage})
                                  builder.mTable.mRows[id] = {FakeParameter::Kind::Discrete, "Page", 2, 0.0f, 0.0f, {}};
                          }))
        << gui.Error();

    // The layouts placed the tabs side by side and the stack's items one below the other.
    EXPECT_EQ(gui.Component("a1").getX(), 30);
    // Each item starts where the one before ends: a1 after the 30 wide a0, "bottom" after the 10
    // high "top". The stack shrinks from 300 to 10 + 30 = 40.
    EXPECT_EQ(gui.Component("bottom").getY(), 10);
    EXPECT_EQ(gui.Component("stack").getHeight(), 40);

    // Paints the whole root again on every call, so a colour shows the state at that moment and
    // not an earlier picture.
    const auto colourAt = [&](int x, int y)
    { return gui.Root().createComponentSnapshot(gui.Root().getLocalBounds()).getPixelAt(x, y); };
    const juce::Colour red(0xFFFF0000u), blue(0xFF0000FFu);
    // Each x is its column's left edge plus 50, and y 90 is the middle of the page area, 40 + 50.
    for (const int x : {50, 170, 290, 410})
        EXPECT_EQ(colourAt(x, 90), red) << "every group opens on its first page, column " << x;

    PagesGui::Click(gui.Component("a1"));
    EXPECT_EQ(colourAt(50, 90), blue);
    // The controlled and sliding groups are switched through their parameter, the plain and
    // resizable ones by a click on a button.
    gui.Builder().mTable.SetValue(kControlledPage, 1.0f);
    EXPECT_EQ(colourAt(170, 90), blue);
    gui.Builder().mTable.SetValue(kSlidingPage, 1.0f);
    auto& sliding = gui.Action<SlidingTabbedGroupControlled>("sliding");
    // The slide is played to its end by hand, since the pixel is sure to belong to the new page
    // only when nothing moves any more.
    while (sliding.IsSliding())
        sliding.timerCallback();
    EXPECT_EQ(colourAt(290, 90), blue);
    // Makes the blue page lower than the area's 100 before it is shown, so that a change of the
    // area's height can be seen. The area then covers y 40 to 100, which still holds the probe at
    // y 90.
    gui.Component("dblue").setSize(100, 60);
    PagesGui::Click(gui.Component("d1"));
    EXPECT_EQ(colourAt(410, 90), blue);
    EXPECT_EQ(gui.Component("darea").getHeight(), 60) << "the base follows the page shown";

    const juce::Image picture = gui.Root().createComponentSnapshot(gui.Root().getLocalBounds());
    juce::PNGImageFormat png;
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile("actions_pages.png");
    // JUCE's file stream appends to an existing file, so a picture from an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    EXPECT_TRUE(out.openedOk() && png.writeImageToStream(picture, out));
}

// The builder lists the layouts it creates; one whose title is refused (here a component's) is
// deleted with the failed build and leaves no pointer in the list.
TEST(FixtureGui, TheBuilderListsItsLayoutsAndDropsARefusedOne)
{
    // Holds the items and the closing tag only; each build below puts its own opening tag in
    // front.
    const std::string row = R"(<smartcomponent title="a0"/><smartcomponent title="a1"/></layout>)";
    PagesGui gui;
    ASSERT_TRUE(gui.Build(Column("a", 0), R"(<layout title="row" component="atabs" horizontal="true">)" + row))
        << gui.Error();
    // Stops the test before element 0 is read if the list is empty.
    ASSERT_EQ(gui.Builder().GetLayouts().size(), 1u);
    EXPECT_EQ(gui.Builder().GetLayouts()[0], &gui.Action<Layout>("row"));

    PagesGui refused;
    // "atabs" is already the title of a component made by Column, and a layout's title may not
    // repeat it. The rest of the XML is the same as in the build that succeeds, so the title alone
    // causes the refusal.
    EXPECT_FALSE(refused.Build(Column("a", 0), R"(<layout title="atabs" component="atabs" horizontal="true">)" + row));
    ExpectLocatedText(refused.Error(), "Name already used for component atabs.",
                      "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    EXPECT_TRUE(refused.Builder().GetLayouts().empty());
}

} // namespace
