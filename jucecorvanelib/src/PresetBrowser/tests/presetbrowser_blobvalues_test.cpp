// BLOB values bound to a statement come back byte for byte, the empty one included.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "basictools/tests/helpers/TempTree.h"
#include "helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/Database.h"

namespace Corvane::JuceCorvaneLib
{
namespace
{

TEST(DatabaseBlobValues, BoundBytesRoundTrip)
{
    TempTree tree;
    Database db(tree.Path("db.db3"));
    ASSERT_TRUE(db.IsLoaded());
    ASSERT_EQ(db.execute("CREATE TABLE blobs (i INTEGER, b)"), 0);
    struct Case
    {
        SqlBlob bytes;
        const char* hex;
    };
    const Case cases[] = {
        {{0x00, 0xFF, 0x27, 0x41, 0x00}, "00FF274100"}, // NUL bytes, a quote, a letter
        {{}, ""},                                       // empty, but a BLOB, not NULL
    };
    std::int64_t row = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hex);
        ASSERT_EQ(db.execute(SqlFragment("INSERT INTO blobs VALUES (?, ?)", {row, c.bytes})), 0);
        const auto rows =
            Testing::Rows(db, SqlFragment("SELECT typeof(b), length(b), hex(b) FROM blobs WHERE i = ?", {row}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"blob", std::to_string(c.bytes.size()), c.hex}));
        // The bound value also compares equal to the stored one.
        EXPECT_EQ(Testing::Count(db, SqlFragment("SELECT COUNT(*) FROM blobs WHERE b = ?", {c.bytes})), 1);
        ++row;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib
