#pragma once

// The editor's preset toolbar as the browser controller sees it: the saves it is asked for.

#include "jucecorvanelib/src/PresetBrowser/PresetLibraryController.h"
#include "jucecorvanelib/src/PresetBrowser/IBrowserViews.h"

#include <vector>

namespace Corvane::WrapperLib::ControllerTesting
{

class RecordingBrowserToolbar : public JuceCorvaneLib::IBrowserToolbar
{
public:
    void Refresh() override {}
    void SetLikeState(bool) override {}
    bool IsPopupShowing(int) const override { return false; }
    void RequestSave(const JuceCorvaneLib::SaveRequest* request) override { saves.push_back(*request); }

    std::vector<JuceCorvaneLib::SaveRequest> saves;
};

} // namespace Corvane::WrapperLib::ControllerTesting
