#pragma once

// The goals of a bench program: every figure with a goal is printed as one line
//   goal | <figure> | <value> | <goal> | met (or MISSED)
// which bench/run.sh gathers into its table, and the program exits non-zero when one is missed.

#include <cstdio>
#include <string>

namespace bench
{

class Goals
{
public:
    /// `value` must not exceed `goal`.
    void AtMost(const std::string& figure, double value, double goal, const char* unit = "")
    {
        Report(figure, value, goal, unit, value <= goal, "at most");
    }
    /// `value` must stay below `goal`.
    void Below(const std::string& figure, double value, double goal, const char* unit = "")
    {
        Report(figure, value, goal, unit, value < goal, "under");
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
    void Report(const std::string& figure, double value, double goal, const char* unit, bool met, const char* how)
    {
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
