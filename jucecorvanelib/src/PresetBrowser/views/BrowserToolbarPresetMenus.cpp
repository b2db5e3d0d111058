// The preset toolbar's two menus: the settings menu and the preset-information menu.

#include "jucecorvanelib/src/PresetBrowser/views/BrowserToolbarPreset.h"

namespace Corvane::JuceCorvaneLib
{

// The result is false for any menu, and the menu keeps the items it came with.
bool BrowserToolbarPreset::AddNewPresetEntry(juce::PopupMenu&)
{
    return false;
}

// These builders take the menu by reference, so the caller's own menu is the one concerned; with
// an empty body its item count stays the same.
void BrowserToolbarPreset::AddSaveEntries(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddDeleteEntry(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddOpeningPresetEntry(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddImportExportEntries(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddResizeEntries(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddThemeEntries(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddAudioMidiSettingsEntry(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddTutorialsEntry(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddHelpEntries(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddAboutEntry(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddDeveloperEntries(juce::PopupMenu&) {}
void BrowserToolbarPreset::AddTagEntries(juce::PopupMenu&, const PresetDataId&) {}
void BrowserToolbarPreset::AddPlaylistEntries(juce::PopupMenu&, const PresetDataId&) {}

void BrowserToolbarPreset::ShowSettingsMenu() {}
void BrowserToolbarPreset::ShowPresetInfoMenu() {}

// The preset id is not read, so the vector is empty for any preset and a loop over it runs zero
// times.
std::vector<std::string> BrowserToolbarPreset::GetMenuTargets(const PresetDataId&)
{
    return {};
}

void BrowserToolbarPreset::ShowOpeningPresetConfirmation() {}

bool BrowserToolbarPreset::WriteOpeningPreset()
{
    return false;
}

// Yields an empty pointer whatever size is asked for, so test the result before using it.
std::unique_ptr<juce::DocumentWindow> BrowserToolbarPreset::CreateSoundDesignerWindow(int, int)
{
    return nullptr;
}

void BrowserToolbarPreset::OpenSoundDesignerWindow() {}
void BrowserToolbarPreset::OpenTutorialEditorWindow() {}
void BrowserToolbarPreset::RequestGuiRebuild(bool) {}

} // namespace Corvane::JuceCorvaneLib
