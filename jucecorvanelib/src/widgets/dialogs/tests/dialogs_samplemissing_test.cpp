// The missing-sample popup over a stand-in samples manager: rows come and go with the load
// statuses (opening and closing the popup), the layout follows the width, locating re-points
// every row of the same path, "Reimport" copies the chosen file safely into the expected folder,
// and the bad elements give their texts.

#include "jucecorvanelib/src/widgets/dialogs/SampleMissingPopup.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"
#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"

#include "basictools/log/CLog.h"
#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
using namespace Corvane::JuceCorvaneLib::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{

/// A samples manager as the popup sees it: its loads succeed for existing files (status 0, else
/// 6) and are reported to the listeners unless told to stay silent.
class FakeSampleSource : public IMissingSampleSource
{
public:
    explicit FakeSampleSource(std::vector<std::int32_t> ids) : mIds(std::move(ids)) {}
    ~FakeSampleSource() override
    {
        // The loop runs over a copy, because a listener may remove itself from mListeners while
        // being told, which would invalidate the iterator. The notice lets a popup that outlives
        // this source forget it, as happens in most tests here.
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
            listener->SampleSourceDeleted(this);
    }
    std::vector<std::int32_t> GetSampleIds() const override { return mIds; }
    std::string GetFilePatternList() const override { return "*.wav;*.aif"; }
    std::int32_t SetSampleFileAndLoad(const std::string& path, std::int32_t sampleId) override
    {
        // Attempts are recorded before their outcome is known, so mLoads also holds the loads that
        // fail.
        mLoads.emplace_back(sampleId, path);
        const std::int32_t status = fs::is_regular_file(path) ? 0 : 6;
        // The report reaches the listeners before the status is returned, so a popup may already
        // have changed its rows when its own call comes back. With mSilent the returned status is
        // the sole news.
        if (!mSilent)
            Report(sampleId, status, path);
        return status;
    }
    std::string GetSamplesRootFolder() const override { return {}; }
    std::string GetSamplePath(std::int32_t) const override { return {}; }
    std::int32_t ResolveSamplePath(std::int32_t, std::string& outPath) override
    {
        // Resolving always fails here: the output path is emptied and the status is the same 6
        // that a load of an absent file gives.
        outPath.clear();
        return 6;
    }
    std::vector<std::string> GetSampleExtensions() const override { return {".wav", ".aif"}; }
    std::string GetStatusText(std::int32_t) const override { return {}; }
    void AddSampleListener(IListener* listener) override { mListeners.insert(listener); }
    void RemoveSampleListener(IListener* listener) override { mListeners.erase(listener); }
    void Report(std::int32_t id, std::int32_t status, const std::string& path)
    {
        // The copy lives for the whole loop, so a listener may add or remove itself while handling
        // the report.
        for (IListener* listener : std::set<IListener*>(mListeners))
            listener->SampleResolved(id, status, path);
    }

    std::vector<std::int32_t> mIds;
    std::set<IListener*> mListeners;
    std::vector<std::pair<std::int32_t, std::string>> mLoads;
    bool mSilent = false;
};

// Builds the smallest popup that loads: a top part, a bottom part and an Ok button inside the
// bottom part. Both parts are 60 high, which gives the 120 pixels that the height checks start
// from. The caller supplies the title among the attributes.
std::string SampleMissingPopupXml(const std::string& attributes, int width = 600)
{
    const std::string w = std::to_string(width);
    return "<sample-missing-popup " + attributes + " x=\"0\" y=\"0\" w=\"" + w + "\" h=\"300\">" +
           "<smartcomponent title=\"SampleMissingPopup Top\" x=\"0\" y=\"0\" w=\"" + w + "\" h=\"60\"/>" +
           "<smartcomponent title=\"SampleMissingPopup Bottom\" x=\"0\" y=\"240\" w=\"" + w + "\" h=\"60\">" +
           "<ibutton title=\"SampleMissingPopup Ok Button\" x=\"10\" y=\"10\" w=\"80\" h=\"30\"/></smartcomponent>" +
           "</sample-missing-popup>";
}

// A file that cannot be opened gives an empty string, the same as an empty file, so the checks
// compare against non-empty contents.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Replaces the file chooser for the length of a test, so no window opens: requests are kept in
// mRequests and answered with mAnswer. An empty mAnswer plays the user who cancels.
class SampleMissingPopupTest : public test::ButtonFixture
{
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        mPrevious = FileChooserRunner::SetChooser(
            [this](const FileChooserRunner::Request& request, juce::Array<juce::File>& results) {
                // The request is stored before the answer is looked at, so cancelled requests
                // count as well.
                mRequests.push_back(request);
                if (mAnswer.empty())
                    return false;
                results.add(juce::File(mAnswer));
                return true;
            });
    }
    void TearDown() override
    {
        // The chooser is global to the process and the lambda captures this fixture, so the
        // previous one has to be back before the fixture is gone.
        FileChooserRunner::SetChooser(mPrevious);
        ButtonFixture::TearDown();
    }
    SampleMissingPopup& BuildPopup(const std::string& attributes = "", int width = 600)
    {
        // Each call drops the previous GUI first, so a test may build several popups in turn;
        // references from an earlier call are invalid afterwards.
        Reset();
        mRoot.setSize(1400, 900);
        // A gtest ASSERT cannot be used in a function that returns a value, so a failed build
        // throws and ends the test that way.
        if (!Build(SampleMissingPopupXml("title=\"SampleMissingPopup\" " + attributes, width)))
            throw std::runtime_error(mBuilder->GetLastError());
        return Get<SampleMissingPopup>("SampleMissingPopup");
    }
    // Turns each row into "id:path", such as "1:/c/kick.wav", so one comparison covers the ids,
    // the paths and the order of the rows.
    static std::vector<std::string> Paths(const SampleMissingPopup& popup)
    {
        std::vector<std::string> paths;
        for (const SampleMissingPopup::Row& row : popup.GetRows())
            paths.push_back(std::to_string(row.mSampleId) + ":" + row.mPath);
        return paths;
    }

    FileChooserRunner::Chooser mPrevious;
    std::vector<FileChooserRunner::Request> mRequests;
    std::string mAnswer;
};

