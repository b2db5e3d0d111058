/*
 * Tests the parameter and module framework: value mapping, names, dirty flags, block running,
 * event queue and nested containers. Probe stands in for a real module and records the calls it
 * gets, while Box makes a container out of chosen children. The container tests depend on one
 * numbering: the children's parameters come first, in template order, followed by the container's
 * own. Many expected values are therefore sums of child counts, and changing Probe's default of
 * two parameters shifts them.
 */
#include "basictools/tests/helpers/LogCapture.h"
#include "dsp/module/ModuleContainer.h"
#include "dsp/module/UnitModule.h"
#include "dsp/tools/AlignedBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Corvane::dsp;

// Mapping kinds as the plain numbers that the ModuleParam constructor and the mapping setters take
// and GetKind() returns.
constexpr int32_t kLinear = 1;
constexpr int32_t kExponential = 4;

/// A unit module that records what the framework asks of it.
class Probe : public UnitModule
{
public:
    Probe(std::string name = "Gate", uint32_t params = 2, uint32_t inputs = 2, uint32_t outputs = 2)
        : UnitModule(std::move(name), inputs, outputs, MakeNames(params))
    {
    }

    // Two parameters are named A and B; any other count gives P0, P1 and so on. The expected names
    // in the tests rely on both forms.
    static std::vector<ModuleParam> MakeNames(uint32_t count)
    {
        std::vector<ModuleParam> params;
        for (uint32_t i = 0; i < count; ++i)
            params.emplace_back(count == 2 ? std::string(1, static_cast<char>('A' + i)) : "P" + std::to_string(i));
        return params;
    }

    // Calls are appended to one string without separators, so a single comparison checks which
    // calls came and in what order.
    void SetUp(float rate, uint32_t block) override { log += "SetUp(" + std::to_string(block) + ")"; }
    void UpdateParameters(bool force) override { log += force ? "Update(1)" : "Update(0)"; }
    void Clear() override { log += "Clear"; }
    bool PrepareBlock(ModuleProcessData&) override
    {
        ++prepared;
        // Sampled here because RunModule clears the flags after a processed block; afterwards the
        // test could no longer see what the module saw. Reads index 0, so a Probe that is run
        // needs at least one parameter.
        dirtyAtPrepare = IsParamDirty(0);
        return prepareResult;
    }
    bool Process(ModuleProcessData&) override
    {
        ++processed;
        return true;
    }

    using UnitModule::IsParamDirty;

    std::string log;
    int prepared = 0;
    int processed = 0;
    bool prepareResult = true;
    bool dirtyAtPrepare = false;
};

template <typename... Children>
class Box : public ModuleContainer<Children...>
{
public:
    using Base = ModuleContainer<Children...>;
    // Passes no arguments for the children, so each child type must be default-constructible.
    explicit Box(std::string name, std::vector<ModuleParam> own = {}) : Base(std::move(name), 2, 2, std::move(own)) {}
    // The tag selects this form, which hands the trailing arguments on for the children; the tests
    // pass one name per child.
    template <typename... Args>
    Box(ChildArgsTag tag, std::string name, std::vector<ModuleParam> own, Args&&... args)
        : Base(tag, std::move(name), 2, 2, std::move(own), std::forward<Args>(args)...)
    {
    }
    // Does not run the children: the container tests look at parameters and lifecycle calls, not
    // at audio.
    bool Process(ModuleProcessData&) override { return true; }
    using Base::OwnParams;
};

std::string NameOf(const Module& module, uint32_t index, uint32_t capacity = 256)
{
    // Filled with '#' rather than zeros, so a missing terminator is not hidden by memory that was
    // already zero.
    std::vector<char> storage(capacity + 1, '#');
    ParamNameBuffer buffer(storage.data(), capacity);
    module.GetParameterName(index, buffer);
    return std::string(buffer.View());
}

// ---- ModuleParam --------------------------------------------------------------------------

