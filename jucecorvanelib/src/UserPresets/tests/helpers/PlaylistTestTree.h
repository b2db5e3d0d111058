#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/DbTestHelpers.h"
#include "jucecorvanelib/src/PresetBrowser/tests/helpers/PresetTreeHelpers.h"

namespace Corvane::JuceCorvaneLib::Testing
{

/// A presets tree with its database and a library controller (which owns the real playlist
/// controller), every product folder inside the temporary tree.
class PlaylistTestTree
{
public:
    /// `beforeStart` fills the presets tree before the controller starts (and populates).
    explicit PlaylistTestTree(const std::function<void(TempTree&, const std::filesystem::path&)>& beforeStart = {})
    {
        setenv("TESSARO_KNOWN_FOLDERS_ROOT", tree.Root().c_str(), 1);
        if (beforeStart)
            beforeStart(tree, root);
        controller = std::make_unique<PresetLibraryController>((root / "db.db3").string(), &manager,
                                                               std::vector<std::string>{GetProductInstrumentName()},
                                                               MakePlaylistController);
        controller->SetPackImagesFolder(tree.MakeDir("images"));
        controller->SetResourcesFolder(tree.MakeDir("resources"));
        controller->Init(false);
        controller->stopTimer(0);
    }

    PresetBrowserModel& Model() { return controller->GetModel(); }
    Database& Db() { return Model().GetDatabase(); }
    /// A user preset of the product with its row; returns its path ("/" separators).
    std::string Preset(const std::string& name)
    {
        const std::filesystem::path path = WritePresetFile(root, "Bank", name);
        controller->GetIndex().AddPresetFromFile(PresetDataId("Bank", name, "Lead", "Designer"), path.generic_string(),
                                                 0, true);
        return path.generic_string();
    }
    std::filesystem::path PlaylistFolder(const std::string& name) const
    {
        return root / GetProductInstrumentName() / "Playlists" / name;
    }
    std::int64_t Rows(const std::string& sql) { return Count(Db(), SqlFragment(sql)); }

    TempTree tree;
    std::filesystem::path root{tree.Root()};
    RecordingPresetManager manager;
    std::unique_ptr<PresetLibraryController> controller;
};

} // namespace Corvane::JuceCorvaneLib::Testing
