// tessaro-render: plays a Standard MIDI File through a processor library and writes the result.
//
//   tessaro-render --processor <hammerCore.so> --midi <in.mid> --out <out.wav>
//                  [--png <out.png>] [--defaults <file>] [--rate <Hz>] [--tail-cap <s>]
//                  [--list-params]
//
// The library is loaded by absolute path exactly as the plug-in loads it, given its default
// parameter set (see DefaultParameters.h for the file format), and fed the score block by block.

#include "tools/render/AudioFiles.h"
#include "tools/render/DefaultParameters.h"
#include "tools/render/MidiScore.h"
#include "tools/render/RenderReport.h"
#include "tools/render/Renderer.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace
{
using namespace Corvane::Tools::Render;

struct Arguments
{
    std::string processor;
    std::string midi;
    std::string wav;
    std::string png;
    std::string defaults;
    float rate = 48000.0f;
    double tailCap = 12.0;
    bool listParams = false;
};

int Usage()
{
    std::cerr << "usage: tessaro-render --processor <lib.so> --midi <in.mid> --out <out.wav> [--png <out.png>]\n"
                 "                      [--defaults <file>] [--rate <Hz>] [--tail-cap <seconds>] [--list-params]\n";
    return 2;
}

bool Parse(int argc, char** argv, Arguments& args)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string key = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (key == "--processor" && value(args.processor)) {}
        else if (key == "--midi" && value(args.midi)) {}
        else if (key == "--out" && value(args.wav)) {}
        else if (key == "--png" && value(args.png)) {}
        else if (key == "--defaults" && value(args.defaults)) {}
        else if (key == "--rate" && value(text))
            args.rate = std::strtof(text.c_str(), nullptr);
        else if (key == "--tail-cap" && value(text))
            args.tailCap = std::strtod(text.c_str(), nullptr);
        else if (key == "--list-params")
            args.listParams = true;
        else
            return false;
    }
    return !args.processor.empty() && (args.listParams || (!args.midi.empty() && !args.wav.empty()));
}

} // namespace

int main(int argc, char** argv)
{
    Arguments args;
    if (!Parse(argc, argv, args) || !(args.rate > 0.0f) || !(args.tailCap >= 0.0))
        return Usage();

    std::error_code ec;
    const std::string libraryPath = std::filesystem::absolute(args.processor, ec).lexically_normal().string();
    ProcessorHost processor;
    processor.SetEchoMessages(true);
    if (!processor.Load(libraryPath))
    {
        std::cerr << "tessaro-render: " << processor.GetError() << "\n";
        return 1;
    }
    std::cout << "processor : " << libraryPath << "\n"
              << "factory   : " << processor.GetProductText() << " " << processor.GetVersionText() << " ("
              << processor.GetVendorText() << "), " << processor.GetParamCount() << " parameters\n";
    if (args.listParams)
    {
        for (uint32_t i = 0; i < processor.GetParamCount(); ++i)
            std::cout << i << "\t" << processor.GetParamNames()[i] << "\t" << processor.GetParamValue(i) << "\n";
        return 0;
    }
    if (!processor.SetUp(args.rate))
    {
        std::cerr << "tessaro-render: " << processor.GetError() << "\n";
        return 1;
    }

    std::vector<std::string> problems;
    std::vector<DefaultParameter> defaults;
    if (!args.defaults.empty())
        defaults = ReadDefaultParameters(args.defaults, problems);
    else
        std::cerr << "tessaro-render: warning: no default parameter set given; the processor starts as constructed\n";

    MidiScore score;
    std::string error;
    if (!ReadMidiScore(args.midi, score, error))
    {
        std::cerr << "tessaro-render: " << error << "\n";
        return 1;
    }
    std::cout << "score     : " << args.midi << ", " << score.events.size() << " events, " << score.LengthSeconds()
              << " s\nrendering : " << processor.GetSampleRate() << " Hz in blocks of " << processor.GetBlockSize()
              << " frames\n";

    RenderOptions options;
    options.tailCapSeconds = args.tailCap;
    options.progress = MakeProgressPrinter();
    const RenderedAudio audio = RenderScore(processor, score, defaults, options, problems);
    FinishProgress();
    for (const std::string& problem : problems)
        std::cerr << "tessaro-render: warning: " << problem << "\n";

    const RenderLevels levels = MeasureLevels(audio);
    std::cout << "rendered  : " << levels.seconds << " s, peak " << AmplitudeToDb(levels.peak) << " dBFS, RMS "
              << AmplitudeToDb(levels.rms) << " dBFS\n";

    if (!WriteWav(args.wav, audio, error))
    {
        std::cerr << "tessaro-render: " << error << "\n";
        return 1;
    }
    std::cout << "wrote     : " << args.wav << "\n";
    if (!args.png.empty())
    {
        const std::string title = std::filesystem::path(args.midi).filename().string() + "  -  " +
                                  processor.GetProductText() + " " + processor.GetVersionText() + "  -  " +
                                  std::to_string(static_cast<int>(audio.sampleRate)) + " Hz, " +
                                  std::to_string(levels.seconds).substr(0, 5) + " s, peak " +
                                  std::to_string(AmplitudeToDb(levels.peak)).substr(0, 5) + " dBFS";
        if (!WriteRenderPicture(args.png, audio, title, error))
        {
            std::cerr << "tessaro-render: " << error << "\n";
            return 1;
        }
        std::cout << "wrote     : " << args.png << "\n";
    }
    if (levels.peak < 1e-5)
    {
        std::cerr << "tessaro-render: the render is silent\n";
        return 3;
    }
    return 0;
}
