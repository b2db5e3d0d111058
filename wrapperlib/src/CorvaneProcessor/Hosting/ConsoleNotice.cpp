#include "wrapperlib/src/CorvaneProcessor/Hosting/ConsoleNotice.h"

namespace Corvane::WrapperLib
{

bool ConsoleNotice::PrintPending(std::FILE* out) noexcept
{
    uint32_t expected = kReady;
    if (!sState.compare_exchange_strong(expected, kPrinting, std::memory_order_acquire))
        return false;
    std::FILE* target = out != nullptr ? out : stdout;
    std::fwrite(sLine.Text(), 1, sLine.Size(), target);
    std::fputc('\n', target);
    std::fflush(target);
    sState.store(kFree, std::memory_order_release);
    return true;
}

} // namespace Corvane::WrapperLib
