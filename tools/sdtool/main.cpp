// tessaro-sdtool: runs the sound-design window's export and import jobs on a presets root.
//
//   tessaro-sdtool --presets-root DIR [--pack PACK] [--export-folder DIR] COMMAND [ARGUMENT]
//
// COMMAND is one of: yaml (the pack's store description), inapp (its in-app package), csv (its
// preset list), comments,
// artists, import-comments FILE, import-factory BUNDLE BANK, import-default BUNDLE, compare
// [--diff] OUT PRESET... (the presets side by side, or only their differences). The root's database is filled by the index scan; a preset
// manager without plug-in controller owns the library controller. The job runs on the
// controller's worker while this thread runs the message loop; every status is printed.
// Exit code: 0 success, 1 the job ended with a failure status, 2 bad arguments.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/CorvaneProcessor/AudioSampleRecord.h"

#include <juce_events/juce_events.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Corvane::Tools::Sdtool
{

namespace fs = std::filesystem;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::SoundDesignManager;

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void PrintUsage(std::ostream& out)
{
    out << "usage: tessaro-sdtool --presets-root DIR [--pack PACK] [--export-folder DIR] COMMAND [ARGUMENT]\n"
           "commands: yaml, inapp, csv, comments, artists, import-comments FILE, import-factory BUNDLE BANK,\n"
           "          import-default BUNDLE, compare [--diff] OUT PRESET...\n";
}

/// The preset manager of the tool: no plug-in controller; it keeps the slot texts the jobs set.
class ToolPresetManager : public IPresetManager
{
public:
    bool FindSlotProperty(const std::string& name, std::string& value, std::int32_t) const override
    {
        const auto found = mTexts.find(name);
        if (found == mTexts.end())
            return false;
        value = found->second;
        return true;
    }
    void SetSlotText(const std::string& name, std::string&& value, bool, std::int32_t) override
    {
        mTexts[name] = std::move(value);
    }
    void SetSlotText(const std::string& name, const std::string& value, bool, std::int32_t) override
    {
        mTexts[name] = value;
    }

private:
    std::map<std::string, std::string> mTexts;
};

struct Arguments
{
    std::string root;
    std::string pack;
    std::string exportFolder;
    std::string command;
    std::string argument;
    std::string bank;                  ///< import-factory's bank
    bool differences = false;          ///< compare --diff
    std::vector<std::string> presets; ///< compare's preset files
};

/// The arguments, or none (with a message) when they are not usable.
bool ParseArguments(int argc, char** argv, Arguments& arguments)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        const std::string& word = words[i];
        std::string* option = word == "--presets-root"    ? &arguments.root
                              : word == "--pack"          ? &arguments.pack
                              : word == "--export-folder" ? &arguments.exportFolder
                                                          : nullptr;
        if (option == nullptr)
        {
            rest.push_back(word);
            continue;
        }
        if (i + 1 == words.size())
        {
            std::cerr << "tessaro-sdtool: " << word << " needs a value\n";
            return false;
        }
        *option = words[++i];
    }
    if (arguments.root.empty() || rest.empty())
    {
        std::cerr << "tessaro-sdtool: a presets root and a command are needed\n";
        return false;
    }
    arguments.command = rest[0];
    if (arguments.command == "compare")
    {
        std::size_t next = 1;
        arguments.differences = next < rest.size() && rest[next] == "--diff";
        if (arguments.differences)
            ++next;
        if (rest.size() < next + 2)
        {
            std::cerr << "tessaro-sdtool: compare needs an output file and at least one preset\n";
            return false;
        }
        arguments.argument = rest[next];
        for (auto preset = rest.begin() + static_cast<std::ptrdiff_t>(next + 1); preset != rest.end(); ++preset)
            arguments.presets.push_back(fs::absolute(*preset).string());
    }
    else
    {
        const std::size_t count = arguments.command == "import-factory"                                        ? 2
                                  : arguments.command == "import-comments" || arguments.command == "import-default" ? 1
                                                                                                                    : 0;
        if (rest.size() != count + 1)
        {
            std::cerr << "tessaro-sdtool: wrong number of arguments for " << arguments.command << "\n";
            return false;
        }
        if (count >= 1)
            arguments.argument = rest[1];
        if (count == 2)
            arguments.bank = rest[2];
    }
    std::error_code error;
    if (!fs::is_directory(arguments.root, error))
    {
        std::cerr << "tessaro-sdtool: no folder " << arguments.root << "\n";
        return false;
    }
    return true;
}

int Run(int argc, char** argv)
{
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments))
    {
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    const std::map<std::string, void (SoundDesignerModeController::*)()> jobs = {
        {"yaml", &SoundDesignerModeController::ExportToYaml},
        {"inapp", &SoundDesignerModeController::ExportToInApp},
        {"csv", &SoundDesignerModeController::ExportToCsv},
        {"comments", &SoundDesignerModeController::ExportComments},
        {"artists", &SoundDesignerModeController::ExportArtists},
        {"import-comments", &SoundDesignerModeController::ImportComments},
        {"import-factory", &SoundDesignerModeController::ImportAsFactory},
        {"import-default", &SoundDesignerModeController::ImportAsDefault},
    };
    const auto job = jobs.find(arguments.command);
    const bool compare = arguments.command == "compare";
    if (job == jobs.end() && !compare)
    {
        std::cerr << "tessaro-sdtool: unknown command " << arguments.command << "\n";
        PrintUsage(std::cerr);
        return kExitUsage;
    }

    juce::MessageManager::getInstance();
    int exitCode = kExitFailure;
    {
        ToolPresetManager manager;
        auto library = std::make_unique<PresetLibraryController>(
            (fs::path(arguments.root) / "db.db3").string(), &manager,
            std::vector<std::string>{GetProductInstrumentName(),
                                     GetInstrumentName(static_cast<std::uint32_t>(kHostMultiInstrumentId), true)});
        PresetLibraryController& browser = *library;
        manager.SetPresetBrowserController(std::move(library));
        browser.Init(false);
        browser.stopTimer(0);
        browser.presetFileExtension = "preset"; // the bundles' extension, as the product's editor sets it

        SoundDesignerModeController controller(&manager, kProductInstrumentId);
        if (!arguments.exportFolder.empty())
            controller.SetExportFolder(arguments.exportFolder);
        if (!arguments.pack.empty())
            controller.LoadPack(arguments.pack);
        controller.mImportFilePath = arguments.argument;
        controller.mImportBankName = arguments.bank;
        controller.mAudioSampleCodec = WrapperLib::AudioSampleRecordCodec();

        std::string shown;
        const auto show = [&] {
            const SoundDesignStatus status = controller.GetStatus();
            if (status.text != shown)
                std::cout << status.text << "\n";
            shown = status.text;
        };
        show();
        if (compare)
            controller.RunTask(
                [&] { controller.ExportPresetsComparison(arguments.presets, fs::u8path(arguments.argument), arguments.differences); },
                true);
        else
            controller.RunTask([&controller, method = job->second] { (controller.*method)(); }, true);
        while (controller.GetTaskState() != Idle)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            show();
        }
        show();
        exitCode = controller.GetStatus().kind == kStatusFailure ? kExitFailure : kExitSuccess;
    }
    juce::MessageManager::deleteInstance();
    return exitCode;
}

} // namespace Corvane::Tools::Sdtool

int main(int argc, char** argv)
{
    return Corvane::Tools::Sdtool::Run(argc, argv);
}
