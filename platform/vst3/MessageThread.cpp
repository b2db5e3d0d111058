#include "platform/vst3/MessageThread.h"

#include "platform/linux/LogSink.h"
#include "platform/linux/ThreadName.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::vst3
{
using CLog = platform::LogSink; // the levels of the log lines below

namespace
{

using Steinberg::Linux::IRunLoop;

constexpr int kMaxDispatchRounds = 256;                      // per wake-up, so a flood cannot starve the stop flag
constexpr int kMaxDrainRounds = 10000;                       // what runs of the queue at tear-down
constexpr Steinberg::Linux::TimerInterval kHostTimerMs = 10; // host run loop timer that also runs the queue

// The lock pool's guard and its "gone" mark. A host thread that called us gives its lock back
// when it ends, which may be after the registry's static destruction (a host joining a worker
// at exit): both are trivially destructible, so they stay usable while the process lives, and
// a thread that ends after the registry only finds the mark set.
static_assert(std::is_trivially_destructible_v<std::mutex>);
constinit std::mutex gLockPoolMutex; // guards the registry's lock lists and the mark
constinit bool gLockPoolGone = false;

thread_local bool tIsOwnThread = false; // the calling thread is the module's message thread
thread_local int tDispatchDepth = 0;    // > 0 while this thread runs message callbacks for us

void LogLine(int level, const char* text)
{
    CLog::Write("internal", level, "Message thread: ", text);
}

/// Marks the calling thread as running message callbacks.
struct DispatchScope
{
    DispatchScope() noexcept { ++tDispatchDepth; }
    ~DispatchScope() { --tDispatchDepth; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

/// Runs the callback JUCE holds for `fd` at this moment, if it holds one; every exception is
/// logged.
void RunCallback(int fd) noexcept
{
    try
    {
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
    }
    catch (const std::exception& e)
    {
        CLog::Write("internal", CLog::kError, "Message thread: a message failed: ", e.what());
    }
    catch (...)
    {
        LogLine(CLog::kError, "a message failed with an unknown exception");
    }
}

/// One step of the loop: runs the callback of each registered descriptor that is ready; false
/// when none was. Each callback is looked up by its descriptor when its turn comes, so one that
/// an earlier callback of the step removed is not run, and nothing of JUCE's is held across a
/// callback. (JUCE's own step, dispatchNextMessageOnSystemQueue, runs the callbacks from a list
/// in its run loop that any other step clears: one nested in a callback, as a modal loop runs,
/// or one on another thread. The callbacks left in it may be freed ones.)
bool ServeReady(std::vector<pollfd>& descriptors)
{
    descriptors.clear();
    for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        descriptors.push_back({fd, POLLIN, 0});
    if (descriptors.empty() || ::poll(descriptors.data(), descriptors.size(), 0) <= 0)
        return false;
    for (const pollfd& descriptor : descriptors)
        if (descriptor.revents != 0)
            RunCallback(descriptor.fd);
    return true;
}

/// Runs the callback of every descriptor JUCE registered once, ready or not. Xlib also reads the
/// display connection inside other callbacks (a paint checks for its completion events), and the
/// input it has queued that way leaves the socket empty: no poll reports it, and a mouse-up could
/// wait for the next event, leaving a gesture open. JUCE's callbacks return at once when they find
/// nothing queued.
void ServeQueuedInput()
{
    for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        RunCallback(fd);
}

/// Runs the ready callbacks of JUCE's loop, at most maxRounds steps, then what earlier callbacks
/// left queued; every exception is logged.
void DispatchReady(int maxRounds, const std::atomic<bool>* stop) noexcept
{
    const DispatchScope scope;
    try
    {
        std::vector<pollfd> descriptors;
        for (int round = 0; round < maxRounds; ++round)
        {
            if (stop != nullptr && stop->load(std::memory_order_acquire))
                return;
            if (!ServeReady(descriptors))
            {
                ServeQueuedInput();
                return;
            }
        }
    }
    catch (...)
    {
        LogLine(CLog::kError, "could not list the event descriptors");
    }
}

/// True when the calling thread holds juce::MessageManagerLock without being the message thread.
bool HoldsLockOffMessageThread() noexcept
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && !manager->isThisTheMessageThread() &&
           manager->currentThreadHasLockedMessageManager();
}

/// The module's own thread: it owns the message loop while no host run loop does. It sleeps in
/// poll until a descriptor is ready: a change of JUCE's descriptor set wakes it to read the set
/// again, so that an idle loop never wakes.
class OwnThread final : private juce::LinuxEventLoopInternal::Listener
{
public:
    OwnThread() = default;
    ~OwnThread() { Stop(); }
    OwnThread(const OwnThread&) = delete;
    OwnThread& operator=(const OwnThread&) = delete;

    /// Starts the thread and waits until it is the message thread; false on failure.
    bool Start()
    {
        mWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (mWakeFd < 0)
            return false;
        std::promise<void> started;
        auto startedFuture = started.get_future();
        try
        {
            mThread = std::thread([this, &started] { Run(started); });
        }
        catch (...)
        {
            ::close(mWakeFd);
            mWakeFd = -1;
            return false;
        }
        startedFuture.wait();
        return true;
    }

    /// Asks the thread to finish and joins it (after the message it runs, if any).
    void Stop() noexcept
    {
        if (!mThread.joinable())
            return;
        mExit.store(true, std::memory_order_release);
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(mWakeFd, &one, sizeof one);
        mThread.join();
        ::close(mWakeFd);
        mWakeFd = -1;
    }

private:
    void Run(std::promise<void>& started) noexcept
    {
        tIsOwnThread = true;
        platform::SetCurrentThreadName(kMessageThreadName);
        try
        {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        }
        catch (...)
        {
            LogLine(CLog::kError, "could not become the message thread");
        }
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
        started.set_value();

        std::vector<pollfd> descriptors;
        while (!mExit.load(std::memory_order_acquire))
        {
            DispatchReady(kMaxDispatchRounds, &mExit);
            if (mExit.load(std::memory_order_acquire))
                break;
            try
            {
                descriptors.clear();
                descriptors.push_back({mWakeFd, POLLIN, 0});
                for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
                    descriptors.push_back({fd, POLLIN, 0});
            }
            catch (...)
            {
                LogLine(CLog::kError, "could not list the event descriptors");
            }
            if (::poll(descriptors.data(), descriptors.size(), -1) > 0 && (descriptors[0].revents & POLLIN))
            {
                std::uint64_t count = 0;
                [[maybe_unused]] auto got = ::read(mWakeFd, &count, sizeof count);
            }
        }
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
        tIsOwnThread = false;
    }

    /// Any thread that registers or removes a descriptor: the poll takes the new set.
    void fdCallbacksChanged() override
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(mWakeFd, &one, sizeof one);
    }

    std::thread mThread;
    int mWakeFd = -1;                // wakes the thread's poll for Stop
    std::atomic<bool> mExit{false};  // set by Stop
};

class Registry;
Registry& GetRegistry() noexcept;

/// What a host run loop calls: JUCE's descriptors and a timer that also runs the queue.
class HostLoopHandler final : public Steinberg::Linux::IEventHandler,
                              public Steinberg::Linux::ITimerHandler,
                              private juce::LinuxEventLoopInternal::Listener
{
public:
    /// Registers JUCE's descriptors and the timer with the loop.
    void RegisterWith(IRunLoop& loop)
    {
        for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            loop.registerEventHandler(this, fd);
        loop.registerTimer(this, kHostTimerMs);
    }

    /// Removes every registration with the loop.
    void UnregisterFrom(IRunLoop& loop)
    {
        loop.unregisterEventHandler(this);
        loop.unregisterTimer(this);
    }

    /// Follows changes of JUCE's descriptor set from now on.
    void Listen() { juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this); }
    /// Stops following them.
    void StopListening() { juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this); }

    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    void PLUGIN_API onTimer() override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return Steinberg::kInvalidArgument;
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IEventHandler::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            addRef();
            *obj = static_cast<Steinberg::Linux::IEventHandler*>(this);
            return Steinberg::kResultOk;
        }
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::ITimerHandler::iid))
        {
            addRef();
            *obj = static_cast<Steinberg::Linux::ITimerHandler*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The registry owns the one handler; host references only count.
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }

private:
    void fdCallbacksChanged() override;

    std::atomic<Steinberg::uint32> mRefs{1};
};

/// Process-wide state of the message thread.
class Registry
{
public:
    ~Registry()
    {
        // The module is unloading with users left (a host leaked them): the thread must not
        // outlive the code it runs. JUCE's own objects are left to the process.
        const std::lock_guard control(mControl);
        std::unique_ptr<OwnThread> thread;
        {
            const std::lock_guard state(mState);
            thread = std::move(mThread);
            mOwnRunning.store(false, std::memory_order_release);
        }
        thread.reset();
        (void)mJuceInitialiser.release(); // JUCE's own statics may be gone already
        const std::lock_guard pool(gLockPoolMutex);
        gLockPoolGone = true;
    }

    bool Acquire()
    {
        if (tIsOwnThread || tDispatchDepth > 0 || HoldsLockOffMessageThread())
        {
            // Inside the message loop, or in a lock some loop granted: it already runs (a last
            // release stopping it meanwhile starts it again for this user).
            const std::lock_guard state(mState);
            ++mUsers;
            return true;
        }
        const std::lock_guard control(mControl);
        {
            const std::lock_guard state(mState);
            if (++mUsers > 1 || mThread != nullptr || !mLoops.empty() || mRestartPending)
                return true;
        }
        return StartOwnThread();
    }

