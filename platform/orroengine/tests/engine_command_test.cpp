// The engine driven through its entry point, as the processor drives it.

#include "platform/orroengine/BlobFormat.h"
#include "platform/orroengine/OrroProtocol.h"

#include "platform/orroengine/tests/EngineTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

using namespace orro;
using orro_test::EngineTestHost;
using orro_test::ReadFile;

// ---- allocation counter: the engine resolves operator new to this definition.
namespace
{
// Both atomics are constant-initialised, so they are ready for allocations made by static
// constructors, and atomic because operator new can be called from any thread.
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
} // namespace

// Counts an allocation only while gCounting is set. The standard operator new[] forwards here, so
// array allocations are counted too.
void* operator new(std::size_t size)
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory; asking for at least one
    // byte keeps the promise that new returns a non-null pointer.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Paired with the malloc above; the compiler cannot see that pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
// The sized form is needed as well, since compilers may call it in place of the plain one, and
// both must end in free.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{

constexpr int kRate = 48000;
constexpr int kBlock = 64;
const std::string kBlobDir = ORRO_BLOB_DIR;

// Root mean square over [from, to). Samples beyond the end of x are not read and count as zeros,
// because the divisor stays to - from.
double Rms(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    // The lower bound of 1 makes an empty window return 0 instead of dividing by zero.
    return std::sqrt(sum / double(std::max<size_t>(1, to - from)));
}

/// Magnitude of the Hann-windowed spectrum of x[from, from+len) at frequency f.
double Magnitude(const std::vector<float>& x, size_t from, size_t len, double f)
{
    // The sum reads x[from + n] unchecked, so callers must render at least from + len samples.
    double re = 0.0, im = 0.0;
    const double w = 2.0 * M_PI * f / kRate;
    for (size_t n = 0; n < len; ++n)
    {
        // The Hann weight falls to zero at the window's edges, which keeps a strong neighbouring
        // partial from leaking into the frequency measured.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(n) / double(len));
        re += hann * x[from + n] * std::cos(w * double(n));
        im -= hann * x[from + n] * std::sin(w * double(n));
    }
    // A steady sine of amplitude A gives about A * len / 4, so 12000 for A = 1 and 48000 samples.
    // Only magnitudes taken with the same len can be compared.
    return std::hypot(re, im);
}

/// Frequency of the strongest spectral peak between lo and hi Hz (coarse scan, then refinement).
double PeakFrequency(const std::vector<float>& x, size_t from, size_t len, double lo, double hi)
{
    // Starting below any possible magnitude lets the first frequency win; on pure silence the
    // result is therefore lo.
    double best = lo, bestMag = -1.0;
    // The main lobe of a one-second Hann window is 4 Hz wide, so steps of 0.25 Hz cannot jump over
    // a peak.
    for (double f = lo; f <= hi; f += 0.25)
        if (const double m = Magnitude(x, from, len, f); m > bestMag)
            bestMag = m, best = f;
    // Each pass searches five steps to either side, which spans the step before it: 0.25, then
    // 0.05, then 0.01 Hz. The last grid of 0.002 Hz is under 0.01 cent at 440 Hz.
    for (double step : {0.05, 0.01, 0.002})
    {
        // The bounds need a fixed centre, since best moves while the inner loop runs.
        const double centre = best;
        for (double f = centre - 5 * step; f <= centre + 5 * step; f += step)
            if (const double m = Magnitude(x, from, len, f); m > bestMag)
                bestMag = m, best = f;
    }
    return best;
}

// Signed distance in hundredths of a semitone, 1200 to the octave: 441 Hz against 440 Hz is about
// 3.9.
double Cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

/// Power above 4 kHz re all power, in dB, of one Hann-windowed DFT of x[from, from+len).
double HighBandShareDb(const std::vector<float>& x, size_t from, size_t len)
{
    // Walks the bins from 1, leaving out the constant offset, up to half the sample rate. With len
    // = 1440 the bins lie 33.3 Hz apart, and bin 120 at exactly 4000 Hz still counts as low.
    double high = 0.0, total = 0.0;
    for (size_t k = 1; k <= len / 2; ++k)
    {
        const double power = std::pow(Magnitude(x, from, len, double(k) * kRate / double(len)), 2.0);
        total += power;
        high += double(k) * kRate / double(len) > 4000.0 ? power : 0.0;
    }
    // The tiny addend keeps the logarithm finite when no power lies above 4 kHz, giving -300 dB.
    // The window must hold some sound, or the quotient is 0 / 0.
    return 10.0 * std::log10(high / total + 1e-30);
}

/// The first sample above 1 % of the peak.
size_t Onset(const std::vector<float>& x)
{
    // The threshold follows the buffer's own peak, so soft and hard strikes are treated alike. A
    // silent buffer has no such sample and yields x.size().
    float peak = 0.0f;
    for (float v : x)
        peak = std::max(peak, std::fabs(v));
    size_t i = 0;
    while (i < x.size() && std::fabs(x[i]) <= 0.01f * peak)
        ++i;
    return i;
}

// Gives each test a newly initialised engine with its data loaded and one instance at 48 kHz in
// blocks of 64, so parameters set by one test cannot reach the next.
class EngineCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but gtest still runs TearDown.
        ASSERT_TRUE(mHost.ok()) << "engine library not found at " << ORRO_ENGINE_PATH;
        // Data goes in before any note is played, because without keyboard data a note stays
        // silent.
        mHost.InitWithData(kBlobDir);
        mInstance = mHost.Create();
        ASSERT_NE(mInstance, nullptr);
        mHost.SetUp(mInstance, kRate, kBlock);
    }
    void TearDown() override
    {
        // mInstance is still null if SetUp stopped early. The instance has to go before the global
        // shutdown below.
        if (mInstance != nullptr)
            mHost.Destroy(mInstance);
        mHost.GlobalShutdown();
    }
    // Advances the engine and returns one of its four channels. Successive calls continue the same
    // sound, so some tests call it only to let time pass.
    std::vector<float> RenderSeconds(double seconds, int channel = 0)
    {
        std::vector<float> out[4];
        mHost.Render(mInstance, int32_t(seconds * kRate), kBlock, out);
        return out[channel];
    }

    EngineTestHost mHost{ORRO_ENGINE_PATH};
    void* mInstance = nullptr;
};

