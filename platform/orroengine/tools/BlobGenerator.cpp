// Writes the engine's data blobs and the state blobs of the twelve rivoz models and their
// microphone setups into one folder. Run at build time; the output is deterministic.
//
// usage: orro_blobgen <output folder>

#include "platform/orroengine/BlobFormat.h"
#include "platform/orroengine/EngineParams.h"
#include "platform/orroengine/OrroProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace orro;

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kGrandBody = 1;
constexpr uint32_t kUprightBody = 2;

/// Deterministic noise source (the blobs must not change from one build to the next).
class Lcg
{
public:
    explicit Lcg(uint32_t seed) : mState(seed) {}
    double Uniform() // -1..1
    {
        mState = mState * 1664525u + 1013904223u;
        return double(mState >> 8) / double(1u << 23) - 1.0;
    }

private:
    uint32_t mState;
};

void Normalise(std::vector<float>& frames)
{
    float peak = 0.0f;
    for (float v : frames)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0.0f)
        for (float& v : frames)
            v /= peak;
}

/// A noise of `seconds` of zeros at `rate`, for a generator to fill.
NoiseSample SilentNoise(NoiseId id, double seconds, int rate)
{
    NoiseSample s;
    s.id = uint32_t(id);
    s.sampleRate = rate;
    s.frames.resize(size_t(seconds * rate));
    return s;
}

NoiseSample MakeNoise(NoiseId id, double seconds, uint32_t seed)
{
    const int rate = 48000;
    NoiseSample s = SilentNoise(id, seconds, rate);
    Lcg rng(seed);
    double low = 0.0, low2 = 0.0;
    for (size_t i = 0; i < s.frames.size(); ++i)
    {
        const double t = double(i) / rate;
        const double white = rng.Uniform();
        low += 0.05 * (white - low);
        low2 += 0.01 * (low - low2);
        double v = 0.0;
        switch (id)
        {
        case NoiseId::HammerKnock:
        case NoiseId::HammerClick:
            break; // MakeStrikeNoise
        case NoiseId::Damper: // felt settling on the strings
            v = (1.0 - std::exp(-t / 0.005)) * std::exp(-t / 0.06) * (3.0 * low + 0.2 * white);
            break;
        case NoiseId::KeyRelease: // the key returning to its rest
            v = std::exp(-t / 0.003) * (white - low) + std::exp(-t / 0.02) * 2.0 * low2;
            break;
        case NoiseId::Pedal: // the pedal mechanism and the damper rail
            v = std::exp(-t / 0.09) * (4.0 * low2 + 0.6 * low) + 0.05 * std::exp(-t / 0.05) * std::sin(2 * kPi * (1100 + 300 * t) * t);
            break;
        case NoiseId::Tine: // a metallic ping
            v = std::exp(-t / 0.04) * (std::sin(2 * kPi * 2810 * t) + 0.6 * std::sin(2 * kPi * 4930 * t) +
                                      0.3 * std::sin(2 * kPi * 7310 * t)) +
                std::exp(-t / 0.002) * white;
            break;
        }
        s.frames[i] = float(v);
    }
    Normalise(s.frames);
    return s;
}

/// One-pole low-pass coefficient for a corner of `hz` at 48 kHz.
double OnePole(double hz) { return 1.0 - std::exp(-2.0 * kPi * hz / 48000.0); }

