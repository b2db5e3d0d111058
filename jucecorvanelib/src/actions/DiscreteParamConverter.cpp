/*
 * Links one discrete parameter to the inherited child table in both directions. A parameter change
 * arrives in UpdateViewFromModel, is turned from a normalized value into an item index and goes
 * through Convert to the output signal; the SetParamValue slots run the other way and write an
 * item back through the edit scope. The constructor makes the table and the parameter agree in
 * length, so an item index is also a child index.
 */
#include "jucecorvanelib/src/actions/DiscreteParamConverter.h"

#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include <utility>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;
using DeclarativeUI::NormalizedToStepIndex;
using DeclarativeUI::StepIndexToNormalized;

DiscreteParamConverter::DiscreteParamConverter(const std::string& title, IParameterControllerGenerator* generator,
                                               std::int32_t paramId, ConverterValueType type,
                                               std::vector<ConverterChild> children)
    : IViewControlled(generator, paramId, nullptr), DiscreteSignalConverter(title, type, std::move(children)),
      mParamId(paramId)
{
    const int items = GetDiscreteStepCount(paramId);
    // Only int and string tables can be derived from the parameter; for another type an empty
    // table stays empty and meets the count check below. With three items an int table becomes 0,
    // 1, 2.
    if (mChildren.empty() && (type == e_converter_int || type == e_converter_string))
    {
        const std::vector<std::string> names =
            type == e_converter_string ? GetParameterController(paramId).GetItemNames() : std::vector<std::string>{};
        for (int i = 0; i < items; ++i)
        {
            ConverterChild child;
            child.int1 = type == e_converter_int ? i : 0;
            if (type == e_converter_string && static_cast<size_t>(i) < names.size())
                child.text = names[static_cast<size_t>(i)];
            mChildren.push_back(std::move(child));
        }
    }
    // Runs after the fill, so a derived table passes, while a list of the wrong length throws
    // before the parameter slots are registered.
    CheckDiscreteStepCount(paramId, static_cast<int>(mChildren.size()));

    RegisterSlot<void(int)>("SetParamValue", [this](int index) { SetParamItem(index); });
    // i is captured by value, so SetParamValue_2 keeps setting item 2 after the loop has moved on.
    for (int i = 0; i < items; ++i)
        RegisterSlot<void()>("SetParamValue_" + std::to_string(i), [this, i]() { SetParamItem(i); });
    RegisterSlot<void()>("ConvertAndSignalParam", [this]() { ConvertAndSignalParam(); });
}

DiscreteParamConverter* DiscreteParamConverter::Create(const XmlNode* element, const std::string& title,
                                                       SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = GetParametersAttributes(element, title, shared, "param");
    ConverterValueType type = e_converter_string;
    std::vector<ConverterChild> children;
    GetTypeAndChildrenInfo(element, title, shared, "discrete_param_converter", type, children);
    auto* converter = new DiscreteParamConverter(title, shared.mParameterControllerGenerator, parameters.mParamId,
                                                 type, std::move(children));
    converter->SetSignalOnParamChanged(ActionAttributes(element, shared).FlagOrConstant("signal_on_param_changed", true));
    return converter;
}

void DiscreteParamConverter::UpdateViewFromModel(std::int32_t)
{
    if (mSignalOnParamChanged)
        ConvertAndSignalParam();
}

// Sends the starting value when one or two entries have a controller; with none, or with three or
// more, nothing is sent. It goes through UpdateViewFromModel, so a converter with
// signal_on_param_changed off stays silent here too.
void DiscreteParamConverter::onAllGUILoaded()
{
    int bound = 0;
    for (const auto& entry : GetEntries())
        bound += entry.mController != nullptr ? 1 : 0;
    if (bound < 1 || bound > 2)
        return;
    for (const auto& entry : GetEntries())
        if (entry.mController != nullptr)
            UpdateViewFromModel(entry.mParamId);
}

void DiscreteParamConverter::SetParamItem(int index)
{
    const int items = GetParameterController(mParamId).GetItemCount();
    // Slots can pass an arbitrary index, so it is checked before the conversion: with 4 items, 0
    // to 3 pass, while 4 or -1 leaves the parameter alone.
    if (index < 0 || index >= items)
        return;
    GetPressEditScope().SetValueToNotifiedControllers(StepIndexToNormalized(index, items), true);
}

void DiscreteParamConverter::ConvertAndSignalParam()
{
    const IParameterController& controller = GetParameterController(mParamId);
    Convert(NormalizedToStepIndex(controller.GetNormalizedValue(), controller.GetItemCount()));
}

} // namespace Corvane::JuceCorvaneLib
