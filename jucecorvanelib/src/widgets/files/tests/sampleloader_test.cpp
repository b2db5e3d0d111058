// The sample loader on a recording sample source: the duration check on WAVs written by
// libsndfile, the refusal popup, the load outcome, the names it publishes and writes, clearing
// when a file or folder goes, and its creation.

#include "jucecorvanelib/src/widgets/files/SampleLoader.h"

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PopupXml.h"
#include "jucecorvanelib/src/widgets/tests/helpers/SignalListen.h"
#include "jucecorvanelib/src/widgets/tests/helpers/StandAloneSliderFixture.h"

#include "basictools/tests/helpers/CExceptionCheck.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "libsndfile/tests/helpers/LibraryWav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// The markup repeats these as digits: param="5" for the loader's own sample and param="300" for
// its short name. Sample 7 has no loader and is reached through the slots that go over all
// samples.
constexpr std::int32_t kSampleId = 5;
constexpr std::int32_t kOtherSampleId = 7;
constexpr std::int32_t kNameId = 300;

/// A samples manager as the widgets see it: it stores every path it is given under its id,
/// answers `mStatus` and tells its listeners, as the real one does.
class RecordingSampleSource : public IMissingSampleSource
{
public:
    // The listeners are copied first because one of them may unregister while being told, which
    // would invalidate the iterator of the set being walked.
    ~RecordingSampleSource() override
    {
        for (IListener* listener : std::set<IListener*>(mListeners))
            listener->SampleSourceDeleted(this);
    }
    std::vector<std::int32_t> GetSampleIds() const override { return {kSampleId, kOtherSampleId}; }
    std::string GetFilePatternList() const override { return "*.wav"; }
    std::int32_t SetSampleFileAndLoad(const std::string& path, std::int32_t sampleId) override
    {
        // An entry is the id, a space and the path. Clearing a sample is a load of an empty path,
        // so it shows up as "5 " with nothing behind the space.
        mLoads.push_back(std::to_string(sampleId) + " " + path);
        // Under status 0 or 9 the path is kept; under another status, such as 6, the sample keeps
        // the path it had before.
        if (mStatus == 0 || mStatus == 9)
            mPaths[sampleId] = path;
        // The listeners are told before the status is returned, so a loader can receive
        // SampleResolved while it is still inside its own load call.
        if (mNotifyInLoad)
            for (IListener* listener : std::set<IListener*>(mListeners))
                listener->SampleResolved(sampleId, mStatus, path);
        return mStatus;
    }
    std::string GetSamplesRootFolder() const override { return "/samples/"; }
    std::string GetSamplePath(std::int32_t sampleId) const override
    {
        const auto found = mPaths.find(sampleId);
        return found != mPaths.end() ? found->second : std::string();
    }
    // The path is handed out even when the status reports a failure. The status is separate from
    // `mStatus`, so a test can let a stored sample be lost while new loads succeed.
    std::int32_t ResolveSamplePath(std::int32_t sampleId, std::string& outPath) override
    {
        outPath = GetSamplePath(sampleId);
        return mResolveStatus;
    }
    std::vector<std::string> GetSampleExtensions() const override { return {".wav"}; }
    std::string GetStatusText(std::int32_t status) const override { return "status " + std::to_string(status); }
    void AddSampleListener(IListener* listener) override { mListeners.insert(listener); }
    void RemoveSampleListener(IListener* listener) override { mListeners.erase(listener); }

    std::map<std::int32_t, std::string> mPaths;
    std::vector<std::string> mLoads;
    std::int32_t mStatus = 0;
    std::int32_t mResolveStatus = 0;
    /// Off: the answer comes later, outside the load (as a search for a missing file does).
    bool mNotifyInLoad = true;
    // As a set it keeps one entry per listener however often it is added. Tests look for it to be
    // empty to see that a loader has unregistered.
    std::set<IListener*> mListeners;
};

