/*
 * Tests partitioned convolution at three levels: the layout derived from response length and block
 * size, one uniform convolver on its own, and the whole engine. The engine's sound is compared
 * with a plain time-domain convolution of the same input, within a tolerance that follows the
 * peak. Other engine tests look at worker behaviour around flushes, long silence and repeated
 * set-up. Each test that processes audio through the engine first builds a config, constructs the
 * engine, then calls SetUp and UpdateParameters, in that order.
 */
#include "dsp/convolution/ConvoEngineConfig.h"
#include "dsp/convolution/ConvolutionEngine.h"
#include "dsp/convolution/UniformPartitionConvolver.h"
#include "basictools/tests/helpers/ThreadSwitches.h"
#include "helpers/SignalGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace Corvane::dsp;
namespace Signal = Corvane::test::Signal;

namespace
{
// The reverb's partition table and head limit.
const auto& kTable = DefaultPartitionLayout;
constexpr std::size_t kHeadLimit = kDefaultHeadLimit;

/// A long input that is mostly silent, so that the reference convolution stays cheap:
/// two noise bursts (one at the start, one deep into the response) and scattered impulses.
std::vector<float> SparseInput(std::size_t length, std::size_t responseLength, uint32_t seed)
{
    // The length must be at least 1000, the size of the first burst; shorter signals would be
    // written past their end.
    std::vector<float> x(length, 0.f);
    const auto burst = Signal::Noise(1400, 1.0f, seed);
    std::copy(burst.begin(), burst.begin() + 1000, x.begin());
    // The second burst of 400 samples has to fit before the end. For a 9000-sample response and a
    // 12000-sample signal this is min(11600, 5400) = 5400.
    const std::size_t middle = std::min(length - 400, responseLength * 3 / 5);
    std::copy(burst.begin() + 1000, burst.end(), x.begin() + middle);
    std::mt19937 rng(seed + 1);
    // An impulse replaces the sample at its position instead of adding to it, so one may land
    // inside a burst. The seeded generator gives the same positions on every run.
    for (int i = 0; i < 8; ++i)
        x[rng() % length] = (i % 2 ? 1.f : -0.7f);
    return x;
}

std::vector<double> Reference(const std::vector<float>& x, const std::vector<float>& h)
{
    // Sums in double, so that the rounding of the reference stays far below the float error that
    // ExpectClose allows.
    std::vector<double> y(x.size(), 0.0);
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        // The cost follows the non-zero samples: an input from SparseInput has at most 1408 of
        // them (1400 of noise and 8 impulses), each costing one pass over the response.
        if (x[t] == 0.f)
            continue;
        // Cuts the response off where the signal ends, because the engine's output is only
        // recorded up to there.
        const std::size_t count = std::min(h.size(), x.size() - t);
        for (std::size_t k = 0; k < count; ++k)
            y[t + k] += double(x[t]) * h[k];
    }
    return y;
}

/// A block of `channels` inputs and as many outputs, `frames` long.
ModuleProcessData BlockOf(float** inputs, float** outputs, uint32_t channels, uint32_t frames)
{
    ModuleProcessData data;
    data.inputs = inputs;
    data.outputs = outputs;
    data.nbInputs = channels;
    data.nbOutputs = channels;
    data.nbFrames = frames;
    return data;
}

void WaitUntilIdle(const ConvolutionEngine& engine)
{
    // Yields between two looks, which leaves processor time to the workers even when there are
    // fewer cores than threads.
    while (engine.HasPendingWork())
        std::this_thread::yield();
}

