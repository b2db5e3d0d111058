// The preferences file: reading, writing and reading again, and what broken files do.
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Corvane;

using Corvane::WrapperLib::DecodeBase64;
using Corvane::WrapperLib::EncodeBase64;
using Corvane::WrapperLib::Preferences;

namespace
{
/// A resources folder with its "tmp" folder, and preferences pointed at it.
class PreferencesTest : public ::testing::Test
{
protected:
    PreferencesTest() : mLog(mFolder.Path("log.conf"), {"gui", "Preferences "})
    {
        mFolder.MakeDir("res/tmp");
        mPreferences.SetResourcesFolder(mFolder.Path("res/"));
    }

    /// The file as the preferences name it (the folder is followed by "/tmp": two separators).
    std::string PrefFile() const { return mPreferences.GetFilePath(); }

    void WriteFile(const std::string& body) const
    {
        std::ofstream(PrefFile(), std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n" << body << "</rootnode>\n";
    }

    TempTree mFolder;
    LogCapture mLog;
    Preferences mPreferences;
};
} // namespace

TEST(PreferencesPath, FollowsTheResourcesFolder)
{
    Preferences preferences;
    preferences.SetResourcesFolder("/opt/res/");
    EXPECT_EQ(preferences.GetFilePath(), "/opt/res//tmp/plugin.pref.xml");
    preferences.SetResourcesFolder("/opt/res/tmp");
    EXPECT_EQ(preferences.GetFilePath(), "/opt/res//tmp/plugin.pref.xml");
    // Without a folder there is no file (never one relative to the working folder).
    preferences.SetResourcesFolder("res");
    EXPECT_EQ(preferences.GetFilePath(), "");
    EXPECT_FALSE(preferences.Save());
    EXPECT_FALSE(preferences.Load());
}

TEST(PreferencesBase64, RoundTripAndErrors)
{
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xff},
                                              std::vector<uint8_t>{1, 2}, std::vector<uint8_t>{0, 0xfb, 0xff, 0x3e}})
    {
        std::vector<uint8_t> decoded;
        EXPECT_TRUE(DecodeBase64(EncodeBase64(bytes), decoded));
        EXPECT_EQ(decoded, bytes);
    }
    EXPECT_EQ(EncodeBase64({'M', 'a', 'n'}), "TWFu");
    EXPECT_EQ(EncodeBase64({0xfb, 0xff}), "+/8=");
    // Bytes decoded before a bad character are kept.
    std::vector<uint8_t> partial;
    EXPECT_FALSE(DecodeBase64("TWFu*A==", partial));
    EXPECT_EQ(partial, (std::vector<uint8_t>{'M', 'a', 'n'}));
    std::vector<uint8_t> lone;
    EXPECT_FALSE(DecodeBase64("TWFuT", lone));
    EXPECT_FALSE(DecodeBase64("TQ==x", lone));
}

TEST_F(PreferencesTest, WriteThenReadAgain)
{
    mPreferences.SetParamPreference("Volume", 0.25f);
    mPreferences.SetParamPreference("Tone", 0.5f);
    mPreferences.SetParamPreference("Volume", 0.75f); // the first entry of a name is updated
    mPreferences.SetDataPreference("Curve", {1, 2, 3, 250});
    mPreferences.SetDataPreference("Curve", {9, 8});
    mPreferences.mGuiValues["Zoom"] = 1.5f;
    mPreferences.mGuiValues["Alpha"] = 0.125f;
    mPreferences.mGuiTexts["Skin"] = "Dark <&> \"night\"";
    ASSERT_TRUE(mPreferences.Save());

    const std::string text = ReadFileToString(PrefFile());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    // Parameters, GUI values (by name), GUI texts, data; six decimals; "name" first.
    const size_t volume = text.find("<param name=\"Volume\" value=\"0.750000\"/>");
    const size_t alpha = text.find("<gui name=\"Alpha\" value=\"0.125000\"/>");
    const size_t zoom = text.find("<gui name=\"Zoom\" value=\"1.500000\"/>");
    const size_t skin = text.find("<guiStr name=\"Skin\"");
    const size_t curve = text.find("<param name=\"Curve\" data=\"CQg=\"/>");
    ASSERT_NE(volume, std::string::npos) << text;
    ASSERT_NE(curve, std::string::npos) << text;
    EXPECT_LT(volume, alpha);
    EXPECT_LT(alpha, zoom);
    EXPECT_LT(zoom, skin);
    EXPECT_LT(skin, curve);

    Preferences reread;
    reread.SetResourcesFolder(mFolder.Path("res/"));
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.mParamValues, mPreferences.mParamValues);
    EXPECT_EQ(reread.mDataValues, mPreferences.mDataValues);
    EXPECT_EQ(reread.mGuiValues, mPreferences.mGuiValues);
    EXPECT_EQ(reread.mGuiTexts, mPreferences.mGuiTexts);

    // Saving what was read gives the same file.
    ASSERT_TRUE(reread.Save());
    EXPECT_EQ(ReadFileToString(PrefFile()), text);
}

