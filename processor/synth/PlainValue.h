#pragma once

#include "dsp/module/Module.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Corvane::Processor
{

/// Plain value of parameter `index` of any module of the tree, found by the same index
/// ranges that route every other parameter operation: a unit module answers from its list,
/// a container descends into the child that owns the index or answers from its own list.
/// 0 for an index that no parameter has.
template <typename M>
float PlainValueOf(const M& module, uint32_t index) noexcept;

namespace plain_value_detail
{
template <typename M>
concept UnitLike = requires(const M& m, uint32_t i) { m.GetParam(i).GetValue(); };

template <typename M>
concept ContainerLike = requires(const M& m, uint32_t i) {
    M::kChildCount;
    m.GetChildFirstIndex(std::size_t{0});
    m.GetChildrenParamCount();
    m.GetOwnParam(i).GetValue();
};

template <typename M, std::size_t... K>
float FromChildren(const M& module, uint32_t index, std::index_sequence<K...>) noexcept
{
    float result = 0.0f;
    (
        [&] {
            using Child = std::remove_cvref_t<decltype(module.template GetChild<K>())>;
            if constexpr (std::is_base_of_v<dsp::Module, Child>)
            {
                const uint32_t first = module.GetChildFirstIndex(K);
                const uint32_t end = module.GetChildFirstIndex(K + 1);
                if (index >= first && index < end)
                    result = PlainValueOf(module.template GetChild<K>(), index - first);
            }
        }(),
        ...);
    return result;
}
} // namespace plain_value_detail

template <typename M>
float PlainValueOf(const M& module, uint32_t index) noexcept
{
    if constexpr (requires { module.GetPlainValue(index); })
        return module.GetPlainValue(index);
    else if constexpr (plain_value_detail::ContainerLike<M>)
    {
        if (index < module.GetChildrenParamCount())
            return plain_value_detail::FromChildren(module, index, std::make_index_sequence<M::kChildCount>{});
        const uint32_t own = index - module.GetChildrenParamCount();
        return own < module.GetOwnParamCount() ? module.GetOwnParam(own).GetValue() : 0.0f;
    }
    else if constexpr (plain_value_detail::UnitLike<M>)
        return index < module.GetParamCount() ? module.GetParam(index).GetValue() : 0.0f;
    else
        return 0.0f;
}

} // namespace Corvane::Processor
