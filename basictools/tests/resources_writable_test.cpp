// Where the product writes beside its resources folder: there while it may, else in the
// product's per-user folder, never the current directory.

#include "basictools/resources/Resources.h"
#include "basictools/resources/WritableFolder.h"
#include "platform/linux/KnownFolders.h"

#include "helpers/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace Corvane;

TEST(WritableFolderTest, ResourcesFolderWhileWritableElseTheProductsOwn)
{
    TempTree tree;
    // The singleton reads the known folders when it is first used.
    const ScopedEnv known(platform::kKnownFoldersRootVariable, tree.Path("kf"));
    Resources& resources = Resources::GetInstance();
    const std::string product = resources.GetProgramDataFolder() + "/Corvane/" + resources.GetProductName() + "/";
    ASSERT_EQ(product.rfind(tree.Path("kf/ProgramData/Corvane/"), 0), 0u) << product;

    resources.SetResourcesFolder(tree.MakeDir("bundle/resources"));
    EXPECT_EQ(GetWritableResourcesFolder(), tree.Path("bundle/resources/"));

    // A folder that can still be made counts; one this process cannot write (here: below a
    // file) falls back.
    resources.SetResourcesFolder(tree.Path("later/resources"));
    EXPECT_EQ(GetWritableResourcesFolder(), tree.Path("later/resources/"));
    resources.SetResourcesFolder(tree.Touch("file") + "/resources");
    EXPECT_EQ(GetWritableResourcesFolder(), product);
    EXPECT_TRUE(std::filesystem::is_directory(product));

    // A relative folder is never written.
    resources.SetResourcesFolder("relative/resources");
    EXPECT_EQ(GetWritableResourcesFolder(), product);

    resources.SetResourcesFolder("");
    EXPECT_EQ(GetWritableResourcesFolder(), "");
}

} // namespace
