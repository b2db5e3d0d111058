#pragma once

// Runs a shell command for a test and keeps its exit code and its output (stdout; add "2>&1" for
// stderr too).

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace Corvane::test
{

struct ProgramRun
{
    int exitCode = -1; ///< -1 when the command could not be started or did not exit normally
    std::string output;
};

inline ProgramRun RunCommand(const std::string& command)
{
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer{};
    while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), count);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace Corvane::test
