// The window's layouts as tables: its bounds from the main display, the content's three strips,
// the page set, the validation sections and groups, the utilities rows and the export grid.

#include "helpers/WindowTestTools.h"

#include "jucecorvanelib/src/sounddesign/window/BottomInfoBar.h"
#include "jucecorvanelib/src/sounddesign/window/SoundDesignerWindow.h"
#include "jucecorvanelib/src/sounddesign/window/TabExport.h"
#include "jucecorvanelib/src/sounddesign/window/TabPresetValidator.h"
#include "jucecorvanelib/src/sounddesign/window/TabUtils.h"
#include "jucecorvanelib/src/sounddesign/window/ToolbarSoundDesigner.h"

namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
{
namespace
{
using Rect = juce::Rectangle<int>;

// Lays out the window's parts without opening the window and compares bounds, visibility and
// colours with expected values. The components are built straight on a bare controller, sized with
// setSize and read back; where a painted colour counts, Draw renders them into an image.
// SectionsTest adds a validation page: its tests fill the controller's reports by hand, then call
// Rebuild so that the page lays out its sections and groups from them. The tests start no jobs, so
// the numbers follow from the given sizes, the reports and a display width that the tests supply.
class LayoutTest : public ::testing::Test
{
protected:
    // Creates JUCE's message manager before any component exists and makes the calling thread its
    // message thread.
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }
    // Lets messages posted during the test run out while `controller`, a member, is still alive;
    // the components local to the test body are already gone.
    void TearDown() override { juce::MessageManager::getInstance()->runDispatchLoopUntil(5); }
    SoundDesignerModeController controller{nullptr, 73};
};

TEST_F(LayoutTest, WindowBoundsFromTheUserArea)
{
    struct Case
    {
        int width, height;
        Rect bounds;
    };
    // Three eighths of the width and seven eighths of the height, centred: 1920 gives 720 with 600
    // on either side, 1040 gives 910 with 65 above and below. Halves round up: a height of 1000
    // leaves 62.5 above, which becomes 63, and 728 leaves 45.5, which becomes 46.
    const Case cases[] = {
        {1920, 1040, {600, 65, 720, 910}},
        {1366, 728, {427, 46, 512, 637}},
        {1000, 1000, {313, 63, 375, 875}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundDesignerWindowBounds(c.width, c.height), c.bounds) << c.width << " x " << c.height;
}

TEST_F(LayoutTest, ContentStripsAndThePageSet)
{
    ToolbarSoundDesigner toolbar(&controller);
    BottomInfoBar bar(&controller);
    Tab tabs(&controller, &toolbar, 800.0f, 640.0f);
    // All three parts are locals that outlive `content`, which gets plain pointers and must not
    // delete them.
    ContentWindow content(&toolbar, &bar, &tabs);
    content.setSize(800, 640);
    EXPECT_EQ(toolbar.getBounds(), Rect(0, 0, 800, 20));
    EXPECT_EQ(bar.getBounds(), Rect(0, 614, 800, 26));
    // The pages get what the two strips leave: 640 - 20 - 26 = 594, starting below the toolbar.
    EXPECT_EQ(tabs.getBounds(), Rect(0, 20, 800, 594));
    // The children stand in the order toolbar, pages, bar, unlike the constructor's arguments.
    // JUCE paints children in this order, later ones on top.
    ASSERT_EQ(content.getNumChildComponents(), 3);
    EXPECT_EQ(content.getChildComponent(0), &toolbar);
    EXPECT_EQ(content.getChildComponent(1), &tabs);
    EXPECT_EQ(content.getChildComponent(2), &bar);
    EXPECT_EQ(toolbar.mPackBox.getBounds(), Rect(0, 0, 400, 20));
    EXPECT_EQ(toolbar.mValidateButton.getBounds(), Rect(400, 0, 400, 20));

    EXPECT_EQ(tabs.getTabNames(), juce::StringArray({"Validation", "Utilities", "Export"}));
    EXPECT_EQ(tabs.getOrientation(), juce::TabbedButtonBar::TabsAtLeft);
    EXPECT_EQ(tabs.getTabBarDepth(), 40);
    EXPECT_EQ(tabs.getCurrentContentComponent(), tabs.GetValidationPage());
    EXPECT_EQ(toolbar.mValidateButton.getButtonText(), "Validate/Refresh");
    EXPECT_TRUE(toolbar.mValidateButton.isVisible());
    struct Step
    {
        int index;
        int currentTab;
        bool validateShown;
    };
    // The steps leave the first page and come back to it, so the validate button is seen going and
    // returning. Ending on page 0 also gives the check after the loop its starting value.
    for (const Step& step : {Step{1, 1, false}, Step{2, 2, false}, Step{0, 0, true}})
    {
        tabs.setCurrentTabIndex(step.index);
        EXPECT_EQ(controller.mCurrentTab, step.currentTab);
        EXPECT_EQ(toolbar.mValidateButton.isVisible(), step.validateShown) << step.index;
    }
    // Called by hand with a name that no page has. If the index decided instead of the name,
    // mCurrentTab would become 5.
    tabs.currentTabChanged(5, "Other");
    EXPECT_EQ(controller.mCurrentTab, 0) << "any other name changes nothing";
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        EXPECT_EQ(tabs.getTabBackgroundColour(i), juce::Colour(0xFF27272D)) << i;

    // What the strips leave uncovered shows the content's own background.
    ContentWindow bare(nullptr, nullptr, nullptr);
    // Setting the size runs the layout, which has to cope with three null parts.
    bare.setSize(20, 20);
    EXPECT_EQ(Draw(bare).getPixelAt(10, 10), juce::Colour(0xFF1B1B20));
}

// ---- validation sections ---------------------------------------------------------------------------

class SectionsTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        page = std::make_unique<TabPresetValidator>(&controller, 800.0f, 1000.0f);
        // Supplies the width from the test instead of the real display. The lambda reads the
        // member at each call, so a later change of displayWidth counts without hooking it up
        // again.
        page->mMainDisplayWidth = [this] { return displayWidth; };
    }
    void Add(PresetValidationReport& report, std::int32_t code, int count)
    {
        for (int i = 0; i < count; ++i)
            report.AddIssue(code, "issue " + std::to_string(i));
    }
    // Tells the page that a task has ended on tab 0, the validation page, as the end of a real job
    // would. The page then builds its sections from the controller's current reports, so these
    // have to be filled first.
    void Rebuild()
    {
        int tab = 0;
        page->OnTaskEnded(tab);
    }
    GroupPresetToValidate& Group(PresetValidatorContainer& container, std::size_t index)
    {
        // at() throws on a missing group, so a wrong index fails the test instead of reading past
        // the end.
        return *container.mGroups.at(index);
    }

    int displayWidth = 1600;
    std::unique_ptr<TabPresetValidator> page;
};

