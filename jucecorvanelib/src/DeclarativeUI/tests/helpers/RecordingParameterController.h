#pragma once

// A parameter controller and a generator that record what the parameter views ask of them.

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

/// One parameter "P<id>" whose calls land in a shared journal as text.
class RecordingController : public IParameterController
{
public:
    RecordingController(std::int32_t id, int itemCount, std::vector<std::string>& journal)
        : mId(id), mItemCount(itemCount), mJournal(journal)
    {
    }
    ~RecordingController() override { mJournal.push_back("destroy " + std::to_string(mId)); }

    std::int32_t GetParamId() const override { return mId; }
    float GetNormalizedValue() const override { return mValue; }
    float GetDefaultValue() const override { return mDefault; }
    void SetValue(float value, bool notify) override
    {
        mValue = value;
        mJournal.push_back("set " + std::to_string(mId) + " " + std::to_string(value) + (notify ? " notify" : ""));
    }
    int GetItemCount() const override { return mItemCount; }
    std::vector<std::string> GetItemNames() const override
    {
        if (!mItemNames.empty())
        {
            return mItemNames;
        }
        std::vector<std::string> names;
        for (int i = 0; i < mItemCount; ++i)
            names.push_back("item" + std::to_string(i));
        return names;
    }
    bool IsDiscrete() const override { return mItemCount > 0; }
    int GetItemIndex() const override { return mItemIndex; }
    std::string GetName() const override { return "P" + std::to_string(mId); }
    std::string GetAltName() const override { return "Alt" + std::to_string(mId); }
    std::string GetValueText() const override { return "V" + std::to_string(mId); }
    const std::string& GetTextProperty() const override { return mTextProperty; }
    int GetIntProperty() const override { return mId * 10; }
    int GetIntProperty2() const override { return mId * 100; }
    const MappingTools::PotardMapper& GetMapping() const override { return mMapping; }
    bool IsData() const override { return mDataSize > 0; }
    int GetDataSize() const override { return mDataSize; }
    std::span<const std::uint8_t> GetDataView() const override { return mData; }
    std::string GetDataText() const override { return std::string(mData.begin(), mData.end()); }
    void SetData(std::span<const std::uint8_t> data, bool) override
    {
        mData.assign(data.begin(), data.end());
        mJournal.push_back("data " + std::to_string(mId) + " " + std::to_string(data.size()));
    }
    bool SelectForMidiAssignment(bool withdraw, bool learnMode) override
    {
        mJournal.push_back("select " + std::to_string(mId) + (withdraw ? " withdraw" : " pick") +
                           (learnMode ? " learn" : ""));
        return mLearnTakesClicks;
    }
    void SetMidiAssignable(MidiAssignable* link) override { mMidiLink = link; }
    bool IsMidiAssignable() const override { return mMidiAssignable; }
    bool IsMappable() const override { return mMappable; }
    bool IsMapAssignable() const override { return mMapAssignable; }
    bool IsParamTransferTarget() const override { return mTransferTarget; }
    bool CanReset() const override { return mCanReset; }
    const std::string& GetUnit() const override { return mUnit; }
    bool IsManagerBusy() const override { return mManagerBusy; }
    bool IsPresetLoading() const override { return mPresetLoading; }

    std::int32_t mId;
    int mItemCount;
    float mValue = 0.0f;
    float mDefault = 0.5f;
    /// The item a discrete parameter reads (set by the test with its value).
    int mItemIndex = 0;
    int mDataSize = 0;
    bool mCanReset = true;
    bool mManagerBusy = false;
    bool mPresetLoading = false;
    std::string mUnit;
    std::vector<std::uint8_t> mData;
    /// The item names, when a test gives its own; item0..itemN otherwise.
    std::vector<std::string> mItemNames;
    std::string mTextProperty = "text property";
    MappingTools::PotardMapper mMapping;
    MidiAssignable* mMidiLink = nullptr;
    /// What the parameter reports it can take part in (all off by default).
    bool mMidiAssignable = false;
    bool mMappable = false;
    bool mMapAssignable = false;
    bool mTransferTarget = false;
    /// The answer of SelectForMidiAssignment: MIDI learn takes the widget's click.
    bool mLearnTakesClicks = false;
    std::vector<std::string>& mJournal;
};

