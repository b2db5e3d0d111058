#pragma once

namespace Corvane
{

/// Logging start and stop for the plug-in instances of one process, which share one logger.
/// The first registered user reads "log.conf" (found through the resource lookup); when the
/// last one unregisters the logger is destroyed, so a later user starts a fresh one and reads
/// the configuration again. Safe from any thread.

/// Called by each controller instance in its constructor.
void RegisterLogUser();
/// Called by each controller instance in its destructor.
void UnregisterLogUser();
/// Number of registered users.
int GetLogUserCount();

} // namespace Corvane
