#include "wrapperlib/src/actions/ParamReseterOnLoad.h"

#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

namespace Corvane
{

std::unique_ptr<ParamReseterOnLoad> ParamReseterOnLoad::Create(const XmlNode* node, const std::string& /*actionName*/,
                                                               const ParamNameResolver& resolve,
                                                               IParamManager* controller, const SShared& shared)
{
    // The name is expanded once more after the attribute read, so a constant may name another.
    const std::string name = shared.ExpandConstants(shared.GetRequiredAttribute("param", node, nullptr, {}));
    return std::make_unique<ParamReseterOnLoad>(resolve(name), controller);
}

ParamReseterOnLoad::ParamReseterOnLoad(ParamId id, IParamManager* controller) : mId(id), mController(controller)
{
    if (mController != nullptr)
        if (IPresetManager* presetManager = mController->GetPresetManager())
            presetManager->AddListener(this);
}

ParamReseterOnLoad::~ParamReseterOnLoad()
{
    // The manager asked now, not the one seen at construction: the controller may have replaced
    // (and deleted) that one since.
    if (mController != nullptr)
        if (IPresetManager* presetManager = mController->GetPresetManager())
            presetManager->RemoveListener(this);
}

void ParamReseterOnLoad::OnCurrentPresetChanged()
{
    if (mController == nullptr || mController->IsRestoringState() || !mController->IsPresetLoading())
        return;
    mController->SetParam(OriginCode(EditOrigin::kEdit), mId, mController->GetParamDescriptor(mId).mResetValue);
}

} // namespace Corvane