// Builds one loader next to a message popup, with the recording source behind it. The source,
// `mWithSource` and `mStyles` are read during the build, so a test sets them before it calls Make.
class SampleLoading : public test::StandAloneFixture
{
protected:
    void SetUp() override
    {
        StandAloneFixture::SetUp();
        // The message popup's icon font.
        mTree.MakeDir("fonts");
        // The font is taken from the system; if it is not installed there, the copy throws and the
        // test fails in its preparation.
        std::filesystem::copy_file("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
                                   mTree.Path("fonts/fontawesome-webfont.ttf"));
    }
    std::unique_ptr<WidgetTestBuilder> MakeBuilder() override
    {
        auto builder = StandAloneFixture::MakeBuilder();
        builder->GetShared().mSampleSource = mWithSource ? &mSource : nullptr;
        // Eight bytes for the short name, so a name that is longer gets cut and a shorter one
        // leaves zeros behind it.
        builder->mParameters.mDataSizes[kNameId] = 8;
        return builder;
    }
    /// A loader with `attributes`, its short name bound, its signals journalled.
    SampleLoader& Make(const std::string& attributes = {})
    {
        // The popup is built in by default because a loader that shows refusals cannot be created
        // without one. The attributes are added to the loader's own tag.
        EXPECT_TRUE(Build(R"(<sampleloader title="sl" x="0" y="0" w="40" h="20" param="5" )" + attributes +
                          R"(><multiple_params param="300" title="sample-short-name"/></sampleloader>)" +
                          test::PopupXml(MessagePopup::kTag, "MessagePopup", "")))
            << mBuilder->GetLastError();
        auto& loader = Find<SampleLoader>("sl");
        mConnections.clear();
        for (const char* name : {"SampleNameLoaded", "SampleNameLoadedNoExt"})
            mConnections.emplace_back(test::ListenTo<void(const std::string&)>(
                loader, name, [this, name](const std::string& text) { mSignals.push_back(name + (" " + text)); }));
        // This signal carries no text and so needs a listener of another type; it is journalled by
        // its name alone. Make does not empty the journal, so tests that loop over cases clear it
        // themselves.
        mConnections.emplace_back(
            test::ListenTo<void()>(loader, "SampleLoaded", [this] { mSignals.push_back("SampleLoaded"); }));
        return loader;
    }
    // Returns nothing so that ASSERT can be used: with an unknown slot it leaves before the empty
    // entry is turned into a function.
    static void Call(SampleLoader& loader, const std::string& slot, const std::string& path)
    {
        SignalSlotEntry entry;
        ASSERT_TRUE(loader.GetSlot(slot, entry)) << slot;
        SignalConnector::GetSlotFunction<void(const std::string&)>(entry)(path);
    }
    /// As the fixture's Build, with `mStyles` as the document's predefined styles when there are any.
    bool Build(const std::string& elements)
    {
        // The fixture's own Build has no place for styles. The version below writes a whole
        // document with the styles ahead of the components, after removing the widgets of the
        // previous build.
        if (mStyles.empty())
            return StandAloneFixture::Build(elements);
        mRoot.DeleteAllChildren();
        mBuilder = MakeBuilder();
        const std::string gui =
            mTree.Touch("gui.xml", "<rootnode><predefined-styles>" + mStyles +
                                       "</predefined-styles><components x=\"0\" y=\"0\" w=\"400\" h=\"400\">" +
                                       elements + "</components></rootnode>");
        return mBuilder->BuildUI(gui, "", "", false, nullptr);
    }
    MessagePopup& Popup() { return Find<MessagePopup>("MessagePopup"); }
    std::string Wav(const std::string& name, std::int64_t frames, int rate)
    {
        const std::string path = mTree.Path(name);
        EXPECT_TRUE(SndfileTest::WriteLibraryWav(path, frames, rate));
        return path;
    }
    // Returns the parameter's bytes in full, zeros included, so expected values have to be written
    // with their padding.
    std::string ShortName(SampleLoader& loader)
    {
        const auto& data = Rec(loader, SampleLoader::kSampleShortName).mData;
        return std::string(data.begin(), data.end());
    }

