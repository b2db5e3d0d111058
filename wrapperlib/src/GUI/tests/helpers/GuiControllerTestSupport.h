#pragma once

// What the GUI parameter controller tests share: a generator that binds widgets to a
// parameter manager through GUI parameter controllers, and a widget that records what its
// controllers tell it.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "wrapperlib/src/GUI/DevazGuiParamController.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::WrapperLib::GuiControllerTesting
{

namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;
using Corvane::WrapperLib::DevazGuiParamController;

/// Makes the controllers of the widgets bound through it on one parameter manager.
class TestGenerator : public UI::IParameterControllerGenerator
{
public:
    explicit TestGenerator(Corvane::IParamManager& manager, Corvane::WrapperLib::ParamMappingMgr* mapping = nullptr)
        : mManager(manager), mMapping(mapping)
    {
    }
    std::unique_ptr<UI::IParameterController> CreateParameterController(int32_t id, UI::SmartComponent* component,
                                                                        UI::IViewControlled* owner) override
    {
        return std::make_unique<DevazGuiParamController>(mManager, id, component, owner,
                                                         mManager.GetParamDescriptor(id), mMapping);
    }
    void RebindParameterController(UI::IParameterController& controller, int32_t id, UI::IViewControlled*) override
    {
        dynamic_cast<DevazGuiParamController&>(controller).Rebind(id, mManager.GetParamDescriptor(id));
    }

private:
    Corvane::IParamManager& mManager;
    Corvane::WrapperLib::ParamMappingMgr* mMapping;
};

/// A widget that records what its controllers tell it; its plain value text can be set.
class RecordingOwner : public UI::IViewControlled
{
public:
    RecordingOwner(UI::IParameterControllerGenerator& generator, const std::vector<int32_t>& ids)
        : IViewControlled(&generator, ids, nullptr)
    {
    }
    void UpdateViewFromModel(int32_t id) override { mUpdates.push_back(id); }
    void ValuesHook(float id, float value) override { mHooks.emplace_back(static_cast<int32_t>(id), value); }
    std::string GetParamValueText(int32_t id) override
    {
        return mPlain ? *mPlain : IViewControlled::GetParamValueText(id);
    }
    DevazGuiParamController& Controller(size_t index = 0)
    {
        return dynamic_cast<DevazGuiParamController&>(*GetEntries().at(index).mController);
    }

    std::optional<std::string> mPlain;
    std::vector<int32_t> mUpdates;
    std::vector<std::pair<int32_t, float>> mHooks;
};

} // namespace Corvane::WrapperLib::GuiControllerTesting
