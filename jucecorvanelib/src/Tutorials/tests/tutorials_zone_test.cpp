// Zone and tooltip records: what a new record holds and how Scale fits a file rectangle to the
// GUI scale, up to the ends of the 32-bit range.

#include "jucecorvanelib/src/Tutorials/TutoZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace Corvane::JuceCorvaneLib;

namespace
{

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

using Rect = TutoZone::Rect;

TEST(TutoZoneScale, SmallestWholeRectangleHoldingTheScaledOne)
{
    struct Case
    {
        Rect bounds;
        float factor;
        Rect expected;
    };
    const Case cases[] = {
        {{7, -9, 120, 33}, 1.0f, {7, -9, 120, 33}},
        {{3, 3, 3, 3}, 1.25f, {3, 3, 5, 5}},
        {{10, 20, 100, 50}, 1.5f, {15, 30, 150, 75}},
        {{-3, -3, 2, 2}, 1.5f, {-5, -5, 4, 4}},
        {{1, 1, 1, 1}, 0.5f, {0, 0, 1, 1}},
        {{1, 0, 0, 0}, 0.5f, {0, 0, 1, 0}},
        // Edges past the range saturate (2147483000 is 2147483008 as a 32-bit float).
        {{2147483000, 0, 1000, 10}, 1.0f, {2147483008, 0, 639, 10}},
        {{-2147483000, 0, 10, 10}, 2.0f, {kMin, 0, 0, 20}},
        // Edges at opposite ends: the width does not fit 32 bits and is held at the largest one.
        {{kMin, kMin, kMax, kMax}, 1.0f, {kMin, kMin, kMax, kMax}},
        {{-2000000000, 0, kMax, 1}, 1.0f, {-2000000000, 0, kMax, 1}},
        {{-1500000000, -1500000000, 1500000000, 1500000000}, 2.0f, {kMin, kMin, kMax, kMax}},
    };
    for (const Case& c : cases)
    {
        TutoZone zone("z", c.bounds);
        zone.Scale(c.factor);
        EXPECT_EQ(zone.scaledBounds, c.expected) << c.bounds.toString() << " x " << c.factor << " gave "
                                                 << zone.scaledBounds.toString();
        EXPECT_EQ(zone.bounds, c.bounds);
        EXPECT_EQ(zone.placedBounds, Rect());
    }
}

TEST(TutoZoneScale, NewRecordsAndTooltipsWithoutCoordinates)
{
    const TutoZone zone("3", {1, 2, 3, 4});
    EXPECT_EQ(zone.id, "3");
    EXPECT_EQ(zone.scaledBounds, Rect());
    EXPECT_EQ(zone.placedBounds, Rect());
    EXPECT_EQ(zone.offsetY, 0);
    EXPECT_TRUE(zone.parentId.empty());
    EXPECT_EQ(zone.parentComponent, nullptr);

    const TutoTooltip placed("3", {5, 6, 7, 1}, "Hint");
    EXPECT_FALSE(placed.hasEmptyCoords);
    EXPECT_EQ(placed.bounds, Rect(5, 6, 7, 1));

    for (const float factor : {0.5f, 1.0f, 2.75f, -3.0f})
    {
        TutoTooltip attached("3", "Line\nTwo");
        attached.Scale(factor);
        EXPECT_TRUE(attached.hasEmptyCoords);
        EXPECT_EQ(attached.text, "Line\nTwo");
        EXPECT_EQ(attached.bounds, Rect());
        EXPECT_EQ(attached.scaledBounds, Rect()) << factor;
    }
}

} // namespace
