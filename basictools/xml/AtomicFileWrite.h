#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Corvane
{

/// Replaces the file at `path` with `content` so that the old file survives every failure:
/// the content goes to a new hidden file in the same folder, is flushed to disk, and only then
/// renamed over the target (a symbolic link is followed, its target replaced). An existing
/// file keeps its permission bits. Returns false, with the target untouched and no temporary
/// file left behind, when any step fails.
bool WriteFileAtomically(const std::string& path, std::string_view content);

/// Where an atomic write stopped.
enum class AtomicWriteResult
{
    kDone,         ///< The target now holds the new content.
    kCreateFailed, ///< No temporary file could be created (missing or read-only folder).
    kWriteFailed,  ///< Writing, flushing or closing the temporary file failed.
    kVerifyFailed, ///< The verify step refused the temporary file.
    kRenameFailed, ///< The temporary file could not replace the target.
};

/// Checks the complete temporary file (given by path) before it replaces the target.
using AtomicWriteVerifier = std::function<bool(const std::string& temporaryPath)>;

/// WriteFileAtomically with a verify step run on the closed temporary file just before the
/// rename, and the step that failed as result. On every result but kDone the target is
/// untouched and the temporary file is removed.
AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view content,
                                      const AtomicWriteVerifier& verify);

/// Test seam: makes the next atomic writes fail at `step` (kCreateFailed or kRenameFailed)
/// without touching the file system; kDone switches it off.
void SetAtomicWriteFailureForTesting(AtomicWriteResult step) noexcept;

} // namespace Corvane
