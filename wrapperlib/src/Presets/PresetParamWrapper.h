#pragma once

#include "jucecorvanelib/src/PresetManager/IPresetParamWrapper.h"
#include "wrapperlib/src/Params/EditOrigin.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane
{
class BaseParameter;
class ParamDescriptor;
class InstrumentParamDesc;
} // namespace Corvane

namespace Corvane::WrapperLib
{

class IPresetController;

/// The plug-in's parameter wrapper: builds preset records from the controller's parameters and
/// writes records back, converting values that older versions of an instrument saved. Driven by
/// the descriptor flags; holds only the selection mask and the change origin.
class PresetParamWrapper : public JuceCorvaneLib::IPresetParamWrapper
{
public:
    /// Descriptor flag bits of the selection mask.
    static constexpr uint32_t kMaskState = 0x1;
    static constexpr uint32_t kMaskPreset = 0x2;
    static constexpr uint32_t kMaskMidiAssignable = 0x10000;

    /// `controller` may be null: every lookup then finds no instrument.
    PresetParamWrapper(JuceCorvaneLib::IPresetManager* owner, IPresetController* controller,
                       int32_t origin = OriginCode(EditOrigin::kLockedValues), uint32_t mask = 0) noexcept;

    void SetNoFilterMode() override { mMask = 0; }
    void SetStateMode() override { Set(OriginCode(EditOrigin::kControllerOwn), kMaskState); }
    void SetPresetLoadMode() override { Set(OriginCode(EditOrigin::kLockedValues), kMaskPreset); }
    void SetPresetSaveMode() override { Set(OriginCode(EditOrigin::kLockedValues), kMaskPreset); }
    void SetMultiPartEditMode() override { Set(OriginCode(EditOrigin::kEdit), kMaskPreset); }
    void SetMidiAssignMode() override { Set(OriginCode(EditOrigin::kEdit), kMaskMidiAssignable); }

    void RemoveUnselectedParams(JuceCorvaneLib::PresetData& record, unsigned slot, int target) override;
    void ConvertParamVersion(JuceCorvaneLib::PresetData& record, unsigned id, int target) override;
    bool ConvertPresetVersion(JuceCorvaneLib::PresetData& record, unsigned slot, int target) override;
    void ApplyParam(JuceCorvaneLib::PresetData& record, unsigned id, int target) override;
    void StoreParam(JuceCorvaneLib::PresetData& record, unsigned id, int target) override;
    std::string GetParamDisplayName(unsigned id) override;
    std::string GetParamName(unsigned id) override;
    int GetParamSingleId(unsigned id) override;
    std::vector<unsigned> GetParamIds(unsigned slot, int target) override;
    bool ApplyPreset(JuceCorvaneLib::PresetData& record, unsigned part, int target) override;
    std::string GetInstrumentVersion(int instrumentId) override;

    /// Converts one stored float from the version of the record's slot to the running one.
    void ConvertVersionedValue(JuceCorvaneLib::PresetData& record, const ParamDescriptor& descriptor,
                               const std::string& key, unsigned slot) const;

    /// The descriptor fields the load of a float parameter reads (a load keeps them per table).
    struct FloatLoad
    {
        bool resetOnLoad = false;
        bool optimizeLoad = false;
        float resetValue = 0.0f;
        float defaultValue = 0.0f;
        static FloatLoad Of(const ParamDescriptor& descriptor);
    };

    /// The descriptor fields the load of a data parameter reads on its common path.
    struct DataLoad
    {
        uint32_t size = 0; ///< the data size
        bool resetOnLoad = false;
        bool variableSize = false;
        static DataLoad Of(const ParamDescriptor& descriptor);
    };

    /// What a load with a given mask writes for one table (made once per table and mask).
    struct LoadPlan;

    /// The bytes a load writes into a data parameter; `bytes` may point into the record or
    /// into the caller's `fitted` value, or be null (zeros).
    struct LoadedBytes
    {
        const void* bytes = nullptr;
        size_t size = 0;
    };

