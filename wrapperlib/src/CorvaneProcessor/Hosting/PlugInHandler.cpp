/*
 * Hosts one processor from a loaded library: it loads the factories, reads the processor's
 * parameters and description into its own maps and record, sets the processor up and forwards
 * values to it. Init comes first; it fills the name and id maps and settles the generation number,
 * by which SetUpProcessing and CheckAsyncLoad later decide which interface they may cast to.
 * CreateParameterPacket looks a parameter up in those maps and scales a normalised value to the
 * processor's steps, and ApplyParameterPacket delivers the result. TerminateHandler empties the
 * maps again, after which Initialize is needed anew. The virtual methods about a pre-processor
 * give neutral answers here, for slots that have none.
 */
#include "wrapperlib/src/CorvaneProcessor/Hosting/PlugInHandler.h"

#include "basictools/common/CException.h"
#include "basictools/library/SharedLibrary.h"
#include "basictools/log/AudioThreadLog.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace Corvane::WrapperLib
{

namespace
{
constexpr const char* kProcess = "process";
constexpr const char* kInitSource = "Corvane::WrapperLib::PlugInHandler::Init";

/// The classic calendar form of the local time ("Sun Sep 16 01:03:52 1973") without blanks
/// and line ends.
std::string DumpFileStem()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The re-entrant form writes into a local structure, so a call from another thread cannot
    // change it midway.
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof(text), "%a %b %e %H:%M:%S %Y", &local);
    std::string stem;
    // Drops the separators and also the blank that %e puts before a one-digit day: the example
    // above becomes "SunSep1601:03:521973".
    for (const char* c = text; *c != '\0'; ++c)
        if (*c != ' ' && *c != '\n' && *c != '\r')
            stem += *c;
    return stem;
}

/// Copies the first `bytes` bytes of a processor's description (its generation's prefix)
/// into the Info part of the handler's record.
void CopyInfoPrefix(const Processor::Info* source, Processor::Info_V6& target, std::size_t bytes) noexcept
{
    // A null description leaves the target's preset values standing.
    if (source != nullptr)
        std::memcpy(static_cast<void*>(static_cast<Processor::Info*>(&target)), source, bytes);
}

constexpr std::size_t kInfoV4FieldBytes = 32;  ///< Info_V4's fields, flag byte and padding included
constexpr std::size_t kInfoGen4Bytes = 28;     ///< generation 4: up to the side-chain count
} // namespace

// ---- Construction ---------------------------------------------------------------------------------

PlugInHandler::PlugInHandler(std::string name, int32_t engineType, IProcessorFactory* factory,
                             IPerformanceManager* performance)
    : mName(std::move(name)), mEngineType(engineType), mPerformance(performance)
{
    // Stands until Init replaces the whole record.
    mInfo.mMinSampleRate = 44100.0f;
    mInfo.mMaxSampleRate = 384000.0f;
    // Without a factory the processor stays empty, and Initialize refuses to go on.
    if (factory != nullptr)
        mProcessor.reset(factory->CreateProcessor());
}

PlugInHandler::~PlugInHandler()
{
    // Skipped after an explicit Terminate, so the processor is not terminated twice. The subclass
    // part is already gone at this point, so only this class's own processor is ended here.
    if (mInitialized)
    {
        TerminateHandler();
        CLog::GetInstance().Log(kProcess, CLog::kInfo, "Dtor (call terminate) for plugins ", mName, "...");
    }
}

// ---- Processor callbacks ----------------------------------------------------------------------

void PlugInHandler::LogMessage(const char* text, int32_t kind)
{
    // Any kind other than warning or error is logged as a notice.
    const int level = kind == kLogWarning ? CLog::kWarning : kind == kLogError ? CLog::kError : CLog::kNotice;
    CLog::GetInstance().Log("external", level, text != nullptr ? text : "");
}

void PlugInHandler::DumpData(const void* data, uint64_t size)
{
    const std::string fileName = DumpFileStem() + ".dumplog";
    CLog::GetInstance().Log("external", CLog::kNotice, "Dump data in file ", fileName);
    std::ofstream file(fileName, std::ios::binary);
    if (!file)
    {
        CLog::GetInstance().Log("external", CLog::kError, "File failed to open", fileName);
        return;
    }
    // Checked after the file was opened, so a null block still leaves an empty file behind.
    if (data == nullptr)
        return;
    const auto* bytes = static_cast<const char*>(data);
    uint64_t length = 0;
    // The block is written as text, up to its first zero byte or its size, whichever comes first:
    // the 7 bytes "abc\0def" give a file of 3.
    while (length < size && bytes[length] != '\0')
        ++length;
    file.write(bytes, static_cast<std::streamsize>(length));
}

