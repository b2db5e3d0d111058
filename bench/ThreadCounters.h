#pragma once

// Per-thread figures of this process read from /proc/self/task: each thread's name, CPU time and
// context switches (voluntary and involuntary), so that a bench can tell which thread works or
// wakes while the plug-in should be quiet.

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace bench
{

struct ThreadCounter
{
    std::string name;
    double cpuSeconds = 0.0;
    unsigned long long switches = 0; ///< voluntary + involuntary context switches
};

/// Every thread of the process by thread id.
inline std::map<int, ThreadCounter> ReadThreadCounters()
{
    std::map<int, ThreadCounter> threads;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return threads;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    while (const dirent* entry = readdir(tasks))
    {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0)
            continue;
        const std::string base = std::string("/proc/self/task/") + entry->d_name;
        ThreadCounter counter;
        if (FILE* status = std::fopen((base + "/status").c_str(), "r"))
        {
            char line[256];
            while (std::fgets(line, sizeof line, status) != nullptr)
            {
                unsigned long long value = 0;
                char name[64] = {};
                if (std::sscanf(line, "Name: %63[^\n]", name) == 1)
                    counter.name = name;
                else if (std::sscanf(line, "voluntary_ctxt_switches: %llu", &value) == 1 ||
                         std::sscanf(line, "nonvoluntary_ctxt_switches: %llu", &value) == 1)
                    counter.switches += value;
            }
            std::fclose(status);
        }
        if (FILE* stat = std::fopen((base + "/stat").c_str(), "r"))
        {
            char text[1024] = {};
            const size_t length = std::fread(text, 1, sizeof text - 1, stat);
            std::fclose(stat);
            text[length] = '\0';
            // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
            if (const char* after = std::strrchr(text, ')'))
            {
                unsigned long long utime = 0, stime = 0;
                if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) == 2)
                    counter.cpuSeconds = double(utime + stime) / ticks;
            }
        }
        threads[tid] = counter;
    }
    closedir(tasks);
    return threads;
}

/// What each thread did between two readings (threads that came or went count from zero).
inline std::map<int, ThreadCounter> ThreadCounterDelta(const std::map<int, ThreadCounter>& before,
                                                       const std::map<int, ThreadCounter>& after)
{
    std::map<int, ThreadCounter> delta;
    for (const auto& [tid, now] : after)
    {
        ThreadCounter d = now;
        if (const auto found = before.find(tid); found != before.end())
        {
            d.cpuSeconds -= found->second.cpuSeconds;
            d.switches -= found->second.switches;
        }
        delta[tid] = d;
    }
    return delta;
}

} // namespace bench
