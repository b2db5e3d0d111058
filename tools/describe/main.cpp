// tessaro-describe: reads an instrument description the way the plug-in does and prints its
// tables: processors, host and internal parameters with their mappings and flags, the blocks
// they were generated from, the named item lists and the custom mapping tables.
//
//   tessaro-describe [--no-processors] [--reserved] [--show LIST] [--log-conf FILE] DESCRIPTION.xml
//
// LIST is a comma-separated choice of processors, params, blocks, items, mappings (default all).
// The exit code is 0 when the description loads, 1 when it does not (the error is printed),
// 2 for a usage error.

#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;

constexpr int32_t kInstrumentId = 1;

/// What the description itself declared: the parameters of each section (the rest are the
/// reserved ones) and the block instance each parameter came from.
struct DeclaredContent
{
    struct BlockInstance
    {
        std::string mDisplay;
        std::string mParentGroup;
        std::string mGroup;
        size_t mParameters = 0;
    };

    size_t mDeclaredHost = 0;
    size_t mDeclaredInternal = 0;
    std::map<std::string, BlockInstance> mBlocks;
};

class RecordingHelper : public SectionParsingHelper
{
public:
    RecordingHelper(DeclaredContent& record, InstrumentParamDesc& table, bool vstSection, bool readProcessors,
                    bool assignable, bool midiByDefault)
        : SectionParsingHelper(table, vstSection, readProcessors, assignable, midiByDefault), mRecord(record)
    {
    }

    void OnParameterRead(const ParamDescriptor&, const XmlNode*, const BlockContext& block) override
    {
        (IsVstSection() ? mRecord.mDeclaredHost : mRecord.mDeclaredInternal)++;
        if (block.mNamePrefix.empty())
            return;
        DeclaredContent::BlockInstance& instance = mRecord.mBlocks[block.mNamePrefix];
        instance.mDisplay = block.mDisplayPrefix;
        instance.mParentGroup = block.mParentGroup;
        instance.mGroup = block.mGroup;
        ++instance.mParameters;
    }

private:
    DeclaredContent& mRecord;
};

class Loader : public ContentLoader
{
public:
    explicit Loader(bool readProcessors) : ContentLoader(kInstrumentId, readProcessors, {}) {}

    std::unique_ptr<SectionParsingHelper> CreateParametersParsingHelper(InstrumentParamDesc& table,
                                                                        bool vstSection, bool readProcessors,
                                                                        bool assignable,
                                                                        bool midiByDefault) override
    {
        return std::make_unique<RecordingHelper>(mRecord, table, vstSection, readProcessors, assignable,
                                                 midiByDefault);
    }

    DeclaredContent mRecord;
};

const char* MappingName(const MappingTools::PotardMapper& mapper)
{
    static constexpr const char* kNames[] = {"linear",
                                             "reverse",
                                             "X",
                                             "InvX",
                                             "Exp",
                                             "BipolarExp",
                                             "BipolarX",
                                             "BipolarVariableCenterInvPow",
                                             "EnveloppeTime",
                                             "MixerTime",
                                             "VuMeter",
                                             "Harmonic",
                                             "PiecewiseLinear",
                                             "Inverse",
                                             "StToFreq",
                                             "table"};
    const size_t index = mapper.GetMappingStorage().index();
    return index < std::size(kNames) ? kNames[index] : "?";
}

std::string DescribeMapping(const MappingTools::PotardMapper& mapper)
{
    std::ostringstream text;
    text << MappingName(mapper);
    const float order = mapper.GetMapping().GetOrder();
    if (order != 0.0f && order != 1.0f)
        text << "(" << order << ")";
    if (!mapper.IsAbsolute())
        text << " " << mapper.GetMin() << ".." << mapper.GetMax();
    if (mapper.GetPrecision() >= 0)
        text << " p" << mapper.GetPrecision();
    if (mapper.IsReverse())
        text << " flipped";
    return text.str();
}

