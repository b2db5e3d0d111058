#include "product/Vst2Entry.h"

#include "basictools/log/CLog.h"
#include "product/ProductFactory.h"
#include "product/ProductInfo.h"

namespace Corvane::Product
{
namespace
{
platform::vst2::Vst2Wrapper::Identity MakeIdentity()
{
    platform::vst2::Vst2Wrapper::Identity identity;
    identity.uniqueId = kVst2UniqueId;
    identity.version = 3346; // 3.3.4.6
    identity.effectName = kClassName;
    identity.vendor = kVendor;
    identity.product = kClassName;
    return identity;
}
} // namespace

ProductVst2Wrapper::ProductVst2Wrapper(audioMasterCallback host) : Vst2Wrapper(MakeIdentity(), host) {}

ProductVst2Wrapper* ProductVst2Wrapper::Create(Steinberg::IPluginFactory* factory, audioMasterCallback host)
{
    auto* wrapper = new ProductVst2Wrapper(host);
    if (!wrapper->Initialise(factory, GetAudioModuleClassId().toTUID()))
    {
        delete wrapper;
        return nullptr;
    }
    // The host's product string, for the display-update rule.
    char product[kVstMaxProductStrLen + 1] = {};
    if (wrapper->CallHost(audioMasterGetProductString, 0, 0, product) != 0)
    {
        product[kVstMaxProductStrLen] = 0;
        wrapper->mHostProduct = product;
    }
    return wrapper;
}

void ProductVst2Wrapper::OnDisplayUpdate()
{
    if (mHostProduct.find("Live") == std::string::npos)
        return;
    Steinberg::Vst::IEditController* controller = GetController();
    Steinberg::Vst::IComponentHandler* handler = GetComponentHandler();
    if (controller == nullptr || handler == nullptr)
        return;
    const double x = controller->getParamNormalized(0);
    handler->beginEdit(0);
    handler->performEdit(0, 1.0 - x);
    handler->performEdit(0, x);
    handler->endEdit(0);
}

void* CreateVst2Effect(void* hostCallback) noexcept
{
    try
    {
        auto host = reinterpret_cast<audioMasterCallback>(hostCallback);
        if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;
        Steinberg::IPluginFactory* factory = GetProductFactory();
        if (factory == nullptr)
            return nullptr;
        ProductVst2Wrapper* wrapper = ProductVst2Wrapper::Create(factory, host);
        factory->release();
        return wrapper != nullptr ? wrapper->GetEffect() : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace Corvane::Product
