#pragma once

// Verifies that resource paths exist on disk with exactly the letter case they are written
// with, so a GUI made on a case-insensitive file system does not break on a case-sensitive one.

#include <string>
#include <unordered_set>

namespace Corvane::JuceCorvaneLib
{

/// Base of the services that load resource files by name (images, fonts).
class CaseChecker
{
public:
    virtual ~CaseChecker() = default;

    /// Forgets the paths already verified.
    virtual void ClearCheckedPaths();

    /// Switches the check on or off (off at construction).
    void SetCaseCheckEnabled(bool enabled) noexcept { mCaseCheckEnabled = enabled; }
    /// True while the check is on.
    bool IsCaseCheckEnabled() const noexcept { return mCaseCheckEnabled; }

    /// When enabled and not verified yet: walks the absolute form of `path` from the root; a
    /// missing component throws "Internal error: path doesn't exist: <path so far>", a component
    /// spelled differently on disk logs and throws "Path <so far> doesn't have the right case:
    /// expected <name on disk>". A path that passes is remembered.
    void CheckPathCase(const std::string& path);

protected:
    std::unordered_set<std::string> mCheckedPaths;

private:
    bool mCaseCheckEnabled = false;
};

} // namespace Corvane::JuceCorvaneLib
