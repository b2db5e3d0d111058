// The XML document holder's file loader: declarations, the context of a parse error, and a
// target replaced only by a document that was read and parsed.
#include "basictools/common/CException.h"
#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/TempTree.h"
#include "basictools/xml/XmlDocument.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
std::string Name(const rapidxml::xml_node<>* node)
{
    return node == nullptr ? std::string() : std::string(node->name(), node->name_size());
}
} // namespace

TEST(PresetXmlDocument, FirstNodeIsTheRootWithOrWithoutTheDeclaration)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<root><a/></root>";
    EXPECT_EQ(Name(XmlDocument(text, true, "kept").GetFirstNode()), "root");
    EXPECT_EQ(Name(XmlDocument(text, false, "dropped").GetFirstNode()), "root");
    XmlDocument kept(text, true, "kept");
    EXPECT_EQ(kept.GetDocument().first_node()->type(), rapidxml::node_declaration);
    // The default parse makes no node of the declaration at all.
    XmlDocument dropped(text, false, "dropped");
    ASSERT_NE(dropped.GetDocument().first_node(), nullptr);
    EXPECT_EQ(dropped.GetDocument().first_node()->type(), rapidxml::node_element);
    EXPECT_EQ(dropped.GetDocument().first_node(), dropped.GetFirstNode());
}

TEST(PresetXmlDocument, ParseErrorShowsAtMostAHundredCharactersUpToTheFirstTag)
{
    const struct
    {
        std::string text;
        std::string context;
    } cases[] = {
        {"<root><a b=" + std::string(300, 'x') + "/></root>", std::string(100, 'x')},
        {"<root><a b=c d=\"e\"><x/></root>", "c d=\"e\">"},
        {"<root><a b=c\n d=\"e\"/></root>", "c"},
    };
    for (const auto& c : cases)
    {
        try
        {
            XmlDocument document(c.text, false, "dir/file.xml");
            ADD_FAILURE() << "no parse error for " << c.text;
        }
        catch (const CException& e)
        {
            const std::string message = e.what();
            EXPECT_EQ(message.find("Failed to parse file: dir/file.xml\nwith message: \""), 0u) << message;
            const size_t at = message.find("\"\nat location: ");
            ASSERT_NE(at, std::string::npos) << message;
            // The snippet, then the XML tools' location.
            ExpectLocatedText(message.substr(at + 15), c.context, "basictools/xml_tools");
        }
    }
}

TEST(PresetXmlDocument, LoadReplacesTheTargetOnlyAfterAReadAndParse)
{
    TempTree tree;
    std::unique_ptr<XmlDocument> target;
    ASSERT_TRUE(LoadXmlDocument(tree.Touch("one.xml", "<one/>"), target));
    XmlDocument* first = target.get();
    EXPECT_EQ(Name(target->GetFirstNode()), "one");

    EXPECT_FALSE(LoadXmlDocument(tree.Path("missing.xml"), target));
    EXPECT_FALSE(LoadXmlDocument(tree.Touch("empty.xml", ""), target));
    EXPECT_THROW(LoadXmlDocument(tree.Touch("broken.xml", "<two><"), target), CException);
    EXPECT_EQ(target.get(), first) << "the old document stays";

    ASSERT_TRUE(LoadXmlDocument(tree.Touch("two.xml", "<two/>"), target));
    EXPECT_EQ(Name(target->GetFirstNode()), "two");
}
