#pragma once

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

    bool IsRunning() const noexcept { return mThread.joinable(); }

private:
    void Run();
    /// Reads one batch of waiting events; sets `named` when one of them concerns a file with
    /// the prefix. False when no event was waiting.
    bool ReadEvents(bool& named);

    int mNotify = -1;
    int mStopEvent = -1;
    std::string mPrefix;
    std::function<void()> mOnChange;
    std::thread mThread;
};

} // namespace Corvane