/// The strike's two noises (Askenfelt & Jansson 1990-91). The knock: the key bottoming on the
/// key bed and the hammer's thump carried by the soundboard, low-passed noise and the key bed's
/// low resonances, rising over a millisecond as the felt is compressed; almost nothing of it
/// lies above 2 kHz. The click: the felt and the action at a hard blow, noise above about 2 kHz
/// that is over within a few milliseconds.
NoiseSample MakeStrikeNoise(NoiseId id, double seconds, uint32_t seed)
{
    const int rate = 48000;
    NoiseSample s = SilentNoise(id, seconds, rate);
    Lcg rng(seed);
    const bool knock = id == NoiseId::HammerKnock;
    const double rise = knock ? 0.0015 : 0.0003; // s
    // Four low-pass stages (knock), or the low band the click leaves out and its top.
    const double low = OnePole(knock ? 700.0 : 2000.0), top = OnePole(12000.0);
    // The key bed's resonances: two-pole filters at 110 and 250 Hz, Q about 2, fed low-passed noise.
    struct Resonance
    {
        double a1, a2, gain, y1 = 0, y2 = 0;
    } resonances[2];
    const double resonanceHz[2] = {110.0, 250.0};
    for (int r = 0; r < 2; ++r)
    {
        const double w = 2.0 * kPi * resonanceHz[r] / rate, radius = std::exp(-w / (2.0 * 2.0));
        resonances[r] = {2.0 * radius * std::cos(w), -radius * radius, 1.0 - radius};
    }
    double l1 = 0, l2 = 0, l3 = 0, l4 = 0, smooth = 0;
    for (size_t i = 0; i < s.frames.size(); ++i)
    {
        const double t = double(i) / rate;
        const double white = rng.Uniform();
        const double attack = t < rise ? std::pow(std::sin(0.5 * kPi * t / rise), 2.0) : 1.0;
        l1 += low * (white - l1);
        double v = 0.0;
        if (knock)
        {
            l2 += low * (l1 - l2);
            l3 += low * (l2 - l3);
            l4 += low * (l3 - l4);
            double resonant = 0.0;
            for (Resonance& r : resonances)
            {
                const double y = r.a1 * r.y1 + r.a2 * r.y2 + r.gain * l2;
                r.y2 = r.y1, r.y1 = y;
                resonant += y;
            }
            v = attack * (std::exp(-t / 0.015) * l4 + std::exp(-t / 0.03) * 3.0 * resonant);
        }
        else
        {
            smooth += top * ((white - l1) - smooth);
            v = attack * std::exp(-t / 0.003) * smooth;
        }
        s.frames[i] = float(v);
    }
    Normalise(s.frames);
    return s;
}

NoiseBankData MakeNoiseBank()
{
    NoiseBankData bank;
    bank.samples.push_back(MakeStrikeNoise(NoiseId::HammerKnock, 0.12, 11));
    bank.samples.push_back(MakeStrikeNoise(NoiseId::HammerClick, 0.03, 16));
    bank.samples.push_back(MakeNoise(NoiseId::Damper, 0.25, 12));
    bank.samples.push_back(MakeNoise(NoiseId::KeyRelease, 0.08, 13));
    bank.samples.push_back(MakeNoise(NoiseId::Pedal, 0.40, 14));
    bank.samples.push_back(MakeNoise(NoiseId::Tine, 0.30, 15));
    return bank;
}

KeyboardData MakeKeyboard()
{
    KeyboardData keyboard;
    for (int n = 0; n < kKeyCount; ++n)
    {
        KeyRecord& k = keyboard.keys[size_t(n)];
        const double f1 = 440.0 * std::exp2((n - 69) / 12.0);
        k.strings = n < 28 ? 1 : (n < 41 ? 2 : 3);
        // Plain treble strings stiffen as they shorten (B doubles about every 8 keys); the wound
        // bass strings grow stiffer again towards A0, with the minimum of about 1e-4 in the tenor
        // (Young 1952, Fletcher 1964, Conklin 1996).
        k.inharmonicity = float(std::min(0.02, 2.5e-4 * std::exp2((n - 57) / 8.1) + 2.0e-4 * std::exp2(-(n - 21) / 6.0)));
        k.t60 = float(std::clamp(28.0 * std::exp2(-(n - 21) / 26.0), 0.4, 60.0));
        k.hfCorner = float(1000.0 + 2.5 * f1);
        k.hammerScale = float(0.9 + 0.3 * std::clamp((n - 21) / 87.0, 0.0, 1.5));
        // The level trim that evens the keyboard (see the README): the long bass strings radiate
        // their low partials weakly and get a lift, the short treble strings a cut; and the
        // treble, whose felt leaves it little beyond the fundamental at a mezzo touch, a lift.
        k.loudnessDb = float((n < 69 ? 1.5 * std::pow((69 - n) / 48.0, 2.0) : -3.0 * std::pow((n - 69) / 40.0, 2.0)) +
                             6.2 / (1.0 + std::exp(-(n - 76) / 4.0)));
        k.damperScale = float(1.0 + 1.5 * std::max(0.0, (48.0 - n) / 27.0));
        k.duplexRatio = n >= 60 ? float(3.7 + 0.01 * (n - 60)) : 0.0f;
    }
    return keyboard;
}

