/*
 * Loads audio files into numbered sample slots, each driven by a text parameter that holds a file
 * path, and tells registered listeners when a slot changes. The creators read the slot parameters
 * from an XML node and build the memory. From then on a parameter change enters
 * UpdateViewFromModel, which maps the id to a slot, loads or clears the record, notifies listeners
 * and emits the HasSampleInSlot signal. The swappable variant adds a selection parameter and
 * answers just for the selected slot, reloading from the remembered paths when the selection
 * moves. Listeners and memory hold raw pointers to each other, so both destructors undo the link.
 */
#include "jucecorvanelib/src/widgets/memories/MultiSampleMemory.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/memories/SwappableSampleMemory.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/math/mapping/PotardMapper.h"

#include <algorithm>
#include <array>
#include <climits>
#include <exception>

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kLocation = "jucecorvanelib/src/widgets/MultiSampleMemory";
constexpr const char* kSwappableLocation = "jucecorvanelib/src/widgets/SwappableSampleMemory";

/// The slot parameters: each "sample-path-N" in declared order, N counting from 1 without gaps.
std::vector<std::int32_t> CollectSlots(const DeclarativeUI::ParametersAttributes& parameters)
{
    std::vector<std::int32_t> slots;
    // Names and ids are parallel arrays, and stopping at the shorter one keeps both lookups in
    // range.
    for (std::size_t i = 0; i < parameters.mParamNames.size() && i < parameters.mParamIds.size(); ++i)
    {
        // The expected number grows only when a slot is found, so slots[k] is the id of slot
        // parameter k + 1. With the names declared in the order 2, 1, 3, number 2 is skipped while
        // 1 is expected, 1 is taken, and 3 is skipped while 2 is expected, which leaves one slot.
        if (parameters.mParamNames[i] == MultiSampleMemory::kSlotPrefix + std::to_string(slots.size() + 1))
        {
            slots.push_back(parameters.mParamIds[i]);
        }
    }
    return slots;
}

/// Reads the open mono or stereo file's first frames (all, or at most `maxMilliseconds` of them
/// when not 0) and keeps those that could be read: a file that ends early gives fewer frames.
/// False, reading nothing, for a header claiming more than SndfileWrapper::kMaxFrames.
bool ReadAvailableFrames(SndfileWrapper& reader, std::vector<float>& left, std::vector<float>& right,
                         std::uint64_t maxMilliseconds)
{
    const SF_INFO& info = reader.info;
    // Both values are cast to unsigned below, where a negative one would turn into a huge count.
    if (info.frames < 0 || info.samplerate < 0)
    {
        return false;
    }
    std::uint64_t count = static_cast<std::uint64_t>(info.frames);
    if (maxMilliseconds != 0)
    {
        // Multiplying before dividing keeps the precision of short limits: 44100 Hz and 500 ms
        // give 44100 * 500 / 1000 = 22050 frames. A file shorter than that keeps its own count.
        count = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(info.samplerate) * maxMilliseconds / 1000);
    }
    // The limit applies to the count after the duration cut and before any allocation, so a very
    // long file can still pass when the maximum duration is short.
    if (count > SndfileWrapper::kMaxFrames)
    {
        return false;
    }
    const bool stereo = info.channels == 2;
    left.resize(count);
    right.resize(stereo ? count : 0);
    // Room for 512 frames of two interleaved channels. The caller must let through nothing but
    // mono and stereo files, since a frame with more channels would not fit.
    std::array<float, 2 * 512> chunk{};
    std::uint64_t done = 0;
    while (done < count)
    {
        const std::uint64_t wanted = std::min<std::uint64_t>(count - done, 512);
        // Clamping to the wanted count keeps the copy below inside the chunk and inside the output
        // vectors, whatever the reader returns.
        const std::int64_t read =
            std::min<std::int64_t>(reader.ReadFrames(chunk.data(), wanted), static_cast<std::int64_t>(wanted));
        if (read <= 0)
        {
            // An early end or a read error is not a failure here: what was read so far is kept and
            // the vectors are trimmed to it after the loop.
            break;
        }
        for (std::int64_t i = 0; i < read; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            // Stereo frames are interleaved, so frame 3 has its left value at index 6 and its
            // right value at index 7; in a mono file it is simply index 3.
            left[done + at] = chunk[stereo ? 2 * at : at];
            if (stereo)
            {
                right[done + at] = chunk[2 * at + 1];
            }
        }
        done += static_cast<std::uint64_t>(read);
    }
    // The vectors were sized for the announced count; cutting them to the frames really read makes
    // left.size() the true frame count, which LoadSampleFile relies on.
    left.resize(done);
    right.resize(stereo ? done : 0);
    return true;
}