/// A RecordingController whose gestures are journaled too, as "begin <id>" and "end <id>".
class GestureRecordingController : public RecordingController
{
public:
    using RecordingController::RecordingController;
    bool BeginEdit() override
    {
        mJournal.push_back("begin " + std::to_string(mId));
        return true;
    }
    bool EndEdit() override
    {
        mJournal.push_back("end " + std::to_string(mId));
        return true;
    }
};

/// Creates RecordingControllers; item counts by id (0, continuous, for unlisted ids).
class RecordingGenerator : public IParameterControllerGenerator
{
public:
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t paramId, SmartComponent*,
                                                                    IViewControlled*) override
    {
        mJournal.push_back("create " + std::to_string(paramId));
        const auto it = mItemCounts.find(paramId);
        const int items = it == mItemCounts.end() ? 0 : it->second;
        std::unique_ptr<RecordingController> controller =
            mRecordGestures ? std::make_unique<GestureRecordingController>(paramId, items, mJournal)
                            : std::make_unique<RecordingController>(paramId, items, mJournal);
        if (const auto data = mDataSizes.find(paramId); data != mDataSizes.end())
        {
            controller->mDataSize = data->second;
            controller->mData.assign(static_cast<std::size_t>(data->second), 0);
        }
        if (const auto names = mItemNames.find(paramId); names != mItemNames.end())
        {
            controller->mItemNames = names->second;
        }
        if (const auto mapping = mMappings.find(paramId); mapping != mMappings.end())
        {
            controller->mMapping = mapping->second;
        }
        if (const auto value = mValues.find(paramId); value != mValues.end())
        {
            controller->mValue = value->second;
        }
        return controller;
    }
    void RebindParameterController(IParameterController& controller, std::int32_t paramId,
                                   IViewControlled*) override
    {
        auto& recording = static_cast<RecordingController&>(controller);
        mJournal.push_back("rebind " + std::to_string(recording.mId) + " to " + std::to_string(paramId));
        recording.mId = paramId;
    }

    std::map<std::int32_t, int> mItemCounts;
    /// Data parameters by id: their size in bytes (zeros to begin with).
    std::map<std::int32_t, int> mDataSizes;
    /// Item names by id, for ids whose items are not item0..itemN.
    std::map<std::int32_t, std::vector<std::string>> mItemNames;
    /// Mappings by id, for ids that are not linear over 0..1 (set before the widgets are built).
    std::map<std::int32_t, MappingTools::PotardMapper> mMappings;
    /// Normalised values by id that the parameters hold before the widgets are built.
    std::map<std::int32_t, float> mValues;
    std::vector<std::string> mJournal;
    /// Controllers journal their gestures too ("begin <id>", "end <id>").
    bool mRecordGestures = false;
};

/// A controlled widget that records its refreshes and parameter-id notices.
class RecordingWidget : public SmartComponent, public IViewControlled
{
public:
    RecordingWidget(IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids,
                    const std::string& name = "W")
        : SmartComponent(name), IViewControlled(generator, ids, this)
    {
    }

    void UpdateViewFromModel(std::int32_t paramId) override { mRefreshed.push_back(paramId); }
    void OnParamIdSet(int index, std::int32_t paramId) override { mIdsSet.emplace_back(index, paramId); }

    using IViewControlled::EmitParameterValueChanged;
    RecordingController& Controller(int index)
    {
        return static_cast<RecordingController&>(GetParameterControllerAt(index));
    }

    std::vector<std::int32_t> mRefreshed;
    std::vector<std::pair<int, std::int32_t>> mIdsSet;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
