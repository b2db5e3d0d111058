/*
 * Loads and saves four preference tables as one flat XML file, with one element per entry. Load
 * empties the tables and passes each element to ReadPreference, which picks the table from the
 * attributes and the element name; Save writes the same forms back. SetResourcesFolder must come
 * first, because both need the path it builds. Exceptions stop inside Load and Save, which report
 * through the log and their result.
 */
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "basictools/xml/XmlPrinter.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string_view>

namespace Corvane::WrapperLib
{

namespace
{
// Required-attribute errors carry this source and these lines whatever the build.
constexpr const char* kSource = "wrapperlib/src/Params/Preferences";
constexpr int kLineMissingName = 117;
constexpr int kLineMissingValue = 134;

std::string FormatFloat(float value)
{
    // Six decimals are written, so 0.5 becomes "0.500000" and finer digits are lost. The longest
    // float needs 47 characters (sign, 39 digits, point, six decimals), which fits in 64.
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%f", static_cast<double>(value));
    return text.data();
}

/// Reads one preference element into the tables.
void ReadPreference(Preferences& preferences, const XmlNode* element)
{
    const std::string_view elementName = XmlName(element);
    const std::string name = GetRequiredAttribute(element, "name", kSource, kLineMissingName);

    // Tested before the element name, because Save writes data entries as "param" elements too:
    // only this attribute tells them from the float parameters.
    if (const XmlAttribute* data = FindXmlAttribute(element, "data"))
    {
        std::vector<uint8_t> bytes;
        bytes.reserve(256);
        if (!DecodeBase64(AttributeText(data), bytes))
            CLOG("Preferences ", CLog::kError, " Error while reading preference (bad data for data pref ", name, ")");
        preferences.mDataValues.emplace_back(name, std::move(bytes));
        return;
    }

    // Required only now, since a data element has no value and has returned already.
    const std::string value = GetRequiredAttribute(element, "value", kSource, kLineMissingValue);
    // Texts leave before the conversion to a number, so they are kept exactly as read.
    if (elementName == "guiStr")
    {
        preferences.mGuiTexts[name] = value;
        return;
    }
    // A value that does not start with a number gives 0. Repeated names are all kept in the
    // parameter list, whereas in the GUI map the last one wins.
    const float number = static_cast<float>(std::strtod(value.c_str(), nullptr));
    // Elements of a later version are read and dropped without a word.
    if (elementName == "param")
        preferences.mParamValues.emplace_back(name, number);
    else if (elementName == "gui")
        preferences.mGuiValues[name] = number;
}

void AppendPreference(XmlDom& document, XmlNode* root, std::string_view element, std::string_view name,
                      std::string_view attribute, std::string_view value)
{
    XmlNode* node = CreateXmlNode(document, element, root);
    AppendXmlAttribute(document, node, "name", name);
    AppendXmlAttribute(document, node, attribute, value);
}
} // namespace

// ---- Preferences ----------------------------------------------------------------------------

void Preferences::SetResourcesFolder(const std::string& path)
{
    // For "/a/b/x.xml" the folder part is "/a/b/", and the file becomes
    // "/a/b//tmp/plugin.pref.xml". Without a '/' the path is emptied, which also drops one set
    // earlier.
    const size_t separator = path.rfind('/');
    mFilePath = separator == std::string::npos ? std::string() : path.substr(0, separator + 1) + "/tmp/plugin.pref.xml";
}

void Preferences::SetParamPreference(const std::string& name, float value)
{
    // A linear search in a vector keeps the entries in the order in which they were first set, and
    // Save writes them in that order.
    const auto entry = std::find_if(mParamValues.begin(), mParamValues.end(),
                                    [&name](const auto& candidate) { return candidate.first == name; });
    if (entry != mParamValues.end())
        entry->second = value;
    else
        mParamValues.emplace_back(name, value);
}

void Preferences::SetDataPreference(const std::string& name, std::vector<uint8_t> bytes)
{
    const auto entry = std::find_if(mDataValues.begin(), mDataValues.end(),
                                    [&name](const auto& candidate) { return candidate.first == name; });
    if (entry != mDataValues.end())
        entry->second = std::move(bytes);
    else
        mDataValues.emplace_back(name, std::move(bytes));
}

bool Preferences::Load()
{
    // Emptied before anything can fail, so a failed load leaves empty tables and not a mix of old
    // and new values.
    mParamValues.clear();
    mDataValues.clear();
    mGuiValues.clear();
    mGuiTexts.clear();

    // Opening the file first tells the two failures apart: a missing file is only a notice, one
    // that exists but cannot be parsed is an error.
    if (mFilePath.empty() || !std::ifstream(mFilePath, std::ios::binary).is_open())
    {
        CLOG("gui", CLog::kNotice, " xml pref file not found : ", mFilePath);
        return false;
    }

    // Both must outlive root: rapidxml nodes belong to the document and can point into the text
    // they were parsed from.
    XmlDom document;
    std::string text;
    const XmlNode* root = nullptr;
    try
    {
        root = LoadXmlRootNode(mFilePath, document, text);
    }
    catch (const std::exception&)
    {
        root = nullptr;
    }
    if (root == nullptr)
    {
        CLOG("gui", CLog::kError, " Error on opening preferences XML file : ", mFilePath);
        return false;
    }

    // A broken element is reported and skipped: losing every preference after it would lose
    // them for good at the next save.
    bool complete = true;
    for (const XmlNode* element = root->first_node(); element != nullptr; element = element->next_sibling())
    {
        // The siblings also include nodes such as comments, which hold no preference.
        if (element->type() != rapidxml::node_element)
            continue;
        try
        {
            ReadPreference(*this, element);
        }
        catch (const std::exception& error)
        {
            CLOG("gui", CLog::kError, "[XML] Error on parse preferences file ", mFilePath, " : ", error.what());
            // Only the result changes; what was read before and after stays in the tables.
            complete = false;
        }
        catch (...)
        {
            CLOG("gui", CLog::kError, "[XML] Error on parse preferences file ", mFilePath);
            complete = false;
        }
    }
    return complete;
}

bool Preferences::Save() const
{
    // Covers the building, the encoding and the writing, so that an exception from one of them
    // ends in the log and in false.
    try
    {
        XmlDom document;
        XmlNode* root = CreateXmlDeclaration(&document);
        if (root == nullptr)
        {
            CLOG("gui", CLog::kError, " Error on opening XML document.");
            return false;
        }
        for (const auto& [name, value] : mParamValues)
            AppendPreference(document, root, "param", name, "value", FormatFloat(value));
        for (const auto& [name, value] : mGuiValues)
            AppendPreference(document, root, "gui", name, "value", FormatFloat(value));
        for (const auto& [name, value] : mGuiTexts)
            AppendPreference(document, root, "guiStr", name, "value", value);
        // Written under the same element name as the float parameters; ReadPreference recognises
        // the "data" attribute.
        for (const auto& [name, bytes] : mDataValues)
            AppendPreference(document, root, "param", name, "data", EncodeBase64(bytes));

        // Printed completely first: an encoding error then leaves the old file as it was.
        std::ostringstream printed;
        PrintXmlNode(printed, &document, 0);
        // An empty path counts as a failed write and is logged the same way.
        if (mFilePath.empty() || !WriteFileAtomically(mFilePath, printed.str()))
        {
            CLOG("gui", CLog::kError, " Failed to save preferences on file ", mFilePath);
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        CLOG("gui", CLog::kError, "[XML] Error on write preferences file ", mFilePath, " : ", error.what());
    }
    catch (...)
    {
        CLOG("gui", CLog::kError, "[XML] Error on write preferences file ", mFilePath);
    }
    // Reached only after one of the handlers above.
    return false;
}

} // namespace Corvane::WrapperLib
