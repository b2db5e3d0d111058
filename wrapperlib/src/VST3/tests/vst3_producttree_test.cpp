// The product tree is put back after every case, so that no case reads what an earlier one left
// (a GUI document, a changed description, the settings a controller wrote).

#include "helpers/controller/ProductTreeRestorer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;

TEST(ProductTreeRestore, ACasesFilesGoAndChangedOnesComeBack)
{
    ProductTree& tree = ProductTree::Get();
    const std::string description = tree.Tree().Path("strikefront.xml");
    const std::string actions = tree.Tree().Path("strikefront_actions.xml");
    const std::string shippedDescription = FileText(description), shippedActions = FileText(actions);
    tree.RememberBeforeCase();

    tree.Tree().Touch("strikefront_gui.xml", "<rootnode/>");
    tree.Tree().Touch("known/settings/written.xml", "x");
    tree.Tree().Touch("strikefront_actions.xml", "x");
    ASSERT_TRUE(InsertIntoProductDescription("<internal>", "<param name=\"Fixture Restored\"/>"));
    tree.Restore();

    EXPECT_FALSE(std::filesystem::exists(tree.Tree().Path("strikefront_gui.xml")));
    EXPECT_FALSE(std::filesystem::exists(tree.Tree().Path("known/settings/written.xml")));
    EXPECT_EQ(FileText(actions), shippedActions);
    EXPECT_EQ(FileText(description), shippedDescription);
}
} // namespace
#endif