/// The node's attributes, its parameters and its slots.
struct SlotParameters
{
    std::string mName;
    std::int32_t mMemoryIndex = 0;
    // In milliseconds; 0 means the whole file is read.
    std::uint64_t mMaxDuration = 0;
    DeclarativeUI::ParametersAttributes mParameters;
    // Parameter ids picked out of mParameters, where the position in this list is the slot index.
    std::vector<std::int32_t> mSlots;
};

/// Reads "title", the parameters, "memory-index" and "max-duration", in that order, then collects
/// the slots; no slot throws `noSlotText` from `location`.
SlotParameters ReadSlotParameters(const XmlNode* element, DeclarativeUI::SShared& shared, const char* noSlotText,
                                  const char* location)
{
    const XmlNode* style = shared.GetStyleNode(element);
    SlotParameters read;
    // The name has to be read first, because the parameter lookup and the check of the memory
    // index both take it.
    read.mName = shared.GetRequiredAttribute("title", element, style, "");
    read.mParameters = DeclarativeUI::GetParametersAttributes(element, read.mName, shared, "param");
    shared.GetRequiredAttribute("memory-index", element, style, read.mName);
    read.mMemoryIndex = XMLUtils::GetAttributeInt("memory-index", element, style, 0, shared.mDoubleConstants, INT_MAX);
    read.mMaxDuration = XMLUtils::GetAttributeUInt64("max-duration", element, style, 0, shared.mDoubleConstants, 60000);
    read.mSlots = CollectSlots(read.mParameters);
    if (read.mSlots.empty())
    {
        throw CException(noSlotText, location, __LINE__);
    }
    return read;
}
} // namespace

// Unregisters from the memory if it still exists; the memory's destructor sets mMemory to null
// after its last notice. In normal use mListenedSlot must still be the slot the listener was
// registered with, or a dangling pointer stays behind in another set.
MultiSampleMemory::Listener::~Listener()
{
    // While the memory goes away, a listener deleted from MemoryDeleted() leaves every set it is in, so the
    // memory's walk over its sets never reaches it again.
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mMemory->mTearingDown ? kAllSlots : mListenedSlot);
}

// The ids are the parameters this object follows, while slotIds are those that stand for slots.
// Members are initialised in the order the class declares them, not in the order of this list, so
// mPathParamIds, which moves slotIds away, must be declared after the members sized from it.
MultiSampleMemory::MultiSampleMemory(DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::int32_t>& ids, std::vector<std::int32_t> slotIds,
                                     DeclarativeUI::SmartComponent* root)
    : IViewControlled(generator, ids, nullptr), mSlotCount(slotIds.size()), mListeners(slotIds.size()),
      mSamples(slotIds.size()), mPaths(slotIds.size()), mPathParamIds(std::move(slotIds)),
      mReader(std::make_unique<SndfileWrapper>()), mRoot(root)
{
    // UpdateViewFromModel reads these parameters as text, so a parameter of another kind is
    // refused at construction.
    for (const std::int32_t id : mPathParamIds)
        if (!GetParameterController(id).IsData())
            throw CException("MultiSampleMemory : sample path parameters should all be data.", kLocation,
                             __LINE__);
    RegisterSignal("HasSampleInSlot", &mHasSampleInSlot);
}

