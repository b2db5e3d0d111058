#pragma once

#include <cstddef>
#include <cstdint>

namespace Corvane
{

/// The value of one parameter as it travels between the controller, the GUI, the preset system
/// and the processors: a normalised 32-bit float, or a block of bytes.
///
/// Values are copied on every parameter change and into queues, so a float and data of up to
/// 16 bytes live inline and never allocate; longer data lives in a heap block that the value
/// owns and reuses while the new data is between half its capacity and all of it.
class ParamValue
{
public:
    /// How the value is stored.
    enum Kind : uint8_t
    {
        kFloat = 1,      ///< one 32-bit float
        kHeapData = 2,   ///< data longer than kInlineCapacity bytes, in an owned heap block
        kInlineData = 3, ///< data of at most kInlineCapacity bytes, held inline
    };

    static constexpr size_t kInlineCapacity = 16;

    /// The float 0.0.
    ParamValue() noexcept;
    /// A float value (implicit: a float is the common case everywhere a value is passed).
    ParamValue(float value) noexcept; // NOLINT(google-explicit-constructor)
    /// A data value holding a copy of `length` bytes (zeros when `bytes` is null).
    ParamValue(const void* bytes, size_t length);

    /// A float stays a float; data is copied into a block of the copy's own.
    ParamValue(const ParamValue& other);
    ParamValue& operator=(const ParamValue& other);
    /// Takes the other's payload (a heap block is handed over); the other becomes float 0.0.
    ParamValue(ParamValue&& other) noexcept;
    ParamValue& operator=(ParamValue&& other) noexcept;
    ~ParamValue();

    /// Makes the value a float, releasing any heap block.
    void SetFloat(float value) noexcept
    {
        if (mKind == kHeapData)
            ReleaseHeapBlock();
        mKind = kFloat;
        mPayload.value = value;
        mSize = sizeof(float);
    }
    /// Makes the value data: `length` bytes copied from `bytes`, or zeros when `bytes` is null.
    /// An allocation failure throws std::bad_alloc and leaves the previous content in place.
    void SetData(const void* bytes, size_t length);

    /// The float of a float value. Data logs an error (category "internal") and gives 0.0.
    float GetFloat() const { return mKind == kFloat ? mPayload.value : DataAsFloat(); }

    /// The bytes: the heap block, the inline bytes, or the float's own four bytes.
    const uint8_t* GetData() const noexcept;
    /// Writable access to the same bytes (GetSize() of them).
    uint8_t* GetMutableData() noexcept;
    /// Meaningful bytes: 4 for a float, otherwise the data length.
    size_t GetSize() const noexcept { return mSize; }

    Kind GetKind() const noexcept { return mKind; }
    bool IsFloat() const noexcept { return mKind == kFloat; }
    bool IsData() const noexcept { return mKind != kFloat; }
    /// Bytes the heap block can hold (0 unless the kind is kHeapData).
    size_t GetCapacity() const noexcept { return mKind == kHeapData ? mPayload.heap.capacity : 0; }

    /// Equal floats, or data of the same size and identical bytes; a float never equals data.
    friend bool operator==(const ParamValue& a, const ParamValue& b) noexcept;
    friend bool operator!=(const ParamValue& a, const ParamValue& b) noexcept { return !(a == b); }

private:
    void ReleaseHeapBlock() noexcept;
    /// GetFloat of data: logs and gives 0.0.
    float DataAsFloat() const;
    void TakeFrom(ParamValue& other) noexcept;

    struct HeapBlock
    {
        uint8_t* bytes;
        uint64_t capacity;
    };

    union Payload
    {
        float value;
        HeapBlock heap;
        uint8_t inlineBytes[kInlineCapacity];
    };

    Kind mKind = kFloat;
    Payload mPayload{};
    uint64_t mSize = sizeof(float);
};

} // namespace Corvane
