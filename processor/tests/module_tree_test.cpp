// The rivoz processor's module-parameter index map, reproduced with the module framework:
// stand-in modules with the real parameter lists and construction-time mappings, nested as
// the processor nests them, re-ranged by their owners through the container setters. The
// processor itself must give the same map.
// Also: a module tree run block by block never allocates.

#include "dsp/module/ModuleContainer.h"
#include "dsp/module/UnitModule.h"
#include "dsp/tables/EngineTables.h"
#include "dsp/tables/ParamNameTables.h"
#include "dsp/tools/AlignedBuffer.h"
#include "dsp/tools/EnvFollower.h"
#include "helpers/AllocationGuard.h"
#include "helpers/RivozIndexMapOracle.h"
#include "processor/chain/RivozIndexMap.h"
#include "processor/curve/FunctionTool.h"
#include "processor/hammercore/HammerCore.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <span>
#include <variant>

namespace
{
using namespace Corvane::dsp;
using Corvane::Processor::VelocityCurve;
namespace Map = Corvane::Processor::RivozIndexMap;
using Corvane::test::IndexMapEntry;

// Mapping kinds as the module framework numbers them. The first three are passed on to the mapping
// setters; kStep just makes MakeParams call SetStepped.
constexpr int32_t kLin = 1;
constexpr int32_t kExp = 4;
constexpr int32_t kBipolarExp = 5;
constexpr int32_t kStep = 18;

/// How a module's constructor maps one parameter.
struct ParamShape
{
    // 0 leaves the parameter as ModuleParam constructs it, without a mapping call.
    int32_t kind = 0;
    float min = 0.0f;
    float max = 1.0f;
    float order = 1.0f; ///< for kStep: the number of steps
};
constexpr ParamShape None{};
constexpr ParamShape Lin(float min, float max) { return {kLin, min, max, 1.0f}; }
constexpr ParamShape Exp(float order, float min, float max) { return {kExp, min, max, order}; }
// The step count travels in the order field. The zero range is not used, because MakeParams passes
// 0 and 1 itself.
constexpr ParamShape Steps(int count) { return {kStep, 0.0f, 0.0f, static_cast<float>(count)}; }

// Pairs names and shapes by position. The names decide how many parameters there are: a missing
// shape counts as None, and surplus shapes are ignored. Inserting a name without its shape would
// shift every later mapping.
std::vector<ModuleParam> MakeParams(std::span<const std::string_view> names, std::span<const ParamShape> specs)
{
    std::vector<ModuleParam> params;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        ModuleParam param{std::string(names[i])};
        const ParamShape shape = i < specs.size() ? specs[i] : None;
        if (shape.kind == kStep)
            param.SetStepped(shape.order, 0.0f, 1.0f);
        else if (shape.kind != 0)
            param.SetMapping(shape.kind, shape.min, shape.max, shape.order);
        params.push_back(std::move(param));
    }
    return params;
}

/// A unit module with a given list (stands in for the engine, equaliser, compressor, ...).
struct LeafSpec
{
    // The spec holds views and owns nothing. Leaf copies the names into strings and builds its
    // parameters during construction, so a temporary LeafSpec is enough as long as the arrays it
    // points to exist.
    std::string_view name;
    std::span<const std::string_view> names;
    std::span<const ParamShape> specs;
    uint32_t inputs = 2;
    uint32_t outputs = 2;
};

// Has the parameter list of a real module but no processing of its own: it copies input to output.
// The index map depends on names, order and mappings, so that is enough.
class Leaf : public UnitModule
{
public:
    explicit Leaf(const LeafSpec& shape)
        : UnitModule(std::string(shape.name), shape.inputs, shape.outputs, MakeParams(shape.names, shape.specs))
    {
    }
    bool Process(ModuleProcessData& data) override
    {
        for (uint32_t c = 0; c < data.nbOutputs && c < data.nbInputs; ++c)
            for (uint32_t i = 0; i < data.nbFrames; ++i)
                data.outputs[c][i] = data.inputs[c][i];
        return true;
    }
};

