#include "wrapperlib/src/actions/CustomablePresetParam.h"

#include "basictools/common/CException.h"
#include "basictools/common/FlagScope.h"
#include "basictools/common/StringUtils.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/CorvaneProcessor/ActionFileParsingHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane
{

namespace
{
// The creation errors carry this fixed location: action files are checked against it.
constexpr const char* kCustomableSource = "wrapperlib/src/actions/CustomablePresetParam";
constexpr int kCustomableLineNoPresetParam = 128;
constexpr int kCustomableLineValueCount = 155;
constexpr int kCustomableLineNotDiscrete = 34;
constexpr int kCustomableLineTooFewPresets = 38;

bool ReadOptionalBool(const XmlNode* node, std::string_view name, const SShared& constants)
{
    const XmlAttribute* attribute = FindAttribute(name, node, nullptr);
    return attribute != nullptr && GetBoolAttributeOrConstant(attribute, ElementName(node), constants.mDoubleConstants);
}

/// One preset's values: the comma-separated expressions of "values", or the "value" children.
std::vector<float> ReadPresetValues(const XmlNode* preset, const SShared& constants)
{
    std::vector<float> values;
    if (const XmlAttribute* list = FindAttribute("values", preset, nullptr))
    {
        const std::string text =
            constants.ExpandConstants(std::string_view(list->value(), list->value_size()));
        for (const std::string& expression : SplitString(text, ","))
            values.push_back(static_cast<float>(ArithmeticExpression::Evaluate(expression, constants.mDoubleConstants)));
        return values;
    }
    ForEachExpandedChild(preset, constants, "value", [&](const XmlNode* value) {
        values.push_back(ActionNumbers::GetRequiredAttributeFloat("value", value, constants.mDoubleConstants,
                                                             std::numeric_limits<float>::max()));
    });
    return values;
}
} // namespace

std::unique_ptr<CustomablePresetParam> CustomablePresetParam::Create(const XmlNode* node,
                                                                     const ParamNameResolver& resolve,
                                                                     IParamManager& controller,
                                                                     const SShared& constants)
{
    const bool noRecall = ReadOptionalBool(node, "no-recall", constants);

    ParamId presetParam = kInvalidParamId;
    ForEachExpandedChild(node, constants, "preset_param", [&](const XmlNode* child) {
        presetParam = resolve(constants.GetRequiredAttribute("name", child, nullptr, {}));
    });
    if (presetParam == kInvalidParamId)
        throw CException("[CustomablePresetParam] should declare one preset_param node", kCustomableSource,
                         kCustomableLineNoPresetParam);

    std::vector<ParamId> affected;
    ForEachExpandedChild(node, constants, "param", [&](const XmlNode* child) {
        affected.push_back(resolve(constants.GetRequiredAttribute("name", child, nullptr, {})));
    });

    ParamId lockParam = kInvalidParamId;
    ForEachExpandedChild(node, constants, "lock_param", [&](const XmlNode* child) {
        lockParam = resolve(constants.GetRequiredAttribute("name", child, nullptr, {}));
    });

    std::vector<std::vector<float>> presets;
    ForEachExpandedChild(node, constants, "preset", [&](const XmlNode* child) {
        presets.push_back(ReadPresetValues(child, constants));
        if (presets.back().size() != affected.size())
            throw CException("[CustomablePresetParam] not enough or too many values given in preset node according "
                             "to the number of affected parameter given",
                             kCustomableSource, kCustomableLineValueCount);
    });

    auto action = std::make_unique<CustomablePresetParam>(controller, presetParam, std::move(affected),
                                                          std::move(presets), noRecall, lockParam);
    action->SetClearRecallOnPresetLoading(ReadOptionalBool(node, "clear-recall-values-on-preset-loading", constants));
    return action;
}

CustomablePresetParam::CustomablePresetParam(IParamManager& controller, ParamId presetParam,
                                             std::vector<ParamId> affectedParams,
                                             std::vector<std::vector<float>> presets, bool noRecall,
                                             ParamId lockParam)
    : mPresetParam(presetParam),
      mAffectedParams(std::move(affectedParams)),
      mController(controller),
      mPresets(std::move(presets)),
      mNoRecall(noRecall),
      mLockParam(lockParam)
{
    for (ParamId id : mAffectedParams)
        mController.AttachParamAction(id, this);
    const ParamInterface& preset = mController.AttachParamAction(mPresetParam, this);
    if (mLockParam != kInvalidParamId)
        mController.AttachParamAction(mLockParam, this);

    if (preset.GetType() == 0)
        throw CException("[CustomablePresetParam] preset param must be discrete", kCustomableSource, kCustomableLineNotDiscrete);
    mItemCount = preset.GetNbItems();
    if (mPresets.size() + 1 < mItemCount)
        throw CException("[CustomablePresetParam] not enough preset nodes were given", kCustomableSource, kCustomableLineTooFewPresets);
    mRecalledValues.assign(mAffectedParams.size(), 0.0f);
}

CustomablePresetParam::~CustomablePresetParam()
{
    mController.DetachParamAction(mPresetParam, this);
    if (mLockParam != kInvalidParamId)
        mController.DetachParamAction(mLockParam, this);
}

float CustomablePresetParam::CurrentValue(ParamId id) const
{
    return mController.GetParam(id).GetParamValue().GetFloat(); // data logs and counts as 0
}

size_t CustomablePresetParam::CurrentItem() const
{
    return ItemIndexFromValue(CurrentValue(mPresetParam), mItemCount);
}

void CustomablePresetParam::RecordRecalledValues()
{
    for (size_t j = 0; j < mAffectedParams.size(); ++j)
        mRecalledValues[j] = CurrentValue(mAffectedParams[j]);
}

void CustomablePresetParam::RefreshRecalledValues()
{
    if (mClearRecallOnPresetLoading)
        std::fill(mRecalledValues.begin(), mRecalledValues.end(), 0.0f);
    else
        RecordRecalledValues();
}

void CustomablePresetParam::Write(int32_t origin, ParamId id, float value)
{
    mController.SetParam(origin, id, ParamValue(value));
}

void CustomablePresetParam::ParamChangedNotification(ParamId id, const ParamValue& /*value*/, int32_t origin)
{
    if (id == mLockParam)
        mLocked = std::clamp(static_cast<int>(2.0f * CurrentValue(mLockParam)), 0, 1) == 1;

    if (mController.IsBusy() || origin == EditOrigin::kControllerOwn || origin == EditOrigin::kLockedValues)
    {
        RefreshRecalledValues();
        return;
    }
    if (mController.IsUndoingOrRedoing())
        return;

    if (id == mPresetParam)
    {
        const size_t item = CurrentItem();
        // Cleared even when a write throws: a flag left set would ignore every later hand edit.
        const FlagScope applying(mApplying);
        if (!mLocked)
        {
            if (IsCustomItem(item))
            {
                if (!mNoRecall)
                    for (size_t j = 0; j < mAffectedParams.size(); ++j)
                        Write(origin, mAffectedParams[j], mRecalledValues[j]);
            }
            else if (item < mPresets.size())
            {
                for (size_t j = 0; j < mAffectedParams.size(); ++j)
                    Write(origin, mAffectedParams[j], mPresets[item][j]);
            }
        }
        return;
    }

    if (std::find(mAffectedParams.begin(), mAffectedParams.end(), id) == mAffectedParams.end() || mApplying)
        return;
    if (!mNoRecall)
        RecordRecalledValues();
    if (!IsCustomItem(CurrentItem()))
        Write(origin, mPresetParam, 1.0f);
}

} // namespace Corvane
