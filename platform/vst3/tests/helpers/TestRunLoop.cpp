/*
 * Lets tests wait for a condition up to a deadline, and lists the message loop's threads. RunUntil
 * serves the host loop on the calling thread while it waits, whereas WaitFor only sleeps, so there
 * another thread has to bring the condition about.
 */
#include "helpers/TestRunLoop.h"

#include "platform/vst3/MessageThread.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace platform::vst3::test
{

using namespace Steinberg;

bool TestRunLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        // The last question at the deadline lets a condition count that came true during the final
        // step.
        if (std::chrono::steady_clock::now() >= end)
            return done();
        RunOnce(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<std::string> MessageLoopThreadNames()
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // If the thread has ended meanwhile, name stays empty and matches neither name.
        std::getline(comm, name);
        if (name == kMessageThreadName || name == "JUCE Timer")
            names.push_back(name);
    }
    return names;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace platform::vst3::test
