/*
 * Checks how resource files, shared folders and libraries are located relative to a module file,
 * the program data folder and the working directory. The fixture builds a throwaway install tree
 * and redirects the known folders into it, so lookups can be compared with exact paths. Tests then
 * create files in chosen places and check which root wins, what is logged and what is refused.
 * Data files may come from the working directory, whereas libraries may not, and several tests
 * exist to hold that difference.
 */
#include "basictools/resources/Resources.h"
#include "platform/linux/KnownFolders.h"

#include "helpers/LogCapture.h"
#include "helpers/TempTree.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <filesystem>
#include <optional>
#include <stdexcept>

using namespace Corvane;

using Corvane::Resources;

namespace
{
/// An install tree: the module at X/Y/Z/M.so, the known folders relocated under kf/.
class ResourcesTreeTest : public ::testing::Test
{
protected:
    // Creates the module file and names the product folder without creating it, so a test decides
    // for itself which product files exist.
    ResourcesTreeTest()
        : mKnownFolders(platform::kKnownFoldersRootVariable, mTree.Path("kf")),
          mModule(mTree.Touch("X/Y/Z/M.so")),
          mProduct(mTree.Path("kf/ProgramData/Corvane/M/"))
    {
    }

    std::string Root(const std::string& relative) const { return mTree.Path(relative); }

    // Must stay the first member: the others are initialised from its paths, in declaration order.
    // Being destroyed last, it also outlives the redirected environment variable.
    TempTree mTree;
    ScopedEnv mKnownFolders;
    std::string mModule;
    std::string mProduct;
};
} // namespace

TEST_F(ResourcesTreeTest, RootsFollowTheModuleAndTheProductFolder)
{
    Resources resources(mModule);
    EXPECT_EQ(resources.GetProductName(), "M");
    EXPECT_EQ(resources.GetProgramDataFolder(), mTree.Path("kf/ProgramData"));
    // The order is the search priority. The module's own folder comes first and the product folder
    // under program data last. The empty string in the middle stands for the working directory,
    // since a file name appended to it stays relative.
    const std::vector<std::string> expected{
        Root("X/Y/Z/"), Root("X/Y/Z/resources/"), Root("X/Y/resources/"), Root("X/Y/"), "",
        Root("X/data/resources/"), mProduct, mProduct + "resources/",
    };
    EXPECT_EQ(resources.GetRoots(), expected);
}

TEST_F(ResourcesTreeTest, ConstructionAndRootsAreLogged)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    Resources resources(mModule);
    EXPECT_TRUE(log.HasMessage("description", CLog::kInfo, "[CONF] ProgramData Path : " + Root("kf/ProgramData")));
    EXPECT_TRUE(log.HasMessage("description", CLog::kNotice, "[CONF] GetDyLibFullPath filename:" + mModule));
    EXPECT_TRUE(log.HasMessage("description", CLog::kNotice, "[CONF] productname:M"));
    // Three lines at this point show that the roots are computed on demand; the root notices
    // appear only after GetRoots.
    EXPECT_EQ(log.LineCount(), 3u) << "the roots are not computed at construction";

    // Called twice to show that the roots are computed and logged once: the three root notices
    // bring the total from 3 to 6, and the second call adds none.
    resources.GetRoots();
    resources.GetRoots();
    const std::string rootNotices[] = {
        "[CONF] Get Current Binary Folder absolute path:" + Root("X/Y/Z/"),
        "[CONF] Get Working copy resources folder:" + Root("X/data/resources/"),
        "[CONF] Get Program Data Product Absolute path:" + mProduct,
    };
    for (const std::string& notice : rootNotices)
        EXPECT_EQ(log.CountMessage("description", CLog::kNotice, notice), 1u) << notice;
    EXPECT_EQ(log.LineCount(), 6u);

    log.Clear();
    // An empty module path is accepted: construction logs that the path was not found and reports
    // no product name.
    Resources withoutModule("");
    EXPECT_TRUE(log.HasMessage("description", CLog::kNotice, "[CONF] GetDyLibFullPath filename:"));
    EXPECT_TRUE(log.HasMessage("description", CLog::kNotice, "[CONF] DyLibFullPath not found - Path : "));
    EXPECT_FALSE(log.Contains("[CONF] productname:"));
}