MultiSampleMemory::~MultiSampleMemory()
{
    // Each listener is told once per set it is in. The sets are walked as they are, not copied: one that deletes
    // itself while told has left them all by then. Its link is cleared once it has been told for its last set.
    mTearingDown = true;
    for (std::size_t s = 0; s < mListeners.size(); ++s)
        while (!mListeners[s].empty())
        {
            Listener* listener = *mListeners[s].begin();
            listener->MemoryDeleted();
            // Nothing erased means the listener left the set during MemoryDeleted() and may have
            // been destroyed, so the pointer must not be followed any more.
            if (mListeners[s].erase(listener) == 0)
                continue;
            // Sets up to this one need no search, as the walk has emptied the earlier ones and the
            // listener has just left this one. A listener in sets 0 and 2 keeps its link after set
            // 0 and loses it after set 2.
            const bool inLaterSet = std::any_of(mListeners.begin() + static_cast<std::ptrdiff_t>(s) + 1,
                                                mListeners.end(), [listener](const std::set<Listener*>& later)
                                                { return later.count(listener) != 0; });
            if (!inLaterSet)
                listener->mMemory = nullptr;
        }
}

// Must run before the first load for maxDuration to count, since LoadSampleFile reads mMaxDuration
// each time it opens a file. Samples already loaded are not cut again.
void MultiSampleMemory::SetAttributes(std::string name, std::int32_t memoryIndex, std::uint64_t maxDuration)
{
    mName = std::move(name);
    mMemoryIndex = memoryIndex;
    mMaxDuration = maxDuration;
}

std::unique_ptr<MultiSampleMemory> MultiSampleMemory::Create(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const SlotParameters read =
        ReadSlotParameters(element, shared,
                           "MultiSampleMemory : multi_sample_memory must declare at least one sample with a "
                           "multiple_params titled sample-path-N.",
                           kLocation);
    // The same list serves as followed parameters and as slots, because this memory has no other
    // parameter to react to.
    auto memory = std::make_unique<MultiSampleMemory>(shared.mParameterControllerGenerator, read.mSlots, read.mSlots,
                                                      shared.mRootComponent);
    memory->SetAttributes(read.mName, read.mMemoryIndex, read.mMaxDuration);
    return memory;
}

// Turns the viewer's attribute into a slot index, with "all" tested first because it is a keyword
// and not an expression. The index is not compared with a slot count here; AddListener ignores one
// that is too large.
std::uint64_t MultiSampleMemory::GetListenSlot(const XmlNode* viewer, DeclarativeUI::SShared& shared)
{
    const std::string text = shared.GetRequiredAttribute("listen-slot", viewer, shared.GetStyleNode(viewer), "");
    if (text == "all")
        return kAllSlots;
    const double value = ArithmeticExpression::Evaluate(text, shared.mDoubleConstants);
    // 2^64: the first value an unsigned 64-bit index cannot hold. NaN fails both comparisons.
    if (!(value >= 0.0 && value < 18446744073709551616.0))
    {
        CLOG("gui", CLog::kError, "MultiSampleMemory : listen-slot \"", text,
             "\" is no slot index; listening to no slot.");
        return kNoSlot;
    }
    // The conversion drops the fraction, so an expression worth 2.7 means slot 2.
    return static_cast<std::uint64_t>(value);
}

void MultiSampleMemory::SetReaderLibrary(const std::string& libraryPath)
{
    mReader = std::make_unique<SndfileWrapper>(libraryPath);
}

// Registering twice in the same slot has no effect, since the listeners are kept in sets, and a
// slot out of range is ignored. The listener's own mMemory and mListenedSlot are not set here, yet
// its destructor and TellListeners depend on them, so they must agree with this registration.
void MultiSampleMemory::AddListener(Listener* listener, std::uint64_t slot)
{
    if (listener == nullptr)
        return;
    if (slot == kAllSlots)
    {
        for (std::set<Listener*>& listeners : mListeners)
        {
            listeners.insert(listener);
        }
    }
    else if (slot < mSlotCount)
    {
        mListeners[slot].insert(listener);
    }
}

void MultiSampleMemory::RemoveListener(Listener* listener, std::uint64_t slot)
{
    if (slot == kAllSlots)
    {
        for (std::set<Listener*>& listeners : mListeners)
        {
            listeners.erase(listener);
        }
    }
    else if (slot < mSlotCount)
    {
        mListeners[slot].erase(listener);
    }
}

