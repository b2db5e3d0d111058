// What the sample browsers do on disk, over temporary sample roots: accepted extensions, bank
// folders, imports with their "(n)" names and log lines, the inside-the-root test, removals
// that stay inside the user banks and never follow links, and the user-folder file.

#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"
#include "jucecorvanelib/src/widgets/files/MiniFileBrowser.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "basictools/xml/XmlTools.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
namespace fs = std::filesystem;
namespace Files = Corvane::JuceCorvaneLib::SampleBrowserFiles;

namespace
{

// Drives the sample browser's disk functions on files and folders the tests build themselves, then
// checks the returned value, what is left on disk and the captured log lines. Tests that touch the
// disk share a fixture holding a temporary tree and a log capture. Bank and import tests work
// below a subfolder used as sample root, while the user-folder tests use the tree's own root,
// because the XML file lies there. Many tests run as a sequence in which a later call depends on
// what an earlier one created, removed or logged, so their statements cannot be reordered freely.
std::vector<std::string> Names(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(fs::path(path).filename().string());
    return names;
}

// GoogleTest builds a new instance for each TEST_F, so neither files nor log lines carry over
// between tests. Within one test they do add up, which is why a test that counts lines for a later
// step calls mLog.Clear() first.
class SampleFiles : public ::testing::Test
{
protected:
    // The file sits directly in the tree's root, so a test that reads it through this path has to
    // pass mTree.Root() as the sample root.
    std::string UserFolderFile() const { return mTree.Path(Files::kUserFolderFileName); }

