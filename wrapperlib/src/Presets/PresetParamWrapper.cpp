#include "wrapperlib/src/Presets/PresetParamWrapper.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Presets/IPresetController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::PresetData;

namespace
{
constexpr const char* kProductVersion = "3.3.4.6366";
constexpr int kProductInstrument = 73;

const ParamDescriptor& DefaultDescriptor()
{
    static const ParamDescriptor descriptor;
    return descriptor;
}

/// Float comparison of the preset rules: a NaN on either side counts as equal.
bool SameFloat(float a, float b) noexcept
{
    return std::isnan(a) || std::isnan(b) || a == b;
}

bool IsDataDescriptor(const ParamDescriptor& descriptor) noexcept
{
    return descriptor.mDefaultValue.IsData();
}

/// The default as a float; data counts as 0 (GetFloat logs its line).
float DefaultFloat(const ParamDescriptor& descriptor)
{
    return descriptor.mDefaultValue.GetFloat();
}

bool HasItemList(const ParamDescriptor& descriptor) noexcept
{
    return descriptor.mItemList != nullptr;
}

bool VersionAbove(const VersionedMapping& entry, const Version& v) noexcept
{
    if (entry.mMajor != v[0])
        return entry.mMajor > v[0];
    if (entry.mMinor != v[1])
        return entry.mMinor > v[1];
    return entry.mBugfix > v[2];
}

/// The names of the descriptors a load with a given mask writes, in ascending byte order, each
/// with its rank among them in descriptor order (internal descriptors first, then host ones).
/// Tables do not change once loaded, so each list is built once per process.
using SelectedNames = std::vector<std::pair<std::string_view, size_t>>;

bool LoadSelects(const ParamDescriptor& descriptor, uint32_t mask) noexcept
{
    return descriptor.HasFlag(kFlagResetOnLoad) || (static_cast<uint32_t>(descriptor.mFlags.to_ulong()) & mask) == mask;
}

const SelectedNames& SelectedNamesOf(const InstrumentParamDesc& table, uint32_t mask)
{
    static std::mutex mutex;
    static std::map<std::pair<const InstrumentParamDesc*, uint32_t>, SelectedNames> lists;
    std::lock_guard lock(mutex);
    auto [entry, added] = lists.try_emplace({&table, mask});
    if (added)
    {
        size_t rank = 0;
        for (const auto* list : {&table.GetInternalParamDescriptors(), &table.GetVstParamDescriptors()})
            for (const ParamDescriptor& descriptor : *list)
                if (LoadSelects(descriptor, mask))
                    entry->second.emplace_back(descriptor.mName, rank++);
        std::sort(entry->second.begin(), entry->second.end());
    }
    return entry->second;
}

/// Writes "_Slot<s>_" (nothing for slot 0) into the key buffer.
void WritePrefix(std::string& key, unsigned slot)
{
    key.clear();
    if (slot == 0)
        return;
    key += "_Slot";
    key += std::to_string(slot);
    key += '_';
}
} // namespace

PresetParamWrapper::PresetParamWrapper(JuceCorvaneLib::IPresetManager* owner, IPresetController* controller,
                                       int32_t origin, uint32_t mask) noexcept
    : IPresetParamWrapper(owner), mController(controller), mMask(mask), mOrigin(origin)
{
}

const InstrumentParamDesc* PresetParamWrapper::SlotTable(unsigned slot, int target) const
{
    if (mController == nullptr || slot >= kMaxInstrumentSlots)
        return nullptr;
    const uint32_t instrument = mController->GetTargetSlotInstrument(slot, target);
    return instrument == 0 ? nullptr : mController->FindInstrumentParamDesc(instrument);
}

const ParamDescriptor& PresetParamWrapper::Descriptor(ParamId id, int target) const
{
    const InstrumentParamDesc* table = SlotTable(GetSlotFromParamId(id), target);
    return table == nullptr ? DefaultDescriptor() : table->GetDescriptor(RemoveSlotFromParamId(id));
}