TEST_F(ResourcesTreeTest, FoundFilesAndAddedPathsAreLogged)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    mTree.Touch("X/Y/resources/a.xml");
    mTree.Touch("skin/b.xml");
    Resources resources(mModule);

    std::string folder;
    // The folder is found by its root X/Y/resources/, the third in the list, while the log names
    // the full path of the file.
    ASSERT_TRUE(resources.FindFile("a.xml", folder, true));
    EXPECT_TRUE(log.HasMessage("description", CLog::kInfo, "[CONF] File found on " + Root("X/Y/resources/a.xml")));

    resources.AddNewResourcesPath(Root("skin"));
    EXPECT_TRUE(log.HasMessage("description", CLog::kInfo, "AddNewResourcesPath : " + Root("skin")));
    ASSERT_TRUE(resources.FindFile("b.xml", folder, true));
    EXPECT_TRUE(log.HasMessage("description", CLog::kInfo, "[CONF] File found on " + Root("skin/b.xml")));
    EXPECT_EQ(log.CountMessage("description", CLog::kInfo, "[CONF] File found on " + Root("skin/b.xml")), 1u);

    // An empty path is logged like any other, although it adds no root.
    resources.AddNewResourcesPath("");
    EXPECT_TRUE(log.HasMessage("description", CLog::kInfo, "AddNewResourcesPath : "));
}

TEST_F(ResourcesTreeTest, RelocationSetAfterTheLookupWasMadeHolds)
{
    // Made while the variable is unset (the user's folders), then relocated, as a test that
    // sets the variable after the process-wide lookup exists.
    std::optional<Resources> resources;
    {
        // Hides the variable set by the fixture until the end of this block, so the lookup is
        // built from XDG_DATA_HOME. Leaving the block brings the fixture's value back, which is
        // the relocation under test.
        ScopedEnv unset(platform::kKnownFoldersRootVariable, std::nullopt);
        ScopedEnv data("XDG_DATA_HOME", Root("user"));
        resources.emplace(mModule);
        EXPECT_EQ(resources->GetProgramDataFolder(), Root("user"));
        EXPECT_EQ(resources->GetRoots().back(), Root("user/Corvane/M/resources/"));
    }
    // The same object now answers with the new folder, so neither the program data path nor the
    // roots built from it may be kept from construction.
    EXPECT_EQ(resources->GetProgramDataFolder(), mTree.Path("kf/ProgramData"));
    EXPECT_EQ(resources->GetRoots().back(), mProduct + "resources/");
    mTree.Touch("kf/ProgramData/Corvane/M/a.xml");
    std::string folder;
    EXPECT_TRUE(resources->FindFile("a.xml", folder));
    EXPECT_EQ(folder, mProduct);
    mTree.MakeDir("kf/ProgramData/Corvane/Shared");
    EXPECT_EQ(resources->GetSharedFolderPath(), Root("kf/ProgramData/Corvane/Shared/"));

    // Another relocation is followed too; a product folder made a resources path stays first
    // and is not listed twice.
    ScopedEnv other(platform::kKnownFoldersRootVariable, Root("kf2"));
    EXPECT_EQ(resources->GetProgramDataFolder(), Root("kf2/ProgramData"));
    // This folder is already a root through the product name. Adding it moves it to the front, and
    // its resources subfolder stays at the end.
    resources->AddNewResourcesPath(Root("kf2/ProgramData/Corvane/M"));
    const std::vector<std::string> roots = resources->GetRoots();
    EXPECT_EQ(roots.front(), Root("kf2/ProgramData/Corvane/M/"));
    EXPECT_EQ(std::count(roots.begin(), roots.end(), Root("kf2/ProgramData/Corvane/M/")), 1);
    EXPECT_EQ(roots.back(), Root("kf2/ProgramData/Corvane/M/resources/"));
}

TEST_F(ResourcesTreeTest, FirstRootHoldingTheFileWins)
{
    mTree.Touch("X/Y/Z/a.xml");
    mTree.Touch("kf/ProgramData/Corvane/M/a.xml");
    mTree.Touch("X/Y/resources/b.xml");
    mTree.Touch("kf/ProgramData/Corvane/M/resources/b.xml");
    mTree.Touch("kf/ProgramData/Corvane/M/resources/c.xml");
    // The name searched for includes the gui subfolder, so the folder returned is the root itself,
    // without gui.
    mTree.Touch("X/data/resources/gui/d.xml");
    mTree.Touch("skin/a.xml");

    Resources resources(mModule);
    struct Case
    {
        std::string name, folder;
    };
    // The first two names exist in two roots each and show the priority; the last two exist in one
    // root each and show that the search goes on to the later ones.
    const Case cases[] = {
        {"a.xml", Root("X/Y/Z/")},
        {"b.xml", Root("X/Y/resources/")},
        {"c.xml", mProduct + "resources/"},
        {"gui/d.xml", Root("X/data/resources/")},
    };
    for (const Case& c : cases)
    {
        // A value no lookup can return, so a call that succeeds without writing the folder is
        // noticed.
        std::string folder = "unchanged";
        EXPECT_TRUE(resources.FindFile(c.name, folder, true)) << c.name;
        EXPECT_EQ(folder, c.folder) << c.name;
    }

    // The resources folder is tried before every root.
    resources.SetResourcesFolder(Root("skin"));
    std::string folder;
    EXPECT_TRUE(resources.FindFile("a.xml", folder, true));
    EXPECT_EQ(folder, Root("skin/"));
}

