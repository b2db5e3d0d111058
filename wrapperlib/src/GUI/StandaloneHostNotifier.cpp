/*
 * Turns each typed send into a numbered notification with raw bytes, most of them through Notify,
 * which either calls the attached listener at once or stores a copy under the code. Pointers and
 * real port names bypass the store and are dropped when no listener is attached, while lists have
 * pending vectors of their own. SetHostListener replays the stored notifications and then the
 * pending records; pending code-16 values stay where they are for the owner to deliver.
 */
#include "wrapperlib/src/GUI/StandaloneHostNotifier.h"

namespace Corvane::WrapperLib {

StandaloneHostNotifier::StandaloneHostNotifier()
{
    mPendingNotifications.max_load_factor(1.0f);
}

void StandaloneHostNotifier::Notify(int32_t code, const void* data, uint64_t size)
{
    if (mHostListener != nullptr)
    {
        // The listener gets the caller's own pointer, with no copy made, so the data need only
        // live until the call returns.
        mHostListener->OnHostNotification(code, data, size);
        return;
    }
    // The entry is created even when there is no data: its presence is what makes a code such as 0
    // or 7 arrive on attachment, with a null pointer and size 0.
    auto& payload = mPendingNotifications[code];
    if (data == nullptr)
        payload.clear();
    else
        payload.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

void StandaloneHostNotifier::SendPortName(int32_t code, const std::string& name)
{
    // An empty name is remembered; a real name only means something to an attached application.
    if (name.empty())
        Notify(code, nullptr, 0);
    else if (mHostListener != nullptr)
        mHostListener->OnHostNotification(code, name.c_str(), 0);
}

void StandaloneHostNotifier::SendTerminatedText(int32_t code, const std::string& text)
{
    // An empty text goes out as no data at all, not as a single zero byte. Otherwise the
    // terminating zero is counted: "abc" is sent as 4 bytes, so a queued copy still ends in zero.
    if (text.empty())
        Notify(code, nullptr, 0);
    else
        Notify(code, text.c_str(), text.size() + 1);
}

void StandaloneHostNotifier::RequestAudioSettings() { Notify(0, nullptr, 0); }
void StandaloneHostNotifier::SendMidiInputName(const std::string& name) { SendPortName(1, name); }
void StandaloneHostNotifier::SendMidiOutputName(const std::string& name) { SendPortName(2, name); }

void StandaloneHostNotifier::SendMidiOutputEnabled(bool enabled)
{
    const uint8_t byte = enabled ? 1 : 0;
    Notify(4, &byte, 1);
}

void StandaloneHostNotifier::SendExcludedMidiInput(const std::string& name) { SendTerminatedText(5, name); }
void StandaloneHostNotifier::SendExcludedMidiOutput(const std::string& name) { SendTerminatedText(6, name); }
void StandaloneHostNotifier::SendCode7() { Notify(7, nullptr, 0); }

void StandaloneHostNotifier::SendOpenAllPorts(uint8_t allInputs, uint8_t allOutputs)
{
    const uint8_t bytes[2] = {allInputs, allOutputs};
    Notify(8, bytes, sizeof bytes);
}

void StandaloneHostNotifier::SendPointerValue(const void* pointer, uint64_t value)
{
    // Not queued, because the pointer is valid during the call only and a stored copy of the
    // record would outlive what it points to.
    if (mHostListener == nullptr)
        return;
    const StandalonePointerValue record{value, pointer};
    mHostListener->OnHostNotification(3, &record, sizeof record);
}

void StandaloneHostNotifier::SendFloat(float value) { Notify(9, &value, sizeof value); }
void StandaloneHostNotifier::SendInt(int32_t value) { Notify(10, &value, sizeof value); }

void StandaloneHostNotifier::SendFlag(bool value)
{
    const uint8_t byte = value ? 1 : 0;
    Notify(12, &byte, 1);
}

void StandaloneHostNotifier::SendPointer(const void* pointer)
{
    // The pointer itself travels as `data`, and the size is that of a pointer, not of the object
    // behind it. Notify would copy bytes from that address when no listener is attached, so it is
    // not used here.
    if (mHostListener != nullptr)
        mHostListener->OnHostNotification(11, pointer, sizeof pointer);
}

void StandaloneHostNotifier::SendGlobalInputMidiChannel(uint8_t item) { Notify(14, &item, 1); }

template <typename T>
void StandaloneHostNotifier::SendList(int32_t code, const std::vector<T>& items, std::vector<T>& pending)
{
    if (mHostListener == nullptr)
    {
        // Replaces rather than appends; an empty list therefore discards the one that was pending.
        pending = items;
        return;
    }
    // The payload is this small header, which points into `items`. A listener that needs the
    // elements later must copy them during the call.
    const StandaloneList<T> list{items.size(), items.data()};
    mHostListener->OnHostNotification(code, &list, sizeof list);
}

void StandaloneHostNotifier::SendRecords(const std::vector<StandaloneRecord>& records)
{
    SendList(13, records, mPendingRecords);
}

void StandaloneHostNotifier::SendValues(const std::vector<uint32_t>& values) { SendList(16, values, mPendingValues); }

void StandaloneHostNotifier::SendPair(int32_t a, int32_t b)
{
    // Without a listener the two values become separate map entries, and their order on attachment
    // is not guaranteed.
    Notify(17, &a, sizeof a);
    Notify(18, &b, sizeof b);
}

void StandaloneHostNotifier::SetHostListener(IStandaloneHostListener* listener)
{
    // Set before the delivery below, so anything sent from inside a callback goes straight to the
    // listener instead of back into the queue. Passing null detaches and keeps what is pending.
    mHostListener = listener;
    if (listener == nullptr)
        return;
    // Delivery may re-enter the notifier: hand over a moved-out copy.
    auto pending = std::move(mPendingNotifications);
    // A moved-from map has no guaranteed content; clearing it makes sure nothing is delivered
    // twice.
    mPendingNotifications.clear();
    // The map is unordered, so codes arrive in no particular order, not in the order they were
    // sent.
    for (const auto& [code, payload] : pending)
        listener->OnHostNotification(code, payload.empty() ? nullptr : payload.data(), payload.size());
    if (!mPendingRecords.empty())
    {
        auto records = std::move(mPendingRecords);
        mPendingRecords.clear();
        const StandaloneList<StandaloneRecord> list{records.size(), records.data()};
        listener->OnHostNotification(13, &list, sizeof list);
    }
}

void StandaloneHostNotifier::ClearHostListener() { mHostListener = nullptr; }

} // namespace Corvane::WrapperLib
