#pragma once

#include "basictools/math/mapping/PotardMapper.h"
#include "dsp/module/ModuleProcessData.h"

#include <cstdint>
#include <string>

namespace Corvane::dsp
{

using MappingTools::PotardMapper;

/// One module parameter: a normalised position 0..1 and its plain value, converted lazily.
///
/// Writes only store one side and mark the other stale (`state`); the conversion runs when
/// somebody reads the stale side, so a burst of host writes costs no mapping evaluations.
/// The getters are const and may refresh the cached side (the cache fields are mutable).
class ModuleParam
{
public:
    /// Mapping kinds besides the mapper's own types 1..16.
    enum Kind : int32_t
    {
        kKindNone = 0,     ///< the plain value is the normalised value
        kKindStepped = 18, ///< count steps of width |step| from min (or down from max when step < 0)
        kKindCopied = 19,  ///< mapping copied from another parameter's mapper
    };

    /// Which side is current.
    enum State : int32_t
    {
        kInSync = 0,
        kNormalizedNewer = 1, ///< value is stale
        kValueNewer = 2,      ///< normalised is stale
    };

    /// Default record: linear mapper over 0..1, kind 0, count 2, step 1, range 0..1, all 0.
    ModuleParam() noexcept = default;
    /// Default record with a name.
    explicit ModuleParam(std::string name);
    /// Stepped: kind 18, `count` steps of 1 from 0 (range 0..count-1), value and normalised 0.
    ModuleParam(std::string name, uint32_t count);
    /// Mapped: mapper of type `kind` and `order` (centre 0.5) over min..max (0..1 for kind 0),
    /// value = min, normalised 0. An unknown kind falls back to linear (logged).
    ModuleParam(std::string name, int32_t kind, float min, float max, float order = 1.0f);

    ModuleParam(const ModuleParam&) = default;
    ModuleParam(ModuleParam&&) noexcept = default;
    ModuleParam& operator=(const ModuleParam&) = default;
    ModuleParam& operator=(ModuleParam&&) noexcept = default;

    /// Position to plain value through this parameter's kind (does not touch the cache).
    float MapValue(float normalised) const noexcept;
    /// The position; recomputed from the value when the value is newer.
    float GetNormalizedValue() const noexcept;
    /// The plain value; recomputed from the position when the position is newer.
    float GetValue() const noexcept;
    /// The plain value, or the modulated one when input `inputIndex` of the block is a
    /// connected modulation source (the float just before its first sample is not 0):
    /// then MapValue(clamp(position + first sample, 0, 1)).
    float GetModulatedValue(const ModuleProcessData& data, uint32_t inputIndex) const noexcept;

    /// Stores a position (state 1). No dirty logic here: the module's parameter list does that.
    void StoreNormalized(float normalised) noexcept
    {
        mNormalised = normalised;
        mState = kNormalizedNewer;
    }
    /// Stores a plain value (state 2).
    void StoreValue(float value) noexcept
    {
        mValue = value;
        mState = kValueNewer;
    }

    /// kind, min, max stored; value = min, normalised 0; the mapper becomes type `kind`
    /// over min..max (0..1 for kind 0) with automatic precisions and the given reverse flag.
    /// Returns false (logged, mapper left linear) when the mapper cannot be built.
    bool SetMapping(int32_t kind, float min, float max, float order = 1.0f, float centre = 0.5f,
                    bool reverse = false);
    /// Stepped: kind 18, range start .. start + (count - 1) * step, value = lower end.
    void SetStepped(float count, float start, float step);
    /// kind 19: the other mapper's mapping, range and precisions, reverse cleared.
    void CopyMapping(const PotardMapper& other);

    /// Lower and upper end of the plain range (ordered; 0..1 for kind 0).
    float GetRangeLow() const noexcept;
    float GetRangeHigh() const noexcept;

    const std::string& GetName() const noexcept { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    int32_t GetKind() const noexcept { return mKind; }
    float GetCount() const noexcept { return mCount; }
    float GetStep() const noexcept { return mStep; }
    float GetMin() const noexcept { return mMin; }
    float GetMax() const noexcept { return mMax; }
    int32_t GetState() const noexcept { return mState; }
    const PotardMapper& GetMapper() const noexcept { return mMapper; }
    PotardMapper& GetMapper() noexcept { return mMapper; }

private:
    PotardMapper mMapper;         ///< knob mapping with its range, precisions and flags
    std::string mName;
    int32_t mKind = kKindNone;
    float mCount = 2.0f;          ///< steps of a stepped parameter
    float mStep = 1.0f;           ///< step width; its sign is the direction
    float mMin = 0.0f;            ///< lowest plain value
    float mMax = 1.0f;            ///< highest plain value
    mutable float mNormalised = 0.0f;
    mutable float mValue = 0.0f;
    mutable int32_t mState = kInSync;
};

} // namespace Corvane::dsp