/// Runs every module child on the container's own channels.
template <typename... Children>
class Chain : public ModuleContainer<Children...>
{
public:
    using Base = ModuleContainer<Children...>;
    using Base::Base;
    bool Process(ModuleProcessData& data) override
    {
        // Children run in declaration order and each one reads the container's inputs, not the
        // output of the child before it; a later child overwrites what an earlier one wrote.
        // Channel counts are cut to what both sides have, so a five-output child in a two-output
        // block gets two.
        this->ForEachModuleChild([&](Module& child) {
            ModuleProcessData childData = WithChannels(data, data.inputs, std::min(data.nbInputs, child.GetNbInputs()),
                                                       data.outputs, std::min(data.nbOutputs, child.GetNbOutputs()));
            RunModule(child, childData);
        });
        return true;
    }
};

// ---- construction-time lists of the modules (before their owners re-range them) ----

const ParamShape kEngineSpecs[57] = {
    None, None, None, None, None, None, None,
    Lin(-2400, 2400), Lin(-100, 12), Lin(1, 100), Lin(220, 880), Lin(0.95f, 3), Lin(0.001f, 20),
    None, Lin(0, 50), Lin(0, 100), None,
    None, None, Lin(-32, 0), Lin(0, 20), None,
    Lin(20, 20000), Lin(-30, 30), Lin(0.1f, 10), Lin(20, 20000), Lin(-30, 30), Lin(0.1f, 10),
    Lin(20, 20000), Lin(-30, 30), Lin(0.1f, 10),
    None, Lin(0, 2), Lin(0, 2), Lin(0, 2), Lin(0.0156f, 0.5f), Lin(0.2f, 3),
    None, Lin(0.2f, 2), None, None, Lin(0.3f, 3),
    Lin(0.0156f, 0.5f), Lin(-100, 12), Lin(0.03f, 10), Lin(-100, 25), Lin(0, 5),
    Lin(0, 10), Lin(-100, 25), Lin(-100, 25), Lin(0, 5), Lin(0, 20), None,
    None, Lin(-50, 50), Lin(0, 5), None,
};
// These are the ranges before any owner changes them. Effects later lowers the top of the first
// three from 30000 to 22000.
const ParamShape kEqSpecs[9] = {Exp(7.6f, 10, 30000), Exp(7.6f, 10, 30000), Exp(7.6f, 10, 30000), Lin(0, 1), Exp(5, 0.1f, 12),
                          Lin(0, 1), Lin(-15, 15), Lin(-15, 15), Lin(-15, 15)};
const ParamShape kCompressorSpecs[18] = {None, Exp(3, 1, 300), Exp(3, 1, 500), {kBipolarExp, 0, 30, 2}, Lin(0, 1), Lin(-50, 0),
                                   Steps(2), Steps(2), Steps(2), Steps(3), Exp(6, 20, 2000), Exp(6, 20, 20000),
                                   Lin(-15, 15), Lin(0.1f, 2), Lin(-60, 12), Lin(-60, 12), Lin(-140, 12), Steps(2)};
const ParamShape kDistoSpecs[9] = {Lin(-25, 5), Lin(-25, 25), Lin(-30, 12), Steps(3), None, None, Steps(2), None, Steps(2)};
// Entry 4, "Stretch", is narrowed twice on the way up: 0.1 to 2 here, 0.5 to 2 in ReverbWrapper
// and 0.5 to 1.5 in Effects. Owners run their constructor bodies after their children are built,
// so the outermost setting is the one that stays.
const ParamShape kReverbSpecs[10] = {None, Lin(-40, 40), Lin(0, 1000), None, Lin(0.1f, 2), None, None, Steps(2), Lin(100, 1000),
                               Steps(2)};
const ParamShape kFilterSpecs[12] = {None, Steps(21), Exp(6, 20, 20000), Exp(6, 20, 2000), Exp(5, 0.5f, 15), Lin(-15, 15),
                               None, None, None, None, None, Steps(2)};
