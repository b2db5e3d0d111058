/*
 * Keeps the control-change, RPN and NRPN entries of one configuration in step with mParamIndex,
 * the reverse multimap from a parameter to its controllers. An assignment first clears the
 * controller's old entry, then takes the parameter away from its other exclusive controllers, and
 * last writes the new record and entry. Removal and UpdateEditableFrom go through EraseParamRecord
 * so that the reverse side follows. The setters of range, flags and takeover mode change an entry
 * that is already there, so they have to come after the assignment that creates it.
 */
#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"

#include <algorithm>
#include <cmath>

namespace Corvane::WrapperLib
{

namespace
{
// Width of one stored step. A control change counts from 0 to 127, so 127 steps span 0 to 1; RPN
// and NRPN values count to 16383.
constexpr float kCCStep = 1.0f / 127.0f;
constexpr float kRpnStep = 1.0f / 16383.0f;

// Turns a reverse record back into its map key, so that number and channel are compared in one
// test. Kinds 1 and 2 give the same key for the same pair, so the kind has to be compared as well.
int KeyOfRecord(const MidiAssignmentConfig::ParamController& record) noexcept
{
    return record.kind == 0 ? MidiAssignmentConfig::ToControllerIndex(record.number, record.channel)
                            : MidiAssignmentConfig::ToRpnKey(record.number, record.channel);
}
} // namespace

void MidiAssignmentConfig::SetName(std::string_view name)
{
    mName.assign(name.substr(0, std::min(name.size(), kMaxNameLength)));
}

// CC 74 on channel 2 gives 74 + 2 x 130 = 334; 334 % 130 and 334 / 130 give the pair back. The
// range test keeps indexes unique: cc 130 on channel 0 would otherwise collide with cc 0 on
// channel 1.
int MidiAssignmentConfig::ToControllerIndex(int cc, int channel) noexcept
{
    if (cc < 0 || cc >= kNbControllersPerChannel || channel < 0 || channel >= kNbChannels)
        return -1;
    return cc + channel * kNbControllersPerChannel;
}

// Number 100 on channel 1 gives 100 + 16384 = 16484. RPN and NRPN use the same formula, so a key
// means something only together with the map it belongs to.
int MidiAssignmentConfig::ToRpnKey(int number, int channel) noexcept
{
    if (number < 0 || number >= kNbRpnNumbers || channel < 0 || channel >= kNbChannels)
        return -1;
    return number + channel * kNbRpnNumbers;
}

uint8_t MidiAssignmentConfig::ToCCStep(float value) noexcept
{
    // NaN and out-of-range values are limited first: the stored step must stay in 0..127.
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // The cast truncates, so adding 0.5 first rounds to the nearest step: 0.5 becomes 63.5, then
    // 64.0, and is stored as 64, which reads back as about 0.504.
    return static_cast<uint8_t>(v * 127.0f + 0.5f);
}

uint16_t MidiAssignmentConfig::ToRpnStep(float value) noexcept
{
    // std::clamp returns a NaN unchanged, and converting one to an integer is undefined, hence the
    // separate test. With the limits kept, 1.0 gives 16383.5 and is stored as 16383.
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    return static_cast<uint16_t>(v * 16383.0f + 0.5f);
}

// The pointer survives the insertion of other entries, because unordered_map does not move its
// elements, but it dangles once RemoveCC erases this one.
const MidiAssignmentConfig::CCEntry* MidiAssignmentConfig::FindCC(int cc, int channel) const
{
    const int index = ToControllerIndex(cc, channel);
    if (index < 0)
        return nullptr;
    const auto found = mCCAssignments.find(index);
    return found != mCCAssignments.end() ? &found->second : nullptr;
}

MidiAssignmentConfig::CCEntry* MidiAssignmentConfig::FindCC(int cc, int channel)
{
    // Removing const is allowed here because this overload runs on a non-const object; both
    // overloads thus share one lookup.
    return const_cast<CCEntry*>(static_cast<const MidiAssignmentConfig*>(this)->FindCC(cc, channel));
}

const MidiAssignmentConfig::RpnEntry* MidiAssignmentConfig::FindRpn(int number, int channel, bool nrpn) const
{
    const int key = ToRpnKey(number, channel);
    if (key < 0)
        return nullptr;
    const RpnMap& map = RpnMapOf(nrpn);
    const auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

MidiAssignmentConfig::RpnEntry* MidiAssignmentConfig::FindRpn(int number, int channel, bool nrpn)
{
    return const_cast<RpnEntry*>(static_cast<const MidiAssignmentConfig*>(this)->FindRpn(number, channel, nrpn));
}

// Takes out at most one record and returns at once, since the loop iterator is invalid after the
// erase. A parameter without a matching record is left alone.
void MidiAssignmentConfig::EraseParamRecord(int paramId, int kind, int key)
{
    auto [first, last] = mParamIndex.equal_range(paramId);
    for (auto it = first; it != last; ++it)
    {
        if (it->second.kind == kind && KeyOfRecord(it->second) == key)
        {
            mParamIndex.erase(it);
            return;
        }
    }
}

// Frees a parameter from its exclusive controllers before a new one takes it. If CC 7 drives
// parameter 12 and CC 10 is now assigned to 12, the record of CC 7 is moved to `bound` and
// RemoveCC then clears its entry. Controllers marked non-exclusive keep the parameter, and a
// non-exclusive newcomer displaces nothing.
void MidiAssignmentConfig::RemoveOtherControllersOf(int paramId, bool newFree)
{
    // A controller that drives nothing (-1) takes nothing from the others that drive nothing.
    if (newFree || paramId == -1)
        return;
    std::vector<ParamController> bound;
    auto [first, last] = mParamIndex.equal_range(paramId);
    for (auto it = first; it != last;)
    {
        const ParamController record = it->second;
        if (record.number == -1)
        {
            ++it;
            continue;
        }
        const bool otherFree = record.kind == 0 ? IsNonExclusive(record.number, record.channel)
                                                : [&] {
                                                      const RpnEntry* e = FindRpn(record.number, record.channel,
                                                                                  record.kind == 2);
                                                      return e != nullptr && e->nonExclusive;
                                                  }();
        if (otherFree)
        {
            ++it;
            continue;
        }
        // The removal waits for the second loop because RemoveCC and RemoveNRPN erase from
        // mParamIndex themselves and could invalidate the iterator in use here. Erasing one record
        // leaves `last` valid.
        it = mParamIndex.erase(it);
        bound.push_back(record);
    }
    for (const ParamController& record : bound)
    {
        if (record.kind == 0)
            RemoveCC(record.number, record.channel);
        else
            RemoveNRPN(record.number, record.channel, record.kind == 2);
    }
}

void MidiAssignmentConfig::AssignCC(int cc, int channel, int paramId, bool ignore, bool onlyIfChanged)
{
    const int index = ToControllerIndex(cc, channel);
    if (index < 0)
        return;
    // Removal comes first so that the old parameter loses its record. A non-exclusive entry
    // survives it with paramId -1, which lets the next line still read its flag.
    RemoveCC(cc, channel);
    RemoveOtherControllersOf(paramId, IsNonExclusive(cc, channel));
    mParamIndex.emplace(paramId, ParamController{cc, channel, 0});
    // Creates the entry or reuses a surviving one. A reused entry keeps its takeover mode and its
    // editable and non-exclusive flags, while range and relative mode go back to their defaults.
    CCEntry& entry = mCCAssignments[index];
    entry.paramId = paramId;
    entry.isRelative = false;
    entry.min = 0;
    entry.max = 127;
    entry.ignore = ignore;
    entry.onlyIfChanged = onlyIfChanged;
}

void MidiAssignmentConfig::RemoveCC(int cc, int channel)
{
    const int index = ToControllerIndex(cc, channel);
    if (index < 0)
        return;
    const auto found = mCCAssignments.find(index);
    if (found == mCCAssignments.end() || found->second.ignore)
        return;
    // Read before the entry is changed or erased, because EraseParamRecord needs the old parameter
    // to find the record.
    const int oldParam = found->second.paramId;
    // Such an entry carries flags that would be lost with it, so it stays and merely drives
    // nothing.
    if (found->second.editable || found->second.nonExclusive)
        found->second.paramId = -1;
    else
        mCCAssignments.erase(found);
    EraseParamRecord(oldParam, 0, index);
}

void MidiAssignmentConfig::AssignNRPN(int number, int channel, int paramId, bool sendRpnByAction, bool nrpn)
{
    const int key = ToRpnKey(number, channel);
    if (key < 0)
        return;
    // The same order as in AssignCC. The range is not set here, so the XML reader calls
    // SetNRPNMinMax straight afterwards.
    RemoveNRPN(number, channel, nrpn);
    const RpnEntry* existing = FindRpn(number, channel, nrpn);
    RemoveOtherControllersOf(paramId, existing != nullptr && existing->nonExclusive);
    mParamIndex.emplace(paramId, ParamController{number, channel, nrpn ? 2 : 1});
    RpnEntry& entry = RpnMapOf(nrpn)[key];
    entry.paramId = paramId;
    entry.sendRpnByAction = sendRpnByAction;
}

void MidiAssignmentConfig::RemoveNRPN(int number, int channel, bool nrpn)
{
    const int key = ToRpnKey(number, channel);
    if (key < 0)
        return;
    RpnMap& map = RpnMapOf(nrpn);
    const auto found = map.find(key);
    if (found == map.end())
        return;
    const int oldParam = found->second.paramId;
    if (found->second.editable || found->second.nonExclusive)
        found->second.paramId = -1;
    else
        map.erase(found);
    EraseParamRecord(oldParam, nrpn ? 2 : 1, key);
}

// True as well for an entry that is kept with paramId -1, so it does not prove that a parameter is
// driven.
bool MidiAssignmentConfig::IsCCAssigned(int cc, int channel) const
{
    return FindCC(cc, channel) != nullptr;
}

// The answer -1 covers both a missing entry and one that drives nothing; GetAssignment tells the
// two apart by `found`.
int MidiAssignmentConfig::GetParamOfCC(int cc, int channel) const
{
    const CCEntry* entry = FindCC(cc, channel);
    return entry != nullptr ? entry->paramId : -1;
}

float MidiAssignmentConfig::GetMinOfCC(int cc, int channel) const
{
    const CCEntry* entry = FindCC(cc, channel);
    return entry != nullptr ? entry->min * kCCStep : 0.0f;
}

float MidiAssignmentConfig::GetMaxOfCC(int cc, int channel) const
{
    const CCEntry* entry = FindCC(cc, channel);
    return entry != nullptr ? entry->max * kCCStep : 1.0f;
}

void MidiAssignmentConfig::SetMinMax(int cc, int channel, float min, float max)
{
    if (CCEntry* entry = FindCC(cc, channel))
    {
        entry->min = ToCCStep(min);
        entry->max = ToCCStep(max);
    }
}

bool MidiAssignmentConfig::IsRelative(int cc, int channel) const
{
    const CCEntry* entry = FindCC(cc, channel);
    return entry != nullptr && entry->isRelative;
}

void MidiAssignmentConfig::SetRelative(int cc, int channel, bool relative)
{
    if (CCEntry* entry = FindCC(cc, channel))
        entry->isRelative = relative;
}

void MidiAssignmentConfig::SetTakeoverMode(int cc, int channel, int mode)
{
    if (CCEntry* entry = FindCC(cc, channel))
        entry->takeoverMode = mode;
}

bool MidiAssignmentConfig::IsEditable(int cc, int channel) const
{
    const CCEntry* entry = FindCC(cc, channel);
    return entry != nullptr && entry->editable;
}

bool MidiAssignmentConfig::SetEditable(int cc, int channel, bool editable)
{
    CCEntry* entry = FindCC(cc, channel);
    if (entry == nullptr)
        return false;
    entry->editable = editable;
    return true;
}

bool MidiAssignmentConfig::IsNonExclusive(int cc, int channel) const
{
    const CCEntry* entry = FindCC(cc, channel);
    return entry != nullptr && entry->nonExclusive;
}

void MidiAssignmentConfig::SetNonExclusive(int cc, int channel, bool nonExclusive)
{
    if (CCEntry* entry = FindCC(cc, channel))
        entry->nonExclusive = nonExclusive;
}

MidiCCAssignment MidiAssignmentConfig::GetAssignment(int cc, int channel) const
{
    const CCEntry* entry = FindCC(cc, channel);
    // The default answer has paramId 0, which looks like a real parameter, so callers have to test
    // `found` before using it.
    if (entry == nullptr)
        return {};
    MidiCCAssignment answer;
    answer.paramId = entry->paramId;
    answer.found = true;
    answer.min = entry->min * kCCStep;
    answer.max = entry->max * kCCStep;
    answer.takeoverMode = entry->takeoverMode;
    answer.isRelative = entry->isRelative;
    answer.ignore = entry->ignore;
    answer.onlyIfChanged = entry->onlyIfChanged;
    return answer;
}

// On false `paramId` is left untouched; on true it may still be -1.
bool MidiAssignmentConfig::GetParamOfRPN(int number, int channel, int& paramId) const
{
    const RpnEntry* entry = FindRpn(number, channel, false);
    if (entry == nullptr)
        return false;
    paramId = entry->paramId;
    return true;
}

bool MidiAssignmentConfig::GetParamOfNRPN(int number, int channel, int& paramId) const
{
    const RpnEntry* entry = FindRpn(number, channel, true);
    if (entry == nullptr)
        return false;
    paramId = entry->paramId;
    return true;
}

std::pair<float, float> MidiAssignmentConfig::GetNRPNMinMax(int number, int channel, bool nrpn) const
{
    const RpnEntry* entry = FindRpn(number, channel, nrpn);
    if (entry == nullptr)
        return {0.0f, 1.0f};
    return {entry->min * kRpnStep, entry->max * kRpnStep};
}

void MidiAssignmentConfig::SetNRPNMinMax(int number, int channel, bool nrpn, float min, float max)
{
    if (RpnEntry* entry = FindRpn(number, channel, nrpn))
    {
        entry->min = ToRpnStep(min);
        entry->max = ToRpnStep(max);
    }
}

void MidiAssignmentConfig::SetNRPNEditable(int number, int channel, bool nrpn, bool editable)
{
    if (RpnEntry* entry = FindRpn(number, channel, nrpn))
        entry->editable = editable;
}

void MidiAssignmentConfig::SetNRPNNonExclusive(int number, int channel, bool nrpn, bool nonExclusive)
{
    if (RpnEntry* entry = FindRpn(number, channel, nrpn))
        entry->nonExclusive = nonExclusive;
}

// Works on entries that exist here and are editable; other entries of `source` are ignored, and
// the editable flag itself is never copied. Nothing is inserted into or erased from the entry
// maps, so the loops can change entries in place.
void MidiAssignmentConfig::UpdateEditableFrom(const MidiAssignmentConfig& source)
{
    for (auto& [key, entry] : mCCAssignments)
    {
        if (!entry.editable)
            continue;
        const auto found = source.mCCAssignments.find(key);
        const int oldParam = entry.paramId;
        if (found != source.mCCAssignments.end())
        {
            entry.paramId = found->second.paramId;
            entry.min = found->second.min;
            entry.max = found->second.max;
            entry.isRelative = found->second.isRelative;
            entry.ignore = found->second.ignore;
        }
        else
        {
            // An editable controller that `source` lacks is reset to drive nothing over the full
            // range. The RPN and NRPN loop below leaves such an entry as it is.
            entry.paramId = -1;
            entry.min = 0;
            entry.max = 127;
            entry.isRelative = false;
            entry.ignore = false;
        }
        if (oldParam != entry.paramId)
        {
            // Keep the parameter index in step with the entry.
            EraseParamRecord(oldParam, 0, key);
            if (entry.paramId != -1)
                mParamIndex.emplace(entry.paramId, ParamController{key % kNbControllersPerChannel,
                                                                   key / kNbControllersPerChannel, 0});
        }
    }
    for (int kind = 1; kind <= 2; ++kind)
    {
        RpnMap& map = RpnMapOf(kind == 2);
        const RpnMap& sourceMap = source.RpnMapOf(kind == 2);
        for (auto& [key, entry] : map)
        {
            if (!entry.editable)
                continue;
            const auto found = sourceMap.find(key);
            if (found == sourceMap.end())
                continue;
            const int oldParam = entry.paramId;
            entry.paramId = found->second.paramId;
            entry.min = found->second.min;
            entry.max = found->second.max;
            if (oldParam != entry.paramId)
            {
                EraseParamRecord(oldParam, kind, key);
                if (entry.paramId != -1)
                    mParamIndex.emplace(entry.paramId, ParamController{key % kNbRpnNumbers, key / kNbRpnNumbers, kind});
            }
        }
    }
}

void MidiAssignmentConfig::Reserve(std::size_t ccCount, std::size_t rpnCount, std::size_t nrpnCount)
{
    // The counts are taken from a file, so they are capped at the number of distinct keys, 16 x
    // 16384 = 262144, before memory is requested.
    constexpr std::size_t kMaxRpnKeys = static_cast<std::size_t>(kNbChannels) * kNbRpnNumbers;
    mCCAssignments.reserve(std::min<std::size_t>(ccCount, kNbAssignableControllers));
    mRpnAssignments.reserve(std::min(rpnCount, kMaxRpnKeys));
    mNrpnAssignments.reserve(std::min(nrpnCount, kMaxRpnKeys));
    mParamIndex.reserve(std::min<std::size_t>(ccCount, kNbAssignableControllers) + std::min(rpnCount + nrpnCount, kMaxRpnKeys));
}

} // namespace Corvane::WrapperLib
