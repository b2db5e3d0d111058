// The real module's VST2 editor through the VST2 host emulation, in the harness's view
// container on a display of the test's own: it opens in the container's window, takes its
// rectangle at the first timer call, and a Quit with it open is clean.

#include "helpers/BundleTree.h"
#include "helpers/ProbeHost.h"

#include "bridgehost/src/vst2/CFakeHostVST2.h"
#include "jucecorvanelib/src/graphics/tests/helpers/VirtualDisplay.h"
#include "tools/aaxhost/ViewContainer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using namespace Corvane::BridgeHost;
using namespace Corvane::BridgeHost::test;

/// The display, started before the module's toolkit first looks for one.
Corvane::JuceCorvaneLib::VirtualDisplay& Display()
{
    static Corvane::JuceCorvaneLib::VirtualDisplay display("1920x1080x24");
    return display;
}

TEST(FakeHostVST2Editor, TheModulesEditorOpensInTheContainerAndAQuitWithItOpenIsClean)
{
    if (!Display().IsReady())
        GTEST_SKIP() << "no virtual display (Xvfb)";
    BundleTree bundle(BRIDGEHOST_VST2_MODULE, "bridgehost-vst2.so");
    RecordingOwner owner;
    // The module stays loaded between the emulations, as it does while a host keeps instances.
    platform::vst2::Vst2Module keep;
    std::string error;
    ASSERT_TRUE(keep.Open(bundle.HostedModule(), error)) << error;
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        CFakeHostVST2 host(owner, bundle.HostedModule());
        ASSERT_NE(host.GetEffect(), nullptr);
        host.Init();
        host.Setup();
        Corvane::Tools::AaxHost::X11ViewContainer container;
        ASSERT_TRUE(container.Open(640, 480, error)) << error;
        host.CreateGUI(&container);
        EXPECT_TRUE(host.IsResizePending());
        for (int tick = 0; tick < 200; ++tick)
        {
            host.TimerWakeup();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(host.IsResizePending());
        float width = 0.0f;
        float height = 0.0f;
        host.GetViewSize(width, height);
        EXPECT_GT(width, 100.0f);
        EXPECT_GT(height, 100.0f);
        ASSERT_FALSE(container.sizeRequests.empty());
        EXPECT_EQ(container.sizeRequests.front().horz, width);
        EXPECT_EQ(container.sizeRequests.front().vert, height);
        if (cycle == 0)
            host.CloseGUI();
        host.Quit(); // the second time with the editor open
        EXPECT_EQ(host.GetEffect(), nullptr);
    }
}

} // namespace
