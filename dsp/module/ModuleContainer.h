#pragma once

#include "basictools/log/CLog.h"
#include "dsp/module/Module.h"
#include "dsp/module/ModuleParamList.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Corvane::dsp
{

/// Tag for the container constructor that passes one argument to each child's constructor.
struct ChildArgsTag
{
};
inline constexpr ChildArgsTag kChildArgs{};

/// A module that owns one child of each template argument and parameters of its own.
///
/// Index space: child k's parameters follow those of children 1..k-1 (template order); own
/// parameter j has index (total of all children) + j. Every parameter operation is routed
/// by index: the owning child receives its local index.
///
/// Own parameters may carry links: writing own parameter j repeats the write (as a
/// position) on each linked container index, which lets one control drive child
/// parameters. A link list holds up to `kMaxLinks` indices without allocation.
///
/// Children that are not modules (plain records such as attack/release smoothers of the
/// dynamics modules) have no parameters and take no part in the generic operations; the
/// derived container handles them.
///
/// Children are constructed last-to-first and destroyed first-to-last (std::tuple order).
template <typename... Children>
class ModuleContainer : public Module
{
public:
    static constexpr std::size_t kChildCount = sizeof...(Children);
    static constexpr uint32_t kMaxLinks = 4;

    /// Fixed-capacity list of linked container indices.
    struct LinkList
    {
        std::array<uint32_t, kMaxLinks> targets{};
        uint32_t count = 0;
    };

    /// Children default-constructed.
    ModuleContainer(std::string name, uint32_t nbInputs, uint32_t nbOutputs, std::vector<ModuleParam> ownParams = {})
        : Module(std::move(name), nbInputs, nbOutputs), mOwn(std::move(ownParams)), mLinks(mOwn.Size())
    {
        ComputeChildRanges();
    }

    /// Each child constructed from the matching argument.
    template <typename... ChildArgs, typename = std::enable_if_t<sizeof...(ChildArgs) == kChildCount>>
    ModuleContainer(ChildArgsTag, std::string name, uint32_t nbInputs, uint32_t nbOutputs,
                    std::vector<ModuleParam> ownParams, ChildArgs&&... childArgs)
        : Module(std::move(name), nbInputs, nbOutputs),
          mChildren(std::forward<ChildArgs>(childArgs)...),
          mOwn(std::move(ownParams)),
          mLinks(mOwn.Size())
    {
        ComputeChildRanges();
    }

    // ---- Module operations ------------------------------------------------------------

    /// Children get `Initialize` with `MakeProcessSpec`; then own `SetUp` (unchanged
    /// arguments), `UpdateParameters(true)`, needs-update and every own dirty flag set.
    void Initialize(float sampleRate, uint32_t blockSize) override
    {
        const ProcessSpec processSpec = MakeProcessSpec(sampleRate, blockSize);
        ForEachModuleChild([&](Module& child) { child.Initialize(processSpec.sampleRate, processSpec.blockSize); });
        SetUp(sampleRate, blockSize);
        UpdateParameters(true);
        SetNeedsUpdate(true);
        mOwn.SetAllDirty(true);
    }

    /// Each child's `Clear` in template order, then `OnCleared`.
    void Clear() override
    {
        ForEachModuleChild([](Module& child) { child.Clear(); });
        OnCleared();
    }

    void Restart(bool markDirty) override
    {
        ForEachModuleChild([&](Module& child) { child.Restart(markDirty); });
        UpdateParameters(markDirty);
        SetNeedsUpdate(true);
        if (markDirty)
            mOwn.SetAllDirty(true);
    }

    bool SetParamNormalized(uint32_t index, float normalised) override
    {
        if (index < mChildrenTotal)
        {
            ForChildAt(index, [&](auto& child, uint32_t local) { child.SetParamNormalized(local, normalised); });
            return true;
        }
        const uint32_t own = index - mChildrenTotal;
        if (!mOwn.Contains(own))
        {
            ReportIndexError();
            return true;
        }
        mOwn.SetNormalized(own, normalised);
        ForEachLink(own, [&](uint32_t target) { SetParamNormalized(target, normalised); });
        return true;
    }

    float GetParamNormalized(uint32_t index) const override
    {
        if (index < mChildrenTotal)
        {
            float result = 0.0f;
            ForChildAt(index, [&](const auto& child, uint32_t local) { result = child.GetParamNormalized(local); });
            return result;
        }
        const uint32_t own = index - mChildrenTotal;
        if (!mOwn.Contains(own))
        {
            ReportIndexError();
            return 0.0f;
        }
        return mOwn[own].GetNormalizedValue();
    }

    void GetParameterName(uint32_t index, ParamNameBuffer& buffer) const override
    {
        if (index < mChildrenTotal)
        {
            ForChildAt(index, [&](const auto& child, uint32_t local) {
                AppendNamePrefix(buffer);
                child.GetParameterName(local, buffer);
            });
            return;
        }
        const uint32_t own = index - mChildrenTotal;
        if (!mOwn.Contains(own))
        {
            CLog::GetInstance().Log("audio_engine", CLog::kError, "ModuleContainer::GetParameterName: paramId ", index,
                                    " out of bounds. ", "Accessing ", index - mChildrenTotal + 1,
                                    " additional parameters but only ", mOwn.Size(), " ModuleParam are initialized");
            return;
        }
        AppendNamePrefix(buffer);
        buffer.Append(mOwn[own].GetName());
    }

    /// Own parameters only; children keep their flags.
    void SetAllParamsDirty(bool dirty) override { mOwn.SetAllDirty(dirty); }

    bool HasDirtyParams() const override
    {
        bool dirty = mOwn.IsAnyDirty();
        ForEachModuleChild([&](const auto& child) { dirty = dirty || child.HasDirtyParams(); });
        return dirty;
    }

    uint32_t GetParamCount() const override { return mChildrenTotal + mOwn.Size(); }

    // ---- Container operations ---------------------------------------------------------

    /// Plain-value write. Own parameter: stored, then its new position is written to every
    /// linked index. Child index: the child's `SetParamValue`. Beyond: nothing.
    virtual bool SetParamValue(uint32_t index, float value)
    {
        if (index < mChildrenTotal)
        {
            ForChildAt(index, [&](auto& child, uint32_t local) {
                if constexpr (requires { child.SetParamValue(local, value); })
                    child.SetParamValue(local, value);
            });
            return true;
        }
        const uint32_t own = index - mChildrenTotal;
        if (!mOwn.Contains(own))
        {
            ReportIndexError();
            return true;
        }
        mOwn.SetValue(own, value);
        const float position = mOwn[own].GetNormalizedValue();
        ForEachLink(own, [&](uint32_t target) { SetParamNormalized(target, position); });
        return true;
    }

    /// Called last by `Clear`. Default: nothing.
    virtual void OnCleared() {}

    /// What the children are initialised with: {block, rate}; a container that runs its
    /// children at another rate overrides it.
    virtual ProcessSpec MakeProcessSpec(float sampleRate, uint32_t blockSize) { return ProcessSpec{blockSize, sampleRate}; }

    /// Re-maps parameter `index` (routed to its owner); an own parameter's links follow.
    void SetParamMapping(uint32_t index, int32_t kind, float min, float max, float order = 1.0f, float centre = 0.5f,
                         bool reverse = false)
    {
        RouteSetter(
            index,
            [&](auto& child, uint32_t local) {
                if constexpr (requires { child.SetParamMapping(local, kind, min, max, order, centre, reverse); })
                    child.SetParamMapping(local, kind, min, max, order, centre, reverse);
            },
            [&](ModuleParam& param) { param.SetMapping(kind, min, max, order, centre, reverse); });
    }

    void SetParamStepped(uint32_t index, float count, float start, float step)
    {
        RouteSetter(
            index,
            [&](auto& child, uint32_t local) {
                if constexpr (requires { child.SetParamStepped(local, count, start, step); })
                    child.SetParamStepped(local, count, start, step);
            },
            [&](ModuleParam& param) { param.SetStepped(count, start, step); });
    }

    void SetParamRange(uint32_t index, const PotardMapper& mapper)
    {
        RouteSetter(
            index,
            [&](auto& child, uint32_t local) {
                if constexpr (requires { child.SetParamRange(local, mapper); })
                    child.SetParamRange(local, mapper);
            },
            [&](ModuleParam& param) { param.CopyMapping(mapper); });
    }

    /// The link list of own parameter `ownIndex` (0-based among the own parameters) becomes
    /// exactly `targetIndex` (a container index). A link to the parameter itself or outside
    /// the container is refused and logged.
    bool SetParamLink(uint32_t ownIndex, uint32_t targetIndex)
    {
        if (!mOwn.Contains(ownIndex) || targetIndex >= GetParamCount() || targetIndex == mChildrenTotal + ownIndex)
        {
            CLog::GetInstance().Log("audio_engine", CLog::kError, "ModuleContainer::SetParamLink: refused link from own ",
                                    ownIndex, " to ", targetIndex, " in ", GetName());
            return false;
        }
        mLinks[ownIndex].count = 1;
        mLinks[ownIndex].targets[0] = targetIndex;
        return true;
    }

    const LinkList& GetParamLinks(uint32_t ownIndex) const noexcept
    {
        static const LinkList kNone{};
        return mOwn.Contains(ownIndex) ? mLinks[ownIndex] : kNone;
    }

    /// First container index of child k, and the total parameter count of all children.
    uint32_t GetChildFirstIndex(std::size_t k) const noexcept { return k < kChildCount ? mChildStart[k] : mChildrenTotal; }
    uint32_t GetChildrenParamCount() const noexcept { return mChildrenTotal; }
    uint32_t GetOwnParamCount() const noexcept { return mOwn.Size(); }

    template <std::size_t K>
    auto& GetChild() noexcept
    {
        return std::get<K>(mChildren);
    }
    template <std::size_t K>
    const auto& GetChild() const noexcept
    {
        return std::get<K>(mChildren);
    }

    /// The parameter record behind container index `index` (a child's or an own one), or
    /// null when no module of the tree holds it. Read access for owners (display texts) and tests.
    const ModuleParam* FindParam(uint32_t index) const noexcept
    {
        if (index < mChildrenTotal)
        {
            const ModuleParam* found = nullptr;
            ForChildAt(index, [&](const auto& child, uint32_t local) {
                if constexpr (requires { child.FindParam(local); })
                    found = child.FindParam(local);
            });
            return found;
        }
        const uint32_t own = index - mChildrenTotal;
        return mOwn.Contains(own) ? &mOwn[own] : nullptr;
    }

    /// An own parameter (0-based among the own parameters); out of range: a default record.
    const ModuleParam& GetOwnParam(uint32_t ownIndex) const noexcept
    {
        static const ModuleParam kNone{};
        return mOwn.Contains(ownIndex) ? mOwn[ownIndex] : kNone;
    }

protected:
    /// Own parameters with their dirty flags (0-based own indices).
    ModuleParamList& OwnParams() noexcept { return mOwn; }
    const ModuleParamList& OwnParams() const noexcept { return mOwn; }

    /// Appends own parameters after construction (a derived container extending the list);
    /// dirty flags and link lists grow with it. Construction time only.
    uint32_t AddOwnParam(ModuleParam param)
    {
        const uint32_t index = mOwn.Add(std::move(param));
        mLinks.resize(mOwn.Size());
        return index;
    }

    /// Calls f(child) for every module child, in template order.
    template <typename F>
    void ForEachModuleChild(F&& f)
    {
        ForEachModuleChildImpl(*this, f, std::index_sequence_for<Children...>{});
    }
    template <typename F>
    void ForEachModuleChild(F&& f) const
    {
        ForEachModuleChildImpl(*this, f, std::index_sequence_for<Children...>{});
    }

    std::tuple<Children...> mChildren;

private:
    template <std::size_t K>
    using ChildType = std::tuple_element_t<K, std::tuple<Children...>>;

    template <std::size_t K>
    static constexpr bool kIsModuleChild = std::is_base_of_v<Module, ChildType<K>>;

    void ComputeChildRanges()
    {
        ComputeChildRangesImpl(std::index_sequence_for<Children...>{});
        mChildrenTotal = mChildStart[kChildCount];
    }

    template <std::size_t... K>
    void ComputeChildRangesImpl(std::index_sequence<K...>)
    {
        uint32_t start = 0;
        ((mChildStart[K] = start, start += ChildParamCount<K>()), ...);
        mChildStart[kChildCount] = start;
    }

    template <std::size_t K>
    uint32_t ChildParamCount() const
    {
        if constexpr (kIsModuleChild<K>)
            return std::get<K>(mChildren).GetParamCount();
        else
            return 0;
    }

    template <typename Self, typename F, std::size_t... K>
    static void ForEachModuleChildImpl(Self& self, F& f, std::index_sequence<K...>)
    {
        (
            [&] {
                if constexpr (kIsModuleChild<K>)
                    f(std::get<K>(self.mChildren));
            }(),
            ...);
    }

    /// Calls f(child, local index) for the module child that owns container index `index`.
    template <typename F>
    void ForChildAt(uint32_t index, F&& f)
    {
        ForChildAtImpl<0>(*this, index, f);
    }
    template <typename F>
    void ForChildAt(uint32_t index, F&& f) const
    {
        ForChildAtImpl<0>(*this, index, f);
    }

    template <std::size_t K, typename Self, typename F>
    static void ForChildAtImpl(Self& self, uint32_t index, F& f)
    {
        if constexpr (K < kChildCount)
        {
            if (index < self.mChildStart[K + 1])
            {
                if constexpr (kIsModuleChild<K>)
                    f(std::get<K>(self.mChildren), index - self.mChildStart[K]);
                return;
            }
            ForChildAtImpl<K + 1>(self, index, f);
        }
    }

    /// Links are followed to a bounded depth so that a cycle of own links cannot recurse forever.
    template <typename F>
    void ForEachLink(uint32_t own, F&& f)
    {
        const LinkList& links = mLinks[own];
        if (links.count == 0 || mLinkDepth >= kMaxLinkDepth)
            return;
        ++mLinkDepth;
        for (uint32_t i = 0; i < links.count; ++i)
            f(links.targets[i]);
        --mLinkDepth;
    }

    /// Routes a mapping change: to the owning child, or to the own parameter (marked dirty)
    /// and then, by the same operation, to each of its linked indices.
    template <typename ChildOp, typename OwnOp>
    void RouteSetter(uint32_t index, ChildOp&& childOp, OwnOp&& ownOp)
    {
        if (index < mChildrenTotal)
        {
            ForChildAt(index, childOp);
            return;
        }
        const uint32_t own = index - mChildrenTotal;
        if (!mOwn.Contains(own))
        {
            ReportIndexError();
            return;
        }
        ownOp(mOwn[own]);
        mOwn.MarkDirty(own);
        ForEachLink(own, [&](uint32_t target) { RouteSetter(target, childOp, ownOp); });
    }

    static constexpr uint32_t kMaxLinkDepth = 8;

    std::array<uint32_t, kChildCount + 1> mChildStart{};
    uint32_t mChildrenTotal = 0;
    ModuleParamList mOwn;
    std::vector<LinkList> mLinks;
    uint32_t mLinkDepth = 0;
};

} // namespace Corvane::dsp