TEST(ModuleParam, DefaultRecordIsNormalisedZeroToOne)
{
    ModuleParam param;
    EXPECT_EQ(param.GetKind(), ModuleParam::kKindNone);
    EXPECT_EQ(param.GetCount(), 2.0f);
    EXPECT_EQ(param.GetStep(), 1.0f);
    EXPECT_EQ(param.GetMin(), 0.0f);
    EXPECT_EQ(param.GetMax(), 1.0f);
    EXPECT_EQ(param.GetValue(), 0.0f);
    param.StoreNormalized(0.3f);
    EXPECT_FLOAT_EQ(param.GetValue(), 0.3f);
}

TEST(ModuleParam, SteppedMapsPositionsToWholeStepsAndNeverPastTheEnd)
{
    ModuleParam param("Mode");
    // Twelve values starting at 0 in steps of 1, so the largest is 11, not 12.
    param.SetStepped(12, 0, 1);
    EXPECT_EQ(param.GetMin(), 0.0f);
    EXPECT_EQ(param.GetMax(), 11.0f);
    struct Case
    {
        float normalised, value;
    };
    // Covers the ends and bad input: position 1.0 must give the last step 11, a negative position
    // and NaN the first.
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.5f, 6.0f}, Case{1.0f, 11.0f}, Case{0.999f, 11.0f},
                         Case{-3.0f, 0.0f}, Case{NAN, 0.0f}})
        EXPECT_EQ(param.MapValue(c.normalised), c.value) << c.normalised;

    // Plain value back to position and round trip.
    param.StoreValue(6.0f);
    // The way back divides by the largest value, 11, not by the step count of 12; the next check
    // makes sure that this position still maps to step 6.
    EXPECT_FLOAT_EQ(param.GetNormalizedValue(), 6.0f / 11.0f);
    EXPECT_EQ(param.MapValue(param.GetNormalizedValue()), 6.0f);

    // The stepped constructor: count steps from 0.
    ModuleParam stepped("Impulse", 13u);
    EXPECT_EQ(stepped.GetKind(), ModuleParam::kKindStepped);
    EXPECT_EQ(stepped.GetMax(), 12.0f);
    EXPECT_EQ(stepped.MapValue(1.0f), 12.0f);

    // A negative step counts down from the top of the range.
    ModuleParam down("Down");
    down.SetStepped(4, 3, -1); // range 0..3
    // The values run 3, 2, 1, 0 over the travel, so position 0 gives 3 and the middle falls on the
    // third value, 1.
    EXPECT_EQ(down.MapValue(0.0f), 3.0f);
    EXPECT_EQ(down.MapValue(0.5f), 1.0f);
}

TEST(ModuleParam, MappingsConvertLazilyInBothDirections)
{
    ModuleParam param("Freq", kExponential, 20.0f, 20000.0f, 3.0f);
    EXPECT_EQ(param.GetValue(), 20.0f);
    EXPECT_EQ(param.GetNormalizedValue(), 0.0f);
    param.StoreNormalized(0.5f);
    // Must be checked before GetValue(), which does the pending conversion and moves the state to
    // in sync.
    EXPECT_EQ(param.GetState(), ModuleParam::kNormalizedNewer);
    // With curve 3, half travel is 20 + 19980 * (e^1.5 - 1) / (e^3 - 1), about 3664.862.
    EXPECT_NEAR(param.GetValue(), 3664.862f, 0.01f);
    EXPECT_EQ(param.GetState(), ModuleParam::kInSync);
    param.StoreValue(3664.862f);
    EXPECT_NEAR(param.GetNormalizedValue(), 0.5f, 1e-5f);

    // A kind that is not a mapping is refused (logged) and leaves a linear mapping.
    EXPECT_FALSE(param.SetMapping(42, 0.0f, 10.0f));
    EXPECT_EQ(param.GetKind(), kLinear);
    param.StoreNormalized(0.25f);
    EXPECT_FLOAT_EQ(param.GetValue(), 2.5f);

    // SetMapping resets to the range start; kind 0 keeps the plain value equal to the position.
    EXPECT_TRUE(param.SetMapping(0, 5.0f, 10.0f));
    EXPECT_EQ(param.GetValue(), 5.0f);
    param.StoreNormalized(0.75f);
    EXPECT_EQ(param.GetValue(), 0.75f);
}

