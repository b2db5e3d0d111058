#pragma once

// The "discrete_param_converter" action: the current item of one discrete parameter converted
// into its child's value whenever the parameter changes, and slots that set the parameter to an
// item. Without children an "int" converter gives the item index, a "string" one its name.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/actions/DiscreteSignalConverter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterControllerGenerator;
using DeclarativeUI::IViewControlled;

class DiscreteParamConverter : public IViewControlled, public DiscreteSignalConverter
{
public:
    /// A parameter without items, or an item count other than the number of children, throws.
    DiscreteParamConverter(const std::string& title, IParameterControllerGenerator* generator, std::int32_t paramId,
                           ConverterValueType type, std::vector<ConverterChild> children);

    /// The converter of an element: its parameter, children and "signal_on_param_changed".
    static DiscreteParamConverter* Create(const XmlNode* element, const std::string& title, SShared& shared);

    void UpdateViewFromModel(std::int32_t paramId) override;
    void onAllGUILoaded() override;

    /// Sets the parameter to item `index`; an index outside the items is ignored.
    void SetParamItem(int index);
    /// Emits the value of the parameter's current item.
    void ConvertAndSignalParam();

    void SetSignalOnParamChanged(bool on) noexcept { mSignalOnParamChanged = on; }

private:
    std::int32_t mParamId;
    bool mSignalOnParamChanged = true;
};

} // namespace Corvane::JuceCorvaneLib
