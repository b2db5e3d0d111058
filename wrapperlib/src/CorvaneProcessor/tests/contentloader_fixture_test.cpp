// Whole descriptions from files: the fixture instrument (every structural feature at once) and
// the instrument's own description, checked against the render tool's default set and, when it
// was built, against the parameters of the real processor library.

#include "helpers/HammerCoreInTree.h"
#include "helpers/DescriptionFixture.h"
#include "jucecorvanelib/src/graphics/tests/helpers/SourceResources.h"

#include "basictools/library/SharedLibrary.h"
#include "processor/interface/ProcessorBoundary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{
using namespace Corvane::WrapperLib::DescriptionTesting;

const std::string kFixtures = std::string(TESSARO_TEST_DATA_DIR) + "/descriptions/";

/// One load per file and process (the loader reads a path once); later calls give the same table.
const LoadResult& LoadOnce(const std::string& path)
{
    static std::map<std::string, LoadResult> loaded;
    auto found = loaded.find(path);
    if (found == loaded.end())
    {
        LoadResult result;
        const int32_t instrument = NextInstrumentId();
        ContentLoader loader(instrument, true, {"None", "Keyboard"});
        result.mState = loader.Load(path, nullptr);
        result.mError = loader.GetErrorMessage();
        result.mTable = &InstrumentParamDescArray::GetInstance().Get(static_cast<uint32_t>(instrument));
        result.mPath = path;
        found = loaded.emplace(path, result).first;
    }
    return found->second;
}