TEST(ModuleParam, CopyMappingTakesTheOtherRangeWithoutItsReverseFlag)
{
    ModuleParam source("Src", kLinear, -10.0f, 10.0f);
    PotardMapper mapper = source.GetMapper();
    // Set on a separate mapper, so that the copy can be seen to take its range but not this flag.
    mapper.SetReverse(true);
    ModuleParam copy("Copy");
    copy.CopyMapping(mapper);
    EXPECT_EQ(copy.GetKind(), ModuleParam::kKindCopied);
    EXPECT_EQ(copy.GetMin(), -10.0f);
    EXPECT_EQ(copy.GetValue(), -10.0f);
    EXPECT_FALSE(copy.GetMapper().IsReverse());
    copy.StoreNormalized(0.75f);
    // -10 + 0.75 * 20 = 5; a reversed travel would give -5 instead.
    EXPECT_FLOAT_EQ(copy.GetValue(), 5.0f);
}

TEST(ModuleParam, ModulationInputActsOnlyWhenItsMarkerIsSet)
{
    ModuleParam param("Gain", kLinear, -24.0f, 24.0f);
    param.StoreNormalized(0.5f); // 0 dB
    AlignedBuffer channels(3, 8);
    // Only the first sample of the channel is written, and the expected results follow from it.
    channels.Channel(2)[0] = 0.25f;
    float* pointers[3] = {channels.Channel(0), channels.Channel(1), channels.Channel(2)};
    ModuleProcessData data;
    data.inputs = pointers;
    data.nbInputs = 3;

    EXPECT_EQ(param.GetModulatedValue(data, 2), 0.0f) << "marker 0: plain value";
    channels.SetModulationMarker(2, true);
    // The modulation adds to the position, not to the dB value: 0.5 + 0.25 = 0.75, and -24 + 0.75
    // * 48 = 12.
    EXPECT_FLOAT_EQ(param.GetModulatedValue(data, 2), 12.0f) << "0.5 + 0.25 of the travel";
    channels.Channel(2)[0] = 4.0f;
    EXPECT_FLOAT_EQ(param.GetModulatedValue(data, 2), 24.0f) << "clamped to the range";
    // The marker and the value 4 stay in place from here on, so a result of 0 can only come from
    // the input being ignored.
    data.nbInputs = 2;
    EXPECT_EQ(param.GetModulatedValue(data, 2), 0.0f) << "input not supplied this block";
    pointers[2] = nullptr;
    // The count goes back to 3 so that the null pointer alone is being tested.
    data.nbInputs = 3;
    EXPECT_EQ(param.GetModulatedValue(data, 2), 0.0f) << "input absent";
}

// ---- ParamNameBuffer ----------------------------------------------------------------------

TEST(ParamNameBuffer, CutsAtCapacityButCountsTheFullLength)
{
    char storage[8];
    ParamNameBuffer buffer(storage, 8);
    buffer.Append("Reverb");
    buffer.Append("_");
    buffer.Append("Wet");
    // "Reverb" and "_" take 7 bytes and the terminator the eighth, which leaves no room for "Wet".
    // `required` still counts it, so a caller can tell how large a buffer it needs.
    EXPECT_STREQ(storage, "Reverb_");
    EXPECT_EQ(buffer.written, 7u);
    EXPECT_EQ(buffer.required, 11u); // 10 characters + the terminating zero
    EXPECT_TRUE(buffer.IsTruncated());

    // Three characters and the terminator fill 4 bytes exactly, which must not count as truncated.
    ParamNameBuffer exact(storage, 4);
    exact.Append("abc");
    EXPECT_STREQ(storage, "abc");
    EXPECT_FALSE(exact.IsTruncated());
}

// ---- UnitModule ---------------------------------------------------------------------------

