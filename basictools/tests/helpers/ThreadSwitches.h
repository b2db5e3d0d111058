#pragma once

// What /proc tells about the threads of this process: their ids by name and how often each
// gave up the processor of its own accord (one voluntary switch per sleep, so per wake-up).

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Corvane::test
{

/// Times the thread `tid` of this process gave up the processor of its own accord (-1 when
/// there is no such thread).
inline long VoluntarySwitches(int tid)
{
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

/// Ids of this process's threads whose name (as the system shows it) is `name`.
inline std::vector<int> ThreadsNamed(const std::string& name)
{
    std::vector<int> found;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return found;
    while (const dirent* entry = readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string threadName;
        if (std::getline(comm, threadName) && threadName == name)
            found.push_back(std::stoi(entry->d_name));
    }
    closedir(tasks);
    return found;
}

/// ThreadsNamed once `count` threads carry the name (a new thread names itself first), or after a
/// second what there is.
inline std::vector<int> WaitForThreadsNamed(const std::string& name, std::size_t count)
{
    std::vector<int> found = ThreadsNamed(name);
    for (int wait = 0; wait < 1000 && found.size() < count; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        found = ThreadsNamed(name);
    }
    return found;
}

} // namespace Corvane::test