const ParamShape kPresetSpecs[6] = {Steps(16), Exp(6, 20, 20000), Exp(5, 0.5f, 15), Lin(-15, 15), None, None};
const ParamShape kWrapperSpecs[10] = {Steps(2), None, Steps(2), Lin(-24, 24), Lin(-24, 24), Steps(2), Steps(2),
                                Exp(6, 100, 20000), Exp(6, 30, 10000), Steps(2)};
const ParamShape kEffectsSpecs[6] = {None, None, None, None, Lin(0, 50), None};
// Entries 5 to 8, 15 and 16 are replaced with linear ranges at the end of Top's constructor; the
// others keep these values.
const ParamShape kCompressorLimiterSpecs[23] = {None, None, Lin(-36, 36), Lin(-18, 18), Lin(-36, 36), Exp(10, 0.01f, 1000),
                                          Exp(3, 1, 2000), Lin(-80, 0), Exp(9, 1, 100), Steps(2), Lin(0, 20), Steps(2),
                                          Steps(2), None, Steps(2), Lin(0.01f, 1000), Lin(0.01f, 1000), Steps(2),
                                          Exp(3, 0.01f, 10), Steps(2), Steps(2), Steps(2), Lin(-140, 0)};
const ParamShape kCurveOn[1] = {Steps(2)};

/// "InputLPF" / "InputHPF": a filter with six own parameters linked to it.
class FilterPreset : public Chain<Leaf>
{
public:
    // The filter's 12 parameters take indices 0 to 11 and the preset's own six follow at 12 to 17.
    // SetParamStepped counts over that whole range, while the first argument of SetParamLink
    // counts the preset's own parameters from 0.
    explicit FilterPreset(std::string name)
        : Chain<Leaf>(kChildArgs, std::move(name), 2, 2, MakeParams(Map::FilterPresetOwnParamNames, kPresetSpecs),
                      LeafSpec{Map::kMultiModeFilterName, Map::MultiModeFilterParamNames, kFilterSpecs})
    {
        SetParamStepped(1, 16, 0, 1); // the mode list of 16 entries re-declares "Mode"
        // Own parameter 1, index 13 in the container, drives the filter's index 2.
        SetParamLink(1, 2);           // Freq
        SetParamLink(2, 4);           // Q
        SetParamLink(3, 5);           // GaindB -> Gain
        SetParamLink(4, 0);           // Stereo
        SetParamLink(5, 6);           // FMAmount
    }
};

class DistoWithCurve : public Chain<Leaf>
{
public:
    // The container takes one constructor argument per child, so a child that needs none accepts a
    // monostate as a placeholder.
    explicit DistoWithCurve(std::monostate = {})
        : Chain<Leaf>(kChildArgs, std::string(Map::kDistortionWithCurveName), 4, 4,
                      MakeParams(Map::KestraneDistoWithCurveOwnParamNames, kCurveOn),
                      LeafSpec{Map::kDistortionName, Map::KestraneDistoParamNames, kDistoSpecs})
    {
    }
};

// Index layout: the reverb at 0 to 9, the low-pass preset at 10 to 27, the high-pass preset at 28
// to 45 and the wrapper's own ten at 46 to 55. The numbers in the constructor follow from this, so
// a change in a child's parameter count shifts them.
class ReverbWrapper : public Chain<Leaf, FilterPreset, FilterPreset>
{
public:
    explicit ReverbWrapper(std::monostate = {})
        : Chain(kChildArgs, std::string(Map::kReverbWrapperName), 2, 2,
                MakeParams(Map::ConvoReverbWrapperOwnParamNames, kWrapperSpecs),
                LeafSpec{Map::kReverbName, ConvolutionReverbParamNames, kReverbSpecs},
                std::string(Map::kInputLpfName), std::string(Map::kInputHpfName))
    {
        SetParamMapping(4, kLin, 0.5f, 2.0f); // reverb "Stretch"
        // The source is own parameter 7 and the target is 10 + 13, the preset's "Freq". The preset
        // passes it on to its filter, which makes a chain of two links.
        SetParamLink(7, 23);                  // "LPFFreq" -> the low-pass preset's "Freq"
        // 53 is 46 + 7, the same "LPFFreq" counted over the whole container. The filter at the end
        // of the link has to work with this range too, which LinkedFrequenciesDriveTheFilters
        // checks.
        SetParamMapping(53, kExp, 100, 20000, 6);
        SetParamLink(8, 41); // "HPFFreq" -> the high-pass preset's "Freq"
        SetParamMapping(54, kExp, 30, 10000, 6);
        SetParamStepped(55, 13, 0, 1); // one value per built-in response
    }
};

