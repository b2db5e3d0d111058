#pragma once

// The check of a preset's sample references against the factory samples of the development
// tree, made before a bundle becomes a factory bank.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "jucecorvanelib/src/Samples/SampleHelper.h"

#include <cstdint>
#include <string>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// The folders the samples of one instrument are checked against ("/" separators).
struct SampleFolders
{
    std::string instrumentData; ///< development root + "/" + the instrument's folder name
    std::string factory;        ///< instrumentData + "/data/sample/" + versioned name + "/"
    std::string installed;      ///< the resources' parent folder + "/sample/" + versioned name + "/"
};

/// The folders of `instrument` for the module file `modulePath` (the development root is four
/// levels above it) and the resources folder `resourcesFolder`.
SampleFolders GetSampleFolders(std::int32_t instrument, const std::string& modulePath,
                               const std::string& resourcesFolder);

/// Checks the sample references of `preset` (its slots as `helper` lists them): empties
/// preview slots, points user samples at the factory file of the same name, copies missing
/// factory samples from the installed folder. Returns the report of what it left ("" when
/// nothing); `changed` tells whether `preset` was changed. Paths that are absolute or climb
/// with ".." are reported and left. A failing folder walk or size query throws
/// std::filesystem::filesystem_error.
std::string CheckPresetSamples(PresetData& preset, bool& changed, const SampleHelper& helper,
                               const SampleFolders& folders, const AudioSampleCodec& codec);

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
