// Loading the mappings of a slot: the stored targets of every family entry are resolved,
// migrated from older id layouts, optionally replaced by the defaults of the mapping files
// (hardware defaults, family defaults, default macros), watched, and then every target is
// recomposed from its base value. Also the listing of mappings, the selector highlights, the
// mapping formulas and the envelope mid point. Message thread only.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Macros/MappingMath.h"
#include "wrapperlib/src/Macros/MappingViews.h"

#include "basictools/common/Version.h"
#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetData.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

namespace Corvane::WrapperLib
{

namespace
{

constexpr const char* kCategory = "parameters";
constexpr uint32_t kMandatoryMacroEdited = 14;
constexpr uint32_t kInternalBit = 0x80000000u;
/// a < b for version texts; an empty text counts as older than any version.
bool VersionBefore(const std::string& text, const char* reference)
{
    if (text.empty())
        return true;
    // Equal versions do not count as before: "5.2.0" against "5.2.0" gives false, so a preset last
    // saved by the limiting version itself is not migrated.
    return !VersionLessOrEqual(ParseVersion(reference), ParseVersion(text));
}

/// The part instruments whose macros moved from internal to plain ids.
bool IsInternalMacroInstrument(int32_t instrument)
{
    const auto& ids = JuceCorvaneLib::kInternalMacroInstrumentIds;
    return std::find(ids.begin(), ids.end(), static_cast<uint32_t>(instrument)) != ids.end();
}

} // namespace

// The variables become named constants of the expression, such as "_CUR_" for the present value of
// a target. An empty text gives defaultValue, but a text that cannot be evaluated gives -1.0 and a
// log entry; the two cases must not be confused when a range comes out odd.
float EvaluateMappingFormula(const std::string& text, float defaultValue, const std::map<std::string, float>& variables)
{
    if (text.empty())
        return defaultValue;
    // Formula texts come from the mapping files, so a bad one is caught here and does not abort
    // the loading of the whole slot.
    try
    {
        ConstantsTable constants;
        for (const auto& [name, value] : variables)
            constants.emplace(name, value);
        return static_cast<float>(ArithmeticExpression::Evaluate(text, constants));
    }
    catch (...)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "Invalid formula ", text);
        return -1.0f;
    }
}

// The answer depends on the instrument that is in the id's slot at this moment, so a stored id can
// stop existing when the instrument changes. Internal and plain ids are numbered separately, and
// each index is checked against its own count.
bool ParamMappingMgr::ParamExists(int32_t id)
{
    if (id == -1)
        return false;
    const uint32_t slot = GetSlotFromParamId(id);
    if (slot > 2)
        return false;
    const InstrumentParamDesc* table = GetInstrumentParamDesc(mController->GetSlotInstrumentId(slot));
    if (!table)
        return false;
    const uint32_t index = GetParamIndexFromParamId(id);
    return IsInternalParamId(id) ? index < table->GetNbInternalParams() : index < table->GetNbVstParams();
}

// Reads the stored number as it is, without adding a slot offset. ReadStoredTarget adds the offset
// itself, and other callers only need to know whether the result is -1.
int32_t ParamMappingMgr::RawMappingParamValue(ParamId id)
{
    return ReadMappedTargetId(id, kDestinationSlotAny);
}

// ---- Listing and highlights ---------------------------------------------------------------------

std::vector<MappingListItem> ParamMappingMgr::ListMappings()
{
    // Each item's position means one of two things: for ordinary families it is the index in the
    // family, for the hardware pool it is the rank among neighbouring entries of the same owner.
    // With owners A, A, B that rank runs 0, 1, 0; an entry without an owner has rank 0.
    std::vector<MappingListItem> items;
    if (mCurrentSlot > 2)
        return items;
    for (const auto& [name, family] : mSlots[mCurrentSlot].families)
    {
        if (name == kMappedPoolName)
            continue;
        const bool hardware = name == kHardwareMappedPoolName;
        int32_t group = 0;
        for (size_t i = 0; i < family.mappingIds.size(); ++i)
        {
            const int32_t owner = EntryAt(family.owners, i);
            group = owner == -1 || i == 0 || EntryAt(family.owners, i - 1) != owner ? 0 : group + 1;
            if (!hardware)
            {
                items.push_back({owner, RawMappingParamValue(family.mappingIds[i]), -1, static_cast<int32_t>(i)});
                continue;
            }
            // A hardware control may drive a parameter that itself drives another one. The chain
            // is followed for two links at most, and a missing link leaves -1 in its place.
            int32_t first = -1;
            int32_t second = -1;
            if (!GetSingleMappedTarget(owner, first))
                items.push_back({owner, -1, -1, group});
            else if (!GetSingleMappedTarget(first, second))
                items.push_back({owner, first, -1, group});
            else
                items.push_back({owner, first, second, group});
        }
    }
    return items;
}

// Works on the current slot and starts from the listing. Only hardware pool items can carry a
// second target, so only their selectors can gain a highlight; the selectors of every other listed
// source are just reset.
void ParamMappingMgr::RefreshSelectorHighlights()
{
    if (mCurrentSlot > 2)
        return;
    SlotMappingData& data = mSlots[mCurrentSlot];
    const int32_t instrument = data.instrumentId;
    for (const MappingListItem& item : ListMappings())
    {
        const auto selectors = data.selectors.find(item.sourceId);
        if (selectors == data.selectors.end())
            continue;
        // The reset comes before the test below, so a selector whose source has lost its
        // controller assignment or its second target does not keep the steps or the bipolar
        // display of an earlier state.
        for (IParamSelectorView* selector : selectors->second)
        {
            selector->Emit(SelectorSignal::SetNbDiscretizationSteps, 0);
            selector->Emit(SelectorSignal::SetBipolar, 0);
        }
        // Without a MIDI configuration no source counts as assigned.
        const bool assigned = mMidiConfig && !mMidiConfig->GetAssignmentsOfParam(item.sourceId, false, false).empty();
        if (!assigned || item.secondTargetId == -1 || instrument < 0 ||
            static_cast<uint32_t>(instrument) >= kMappingInstrumentCount)
            continue;
        // The highlight describes the parameter at the end of the chain, not the one that the
        // control drives directly: its name is looked up among the instrument's bipolar
        // parameters, and a discrete parameter with exactly two items gives two steps.
        const ParamDescriptor& driven = mController->GetParamDescriptor(item.secondTargetId);
        const std::vector<std::string>& bipolar = mInstrumentData[static_cast<uint32_t>(instrument)].bipolarParams;
        const bool isBipolar = std::find(bipolar.begin(), bipolar.end(), driven.mName) != bipolar.end();
        const bool twoSteps = driven.mDiscrete && driven.GetItemList().texts.size() == 2;
        for (IParamSelectorView* selector : selectors->second)
        {
            if (isBipolar)
                selector->Emit(SelectorSignal::SetBipolar, 1);
            if (twoSteps)
                selector->Emit(SelectorSignal::SetNbDiscretizationSteps, 2);
            if (selector->ManagesClickState())
            {
                selector->SetClickable(true);
                selector->Emit(SelectorSignal::EnableClick, 1);
            }
        }
    }
}

// ---- Envelopes ------------------------------------------------------------------------------------

bool ParamMappingMgr::InsertEnvelopeMidPoint(const MappingEnvelope& envelope, float x, float y)
{
    if (envelope.countParam == -1)
        return false;
    const uint64_t points = std::min(envelope.xCount, envelope.yCount);
    const uint64_t n = ActiveSegmentCount(envelope, ValueOf(envelope.countParam));
    // Looks for an active segment that already passes through the point; in that case the curve is
    // left alone and the result is false. The second loop condition keeps k + 1 inside both point
    // arrays.
    for (uint64_t k = 0; k < n && k + 1 < points; ++k)
    {
        const float xa = ValueOf(envelope.xParams[k]);
        const float xb = ValueOf(envelope.xParams[k + 1]);
        const float ya = ValueOf(envelope.yParams[k]);
        const float yb = ValueOf(envelope.yParams[k + 1]);
        if (x < std::min(xa, xb) || x > std::max(xa, xb))
            continue;
        // The segment is solved for x at the given y. From (0, 0) to (1, 1) with y = 0.5 this
        // gives x = 0.5, so the point (0.5, 0.5) adds nothing. A flat segment is compared by y
        // alone, because the division would be by zero.
        if ((ya == yb && ya == y) || (ya != yb && x == xa + (xb - xa) * (y - ya) / (yb - ya)))
            return false;
    }
    if (points < 2)
        return true;
    // A two-point envelope has no point 2 to move point 1 to.
    if (n == 1 && x != ValueOf(envelope.xParams[1]) && points > 2)
    {
        // The count parameter holds the number of segments divided by xCount, so two segments out
        // of 32 points are stored as 0.0625. The old end point has to be copied to index 2 before
        // index 1 is overwritten below. With more than one segment already active, point 1 is
        // simply replaced.
        SetFloat(8, envelope.countParam, 2.0f / static_cast<float>(envelope.xCount));
        SetFloat(8, envelope.xParams[2], ValueOf(envelope.xParams[1]));
        SetFloat(8, envelope.yParams[2], ValueOf(envelope.yParams[1]));
    }
    SetFloat(8, envelope.xParams[1], x);
    SetFloat(8, envelope.yParams[1], y);
    return true;
}

// ---- Defaults -------------------------------------------------------------------------------------

void ParamMappingMgr::ApplyHardwareDefault(const SlotLoadEntry& e)
{
    // Picks the default by controller layout, turns its name into an id in the destination slot
    // and stores it. Each early return leaves the holder as it was, unlike ApplyFamilyDefault,
    // which clears the entry first.
    const std::vector<MappingDestination>& page = *e.page;
    if (e.index >= page.size())
        return;
    const MappingDestination& destination = page[e.index];
    std::string name = destination.name;
    if (!destination.layouts.empty())
    {
        std::string controller;
        if (const std::optional<ParamId> id = mController->GetReservedInternalParamId(kReservedMidiController, 0))
        {
            const ParamDescriptor& descriptor = mController->GetParamDescriptor(*id);
            const std::vector<std::string>& texts = descriptor.GetItemList().texts;
            if (!texts.empty())
            {
                // Converts the normalised value into an item index. With 4 texts, 0.5 gives item
                // 2, while 1.0 gives 4 and is clamped to 3, the last item.
                const double scaled = std::trunc(static_cast<double>(texts.size()) * ValueOf(*id));
                const auto item = static_cast<size_t>(std::clamp(scaled, 0.0, static_cast<double>(texts.size() - 1)));
                controller = texts[item];
            }
        }
        // The loop does not stop at a match, so the last layout that names the controller wins.
        // Without a match the destination's own name stays.
        for (const MappingLayout& layout : destination.layouts)
            if (layout.controllerName == controller)
                name = layout.paramName;
    }
    if (name.empty())
        return;
    // A name can only be looked up in a definite slot. A negative destination, such as "any",
    // therefore ends in the error below.
    const std::optional<ParamId> id = e.destination >= 0 ? FindParamOfName(static_cast<uint32_t>(e.destination), name)
                                                          : std::nullopt;
    if (!id)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "ParamMappingMgr: Can't find parameter '", name, "' in slot ",
                                e.destination);
        return;
    }
    WriteMappingParam(e.holder, e.destination, static_cast<int32_t>(*id), *e.family, static_cast<uint32_t>(e.index));
    // The hardware control shows the value of what it now drives.
    if (const int32_t owner = EntryAt(e.family->owners, e.index); owner != -1 && mPresetManager != nullptr)
        mPresetManager->SetParamCacheValue(owner, ValueOf(*id));
}

void ParamMappingMgr::ApplyFamilyDefault(const SlotLoadEntry& e)
{
    // The entry is cleared before anything else, so it ends up empty when the page has no
    // destination for it, when the conditions resolve to no name, or when the name is not found in
    // the slot.
    WriteMappingParam(e.holder, e.destination, -1, *e.family, static_cast<uint32_t>(e.index));
    if (e.index >= e.page->size() || mCurrentSlot > 2)
        return;
    const SlotMappingData& data = mSlots[mCurrentSlot];
    // Unlike the hardware default, this one goes through the destination's conditions, so the
    // result depends on the parameter values at the time of loading.
    const ResolvedDestination resolved =
        ResolveMappingDestination((*e.page)[e.index], static_cast<uint32_t>(std::max(data.instrumentId, 0)),
                                  mCurrentSlot, *mController, *mParamDescProxy);
    if (resolved.paramName.empty())
        return;
    const std::optional<ParamId> id = e.destination >= 0
                                          ? FindParamOfName(static_cast<uint32_t>(e.destination), resolved.paramName)
                                          : std::nullopt;
    if (!id)
    {
        CLog::GetInstance().Log(kCategory, CLog::kError, "ParamMappingMgr: Can't find parameter '", resolved.paramName,
                                "' in slot ", e.destination);
        return;
    }
    WriteMappingParam(e.holder, e.destination, static_cast<int32_t>(*id), *e.family, static_cast<uint32_t>(e.index));
}

void ParamMappingMgr::ApplyDefaultMacro(const SlotLoadEntry& e, std::vector<MappingListItem>& listing)
{
    // Handles one entry of one macro: it resolves the default target, takes that target away from
    // other macro entries, stores it, and then sets up the entry's curve and range. Entry 0 also
    // does the work that is needed once per macro, namely the name and, without a default target,
    // the reset to 0.
    SlotMappingData& data = mSlots[mCurrentSlot];
    const MappingFamilyConfig& config = *e.config;
    const int32_t instrument = mPresetManager ? mPresetManager->GetEditedPreset().GetInstrumentIdOfSlot(mCurrentSlot) : 0;
    // The exception ends the whole load. LoadCurrentSlot puts the current slot back through its
    // guard while the exception passes.
    if (instrument < 0 || static_cast<uint32_t>(instrument) >= kMappingInstrumentCount)
        throw std::out_of_range("No default macros for instrument " + std::to_string(instrument));
    const std::vector<DefaultMacro>& defaults = mDefaultMacros[static_cast<uint32_t>(instrument)];
    // An instrument may declare fewer macros than exist. The pointer is then null, the target
    // stays unresolved and the name becomes empty.
    const DefaultMacro* macro =
        config.index >= 0 && static_cast<size_t>(config.index) < defaults.size() ? &defaults[static_cast<size_t>(config.index)]
                                                                                  : nullptr;
    ResolvedDestination resolved;
    if (macro && e.index < macro->destinations.size())
        resolved = ResolveMappingDestination(macro->destinations[e.index],
                                             static_cast<uint32_t>(std::max(data.instrumentId, 0)), mCurrentSlot,
                                             *mController, *mParamDescProxy);

    if (!resolved.paramName.empty())
    {
        const std::optional<ParamId> found = FindParamOfName(mCurrentSlot, resolved.paramName);
        if (!found)
        {
            CLog::GetInstance().Log(kCategory, CLog::kError, "ParamMappingMgr: Can't find parameter '",
                                    resolved.paramName, "' in slot ", mCurrentSlot);
        }
        else
        {
            const auto target = static_cast<int32_t>(*found);
            const uint32_t macroCount = MacroCount();
            // The search covers the macros of all slots, since a macro of one slot may hold a
            // target in another. Entries found with the same target are cleared before the new one
            // is written, so the target does not end up with two macros pulling at it.
            for (SlotMappingData& other : mSlots)
                for (uint32_t n = 0; n < macroCount; ++n)
                {
                    MappingFamily* family = FindMacroFamily(other, n);
                    if (!family)
                        continue;
                    for (size_t k = 0; k < family->mappingIds.size(); ++k)
                    {
                        if (n == static_cast<uint32_t>(config.index) && k == e.index)
                            continue;
                        if (ReadMappedTargetId(family->mappingIds[k], other.slot) != target)
                            continue;
                        CLog::GetInstance().Log("macro", CLog::kError,
                                                "Safety handling of parameters shared between multiple macros - "
                                                "should never happen");
                        const int32_t owner = EntryAt(family->owners, k);
                        SetMappingTarget(static_cast<uint32_t>(owner), static_cast<uint32_t>(-1), static_cast<int32_t>(k));
                        // The listing already holds items from entries loaded earlier in this run.
                        // Removing their target here keeps RecomposeListedTargets from recomposing
                        // a mapping that was just taken away.
                        for (MappingListItem& item : listing)
                            if (item.sourceId == owner)
                                item.targetId = -1;
                    }
                }
            WriteMappingParam(e.holder, e.destination, target, *e.family, static_cast<uint32_t>(e.index));
        }
    }
    else
    {
        // No default target: the entry is emptied. With "any" the -1 is handed over without
        // reference to a particular slot.
        WriteMappingParam(e.holder, kDestinationSlotAny, -1, *e.family, static_cast<uint32_t>(e.index));
        if (e.index == 0)
        {
            if (config.index < 0 || static_cast<size_t>(config.index) >= data.macroIds.size())
                throw std::out_of_range("Default macro " + std::to_string(config.index) + " of " + config.name +
                                        " is beyond the " + std::to_string(data.macroIds.size()) + " macros");
            SetFloat(8, data.macroIds[static_cast<size_t>(config.index)], 0.0f);
        }
    }
    // The name is written once per macro, with entry 0. The text of the parameter named by
    // displayParamName takes precedence; if that parameter is not found, the declared name stays.
    // A null macro writes an empty text, which removes the name of an earlier mapping.
    if (e.index == 0 && config.index >= 0 && static_cast<size_t>(config.index) < data.macroNameIds.size())
    {
        std::string name = macro ? macro->name : std::string();
        if (macro && !macro->displayParamName.empty())
            if (const std::optional<ParamId> holder = FindParamOfName(mCurrentSlot, macro->displayParamName))
                name = DataText(*holder);
        const int32_t nameParam = data.macroNameIds[static_cast<size_t>(config.index)];
        if (nameParam != -1)
        {
            ParamValue text;
            // Stored as plain bytes with an explicit length and no terminating zero.
            text.SetData(reinterpret_cast<const uint8_t*>(name.data()), name.size());
            mController->SetParam(OriginCode(EditOrigin::kEdit), nameParam, text);
        }
    }

    // From here on the entry's curve and range are prepared for the target that the family table
    // holds. An entry without a target has nothing to prepare.
    const int32_t target = EntryAt(e.family->targets, e.index);
    if (target == -1)
        return;
    const float a = ValueOf(target);
    // Range formulas can refer to the target's present value as "_CUR_". With a target at 0.3, the
    // text "_CUR_" evaluates to 0.3.
    const std::map<std::string, float> variables{{"_CUR_", a}};
    const MappingRange& range = resolved.range;
    const auto set = [&](int32_t id, float value) {
        if (id != -1)
            SetFloatFromAnyThread(8, id, value);
    };
    set(EntryAt(e.family->totalIds, e.index), a);
    if (e.index < e.family->envelopes.size())
    {
        const MappingEnvelope& envelope = e.family->envelopes[e.index];
        const uint64_t points = std::min(envelope.xCount, envelope.yCount);
        // First a single segment is stored, from (0, envYMin) to (1, envYMax), with 0 and 1 as the
        // defaults for y. It has to be there before the refinements below, because
        // InsertEnvelopeMidPoint reads the stored points and may move point 1 to index 2.
        if (envelope.countParam != -1 && points >= 2)
        {
            set(envelope.countParam, 1.0f / static_cast<float>(envelope.xCount));
            set(envelope.xParams[0], 0.0f);
            set(envelope.yParams[0], EvaluateMappingFormula(range.envYMin, 0.0f, variables));
            set(envelope.xParams[1], 1.0f);
            set(envelope.yParams[1], EvaluateMappingFormula(range.envYMax, 1.0f, variables));
            // A mid point takes precedence over steps when a range declares both. Its x defaults
            // to 0.5, and nothing is inserted if the point already lies on the straight segment.
            if (!range.envYMid.empty())
            {
                InsertEnvelopeMidPoint(envelope, EvaluateMappingFormula(range.envXMid, 0.5f, variables),
                                       EvaluateMappingFormula(range.envYMid, 0.5f, variables));
            }
            else if (const size_t steps = range.envSteps.size(); steps > 0 && steps + 1 <= points)
            {
                // N steps need N + 1 points, and the last point repeats the y of the last step.
                // Three steps give x = 0, 1/3, 2/3, 1 with the y values of steps 1, 2, 3, 3. If
                // the envelope has too few points, the single segment stays.
                for (size_t k = 0; k <= steps; ++k)
                {
                    set(envelope.xParams[k], static_cast<float>(k) / static_cast<float>(steps));
                    set(envelope.yParams[k], EvaluateMappingFormula(range.envSteps[std::min(k, steps - 1)], 0.0f, variables));
                }
                set(envelope.countParam, static_cast<float>(steps) / static_cast<float>(envelope.xCount));
            }
        }
    }
    const float lo = EvaluateMappingFormula(range.min, 0.0f, variables);
    const float hi = EvaluateMappingFormula(range.max, 1.0f, variables);
    // The range is widened so that it includes the target's present value. With lo 0.4, hi 0.8 and
    // a = 0.2 it becomes 0.2 to 0.8. An inverted range keeps its direction: lo 0.8, hi 0.3 and a =
    // 0.9 give 0.9 down to 0.3.
    const float low = lo < hi ? std::min(a, lo) : std::max(a, lo);
    const float high = lo < hi ? std::max(a, hi) : std::min(a, hi);
    set(EntryAt(e.family->minIds, e.index), low);
    set(EntryAt(e.family->maxIds, e.index), high);
    RepositionMacroForTarget(2, config.index, static_cast<uint32_t>(e.index));
    // The macro's new position, for the cache the controller's takeover reads.
    if (const int32_t owner = EntryAt(e.family->owners, e.index); owner != -1 && mPresetManager != nullptr)
        mPresetManager->SetParamCacheValue(owner, ValueOf(owner));
}

// ---- Loading ---------------------------------------------------------------------------------------

void ParamMappingMgr::MigrateStoredTarget(const SlotLoadEntry& e, const MigrationFlags& flags,
                                          const JuceCorvaneLib::PresetData& preset, int32_t& target)
{
    // Up to two conversions are applied in a fixed order: first the slot spacing, then the macro
    // ids. The second splits the id by the present spacing, so it relies on the first being done.
    // Each conversion updates the caller's target and writes it back to the holder, so the stored
    // mapping changes too.
    if (target == -1)
        return;
    const auto raw = static_cast<uint32_t>(target);
    const uint32_t plain = raw & ~kInternalBit;
    // Three slots of 60000 ids give the limit of 180000. Id 60005 is slot 1, index 5, and becomes
    // 60005 + 940000 = 1000005; ids of slot 0 keep their number. The internal bit is left out of
    // the arithmetic and put back afterwards.
    if (flags.oldIds && e.destination == 0 && plain < 180000)
    {
        // Slots used to be 60000 ids apart.
        target = static_cast<int32_t>((plain + (plain / 60000) * 940000) | (raw & kInternalBit));
        WriteMappingParam(e.holder, 0, target, *e.family, static_cast<uint32_t>(e.index));
    }
    // Only mappings stored in slot 0 can need the macro conversions below; their targets lie in
    // slots 1 and 2.
    if (mCurrentSlot != 0 || target == -1)
        return;
    const auto parts = [&](uint32_t part) { return preset.GetInstrumentIdOfSlot(part); };
    const uint32_t now = static_cast<uint32_t>(target) & ~kInternalBit;
    const uint32_t part = now / kParamIdSlotStride;
    const uint32_t index = now - part * kParamIdSlotStride;
    // Old macro ids were plain: with bit 31 kept, an internal id never falls in 1180 .. 1183.
    const uint32_t plainIndex = static_cast<uint32_t>(target) - part * kParamIdSlotStride;
    // The new position is taken from the descriptors of the part's instrument. If they have no
    // "__Macro1", the conversion is skipped and the old id stays.
    const auto firstMacro = [&](int32_t instrument) {
        return ParameterDescriptors::GetParamIdxFromName(static_cast<uint32_t>(instrument), "__Macro1");
    };
    if (flags.oldMacroIds && (part == 1 || part == 2) && parts(part) == JuceCorvaneLib::kSequencerInstrumentId &&
        plainIndex >= 1180 && plainIndex <= 1183)
        if (const std::optional<ParamId> q = firstMacro(JuceCorvaneLib::kSequencerInstrumentId))
        {
            // The four old ids map in order onto consecutive ids from the first macro, so 1182
            // becomes that index plus 2. Returning here keeps the new id from being tested against
            // the second conversion.
            target = static_cast<int32_t>(part * kParamIdSlotStride + static_cast<uint32_t>(*q) + (plainIndex - 1180));
            WriteMappingParam(e.holder, e.destination, target, *e.family, static_cast<uint32_t>(e.index));
            return;
        }
    if (flags.oldInternalMacroIds && (part == 1 || part == 2) && IsInternalMacroInstrument(parts(part)) &&
        (static_cast<uint32_t>(target) & kInternalBit) != 0 && index >= 142 && index <= 145)
        if (const std::optional<ParamId> q = firstMacro(parts(part)))
        {
            // The result is built without the internal bit, which turns the internal id into a
            // plain one: internal index 143 becomes the plain index of the first macro plus 1.
            target = static_cast<int32_t>(part * kParamIdSlotStride + static_cast<uint32_t>(*q) + (index - 142));
            WriteMappingParam(e.holder, e.destination, target, *e.family, static_cast<uint32_t>(e.index));
        }
}

ParamMappingMgr::MigrationFlags ParamMappingMgr::ReadMigrationFlags(const JuceCorvaneLib::PresetData& preset,
                                                                    uint32_t slot)
{
    MigrationFlags flags;
    // Other presets and the other slots leave the flags at their initial values, so their ids are
    // taken as stored.
    if (preset.id.mode == 1 && slot == 0 && !preset.id.auxFlag1)
    {
        const std::string& version = preset.id.snVersionLast;
        const int32_t part1 = preset.id.instrumentPart1;
        const int32_t part2 = preset.id.instrumentPart2;
        flags.oldIds = VersionBefore(version, "5.2.0");
        // The flags have separate version limits. A preset last saved by 5.3.0 needs neither the
        // new slot spacing nor the sequencer's macro ids, but may still need the internal macro
        // ids converted. An empty version text counts as old for all of them.
        flags.oldMacroIds = flags.oldIds && (part1 == JuceCorvaneLib::kSequencerInstrumentId ||
                                             part2 == JuceCorvaneLib::kSequencerInstrumentId);
        flags.oldInternalMacroIds =
            VersionBefore(version, "5.8.5") && (IsInternalMacroInstrument(part1) || IsInternalMacroInstrument(part2));
    }
    return flags;
}

void ParamMappingMgr::LoadFamilyEntries(SlotLoadRun& run, const std::string& name, MappingFamily& family)
{
    // The slot tables and the configurations are joined by the family key. A family without a
    // configuration is skipped as a whole: its entries are neither listed nor recomposed.
    const auto config = std::find_if(mFamilyConfigs.begin(), mFamilyConfigs.end(),
                                     [&](const MappingFamilyConfig& entry) { return entry.name == name; });
    if (config == mFamilyConfigs.end())
    {
        CLOG(kCategory, CLog::kNotice, "Can't find mapping family ", name);
        return;
    }
    // "Current" is turned into the real slot here, so the entry functions below see either a slot
    // number or "any".
    const int32_t destination =
        config->destinationSlot == kDestinationSlotCurrent ? static_cast<int32_t>(mCurrentSlot) : config->destinationSlot;
    const uint32_t page = GetCurrentMappingPage(config->kind);
    if (page >= config->pages.size())
    {
        std::string where;
        if (config->kind == MappingKindPerInstrument)
            where = " in instrument " +
                    std::string(page < kMappingInstrumentCount ? JuceCorvaneLib::GetInstrumentTableName(page) : "");
        else if (config->kind == MappingKindPerSlot)
            where = " in slot " + std::to_string(page);
        CLOG(kCategory, CLog::kError, "No mapping for param ", name, where);
        return;
    }
    const std::vector<MappingDestination>& destinations = config->pages[page];

    int32_t group = 0;
    for (size_t i = 0; i < family.mappingIds.size(); ++i)
    {
        const SlotLoadEntry e{&*config, &family, &destinations, i, family.mappingIds[i], destination};
        const int32_t owner = EntryAt(family.owners, i);
        // Counts the entries within a run of the same owner, restarting at 0 when the owner
        // changes. The number becomes the item's position, with which RecomposeListedTargets later
        // finds the source's entry again.
        group = owner == -1 || i == 0 || EntryAt(family.owners, i - 1) != owner ? 0 : group + 1;
        LoadEntry(run, e, owner, group);
    }
}

int32_t ParamMappingMgr::ReadStoredTarget(const SlotLoadEntry& e)
{
    MappingFamily& family = *e.family;
    const size_t i = e.index;
    const int32_t stored = RawMappingParamValue(e.holder);
    // Except under "any", the stored id is relative to the destination slot. With slots 1000000
    // ids apart, 25 stored for slot 2 means 2000025. The empty value is tested first, because -1
    // plus an offset would look like a real id.
    int32_t target = stored == -1 ? -1
                     : e.destination == kDestinationSlotAny
                         ? stored
                         : static_cast<int32_t>(static_cast<uint32_t>(stored) +
                                                static_cast<uint32_t>(e.destination) * kParamIdSlotStride);
    // The table is filled even for an id that is rejected below; the write of -1 is then
    // responsible for clearing the entry.
    if (i < family.targets.size())
        family.targets[i] = target;
    // There are three slots, so an id at or beyond three slot widths cannot be right. The internal
    // bit is masked out first, or every internal id would fail. Ids in the old, narrower layout
    // pass and are converted afterwards.
    if (target != -1 && (static_cast<uint32_t>(target) & ~kInternalBit) >= 3 * kParamIdSlotStride)
    {
        CLog::GetInstance().Log("common", CLog::kError, "Incorrect mapped id ", target, " on slot ", mCurrentSlot,
                                " mapping_family ", e.config->name, " idx ", i);
        WriteMappingParam(e.holder, e.destination, -1, family, static_cast<uint32_t>(i));
        target = -1;
    }
    return target;
}

void ParamMappingMgr::LoadEntry(SlotLoadRun& run, const SlotLoadEntry& e, int32_t owner, int32_t group)
{
    MappingFamily& family = *e.family;
    const MappingFamilyConfig& config = *e.config;
    const std::vector<MappingDestination>& destinations = *e.page;
    const size_t i = e.index;
    const int32_t destination = e.destination;
    const bool hardwarePool = config.name == kHardwareMappedPoolName;
    const bool mappedPool = config.name == kMappedPoolName;

    // The target must be read and converted before any branch below, since both the write-back and
    // the label test use it.
    int32_t target = ReadStoredTarget(e);
    MigrateStoredTarget(e, run.flags, run.preset, target);

    // A partial reset covers only the entries at indices 1, 3, 5 and 7; the others keep their
    // stored targets.
    const bool hw = run.hwDefaults || (run.partialHwDefaults && (i == 1 || i == 3 || i == 5 || i == 7));
    // The branches separate the two pools from the rest. Without a selection the hardware pool
    // gets either its default or its own target written back, and the shared "__Mapped__" pool is
    // handled by the later branches. Every other family, and every family during a run with a
    // selection, goes to the macro branch.
    if (hardwarePool && !run.selection)
    {
        if (hw)
            ApplyHardwareDefault(e);
        else
            WriteMappingParam(e.holder, destination, target, family, static_cast<uint32_t>(i));
    }
    else if (!mappedPool || run.selection)
    {
        // A selection restricts the defaults to the macro with that index, unless macroDefaults is
        // set as well. A family whose index is -1 turns into the largest 64-bit number here and so
        // matches no real macro index.
        if (run.macroDefaults || (run.selection && *run.selection == static_cast<uint64_t>(config.index)))
            ApplyDefaultMacro(e, run.listing);
    }
    else if (hw && config.defaultMapping && i < destinations.size())
    {
        ApplyFamilyDefault(e);
    }
    else if (hw)
    {
        // In a default run, an entry without a declared default shows a dash. The return keeps it
        // out of the listing, so it is not recomposed and its text is not refreshed from there.
        if (const auto selectors = run.data.selectors.find(owner); owner != -1 && selectors != run.data.selectors.end())
            for (IParamSelectorView* selector : selectors->second)
            {
                selector->SetText("-");
                selector->Repaint();
            }
        return;
    }
    else if (target != -1 && ParamExists(target))
    {
        // A target that does not exist has no name to offer; it is reported below.
        const std::string& targetName = mController->GetParamDescriptor(target).mName;
        // A target that the mapping file does not offer is added to the family's labels, so that a
        // name exists for it. The labels are a set, so several entries with the same target add it
        // once.
        if (std::none_of(destinations.begin(), destinations.end(),
                         [&](const MappingDestination& d) { return d.name == targetName; }))
            family.labels.insert(targetName);
    }

    // The entry stays listed with its target even when that does not exist: the recomposition
    // reports it once more and passes over it, leaving the selectors as they are. There is
    // nothing to watch on a parameter that does not exist.
    target = EntryAt(family.targets, i);
    // The target is taken from the family table again, because the branches above may have
    // replaced it since it was read.
    run.listing.push_back({owner, target, -1, group});
    if (target != -1 && !ParamExists(target))
    {
        CLog::GetInstance().Log("common", CLog::kError, "Mapped Param Id not found ", target);
        WriteMappingParam(e.holder, destination, -1, family, static_cast<uint32_t>(i));
        return;
    }
    ListenToParam(target);
}

// Chooses among three routes: an entry with its own range, an ordinary target, and a target that
// is itself a macro. They differ in which value starts the recomposition and in whether the
// sources have to follow it.
void ParamMappingMgr::RecomposeListedTarget(int32_t origin, int32_t target, bool hasEntry, const DrivingMapping& entry)
{
    const float a = ValueOf(target);
    if (hasEntry && entry.minParam != -1 && entry.maxParam != -1)
    {
        const float lo = ValueOf(entry.minParam);
        const float hi = ValueOf(entry.maxParam);
        // Written as a negated test so that a value that is not a number also counts as outside 0
        // to 1. In that case the lower bound is applied as the base value; otherwise the target's
        // present value is passed on as if it had just changed.
        if (!(lo >= 0.0f && lo <= 1.0f && hi >= 0.0f && hi <= 1.0f))
            ApplyBaseValue(origin, target, MakeFloatValue(lo));
        else
            OnTargetChanged(origin, target, MakeFloatValue(a));
    }
    else if (mController->GetParamDescriptor(target).mMappingCount < 2)
    {
        OnTargetChanged(origin, target, MakeFloatValue(a));
    }
    else
    {
        if (hasEntry && entry.source != -1)
        {
            // The target is a macro. If a base value is already stored for it, that one is used;
            // otherwise its present value is stored and used. The source and whatever drives the
            // source are set to the same number, so a control at the head of the chain agrees with
            // the macro.
            const float b = FindOrAddBaseValue(mBaseValues, target, a);
            SetFloatFromAnyThread(8, entry.source, b);
            for (int32_t upstream : GetSourcesTargeting(entry.source))
                SetFloatFromAnyThread(8, upstream, b);
        }
        OnMacroChanged(target, MakeFloatValue(a));
    }
}

std::set<uint32_t> ParamMappingMgr::RecomposeListedTargets(int32_t origin, const std::vector<MappingListItem>& listing)
{
    // Filled with each source whose labels are refreshed below and returned, so that the names are
    // refreshed later, once per source, however many entries it has.
    std::set<uint32_t> labelled;
    std::set<int32_t> recomposed;
    for (const MappingListItem& item : listing)
    {
        DrivingMapping entry;
        bool hasEntry = false;
        ParamId holder = -1;
        if (item.sourceId != -1)
        {
            hasEntry = GetMappingEntryInfo(item.sourceId, static_cast<uint64_t>(item.position), holder, entry);
            // An entry that has an amount parameter but no stored target is put back to its reset
            // state, so settings from an earlier mapping do not linger.
            if (hasEntry && entry.amountParam != -1 && RawMappingParamValue(holder) == -1)
                ResetEntryParams(entry);
        }
        const int32_t target = item.targetId;
        // Each target is recomposed once, by the first entry that lists it. A target that does not
        // exist is reported there and that entry cleared, its selectors left alone; later entries
        // on the same target still refresh their labels.
        if (target != -1 && recomposed.insert(target).second)
        {
            if (!ParamExists(target))
            {
                CLog::GetInstance().Log("common", CLog::kError, "Mapped Param Id not found ", target);
                if (holder != -1)
                {
                    // An empty mapping is stored as the four raw bytes of -1, not as a number
                    // value.
                    const int32_t none = -1;
                    ParamValue cleared;
                    cleared.SetData(reinterpret_cast<const uint8_t*>(&none), sizeof(none));
                    mController->SetParam(OriginCode(EditOrigin::kEdit), holder, cleared);
                }
                continue;
            }
            RecomposeListedTarget(origin, target, hasEntry, entry);
        }
        // Reached also for items without a target and for repeated targets, so an emptied entry
        // gets its label updated too.
        RefreshSourceLabels(item.sourceId, target, item.position);
        if (item.sourceId != -1)
            labelled.insert(static_cast<uint32_t>(item.sourceId));
    }
    return labelled;
}

void ParamMappingMgr::RefreshAfterSlotLoad(SlotMappingData& data, const std::set<uint32_t>& labelled)
{
    // In increasing id order as unsigned numbers: internal sources (bit 31) come last.
    for (uint32_t source : labelled)
        RefreshParamNames(static_cast<int32_t>(source));
    // Looping over a copy keeps the iteration valid even if the handler changes macroNameIds; the
    // owners below are copied in the same way.
    for (int32_t nameParam : std::vector<int32_t>(data.macroNameIds))
        OnMacroNameChanged(nameParam);
    // Once the targets have been recomposed, each hardware control takes over the value of the
    // parameter it drives. Doing this earlier would copy values that the recomposition can still
    // change.
    if (const auto pool = data.families.find(std::string(kHardwareMappedPoolName)); pool != data.families.end())
        for (int32_t owner : std::vector<int32_t>(pool->second.owners))
        {
            int32_t driven = -1;
            if (owner != -1 && GetSingleMappedTarget(owner, driven) && driven != -1 && ParamExists(driven))
                mController->SetParam(OriginCode(EditOrigin::kUnassigned9), owner,
                                      mController->GetParam(driven).GetParamValue());
        }
    RefreshSelectorHighlights();
    PublishSnapshot();
}

void ParamMappingMgr::LoadCurrentSlot(int32_t origin, bool hwDefaults, bool macroDefaults, bool partialHwDefaults,
                                      uint32_t slot, std::optional<uint64_t> selection)
{
    const CTiming timing("LoadCurrentSlot " + std::to_string(slot) + " Mappings (" + (hwDefaults ? "1" : "0") +
                         ") and macros (" + (macroDefaults ? "1" : "0") + ")");
    const uint32_t saved = mCurrentSlot;
    // Without a selection the slot to load is the current one. With a selection the given slot
    // becomes current for the length of this call, because the functions called below work on
    // mCurrentSlot.
    if (selection)
        mCurrentSlot = slot;
    // Puts the previous slot back on every way out, including the early return and the exceptions
    // of ApplyDefaultMacro.
    struct Restore
    {
        ParamMappingMgr& manager;
        uint32_t slot;
        bool active;
        ~Restore()
        {
            if (active)
                manager.mCurrentSlot = slot;
        }
    } restore{*this, saved, selection.has_value()};
    if (mCurrentSlot > 2)
        return;
    SlotMappingData& data = mSlots[mCurrentSlot];

    // All selector texts are emptied first. Those with a listed entry are filled again during the
    // recomposition, and a selector without one stays blank.
    for (auto& [source, selectors] : data.selectors)
        for (IParamSelectorView* selector : selectors)
        {
            selector->SetText("");
            selector->Repaint();
        }

    // Static, so that the reference kept in the run stays valid when there is no preset manager.
    static const JuceCorvaneLib::PresetData kNoPreset;
    const JuceCorvaneLib::PresetData& preset = mPresetManager ? mPresetManager->GetEditedPreset() : kNoPreset;
    SlotLoadRun run{data, hwDefaults, macroDefaults, partialHwDefaults, selection, ReadMigrationFlags(preset, slot),
                    preset, {}};
    // All families are loaded before any target is recomposed, since a default macro can still
    // take targets away from entries that were listed earlier.
    for (auto& [name, family] : data.families)
        LoadFamilyEntries(run, name, family);

    // The repair has to come before the recomposition, which reads the base values and entry
    // parameters that it corrects.
    if (origin == EditOrigin::kLockedValues)
        RepairEntryRanges();
    // The argument is evaluated first, so the targets are recomposed and labelled before the
    // names, hardware controls and highlights are refreshed.
    RefreshAfterSlotLoad(data, RecomposeListedTargets(origin, run.listing));
}

// Goes through the macro entries of all slots, not just the current one, and rebuilds base values
// and amounts from the stored ranges.
void ParamMappingMgr::RepairEntryRanges()
{
    const uint32_t macroCount = MacroCount();
    for (SlotMappingData& data : mSlots)
        for (uint32_t n = 0; n < std::max<size_t>(macroCount, data.macroIds.size()); ++n)
        {
            const MappingFamily* family = FindMacroFamily(data, n);
            if (!family)
                continue;
            for (size_t k = 0; k < family->mappingIds.size(); ++k)
            {
                // Slot 0 stores complete ids, as its macros can reach into other slots; the other
                // slots store ids relative to themselves.
                const int32_t target =
                    ReadMappedTargetId(family->mappingIds[k], data.slot == 0 ? kDestinationSlotAny : data.slot);
                if (target == -1)
                    continue;
                const int32_t minParam = EntryAt(family->minIds, k);
                const int32_t maxParam = EntryAt(family->maxIds, k);
                // The lower end of the range becomes the target's base value, replacing one that
                // is already stored.
                if (EntryAt(family->baseIds, k) != -1 && minParam != -1)
                    SetBaseValueInList(mBaseValues, target, ValueOf(minParam));
                const int32_t amount = EntryAt(family->amountIds, k);
                if (amount == -1 || minParam == -1 || maxParam == -1)
                    continue;
                // Only amounts of exactly 0.5 or 1.0 are recomputed; others are kept. The signed
                // width of the range, -1 to 1, is mapped onto 0 to 1: min 0.2 and max 0.8 give
                // 0.8, the inverted range gives 0.2, and equal ends give 0.5.
                if (const float v = ValueOf(amount); v == 0.5f || v == 1.0f)
                    SetFloat(8, amount, (ValueOf(maxParam) - ValueOf(minParam) + 1.0f) * 0.5f);
            }
        }
}

uint32_t ParamMappingMgr::MacroCount()
{
    // The count is the number of items of the edited-macro parameter. Without that parameter it is
    // 0, so the search for shared targets in ApplyDefaultMacro finds nothing, while
    // RepairEntryRanges still covers the macros in each slot's own list.
    const ParamInterface* macroEdited = mController->GetMandatoryParam(kMandatoryMacroEdited, 0);
    return macroEdited ? static_cast<uint32_t>(macroEdited->GetNbItems()) : 0;
}

} // namespace Corvane::WrapperLib
