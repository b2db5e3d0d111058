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

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

class UIBuilderRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
        mRoot.setSize(300, 200);
    }

    bool Build(const std::string& file, uint32_t slot = 0)
    {
        mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, slot);
        return mBuilder->BuildUI(kUIBuilderData + file, "", "", false, nullptr);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    std::unique_ptr<TestBuilder> mBuilder;
};

TEST_F(UIBuilderRoad, BuildsTheTreeWithLayoutConstantsAndIncludedFiles)
{
    ASSERT_TRUE(Build("uibuilder/basic.xml")) << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->GetLastError(), "");
    EXPECT_EQ(mBuilder->GetCurrentFile(), "");
    EXPECT_EQ(mBuilder->mPrepared, 1);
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
    EXPECT_EQ(mBuilder->FindComponent("View Component"), &mRoot);
    EXPECT_EQ(mBuilder->FindComponent("plain"), nullptr) << "a components element without attributes has no wrapper";
    EXPECT_EQ(mBuilder->FindComponent("inner")->getParentComponent(), mBuilder->FindComponent("left"));
    EXPECT_EQ(mBuilder->FindComponent("panel child")->getParentComponent(), mBuilder->FindComponent("panel"));
    EXPECT_EQ(mBuilder->GetComponentBuildTimes().count("smartcomponent"), 1u);
}

