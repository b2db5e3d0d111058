/*
 * Shows the controller's error and warning reports as two scrolled sections, and lets the user
 * load, repair or export what they list. The page observes the controller: when a job ends on tab
 * 0, it drops its groups and builds new ones from the reports, one per issue code, whose list
 * boxes create the rows. Clicks go from a row or group to the controller through
 * RunHandlerGuarded. A repair can end in a rebuild that deletes the component whose handler is
 * still running, so repair handlers work on copies, and BeginRepair and EndRepair hold rebuilds
 * back while a whole group is repaired.
 */
#include "jucecorvanelib/src/sounddesign/window/TabPresetValidator.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/sounddesign/validator/ValidationCsv.h"
#include "jucecorvanelib/src/sounddesign/window/HandlerGuard.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <ctime>
#include <fstream>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace
{
constexpr juce::uint32 kWhite = 0xFFFFFFFF;
constexpr juce::uint32 kGrey = 0xFF808080;
// Strip kept free under the sections for the export button. The stacked layout in LayoutSection
// reserves the same 40 pixels through its two literal 20s, so these values have to change
// together.
constexpr int kExportHeight = 40;
constexpr int kSectionMargin = 15;
} // namespace

juce::Rectangle<int> MainDisplayUserArea()
{
    for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.isMain)
            return display.userArea;
    return {};
}

// ---- container ---------------------------------------------------------------------------------

PresetValidatorContainer::~PresetValidatorContainer()
{
    DeleteGroups();
}

// Detaches the groups before destroying them. Groups are the container's only children, and the
// page's resized() counts children to decide whether a section is shown, so the count must drop to
// zero along with mGroups.
void PresetValidatorContainer::DeleteGroups()
{
    for (auto& group : mGroups)
        removeChildComponent(group.get());
    mGroups.clear();
}

// ---- row ---------------------------------------------------------------------------------------

CustomLabelListener::CustomLabelListener(GroupPresetToValidate* group, int row, std::string presetPath)
    : mGroup(group), mRow(row), mPresetPath(std::move(presetPath))
{
    // A double click loads the preset, so it must not open the label's text editor as well.
    setEditable(false, false, false);
    setWantsKeyboardFocus(false);
}

// The label covers the whole row and receives the clicks the list box would otherwise get, so it
// passes the selection on to the list itself.
void CustomLabelListener::mouseDown(const juce::MouseEvent& event)
{
    if (mGroup == nullptr)
        return;
    mGroup->mList.selectRowsBasedOnModifierKeys(mRow, event.mods, false);
    // Exactly two: a single click only selects, and the third click of a quick series does not
    // load the preset again.
    if (event.getNumberOfClicks() != 2)
        return;
    SoundDesignerModeController* controller = mGroup->mController;
    // Copied because mPresetPath belongs to a row that refreshComponentForRow rewrites when it is
    // reused and that a rebuild destroys.
    const std::string path = mPresetPath;
    RunHandlerGuarded(*controller, [&] { RequireBrowserController(*controller).LoadPresetFromPath(false, 0, path, 3); });
}

LinePresetToValidate::LinePresetToValidate(const ValidationIssue& issue, GroupPresetToValidate* group, bool fixable,
                                           int row)
    : mIssue(issue), mGroup(group), mFixable(fixable), mMessageLabel(group, row, issue.filePath)
{
    mMessageLabel.setText(Utf8ToJuce(mIssue.message), juce::dontSendNotification);
    mMessageLabel.setColour(juce::Label::textColourId, juce::Colour(kWhite));
    addAndMakeVisible(mMessageLabel);
    // Without a possible repair the button gets no parent and no listener, so it is never shown,
    // though its colours and look are still set below.
    if (mFixable)
    {
        mFixButton.setButtonText("Fix");
        mFixButton.addListener(this);
        addAndMakeVisible(mFixButton);
    }
    mFixButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464D));
    mFixButton.setColour(juce::TextButton::textColourOffId, juce::Colour(kWhite));
    mFixButton.setLookAndFeel(&mLookAndFeel);
}

