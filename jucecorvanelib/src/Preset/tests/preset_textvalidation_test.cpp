#include "jucecorvanelib/src/Preset/TextValidation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane::JuceCorvaneLib;

TEST(TextValidation, ConfigNames)
{
    struct Case
    {
        std::string mName;
        size_t mMaximum;
        const char* mMessage; ///< null: accepted
    };
    const std::vector<Case> cases = {
        {"Stage (2)", 9, nullptr},
        {"Stage (2)", 8, "The name's length cannot exceed 8 characters"},
        {"", 0, "Please enter a name for this config"},
        {"a/b", 10, "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
        {"a\tb", 10, "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
        {"Rock & Roll's [v1.2]_{x}-", 64, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::string message = "untouched";
        EXPECT_EQ(ValidateConfigName(c.mName, c.mMaximum, message), c.mMessage == nullptr);
        EXPECT_EQ(message, c.mMessage != nullptr ? c.mMessage : "untouched");
    }
}

TEST(TextValidation, IntegerTexts)
{
    for (const char* yes : {"42", "-7", "+0", "99999999999999999999"})
        EXPECT_TRUE(IsIntegerText(yes)) << yes;
    for (const char* no : {"", "+", "-", "4.2", "12ab", " 12", "0x10"})
        EXPECT_FALSE(IsIntegerText(no)) << no;
}
