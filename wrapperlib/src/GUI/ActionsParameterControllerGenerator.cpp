#include "wrapperlib/src/GUI/ActionsParameterControllerGenerator.h"

#include "wrapperlib/src/GUI/DevazGuiParamController.h"
#include "wrapperlib/src/Params/IEditorController.h"
#include "wrapperlib/src/Params/IParamManager.h"

namespace Corvane::WrapperLib
{

std::unique_ptr<JuceCorvaneLib::DeclarativeUI::IParameterController>
ActionsParameterControllerGenerator::CreateParameterController(std::int32_t paramId,
                                                               JuceCorvaneLib::DeclarativeUI::SmartComponent*,
                                                               JuceCorvaneLib::DeclarativeUI::IViewControlled*)
{
    IParamManager& manager = mController->GetEditorParams();
    const ParamDescriptor& descriptor = manager.GetParamDescriptor(paramId);
    return std::make_unique<DevazGuiParamController>(manager, paramId, nullptr, nullptr, descriptor,
                                                     mController->GetParamMappingMgr());
}

void ActionsParameterControllerGenerator::RebindParameterController(
    JuceCorvaneLib::DeclarativeUI::IParameterController&, std::int32_t, JuceCorvaneLib::DeclarativeUI::IViewControlled*)
{
}

JuceCorvaneLib::IPresetManager* ActionsParameterControllerGenerator::GetPresetManager() const
{
    return mController->GetPresetManager();
}

} // namespace Corvane::WrapperLib
