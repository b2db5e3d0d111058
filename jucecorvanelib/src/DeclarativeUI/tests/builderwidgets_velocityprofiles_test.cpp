// The migration of the user's velocity profiles into the per-product folder, in a temporary tree.

#include "jucecorvanelib/src/DeclarativeUI/VelocityProfiles.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "platform/linux/KnownFolders.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{

using Files = std::map<std::string, std::string>;
constexpr const char* kDefault = "<default>";

// Each test gets its own directory tree. The constructor only sets the paths and creates the root,
// so a test decides which of the old, shared and product folders exist by writing into them. Write
// fills a folder, CopyUserVelocityProfiles runs on mFolders, and Read turns the result into a map
// that compares directly with the expected one.
class VelocityProfileFoldersTest : public ::testing::Test
{
protected:
    VelocityProfileFoldersTest()
    {
        // The process id and the test name keep test processes running side by side out of each
        // other's tree.
        mRoot = fs::temp_directory_path() /
                ("builderwidgets_vel_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before its destructor can leave a tree under the same name, and its
        // files would count as already migrated profiles.
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        mFolders.mOldUserFolder = mRoot / "resources" / "vel_profiles" / "User";
        mFolders.mSharedFolder = mRoot / "Shared";
        mFolders.mProductFolder = mFolders.mSharedFolder / "Tessaro3";
    }
    ~VelocityProfileFoldersTest() override { fs::remove_all(mRoot); }

    // Creates the folder even for an empty map and replaces files of the same name. Each stream is
    // a temporary closed at the end of its statement, so the text is on disk before the code under
    // test reads it.
    static void Write(const fs::path& folder, const Files& files)
    {
        fs::create_directories(folder);
        for (const auto& [name, text] : files)
            std::ofstream(folder / name) << text;
    }
    /// The files of a folder with their texts; none when it does not exist.
    static std::optional<Files> Read(const fs::path& folder)
    {
        // A missing folder and an empty one must stay distinct: the case without an old folder
        // expects that no new folder is made at all.
        if (!fs::exists(folder))
            return std::nullopt;
        Files files;
        for (const auto& entry : fs::directory_iterator(folder))
        {
            std::ostringstream text;
            // An empty file sets the fail bit of the target stream here, but its string is still
            // empty, so the file is listed with an empty text.
            text << std::ifstream(entry.path()).rdbuf();
            // The long default text is replaced by the short marker, so the tables can say "the
            // default" in one word. Every entry of the folder is listed, so an unexpected extra
            // file fails the comparison too.
            files[entry.path().filename().string()] =
                text.str() == kDefaultGlobalVelocityProfile ? std::string(kDefault) : text.str();
        }
        return files;
    }

    fs::path mRoot;
    VelocityProfileFolders mFolders;
};

/// The default profile as its description gives it.
std::string ExpectedDefaultProfile()
{
    std::string text = R"(<?xml version="1.0" encoding="utf-8"?><rootnode><protection flag="Factory"/>)"
                       R"(<size nb-params="58"/>)";
    for (int id = 0; id < 58; ++id)
    {
        const char* value = "0.0";
        // Four ids hold 1.0, the 19 ids from 38 to 56 hold 0.5 and id 57 has its own value, which
        // leaves 34 ids at 0.0.
        if (id == 3 || id == 4 || id == 12 || id == 37)
            value = "1.0";
        else if (id >= 38 && id <= 56)
            value = "0.5";
        else if (id == 57)
            value = "0.105263";
        text += "<param id=\"" + std::to_string(id) + "\" value=\"" + value + "\"/>";
    }
    return text + "</rootnode>";
}

} // namespace

