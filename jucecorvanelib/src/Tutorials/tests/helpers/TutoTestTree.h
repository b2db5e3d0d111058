#pragma once

// A resources tree in a temporary folder for the tutorial readers: the tutorials folder, a
// presets root the preset lookup finds without creating anything, a GUI context with a few
// constants and parameters, and the "gui" log captured.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/Tutorials/TutoCatalogue.h"
#include "jucecorvanelib/src/Tutorials/TutoFormat.h"
#include "jucecorvanelib/src/Tutorials/TutorialAction.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class TutoTestTree
{
public:
    static constexpr std::int32_t kCutoff = 10;
    static constexpr std::int32_t kVolume = 11;
    static constexpr std::int32_t kPan = 12;

    TutoTestTree()
    {
        mTree.MakeDir("resources/preset");
        Resources::GetInstance().SetResourcesFolder(mTree.Path("resources") + "/");
        mFolder = mTree.MakeDir("resources/" + std::string(kTutorialsSubfolder));

        mShared.mParsedConstantReferences = true;
        mShared.mStringConstants = {{"WORD", "Word"}, {"V", "7"}};
        mShared.mDoubleConstants = {{"SKIP_OTHER", 1.0}, {"KEEP", 0.0}};
        mShared.mParamIdResolver = [](const std::string&, const std::string& text, bool&)
        {
            const std::map<std::string, std::int32_t> ids{{"Cutoff", kCutoff}, {"Volume", kVolume}, {"Pan", kPan}};
            const auto found = ids.find(text);
            return found == ids.end() ? -1 : found->second;
        };
    }

    /// Writes a file below the tutorials folder; returns its path.
    std::string Write(const std::string& relative, const std::string& content) const
    {
        return mTree.Touch("resources/" + std::string(kTutorialsSubfolder) + "/" + relative, content);
    }

    /// Writes "<name>.xml" holding `body` inside "rootnode".
    std::string WriteTutorial(const std::string& name, const std::string& body) const
    {
        return Write(name + ".xml", "<rootnode>" + body + "</rootnode>");
    }

    /// Lists and reads the tutorials folder.
    std::vector<TutoInfo> Read()
    {
        std::vector<TutoFile> files;
        ListTutoFiles(mFolder, files);
        std::vector<TutoInfo> catalogue;
        mParamIds.clear();
        TutorialAction::GetTutosAndParams(files, catalogue, mCategoriesUsed, mParamIds, mNewsTutoName, mShared);
        return catalogue;
    }

    /// True when the reading logged `message` as a rejection.
    bool Logged(const std::string& message)
    {
        return mLog.HasLocatedMessage("gui", CLog::kError, "GetTutosAndParams", message);
    }

    /// Every file and folder below the tree with its size, to show that nothing was written.
    std::map<std::string, std::uintmax_t> Snapshot() const
    {
        std::map<std::string, std::uintmax_t> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mTree.Root()))
            entries[entry.path().string()] = entry.is_regular_file() ? entry.file_size() : 0;
        return entries;
    }

    TempTree mTree;
    std::string mFolder;
    DeclarativeUI::SShared mShared;
    LogCapture mLog{{"gui"}};
    std::vector<std::int32_t> mParamIds;
    bool mCategoriesUsed = false;
    std::string mNewsTutoName;
};

} // namespace Corvane::JuceCorvaneLib
