// The parameter notifier and listener bookkeeping, including listeners that add, remove or
// destroy listeners while a notification runs (run under AddressSanitizer in CI).
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using namespace Corvane;

namespace
{
/// Records what it hears and runs an optional hook on each notification.
class RecordingListener : public IParamListener
{
public:
    // The journal may be shared between listeners, which is how the tests see the order of calls
    // across them. Without one, a listener only counts and remembers its last call.
    explicit RecordingListener(std::vector<std::string>* journal = nullptr, std::string name = {})
        : mJournal(journal), mName(std::move(name))
    {
    }

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override
    {
        // Everything is recorded before the hook runs, because the object may be gone when the
        // hook returns. It also puts a listener's name in the journal ahead of those of listeners
        // called from inside its hook.
        ++mCalls;
        mLastId = id;
        mLastValue = value;
        mLastOrigin = origin;
        if (mJournal)
            mJournal->push_back(mName);
        if (mHook)
        {
            // A copy: the hook may destroy this listener, and its members with it.
            const std::function<void(ParamId)> hook = mHook;
            // Must stay the last statement: no member may be touched after it.
            hook(id);
        }
    }

    std::function<void(ParamId)> mHook;
    int mCalls = 0;
    // Together with the origin of -1 below, marks a listener that has not been called yet.
    ParamId mLastId = kInvalidParamId;
    ParamValue mLastValue;
    int32_t mLastOrigin = -1;

private:
    // Not owned; the journal has to outlive the listener's last notification.
    std::vector<std::string>* mJournal;
    std::string mName;
};

constexpr ParamId kGain = 5;
constexpr ParamId kTone = 6;
} // namespace

TEST(ParameterNotifier, NotifiesTheListenersOfTheIdInRegistrationOrder)
{
    ParameterNotifier notifier;
    std::vector<std::string> journal;
    RecordingListener a(&journal, "a");
    RecordingListener b(&journal, "b");
    RecordingListener other;
    notifier.AddListener(kGain, &a);
    notifier.AddListener(kGain, &b);
    notifier.AddListener(kGain, &a); // already registered: not added twice
    notifier.AddListener(kTone, &other);
    notifier.AddListener(kGain, nullptr);

    // Origin 7 is an arbitrary value, there to show that the origin reaches the listener
    // unchanged.
    notifier.NotifyParamChanged(kGain, ParamValue(0.25f), 7);
    // The second registration of a must neither repeat it nor move it behind b.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.mLastValue.GetFloat(), 0.25f);
    EXPECT_EQ(a.mLastOrigin, 7);
    EXPECT_EQ(other.mCalls, 0);
    EXPECT_EQ(notifier.GetListenerCount(kGain), 2u);
    // The refused duplicate must not be counted on the listener's side either, or the two books
    // would disagree.
    EXPECT_EQ(a.GetRegistrationCount(), 1u);
}

TEST(ParameterNotifier, AListenerThatThrowsLeavesTheOthersNotified)
{
    ParameterNotifier notifier;
    std::vector<std::string> journal;
    RecordingListener first(&journal, "first");
    RecordingListener second(&journal, "second");
    RecordingListener third(&journal, "third");
    // One hook throws a standard exception and the next a plain int, so a handler for
    // std::exception alone would not pass. The third listener shows that the walk goes on after
    // both.
    first.mHook = [](ParamId) { throw std::runtime_error("no browser"); };
    second.mHook = [](ParamId) { throw 3; };
    for (RecordingListener* listener : {&first, &second, &third})
        notifier.AddListener(kGain, listener);
    EXPECT_NO_THROW(notifier.NotifyParamChanged(kGain, ParamValue(0.5f), 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "third"}));
    // The notifying state has to be left even when listeners throw.
    EXPECT_FALSE(notifier.IsNotifying());
}

