/*
 * Moves parameter values between a preset record and a controller's parameters, in both
 * directions. Saving goes one id at a time through StoreParam; loading goes through ApplyParam for
 * one id or ApplyPreset for whole slots. ApplyPreset first converts stored values to the current
 * mappings, then binds a per-slot list of steps, files the record's values into it and writes the
 * steps in order. Load plans are shared by all wrappers behind a mutex, while the bound steps
 * belong to one wrapper. The flag mask decides which descriptors take part, and target 0 means the
 * live parameters.
 */
#include "wrapperlib/src/Presets/PresetParamWrapper.h"
#include "basictools/common/Version.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ItemValues.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Presets/IPresetController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace Corvane::WrapperLib
{

using JuceCorvaneLib::PresetData;

namespace
{
// Stands in where a slot has no parameter table. Descriptor and LiveDescriptor return references,
// so the object has to outlive every call, which the function's static storage gives.
const ParamDescriptor& DefaultDescriptor()
{
    static const ParamDescriptor descriptor;
    return descriptor;
}

/// Float comparison of the preset rules: a NaN on either side counts as equal.
bool SameFloat(float a, float b) noexcept
{
    // Two consequences: a NaN counts as being at its default when StoreParam decides what to drop,
    // and under the optimized load a parameter that holds NaN, or would receive it, is left as it
    // is.
    return std::isnan(a) || std::isnan(b) || a == b;
}

// The type of the default value settles what kind of parameter this is: data lives in a record's
// textValues, a float in its paramValues. Saving, removing and loading have to agree on this or a
// value would be searched for in the wrong map.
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

// Every bit of the mask has to be set in the descriptor, so with mask 6 a descriptor with flag 2
// alone is not selected. A mask of 0 selects everything. Parameters that reset on load are
// selected whatever the mask, because each load has to put them back.
bool LoadSelects(const ParamDescriptor& descriptor, uint32_t mask) noexcept
{
    return descriptor.HasFlag(kFlagResetOnLoad) || (static_cast<uint32_t>(descriptor.mFlags.to_ulong()) & mask) == mask;
}

} // namespace

bool PresetParamWrapper::LoadWrites(const ParamDescriptor& descriptor, uint32_t mask) noexcept
{
    // A stream's record value would be a stale address.
    return !descriptor.mHasStream && LoadSelects(descriptor, mask);
}

/// What a load with a given mask writes for one table: the selected descriptors in walk order
/// (internal descriptors first, then host ones; stream descriptors, which only the controller's
/// binding writes, left out), and their names in ascending byte order, each with its rank in
/// that walk. Most of a table is never written by a load (MIDI helpers and the like), so the
/// walk visits only these, and a float parameter's load reads the few fields it needs here
/// rather than in its descriptor. Tables do not change once loaded; a table that
/// grew since the plan was made gets a new one.
struct PresetParamWrapper::LoadPlan
{
    using FloatLoad = PresetParamWrapper::FloatLoad;
    // One descriptor that the load writes. Its place in `entries` is its rank, which the names and
    // the slot's load steps use as well, so the three must keep the same numbering.
    struct Entry
    {
        const ParamDescriptor* descriptor;
        // Position in the descriptor's own list, not in the plan. Together with `internal` and a
        // slot number it gives the parameter id.
        uint32_t index;
        bool internal;
        bool plainFloat; ///< a float value: `load` holds what its load reads
        FloatLoad load;
    };
    // Sizes of the table's two lists when the plan was made. LoadPlanOf and BindSlotLoad compare
    // them with the present sizes to notice a table that has grown.
    size_t internalCount = 0;
    size_t hostCount = 0;
    std::vector<Entry> entries;
    // Because these views point into this very object's text, a plan is built in place and handed
    // around by shared pointer. The views in a copied plan would still point into the text of the
    // original.
    std::vector<std::pair<std::string_view, size_t>> names; ///< views into `nameText`
    std::string nameText; ///< the names side by side, so that the merge reads them from one block
};

namespace
{
using LoadPlan = PresetParamWrapper::LoadPlan;

// Gives the cached plan of a table and mask, or builds one. The key holds the table's address, so
// the table has to stay where it is. The lock is held until the return because `plan` refers into
// the shared map. Callers get shared ownership, so a plan already in use survives its replacement
// in the cache.
std::shared_ptr<const LoadPlan> LoadPlanOf(const InstrumentParamDesc& table, uint32_t mask)
{
    using Plan = LoadPlan;
    static std::mutex mutex;
    static std::map<std::pair<const InstrumentParamDesc*, uint32_t>, std::shared_ptr<const Plan>> plans;
    const auto& internal = table.GetInternalParamDescriptors();
    const auto& host = table.GetVstParamDescriptors();
    std::lock_guard lock(mutex);
    std::shared_ptr<const Plan>& plan = plans[{&table, mask}];
    if (plan != nullptr && plan->internalCount == internal.size() && plan->hostCount == host.size())
        return plan;
    auto made = std::make_shared<Plan>();
    made->internalCount = internal.size();
    made->hostCount = host.size();
    // The whole text is gathered before the first view is taken. Appending while views exist could
    // move the characters and leave the earlier views pointing at freed memory.
    for (const auto* list : {&internal, &host})
        for (const ParamDescriptor& descriptor : *list)
            if (PresetParamWrapper::LoadWrites(descriptor, mask))
                made->nameText += descriptor.mName;
    size_t at = 0;
    for (const auto* list : {&internal, &host})
        for (size_t i = 0; i < list->size(); ++i)
        {
            const ParamDescriptor& descriptor = (*list)[i];
            if (!PresetParamWrapper::LoadWrites(descriptor, mask))
                continue;
            // `at` walks the joined text in the same order as the first pass. With the names "Cut"
            // and "Reso" the text is "CutReso", and the views start at 0 and 3. Both passes must
            // therefore skip exactly the same descriptors.
            made->names.emplace_back(std::string_view(made->nameText).substr(at, descriptor.mName.size()),
                                     made->entries.size());
            at += descriptor.mName.size();
            // FloatLoad::Of reads the default as a float, which logs a line when the default is
            // data. Data parameters therefore get an empty FloatLoad here.
            const bool plainFloat = !IsDataDescriptor(descriptor);
            made->entries.push_back({&descriptor, static_cast<uint32_t>(i), list == &internal, plainFloat,
                                     plainFloat ? Plan::FloatLoad::Of(descriptor) : Plan::FloatLoad{}});
        }
    // Sorting moves only the names; each keeps its rank in the second member, so the entries stay
    // in walk order.
    std::sort(made->names.begin(), made->names.end());
    plan = std::move(made);
    return plan;
}

/// Files the record's values of one slot (keys starting with `prefix`) by the rank of their
/// name in `names`. Both are sorted, so one pass finds them all; it gallops through the names
/// so that a record holding few values of a kind (text values) costs few comparisons.
template <typename Values, typename Found>
void FileSlotValues(const Values& values, std::string_view prefix,
                    const std::vector<std::pair<std::string_view, size_t>>& names, Found&& found)
{
    // Neither iterator ever moves back, so this relies on the record's keys and the names being in
    // the same byte order. A stored key without a matching name is passed over silently.
    const auto end = names.end();
    auto name = names.begin();
    const auto before = [](const std::pair<std::string_view, size_t>& entry, std::string_view key) {
        return entry.first < key;
    };
    for (auto at = prefix.empty() ? values.begin() : values.lower_bound(std::string(prefix));
         at != values.end() && name != end; ++at)
    {
        const std::string_view key(at->first);
        if (!key.starts_with(prefix))
            break; // past the slot's keys (slot 0 has no prefix)
        const std::string_view stored = key.substr(prefix.size());
        int order = name->first.compare(stored);
        if (order < 0)
        {
            // The first name not before the key lies in (low, high].
            auto low = name;
            // The step doubles until a name not before the key is found. If the key belongs at
            // index 6 and the search starts at 0, it probes 1, 3 and 7, then searches 4 to 6.
            // Comparing `end - low` with the step keeps the iterator from running past the end.
            std::ptrdiff_t step = 1;
            auto high = end - low > step ? low + step : end;
            while (high != end && high->first < stored)
            {
                low = high;
                step *= 2;
                high = end - low > step ? low + step : end;
            }
            // `low` is already known to come before the key, so the search starts one after it. If
            // nothing in between fits, the answer is `high`, which the loop has found to be not
            // before the key, or the end.
            name = std::lower_bound(low + 1, high, stored, before);
            if (name == end)
                break;
            order = name->first.compare(stored);
        }
        if (order == 0)
            found(name++->second, at->second);
    }
}

/// Writes "_Slot<s>_" (nothing for slot 0) into the key buffer.
void WritePrefix(std::string& key, unsigned slot)
{
    // Clearing keeps the buffer's capacity, so one string can serve many keys. The caller appends
    // the name: slot 2 and "Cut" give "_Slot2_Cut", slot 0 gives plain "Cut".
    key.clear();
    if (slot == 0)
        return;
    key += "_Slot";
    key += std::to_string(slot);
    key += '_';
}
} // namespace

// A null controller is accepted: the tables then come out as null and nothing is stored or
// written. The origin chooses the write road, since kEdit goes through the controller's SetParam
// and other origins write to the parameter object.
PresetParamWrapper::PresetParamWrapper(JuceCorvaneLib::IPresetManager* owner, IPresetController* controller,
                                       int32_t origin, uint32_t mask) noexcept
    : IPresetParamWrapper(owner), mController(controller), mMask(mask), mOrigin(origin)
{
}

// Null without a controller, for a slot out of range or for a slot with no instrument. Callers
// have to test the result, and most treat null as nothing to do.
const InstrumentParamDesc* PresetParamWrapper::SlotTable(unsigned slot, int target) const
{
    if (mController == nullptr || slot >= kMaxInstrumentSlots)
        return nullptr;
    const uint32_t instrument = mController->GetTargetSlotInstrument(slot, target);
    return instrument == 0 ? nullptr : mController->FindInstrumentParamDesc(instrument);
}

// Never fails: a bad slot or a slot without a table gives a default descriptor. The slot is
// checked here first so that an id with an impossible slot gets logged instead of quietly falling
// into the missing table case.
const ParamDescriptor& PresetParamWrapper::Descriptor(ParamId id, int target) const
{
    static const InstrumentParamDescProxy kSlots;
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot >= kSlots.mSlotNb)
        return kSlots.GetDescriptor(id, 0); // logs the id and gives the default descriptor
    const InstrumentParamDesc* table = SlotTable(slot, target);
    return table == nullptr ? DefaultDescriptor() : table->GetDescriptor(RemoveSlotFromParamId(id));
}

