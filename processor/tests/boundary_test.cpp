#include "processor/interface/ProcessorBoundary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using namespace Corvane::Processor;

/// A minimal generation-9 processor with a fixed number of parameters.
class FakeProcessor : public IProcessor_V9
{
public:
    static constexpr int32_t kParams = 3;

    FakeProcessor() : IProcessor_V9(MakeInfo()) {}

    static Info_V6* MakeInfo()
    {
        auto* info = new Info_V6();
        info->mVersion = 9;
        info->mMinSampleRate = 44100.0f;
        info->mMaxSampleRate = 192000.0f;
        return info;
    }

    Info* GetInfo() override { return mInfoRecord; }
    bool ProcessGen1(CorvaneProcessData*) override { return false; }
    bool SetSampleRate(const float*) override { return true; }
    bool GetParamValue(uint32_t, float* value) override
    {
        *value = 0.5f;
        return true;
    }
    bool SetParamValue(uint32_t, float) override { return true; }
    bool GetParamInfo(uint32_t index, ParamInfo* info) override
    {
        if (index >= static_cast<uint32_t>(kParams))
            return false;
        std::snprintf(info->name, sizeof info->name, "P%u", index);
        return true;
    }
    int32_t GetParamCount() override { return kParams; }
    bool ProcessGen6(CorvaneProcessData*) override { return false; }
    bool IsLoading() override { return false; }
    void Idle() override {}
    bool Process(CorvaneProcessData*) override { return true; }
    Info_V6* GetInfoRecordV6() override { return static_cast<Info_V6*>(mInfoRecord); }
    int32_t GetProcessingLatency() override { return 7; }
};

class FakeFactory : public ProcessorFactoryBase
{
public:
    FakeFactory() : ProcessorFactoryBase("3.3.4.6366", "Corvane", "Tessaro3") {}
    int32_t GetInterfaceVersion() override { return kNewestInterfaceVersion; }
    IProcessor* CreateProcessor() override { return new FakeProcessor(); }
};

template <typename T>
T ReadAt(const void* object, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof value);
    return value;
}

TEST(ProcessorBoundary, FactoryTextsSitAtTheirFixedOffsets)
{
    IProcessorFactory* factory = new FakeFactory();
    const char* bytes = reinterpret_cast<const char*>(factory);
    EXPECT_STREQ(bytes + 8, "3.3.4.6366");
    EXPECT_STREQ(bytes + 264, "Corvane");
    EXPECT_STREQ(bytes + 520, "Tessaro3");
    EXPECT_STREQ(GetFactoryProductText(*factory), "Tessaro3");
    EXPECT_EQ(factory->GetInterfaceVersion(), 9);
    IProcessor* processor = factory->CreateProcessor();
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(processor) % 16, 0u);
    delete processor;
    delete factory;
}

TEST(ProcessorBoundary, LongTextsAreCutToTheirFields)
{
    const std::string longText(400, 'x');
    struct Factory : ProcessorFactoryBase
    {
        explicit Factory(const char* text) : ProcessorFactoryBase(text, text, text) {}
        int32_t GetInterfaceVersion() override { return 9; }
        IProcessor* CreateProcessor() override { return nullptr; }
    } factory(longText.c_str());
    EXPECT_EQ(std::strlen(factory.mVersionText), 255u);
    EXPECT_EQ(std::strlen(factory.mVendorText), 255u);
}

TEST(ProcessorBoundary, ObjectPrefixHoldsTheLegacyRecordsAndTheDescription)
{
    FakeProcessor processor;
    const void* object = &processor;
    // Legacy description of generation 3 at byte 8.
    EXPECT_EQ(ReadAt<int32_t>(object, 8 + 0), 0);
    EXPECT_EQ(ReadAt<int32_t>(object, 8 + 4), 2);
    EXPECT_EQ(ReadAt<int32_t>(object, 8 + 8), 0);
    EXPECT_EQ(ReadAt<int32_t>(object, 8 + 12), 2);
    EXPECT_EQ(ReadAt<int32_t>(object, 8 + 16), 44);
    EXPECT_EQ(ReadAt<int32_t>(object, 8 + 20), 3);
    EXPECT_EQ(ReadAt<void*>(object, 32), nullptr);
    EXPECT_EQ(ReadAt<int32_t>(object, 40 + 20), 4);
    EXPECT_EQ(ReadAt<int32_t>(object, 40 + 24), 0);
    EXPECT_EQ(ReadAt<int32_t>(object, 72 + 16), 44);
    EXPECT_EQ(ReadAt<int32_t>(object, 72 + 20), 5);
    EXPECT_EQ(ReadAt<uint8_t>(object, 72 + 28), 0);

    // The description object at byte 104; GetInfo is its Info part, 8 bytes in.
    auto* description = ReadAt<Info_V5*>(object, 104);
    ASSERT_EQ(description, processor.GetInfoRecord());
    EXPECT_EQ(reinterpret_cast<char*>(processor.GetInfo()), reinterpret_cast<char*>(description) + 8);
    const Info* info = processor.GetInfo();
    EXPECT_EQ(ReadAt<int32_t>(info, 20), 9) << "mVersion";
    EXPECT_EQ(ReadAt<int32_t>(info, 16), 44) << "mBlockSize before set-up";
    EXPECT_EQ(ReadAt<float>(info, 40), 44100.0f);
    EXPECT_EQ(ReadAt<float>(info, 44), 192000.0f);
    EXPECT_EQ(processor.GetInfoVersion(), 9);
}

