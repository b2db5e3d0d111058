/*
 * Owns the processor libraries, their factories and the engines made from them, which live in
 * three slot tables (active, outgoing, prepared) and a cache. Init checks the descriptors and
 * sizes the tables; LoadPlugInsFactories then loads the libraries and puts the main processor in
 * slot 0. PutProcessorInstanceInSlot keeps a slot's engine, takes one from the cache or calls
 * CreateHandler, and those paths lead to SetUpPluginSlot, which applies the current sample rate
 * and block size. ResetSlotOutputs lays out the output values of a slot and CollectSlotOutputs
 * refreshes them, with mOutputLocks keeping the two apart.
 */
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"

#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "basictools/resources/Resources.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"
#include "wrapperlib/src/CorvaneProcessor/Hosting/PrePlugInHandler.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace Corvane::WrapperLib
{

namespace
{
constexpr const char* kSourceName = "PlugInsManager";

/// The instrument a path component names: its display name with the generation number
/// ("Tessaro3"), else the table name of the instrument's first row ("Tessaro"); 0 when none.
int32_t InstrumentNamedBy(std::string_view component)
{
    // Leading, trailing and doubled separators produce empty components, which name no instrument.
    if (component.empty())
        return 0;
    uint32_t id = JuceCorvaneLib::GetInstrumentIndex(component);
    if (id == 0)
        id = JuceCorvaneLib::GetInstrumentIndexFromKey(component);
    return static_cast<int32_t>(id);
}

/// The instrument of the first component of a library path (folder, or file name without its
/// extension) that names one; 0 when none does.
int32_t InstrumentInLibraryPath(std::string_view path)
{
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view component = path.substr(start, end - start);
        if (end == path.size())
        {
            // Only the last component gets here, so a dot in a folder name stays. A name that
            // merely starts with a dot, such as ".so", is kept whole.
            const size_t dot = component.rfind('.');
            if (dot != std::string_view::npos && dot > 0)
                component = component.substr(0, dot);
        }
        if (const int32_t id = InstrumentNamedBy(component); id != 0)
            return id;
        start = end + 1;
    }
    return 0;
}

std::string DescriptorDump(const std::vector<ProcessorDescriptor>& descriptors)
{
    std::ostringstream dump;
    for (size_t i = 0; i < descriptors.size(); ++i)
        dump << "ProcessorDescriptor idx" << i << " Type:" << descriptors[i].mType << " Name:" << descriptors[i].mName
             << " Id:" << descriptors[i].mId << "\n";
    return dump.str();
}

/// Processor libraries come from the product's own folders: a description that names an
/// absolute path or climbs out with ".." is refused, whatever the lookup would find.
bool IsConfinedLibraryPath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\')
        return false;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        // Refused as a whole component wherever it stands, so "a/../b" fails although it ends up
        // inside, while "a..b" passes as an ordinary name.
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

PlugInsManager::PlugInsManager()
{
    // One entry in each table makes index 0 usable before Init sizes the tables for the
    // descriptors.
    mActive.resize(1);
    mOutgoing.resize(1);
    mPrepared.resize(1);
    mFrontOutputs.resize(1);
    mBackOutputs.resize(1);
}

PlugInsManager::~PlugInsManager()
{
    // Engines first, then the cache and its collector, then the factories, and the libraries
    // that all of them come from last.
    mActive.clear();
    mOutgoing.clear();
    mPrepared.clear();
    mCache.Clear();
    mCache.GetCollector().Stop();
    mSharedPreHandler.reset();
    mFactories.clear();
    mLibraries.clear();
}

// ---- Set-up -----------------------------------------------------------------------------------

bool PlugInsManager::Init(IParametersModifier* controller, IPerformanceManager* performance)
{
    // The descriptors are copied out of the shared table, and the manager works on its own vector
    // from then on.
    const ProcessorDescriptors& table = ProcessorDescriptors::GetInstance();
    std::vector<ProcessorDescriptor> descriptors;
    descriptors.reserve(table.GetCount());
    for (size_t i = 0; i < table.GetCount(); ++i)
        descriptors.push_back(table.GetByIndex(i));
    return Init(controller, performance, std::move(descriptors));
}

bool PlugInsManager::Init(IParametersModifier* controller, IPerformanceManager* performance,
                          std::vector<ProcessorDescriptor> descriptors)
{
    mController = controller;
    mPerformance = performance;
    mProcessorsLoaded = false;
    mDescriptors = std::move(descriptors);

    // A single processor needs one slot. Any other number of descriptors, zero included, gives
    // kMaxSlots.
    const size_t slots = mDescriptors.size() == 1 ? 1 : kMaxSlots;
    for (std::vector<PluginSlot>* table : {&mActive, &mOutgoing, &mPrepared})
    {
        table->resize(slots);
        // resize keeps the entries that were there, so slots filled before a repeated Init are
        // reset one by one.
        for (PluginSlot& slot : *table)
            slot.Reset();
    }
    mFrontOutputs.assign(slots, SlotOutputRecord{});
    mBackOutputs.assign(slots, SlotOutputRecord{});

    // The locks number kMaxSlots whatever the size of the tables, which is why LockSlot tests its
    // index against kMaxSlots and not against mActive.
    for (uint32_t i = 0; i < kMaxSlots; ++i)
    {
        mActiveLocks[i].Reset();
        mOutputLocks[i].Unlock();
    }
    return CheckDescriptors();
}

bool PlugInsManager::CheckDescriptors()
{
    for (size_t k = 0; k < mDescriptors.size(); ++k)
    {
        const ProcessorDescriptor& descriptor = mDescriptors[k];
        // The id has to equal the index because the two are used interchangeably:
        // LoadProcessorFactory stores factories under the index, while FindFactories and
        // FindDescriptor are given the id.
        if (descriptor.mName.empty() || descriptor.mId != static_cast<int32_t>(k))
        {
            CLog::GetInstance().Log("description", CLog::kError, "one of the processor is bad");
            return false;
        }
        // Ids that equal their index can't repeat within the table, so this finds ids whose
        // factories were stored by an earlier load.
        if (mFactories.count(descriptor.mId) != 0)
        {
            CLog::GetInstance().Log("description", CLog::kError, "twice the same ", "\n", "[LOG] ## ",
                                    "desc.mProcessorId", " = ", descriptor.mId, "\n", "[LOG] ## ",
                                    "desc.mProcessorInstanceName", " = ", descriptor.mName,
                                    " ProcessorDescriptor state:\n ", DescriptorDump(mDescriptors));
            return false;
        }
    }
    return true;
}

bool PlugInsManager::LoadPlugInsFactories()
{
    if (mProcessorsLoaded)
    {
        CLog::GetInstance().Log("internal", CLog::kError, "Plugins already loaded, no need to reload");
        return true;
    }
    mLibraries.resize(mDescriptors.size());
    bool result = true;
    for (size_t i = 0; i < mDescriptors.size(); ++i)
    {
        // A library that fails turns the result false but doesn't keep the remaining ones from
        // loading.
        if (!LoadProcessorFactory(i))
        {
            CLog::GetInstance().Log("internal", CLog::kError, "could not load the engine ", "\n", "[LOG] ## ",
                                    "processor_name.c_str()", " = ", mDescriptors[i].mName);
            result = false;
        }
        else if (mDescriptors[i].mIsMain)
        {
            // The call stands to the left of && so that the main engine is created even when an
            // earlier library has failed.
            result = PutProcessorInstanceInSlot(mActive[0], static_cast<int32_t>(i), kMainInstrumentId) && result;
        }
    }
    // Set after failures too: the flag records that the pass was made, and the return value
    // carries its outcome.
    mProcessorsLoaded = true;
    InitAudioEngineCache();
    return result;
}

bool PlugInsManager::ResolveLibraryPath(const std::string& path, std::string& fullPath) const
{
    if (!IsConfinedLibraryPath(path))
    {
        CLog::GetInstance().Log("process", CLog::kError,
                                "refused processor library path (absolute or outside the product folders): ", path);
        return false;
    }
    Resources& resources = Resources::GetInstance();
    std::string folder;
    std::string name = path;
    bool found = resources.FindLibrary(name, folder);
    // A path such as "./engine.so" gets a second try as "engine.so". The minimum size of 3 leaves
    // at least one character after the prefix.
    if (!found && name.size() >= 3 && name.compare(0, 2, "./") == 0)
    {
        name = name.substr(2);
        found = resources.FindLibrary(name, folder);
    }
    if (!found)
    {
        CLog::GetInstance().Log("process", CLog::kError, "unable to find lib: ", path);
        return false;
    }
    // The parts are joined as they are, so a separator has to come with one of them.
    fullPath = folder + name;
    return true;
}

bool PlugInsManager::LoadProcessorFactory(size_t processorIndex)
{
    // An entry point of the processor library: whatever it throws stops here.
    try
    {
        if (processorIndex >= mDescriptors.size())
        {
            CLog::GetInstance().Log("process", CLog::kError, "invalid processor id");
            return false;
        }
        // mType holds the library path here. An empty one fails without a message of its own;
        // LoadPlugInsFactories logs the processor's name.
        const std::string& path = mDescriptors[processorIndex].mType;
        if (path.empty())
            return false;
        std::string fullPath;
        if (!ResolveLibraryPath(path, fullPath))
            return false;

        CLog::GetInstance().Log("process", CLog::kNotice, "Loading PlugIn ", fullPath, "...");
        if (mLibraries.size() < mDescriptors.size())
            mLibraries.resize(mDescriptors.size());
        const int32_t id = static_cast<int32_t>(processorIndex);
        // Factories of the old library go before the library itself.
        mFactories.erase(id);
        auto library = std::make_unique<LibraryObject>();
        library->mPath = fullPath;
        // Stored before loading, so that the module is loaded in the place where it will stay: the
        // unique_ptr keeps its address when the vector is resized. The assignment also destroys
        // the previous library of this index.
        mLibraries[processorIndex] = std::move(library);

        ProcessorFactories loaded = PlugInHandler::LoadProcessorLibrary(mLibraries[processorIndex]->mModule, fullPath);
        mLibraries[processorIndex]->mLoaded = mLibraries[processorIndex]->mModule.IsLoaded();
        const bool valid = loaded.processorFactory != nullptr;
        // Stored even without a processor factory, which lets CreateHandler tell a library that
        // loaded without one from an id that has no entry, and log them differently.
        mFactories[id] = std::move(loaded);
        return valid;
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("process", CLog::kError, "ERROR : exception caught");
        CLog::GetInstance().Log("process", CLog::kNotice, "exception: ", error.what());
    }
    catch (...)
    {
        CLog::GetInstance().Log("process", CLog::kError, "ERROR : exception caught");
    }
    return false;
}

const ProcessorFactories* PlugInsManager::FindFactories(int32_t processorId) const
{
    // Null means that nothing is stored under this id. The pointer shouldn't be kept across a
    // change to mFactories, as LoadProcessorFactory erases entries.
    const auto found = mFactories.find(processorId);
    return found == mFactories.end() ? nullptr : &found->second;
}

const ProcessorDescriptor* PlugInsManager::FindDescriptor(int32_t processorId) const
{
    if (processorId < 0 || static_cast<size_t>(processorId) >= mDescriptors.size())
        return nullptr;
    return &mDescriptors[static_cast<size_t>(processorId)];
}

const ProcessorDescriptor& PlugInsManager::MainDescriptor() const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mIsMain)
            return descriptor;
    CLog::GetInstance().Log("description", CLog::kError, "ProcessorDescriptors: main processor not found.");
    // Static, so that the returned reference outlives the call. Callers get a default descriptor
    // rather than a failure when no processor is marked as main.
    static const ProcessorDescriptor kDefault;
    return kDefault;
}