TEST(UnitModule, NamesJoinNonEmptyModuleNames)
{
    Probe gate("Gate");
    EXPECT_EQ(NameOf(gate, 1), "Gate_B");
    // An empty name must add neither text nor an underscore, both for a container and for a plain
    // module.
    Box<Probe> unnamed("");
    EXPECT_EQ(NameOf(unnamed, 1), "Gate_B");
    Box<Probe> fx("Fx");
    EXPECT_EQ(NameOf(fx, 1), "Fx_Gate_B");
    Probe anonymous("");
    EXPECT_EQ(NameOf(anonymous, 0), "A");
}

TEST(UnitModule, DirtyFlagsFollowChangesUntilABlockIsProcessed)
{
    Probe probe;
    EXPECT_FALSE(probe.IsParamDirty(0));
    // Writing the value a parameter already has must not mark it, or hosts that resend values
    // would cause needless updates.
    probe.SetParamNormalized(0, 0.0f);
    EXPECT_FALSE(probe.IsParamDirty(0)) << "same value as the default";
    probe.SetParamNormalized(0, 0.4f);
    EXPECT_TRUE(probe.IsParamDirty(0));
    probe.SetParamNormalized(0, 0.0f); // changed back: stays dirty until processed
    EXPECT_TRUE(probe.IsParamDirty(0));

    probe.SetParamNormalized(0, 0.4f);
    // A record without channels is enough here, since Probe never reads its data.
    ModuleProcessData data;
    EXPECT_TRUE(RunModule(probe, data));
    EXPECT_FALSE(probe.IsParamDirty(0));
    EXPECT_FALSE(probe.NeedsUpdate());
    probe.SetParamNormalized(0, 0.4f);
    EXPECT_FALSE(probe.IsParamDirty(0)) << "rewriting the processed value is no change";
}

TEST(UnitModule, SetParamValueComparesWithTheMappedPendingPosition)
{
    Probe probe;
    probe.SetParamMapping(0, kLinear, 0.0f, 10.0f);
    ModuleProcessData data;
    // Runs one block to clear the flags left by the mapping change, so that the checks below see
    // only their own writes.
    RunModule(probe, data);
    ASSERT_FALSE(probe.IsParamDirty(0));

    probe.SetParamNormalized(0, 0.5f); // pending plain value 5
    // Clears the flags without running a block, which leaves the position 0.5 pending. Writing 5
    // must then be compared with the converted value, 0.5 * 10; a comparison with the old plain
    // value 0 would wrongly mark a change.
    probe.SetAllParamsDirty(false);
    probe.SetParamValue(0, 5.0f);
    EXPECT_FALSE(probe.IsParamDirty(0)) << "5 equals the mapped value of the pending position";
    probe.SetParamValue(0, 6.0f);
    EXPECT_TRUE(probe.IsParamDirty(0));
    EXPECT_FLOAT_EQ(probe.GetParamNormalized(0), 0.6f);

    // Plain values are kept inside the range; NaN is refused.
    probe.SetParamValue(0, 50.0f);
    EXPECT_FLOAT_EQ(probe.GetParam(0).GetValue(), 10.0f);
    EXPECT_FALSE(probe.SetParamValue(0, NAN));
    EXPECT_FLOAT_EQ(probe.GetParam(0).GetValue(), 10.0f);
    // Positions are kept inside 0..1.
    probe.SetParamNormalized(1, 7.0f);
    EXPECT_EQ(probe.GetParamNormalized(1), 1.0f);
    probe.SetParamNormalized(1, NAN);
    EXPECT_EQ(probe.GetParamNormalized(1), 0.0f);
}

TEST(UnitModule, OutOfRangeIndicesAreRefusedAndCounted)
{
    Probe probe;
    EXPECT_FALSE(probe.SetParamNormalized(2, 0.5f));
    EXPECT_FALSE(probe.SetParamValue(99, 0.5f));
    EXPECT_EQ(probe.GetParamNormalized(1000), 0.0f);
    EXPECT_FALSE(probe.SetParamStepped(5, 3, 0, 1));
    EXPECT_EQ(NameOf(probe, 2), "");
    // The four refused parameter accesses, 2, 99, 1000 and 5, are counted; the name lookup is not.
    // Taking the count also resets it, so the second call gives 0.
    EXPECT_EQ(probe.TakeIndexErrors(), 4u);
    EXPECT_EQ(probe.TakeIndexErrors(), 0u);
}

