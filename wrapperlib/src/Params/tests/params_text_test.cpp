// Text and path conversions, the fixed text field of sample records and the token scanners.
#include "wrapperlib/src/Params/ISamplesManager.h"
#include "wrapperlib/src/Params/TextConversion.h"

#include "basictools/common/CException.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Corvane;

// Malformed UTF-8 must throw std::range_error instead of turning into a substitute character, so
// callers have to expect the exception.
TEST(TextConversion, Utf8AndWideRoundTrip)
{
    // The samples cover empty text and sequences of one, two and four bytes, since each length is
    // decoded differently.
    for (const std::string& text : {std::string(), std::string("plain"), std::string("caf\xC3\xA9"),
                                    std::string("\xF0\x9F\x8E\xB9 keys")})
        EXPECT_EQ(WideToUtf8(Utf8ToWide(text)), text);
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x8E\xB9"), std::u16string(u"\U0001F3B9"));
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x8E\xB9").size(), 2u); // a surrogate pair
    // 0xC3 opens a two-byte sequence that the end of the text cuts short, while 0xFF on the next
    // line cannot occur in UTF-8 at all.
    EXPECT_THROW(Utf8ToWide("bad \xC3"), std::range_error);
    EXPECT_THROW(Utf8ToWide("\xFF"), std::range_error);
    // A null pointer is accepted together with length zero and gives an empty string.
    EXPECT_EQ(Utf8ToWide(nullptr, 0), u"");
}

TEST(TextConversion, GenericPathOnlyTurnsBackslashes)
{
    struct Case
    {
        const char16_t* wide;
        const char* generic;
    };
    for (const Case& c : {Case{u"C:\\Users\\a\\\\b\\", "C:/Users/a//b/"}, Case{u"/home/u/./x/../y", "/home/u/./x/../y"},
                          Case{u"Mixed\\Case/Path", "Mixed/Case/Path"}, Case{u"", ""},
                          Case{u"\\\\server\\share", "//server/share"}, Case{u"s\u00e9\\x", "s\xC3\xA9/x"}})
        EXPECT_EQ(ToUtf8GenericPath(c.wide), c.generic);
    const char16_t unpaired[] = {u'a', char16_t(0xD800), u'b', 0};
    EXPECT_THROW(ToUtf8GenericPath(unpaired), std::range_error);
    EXPECT_THROW(WideToUtf8(unpaired), std::range_error);
}

TEST(TextConversion, SampleStatusTexts)
{
    struct Case
    {
        int32_t status;
        const char* text;
    };
    // The values -1 and 11 have no text and must give an empty string, not null; EXPECT_STREQ
    // tells the two apart.
    for (const Case& c : {Case{kSampleSuccess, "Success"}, Case{kSampleInternalError, "Internal error"},
                          Case{kSampleIndexerNotFound, "Indexer not found"},
                          Case{kSamplePathNotInIndexer, "Path not found in indexer"},
                          Case{kSampleFolderMissing, "Path doesn't exist on filesystem"},
                          Case{kSampleInvalidFolder, "Invalid folder path format"},
                          Case{kSampleFileNotFound, "File not found on filesystem"},
                          Case{kSampleInvalidFileName, "Invalid filename format"},
                          Case{kSampleInvalidNodeDependency, "Invalid node dependency"},
                          Case{kSampleEmpty, "Empty sample"},
                          Case{kSamplePathTooLong, "Path to sample file is too long"}, Case{-1, ""}, Case{11, ""}})
        EXPECT_STREQ(SampleStatusText(c.status), c.text) << c.status;
}

TEST(TextConversion, FixedString256)
{
    FixedString256 field;
    // Text that is too long is cut without an error: of 300 characters 255 stay, and index 255
    // holds the closing zero.
    field.Assign(std::string(300, 'p'));
    EXPECT_EQ(field.mLength, 255);
    EXPECT_EQ(field.View(), std::string(255, 'p'));
    EXPECT_EQ(field.mBuffer[255], '\0');

    field.Assign("");
    EXPECT_EQ(field.mLength, 0);
    // The whole buffer must be zero, not just its first byte, or characters of the previous
    // 255-byte text would remain behind the new one.
    for (char c : field.mBuffer)
        EXPECT_EQ(c, '\0');

    // The explicit length puts the inner zero into the string. Index 3 would hold 'c' if the bytes
    // behind that zero were copied too.
    field.Assign(std::string("ab\0cd", 5)); // the text ends at its first zero byte
    EXPECT_EQ(field.mLength, 2);
    EXPECT_EQ(field.mBuffer[3], '\0');

    field.Assign("/samples/kick.wav");
    EXPECT_EQ(field.View(), "/samples/kick.wav");
    EXPECT_EQ(field.mBuffer[17], '\0');

    // The folder index is not an argument here and stays at -1, the same value a default record
    // has for its kind.
    const ISamplesManager::AudioSample sample("/samples/kick.wav", 7);
    EXPECT_EQ(sample.mPath.View(), "/samples/kick.wav");
    EXPECT_EQ(sample.mKind, 7);
    EXPECT_EQ(sample.mFolderIndex, -1);
    const ISamplesManager::AudioSample empty;
    EXPECT_EQ(empty.mPath.mLength, 0);
    EXPECT_EQ(empty.mKind, -1);
}