// The pointer leads into mSamples, so the memory keeps ownership and a later load or clear changes
// the record behind it. A slot out of range gives null.
const SampleRecord* MultiSampleMemory::GetSample(std::uint64_t slot) const
{
    return slot < mSlotCount ? &mSamples[slot] : nullptr;
}

// A channel count of 0 marks an empty record. A slot out of range gives false, so false alone does
// not prove that a sample exists.
bool MultiSampleMemory::IsSlotEmpty(std::uint64_t slot) const
{
    return slot < mSlotCount && mSamples[slot].mChannels == 0;
}

// This is the last path received from the parameter, even when loading it failed; calling
// LoadSample directly does not change it.
std::string MultiSampleMemory::GetSamplePath(std::uint64_t slot) const
{
    return slot < mSlotCount ? mPaths[slot] : std::string();
}

// On failure the slot keeps the record it had, because LoadSampleFile assigns it on success alone.
// A failure without a text shows no popup.
bool MultiSampleMemory::LoadSample(std::uint64_t slot, const std::string& path)
{
    if (slot >= mSlotCount)
        return false;
    std::string error;
    const bool loaded = LoadSampleFile(path, mSamples[slot], error);
    if (!loaded && !error.empty())
        ShowError(error);
    return loaded;
}

// Returns true even if the slot was already empty; UpdateViewFromModel avoids needless notices by
// checking the old path first.
bool MultiSampleMemory::ClearSample(std::uint64_t slot)
{
    if (slot >= mSlotCount)
        return false;
    mSamples[slot] = MakeEmptySample();
    return true;
}

void MultiSampleMemory::ShowError(const std::string& text)
{
    // The popup is looked for once; a memory built without one drops its errors from then on.
    if (!mMessagePopupSearched)
    {
        mMessagePopupSearched = true;
        if (mRoot != nullptr)
        {
            // The cast gives null both when no such child exists and when it is of another type;
            // in either case the error is dropped.
            mMessagePopup = dynamic_cast<DeclarativeUI::IMessagePopup*>(mRoot->GetChild("MessagePopup", true));
        }
    }
    if (mMessagePopup != nullptr)
    {
        DeclarativeUI::ShowErrorInSharedPopup(mMessagePopup, mRoot, text);
    }
}

// Returns true only after replacing the record as a whole; otherwise the record is untouched.
// Exceptions from opening, reading or allocating are turned into the error text and do not reach
// the caller.
bool MultiSampleMemory::LoadSampleFile(const std::string& path, SampleRecord& record, std::string& error)
{
    bool result = false;
    try
    {
        // When mOpenFile is set it replaces the reader's own Open, and it must leave its result in
        // the same reader, whose handle and info are used below.
        const bool opened = mOpenFile ? mOpenFile(*mReader, path) : mReader->Open(path);
        if (!opened || mReader->handle == nullptr || mReader->info.frames <= 0)
        {
            error = "An error occured when trying to load the sample " + path +
                    ". The file may be missing or is not a valid audio file.";
        }
        else
        {
            const int channels = mReader->info.channels;
            const auto rate = static_cast<float>(mReader->info.samplerate);
            std::vector<float> left;
            std::vector<float> right;
            // Other channel counts skip the reading, which handles one or two channels, and never
            // produce a record.
            const bool read =
                (channels != 1 && channels != 2) || ReadAvailableFrames(*mReader, left, right, mMaxDuration);
            if (!read)
            {
                error = "An error occured when trying to load the sample " + path +
                        ". The file may be missing or is not a valid audio file.";
            }
            else
            {
                const std::uint64_t frames = left.size();
                // The length is measured on the frames kept after the maximum duration was
                // applied, not on the length of the file. 22050 frames at 44100 Hz give about
                // 499.99997 ms.
                const double duration = static_cast<double>(frames) * 999.99994 / static_cast<double>(rate);
                if (static_cast<double>(mMinDuration) <= duration)
                {
                    if (channels == 1 || channels == 2)
                    {
                        // The frame count was taken earlier because the vectors are moved from
                        // here.
                        record = {channels, rate, frames, std::move(left), channels == 2 ? std::move(right)
                                                                                          : std::vector<float>{}};
                        result = true;
                    }
                }
                else
                {
                    error = path + " length is less than " + std::to_string(mMinDuration) + "ms.";
                }
            }
        }
    }
    catch (const std::exception& e)
    {
        error = "The following error occured when trying to load the sample " + path + ": " + e.what();
    }
    catch (...)
    {
        error = "An unknown error occured when trying to load the sample " + path +
                ". It is possible that you are trying to load a file too heavy for your system.";
    }
    // Reached after success, failure and caught exceptions alike, so the shared reader is closed
    // before the next load.
    mReader->Close();
    return result;
}