    RecordingSampleSource mSource;
    bool mWithSource = true;
    std::string mStyles;
    std::vector<std::string> mSignals;
    // Declared last so that it is destroyed first: the listeners disconnect while the journal they
    // write to still exists.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

TEST_F(SampleLoading, TheDurationCheckLoadsOnlyFilesWithinTheLimits)
{
    struct Case
    {
        const char* attributes;
        std::int64_t frames;
        int rate;
        std::string refusal; ///< empty: loaded
    };
    // 2400 frames at 8000 per second are 300 ms, below 500. 31 seconds exceed the limit of 30,
    // while exactly 30 seconds pass, as does 1000 ms against a maximum of 1000: the limits belong
    // to the permitted range. A limit may carry the suffix "ms", and the refusal states it in
    // seconds, 500 as "0.5" and 2000 as "2", with a space at the end.
    const Case cases[] = {
        {R"(min-duration="500")", 2400, 8000, "Sample is shorter than 0.5 seconds "},
        {R"(min-duration="2000")", 8000, 8000, "Sample is shorter than 2 seconds "},
        {R"(max-duration="30000")", 31 * 8000, 8000, "Sample is longer than 30 seconds "},
        {R"(max-duration="30000")", 30 * 8000, 8000, ""},
        {R"(min-duration="500ms" max-duration="1000")", 8000, 8000, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes + std::string(" ") + std::to_string(c.frames));
        mSource.mLoads.clear();
        SampleLoader& loader = Make(c.attributes);
        const std::string path = Wav("take.wav", c.frames, c.rate);
        Call(loader, "FileSelectedChecked", path);
        if (c.refusal.empty())
        {
            EXPECT_EQ(mSource.mLoads, std::vector<std::string>{"5 " + path});
            EXPECT_FALSE(Popup().isVisible());
        }
        else
        {
            // A refused file must not reach the source at all: the check comes before the load and
            // not after it.
            EXPECT_TRUE(mSource.mLoads.empty());
            EXPECT_TRUE(Popup().isVisible());
            EXPECT_EQ(Popup().GetMessageComponent()->GetText(), c.refusal);
        }
    }
}

TEST(SampleLoaderFrames, ACountWhoseMillisecondsWouldOverflowIsTooLong)
{
    // The largest 64-bit value is 18446744073709551615. A count of 18446744073709551 times 1000
    // ends in 551000 and just fits; one frame more does not.
    constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
    const struct
    {
        std::uint64_t frames;
        std::uint64_t rate;
        std::uint64_t maxMs;
        const char* refusal;
    } cases[] = {
        {18446744073709551ull, 1, kAny, ""}, // times 1000 still fits
        {18446744073709552ull, 1, kAny, "Sample is longer than 18446744073709551 seconds "},
        {kAny, 48000, kAny, "Sample is longer than 18446744073709551 seconds "},
        {18446744073709551ull, 1000, 18446744073709551ull, ""},
        {18446744073709551ull, 999, 18446744073709551ull, "Sample is longer than 18446744073709 seconds "},
    };
    for (const auto& c : cases)
    {
        // The minimum is 0, so a refusal here can come from the upper limit alone.
        EXPECT_EQ(ISampleLoader::FramesRefusal(c.frames, c.rate, 0, c.maxMs), c.refusal)
            << c.frames << " at " << c.rate;
    }
}

TEST_F(SampleLoading, ThePopupAndTheDurationLimitsAreReadFromThePredefinedStyle)
{
    // The loader's own tag carries none of these three attributes, so what the test sees must come
    // from the style: 100 ms is too short, 2000 ms too long, and 6000 frames at 8000 make 750 ms,
    // which fits.
    mStyles = R"(<predefined-style title="quiet" show-message-popup="0" min-duration="500" max-duration="1000"/>)";
    SampleLoader& loader = Make(R"(predefined-style="quiet")");
    EXPECT_FALSE(loader.LoadSampleChecked(Wav("short.wav", 800, 8000))) << "0.1 s";
    EXPECT_FALSE(loader.LoadSampleChecked(Wav("long.wav", 16000, 8000))) << "2 s";
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_TRUE(mSource.mLoads.empty());
    const std::string fits = Wav("fits.wav", 6000, 8000);
    EXPECT_TRUE(loader.LoadSampleChecked(fits));
    EXPECT_EQ(mSource.mLoads, std::vector<std::string>{"5 " + fits});
}

TEST_F(SampleLoading, AFileThatCannotBeOpenedIsRefusedWithTheLibrarysTextAndTheSampleKept)
{
    // A path known beforehand, so that the end of the loop can show that a refused file leaves the
    // current sample alone.
    mSource.mPaths[kSampleId] = "/kept.wav";
    const std::string truncated = mTree.Path("cut.wav");
    ASSERT_TRUE(SndfileTest::WriteTruncatedWav(truncated, 8000, 8000, 20));
    for (const std::string& path : {mTree.Path("missing.wav"), truncated})
    {
        SCOPED_TRACE(path);
        SampleLoader& loader = Make();
        EXPECT_FALSE(loader.LoadSampleChecked(path));
        // The expected text is taken from the library by failing on the same file again, so the
        // test does not depend on the library's wording. LastError is read after Open for that
        // reason.
        SndfileWrapper probe;
        EXPECT_FALSE(probe.Open(path));
        const std::string expected = "An error happened while opening the sample. " + probe.LastError();
        // Guards the comparison below: if the library gave no text, both sides would be the bare
        // introduction and the test would still pass.
        EXPECT_GT(expected.size(), std::string("An error happened while opening the sample. ").size());
        EXPECT_EQ(Popup().GetMessageComponent()->GetText(), expected);
        EXPECT_TRUE(mSource.mLoads.empty());
        EXPECT_EQ(mSource.mPaths[kSampleId], "/kept.wav");
    }
}

TEST_F(SampleLoading, WithoutThePopupARefusalIsSilent)
{
    SampleLoader& loader = Make(R"(show-message-popup="0" min-duration="500")");
    // The popup exists in this document, so its being hidden is the loader's decision. The caller
    // still learns of the refusal through the result.
    EXPECT_FALSE(loader.LoadSampleChecked(Wav("short.wav", 800, 8000)));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_TRUE(mSource.mLoads.empty());
}

TEST_F(SampleLoading, ALoadPublishesTheNamesAndWritesTheShortNameAtACharacterBoundary)
{
    struct Case
    {
        std::string path;
        std::string nameSignal;
        std::string shortName; ///< 8 bytes
    };
    // The length 8 is passed along because a string built from a literal alone would stop at the
    // first zero. In the second case seven letters and the two bytes of the accented one make
    // nine; cutting at eight would leave half a character, so seven are kept and a zero follows.
    // The last case shows that backslashes separate folders too.
    const Case cases[] = {
        {"/S/Kick.wav", "Kick.wav", std::string("Kick\0\0\0\0", 8)},
        // "é" takes the bytes 7 and 8: the name stops before it.
        {"/S/abcdefg\xC3\xA9.wav", "abcdefg\xC3\xA9.wav", std::string("abcdefg\0", 8)},
        {"C:\\S\\Snare.aif", "Snare.aif", std::string("Snare\0\0\0", 8)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        SampleLoader& loader = Make();
        mSignals.clear();
        Call(loader, "FileSelected", c.path);
        const std::string stem = c.nameSignal.substr(0, c.nameSignal.rfind('.'));
        // Both names are published before SampleLoaded, so a listener of that signal can rely on
        // having received them.
        EXPECT_EQ(mSignals, (std::vector<std::string>{"SampleNameLoaded " + c.nameSignal,
                                                       "SampleNameLoadedNoExt " + stem, "SampleLoaded"}));
        EXPECT_EQ(ShortName(loader), c.shortName);
    }
}

TEST_F(SampleLoading, TheLoadStatusMarksAndLogsEveryFailureButTheEmptySample)
{
    LogCapture log({"internal"});
    const std::pair<std::int32_t, std::string> cases[] = {{0, ""}, {9, ""}, {6, "Error"}};
    for (const auto& [status, expected] : cases)
    {
        SCOPED_TRACE(status);
        SampleLoader& loader = Make();
        // Set after the loader exists, so the status applies to the load under test and not to its
        // creation.
        mSource.mStatus = status;
        log.Clear();
        Call(loader, "FileSelected", "/S/a.wav");
        EXPECT_EQ(loader.GetLoadStatus(), expected);
        // Checked in both directions: the line must be there for status 6 and must be absent for 0
        // and 9, since 9 is neither marked nor logged as a failure.
        EXPECT_EQ(log.Contains("[SAMPLE LOADER] Error loading sample: status 6"), status == 6);
    }
}

TEST_F(SampleLoading, TheShortNameFollowsASuccessfulLoadAndEveryAnswerOfTheManager)
{
    // With the notification off, SampleResolved is not called during the load. What is written
    // then comes from the loader's own handling of the returned status, which is the part this
    // loop examines.
    mSource.mNotifyInLoad = false;
    // The state a fresh loader leaves in the parameter, used below as the measure for "not
    // written".
    const std::string unwritten = ShortName(Make());
    for (const auto& [status, written] : {std::pair{6, false}, std::pair{0, true}})
    {
        SCOPED_TRACE(status);
        SampleLoader& loader = Make();
        mSource.mStatus = status;
        Call(loader, "FileSelected", "/S/Kick.wav");
        EXPECT_EQ(ShortName(loader), written ? std::string("Kick\0\0\0\0", 8) : unwritten)
            << "a load writes the short name only when it succeeded";
    }

    // An answer of the manager outside a load: its own sample only, whatever the code.
    SampleLoader& loader = Make();
    loader.SampleResolved(kOtherSampleId, 6, "/S/Other.wav");
    EXPECT_EQ(ShortName(loader), unwritten);
    EXPECT_EQ(loader.GetLoadStatus(), "");
    // Here the name is written in spite of status 6, unlike after a failed load: the answer names
    // the file that is missing, and the mark tells that it is not loaded.
    loader.SampleResolved(kSampleId, 6, "/S/Snare.wav");
    EXPECT_EQ(ShortName(loader), std::string("Snare\0\0\0", 8));
    EXPECT_EQ(loader.GetLoadStatus(), "Error");
}

TEST_F(SampleLoading, TheRefusalPopupIsRequiredOnlyWhenShown)
{
    const std::string bare = R"(<sampleloader title="sl" x="0" y="0" w="40" h="20" param="5" )";
    // BuildError returns "(built)" when the build succeeds, so the first two expectations want an
    // error and the last one wants none.
    EXPECT_NE(BuildError(bare + "/>"), "(built)") << "no MessagePopup for the refusals";
    EXPECT_NE(BuildError(bare + "/>").find("MessagePopup"), std::string::npos) << BuildError(bare + "/>");
    EXPECT_EQ(BuildError(bare + R"(show-message-popup="0"/>)"), "(built)");
}

TEST_F(SampleLoading, ClearingFollowsTheFileOrFolderThatGoes)
{
    struct Case
    {
        const char* slot;
        const char* path;
        bool cleared;
    };
    // Folders match by whole names: /S/Dr is a prefix of the stored path but no folder above it,
    // whereas /S is. A slash at the end and backslashes make no difference. The file slots want
    // the complete path, so neither a longer extension nor another file below the same folder
    // clears anything.
    const Case cases[] = {
        {"ClearIfMatchCurrentFolder", "/S/Dr", false}, // a sibling whose name is a prefix
        {"ClearIfMatchCurrentFolder", "/S/Drums", true},
        {"ClearIfMatchCurrentFolder", "/S/Drums/", true},
        {"ClearIfMatchCurrentFolder", "/S", true},
        {"ClearIfMatchCurrentFolder", "\\S\\Drums", true},
        {"ClearIfMatchCurrentFolder", "/T", false},
        {"ClearIfMatchCurrent", "/S/Drums/kick.wav", true},
        {"ClearIfMatchCurrent", "/S/Drums/kick.wav2", false},
        {"ClearIfMatchCurrent", "/S/Drums/Sub/x.wav", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot + std::string(" ") + c.path);
        mSource.mPaths[kSampleId] = "/S/Drums/kick.wav";
        // The stored path is set before the loader is made, and the journal and the loads are
        // emptied afterwards, so that the comparison sees the slot's effect alone.
        SampleLoader& loader = Make();
        mSource.mLoads.clear();
        mSignals.clear();
        Call(loader, c.slot, c.path);
        EXPECT_EQ(mSource.mLoads, c.cleared ? std::vector<std::string>{"5 "} : std::vector<std::string>{});
        if (c.cleared)
        {
            EXPECT_EQ(mSignals, (std::vector<std::string>{"SampleNameLoaded ", "SampleNameLoadedNoExt ", "SampleLoaded"}));
        }
    }
}

TEST_F(SampleLoading, TheAnySlotsClearEveryMatchingSampleAndEverySampleLeftEmpty)
{
    mSource.mPaths[kSampleId] = "/S/Drums/kick.wav";
    SampleLoader& loader = Make();
    Call(loader, "ClearIfMatchAny", "/Elsewhere/x.wav");
    // Sample 5 has a path that does not match and stays. Sample 7 has no record, which reads as an
    // empty path, and is therefore cleared again.
    EXPECT_EQ(mSource.mLoads, std::vector<std::string>{"7 "});
    mSource.mLoads.clear();
    // The path is not empty and does not lie in the folder named, so sample 7 is left alone this
    // time.
    mSource.mPaths[kOtherSampleId] = "lost.wav"; // a record whose file was not found
    Call(loader, "ClearIfMatchAnyFolder", "/Elsewhere");
    EXPECT_TRUE(mSource.mLoads.empty());
    mSource.mPaths[kOtherSampleId] = "";
    Call(loader, "ClearIfMatchAnyFolder", "/S/Drums");
    // Sample 5 goes because its folder matches and sample 7 because it is empty, in the order in
    // which the source lists its ids.
    EXPECT_EQ(mSource.mLoads, (std::vector<std::string>{"5 ", "7 "}));
    mSource.mLoads.clear();
    SignalSlotEntry entry;
    ASSERT_TRUE(loader.GetSlot("FileDeleted", entry));
    mSignals.clear();
    // This slot takes no path and compares nothing: it clears the loader's own sample and leaves
    // sample 7 untouched.
    SignalConnector::GetSlotFunction<void()>(entry)();
    EXPECT_EQ(mSource.mLoads, std::vector<std::string>{"5 "});
    EXPECT_EQ(mSignals.front(), "SampleNameLoaded ");
}

TEST_F(SampleLoading, AStoredSampleThatCannotBeFoundIsMarkedWhenTheGuiOpens)
{
    mSource.mPaths[kSampleId] = "/S/gone.wav";
    // No load takes place in this test. The mark comes from the status the source gives when the
    // loader resolves its stored path while being created.
    mSource.mResolveStatus = 6;
    EXPECT_EQ(Make().GetLoadStatus(), "Error");
    mSource.mResolveStatus = 0;
    EXPECT_EQ(Make().GetLoadStatus(), "");
}

TEST_F(SampleLoading, CreationNeedsTheSampleSourceAndTheSampleParameter)
{
    mWithSource = false;
    ExpectLocatedText(BuildError(R"(<sampleloader title="sl" x="0" y="0" w="40" h="20" param="5"/>)"),
                      "[SAMPLE LOADER] Unable to find samples manager",
                      "Corvane::JuceCorvaneLib::ISampleLoader::ISampleLoader");
    // The source is back, so the missing `param` is now the single reason left for the build to
    // fail.
    mWithSource = true;
    EXPECT_NE(BuildError(R"(<sampleloader title="sl" x="0" y="0" w="40" h="20"/>)"), "(built)");
    // A loader whose creation failed must not stay registered, or the source would later call an
    // object that does not exist.
    EXPECT_TRUE(mSource.mListeners.empty());
}

TEST_F(SampleLoading, AGoneSourceIsForgottenAndAReplacementFollowed)
{
    SampleLoader& loader = Make();
    // The source is in fact alive and merely announces its end; this lets the test read `mLoads`
    // afterwards and see that neither slot reached it.
    loader.SampleSourceDeleted(&mSource);
    mSource.mListeners.clear(); // as a source that is gone
    Call(loader, "FileSelected", "/S/a.wav");
    Call(loader, "ClearIfMatchAny", "/S");
    EXPECT_TRUE(mSource.mLoads.empty());
    // Having no source is tolerated after a deletion, but a replacement by nothing is an error and
    // throws.
    ExpectCException([&] { loader.SampleSourceReplaced(&mSource, nullptr); },
                     "[SAMPLE LOADER] Unable to find samples manager",
                     "Corvane::JuceCorvaneLib::ISampleLoader::SamplesManagerReplaced");

    RecordingSampleSource next;
    loader.SampleSourceReplaced(&mSource, &next);
    EXPECT_EQ(next.mListeners.count(&loader), 1u);
    Call(loader, "FileSelected", "/S/a.wav");
    EXPECT_EQ(next.mLoads, std::vector<std::string>{"5 /S/a.wav"});
    // `next` is a local and ends before the fixture is torn down. Deleting the widgets here makes
    // the loader unregister while the source still exists, which the last line then confirms.
    mRoot.DeleteAllChildren();
    EXPECT_TRUE(next.mListeners.empty());
}

} // namespace
