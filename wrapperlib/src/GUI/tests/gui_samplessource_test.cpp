// The link between a samples manager and the missing-sample popup: load outcomes pass through,
// the file patterns come from the manager's extensions, a load sets the processor side too, and
// the link follows a successor manager and reports a manager (or itself) going away.

#include "wrapperlib/src/GUI/SamplesManagerSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Corvane;
using namespace Corvane::WrapperLib;
using Source = JuceCorvaneLib::IMissingSampleSource;

class FakeManager : public ISamplesManager
{
public:
    bool FindOrAddSamplesFolder(const std::string&, int32_t& index) override
    {
        index = -1;
        return false;
    }
    int32_t ResolveSamplePath(const AudioSample&, std::string&) override { return kSampleFileNotFound; }
    bool SetSamplesFolder(int32_t, const std::string&) override { return false; }
    int32_t LoadSampleIntoParam(const AudioSample&, ParamId, bool, std::string&) override { return kSampleSuccess; }
    int32_t SetSampleFromPath(const std::string& path, ParamId id, bool alsoProcessor) override
    {
        mCalls.push_back(path + " " + std::to_string(id) + (alsoProcessor ? " processor" : ""));
        NotifySampleLoaded(id, kSampleSuccess, path);
        return kSampleSuccess;
    }
    int32_t SetSamplePathText(const std::string&, ParamId) override { return kSampleSuccess; }
    std::string GetSamplesRootFolder() const override { return {}; }
    AudioSample GetAudioSample(ParamId) override { return {}; }
    std::vector<ParamId> GetSampleParamIds() const override { return mIds; }
    std::vector<std::string> GetSampleExtensions() const override { return {".wav", ".aiff"}; }
    void Report(ParamId id, int32_t status, const std::string& path) { NotifySampleLoaded(id, status, path); }

    std::vector<ParamId> mIds{4, 5};
    std::vector<std::string> mCalls;
};

class RecordingSourceListener : public Source::IListener
{
public:
    void SampleResolved(std::int32_t id, std::int32_t status, const std::string& path) override
    {
        mEvents.push_back("resolved " + std::to_string(id) + " " + std::to_string(status) + " " + path);
    }
    void SampleSourceDeleted(Source* source) override
    {
        mEvents.push_back("deleted");
        mLastSource = source;
    }
    void SampleSourceReplaced(Source* previous, Source* next) override
    {
        mEvents.push_back(previous == next ? "replaced in place" : "replaced");
        mLastSource = next;
    }
    std::vector<std::string> mEvents;
    Source* mLastSource = nullptr;
};

TEST(SamplesManagerSource, PassesLoadsAndOutcomesBetweenTheManagerAndThePopup)
{
    FakeManager manager;
    RecordingSourceListener listener;
    SamplesManagerSource source(manager);
    source.AddSampleListener(&listener);
    EXPECT_EQ(source.GetSampleIds(), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(source.GetFilePatternList(), "*.wav;*.aiff");

    manager.Report(4, kSampleFileNotFound, "/a/kick.wav");
    EXPECT_EQ(source.SetSampleFileAndLoad("/b/kick.wav", 4), kSampleSuccess);
    EXPECT_EQ(manager.mCalls, (std::vector<std::string>{"/b/kick.wav 4 processor"}));
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"resolved 4 6 /a/kick.wav", "resolved 4 0 /b/kick.wav"}));

    source.RemoveSampleListener(&listener);
    manager.Report(5, kSampleFileNotFound, "/c");
    EXPECT_EQ(listener.mEvents.size(), 2u);
}

TEST(SamplesManagerSource, FollowsASuccessorAndReportsWhatGoesAway)
{
    RecordingSourceListener listener;
    auto first = std::make_unique<FakeManager>();
    FakeManager second;
    second.mIds = {7};
    {
        SamplesManagerSource source(*first);
        source.AddSampleListener(&listener);
        first->MoveListenersTo(second);
        EXPECT_EQ(listener.mEvents.back(), "replaced in place");
        EXPECT_EQ(source.GetManager(), &second);
        EXPECT_EQ(source.GetSampleIds(), (std::vector<std::int32_t>{7}));
        first.reset();
        second.Report(7, kSampleEmpty, "/x");
        EXPECT_EQ(listener.mEvents.back(), "resolved 7 9 /x");
    }
    EXPECT_EQ(listener.mEvents.back(), "deleted") << "the link going away is reported";

    auto manager = std::make_unique<FakeManager>();
    SamplesManagerSource source(*manager);
    source.AddSampleListener(&listener);
    manager.reset();
    EXPECT_EQ(listener.mEvents.back(), "deleted");
    EXPECT_EQ(source.GetManager(), nullptr);
    EXPECT_EQ(source.SetSampleFileAndLoad("/y", 4), kSampleInternalError);
    EXPECT_TRUE(source.GetSampleIds().empty());
}

} // namespace
