// The build road: file order, last errors, included component files and their guards, the
// component tree with its layout constants, the timing report and the used-components file.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/performance/PerformanceManagerImpl.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"

#include "basictools/common/CException.h"
#include "basictools/resources/Resources.h"
#include "basictools/tests/HostileXml.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <set>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <typeinfo>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Shared ground for the build tests. Googletest makes a new fixture object for each test, so root
// and builder start fresh, while the Resources and image manager singletons live on between tests.
// Keeping the builder as a member lets a test read its last error, registry and constants after
// Build has returned, on failure too.
class UIBuilderRoad : public ::testing::Test
{
protected:
    // The resources folder belongs to a process-wide singleton that some tests point elsewhere, so
    // it is set again here. Names such as "uibuilder/plain.xml" inside the documents are found
    // under it. The root's 300 by 200 is what PW and PH stand for at the top level.
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
        mRoot.setSize(300, 200);
    }

    // Builds one test document on mRoot with a new builder, without instrument name, override path
    // or given components. It does not empty the root: a test that builds twice calls
    // mRoot.DeleteAllChildren() first, or the children of the earlier build stay beside the new
    // ones.
    bool Build(const std::string& file, uint32_t slot = 0)
    {
        // The new builder is constructed before the assignment destroys the previous one, so for a
        // moment both exist on the same root. mBuilder is set before the build runs, which is why
        // callers can stream GetLastError() when the result is false.
        mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, slot);
        return mBuilder->BuildUI(kUIBuilderData + file, "", "", false, nullptr);
    }

    // Declared first so that JUCE is initialised before the component members are constructed and
    // shut down only after they are destroyed. Moving it below mRoot would reverse that.
    juce::ScopedJuceInitialiser_GUI mJuce;
    // Stands before mBuilder because the builder is given its address: members are destroyed in
    // reverse order, so the builder goes before the root it points to.
    SmartComponent mRoot{"root"};
    std::unique_ptr<TestBuilder> mBuilder;
};

TEST_F(UIBuilderRoad, BuildsTheTreeWithLayoutConstantsAndIncludedFiles)
{
    ASSERT_TRUE(Build("uibuilder/basic.xml")) << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->GetLastError(), "");
    EXPECT_EQ(mBuilder->GetCurrentFile(), "");
    EXPECT_EQ(mBuilder->mPrepared, 1);
    // Bounds are relative to the direct parent, as getBounds() gives them. "right" starts at 55
    // and is 245 wide, ending at the root's 300; "inner" is 15 high, half of the 30 of "left";
    // "panel child" sits at 1, 2 inside the 300 by 50 "panel", not inside the root.
    const std::map<std::string, juce::Rectangle<int>> expected = {
        {"left", {10, 20, 40, 30}},  {"inner", {0, 0, 40, 15}},       {"right", {55, 35, 245, 10}},
        {"panel", {0, 100, 300, 50}}, {"panel child", {1, 2, 298, 46}}, {"plain child", {0, 0, 5, 5}}};
    for (const auto& [name, bounds] : expected)
    {
        SmartComponent* c = mBuilder->FindComponent(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->getBounds(), bounds) << name;
        EXPECT_TRUE(c->isVisible()) << name;
    }
    // The root was constructed with the name "root", yet the builder registers it under this fixed
    // name.
    EXPECT_EQ(mBuilder->FindComponent("View Component"), &mRoot);
    EXPECT_EQ(mBuilder->FindComponent("plain"), nullptr) << "a components element without attributes has no wrapper";
    EXPECT_EQ(mBuilder->FindComponent("inner")->getParentComponent(), mBuilder->FindComponent("left"));
    EXPECT_EQ(mBuilder->FindComponent("panel child")->getParentComponent(), mBuilder->FindComponent("panel"));
    // count() on a map tells whether the key exists, so 1 means that the tag has an entry, not
    // that one such component was built.
    EXPECT_EQ(mBuilder->GetComponentBuildTimes().count("smartcomponent"), 1u);
}

TEST_F(UIBuilderRoad, AComponentsGroupIsTransparentAndParamsBuildNothing)
{
    ASSERT_TRUE(Build("uibuilder/groups.xml")) << mBuilder->GetLastError();
    SmartComponent* p = mBuilder->FindComponent("p");
    SmartComponent* q = mBuilder->FindComponent("q");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    // The group leaves no trace in the tree: q sits in the group in the document, but its JUCE
    // parent is p itself.
    EXPECT_EQ(q->getParentComponent(), p);
    EXPECT_EQ(q->getBounds(), juce::Rectangle<int>(1, 2, 98, 10)) << "the group's children see the parent's size";
    EXPECT_EQ(p->getNumChildComponents(), 1) << "no component for the group or for params";
    EXPECT_EQ(mBuilder->FindComponent("components"), nullptr);
    EXPECT_EQ(mBuilder->FindComponent("params"), nullptr);
    EXPECT_EQ(mBuilder->FindComponent("r"), nullptr) << "nothing is built inside params";

    // Inside the group a child keeps the depth of the group's parent's children.
    mRoot.DeleteAllChildren();
    EXPECT_FALSE(Build("uibuilder/groups_unknown.xml"));
    // The number in brackets is the depth, and the text before it is indented by four spaces a
    // level: "(1)" follows four extra spaces here, "(2)" in the unknown.xml case of the next test
    // follows eight. A group that counted as a level would give (2) here.
    ExpectLocatedText(mBuilder->GetLastError(),
                      "[XML] Error on parse file uibuilder/groups_unknown.xml : [XML]     (1) Node not existing nosuch "
                      "title = c",
                      "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::BuildComponentNode");
    mRoot.DeleteAllChildren();
}