BodyData MakeBody(uint32_t bodyId)
{
    BodyData body;
    body.bodyId = bodyId;
    const bool grand = bodyId == kGrandBody;
    const int modes = grand ? 40 : 32;
    const double lo = grand ? 90.0 : 120.0, hi = grand ? 2800.0 : 2200.0;
    Lcg rng(grand ? 101 : 202);
    for (int i = 0; i < modes; ++i)
    {
        BodyMode m;
        const double f = lo * std::pow(hi / lo, (i + 0.5 * (1.0 + rng.Uniform())) / modes);
        m.frequency = float(f);
        m.t60 = float((grand ? 0.3 : 0.18) * std::pow(200.0 / f, 0.4) * (1.0 + 0.3 * rng.Uniform()));
        m.gain = float((grand ? 0.35 : 0.3) * (i % 2 ? -1.0 : 1.0) * (0.6 + 0.4 * rng.Uniform()));
        body.modes.push_back(m);
    }
    for (int n = 0; n < kKeyCount; ++n)
    {
        ToneRecord& t = body.tone[size_t(n)];
        const double x = (n - 64.0) / 44.0;
        t.decayScale = float(grand ? 1.0 + 0.1 * std::sin(n * 0.7) : 0.75 - 0.1 * x);
        t.brightness = float(grand ? 1.0 + 0.05 * std::sin(n * 1.3) : 0.9 + 0.05 * x);
        t.gain = float(grand ? 1.0 : 0.95);
    }
    return body;
}

struct ModelSpec
{
    const char* name;
    ModelData model;
    std::vector<std::pair<int32_t, float>> params; ///< differences from the engine defaults
};

/// The instrument part of a state: every parameter from VOLUME on (the pedals and the bend
/// are playing controls and stay out of states).
void AddInstrument(StateBlob& state, const ModelSpec& modelDef)
{
    state.hasModel = true;
    state.model = modelDef.model;
    for (int32_t i = kParamVolume; i < kParamCount; ++i)
    {
        float value = GetParamSpec(i).defaultValue;
        for (const auto& [index, v] : modelDef.params)
            if (index == i)
                value = v;
        state.entries[state.entryCount++] = {uint32_t(i), value};
    }
}

MicData Mic(float gainDb, float distance, float tilt, float spread, float ambDb, float preMs, float spreadMs,
            float lowpass, float decay, float width)
{
    return {gainDb, distance, tilt, spread, ambDb, preMs, spreadMs, lowpass, decay, width};
}

const std::vector<MicData> kGrandMics = {
    Mic(0, 0.4f, 0.3f, 1.2f, -10, 6, 5, 7000, 0.25f, 0.8f),   // close, over the strings
    Mic(0, 0.9f, 0.1f, 1.0f, -7, 10, 7, 6000, 0.35f, 1.0f),   // the player's seat
    Mic(-1, 1.8f, -0.1f, 0.8f, -4, 16, 9, 5000, 0.5f, 1.2f),  // in the hall
    Mic(-2, 3.0f, -0.3f, 0.6f, -1, 24, 12, 4000, 0.7f, 1.4f), // far away
};
const std::vector<MicData> kUprightMics = {
    Mic(0, 0.5f, 0.2f, 1.0f, -9, 5, 4, 6500, 0.2f, 0.8f),    // close, behind the soundboard
    Mic(0, 1.0f, 0.0f, 0.9f, -6, 8, 6, 5500, 0.3f, 1.0f),    // in the room
    Mic(-1, 2.0f, -0.2f, 0.7f, -3, 14, 8, 4500, 0.45f, 1.2f), // a corner of the room
};

ModelData Model(uint32_t body, uint32_t seed, float brightness, float decay, float loudness, float bodyMix,
                float detune, float knock, float symp, float radiation)
{
    return {body, seed, brightness, decay, loudness, bodyMix, detune, knock, symp, radiation};
}