TEST(UnitModule, LifecycleSetsUpResetsAndMarksEverythingDirty)
{
    Probe probe;
    probe.Initialize(48000.0f, 64);
    // Set-up must come before the forced update, which may depend on the sample rate and block
    // size.
    EXPECT_EQ(probe.log, "SetUp(64)Update(1)");
    EXPECT_TRUE(probe.NeedsUpdate());
    EXPECT_TRUE(probe.IsParamDirty(0) && probe.IsParamDirty(1));
    ModuleProcessData data;
    // Clears the flags that Initialize set; without this block the check after Restart(false)
    // would find them still dirty.
    RunModule(probe, data);
    EXPECT_TRUE(probe.dirtyAtPrepare);
    probe.log.clear();
    probe.Restart(false);
    // Restart(false) asks for an update but leaves the parameters unmarked, while Restart(true)
    // marks them as well.
    EXPECT_EQ(probe.log, "Update(0)");
    EXPECT_TRUE(probe.NeedsUpdate());
    EXPECT_FALSE(probe.IsParamDirty(0));
    probe.Restart(true);
    EXPECT_TRUE(probe.IsParamDirty(0));
}

// ---- RunModule ----------------------------------------------------------------------------

TEST(RunModule, SkipsProcessWhenRefusedOrGivenTooManyChannels)
{
    Probe probe("Gate", 2, 2, 2);
    probe.SetParamNormalized(0, 0.5f);
    ModuleProcessData data;
    // One input more than the module's two. PrepareBlock is still called, but Process is not.
    data.nbInputs = 3;
    data.nbOutputs = 2;
    EXPECT_FALSE(RunModule(probe, data));
    EXPECT_EQ(probe.prepared, 1);
    EXPECT_EQ(probe.processed, 0);
    EXPECT_TRUE(probe.NeedsUpdate()) << "flags stay for the next block";
    EXPECT_TRUE(probe.IsParamDirty(0));

    // The channel counts are valid again, so this refusal comes from PrepareBlock alone.
    data.nbInputs = 2;
    probe.prepareResult = false;
    EXPECT_FALSE(RunModule(probe, data));
    EXPECT_EQ(probe.processed, 0);

    probe.prepareResult = true;
    EXPECT_TRUE(RunModule(probe, data));
    EXPECT_EQ(probe.processed, 1);
    // The change made before the first refused block was kept through both refusals and is cleared
    // only by this processed one.
    EXPECT_FALSE(probe.IsParamDirty(0));
}

TEST(RunModule, WithChannelsKeepsEverythingButTheChannels)
{
    EventQueue events;
    events.PushShortMessage(0x90, 60, 100);
    float sample = 0.0f;
    float* channel[1] = {&sample};
    ModuleProcessData parent;
    parent.nbFrames = 64;
    parent.midiIn = &events;
    parent.tempo = 97.0f;
    parent.offline = 1;
    parent.auxOutputs = channel;
    parent.nbAuxOutputs = 1;
    // The child record gets its own channels, but shares the parent's event queue by pointer and
    // keeps its aux outputs, timing and flags.
    const ModuleProcessData child = WithChannels(parent, channel, 1, nullptr, 0);
    EXPECT_EQ(child.inputs, channel);
    EXPECT_EQ(child.nbInputs, 1u);
    EXPECT_EQ(child.nbOutputs, 0u);
    EXPECT_EQ(child.nbFrames, 64u);
    EXPECT_EQ(child.midiIn, &events);
    EXPECT_EQ(child.tempo, 97.0f);
    EXPECT_EQ(child.offline, 1);
    EXPECT_EQ(child.nbAuxOutputs, 1u);
}

