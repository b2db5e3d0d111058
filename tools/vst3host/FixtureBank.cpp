// tessaro-fixture-bank <known-folders root>: writes the editor tests' user bank, three presets of
// the product with distinct "Master Volume" values, into the shared presets folder of that tree.

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "jucecorvanelib/src/Preset/PresetFiles.h"

#include <filesystem>
#include <iostream>

namespace
{

struct FixturePreset
{
    const char* name;
    float masterVolume;
};

constexpr FixturePreset kPresets[] = {{"Warm Hall", 0.3f}, {"Bright Room", 0.65f}, {"Dark Plate", 0.45f}};
constexpr const char* kBank = "Editor Fixtures";

} // namespace

int main(int argc, char** argv)
{
    using namespace Corvane::JuceCorvaneLib;
    if (argc != 2)
    {
        std::cerr << "usage: tessaro-fixture-bank <known-folders root>\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "ProgramData" / kPresetsProgramDataSubfolder /
                                         GetProductInstrumentName() / "User" / kBank;
    for (const FixturePreset& fixture : kPresets)
    {
        PresetData preset(PresetDataId(kBank, fixture.name, "Piano", "Tessaro"));
        preset.id.instrumentId = kProductInstrumentId;
        preset.paramValues["Master Volume"] = fixture.masterVolume;
        if (!PresetData::WritePresetFile(folder / fixture.name, preset))
        {
            std::cerr << "cannot write " << (folder / fixture.name).string() << "\n";
            return 1;
        }
    }
    return 0;
}
