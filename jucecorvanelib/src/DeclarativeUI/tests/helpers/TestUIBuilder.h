#pragma once

// A builder for the tests, with an in-memory parameter model and a small widget of the tests'
// own ("fixture-widget"). The fixtures live in the test data folder, which the tests make the
// resources folder.
//
// Parameters: ids listed in `FakeParameterTable` (100 continuous, 101 discrete with four items,
// 102 data of 16 bytes, by default) get controllers over the table; every other id gets a
// recording controller (4 has four items, the others are continuous), whose calls land in
// `mParameters.mJournal`. A row may have its own mapping (`mMappings`); the table's `mStreams` are the audio
// streams the builder resolves for stream parameters (VisitAudioStream).
//
// "fixture-widget" (slot 12, beside the registry's own rows):
//   <fixture-widget title="w" param="101" fixture-color="#FF00FF00" .../>
// - int signal "FixtureValueChanged", emitted whenever its value changes;
// - int slot "SetFixtureValue": with a "param" from the table the value goes to the parameter
//   (discrete: item index, continuous: percent, data: decimal text) and comes back through
//   the model; without one it is kept and emitted;
// - string slot "SetFixtureColour" (colour text as in the GUI XML): fills the widget's bounds
//   with that colour from the next paint on ("fixture-color" gives the first one).
// "signalless-view" (slot 12 too): <signalless-view title="w" .../>, a parameter view (IViewControlled)
// without an owner, so it offers none of the parameter signals and slots.
// The builder is the widgets' parameter generator: delete the built tree before the builder.

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/streams/IAudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

inline const std::string kUIBuilderData = std::string(TESSARO_TEST_DATA_DIR) + "/";

/// One parameter of the in-memory model.
struct FakeParameter
{
    enum class Kind
    {
        Continuous,
        Discrete,
        Data
    };
    Kind mKind = Kind::Continuous;
    std::string mName;
    int mItemCount = 0;              ///< discrete only
    float mValue = 0.0f;             ///< normalised
    float mDefault = 0.0f;           ///< normalised
    std::vector<std::uint8_t> mData; ///< data only; its size is the data size
    bool mResettable = true;         ///< false: a reset leaves it as it is
};

inline constexpr std::int32_t kFakeContinuousId = 100;
inline constexpr std::int32_t kFakeDiscreteId = 101;
inline constexpr std::int32_t kFakeDataId = 102;

/// The parameter model of the tests: rows by id. A change tells every view bound to the id
/// (UpdateViewFromModel), except when it leaves the row as it was.
class FakeParameterTable
{
public:
    FakeParameterTable()
    {
        mRows[kFakeContinuousId] = {FakeParameter::Kind::Continuous, "Gain", 0, 0.25f, 0.5f, {}};
        mRows[kFakeDiscreteId] = {FakeParameter::Kind::Discrete, "Mode", 4, 0.0f, 0.0f, {}};
        mRows[kFakeDataId] = {FakeParameter::Kind::Data, "Label", 0, 0.0f, 0.0f, std::vector<std::uint8_t>(16, 0)};
    }

    FakeParameter* Find(std::int32_t id)
    {
        const auto it = mRows.find(id);
        return it == mRows.end() ? nullptr : &it->second;
    }
    void SetValue(std::int32_t id, float value)
    {
        FakeParameter* row = Find(id);
        if (row == nullptr || row->mValue == value)
            return;
        row->mValue = value;
        Notify(id);
    }
    void SetData(std::int32_t id, std::span<const std::uint8_t> data)
    {
        FakeParameter* row = Find(id);
        if (row == nullptr || std::equal(data.begin(), data.end(), row->mData.begin(), row->mData.end()))
            return;
        row->mData.assign(data.begin(), data.end());
        Notify(id);
    }
    void Bind(std::int32_t id, IViewControlled* view)
    {
        if (view != nullptr)
            mViews.emplace(id, view);
    }
    void Unbind(std::int32_t id, IViewControlled* view)
    {
        for (auto [it, end] = mViews.equal_range(id); it != end; ++it)
            if (it->second == view)
            {
                mViews.erase(it);
                return;
            }
    }

    std::map<std::int32_t, FakeParameter> mRows;
    /// The mappings of rows that have their own (the others map linearly over 0..1).
    std::map<std::int32_t, MappingTools::PotardMapper> mMappings;
    /// Stream parameter id to the stream it designates (not owned); absent: no stream.
    std::map<std::int32_t, IAudioStream*> mStreams;
    /// Item names of discrete rows that have their own (the others are "item0", "item1", ...).
    std::map<std::int32_t, std::vector<std::string>> mItemNames;
    /// What the controllers answer to a widget's MIDI-learn pick: learn takes the click.
    bool mLearnTakesClicks = false;
    /// What the controllers answer for their click flag: a taken click is kept from the widget.
    bool mClickFlag = true;
    /// What the controllers answer while the parameter manager's attached object changes state.
    bool mAttachedStateChangePending = false;
    /// What the controllers answer while the parameter manager is busy (GUI build, load, restore).
    bool mManagerBusy = false;
    /// The notify flag of the last data write through a controller; empty until one happens.
    std::optional<bool> mLastDataNotify;
    /// The notify flag of the last value write through a controller; empty until one happens.
    std::optional<bool> mLastValueNotify;

private:
    void Notify(std::int32_t id)
    {
        std::vector<IViewControlled*> views;
        for (auto [it, end] = mViews.equal_range(id); it != end; ++it)
            views.push_back(it->second);
        for (IViewControlled* view : views)
            view->UpdateViewFromModel(id);
    }