TEST_F(ResourcesTreeTest, MissingAndAbsoluteNames)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    Resources resources(mModule);

    std::string folder = "unchanged";
    EXPECT_FALSE(resources.FindFile("missing.xml", folder, true));
    // A failed search must leave the caller's string as it was.
    EXPECT_EQ(folder, "unchanged");
    // The log lists the paths tried, from the first root to the last, which tells a user where the
    // file could be placed.
    EXPECT_TRUE(log.Contains("[CONF] File not found on " + Root("X/Y/Z/missing.xml") + "\n"));
    EXPECT_TRUE(log.Contains(mProduct + "resources/missing.xml\n"));

    const std::string absolute = mTree.Touch("elsewhere/abs.xml");
    folder = "unchanged";
    EXPECT_TRUE(resources.FindFile(absolute, folder, true));
    // An absolute name needs no root, so the folder is empty and folder plus name still gives the
    // right path.
    EXPECT_EQ(folder, "");
    EXPECT_FALSE(resources.FindFile(Root("elsewhere/none.xml"), folder, false));
    EXPECT_TRUE(log.Contains("[CONF] File not found: " + Root("elsewhere/none.xml")));
}

TEST_F(ResourcesTreeTest, AddedResourcesPathComesFirstOnce)
{
    Resources resources(mModule);
    // X/Y is already the fourth root. It moves to the front, and the list keeps its 8 entries.
    resources.AddNewResourcesPath(Root("X/Y"));
    std::vector<std::string> roots = resources.GetRoots();
    ASSERT_EQ(roots.size(), 8u);
    EXPECT_EQ(roots[0], Root("X/Y/"));
    EXPECT_EQ(std::count(roots.begin(), roots.end(), Root("X/Y/")), 1);
    EXPECT_EQ(resources.GetResourcesFolder(), Root("X/Y/"));

    resources.AddNewResourcesPath(Root("skin/"));
    roots = resources.GetRoots();
    // A folder not yet listed makes the list longer, 9 entries, and goes ahead of the one added
    // before.
    ASSERT_EQ(roots.size(), 9u);
    EXPECT_EQ(roots[0], Root("skin/"));
    EXPECT_EQ(roots[1], Root("X/Y/"));

    resources.AddNewResourcesPath("");
    EXPECT_EQ(resources.GetRoots(), roots);
}

TEST_F(ResourcesTreeTest, ResourcesFolderGetsItsSeparator)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    Resources resources(mModule);
    EXPECT_EQ(resources.GetResourcesFolder(), "");
    EXPECT_TRUE(log.Contains("Resources Folder not yet defined"));
    resources.SetResourcesFolder("/skins");
    // The separator is added when missing and not doubled when present, so callers can append a
    // file name directly.
    EXPECT_EQ(resources.GetResourcesFolder(), "/skins/");
    resources.SetResourcesFolder("/skins/");
    EXPECT_EQ(resources.GetResourcesFolder(), "/skins/");
}

TEST_F(ResourcesTreeTest, LibrariesAreNeverTakenFromTheWorkingDirectory)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    mTree.Touch("cwd/x64/engine.so");
    mTree.Touch("cwd/data.xml");
    // Changes the working directory of the whole process for the length of the test, so relative
    // names now resolve to the files just made in cwd.
    ScopedWorkingDir cwd(Root("cwd"));
    Resources resources(mModule);

    // Data files may come from the working directory (the empty root).
    std::string folder = "unchanged";
    EXPECT_TRUE(resources.FindFile("data.xml", folder, true));
    // An empty folder with a true result means the working directory, not a failure.
    EXPECT_EQ(folder, "");

    // A library there is refused...
    folder = "unchanged";
    // The file does exist there, so false comes from the refusal. Loading a library by a relative
    // path would let the directory the program was started in decide which code runs.
    EXPECT_FALSE(resources.FindLibrary("x64/engine.so", folder, true));
    EXPECT_EQ(folder, "unchanged");
    EXPECT_TRUE(log.Contains("[CONF] Refusing library x64/engine.so found relative to the current directory"));

    // ...and the product's own copy is found even though the working directory comes first for data.
    mTree.Touch("kf/ProgramData/Corvane/M/x64/engine.so");
    EXPECT_TRUE(resources.FindLibrary("x64/engine.so", folder, true));
    EXPECT_EQ(folder, mProduct);
    EXPECT_TRUE(resources.FindFile("x64/engine.so", folder, true));
    EXPECT_EQ(folder, "") << "data lookups keep the working directory before the product folder";

    // A relative resources folder is not a library folder either.
    resources.SetResourcesFolder(".");
    // The relative folder is passed over and the search goes on to the absolute roots, so the
    // product's copy is still found.
    EXPECT_TRUE(resources.FindLibrary("x64/engine.so", folder, true));
    EXPECT_EQ(folder, mProduct);
}

