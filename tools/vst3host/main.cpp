// tessaro-vst3host: a small headless VST3 host on JUCE's plug-in hosting, for the instrument's
// bundle.
//
//   tessaro-vst3host scan   <bundle.vst3>
//   tessaro-vst3host test   <bundle.vst3> [--check all|scan|play|automation|state|threads|edit]
//   tessaro-vst3host render <bundle.vst3> --midi <in.mid> --out <out.wav> [--png <out.png>]
//                           [--rate <Hz>] [--block <frames>] [--tail-cap <s>] [--preset <preset file>]
//   tessaro-vst3host editor <bundle.vst3> [--png <out.png>] [--step "<steps>"]... [--steps-file <file>]...
//                           [--preference "<name>=<value>"]... [--gui-preference "<name>[=<value>]"]...
//                           [--paint-timeout <s>] [--timeout <s>]
//
// The editor mode needs an X display (DISPLAY); it exits with 4 without one and with 5 when the
// plug-in gives no editor. Its steps run in the order given (the syntax is in EditorSteps.cpp
// and the usage text).
//
// The bundle is loaded by path, as a host loads it from its plug-in folder.

#include "tools/render/AudioFiles.h"
#include "tools/render/MidiScore.h"
#include "tools/render/RenderReport.h"
#include "tools/vst3host/EditorSession.h"
#include "tools/vst3host/HostChecks.h"
#include "tools/vst3host/PluginHost.h"
#include "tools/vst3host/PluginRender.h"
#include "tools/vst3host/PresetOption.h"
#include "tools/vst3host/X11Session.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
using namespace Corvane::Tools;

// Command-line values, filled by `Parse`; the defaults below hold for options not given. One
// struct serves all modes: `rate`, `block` and `tailCap` belong to render, `check` to test,
// `editor` and `timeout` to the editor. `png` is read by render and copied into `editor.png` for
// the editor.
struct Arguments
{
    std::string mode;
    std::string bundle;
    std::string check = "all";
    std::string midi;
    std::string wav;
    std::string png;
    std::string preset;
    double rate = 48000.0;
    int block = 512;
    double tailCap = 12.0;
    Vst3Host::EditorOptions editor;
    double timeout = 300.0;
};

int Usage()
{
    std::cerr << "usage: tessaro-vst3host scan <bundle.vst3>\n"
                 "       tessaro-vst3host test <bundle.vst3> [--check all|scan|play|automation|state|threads|edit]\n"
                 "       tessaro-vst3host render <bundle.vst3> --midi <in.mid> --out <out.wav> [--png <out.png>]\n"
                 "                               [--rate <Hz>] [--block <frames>] [--tail-cap <seconds>]\n"
                 "                               [--preset <preset file>]\n"
                 "       tessaro-vst3host editor <bundle.vst3> [--png <out.png>] [--step \"<steps>\"]...\n"
                 "                               [--steps-file <file>]... [--preference \"<name>=<value>\"]...\n"
                 "                               [--gui-preference \"<name>[=<value>]\"]...\n"
                 "                               [--paint-timeout <seconds>] [--timeout <seconds>]\n"
                 "\n"
                 "editor: sets each --preference (a parameter kept in the preferences file, normalised\n"
                 "value 0..1) and each --gui-preference (a value of the editor's own, any number; without\n"
                 "one it is removed) in the bundle's preferences file, opens the editor, waits until it is\n"
                 "painted, writes --png, then runs the --step texts and --steps-file files in the order\n"
                 "given and closes the editor.\n"
              << Vst3Host::kEditorStepSyntax;
    return 2;
}

/// Adds the steps of a text to the editor's; false (reason printed) when they do not parse.
bool AddSteps(const std::string& text, const std::string& source, Vst3Host::EditorOptions& editor)
{
    std::string error;
    if (Vst3Host::ParseEditorSteps(text, editor.steps, error))
        return true;
    std::cerr << "tessaro-vst3host: " << source << ": " << error << "\n";
    return false;
}

