#pragma once

#include <cstddef>
#include <mutex>

namespace platform::ipp
{

/// The lock every FFT plan is made and destroyed under: the FFTW planner is not thread-safe,
/// only executing a finished plan is. One per process (plus FFTW's own planner lock, which
/// also covers other modules of the process that use the same FFTW library).
std::mutex& FftPlannerMutex();

/// Single-precision real FFT of a power-of-two size L, with the spectrum in the packed
/// conjugate-symmetric ("CCS") layout: L/2 + 1 complex values as interleaved (re, im) float
/// pairs, i.e. L + 2 floats, bin 0 first and the Nyquist bin last (both with zero imaginary part).
///
/// Construction makes the plans (under FftPlannerMutex) and must not run on the audio thread;
/// the transforms themselves allocate nothing, take no lock and may run on any thread, even
/// concurrently on one object. Every buffer handed to them must come from AlignedMalloc /
/// AlignedBuffer (the plans are made for SIMD-aligned arrays).
class RealFft
{
public:
    /// size: a power of two, at least 2. Throws std::invalid_argument otherwise, std::bad_alloc
    /// when FFTW cannot make a plan.
    explicit RealFft(std::size_t size);
    ~RealFft();

    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;
    RealFft(RealFft&& other) noexcept;
    RealFft& operator=(RealFft&& other) noexcept;

    std::size_t Size() const noexcept { return mSize; }
    /// log2 of the size.
    unsigned Order() const noexcept { return mOrder; }
    /// Floats of a packed spectrum: Size() + 2.
    std::size_t SpectrumFloats() const noexcept { return mSize + 2; }

    /// Real signal of Size() floats to its packed spectrum (SpectrumFloats()), unscaled.
    /// In place when signal == spectrum (the buffer then holds SpectrumFloats()).
    /// The input is left unchanged by an out-of-place transform.
    void Forward(const float* signal, float* spectrum) const noexcept;

    /// Packed spectrum back to Size() real samples, scaled by 1 / Size(), so that
    /// Inverse(Forward(x)) == x. In place when spectrum == signal. The input is left unchanged
    /// by an out-of-place transform.
    void Inverse(const float* spectrum, float* signal) const noexcept;

    /// As Inverse without the 1 / Size() factor (for callers that fold it into their data).
    void InverseUnscaled(const float* spectrum, float* signal) const noexcept;

private:
    void Destroy() noexcept;

    std::size_t mSize = 0;
    unsigned mOrder = 0;
    void* mForwardInPlace = nullptr;
    void* mForwardOutOfPlace = nullptr;
    void* mInverseInPlace = nullptr;
    void* mInverseOutOfPlace = nullptr;
};

} // namespace platform::ipp
