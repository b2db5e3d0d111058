/*
 * Walks a path from the root one component at a time and compares each name with the entries of
 * its directory, because a plain existence test would pass a wrong spelling on a case-insensitive
 * disk. Paths that pass go into a set that ends later checks of them early, until the set is
 * cleared.
 */
#include "jucecorvanelib/src/graphics/CaseChecker.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kCaseCheckerSource = "jucecorvanelib/src/CaseChecker";

bool EqualIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

void CaseChecker::ClearCheckedPaths()
{
    mCheckedPaths.clear();
}

void CaseChecker::CheckPathCase(const std::string& path)
{
    if (!mCaseCheckEnabled || mCheckedPaths.contains(path))
        return;

    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(path), error);
    fs::path soFar = absolute.root_path();
    for (const fs::path& component : absolute.relative_path())
    {
        if (component.empty() || component == ".")
            continue;
        // Taken back by name alone: /a/b/../c looks up a, then b, then c inside /a.
        if (component == "..")
        {
            soFar = soFar.parent_path();
            continue;
        }
        const fs::path next = soFar / component;
        const std::string wanted = component.string();
        bool exact = false;
        std::string otherCase;
        // A directory that can't be read ends the loop through the error code, and its component
        // is then reported as missing. The scan goes on past a match in another case, since the
        // exact spelling may still follow.
        for (fs::directory_iterator entry(soFar, error), end; !error && entry != end; entry.increment(error))
        {
            const std::string name = entry->path().filename().string();
            if (name == wanted)
            {
                exact = true;
                break;
            }
            if (otherCase.empty() && EqualIgnoringCase(name, wanted))
                otherCase = name;
        }
        if (!exact && otherCase.empty())
            throw CException("Internal error: path doesn't exist: " + next.string(), kCaseCheckerSource,
                             __LINE__);
        if (!exact)
        {
            const std::string text = "Path " + next.string() + " doesn't have the right case: expected " + otherCase;
            CLOG("gui", CLog::kError, text);
            throw CException(text, kCaseCheckerSource, __LINE__);
        }
        soFar = next;
    }
    // Reached only when each component matched, so a failing path is walked again next time.
    mCheckedPaths.insert(path);
}

} // namespace Corvane::JuceCorvaneLib
