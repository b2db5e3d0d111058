#pragma once

// The plug-in's GUI builder with every standard widget row, for tests that build widget GUIs over
// the real controller.

#include "jucecorvanelib/src/widgets/StandardWidgets.h"
#include "wrapperlib/src/GUI/DevazUIBuilder.h"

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

} // namespace Corvane::WrapperLib::ControllerTesting
