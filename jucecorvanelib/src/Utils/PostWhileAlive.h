#pragma once

#include "jucecorvanelib/src/Utils/MessageThreadTimer.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

/// Whether an owner's lifetime token still stands for a living owner: a shared flag (or
/// object) that can still be locked and, for a flag, is still true; a JUCE weak reference
/// that still points somewhere.
template <typename T>
bool IsTokenAlive(const std::weak_ptr<T>& token) noexcept
{
    const std::shared_ptr<T> locked = token.lock();
    if constexpr (std::is_same_v<std::remove_cv_t<T>, bool>)
        return locked != nullptr && *locked;
    else
        return locked != nullptr;
}

template <typename T>
bool IsTokenAlive(const juce::WeakReference<T>& token) noexcept
{
    return token.get() != nullptr;
}

/// A component's `juce::Component::SafePointer`, which JUCE clears when the component is deleted.
template <typename Pointer>
    requires requires(const Pointer& pointer) { pointer.getComponent(); }
bool IsTokenAlive(const Pointer& token) noexcept
{
    return token.getComponent() != nullptr;
}

/// The common body of the PostWhileAlive overloads.
template <typename Guard, typename Fn>
bool PostGuarded(Guard alive, Fn&& fn)
{
    return juce::MessageManager::callAsync([alive = std::move(alive), fn = std::forward<Fn>(fn)]() mutable {
        if (IsTokenAlive(alive))
            fn();
    });
}

/// Runs `fn` on the message thread later, unless the owner of `token` is gone by then. The
/// owner keeps the token (a std::shared_ptr flag, or the target of a juce::WeakReference)
/// and drops or clears it first thing in its destructor, on the message thread. Answers
/// whether the call was posted (false when there is no message manager).
///
/// This is the road for an object that posts work to itself. A change of the controller's
/// parameters from another thread goes through the controller's typed message listener
/// instead (SetParam and its siblings post there), which the controller detaches under the
/// message lock when it is destroyed.
template <typename T, typename Fn>
bool PostWhileAlive(const std::shared_ptr<T>& token, Fn&& fn)
{
    return PostGuarded(std::weak_ptr<T>(token), std::forward<Fn>(fn));
}

template <typename T, typename Fn>
bool PostWhileAlive(const std::weak_ptr<T>& token, Fn&& fn)
{
    return PostGuarded(token, std::forward<Fn>(fn));
}

template <typename T, typename Fn>
bool PostWhileAlive(const juce::WeakReference<T>& token, Fn&& fn)
{
    return PostGuarded(token, std::forward<Fn>(fn));
}

/// The form for a component that posts to itself: `fn(component)` runs on the message thread
/// later unless the component was deleted by then (its `juce::Component::SafePointer` decides).
template <typename Pointer, typename Fn>
    requires requires(const Pointer& pointer) { pointer.getComponent(); }
bool PostWhileAlive(const Pointer& component, Fn&& fn)
{
    return juce::MessageManager::callAsync([component, fn = std::forward<Fn>(fn)]() mutable {
        if (auto* living = component.getComponent())
            fn(*living);
    });
}

template <typename C, typename Fn>
    requires requires { typename C::template SafePointer<C>; }
bool PostWhileAlive(C* component, Fn&& fn)
{
    return PostWhileAlive(typename C::template SafePointer<C>(component), std::forward<Fn>(fn));
}

/// `CallAfterDelay` with a lifetime token: `fn` runs after `delayMs` unless the token's owner
/// is gone by then. The call holds the token weakly.
template <typename T, typename Fn>
void CallAfterDelayWhileAlive(int delayMs, const std::weak_ptr<T>& token, Fn&& fn)
{
    CallAfterDelay(delayMs, [token, fn = std::forward<Fn>(fn)]() mutable {
        if (IsTokenAlive(token))
            fn();
    });
}

template <typename T, typename Fn>
void CallAfterDelayWhileAlive(int delayMs, const std::shared_ptr<T>& token, Fn&& fn)
{
    CallAfterDelayWhileAlive(delayMs, std::weak_ptr<T>(token), std::forward<Fn>(fn));
}

} // namespace Corvane::JuceCorvaneLib
