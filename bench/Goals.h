#pragma once

// The goals of a bench program: every figure with a goal is printed as one line
//   goal | <figure> | <value> | <goal> | met (or MISSED)
// which bench/run.sh gathers into its table, and the program exits non-zero when one is missed.
// TESSARO_BENCH_GOAL_SCALE (a number, default 1) scales every goal: 0 makes each one impossible,
// which checks that a bench that misses its goals fails.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench
{

class Goals
{
public:
    /// `value` must not exceed `goal`.
    void AtMost(const std::string& figure, double value, double goal, const char* unit = "")
    {
        Report(figure, value, goal, unit, true);
    }
    /// `value` must stay below `goal`.
    void Below(const std::string& figure, double value, double goal, const char* unit = "")
    {
        Report(figure, value, goal, unit, false);
    }
    /// A figure that could not be measured misses its goal.
    void Unmeasured(const std::string& figure)
    {
        std::printf("goal | %s | not measured | - | MISSED\n", figure.c_str());
        mMissed = true;
    }

    /// 0 when every goal was met, 1 otherwise.
    int ExitCode() const noexcept { return mMissed ? 1 : 0; }

private:
    static double GoalScale()
    {
        const char* text = std::getenv("TESSARO_BENCH_GOAL_SCALE");
        return text != nullptr && *text != '\0' ? std::atof(text) : 1.0;
    }

    void Report(const std::string& figure, double value, double goal, const char* unit, bool inclusive)
    {
        goal *= GoalScale();
        const bool met = inclusive ? value <= goal : value < goal;
        const char* how = inclusive ? "at most" : "under";
        std::printf("goal | %s | %.4g%s | %s %.4g%s | %s\n", figure.c_str(), value, unit, how, goal, unit,
                    met ? "met" : "MISSED");
        mMissed = mMissed || !met;
    }

    bool mMissed = false;
};

/// The program's goals.
inline Goals& ProgramGoals()
{
    static Goals goals;
    return goals;
}

} // namespace bench