TEST_F(VelocityProfileFoldersTest, MovesProfilesWithoutOverwriting)
{
    const struct
    {
        const char* what;
        // A nullopt means the folder does not exist, before the call for the first two and after
        // it for the last.
        std::optional<Files> oldFiles, newFiles, expected;
    } cases[] = {
        {"no old folder: nothing at all", std::nullopt, std::nullopt, std::nullopt},
        {"old Global kept, other extensions left", Files{{"A.vel", "a"}, {"B.txt", "b"}, {"Global.vel", "g"}},
         std::nullopt, Files{{"A.vel", "a"}, {"Global.vel", "g"}}},
        {"no Global anywhere: the default", Files{{"A.vel", "a"}, {"a.VEL", "x"}}, std::nullopt,
         Files{{"A.vel", "a"}, {"Global.vel", kDefault}}},
        {"new folder and Global present: only missing profiles",
         Files{{"A.vel", "old a"}, {"C.vel", "c"}, {"Global.vel", "old g"}},
         Files{{"A.vel", "new a"}, {"Global.vel", "mine"}},
         Files{{"A.vel", "new a"}, {"C.vel", "c"}, {"Global.vel", "mine"}}},
        {"new folder without Global: the default", Files{{"C.vel", "c"}}, Files{{"A.vel", "new a"}},
         Files{{"A.vel", "new a"}, {"C.vel", "c"}, {"Global.vel", kDefault}}},
    };
    for (const auto& c : cases)
    {
        // Both trees go before each case, since a profile left by the case before would be taken
        // for one the user already has.
        fs::remove_all(mRoot / "resources");
        fs::remove_all(mFolders.mSharedFolder);
        if (c.oldFiles)
            Write(mFolders.mOldUserFolder, *c.oldFiles);
        if (c.newFiles)
            Write(mFolders.UserFolder(), *c.newFiles);
        CopyUserVelocityProfiles(mFolders, ".vel");
        EXPECT_EQ(Read(mFolders.UserFolder()), c.expected) << c.what;
        if (c.oldFiles)
        {
            // The profiles are copied, not moved: the old folder must hold the same files and
            // texts afterwards.
            EXPECT_EQ(Read(mFolders.mOldUserFolder), c.oldFiles) << c.what << ": the old folder stays";
        }
        else
        {
            EXPECT_FALSE(fs::exists(mFolders.mSharedFolder)) << c.what;
        }
    }
}

TEST_F(VelocityProfileFoldersTest, DefaultProfileIsTheFactoryText)
{
    // The size follows from the parts: 109 characters around the parameters, 58 times 26 for each
    // element with a three-character value, 106 digits of ids and 5 more for the longer last
    // value, 1728 in all.
    ASSERT_EQ(kDefaultGlobalVelocityProfile.size(), 1728u);
    EXPECT_EQ(kDefaultGlobalVelocityProfile, ExpectedDefaultProfile());
    const std::unique_ptr<juce::XmlElement> root =
        juce::parseXML(juce::String(kDefaultGlobalVelocityProfile.data(), kDefaultGlobalVelocityProfile.size()));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->hasTagName("rootnode"));
    // The protection and size elements plus 58 parameters.
    EXPECT_EQ(root->getNumChildElements(), 60);
    EXPECT_EQ(root->getChildByName("size")->getStringAttribute("nb-params"), "58");
}

TEST_F(VelocityProfileFoldersTest, CopyFailuresAreLoggedAndFolderFailuresThrowWithThePath)
{
    LogCapture log({"sample", "internal"});
    // A profile whose copy cannot be made: its target path is longer than the system allows.
    const std::string longName = std::string(200, 'L') + ".vel";
    // The long name has 204 characters, short enough to be created in the old folder. The other
    // profiles show that one failed copy does not stop the rest.
    Write(mFolders.mOldUserFolder, {{"A.vel", "a"}, {longName, "l"}, {"Global.vel", "g"}, {"Z.vel", "z"}});
    fs::path deep = mFolders.mSharedFolder;
    // Each turn adds 201 characters. From a shared path of 90 characters, 19 turns give 3909, the
    // user folder 3927, and the long profile's target 4132, past the 4096 limit.
    while (deep.string().size() < 3850)
        deep /= std::string(200, 'd');
    // Only the product folder differs, so the profiles still come from the short old folder.
    VelocityProfileFolders deepFolders = mFolders;
    deepFolders.mProductFolder = deep;
    ASSERT_LT(deepFolders.UserFolder().string().size(), 4096u);
    fs::create_directories(deep);

    EXPECT_NO_THROW(CopyUserVelocityProfiles(deepFolders, ".vel"));
    EXPECT_EQ(log.CountMessage("sample", CLog::kError,
                               "Cannot copy " + (mFolders.mOldUserFolder / longName).string() + " to " +
                                   (deepFolders.UserFolder() / longName).string() + ": " +
                                   std::make_error_code(std::errc::filename_too_long).message()),
              1u);
    EXPECT_EQ(Read(deepFolders.UserFolder()), (Files{{"A.vel", "a"}, {"Global.vel", "g"}, {"Z.vel", "z"}}));

    // A file where the product folder belongs: thrown to the caller with the path, nothing copied.
    fs::create_directories(mFolders.mSharedFolder);
    // The shared folder has to exist first, because opening a stream does not create directories.
    std::ofstream(mFolders.mProductFolder) << "in the way";
    try
    {
        CopyUserVelocityProfiles(mFolders, ".vel");
        ADD_FAILURE() << "no error thrown";
    }
    catch (const fs::filesystem_error& e)
    {
        EXPECT_EQ(e.path1(), mFolders.mProductFolder);
    }
    EXPECT_TRUE(fs::is_regular_file(mFolders.mProductFolder));
}