    /// Whether a load under `mask` writes the descriptor: its flags hold the mask, or
    /// "resetonload"; never a stream descriptor.
    static bool LoadWrites(const ParamDescriptor& descriptor, uint32_t mask) noexcept;

    // The one rule of applying a record's value to a parameter, for the preset loader and a
    // host state alike.
    /// A float: its reset value under "resetonload", else the record's (`stored`), else the default.
    static float LoadedFloat(const FloatLoad& load, const float* stored) noexcept
    {
        if (load.resetOnLoad)
            return load.resetValue;
        return stored != nullptr ? *stored : load.defaultValue;
    }
    /// Data: the default's bytes under "resetonload" or without a record's value (`stored`
    /// null), zeros for an empty one, else the record's; a fixed-size parameter takes them
    /// fitted into `fitted` (cut or zero-padded) with an error ("Data size too big ...") or a
    /// warning ("Unexpected data size ...") naming `keyPrefix` and the descriptor's name.
    static LoadedBytes LoadedData(const JuceCorvaneLib::PresetData& record, const ParamDescriptor& descriptor,
                                  const DataLoad& load, std::string_view keyPrefix, const std::string* stored,
                                  ParamValue& fitted);
    /// LoadedFloat or LoadedData by the descriptor's kind, as one value.
    static ParamValue LoadedValue(const JuceCorvaneLib::PresetData& record, const ParamDescriptor& descriptor,
                                  std::string_view keyPrefix, const float* stored, const std::string* storedData);

    uint32_t GetMask() const noexcept { return mMask; }
    int32_t GetOrigin() const noexcept { return mOrigin; }
    void SetMask(uint32_t mask) noexcept { mMask = mask; }
    void SetOrigin(int32_t origin) noexcept { mOrigin = origin; }

private:
    void Set(int32_t origin, uint32_t mask) noexcept
    {
        mOrigin = origin;
        mMask = mask;
    }
    /// The table of a slot's instrument in the target set; null for an empty slot or a slot above 2.
    const InstrumentParamDesc* SlotTable(unsigned slot, int target) const;
    /// The descriptor of an id in the target set (the default one when unknown).
    const ParamDescriptor& Descriptor(ParamId id, int target) const;
    /// The descriptor of an id in the live set, without the range check's log line.
    const ParamDescriptor& LiveDescriptor(ParamId id) const;
    /// Whether the descriptor's flags hold every bit of the mask.
    bool HoldsMask(const ParamDescriptor& descriptor) const noexcept;
    /// HoldsMask, or "resetonload".
    bool Selected(const ParamDescriptor& descriptor) const noexcept;
    /// Steps 2 to 5 of ApplyParam for a known descriptor. The record's key is `keyPrefix` (the
    /// slot's) followed by the descriptor's name; `stored` and `storedData` are the record's
    /// float and bytes under it (null: absent); `parameter` is the id's object in the target
    /// set (null: none).
    void ApplyValue(const JuceCorvaneLib::PresetData& record, const ParamDescriptor& descriptor,
                    std::string_view keyPrefix, ParamId id, BaseParameter* parameter, int target,
                    const float* stored, const std::string* storedData);
    /// ApplyValue for a data descriptor without stream whose fields `load` holds (the
    /// descriptor itself is read only for its default value and in a log line).
    void ApplyValue(const JuceCorvaneLib::PresetData& record, const ParamDescriptor& descriptor, const DataLoad& load,
                    std::string_view keyPrefix, ParamId id, BaseParameter* parameter, int target,
                    const std::string* storedData);
    /// ApplyValue for a float descriptor without stream.
    void ApplyFloat(const FloatLoad& load, ParamId id, BaseParameter* parameter, int target, const float* stored);
    /// Writes a float that a load settled on (origin 2 through the controller's setter).
    void WriteFloat(float number, ParamId id, BaseParameter* parameter, bool live);
    /// The float of a load: the record's (`stored`), else `fallback`; under "optimizeload" a
    /// live write is skipped while the parameter already holds it.
    void WriteLoadedFloat(const float* stored, float fallback, bool optimizeLoad, ParamId id, BaseParameter* parameter,
                          bool live);
    bool UserChangedMacros() const;

