#pragma once

// Fakes of the resolution, skin and tool tests: a size parameter with named items, a preset
// manager that records the slot properties asked for and stored, and a window resizer.

#include "jucecorvanelib/src/DeclarativeUI/IWindowResizer.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

inline constexpr std::int32_t kSizeParamId = 900;

/// The model of the size parameter: its item names and normalised value.
struct SizeParameter
{
    std::vector<std::string> mNames{"70%", "100%", "130%"};
    float mValue = 0.0f;
    std::vector<float> mSets; ///< values given to SetValue
    int mCreated = 0;         ///< controllers made
};

class SizeController : public RecordingController
{
public:
    SizeController(SizeParameter& model, std::vector<std::string>& journal)
        : RecordingController(kSizeParamId, static_cast<int>(model.mNames.size()), journal), mModel(model)
    {
        ++mModel.mCreated;
    }
    float GetNormalizedValue() const override { return mModel.mValue; }
    void SetValue(float value, bool) override
    {
        mModel.mValue = value;
        mModel.mSets.push_back(value);
    }
    int GetItemCount() const override { return static_cast<int>(mModel.mNames.size()); }
    std::vector<std::string> GetItemNames() const override { return mModel.mNames; }
    int GetItemIndex() const override
    {
        const int count = GetItemCount();
        return count < 1 ? 0 : std::clamp(static_cast<int>(mModel.mValue * static_cast<float>(count)), 0, count - 1);
    }
    std::string GetValueText() const override
    {
        return mModel.mNames.empty() ? std::string() : mModel.mNames[GetItemIndex()];
    }

private:
    SizeParameter& mModel;
};

/// Slot properties in memory; every stored one is journalled as "name=value@slot".
class RecordingPresetManager : public IPresetManager
{
public:
    bool FindSlotProperty(const std::string& name, std::string& value, std::int32_t slot) const override
    {
        const auto it = mProperties.find(Key(name, slot));
        if (it == mProperties.end())
            return false;
        value = it->second;
        return true;
    }
    void SetSlotText(const std::string& name, const std::string& value, bool notify, std::int32_t slot) override
    {
        mProperties[Key(name, slot)] = value;
        mStored.push_back(name + "=" + value + "@" + std::to_string(slot) + (notify ? " apply" : ""));
    }
    void SetSlotText(const std::string& name, std::string&& value, bool notify, std::int32_t slot) override
    {
        SetSlotText(name, static_cast<const std::string&>(value), notify, slot);
    }
    static std::string Key(const std::string& name, std::int32_t slot) { return name + "@" + std::to_string(slot); }

    std::map<std::string, std::string> mProperties; ///< by Key(name, slot)
    std::vector<std::string> mStored;
};

/// A TestBuilder whose parameter kSizeParamId is the size parameter.
class ToolsBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent* owner,
                                                                    IViewControlled* view) override
    {
        if (id == kSizeParamId)
            return std::make_unique<SizeController>(mSize, mParameters.mJournal);
        return TestBuilder::CreateParameterController(id, owner, view);
    }
    SizeParameter mSize;
};

/// A window resizer that runs `mOnChange` when told.
struct FakeResizer : IWindowResizer
{
    void OnResolutionChanged() override
    {
        ++mCalls;
        if (mOnChange)
            mOnChange();
    }
    int mCalls = 0;
    std::function<void()> mOnChange;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
