// tessaro-image-mutants: decodes seeded mutants of small PNG, JPEG and GIF pictures through the
// picture decoder and counts, per format, the mutants decoded, refused and crashed. The mutants
// run in a child process, which reports each outcome as it goes; when the child dies (a crash, a
// sanitizer report, or a mutant taking more than 10 s), that mutant counts as crashed, is written
// into the folder given (if any) and the next child goes on after it. In the sanitizer tree each
// child checks for leaks before it ends (its _exit skips the check at exit); a leak fails the run.
//
//   tessaro-image-mutants COUNT [CRASH_FOLDER]
//
// COUNT mutants of each format, the same ones on every run (the unit test decodes the first 200).
// Exits 0 when nothing crashed or leaked, 1 when something did, 2 for bad arguments.

#include "jucecorvanelib/src/graphics/ImageDecoder.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ImageMutants.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::test;

namespace
{

/// The seed of the mutants, shared with the unit test's slice.
constexpr std::uint32_t kMutantSeed = 20270101;
constexpr unsigned kSecondsPerMutant = 10;
/// The exit status of a child whose mutants leaked memory.
constexpr int kLeakedStatus = 4;

struct Counts
{
    std::size_t decoded = 0;
    std::size_t refused = 0;
    std::size_t crashed = 0;
    bool leaked = false;
};

/// Decodes mutants[first...] in this child, writing 'd' or 'r' for each; never returns.
[[noreturn]] void DecodeInChild(const std::vector<std::string>& mutants, std::size_t first, int out)
{
    for (std::size_t i = first; i < mutants.size(); ++i)
    {
        alarm(kSecondsPerMutant);
        const char outcome = DecodeImageData(mutants[i], "mutant " + std::to_string(i)).isValid() ? 'd' : 'r';
        if (write(out, &outcome, 1) != 1)
            _exit(3);
    }
#if defined(__SANITIZE_ADDRESS__)
    if (__lsan_do_recoverable_leak_check() != 0)
        _exit(kLeakedStatus);
#endif
    _exit(0);
}

void Keep(const std::string& folder, ImageKind kind, std::size_t index, const std::string& bytes)
{
    if (folder.empty())
        return;
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + ImageKindName(kind) + "-" + std::to_string(index) + ".bin";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::printf("  written to %s\n", path.c_str());
}

Counts Run(ImageKind kind, std::size_t count, const std::string& crashFolder)
{
    ImageMutants source(kind, kMutantSeed);
    std::vector<std::string> mutants;
    mutants.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        mutants.push_back(source.Next());

    Counts counts;
    std::size_t next = 0;
    while (next < count)
    {
        int channel[2];
        if (pipe(channel) != 0)
        {
            std::perror("pipe");
            std::exit(2);
        }
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0)
        {
            std::perror("fork");
            std::exit(2);
        }
        if (child == 0)
        {
            close(channel[0]);
            DecodeInChild(mutants, next, channel[1]);
        }
        close(channel[1]);
        char outcomes[4096];
        ssize_t got = 0;
        while ((got = read(channel[0], outcomes, sizeof outcomes)) > 0)
            for (ssize_t i = 0; i < got; ++i, ++next)
                ++(outcomes[i] == 'd' ? counts.decoded : counts.refused);
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kLeakedStatus)
        {
            std::printf("%s mutants before %zu leaked memory (the sanitizer's report is above)\n", ImageKindName(kind),
                        next);
            counts.leaked = true;
        }
        if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kLeakedStatus) && next == count)
            break;
        if (next < count)
        {
            std::printf("%s mutant %zu crashed the decoder (%s %d)\n", ImageKindName(kind), next,
                        WIFSIGNALED(status) ? "signal" : "exit", WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
            Keep(crashFolder, kind, next, mutants[next]);
            ++counts.crashed;
            ++next;
        }
    }
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long long count = argc >= 2 ? std::strtoll(argv[1], &end, 10) : 0;
    if (argc < 2 || argc > 3 || end == argv[1] || *end != '\0' || count <= 0)
    {
        std::fprintf(stderr,
                     "usage: tessaro-image-mutants COUNT [CRASH_FOLDER]\n"
                     "  decodes COUNT seeded mutants of each of PNG, JPEG and GIF through the picture decoder\n"
                     "  and prints how many were decoded, refused and crashed (those are written to CRASH_FOLDER)\n");
        return 2;
    }
    const std::string crashFolder = argc == 3 ? argv[2] : "";
    bool crashed = false;
    for (const ImageKind kind : {ImageKind::kPng, ImageKind::kJpeg, ImageKind::kGif})
    {
        const Counts counts = Run(kind, static_cast<std::size_t>(count), crashFolder);
        std::printf("%-4s %lld mutants: %zu decoded, %zu refused, %zu crashed%s\n", ImageKindName(kind), count,
                    counts.decoded, counts.refused, counts.crashed, counts.leaked ? ", leaks found" : "");
        crashed = crashed || counts.crashed > 0 || counts.leaked;
    }
    return crashed ? 1 : 0;
}
