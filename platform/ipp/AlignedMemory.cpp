#include "platform/ipp/AlignedMemory.h"

#include <fftw3.h>

namespace platform::ipp
{

void* AlignedMalloc(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    // FFTW's allocator gives the alignment its SIMD code paths expect, so every buffer
    // made here can be handed to a plan made for aligned arrays.
    void* memory = fftwf_malloc(bytes);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void AlignedFree(void* memory) noexcept
{
    if (memory)
        fftwf_free(memory);
}

} // namespace platform::ipp
