#pragma once

#include <string_view>

namespace Corvane
{

/// Writes "assert fail  => " + condition + "\nat file : " + file + ":" + line + "\n" + message
/// on category "internal" at error level. It never throws, whatever the configured levels:
/// assertions sit inside the exception handlers of host entry points, where an exception would
/// reach the host. Returns whether level assert is enabled for "internal".
bool LogAssertion(std::string_view condition, const char* file, int line, std::string_view message = {});

} // namespace Corvane
