/*
 * Replaces a file by filling a temporary sibling, syncing and closing it, passing it to the
 * verifier and renaming it over the target. The two-argument form takes the same path with an
 * empty verifier and reduces the result to a bool. A step runs only while the earlier ones
 * succeeded, and a failure after creation ends at one common unlink. The injected failure is
 * shared by the whole process and read once per call.
 */
#include "basictools/xml/AtomicFileWrite.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane
{

namespace
{

// One write may accept fewer bytes than asked, so the loop advances by the count returned until
// nothing is left; empty content succeeds without a call.
bool WriteAll(int fd, std::string_view content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0)
        {
            // Interrupted by a signal before any byte was taken: the same range is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

/// Creates a fresh file next to `target` (exclusive creation, mode 0666 under the umask). Its
/// name is hidden, so that folder scans, which pass over hidden files, never take the
/// unfinished file for one of theirs.
int CreateTemporarySibling(const std::string& target, std::string& temporaryPath)
{
    // The process id keeps processes apart and this counter keeps threads and successive calls
    // apart.
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // For "cfg/a.xml" the slash is at 3 and the name starts at 4, giving "cfg/.a.xml"; without a
    // slash the start is 0.
    const std::string hidden = target.substr(0, nameStart) + "." + target.substr(nameStart);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporaryPath = hidden + ".tmp-" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another attempt; any other error would repeat.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::atomic<AtomicWriteResult> gInjectedFailure{AtomicWriteResult::kDone};

} // namespace

void SetAtomicWriteFailureForTesting(AtomicWriteResult step) noexcept
{
    gInjectedFailure.store(step, std::memory_order_relaxed);
}

bool WriteFileAtomically(const std::string& path, std::string_view content)
{
    return WriteFileAtomically(path, content, {}) == AtomicWriteResult::kDone;
}

AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view content,
                                      const AtomicWriteVerifier& verify)
{
    const AtomicWriteResult injected = gInjectedFailure.load(std::memory_order_relaxed);
    if (path.empty() || injected == AtomicWriteResult::kCreateFailed)
        return AtomicWriteResult::kCreateFailed;

    // Follow a symbolic link so that the file it points to is replaced, not the link.
    std::string target = path;
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists)
    {
        if (!S_ISREG(existing.st_mode))
            return AtomicWriteResult::kCreateFailed;
        if (char* resolved = ::realpath(path.c_str(), nullptr))
        {
            target = resolved;
            // realpath allocates its result with malloc when given a null buffer.
            std::free(resolved);
        }
    }

    std::string temporaryPath;
    const int fd = CreateTemporarySibling(target, temporaryPath);
    if (fd < 0)
        return AtomicWriteResult::kCreateFailed;

    bool ok = WriteAll(fd, content);
    // The umask limited the mode at creation; fchmod is not subject to it. The mask drops the file
    // type bits.
    if (ok && exists)
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    // Must precede the rename, or a crash could leave the target's name on incomplete data.
    if (ok)
        ok = ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    AtomicWriteResult result = ok ? AtomicWriteResult::kDone : AtomicWriteResult::kWriteFailed;
    if (result == AtomicWriteResult::kDone && verify)
    {
        try
        {
            if (!verify(temporaryPath))
                result = AtomicWriteResult::kVerifyFailed;
        }
        catch (...)
        {
            result = AtomicWriteResult::kVerifyFailed; // the temporary file must not stay behind
        }
    }
    if (result == AtomicWriteResult::kDone &&
        (injected == AtomicWriteResult::kRenameFailed || ::rename(temporaryPath.c_str(), target.c_str()) != 0))
        result = AtomicWriteResult::kRenameFailed;
    if (result != AtomicWriteResult::kDone)
        ::unlink(temporaryPath.c_str());
    return result;
}

} // namespace Corvane
