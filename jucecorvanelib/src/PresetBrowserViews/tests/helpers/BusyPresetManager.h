#pragma once

// The recording preset manager with a loader whose busy state the test sets.

#include "jucecorvanelib/src/PresetBrowser/tests/helpers/BrowserTestHelpers.h"

namespace Corvane::JuceCorvaneLib::test
{

class BusyRecordingPresetManager : public Testing::RecordingPresetManager
{
public:
    bool IsLoaderBusy() const override { return busy; }
    void SetLoaderBusy(bool on) override { busy = on; }

    bool busy = false;
};

} // namespace Corvane::JuceCorvaneLib::test
