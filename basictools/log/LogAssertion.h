#pragma once

#include <string_view>

namespace Corvane
{

/// The assertion check: when level error is enabled for `category`, writes "assert fail  => " +
/// condition + "\nat file : " + file + ":" + line + "\n" + message; then throws
/// std::logic_error(condition) when level except is enabled for `category`. Call it only where the
/// condition failed.
void FailAssertion(std::string_view category, std::string_view condition, const char* file, int line,
                   std::string_view message = {});

/// The same line on category "internal", for the exception handlers of host entry points and
/// for destructors, where nothing may leave: it writes the line and never throws. Returns whether
/// level assert is enabled for "internal".
bool LogAssertion(std::string_view condition, const char* file, int line, std::string_view message = {});

} // namespace Corvane
