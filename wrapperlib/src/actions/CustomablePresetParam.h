#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{

class IParamManager;

/// The action of a "customablepresetparam" element: a discrete preset parameter selects, for
/// each item but the last, a fixed list of values for a group of affected parameters; the last
/// item is the custom one and stands for the values the user set by hand (the recalled values).
/// Choosing an item writes its values; a hand edit of an affected parameter records the recalled
/// values and moves the preset parameter to the custom item. An optional lock parameter (at 0.5
/// or more) keeps item changes from writing anything. Message thread only.
class CustomablePresetParam : public IParamAction
{
public:
    /// Reads "no-recall", "clear-recall-values-on-preset-loading" and the "preset_param",
    /// "param", "lock_param" and "preset" children. Errors throw CException with a
    /// "[CustomablePresetParam] " text.
    static std::unique_ptr<CustomablePresetParam> Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                         IParamManager& controller, const SShared& constants);

    /// Attaches to every affected parameter, the preset parameter and the lock parameter (when
    /// not -1). Throws CException when the preset parameter is not discrete or fewer presets
    /// than its items minus one are given.
    CustomablePresetParam(IParamManager& controller, ParamId presetParam, std::vector<ParamId> affectedParams,
                          std::vector<std::vector<float>> presets, bool noRecall, ParamId lockParam);
    ~CustomablePresetParam() override;

    void SetClearRecallOnPresetLoading(bool clear) noexcept { mClearRecallOnPresetLoading = clear; }

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    const std::vector<float>& GetRecalledValues() const noexcept { return mRecalledValues; }
    bool IsLocked() const noexcept { return mLocked; }

private:
    float CurrentValue(ParamId id) const;
    /// The item the preset parameter's current value selects.
    size_t CurrentItem() const;
    bool IsCustomItem(size_t item) const noexcept { return item + 1 == mItemCount; }
    void RecordRecalledValues();
    void RefreshRecalledValues();
    void Write(int32_t origin, ParamId id, float value);

    ParamId mPresetParam;
    std::vector<ParamId> mAffectedParams;
    size_t mItemCount = 1;
    IParamManager& mController;
    std::vector<float> mRecalledValues;
    std::vector<std::vector<float>> mPresets;
    bool mNoRecall;
    ParamId mLockParam;
    bool mLocked = false;
    bool mClearRecallOnPresetLoading = false;
    bool mApplying = false; ///< raised while an item's values are written
};

} // namespace Corvane
