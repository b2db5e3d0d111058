#include "jucecorvanelib/src/sounddesign/window/HandlerGuard.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"

#include <exception>
#include <stdexcept>

namespace Corvane::JuceCorvaneLib::SoundDesignManager
{

PresetBrowserController& RequireBrowserController(const SoundDesignerModeController& controller)
{
    auto* browser = controller.mPresetManager != nullptr
                        ? dynamic_cast<PresetBrowserController*>(controller.mPresetManager->FindPresetBrowserController())
                        : nullptr;
    if (browser == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    return *browser;
}

bool RunHandlerGuarded(SoundDesignerModeController& controller, const std::function<void()>& handler)
{
    std::string error;
    try
    {
        handler();
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    catch (...)
    {
        error = "The action failed";
    }
    CLOG("gui", CLog::kError, "[SoundDesignManager] ", error);
    controller.SetStatus(kStatusFailure, error);
    controller.RefreshInfoBar();
    return false;
}

} // namespace Corvane::JuceCorvaneLib::SoundDesignManager
