#pragma once

#include <atomic>
#include <mutex>

/// Process-wide service created on first use (double-checked under a per-type mutex).
/// Each shared library that links the foundation statically has its own instances.
template <typename T>
class CSingleton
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