const ParamDescriptor& PresetParamWrapper::LiveDescriptor(ParamId id) const
{
    const InstrumentParamDesc* table = SlotTable(GetSlotFromParamId(id), 0);
    if (table == nullptr)
        return DefaultDescriptor();
    const uint32_t index = GetParamIndexFromParamId(id);
    const auto& list = IsInternalParamId(id) ? table->GetInternalParamDescriptors() : table->GetVstParamDescriptors();
    return index < list.size() ? list[index] : table->GetDefaultDescriptor();
}

bool PresetParamWrapper::HoldsMask(const ParamDescriptor& descriptor) const noexcept
{
    return (static_cast<uint32_t>(descriptor.mFlags.to_ulong()) & mMask) == mMask;
}

bool PresetParamWrapper::Selected(const ParamDescriptor& descriptor) const noexcept
{
    return LoadSelects(descriptor, mMask);
}

bool PresetParamWrapper::UserChangedMacros() const
{
    IPresetMappings* mappings = mController != nullptr ? mController->GetPresetMappings() : nullptr;
    return mappings != nullptr && mappings->HasUserChangedMacros();
}

std::vector<unsigned> PresetParamWrapper::GetParamIds(unsigned slot, int target)
{
    std::vector<unsigned> ids;
    for (unsigned s = slot == 0 ? 0 : slot; s <= (slot == 0 ? 2u : slot); ++s)
    {
        const InstrumentParamDesc* table = SlotTable(s, target);
        if (table == nullptr)
            continue;
        const auto add = [&](const std::deque<ParamDescriptor>& list, bool internal) {
            for (size_t i = 0; i < list.size(); ++i)
                if (mMask == 0 || Selected(list[i]))
                    ids.push_back(static_cast<unsigned>(MakeParamId(s, static_cast<uint32_t>(i), internal)));
        };
        add(table->GetInternalParamDescriptors(), true);
        add(table->GetVstParamDescriptors(), false);
    }
    return ids;
}

std::string PresetParamWrapper::GetParamDisplayName(unsigned id)
{
    return LiveDescriptor(static_cast<ParamId>(id)).mDisplayName;
}

std::string PresetParamWrapper::GetParamName(unsigned id)
{
    return LiveDescriptor(static_cast<ParamId>(id)).mName;
}

int PresetParamWrapper::GetParamSingleId(unsigned id)
{
    return LiveDescriptor(static_cast<ParamId>(id)).mSingleId;
}

void PresetParamWrapper::StoreParam(PresetData& record, unsigned rawId, int target)
{
    if (mController == nullptr)
        return;
    const auto id = static_cast<ParamId>(rawId);
    const ParamDescriptor& descriptor = Descriptor(id, target);
    const std::string key = GetSlotParamName(GetSlotFromParamId(id), descriptor.mName);
    const bool data = IsInternalParamId(id) && IsDataDescriptor(descriptor);

    // The payload of an internal parameter (its bytes, or a float as 4 bytes).
    size_t size = 0;
    const uint8_t* bytes = nullptr;
    if (IsInternalParamId(id))
    {
        bool dirty = false;
        mController->GetParamDataInfo(id, size, bytes, dirty);
    }
    float x = 0.0f;
    if (!IsInternalParamId(id))
        x = mController->GetParamValue(id);
    else if (size == sizeof(float) && bytes != nullptr)
        std::memcpy(&x, bytes, sizeof(float));

    const ParamValue& fallback = descriptor.mDefaultValue;
    const auto atDefault = [&] {
        return data ? size == fallback.GetSize() &&
                          (size == 0 || (bytes != nullptr && std::memcmp(bytes, fallback.GetData(), size) == 0))
                    : SameFloat(x, DefaultFloat(descriptor));
    };
    // A stream parameter holds the address of a live stream: never worth saving.
    const bool drop = descriptor.mHasStream || (descriptor.HasFlag(kFlagOptimizeSave) && atDefault()) ||
                      descriptor.HasFlag(kFlagResetOnLoad) ||
                      (descriptor.HasFlag(kFlagSavedInPresetIfUserChangeMacro) && !UserChangedMacros());
    if (data)
    {
        if (drop)
            record.textValues.erase(key);
        else
            record.textValues[key] = bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes), size);
    }
    else if (drop)
        record.paramValues.erase(key);
    else
        record.paramValues[key] = x;
}