TEST(ParameterNotifier, SlotsAndDeferredMapsAreSeparate)
{
    ParameterNotifier notifier;
    RecordingListener slot0;
    RecordingListener slot2;
    RecordingListener deferred;
    // The second argument equals kGain's number 5, so slot0 hearing this id would mean that the
    // slots are mixed up.
    const ParamId slot2Internal = MakeParamId(2, 5, true);
    notifier.AddListener(kGain, &slot0);
    notifier.AddListener(slot2Internal, &slot2);
    notifier.AddListener(kTone, &deferred, true);

    notifier.NotifyParamChanged(slot2Internal, ParamValue(1.0f), 2);
    notifier.NotifyParamChanged(kTone, ParamValue(1.0f), 2); // deferred listeners are not notified
    EXPECT_EQ(slot0.mCalls, 0);
    EXPECT_EQ(slot2.mCalls, 1);
    EXPECT_EQ(deferred.mCalls, 0);
    EXPECT_EQ(notifier.GetListenerCount(kTone, true), 1u);

    // The call does not say which map to search; the listener is only in the deferred one and must
    // still be found.
    notifier.RemoveListener(kTone, &deferred); // found in the deferred map
    EXPECT_EQ(notifier.GetListenerCount(kTone, true), 0u);
    EXPECT_EQ(deferred.GetRegistrationCount(), 0u);

    notifier.ClearSlot(2);
    // Clearing one slot has to empty it on both sides, while kGain in another slot keeps its
    // listener, as the last check of this group shows.
    EXPECT_EQ(notifier.GetListenerCount(slot2Internal), 0u);
    EXPECT_EQ(slot2.GetRegistrationCount(), 0u); // told to forget the notifier
    EXPECT_EQ(notifier.GetListenerCount(kGain), 1u);

    // A slot above 2 has no map: ignored safely.
    RecordingListener beyond;
    notifier.AddListener(MakeParamId(3, 0, false), &beyond);
    notifier.NotifyParamChanged(MakeParamId(3, 0, false), ParamValue(), 0);
    EXPECT_EQ(beyond.mCalls, 0);
    // The refused registration must leave no trace in the listener, otherwise its destructor would
    // try to undo something that never happened.
    EXPECT_EQ(beyond.GetRegistrationCount(), 0u);
}

TEST(ParameterNotifier, StagingListenersJoinTheLiveMapAndLeaveItWithoutALogLine)
{
    // Created before the first registration, so the check at the end covers all the steps in
    // between.
    LogCapture log((std::filesystem::temp_directory_path() / "params_notifier_log.conf").string(), {"internal"});
    ParameterNotifier notifier;
    const ParamId part = MakeParamId(1, 3, false);
    // Held by pointer so that each listener can be destroyed at a chosen moment: before the merge,
    // after it, or at the end of the test.
    auto merged = std::make_unique<RecordingListener>();
    auto removed = std::make_unique<RecordingListener>();
    auto dropped = std::make_unique<RecordingListener>();
    notifier.AddListener(part, merged.get(), true);
    notifier.AddListener(part, removed.get(), true);
    notifier.AddListener(part, dropped.get(), true);
    dropped.reset(); // destroyed before the merge: leaves the staging map
    notifier.MergeStagingListeners(1);
    // Two remain of the three staged, because dropped was destroyed before the merge.
    EXPECT_EQ(notifier.GetListenerCount(part), 2u);
    EXPECT_EQ(notifier.GetListenerCount(part, true), 0u);
    notifier.NotifyParamChanged(part, ParamValue(0.5f), 0);
    EXPECT_EQ(merged->mCalls, 1);

    // No map is named here either; after the merge the listener must be found in the live one.
    notifier.RemoveListener(part, removed.get());
    merged.reset(); // destroyed after the merge: leaves the live map
    EXPECT_EQ(notifier.GetListenerCount(part), 0u);
    notifier.NotifyParamChanged(part, ParamValue(0.5f), 0); // nothing dangling left to call
    EXPECT_FALSE(log.Contains("could not find listener to remove"));
}