LinePresetToValidate::~LinePresetToValidate()
{
    // Takes the look away before the members are destroyed; JUCE expects no component to refer to
    // a LookAndFeel that is going away.
    mFixButton.setLookAndFeel(nullptr);
}

// The label spans the full row and the button lies over its right end, in front because it was
// added later. In a row 25 pixels high the button starts at 1 (25 / 16) and is 22 high (25 - 25 /
// 8).
void LinePresetToValidate::resized()
{
    const int w = getWidth(), h = getHeight();
    mMessageLabel.setBounds(0, 0, w, h);
    if (mFixable)
        mFixButton.setBounds(w - static_cast<int>(mFixButtonWidth), h / 16, static_cast<int>(mFixButtonWidth),
                             h - h / 8);
}

void LinePresetToValidate::buttonClicked(juce::Button* button)
{
    if (button != &mFixButton || mGroup == nullptr)
        return;
    // The save announces the end of a job, which rebuilds the page and deletes this row: only
    // copies are used from here on.
    SoundDesignerModeController* controller = mGroup->mController;
    ValidationIssue issue = mIssue;
    RunHandlerGuarded(*controller, [&] {
        // The preset is saved only when FixIssue returns true; otherwise this handler changes
        // nothing on the page.
        if (controller->FixIssue(issue))
            controller->SaveFixedPreset(issue, true);
    });
}

// ---- group -------------------------------------------------------------------------------------

GroupPresetToValidate::GroupPresetToValidate(std::int32_t code, std::vector<ValidationIssue> issues, bool repairable,
                                             SoundDesignerModeController* controller, float maxWidth,
                                             float maxHeight, TabPresetValidator* tab)
    : mTab(tab), mController(controller), mGroupIssues(std::move(issues)), mList({}, this),
      mListColour(juce::Colour::fromString("FF27272d"))
{
    // A code without an entry in kValidationFixes leaves mHelpText empty, and mouseEnter and
    // mouseExit then leave the info bar alone.
    const std::string description = GetIssueDescription(code);
    if (const auto fix = kValidationFixes.find(code); fix != kValidationFixes.end())
        mHelpText = "[HELP] " + std::string(fix->second);

    IPresetManager* manager = mController != nullptr ? mController->mPresetManager : nullptr;
    // mFixable has to be settled before the list is filled below, because refreshComponentForRow
    // hands it to each new row, and a row that is reused later keeps the value it was created
    // with.
    if (repairable && manager != nullptr && manager->HasSoundDesignMarker())
    {
        mFixable = true;
        if (!mGroupIssues.empty())
        {
            mFixAllButton.addListener(this);
            // Makes the button's enter and exit events arrive in this group's mouseEnter and
            // mouseExit, which show the help text.
            mFixAllButton.addMouseListener(this, false);
            mFixAllButton.setName(Utf8ToJuce(description));
            mFixAllButton.setButtonText("Fix All");
            mFixAllButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000));
            mFixAllButton.setColour(juce::TextButton::textColourOffId, juce::Colour(kWhite));
            mFixAllButton.setLookAndFeel(&mLookAndFeel);
            addAndMakeVisible(mFixAllButton);
        }
    }
    mCollapseButton.setLookAndFeel(&mLookAndFeel);
    mCollapseButton.addListener(this);
    addAndMakeVisible(mCollapseButton);

    mTitleLabel.setFont(juce::Font(20.0f));
    mTitleLabel.setColour(juce::Label::textColourId, juce::Colour(kWhite));
    mTitleLabel.setText(Utf8ToJuce(description + " (" + std::to_string(mGroupIssues.size()) + ") "),
                        juce::dontSendNotification);
    addAndMakeVisible(mTitleLabel);

    addAndMakeVisible(mList);
    mList.setColour(juce::ListBox::outlineColourId, juce::Colour(kGrey));
    mList.setColour(juce::ListBox::backgroundColourId, mListColour);
    mList.setOutlineThickness(1);
    mList.setMultipleSelectionEnabled(false);
    // Keeps the row height at one pixel or more, should mRowHeight ever be set to zero or below.
    mList.setRowHeight(std::max(mRowHeight, 1));
    mList.updateContent();
    mList.getViewport()->setScrollBarThickness(10);

    const int listHeight = static_cast<int>(mGroupIssues.size()) * mRowHeight;
    const int width = static_cast<int>(maxWidth) - mHeaderSize;
    // A list that would reach maxHeight gets half of it and scrolls; a shorter one is shown whole.
    // With maxHeight 300, 3 issues need 75 pixels and the group becomes 100 high (75 + 20 + 5),
    // while 12 issues need 300 and the group becomes 155 high (5 + 150).
    if (static_cast<float>(listHeight) >= maxHeight)
        setSize(width, mBottomMargin + static_cast<int>(maxHeight / 2));
    else
        setSize(width, listHeight + mHeaderSize + mBottomMargin);
}