// ---- Library loading --------------------------------------------------------------------------

ProcessorFactories PlugInHandler::LoadProcessorLibrary(SharedLibrary& library, const std::string& path)
{
    CLog& log = CLog::GetInstance();
    try
    {
        // Nothing made from the previously loaded library may be in use any more when it is freed
        // here.
        if (library.IsLoaded())
            library.Free();
        log.Log(kProcess, CLog::kNotice, "Loading PlugIn ", path, "...");
        // Opened only to tell a missing file from one that the loader rejects; the temporary
        // stream closes at once.
        if (!std::ifstream(path, std::ios::binary))
        {
            log.Log(kProcess, CLog::kError, "Library not found - Path = ", path);
            return {};
        }
        if (!library.LoadLib(path))
        {
            log.Log(kProcess, CLog::kError, "Library not loaded - Path = ", path, " Error : ", library.GetErrorText());
            return {};
        }
        log.Log(kProcess, CLog::kInfo, "Loaded.");
        auto createFactory =
            reinterpret_cast<Processor::GetProcessorFactoryFunction>(library.GetSymbol(Processor::kGetProcessorFactoryName));
        auto createPreFactory = reinterpret_cast<Processor::GetProcessorFactoryFunction>(
            library.GetSymbol(Processor::kGetPreProcessorFactoryName));
        // The main factory is required. The pre-processor one is optional, and its null pointer
        // later makes CreatePlugInHandler choose the plain handler.
        if (createFactory == nullptr)
        {
            log.Log(kProcess, CLog::kError, "Factory Create Error : ", library.GetErrorText());
            return {};
        }
        log.Log(kProcess, CLog::kInfo, "Factory Create Ptr found.");
        ProcessorFactories factories;
        if (createPreFactory != nullptr)
            factories.preProcessorFactory.reset(createPreFactory());
        factories.processorFactory.reset(createFactory());
        if (factories.processorFactory == nullptr)
        {
            log.Log(kProcess, CLog::kError, "ERROR : Factory could not be created");
            return {};
        }
        const IProcessorFactory& factory = *factories.processorFactory;
        log.Log(kProcess, CLog::kInfo, "Factory loaded");
        log.Log(kProcess, CLog::kInfo, " -- Version : ", Processor::GetFactoryVersionText(factory));
        log.Log(kProcess, CLog::kInfo, " -- Vendor  : ", Processor::GetFactoryVendorText(factory));
        log.Log(kProcess, CLog::kInfo, " -- Name    : ", Processor::GetFactoryProductText(factory));
        return factories;
    }
    catch (...)
    {
        log.Log(kProcess, CLog::kError, "ERROR : exception caught");
        return {};
    }
}

// ---- Initialisation -----------------------------------------------------------------------------

bool PlugInHandler::Initialize(bool legacy)
{
    if (mProcessor == nullptr)
    {
        CLog::GetInstance().Log(kProcess, CLog::kError, "Processor has not been initialized");
        return false;
    }
    return Init(mProcessor.get(), mRebufferizer, 0, legacy, mParamInfoMap, mNameIndex);
}

