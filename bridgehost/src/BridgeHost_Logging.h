#pragma once

#include <string>

namespace Corvane::BridgeHost
{

/// Reconfigures the logger from the "log.conf" the resource lookup finds; true with its full
/// path in `path` then. A missing file changes nothing and is not reported.
bool ReloadLogConfiguration(std::string& path);

} // namespace Corvane::BridgeHost