// Runs one document per kind of failure on the same root and checks four things for each: the
// error text with its location, the same text in the log, the cleared current file, and the
// component that was finished before the failure.
TEST_F(UIBuilderRoad, FailuresGiveTheLastErrorAndKeepWhatWasBuilt)
{
    struct Case
    {
        const char* file;
        std::string lastError; // the whole text before the thrower's location
        const char* kept;      // a component built before the failure, or null
        const char* location;  // the thrower's location
    };
    // A location is given either as the name of the throwing function, as in these two, or as the
    // path of its source file, as in kBuilderSource. Which one applies depends on the place that
    // throws, so each row names its own.
    constexpr const char* kNode = "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::BuildComponentNode";
    constexpr const char* kFileNode = "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::BuildXMLFileComponentNode";
    const std::string parse = "[XML] Error on parse file ";
    // The prefix names the file being read when the failure came, which need not be the file
    // passed to Build. For cycle_a.xml the chain is a, b, then a again: the second request for a
    // is made while b is read, so the error is filed under cycle_b.xml. Likewise version.xml fails
    // under version2.xml, the included file.
    const Case cases[] = {
        {"uibuilder/empty.xml", parse + "uibuilder/empty.xml : Node (rootnode) required not defined ", nullptr,
         kBuilderSource},
        {"uibuilder/nocomponents.xml", parse + "uibuilder/nocomponents.xml : Node (components) required not defined ",
         nullptr, kBuilderSource},
        {"uibuilder/unknown.xml", parse + "uibuilder/unknown.xml : [XML]         (2) Node not existing nosuch title = c",
         "b", kNode},
        {"uibuilder/duplicate.xml", parse + "uibuilder/duplicate.xml : Component a already found.", "a", kBuilderSource},
        {"uibuilder/titlestyle.xml",
         parse + "uibuilder/titlestyle.xml : smartcomponent: Attribute (title) required not defined. Parent: root",
         nullptr, kBuilderSource},
        {"uibuilder/filechild.xml", parse + "uibuilder/filechild.xml : XML File component w Should not have children",
         nullptr, kFileNode},
        {"uibuilder/generic_empty.xml",
         parse + "uibuilder/generic_empty.xml : Use of generic component tag <component/> but \" component\" attribute "
                 "is left empty.",
         nullptr, kBuilderSource},
        {"uibuilder/version.xml",
         parse + "uibuilder/version2.xml : The file has an incompatible syntax version.\n  uibuilder/version.xml uses "
                 "version 1.\n  uibuilder/version2.xml uses version 2.\n",
         nullptr, kBuilderSource},
        {"uibuilder/self.xml",
         parse + "uibuilder/self.xml : Included file uibuilder/self.xml includes itself: uibuilder/self.xml > "
                 "uibuilder/self.xml",
         nullptr, kBuilderSource},
        {"uibuilder/cycle_a.xml",
         parse + "uibuilder/cycle_b.xml : Included file uibuilder/cycle_a.xml includes itself: uibuilder/cycle_a.xml > "
                 "uibuilder/cycle_b.xml > uibuilder/cycle_a.xml",
         nullptr, kBuilderSource},
        {"uibuilder/broken.xml",
         parse + "uibuilder/broken.xml : Failed to parse file: " + kUIBuilderData +
             "uibuilder/broken.xml\nwith message: \"expected >\"\nat location: ",
         nullptr, "basictools/xml_tools"},
        {"uibuilder/badelement.xml", parse + "uibuilder/badelement.xml : predefined-styles    - Node not existing    style",
         nullptr, kBuilderSource},
        {"uibuilder/badconstant.xml",
         parse + "uibuilder/badconstant.xml : In string \"${NOPE}\", constant not found: NOPE", "before",
         "basictools\\stlutils/utils"},
        {"uibuilder/badcolour.xml", parse + "uibuilder/badcolour.xml : Attribute color malformed notacolour", "before",
         "jucecorvanelib/src/AColour"},
        {"uibuilder/badimage.xml",
         parse + "uibuilder/badimage.xml : Can't find background image nosuch.png for component pictured", "before",
         "jucecorvanelib/src/DeclarativeUI/SmartComponent"},
        {"uibuilder/badfont.xml", parse + "uibuilder/badfont.xml : Font nosuch.ttf not existing on folder fonts/",
         "before", "Corvane::JuceCorvaneLib::AFont::LoadFont"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // A new capture for each case, so that a message logged by an earlier document cannot
        // satisfy the check below.
        LogCapture log({"gui"});
        mRoot.DeleteAllChildren();
        EXPECT_FALSE(Build(c.file));
        // The exception's whole text, then its thrower's location.
        ExpectLocatedText(mBuilder->GetLastError(), c.lastError, c.location);
        EXPECT_TRUE(log.HasMessage("gui", CLog::kError, mBuilder->GetLastError()));
        // The current file is cleared on the failure path as well as after a successful build, so
        // a caller cannot take the failed file for one still being read.
        EXPECT_EQ(mBuilder->GetCurrentFile(), "");
        // A null entry means that the row makes no claim about surviving components; it does not
        // assert that none was built.
        if (c.kept != nullptr)
        {
            EXPECT_NE(mBuilder->FindComponent(c.kept), nullptr);
        }
    }
}

// Separates three ways a document can be unusable: absent, readable but without content, and
// malformed. They differ in the log text, in the last error and in whether the preparation step
// has run.
TEST_F(UIBuilderRoad, MissingEmptyAndBrokenFiles)
{
    constexpr const char* kReadFunction = "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::BuildUIFromXML";
    {
        LogCapture log({"gui"});
        EXPECT_FALSE(Build("uibuilder/none.xml"));
        // Compared whole, unlike the parse errors: the message for an absent file carries the full
        // path and no thrower's location after it.
        EXPECT_EQ(mBuilder->GetLastError(), "[XML] File not existing " + kUIBuilderData + "uibuilder/none.xml");
        EXPECT_TRUE(log.HasMessage("gui", CLog::kError, mBuilder->GetLastError()));
        EXPECT_EQ(mBuilder->mPrepared, 0) << "no preparation without a file";
    }
    {
        LogCapture log({"gui"});
        EXPECT_FALSE(Build("uibuilder/empty.xml"));
        // One location: the builder's source and the reading function.
        EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, kReadFunction,
                                          " Error on opening XML document " + kUIBuilderData + "uibuilder/empty.xml"));
        EXPECT_TRUE(log.Contains(std::string(kBuilderSource) + ":"));
        EXPECT_EQ(mBuilder->mPrepared, 1);
    }
    {
        LogCapture log({"gui"});
        EXPECT_FALSE(Build("uibuilder/stray.xml"));
        EXPECT_TRUE(log.HasLocatedMessage("gui", CLog::kError, kReadFunction,
                                          " Error parsing the XML document, you might have too many closing brackets " +
                                              kUIBuilderData + "uibuilder/stray.xml"));
        // The location part is the text the parser had left when it stopped. It had taken the "<"
        // of the stray closing tag and wanted a name, so what remains begins with the slash:
        // "/components>".
        ExpectLocatedText(mBuilder->GetLastError(),
                          "[XML] Error on parse file uibuilder/stray.xml : Failed to parse file: " + kUIBuilderData +
                              "uibuilder/stray.xml\nwith message: \"expected element name\"\nat location: /components>",
                          "basictools/xml_tools");
    }
}

/// Counts the calls of its own document reader.
class ReaderCountingBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    // Counts and then forwards, so the build itself runs as it would with a plain TestBuilder. The
    // count shows whether BuildUI went through this virtual method or read the document by another
    // way.
    bool BuildUIFromXML(const std::string& path, const XmlNode* components) override
    {
        ++mOwnReads;
        return TestBuilder::BuildUIFromXML(path, components);
    }
    int mOwnReads = 0;
};

TEST_F(UIBuilderRoad, OverridePathAndGivenComponents)
{
    // Both rounds must yield the components of basic.xml, once read as the GUI file and once as
    // the override.
    for (const bool overridden : {false, true})
    {
        SCOPED_TRACE(overridden ? "override" : "GUI file");
        mRoot.DeleteAllChildren();
        ReaderCountingBuilder builder(nullptr, nullptr, &mRoot, 0);
        // In the override round the GUI file is empty.xml, which fails when it is read as the
        // document. A true result therefore shows that the content came from the override path.
        EXPECT_TRUE(builder.BuildUI(kUIBuilderData + (overridden ? "uibuilder/empty.xml" : "uibuilder/basic.xml"), "",
                                    overridden ? kUIBuilderData + "uibuilder/basic.xml" : "", false, nullptr))
            << builder.GetLastError();
        EXPECT_NE(builder.FindComponent("left"), nullptr);
        // An override does not pass through the virtual reader of the derived builder, so a
        // subclass that replaces BuildUIFromXML has no say in how an override file is read.
        EXPECT_EQ(builder.mOwnReads, overridden ? 0 : 1) << "the override is read by the base's reader";
        mRoot.DeleteAllChildren();
    }

    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    EXPECT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/empty.xml", "", kUIBuilderData + "uibuilder/basic.xml", false, nullptr))
        << "the GUI file must exist but the override is read";
    EXPECT_NE(mBuilder->FindComponent("left"), nullptr);
    // The existence check is made on the GUI file even when an override is given: basic.xml could
    // be read, but the build fails because none.xml is absent.
    EXPECT_FALSE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/none.xml", "", kUIBuilderData + "uibuilder/basic.xml", false, nullptr));

    mRoot.DeleteAllChildren();
    // The tree passed to BuildUI points into this fixture's document, so the fixture has to live
    // at least until the build has returned. CELL is not defined in this text and has to come from
    // the document named in the call.
    XmlFixture given(R"(<components x="0" y="0" w="PW" h="PH"><smartcomponent title="given" x="0" y="0" w="CELL" h="1"/></components>)");
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    ASSERT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/sections.xml", "", "", false, given.Root())) << mBuilder->GetLastError();
    // CELL resolved to 20 from sections.xml, although the components element was supplied by the
    // caller. The given tree replaces only the document's components, as the absent "cell_small"
    // shows.
    EXPECT_EQ(mBuilder->FindComponent("given")->getWidth(), 20) << "the document's constants are read";
    EXPECT_EQ(mBuilder->FindComponent("cell_small"), nullptr) << "the document's components are not";
}

// Covers the two limits on nesting. Text is refused by the parser at 256 levels, before components
// are built; a ready-made tree does not go through the parser, so there the builder's own cap,
// kMaxComponentDepth, must stop the recursion.
TEST_F(UIBuilderRoad, DeeplyNestedComponentsGiveTheBuildersError)
{
    // 1,000 nested components: as a file the parser refuses the text; handed over as a tree
    // (or reached through included files and templates) the builder stops at its own cap.
    std::string text = "<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">";
    for (int level = 0; level < 1000; ++level)
        text += "<smartcomponent title=\"c" + std::to_string(level) + "\" x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">";
    for (int level = 0; level < 1000; ++level)
        text += "</smartcomponent>";
    text += "</components></rootnode>";
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("deep_gui_" + std::to_string(getpid()) + ".xml");
    // The stream is a temporary, destroyed at the end of this statement. That closes and flushes
    // the file before BuildUI opens it; a named stream would still hold the text in its buffer.
    std::ofstream(file) << text;
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    EXPECT_FALSE(mBuilder->BuildUI(file.string(), "", "", false, nullptr));
    EXPECT_NE(mBuilder->GetLastError().find("elements nested deeper than 256 levels"), std::string::npos)
        << mBuilder->GetLastError();
    // Markup a plain "skip quoted text" scan misreads gives the same error.
    for (const std::string& prefix : Corvane::test::HostileXmlPrefixes())
    {
        SCOPED_TRACE(prefix);
        std::ofstream(file, std::ios::trunc) << Corvane::test::HostileXml(prefix);
        mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
        EXPECT_FALSE(mBuilder->BuildUI(file.string(), "", "", false, nullptr));
        EXPECT_NE(mBuilder->GetLastError().find("elements nested deeper than 256 levels"), std::string::npos)
            << mBuilder->GetLastError();
    }
    std::filesystem::remove(file);

    // Owns the nodes created below, so it has to outlive the build that walks them.
    XmlDom dom;
    // Gives a node the four layout attributes. Width and height are PW and PH, so each nested
    // component takes the full size of its parent and no level fails for its layout before the
    // depth is reached.
    const auto place = [&dom](XmlNode* node) {
        for (const char* name : {"x", "y"})
            AppendXmlAttribute(dom, node, name, "0");
        AppendXmlAttribute(dom, node, "w", "PW");
        AppendXmlAttribute(dom, node, "h", "PH");
    };
    XmlNode* components = CreateXmlNode(dom, "components", nullptr);
    place(components);
    XmlNode* parent = components;
    for (int level = 0; level < 1000; ++level)
    {
        // Each new node becomes the parent of the next round, which makes one chain of 1000
        // components, c0 outermost, instead of 1000 siblings.
        parent = CreateXmlNode(dom, "smartcomponent", parent);
        AppendXmlAttribute(dom, parent, "title", "c" + std::to_string(level));
        place(parent);
    }
    mRoot.DeleteAllChildren();
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    // sections.xml supplies the rest of the document; the last argument stands in for its
    // components, so the deep tree reaches the builder without being parsed as text.
    EXPECT_FALSE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/sections.xml", "", "", false, components));
    // Titles count from 0, so the number in a title equals the depth. With a cap of N, c0 to
    // c(N-1) are built, which is N components, and cN is the first one refused. That is why the
    // error names the cap itself and the check below looks for one less.
    EXPECT_NE(mBuilder->GetLastError().find("Components nested deeper than " + std::to_string(kMaxComponentDepth) +
                                            " levels at smartcomponent title = c" + std::to_string(kMaxComponentDepth)),
              std::string::npos)
        << mBuilder->GetLastError();
    EXPECT_NE(mBuilder->FindComponent("c" + std::to_string(kMaxComponentDepth - 1)), nullptr)
        << "what was built before the cap stays";
}