// Reads the list directly rather than through GetDescriptor, so an index past the end gives the
// table's default descriptor. The display queries use it, and they look at the live target only.
const ParamDescriptor& PresetParamWrapper::LiveDescriptor(ParamId id) const
{
    const InstrumentParamDesc* table = SlotTable(GetSlotFromParamId(id), 0);
    if (table == nullptr)
        return DefaultDescriptor();
    const uint32_t index = GetParamIndexFromParamId(id);
    const auto& list = IsInternalParamId(id) ? table->GetInternalParamDescriptors() : table->GetVstParamDescriptors();
    return index < list.size() ? list[index] : table->GetDefaultDescriptor();
}

// Stricter than Selected: the reset flag does not count here. RemoveUnselectedParams relies on
// that to erase a reset parameter whose flags lack the mask, although a load would still select
// it.
bool PresetParamWrapper::HoldsMask(const ParamDescriptor& descriptor) const noexcept
{
    return (static_cast<uint32_t>(descriptor.mFlags.to_ulong()) & mMask) == mMask;
}

bool PresetParamWrapper::Selected(const ParamDescriptor& descriptor) const noexcept
{
    return LoadSelects(descriptor, mMask);
}

// False without a controller or mappings, in which case StoreParam leaves out the parameters that
// are saved only after a macro change.
bool PresetParamWrapper::UserChangedMacros() const
{
    IPresetMappings* mappings = mController != nullptr ? mController->GetPresetMappings() : nullptr;
    return mappings != nullptr && mappings->HasUserChangedMacros();
}