// Index layout: equaliser 0 to 8, compressor 9 to 26, distortion with its curve switch 27 to 36,
// reverb wrapper 37 to 92, then the six own parameters 93 to 98.
class Effects : public Chain<Leaf, Leaf, DistoWithCurve, ReverbWrapper>
{
public:
    explicit Effects(std::monostate = {})
        : Chain(kChildArgs, std::string(Map::kEffectsName), 2, 2, MakeParams(Map::RivozEffectsOwnParamNames, kEffectsSpecs),
                LeafSpec{Map::kEqName, Map::KestraneEQParamNames, kEqSpecs},
                LeafSpec{Map::kCompressorName, Map::KestraneCompressorParamNames, kCompressorSpecs}, std::monostate{},
                std::monostate{})
    {
        for (uint32_t i = 0; i < 3; ++i)
            SetParamMapping(i, kExp, 10, 22000, 7.6f);
        // 13 is the compressor's parameter 4, since the compressor starts at 9.
        SetParamMapping(13, kLin, 0, 0.5f);
        SetParamMapping(27, kLin, -25, 5);
        SetParamMapping(28, kExp, -25, -15, 13.3f);
        // 39, 40 and 41 are the reverb's parameters 2, 3 and 4, since the wrapper starts at 37 and
        // the reverb is its first child.
        SetParamMapping(40, kExp, 0, 1, -1.7f);
        SetParamMapping(41, kLin, 0.5f, 1.5f);
        SetParamMapping(39, kExp, 0, 200, 2);
        // 84 is the wrapper's own parameter 1: 37 + 46 + 1. It had no mapping until here.
        SetParamMapping(84, kExp, 0, 1, 2.77f);
    }
};

// The whole tree: engine 0 to 56, velocity curve 57 to 162, effects 163 to 261 and limiter 262 to
// 284. It has no parameters of its own, so the indices end with the limiter's.
class Top : public Chain<Leaf, VelocityCurve, Effects, Leaf>
{
public:
    Top()
        : Chain(kChildArgs, "", 0, 2, {}, LeafSpec{Map::kEngineName, OrroEngineParamNames, kEngineSpecs, 0, 5},
                std::string(Map::kVelocityCurveName), std::monostate{},
                LeafSpec{Map::kLimiterName, Map::LimiterParamNames, kCompressorLimiterSpecs})
    {
        // The engine's re-ranging by the rivoz processor.
        SetParamMapping(7, kLin, -200, 200);
        // Replaces the linear -100 to 12 range given at construction; the negative order bends the
        // curve the other way from the positive ones below.
        SetParamMapping(8, kExp, -96, 12, -3);
        for (uint32_t i : {14u, 15u})
            SetParamMapping(i, kExp, 0, 50, 3);
        SetParamMapping(20, kExp, 0, 20, 3);
        SetParamMapping(42, kExp, 0.0156f, 0.4844f, 3);
        SetParamMapping(43, kExp, -100, 12, 3);
        SetParamMapping(44, kExp, 0.03f, 9.97f, 3);
        SetParamMapping(50, kExp, 0, 5, 3);
        SetParamMapping(51, kExp, 0, 20, 5);
        SetParamMapping(40, kLin, -1, 1);
        SetParamMapping(39, kLin, -1, 1);
        SetParamMapping(9, kLin, 1, 80);
        SetParamMapping(12, kLin, 0, 20);
        SetParamMapping(36, kExp, 0.2f, 1.88f, -3);
        SetParamMapping(35, kExp, 0.015625f, 0.5f, 3);
        // The noise curve is a mapping object, not a kind number, so it is wrapped in a mapper and
        // set with SetParamRange. std::cref passes it by reference through its interface, and the
        // two ends of the range come from the same object.
        const PotardMapper noise(
            Corvane::MappingTools::PotardMappingVariant(
                std::cref(static_cast<const Corvane::MappingTools::IPotardMapping&>(EngineNoiseLevelMapping))),
            EngineNoiseLevelMapping.GetMin(), EngineNoiseLevelMapping.GetMax());
        SetParamRange(48, noise);
        SetParamRange(49, noise);
        SetParamMapping(10, kLin, 200, 960);
        SetParamMapping(47, kLin, 0, 3);
        for (uint32_t i : {22u, 25u, 28u})
            SetParamMapping(i, kLin, 0, 20000);
        for (uint32_t i : {24u, 27u, 30u})
            SetParamMapping(i, kLin, 0, 10);

        // The limiter's re-ranging of its compressor (global 262 + local).
        SetParamMapping(262 + 7, kLin, -60, 0);
        SetParamMapping(262 + 8, kLin, 1, 100);
        SetParamMapping(262 + 5, kLin, 0, 1000);
        SetParamMapping(262 + 6, kLin, 0, 1000);
        SetParamMapping(262 + 15, kLin, 0, 1000);
        SetParamMapping(262 + 16, kLin, 0, 1000);
    }
};