bool PlugInsManager::PutProcessorInstanceInSlot(PluginSlot& slot, int32_t processorId, int32_t instrumentId)
{
    CTiming probe(std::string("PutProcessorInstanceInSlot ")
                      .append(JuceCorvaneLib::GetInstrumentInfo(static_cast<uint32_t>(instrumentId)).name),
                  CLog::kInfo);
    // The controller comes from Init, so no engine is placed before that.
    if (mController == nullptr)
        return false;

    if (slot.HasHandler())
    {
        // The engine already in place is kept, and just the settings that changed since its last
        // set-up are applied.
        if (slot.mProcessorId == processorId)
            return SetUpPluginSlot(slot);
        // The old engine leaves the slot before a new one is sought, so it can go to the cache,
        // and be counted there, ahead of the capacity test below.
        PluginSlot released = std::move(slot);
        AddToCacheOrDestroy(std::move(released));
    }
    if (processorId == PluginSlot::kEmptyProcessorId)
    {
        // The former engine is gone by now, so emptying a slot comes down to recording the id.
        slot.mProcessorId = PluginSlot::kEmptyProcessorId;
        return true;
    }
    // A cached engine may have been set up for an earlier sample rate or block size, hence the
    // set-up after taking it.
    if (mCache.TakeFromCache(processorId, slot))
        return SetUpPluginSlot(slot);
    // Tested only after a cache miss, since moving an engine from the cache to a slot doesn't
    // change the total. The count spans the tables and the cache, so engines in use take up
    // capacity too.
    if (CountAllInstances() >= mCacheCapacity)
        EvictOne();
    return CreateHandler(slot, processorId, instrumentId, instrumentId == kLegacyInstrumentId);
}