// Slot 0 stands for all of slots 0 to 2, while 1 or 2 asks for that slot alone. Slots without a
// table are skipped. Within a slot the internal ids come before the host ids, and each index is
// the position in its own list.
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

// Writes one current value into the record or takes its key out. A value is dropped when it
// belongs to a stream, sits at its default under the save optimization, is reset by every load, or
// depends on a macro change that has not happened. A later load gives a missing key its default,
// so nothing is lost by dropping a default.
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
    // Stays 0 when an internal parameter's payload is not exactly 4 bytes or has no address. Data
    // parameters do not use it.
    float x = 0.0f;
    if (!IsInternalParamId(id))
        x = mController->GetParamValue(id);
    else if (size == sizeof(float) && bytes != nullptr)
        std::memcpy(&x, bytes, sizeof(float));

    const ParamValue& fallback = descriptor.mDefaultValue;
    // For data the sizes are compared before the bytes, so memcmp never reads beyond the shorter
    // buffer. Two empty payloads are equal without looking at their addresses, which may be null.
    const auto atDefault = [&] {
        return data ? size == fallback.GetSize() &&
                          (size == 0 || (bytes != nullptr && std::memcmp(bytes, fallback.GetData(), size) == 0))
                    : SameFloat(x, DefaultFloat(descriptor));
    };
    // A stream parameter holds the address of a live stream: never worth saving.
    const bool drop = descriptor.mHasStream || (descriptor.HasFlag(kFlagOptimizeSave) && atDefault()) ||
                      descriptor.HasFlag(kFlagResetOnLoad) ||
                      (descriptor.HasFlag(kFlagSavedInPresetIfUserChangeMacro) && !UserChangedMacros());
    // Dropping erases the key instead of just not writing it. The record may hold an earlier value
    // under that key, and the next load would bring it back.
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

