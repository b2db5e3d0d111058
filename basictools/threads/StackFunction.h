#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Corvane
{

namespace stlutils
{

template <typename Signature, std::size_t StorageSize = 64>
class stack_function;

/// A callable kept in place in fixed storage: no heap use, ever.
///
/// Used for jobs that cross threads (the convolution reverb's worker queues) and for
/// per-parameter callbacks, where a std::function could allocate on the audio thread.
/// A callable that does not fit the storage is rejected at compile time. The callable
/// must be nothrow-movable so that queues can move jobs without failure paths.
///
/// Layout: a pointer to the callable's operation table (invoke, move, copy, destroy),
/// then the captured state, then the empty flag.
template <typename R, typename... Args, std::size_t StorageSize>
class stack_function<R(Args...), StorageSize>
{
public:
    static constexpr std::size_t kStorageSize = StorageSize;

    stack_function() noexcept = default;
    stack_function(std::nullptr_t) noexcept {}

    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, stack_function> && std::is_invocable_r_v<R, D&, Args...>>>
    stack_function(F&& callable) noexcept(std::is_nothrow_constructible_v<D, F&&>)
    {
        Emplace<D>(std::forward<F>(callable));
    }

    stack_function(const stack_function& other) { CopyFrom(other); }
    stack_function(stack_function&& other) noexcept { MoveFrom(other); }

    stack_function& operator=(const stack_function& other)
    {
        if (this != &other)
        {
            stack_function copy(other);
            *this = std::move(copy);
        }
        return *this;
    }

    stack_function& operator=(stack_function&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }

    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, stack_function> && std::is_invocable_r_v<R, D&, Args...>>>
    stack_function& operator=(F&& callable) noexcept(std::is_nothrow_constructible_v<D, F&&>)
    {
        Reset();
        Emplace<D>(std::forward<F>(callable));
        return *this;
    }

    stack_function& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }

    ~stack_function() { Reset(); }

    /// Calls the held callable; an empty function throws std::bad_function_call.
    R operator()(Args... args) const
    {
        if (mEmpty)
            throw std::bad_function_call();
        return mOps->invoke(const_cast<void*>(static_cast<const void*>(mStorage)), std::forward<Args>(args)...);
    }

    explicit operator bool() const noexcept { return !mEmpty; }
    bool empty() const noexcept { return mEmpty; }

    /// Destroys the held callable (if any); the function becomes empty.
    void Reset() noexcept
    {
        if (!mEmpty)
        {
            mOps->destroy(mStorage);
            mOps = nullptr;
            mEmpty = true;
        }
    }

private:
    struct Ops
    {
        R (*invoke)(void* self, Args&&... args);
        void (*move)(void* target, void* source) noexcept;
        void (*copy)(void* target, const void* source); // null when the callable is move-only
        void (*destroy)(void* self) noexcept;
    };

    template <typename D>
    static const Ops* OpsFor() noexcept
    {
        static constexpr Ops ops{
            [](void* self, Args&&... args) -> R {
                return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...);
            },
            [](void* target, void* source) noexcept { ::new (target) D(std::move(*static_cast<D*>(source))); },
            CopyOp<D>(),
            [](void* self) noexcept { static_cast<D*>(self)->~D(); },
        };
        return &ops;
    }

    template <typename D>
    static constexpr auto CopyOp() noexcept -> void (*)(void*, const void*)
    {
        if constexpr (std::is_copy_constructible_v<D>)
            return [](void* target, const void* source) { ::new (target) D(*static_cast<const D*>(source)); };
        else
            return nullptr;
    }

    template <typename D, typename F>
    void Emplace(F&& callable)
    {
        static_assert(sizeof(D) <= StorageSize, "callable does not fit the stack_function storage");
        static_assert(alignof(D) <= alignof(std::max_align_t), "callable is over-aligned for stack_function");
        static_assert(std::is_nothrow_move_constructible_v<D>, "stack_function needs a nothrow-movable callable");
        ::new (static_cast<void*>(mStorage)) D(std::forward<F>(callable));
        mOps = OpsFor<D>();
        mEmpty = false;
    }

    void MoveFrom(stack_function& other) noexcept
    {
        if (other.mEmpty)
            return;
        other.mOps->move(mStorage, other.mStorage);
        mOps = other.mOps;
        mEmpty = false;
        other.Reset();
    }

    void CopyFrom(const stack_function& other)
    {
        if (other.mEmpty)
            return;
        if (other.mOps->copy == nullptr)
            throw std::logic_error("stack_function: the held callable cannot be copied");
        other.mOps->copy(mStorage, other.mStorage);
        mOps = other.mOps;
        mEmpty = false;
    }

    const Ops* mOps = nullptr;
    alignas(std::max_align_t) unsigned char mStorage[StorageSize];
    bool mEmpty = true;
};

} // namespace stlutils

} // namespace Corvane