GroupPresetToValidate::~GroupPresetToValidate()
{
    mFixAllButton.setLookAndFeel(nullptr);
    mCollapseButton.setLookAndFeel(nullptr);
    // Cuts the list off from its model, this group, so that it makes no calls into an object being
    // torn down.
    mList.setModel(nullptr);
}

int GroupPresetToValidate::getNumRows()
{
    return static_cast<int>(mGroupIssues.size());
}

// Paints only the selected row's background; other rows show the list's own colour. The label on
// top turns black for a selected row in refreshComponentForRow, so the two must stay matched.
void GroupPresetToValidate::paintListBoxItem(int, juce::Graphics& g, int, int, bool selected)
{
    if (selected)
        g.fillAll(juce::Colour(kWhite));
}

// Follows the ownership rule of juce::ListBoxModel: `existing` is handed over, and must be either
// returned for further use or deleted here. The list recycles row components as it scrolls, so one
// component shows different issues over time.
juce::Component* GroupPresetToValidate::refreshComponentForRow(int row, bool selected, juce::Component* existing)
{
    // The list may ask for rows past the end, for which there is no issue to show.
    if (row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }
    const ValidationIssue& issue = mGroupIssues[static_cast<std::size_t>(row)];
    auto* line = dynamic_cast<LinePresetToValidate*>(existing);
    if (line == nullptr)
    {
        delete existing;
        line = new LinePresetToValidate(issue, this, mFixable, row);
    }
    else
    {
        // A reused row must take over all of the new issue's data: mIssue serves "Fix", mRow the
        // selection and mPresetPath the double click. A value left behind would make the row act
        // on another issue than the one it shows.
        line->mIssue = issue;
        line->mMessageLabel.setText(Utf8ToJuce(issue.message), juce::dontSendNotification);
        line->mMessageLabel.mRow = row;
        line->mMessageLabel.mPresetPath = issue.filePath;
    }
    line->mMessageLabel.setColour(juce::Label::textColourId, juce::Colour(selected ? 0xFF000000 : kWhite));
    // Keeps a single selection across the whole page. The calls do not go round in circles,
    // because the other lists refresh their rows with `selected` false.
    if (selected && mTab != nullptr)
        mTab->DeselectOtherGroups(this);
    return line;
}

// The list is as high as its rows plus 2 pixels for the one-pixel outline at top and bottom, or
// takes what is left under the header and scrolls. A group of 3 issues, 100 high, has 75 < 80 and
// gets a list of 77.
void GroupPresetToValidate::resized()
{
    const int w = getWidth(), h = getHeight();
    mCollapseButton.setBounds(0, 4, mIndent, mIndent);
    mFixAllButton.setBounds(w - mFixAllWidth, 0, mFixAllWidth, mHeaderSize);
    mTitleLabel.setBounds(mIndent, 0, w - 80, mHeaderSize);
    const int rows = getNumRows() * mRowHeight;
    mList.setBounds(mIndent, mHeaderSize, w - mIndent, rows < h - mHeaderSize ? rows + 2 : h - mHeaderSize);
}

