// tessaro-soundcheck: renders single notes through a processor library (loaded like the plug-in
// loads it, default parameters, effects bypassed) and measures each against the published
// acoustics of the grand: inharmonicity, double decay, T60, octave widths, touch, evenness of
// the keyboard, the attack (its noise, and how its colour follows the touch) and the sustain
// pedal. Prints one line per figure
//   <figure> | <note> | <measured> | <band> | ok (or OUT)
// and exits 1 when a figure is outside its band.
//
// usage: tessaro-soundcheck <processor library> <default parameters> [--keyboard]
//   --keyboard  also checks the level of every key at velocity 80 against its neighbours

#include "tools/render/DefaultParameters.h"
#include "tools/soundcheck/Analysis.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/ProcessorHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Tessaro::SoundCheck;
using Corvane::WrapperLib::ProcessorHost;

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kA0 = 21, kA1 = 33, kC2 = 36, kC3 = 48, kA2 = 45, kA3 = 57, kC4 = 60, kC5 = 72, kA5 = 81, kC6 = 84,
              kC7 = 96;

std::string NoteName(int note)
{
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return std::string(names[note % 12]) + std::to_string(note / 12 - 1);
}

double Nominal(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

class Player
{
public:
    bool Open(const std::string& library, const std::string& defaults)
    {
        if (!mHost.Load(library) || !mHost.SetUp(kRate))
        {
            std::fprintf(stderr, "tessaro-soundcheck: %s\n", mHost.GetError().c_str());
            return false;
        }
        std::vector<std::string> problems;
        Corvane::Tools::Render::QueueDefaults(
            mHost, Corvane::Tools::Render::ReadDefaultParameters(defaults, problems), problems);
        for (const std::string& p : problems)
            std::fprintf(stderr, "tessaro-soundcheck: %s\n", p.c_str());
        // The strings alone: no effect colours or lengthens what is measured, and no limiter
        // bends the attack's peak.
        for (const char* bypass : {"Eq Bypass", "Compressor Bypass", "Disto Bypass", "Reverb Bypass", "FX_Enable"})
            mHost.QueueParameter(bypass, 1.0f);
        mHost.QueueParameter("Limiter Enable", 0.0f);
        mHost.ProcessBlock();
        mHost.ProcessWhileLoading(4000);
        Run(0.5, nullptr);
        return true;
    }

    /// One key held for `seconds` (the sustain pedal down first when `pedal`), then released
    /// and left to fall silent.
    std::vector<float> Note(int note, int velocity, double seconds, bool pedal)
    {
        if (pedal)
        {
            mHost.QueueParameter("Orro_SUSTAIN_PEDAL", 1.0f);
            Run(0.6, nullptr); // the pedal's own noise ends first
        }
        std::vector<float> out;
        mHost.QueueMidi(0x90, uint8_t(note), uint8_t(velocity));
        Run(seconds, &out);
        mHost.QueueMidi(0x80, uint8_t(note), 0);
        if (pedal)
            mHost.QueueParameter("Orro_SUSTAIN_PEDAL", 0.0f);
        // Until quiet (the undamped top keys ring on for a while).
        for (int i = 0; i < 300; ++i)
        {
            std::vector<float> tail;
            Run(0.1, &tail);
            float peak = 0.0f;
            for (float v : tail)
                peak = std::max(peak, std::fabs(v));
            if (peak < 1e-6f)
                break;
        }
        return out;
    }

private:
    void Run(double seconds, std::vector<float>* out)
    {
        const uint32_t block = mHost.GetBlockSize();
        const size_t blocks = size_t(seconds * kRate / float(block));
        for (size_t b = 0; b < blocks; ++b)
        {
            mHost.ProcessBlock();
            if (out == nullptr)
                continue;
            const float* l = mHost.GetOutput(0);
            const float* r = mHost.GetOutput(1);
            for (uint32_t i = 0; i < block; ++i)
                out->push_back(0.5f * (l[i] + r[i]));
        }
    }

    ProcessorHost mHost;
};

class Report
{
public:
    void Row(const std::string& figure, const std::string& note, double value, double lo, double hi,
             const char* format = "%.3g")
    {
        char measured[64], band[96];
        std::snprintf(measured, sizeof measured, format, value);
        char loText[32], hiText[32];
        std::snprintf(loText, sizeof loText, format, lo);
        std::snprintf(hiText, sizeof hiText, format, hi);
        if (hi >= 1e29)
            std::snprintf(band, sizeof band, ">= %s", loText);
        else if (lo <= -1e29)
            std::snprintf(band, sizeof band, "<= %s", hiText);
        else
            std::snprintf(band, sizeof band, "%s .. %s", loText, hiText);
        Print(figure, note, measured, band, std::isfinite(value) && value >= lo && value <= hi);
    }
    /// A figure that must lie strictly above `lo`.
    void RowAbove(const std::string& figure, const std::string& note, double value, double lo,
                  const char* format = "%.3g")
    {
        char measured[64], loText[32], band[96];
        std::snprintf(measured, sizeof measured, format, value);
        std::snprintf(loText, sizeof loText, format, lo);
        std::snprintf(band, sizeof band, "> %s", loText);
        Print(figure, note, measured, band, std::isfinite(value) && value > lo);
    }
    void Info(const std::string& figure, const std::string& note, double value, const char* format = "%.3g")
    {
        char measured[64];
        std::snprintf(measured, sizeof measured, format, value);
        std::printf("%-44s | %-6s | %-10s | %-18s | -\n", figure.c_str(), note.c_str(), measured, "(reference)");
    }
    bool Failed() const { return mFailed; }

private:
    void Print(const std::string& figure, const std::string& note, const char* measured, const char* band, bool ok)
    {
        std::printf("%-44s | %-6s | %-10s | %-18s | %s\n", figure.c_str(), note.c_str(), measured, band,
                    ok ? "ok" : "OUT");
        mFailed = mFailed || !ok;
    }

    bool mFailed = false;
};

constexpr double kNone = 1e30;

/// Published bands of the inharmonicity coefficient (Young 1952, Fletcher 1964, Conklin 1996).
const std::map<int, std::pair<double, double>> kInharmonicityBands = {
    {kA0, {1e-4, 5e-4}}, {kA1, {5e-5, 2.5e-4}}, {kC3, {5e-5, 2e-4}}, {kA3, {1.5e-4, 5e-4}},
    {kC5, {5e-4, 1.5e-3}}, {kA5, {1e-3, 3e-3}}, {kC7, {4e-3, 1.2e-2}}};

/// T60 of a grand's notes (Martin 1947; Askenfelt & Jansson): tens of seconds in the bass, a
/// few seconds at the top; the band is a factor of about two either side.
std::pair<double, double> T60Band(int note)
{
    const double centre = 30.0 * std::exp2(-(note - kA0) / 22.0);
    return {0.4 * centre, 2.5 * centre};
}

struct NoteFigures
{
    std::vector<float> audio;
    std::vector<Partial> partials;
    double B = -1.0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <processor library> <default parameters> [--keyboard]\n", argv[0]);
        return 2;
    }
    const bool keyboard = argc > 3 && std::strcmp(argv[3], "--keyboard") == 0;
    Player player;
    if (!player.Open(argv[1], argv[2]))
        return 2;
    Report report;
    std::printf("%-44s | %-6s | %-10s | %-18s | %s\n", "figure", "note", "measured", "band", "verdict");

    // Single notes at velocity 80, held 4.5 s.
    std::map<int, NoteFigures> notes;
    for (int note : {kA0, kA1, kC2, kC3, kA3, kC4, kC5, kA5, kC6, kC7})
    {
        NoteFigures& n = notes[note];
        n.audio = player.Note(note, 80, 4.5, false);
        n.partials = FindPartials(n.audio, kRate, Nominal(note), 16000.0);
        n.B = FitInharmonicity(n.partials, note < kC3 ? 30 : 12);
    }

    for (const auto& [note, band] : kInharmonicityBands)
        report.Row("inharmonicity B", NoteName(note), notes[note].B, band.first, band.second, "%.3g");

    for (int note : {kA1, kC2, kC3, kA3, kC4, kC5, kA5, kC6})
    {
        const NoteFigures& n = notes[note];
        if (n.partials.empty())
        {
            report.Row("fundamental decay 0-1 s / 1-4 s", NoteName(note), NAN, 2.0, kNone);
            continue;
        }
        const double f1 = n.partials.front().frequency;
        const std::vector<double> envelope = PartialEnvelope(n.audio, kRate, f1, std::max(0.1, 6.0 / f1));
        const double early = DecayRate(envelope, 0.05, 1.0), late = DecayRate(envelope, 1.0, 4.0);
        report.Info("fundamental decay 0-1 s, dB/s", NoteName(note), early);
        report.Info("fundamental decay 1-4 s, dB/s", NoteName(note), late);
        report.Row("fundamental decay 0-1 s / 1-4 s", NoteName(note), late > 0.0 ? early / late : kNone, 2.0, kNone);
    }

    for (const auto& [note, n] : notes)
    {
        // From the first 0.1 s peak to -60 dB: the aftersound's slope carries it past the render.
        const std::vector<double> level = LevelEnvelope(n.audio, kRate);
        if (level.size() < 450)
            continue;
        const double peak = *std::max_element(level.begin(), level.begin() + 10);
        const double slope = DecayRate(level, 2.0, 4.4);
        double t60 = kNone;
        for (size_t i = 0; i < level.size(); ++i)
            if (level[i] <= peak - 60.0)
            {
                t60 = double(i) * 0.01;
                break;
            }
        if (t60 >= kNone && slope > 0.0)
            t60 = 4.4 + (level[440] - (peak - 60.0)) / slope;
        const auto band = T60Band(note);
        report.Row("T60, s", NoteName(note), t60, band.first, band.second, "%.3g");
    }

    // Octaves: the upper fundamental against the lower note's 2nd partial (4th against 2nd in
    // the bass), in cents from beatless.
    for (int lower : {kC2, kC3, kC4, kC5})
    {
        const std::vector<Partial>& lo = notes[lower].partials;
        const std::vector<Partial>& hi = notes[lower + 12].partials;
        const int loNumber = lower < kC3 ? 4 : 2, hiNumber = loNumber / 2;
        double fLo = 0, fHi = 0;
        for (const Partial& p : lo)
            if (p.number == loNumber)
                fLo = p.frequency;
        for (const Partial& p : hi)
            if (p.number == hiNumber)
                fHi = p.frequency;
        const double cents = fLo > 0 && fHi > 0 ? 1200.0 * std::log2(fHi / fLo) : NAN;
        report.Row(std::string("octave width vs ") + (loNumber == 4 ? "4:2" : "2:1") + ", cents",
                   NoteName(lower) + "-" + NoteName(lower + 12).substr(0, 2), cents, -2.0, 2.0, "%.2f");
    }

    // Touch at C4.
    std::map<int, std::pair<double, double>> touch; // velocity -> centroid, level
    for (int velocity : {20, 40, 64, 80, 100, 127})
    {
        const std::vector<float> audio = velocity == 80 ? notes[kC4].audio : player.Note(kC4, velocity, 1.2, false);
        touch[velocity] = {HarmonicCentroid(audio, kRate, notes[kC4].partials, 0.0, 1.0), LevelDb(audio, kRate, 0.0, 1.0)};
        report.Info("partials-only centroid, Hz, velocity " + std::to_string(velocity), "C4", touch[velocity].first,
                    "%.0f");
        report.Info("level, dB, velocity " + std::to_string(velocity), "C4", touch[velocity].second, "%.1f");
    }
    report.Row("partials-only centroid velocity 127 / 20", "C4", touch[127].first / touch[20].first, 2.5, kNone,
               "%.2f");
    report.Row("level span velocity 20..127, dB", "C4", touch[127].second - touch[20].second, 25.0, 35.0, "%.1f");

    // Bass against the middle at the same velocity.
    const double a3Level = LevelDb(notes[kA3].audio, kRate, 0.0, 1.0);
    for (int note : {kA0, kA1})
        report.Row("level re A3, dB", NoteName(note), LevelDb(notes[note].audio, kRate, 0.0, 1.0) - a3Level, -4.0, 4.0,
                   "%.1f");

    // The strike: what lies outside the partials in the first 50 ms.
    for (int note : {kA3, kC4, kC5, kA5, kC6, kC7})
    {
        const NoteFigures& n = notes[note];
        report.Row("attack off-partial share, dB", NoteName(note),
                   OffPartialShareDb(n.audio, kRate, n.partials, 0.0, 0.05, 45.0), -22.0, -10.0, "%.1f");
    }

    // The attack follows the touch (notes held 2 s, from the onset: the first sample above 1 % of
    // the note's peak). The share of power above 4 kHz in the first 30 ms, and the
    // amplitude-weighted centroid of the whole spectrum over the first 0.5 s (20 Hz-16 kHz).
    constexpr size_t kAttackFrames = size_t(kRate) * 3 / 100, kCentroidFrames = size_t(kRate) / 2;
    for (const auto& [note, minimumRatio] : {std::pair{kA2, 3.0}, std::pair{kC4, 2.5}, std::pair{kC6, 1.5}})
    {
        std::map<int, std::pair<double, double>> attack; // velocity -> high-band share, centroid
        for (const auto& [velocity, lo, hi] : {std::tuple{20, -kNone, -45.0}, std::tuple{64, -kNone, -30.0},
                                               std::tuple{127, -30.0, -12.0}})
        {
            const std::vector<float> audio = player.Note(note, velocity, 2.0, false);
            const size_t onset = OnsetIndex(audio, 0.01);
            const double share = HighBandShareDb(audio, kRate, onset, kAttackFrames, 4000.0);
            attack[velocity] = {share, SpectralCentroid(audio, kRate, onset, kCentroidFrames, 20.0, 16000.0)};
            report.Row("share above 4 kHz 0-30 ms, dB, velocity " + std::to_string(velocity), NoteName(note), share,
                       lo, hi, "%.1f");
        }
        report.RowAbove("share above 4 kHz, least rise 20-64-127, dB", NoteName(note),
                        std::min(attack[64].first - attack[20].first, attack[127].first - attack[64].first), 0.0,
                        "%.1f");
        for (int velocity : {20, 64, 127})
            report.Info("centroid 0-0.5 s, Hz, velocity " + std::to_string(velocity), NoteName(note),
                        attack[velocity].second, "%.0f");
        report.Row("centroid 0-0.5 s velocity 127 / 20", NoteName(note), attack[127].second / attack[20].second,
                   minimumRatio, kNone, "%.2f");
    }

    // The sustain pedal on a held C4: the sympathetic strings (energy outside C4's partials,
    // 1-4 s) and the decay of partials 3-8.
    {
        const NoteFigures& up = notes[kC4];
        const std::vector<float> down = player.Note(kC4, 80, 4.5, true);
        const double haloUp = OffPartialShareDb(up.audio, kRate, up.partials, 1.0, 3.0, 3.0);
        const double haloDown = OffPartialShareDb(down, kRate, up.partials, 1.0, 3.0, 3.0);
        report.Info("off-partial share 1-4 s, pedal up, dB", "C4", haloUp, "%.1f");
        report.Row("off-partial share 1-4 s, pedal down, dB", "C4", haloDown, -50.0, kNone, "%.1f");
        double rateUp = 0.0, rateDown = 0.0;
        int count = 0;
        for (const Partial& p : up.partials)
            if (p.number >= 3 && p.number <= 8)
            {
                const double window = std::max(0.1, 6.0 / up.partials.front().frequency);
                rateUp += DecayRate(PartialEnvelope(up.audio, kRate, p.frequency, window), 1.0, 4.0);
                rateDown += DecayRate(PartialEnvelope(down, kRate, p.frequency, window), 1.0, 4.0);
                ++count;
            }
        if (count > 0)
        {
            report.Info("partials 3-8 decay 1-4 s, pedal up, dB/s", "C4", rateUp / count);
            report.Info("partials 3-8 decay 1-4 s, pedal down, dB/s", "C4", rateDown / count);
        }
        report.Row("partials 3-8 decay, pedal down / up", "C4", count > 0 && rateUp > 0 ? rateDown / rateUp : NAN,
                   -kNone, 0.8, "%.2f");
    }

    if (keyboard)
    {
        // Every key at velocity 80: its level against the line through its neighbours (two each side).
        std::vector<double> level(109, 0.0);
        for (int note = 21; note <= 108; ++note)
            level[size_t(note)] = LevelDb(player.Note(note, 80, 1.0, false), kRate, 0.0, 1.0);
        double worst = 0.0;
        int worstNote = 21;
        for (int note = 21; note <= 108; ++note)
        {
            double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
            for (int m = std::max(21, note - 2); m <= std::min(108, note + 2); ++m)
                if (m != note)
                    n += 1, sx += m, sy += level[size_t(m)], sxx += double(m) * m, sxy += m * level[size_t(m)];
            const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx), a = (sy - b * sx) / n;
            const double off = std::fabs(level[size_t(note)] - (a + b * note));
            if (off > worst)
                worst = off, worstNote = note;
        }
        report.Info("level A0 / C4 / C8 at velocity 80, dB", "A0", level[21], "%.1f");
        report.Info("level A0 / C4 / C8 at velocity 80, dB", "C4", level[60], "%.1f");
        report.Info("level A0 / C4 / C8 at velocity 80, dB", "C8", level[108], "%.1f");
        report.Row("keyboard: worst key off its trend, dB", NoteName(worstNote), worst, 0.0, 4.0, "%.1f");
    }
    return report.Failed() ? 1 : 0;
}