    void Release() noexcept
    {
        if (tIsOwnThread || tDispatchDepth > 0 || HoldsLockOffMessageThread())
        {
            const std::lock_guard state(mState);
            if (mUsers > 0 && --mUsers == 0)
                LogLine(CLog::kNotice, "the last user left inside the message loop or under its lock; "
                                       "the loop stays for the next user");
            return;
        }
        try
        {
            const std::lock_guard control(mControl);
            std::unique_ptr<OwnThread> thread;
            std::vector<LoopEntry> loops;
            {
                const std::lock_guard state(mState);
                if (mUsers == 0)
                {
                    LogLine(CLog::kError, "released more often than acquired");
                    return;
                }
                if (--mUsers > 0)
                    return;
                thread = std::move(mThread);
                mOwnRunning.store(false, std::memory_order_release);
                loops = std::move(mLoops);
                mLoops.clear();
                mRestartPending = false;
                if (!loops.empty())
                {
                    LogLine(CLog::kError, "the last user left with a host run loop attached");
                    mHandler.UnregisterFrom(*loops.front().loop);
                    mHandler.StopListening();
                }
            }
            thread.reset(); // joins, outside every lock
            loops.clear();
            TearDownJuce();

            bool restart = false;
            {
                const std::lock_guard state(mState);
                restart = mUsers > 0 && mThread == nullptr && mLoops.empty();
            }
            if (restart)
                StartOwnThread();
        }
        catch (...)
        {
            LogLine(CLog::kError, "stopping failed");
        }
    }

    bool Attach(IRunLoop* loop)
    {
        if (loop == nullptr)
        {
            LogLine(CLog::kError, "no host run loop to attach");
            return false;
        }
        if (tIsOwnThread || HoldsLockOffMessageThread())
        {
            LogLine(CLog::kError, "a host run loop cannot be attached under the message manager lock");
            return false;
        }
        try
        {
            const std::lock_guard control(mControl);
            std::unique_ptr<OwnThread> thread;
            {
                const std::lock_guard state(mState);
                if (mUsers == 0)
                {
                    LogLine(CLog::kError, "a host run loop cannot be attached without users");
                    return false;
                }
                const auto known = FindLoop(loop);
                if (known != mLoops.end())
                {
                    ++known->count;
                    return true;
                }
                mLoops.push_back({Steinberg::IPtr<IRunLoop>(loop), 1});
                if (mLoops.size() > 1)
                    return true; // the first loop keeps serving
                thread = std::move(mThread);
                mOwnRunning.store(false, std::memory_order_release);
                mRestartPending = false;
            }
            thread.reset(); // joins, outside every lock

            const std::lock_guard state(mState);
            if (auto* manager = juce::MessageManager::getInstanceWithoutCreating())
                manager->setCurrentThreadAsMessageThread();
            mHandler.Listen();
            mHandler.RegisterWith(*mLoops.front().loop);
            return true;
        }
        catch (...)
        {
            LogLine(CLog::kError, "attaching a host run loop failed");
            return false;
        }
    }

    void Detach(IRunLoop* loop) noexcept
    {
        if (loop == nullptr)
            return;
        if (tIsOwnThread || HoldsLockOffMessageThread())
        {
            LogLine(CLog::kError, "a host run loop cannot be detached under the message manager lock");
            return;
        }
        try
        {
            const std::lock_guard control(mControl);
            Steinberg::IPtr<IRunLoop> removed;
            {
                const std::lock_guard state(mState);
                const auto known = FindLoop(loop);
                if (known == mLoops.end() || --known->count > 0)
                    return;
                const bool serving = known == mLoops.begin();
                removed = known->loop;
                mLoops.erase(known);
                if (!serving)
                    return;
                mHandler.UnregisterFrom(*removed);
                if (!mLoops.empty())
                {
                    mHandler.RegisterWith(*mLoops.front().loop);
                    return;
                }
                mHandler.StopListening();
                if (mUsers == 0)
                    return;
                if (tDispatchDepth > 0)
                {
                    // Called from a callback the host loop runs: the loop goes back to the
                    // module's thread once that callback has returned.
                    mRestartPending = true;
                    return;
                }
            }
            StartOwnThread();
        }
        catch (...)
        {
            LogLine(CLog::kError, "detaching a host run loop failed");
        }
    }

