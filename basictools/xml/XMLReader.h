#pragma once

#include "basictools/xml/XmlTools.h"

#include <memory>
#include <string>

namespace Corvane
{

/// Reader of one system XML file: parses it and finds its "rootnode". The fields are read
/// directly after construction. A missing file or one without "rootnode" is logged
/// (category "gui") and leaves the reader not opened; malformed XML throws the CException of
/// ThrowXmlParseError out of the constructor.
class XMLReader
{
public:
    explicit XMLReader(const std::string& path);
    virtual ~XMLReader() = default;

    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    bool mOpened = false;               ///< true once the file was parsed and "rootnode" found
    std::unique_ptr<XmlDom> mDocument;  ///< null when the file could not be opened
    std::string mText;                  ///< the file's text; the document points into it
    XmlNode* mRootNode = nullptr;       ///< the "rootnode" element, null while not opened
};

} // namespace Corvane