std::string DescribeFlags(const ParamDescriptor& descriptor)
{
    static constexpr std::pair<unsigned, const char*> kFlags[] = {
        {kFlagSavedInState, "state"},
        {kFlagSavedInPreset, "preset"},
        {kFlagSavedInPrefFile, "pref"},
        {kFlagNotSetModified, "notmod"},
        {kFlagIgnoreOnLoad, "ignoreload"},
        {kFlagAudioSampleObject, "sample"},
        {kFlagAudioSamplePath, "samplepath"},
        {kFlagResetOnLoad, "resetload"},
        {kFlagVariableSize, "varsize"},
        {kFlagOptimizeSave, "optsave"},
        {kFlagOptimizeLoad, "optload"},
        {kFlagHideOnMono, "hidemono"},
        {kFlagHistoryIgnoreFromUI, "nohistui"},
        {kFlagHistoryIgnoreFromProcessor, "nohistproc"},
        {kFlagSavedInPresetIfUserChangeMacro, "macropreset"},
        {kFlagMidiAssignable, "midi"},
        {kFlagRealtimeMidi, "rtmidi"},
        {kFlagParamTransferTarget, "transfer"},
    };
    std::vector<std::string> names;
    for (const auto& [flag, name] : kFlags)
        if (descriptor.HasFlag(flag))
            names.emplace_back(name);
    return stlutils::join(",", names.begin(), names.end());
}

std::string DescribeDefault(const ParamDescriptor& descriptor)
{
    std::ostringstream text;
    if (descriptor.mDefaultValue.IsFloat())
    {
        const float value = descriptor.mDefaultValue.GetFloat();
        text << value;
        if (!descriptor.mDiscrete)
            text << " (" << descriptor.mMapping.NormalizedToValue(value) << descriptor.mUnit << ")";
    }
    else
        text << "data[" << descriptor.mDefaultValue.GetSize() << "]";
    return text.str();
}

std::string DescribeItems(const ItemList& list, size_t limit = 6)
{
    std::ostringstream text;
    for (size_t i = 0; i < list.texts.size() && i < limit; ++i)
    {
        text << (i ? ", " : "") << list.texts[i];
        // Lists built in code (the reserved parameters) may carry texts only.
        if (i < list.processorValues.size())
            text << "=" << list.processorValues[i];
    }
    if (list.texts.size() > limit)
        text << ", ... (" << list.texts.size() << ")";
    return text.str();
}

const char* TransmissionName(int32_t transmission)
{
    switch (transmission)
    {
    case kTransmitToMainProcessor:
        return "proc";
    case kTransmitToPreProcessor:
        return "preproc";
    case kTransmitToBoth:
        return "both";
    default:
        return "none";
    }
}

void PrintParameters(const std::deque<ParamDescriptor>& list, bool internal, size_t declared,
                     bool withReserved)
{
    std::cout << (internal ? "== Internal parameters: " : "== Host parameters: ") << declared << " declared, "
              << list.size() - declared << " reserved\n";
    const size_t shown = withReserved ? list.size() : std::min(declared, list.size());
    for (size_t index = 0; index < shown; ++index)
    {
        const ParamDescriptor& d = list[index];
        std::cout << std::setw(5) << index << "  " << d.mName;
        if (d.mDisplayName != d.mName)
            std::cout << "  \"" << d.mDisplayName << "\"";
        std::cout << "\n       ";
        if (!d.mParentGroupName.empty() || !d.mGroupName.empty())
            std::cout << "group " << d.mParentGroupName << "/" << d.mGroupName << "  ";
        std::cout << "host 0x" << std::hex << d.mHostFlags << std::dec << "  flags " << DescribeFlags(d)
                  << "  to " << TransmissionName(d.mTransmission);
        if (d.mTransmission != kNotTransmitted && d.mProcessorParamName != d.mName)
            std::cout << " as " << d.mProcessorParamName;
        std::cout << "\n       default " << DescribeDefault(d);
        if (d.mDiscrete)
            std::cout << "  items " << DescribeItems(d.GetItemList());
        else if (d.mDefaultValue.IsFloat())
            std::cout << "  mapping " << DescribeMapping(d.mMapping);
        for (const VersionedMapping& version : d.mVersionedMappings)
            std::cout << "\n       from " << version.mMajor << "." << version.mMinor << "." << version.mBugfix
                      << ": "
                      << (version.mItemList ? "items " + DescribeItems(*version.mItemList)
                                            : "mapping " + DescribeMapping(version.mMapper));
        std::cout << "\n";
    }
    if (shown < list.size())
        std::cout << "       (" << list.size() - shown << " reserved parameters, --reserved lists them)\n";
}

