// The notifier's live and staging registrations: merging at the swap, closing, and the warning
// for a registration that does not exist.
#include "basictools/tests/helpers/LogCapture.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
class CountingListener : public IParamListener
{
public:
    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { ++mCalls; }
    int mCalls = 0;
};

constexpr ParamId kSlot0Id = 7;
constexpr ParamId kSlot1Id = 1000007;
const std::string kMissing = ":could not find listener to remove ";
} // namespace

TEST(PresetNotifier, RegistrationsOfTheLiveAndStagingSets)
{
    LogCapture log({"internal"});
    ParameterNotifier notifier;
    CountingListener twice;
    notifier.AddListener(kSlot0Id, &twice);
    notifier.AddListener(kSlot0Id, &twice);
    notifier.NotifyParamChanged(kSlot0Id, ParamValue(0.1f), 4);
    EXPECT_EQ(twice.mCalls, 1);
    notifier.RemoveListener(kSlot0Id, &twice);
    notifier.NotifyParamChanged(kSlot0Id, ParamValue(0.2f), 4);
    EXPECT_EQ(twice.mCalls, 1) << "one removal undoes the double registration";
    EXPECT_FALSE(log.Contains(kMissing));

    // Staging registrations hear nothing until merged; removing one finds it silently.
    CountingListener staged;
    CountingListener removed;
    notifier.AddListener(kSlot1Id, &staged, true);
    notifier.AddListener(kSlot1Id, &removed, true);
    notifier.NotifyParamChanged(kSlot1Id, ParamValue(0.3f), 4);
    notifier.NotifyParamChanged(kSlot0Id + 1, ParamValue(0.3f), 4); // nobody listens
    EXPECT_EQ(staged.mCalls, 0);
    notifier.RemoveListener(kSlot1Id, &removed);
    EXPECT_FALSE(log.Contains(kMissing));
    EXPECT_FALSE(removed.IsRegisteredFor(kSlot1Id));

    notifier.MergeStagingListeners(0); // another slot: nothing moves
    EXPECT_EQ(notifier.GetListenerCount(kSlot1Id, true), 1u);
    notifier.MergeStagingListeners(1);
    EXPECT_EQ(notifier.GetListenerCount(kSlot1Id, true), 0u);
    notifier.NotifyParamChanged(kSlot1Id, ParamValue(0.4f), 4);
    EXPECT_EQ(staged.mCalls, 1);
    EXPECT_TRUE(staged.IsRegisteredFor(kSlot1Id));
    notifier.RemoveListener(kSlot1Id, &staged); // now found in the live map
    EXPECT_FALSE(log.Contains(kMissing));
}

TEST(PresetNotifier, MissingRegistrationWarnsWithTheUnsignedId)
{
    LogCapture log({"internal"});
    ParameterNotifier notifier;
    CountingListener listener;
    notifier.RemoveListener(static_cast<ParamId>(2147483653u), &listener);
    EXPECT_TRUE(log.Contains("| warning | Param 2147483653" + kMissing + "ParameterNotifier.cpp:"));
    EXPECT_TRUE(log.Contains(" [RemoveListener] "));
}

TEST(PresetNotifier, CloseForgetsEveryListenerAndIgnoresRemovals)
{
    LogCapture log({"internal"});
    ParameterNotifier notifier;
    auto live = std::make_unique<CountingListener>();
    CountingListener staged;
    notifier.AddListener(kSlot0Id, live.get());
    notifier.AddListener(kSlot1Id, &staged, true);
    notifier.Close();
    EXPECT_TRUE(notifier.IsClosed());
    EXPECT_EQ(live->GetRegistrationCount(), 0u);
    EXPECT_EQ(staged.GetRegistrationCount(), 0u);
    notifier.NotifyParamChanged(kSlot0Id, ParamValue(1.0f), 4);
    EXPECT_EQ(live->mCalls, 0);
    notifier.RemoveListener(kSlot0Id, &staged);
    live.reset();
    EXPECT_FALSE(log.Contains(kMissing));
}

TEST(PresetNotifier, ListenerRemovedDuringANotificationIsNotCalled)
{
    ParameterNotifier notifier;
    auto victim = std::make_unique<CountingListener>();
    struct Killer : IParamListener
    {
        std::unique_ptr<CountingListener>* target = nullptr;
        void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override { target->reset(); }
    } killer;
    killer.target = &victim;
    notifier.AddListener(kSlot0Id, &killer);
    notifier.AddListener(kSlot0Id, victim.get());
    notifier.NotifyParamChanged(kSlot0Id, ParamValue(0.5f), 4); // the victim dies before its turn
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(notifier.GetListenerCount(kSlot0Id), 1u);
}