void GroupPresetToValidate::buttonClicked(juce::Button* button)
{
    if (button == &mCollapseButton)
    {
        const int w = getWidth();
        // The height is remembered only when collapsing, since a collapsed group is just its
        // header. A group of 3 issues goes from 100 to 20 and back to 100.
        if (mList.isVisible())
            mExpandedHeight = getHeight();
        mList.setVisible(!mList.isVisible());
        int height = mHeaderSize;
        const int rows = getNumRows() * mRowHeight;
        if (mList.isVisible())
        {
            if (rows >= getHeight() - 30)
            {
                mList.setBounds(mIndent, mHeaderSize, w - mIndent, mExpandedHeight - 30);
                height = mExpandedHeight;
            }
            else
            {
                mList.setBounds(mIndent, mHeaderSize, w - mIndent, rows);
                height = rows + 30;
            }
        }
        else
            mList.setBounds(mIndent, mHeaderSize, 0, 0);
        // A changed size runs resized(), which places the list again from the new height. The page
        // is told only afterwards, because it restacks the groups by their current heights.
        setSize(getWidth(), height);
        if (mOnLayoutChanged)
            mOnLayoutChanged();
        repaint();
    }
    else if (button == &mFixAllButton && mController != nullptr)
    {
        // The repair runs the message loop between issues; a "Fix" pressed meanwhile asks for a
        // rebuild, which waits for the end of the repair. Only copies are used from here on.
        SoundDesignerModeController* controller = mController;
        // Becomes null if the page is deleted while the repair runs the message loop.
        juce::Component::SafePointer<TabPresetValidator> tab(mTab);
        std::vector<ValidationIssue> issues = mGroupIssues;
        if (tab != nullptr)
            tab->BeginRepair();
        RunHandlerGuarded(*controller, [&] { controller->FixPresets(std::move(issues)); });
        // May rebuild the page and so delete this group: no member may be touched after this call.
        if (tab != nullptr)
            tab->EndRepair();
    }
}

// The group receives its own mouse events here too, so the source is checked and help appears only
// over "Fix All".
void GroupPresetToValidate::mouseEnter(const juce::MouseEvent& event)
{
    if (event.eventComponent == &mFixAllButton && !mHelpText.empty() && mController != nullptr &&
        mController->mInfoBar != nullptr)
        mController->mInfoBar->ShowHelp(mHelpText);
}

void GroupPresetToValidate::mouseExit(const juce::MouseEvent& event)
{
    if (event.eventComponent == &mFixAllButton && !mHelpText.empty() && mController != nullptr &&
        mController->mInfoBar != nullptr)
        mController->mInfoBar->HideHelp();
}

// ---- page --------------------------------------------------------------------------------------

TabPresetValidator::TabPresetValidator(SoundDesignerModeController* controller, float width, float height)
    : mController(controller), mBackgroundColour(juce::Colour::fromString("FF27272d")),
      mMainDisplayWidth([] { return MainDisplayUserArea().getWidth(); })
{
    for (juce::GroupComponent* frame : {&mWarningsFrame, &mErrorsFrame})
    {
        frame->setText(frame == &mWarningsFrame ? "Warnings " : "Errors ");
        frame->setColour(juce::GroupComponent::outlineColourId, juce::Colour(kGrey));
        frame->setColour(juce::GroupComponent::textColourId, juce::Colour(kWhite));
        frame->setTextLabelPosition(juce::Justification::centred);
        addAndMakeVisible(frame);
    }
    mExportButton.setButtonText("Export");
    mExportButton.addListener(this);
    addAndMakeVisible(mExportButton);
    // Already runs resized(), at a point where both containers are empty, so the two sections
    // start hidden.
    setSize(static_cast<int>(width), static_cast<int>(height));

    mErrorsViewport.setBounds(mErrorsContainer.getBounds());
    // False leaves ownership with the page: the containers are members and the viewport must not
    // delete them. The bounds taken just above are still empty; LayoutSection sets the real ones.
    mErrorsViewport.setViewedComponent(&mErrorsContainer, false);
    mWarningsViewport.setBounds(mWarningsContainer.getBounds());
    mWarningsViewport.setViewedComponent(&mWarningsContainer, false);
    for (juce::Viewport* viewport : {&mErrorsViewport, &mWarningsViewport})
    {
        viewport->setLookAndFeel(&mLookAndFeel);
        viewport->setScrollBarThickness(10);
        addAndMakeVisible(viewport);
    }
    // The controller keeps a plain pointer, which the destructor has to remove.
    if (mController != nullptr)
        mController->mObservers.push_back(this);
}

