/*
 * Makes the instrument's VST2 effect from the product's VST3 factory and answers the hooks through
 * which the wrapper base class calls back. CreateVst2Effect checks the host and the factory, then
 * Create builds and initialises the wrapper, and its AEffect goes back to the host. The notifier
 * found during initialisation is shared state: vendor requests, unit labels and host calls go
 * through it, and each hook has a plain fallback while it is null.
 */
#include "product/Vst2Entry.h"

#include "basictools/log/CLog.h"
#include "product/ProductFactory.h"
#include "product/ProductInfo.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/nks/NKSHostNotifier.h"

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

// Clearing both the effect and the callback keeps a controller that lives on from calling into a
// destroyed effect.
ProductVst2Wrapper::~ProductVst2Wrapper()
{
    // The controller may outlive the effect (the host is not the only one holding it).
    if (mNksNotifier != nullptr)
        mNksNotifier->SetVst2Host(nullptr, nullptr);
}

intptr_t ProductVst2Wrapper::CallHostOfEffect(void* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                              float opt)
{
    // The notifier holds a plain function pointer and an opaque effect, so the wrapper is looked
    // up again on each call; an unknown effect answers 0.
    Vst2Wrapper* wrapper = FromEffect(static_cast<AEffect*>(effect));
    return wrapper != nullptr ? wrapper->CallHost(opcode, index, value, ptr, opt) : 0;
}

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
        // The buffer has one byte more than the limit, and zeroing that byte ends the string even
        // if the host filled the rest.
        product[kVstMaxProductStrLen] = 0;
        wrapper->mHostProduct = product;
    }
    return wrapper;
}

void ProductVst2Wrapper::OnWrappedInitialised()
{
    // The NKS channel of the instrument's controller goes through this effect, already while the
    // editor is made.
    if (auto* controller = dynamic_cast<WrapperLib::BaseController*>(GetController()))
    {
        // When the cast fails the pointer stays null, and the other hooks then do without NKS.
        mNksNotifier = &controller->GetNksNotifier();
        mNksNotifier->SetVst2Host(GetEffect(), &CallHostOfEffect);
    }
}

void ProductVst2Wrapper::OnDisplayUpdate()
{
    if (mHostProduct.find("Live") == std::string::npos)
        return;
    Steinberg::Vst::IEditController* controller = GetController();
    Steinberg::Vst::IComponentHandler* handler = GetComponentHandler();
    if (controller == nullptr || handler == nullptr)
        return;
    // With x = 0.25 the host sees 0.75 and then 0.25 inside one gesture, so the parameter ends
    // where it began.
    const double x = controller->getParamNormalized(0);
    handler->beginEdit(0);
    handler->performEdit(0, 1.0 - x);
    handler->performEdit(0, x);
    handler->endEdit(0);
}

VstIntPtr ProductVst2Wrapper::OnUnhandledOpcode(int opcode, int index, VstIntPtr value, void* ptr, float)
{
    if (opcode != effVendorSpecific || mNksNotifier == nullptr)
        return 0;
    return mNksNotifier->HandleVendorSpecific(index, value, ptr);
}

std::string ProductVst2Wrapper::ParamLabelForHost(std::string label)
{
    return mNksNotifier != nullptr ? mNksNotifier->LabelForHost(std::move(label)) : label;
}

void* CreateVst2Effect(void* hostCallback) noexcept
{
    try
    {
        auto host = reinterpret_cast<audioMasterCallback>(hostCallback);
        // No effect exists yet, so the version is asked with a null one; the null test must come
        // first.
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
        // An exception must not cross into the host, so a failure becomes the null result.
        return nullptr;
    }
}

} // namespace Corvane::Product
