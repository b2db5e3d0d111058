/*
 * Probes the file first, so that a missing file is logged differently from one that parses without
 * yielding a root node; only the latter leaves a document allocated.
 */
#include "basictools/xml/XMLReader.h"

#include "basictools/log/CLog.h"

#include <fstream>

namespace Corvane
{

XMLReader::XMLReader(const std::string& path)
{
    if (!std::ifstream(path).is_open())
    {
        CLOG("gui", CLog::kError, " File not found : ", path);
        return;
    }

    mDocument = std::make_unique<XmlDom>();
    mRootNode = LoadXmlRootNode(path, *mDocument, mText);
    mOpened = mRootNode != nullptr;
    if (!mOpened)
        CLOG("gui", CLog::kError, " Error on opening XML file : ", path);
}

} // namespace Corvane
