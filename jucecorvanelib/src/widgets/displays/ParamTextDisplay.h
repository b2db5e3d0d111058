#pragma once

// A read-only label that always shows the display text of one parameter; its look is the
// component's drawable. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

class ParamTextDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamTextDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::int32_t paramId);

    /// "paramtext".
    static ParamTextDisplay* Create(const XmlNode* element, const std::string& componentName,
                                    DeclarativeUI::SShared& shared);

    /// The stored text of a data parameter, else the value text of the parameter's controller.
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;
};

/// The tag rows of the display family ("paramtext").
void AddDisplaysWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