TEST_F(SampleMissingPopupTest, RowsFollowTheStatusesAndThePopupOpensAndCloses)
{
    SampleMissingPopup& popup = BuildPopup();
    FakeSampleSource source({1, 2, 3});
    popup.AttachToSamplesManager(&source);
    popup.AttachToSamplesManager(&source);
    EXPECT_EQ(source.mListeners.size(), 1u);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.getHeight(), 120) << "no rows: the top and bottom parts";

    // The popup starts hidden and opens itself on the first failing status; the test never calls
    // for it to be opened.
    source.Report(1, 6, "/a/kick.wav");
    EXPECT_TRUE(popup.isVisible()) << "a failing sample opens the popup";
    source.Report(2, 4, "/b/snare.wav");
    // Sample 1 is reported again with another status and path. Its row changes in place and stays
    // ahead of sample 2, with no second row added.
    source.Report(1, 3, "/c/kick.wav");
    EXPECT_EQ(Paths(popup), (std::vector<std::string>{"1:/c/kick.wav", "2:/b/snare.wav"}))
        << "a re-report updates its row";
    EXPECT_EQ(popup.GetRowTextBox(0)->GetText(), "/c/kick.wav");
    EXPECT_EQ(popup.GetRowButton(0)->GetText(), "Locate");
    // At the load width each row takes 100 pixels: 2 * 100 + 120 = 320.
    EXPECT_EQ(popup.getHeight(), 320);
    ASSERT_NE(IDrawable::FindOwnerComponent(popup), nullptr);
    // The rows are created after loading, so they have to be given the popup's scale owner
    // explicitly to scale along with it.
    EXPECT_EQ(IDrawable::FindOwnerComponent(*popup.GetRowButton(0)), IDrawable::FindOwnerComponent(popup))
        << "the rows take the popup's scale owner";
    EXPECT_EQ(IDrawable::FindOwnerComponent(*popup.GetRowTextBox(1)), IDrawable::FindOwnerComponent(popup));

    for (const std::int32_t removing : {7, 9})
    {
        // The row is added anew before each removal, so a count of 2 afterwards means that it
        // really went away.
        source.Report(3, 6, "/d/hat.wav");
        source.Report(3, removing, "/d/hat.wav");
        EXPECT_EQ(popup.GetRows().size(), 2u) << "status " << removing << " removes like a success";
    }
    // Row 2 is still there after this success, so the popup stays open; it closes when the list
    // becomes empty.
    source.Report(1, 0, "/c/kick.wav");
    EXPECT_TRUE(popup.isVisible());
    source.Report(2, 0, "/b/snare.wav");
    EXPECT_TRUE(popup.GetRows().empty());
    EXPECT_FALSE(popup.isVisible()) << "the last success closes it";
}

