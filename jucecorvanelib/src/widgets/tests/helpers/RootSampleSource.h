/*
 * Apart from the root folder, it answers with constants: no sample ids, empty paths and status
 * texts, and 1 from both the load and the resolve call, whatever the arguments.
 */
#pragma once

// A sample source that knows only its root folder ("/" terminated, as the samples manager gives it).

#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class RootSampleSource : public IMissingSampleSource
{
public:
    // The folder is stored as given and no "/" is added, so the caller must pass it with one.
    explicit RootSampleSource(std::string root) : mRoot(std::move(root)) {}
    std::vector<std::int32_t> GetSampleIds() const override { return {}; }
    std::string GetFilePatternList() const override { return "*.wav"; }
    std::int32_t SetSampleFileAndLoad(const std::string&, std::int32_t) override { return 1; }
    std::string GetSamplesRootFolder() const override { return mRoot; }
    std::string GetSamplePath(std::int32_t) const override { return {}; }
    // The string reference is left untouched.
    std::int32_t ResolveSamplePath(std::int32_t, std::string&) override { return 1; }
    std::vector<std::string> GetSampleExtensions() const override { return {".wav"}; }
    std::string GetStatusText(std::int32_t) const override { return {}; }
    void AddSampleListener(IListener*) override {}
    void RemoveSampleListener(IListener*) override {}

    std::string mRoot;
};

} // namespace Corvane::JuceCorvaneLib::test