TEST_F(UIBuilderRoad, FailuresGiveTheLastErrorAndKeepWhatWasBuilt)
{
    struct Case
    {
        const char* file;
        std::string lastError;
        const char* kept; // a component built before the failure, or null
    };
    const std::string parse = "[XML] Error on parse file ";
    const Case cases[] = {
        {"uibuilder/empty.xml", parse + "uibuilder/empty.xml : Node (rootnode) required not defined ", nullptr},
        {"uibuilder/nocomponents.xml", parse + "uibuilder/nocomponents.xml : Node (components) required not defined ",
         nullptr},
        {"uibuilder/unknown.xml", parse + "uibuilder/unknown.xml : [XML]         (2) Node not existing nosuch title = c",
         "b"},
        {"uibuilder/duplicate.xml", parse + "uibuilder/duplicate.xml : Component a already found.", "a"},
        {"uibuilder/titlestyle.xml",
         parse + "uibuilder/titlestyle.xml : smartcomponent: Attribute (title) required not defined. Parent: root",
         nullptr},
        {"uibuilder/filechild.xml", parse + "uibuilder/filechild.xml : XML File component w Should not have children",
         nullptr},
        {"uibuilder/generic_empty.xml",
         parse + "uibuilder/generic_empty.xml : Use of generic component tag <component/> but \" component\" attribute "
                 "is left empty.",
         nullptr},
        {"uibuilder/version.xml",
         parse + "uibuilder/version2.xml : The file has an incompatible syntax version.\n  uibuilder/version.xml uses "
                 "version 1.\n  uibuilder/version2.xml uses version 2.\n",
         nullptr},
        {"uibuilder/self.xml",
         parse + "uibuilder/self.xml : Included file uibuilder/self.xml includes itself: uibuilder/self.xml > "
                 "uibuilder/self.xml",
         nullptr},
        {"uibuilder/cycle_a.xml",
         parse + "uibuilder/cycle_b.xml : Included file uibuilder/cycle_a.xml includes itself: uibuilder/cycle_a.xml > "
                 "uibuilder/cycle_b.xml > uibuilder/cycle_a.xml",
         nullptr},
        {"uibuilder/broken.xml", parse + "uibuilder/broken.xml : Failed to parse file: ", nullptr},
        {"uibuilder/badelement.xml", parse + "uibuilder/badelement.xml : predefined-styles    - Node not existing    style",
         nullptr},
        {"uibuilder/badconstant.xml",
         parse + "uibuilder/badconstant.xml : In string \"${NOPE}\", constant not found: NOPE", "before"},
        {"uibuilder/badcolour.xml", parse + "uibuilder/badcolour.xml : Attribute color malformed notacolour", "before"},
        {"uibuilder/badimage.xml",
         parse + "uibuilder/badimage.xml : Can't find background image nosuch.png for component pictured", "before"},
        {"uibuilder/badfont.xml", parse + "uibuilder/badfont.xml : Font nosuch.ttf not existing on folder fonts/",
         "before"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        LogCapture log({"gui"});
        mRoot.DeleteAllChildren();
        EXPECT_FALSE(Build(c.file));
        // The exception's text ends with its thrower's location.
        EXPECT_EQ(mBuilder->GetLastError().rfind(c.lastError, 0), 0u) << mBuilder->GetLastError();
        EXPECT_TRUE(log.HasMessage("gui", CLog::kError, mBuilder->GetLastError()));
        EXPECT_EQ(mBuilder->GetCurrentFile(), "");
        if (c.kept != nullptr)
        {
            EXPECT_NE(mBuilder->FindComponent(c.kept), nullptr);
        }
    }
}

TEST_F(UIBuilderRoad, MissingEmptyAndBrokenFiles)
{
    {
        LogCapture log({"gui"});
        EXPECT_FALSE(Build("uibuilder/none.xml"));
        EXPECT_EQ(mBuilder->GetLastError(), "[XML] File not existing " + kUIBuilderData + "uibuilder/none.xml");
        EXPECT_EQ(mBuilder->mPrepared, 0) << "no preparation without a file";
    }
    {
        LogCapture log({"gui"});
        EXPECT_FALSE(Build("uibuilder/empty.xml"));
        EXPECT_TRUE(log.Contains(" Error on opening XML document " + kUIBuilderData + "uibuilder/empty.xml"));
        EXPECT_EQ(mBuilder->mPrepared, 1);
    }
    {
        LogCapture log({"gui"});
        EXPECT_FALSE(Build("uibuilder/stray.xml"));
        EXPECT_TRUE(log.Contains(" Error parsing the XML document, you might have too many closing brackets " + kUIBuilderData +
                                 "uibuilder/stray.xml"));
        EXPECT_EQ(mBuilder->GetLastError().rfind("[XML] Error on parse file uibuilder/stray.xml : Failed to parse file: ", 0),
                  0u)
            << mBuilder->GetLastError();
    }
}

TEST_F(UIBuilderRoad, OverridePathAndGivenComponents)
{
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    EXPECT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/empty.xml", "", kUIBuilderData + "uibuilder/basic.xml", false, nullptr))
        << "the GUI file must exist but the override is read";
    EXPECT_NE(mBuilder->FindComponent("left"), nullptr);
    EXPECT_FALSE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/none.xml", "", kUIBuilderData + "uibuilder/basic.xml", false, nullptr));

    mRoot.DeleteAllChildren();
    XmlFixture given(R"(<components x="0" y="0" w="PW" h="PH"><smartcomponent title="given" x="0" y="0" w="CELL" h="1"/></components>)");
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    ASSERT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/sections.xml", "", "", false, given.Root())) << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->FindComponent("given")->getWidth(), 20) << "the document's constants are read";
    EXPECT_EQ(mBuilder->FindComponent("cell_small"), nullptr) << "the document's components are not";
}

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
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("deep_gui_" + std::to_string(getpid()) + ".xml");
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

    XmlDom dom;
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
        parent = CreateXmlNode(dom, "smartcomponent", parent);
        AppendXmlAttribute(dom, parent, "title", "c" + std::to_string(level));
        place(parent);
    }
    mRoot.DeleteAllChildren();
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    EXPECT_FALSE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/sections.xml", "", "", false, components));
    EXPECT_NE(mBuilder->GetLastError().find("Components nested deeper than " + std::to_string(kMaxComponentDepth) +
                                            " levels at smartcomponent title = c" + std::to_string(kMaxComponentDepth)),
              std::string::npos)
        << mBuilder->GetLastError();
    EXPECT_NE(mBuilder->FindComponent("c" + std::to_string(kMaxComponentDepth - 1)), nullptr)
        << "what was built before the cap stays";
}

TEST_F(UIBuilderRoad, RootSizeAndTimingReport)
{
    mRoot.setSize(0, 0);
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 2);
    EXPECT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/version2.xml", "", "", false, nullptr)) << mBuilder->GetLastError();
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 5, 5)) << "a 0 x 0 root leaves PW and PH at 0";
    EXPECT_TRUE(mBuilder->GetShared().mParsedConstantReferences);

    LogCapture log({"timing"});
    mRoot.setSize(300, 200);
    ASSERT_TRUE(Build("uibuilder/basic.xml"));
    const std::vector<std::string> lines = log.Lines();
    std::vector<std::string> order;
    for (const std::string& line : lines)
        for (const char* key : {"[smartcomponent] BuildUI", "[CONSTANTS]", "[COMPONENTS+ACTIONS]", "[IMAGES]",
                                "[XML] Parse file OK. (7 Components)"})
            if (line.find(key) != std::string::npos)
                order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"[smartcomponent] BuildUI", "[CONSTANTS]", "[COMPONENTS+ACTIONS]",
                                               "[IMAGES]", "[XML] Parse file OK. (7 Components)"}));
    EXPECT_TRUE(log.Contains("[IMAGES] BuildUI Loading time : " +
                             std::to_string(CorvaneImageManager::GetInstance().GetLoadTime() / 1000) + " ms."));
}