// Thins a record to the parameters that carry the whole mask, one slot per call. With mask 0, or
// without a table, the record stays untouched.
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

// Rewrites the stored float in place, from the mapping in force when the slot was saved to the
// newest one. A key absent from the record stays absent, so its load still falls back to the
// default.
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
    // Keeps the last entry that is not above the preset's version, which needs the mappings in
    // ascending order. With entries for 1.0.0, 1.2.0 and 2.0.0, a preset of 1.5.0 gets the one for
    // 1.2.0. A preset older than the first entry gets none.
    const VersionedMapping* match = nullptr;
    for (const VersionedMapping& entry : descriptor.mVersionedMappings)
        if (!VersionAbove(entry, v))
            match = &entry;
    const VersionedMapping& last = descriptor.mVersionedMappings.back();

    // List values are carried over by the item's text, because the same normalised value can mean
    // another item once the list has changed. If no old text can be found, `item` stays empty.
    if (HasItemList(descriptor))
    {
        std::string item;
        if (match != nullptr && match->mItemList != nullptr && !match->mItemList->texts.empty())
        {
            const auto& texts = match->mItemList->texts;
            item = texts[ItemIndexFromValue(value, texts.size())];
        }
        if (last.mItemList != nullptr)
        {
            const auto& names = last.mItemList->texts;
            const auto at = std::find(names.begin(), names.end(), item);
            if (at != names.end())
            {
                // An item at position 3 of 5 becomes 3 / 4 = 0.75, so the first item is 0 and the
                // last is 1. A list of one item gives 0, which avoids dividing by zero.
                const size_t c = descriptor.GetItemList().texts.size();
                value = c <= 1 ? 0.0f
                               : static_cast<float>(at - names.begin()) / static_cast<float>(c - 1);
                return;
            }
        }
        CLog::GetInstance().Log("preset", CLog::kError, "This preset [", record.id.name, "] Had value [", item, "] for parameter [",
             descriptor.mName, "] which does not exist anymore.");
        // The old item is not in the newest list, so the parameter takes its default rather than
        // whichever item now lies at the old position.
        value = DefaultFloat(descriptor);
        return;
    }

    // Without an old mapping the stored number cannot be interpreted, so it is logged and left
    // unchanged.
    if (match == nullptr)
    {
        CLog::GetInstance().Log("preset", CLog::kError, "Preset [", record.id.name, "] was saved with version '", v[0], ".", v[1], ".",
             v[2], "', which is not found in versionned descriptor for param ", descriptor.mName);
        return;
    }
    // The value passes through its plain unit. With linear mappers of 0 to 100 before and 0 to 50
    // now, a stored 0.8 means 80, is limited to 50 and becomes 1.0.
    const float plain = match->mMapper.NormalizedToValue(value);
    // A mapper's range may run downwards, with its minimum above its maximum. std::clamp is
    // undefined when its low bound exceeds the high one, hence the sorting.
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

