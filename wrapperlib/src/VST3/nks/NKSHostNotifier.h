#pragma once

// Both ends of the NKS vendor channel: short messages to the host (per-key values on its
// keyboard) and the host's property requests (view size, host version). A VST3 host offers the
// channel through its context; a VST2 host through its host callback, which the VST2 entry
// layer hands over when it starts.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Corvane::WrapperLib
{

class NKSHostInterface;

class NKSHostNotifier
{
public:
    /// The VST2 host callback, in the form of the VST2 interface (effect handle, opcode, index,
    /// value, pointer, float).
    using Vst2HostCallback = intptr_t (*)(void* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                          float opt);

    /// The VST2 host opcode of vendor-specific messages.
    static constexpr int32_t kVst2VendorSpecificOpcode = 35;
    /// The VST2 host opcode of the capability query.
    static constexpr int32_t kVst2CanDoOpcode = 37;
    /// The capability an NKS-aware VST2 host answers yes to.
    static constexpr const char* kVst2NksCapability = "NIMKPIVendorSpecificCallbacks";
    /// Request selectors (the upper 16 bits of an index).
    static constexpr uint32_t kReadSelector = 0x4E49;
    static constexpr uint32_t kDescribeSelector = 0x4E69;
    static constexpr uint32_t kWriteSelector = 0x6E69;
    /// The upper 16 bits of the index of every message to the host.
    static constexpr uint32_t kSendIndexBase = 0x4B490000u;

    virtual ~NKSHostNotifier() = default;

    /// Opcode 20 with the bytes (key, value).
    virtual bool SendKeyValue(uint8_t key, uint8_t value);
    /// Opcode 19 with the bytes (a, b).
    virtual bool SendPair(uint8_t a, uint8_t b);
    /// Opcode 22 with the one byte.
    virtual bool SendByte(uint8_t a);
    /// One message to the host: through the VST3 interface when there is one, else through the
    /// VST2 host callback of an NKS host. True when the host took it; false, nothing sent,
    /// without a channel.
    virtual bool Send(uint32_t opcode, const void* data, size_t size);

    /// Whether the host speaks NKS: it offered the VST3 interface, or the VST2 host says yes
    /// (any non-zero answer) to the capability query.
    bool IsNKSHost() const;

    /// Answers a host request from the property tables: 1 when answered, 0 otherwise.
    intptr_t HandleVendorSpecific(int32_t index, intptr_t value, void* ptr) const;

    /// A parameter label as the host shows it: an NKS host gets "semitone" shortened to "semi".
    std::string LabelForHost(std::string label) const;

    /// The host's VST3 interface (not owned; the controller holds the reference), or null.
    void SetHostInterface(NKSHostInterface* host) noexcept { mHost = host; }
    NKSHostInterface* GetHostInterface() const noexcept { return mHost; }
    /// The VST2 entry layer's effect handle and host callback (both null to detach).
    void SetVst2Host(void* effect, Vst2HostCallback callback) noexcept
    {
        mEffect = effect;
        mHostCallback = callback;
    }

private:
    NKSHostInterface* mHost = nullptr;
    void* mEffect = nullptr;
    Vst2HostCallback mHostCallback = nullptr;
};

} // namespace Corvane::WrapperLib