// Reads one processor into the given maps, with idOffset added to each id: an offset of 40 stores
// the processor's id 3 under 43. Returns false when the processor refuses its handler or a
// parameter cannot be read, and throws on duplicate names; in these cases the description record
// and the initialised flag are left untouched.
bool PlugInHandler::Init(IProcessor* processor, Rebufferizer& rebufferizer, uint32_t idOffset, bool legacy,
                         ParamInfoMap& infoMap, NameIndex& nameIndex)
{
    CLog& log = CLog::GetInstance();
    if (processor == nullptr || !processor->SetHandler(this))
    {
        log.Log(kProcess, CLog::kError, "Processor init failed");
        return false;
    }

    infoMap.clear();
    nameIndex.clear();
    const Processor::Info* info = processor->GetInfo();
    // A negative count is taken as 0; cast to size_t for the reserve calls it would become a huge
    // number.
    const int32_t parameterCount = info != nullptr ? std::max(0, info->mParameterNumber) : 0;
    infoMap.reserve(static_cast<size_t>(parameterCount));
    nameIndex.reserve(static_cast<size_t>(parameterCount));
    // Assumed until a parameter with a value count turns up; it lets ValueCountIn skip the map
    // lookup.
    mAllContinuous = true;

    bool duplicateName = false;
    for (int32_t i = 0; i < parameterCount; ++i)
    {
        int32_t id = -1;
        ProcessorParamInfo record;
        if (!processor->GetParamIdAndName(static_cast<uint32_t>(i), &id, &record))
        {
            log.Log(kProcess, CLog::kError, "ERROR : Processor Parameters info can not be accessed for idx ", i);
            return false;
        }
        // The name comes from the processor, and without a final zero the string built from it
        // would read past the array.
        record.name[ProcessorParamInfo::kNameCapacity - 1] = '\0';
        if (record.valueCount != 0)
            mAllContinuous = false;
        const uint32_t key = static_cast<uint32_t>(id) + idOffset;
        const std::string name(record.name);
        // On a repeated name emplace keeps the first id. The loop still runs on, so that each
        // duplicate is logged before the exception is thrown.
        if (!nameIndex.emplace(name, key).second)
        {
            log.Log(kProcess, CLog::kError, "Duplicate param name: ", name, ", idx: ", i, ", paramId:", key);
            duplicateName = true;
        }
        // A repeated id is not fatal: the later record replaces the earlier one, and the map ends
        // up smaller than the parameter count.
        if (!infoMap.insert_or_assign(key, record).second)
            log.Log(kProcess, CLog::kError, "Duplicate param id: ", key, " for param: ", name, ", idx: ", i);
    }
    if (duplicateName)
        throw CException("[PluginHandler] Duplicate param name found in processor during initialisation",
                         kInitSource, __LINE__);
    // Only logged; a processor without parameters is still initialised.
    if (parameterCount == 0)
        log.Log(kProcess, CLog::kError, "Condition failed  => ", "inProcessor.GetInfo().mParameterNumber != 0",
                "\nin file : ", ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, " [", __func__, "] ",
                "\nERROR : inProcessor.GetInfo().mParameterNumber empty !");

    // The description record, read the way the processor's generation provides it.
    Processor::Info_V6 record;
    // Set before the copies because only generation 9 brings its own range; for the others these
    // values remain.
    record.mMinSampleRate = 44100.0f;
    record.mMaxSampleRate = 384000.0f;
    // A legacy processor is taken as generation 1 without reading mVersion, a field that the plain
    // Info record does not have. The caller must therefore know which kind it is. A null
    // description gives 0.
    const int32_t generation =
        legacy ? 1 : (info != nullptr ? static_cast<const Processor::Info_V2*>(info)->mVersion : 0);
    // Each branch copies no more bytes than the record of that generation holds, as a longer copy
    // would read beyond it: generation 4 gives 28 bytes, generation 5 gives 32.
    if (generation <= 1)
        CopyInfoPrefix(info, record, sizeof(Processor::Info));
    else if (generation <= 3)
        CopyInfoPrefix(info, record, sizeof(Processor::Info_V2));
    else if (generation == 4)
        CopyInfoPrefix(info, record, kInfoGen4Bytes);
    else if (generation == 5)
        CopyInfoPrefix(info, record, kInfoV4FieldBytes);
    else if (generation <= 8)
    {
        // From generation 6 on the record is fetched by its own call. The MIDI output count is not
        // part of the 32-byte prefix and is copied by name.
        const Processor::Info_V5* full = static_cast<Processor::IProcessor_V6*>(processor)->GetInfoRecord();
        CopyInfoPrefix(full, record, kInfoV4FieldBytes);
        if (full != nullptr)
            record.mNbMidiOutputPorts = full->mNbMidiOutputPorts;
    }
    else if (generation == 9)
    {
        const Processor::Info_V6* full = static_cast<Processor::IProcessor_V9*>(processor)->GetInfoRecordV6();
        CopyInfoPrefix(full, record, kInfoV4FieldBytes);
        if (full != nullptr)
        {
            record.mNbMidiOutputPorts = full->mNbMidiOutputPorts;
            record.mMinSampleRate = full->mMinSampleRate;
            record.mMaxSampleRate = full->mMaxSampleRate;
        }
    }
    else
        CopyInfoPrefix(info, record, sizeof(Processor::Info_V2)); // unknown generation: refused by Process
    // Written after the copies, which may bring the processor's own number along or none at all.
    // Later casts rely on this value.
    record.mVersion = generation;
    mInfo = record;

    const auto feedbackCount = static_cast<uint32_t>(std::max(0, mInfo.mNbAuxOutputs));
    // One block holds the channels back to back, and each pointer marks the start of its part:
    // with 2 auxiliary outputs the second pointer lies kFeedbackBlockFrames floats after the
    // first. The pointers are set anew each time because assign may move the storage.
    mFeedbackStorage.assign(static_cast<size_t>(feedbackCount) * kFeedbackBlockFrames, 0.0f);
    mFeedbackPointers.resize(feedbackCount);
    for (uint32_t c = 0; c < feedbackCount; ++c)
        mFeedbackPointers[c] = mFeedbackStorage.data() + static_cast<size_t>(c) * kFeedbackBlockFrames;

    // Generations 0 and 1, legacy processors among them, leave the rebufferizer unconfigured.
    if (generation >= 2)
        rebufferizer.Configure(mInfo, idOffset);
    mInitialized = true;
    return true;
}

