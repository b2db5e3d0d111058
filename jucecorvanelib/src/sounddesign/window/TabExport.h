#pragma once

// The "Export" page: the pack exports and imports, the comparison tables of the selected
// presets, and the export folder. File dialogs go through FileChooserRunner and the bank menu
// through MenuRunner; the jobs get the chosen paths.

#include "jucecorvanelib/src/sounddesign/window/JobStarter.h"
#include "jucecorvanelib/src/sounddesign/window/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

/// The banks "Import As Factory" offers: those of an effect product, else "Factory" and
/// "Vintage Factory".
std::vector<std::string> FactoryBankChoices(bool productIsEffect);

class TabExport : public juce::Component, public juce::Button::Listener, public JobStarter
{
public:
    explicit TabExport(SoundDesignerModeController* controller);
    ~TabExport() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    SDLookAndFeel mLookAndFeel;
    juce::TextButton mExportYamlButton;
    juce::TextButton mExportInAppButton;
    juce::TextButton mExportCsvButton;
    juce::TextButton mExportCommentsButton;
    juce::TextButton mExportArtistsButton;
    juce::TextButton mSpellIssuesButton;
    juce::TextButton mImportAsFactoryButton;
    juce::TextButton mImportAsDefaultButton;
    juce::TextButton mImportCommentsButton;
    juce::Label mActionsLabel;
    juce::TextButton mExportAllParamsButton;
    juce::TextButton mExportDiffButton;
    juce::TextButton mSelectFolderButton;
    juce::Label mFolderLabel;
    SoundDesignerModeController* mController;
    juce::Colour mBackgroundColour;

private:
    /// The dialog's first chosen path; empty when cancelled.
    static std::string Choose(const std::string& title, const juce::File& start, const std::string& patterns,
                              int flags);
    bool IsIdle() const;
    /// "Import As Default" and "Import Comments": a file, then the job.
    void ImportFile(const std::string& title, const std::string& job, void (SoundDesignerModeController::*run)());
    void ImportAsFactory();
    void ExportComparison(bool diff);
    void SelectFolder();
    /// Every button but the two never shown.
    std::vector<juce::TextButton*> Buttons();
};

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
