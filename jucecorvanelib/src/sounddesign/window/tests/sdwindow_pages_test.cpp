// The pages over a real presets root and database, without a display: repairs from the
// validation page (also a "Fix" pressed while "Fix All" runs the message loop), the CSV export,
// the click tables of the utilities and export pages, the pack selector and bad input.

#include "helpers/WindowTestTools.h"

#include "jucecorvanelib/src/PresetBrowser/tests/helpers/FakeBrowserPanel.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/sounddesign/controller/SampleChecks.h"
#include "jucecorvanelib/src/sounddesign/controller/tests/helpers/SoundDesignFixture.h"
#include "jucecorvanelib/src/sounddesign/window/BottomInfoBar.h"
#include "jucecorvanelib/src/sounddesign/window/SoundDesignerWindow.h"
#include "jucecorvanelib/src/sounddesign/window/TabExport.h"
#include "jucecorvanelib/src/sounddesign/window/TabPresetValidator.h"
#include "jucecorvanelib/src/sounddesign/window/TabUtils.h"
#include "jucecorvanelib/src/sounddesign/window/ToolbarSoundDesigner.h"
#include "jucecorvanelib/src/sounddesign/window/TypeaheadEditor.h"

#include <algorithm>
#include <atomic>
#include <sstream>
#include <thread>

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{

// Splits at line feeds. A line feed at the very end adds no entry, while an empty line in between
// gives an empty string; the line count of the CSV test relies on both.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// The export page with its job starts counted and passed on to the task runner, and the runs
/// of the jobs it handed over counted.
class TabExportCountingRuns : public TabExport
{
public:
    using TabExport::TabExport;
    // Wraps the job's function and passes the rest of the request on unchanged, so the real task
    // runner still decides whether the job runs. The two counters therefore differ when it
    // refuses: two clicks during a running task give 2 starts and 0 runs. The wrapper keeps a
    // pointer to the page, which has to outlive its jobs.
    void StartJob(JobRequest request) override
    {
        ++starts;
        // The original function is moved into a local and captured by value, because the wrapper
        // takes its place in the request. A wrapper that called through the request would call
        // itself.
        std::function<void()> run = std::move(request.run);
        request.run = [this, run] {
            ++runs;
            run();
        };
        TabExport::StartJob(std::move(request));
    }
    int starts = 0;
    // Atomic because the jobs may add to it on a background thread while the test's thread reads
    // it.
    std::atomic<int> runs{0};
};

/// An information bar that counts its refreshes.
class PagesCountingInfoBar : public ISoundDesignInfoBar
{
public:
    void Refresh() override { ++refreshes; }
    void ShowHelp(const std::string&) override {}
    void HideHelp() override {}
    int refreshes = 0;
};

class PagesTest : public SoundDesignFixture
{
protected:
    // Adds a third preset to Pack B beside the fixture's own two. Tests that expect three issues
    // of code 8, or the names Delta, Epsilon and Zeta, depend on it.
    void ExtraPresets() override { WriteCleanPreset(root, "Pack B", "Zeta", false); }
    void TearDown() override
    {
        // A held job is released and joined first, so none is running while the page and the bar
        // are destroyed. Both keep a pointer to the controller and therefore go before the base
        // class tears down what it owns.
        release = true;
        if (controller)
            controller->CancelAndJoin();
        page.reset();
        bar.reset();
        SoundDesignFixture::TearDown();
    }
    /// The validation page over the validated pack, the information bar beside it.
    void ValidatedPage(const std::string& pack)
    {
        bar = std::make_unique<BottomInfoBar>(controller.get());
        bar->setSize(1000, 30);
        page = std::make_unique<TabPresetValidator>(controller.get(), 800.0f, 1000.0f);
        controller->mCurrentTab = 0;
        controller->LoadPack(pack);
        // Validation runs directly here instead of as a job, so its reports are complete when the
        // page is told of the end. That call builds the page's groups. It takes the tab by
        // reference, hence the local variable; 0 is the validation page.
        controller->ValidatePack();
        int tab = 0;
        page->OnTaskEnded(tab);
    }
    // Looks at the code of a group's first issue, which is enough because the page groups issues
    // by code. The pointer belongs to the page and is valid until the next rebuild, so tests that
    // cause one have to search again. Without a matching group the result is null.
    GroupPresetToValidate* ErrorGroup(std::int32_t code) const
    {
        for (auto& group : page->mErrorsContainer.mGroups)
            if (!group->mGroupIssues.empty() && group->mGroupIssues.front().code == code)
                return group.get();
        return nullptr;
    }
    /// Holds the controller's state Running until released.
    void HoldAJob()
    {
        // This job also ends on a cancel request, so cancelling and joining is enough to stop it.
        // The call returns once the job is really running; a click made after it meets a busy
        // controller.
        controller->RunTask(
            [this] {
                started = true;
                while (!release && !controller->IsCancelRequested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            true);
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::unique_ptr<BottomInfoBar> bar;
    std::unique_ptr<TabPresetValidator> page;
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
};

// ---- validation page -------------------------------------------------------------------------------

TEST_F(PagesTest, FixButtonsOnlyForRepairableCodesInSoundDesignMode)
{
    struct Case
    {
        bool marker;
        std::int32_t code;
        bool fixable;
    };
    // With the marker set, codes 0 and 16 offer a repair while 17 and 41 do not, so the marker
    // alone is not enough to show the buttons.
    const Case cases[] = {{true, 0, true}, {true, 16, true}, {true, 17, false}, {true, 41, false}, {false, 4, false}};
    for (const Case& c : cases)
    {
        manager.soundDesignMarker = c.marker;
        controller->mErrors.issues.clear();
        controller->mErrors.AddIssue(c.code, "issue");
        // The new page is constructed before the old one is destroyed, so for a moment two pages
        // observe the controller. The issue is added beforehand, and the page shows it once it
        // hears of a job's end.
        page = std::make_unique<TabPresetValidator>(controller.get(), 800.0f, 1000.0f);
        int tab = 0;
        page->OnTaskEnded(tab);
        GroupPresetToValidate* group = ErrorGroup(c.code);
        ASSERT_NE(group, nullptr);
        SCOPED_TRACE(std::to_string(c.code) + (c.marker ? " with the marker" : " without"));
        EXPECT_EQ(group->mFixable, c.fixable);
        EXPECT_EQ(group->mFixAllButton.isVisible(), c.fixable);
        // The list returns null for a row that is off screen or out of range, and the cast passes
        // null on. The check that follows therefore also shows that the page laid the row out.
        auto* row = dynamic_cast<LinePresetToValidate*>(group->mList.getComponentForRowNumber(0));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->mFixButton.isVisible(), c.fixable);
    }
}

TEST_F(PagesTest, FixPressedWhileFixAllPausesCrashesNothing)
{
    // The repair buttons depend on this marker, so it has to be set before the page builds its
    // groups.
    manager.soundDesignMarker = true;
    ValidatedPage("Pack B");
    GroupPresetToValidate* group = ErrorGroup(8);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->mGroupIssues.size(), 3u);

    // In the first pause of "Fix All" (its first message-loop run) a row's "Fix" saves and
    // announces an end, which asks the page to rebuild while the repair still runs over the
    // group's issues.
    bool pressed = false;
    // The function is only queued here. It runs when a message loop next runs, which is inside the
    // "Fix All" click below, so the locals it captures by reference still exist then.
    juce::MessageManager::callAsync([&] {
        // The group is looked up afresh instead of through the outer pointer, because the page
        // might have rebuilt its groups by the time the message arrives. Row 2 is the last of the
        // three issues checked above.
        GroupPresetToValidate* now = ErrorGroup(8);
        auto* row = now != nullptr ? dynamic_cast<LinePresetToValidate*>(now->mList.getComponentForRowNumber(2)) : nullptr;
        if (row != nullptr)
        {
            row->buttonClicked(&row->mFixButton);
            pressed = true;
        }
    });
    // Returns when the repair of the whole group is over. By then the page has been rebuilt and
    // the group is gone, so its pointer must not be used after this line.
    group->buttonClicked(&group->mFixAllButton);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(page->IsRepairing());
    // The one rebuild at the end shows the reports after both repairs: nothing left of code 8.
    EXPECT_EQ(ErrorGroup(8), nullptr);
    EXPECT_TRUE(controller->mErrors.issues.empty());
    // The saves may leave a task that still has to finish through the message loop, so the test
    // waits for the idle state before the page is torn down.
    ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
}

TEST_F(PagesTest, HoveringFixAllShowsItsHelp)
{
    manager.soundDesignMarker = true;
    ValidatedPage("Pack B");
    // Code 14 is added by hand because the test needs a group whose code has a help text next to
    // one of code 8, which has none. The page takes it up with the next announced end.
    controller->mErrors.AddIssue(14, "inactive part");
    int tab = 0;
    page->OnTaskEnded(tab);
    GroupPresetToValidate* group = ErrorGroup(14);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->mHelpText, "[HELP] Set Parts to Active.");
    EXPECT_TRUE(ErrorGroup(8)->mHelpText.empty()) << "a code without a fix text has no help";
    bar->SetMessage(kStatusWarning, "Pack B is not valid");
    // The event names the component that was entered, and the group decides by it: its "Fix All"
    // button shows the help, while the title label, tried at the end, leaves the message alone.
    group->mouseEnter(MouseEventOn(group->mFixAllButton));
    EXPECT_EQ(bar->mMessageLabel.getText().toStdString(), group->mHelpText);
    EXPECT_EQ(bar->mMessageColour, juce::Colour(0xFFDAA520));
    group->mouseExit(MouseEventOn(group->mFixAllButton));
    EXPECT_EQ(bar->mMessageLabel.getText(), "Pack B is not valid");
    EXPECT_EQ(bar->mMessageColour, juce::Colour(0xFFFF8C00));
    // Entering the title changes nothing.
    group->mouseEnter(MouseEventOn(group->mTitleLabel));
    EXPECT_EQ(bar->mMessageLabel.getText(), "Pack B is not valid");
}

TEST_F(PagesTest, ValidationCsvGoesWhereTheChooserSays)
{
    ValidatedPage("Pack B");
    controller->mErrors.AddIssue(41, "without a description");
    ScriptedChooser chooser;
    chooser.answer = tree.Path("out/results.csv");
    // The folder is created first because the export does not create it; the last part of the test
    // shows that a target in a missing folder is refused with a failure status.
    fs::create_directories(fs::u8path(tree.Path("out")));
    page->buttonClicked(&page->mExportButton);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].mTitle, "Export validation results");
    EXPECT_EQ(chooser.requests[0].mPatterns, "*.csv");
    EXPECT_NE(chooser.requests[0].mFlags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    const std::vector<std::string> lines = Lines(Slurp(chooser.answer));
    // Guards the fixed indices below. Searching from position 0 and expecting 0 means "starts
    // with", since the rest of the first line varies from run to run.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind("Validation of bank Pack B on ", 0), 0u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles");
    // Adds up to 9: three head lines (title, empty line, column names), three rows of code 8, one
    // row of code 41 and two empty lines.
    EXPECT_EQ(lines.size(), 3u + 3u + 1u + 1u + 1u) << "three code-8 rows, one code-41 row, two empty lines";
    EXPECT_NE(Slurp(chooser.answer).find("Issue 41"), std::string::npos);

    // Cancelled: nothing; an unwritable target: a failure status, nothing written.
    const std::string written = Slurp(tree.Path("out/results.csv"));
    // The status and the file's content are remembered so that a cancelled dialog, which the
    // chooser plays with an empty answer, can be shown to change neither.
    const std::string status = StatusText();
    chooser.answer.clear();
    page->buttonClicked(&page->mExportButton);
    EXPECT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(StatusText(), status);
    EXPECT_EQ(Slurp(tree.Path("out/results.csv")), written);
    chooser.answer = tree.Path("missing/folder/results.csv");
    page->buttonClicked(&page->mExportButton);
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(StatusText(), "Cannot write " + chooser.answer);
    EXPECT_FALSE(fs::exists(chooser.answer));
}