std::string UntruncatedParamName(const Module& module, uint32_t index)
{
    char storage[256];
    ParamNameBuffer buffer(storage, sizeof storage);
    module.GetParameterName(index, buffer);
    // A cut-off name would show up below as a puzzling mismatch, so truncation is reported by
    // itself. It is an EXPECT because gtest's fatal assertions need a function that returns void.
    EXPECT_FALSE(buffer.IsTruncated()) << index;
    // Converts to a std::string, so the caller gets a copy and not a pointer to the local buffer.
    return storage;
}

/// Every module-parameter index of `top` against the reference map: its full name (all distinct,
/// the longest 66 bytes) and its mapping, with a write and read-back of both range ends.
template <typename Tree>
void ExpectTheIndexMap(Tree& top)
{
    const auto& oracle = Corvane::test::RivozIndexMapOracle();
    // Fatal, because the loop below indexes the reference by parameter number.
    ASSERT_EQ(oracle.size(), Map::kModuleParamCount);
    std::set<std::string> names;
    std::size_t longest = 0;
    for (uint32_t index = 0; index < Map::kModuleParamCount; ++index)
    {
        const IndexMapEntry& expected = oracle[index];
        const std::string name = UntruncatedParamName(top, index);
        EXPECT_EQ(name, expected.name) << "index " << index;
        names.insert(name);
        longest = std::max(longest, name.size());

        const ModuleParam* param = top.FindParam(index);
        ASSERT_NE(param, nullptr) << index;
        EXPECT_EQ(param->GetKind(), expected.kind) << expected.name;
        // A parameter without a mapping has no range to compare, so just its name and kind count.
        if (expected.kind == IndexMapEntry::kNone)
            continue;
        EXPECT_FLOAT_EQ(param->GetRangeLow(), expected.min) << expected.name;
        EXPECT_FLOAT_EQ(param->GetRangeHigh(), expected.max) << expected.name;
        // The order shapes the exponential kinds alone; for the others it is not compared.
        if (expected.kind == IndexMapEntry::kExponential || expected.kind == IndexMapEntry::kBipolarExponential)
        {
            EXPECT_FLOAT_EQ(param->GetMapper().GetMapping().GetOrder(), expected.order) << expected.name;
        }

        // Routing and mapping agree end to end: a plain value written by index reads back
        // as the position its mapping gives it, and the range ends are positions 0 and 1.
        top.SetParamValue(index, expected.max);
        EXPECT_NEAR(top.GetParamNormalized(index), 1.0f, 1e-6f) << expected.name;
        // The bottom of the range is written last, so the parameters checked here no longer hold
        // their initial values when the function returns.
        top.SetParamValue(index, expected.min);
        EXPECT_NEAR(top.GetParamNormalized(index), 0.0f, 1e-6f) << expected.name;
    }
    EXPECT_EQ(names.size(), Map::kModuleParamCount) << "all names are distinct";
    EXPECT_EQ(longest, 66u);
    // One name spelled out, as a check that does not rest on the reference table: 163 + 37 + 10 +
    // 2 is the low-pass preset's filter "Freq".
    EXPECT_EQ(UntruncatedParamName(top, 212), "ConvoReverbWrapper_InputLPF_MultiModeFilter_Freq");
}

