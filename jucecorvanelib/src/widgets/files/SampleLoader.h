#pragma once

// The button that puts a sample file into a sample parameter ("sampleloader"). Paths arrive
// through slots; a checked path is opened first and refused (with the message popup) when its
// duration lies outside "min-duration" .. "max-duration". The loader hands the path to the slot's
// samples manager, publishes the loaded file's name, writes a short name into a second parameter,
// remembers a failed load, and clears its sample when the file or folder it comes from is deleted.
// Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"

#include "libsndfile/include/sndfile_wrapper.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class IMessagePopup;
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

/// Everything of the loader but its parameter binding.
class ISampleLoader : public Button, public IMissingSampleSource::IListener
{
public:
    /// Throws CException "[SAMPLE LOADER] Unable to find samples manager" without a source.
    ISampleLoader(const std::string& name, IMissingSampleSource* source, DeclarativeUI::SShared& shared);
    ~ISampleLoader() override;

    /// Opens the file and loads it when its duration is within the limits (then true when the
    /// load succeeded); otherwise refuses it and returns false.
    virtual bool LoadSampleChecked(const std::string& path);
    /// Loads the path (empty: clears the sample).
    virtual void LoadSample(const std::string& path) = 0;
    /// Marks and logs a failed load (any status but success and the empty sample).
    virtual void OnLoadResult(std::int32_t status, const std::string& path);

    void SampleSourceDeleted(IMissingSampleSource* source) override;
    /// Follows the source's successor; a null one throws.
    void SampleSourceReplaced(IMissingSampleSource* previous, IMissingSampleSource* next) override;

    /// Fetches the "MessagePopup" when refusals are shown (throws when it is missing).
    void InitAfterAllGUILoaded() override;

    void SetDurationLimits(std::uint64_t minMs, std::uint64_t maxMs) noexcept
    {
        mMinDurationMs = minMs;
        mMaxDurationMs = maxMs;
    }
    void SetShowMessagePopup(bool show) noexcept { mShowMessagePopup = show; }
    /// "Error" after a failed load, empty after a successful one.
    const std::string& GetLoadStatus() const noexcept { return mLoadStatus; }
    IMissingSampleSource* GetSampleSource() const noexcept { return mSource; }

    /// The refusal text for a duration outside [minMs, maxMs] (empty inside).
    static std::string DurationRefusal(std::uint64_t durationMs, bool outOfRange, std::uint64_t minMs,
                                       std::uint64_t maxMs);
    /// The refusal text for `frames` at `rate` (> 0) frames a second; a count whose milliseconds
    /// would not fit in 64 bits is too long.
    static std::string FramesRefusal(std::uint64_t frames, std::uint64_t rate, std::uint64_t minMs,
                                     std::uint64_t maxMs);

protected:
    /// Shows the refusal (when popups are on); false.
    bool Refuse(const std::string& message);

    IMissingSampleSource* mSource;
    DeclarativeUI::SShared& mShared;
    boost::signals2::signal<void()> mSampleLoadedSignal;

private:
    SndfileWrapper mSampleFile;
    std::uint64_t mMaxDurationMs = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t mMinDurationMs = 0;
    DeclarativeUI::IMessagePopup* mMessagePopup = nullptr;
    bool mShowMessagePopup = true;
    std::string mLoadStatus;
};

/// The loader bound to its sample parameter ("sample-object", required) and the text parameter
/// that receives the sample's short name ("sample-short-name", optional).
class SampleLoader : public ISampleLoader, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr const char* kTag = "sampleloader";
    enum Role : int
    {
        kSampleObject = 0,
        kSampleShortName = 1
    };

    SampleLoader(const std::string& name, IMissingSampleSource* source, DeclarativeUI::SShared& shared,
                 DeclarativeUI::ParamListInfo&& info);

    static SampleLoader* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Loads into the "sample-object" parameter.
    void LoadSample(const std::string& path) override;
    /// Loads `path` into `paramId` through the source, then emits the names and "SampleLoaded".
    void LoadSampleFor(const std::string& path, std::int32_t paramId);
    /// Writes the path's file name without extension into the short-name parameter, at its
    /// current data size (cut at a character boundary, padded with zero bytes).
    void SetNameParameter(const std::string& path);
    /// Clears the parameter's sample when `path` is its file (or, with `folder`, its folder) or
    /// lies above or below it. A parameter without a sample is cleared again.
    void ClearIfMatch(const std::string& path, bool folder, std::int32_t paramId);

    void SampleResolved(std::int32_t sampleId, std::int32_t status, const std::string& path) override;
    /// Checks the stored sample once the children are loaded: a missing one is marked and logged.
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t) override {}

    std::int32_t GetSampleParamId() const { return GetRoleParamIds()[kSampleObject]; }
    std::int32_t GetShortNameParamId() const { return GetRoleParamIds()[kSampleShortName]; }

private:
    boost::signals2::signal<void(const std::string&)> mSampleNameLoadedSignal;
    boost::signals2::signal<void(const std::string&)> mSampleNameLoadedNoExtSignal;
};

/// The row of "sampleloader".
void AddSampleLoaderWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
