// Emission cost of a named connection: a plain int connection against an adapted one that
// reorders and binds constants. Adapters parse their argument list once, at connect time,
// so emission should stay within twice the plain cost. Each emission has a goal of its own too:
// at most kEmissionGoalUs (about three times what either takes on a build machine).
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include "FigureReporter.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

constexpr double kEmissionGoalUs = 0.3;

struct Element : Signals, Slots
{
    Element()
    {
        RegisterSignal("Changed", &changed);
        RegisterSlot<void(int)>("Set", [this](int value) { benchmark::DoNotOptimize(sum += value); });
        RegisterSlot<void(int, int)>("SetPair", [this](int a, int b) { benchmark::DoNotOptimize(sum += a - b); });
    }
    boost::signals2::signal<void(int)> changed;
    long long sum = 0;
};

void Emit(benchmark::State& state, const char* slotText)
{
    state.counters["goal_us"] = kEmissionGoalUs;
    Element source, destination;
    if (!SignalConnector(&source, &destination).Connect("Changed", slotText))
    {
        state.SkipWithError("connection refused");
        return;
    }
    int value = 0;
    for (auto _ : state)
        source.changed(++value);
}

void BM_PlainIntEmission(benchmark::State& state) { Emit(state, "Set"); }
void BM_AdaptedIntEmission(benchmark::State& state) { Emit(state, "SetPair(5, $1)"); }

class RatioReporter : public bench::FigureReporter
{
public:
    RatioReporter() : FigureReporter({}) {}
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        RatioAtMost("emission, adapted / plain connection", "BM_AdaptedIntEmission", "BM_PlainIntEmission", 2.0);
    }
};
} // namespace

BENCHMARK(BM_PlainIntEmission);
BENCHMARK(BM_AdaptedIntEmission);

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<RatioReporter>(argc, argv);
}
