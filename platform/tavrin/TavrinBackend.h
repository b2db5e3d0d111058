#pragma once

#include <cstddef>
#include <memory>

namespace Corvane::Tavrin
{

/// Where the bytes of each port index go. Called under the library's registry lock.
class Backend
{
public:
    virtual ~Backend() = default;
    /// Makes the local port of `index` and connects it; false when there is no such output.
    virtual bool Open(int index) = 0;
    virtual void Close(int index) = 0;
    /// One or more complete MIDI messages (sysex too).
    virtual bool Send(int index, const unsigned char* data, std::size_t size) = 0;
};

std::unique_ptr<Backend> CreateBackend();

#ifdef TAVRIN_LOOPBACK
int ReadLoopback(Backend& backend, int index, unsigned char* out, int capacity);
#endif

} // namespace Corvane::Tavrin