TEST_F(SampleMissingPopupTest, RowsAreLaidOutInProportionToTheLoadWidth)
{
    SampleMissingPopup& popup = BuildPopup();
    FakeSampleSource source({1});
    popup.AttachToSamplesManager(&source);
    source.Report(1, 6, "/a/kick.wav");
    // Doubling the load width of 600 gives a factor of 2. The height passed here is the old one,
    // and the popup replaces it with the height that its scaled rows and parts need.
    popup.setSize(1200, popup.getHeight());

    EXPECT_EQ(popup.getHeight(), 200 + 120 + 120) << "one 200-pixel row and both parts doubled";
    const juce::Rectangle<int> box = popup.GetRowTextBox(0)->getBounds();
    const juce::Rectangle<int> button = popup.GetRowButton(0)->getBounds();
    // The box takes 80 percent of the width, 0.8 * 1200 = 960, and the 200-pixel row less 20 above
    // and below, which is 160.
    EXPECT_EQ(box, juce::Rectangle<int>(35, 120 + 20, 960, 160));
    // The button starts at 35 + 960 + 35 = 1030 and gets what is left before the right margin:
    // 1200 - 1030 - 35 = 135.
    EXPECT_EQ(button, juce::Rectangle<int>(35 + 960 + 35, 140, 1200 - (35 + 960 + 35) - 35, 160));
    juce::Component& top = *popup.GetChild("SampleMissingPopup Top", true);
    juce::Component& bottom = *popup.GetChild("SampleMissingPopup Bottom", true);
    EXPECT_EQ(top.getY(), 0);
    EXPECT_EQ(top.getHeight(), 120);
    // The parts and the row fill the height without gaps: 120 + 200 = 320, which is where the
    // bottom part starts.
    EXPECT_EQ(bottom.getY(), 440 - 120) << "the bottom part ends the popup";
    EXPECT_EQ(bottom.getHeight(), 120);
}

TEST_F(SampleMissingPopupTest, RowFontsFollowTheWidth)
{
    struct Points
    {
        float box;
        float button;
    };
    // Builds a fresh popup with one row and resizes it after the row exists, so the fonts measured
    // are those of a live row that followed the width.
    const auto rowPoints = [this](int width) {
        SampleMissingPopup& popup = BuildPopup(
            "sample-font=\"fontawesome-webfont.ttf\" sample-textbox-fontsize=\"12\" sample-button-fontsize=\"9\"");
        FakeSampleSource source({1});
        popup.AttachToSamplesManager(&source);
        source.Report(1, 6, "/a/kick.wav");
        popup.setSize(width, popup.getHeight());
        // The sizes are read before the local source is destroyed, because its end removes the row
        // together with the text box and button.
        return Points{popup.GetRowTextBox(0)->GetEditor().getFont().getHeightInPoints(),
                      popup.GetRowButton(0)->Text().GetFontSize()};
    };
    // The sizes at the 600-pixel load width (12 and 9) scaled with the width, cut to whole points.
    // The editor reports its font in its own measure: the box is compared against its 12 points.
    const float boxMeasure = rowPoints(600).box / 12.0f;
    struct Case
    {
        int width;
        Points expected;
    };
    // Width 700 gives 9 * 700 / 600 = 10.5, cut to 10. Width 725 gives 14.5 and 10.875, cut to 14
    // and 10, where rounding to the nearest would make the button 11. Width 300 halves 9 to 4.5,
    // cut to 4.
    for (const Case& c : {Case{600, {12.0f, 9.0f}}, Case{1200, {24.0f, 18.0f}}, Case{300, {6.0f, 4.0f}},
                          Case{700, {14.0f, 10.0f}}, Case{725, {14.0f, 10.0f}}})
    {
        SCOPED_TRACE(c.width);
        const Points points = rowPoints(c.width);
        EXPECT_FLOAT_EQ(points.box, c.expected.box * boxMeasure);
        EXPECT_FLOAT_EQ(points.button, c.expected.button);
    }
}