// Returns kAllSlots as "not a slot parameter", which callers must test before using the result as
// an index. If an id occurs twice, the first slot wins.
std::uint64_t MultiSampleMemory::SlotOf(std::int32_t paramId) const
{
    for (std::uint64_t slot = 0; slot < mSlotCount; ++slot)
        if (mPathParamIds[slot] == paramId)
            return slot;
    return kAllSlots;
}

void MultiSampleMemory::TellListeners(std::uint64_t slot)
{
    // The loop runs over a copy, so a listener may register or unregister during SampleChanged
    // without breaking the iteration. The slot is not checked here and must be below mSlotCount.
    // The test on mListenedSlot leaves out a listener whose own slot no longer matches this set.
    for (Listener* listener : std::set<Listener*>(mListeners[slot]))
        if (listener->mListenedSlot == slot || listener->mListenedSlot == kAllSlots)
            listener->SampleChanged(slot);
}

void MultiSampleMemory::UpdateViewFromModel(std::int32_t paramId)
{
    const std::uint64_t slot = SlotOf(paramId);
    if (slot == kAllSlots)
        return;
    const std::string path = GetParameterController(paramId).GetDataText();
    bool changed = false;
    if (!path.empty())
    {
        // Stored before loading, whatever the outcome, since the swappable memory later loads a
        // newly selected slot from this path.
        mPaths[slot] = path;
        changed = LoadSample(slot, path);
    }
    else if (!mPaths[slot].empty())
    {
        // Reached just when the slot had a path before, so repeated empty updates neither clear
        // the record again nor notify listeners.
        mPaths[slot].clear();
        changed = ClearSample(slot);
    }
    if (changed)
    {
        TellListeners(slot);
    }
    // Emitted for each update of a slot parameter, even when nothing changed, with 1 for a slot
    // holding a sample and 0 for an empty one.
    mHasSampleInSlot(static_cast<int>(slot), IsSlotEmpty(slot) ? 0 : 1);
}

// ---- the swappable memory -------------------------------------------------------------------------

SwappableSampleMemory::SwappableSampleMemory(DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<std::int32_t>& ids, std::vector<std::int32_t> slotIds,
                                             std::int32_t selectionId, DeclarativeUI::SmartComponent* root)
    : MultiSampleMemory(generator, ids, std::move(slotIds), root), mSelectionParamId(selectionId)
{
}

std::unique_ptr<SwappableSampleMemory> SwappableSampleMemory::Create(const XmlNode* element,
                                                                     DeclarativeUI::SShared& shared)
{
    const SlotParameters read =
        ReadSlotParameters(element, shared,
                           "SwappableSampleMemory : swappable_sample_memory must declare at least one sample with a "
                           "multiple_params titled sample-path-N.",
                           kSwappableLocation);
    const DeclarativeUI::ParametersAttributes& parameters = read.mParameters;
    const std::vector<std::int32_t>& slots = read.mSlots;
    // Here -1 stands for "not declared". If the name occurs more than once, the last one is used.
    std::int32_t selection = -1;
    for (std::size_t i = 0; i < parameters.mParamNames.size() && i < parameters.mParamIds.size(); ++i)
        if (parameters.mParamNames[i] == "selected-slot")
            selection = parameters.mParamIds[i];
    if (selection == -1)
        throw CException(
            "SwappableSampleMemory : swappable_sample_memory must declare a multiple_params titled "
            "selected-slot.",
            kSwappableLocation, __LINE__);
    // The selection is followed like the slots but kept out of the slot list: it would otherwise
    // count as a slot and have to pass the base constructor's check for data parameters.
    std::vector<std::int32_t> ids = slots;
    ids.push_back(selection);
    auto memory = std::make_unique<SwappableSampleMemory>(shared.mParameterControllerGenerator, ids, slots, selection,
                                                          shared.mRootComponent);
    memory->SetAttributes(read.mName, read.mMemoryIndex, read.mMaxDuration);
    return memory;
}

