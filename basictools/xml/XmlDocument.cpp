/*
 * Checks the nesting depth, parses the owned text in place, cleans the values and then picks the
 * first node, in that order.
 */
#include "basictools/xml/XmlDocument.h"

#include "basictools/xml/XmlDepthCheck.h"
#include "basictools/xml/XmlTools.h"

#include <stdexcept>

namespace Corvane
{

XmlDocument::XmlDocument(std::string text, bool fullParse, const std::string& name) : mText(std::move(text))
{
    if (mText.empty())
        throw std::out_of_range("XmlDocument: empty XML text for " + name);

    // Runs before the parse, which overwrites parts of the text, and with the same flags, so that
    // both read the same markup.
    CheckXmlDepth(mText, name, fullParse ? rapidxml::parse_full : rapidxml::parse_default);
    try
    {
        if (fullParse)
            mDocument.parse<rapidxml::parse_full>(mText.data());
        else
            mDocument.parse<rapidxml::parse_default>(mText.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowXmlParseError(error, mText, name);
    }
    DropUnsavableXmlCharacters(mDocument, name);

    mFirstNode = mDocument.first_node();
    if (mFirstNode && mFirstNode->type() == rapidxml::node_declaration)
        mFirstNode = mFirstNode->next_sibling();
}

bool LoadXmlDocument(const std::filesystem::path& path, std::unique_ptr<XmlDocument>& holder)
{
    std::string text = ReadFileToString(path.string());
    if (text.empty())
        return false;
    const std::string name = path.string();
    // The new document is complete before the assignment, so a parse error leaves the previous one
    // in `holder`.
    holder = std::make_unique<XmlDocument>(std::move(text), false, name);
    return true;
}

} // namespace Corvane
