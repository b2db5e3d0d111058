#include "processor/curve/FunctionTool.h"

#include "helpers/ModuleHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Corvane::test::ParamName;
using namespace Corvane::dsp;
using Corvane::Processor::VelocityCurve;
using Layout = VelocityCurve::Layout;

/// A velocity curve with points set by plain value, rebuilt as the next block would.
struct Curve
{
    VelocityCurve tool{"Velocity Curve"};
    ModuleProcessData data;

    Curve() { tool.Initialize(48000.0f, 64); }

    void Point(int n, float x, float y)
    {
        tool.SetParamValue(Layout::kPointX + n - 1, x);
        tool.SetParamValue(Layout::kPointY + n - 1, y);
    }
    void Tension(int n, float t) { tool.SetParamValue(Layout::kTension + n - 1, t); }
    void Set(uint32_t index, float value) { tool.SetParamValue(index, value); }
    void Rebuild() { ASSERT_TRUE(RunModule(tool, data)); }
    float NextPoint() const { return tool.GetParam(Layout::kFeedbackNextPoint).GetValue(); }
    float Position() const { return tool.GetParam(Layout::kFeedbackPositionInSegment).GetValue(); }

    /// Three points on the diagonal with straight segments.
    void Diagonal()
    {
        Point(1, 0.0f, 0.0f);
        Point(2, 0.5f, 0.5f);
        Point(3, 1.0f, 1.0f);
        Tension(1, 0.0f);
        Tension(2, 0.0f);
        Rebuild();
    }
};

TEST(FunctionTool, ParameterListAndDefaults)
{
    VelocityCurve tool("Velocity Curve");
    ASSERT_EQ(tool.GetParamCount(), 106u);
    EXPECT_EQ(ParamName(tool, 0), "Velocity Curve_LastActivePointIndex");
    EXPECT_EQ(ParamName(tool, 6), "Velocity Curve_TensionMode");
    EXPECT_EQ(ParamName(tool, 7), "Velocity Curve_PointX1");
    EXPECT_EQ(ParamName(tool, 26), "Velocity Curve_PointX20");
    EXPECT_EQ(ParamName(tool, 47), "Velocity Curve_Tension1");
    EXPECT_EQ(ParamName(tool, 65), "Velocity Curve_Tension19");
    EXPECT_EQ(ParamName(tool, 66), "Velocity Curve_RandomX1");
    EXPECT_EQ(ParamName(tool, 105), "Velocity Curve_RandomY20");
    EXPECT_EQ(tool.GetNbInputs(), 0u);
    EXPECT_EQ(tool.GetNbOutputs(), 0u);

    EXPECT_EQ(tool.GetParam(Layout::kLastActivePointIndex).GetValue(), 2.0f);
    EXPECT_EQ(tool.GetParam(Layout::kLastActivePointIndex).GetMax(), 19.0f);
    EXPECT_EQ(tool.GetParam(Layout::kScale).GetValue(), 1.0f);
    EXPECT_EQ(tool.GetParam(Layout::kScale).GetMin(), -1.0f);
    EXPECT_EQ(tool.GetParam(Layout::kTension).GetValue(), -1000.0f);
    EXPECT_EQ(tool.GetParam(Layout::kTension).GetMax(), 1000.0f);
    EXPECT_EQ(tool.GetParam(Layout::kFeedbackNextPoint).GetMax(), 19.0f);
    EXPECT_EQ(tool.GetParam(Layout::kBipolar).GetKind(), ModuleParam::kKindStepped);
}

