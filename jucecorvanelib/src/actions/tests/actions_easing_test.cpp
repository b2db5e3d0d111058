// The easing curves against values computed once, in double precision, from their formulas;
// the names, the exact ends, and the overshoot of the back curves.

#include "jucecorvanelib/src/actions/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <string>

using namespace Corvane::JuceCorvaneLib;

namespace
{

struct GoldenRow
{
    const char* name;
    float at25;
    float at50;
    float at75;
};

// Indexed by easing number.
constexpr GoldenRow kGolden[] = {
        {"Linear", 0.2500000f, 0.5000000f, 0.7500000f},
        {"InQuad", 0.0625000f, 0.2500000f, 0.5625000f},
        {"OutQuad", 0.4375000f, 0.7500000f, 0.9375000f},
        {"InOutQuad", 0.1250000f, 0.5000000f, 0.8750000f},
        {"InCubic", 0.0156250f, 0.1250000f, 0.4218750f},
        {"OutCubic", 0.5781250f, 0.8750000f, 0.9843750f},
        {"InOutCubic", 0.0625000f, 0.5000000f, 0.9375000f},
        {"InQuart", 0.0039062f, 0.0625000f, 0.3164062f},
        {"OutQuart", 0.6835938f, 0.9375000f, 0.9960938f},
        {"InOutQuart", 0.0312500f, 0.5000000f, 0.9687500f},
        {"InQuint", 0.0009766f, 0.0312500f, 0.2373047f},
        {"OutQuint", 0.7626953f, 0.9687500f, 0.9990234f},
        {"InOutQuint", 0.0156250f, 0.5000000f, 0.9843750f},
        {"SineEaseIn", 0.0761205f, 0.2928932f, 0.6173166f},
        {"SineEaseOut", 0.3826834f, 0.7071068f, 0.9238795f},
        {"SineEaseInOut", 0.1464466f, 0.5000000f, 0.8535534f},
        {"CircularEaseIn", 0.0317542f, 0.1339746f, 0.3385622f},
        {"CircularEaseOut", 0.6614378f, 0.8660254f, 0.9682458f},
        {"CircularEaseInOut", 0.0669873f, 0.5000000f, 0.9330127f},
        {"ExponentialEaseIn", 0.0055243f, 0.0312500f, 0.1767767f},
        {"ExponentialEaseOut", 0.8232233f, 0.9687500f, 0.9944757f},
        {"ExponentialEaseInOut", 0.0156250f, 0.5000000f, 0.9843750f},
        {"ElasticEaseIn", -0.0051038f, -0.0220971f, 0.0676495f},
        {"ElasticEaseOut", 0.9323505f, 1.0220971f, 1.0051038f},
        {"ElasticEaseInOut", -0.0110485f, 0.5000000f, 1.0110485f},
        {"BackEaseIn", -0.0138378f, 0.0416667f, 0.3334867f},
        {"BackEaseOut", 0.6665133f, 0.9583333f, 1.0138378f},
        {"BackEaseInOut", -0.1875000f, 0.5000000f, 1.1875000f},
        {"BounceEaseIn", 0.0411364f, 0.2812500f, 0.5273438f},
        {"BounceEaseOut", 0.4726562f, 0.7187500f, 0.9588636f},
        {"BounceEaseInOut", 0.1406250f, 0.5000000f, 0.8593750f},
};

TEST(Easing, EveryTypeMatchesItsFormulaAndItsName)
{
    static_assert(std::size(kGolden) == kEasingNames.size());
    for (std::uint32_t type = 0; type < kEasingNames.size(); ++type)
    {
        const GoldenRow& row = kGolden[type];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EasingFromString(row.name), type);
        EXPECT_NEAR(ApplyEasing(0.25f, type), row.at25, 2e-6f);
        EXPECT_NEAR(ApplyEasing(0.5f, type), row.at50, 2e-6f);
        EXPECT_NEAR(ApplyEasing(0.75f, type), row.at75, 2e-6f);
        // Every curve starts at 0 and ends at 1, so no animation stops short of its target.
        EXPECT_NEAR(ApplyEasing(0.0f, type), 0.0f, 2e-6f);
        EXPECT_NEAR(ApplyEasing(1.0f, type), 1.0f, 2e-6f);
    }
}

