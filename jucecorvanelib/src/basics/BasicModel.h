#pragma once

// The stand-alone parameter model of GUIs built without a plug-in controller (the widget
// editor's own window): a parameter store whose default parameter answers every id, the
// controllers widgets get from it, and a preset manager with its parameter wrapper. Nothing
// adds parameters to the store, so every GUI description builds and runs on fixed answers.
// Message thread, except the singletons' creation, which is guarded.

#include "basictools/common/Singleton.h"
#include "basictools/math/mapping/PotardMapper.h"
#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IPresetParamWrapper.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// One parameter of the store.
struct BasicParam
{
    BasicParam();
    BasicParam(const BasicParam& other);
    BasicParam& operator=(const BasicParam& other);
    BasicParam(BasicParam&&) noexcept = default;
    BasicParam& operator=(BasicParam&&) noexcept = default;
    ~BasicParam() = default;

    bool isData = false;
    std::int32_t id = 0;
    std::int32_t singleId = -1;
    std::string name;
    std::string displayName;
    bool isDiscrete = false;
    bool resetable = true;
    float resetValue = 0.5f;
    float value = 0.5f;
    std::string unit;
    std::vector<std::string> itemValues;
    std::vector<std::string> itemNames;
    MappingTools::PotardMapper mapping;
    std::string textDesc = "Hello world !";
    std::set<DeclarativeUI::IViewControlled*> listeners; ///< not owned
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t dataSize = 0;
    std::int32_t declaredDataSize = -1;

    /// Replaces the data block (zeros for null bytes; none for size 0) and marks a data parameter.
    void SetData(const std::uint8_t* bytes, std::uint32_t size);
    /// The block's bytes as text; empty without a block.
    std::string GetDataAsString() const;
};

/// The parameter store: parameters by id, and the default parameter for every id it lacks.
class BasicParametersDescriptors : public CSingleton<BasicParametersDescriptors>
{
public:
    using CSingleton<BasicParametersDescriptors>::GetInstance;

    /// The parameter of `id`, or the default one.
    const BasicParam& Get(std::int32_t id) const;
    /// The stored parameter of `id`; null when absent.
    BasicParam* Find(std::int32_t id);
    const BasicParam& GetDefault() const noexcept { return mDefault; }
    const std::map<std::uint32_t, BasicParam>& GetParams() const noexcept { return mParams; }

    /// Sets the value of a stored parameter, telling its views with `notify`; nothing for an
    /// absent id.
    void SetValue(std::int32_t id, float value, bool notify);
    void AddListener(std::int32_t id, DeclarativeUI::IViewControlled* view);
    void RemoveListener(std::int32_t id, DeclarativeUI::IViewControlled* view);

    /// The store is filled by nobody in the running system; tests and tools that need a
    /// populated model add parameters here.
    void AddParam(BasicParam param);
    void Clear() { mParams.clear(); }

private:
    friend class CSingleton<BasicParametersDescriptors>;
    BasicParametersDescriptors() = default;

    std::map<std::uint32_t, BasicParam> mParams;
    std::string mText;
    BasicParam mDefault;
};

/// The controller a widget gets for one id of the store.
class BasicParameterController final : public DeclarativeUI::IParameterController
{
public:
    BasicParameterController(std::int32_t paramId, DeclarativeUI::IViewControlled* view) noexcept
        : mParamId(paramId), mView(view)
    {
    }
    /// Removes its view from the parameter's listeners.
    ~BasicParameterController() override;

    std::int32_t GetParamId() const override { return mParamId; }
    void SetParamId(std::int32_t id) noexcept { mParamId = id; }
    DeclarativeUI::IViewControlled* GetView() const noexcept { return mView; }

    float GetNormalizedValue() const override { return Param().value; }
    float GetDefaultValue() const override { return Param().resetValue; }
    void SetValue(float value, bool notify) override;
    int GetItemCount() const override { return static_cast<int>(Param().itemNames.size()); }
    std::vector<std::string> GetItemNames() const override { return Param().itemNames; }
    bool IsDiscrete() const override { return Param().isDiscrete; }
    int GetItemIndex() const override;
    std::string GetName() const override { return Param().name; }
    std::string GetAltName() const override { return Param().displayName; }
    /// The item name, else the view's own text of the value; " " + unit when there is one.
    std::string GetValueText() const override;
    const std::string& GetTextProperty() const override;
    int GetIntProperty() const override { return -1; }
    int GetIntProperty2() const override { return -1; }
    const MappingTools::PotardMapper& GetMapping() const override { return Param().mapping; }
    const std::string& GetUnit() const override { return Param().unit; }
    bool CanReset() const override { return Param().resetable; }
    bool IsData() const override { return Param().isData; }
    int GetDataSize() const override { return static_cast<int>(Param().dataSize); }
    std::span<const std::uint8_t> GetDataView() const override;
    std::string GetDataText() const override { return Param().GetDataAsString(); }
    void SetData(std::span<const std::uint8_t> data, bool notify) override;
    bool SelectForMidiAssignment(bool, bool) override { return false; }
    void SetMidiAssignable(MidiAssignable*) override {}
    /// Edit gestures are accepted and change nothing.
    bool BeginEdit() override { return true; }
    bool EndEdit() override { return true; }

    /// The description text of the parameter.
    const std::string& GetTextDesc() const { return Param().textDesc; }
    /// The plain value: the item index of a discrete parameter, else the mapped value.
    float GetPlainValue() const;
    std::int32_t GetDeclaredDataSize() const { return Param().declaredDataSize; }

private:
    const BasicParam& Param() const;

    std::int32_t mParamId;
    DeclarativeUI::IViewControlled* mView; ///< not owned
};

class BasicPresetManager;

/// Moves values between presets and the store (keys are the parameters' names).
class BasicPresetParamWrapper final : public IPresetParamWrapper
{
public:
    explicit BasicPresetParamWrapper(IPresetManager* manager) noexcept : IPresetParamWrapper(manager) {}

    void ApplyParam(PresetData& record, unsigned id, int target) override;
    void StoreParam(PresetData& record, unsigned id, int target) override;
    std::string GetParamDisplayName(unsigned id) override;
    std::string GetParamName(unsigned id) override;
    int GetParamSingleId(unsigned id) override;
    /// Every stored id, ascending.
    std::vector<unsigned> GetParamIds(unsigned slot, int target) override;
    /// 3 "2.2", 6 "3.3", 60 "1.1.1.1", else empty.
    std::string GetInstrumentVersion(int instrumentId) override;
};

/// The preset manager of the stand-alone GUIs: a synchronous loader and the basic wrapper.
class BasicPresetManager final : public IPresetManager, public CSingleton<BasicPresetManager>
{
public:
    using CSingleton<BasicPresetManager>::GetInstance;
    ~BasicPresetManager() override;

    /// The stored mode, 0; setting it keeps the base's empty behaviour.
    bool IsSoundDesignMode() const override { return mSoundDesignMode != 0; }

private:
    friend class CSingleton<BasicPresetManager>;
    BasicPresetManager();

    int mSoundDesignMode = 0;
};

} // namespace Corvane::JuceCorvaneLib
