// The audio side of the mapping manager: the offline computation of mapped values from the
// process-data value tables, over an immutable snapshot of the slot tables and a lock-free
// copy of the base values.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Macros/MappingMath.h"

#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace Corvane::WrapperLib
{

namespace
{

// Computes on the audio thread what a changed source does to its targets, without locks or
// allocation. On the message thread PublishSnapshot flattens the slot tables into sources, targets
// and drivers, and PublishBaseValues adds the base values and macro offsets. The audio side takes
// a copy with CopyBaseValues, then ComputeMappedTargets walks the snapshot from the changed
// source, following targets that are sources themselves. A base value is what a target has before
// its macros add their contributions. Readers keep a hold on the published object for the length
// of a call, so a new publication does not pull it away from them.
static_assert(kMappedValuesCapacity >= kMaxSourceTargets, "the process-data target list must hold one source's targets");

/// Hops from a source through part macros the offline walk follows.
constexpr int kMaxOfflineDepth = 8;

using SnapshotHold = RetiringPublication<MappingSnapshot>::Hold;
using BaseBlockHold = RetiringPublication<BaseValueBlock>::Hold;

} // namespace

// Values beyond the room are cut off: with room for 4, a list of 6 publishes the first 4 and
// returns 4. PublishBaseValues avoids this by growing the block first.
size_t PublishedBaseValues::Publish(const BaseValueList& values) noexcept
{
    const auto count = static_cast<uint32_t>(std::min(values.size(), mRoom));
    // The pairs are stored one by one with relaxed order, so the write markers around them are
    // what lets a reader notice a half-written list. Every store, the count included, must stay
    // between them.
    BeginWrite();
    for (uint32_t i = 0; i < count; ++i)
    {
        mIds[i].store(values[i].first, std::memory_order_relaxed);
        mValues[i].store(values[i].second, std::memory_order_relaxed);
    }
    mCount.store(count, std::memory_order_relaxed);
    EndWrite();
    return count;
}

// Gives the caller a consistent list in either case; the result tells whether it is the current
// one (true) or the last one read whole (false).
bool BaseValuesReader::CopyInto(const PublishedBaseValues& published, MappedParamValues& out) noexcept
{
    if (published.CopyInto(out))
    {
        mLastGood.clear();
        for (const MappedParamValue& pair : out)
        {
            // Filling stops at the reserved capacity, because growing the vector would allocate on
            // the audio thread.
            if (mLastGood.size() < mLastGood.capacity())
            {
                mLastGood.push_back(pair);
            }
        }
        return true;
    }
    for (size_t i = 0; i < mLastGood.size() && out.size() < out.capacity(); ++i)
    {
        out.push_back(mLastGood[i]);
    }
    AUDIO_THREAD_LOG("parameters", CLog::kError,
                     "Base values were being published through every read; the last consistent copy is used");
    return false;
}

void ParamMappingMgr::PublishBaseValues()
{
    // Runs where the base values are added (which grows mBaseValues itself): a list that has
    // outgrown the audio side's room gets a larger block, filled before the audio side sees it.
    BaseValueBlock* block = mBaseBlock.Current();
    if (block == nullptr || block->published.Room() < mBaseValues.size())
    {
        try
        {
            // Room for twice the present size keeps later additions from replacing the block each
            // time: 3000 values get at least 6000 places.
            auto grown = std::make_unique<BaseValueBlock>(std::max(mBaseValues.size() * 2, kMaxPublishedBaseValues));
            grown->published.Publish(mBaseValues);
            // Seeding gives the reader a last good copy from the start, so its fallback is not
            // empty if the very first read collides with a write.
            grown->reader.Seed(grown->published);
            mBaseBlock.Publish(std::move(grown));
        }
        catch (const std::bad_alloc&)
        {
            // Parameter changes may reach here on any thread, so the report takes the lock-free path.
            AUDIO_THREAD_LOG("parameters", CLog::kError, "No memory for ", mBaseValues.size(),
                             " base values; the audio side keeps its former room");
            // The former block still gets the new values, as many as fit. If there has never been
            // a block, the audio side keeps having none.
            if (block != nullptr)
            {
                block->published.Publish(mBaseValues);
            }
        }
    }
    else
    {
        block->published.Publish(mBaseValues);
    }
    mPublishedOffsets.Publish(mMacroOffsets);
}

// ---- Message thread: publication ---------------------------------------------------------------

void ParamMappingMgr::PublishSnapshot()
{
    // The snapshot is filled privately and handed over whole, so a walk sees either the former
    // mappings or the new ones, never a mixture. It has to be published again whenever sources,
    // targets or drivers change.
    auto snapshot = std::make_unique<MappingSnapshot>();
    bool capped = false;
    for (const SlotMappingData& data : mSlots)
        for (const auto& [source, info] : data.sources)
        {
            // Every slot that lists the source adds its targets, slots in order.
            std::vector<int32_t>& targets = snapshot->sourceTargets[source];
            for (uint64_t entry = 0; entry < info.nbMapping; ++entry)
            {
                int32_t target = -1;
                if (!FindEntryTarget(source, info, target, entry))
                    continue;
                // The cap counts targets across all slots of one source, in line with the fixed
                // room of the process-data list. Only the flag is set here, so the log gets one
                // message however many sources overflow.
                if (targets.size() == kMaxSourceTargets)
                {
                    capped = true;
                    break;
                }
                targets.push_back(target);
            }
        }
    if (capped)
        CLog::GetInstance().Log("parameters", CLog::kError, "A mapping source drives more than ", kMaxSourceTargets,
                                " targets; the others are ignored.");
    for (auto it = snapshot->sourceTargets.begin(); it != snapshot->sourceTargets.end();)
        it = it->second.empty() ? snapshot->sourceTargets.erase(it) : std::next(it);

    for (const auto& [source, targets] : snapshot->sourceTargets)
        for (int32_t target : targets)
        {
            // Several sources can share a target; its description already holds all its drivers
            // after the first visit.
            if (snapshot->targets.count(target))
                continue;
            OfflineTarget& entry = snapshot->targets[target];
            const ParamDescriptor& descriptor = mController->GetParamDescriptor(target);
            // Two-item discrete parameters count as on/off, which EntryContribution treats
            // differently from continuous ones.
            entry.boolean = descriptor.mDiscrete && descriptor.GetItemList().texts.size() == 2;
            entry.mappable = descriptor.HasMappingRole(kRoleMappable);
            // Collects everything that drives this target, not just the source being visited,
            // because a composed value is the sum over all of them.
            DrivingMappingList list;
            CollectDrivingMappings(target, list);
            for (const DrivingMapping& mapping : list)
                entry.drivers.push_back(OfflineDriver{mapping.source, mapping.amountParam, mapping.minParam, mapping.envelope});
        }

    mSnapshot.Publish(std::move(snapshot));
    PublishBaseValues();
}

// ---- Audio side ----------------------------------------------------------------------------------

bool ParamMappingMgr::TakeMappingsChanged()
{
    // Reading and clearing are one atomic step, so a change flagged in between is not lost but
    // reported by the next call.
    return mMappingsChanged.exchange(false);
}

void ParamMappingMgr::CopyBaseValues(MappedParamValues& base)
{
    // The hold spans the whole copy, since the message thread may publish a larger block
    // meanwhile.
    const BaseBlockHold hold(mBaseBlock);
    BaseValueBlock* block = hold.Get();
    base.clear();
    // Nothing has been published yet; the caller gets an empty list.
    if (block == nullptr)
    {
        return;
    }
    // A destination with less room than the list takes the block's spare buffer in exchange for
    // its own: every pair fits, and nothing is allocated or freed on this side.
    if (base.capacity() < block->spare.capacity())
    {
        // The smaller buffer stays in the block as its new spare, so no memory changes hands with
        // the allocator. The caller's next copy normally has enough room and skips the swap.
        base.swap(block->spare);
    }
    block->reader.CopyInto(block->published, base);
}

float ParamMappingMgr::OfflineValue(const ValueCaches& caches, int32_t id) const noexcept
{
    // -1 stands for "no parameter" and has to be caught before the id is split into slot and
    // index.
    if (id == -1)
        return 0.0f;
    const uint32_t slot = GetSlotFromParamId(id);
    // Ids outside the tables read as 0 rather than failing, here for the slot and below for the
    // index.
    if (slot >= caches.size())
        return 0.0f;
    const uint32_t index = GetParamIndexFromParamId(id);
    const std::vector<float>& values = IsInternalParamId(id) ? caches[slot].internal : caches[slot].host;
    return index < values.size() ? values[index] : 0.0f;
}

float ParamMappingMgr::OfflineSourceValue(const ValueCaches& caches, const MappedParamValues& walked,
                                          int32_t source) const noexcept
{
    // The changed source and a part macro moved earlier in this walk drive their targets with
    // their new values: the tables may hold the old ones until the caller stores the results.
    for (auto it = walked.rbegin(); it != walked.rend(); ++it)
        if (it->id == source)
            return it->value;
    return source == mOfflineRoot.id ? mOfflineRoot.value : OfflineValue(caches, source);
}

float ParamMappingMgr::OfflineContribution(const OfflineDriver& driver, bool boolean, const ValueCaches& caches,
                                           const MappedParamValues& walked) const noexcept
{
    // A driver without an amount parameter sets the base of its target instead of adding to it
    // (see OfflineBase), so counting it here would apply it twice.
    if (driver.source == -1 || driver.amountParam == -1)
        return 0.0f;
    return EntryContribution(OfflineSourceValue(caches, walked, driver.source), OfflineValue(caches, driver.amountParam),
                             driver.envelope, boolean, [&](int32_t id) { return OfflineValue(caches, id); });
}

// Finds what the contributions are added to. A source without an amount parameter replaces the
// base: at 0.8 it turns a stored 0.3 into 0.8. A macro leaves the 0.3 alone and only adds its
// share later.
float ParamMappingMgr::OfflineBase(int32_t source, float value, int32_t target, const OfflineTarget& entry,
                                   const ValueCaches& caches, MappedParamValues& base) noexcept
{
    const auto driver = std::find_if(entry.drivers.begin(), entry.drivers.end(),
                                     [&](const OfflineDriver& d) { return d.source == source; });
    const bool single = driver != entry.drivers.end() && driver->amountParam == -1;
    for (MappedParamValue& pair : base)
    {
        if (pair.id == target)
        {
            if (single)
            {
                pair.value = value;
            }
            return pair.value;
        }
    }
    // No pair is stored for this target. A single mapping takes the source value, a macro the
    // value of its minimum parameter, and a source that is not among the drivers the target's own
    // table value.
    float fallback = value;
    if (!single)
        fallback = driver == entry.drivers.end() ? OfflineValue(caches, target) : OfflineValue(caches, driver->minParam);
    if (base.size() < base.capacity())
    {
        base.push_back(MappedParamValue{target, fallback});
    }
    else
    {
        // A full list loses the pair but not the result: the fallback is still used for this
        // target, and the caller logs the number dropped.
        ++mOfflineBaseDropped;
    }
    return fallback;
}

void ParamMappingMgr::PropagateOffline(const MappingSnapshot& snapshot, int32_t source, float value,
                                       const ValueCaches& caches, MappedParamValues& targets, MappedParamValues& base,
                                       int depth)
{
    // The whole walk reads the one snapshot its caller holds.
    if (depth >= kMaxOfflineDepth)
        return;
    const auto found = snapshot.sourceTargets.find(source);
    if (found == snapshot.sourceTargets.end())
        return;
    for (int32_t target : found->second)
    {
        const auto entry = snapshot.targets.find(target);
        if (entry == snapshot.targets.end())
            continue;
        const OfflineTarget& t = entry->second;
        // Must come before the sum, because it also records the new base when the source is a
        // single mapping.
        const float start = OfflineBase(source, value, target, t, caches, base);
        float sum = 0.0f;
        // The targets found so far are passed as the walked values, so a macro moved earlier in
        // this walk counts with its new position.
        for (const OfflineDriver& driver : t.drivers)
            sum += OfflineContribution(driver, t.boolean, caches, targets);
        const float result = ComposeMappedValue(start + sum);
        const auto append = [&](int32_t id, float v) {
            if (targets.size() < targets.capacity())
            {
                targets.push_back(MappedParamValue{id, v});
                return true;
            }
            // Logged when the flag is first set, not for every value that finds the list full.
            if (!mOfflineCapLogged.exchange(true))
                AUDIO_THREAD_LOG("parameters", CLog::kError, "Mapped targets beyond the list's room are ignored");
            return false;
        };
        if (!append(target, result))
            return;
        // A single-mapping source follows the base, not the composed value: with a base of 0.4 and
        // macros adding 0.2, the control is reported at 0.4.
        for (const OfflineDriver& driver : t.drivers)
            if (driver.source != -1 && driver.amountParam == -1 && !append(driver.source, start))
                return;
        // The target's own result is already in the list, which is where the deeper level looks up
        // its source value.
        if (t.mappable)
            PropagateOffline(snapshot, target, result, caches, targets, base, depth + 1);
    }
}

void ParamMappingMgr::ComputeMappedTargets(ParamId id, const ParamValue& value, const ValueCaches& caches,
                                           MappedParamValues& targets, MappedParamValues& base, MacroScratchMap&,
                                           MacroScratchMap&)
{
    // One hold covers the complete recursion, so sources and targets come from the same snapshot.
    const SnapshotHold reader(mSnapshot);
    if (!reader.Get())
        return;
    // Set before the walk, as OfflineSourceValue prefers it to the table value. It is a member, so
    // two computations must not overlap.
    mOfflineRoot = MappedParamValue{id, value.IsFloat() ? value.GetFloat() : 0.0f};
    // The walk works in the caller's copy: it keeps what the walk set (a single-mapping source's
    // target) or added, within its reserved room, so nothing allocates here.
    mOfflineBaseDropped = 0;
    PropagateOffline(*reader.Get(), id, mOfflineRoot.value, caches, targets, base, 0);
    if (mOfflineBaseDropped != 0)
    {
        // With 512 pairs kept and 3 dropped, this reports 3 of 515.
        AUDIO_THREAD_LOG("parameters", CLog::kError, "Base values beyond the list's room are ignored: ",
                         mOfflineBaseDropped, " of ", base.size() + mOfflineBaseDropped);
    }
}

bool ParamMappingMgr::ComputeMappedValue(ParamId id, MappedParamValue& out)
{
    const SnapshotHold reader(mSnapshot);
    const MappingSnapshot* snapshot = reader.Get();
    if (!snapshot)
        return false;
    const auto found = snapshot->sourceTargets.find(id);
    if (found == snapshot->sourceTargets.end() || found->second.empty())
        return false;
    out.id = found->second.front();
    out.value = 0.0f;
    return true;
}

void ParamMappingMgr::FindMacroOfParam(ParamId id, MacroDrivers& entry)
{
    // Cleared first, so that every early return leaves an empty entry.
    entry.count = 0;
    const SnapshotHold reader(mSnapshot);
    const MappingSnapshot* snapshot = reader.Get();
    if (!snapshot)
        return;
    const auto found = snapshot->targets.find(id);
    if (found == snapshot->targets.end())
        return;
    for (const OfflineDriver& driver : found->second.drivers)
    {
        if (driver.source == -1 || entry.count == MacroDrivers::kCapacity)
            continue;
        // Exactly one of the two ids is set per driver and the other is -1: a driver with an
        // amount parameter is a macro, one without is a hardware mapping. Drivers beyond the
        // capacity are left out.
        MacroDrivers::Driver& d = entry.drivers[entry.count++];
        d.macroId = driver.amountParam != -1 ? driver.source : -1;
        d.hardwareMappingId = driver.amountParam == -1 ? driver.source : -1;
    }
}

float ParamMappingMgr::TotalMacroOffset(const MacroDrivers& entry, ParamId id)
{
    // The entry is FindMacroOfParam's for `id`; the message thread publishes the sum of the
    // macro contributions of every target it recomposes.
    float offset = 0.0f;
    // A target without drivers needs no lookup, and one without a published offset counts as
    // unmoved.
    if (id == -1 || entry.count == 0 || !mPublishedOffsets.Find(id, offset))
        return 0.0f;
    return offset;
}

} // namespace Corvane::WrapperLib
