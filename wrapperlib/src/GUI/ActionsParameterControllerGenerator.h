#pragma once

// The parameter controllers of the actions file: the same GUI parameter controllers the editor
// uses, without a widget behind them.

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"

#include <cstdint>
#include <memory>

namespace Corvane::WrapperLib
{

class IEditorController;

class ActionsParameterControllerGenerator : public JuceCorvaneLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    /// Binds the generator to the controller that reads the actions file (not owned).
    explicit ActionsParameterControllerGenerator(IEditorController& controller) noexcept : mController(&controller) {}
    ~ActionsParameterControllerGenerator() override = default;

    /// A controller of `paramId` on the controller's parameter manager and mapping manager,
    /// without widget or owner (those arguments are not used); the caller owns it.
    std::unique_ptr<JuceCorvaneLib::DeclarativeUI::IParameterController>
    CreateParameterController(std::int32_t paramId, JuceCorvaneLib::DeclarativeUI::SmartComponent* owner,
                              JuceCorvaneLib::DeclarativeUI::IViewControlled* widget) override;
    /// Does nothing: nothing rebinds the controllers of an actions file.
    void RebindParameterController(JuceCorvaneLib::DeclarativeUI::IParameterController& controller,
                                   std::int32_t paramId, JuceCorvaneLib::DeclarativeUI::IViewControlled* widget) override;
    /// The controller's preset manager.
    JuceCorvaneLib::IPresetManager* GetPresetManager() const override;

private:
    IEditorController* mController;
};

} // namespace Corvane::WrapperLib
