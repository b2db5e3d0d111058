// The NKS vendor channel: the host's property requests answered from the tables, and messages
// to a VST3 host interface or through a VST2 host callback.

#include "wrapperlib/src/VST3/nks/NKSHostNotifier.h"
#include "wrapperlib/src/VST3/nks/NksInterfaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace Corvane::WrapperLib;

int32_t Index(uint32_t selector, uint32_t property)
{
    return static_cast<int32_t>((selector << 16) | property);
}

TEST(NksHostNotifier, HandleVendorSpecificFollowsItsTables)
{
    const NKSHostNotifier notifier;
    struct ReadCase
    {
        uint32_t property;
        intptr_t answer;
        size_t size;
        uint64_t value;
    };
    for (const ReadCase& c : {ReadCase{12, 1, 4, 3}, ReadCase{13, 1, 4, 0}, ReadCase{22, 0, 0, 0}, ReadCase{28, 1, 1, 1},
                              ReadCase{32, 1, 8, 2}, ReadCase{14, 0, 0, 0}})
    {
        SCOPED_TRACE(c.property);
        uint8_t memory[16];
        std::memset(memory, 0xEE, sizeof(memory));
        EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x4E49, c.property), 0, memory), c.answer);
        uint64_t value = 0;
        std::memcpy(&value, memory, c.size);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(memory[c.size], 0xEE) << "no byte written past the value";
    }
    EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x4E49, 12), 0, nullptr), 0);

    struct DescribeCase
    {
        uint32_t property;
        uint64_t size;
        uint8_t writable;
    };
    for (const DescribeCase& c : {DescribeCase{12, 4, 0}, DescribeCase{13, 4, 1}, DescribeCase{22, 1, 0},
                                  DescribeCase{28, 1, 0}, DescribeCase{32, 8, 1}})
    {
        SCOPED_TRACE(c.property);
        uint8_t memory[9] = {};
        EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x4E69, c.property), 0, memory), 1);
        uint64_t size = 0;
        std::memcpy(&size, memory, sizeof(size));
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(memory[8], c.writable);
        EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x4E69, c.property), 0, nullptr), 1) << "null still answers";
    }

    int32_t mode = 2;
    uint64_t version = 1234;
    testing::internal::CaptureStdout();
    EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x6E69, 13), 2, &mode), 0) << "value argument must be 4";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x6E69, 13), 4, &mode), 1);
    mode = 1;
    EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x6E69, 13), 4, &mode), 1);
    mode = 7;
    EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x6E69, 13), 4, &mode), 1);
    EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x6E69, 32), 8, &version), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Set the plugin to compact view\nSet the plugin to big view\nSet the plugin to not embedded view\n"
              "Current host version is: 1234\n");
    EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x6E69, 12), 4, &mode), 0) << "read-only";
    EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x6E69, 32), 8, nullptr), 0);
    EXPECT_EQ(notifier.HandleVendorSpecific(Index(0x1234, 12), 0, &mode), 0) << "unknown selector";
}

/// A VST3 host's NKS interface that records what it is sent.
class RecordingHost : public NKSHostInterface
{
public:
    struct Call
    {
        int32_t index;
        intptr_t value;
        std::vector<uint8_t> bytes;
    };
    intptr_t PLUGIN_API hostVendorSpecific(int32_t index, intptr_t value, void* ptr, float) override
    {
        const auto* bytes = static_cast<const uint8_t*>(ptr);
        mCalls.push_back({index, value, std::vector<uint8_t>(bytes, bytes + value)});
        return mAnswer;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<Call> mCalls;
    intptr_t mAnswer = 1;
};

TEST(NksHostNotifier, SendsThroughTheVst3Interface)
{
    NKSHostNotifier notifier;
    EXPECT_FALSE(notifier.IsNKSHost());
    EXPECT_FALSE(notifier.SendKeyValue(60, 3)) << "no channel, nothing sent";

    RecordingHost host;
    notifier.SetHostInterface(&host);
    EXPECT_TRUE(notifier.IsNKSHost());
    EXPECT_TRUE(notifier.SendKeyValue(60, 3));
    EXPECT_TRUE(notifier.SendPair(1, 2));
    EXPECT_TRUE(notifier.SendByte(9));
    host.mAnswer = 0;
    EXPECT_FALSE(notifier.SendByte(9)) << "a zero answer is a failure";
    ASSERT_EQ(host.mCalls.size(), 4u);
    EXPECT_EQ(host.mCalls[0].index, 0x4B490014);
    EXPECT_EQ(host.mCalls[0].bytes, (std::vector<uint8_t>{60, 3}));
    EXPECT_EQ(host.mCalls[1].index, 0x4B490013);
    EXPECT_EQ(host.mCalls[2].index, 0x4B490016);
    EXPECT_EQ(host.mCalls[2].bytes, (std::vector<uint8_t>{9}));
}

/// A VST2 host callback: its answer to the capability query and the vendor messages it got.
struct Vst2Host
{
    static inline intptr_t sCanDoAnswer = 0;
    static inline intptr_t sVendorAnswer = 1;
    static inline std::vector<std::pair<int32_t, intptr_t>> sVendorCalls;
    static inline int sCanDoCalls = 0;

    static intptr_t Callback(void* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float)
    {
        EXPECT_NE(effect, nullptr);
        if (opcode == 37)
        {
            ++sCanDoCalls;
            EXPECT_STREQ(static_cast<const char*>(ptr), "NIMKPIVendorSpecificCallbacks");
            return sCanDoAnswer;
        }
        if (opcode == 35)
            sVendorCalls.emplace_back(index, value);
        return sVendorAnswer;
    }
};

TEST(NksHostNotifier, Vst2HostCapabilityAndOpcode35)
{
    int effect = 0;
    for (const intptr_t answer : {intptr_t{0}, intptr_t{1}, intptr_t{-1}})
    {
        SCOPED_TRACE(answer);
        Vst2Host::sCanDoAnswer = answer;
        Vst2Host::sVendorCalls.clear();
        NKSHostNotifier notifier;
        notifier.SetVst2Host(&effect, &Vst2Host::Callback);
        EXPECT_EQ(notifier.IsNKSHost(), answer != 0);
        EXPECT_EQ(notifier.SendKeyValue(64, 1), answer != 0);
        EXPECT_EQ(notifier.LabelForHost("semitones"), answer != 0 ? "semis" : "semitones");
        if (answer == 0)
            EXPECT_TRUE(Vst2Host::sVendorCalls.empty());
        else
            EXPECT_EQ(Vst2Host::sVendorCalls, (std::vector<std::pair<int32_t, intptr_t>>{{0x4B490014, 2}}));
    }
    Vst2Host::sCanDoAnswer = 1;
    Vst2Host::sVendorAnswer = 2;
    NKSHostNotifier notifier;
    notifier.SetVst2Host(&effect, &Vst2Host::Callback);
    EXPECT_FALSE(notifier.SendByte(1)) << "only an answer of exactly 1 is success";
    Vst2Host::sVendorAnswer = 1;
}

} // namespace
