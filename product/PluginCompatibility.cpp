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
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}
} // namespace

std::string BuildCompatibilityJson(const std::string& pluginName)
{
    char newClass[33] = {};
    GetAudioModuleClassId().toString(newClass);

    std::string oldClass = Hex(0x565354, 6) + Hex(static_cast<uint32_t>(kVst2UniqueId), 8);
    for (size_t index = 0; index < 9; ++index)
    {
        const unsigned char byte =
            index < pluginName.size() ? static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(pluginName[index]))) : 0;
        oldClass += Hex(byte, 2);
    }
    // Read back as a class id and printed again, as hosts compare them.
    Steinberg::FUID oldId;
    oldId.fromString(oldClass.c_str());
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
    const Steinberg::uint32 count = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

} // namespace Corvane::Product
