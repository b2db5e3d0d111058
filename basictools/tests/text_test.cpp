/*
 * Checks the small text, number, hash, version, path and constant-reference helpers by running
 * tables of inputs against exact expected results. Most tests loop over a local table of cases and
 * stream the input into the failure message, so adding a rule usually means adding a row. Tests
 * that need the outside world build it first: a TempTree for folders and links, ScopedEnv for
 * environment variables and LogCapture for messages, each set up before the call under test. The
 * known-folder test without the override is one sequence, where later steps rely on folders and
 * files made by earlier ones. Errors of the constant expansion are compared as text, through the
 * two helpers defined just before those tests.
 */
#include "basictools/common/CException.h"
#include "basictools/common/Fnv1a.h"
#include "basictools/common/Paths.h"
#include "basictools/common/StringUtils.h"
#include "basictools/common/Version.h"
#include "basictools/common/Utf8Text.h"

#include "helpers/CExceptionCheck.h"
#include "helpers/LogCapture.h"
#include "helpers/TempTree.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>
#include <stdexcept>

using namespace Corvane;

using Pieces = std::vector<std::string>;

// One input for both forms of SplitString: with `whole` false, `delimiters` is a set of single
// characters; with `whole` true it is one delimiter string.
struct SplitCase
{
    std::string text;
    std::string delimiters;
    bool whole;
    Pieces expected;
};

// The two forms treat empty pieces differently. The set form drops them, so ",,a,,b,," gives a and
// b, and ",,," gives nothing. The whole form keeps those at the front and in the middle but adds
// none after a final delimiter: ",a," gives "" and "a". Empty text gives no piece in the set form
// and one empty piece in the whole form.
TEST(TextSplitTest, CharacterSetAndWholeDelimiterForms)
{
    const SplitCase cases[] = {
        {" \ta \t b\t ", " \t", false, {"a", "b"}},
        {",,a,,b,,", ",", false, {"a", "b"}},
        {",,,", ",", false, {}},
        {"", ",", false, {}},
        {"abc", ",", false, {"abc"}},
        {"a--b----c", "--", true, {"a", "b", "", "c"}},
        {"a,,b", ",", true, {"a", "", "b"}},
        {",a,", ",", true, {"a", ""}},
        {"abc", ",", true, {"abc"}},
        {"", ",", true, {""}},
    };
    for (const SplitCase& c : cases)
    {
        // The output starts with an element of its own, so the comparison fails if SplitString
        // clears the vector instead of appending to it.
        Pieces out{"kept"};
        SplitString(c.text, out, c.delimiters, c.whole);
        Pieces expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << "text '" << c.text << "' delimiters '" << c.delimiters << "' whole " << c.whole;
        // SplitToViews takes no `whole` flag and is held to the set form's results. Its views are
        // compared while `c.text`, the string they were cut from, is still alive.
        if (!c.whole)
        {
            std::vector<std::string_view> views;
            SplitToViews(c.text, views, c.delimiters);
            EXPECT_EQ(Pieces(views.begin(), views.end()), c.expected) << c.text;
        }
    }
}

// Matches are taken from left to right without overlap: "xxxx" holds two "xx", and both go. The
// in-place form also reports whether it replaced something, which the text alone could not tell if
// search and replacement were equal.
TEST(TextReplaceTest, ReplacesEveryOccurrenceOnceAndTerminates)
{
    struct Case
    {
        std::string text, search, replacement, expected;
        bool replaced;
    };
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa", true}, // inserted text is not searched again
        {"a.b.c", ".", "::", "a::b::c", true},
        {"abc", "x", "y", "abc", false},
        {"abc", "", "y", "abc", false}, // empty search: nothing to replace
        {"xxxx", "xx", "", "", true},
    };
    for (const Case& c : cases)
    {
        // Works on a copy because the in-place form changes its argument, while the row's own text
        // is needed again for ReplaceAll.
        std::string text = c.text;
        EXPECT_EQ(ReplaceAllInPlace(text, c.search, c.replacement), c.replaced) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
        EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.expected) << c.text;
    }
}

