// The preset toolbar's export and import of presets.

#include "jucecorvanelib/src/PresetBrowser/views/BrowserToolbarPreset.h"

namespace Corvane::JuceCorvaneLib
{

void BrowserToolbarPreset::ExportCurrentPreset() {}
void BrowserToolbarPreset::ExportBank(const std::string&) {}

bool BrowserToolbarPreset::Import(const std::wstring&)
{
    return false;
}

void BrowserToolbarPreset::ImportFiles(const std::string&) {}
void BrowserToolbarPreset::ImportBackupFile(const std::string&) {}

} // namespace Corvane::JuceCorvaneLib
