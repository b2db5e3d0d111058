// tessaro-validate: checks the presets of packs against the content rules before they ship, as
// the sound-design window's validation does, without a preset database.
//
//   tessaro-validate [--csv FILE] PATH...
//
// A PATH is a pack folder (presets root / instrument / kind / pack), whose files are checked in
// name order, or one preset file; the pack a preset may carry is the name of its folder. The
// issues are printed by code (severity, description, message), then "<packs> is valid !" or
// "<packs> is not valid". --csv writes the results in the validation CSV layout.
// Exit code: 0 valid, 1 issues found, 2 bad arguments or a missing path.

#include "jucecorvanelib/src/sounddesign/validator/PresetChecks.h"
#include "jucecorvanelib/src/sounddesign/validator/PresetFileValidation.h"
#include "jucecorvanelib/src/sounddesign/validator/SpellCheck.h"
#include "jucecorvanelib/src/sounddesign/validator/ValidationCsv.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace Corvane::Tools::Validate
{

namespace fs = std::filesystem;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::SoundDesignManager;

constexpr int kExitValid = 0;
constexpr int kExitIssues = 1;
constexpr int kExitUsage = 2;

void PrintUsage(std::ostream& out)
{
    out << "usage: tessaro-validate [--csv FILE] PATH...\n"
           "  PATH  a pack folder (presets root/instrument/kind/pack) or a preset file\n";
}

/// The identity a preset file is known by from its place: root / instrument / kind / pack / name.
PresetDataId IdentityFromPlace(const fs::path& file)
{
    PresetDataId id;
    id.name = file.filename().string();
    const fs::path pack = file.parent_path();
    id.pack = pack.filename().string();
    const fs::path kind = pack.parent_path();
    id.isFactory = kind.filename() == kFactoryFolderName;
    id.instrumentId = static_cast<std::int32_t>(GetInstrumentIndex(kind.parent_path().filename().string()));
    return id;
}

/// The files to check for one argument, in name order; false when the path does not exist.
bool CollectFiles(const fs::path& path, std::vector<fs::path>& files)
{
    std::error_code error;
    if (fs::is_regular_file(path, error))
    {
        files.push_back(path);
        return true;
    }
    if (!fs::is_directory(path, error))
        return false;
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error))
        if (entry.is_regular_file(error))
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return !error;
}

void PrintReport(std::ostream& out, const char* severity, const PresetValidationReport& report)
{
    for (const auto& [code, issues] : report.issues)
        for (const ValidationIssue& issue : issues)
            out << severity << ' ' << code << ' ' << GetIssueDescription(code) << ": " << issue.message << '\n';
}

int Run(int argc, char** argv)
{
    std::string csvPath;
    std::vector<fs::path> arguments;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--csv")
        {
            if (++i == argc)
            {
                std::cerr << "tessaro-validate: --csv needs a file name\n";
                PrintUsage(std::cerr);
                return kExitUsage;
            }
            csvPath = argv[i];
        }
        else if (argument == "--help" || argument == "-h")
        {
            PrintUsage(std::cout);
            return kExitValid;
        }
        else if (argument.rfind("--", 0) == 0)
        {
            std::cerr << "tessaro-validate: unknown option " << argument << '\n';
            PrintUsage(std::cerr);
            return kExitUsage;
        }
        else
            arguments.emplace_back(argument);
    }
    if (arguments.empty())
    {
        std::cerr << "tessaro-validate: no pack folder or preset file given\n";
        PrintUsage(std::cerr);
        return kExitUsage;
    }

    PresetValidationReport errors;
    PresetValidationReport warnings;
    std::vector<std::string> packs;
    std::vector<fs::path> files;
    for (const fs::path& argument : arguments)
    {
        if (!CollectFiles(argument, files))
        {
            std::cerr << "tessaro-validate: " << argument.string() << " is neither a pack folder nor a preset file\n";
            PrintUsage(std::cerr);
            return kExitUsage;
        }
        const fs::path pack = fs::is_directory(argument) ? argument : argument.parent_path();
        const std::string packName = fs::absolute(pack).lexically_normal().filename().string();
        if (std::find(packs.begin(), packs.end(), packName) == packs.end())
            packs.push_back(packName);
    }

    const SpellChecker checker = LoadSpellChecker();
    for (const fs::path& file : files)
    {
        const fs::path absolute = fs::absolute(file).lexically_normal();
        // The presets root lies three folders above the pack: root / instrument / kind / pack.
        const std::string root = absolute.parent_path().parent_path().parent_path().parent_path().string();
        errors.rootFolder = root;
        warnings.rootFolder = root;
        const std::vector<std::string> allowedPacks{absolute.parent_path().filename().string()};
        ValidatePresetFile(errors, warnings, absolute, IdentityFromPlace(absolute), allowedPacks, checker.get());
    }

    std::string packList;
    for (const std::string& pack : packs)
        packList += (packList.empty() ? "" : ", ") + pack;
    PrintReport(std::cout, "error", errors);
    PrintReport(std::cout, "warning", warnings);
    const bool valid = errors.issues.empty() && warnings.issues.empty();
    std::cout << packList << (valid ? " is valid !" : " is not valid") << '\n';

    if (!csvPath.empty())
    {
        std::ofstream csv(csvPath, std::ios::binary | std::ios::trunc);
        if (!csv)
        {
            std::cerr << "tessaro-validate: cannot write " << csvPath << '\n';
            return kExitUsage;
        }
        WriteValidationCsv(csv, packList, std::time(nullptr), errors, warnings);
    }
    return valid ? kExitValid : kExitIssues;
}

} // namespace Corvane::Tools::Validate

int main(int argc, char** argv)
{
    return Corvane::Tools::Validate::Run(argc, argv);
}
