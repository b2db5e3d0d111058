/*
 * Checks how the font service turns a name into a font: first through the list of installed
 * families, then as a file in the resources folder's fonts directory, with an error if that fails
 * too. The service is a singleton, so the fixture points it at a temporary folder and destroys it
 * around each test; the next GetInstance makes a new one. Many checks also read the captured log,
 * since the "not available on the system" message shows whether a request went past the installed
 * families. A fontconfig helper finds a real font whose further family name JUCE does not list.
 */
#include "jucecorvanelib/src/graphics/AFont.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

/// A fresh font service over a temporary resources folder holding the shipped fonts.
class Fonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path shipped = std::filesystem::path(TESSARO_BINARY_DIR) / "resources" / "fonts";
        // Skipping here keeps the test body from running; TearDown still runs.
        if (!std::filesystem::exists(shipped / "Inter-Regular.otf"))
            GTEST_SKIP() << "shipped fonts missing (fonts-inter, fonts-font-awesome)";
        mTree.MakeDir("fonts");
        // Inter under another file name: the service reads the outlines whatever the file is called.
        std::filesystem::copy_file(shipped / "fontawesome-webfont.ttf", mTree.Path("fonts/fontawesome-webfont.ttf"));
        std::filesystem::copy_file(shipped / "Inter-Regular.otf", mTree.Path("fonts/Inter-Regular.ttf"));
        // The folder is set before the old service is dropped, so the service made by the next
        // GetInstance finds the temporary fonts.
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        AFont::DestroyInstance();
    }

    void TearDown() override
    {
        AFont::DestroyInstance();
        // An empty function takes away a test's replacement list, so that it does not leak into
        // later tests.
        AFont::SetInstalledFamiliesForTesting({});
    }

    TempTree mTree;
    LogCapture mLog{(std::filesystem::temp_directory_path() / "graphics_font_log.conf").string(), {"gui"}};
};

} // namespace

TEST_F(Fonts, SystemFamiliesAndPlaceholders)
{
    AFont& fonts = AFont::GetInstance();
    // Making the service may log as well; clearing afterwards leaves only what the requests write.
    mLog.Clear();
    EXPECT_EQ(fonts.GetFont("DejaVu Sans").getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ(fonts.GetFont("<Sans-Serif>").getTypefaceName(), "<Sans-Serif>");
    EXPECT_FALSE(mLog.Contains("not available on the system"));

    // Letter case matters: the variant is looked up as a file.
    ExpectLocatedText(ErrorOf([&] { fonts.GetFont("dejavu sans"); }),
                      "Font dejavu sans not existing on folder fonts/",
                      "Corvane::JuceCorvaneLib::AFont::LoadFont");
    // The message is logged on the way from the family list to the file lookup, so it is there
    // although the request then failed.
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kInfo, "Font dejavu sans not available on the system"));
}

TEST_F(Fonts, InstalledFamiliesAreTakenWhenTheServiceIsMade)
{
    // The callback holds a copy of the shared pointer, so a family added later would show up if
    // the service asked again. That Beta is still unknown afterwards proves the list was taken
    // once, when the service was made.
    auto installed = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Alpha"});
    // Has to come before GetInstance, which is when the list is read.
    AFont::SetInstalledFamiliesForTesting([installed] { return *installed; });
    AFont& fonts = AFont::GetInstance();
    installed->push_back("Beta"); // installed after the service was made

    mLog.Clear();
    // No real font of this name is needed: the JUCE font simply carries the name it was asked for.
    EXPECT_EQ(fonts.GetFont("Alpha").getTypefaceName(), "Alpha");
    EXPECT_FALSE(mLog.Contains("not available on the system"));
    ExpectLocatedText(ErrorOf([&] { fonts.GetFont("Beta"); }), "Font Beta not existing on folder fonts/",
                      "Corvane::JuceCorvaneLib::AFont::LoadFont");
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kInfo, "Font Beta not available on the system"));

    // A fresh service takes a fresh list.
    AFont::DestroyInstance();
    // From here on the reference fonts points to a destroyed service, so the instance is fetched
    // anew.
    mLog.Clear();
    EXPECT_EQ(AFont::GetInstance().GetFont("Beta").getTypefaceName(), "Beta");
    EXPECT_FALSE(mLog.Contains("not available on the system"));
}

namespace
{
/// An installed font's first family and a further family of it that the library does not list
/// ("Inter" and "Inter Light"), none when no installed font has one.
std::optional<std::pair<std::string, std::string>> FamilyWithAnUnlistedFurtherName()
{
    const juce::StringArray listed = juce::Font::findAllTypefaceNames();
    std::optional<std::pair<std::string, std::string>> result;
    // Loads a configuration of its own, which has to be destroyed at the end.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return result;
    // An empty pattern matches every font, and the object set limits the answer to the family
    // names.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* fonts = FcFontList(config, pattern, objects))
    {
        for (int i = 0; i < fonts->nfont && !result; ++i)
        {
            // Both pointers will refer to memory of the font set. The result holds std::string
            // copies, so it stays valid once the set is destroyed.
            FcChar8* first = nullptr;
            FcChar8* further = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &first) != FcResultMatch ||
                !listed.contains(reinterpret_cast<const char*>(first)))
                continue;
            // A font may carry several family values. The index runs from 1 until fontconfig
            // reports no further value or an unlisted name has been found.
            for (int id = 1; !result && FcPatternGetString(fonts->fonts[i], FC_FAMILY, id, &further) == FcResultMatch; ++id)
                if (!listed.contains(reinterpret_cast<const char*>(further)))
                    result.emplace(reinterpret_cast<const char*>(first), reinterpret_cast<const char*>(further));
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return result;
}
} // namespace

