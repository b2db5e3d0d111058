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

namespace
{
// The pieces of a "/"-separated path as Boost.Filesystem v3 splits it, which the GUI documents
// were written against: a trailing separator gives the file name ".", "/" is its own file name
// and has no parent, and a name whose only dot comes first (".bashrc") has an empty stem.

bool IsSeparator(char c) noexcept
{
    return c == '/';
}

/// Where the last element of `text`'s first `end` characters starts.
std::size_t FileNamePosition(const std::string& text, std::size_t end)
{
    if (end == 2 && IsSeparator(text[0]) && IsSeparator(text[1]))
        return 0;
    if (end > 0 && IsSeparator(text[end - 1]))
        return end - 1;
    const std::size_t position = end == 0 ? std::string::npos : text.find_last_of('/', end - 1);
    return position == std::string::npos || (position == 1 && IsSeparator(text[0])) ? 0 : position + 1;
}

/// Whether the separator at `position` is the root directory ("/" or after "//name").
bool IsRootSeparator(const std::string& text, std::size_t position)
{
    while (position > 0 && IsSeparator(text[position - 1]))
        --position;
    if (position == 0)
        return true;
    if (position < 3 || !IsSeparator(text[0]) || !IsSeparator(text[1]))
        return false;
    return text.find_first_of('/', 2) == position;
}

std::size_t RootDirectoryStart(const std::string& text, std::size_t size)
{
    if (size == 2 && IsSeparator(text[0]) && IsSeparator(text[1]))
        return std::string::npos;
    if (size > 3 && IsSeparator(text[0]) && IsSeparator(text[1]) && !IsSeparator(text[2]))
    {
        const std::size_t position = text.find_first_of('/', 2);
        return position < size ? position : std::string::npos;
    }
    if (size > 0 && IsSeparator(text[0]))
        return 0;
    return std::string::npos;
}

std::string PathFileName(const std::string& path)
{
    const std::size_t position = FileNamePosition(path, path.size());
    if (!path.empty() && position > 0 && IsSeparator(path[position]) && !IsRootSeparator(path, position))
        return ".";
    return path.substr(position);
}

std::string PathStem(const std::string& path)
{
    const std::string name = PathFileName(path);
    if (name == "." || name == "..")
        return name;
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string PathParent(const std::string& path)
{
    std::size_t end = FileNamePosition(path, path.size());
    const bool nameWasSeparator = !path.empty() && IsSeparator(path[end]);
    const std::size_t rootDirectory = RootDirectoryStart(path, end);
    while (end > 0 && end - 1 != rootDirectory && IsSeparator(path[end - 1]))
        --end;
    if (end == 1 && rootDirectory == 0 && nameWasSeparator)
        return {};
    return path.substr(0, end);
}
} // namespace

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
    std::string path = text;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (mCheckIfPathExists && !path.empty())
    {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(std::filesystem::path(path), error);
        if (error || !std::filesystem::exists(status))
            path.clear();
    }

    mFilePathSignal(path);
    const std::string fileName = PathFileName(path);
    if (!fileName.empty())
    {
        mFileNameWithExtSignal(fileName);
        mFileNameSignal(PathStem(fileName));
    }
    else
    {
        mFileNameWithExtSignal(mEmptyPathFileName);
        mFileNameSignal(mEmptyPathFileName);
    }
    const std::string parent = PathParent(path);
    mParentFolderNameSignal(parent.empty() ? mEmptyPathParentFolderName : PathFileName(parent));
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
