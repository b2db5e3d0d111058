#pragma once

#include "pluginterfaces/gui/iplugview.h"

namespace platform::vst3
{

// The process-wide JUCE message thread of the plug-in module.
//
// No host drives JUCE's message loop before an editor exists, so the module runs it on a thread
// of its own: the first user (a controller) creates the JUCE MessageManager and starts the
// thread, the last one stops it, then deletes JUCE's shutdown objects (DeletedAtShutdown) and
// the manager. Timers and posted messages therefore run even when a host never opens an editor.
//
// When an editor receives the host's Linux::IRunLoop, the loop moves onto it
// (AttachHostRunLoop): the module's thread stops, the host's thread becomes the message thread
// and serves JUCE's file descriptors and a timer; DetachHostRunLoop moves the loop back.
//
// Rules:
// - A host entry point that works on the controller holds the message manager lock while it
//   works (HostCallLock); code on any thread asks IsMessageThreadOrLockHolder() for its thread
//   checks.
// - The thread is never started, stopped or handed over by a thread that holds the lock:
//   Acquire/Release/Attach/Detach run outside it (a controller releases the thread after its
//   destructor's locked section, e.g. from its first base).
// - Threads that must not wait (audio, workers) never take the lock; they post messages.

/// Name of the module's own message thread, as the system lists it.
inline constexpr const char* kMessageThreadName = "Message Thread";

/// Counts one more user; the first creates the JUCE message manager and starts the thread.
/// Returns false (logged) when the thread could not be started; the call still counts, so it
/// stays paired with ReleaseMessageThread.
bool AcquireMessageThread();

/// Counts one user less; the last stops the thread, runs what is still queued, and deletes
/// JUCE's shutdown objects and the message manager. Called by a thread holding the lock, from a
/// message callback or on the message thread itself, the last release cannot stop the thread:
/// it logs and leaves thread and manager to the next user (or to the module's unloading).
void ReleaseMessageThread() noexcept;

/// Number of current users.
int GetMessageThreadUserCount() noexcept;

/// True while the module's own thread runs the message loop (no host run loop attached).
bool IsOwnMessageThreadRunning() noexcept;

/// True when the calling thread is the message thread or holds the message manager lock.
bool IsMessageThreadOrLockHolder() noexcept;

/// Hands the message loop to a host run loop: the module's thread stops and the calling host
/// thread becomes the message thread; the run loop then calls back for JUCE's file descriptors
/// and for a timer. Several editors may attach (the same or different loops); the first known
/// loop serves. Returns false (logged) without users, without a run loop, or when the caller
/// holds the lock. The run loop is kept referenced until detached.
bool AttachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop);

/// Undoes one AttachHostRunLoop of that run loop; when no run loop is left, the module's own
/// thread takes the message loop back. Unknown run loops are ignored.
void DetachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop) noexcept;

/// Number of attachments of host run loops currently held.
int GetHostRunLoopAttachmentCount() noexcept;

/// What a host entry point holds while it works on the controller: the JUCE message manager
/// lock, taken in place on the calling thread (nothing to wait for on the message thread itself
/// or when this thread holds the lock already; scopes nest). Use it in place of
/// juce::MessageManagerLock, whose lock object the message thread may still signal after its
/// owner has left the scope, and which spins for ever once the manager is shutting down: this
/// one keeps one lock object per thread alive and gives up (LockWasGained false) when the
/// manager is gone or refuses messages.
class HostCallLock
{
public:
    HostCallLock() noexcept;
    ~HostCallLock();

    HostCallLock(const HostCallLock&) = delete;
    HostCallLock& operator=(const HostCallLock&) = delete;

    /// True when the calling thread is the message thread or holds the lock for this scope.
    bool LockWasGained() const noexcept { return mGained; }

private:
    bool mGained = false; // the scope runs as the message thread
    bool mEntered = false; // this scope took the thread's lock object (the outermost one)
};

/// Holds one use of the message thread for its lifetime (AcquireMessageThread, then
/// ReleaseMessageThread). Create and destroy it outside the message manager lock.
class MessageThreadUser
{
public:
    MessageThreadUser() { AcquireMessageThread(); }
    ~MessageThreadUser() { ReleaseMessageThread(); }

    MessageThreadUser(const MessageThreadUser&) = delete;
    MessageThreadUser& operator=(const MessageThreadUser&) = delete;
};

} // namespace platform::vst3