TEST(TextJoinTest, JoinsWithSeparatorAndRejectsReversedRange)
{
    const Pieces items{"a", "bb", "c"};
    EXPECT_EQ(stlutils::join(", ", items.begin(), items.end()), "a, bb, c");
    EXPECT_EQ(stlutils::join(", ", items.begin(), items.begin() + 1), "a");
    EXPECT_EQ(stlutils::join(", ", items.begin(), items.begin()), "");
    // List iterators have no subtraction or "<", so this call also keeps join from relying on
    // random access for such ranges.
    const std::list<std::string> linked{"x", "y"};
    EXPECT_EQ(stlutils::join("-", linked.begin(), linked.end()), "x-y");
    try
    {
        stlutils::join(",", items.end(), items.begin());
        // FAIL records the failure and returns from the test; it is not caught by the handler
        // below, which handles only what join throws.
        FAIL() << "a reversed range must throw";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "stlutils::join : end must be reachable from begin");
    }
}

TEST(TextNumberTest, IsFloatStringAcceptsExactlyOneNumber)
{
    // The whole text must be the number, so a blank on either side, a suffix or a second dot
    // refuses it. The largest float is about 3.4e38: 3e38 fits, while 1e39 does not, although a
    // double could hold it.
    const std::pair<std::string, bool> cases[] = {
        {"1.5", true}, {"-2e3", true}, {"0", true},     {" 1.5", false}, {"1.5 ", false},
        {"1.5f", false}, {"", false},  {"abc", false},  {"1.5.2", false},
        // The float range decides, not the double one.
        {"3e38", true},  {"1e39", false}, {"-1e39", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsFloatString(text), expected) << "'" << text << "'";
}

TEST(TextNumberTest, HexToBytesDecodesPairs)
{
    // Bad input gives no error, and an odd length gives the same empty result as empty text, so a
    // caller that must tell them apart has to check beforehand. Expected values carry an explicit
    // length, since a zero byte would otherwise end the literal: "zz41" decodes to two bytes, 0x00
    // and 0x41.
    const std::pair<std::string, std::string> cases[] = {
        {"0aFF", std::string("\x0a\xff", 2)},
        {"abc", ""},                      // odd length
        {"", ""},
        {"zz41", std::string("\x00\x41", 2)}, // a pair without a leading digit gives 0
        {"4g", std::string("\x04", 1)},   // the first digit alone
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(HexToBytes(text), expected) << text;
}

// 64-bit FNV-1a: the published test values, bytes taken unsigned, a word lowest byte first.
TEST(TextHashTest, Fnv1a64GivesTheStandardValues)
{
    struct Case
    {
        std::string_view text;
        std::uint64_t hash;
    };
    // The last text holds bytes above 0x7f. Taken as signed characters they would be sign-extended
    // before the exclusive-or and give another hash.
    for (const Case& c : {Case{"", 0xcbf29ce484222325ull}, Case{"a", 0xaf63dc4c8601ec8cull},
                          Case{"foobar", 0x85944171f73967e8ull}, Case{"\xe9t\xe9", 0x8072001b9fe5a1fbull}})
    {
        EXPECT_EQ(Fnv1a64(c.text), c.hash) << c.text;
        EXPECT_EQ(Fnv1aTextHash{}(c.text), static_cast<std::size_t>(c.hash)) << c.text;
    }
    // Compiles only while Fnv1a64 can be evaluated at compile time, so the function has to stay
    // constexpr.
    static_assert(Fnv1a64(std::string_view("a")) == 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(Fnv1a64(std::uint32_t{0x64636261u}), 0xfc179f83ee0724ddull); // "abcd"
    // The word's bytes, lowest first, are 0x61, 0x62, 0x63 and 0x64, the letters of "abcd", so
    // hashing the id and hashing that text must agree.
    EXPECT_EQ(Fnv1aIdHash{}(0x64636261u), static_cast<std::size_t>(Fnv1a64("abcd")));
}

TEST(TextRandomIdTest, FillsEveryPlaceholderWithLowercaseHex)
{
    const std::string id = GenerateRandomHexId("%%%%-%%%%-%%%%-%%%%");
    // Four groups of four digits and three dashes make 19 characters. The dashes sit at indexes 4,
    // 9 and 14, which is what `i % 5 == 4` picks out below.
    ASSERT_EQ(id.size(), 19u);
    for (size_t i = 0; i < id.size(); ++i)
    {
        if (i % 5 == 4)
            EXPECT_EQ(id[i], '-') << id;
        else
            EXPECT_NE(std::string_view("0123456789abcdef").find(id[i]), std::string_view::npos) << id;
    }
    EXPECT_EQ(GenerateRandomHexId("id-none"), "id-none");
    std::set<std::string> distinct;
    for (int i = 0; i < 8; ++i)
        distinct.insert(GenerateRandomHexId("%%%%%%%%%%%%%%%%"));
    // Eight draws of 16 hex digits have to show at least two different values. The check fails
    // only when all eight are equal, so a single chance repeat cannot break it.
    EXPECT_GT(distinct.size(), 1u) << "identifiers must not repeat";
}

TEST(TextSubstituteTest, ReplacesNamesByDefaultFormattedValues)
{
    // Values are written with the stream default of six significant digits, which turns 1e7 into
    // "1e+07" and one third into "0.333333". Precision beyond that is lost in the resulting text.
    const std::map<std::string, double> variables{{"gain", 0.5}, {"big", 1e7}, {"third", 1.0 / 3.0}, {"x", 2.0}};
    EXPECT_EQ(SubstituteVariables("gain*big+third", variables, {}), "0.5*1e+07+0.333333");
    // Substitutions run one after another: "x" would also replace inside a longer name.
    EXPECT_EQ(SubstituteVariables("x+max", variables, {}), "2+ma2");
    // The third argument names variables to leave alone: with "x" listed, neither the single x nor
    // the one in "max" is touched.
    EXPECT_EQ(SubstituteVariables("x+max", variables, {"x"}), "x+max");
}

TEST(TextNaturalOrderTest, DigitRunsCompareAsNumbersIgnoringCase)
{
    struct Case
    {
        std::string a, b;
        bool less;
    };
    // Several pairs appear in both directions, and equal texts give false both ways, as a
    // comparison used for sorting must. "file9" comes before "file10" because 9 is less than 10,
    // where a plain character comparison would put '1' before '9'.
    const Case cases[] = {
        {"file9", "file10", true},
        {"File10", "file9", false},
        {"track2", "track10", true},
        {"x007", "x7", true}, // equal numbers: the leading zero sorts first
        {"x7", "x007", false},
        {"abc", "ABCD", true}, // case-equal prefix: the shorter first
        {"ABC", "abc", false},
        {"", "a", true},
        {"a", "", false},
        {"", "", false},
        {"apple", "Banana", true},
        {"n99999999999999999999", "n1", false}, // out of range counts as the largest value
    };
    for (const Case& c : cases)
        EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;

    TempTree tree;
    LogCapture log(tree.Path("log.conf"), {"common"});
    // The result was checked in the table above; this call is made for its log message, so the
    // capture has to exist before it. Twenty nines exceed the 64-bit maximum of about 9.2e18.
    NaturalLess("n99999999999999999999", "n1");
    EXPECT_TRUE(log.HasMessage("common", 4, "Conversion from string to Long Long Int reached out of range."));
}

TEST(TextVersionTest, ParsesAndComparesThreeNumbers)
{
    struct Case
    {
        std::string text;
        Version expected;
    };
    // Each part between dots gives the digits it starts with, and the rest of the part is ignored:
    // "2b" counts as 2. A part without a leading digit still holds its place as 0, so "x.4" is
    // 0.4.0 and not 4.0.0. Missing parts are 0, parts after the third are dropped, and a number
    // too large for an int becomes 2147483647.
    const Case cases[] = {
        {"1.2.3", {1, 2, 3}}, {"1.2", {1, 2, 0}}, {"1.2b.3", {1, 2, 3}}, {"x.4", {0, 4, 0}},
        {"", {0, 0, 0}},      {"3.3.4.6366", {3, 3, 4}}, {"1..2", {1, 2, 0}},
        // A part counts only from a digit: no blank skipped, no sign.
        {"1.-2.3", {1, 0, 3}}, {"1. 2.3", {1, 0, 3}}, {"+1.2.3", {0, 2, 3}},
        {"99999999999.1", {2147483647, 1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersion(c.text), c.expected) << c.text;

    // The bound is inclusive and given as text, parsed like any other version: "2.0" means 2.0.0.
    // The first differing number decides, so 1.9.9 is below it.
    EXPECT_TRUE(IsVersionAtMost({1, 2, 3}, "1.2.3"));
    EXPECT_FALSE(IsVersionAtMost({1, 2, 4}, "1.2.3"));
    EXPECT_TRUE(IsVersionAtMost({1, 9, 9}, "2.0"));
    EXPECT_FALSE(VersionLessOrEqual({2, 0, 0}, {1, 9, 9}));
}

TEST(TextVersionTest, ReportsEmptyAndOverlongVersions)
{
    TempTree tree;
    LogCapture log(tree.Path("log.conf"), {"common"});
    // A fourth number is reported but not refused: the table above expects 3.3.4 for this same
    // text.
    ParseVersion("3.3.4.6366");
    EXPECT_TRUE(log.HasMessage("common", 2,
                               "Version provided with more than 3 numbers. Be careful, comparison is only "
                               "performed on the 3 first numbers"));
    ParseVersion("");
    EXPECT_TRUE(log.HasMessage("common", 2, "Empty version"));
}

TEST(TextPathTest, FolderFileAndExtensionParts)
{
    struct Case
    {
        std::string path, folder, file, withoutExtension, extension;
    };
    // Without an extension, GetFileExtension returns the whole path and not an empty text, so test
    // for a leading dot, not for emptiness. Only the last dot counts: "b.tar.gz" gives ".gz". For
    // "/a/b/" the file is empty and the folder is "/a", so joining the two does not give the path
    // back.
    const Case cases[] = {
        {"/a/b/file.xml", "/a/b", "file.xml", "/a/b/file", ".xml"},
        {"/a/b/", "/a", "", "/a/b/", "/a/b/"},
        {"file.xml", "", "file.xml", "file", ".xml"},
        {"/dir.d/file", "/dir.d", "file", "/dir.d/file", "/dir.d/file"}, // the dot is in a folder name
        {"dir\\file.txt", "", "dir\\file.txt", "dir\\file", ".txt"},  // a backslash is no separator
        {"/a//b.tar.gz", "/a/", "b.tar.gz", "/a//b.tar", ".gz"},
        {"noext", "", "noext", "noext", "noext"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetFolderFromPath(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileNameFromPath(c.path), c.file) << c.path;
        EXPECT_EQ(RemoveFileExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
    }
    EXPECT_EQ(GetPathSeparator(), "/");

    // With a set of separators: the part after the last of any of them.
    const std::pair<std::string, std::string> sourcePaths[] = {
        {"src\\GUI/Devaz.cpp", "Devaz.cpp"}, {"a/b\\c", "c"}, {"plain.cpp", "plain.cpp"}, {"dir\\", ""}, {"", ""}};
    for (const auto& [path, file] : sourcePaths)
        EXPECT_EQ(GetFileNameFromPath(path, "/\\"), file) << path;

    // The letter is changed in place, and only when the drive stands at the very start; in "/c:/x"
    // it is an ordinary folder name.
    std::string drive = "c:/x";
    NormalizeDriveLetter(drive);
    EXPECT_EQ(drive, "C:/x");
    std::string plain = "/c:/x";
    NormalizeDriveLetter(plain);
    EXPECT_EQ(plain, "/c:/x");
}

TEST(PathSafetyTest, HostileNamesTable)
{
    struct Case
    {
        std::string text;
        bool component;    ///< IsSafePathComponent
        bool relativePath; ///< IsSafeRelativePath
    };
    // Exactly at the length limit, so it must pass; the rows that add one more byte must fail,
    // alone and as one part of a longer path.
    const std::string longest(kMaxPathComponentBytes, 'n');
    // A relative path is judged part by part: one bad part, such as "." or an overlong name,
    // refuses all of it, while a trailing "/" is accepted. Backslashes, control characters, zero
    // bytes and invalid UTF-8 fail both checks. The row with a zero byte gives its length, or the
    // text would end at "a".
    const std::vector<Case> cases = {
        {"Lead One", true, true},
        {"\xc3\xa9 accent", true, true},
        {"Pad: Warm", true, true},
        {"...x", true, true},
        {longest, true, true},
        {"a/b", false, true},
        {"a/b/", false, true},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"../x", false, false},
        {"a/../../x", false, false},
        {"a/./b", false, false},
        {"/etc/passwd", false, false},
        {"a\\b", false, false},
        {"..\\x", false, false},
        {std::string("a\0b", 3), false, false},
        {"tab\there", false, false},
        {"del\x7f", false, false},
        {"C:", true, false}, // a drive letter matters only where a path starts
        {"c:/windows", false, false},
        {"C:x", true, false},
        {longest + "n", false, false},
        {"a/" + longest + "n", false, false},
        {"\xff\xfe", false, false},
        {"bad\xc3(utf8", false, false},
        {"\xc0\xaf", false, false}, // an overlong '/'
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsSafePathComponent(c.text), c.component);
        EXPECT_EQ(IsSafeRelativePath(c.text), c.relativePath);
    }
}

TEST(PathSafetyTest, UnderARootLexicallyAndResolved)
{
    TempTree tree;
    const std::filesystem::path root = tree.Path("root");
    std::filesystem::create_directories(root / "inside");
    std::filesystem::create_directories(tree.Path("outside"));
    // A sibling whose name begins with the root's name. Comparing paths as plain characters, not
    // part by part, would wrongly count it as inside.
    std::filesystem::create_directories(tree.Path("rootless"));
    std::filesystem::create_directory_symlink(tree.Path("outside"), root / "out");
    std::filesystem::create_directory_symlink(root / "inside", root / "in");
    struct Case
    {
        std::filesystem::path path;
        // Decided from the path's text alone, with ".." steps folded and links not followed.
        bool lexical;
        // Decided after links are followed. Parts that do not exist yet are allowed, as in
        // "new/deeper/x", so a target can be checked before it is created.
        bool resolved;
    };
    const std::vector<Case> cases = {
        {root / "inside" / "x", true, true},
        {root / "new" / "deeper" / "x", true, true},
        {root / "in" / "x", true, true},     // a link that stays inside
        {root / "out" / "x", true, false},   // a link that leads out
        {root / "a" / ".." / ".." / "x", false, false},
        {root, false, false},
        {root / ".", false, false},
        {std::filesystem::path(tree.Path("rootless")) / "x", false, false}, // the root's name as a prefix
        {std::filesystem::path(tree.Path("outside")) / "x", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(IsPathLexicallyUnder(c.path, root), c.lexical);
        EXPECT_EQ(IsPathResolvedUnder(c.path, root), c.resolved);
        // Each function returning a path must agree with its yes-or-no partner:
        // GetRelativePathUnder with the lexical check, ConfineUnderRoot with the resolved one.
        EXPECT_EQ(GetRelativePathUnder(c.path, root).has_value(), c.lexical);
        EXPECT_EQ(ConfineUnderRoot(c.path, root).has_value(), c.resolved);
    }
    // Appending "" gives the root a trailing separator, which must not change the answer.
    EXPECT_EQ(GetRelativePathUnder(root / "inside" / "x", root / ""), "inside/x");
    EXPECT_EQ(ConfineUnderRoot("inside/../inside/x", root), root / "inside" / "x") << "relative to the root";
    EXPECT_FALSE(ConfineUnderRoot("../outside/x", root));
    EXPECT_FALSE(ConfineUnderRoot("out/x", root)) << "a relative path through a link that leads out";
    // An empty root contains nothing; it does not stand for the current directory.
    EXPECT_FALSE(ConfineUnderRoot("inside/x", ""));
    EXPECT_FALSE(IsPathLexicallyUnder(root / "x", ""));
    EXPECT_TRUE(IsPathResolvedUnder(root / "out" / "x", std::filesystem::path(tree.Path("outside")).parent_path()))
        << "a link is followed, not refused";
}

TEST(PathSafetyTest, PlainAbsoluteFoldersAndConfinedRelativePaths)
{
    // Any ".." part refuses the folder, even where folding it would leave a valid path, as in
    // "/a/../b". Two dots inside a name, as in "b..c", are no such step.
    const std::pair<const char*, bool> folders[] = {
        {"/a/b", true}, {"/a/../b", false}, {"/..", false}, {"a/b", false}, {"", false}, {"/a/b..c", true},
    };
    for (const auto& [path, plain] : folders)
        EXPECT_EQ(IsAbsolutePathWithoutParentSteps(path), plain) << path;
    // Here ".." is allowed as long as the path does not climb above its start: "a/../b.xml" goes
    // down one and back to zero, while "a/../../b.xml" would reach minus one. That is looser than
    // IsSafeRelativePath, which refuses even "a/./b".
    const std::pair<const char*, bool> relatives[] = {
        {"a.xml", true},     {"sub/a.xml", true},  {"a/../b.xml", true}, {"a/../../b.xml", false},
        {"../a.xml", false}, {"/a.xml", false},    {"\\a.xml", false},   {"C:a.xml", false},
        {"", false},         {"./a.xml", true},
    };
    for (const auto& [path, confined] : relatives)
        EXPECT_EQ(IsRelativePathConfined(path), confined) << path;
}

TEST(TextKnownFolderTest, OverrideRelocatesEveryFolder)
{
    // The value ends in "/" on purpose: the expected paths show that it is not doubled when the
    // folder name is added.
    ScopedEnv root(platform::kKnownFoldersRootVariable, "/tmp/kf-root/");
    const std::pair<KnownFolder, std::string> cases[] = {
        {KnownFolder::ProgramData, "/tmp/kf-root/ProgramData"},
        {KnownFolder::ProgramFiles, "/tmp/kf-root/ProgramFiles"},
        {KnownFolder::CommonFiles, "/tmp/kf-root/CommonFiles"},
        {KnownFolder::Desktop, "/tmp/kf-root/Desktop"},
        {KnownFolder::Documents, "/tmp/kf-root/Documents"},
        {KnownFolder::UserVst3, "/tmp/kf-root/UserVst3"},
        {KnownFolder::LocalVst3, "/tmp/kf-root/LocalVst3"},
        {KnownFolder::SystemVst3, "/tmp/kf-root/SystemVst3"},
    };
    for (const auto& [folder, expected] : cases)
    {
        std::string path;
        EXPECT_TRUE(GetKnownFolderPath(folder, path));
        EXPECT_EQ(path, expected);
    }
}

TEST(TextKnownFolderTest, XdgFoldersWithoutOverride)
{
    TempTree tree;
    const std::string home = tree.MakeDir("home");
    // These variables are cleared because values from the machine running the test would otherwise
    // decide the results. With no XDG_CONFIG_HOME, user-dirs.dirs is looked for below the home
    // folder's .config.
    ScopedEnv noOverride(platform::kKnownFoldersRootVariable, std::nullopt);
    ScopedEnv homeVar("HOME", home);
    ScopedEnv configHome("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv desktopVar("XDG_DESKTOP_DIR", std::nullopt);

    std::string path;
    {
        ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
        ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, path));
        EXPECT_EQ(path, home + "/.local/share");
    }
    {
        // A set XDG_DATA_HOME replaces the default below the home folder, and its trailing "/" is
        // removed from the result.
        ScopedEnv dataHome("XDG_DATA_HOME", tree.Path("data/"));
        ASSERT_TRUE(GetKnownFolderPath(KnownFolder::ProgramData, path));
        EXPECT_EQ(path, tree.Path("data"));
    }

    // The VST3 folders: the user's below the home folder, the machine's and the distribution's.
    const std::pair<KnownFolder, std::string> vst3Folders[] = {
        {KnownFolder::UserVst3, home + "/.vst3"},
        {KnownFolder::LocalVst3, "/usr/local/lib/vst3"},
        {KnownFolder::SystemVst3, "/usr/lib/vst3"},
    };
    for (const auto& [folder, expected] : vst3Folders)
    {
        ASSERT_TRUE(GetKnownFolderPath(folder, path));
        EXPECT_EQ(path, expected);
    }

    // No desktop folder configured or present: the home folder.
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, path));
    EXPECT_EQ(path, home);
    // From here the order matters, as each step adds a source that outranks the one before: first
    // the bare home folder, then an existing Desktop folder, then the line in user-dirs.dirs.
    tree.MakeDir("home/Desktop");
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, path));
    EXPECT_EQ(path, home + "/Desktop");
    // user-dirs.dirs, as xdg-user-dir reads it, decides over the default.
    tree.Touch("home/.config/user-dirs.dirs", "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Dl\"\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Desktop, path));
    // "$HOME" in the entry is expanded, and the entry holds although no Bureau folder was made.
    EXPECT_EQ(path, home + "/Bureau");
    // The documents folder: its own line of the same file, else the same defaults.
    {
        ScopedEnv documentsVar("XDG_DOCUMENTS_DIR", std::nullopt);
        ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Documents, path));
        EXPECT_EQ(path, home);
        // Rewrites the same file between two lookups, so the second passes only if the file is
        // read again and no earlier answer is kept.
        tree.Touch("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        ASSERT_TRUE(GetKnownFolderPath(KnownFolder::Documents, path));
        EXPECT_EQ(path, home + "/Docs");
    }

    ScopedEnv noHome("HOME", std::nullopt);
    path = "unchanged";
    // With no home folder to start from the lookup fails, and the caller's string must keep its
    // old content.
    EXPECT_FALSE(GetKnownFolderPath(KnownFolder::Desktop, path));
    EXPECT_EQ(path, "unchanged");
}

namespace
{
/// The whole text of the CException that `action` throws, "no error" when it throws none.
template <typename Action>
std::string ConstantError(Action action)
{
    // Only CException is turned into text. Another exception type passes through and fails the
    // calling test.
    try
    {
        action();
    }
    catch (const CException& error)
    {
        return error.what();
    }
    return "no error";
}

// Part of the error text that is compared character by character, mixed separators included.
constexpr const char* kConstantsErrorSource = "basictools\\stlutils/utils";

/// The text of a constants error thrown at `line` of the expansion's source.
std::string AtLine(const std::string& message, int line)
{
    // Gives, for example, "message(basictools\stlutils/utils:1071)". The line number is part of
    // the expected text, so the rows using it fail when the expansion reports another line.
    return message + "(" + kConstantsErrorSource + ":" + std::to_string(line) + ")";
}
} // namespace

TEST(ConstantReferenceTest, ResumeRuleLenientFormAndDepthCap)
{
    // X and Y contain references to themselves. Inside an enclosing reference, "${${Y}}" becomes
    // "${a${Y}" and then "${aa${Y": each round uses up one "}", so it ends as a bracket mismatch.
    // "${${X}}" becomes "${a${X}}", then "${aa${X}}", and so on with the brackets still balanced,
    // so only the depth cap stops it.
    const StringConstants table{{"A", "x"}, {"B", "A"}, {"AB", "y"}, {"R", "}z"}, {"E", ""},
                                {"X", "a${X}"},  {"Y", "a${Y"}, {"S", "${S}"}};
    struct Case
    {
        const char* mText;
        std::string mResult; ///< or the error's whole text
    };
    const Case cases[] = {
        // The inserted "}" is the value's first character: the enclosing scan starts after it.
        {"${A${R}}", AtLine("In string \"${A${R}}\", constant not found: A}z", 1082)},
        // An empty inner value leaves the enclosing reference's own "}" to close it.
        {"${A${E}}", "x"},
        // A value is not expanded again at the outer level.
        {"${S}", "${S}"},
        {"a}b${A}{", "a}bx{"},
        // A value that rebuilds its own reference inside an enclosing one.
        {"${${Y}}", AtLine("Brackets mismatch in string: ${${Y}}", 1071)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mText);
        std::string result;
        const std::string error = ConstantError([&] { result = ReplaceConstantsInString(c.mText, table); });
        // One column serves both outcomes: the expanded text when nothing was thrown, otherwise
        // the error.
        EXPECT_EQ(error == "no error" ? result : error, c.mResult);
    }
    // A value that rebuilds its own reference inside an enclosing one.
    ExpectLocatedText(ConstantError([&] { ReplaceConstantsInString("${${X}}", table); }),
                      "In string \"${${X}}\", constant references nested too deeply", kConstantsErrorSource);

    std::string deep;
    // The "<=" makes one opening more than the cap allows. The text has no "}" at all, yet the
    // depth error is expected, so the cap must act before the missing brackets are reported.
    for (int i = 0; i <= kMaxConstantReferenceDepth; ++i)
        deep += "${";
    ExpectLocatedText(ConstantError([&] { ReplaceConstantsInString(deep, table); }),
                      "In string \"" + deep + "\", constant references nested too deeply",
                      kConstantsErrorSource);

    // The lenient form keeps unknown references as written, nested ones too.
    EXPECT_EQ(ExpandConstants("a${A}b${Q}c", table), "axb${Q}c");
    // Q is unknown, so the outer name cannot be formed, and the outer reference stays as written
    // too.
    EXPECT_EQ(ExpandConstants("${A${Q}}", table), "${A${Q}}");
    // Lenient applies to unknown names only; an unclosed reference still throws.
    EXPECT_EQ(ConstantError([&] { ExpandConstants("a${A", table); }),
              AtLine("Brackets mismatch in string: a${A", 1071));

    // Plain keys: a whole key, every key in key order, a result that is itself a key.
    const StringConstants keys{{"${n}", "N"}, {"N", "done"}, {"k", "v"}};
    // A text that is itself a key gives its value at once, and that value is not looked up again,
    // although "N" is a key too. "${n}k" is no key, so the keys are applied in turn: "Nk", then
    // "donek", then "donev".
    EXPECT_EQ(ReplaceConstantKeysInString("${n}", keys), "N");
    EXPECT_EQ(ReplaceConstantKeysInString("${n}k", keys), "donev"); // "N" is replaced after "${n}"
    EXPECT_EQ(ReplaceConstantKeysInString("none", keys), "none");
}

TEST(TextWideTest, Utf8BecomesOneWideCharacterPerCodePointAndBadBytesThrow)
{
    EXPECT_EQ(Corvane::ToWideString(""), L"");
    // The last symbol lies beyond 16 bits and is expected as one character, which holds where
    // wchar_t has 32 bits, as on Linux.
    EXPECT_EQ(Corvane::ToWideString("Piano/D\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x8E\xB9.wav"),
              L"Piano/D\u00E9j\u00E0 \u20AC \U0001F3B9.wav");
    // In order: a sequence cut short, a byte that UTF-8 does not use, an encoded surrogate and an
    // overlong "/". The second literal is split because "b" would otherwise be read as another hex
    // digit of the escape.
    for (const char* bad : {"\xC3", "a\xFF" "b", "\xED\xA0\x80", "\xC0\xAF"})
        EXPECT_THROW(Corvane::ToWideString(bad), std::range_error) << bad;
}
