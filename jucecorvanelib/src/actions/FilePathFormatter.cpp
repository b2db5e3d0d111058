#include "jucecorvanelib/src/actions/FilePathFormatter.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

FilePathFormatter* FilePathFormatter::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const ParametersAttributes parameters = GetParametersAttributes(node, name, shared, "param");
    std::unique_ptr<FilePathFormatter> formatter;
    if (parameters.mParamId == -1)
        formatter = std::make_unique<FilePathFormatter>(name, nullptr, std::vector<std::int32_t>{});
    else
        formatter = std::make_unique<FilePathFormatter>(name, shared.mParameterControllerGenerator,
                                                        std::vector<std::int32_t>{parameters.mParamId});
    formatter->ReadAttributes(node, shared);
    return formatter.release();
}

FilePathFormatter::FilePathFormatter(const std::string& name, IParameterControllerGenerator* generator,
                                     const std::vector<std::int32_t>& paramIds)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mBound(!paramIds.empty())
{
    if (mBound)
    {
        const IParameterController& controller = GetParameterController(-1);
        if (!controller.IsData())
            throw CException("[FilePathFormatter] Parameter " + controller.GetName() + " is not a data.",
                             "Corvane::JuceCorvaneLib::FilePathFormatter::FilePathFormatter", __LINE__);
    }
    else
    {
        RegisterSlot<void(const std::string&)>("FormatFilePath",
                                               [this](const std::string& path) { Format(path); });
    }
    RegisterSignal("FilePath", &mFilePathSignal);
    RegisterSignal("FileNameWithExt", &mFileNameWithExtSignal);
    RegisterSignal("FileName", &mFileNameSignal);
    RegisterSignal("ParentFolderName", &mParentFolderNameSignal);
}

FilePathFormatter::~FilePathFormatter() = default;

void FilePathFormatter::ReadAttributes(const XmlNode* node, SShared& shared)
{
    mEmptyPathFileName = shared.GetAttribute("empty-path-file-name", node, nullptr, mEmptyPathFileName);
    mEmptyPathParentFolderName =
        shared.GetAttribute("empty-path-parent-folder-name", node, nullptr, mEmptyPathParentFolderName);
    mCheckIfPathExists = GetOptionalBoolAttributeOrConstant("check-if-path-exists", node, nullptr,
                                                            mCheckIfPathExists, shared.mDoubleConstants);
}

void FilePathFormatter::Format(const std::string& text)
{
    // Paths stay UTF-8 bytes; Windows separators are read as "/" so that such paths split too.
    std::string generic = text;
    std::replace(generic.begin(), generic.end(), '\\', '/');
    std::filesystem::path path(generic);
    if (mCheckIfPathExists)
    {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (error || !std::filesystem::exists(status))
            path.clear();
    }

    mFilePathSignal(path.generic_string());
    const std::filesystem::path fileName = path.filename();
    if (!fileName.empty())
    {
        mFileNameWithExtSignal(fileName.generic_string());
        mFileNameSignal(fileName.stem().generic_string());
    }
    else
    {
        mFileNameWithExtSignal(mEmptyPathFileName);
        mFileNameSignal(mEmptyPathFileName);
    }
    const std::filesystem::path parent = path.parent_path();
    mParentFolderNameSignal(parent.empty() ? mEmptyPathParentFolderName : parent.filename().generic_string());
}

void FilePathFormatter::FormatBoundParameter()
{
    const std::span<const std::uint8_t> data = GetParameterController(-1).GetDataView();
    std::string text;
    if (data.data() != nullptr)
    {
        // The data buffer holds a zero-terminated text, possibly followed by padding.
        const auto* bytes = reinterpret_cast<const char*>(data.data());
        text.assign(bytes, strnlen(bytes, data.size()));
    }
    Format(text);
}

void FilePathFormatter::UpdateViewFromModel(std::int32_t /*paramId*/)
{
    FormatBoundParameter();
}

void FilePathFormatter::onAllGUILoaded()
{
    if (mBound)
        FormatBoundParameter();
}

} // namespace Corvane::JuceCorvaneLib
