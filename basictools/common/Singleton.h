#pragma once

#include <atomic>
#include <mutex>

namespace Corvane
{

/// Process-wide service created on first use (double-checked under a per-type mutex).
/// Each shared library that links the foundation statically has its own instances.
template <typename T> class CSingleton
{
public:
    static T& GetInstance()
    {
        if (!sCreated.load(std::memory_order_acquire))
        {
            std::lock_guard<std::mutex> lock(sMutex);
            if (!sCreated.load(std::memory_order_relaxed))
            {
                T* fresh = new T();
                delete sInstance;
                sInstance = fresh;
                sCreated.store(true, std::memory_order_release);
            }
        }
        return *sInstance;
    }

    /// Deletes the instance; a later GetInstance() creates a fresh one.
    static void DestroyInstance()
    {
        if (sCreated.load(std::memory_order_acquire))
        {
            std::lock_guard<std::mutex> lock(sMutex);
            if (sCreated.load(std::memory_order_relaxed))
            {
                delete sInstance;
                sInstance = nullptr;
                sCreated.store(false, std::memory_order_release);
            }
        }
    }

    /// True while an instance exists (no creation).
    static bool IsCreated() noexcept { return sCreated.load(std::memory_order_acquire); }

protected:
    CSingleton() = default;
    ~CSingleton() = default;
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    static inline T* sInstance = nullptr;
    static inline std::atomic<bool> sCreated{false};
    static inline std::mutex sMutex;
};

/// A singleton that lives exactly as long as some Ref on it exists: the first Ref
/// creates the instance, the last one to go destroys it.
template <typename T> class CRefCountedSingleton : public CSingleton<T>
{
public:
    /// Handle that keeps the instance alive.
    class Ref
    {
    public:
        Ref()
        {
            std::lock_guard<std::mutex> lock(sRefMutex);
            if (sRefCount++ == 0)
                CSingleton<T>::GetInstance();
        }

        virtual ~Ref()
        {
            std::lock_guard<std::mutex> lock(sRefMutex);
            if (sRefCount-- == 1 && CSingleton<T>::IsCreated())
                CSingleton<T>::DestroyInstance();
        }

        Ref(const Ref&) = delete;
        Ref& operator=(const Ref&) = delete;

        T& Get() const { return CSingleton<T>::GetInstance(); }
        T* operator->() const { return &Get(); }
    };

protected:
    CRefCountedSingleton() = default;
    ~CRefCountedSingleton() = default;

private:
    static inline int sRefCount = 0;
    static inline std::mutex sRefMutex;
};

} // namespace Corvane
