#pragma once

// What the sample widgets need of a samples manager (the samples it owns, its root folder, the
// record each sample holds and its resolution, the file patterns and extensions it accepts, a way
// to point a sample at another file and load it, and the outcome of every load), and what the
// controller needs of the missing-sample popup. The controller links each samples manager to the
// widgets through these, without the widget library.

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

/// The name the GUI gives its missing-sample popup (the only one it accepts).
inline constexpr const char* kSampleMissingPopupTitle = "SampleMissingPopup";

class IMissingSampleSource
{
public:
    /// Told the outcome of every load, and that the source goes away or is replaced.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        /// After each load attempt of a sample: its status (0 success) and the path tried.
        virtual void SampleResolved(std::int32_t sampleId, std::int32_t status, const std::string& path) = 0;
        /// The source is being destroyed; it must not be used any more.
        virtual void SampleSourceDeleted(IMissingSampleSource* source) = 0;
        /// `previous` is replaced by `next` (which may be the same object, now serving another
        /// samples manager).
        virtual void SampleSourceReplaced(IMissingSampleSource* previous, IMissingSampleSource* next) = 0;
    };

    virtual ~IMissingSampleSource() = default;

    /// The ids of the samples the source owns.
    virtual std::vector<std::int32_t> GetSampleIds() const = 0;
    /// The file chooser's patterns for the accepted sample files, separated by ";".
    virtual std::string GetFilePatternList() const = 0;
    /// Points the sample at the file and loads it; the load's status. The listeners are
    /// usually told the outcome during the call.
    virtual std::int32_t SetSampleFileAndLoad(const std::string& path, std::int32_t sampleId) = 0;
    /// The folder sample paths are relative to ("/" terminated, or empty when none is set).
    virtual std::string GetSamplesRootFolder() const = 0;
    /// The file the sample currently holds (the found file of a record relative to a samples
    /// folder, else the record's path text); empty without a sample or for another id.
    virtual std::string GetSamplePath(std::int32_t sampleId) const = 0;
    /// Finds the file the sample's stored record designates; its status, the path tried to
    /// `outPath`.
    virtual std::int32_t ResolveSamplePath(std::int32_t sampleId, std::string& outPath) = 0;
    /// The accepted file extensions, dot included.
    virtual std::vector<std::string> GetSampleExtensions() const = 0;
    /// The text of a load status; empty for an unknown one.
    virtual std::string GetStatusText(std::int32_t status) const = 0;
    /// Registers a listener once (null is ignored) or removes it.
    virtual void AddSampleListener(IListener* listener) = 0;
    virtual void RemoveSampleListener(IListener* listener) = 0;
};

/// The missing-sample popup as the controller sees it after the GUI is built.
class IMissingSamplePopup
{
public:
    virtual ~IMissingSamplePopup() = default;
    /// Listens to the source (once) and records its sample ids.
    virtual void AttachToSamplesManager(IMissingSampleSource* source) = 0;
};

} // namespace Corvane::JuceCorvaneLib