TEST(EventQueue, TakesNoMoreThanItsCapacity)
{
    EventQueue queue;
    // The mask keeps the note number within the 0..127 of a MIDI data byte, whatever the capacity
    // is.
    for (uint32_t i = 0; i < EventQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.PushShortMessage(0x90, static_cast<uint8_t>(i & 0x7f), 1));
    EXPECT_FALSE(queue.PushShortMessage(0x80, 1, 0));
    EXPECT_EQ(queue.count, EventQueue::kCapacity);
    EXPECT_EQ(queue.events[5].kind, ModuleEvent::kShortMessage);
    queue.Clear();
    EXPECT_EQ(queue.count, 0u);
    // Clear must reset the entries as well as the count, so no old event remains readable in the
    // array.
    EXPECT_EQ(queue.events[5].kind, ModuleEvent::kEmpty);
}

// ---- ModuleContainer ----------------------------------------------------------------------

/// Children of 57, 106, 99 and 23 parameters and 83 own ones, as in the rivoz processor.
struct BigProbe57 : Probe
{
    // These wrappers give each Probe a default constructor, which the untagged Box constructor
    // needs for its children.
    BigProbe57() : Probe("E", 57) {}
};
struct BigProbe106 : Probe
{
    BigProbe106() : Probe("V", 106) {}
};
struct BigProbe99 : Probe
{
    // The empty name checks that this child's parameters appear without a prefix in the container,
    // as "P0" at index 163.
    BigProbe99() : Probe("", 99) {}
};
struct BigProbe23 : Probe
{
    BigProbe23() : Probe("L", 23) {}
};

std::vector<ModuleParam> OwnParams(uint32_t count)
{
    std::vector<ModuleParam> own;
    for (uint32_t i = 0; i < count; ++i)
        own.emplace_back("Own" + std::to_string(i));
    return own;
}

TEST(ModuleContainer, NumbersChildrenThenOwnParameters)
{
    Box<BigProbe57, BigProbe106, BigProbe99, BigProbe23> top("", OwnParams(83));
    // 57 + 106 + 99 + 23 = 285 child parameters. The children start at 0, 57, 57 + 106 = 163 and
    // 163 + 99 = 262, and the own parameters at 285.
    EXPECT_EQ(top.GetParamCount(), 285u + 83u);
    EXPECT_EQ(top.GetChildFirstIndex(1), 57u);
    EXPECT_EQ(top.GetChildFirstIndex(2), 163u);
    EXPECT_EQ(top.GetChildFirstIndex(3), 262u);
    EXPECT_EQ(NameOf(top, 0), "E_P0");
    EXPECT_EQ(NameOf(top, 56), "E_P56");
    EXPECT_EQ(NameOf(top, 57), "V_P0");
    EXPECT_EQ(NameOf(top, 163), "P0");
    EXPECT_EQ(NameOf(top, 284), "L_P22");
    EXPECT_EQ(NameOf(top, 285), "Own0");

    // Index 170 lies in the third child, at 170 - 163 = 7; index 290 below is own parameter 290 -
    // 285 = 5.
    top.SetParamNormalized(170, 0.25f);
    EXPECT_FLOAT_EQ(top.GetChild<2>().GetParamNormalized(7), 0.25f);
    EXPECT_FLOAT_EQ(top.GetParamNormalized(170), 0.25f);
    top.SetParamNormalized(290, 0.5f);
    EXPECT_FLOAT_EQ(top.GetOwnParam(5).GetNormalizedValue(), 0.5f);
}

TEST(ModuleContainer, IndicesBeyondItsParametersAreIgnoredAndNamesLogged)
{
    const std::string conf = (std::filesystem::temp_directory_path() / "modules_container_log.conf").string();
    // Has to exist before the lookup whose message it is to catch.
    Corvane::LogCapture log(conf, {"audio_engine"});
    Box<BigProbe57, BigProbe106, BigProbe99, BigProbe23> top("", OwnParams(83));
    EXPECT_EQ(NameOf(top, 400), "");
    // The 116 is a count, not an index: parameter 400 is own index 400 - 285 = 115, which would
    // need 116 own parameters.
    EXPECT_TRUE(log.Contains("ModuleContainer::GetParameterName: paramId 400 out of bounds. Accessing 116 additional "
                             "parameters but only 83 ModuleParam are initialized"));
    EXPECT_EQ(top.GetParamNormalized(400), 0.0f);
    // Unlike a UnitModule, the container returns true for an index it does not have; only the
    // error count shows the miss.
    EXPECT_TRUE(top.SetParamNormalized(400, 0.5f));
    EXPECT_TRUE(top.SetParamValue(400, 0.5f));
    // One read and two writes; the name lookup is logged instead of counted.
    EXPECT_EQ(top.TakeIndexErrors(), 3u);
}