// The record is searched in both maps and ApplyValue picks the one that fits the descriptor. The
// prefix is cut from the finished key by removing the name's length, and serves the log lines.
void PresetParamWrapper::ApplyParam(PresetData& record, unsigned rawId, int target)
{
    const auto id = static_cast<ParamId>(rawId);
    const ParamDescriptor& descriptor = Descriptor(id, target);
    const std::string key = GetSlotParamName(GetSlotFromParamId(id), descriptor.mName);
    const auto number = record.paramValues.find(key);
    const auto data = record.textValues.find(key);
    BaseParameter* parameter = LookUp(descriptor, id, target);
    ApplyValue(record, descriptor, std::string_view(key).substr(0, key.size() - descriptor.mName.size()), id,
               parameter, target, number == record.paramValues.end() ? nullptr : &number->second,
               data == record.textValues.end() ? nullptr : &data->second);
}

void PresetParamWrapper::ApplyValue(const PresetData& record, const ParamDescriptor& descriptor,
                                    std::string_view keyPrefix, ParamId id, BaseParameter* parameter, int target,
                                    const float* stored, const std::string* storedData)
{
    // Only the controller's binding writes a stream parameter; a record's address would be stale.
    if (mController == nullptr || descriptor.mHasStream)
        return;
    // Floats and data part here. A float needs only the few fields of FloatLoad, while data also
    // needs the descriptor for its default bytes.
    if (!IsDataDescriptor(descriptor))
    {
        ApplyFloat(FloatLoad::Of(descriptor), id, parameter, target, stored);
        return;
    }

    ApplyValue(record, descriptor, DataLoad::Of(descriptor), keyPrefix, id, parameter, target, storedData);
}

void PresetParamWrapper::ApplyValue(const PresetData& record, const ParamDescriptor& descriptor, const DataLoad& load,
                                    std::string_view keyPrefix, ParamId id, BaseParameter* parameter, int target,
                                    const std::string* storedData)
{
    // Declared before the bytes because they may point into it. Otherwise they point into the
    // record or the descriptor's default, so all three have to stay unchanged until the write is
    // done.
    ParamValue fitted;
    const auto [bytes, size] = LoadedData(record, descriptor, load, keyPrefix, storedData, fitted);
    const size_t n = load.size;
    // An edit goes through the controller by id and needs no parameter object, so this test comes
    // before the null check.
    if (mOrigin == EditOrigin::kEdit)
    {
        mController->SetParam(OriginCode(EditOrigin::kEdit), id, ParamValue(bytes, size));
        return;
    }
    if (parameter == nullptr)
        return;
    if (!load.variableSize && size > n)
        return;
    parameter->SetParamData(bytes, size, mOrigin, target == 0 ? BaseParameter::kNotifyAlways : BaseParameter::kNotifyNever);
}

// Chooses the bytes to load without writing them. A reset parameter or a missing text gives the
// default, an empty text gives a null address with the default's size, and a text of the right
// size, or of a variable-size parameter, is used where it lies. Only a text of the wrong size is
// copied into `fitted`.
PresetParamWrapper::LoadedBytes PresetParamWrapper::LoadedData(const PresetData& record,
                                                               const ParamDescriptor& descriptor, const DataLoad& load,
                                                               std::string_view keyPrefix, const std::string* stored,
                                                               ParamValue& fitted)
{
    const size_t n = load.size;
    if (load.resetOnLoad || stored == nullptr)
        return {descriptor.mDefaultValue.GetData(), descriptor.mDefaultValue.GetSize()};
    if (stored->empty())
        return {nullptr, n};
    if (stored->size() == n || load.variableSize)
        return {stored->data(), stored->size()};
    if (stored->size() > n)
        CLog::GetInstance().Log("preset", CLog::kError, "Data size too big for parameter ", keyPrefix, descriptor.mName,
             " in preset: ", record.id.name, ", in bank: ", record.id.pack, ", expected:", n,
             ", received: ", stored->size());
    else
        CLog::GetInstance().Log("preset", CLog::kWarning, "Unexpected data size for parameter ", keyPrefix, descriptor.mName,
             " in preset: ", record.id.name, ", in bank: ", record.id.pack, ", expected:", n,
             ", received: ", stored->size());
    // With 16 bytes expected, a text of 20 is cut to its first 16 and one of 12 supplies just the
    // first 12. The result always has the expected size, so a receiver with a fixed size is never
    // handed more than it holds.
    fitted.SetData(nullptr, n);
    std::memcpy(fitted.GetMutableData(), stored->data(), std::min(n, stored->size()));
    return {fitted.GetData(), n};
}

