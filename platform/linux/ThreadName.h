#pragma once

#include <string_view>

namespace platform
{

/// Names the calling thread (cut to the 15 characters Linux keeps). Returns false on failure.
bool SetCurrentThreadName(std::string_view name);

} // namespace platform