// Two checks in one test: how a root without a size is handled, and which lines the timing report
// writes and in what order.
TEST_F(UIBuilderRoad, RootSizeAndTimingReport)
{
    mRoot.setSize(0, 0);
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 2);
    EXPECT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/version2.xml", "", "", false, nullptr)) << mBuilder->GetLastError();
    // The root had no size before the call, so the 5 by 5 was given to it by the build.
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 5, 5)) << "a 0 x 0 root leaves PW and PH at 0";
    EXPECT_TRUE(mBuilder->GetShared().mParsedConstantReferences);

    // Started after the first build so that only the report of basic.xml is captured. The root
    // gets its size back on the next line, because the layout of basic.xml is computed from it.
    LogCapture log({"timing"});
    mRoot.setSize(300, 200);
    ASSERT_TRUE(Build("uibuilder/basic.xml"));
    const std::vector<std::string> lines = log.Lines();
    std::vector<std::string> order;
    // Keeps only the lines that hold one of the keys and notes them in the order they were logged.
    // A line missing, out of order or written twice changes the list, while other timing lines,
    // such as those for component files, are ignored.
    for (const std::string& line : lines)
        for (const char* key : {"[smartcomponent] BuildUI", "[CONSTANTS]", "[COMPONENTS+ACTIONS]", "[IMAGES]",
                                "[XML] Parse file OK. (7 Components)"})
            if (line.find(key) != std::string::npos)
                order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"[smartcomponent] BuildUI", "[CONSTANTS]", "[COMPONENTS+ACTIONS]",
                                               "[IMAGES]", "[XML] Parse file OK. (7 Components)"}));
    // The manager's load time is divided by 1000 as the report does it, and it is read after the
    // build, so both sides use the same total.
    EXPECT_TRUE(log.Contains("[IMAGES] BuildUI Loading time : " +
                             std::to_string(CorvaneImageManager::GetInstance().GetLoadTime() / 1000) + " ms."));
}

TEST(UIBuilderTimingReport, FiguresAreWholeMillisecondsOfTheSums)
{
    LogCapture log({"timing"});
    // The times are microseconds, cut to whole milliseconds only when printed. 999 + 2500 + 1600 =
    // 5099 gives 5 ms for the components and actions together, whereas adding the printed figures
    // 0, 2 and 1 would give 3. Likewise 1999 prints as 1 and 3001 as 3.
    UIBuilder::ReportBuildTimes({{"slider", 999}, {"label", 2500}}, {{"connect", 1600}}, 1999, 3001, 7);
    const std::pair<int, std::string> expected[] = {
        {CLog::kDebug, "[label] BuildUI Loading time : 2 ms."},
        {CLog::kDebug, "[slider] BuildUI Loading time : 0 ms."}, // 999 microseconds
        {CLog::kDebug, "[connect] BuildUI Loading time : 1 ms."},
        {CLog::kInfo, "[CONSTANTS] BuildUI Loading time : 1 ms."},
        {CLog::kInfo, "[COMPONENTS+ACTIONS] BuildUI Loading time : 5 ms."}, // 5099 microseconds in all
        {CLog::kInfo, "[IMAGES] BuildUI Loading time : 3 ms."},
        {CLog::kInfo, "[XML] Parse file OK. (7 Components)"},
    };
    // An assertion that ends the test, because the loop below indexes the captured lines by the
    // position of the expected ones.
    ASSERT_EQ(log.LineCount(), std::size(expected));
    const std::vector<std::string> lines = log.Lines();
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].second);
        // This check ties the text to its level and to a single occurrence; the next one ties it
        // to its place in the report. Neither implies the other.
        EXPECT_EQ(log.CountMessage("timing", expected[i].first, expected[i].second), 1u);
        EXPECT_NE(lines[i].find(expected[i].second), std::string::npos) << "in this order: " << lines[i];
    }
}

/// A widget that draws the view's OpenGL background.
class Backdrop : public SmartComponent, public IOpenGLBackground
{
public:
    using SmartComponent::SmartComponent;
    // Nothing is drawn: the tests depend on the type of the widget, found through a cast, and not
    // on its output.
    void DrawOpenGLBackground() override {}
};

class BackdropBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    // Adds one tag to those of TestBuilder and hands the rest on. The title is read from the
    // element itself, with null passed in place of a style, and the new component is returned as a
    // plain pointer for the builder to place in the tree.
    SmartComponent* CreateProductWidget(const XmlNode* element, const std::string& tag) override
    {
        if (tag != "gl-backdrop")
            return TestBuilder::CreateProductWidget(element, tag);
        return new Backdrop(std::string(AttributeText(FindAttribute("title", element, nullptr))));
    }
};

TEST_F(UIBuilderRoad, TheViewTakesTheNamedOpenGLBackground)
{
    std::ifstream in(kUIBuilderData + "uibuilder/glbackground.xml", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line declares a
    // function named gui instead of reading the file into a string.
    const std::string gui((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Builds a view from the template document with the given background name and tells whether
    // the view ended up with the component titled "backdrop". View and builder are made anew for
    // each call, so the results do not influence each other.
    const auto build = [&](const std::string& background, uint32_t slot)
    {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("glbackground_" + std::to_string(::getpid()) + ".xml")).string();
        std::string text = gui;
        // Four characters are replaced: B, G and the two quotes around them. If the marker were
        // absent from the file, find() would return npos and replace() would throw
        // std::out_of_range, so a changed test file shows at once.
        text.replace(text.find("\"BG\""), 4, "\"" + background + "\"");
        std::ofstream(path) << text;
        ViewComp view("DEVAZ_VIEW_COMP");
        view.setSize(100, 100);
        // Declared after the view, hence destroyed before it, since the builder holds the view's
        // address.
        BackdropBuilder builder(nullptr, nullptr, &view, slot);
        EXPECT_TRUE(builder.BuildUI(path, "", "", false, nullptr)) << builder.GetLastError();
        std::filesystem::remove(path);
        IOpenGLBackground* found = view.GetOpenGLBackground();
        // Both sides are compared as IOpenGLBackground pointers, because that base lies at another
        // place in the object than SmartComponent. The null test comes first for the case
        // "nosuch", where the view has no background: null must not pass as a match.
        const bool isBackdrop = found != nullptr && found == dynamic_cast<IOpenGLBackground*>(builder.FindComponent("backdrop"));
        // Done after the comparison, which still needs the component, and while the builder that
        // made the tree exists.
        view.DeleteAllChildren();
        return isBackdrop;
    };
    EXPECT_TRUE(build("backdrop", 0)) << "found below the root, at any depth";
    EXPECT_TRUE(build("backdrop", 2)) << "a slot GUI's view is its \"View Component\"";
    EXPECT_FALSE(build("plain", 0)) << "a component that draws no background gives none";
    EXPECT_FALSE(build("nosuch", 0));
}

TEST_F(UIBuilderRoad, TheBrowserComponentsAreCachedByNameWhenTheirClassIsTheExpectedOne)
{
    BackdropBuilder builder(nullptr, nullptr, &mRoot, 0);
    // Only backdrops pass; the index must be the cache's own.
    static std::vector<std::size_t> asked;
    // The list is static so that the check below can reach it without a capture. It therefore
    // outlives the test body and has to be emptied in case the test is repeated in the same
    // process.
    asked.clear();
    builder.SetCachedComponentCheck([](std::size_t index, SmartComponent& component) {
        asked.push_back(index);
        return dynamic_cast<Backdrop*>(&component) != nullptr;
    });
    ASSERT_TRUE(builder.BuildUI(kUIBuilderData + "uibuilder/browser_cache.xml", "", "", false, nullptr))
        << builder.GetLastError();
    // Indices 2 and 4 are absent because no component of those names exists, so there was nothing
    // to put to the check. Index 0 was asked for and refused. The two cases look the same from
    // outside: the cached place is null.
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 3})) << "asked for the components that exist, in cache order";
    EXPECT_EQ(builder.GetCachedBrowserComponent(0), nullptr) << "ToolbarPreset is of another class";
    EXPECT_EQ(builder.GetCachedBrowserComponent(1), builder.FindComponent("searchbar"));
    // Needed beside the equality above, which would also hold if the cache and the lookup both
    // gave null.
    EXPECT_NE(builder.GetCachedBrowserComponent(1), nullptr);
    EXPECT_EQ(builder.GetCachedBrowserComponent(2), nullptr) << "no All Sounds Button";
    EXPECT_EQ(builder.GetCachedBrowserComponent(3), builder.FindComponent("Toolbar_Preset_Lib"));
    EXPECT_EQ(builder.GetCachedBrowserComponent(4), nullptr) << "no Tags List";
    EXPECT_EQ(builder.GetCachedBrowserComponent(5), nullptr);

    // A cached place stays; the empty ones are looked up again.
    asked.clear();
    builder.CacheBrowserComponents();
    // Places 1 and 3 are filled and are not asked for again. Place 0 was refused, so it is still
    // empty and its component is put to the check once more; 2 and 4 still find no component.
    EXPECT_EQ(asked, (std::vector<std::size_t>{0}));

    BackdropBuilder unchecked(nullptr, nullptr, &mRoot, 0);
    mRoot.DeleteAllChildren();
    ASSERT_TRUE(unchecked.BuildUI(kUIBuilderData + "uibuilder/browser_cache.xml", "", "", false, nullptr));
    EXPECT_EQ(unchecked.GetCachedBrowserComponent(1), nullptr) << "without a check no class is known";
    mRoot.DeleteAllChildren();
}

