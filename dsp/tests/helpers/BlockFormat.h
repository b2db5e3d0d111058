#pragma once

#include <cstdint>

namespace Corvane::test
{

/// The sample rate and block size modules run at in the tests, unless a test needs others.
inline constexpr float kSampleRate = 48000.0f;
inline constexpr uint32_t kBlockSize = 64;

} // namespace Corvane::test