    std::multimap<std::int32_t, IViewControlled*> mViews;
};

/// A controller over one row of the table; it tells the table which view it serves.
class FakeParameterController : public IParameterController
{
public:
    FakeParameterController(FakeParameterTable& table, std::int32_t id, IViewControlled* view)
        : mTable(table), mId(id), mView(view)
    {
        mTable.Bind(mId, mView);
    }
    ~FakeParameterController() override { mTable.Unbind(mId, mView); }

    void Rebind(std::int32_t id, IViewControlled* view)
    {
        mTable.Unbind(mId, mView);
        mId = id;
        mView = view;
        mTable.Bind(mId, mView);
    }

    std::int32_t GetParamId() const override { return mId; }
    bool IsValid() const override { return Row() != nullptr; }
    bool IsAttachedStateChangePending() const override { return mTable.mAttachedStateChangePending; }
    bool IsManagerBusy() const override { return mTable.mManagerBusy; }
    float GetNormalizedValue() const override { return Row() ? Row()->mValue : 0.0f; }
    float GetDefaultValue() const override { return Row() ? Row()->mDefault : 0.0f; }
    bool CanReset() const override { return Row() == nullptr || Row()->mResettable; }
    void SetValue(float value, bool notify) override
    {
        mTable.mLastValueNotify = notify;
        mTable.SetValue(mId, value);
    }
    int GetItemCount() const override { return Row() ? Row()->mItemCount : 0; }
    std::vector<std::string> GetItemNames() const override
    {
        if (const auto own = mTable.mItemNames.find(mId); own != mTable.mItemNames.end())
            return own->second;
        std::vector<std::string> names;
        for (int i = 0; i < GetItemCount(); ++i)
            names.push_back("item" + std::to_string(i));
        return names;
    }
    bool IsDiscrete() const override { return GetItemCount() > 0; }
    int GetItemIndex() const override
    {
        const int count = GetItemCount();
        return count < 1 ? 0 : std::clamp(static_cast<int>(GetNormalizedValue() * static_cast<float>(count)), 0, count - 1);
    }
    std::string GetName() const override { return Row() ? Row()->mName : std::string(); }
    std::string GetAltName() const override { return GetName(); }
    std::string GetValueText() const override
    {
        if (IsData())
            return GetDataText();
        if (IsDiscrete())
            return "item" + std::to_string(GetItemIndex());
        return std::to_string(static_cast<int>(std::lround(GetNormalizedValue() * 100.0f))) + " %";
    }
    const std::string& GetTextProperty() const override { return mText; }
    int GetIntProperty() const override { return 0; }
    int GetIntProperty2() const override { return 0; }
    const MappingTools::PotardMapper& GetMapping() const override
    {
        const auto own = mTable.mMappings.find(mId);
        return own != mTable.mMappings.end() ? own->second : mMapping;
    }
    bool IsData() const override { return Row() && Row()->mKind == FakeParameter::Kind::Data; }
    int GetDataSize() const override { return Row() ? static_cast<int>(Row()->mData.size()) : 0; }
    std::span<const std::uint8_t> GetDataView() const override
    {
        return Row() ? std::span<const std::uint8_t>(Row()->mData) : std::span<const std::uint8_t>();
    }
    std::string GetDataText() const override
    {
        const std::span<const std::uint8_t> data = GetDataView();
        const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
        return std::string(data.begin(), end);
    }
    void SetData(std::span<const std::uint8_t> data, bool notify) override
    {
        mTable.mLastDataNotify = notify;
        mTable.SetData(mId, data);
    }
    bool SelectForMidiAssignment(bool, bool) override { return mTable.mLearnTakesClicks; }
    bool GetClickFlag() const override { return mTable.mClickFlag; }
    void SetMidiAssignable(MidiAssignable*) override {}

private:
    const FakeParameter* Row() const { return mTable.Find(mId); }

    FakeParameterTable& mTable;
    std::int32_t mId;
    IViewControlled* mView;
    std::string mText;
    MappingTools::PotardMapper mMapping;
};

/// The tests' own widget; see the top of this file.
class FixtureWidget : public SmartComponent, public IViewControlled
{
public:
    static constexpr const char* kTag = "fixture-widget";

    FixtureWidget(const std::string& title, IParameterControllerGenerator* generator)
        : SmartComponent(title), IViewControlled(generator, std::vector<std::int32_t>{}, this)
    {
        RegisterSignal<void(int)>("FixtureValueChanged", &mValueChanged);
        RegisterSlot<void(int)>("SetFixtureValue", [this](int value) { SetFixtureValue(value); });
        RegisterSlot<void(const std::string&)>("SetFixtureColour",
                                               [this](const std::string& text) { SetFixtureColour(text); });
    }