TEST(ModuleContainer, LinkedOwnParameterDrivesTheChildWithItsPosition)
{
    std::vector<ModuleParam> own;
    own.emplace_back("Drive", kLinear, 0.0f, 100.0f);
    Box<BigProbe57> box("", std::move(own));
    // The first argument numbers the own parameters, the second counts across the whole container.
    // Drive is therefore own 0 here, but index 57 for the setters.
    ASSERT_TRUE(box.SetParamLink(0, 23));

    // The link carries the position, not the plain value: 25 of 0..100 is 0.25, and that is what
    // child parameter 23 receives.
    box.SetParamValue(57, 25.0f);
    EXPECT_FLOAT_EQ(box.GetParamNormalized(57), 0.25f);
    EXPECT_FLOAT_EQ(box.GetParamNormalized(23), 0.25f);
    box.SetParamNormalized(57, 0.75f);
    EXPECT_FLOAT_EQ(box.GetParamNormalized(23), 0.75f);
    EXPECT_TRUE(box.GetChild<0>().IsParamDirty(23));

    // Re-linking replaces the list; links to itself or outside the container are refused.
    ASSERT_TRUE(box.SetParamLink(0, 24));
    box.SetParamNormalized(57, 0.1f);
    // The former target keeps its last value once the link is replaced.
    EXPECT_FLOAT_EQ(box.GetParamNormalized(23), 0.75f);
    EXPECT_FLOAT_EQ(box.GetParamNormalized(24), 0.1f);
    // Index 57 is Drive itself, 58 is one past the end, and own parameter 1 does not exist. None
    // of the refused calls may change the existing link, hence the count of 1.
    EXPECT_FALSE(box.SetParamLink(0, 57));
    EXPECT_FALSE(box.SetParamLink(0, 58));
    EXPECT_FALSE(box.SetParamLink(1, 3));
    EXPECT_EQ(box.GetParamLinks(0).count, 1u);
}

TEST(ModuleContainer, CyclicLinksEndInsteadOfRecursingForever)
{
    Box<Probe> box("", OwnParams(2));
    ASSERT_TRUE(box.SetParamLink(0, 3)); // own 0 (index 2) -> own 1 (index 3)
    ASSERT_TRUE(box.SetParamLink(1, 2)); // own 1 -> own 0
    // The write goes from 2 to 3 and back to 2, where it has to stop; endless recursion would
    // crash the test rather than fail a check.
    EXPECT_TRUE(box.SetParamNormalized(2, 0.5f));
    EXPECT_FLOAT_EQ(box.GetParamNormalized(3), 0.5f);
}

/// A preset-like container whose own "Freq" drives its child's parameter "B".
struct FilterLike : Box<Probe>
{
    // The link is made in the body, once the base has created both the child and the own
    // parameter.
    explicit FilterLike(std::string name) : Box<Probe>(std::move(name), {ModuleParam("Freq")}) { SetParamLink(0, 1); }
};

