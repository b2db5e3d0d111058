#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XmlConstants.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"

#include <cmath>
#include <optional>
#include <string>
#include <system_error>

namespace Corvane
{

namespace
{
// Errors of the constants reader carry this source and the line of each check, so that a
// message names the same place whatever the build.
constexpr const char* kSource = "wrapperlib/src/actions/ActionFileParsingHelper";
constexpr int kLineMissingFilename = 29;
constexpr int kLineIncludeNotFound = 33;
constexpr int kLineIncludeUnreadable = 37;
constexpr int kLineIncludeWithoutRoot = 41;
constexpr int kLineMissingName = 48;
constexpr int kLineBadName = 51;
constexpr int kLineDoubleWithoutValue = 58;
constexpr int kLineStringWithoutValue = 63;
constexpr int kLineUnsupportedKind = 67;

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kSource, line);
}

/// The first attribute of that name, verbatim (constants are not expanded inside constants).
std::optional<std::string> FindValue(const XmlNode* node, std::string_view name)
{
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
        if (std::string_view(attribute->name(), attribute->name_size()) == name)
            return std::string(attribute->value(), attribute->value_size());
    return std::nullopt;
}

std::string RequireValue(const XmlNode* node, std::string_view name, int line)
{
    std::optional<std::string> value = FindValue(node, name);
    if (!value)
        Fail(MissingAttributeMessage(name), line);
    return *value;
}

/// The constants of an actions file: stored verbatim ("double" evaluated at once), includes
/// resolved against the top-level file's folder at every depth.
class ActionConstantsReader final : public IConstantsReader
{
public:
    ActionConstantsReader(SShared& context, const std::filesystem::path& baseFolder, int includeDepth)
        : mContext(context), mBaseFolder(baseFolder), mIncludeDepth(includeDepth)
    {
    }

    /// The walker asks only for "name".
    std::string RequireAttribute(const XmlNode* entry, std::string_view name) override
    {
        return RequireValue(entry, name, kLineMissingName);
    }

    void RejectName(const std::string& name) override
    {
        Fail("Constants can't begin with a '-' or a number: " + name, kLineBadName);
    }

    void RejectKind(std::string_view kind, const std::string& name) override
    {
        // Located as the handling of the file, wherever the walk runs.
        if (CLog::GetInstance().IsEnabled("gui", CLog::kError))
            CLog::GetInstance().Log("gui", CLog::kError, "ActionFileParsingHelper.cpp:", kLineUnsupportedKind,
                                    " [ParseActionConstants] [XML] Constants Node not supported in param xml: ", kind,
                                    " title = ", name);
    }

    void Include(const XmlNode* entry) override
    {
        const std::string fileName = RequireValue(entry, "filename", kLineMissingFilename);
        const std::filesystem::path path = mBaseFolder / std::filesystem::path(fileName);
        std::error_code error;
        if (!std::filesystem::exists(path, error) || error)
            Fail("Could not find file " + path.string(), kLineIncludeNotFound);
        std::string text = ReadFileToString(path.string());
        if (text.empty())
            Fail("Failed to read file " + path.string(), kLineIncludeUnreadable);
        if (mIncludeDepth >= ActionFileParsingHelper::kMaxIncludeDepth)
            Fail("Constants includes nested too deeply at " + path.string(), __LINE__);
        const XmlDocument document(std::move(text), false, path.string());
        const XmlNode* root = document.GetFirstNode();
        if (root == nullptr || root->type() != rapidxml::node_element)
            Fail("File " + path.string() + " has no root node.", kLineIncludeWithoutRoot);
        ActionConstantsReader nested(mContext, mBaseFolder, mIncludeDepth + 1);
        ReadConstantsElement(root, nested);
    }

    void AddDouble(const XmlNode* entry, const std::string& name, bool ignoreIfExists) override
    {
        const std::string value = RequireValue(entry, "value", kLineDoubleWithoutValue);
        mContext.AddDoubleConstant(name, ArithmeticExpression::Evaluate(value, mContext.mDoubleConstants),
                                   ignoreIfExists);
    }

    void AddString(const XmlNode* entry, const std::string& name, bool ignoreIfExists) override
    {
        mContext.AddStringConstant(name, RequireValue(entry, "value", kLineStringWithoutValue), ignoreIfExists);
    }

private:
    SShared& mContext;
    const std::filesystem::path& mBaseFolder;
    int mIncludeDepth;
};
} // namespace

bool ActionFileParsingHelper::ParseActionConstants(const XmlNode* node, SShared& context,
                                                   const std::filesystem::path& baseFolder)
{
    ActionConstantsReader reader(context, baseFolder, 0);
    return ReadConstantsElement(node, reader);
}

} // namespace Corvane