// Reads the file whole and hands it to `AddSteps` with its path as the source, so that a parse
// error names the file.
bool AddStepsFile(const std::string& path, Vst3Host::EditorOptions& editor)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Streaming a buffer that yields no characters sets the fail bit, so an empty file ends here
    // too.
    if (!file || !(text << file.rdbuf()))
    {
        std::cerr << "tessaro-vst3host: cannot read the steps file " << path << "\n";
        return false;
    }
    return AddSteps(text.str(), path, editor);
}

/// "NAME=VALUE" with a normalised value; false (reason printed) otherwise.
bool AddPreference(const std::string& text, Vst3Host::EditorOptions& editor)
{
    // The last '=' splits the text, so a name may contain one: "a=b=0.5" sets "a=b" to 0.5.
    const size_t equals = text.rfind('=');
    char* end = nullptr;
    const double value = equals == std::string::npos ? -1.0 : std::strtod(text.c_str() + equals + 1, &end);
    // `end` at the start of the number means that nothing was parsed ("x="); a character left at
    // `end` means trailing text ("x=0.5s"). Writing the range as a negated conjunction also turns
    // NaN away.
    if (equals == 0 || equals == std::string::npos || end == text.c_str() + equals + 1 || *end != '\0' ||
        !(value >= 0.0 && value <= 1.0))
    {
        std::cerr << "tessaro-vst3host: --preference \"" << text << "\": expected NAME=VALUE with VALUE in 0..1\n";
        return false;
    }
    editor.preferences.emplace_back(text.substr(0, equals), static_cast<float>(value));
    return true;
}

/// "NAME=VALUE" with any number, or "NAME" alone (the entry removed); false (reason printed) otherwise.
bool AddGuiPreference(const std::string& text, Vst3Host::EditorOptions& editor)
{
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos)
    {
        if (text.empty())
        {
            std::cerr << "tessaro-vst3host: --gui-preference needs a name\n";
            return false;
        }
        // `nullopt` keeps "remove the entry" apart from setting it to 0.
        editor.guiPreferences.emplace_back(text, std::nullopt);
        return true;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str() + equals + 1, &end);
    // No range applies here, but "inf", "nan" and a number too large for a double are refused.
    if (equals == 0 || end == text.c_str() + equals + 1 || *end != '\0' || !std::isfinite(value))
    {
        std::cerr << "tessaro-vst3host: --gui-preference \"" << text << "\": expected NAME=VALUE or NAME\n";
        return false;
    }
    editor.guiPreferences.emplace_back(text.substr(0, equals), static_cast<float>(value));
    return true;
}

// Walks the options after mode and bundle, storing each value, and then checks the ranges that the
// chosen mode needs. False leads to the usage text. An option of another mode is accepted and then
// unused, and a single-valued option given twice keeps the later value.
bool Parse(int argc, char** argv, Arguments& args)
{
    if (argc < 3)
        return false;
    args.mode = argv[1];
    args.bundle = argv[2];
    for (int i = 3; i < argc; ++i)
    {
        const std::string key = argv[i];
        // Takes the next argument and moves `i` past it; the argument is taken as it is, even if
        // it begins with "--".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        // The work happens in the conditions, so many branches are empty. When a value is missing
        // or an Add function refuses it, no later key matches and the chain ends in the final
        // `return false`.
        if (key == "--check" && value(args.check)) {}
        else if (key == "--midi" && value(args.midi)) {}
        else if (key == "--out" && value(args.wav)) {}
        else if (key == "--png" && value(args.png)) {}
        else if (key == "--preset" && value(args.preset)) {}
        else if (key == "--rate" && value(text))
            args.rate = std::strtod(text.c_str(), nullptr);
        else if (key == "--block" && value(text))
            args.block = std::atoi(text.c_str());
        else if (key == "--tail-cap" && value(text))
            args.tailCap = std::strtod(text.c_str(), nullptr);
        else if (key == "--step" && value(text) && AddSteps(text, "--step", args.editor)) {}
        else if (key == "--steps-file" && value(text) && AddStepsFile(text, args.editor)) {}
        else if (key == "--preference" && value(text) && AddPreference(text, args.editor)) {}
        else if (key == "--gui-preference" && value(text) && AddGuiPreference(text, args.editor)) {}
        else if (key == "--paint-timeout" && value(text))
            args.editor.paintTimeout = std::strtod(text.c_str(), nullptr);
        else if (key == "--timeout" && value(text))
            args.timeout = std::strtod(text.c_str(), nullptr);
        else
            return false;
    }
    if (args.mode == "editor")
    {
        args.editor.png = args.png;
        return args.editor.paintTimeout > 0.0 && args.timeout > 0.0;
    }
    // `strtod` and `atoi` turn text that is no number into 0, which these checks refuse for the
    // rate and the block; a tail cap of 0 is allowed.
    if (args.mode == "render")
        return !args.midi.empty() && !args.wav.empty() && args.rate > 0.0 && args.block > 0 && args.block <= 8192 &&
               args.tailCap >= 0.0;
    // Any other mode word is refused here, so `main` may take whatever is left for render.
    return args.mode == "scan" || args.mode == "test";
}

