// Instances coming and going while other threads reach them: a host thread that holds the
// message lock for its calls, posted changes from a worker, and the process-data timer firing
// while the last instance leaves. Every wait has a time-out, so a deadlock fails the case
// instead of hanging it.

#include "helpers/controller/ControllerTestSupport.h"

#include "platform/vst3/MessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#if defined(HAMMERCORE_LIBRARY)
namespace
{
using namespace Corvane::WrapperLib::ControllerTesting;
using namespace std::chrono_literals;

TEST(ControllerLifecycleConcurrency, LastInstanceLeavesWhileOthersCallIn)
{
    Steinberg::Vst::HostApplication hostApplication; // not reference counted: owned here
    Steinberg::FUnknown* host = &hostApplication;
    for (int round = 0; round < 4; ++round)
    {
        const bool finished = FinishesWithin(60s, [&] {
            ControllerPtr controller = MakeController();
            ASSERT_EQ(controller->initialize(host), Steinberg::kResultOk);
            const ParamId target = static_cast<ParamId>(controller->GetReservedInternalParamId(kReservedGuiVisible, 0).value_or(0));
            std::atomic<bool> stop{false};

            // A worker posts changes (it never takes the lock); a second host thread calls in
            // under the lock, as host entry points do.
            std::thread poster([&] {
                while (!stop.load())
                {
                    controller->SetParam(2, target, 0.25f);
                    std::this_thread::sleep_for(200us);
                }
            });
            std::thread caller([&] {
                while (!stop.load())
                {
                    const platform::vst3::HostCallLock lock;
                    EXPECT_TRUE(lock.LockWasGained());
                    EXPECT_TRUE(platform::vst3::IsMessageThreadOrLockHolder());
                    controller->getParamNormalized(0);
                }
            });
            std::this_thread::sleep_for(60ms); // the process-data timer fires a few times
            stop = true;
            poster.join();
            caller.join();
            EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
            controller.reset(); // posted changes still queued must not reach it
        });
        ASSERT_TRUE(finished) << "round " << round << " did not finish: deadlock";
        EXPECT_EQ(platform::vst3::GetMessageThreadUserCount(), 0);
    }
}

} // namespace
#endif