TEST(RivozIndexMap, AllModuleParametersHaveTheirNamesAndMappings)
{
    Top top;
    ASSERT_EQ(top.GetParamCount(), Map::kModuleParamCount);
    EXPECT_EQ(top.GetChildFirstIndex(1), Map::kVelocityCurveFirst);
    EXPECT_EQ(top.GetChildFirstIndex(2), Map::kEffectsFirst);
    EXPECT_EQ(top.GetChildFirstIndex(3), Map::kLimiterFirst);
    const Effects& effects = top.GetChild<2>();
    EXPECT_EQ(effects.GetChildFirstIndex(1), Map::kEffectsCompressorFirst);
    EXPECT_EQ(effects.GetChildFirstIndex(2), Map::kEffectsDistortionFirst);
    EXPECT_EQ(effects.GetChildFirstIndex(3), Map::kEffectsReverbFirst);
    // A container's own parameters follow those of its children, so the children's total is also
    // the index of the first own one.
    EXPECT_EQ(effects.GetChildrenParamCount(), Map::kEffectsOwnFirst);
    EXPECT_EQ(effects.GetChild<3>().GetChildFirstIndex(2), Map::kWrapperInputHpfFirst);
    EXPECT_EQ(effects.GetChild<3>().GetChildrenParamCount(), Map::kWrapperOwnFirst);

    ExpectTheIndexMap(top);
    // One past the last index must give null rather than a neighbour's parameter.
    EXPECT_EQ(top.FindParam(Map::kModuleParamCount), nullptr);
}

TEST(RivozIndexMap, TheProcessorsOwnModulesGiveTheSameMap)
{
    Corvane::Processor::HammerCore core;
    // The processor has further parameters after the mapped ones; these are not compared, but they
    // must not come before the mapped block.
    ASSERT_GT(core.GetParamCount(), Map::kModuleParamCount);
    ExpectTheIndexMap(core);
}

TEST(RivozIndexMap, LinkedFrequenciesDriveTheFilters)
{
    Top top;
    // "LPFFreq" (250 + 3 = 253) -> the preset's "Freq" (223) -> the filter's "Freq" (212).
    top.SetParamValue(253, 1000.0f);
    const float position = top.GetParamNormalized(253);
    EXPECT_FLOAT_EQ(top.GetParamNormalized(223), position);
    EXPECT_FLOAT_EQ(top.GetParamNormalized(212), position);
    // Equal positions and an equal plain value together mean that the filter took over the 100 to
    // 20000 mapping. With its constructed range from 20, the same position would give another
    // frequency.
    EXPECT_NEAR(top.FindParam(212)->GetValue(), 1000.0f, 0.05f);
    // The high-pass chain is separate.
    top.SetParamNormalized(254, 0.5f);
    EXPECT_FLOAT_EQ(top.GetParamNormalized(241), 0.5f);
    EXPECT_FLOAT_EQ(top.GetParamNormalized(230), 0.5f);
    // Still the position from the first write, so moving the high-pass frequency did not reach the
    // low-pass chain.
    EXPECT_FLOAT_EQ(top.GetParamNormalized(223), position);
}

// ---- no allocation on the block path ------------------------------------------------------