TEST_F(SampleMissingPopupTest, TheSampleFontMayBeAConstant)
{
    const auto rowTypeface = [this](const std::string& font) {
        Reset();
        mRoot.setSize(1400, 900);
        // The constant has to be added after the reset and before the build, which is why
        // BuildPopup, which does both in one go, is not used here.
        mBuilder->GetShared().AddStringConstant("SampleFont", "fontawesome-webfont.ttf", false);
        if (!Build(SampleMissingPopupXml("title=\"SampleMissingPopup\" sample-font=\"" + font +
                                         "\" sample-textbox-fontsize=\"12\" sample-button-fontsize=\"9\"")))
            throw std::runtime_error(mBuilder->GetLastError());
        SampleMissingPopup& popup = Get<SampleMissingPopup>("SampleMissingPopup");
        FakeSampleSource source({1});
        popup.AttachToSamplesManager(&source);
        source.Report(1, 6, "/a/kick.wav");
        const std::string box = popup.GetRowTextBox(0)->GetEditor().getFont().getTypefaceName().toStdString();
        // Box and button are compared inside the helper, so this holds both for the font given by
        // file name and for the one given by constant.
        EXPECT_EQ(popup.GetRowButton(0)->Text().GetFontObject().getTypefaceName().toStdString(), box)
            << "the row button has the text box's face";
        return box;
    };
    const std::string named = rowTypeface("fontawesome-webfont.ttf");
    // Without this check both calls could fall back to the default font, and the comparison below
    // would pass while proving nothing.
    ASSERT_NE(named, juce::Font().getTypefaceName().toStdString()) << "the file's font, not the default";
    EXPECT_EQ(rowTypeface("SampleFont"), named) << "the constant's font";
}

TEST_F(SampleMissingPopupTest, FontSizesAreWholePoints)
{
    const auto rowFontHeight = [this](const std::string& size) {
        SampleMissingPopup& popup = BuildPopup("sample-font=\"fontawesome-webfont.ttf\" sample-textbox-fontsize=\"" +
                                               size + "\" sample-button-fontsize=\"9\"");
        FakeSampleSource source({1});
        popup.AttachToSamplesManager(&source);
        source.Report(1, 6, "/a/kick.wav");
        const float height = popup.GetRowTextBox(0)->GetEditor().getFont().getHeightInPoints();
        return height;
    };
    const float whole = rowFontHeight("12");
    // 12.6 behaves as 12. Rounding would have made it 13, which the next check shows to be a
    // visibly different height.
    EXPECT_FLOAT_EQ(rowFontHeight("12.6"), whole) << "the fraction is dropped";
    EXPECT_GT(rowFontHeight("13"), whole);
}

