#include "wrapperlib/src/VST3/nks/NKSHostNotifier.h"

#include "wrapperlib/src/VST3/nks/NksInterfaces.h"

#include <cstring>
#include <iostream>
#include <string_view>

namespace Corvane::WrapperLib
{
namespace
{
/// One row of the property table.
struct Property
{
    uint32_t id;
    uint64_t readValue;
    uint32_t readSize; ///< 0: a read is not answered
    uint64_t describedSize;
    bool acceptsWrites;
};

constexpr Property kProperties[] = {
    {12, 3, 4, 4, false},
    {13, 0, 4, 4, true},
    {22, 0, 0, 1, false},
    {28, 1, 1, 1, false},
    {32, 2, 8, 8, true},
};

const Property* FindProperty(uint32_t id) noexcept
{
    for (const Property& property : kProperties)
        if (property.id == id)
            return &property;
    return nullptr;
}
} // namespace

bool NKSHostNotifier::SendKeyValue(uint8_t key, uint8_t value)
{
    const uint8_t bytes[2] = {key, value};
    return Send(20, bytes, sizeof(bytes));
}

bool NKSHostNotifier::SendPair(uint8_t a, uint8_t b)
{
    const uint8_t bytes[2] = {a, b};
    return Send(19, bytes, sizeof(bytes));
}

bool NKSHostNotifier::SendByte(uint8_t a)
{
    return Send(22, &a, 1);
}

bool NKSHostNotifier::Send(uint32_t opcode, const void* data, size_t size)
{
    const auto index = static_cast<int32_t>(kSendIndexBase | opcode);
    void* pointer = const_cast<void*>(data);
    if (mHost != nullptr)
        return mHost->hostVendorSpecific(index, static_cast<intptr_t>(size), pointer, 0.0f) != 0;
    if (mHostCallback != nullptr && mEffect != nullptr && IsNKSHost())
        return mHostCallback(mEffect, kVst2VendorSpecificOpcode, index, static_cast<intptr_t>(size), pointer, 0.0f) == 1;
    return false;
}

bool NKSHostNotifier::IsNKSHost() const
{
    if (mHost != nullptr)
        return true;
    if (mEffect == nullptr || mHostCallback == nullptr)
        return false;
    return mHostCallback(mEffect, kVst2CanDoOpcode, 0, 0, const_cast<char*>(kVst2NksCapability), 0.0f) != 0;
}

std::string NKSHostNotifier::LabelForHost(std::string label) const
{
    constexpr std::string_view kLong = "semitone";
    size_t at = label.find(kLong);
    if (at == std::string::npos || !IsNKSHost())
        return label;
    for (; at != std::string::npos; at = label.find(kLong, at + 4))
        label.replace(at, kLong.size(), "semi");
    return label;
}

intptr_t NKSHostNotifier::HandleVendorSpecific(int32_t index, intptr_t value, void* ptr) const
{
    const uint32_t selector = static_cast<uint32_t>(index) >> 16;
    const Property* property = FindProperty(static_cast<uint32_t>(index) & 0xFFFFu);
    if (property == nullptr)
        return 0;
    switch (selector)
    {
    case kReadSelector:
        if (ptr == nullptr || property->readSize == 0)
            return 0;
        if (property->readSize == 8)
        {
            const uint64_t read = property->readValue;
            std::memcpy(ptr, &read, sizeof(read));
        }
        else if (property->readSize == 4)
        {
            const int32_t read = static_cast<int32_t>(property->readValue);
            std::memcpy(ptr, &read, sizeof(read));
        }
        else
        {
            *static_cast<uint8_t*>(ptr) = static_cast<uint8_t>(property->readValue);
        }
        return 1;
    case kDescribeSelector:
        if (ptr != nullptr)
        {
            auto* out = static_cast<uint8_t*>(ptr);
            std::memcpy(out, &property->describedSize, sizeof(uint64_t));
            out[sizeof(uint64_t)] = property->acceptsWrites ? 1 : 0;
        }
        return 1;
    case kWriteSelector:
        if (ptr == nullptr)
            return 0;
        if (property->id == 13 && value == 4)
        {
            int32_t mode = 0;
            std::memcpy(&mode, ptr, sizeof(mode));
            const char* name = mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded";
            std::cout << "Set the plugin to " << name << " view" << std::endl;
            return 1;
        }
        if (property->id == 32 && value == 8)
        {
            uint64_t version = 0;
            std::memcpy(&version, ptr, sizeof(version));
            std::cout << "Current host version is: " << version << std::endl;
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace Corvane::WrapperLib
