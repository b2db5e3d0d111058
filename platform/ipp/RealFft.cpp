#include "platform/ipp/RealFft.h"

#include "platform/ipp/AlignedMemory.h"
#include "platform/ipp/VectorOps.h"

#include <dlfcn.h>
#include <fftw3.h>

#include <new>
#include <stdexcept>
#include <utility>

namespace platform::ipp
{

namespace
{
/// Keeps the shared library that holds `symbol` loaded until the process ends, unless the
/// symbol is linked into this module itself (then it goes with the module).
void KeepLibraryLoaded(const void* symbol) noexcept
{
    Dl_info library{};
    Dl_info self{};
    if (dladdr(symbol, &library) == 0 || library.dli_fname == nullptr ||
        dladdr(reinterpret_cast<const void*>(&KeepLibraryLoaded), &self) == 0 || library.dli_fbase == self.dli_fbase)
        return;
    // The handle is never closed: RTLD_NODELETE makes the library stay however it was opened.
    dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// FFTW's own planner lock makes planning safe across every module of the process that shares
// this FFTW library; our mutex below keeps the rule explicit inside this module as well.
//
// The planner (built by the first plan, some 120 KB) and that lock (hooks from FFTW into its
// threads library) are process-wide state inside FFTW's libraries, and FFTW frees it only in
// fftwf_cleanup, which no module sharing the library may call. When a host unloads the module
// that brought FFTW in (hammerCore), the loader would unload both FFTW libraries with it: the
// planner would be lost on every load/unload cycle, and a host that uses FFTW itself would
// call the lock hooks into the unloaded threads library on its next plan. So both stay
// loaded once this module has planned; a later load finds the same planner again.
void MakeFftwPlannerThreadSafe()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KeepLibraryLoaded(reinterpret_cast<const void*>(&fftwf_plan_dft_r2c_1d));
        KeepLibraryLoaded(reinterpret_cast<const void*>(&fftwf_make_planner_thread_safe));
        fftwf_make_planner_thread_safe();
    });
}

fftwf_plan AsPlan(void* plan) noexcept
{
    return static_cast<fftwf_plan>(plan);
}
} // namespace

std::mutex& FftPlannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

RealFft::RealFft(std::size_t size)
{
    if (size < 2 || (size & (size - 1)) != 0 || size > (std::size_t{1} << 30))
        throw std::invalid_argument("RealFft: size must be a power of two between 2 and 2^30");
    mSize = size;
    while ((std::size_t{1} << mOrder) < size)
        ++mOrder;

    MakeFftwPlannerThreadSafe();
    // Plans are made on scratch arrays of the layout they will later be executed on:
    // FFTW_ESTIMATE never touches them, and it keeps planning fast and deterministic.
    AlignedBuffer<float> real(size);
    AlignedBuffer<float> complex(size + 2);
    const int n = static_cast<int>(size);
    auto* complexData = reinterpret_cast<fftwf_complex*>(complex.Data());
    {
        std::lock_guard<std::mutex> lock(FftPlannerMutex());
        mForwardOutOfPlace = fftwf_plan_dft_r2c_1d(n, real.Data(), complexData, FFTW_ESTIMATE);
        mForwardInPlace = fftwf_plan_dft_r2c_1d(n, complex.Data(), complexData, FFTW_ESTIMATE);
        mInverseOutOfPlace =
            fftwf_plan_dft_c2r_1d(n, complexData, real.Data(), FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
        mInverseInPlace = fftwf_plan_dft_c2r_1d(n, complexData, complex.Data(), FFTW_ESTIMATE);
    }
    if (!mForwardOutOfPlace || !mForwardInPlace || !mInverseOutOfPlace || !mInverseInPlace)
    {
        Destroy();
        throw std::bad_alloc();
    }
}

RealFft::~RealFft()
{
    Destroy();
}

RealFft::RealFft(RealFft&& other) noexcept
    : mSize(std::exchange(other.mSize, 0)),
      mOrder(std::exchange(other.mOrder, 0)),
      mForwardInPlace(std::exchange(other.mForwardInPlace, nullptr)),
      mForwardOutOfPlace(std::exchange(other.mForwardOutOfPlace, nullptr)),
      mInverseInPlace(std::exchange(other.mInverseInPlace, nullptr)),
      mInverseOutOfPlace(std::exchange(other.mInverseOutOfPlace, nullptr))
{
}

RealFft& RealFft::operator=(RealFft&& other) noexcept
{
    if (this != &other)
    {
        Destroy();
        mSize = std::exchange(other.mSize, 0);
        mOrder = std::exchange(other.mOrder, 0);
        mForwardInPlace = std::exchange(other.mForwardInPlace, nullptr);
        mForwardOutOfPlace = std::exchange(other.mForwardOutOfPlace, nullptr);
        mInverseInPlace = std::exchange(other.mInverseInPlace, nullptr);
        mInverseOutOfPlace = std::exchange(other.mInverseOutOfPlace, nullptr);
    }
    return *this;
}

void RealFft::Destroy() noexcept
{
    if (!mForwardInPlace && !mForwardOutOfPlace && !mInverseInPlace && !mInverseOutOfPlace)
        return;
    std::lock_guard<std::mutex> lock(FftPlannerMutex());
    for (void** plan : {&mForwardInPlace, &mForwardOutOfPlace, &mInverseInPlace, &mInverseOutOfPlace})
    {
        if (*plan)
            fftwf_destroy_plan(AsPlan(*plan));
        *plan = nullptr;
    }
}

void RealFft::Forward(const float* signal, float* spectrum) const noexcept
{
    // FFTW's new-array execution takes a non-const input; an out-of-place r2c plan leaves it intact.
    float* in = const_cast<float*>(signal);
    auto* out = reinterpret_cast<fftwf_complex*>(spectrum);
    fftwf_execute_dft_r2c(AsPlan(signal == spectrum ? mForwardInPlace : mForwardOutOfPlace), in, out);
}

void RealFft::InverseUnscaled(const float* spectrum, float* signal) const noexcept
{
    // The out-of-place inverse plan was made with FFTW_PRESERVE_INPUT.
    auto* in = reinterpret_cast<fftwf_complex*>(const_cast<float*>(spectrum));
    fftwf_execute_dft_c2r(AsPlan(spectrum == signal ? mInverseInPlace : mInverseOutOfPlace), in, signal);
}

void RealFft::Inverse(const float* spectrum, float* signal) const noexcept
{
    InverseUnscaled(spectrum, signal);
    Scale(signal, 1.0f / static_cast<float>(mSize), mSize);
}

} // namespace platform::ipp
