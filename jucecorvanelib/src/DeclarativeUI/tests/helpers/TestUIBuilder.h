#pragma once

// A builder for the tests: recorded parameters; counts its preparation calls. The fixtures live in
// the test data folder, which the tests make the resources folder.

#include "jucecorvanelib/src/DeclarativeUI/UIBuilder.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"

#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

inline const std::string kUIBuilderData = std::string(TESSARO_TEST_DATA_DIR) + "/";

/// Holds the parameters so that they outlive the controllers the builder itself deletes.
struct TestParameters
{
    RecordingGenerator mParameters;
};

class TestBuilder : public TestParameters, public UIBuilder
{
public:
    using UIBuilder::UIBuilder;
    /// Parameters from the recording generator: 4 has four items, the others are continuous.
    std::unique_ptr<IParameterController> CreateParameterController(std::int32_t id, SmartComponent* owner,
                                                                    IViewControlled* view) override
    {
        mParameters.mItemCounts[4] = 4;
        return mParameters.CreateParameterController(id, owner, view);
    }
    void RebindParameterController(IParameterController& controller, std::int32_t id, IViewControlled* view) override
    {
        mParameters.RebindParameterController(controller, id, view);
    }
    void PrepareBuild() override { ++mPrepared; }
    int mPrepared = 0;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