TEST(Easing, UnknownNamesAndTypes)
{
    for (const char* name : {"inquad", "INQUAD", "", "Linear ", "Bounce"})
        EXPECT_EQ(EasingFromString(name), 0u) << '"' << name << '"';
    for (float p : {-0.5f, 0.0f, 0.3f, 1.0f, 2.5f})
    {
        EXPECT_EQ(ApplyEasing(p, 31), p);
        EXPECT_EQ(ApplyEasing(p, 1000), p);
    }
    // No clamping of the progress.
    EXPECT_FLOAT_EQ(ApplyEasing(2.0f, 1), 4.0f);
}

TEST(Easing, ExactEnds)
{
    EXPECT_EQ(ApplyEasing(0.0f, 19), 0.0f);
    EXPECT_EQ(ApplyEasing(1.0f, 20), 1.0f);
    EXPECT_EQ(ApplyEasing(0.0f, 21), 0.0f);
    EXPECT_EQ(ApplyEasing(1.0f, 21), 1.0f);
    EXPECT_FLOAT_EQ(ApplyEasing(1.0f, 29), 1.0f);
    EXPECT_EQ(ApplyEasing(0.5f, 3), 0.5f);
    EXPECT_EQ(ApplyEasing(0.25f, 1), 0.0625f);
}

TEST(Easing, BackCurvesOvershootByTheirOwnAmount)
{
    struct Extremum
    {
        std::uint32_t type;
        float lowest;
        float highest;
    };
    // From a dense double-precision sweep of the formulas.
    const Extremum cases[] = {{25, -0.0140720f, 1.0f}, {26, 0.0f, 1.0140720f}, {27, -0.1893858f, 1.1893858f}};
    for (const Extremum& c : cases)
    {
        float lowest = 1.0f;
        float highest = 0.0f;
        for (int i = 0; i <= 10000; ++i)
        {
            const float v = ApplyEasing(static_cast<float>(i) / 10000.0f, c.type);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        SCOPED_TRACE(std::string(kEasingNames[c.type]));
        EXPECT_NEAR(lowest, c.lowest, 1e-4f);
        EXPECT_NEAR(highest, c.highest, 1e-4f);
    }
}

TEST(Easing, BounceThresholdsSplitAtElevenths)
{
    // The floats either side of each threshold. Near a threshold the neighbouring branches differ
    // by a few units in the last place only, so the tolerance is below that difference. At 0.9 the
    // float 0.9f lies below the double 0.9: a float comparison would take the last branch there.
    struct Case
    {
        float p;
        float expected;
        const char* branch;
    };
    const float fourElevenths = static_cast<float>(4.0 / 11.0); // above the double 4/11
    const float eightElevenths = static_cast<float>(8.0 / 11.0); // above the double 8/11
    const Case cases[] = {
        {std::nextafter(fourElevenths, 0.0f), 0.999999881f, "7.5625 p^2"},
        {fourElevenths, 1.00000024f, "9.075 p^2 - 9.9 p + 3.4"},
        {std::nextafter(eightElevenths, 0.0f), 1.0f, "9.075 p^2 - 9.9 p + 3.4"},
        {eightElevenths, 0.999999046f, "12.066482 p^2 - 19.635458 p + 8.898061"},
        {0.9f, 0.999999046f, "12.066482 p^2 - 19.635458 p + 8.898061"},
        {std::nextafter(0.9f, 1.0f), 1.0f, "10.8 p^2 - 20.52 p + 10.72"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << std::setprecision(9) << "p = " << c.p << ", " << c.branch);
        EXPECT_NEAR(ApplyEasing(c.p, 29), c.expected, 1e-7f);
    }
}

} // namespace