TEST_F(EngineCommandTest, NoteSoundsAtItsTunedFundamental)
{
    struct Case
    {
        int note;
        float diapason;
        float cents; // per-note tuning (command 61)
        double expected;
    };
    // Each case sets both diapason and note tuning, so nothing is left over from the one before.
    // The third raises A4 by 100 cents, a semitone, to about 466.16 Hz.
    for (const Case& c : {Case{69, 440.0f, 0.0f, 440.0}, Case{69, 432.0f, 0.0f, 432.0},
                          Case{69, 440.0f, 100.0f, 440.0 * std::exp2(1.0 / 12.0)}})
    {
        SCOPED_TRACE(testing::Message() << "diapason " << c.diapason << " cents " << c.cents);
        mHost.Reset(mInstance, 1);
        mHost.Set(mInstance, kParamDiapason, c.diapason);
        mHost.Tuning(mInstance, c.note, c.cents, 0);
        mHost.NoteOn(mInstance, c.note, 0.7f);
        const std::vector<float> out = RenderSeconds(1.2);
        // The one-second window starts 0.1 s in, past the attack, and ends at 1.1 s of the 1.2 s
        // rendered. The search of 20 Hz to either side leaves out the neighbouring semitones.
        const double peak = PeakFrequency(out, kRate / 10, kRate, c.expected - 20, c.expected + 20);
        // One cent at 440 Hz is about 0.25 Hz, far coarser than the final search grid.
        EXPECT_NEAR(Cents(peak, c.expected), 0.0, 1.0) << "peak at " << peak << " Hz";
        mHost.NoteOff(mInstance, c.note);
    }
}

TEST_F(EngineCommandTest, PartialsAreStretchedByInharmonicity)
{
    mHost.NoteOn(mInstance, 45, 0.8f); // A2
    const std::vector<float> out = RenderSeconds(1.2);
    const double f1 = PeakFrequency(out, kRate / 10, kRate, 100, 120);
    // Centred a little high because the partial is expected to be sharp. Near 880 Hz the range
    // runs from about 865 to 905 Hz, clear of the 7th and 9th partials near 770 and 990 Hz.
    const double f8 = PeakFrequency(out, kRate / 10, kRate, 8 * f1 - 15, 8 * f1 + 25);
    // An error of one 0.002 Hz grid step in f1 grows to 0.016 Hz when multiplied by eight, still
    // within the 0.05 Hz margin.
    EXPECT_GT(f8, 8.0 * f1 + 0.05) << "the eighth partial lies above eight times the first";
    // The parameter is set before the reset, so the test relies on Reset ending the sound but
    // keeping parameter values.
    mHost.Set(mInstance, kParamOctaveStretching, 3.0f);
    mHost.Reset(mInstance, 1);
    mHost.NoteOn(mInstance, 45, 0.8f);
    const std::vector<float> stretched = RenderSeconds(1.2);
    const double g1 = PeakFrequency(stretched, kRate / 10, kRate, 100, 120);
    const double g8 = PeakFrequency(stretched, kRate / 10, kRate, 8 * g1 - 15, 8 * g1 + 40);
    // Ratios are compared because the stretching may also move the fundamental.
    EXPECT_GT(g8 / g1, f8 / f1) << "more stretching, wider partials";
}

TEST_F(EngineCommandTest, OctavesAreTunedBeatlessOnTheStringsOwnPartials)
{
    // The upper fundamental on the lower note's 2nd partial from C3 up, the upper 2nd on the lower
    // 4th in the bass; more OCTAVE_STRETCHING (stiffer strings) widens the octaves and keeps them
    // beatless, and A4 stays at the diapason.
    struct Case
    {
        int lower;
        int lowerPartial;
        float stretching;
    };
    // Slot 0 holds the C4-C5 width at stretching 1, slot 1 the width at stretching 2.
    double widthAt[2] = {};
    for (const Case& c : {Case{60, 2, 1.0f}, Case{36, 4, 1.0f}, Case{60, 2, 2.0f}, Case{36, 4, 2.0f}})
    {
        SCOPED_TRACE(testing::Message() << "lower note " << c.lower << ", stretching " << c.stretching);
        mHost.Set(mInstance, kParamOctaveStretching, c.stretching);
        // Measures partial k of one note on a freshly reset engine, so no other note can disturb
        // the peak. The stretching set above survives the reset.
        const auto partial = [&](int note, int k) {
            mHost.Reset(mInstance, 1);
            mHost.NoteOn(mInstance, note, 0.8f);
            const std::vector<float> out = RenderSeconds(2.2);
            // The equal-tempered guess only places the search: for note 60 and k = 2 it is 523.25
            // Hz, searched from about 518 to 539 Hz, with more room above for the stretching.
            const double nominal = k * 440.0 * std::exp2((note - 69) / 12.0);
            // Two seconds of window from 0.1 s on need 2.1 s of sound, which the 2.2 s rendered
            // provide.
            return PeakFrequency(out, kRate / 10, 2 * kRate, nominal * 0.99, nominal * 1.03);
        };
        const double lower = partial(c.lower, c.lowerPartial);
        // An octave doubles the frequency, so partial k of the lower note meets partial k / 2 of
        // the upper: 2 of C4 with 1 of C5, 4 of C2 with 2 of C3.
        const double upper = partial(c.lower + 12, c.lowerPartial / 2);
        EXPECT_NEAR(Cents(upper, lower), 0.0, 1.0) << "lower " << lower << " Hz, upper " << upper << " Hz";
        // Only the fundamentals of C4 and C5 give the octave's width; the bass cases are checked
        // for beating alone.
        if (c.lower == 60)
            widthAt[c.stretching > 1.5f] = Cents(partial(72, 1), partial(60, 1));
        const double a4 = partial(69, 1);
        EXPECT_NEAR(Cents(a4, 440.0), 0.0, 0.5) << "A4 at " << a4 << " Hz";
    }
    // The half-cent margin keeps measurement noise from passing for a wider octave.
    EXPECT_GT(widthAt[1], widthAt[0] + 0.5) << "stiffer strings, wider octaves";
    EXPECT_GT(widthAt[0], 1200.5) << "the octave C4-C5 is stretched";
}

