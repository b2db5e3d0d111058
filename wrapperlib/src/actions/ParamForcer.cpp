#include "wrapperlib/src/actions/ParamForcer.h"

#include "basictools/common/CException.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Corvane
{

namespace
{
constexpr const char* kParamForcerSource = "actions/ParamForcer";
constexpr int kParamForcerLineUnknownParam = 66;
} // namespace

std::vector<ParamId> ReadMultipleParams(const XmlNode* node, const ParamNameResolver& resolve,
                                        const SShared& shared, const char* sourceFile, int line)
{
    std::vector<ParamId> ids;
    ForEachExpandedChild(node, shared, "multiple_params", [&](const XmlNode* child) {
        const std::string name = shared.GetRequiredAttribute("param", child, nullptr, {});
        const ParamId id = resolve ? resolve(name) : kInvalidParamId;
        if (id == kInvalidParamId)
            throw CException("ParamForcer: unknown param ", sourceFile, line);
        ids.push_back(id);
    });
    return ids;
}

std::unique_ptr<ParamForcer> ParamForcer::Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                 IParamManager& controller, const SShared& shared)
{
    std::vector<ParamId> ids =
        ReadMultipleParams(node, resolve, shared, kParamForcerSource, kParamForcerLineUnknownParam);
    const XmlAttribute* valueAttribute = FindAttribute("val", node, nullptr);
    if (valueAttribute == nullptr)
        throw CException("ParamForcer: you must specify a val ", kParamForcerSource, __LINE__);
    const double value = std::atof(valueAttribute->value());
    if (!(value >= 0.0 && value <= 1.0))
    {
        std::ostringstream text;
        text << "ParamForcer: val attribute's value must be 0 <= x <= 1, but is " << value;
        throw CException(text.str(), kParamForcerSource, __LINE__);
    }
    return std::make_unique<ParamForcer>(static_cast<float>(value), std::move(ids), controller);
}

ParamForcer::ParamForcer(float forcedValue, std::vector<ParamId> ids, IParamManager& controller)
    : mForcedValue(forcedValue), mIds(std::move(ids)), mController(controller), mOriginId(controller.TakeActionOriginId())
{
    for (const ParamId id : mIds)
        mController.AttachParamAction(id, this);
}

void ParamForcer::ParamChangedNotification(ParamId id, const ParamValue& /*value*/, int32_t origin)
{
    if (origin == mOriginId)
        return;
    mController.SetParam(mOriginId, id, ParamValue(mForcedValue));
}

} // namespace Corvane