/// Models 0..11. Kinds: 0..2 are three concert grands, 3 the grand family, 4 the upright family.
const std::vector<ModelSpec> kModels = {
    {"American Grand", Model(kGrandBody, 1, 1.10f, 1.05f, 0, 0.30f, 1.0f, 1.0f, 1.0f, 70),
     {{kParamHammerHardnessForte, 1.1f}, {kParamUnison, 1.2f}}},
    {"German Grand", Model(kGrandBody, 2, 1.00f, 1.15f, 0, 0.25f, 0.8f, 0.8f, 1.1f, 65),
     {{kParamHammerHardnessForte, 1.0f}, {kParamUnison, 0.8f}, {kParamImpedance, 1.1f}}},
    {"Japanese Grand", Model(kGrandBody, 3, 1.25f, 1.00f, 0, 0.30f, 0.9f, 1.1f, 0.9f, 75),
     {{kParamHammerHardnessForte, 1.25f}, {kParamHammerHardnessMezzo, 0.75f}}},
    {"Grand 3", Model(kGrandBody, 4, 0.95f, 1.10f, 0, 0.35f, 1.0f, 1.0f, 1.0f, 70), {{kParamUnison, 1.5f}}},
    {"Upright 4", Model(kUprightBody, 5, 1.00f, 0.80f, -1, 0.45f, 1.4f, 1.3f, 0.8f, 110),
     {{kParamUnison, 2.0f}, {kParamImpedance, 0.8f}}},
    {"Upright 5", Model(kUprightBody, 6, 0.85f, 0.75f, -1, 0.50f, 1.8f, 1.4f, 0.8f, 120),
     {{kParamUnison, 3.0f}, {kParamInstrumentCondition, 2.0f}}},
    {"Upright 6", Model(kUprightBody, 7, 1.20f, 0.85f, 0, 0.40f, 1.2f, 1.2f, 0.9f, 100),
     {{kParamHammerHardnessForte, 1.3f}}},
    {"Upright 7", Model(kUprightBody, 8, 0.75f, 0.70f, -2, 0.55f, 2.5f, 1.6f, 0.7f, 130),
     {{kParamUnison, 5.0f}, {kParamInstrumentCondition, 3.0f}, {kParamMuteAmount, 0.2f}}},
    {"Grand 8", Model(kGrandBody, 9, 1.05f, 1.20f, 0, 0.30f, 0.9f, 0.9f, 1.2f, 60),
     {{kParamOctaveStretching, 1.1f}}},
    {"Upright 9", Model(kUprightBody, 10, 0.95f, 0.80f, -1, 0.45f, 1.6f, 1.3f, 0.8f, 115),
     {{kParamDamperDuration, 0.5f}}},
    {"Grand 10", Model(kGrandBody, 11, 1.15f, 1.00f, 0, 0.30f, 1.1f, 1.0f, 1.0f, 70),
     {{kParamHammerStrikePosition, 0.11f}}},
    {"Grand 11", Model(kGrandBody, 12, 0.90f, 1.25f, 0, 0.35f, 0.9f, 0.9f, 1.3f, 65),
     {{kParamSympatheticRes, 1.5f}}},
};

void Write(const std::filesystem::path& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
}

std::string Numbered(const char* stem, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%02d.fxp", stem, n);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try
    {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        Write(folder, "orro_global.ordb", WriteNoiseBank(MakeNoiseBank()));
        Write(folder, "orro_common.ordb", WriteKeyboard(MakeKeyboard()));
        Write(folder, "orro_body_grand.ordb", WriteBody(MakeBody(kGrandBody)));
        Write(folder, "orro_body_upright.ordb", WriteBody(MakeBody(kUprightBody)));

        // Models 0..2: each microphone setup is a whole state (instrument and placement).
        for (int m = 0; m < 3; ++m)
            for (int j = 0; j < 4; ++j)
            {
                StateBlob state;
                AddInstrument(state, kModels[size_t(m)]);
                state.hasMic = true;
                state.mic = kGrandMics[size_t(j)];
                char name[64];
                std::snprintf(name, sizeof name, "model%02d_setup%d.fxp", m, j);
                Write(folder, name, WriteStateBlob(state, kModels[size_t(m)].name));
            }
        // Models 3..11: the instrument alone; the family's setup blobs carry the placement.
        for (int m = 3; m < 12; ++m)
        {
            StateBlob state;
            AddInstrument(state, kModels[size_t(m)]);
            Write(folder, Numbered("model", m), WriteStateBlob(state, kModels[size_t(m)].name));
        }
        auto writeSetups = [&](const char* stem, const std::vector<MicData>& mics, float lid) {
            for (size_t j = 0; j < mics.size(); ++j)
            {
                StateBlob state;
                state.hasMic = true;
                state.mic = mics[j];
                state.entries[state.entryCount++] = {uint32_t(kParamStereoWidth), 1.0f};
                state.entries[state.entryCount++] = {uint32_t(kParamLidPosition), lid};
                char name[64];
                std::snprintf(name, sizeof name, "%s_setup%zu.fxp", stem, j);
                Write(folder, name, WriteStateBlob(state, stem));
            }
        };
        writeSetups("grand", kGrandMics, 1.0f);
        writeSetups("upright", kUprightMics, 0.8f);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "orro_blobgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
