#pragma once

#include "basictools/math/mapping/PotardMappingFactory.h"

#include <string>

namespace Corvane::MappingTools
{

/// The record every parameter, widget, display and module parameter keeps to convert between
/// a normalised knob position (0..1) and a plain value: a knob mapping, the value range
/// (min may be greater than max), two display precisions and a reverse flag.
/// A plain value without locking: the conversions only read it and are audio-thread safe.
/// Invariant: the active-mapping pointer refers into this very object (or at the referenced
/// outside mapping) and the absolute flag matches it; copies rebind rather than copy it.
class PotardMapper
{
public:
    /// Text modes of FormatValue.
    enum TextMode : int
    {
        kTextModePrecision = 0,   ///< the precision
        kTextModeFine = 1,        ///< the fine precision (also any mode other than 0 and 2)
        kTextModeFineTrimmed = 2, ///< the fine precision without the zeros the precision would not show
    };

    /// Linear over 0..1, automatic precisions, not reversed.
    PotardMapper() noexcept;
    /// Builds its mapping with CreatePotardMapping(type, order, center) (its errors pass on);
    /// type 0 forces the range to 0..1 whatever was passed.
    PotardMapper(float min, float max, unsigned type, float order, float center = 0.5f);
    /// Holds the given mapping over min..max.
    PotardMapper(const PotardMappingVariant& mapping, float min, float max) noexcept;

    PotardMapper(const PotardMapper& other) noexcept;
    PotardMapper& operator=(const PotardMapper& other) noexcept;
    /// Takes the other's mapping, range, precisions and reverse flag; the other is left with
    /// a linear mapping (keeping its own range, precisions and flags).
    PotardMapper& operator=(PotardMapper&& other) noexcept;
    ~PotardMapper() = default;

    /// Rebinds the active mapping to the storage and caches its IsAbsolute.
    void RefreshActiveMapping() noexcept;

    /// Position to plain value: reversed when asked, clamped to 0..1 (NaN becomes 0), mapped,
    /// and scaled into min..max unless the mapping is absolute.
    float NormalizedToValue(float x) const noexcept;
    /// Plain value to position: clamped into the range (NaN becomes the lower end) and scaled
    /// to 0..1 unless absolute, inverse-mapped, reversed when asked, clamped to 0..1 (NaN 0).
    float ToNormalized(float value) const noexcept;

    /// Replaces the mapping (and rebinds).
    void SetMapping(const PotardMappingVariant& mapping) noexcept;
    const PotardMappingVariant& GetMappingStorage() const noexcept { return mStorage; }
    /// The active mapping.
    const IPotardMapping& GetMapping() const noexcept { return *mCurrent; }

    void SetRange(float min, float max) noexcept { mMin = min; mMax = max; }
    float GetMin() const noexcept { return mMin; }
    float GetMax() const noexcept { return mMax; }

    /// Decimals of the value text; -1 lets the formatter choose from the value's magnitude.
    void SetPrecision(int precision) noexcept { mPrecision = precision; }
    int GetPrecision() const noexcept { return mPrecision; }
    /// Decimals of the fine-tuning text; -1 automatic.
    void SetFinePrecision(int precision) noexcept { mFinePrecision = precision; }
    int GetFinePrecision() const noexcept { return mFinePrecision; }

    /// The knob runs backwards.
    void SetReverse(bool reverse) noexcept { mReverse = reverse; }
    bool IsReverse() const noexcept { return mReverse; }

    /// The plain value printed with the precisions (FormatFloatValue): mode 0 the precision,
    /// mode 2 the fine precision with the trailing zeros that the precision would not show cut
    /// (the decimal point too when nothing follows it), any other mode the fine precision.
    std::string FormatValue(float value, int mode) const;
    /// The plain value rounded to the fine precision minus the same rounded to the precision,
    /// both read back from their texts.
    float PrecisionResidue(float value) const;

    /// The active mapping yields plain values itself (no scaling into min..max).
    bool IsAbsolute() const noexcept { return mAbsolute; }

private:
    const IPotardMapping* mCurrent = nullptr; ///< into mStorage, or the referenced mapping
    PotardMappingVariant mStorage;             ///< the mapping
    float mMin = 0.0f;                         ///< value at position 0
    float mMax = 1.0f;                         ///< value at position 1
    int mPrecision = -1;                       ///< decimals of the value text, -1 automatic
    int mFinePrecision = -1;                   ///< decimals of the fine text, -1 automatic
    bool mAbsolute = false;                    ///< cached IsAbsolute of the active mapping
    bool mReverse = false;                     ///< the knob runs backwards
};

} // namespace Corvane::MappingTools
