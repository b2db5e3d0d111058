/*
 * Checks the arithmetic that places items and separators in a list with several item columns, and
 * the range of items created around the visible part. The first three tests call free functions
 * with plain numbers. The fixture tests build a separator from XML, fetch it from the builder by
 * its title, and use Configure to give its settings to another separator.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBLayout.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBSeparator.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MultiColumnBrowser.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::JuceCorvaneLib
{
namespace
{

TEST(MCBLayout, ItemsOfSeveralItemColumns)
{
    const juce::Rectangle<int> item{0, 0, 100, 30};
    EXPECT_EQ(MCBItemBounds(item, 1.0f, 1, 0, 0, 4), (juce::Rectangle<int>{0, 0, 100, 30}));
    // Two item heights of 30 and two gaps of 4 lie above row 2: 60 + 8 = 68.
    EXPECT_EQ(MCBItemBounds(item, 1.0f, 1, 2, 0, 4), (juce::Rectangle<int>{0, 68, 100, 30}));
    // The item is scaled before it is stacked, so at 2.0 row 1 starts at 60 instead of 30.
    EXPECT_EQ(MCBItemBounds(item, 2.0f, 1, 1, 0, 0), (juce::Rectangle<int>{0, 60, 200, 60}));

    // Row 4 of three item columns: item column 1, grid row 1; y = H + 4 * S / 3.
    EXPECT_EQ(MCBItemBounds(item, 1.0f, 3, 4, 5, 0), (juce::Rectangle<int>{105, 30, 100, 30}));
    EXPECT_EQ(MCBItemBounds(item, 1.0f, 3, 4, 5, 6), (juce::Rectangle<int>{105, 30 + 4 * 6 / 3, 100, 30}));
    EXPECT_EQ(MCBItemBounds(item, 1.0f, 0, 4, 5, 0), MCBItemBounds(item, 1.0f, 1, 4, 5, 0))
        << "no column count counts as one";
}

TEST(MCBLayout, SeparatorsAndColumnCounts)
{
    const juce::Rectangle<int> line{0, 2, 100, 1};
    // Index 4 (n = 5) of three columns: q = 1, r = 2.
    EXPECT_EQ(MCBSeparatorBounds({0, 0, 1, 30}, 1.0f, true, 4, 30, 5, 3), (juce::Rectangle<int>{10, 0, 1, 30}));
    // A horizontal line keeps its own y of 2 and moves down by q * 30, here to 32. With one
    // column, index 2 gives n = 3 and q = 3, hence 92 in the next check.
    EXPECT_EQ(MCBSeparatorBounds(line, 1.0f, false, 4, 30, 5, 3), (juce::Rectangle<int>{0, 32, 100, 1}));
    EXPECT_EQ(MCBSeparatorBounds(line, 1.0f, false, 2, 30, 5, 1), (juce::Rectangle<int>{0, 92, 100, 1}));
    // Without columns the index shifts nothing; only the scale applies, taking y from 2 to 4.
    EXPECT_EQ(MCBSeparatorBounds(line, 2.0f, false, 2, 30, 5, 0), (juce::Rectangle<int>{0, 4, 200, 2}));
    // The cast yields the largest std::size_t, which must give the same place as a count of zero.
    EXPECT_EQ(MCBSeparatorBounds(line, 1.0f, false, 2, 30, 5, static_cast<std::size_t>(-1)),
              MCBSeparatorBounds(line, 1.0f, false, 2, 30, 5, 0));

    LogCapture log({"gui"});
    EXPECT_EQ(MCBColumnCount(3, "L"), 3u);
    EXPECT_EQ(MCBColumnCount(0, "Presets"), 1u);
    EXPECT_EQ(MCBColumnCount(-2, "Presets"), 1u);
    EXPECT_TRUE(log.Contains("List Presets: \"number-of-column\" 0 is below 1; the list has one item column"));
}

TEST(MCBLayout, CreationWindowAroundTheView)
{
    using Window = std::pair<std::size_t, std::size_t>;
    // The window starts one view of 10 before the first index and spans 30, so 100 gives 90 to
    // 120. At the list's start the lower end stops at 0 but the span stays 30; the upper end stops
    // at the item count, as with 12 below.
    EXPECT_EQ(MCBCreationWindow(100, 10, 1, 1000), (Window{90, 120}));
    EXPECT_EQ(MCBCreationWindow(0, 10, 1, 1000), (Window{0, 30}));
    EXPECT_EQ(MCBCreationWindow(5, 10, 1, 12), (Window{0, 12}));
    EXPECT_EQ(MCBCreationWindow(0, 10, 1, 0), (Window{0, 0}));
    // With 2 as third argument the start steps back by 20 and the span is 120, four times the
    // earlier 30, not twice.
    EXPECT_EQ(MCBCreationWindow(100, 10, 2, 1000), (Window{80, 200}));
}

class MCBSeparatorTest : public ::testing::Test
{
protected:
    // Returns an empty string on success and the builder's message otherwise, so tests compare
    // with "". Each call replaces the builder.
    std::string Build(const std::string& separator)
    {
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        AddMultiColumnBrowserCreators(*mBuilder);
        const bool built = mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="300" h="200">)" + separator +
                                               "</components></rootnode>");
        return built ? std::string() : mBuilder->GetLastErrorMessage();
    }

    // Declaration order matters: members are destroyed in reverse, so the builder goes before the
    // root it points to, and JUCE shuts down last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

TEST_F(MCBSeparatorTest, DeclaredPrototypeIsClonedAndPlaced)
{
    // The doubled semicolon checks that empty names are dropped from the list.
    ASSERT_EQ(Build(R"(<MCBItemseparator title="sep" x="0" y="0" w="1" h="30" list-names="A;;B"
                           is-vertical="1"/>)"),
              "");
    auto* prototype = dynamic_cast<MCBSeparator*>(mBuilder->FindComponent("sep"));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetListNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(prototype->IsVertical());

    // A clone already has the prototype's direction but is called "tmp" until Configure names it
    // after the prototype and the index.
    auto clone = MCBSeparator::Clone(*prototype);
    EXPECT_EQ(clone->getName(), "tmp");
    EXPECT_TRUE(clone->IsVertical());
    clone->Configure(*prototype, 4, 30, 5, 3);
    EXPECT_EQ(clone->getName(), "sep_4");
    EXPECT_EQ(clone->getBounds(), (juce::Rectangle<int>{10, 0, 1, 30}));
    clone->Configure(*prototype, MCBSeparator::kNoIndex, 30, 5, 0);
    EXPECT_EQ(clone->getName(), "sep");
}

// A separator placed from the prototype takes the prototype's look as well as its direction.
TEST_F(MCBSeparatorTest, APlacedSeparatorTakesThePrototypesLook)
{
    ASSERT_EQ(Build(R"(<MCBItemseparator title="sep" x="0" y="0" w="100" h="2" list-names="A"
                           bg-color="#ff123456"/>)"),
              "");
    auto* prototype = dynamic_cast<MCBSeparator*>(mBuilder->FindComponent("sep"));
    ASSERT_NE(prototype, nullptr);
    ASSERT_EQ(prototype->Background().GetColour(), juce::Colour(0xff123456u));
    // Made directly instead of cloned, so the colour checked below can only have come from
    // Configure.
    MCBSeparator placed("placed", nullptr);
    placed.Configure(*prototype, 2, 30, 5, 1);
    EXPECT_EQ(placed.Background().GetColour(), juce::Colour(0xff123456u));
    EXPECT_FALSE(placed.IsVertical());
    EXPECT_EQ(placed.getBounds(), MCBSeparatorBounds({0, 0, 100, 2}, 1.0f, false, 2, 30, 5, 1));
}

// A missing list-names leaves the build successful and is reported at debug level only.
TEST_F(MCBSeparatorTest, MissingListNamesOnlyLogged)
{
    LogCapture log({"GUI"});
    ASSERT_EQ(Build(R"(<MCBItemseparator title="lonely" x="0" y="0" w="10" h="1"/>)"), "");
    auto* separator = dynamic_cast<MCBSeparator*>(mBuilder->FindComponent("lonely"));
    ASSERT_NE(separator, nullptr);
    EXPECT_FALSE(separator->IsVertical());
    EXPECT_TRUE(log.HasMessage("GUI", CLog::kDebug,
                               "Mandatory attribute list-names not found or is empty for component : lonely"));
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
