#pragma once

// A builder without parameters, for tests whose views only ask it for its preset manager, its
// widgets or its flags.

#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <cstdint>
#include <memory>

namespace Corvane::WrapperLib::GuiTesting
{

class BareBuilder final : public JuceCorvaneLib::DeclarativeUI::UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    std::unique_ptr<JuceCorvaneLib::DeclarativeUI::IParameterController>
    CreateParameterController(std::int32_t, JuceCorvaneLib::DeclarativeUI::SmartComponent*,
                              JuceCorvaneLib::DeclarativeUI::IViewControlled*) override
    {
        return nullptr;
    }
    void RebindParameterController(JuceCorvaneLib::DeclarativeUI::IParameterController&, std::int32_t,
                                   JuceCorvaneLib::DeclarativeUI::IViewControlled*) override
    {
    }
};

} // namespace Corvane::WrapperLib::GuiTesting