// The system list holds the fonts' family names as the library knows them: a further name is
// looked up as a file.
TEST_F(Fonts, OnlyTheLibrarysFamilyNamesAreSystemFonts)
{
    // Depends on the fonts of the machine, so a system without such a font skips the test instead
    // of failing.
    const auto names = FamilyWithAnUnlistedFurtherName();
    if (!names)
        GTEST_SKIP() << "no installed font has a further family name";
    const auto& [first, further] = *names;
    AFont& fonts = AFont::GetInstance();
    mLog.Clear();
    EXPECT_EQ(fonts.GetFont(first).getTypefaceName().toStdString(), first);
    EXPECT_FALSE(mLog.Contains("not available on the system"));
    ExpectLocatedText(ErrorOf([&] { fonts.GetFont(further); }), "Font " + further + " not existing on folder fonts/",
                      "Corvane::JuceCorvaneLib::AFont::LoadFont");
    EXPECT_TRUE(mLog.HasMessage("gui", CLog::kInfo, "Font " + further + " not available on the system"));
}

TEST_F(Fonts, ShippedFilesLoadOnceUnderTheirFileNames)
{
    AFont& fonts = AFont::GetInstance();
    const juce::Font awesome = fonts.GetFont("fontawesome-webfont.ttf");
    const juce::Font inter = fonts.GetFont("Inter-Regular.ttf");
    EXPECT_EQ(awesome.getTypefaceName(), "FontAwesome");
    EXPECT_EQ(inter.getTypefaceName(), "Inter");
    // GetFontName goes back from a typeface to the file it was loaded from. A font the service did
    // not load, like "Unmade", keeps its typeface name.
    EXPECT_EQ(fonts.GetFontName(awesome), "fontawesome-webfont.ttf");
    EXPECT_EQ(fonts.GetFontName(inter), "Inter-Regular.ttf");
    EXPECT_EQ(fonts.GetFontName(juce::Font("Unmade", 12.0f, 0)), "Unmade");
    EXPECT_GT(inter.getStringWidthFloat("Tessaro"), 0.0f);

    mLog.Clear();
    std::filesystem::remove(mTree.Path("fonts/Inter-Regular.ttf")); // a second request never reads the disk
    const juce::Font again = fonts.GetFont("Inter-Regular.ttf");
    // The same typeface object, not just an equal one, and the empty log shows that the repeated
    // request did not go through the family lookup's message.
    EXPECT_EQ(again.getTypefacePtr().get(), inter.getTypefacePtr().get());
    EXPECT_EQ(mLog.LineCount(), 0u);
}

TEST_F(Fonts, MissingFileFailsEveryTime)
{
    AFont& fonts = AFont::GetInstance();
    mLog.Clear();
    // A failure is not remembered, so the second request must fail with the same text as the
    // first.
    for (int call = 0; call < 2; ++call)
        ExpectLocatedText(ErrorOf([&] { fonts.GetFont("Nothing.ttf"); }),
                          "Font Nothing.ttf not existing on folder fonts/",
                          "Corvane::JuceCorvaneLib::AFont::LoadFont");
    // Each request tries again, and says so again.
    EXPECT_EQ(mLog.CountMessage("gui", CLog::kInfo, "Font Nothing.ttf not available on the system"), 2u);
}

TEST_F(Fonts, ASecondFileOfTheSameFamilyKeepsTheFirstName)
{
    // The copy has the same outlines and therefore the family "Inter". The way back to a file name
    // goes by family, and the file loaded first keeps the entry; asking for Second.ttf first would
    // turn the results round.
    std::filesystem::copy_file(mTree.Path("fonts/Inter-Regular.ttf"), mTree.Path("fonts/Second.ttf"));
    AFont& fonts = AFont::GetInstance();
    const juce::Font first = fonts.GetFont("Inter-Regular.ttf");
    const juce::Font second = fonts.GetFont("Second.ttf");
    EXPECT_EQ(second.getTypefaceName(), "Inter");
    EXPECT_EQ(fonts.GetFontName(second), "Inter-Regular.ttf");
    EXPECT_EQ(fonts.GetFontName(first), "Inter-Regular.ttf");
}

TEST_F(Fonts, BrokenFileFailsCleanly)
{
    AFont& fonts = AFont::GetInstance();
    // Created after the service was made, so the folder is looked at when a font is requested. The
    // file exists, which is why the error speaks of opening and not of a missing font.
    mTree.Touch("fonts/Broken.ttf", "not a font");
    ExpectLocatedText(ErrorOf([&] { fonts.GetFont("Broken.ttf"); }),
                      "Failed to open file " + mTree.Path("fonts/Broken.ttf"),
                      "Corvane::JuceCorvaneLib::AFont::LoadFont");
    // The failed load must leave the service usable for other fonts.
    EXPECT_EQ(fonts.GetFont("fontawesome-webfont.ttf").getTypefaceName(), "FontAwesome");
}