// Answers what a load would write for this descriptor without touching any parameter. It uses the
// same choices as ApplyValue, so a change to the fallback rules belongs in LoadedFloat or
// LoadedData, where both pick it up.
ParamValue PresetParamWrapper::LoadedValue(const PresetData& record, const ParamDescriptor& descriptor,
                                           std::string_view keyPrefix, const float* stored,
                                           const std::string* storedData)
{
    if (!IsDataDescriptor(descriptor))
        return ParamValue(LoadedFloat(FloatLoad::Of(descriptor), stored));
    ParamValue fitted;
    const LoadedBytes data = LoadedData(record, descriptor, DataLoad::Of(descriptor), keyPrefix, storedData, fitted);
    return ParamValue(data.bytes, data.size);
}

// The size of the default value is the size expected of stored data, unless the variable-size flag
// lifts that rule.
PresetParamWrapper::DataLoad PresetParamWrapper::DataLoad::Of(const ParamDescriptor& descriptor)
{
    DataLoad load;
    load.size = static_cast<uint32_t>(descriptor.mDefaultValue.GetSize());
    load.resetOnLoad = descriptor.HasFlag(kFlagResetOnLoad);
    load.variableSize = descriptor.HasFlag(kFlagVariableSize);
    return load;
}

PresetParamWrapper::FloatLoad PresetParamWrapper::FloatLoad::Of(const ParamDescriptor& descriptor)
{
    FloatLoad load;
    load.resetOnLoad = descriptor.HasFlag(kFlagResetOnLoad);
    load.optimizeLoad = descriptor.HasFlag(kFlagOptimizeLoad);
    load.resetValue = descriptor.mResetValue;
    load.defaultValue = DefaultFloat(descriptor);
    return load;
}

inline void PresetParamWrapper::WriteFloat(float number, ParamId id, BaseParameter* parameter, bool live)
{
    // An edit is sent through the controller even when no parameter object was found; for other
    // origins a missing object means nothing is written.
    if (mOrigin == EditOrigin::kEdit)
        mController->SetParam(OriginCode(EditOrigin::kEdit), id, ParamValue(number));
    else if (parameter != nullptr)
        // Staging writes notify nobody: the staging set's listeners join when it is swapped in,
        // and the live listeners of the same ids must not hear values that are not live yet.
        parameter->SetParamFloat(number, mOrigin, live ? BaseParameter::kNotifyAlways : BaseParameter::kNotifyNever);
}

namespace
{
/// Whether a live write under "optimizeload" would store what the parameter already holds.
inline bool HoldsFloat(const BaseParameter* parameter, float number)
{
    // With no object there is nothing to compare, so the answer is false and the write goes ahead.
    // That matters for edits, which reach the controller without an object.
    if (parameter == nullptr)
        return false;
    const ParamValue& held = parameter->GetParamValue();
    return held.IsFloat() && SameFloat(held.GetFloat(), number);
}
} // namespace

// The common end of both load roads. `fallback` has to be the finished reset or default value,
// because no descriptor is consulted here. The skip applies to live writes alone, so a staging
// parameter is written even if it already holds the number.
inline void PresetParamWrapper::WriteLoadedFloat(const float* stored, float fallback, bool optimizeLoad, ParamId id,
                                                 BaseParameter* parameter, bool live)
{
    const float number = stored != nullptr ? *stored : fallback;
    if (optimizeLoad && live && HoldsFloat(parameter, number))
        return;
    WriteFloat(number, id, parameter, live);
}

void PresetParamWrapper::ApplyFloat(const FloatLoad& load, ParamId id, BaseParameter* parameter, int target,
                                    const float* stored)
{
    // A reset parameter writes its reset value whatever the record holds, and never skips.
    WriteLoadedFloat(nullptr, LoadedFloat(load, stored), load.optimizeLoad && !load.resetOnLoad, id, parameter,
                     target == 0);
}

BaseParameter* PresetParamWrapper::LookUp(const ParamDescriptor& descriptor, ParamId id, int target) const
{
    // Only the controller's binding writes a stream parameter: it is never looked up.
    return mController == nullptr || descriptor.mHasStream ? nullptr : mController->GetSlotParameter(id, target);
}

