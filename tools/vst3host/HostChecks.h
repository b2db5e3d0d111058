#pragma once

#include <string>

namespace Corvane::Tools::Vst3Host
{

/// Runs one named check of a host against the bundle: "scan", "play", "automation", "state",
/// "threads", "edit" (a controller move through the MIDI controller helpers comes back as a
/// parameter edit; needs a configuration mapping NRPN 3/5 to Master Volume, so "all" leaves
/// it out), or "all". Every failure is printed to standard error; true when all passed.
bool RunHostCheck(const std::string& bundlePath, const std::string& check);

} // namespace Corvane::Tools::Vst3Host
