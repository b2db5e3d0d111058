#include "jucecorvanelib/src/sounddesign/window/TabExport.h"

#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/sounddesign/window/HandlerGuard.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <filesystem>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{
namespace
{
constexpr int kOpenFile = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
} // namespace

std::vector<std::string> FactoryBankChoices(bool productIsEffect)
{
    return productIsEffect ? EffectFactoryBanks() : InstrumentFactoryBanks();
}

TabExport::TabExport(SoundDesignerModeController* controller)
    : JobStarter(controller), mController(controller), mBackgroundColour(juce::Colour::fromString("FF27272d"))
{
    mExportYamlButton.setButtonText("Export to Yaml");
    mExportInAppButton.setButtonText("Export to InApp");
    mExportCsvButton.setButtonText("Export to .CSV");
    mExportCommentsButton.setButtonText("Export Comments");
    mExportArtistsButton.setButtonText("Export Artists");
    mSpellIssuesButton.setButtonText("Spell Issues");
    mImportAsFactoryButton.setButtonText("Import As Factory");
    mImportAsDefaultButton.setButtonText("Import As Default");
    mImportCommentsButton.setButtonText("Import Comments");
    mActionsLabel.setText("Actions on presets selected in the result list:", juce::dontSendNotification);
    mExportAllParamsButton.setButtonText("Export all params\nto .CSV");
    mExportDiffButton.setButtonText("Export diff between\npresets to .CSV");
    mSelectFolderButton.setButtonText("Select Folder");

    if (mController != nullptr)
    {
        const std::string folder = mController->ReadExportFolder();
        mController->mExportFolder = folder;
    }
    mFolderLabel.setText(
        Utf8ToJuce(("Export Folder: " + (mController != nullptr ? mController->mExportFolder : ""))),
        juce::dontSendNotification);
    mFolderLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(mFolderLabel);

    const auto show = [this](juce::TextButton& button) {
        addAndMakeVisible(button);
        button.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464D));
        button.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
        button.setLookAndFeel(&mLookAndFeel);
        button.addListener(this);
    };
    for (juce::TextButton* button : {&mExportCommentsButton, &mExportArtistsButton, &mExportCsvButton,
                                     &mExportYamlButton, &mExportInAppButton})
        show(*button);
    // Kept for the tab's life, never shown: their cells stay empty.
    mExportYamlButton.setVisible(false);
    mExportInAppButton.setVisible(false);
    for (juce::TextButton* button : {&mSpellIssuesButton, &mImportAsDefaultButton, &mImportAsFactoryButton,
                                     &mImportCommentsButton, &mSelectFolderButton, &mExportAllParamsButton,
                                     &mExportDiffButton})
        show(*button);
    addAndMakeVisible(mActionsLabel);
    mActionsLabel.setLookAndFeel(&mLookAndFeel);
}

TabExport::~TabExport()
{
    for (juce::TextButton* button : Buttons())
        button->setLookAndFeel(nullptr);
    mExportYamlButton.setLookAndFeel(nullptr);
    mExportInAppButton.setLookAndFeel(nullptr);
    mActionsLabel.setLookAndFeel(nullptr);
}

std::vector<juce::TextButton*> TabExport::Buttons()
{
    return {&mExportCsvButton,       &mExportCommentsButton, &mExportArtistsButton,  &mSpellIssuesButton,
            &mImportAsFactoryButton, &mImportAsDefaultButton, &mImportCommentsButton, &mExportAllParamsButton,
            &mExportDiffButton,      &mSelectFolderButton};
}

void TabExport::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
}

void TabExport::resized()
{
    const int w = getWidth(), h = getHeight();
    const int b = h / 16, c = w / 6;
    mFolderLabel.setBounds(0, 0, w / 2, h / 32);
    mSelectFolderButton.setBounds(w / 2, 0, w / 2, h / 32);
    mExportYamlButton.setBounds(0, b, c, b);
    mExportInAppButton.setBounds(c, b, c, b);
    mExportCsvButton.setBounds(2 * c, b, c, b);
    mExportCommentsButton.setBounds(3 * c, b, c, b);
    mExportArtistsButton.setBounds(4 * c, b, c, b);
    mSpellIssuesButton.setBounds(5 * c, b, c, b);
    mImportAsDefaultButton.setBounds(0, 3 * b, c, b);
    mImportAsFactoryButton.setBounds(c, 3 * b, c, b);
    mImportCommentsButton.setBounds(3 * c, 3 * b, c, b);
    mActionsLabel.setBounds(0, 5 * b - (3 * b) / 4, w / 2, h / 32);
    mExportAllParamsButton.setBounds(0, 5 * b, c, b);
    mExportDiffButton.setBounds(c, 5 * b, c, b);
}

std::string TabExport::Choose(const std::string& title, const juce::File& start, const std::string& patterns,
                              int flags)
{
    FileChooserRunner::Request request;
    request.mTitle = title;
    request.mStart = start;
    request.mPatterns = patterns;
    request.mFlags = flags;
    juce::Array<juce::File> results;
    if (!FileChooserRunner::Run(request, results) || results.isEmpty())
        return {};
    return results.getFirst().getFullPathName().toStdString();
}