TEST(TextConversion, InstrumentSets)
{
    int sampleCount = 0;
    int fallbackCount = 0;
    // Counting over a range pins the size of both sets, so an index added or dropped below 200
    // fails even if no check names it.
    for (uint32_t index = 0; index < 200; ++index)
    {
        sampleCount += UsesSamples(index) ? 1 : 0;
        fallbackCount += UsesFirstFallbackBuilder(index) ? 1 : 0;
        if (UsesFirstFallbackBuilder(index))
        {
            EXPECT_TRUE(UsesSamples(index)) << index; // a subset
        }
    }
    EXPECT_EQ(sampleCount, 24);
    EXPECT_EQ(fallbackCount, 8);
    EXPECT_TRUE(UsesSamples(0));
    EXPECT_TRUE(UsesSamples(102));
    EXPECT_FALSE(UsesSamples(73));
    EXPECT_FALSE(UsesFirstFallbackBuilder(47));
    EXPECT_TRUE(UsesFirstFallbackBuilder(101));
}

TEST(TokenScanners, ParseNumber)
{
    struct Case
    {
        const char* text;
        double value;
        size_t end;
    };
    // Blanks inside a number are skipped and digits join across them, so "1 2.5" reads as 12.5. A
    // trailing blank is consumed as well: "42 " ends at 3, not 2.
    for (const Case& c : {Case{"3.25", 3.25, 4}, Case{"3.", 3.0, 2}, Case{"10 0", 100.0, 4}, Case{"1 2.5", 12.5, 5},
                          Case{"7+1", 7.0, 1}, Case{"42 ", 42.0, 3}, Case{"0.125x", 0.125, 5},
                          // Each fraction digit's factor is the previous one times 0.1, not 1/10^k.
                          Case{"0.0001", 0.00010000000000000003, 6}})
    {
        ArithmeticExpression scanner(c.text);
        // The comparison is exact on purpose of the last case: EXPECT_DOUBLE_EQ would also accept
        // a plain 0.0001.
        EXPECT_EQ(ParseNumber(scanner), c.value) << c.text;
        EXPECT_EQ(scanner.position, c.end) << c.text;
    }
}

TEST(TokenScanners, ParseConstantName)
{
    struct Case
    {
        const char* text;
        const char* name;
        size_t consumed;
    };
    // A leading ${...} is stripped from the name but counted as consumed: "${gain}" gives 4
    // characters and consumes 2 + 4 + 1 = 7. Inside a name the braces stay, as in "osc${n}_level",
    // and '^' does not end it.
    for (const Case& c : {Case{"abc", "abc", 3}, Case{"(x", "", 0}, Case{"${abc", "abc", 2}, Case{"${gain}+1", "gain", 7},
                          Case{"osc${n}_level*2", "osc${n}_level", 13}, Case{"a{b}c d", "a{b}c", 5},
                          Case{"x^2 + 1", "x^2", 3}, Case{"w$", "w$", 2}, Case{"", "", 0}})
    {
        const std::string text = c.text;
        const ConstantNameToken token = ParseConstantName(text.data(), text.size());
        EXPECT_EQ(token.mName, c.name) << c.text;
        EXPECT_EQ(token.mConsumed, c.consumed) << c.text;
    }
}

TEST(TokenScanners, ExpectOperator)
{
    struct Case
    {
        const char* text;
        const char* op;
        const char* found; ///< null when the operator matches
        size_t end;        ///< where the scanner stops (the caret of a refusal)
    };
    // Blanks may stand before and between the characters of an operator, so " = =" matches "=="
    // and the scanner stops at 4.
    for (const Case& c :
         {Case{"== 3", "==", nullptr, 2}, Case{" = =", "==", nullptr, 4}, Case{"=<3", "==", "=", 1},
          Case{"x", "eq", "x", 0}, Case{"  x", "eq", "  ", 2}, Case{"", "or", "", 0}})
    {
        ArithmeticExpression scanner(c.text);
        if (c.found == nullptr)
        {
            EXPECT_NO_THROW(ExpectOperator(scanner, c.op)) << c.text;
            EXPECT_EQ(scanner.position, c.end) << c.text;
            continue;
        }
        try
        {
            ExpectOperator(scanner, c.op);
            // ADD_FAILURE records the missing exception without throwing, so the remaining cases
            // still run.
            ADD_FAILURE() << c.text << " must not match " << c.op;
        }
        catch (const CException& error)
        {
            // The caret line is indented by the stop position: for "=<3" one space puts the caret
            // under '<'. The closing tag with its number is part of the compared text.
            const std::string expected = std::string("Unknown operator '") + c.found + "', did you mean '" +
                                         c.op + "' ? in expression:\n" + c.text + "\n" +
                                         std::string(c.end, ' ') + "^\n(ArithmeticExpression:410)";
            EXPECT_EQ(error.what(), expected);
        }
    }
}