// Goes through the outcomes of locating in turn: a file that loads, a silent manager with a file
// that does not, a cancelled chooser and an unknown sample. The request and load counts add up
// over the whole test.
TEST_F(SampleMissingPopupTest, LocatingRepointsEveryRowOfThePathAndReportsForASilentManager)
{
    SampleMissingPopup& popup = BuildPopup();
    FakeSampleSource source({1, 2, 3});
    popup.AttachToSamplesManager(&source);
    source.Report(1, 6, "/gone/kick.wav");
    source.Report(2, 6, "/gone/kick.wav");
    source.Report(3, 6, "/gone/hat.wav");
    mAnswer = mTree.Touch("found/kick.wav", "RIFF");

    // Locating is asked for sample 2, yet sample 1 has the same path and is loaded as well, in row
    // order. Both loads succeed, so both rows go and the one with another path stays.
    popup.Locate(2, "/gone/kick.wav");
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mTitle, "Locate Sample kick.wav");
    EXPECT_EQ(mRequests[0].mPatterns, "*.wav;*.aif");
    // The chooser starts at the old path even though nothing exists there.
    EXPECT_EQ(mRequests[0].mStart.getFullPathName().toStdString(), "/gone/kick.wav");
    EXPECT_EQ(source.mLoads, (std::vector<std::pair<std::int32_t, std::string>>{{1, mAnswer}, {2, mAnswer}}));
    EXPECT_EQ(Paths(popup), (std::vector<std::string>{"3:/gone/hat.wav"}));

    // A manager that does not report its load: the popup applies the returned status itself.
    source.mSilent = true;
    // This path is not created, so the load returns 6 and no report follows. The row stays, but
    // now shows the path that was chosen.
    mAnswer = mTree.Path("found/missing.wav");
    popup.Locate(3, "/gone/hat.wav");
    EXPECT_EQ(Paths(popup), (std::vector<std::string>{"3:" + mAnswer}));

    mAnswer.clear(); // cancelled
    popup.Locate(3, mTree.Path("found/missing.wav"));
    // Two loads came from the shared path and one from the silent manager; the cancelled chooser
    // adds a request but no load.
    EXPECT_EQ(source.mLoads.size(), 3u);
    popup.Locate(42, "/gone/hat.wav");
    // Samples 2 and 3 and the cancelled attempt make three requests. The unknown id 42 is turned
    // away before the chooser is asked.
    EXPECT_EQ(mRequests.size(), 3u) << "a sample no manager owns asks nothing";
}

// ReimportedPath returns the path the sample is to use from now on: the expected one when the copy
// is in place, otherwise the chosen one. The steps share the same files, so each starts from the
// contents left by the one before.
TEST_F(SampleMissingPopupTest, ReimportCopiesIntoTheExpectedFolderOrKeepsTheChosenFile)
{
    const std::string chosen = mTree.Touch("chosen/kick.wav", "new sound");
    const fs::path expected = mTree.Path("library/drums/kick.wav");

    // Into a folder that does not exist yet.
    EXPECT_EQ(SampleMissingPopup::ReimportedPath(expected, chosen), expected);
    EXPECT_EQ(ReadFile(expected), "new sound");
    // The chosen file is copied, not moved, so the user's own file stays where it was.
    EXPECT_EQ(ReadFile(chosen), "new sound");

    // Over an older file, which is replaced in one step.
    mTree.Touch("chosen/kick.wav", "newer sound");
    EXPECT_EQ(SampleMissingPopup::ReimportedPath(expected, chosen), expected);
    EXPECT_EQ(ReadFile(expected), "newer sound");
    // Counting the folder's entries catches a temporary file under any name.
    EXPECT_EQ(std::distance(fs::directory_iterator(expected.parent_path()), fs::directory_iterator()), 1)
        << "no temporary file is left";

    // The file already in place is not copied.
    EXPECT_EQ(SampleMissingPopup::ReimportedPath(expected, expected), expected);
    EXPECT_EQ(ReadFile(expected), "newer sound");

    // A folder that cannot be written keeps the old file and points at the chosen one.
    fs::permissions(expected.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    mTree.Touch("chosen/kick.wav", "third sound");
    const bool writable = access(expected.parent_path().c_str(), W_OK) == 0; // root writes anyway
    if (!writable)
    {
        EXPECT_EQ(SampleMissingPopup::ReimportedPath(expected, chosen), fs::path(chosen));
        EXPECT_EQ(ReadFile(expected), "newer sound");
    }
    // Write permission comes back, because the folder has to be cleared again at the end and later
    // steps use the same file.
    fs::permissions(expected.parent_path(), fs::perms::owner_all);

    // Folders from a preset that must not be written: relative, or climbing with "..".
    for (const fs::path& missing : {fs::path("drums/kick.wav"), fs::path(mTree.Path("library/../escape/kick.wav"))})
    {
        EXPECT_EQ(SampleMissingPopup::ReimportedPath(missing, chosen), fs::path(chosen)) << missing;
        EXPECT_FALSE(fs::exists(mTree.Path("escape")));
    }
    // Nothing chosen, or a chosen file that is gone.
    EXPECT_EQ(SampleMissingPopup::ReimportedPath(expected, ""), fs::path());
    EXPECT_EQ(SampleMissingPopup::ReimportedPath(expected, mTree.Path("chosen/none.wav")),
              fs::path(mTree.Path("chosen/none.wav")));
}

/// Lets no file of this process grow beyond `bytes` while it lives: a write past that fails with
/// EFBIG for every user, root included (the signal that would end the process is ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The limit and the signal handler belong to the whole process, so both old values are
        // kept and put back in the destructor.
        getrlimit(RLIMIT_FSIZE, &mOld);
        mOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mOld;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal gets its old handling back; in the other order a
        // write in between could still end the process.
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldSignal);
    }
    // A copy would restore the old values a second time, possibly while another limit is in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit mOld{};
    void (*mOldSignal)(int) = SIG_DFL;
};