TEST(ParameterNotifier, RemovalOutsideNotificationAndUnknownRemoval)
{
    ParameterNotifier notifier;
    RecordingListener listener;
    notifier.AddListener(kGain, &listener);
    notifier.RemoveListener(kGain, &listener);
    notifier.NotifyParamChanged(kGain, ParamValue(0.5f), 0);
    EXPECT_EQ(listener.mCalls, 0);

    // Detached listeners can register again.
    notifier.AddListener(kGain, &listener);
    notifier.NotifyParamChanged(kGain, ParamValue(0.5f), 0);
    // One call in total: the first notification came after the removal and must not have been
    // heard.
    EXPECT_EQ(listener.mCalls, 1);

    LogCapture log((std::filesystem::temp_directory_path() / "params_notifier_log.conf").string(), {"internal"});
    // Never registered, so its removal must be reported with the parameter number, without
    // disturbing the listener that is registered.
    RecordingListener stranger;
    notifier.RemoveListener(kGain, &stranger);
    EXPECT_TRUE(log.Contains("Param 5:could not find listener to remove "));
}

TEST(ParameterNotifier, ListenerDestructionUnregistersEverywhere)
{
    ParameterNotifier first;
    ParameterNotifier second;
    // Registered for two ids in one notifier and once in another, so the destructor has to undo
    // each pair of notifier and id, not just the latest.
    auto listener = std::make_unique<RecordingListener>();
    first.AddListener(kGain, listener.get());
    first.AddListener(kTone, listener.get());
    second.AddListener(kGain, listener.get());
    listener.reset();
    EXPECT_EQ(first.GetListenerCount(kGain), 0u);
    EXPECT_EQ(first.GetListenerCount(kTone), 0u);
    EXPECT_EQ(second.GetListenerCount(kGain), 0u);
    first.NotifyParamChanged(kGain, ParamValue(0.5f), 0); // nothing dangling left to call
}

TEST(ParameterNotifier, NotifierDestructionIsForgottenByItsListeners)
{
    RecordingListener listener;
    {
        // The inner scope makes the notifier die before its listener, the reverse of the test
        // above.
        ParameterNotifier notifier;
        notifier.AddListener(kGain, &listener);
        notifier.AddListener(kTone, &listener, true);
        // Live and deferred registrations both count, and both must be forgotten when the notifier
        // goes.
        EXPECT_EQ(listener.GetRegistrationCount(), 2u);
    }
    EXPECT_EQ(listener.GetRegistrationCount(), 0u); // the listener's destructor has nobody to call
}

TEST(ParameterNotifier, AClosedNotifierTakesNoRegistrationsUntilReopened)
{
    ParameterNotifier notifier;
    RecordingListener kept;
    notifier.AddListener(kGain, &kept);
    notifier.AddListener(kTone, &kept, true);
    // Closing drops the existing registrations of both maps and tells the listeners, so kept
    // starts again from zero.
    notifier.Close();
    EXPECT_TRUE(notifier.IsClosed());
    EXPECT_EQ(kept.GetRegistrationCount(), 0u);
    EXPECT_EQ(notifier.GetListenerCount(kTone, true), 0u);

    {
        // Removals are ignored while closed: a registration taken now would outlive its listener.
        RecordingListener late;
        // The attempts cover both maps; late is destroyed at the end of this block while the
        // notifier is still closed.
        notifier.AddListener(kGain, &late);
        notifier.AddListener(kTone, &late, true);
        EXPECT_EQ(late.GetRegistrationCount(), 0u);
        EXPECT_EQ(notifier.GetListenerCount(kGain), 0u);
        EXPECT_EQ(notifier.GetListenerCount(kTone, true), 0u);
    }
    // Nobody may hear this one; the count of 1 checked after reopening would otherwise be 2.
    notifier.NotifyParamChanged(kGain, ParamValue(0.5f), 0);

    notifier.Reopen();
    EXPECT_FALSE(notifier.IsClosed());
    // Reopening does not bring old registrations back, so kept has to register again.
    notifier.AddListener(kGain, &kept);
    notifier.NotifyParamChanged(kGain, ParamValue(0.25f), 3);
    EXPECT_EQ(kept.mCalls, 1);
    notifier.RemoveListener(kGain, &kept);
    EXPECT_EQ(notifier.GetListenerCount(kGain), 0u);
}