TEST_F(PreferencesTest, ReadingEntries)
{
    WriteFile("<param name=\"A\" value=\"0.25\"/>\n"
              "<param name=\"B\" value=\"abc\"/>\n"
              "<param name=\"A\" value=\"0.5\"/>\n"
              "<param name=\"D\" data=\"AQID\" value=\"0.9\"/>\n"
              "<custom name=\"E\" data=\"BA==\"/>\n"
              "<gui name=\"G\" value=\"2.5x\"/>\n"
              "<guiStr name=\"T\" value=\"first\"/>\n"
              "<guiStr name=\"T\" value=\"second\"/>\n"
              "<future name=\"F\" value=\"1\"/>\n"
              "<!-- a comment -->\n");
    EXPECT_TRUE(mPreferences.Load());
    // Duplicates stay in the parameter list; an unreadable number is 0.
    ASSERT_EQ(mPreferences.mParamValues.size(), 3u);
    EXPECT_FLOAT_EQ(mPreferences.mParamValues[0].second, 0.25f);
    EXPECT_FLOAT_EQ(mPreferences.mParamValues[1].second, 0.0f);
    EXPECT_EQ(mPreferences.mParamValues[2].first, "A");
    // "data" makes a data preference whatever the element and whatever "value" says.
    ASSERT_EQ(mPreferences.mDataValues.size(), 2u);
    EXPECT_EQ(mPreferences.mDataValues[0].second, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(mPreferences.mDataValues[1].first, "E");
    EXPECT_FLOAT_EQ(mPreferences.mGuiValues.at("G"), 2.5f);
    EXPECT_EQ(mPreferences.mGuiTexts.at("T"), "second");
    // An element of a later version is read and dropped silently: nothing is reported at all.
    EXPECT_EQ(mLog.LineCount(), 0u);
}

TEST_F(PreferencesTest, ACharacterReferenceToNulKeepsThePreferencesThroughASave)
{
    // "&#0;" once made a NUL that the save printed and the next read stopped at.
    WriteFile("<param name=\"Vol&#0;ume\" value=\"0.25\"/>\n"
              "<guiStr name=\"Skin\" value=\"Da&#0;rk&#x1;\"/>\n"
              "<gui name=\"Zoom\" value=\"1.5\"/>\n");
    ASSERT_TRUE(mPreferences.Load());
    EXPECT_EQ(mPreferences.mGuiTexts.at("Skin"), "Dark\x01");
    ASSERT_TRUE(mPreferences.Save());
    EXPECT_EQ(ReadFileToString(PrefFile()).find('\0'), std::string::npos);
    Preferences reread;
    reread.SetResourcesFolder(mFolder.Path("res/"));
    ASSERT_TRUE(reread.Load());
    ASSERT_EQ(reread.mParamValues.size(), 1u);
    EXPECT_EQ(reread.mParamValues[0].first, "Volume");
    EXPECT_EQ(reread.mGuiTexts, mPreferences.mGuiTexts);
    EXPECT_FLOAT_EQ(reread.mGuiValues.at("Zoom"), 1.5f);
}

TEST_F(PreferencesTest, BrokenEntriesAreReportedAndSkipped)
{
    WriteFile("<param name=\"A\" value=\"0.25\"/>\n"
              "<gui name=\"Broken\"/>\n"
              "<param value=\"0.5\"/>\n"
              "<param name=\"Bad\" data=\"AQID*\"/>\n"
              "<param name=\"C\" value=\"0.75\"/>\n");
    EXPECT_FALSE(mPreferences.Load());
    EXPECT_TRUE(mLog.Contains("[XML] Error on parse preferences file " + PrefFile() +
                              " : Attribute (value) required not defined"));
    EXPECT_TRUE(mLog.Contains("(wrapperlib/src/Params/Preferences:134)"));
    EXPECT_TRUE(mLog.Contains("Attribute (name) required not defined"));
    EXPECT_TRUE(mLog.Contains(" Error while reading preference (bad data for data pref Bad)"));
    // Everything readable is kept, before and after the broken elements.
    ASSERT_EQ(mPreferences.mParamValues.size(), 2u);
    EXPECT_EQ(mPreferences.mParamValues[1].first, "C");
    ASSERT_EQ(mPreferences.mDataValues.size(), 1u);
    EXPECT_EQ(mPreferences.mDataValues[0].second, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(mPreferences.mGuiValues.empty());

    // Written again, the file holds the good entries only, and reads cleanly.
    ASSERT_TRUE(mPreferences.Save());
    Preferences reread;
    reread.SetResourcesFolder(mFolder.Path("res/"));
    EXPECT_TRUE(reread.Load());
    EXPECT_EQ(reread.mParamValues, mPreferences.mParamValues);
    EXPECT_EQ(reread.mDataValues, mPreferences.mDataValues);
}

TEST_F(PreferencesTest, MissingOrDamagedFiles)
{
    mPreferences.SetParamPreference("Stale", 1.0f);
    EXPECT_FALSE(mPreferences.Load());
    EXPECT_TRUE(mLog.Contains(" xml pref file not found : " + PrefFile()));
    EXPECT_TRUE(mPreferences.mParamValues.empty());

    struct Case
    {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {"other root", "<?xml version=\"1.0\"?><settings><param name=\"A\" value=\"1\"/></settings>"},
        {"not xml", "<rootnode><param name=\"A\" value=\"1\"></rootnode"},
        {"empty", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mLog.Clear();
        std::ofstream(PrefFile(), std::ios::binary) << c.content;
        EXPECT_FALSE(mPreferences.Load());
        EXPECT_TRUE(mLog.Contains(" Error on opening preferences XML file : " + PrefFile()));
        EXPECT_TRUE(mPreferences.mParamValues.empty());
    }
}

TEST_F(PreferencesTest, SavingFailures)
{
    // Empty tables save as the declaration and an empty root.
    ASSERT_TRUE(mPreferences.Save());
    Corvane::XmlDom document;
    std::string text;
    const Corvane::XmlNode* root = Corvane::LoadXmlRootNode(PrefFile(), document, text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->first_node(), nullptr);

    // No "tmp" folder: nothing is created, the failure is reported.
    Preferences elsewhere;
    elsewhere.SetResourcesFolder(mFolder.Path("other/"));
    elsewhere.SetParamPreference("A", 0.5f);
    EXPECT_FALSE(elsewhere.Save());
    EXPECT_TRUE(mLog.Contains(" Failed to save preferences on file " + elsewhere.GetFilePath()));
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path("other")));

    // A name that is not UTF-8 cannot be written: reported, and the old file stays as it was.
    mPreferences.SetParamPreference("A", 0.5f);
    ASSERT_TRUE(mPreferences.Save());
    const std::string before = ReadFileToString(PrefFile());
    mPreferences.SetParamPreference("Bad \xff name", 0.5f);
    EXPECT_FALSE(mPreferences.Save());
    EXPECT_TRUE(mLog.Contains("[XML] Error on write preferences file " + PrefFile()));
    EXPECT_EQ(ReadFileToString(PrefFile()), before);
    // No temporary file is left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(mFolder.Path("res/tmp")))
        ++files;
    EXPECT_EQ(files, 1u);
}
