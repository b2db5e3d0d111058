#pragma once

// What a test needs before it builds the product's editor GUI headless: no display, the bundle
// data folder (of the process's copy of the bundle: what the GUI writes beside its resources stays
// the process's), and the browser page's controller over an empty database of the case's own.

#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/UserPresets/PlaylistController.h"
#include "tools/vst3host/tests/helpers/PrivateBundle.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::Product::test
{

// Headless: JUCE must not find a display, whatever the shell that runs the tests has.
inline const bool kNoDisplay = []
{
    ::unsetenv("DISPLAY");
    return true;
}();

/// The product's bundle data folder, ending in '/'.
inline const std::string kBundleData = Tools::Vst3Host::test::ProcessBundle() + "/Contents/resources/";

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