TEST(FunctionTool, StraightSegmentsAndTheirFeedback)
{
    Curve curve;
    curve.Diagonal();
    EXPECT_FLOAT_EQ(curve.tool.Evaluate(0.25f), 0.25f);
    EXPECT_EQ(curve.NextPoint(), 1.0f);
    EXPECT_FLOAT_EQ(curve.Position(), 0.5f);

    EXPECT_FLOAT_EQ(curve.tool.Evaluate(0.75f), 0.75f);
    EXPECT_EQ(curve.NextPoint(), 2.0f);

    EXPECT_EQ(curve.tool.Evaluate(1.0f), 1.0f) << "the end returns the last level";
    EXPECT_EQ(curve.Position(), 1.0f);
    EXPECT_EQ(curve.NextPoint(), 2.0f);

    // Inputs outside the curve are clamped.
    EXPECT_EQ(curve.tool.Evaluate(7.0f), 1.0f);
    EXPECT_EQ(curve.tool.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(curve.tool.Evaluate(NAN), 0.0f);
}

TEST(FunctionTool, SinglePointIsAConstant)
{
    Curve curve;
    curve.Point(1, 0.3f, 0.6f);
    curve.Set(Layout::kLastActivePointIndex, 0.0f);
    curve.Rebuild();
    for (float x : {0.0f, 0.3f, 0.99f, 1.0f})
        EXPECT_EQ(curve.tool.Evaluate(x), 0.6f) << x;
    EXPECT_EQ(curve.NextPoint(), 0.0f);
}

TEST(FunctionTool, ScaleAndBipolarShapeTheOutput)
{
    struct Case
    {
        float scale;
        float bipolar;
        float expected;
    };
    for (const Case c : {Case{-1.0f, 0.0f, 0.8f}, Case{1.0f, 1.0f, -0.6f}, Case{0.5f, 0.0f, 0.1f},
                         Case{-0.5f, 1.0f, 0.3f}})
    {
        Curve curve;
        curve.Diagonal();
        curve.Set(Layout::kScale, c.scale);
        curve.Set(Layout::kBipolar, c.bipolar);
        curve.Rebuild();
        EXPECT_NEAR(curve.tool.Evaluate(0.2f), c.expected, 1e-6f) << "scale " << c.scale << " bipolar " << c.bipolar;
    }
}

TEST(FunctionTool, TensionsBendStepAndSCurve)
{
    Curve curve;
    curve.Diagonal();
    curve.Tension(1, 1000.0f);
    curve.Rebuild();
    EXPECT_EQ(curve.tool.Evaluate(0.4f), 0.0f) << "tension 1000 holds the start level";
    curve.Tension(1, -1000.0f);
    curve.Rebuild();
    EXPECT_EQ(curve.tool.Evaluate(0.1f), 0.5f) << "tension -1000 jumps to the end level";

    curve.Tension(1, -3.0f);
    curve.Rebuild();
    const float early = curve.tool.Evaluate(0.1f);
    EXPECT_NEAR(early, 0.5f * std::expm1(-0.6f) / std::expm1(-3.0f), 1e-6f) << "a negative curve rises early";

    // S-curve mode: a raised cosine at tension 0, exactly the mean at the middle.
    curve.Tension(1, 0.0f);
    curve.Set(Layout::kTensionMode, 1.0f);
    curve.Rebuild();
    EXPECT_NEAR(curve.tool.Evaluate(0.25f), 0.25f, 1e-4f);
    EXPECT_NEAR(curve.tool.Evaluate(0.125f), 0.25f * (1.0f - std::cos(3.14159265f * 0.25f)), 1e-4f);
    curve.Tension(1, 400.0f);
    curve.Rebuild();
    EXPECT_LT(curve.tool.Evaluate(0.25f), 0.25f) << "positive tension delays the rise";
    curve.Tension(1, -400.0f);
    curve.Rebuild();
    EXPECT_GT(curve.tool.Evaluate(0.25f), 0.25f) << "negative tension advances it";
}

TEST(FunctionTool, FreshCurveIsAStepToEachEndLevel)
{
    Curve curve;
    curve.Point(1, 0.0f, 0.2f);
    curve.Point(2, 0.5f, 0.7f);
    curve.Point(3, 1.0f, 0.9f);
    curve.Rebuild();
    EXPECT_EQ(curve.tool.Evaluate(0.1f), 0.7f);
    EXPECT_EQ(curve.tool.Evaluate(0.6f), 0.9f);
}

TEST(FunctionTool, PointsOutOfOrderAndZeroWidthSegments)
{
    Curve curve;
    curve.Set(Layout::kLastActivePointIndex, 3.0f);
    curve.Point(1, 0.9f, 0.1f); // x of point 0 is always 0
    curve.Point(2, 0.6f, 0.4f);
    curve.Point(3, 0.2f, 0.8f); // before point 2: moved to 0.6 for the search
    curve.Point(4, 1.0f, 1.0f);
    for (int n = 1; n <= 3; ++n)
        curve.Tension(n, 0.0f);
    curve.Rebuild();
    EXPECT_EQ(curve.tool.GetPointPosition(0), 0.0f);
    EXPECT_EQ(curve.tool.GetPointPosition(2), 0.6f);
    EXPECT_EQ(curve.tool.Evaluate(0.6f), 0.8f) << "the zero-width segment is skipped";
    // The search uses the monotonic positions, the slope the raw differences (0.2 / 0.8).
    EXPECT_NEAR(curve.tool.Evaluate(0.8f), 0.8f + 0.2f * 0.25f, 1e-6f);

    // A rebuilt curve follows the parameters one block late: feedback writes mark it dirty.
    curve.Point(2, 0.5f, 0.5f);
    EXPECT_EQ(curve.tool.GetPointLevel(1), 0.4f);
    curve.Rebuild();
    EXPECT_EQ(curve.tool.GetPointLevel(1), 0.5f);
}

} // namespace