bool PlugInsManager::CreateHandler(PluginSlot& slot, int32_t processorId, int32_t instrumentId, bool legacyInit)
{
    slot.Reset();
    // Written before the first point of failure. A slot therefore keeps the id when creation
    // fails, and the id alone doesn't prove that an engine is there.
    slot.mProcessorId = processorId;

    const ProcessorFactories* pair = FindFactories(processorId);
    if (pair == nullptr)
    {
        CLog::GetInstance().Log("process", CLog::kError, "invalid processorid ", processorId, " for mPlugInFactories");
        return false;
    }
    if (pair->processorFactory == nullptr)
    {
        CLog::GetInstance().Log("process", CLog::kError, "invalid handler ", processorId, " for mPlugInFactories");
        return false;
    }

    const std::string name = Processor::GetFactoryProductText(*pair->processorFactory);
    bool initialised = false;
    try
    {
        // A library with a pre-processor shares one pre-processor handler between all slots:
        // creating and initialising such handlers touches it, so those run one at a time.
        std::unique_lock<std::mutex> preLock(mPreHandlerMutex, std::defer_lock);
        // Libraries without a pre-processor skip the lock and can be created side by side. It is
        // released at the end of the try block, before SetUpPluginSlot runs.
        if (pair->preProcessorFactory != nullptr)
            preLock.lock();
        slot.mHandler = CreatePlugInHandler(name, instrumentId, *pair, mSharedPreHandler, mPerformance);
        initialised = slot.mHandler != nullptr && slot.mHandler->Initialize(legacyInit);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("internal", CLog::kError, "exception while creating the engine ", name, ": ",
                                error.what());
        initialised = false;
    }
    if (!initialised)
    {
        CLog::GetInstance().Log("internal", CLog::kError, "could not init the engine ", name);
        return false;
    }
    // Set once Initialize has succeeded and before the set-up, so it holds even if applying the
    // rate or block size fails.
    slot.mBindingPending = true;
    return SetUpPluginSlot(slot);
}

