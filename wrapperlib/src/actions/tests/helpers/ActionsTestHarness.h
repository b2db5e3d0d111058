/*
 * Lets a test drive a parameter action with no real plug-in behind it. TestInstrument registers
 * descriptors under its own instrument id, and FakeParamManager finds them through
 * mSlotInstruments, so a slot must hold that id before its parameters can be used. A test changes
 * a value with Edit; the notifier calls the action on the same thread, and whatever the action
 * writes through SetParam lands in mWrites before Edit returns. Because Edit is not recorded,
 * mWrites holds reactions and not the stimulus. ActionElement and ResolverFor supply the XML node
 * and the name lookup an action is created from.
 */
#pragma once

// What the parameter-action tests share: descriptor tables filled directly for a test
// instrument, a parameter manager that keeps values, notifies through a real ParameterNotifier
// and records every write, gesture and presentation change, a preset manager that records its
// calls, and actions-file elements parsed from text.

#include "helpers/DescriptionFixture.h"
#include "basictools/xml/XmlDocument.h"
#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/Preset/PresetSlots.h"
#include "wrapperlib/src/Params/GuiParamController.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IPresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ReservedParameters.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::WrapperLib::ActionsTesting
{

using namespace Corvane;

using DescriptionTesting::NextInstrumentId;

/// The descriptor table of one test instrument, filled parameter by parameter.
class TestInstrument
{
public:
    // The table goes into the shared array that GetInstance returns and is not taken out again
    // when this object ends, so each instrument needs an id of its own.
    TestInstrument() : mId(NextInstrumentId())
    {
        InstrumentParamDescArray::GetInstance().AddInstrument(mId);
        // The table has to be added before it can be fetched. The array owns it; mTable only
        // points to it.
        mTable = &InstrumentParamDescArray::GetInstance().Get(mId);
    }

    uint32_t Id() const { return mId; }
    InstrumentParamDesc& Table() { return *mTable; }

    /// A float parameter (host or internal) with a default value.
    ParamId AddFloat(const std::string& name, bool internal, float defaultValue = 0.0f)
    {
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDisplayName = name;
        descriptor.mDefaultValue.SetFloat(defaultValue);
        descriptor.mResetValue = defaultValue;
        return Add(std::move(descriptor), internal);
    }

    /// A discrete parameter with the given item texts (processor values 0, 1, ...).
    ParamId AddDiscrete(const std::string& name, bool internal, const std::vector<std::string>& items,
                        float defaultValue = 0.0f, std::vector<int32_t> processorValues = {})
    {
        // The table owns the list and the descriptor below keeps just a pointer to it, so the list
        // must be made here and not as a local.
        ItemList& list = mTable->NewItemList();
        list.texts = items;
        // With no values given, three items get 0, 1, 2. A list from the caller is taken as it is,
        // without comparing its length with the items.
        if (processorValues.empty())
            for (size_t index = 0; index < items.size(); ++index)
                processorValues.push_back(static_cast<int32_t>(index));
        list.processorValues = std::move(processorValues);
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDisplayName = name;
        descriptor.mDiscrete = true;
        descriptor.mItemList = &list;
        descriptor.mDefaultValue.SetFloat(defaultValue);
        descriptor.mResetValue = defaultValue;
        return Add(std::move(descriptor), internal);
    }

    /// An internal data parameter of `size` zero bytes.
    ParamId AddData(const std::string& name, size_t size)
    {
        ParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDisplayName = name;
        // The manager seeds each value from this default, so a data default is what makes
        // FindParamData answer for the parameter and GetParamValue return -1.
        descriptor.mDefaultValue.SetData(nullptr, size);
        descriptor.mHostFlags = HostFlags::kNone;
        return Add(std::move(descriptor), true);
    }

    /// Any descriptor the test prepared itself.
    ParamId Add(ParamDescriptor descriptor, bool internal)
    {
        // The count before adding is the index of the new parameter. Internal and host parameters
        // are numbered apart, so the first of each kind has index 0 and only the internal flag
        // tells their ids apart.
        const size_t count = internal ? mTable->GetNbInternalParams() : mTable->GetNbVstParams();
        // Ids are always made for slot 0. To address the same parameter in another slot, a test
        // has to add that slot to the id.
        const ParamId id = MakeParamId(0, static_cast<uint32_t>(count), internal);
        mTable->AddDescriptor(std::move(descriptor), id);
        return id;
    }

    /// The three reserved internal parameters the polyphony limiter writes.
    void AddPolyReserved()
    {
        // The manager finds reserved parameters by name in the slot's instrument, so these texts
        // matter while the ids can be dropped.
        AddFloat("PolyLimiter", true);
        AddFloat("PolyBudget", true);
        AddFloat("PolyMaxAllowedCPU", true);
    }

private:
    uint32_t mId;
    InstrumentParamDesc* mTable;
};

/// A preset manager that records what the actions ask of it.
class FakePresetManager : public IPresetManager
{
public:
    struct Modified
    {
        ParamId mId;
        uint32_t mSlot;
        int32_t mSubIndex;
    };

    void OnPresetParameterEdited(int32_t id, uint32_t slot, int32_t subIndex) override
    {
        mModified.push_back({id, slot, subIndex});
    }
    bool IsPresetLoading() const override { return mPresetLoading; }
    // Only recorded; no parameter value changes.
    void SetParamCacheValue(int32_t id, float value) override { mCached.emplace_back(id, value); }

    /// A preset load as the preset manager runs it: loading raised while listeners hear of it.
    void FinishPresetLoad()
    {
        // The flag must be up before the listeners run, because an action may ask IsPresetLoading
        // inside the notification. FakeParamManager has an mPresetLoading of its own, which this
        // does not touch.
        mPresetLoading = true;
        NotifyCurrentPresetChangedNow();
        mPresetLoading = false;
    }

    using IPresetManager::mListeners;
    std::vector<Modified> mModified;
    std::vector<std::pair<int32_t, float>> mCached; ///< parameter-cache writes in order
    bool mPresetLoading = false;
};

/// A browser controller whose hooks do nothing.
class QuietBrowser : public JuceCorvaneLib::IPresetBrowserController
{
public:
    std::filesystem::path GetPresetFolderPath() const override { return {}; }
    std::filesystem::path GetPresetFilePath(const JuceCorvaneLib::PresetDataId&) const override { return {}; }
    bool PresetExists(const JuceCorvaneLib::PresetDataId&, bool) const override { return false; }
    bool PresetNameExists(const std::string&) const override { return false; }
    bool PackNameExists(const std::string&) const override { return false; }
    // Reports success but stores nothing, so PresetExists still answers false afterwards.
    bool AddOrUpdatePreset(const JuceCorvaneLib::PresetDataId&, const std::filesystem::path&) override { return true; }
};

/// A parameter manager over the test instruments: values start at the descriptors' defaults,
/// writes are stored and notified at once (as on the message thread) and recorded.
class FakeParamManager : public IParamManager
{
public:
    // One accepted SetParam call. The origin lets a test check who wrote, not just what was
    // written.
    struct Write
    {
        int32_t mOrigin;
        ParamId mId;
        ParamValue mValue;
    };

    // mBegin is true for BeginEdit and false for EndEdit. Both go into one list, so a test can
    // check their order.
    struct Gesture
    {
        bool mBegin;
        int32_t mOrigin;
        ParamId mId;
    };

    // An id of 0 means an empty slot, in which no parameter is known. Only slot 0 can be set here;
    // the others start at 0 and are filled through mSlotInstruments.
    explicit FakeParamManager(uint32_t slot0Instrument = 0) { mSlotInstruments[0] = slot0Instrument; }

    // ---- Test control ------------------------------------------------------------------------

    /// A change made by someone else (the user, the host): stored and notified, not recorded.
    void Edit(ParamId id, const ParamValue& value, int32_t origin = 0)
    {
        // Throws where SetParam merely returns false: an unknown id here is a slip in the test,
        // while an action may well aim at a parameter that does not exist.
        if (!IsKnown(id))
            throw std::out_of_range("Edit of an unknown parameter");
        // Stored before notifying, so a listener that reads the parameter back already sees the
        // new value.
        Value(id) = value;
        mNotifier.NotifyParamChanged(id, value, origin);
    }
    /// Sets a value without telling anyone.
    void SetQuietly(ParamId id, const ParamValue& value) { Value(id) = value; }
    // A parameter that nobody has set yet answers with its descriptor's default.
    float FloatOf(ParamId id) { return Value(id).GetFloat(); }

    /// The writes to one parameter, in order.
    std::vector<Write> WritesTo(ParamId id) const
    {
        // The result is a copy, so it stays valid and unchanged when later writes are recorded.
        std::vector<Write> writes;
        for (const Write& write : mWrites)
            if (write.mId == id)
                writes.push_back(write);
        return writes;
    }

    // An id is known when its slot holds an instrument with a table and its index is below the
    // count for its kind. With six internal and no host parameters, internal index 5 is known and
    // host index 0 is not.
    bool IsKnown(ParamId id) const
    {
        if (id == kInvalidParamId)
            return false;
        const uint32_t slot = GetSlotFromParamId(id);
        // The range test must come first, since the slot comes out of the id and would otherwise
        // index past the array.
        if (slot >= kMaxInstrumentSlots || mSlotInstruments[slot] == 0)
            return false;
        const InstrumentParamDesc* table = GetInstrumentParamDesc(mSlotInstruments[slot]);
        if (table == nullptr)
            return false;
        const uint32_t index = GetParamIndexFromParamId(id);
        return IsInternalParamId(id) ? index < table->GetNbInternalParams() : index < table->GetNbVstParams();
    }

    // ---- IParamManager -----------------------------------------------------------------------

    bool BeginEdit(int32_t origin, ParamId id) override
    {
        // Recorded and granted for unknown ids as well; nothing is checked here.
        mGestures.push_back({true, origin, id});
        return true;
    }
    void EndEdit(int32_t origin, ParamId id) override { mGestures.push_back({false, origin, id}); }
    bool SetParam(int32_t origin, ParamId id, const ParamValue& value) override
    {
        // A refused write leaves no trace: it is neither recorded, stored nor notified.
        if (!IsKnown(id))
            return false;
        // Recorded before notifying, so when a listener writes in turn, mWrites lists the cause
        // ahead of its effect.
        mWrites.push_back({origin, id, value});
        Value(id) = value;
        mNotifier.NotifyParamChanged(id, value, origin);
        return true;
    }
    void SetParamName(ParamId id, const std::string& name) override { mNames[id] = name; }
    // Does no conversion: plain values count as normalized already, so tests should work with
    // values that are valid as both.
    float ConvertToNormalized(ParamId, float plainValue) override { return plainValue; }
    void SetParamMapping(ParamId id, const MappingTools::PotardMapper& mapping) override
    {
        // Replaces an earlier mapping and, unlike operator[], needs no default constructor for
        // PotardMapper.
        mMappings.insert_or_assign(id, mapping);
    }
    void SetParamUnit(ParamId id, const std::string& unit) override { mUnits[id] = unit; }
    int32_t RegisterController(ParamId id, GuiParamController* controller) override
    {
        if (IsKnown(id) && controller != nullptr)
            mNotifier.AddListener(id, controller);
        // An origin is used up even when the id is unknown or the controller is null and nothing
        // was attached.
        return TakeActionOriginId();
    }
    void UnregisterController(ParamId id, GuiParamController* controller) override
    {
        // The registration check makes a second unregister, or one for another id, do nothing.
        if (id != kInvalidParamId && controller != nullptr && controller->IsRegisteredFor(id))
            mNotifier.RemoveListener(id, controller);
    }
    void ChangeRegisteredController(GuiParamController* controller, ParamId oldId, ParamId newId) override
    {
        // The old registration goes first. If the new id is unknown, the controller ends up
        // listening to neither, and in no case does it get a new origin.
        UnregisterController(oldId, controller);
        if (IsKnown(newId) && controller != nullptr)
            mNotifier.AddListener(newId, controller);
    }
    bool AttachReservedInternalListener(uint32_t index, uint32_t slot, IParamListener* listener) override
    {
        return Attach(GetReservedInternalParamId(index, slot), listener);
    }
    bool DetachReservedInternalListener(uint32_t index, uint32_t slot, IParamListener* listener) override
    {
        return Detach(GetReservedInternalParamId(index, slot), listener);
    }
    bool AttachMandatoryListener(uint32_t index, uint32_t slot, IParamListener* listener) override
    {
        return Attach(GetMandatoryParamId(index, slot), listener);
    }
    bool DetachMandatoryListener(uint32_t index, uint32_t slot, IParamListener* listener) override
    {
        return Detach(GetMandatoryParamId(index, slot), listener);
    }
    /// Listens to `id` when there is one; false when there is none.
    bool Attach(std::optional<ParamId> id, IParamListener* listener)
    {
        if (id)
            mNotifier.AddListener(*id, listener);
        // Tells whether the parameter exists, which is what the reserved and mandatory attach
        // methods pass on.
        return id.has_value();
    }
    bool Detach(std::optional<ParamId> id, IParamListener* listener)
    {
        if (id && listener->IsRegisteredFor(*id))
            mNotifier.RemoveListener(*id, listener);
        // Also true when the listener was not registered: the answer is about the parameter, not
        // about a removal.
        return id.has_value();
    }
    // All three kinds of notice share one list, which keeps their order relative to each other.
    // The widget is not recorded.
    void NotifyGuiValueSet(ParamId id, WidgetComponent*) override { mGuiNotices.emplace_back("value", id); }
    void NotifyGuiBeginEdit(ParamId id, WidgetComponent*) override { mGuiNotices.emplace_back("begin", id); }
    void NotifyGuiEndEdit(ParamId id, WidgetComponent*) override { mGuiNotices.emplace_back("end", id); }
    void SetLastSelectedParameterId(ParamId id, bool, bool, WidgetComponent*) override { mSelected.push_back(id); }
    int32_t MIDICCAssignmentParamChanged() override
    {
        // The selection is kept in a reserved parameter of slot 0, whichever slot the selected
        // parameter belongs to.
        const std::optional<ParamId> id = GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0);
        if (!id || !Value(*id).IsFloat())
            return -1;
        const float selected = Value(*id).GetFloat();
        // The parameter stores the id as a float, with -1 for no selection: 42.0 gives 42. A
        // missing or non-float parameter gave -1 above as well.
        return selected == -1.0f ? -1 : static_cast<int32_t>(selected);
    }
    void ClearMidiCCAssignmentSelection() override
    {
        // Goes through SetParam, so the reset shows up in mWrites with origin 2 and listeners hear
        // of it.
        if (const std::optional<ParamId> id = GetReservedInternalParamId(kReservedCurrentParamIdForMidiCC, 0))
            SetParam(2, *id, ParamValue(-1.0f));
    }
    bool IsGuiBusy() const override { return mGuiBusy; }
    // Without a preset manager the flag counts as not set.
    bool IsPresetManagerFlagSet() const override { return mPresetManager != nullptr && mPresetManager->GetStateFlag(); }
    bool IsMidiLearnModeOn() const override { return mMidiLearn; }
    ParamId GetParamTransferSourceId() const override { return mTransferSource; }
    ParamInterface& GetParam(ParamId id) override
    {
        if (!IsKnown(id))
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        // Made on the first request and then kept, so repeated calls return the same object and
        // its reference stays good for the manager's lifetime.
        auto& param = mParams[id];
        if (!param)
            param = std::make_unique<Param>(*this, id);
        return *param;
    }
    std::optional<ParamId> GetReservedInternalParamId(uint32_t reservedIndex, uint32_t slot) const override
    {
        if (reservedIndex >= kReservedInternalParamNames.size() || slot >= kMaxInstrumentSlots)
            return std::nullopt;
        // Looked up by name in the slot's own instrument, so a reserved parameter exists only if
        // the test added one with that name.
        const std::optional<ParamId> index =
            ParameterDescriptors::GetParamIdxFromName(mSlotInstruments[slot], kReservedInternalParamNames[reservedIndex]);
        if (!index)
            return std::nullopt;
        // The table knows its parameters by slot 0 ids; the slot has to be put in before the id
        // works with this manager.
        return AddSlotToParamId(*index, slot);
    }
    const ParamDescriptor& GetParamDescriptor(ParamId id) const override
    {
        // An unknown id gets the proxy's default descriptor and not an exception, unlike GetParam.
        if (!IsKnown(id))
            return mProxy.GetDefaultDescriptor();
        // Descriptors are shared by every slot that holds the instrument, so the slot is taken out
        // of the id for the lookup.
        return ParameterDescriptors::GetDescriptor(mProxy, mSlotInstruments[GetSlotFromParamId(id)],
                                                   RemoveSlotFromParamId(id));
    }
    // A preset load or a state restore counts as busy by itself; mBusy is for tests that want
    // neither. An open gesture and a busy GUI do not count.
    bool IsBusy() const override { return mBusy || mPresetLoading || mRestoringState; }
    bool IsAnyParamInEdition() const override { return mParamInEdition; }

    ParamInterface& AttachParamAction(ParamId id, IParamListener* action) override
    {
        // Comes before adding the listener, so an unknown id throws with nothing attached.
        ParamInterface& param = GetParam(id);
        mNotifier.AddListener(id, action);
        return param;
    }
    void DetachParamAction(ParamId id, IParamListener* action) override
    {
        if (action->IsRegisteredFor(id))
            mNotifier.RemoveListener(id, action);
    }
    float GetParamValue(ParamId id) override
    {
        // Unknown ids and data parameters both give -1. IsKnown is asked first, so an unknown id
        // does not get an entry in mValues.
        if (!IsKnown(id) || !Value(id).IsFloat())
            return -1.0f;
        return Value(id).GetFloat();
    }
    std::optional<std::span<const uint8_t>> FindParamData(ParamId id) override
    {
        if (!IsKnown(id) || !Value(id).IsData())
            return std::nullopt;
        const ParamValue& value = Value(id);
        // A view into the stored value, not a copy, so it should not be held across a write to the
        // parameter.
        return std::span<const uint8_t>(value.GetData(), value.GetSize());
    }
    bool SetParamValueFromAnyThread(int32_t origin, ParamId id, const ParamValue& value) override
    {
        // Writing the value already stored succeeds with no record and no notification. Setting
        // 0.5 twice this way adds at most one entry to mWrites; SetParam adds two.
        if (IsKnown(id) && Value(id) == value)
            return true;
        return SetParam(origin, id, value);
    }
    // Only recorded: a parameter not yet read still starts from its descriptor's default, not from
    // this one.
    void SetParamDefaultValue(ParamId id, float value) override { mDefaults[id] = value; }
    void SetParamLinkedMaster(ParamId id, ParamId masterId) override { mLinkedMasters[id] = masterId; }
    bool IsPresetLoading() const override { return mPresetLoading; }
    bool IsRestoringState() const override { return mRestoringState; }
    bool IsUndoingOrRedoing() const override { return mUndoing; }
    void AddParamUndoRecord(int32_t origin, ParamId id, const ParamValue& value, bool force) override
    {
        mUndoRecords.push_back({origin, id, value, force});
    }
    struct UndoRecord
    {
        int32_t mOrigin;
        ParamId mId;
        ParamValue mValue;
        bool mForce;
    };
    std::vector<UndoRecord> mUndoRecords;
    int32_t TakeActionOriginId() override { return mNextOrigin++; }
    // A slot out of range looks the same as an empty one: both give 0.
    uint32_t GetSlotInstrumentId(uint32_t slot) override { return slot < kMaxInstrumentSlots ? mSlotInstruments[slot] : 0; }
    std::string GetInstrumentName(uint32_t instrumentIndex, bool withVersion) const override
    {
        const auto found = mInstrumentNames.find(instrumentIndex);
        if (found == mInstrumentNames.end())
            return {};
        // The suffix lets a test see which form was asked for: a stored "Synth 2" comes back as
        // "Synth 2 (no version)".
        return withVersion ? found->second : found->second + " (no version)";
    }
    IPresetManager* GetPresetManager() override { return mPresetManager; }

    // ---- State -------------------------------------------------------------------------------

    std::array<uint32_t, kMaxInstrumentSlots> mSlotInstruments{};
    std::map<uint32_t, std::string> mInstrumentNames; ///< index -> name with version
    // Public so that tests can count the listeners an action has attached.
    ParameterNotifier mNotifier;
    std::vector<Write> mWrites;
    std::vector<Gesture> mGestures;
    std::map<ParamId, std::string> mNames;
    std::map<ParamId, std::string> mUnits;
    std::map<ParamId, MappingTools::PotardMapper> mMappings;
    std::map<ParamId, float> mDefaults;
    std::map<ParamId, ParamId> mLinkedMasters;
    bool mPresetLoading = false;
    bool mRestoringState = false;
    bool mBusy = false;
    bool mParamInEdition = false; ///< a widget or the host holds a gesture open
    bool mUndoing = false;
    // Starts above the small fixed origins, such as the 2 in ClearMidiCCAssignmentSelection, so an
    // origin handed to an action cannot be confused with them.
    int32_t mNextOrigin = 13;
    // Not owned. The test sets it and must keep the object alive as long as it is used here.
    IPresetManager* mPresetManager = nullptr;
    std::vector<std::pair<std::string, ParamId>> mGuiNotices; ///< ("value" | "begin" | "end", id)
    std::vector<ParamId> mSelected;                           ///< SetLastSelectedParameterId ids
    bool mGuiBusy = false;
    bool mMidiLearn = false;
    ParamId mTransferSource = kInvalidParamId;

private:
    // Holds no value of its own: the value, name and type are fetched from the owner on each call,
    // so a reference kept by an action follows later changes.
    class Param : public ParamInterface
    {
    public:
        Param(FakeParamManager& owner, ParamId id) : mOwner(owner), mId(id) {}
        const ParamValue& GetParamValue() const override { return mOwner.Value(mId); }
        const std::string& GetName() const override { return mOwner.GetParamDescriptor(mId).mName; }
        ParamId GetId() const override { return mId; }
        // Fixed at 0 whatever is stored; the current value comes from GetParamValue.
        float GetValue() const override { return 0.0f; }
        // 1 for discrete and 0 for all others, data parameters included.
        uint8_t GetType() const override { return mOwner.GetParamDescriptor(mId).mDiscrete ? 1 : 0; }
        size_t GetNbItems() const override { return mOwner.GetParamDescriptor(mId).GetItemList().texts.size(); }

    private:
        FakeParamManager& mOwner;
        ParamId mId;
    };

    // Every read and write of a value ends here. The entry is made on first use, so a default
    // changed in the descriptor after that has no effect. Ids are not checked: an unknown one gets
    // an entry from the default descriptor, so callers that care ask IsKnown first.
    ParamValue& Value(ParamId id) const
    {
        auto found = mValues.find(id);
        if (found == mValues.end())
            found = mValues.emplace(id, GetParamDescriptor(id).mDefaultValue).first;
        return found->second;
    }

    InstrumentParamDescProxy mProxy;
    // Mutable because the const Value adds missing entries. A map also keeps references to its
    // entries valid while others are added, for instance by a write made inside a notification.
    mutable std::map<ParamId, ParamValue> mValues;
    std::map<ParamId, std::unique_ptr<Param>> mParams;
};