/// Runs the engine block by block; with workers, every block waits until the workers are idle,
/// which stands for workers that keep up with real time. From sample `offlineFrom` on, the
/// engine renders offline, switched over while the workers still hold jobs.
void RunEngine(ConvolutionEngine& engine, const std::vector<float>* in[2], std::vector<float>* out[2], uint32_t inputs,
         uint32_t outputs, std::size_t block, bool wait, std::size_t offlineFrom = SIZE_MAX)
{
    const std::size_t length = in[0]->size();
    for (std::size_t start = 0; start < length; start += block)
    {
        // With block 64 and offlineFrom 40000 this first holds at start 39872, so the blocks at
        // 39872 and 39936 run without waiting and the switch comes at 40000. The flag stays false
        // for the rest of the run.
        if (offlineFrom != SIZE_MAX && start + 2 * block >= offlineFrom)
            wait = false; // the last two blocks before the switch leave their jobs running
        // With the default SIZE_MAX this is never reached, and the worker setting made by the
        // caller stands.
        if (start >= offlineFrom)
            engine.SetUseWorkers(false);
        // The last block may be shorter: 68400 samples in blocks of 128 end with one of 48, so the
        // engine is also tested with fewer frames than it was set up for.
        const std::size_t n = std::min(block, length - start);
        // The block structure takes non-const pointers, hence the casts. With one input, in[1] may
        // be null and is not touched.
        float* inputPointers[2] = {const_cast<float*>(in[0]->data()) + start,
                                   inputs > 1 ? const_cast<float*>(in[1]->data()) + start : nullptr};
        float* outputPointers[2] = {out[0]->data() + start, outputs > 1 ? out[1]->data() + start : nullptr};
        ModuleProcessData data;
        data.inputs = inputPointers;
        data.outputs = outputPointers;
        data.nbInputs = inputs;
        data.nbOutputs = outputs;
        data.nbFrames = static_cast<uint32_t>(n);
        engine.PrepareBlock(data);
        engine.Process(data);
        if (wait)
            WaitUntilIdle(engine);
    }
}

void ExpectClose(const std::vector<float>& actual, const std::vector<double>& expected, const char* what)
{
    double peak = 0, worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t t = 0; t < expected.size(); ++t)
    {
        peak = std::max(peak, std::abs(expected[t]));
        const double error = std::abs(actual[t] - expected[t]);
        if (error > worst)
        {
            worst = error;
            worstAt = t;
        }
    }
    // The fixed 1e-6 matters when the expected signal is all zero: the comparison is strict, so a
    // bound of 0 would fail even a perfect result. A peak of 50 allows an error just under
    // 0.001001.
    EXPECT_LT(worst, 2e-5 * peak + 1e-6) << what << ": worst error at sample " << worstAt << " (peak " << peak << ")";
}
} // namespace

// ---- Layout ---------------------------------------------------------------------------------

TEST(ConvolutionEngineLayout, FollowsTheTableUntilTheResponseIsCovered)
{
    struct Case
    {
        std::size_t length, block;
        uint64_t head;
        std::vector<PartitionSpec> groups;
    };
    // Worked example for 96000 samples: the head takes 2048, four partitions of 1024 reach 6144,
    // eight of 4096 reach 38912, and the remaining 57088 need two of 32768. For 825345 samples,
    // 524289 remain after the third group, one more than eight partitions of 65536 hold, so the
    // last group grows to nine, beyond its count in the table.
    const std::vector<Case> cases = {
        {2048, 64, 2048, {}},
        {500, 64, 500, {}},
        {2049, 64, 2048, {{1024, 1, 0}}},
        {96000, 64, 2048, {{1024, 4, 0}, {4096, 8, 0}, {32768, 2, 1}}},
        {5000, 2048, 4096, {{1024, 1, 0}}},
        {4000, 2048, 4096, {}},
        {825345, 64, 2048, {{1024, 4, 0}, {4096, 8, 0}, {32768, 8, 1}, {65536, 9, 1}}},
    };
    for (const Case& c : cases)
    {
        const ConvoEngineConfig config = MakeEngineConfig(c.length, c.block, kHeadLimit, kTable);
        EXPECT_EQ(config.HeadLength, c.head) << c.length;
        // Has to be an ASSERT: the loop below indexes the partitions by the expected count and
        // would read past a shorter list.
        ASSERT_EQ(config.Partitions.size(), c.groups.size()) << c.length;
        for (std::size_t g = 0; g < c.groups.size(); ++g)
        {
            EXPECT_EQ(config.Partitions[g].partitionSize, c.groups[g].partitionSize);
            EXPECT_EQ(config.Partitions[g].partitionCount, c.groups[g].partitionCount) << c.length << " group " << g;
            EXPECT_EQ(config.Partitions[g].workerIndex, c.groups[g].workerIndex);
        }
    }
}

// ---- Uniform partition convolver -----------------------------------------------------------

