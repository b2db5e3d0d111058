#include "wrapperlib/src/actions/FilePathIndexer.h"

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"

#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/actions/SamplePaths.h"

namespace Corvane
{

bool FilePathIndexer::AddFolder(std::string_view folder, int32_t& outIndex)
{
    outIndex = -1;
    if (folder.size() > kMaxAddedFolderLength || mCount > kCapacity - 1)
        return false;
    const std::string normal = LexicallyNormalText(folder);
    if (normal.size() <= kMaxFolderLength)
    {
        for (int32_t i = 0; i < kCapacity; ++i)
        {
            if (!mFolders[i].empty() && mFolders[i] == normal)
            {
                outIndex = i;
                return true;
            }
        }
    }
    for (int32_t i = 0; i < kCapacity; ++i)
    {
        if (mFolders[i].empty())
        {
            mFolders[i] = normal;
            ++mCount;
            outIndex = i;
            return true;
        }
    }
    return false;
}

bool FilePathIndexer::SetFolder(int32_t index, std::string_view folder)
{
    if (folder.size() > kMaxFolderLength || index < 0 || index >= kCapacity)
        return false;
    std::string& entry = mFolders[index];
    if (folder.empty())
    {
        if (!entry.empty() && mCount > 0)
            --mCount;
        entry.clear();
        return true;
    }
    if (entry.empty())
        ++mCount;
    entry = LexicallyNormalText(folder);
    return true;
}

int32_t FilePathIndexer::GetFolder(int32_t index, std::string& outFolder) const
{
    if (index < 0 || index >= kCapacity || mFolders[index].empty())
        return kSamplePathNotInIndexer;
    outFolder = mFolders[index];
    return kSampleSuccess;
}

bool FilePathIndexer::FindFolderContaining(const std::string& fullPath, std::string& outFolder,
                                           std::string& outRelative, int32_t& outIndex) const
{
    // All 16 entries are scanned: a folder cleared in the middle must not hide the ones after it.
    for (int32_t i = 0; i < kCapacity; ++i)
    {
        if (mFolders[i].empty())
        {
            // Below the count a free entry means a folder was cleared while others stayed.
            if (i < mCount)
                CLog::GetInstance().Log("internal", CLog::kError, "Unable to reconstruct path ", i,
                                        "wrapperlib/src/actions/SamplesManager", 246);
            continue;
        }
        const std::string folder = WeaklyCanonicalText(mFolders[i]);
        if (std::optional<std::string> relative = GetRelativePathUnder(fullPath, folder))
        {
            outRelative = std::move(*relative);
            outFolder = folder;
            outIndex = i;
            return true;
        }
    }
    outFolder.clear();
    outRelative = fullPath;
    outIndex = -1;
    return false;
}

} // namespace Corvane