// Carries out the render mode: load, optional preset, score, render, measure, write. Returns 0 on
// success, 1 with the reason on stderr when a step fails, and 3 when the files were written but
// the render is silent.
int RenderBundle(const Arguments& args)
{
    Vst3Host::PluginHost host;
    std::string error;
    if (!host.Scan(args.bundle, error))
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    // `description` is not owned here; `host` stays in scope as long as its name and version are
    // read.
    const juce::PluginDescription* description = host.FindInstrument();
    // A file render is an offline bounce: the plug-in finishes every part of every block.
    auto instance = host.CreateInstance(args.rate, args.block, error, true);
    if (description == nullptr || instance == nullptr)
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    std::cout << "plug-in   : " << description->name << " " << description->version << " ("
              << description->manufacturerName << "), " << description->fileOrIdentifier << "\n";
    if (!args.preset.empty())
    {
        int applied = 0;
        // The preset's two seconds of silent blocks run before the score and are not part of the
        // rendered audio.
        if (!Vst3Host::ApplyPresetFile(*instance, args.bundle, args.preset, args.block, 2.0, applied, error))
        {
            std::cerr << "tessaro-vst3host: " << error << "\n";
            return 1;
        }
        std::cout << "preset    : " << args.preset << ", " << applied << " values\n";
    }

    Render::MidiScore score;
    if (!Render::ReadMidiScore(args.midi, score, error))
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    std::cout << "score     : " << args.midi << ", " << score.events.size() << " events, " << score.LengthSeconds()
              << " s\nrendering : " << args.rate << " Hz in blocks of " << args.block << " frames, offline\n";

    // `paced` stays false, so blocks follow each other as fast as the plug-in computes them; the
    // silence limits keep their defaults.
    Vst3Host::PluginRenderOptions options;
    options.block = args.block;
    options.tailCapSeconds = args.tailCap;
    options.progress = Render::MakeProgressPrinter();
    const Render::RenderedAudio audio = Vst3Host::RenderScoreThroughPlugin(*instance, score, options);
    Render::FinishProgress();
    instance->releaseResources();

    const Render::RenderLevels levels = Render::MeasureLevels(audio);
    std::cout << "rendered  : " << levels.seconds << " s, peak " << Render::AmplitudeToDb(levels.peak) << " dBFS, RMS "
              << Render::AmplitudeToDb(levels.rms) << " dBFS\n";
    const Render::RenderTone tone = Render::MeasureTone(audio);
    std::cout << "tone      : brightness " << tone.brightnessHz << " Hz, decay " << tone.decaySeconds << " s\n";

    if (!Render::WriteWav(args.wav, audio, error))
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    std::cout << "wrote     : " << args.wav << "\n";
    if (!args.png.empty())
    {
        // `substr` cuts without rounding: "-6.020600" becomes "-6.02" and "12.345678" becomes
        // "12.34".
        const std::string title = std::filesystem::path(args.midi).filename().string() + "  -  " +
                                  description->name.toStdString() + " " + description->version.toStdString() +
                                  " (VST3)  -  " + std::to_string(static_cast<int>(audio.sampleRate)) + " Hz, " +
                                  std::to_string(levels.seconds).substr(0, 5) + " s, peak " +
                                  std::to_string(Render::AmplitudeToDb(levels.peak)).substr(0, 5) + " dBFS";
        if (!Render::WriteRenderPicture(args.png, audio, title, error))
        {
            std::cerr << "tessaro-vst3host: " << error << "\n";
            return 1;
        }
        std::cout << "wrote     : " << args.png << "\n";
    }
    // 1e-5 is -100 dBFS, below the tail's default silence threshold of 1e-4. The test comes last,
    // so the files of a silent render exist for inspection, and its own exit code lets a script
    // tell it from a failure.
    if (levels.peak < 1e-5)
    {
        std::cerr << "tessaro-vst3host: the render is silent\n";
        return 3;
    }
    return 0;
}

