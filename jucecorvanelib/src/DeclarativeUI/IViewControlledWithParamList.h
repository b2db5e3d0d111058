#pragma once

// A controlled view whose parameters are addressed by role: one parameter id per role name the
// widget declares, -1 for a role the element does not give.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/ParamListInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class IViewControlledWithParamList : public IViewControlled
{
public:
    /// BuildParamList over the info's role names, ids and keys.
    IViewControlledWithParamList(IParameterControllerGenerator* generator, SmartComponent* owner,
                                 ParamListInfo&& info);
    IViewControlledWithParamList(IParameterControllerGenerator* generator, SmartComponent* owner, int roleCount,
                                 const std::vector<std::string>& roleNames, const std::vector<std::int32_t>& paramIds,
                                 const std::vector<std::string>& paramKeys);

    /// One id per role (-1 each), then each key's id at its role's position (a later key for the
    /// same role wins). Throws CException "<owner> : param count and param name incompatible"
    /// when `roleCount` is not the number of names, "<owner> : unsupported parameter <key>" for
    /// a key that names no role, and "<owner> : param count and param key incompatible" when
    /// there are fewer ids than keys ("IViewControlledWithParamList" stands for a missing owner).
    static void BuildParamList(std::vector<std::int32_t>& result, const SmartComponent* owner, int roleCount,
                               const std::vector<std::string>& roleNames, const std::vector<std::int32_t>& paramIds,
                               const std::vector<std::string>& paramKeys);

    /// Stores the id at `index` when the index is inside the role list.
    void OnParamIdSet(int index, std::int32_t paramId) override;

    /// Throws CException "<componentName>: Missing required parameter ." when the role at
    /// `index` has no parameter (or is outside the role list).
    void RequireParamFor(const std::string& componentName, int index) const;
    /// RequireParamFor under the owner's name (empty without an owner); widgets call it in their
    /// constructors for each role they cannot work without.
    void RequireParam(int index) const;
    /// RequireParam for the roles 0 to 3, in that order.
    void RequireParams() const;

    /// The parameter id of each role.
    const std::vector<std::int32_t>& GetRoleParamIds() const noexcept { return mRoleParamIds; }

private:
    IViewControlledWithParamList(IParameterControllerGenerator* generator, SmartComponent* owner,
                                 std::vector<std::int32_t>&& roleParamIds);

    std::vector<std::int32_t> mRoleParamIds;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
