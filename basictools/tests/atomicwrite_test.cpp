#include "basictools/xml/AtomicFileWrite.h"

#include "helpers/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AtomicFileWrite, VerifyStepSeesTheWholeFileBeforeTheRename)
{
    TempTree tree;
    const std::string target = tree.Touch("f.txt", "old");
    std::string seen;
    std::filesystem::path temporaryPath;
    EXPECT_EQ(Corvane::WriteFileAtomically(target, "new content",
                                           [&](const std::string& temporary) {
                                               seen = Contents(temporary);
                                               temporaryPath = temporary;
                                               return Contents(target) == "old";
                                           }),
              Corvane::AtomicWriteResult::kDone);
    EXPECT_EQ(seen, "new content");
    // Beside the target and hidden, so that folder scans pass over the unfinished file.
    EXPECT_EQ(temporaryPath.parent_path(), std::filesystem::path(target).parent_path());
    EXPECT_EQ(temporaryPath.filename().string().rfind(".f.txt.", 0), 0u) << temporaryPath;
    EXPECT_EQ(Contents(target), "new content");
    EXPECT_EQ(tree.EntryCount(), 1u);
}

TEST(AtomicFileWrite, EveryFailureKeepsTheOldFileAndNoTemporary)
{
    using Corvane::AtomicWriteResult;
    TempTree tree;
    const std::string target = tree.Touch("f.txt", "old");
    EXPECT_EQ(Corvane::WriteFileAtomically(target, "new", [](const std::string&) { return false; }),
              AtomicWriteResult::kVerifyFailed);
    EXPECT_EQ(Corvane::WriteFileAtomically(target, "new",
                                           [](const std::string&) -> bool { throw std::runtime_error("x"); }),
              AtomicWriteResult::kVerifyFailed);
    for (const AtomicWriteResult injected : {AtomicWriteResult::kCreateFailed, AtomicWriteResult::kRenameFailed})
    {
        Corvane::SetAtomicWriteFailureForTesting(injected);
        EXPECT_EQ(Corvane::WriteFileAtomically(target, "new", {}), injected);
        EXPECT_FALSE(Corvane::WriteFileAtomically(target, "new"));
        Corvane::SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    }
    EXPECT_EQ(Corvane::WriteFileAtomically(tree.Path("missing/f.txt"), "new", {}), AtomicWriteResult::kCreateFailed);
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(tree.EntryCount(), 1u);
}

} // namespace
