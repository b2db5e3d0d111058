#pragma once

// The parameters of a widget bound by role: the role names the widget expects, and the keys and
// ids the element gives.

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

struct ParamListInfo
{
    ParamListInfo() = default;
    /// Takes the keys and ids of the element's parameter list; the role names start empty.
    explicit ParamListInfo(ParametersAttributes&& attributes) noexcept
        : mParamKeys(std::move(attributes.mParamNames)), mParamIds(std::move(attributes.mParamIds))
    {
    }

    std::vector<std::string> mRoleNames;  ///< set by the widget
    std::vector<std::string> mParamKeys;  ///< the element's parameter keys
    std::vector<std::int32_t> mParamIds;  ///< their ids, same order as the keys
};

/// `info` with the widget's role names, for a constructor's base list.
inline ParamListInfo WithRoleNames(ParamListInfo&& info, const std::vector<std::string>& roleNames)
{
    info.mRoleNames = roleNames;
    return std::move(info);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
