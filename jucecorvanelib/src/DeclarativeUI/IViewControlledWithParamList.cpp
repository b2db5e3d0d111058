#include "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList.h"

#include "basictools/common/CException.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
constexpr const char* kRequireSource = "jucecorvanelib/src/DeclarativeUI/IViewControlledWithParamList";
constexpr int kIViewControlledWithParamListLineRequireParams = 188;

std::vector<std::int32_t> BuiltList(const SmartComponent* owner, int roleCount,
                                    const std::vector<std::string>& roleNames,
                                    const std::vector<std::int32_t>& paramIds,
                                    const std::vector<std::string>& paramKeys)
{
    std::vector<std::int32_t> list;
    IViewControlledWithParamList::BuildParamList(list, owner, roleCount, roleNames, paramIds, paramKeys);
    return list;
}

} // namespace

IViewControlledWithParamList::IViewControlledWithParamList(IParameterControllerGenerator* generator,
                                                           SmartComponent* owner, ParamListInfo&& info)
    : IViewControlledWithParamList(generator, owner,
                                   BuiltList(owner, static_cast<int>(info.mRoleNames.size()), info.mRoleNames,
                                             info.mParamIds, info.mParamKeys))
{
}

IViewControlledWithParamList::IViewControlledWithParamList(IParameterControllerGenerator* generator,
                                                           SmartComponent* owner, int roleCount,
                                                           const std::vector<std::string>& roleNames,
                                                           const std::vector<std::int32_t>& paramIds,
                                                           const std::vector<std::string>& paramKeys)
    : IViewControlledWithParamList(generator, owner, BuiltList(owner, roleCount, roleNames, paramIds, paramKeys))
{
}

IViewControlledWithParamList::IViewControlledWithParamList(IParameterControllerGenerator* generator,
                                                           SmartComponent* owner,
                                                           std::vector<std::int32_t>&& roleParamIds)
    : IViewControlled(generator, roleParamIds, owner), mRoleParamIds(std::move(roleParamIds))
{
}

void IViewControlledWithParamList::BuildParamList(std::vector<std::int32_t>& result, const SmartComponent* owner,
                                                  int roleCount, const std::vector<std::string>& roleNames,
                                                  const std::vector<std::int32_t>& paramIds,
                                                  const std::vector<std::string>& paramKeys)
{
    const std::string ownerName =
        owner != nullptr ? owner->getName().toStdString() : std::string("IViewControlledWithParamList");
    if (roleCount < 0 || static_cast<std::size_t>(roleCount) != roleNames.size())
        throw CException(ownerName + " : param count and param name incompatible", kRequireSource, __LINE__);
    // Keys without ids would read past the id list.
    if (paramIds.size() < paramKeys.size())
        throw CException(ownerName + " : param count and param key incompatible", kRequireSource, __LINE__);
    result.assign(roleNames.size(), -1);
    for (std::size_t k = 0; k < paramKeys.size(); ++k)
    {
        const auto role = std::find(roleNames.begin(), roleNames.end(), paramKeys[k]);
        if (role == roleNames.end())
            throw CException(ownerName + " : unsupported parameter " + paramKeys[k], kRequireSource,
                             __LINE__);
        result[static_cast<std::size_t>(role - roleNames.begin())] = paramIds[k];
    }
}

namespace
{
bool IsRoleBound(const std::vector<std::int32_t>& ids, int index)
{
    return index >= 0 && index < static_cast<int>(ids.size()) && ids[static_cast<std::size_t>(index)] != -1;
}
} // namespace

void IViewControlledWithParamList::RequireParamFor(const std::string& componentName, int index) const
{
    if (!IsRoleBound(mRoleParamIds, index))
        throw CException(componentName + ": Missing required parameter " + ".", kRequireSource, __LINE__);
}

void IViewControlledWithParamList::RequireParam(int index) const
{
    RequireParamFor(GetOwner() != nullptr ? GetOwner()->getName().toStdString() : std::string(), index);
}

void IViewControlledWithParamList::RequireParams() const
{
    for (int index = 0; index < 4; ++index)
        if (!IsRoleBound(mRoleParamIds, index))
            throw CException((GetOwner() != nullptr ? GetOwner()->getName().toStdString() : std::string()) +
                                 ": Missing required parameter " + ".",
                             kRequireSource, kIViewControlledWithParamListLineRequireParams);
}

void IViewControlledWithParamList::OnParamIdSet(int index, std::int32_t paramId)
{
    if (index >= 0 && static_cast<std::size_t>(index) < mRoleParamIds.size())
        mRoleParamIds[static_cast<std::size_t>(index)] = paramId;
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
