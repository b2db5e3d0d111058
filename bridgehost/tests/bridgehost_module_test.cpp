// The built module as the harness loads it: its exports, its description, the harness's
// refusals of what is no AAX module, two harnesses in one process, and unloading.

#include "helpers/BridgeDescription.h"

#include "basictools/tests/helpers/ModuleFiles.h"
#include "basictools/tests/helpers/TempTree.h"
#include "tools/aaxhost/AaxHost.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
using namespace Corvane::BridgeHost::test;
namespace aax = platform::aax;

bool ModuleIsMapped()
{
    // Asks about the module under its build path. A copy loaded from elsewhere has another path.
    return Corvane::test::IsMapped(BRIDGEHOST_MODULE);
}

TEST(BridgeModule, ExportsExactlyTheSevenEntries)
{
    // Comparing whole sets fails on a missing entry and equally on an additional exported symbol.
    const std::set<std::string> exported = Corvane::test::ExportedSymbols(BRIDGEHOST_MODULE);
    EXPECT_EQ(exported, (std::set<std::string>{"AcfRegisterPlugin", "AcfRegisterComponent", "AcfGetClassFactory",
                                               "AcfCanUnloadNow", "AcfStartup", "AcfShutdown", "AcfGetSDKVersion"}));
}

TEST(BridgeModule, DescribesTheInstrumentAndReportsTheMissingObjects)
{
    // A copy of the module away from the build tree's bundle, with empty known folders: the
    // parameters object finds no plug-in.
    TempTree tree;
    const ScopedEnv folders("TESSARO_KNOWN_FOLDERS_ROOT", tree.Root());
    const std::string module = tree.Path("bin/bridgehost.so");
    // `copy_file` does not create parent directories, so the folder has to exist first.
    std::filesystem::create_directories(tree.Path("bin"));
    std::filesystem::copy_file(BRIDGEHOST_MODULE, module);
    AaxHost host;
    std::string error;
    ASSERT_TRUE(host.Load(module, error)) << error;
    testing::internal::CaptureStdout();
    EXPECT_EQ(host.Describe(), aax::AAX_SUCCESS);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(" Entry point on our plugin Tessaro3 \n"), std::string::npos) << printed;
    ExpectBridgeDescription(host.GetDescription());
    EXPECT_TRUE(host.Assertions().empty());

    // The mask and the version below start at 0, so a call that reports success without writing
    // its result fails the comparison.
    uint32_t mask = 0;
    EXPECT_EQ(host.RegisterComponent(mask), aax::AAX_SUCCESS);
    EXPECT_EQ(mask, 3u);
    uint64_t version = 0;
    EXPECT_EQ(host.GetSdkVersion(version), aax::AAX_SUCCESS);
    EXPECT_EQ(version, aax::kAcfLayerVersion);

    // The parameters object (without hosted plug-in) and the GUI object exist.
    const EffectRecord& effect = host.GetDescription().effects.at(0);
    // Making the parameters object prints as well. The output is captured to keep the test log
    // readable and is not checked.
    testing::internal::CaptureStdout();
    EXPECT_NE(host.CreateInstance(effect, error), nullptr) << error;
    testing::internal::GetCapturedStdout();
    EXPECT_NE(host.CreateGUI(effect, error), nullptr) << error;
    EXPECT_EQ(host.CanUnloadNow(), aax::AAX_SUCCESS);
}

TEST(BridgeModule, WhatIsNoAaxModuleIsRefusedBeforeAnyCall)
{
    // The process id in the name keeps test processes running at the same time from sharing the
    // file.
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("bridgehost_not_a_library_" + std::to_string(getpid()) + ".so");
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // harness tries to load it.
    std::ofstream(data) << "not a library";
    const struct
    {
        // An owning string, because one row is filled from the temporary that `data.string()`
        // returns. The rows fail at successive stages: the path itself, the loading, and the
        // search for the entry in a library that does load.
        std::string path;
        const char* reason;
    } cases[] = {{"bridgehost/bridgehost.so", "the module path is not absolute"},
                 {data.string(), "cannot load the module"},
                 {TESSARO_FIXTURE_LIBRARY, "is no AAX module: it does not export AcfRegisterPlugin"}};
    for (const auto& row : cases)
    {
        AaxHost host;
        std::string error;
        EXPECT_FALSE(host.Load(row.path, error)) << row.path;
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        EXPECT_FALSE(host.IsLoaded());
        EXPECT_EQ(host.Describe(), aax::AAX_ERROR_NULL_OBJECT) << "nothing to call";
    }
    // The checks above are EXPECTs, so a failing row still reaches this removal.
    std::filesystem::remove(data);
}

TEST(BridgeModule, TwoHarnessesDescribeAlikeAndTheModuleUnloads)
{
    // The second round shows that the module can be loaded and described again after it has been
    // unloaded.
    for (int round = 0; round < 2; ++round)
    {
        {
            // Both harnesses live in an inner scope. They must be destroyed before the mapping is
            // checked at the end of the round, since either one keeps the module loaded.
            AaxHost first;
            AaxHost second;
            std::string error;
            ASSERT_TRUE(first.Load(BRIDGEHOST_MODULE, error)) << error;
            ASSERT_TRUE(second.Load(BRIDGEHOST_MODULE, error)) << error;
            testing::internal::CaptureStdout();
            EXPECT_EQ(first.Describe(), aax::AAX_SUCCESS);
            // Taken as text now, because `first` describes once more below with a failure
            // injected.
            const std::string firstText = FormatDescription(first.GetDescription());
            EXPECT_EQ(second.Describe(), aax::AAX_SUCCESS);
            CollectionFailures failures;
            // Makes the collection refuse a property map. The description still returns success,
            // and the refusal shows as one assertion noted "properties".
            failures.noPropertyMap = true;
            EXPECT_EQ(first.Describe(failures), aax::AAX_SUCCESS);
            testing::internal::GetCapturedStdout();
            // Read after the failing run of `first`, so it also shows that the run left the other
            // harness's description alone.
            EXPECT_EQ(FormatDescription(second.GetDescription()), firstText);
            ExpectBridgeDescription(second.GetDescription());
            ASSERT_EQ(first.Assertions().size(), 1u) << "each harness gets its own assertions";
            EXPECT_EQ(first.Assertions()[0].note, "properties");
            EXPECT_TRUE(second.Assertions().empty());
            EXPECT_TRUE(ModuleIsMapped());
        }
        EXPECT_FALSE(ModuleIsMapped()) << "round " << round;
    }
}

} // namespace