TEST_F(SampleMissingPopupTest, AFailingReimportKeepsTheUsersFileForEveryUser)
{
    LogCapture log({"gui"});
    const fs::path expected = mTree.Path("library/drums/kick.wav");
    mTree.Touch("library/drums/kick.wav", "the user's sound");
    // The chosen file is 64 KiB and the limit below is 16 KiB, so the copy is sure to stop part of
    // the way through.
    const std::string chosen = mTree.Touch("chosen/kick.wav", std::string(64 * 1024, 'n'));
    // Checks what each failure must leave behind: the old contents, a single entry in the folder
    // and no log line. The log is then cleared so that a later use starts from zero.
    const auto expectKept = [&](const char* what)
    {
        EXPECT_EQ(ReadFile(expected), "the user's sound") << what;
        EXPECT_EQ(std::distance(fs::directory_iterator(expected.parent_path()), fs::directory_iterator()), 1)
            << what << ": no temporary file is left";
        EXPECT_EQ(log.LineCount(), 0u) << what << ": a failed copy is silent";
        log.Clear();
    };

    // The copy stops half-way (the file system refuses to grow the temporary file).
    {
        // The block ends the limit right after the call; the later steps need to write the full 64
        // KiB.
        const FileSizeLimit limit(16 * 1024);
        EXPECT_EQ(SampleMissingPopup::ReimportedPath(expected, chosen), fs::path(chosen));
    }
    expectKept("copy cut short");

    // The copy is complete but cannot take the destination's place: a folder stands there.
    const fs::path blocked = mTree.Path("blocked/kick.wav");
    // Creating a file inside "kick.wav" makes that name a folder that is not empty, so a file
    // cannot be renamed over it.
    mTree.Touch("blocked/kick.wav/inside.txt", "kept");
    EXPECT_EQ(SampleMissingPopup::ReimportedPath(blocked, chosen), fs::path(chosen));
    EXPECT_EQ(ReadFile(blocked.string() + "/inside.txt"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(blocked.parent_path()), fs::directory_iterator()), 1)
        << "no temporary file is left";

    // Without the fault the same call replaces the file.
    EXPECT_EQ(SampleMissingPopup::ReimportedPath(expected, chosen), expected);
    EXPECT_EQ(ReadFile(expected), std::string(64 * 1024, 'n'));
}

TEST_F(SampleMissingPopupTest, ReimportModeLoadsTheCopyAndAGoneSourceTakesItsRows)
{
    SampleMissingPopup& popup = BuildPopup("copy-no-relocate=\"1\"");
    // The source is held by a pointer so that it can be destroyed in mid-test while the popup
    // lives on.
    auto source = std::make_unique<FakeSampleSource>(std::vector<std::int32_t>{1, 2});
    popup.AttachToSamplesManager(source.get());
    const std::string missing = mTree.Path("library/kick.wav");
    source->Report(1, 6, missing);
    source->Report(2, 6, "/elsewhere/snare.wav");
    EXPECT_EQ(popup.GetRowButton(0)->GetText(), "Reimport");
    mAnswer = mTree.Touch("chosen/kick.wav", "RIFF");
    popup.Locate(1, missing);
    // The load gets the expected path and not the chosen one, because the copy now lies there.
    // Sample 2 has another path and is left alone.
    EXPECT_EQ(source->mLoads, (std::vector<std::pair<std::int32_t, std::string>>{{1, missing}}));
    EXPECT_EQ(ReadFile(missing), "RIFF");

    // The row of sample 2 is still present at this point, so the empty list afterwards is the
    // effect of the deletion.
    source.reset();
    EXPECT_TRUE(popup.GetRows().empty()) << "the rows of a deleted manager go with it";
}

