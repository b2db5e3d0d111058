#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>

#include <pthread.h>

namespace Corvane::test
{

/// Runs `action` to its end on a new thread of `stackBytes` of stack, as the smaller worker
/// threads of some hosts have, so that a test shows a reader stays inside such a stack.
inline void RunOnSmallStack(std::size_t stackBytes, const std::function<void()>& action)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    auto job = std::make_unique<std::function<void()>>(action);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void*
        {
            (*static_cast<std::function<void()>*>(argument))();
            return nullptr;
        },
        job.get());
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(started, 0) << "thread not started";
    pthread_join(thread, nullptr);
}

} // namespace Corvane::test
