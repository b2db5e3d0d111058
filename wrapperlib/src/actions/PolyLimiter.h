#pragma once

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{

class IParamManager;
class ParamDescriptor;

/// A parameter set to a fixed plain value whenever an instrument is installed.
struct ScaledParamValue
{
    std::string mName;
    float mScaledValue = 0.0f;
};

/// What the limiter knows of one instrument, for the single or the multi case.
struct InstrumentPolyConfig
{
    std::string mPolyParam;
    std::string mPolyOnParam;
    std::string mUnisonParam;
    std::string mUnisonOnParam;
    std::string mOutputPolyParam;
    int32_t mMaxVoices = 0;
    int32_t mBudget = 0;
    float mMaxAllowedCpu = 0.0f; ///< percent
    bool mInvertPolyOn = false;  ///< the polyphony-on parameter is a polyphony-off switch
    std::vector<ScaledParamValue> mFixedParams;
};

/// The action of a "poly_limiter" element: keeps a slot's polyphony, unison voices included,
/// within the maximum of the instrument the slot holds. The controller installs instruments
/// (SetInstrument); the limiter then watches the polyphony, unison and output-polyphony
/// parameters of that instrument, writes the reserved "PolyLimiter", "PolyBudget" and
/// "PolyMaxAllowedCPU" parameters and the configured fixed values, and shows the available
/// voices on a display parameter of slot 0. Every write goes through the controller under the
/// limiter's own origin, whose changes it does not feed back into itself. Message thread only.
class PolyLimiter : public IParamAction
{
public:
    /// Element 0 the single case (the two part slots do not both hold an instrument), 1 the multi case.
    using InstrumentConfigs = std::array<InstrumentPolyConfig, 2>;
    using PolyConfigsByInstrument = std::map<uint32_t, InstrumentConfigs>;

    /// Instrument indices that an "instrument" element may name (the instrument table's rows).
    static constexpr uint32_t kInstrumentCount = JuceCorvaneLib::kInstrumentCount;

    /// Builds the limiter of a "poly_limiter" element read for `actionsSlot`. Errors (unknown
    /// instrument, a lone _single or _multi attribute, missing or too big attributes, a slot_id
    /// above 2) throw CException.
    static std::unique_ptr<PolyLimiter> Create(const XmlNode* node, uint32_t actionsSlot, IParamManager& controller,
                                               const SShared& constants);

    /// Takes an origin of its own from the controller and resolves the display parameter in slot 0.
    PolyLimiter(uint32_t slot, PolyConfigsByInstrument table, IParamManager& controller, const std::string& displayParamName);
    /// Detaches from every watched parameter.
    ~PolyLimiter() override;

    /// Installs an instrument (0: none) in the single or multi case: re-resolves and re-attaches
    /// the watched parameters, writes the fixed values, the budget and the CPU ceiling, and
    /// applies the limits. A polyphony parameter of slot 0 that is not internal throws CException.
    void SetInstrument(uint32_t instrument, bool multi);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    uint32_t GetSlot() const noexcept { return mSlot; }
    int32_t GetOriginId() const noexcept { return mOriginId; }
    uint32_t GetCurrentInstrument() const noexcept { return mCurrentInstrument; }
    int32_t GetMaxVoices() const noexcept { return mMaxVoices; }
    const PolyConfigsByInstrument& GetPolyConfigs() const noexcept { return mInstruments; }
    /// The last limited position of the polyphony parameter (-1 forces a refresh).
    float GetCachedPolyphonyPosition() const noexcept { return mCachedPolyPosition; }
    float GetCachedUnisonPosition() const noexcept { return mCachedUnisonPosition; }
    /// 1 when unison was last found on, else 0.
    float GetCachedUnisonState() const noexcept { return mCachedUnisonState; }
    std::optional<ParamId> GetPolyphonyParam() const noexcept { return mPolyParam; }
    std::optional<ParamId> GetDisplayParam() const noexcept { return mDisplayParam; }
    const std::vector<int32_t>& GetPolyphonyValues() const noexcept { return mPolyValues; }

    /// A value the processor gets for a parameter in place of the parameter's own.
    struct OverriddenParam
    {
        bool mEnabled = false;
        ParamId mId = -1;
        float mValue = 0.0f;
    };
    static constexpr size_t kOverriddenParamCount = 3;
    /// Sets record `index` (0..2; others are ignored). Installing an instrument clears them.
    void SetOverriddenParam(size_t index, const OverriddenParam& record) noexcept
    {
        if (index < kOverriddenParamCount)
            mOverridden[index] = record;
    }
    const std::array<OverriddenParam, kOverriddenParamCount>& GetOverriddenParams() const noexcept { return mOverridden; }
    /// The value of the first enabled record of `id`.
    std::optional<float> FindOverriddenValue(ParamId id) const noexcept
    {
        for (const OverriddenParam& record : mOverridden)
            if (record.mEnabled && record.mId == id)
                return record.mValue;
        return std::nullopt;
    }

    /// Voice count of each item of a discrete parameter: 1 for an item whose text holds "mono"
    /// or "legato" (any case), else the number that starts at the text's first digit, else the
    /// item's processor value plus 1.
    static std::vector<int32_t> VoiceCountsOfItems(const ParamDescriptor& descriptor);

private:
    /// Looks `name` up in the instrument slot `slot` holds; optionally refuses a host
    /// parameter of slot 0, attaches, and fills `values` with the item voice counts (a
    /// parameter that is not discrete is logged and given as absent).
    std::optional<ParamId> ResolveParam(uint32_t slot, const std::string& name, bool internalCheck, bool attach,
                                        std::vector<int32_t>& values);
    /// The identifier of `name` in the instrument slot `slot` holds, without checks.
    std::optional<ParamId> LookUpParam(uint32_t slot, const std::string& name);
    void DetachWatched();
    void SetReserved(uint32_t reservedIndex, float value);
    void UpdateLimits();
    void RefreshParam(ParamId id);
    void ShowVoices(int32_t voices);

    uint32_t mSlot;
    std::optional<ParamId> mDisplayParam;
    std::vector<int32_t> mDisplayValues;
    int32_t mOriginId;
    IParamManager& mController;
    PolyConfigsByInstrument mInstruments;
    uint32_t mCurrentInstrument = 0;
    std::optional<ParamId> mPolyParam;
    std::optional<ParamId> mPolyOnParam;
    std::vector<int32_t> mPolyValues;
    float mCachedPolyPosition = -1.0f;
    float mCachedUnisonPosition = 0.0f;
    float mCachedUnisonState = 0.0f;
    bool mInvertPolyOn = false;
    std::optional<ParamId> mUnisonParam;
    std::optional<ParamId> mUnisonOnParam;
    std::optional<ParamId> mOutputPolyParam;
    std::vector<int32_t> mOutputValues;
    std::vector<int32_t> mUnisonValues;
    int32_t mMaxVoices = 0;
    std::array<OverriddenParam, kOverriddenParamCount> mOverridden{};
};

} // namespace Corvane
