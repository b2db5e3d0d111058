#pragma once

// The preferences file inside the bundle, which the plug-in reads when it loads: the editor
// modes of the hosts write values into it first, so an editor opens on a page or size of the
// run's choice whatever an earlier run left.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Tools::Vst3Host
{

/// The preferences file of a bundle: "plugin.pref.xml" in the "tmp" folder of its resources.
std::string BundlePreferencesFile(const std::string& bundlePath);
/// Sets `preferences` in the bundle's preferences file (made when missing, other entries kept);
/// false with the reason when the file cannot be read as preferences or written.
bool WriteBundlePreferences(const std::string& bundlePath,
                            const std::vector<std::pair<std::string, float>>& preferences, std::string& error);
/// As WriteBundlePreferences, with the editor's values too: each is set, or removed when it has
/// no value.
bool WriteBundlePreferences(const std::string& bundlePath,
                            const std::vector<std::pair<std::string, float>>& preferences,
                            const std::vector<std::pair<std::string, std::optional<float>>>& guiPreferences,
                            std::string& error);

} // namespace Corvane::Tools::Vst3Host