TEST_F(ResourcesTreeTest, SharedFolderPrefersTheWorkingCopy)
{
    Resources resources(mModule);
    // EXPECT_THROW checks the type alone, so the inner catch compares the text and throws again to
    // let the outer check see the exception.
    EXPECT_THROW(
        {
            try
            {
                resources.GetSharedFolderPath();
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(e.what(), "ERROR : unable to find Shared folder");
                throw;
            }
        },
        std::runtime_error);

    mTree.MakeDir("kf/ProgramData/Corvane/Shared");
    EXPECT_EQ(resources.GetSharedFolderPath(), Root("kf/ProgramData/Corvane/Shared/"));
    // Both folders exist from here on, so the changed answer shows priority and not mere presence.
    // It also shows that the earlier result was not kept.
    mTree.MakeDir("X/data/Shared");
    EXPECT_EQ(resources.GetSharedFolderPath(), Root("X/data/Shared/"));
    // The shared folder ends in a slash and the appended part starts with one, so the path has a
    // double slash, which the system treats as one.
    EXPECT_EQ(resources.GetPacksImagesFolder(), Root("X/data/Shared/") + "/images/qm8_images/packs");
}

TEST_F(ResourcesTreeTest, SharedLibrarySearchUsesAbsoluteCandidatesInOrder)
{
    // One level deeper, so that every candidate stays inside the temporary tree.
    Resources resources(mTree.Touch("W/X/Y/Z/M.so"));
    mTree.Touch("cwd/libdb.so");
    ScopedWorkingDir cwd(Root("cwd"));
    try
    {
        resources.GetSharedLibraryFolder("libdb");
        // Reached only if no exception was thrown. FAIL records the failure and leaves the test.
        FAIL() << "a copy in the working directory must not be used";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "ERROR : unable to find libdb folder");
    }

    // Candidates from last to first: each new one takes over.
    struct Step
    {
        std::string file, folder;
    };
    // Files from earlier steps stay in place, so each step proves that its folder outranks those
    // before it. The expected paths keep their "..": W/X/../../Shared is the Shared folder at the
    // top of the tree, and the result is not shortened.
    const Step steps[] = {
        {"kf/ProgramData/Corvane/Shared/x64/libdb.so", Root("kf/ProgramData/Corvane/Shared/x64")},
        {"Shared/x64/libdb.so", Root("W/X/../../Shared/x64")},
        {"W/X/Shared/x64/libdb.so", Root("W/X/Shared/x64")},
        {"W/X/data/Shared/x64/libdb.so", Root("W/X/data/Shared/x64")},
    };
    for (const Step& step : steps)
    {
        mTree.Touch(step.file);
        EXPECT_EQ(resources.GetSharedLibraryFolder("libdb"), step.folder) << step.file;
    }
    EXPECT_EQ(resources.GetSharedLibraryPath("libdb"), Root("W/X/data/Shared/x64") + "/libdb.so");

    // Once the skin is known, its neighbouring Shared folder comes first.
    mTree.Touch("app/Shared/x64/libdb.so");
    // The folder must really exist, because the system cannot follow app/skin/.. through a missing
    // directory.
    mTree.MakeDir("app/skin");
    resources.SetResourcesFolder(Root("app/skin"));
    EXPECT_EQ(resources.GetSharedLibraryFolder("libdb"), Root("app/skin/../Shared/x64"));
}