TEST(ModuleContainer, MappingSettersReachTheOwnerAndFollowLinks)
{
    std::vector<ModuleParam> outerOwn;
    outerOwn.emplace_back("LPFFreq");
    // The indices are First's A and B at 0 and 1, Inner's Gate A and B at 2 and 3, Inner's Freq at
    // 4 and LPFFreq at 5.
    Box<Probe, FilterLike> outer(kChildArgs, "Outer", std::move(outerOwn), std::string("First"), std::string("Inner"));
    ASSERT_EQ(outer.GetParamCount(), 6u);
    ASSERT_TRUE(outer.SetParamLink(0, 4)); // outer own "LPFFreq" -> inner own "Freq" (2 + 2)

    // Two links are followed in turn: 5 to 4 in the outer container, then Freq to the Gate's B,
    // index 3, inside Inner.
    outer.SetParamMapping(5, kExponential, 100.0f, 20000.0f, 6.0f);
    EXPECT_EQ(outer.GetOwnParam(0).GetKind(), kExponential);
    EXPECT_EQ(outer.GetChild<1>().GetOwnParam(0).GetMin(), 100.0f);
    const ModuleParam& innerChildB = outer.GetChild<1>().GetChild<0>().GetParam(1);
    EXPECT_EQ(innerChildB.GetKind(), kExponential) << "the mapping follows the links down";
    EXPECT_EQ(innerChildB.GetMax(), 20000.0f);

    // Values follow the same links as positions.
    outer.SetParamValue(5, 20000.0f);
    // 20000 is the top of the mapping, so the parameter two links down must stand at position 1.
    EXPECT_FLOAT_EQ(outer.GetChild<1>().GetChild<0>().GetParamNormalized(1), 1.0f);

    // Index 0 belongs to the first child, so the container must pass the call on; 16 steps from 0
    // end at 15.
    outer.SetParamStepped(0, 16, 0, 1);
    EXPECT_EQ(outer.GetChild<0>().GetParam(0).GetMax(), 15.0f);
    EXPECT_TRUE(outer.GetChild<0>().IsParamDirty(0));
    // Gives the first child's B the range of LPFFreq, which shows up as the copied kind, not the
    // exponential one.
    outer.SetParamRange(1, outer.GetOwnParam(0).GetMapper());
    EXPECT_EQ(outer.GetChild<0>().GetParam(1).GetKind(), ModuleParam::kKindCopied);
    EXPECT_EQ(NameOf(outer, 4), "Outer_Inner_Freq");
    EXPECT_EQ(NameOf(outer, 3), "Outer_Inner_Gate_B");
}

TEST(ModuleContainer, LifecycleRunsChildrenInTemplateOrderThenItself)
{
    struct Recording : Box<Probe, Probe>
    {
        Recording() : Box<Probe, Probe>(kChildArgs, "R", {}, std::string("One"), std::string("Two")) {}
        // Writes into the second child's log, so that one string shows the container's own step
        // coming after that child's.
        void SetUp(float, uint32_t block) override { GetChild<1>().log += "|Own.SetUp(" + std::to_string(block) + ")"; }
        // Halves the block size for the children, so the logs can tell the two apart: the children
        // get 64, the container's own SetUp 128.
        ProcessSpec MakeProcessSpec(float rate, uint32_t block) override { return ProcessSpec{block / 2, rate}; }
        void OnCleared() override { GetChild<1>().log += "|OnCleared"; }
    };
    Recording box;
    box.Initialize(96000.0f, 128);
    EXPECT_EQ(box.GetChild<0>().log, "SetUp(64)Update(1)");
    EXPECT_EQ(box.GetChild<1>().log, "SetUp(64)Update(1)|Own.SetUp(128)");
    EXPECT_TRUE(box.NeedsUpdate());
    // Emptied so that the checks below see only what Clear causes.
    box.GetChild<0>().log.clear();
    box.GetChild<1>().log.clear();
    box.Clear();
    EXPECT_EQ(box.GetChild<0>().log, "Clear");
    EXPECT_EQ(box.GetChild<1>().log, "Clear|OnCleared");
}

TEST(ModuleContainer, SetAllParamsDirtyTouchesOwnParametersOnly)
{
    Box<Probe> box("", OwnParams(1));
    box.SetParamNormalized(0, 0.5f);
    // With two child parameters in front, index 2 is the container's own one. Both are dirty
    // before the call, and only this one may be cleared.
    box.SetParamNormalized(2, 0.5f);
    box.SetAllParamsDirty(false);
    EXPECT_FALSE(box.OwnParams().IsDirty(0));
    EXPECT_TRUE(box.GetChild<0>().IsParamDirty(0));
}

} // namespace
