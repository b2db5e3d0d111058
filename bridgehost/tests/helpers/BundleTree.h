#pragma once

// The real bundle as a host finds it: known folders in a temporary tree with the process's copy
// of the built bundle in its "~/.vst3" (what the instrument writes beside its resources stays
// the process's), and a copy of a bridge build outside the build tree (whose bundle the resource
// lookup would find first); and the state change the chunk tests look for.

#include "basictools/tests/helpers/TempTree.h"
#include "bridgehost/src/BridgeHost_Parameters.h"
#include "tools/aaxhost/AaxHost.h"
#include "tools/vst3host/tests/helpers/PrivateBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::BridgeHost::test
{

struct BundleTree
{
    /// The bridge `module` is copied to "bin/<name>".
    explicit BundleTree(const std::string& module, const std::string& name = "bridgehost.so")
        : env("TESSARO_KNOWN_FOLDERS_ROOT", tree.Root()), bridge(tree.Path("bin/" + name))
    {
        std::filesystem::create_directories(tree.Path("UserVst3"));
        std::filesystem::create_directory_symlink(Tools::Vst3Host::test::ProcessBundle(), tree.Path("UserVst3/strikefront.vst3"));
        std::filesystem::create_directories(tree.Path("bin"));
        std::filesystem::copy_file(module, bridge);
    }
    std::string HostedModule() const { return tree.Path(std::string("UserVst3/") + kHostedModulePath); }
    /// The copy of the bridge loaded and registered in `host`; false with the reason.
    bool LoadBridge(Tools::AaxHost::AaxHost& host, std::string& error) const
    {
        if (!host.Load(bridge, error))
            return false;
        testing::internal::CaptureStdout();
        const bool described = host.Describe() == platform::aax::AAX_SUCCESS;
        testing::internal::GetCapturedStdout();
        error = described ? "" : "registration failed";
        return described;
    }

    /// An instance of the bridge's first effect at `rate`, its start-up output kept off the
    /// test's; null with the reason.
    static std::unique_ptr<Tools::AaxHost::HostInstance> CreateFirstEffect(Tools::AaxHost::AaxHost& host,
                                                                            std::string& error,
                                                                            float rate = Tools::AaxHost::HostInstance::kDefaultSampleRate)
    {
        testing::internal::CaptureStdout();
        auto instance = host.CreateInstance(host.GetDescription().effects.at(0), error, rate);
        testing::internal::GetCapturedStdout();
        return instance;
    }

    TempTree tree;
    ScopedEnv env;
    std::string bridge;
};

/// Moves the AAX parameters one after the other (from the first hosted one, at most 40), a block
/// after each, until the hosted-state chunk saved into `changed` differs from `state`.
inline void ChangeUntilTheStateDiffers(Tools::AaxHost::HostInstance& instance, const std::vector<unsigned char>& state,
                                       std::vector<unsigned char>& changed)
{
    platform::aax::AAX_IEffectParameters& parameters = instance.Parameters();
    int32_t count = 0;
    parameters.GetNumberOfParameters(&count);
    changed = state;
    char id[32] = {};
    for (int32_t index = 1; index < std::min(count, 40) && changed == state; ++index)
    {
        parameters.GetParameterIDFromIndex(index, id, sizeof id);
        double value = 0.0;
        parameters.GetParameterNormalizedValue(id, &value);
        ASSERT_EQ(parameters.SetParameterNormalizedValue(id, value < 0.5 ? 0.9 : 0.1), platform::aax::AAX_SUCCESS);
        ASSERT_TRUE(Tools::AaxHost::ProcessInstances({&instance}, 64));
        ASSERT_EQ(instance.SaveChunk(platform::aax::AAX_FourCC("Tes3"), changed), platform::aax::AAX_SUCCESS);
    }
}

} // namespace Corvane::BridgeHost::test
