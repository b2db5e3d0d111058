#include "wrapperlib/src/Params/ParamValue.h"

#include "basictools/log/CLog.h"

#include <cstring>
#include <new>

namespace Corvane
{

ParamValue::ParamValue() noexcept
{
    mPayload.value = 0.0f;
}

ParamValue::ParamValue(float value) noexcept
{
    mPayload.value = value;
}

ParamValue::ParamValue(const void* bytes, size_t length)
{
    mPayload.value = 0.0f;
    SetData(bytes, length);
}

ParamValue::ParamValue(const ParamValue& other)
{
    mPayload.value = 0.0f;
    *this = other;
}

ParamValue& ParamValue::operator=(const ParamValue& other)
{
    if (this == &other)
        return *this;
    if (other.IsFloat())
        SetFloat(other.mPayload.value);
    else
        SetData(other.GetData(), other.mSize);
    return *this;
}

ParamValue::ParamValue(ParamValue&& other) noexcept
{
    TakeFrom(other);
}

ParamValue& ParamValue::operator=(ParamValue&& other) noexcept
{
    if (this != &other)
    {
        ReleaseHeapBlock();
        TakeFrom(other);
    }
    return *this;
}

ParamValue::~ParamValue()
{
    ReleaseHeapBlock();
}

void ParamValue::TakeFrom(ParamValue& other) noexcept
{
    mKind = other.mKind;
    mPayload = other.mPayload;
    mSize = other.mSize;
    other.mKind = kFloat;
    other.mPayload.value = 0.0f;
    other.mSize = sizeof(float);
}

void ParamValue::ReleaseHeapBlock() noexcept
{
    if (mKind == kHeapData)
    {
        delete[] mPayload.heap.bytes;
        mPayload.heap.bytes = nullptr;
        mPayload.heap.capacity = 0;
    }
}

void ParamValue::SetData(const void* bytes, size_t length)
{
    if (length <= kInlineCapacity)
    {
        // Copy first: `bytes` may point into this value's own heap block.
        uint8_t staged[kInlineCapacity] = {};
        if (bytes != nullptr && length > 0)
            std::memcpy(staged, bytes, length);
        ReleaseHeapBlock();
        mKind = kInlineData;
        std::memcpy(mPayload.inlineBytes, staged, kInlineCapacity);
        mSize = length;
        return;
    }

    const bool reuseBlock = mKind == kHeapData && mPayload.heap.capacity >= length &&
                            mPayload.heap.capacity <= 2 * static_cast<uint64_t>(length);
    if (reuseBlock)
    {
        if (bytes != nullptr)
            std::memmove(mPayload.heap.bytes, bytes, length);
        else
            std::memset(mPayload.heap.bytes, 0, length);
        mSize = length;
        return;
    }

    // Allocate before touching the current content, so a failure leaves it intact.
    uint8_t* block = new uint8_t[length]();
    if (bytes != nullptr)
        std::memcpy(block, bytes, length);
    ReleaseHeapBlock();
    mKind = kHeapData;
    mPayload.heap.bytes = block;
    mPayload.heap.capacity = length;
    mSize = length;
}

float ParamValue::DataAsFloat() const
{
    CLog::GetInstance().Log("internal", CLog::kError, "GetFloat called on a ParamValue containing data.");
    return 0.0f;
}

const uint8_t* ParamValue::GetData() const noexcept
{
    switch (mKind)
    {
    case kHeapData:
        return mPayload.heap.bytes;
    case kInlineData:
        return mPayload.inlineBytes;
    case kFloat:
    default:
        return reinterpret_cast<const uint8_t*>(&mPayload.value);
    }
}

uint8_t* ParamValue::GetMutableData() noexcept
{
    return const_cast<uint8_t*>(static_cast<const ParamValue*>(this)->GetData());
}

bool operator==(const ParamValue& a, const ParamValue& b) noexcept
{
    if (a.IsFloat() || b.IsFloat())
        return a.IsFloat() && b.IsFloat() && a.mPayload.value == b.mPayload.value;
    return a.mSize == b.mSize && (a.mSize == 0 || std::memcmp(a.GetData(), b.GetData(), a.mSize) == 0);
}

} // namespace Corvane