/// A widget that draws the view's OpenGL background.
class Backdrop : public SmartComponent, public IOpenGLBackground
{
public:
    using SmartComponent::SmartComponent;
    void DrawOpenGLBackground() override {}
};

class BackdropBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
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
    const std::string gui((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto build = [&](const std::string& background, uint32_t slot)
    {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("glbackground_" + std::to_string(::getpid()) + ".xml")).string();
        std::string text = gui;
        text.replace(text.find("\"BG\""), 4, "\"" + background + "\"");
        std::ofstream(path) << text;
        ViewComp view("DEVAZ_VIEW_COMP");
        view.setSize(100, 100);
        BackdropBuilder builder(nullptr, nullptr, &view, slot);
        EXPECT_TRUE(builder.BuildUI(path, "", "", false, nullptr)) << builder.GetLastError();
        std::filesystem::remove(path);
        IOpenGLBackground* found = view.GetOpenGLBackground();
        const bool isBackdrop = found != nullptr && found == dynamic_cast<IOpenGLBackground*>(builder.FindComponent("backdrop"));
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
    asked.clear();
    builder.SetCachedComponentCheck([](std::size_t index, SmartComponent& component) {
        asked.push_back(index);
        return dynamic_cast<Backdrop*>(&component) != nullptr;
    });
    ASSERT_TRUE(builder.BuildUI(kUIBuilderData + "uibuilder/browser_cache.xml", "", "", false, nullptr))
        << builder.GetLastError();
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 3})) << "asked for the components that exist, in cache order";
    EXPECT_EQ(builder.GetCachedBrowserComponent(0), nullptr) << "ToolbarPreset is of another class";
    EXPECT_EQ(builder.GetCachedBrowserComponent(1), builder.FindComponent("searchbar"));
    EXPECT_NE(builder.GetCachedBrowserComponent(1), nullptr);
    EXPECT_EQ(builder.GetCachedBrowserComponent(2), nullptr) << "no All Sounds Button";
    EXPECT_EQ(builder.GetCachedBrowserComponent(3), builder.FindComponent("Toolbar_Preset_Lib"));
    EXPECT_EQ(builder.GetCachedBrowserComponent(4), nullptr) << "no Tags List";
    EXPECT_EQ(builder.GetCachedBrowserComponent(5), nullptr);

    // A cached place stays; the empty ones are looked up again.
    asked.clear();
    builder.CacheBrowserComponents();
    EXPECT_EQ(asked, (std::vector<std::size_t>{0}));

    BackdropBuilder unchecked(nullptr, nullptr, &mRoot, 0);
    mRoot.DeleteAllChildren();
    ASSERT_TRUE(unchecked.BuildUI(kUIBuilderData + "uibuilder/browser_cache.xml", "", "", false, nullptr));
    EXPECT_EQ(unchecked.GetCachedBrowserComponent(1), nullptr) << "without a check no class is known";
    mRoot.DeleteAllChildren();
}

TEST_F(UIBuilderRoad, ABuilderSetsUpTheSharedImageFolder)
{
    const TempTree tree;
    tree.MakeDir("Shared");
    Resources::GetInstance().SetResourcesFolder(tree.MakeDir("resources"));
    {
        TestBuilder builder(nullptr, nullptr, &mRoot, 0);
        EXPECT_EQ(CorvaneImageManager::GetInstance().GetSharedFolder(), tree.Path("resources/../Shared"));
    }
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    CorvaneImageManager::GetInstance().InitSharedFolder();
    EXPECT_NE(CorvaneImageManager::GetInstance().GetSharedFolder(), tree.Path("resources/../Shared"));
}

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
        float value = -1.0f;
        ASSERT_TRUE(recorder.GetNamedValue(label, unit, value)) << label;
        EXPECT_EQ(std::string(unit, 2), "ms") << label;
        EXPECT_GE(value, 0.0f) << label;
    }
    mRoot.DeleteAllChildren();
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

SmartComponent* CreateSelfBuilding(UIBuilder&, const XmlNode* element, const std::string& title, bool& buildChildren)
{
    (void)element;
    buildChildren = false;
    return new SelfBuilding(title);
}

