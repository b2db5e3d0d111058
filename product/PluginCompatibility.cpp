/*
 * Builds a small JSON text that pairs the audio module's class id with the id hosts derive from
 * the VST2 unique id and plug-in name, and hands it to the host through a reference-counted
 * object. Both ids end up as 32 upper-case hex digits, but by different routes: the new one from
 * FUID words through the Windows byte layout, the old one as text passed through an FUID. The host
 * calls getCompatibilityJSON with its own stream and drops the object through release, which
 * deletes it at zero.
 */
#include "product/PluginCompatibility.h"

#include "basictools/log/CLog.h"
#include "product/ProductInfo.h"

#include <cctype>
#include <cstdio>

namespace Corvane::Product
{
namespace
{
std::string Hex(uint32_t value, int digits)
{
    // Eight digits, the most a 32-bit value needs, and the terminator fit here; `digits` is a
    // minimum width, so 0x0A with 2 gives "0A".
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}
} // namespace

std::string ClassIdText(const std::array<std::uint8_t, 16>& windowsBytes)
{
    const auto& b = windowsBytes;
    // Bytes 76 72 6F 43 read back as 0x436F7276. Building the value with shifts gives the same
    // result on a CPU of either byte order.
    const uint32_t data1 = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    const uint32_t data2 = static_cast<uint32_t>(b[4]) | static_cast<uint32_t>(b[5]) << 8;
    const uint32_t data3 = static_cast<uint32_t>(b[6]) | static_cast<uint32_t>(b[7]) << 8;
    std::string text = Hex(data1, 8) + Hex(data2, 4) + Hex(data3, 4);
    for (size_t index = 8; index < b.size(); ++index)
        text += Hex(b[index], 2);
    return text;
}

std::array<std::uint8_t, 16> WindowsLayoutBytes(const Steinberg::FUID& id)
{
    // The second word is stored as two 16-bit halves, high half first, each little-endian:
    // 0x52444841 becomes 44 52 41 48, which ClassIdText prints as "52444841". The last two words
    // go in from their top byte down, so the text shows the four words in order.
    const uint32_t l1 = id.getLong1();
    const uint32_t l2 = id.getLong2();
    const uint32_t l3 = id.getLong3();
    const uint32_t l4 = id.getLong4();
    const auto byte = [](uint32_t word, int shift) { return static_cast<std::uint8_t>(word >> shift); };
    return {byte(l1, 0),  byte(l1, 8),  byte(l1, 16), byte(l1, 24), byte(l2, 16), byte(l2, 24),
            byte(l2, 0),  byte(l2, 8),  byte(l3, 24), byte(l3, 16), byte(l3, 8),  byte(l3, 0),
            byte(l4, 24), byte(l4, 16), byte(l4, 8),  byte(l4, 0)};
}

std::string BuildCompatibilityJson(const std::string& pluginName)
{
    const std::string newClass = ClassIdText(WindowsLayoutBytes(GetAudioModuleClassId()));

    // The digits add up to one id: 6 + 8 + 9 x 2 = 32. For the unique id 0x54657333 the text
    // starts "56535454657333".
    std::string oldClass = Hex(0x565354, 6) + Hex(static_cast<uint32_t>(kVst2UniqueId), 8);
    for (size_t index = 0; index < 9; ++index)
    {
        // The inner cast keeps tolower defined for characters above 127. 'T' gives "74"; positions
        // past the end of a short name give "00".
        const unsigned char byte =
            index < pluginName.size() ? static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(pluginName[index]))) : 0;
        oldClass += Hex(byte, 2);
    }
    // Read back as a class id and printed again, as hosts compare them.
    Steinberg::FUID oldId;
    oldId.fromString(oldClass.c_str());
    // 32 digits and the terminator.
    char oldText[33] = {};
    oldId.toString(oldText);

    return std::string("[{") + "\"New\": \"" + newClass + "\"," + "\"Old\": [\"" + oldText + "\"]," + "}," + "]";
}

Steinberg::tresult PLUGIN_API PluginCompatibility::getCompatibilityJSON(Steinberg::IBStream* stream)
{
    try
    {
        // An unconfigured logger writes nothing: none is made just for these lines.
        if (stream == nullptr)
        {
            if (CLog::IsCreated())
                CLog::GetInstance().Log("parameters", CLog::kError, "[VST2 -> VST3] Failed to open the stream");
            return Steinberg::kResultFalse;
        }
        const std::string json = BuildCompatibilityJson(kClassName);
        Steinberg::int32 written = 0;
        const Steinberg::tresult result =
            stream->write(const_cast<char*>(json.data()), static_cast<Steinberg::int32>(json.size()), &written);
        if (result != Steinberg::kResultOk && CLog::IsCreated())
            CLog::GetInstance().Log("parameters", CLog::kError, "[VST2 -> VST3] Failed to write into the stream");
        return result;
    }
    catch (...)
    {
        // An exception, such as a failed allocation while the text is built, must not cross the
        // plug-in interface into the host.
        return Steinberg::kInternalError;
    }
}

Steinberg::tresult PLUGIN_API PluginCompatibility::queryInterface(const Steinberg::TUID iid, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;
    if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid) ||
        Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::IPluginCompatibility::iid))
    {
        // The reference is counted before the pointer is handed out; the caller has to release it.
        addRef();
        *obj = static_cast<Steinberg::IPluginCompatibility*>(this);
        return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API PluginCompatibility::addRef()
{
    return mRefs.fetch_add(1, std::memory_order_acq_rel) + 1;
}

Steinberg::uint32 PLUGIN_API PluginCompatibility::release()
{
    // fetch_sub returns the count before the decrement, hence the - 1. Acquire-release ordering
    // makes other threads' earlier use of the object visible to the thread that deletes it.
    const Steinberg::uint32 count = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    // The local copy is returned because mRefs may be gone by now.
    return count;
}

} // namespace Corvane::Product
