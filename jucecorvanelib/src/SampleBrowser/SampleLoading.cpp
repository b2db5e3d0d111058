/*
 * Refuses sample paths that are too long and reports load failures in a popup; the length check
 * logs the path, then uses the same popup routine, which does nothing without a popup.
 */
#include "jucecorvanelib/src/SampleBrowser/SampleLoading.h"

#include "jucecorvanelib/src/SampleBrowser/SampleBrowserFiles.h"

#include "basictools/log/CLog.h"

namespace Corvane::JuceCorvaneLib::SampleBrowserFiles
{

void ShowLoadingFailed(DeclarativeUI::IMessagePopup* popup, const std::string& reason)
{
    if (popup == nullptr)
        return;
    popup->SetType(DeclarativeUI::IMessagePopup::kError);
    popup->SetTitle("Loading failed");
    popup->SetMessage(reason.empty() ? std::string("Failed to load sample.") : "Failed to load sample: " + reason);
    popup->SetButton(0, "Ok", true, {}, true);
    popup->OpenPopup();
}

bool CheckSamplePathLength(const std::string& path, DeclarativeUI::IMessagePopup* popup)
{
    // The size counts bytes, not characters, so accented letters in UTF-8 weigh more; a path
    // exactly at the limit passes.
    if (path.size() <= kMaxSamplePathBytes)
        return true;
    CLOG("sample", CLog::kError, "The selected sample path is too long to be loaded. (", path, ").");
    ShowLoadingFailed(popup, "Sample path is too long.");
    return false;
}

} // namespace Corvane::JuceCorvaneLib::SampleBrowserFiles
