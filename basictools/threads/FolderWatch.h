#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace Corvane
{

/// Tells when files of one folder whose names begin with a given prefix are written, created,
/// moved in or removed. A thread of its own sleeps in the kernel until such a change (or the
/// stop) arrives, so that a watch with nothing to report costs no wake-up at all.
///
/// `onChange` runs on the watch's thread, once per batch of events read together; it must be
/// quick and must not destroy the watch.
class FolderWatch
{
public:
    FolderWatch() = default;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch() { Stop(); }

    /// Starts watching (a running watch stops first). False, with nothing started, when the
    /// folder cannot be watched (missing, no permission, the system's watch limit reached).
    bool Start(const std::filesystem::path& folder, std::string namePrefix, std::function<void()> onChange);

    /// Stops and joins the watch's thread; `onChange` is not called any more once this returns.
    void Stop() noexcept;

    /// True while changes are reported: false once stopped, or once the folder itself went
    /// away (its watch ends with it) or the watch failed.
    bool IsRunning() const noexcept { return mWatching.load(std::memory_order_acquire); }

private:
    void Run();
    /// Reads one batch of waiting events; sets `named` when one of them concerns a file with
    /// the prefix (or events were lost), `gone` when the folder's watch ended. False when no
    /// event was waiting.
    bool ReadEvents(bool& named, bool& gone);

    int mNotify = -1;
    int mStopEvent = -1;
    std::string mPrefix;
    std::function<void()> mOnChange;
    std::thread mThread;
    std::atomic<bool> mWatching{false};
};

} // namespace Corvane
