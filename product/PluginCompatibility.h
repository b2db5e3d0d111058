#pragma once

#include "platform/vst3/PluginCompatibilityInterface.h"

#include <atomic>
#include <string>

namespace Corvane::Product
{

/// The declaration that the audio module class replaces the VST2 edition of the instrument:
/// [{"New": "<class id>","Old": ["<VST2 class id>"],},] with exactly these characters (the
/// trailing commas included). The VST2 class id is the SDK's VST2-to-VST3 id: "565354", the
/// VST2 unique id in 8 hex digits, then the first 9 bytes of the lower-cased name (zero-padded)
/// as hex pairs. Hex digits are upper case.
std::string BuildCompatibilityJson(const std::string& pluginName);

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