TEST_F(SectionsTest, SectionsByWhatTheReportsHold)
{
    struct Case
    {
        const char* name;
        bool errors, warnings;
        int displayWidth;
        Rect errorsFrame, warningsFrame;
    };
    // The page is 800 x 1000 and the export button takes the lowest 40, so the sections share 960.
    // At a display width of 1600 the page is exactly half as wide and the sections sit side by
    // side, 400 each; at 1602 half is 801 and they are stacked, 480 each. A width of 0 stacks them
    // too, although 800 is more than half of it.
    const Case cases[] = {
        {"warnings only", false, true, 1600, {}, {0, 0, 800, 960}},
        {"errors only", true, false, 1600, {0, 0, 800, 960}, {}},
        {"both, wide", true, true, 1600, {0, 0, 400, 960}, {400, 0, 400, 960}},
        {"both, narrow", true, true, 1602, {0, 0, 800, 480}, {0, 480, 800, 480}},
        {"both, no main display", true, true, 0, {0, 0, 800, 480}, {0, 480, 800, 480}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The reports live in the controller and still hold the previous case's issues.
        controller.mErrors.issues.clear();
        controller.mWarnings.issues.clear();
        if (c.errors)
            Add(controller.mErrors, 4, 2);
        if (c.warnings)
            Add(controller.mWarnings, 20, 1);
        displayWidth = c.displayWidth;
        Rebuild();
        EXPECT_EQ(page->mErrorsFrame.isVisible(), c.errors);
        EXPECT_EQ(page->mWarningsFrame.isVisible(), c.warnings);
        // Only a shown section has its bounds checked; the table leaves the hidden one's empty.
        if (c.errors)
        {
            EXPECT_EQ(page->mErrorsFrame.getBounds(), c.errorsFrame);
            // The margin of 15 is on the left, top and bottom but not on the right: a frame of 400
            // x 960 holds a viewport of 385 x 930.
            EXPECT_EQ(page->mErrorsViewport.getBounds(), c.errorsFrame.withTrimmedLeft(15).withTrimmedTop(15).withTrimmedBottom(15));
        }
        if (c.warnings)
        {
            EXPECT_EQ(page->mWarningsFrame.getBounds(), c.warningsFrame);
        }
        EXPECT_EQ(page->mExportButton.getBounds(), Rect(0, 960, 800, 40));
    }
}

TEST_F(SectionsTest, GroupHeightsCollapseAndTitles)
{
    // Three different codes make three groups, in the order the codes were added: a short one, one
    // long enough to scroll, and one whose code has no description.
    Add(controller.mErrors, 4, 3);
    Add(controller.mErrors, 9, 30);
    Add(controller.mErrors, 41, 1);
    Rebuild();
    ASSERT_EQ(page->mErrorsContainer.mGroups.size(), 3u);
    GroupPresetToValidate& small = Group(page->mErrorsContainer, 0);
    GroupPresetToValidate& large = Group(page->mErrorsContainer, 1);
    GroupPresetToValidate& unknown = Group(page->mErrorsContainer, 2);
    // Each issue takes 25 pixels and the group 25 more: 3 x 25 + 25 = 100.
    EXPECT_EQ(small.getHeight(), 100);
    EXPECT_EQ(large.getHeight(), 255) << "5 + half the maximum of 500; the list scrolls";
    EXPECT_EQ(small.getWidth(), 770) << "placed by the page: section width - 30";
    EXPECT_EQ(large.getY(), 100);
    // The viewport keeps its content at its scroll position; the page gives it its size.
    EXPECT_EQ(page->mErrorsContainer.getWidth(), 770);
    // The container is as high as its stacked groups together, which is what the viewport scrolls
    // over.
    EXPECT_EQ(page->mErrorsContainer.getHeight(), 100 + 255 + unknown.getHeight());
    EXPECT_EQ(small.mTitleLabel.getText(), juce::String(GetIssueDescription(4)) + " (3) ");
    EXPECT_EQ(unknown.mTitleLabel.getText(), "Issue 41 (1) ") << "a code without a description";
    // The list starts under the title row of 20 and is indented by 12, so 770 - 12 = 758 remain.
    // Its height of 77 leaves 3 pixels below it.
    EXPECT_EQ(small.mList.getBounds(), Rect(12, 20, 758, 77));
    // Sits in the title row against the right edge: 730 + 40 = 770.
    EXPECT_EQ(small.mFixAllButton.getBounds(), Rect(730, 0, 40, 20));

    // Collapsing moves the next groups up; expanding restores the height.
    small.buttonClicked(&small.mCollapseButton);
    // Only the title row is left.
    EXPECT_EQ(small.getHeight(), 20);
    EXPECT_FALSE(small.mList.isVisible());
    // The next group has moved by the time the click handler returns; nothing is pumped in
    // between.
    EXPECT_EQ(large.getY(), 20);
    small.buttonClicked(&small.mCollapseButton);
    EXPECT_EQ(small.getHeight(), 100);
    EXPECT_TRUE(small.mList.isVisible());
    EXPECT_EQ(large.getY(), 100);
}

TEST_F(SectionsTest, GroupHeightAgainstHalfAnOddPageHeight)
{
    // The list scrolls once it is at least half the page high, compared without rounding that half.
    struct Case
    {
        int pageHeight;
        int issues;
        int groupHeight;
    };
    // At 25 pixels an issue, 20 issues make a list of 500. Half of 1000 is 500, so that list
    // scrolls and its group is cut to 5 + 250 = 255. Half of 1001 is 500.5, so the same list still
    // fits and the group is 500 + 25 = 525. One more issue makes 525, past the half, and the group
    // is cut to 255 again. With the half rounded down to 500, the second case would give 255 as
    // well.
    for (const Case& c : {Case{1000, 20, 255}, Case{1001, 20, 525}, Case{1001, 21, 255}})
    {
        controller.mErrors = PresetValidationReport();
        // The page height is a constructor argument, so each case needs a page of its own, and the
        // new page needs the display width hooked up again.
        page = std::make_unique<TabPresetValidator>(&controller, 800.0f, static_cast<float>(c.pageHeight));
        page->mMainDisplayWidth = [this] { return displayWidth; };
        Add(controller.mErrors, 9, c.issues);
        Rebuild();
        ASSERT_EQ(page->mErrorsContainer.mGroups.size(), 1u) << c.pageHeight;
        EXPECT_EQ(Group(page->mErrorsContainer, 0).getHeight(), c.groupHeight)
            << c.pageHeight << " high, " << c.issues << " issues";
    }
}

// ---- utilities rows and export grid ------------------------------------------------------------------

TEST_F(LayoutTest, UtilitiesRows)
{
    TabUtils utils(&controller);
    // At this width c is a fifth, f a tenth and q a quarter of it.
    utils.setSize(1000, 640); // c 200, f 100, q 250, d 20, t 2
    struct Cell
    {
        const char* name;
        juce::Component& part;
        Rect bounds;
    };
    // Cells follow one another from the left: the affix row is 200 + 300 + 200 + 200 + 100 = 1000.
    // Macro button k starts at 250 + 50k, so reset 4 is at 450 and rename 2 at 350. The parameter
    // title starts at 240 and is d + 2t = 24 high, which puts the check row at 264.
    const Cell cells[] = {
        {"affix label", utils.mAffixLabel, {0, 0, 200, 20}},
        {"affix editor", utils.mAffixEditor, {200, 0, 300, 20}},
        {"affix position", utils.mAffixPositionBox, {500, 0, 200, 20}},
        {"affix action", utils.mAffixActionBox, {700, 0, 200, 20}},
        {"affix OK", utils.mAffixButton, {900, 0, 100, 20}},
        {"format", utils.mFormatButton, {500, 40, 100, 20}},
        {"instrument box", utils.mInstrumentBox, {500, 80, 400, 20}},
        {"instrument SET", utils.mSetInstrumentButton, {900, 80, 100, 20}},
        {"reset label", utils.mResetMacrosLabel, {10, 160, 250, 20}},
        {"reset All", utils.mResetMacroButtons[0], {250, 160, 50, 20}},
        {"reset 4", utils.mResetMacroButtons[4], {450, 160, 50, 20}},
        {"rename 2", utils.mRenameMacroButtons[2], {350, 200, 50, 20}},
        {"reformat", utils.mReformatButton, {550, 200, 150, 20}},
        {"parameter title", utils.mParameterLabel, {0, 240, 1000, 24}},
        {"check", utils.mCheckButton, {0, 264, 100, 20}},
        {"parameter name", utils.mParameterNameEditor, {100, 264, 200, 20}},
        {"operator", utils.mOperatorBox, {300, 264, 200, 20}},
        {"value", utils.mValueEditor, {500, 264, 200, 20}},
        {"GET", utils.mGetSetButton, {700, 264, 100, 20}},
        {"Reset RL", utils.mResetResultListButton, {800, 264, 100, 20}},
        {"variation label", utils.mVariationLabel, {0, 344, 200, 20}},
        {"designers label", utils.mDesignersLabel, {0, 384, 200, 20}},
        {"designers", utils.mDesignersBox, {200, 384, 200, 20}},
    };
    for (const Cell& cell : cells)
        EXPECT_EQ(cell.part.getBounds(), cell.bounds) << cell.name;

    // Near the bottom a row only gets what remains: 3 pixels high, d is 0 and the parameter
    // title row (d + 2t) is cut to 3; the rows below get nothing.
    utils.setSize(1000, 3);
    // The title starts at 0 because the rows above it have shrunk to nothing along with d.
    EXPECT_EQ(utils.mParameterLabel.getBounds(), Rect(0, 0, 1000, 3));
    EXPECT_TRUE(utils.mCheckButton.getBounds().isEmpty());
    EXPECT_TRUE(utils.mDesignersBox.getBounds().isEmpty());
}

TEST_F(LayoutTest, UtilitiesColoursAndTheirDividingLine)
{
    TabUtils utils(&controller);
    utils.setSize(1000, 640); // the line at y 80, 2 pixels thick
    const juce::Colour green(0xFF008000), grey(0xFF47464D), orange(0xFFFFA500), white(0xFFFFFFFF);
    std::vector<std::pair<juce::TextButton*, juce::Colour>> buttons = {
        {&utils.mAffixButton, green},       {&utils.mFormatButton, green},  {&utils.mGetSetButton, green},
        {&utils.mSetInstrumentButton, green}, {&utils.mReformatButton, green}, {&utils.mCheckButton, grey},
        {&utils.mResetResultListButton, orange},
    };
    // One index walks both arrays, so there must be at least as many rename buttons as reset
    // buttons.
    for (std::size_t k = 0; k < utils.mResetMacroButtons.size(); ++k)
    {
        buttons.emplace_back(&utils.mResetMacroButtons[k], green);
        buttons.emplace_back(&utils.mRenameMacroButtons[k], green);
    }
    for (const auto& [button, colour] : buttons)
    {
        EXPECT_EQ(button->findColour(juce::TextButton::buttonColourId), colour) << button->getButtonText();
        EXPECT_EQ(button->findColour(juce::TextButton::textColourOffId), white) << button->getButtonText();
        // Compares addresses: each button has to use the tab's own look object, not merely one of
        // the same kind.
        EXPECT_EQ(&button->getLookAndFeel(), &utils.mLookAndFeel) << button->getButtonText();
    }

    // With the children hidden, the picture holds only what the tab paints itself.
    for (juce::Component* child : utils.getChildren())
        child->setVisible(false);
    const juce::Image picture = Draw(utils);
    // Two pixels centred on y 80 cover rows 79 and 80. Rows 77 and 82 lie clear of the line on
    // either side and show the background.
    EXPECT_EQ(picture.getPixelAt(500, 79), white);
    EXPECT_EQ(picture.getPixelAt(500, 80), white);
    EXPECT_EQ(picture.getPixelAt(500, 77), juce::Colour(0xFF27272D));
    EXPECT_EQ(picture.getPixelAt(500, 82), juce::Colour(0xFF27272D));
}

TEST_F(LayoutTest, ExportButtonsShareOneColourAndTheTabsLook)
{
    TabExport page(&controller);
    struct Labelled
    {
        juce::TextButton* button;
        const char* text;
    };
    const Labelled buttons[] = {
        {&page.mExportYamlButton, "Export to Yaml"},
        {&page.mExportInAppButton, "Export to InApp"},
        {&page.mExportCsvButton, "Export to .CSV"},
        {&page.mExportCommentsButton, "Export Comments"},
        {&page.mExportArtistsButton, "Export Artists"},
        {&page.mSpellIssuesButton, "Spell Issues"},
        {&page.mImportAsFactoryButton, "Import As Factory"},
        {&page.mImportAsDefaultButton, "Import As Default"},
        {&page.mImportCommentsButton, "Import Comments"},
        {&page.mExportAllParamsButton, "Export all params\nto .CSV"},
        {&page.mExportDiffButton, "Export diff between\npresets to .CSV"},
        {&page.mSelectFolderButton, "Select Folder"},
    };
    for (const Labelled& labelled : buttons)
    {
        juce::TextButton* button = labelled.button;
        EXPECT_EQ(button->getButtonText().toStdString(), labelled.text);
        EXPECT_EQ(button->findColour(juce::TextButton::buttonColourId), juce::Colour(0xFF47464D))
            << labelled.text;
        EXPECT_EQ(button->findColour(juce::TextButton::textColourOffId), juce::Colour(0xFFFFFFFF))
            << labelled.text;
        EXPECT_EQ(&button->getLookAndFeel(), &page.mLookAndFeel) << labelled.text;
    }
    EXPECT_EQ(page.mActionsLabel.getText().toStdString(), "Actions on presets selected in the result list:");
    EXPECT_EQ(&page.mActionsLabel.getLookAndFeel(), &page.mLookAndFeel);
    // The folder label is the exception: unlike the buttons and the actions label, it does not use
    // the tab's look.
    EXPECT_NE(&page.mFolderLabel.getLookAndFeel(), &page.mLookAndFeel);
    EXPECT_EQ(page.mFolderLabel.getJustificationType(), juce::Justification(juce::Justification::centred));

    // The tab's own colour between the rows of cells.
    page.setSize(1200, 800);
    // At this size one row of buttons ends at 100 and the next starts at 150, so y 120 falls in
    // the gap whatever the children paint.
    EXPECT_EQ(Draw(page).getPixelAt(500, 120), juce::Colour(0xFF27272D));
}

TEST_F(LayoutTest, ExportGridWithTheFirstTwoCellsEmpty)
{
    TabExport page(&controller);
    page.setSize(1200, 800); // b 50, c 200
    struct Cell
    {
        const char* name;
        juce::Component& part;
        Rect bounds;
        bool shown;
    };
    // Six columns of 200 fill the width, with button rows 50 high at 50, 150 and 250; the folder
    // label and its button split the top strip in halves of 600. The actions label is centred in
    // the gap from 200 to 250: 225 - 12.5 = 212.5, rounded up to 213. The third column of the
    // import row stays empty, so the comments import is at 600.
    const Cell cells[] = {
        {"folder label", page.mFolderLabel, {0, 0, 600, 25}, true},
        {"select folder", page.mSelectFolderButton, {600, 0, 600, 25}, true},
        {"yaml", page.mExportYamlButton, {0, 50, 200, 50}, false},
        {"in-app", page.mExportInAppButton, {200, 50, 200, 50}, false},
        {"csv", page.mExportCsvButton, {400, 50, 200, 50}, true},
        {"comments", page.mExportCommentsButton, {600, 50, 200, 50}, true},
        {"artists", page.mExportArtistsButton, {800, 50, 200, 50}, true},
        {"spell", page.mSpellIssuesButton, {1000, 50, 200, 50}, true},
        {"import default", page.mImportAsDefaultButton, {0, 150, 200, 50}, true},
        {"import factory", page.mImportAsFactoryButton, {200, 150, 200, 50}, true},
        {"import comments", page.mImportCommentsButton, {600, 150, 200, 50}, true},
        {"actions label", page.mActionsLabel, {0, 213, 600, 25}, true},
        {"all params", page.mExportAllParamsButton, {0, 250, 200, 50}, true},
        {"diff", page.mExportDiffButton, {200, 250, 200, 50}, true},
    };
    for (const Cell& cell : cells)
    {
        // Bounds are checked for the two hidden buttons as well: they keep their cells, which is
        // why the csv button starts at 400 and not at 0.
        EXPECT_EQ(cell.part.getBounds(), cell.bounds) << cell.name;
        EXPECT_EQ(cell.part.isVisible(), cell.shown) << cell.name;
    }
}

} // namespace
} // namespace Corvane::JuceCorvaneLib::SoundDesignManager::Testing