/// An action element parsed from text (the document lives as long as the object).
class ActionElement
{
public:
    explicit ActionElement(const std::string& xml) : mDocument(ParseXmlString(xml, false)) {}
    // The node belongs to the document, so the ActionElement must outlive every use of the
    // pointer.
    const XmlNode* Node() const { return mDocument->GetFirstNode(); }

private:
    std::unique_ptr<XmlDocument> mDocument;
};

/// The action reader's name resolver for slot 0 of an instrument: -1 for unknown names.
inline ParamNameResolver ResolverFor(uint32_t instrument, uint32_t slot = 0)
{
    // Captures copies, so the resolver can outlive this call. The lookup runs each time it is
    // used, which means parameters added to the instrument later are found too.
    return [instrument, slot](const std::string& name) -> ParamId {
        const std::optional<ParamId> id = ParameterDescriptors::GetSlotParamIdFromName(instrument, slot, name);
        return id ? *id : kInvalidParamId;
    };
}

/// The text of the exception a call throws, empty when it throws none.
template <typename Call>
std::string ErrorOf(Call&& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        // The text is copied into the returned string before the exception object goes away.
        // Anything not derived from std::exception is not caught and passes on to the caller.
        return error.what();
    }
    return {};
}

/// True when `text` starts with `prefix` (CException texts end with their source location).
using Corvane::JuceCorvaneLib::StartsWith;

} // namespace Corvane::WrapperLib::ActionsTesting