int32_t PlugInsManager::DeriveInstrumentId(const ProcessorDescriptor& descriptor) const
{
    // The main flag outranks the path, so the main processor's library may have any name. For the
    // others, 0 means that no path component names an instrument.
    if (descriptor.mIsMain)
        return kMainInstrumentId;
    return InstrumentInLibraryPath(descriptor.mType);
}

void PlugInsManager::CreateProcessor(int32_t processorId, PluginSlot& detachedEntry)
{
    // Builds straight into the caller's entry, without the controller check, cache lookup and
    // capacity limit of PutProcessorInstanceInSlot. An unknown id runs on with instrument 0 until
    // CreateHandler finds no factories for it. Failure is logged but not returned.
    const ProcessorDescriptor* descriptor = FindDescriptor(processorId);
    const int32_t instrumentId = descriptor != nullptr ? DeriveInstrumentId(*descriptor) : 0;
    if (!CreateHandler(detachedEntry, processorId, instrumentId, false))
        CLog::GetInstance().Log("init", CLog::kError, "Failed to create processor for ",
                                descriptor != nullptr ? descriptor->mName : std::string());
}

bool PlugInsManager::SetUpPluginSlot(PluginSlot& slot)
{
    if (!slot.HasHandler())
    {
        // An empty slot forgets what was applied, so the settings of a former engine can't be
        // taken for those of the next one.
        slot.mAppliedSampleRate = 0.0f;
        slot.mAppliedBlockSize.reset();
        return true;
    }
    bool result = true;
    // The applied value is a copy of mSampleRate, so exact comparison works and an unchanged rate
    // costs no new set-up.
    if (mSampleRate != slot.mAppliedSampleRate)
    {
        // The handler gets a local copy, so the member keeps the requested rate whatever the call
        // does with its argument.
        float rate = mSampleRate;
        if (slot.mHandler->SetUpProcessing(rate))
            slot.mAppliedSampleRate = mSampleRate;
        else
        {
            CLog::GetInstance().Log("init", CLog::kError,
                                    "error when setting processor::setup on plug in handler ",
                                    slot.mHandler->GetName(), " ", kSourceName, ":", 464, " [", "SetUpPluginSlot",
                                    "] ");
            // Zero differs from any real sample rate, so the next call tries again.
            slot.mAppliedSampleRate = 0.0f;
            // The block size is still applied below; the failure shows in the return value.
            result = false;
        }
    }
    // No value means that rebuffering is off, sent as size 0 with enabled false. Comparing the
    // optionals tells "off" from a size, so switching either way reaches the handler.
    if (mBlockSize != slot.mAppliedBlockSize)
    {
        Rebufferizer::RebufferingSettings settings;
        settings.blockSize = mBlockSize.value_or(0);
        settings.enabled = mBlockSize.has_value();
        if (slot.mHandler->SetRebufferizing(settings))
            slot.mAppliedBlockSize = mBlockSize;
        else
        {
            CLog::GetInstance().Log("init", CLog::kError,
                                    "error when setting processor::setup on plug in handler ",
                                    slot.mHandler->GetName(), " ", kSourceName, ":", 473, " [", "SetUpPluginSlot",
                                    "] ");
            slot.mAppliedBlockSize.reset();
            return false;
        }
    }
    return result;
}

