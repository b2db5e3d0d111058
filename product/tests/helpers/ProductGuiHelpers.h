#pragma once

// What a test needs before it builds the product's editor GUI headless: the browser page's
// controller over an empty database of the case's own.

#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane::Product::test
{

/// Gives `presets` a library controller over a new database at `database`, started without its
/// background timer.
inline void InstallEmptyPresetLibrary(JuceCorvaneLib::IPresetManager& presets, const std::string& database)
{
    auto browser = std::make_unique<JuceCorvaneLib::PresetLibraryController>(
        database, &presets, std::vector<std::string>{JuceCorvaneLib::GetProductInstrumentName()},
        JuceCorvaneLib::MakePlaylistController);
    JuceCorvaneLib::PresetLibraryController& library = *browser;
    presets.SetPresetBrowserController(std::move(browser));
    library.Init(false);
    library.stopTimer(0);
}

} // namespace Corvane::Product::test