TabPresetValidator::~TabPresetValidator()
{
    if (mController != nullptr)
    {
        auto& observers = mController->mObservers;
        observers.erase(std::remove(observers.begin(), observers.end(), this), observers.end());
    }
    // The containers are declared after the viewports and are therefore destroyed first, so the
    // viewports let go of them here.
    mErrorsViewport.setViewedComponent(nullptr, false);
    mWarningsViewport.setViewedComponent(nullptr, false);
    mErrorsViewport.setLookAndFeel(nullptr);
    mWarningsViewport.setLookAndFeel(nullptr);
}

void TabPresetValidator::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
}

void TabPresetValidator::OnTaskEnded(int& currentTab)
{
    if (currentTab != 0)
        return;
    // Rebuilding now would delete the group whose "Fix All" handler is still running. However many
    // jobs end meanwhile, they leave one flag and cause one rebuild.
    if (IsRepairing())
    {
        mRebuildPending = true;
        return;
    }
    Rebuild();
}

// Repairs can overlap, since the message loop runs during each: with two under way, the first end
// takes the depth from 2 to 1 and rebuilds nothing, and the second reaches 0 and rebuilds. An end
// without a beginning leaves the depth at 0.
void TabPresetValidator::EndRepair()
{
    if (mRepairDepth > 0)
        --mRepairDepth;
    if (mRepairDepth == 0 && mRebuildPending)
    {
        mRebuildPending = false;
        Rebuild();
    }
}

// Empties both sections before filling either, so no group outlives the report it was built from.
void TabPresetValidator::Rebuild()
{
    mWarningsContainer.DeleteGroups();
    mErrorsContainer.DeleteGroups();
    if (mController == nullptr)
        return;
    const bool warnings = !mController->mWarnings.issues.empty();
    const bool errors = !mController->mErrors.issues.empty();
    if (warnings)
        FillContainer(mWarningsContainer, mController->mWarnings);
    if (errors)
        FillContainer(mErrorsContainer, mController->mErrors);
    if (warnings || errors)
        resized();
}

void TabPresetValidator::FillContainer(PresetValidatorContainer& container, const PresetValidationReport& report)
{
    const int w = getWidth(), h = getHeight();
    int y = 0;
    // Stacks one group per code, with y as the running top edge. Code 16 can still get its "Fix"
    // buttons, 17 cannot. Half the page height is passed as the limit from which a group's list
    // scrolls.
    for (const auto& [code, list] : report.issues)
    {
        auto group = std::make_unique<GroupPresetToValidate>(
            code, std::vector<ValidationIssue>(list.begin(), list.end()), code <= kLastFixableCode, mController,
            static_cast<float>(w - 30), static_cast<float>(h) * 0.5f, this);
        // Replaces the width the group chose in its constructor but keeps its height, which
        // depends on the number of issues.
        group->setBounds(0, y, w - 30, group->getHeight());
        // Capturing the page is sound because its own containers hold the groups, which therefore
        // cannot outlive it.
        group->mOnLayoutChanged = [this] { resized(); };
        container.addAndMakeVisible(*group);
        y += group->getHeight();
        // Comes last in the loop, since `group` is null once it has been moved into the container.
        container.mGroups.push_back(std::move(group));
    }
    container.setSize(w, y);
}

void TabPresetValidator::resized()
{
    const int w = getWidth(), h = getHeight();
    const bool errors = mErrorsContainer.getNumChildComponents() > 0;
    const bool warnings = mWarningsContainer.getNumChildComponents() > 0;
    const int displayWidth = mMainDisplayWidth ? mMainDisplayWidth() : 0;
    // On a display 1920 pixels wide the sections stand side by side from a page width of 960; at
    // 959 they are stacked. An unknown display width of 0 also means stacked.
    const bool wide = displayWidth > 0 && w >= displayWidth / 2;
    for (bool isErrors : {true, false})
    {
        const bool shown = isErrors ? errors : warnings;
        juce::GroupComponent& frame = isErrors ? mErrorsFrame : mWarningsFrame;
        juce::Viewport& viewport = isErrors ? mErrorsViewport : mWarningsViewport;
        PresetValidatorContainer& container = isErrors ? mErrorsContainer : mWarningsContainer;
        frame.setVisible(shown);
        viewport.setVisible(shown);
        container.setVisible(shown);
        if (shown)
            LayoutSection(isErrors, isErrors ? !warnings : !errors, wide);
    }
    mExportButton.setBounds(0, h - kExportHeight, w, kExportHeight);
}