// ---- Slot tables ------------------------------------------------------------------------------

PlugInHandler* PlugInsManager::GetActiveHandler(uint32_t index) noexcept
{
    // Null stands for an index past the table as well as for an empty slot. The table keeps
    // ownership, so the pointer is good only as long as the slot holds this engine.
    return index < mActive.size() ? mActive[index].mHandler.get() : nullptr;
}

PlugInHandler* PlugInsManager::GetOutgoingHandler(uint32_t index) noexcept
{
    return index < mOutgoing.size() ? mOutgoing[index].mHandler.get() : nullptr;
}

PrePlugInHandler* PlugInsManager::GetSharedPreHandler() const noexcept
{
    return mSharedPreHandler.get();
}

void PlugInsManager::ReleasePreparedSlot(uint32_t index)
{
    if (index >= mPrepared.size())
        return;
    // The engine leaves the table before it is handed on, so a count made during the hand-over
    // doesn't find it in both places.
    PluginSlot released = std::move(mPrepared[index]);
    AddToCacheOrDestroy(std::move(released));
}

size_t PlugInsManager::CountInstances(int32_t processorId) const
{
    // Matches ids and not handlers, so an entry that names the processor without holding an engine
    // counts as well.
    size_t count = mCache.CountOf(processorId);
    for (const std::vector<PluginSlot>* table : {&mActive, &mOutgoing, &mPrepared})
        count += static_cast<size_t>(std::count_if(table->begin(), table->end(), [processorId](const PluginSlot& slot) {
            return slot.mProcessorId == processorId;
        }));
    return count;
}

