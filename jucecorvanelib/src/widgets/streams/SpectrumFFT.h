#pragma once

// The real FFT of the spectrum displays: one transform length at a time, on the FFT layer.

#include "platform/ipp/RealFft.h"

#include <cstddef>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

class SpectrumFFT
{
public:
    SpectrumFFT() = default;
    SpectrumFFT(const SpectrumFFT&) = delete;
    SpectrumFFT& operator=(const SpectrumFFT&) = delete;
    SpectrumFFT(SpectrumFFT&&) noexcept = default;
    SpectrumFFT& operator=(SpectrumFFT&&) noexcept = default;

    /// Plans the transform of `length` points (a power of two, at least 2) when it differs from
    /// the current one; 0 releases it. Message thread (planning allocates).
    void SetSize(std::size_t length);
    /// The planned length; 0 while none.
    std::size_t GetSize() const noexcept { return mFft ? mFft->Size() : 0; }

    /// Forward transform of GetSize() floats to GetSize() / 2 + 1 complex bins, interleaved
    /// (re, im), unscaled. Both buffers come from the FFT layer's aligned allocation; the output
    /// holds at least GetSize() + 2 floats. Nothing while no size is set.
    void Forward(const float* input, float* output) const noexcept;

private:
    std::unique_ptr<platform::ipp::RealFft> mFft;
};

} // namespace Corvane::JuceCorvaneLib
