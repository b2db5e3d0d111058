/*
 * Feeds damaged preset archives to PresetData and checks the error text, the largest allocation
 * and the state left behind. The damaged input mostly comes from one valid text: Rich fills a
 * record, Written serialises it, and Replace or a cut spoils the result. StreamReadError turns
 * each read into a string, empty on success, so the tests can match part of a message. The
 * truncation test and the case table read through both a seekable and a forward-only stream,
 * because the two can fail at different points.
 */
#include "jucecorvanelib/src/Preset/PresetArchive.h"
#include "basictools/common/CException.h"
#include "jucecorvanelib/src/Preset/PresetData.h"

#include "helpers/LargestAllocation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

using namespace Corvane::JuceCorvaneLib;

namespace
{
/// A stream buffer that cannot seek, as a pipe or a host's chunk stream may be.
class ForwardOnlyBuffer : public std::streambuf
{
public:
    // The get area set up in the body points into this object's own mText, so a copy of the buffer
    // would still read from the source object's text.
    explicit ForwardOnlyBuffer(std::string text) : mText(std::move(text))
    {
        // The whole text is the get area, so the inherited underflow reports end of file after the
        // last character. The inherited seek functions return failure, which is what makes this
        // buffer forward only.
        setg(mText.data(), mText.data(), mText.data() + mText.size());
    }

private:
    std::string mText;
};

// The tests search the serialised form of these values, for example "5 Grand", " 73 " and "4
// Tone". Changing one here means changing the search patterns as well.
PresetData Rich()
{
    PresetData preset;
    preset.id.name = "Grand";
    preset.id.pack = "Main";
    preset.id.instrumentId = 73;
    preset.id.type = "Rivoz";
    preset.id.characteristics = {{"Styles", {"Warm", "Soft"}}};
    preset.id.productIds = {4, 5};
    preset.parts = {PresetDataId("P", "N", "T", "S")};
    preset.partParts = {{PresetDataId("Q", "R", "S", "T")}};
    // Both values are exact in binary (3/4 and 1/8), so they print without a tail of digits and
    // the value cases can find "0.75" in the text.
    preset.paramValues = {{"Volume", 0.75f}, {"Tone", 0.125f}};
    preset.textValues = {{"zz", "xyz"}};
    return preset;
}

std::string Written()
{
    PresetData preset = Rich();
    std::ostringstream out;
    preset.WriteToStream(out);
    return out.str();
}

/// The exception text of reading `text` (seekable or not), or "" when it reads.
std::string StreamReadError(const std::string& text, bool seekable = true)
{
    // An exception not derived from std::exception escapes from here and fails the calling test.
    try
    {
        PresetData preset;
        if (seekable)
        {
            std::istringstream in(text);
            preset.ReadFromStream(in);
        }
        else
        {
            // Declared before the istream, which keeps only a pointer to it and so must be
            // destroyed first.
            ForwardOnlyBuffer buffer(text);
            std::istream in(&buffer);
            preset.ReadFromStream(in);
        }
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "";
}

// Changes the first match only. If the pattern is missing, this records a failure and returns the
// text unchanged; EXPECT is used because ASSERT cannot return from a function with a result.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}
} // namespace

// Cuts run from 0 to size - 2 characters: a text of 100 is cut at 0 to 98, and the cut at 99 is
// the valid one checked after the loop. The required prefix means that an error raised elsewhere,
// such as std::bad_alloc, does not count as a pass.
TEST(PresetArchiveHostile, EveryTruncationFailsCleanly)
{
    const std::string text = Written();
    for (bool seekable : {true, false})
    {
        for (std::size_t length = 0; length + 1 < text.size(); ++length)
        {
            const std::string error = StreamReadError(text.substr(0, length), seekable);
            EXPECT_NE(error.find("Preset archive: "), std::string::npos)
                << "cut at " << length << " of " << text.size() << ": \"" << error << "\"";
        }
        // Only the closing line break missing: the archive is whole.
        EXPECT_EQ(StreamReadError(text.substr(0, text.size() - 1), seekable), "");
    }
}

TEST(PresetArchiveHostile, HostileTokensAreRefusedBeforeAllocation)
{
    const std::string text = Written();
    const std::string header = "22 serialization::archive 10 ";
    struct Case
    {
        // `name` labels a failure, `archive` is the complete damaged text and `message` is a
        // fragment the exception text must contain.
        std::string name, archive, message;
    };
    // Patterns carry neighbouring tokens because a bare "2" or "0" would match earlier in the
    // text. The numbers sit just past a boundary where one matters: 4294967296 is 2^32, and 1e39
    // is above the largest float, about 3.4e38.
    const Case cases[] = {
        {"huge text length", Replace(text, "5 Grand", "9223372036854775808 Grand"), "exceeds the limit"},
        {"text past the end", Replace(text, "5 Grand", "200000000 Grand"), "runs past the end"},
        {"count 4294967295", Replace(text, "0 0 2 0 0 0 4 Tone", "0 0 4294967295 0 0 0 4 Tone"),
         "exceeds the limit"},
        {"count past the end", Replace(text, "0 0 2 0 0 0 4 Tone", "0 0 100000 0 0 0 4 Tone"), "runs past the end"},
        {"negative count", Replace(text, "0 0 2 0 0 0 4 Tone", "0 0 -2 0 0 0 4 Tone"), "not an unsigned number"},
        {"negative text length", Replace(text, "5 Grand", "-5 Grand"), "not an unsigned number"},
        {"negative flag", Replace(text, "0 0 0 0 -1", "0 -1 0 0 -1"), "not an unsigned number"},
        {"flag above 255", Replace(text, "0 0 0 0 -1", "0 256 0 0 -1"), "out of range"},
        {"40-digit number", Replace(text, " 73 ", " 1234567890123456789012345678901234567890 "), "longer than"},
        {"instrument beyond 32 bits", Replace(text, " 73 ", " 4294967296 "), "out of the signed 32-bit range"},
        {"tracking flag 1", header + "1 7 0 7 5 Grand\n", "tracking flag"},
        {"garbage after the header", header + "garbage and more\n", "not an unsigned number"},
        {"nan value", Replace(text, "0.75", "nan"), "is not a number"},
        {"infinite value", Replace(text, "0.75", "-inf"), "is not a number"},
        {"value out of float range", Replace(text, "0.75", "1e39"), "out of the float range"},
        {"empty stream", "", "unexpected end of data"},
        {"long signature", "99999999999 serialization::archive 10\n", "out of range"},
    };
    for (const Case& c : cases)
    {
        for (bool seekable : {true, false})
        {
            // Reset before each read, so that the peak of one case cannot hide or spoil the next.
            ResetLargestAllocation();
            const std::string error = StreamReadError(c.archive, seekable);
            // Without a size to compare with, a length or count past the end fails where the data
            // stops making sense.
            const std::string expected = !seekable && c.message == "runs past the end" ? "Preset archive: " : c.message;
            EXPECT_NE(error.find(expected), std::string::npos)
                << c.name << (seekable ? "" : " (forward only)") << ": \"" << error << "\"";
            // The bound is 4,194,304 bytes. Reserving the 200000000 characters claimed by "text
            // past the end" before checking them would exceed it.
            EXPECT_LT(LargestAllocation(), std::size_t(4) << 20) << c.name;
        }
    }
    // A bool that is neither 0 nor 1.
    std::string badBool = Replace(text, "7 Unknown 0 0 0 0 0", "7 Unknown 0 0 0 0 2");
    EXPECT_NE(StreamReadError(badBool).find("out of range"), std::string::npos);
}

// Dropping three characters removes the line break and the last two characters before it, so the
// damage lies at the very end, with the earlier fields intact.
TEST(PresetArchiveHostile, FailedReadLeavesTheRecordUnchanged)
{
    PresetData preset = Rich();
    const PresetData before = preset;
    std::string text = Written();
    text.resize(text.size() - 3);
    std::istringstream in(text);
    EXPECT_THROW(preset.ReadFromStream(in), Corvane::CException);
    EXPECT_FALSE(preset.IsDifferentFrom(before));
    EXPECT_EQ(preset.id.type, "Rivoz");
}

TEST(PresetArchiveHostile, FailedStreamFailsTheWrite)
{
    PresetData preset = Rich();
    std::ostringstream out;
    // With badbit set, insertions do nothing and raise nothing, since a stream's exception mask is
    // empty by default. The exception therefore has to come from WriteToStream.
    out.setstate(std::ios::badbit);
    EXPECT_THROW(preset.WriteToStream(out), Corvane::CException);
}