TEST(FixtureDescription, LoadsWithEveryFeature)
{
    const LoadResult& result = LoadOnce(kFixtures + "fixture_synth.xml");
    ASSERT_TRUE(result.Loaded()) << result.mError;

    // 16 declared host parameters: 2 mandatory, 2 plain, 2 x 3 in blocks, 2 in the active
    // conditional block, 1 versioned, 2 from the included file, 1 meter.
    EXPECT_EQ(result.mTable->GetNbVstParams(), 16 + kReservedHost + kMidiCCHelpers);
    EXPECT_EQ(result.mTable->GetNbInternalParams(), 2 + kReservedInternal);
    EXPECT_EQ(result.mTable->GetGeneratedVersion(), "2.1.0.42");
    EXPECT_EQ(ProcessorDescriptors::GetInstance().Find("FixtureSynth").mType, "x64/fixturesynth.so");

    // Constants, one of them from an included file.
    EXPECT_NEAR(result.Param("Master Volume")
                    .mMapping.NormalizedToValue(result.Param("Master Volume").mDefaultValue.GetFloat()),
                -6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(result.Param("Master Volume").mMapping.GetMin(), -60.0f);
    // Blocks and generated items.
    EXPECT_EQ(result.Param("Osc2_Wave").mItemList, result.Param("Osc1_Wave").mItemList);
    EXPECT_EQ(result.Param("Osc2_Wave").mDisplayName, "Oscillator 2 Wave");
    EXPECT_FLOAT_EQ(result.Param("Osc1_Octave").mDefaultValue.GetFloat(), 0.5f);
    EXPECT_EQ(result.Param("Osc1_Octave").GetItemList().texts.front(), "-2");
    EXPECT_EQ(result.Param("Voice Mode").GetItemList().processorValues, (std::vector<int32_t>{0, 4}));
    // The conditional blocks.
    EXPECT_EQ(result.Param("Filter_Cutoff").mProcessorParamName, "Flt_Cutoff");
    EXPECT_FALSE(result.Has("Chorus Mix"));
    // The mapping table and the versioned mappings.
    EXPECT_TRUE(result.Param("Filter_Curve").mMapping.IsAbsolute());
    const ParamDescriptor& drive = result.Param("Drive");
    ASSERT_EQ(drive.mVersionedMappings.size(), 2u);
    EXPECT_EQ(drive.mVersionedMappings[1].mMajor, 2);
    EXPECT_FLOAT_EQ(drive.mMapping.GetMax(), 20.0f);
    // The included parameter file with its constants, its list and its block.
    EXPECT_EQ(result.Param("Fx2_Mix").mParentGroupName, "Effects");
    EXPECT_EQ(result.Param("Fx2_Mix").mGroupName, "Slot 2");
    EXPECT_EQ(result.Param("Editor Page").GetItemList().texts, (std::vector<std::string>{"Main", "Effects"}));
    EXPECT_EQ(result.Param("Scratch").mDefaultValue, ParamValue("\x01\x02\x03\x04", 4));
    EXPECT_EQ(result.Param("Output Meter").mHostFlags, HostFlags::kMeterValue);
    // The reserved "MIDI Controller" parameter takes the controller type names.
    EXPECT_EQ(result.Param("MIDI Controller").GetItemList().texts,
              (std::vector<std::string>{"None", "Keyboard"}));
}

// ---- The instrument's own description -----------------------------------------------------------------

const LoadResult& Instrument()
{
    return LoadOnce(SourceResources() + "/" + "strikefront.xml");
}

/// The processor parameter name of every transmitted descriptor.
std::map<std::string, const ParamDescriptor*> ProcessorNames(const InstrumentParamDesc& table)
{
    std::map<std::string, const ParamDescriptor*> names;
    for (const auto* list : {&table.GetVstParamDescriptors(), &table.GetInternalParamDescriptors()})
        for (const ParamDescriptor& descriptor : *list)
            if (descriptor.mTransmission != kNotTransmitted && !descriptor.mProcessorParamName.empty())
                names.emplace(descriptor.mProcessorParamName, &descriptor);
    return names;
}

TEST(InstrumentDescription, Loads)
{
    const LoadResult& result = Instrument();
    ASSERT_TRUE(result.Loaded()) << result.mError;
    EXPECT_EQ(result.mTable->GetGeneratedVersion(), "3.3.4.6366");
    EXPECT_GT(result.mTable->GetNbVstParams(), kReservedHost + kMidiCCHelpers);
    EXPECT_EQ(ProcessorDescriptors::GetInstance().Find("HammerCore").mType, "./hammerCore.so");

    // The MIDI controllers reach the engine: pitch bend and the pedals are bound to their
    // controller numbers and drive the engine's own parameters.
    const ParamDescriptor& sustain = result.Param("VST3_CtrlSustainOnOff");
    EXPECT_EQ(sustain.mProcessorParamName, "Orro_SUSTAIN_PEDAL");
    EXPECT_EQ(result.mTable->GetMidiControllerParam(64, 17),
              result.mTable->GetParamIdxFromName("VST3_CtrlSustainOnOff"));
    EXPECT_EQ(result.Param("VST3_PitchBend").mProcessorParamName, "Orro_PITCH_BEND");
    EXPECT_FLOAT_EQ(result.Param("VST3_PitchBend").mDefaultValue.GetFloat(), 0.5f);

    // A fresh instrument plays in tune, at a sensible level.
    const auto plain = [&](const std::string& name)
    {
        const ParamDescriptor& d = result.Param(name);
        return d.mMapping.NormalizedToValue(d.mDefaultValue.GetFloat());
    };
    EXPECT_NEAR(plain("Pitch Center"), 440.0f, 1e-3f);
    EXPECT_EQ(result.Param("Pitch Transpose").GetItemList().texts[12], "0");
    EXPECT_FLOAT_EQ(result.Param("Pitch Transpose").mDefaultValue.GetFloat(), 0.5f);
    EXPECT_NEAR(plain("Master Volume"), -3.0f, 1e-3f);
    EXPECT_NEAR(plain("Orro_VOLUME"), 0.0f, 1e-3f);
    EXPECT_NEAR(plain("Synth_Master_Volume"), 0.0f, 1e-3f);
}

TEST(InstrumentDescription, DefaultsMatchTheRenderToolsDefaultSet)
{
    const LoadResult& result = Instrument();
    ASSERT_TRUE(result.Loaded()) << result.mError;
    const std::map<std::string, const ParamDescriptor*> names = ProcessorNames(*result.mTable);

    std::ifstream file(SourceResources() + "/" + "hammerCore.defaults.txt");
    ASSERT_TRUE(file.is_open());
    std::string line;
    int entries = 0;
    while (std::getline(file, line))
    {
        line = line.substr(0, line.find('#'));
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(' ') + 1);
        const float value = std::stof(line.substr(equals + 1));
        const auto found = names.find(name);
        ASSERT_NE(found, names.end()) << name << " is not in the description";
        ASSERT_TRUE(found->second->mDefaultValue.IsFloat()) << name;
        EXPECT_NEAR(found->second->mDefaultValue.GetFloat(), value, 1e-5f) << name;
        ++entries;
    }
    EXPECT_GT(entries, 50);
}