TEST_F(EngineCommandTest, UnisonPartialsDecayInTwoStagesBalancedByTheDetuning)
{
    // A3's three strings at the bridge: a fast prompt sound, then a slow aftersound that holds
    // more of the sound the wider the unison is detuned (a perfect unison still has one: the
    // strings' polarisations differ).
    const double f1 = 220.0;
    // Slot 0 is the perfect unison, slot 1 the detuned one.
    double aftersound[2] = {};
    for (const float unison : {0.0f, 4.0f})
    {
        SCOPED_TRACE(testing::Message() << "unison " << unison);
        mHost.Reset(mInstance, 1);
        mHost.Set(mInstance, kParamUnison, unison);
        // Other strings ringing along would add a slow decay of their own and blur the two stages.
        mHost.Set(mInstance, kParamSympatheticRes, 0.0f);
        mHost.NoteOn(mInstance, 57, 0.6f);
        const std::vector<float> out = RenderSeconds(4.2);
        // 9600 samples, 0.2 s: short enough to follow the decay, long enough to separate
        // neighbouring partials.
        const size_t window = kRate / 5;
        // The peak is located once, one second in, and then kept for every level, so the slopes
        // compare the same frequency throughout.
        double best = 0.0, frequency = f1;
        for (double f = f1 * 0.99; f <= f1 * 1.01; f += 0.25)
            if (const double m = Magnitude(out, kRate, window, f); m > best)
                best = m, frequency = f;
        // The last window asked for starts at 4.0 s and ends exactly where the 4.2 s render does.
        const auto level = [&](double t) {
            return 20.0 * std::log10(Magnitude(out, size_t(t * kRate), window, frequency) + 1e-30);
        };
        // Both are decay rates in dB per second, positive when the sound falls: the first over
        // 0.05 to 0.8 s, the second over 1 to 4 s.
        const double early = (level(0.05) - level(0.8)) / 0.75, late = (level(1.0) - level(4.0)) / 3.0;
        EXPECT_GT(early, 2.0 * late) << "prompt " << early << " dB/s, aftersound " << late << " dB/s";
        EXPECT_GT(late, 0.5) << "the aftersound decays too";
        // The level left at 3 s relative to the start cancels any difference in overall loudness
        // between the two strikes.
        aftersound[unison > 0.0f] = level(3.0) - level(0.05);
    }
    EXPECT_GT(aftersound[1], aftersound[0] + 3.0) << "detuning feeds the aftersound";
}

TEST_F(EngineCommandTest, SoftStrikesAreDarkerAndTheSustainPedalSlowsHeldPartials)
{
    // The felt: the upper partials gain far more than the fundamental from pp to ff.
    const double f1 = 261.6;
    // Slot 0 is the soft strike, slot 1 the hard one.
    double brightness[2] = {};
    for (const float velocity : {0.15f, 1.0f})
    {
        mHost.Reset(mInstance, 1);
        mHost.NoteOn(mInstance, 60, velocity);
        const std::vector<float> out = RenderSeconds(0.6);
        // Both partials are measured over 0.05 to 0.55 s. The 8th is searched only from 8 * f1
        // upwards, about 2093 to 2171 Hz, since inharmonicity raises it.
        const double upper = Magnitude(out, kRate / 20, kRate / 2, PeakFrequency(out, kRate / 20, kRate / 2, 8 * f1, 8.3 * f1));
        const double fundamental = Magnitude(out, kRate / 20, kRate / 2, PeakFrequency(out, kRate / 20, kRate / 2, 0.98 * f1, 1.02 * f1));
        // Taking the partial relative to the fundamental removes the plain loudness difference,
        // leaving the change in colour.
        brightness[velocity > 0.5f] = 20.0 * std::log10(upper / fundamental);
    }
    EXPECT_GT(brightness[1], brightness[0] + 15.0) << "8th partial re the fundamental: pp " << brightness[0]
                                                   << " dB, ff " << brightness[1] << " dB";

    // A held C4's 4th partial decays more slowly once the pedal lifts every damper.
    double rate[2] = {};
    for (const float pedal : {0.0f, 1.0f})
    {
        mHost.Reset(mInstance, 1);
        mHost.Set(mInstance, kParamSustainPedal, pedal);
        mHost.NoteOn(mInstance, 60, 0.7f);
        const std::vector<float> out = RenderSeconds(4.2);
        // The 4th partial is located between 1 and 2 s, and the same frequency then serves both
        // levels of the slope.
        const double f4 = PeakFrequency(out, kRate, kRate, 3.98 * f1, 4.1 * f1);
        const auto level = [&](double t) {
            return 20.0 * std::log10(Magnitude(out, size_t(t * kRate), kRate / 5, f4) + 1e-30);
        };
        rate[pedal > 0.5f] = (level(1.0) - level(4.0)) / 3.0;
    }
    // With the pedal down the rate must be at least a fifth lower, not merely different.
    EXPECT_LT(rate[1], 0.8 * rate[0]) << "pedal up " << rate[0] << " dB/s, down " << rate[1] << " dB/s";
}

TEST_F(EngineCommandTest, TheAttackFollowsTheTouch)
{
    constexpr size_t kAttack = kRate * 3 / 100; // the first 30 ms
    // One isolated strike. Reset comes first so that nothing rings into it, and the noise level is
    // in place before the hammer falls.
    auto strike = [&](int note, float velocity, float hammerNoise) {
        mHost.Reset(mInstance, 1);
        mHost.Set(mInstance, kParamHammerNoise, hammerNoise);
        mHost.NoteOn(mInstance, note, velocity);
        return RenderSeconds(0.2);
    };
    // A soft strike starts dark, a hard one with an edge, in the bass, the middle and the treble.
    for (const int note : {45, 60, 84})
    {
        const std::vector<float> soft = strike(note, 20.0f / 127.0f, 1.0f), hard = strike(note, 1.0f, 1.0f);
        // Each window starts at the strike's own onset, so a difference in delay between soft and
        // hard strikes does not shift the 30 ms examined.
        const double softShare = HighBandShareDb(soft, Onset(soft), kAttack);
        const double hardShare = HighBandShareDb(hard, Onset(hard), kAttack);
        // -45 dB means about 0.003 % of the power lies above 4 kHz; the -12 dB ceiling for the
        // hard strike is about 6 %.
        EXPECT_LT(softShare, -45.0) << "note " << note;
        EXPECT_GT(hardShare, softShare + 20.0) << "note " << note;
        EXPECT_LT(hardShare, -12.0) << "note " << note;
    }
    // The strike's noise alone (the most hammer noise less the least): mostly below 4 kHz, its
    // high band the weaker and the whole of it the quieter against the tone the softer the touch.
    struct Noise
    {
        double highShareDb, reToneDb;
    };
    // Two strikes that differ only in the noise parameter are subtracted sample by sample, so the
    // tone they share cancels. This needs the engine to render the same strike identically each
    // time.
    auto noise = [&](float velocity) {
        const std::vector<float> least = strike(60, velocity, 0.2f), most = strike(60, velocity, 3.0f);
        std::vector<float> alone(most.size());
        for (size_t i = 0; i < alone.size(); ++i)
            alone[i] = most[i] - least[i];
        // The onset comes from the full strike, because the difference signal could begin at
        // another point.
        const size_t from = Onset(most);
        // The second figure is the noise's level against the strike with the least noise, which
        // stands for the tone.
        return Noise{HighBandShareDb(alone, from, kAttack),
                     20.0 * std::log10(Rms(alone, from, from + kAttack) / Rms(least, from, from + kAttack))};
    };
    const Noise soft = noise(20.0f / 127.0f), mezzo = noise(80.0f / 127.0f), hard = noise(1.0f);
    EXPECT_LT(mezzo.highShareDb, -10.0);
    // The share above 4 kHz must grow by more than 20 dB, and the noise against the tone by more
    // than 6 dB, from the softest touch to the hardest.
    EXPECT_LT(soft.highShareDb, hard.highShareDb - 20.0);
    EXPECT_LT(soft.reToneDb, hard.reToneDb - 6.0);
}

