/*
 * Writes out by hand the table that tests compare the real parameter mappings against. Names come
 * from the shared name tables, except for the velocity curve's, which are spelled out here.
 * Ranges, curves and step counts are literals, so a changed range in the processor does not change
 * this table with it. Build appends one module after another, and an entry's position in the
 * vector is its parameter index, so the order of the blocks matters as much as their contents. The
 * finished table is built once and shared by reference.
 */
#include "helpers/RivozIndexMapOracle.h"

#include "dsp/tables/ParamNameTables.h"
#include "processor/chain/RivozIndexMap.h"

#include <span>
#include <string_view>

namespace Corvane::test
{
namespace
{
using E = IndexMapEntry;
namespace Map = Processor::RivozIndexMap;

// An IndexMapEntry without its name, so that a module's mappings can be listed compactly and
// joined to the names later. The defaults describe an unmapped parameter: 0 to 1, order 1.
struct Mapping
{
    int32_t kind = E::kNone;
    float min = 0.0f;
    float max = 1.0f;
    float order = 1.0f;
};

constexpr Mapping None() { return {}; }
constexpr Mapping Lin(float min, float max) { return {E::kLinear, min, max, 1.0f}; }
// Takes the order first, although Mapping stores it last: Exp(3, 0, 50) becomes min 0, max 50,
// order 3. Some orders are negative and are stored with their sign.
constexpr Mapping Exp(float order, float min, float max) { return {E::kExponential, min, max, order}; }
// Takes the number of positions, not the highest value: Steps(20) covers 0 to 19, and Steps(2) is
// a 0/1 switch.
constexpr Mapping Steps(int count) { return {E::kStepped, 0.0f, static_cast<float>(count - 1), 1.0f}; }

// Pairs names and mappings by position. The length of `names` drives the loop and `mappings` is
// read without a bounds check, so it must be at least as long; a name added to a shared table
// needs its mapping added here at the same position.
void Append(std::vector<E>& out, std::string_view prefix, std::span<const std::string_view> names,
            std::span<const Mapping> mappings)
{
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const Mapping m = mappings[i];
        out.push_back(E{std::string(prefix) + std::string(names[i]), m.kind, m.min, m.max, m.order});
    }
}

std::vector<E> Build()
{
    std::vector<E> map;
    // Reserves capacity only; the size still comes from what is appended below.
    map.reserve(Map::kModuleParamCount);

    // Engine, after the rivoz processor's re-ranging.
    const Mapping engine[57] = {
        None(), None(), None(), None(), None(), None(), None(),          // 0..6 pedals
        Lin(-200, 200), Exp(-3, -96, 12), Lin(1, 80), Lin(200, 960),     // 7..10
        Lin(0.95f, 3), Lin(0, 20),                                       // 11, 12
        None(), Exp(3, 0, 50), Exp(3, 0, 50), None(),                    // 13..16
        None(), None(), Lin(-32, 0), Exp(3, 0, 20), None(),              // 17..21
        Lin(0, 20000), Lin(-30, 30), Lin(0, 10),                         // 22..24
        Lin(0, 20000), Lin(-30, 30), Lin(0, 10),                         // 25..27
        Lin(0, 20000), Lin(-30, 30), Lin(0, 10),                         // 28..30
        None(), Lin(0, 2), Lin(0, 2), Lin(0, 2),                         // 31..34
        Exp(3, 0.015625f, 0.5f), Exp(-3, 0.2f, 1.88f),                   // 35, 36
        None(), Lin(0.2f, 2), Lin(-1, 1), Lin(-1, 1), Lin(0.3f, 3),      // 37..41
        Exp(3, 0.0156f, 0.4844f), Exp(3, -100, 12), Exp(3, 0.03f, 9.97f), // 42..44
        Lin(-100, 25), Lin(0, 5), Lin(0, 3),                             // 45..47
        {E::kCopied, -100, 15, 1}, {E::kCopied, -100, 15, 1},            // 48, 49
        Exp(3, 0, 5), Exp(5, 0, 20), None(), None(),                     // 50..53
        Lin(-50, 50), Lin(0, 5), None(),                                 // 54..56
    };
    Append(map, "Orro_", dsp::OrroEngineParamNames, engine);

    // Velocity curve.
    {
        // These entries follow the 57 of the engine, so the seven head parameters take indices 57
        // to 63 and PointX1 lands on 64.
        const std::string prefix = "Velocity Curve_";
        const std::string_view head[7] = {"LastActivePointIndex", "RandomAmount", "Bipolar", "Scale",
                                          "FeedbackNextPoint", "FeedbackPositionInSegment", "TensionMode"};
        const Mapping headMappings[7] = {Steps(20), None(), Steps(2), Lin(-1, 1), Steps(20), None(), Steps(2)};
        Append(map, prefix, head, headMappings);
        // Numbers the names from 1 and finishes one family before the next starts: PointX1 to
        // PointX20, then PointY1, not X and Y in turn.
        auto family = [&](const char* base, int count, Mapping m) {
            for (int n = 1; n <= count; ++n)
                map.push_back(E{prefix + base + std::to_string(n), m.kind, m.min, m.max, m.order});
        };
        family("PointX", 20, None());
        family("PointY", 20, None());
        // One fewer than the points, as 20 points have 19 segments between them.
        family("Tension", 19, Lin(-1000, 1000));
        family("RandomX", 20, None());
        family("RandomY", 20, None());
    }

    // Effects chain (empty name): equaliser, compressor, distortion, reverb wrapper, own.
    const Mapping eq[9] = {Exp(7.6f, 10, 22000), Exp(7.6f, 10, 22000), Exp(7.6f, 10, 22000),
                           Lin(0, 1),           Exp(5, 0.1f, 12),     Lin(0, 1),
                           Lin(-15, 15),        Lin(-15, 15),         Lin(-15, 15)};
    Append(map, "KestraneEQ_", Map::KestraneEQParamNames, eq);

    // The fourth entry is written as a plain aggregate because no helper makes its kind; there the
    // order, 2, comes last.
    const Mapping compressor[18] = {
        None(),           Exp(3, 1, 300),   Exp(3, 1, 500),   {E::kBipolarExponential, 0, 30, 2},
        Lin(0, 0.5f),     Lin(-50, 0),      Steps(2),         Steps(2),
        Steps(2),         Steps(3),         Exp(6, 20, 2000), Exp(6, 20, 20000),
        Lin(-15, 15),     Lin(0.1f, 2),     Lin(-60, 12),     Lin(-60, 12),
        Lin(-140, 12),    Steps(2),
    };
    Append(map, "CompKestrane_", Map::KestraneCompressorParamNames, compressor);

    const Mapping disto[9] = {Lin(-25, 5), Exp(13.3f, -25, -15), Lin(-30, 12), Steps(3), None(),
                              None(),      Steps(2),             None(),       Steps(2)};
    // The inner module's parameters come before the single one of the module around it.
    Append(map, "KestraneDistoWithCurve_KestraneDisto_", Map::KestraneDistoParamNames, disto);
    const Mapping curveOn[1] = {Steps(2)};
    Append(map, "KestraneDistoWithCurve_", Map::KestraneDistoWithCurveOwnParamNames, curveOn);

    const Mapping reverb[10] = {None(),   Lin(-40, 40), Exp(2, 0, 200), Exp(-1.7f, 0, 1), Lin(0.5f, 1.5f),
                                None(),   None(),       Steps(2),       Lin(100, 1000),   Steps(2)};
    Append(map, "ConvoReverbWrapper_", dsp::ConvolutionReverbParamNames, reverb);

    // Adds 18 entries per preset: the nested filter's 12, then the preset's own 6. The frequency
    // range goes into both groups, so the two stay equal.
    auto filterPreset = [&](std::string_view name, float freqMin, float freqMax) {
        const std::string prefix = "ConvoReverbWrapper_" + std::string(name) + "_";
        const Mapping filter[12] = {None(),         Steps(16), Exp(6, freqMin, freqMax), Exp(6, 20, 2000),
                                    Exp(5, 0.5f, 15), Lin(-15, 15), None(), None(),
                                    None(),         None(),    None(),  Steps(2)};
        Append(map, prefix + "MultiModeFilter_", Map::MultiModeFilterParamNames, filter);
        const Mapping own[6] = {Steps(16), Exp(6, freqMin, freqMax), Exp(5, 0.5f, 15), Lin(-15, 15), None(), None()};
        Append(map, prefix, Map::FilterPresetOwnParamNames, own);
    };
    filterPreset("InputLPF", 100, 20000);
    filterPreset("InputHPF", 30, 10000);

    const Mapping wrapper[10] = {Steps(2),    Exp(2.77f, 0, 1), Steps(2), Lin(-24, 24), Lin(-24, 24),
                                 Steps(2),    Steps(2),         Exp(6, 100, 20000), Exp(6, 30, 10000), Steps(13)};
    // Same prefix as the reverb block above, but these must stay after both filter presets:
    // joining the two blocks would shift the index of every entry in between.
    Append(map, "ConvoReverbWrapper_", Map::ConvoReverbWrapperOwnParamNames, wrapper);

    const Mapping effects[6] = {None(), None(), None(), None(), Lin(0, 50), None()};
    Append(map, "", Map::RivozEffectsOwnParamNames, effects);

    // Limiter, after its re-ranging of the compressor's parameters.
    const Mapping limiter[23] = {
        None(),        None(),          Lin(-36, 36),      Lin(-18, 18),  Lin(-36, 36),  Lin(0, 1000),
        Lin(0, 1000),  Lin(-60, 0),     Lin(1, 100),       Steps(2),      Lin(0, 20),    Steps(2),
        Steps(2),      None(),          Steps(2),          Lin(0, 1000),  Lin(0, 1000),  Steps(2),
        Exp(3, 0.01f, 10), Steps(2),    Steps(2),          Steps(2),      Lin(-140, 0),
    };
    Append(map, "Limiter_", Map::LimiterParamNames, limiter);
    return map;
}
} // namespace

// The local static is built on the first call, with thread-safe initialisation, and later calls
// return the same vector, so references to its entries stay valid between calls.
const std::vector<IndexMapEntry>& RivozIndexMapOracle()
{
    static const std::vector<IndexMapEntry> map = Build();
    return map;
}

} // namespace Corvane::test