// Constructing a builder is enough to set the shared folder, so the resources folder has to be in
// place before that. No document is built here.
TEST_F(UIBuilderRoad, ABuilderSetsUpTheSharedImageFolder)
{
    const TempTree tree;
    // Made beside the resources folder, because the shared folder is reached from there as
    // "../Shared".
    tree.MakeDir("Shared");
    Resources::GetInstance().SetResourcesFolder(tree.MakeDir("resources"));
    {
        TestBuilder builder(nullptr, nullptr, &mRoot, 0);
        EXPECT_EQ(CorvaneImageManager::GetInstance().GetSharedFolder(), tree.Path("resources/../Shared"));
    }
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    // The image manager keeps its own path, so resetting the resources folder is followed by this
    // call. Otherwise later tests would find the singleton still pointing into the temporary tree.
    CorvaneImageManager::GetInstance().InitSharedFolder();
    EXPECT_NE(CorvaneImageManager::GetInstance().GetSharedFolder(), tree.Path("resources/../Shared"));
}

// Each phase has to leave a named value with the recorder. The labels are the lookup keys, so
// renaming a phase in the builder means renaming it here.
TEST_F(UIBuilderRoad, TheBuildPhasesReportToThePerformanceRecorder)
{
    Performance::PerformanceManagerImpl recorder(false);
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    mBuilder->SetPerformanceRecorder(&recorder);
    ASSERT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/basic.xml", "", "", false, nullptr));
    for (const char* label : {"UIBuilder::BuildUI", "UIBuilder::BuildSharedComponentsNode", "BuildComponentsNode",
                              "InitAfterAllGUILoaded", "InitAsynchronouslyAtTheEnd (not asynchronous for now)"})
    {
        const char* unit = nullptr;
        // Starts below zero, so that the check for zero or more can pass only if the recorder
        // wrote a value.
        float value = -1.0f;
        ASSERT_TRUE(recorder.GetNamedValue(label, unit, value)) << label;
        // Takes exactly two characters from the pointer and does not rely on a terminating zero
        // after the unit.
        EXPECT_EQ(std::string(unit, 2), "ms") << label;
        EXPECT_GE(value, 0.0f) << label;
    }
    mRoot.DeleteAllChildren();
    // The recorder is a local and the builder is a fixture member that would outlive it while
    // still holding its address. The builder is therefore destroyed here, before the recorder goes
    // out of scope.
    mBuilder.reset();
}

/// A widget that builds its children itself (so the builder does not) and counts the builder's
/// after-children call.
class SelfBuilding : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void UpdateAfterChildrenLoading() override { ++afterChildren; }
    int afterChildren = 0;
};

// Has the signature AddWidgetCreators() expects. The last argument goes back to the builder: left
// as it is, the builder goes on to the element's children, set to false it skips them.
SmartComponent* CreateSelfBuilding(UIBuilder&, const XmlNode* element, const std::string& title, bool& buildChildren)
{
    (void)element;
    buildChildren = false;
    return new SelfBuilding(title);
}

TEST_F(UIBuilderRoad, CentresHalveTowardZeroAndASelfBuildingWidgetStillGetsTheAfterChildrenCall)
{
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    // Creators must be registered before BuildUI, which looks the tag up while it walks the
    // document.
    mBuilder->AddWidgetCreators({{"self-building", &CreateSelfBuilding}});
    ASSERT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/centres.xml", "", "", false, nullptr))
        << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->FindComponent("after a")->getPosition(), juce::Point<int>(12, 8)) << "10 + 5 / 2, 7 + 3 / 2";
    // 20 + 7 / 2 is 23.5 in exact arithmetic. Integer division drops the half and gives 23;
    // rounding to the nearest would give 24 and shift the component by a pixel.
    EXPECT_EQ(mBuilder->FindComponent("after b")->getX(), 23) << "20 + 7 / 2, not rounded";
    auto* self = dynamic_cast<SelfBuilding*>(mBuilder->FindComponent("self"));
    ASSERT_NE(self, nullptr);
    // The call after the children comes once, although the builder made no children for this
    // widget. A widget that builds its own can rely on it to finish its setup.
    EXPECT_EQ(self->afterChildren, 1);
    EXPECT_EQ(mBuilder->FindComponent("never built"), nullptr);
    mRoot.DeleteAllChildren();
}

TEST_F(UIBuilderRoad, PassedOverTagsBuildNothingAndRaiseNothing)
{
    ASSERT_TRUE(Build("uibuilder/passed_over.xml")) << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->GetLastError(), "");
    // Counted on the root, so an untitled component left by a passed-over tag would be noticed
    // too, which the lookups by title below could not show.
    EXPECT_EQ(mRoot.getNumChildComponents(), 1);
    EXPECT_NE(mBuilder->FindComponent("built"), nullptr);
    for (const char* title : {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "t10"})
        EXPECT_EQ(mBuilder->FindComponent(title), nullptr) << title;
    mRoot.DeleteAllChildren();
}

/// Counts the builder's two after-load passes.
class PassCounter : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void InitAfterAllGUILoaded() override { ++afterLoad; }
    void InitAsynchronouslyAtTheEnd() override { ++atTheEnd; }
    int afterLoad = 0;
    int atTheEnd = 0;
};

// Leaves the flag untouched, so the builder goes on with the element's children as it does for its
// own widgets.
SmartComponent* CreatePassCounter(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new PassCounter(title);
}

// Sets a hard failure against a soft one. The result of BuildUI is false for both, so it alone
// does not tell whether the after-load passes have run: they do after passes_soft.xml and do not
// after passes_failed.xml.
TEST_F(UIBuilderRoad, AfterLoadPassesRunOnlyWhenEverySectionBuilt)
{
    struct Case
    {
        const char* file;
        bool built;
        bool passesRun;
    };
    // A thrown failure ends the document; a section reader's false only marks the result.
    const Case cases[] = {{"uibuilder/passes_built.xml", true, true},
                          {"uibuilder/passes_failed.xml", false, false},
                          {"uibuilder/passes_soft.xml", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
        mBuilder->AddWidgetCreators({{"pass-counter", &CreatePassCounter}});
        EXPECT_EQ(mBuilder->BuildUI(kUIBuilderData + c.file, "", "", false, nullptr), c.built)
            << mBuilder->GetLastError();
        auto* counter = dynamic_cast<PassCounter*>(mBuilder->FindComponent("counted"));
        // The component has to exist in all three cases. Without that, a count of 0 could not be
        // told from a widget that was not built.
        ASSERT_NE(counter, nullptr) << "kept after a failure";
        EXPECT_EQ(counter->afterLoad, c.passesRun ? 1 : 0);
        EXPECT_EQ(counter->atTheEnd, c.passesRun ? 1 : 0);
    }
    mRoot.DeleteAllChildren();
}

TEST_F(UIBuilderRoad, AnInstrumentResourcesNameAddsBothInstrumentRoots)
{
    const std::string gui = kUIBuilderData + "uibuilder/instrument_gui.xml";
    const auto [first, second] = UIBuilder::ComputeInstrumentResourceRoots(gui, "Harp");
    // Ends the test if both roots are the same folder, since finding one of them would then count
    // for two.
    ASSERT_NE(first, second);
    LogCapture log({"gui", "init"});
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    EXPECT_TRUE(mBuilder->BuildUI(gui, "Harp", "", true, nullptr)) << mBuilder->GetLastError();
    EXPECT_TRUE(log.HasMessage("init", CLog::kNotice, "[BuildUI Slot] Sonarium : instrument_resources_path : " + first));
    const std::vector<std::string> roots = Resources::GetInstance().GetRoots();
    // A root may be stored with or without a trailing slash, so both spellings are accepted.
    for (const std::string& expected : {first, second})
        EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [&](const std::string& root)
                                { return root == expected || root == expected + "/"; }))
            << expected;
    // The build added the instrument's folders to the singleton; this puts it back to the test
    // data alone for the tests that follow.
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    mRoot.DeleteAllChildren();
}

