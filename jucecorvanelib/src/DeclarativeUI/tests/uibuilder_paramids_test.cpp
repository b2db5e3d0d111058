// The base builder's conversion of a parameter text to its id: a signed decimal 32-bit number,
// leading blanks allowed, trailing text ignored, the standard errors otherwise.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

TEST(UIBuilderParamIds, TheBaseBuilderReadsADecimalIdOrGivesTheStandardErrors)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root{"root"};
    TestBuilder builder(nullptr, nullptr, &root, 0);
    UIBuilder& base = builder;

    // The id, or the error's kind and text.
    const auto read = [&](const std::string& text, bool& internal) -> std::string
    {
        try
        {
            return std::to_string(base.GetParamIdFromName("anyComponent", text, internal));
        }
        catch (const std::invalid_argument& e)
        {
            return std::string("invalid_argument: ") + e.what();
        }
        catch (const std::out_of_range& e)
        {
            return std::string("out_of_range: ") + e.what();
        }
    };
    const char* const invalid = "invalid_argument: invalid stoi argument";
    const char* const range = "out_of_range: stoi argument out of range";
    const std::pair<const char*, const char*> cases[] = {
        {"42", "42"},
        {"  \t7", "7"},    // leading blanks
        {"12abc", "12"},   // trailing text ignored
        {" -5 6", "-5"},
        {"+3", "3"},
        {"0x10", "0"},     // decimal only: the "x" ends the number
        {"2147483647", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"", invalid},
        {"   ", invalid},
        {"abc", invalid},
        {"- 1", invalid},
        {"2147483648", range},
        {"-2147483649", range},
        {"99999999999999999999", range},
    };
    for (const auto& [text, expected] : cases)
    {
        bool internal = false;
        EXPECT_EQ(read(text, internal), expected) << '"' << text << '"';
        EXPECT_FALSE(internal) << "the flag is not used";
    }
}

} // namespace
