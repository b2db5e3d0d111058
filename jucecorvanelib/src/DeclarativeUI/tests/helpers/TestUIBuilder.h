#pragma once

// A builder for the tests: no parameters; counts its preparation calls. The fixtures live in
// the test data folder, which the tests make the resources folder.

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

inline const std::string kUIBuilderData = std::string(TESSARO_TEST_DATA_DIR) + "/";

class TestBuilder : public UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t, SmartComponent*,
                                                                    IViewControlled*) override
    {
        return nullptr;
    }
    void RebindParameterController(IParameterController&, std::int32_t, IViewControlled*) override {}
    void PrepareBuild() override { ++mPrepared; }
    int mPrepared = 0;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
