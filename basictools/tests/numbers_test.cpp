// Number conversions with fixed failure texts.

#include "basictools/common/NumberConversion.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Corvane;

/// The text of the exception a conversion throws, empty when it throws none.
std::string ErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::invalid_argument& error)
    {
        return std::string("invalid_argument: ") + error.what();
    }
    catch (const std::out_of_range& error)
    {
        return std::string("out_of_range: ") + error.what();
    }
    return {};
}

TEST(NumberConversion, ReadsTheLeadingNumber)
{
    EXPECT_EQ(StringToInt32(" -12abc"), -12);
    EXPECT_EQ(StringToInt32("2147483647"), INT32_MAX);
    EXPECT_EQ(StringToUInt32("4294967295"), UINT32_MAX);
    EXPECT_EQ(StringToUInt32("17 blocks"), 17u);
    EXPECT_EQ(StringToUInt32("-1"), UINT32_MAX);
    EXPECT_FLOAT_EQ(StringToFloat("0.25x"), 0.25f);
    EXPECT_DOUBLE_EQ(StringToDouble("-1e3"), -1000.0);
}

TEST(NumberConversion, LeadingIntegersReadAsTheCLibraryDoesAndClamp)
{
    struct Case
    {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"42", 42},          {" \t-7 frames", -7},      {"+3.5", 3},          {"12abc", 12},
        {"", std::nullopt},  {"abc", std::nullopt},      {"-", std::nullopt},  {"+-1", std::nullopt},
        {"2147483647", INT32_MAX},                       {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},                      {"-99999999999999999999", INT32_MIN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadLeadingInteger(c.text), c.value) << c.text;
        EXPECT_EQ(LeadingInteger(c.text), c.value.value_or(0)) << c.text;
    }
}

TEST(NumberConversion, UnitClampGivesZeroForNaN)
{
    const float cases[][2] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {7.0f, 1.0f},
                              {-INFINITY, 0.0f}, {INFINITY, 1.0f}, {NAN, 0.0f}, {-NAN, 0.0f}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ClampUnit(in), out) << in;
}

TEST(NumberConversion, FailuresCarryTheirFixedTexts)
{
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { StringToInt32("x1"); }, "invalid_argument: invalid stoi argument"},
        {[] { StringToInt32(""); }, "invalid_argument: invalid stoi argument"},
        {[] { StringToInt32("3000000000"); }, "out_of_range: stoi argument out of range"},
        {[] { StringToInt32("-2147483649"); }, "out_of_range: stoi argument out of range"},
        {[] { StringToUInt32("abc"); }, "invalid_argument: invalid stoul argument"},
        {[] { StringToUInt32("-"); }, "invalid_argument: invalid stoul argument"},
        {[] { StringToUInt32("4294967296"); }, "out_of_range: stoul argument out of range"},
        {[] { StringToUInt32("99999999999999999999999"); }, "out_of_range: stoul argument out of range"},
        {[] { StringToFloat("abc"); }, "invalid_argument: invalid stof argument"},
        {[] { StringToFloat("1e99"); }, "out_of_range: stof argument out of range"},
        {[] { StringToDouble("."); }, "invalid_argument: invalid stod argument"},
        {[] { StringToDouble("1e999"); }, "out_of_range: stod argument out of range"},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(ErrorOf(call), expected);
}

TEST(NumberConversion, FloatsIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_FLOAT_EQ(StringToFloat("0.5"), 0.5f);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
