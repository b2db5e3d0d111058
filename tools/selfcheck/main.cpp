// tessaro-selfcheck --resources <dir>
//
// Shows what the foundation sees from an install: the resource roots in search order (with
// the given folder first, as the plug-in does once it knows its skin), the settings of the
// folder's log.conf, and a few knob mappings evaluated across their range.

#include "basictools/common/Paths.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#if __has_include("basictools/math/mapping/PotardMappingFactory.h")
#include "basictools/math/mapping/PotardMappingFactory.h"
#define TESSARO_SELFCHECK_HAS_MAPPINGS 1
#endif

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>

using namespace Corvane;

namespace
{
int Usage()
{
    std::cerr << "usage: tessaro-selfcheck --resources <dir>\n";
    return 2;
}

bool Exists(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0;
}

void PrintRoots(Corvane::Resources& resources)
{
    std::cout << "module       : " << resources.GetModulePath() << "\n"
              << "product      : " << resources.GetProductName() << "\n"
              << "program data : " << resources.GetProgramDataFolder() << "\n"
              << "resource roots (search order):\n";
    int index = 1;
    for (const std::string& root : resources.GetRoots())
    {
        const std::string shown = root.empty() ? "(current directory)" : root;
        std::cout << "  " << std::setw(2) << index++ << "  " << (Exists(root.empty() ? "." : root) ? "[found]   " : "[missing] ")
                  << shown << "\n";
    }
}

void PrintLogConf(const std::string& folder)
{
    const std::string path = folder + "/log.conf";
    std::cout << "\nlog.conf: " << path << "\n";
    if (!Exists(path))
    {
        std::cout << "  (not present)\n";
        return;
    }
    const LogConfig config = ParseLogConf(path);
    std::cout << std::boolalpha << "  OutputFile       : " << (config.outputFile.empty() ? "(none)" : config.outputFile)
              << "\n  ExtendedFilename : " << config.extendedFilename << "\n  LogRotate        : " << config.logRotate
              << "\n  LogInRelease     : " << config.logInRelease << "\n  LogOutputColors  : " << config.logOutputColors
              << "\n  CsvFormat        : " << config.csvFormat << "\n  categories       :";
    if (config.categories.empty())
        std::cout << " (none; every category logs warnings and above)";
    std::cout << "\n";
    for (const auto& [category, level] : config.categories)
        std::cout << "    " << std::left << std::setw(14) << category << std::right << CLog::LevelName(level) << "\n";
}

void PrintMappings()
{
    std::cout << "\nknob mappings (position -> value):\n";
#ifdef TESSARO_SELFCHECK_HAS_MAPPINGS
    using namespace Corvane::MappingTools;
    const float positions[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    std::cout << "  " << std::left << std::setw(16) << "tag" << std::right;
    for (float x : positions)
        std::cout << std::setw(12) << x;
    std::cout << "\n";
    for (const char* tag : {"linear", "reverse", "X(2)", "InvX(2)", "Exp(3)", "PotA", "EnveloppeTime", "MixerTime",
                            "VuMeter"})
    {
        std::cout << "  " << std::left << std::setw(16) << tag << std::right;
        try
        {
            const PotardMappingVariant mapping = ParsePotardMappingTag(tag);
            for (float x : positions)
                std::cout << std::setw(12) << std::setprecision(6) << GetPotardMapping(mapping).Map(x);
        }
        catch (const std::exception& e)
        {
            std::cout << "  error: " << e.what();
        }
        std::cout << "\n";
    }
#else
    // MAPPING TABLE: enabled automatically once basictools/math/mapping/PotardMappingFactory.h exists.
    std::cout << "  (not available in this build: the mapping factory is missing)\n";
#endif
}
} // namespace

int main(int argc, char** argv)
{
    std::string resourcesDir;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--resources" && i + 1 < argc)
            resourcesDir = argv[++i];
        else
            return Usage();
    }
    if (resourcesDir.empty())
        return Usage();

    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(resourcesDir, error);
    if (error || !std::filesystem::is_directory(absolute, error))
    {
        std::cerr << "tessaro-selfcheck: not a folder: " << resourcesDir << "\n";
        return 1;
    }
    std::string folder = absolute.lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    try
    {
        Corvane::Resources& resources = Corvane::Resources::GetInstance();
        resources.AddNewResourcesPath(folder);
        PrintRoots(resources);
        PrintLogConf(folder);
        PrintMappings();
    }
    catch (const std::exception& e)
    {
        std::cerr << "tessaro-selfcheck: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
