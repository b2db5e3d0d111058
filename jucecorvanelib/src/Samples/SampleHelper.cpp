/*
 * Looks up an instrument's sample parameters in an XML description found relative to the module
 * file. The short GetSampleHelper hands this module's own path to the long one, which resets the
 * result, checks and parses the file, then walks the samplesmanager entries until a matching one
 * yields samples. Nothing is cached: the file is parsed again on the next call.
 */
#include "jucecorvanelib/src/Samples/SampleHelper.h"

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kSampleHelperSource = "src/Samples/SampleHelper";
} // namespace

std::string GetSamplesParametersPath(const std::string& modulePath)
{
    std::string folder = modulePath;
    // The first pass strips the file name and the other three strip folders: "/r/a/b/c/module.so"
    // ends as "/r".
    for (int level = 0; level < 4; ++level)
        folder = GetFolderFromPath(folder);
    return folder + "/jucecorvanelib/data/resources/samples/SamplesParameters.xml";
}

bool GetSampleHelper(const std::uint32_t& instrumentId, SampleHelper& helper)
{
    return GetSampleHelper(instrumentId, helper, GetDyLibFullPath());
}

bool GetSampleHelper(const std::uint32_t& instrumentId, SampleHelper& helper, const std::string& modulePath)
{
    // Reset before the first return, so that a false result never shows the slots of an earlier
    // call.
    helper = SampleHelper();
    const std::string path = GetSamplesParametersPath(modulePath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        CLOG("sample", CLog::kError, "SamplesParameters.xml file not existing.");
        return false;
    }
    XmlDom document;
    std::string text;
    const XmlNode* root = nullptr;
    try
    {
        root = LoadXmlRootNode(path, document, text);
    }
    catch (const CException&)
    {
        // A file that cannot be parsed holds no rootnode either.
        root = nullptr;
    }
    if (root == nullptr)
        throw CException("Node (rootnode) required not defined ", kSampleHelperSource, __LINE__);

    const std::string name = GetInstrumentTableName(instrumentId);
    bool found = false;
    for (const XmlNode* entry = root->first_node("samplesmanager"); entry != nullptr;
         entry = entry->next_sibling("samplesmanager"))
    {
        const XmlAttribute* value = FindXmlAttribute(entry, "value");
        if (value == nullptr || AttributeText(value) != name)
            continue;
        found = true;
        helper.slug = std::string(GetInstrumentInfo(instrumentId).slug);
        // Without the attribute, the flag of an earlier matching entry stays. The text goes
        // through atoi: "2" gives true, "-1" and "x" give false.
        if (const std::optional<std::string> all = GetOptionalAttribute(entry, "export-all"))
            helper.exportAll = std::atoi(all->c_str()) > 0;
        for (const XmlNode* sample = entry->first_node("sample"); sample != nullptr;
             sample = sample->next_sibling("sample"))
        {
            const std::optional<std::string> preview = GetOptionalAttribute(sample, "preview");
            helper.samples.emplace_back(GetOptionalAttribute(sample, "param").value_or(""),
                                        preview ? std::atoi(preview->c_str()) : 0);
            // Pushed for a sample without the attribute too, so that exportSubfolders and samples
            // share their indexes.
            helper.exportSubfolders.push_back(GetOptionalAttribute(sample, "export-subfolder").value_or(""));
        }
        // A matching entry without samples does not end the search, since a later one with the
        // same name may hold them.
        if (!helper.samples.empty())
            return true;
    }
    if (!found && HasSampleSlots(instrumentId))
        CLOG("sample", CLog::kError, "The instrument ", name,
             " has samples but no samplesmanager node defined in SamplesParameters.xml");
    return false;
}

} // namespace Corvane::JuceCorvaneLib
