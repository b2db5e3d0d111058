// The store description of a pack ("_info.yml").

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/sounddesign/controller/PackFiles.h"

#include <algorithm>
#include <array>
#include <map>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace
{
/// Host products listed in every pack description after the computed hosts; the third only when
/// no preset belongs to one of kHostlessInstrumentIds.
constexpr std::array<const char*, 3> kFixedHostSlugs = {"corvane-hub", "corvane-stage", "corvane-session"};
// One preset of any of these instruments is enough to drop the third fixed host.
constexpr std::array<std::int32_t, 9> kHostlessInstrumentIds = {4, 6, 7, 16, 17, 18, 28, 35, 92};
/// Instruments that are hosts of the pack when every preset belongs to them, in this order.
constexpr std::array<std::int32_t, 3> kSoleInstrumentHosts = {22, 66, 48};

// Empty for a negative id, which must not be cast into a table index.
std::string Slug(std::int32_t id)
{
    return id >= 0 ? std::string(GetInstrumentInfo(static_cast<std::uint32_t>(id)).slug) : std::string();
}

// Follows the same rule as Slug: a negative id gives version 0.
std::int32_t VersionOf(std::int32_t id)
{
    return id >= 0 ? GetInstrumentInfo(static_cast<std::uint32_t>(id)).version : 0;
}

// Changes A to Z and leaves other bytes alone, so the result does not depend on the locale and
// multi-byte characters stay whole.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
} // namespace

// Writes the description from top to bottom, mixing fixed text with values computed from the
// selected presets. The designers are gathered before the file is opened; the counts and hosts are
// worked out between the sections.
void SoundDesignerModeController::ExportToYaml()
{
    SetStatus(kStatusWarning, "Exporting to .Yaml");
    const std::vector<PresetDataId> presets = GetSelectedPresets();
    mExportFolder = ReadExportFolder();
    // The loops over the presets add one, one and two shares, four in all. With five presets a
    // share is 0.05, and the loops add 0.25, 0.25 and 0.5.
    const double share = presets.empty() ? 0.0 : 0.25 / static_cast<double>(presets.size());

    std::string designers;
    for (const PresetDataId& id : presets)
    {
        // An empty designer is found in any string and so adds nothing. Designers A, B and A give
        // "A , B , ", with the separator after the last name too.
        if (designers.find(id.soundDesigner) == std::string::npos)
            designers += id.soundDesigner + " , ";
        AddProgress(share);
    }

    // Also not open when the pack cannot name a file, so that case ends here with the same status.
    std::ofstream out = OpenPackFile(mExportFolder, mCurrentPack, "_info.yml");
    if (!out.is_open())
    {
        SetStatus(kStatusFailure, kCannotOpenFile);
        mProgress.store(1.0);
        return;
    }
    const auto line = [&out](const std::string& text) { out << text << kPackFileLineEnd; };
    // Puts two blanks before the text. Nested lines carry their further indentation in the text
    // itself, and YAML reads the structure from it, so the blanks matter.
    const auto entry = [&line](const std::string& text) { line("  " + text); };

    line("---");
    entry("product_id: TBD");
    entry("slug: TBD");
    entry("is_inapp: true");
    entry("name: " + mCurrentPack);
    entry("baseline: TBD");
    entry("intro_phrase: TBD");
    entry("sound_designer: " + designers);
    entry("preset_count: " + std::to_string(presets.size()));
    entry("price: 500");
    entry("title_color: 0xFFFF0000");
    entry("bg_color: 0xFFFF0000");
    entry("description: TBD");
    line("");
    entry("previewable: ");
    for (int i = 0; i < 5; ++i)
        entry("  - ");
    line("");
    entry("subgenres: ");
    entry("  - genre: TBD");
    entry("    subgenre: TBD");
    line("");

    entry("all_presets: ");
    for (const PresetDataId& id : presets)
    {
        entry("  - " + id.name);
        AddProgress(share);
    }
    line("");

    // The type and instrument counts (two of the three passes of the progress).
    std::map<std::string, std::size_t> types;
    // Both maps are sorted, so the sections below come out by type name and by instrument id,
    // whatever the order of the selection.
    std::map<std::int32_t, std::size_t> instruments;
    for (const PresetDataId& id : presets)
    {
        ++types[id.type];
        ++instruments[id.instrumentId];
        AddProgress(2.0 * share);
    }
    entry("sounds_distribution: ");
    for (const auto& [type, count] : types)
    {
        entry("  - type: " + LowerAscii(type));
        entry("    nb: " + std::to_string(count));
    }
    line("");

    entry("plugins_distribution: ");
    for (const auto& [id, count] : instruments)
    {
        entry("  - slug: " + Slug(id));
        entry("    version: " + std::to_string(VersionOf(id)));
        entry("    nb: " + std::to_string(count));
    }
    line("");

    // The multi host comes first in each description. The sole instruments differ, so presets can
    // add at most one of them; with no presets all_of is true and all three are added.
    std::vector<std::int32_t> hosts{kHostMultiInstrumentId};
    for (const std::int32_t sole : kSoleInstrumentHosts)
        if (std::all_of(presets.begin(), presets.end(), [sole](const PresetDataId& id) { return id.instrumentId == sole; }))
            hosts.push_back(sole);
    // False for an empty selection, which keeps the third fixed host.
    const bool hostless = std::any_of(presets.begin(), presets.end(), [](const PresetDataId& id) {
        return std::find(kHostlessInstrumentIds.begin(), kHostlessInstrumentIds.end(), id.instrumentId) !=
               kHostlessInstrumentIds.end();
    });
    entry("hosts: ");
    for (const std::int32_t id : hosts)
    {
        entry("  - slug: " + Slug(id));
        entry("    version: " + std::to_string(VersionOf(id)));
    }
    for (std::size_t i = 0; i < kFixedHostSlugs.size(); ++i)
    {
        // Index 2 is the third slug, the one that depends on the presets.
        if (i == 2 && hostless)
            break;
        entry(std::string("  - slug: ") + kFixedHostSlugs[i]);
        // The fixed hosts have no instrument id here, so they are given the multi host's version.
        entry("    version: " + std::to_string(VersionOf(kHostMultiInstrumentId)));
    }
    line("");
    entry("demo_songs: ");
    entry("  - title:");
    entry("    file:");
    // Closing flushes what is still buffered. The stream is tested after it, so a write that
    // failed anywhere above, or in this flush, is reported as a failure.
    out.close();
    mProgress.store(1.0);
    if (!out)
        SetStatus(kStatusFailure, kCannotOpenFile);
    else
        SetStatus(kStatusSuccess, "Successfully exported " + mCurrentPack + " to .YAML");
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
