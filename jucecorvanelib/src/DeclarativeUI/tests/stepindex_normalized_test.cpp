// The step index of a normalised value: truncation, both limits, empty counts and values that
// cannot be converted.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{
TEST(StepIndex, FromNormalized)
{
    struct Case
    {
        float mValue;
        int mCount;
        int mStep;
    };
    const Case cases[] = {
        {1.0f, 4, 3},    {0.999f, 4, 3}, {0.5f, 4, 2},  {0.2499f, 4, 0}, {-0.5f, 4, 0}, {0.5f, 0, 0},
        {0.5f, -3, 0},   {7.0f, 4, 3},   {0.0f, 1, 0},  {1.0f, 1, 0},
        {std::numeric_limits<float>::quiet_NaN(), 4, 0}, {std::numeric_limits<float>::infinity(), 4, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizedToStepIndex(c.mValue, c.mCount), c.mStep) << c.mValue << " of " << c.mCount;
    static_assert(NormalizedToStepIndex(1.0f, 4) == 3);
}
} // namespace
