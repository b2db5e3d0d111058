/*
 * Swaps the values of a set of parameters with a stored copy, and records the swap and the copying
 * as undo steps. Create picks the parameter ids and the constructor allocates maps keyed by them:
 * single maps for floats, and a third, backup copy for data blocks. Model updates keep the current
 * maps and the backup in step with the parameters, and SwitchStates and DuplicateState rely on
 * that instead of rereading values. onAllGUILoaded must run before the first switch, since until
 * then the stored side holds only default floats and zeroed data.
 */
#include "jucecorvanelib/src/actions/ABComparison.h"
#include "jucecorvanelib/src/actions/UndoAccess.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cstring>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;

ABComparison::ABComparison(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::int32_t>& ids)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(title), mGenerator(generator)
{
    // The loop stops one short of the end, so the view parameter gets no entry in the maps and is
    // never swapped. An empty list leaves the id at -1.
    mABViewId = ids.empty() ? -1 : ids.back();
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
    {
        IParameterController& controller = GetParameterControllerAt(static_cast<int>(i));
        if (controller.IsData())
        {
            // Buffers keep this full length for good; how many bytes count is asked of the
            // parameter each time, through DataSize.
            mCurrentData[ids[i]] = Buffer(kMaxDataSize, 0);
            mStoredData[ids[i]] = Buffer(kMaxDataSize, 0);
            mBackupData[ids[i]] = Buffer(kMaxDataSize, 0);
        }
        else
        {
            mCurrentFloats[ids[i]] = 0.0f;
            mStoredFloats[ids[i]] = controller.GetDefaultValue();
        }
    }
    RegisterSlot<void()>("SwitchStates", [this] { SwitchStates(); });
    RegisterSlot<void()>("DuplicateState", [this] { DuplicateState(); });
    RegisterSignal("StartSwitchingStates", &mStartSwitching);
}

ABComparison::~ABComparison() = default;

// Throws unless all three names resolve to an entry. The id list is built by probing each
// candidate id with a temporary controller; the view id goes last, as the constructor expects.
ABComparison* ABComparison::Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = GetParametersAttributes(element, title, shared, "param");
    const auto named = [&](const std::string& name) -> const std::int32_t*
    {
        for (std::size_t i = 0; i < parameters.mParamNames.size() && i < parameters.mParamIds.size(); ++i)
            if (parameters.mParamNames[i] == name)
                return &parameters.mParamIds[i];
        return nullptr;
    };
    const std::int32_t* lastHost = named("LastVSTParam");
    const std::int32_t* lastInternal = named("LastInternalParam");
    const std::int32_t* view = named("ABView");
    if (lastHost == nullptr || lastInternal == nullptr || view == nullptr)
        throw CException("[AB Comparison] last VST, last Internal, AB View, and preset loading params must be defined.",
                         "Corvane::JuceCorvaneLib::ABComparison::Create", __LINE__);

    DeclarativeUI::IParameterControllerGenerator* generator = shared.mParameterControllerGenerator;
    std::vector<std::int32_t> ids;
    const auto consider = [&](std::int32_t id)
    {
        if (generator == nullptr || id == *view)
            return;
        const std::unique_ptr<IParameterController> controller = generator->CreateParameterController(id, nullptr, nullptr);
        if (!controller || !controller->TakesPartInStates() || controller->IsStateExcluded())
            return;
        // A negative size counts as 0 here; converted directly to size_t it would become huge and
        // drop the parameter.
        if (controller->IsData() && static_cast<std::size_t>(std::max(controller->GetDataSize(), 0)) > kMaxDataSize)
        {
            CLog::GetInstance().Log("gui", CLog::kError, "[AB Comparison] ", controller->GetName(),
                                    " left out: its data is larger than ", kMaxDataSize, " bytes");
            return;
        }
        ids.push_back(id);
    };
    // An unresolved name (-1) gives no range.
    const auto range = [&](std::uint32_t first, std::int32_t last)
    {
        // Ids are compared as unsigned, because internal ids are negative as int32. With first
        // 0x80000000, a last of -2147483646 is 0x80000002 and yields three candidates. A negative
        // last is refused for the range from 0, which would otherwise run on into the internal
        // ids.
        if (last == -1 || (first == 0 && last < 0) || static_cast<std::uint32_t>(last) < first)
            return;
        const std::uint64_t end = static_cast<std::uint32_t>(last);
        for (std::uint64_t id = first; id <= end; ++id)
            consider(static_cast<std::int32_t>(static_cast<std::uint32_t>(id)));
    };
    range(0, *lastHost);
    range(kFirstInternalId, *lastInternal);
    ids.push_back(*view);
    return new ABComparison(title, generator, ids);
}

std::vector<std::int32_t> ABComparison::GetComparedIds() const
{
    std::vector<std::int32_t> ids;
    const auto& entries = GetEntries();
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        ids.push_back(entries[i].mParamId);
    return ids;
}

