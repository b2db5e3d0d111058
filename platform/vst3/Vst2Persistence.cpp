#include "platform/vst3/Vst2Persistence.h"

namespace platform::vst3
{
namespace
{
constexpr size_t kBankFutureBytes = 128; ///< reserved area after the program count
constexpr size_t kProgramNameBytes = 28; ///< a program file's name field, after its parameter count

/// Big-endian reader over a byte run that refuses to read past its end.
class Cursor
{
public:
    explicit Cursor(std::string_view bytes) : mBytes(bytes) {}
    bool Int32(int32_t& out)
    {
        if (Left() < 4)
            return false;
        uint32_t value = 0;
        for (int index = 0; index < 4; ++index)
            value = (value << 8) | static_cast<uint8_t>(mBytes[mAt + index]);
        mAt += 4;
        out = static_cast<int32_t>(value);
        return true;
    }
    bool Tag(std::string_view& out)
    {
        if (Left() < 4)
            return false;
        out = mBytes.substr(mAt, 4);
        mAt += 4;
        return true;
    }
    bool Skip(size_t count)
    {
        if (Left() < count)
            return false;
        mAt += count;
        return true;
    }
    bool Bytes(size_t count, std::string& out)
    {
        if (Left() < count)
            return false;
        out.assign(mBytes.substr(mAt, count));
        mAt += count;
        return true;
    }
    size_t Left() const noexcept { return mBytes.size() - mAt; }
    std::string_view PeekTag() const { return Left() >= 4 ? mBytes.substr(mAt, 4) : std::string_view(); }

private:
    std::string_view mBytes;
    size_t mAt = 0;
};
} // namespace

Vst2State ReadVst2State(std::string_view bytes)
{
    Vst2State none;
    Cursor cursor(bytes);
    if (cursor.PeekTag() == "VstW")
    {
        std::string_view tag;
        int32_t size = 0;
        // The header's size counts the fields after it (version and bypass).
        if (!cursor.Tag(tag) || !cursor.Int32(size) || size < 0 || !cursor.Skip(static_cast<size_t>(size)))
            return none;
    }
    std::string_view magic;
    std::string_view kind;
    int32_t byteSize = 0, version = 0, pluginId = 0, pluginVersion = 0, programs = 0;
    if (!cursor.Tag(magic) || magic != "CcnK" || !cursor.Int32(byteSize) || !cursor.Tag(kind) ||
        !cursor.Int32(version) || !cursor.Int32(pluginId) || !cursor.Int32(pluginVersion) || !cursor.Int32(programs))
        return none;
    if (byteSize < 0 || programs < 0)
        return none;
    Vst2State state;
    state.pluginId = pluginId;
    if (kind == "FxBk")
    {
        state.recognised = true; // programs, no chunk
        return state;
    }
    // A program file holds its chunk like a bank file, after the program's name instead of the
    // bank's reserved area.
    if (kind != "FBCh" && kind != "FPCh")
        return none;
    int32_t chunkSize = 0;
    if (!cursor.Skip(kind == "FBCh" ? kBankFutureBytes : kProgramNameBytes) || !cursor.Int32(chunkSize) || chunkSize < 0 ||
        !cursor.Bytes(static_cast<size_t>(chunkSize), state.chunk))
        return none;
    state.recognised = true;
    return state;
}

} // namespace platform::vst3