bool TabExport::IsIdle() const
{
    if (mController->GetTaskState() == Idle)
        return true;
    // The running job owns the folder and the import fields: the task runner answers.
    mController->RunTask({}, true);
    return false;
}

void TabExport::buttonClicked(juce::Button* button)
{
    if (mController == nullptr)
        return;
    SoundDesignerModeController* controller = mController;
    RunHandlerGuarded(*controller, [&] {
        if (button == &mExportCsvButton)
            StartJob({"ExportToCsv", {}, [controller] { controller->ExportToCsv(); }});
        else if (button == &mExportCommentsButton)
            StartJob({"ExportComments", {}, [controller] { controller->ExportComments(); }});
        else if (button == &mExportArtistsButton)
            StartJob({"ExportArtists", {}, [controller] { controller->ExportArtists(); }});
        else if (button == &mSpellIssuesButton)
            StartJob({"ExportSpellIssues", {}, [controller] { controller->ExportSpellIssues(); }});
        else if (button == &mExportYamlButton)
            StartJob({"ExportToYaml", {}, [controller] { controller->ExportToYaml(); }});
        else if (button == &mExportInAppButton)
            StartJob({"ExportToInApp", {}, [controller] { controller->ExportToInApp(); }});
        else if (button == &mImportAsDefaultButton)
            ImportFile("Choose a exported file...", "ImportAsDefault", &SoundDesignerModeController::ImportAsDefault);
        else if (button == &mImportCommentsButton)
            ImportFile("Choose the comments file...", "ImportComments", &SoundDesignerModeController::ImportComments);
        else if (button == &mImportAsFactoryButton)
            ImportAsFactory();
        else if (button == &mSelectFolderButton)
            SelectFolder();
        else if (button == &mExportAllParamsButton || button == &mExportDiffButton)
            ExportComparison(button == &mExportDiffButton);
    });
}

void TabExport::ImportFile(const std::string& title, const std::string& job,
                           void (SoundDesignerModeController::*run)())
{
    juce::Component::SafePointer<TabExport> self(this);
    const std::string path = Choose(title, juce::File::getCurrentWorkingDirectory(), "*", kOpenFile);
    if (path.empty() || self == nullptr || !IsIdle())
        return;
    SoundDesignerModeController* controller = mController;
    controller->mImportFilePath = path;
    StartJob({job, {path}, [controller, run] { (controller->*run)(); }});
}

void TabExport::ImportAsFactory()
{
    const std::vector<std::string> banks = FactoryBankChoices(mController->ProductIsEffect());
    juce::PopupMenu menu;
    for (std::size_t i = 0; i < banks.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, Utf8ToJuce(banks[i]));
    juce::Component::SafePointer<TabExport> self(this);
    MenuRunner::Show(menu, mImportAsFactoryButton, [self, banks](int item) {
        if (self == nullptr || item < 1 || item > static_cast<int>(banks.size()))
            return;
        SoundDesignerModeController* controller = self->mController;
        RunHandlerGuarded(*controller, [&] {
            const std::string bank = banks[static_cast<std::size_t>(item - 1)];
            const std::string path =
                Choose("Choose an exported file...", juce::File::getCurrentWorkingDirectory(), "*", kOpenFile);
            if (path.empty() || self == nullptr || !self->IsIdle())
                return;
            controller->mImportFilePath = path;
            controller->mImportBankName = bank;
            self->StartJob({"ImportAsFactory", {path, bank}, [controller] { controller->ImportAsFactory(); }});
        });
    }, juce::PopupMenu::Options().withTargetComponent(&mImportAsFactoryButton));
}

void TabExport::SelectFolder()
{
    juce::Component::SafePointer<TabExport> self(this);
    const std::string path =
        Choose("Choose a directory...", juce::File::getCurrentWorkingDirectory(), "*",
               juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);
    if (path.empty() || self == nullptr || !IsIdle())
        return;
    mFolderLabel.setText(Utf8ToJuce(("Export path: " + path)), juce::dontSendNotification);
    mController->SetExportFolder(path);
}

void TabExport::ExportComparison(bool diff)
{
    SoundDesignerModeController* controller = mController;
    // A running job owns the controller's folder field: the dialog then proposes the stored
    // folder without keeping it, and the job start below gets the task runner's answer.
    const std::string folder = controller->ReadExportFolder();
    if (controller->GetTaskState() == Idle)
        controller->mExportFolder = folder;
    const std::string proposed = diff ? "presets_diff.csv" : "presets.csv";
    const juce::File start = juce::File(Utf8ToJuce(folder)).getChildFile(Utf8ToJuce(proposed));
    juce::Component::SafePointer<TabExport> self(this);
    const std::string path =
        Choose("Export params to...", start, "*.csv",
               juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                   juce::FileBrowserComponent::warnAboutOverwriting);
    if (path.empty() || self == nullptr)
        return;
    const std::filesystem::path output = std::filesystem::u8path(path);
    StartJob({"ExportPresetsComparison", {path, diff ? "diff" : "all"},
              [controller, output, diff] { controller->ExportPresetsComparison(output, diff); }});
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
