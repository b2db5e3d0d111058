#pragma once

// The fixture of the preset toolbar's menu and transfer tests: the browser page over a preset
// library in a temporary tree (BrowserPageGui), and a simple preset toolbar on it whose settings
// the tests choose, with the shared message popup. Menus are recorded (the chosen entries' actions
// run through Choose) and file dialogs answer with the files the test names.

#include "jucecorvanelib/src/PresetBrowserViews/SimpleBrowserToolbarPreset.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/BrowserPageGui.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// The toolbar with the settings its element would give, open to the tests.
class ToolbarUnderTest : public SimpleBrowserToolbarPreset
{
public:
    using SimpleBrowserToolbarPreset::SimpleBrowserToolbarPreset;
    using BrowserToolbarPreset::mAudioSettingsEnabled;
    using BrowserToolbarPreset::mBrowserPanel;
    using BrowserToolbarPreset::mCreateNewPlaylist;
    using BrowserToolbarPreset::mDeletePreset;
    using BrowserToolbarPreset::mEnableSave;
    using BrowserToolbarPreset::mImportSuccessful;
    using BrowserToolbarPreset::mInlineDelete;
    using BrowserToolbarPreset::mLastFolder;
    using BrowserToolbarPreset::mPresetButton;
    using BrowserToolbarPreset::mSettingsButton;
    using BrowserToolbarPreset::mSoundDesignerWindow;
    using BrowserToolbarPreset::mTutoClicked;
    using BrowserToolbarPreset::mUiBuilder;
    using BrowserToolbarPreset::mUpdateFiltersAfterImport;
    using BrowserToolbarPreset::mUsingPlaylists;
};

class ToolbarGui : public BrowserPageGui
{
protected:
    explicit ToolbarGui(PresetLibraryController::PlaylistControllerFactory makePlaylists = {})
        : BrowserPageGui(std::move(makePlaylists))
    {
        mPreviousChooser = FileChooserRunner::SetChooser(
            [this](const FileChooserRunner::Request& request, juce::Array<juce::File>& results) {
                requests.push_back(request);
                if (!chosenFiles)
                    return false;
                for (const std::string& file : *chosenFiles)
                    results.add(juce::File(file));
                return true;
            });
    }
    ~ToolbarGui() override
    {
        FileChooserRunner::SetChooser(mPreviousChooser);
        toolbar.reset();
    }

    /// Builds the page (its banks list of `banksTag`) and a toolbar over it: the standalone flag
    /// and host family of the host.
    void MakeToolbar(bool standalone = false, std::int32_t hostFamily = 0,
                     const std::string& banksTag = "smartfilledcomponent")
    {
        toolbar.reset();
        ASSERT_EQ(BuildPage("", "", DefaultHeader(), banksTag), "");
        toolbar = std::make_unique<ToolbarUnderTest>("Toolbar", &manager, "", standalone, hostFamily, 0);
        toolbar->Init(mBuilder->GetShared());
        toolbar->mUiBuilder = mBuilder.get();
        toolbar->setSize(200, 30);
        mRoot.addAndMakeVisible(*toolbar);
    }
    /// The settings menu as shown (the last one recorded).
    const juce::PopupMenu& SettingsMenu()
    {
        toolbar->ShowSettingsMenu();
        return menus.back();
    }
    /// The item of that text (searched through the submenus); null when absent.
    static const juce::PopupMenu::Item* FindItem(const juce::PopupMenu& menu, const std::string& text)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().text.toStdString() == text)
                return &it.getItem();
        return nullptr;
    }
    /// The shared popup's message, empty while the popup is closed.
    std::string ShownMessage()
    {
        if (!Popup().isVisible())
            return {};
        auto* message = Popup().GetMessageComponent();
        return message != nullptr ? message->GetText() : std::string();
    }

    std::unique_ptr<ToolbarUnderTest> toolbar;
    /// What the file dialogs answer: none cancels.
    std::optional<std::vector<std::string>> chosenFiles;
    std::vector<FileChooserRunner::Request> requests;

private:
    FileChooserRunner::Chooser mPreviousChooser;
};

} // namespace Corvane::JuceCorvaneLib::test
