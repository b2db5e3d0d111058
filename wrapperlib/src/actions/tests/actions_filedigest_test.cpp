// The MD5 digest of a stream and the comparison of a file with content held in memory.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "basictools/tests/helpers/TempTree.h"
#include "wrapperlib/src/actions/FileDigest.h"

namespace Corvane
{
namespace
{

TEST(FileDigest, KnownDigestsAndOneChangedByte)
{
    const std::pair<std::string, std::string> known[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        // Past one 8192-byte block.
        {std::string(10000, 'a'), "0d0c9c4db6953fee9e03f528cafd7d3e"}};
    for (const auto& [text, digest] : known)
    {
        std::istringstream in(text);
        EXPECT_EQ(ComputeStreamMD5(in), digest) << text.size();
    }

    TempTree tree;
    const std::string content(9000, 'x');
    const std::filesystem::path file = tree.Path("sample.wav");
    std::ofstream(file, std::ios::binary) << content;
    std::istringstream same(content);
    EXPECT_TRUE(FileMatchesContent(file, same, content.size()));
    std::string changed = content;
    changed[8500] = 'y';
    std::istringstream other(changed);
    EXPECT_FALSE(FileMatchesContent(file, other, changed.size()));
    std::istringstream shorter(content.substr(1));
    EXPECT_FALSE(FileMatchesContent(file, shorter, content.size() - 1));
    std::istringstream missing(content);
    EXPECT_FALSE(FileMatchesContent(tree.Path("missing.wav"), missing, content.size()));
}

} // namespace
} // namespace Corvane