/// The parameter names of a processor library, read as the plug-in reads them.
std::vector<std::string> ReadProcessorParameterNames(const std::string& libraryPath, std::string& error)
{
    using namespace Corvane::Processor;
    struct SilentHandler final : IProcessorHandler
    {
        void LogMessage(const char*, int32_t) override {}
        void DumpData(const void*, uint64_t) override {}
    };

    std::vector<std::string> names;
    SharedLibrary library;
    if (!library.LoadLib(libraryPath))
    {
        error = library.GetErrorText();
        return names;
    }
    const auto entry =
        reinterpret_cast<GetProcessorFactoryFunction>(library.GetSymbol(kGetProcessorFactoryName));
    IProcessorFactory* factory = entry ? entry() : nullptr;
    IProcessor* processor = factory ? factory->CreateProcessor() : nullptr;
    if (!processor)
    {
        error = "no processor from " + libraryPath;
        delete factory;
        return names;
    }
    SilentHandler handler;
    processor->SetHandler(&handler);
    const int32_t count = processor->GetInfo() ? processor->GetInfo()->mParameterNumber : 0;
    for (int32_t index = 0; index < count; ++index)
    {
        ParamInfo info;
        int32_t id = -1;
        if (processor->GetParamIdAndName(static_cast<uint32_t>(index), &id, &info))
            names.emplace_back(info.name);
    }
    processor->Terminate();
    delete processor;
    delete factory;
    return names;
}

TEST(InstrumentDescription, BindsTheProcessorParametersByName)
{
#ifndef TESSARO_HAMMERCORE_LIBRARY
    TESSARO_SKIP_WITHOUT_HAMMERCORE();
#else
    const LoadResult& result = Instrument();
    ASSERT_TRUE(result.Loaded()) << result.mError;
    std::string error;
    const std::vector<std::string> processorNames =
        ReadProcessorParameterNames(TESSARO_HAMMERCORE_LIBRARY, error);
    ASSERT_EQ(processorNames.size(), 370u) << error;

    // Every parameter the description sends to the processor exists there. The reserved
    // polyphony parameters go to every main processor; this one has no use for them.
    const std::set<std::string> known(processorNames.begin(), processorNames.end());
    const std::map<std::string, const ParamDescriptor*> bound = ProcessorNames(*result.mTable);
    const std::set<std::string> reservedForAnyProcessor = {"PolyLimiter", "PolyBudget", "PolyMaxAllowedCPU"};
    for (const auto& [name, descriptor] : bound)
    {
        if (!reservedForAnyProcessor.count(name))
        {
            EXPECT_TRUE(known.count(name))
                << descriptor->mName << " names the unknown processor parameter " << name;
        }
    }

    // Every processor parameter is bound, except the two MIDI inputs that the processor only
    // stores: pitch bend and the sustain pedal go to the engine's own parameters instead.
    const std::set<std::string> storedOnly = {"VST3_PitchBend", "VST3_CtrlSustainOnOff"};
    for (const std::string& name : processorNames)
    {
        if (!storedOnly.count(name))
        {
            EXPECT_TRUE(bound.count(name)) << "processor parameter " << name << " has no descriptor";
        }
    }
#endif
}

} // namespace