TEST_F(SampleMissingPopupTest, RowsTakeTheStyleAndDrawTheirPathOnce)
{
    struct Case
    {
        const char* hover;
        juce::uint32 hoverBackground; ///< none: the row's own background under the mouse too
    };
    // The second hover colour has alpha 0 and counts as no hover colour, so the button keeps its
    // normal background under the mouse.
    for (const Case& c : {Case{"#FF334455", 0xFF334455u}, Case{"#00FFFFFF", 0xFF405060u}})
    {
        SCOPED_TRACE(c.hover);
        SampleMissingPopup& popup = BuildPopup(std::string("sample-text-color=\"#FF102030\" "
                                                           "sample-bg-color=\"#FF405060\" sample-button-hover=\"") +
                                               c.hover + "\"");
        FakeSampleSource source({1});
        popup.AttachToSamplesManager(&source);
        source.Report(1, 6, "/a/kick.wav");
        TextBox& box = *popup.GetRowTextBox(0);
        IButton& button = *popup.GetRowButton(0);
        EXPECT_FALSE(box.GetTextDisplay()) << "the editor shows the path; the box does not draw it as well";
        EXPECT_EQ(box.Text().GetTextColour(), juce::Colour(0xFF102030u));
        EXPECT_EQ(button.Text().GetTextColour(), juce::Colour(0xFF102030u));
        EXPECT_EQ(button.Background().GetColour(), juce::Colour(0xFF405060u));
        EXPECT_TRUE(button.IsMonostable());
        EXPECT_EQ(button.HoverDrawable().Background().GetColour(), juce::Colour(c.hoverBackground));

        EXPECT_EQ(box.Background().GetColour(), juce::Colour(0xFF405060u));
        // Disabling and enabling makes the box choose its background anew, which would show if the
        // row's colour had not been stored for the enabled state.
        popup.setEnabled(false);
        popup.setEnabled(true);
        EXPECT_EQ(box.Background().GetColour(), juce::Colour(0xFF405060u)) << "kept after a disable and enable";
    }
}

TEST_F(SampleMissingPopupTest, ClicksCloseOrLocateOutsideTheMouseEvent)
{
    SampleMissingPopup& popup = BuildPopup();
    FakeSampleSource source({1});
    popup.AttachToSamplesManager(&source);
    source.Report(1, 6, "/gone/kick.wav");
    ASSERT_TRUE(popup.isVisible());

    // The click posts a message and returns, so the chooser opens after the mouse event is
    // finished; that is why the loop has to run before the request appears.
    Click(*popup.GetRowButton(0));
    EXPECT_TRUE(mRequests.empty()) << "the chooser does not run inside the click";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    ASSERT_EQ(mRequests.size(), 1u) << "it runs when the posted message arrives";
    EXPECT_EQ(mRequests[0].mTitle, "Locate Sample kick.wav");
    // mAnswer is empty, so the chooser counts as cancelled and the row keeps the popup open.
    EXPECT_TRUE(popup.isVisible());

    Click(Get<IButton>("SampleMissingPopup Ok Button"));
    EXPECT_FALSE(popup.isVisible()) << "Ok closes";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // The loop runs once more to show that the click on Ok did not post a request of its own.
    EXPECT_EQ(mRequests.size(), 1u);

    // An "Ok" that is a button but no image button is taken at load, and does not close.
    Reset();
    std::string xml = SampleMissingPopupXml("title=\"SampleMissingPopup\"");
    // The element closes itself, so replacing the 8 characters of its opening is enough to change
    // its type; the title stays and the popup still finds its Ok button.
    xml.replace(xml.find("<ibutton"), 8, "<button");
    ASSERT_TRUE(Build(xml)) << mBuilder->GetLastError();
    SampleMissingPopup& plain = Get<SampleMissingPopup>("SampleMissingPopup");
    FakeSampleSource other({1});
    plain.AttachToSamplesManager(&other);
    other.Report(1, 6, "/gone/kick.wav");
    Click(Get<SmartComponent>("SampleMissingPopup Ok Button"));
    EXPECT_TRUE(plain.isVisible());
}