TEST(UIBuilderLookups, ParamIdTextAndWidgetAttributes)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    bool internal = false;
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 42abc" gives 42. Text without a leading number throws std::invalid_argument, and
    // 99999999999, beyond the 2147483647 of a 32-bit int, throws std::out_of_range.
    EXPECT_EQ(builder.GetParamIdFromName("", "  42abc", internal), 42);
    EXPECT_EQ(builder.GetParamIdFromName("", "-7", internal), -7);
    EXPECT_THROW(builder.GetParamIdFromName("", "x9", internal), std::invalid_argument);
    EXPECT_THROW(builder.GetParamIdFromName("", "99999999999", internal), std::out_of_range);
    EXPECT_EQ(builder.GetShared().mParamIdResolver("", "12", internal), 12) << "the shared resolver is the builder's";

    // A null attribute is answered with null as long as the last argument says it is not required.
    // The same call with true throws, as the next block shows.
    EXPECT_EQ(builder.GetWidgetFromAttribute(nullptr, "dest", "node", false), nullptr);
    try
    {
        builder.GetWidgetFromAttribute(nullptr, "dest", "node", true);
        ADD_FAILURE();
    }
    catch (const std::exception& e)
    {
        // rfind() with position 0 can match only at the very start, so this is a prefix test that
        // ignores the location text after the message.
        EXPECT_EQ(std::string(e.what()).rfind("Attribute (dest) required not defined(", 0), 0u) << e.what();
    }
    XmlFixture xml(R"(<node dest="nobody" self="View Component"/>)");
    ExpectLocatedText(
        ErrorOf(
            [&]
            { builder.GetWidgetFromAttribute(xml.Root()->first_attribute("dest"), "dest", "node", true); }),
        "Widget (nobody) not found on node node", "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    EXPECT_EQ(builder.GetWidgetFromAttribute(xml.Root()->first_attribute("self"), "self", "node", true), &root);
    EXPECT_EQ(builder.FindComponent("View Component"), &root);
    // The function passed in is asked whether the given channel and controller counts are the
    // linked ones. This one agrees only to 16 and 128, so the constructor, which asks for 130
    // controllers, gets false and throws. The next check agrees to 130 and no exception comes.
    ExpectLocatedText(
        ErrorOf(
            [&]
            { TestBuilder(nullptr, nullptr, &root, 0, [](int c, int n) { return c == 16 && n == 128; }); }),
        "MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side",
        "jucecorvanelib/src/DeclarativeUI/UIBuilder");
    EXPECT_EQ(ErrorOf([&] { TestBuilder(nullptr, nullptr, &root, 0, [](int c, int n) { return c == 16 && n == 130; }); }),
              "no error");
    EXPECT_EQ(builder.GetSkinsFolder(), "gui_xml/skins/");
    bool flag = false;
    // The base's fallback makes no widget but sets the flag to true, whatever it was before.
    EXPECT_EQ(builder.CreateFallbackWidget(nullptr, "t", flag), nullptr);
    EXPECT_TRUE(flag);
}

TEST(UIBuilderLookups, InstrumentResourceRoots)
{
    struct Case
    {
        const char* gui;
        const char* name;
        const char* first;
        const char* second;
    };
    // In the second row the file lies in /r/s/t/u/v. Two folders up is /r/s/t, the base of the
    // second root; two more up is /r, the base of the first. In the first row the base /p/data/x
    // lies inside "data", so it serves for both roots.
    const Case cases[] = {
        // A base inside "data" gives one root twice.
        {"/p/data/x/gui_xml/a/gui.xml", "Piano", "/p/data/x/Piano/resources", "/p/data/x/Piano/resources"},
        {"/r/s/t/u/v/gui.xml", "Harp", "/r/Harp/resources", "/r/s/t/Harp/resources"},
        // "\" and trailing separators are read as "/".
        {"/r\\s\\t\\u\\v//gui.xml", "Harp", "/r/Harp/resources", "/r/s/t/Harp/resources"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIBuilder::ComputeInstrumentResourceRoots(c.gui, c.name),
                  std::make_pair(std::string(c.first), std::string(c.second)))
            << c.gui;
}

/// Counts who answered the registry's fallback.
class FallbackBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    // Counts each request, answered or not. It knows one tag, "fixture-widget", and gives null for
    // the others.
    SmartComponent* CreateProductWidget(const XmlNode*, const std::string& tag) override
    {
        ++mProduct;
        return tag == "fixture-widget" ? new SmartComponent("fixture") : nullptr;
    }
    // Goes straight to UIBuilder and not to TestBuilder, so the answer is the library's own
    // fallback.
    SmartComponent* CreateFallbackWidget(const XmlNode* element, const std::string& title, bool& flag) override
    {
        ++mFallback;
        return UIBuilder::CreateFallbackWidget(element, title, flag);
    }
    int mProduct = 0;
    int mFallback = 0;
};

TEST(UIBuilderRegistry, RowsAndFallbackOrder)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    SmartComponent root("root");
    root.setSize(100, 100);
    XmlFixture xml(R"(<e title="t"/>)");
    {
        FallbackBuilder builder(nullptr, nullptr, &root, 0);
        for (const char* tag : {"label", "smartcomponent", "tuto_title", "smartcomponentover",
                                "smartcomponentmousegroup", "dropcomponentmousegroup"})
        {
            bool children = true;
            // CreateComponent() returns a component that is in no tree yet, so the test has to own
            // and delete it.
            std::unique_ptr<SmartComponent> made(builder.CreateComponent(xml.Root(), tag, "t", children));
            ASSERT_NE(made, nullptr) << tag;
            EXPECT_EQ(made->getName(), "t");
            EXPECT_TRUE(children);
        }
        // The flag is passed by reference and must be a modifiable object, which a literal is not.
        // The temporary bool and the created widget both live until the end of the statement, long
        // enough for the cast.
        EXPECT_NE(dynamic_cast<SmartComponentOver*>(std::unique_ptr<SmartComponent>(
                      builder.CreateComponent(xml.Root(), "smartcomponentover", "t", *std::make_unique<bool>(true)))
                      .get()),
                  nullptr);
        bool children = true;
        EXPECT_EQ(builder.CreateComponent(xml.Root(), "Label", "t", children), nullptr) << "tags are case-sensitive";
        EXPECT_EQ(builder.CreateComponent(xml.Root(), "", "t", children), nullptr);
        // The two requests are "Label" and the empty tag. The six tags above were answered by the
        // table and did not reach the product.
        EXPECT_EQ(builder.mProduct, 2) << "no instrument name is instrument 73: the product's widgets";
        EXPECT_EQ(builder.mFallback, 0);
    }
    {
        // An instrument of the plain list falls back without asking the product.
        FallbackBuilder builder(nullptr, nullptr, &root, 1);
        // The result is not checked because the build is meant to fail: the widget is known only
        // to the product, and this instrument does not ask the product. The error text below shows
        // it.
        builder.BuildUI(kUIBuilderData + "uibuilder/fixture_widget.xml", GetInstrumentName(47, true), "", false, nullptr);
        // Confirms that the name chosen for the build leads back to index 47; otherwise the counts
        // below would describe another instrument.
        ASSERT_EQ(GetInstrumentIndex(GetInstrumentName(47, true)), 47u);
        EXPECT_EQ(builder.mFallback, 1) << builder.GetLastError();
        EXPECT_EQ(builder.mProduct, 0);
        EXPECT_NE(builder.GetLastError().find("Node not existing fixture-widget title = w"), std::string::npos);
    }
    // The internal-macro instruments fall back too; any other instrument asks the product.
    for (const auto& [instrument, fallback] : {std::pair{101u, true}, std::pair{71u, true}, std::pair{16u, false}})
    {
        FallbackBuilder builder(nullptr, nullptr, &root, 1);
        builder.BuildUI(kUIBuilderData + "uibuilder/fixture_widget.xml", GetInstrumentName(instrument, true), "", false,
                        nullptr);
        ASSERT_EQ(GetInstrumentIndex(GetInstrumentName(instrument, true)), instrument);
        EXPECT_EQ(builder.mFallback, fallback ? 1 : 0) << instrument;
        EXPECT_EQ(builder.mProduct > 0, !fallback) << instrument;
    }
}

