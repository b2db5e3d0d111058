#pragma once

namespace Corvane::WrapperLib
{

/// The plug-in instances that use the shared JUCE GUI runtime of the process, in registration
/// order. Any thread: the calls hold the host call lock while they work.

/// Registers an owner; logs "JUCE INITIALIZE GUI" for the first one of a period with no owner
/// and makes the shared look and feel the desktop's default (once JUCE's GUI runtime exists),
/// else logs "JUCE already initialized, <count> running.".
void InitialiseJuceGui(const void* owner);
/// Removes the first occurrence of an owner; logs "JUCE shutdowned asked, still <count>
/// running." while owners remain, else "JUCE SHUTDOWN GUI 0 instance": alert boxes still open
/// are answered as dismissed and taken off the screen, JUCE's own default look and
/// feel comes back and the shared look and feel and image manager are deleted.
void ShutdownJuceGui(const void* owner);
/// Number of registered owners.
int GetJuceGuiUserCount();

} // namespace Corvane::WrapperLib