void PresetParamWrapper::RemoveUnselectedParams(PresetData& record, unsigned slot, int target)
{
    const InstrumentParamDesc* table = mMask == 0 ? nullptr : SlotTable(slot, target);
    if (table == nullptr)
        return;
    // Keyed as StoreParam and ApplyParam key the slot's values (with the prefix of slots 1 and 2).
    std::string key;
    const auto remove = [&](const std::deque<ParamDescriptor>& list) {
        for (const ParamDescriptor& descriptor : list)
        {
            if (HoldsMask(descriptor))
                continue;
            WritePrefix(key, slot);
            key += descriptor.mName;
            if (IsDataDescriptor(descriptor))
                record.textValues.erase(key);
            else
                record.paramValues.erase(key);
        }
    };
    remove(table->GetInternalParamDescriptors());
    remove(table->GetVstParamDescriptors());
}

void PresetParamWrapper::ConvertParamVersion(PresetData& record, unsigned rawId, int target)
{
    const auto id = static_cast<ParamId>(rawId);
    const ParamDescriptor& descriptor = Descriptor(id, target);
    if (descriptor.mVersionedMappings.empty())
        return;
    const uint32_t slot = GetSlotFromParamId(id);
    ConvertVersionedValue(record, descriptor, GetSlotParamName(slot, descriptor.mName), slot);
}

void PresetParamWrapper::ConvertVersionedValue(PresetData& record, const ParamDescriptor& descriptor,
                                               const std::string& key, unsigned slot) const
{
    const auto found = record.paramValues.find(key);
    if (found == record.paramValues.end() || descriptor.mVersionedMappings.empty())
        return;
    float& value = found->second;
    if (descriptor.HasFlag(kFlagResetOnLoad))
        value = descriptor.mResetValue;

    const Version v = record.GetVersionNumbersOfSlot(slot);
    const VersionedMapping* match = nullptr;
    for (const VersionedMapping& entry : descriptor.mVersionedMappings)
        if (!VersionAbove(entry, v))
            match = &entry;
    const VersionedMapping& last = descriptor.mVersionedMappings.back();

    if (HasItemList(descriptor))
    {
        std::string item;
        if (match != nullptr && match->mItemList != nullptr && !match->mItemList->texts.empty())
        {
            const auto n = static_cast<int>(match->mItemList->texts.size());
            const int index = std::clamp(static_cast<int>(static_cast<float>(n) * value), 0, n - 1);
            item = match->mItemList->texts[static_cast<size_t>(index)];
        }
        if (last.mItemList != nullptr)
        {
            const auto& names = last.mItemList->texts;
            const auto at = std::find(names.begin(), names.end(), item);
            if (at != names.end())
            {
                const size_t c = descriptor.GetItemList().texts.size();
                value = c <= 1 ? 0.0f
                               : static_cast<float>(at - names.begin()) / static_cast<float>(c - 1);
                return;
            }
        }
        CLOG("preset", CLog::kError, "This preset [", record.id.name, "] Had value [", item, "] for parameter [",
             descriptor.mName, "] which does not exist anymore.");
        value = DefaultFloat(descriptor);
        return;
    }

    if (match == nullptr)
    {
        CLOG("preset", CLog::kError, "Preset [", record.id.name, "] was saved with version '", v[0], ".", v[1], ".",
             v[2], "', which is not found in versionned descriptor for param ", descriptor.mName);
        return;
    }
    const float plain = match->mMapper.NormalizedToValue(value);
    const float low = std::min(last.mMapper.GetMin(), last.mMapper.GetMax());
    const float high = std::max(last.mMapper.GetMin(), last.mMapper.GetMax());
    value = last.mMapper.ToNormalized(std::clamp(plain, low, high));
}

