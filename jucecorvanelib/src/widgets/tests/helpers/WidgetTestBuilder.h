#pragma once

// The test builder with every widget family's tag rows: fixture GUIs of the widget tests are
// built by the real builder road over the test parameters (see TestUIBuilder.h).

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/TestUIBuilder.h"
#include "jucecorvanelib/src/widgets/StandardWidgets.h"

#include <utility>

namespace Corvane::JuceCorvaneLib
{

class WidgetTestBuilder : public DeclarativeUI::TestBuilder
{
public:
    template <typename... Args>
    explicit WidgetTestBuilder(Args&&... args) : DeclarativeUI::TestBuilder(std::forward<Args>(args)...)
    {
        AddStandardWidgetCreators(*this);
    }
};

} // namespace Corvane::JuceCorvaneLib
