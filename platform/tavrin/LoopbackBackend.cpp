// The in-memory backend of the test build: four outputs whose bytes can be read back.
#include "platform/tavrin/TavrinBackend.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Corvane::Tavrin
{
namespace
{
// Each output is a byte queue: Send appends at the back and Read takes from the front. Closing an
// output drops what was not read.
class LoopbackBackend : public Backend
{
public:
    static constexpr int kOutputs = 4;
    static constexpr std::size_t kMaxBytes = 1 << 20;

    bool Open(int index) override { return index >= 0 && index < kOutputs; }
    void Close(int index) override { mBytes[static_cast<std::size_t>(index)].clear(); }
    bool Send(int index, const unsigned char* data, std::size_t size) override
    {
        std::vector<unsigned char>& bytes = mBytes[static_cast<std::size_t>(index)];
        // A message that does not fit is refused whole. With 1048570 bytes waiting, 6 more are
        // taken and 10 are not.
        if (bytes.size() + size > kMaxBytes)
            return false;
        bytes.insert(bytes.end(), data, data + size);
        return true;
    }
    int Read(int index, unsigned char* out, int capacity)
    {
        if (index < 0 || index >= kOutputs || out == nullptr || capacity <= 0)
            return 0;
        std::vector<unsigned char>& bytes = mBytes[static_cast<std::size_t>(index)];
        const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(capacity));
        std::copy_n(bytes.begin(), count, out);
        // Removing what was copied lets the next read go on from there: five waiting bytes read
        // with a capacity of 3 come out as three, then two.
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
        return static_cast<int>(count);
    }

private:
    std::array<std::vector<unsigned char>, kOutputs> mBytes;
};
} // namespace

std::unique_ptr<Backend> CreateBackend()
{
    return std::make_unique<LoopbackBackend>();
}

int ReadLoopback(Backend& backend, int index, unsigned char* out, int capacity)
{
    // The cast holds because CreateBackend above makes no other type.
    return static_cast<LoopbackBackend&>(backend).Read(index, out, capacity);
}

} // namespace Corvane::Tavrin
