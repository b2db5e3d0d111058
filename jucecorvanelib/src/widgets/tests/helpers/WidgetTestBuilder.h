#pragma once

// The test builder with every widget family's tag rows, for fixture GUIs of the widget tests.

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include <utility>

namespace Corvane::JuceCorvaneLib
{

class WidgetTestBuilder : public DeclarativeUI::TestBuilder
{
public:
    template <typename... Args> explicit WidgetTestBuilder(Args&&... args) : TestBuilder(std::forward<Args>(args)...)
    {
        AddStandardWidgetCreators(*this);
    }
};

} // namespace Corvane::JuceCorvaneLib