TEST_F(EngineCommandTest, SustainPedalHoldsReleasedNotesAndDampersStopThem)
{
    // The string alone: the undamped top strings (keys 90 up) ring on sympathetically where
    // C4's partials meet their fundamentals, as they do on a grand.
    mHost.Set(mInstance, kParamSympatheticRes, 0.0f);
    for (const float pedal : {0.0f, 1.0f})
    {
        SCOPED_TRACE(testing::Message() << "sustain " << pedal);
        mHost.Reset(mInstance, 1);
        mHost.Set(mInstance, kParamSustainPedal, pedal);
        mHost.NoteOn(mInstance, 60, 0.8f);
        const std::vector<float> held = RenderSeconds(0.5);
        // 4800 samples are 0.1 s: the level just before the key is released is the reference for
        // the tail.
        const double heldLevel = Rms(held, held.size() - 4800, held.size());
        mHost.NoteOff(mInstance, 60);
        const std::vector<float> after = RenderSeconds(1.5);
        // The last 0.1 s rendered, 1.4 to 1.5 s after the release.
        const double tail = Rms(after, after.size() - 4800, after.size());
        // The limits lie far apart: 5 % of the held level is -26 dB, 1e-4 of it is -80 dB.
        if (pedal > 0.5f)
            EXPECT_GT(tail, 0.05 * heldLevel) << "pedal down: the string rings on";
        else
            EXPECT_LT(tail, 1e-4 * heldLevel) << "pedal up: the dampers stop the string";
    }
}

TEST_F(EngineCommandTest, HeldNoteDecaysAndPedalSlowsTheReleasedDecay)
{
    mHost.NoteOn(mInstance, 60, 0.8f);
    const std::vector<float> out = RenderSeconds(3.0);
    // Compares the third second with the stretch from 0.1 to 0.5 s, leaving out the attack.
    EXPECT_LT(Rms(out, 2 * kRate, 3 * kRate), 0.7 * Rms(out, kRate / 10, kRate / 2));
    // A note that had fallen silent would pass the check above, so this one demands that it still
    // sounds.
    EXPECT_GT(Rms(out, 2 * kRate, 3 * kRate), 0.0);

    // Half pedalling damps partly: the tail lies between pedal up and pedal down.
    double tails[3];
    const float pedals[3] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        mHost.Reset(mInstance, 1);
        mHost.Set(mInstance, kParamSustainPedal, pedals[i]);
        mHost.NoteOn(mInstance, 60, 0.8f);
        // The samples are dropped; the call only lets the note ring for 0.3 s before its release.
        RenderSeconds(0.3);
        mHost.NoteOff(mInstance, 60);
        const std::vector<float> tail = RenderSeconds(0.5);
        // The last 2400 samples are the 50 ms that end half a second after the release.
        tails[i] = Rms(tail, tail.size() - 2400, tail.size());
    }
    EXPECT_LT(tails[0], tails[1]);
    EXPECT_LT(tails[1], tails[2]);
}

TEST_F(EngineCommandTest, DecayedPartialsAreRetiredOnlyOnceInaudible)
{
    // Identical unison strings (no beats) and no sympathetic strings: a partial is then a sum of
    // same-phase exponentials, so its level in dB is convex in time and never falls below the
    // extension of a chord between two earlier windows. A partial dropped while it can still be
    // heard (above -80 dB re the strongest partial; the voice itself ends near -85 dB, at the
    // engine's absolute silence) falls far below that line.
    constexpr int kNote = 84;
    // 6000 samples, 0.125 s, so the nine seconds give 72 whole windows.
    const size_t window = kRate / 8;
    mHost.Set(mInstance, kParamUnison, 0.0f);
    mHost.Set(mInstance, kParamSympatheticRes, 0.0f);
    mHost.Set(mInstance, kParamSustainPedal, 1.0f);
    mHost.NoteOn(mInstance, kNote, 1.0f);
    const std::vector<float> out = RenderSeconds(9.0);
    const double f1 = 440.0 * std::exp2((kNote - 69) / 12.0);

    std::vector<std::vector<double>> levels; // per partial, per window, in dB
    double strongest = -1e9;
    for (int k = 1; k <= 5; ++k)
    {
        // Searched in the second window. Its main lobe is 32 Hz wide, so steps of 1 Hz are fine
        // enough.
        double frequency = k * f1, best = -1.0; // stretched and inharmonic: a little above k f1
        for (double f = k * f1; f <= k * f1 * 1.012; f += 1.0)
            if (const double m = Magnitude(out, window, window, f); m > best)
                best = m, frequency = f;
        std::vector<double> db;
        for (size_t from = 0; from + window <= out.size(); from += window)
            db.push_back(20.0 * std::log10(Magnitude(out, from, window, frequency) + 1e-30));
        // Window 2 is also where the chord starts. The maximum over all partials must be known
        // before any is judged, hence the separate loop below.
        strongest = std::max(strongest, db[2]);
        levels.push_back(db);
    }
    // The chord runs from 0.25 s to 1.25 s.
    constexpr size_t a = 2, b = 10; // the chord: after the attack, well before the tail
    for (size_t k = 0; k < levels.size(); ++k)
    {
        const std::vector<double>& db = levels[k];
        const double slope = (db[b] - db[a]) / double(b - a);
        // The slope is in dB per window, so -0.1 is 0.8 dB per second. A negative slope is also
        // what makes the break below valid: once the line is under the limit it stays there.
        ASSERT_LT(slope, -0.1) << "partial " << k + 1 << " decays";
        for (size_t w = b + 1; w < db.size(); ++w)
        {
            // The chord extended past b, for example b + 8 windows lies one second after the
            // chord's end.
            const double line = db[b] + slope * double(w - b);
            if (line < strongest - 80.0)
                break;
            // 3 dB of slack covers measurement error, while a dropped partial would fall much
            // further.
            EXPECT_GT(db[w], line - 3.0) << "partial " << k + 1 << " cut at " << double(w * window) / kRate
                                         << " s, " << line - strongest << " dB re the strongest";
        }
    }
}

