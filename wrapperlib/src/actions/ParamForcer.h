#pragma once

#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/actions/ActionReading.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{

class IParamManager;

/// The action of a "param_forcer" element: pins every listed parameter to one value. Whatever
/// writes a listed parameter, the forced value is written back at once under the action's own
/// origin, to which it does not react. Message thread.
class ParamForcer : public IParamAction
{
public:
    /// Reads the "multiple_params" children ("param": a parameter name) and "val" (0 to 1).
    /// Errors throw CException: "ParamForcer: unknown param " (without the name), "ParamForcer: you must
    /// specify a val ", "ParamForcer: val attribute's value must be 0 <= x <= 1, but is <value>".
    static std::unique_ptr<ParamForcer> Create(const XmlNode* node, const ParamNameResolver& resolve,
                                               IParamManager& controller, const SShared& shared);

    /// Takes its own origin and attaches to every id.
    ParamForcer(float forcedValue, std::vector<ParamId> ids, IParamManager& controller);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    float GetForcedValue() const noexcept { return mForcedValue; }
    const std::vector<ParamId>& GetIds() const noexcept { return mIds; }
    int32_t GetOriginId() const noexcept { return mOriginId; }

private:
    float mForcedValue;
    std::vector<ParamId> mIds;
    IParamManager& mController;
    int32_t mOriginId;
};

/// The ids of the "multiple_params" children of an action element, each resolved by its
/// "param" attribute; a name without id throws CException "ParamForcer: unknown param " (without the name)
/// located at `sourceFile`:`line`.
std::vector<ParamId> ReadMultipleParams(const XmlNode* node, const ParamNameResolver& resolve,
                                        const SShared& shared, const char* sourceFile, int line);

} // namespace Corvane
