// Hostile inputs opened or refused in bounded time and memory, each measured in a child process
// of its own (wall time of the read, and the child's peak resident memory):
//   - a 32 MB playlist file whose unknown key holds 16 million nested arrays;
//   - a 1 MB zip of four 256 MiB entries of zeros, read as a preset bundle and unpacked;
//   - a 400 MB host state holding 16 signatures of broken archives;
//   - playlists of 200,000 and 500,000 empty objects (600 KB and 1.5 MB);
//   - a 50,000-character text ellipsized in a text box;
//   - a host state whose MIDI configuration opens "<rootnode\">" and nests 60,000 elements,
//     restored by a real controller on a 256 KiB thread.
// Each figure with a goal is printed as a goal line (bench/Goals.h); the program exits non-zero
// when one is missed. A plain program: `bench_hostile_input [work folder]` (default: the
// temporary folder).

#include "Goals.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/HostileXml.h"
#include "jucecorvanelib/src/PresetBrowser/PlaylistFile.h"
#include "jucecorvanelib/src/Preset/PresetBundle.h"
#include "jucecorvanelib/src/UserPresets/PlaylistHelpers.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/GUI/StateStream.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>
#include <public.sdk/source/common/memorystream.h>

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Corvane;

namespace
{

/// What a child measured: the wall time of its work and its peak resident memory.
struct Measured
{
    double seconds = -1.0;
    double peakMb = -1.0;
};

/// Runs `work` in a child process and prints its wall time and the child's peak memory; the
/// figures come back through a pipe (negative when the child died).
Measured Measure(const char* label, const std::function<std::string()>& work)
{
    std::fflush(stdout);
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        const auto start = std::chrono::steady_clock::now();
        const std::string outcome = work();
        Measured measured;
        measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        measured.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        std::printf("%-48s %8.3f s  %8.1f MB peak  %s\n", label, measured.seconds, measured.peakMb, outcome.c_str());
        std::fflush(stdout);
        if (write(channel[1], &measured, sizeof measured) != static_cast<ssize_t>(sizeof measured))
            _exit(1);
        _exit(0);
    }
    close(channel[1]);
    Measured measured;
    if (child < 0 || read(channel[0], &measured, sizeof measured) != static_cast<ssize_t>(sizeof measured))
        measured = {};
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return measured;
}

/// The goal lines of one measured case: its time, and its peak memory when `peakGoalMb` is set.
void CheckGoals(const std::string& figure, const Measured& measured, double secondsGoal, double peakGoalMb = 0.0)
{
    bench::Goals& goals = bench::ProgramGoals();
    if (measured.seconds < 0.0)
    {
        goals.Unmeasured(figure);
        return;
    }
    goals.AtMost(figure + ", time", measured.seconds, secondsGoal, " s");
    if (peakGoalMb > 0.0)
        goals.AtMost(figure + ", peak memory", measured.peakMb, peakGoalMb, " MB");
}

/// Runs `action` on a new thread of `stackBytes` of stack, as some hosts' worker threads have.
void RunOnStack(std::size_t stackBytes, const std::function<void()>& action)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    auto* job = new std::function<void()>(action);
    const int started = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            (*static_cast<std::function<void()>*>(argument))();
            return nullptr;
        },
        job);
    pthread_attr_destroy(&attributes);
    if (started == 0)
        pthread_join(thread, nullptr);
    delete job;
}

/// A playlist whose "extra" key holds `count` empty objects.
void WriteEmptyObjectsPlaylist(const fs::path& path, std::size_t count)
{
    std::string text = R"({"version":2,"name":"Objects","instrument":"I","idx":0,"songs":[],"extra":[)";
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "{}" : ",{}";
    text += "]}";
    std::ofstream(path, std::ios::binary) << text;
}

/// Opens a playlist file as the browser does; "refused" or "opened".
std::string OpenPlaylist(const fs::path& path)
{
    nlohmann::json document;
    JuceCorvaneLib::JsonData::Playlist record;
    JuceCorvaneLib::JsonFile<JuceCorvaneLib::JsonData::Playlist>::ParseJsonFile(path.string(), document, record);
    return document.is_null() ? "refused" : "opened";
}