// Places one section. On a page of 1000 by 640, a section alone gets 1000 by 600; side by side,
// each gets 500 by 600; stacked, each gets 1000 by 300, errors on top. In all three cases the
// lowest 40 pixels stay free for the export button.
void TabPresetValidator::LayoutSection(bool errors, bool otherEmpty, bool wide)
{
    const int w = getWidth(), h = getHeight();
    juce::Rectangle<int> area;
    if (otherEmpty)
        area = {0, 0, w, h - kExportHeight};
    else if (wide)
        area = errors ? juce::Rectangle<int>(0, 0, w / 2, h - kExportHeight)
                      : juce::Rectangle<int>(w / 2, 0, w / 2, h - kExportHeight);
    else
        area = errors ? juce::Rectangle<int>(0, 0, w, h / 2 - 20) : juce::Rectangle<int>(0, h / 2 - 20, w, h / 2 - 20);

    juce::GroupComponent& frame = errors ? mErrorsFrame : mWarningsFrame;
    juce::Viewport& viewport = errors ? mErrorsViewport : mWarningsViewport;
    PresetValidatorContainer& container = errors ? mErrorsContainer : mWarningsContainer;
    frame.setBounds(area);
    viewport.setBounds(area.getX() + kSectionMargin, area.getY() + kSectionMargin, area.getWidth() - kSectionMargin,
                       area.getHeight() - 2 * kSectionMargin);
    // Restacks the groups at their current heights, so the ones below a collapsed group move up.
    // The sum becomes the container's height, from which the viewport works out whether to scroll.
    int y = 0;
    for (int i = 0; i < container.getNumChildComponents(); ++i)
    {
        juce::Component* group = container.getChildComponent(i);
        group->setBounds(0, y, area.getWidth() - 30, group->getHeight());
        y += group->getHeight();
    }
    container.setBounds(kSectionMargin, kSectionMargin, area.getWidth() - 30, y);
}

void TabPresetValidator::DeselectOtherGroups(GroupPresetToValidate* group)
{
    for (PresetValidatorContainer* container : {&mErrorsContainer, &mWarningsContainer})
        for (auto& other : container->mGroups)
            if (other.get() != group)
                other->mList.deselectAllRows();
}

void TabPresetValidator::buttonClicked(juce::Button* button)
{
    if (button == &mExportButton && mController != nullptr)
        RunHandlerGuarded(*mController, [this] { ExportResults(); });
}

void TabPresetValidator::ExportResults()
{
    FileChooserRunner::Request request;
    request.mTitle = "Export validation results";
    request.mPatterns = "*.csv";
    request.mFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                     juce::FileBrowserComponent::warnAboutOverwriting;
    juce::Array<juce::File> results;
    // The page may be deleted while the dialog is open, so it is tested before any member is used
    // again.
    juce::Component::SafePointer<TabPresetValidator> self(this);
    if (!FileChooserRunner::Run(request, results) || results.isEmpty() || self == nullptr)
        return;
    const std::string path = results.getFirst().getFullPathName().toStdString();
    // The path is UTF-8, hence u8path; opening it as a plain string would misread accented names
    // on Windows. Binary mode keeps line ends as WriteValidationCsv writes them.
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (out)
        WriteValidationCsv(out, mController->mCurrentPack, std::time(nullptr), mController->mErrors,
                           mController->mWarnings);
    // Tested after the writing, so that one branch reports both a file that did not open and a
    // write that put the stream in a failed state.
    if (!out)
    {
        CLOG("gui", CLog::kError, "[SoundDesignManager] cannot write the validation results to ", path);
        mController->SetStatus(kStatusFailure, "Cannot write " + path);
        mController->RefreshInfoBar();
    }
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