TEST_F(SampleMissingPopupTest, ManagersAreLeftWhenReplacedOrWhenThePopupGoes)
{
    SampleMissingPopup& popup = BuildPopup();
    FakeSampleSource first({1, 2});
    FakeSampleSource second({3});
    popup.AttachToSamplesManager(&first);
    first.Report(1, 6, "/gone/kick.wav");
    first.Report(2, 6, "/gone/hat.wav");
    // The replacement takes the rows of the first source away and moves the popup's registration
    // to the second, so later reports and loads concern the second alone.
    popup.SampleSourceReplaced(&first, &second);
    EXPECT_TRUE(popup.GetRows().empty()) << "the old manager's rows go";
    EXPECT_TRUE(first.mListeners.empty());
    EXPECT_EQ(second.mListeners.size(), 1u);
    second.Report(3, 6, "/gone/snare.wav");
    mAnswer = mTree.Touch("found/snare.wav", "RIFF");
    popup.Locate(3, "/gone/snare.wav");
    EXPECT_EQ(second.mLoads.size(), 1u) << "the new manager's samples are its own";

    // Attaching another source does not detach the current one, so the popup is registered with
    // both when it is deleted.
    popup.AttachToSamplesManager(&first);
    // Both sources outlive the popup here. It has to take itself off their lists, or their
    // destructors would call a deleted listener.
    Reset(); // the popup is deleted with its GUI
    EXPECT_TRUE(first.mListeners.empty());
    EXPECT_TRUE(second.mListeners.empty());
}

TEST_F(SampleMissingPopupTest, BadElementsGiveTheirTexts)
{
    struct Case
    {
        std::string xml;
        const char* error;
    };
    const std::string okButton = "<ibutton title=\"SampleMissingPopup Ok Button\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>";
    const std::string top = "<smartcomponent title=\"SampleMissingPopup Top\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>";
    const std::string bottom = "<smartcomponent title=\"SampleMissingPopup Bottom\" x=\"0\" y=\"9\" w=\"9\" h=\"9\"/>";
    const auto popup = [](const std::string& attributes, const std::string& children) {
        return "<sample-missing-popup " + attributes + " x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + children +
               "</sample-missing-popup>";
    };
    // Each element breaks a single rule: a wrong title, no bottom part, no Ok button, and a font
    // with one size but not the other. The last shows that the button size becomes mandatory once
    // a font is set.
    for (const Case& c : {
             Case{popup("title=\"Missing\"", top + bottom + okButton),
                  "sample-missing-popup must have title=\"SampleMissingPopup\"."},
             Case{popup("title=\"SampleMissingPopup\"", top + okButton),
                  "Missing mandatory Top and/or Bottom part in SampleMissingPopup"},
             Case{popup("title=\"SampleMissingPopup\"", top + bottom),
                  "Missing mandatory Ok Button in SampleMissingPopup"},
             Case{popup("title=\"SampleMissingPopup\" sample-font=\"fontawesome-webfont.ttf\" sample-textbox-fontsize=\"12\"",
                        top + bottom + okButton),
                  "Attribute (sample-button-fontsize) required not defined"},
         })
    {
        const std::string error = BuildError(c.xml);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A position other than 0 means the text does not start with "Attribute (". The location
        // is checked for the popup's own messages and left out for the general one about
        // attributes.
        if (std::string(c.error).rfind("Attribute (", 0) != 0)
            ExpectLocatedText(mBuilder->GetLastErrorMessage(), c.error,
                              "jucecorvanelib/src/dialogs/SampleMissingPopup");
    }
}

} // namespace
