/*
 * Keeps the parameters in one shared table, keyed by id, and connects it to views and presets. A
 * controller stands for one id and one view: its setters write to the table, which then calls
 * UpdateViewFromModel on the views registered for that id. The preset wrapper copies values
 * between the table and preset records, where the parameter's name is the key, and does so without
 * notifying views. Unknown ids are tolerated: reads get a default parameter and writes are
 * dropped.
 */
#include "jucecorvanelib/src/basics/BasicModel.h"

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

#include <algorithm>
#include <cstring>

namespace Corvane::JuceCorvaneLib
{

// ---- BasicParam -------------------------------------------------------------------------------

BasicParam::BasicParam() = default;

// The data buffer has a single owner, so the copy gets its own bytes, while the listener set is
// copied as pointers to the same views.
BasicParam::BasicParam(const BasicParam& other)
    : isData(other.isData), id(other.id), singleId(other.singleId), name(other.name),
      displayName(other.displayName), isDiscrete(other.isDiscrete), resetable(other.resetable),
      resetValue(other.resetValue), value(other.value), unit(other.unit), itemValues(other.itemValues),
      itemNames(other.itemNames), mapping(other.mapping), textDesc(other.textDesc), listeners(other.listeners),
      declaredDataSize(other.declaredDataSize)
{
    if (other.data != nullptr)
        SetData(other.data.get(), other.dataSize);
    // SetData marks the parameter as data, so the source's flag is put back afterwards.
    isData = other.isData;
}

BasicParam& BasicParam::operator=(const BasicParam& other)
{
    if (this != &other)
    {
        // The copy is finished before this object changes, so a failed allocation leaves it as it
        // was. The next line depends on the move assignment; without one it would call this
        // operator again without end.
        BasicParam copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Replaces the contents and makes this a data parameter, even for size 0, which leaves no buffer.
// Null `bytes` with a size gives that many zero bytes. `bytes` must not point into the current
// buffer, which is freed first.
void BasicParam::SetData(const std::uint8_t* bytes, std::uint32_t size)
{
    data.reset();
    dataSize = 0;
    isData = true;
    if (size == 0)
        return;
    data = std::make_unique<std::uint8_t[]>(size); // zero-filled
    if (bytes != nullptr)
        std::memcpy(data.get(), bytes, size);
    dataSize = size;
}

std::string BasicParam::GetDataAsString() const
{
    // Without a buffer the text is empty; otherwise it has the full data size, zero bytes
    // included, so "ab" in a 4-byte buffer gives a string of length 4.
    if (data == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(data.get()), dataSize);
}

// ---- BasicParametersDescriptors ---------------------------------------------------------------

const BasicParam& BasicParametersDescriptors::Get(std::int32_t id) const
{
    // Ids are cast to unsigned here just as in AddParam, so a negative id maps to the same key in
    // both.
    const auto found = mParams.find(static_cast<std::uint32_t>(id));
    return found != mParams.end() ? found->second : mDefault;
}

BasicParam* BasicParametersDescriptors::Find(std::int32_t id)
{
    const auto found = mParams.find(static_cast<std::uint32_t>(id));
    return found != mParams.end() ? &found->second : nullptr;
}

void BasicParametersDescriptors::SetValue(std::int32_t id, float value, bool notify)
{
    BasicParam* param = Find(id);
    if (param == nullptr)
        return;
    // Stored before the views are told, so that they read the new value. No range check is made.
    param->value = value;
    if (notify)
        for (DeclarativeUI::IViewControlled* view : std::set<DeclarativeUI::IViewControlled*>(param->listeners))
            view->UpdateViewFromModel(id);
}

void BasicParametersDescriptors::AddListener(std::int32_t id, DeclarativeUI::IViewControlled* view)
{
    // The listeners form a set: registering a view twice for one id counts once, and a single
    // RemoveListener undoes it.
    if (BasicParam* param = Find(id); param != nullptr && view != nullptr)
        param->listeners.insert(view);
}

void BasicParametersDescriptors::RemoveListener(std::int32_t id, DeclarativeUI::IViewControlled* view)
{
    if (BasicParam* param = Find(id))
        param->listeners.erase(view);
}

void BasicParametersDescriptors::AddParam(BasicParam param)
{
    const auto id = static_cast<std::uint32_t>(param.id);
    // Adding an id that is already present replaces the earlier parameter.
    mParams[id] = std::move(param);
}

// ---- BasicParameterController -----------------------------------------------------------------

BasicParameterController::~BasicParameterController()
{
    // The controller may outlive the table, so it unregisters its view only while the table
    // exists.
    if (BasicParametersDescriptors::IsCreated())
        BasicParametersDescriptors::GetInstance().RemoveListener(mParamId, mView);
}

const BasicParam& BasicParameterController::Param() const
{
    return BasicParametersDescriptors::GetInstance().Get(mParamId);
}

void BasicParameterController::SetValue(float value, bool notify)
{
    BasicParametersDescriptors::GetInstance().SetValue(mParamId, value, notify);
}

int BasicParameterController::GetItemIndex() const
{
    const int count = GetItemCount();
    // With no items the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow.
    if (count < 1)
        return 0;
    // The clamp handles the top end: with 4 items, 0.625 gives 2.5 and so item 2, while 1.0 gives
    // 4 and is brought back to 3.
    return std::clamp(static_cast<int>(static_cast<float>(count) * GetNormalizedValue()), 0, count - 1);
}

float BasicParameterController::GetPlainValue() const
{
    // A discrete parameter's plain value is its item index, not the number from the mapping.
    if (IsDiscrete())
        return static_cast<float>(GetItemIndex());
    return Param().mapping.NormalizedToValue(GetNormalizedValue());
}

std::string BasicParameterController::GetValueText() const
{
    const BasicParam& param = Param();
    std::string text;
    // Item names take precedence over the view's formatting, and with neither the text stays
    // empty, without a unit. The item count must not exceed the number of names, as the index is
    // not checked against them.
    if (!param.itemNames.empty())
        text = param.itemNames[static_cast<std::size_t>(GetItemIndex())];
    else if (mView != nullptr)
        text = mView->GetParamValueString(mParamId);
    else
        return {};
    if (!param.unit.empty())
        text += " " + param.unit;
    return text;
}

const std::string& BasicParameterController::GetTextProperty() const
{
    // Static because the caller gets a reference, which has to stay valid after the return.
    static const std::string none;
    return none;
}

std::span<const std::uint8_t> BasicParameterController::GetDataView() const
{
    const BasicParam& param = Param();
    // The span points into the parameter's own buffer, so it is valid only until the next SetData.
    // A parameter without data gives an empty span.
    return {param.data.get(), param.dataSize};
}

void BasicParameterController::SetData(std::span<const std::uint8_t> bytes, bool notify)
{
    BasicParam* param = BasicParametersDescriptors::GetInstance().Find(mParamId);
    if (param == nullptr)
        return;
    // The buffer takes the size of `bytes`, whatever size it had before.
    param->SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (notify)
        for (DeclarativeUI::IViewControlled* view : std::set<DeclarativeUI::IViewControlled*>(param->listeners))
            view->UpdateViewFromModel(mParamId);
}

// ---- BasicPresetParamWrapper ------------------------------------------------------------------

void BasicPresetParamWrapper::ApplyParam(PresetData& record, unsigned id, int /*target*/)
{
    BasicParam* param = BasicParametersDescriptors::GetInstance().Find(static_cast<std::int32_t>(id));
    if (param == nullptr)
        return;
    const std::string key = param->name;
    // The record decides the kind: a text entry wins over a number under the same name and turns
    // the parameter into a data one. A name found in neither map leaves the parameter unchanged.
    if (const auto text = record.textValues.find(key); text != record.textValues.end())
        param->SetData(reinterpret_cast<const std::uint8_t*>(text->second.data()),
                       static_cast<std::uint32_t>(text->second.size()));
    else if (const auto value = record.paramValues.find(key); value != record.paramValues.end())
        param->value = value->second;
}

void BasicPresetParamWrapper::StoreParam(PresetData& record, unsigned id, int /*target*/)
{
    const BasicParam& param = BasicParametersDescriptors::GetInstance().Get(static_cast<std::int32_t>(id));
    // Data goes to the text map and numbers to the value map, the two places where ApplyParam
    // looks.
    if (param.isData)
        record.textValues[param.name] = param.GetDataAsString();
    else
        record.paramValues[param.name] = param.value;
}

std::string BasicPresetParamWrapper::GetParamDisplayName(unsigned id)
{
    return BasicParametersDescriptors::GetInstance().Get(static_cast<std::int32_t>(id)).displayName;
}

std::string BasicPresetParamWrapper::GetParamName(unsigned id)
{
    return BasicParametersDescriptors::GetInstance().Get(static_cast<std::int32_t>(id)).name;
}

int BasicPresetParamWrapper::GetParamSingleId(unsigned id)
{
    return BasicParametersDescriptors::GetInstance().Get(static_cast<std::int32_t>(id)).singleId;
}

std::vector<unsigned> BasicPresetParamWrapper::GetParamIds(unsigned /*slot*/, int /*target*/)
{
    // Slot and target play no part, so the list is the whole table whatever is asked for.
    std::vector<unsigned> ids;
    for (const auto& [id, param] : BasicParametersDescriptors::GetInstance().GetParams())
        ids.push_back(id);
    return ids;
}

std::string BasicPresetParamWrapper::GetInstrumentVersion(int instrumentId)
{
    switch (instrumentId)
    {
    case 3: return "2.2";
    case 6: return "3.3";
    case 60: return "1.1.1.1";
    // An instrument id without a case has an empty version text.
    default: return {};
    }
}

// ---- BasicPresetManager -----------------------------------------------------------------------

BasicPresetManager::BasicPresetManager() : IPresetManager(std::make_unique<PresetLoader>(this))
{
    // Set in the body, after the base class has been constructed with its loader.
    SetPresetParamWrapper(std::make_unique<BasicPresetParamWrapper>(this));
}

BasicPresetManager::~BasicPresetManager() = default;

} // namespace Corvane::JuceCorvaneLib