TEST(UniformPartitionConvolver, ImpulseReproducesItsStretchOfTheResponse)
{
    // The three partitions cover response samples 100 to 291, but the response ends at 259. The
    // last one, from 228 on, therefore holds 32 real samples, and the rest must come out as zero.
    const std::size_t N = 64, P = 3, offset = 100;
    const auto response = Signal::Noise(260, 1.0f, 3); // the last partition is only partly covered
    UniformPartitionConvolver convolver(response, N, P, offset);
    std::vector<float> block(N, 0.f), result(N);
    block[0] = 1.f;
    // One block more than there are partitions: by the fourth, the impulse has passed through all
    // three, and the output has to be silent again.
    for (std::size_t b = 0; b < P + 1; ++b)
    {
        ASSERT_TRUE(convolver.BlockProcess(N, block.data()));
        // Positions count from the start of the response, not of the convolver: the first block's
        // result belongs at 100, the second's at 164.
        EXPECT_EQ(convolver.OutputPosition(), offset + b * N);
        ASSERT_TRUE(convolver.TakeResult(result.data()));
        // A result can be taken once; the second call must report that nothing is left.
        EXPECT_FALSE(convolver.TakeResult(result.data()));
        for (std::size_t i = 0; i < N; ++i)
        {
            const std::size_t r = offset + b * N + i;
            const float expected = (b < P && r < response.size()) ? response[r] : 0.f;
            ASSERT_NEAR(result[i], expected, 1e-6) << "block " << b << " sample " << i;
        }
        // Only the very first sample of the input is non-zero, so each output block shows one
        // partition's stretch of the response unchanged.
        block[0] = 0.f;
    }
}

TEST(UniformPartitionConvolver, RefusesMoreThanOnePartitionOfInput)
{
    const auto response = Signal::Noise(128, 1.0f, 4);
    UniformPartitionConvolver convolver(response, 32, 4, 0);
    std::vector<float> x(33, 1.f);
    // The refused 33 samples must leave no trace. Had they been kept, the 20 that follow would
    // already complete a block of 32, and the TakeResult after them would succeed.
    EXPECT_FALSE(convolver.BlockProcess(33, x.data()));
    // Small pieces add up to one result block.
    ASSERT_TRUE(convolver.BlockProcess(20, x.data()));
    std::vector<float> result(32);
    EXPECT_FALSE(convolver.TakeResult(result.data()));
    ASSERT_TRUE(convolver.BlockProcess(12, x.data()));
    // 20 + 12 samples fill the partition exactly. The input is all ones, so the first output
    // sample is the first response sample alone.
    EXPECT_TRUE(convolver.TakeResult(result.data()));
    EXPECT_NEAR(result[0], response[0], 1e-6);
}

TEST(UniformPartitionConvolver, AbortStopsAssoonAsDiscardIsPositive)
{
    const auto response = Signal::Noise(256, 1.0f, 5);
    UniformPartitionConvolver convolver(response, 64, 4, 0);
    std::vector<float> x(64, 1.f), result(64);
    // The value is already positive when the call starts, so the block is given up and no result
    // may appear.
    std::atomic<int32_t> discard{1};
    EXPECT_FALSE(convolver.AbortableBlockProcess(64, x.data(), discard));
    EXPECT_FALSE(convolver.TakeResult(result.data()));
    discard = 0;
    // Reset comes before the second attempt, so that it starts from a clear state and not from
    // whatever the aborted call had taken in.
    convolver.Reset();
    EXPECT_TRUE(convolver.AbortableBlockProcess(64, x.data(), discard));
    EXPECT_TRUE(convolver.TakeResult(result.data()));
}

// ---- Engine against direct convolution ------------------------------------------------------

struct EngineCase
{
    double seconds; // impulse-response length
    std::size_t block;
    bool workers;
    std::size_t offlineFrom = SIZE_MAX; // sample from which it renders offline
};

void ExpectEngineMatchesDirectConvolution(const EngineCase& c, uint32_t seed)
{
    const std::size_t length = static_cast<std::size_t>(c.seconds * 48000);
    // Responses and inputs get four different seeds. With independent channels, any left signal
    // leaking into the right output, or the reverse, shows up as an error instead of cancelling
    // out.
    const auto left = Signal::Noise(length, 1.0f, seed);
    const auto right = Signal::Noise(length, 1.0f, seed + 100);
    // The extra 6000 samples let the opening burst of 1000 ring out completely before the signal
    // ends.
    const std::size_t signalLength = length + 6000;
    const auto inLeft = SparseInput(signalLength, length, seed + 200);
    const auto inRight = SparseInput(signalLength, length, seed + 300);

    const ConvoEngineConfig config = MakeEngineConfig(length, c.block, kHeadLimit, kTable);
    ConvolutionEngine engine(left, right, config.Partitions, config.HeadLength);
    engine.SetUp(48000.f, static_cast<uint32_t>(c.block));
    engine.UpdateParameters(true);
    engine.SetUseWorkers(c.workers);

    std::vector<float> outLeft(signalLength), outRight(signalLength);
    const std::vector<float>* in[2] = {&inLeft, &inRight};
    std::vector<float>* out[2] = {&outLeft, &outRight};
    RunEngine(engine, in, out, 2, 2, c.block, c.workers, c.offlineFrom);

    // Left with left, right with right, no cross terms.
    ExpectClose(outLeft, Reference(inLeft, left), "left");
    ExpectClose(outRight, Reference(inRight, right), "right");
}