size_t PlugInsManager::CountAllInstances() const
{
    // Tables are counted by handler here, so a slot that has an id but no engine uses none of the
    // capacity that PutProcessorInstanceInSlot compares with.
    size_t count = mCache.Count();
    for (const std::vector<PluginSlot>* table : {&mActive, &mOutgoing, &mPrepared})
        count += static_cast<size_t>(
            std::count_if(table->begin(), table->end(), [](const PluginSlot& slot) { return slot.HasHandler(); }));
    return count;
}

size_t PlugInsManager::CountActiveEntries() const
{
    return static_cast<size_t>(
        std::count_if(mActive.begin(), mActive.end(), [](const PluginSlot& slot) { return slot.HasHandler(); }));
}

// ---- Slot locks -------------------------------------------------------------------------------

uint32_t PlugInsManager::LockSlot(bool lock, uint32_t index)
{
    // An index past the last lock touches nothing and returns 0.
    if (index >= kMaxSlots)
        return 0;
    return lock ? mActiveLocks[index].LockForController() : mActiveLocks[index].UnlockForController();
}

uint32_t PlugInsManager::LockOutgoingSlot(bool lock, uint32_t index)
{
    if (index >= kMaxSlots)
        return 0;
    return lock ? mOutgoingLocks[index].LockForController() : mOutgoingLocks[index].UnlockForController();
}

// ---- Outputs ----------------------------------------------------------------------------------

void PlugInsManager::ResetSlotOutputs(ISlotParameterSource& context, int32_t processorId, PlugInHandler* handler)
{
    const uint32_t index = context.GetSlotIndex();
    if (index >= mFrontOutputs.size())
        return;
    // Takes the output locks of all slots, not just this one. Meanwhile CollectSlotOutputs fails
    // its TryLock and returns false instead of waiting, so the vectors can be rebuilt and
    // reallocated here.
    for (uint32_t i = 0; i < kMaxSlots; ++i)
        mOutputLocks[i].LockWithYield();

    SlotOutputRecord& front = mFrontOutputs[index];
    SlotOutputRecord& back = mBackOutputs[index];
    front = SlotOutputRecord{};
    back = SlotOutputRecord{};
    front.mProcessorId = processorId;
    back.mProcessorId = processorId;

    InstrumentParamDesc& table = context.GetInstrumentDescriptors();
    const auto addEntries = [&](const std::deque<ParamDescriptor>& descriptors, bool internal) {
        for (size_t i = 0; i < descriptors.size(); ++i)
        {
            const ParamDescriptor& descriptor = descriptors[i];
            // Parameters without a listener, or with a processor index of 0 or below, get no entry
            // and are never polled.
            if (!descriptor.mEngineListener || descriptor.mProcessorParamIndex <= 0)
                continue;
            SlotOutputEntry entry;
            // The position in the descriptor deque is part of the id, so i has to count skipped
            // descriptors too.
            entry.mParamId = MakeParamId(index, static_cast<uint32_t>(i), internal);
            entry.mProcessorParamId = descriptor.mProcessorParamIndex;
            entry.mHandlerParamId = static_cast<uint32_t>(descriptor.mProcessorParamIndex);
            if (descriptor.mDefaultValue.IsData())
            {
                // The data stored here also fixes the room for later updates: RefreshEntry writes
                // into this storage and doesn't enlarge it. Missing or empty current data falls
                // back to the descriptor's default.
                const std::optional<std::span<const uint8_t>> data = context.GetCurrentData(entry.mParamId);
                if (data && !data->empty())
                    entry.mValue.SetData(data->data(), data->size());
                else
                    entry.mValue = descriptor.mDefaultValue;
                entry.mByteSize = static_cast<uint32_t>(entry.mValue.GetSize());
            }
            else
            {
                // Needed by the call's signature; the flag has no influence on the entry.
                bool modified = false;
                entry.mValue = context.GetCurrentValue(entry.mParamId, modified).value_or(descriptor.mDefaultValue.GetFloat());
                entry.mByteSize = sizeof(float);
            }
            // Parameters saved in the state, a preset or the preference file are refreshed just
            // while the slot's GUI is visible. The rest are primary and are refreshed on each
            // successful collection.
            const bool secondary = descriptor.HasFlag(kFlagSavedInState) || descriptor.HasFlag(kFlagSavedInPreset) ||
                                   descriptor.HasFlag(kFlagSavedInPrefFile);
            (secondary ? front.mSecondary : front.mPrimary).push_back(std::move(entry));
        }
    };
    // Without a handler both records stay empty but still carry the processor id.
    if (handler != nullptr)
    {
        addEntries(table.GetInternalParamDescriptors(), true);
        addEntries(table.GetVstParamDescriptors(), false);
    }
    // Front and back start out with the same entries in the same order and with the same values.
    back.mPrimary = front.mPrimary;
    back.mSecondary = front.mSecondary;

    for (uint32_t i = 0; i < kMaxSlots; ++i)
        mOutputLocks[i].Unlock();
}

