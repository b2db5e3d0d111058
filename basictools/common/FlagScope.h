#pragma once

namespace Corvane
{

/// Raises a flag for a scope and clears it on every way out, also by an exception (clearing,
/// not restoring, is what lets a nested write end the guard of the notification that made it).
class FlagScope
{
public:
    explicit FlagScope(bool& flag) noexcept : mFlag(flag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
};

} // namespace Corvane