TEST(ProcessorBoundary, DefaultOperationsOfTheBases)
{
    struct Handler : IProcessorHandler
    {
        void LogMessage(const char*, int32_t) override {}
        void DumpData(const void*, uint64_t) override {}
    } handler;
    FakeProcessor processor;
    ASSERT_TRUE(processor.SetHandler(&handler));
    EXPECT_EQ(processor.mHandler, &handler);
    EXPECT_EQ(processor.GetInfo()->mParameterNumber, 3);
    EXPECT_EQ(processor.mInfoGen3.mParameterNumber, 3);
    EXPECT_EQ(processor.mInfoGen4.mParameterNumber, 3);
    EXPECT_EQ(processor.mInfoGen5.mParameterNumber, 3);

    // Id and name: the id is the index; an index at or above the count leaves both untouched.
    ParamInfo info;
    int32_t id = -1;
    ASSERT_TRUE(processor.GetParamIdAndName(2, &id, &info));
    EXPECT_EQ(id, 2);
    EXPECT_STREQ(info.name, "P2");
    ParamInfo untouched;
    id = -1;
    EXPECT_FALSE(processor.GetParamIdAndName(3, &id, &untouched));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(untouched.name[0], '\0');
    EXPECT_EQ(untouched.secondValue, 1.0f);
    EXPECT_EQ(untouched.kind, ParamInfo::kKindValue);

    // The host writes its block size back into the description; the latency follows it.
    processor.GetInfoRecordV6()->mBlockSize = 64;
    EXPECT_EQ(processor.GetLatencySamples(), 64 + 7);
    EXPECT_EQ(processor.GetInternalBlockSize(48000.0f), 44u) << "the generation-3 record's size by default";

    ParamPacket* params = reinterpret_cast<ParamPacket*>(&processor);
    int32_t count = 5;
    EXPECT_TRUE(processor.GetOutputParamChanges(&params, &count));
    EXPECT_EQ(params, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(processor.PushMidiEvent(nullptr));
    EXPECT_FALSE(processor.ProcessGen2(nullptr));
    EXPECT_FALSE(processor.Reserved20());
    EXPECT_TRUE(processor.Reserved5());
    EXPECT_TRUE(processor.Terminate());
}

TEST(ProcessorBoundary, FreshPacketsAndRecordsHoldTheHostDefaults)
{
    const ParamPacket param;
    EXPECT_EQ(param.index, 0xFFFFFFFFu);
    EXPECT_EQ(param.value, 0.0f);
    const DataPacket data;
    EXPECT_EQ(data.index, 0xFFFFFFFFu);
    EXPECT_EQ(data.size, 0u);
    EXPECT_EQ(data.data, nullptr);
    const MidiPacket midi;
    EXPECT_EQ(midi.length, 3u);
    const CorvaneProcessData process;
    EXPECT_EQ(process.transport.tempo, 120.0f);
    const Info_V6 info;
    EXPECT_EQ(info.mMinSampleRate, 44100.0f);
    EXPECT_EQ(info.mMaxSampleRate, 384000.0f);
}

#if defined(__GNUC__) && !defined(_MSC_VER)
/// Itanium ABI: a pointer to a virtual member holds 1 + the byte offset of its table entry.
template <typename F>
std::ptrdiff_t TableEntry(F member)
{
    struct Representation
    {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(F) == sizeof(Representation));
    Representation raw;
    std::memcpy(&raw, &member, sizeof raw);
    return (raw.pointer - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(ProcessorBoundary, OperationsKeepTheirContractOrderInTheTable)
{
    // Slots 0..12 sit at their own index; the destructor (slot 13) takes two entries, so
    // every later slot sits one entry further down.
    EXPECT_EQ(TableEntry(&IProcessor::GetInfo), 0);
    EXPECT_EQ(TableEntry(&IProcessor::ProcessGen1), 1);
    EXPECT_EQ(TableEntry(&IProcessor::SetSampleRate), 2);
    EXPECT_EQ(TableEntry(&IProcessor::SetHandler), 3);
    EXPECT_EQ(TableEntry(&IProcessor::Terminate), 4);
    EXPECT_EQ(TableEntry(&IProcessor::GetParamValue), 7);
    EXPECT_EQ(TableEntry(&IProcessor::SetParamValue), 8);
    EXPECT_EQ(TableEntry(&IProcessor::SetParamData), 10);
    EXPECT_EQ(TableEntry(&IProcessor::GetParamIdAndName), 12);
    EXPECT_EQ(TableEntry(&IProcessor_V2::GetInfoVersion), 14 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V2::PushMidiEvent), 17 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V2::ClearEventQueues), 21 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V2::GetOutputParamChanges), 23 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V2::GetInternalBlockSize), 26 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V2::GetProcessingLatency), 30 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V6::ProcessGen6), 31 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V6::GetInfoRecord), 34 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V7::IsLoading), 35 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V7::Idle), 36 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V8::Process), 37 + 1);
    EXPECT_EQ(TableEntry(&IProcessor_V9::GetInfoRecordV6), 38 + 1);

    EXPECT_EQ(TableEntry(&IProcessorFactory::GetInterfaceVersion), 0);
    EXPECT_EQ(TableEntry(&IProcessorFactory::CreateProcessor), 1);
    EXPECT_EQ(TableEntry(&IProcessorHandler::LogMessage), 0);
    EXPECT_EQ(TableEntry(&IProcessorHandler::DumpData), 1);
}
#endif

} // namespace