TEST_F(UIBuilderRoad, CentresHalveTowardZeroAndASelfBuildingWidgetStillGetsTheAfterChildrenCall)
{
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    mBuilder->AddWidgetCreators({{"self-building", &CreateSelfBuilding}});
    ASSERT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/centres.xml", "", "", false, nullptr))
        << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->FindComponent("after a")->getPosition(), juce::Point<int>(12, 8)) << "10 + 5 / 2, 7 + 3 / 2";
    EXPECT_EQ(mBuilder->FindComponent("after b")->getX(), 23) << "20 + 7 / 2, not rounded";
    auto* self = dynamic_cast<SelfBuilding*>(mBuilder->FindComponent("self"));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->afterChildren, 1);
    EXPECT_EQ(mBuilder->FindComponent("never built"), nullptr);
    mRoot.DeleteAllChildren();
}

TEST_F(UIBuilderRoad, PassedOverTagsBuildNothingAndRaiseNothing)
{
    ASSERT_TRUE(Build("uibuilder/passed_over.xml")) << mBuilder->GetLastError();
    EXPECT_EQ(mBuilder->GetLastError(), "");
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

SmartComponent* CreatePassCounter(UIBuilder&, const XmlNode*, const std::string& title, bool&)
{
    return new PassCounter(title);
}

TEST_F(UIBuilderRoad, AfterLoadPassesRunOnlyWhenEverySectionBuilt)
{
    for (const auto& [file, built] : {std::pair{"uibuilder/passes_built.xml", true}, {"uibuilder/passes_failed.xml", false}})
    {
        SCOPED_TRACE(file);
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
        mBuilder->AddWidgetCreators({{"pass-counter", &CreatePassCounter}});
        EXPECT_EQ(mBuilder->BuildUI(kUIBuilderData + file, "", "", false, nullptr), built) << mBuilder->GetLastError();
        auto* counter = dynamic_cast<PassCounter*>(mBuilder->FindComponent("counted"));
        ASSERT_NE(counter, nullptr) << "kept after a failure";
        EXPECT_EQ(counter->afterLoad, built ? 1 : 0);
        EXPECT_EQ(counter->atTheEnd, built ? 1 : 0);
    }
    mRoot.DeleteAllChildren();
}

TEST_F(UIBuilderRoad, AnInstrumentResourcesNameAddsBothInstrumentRoots)
{
    const std::string gui = kUIBuilderData + "uibuilder/instrument_gui.xml";
    const auto [first, second] = UIBuilder::ComputeInstrumentResourceRoots(gui, "Harp");
    ASSERT_NE(first, second);
    LogCapture log({"gui", "init"});
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    EXPECT_TRUE(mBuilder->BuildUI(gui, "Harp", "", true, nullptr)) << mBuilder->GetLastError();
    EXPECT_TRUE(log.HasMessage("init", CLog::kNotice, "[BuildUI Slot] Sonarium : instrument_resources_path : " + first));
    const std::vector<std::string> roots = Resources::GetInstance().GetRoots();
    for (const std::string& expected : {first, second})
        EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [&](const std::string& root)
                                { return root == expected || root == expected + "/"; }))
            << expected;
    Resources::GetInstance().SetResourcesFolder(kUIBuilderData);
    mRoot.DeleteAllChildren();
}

TEST(UIBuilderLookups, ParamIdTextAndWidgetAttributes)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    TestBuilder builder(nullptr, nullptr, &root, 0);
    bool internal = false;
    EXPECT_EQ(builder.GetParamIdFromName("", "  42abc", internal), 42);
    EXPECT_EQ(builder.GetParamIdFromName("", "-7", internal), -7);
    EXPECT_THROW(builder.GetParamIdFromName("", "x9", internal), std::invalid_argument);
    EXPECT_THROW(builder.GetParamIdFromName("", "99999999999", internal), std::out_of_range);
    EXPECT_EQ(builder.GetShared().mParamIdResolver("", "12", internal), 12) << "the shared resolver is the builder's";

    EXPECT_EQ(builder.GetWidgetFromAttribute(nullptr, "dest", "node", false), nullptr);
    try
    {
        builder.GetWidgetFromAttribute(nullptr, "dest", "node", true);
        ADD_FAILURE();
    }
    catch (const std::exception& e)
    {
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
    EXPECT_EQ(builder.CreateFallbackWidget(nullptr, "t", flag), nullptr);
    EXPECT_TRUE(flag);
}

