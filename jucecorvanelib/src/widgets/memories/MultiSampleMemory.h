#pragma once
// A non-visual element of the GUI that keeps decoded samples for the sample viewers: one slot
// per "sample-path-N" data parameter; a new path loads the file (through libsndfile), and the
// viewers listening to the slot are told. Built in the shared components, found by
// "memory-index". Message thread only; files are read synchronously.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"

#include "libsndfile/include/sndfile_wrapper.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class IMessagePopup;
class SShared;
class SmartComponent;
class UIBuilder;
} // namespace DeclarativeUI

/// One decoded sample: 0 channels is empty.
struct SampleRecord
{
    std::int32_t mChannels = 0;
    float mSampleRate = 44100.0f;
    std::uint64_t mLength = 0;
    std::vector<float> mLeft;  ///< left, or mono
    std::vector<float> mRight; ///< stereo only
};

class MultiSampleMemory : public DeclarativeUI::IViewControlled, public DeclarativeUI::Signals
{
public:
    /// The listened slot that stands for every slot.
    static constexpr std::uint64_t kAllSlots = ~std::uint64_t{0};
    /// An index past every memory's slots: a viewer given it registers nowhere and shows no sample.
    static constexpr std::uint64_t kNoSlot = kAllSlots - 1;
    static constexpr const char* kSlotPrefix = "sample-path-";

    /// What a sample viewer implements to follow a slot.
    class Listener
    {
    public:
        virtual ~Listener();
        virtual void SampleChanged(std::uint64_t slot) = 0;
        /// The memory is going away (once per slot set the listener is in); the link is cleared after the last.
        virtual void MemoryDeleted() = 0;

        std::uint64_t mListenedSlot = kAllSlots;
        MultiSampleMemory* mMemory = nullptr;
    };

    /// `slotIds` holds the slots' data parameters. Throws CException when one is not data.
    MultiSampleMemory(DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::int32_t>& ids,
                      std::vector<std::int32_t> slotIds, DeclarativeUI::SmartComponent* root);
    ~MultiSampleMemory() override;

    /// "multi_sample_memory". Throws CException.
    static std::unique_ptr<MultiSampleMemory> Create(const XmlNode* element, DeclarativeUI::SShared& shared);
    /// The viewer's required "listen-slot": "all" or an expression over the builder's constants.
    static std::uint64_t GetListenSlot(const XmlNode* viewer, DeclarativeUI::SShared& shared);

    void AddListener(Listener* listener, std::uint64_t slot);
    void RemoveListener(Listener* listener, std::uint64_t slot);

    virtual const SampleRecord* GetSample(std::uint64_t slot) const;
    virtual bool IsSlotEmpty(std::uint64_t slot) const;
    std::string GetSamplePath(std::uint64_t slot) const;
    /// Decodes `path` into the slot; a failure shows its error in the "MessagePopup".
    virtual bool LoadSample(std::uint64_t slot, const std::string& path);
    virtual bool ClearSample(std::uint64_t slot);
    /// Decodes a file: false with the error text, the record left as it was, on failure.
    bool LoadSampleFile(const std::string& path, SampleRecord& record, std::string& error);
    static SampleRecord MakeEmptySample() { return {}; }

    /// A slot's path changed: load or clear, tell the listeners, emit "HasSampleInSlot".
    void UpdateViewFromModel(std::int32_t paramId) override;

    const std::string& GetName() const noexcept { return mName; }
    std::int32_t GetMemoryIndex() const noexcept { return mMemoryIndex; }
    std::uint64_t GetSlotCount() const noexcept { return mSlotCount; }
    std::uint64_t GetMaxDuration() const noexcept { return mMaxDuration; }
    /// Test seam: the libsndfile the files are read with.
    void SetReaderLibrary(const std::string& libraryPath);
    /// Opens `path` with `reader`, true when it opened; what it throws is the load's error.
    using FileOpener = std::function<bool(SndfileWrapper& reader, const std::string& path)>;
    /// Test seam: how LoadSampleFile opens its files; empty (the default) is the reader's Open.
    void SetFileOpener(FileOpener opener) { mOpenFile = std::move(opener); }

protected:
    /// Keeps "title", "memory-index" and "max-duration" as the factory read them.
    void SetAttributes(std::string name, std::int32_t memoryIndex, std::uint64_t maxDuration);
    /// The slot of a path parameter, or kAllSlots.
    std::uint64_t SlotOf(std::int32_t paramId) const;
    void TellListeners(std::uint64_t slot);
    void ShowError(const std::string& text);

    std::string mName;
    std::int32_t mMemoryIndex = 0;
    std::uint64_t mMaxDuration = 0;
    std::uint64_t mMinDuration = 1;
    std::uint64_t mSlotCount = 0;
    std::vector<std::set<Listener*>> mListeners;
    std::vector<SampleRecord> mSamples;
    std::vector<std::string> mPaths;
    std::vector<std::int32_t> mPathParamIds;
    std::unique_ptr<SndfileWrapper> mReader;
    FileOpener mOpenFile;
    DeclarativeUI::SmartComponent* mRoot; ///< not owned
    DeclarativeUI::IMessagePopup* mMessagePopup = nullptr;
    bool mMessagePopupSearched = false; ///< the popup is looked for once, a miss remembered too
    bool mTearingDown = false; ///< set while the destructor tells the listeners
    boost::signals2::signal<void(int, int)> mHasSampleInSlot;
};

/// The shared-component rows "multi_sample_memory" and "swappable_sample_memory".
void AddMemoriesWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
