#pragma once

#include "platform/vst2/Vst2Wrapper.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <string>

namespace Corvane::Product
{

/// The VST2 effect of the instrument: the wrapper over the "Audio Module Class", which also
/// remembers the host's product string and, in hosts whose product string contains "Live",
/// moves parameter 0 away and back inside one gesture on every display update (those hosts
/// otherwise miss changed values).
class ProductVst2Wrapper final : public platform::vst2::Vst2Wrapper
{
public:
    /// The wrapper over the factory's audio module class; null (logged) on failure.
    static ProductVst2Wrapper* Create(Steinberg::IPluginFactory* factory, audioMasterCallback host);

    /// The product string the host answered; empty when it did not.
    const std::string& GetHostProduct() const noexcept { return mHostProduct; }

protected:
    void OnDisplayUpdate() override;

private:
    explicit ProductVst2Wrapper(audioMasterCallback host);
    std::string mHostProduct;
};

/// VSTPluginMain and MAIN: the VST2 effect record (an AEffect) for a host callback, or null
/// when the host reports VST version 0 or the wrapper cannot be made. Never throws.
void* CreateVst2Effect(void* hostCallback) noexcept;

} // namespace Corvane::Product