    /// After a host loop callback: completes a hand-back that was asked for inside it.
    void AfterHostCallback() noexcept
    {
        if (tDispatchDepth > 0)
            return;
        try
        {
            const std::lock_guard control(mControl);
            {
                const std::lock_guard state(mState);
                if (!mRestartPending)
                    return;
                mRestartPending = false;
                if (mUsers == 0 || mThread != nullptr || !mLoops.empty())
                    return;
            }
            StartOwnThread();
        }
        catch (...)
        {
            LogLine(CLog::kError, "handing the loop back failed");
        }
    }

    /// Re-registers JUCE's descriptors with the serving host loop.
    void RefreshDescriptors() noexcept
    {
        try
        {
            const std::lock_guard state(mState);
            if (mLoops.empty())
                return;
            IRunLoop& loop = *mLoops.front().loop;
            loop.unregisterEventHandler(&mHandler);
            for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
                loop.registerEventHandler(&mHandler, fd);
        }
        catch (...)
        {
            LogLine(CLog::kError, "re-registering the event descriptors failed");
        }
    }

    int Users() noexcept
    {
        const std::lock_guard state(mState);
        return mUsers;
    }

    int Attachments() noexcept
    {
        const std::lock_guard state(mState);
        int count = 0;
        for (const auto& entry : mLoops)
            count += entry.count;
        return count;
    }

    bool OwnRunning() const noexcept { return mOwnRunning.load(std::memory_order_acquire); }

    /// A lock object for one thread: from the pool, else new; null once the registry is gone.
    /// Lock objects are never destroyed while a message thread may still signal them.
    juce::MessageManager::Lock* TakeLock()
    {
        const std::lock_guard pool(gLockPoolMutex);
        if (gLockPoolGone)
            return nullptr;
        if (!mFreeLocks.empty())
        {
            auto* lock = mFreeLocks.back();
            mFreeLocks.pop_back();
            return lock;
        }
        mLocks.push_back(std::make_unique<juce::MessageManager::Lock>());
        return mLocks.back().get();
    }

    /// Gives a lock object back once its thread has left it (nothing to give back to once the
    /// registry is gone: its lists freed the lock objects).
    static void GiveLock(juce::MessageManager::Lock* lock) noexcept
    {
        try
        {
            const std::lock_guard pool(gLockPoolMutex);
            if (!gLockPoolGone)
                GetRegistry().mFreeLocks.push_back(lock);
        }
        catch (...)
        {
            // Kept in mLocks; only its reuse is lost.
        }
    }

private:
    struct LoopEntry
    {
        Steinberg::IPtr<IRunLoop> loop; // referenced while attached
        int count = 0;                  // attachments of this loop
    };

    std::vector<LoopEntry>::iterator FindLoop(IRunLoop* loop)
    {
        return std::find_if(mLoops.begin(), mLoops.end(),
                            [loop](const LoopEntry& entry) { return entry.loop.get() == loop; });
    }

    /// Creates the manager when needed and starts the module's thread. Called with mControl held.
    bool StartOwnThread() noexcept
    {
        try
        {
            // One JUCE initialiser count is ours from the first start to the tear-down, so
            // that other initialisers coming and going never shut JUCE down under the thread.
            if (!mJuceInitialiser)
                mJuceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
            juce::MessageManager::getInstance();
            auto thread = std::make_unique<OwnThread>();
            if (!thread->Start())
            {
                LogLine(CLog::kError, "the thread could not be started");
                return false;
            }
            const std::lock_guard state(mState);
            mThread = std::move(thread);
            mOwnRunning.store(true, std::memory_order_release);
            return true;
        }
        catch (...)
        {
            LogLine(CLog::kError, "the thread could not be started");
            return false;
        }
    }