TEST_F(PagesTest, HandlersWithoutABrowserControllerReportInsteadOfThrowing)
{
    // This manager has no browser controller behind it. Handlers that need one are expected to
    // catch that and turn it into a failure status, since an exception would otherwise leave
    // through JUCE's event handling.
    PluginRecordingManager bare;
    SoundDesignerModeController alone(&bare, kProductInstrumentId);
    BottomInfoBar aloneBar(&alone);
    // Checks the outcome of one handler and then wipes it: the status goes back to success and the
    // bar's timer stops. The next handler has to set the failure and refresh the bar itself to
    // pass.
    const auto expectError = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(alone.GetStatus().kind, kStatusFailure);
        EXPECT_EQ(alone.GetStatus().text, kNoBrowserControllerText);
        EXPECT_TRUE(aloneBar.isTimerRunning()) << "the bar is refreshed";
        alone.SetStatus(kStatusSuccess, "");
        aloneBar.stopTimer();
    };
    RecordingJobs<TabUtils> utils(&alone);
    utils.buttonClicked(&utils.mResetResultListButton);
    expectError("Reset RL");
    utils.buttonClicked(&utils.mGetSetButton);
    expectError("GET");
    // "GET" has to stop at the missing browser controller, before it hands over a job. Jobs of
    // this page type are recorded instead of started, so an empty list proves it.
    EXPECT_TRUE(utils.jobs.empty());

    alone.mErrors.AddIssue(4, "issue");
    TabPresetValidator alonePage(&alone, 800.0f, 1000.0f);
    int tab = 0;
    alonePage.OnTaskEnded(tab);
    auto* row = dynamic_cast<LinePresetToValidate*>(alonePage.mErrorsContainer.mGroups.at(0)->mList.getComponentForRowNumber(0));
    ASSERT_NE(row, nullptr);
    row->mMessageLabel.mouseDown(MouseEventOn(row->mMessageLabel, 2));
    expectError("double click");

    // The typeahead's load at the end of a job on the utilities page.
    alone.mSameInstrument = true;
    TypeaheadEditor typeahead(&alone);
    int utilities = 1;
    EXPECT_NO_THROW(typeahead.OnTaskEnded(utilities));
    expectError("typeahead end");
}

TEST_F(PagesTest, DoubleClickLoadsThePreset)
{
    ValidatedPage("Pack B");
    GroupPresetToValidate* group = ErrorGroup(8);
    ASSERT_NE(group, nullptr);
    auto* row = dynamic_cast<LinePresetToValidate*>(group->mList.getComponentForRowNumber(1));
    ASSERT_NE(row, nullptr);
    // The last argument is the number of clicks. One click selects the row, and the load request
    // follows with the second; this keeps a preset from being replaced in the plug-in by mere
    // browsing.
    row->mMessageLabel.mouseDown(MouseEventOn(row->mMessageLabel, 1));
    EXPECT_EQ(group->mList.getSelectedRow(), 1);
    EXPECT_TRUE(manager.requests.empty()) << "one click only selects";
    row->mMessageLabel.mouseDown(MouseEventOn(row->mMessageLabel, 2));
    ASSERT_EQ(manager.requests.size(), 1u);
    // Row 1 has to load the file of the issue at index 1, which ties the row's number to the order
    // of the group's issues.
    EXPECT_EQ(manager.requests[0].path, fs::u8path(group->mGroupIssues[1].filePath));
    EXPECT_EQ(manager.requests[0].slot, 0u);
    // Loaded at once, checked against the file system, not repaired.
    EXPECT_EQ(manager.requests[0].readFlags, 1u);
    EXPECT_EQ(manager.requests[0].asynchronous, 0u);
}

TEST_F(PagesTest, RowsAreSelectedInOneGroupAtATimeAndReuseTheirLines)
{
    manager.soundDesignMarker = true;
    ValidatedPage("Pack B");
    // The page enters itself in the controller's observer list when it is constructed, and the
    // count of 1 rules out a double entry, which would rebuild the groups twice for one end.
    EXPECT_EQ(std::count(controller->mObservers.begin(), controller->mObservers.end(), page.get()), 1);
    EXPECT_EQ(page->mWarningsFrame.getText(), "Warnings ");
    EXPECT_EQ(page->mErrorsFrame.getText(), "Errors ");
    for (juce::GroupComponent* frame : {&page->mWarningsFrame, &page->mErrorsFrame})
    {
        EXPECT_EQ(frame->findColour(juce::GroupComponent::outlineColourId), juce::Colour(0xFF808080));
        EXPECT_EQ(frame->findColour(juce::GroupComponent::textColourId), juce::Colour(0xFFFFFFFF));
        EXPECT_EQ(frame->getTextLabelPosition().getFlags(), juce::Justification::centred);
    }
    // Adds an issue of another code so that the page holds two groups; the selection rule below
    // needs a second list to act on.
    controller->mErrors.AddIssue(41, "without a description");
    int tab = 0;
    page->OnTaskEnded(tab);
    GroupPresetToValidate* fixes = ErrorGroup(8);
    GroupPresetToValidate* other = ErrorGroup(41);
    ASSERT_NE(fixes, nullptr);
    ASSERT_NE(other, nullptr);

    // The page's controls, the group's title, list and buttons, the row's "Fix".
    const juce::Colour white(0xFFFFFFFF), panel(0xFF27272D);
    EXPECT_EQ(page->mExportButton.getButtonText(), "Export");
    for (juce::Viewport* viewport : {&page->mErrorsViewport, &page->mWarningsViewport})
    {
        EXPECT_EQ(viewport->getScrollBarThickness(), 10);
        EXPECT_EQ(&viewport->getLookAndFeel(), &page->mLookAndFeel);
    }
    {
        juce::Image background(juce::Image::ARGB, 20, 20, true);
        juce::Graphics g(background);
        page->paint(g);
        EXPECT_EQ(background.getPixelAt(10, 10), panel);
    }
    EXPECT_EQ(fixes->mFixAllButton.getButtonText(), "Fix All");
    EXPECT_EQ(fixes->mFixAllButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF008000));
    EXPECT_EQ(fixes->mFixAllButton.findColour(juce::TextButton::textColourOffId), white);
    EXPECT_EQ(fixes->mTitleLabel.getFont().getHeight(), 20.0f);
    EXPECT_EQ(fixes->mTitleLabel.findColour(juce::Label::textColourId), white);
    EXPECT_EQ(fixes->mList.findColour(juce::ListBox::outlineColourId), juce::Colour(0xFF808080));
    EXPECT_EQ(fixes->mList.findColour(juce::ListBox::backgroundColourId), panel);
    EXPECT_EQ(fixes->mList.getOutlineThickness(), 1);
    EXPECT_EQ(fixes->mList.getRowHeight(), 25);
    EXPECT_EQ(fixes->mList.getViewport()->getScrollBarThickness(), 10);
    {
        auto* fixable = dynamic_cast<LinePresetToValidate*>(fixes->mList.getComponentForRowNumber(0));
        ASSERT_NE(fixable, nullptr);
        EXPECT_EQ(fixable->mFixButton.getButtonText(), "Fix");
        EXPECT_EQ(fixable->mFixButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF47464D));
        EXPECT_EQ(fixable->mFixButton.findColour(juce::TextButton::textColourOffId), white);
    }

    // A row drawn selected in one group clears the selection of the others, and its text turns black.
    fixes->mList.selectRow(1);
    juce::Component* line = other->mList.getComponentForRowNumber(0);
    ASSERT_NE(line, nullptr);
    // Getting the same component back shows that the line is reused and not replaced. The list
    // passes in the component it already has, and a newly made one would mean that the old one had
    // to be deleted.
    EXPECT_EQ(other->refreshComponentForRow(0, true, line), line);
    EXPECT_EQ(fixes->mList.getSelectedRow(), -1);
    auto* row = dynamic_cast<LinePresetToValidate*>(line);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mMessageLabel.findColour(juce::Label::textColourId), juce::Colour(0xFF000000));
    EXPECT_EQ(other->refreshComponentForRow(0, false, line), line);
    EXPECT_EQ(row->mMessageLabel.findColour(juce::Label::textColourId), juce::Colour(0xFFFFFFFF));

    // A line handed back for another row takes that row's issue.
    auto* first = dynamic_cast<LinePresetToValidate*>(fixes->mList.getComponentForRowNumber(0));
    ASSERT_NE(first, nullptr);
    // The line of row 0 is handed over for row 2, as a list does when it scrolls. Issue, text, row
    // number and path all have to follow: the label's click handling selects a row and loads a
    // preset, and stale values would pick the wrong one.
    EXPECT_EQ(fixes->refreshComponentForRow(2, false, first), first);
    EXPECT_EQ(first->mIssue.filePath, fixes->mGroupIssues[2].filePath);
    EXPECT_EQ(first->mMessageLabel.getText().toStdString(), fixes->mGroupIssues[2].message);
    EXPECT_EQ(first->mMessageLabel.mRow, 2);
    EXPECT_EQ(first->mMessageLabel.mPresetPath, fixes->mGroupIssues[2].filePath);
    // Gives the line its own row back, so that the checks below work on a consistent list.
    fixes->refreshComponentForRow(0, false, first);

    // A selected row is filled white, an unselected one left clear.
    juce::Image item(juce::Image::ARGB, 40, 10, true);
    {
        juce::Graphics g(item);
        fixes->paintListBoxItem(0, g, 40, 10, false);
    }
    // The braces above end the drawing context before the pixel is read. The same image is used
    // again for the selected row, which works because this first call leaves it clear.
    EXPECT_EQ(item.getPixelAt(20, 5).getAlpha(), 0);
    {
        juce::Graphics g(item);
        fixes->paintListBoxItem(0, g, 40, 10, true);
    }
    EXPECT_EQ(item.getPixelAt(20, 5), juce::Colour(0xFFFFFFFF));

    // The row's "Fix" sits at its right end.
    first->setSize(400, 32);
    // With a size of 400 x 32 the button is 30 wide and starts at 400 - 30 = 370. Two pixels stay
    // free above and below, which leaves 28 in height.
    EXPECT_EQ(first->mFixButton.getBounds(), juce::Rectangle<int>(370, 2, 30, 28));

    // Another page's end leaves the groups; empty reports leave the layout.
    controller->mErrors.issues.clear();
    int utilities = 1;
    page->OnTaskEnded(utilities);
    // The errors were cleared just before, so a rebuild would have removed the group. Finding the
    // same pointer shows that the end of tab 1 did not touch this page.
    EXPECT_EQ(ErrorGroup(8), fixes);
    controller->mWarnings.issues.clear();
    const juce::Rectangle<int> errorsFrame = page->mErrorsFrame.getBounds();
    const juce::Rectangle<int> warningsFrame = page->mWarningsFrame.getBounds();
    ASSERT_TRUE(page->mErrorsFrame.isVisible());
    const bool warningsShown = page->mWarningsFrame.isVisible();
    page->OnTaskEnded(tab);
    EXPECT_TRUE(page->mErrorsContainer.mGroups.empty());
    EXPECT_TRUE(page->mErrorsFrame.isVisible()) << "the sections stay as they were laid out";
    EXPECT_EQ(page->mErrorsFrame.getBounds(), errorsFrame);
    EXPECT_EQ(page->mWarningsFrame.getBounds(), warningsFrame);
    EXPECT_EQ(page->mWarningsFrame.isVisible(), warningsShown);

    SoundDesignerModeController* const owner = controller.get();
    // The observer pointer is taken while the page still exists, because converting it afterwards
    // would not be valid. After the reset it is compared with the list's entries and not followed.
    const ObserverSoundDesigner* const self = page.get();
    page.reset();
    EXPECT_EQ(std::count(owner->mObservers.begin(), owner->mObservers.end(), self), 0);
}