void PlugInsManager::RefreshEntry(SlotOutputEntry& entry, PlugInHandler& handler) noexcept
{
    if (entry.mValue.IsFloat())
    {
        float value = 0.0f;
        // When the handler supplies no value, the entry keeps its previous one.
        if (handler.GetProcessorParamValue(entry.mHandlerParamId, value))
        {
            entry.mValue.SetFloat(value);
            entry.mByteSize = sizeof(float);
        }
        return;
    }
    // Data is read into the value's own storage: no allocation on the audio thread.
    const size_t capacity =
        entry.mValue.GetKind() == ParamValue::kInlineData ? ParamValue::kInlineCapacity : entry.mValue.GetSize();
    // Passed in as the room available and read back as the size reported. Inline data offers its
    // full capacity, other data just its present size. With room for 64 bytes and a reported 80,
    // the minimum below keeps mByteSize at 64.
    uint32_t size = static_cast<uint32_t>(capacity);
    if (handler.GetProcessorParamData(entry.mHandlerParamId, entry.mValue.GetMutableData(), size))
        entry.mByteSize = std::min<uint32_t>(size, static_cast<uint32_t>(capacity));
}

void PlugInsManager::FlushPerformanceMeasures()
{
    // Visits the engines in the three tables; cached ones aren't reached from here.
    for (std::vector<PluginSlot>* table : {&mActive, &mOutgoing, &mPrepared})
        for (PluginSlot& slot : *table)
            if (slot.HasHandler())
                slot.mHandler->FlushPerformanceMeasures();
}

bool PlugInsManager::CollectSlotOutputs(uint32_t index) noexcept
{
    // The lock is tried last, so the earlier failures return without holding it. TryLock keeps the
    // audio thread from waiting: if ResetSlotOutputs is at work, this pass is skipped and the old
    // values stay.
    if (index >= mActive.size() || !mActive[index].HasHandler() || !mOutputLocks[index].TryLock())
        return false;
    PlugInHandler& handler = *mActive[index].mHandler;
    SlotOutputRecord& front = mFrontOutputs[index];
    for (SlotOutputEntry& entry : front.mPrimary)
        RefreshEntry(entry, handler);
    // The cheap tests come first, so the controller is asked about visibility only when there are
    // secondary entries to refresh.
    if (mController != nullptr && !front.mSecondary.empty() && mController->IsSlotGuiVisible(index))
        for (SlotOutputEntry& entry : front.mSecondary)
            RefreshEntry(entry, handler);
    // The controller applies only the values that differ from those it was handed last.
    mOutputsReady.store(1, std::memory_order_release);
    // A return added after the successful TryLock has to unlock as well, or ResetSlotOutputs would
    // wait for this slot forever.
    mOutputLocks[index].Unlock();
    return true;
}

} // namespace Corvane::WrapperLib
