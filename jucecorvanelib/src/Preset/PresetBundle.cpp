#include "jucecorvanelib/src/Preset/PresetBundle.h"

#include "basictools/common/Paths.h"
#include "basictools/common/Utf8Text.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/ImageSize.h"
#include "basictools/xml/AtomicFileWrite.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/TextValidation.h"
#include "ziptool/src/ZipFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kPngSuffix = ".png";

std::string Slashes(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// The entry name of a preset: instrument base name, "User", pack, name.
std::string EntryName(const PresetDataId& id)
{
    const auto instrument = static_cast<std::uint32_t>(id.instrumentId);
    const std::string base =
        instrument < kInstrumentCount ? std::string(GetInstrumentInfo(instrument).name) : std::string();
    std::string name = base.empty() ? std::string() : base + "/";
    return JoinPath({name + "User", id.pack, id.name});
}

std::string ReadWholeStream(std::istream& in)
{
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw std::runtime_error("Failed to read file.");
    in.seekg(0, std::ios::beg);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char chunk[8192];
    while (static_cast<std::streamoff>(bytes.size()) < size && in)
    {
        const auto want = static_cast<std::streamsize>(
            std::min<std::streamoff>(sizeof chunk, size - static_cast<std::streamoff>(bytes.size())));
        in.read(chunk, want);
        if (in.gcount() < want)
            throw std::runtime_error("Failed to read file.");
        bytes.append(chunk, static_cast<std::size_t>(want));
    }
    return bytes;
}

/// Located line of Import's two inner steps, which report under the name "operator ()".
#define IMPORT_STEP_LOG(level, ...) \
    CLOG_AT("preset", (level), ::Corvane::LogDetail::BaseName(__FILE__), __LINE__, "operator ()", __VA_ARGS__)

bool ReadFileToImportList(std::istream& in, std::vector<FileToImport>& files)
{
    try
    {
        ReadFilesFromStream(in, files);
        return true;
    }
    catch (const std::exception& e)
    {
        IMPORT_STEP_LOG(CLog::kError, "Failed to read bank image in imported archive. With error : ", e.what());
        return false;
    }
}

/// The adjusted target of an additional file when it lies under one of the roots, also once
/// links are followed; none otherwise.
std::optional<fs::path> ConfinedTarget(const fs::path& path, const std::vector<fs::path>& roots)
{
    for (const fs::path& root : roots)
        if (std::optional<fs::path> target = ConfineUnderRoot(path, root))
            return target;
    return std::nullopt;
}

/// Writes the files; true when one of them could not be written.
bool WriteImportedAdditionalFiles(const std::vector<FileToImport>& files, const std::vector<fs::path>& roots)
{
    bool failed = false;
    for (const FileToImport& file : files)
    {
        const std::optional<fs::path> target = ConfinedTarget(file.path, roots);
        if (!target)
        {
            IMPORT_STEP_LOG(CLog::kError, "Couldn't import additional file: ", Slashes(file.path),
                            " (outside the presets and samples folders)");
            failed = true;
            continue;
        }
        if (!target->has_parent_path())
        {
            IMPORT_STEP_LOG(CLog::kError, "Additional file: ", Slashes(*target), " has an empty parent directory");
            continue;
        }
        // An error while creating the folder raises: it fails the whole entry.
        std::error_code error;
        const fs::path parent = target->parent_path();
        if (!fs::exists(parent, error) && !fs::create_directories(parent))
        {
            IMPORT_STEP_LOG(CLog::kError, "Additional file: could not creat folder for : ", target->string());
            continue;
        }
        if (!WriteFileAtomically(target->string(), file.content))
        {
            IMPORT_STEP_LOG(CLog::kError, "Couldn't import additional file: ", target->string());
            failed = true;
        }
    }
    return failed;
}
} // namespace

std::optional<fs::path> BankImagePath(const fs::path& packImagesFolder, const std::string& bank)
{
    if (packImagesFolder.empty())
        return std::nullopt;
    return JoinUnderRoot(packImagesFolder, {bank + kPngSuffix});
}