// Returns the slot's steps, reusing the kept ones while the controller's parameter sets, the table
// and the mask are the same. Otherwise it rebuilds them, with one step per plan entry and in the
// same order.
PresetParamWrapper::SlotLoad& PresetParamWrapper::BindSlotLoad(const InstrumentParamDesc& table, unsigned slot,
                                                                     int target)
{
    static_assert(std::extent_v<decltype(mSlotLoads), 1> == kMaxInstrumentSlots);
    // Loads are kept for targets 0 and 1. Any other target shares a single load with revision 0,
    // which never counts as current, so it is rebuilt on each call and cannot be mistaken for
    // another slot's.
    const bool kept = (target == 0 || target == 1) && slot < kMaxInstrumentSlots;
    SlotLoad& load = kept ? mSlotLoads[target][slot] : mOtherTargetLoad;
    const uint64_t revision = kept ? mController->GetParameterSetsRevision() : 0;
    // A revision of 0 means that looked-up objects may not be kept. The two counts are tested last
    // because they read `load.plan`, which is set by an earlier binding.
    const bool current = revision != 0 && load.revision == revision && load.table == &table && load.mask == mMask &&
                         load.plan->internalCount == table.GetInternalParamDescriptors().size() &&
                         load.plan->hostCount == table.GetVstParamDescriptors().size();
    if (current)
        return load;
    load.table = &table;
    load.mask = mMask;
    load.revision = revision;
    load.plan = LoadPlanOf(table, mMask);
    // The steps below are made anew with nothing filed, so the stamps of the record filed before
    // no longer describe them.
    load.paramStamp = load.textStamp = 0;
    load.steps.resize(load.plan->entries.size());
    for (size_t rank = 0; rank < load.plan->entries.size(); ++rank)
    {
        const auto& entry = load.plan->entries[rank];
        LoadStep& step = load.steps[rank] = LoadStep{};
        step.id = MakeParamId(slot, entry.index, entry.internal);
        // Without a revision nothing looked up may be kept: each write looks its object up.
        step.parameter = revision == 0 ? nullptr : LookUp(*entry.descriptor, step.id, target);
        if (!entry.plainFloat)
        {
            const DataLoad data = DataLoad::Of(*entry.descriptor);
            step.kind = data.resetOnLoad ? LoadStep::kResetData : LoadStep::kData;
            step.dataSize = data.size;
            step.variableSize = data.variableSize;
            continue;
        }
        if (entry.load.resetOnLoad)
            step.kind = LoadStep::kResetFloat;
        else
            step.kind = entry.load.optimizeLoad ? LoadStep::kOptimizedFloat : LoadStep::kFloat;
        // What the step writes when the record holds no value: the reset value for a reset
        // parameter, otherwise the default.
        step.value = LoadedFloat(entry.load, nullptr);
    }
    return load;
}

// Points each step at its value in the record. The pointers lead into the record's own maps and
// copy nothing, so they hold only while those maps remain as they were when filed.
void PresetParamWrapper::FileStoredValues(SlotLoad& load, const PresetData& record, std::string_view prefix)
{
    // A slot's load always files under the same prefix, so the stamps alone tell whether the
    // filed values are the record's.
    if (load.paramStamp == record.paramValues.Stamp() && load.textStamp == record.textValues.Stamp())
        return;
    // Clearing comes first because filing touches only the names the record holds. A step left
    // over from the previous record would otherwise write that record's value instead of its
    // default.
    for (LoadStep& step : load.steps)
        step.stored = nullptr;
    // A float parameter reads only the record's floats, a data parameter only its texts, and a
    // reset parameter neither.
    FileSlotValues(record.paramValues, prefix, load.plan->names, [&](size_t rank, const float& value) {
        if (load.steps[rank].kind == LoadStep::kFloat || load.steps[rank].kind == LoadStep::kOptimizedFloat)
            load.steps[rank].stored = &value;
    });
    FileSlotValues(record.textValues, prefix, load.plan->names, [&](size_t rank, const std::string& value) {
        if (load.steps[rank].kind == LoadStep::kData)
            load.steps[rank].stored = &value;
    });
    // Noted only after both maps have been filed, so matching stamps stand for a finished filing.
    load.paramStamp = record.paramValues.Stamp();
    load.textStamp = record.textValues.Stamp();
}

