#pragma once

#include "platform/vst3/PluginCompatibilityInterface.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace Corvane::Product
{

/// The declaration that the audio module class replaces the VST2 edition of the instrument:
/// [{"New": "<class id>","Old": ["<VST2 class id>"],},] with exactly these characters (the
/// trailing commas included). The VST2 class id is the SDK's VST2-to-VST3 id: "565354", the
/// VST2 unique id in 8 hex digits, then the first 9 bytes of the lower-cased name (zero-padded)
/// as hex pairs. Hex digits are upper case.
std::string BuildCompatibilityJson(const std::string& pluginName);

/// A class id's text as the SDK prints it on Windows, from the id's bytes in the Windows
/// layout: bytes 0-7 read as a GUID structure (a little-endian 32-bit word, two little-endian
/// 16-bit words), then bytes 8-15 in order; 32 upper-case hex digits.
std::string ClassIdText(const std::array<std::uint8_t, 16>& windowsBytes);
/// The bytes of `id` in the Windows layout (the words it is built from, the first three in
/// little-endian order).
std::array<std::uint8_t, 16> WindowsLayoutBytes(const Steinberg::FUID& id);

/// The object of the "Plugin Compatibility Class". Stateless but for its reference count.
class PluginCompatibility final : public Steinberg::IPluginCompatibility
{
public:
    PluginCompatibility() = default;
    PluginCompatibility(const PluginCompatibility&) = delete;
    PluginCompatibility& operator=(const PluginCompatibility&) = delete;

    /// Writes the declaration for "Tessaro3" in one write; kResultFalse without a stream, the
    /// stream's result when the write fails (both logged).
    Steinberg::tresult PLUGIN_API getCompatibilityJSON(Steinberg::IBStream* stream) override;

    /// FUnknown and IPluginCompatibility give the IPluginCompatibility face; others nothing.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    ~PluginCompatibility() = default;
    std::atomic<Steinberg::uint32> mRefs{1};
};

} // namespace Corvane::Product
