#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{
std::string Includes(std::initializer_list<const char*> files)
{
    std::string text = "<components>";
    for (const char* file : files)
        text += std::string("<xmlfile_component filename=\"") + file + "\"/>";
    return text + "</components>";
}

/// main includes a and b; a includes nested. Both b and nested define "target"; only nested
/// defines "deep"; main defines its knobs in a loop.
struct IncludeTree
{
    IncludeTree()
    {
        tree.Touch("main.xml", "<rootnode>" + Includes({"a.xml", "b.xml"}) +
                                   R"(<views><for src="I" from="1" to="3"><knob title="kI"/></for></views></rootnode>)");
        tree.Touch("a.xml", "<rootnode>" + Includes({"nested.xml"}) + "<views/></rootnode>");
        tree.Touch("b.xml", R"(<rootnode><views><panel title="target:2" n="b"/></views></rootnode>)");
        tree.Touch("nested.xml", R"(<rootnode><views><panel title="target" n="nested"/><panel title="deep"/></views></rootnode>)");
        tree.MakeDir("sub");
        folder = tree.Root() + "/";
    }

    ComponentDefinitionLocation Find(const std::string& file, const char* title)
    {
        return FindComponentDefinition(folder, file, title, "views", document, shared, false, true);
    }

    TempTree tree;
    std::string folder;
    std::unique_ptr<XmlDocument> document;
    BasicShared shared;
};

std::string NameOf(const ComponentDefinitionLocation& location)
{
    const XmlAttribute* n = FindAttribute("n", location.mNode, nullptr);
    return std::string(AttributeText(n));
}
} // namespace

TEST(ComponentSearch, DirectIncludesBeforeNestedOnes)
{
    IncludeTree fixture;
    const ComponentDefinitionLocation target = fixture.Find("main.xml", "target");
    ASSERT_NE(target.mNode, nullptr);
    EXPECT_EQ(target.mFileName, "b.xml");
    EXPECT_EQ(NameOf(target), "b");

    const ComponentDefinitionLocation deep = fixture.Find("main.xml", "deep");
    ASSERT_NE(deep.mNode, nullptr);
    EXPECT_EQ(deep.mFileName, "nested.xml");
    // The node belongs to the document the holder keeps.
    EXPECT_EQ(deep.mNode->document(), &fixture.document->GetDocument());

    EXPECT_EQ(fixture.Find("main.xml", "missing").mNode, nullptr);
    EXPECT_EQ(FindComponentDefinition(fixture.folder, "main.xml", "deep", "views", fixture.document, fixture.shared,
                                      false, false)
                  .mNode,
              nullptr);
}

TEST(ComponentSearch, LoopDefinitionsCarryTheirValues)
{
    IncludeTree fixture;
    const ComponentDefinitionLocation knob = fixture.Find("main.xml", "k2");
    ASSERT_NE(knob.mNode, nullptr);
    EXPECT_EQ(knob.mFileName, "main.xml");
    EXPECT_EQ(knob.mLoopValues, (StringConstants{{"I", "2"}}));
    EXPECT_TRUE(fixture.shared.mStringConstants.empty());
    EXPECT_TRUE(fixture.shared.mDoubleConstants.empty());
}

TEST(ComponentSearch, BrokenCyclicAndEscapingIncludes)
{
    IncludeTree fixture;
    LogCapture log((std::filesystem::temp_directory_path() / "componentsearch_log.conf").string(), {"gui"});
    fixture.tree.Touch("broken.xml", "<rootnode><views></rootnode>");
    fixture.tree.Touch("self.xml", "<rootnode>" + Includes({"self.xml", "broken.xml", "b.xml"}) + "<views/></rootnode>");
    fixture.tree.Touch("escape.xml", "<rootnode>" + Includes({"../main.xml", "/etc/hosts", "sub/../b.xml"}) +
                                         "<views/></rootnode>");

    EXPECT_EQ(fixture.Find("broken.xml", "target").mNode, nullptr);
    EXPECT_TRUE(log.Contains("component file " + fixture.folder + "broken.xml could not be read"));
    EXPECT_EQ(fixture.Find("none.xml", "target").mNode, nullptr);

    // The self include is skipped, the broken one gives nothing, the search goes on to b.
    const ComponentDefinitionLocation fromSelf = fixture.Find("self.xml", "target");
    ASSERT_NE(fromSelf.mNode, nullptr);
    EXPECT_EQ(fromSelf.mFileName, "b.xml");
    EXPECT_TRUE(log.Contains("include self.xml of self.xml includes itself: skipped"));

    const ComponentDefinitionLocation fromEscape = fixture.Find("escape.xml", "target");
    ASSERT_NE(fromEscape.mNode, nullptr);
    EXPECT_EQ(fromEscape.mFileName, "sub/../b.xml");
    EXPECT_TRUE(log.Contains("include ../main.xml of escape.xml leaves its folder: skipped"));
    EXPECT_TRUE(log.Contains("include /etc/hosts of escape.xml leaves its folder: skipped"));
}
