#pragma once

#include <string>

namespace Corvane
{

/// Where the product writes what belongs beside its resources folder ("tmp" files, slot
/// preferences, default-preset side files): the resources folder itself when it can be written
/// (the hosts' tools seed the preferences there), else the product's per-user folder
/// <ProgramData>/Corvane/<product>/, created on first use; never the current directory. Ends
/// with '/'; empty while no resources folder is set.
std::string GetWritableResourcesFolder();

/// The path of `relative` under GetWritableResourcesFolder() (empty when that is).
std::string GetWritableResourcesPath(const std::string& relative);

/// Whether this process may write the resources folder itself, or make it (a working copy, a
/// build tree); false for a relative folder. Only authoring tools write there.
bool IsResourcesFolderWritable();

} // namespace Corvane
