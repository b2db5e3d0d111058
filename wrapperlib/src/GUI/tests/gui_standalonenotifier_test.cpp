#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Corvane::WrapperLib;

namespace {

struct Received
{
    int32_t code;
    std::vector<uint8_t> bytes;  ///< what the data pointed at (size bytes, or a text up to its zero)
    bool nullData;
};

class RecordingHostListener : public IStandaloneHostListener
{
public:
    void OnHostNotification(int32_t code, const void* data, uint64_t size) override
    {
        Received r{code, {}, data == nullptr};
        if (data != nullptr)
        {
            const auto* bytes = static_cast<const uint8_t*>(data);
            const size_t n = (code == 1 || code == 2) ? std::strlen(static_cast<const char*>(data)) : size;
            r.bytes.assign(bytes, bytes + n);
        }
        received.push_back(r);
    }

    const Received* Find(int32_t code) const
    {
        for (const auto& r : received)
            if (r.code == code)
                return &r;
        return nullptr;
    }

    std::vector<Received> received;
};

std::vector<uint8_t> TextBytes(const std::string& text, bool withZero)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    if (withZero)
        bytes.push_back(0);
    return bytes;
}

} // namespace

TEST(StandaloneHostNotifier, QueuesTheLatestPerCodeUntilAListenerAttaches)
{
    StandaloneHostNotifier notifier;
    notifier.SendExcludedMidiInput("a");
    notifier.SendExcludedMidiInput("b");
    notifier.SendExcludedMidiInput("c");
    notifier.RequestAudioSettings();
    notifier.SendMidiInputName("Port 1");  // a real name without a listener is dropped
    notifier.SendMidiOutputName("");       // an empty one is kept as a bare code
    notifier.SendPointerValue(&notifier, 3);  // dropped
    notifier.SendInt(-5);

    RecordingHostListener listener;
    notifier.SetHostListener(&listener);
    ASSERT_EQ(listener.received.size(), 4u);
    ASSERT_NE(listener.Find(5), nullptr);
    EXPECT_EQ(listener.Find(5)->bytes, TextBytes("c", true));
    ASSERT_NE(listener.Find(0), nullptr);
    EXPECT_TRUE(listener.Find(0)->nullData);
    EXPECT_EQ(listener.Find(1), nullptr);
    ASSERT_NE(listener.Find(2), nullptr);
    EXPECT_TRUE(listener.Find(2)->nullData);
    int32_t value = 0;
    std::memcpy(&value, listener.Find(10)->bytes.data(), sizeof value);
    EXPECT_EQ(value, -5);

    // Delivered once: a second attachment has nothing left.
    RecordingHostListener second;
    notifier.SetHostListener(&second);
    EXPECT_TRUE(second.received.empty());
}

TEST(StandaloneHostNotifier, AttachedListenerGetsEachNotificationAtOnce)
{
    StandaloneHostNotifier notifier;
    RecordingHostListener listener;
    notifier.SetHostListener(&listener);

    notifier.SendPair(3, 4);
    notifier.SendMidiInputName("Keys");
    notifier.SendOpenAllPorts(1, 0);
    notifier.SendPointerValue(&listener, 42);

    ASSERT_EQ(listener.received.size(), 5u);
    int32_t a = 0, b = 0;
    EXPECT_EQ(listener.received[0].code, 17);
    std::memcpy(&a, listener.received[0].bytes.data(), 4);
    EXPECT_EQ(listener.received[1].code, 18);
    std::memcpy(&b, listener.received[1].bytes.data(), 4);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(listener.received[2].bytes, TextBytes("Keys", false));
    EXPECT_EQ(listener.received[3].bytes, (std::vector<uint8_t>{1, 0}));
    StandalonePointerValue record{};
    std::memcpy(&record, listener.received[4].bytes.data(), sizeof record);
    EXPECT_EQ(record.pointer, &listener);
    EXPECT_EQ(record.value, 42u);
}

TEST(StandaloneHostNotifier, ListsAndClearingTheListener)
{
    StandaloneHostNotifier notifier;
    std::vector<StandaloneRecord> records(2);
    records[1][0] = 7;
    notifier.SendRecords(records);
    notifier.SendValues({1, 2, 3});  // kept for the owner: attachment does not deliver it

    RecordingHostListener listener;
    notifier.SetHostListener(&listener);
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].code, 13);
    StandaloneList<StandaloneRecord> list{};
    std::memcpy(&list, listener.received[0].bytes.data(), sizeof list);
    EXPECT_EQ(list.count, 2u);

    notifier.ClearHostListener();
    notifier.SendFlag(true);
    EXPECT_EQ(listener.received.size(), 1u);
    notifier.SetHostListener(&listener);
    ASSERT_EQ(listener.received.size(), 2u);
    EXPECT_EQ(listener.received[1].code, 12);
    EXPECT_EQ(listener.received[1].bytes, (std::vector<uint8_t>{1}));
}