    TempTree mTree;
    // Captures two channels: import and removal errors go to "sample", failures to make or write
    // the user-folder file go to "internal". A line count of zero therefore means silence on both.
    LogCapture mLog{{"sample", "internal"}};
};

TEST(SampleWildcard, PiecesAreExtensionsAndAnEmptyPieceAcceptsFilesWithoutOne)
{
    struct Case
    {
        const char* wildcard;
        std::vector<std::string> extensions;
    };
    // Pieces are split at the semicolon, lose their star and are lower-cased, with order and empty
    // pieces kept: "*.wav;;*.AIF" has three pieces and gives ".wav", an empty one and ".aif".
    for (const Case& c : {Case{"*.WAV", {".wav"}}, Case{"*.wav;*.aif", {".wav", ".aif"}},
                          Case{"*.wav;", {".wav", ""}}, Case{"*.wav;;*.AIF", {".wav", "", ".aif"}}, Case{"", {""}}})
        EXPECT_EQ(ParseWildcardExtensions(c.wildcard), c.extensions) << c.wildcard;

    const std::vector<std::string> wav = ParseWildcardExtensions("*.WAV");
    EXPECT_TRUE(HasAcceptedExtension("/a/b.Wav", wav));
    EXPECT_FALSE(HasAcceptedExtension("/a/README", wav));
    EXPECT_FALSE(HasAcceptedExtension("/a.wav/notes.txt", wav)) << "the folder's dot is not the file's";
    // The trailing semicolon adds an empty piece. It matches names without an extension and is no
    // match-all, so b.aif is still refused.
    const std::vector<std::string> open = ParseWildcardExtensions("*.wav;");
    EXPECT_TRUE(HasAcceptedExtension("/a/README", open));
    EXPECT_FALSE(HasAcceptedExtension("/a/b.aif", open));
}

TEST_F(SampleFiles, BankFoldersAreSortedByBytesWithoutTheIgnoredOnes)
{
    for (const char* bank : {"Strings", "Brass", "B2", "B10", "acoustic", "Zither", "Legacy", "Tmp"})
        mTree.MakeDir(std::string("Factory/") + bank);
    // A plain file beside the bank folders must not turn up as a bank.
    mTree.Touch("Factory/Alone.wav");
    EXPECT_EQ(Files::ParseIgnoredBanks("Legacy,,Tmp"), (std::vector<std::string>{"Legacy", "Tmp"}));
    // Spaces around a name are kept, so this entry would not hide a folder called Brass. Empty
    // pieces are dropped here, unlike in the wildcard list.
    EXPECT_EQ(Files::ParseIgnoredBanks(" Brass ,"), (std::vector<std::string>{" Brass "}));
    std::error_code error;
    // Comparison is by byte value: B10 comes before B2 because '1' is less than '2', and acoustic
    // comes last because lower-case letters follow the upper-case ones.
    EXPECT_EQ(Files::ListBankFolders(mTree.Path("Factory"), Files::ParseIgnoredBanks("Legacy,,Tmp,Brass"), error),
              (std::vector<std::string>{"B10", "B2", "Strings", "Zither", "acoustic"}));
    EXPECT_FALSE(error);
    EXPECT_TRUE(Files::ListBankFolders(mTree.Path("Missing"), {}, error).empty());
    EXPECT_FALSE(error) << "a missing folder is no error";
    EXPECT_EQ(Files::BankKindFolder(mTree.Root(), "Factory", "Pianos"), fs::path(mTree.Path("Factory/Pianos")));
    EXPECT_EQ(Files::BankKindFolder(mTree.Root(), "User", ""), fs::path(mTree.Path("User")));
}

TEST_F(SampleFiles, BankRowsPutTheDefaultUserBankRightAfterTheFactoryBanks)
{
    using Row = Files::BankRow;
    const std::string root = mTree.MakeDir("R");
    for (const char* bank : {"Factory/Strings", "Factory/Brass", "User/Mine", "User/My Bank", "User/Zed"})
        mTree.MakeDir(std::string("R/") + bank);
    // By bytes Mine would precede My Bank, since 'i' is less than 'y'. The default bank is moved
    // to the front of the user rows and the others keep byte order. The flag in a row is true for
    // a factory bank.
    EXPECT_EQ(Files::ListBankRows(root, "", "My Bank", {"Brass"}, true, true),
              (std::vector<Row>{{"Strings", true}, {"My Bank", false}, {"Mine", false}, {"Zed", false}}));
    // The last two arguments switch the factory rows and the user rows on separately. Here the
    // factory rows are off, in the next call the user rows.
    EXPECT_EQ(Files::ListBankRows(root, "", "My Bank", {}, false, true),
              (std::vector<Row>{{"My Bank", false}, {"Mine", false}, {"Zed", false}}));
    EXPECT_EQ(Files::ListBankRows(root, "", "My Bank", {}, true, false),
              (std::vector<Row>{{"Brass", true}, {"Strings", true}}));

    // A fresh root: the user folder and the default user bank are created, below the subfolder.
    const std::string fresh = mTree.MakeDir("Fresh");
    // With the subfolder Pianos the banks lie one level deeper, so Grand is the bank and Pianos is
    // not.
    mTree.MakeDir("Fresh/Factory/Pianos/Grand");
    EXPECT_EQ(Files::ListBankRows(fresh, "Pianos", "User Bank", {}, true, true),
              (std::vector<Row>{{"Grand", true}, {"User Bank", false}}));
    EXPECT_TRUE(fs::is_directory(mTree.Path("Fresh/User/Pianos/User Bank")));
    // Without a subfolder the level shifts up: the User/Pianos folder made by the previous call is
    // now itself listed as a user bank. The refused default adds no row.
    EXPECT_EQ(Files::ListBankRows(fresh, "", "../Escape", {}, false, true), (std::vector<Row>{{"Pianos", false}}))
        << "a default bank that is not one name is not created";
    // Joined to the user folder, "../Escape" would resolve to this place, one level above it.
    EXPECT_FALSE(fs::exists(mTree.Path("Fresh/Escape")));
    EXPECT_EQ(mLog.LineCount(), 0u);

    // A user folder that cannot be made: logged, the factory rows stay.
    const std::string blocked = mTree.MakeDir("Blocked");
    mTree.MakeDir("Blocked/Factory/Strings");
    // A regular file named User makes creating a folder there fail whatever the account's rights
    // are, so this case needs no permission changes.
    mTree.Touch("Blocked/User", "a file where the folder should be");
    EXPECT_EQ(Files::ListBankRows(blocked, "", "Mine", {}, true, true), (std::vector<Row>{{"Strings", true}}));
    EXPECT_EQ(mLog.LineCount(), 1u);
    EXPECT_TRUE(mLog.Contains("[ListBankRows] Failed to create sample default user bank directory: "));
}

TEST_F(SampleFiles, SampleFilesAreAcceptedRegularFilesInByteOrder)
{
    for (const char* file : {"Bank/Pad.WAV", "Bank/kick.wav", "Bank/Bass.wav", "Bank/notes.txt"})
        mTree.Touch(file);
    // A folder whose name ends in .wav passes the extension check, so it is the regular-file check
    // that keeps it out.
    mTree.MakeDir("Bank/Loops.wav");
    // Links are judged by what they point to: Link.wav leads to a regular file and is listed under
    // its own name, while Dangling.wav leads nowhere and is left out.
    fs::create_symlink(mTree.Path("Bank/Bass.wav"), mTree.Path("Bank/Link.wav"));
    fs::create_symlink(mTree.Path("Nowhere.wav"), mTree.Path("Bank/Dangling.wav"));
    // Extensions match without regard to case, but the order is by raw bytes, so Pad.WAV is
    // accepted and still comes before kick.wav.
    EXPECT_EQ(Names(Files::ListSampleFiles(mTree.Path("Bank"), ParseWildcardExtensions("*.wav"))),
              (std::vector<std::string>{"Bass.wav", "Link.wav", "Pad.WAV", "kick.wav"}));
    // A missing folder gives an empty list without a log line, whereas a folder that exists but
    // cannot be read is logged.
    EXPECT_TRUE(Files::ListSampleFiles(mTree.Path("Missing"), {".wav"}).empty());
    EXPECT_EQ(mLog.LineCount(), 0u);
}

TEST_F(SampleFiles, AnUnreadableFolderListsNothing)
{
    // Permission bits do not stop root from reading a folder, so the failure this test needs could
    // not be produced.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: every folder can be listed";
    mTree.Touch("Locked/Bank/a.wav");
    fs::permissions(mTree.Path("Locked"), fs::perms::none);
    EXPECT_TRUE(Files::ListSampleFiles(mTree.Path("Locked"), {".wav"}).empty());
    EXPECT_TRUE(mLog.Contains("Cannot list the folder"));
    // ListBankFolders hands the failure back through this argument, so an empty result alone does
    // not tell an unreadable folder from an empty or missing one.
    std::error_code error;
    EXPECT_TRUE(Files::ListBankFolders(mTree.Path("Locked"), {}, error).empty());
    EXPECT_TRUE(error) << "the bank lists log it in their own words";
    // Gives the owner access again so that the tree can be entered and deleted. The checks above
    // are EXPECT and not ASSERT, so this line is reached even when one of them fails.
    fs::permissions(mTree.Path("Locked"), fs::perms::owner_all);
}

// Inside: the path's first characters, as many as the root's, name the root's existing entry
// (through a link too) and end a whole component; a root that does not exist has nothing inside.
TEST_F(SampleFiles, InsideOnlyBelowTheRootsLastComponent)
{
    const std::string root = mTree.MakeDir("Root");
    // RootX begins with the same characters as Root, so a bare prefix comparison would wrongly
    // count its files as inside.
    mTree.MakeDir("RootX/User");
    // The name Link is as long as Root on purpose. The test takes as many characters of the path
    // as the root has, so the cut falls right after Link, which names the same folder as Root.
    fs::create_directory_symlink(root, mTree.Path("Link"));
    struct Case
    {
        std::string path, root;
        bool inside;
    };
    // Never created, so a path spelled below it is still outside.
    const std::string missing = mTree.Path("Gone");
    // Apart from the root, the paths in these cases need not exist: no file is made below Root,
    // yet its paths count as inside. Backslashes separate components like slashes do, and ".."
    // parts are resolved, so "Root/../x.wav" is outside although it starts with the root's text. A
    // slash at the end of either argument changes nothing.
    const std::vector<Case> cases{
        {root + "/User/Mine/a.wav", root, true},
        {root, root, true},
        {root + "/", root, true},
        {root + "\\User\\a.wav", root, true},
        {root + "/a.wav", root + "/", true},
        {root + "/../x.wav", root, false},
        {root + "\\User\\..\\..\\x.wav", root, false},
        {mTree.Path("Link/User/Mine/a.wav"), root, true},
        {mTree.Path("RootX/User/a.wav"), root, false},
        {mTree.Path("Roo"), root, false},
        {mTree.Path("Gone/User/a.wav"), missing, false},
        {mTree.Path("Link/User/a.wav"), mTree.Path("Lost"), false},
        {"", root, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Files::IsInSampleRoot(c.path, c.root), c.inside) << c.path << " in " << c.root;
}

TEST_F(SampleFiles, BankPositionsOfSamplePaths)
{
    using Position = Files::BankPosition;
    const std::string root = mTree.MakeDir("R");
    struct Case
    {
        std::string path;
        const char* subfolder;
        std::optional<Position> position;
    };
    // A position is the folder that holds the banks, with the subfolder included, plus the bank's
    // name: with subfolder Pianos the first part is "Factory/Pianos". A path gets none when its
    // kind folder is neither User nor Factory, when a level is missing, or when it lies outside
    // the root, as the sibling "RX" does.
    const Case cases[] = {
        {root + "/User/Mine/a.wav", "", Position{"User", "Mine"}},
        {root + "/Factory/Grand/b.wav", "", Position{"Factory", "Grand"}},
        {root + "/Factory/Pianos/Grand/b.wav", "Pianos", Position{"Factory/Pianos", "Grand"}},
        {root + "/Other/Mine/a.wav", "", std::nullopt},
        {root + "/Mine/a.wav", "", std::nullopt},
        {root + "X/User/Mine/a.wav", "", std::nullopt},
        {"/elsewhere/User/Mine/a.wav", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Files::BankPositionInRoot(c.path, root, c.subfolder), c.position) << c.path;
    EXPECT_EQ(Files::BankPositionInRoot(mTree.Path("Gone/User/Mine/a.wav"), mTree.Path("Gone"), ""), std::nullopt)
        << "a root that does not exist holds no bank";
    // Outside the root the folders still spell a position.
    EXPECT_EQ(Files::SpelledBankPosition("/elsewhere/User/Mine/a.wav", ""), (Position{"User", "Mine"}));
    // The two folders right above the file name are taken as they are. Loops is no kind folder and
    // is still returned, so this result alone does not show that a path belongs to a bank.
    EXPECT_EQ(Files::SpelledBankPosition("C:\\Loops\\Drums\\a.wav", ""), (Position{"Loops", "Drums"}));
    // Missing folders come back as empty strings, not as a failure.
    EXPECT_EQ(Files::SpelledBankPosition("a.wav", ""), (Position{"", ""}));
}

TEST_F(SampleFiles, ImportsTakeTheFirstFreeNumberedName)
{
    const std::string user = mTree.MakeDir("R/User");
    // Takes the plain name beforehand, so the first import has to move on to Strings(1) and the
    // second to Strings(2).
    mTree.MakeDir("R/User/Strings");
    for (const char* file : {"Src/Strings/a.wav", "Src/Strings/B.WAV", "Src/Strings/notes.txt", "Src/Strings/Sub/c.wav"})
        mTree.Touch(file);
    // The return value is the new bank's name and not its path, while ImportSampleFile below
    // returns the full path of the copy.
    EXPECT_EQ(Files::ImportFolder(mTree.Path("Src/Strings"), user, {".wav"}), "Strings(1)");
    // The listing accepts more extensions than the import did, so a wrongly copied notes.txt would
    // show up here.
    EXPECT_EQ(Names(Files::ListSampleFiles(user + "/Strings(1)", {".wav", ".txt", ""})),
              (std::vector<std::string>{"B.WAV", "a.wav"}))
        << "accepted files only, subfolders ignored";
    // Needs its own check because ListSampleFiles leaves folders out and would not reveal a copied
    // Sub.
    EXPECT_FALSE(fs::exists(user + "/Strings(1)/Sub"));
    // The trailing slash must not change the bank's name, although the last component of such a
    // path is empty for std::filesystem.
    EXPECT_EQ(Files::ImportFolder(mTree.Path("Src/Strings/"), user, {".wav"}), "Strings(2)");

    EXPECT_EQ(Files::ImportFolder(mTree.Path("Src/Strings/a.wav"), user, {".wav"}), std::nullopt);
    EXPECT_TRUE(mLog.HasLocatedMessage("sample", CLog::kError, "ImportFolder",
                                       mTree.Path("Src/Strings/a.wav") + " is not a valid folder path."));

    const std::string cello = mTree.Touch("Src/Cello.wav", "cello");
    const std::string bank = mTree.Path("R/User/New Bank");
    EXPECT_EQ(Files::ImportSampleFile(cello, bank), bank + "/Cello.wav") << "the missing bank is created";
    // The number goes before the extension, so the copy stays an accepted .wav file, and the first
    // copy is not overwritten.
    EXPECT_EQ(Files::ImportSampleFile(cello, bank), bank + "/Cello(1).wav");

    mLog.Clear();
    // Quotes in the name show how the log line writes paths: in the quoted source each one is
    // preceded by an ampersand, while the target stands bare and unchanged. The text after the
    // last colon is not compared.
    const std::string missing = mTree.Path("Src/Gone \"x\".wav");
    EXPECT_EQ(Files::ImportSampleFile(missing, bank), std::nullopt);
    const std::vector<std::string> lines = mLog.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string expected = "Cannot copy file \"" + mTree.Path("Src/Gone &\"x&\".wav") + "\" to " + bank +
                                 "/Gone \"x\".wav: ";
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
}

// A file of a folder import that cannot be copied is logged and the others are still copied; a
// bank folder that cannot be created is logged and the copy is still tried.
TEST_F(SampleFiles, ImportFailuresAreLoggedAndTheImportGoesOn)
{
    // User banks so deep that a copy with a long file name passes the system's path limit.
    fs::path user = mTree.MakeDir("R/User");
    // Each round adds 201 characters, so the loop ends with a length from 3850 to 4050. Below
    // Long, the 244-character name then gives at least 3850 + 5 + 245 = 4100, over Linux's limit
    // of 4096, while b.wav gives at most 4050 + 5 + 6 = 4061 and still fits.
    while (user.native().size() < 3850)
        user /= std::string(200, 'd');
    fs::create_directories(user);
    // At 244 characters the name stays below the usual limit of 255 for a single component, so the
    // source file can be created and only the full target path is too long.
    const std::string longName = std::string(240, 'x') + ".wav";
    const std::string from = mTree.Touch("Src/Long/" + longName);
    mTree.Touch("Src/Long/b.wav");
    // The bank's name is returned although one file failed, so a result here does not mean that
    // the import was complete.
    EXPECT_EQ(Files::ImportFolder(mTree.Path("Src/Long"), user, {".wav"}), "Long");
    const std::string to = (user / "Long").string();
    // The message names the source file but, as target, the bank folder without the file name.
    EXPECT_TRUE(mLog.HasLocatedMessage("sample", CLog::kError, "ImportFolder",
                                       "Cannot copy \"" + from + "\" to \"" + to + "\": File name too long"));
    EXPECT_TRUE(fs::exists(user / "Long" / "b.wav"));

    mLog.Clear();
    const std::string cello = mTree.Touch("Src/Cello.wav", "cello");
    const std::string bank = mTree.Touch("R/plain") + "/Bank"; // below a file
    EXPECT_EQ(Files::ImportSampleFile(cello, bank), std::nullopt);
    const std::vector<std::string> lines = mLog.Lines();
    // ASSERT ends the test here if the count is wrong, since the lines are indexed next. The first
    // is the failed folder, the second the copy that was tried all the same.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Cannot create directory \"" + bank + "\": Not a directory"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("Cannot copy file \"" + cello + "\" to " + bank + "/Cello.wav: "), std::string::npos)
        << lines[1];

    // The same for a folder import: the bank is named all the same.
    mLog.Clear();
    // The user folder itself is a plain file this time, so neither the bank nor a copy in it can
    // be made.
    const std::string below = mTree.Touch("R/plain2");
    // Even with nothing copied the name comes back, unlike ImportSampleFile, which returns no
    // value when its copy fails.
    EXPECT_EQ(Files::ImportFolder(mTree.Path("Src/Long"), below, {".wav"}), "Long");
    const std::vector<std::string> folderLines = mLog.Lines();
    // One line for the folder and one for each of the two files in Src/Long.
    ASSERT_EQ(folderLines.size(), 3u);
    EXPECT_NE(folderLines[0].find("Cannot create directory \"" + below + "/Long\": Not a directory"),
              std::string::npos)
        << folderLines[0];
    // Compares just the start of the message, so the check does not depend on which file is tried
    // first.
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_NE(folderLines[i].find("Cannot copy \""), std::string::npos) << folderLines[i];
}

TEST_F(SampleFiles, BankRemovalStaysInsideTheUserBanksAndNeverFollowsLinks)
{
    const std::string root = mTree.MakeDir("R");
    mTree.Touch("R/User/Mine/a.wav");
    mTree.Touch("R/User/Pianos/Keys/k.wav");
    mTree.Touch("R/Factory/Strings/s.wav");
    mTree.Touch("Elsewhere/keep.wav");
    // A bank that is a link to a folder outside the root: removing it may take the link but
    // nothing behind it.
    fs::create_symlink(mTree.Path("Elsewhere"), mTree.Path("R/User/Linked"));

    // A bank name has to be one real component. "../Factory/Strings" would otherwise lead from the
    // user folder to the existing factory bank, and "." or ".." to the user folder or the root.
    for (const char* name : {"..", "", "a/b", "../Factory/Strings", "."})
        EXPECT_EQ(Files::RemoveUserBank(root, "", name), std::nullopt) << name;
    // The subfolder is held to the same rule. Here the name is harmless, but "../Factory" would
    // make the joined path end at the factory bank.
    EXPECT_EQ(Files::RemoveUserBank(root, "../Factory", "Strings"), std::nullopt);
    EXPECT_EQ(Files::RemoveUserBank(root, "", "Strings"), std::nullopt) << "a factory bank's name";
    EXPECT_TRUE(fs::exists(mTree.Path("R/Factory/Strings/s.wav")));
    EXPECT_TRUE(fs::exists(mTree.Path("R/User/Mine/a.wav")));

    EXPECT_EQ(Files::RemoveUserBank(root, "", "Linked"), root + "/User/Linked");
    // symlink_status looks at the link itself, where plain fs::exists would follow it and report
    // on its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(mTree.Path("R/User/Linked"))));
    EXPECT_TRUE(fs::exists(mTree.Path("Elsewhere/keep.wav"))) << "the link's target stays";

    // On success the path of the removed bank is returned. The subfolder Pianos is part of it but
    // is not removed as the bank is.
    EXPECT_EQ(Files::RemoveUserBank(root, "Pianos", "Keys"), root + "/User/Pianos/Keys");
    EXPECT_FALSE(fs::exists(mTree.Path("R/User/Pianos/Keys")));
    EXPECT_EQ(Files::RemoveUserBank(root, "", "Mine"), root + "/User/Mine");
    EXPECT_EQ(Files::RemoveUserBank(root, "", "Mine"), std::nullopt) << "already gone";
}

TEST_F(SampleFiles, SampleRemovalDeletesRowsOfTheListAndNeverFollowsLinks)
{
    const std::string a = mTree.Touch("Bank/a.wav");
    const std::string other = mTree.Touch("Bank/other.wav");
    const std::string folder = mTree.MakeDir("Bank/Loops.wav");
    mTree.Touch("Bank/Loops.wav/inside.wav");
    mTree.Touch("Bank/Loops.wav/Deeper/d.wav");
    const std::string target = mTree.Touch("Elsewhere/t.wav");
    const std::string link = mTree.Path("Bank/link.wav");
    fs::create_symlink(target, link);
    // The rows the browser shows; a path that is not among them is refused. The list is not
    // updated by the removals, so the second attempt on a.wav passes the row check and fails
    // because the file is gone.
    const std::vector<std::string> rows{a, folder, link};

    EXPECT_FALSE(Files::RemoveSampleFile(other, rows)) << "not a row of the list";
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(Files::RemoveSampleFile(link, rows));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(Files::RemoveSampleFile(a, rows));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(Files::RemoveSampleFile(a, rows)) << "already gone";
    // A folder that is a row is deleted with its whole content, here including the nested Deeper
    // folder.
    EXPECT_TRUE(Files::RemoveSampleFile(folder, rows)) << "a folder goes with what it holds";
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(mTree.Path("Bank")));
    // Neither refusal above, for a path that is no row and for a file already gone, writes a log
    // line.
    EXPECT_TRUE(mLog.Lines().empty());
}

// An opened sub-folder's rows sit below its own row; when that sub-folder is a link out of the
// shown folder, what lies below it is refused, while the link itself may go.
TEST_F(SampleFiles, SampleRemovalStaysInTheShownFolder)
{
    const std::string kept = mTree.Touch("Elsewhere/Kit/k.wav");
    mTree.Touch("Bank/Sub/Deep/d.wav");
    const std::string linked = mTree.Path("Bank/Linked");
    fs::create_directory_symlink(mTree.Path("Elsewhere"), linked);
    const std::string deep = mTree.Path("Bank/Sub/Deep");
    // Bank, the shown folder, is not itself a row and is not passed in, yet the error below names
    // it, so it has to be worked out from these rows.
    const std::vector<std::string> rows{linked, linked + "/Kit", linked + "/Kit/k.wav", mTree.Path("Bank/Sub"), deep};

    // Both paths are rows, so being listed is not enough: reached through the link they lie in
    // Elsewhere, outside Bank.
    for (const std::string& path : {linked + "/Kit", linked + "/Kit/k.wav"})
    {
        // Cleared in each round so that the message of the first path cannot satisfy the check for
        // the second.
        mLog.Clear();
        EXPECT_FALSE(Files::RemoveSampleFile(path, rows)) << path;
        EXPECT_TRUE(mLog.HasLocatedMessage("sample", CLog::kError, "RemoveSampleFile",
                                           "Cannot delete \"" + path + "\": it lies outside \"" + mTree.Path("Bank") +
                                               "\""))
            << path;
    }
    EXPECT_TRUE(fs::exists(kept));

    // Deep lies two levels down, but through ordinary folders, so it counts as inside Bank and may
    // be deleted.
    EXPECT_TRUE(Files::RemoveSampleFile(deep, rows)) << "an opened sub-folder's own row";
    EXPECT_FALSE(fs::exists(deep));
    EXPECT_TRUE(Files::RemoveSampleFile(linked, rows));
    EXPECT_FALSE(fs::exists(fs::symlink_status(linked)));
    EXPECT_TRUE(fs::exists(kept)) << "the link's target stays";
}

TEST_F(SampleFiles, UserFoldersAreRegisteredByteExactInOrder)
{
    const std::string root = mTree.Root();
    // With no file yet the list is empty, and this is not logged as an error.
    EXPECT_TRUE(Files::LoadUserFolders(root).empty());
    EXPECT_FALSE(Files::UnregisterUserFolder(root, "/x/Loops")) << "no file";

    EXPECT_TRUE(Files::RegisterUserFolder(root, "/x/Loops"));
    // Pins the exact bytes of a newly made file, with the declaration, the tab and the blank line
    // at the end.
    EXPECT_EQ(ReadFileToString(UserFolderFile()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<folderpath path=\"/x/Loops\"/>\n</rootnode>\n\n");
    const std::string once = ReadFileToString(UserFolderFile());
    EXPECT_FALSE(Files::RegisterUserFolder(root, "/x/Loops"));
    EXPECT_EQ(ReadFileToString(UserFolderFile()), once) << "registered twice: unchanged";

    // Paths are compared byte for byte without normalizing, so the trailing slash makes this a
    // second, separate entry.
    EXPECT_TRUE(Files::RegisterUserFolder(root, "/x/Loops/"));
    EXPECT_TRUE(Files::RegisterUserFolder(root, "/y/Drums & \"Kits\""));
    // The ampersand and the quotes must survive being written as XML and read back.
    EXPECT_EQ(Files::LoadUserFolders(root), (std::vector<std::string>{"/x/Loops", "/x/Loops/", "/y/Drums & \"Kits\""}));
    // rfind with position 0 can match only at the start of the text, so this is a starts-with
    // test.
    EXPECT_EQ(ReadFileToString(UserFolderFile()).rfind("<?xml", 0), std::string::npos)
        << "a rewrite drops the declaration";

    // Unregistering removes the first equal entry only.
    EXPECT_TRUE(Files::RegisterUserFolder(root, "/z"));
    std::string text = ReadFileToString(UserFolderFile());
    // Inserts a second "/x/Loops" just before the closing tag, replacing nothing. It has to be
    // written by hand because RegisterUserFolder refuses a folder that is already there.
    text.replace(text.find("</rootnode>"), 0, "\t<folderpath path=\"/x/Loops\"/>\n");
    std::ofstream(UserFolderFile(), std::ios::binary | std::ios::trunc) << text;
    EXPECT_TRUE(Files::UnregisterUserFolder(root, "/x/Loops"));
    // The entry at the front is gone and the equal one at the end remains, with the order of the
    // others unchanged.
    EXPECT_EQ(Files::LoadUserFolders(root),
              (std::vector<std::string>{"/x/Loops/", "/y/Drums & \"Kits\"", "/z", "/x/Loops"}));
    const std::string before = ReadFileToString(UserFolderFile());
    EXPECT_FALSE(Files::UnregisterUserFolder(root, "/not/there"));
    EXPECT_EQ(ReadFileToString(UserFolderFile()), before);
    EXPECT_EQ(mLog.LineCount(), 0u);
}

// A new user-folder file whose document cannot be made is logged and never written.
TEST_F(SampleFiles, AUserFolderFileThatCannotBeMadeIsLoggedAndNotWritten)
{
    // Stands in for the step that builds the new document; a null node is its sign of failure.
    const auto failing = [](XmlDom*) -> XmlNode* { return nullptr; };
    EXPECT_FALSE(Files::RegisterUserFolder(mTree.Root(), "/x/Loops", failing));
    EXPECT_TRUE(mLog.HasLocatedMessage("internal", CLog::kError, "RegisterUserFolder",
                                       "Error on creating folder_explorer_path.xml file."));
    EXPECT_FALSE(fs::exists(UserFolderFile()));
}

TEST_F(SampleFiles, ACharacterReferenceToNulKeepsEveryFolderThroughARewrite)
{
    // "&#0;" once made a NUL that the next save printed and the read after it stopped at.
    const std::string root = mTree.Root();
    std::ofstream(UserFolderFile(), std::ios::binary)
        << "<rootnode>\n\t<folderpath path=\"/x/Lo&#0;ops\"/>\n\t<folderpath path=\"/y&#x1;&#xFFFF;\"/>\n"
           "\t<folderpath path=\"/z\"/>\n</rootnode>\n";
    // What the references in the file become: &#x1; is the byte 01 and &#xFFFF; the UTF-8 bytes EF
    // BF BF, while &#0; vanishes and joins "Lo" and "ops" to "Loops".
    const std::vector<std::string> read{"/x/Loops", "/y\x01\xEF\xBF\xBF", "/z"};
    EXPECT_EQ(Files::LoadUserFolders(root), read) << "a NUL is dropped, the other controls are kept";
    // Registering rewrites the whole file, so the entries already in it pass through the writer as
    // well as the new one.
    EXPECT_TRUE(Files::RegisterUserFolder(root, "/w"));
    EXPECT_EQ(ReadFileToString(UserFolderFile()).find('\0'), std::string::npos);
    EXPECT_EQ(Files::LoadUserFolders(root), (std::vector<std::string>{"/x/Loops", "/y\x01\xEF\xBF\xBF", "/z", "/w"}));
    // An entry is found by its path as it was read, control characters included.
    EXPECT_TRUE(Files::UnregisterUserFolder(root, "/y\x01\xEF\xBF\xBF"));
    EXPECT_EQ(Files::LoadUserFolders(root), (std::vector<std::string>{"/x/Loops", "/z", "/w"}));

    // A folder holding a NUL is refused; the file stays as it was.
    const std::string before = ReadFileToString(UserFolderFile());
    // The length of 4 is needed: built from the literal alone, the string would end at the NUL and
    // become the valid path "/v".
    EXPECT_FALSE(Files::RegisterUserFolder(root, std::string("/v\0w", 4)));
    EXPECT_EQ(ReadFileToString(UserFolderFile()), before);
}

TEST_F(SampleFiles, APathThatIsNotUtf8IsRepairedAndEveryElementAfterTheFirstFolderpathIsAFolder)
{
    // Such a path once made every later registration fail to write the file. Elements before the
    // first folderpath are not folders; every element after it is, whatever its name.
    const std::string root = mTree.Root();
    // The bytes EF BF BD encode the replacement character U+FFFD, which takes the place of the
    // lone byte E9 that is not valid UTF-8.
    const std::string repaired = "/b\xEF\xBF\xBD";
    std::ofstream(UserFolderFile(), std::ios::binary)
        << "<rootnode>\n\t<head path=\"/before\"/>\n\t<folderpath path=\"/a\"/>\n\t<folderpath path=\"/b\xE9\"/>\n"
           "\t<note path=\"/stray\"/>\n\t<folderpath path=\"/c\"/>\n</rootnode>\n";
    // The head element comes before the first folderpath and is skipped, while the note element
    // comes after it and is read as a folder.
    EXPECT_EQ(Files::LoadUserFolders(root), (std::vector<std::string>{"/a", repaired, "/stray", "/c"}));
    EXPECT_TRUE(mLog.Contains("is not UTF-8; it is kept as " + repaired));
    EXPECT_TRUE(Files::RegisterUserFolder(root, "/d"));
    EXPECT_FALSE(Files::RegisterUserFolder(root, "/stray")) << "already registered: the file is not written";
    // What LoadUserFolders does not report as a folder cannot be unregistered either.
    EXPECT_FALSE(Files::UnregisterUserFolder(root, "/before"));
    EXPECT_TRUE(Files::UnregisterUserFolder(root, "/stray"));
    // The caller passes the repaired spelling, the one LoadUserFolders returned, and not the bytes
    // that were first in the file.
    EXPECT_TRUE(Files::UnregisterUserFolder(root, repaired));
    EXPECT_EQ(Files::LoadUserFolders(root), (std::vector<std::string>{"/a", "/c", "/d"}));
    EXPECT_EQ(ReadFileToString(UserFolderFile()).find("<note"), std::string::npos);

    // A new folder whose path is not UTF-8 is refused with a reason; the file stays as it was.
    const std::string before = ReadFileToString(UserFolderFile());
    // Reading repairs such a path, but registering refuses it: stored in repaired form it would
    // name a different folder from the one chosen.
    EXPECT_FALSE(Files::RegisterUserFolder(root, "/e\xE9"));
    EXPECT_TRUE(mLog.Contains("Cannot register the folder /e\xEF\xBF\xBD: its path is not UTF-8"));
    EXPECT_EQ(ReadFileToString(UserFolderFile()), before);
}

TEST_F(SampleFiles, ABrokenOrUnwritableUserFolderFileKeepsItsBytes)
{
    const std::string root = mTree.Root();
    // A root element without any folder is a valid empty list, and the first registration can add
    // to it.
    std::ofstream(UserFolderFile()) << "<rootnode></rootnode>";
    EXPECT_TRUE(Files::LoadUserFolders(root).empty());
    EXPECT_TRUE(Files::RegisterUserFolder(root, "/first"));
    EXPECT_EQ(Files::LoadUserFolders(root), (std::vector<std::string>{"/first"}));

    // A failed write leaves the old file byte for byte, logged, and nothing is unregistered.
    const std::string old = ReadFileToString(UserFolderFile());
    // Makes the following atomic writes report a failed rename. It applies to both calls below and
    // stays in force until it is set back to kDone, without which later writes would fail too.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kRenameFailed);
    EXPECT_FALSE(Files::RegisterUserFolder(root, "/second"));
    EXPECT_FALSE(Files::UnregisterUserFolder(root, "/first"));
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    // This path is refused for the byte FF, which never occurs in UTF-8, and not for a failed
    // write, as writing works again by now.
    EXPECT_FALSE(Files::RegisterUserFolder(root, "/bad \xff"));
    EXPECT_EQ(ReadFileToString(UserFolderFile()), old);
    // One line for each of the two failed writes and one for the refused path.
    EXPECT_EQ(mLog.LineCount(), 3u);
    EXPECT_TRUE(mLog.HasLocatedMessage("internal", CLog::kError, "WriteUserFolderFile",
                                       "Cannot write folder_explorer_path.xml file."));

    mLog.Clear();
    std::ofstream(UserFolderFile(), std::ios::trunc) << "not <xml";
    const std::string broken = ReadFileToString(UserFolderFile());
    EXPECT_TRUE(Files::LoadUserFolders(root).empty());
    // An unreadable document is not treated as an empty one. Starting afresh here would overwrite
    // whatever the user could still rescue from the file.
    EXPECT_FALSE(Files::RegisterUserFolder(root, "/x"));
    EXPECT_FALSE(Files::UnregisterUserFolder(root, "/x"));
    EXPECT_EQ(ReadFileToString(UserFolderFile()), broken);
    // Loading, registering and unregistering each read the file and log the parse error once.
    EXPECT_EQ(mLog.LineCount(), 3u);
    EXPECT_TRUE(mLog.Contains("Cannot parse folder_explorer_path.xml file. File is corupted."));
}

} // namespace