TEST_F(EngineCommandTest, ARungOutEngineRendersExactSilenceAndItsNextNoteSoundsAsOnAFreshOne)
{
    // A short, damped note: the strings, the body, the room and the reverb tail all decay
    // towards the float floor; the engine must find the silence and output exact zeros.
    mHost.NoteOn(mInstance, 60, 0.8f);
    RenderSeconds(0.2);
    mHost.NoteOff(mInstance, 60);
    const std::vector<float> tail = RenderSeconds(20.0);
    // Index of the last sample that is not exactly zero; tiny residues count as sound.
    size_t lastSound = 0;
    for (size_t i = 0; i < tail.size(); ++i)
        if (tail[i] != 0.0f)
            lastSound = i;
    // The whole last second of the 20 must be exact zeros, so the silence is reached by 19 s at
    // the latest.
    EXPECT_LT(lastSound, tail.size() - size_t(kRate)) << "still not silent at the end of the tail";
    EXPECT_GT(lastSound, size_t(kRate) / 10) << "the tail was cut while it rang";
    // Released later than its peak: what sounded then was below the rest level.
    float late = 0.0f;
    // Looks at the last 0.1 s before the silence. The condition avoids unsigned wrap-around if the
    // sound ended sooner than that.
    for (size_t i = lastSound > size_t(kRate) / 10 ? lastSound - size_t(kRate) / 10 : 0; i <= lastSound; ++i)
        late = std::max(late, std::fabs(tail[i]));
    // 1e-6 is -120 dB re full scale, so the step to exact zero cannot be heard.
    EXPECT_LT(late, 1e-6f);

    // The next note, on every channel, is the note of an engine that never played.
    mHost.NoteOn(mInstance, 64, 0.7f);
    std::vector<float> rested[4], fresh[4];
    mHost.Render(mInstance, kRate / 2, kBlock, rested);
    // Comes from the same host and so plays with the same loaded data; only its history differs.
    void* other = mHost.Create();
    ASSERT_NE(other, nullptr);
    mHost.SetUp(other, kRate, kBlock);
    mHost.NoteOn(other, 64, 0.7f);
    mHost.Render(other, kRate / 2, kBlock, fresh);
    // Destroyed before the comparison, since a failed assertion there leaves the test at once. The
    // rendered buffers are the test's own.
    mHost.Destroy(other);
    for (int c = 0; c < 4; ++c)
    {
        ASSERT_EQ(rested[c].size(), fresh[c].size());
        float peak = 0.0f, apart = 0.0f;
        for (size_t i = 0; i < fresh[c].size(); ++i)
        {
            peak = std::max(peak, std::fabs(fresh[c][i]));
            apart = std::max(apart, std::fabs(fresh[c][i] - rested[c][i]));
        }
        // Two silent renders would agree perfectly, so each channel must first be shown to sound.
        EXPECT_GT(peak, 1e-3f) << "channel " << c;
        // The allowed difference scales with the channel's peak, at -120 dB below it.
        EXPECT_LE(apart, 1e-6f * peak) << "channel " << c;
    }
}

TEST_F(EngineCommandTest, SostenutoHoldsOnlyTheKeysDownWhenPressed)
{
    mHost.NoteOn(mInstance, 48, 0.8f);
    // Lets the first key be down for 0.1 s before the pedal is pressed, which is what the pedal
    // has to notice.
    RenderSeconds(0.1);
    mHost.Set(mInstance, kParamSostenutoPedal, 1.0f);
    RenderSeconds(0.05);
    mHost.NoteOn(mInstance, 78, 0.8f); // struck after the pedal: not held by it
    RenderSeconds(0.2);
    mHost.NoteOff(mInstance, 48);
    mHost.NoteOff(mInstance, 78);
    const std::vector<float> out = RenderSeconds(1.5);
    // Only the last half second counts, from 1 to 1.5 s after both releases, when a damped string
    // has died away.
    const size_t from = out.size() - kRate / 2;
    // About 130.8 and 740 Hz. The second lies between the 5th and 6th partials of the first, near
    // 654 and 785 Hz, so the held note cannot pass for the damped one.
    const double f48 = 440.0 * std::exp2((48 - 69) / 12.0), f78 = 440.0 * std::exp2((78 - 69) / 12.0);
    const double held = Magnitude(out, from, kRate / 2, PeakFrequency(out, from, kRate / 2, f48 - 3, f48 + 3));
    const double damped = Magnitude(out, from, kRate / 2, PeakFrequency(out, from, kRate / 2, f78 - 3, f78 + 3));
    // A factor of 100 is 40 dB.
    EXPECT_GT(held, 100.0 * damped);
}

TEST_F(EngineCommandTest, StateLoadIsReadBackAtOnceAndBadStatesAreIgnored)
{
    // The file is also parsed by the test itself, which gives the expected values independently of
    // the engine's own answer.
    const std::vector<uint8_t> blob = ReadFile(kBlobDir + "/model04.fxp");
    StateBlob expected;
    const char* error = "";
    ASSERT_TRUE(ParseStateBlob(blob.data(), blob.size(), expected, error)) << error;

    mHost.LoadState(mInstance, blob);
    // The answer is 1 for refused states below as well, so it says that no load is pending, not
    // that one succeeded.
    EXPECT_EQ(mHost.Poll(mInstance), 1);
    for (uint32_t i = 0; i < expected.entryCount; ++i)
        EXPECT_FLOAT_EQ(mHost.Get(mInstance, int32_t(expected.entries[i].index)), expected.entries[i].value)
            << "parameter " << expected.entries[i].index;

    // Broken blobs: nothing changes, nothing crashes, the poll does not hang.
    std::vector<std::vector<uint8_t>> broken;
    broken.push_back({});
    // 40 bytes end inside the name field, so the payload is absent altogether.
    broken.push_back(std::vector<uint8_t>(blob.begin(), blob.begin() + 40));
    // Only the last four bytes are lost: the header is whole but promises more than there is.
    broken.push_back(std::vector<uint8_t>(blob.begin(), blob.end() - 4));
    broken.push_back(blob);
    broken.back()[blob.size() - 3] ^= 0x40; // value bits: the checksum no longer matches
    broken.push_back(blob);
    broken.back()[0] = 'X';
    broken.push_back(std::vector<uint8_t>(blob.size(), 0xFF));
    // Written after the valid load, so any state taken over afterwards would have to leave this
    // exact value in place to go unnoticed.
    mHost.Set(mInstance, kParamUnison, 7.5f);
    for (const auto& bad : broken)
    {
        mHost.LoadState(mInstance, bad);
        EXPECT_EQ(mHost.Poll(mInstance), 1);
        EXPECT_FLOAT_EQ(mHost.Get(mInstance, kParamUnison), 7.5f);
    }
    // Sent directly, because a vector cannot express a null pointer together with a nonzero size.
    EngineCommand r;
    r.ptr0 = nullptr;
    r.int48 = 1000;
    EXPECT_EQ(mHost.Send(kCmdLoadState, mInstance, &r), 0);
}