// Loads one slot, or with part 0 every slot that has an instrument. The order is fixed: stored
// values are converted first, since the writes take them from the record as they stand. The record
// is therefore changed by a load. Every path returns true, so the answer does not tell whether
// anything was written.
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
    // Parts count from 1 and the vector from 0, so part 2 is judged by `parts[1]`. A part with an
    // empty name or pack is not converted, while a part number beyond the vector is.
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
        // StampInstrumentVersions comes after the conversions because they choose their mappings
        // by the version the record reports for each slot.
        ConvertPresetVersion(record, part, target);
        StampInstrumentVersions(record);
    }

    // With an empty mask the call converts the record and writes no parameter.
    if (mMask == 0)
        return true;
    const bool live = target == 0;
    for (size_t i = 0; i < slotCount; ++i)
    {
        const unsigned s = slots[i];
        // Needed although the list for part 0 was already filtered: a slot asked for by number was
        // entered unchecked, and so was one given without a controller.
        if (mController == nullptr || mController->GetTargetSlotInstrument(s, target) == 0)
            continue;
        // Comes before BindSlotLoad, which looks up the parameter objects and keeps them.
        // Parameters added afterwards would not be among those it found.
        if (s == 0)
            mController->AddParameters(0, mController->GetTargetSlotInstrument(0, target), target);
        const InstrumentParamDesc* table = SlotTable(s, target);
        if (table == nullptr)
            continue;
        // The record's keys of the slot are its prefix and the names; a key is spelled out only
        // in a log line.
        WritePrefix(key, s);
        // Binding comes before filing, because a rebuild replaces the steps that the filing writes
        // into.
        SlotLoad& load = BindSlotLoad(*table, s, target);
        FileStoredValues(load, record, key);
        const LoadPlan& plan = *load.plan;
        const LoadStep* const steps = load.steps.data();
        const size_t count = load.steps.size();
        IPresetController* const controller = mController;
        // The revision the steps were bound under. Each write compares it with the controller's
        // present one, so the loop falls back to looking objects up as soon as the sets change.
        const uint64_t revision = load.revision;
        // The values lie in the record's tree nodes and the objects apart in memory: both are
        // fetched a few writes ahead.
        constexpr size_t kAhead = 8;
        for (size_t rank = 0; rank < count; ++rank)
        {
            // Stops the look-ahead before the end of the steps: with 100 steps the last fetch is
            // made at rank 91, for rank 99. The addresses may be null, which a prefetch tolerates
            // because it is only a hint and does not fault.
            if (rank + kAhead < count)
            {
                __builtin_prefetch(steps[rank + kAhead].stored);
                __builtin_prefetch(steps[rank + kAhead].parameter, 1);
            }
            const LoadStep& step = steps[rank];
            // A listener of a written value may have rebuilt the sets: the kept objects hold
            // only while the count stays.
            BaseParameter* parameter = revision != 0 && controller->GetParameterSetsRevision() == revision
                                           ? step.parameter
                                           : controller->GetSlotParameter(step.id, target);
            // Data steps go back to the plan for their descriptor, which holds the default bytes
            // and the name for log lines. Step and entry share the rank, so the two arrays must
            // stay parallel.
            if (step.kind == LoadStep::kData || step.kind == LoadStep::kResetData)
            {
                const DataLoad data{step.dataSize, step.kind == LoadStep::kResetData, step.variableSize};
                ApplyValue(record, *plan.entries[rank].descriptor, data, key, step.id, parameter, target,
                           static_cast<const std::string*>(step.stored));
                continue;
            }
            // A reset step has no value filed: it writes its reset value.
            WriteLoadedFloat(static_cast<const float*>(step.stored), step.value, step.kind == LoadStep::kOptimizedFloat,
                             step.id, parameter, live);
        }
    }
    return true;
}

// The product's own id is answered from a constant and needs no controller. For other ids an empty
// string means unknown: no controller, no table, or an id of 0 or below.
std::string PresetParamWrapper::GetInstrumentVersion(int instrumentId)
{
    if (instrumentId == JuceCorvaneLib::kProductInstrumentId)
        return kProductVersionText;
    // Negative ids are turned away before the cast below, which would turn -1 into 4294967295 and
    // look up an instrument of that number.
    if (mController == nullptr || instrumentId <= 0)
        return {};
    const InstrumentParamDesc* table = mController->FindInstrumentParamDesc(static_cast<uint32_t>(instrumentId));
    return table == nullptr ? std::string() : table->GetGeneratedVersion();
}

} // namespace Corvane::WrapperLib