TEST(UIBuilderRegistry, TheTableTagsHaveDistinctKeysAndEachRowAnswersItsOwnTag)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::ifstream in(kUIBuilderData + "uibuilder/registry_tags.txt");
    std::vector<std::string> tags;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            tags.push_back(line);
    ASSERT_EQ(tags.size(), 236u);
    std::set<uint64_t> keys;
    for (const std::string& tag : tags)
        keys.insert(TagKey(tag));
    // A set drops equal values, so equal sizes mean that no two tags share a key. A collision
    // would let one tag be answered by another tag's row.
    EXPECT_EQ(keys.size(), tags.size()) << "two tags share a key";

    // Only tags of the table reach a row, and every row built is one of the rows written.
    SmartComponent root("root");
    FallbackBuilder builder(nullptr, nullptr, &root, 0);
    XmlFixture xml(R"(<e title="t"/>)");
    std::set<std::string> answered;
    for (const std::string& tag : tags)
    {
        bool children = true;
        std::unique_ptr<SmartComponent> made(builder.CreateComponent(xml.Root(), tag, "t", children));
        if (made != nullptr)
            answered.insert(tag);
    }
    // An exact list: a new row for a tag of the file has to be added here, and a row that stops
    // answering shows up as well. With 8 of the 236 tags answered, the check below expects 228
    // requests to the product.
    EXPECT_EQ(answered, (std::set<std::string>{"label", "smartcomponent", "tuto_title", "smartcomponentover",
                                               "smartcomponentmousegroup", "dropcomponentmousegroup", "cpumeter",
                                               "modulation_drag_source_display"}));
    // Every other tag, the legacy ones among them, falls back to the product.
    EXPECT_EQ(builder.mProduct, static_cast<int>(tags.size() - answered.size())) << "the others fall back";
}

TEST(UIBuilderLookups, TheMidiManagerMustConfirmSixteenChannelsOf130Controllers)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    std::vector<std::pair<int, int>> asked;
    // Makes a checker with a fixed answer that notes what it was asked. The inner function copies
    // "linked", a parameter that is gone once this one returns, and refers to "asked", which lasts
    // for the whole test.
    const auto answer = [&](bool linked)
    {
        return [&asked, linked](int channels, int controllers)
        {
            asked.emplace_back(channels, controllers);
            return linked;
        };
    };
    EXPECT_NO_THROW(TestBuilder(nullptr, nullptr, &root, 0, answer(true)));
    try
    {
        TestBuilder refused(nullptr, nullptr, &root, 0, answer(false));
        ADD_FAILURE() << "constructed";
    }
    catch (const CException& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side", 0),
                  0u)
            << e.what();
    }
    // One question for each of the two constructions with a checker, with the same numbers
    // whatever the answer was.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{16, 130}, {16, 130}}));
    EXPECT_NO_THROW(TestBuilder(nullptr, nullptr, &root, 0)) << "no manager, no check";
}

// A key starts at 5381 and for each byte is multiplied by 33, then the byte is added. Table rows
// are found by these keys, so a change in the arithmetic changes them all.
TEST(UIBuilderRegistry, TagKeysAreSignedByteDjb2)
{
    // Checked at compile time, so TagKey() has to stay constexpr. The value needs more than 32
    // bits: a key cut to 32 would not match.
    static_assert(TagKey("label") == 0x310fd835a5ull);
    // The two bytes count as -61 and -87: 5381 * 33 - 61 = 177512, and 177512 * 33 - 87 = 5857809,
    // which is 0x596211. Read as unsigned bytes they would give another key, so the sign must not
    // depend on the platform's char.
    EXPECT_EQ(TagKey("\xc3\xa9"), 0x596211ull) << "bytes above 127 count as negative";
    EXPECT_NE(TagKey("Led"), TagKey("led"));
    EXPECT_EQ(TagKey(""), 5381ull);
}

TEST(UIBuilderLookups, TheUsedComponentsFileLiesBesideTheGuiFile)
{
    // Only the last extension is cut off, so "main.gui.xml" keeps "main.gui". Backslashes come
    // back as slashes, a name without an extension is used whole, and a bare file name gets "./"
    // as its folder.
    for (const auto& [gui, expected] : {std::pair{"/res/gui/main_gui.xml", "/res/gui/usedcomponents_main_gui.csv"},
                                        {"C:\\res\\gui\\main.gui.xml", "C:/res/gui/usedcomponents_main.gui.csv"},
                                        {"/res/gui/plain", "/res/gui/usedcomponents_plain.csv"},
                                        {"main_gui.xml", "./usedcomponents_main_gui.csv"}})
        EXPECT_EQ(UIBuilder::UsedComponentsFilePath(gui), expected) << gui;
}