/// The product's description in `folder`, found by a controller as it finds it in a host.
void InstallProduct(const fs::path& folder)
{
    fs::create_directories(folder / "known");
    setenv(platform::kKnownFoldersRootVariable, (folder / "known").c_str(), 1);
    for (const char* name : {"strikefront.xml", "strikefront_actions.xml"})
        fs::copy_file(fs::path(TESSARO_RESOURCES_DIR) / name, folder / name, fs::copy_options::overwrite_existing);
    Resources::GetInstance().AddNewResourcesPath(fs::path(HAMMERCORE_LIBRARY).parent_path().string() + "/");
    Resources::GetInstance().AddNewResourcesPath(folder.string() + "/");
}

/// Reads a byte string as a host's stream.
class BytesStream : public Steinberg::MemoryStream
{
public:
    explicit BytesStream(const std::string& bytes)
    {
        Steinberg::int32 written = 0;
        write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()), &written);
        seek(0, kIBSeekSet, nullptr);
    }
};

void Put16(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

/// Raw deflate of `size` zero bytes, fed in pieces.
std::string DeflateZeros(std::uint64_t size)
{
    const std::string piece(1 << 20, '\0');
    std::string compressed;
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    char out[1 << 16];
    for (std::uint64_t left = size; left > 0 || stream.avail_in > 0;)
    {
        const std::uint64_t take = std::min<std::uint64_t>(left, piece.size());
        left -= take;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(take);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&stream);
    return compressed;
}

/// A zip of `count` deflated entries of `entryBytes` zeros each.
void WriteZipBomb(const fs::path& path, int count, std::uint32_t entryBytes)
{
    const std::string data = DeflateZeros(entryBytes);
    const std::string zeros(1 << 20, '\0');
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::uint32_t done = 0; done < entryBytes; done += static_cast<std::uint32_t>(zeros.size()))
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    std::string archive;
    std::string directory;
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "Bank/User/Pack/bomb" + std::to_string(i);
        const auto offset = static_cast<std::uint32_t>(archive.size());
        for (std::string* out : {&archive, &directory})
        {
            Put32(*out, out == &archive ? 0x04034b50 : 0x02014b50);
            if (out == &directory)
                Put16(*out, 20);
            Put16(*out, 20);
            Put16(*out, 0);
            Put16(*out, 8);
            Put32(*out, 0);
            Put32(*out, static_cast<std::uint32_t>(crc));
            Put32(*out, static_cast<std::uint32_t>(data.size()));
            Put32(*out, entryBytes);
            Put16(*out, static_cast<std::uint32_t>(name.size()));
            Put16(*out, 0);
            if (out == &directory)
            {
                Put16(*out, 0);
                Put16(*out, 0);
                Put16(*out, 0);
                Put32(*out, 0);
                Put32(*out, offset);
            }
            *out += name;
        }
        archive += data;
    }
    const auto directoryStart = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<std::uint32_t>(count));
    Put16(archive, static_cast<std::uint32_t>(count));
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, directoryStart);
    Put16(archive, 0);
    std::ofstream(path, std::ios::binary) << archive;
}