TEST_F(EngineCommandTest, ParameterReadsAreNeverNaNAndWritesAreClamped)
{
    // NaN passes ordinary range comparisons, so it needs handling of its own; the parameter must
    // still read 440.
    mHost.Set(mInstance, kParamDiapason, std::nanf(""));
    EXPECT_FLOAT_EQ(mHost.Get(mInstance, kParamDiapason), 440.0f);
    // Values out of range are pulled to the nearest limit instead of being refused: 5000 reads
    // back as 960, and -1e30 as a volume of -100.
    mHost.Set(mInstance, kParamDiapason, 5000.0f);
    EXPECT_FLOAT_EQ(mHost.Get(mInstance, kParamDiapason), 960.0f);
    mHost.Set(mInstance, kParamVolume, -1e30f);
    EXPECT_FLOAT_EQ(mHost.Get(mInstance, kParamVolume), -100.0f);
    // Numbers outside the range or in its gaps read as exactly zero.
    for (int32_t n : {-1, 59, 62, 64, 1000})
        EXPECT_EQ(mHost.Get(mInstance, n), 0.0f) << n;
    for (int32_t n = 0; n < 64; ++n)
        EXPECT_FALSE(std::isnan(mHost.Get(mInstance, n))) << n;
    // The sample rate and block size given in SetUp can be read back through the same command.
    EXPECT_FLOAT_EQ(mHost.Get(mInstance, kSettingSampleRate), 48000.0f);
    EXPECT_FLOAT_EQ(mHost.Get(mInstance, kSettingBlockSize), 64.0f);
}

/// Every parameter that names a sound property changes the sound of a short phrase.
TEST_F(EngineCommandTest, EverySoundParameterChangesTheSound)
{
    struct Case
    {
        int32_t param;
        float value;
        int32_t context = -1; // a switch or level the parameter needs in both renders
        float contextValue = 0.0f;
    };
    // The context makes a parameter audible: a filter's frequency or Q matters only with gain, so
    // both renders get 6 there, and the limiter is tried with the volume raised to 12.
    const Case cases[] = {
        {kParamSoftPedal, 1}, {kParamSostenutoPedal, 1}, {kParamHarmonicPedal, 1}, {kParamRattlePedal, 1},
        {kParamLutePedal, 1}, {kParamCelestePedal, 1}, {kParamPitchBend, 100}, {kParamVolume, -12},
        {kParamDynamics, 80}, {kParamDiapason, 415}, {kParamOctaveStretching, 2}, {kParamUnison, 10},
        {kParamTremoloSwitch, 1}, {kParamTremoloDepth, 45, kParamTremoloSwitch, 1},
        {kParamTremoloSpeed, 60, kParamTremoloSwitch, 1}, {kParamTremoloMono, 1, kParamTremoloSwitch, 1},
        {kParamWahSwitch, 1}, {kParamWahPedal, 0.9f, kParamWahSwitch, 1},
        {kParamWahSensitivity, -30, kParamWahSwitch, 1}, {kParamWahLfoRate, 5, kParamWahSwitch, 1},
        {kParamWahDepth, 1, kParamWahSwitch, 1},
        {kParamPequP1Freq, 400, kParamPequP1Gain, 6}, {kParamPequP1Gain, 6}, {kParamPequP1Q, 4, kParamPequP1Gain, 6},
        {kParamPequP2Freq, 2000, kParamPequP2Gain, 6}, {kParamPequP2Gain, 6}, {kParamPequP2Q, 4, kParamPequP2Gain, 6},
        {kParamPequP3Freq, 8000, kParamPequP3Gain, 6}, {kParamPequP3Gain, 6}, {kParamPequP3Q, 4, kParamPequP3Gain, 6},
        {kParamMuteAmount, 1}, {kParamHammerHardnessRivoz, 1.5f}, {kParamHammerHardnessMezzo, 1.5f},
        {kParamHammerHardnessForte, 2}, {kParamHammerStrikePosition, 0.3f}, {kParamHammerNoise, 3},
        {kParamPickupSymmetry, 1}, {kParamPickupDistance, 0.2f}, {kParamClavinetMicG, 1}, {kParamClavinetMicA, 1},
        {kParamImpedance, 3}, {kParamDamperPosition, 0.3f}, {kParamDamperNoise, 12}, {kParamDamperDuration, 5},
        {kParamTineNoise, 0}, {kParamStereoWidth, 3}, {kParamInstrumentCondition, 8}, {kParamKeyReleaseNoise, 15},
        {kParamSustainPedalNoise, 15, kParamSustainPedal, 1}, {kParamSympatheticRes, 5}, {kParamDuplexRes, 20},
        {kParamLidPosition, 0}, {kParamReverbSwitch, 1}, {kParamReverbWeigth, 40, kParamReverbSwitch, 1},
        {kParamReverbDuration, 4, kParamReverbSwitch, 1}, {kParamPeakLimiter, 1, kParamVolume, 12},
    };
    // Plays the same two-note phrase from default settings, with the case's context and, if change
    // is set, the value under test. The two calls per case therefore differ in one parameter only.
    auto phrase = [&](const Case& c, bool change) {
        mHost.Reset(mInstance, 1);
        for (int32_t i = 0; i < kParamCount; ++i) // back to the defaults
            mHost.Set(mInstance, i, i == kParamSustainPedal || i == kParamSostenutoPedal ? 0.0f : -1e30f);
        // The defaults are read from an untouched instance, so the test holds no table of its own
        // that could go stale.
        EngineTestHost fresh(ORRO_ENGINE_PATH);
        void* defaults = fresh.Create();
        for (int32_t i = 0; i < kParamCount; ++i)
            mHost.Set(mInstance, i, fresh.Get(defaults, i));
        fresh.Destroy(defaults);
        // Resets again once the defaults are in place, so the phrase does not start from sound
        // shaped by other settings.
        mHost.Reset(mInstance, 1);
        if (c.context >= 0)
            mHost.Set(mInstance, c.context, c.contextValue);
        if (change)
            mHost.Set(mInstance, c.param, c.value);
        mHost.NoteOn(mInstance, 60, 0.8f);
        mHost.NoteOn(mInstance, 64, 0.3f);
        // The second half is rendered after the releases, since damper, key release and similar
        // parameters are heard only then.
        std::vector<float> out[4], tail[4];
        mHost.Render(mInstance, kRate / 4, kBlock, out);
        mHost.NoteOff(mInstance, 60);
        mHost.NoteOff(mInstance, 64);
        mHost.Render(mInstance, kRate / 4, kBlock, tail);
        std::vector<float> all;
        // All four channels are joined into one signal, so a change heard on any single channel is
        // enough.
        for (int ch = 0; ch < 4; ++ch)
        {
            all.insert(all.end(), out[ch].begin(), out[ch].end());
            all.insert(all.end(), tail[ch].begin(), tail[ch].end());
        }
        return all;
    };
    for (const Case& c : cases)
    {
        const std::vector<float> base = phrase(c, false);
        const std::vector<float> changed = phrase(c, true);
        double diff = 0.0, level = 0.0;
        for (size_t i = 0; i < base.size(); ++i)
        {
            diff = std::max(diff, double(std::fabs(base[i] - changed[i])));
            level = std::max(level, double(std::fabs(base[i])));
        }
        // The largest difference between samples must exceed 1e-4 of the unchanged phrase's peak,
        // which is -80 dB.
        EXPECT_GT(diff, 1e-4 * level) << "parameter " << c.param << " left the sound unchanged";
    }
}