TEST_F(PagesTest, AFixThatChangesNothingSavesNothing)
{
    manager.soundDesignMarker = true;
    controller->mErrors.AddIssue(0, "issue"); // no preset behind it: nothing to repair
    page = std::make_unique<TabPresetValidator>(controller.get(), 800.0f, 1000.0f);
    int tab = 0;
    page->OnTaskEnded(tab);
    GroupPresetToValidate* group = ErrorGroup(0);
    ASSERT_NE(group, nullptr);
    auto* row = dynamic_cast<LinePresetToValidate*>(group->mList.getComponentForRowNumber(0));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->mFixButton.isVisible());
    controller->SetStatus(kStatusSuccess, "before");
    // Cleared so that an entry can come only from the click below. A repair that saves announces
    // an end, as the "Fix All" test shows; here nothing is changed, so no end and no new status
    // may follow.
    observer.endedTabs.clear();
    row->buttonClicked(&row->mFixButton);
    EXPECT_TRUE(observer.endedTabs.empty()) << "no save, no end";
    EXPECT_EQ(StatusText(), "before");
}

// ---- toolbar and pack selector -----------------------------------------------------------------------

TEST_F(PagesTest, PackSelectorItems)
{
    juce::ComboBox box;
    // A pack's id is its position plus one. The empty name gets no item but uses up id 2, so "C"
    // keeps 3. The two special entries follow with the size plus 1 and plus 2, here 4 and 5, and
    // the separator reads as id 0.
    ComboBoxSoundDesigner::FillPackItems(box, {"A", "", "C"});
    std::vector<std::pair<int, std::string>> items;
    for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu()); it.next();)
        items.emplace_back(it.getItem().itemID, it.getItem().isSeparator ? "-" : it.getItem().text.toStdString());
    EXPECT_EQ(items, (std::vector<std::pair<int, std::string>>{
                         {1, "A"}, {3, "C"}, {0, "-"}, {4, "Full Result List"}, {5, "From Selection"}}));

    // Refilled from the database on each refresh.
    ToolbarSoundDesigner toolbar(controller.get());
    toolbar.mPackBox.RefreshPackItems();
    EXPECT_EQ(toolbar.mPackBox.getItemText(0), "Pack A");
    EXPECT_EQ(toolbar.mPackBox.getItemId(1), 2);
    // Two packs and the two special entries make four; JUCE does not count the separator. The ids
    // are therefore 1 and 2 for the packs, 3 for the full result list and 4 for the selection.
    EXPECT_EQ(toolbar.mPackBox.getNumItems(), 4);
    EXPECT_EQ(toolbar.mPackBox.getTextWhenNothingSelected(), "Select Bank");
}

TEST_F(PagesTest, ChoosingAPackLoadsItAndValidatesOnlyOnTheValidationPage)
{
    ToolbarSoundDesigner toolbar(controller.get());
    toolbar.mPackBox.RefreshPackItems();
    // The utilities page comes first, so the errors stay empty in the first round, and the
    // validation page fills them in the second. The error list is cleared in each round, so old
    // issues cannot pass for new ones.
    for (const int tab : {1, 0})
    {
        controller->mCurrentTab = tab;
        controller->mErrors.issues.clear();
        toolbar.mPackBox.setSelectedId(2, juce::dontSendNotification);
        // The selection above was set without a notification, so the handler is called by hand.
        // That way it runs exactly once and before the wait for the idle state.
        toolbar.comboBoxChanged(&toolbar.mPackBox);
        ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
        EXPECT_EQ(controller->mCurrentPack, "Pack B");
        EXPECT_EQ(controller->mErrors.issues.empty(), tab != 0) << tab;
    }
    // A pack without presets: the failure status, nothing validated.
    toolbar.mPackBox.setSelectedId(4, juce::dontSendNotification);
    // Id 4, chosen just above, is "From Selection" in a box with two packs. Nothing is selected in
    // the browser, so the pack has no presets; tab 1 keeps validation out of this first check.
    controller->mCurrentTab = 1;
    toolbar.comboBoxChanged(&toolbar.mPackBox);
    EXPECT_EQ(StatusText(), "No Preset in bank From Selection");
    EXPECT_EQ(StatusKind(), kStatusFailure);

    // On the validation page the empty pack is still validated; the job ends on its empty list.
    for (const int tab : {1, 0})
    {
        controller->mCurrentTab = tab;
        observer.endedTabs.clear();
        toolbar.comboBoxChanged(&toolbar.mPackBox);
        ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
        // Counts the announced ends of tab 0: one on the validation page, though its list is
        // empty, and none on the other page. Without that end the page would keep showing the
        // reports of the previous pack.
        EXPECT_EQ(std::count(observer.endedTabs.begin(), observer.endedTabs.end(), 0), tab == 0 ? 1 : 0) << tab;
    }
}

TEST_F(PagesTest, TheValidateButtonValidatesOnlyOnTheValidationPage)
{
    ToolbarSoundDesigner toolbar(controller.get());
    EXPECT_EQ(toolbar.mValidateButton.getButtonText(), "Refresh Validation");
    EXPECT_EQ(toolbar.mValidateButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF008000));
    EXPECT_EQ(toolbar.mValidateButton.findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xFF0000FF));
    EXPECT_EQ(toolbar.mValidateButton.findColour(juce::TextButton::textColourOffId), juce::Colour(0xFFFFFFFF));
    // The bar itself stays transparent.
    toolbar.setSize(200, 30);
    // Both children are hidden so that the sampled middle pixel shows what the toolbar paints
    // itself.
    toolbar.mValidateButton.setVisible(false);
    toolbar.mPackBox.setVisible(false);
    const juce::Image picture = Draw(toolbar);
    EXPECT_EQ(picture.getPixelAt(100, 15).getAlpha(), 0);

    controller->LoadPack("Pack B");
    for (const int tab : {1, 0})
    {
        controller->mCurrentTab = tab;
        controller->mErrors.issues.clear();
        // Repeats the rule of the pack selector for the button: the click gives new errors on tab
        // 0 and leaves the cleared list empty on tab 1.
        toolbar.buttonClicked(&toolbar.mValidateButton);
        ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
        EXPECT_EQ(controller->mErrors.issues.empty(), tab != 0) << tab;
    }
}