TEST(UIBuilderLookups, InstrumentResourceRoots)
{
    EXPECT_EQ(UIBuilder::ComputeInstrumentResourceRoots("C:/p/data/x/gui_xml/a/gui.xml", "Piano"),
              std::make_pair(std::string("C:\\p\\data\\x\\Piano\\resources"),
                             std::string("C:\\p\\data\\x\\Piano\\resources")))
        << "a base inside \"data\" gives one root twice";
    EXPECT_EQ(UIBuilder::ComputeInstrumentResourceRoots("/r/s/t/u/v/gui.xml", "Harp"),
              std::make_pair(std::string("\\r\\Harp\\resources"), std::string("\\r\\s\\t\\Harp\\resources")));
}

/// Counts who answered the registry's fallback.
class FallbackBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    SmartComponent* CreateProductWidget(const XmlNode*, const std::string& tag) override
    {
        ++mProduct;
        return tag == "fixture-widget" ? new SmartComponent("fixture") : nullptr;
    }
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
            std::unique_ptr<SmartComponent> made(builder.CreateComponent(xml.Root(), tag, "t", children));
            ASSERT_NE(made, nullptr) << tag;
            EXPECT_EQ(made->getName(), "t");
            EXPECT_TRUE(children);
        }
        EXPECT_NE(dynamic_cast<SmartComponentOver*>(std::unique_ptr<SmartComponent>(
                      builder.CreateComponent(xml.Root(), "smartcomponentover", "t", *std::make_unique<bool>(true)))
                      .get()),
                  nullptr);
        bool children = true;
        EXPECT_EQ(builder.CreateComponent(xml.Root(), "Label", "t", children), nullptr) << "tags are case-sensitive";
        EXPECT_EQ(builder.CreateComponent(xml.Root(), "", "t", children), nullptr);
        EXPECT_EQ(builder.mProduct, 2) << "no instrument name is instrument 73: the product's widgets";
        EXPECT_EQ(builder.mFallback, 0);
    }
    {
        // An instrument of the plain list falls back without asking the product.
        FallbackBuilder builder(nullptr, nullptr, &root, 1);
        builder.BuildUI(kUIBuilderData + "uibuilder/fixture_widget.xml", GetInstrumentName(47, true), "", false, nullptr);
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
    EXPECT_EQ(answered, (std::set<std::string>{"label", "smartcomponent", "tuto_title", "smartcomponentover",
                                               "smartcomponentmousegroup", "dropcomponentmousegroup", "cpumeter",
                                               "modulation_drag_source_display"}));
    // The two legacy tags give none here without asking the product.
    EXPECT_EQ(builder.mProduct, static_cast<int>(tags.size() - answered.size()) - 2) << "the others fall back";
}

TEST(UIBuilderLookups, TheMidiManagerMustConfirmSixteenChannelsOf130Controllers)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SmartComponent root("root");
    std::vector<std::pair<int, int>> asked;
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
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{16, 130}, {16, 130}}));
    EXPECT_NO_THROW(TestBuilder(nullptr, nullptr, &root, 0)) << "no manager, no check";
}

TEST(UIBuilderRegistry, TagKeysAreSignedByteDjb2)
{
    static_assert(TagKey("label") == 0x310fd835a5ull);
    EXPECT_EQ(TagKey("\xc3\xa9"), 0x596211ull) << "bytes above 127 count as negative";
    EXPECT_NE(TagKey("Led"), TagKey("led"));
    EXPECT_EQ(TagKey(""), 5381ull);
}

TEST_F(UIBuilderRoad, UsedComponentsFileHoldsBothBuildsUnderTheUserFolder)
{
    const std::filesystem::path tree = std::filesystem::temp_directory_path() /
                                       ("uibuilder_used_" + std::to_string(::getpid()));
    setenv("TESSARO_KNOWN_FOLDERS_ROOT", tree.c_str(), 1);
    mBuilder = std::make_unique<TestBuilder>(nullptr, nullptr, &mRoot, 0);
    mBuilder->SetDebugFlags(4);
    EXPECT_TRUE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/basic.xml", "", "", false, nullptr));
    mRoot.DeleteAllChildren();
    mBuilder->GetShared().mComponents.clear();
    EXPECT_FALSE(mBuilder->BuildUI(kUIBuilderData + "uibuilder/unknown.xml", "", "", false, nullptr));
    const std::string path = UIBuilder::UsedComponentsFilePath(kUIBuilderData + "uibuilder/unknown.xml");
    EXPECT_EQ(path.rfind(tree.string(), 0), 0u) << path;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "nosuch,smartcomponent,xmlfile_component,");
    EXPECT_FALSE(std::filesystem::exists(kUIBuilderData + "uibuilder/usedcomponents_unknown.csv"));
    unsetenv("TESSARO_KNOWN_FOLDERS_ROOT");
    std::filesystem::remove_all(tree);
}
} // namespace