// Prints one line per class, its fields separated by tabs, since names may contain spaces. No
// instance is made.
int Scan(const Arguments& args)
{
    Vst3Host::PluginHost host;
    std::string error;
    if (!host.Scan(args.bundle, error))
    {
        std::cerr << "tessaro-vst3host: " << error << "\n";
        return 1;
    }
    for (const juce::PluginDescription* d : host.GetDescriptions())
        std::cout << d->name << "\t" << d->pluginFormatName << "\t" << d->category << "\t" << d->manufacturerName
                  << "\t" << d->version << "\t" << (d->isInstrument ? "instrument" : "effect") << "\t"
                  << d->numInputChannels << " in / " << d->numOutputChannels << " out\t" << d->fileOrIdentifier
                  << "\n";
    return 0;
}
} // namespace

// Parses, then for the editor opens the display and starts the time limit, then starts JUCE and
// hands over to one mode function, whose result becomes the exit code.
int main(int argc, char** argv)
{
    Arguments args;
    if (!Parse(argc, argv, args))
        return Usage();
    // The editor mode's own display connection comes first: without a window manager JUCE
    // needs the atoms interned before it makes a window.
    Vst3Host::X11Session display;
    // `display` is declared before the JUCE initialiser and so destroyed after it: the interned
    // atoms last as long as JUCE runs. In the other modes it stays unopened.
    if (args.mode == "editor")
    {
        std::string error;
        if (!display.Open(error))
        {
            std::cerr << "tessaro-vst3host: " << error << "\n";
            return Vst3Host::kExitNoDisplay;
        }
        if (!display.WindowManagerRunning())
            display.InternWindowManagerAtoms();
        // A plug-in that stops answering must not keep the run (or a test) waiting.
        std::thread([timeout = args.timeout] {
            // The thread is detached and copies `timeout`, as it may outlive the arguments; when
            // `main` returns first, the thread ends with the process. The time counts from before
            // JUCE starts, so loading, painting and the steps must fit in together.
            std::this_thread::sleep_for(std::chrono::duration<double>(timeout));
            // `_Exit` runs no destructors or exit handlers, which is why it can end a process
            // whose message thread hangs; buffered output is therefore flushed by hand.
            std::cout.flush();
            std::cerr << "tessaro-vst3host: no result within " << timeout << " s, stopping\n";
            std::_Exit(1);
        }).detach();
    }
    // The calling thread is JUCE's message thread for the host's whole run.
    const juce::ScopedJuceInitialiser_GUI juce;
    // The initialiser is outside the try block, so instances made by the modes are destroyed
    // before JUCE shuts down, also when an exception unwinds them.
    try
    {
        if (args.mode == "scan")
            return Scan(args);
        if (args.mode == "test")
            return Vst3Host::RunHostCheck(args.bundle, args.check) ? 0 : 1;
        if (args.mode == "editor")
            return Vst3Host::RunEditor(args.bundle, args.editor, display);
        return RenderBundle(args);
    }
    catch (const std::exception& e)
    {
        std::cerr << "tessaro-vst3host: " << e.what() << "\n";
        return 1;
    }
}
