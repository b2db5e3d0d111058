#pragma once

#include <cstddef>

/// The size of the largest operator new request since the last reset, across threads. Linking
/// LargestAllocation.cpp replaces the global operator new and delete (plain and array forms).
/// Tests use it to show that lengths and counts read from hostile input never reach the heap.
std::size_t LargestAllocation() noexcept;
void ResetLargestAllocation() noexcept;
