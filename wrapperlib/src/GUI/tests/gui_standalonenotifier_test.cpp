#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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
    // The application reads the count first, then the pointer.
    const std::vector<uint8_t>& record = listener.received[4].bytes;
    ASSERT_EQ(record.size(), sizeof(uint64_t) + sizeof(const void*));
    uint64_t count = 0;
    const void* pointer = nullptr;
    std::memcpy(&count, record.data(), sizeof count);
    std::memcpy(&pointer, record.data() + sizeof count, sizeof pointer);
    EXPECT_EQ(count, 42u);
    EXPECT_EQ(pointer, &listener);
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

namespace {

// The raw call, as the application's listener sees it.
struct RawCall
{
    int32_t code;
    const void* data;
    uint64_t size;
};

class RawHostListener : public IStandaloneHostListener
{
public:
    void OnHostNotification(int32_t code, const void* data, uint64_t size) override
    {
        calls.push_back({code, data, size});
        bytes.emplace_back();
        if (data != nullptr && expectedSize > 0)
            bytes.back().assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + expectedSize);
    }

    size_t expectedSize = 0; ///< how many bytes to keep from the data (the size given may not count)
    std::vector<RawCall> calls;
    std::vector<std::vector<uint8_t>> bytes;
};

template <typename T>
std::vector<uint8_t> BytesOf(T value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

} // namespace

TEST(StandaloneHostNotifier, EachQueuedOperationSendsItsCodeAndPayload)
{
    struct Row
    {
        const char* operation;
        std::function<void(StandaloneHostNotifier&)> send;
        int32_t code;
        std::vector<uint8_t> payload; ///< empty: a null data pointer
    };
    const Row rows[] = {
        {"position 1", [](auto& n) { n.RequestAudioSettings(); }, 0, {}},
        {"position 2, empty", [](auto& n) { n.SendMidiInputName(""); }, 1, {}},
        {"position 3, empty", [](auto& n) { n.SendMidiOutputName(""); }, 2, {}},
        {"position 4", [](auto& n) { n.SendMidiOutputEnabled(true); }, 4, {1}},
        {"position 5", [](auto& n) { n.SendExcludedMidiInput("In"); }, 5, {'I', 'n', 0}},
        {"position 5, empty", [](auto& n) { n.SendExcludedMidiInput(""); }, 5, {}},
        {"position 6", [](auto& n) { n.SendExcludedMidiOutput("Out"); }, 6, {'O', 'u', 't', 0}},
        {"position 7", [](auto& n) { n.SendCode7(); }, 7, {}},
        {"position 8", [](auto& n) { n.SendOpenAllPorts(0, 1); }, 8, {0, 1}},
        {"position 10", [](auto& n) { n.SendFloat(0.25f); }, 9, BytesOf(0.25f)},
        {"position 11", [](auto& n) { n.SendInt(-2); }, 10, BytesOf(int32_t{-2})},
        {"position 12", [](auto& n) { n.SendFlag(false); }, 12, {0}},
        {"position 14", [](auto& n) { n.SendGlobalInputMidiChannel(5); }, 14, {5}},
        {"pair, first", [](auto& n) { n.SendPair(3, 4); }, 17, BytesOf(int32_t{3})},
    };
    for (const Row& row : rows)
    {
        // Attached: at once, with the size of the payload.
        {
            StandaloneHostNotifier notifier;
            RawHostListener listener;
            listener.expectedSize = row.payload.size();
            notifier.SetHostListener(&listener);
            row.send(notifier);
            ASSERT_FALSE(listener.calls.empty()) << row.operation;
            EXPECT_EQ(listener.calls[0].code, row.code) << row.operation;
            EXPECT_EQ(listener.calls[0].data == nullptr, row.payload.empty()) << row.operation;
            EXPECT_EQ(listener.bytes[0], row.payload) << row.operation;
            if (row.code != 1 && row.code != 2)
            {
                EXPECT_EQ(listener.calls[0].size, row.payload.size()) << row.operation;
            }
        }
        // Not attached: kept, and delivered with the same payload on attachment.
        {
            StandaloneHostNotifier notifier;
            row.send(notifier);
            RawHostListener listener;
            listener.expectedSize = row.payload.size();
            notifier.SetHostListener(&listener);
            size_t found = 0;
            for (size_t i = 0; i < listener.calls.size(); ++i)
                if (listener.calls[i].code == row.code)
                {
                    ++found;
                    EXPECT_EQ(listener.calls[i].data == nullptr, row.payload.empty()) << row.operation;
                    EXPECT_EQ(listener.bytes[i], row.payload) << row.operation;
                }
            EXPECT_EQ(found, 1u) << row.operation;
        }
    }
}

TEST(StandaloneHostNotifier, PointerGoesOutItselfAndOnlyToAListener)
{
    int target = 0;
    StandaloneHostNotifier notifier;
    notifier.SendPointer(&target);
    RawHostListener listener;
    notifier.SetHostListener(&listener);
    EXPECT_TRUE(listener.calls.empty()) << "dropped without a listener";

    notifier.SendPointer(&target);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].code, 11);
    EXPECT_EQ(listener.calls[0].data, &target);
}
