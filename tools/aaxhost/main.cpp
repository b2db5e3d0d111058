// tessaro-aaxhost: plays an AAX host for a module on Linux, where no AAX host runs.
//
//   tessaro-aaxhost describe <module.so>
//   tessaro-aaxhost render <module.so> --midi <in.mid> --out <out.wav> [--rate <Hz>] [--block <frames>]
//   tessaro-aaxhost editor <module.so> [--step <steps>]... [--modifiers <n>]
//                          [--bundle <bundle> --preference "<name>=<value>"...]
//                          [--paint-timeout <s>] [--timeout <s>]
//
// describe: loads the module by its absolute path, registers it and prints the description,
// the assertions it raised and what its factory procedures make. Exit 0 when the registration
// succeeded, 1 when it failed or the module cannot be loaded, 2 on a usage error.
// render: plays the score through one instance of the module's first effect (48000 Hz and
// 512 frames unless told) and writes a 24-bit stereo WAV. Exit 0 when written, 1 on failure.
// editor: opens the first effect's GUI in a window of the harness on DISPLAY and runs the steps
// (tessaro-vst3host's syntax; the pointer, wait, value, edit, picture and cycle steps); the view
// container answers <n> for the modifier keys; each --preference is first written into the
// preferences file of the hosted bundle at <bundle>. Exit 0 passed, 1 failed, 2 usage, 4 no display,
// 5 no editor.

#include "tools/aaxhost/AaxEditor.h"
#include "tools/aaxhost/AaxHost.h"
#include "tools/aaxhost/AaxRender.h"
#include "tools/render/AudioFiles.h"
#include "tools/vst3host/EditorSteps.h"
#include "tools/vst3host/X11Session.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace
{
using namespace Corvane::Tools::AaxHost;
namespace Render = Corvane::Tools::Render;

int Usage()
{
    std::cerr << "usage: tessaro-aaxhost describe <module.so>\n"
                 "       tessaro-aaxhost render <module.so> --midi <in.mid> --out <out.wav> [--rate <Hz>] [--block <frames>]\n"
                 "       tessaro-aaxhost editor <module.so> [--step <steps>]... [--modifiers <n>]\n"
                 "                              [--bundle <bundle> --preference \"<name>=<value>\"...]\n"
                 "                              [--paint-timeout <s>] [--timeout <s>]\n"
              << Corvane::Tools::Vst3Host::kEditorStepSyntax << "\n";
    return 2;
}

int Describe(const std::string& path)
{
    AaxHost host;
    std::string error;
    if (!host.Load(path, error))
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 1;
    }
    uint64_t version = 0;
    host.GetSdkVersion(version);
    const platform::aax::AAX_Result result = host.Describe();
    std::fflush(stdout);
    std::cout << "module: " << path << "\n"
              << "layer version: " << version << "\n"
              << "registration result: " << result << "\n"
              << FormatDescription(host.GetDescription());
    std::cout << "assertions: " << host.Assertions().size() << "\n";
    for (const AssertionRecord& assertion : host.Assertions())
        std::cout << "  " << assertion.file << ":" << assertion.line << ": " << assertion.note << "\n";
    for (const EffectRecord& effect : host.GetDescription().effects)
    {
        std::string reason;
        auto instance = host.CreateInstance(effect, reason);
        std::cout << "parameters object: " << (instance != nullptr ? "made" : reason) << "\n";
        auto gui = host.CreateGUI(effect, reason);
        std::cout << "GUI object: " << (gui != nullptr ? "made" : reason) << "\n";
    }
    return result == platform::aax::AAX_SUCCESS ? 0 : 1;
}
int RenderMode(int argc, char** argv)
{
    const std::string module = argv[2];
    std::string midi;
    std::string out;
    float rate = 48000.0f;
    RenderOptions options;
    for (int i = 3; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--midi")
            midi = value;
        else if (option == "--out")
            out = value;
        else if (option == "--rate")
            rate = std::strtof(value.c_str(), nullptr);
        else if (option == "--block")
            options.block = std::atoi(value.c_str());
        else
            return Usage();
    }
    if ((argc - 3) % 2 != 0 || midi.empty() || out.empty() || !(rate > 0.0f) || options.block <= 0 ||
        options.block > HostInstance::kMaxFrames)
        return Usage();

    Render::MidiScore score;
    std::string error;
    if (!Render::ReadMidiScore(midi, score, error))
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 1;
    }
    AaxHost host;
    if (!host.Load(module, error))
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 1;
    }
    if (host.Describe() != platform::aax::AAX_SUCCESS || host.GetDescription().effects.empty())
    {
        std::cerr << "tessaro-aaxhost: the module describes no effect\n";
        return 1;
    }
    auto instance = host.CreateInstance(host.GetDescription().effects.front(), error, rate);
    if (instance == nullptr)
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 1;
    }
    const Render::RenderedAudio audio = RenderScore(*instance, score, options);
    if (!Render::WriteWav(out, audio, error))
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 1;
    }
    float peak = 0.0f;
    for (const float sample : audio.left)
        peak = std::max(peak, std::abs(sample));
    for (const float sample : audio.right)
        peak = std::max(peak, std::abs(sample));
    std::cout << "rendered: " << out << "\nframes: " << audio.left.size() << "\npeak: " << peak << "\n";
    return 0;
}
int EditorMode(int argc, char** argv)
{
    AaxEditorOptions options;
    double timeout = 90.0;
    for (int i = 3; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        std::string error;
        if (option == "--step")
        {
            if (!Corvane::Tools::Vst3Host::ParseEditorSteps(value, options.steps, error))
            {
                std::cerr << "tessaro-aaxhost: " << error << "\n";
                return 2;
            }
        }
        else if (option == "--bundle")
            options.bundle = value;
        else if (option == "--preference")
        {
            const size_t equals = value.find('=');
            char* end = nullptr;
            const double number = equals != std::string::npos ? std::strtod(value.c_str() + equals + 1, &end) : -1.0;
            if (equals == std::string::npos || equals == 0 || end == nullptr || *end != '\0' || !(number >= 0.0 && number <= 1.0))
            {
                std::cerr << "tessaro-aaxhost: --preference \"" << value << "\": expected NAME=VALUE with VALUE in 0..1\n";
                return 2;
            }
            options.preferences.emplace_back(value.substr(0, equals), static_cast<float>(number));
        }
        else if (option == "--modifiers")
            options.modifiers = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--paint-timeout")
            options.paintTimeout = std::strtod(value.c_str(), nullptr);
        else if (option == "--timeout")
            timeout = std::strtod(value.c_str(), nullptr);
        else
            return Usage();
    }
    if ((argc - 3) % 2 != 0 || !(timeout > 0.0) || !(options.paintTimeout > 0.0) || (!options.preferences.empty() && options.bundle.empty()))
        return Usage();
    Corvane::Tools::Vst3Host::X11Session display;
    std::string error;
    if (!display.Open(error))
    {
        std::cerr << "tessaro-aaxhost: " << error << "\n";
        return 4;
    }
    if (!display.WindowManagerRunning())
        display.InternWindowManagerAtoms();
    // A plug-in that stops answering must not keep the run (or a test) waiting.
    std::thread([timeout] {
        std::this_thread::sleep_for(std::chrono::duration<double>(timeout));
        std::cout.flush();
        std::cerr << "tessaro-aaxhost: no result within " << timeout << " s, stopping\n";
        std::_Exit(1);
    }).detach();
    return RunAaxEditor(argv[2], options, display);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "describe")
        return Describe(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "render")
        return RenderMode(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "editor")
        return EditorMode(argc, argv);
    return Usage();
}
