#include "basictools/common/CException.h"

#include <gtest/gtest.h>

TEST(CExceptionTest, TextCarriesMessageFileAndLine)
{
    Corvane::CException e("Bad value", "src/x.cpp", 12);
    EXPECT_STREQ(e.what(), "Bad value(src/x.cpp:12)");
}