void ABComparison::UpdateViewFromModel(std::int32_t paramId)
{
    // Updates are ignored during a switch: one arriving for a data write would overwrite the
    // backup before SwitchStates has moved the outgoing bytes from it to the stored side.
    if (mSwitching || paramId == mABViewId)
        return;
    if (const auto value = mCurrentFloats.find(paramId); value != mCurrentFloats.end())
        value->second = GetParameterController(paramId).GetNormalizedValue();
    else if (const auto current = mCurrentData.find(paramId); current != mCurrentData.end())
    {
        const std::span<const std::uint8_t> bytes = GetParameterController(paramId).GetDataView();
        const std::size_t size = std::min(bytes.size(), kMaxDataSize);
        // Clearing first keeps the tail of a longer earlier block from surviving behind a shorter
        // new one.
        std::fill(current->second.begin(), current->second.end(), std::uint8_t{0});
        if (size != 0)
            std::memcpy(current->second.data(), bytes.data(), size);
        mBackupData[paramId] = current->second;
    }
}

void ABComparison::onAllGUILoaded()
{
    for (const auto& [id, value] : mCurrentFloats)
        UpdateViewFromModel(id);
    for (const auto& [id, buffer] : mCurrentData)
        UpdateViewFromModel(id);
    DuplicateState();
}

// The cap matches the buffer length, so copies using this size stay inside the buffers.
std::size_t ABComparison::DataSize(std::int32_t id)
{
    return std::min(GetParameterController(id).GetDataView().size(), kMaxDataSize);
}

void ABComparison::Write(std::int32_t id, const std::function<void()>& write)
{
    GetPressEditScope().Edit(id, write);
}

void ABComparison::SwitchStates()
{
    IUndoSystem* undo = FindUndoSystem(mGenerator);
    bool recordingOff = false;
    if (undo != nullptr && undo->IsEnabled() && !undo->IsApplying())
    {
        const std::weak_ptr<int> alive = mAlive;
        // A switch is its own inverse, so one lambda serves as both undo and redo. It also flips
        // the view parameter, 0 becoming 1 and 1 becoming 0, which a direct call leaves alone.
        const auto again = [this, alive]
        {
            if (alive.expired())
                return true;
            SwitchStates();
            const float view = GetParameterController(mABViewId).GetNormalizedValue();
            Write(mABViewId, [&] { SetParamValue(mABViewId, 1.0f - view, false); });
            return true;
        };
        undo->AddLambdaChange(again, again, "Switch A / B");
        // Recording goes off only after the step is added, so the whole switch is one step and the
        // writes below add none of their own.
        undo->SetEnabled(false);
        recordingOff = true;
    }
    mStartSwitching(1);
    mSwitching = true;

    const std::map<std::int32_t, float> previous = mCurrentFloats;
    // Equal values are not written. With current 0.2 and stored 0.7, the parameter receives 0.7,
    // then the maps trade places and stored holds 0.2.
    for (const auto& [id, value] : mStoredFloats)
        if (value != mCurrentFloats[id])
        {
            const float stored = value;
            Write(id, [&, id] { SetParamValue(id, stored, false); });
        }
    mCurrentFloats = mStoredFloats;
    mStoredFloats = previous;

    for (auto& [id, stored] : mStoredData)
    {
        const std::size_t size = DataSize(id);
        Buffer& current = mCurrentData[id];
        Buffer& backup = mBackupData[id];
        // The order matters. With current and backup X and stored Y, the parameter and current
        // take Y, stored takes X from the backup, and the backup then becomes Y, ready for the
        // next switch.
        Write(id, [&, id] { SetParamData(id, std::span<const std::uint8_t>(stored.data(), size), false); });
        std::copy_n(stored.begin(), size, current.begin());
        std::copy_n(backup.begin(), size, stored.begin());
        backup = current;
    }

    // Cleared before the closing signal, so listeners receiving 0 already see IsSwitching() as
    // false.
    mSwitching = false;
    mStartSwitching(0);
    if (recordingOff)
        undo->SetEnabled(true);
}

// Changes only the stored side; parameters and the current maps stay as they are.
void ABComparison::RestoreStored(const StoredState& state)
{
    mStoredFloats = state.floats;
    for (const auto& [id, bytes] : state.data)
        mStoredData[id] = bytes;
}

void ABComparison::DuplicateState()
{
    if (IUndoSystem* undo = FindUndoSystem(mGenerator); undo != nullptr && !undo->IsApplying())
    {
        const std::weak_ptr<int> alive = mAlive;
        // A full copy of the stored side, held by the undo lambda, so later switches cannot alter
        // what it restores. The redo lambda keeps no copy and duplicates whatever is current when
        // it runs.
        const StoredState before{mStoredFloats, mStoredData};
        undo->AddLambdaChange(
            [this, alive]
            {
                if (!alive.expired())
                    DuplicateState();
                return true;
            },
            [this, alive, before]
            {
                if (!alive.expired())
                    RestoreStored(before);
                return true;
            },
            "Duplicate A / B");
    }
    mStoredFloats = mCurrentFloats;
    // Outside a switch the backup equals the current data, so it can serve as the source here.
    for (auto& [id, stored] : mStoredData)
        std::copy_n(mBackupData[id].begin(), DataSize(id), stored.begin());
}

} // namespace Corvane::JuceCorvaneLib
