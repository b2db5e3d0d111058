#pragma once

// The VST3 interface through which a module declares which VST2 plug-ins its classes replace.
// The SDK copy on this system lacks it; this declaration has the interface's layout and id.

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

namespace Steinberg
{

/// Implemented by the object of a module's "Plugin Compatibility Class".
class IPluginCompatibility : public FUnknown
{
public:
    /// Writes the compatibility declaration (a JSON text, no terminating zero) into `stream`.
    virtual tresult PLUGIN_API getCompatibilityJSON(IBStream* stream) = 0;

    static const FUID iid;
};

DECLARE_CLASS_IID(IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)

} // namespace Steinberg