TEST_F(VelocityProfileFoldersTest, AFailedDefaultProfileIsLoggedAndTheRunEnds)
{
    // The injected failure is set through a free function and would outlast this test, so the
    // destructor clears it even when the body is left early.
    struct ResetInjection
    {
        ~ResetInjection() { SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone); }
    } reset;
    for (const AtomicWriteResult step : {AtomicWriteResult::kCreateFailed, AtomicWriteResult::kRenameFailed})
    {
        SCOPED_TRACE(static_cast<int>(step));
        fs::remove_all(mRoot / "resources");
        fs::remove_all(mFolders.mSharedFolder);
        // There is no Global.vel in either folder, so the run has to write the default one and
        // meets the injected failure.
        Write(mFolders.mOldUserFolder, {{"A.vel", "a"}});
        LogCapture log({"sample", "internal"});
        SetAtomicWriteFailureForTesting(step);
        EXPECT_NO_THROW(CopyUserVelocityProfiles(mFolders, ".vel"));
        SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
        EXPECT_EQ(log.CountMessage("internal", CLog::kError,
                                   "Could not create instrument's Global velocity curve preset\n"),
                  1u);
        EXPECT_EQ(log.LineCount(), 1u);
        // Neither a Global.vel nor a leftover temporary file may remain next to the copied
        // profile, whichever step failed.
        EXPECT_EQ(Read(mFolders.UserFolder()), (Files{{"A.vel", "a"}})) << "the profiles are copied all the same";
    }
}

TEST_F(VelocityProfileFoldersTest, ProductEntryUsesTheResourcesAndSharedFolders)
{
    ::setenv(platform::kKnownFoldersRootVariable, mRoot.c_str(), 1);
    // The environment variable set above redirects the shared folder into the temporary tree. Both
    // settings must be in place before the call below, which takes no folders and finds them
    // itself.
    Resources::GetInstance().SetResourcesFolder((mRoot / "resources").string());
    Write(mFolders.mOldUserFolder, {{"A.vel", "a"}});

    CopyUserVelocityProfiles(".vel");

    const VelocityProfileFolders folders = GetVelocityProfileFolders();
    // Normalising removes redundant separators and dots, so only the location is compared, not the
    // way the path was put together.
    EXPECT_EQ(folders.mOldUserFolder.lexically_normal(), mFolders.mOldUserFolder);
    EXPECT_EQ(folders.UserFolder().lexically_normal(),
              mRoot / "ProgramData" / "Corvane" / "Shared" / "Tessaro3" / "vel_profiles" / "User")
        << "the product's display name with its version";
    EXPECT_EQ(Read(folders.UserFolder()), (Files{{"A.vel", "a"}, {"Global.vel", kDefault}}));

    // Without a resources folder nothing is looked for beside the current directory.
    Resources::GetInstance().SetResourcesFolder("");
    EXPECT_TRUE(GetVelocityProfileFolders().mOldUserFolder.empty());
    ::unsetenv(platform::kKnownFoldersRootVariable);
}
