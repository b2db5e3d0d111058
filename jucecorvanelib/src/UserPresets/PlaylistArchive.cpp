#include <algorithm>
#include <fstream>
#include <sstream>

#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/PresetBrowser/PresetIndex.h"
#include "jucecorvanelib/src/UserPresets/PlaylistHelpers.h"
#include "ziptool/src/ZipFile.h"

namespace Corvane::JuceCorvaneLib
{
namespace fs = std::filesystem;

std::string GenericText(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool UnpackArchive(const fs::path& archive, const fs::path& destination, std::string& firstEntry, std::string& error)
{
    try
    {
        std::error_code code;
        if (!fs::is_regular_file(archive, code))
            throw std::runtime_error("not a readable file");
        if (fs::file_size(archive) > zip::ZipFile::kMaxTotalBytes)
            throw std::runtime_error("the archive is too large");
        zip::ZipFile zip;
        {
            std::ifstream in(archive, std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot open the archive");
            zip.Read(in); // refuses unsafe names, links and oversize entries
        }
        if (zip.mDirectoryEntries.size() > kMaxArchiveEntries)
            throw std::runtime_error("the archive holds too many entries");
        const fs::path root = destination.lexically_normal();
        for (const auto& [name, data] : zip.mDatas)
        {
            const fs::path target = (root / fs::u8path(name)).lexically_normal();
            if (!zip::ZipFile::IsSafeName(name) || !IsPathLexicallyUnder(target, root))
                throw std::runtime_error("the entry " + name + " leads outside");
        }
        firstEntry.clear();
        if (!zip.mDatas.empty())
        {
            firstEntry = zip.mDatas.begin()->first;
            while (!firstEntry.empty() && (firstEntry.back() == '/' || firstEntry.back() == '\\'))
                firstEntry.pop_back();
        }
        fs::create_directories(root);
        for (const auto& [name, data] : zip.mDatas)
        {
            const fs::path target = (root / fs::u8path(name)).lexically_normal();
            if (!name.empty() && name.back() == '/')
            {
                fs::create_directories(target);
                continue;
            }
            fs::create_directories(target.parent_path());
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(data.data(), static_cast<std::streamsize>(data.size()));
            if (!out)
                throw std::runtime_error("cannot write " + target.generic_string());
        }
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}

bool PackFolder(const fs::path& folder, const std::string& rootName, const std::string& zipFile, std::string& error)
{
    try
    {
        zip::ZipFile zip;
        std::istringstream empty;
        if (!zip.AddFile(rootName + "/", empty))
            throw std::runtime_error("cannot add " + rootName);
        std::vector<fs::path> items;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_symlink())
                items.push_back(entry.path());
        std::sort(items.begin(), items.end());
        for (const fs::path& item : items)
        {
            const std::string name = rootName + "/" + item.lexically_relative(folder).generic_string();
            if (fs::is_directory(item))
            {
                std::istringstream none;
                if (!zip.AddFile(name + "/", none))
                    throw std::runtime_error("cannot add " + name);
                continue;
            }
            std::ifstream in(item, std::ios::binary);
            if (!in || !zip.AddFile(name, in))
                throw std::runtime_error("cannot add " + name);
        }
        std::ostringstream out;
        zip.Write(out);
        if (!WriteFileAtomically(zipFile, out.str()))
            throw std::runtime_error("cannot write " + zipFile);
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}

} // namespace Corvane::JuceCorvaneLib