bool PresetParamWrapper::ConvertPresetVersion(PresetData& record, unsigned slot, int target)
{
    // The product's converter has nothing to convert.
    (void)record, (void)slot, (void)target;
    return false;
}

void PresetParamWrapper::ApplyParam(PresetData& record, unsigned rawId, int target)
{
    const auto id = static_cast<ParamId>(rawId);
    const ParamDescriptor& descriptor = Descriptor(id, target);
    const std::string key = GetSlotParamName(GetSlotFromParamId(id), descriptor.mName);
    const auto number = record.paramValues.find(key);
    const auto data = record.textValues.find(key);
    ApplyValue(record, descriptor, key, id, target, number == record.paramValues.end() ? nullptr : &number->second,
               data == record.textValues.end() ? nullptr : &data->second);
}

void PresetParamWrapper::ApplyValue(const PresetData& record, const ParamDescriptor& descriptor,
                                    const std::string& key, ParamId id, int target, const float* stored,
                                    const std::string* storedData)
{
    // Only the controller's binding writes a stream parameter; a record's address would be stale.
    if (mController == nullptr || descriptor.mHasStream)
        return;
    BaseParameter* parameter = mController->GetSlotParameter(id, target);
    const bool data = IsDataDescriptor(descriptor);
    const bool live = target == 0;
    ParamValue value;

    if (descriptor.HasFlag(kFlagResetOnLoad))
    {
        if (data)
            value = descriptor.mDefaultValue;
        else
            value.SetFloat(descriptor.mResetValue);
    }
    else if (!data)
    {
        const bool skipWhenHeld = live && descriptor.HasFlag(kFlagOptimizeLoad) && parameter != nullptr &&
                                  parameter->GetParamValue().IsFloat();
        if (stored != nullptr)
        {
            if (skipWhenHeld && SameFloat(parameter->GetParamValue().GetFloat(), *stored))
                return;
            value.SetFloat(*stored);
        }
        else
        {
            value = descriptor.mDefaultValue;
            if (skipWhenHeld && value.IsFloat() && SameFloat(parameter->GetParamValue().GetFloat(), value.GetFloat()))
                return;
        }
    }
    else
    {
        const size_t n = descriptor.mDefaultValue.GetSize();
        if (storedData == nullptr)
            value = descriptor.mDefaultValue;
        else
        {
            const std::string& bytes = *storedData;
            if (bytes.empty())
                value.SetData(nullptr, n);
            else if (bytes.size() == n || descriptor.HasFlag(kFlagVariableSize))
                value.SetData(bytes.data(), bytes.size());
            else
            {
                const bool tooBig = bytes.size() > n;
                if (tooBig)
                    CLOG("preset", CLog::kError, "Data size too big for parameter ", key, " in preset: ", record.id.name,
                         ", in bank: ", record.id.pack, ", expected:", n, ", received: ", bytes.size());
                else
                    CLOG("preset", CLog::kWarning, "Unexpected data size for parameter ", key,
                         " in preset: ", record.id.name, ", in bank: ", record.id.pack, ", expected:", n,
                         ", received: ", bytes.size());
                value.SetData(nullptr, n);
                std::memcpy(value.GetMutableData(), bytes.data(), std::min(n, bytes.size()));
            }
        }
    }

    if (mOrigin == kOriginEdit)
    {
        mController->SetParam(kOriginEdit, id, value);
        return;
    }
    if (parameter == nullptr || value.IsFloat() != !data)
        return;
    if (value.IsData() && !descriptor.HasFlag(kFlagVariableSize) && value.GetSize() > descriptor.mDefaultValue.GetSize())
        return;
    // Staging writes notify nobody: the staging set's listeners join when it is swapped in, and
    // the live listeners of the same ids must not hear values that are not live yet.
    parameter->SetParamValue(std::move(value), mOrigin, live ? BaseParameter::kNotifyAlways : BaseParameter::kNotifyNever);
}

