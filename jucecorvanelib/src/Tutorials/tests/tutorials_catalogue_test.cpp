// The player's catalogue read from tutorial files in a temporary resources tree: the order of
// the files, categories, what a screen and a "set" give, each rejection with its message, and
// broken files that reject only themselves.

#include "jucecorvanelib/src/Tutorials/TutoCatalogue.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/tests/helpers/TutoTestTree.h"

#include "basictools/xml/XmlTools.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

using Names = std::vector<std::string>;
using Rect = TutoZone::Rect;

/// The text of the exception the document loader raises for a file.
std::string LoadError(const std::string& path)
{
    // Loads the file a second time, outside the reader, so that the expected log text follows the
    // loader's own wording instead of a copy of it.
    XmlDom document;
    std::string text;
    try
    {
        LoadXmlFile(path, document, text);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    // Reached when the file loads after all; a test comparing this text with the log then fails.
    return "no error";
}

// The reader goes by file name, not by path, so C in a subfolder comes after B. A category holds
// for the files that follow until another one is given.
TEST(TutoCatalogue, FilesSortByNameWhateverTheirFoldersAndCategoriesAreInherited)
{
    TutoTestTree tree;
    tree.WriteTutorial("B", R"(<category title="Effects"/><screen cond="next"/>)");
    tree.Write("sub/deeper/C.xml", R"(<rootnode><screen cond="next"/></rootnode>)");
    tree.WriteTutorial("A", R"(<screen cond="next"/>)");
    // The ending is matched with its case, so "D.XML" is not a tutorial.
    tree.Write("D.XML", R"(<rootnode><screen cond="next"/></rootnode>)");
    tree.Write("notes.txt", "x");
    // A folder whose name ends in ".xml" is not taken for a file, but it is still searched: E is
    // found inside it. With A, B and C that makes four files.
    tree.Write("folder.xml/E.xml", R"(<rootnode><screen cond="next"/></rootnode>)");

    std::vector<TutoFile> files;
    ListTutoFiles(tree.mFolder, files);
    // The second listing into the same vector must add nothing, since paths already present are
    // skipped.
    ListTutoFiles(tree.mFolder, files);
    EXPECT_EQ(files.size(), 4u) << "each path once, only regular files ending in \".xml\"";
    std::vector<TutoFile> none;
    // An empty folder name and a missing folder both give an empty list rather than an exception.
    ListTutoFiles("", none);
    ListTutoFiles(tree.mFolder + "/missing", none);
    EXPECT_TRUE(none.empty());

    const std::vector<TutoInfo> catalogue = tree.Read();
    ASSERT_EQ(GetTutoNames(catalogue), Names({"A", "B", "C", "E"}));
    EXPECT_EQ(catalogue[2].mPath, tree.mFolder + "/sub/deeper/C.xml");
    // A comes before the first category element, so it gets the default. B sets "Effects", which C
    // and E take over.
    EXPECT_EQ(catalogue[0].mCategory, "Main Panel");
    EXPECT_EQ(catalogue[1].mCategory, "Effects");
    EXPECT_EQ(catalogue[2].mCategory, "Effects");
    EXPECT_EQ(catalogue[3].mCategory, "Effects");
    EXPECT_TRUE(tree.mCategoriesUsed);
    EXPECT_TRUE(tree.mLog.HasLocatedMessage("gui", CLog::kNotice, "GetTutosAndParams", "Parsing tutorials"));

    // The groups are expected in catalogue order, not alphabetically: A's "Main Panel" precedes
    // "Effects". Names inside a group keep the catalogue's order too.
    const std::vector<TutoCategory> byCategory = GetTutosByCategory(catalogue);
    ASSERT_EQ(byCategory.size(), 2u);
    EXPECT_EQ(byCategory[0], TutoCategory("Main Panel", {"A"}));
    EXPECT_EQ(byCategory[1], TutoCategory("Effects", {"B", "C", "E"}));
}

// All the files are read in one pass, so the test also shows that a rejected tutorial does not
// stop the ones after it.
TEST(TutoCatalogue, EachBrokenTutorialIsLeftOutWithItsMessage)
{
    TutoTestTree tree;
    // The message is the full expected text, including places where the reader joins two parts
    // without a space, as in "unknownNext". Screen title and tutorial name follow at its end.
    struct Case
    {
        const char* name;
        const char* body;
        const char* message; ///< empty: accepted
    };
    // A skipped node counts as absent. After a "set", a skipped screen does not satisfy the need
    // for a screen, while a category skipped by SKIP_OTHER (1) does not get in the way. One
    // tooltip id may have a single entry without coordinates, and a hidden one uses up that place
    // too; placed tooltips may repeat. An offset is parsed strictly: "abc" is no number, and
    // 2147483648 is one more than a 32-bit int holds.
    const Case cases[] = {
        {"NoCond", R"(<screen title="S"/>)",
         "Tutorials - No condition has been specified to go to the next step : S NoCond"},
        {"EmptyCond", R"(<screen cond="" title="S"/>)",
         "Tutorials - No condition has been specified to go to the next step : S EmptyCond"},
        {"CaseCond", R"(<screen cond="Next" title="S"/>)", "Tutorials - The specified condition is unknownNext CaseCond"},
        {"SetThenCategory", R"(<set/><category title="X"/><screen cond="next"/>)",
         "Tutorials - The node 'Set' isn't followed by a node 'Screen'SetThenCategory"},
        {"SetSkipThenCategory", R"(<set/><screen skip="1" cond="next"/><category title="X"/><screen cond="next"/>)",
         "Tutorials - The node 'Set' isn't followed by a node 'Screen'SetSkipThenCategory"},
        {"SetSkippedCategory", R"(<set/><category skip="SKIP_OTHER" title="X"/><screen cond="next"/>)", ""},
        {"TwoAttachedTooltips",
         R"(<screen cond="next" title="S"><tooltip id="1" text="a"/><tooltip id="1" text="b"/></screen>)",
         "Tutorials - This tooltip already has empty coords S TwoAttachedTooltips"},
        {"HiddenAttachedTooltip",
         R"(<screen cond="next" title="S"><tooltip id="1" text="a"/><tooltip id="1" text="b" hide="1"/></screen>)",
         "Tutorials - This tooltip already has empty coords S HiddenAttachedTooltip"},
        {"TwoPlacedTooltips",
         R"(<screen cond="next"><tooltip id="1" x="1" y="2" w="3" text="a"/><tooltip id="1" x="4" y="5" w="6" text="b"/>)"
         R"(<tooltip id="2" text="c"/></screen>)",
         ""},
        {"TooltipWithoutText", R"(<screen cond="next" title="S"><tooltip id="1"/></screen>)",
         "Tutorials - A tooltip is missing a mandatory argument for step S TooltipWithoutText"},
        {"ZoneWithoutHeight", R"(<screen cond="next" title="S"><zone x="1" y="2" w="3"/></screen>)",
         "Tutorials - A zone is missing a mandatory argument for step S ZoneWithoutHeight"},
        {"MissingPreset", R"(<screen cond="next" preset="/Tessaro3/none"/>)",
         "Tutorials - Preset not found  : /Tessaro3/none MissingPreset"},
        {"UnknownStyle", R"(<screen cond="next"><body style="huge" text="t"/></screen>)",
         "Tutorials - Style doesn't exists  : huge UnknownStyle"},
        {"BadOffset", R"(<screen cond="next"><zone x="1" y="2" w="3" h="4" parent="P" offset-y="abc"/></screen>)",
         "Tutorials - Error parsing the XML document BadOffset\ninvalid stoi argument"},
        {"HugeOffset",
         R"(<screen cond="next"><zone x="1" y="2" w="3" h="4" parent="P" offset-y="2147483648"/></screen>)",
         "Tutorials - Error parsing the XML document HugeOffset\nstoi argument out of range"},
        {"LenientZone", R"(<screen cond="next"><zone x="abc" y="12px" w=" -3" h=""/></screen>)", ""},
    };
    for (const Case& c : cases)
        tree.WriteTutorial(c.name, c.body);
    // The screen element is never closed, so the loader fails on the mismatched end tag.
    const std::string syntax = tree.Write("Syntax.xml", R"(<rootnode><screen cond="next"></rootnode>)");
    std::string nested = "<rootnode>";
    // Goes ten levels past the nesting limit. The tags are not closed either, but the expected
    // message is taken from the loader itself.
    for (int level = 0; level < kMaxXmlDepth + 10; ++level)
        nested += "<a>";
    const std::string deep = tree.Write("Deep.xml", nested);
    // An empty file and one with another root element give neither a tutorial nor a log line
    // naming them, unlike the broken files above.
    tree.Write("ZeroBytes.xml", "");
    tree.Write("NoRootnode.xml", R"(<other><screen cond="next"/></other>)");
    // Taken after the last file is written, so any difference later can only come from the
    // reading.
    const auto before = tree.Snapshot();

    const std::vector<TutoInfo> catalogue = tree.Read();

    Names accepted;
    for (const Case& c : cases)
    {
        if (*c.message == '\0')
            accepted.push_back(c.name);
        else
            EXPECT_TRUE(tree.Logged(c.message)) << c.message;
    }
    // The table lists the accepted cases in its own order, while the catalogue is sorted by name:
    // LenientZone, SetSkippedCategory, TwoPlacedTooltips.
    std::sort(accepted.begin(), accepted.end());
    EXPECT_EQ(GetTutoNames(catalogue), accepted);
    EXPECT_TRUE(tree.Logged("Tutorials - Error parsing the XML document Syntax\n" + LoadError(syntax)));
    EXPECT_TRUE(tree.Logged("Tutorials - Error parsing the XML document Deep\n" + LoadError(deep)));
    EXPECT_FALSE(tree.mLog.Contains("ZeroBytes"));
    EXPECT_FALSE(tree.mLog.Contains("NoRootnode"));
    EXPECT_EQ(tree.Snapshot(), before) << "reading writes nothing";

    const auto lenient = std::find_if(catalogue.begin(), catalogue.end(),
                                      [](const TutoInfo& tutorial) { return tutorial.mName == "LenientZone"; });
    ASSERT_NE(lenient, catalogue.end());
    ASSERT_EQ(lenient->mSteps.size(), 1u);
    ASSERT_EQ(lenient->mSteps[0].mScreen.mZones.size(), 1u);
    // Zone coordinates are read leniently, unlike offsets: "abc" and "" become 0, "12px" stops at
    // the first letter and gives 12, and " -3" gives -3 despite the leading space.
    EXPECT_EQ(lenient->mSteps[0].mScreen.mZones[0].bounds, Rect(0, 12, -3, 0));
}

TEST(TutoCatalogue, ScreenAndSetGiveTheStep)
{
    TutoTestTree tree;
    // The preset must exist, or the tutorial would be rejected as in the MissingPreset case.
    tree.mTree.Touch("resources/preset/Tessaro3/Tutorials/Intro_Step1");
    // The tree's constants give WORD = "Word", V = "7", SKIP_OTHER = 1 and KEEP = 0. Hide and skip
    // are expressions, where anything but 0 counts as set: "KEEP + 1" hides its signal and
    // hide="-1" its zone, while skip="KEEP" keeps its screen.
    tree.WriteTutorial("Intro", R"xml(
        <category title="Sound"/>
        <set>
            <multiple_params param="Cutoff" title="SetToMapped:440"/>
            <for src="P" in="Volume"><multiple_params param="${P}" title="Other:0.5"/></for>
            <multiple_params param="Pan" title="0.5"/>
            <multiple_params param="Unknown" title="SetToMapped:1"/>
            <signal dest="Panel" slot="Open(2)" value="${V}"/>
        </set>
        <screen cond="next" title="${WORD} one" text="Old text" components="Knob;Slider"
                preset="\Tessaro3\Tutorials\Intro_Step1" is-news-tuto="true">
            <body style="header" text="Head"/>
            <signal dest="Knob" slot="SwitchOn"/>
            <body style="image" path="pic.png"/>
            <body style="tips" text="hidden" hide="1"/>
            <signal dest="Hidden" slot="SwitchOn" hide="KEEP + 1"/>
            <zone x="10" y="4" w="12" h="7" id="1"/>
            <zone x="1" y="2" w="3" h="4" parent="Panel" offset-y="-5"/>
            <zone x="1" y="2" w="3" h="4" hide="-1"/>
            <zone x="5" y="6" w="7" h="8" offset-y="9"/>
            <tooltip id="1" text="Line\nTwo"/>
            <tooltip id="1" x="5" y="6" w="7" text="Placed"/>
            <tooltip id="1" x="1" y="2" w="3" text="Hidden" hide="KEEP + 2"/>
        </screen>
        <screen skip="SKIP_OTHER" cond="next" title="Other product"/>
        <screen cond="next" skip="KEEP"/>
        <zone x="0" y="0" w="0" h="0"/>)xml");

    const std::vector<TutoInfo> catalogue = tree.Read();
    // On failure the last log line is printed, which normally names the reason for the rejection.
    ASSERT_EQ(catalogue.size(), 1u) << tree.mLog.Lines().back();
    const TutoInfo& tutorial = catalogue[0];
    EXPECT_EQ(tutorial.mCategory, "Sound");
    EXPECT_EQ(tree.mNewsTutoName, "Intro");
    // Pan is listed although its title yields no value, whereas "Unknown" resolves to -1 and is
    // left out. The "for" element replaces ${P} by Volume, which adds the second id.
    EXPECT_EQ(tree.mParamIds, std::vector<std::int32_t>({TutoTestTree::kCutoff, TutoTestTree::kVolume,
                                                         TutoTestTree::kPan}));
    EXPECT_TRUE(tutorial.mPreset.empty());
    // Three screens give two steps, since the SKIP_OTHER one is dropped. The zone after the last
    // screen belongs to no step and is ignored.
    ASSERT_EQ(tutorial.mSteps.size(), 2u);

    const TutoStep& step = tutorial.mSteps[0];
    // The backslashes of the file's preset path are turned into forward slashes.
    EXPECT_EQ(step.mPreset, "/Tessaro3/Tutorials/Intro_Step1");
    // "SetToMapped:440" gives 440 marked as mapped, and "Other:0.5" gives the plain value 0.5.
    // Pan's title "0.5" has no colon and so gives no value.
    EXPECT_EQ(step.mParamValues, std::vector<TutoParamValue>({{TutoTestTree::kCutoff, 440.0f, true},
                                                              {TutoTestTree::kVolume, 0.5f, false}}));
    // Signals of the "set" come before those of the screen. A missing "value" becomes an empty
    // string, and the hidden signal is dropped.
    EXPECT_EQ(step.mSignals, std::vector<PreSignal>({{"Panel", "Open(2)", "7"}, {"Knob", "SwitchOn", ""}}));
    const TutoScreen& screen = step.mScreen;
    EXPECT_EQ(screen.mTitle, "Word one");
    EXPECT_EQ(screen.mCondition, kTutoConditionNext);
    EXPECT_EQ(screen.mComponents, "Knob;Slider");
    // The title and text attributes come first, then the body elements in file order. An image
    // block carries its path as text, and the hidden tip is left out.
    EXPECT_EQ(screen.mTextBlocks, std::vector<TutoTextBlock>({{kTutoTextTitle, "Word one"},
                                                              {kTutoTextBody, "Old text"},
                                                              {kTutoTextHeader, "Head"},
                                                              {kTutoTextImage, "pic.png"}}));
    ASSERT_EQ(screen.mZones.size(), 3u);
    EXPECT_EQ(screen.mZones[0], TutoZone("1", {10, 4, 12, 7}));
    TutoZone attached("", {1, 2, 3, 4});
    attached.parentId = "Panel";
    attached.offsetY = -5;
    EXPECT_EQ(screen.mZones[1], attached);
    EXPECT_EQ(screen.mZones[2], TutoZone("", {5, 6, 7, 8})) << "no offset without a parent";
    ASSERT_EQ(screen.mTooltips.size(), 1u);
    // A placed tooltip has no height in the file; the reader fills in 1. Its hide value is KEEP +
    // 2 = 2, kept as a number and not reduced to a flag.
    TutoTooltip hidden("1", {1, 2, 3, 1}, "Hidden");
    hidden.hide = 2;
    EXPECT_EQ(screen.mTooltips.at("1"), std::vector<TutoTooltip>({TutoTooltip("1", "Line\nTwo"),
                                                                  TutoTooltip("1", {5, 6, 7, 1}, "Placed"), hidden}))
        << "a hidden hint is kept with its \"hide\" for the player";

    const TutoScreen& last = tutorial.mSteps[1].mScreen;
    // A screen without a title shows the tutorial's name, but this fallback does not create a
    // title block.
    EXPECT_EQ(last.mTitle, "Intro");
    EXPECT_TRUE(last.mTextBlocks.empty());
    EXPECT_TRUE(tutorial.mSteps[1].mSignals.empty());
}

// E, F and G fail by an exception that ends the reading of their file, so their messages carry the
// general parsing prefix followed by the exception's text.
TEST(TutoCatalogue, NewsFlagsRejectedCategoriesAndWholeFileErrors)
{
    TutoTestTree tree;
    tree.WriteTutorial("A", R"(<screen cond="next" is-news-tuto="true"/>)");
    tree.WriteTutorial("B", R"(<category title="Broken"/><screen title="S"/>)");
    tree.WriteTutorial("C", R"(<screen cond="next" is-news-tuto="1"/>)");
    tree.WriteTutorial("D", R"(<screen cond="next" is-news-tuto="false"/>)");
    tree.WriteTutorial("E", R"(<screen cond="next" is-news-tuto="yes"/>)");
    tree.WriteTutorial("F", R"(<set><signal slot="Open"/></set><screen cond="next"/>)");
    tree.WriteTutorial("G", R"(<set><signal dest="Panel"/></set><screen cond="next"/>)");

    const std::vector<TutoInfo> catalogue = tree.Read();
    ASSERT_EQ(GetTutoNames(catalogue), Names({"A", "C", "D"}));
    // A and C both carry the flag, and C is read last.
    EXPECT_EQ(tree.mNewsTutoName, "C") << "a later file with the flag wins, a false flag changes nothing";
    EXPECT_EQ(catalogue[1].mCategory, "Broken") << "a rejected tutorial's category is still inherited";
    EXPECT_TRUE(tree.Logged("Tutorials - No condition has been specified to go to the next step : S B"));
    // A whole-file error: the exception's text follows, naming the attribute and its element.
    for (const char* message :
         {"Tutorials - Error parsing the XML document E\nInvalid argument for attribute is-news-tuto in node screen: "
          "required one of 0, false, 1, true instead of : yes",
          "Tutorials - Error parsing the XML document F\nset: Attribute (dest) required not defined",
          "Tutorials - Error parsing the XML document G\nset: Attribute (slot) required not defined"})
        EXPECT_TRUE(tree.mLog.Contains(message)) << message;
}

// The constant WORD exists, yet with the switch off both the bare word and the ${WORD} form must
// come through unchanged.
TEST(TutoCatalogue, TitlesKeepTheirTextWithConstantReferencesSwitchedOff)
{
    TutoTestTree tree;
    tree.mShared.mParsedConstantReferences = false;
    tree.WriteTutorial("Plain", R"(<screen cond="next" title="WORD and ${WORD}"/>)");
    const std::vector<TutoInfo> catalogue = tree.Read();
    ASSERT_EQ(catalogue.size(), 1u);
    ASSERT_EQ(catalogue[0].mSteps.size(), 1u);
    const TutoScreen& screen = catalogue[0].mSteps[0].mScreen;
    EXPECT_EQ(screen.mTitle, "WORD and ${WORD}");
    EXPECT_EQ(screen.mTextBlocks, std::vector<TutoTextBlock>({{kTutoTextTitle, "WORD and ${WORD}"}}));
}

// A tutorial whose screens are all skipped is still accepted, with no steps, so code using the
// catalogue must cope with an empty mSteps.
TEST(TutoCatalogue, SkippedScreensNewTutorialsAndReloading)
{
    TutoTestTree tree;
    tree.WriteTutorial("AllSkipped", R"(<screen skip="1" cond="next"/><screen skip="SKIP_OTHER" cond="next"/>)");
    const std::string fresh = tree.Write("Fresh.xml", std::string(kNewTutorialText));
    // The text given to a new tutorial must be written unchanged and also be accepted by the
    // reader, which the checks on "Fresh" below show.
    EXPECT_EQ(ReadFileToString(fresh), std::string(kNewTutorialText));

    TutoCatalogue catalogue;
    // Three stale entries are put in beforehand; reloading has to replace them, as appending would
    // give five names.
    catalogue.mTutorials.resize(3);
    ReloadTutoCatalogue(tree.mFolder, catalogue, tree.mShared);
    ASSERT_EQ(GetTutoNames(catalogue.mTutorials), Names({"AllSkipped", "Fresh"}));
    EXPECT_FALSE(catalogue.mCategoriesUsed);
    EXPECT_TRUE(catalogue.mTutorials[0].mSteps.empty());
    ASSERT_EQ(catalogue.mTutorials[1].mSteps.size(), 1u);
    const TutoScreen& screen = catalogue.mTutorials[1].mSteps[0].mScreen;
    EXPECT_EQ(screen.mTitle, "Empty Title");
    EXPECT_EQ(screen.mCondition, kTutoConditionNext);
}

TEST(TutoCatalogue, DisplayTitles)
{
    // The name is split at underscores, empty pieces are passed over and a leading number is
    // dropped when something follows: "3_Soft_Keys" gives "Soft", the first remaining piece, and
    // "-4_Keys" gives "Keys". "7" stays because nothing follows it. 99999999999 does not fit a
    // 32-bit int, so it counts as text and becomes the title.
    const std::pair<const char*, const char*> cases[] = {
        {"12_Piano", "Piano"}, {"3_Soft_Keys", "Soft"}, {"Intro", "Intro"},      {"", ""},
        {"_Intro_", "Intro"},  {"Soft_Keys", "Soft"},   {"-4_Keys", "Keys"},    {"7", "7"},
        {"99999999999_Keys", "99999999999"},
    };
    for (const auto& [name, title] : cases)
    {
        TutoInfo tutorial;
        tutorial.mName = name;
        EXPECT_EQ(GetTutoDisplayTitle(tutorial), title) << name;
    }
}

} // namespace
