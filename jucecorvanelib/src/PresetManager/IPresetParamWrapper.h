#pragma once

#include "jucecorvanelib/src/Preset/PresetData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IPresetManager;

/// Where preset records meet the live parameters of the instrument. The preset manager owns one.
class IPresetParamWrapper
{
public:
    explicit IPresetParamWrapper(IPresetManager* owner = nullptr) noexcept : mOwner(owner) {}
    virtual ~IPresetParamWrapper() = default;

    /// Selection modes: which parameters take part and with which change origin.
    virtual void SetNoFilterMode() {}
    virtual void SetStateMode() {}
    virtual void SetPresetLoadMode() {}
    virtual void SetPresetSaveMode() {}
    virtual void SetMultiPartEditMode() {}
    virtual void SetMidiAssignMode() {}

    /// Drops from the record the values of the slot's parameters that the mode does not select.
    virtual void RemoveUnselectedParams(PresetData& record, unsigned slot, int target)
    {
        (void)record, (void)slot, (void)target;
    }
    /// Converts one stored value from the version that saved it.
    virtual void ConvertParamVersion(PresetData& record, unsigned id, int target)
    {
        (void)record, (void)id, (void)target;
    }
    /// Converts a whole record of a slot from the version that saved it.
    virtual bool ConvertPresetVersion(PresetData& record, unsigned slot, int target)
    {
        (void)record, (void)slot, (void)target;
        return false;
    }
    /// Writes the record's value of one parameter into the target set.
    virtual void ApplyParam(PresetData& record, unsigned id, int target) = 0;
    /// Stores one parameter's value of the target set into the record.
    virtual void StoreParam(PresetData& record, unsigned id, int target) = 0;
    virtual std::string GetParamDisplayName(unsigned id) = 0;
    virtual std::string GetParamName(unsigned id) = 0;
    virtual int GetParamSingleId(unsigned id) = 0;
    /// The selected parameter ids of a slot of the target set.
    virtual std::vector<unsigned> GetParamIds(unsigned slot, int target) = 0;
    /// Converts and applies a record to a part of the target set.
    virtual bool ApplyPreset(PresetData& record, unsigned part, int target);
    /// The running version text of an instrument ("" when unknown).
    virtual std::string GetInstrumentVersion(int instrumentId);

    /// Fills `out` from the edited preset and the slot's selected parameters.
    PresetData& BuildPresetFromParameters(PresetData& out, unsigned slot);
    /// Like BuildPresetFromParameters, only the parameters of one single id.
    PresetData& BuildPresetFromSingleIdParameters(PresetData& out, int singleId, unsigned slot);
    /// Applies the record's values of the listed parameters to a part of the target set.
    bool ApplyParamList(const std::vector<unsigned>& ids, PresetData& record, unsigned part, int target);
    /// The slot's selected parameters whose single id is the given one.
    std::vector<unsigned> GetParamIdsWithSingleId(int singleId, unsigned slot);
    /// Copies the values of child X to child Y within a part.
    bool CopyChildParameters(int childX, int childY, unsigned part);
    /// Writes the running instrument versions into the record's identities.
    void StampInstrumentVersions(PresetData& record);

    /// The owning preset manager (may be null).
    IPresetManager* GetOwner() const noexcept { return mOwner; }
    void SetOwner(IPresetManager* owner) noexcept { mOwner = owner; }

protected:
    IPresetManager* mOwner = nullptr; ///< Not owned.
};

} // namespace Corvane::JuceCorvaneLib
