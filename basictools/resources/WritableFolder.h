#pragma once

#include <string>

namespace Corvane
{

/// Where the product writes what belongs beside its resources folder ("tmp" files, slot
/// preferences, default-preset side files): the resources folder while the process may write
/// there or make it (a working copy, a build tree), else (an installed, read-only bundle) the
/// product's per-user folder <ProgramData>/Corvane/<product>/, created on first use. Ends with
/// '/'; empty while no resources folder is set. Never the current directory.
std::string GetWritableResourcesFolder();

} // namespace Corvane