/// A GUI file in its own folder; its included files come from the test data.
class UIBuilderUsedTags : public UIBuilderRoad
{
protected:
    // Builds a document given as text with the recording of tags switched on. The flag is set on
    // the new builder before BuildUI, as the tags are collected during the build. The text is
    // written into the temporary tree, where the used-components file will then lie beside it.
    bool BuildCollecting(const std::string& text, uint32_t slot = 0)
    {
        mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, slot);
        mBuilder->SetDebugFlags(4);
        return mBuilder->BuildUI(mTree.Touch("gui.xml", text), "", "", false, nullptr);
    }
    // Returns an empty string when the file cannot be opened, so comparing with the expected tags
    // also fails for a file that was not written.
    std::string Recorded(const std::string& name) const
    {
        std::ifstream in(mTree.Path(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Empties the root while the builder and the temporary tree still exist; the members are
    // destroyed only after TearDown.
    void TearDown() override { mRoot.DeleteAllChildren(); }

    TempTree mTree;
};

TEST_F(UIBuilderUsedTags, TheFileBesideTheGuiHoldsTheTagsOfBothBuilds)
{
    // The documents are copied into the temporary tree first, because the record is written beside
    // the GUI file and would otherwise land in the test data.
    const auto copy = [this](const std::string& name)
    {
        std::ifstream in(kUIBuilderData + "uibuilder/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return mTree.Touch(name, text.str());
    };
    LogCapture log({"description"});
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    mBuilder->SetDebugFlags(4);
    ASSERT_TRUE(mBuilder->BuildUI(copy("basic.xml"), "", "", false, nullptr)) << mBuilder->GetLastError();
    mRoot.DeleteAllChildren();
    // The same builder is used twice here, so its registry has to be emptied along with the root:
    // it still names the components of the first build. The used tags are left alone, since
    // carrying them over is what the test checks.
    mBuilder->GetShared().mComponents.clear();
    EXPECT_FALSE(mBuilder->BuildUI(copy("unknown.xml"), "", "", false, nullptr));
    EXPECT_TRUE(log.HasMessage("description", CLog::kNotice,
                               "Record all used components on file " + mTree.Path("usedcomponents_unknown.csv")));
    // Sorted, with a comma after the last tag as well. "nosuch" is listed although the build
    // failed on it, so a tag is recorded before its widget is made and the file is written for a
    // failed build too.
    EXPECT_EQ(Recorded("usedcomponents_unknown.csv"), "nosuch,smartcomponent,xmlfile_component,");
    EXPECT_EQ(Recorded("usedcomponents_basic.csv"), "smartcomponent,xmlfile_component,");
}

TEST_F(UIBuilderUsedTags, PassedOverAndFileTagsAreRecordedAndTheGenericTagAsWhatItResolvesTo)
{
    ASSERT_TRUE(BuildCollecting(R"(<rootnode><components x="0" y="0" w="PW" h="PH">
  <component title="bare" x="0" y="0" w="1" h="1"/>
  <component title="styled" component="smartcomponentover" x="0" y="0" w="1" h="1"/>
  <graphics/><multiple_params/><input-submenu/><output-submenu/><submenu/><signals/><point/><content/>
  <lookandfeel/><project-save-popup/>
  <xmlfile_component title="plain" filename="uibuilder/plain.xml"/>
</components></rootnode>)"))
        << mBuilder->GetLastError();
    // A set, so a tag used several times appears once. The element titled "styled" is entered as
    // the "smartcomponentover" it names, and tags that build nothing, such as "point", are entered
    // as well.
    EXPECT_EQ(mBuilder->GetShared().mUsedTags,
              (std::set<std::string>{"content", "graphics", "input-submenu", "lookandfeel", "multiple_params",
                                     "output-submenu", "point", "project-save-popup", "signals", "smartcomponent",
                                     "smartcomponentover", "submenu", "xmlfile_component"}))
        << "\"component\" itself is never recorded";
}

TEST_F(UIBuilderUsedTags, AFileThatCannotBeWrittenIsLoggedAndTheBuildGoesOn)
{
    LogCapture log({"description"});
    // The switch affects atomic writes in the whole process. The build result is therefore stored
    // first and the switch set back right after the call, before a check is made.
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kCreateFailed); // a read-only folder
    const bool built = BuildCollecting(
        R"(<rootnode><components x="0" y="0" w="PW" h="PH"><smartcomponent title="a" x="0" y="0" w="1" h="1"/></components></rootnode>)");
    SetAtomicWriteFailureForTesting(AtomicWriteResult::kDone);
    EXPECT_TRUE(built) << mBuilder->GetLastError();
    EXPECT_NE(mBuilder->FindComponent("a"), nullptr);
    EXPECT_TRUE(log.HasLocatedMessage("description", CLog::kError, "WriteUsedComponentsFile",
                                      "Could not write the used-components file " + mTree.Path("usedcomponents_gui.csv")));
    EXPECT_FALSE(std::filesystem::exists(mTree.Path("usedcomponents_gui.csv")));
}

TEST_F(UIBuilderUsedTags, ASlotGuiLeavesTheMacroAndTutorialViewFilesUnreadForAPlaceholder)
{
    // The two file components name generated files that the test data does not hold. A build that
    // opens them must fail, which makes reading or not reading visible in the result.
    const std::string gui = R"(<rootnode><components x="0" y="0" w="PW" h="PH">
  <smartcomponent title="holder" x="0" y="0" w="50" h="50">
    <xmlfile_component title="macros" filename="gui_xml/gui-macro-generated.xml"/>
    <xmlfile_component title="tutorial view" filename="gui_xml/gui-tuto-instrument-view-generated.xml"/>
  </smartcomponent>
</components></rootnode>)";
    // Neither file exists: the main GUI, which opens them, fails on the first.
    EXPECT_FALSE(BuildCollecting(gui));
    EXPECT_NE(mBuilder->GetLastError().find("gui_xml/gui-macro-generated.xml not found"), std::string::npos)
        << mBuilder->GetLastError();
    mRoot.DeleteAllChildren();

    ASSERT_TRUE(BuildCollecting(gui, 2)) << mBuilder->GetLastError();
    SmartComponent* holder = mBuilder->FindComponent("holder");
    ASSERT_NE(holder, nullptr);
    // The holder keeps two lists: its JUCE children, empty here, and its declared children, where
    // GetChild() finds the placeholders. Code that walks only the JUCE children does not meet
    // them.
    EXPECT_EQ(holder->getNumChildComponents(), 0) << "no JUCE child";
    for (const char* title : {"macros", "tutorial view"})
    {
        SmartComponent* placeholder = holder->GetChild(title, false);
        ASSERT_NE(placeholder, nullptr) << title;
        // typeid compares the exact class, whereas a dynamic_cast would also accept a subclass.
        EXPECT_EQ(typeid(*placeholder), typeid(SmartComponent)) << title;
        EXPECT_EQ(mBuilder->FindComponent(title), nullptr) << title << " is not registered";
    }
}

/// A GUI document given as text, in its own folder; its included files come from the test data.
class UIBuilderIncludes : public UIBuilderRoad
{
protected:
    // Like Build(), but for a document written in the test. Errors in the document itself are
    // therefore filed under the path in the temporary tree, while those in included files keep the
    // name from the filename attribute.
    bool BuildText(const std::string& text, uint32_t slot = 0)
    {
        mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, slot);
        return mBuilder->BuildUI(mTree.Touch("gui.xml", text), "", "", false, nullptr);
    }
    void TearDown() override { mRoot.DeleteAllChildren(); }

    TempTree mTree;
};

TEST_F(UIBuilderIncludes, TheLastErrorNamesAStyleOrTemplateFileAsWrittenAndThenTheIncluderAgain)
{
    const std::string gui = mTree.Path("gui.xml");
    // In the last row both included files are read without error and the failure comes from the
    // style after them. The error has to name gui.xml again, so the current file is put back once
    // an include is finished.
    const std::pair<const char*, std::string> cases[] = {
        {R"(<predef-xml-file filename="uibuilder/nosuch_styles.xml"/>)",
         "uibuilder/nosuch_styles.xml : template-xml-file: File uibuilder/nosuch_styles.xml not found"},
        {R"(<template-xml-file filename="uibuilder/nosuch_templates.xml"/>)",
         "uibuilder/nosuch_templates.xml : template-xml-file: File uibuilder/nosuch_templates.xml not found"},
        {R"(<template-xml-file filename="uibuilder/instrument_gui.xml"/>)",
         "uibuilder/instrument_gui.xml : template-xml-file: No node templates found"},
        // An included file has the document's syntax version and a root element.
        {R"(<predef-xml-file filename="uibuilder/version2.xml"/>)",
         "uibuilder/version2.xml : The file has an incompatible syntax version.\n  " + gui +
             " uses version 1.\n  uibuilder/version2.xml uses version 2.\n"},
        {R"(<template-xml-file filename="uibuilder/version2.xml"/>)",
         "uibuilder/version2.xml : The file has an incompatible syntax version.\n  " + gui +
             " uses version 1.\n  uibuilder/version2.xml uses version 2.\n"},
        {R"(<predef-xml-file filename="uibuilder/noroot.xml"/>)",
         "uibuilder/noroot.xml : File " + kUIBuilderData + "uibuilder/noroot.xml has no root node."},
        {R"(<predef-xml-file filename="uibuilder/styles_file.xml"/><template-xml-file filename="uibuilder/templates_file.xml"/>
            <predefined-style title="A:Nope"/>)",
         gui + " : Style    Nope not found in predefined styles so A can't inherits from"},
    };
    for (const auto& [shared, error] : cases)
    {
        SCOPED_TRACE(shared);
        EXPECT_FALSE(BuildText(std::string("<rootnode><sharedcomponents>") + shared +
                               R"(</sharedcomponents><components x="0" y="0" w="PW" h="PH"/></rootnode>)"));
        ExpectLocatedText(mBuilder->GetLastError(), "[XML] Error on parse file " + error, kBuilderSource);
    }
}

// The same document fails for the main GUI and builds for a slot. The template is defined in the
// toolbar file and used after it: the main build has dropped it by then, the slot build still
// holds it.
TEST_F(UIBuilderIncludes, AnIncludedFilesTemplatesEndWithItUnlessASlotGuiStopsBeforeItsActions)
{
    const std::string gui = R"(<rootnode><components x="0" y="0" w="PW" h="PH">
  <xmlfile_component title="toolbar" filename="gui_xml/gui-toolbar-generated.xml"/>
  <template:filecell/>
</components></rootnode>)";
    EXPECT_FALSE(BuildText(gui));
    EXPECT_NE(mBuilder->GetLastError().find(
                  " : template: invalid id: 'filecell' not found in the component template map"),
              std::string::npos)
        << mBuilder->GetLastError();
    // The included file was built completely before the template lookup failed, so this failure
    // concerns the end of the templates and not the reading of the file.
    EXPECT_NE(mBuilder->FindComponent("toolbar child"), nullptr);
    mRoot.DeleteAllChildren();

    ASSERT_TRUE(BuildText(gui, 1)) << mBuilder->GetLastError();
    EXPECT_NE(mBuilder->FindComponent("from_template"), nullptr);
}

TEST_F(UIBuilderIncludes, TheDocumentsTemplatesEndWithIt)
{
    ASSERT_TRUE(BuildText(R"(<rootnode>
  <templates><template id="cell"><smartcomponent title="made" x="0" y="0" w="4" h="4"/></template></templates>
  <components x="0" y="0" w="PW" h="PH"><template:cell/></components>
</rootnode>)"))
        << mBuilder->GetLastError();
    EXPECT_NE(mBuilder->FindComponent("made"), nullptr) << "the template served the document";
    // The map is emptied at the end of the build, while the components made from the templates
    // stay in the tree.
    EXPECT_TRUE(mBuilder->GetShared().mComponentTemplates.empty());
}

// For a slot the file component becomes a placeholder among the holder's declared children. The
// real component of the same name comes second, and the name lookup takes the first match, so the
// registry ends up with the placeholder.
TEST_F(UIBuilderIncludes, TheFirstDeclaredChildOfANameIsTheOneRegistered)
{
    ASSERT_TRUE(BuildText(R"(<rootnode><components x="0" y="0" w="PW" h="PH">
  <smartcomponent title="holder" x="0" y="0" w="50" h="50">
    <xmlfile_component title="macros" filename="gui_xml/gui-macro-generated.xml"/>
    <smartcomponent title="macros" x="1" y="2" w="3" h="4"/>
  </smartcomponent>
</components></rootnode>)",
                          2))
        << mBuilder->GetLastError();
    SmartComponent* holder = mBuilder->FindComponent("holder");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getNumChildComponents(), 1);
    SmartComponent* registered = mBuilder->FindComponent("macros");
    EXPECT_EQ(registered, holder->GetChild("macros", false));
    EXPECT_NE(registered, holder->getChildComponent(0)) << "the placeholder, not the new component";
    // The placeholder is declared to the holder but is not a JUCE child, so it has no parent
    // component. The single JUCE child of the holder is the second "macros".
    EXPECT_EQ(registered->getParentComponent(), nullptr);
}