class ConvolutionEngineConcurrency : public ::testing::TestWithParam<EngineCase>
{
};

TEST_P(ConvolutionEngineConcurrency, OutputEqualsDirectConvolution)
{
    // The seed depends on the block size alone (64 gives 81), so the two 3.0 s cases get identical
    // signals and differ only in the switch to offline rendering.
    ExpectEngineMatchesDirectConvolution(GetParam(), 17 + static_cast<uint32_t>(GetParam().block));
}

// Response lengths between 0.2 s and 3 s cover the head only up to every group of the table.
// The last two turn offline mid-way, with jobs still on the workers: no result may be lost.
INSTANTIATE_TEST_SUITE_P(BlocksAndThreads, ConvolutionEngineConcurrency,
                         ::testing::Values(EngineCase{0.2, 64, true}, EngineCase{3.0, 64, true},
                                           EngineCase{1.3, 128, true}, EngineCase{2.6, 64, false},
                                           EngineCase{0.7, 128, false}, EngineCase{3.0, 64, true, 40000},
                                           EngineCase{1.3, 128, true, 9000}));

// Groups whose input has been silent long enough free their slots without computing them; the
// sound after such a stretch still comes out as direct convolution gives it.
TEST(ConvolutionEngineConcurrency, SoundAfterALongSilenceEqualsDirectConvolution)
{
    const std::size_t length = static_cast<std::size_t>(1.3 * 48000);
    const auto left = Signal::Noise(length, 1.0f, 41);
    const auto right = Signal::Noise(length, 1.0f, 42);
    // Six seconds, 288000 samples, against a response of 62400: the first burst has long died away
    // when the second one starts.
    const std::size_t silentUntil = 6 * 48000;
    const std::size_t signalLength = silentUntil + 1000 + length;
    std::vector<float> inLeft(signalLength, 0.f), inRight(signalLength, 0.f);
    const auto burst = Signal::Noise(2000, 1.0f, 43);
    for (std::size_t i = 0; i < 1000; ++i)
    {
        // The channels swap their halves of the burst after the silence. Old input left in a group
        // would then belong to the wrong channel and could not pass for the new sound.
        inLeft[i] = inRight[silentUntil + i] = burst[i];
        inRight[i] = inLeft[silentUntil + i] = burst[1000 + i];
    }

    const ConvoEngineConfig config = MakeEngineConfig(length, 64, kHeadLimit, kTable);
    ConvolutionEngine engine(left, right, config.Partitions, config.HeadLength);
    engine.SetUp(48000.f, 64);
    engine.UpdateParameters(true);
    std::vector<float> outLeft(signalLength), outRight(signalLength);
    const std::vector<float>* in[2] = {&inLeft, &inRight};
    std::vector<float>* out[2] = {&outLeft, &outRight};
    RunEngine(engine, in, out, 2, 2, 64, true);
    ExpectClose(outLeft, Reference(inLeft, left), "left");
    ExpectClose(outRight, Reference(inRight, right), "right");
}

TEST(ConvolutionEngine, MonoResponseWithOneInputFeedsBothOutputs)
{
    const std::size_t length = 9000;
    const auto response = Signal::Noise(length, 1.0f, 40);
    const auto input = SparseInput(length + 3000, length, 41);
    const ConvoEngineConfig config = MakeEngineConfig(length, 64, kHeadLimit, kTable);
    // The empty second response makes the engine mono; the one input must then reach both outputs.
    ConvolutionEngine engine(response, {}, config.Partitions, config.HeadLength);
    engine.SetUp(48000.f, 64);
    engine.UpdateParameters(true);
    engine.SetUseWorkers(false);
    std::vector<float> outLeft(input.size()), outRight(input.size());
    const std::vector<float>* in[2] = {&input, nullptr};
    std::vector<float>* out[2] = {&outLeft, &outRight};
    RunEngine(engine, in, out, 1, 2, 64, false);
    ExpectClose(outLeft, Reference(input, response), "left");
    // Exact equality, not a tolerance: both outputs have to carry the very same samples.
    EXPECT_EQ(outLeft, outRight);
}

