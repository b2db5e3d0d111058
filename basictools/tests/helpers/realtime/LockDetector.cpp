#include "helpers/realtime/LockDetector.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#if defined(__SANITIZE_THREAD__)
#define HOSTING_TEST_NO_LOCK_DETECTOR 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HOSTING_TEST_NO_LOCK_DETECTOR 1
#endif
#endif

namespace
{
thread_local bool tArmed = false;
thread_local uint64_t tCalls = 0;
thread_local const char* tFirst = nullptr;

#if !defined(HOSTING_TEST_NO_LOCK_DETECTOR)
void Count(const char* name) noexcept
{
    if (!tArmed)
        return;
    if (tCalls++ == 0)
        tFirst = name;
}
#endif
} // namespace

namespace HostingTest
{

LockDetector::LockDetector() noexcept : mStart(tCalls), mWasArmed(tArmed)
{
    tArmed = true;
    if (!mWasArmed)
        tFirst = nullptr;
}

LockDetector::~LockDetector()
{
    tArmed = mWasArmed;
}

uint64_t LockDetector::Calls() const noexcept
{
    return tCalls - mStart;
}

const char* LockDetector::FirstCall() const noexcept
{
    return tFirst;
}

bool LockDetector::Available() noexcept
{
#if defined(HOSTING_TEST_NO_LOCK_DETECTOR)
    return false;
#else
    return true;
#endif
}

} // namespace HostingTest

#if !defined(HOSTING_TEST_NO_LOCK_DETECTOR)

namespace
{
/// The real functions, looked up once when the program starts (dlsym may itself lock).
struct RealFunctions
{
    int (*mutexLock)(pthread_mutex_t*) = nullptr;
    int (*mutexTrylock)(pthread_mutex_t*) = nullptr;
    int (*rwRead)(pthread_rwlock_t*) = nullptr;
    int (*rwWrite)(pthread_rwlock_t*) = nullptr;
    int (*rwTryRead)(pthread_rwlock_t*) = nullptr;
    int (*rwTryWrite)(pthread_rwlock_t*) = nullptr;
    int (*condWait)(pthread_cond_t*, pthread_mutex_t*) = nullptr;
    int (*condTimedwait)(pthread_cond_t*, pthread_mutex_t*, const timespec*) = nullptr;
    int (*spinLock)(pthread_spinlock_t*) = nullptr;
    int (*semWait)(sem_t*) = nullptr;
    int (*nanoSleep)(const timespec*, timespec*) = nullptr;
    int (*clockNanosleep)(clockid_t, int, const timespec*, timespec*) = nullptr;
    int (*uSleep)(useconds_t) = nullptr;
};

RealFunctions gReal; // zero-initialised: no guarded construction inside the interposers

RealFunctions& Real()
{
    return gReal;
}

template <typename F>
void Resolve(F& target, const char* name)
{
    target = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

__attribute__((constructor(101))) void ResolveRealFunctions()
{
    RealFunctions& r = Real();
    Resolve(r.mutexLock, "pthread_mutex_lock");
    Resolve(r.mutexTrylock, "pthread_mutex_trylock");
    Resolve(r.rwRead, "pthread_rwlock_rdlock");
    Resolve(r.rwWrite, "pthread_rwlock_wrlock");
    Resolve(r.rwTryRead, "pthread_rwlock_tryrdlock");
    Resolve(r.rwTryWrite, "pthread_rwlock_trywrlock");
    Resolve(r.condWait, "pthread_cond_wait");
    Resolve(r.condTimedwait, "pthread_cond_timedwait");
    Resolve(r.spinLock, "pthread_spin_lock");
    Resolve(r.semWait, "sem_wait");
    Resolve(r.nanoSleep, "nanosleep");
    Resolve(r.clockNanosleep, "clock_nanosleep");
    Resolve(r.uSleep, "usleep");
}

template <typename F>
F Get(F& slot, const char* name)
{
    if (slot == nullptr)
        Resolve(slot, name);
    return slot;
}
} // namespace

extern "C" {

__attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* m)
{
    Count("pthread_mutex_lock");
    return Get(Real().mutexLock, "pthread_mutex_lock")(m);
}
__attribute__((visibility("default"))) int pthread_mutex_trylock(pthread_mutex_t* m)
{
    Count("pthread_mutex_trylock");
    return Get(Real().mutexTrylock, "pthread_mutex_trylock")(m);
}
__attribute__((visibility("default"))) int pthread_rwlock_rdlock(pthread_rwlock_t* l)
{
    Count("pthread_rwlock_rdlock");
    return Get(Real().rwRead, "pthread_rwlock_rdlock")(l);
}
__attribute__((visibility("default"))) int pthread_rwlock_wrlock(pthread_rwlock_t* l)
{
    Count("pthread_rwlock_wrlock");
    return Get(Real().rwWrite, "pthread_rwlock_wrlock")(l);
}
__attribute__((visibility("default"))) int pthread_rwlock_tryrdlock(pthread_rwlock_t* l)
{
    Count("pthread_rwlock_tryrdlock");
    return Get(Real().rwTryRead, "pthread_rwlock_tryrdlock")(l);
}
__attribute__((visibility("default"))) int pthread_rwlock_trywrlock(pthread_rwlock_t* l)
{
    Count("pthread_rwlock_trywrlock");
    return Get(Real().rwTryWrite, "pthread_rwlock_trywrlock")(l);
}
__attribute__((visibility("default"))) int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m)
{
    Count("pthread_cond_wait");
    return Get(Real().condWait, "pthread_cond_wait")(c, m);
}
__attribute__((visibility("default"))) int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const timespec* t)
{
    Count("pthread_cond_timedwait");
    return Get(Real().condTimedwait, "pthread_cond_timedwait")(c, m, t);
}
__attribute__((visibility("default"))) int pthread_spin_lock(pthread_spinlock_t* l)
{
    Count("pthread_spin_lock");
    return Get(Real().spinLock, "pthread_spin_lock")(l);
}
__attribute__((visibility("default"))) int sem_wait(sem_t* s)
{
    Count("sem_wait");
    return Get(Real().semWait, "sem_wait")(s);
}
__attribute__((visibility("default"))) int nanosleep(const timespec* t, timespec* r)
{
    Count("nanosleep");
    return Get(Real().nanoSleep, "nanosleep")(t, r);
}
__attribute__((visibility("default"))) int clock_nanosleep(clockid_t c, int f, const timespec* t, timespec* r)
{
    Count("clock_nanosleep");
    return Get(Real().clockNanosleep, "clock_nanosleep")(c, f, t, r);
}
__attribute__((visibility("default"))) int usleep(useconds_t u)
{
    Count("usleep");
    return Get(Real().uSleep, "usleep")(u);
}

} // extern "C"

#endif