bool PresetParamWrapper::ApplyPreset(PresetData& record, unsigned part, int target)
{
    if (JuceCorvaneLib::IsContainerInstrument(record.id.instrumentId) && record.id.mode == 0)
        part = 0;
    unsigned slots[kMaxInstrumentSlots] = {};
    size_t slotCount = 0;
    if (part != 0)
        slots[slotCount++] = part;
    else if (mController != nullptr)
        for (unsigned s = 0; s < kMaxInstrumentSlots; ++s)
            if (mController->GetTargetSlotInstrument(s, target) != 0)
                slots[slotCount++] = s;

    std::string key;
    key.reserve(64);
    const bool convert = part == 0 || part - 1 >= record.parts.size() ||
                         (!record.parts[part - 1].name.empty() && !record.parts[part - 1].pack.empty());
    if (convert)
    {
        for (size_t i = 0; i < slotCount; ++i)
        {
            const InstrumentParamDesc* table = SlotTable(slots[i], target);
            if (table == nullptr)
                continue;
            for (const ParamDescriptor* descriptor : table->GetVersionedMappingParams())
            {
                WritePrefix(key, slots[i]);
                key += descriptor->mName;
                ConvertVersionedValue(record, *descriptor, key, slots[i]);
            }
        }
        ConvertPresetVersion(record, part, target);
        StampInstrumentVersions(record);
    }

    if (mMask == 0)
        return true;
    for (size_t i = 0; i < slotCount; ++i)
    {
        const unsigned s = slots[i];
        if (mController == nullptr || mController->GetTargetSlotInstrument(s, target) == 0)
            continue;
        if (s == 0)
            mController->AddParameters(0, mController->GetTargetSlotInstrument(0, target), target);
        const InstrumentParamDesc* table = SlotTable(s, target);
        if (table == nullptr)
            continue;
        WritePrefix(key, s);
        const size_t prefix = key.size();
        // The record's values of the slot, filed by the rank of their descriptor among those the
        // walk below writes: both name lists are sorted, so one merge finds them all.
        const SelectedNames& names = SelectedNamesOf(*table, mMask);
        const std::string prefixText = key.substr(0, prefix);
        const auto file = [&](const auto& values) {
            std::vector<const void*> found(names.size(), nullptr);
            auto name = names.begin();
            for (auto at = s == 0 ? values.begin() : values.lower_bound(prefixText);
                 at != values.end() && name != names.end(); ++at)
            {
                if (at->first.compare(0, prefix, prefixText) != 0)
                    break; // past the slot's keys (slot 0 has no prefix)
                const std::string_view stored = std::string_view(at->first).substr(prefix);
                while (name != names.end() && name->first < stored)
                    ++name;
                if (name != names.end() && name->first == stored)
                    found[name->second] = &at->second;
            }
            return found;
        };
        const std::vector<const void*> floats = file(record.paramValues);
        const std::vector<const void*> datas = file(record.textValues);

        size_t rank = 0;
        const auto apply = [&](const std::deque<ParamDescriptor>& list, bool internal) {
            size_t i = 0;
            for (auto at = list.begin(); at != list.end(); ++at, ++i)
            {
                const ParamDescriptor& descriptor = *at;
                if (!Selected(descriptor))
                    continue;
                key.resize(prefix);
                key += descriptor.mName;
                ApplyValue(record, descriptor, key, MakeParamId(s, static_cast<uint32_t>(i), internal), target,
                           static_cast<const float*>(floats[rank]), static_cast<const std::string*>(datas[rank]));
                ++rank;
            }
        };
        apply(table->GetInternalParamDescriptors(), true);
        apply(table->GetVstParamDescriptors(), false);
    }
    return true;
}

std::string PresetParamWrapper::GetInstrumentVersion(int instrumentId)
{
    if (instrumentId == kProductInstrument)
        return kProductVersion;
    if (mController == nullptr || instrumentId <= 0)
        return {};
    const InstrumentParamDesc* table = mController->FindInstrumentParamDesc(static_cast<uint32_t>(instrumentId));
    return table == nullptr ? std::string() : table->GetGeneratedVersion();
}

} // namespace Corvane::WrapperLib
