// The texts of missing required attributes and elements: every reader of our XML files reports
// them in these words, so that the logs and the error popups read the same everywhere.

#include "basictools/xml/XmlTools.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;

TEST(XmlMissingMessages, AttributeAndNodeTextsAreExact)
{
    struct Case
    {
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {MissingAttributeMessage("name"), "Attribute (name) required not defined"},
        {MissingAttributeMessage("constant", "if"), "if: Attribute (constant) required not defined"},
        {MissingNodeMessage("rootnode"), "Node (rootnode) required not defined "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}
