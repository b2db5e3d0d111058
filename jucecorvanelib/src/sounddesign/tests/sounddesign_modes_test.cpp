/*
 * Checks how two marker files in the maker's folder decide between sound design mode and validator
 * mode. The suite redirects the known folders to a temporary root, and SetUp deletes both markers
 * so that a test starts with neither. Tests write a marker directly or through
 * WriteSoundDesignMarker and compare the flags ReadSoundDesignModes returns.
 */
#include "jucecorvanelib/src/sounddesign/SoundDesignModes.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using namespace Corvane::JuceCorvaneLib;

/// A temporary ProgramData tree for the whole program (the resource lookup reads it once).
class ModesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/sounddesign_modes_XXXXXX";
        sRoot = mkdtemp(pattern);
        setenv(platform::kKnownFoldersRootVariable, sRoot.c_str(), 1);
        // Comes after the variable is set: an instance created earlier would keep the folders it
        // had already looked up.
        Corvane::Resources::DestroyInstance();
        sMaker = sRoot / "ProgramData" / "Corvane";
        fs::create_directories(sMaker);
    }
    static void TearDownTestSuite()
    {
        // Drops the instance that knows the temporary root, so later users do not get paths into a
        // deleted tree.
        Corvane::Resources::DestroyInstance();
        unsetenv(platform::kKnownFoldersRootVariable);
        fs::remove_all(sRoot);
    }
    void SetUp() override
    {
        // Removing a file that does not exist is no error, so this works for a first test too.
        fs::remove(sMaker / kSoundDesignMarker);
        fs::remove(sMaker / kValidatorMarker);
    }

    static void Marker(const char* name, const std::string& content)
    {
        // The stream is a temporary and closes at the end of the statement, so the content is on
        // disk before the modes are read.
        std::ofstream(sMaker / name, std::ios::binary) << content;
    }

    static inline fs::path sRoot;
    static inline fs::path sMaker;
};

void ExpectFlags(const SoundDesignModeFlags& flags, bool found, bool soundDesign, bool validator)
{
    EXPECT_EQ(flags.soundDesignFileFound, found);
    EXPECT_EQ(flags.soundDesignMode, soundDesign);
    EXPECT_EQ(flags.validatorMode, validator);
}

} // namespace

TEST_F(ModesTest, MarkerPathsAreInTheMakersFolder)
{
    // Spelled out instead of using the constant, so a changed file name would fail here.
    EXPECT_EQ(fs::path(GetModeMarkerPath(kValidatorMarker)), sMaker / "validatormode.txt");
}

// A sound design marker is off when its first byte is '0' and on otherwise, even when empty. Its
// presence, on or off, also rules out validator mode: "0" with a validator marker gives neither
// mode.
TEST_F(ModesTest, MarkerCases)
{
    struct Case
    {
        // Without a value no file is written, which differs from an empty string: that creates an
        // empty file and switches the mode on.
        std::optional<std::string> soundDesign;
        bool validator;
        bool found, soundDesignMode, validatorMode;
    };
    const Case cases[] = {
        {std::nullopt, false, false, false, false}, // no markers
        {std::nullopt, true, false, false, true},   // validator marker only
        {std::string("0"), true, true, false, false},
        {std::string("01"), false, true, false, false}, // only the first byte counts
        {std::string("no"), false, true, true, false},
        {std::string(""), false, true, true, false},
        {std::string("1"), true, true, true, false},
    };
    for (const Case& c : cases)
    {
        // The cases share one test, so the markers of the case before must be removed by hand.
        SetUp();
        if (c.soundDesign)
            Marker(kSoundDesignMarker, *c.soundDesign);
        if (c.validator)
            Marker(kValidatorMarker, "");
        SCOPED_TRACE(c.soundDesign.value_or("<none>") + (c.validator ? " +validator" : ""));
        ExpectFlags(ReadSoundDesignModes(), c.found, c.soundDesignMode, c.validatorMode);
    }
}

TEST_F(ModesTest, SwitchingOffRewritesTheMarker)
{
    Marker(kSoundDesignMarker, "1");
    ASSERT_TRUE(WriteSoundDesignMarker(false));
    // Switching off keeps the file with a new content, so it is still found.
    ExpectFlags(ReadSoundDesignModes(), true, false, false);
    ASSERT_TRUE(WriteSoundDesignMarker(true));
    ExpectFlags(ReadSoundDesignModes(), true, true, false);
    // The marker other programs of the maker read, by its own name.
    std::ifstream written(sMaker / "sounddesignmode.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "1");
}

TEST_F(ModesTest, RewriteFailureIsSilent)
{
    // A folder in the marker's place cannot be replaced by a file; nothing is logged.
    fs::create_directories(sMaker / kSoundDesignMarker);
    // Starts after the folder is in place, so it covers the failing write and nothing before it.
    Corvane::LogCapture log({"common"});
    EXPECT_FALSE(WriteSoundDesignMarker(false));
    EXPECT_EQ(log.LineCount(), 0u);
    fs::remove(sMaker / kSoundDesignMarker);
}