// PW and PH are taken from the root only when it stands alone. With a parent they stay 0, although
// the root is still 300 by 200. The unknown style halts the build early enough to see the values
// before the components element is handled.
TEST_F(UIBuilderIncludes, ARootThatHasAParentLeavesPWAndPHAtTheirReset)
{
    // The components element's style is unknown: the build stops before its attributes are read.
    const std::string gui = R"(<rootnode><components predefined-style="nosuch" x="0" y="0" w="PW" h="PH"/></rootnode>)";
    for (const bool parented : {false, true})
    {
        SCOPED_TRACE(parented ? "parented" : "alone");
        juce::Component outer;
        outer.setSize(50, 40);
        if (parented)
            outer.addChildComponent(mRoot);
        EXPECT_FALSE(BuildText(gui));
        // Takes the root out again before "outer" goes at the end of the round. Being added as a
        // child did not hand over ownership: mRoot still belongs to the fixture.
        outer.removeChildComponent(&mRoot);
        ExpectLocatedText(mBuilder->GetLastError(), "[XML] Error on parse file " + mTree.Path("gui.xml") +
                                                        " : Style nosuch not existing",
                          kBuilderSource);
        const ConstantsTable& constants = mBuilder->GetShared().mDoubleConstants;
        EXPECT_EQ(constants.at("PW"), parented ? 0.0 : 300.0);
        EXPECT_EQ(constants.at("PH"), parented ? 0.0 : 200.0);
    }
}
// Each document has a fault that could be noticed at more than one step. The expected error and
// the state left behind pin down which step comes first.
TEST_F(UIBuilderIncludes, ComponentFailuresComeAtTheirStep)
{
    struct Case
    {
        const char* components;
        const char* error;
        const char* location;
        // Optional: rows without a further check give null, which makes an empty function, and the
        // loop tests for that before calling.
        std::function<void(UIBuilder&)> check;
    };
    const Case cases[] = {
        // The second "a" is attached to its own parent before its name is found taken.
        {R"(<smartcomponent title="p" x="0" y="0" w="50" h="50"><smartcomponent title="a" x="0" y="0" w="5" h="5"/></smartcomponent>
            <smartcomponent title="q" x="0" y="0" w="50" h="50"><smartcomponent title="a" x="1" y="1" w="5" h="5"/></smartcomponent>)",
         "Component a already found.", kBuilderSource,
         [](UIBuilder& builder)
         {
             SmartComponent* p = builder.FindComponent("p");
             SmartComponent* q = builder.FindComponent("q");
             ASSERT_NE(q, nullptr);
             EXPECT_EQ(builder.FindComponent("a"), p->GetChild("a", false)) << "the first keeps the name";
             ASSERT_EQ(q->getNumChildComponents(), 1);
             EXPECT_EQ(q->getChildComponent(0)->getName(), "a");
             // Attaching and declaring come before registering. When the duplicate name is
             // refused, the second "a" is therefore already a full child of q; only the registry
             // does not know it.
             EXPECT_EQ(q->GetChild("a", false), q->getChildComponent(0)) << "a declared child of its parent";
         }},
        // A component file with children fails before it is looked for.
        {R"(<xmlfile_component title="w" filename="uibuilder/nosuch_component.xml"><smartcomponent title="x"/></xmlfile_component>)",
         "XML File component w Should not have children",
         "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::BuildXMLFileComponentNode", nullptr},
        // The generic element's style is looked up before its empty "component" is seen.
        {R"(<component title="g" predefined-style="nosuch" component="" x="0" y="0" w="1" h="1"/>)",
         "Style nosuch not existing", kBuilderSource, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.components);
        LogCapture log({"gui"});
        mRoot.DeleteAllChildren();
        EXPECT_FALSE(BuildText(std::string(R"(<rootnode><components x="0" y="0" w="PW" h="PH">)") + c.components +
                               "</components></rootnode>"));
        ExpectLocatedText(mBuilder->GetLastError(),
                          "[XML] Error on parse file " + mTree.Path("gui.xml") + " : " + c.error, c.location);
        // This line is logged when a component file is read, so its absence shows that all three
        // failures came before that. In the second case the missing file is not even reported.
        EXPECT_FALSE(log.Contains("Read xmlfilecomponent"));
        if (c.check)
            c.check(*mBuilder);
    }
}

TEST_F(UIBuilderIncludes, AFileComponentReadsItsOwnAttributesAndKeepsItsDepth)
{
    constexpr const char* kNode = "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::BuildComponentNode";
    constexpr const char* kRequired = "jucecorvanelib\\src\\Utils/XMLUtils";
    const std::string gui = mTree.Path("gui.xml");
    struct Case
    {
        const char* styles;  // the document's predefined styles
        const char* element; // built at depth 1, inside "holder"
        std::string error;   // the last error before its location
        const char* location;
    };
    const Case cases[] = {
        // The file's components are built at the depth of the element, wrapped or not.
        {"", R"(<xmlfile_component title="f" filename="uibuilder/file_unknown_wrapped.xml"/>)",
         "uibuilder/file_unknown_wrapped.xml : [XML]     (1) Node not existing nosuch title = c", kNode},
        {"", R"(<xmlfile_component title="f" filename="uibuilder/file_unknown_bare.xml"/>)",
         "uibuilder/file_unknown_bare.xml : [XML]     (1) Node not existing nosuch title = c", kNode},
        // "title" and "filename" are the element's own, never its style's.
        {"", R"(<xmlfile_component filename="uibuilder/plain.xml"/>)",
         gui + " : Attribute (title) required not defined", kRequired},
        {"", R"(<xmlfile_component title="f"/>)", gui + " : Attribute (filename) required not defined", kRequired},
        {R"(<predefined-style title="Titled" filename="uibuilder/plain.xml"/>)",
         R"(<xmlfile_component predefined-style="Titled" filename="uibuilder/plain.xml"/>)",
         gui + " : Attribute (title) required not defined", kRequired},
        {R"(<predefined-style title="Filed" filename="uibuilder/plain.xml"/>)",
         R"(<xmlfile_component title="f" predefined-style="Filed"/>)",
         gui + " : Attribute (filename) required not defined", kRequired},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        mRoot.DeleteAllChildren();
        // "holder" is at depth 0, so the element under test is at depth 1. The wrapped and the
        // bare file both report "(1)", so neither the file nor its outer components element adds a
        // level.
        EXPECT_FALSE(BuildText(std::string("<rootnode><predefined-styles>") + c.styles +
                               R"(</predefined-styles><components x="0" y="0" w="PW" h="PH">)"
                               R"(<smartcomponent title="holder" x="0" y="0" w="50" h="50">)" +
                               c.element + "</smartcomponent></components></rootnode>"));
        ExpectLocatedText(mBuilder->GetLastError(), "[XML] Error on parse file " + c.error, c.location);
        // plain.xml holds this component, and several rows name that file in a style or on the
        // element. Its absence shows that the missing attribute is noticed before the file is
        // built.
        EXPECT_EQ(mBuilder->FindComponent("plain child"), nullptr);
    }
}

// With a false clock the times become exact numbers, which allows comparing the whole map instead
// of checking for plausible values.
TEST_F(UIBuilderRoad, ATagsTimeLeavesOutItsChildrenAndAddsUpOverItsComponents)
{
    // Each reading of the clock is 15 ticks (1.5 microseconds) after the one before it, so every
    // timed stretch counts 1 microsecond: two per component, whatever it holds.
    int64_t now = 0;
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    // Ten ticks make a microsecond, so a stretch of 15 ticks is cut to 1. Cutting is done for each
    // stretch: two stretches for one component add up to 2, while 30 ticks cut once would give 3.
    mBuilder->SetTickSource([&now] { return now += 15; });
    XmlFixture tree(R"(<components>
  <smartcomponent title="p" x="0" y="0" w="50" h="50">
    <label title="a" x="0" y="0" w="5" h="5"/>
    <label title="b" x="5" y="0" w="5" h="5"/>
  </smartcomponent>
</components>)");
    // Called directly and not through BuildUI, so only the nodes of this tree are built and timed.
    ASSERT_TRUE(mBuilder->BuildChildNodes(tree.Root(), &mRoot, 0));
    // Two labels with two stretches each give 4; the one smartcomponent gives 2. Had the time of
    // its children been included, its figure would be larger than that of an empty one.
    EXPECT_EQ(mBuilder->GetComponentBuildTimes(),
              (std::map<std::string, uint32_t>{{"label", 4}, {"smartcomponent", 2}}));
    mRoot.DeleteAllChildren();
}

TEST_F(UIBuilderRoad, AComponentFileIsLoggedAndTimedAsAWhole)
{
    LogCapture log({"gui", "timing"});
    ASSERT_TRUE(Build("uibuilder/basic.xml")) << mBuilder->GetLastError();
    for (const char* file : {"uibuilder/panel.xml", "uibuilder/plain.xml"})
        EXPECT_TRUE(log.HasMessage("gui", CLog::kInfo, std::string("Read xmlfilecomponent ") + file)) << file;
    const std::vector<std::string> lines = log.Lines();
    for (const char* title : {"panel", "plain"})
    {
        // The milliseconds vary, so a pattern is matched instead of a fixed text. It demands " : "
        // right after the title and the end of the line after "ms", and exactly one line may match
        // for each title.
        const std::regex timed(std::string(R"(\| timing +\| info +\| XML File component )") + title +
                               R"( : [0-9]+ ms\n?$)");
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return std::regex_search(line, timed); }),
                  1)
            << title;
    }
    mRoot.DeleteAllChildren();
}
} // namespace
