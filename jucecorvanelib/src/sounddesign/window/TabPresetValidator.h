#pragma once

// The "Validation" page: the controller's errors and warnings, each report in a framed,
// scrolled section with one collapsible group per issue code and a row per issue; "Fix" and
// "Fix All" for the codes repaired automatically, and the export of both reports as CSV.

#include "jucecorvanelib/src/sounddesign/controller/SoundDesignerModeController.h"
#include "jucecorvanelib/src/sounddesign/window/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

class TabPresetValidator;
class GroupPresetToValidate;

/// The user area of the desktop's main display; empty without one.
juce::Rectangle<int> MainDisplayUserArea();

/// The highest issue code repaired automatically.
inline constexpr std::int32_t kLastFixableCode = 16;

/// The scrolled content of one section: its groups, owned.
class PresetValidatorContainer : public juce::Component
{
public:
    ~PresetValidatorContainer() override;
    void DeleteGroups();

    std::vector<std::unique_ptr<GroupPresetToValidate>> mGroups;
};

/// The message of one issue; a double click loads its preset.
class CustomLabelListener : public juce::Label
{
public:
    CustomLabelListener(GroupPresetToValidate* group, int row, std::string presetPath);
    void mouseDown(const juce::MouseEvent& event) override;

    GroupPresetToValidate* mGroup;
    int mRow;
    std::string mPresetPath;
};

/// One issue: its message and, when it can be repaired, "Fix".
class LinePresetToValidate : public juce::Component, public juce::Button::Listener
{
public:
    LinePresetToValidate(const ValidationIssue& issue, GroupPresetToValidate* group, bool fixable, int row);
    ~LinePresetToValidate() override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    SDLookAndFeel mLookAndFeel;
    ValidationIssue mIssue;
    GroupPresetToValidate* mGroup;
    bool mFixable;
    CustomLabelListener mMessageLabel;
    juce::TextButton mFixButton;
    float mFixButtonWidth = 30.0f;
};

/// One issue code: title, collapse toggle, "Fix All" and the list of its issues.
class GroupPresetToValidate : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    GroupPresetToValidate(std::int32_t code, std::vector<ValidationIssue> issues, bool repairable,
                          SoundDesignerModeController* controller, float maxWidth, float maxHeight,
                          TabPresetValidator* tab);
    ~GroupPresetToValidate() override;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    std::function<void()> mOnLayoutChanged;
    SDLookAndFeel mLookAndFeel;
    TabPresetValidator* mTab;
    bool mFixable = false;
    SoundDesignerModeController* mController;
    std::vector<ValidationIssue> mGroupIssues;
    juce::ListBox mList;
    int mFixAllWidth = 40;
    int mHeaderSize = 20;
    int mBottomMargin = 5;
    int mExpandedHeight = 0;
    int mRowHeight = 25;
    int mIndent = 12;
    juce::ToggleButton mCollapseButton;
    juce::TextButton mFixAllButton;
    juce::Label mTitleLabel;
    std::string mHelpText;
    juce::Colour mListColour;
};

class TabPresetValidator : public juce::Component, public juce::Button::Listener, public ObserverSoundDesigner
{
public:
    TabPresetValidator(SoundDesignerModeController* controller, float width, float height);
    /// Leaves the controller's observers first.
    ~TabPresetValidator() override;

    void OnPackChanged() override {}
    /// On the validation page: the sections rebuilt from the reports (deferred while a repair
    /// runs the message loop, and done once at its end).
    void OnTaskEnded(int& currentTab) override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    void LayoutSection(bool errors, bool otherEmpty, bool wide);
    void FillContainer(PresetValidatorContainer& container, const PresetValidationReport& report);
    void DeselectOtherGroups(GroupPresetToValidate* group);
    /// Both reports into a CSV file the user chooses; failures become the status.
    void ExportResults();

    /// A repair that runs the message loop begins and ends; rebuilds wait until the last end.
    void BeginRepair() noexcept { ++mRepairDepth; }
    void EndRepair();
    bool IsRepairing() const noexcept { return mRepairDepth > 0; }

    SDLookAndFeel mLookAndFeel;
    juce::GroupComponent mWarningsFrame;
    juce::GroupComponent mErrorsFrame;
    juce::Viewport mWarningsViewport;
    juce::Viewport mErrorsViewport;
    PresetValidatorContainer mWarningsContainer;
    PresetValidatorContainer mErrorsContainer;
    juce::TextButton mExportButton;
    SoundDesignerModeController* mController;
    juce::Colour mBackgroundColour;
    /// The main display's user-area width (0 without one); the page is wide from half of it.
    std::function<int()> mMainDisplayWidth;

private:
    void Rebuild();

    int mRepairDepth = 0;
    bool mRebuildPending = false;
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
