#pragma once

#include "platform/vst2/Vst2Wrapper.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <string>

namespace Corvane::WrapperLib
{
class NKSHostNotifier;
}

namespace Corvane::Product
{

/// The VST2 effect of the instrument: the wrapper over the "Audio Module Class", which also
/// remembers the host's product string and, in hosts whose product string contains "Live",
/// moves parameter 0 away and back inside one gesture on every display update (those hosts
/// otherwise miss changed values).
///
/// Over the instrument's controller it is the VST2 end of the NKS vendor channel: the
/// controller's notifier reaches the host through this effect, the host's vendor-specific
/// requests that the wrapper does not answer itself go to the notifier, and an NKS host reads
/// "semi" where a unit label says "semitone".
class ProductVst2Wrapper final : public platform::vst2::Vst2Wrapper
{
public:
    /// The wrapper over the factory's audio module class; null (logged) on failure.
    static ProductVst2Wrapper* Create(Steinberg::IPluginFactory* factory, audioMasterCallback host);
    ~ProductVst2Wrapper() override;

    /// The product string the host answered; empty when it did not.
    const std::string& GetHostProduct() const noexcept { return mHostProduct; }
    /// The wrapped controller's notifier; null when the controller is not the instrument's.
    WrapperLib::NKSHostNotifier* GetNksNotifier() const noexcept { return mNksNotifier; }

protected:
    void OnWrappedInitialised() override;
    void OnDisplayUpdate() override;
    VstIntPtr OnUnhandledOpcode(int opcode, int index, VstIntPtr value, void* ptr, float opt) override;
    std::string ParamLabelForHost(std::string label) override;

private:
    explicit ProductVst2Wrapper(audioMasterCallback host);
    /// The host callback as the notifier calls it: through the wrapper of `effect`.
    static intptr_t CallHostOfEffect(void* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    std::string mHostProduct;
    WrapperLib::NKSHostNotifier* mNksNotifier = nullptr;
};

/// VSTPluginMain and MAIN: the VST2 effect record (an AEffect) for a host callback, or null
/// when the host reports VST version 0 or the wrapper cannot be made. Never throws.
void* CreateVst2Effect(void* hostCallback) noexcept;

} // namespace Corvane::Product
