#pragma once

// A controller's preset manager replaced for one scope and put back when the scope ends.

#include "helpers/controller/BaseControllerTestAccess.h"

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Corvane::WrapperLib::ControllerTesting
{

class ScopedPresetManager
{
public:
    ScopedPresetManager(BaseController& controller, Corvane::JuceCorvaneLib::IPresetManager* replacement)
        : mController(controller), mKept(controller.GetPresetManager())
    {
        BaseControllerTestAccess::SetPresetManager(mController, replacement);
    }
    ~ScopedPresetManager() { BaseControllerTestAccess::SetPresetManager(mController, mKept); }
    ScopedPresetManager(const ScopedPresetManager&) = delete;
    ScopedPresetManager& operator=(const ScopedPresetManager&) = delete;

private:
    BaseController& mController;
    Corvane::JuceCorvaneLib::IPresetManager* mKept;
};

} // namespace Corvane::WrapperLib::ControllerTesting
