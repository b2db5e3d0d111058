#pragma once

#include <cstddef>

namespace platform::ipp
{

// Vector primitives on float arrays. None allocates or locks; all may run on the audio thread.
// Pointers need no particular alignment; the hot ones choose AVX2/FMA code at start-up when the
// processor has it. Counts are in floats.

/// dst[i] = 0.
void Zero(float* dst, std::size_t count) noexcept;
/// dst[i] = src[i] (the ranges may overlap).
void Copy(const float* src, float* dst, std::size_t count) noexcept;
/// data[i] *= gain.
void Scale(float* data, float gain, std::size_t count) noexcept;
/// dst[i] = src[i] * gain (src may equal dst).
void ScaleCopy(const float* src, float gain, float* dst, std::size_t count) noexcept;
/// dst[i] += src[i].
void Add(const float* src, float* dst, std::size_t count) noexcept;
/// dst[i] = a[i] * b[i] (dst may equal a or b).
void Multiply(const float* a, const float* b, float* dst, std::size_t count) noexcept;

/// Packed complex spectra (interleaved re, im pairs; `count` floats, a multiple of 4):
/// dst = a × b, pair by pair.
void ComplexMultiply(const float* a, const float* b, float* dst, std::size_t count) noexcept;
/// acc += a × b, pair by pair (count floats, a multiple of 4).
void ComplexMultiplyAccumulate(const float* a, const float* b, float* acc, std::size_t count) noexcept;

/// Sliding dot product, the direct-form FIR kernel: out[j] = Σ_k reversedTaps[k] × window[j + k]
/// for j < count and k < tapCount. window must hold count + tapCount − 1 floats.
void SlidingDot(const float* reversedTaps, std::size_t tapCount, const float* window, float* out,
                std::size_t count) noexcept;

/// The smallest and the largest of src[0 .. count); count 0 gives +3.4028235e38 and
/// −3.4028235e38. Over data holding NaNs the result is unspecified.
void MinMax(const float* src, std::size_t count, float& minimum, float& maximum) noexcept;

} // namespace platform::ipp
