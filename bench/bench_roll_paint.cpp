// Painting a rivoz roll of 128 rows x 64 steps holding 1,000 notes into an image, against plain
// juce::Graphics fills of the same rectangles (beat stripes, grid lines, notes, track markers and
// inactive areas). Every run paints once before it is timed; the goal is at most 1.5 times the
// plain fills' time per paint.

#include "FigureReporter.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/widgets/sequencing/RivozRoll.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

constexpr int kRows = 128, kSteps = 64, kNotes = 1000, kWidth = 1280, kHeight = 1024;
constexpr int kNoteLength = 2, kSpacing = 8;

/// Times `paint` into one image after a first paint; counter "paint_us" per paint.
void Time(benchmark::State& state, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        paint(g);
    }
    double total = 0.0;
    std::int64_t paints = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        {
            juce::Graphics g(image);
            paint(g);
        }
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++paints;
        benchmark::DoNotOptimize(image.getPixelData());
    }
    state.counters["paint_us"] = paints > 0 ? total / static_cast<double>(paints) : 0.0;
}

/// The note start cells: every eighth cell, two steps long.
std::vector<float> NoteGrid()
{
    std::vector<float> cells(static_cast<std::size_t>(kRows * kSteps), 0.0f);
    for (int i = 0; i < kNotes; ++i)
        cells[static_cast<std::size_t>(i * kSpacing)] = static_cast<float>(kNoteLength);
    return cells;
}

void BM_RivozRoll(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DeclarativeUI::RecordingGenerator generator;
    generator.mDataSizes[4] = kRows * kSteps * static_cast<int>(sizeof(float));
    DeclarativeUI::ParamListInfo parameters;
    parameters.mParamKeys = {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep", "SequencerState"};
    parameters.mParamIds = {1, 2, 3, 4};
    RivozRoll roll("roll", &generator, std::move(parameters), kRows, kSteps, false);
    roll.setBounds(0, 0, kWidth, kHeight);
    const std::vector<float> cells = NoteGrid();
    auto& notes = static_cast<DeclarativeUI::RecordingController&>(roll.GetParameterControllerAt(3));
    std::memcpy(notes.mData.data(), cells.data(), notes.mData.size());
    roll.UpdateViewFromModel(4);
    Time(state, [&](juce::Graphics& g) { roll.DrawComponent(g); });
}

void BM_PlainFills(benchmark::State& state)
{
    const float colW = static_cast<float>(kWidth) / kSteps;
    const float rowH = static_cast<float>(kHeight) / kRows;
    const float beatW = static_cast<float>(kWidth) / (kSteps / 4);
    const std::vector<float> cells = NoteGrid();
    const RollAttributes look;
    Time(state, [&](juce::Graphics& g) {
        for (int b = 0; b < kSteps / 4; ++b)
            for (int r = 0; r < kRows; ++r)
            {
                g.setColour(b % 2 == 0 ? look.mBgDark : look.mBgLight);
                g.fillRect(juce::Rectangle<float>(static_cast<float>(b) * beatW, static_cast<float>(r) * rowH, beatW, rowH));
            }
        g.setColour(look.mLines);
        for (int i = 0; i < kSteps; ++i)
            g.fillRect(juce::Rectangle<float>(static_cast<float>(static_cast<int>(static_cast<float>(i) * colW + 0.5f)),
                                              0.0f, 1.0f, static_cast<float>(kHeight)));
        for (int i = 0; i < kRows; ++i)
            g.fillRect(juce::Rectangle<float>(0.0f, static_cast<float>(static_cast<int>(static_cast<float>(i) * rowH + 0.5f)),
                                              static_cast<float>(kWidth), 1.0f));
        g.setColour(look.mSteps);
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (cells[k] > 0.0f)
            {
                const auto r = static_cast<float>(k / kSteps), c = static_cast<float>(k % kSteps);
                g.fillRect(juce::Rectangle<float>(c * colW, r * rowH + 0.025f * rowH, (cells[k] - 0.05f) * colW,
                                                  0.95f * rowH));
            }
        for (int r = 0; r < kRows; ++r)
        {
            g.setColour(look.mTrackLength);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(kWidth - 1), static_cast<float>(r) * rowH, 1.0f, rowH));
            g.setColour(look.mInactive);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(kWidth), static_cast<float>(r) * rowH, 0.0f, rowH));
        }
    });
}

class RatioReporter : public bench::FigureReporter
{
public:
    RatioReporter() : FigureReporter({"paint_us"}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double plain = Figure("BM_PlainFills", "paint_us");
        const double roll = Figure("BM_RivozRoll", "paint_us");
        if (plain > 0.0 && roll > 0.0)
            bench::ProgramGoals().AtMost("roll paint, 128 x 64 with 1,000 notes / plain fills", roll / plain, 1.5);
        else
            bench::ProgramGoals().Unmeasured("roll paint, 128 x 64 with 1,000 notes / plain fills");
    }
};
} // namespace

BENCHMARK(BM_RivozRoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFills)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<RatioReporter>(argc, argv);
}
