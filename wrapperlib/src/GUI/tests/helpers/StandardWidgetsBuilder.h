#pragma once

// The plug-in's GUI builder with every standard widget row, for tests that build widget GUIs over
// the real controller.

#include "jucecorvanelib/src/widgets/StandardWidgets.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <memory>
#include <string>

namespace Corvane::WrapperLib::ControllerTesting
{

class StandardWidgetsBuilder : public DevazUIBuilder
{
public:
    StandardWidgetsBuilder(JuceCorvaneLib::IPresetManager* presets, IMidiAssignmentManager* midi,
                           JuceCorvaneLib::DeclarativeUI::SmartComponent* root, uint32_t slot)
        : DevazUIBuilder(presets, midi, root, slot)
    {
        JuceCorvaneLib::AddStandardWidgetCreators(*this);
    }
};

/// A controller whose slot GUIs are built with every standard widget row.
class StandardWidgetsController : public BaseController
{
public:
    void CreateSlotUIBuilder(int32_t slot, const std::string&, JuceCorvaneLib::DeclarativeUI::SmartComponent* root) override
    {
        const uint32_t index = slot < 0 ? 0u : static_cast<uint32_t>(slot);
        InstallSlotUIBuilder(index, std::make_unique<StandardWidgetsBuilder>(mPresetManager, GetMidiAssignmentManager(), root, index),
                             index);
    }
};

} // namespace Corvane::WrapperLib::ControllerTesting