TEST_F(EngineCommandTest, VoiceLimitStealsTheOldestVoice)
{
    mHost.Set(mInstance, kSettingMaxVoices, 2.0f);
    const int notes[3] = {48, 60, 72};
    for (int n : notes)
        mHost.NoteOn(mInstance, n, 0.8f);
    const std::vector<float> out = RenderSeconds(0.6);
    // Skips the first 0.1 s, giving a stolen voice time to fade.
    const size_t from = kRate / 10;
    // Level of a note's fundamental, searched within 1 % of its equal-tempered pitch to allow for
    // stretching.
    auto level = [&](int note) {
        const double f = 440.0 * std::exp2((note - 69) / 12.0);
        return Magnitude(out, from, kRate / 2, PeakFrequency(out, from, kRate / 2, f * 0.99, f * 1.01));
    };
    EXPECT_LT(level(48), 0.01 * level(72)) << "the oldest of three voices was stolen";
    // The second note must have survived, which shows that only one voice was taken.
    EXPECT_GT(level(60), 0.1 * level(72));

    // Hard limit 1: the new note cuts the old one at once.
    mHost.Reset(mInstance, 1);
    // The voice limit goes back up so that only the hard limit can end the first note.
    mHost.Set(mInstance, kSettingMaxVoices, 64.0f);
    mHost.Set(mInstance, kSettingHardVoiceLimit, 1.0f);
    mHost.NoteOn(mInstance, 48, 0.8f);
    mHost.NoteOn(mInstance, 72, 0.8f);
    const std::vector<float> cut = RenderSeconds(0.6);
    const double f48 = 440.0 * std::exp2((48 - 69) / 12.0), f72 = 440.0 * std::exp2((72 - 69) / 12.0);
    EXPECT_LT(Magnitude(cut, from, kRate / 2, PeakFrequency(cut, from, kRate / 2, f48 * 0.99, f48 * 1.01)),
              0.01 * Magnitude(cut, from, kRate / 2, PeakFrequency(cut, from, kRate / 2, f72 * 0.99, f72 * 1.01)));

    // A limit lowered while notes sound takes effect at once, with no strike after it (the
    // sympathetic strings off: a held key's own would ring on without its voice).
    mHost.Reset(mInstance, 1);
    // Switches the hard limit off again, leaving the lowered voice limit as the sole cause of what
    // follows.
    mHost.Set(mInstance, kSettingHardVoiceLimit, 0.0f);
    mHost.Set(mInstance, kParamSympatheticRes, 0.0f);
    for (int n : notes)
        mHost.NoteOn(mInstance, n, 0.8f);
    // The three notes must already be sounding when the limit drops.
    RenderSeconds(0.1);
    mHost.Set(mInstance, kSettingMaxVoices, 1.0f);
    const std::vector<float> lowered = RenderSeconds(0.6);
    const auto loweredLevel = [&](int note) {
        const double f = 440.0 * std::exp2((note - 69) / 12.0);
        return Magnitude(lowered, from, kRate / 2, PeakFrequency(lowered, from, kRate / 2, f * 0.99, f * 1.01));
    };
    // Only the newest note remains. Its partials start at its own fundamental, above both of the
    // others, so they cannot mask a voice that kept ringing.
    EXPECT_LT(loweredLevel(48), 0.01 * loweredLevel(72));
    EXPECT_LT(loweredLevel(60), 0.01 * loweredLevel(72));
}

TEST_F(EngineCommandTest, AVoiceStruckAfterOthersSoundsOnWhenTheyEndAndNewNotesCome)
{
    // The bass note takes the pool's third voice; the two before it end (released, damped) and
    // two new notes take their places: the bass note sounds as it does alone.
    const auto bassLevel = [&](bool others) {
        mHost.Reset(mInstance, 1);
        if (others)
        {
            mHost.NoteOn(mInstance, 84, 0.8f);
            mHost.NoteOn(mInstance, 88, 0.8f);
        }
        mHost.NoteOn(mInstance, 36, 0.8f);
        if (others)
        {
            mHost.NoteOff(mInstance, 84);
            mHost.NoteOff(mInstance, 88);
        }
        // Two seconds let the released treble notes end and free their voices.
        RenderSeconds(2.0);
        if (others)
        {
            mHost.NoteOn(mInstance, 91, 0.8f);
            mHost.NoteOn(mInstance, 93, 0.8f);
        }
        const std::vector<float> out = RenderSeconds(0.5);
        const double f = 440.0 * std::exp2((36 - 69) / 12.0);
        return Magnitude(out, 0, kRate / 2, PeakFrequency(out, 0, kRate / 2, f * 0.99, f * 1.01));
    };
    const double alone = bassLevel(false), withOthers = bassLevel(true);
    ASSERT_GT(alone, 0.0);
    // The level may vary by 20 %, as the new notes and sympathetic strings add a little; a bass
    // voice cut or overwritten would miss this by far.
    EXPECT_NEAR(withOthers / alone, 1.0, 0.2);
}