/// A playlist whose "extra" key holds `levels` nested arrays, written in pieces.
void WriteNestedPlaylist(const fs::path& path, std::size_t levels)
{
    std::ofstream out(path, std::ios::binary);
    out << R"({"version":2,"name":"Deep","instrument":"I","idx":0,"songs":[],"extra":)";
    for (const char bracket : {'[', ']'})
    {
        const std::string piece(1 << 20, bracket);
        for (std::size_t left = levels; left > 0;)
        {
            const std::size_t take = std::min(left, piece.size());
            out.write(piece.data(), static_cast<std::streamsize>(take));
            left -= take;
        }
    }
    out << "}";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = fs::path(argc > 1 ? argv[1] : fs::temp_directory_path().string()) /
                          ("bench_hostile_input_" + std::to_string(getpid()));
    fs::create_directories(work);

    const fs::path playlist = work / "Deep.json";
    WriteNestedPlaylist(playlist, 16'000'000);
    std::printf("playlist file: %.1f MB\n", static_cast<double>(fs::file_size(playlist)) / 1e6);
    CheckGoals("32 MB playlist, 16 million nested arrays",
               Measure("32 MB playlist, 16 million nested arrays", [&] { return OpenPlaylist(playlist); }), 2.0,
               128.0);

    for (const auto& [label, count] : {std::pair{"600 KB playlist, 200,000 empty objects", std::size_t{200'000}},
                                       std::pair{"1.5 MB playlist, 500,000 empty objects", std::size_t{500'000}}})
    {
        const fs::path objects = work / "Objects.json";
        WriteEmptyObjectsPlaylist(objects, count);
        CheckGoals(label, Measure(label, [&] { return OpenPlaylist(objects); }), 0.5);
    }

    const fs::path bomb = work / "bomb.zip";
    WriteZipBomb(bomb, 4, 256u << 20);
    std::printf("zip bomb: %.1f MB\n", static_cast<double>(fs::file_size(bomb)) / 1e6);
    const Measured bundle = Measure("zip bomb, imported as a preset bundle", [&] {
        std::vector<JuceCorvaneLib::PresetData> imported;
        std::vector<JuceCorvaneLib::PresetDataId> failed;
        try
        {
            JuceCorvaneLib::Import(bomb, imported, failed, {}, work / "images", {work / "presets"});
            return std::string("read");
        }
        catch (const std::exception&)
        {
            return std::string("refused");
        }
    });
    CheckGoals("zip bomb, imported as a preset bundle", bundle, 1.0, 64.0);
    Measure("zip bomb, unpacked", [&] {
        std::string first;
        std::string error;
        const bool unpacked = JuceCorvaneLib::UnpackArchive(bomb, work / "unpacked", first, error);
        return std::string(unpacked ? "unpacked" : "refused") +
               (fs::exists(work / "unpacked") ? ", files left" : ", nothing left");
    });

    Measure("400 MB host state, 16 broken archives", [&] {
        std::string state(400u << 20, 'x');
        for (std::size_t i = 0; i < 16; ++i)
        {
            const std::size_t at = i * (state.size() / 16);
            state.replace(at, WrapperLib::kStateArchiveSignature.size(), WrapperLib::kStateArchiveSignature);
        }
        const auto start = std::chrono::steady_clock::now();
        int read = 0;
        for (const std::size_t offset :
             WrapperLib::FindArchiveSignatures(state, WrapperLib::kMaxStateArchiveAttempts))
        {
            try
            {
                JuceCorvaneLib::PresetData parsed;
                WrapperLib::ParseStateArchive(state, offset, parsed);
                ++read;
            }
            catch (const std::exception&)
            {
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char text[96];
        std::snprintf(text, sizeof text, "%s, scan and attempts %.3f s", read == 0 ? "refused" : "read", seconds);
        return std::string(text);
    });

    const std::string longText(50'000, 'w');
    CheckGoals("50,000-character text, ellipsized", Measure("50,000-character text, ellipsized", [&] {
                   juce::ScopedJuceInitialiser_GUI gui;
                   JuceCorvaneLib::TextBox box("long", JuceCorvaneLib::TextBoxAttribute{});
                   box.setBounds(0, 0, 120, 24);
                   box.Text().SetEllipsize(true);
                   box.SetTextBoxText(longText);
                   return std::string(box.IsEllipsized() ? "ellipsized" : "not ellipsized");
               }),
               0.5);

    InstallProduct(work / "product");
    CheckGoals("60,000-deep quote-name state, 256 KiB thread",
               Measure("60,000-deep quote-name state, 256 KiB thread", [&] {
                   Steinberg::Vst::HostApplication host;
                   auto* controller = new WrapperLib::BaseController();
                   controller->FindDescriptionFiles("strikefront.so");
                   if (controller->initialize(&host) != Steinberg::kResultOk)
                       return std::string("controller not initialised");
                   Steinberg::MemoryStream written;
                   if (controller->getState(&written) != Steinberg::kResultOk)
                       return std::string("no state");
                   JuceCorvaneLib::PresetData record;
                   WrapperLib::ParseStateArchive(
                       std::string(written.getData(), static_cast<std::size_t>(written.getSize())), 0, record);
                   record.textValues["__STATE__RESERVED__MIDICONFIG"] = test::HostileXml("<rootnode\">");
                   std::ostringstream archive;
                   record.WriteToStream(archive);
                   BytesStream stream(archive.str());
                   Steinberg::tresult result = Steinberg::kResultFalse;
                   RunOnStack(256 * 1024, [&] { result = controller->setState(&stream); });
                   controller->terminate();
                   controller->release();
                   return std::string(result == Steinberg::kResultOk ? "restored, configuration refused" : "failed");
               }),
               0.25);

    fs::remove_all(work);
    return bench::ProgramGoals().ExitCode();
}