    /// One write of a slot's load, in plan rank order, with everything the write of a float
    /// reads side by side: the parameter object in the target set (kept while the controller's
    /// sets stay as they were), the record's value (kept while the record's maps hold the same
    /// keys) and the value written when the record has none.
    struct LoadStep
    {
        enum Kind : uint8_t
        {
            kFloat,          ///< the record's float, else `value` (the default)
            kOptimizedFloat, ///< the same, skipped in the live set while the parameter holds it
            kResetFloat,     ///< always `value` (the reset value): no record's value is filed
            kData,           ///< bytes: written through ApplyValue with the plan's descriptor
            kResetData,      ///< the descriptor's default bytes: no record's value is filed
        };
        BaseParameter* parameter = nullptr;
        const void* stored = nullptr; ///< the record's float (float kinds) or bytes (kData); null: absent
        float value = 0.0f;           ///< float kinds
        uint32_t dataSize = 0;        ///< data kinds
        ParamId id = 0;
        Kind kind = kFloat;
        bool variableSize = false; ///< data kinds
    };

    /// A slot's load plan and its steps in one target set: the parameter objects are kept
    /// while the table, the mask and the controller's parameter sets stay as they were; the
    /// record's values by plan rank while that record's maps hold the same keys (their stamps).
    struct SlotLoad
    {
        const InstrumentParamDesc* table = nullptr;
        uint32_t mask = 0;
        uint64_t revision = 0;
        std::shared_ptr<const LoadPlan> plan;
        std::vector<LoadStep> steps;
        uint64_t paramStamp = 0; ///< 0: no record's values filed
        uint64_t textStamp = 0;
    };
    /// The slot's load for the target set, made again when anything it depends on changed.
    SlotLoad& BindSlotLoad(const InstrumentParamDesc& table, unsigned slot, int target);
    /// Files the record's values of the slot (keys under `prefix`) into the load's steps.
    static void FileStoredValues(SlotLoad& load, const JuceCorvaneLib::PresetData& record, std::string_view prefix);
    /// The parameter object of an id in the target set (null for a stream descriptor).
    BaseParameter* LookUp(const ParamDescriptor& descriptor, ParamId id, int target) const;

    IPresetController* mController; ///< not owned
    uint32_t mMask;
    int32_t mOrigin;
    SlotLoad mSlotLoads[2][3];  ///< by target set and slot
    SlotLoad mOtherTargetLoad;  ///< a target outside the two sets (never kept)
};

/// Puts a wrapper's selection back as it was when the scope began, on every path: a state
/// built in state mode must not leave later preset saves filtered to the state's parameters.
class WrapperModeScope
{
public:
    explicit WrapperModeScope(JuceCorvaneLib::IPresetParamWrapper& wrapper)
        : mWrapper(dynamic_cast<PresetParamWrapper*>(&wrapper))
    {
        if (mWrapper != nullptr)
        {
            mMask = mWrapper->GetMask();
            mOrigin = mWrapper->GetOrigin();
        }
    }
    ~WrapperModeScope()
    {
        if (mWrapper != nullptr)
        {
            mWrapper->SetMask(mMask);
            mWrapper->SetOrigin(mOrigin);
        }
    }
    WrapperModeScope(const WrapperModeScope&) = delete;
    WrapperModeScope& operator=(const WrapperModeScope&) = delete;

private:
    PresetParamWrapper* mWrapper;
    uint32_t mMask = 0;
    int32_t mOrigin = 0;
};

} // namespace Corvane::WrapperLib