// Gives null for slots that are not selected, even if a path is remembered for them.
const SampleRecord* SwappableSampleMemory::GetSample(std::uint64_t slot) const
{
    return slot == mCurrentSlot ? MultiSampleMemory::GetSample(slot) : nullptr;
}

// Unlike the base class, a slot out of range counts as empty here, as does each slot that is not
// selected.
bool SwappableSampleMemory::IsSlotEmpty(std::uint64_t slot) const
{
    return slot != mCurrentSlot || MultiSampleMemory::IsSlotEmpty(slot);
}

// For a slot that is not selected this returns false without opening the file or showing an error.
// Its path stays in mPaths until the slot is selected.
bool SwappableSampleMemory::LoadSample(std::uint64_t slot, const std::string& path)
{
    return slot == mCurrentSlot && MultiSampleMemory::LoadSample(slot, path);
}

bool SwappableSampleMemory::ClearSample(std::uint64_t slot)
{
    return slot == mCurrentSlot && MultiSampleMemory::ClearSample(slot);
}

void SwappableSampleMemory::UpdateViewFromModel(std::int32_t paramId)
{
    if (paramId != mSelectionParamId)
    {
        MultiSampleMemory::UpdateViewFromModel(paramId);
        return;
    }
    // The slot is the selection's plain value: a discrete one's item, any other's value in its range.
    const DeclarativeUI::IParameterController& selection = GetParameterController(paramId);
    const float value = selection.IsDiscrete()
                            ? static_cast<float>(selection.GetItemIndex())
                            : selection.GetMapping().NormalizedToValue(selection.GetNormalizedValue());
    // The fraction is dropped, so 2.9 selects slot 2, while zero, negative values and NaN fail the
    // comparison and select slot 0.
    const auto chosen = value > 0.0f ? static_cast<std::uint64_t>(value) : std::uint64_t{0};
    // Selecting the current slot again must not reload its file, and an index past the last slot
    // leaves the selection as it was.
    if (chosen >= mSlotCount || chosen == mCurrentSlot)
        return;
    // The old slot has to be cleared before mCurrentSlot moves, because ClearSample refuses any
    // slot but the current one. For the same reason LoadSample comes after the assignment.
    ClearSample(mCurrentSlot);
    mCurrentSlot = chosen;
    if (!mPaths[chosen].empty() && LoadSample(chosen, mPaths[chosen]))
        TellListeners(chosen);
}

// ---- the rows ---------------------------------------------------------------------------------------

namespace
{
template <class Memory>
std::unique_ptr<DeclarativeUI::IViewControlled> CreateMemory(DeclarativeUI::UIBuilder& builder, const XmlNode* element)
{
    std::unique_ptr<Memory> memory = Memory::Create(element, builder.GetShared());
    // The shared list gets a raw pointer, while ownership goes to the caller through the returned
    // unique_ptr. The entry must therefore not be used after that owner destroys the memory, and
    // it has to be added before the return moves the pointer out.
    builder.GetShared().mSampleMemories.push_back({memory->GetName(), memory.get()});
    return memory;
}
} // namespace

void AddMemoriesWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    // Ties each XML element name to the creator for its class; the name must match the element
    // used in the interface description.
    builder.AddSharedComponentCreators({{"multi_sample_memory", &CreateMemory<MultiSampleMemory>},
                                        {"swappable_sample_memory", &CreateMemory<SwappableSampleMemory>}});
}

} // namespace Corvane::JuceCorvaneLib