// ---- Set-up -----------------------------------------------------------------------------------

bool PlugInHandler::SetUpProcessing(float& sampleRate)
{
    CLog& log = CLog::GetInstance();
    if (!mInitialized || mProcessor == nullptr)
    {
        log.Log("init", CLog::kError, "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    const int32_t generation = mInfo.mVersion;
    if (generation >= 2)
    {
        auto* v2 = static_cast<Processor::IProcessor_V2*>(mProcessor.get());
        const uint32_t blockSize = v2->GetInternalBlockSize(sampleRate);
        if (generation >= 4 && generation <= 9)
        {
            // The block size goes into the handler's record first, so that the copy below carries
            // it to the processor with the other fields.
            mInfo.mBlockSize = static_cast<int32_t>(blockSize);
            const auto* fields = static_cast<const Processor::Info*>(&mInfo);
            // Writes back the same number of bytes that Init read for this generation; more would
            // run over what follows the record.
            if (generation == 4)
                std::memcpy(static_cast<void*>(&mProcessor->mInfoGen4), fields, kInfoGen4Bytes);
            else if (generation == 5)
                std::memcpy(static_cast<void*>(&mProcessor->mInfoGen5), fields, kInfoV4FieldBytes);
            else
            {
                Processor::Info_V5* target =
                    generation == 9 ? static_cast<Processor::IProcessor_V9*>(mProcessor.get())->GetInfoRecordV6()
                                    : static_cast<Processor::IProcessor_V6*>(mProcessor.get())->GetInfoRecord();
                // The processor may return no record, and then there is nothing to update.
                if (target != nullptr)
                {
                    std::memcpy(static_cast<void*>(static_cast<Processor::Info*>(target)), fields, kInfoV4FieldBytes);
                    target->mNbMidiOutputPorts = mInfo.mNbMidiOutputPorts;
                    if (generation == 9)
                    {
                        // The downcast holds because for generation 9 the pointer came from
                        // GetInfoRecordV6.
                        auto* v6 = static_cast<Processor::Info_V6*>(target);
                        v6->mMinSampleRate = mInfo.mMinSampleRate;
                        v6->mMaxSampleRate = mInfo.mMaxSampleRate;
                    }
                }
            }
        }
        // The limit itself is already too large. A refused size leaves the rebufferizer as it was,
        // and the processor does not get the new rate.
        if (blockSize >= kMaxBlockSize)
        {
            log.Log(kProcess, CLog::kError, "New buffer size (", blockSize, ") is bigger than max allowed (",
                    kMaxBlockSize, ")");
            return false;
        }
        mRebufferizer.SetInternalBlockSize(blockSize);
        log.Log(kProcess, CLog::kNotice, "Changed rebufferized buffer size to ", blockSize, " samples");
    }
    log.Log(kProcess, CLog::kNotice, "SetUpProcessing to audio engine, samplerate=", sampleRate);
    // Passed by address, so a rate that the processor adjusts reaches the caller.
    return mProcessor->SetSampleRate(&sampleRate);
}

bool PlugInHandler::SetRebufferizing(Rebufferizer::RebufferingSettings settings)
{
    // Too large a block is stored with rebuffering switched off, so the previous settings do not
    // stay in force. The size is not checked when rebuffering is off anyway.
    if (settings.enabled && settings.blockSize >= kMaxBlockSize)
    {
        mRebufferizer.SetRebufferingSettings({settings.blockSize, false});
        return false;
    }
    mRebufferizer.SetRebufferingSettings(settings);
    if (settings.enabled)
        mRebufferizer.ResetBufferedFrames();
    return true;
}

void PlugInHandler::ResetRebufferizer()
{
    mRebufferizer.Reset();
}

bool PlugInHandler::Terminate()
{
    return TerminateHandler();
}

// Fails when called before Initialize or a second time.
bool PlugInHandler::TerminateHandler()
{
    if (!mInitialized)
    {
        CLog::GetInstance().Log(kProcess, CLog::kError, "ERROR : Handler is not initialized, always call initialize first");
        return false;
    }
    // If the processor refuses, the maps and the flag stay, so termination can be tried again, at
    // the latest by the destructor. A missing processor counts as terminated.
    if (mProcessor != nullptr && !mProcessor->Terminate())
        return false;
    mParamInfoMap.clear();
    mNameIndex.clear();
    mInitialized = false;
    return true;
}

// ---- Value forwarding -------------------------------------------------------------------------

bool PlugInHandler::SetProcessorParamValue(const ParamDescriptor& descriptor, float value)
{
    if (!IsReady())
        return false;
    return mProcessor->SetParamValue(static_cast<uint32_t>(descriptor.mProcessorParamIndex), value);
}

bool PlugInHandler::GetProcessorParamValue(uint32_t id, float& destination)
{
    return IsReady() && mProcessor->GetParamValue(id, &destination);
}

bool PlugInHandler::SetProcessorParamData(uint32_t id, const void* data, uint32_t size)
{
    // The processor gets the address of this function's copy, so a size it writes does not reach
    // the caller.
    return IsReady() && mProcessor->SetParamData(id, data, &size);
}

bool PlugInHandler::GetProcessorParamData(uint32_t id, void* destination, uint32_t& size)
{
    return IsReady() && mProcessor->GetParamData(id, destination, &size);
}

bool PlugInHandler::ApplyParameterPacket(const ParamPacket& packet)
{
    if (!IsReady())
        return false;
    mProcessor->SetParamValue(packet.index, packet.value);
    // Tells the caller whether this parameter starts a transition; the processor's own answer is
    // not reported.
    return mTriggerTransitionIds.count(packet.index) != 0;
}

const Processor::Info_V6& PlugInHandler::GetInfo() const
{
    return mInfo;
}

const PlugInHandler::ParamInfoMap& PlugInHandler::GetParamInfoMap(int32_t) const
{
    return mParamInfoMap;
}

// From here to EnablePreProcessor and its neighbours, the calls that concern a pre-processor do
// nothing or answer "none", so a caller can treat a slot without one like any other.
bool PlugInHandler::ProcessPreProcessor(CorvaneProcessData&)
{
    return false;
}

bool PlugInHandler::IsPreProcessorParam(uint32_t) const
{
    return false;
}

std::optional<uint32_t> PlugInHandler::FindPreProcessorParamId(std::string_view) const
{
    return std::nullopt;
}

void PlugInHandler::LinkParamIds(uint32_t preId, uint32_t mainId)
{
    // Linking the same pre-processor id again replaces its former partner.
    mLinkedIds[preId] = mainId;
}

const PlugInHandler::LinkedParamIds& PlugInHandler::GetLinkedParamIds() const
{
    return mLinkedIds;
}

bool PlugInHandler::HasPreProcessor() const
{
    return false;
}

uint32_t PlugInHandler::GetParamValueCount(uint32_t) const
{
    return 0;
}

void PlugInHandler::SetPreProcessorHandler(PrePlugInHandler*) {}
void PlugInHandler::EnablePreProcessor(bool) {}
void PlugInHandler::AddSendDuringTransitionParam(uint32_t) {}

void PlugInHandler::AddTriggerTransitionParam(uint32_t id)
{
    mTriggerTransitionIds.insert(id);
}

// ---- Lookups and conversions -------------------------------------------------------------------

std::optional<uint32_t> PlugInHandler::FindInIndex(const NameIndex& index, std::string_view name)
{
    const auto found = index.find(name);
    if (found == index.end())
        return std::nullopt;
    return found->second;
}

uint32_t PlugInHandler::ValueCountIn(const ParamInfoMap& map, bool allContinuous, uint32_t id)
{
    // With no stepped parameter in the map the answer is 0 for any id, so the lookup is spared. An
    // unknown id gives 0 as well, which reads as continuous.
    if (allContinuous)
        return 0;
    const auto found = map.find(id);
    return found == map.end() ? 0 : static_cast<uint32_t>(found->second.valueCount);
}

std::optional<uint32_t> PlugInHandler::FindParamId(std::string_view name) const
{
    return FindInIndex(mNameIndex, name);
}

uint32_t PlugInHandler::GetOwnParamValueCount(uint32_t id) const
{
    return ValueCountIn(mParamInfoMap, mAllContinuous, id);
}

uint32_t PlugInHandler::GetConversionSetting(uint32_t id) const
{
    // Both calls are virtual or lead to the slot's own map: a slot with a pre-processor answers
    // for the higher ids through its shared handler.
    return IsPreProcessorParam(id) ? GetParamValueCount(id) : GetOwnParamValueCount(id);
}

// Builds the packet that ApplyParameterPacket later delivers. On false only the index and the
// reserved field have been written, so the packet must not be sent.
bool PlugInHandler::CreateParameterPacket(const ParamDescriptor& descriptor, float normalised,
                                          ParamPacket& packet) const
{
    packet.index = static_cast<uint32_t>(descriptor.mProcessorParamIndex);
    packet.reserved = 0;
    if (!mInitialized)
    {
        AUDIO_THREAD_LOG("internal", CLog::kError, " The Pluginhandler is not initialized ",
                         ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, " [", __func__, "] ");
        return false;
    }
    // The map follows the descriptor's transmission, so an id meant for the pre-processor is
    // looked up among that processor's parameters.
    const ParamInfoMap& map = GetParamInfoMap(descriptor.mTransmission);
    const auto found = map.find(packet.index);
    if (found == map.end())
    {
        AUDIO_THREAD_LOG("internal", CLog::kError, "processor param id ", packet.index, " (", descriptor.mName.c_str(),
                         ") not found on audio engine (map size is ", map.size(), ") '", mName.c_str(), "'");
        return false;
    }
    if (found->second.name[0] == '\0')
    {
        AUDIO_THREAD_LOG("process", CLog::kError, "error paramid unknown");
        return false;
    }
    float value = normalised;
    // A failed mapping does not stop the packet: the normalised value is sent as it came.
    if (!ScaleParamValueToIProcessor(descriptor, normalised, static_cast<uint32_t>(found->second.valueCount), value))
    {
        AUDIO_THREAD_LOG("parameters", CLog::kError, "couldnot map");
        value = normalised;
    }
    packet.value = value;
    return true;
}

// Turns a normalised value into an item position, that into a processor step, and the step back
// into the range 0 to 1. With 4 items, processor values 0, 2, 5, 7 and a value count of 8, an
// input of 0.5 gives floor(4 * 0.5) = 2, step 5 and the result 5 / 7 = 0.714.
bool PlugInHandler::ScaleParamValueToIProcessor(const ParamDescriptor& descriptor, float value, uint32_t valueCount,
                                                float& result)
{
    result = value;
    if (!descriptor.mDiscrete)
        return true;
    const ItemList& items = descriptor.GetItemList();
    const auto itemCount = static_cast<uint32_t>(items.texts.size());
    uint32_t position = 0;
    if (itemCount != 0)
    {
        const double scaled = std::floor(static_cast<double>(itemCount) * static_cast<double>(value));
        // The upper clamp is for an input of 1.0: floor(4 * 1.0) is 4, one past the last position
        // 3.
        position = scaled <= 0.0 ? 0u : static_cast<uint32_t>(std::min<double>(scaled, itemCount - 1));
    }
    if (!items.automaticValues)
    {
        // The list of processor values may be shorter than the list of texts.
        if (position >= items.processorValues.size())
        {
            AUDIO_THREAD_LOG("parameters", CLog::kError, "wrong value to map", "\n[LOG] ## desc_value_mapped = ",
                             position, "\n[LOG] ## processor_values_size = ", items.processorValues.size());
            return false;
        }
        // A negative entry becomes a very large unsigned number and is then caught by the range
        // test below.
        position = static_cast<uint32_t>(items.processorValues[position]);
    }
    // A processor that declares no value count is taken to have one step per item.
    const uint32_t count = valueCount != 0 ? valueCount : itemCount;
    if (position < count)
    {
        // A single step would divide by 0, so it maps to 0.
        result = count - 1 == 0 ? 0.0f : static_cast<float>(position) / static_cast<float>(count - 1);
        return true;
    }
    AUDIO_THREAD_LOG("parameters", CLog::kError, ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, " [",
                     __func__, "] ", "wrong value to map", "\n[LOG] ## desc.mName = ", descriptor.mName.c_str(),
                     "\n[LOG] ## desc_value_mapped = ", position, "\n[LOG] ## inProcessorValueNb = ", count);
    return false;
}

// The way back from ScaleParamValueToIProcessor: with the same 4 items and 8 steps, 0.714 gives
// floor(8 * 0.714) = 5, found at position 2, and the result is 2 / 3 = 0.667. Fed in again, that
// gives floor(4 * 0.667) = 2, the same item.
float PlugInHandler::ScaleIProcessorValueToParam(const ParamDescriptor& descriptor, float value, uint32_t valueCount)
{
    if (!descriptor.mDiscrete)
        return value;
    const ItemList& items = descriptor.GetItemList();
    const auto itemCount = static_cast<uint32_t>(items.texts.size());
    const uint32_t count = valueCount != 0 ? valueCount : itemCount;
    uint32_t processorIndex = 0;
    if (count != 0)
    {
        // Multiplies by the count and not by count - 1, so that a step divided by count - 1 lands
        // a little above its own number, and rounding errors do not push floor to the step below.
        const double scaled = std::floor(static_cast<double>(count) * static_cast<double>(value));
        processorIndex = scaled <= 0.0 ? 0u : static_cast<uint32_t>(std::min<double>(scaled, count - 1));
    }
    // The first match wins when two items share a processor value. Negative entries are passed
    // over, since the cast would make them large steps.
    for (size_t i = 0; i < items.processorValues.size(); ++i)
        if (items.processorValues[i] >= 0 && static_cast<uint32_t>(items.processorValues[i]) == processorIndex)
            return itemCount - 1 == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(itemCount - 1);
    AUDIO_THREAD_LOG("parameters", CLog::kError, ::Corvane::LogDetail::BaseName(__FILE__), ":", __LINE__, " [",
                     __func__, "] ", "wrong value to map", "\n[LOG] ## inDesc.mName = ", descriptor.mName.c_str(),
                     "\n[LOG] ## processor_values_size = ", items.processorValues.size(),
                     "\n[LOG] ## processor_int = ", processorIndex, "\n[LOG] ## inProcessorValueNb = ", valueCount);
    // A step that no item stands for falls back to the first position.
    return 0.0f;
}

// ---- Asynchronous loading ------------------------------------------------------------------------

bool PlugInHandler::CheckAsyncLoad()
{
    // IsLoading exists from generation 7 on; the cast below would be wrong for an older processor.
    if (mInfo.mVersion < 7 || !IsReady())
        return false;
    const bool loading = static_cast<Processor::IProcessor_V7*>(mProcessor.get())->IsLoading();
    // Acts on a change only: the start of a load takes the time, its end computes the duration.
    if (loading != mLastLoading)
    {
        if (loading)
            mLoadingStart = std::chrono::steady_clock::now();
        else
        {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - mLoadingStart)
                                     .count();
            AUDIO_THREAD_LOG("timing", CLog::kNotice, mName.c_str(), ": async load duration: ", elapsed, " ms.");
            // Only left in an atomic here; FlushPerformanceMeasures hands it on, on its own
            // caller's thread. A second load that ends before the flush replaces the first
            // duration.
            if (mPerformance != nullptr)
                mUnreportedLoadMs.store(elapsed, std::memory_order_release);
        }
    }
    mLastLoading = loading;
    return loading;
}

void PlugInHandler::FlushPerformanceMeasures()
{
    // Taking the value and putting -1 in its place is one step, so a duration is reported once and
    // none is lost in between. A load of 0 ms is a valid measure, hence the test for >= 0.
    const int64_t elapsed = mUnreportedLoadMs.exchange(-1, std::memory_order_acq_rel);
    if (elapsed >= 0 && mPerformance != nullptr)
        mPerformance->SetNamedValue(mName + ": async load duration", "ms", static_cast<float>(elapsed));
}

} // namespace Corvane::WrapperLib
