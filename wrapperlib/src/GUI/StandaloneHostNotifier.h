#pragma once

// The link to the maker's standalone application: numbered notifications go to its listener at
// once when one is attached, otherwise the latest per code is kept and delivered on attachment.
// Message thread only.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::WrapperLib {

/// The standalone application's listener. Notifications sent directly through Notify carry a
/// meaningful size; for the others, and on delivery after attachment, the size must be ignored.
class IStandaloneHostListener
{
public:
    virtual ~IStandaloneHostListener() = default;
    /// One notification; `data` is null for notifications without data.
    virtual void OnHostNotification(int32_t code, const void* data, uint64_t size) = 0;
};

/// A 512-byte record of the code-13 list.
using StandaloneRecord = std::array<uint8_t, 512>;

/// The payload of a list notification (codes 13 and 16): a count and the first element.
template <typename T>
struct StandaloneList
{
    uint64_t count;
    const T* first;
};

/// The payload of code 3: a 64-bit value (the byte count for MIDI bytes), then the pointer,
/// valid during the call only.
struct StandalonePointerValue
{
    uint64_t value;
    const void* pointer;
};

/// The sending side, in the order the standalone application calls it.
class IStandaloneHostNotifier
{
public:
    virtual ~IStandaloneHostNotifier() = default;
    /// Code 0: asks the application to open its audio settings.
    virtual void RequestAudioSettings() = 0;
    /// Code 1: a MIDI input port name (an empty one is queued without data, others go to a listener only).
    virtual void SendMidiInputName(const std::string& name) = 0;
    /// Code 2: a MIDI output port name (rules as code 1).
    virtual void SendMidiOutputName(const std::string& name) = 0;
    /// Code 4: whether MIDI output is enabled (1 byte).
    virtual void SendMidiOutputEnabled(bool enabled) = 0;
    /// Code 5: an excluded MIDI input name with its terminating zero.
    virtual void SendExcludedMidiInput(const std::string& name) = 0;
    /// Code 6: an excluded MIDI output name with its terminating zero.
    virtual void SendExcludedMidiOutput(const std::string& name) = 0;
    /// Code 7: a notification without data.
    virtual void SendCode7() = 0;
    /// Code 8: the open-all-inputs and open-all-outputs flags (2 bytes).
    virtual void SendOpenAllPorts(uint8_t allInputs, uint8_t allOutputs) = 0;
    /// Code 3: a pointer and a value (e.g. MIDI bytes); dropped without a listener.
    virtual void SendPointerValue(const void* pointer, uint64_t value) = 0;
    /// Code 9: a float (4 bytes).
    virtual void SendFloat(float value) = 0;
    /// Code 10: a 32-bit integer (4 bytes).
    virtual void SendInt(int32_t value) = 0;
    /// Code 12: a flag (1 byte).
    virtual void SendFlag(bool value) = 0;
    /// Code 11: a pointer itself; dropped without a listener.
    virtual void SendPointer(const void* pointer) = 0;
    /// Code 14: the global MIDI input channel item (1 byte).
    virtual void SendGlobalInputMidiChannel(uint8_t item) = 0;
    /// Code 13: a list of 512-byte records; without a listener it replaces the pending list.
    virtual void SendRecords(const std::vector<StandaloneRecord>& records) = 0;
    /// Code 16: a list of 32-bit values; without a listener it replaces the pending list.
    virtual void SendValues(const std::vector<uint32_t>& values) = 0;
    /// Attaches the application's listener and delivers what was queued.
    virtual void SetHostListener(IStandaloneHostListener* listener) = 0;
    /// Detaches the listener; later notifications are queued again.
    virtual void ClearHostListener() = 0;
};

class StandaloneHostNotifier : public IStandaloneHostNotifier
{
public:
    StandaloneHostNotifier();

    void RequestAudioSettings() override;
    void SendMidiInputName(const std::string& name) override;
    void SendMidiOutputName(const std::string& name) override;
    void SendMidiOutputEnabled(bool enabled) override;
    void SendExcludedMidiInput(const std::string& name) override;
    void SendExcludedMidiOutput(const std::string& name) override;
    void SendCode7() override;
    void SendOpenAllPorts(uint8_t allInputs, uint8_t allOutputs) override;
    void SendPointerValue(const void* pointer, uint64_t value) override;
    void SendFloat(float value) override;
    void SendInt(int32_t value) override;
    void SendFlag(bool value) override;
    void SendPointer(const void* pointer) override;
    void SendGlobalInputMidiChannel(uint8_t item) override;
    void SendRecords(const std::vector<StandaloneRecord>& records) override;
    void SendValues(const std::vector<uint32_t>& values) override;
    void SetHostListener(IStandaloneHostListener* listener) override;
    void ClearHostListener() override;

    /// Code 17 with the 4 bytes of a, then code 18 with the 4 bytes of b (each queued without a listener).
    void SendPair(int32_t a, int32_t b);

    /// With a listener: sends (code, data, size). Without: keeps a copy of the bytes as the code's
    /// pending payload, replacing an older one.
    void Notify(int32_t code, const void* data, uint64_t size);

    /// The attached listener, or null.
    IStandaloneHostListener* GetHostListener() const noexcept { return mHostListener; }

protected:
    /// The pending code-16 values; the owner decides when they are delivered.
    std::vector<uint32_t>& PendingValues() noexcept { return mPendingValues; }

private:
    void SendPortName(int32_t code, const std::string& name);
    void SendTerminatedText(int32_t code, const std::string& text);
    /// With a listener: sends {count, first} under `code`; without: the items replace `pending`.
    template <typename T>
    void SendList(int32_t code, const std::vector<T>& items, std::vector<T>& pending);

    std::unordered_map<int32_t, std::vector<uint8_t>> mPendingNotifications;
    std::vector<StandaloneRecord> mPendingRecords;
    std::vector<uint32_t> mPendingValues;
    IStandaloneHostListener* mHostListener = nullptr;
};

} // namespace Corvane::WrapperLib