// Listeners that change the registrations while a notification walks them: each row names what
// the listener called first does, and which listeners must hear the change. Run under ASan, a
// call into a destroyed listener is a use-after-free and fails the run.
TEST(ParameterNotifierReentrance, ChangesDuringANotification)
{
    enum class Action
    {
        kRemoveSelf,
        kRemoveNext,
        kDestroySelf,
        kDestroyNext,
        kAddNew,
        kClearSlot,
        kNotifyNestedAndDestroyNext,
    };
    struct Case
    {
        Action action;
        std::vector<std::string> heard; ///< listeners called, in order
        size_t remaining;               ///< listeners registered for kGain afterwards
        const char* what;
    };
    // The expected lists follow from walking a copy taken at the start. With kAddNew three
    // listeners are heard but four remain, since the new one is not in that copy. With
    // kDestroyNext, second is in the copy yet must be skipped, which leaves first and third.
    const Case cases[] = {
        {Action::kRemoveSelf, {"first", "second", "third"}, 2, "listener removes itself"},
        {Action::kRemoveNext, {"first", "third"}, 2, "listener removes the next one"},
        {Action::kDestroySelf, {"first", "second", "third"}, 2, "listener destroys itself"},
        {Action::kDestroyNext, {"first", "third"}, 2, "listener destroys the next one"},
        {Action::kAddNew, {"first", "second", "third"}, 4, "listener adds a new one (heard next time)"},
        {Action::kClearSlot, {"first"}, 0, "listener clears the slot"},
        {Action::kNotifyNestedAndDestroyNext, {"first", "third"}, 2, "nested notification, then destruction"},
    };

    // Unjournaled listeners after the three make the walked copy too long for the stack.
    for (const size_t fillers : {size_t{0}, size_t{8}})
    {
        for (const Case& c : cases)
        {
            // Notifier, journal and listeners are made anew for each row, so no row sees what
            // another has changed. The listeners are declared later and therefore die first, while
            // the notifier can still take their removal.
            ParameterNotifier notifier;
            std::vector<std::string> journal;
            std::unique_ptr<RecordingListener> first = std::make_unique<RecordingListener>(&journal, "first");
            std::unique_ptr<RecordingListener> second = std::make_unique<RecordingListener>(&journal, "second");
            std::unique_ptr<RecordingListener> third = std::make_unique<RecordingListener>(&journal, "third");
            // Registered only by the kAddNew row; its name in the journal during the first
            // notification would mean that the walk picked up an addition.
            RecordingListener added(&journal, "added");
            RecordingListener toneListener;
            notifier.AddListener(kGain, first.get());
            notifier.AddListener(kGain, second.get());
            notifier.AddListener(kGain, third.get());
            std::vector<std::unique_ptr<RecordingListener>> filling;
            // Registered after the three named listeners and without a journal, so they lengthen
            // the walk without changing the expected lists.
            for (size_t i = 0; i < fillers; ++i)
                notifier.AddListener(kGain, filling.emplace_back(std::make_unique<RecordingListener>()).get());
            notifier.AddListener(kTone, &toneListener);
            // For kRemoveNext with 8 fillers this is 2 + 8 = 10. A remaining count of 0 marks the
            // row that clears the slot, where the fillers go as well.
            const size_t registered = c.remaining == 0 ? 0 : c.remaining + fillers;

            // The hook refers to the local variables themselves, so it can reset the pointers that
            // own the listeners, including the one it was called from.
            first->mHook = [&, action = c.action](ParamId) {
                switch (action)
                {
                case Action::kRemoveSelf:
                    notifier.RemoveListener(kGain, first.get());
                    break;
                case Action::kRemoveNext:
                    notifier.RemoveListener(kGain, second.get());
                    break;
                case Action::kDestroySelf:
                    // Works because the listener runs a local copy of its hook: the captures used
                    // here outlive the object.
                    first.reset(); // the running listener itself
                    break;
                case Action::kDestroyNext:
                    second.reset();
                    break;
                case Action::kAddNew:
                    notifier.AddListener(kGain, &added);
                    break;
                case Action::kClearSlot:
                    // Slot 0 is the one kGain belongs to, so this also removes the listeners that
                    // the walk has not reached yet.
                    notifier.ClearSlot(0);
                    break;
                case Action::kNotifyNestedAndDestroyNext:
                    // The order matters: second is destroyed after the inner notification has
                    // returned but while the outer one is still running, and the outer walk must
                    // still skip it.
                    notifier.NotifyParamChanged(kTone, ParamValue(0.1f), 3);
                    second.reset();
                    break;
                }
            };

            notifier.NotifyParamChanged(kGain, ParamValue(0.5f), 2);
            EXPECT_EQ(journal, c.heard) << c.what << ", " << fillers;
            EXPECT_FALSE(notifier.IsNotifying()) << c.what;
            EXPECT_EQ(notifier.GetListenerCount(kGain), registered) << c.what << ", " << fillers;
            // The fillers come after first, so clearing the slot keeps the change from all of
            // them; in the other rows each hears it exactly once.
            for (const auto& filler : filling)
                EXPECT_EQ(filler->mCalls, c.action == Action::kClearSlot ? 0 : 1) << c.what << ", " << fillers;

            // The next notification reaches exactly the listeners that are still registered.
            journal.clear();
            // The pointer is null in the kDestroySelf row. Dropping the hook keeps the action from
            // running twice; otherwise the nested row would notify kTone again and toneListener
            // would count 2.
            if (first)
                first->mHook = nullptr;
            notifier.NotifyParamChanged(kGain, ParamValue(0.75f), 2);
            // For kAddNew this is 4, so the listener added during the first walk is heard in the
            // second. The fillers write no names, so the number holds with and without them.
            EXPECT_EQ(journal.size(), c.remaining) << c.what;
            if (c.action == Action::kNotifyNestedAndDestroyNext)
            {
                EXPECT_EQ(toneListener.mCalls, 1);
            }
        }
    }
}