TEST_F(PagesTest, TheWindowResizesFromItsCornerAndClosesQuietlyWithoutACallback)
{
    SoundDesignerWindow window("Sound Design Manager", juce::Colours::black, 0, false, &manager, true, 1000.0f,
                               800.0f);
    window.Initialise();
    EXPECT_TRUE(window.isResizable());
    int corners = 0;
    for (juce::Component* child : window.getChildren())
        corners += dynamic_cast<juce::ResizableCornerComponent*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(corners, 1);
    EXPECT_NO_THROW(window.closeButtonPressed());
    // Without a close callback the click on the close button must not tear anything down, so the
    // controller is still there.
    EXPECT_NE(window.mController, nullptr);
}

// ---- typeahead matching --------------------------------------------------------------------------------

TEST_F(PagesTest, TheWindowsControllerReadsSampleSlotsWithTheRegisteredCodec)
{
    // The plug-in registers its record codec; a window opened afterwards hands it to its
    // controller, whose imports check the samples of a slot through it.
    AudioSampleCodec codec;
    codec.encode = [](const AudioSampleFields& sample) { return sample.path + "|" + std::to_string(sample.tag); };
    codec.decode = [](std::string_view bytes) {
        const std::string text(bytes);
        const std::size_t bar = text.find('|');
        // Text without the separator gives empty fields instead of an exception from the number
        // conversion, so a slot holding something else can still be read.
        return bar == std::string::npos ? AudioSampleFields{} : AudioSampleFields{text.substr(0, bar), std::stoi(text.substr(bar + 1)), -1};
    };
    RegisterAudioSampleCodec(codec);
    SoundDesignerWindow window("Sound Design Manager", juce::Colours::black, 0, false, &manager, true, 1000.0f, 800.0f);
    window.Initialise();
    // The registration is shared by the whole process. Emptying it here keeps it from other tests
    // and also shows that the window's controller took its codec when it was opened and does not
    // look it up later.
    RegisterAudioSampleCodec({});
    ASSERT_NE(window.mController, nullptr);
    const AudioSampleCodec& given = window.mController->mAudioSampleCodec;
    ASSERT_TRUE(given.decode && given.encode);
    const AudioSampleFields slot = given.decode(codec.encode({"Factory/Pads/warm.wav", 3, -1}));
    EXPECT_EQ(slot.path, "Factory/Pads/warm.wav");
    EXPECT_EQ(slot.tag, 3);

    // The import's sample check over a preset with a sample slot, through the window's controller.
    tree.Touch("dev/jucecorvanelib/data/resources/samples/SamplesParameters.xml",
               "<?xml version=\"1.0\"?><rootnode><samplesmanager value=\"" +
                   GetInstrumentTableName(kProductInstrumentId) +
                   "\"><sample param=\"Osc_Sample\"/></samplesmanager></rootnode>");
    SoundDesignerModeController& imports = *window.mController;
    // The module path lies under the same "dev" folder as the parameter file written above. The
    // helper gets just the instrument and this path, so it has to find the file from there.
    imports.mModulePath = tree.Path("dev/a/b/c/module.so");
    imports.mResourcesFolder = tree.Path("installed/resources");
    SampleHelper helper;
    ASSERT_TRUE(GetSampleHelper(kProductInstrumentId, helper, imports.mModulePath));
    const SampleFolders folders = GetSampleFolders(kProductInstrumentId, imports.mModulePath, imports.mResourcesFolder);
    // The factory folder is created but no sample is put into it, so the check finds the folder
    // and misses the file.
    std::filesystem::create_directories(std::filesystem::u8path(folders.factory));
    PresetData preset(PresetDataId("Bundle Pack", "Gone", "Lead", "Jonas Varga"));
    preset.id.instrumentId = kProductInstrumentId;
    // The slot holds encoded text, so the check can name the missing file only if it decodes the
    // slot through the window's codec. The expected message contains the decoded path.
    preset.textValues["Osc_Sample"] = codec.encode({"Factory/gone.wav", 3, -1});
    bool changed = false;
    EXPECT_EQ(CheckPresetSamples(preset, changed, helper, folders, imports.mAudioSampleCodec),
              "Missing Factory Sample : " + folders.installed + "Factory/gone.wav not existing for preset Gone\n");
    // A controller built directly, after the registration was emptied, has no decoding function,
    // which confirms that the codec above came from the window.
    EXPECT_FALSE(SoundDesignerModeController(&manager, kProductInstrumentId).mAudioSampleCodec.decode)
        << "nothing registered, nothing given";
}