    /// "fixture-color", then the "param" binding (the view is read from the model at once).
    void ReadOwnAttributes(const XmlNode* element, const XmlNode* style, SShared& shared) override
    {
        if (const XmlAttribute* colour = FindAttribute("fixture-color", element, style))
            mColour = GetColourFromAttribute(colour, shared);
        if (FindAttribute("param", element, style) == nullptr)
            return;
        const std::string name = getName().toStdString();
        const ParametersAttributes parameters = GetParametersAttributes(element, name, shared, "param");
        if (parameters.mParamId < 0)
            return;
        InitParameterControllers({parameters.mParamId});
        SetIViewControlledAttributes(element, name, shared, parameters, this, false);
        UpdateViewFromAllParams();
    }

    void UpdateViewFromModel(std::int32_t paramId) override
    {
        IParameterController& controller = GetParameterController(paramId);
        int value = 0;
        if (controller.IsData())
            value = std::atoi(controller.GetDataText().c_str());
        else if (controller.IsDiscrete())
            value = controller.GetItemIndex();
        else
            value = static_cast<int>(std::lround(controller.GetNormalizedValue() * 100.0f));
        ++mModelUpdates;
        SetShownValue(value);
    }

    void SetFixtureValue(int value)
    {
        if (!HasControllers())
        {
            SetShownValue(value);
            return;
        }
        const std::int32_t id = GetParamIdFromIdx(0);
        IParameterController& controller = GetParameterController(id);
        if (controller.IsData())
            SetParamValueFromText(id, std::to_string(value), true);
        else if (controller.IsDiscrete())
            SetParamStep(id, value, true);
        else
            SetParamValue(id, static_cast<float>(value) / 100.0f, true);
    }

    void SetFixtureColour(const std::string& text)
    {
        if (const auto colour = ParseColourString(text))
        {
            mColour = *colour;
            repaint();
        }
    }

    void DrawComponent(juce::Graphics& g) override
    {
        SmartComponent::DrawComponent(g);
        g.setColour(mColour);
        g.fillRect(getLocalBounds());
    }

    int GetValue() const noexcept { return mValue; }
    juce::Colour GetColour() const noexcept { return mColour; }
    int mModelUpdates = 0; ///< UpdateViewFromModel calls

private:
    void SetShownValue(int value)
    {
        mValue = value;
        mValueChanged(value);
    }

    boost::signals2::signal<void(int)> mValueChanged;
    int mValue = 0;
    juce::Colour mColour{0x00000000u};
};

/// A parameter view that offers no "ParameterValueChanged..." signal: its IViewControlled has no owner.
class SignallessViewWidget : public SmartComponent, public IViewControlled
{
public:
    static constexpr const char* kTag = "signalless-view";

    SignallessViewWidget(const std::string& title, IParameterControllerGenerator* generator)
        : SmartComponent(title), IViewControlled(generator, std::vector<std::int32_t>{}, nullptr)
    {
    }

    void UpdateViewFromModel(std::int32_t) override {}
};

/// Holds the parameters so that they outlive the controllers the builder itself deletes.
struct TestParameters
{
    RecordingGenerator mParameters;
    FakeParameterTable mTable;
};

class TestBuilder : public TestParameters, public UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    /// Slot 1: a controller over the table for its ids, a recording one for the others.
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent* owner,
                                                                    IViewControlled* view) override
    {
        if (mTable.Find(id) != nullptr)
            return std::make_unique<FakeParameterController>(mTable, id, view);
        mParameters.mItemCounts[4] = 4;
        return mParameters.CreateParameterController(id, owner, view);
    }
    /// Slot 2: table controllers move to the new id (-1 releases them).
    void RebindParameterController(IParameterController& controller, std::int32_t id, IViewControlled* view) override
    {
        if (auto* fake = dynamic_cast<FakeParameterController*>(&controller))
            fake->Rebind(id, view);
        else
            mParameters.RebindParameterController(controller, id, view);
    }
    /// Slot 12: "fixture-widget" and "signalless-view".
    SmartComponent* CreateProductWidget(const XmlNode* element, const std::string& tag) override
    {
        if (tag != FixtureWidget::kTag && tag != SignallessViewWidget::kTag)
            return UIBuilder::CreateProductWidget(element, tag);
        const XmlAttribute* title = FindAttribute("title", element, nullptr);
        const std::string name = GetShared().ExpandConstants(AttributeText(title));
        if (tag == SignallessViewWidget::kTag)
            return new SignallessViewWidget(name, this);
        return new FixtureWidget(name, this);
    }
    /// The table's stream of a stream parameter.
    bool VisitAudioStream(std::int32_t id, const std::function<void(IAudioStream&)>& read) override
    {
        const auto found = mTable.mStreams.find(id);
        if (found == mTable.mStreams.end() || found->second == nullptr)
            return false;
        read(*found->second);
        return true;
    }
    void PrepareBuild() override { ++mPrepared; }
    int mPrepared = 0;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