std::string CutUtf8(const std::string& text, std::size_t maxBytes)
{
    return Corvane::CutUtf8(text, maxBytes);
}

void AddFilesToStream(std::ostream& stream, const std::vector<FileToExport>& files)
{
    std::vector<FileToImport> list;
    for (const FileToExport& file : files)
    {
        std::error_code error;
        if (!fs::exists(file.sourcePath, error))
            CLOG("preset", CLog::kError, "Couldn't find file to export: ", Slashes(file.sourcePath));
        std::ifstream in(file.sourcePath, std::ios::binary);
        if (!in)
            continue;
        try
        {
            list.push_back({file.bundlePath, ReadWholeStream(in)});
        }
        catch (const std::runtime_error&)
        {
            CLOG("preset", CLog::kError, "Failed to read file for export: ", file.sourcePath.string());
        }
    }
    if (!list.empty())
        WriteFilesToStream(stream, list);
}

ExportResult Export(const fs::path& bundle, std::vector<PresetData>& presets, const ExportFileCollector& collector,
                    const fs::path& packImagesFolder)
{
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(bundle, error)))
    {
        CLOG("preset", CLog::kError, "Cannot export into a folder: ", bundle.string());
        return {false, "Cannot export into a folder"};
    }
    // The old bundle stays until the new one is written, so a failed export loses nothing.
    if (fs::exists(fs::symlink_status(bundle, error)))
        CLOG("preset", CLog::kError, "This file is already existing, delete it before exporting: ", bundle.string());
    if (presets.empty())
    {
        CLOG("preset", CLog::kError, "Cannot export an empty preset list", bundle.string());
        return {false, "Cannot export an empty preset list"};
    }

    zip::ZipFile zip;
    for (PresetData& preset : presets)
    {
        if (preset.id.instrumentId == kHostMultiInstrumentId && preset.id.mode == 0)
            preset.ConvertSonariumSlotToPluginSingle(1, false);
        if (preset.id.isFactory)
        {
            preset.id.originalFactory = true;
            preset.id.originalPackName = preset.id.pack;
            preset.id.originalPresetName = preset.id.name;
            preset.id.isFactory = false;
        }
        // The names make the entry name, which the import refuses unless it is UTF-8: they are
        // repaired here as the import repairs them.
        preset.id.name = RepairUtf8(preset.id.name);
        preset.id.pack = RepairUtf8(preset.id.pack);
        const std::string entry = EntryName(preset.id);
        std::vector<FileToExport> files;
        if (collector)
            collector(preset, files);
        // The import refuses a preset whose files it cannot place: such a bundle is not written.
        for (const FileToExport& file : files)
            if (!IsSafeRelativePath(file.bundlePath.generic_string()))
            {
                const std::string shown = RepairUtf8(file.bundlePath.generic_string());
                CLOG("preset", CLog::kError, "Preset ", entry, " cannot be exported: its file ", shown,
                     " has no relative UTF-8 path a bundle can hold");
                return {false, "Cannot export preset " + preset.id.name + ": the file name " + shown +
                                   " cannot be stored in a bundle"};
            }
        std::stringstream stream;
        preset.WriteToStream(stream);
        AddFilesToStream(stream, files);
        if (!zip.AddFile(entry, stream))
        {
            if (zip.mDatas.count(entry) != 0)
            {
                CLog::GetInstance().Log("common", CLog::kWarning, "This file ", entry, " is already in the ZipFile");
                continue;
            }
            CLOG("preset", CLog::kError, "Preset ", entry, " could not be exported in the zip");
            return {false, "Cannot export preset " + preset.id.name};
        }
    }

    const std::string pack = presets.front().id.pack;
    try
    {
        if (const std::optional<fs::path> image = BankImagePath(packImagesFolder, pack))
        {
            if (fs::exists(*image))
            {
                std::stringstream stream;
                AddFilesToStream(stream, {{*image, fs::u8path(pack + kPngSuffix), {}}});
                if (!zip.AddFile(pack + kPngSuffix, stream))
                    CLOG("preset", CLog::kError, "Bank image ", pack, kPngSuffix, " could not be exported in the zip");
            }
        }
    }
    catch (const std::exception& e)
    {
        CLOG("preset", CLog::kDebug, "No bank image found in path : ", pack, kPngSuffix, ". error : ", e.what());
    }

    std::ostringstream out;
    zip.Write(out);
    if (!WriteFileAtomically(bundle.string(), out.str()))
    {
        CLOG("preset", CLog::kError, "Could not write the bundle ", bundle.string());
        return {false, "Cannot write the bundle " + Slashes(bundle)};
    }
    return {true, {}};
}