TEST_F(ResourcesTreeTest, SharedLibrarySearchTriesTwoLevelsAboveTheResourcesFolder)
{
    LogCapture log(mTree.Path("log.conf"), {"description"});
    // Deep enough that no other candidate reaches the folders used here.
    Resources resources(mTree.Touch("V/W/X/Y/Z/M.so"));

    // Without a resources folder the candidate is relative to the current directory: refused.
    mTree.Touch("Shared/x64/libdb.so");
    // Two levels below the top, so ../../Shared leads to the library just created. The refusal is
    // therefore due to the relative path and not to a missing file.
    mTree.MakeDir("c1/c2");
    ScopedWorkingDir cwd(Root("c1/c2"));
    EXPECT_THROW(resources.GetSharedLibraryFolder("libdb"), std::runtime_error);
    EXPECT_TRUE(log.HasMessage("description", CLog::kError,
                               "[CONF] Refusing library ../../Shared/x64/libdb.so relative to the current directory: "
                               "libraries are loaded only from the product's folders"));

    // With one, it comes before the program data folder.
    mTree.Touch("kf/ProgramData/Corvane/Shared/x64/libdb.so");
    mTree.MakeDir("app/a/skin");
    resources.SetResourcesFolder(Root("app/a/skin"));
    // The skin's candidate, app/Shared, does not exist yet, so the search falls through to program
    // data. Creating it below changes the answer.
    EXPECT_EQ(resources.GetSharedLibraryFolder("libdb"), Root("kf/ProgramData/Corvane/Shared/x64"));
    mTree.Touch("app/Shared/x64/libdb.so");
    EXPECT_EQ(resources.GetSharedLibraryFolder("libdb"), Root("app/a/skin/../../Shared/x64"));
    EXPECT_EQ(resources.GetSharedLibraryPath("libdb"), Root("app/a/skin/../../Shared/x64") + "/libdb.so");
}

TEST(ResourcesTest, ProductNameComesFromTheModuleFile)
{
    // A leading "lib" stays part of the product name, and an empty module path gives an empty
    // name.
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/x/strikefront.so", "strikefront"},
        {"/opt/x/Sonarium 3.so", "Sonarium 4"},
        {"/opt/x/libhammerCore.so", "libhammerCore"},
        {"", ""},
    };
    for (const auto& [module, product] : cases)
        EXPECT_EQ(Resources(module).GetProductName(), product) << module;
}

TEST(ResourcesTest, ResolveDataFolderStepsOutOfData)
{
    struct Case
    {
        std::string path, folder;
        bool stepped;
    };
    // The last folder must be exactly "data" to be stepped out of, so "database" stays. For a
    // relative path nothing is left after the step, which gives an empty folder together with
    // true.
    const Case cases[] = {
        {"/p/data/skin.xml", "/p", true},
        {"/p/database/skin.xml", "/p/database", false},
        {"/p/skin.xml", "/p", false},
        {"data/skin.xml", "", true},
    };
    for (const Case& c : cases)
    {
        std::string folder;
        EXPECT_EQ(ResolveDataFolder(c.path, folder), c.stepped) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
    }
}

TEST(ResourcesTest, ModulePathFailuresPrintTheStepThatFailed)
{
    // An address in no module: the first step fails.
    const auto heap = std::make_unique<int>(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetModuleFullPathOf(heap.get()), "");
    EXPECT_TRUE(testing::internal::GetCapturedStderr().starts_with("GetModuleHandle returned "));

    // A module whose file is gone: the second step fails with the system's error number.
    TempTree tree;
    const std::string copy = tree.Path("gone/libfixture.so");
    // The test works on a copy because it deletes the file later; the built fixture library stays
    // available for other tests.
    std::filesystem::create_directories(tree.Path("gone"));
    std::filesystem::copy_file(TESSARO_FIXTURE_LIBRARY, copy);
    void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    void* symbol = dlsym(handle, "TessaroFixtureAnswer");
    ASSERT_NE(symbol, nullptr);
    // While the file exists, the address of one of its symbols leads back to the full path it was
    // loaded from.
    EXPECT_EQ(GetModuleFullPathOf(symbol), copy);
    // On Linux a loaded library stays mapped after its file is removed, so the symbol's address is
    // still valid while its path no longer leads to a file.
    std::filesystem::remove(copy);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetModuleFullPathOf(symbol), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "GetModuleFileNameA returned " + std::to_string(ENOENT) + "\n");
    // Comes last, because closing the library may unmap it and leave the symbol's address
    // belonging to no module.
    dlclose(handle);
}

TEST(ResourcesTest, SingletonUsesTheModuleContainingItsCode)
{
    // Linked statically into this test program, the lookup's module is the program itself.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(GetDyLibFullPath(), self);
    EXPECT_EQ(GetHostFullPath(), self);
    EXPECT_EQ(Resources::GetInstance().GetModulePath(), self);
}
