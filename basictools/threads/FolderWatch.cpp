/*
 * Reports changes in one folder through a thread that blocks in poll on two descriptors: an
 * inotify instance for the folder and an eventfd that Stop writes to. Each wake-up drains the
 * waiting events, then makes at most one callback for them all. Start sets the descriptors, prefix
 * and callback before the thread exists, and Stop joins it before closing the descriptors, so
 * these members need no lock.
 */
#include "basictools/threads/FolderWatch.h"

#include "basictools/library/ThreadName.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace Corvane
{

namespace
{
constexpr uint32_t kWatchedEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF;
// The folder was removed or moved away (a move is reported as soon as it happens; a removal
// only once no file inside is open any more).
constexpr uint32_t kFolderGone = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF;

void CloseIfOpen(int& fd) noexcept
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
} // namespace

bool FolderWatch::Start(const std::filesystem::path& folder, std::string namePrefix, std::function<void()> onChange)
{
    // Also joins a thread that ended by itself: assigning to a still joinable std::thread would
    // terminate the process.
    Stop();
    mNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    mStopEvent = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (mNotify < 0 || mStopEvent < 0 || ::inotify_add_watch(mNotify, folder.c_str(), kWatchedEvents) < 0)
    {
        CloseIfOpen(mNotify);
        CloseIfOpen(mStopEvent);
        return false;
    }
    mPrefix = std::move(namePrefix);
    mOnChange = std::move(onChange);
    // Set before the thread starts, as Run may clear it at once and a later store would undo that.
    mWatching.store(true, std::memory_order_release);
    try
    {
        mThread = std::thread([this] {
            SetCurrentThreadName("Folder watch");
            Run();
        });
    }
    catch (const std::system_error&)
    {
        mWatching.store(false, std::memory_order_release);
        CloseIfOpen(mNotify);
        CloseIfOpen(mStopEvent);
        return false;
    }
    return true;
}

void FolderWatch::Stop() noexcept
{
    if (mThread.joinable())
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(mStopEvent, &one, sizeof one);
        mThread.join();
    }
    CloseIfOpen(mNotify);
    CloseIfOpen(mStopEvent);
}

void FolderWatch::Run()
{
    pollfd watched[2] = {{mNotify, POLLIN, 0}, {mStopEvent, POLLIN, 0}};
    bool gone = false;
    while (!gone)
    {
        if (::poll(watched, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        // Checked before reading, so a stop drops changes still waiting.
        if (watched[1].revents != 0 || (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)))
            break;
        bool named = false;
        // The descriptor is non-blocking, so the read that finds nothing left fails and ends the
        // loop.
        while (ReadEvents(named, gone))
        {
        }
        // Cleared before the callback, which thus already sees IsRunning() as false.
        if (gone)
            mWatching.store(false, std::memory_order_release);
        if (named && mOnChange)
            mOnChange();
    }
    mWatching.store(false, std::memory_order_release);
}

bool FolderWatch::ReadEvents(bool& named, bool& gone)
{
    alignas(inotify_event) char buffer[4096];
    const ssize_t length = ::read(mNotify, buffer, sizeof buffer);
    if (length <= 0)
        return false;
    for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= length;)
    {
        inotify_event event;
        std::memcpy(&event, buffer + offset, sizeof event);
        const char* name = buffer + offset + sizeof(inotify_event);
        // Events about the folder itself carry no name (len 0); an empty prefix matches every
        // named one.
        if (event.len > 0 && std::strncmp(name, mPrefix.c_str(), mPrefix.size()) == 0)
            named = true;
        // Lost events, or the folder went away: report, to be safe; the latter ends the watch.
        if (event.mask & (IN_Q_OVERFLOW | kFolderGone))
            named = true;
        if (event.mask & kFolderGone)
            gone = true;
        // len includes the name's padding: a 16-byte header with len 16 moves on by 32.
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
    return true;
}

} // namespace Corvane