TEST(ParameterNotifierReentrance, ListenerDestroyedInsideANestedNotificationIsSkippedOutside)
{
    // The outer notification of kGain has B in its copy; the nested notification of kTone
    // destroys B. The outer loop must skip B after the nested one returns.
    ParameterNotifier notifier;
    std::vector<std::string> journal;
    RecordingListener a(&journal, "a");
    // Not registered for kTone, so the inner walk that destroys it has no entry for it; only the
    // outer walk does.
    auto b = std::make_unique<RecordingListener>(&journal, "b");
    RecordingListener killer(&journal, "killer");
    notifier.AddListener(kGain, &a);
    notifier.AddListener(kGain, b.get());
    notifier.AddListener(kTone, &killer);
    killer.mHook = [&](ParamId) { b.reset(); };
    // The chain is a, then the kTone notification, then killer, which destroys b, and then back to
    // the outer walk, whose next entry was b.
    a.mHook = [&](ParamId) { notifier.NotifyParamChanged(kTone, ParamValue(0.0f), 1); };

    notifier.NotifyParamChanged(kGain, ParamValue(1.0f), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "killer"}));
    EXPECT_EQ(notifier.GetListenerCount(kGain), 1u);
}

TEST(ParameterNotifierReentrance, ListenerRemovedAndAddedAgainDuringANotificationIsHeard)
{
    ParameterNotifier notifier;
    std::vector<std::string> journal;
    RecordingListener a(&journal, "a");
    RecordingListener b(&journal, "b");
    notifier.AddListener(kGain, &a);
    notifier.AddListener(kGain, &b);
    a.mHook = [&](ParamId) {
        // Takes b out and puts it back while the outer walk still has it ahead. A walk that only
        // remembered "b was removed" would wrongly skip it; what counts is whether b is registered
        // when its turn comes.
        notifier.RemoveListener(kGain, &b);
        notifier.AddListener(kGain, &b);
    };
    notifier.NotifyParamChanged(kGain, ParamValue(1.0f), 1);
    // Exactly once: the renewed registration must not add a second call to the running
    // notification.
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(notifier.GetListenerCount(kGain), 2u);
}
