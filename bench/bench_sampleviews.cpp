// The columns of the sample viewers: a 10-minute, 48 kHz stereo sample reduced to 1,920 pixel
// columns per channel (the min/max of 15,000 samples each), with the vector min/max kernel and,
// in the same run, with a plain scalar loop. The goal: the vector form takes at most half the
// scalar form's time.

#include "Goals.h"

#include "jucecorvanelib/src/widgets/sampleviews/SampleViewGeometry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
using namespace Corvane::JuceCorvaneLib::SampleViews;

constexpr std::size_t kFrames = 48000u * 600u;
constexpr int kColumns = 1920;

using Reduce = void (*)(const float*, std::size_t, double, double, int, std::vector<Column>&);

/// The best of five runs over both channels, in milliseconds.
double BestMilliseconds(Reduce reduce, const std::vector<float>& left, const std::vector<float>& right,
                        std::vector<Column>& out, float& checksum)
{
    double best = 1e30;
    for (int run = 0; run < 5; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        for (const std::vector<float>* channel : {&left, &right})
        {
            reduce(channel->data(), channel->size(), 0.0, 1.0, kColumns, out);
            checksum += out[kColumns / 2].maximum - out[kColumns / 3].minimum;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
    }
    return best;
}
} // namespace

int main()
{
    std::vector<float> left(kFrames);
    std::vector<float> right(kFrames);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
    for (std::size_t i = 0; i < kFrames; ++i)
    {
        left[i] = 0.7f * std::sin(0.001f * static_cast<float>(i % 100000)) + noise(random);
        right[i] = -left[i] * 0.5f;
    }
    std::vector<Column> out;
    float checksum = 0.0f;
    const double scalar = BestMilliseconds(&ComputeColumnsScalar, left, right, out, checksum);
    const double vector = BestMilliseconds(&ComputeColumns, left, right, out, checksum);
    std::printf("sample viewer columns (10 min stereo at 48 kHz, %d columns): scalar %.2f ms, vector %.2f ms "
                "(checksum %.3f)\n",
                kColumns, scalar, vector, static_cast<double>(checksum));
    bench::ProgramGoals().AtMost("sample viewers: vector min/max columns over the scalar loop's time", vector / scalar,
                                 0.5);
    return bench::ProgramGoals().ExitCode();
}
