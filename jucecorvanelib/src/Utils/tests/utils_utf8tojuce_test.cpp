// The checked conversion of outside UTF-8 to JUCE text: invalid sequences replaced, the text
// ended at its first NUL, valid text unchanged.

#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane::JuceCorvaneLib;

namespace
{

struct Utf8Case
{
    const char* what;
    std::string bytes;
    std::string expected; ///< UTF-8 of the JUCE text
};

const std::string kReplacement = "\xEF\xBF\xBD";

} // namespace

TEST(Utf8ToJuceTest, InvalidSequencesAreReplacedAndTheRestKept)
{
    // A long tail: JUCE's own conversion of the overlong NUL sized the string to the first three
    // bytes and copied all of them (the address sanitizer sees the write).
    const std::string tail(200, 't');
    const Utf8Case cases[] = {
        {"valid", "caf\xC3\xA9 \xF0\x9F\x98\x80" + tail, "caf\xC3\xA9 \xF0\x9F\x98\x80" + tail},
        {"overlong NUL", "\xE0\x80\x80" + tail, kReplacement + tail},
        {"two-byte overlong NUL", "a\xC0\x80" + tail, "a" + kReplacement + tail},
        {"overlong slash", "\xE0\x80\xAF" + tail, kReplacement + tail},
        {"cut character", "ab\xE2\x82", "ab" + kReplacement},
        {"stray continuation", "\x80" + tail, kReplacement + tail},
        {"stray lead", "x\xFFy", "x" + kReplacement + "y"},
        {"surrogate", "\xED\xA0\x80" + tail, kReplacement + tail},
        {"past U+10FFFF", "\xF4\x90\x80\x80" + tail, kReplacement + tail},
        {"a NUL ends the text", std::string("ab\0\xE0\x80\x80z", 7), "ab"},
        {"empty", "", ""},
    };
    for (const Utf8Case& c : cases)
    {
        const juce::String text = Utf8ToJuce(c.bytes);
        EXPECT_EQ(text.toStdString(), c.expected) << c.what;
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), static_cast<int>(c.expected.size()) + 1))
            << c.what;
    }
}