    /// With no thread left serving the loop: runs what is still queued (a thread waiting for the
    /// lock gets it), refuses further messages, deletes JUCE's shutdown objects and the manager.
    void TearDownJuce() noexcept
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr)
        {
            mJuceInitialiser.reset();
            return;
        }
        try
        {
            manager->setCurrentThreadAsMessageThread();
            manager->stopDispatchLoop();
            DispatchReady(kMaxDrainRounds, nullptr);
            mJuceInitialiser.reset(); // the last initialiser count shuts JUCE down itself
            juce::DeletedAtShutdown::deleteAll();
            juce::MessageManager::deleteInstance();
        }
        catch (...)
        {
            LogLine(CLog::kError, "tearing down the message manager failed");
        }
    }

    std::mutex mControl;                 // serialises start, stop and hand-over; held across joins
    std::mutex mState;                   // guards the fields below; never held while a thread is joined
    int mUsers = 0;                      // current users
    std::unique_ptr<OwnThread> mThread;  // the module's thread while it serves the loop
    std::vector<LoopEntry> mLoops;       // attached host loops; the first one serves
    HostLoopHandler mHandler;            // registered with the serving loop
    bool mRestartPending = false;        // hand the loop back once the host callback returns
    std::atomic<bool> mOwnRunning{false};
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuceInitialiser; // held while the loop lives
    // The two lists below are guarded by gLockPoolMutex.
    std::vector<std::unique_ptr<juce::MessageManager::Lock>> mLocks; // every lock object made
    std::vector<juce::MessageManager::Lock*> mFreeLocks;         // those no thread holds
};

Registry& GetRegistry() noexcept
{
    static Registry registry;
    return registry;
}

/// The lock object the calling thread holds while its outermost host-call scope lasts, and how
/// deep those scopes nest. Trivially destructible on purpose: a thread-local with a destructor
/// makes the loader keep this module loaded until that thread ends (for a host's main thread,
/// forever), so a host that unloads and loads the module again would get the old copy back.
struct ThreadLockSlot
{
    juce::MessageManager::Lock* lock = nullptr;
    int depth = 0;
};
thread_local ThreadLockSlot tLockSlot;
static_assert(std::is_trivially_destructible_v<ThreadLockSlot>);

/// Makes the calling host thread the message thread, unless the module's own thread serves.
bool EnterHostCallback() noexcept
{
    if (GetRegistry().OwnRunning())
        return false; // a stale registration: two threads must never run the loop
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return false;
    if (!manager->isThisTheMessageThread())
        manager->setCurrentThreadAsMessageThread();
    return true;
}

void PLUGIN_API HostLoopHandler::onFDIsSet(Steinberg::Linux::FileDescriptor fd)
{
    if (EnterHostCallback())
    {
        const DispatchScope scope;
        RunCallback(fd);
    }
    GetRegistry().AfterHostCallback();
}

void PLUGIN_API HostLoopHandler::onTimer()
{
    if (EnterHostCallback())
        DispatchReady(kMaxDispatchRounds, nullptr);
    GetRegistry().AfterHostCallback();
}

void HostLoopHandler::fdCallbacksChanged()
{
    GetRegistry().RefreshDescriptors();
}

} // namespace

bool AcquireMessageThread()
{
    return GetRegistry().Acquire();
}

void ReleaseMessageThread() noexcept
{
    GetRegistry().Release();
}

int GetMessageThreadUserCount() noexcept
{
    return GetRegistry().Users();
}

bool IsOwnMessageThreadRunning() noexcept
{
    return GetRegistry().OwnRunning();
}

bool IsMessageThreadOrLockHolder() noexcept
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr &&
           (manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager());
}

HostCallLock::HostCallLock() noexcept
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return;
    if (tLockSlot.depth > 0 || manager->currentThreadHasLockedMessageManager())
    {
        mGained = true;
        return;
    }
    try
    {
        juce::MessageManager::Lock* lock = GetRegistry().TakeLock();
        if (lock == nullptr)
            return;
        // Waits until the message thread is parked for this thread; false when the manager
        // refuses messages (shutting down).
        if (!lock->tryEnter())
        {
            Registry::GiveLock(lock);
            return;
        }
        tLockSlot.lock = lock;
        mGained = true;
        mEntered = true;
        ++tLockSlot.depth;
    }
    catch (...)
    {
        LogLine(CLog::kError, "the message manager lock could not be taken");
    }
}

HostCallLock::~HostCallLock()
{
    if (!mEntered)
        return;
    --tLockSlot.depth;
    juce::MessageManager::Lock* lock = std::exchange(tLockSlot.lock, nullptr);
    lock->exit();
    Registry::GiveLock(lock);
}

bool AttachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop)
{
    return GetRegistry().Attach(runLoop);
}

void DetachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop) noexcept
{
    GetRegistry().Detach(runLoop);
}

int GetHostRunLoopAttachmentCount() noexcept
{
    return GetRegistry().Attachments();
}

} // namespace platform::vst3
