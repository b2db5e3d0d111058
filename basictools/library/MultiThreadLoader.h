#pragma once

#include <string>

namespace Corvane
{

/// Base of loaders whose file is parsed exactly once per process, even when several plug-in
/// instances start on different threads at the same moment.
///
/// Every path has one process-wide entry (shared by loaders of all types) holding a state:
/// 0 not read yet, 1 loaded, 2 error. The first Load of a path calls Read and stores its result;
/// callers for the same path wait until that read has finished and get the stored state
/// without reading; callers for other paths do not wait. A state of 1 or 2 is kept for the life
/// of the process (a file that failed once is not read again); a Read that returns 0 leaves the
/// entry unread, so the next Load reads again. The parsed data is not kept here: the derived
/// loader publishes it where later instances find it.
class MultiThreadLoader
{
public:
    enum State : int
    {
        kNotRead = 0,
        kLoaded = 1,
        kError = 2,
    };

    virtual ~MultiThreadLoader() = default;

    /// The state of `path` after reading it, if nobody has yet. Exceptions from Read are
    /// caught, logged (category "description") and stored as kError; Load never throws for a
    /// failed read.
    int Load(const std::string& path, void* context);

    /// Makes the next Load of `path` read it again. Only while no Load of it runs.
    static void Forget(const std::string& path);

    /// The file being (or last) loaded.
    const std::string& GetPath() const noexcept { return mPath; }

protected:
    MultiThreadLoader() = default;
    MultiThreadLoader(const MultiThreadLoader&) = default;
    MultiThreadLoader& operator=(const MultiThreadLoader&) = default;

    /// Reads the file named by the path member; returns kLoaded or kError.
    virtual int Read(void* context) = 0;

    std::string mPath; ///< set by Load before it calls Read
};

} // namespace Corvane