TEST_F(EngineCommandTest, RenderPathNeverAllocates)
{
    // Files are read and buffers sized before counting starts, so that only the engine's work
    // between the two switches is measured.
    const std::vector<uint8_t> state = ReadFile(kBlobDir + "/model00_setup1.fxp");
    const std::vector<uint8_t> setup = ReadFile(kBlobDir + "/grand_setup2.fxp");
    std::vector<float> buffers[5];
    for (auto& b : buffers)
        b.assign(kBlock, 0.0f);
    float* channels[5] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data(),
                          buffers[4].data()};
    EngineCommand render;
    render.ptr0 = channels;
    render.int48 = kBlock;
    render.int52 = 1;

    gAllocations = 0;
    gCounting = true;
    // State loads, a reset and a poll are included, so these commands must get by without
    // allocating too.
    mHost.LoadState(mInstance, state);
    mHost.Reset(mInstance, 0);
    mHost.LoadState(mInstance, setup);
    mHost.Poll(mInstance);
    mHost.Set(mInstance, kParamSustainPedal, 1.0f);
    mHost.Set(mInstance, kParamReverbSwitch, 1.0f);
    mHost.Set(mInstance, kParamWahSwitch, 1.0f);
    // 300 blocks of 64 samples, 0.4 s of sound.
    for (int i = 0; i < 300; ++i)
    {
        if (i % 3 == 0)
        {
            // The 100 strikes step by 3 through 70 keys and reach every key from 30 to 99, some of
            // them twice, which loads the voice pool heavily.
            mHost.Tuning(mInstance, 30 + i % 70, 3.0f, 0);
            mHost.NoteOn(mInstance, 30 + i % 70, 0.9f);
        }
        // i is a multiple of 7, so i * 5 % 70 is 0 or 35 and the releases go to keys 30 and 65;
        // the other keys stay down.
        if (i % 7 == 0)
            mHost.NoteOff(mInstance, 30 + (i * 5) % 70);
        if (i == 150)
            mHost.Set(mInstance, kParamSustainPedal, 0.0f);
        // Sent directly with the buffers made above, so no output vector grows while the counter
        // runs.
        mHost.Send(kCmdRender, mInstance, &render);
    }
    // Counting ends before the check, because gtest may allocate.
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
}

TEST_F(EngineCommandTest, InstancesAreIndependent)
{
    void* other = mHost.Create();
    mHost.SetUp(other, kRate, kBlock);
    mHost.NoteOn(mInstance, 60, 0.9f);
    std::vector<float> a[4], b[4];
    // Both render the same stretch, but only mInstance was given a note.
    mHost.Render(mInstance, kRate / 4, kBlock, a);
    mHost.Render(other, kRate / 4, kBlock, b);
    EXPECT_GT(Rms(a[0], 0, a[0].size()), 1e-3);
    // Exact zero: even the faintest sound shared between the instances would fail.
    EXPECT_EQ(Rms(b[0], 0, b[0].size()), 0.0);
    mHost.Destroy(other);
}

TEST_F(EngineCommandTest, CommandsOutsideTheProtocolAreHarmless)
{
    EngineCommand r;
    // An unknown command answers with a negative number, with or without an instance, and so does
    // a known one without its record.
    EXPECT_LT(mHost.Send(99, mInstance, &r), 0);
    EXPECT_LT(mHost.Send(99, nullptr, &r), 0);
    EXPECT_LT(mHost.Send(kCmdSetUp, mInstance, nullptr), 0);
    r.ptr0 = nullptr;
    r.int48 = 64;
    EXPECT_EQ(mHost.Send(kCmdRender, mInstance, &r), 0); // no channels: nothing rendered
    // Two keys off the keyboard and a velocity that is not a number: none of them may start a
    // voice, so the render must be exactly zero.
    mHost.NoteOn(mInstance, 200, 1.0f);
    mHost.NoteOn(mInstance, -3, 1.0f);
    mHost.NoteOn(mInstance, 60, std::nanf(""));
    std::vector<float> out[4];
    mHost.Render(mInstance, kRate / 10, kBlock, out);
    EXPECT_EQ(Rms(out[0], 0, out[0].size()), 0.0);
}

// Works without the fixture, whose SetUp would load the very data that has to be absent here.
TEST(EngineDataTest, BadDataBlobsAreIgnoredAndNotesNeedTheKeyboard)
{
    EngineTestHost host(ORRO_ENGINE_PATH);
    ASSERT_TRUE(host.ok());
    // Static, because the callback is a plain function pointer and its lambda can capture nothing.
    static std::atomic<int> errors{0};
    // A static keeps its value between runs in one process, so a repeated test must start again
    // from zero.
    errors = 0;
    // Counts only messages of kind 3 and above; lower kinds may arrive without affecting the test.
    host.GlobalInit([](int32_t kind, const char*, const char*) { errors += kind >= 3; });
    std::vector<uint8_t> keyboard = ReadFile(kBlobDir + "/orro_common.ordb");
    std::vector<uint8_t> corrupt = keyboard;
    corrupt[100] ^= 1;
    host.LoadData(corrupt);
    host.LoadData(std::vector<uint8_t>(keyboard.begin(), keyboard.begin() + 20));
    host.LoadData({});
    // One report for each of the three bad blobs: a flipped bit, a blob cut to 20 bytes and an
    // empty one.
    EXPECT_EQ(errors.load(), 3);

    void* instance = host.Create();
    host.SetUp(instance, kRate, kBlock);
    host.NoteOn(instance, 60, 0.9f);
    std::vector<float> out[4];
    host.Render(instance, kRate / 10, kBlock, out);
    EXPECT_EQ(Rms(out[0], 0, out[0].size()), 0.0) << "no keyboard data: silent";

    // The valid data arrives after the instance was created and has already rendered; it must take
    // effect without a new instance.
    host.LoadData(keyboard);
    // Struck anew, since the earlier note was played without keyboard data.
    host.NoteOn(instance, 60, 0.9f);
    host.Render(instance, kRate / 10, kBlock, out);
    EXPECT_GT(Rms(out[0], 0, out[0].size()), 1e-3);
    host.Destroy(instance);
    host.GlobalShutdown();
}

} // namespace
