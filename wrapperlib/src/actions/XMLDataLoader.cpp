#include "wrapperlib/src/actions/XMLDataLoader.h"

#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Corvane
{

namespace
{
// Errors and log lines carry these fixed locations: action files are checked against them.
constexpr const char* kDataLoaderSource = "wrapperlib/src/actions/XMLDataLoader";
constexpr const char* kDataLoaderCreateSource = "Corvane::WrapperLib::XMLDataLoader::Create";
constexpr int kDataLoaderLineNotDiscrete = 132;
constexpr int kDataLoaderLineMissingPath = 141;
constexpr int kDataLoaderLineUnknownNode = 147;
constexpr int kDataLoaderLineChildCount = 152;
constexpr const char* kDataLoaderLogFile = "XMLDataLoader";
constexpr const char* kDataLoaderLogFunction = "ParamChangedNotification";
constexpr int kDataLoaderLineMissingFile = 50;
constexpr int kDataLoaderLineUnreadableFile = 60;
constexpr int kDataLoaderLineParseError = 94;
constexpr int kDataLoaderLineOtherError = 99;

std::string RequiredExpanded(const XmlNode* node, std::string_view name, const SShared& constants)
{
    const XmlAttribute* attribute = FindAttribute(name, node, nullptr);
    if (attribute == nullptr)
        throw CException(MissingAttributeMessage(name), kDataLoaderSource, __LINE__);
    return ReplaceConstantsInString(std::string_view(attribute->value(), attribute->value_size()),
                                    constants.mStringConstants);
}

size_t ItemCount(IParamManager* controller, ParamId id)
{
    return GetDescriptorOrDefault(controller, id).GetItemList().texts.size();
}

/// The "id" of an element as a decimal integer; none when it has no "id".
std::optional<int> ReadId(const XmlNode* node)
{
    const XmlAttribute* attribute = FindAttribute("id", node, nullptr);
    if (attribute == nullptr)
        return std::nullopt;
    return std::stoi(std::string(attribute->value(), attribute->value_size()));
}
} // namespace

std::unique_ptr<XMLDataLoader> XMLDataLoader::Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                     IParamManager* controller, const SShared& constants)
{
    const ParamId source = resolve(RequiredExpanded(node, "src", constants));
    const ParamId destination = resolve(RequiredExpanded(node, "dest", constants));

    const ParamDescriptor& sourceDescriptor = GetDescriptorOrDefault(controller, source);
    if (!sourceDescriptor.mDiscrete)
        throw CException("[XMLDataLoader] SrcParam must be discrete: " + sourceDescriptor.mName, kDataLoaderCreateSource,
                         kDataLoaderLineNotDiscrete);

    std::vector<std::string> files;
    ForEachExpandedChild(node, constants, {}, [&](const XmlNode* child) {
        if (ElementName(child) != "child")
            throw CException("[XMLDataLoader] Unknown node " + std::string(ElementName(child)), kDataLoaderCreateSource,
                             kDataLoaderLineUnknownNode);
        const XmlAttribute* path = FindAttribute("path", child, nullptr);
        if (path == nullptr)
            throw CException(MissingAttributeMessage("path"), kDataLoaderSource, kDataLoaderLineMissingPath);
        const std::string name(path->value(), path->value_size());
        std::string folder;
        if (Resources::GetInstance().FindFile(name, folder))
            files.push_back(folder + name);
    }, JuceCorvaneLib::DeclarativeUI::kExpandDefineNumeric);

    const size_t items = ItemCount(controller, source);
    if (files.size() != items)
        throw CException("[XMLDataLoader] Number of child:  " + std::to_string(files.size()) +
                             " != Numbers of param values: " + std::to_string(items),
                         kDataLoaderCreateSource, kDataLoaderLineChildCount);

    return std::make_unique<XMLDataLoader>(source, destination, std::move(files), controller);
}

XMLDataLoader::XMLDataLoader(ParamId source, ParamId destination, std::vector<std::string> files,
                             IParamManager* controller)
    : mSource(source), mDestination(destination), mFiles(std::move(files)), mController(controller)
{
    if (mController != nullptr)
        mController->AttachParamAction(mSource, this);
}

std::optional<XMLDataLoader::Matrix> XMLDataLoader::ReadMatrix(const XmlNode* root)
{
    Matrix matrix{};
    for (const XmlNode* dest = root->first_node("dest"); dest != nullptr; dest = dest->next_sibling("dest"))
    {
        const std::optional<int> d = ReadId(dest);
        if (!d)
            return std::nullopt;
        for (const XmlNode* src = dest->first_node("src"); src != nullptr; src = src->next_sibling("src"))
        {
            const std::optional<int> s = ReadId(src);
            if (!s)
                return std::nullopt;
            if (*d < 0 || *d >= kDestinationCount || *s < 1 || *s > kSourceCount)
                throw std::out_of_range("routing dest " + std::to_string(*d) + " src " + std::to_string(*s) +
                                        " outside dest 0..7, src 1..6");
            const int bit = *d * kSourceCount + *s - 1;
            matrix[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
        }
    }
    return matrix;
}

void XMLDataLoader::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t /*origin*/)
{
    if (id != mSource)
        return;
    if (value.IsFloat() && value.GetFloat() == mLastValue)
        return;
    mLastValue = value.GetFloat(); // data reads as 0, with its logged error

    // A source without items has no file to choose from.
    if (mFiles.empty())
        return;
    const size_t index = ItemIndexFromValue(mLastValue, ItemCount(mController, mSource));
    const std::string& file = mFiles.at(index);

    std::error_code error;
    if (!std::filesystem::exists(file, error))
    {
        CLOG_AT("description", CLog::kError, kDataLoaderLogFile, kDataLoaderLineMissingFile, kDataLoaderLogFunction,
                "[XML] Error on parse algorithm file ", file);
        return;
    }
    try
    {
        XmlDom document;
        std::string text;
        const XmlNode* root = LoadXmlRootNode(file, document, text);
        if (root == nullptr)
        {
            CLOG_AT("midi", CLog::kError, kDataLoaderLogFile, kDataLoaderLineUnreadableFile, kDataLoaderLogFunction,
                    " Error on opening XML file : algorithm = ", file);
            return;
        }
        const std::optional<Matrix> matrix = ReadMatrix(root);
        if (!matrix)
            return;
        mMatrix.assign(matrix->begin(), matrix->end());
        if (mController != nullptr)
            mController->SetParam(OriginCode(EditOrigin::kEdit), mDestination, ParamValue(mMatrix.data(), mMatrix.size()));
    }
    catch (const std::exception& exception)
    {
        CLOG_AT("description", CLog::kError, kDataLoaderLogFile, kDataLoaderLineParseError, kDataLoaderLogFunction,
                "[XML] Error on parse XML data file ", file, " : ", exception.what());
    }
    catch (...)
    {
        CLOG_AT("description", CLog::kError, kDataLoaderLogFile, kDataLoaderLineOtherError, kDataLoaderLogFunction,
                "[XML] Error on parse XML data file ", file);
    }
}

} // namespace Corvane
