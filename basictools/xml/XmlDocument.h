#pragma once

#include <rapidxml/rapidxml.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace Corvane
{

/// An XML text and the rapidxml tree parsed in place from it, kept together because every
/// name and value of the tree points into the text. Neither copyable nor movable: moving the
/// text could move its characters and leave the tree pointing at freed memory.
class XmlDocument
{
public:
    /// Takes the text over and parses it at once. fullParse false uses rapidxml's default flags
    /// (declaration, comments, DOCTYPE and processing instructions are dropped); true keeps them
    /// as nodes and requires closing tags to repeat their opening names.
    /// Throws std::out_of_range for an empty text and the CException of ThrowXmlParseError,
    /// naming `name`, for malformed XML or XML nested deeper than kMaxXmlDepth.
    XmlDocument(std::string text, bool fullParse, const std::string& name);

    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    rapidxml::xml_document<>& GetDocument() noexcept { return mDocument; }
    const rapidxml::xml_document<>& GetDocument() const noexcept { return mDocument; }

    /// The first top-level node, or the one after it when the first is the XML declaration;
    /// null for a document without nodes.
    rapidxml::xml_node<>* GetFirstNode() const noexcept { return mFirstNode; }

    /// The text the tree points into (modified by the in-place parse).
    const std::string& GetText() const noexcept { return mText; }

private:
    rapidxml::xml_document<> mDocument;
    std::string mText;
    rapidxml::xml_node<>* mFirstNode = nullptr;
};

/// Reads the whole file; when its text is not empty, puts a new document parsed from it into
/// `holder` (releasing the previous one) and returns true. False, holder untouched, when nothing
/// was read. Malformed XML throws the CException of ThrowXmlParseError.
bool LoadXmlDocument(const std::filesystem::path& path, std::unique_ptr<XmlDocument>& holder);

} // namespace Corvane