int Usage()
{
    std::cerr
        << "usage: tessaro-describe [--no-processors] [--reserved] [--show processors,params,blocks,items,"
           "mappings] [--log-conf FILE] DESCRIPTION.xml\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    bool readProcessors = true;
    bool withReserved = false;
    std::set<std::string> show{"processors", "params", "blocks", "items", "mappings"};
    std::string logConf;
    std::string path;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--no-processors")
            readProcessors = false;
        else if (argument == "--reserved")
            withReserved = true;
        else if (argument == "--show" && i + 1 < argc)
        {
            const std::vector<std::string> parts = SplitString(argv[++i], ",");
            show = std::set<std::string>(parts.begin(), parts.end());
        }
        else if (argument == "--log-conf" && i + 1 < argc)
            logConf = argv[++i];
        else if (!argument.empty() && argument[0] != '-' && path.empty())
            path = argument;
        else
            return Usage();
    }
    if (path.empty())
        return Usage();

    if (!logConf.empty())
    {
        std::lock_guard<std::mutex> lock(CLog::GetInstance().GetMutex());
        CLog::GetInstance().InitLog(logConf, "", true);
    }

    Loader loader(readProcessors);
    const int state = loader.Load(path, nullptr);
    if (state != MultiThreadLoader::kLoaded)
    {
        std::cerr << "tessaro-describe: " << path << " does not load:\n" << loader.GetErrorMessage() << "\n";
        return 1;
    }

    const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Get(kInstrumentId);
    const InstrumentParamDesc::Version& version = table.GetDescriptionVersion();
    std::cout << "== Description " << path << "\nversion " << int(version.mMajor) << "."
              << int(version.mMinor) << "." << int(version.mBugfix);
    if (!table.GetGeneratedVersion().empty())
        std::cout << " (generated " << table.GetGeneratedVersion() << ")";
    std::cout << "\nmain processor " << loader.GetMainProcessorName() << "\n";

    if (show.count("processors"))
    {
        std::cout << "== Processors\n";
        const ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
        for (size_t i = 0; i < processors.GetCount(); ++i)
        {
            const ProcessorDescriptor& processor = processors.GetByIndex(i);
            std::cout << std::setw(5) << processor.mId << "  " << processor.mName << "  " << processor.mType
                      << (processor.mIsMain ? "  main" : "") << "\n";
        }
    }
    if (show.count("params"))
    {
        PrintParameters(table.GetVstParamDescriptors(), false, loader.mRecord.mDeclaredHost, withReserved);
        PrintParameters(table.GetInternalParamDescriptors(), true, loader.mRecord.mDeclaredInternal,
                        withReserved);
    }
    if (show.count("blocks"))
    {
        std::cout << "== Block instances: " << loader.mRecord.mBlocks.size() << "\n";
        for (const auto& [prefix, instance] : loader.mRecord.mBlocks)
        {
            std::cout << "       " << prefix << "  \"" << instance.mDisplay << "\"  group "
                      << instance.mParentGroup << "/" << instance.mGroup << "  " << instance.mParameters
                      << " parameters\n";
        }
    }
    if (show.count("items"))
    {
        const auto& registry = loader.GetContext().mItemLists;
        std::cout << "== Item lists: " << registry.size() << "\n";
        std::map<std::string, const ItemList*> sorted(registry.begin(), registry.end());
        for (const auto& [name, list] : sorted)
            std::cout << "       " << name << ": " << DescribeItems(*list) << "\n";
    }
    if (show.count("mappings"))
    {
        const std::vector<std::string>& names = loader.GetContext().mMappingTableNames;
        std::cout << "== Mapping tables: " << names.size() << "\n";
        for (const std::string& name : names)
            if (const MappingTools::IPotardMappingCustom* mapping = table.FindMappingTable(name))
                std::cout << "       " << name << ": " << mapping->GetMin() << ".." << mapping->GetMax()
                          << "\n";
    }
    return 0;
}