TEST(ConvolutionEngine, ShortResponseIsHeadOnlyWithoutWorkers)
{
    const auto response = Signal::Noise(2048, 1.0f, 50);
    // 2048 samples is the longest response the head takes alone. One sample more would add a
    // partition of 1024, as the layout test shows.
    const ConvoEngineConfig config = MakeEngineConfig(response.size(), 64, kHeadLimit, kTable);
    ConvolutionEngine engine(response, response, config.Partitions, config.HeadLength);
    engine.SetUp(48000.f, 64);
    EXPECT_EQ(engine.GetWorkerCount(), 0u);
    EXPECT_EQ(engine.GetJobSlotCount(), 0u);
    EXPECT_EQ(engine.GetParamCount(), 0u);
    EXPECT_EQ(engine.GetName(), "ConvolutionEngine");
}

TEST(ConvolutionEngineConcurrency, NothingComputedBeforeAFlushAppearsAfterIt)
{
    const std::size_t length = 48000; // head, 1024, 4096 and 32768 groups on both workers
    const auto left = Signal::Noise(length, 1.0f, 60);
    const auto right = Signal::Noise(length, 1.0f, 61);
    const ConvoEngineConfig config = MakeEngineConfig(length, 64, kHeadLimit, kTable);
    ConvolutionEngine engine(left, right, config.Partitions, config.HeadLength);
    engine.SetUp(48000.f, 64);
    engine.UpdateParameters(true);
    EXPECT_EQ(engine.GetWorkerCount(), 2u);

    std::vector<float> loud(64), silence(64, 0.f), outLeft(64), outRight(64);
    float* inputs[2] = {loud.data(), loud.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    // The block keeps a pointer to the inputs array, not to the samples, so replacing inputs[0]
    // and inputs[1] later redirects the following calls without building a new block.
    ModuleProcessData data = BlockOf(inputs, outputs, 2, 64);
    for (int round = 0; round < 3; ++round)
    {
        // Loud input without waiting: the workers are busy (or behind) when the flush comes.
        inputs[0] = inputs[1] = loud.data();
        // The flush comes after 12800, 19008 and 25216 samples in the three rounds, so it meets
        // the larger partitions at different degrees of filling.
        for (int b = 0; b < 200 + 97 * round; ++b)
        {
            const auto block = Signal::Noise(64, 1.0f, 1000 * round + b);
            std::copy(block.begin(), block.end(), loud.begin());
            engine.Process(data);
        }
        // This is the flush under test: from here on the output must be exactly zero, although the
        // tail of the loud input would otherwise still ring.
        engine.UpdateParameters(false);
        inputs[0] = inputs[1] = silence.data();
        // 814 blocks, or 52096 samples, outlast the whole response, so a late result from any
        // group would still fall inside the checked stretch.
        for (std::size_t b = 0; b < (length + 4096) / 64; ++b)
        {
            engine.Process(data);
            for (std::size_t i = 0; i < 64; ++i)
                ASSERT_EQ(outLeft[i] + std::abs(outRight[i]), 0.f) << "round " << round << " block " << b;
            // Waiting only at every eighth block leaves the workers free to finish old jobs at
            // varying moments between the checks.
            if (b % 8 == 0)
                WaitUntilIdle(engine);
        }
    }
}

TEST(ConvolutionEngineConcurrency, OnceTheTailIsSilentTheWorkersSleep)
{
    const std::size_t length = 48000; // head, 1024, 4096 and 32768 groups on both workers
    const auto response = Signal::Noise(length, 1.0f, 80);
    const ConvoEngineConfig config = MakeEngineConfig(length, 64, kHeadLimit, kTable);
    ConvolutionEngine engine(response, response, config.Partitions, config.HeadLength);
    engine.SetUp(48000.f, 64);
    engine.UpdateParameters(true);
    ASSERT_EQ(engine.GetWorkerCount(), 2u);
    // Waits until both worker threads can be found by name, since their ids are needed to read
    // their switch counts below.
    const std::vector<int> workers = Corvane::test::WaitForThreadsNamed("ConvoEngine", 2);
    ASSERT_EQ(workers.size(), 2u);

    std::vector<float> input(64), outLeft(64), outRight(64);
    float* inputs[2] = {input.data(), input.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    ModuleProcessData data = BlockOf(inputs, outputs, 2, 64);
    // Returns the peak of the left output. Waiting after each block means that no job is left
    // running when the switch counts are read.
    const auto run = [&](std::size_t blocks, bool sound) {
        float peak = 0.f;
        for (std::size_t b = 0; b < blocks; ++b)
        {
            std::fill(input.begin(), input.end(), 0.f);
            if (sound)
            {
                const auto noise = Signal::Noise(64, 1.0f, static_cast<uint32_t>(b));
                std::copy(noise.begin(), noise.end(), input.begin());
            }
            engine.Process(data);
            WaitUntilIdle(engine);
            for (float x : outLeft)
                peak = std::max(peak, std::abs(x));
        }
        return peak;
    };
    // Silence over `blocks` blocks that leaves both workers asleep.
    const auto sleepsThrough = [&](std::size_t blocks) {
        std::vector<long> before;
        for (int tid : workers)
            before.push_back(Corvane::test::VoluntarySwitches(tid));
        EXPECT_EQ(run(blocks, false), 0.f);
        bool asleep = true;
        // A thread that stays asleep adds no voluntary switches, while one woken for each
        // partition would add many. One is tolerated, for a worker that had not quite gone to
        // sleep when the first count was taken.
        for (std::size_t w = 0; w < workers.size(); ++w)
            asleep = asleep && Corvane::test::VoluntarySwitches(workers[w]) - before[w] <= 1;
        return asleep;
    };
    // Fed nothing since its set-up, it holds nothing: silence does not wait out a tail.
    EXPECT_TRUE(sleepsThrough(2 * 32768 / 64));
    run(200, true);
    // The tail rings for the response's length, then every group has settled.
    EXPECT_GT(run(length / 64, false), 0.f);
    // 2048 blocks are 131072 samples, four times the largest partition in use. The peak is ignored
    // here, as the test only needs the groups to settle.
    run(4 * 32768 / 64, false);
    // 300 blocks are 19200 samples, enough to complete several partitions of 1024 and of 4096.
    // Groups that had not settled would wake their worker at those points.
    EXPECT_TRUE(sleepsThrough(300));
    // Sound again: the workers are back at once.
    EXPECT_GT(run(1200, true), 0.f);
    // A reset empties every group: silence after it wakes no worker either (past the reset's own job).
    engine.UpdateParameters(true);
    // 1280 samples of silence give the workers time to finish the job of the reset, which would
    // otherwise be counted as a wake-up.
    run(20, false);
    EXPECT_TRUE(sleepsThrough(2 * 32768 / 64));
}

TEST(ConvolutionEngineConcurrency, SetUpAgainAndClearStopTheWorkers)
{
    const auto response = Signal::Noise(20000, 1.0f, 70);
    const ConvoEngineConfig config = MakeEngineConfig(response.size(), 64, kHeadLimit, kTable);
    // 20000 samples need four partitions of 1024 and four of 4096, both groups on worker 0, so
    // there is a running thread to stop.
    ConvolutionEngine engine(response, {}, config.Partitions, config.HeadLength);
    std::vector<float> input = Signal::Noise(64, 1.0f, 71), output(64);
    float* inputs[1] = {input.data()};
    float* outputs[1] = {output.data()};
    ModuleProcessData data = BlockOf(inputs, outputs, 1, 64);
    for (int i = 0; i < 3; ++i)
    {
        // From the second round on, SetUp meets an engine whose worker may still hold jobs,
        // because the loop below never waits. The output is not compared; what counts is that
        // stopping and starting again completes.
        engine.SetUp(48000.f, 64);
        engine.UpdateParameters(true);
        for (int b = 0; b < 100; ++b)
            engine.Process(data);
    }
    engine.Clear();
    EXPECT_EQ(engine.GetWorkerCount(), 0u);
    // Without workers every group runs on the calling thread.
    for (int b = 0; b < 100; ++b)
        engine.Process(data);
    // Nothing may be pending after the last call, since each group was computed inside Process
    // itself.
    EXPECT_FALSE(engine.HasPendingWork());
}