TEST(ModuleTree, RunningBlocksAllocatesNothing)
{
    Top top;
    Chain<EnvFollower, VelocityCurve> side(kChildArgs, "Side", 2, 2, {}, std::string("EnvFollower"),
                                           std::string("Velocity Curve"));
    constexpr uint32_t kBlock = 64;
    top.Initialize(48000.0f, kBlock);
    side.Initialize(48000.0f, kBlock);

    AlignedBuffer inputs(2, kBlock);
    AlignedBuffer outputs(5, kBlock);
    float* in[2] = {inputs.Channel(0), inputs.Channel(1)};
    float* out[5] = {outputs.Channel(0), outputs.Channel(1), outputs.Channel(2), outputs.Channel(3),
                     outputs.Channel(4)};
    EventQueue midiIn;
    EventQueue midiOut;
    ModuleProcessData data;
    data.inputs = in;
    data.nbInputs = 2;
    data.outputs = out;
    data.nbOutputs = 2;
    data.midiIn = &midiIn;
    data.midiOut = &midiOut;
    data.nbFrames = kBlock;

    // Created after the trees, buffers and queues are set up, so their allocations do not count.
    // From here to the end of the loop nothing may touch the heap on this thread.
    Corvane::test::AllocationGuard guard;
    float sum = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        for (uint32_t i = 0; i < kBlock; ++i)
            inputs.Channel(0)[i] = inputs.Channel(1)[i] = static_cast<float>((block * kBlock + i) % 50) * 0.02f - 0.5f;
        // Parameter writes between blocks, as the host sends them.
        top.SetParamNormalized(static_cast<uint32_t>(block) % Map::kModuleParamCount, 0.3f);
        // Goes through the two links down to the filter, so linked writes are covered. The write
        // above reaches just indices 0 to 199 in 200 blocks.
        top.SetParamValue(253, 500.0f + static_cast<float>(block));
        // Alternates between two window lengths, so the follower has a changed parameter to handle
        // in each block.
        side.SetParamNormalized(EnvFollower::kRMSWindowDurationMs, block % 2 ? 0.1f : 0.0f);
        // The follower's parameters come first, and 12 steps over them to the velocity curve.
        side.SetParamValue(12 + VelocityCurve::Layout::kPointY + 1, 0.5f);
        // Emptied before each push, so the queue holds one note-on (note 60, velocity 100) per
        // block instead of growing.
        midiIn.Clear();
        midiIn.PushShortMessage(0x90, 60, 100);
        RunModule(top, data);
        RunModule(side, data);
        // Adding up the results uses both side modules' output, and the total is checked at the
        // end.
        sum += side.GetChild<1>().Evaluate(0.4f) + side.GetChild<0>().GetEnvelope();
        char name[256];
        ParamNameBuffer buffer(name, sizeof name);
        top.GetParameterName(200, buffer);
    }
    EXPECT_EQ(guard.Allocations(), 0u);
    // Also catches a block that frees memory which was allocated during set-up.
    EXPECT_EQ(guard.Deallocations(), 0u);
    EXPECT_GT(sum, 0.0f);
}

TEST(ModuleTree, AllocationGuardSeesAllocationsOnItsThread)
{
    uint64_t allocations = 0;
    uint64_t deallocations = 0;
    uint64_t otherThread = 0;
    {
        Corvane::test::AllocationGuard guard;
        // One allocation for the vector object and one for its 16 floats.
        std::vector<float>* vector = new std::vector<float>(16); // two allocations
        asm volatile("" : : "r"(vector) : "memory");            // keep the pair from being elided
        delete vector;
        std::thread([&otherThread] {
            Corvane::test::AllocationGuard inner;
            std::vector<int> local(4);
            asm volatile("" : : "r"(local.data()) : "memory");
            // Read while the local vector still exists, and copied out because the inner guard
            // ends with the thread. The join makes the value visible to the outer thread.
            otherThread = inner.Allocations();
        }).join();
        // Copied before the guard goes out of scope, so the checks below do not depend on it.
        allocations = guard.Allocations();
        deallocations = guard.Deallocations();
    }
    EXPECT_GE(allocations, 2u) << "the thread object may add its own state";
    EXPECT_GE(deallocations, 2u);
    EXPECT_EQ(otherThread, 1u) << "counted on the thread that allocated";
}

} // namespace
