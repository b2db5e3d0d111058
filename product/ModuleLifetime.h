#pragma once

namespace Corvane::Product
{

/// Arms the module's end of life (once): when the module is unloaded with no instance alive,
/// its own logger, resource lookup and descriptor tables are deleted. The factory calls it.
void KeepModuleLifetime() noexcept;

} // namespace Corvane::Product