bool Import(const fs::path& bundle, std::vector<PresetData>& imported, std::vector<PresetDataId>& failed,
            const ImportFileAdjuster& adjuster, const fs::path& packImagesFolder, const std::vector<fs::path>& allowedRoots)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::status(bundle, error)))
    {
        CLOG("preset", CLog::kError, "can only import regular files : ", bundle.string());
        return false;
    }
    zip::ZipFile zip;
    {
        std::ifstream in(bundle, std::ios::binary);
        zip.Read(in); // a malformed archive raises; the lists are still unchanged
    }

    bool result = true;
    std::vector<PresetData> working = imported;
    std::vector<PresetDataId> failedNow;
    working.reserve(working.size() + zip.mDatas.size());
    for (const auto& [entry, bytes] : zip.mDatas)
    {
        if (EndsWith(entry, kPngSuffix))
        {
            std::istringstream in(bytes);
            std::vector<FileToImport> files;
            if (ReadFileToImportList(in, files) && !files.empty() && IsImageWithinSizeCap(files.back().content, entry))
            {
                fs::create_directories(packImagesFolder, error);
                if (!WriteFileAtomically((packImagesFolder / kBankImageFileName).string(), files.back().content))
                    CLOG("preset", CLog::kError, "could not write the bank image of ", entry);
            }
            continue;
        }
        try
        {
            std::istringstream in(bytes);
            PresetData preset;
            preset.ReadFromStream(in);
            // Names become file and folder names and are shown: invalid UTF-8 is replaced here.
            preset.id.name = RepairUtf8(TrimSpaces(preset.id.name));
            preset.id.pack = CutUtf8(RepairUtf8(TrimSpaces(preset.id.pack)), kMaxImportedPackBytes);
            for (std::string* text : {&preset.id.soundDesigner, &preset.id.artist, &preset.id.comment})
                *text = RepairUtf8(*text);
            if (preset.id.name.empty() || preset.id.pack.empty())
                continue;
            std::vector<FileToImport> files;
            const auto position = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
            if (in && bytes.size() >= position + 2)
                if (!ReadFileToImportList(in, files))
                    result = false;
            bool unsafe = false;
            for (const FileToImport& file : files)
                if (!IsSafeRelativePath(file.path.generic_string()))
                {
                    CLOG("preset", CLog::kError, "Couldn't import additional file: ", Slashes(file.path),
                         " (not a relative bundle path)");
                    unsafe = true;
                }
            if (unsafe)
            {
                failedNow.push_back(preset.id);
                continue;
            }
            if (adjuster)
                adjuster(preset, files);
            if (WriteImportedAdditionalFiles(files, allowedRoots))
            {
                failedNow.push_back(preset.id);
                continue;
            }
            preset.id.ConvertLegacyTaxonomy();
            working.push_back(std::move(preset));
        }
        catch (const std::exception& e)
        {
            CLOG("preset", CLog::kError, "Couldn't import file: ", entry, " With error : ", e.what());
            result = false;
        }
        catch (...)
        {
            CLOG("preset", CLog::kError, "Couldn't import file: ", entry);
            result = false;
        }
    }
    imported = std::move(working);
    failed.insert(failed.end(), failedNow.begin(), failedNow.end());
    return result;
}

} // namespace Corvane::JuceCorvaneLib