TEST(TypeaheadMatch, CandidatesContainingTheTextInAnyCase)
{
    const std::vector<std::string> candidates = {"Cutoff", "Filter Cutoff", "Reverb Mix"};
    struct Case
    {
        const char* text;
        std::vector<std::string> matches;
    };
    // Matches keep the order of the candidates, and the text may sit anywhere in them: "cut" finds
    // "Filter Cutoff" too. An empty text matches the whole list, so opening the editor without
    // typing offers everything.
    const Case cases[] = {
        {"cut", {"Cutoff", "Filter Cutoff"}},
        {"CUT", {"Cutoff", "Filter Cutoff"}},
        {"", {"Cutoff", "Filter Cutoff", "Reverb Mix"}},
        {"x", {"Reverb Mix"}},
        {"zz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchCandidates(candidates, c.text), c.matches) << c.text;
}

TEST(TypeaheadPopup, RowsDrawnInOppositeColoursFromTheLeft)
{
    juce::MessageManager::getInstance();
    TypeaheadPopupMenu popup("ignored");
    // Forty wide letters cannot fit into 200 pixels, which forces the shortening checked further
    // down; "Cut" fits easily.
    popup.mItems = {"Cut", std::string(40, 'W')};
    const juce::Colour white(0xFFFFFFFF), black(0xFF000000);
    /// A row painted 200 x 60, and the pixels nearer the text colour than the fill.
    struct Painted
    {
        juce::Image image{juce::Image::ARGB, 200, 60, true};
        std::vector<juce::Point<int>> ink;
        // The start values are chosen to fail: a row without ink gives a left edge of 200 and a
        // right edge of -1, which breaks the limits tested below instead of passing them.
        int Left() const { int v = 200; for (auto p : ink) v = std::min(v, p.x); return v; }
        int Right() const { int v = -1; for (auto p : ink) v = std::max(v, p.x); return v; }
        int Bottom() const { int v = -1; for (auto p : ink) v = std::max(v, p.y); return v; }
    };
    // Paints one row and collects its text pixels. Unselected text is white on black, so bright
    // pixels are ink; selected text is black on white, so dark ones are. Comparing brightness with
    // the selected flag covers both. The inner braces end the drawing before pixels are read.
    const auto paint = [&](int row, bool selected) {
        Painted painted;
        {
            juce::Graphics g(painted.image);
            popup.paintListBoxItem(row, g, 200, 60, selected);
        }
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (painted.image.getPixelAt(x, y).getAlpha() == 255 &&
                    (painted.image.getPixelAt(x, y).getBrightness() > 0.5f) != selected)
                    painted.ink.emplace_back(x, y);
        return painted;
    };
    for (const bool selected : {false, true})
    {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        const Painted cut = paint(0, selected);
        const juce::Colour fill = selected ? white : black;
        EXPECT_EQ(cut.image.getPixelAt(150, 50), fill);
        EXPECT_EQ(cut.image.getPixelAt(0, 59), fill);
        ASSERT_FALSE(cut.ink.empty()) << "the text is drawn in the opposite colour";
        // Smoothed letter edges give mixed shades, so a brightness test alone would accept grey
        // text. At least one pixel has to have the exact opposite colour.
        bool pureInk = false;
        for (const juce::Point<int> p : cut.ink)
            pureInk = pureInk || cut.image.getPixelAt(p.x, p.y) == (selected ? black : white);
        EXPECT_TRUE(pureInk);
        // Left justified.
        EXPECT_LE(cut.Left(), 3);
        EXPECT_LT(cut.Right(), 40);
    }
    // A text too long for the row ends in an ellipsis: its last columns hold only the dots on
    // the baseline, no letter reaching up.
    const Painted wide = paint(1, false);
    ASSERT_GT(wide.Right(), 150);
    // Looks at the last six columns that hold ink. y grows downwards, so the smallest y is the
    // highest point, and it has to lie within five pixels of the lowest ink: dots do, a capital
    // letter would not. The rightmost ink pixel is in that range, so the start value 60 cannot
    // survive.
    int highest = 60;
    for (const juce::Point<int> p : wide.ink)
        if (p.x > wide.Right() - 6)
            highest = std::min(highest, p.y);
    EXPECT_GT(highest, wide.Bottom() - 5) << "a letter at the right end: no ellipsis";
    // Beyond the items nothing is drawn.
    const Painted beyond = paint(2, true);
    EXPECT_EQ(beyond.image.getPixelAt(100, 30).getAlpha(), 0);

    // The window floats over the others and paints itself; the list behind the rows is clear.
    EXPECT_TRUE(popup.isAlwaysOnTop());
    EXPECT_TRUE(popup.isOpaque());
    EXPECT_EQ(popup.mList.findColour(juce::ListBox::backgroundColourId), juce::Colour(0x00000000));
}

TEST(TypeaheadPopup, ReturnTakesTheRowEvenWhenItIsTheIgnoredText)
{
    juce::MessageManager::getInstance();
    TypeaheadPopupMenu popup("Press Check !");
    popup.mItems = {"Press Check !", "Cutoff"};
    std::vector<std::string> chosen;
    // No function is set yet, and calling an empty std::function throws, so the popup has to check
    // before it reports a choice.
    popup.returnKeyPressed(0); // nobody listens yet
    popup.mOnChoose = [&](const std::string& item) { chosen.push_back(item); };
    popup.listBoxItemClicked(0, MouseEventOn(popup));
    popup.listBoxItemClicked(1, MouseEventOn(popup));
    popup.returnKeyPressed(0);
    popup.returnKeyPressed(2);
    // Of the five actions two report. The first return has no listener, the click on row 0 is
    // dropped as the ignored text, the click on row 1 gives "Cutoff", the return on row 0 takes
    // the ignored text after all, and row 2 does not exist.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Cutoff", "Press Check !"}));
}

// ---- utilities clicks ----------------------------------------------------------------------------------

TEST_F(PagesTest, UtilitiesClicksStartTheirJobsWithCopiedInputs)
{
    controller->LoadPack("Pack A");
    // This page type keeps each job with a text that names the operation and its inputs. The test
    // can compare what was started without running it, and run a single job later.
    RecordingJobs<TabUtils> utils(controller.get());
    EXPECT_EQ(utils.mGetSetButton.getButtonText(), "GET");
    EXPECT_EQ(utils.mInstrumentBox.getText(), "");
    EXPECT_EQ(utils.mInstrumentBox.getTextWhenNothingSelected(), "Instrument");
    EXPECT_EQ(utils.mParameterNameEditor.mSlotSelector, 0);
    EXPECT_FALSE(utils.mVariationLabel.isVisible()) << "not an effect product";
    EXPECT_EQ(utils.mVariationBox.getNumItems(), 0);
    ASSERT_EQ(utils.mDesignersBox.getNumItems(), 2);
    EXPECT_EQ(utils.mDesignersBox.getItemText(1), "Jonas Varga");
    EXPECT_EQ(utils.mDesignersBox.getSelectedId(), 0);
    EXPECT_EQ(utils.mAffixPositionBox.getSelectedId(), 1);
    EXPECT_EQ(utils.mAffixActionBox.getSelectedId(), 1);
    // A pack change lists the selected presets' names afresh.
    utils.OnPackChanged();
    // Sorted copies are compared, so the test does not depend on the order in which the controller
    // delivers the selected presets.
    std::vector<std::string> names = utils.mBasePresetNames;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    controller->LoadPack("Pack B");
    utils.OnPackChanged();
    names = utils.mBasePresetNames;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Delta", "Epsilon", "Zeta"}));
    controller->LoadPack("Pack A");

    utils.mAffixEditor.setText("New ");
    utils.mAffixPositionBox.setSelectedId(2, juce::dontSendNotification);
    utils.buttonClicked(&utils.mAffixButton);
    // The text is changed after the click, but the recorded job has to keep "New ". A job that
    // read the editor when it runs would take the later text and would touch a component from a
    // background thread.
    utils.mAffixEditor.setText("changed after the click");
    utils.buttonClicked(&utils.mFormatButton);
    utils.buttonClicked(&utils.mResetMacroButtons[0]);
    // Index 0 is the button for all macros and index 4 the one labelled "4". Macros count from 0
    // in the jobs, so this click is recorded as 3.
    utils.buttonClicked(&utils.mResetMacroButtons[4]);
    utils.buttonClicked(&utils.mRenameMacroButtons[0]);
    utils.buttonClicked(&utils.mRenameMacroButtons[4]);
    utils.buttonClicked(&utils.mReformatButton);
    utils.buttonClicked(&utils.mSetInstrumentButton);
    // The first row whose key names no earlier row (keys repeat across generations).
    std::uint32_t unique = 1;
    // The page turns the chosen key into a table index, and a repeated key gives its first row. A
    // row that does not map back to itself would therefore be recorded under another number. Row 0
    // is left out because the click without a choice already records 0.
    while (GetInstrumentIndexFromKey(InstrumentTable[unique].name) != unique)
        ++unique;
    // The box's ids are the table row plus one, since JUCE reserves id 0 for "nothing selected".
    utils.mInstrumentBox.setSelectedId(static_cast<int>(unique) + 1, juce::dontSendNotification);
    utils.buttonClicked(&utils.mSetInstrumentButton);
    utils.mDesignersBox.setSelectedId(2, juce::dontSendNotification);
    utils.comboBoxChanged(&utils.mDesignersBox);
    // The order is the order of the clicks. The designer filter has no button: choosing an entry
    // starts it, so it appears last, after the combo box's change.
    EXPECT_EQ(utils.Started(), (std::vector<std::string>{
                                   "ChangeAffix(suffix, add, New )",
                                   "FormatNames()",
                                   "ResetMacros(all) foreground",
                                   "ResetMacros(3) foreground",
                                   "RenameMacros(all)",
                                   "RenameMacros(3)",
                                   "ReformatMacrosName()",
                                   "SetInstrumentId(0)",
                                   "SetInstrumentId(" + std::to_string(unique) + ")",
                                   "FilterBySoundDesigner(Jonas Varga)",
                               }));

    // A recorded job runs what its texts say: the affix goes after the names.
    RunAndWait(utils.jobs.at(0).run);
    std::vector<std::string> renamed;
    for (const PresetDataId& id : controller->GetSelectedPresets())
        renamed.push_back(id.name);
    std::sort(renamed.begin(), renamed.end());
    EXPECT_EQ(renamed, (std::vector<std::string>{"AlphaNew ", "BetaNew ", "GammaNew "}));
}

TEST_F(PagesTest, UtilitiesTextsAndTheFreshValueFilter)
{
    RecordingJobs<TabUtils> utils(controller.get());
    struct Text
    {
        juce::String shown;
        const char* expected;
    };
    const Text texts[] = {
        {utils.mAffixLabel.getText(), "Add/Remove affix"},
        {utils.mAffixPositionBox.getItemText(0), "Prefix"},
        {utils.mAffixPositionBox.getItemText(1), "Suffix"},
        {utils.mAffixActionBox.getItemText(0), "Add"},
        {utils.mAffixActionBox.getItemText(1), "Remove"},
        {utils.mAffixButton.getButtonText(), "OK"},
        {utils.mFormatLabel.getText(), "Format Name"},
        {utils.mFormatButton.getButtonText(), "AAA -> Aaa"},
        {utils.mParameterLabel.getText(), "Get/Set Parameter"},
        {utils.mCheckButton.getButtonText(), "Check"},
        {utils.mResetResultListButton.getButtonText(), "Reset RL"},
        {utils.mInstrumentLabel.getText(), "Set Instrument ID"},
        {utils.mSetInstrumentButton.getButtonText(), "SET"},
        {utils.mResetMacrosLabel.getText(), "Reset Macros"},
        {utils.mRenameMacrosLabel.getText(), "Rename Macros"},
        {utils.mReformatButton.getButtonText(), "Reformat All"},
        {utils.mDesignersLabel.getText(), "Designers"},
        {utils.mOperatorBox.getText(), "=="},
    };
    for (const Text& text : texts)
        EXPECT_EQ(text.shown.toStdString(), text.expected);
    const char* const macroTexts[] = {"All", "1", "2", "3", "4"};
    for (std::size_t k = 0; k < utils.mResetMacroButtons.size(); ++k)
    {
        EXPECT_EQ(utils.mResetMacroButtons[k].getButtonText().toStdString(), macroTexts[k]);
        EXPECT_EQ(utils.mRenameMacroButtons[k].getButtonText().toStdString(), macroTexts[k]);
    }
    // The operators under their two headings.
    std::vector<std::string> headings;
    // The headings are read from the popup menu itself, because the combo box leaves them out of
    // its numbered items.
    for (juce::PopupMenu::MenuItemIterator it(*utils.mOperatorBox.getRootMenu()); it.next();)
        if (it.getItem().isSectionHeader)
            headings.push_back(it.getItem().text.toStdString());
    EXPECT_EQ(headings, (std::vector<std::string>{"Get", "Set"}));

    // A fresh page takes only numbers, ten characters at most.
    utils.mValueEditor.insertTextAtCaret("a");
    EXPECT_EQ(utils.mValueEditor.getText(), "");
    // Text goes in at the caret because the editor's filter acts there, whereas setting the whole
    // text bypasses it. Of the eleven digits the last one is cut off.
    utils.mValueEditor.insertTextAtCaret("12345678901");
    EXPECT_EQ(utils.mValueEditor.getText(), "1234567890");
}

TEST_F(PagesTest, EveryRecordedUtilitiesJobRunsItsOperation)
{
    controller->LoadPack("Pack A");
    RecordingJobs<TabUtils> utils(controller.get());
    utils.buttonClicked(&utils.mFormatButton);
    utils.buttonClicked(&utils.mResetMacroButtons[0]);
    utils.buttonClicked(&utils.mResetMacroButtons[4]);
    utils.buttonClicked(&utils.mRenameMacroButtons[0]);
    utils.buttonClicked(&utils.mRenameMacroButtons[4]);
    utils.buttonClicked(&utils.mReformatButton);
    utils.mDesignersBox.setSelectedId(2, juce::dontSendNotification);
    utils.comboBoxChanged(&utils.mDesignersBox);
    utils.mParameterNameEditor.mEditor.setText("Cutoff", juce::dontSendNotification);
    utils.mValueEditor.setText("0.5");
    utils.buttonClicked(&utils.mGetSetButton);
    // Id 7 is the set operator "=", so the same button that started a filter before now starts a
    // job that writes the value.
    utils.mOperatorBox.setSelectedId(7, juce::dontSendNotification); // "="
    utils.comboBoxChanged(&utils.mOperatorBox);
    utils.buttonClicked(&utils.mGetSetButton);
    std::uint32_t unique = 1;
    while (GetInstrumentIndexFromKey(InstrumentTable[unique].name) != unique)
        ++unique;
    utils.mInstrumentBox.setSelectedId(static_cast<int>(unique) + 1, juce::dontSendNotification);
    utils.buttonClicked(&utils.mSetInstrumentButton);

    // Each job's first status names its operation and input; the macro resets reach the plug-in
    // (every slot of each of the pack's three presets) only for one macro.
    std::vector<std::string> oneMacro;
    // Three presets times three slots give nine calls. The button labelled "4" resets the macro
    // with index 3, hence the ":3" in each of them.
    for (int preset = 0; preset < 3; ++preset)
        for (const char* call : {"reset0:3", "reset1:3", "reset2:3"})
            oneMacro.emplace_back(call);
    struct Run
    {
        std::string status;
        std::vector<std::string> macroCalls;
    };
    // One row for each click above and in the same order, because jobs and rows are matched by
    // index below. The status counts macros from 1 where the job counts from 0, so RenameMacros(3)
    // reports "Renaming Macros 4".
    const std::vector<Run> runs = {
        {"Setting AAA -> Aaa", {}},
        {"Reseting Macros", {}},
        {"Reseting Macros", oneMacro},
        {"Renaming Macros All", {}},
        {"Renaming Macros 4", {}},
        {"Reformat Macros Name", {}},
        {"Filtering all the presets with sound designer Jonas Varga", {}},
        {"Filtering all the presets for the parameter Cutoff", {}},
        {"Setting all the presets for the parameter Cutoff", {}},
        {"Instrument ID changed to " + GetInstrumentTableName(unique) + " - Please reload the bank", {}},
    };
    ASSERT_EQ(utils.jobs.size(), runs.size());
    // The fixture's controller is of a type that records the statuses it is given. Reading the
    // current status would not do, since a job can replace its first status before the test looks.
    const auto* recording = dynamic_cast<const StatusRecordingController*>(controller.get());
    ASSERT_NE(recording, nullptr);
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        const std::string job = utils.Started()[i];
        // Marks how many statuses came before this job, so the search below skips those and an
        // earlier job with the same text, such as the two macro resets, cannot satisfy it.
        const std::size_t before = recording->Seen().size();
        manager.macroCalls.clear();
        RunAndWait(utils.jobs[i].run);
        const std::vector<SoundDesignStatus> seen = recording->Seen();
        bool found = false;
        for (std::size_t k = before; k < seen.size(); ++k)
            found = found || seen[k].text == runs[i].status;
        EXPECT_TRUE(found) << job << ": " << runs[i].status;
        EXPECT_EQ(manager.macroCalls, runs[i].macroCalls) << job;
    }
}

TEST_F(PagesTest, GetAndSetParameterValues)
{
    controller->LoadPack("Pack A");
    RecordingJobs<TabUtils> utils(controller.get());
    utils.mParameterNameEditor.mEditor.setText("Cutoff", juce::dontSendNotification);
    // Picks an operator by its text and then calls the handler by hand, because the selection is
    // made without a notification. The handler switches the button's text and the value filter.
    const auto choose = [&](const char* op) {
        for (int i = 0; i < utils.mOperatorBox.getNumItems(); ++i)
            if (utils.mOperatorBox.getItemText(i) == op)
                utils.mOperatorBox.setSelectedItemIndex(i, juce::dontSendNotification);
        utils.comboBoxChanged(&utils.mOperatorBox);
    };
    // Comparisons check the value: empty or not a number gives "Wrong value" and no job.
    for (const char* value : {"", "0..5"})
    {
        // "0..5" consists of characters the filter allows but is not a number, so the click itself
        // has to check the value. The end is announced once even though no job starts, and the
        // list is cleared to count it for each value separately.
        observer.endedTabs.clear();
        utils.mValueEditor.setText(value);
        utils.buttonClicked(&utils.mGetSetButton);
        EXPECT_EQ(StatusText(), "Wrong value") << value;
        EXPECT_EQ(StatusKind(), kStatusFailure);
        EXPECT_EQ(observer.endedTabs.size(), 1u);
    }
    EXPECT_TRUE(utils.jobs.empty());
    choose(">=");
    utils.mValueEditor.setText("0.5");
    utils.buttonClicked(&utils.mGetSetButton);

    // A set operator lifts the numeric filter and turns the button into "SET".
    choose("=");
    EXPECT_EQ(utils.mGetSetButton.getButtonText(), "SET");
    utils.mValueEditor.clear();
    // With a set operator the value may be any text, as text parameters can be written too, so the
    // letters are kept here.
    utils.mValueEditor.insertTextAtCaret("a.b");
    EXPECT_EQ(utils.mValueEditor.getText(), "a.b");
    utils.buttonClicked(&utils.mGetSetButton);
    choose("New");
    utils.buttonClicked(&utils.mGetSetButton);
    choose("!=");
    EXPECT_EQ(utils.mGetSetButton.getButtonText(), "GET");
    utils.mValueEditor.clear();
    utils.mValueEditor.insertTextAtCaret("a.b");
    // Back on a comparison the numeric filter returns and drops both letters, leaving the dot. The
    // refusal applies character by character and not to the text as a whole.
    EXPECT_EQ(utils.mValueEditor.getText(), ".");
    EXPECT_EQ(utils.Started(), (std::vector<std::string>{"FilterByParameterValue(Cutoff, 2, 0.5)",
                                                         "SetParameterForAll(Cutoff, a.b, set)",
                                                         "SetParameterForAll(Cutoff, a.b, create)"}));
}

TEST_F(PagesTest, EveryComparisonStartsTheFilterWithItsCode)
{
    controller->LoadPack("Pack A");
    RecordingJobs<TabUtils> utils(controller.get());
    utils.mParameterNameEditor.mEditor.setText("Cutoff", juce::dontSendNotification);
    const std::vector<std::pair<std::string, int>> operators = {{"==", 0}, {"<=", 1}, {">=", 2},
                                                                {"<", 3},  {">", 4},  {"!=", 5}};
    for (const auto& [op, code] : operators)
    {
        // Cleared in each round, so the recorded list holds exactly one job and can be compared as
        // a whole.
        utils.jobs.clear();
        // The item is searched by its text, as its position is not part of the rule. An operator
        // missing from the box leaves -1 and stops the test before a wrong item is selected.
        int index = -1;
        for (int i = 0; i < utils.mOperatorBox.getNumItems(); ++i)
            if (utils.mOperatorBox.getItemText(i) == juce::String(op))
                index = i;
        ASSERT_GE(index, 0) << op;
        utils.mOperatorBox.setSelectedItemIndex(index, juce::dontSendNotification);
        utils.comboBoxChanged(&utils.mOperatorBox);
        utils.mValueEditor.setText("0.5");
        utils.buttonClicked(&utils.mGetSetButton);
        EXPECT_EQ(utils.Started(),
                  (std::vector<std::string>{"FilterByParameterValue(Cutoff, " + std::to_string(code) + ", 0.5)"}))
            << op;
        EXPECT_EQ(ComparisonCode(op), code) << op;
    }
    // The two set operators have no comparison code. The answer -1 keeps them apart from "==",
    // whose code is 0.
    EXPECT_EQ(ComparisonCode("="), -1);
    EXPECT_EQ(ComparisonCode("New"), -1);
}

TEST_F(PagesTest, ResetResultListAndEveryGetOrSetRefreshTheBrowsersList)
{
    ::Corvane::JuceCorvaneLib::Testing::FakePanel panel({"List Packs Filter", "List Types Filter"});
    // The library keeps a pointer to this local panel, so the panel is taken out again at the end
    // of the test, before it goes out of scope.
    library->setBrowserComponent(&panel);
    controller->LoadPack("Pack A");
    RecordingJobs<TabUtils> utils(controller.get());
    utils.mParameterNameEditor.mEditor.setText("Cutoff", juce::dontSendNotification);
    // Loading the pack may have updated the list already; the count starts from here.
    panel.resultUpdates.clear();
    utils.buttonClicked(&utils.mResetResultListButton);
    EXPECT_EQ(panel.resultUpdates, std::vector<bool>{false}) << "Reset RL";
    // Before the value is checked, and before a set job starts.
    utils.mValueEditor.setText("");
    utils.buttonClicked(&utils.mGetSetButton);
    EXPECT_EQ(StatusText(), "Wrong value");
    utils.mValueEditor.setText("0.5");
    utils.buttonClicked(&utils.mGetSetButton);
    utils.mOperatorBox.setSelectedId(7, juce::dontSendNotification);
    utils.comboBoxChanged(&utils.mOperatorBox);
    utils.buttonClicked(&utils.mGetSetButton);
    // Four updates for four clicks: the reset, the refused empty value, the filter and the set.
    // Only the last two gave a job, so the list is refreshed before the value is checked.
    EXPECT_EQ(panel.resultUpdates, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(utils.jobs.size(), 2u);
    library->resetBrowserComponent();
}

TEST_F(PagesTest, TheInstrumentBoxOffersTheTablesFirst104Rows)
{
    RecordingJobs<TabUtils> utils(controller.get());
    int offered = 0;
    for (std::uint32_t row = 0; row < kInstrumentCount; ++row)
    {
        const std::string key(InstrumentTable[row].name);
        // A row is offered if it lies below 104 and has a key. Going over the whole table also
        // catches entries that should not be there.
        const bool listed = row < 104 && !key.empty();
        const int index = utils.mInstrumentBox.indexOfItemId(static_cast<int>(row) + 1);
        EXPECT_EQ(index >= 0, listed) << row;
        if (index >= 0)
        {
            EXPECT_EQ(utils.mInstrumentBox.getItemText(index).toStdString(), key) << row;
        }
        offered += listed ? 1 : 0;
    }
    // Compares the totals, so an additional item with an id outside the table's range would be
    // noticed as well.
    EXPECT_EQ(utils.mInstrumentBox.getNumItems(), offered);
    EXPECT_EQ(utils.mInstrumentBox.indexOfItemId(105), -1) << "row 104 is not offered";
}

TEST_F(PagesTest, CheckTellsWhetherThePresetsShareAnInstrument)
{
    RecordingJobs<TabUtils> utils(controller.get());
    controller->LoadPack("Pack A");
    utils.buttonClicked(&utils.mCheckButton);
    EXPECT_EQ(StatusText(), "All presets shared the same instrument");
    EXPECT_EQ(StatusKind(), kStatusSuccess);
    EXPECT_TRUE(utils.jobs.empty());

    // The typeahead then offers the plug-in's parameter names of every slot.
    manager.parameterNames = {"Cutoff", "Filter Cutoff", "Reverb Mix"};
    // "zz" matches no parameter, so the candidates are fetched without a popup being opened, which
    // keeps the test free of a desktop window.
    utils.mParameterNameEditor.mEditor.setText("zz", juce::dontSendNotification);
    utils.mParameterNameEditor.mouseDown(MouseEventOn(utils.mParameterNameEditor.mEditor));
    EXPECT_EQ(StatusText(), "Retrieving parameters");
    EXPECT_EQ(StatusKind(), kStatusWarning);
    EXPECT_EQ(utils.mParameterNameEditor.mCandidates, manager.parameterNames);
    // Slot 0 is asked and no other, in line with the slot selector of 0 that the utilities page
    // gives its editor.
    EXPECT_EQ(manager.parameterSlots, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(utils.mParameterNameEditor.mPopup, nullptr) << "nothing matches";

    // With the flag cleared, the editor offers its message as the single candidate in place of
    // parameter names that would not fit all presets.
    controller->mSameInstrument = false;
    PagesCountingInfoBar infoBar;
    controller->mInfoBar = &infoBar;
    utils.mParameterNameEditor.mouseDown(MouseEventOn(utils.mParameterNameEditor.mEditor));
    // The counting bar is a local object, so the controller's pointer to it is removed right after
    // the click.
    controller->mInfoBar = nullptr;
    EXPECT_EQ(utils.mParameterNameEditor.mCandidates,
              std::vector<std::string>{utils.mParameterNameEditor.mNoInstrumentMessage});
    EXPECT_EQ(StatusText(), utils.mParameterNameEditor.mNoInstrumentMessage);
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_EQ(infoBar.refreshes, 1) << "the bar shows the failure at once";

    // A pack whose presets name two instruments.
    WriteCleanPreset(root, "Pack B", "Zeta", false, kProductInstrumentId,
                     [](PresetData& preset) { preset.id.instrumentId = 3; });
    // Zeta was just written again with instrument 3, while the pack's other presets keep the
    // product's. The pack is loaded after that, so the check sees the changed file.
    controller->LoadPack("Pack B");
    utils.buttonClicked(&utils.mCheckButton);
    EXPECT_FALSE(controller->mSameInstrument);
    EXPECT_EQ(StatusText(), "All presets doesnt share the same instrument");
    EXPECT_EQ(StatusKind(), kStatusFailure);
    EXPECT_TRUE(utils.jobs.empty());
}

TEST_F(PagesTest, TheUtilitiesPagesEndWithoutPresetsLoadsNothing)
{
    // No pack chosen: the selection is empty and says so.
    TypeaheadEditor editor(controller.get());
    // An editor built on its own starts with slot selector 1; the utilities page changes it to 0.
    EXPECT_EQ(editor.mSlotSelector, 1);
    controller->mSameInstrument = true;
    int tab = 1;
    editor.OnTaskEnded(tab);
    // Tab and flag both allow a load, so the empty selection alone has to stop it. Taking the
    // first element of an empty list would be undefined behaviour.
    EXPECT_TRUE(manager.requests.empty());
    EXPECT_EQ(StatusText(), "Please select a pack");
}

TEST_F(PagesTest, TheUtilitiesPagesEndLoadsTheFirstSharedPreset)
{
    controller->LoadPack("Pack A");
    controller->CheckSameInstrument();
    ASSERT_TRUE(controller->mSameInstrument);
    TypeaheadEditor editor(controller.get());
    EXPECT_EQ(editor.mEditor.getTextToShowWhenEmpty(), "Parameters");
    // The placeholder is written in white.
    editor.setSize(200, 30);
    const juce::Image field = Draw(editor);
    int whitePixels = 0;
    for (int y = 0; y < field.getHeight(); ++y)
        whitePixels += CountInRow(field, y, juce::Colour(0xFFFFFFFF));
    // The colour is counted over the whole field because the position of the letters depends on
    // the font. Any white pixel has to come from the placeholder, as no text has been entered.
    EXPECT_GT(whitePixels, 0);
    const PresetDataId first = controller->GetSelectedPresets().front();
    manager.plugin.id.name = "something else";
    struct Case
    {
        const char* why;
        int tab;
        bool shared;
        std::string current;
        bool loads;
    };
    // The first three cases each break one condition and keep the others, so each shows that its
    // condition matters; the last one meets them all. A preset that is already current is not
    // loaded again, which would discard changes made in the plug-in.
    for (const Case& c : {Case{"another page", 0, true, "something else", false},
                          Case{"no shared instrument", 1, false, "something else", false},
                          Case{"already the current preset", 1, true, first.name, false},
                          Case{"the utilities page", 1, true, "something else", true}})
    {
        manager.requests.clear();
        controller->mSameInstrument = c.shared;
        manager.plugin.id.name = c.current;
        int tab = c.tab;
        editor.OnTaskEnded(tab);
        ASSERT_EQ(manager.requests.size(), c.loads ? 1u : 0u) << c.why;
    }
    // The list is cleared at the start of each round, so it now holds the request of the last
    // case, the one that loads.
    EXPECT_EQ(manager.requests[0].path, fs::u8path(library->GetPresetFilePathOf(first, true)));
    EXPECT_EQ(manager.requests[0].slot, 0u);
}

// ---- export clicks -------------------------------------------------------------------------------------

TEST_F(PagesTest, ExportClicksStartTheirJobsWithTheChosenFiles)
{
    const fs::path folder = tree.MakeDir("exports");
    // The page reads the stored folder while it is constructed, so the property has to be set
    // first.
    manager.slotTexts[kExportFolderProperty] = folder.string();
    RecordingJobs<TabExport> page(controller.get());
    EXPECT_EQ(page.mFolderLabel.getText().toStdString(), "Export Folder: " + folder.string());
    ScriptedChooser chooser;
    ScriptedMenu menu;

    page.buttonClicked(&page.mExportCsvButton);
    page.buttonClicked(&page.mExportCommentsButton);
    page.buttonClicked(&page.mExportArtistsButton);
    page.buttonClicked(&page.mSpellIssuesButton);

    // "Import As Factory": the product's banks, then the file.
    menu.item = 1;
    chooser.answer = "/tmp/bank.zip";
    page.buttonClicked(&page.mImportAsFactoryButton);
    ASSERT_EQ(menu.shown.size(), 1u);
    EXPECT_EQ(menu.shown[0], (std::vector<std::string>{"Factory", "Vintage Factory"}));
    EXPECT_EQ(controller->mImportBankName, "Factory");
    EXPECT_EQ(chooser.requests.back().mTitle, "Choose an exported file...");
    // Dismissed menu, cancelled dialog: nothing stored, nothing started.
    menu.item = 0;
    // The import needs two answers, the bank and then the file. Item 0 plays a dismissed menu;
    // item 2 with an empty file answer plays a cancelled dialog. The bank name stays "Factory" in
    // both cases, so it is stored after the second answer.
    page.buttonClicked(&page.mImportAsFactoryButton);
    menu.item = 2;
    chooser.answer.clear();
    page.buttonClicked(&page.mImportAsFactoryButton);
    EXPECT_EQ(controller->mImportBankName, "Factory");

    chooser.answer = "/tmp/default.zip";
    page.buttonClicked(&page.mImportAsDefaultButton);
    EXPECT_EQ(chooser.requests.back().mTitle, "Choose a exported file...");
    EXPECT_EQ(controller->mImportFilePath, "/tmp/default.zip");
    chooser.answer = "/tmp/comments.csv";
    page.buttonClicked(&page.mImportCommentsButton);

    // The comparison tables propose their file in the export folder; cancelling starts nothing.
    chooser.answer.clear();
    page.buttonClicked(&page.mExportDiffButton);
    EXPECT_EQ(chooser.requests.back().mTitle, "Export params to...");
    // Whether the dialog is cancelled or not, its request is recorded, so the proposed path can be
    // checked without starting an export.
    EXPECT_EQ(chooser.requests.back().mStart.getFullPathName().toStdString(), (folder / "presets_diff.csv").string());
    EXPECT_NE(chooser.requests.back().mFlags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    EXPECT_EQ(chooser.requests.back().mPatterns, "*.csv");
    page.buttonClicked(&page.mExportAllParamsButton);
    EXPECT_EQ(chooser.requests.back().mStart.getFileName(), "presets.csv");
    EXPECT_EQ(chooser.requests.back().mPatterns, "*.csv");
    chooser.answer = (folder / "diff.csv").string();
    page.buttonClicked(&page.mExportDiffButton);

    // A folder choice changes the label and where the next table is proposed.
    const fs::path other = tree.MakeDir("other");
    chooser.answer = other.string();
    page.buttonClicked(&page.mSelectFolderButton);
    EXPECT_EQ(page.mFolderLabel.getText().toStdString(), "Export path: " + other.string());
    chooser.answer.clear();
    page.buttonClicked(&page.mExportAllParamsButton);
    // The chosen folder is used at once, without building the page again. The proposal is the new
    // folder with the same file name as before.
    EXPECT_EQ(chooser.requests.back().mStart.getFullPathName().toStdString(), (other / "presets.csv").string());

    // Holds the clicks that got all their answers. The dismissed menu, the cancelled dialogs and
    // the folder choice leave no entry.
    EXPECT_EQ(page.Started(), (std::vector<std::string>{
                                  "ExportToCsv()", "ExportComments()", "ExportArtists()", "ExportSpellIssues()",
                                  "ImportAsFactory(/tmp/bank.zip, Factory)", "ImportAsDefault(/tmp/default.zip)",
                                  "ImportComments(/tmp/comments.csv)",
                                  "ExportPresetsComparison(" + (folder / "diff.csv").string() + ", diff)"}));
}

TEST_F(PagesTest, ExportFieldsStayWhileAJobRuns)
{
    RecordingJobs<TabExport> page(controller.get());
    ScriptedChooser chooser;
    chooser.answer = "/tmp/default.zip";
    // A known value, so that a click which stored its file before asking whether a task runs would
    // show.
    controller->mImportFilePath = "before";
    HoldAJob();
    page.buttonClicked(&page.mImportAsDefaultButton);
    page.buttonClicked(&page.mSelectFolderButton);
    EXPECT_EQ(controller->mImportFilePath, "before");
    EXPECT_EQ(page.mFolderLabel.getText().toStdString().rfind("Export Folder: ", 0), 0u);
    EXPECT_EQ(StatusText(), "A task is running. Wait or cancel it");
    EXPECT_TRUE(page.jobs.empty());

    EXPECT_TRUE(page.jobs.empty());

    // A comparison table still opens its dialog on the stored folder; the folder field stays and
    // the job start gets the task runner's answer.
    const fs::path folder = tree.MakeDir("exports");
    manager.slotTexts[kExportFolderProperty] = folder.string();
    // This page passes its jobs on to the real task runner. The recording page keeps them to
    // itself, so the runner's refusal could not be seen there.
    TabExportCountingRuns comparisonPage(controller.get());
    controller->mExportFolder = "kept";
    chooser.answer = (folder / "table.csv").string();
    struct Comparison
    {
        juce::Button* button;
        std::string proposed;
    };
    const std::vector<Comparison> comparisons = {{&comparisonPage.mExportDiffButton, "presets_diff.csv"},
                                                 {&comparisonPage.mExportAllParamsButton, "presets.csv"}};
    for (const Comparison& comparison : comparisons)
    {
        const std::size_t dialogs = chooser.requests.size();
        // Resets the status in each round, so the refusal read below comes from this click and not
        // from the one before.
        controller->SetStatus(kStatusSuccess, "before");
        comparisonPage.buttonClicked(comparison.button);
        ASSERT_EQ(chooser.requests.size(), dialogs + 1) << comparison.proposed;
        EXPECT_EQ(chooser.requests.back().mTitle, "Export params to...");
        EXPECT_EQ(chooser.requests.back().mStart.getFullPathName().toStdString(),
                  (folder / comparison.proposed).string());
        EXPECT_EQ(StatusText(), "A task is running. Wait or cancel it") << comparison.proposed;
        EXPECT_EQ(controller->mExportFolder, "kept");
    }
    EXPECT_EQ(comparisonPage.starts, 2);
    release = true;
    controller->CancelAndJoin();
    // Read after the join, when no job can still be running. Both starts were counted and neither
    // job ran, so a refused job is dropped and not queued for later.
    EXPECT_EQ(comparisonPage.runs.load(), 0);
}

TEST_F(PagesTest, ExportDialogsOpenInTheWorkingDirectory)
{
    RecordingJobs<TabExport> page(controller.get());
    ScriptedChooser chooser; // every dialog cancelled
    ScriptedMenu menu;
    menu.item = 1;
    // The clicks follow the order of the expected dialogs below, as requests are compared by
    // index. The menu answers 1, because the factory import opens its file dialog after a bank has
    // been chosen.
    page.buttonClicked(&page.mImportCommentsButton);
    page.buttonClicked(&page.mImportAsDefaultButton);
    page.buttonClicked(&page.mImportAsFactoryButton);
    page.buttonClicked(&page.mSelectFolderButton);
    struct Dialog
    {
        std::string title;
        int flags;
    };
    const int openFile = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    const std::vector<Dialog> dialogs = {
        {"Choose the comments file...", openFile},
        {"Choose a exported file...", openFile},
        {"Choose an exported file...", openFile},
        {"Choose a directory...",
         juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories},
    };
    ASSERT_EQ(chooser.requests.size(), dialogs.size());
    for (std::size_t i = 0; i < dialogs.size(); ++i)
    {
        const FileChooserRunner::Request& request = chooser.requests[i];
        EXPECT_EQ(request.mTitle, dialogs[i].title);
        EXPECT_EQ(request.mStart, juce::File::getCurrentWorkingDirectory()) << dialogs[i].title;
        EXPECT_EQ(request.mPatterns, "*") << dialogs[i].title;
        // The flags are compared as a whole, so an additional one, such as the overwrite warning
        // of the export dialogs, would fail here.
        EXPECT_EQ(request.mFlags, dialogs[i].flags) << dialogs[i].title;
    }
    EXPECT_TRUE(page.jobs.empty());
    EXPECT_EQ(page.mFolderLabel.getText().toStdString().rfind("Export Folder: ", 0), 0u);

    // The two exports the page does not show still start their jobs.
    page.buttonClicked(&page.mExportYamlButton);
    page.buttonClicked(&page.mExportInAppButton);
    EXPECT_EQ(page.Started(), (std::vector<std::string>{"ExportToYaml()", "ExportToInApp()"}));
}

TEST_F(PagesTest, AnEffectProductOffersItsBanksAndItsVariationRow)
{
    EXPECT_EQ(FactoryBankChoices(false), (std::vector<std::string>{"Factory", "Vintage Factory"}));
    EXPECT_EQ(FactoryBankChoices(true), (std::vector<std::string>{"Factory", "Mono", "Stereo", "MonoToStereo"}));
    VariationInfo variations;
    variations.names = {"Mono", "", "Stereo"};
    bool effect = true;
    const VariationInfo* entry = &variations;
    // Both functions capture locals by reference, so the assignments further down change what the
    // controller answers without setting them again.
    controller->mProductIsEffect = [&] { return effect; };
    controller->mProductVariations = [&] { return entry; };

    {
        RecordingJobs<TabExport> page(controller.get());
        ScriptedChooser chooser;
        chooser.answer = "/tmp/fx.zip";
        ScriptedMenu menu;
        // Menu items count from 1, so 4 is the last of the four banks, "MonoToStereo".
        menu.item = 4;
        page.buttonClicked(&page.mImportAsFactoryButton);
        ASSERT_EQ(menu.shown.size(), 1u);
        EXPECT_EQ(menu.shown[0], FactoryBankChoices(true));
        EXPECT_EQ(page.Started(), (std::vector<std::string>{"ImportAsFactory(/tmp/fx.zip, MonoToStereo)"}));
    }

    // The entry's names in their stored order; an empty one uses up its number.
    {
        RecordingJobs<TabUtils> utils(controller.get());
        EXPECT_TRUE(utils.mVariationLabel.isVisible());
        EXPECT_EQ(utils.mVariationLabel.getText(), "Target variation : ");
        EXPECT_TRUE(utils.mVariationBox.isVisible());
        EXPECT_TRUE(utils.mConvertToVariationButton.isVisible());
        EXPECT_EQ(utils.mConvertToVariationButton.getButtonText(), "Convert to variation");
        // Three names give two items: the empty one is left out but uses up id 2, so "Stereo" has
        // id 3. The job below has to find the name from that id and not from the item's position,
        // which is 1.
        ASSERT_EQ(utils.mVariationBox.getNumItems(), 2);
        EXPECT_EQ(utils.mVariationBox.getItemId(0), 1);
        EXPECT_EQ(utils.mVariationBox.getItemText(0), "Mono");
        EXPECT_EQ(utils.mVariationBox.getItemId(1), 3);
        EXPECT_EQ(utils.mVariationBox.getItemText(1), "Stereo");
        utils.mVariationBox.setSelectedId(3, juce::dontSendNotification);
        utils.buttonClicked(&utils.mConvertToVariationButton);
        EXPECT_EQ(utils.Started(), (std::vector<std::string>{"ConvertToVariation(Stereo)"}));
    }

    // Otherwise the row stays hidden.
    struct Hidden
    {
        const char* why;
        bool effect;
        bool listed;
        bool hasEntry;
    };
    // Each row breaks one of the three conditions: being an effect, not being listed in the
    // browser, and having an entry. A missing entry is a null pointer, which the page has to check
    // before it reads the names.
    const std::vector<Hidden> hidden = {{"not an effect", false, false, true},
                                        {"listed in the browser", true, true, true},
                                        {"no entry", true, false, false}};
    for (const Hidden& c : hidden)
    {
        effect = c.effect;
        variations.listEachVariation = c.listed;
        entry = c.hasEntry ? &variations : nullptr;
        // The page is built again in each round because the variation row is set up during
        // construction.
        RecordingJobs<TabUtils> utils(controller.get());
        EXPECT_FALSE(utils.mVariationLabel.isVisible()) << c.why;
        EXPECT_FALSE(utils.mVariationBox.isVisible()) << c.why;
        EXPECT_FALSE(utils.mConvertToVariationButton.isVisible()) << c.why;
        EXPECT_EQ(utils.mVariationBox.getNumItems(), 0) << c.why;
    }
    // The functions refer to locals of this test, and the controller lives until TearDown, so they
    // are removed before the locals go.
    controller->mProductIsEffect = nullptr;
    controller->mProductVariations = nullptr;
}

TEST_F(PagesTest, ABrokenBundleChangesNothing)
{
    const fs::path bundle = fs::u8path(tree.Path("broken.zip"));
    // Starts with the signature of a zip entry but goes on with plain text, so it cannot be
    // unpacked. The stream is a temporary and closes at the end of the statement, so the file is
    // complete before the import opens it.
    std::ofstream(bundle, std::ios::binary) << "PK\x03\x04 not a bundle";
    // The plain page is used here, so the import really runs through the task runner.
    TabExport page(controller.get());
    ScriptedChooser chooser;
    chooser.answer = bundle.string();
    std::vector<fs::path> before;
    // Lists the paths below the folder before and after the failed import. Equal lists mean that
    // nothing was added or removed, partly unpacked files included.
    for (const auto& entry : fs::recursive_directory_iterator(own))
        before.push_back(entry.path());
    page.buttonClicked(&page.mImportAsDefaultButton);
    // The import runs in the background, and its end arrives through the message loop. The folder
    // may be compared only after that.
    ASSERT_TRUE(PumpUntil([&] { return controller->GetTaskState() == Idle; }));
    EXPECT_EQ(StatusKind(), kStatusFailure) << StatusText();
    std::vector<fs::path> after;
    for (const auto& entry : fs::recursive_directory_iterator(own))
        after.push_back(entry.path());
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
