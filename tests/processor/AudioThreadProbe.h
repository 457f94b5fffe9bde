#pragma once

// Counts what a thread does inside a marked stretch of code: heap allocations (global operator new
// in every form, and malloc, calloc, realloc and the aligned C allocators) and blocking lock calls
// (pthread_mutex_lock, pthread_mutex_timedlock, waits on condition variables and semaphores, rwlocks).
// Only the thread inside an AudioThreadProbe::Scope counts; every other thread, and the same thread
// outside the scope, goes on as usual. Non-blocking calls (try-locks, unlocks, notifications) are
// not counted: they never make the audio thread wait.
//
// The definitions replace the C and C++ allocators and interpose the pthread calls for the whole
// test program, so this header must be included by exactly one source file of a test program.
// Under a sanitizer (which brings its own allocator) nothing is replaced and `available` is false.

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KVX_PROBE_UNDER_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KVX_PROBE_UNDER_SANITIZER 1
#endif

#if !defined(KVX_PROBE_UNDER_SANITIZER) && defined(__linux__) && defined(__GLIBC__)
#define KVX_PROBE_ACTIVE 1
#else
#define KVX_PROBE_ACTIVE 0
#endif

namespace AudioThreadProbe
{
/** What a thread did inside its scopes. */
struct Counts
{
    long allocations = 0;
    long locks = 0;

    /** Sizes of the first allocations, for the failure message. */
    std::array<size_t, 8> firstSizes{};
};

namespace detail
{
inline thread_local bool inside = false;
inline thread_local Counts counts;

inline void allocation (size_t size) noexcept
{
    if (!inside)
        return;

    if (counts.allocations < static_cast<long> (counts.firstSizes.size()))
        counts.firstSizes[static_cast<size_t> (counts.allocations)] = size;

    ++counts.allocations;
}

inline void lock() noexcept
{
    if (inside)
        ++counts.locks;
}
} // namespace detail

/** True when the counting works in this build. */
constexpr bool available = KVX_PROBE_ACTIVE != 0;

/** Marks the calling thread as counting until the scope ends. */
class Scope
{
public:
    Scope() noexcept { detail::inside = true; }
    ~Scope() { detail::inside = false; }
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;
};

/** What the calling thread counted so far. */
inline Counts current() noexcept { return detail::counts; }

/** Starts the calling thread's counts again from 0. */
inline void clear() noexcept { detail::counts = {}; }
} // namespace AudioThreadProbe

#if KVX_PROBE_ACTIVE

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

extern "C"
{
    void* __libc_malloc (size_t);
    void __libc_free (void*);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace AudioThreadProbe::detail
{
template <typename Function> Function next (const char* name) noexcept
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

inline void* alignedAllocate (size_t alignment, size_t size) noexcept
{
    allocation (size);
    return __libc_memalign (alignment, size);
}

inline void* allocateOrThrow (size_t size)
{
    allocation (size);

    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

inline void* alignedAllocateOrThrow (size_t size, std::align_val_t alignment)
{
    allocation (size);

    if (auto* p = __libc_memalign (static_cast<size_t> (alignment), size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace AudioThreadProbe::detail

// C allocators.
extern "C" void* malloc (size_t size)
{
    AudioThreadProbe::detail::allocation (size);
    return __libc_malloc (size);
}

extern "C" void free (void* p) { __libc_free (p); }

extern "C" void* calloc (size_t n, size_t size)
{
    AudioThreadProbe::detail::allocation (n * size);
    return __libc_calloc (n, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    AudioThreadProbe::detail::allocation (size);
    return __libc_realloc (p, size);
}

extern "C" void* memalign (size_t alignment, size_t size)
{
    return AudioThreadProbe::detail::alignedAllocate (alignment, size);
}
extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    return AudioThreadProbe::detail::alignedAllocate (alignment, size);
}

extern "C" int posix_memalign (void** result, size_t alignment, size_t size)
{
    auto* p = AudioThreadProbe::detail::alignedAllocate (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}

// C++ allocators.
void* operator new (size_t size) { return AudioThreadProbe::detail::allocateOrThrow (size); }
void* operator new[] (size_t size) { return AudioThreadProbe::detail::allocateOrThrow (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    AudioThreadProbe::detail::allocation (size);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    AudioThreadProbe::detail::allocation (size);
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new (size_t size, std::align_val_t a)
{
    return AudioThreadProbe::detail::alignedAllocateOrThrow (size, a);
}
void* operator new[] (size_t size, std::align_val_t a)
{
    return AudioThreadProbe::detail::alignedAllocateOrThrow (size, a);
}
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }

// Blocking synchronisation: counted, then handed to the C library's own implementation.
extern "C" int pthread_mutex_lock (pthread_mutex_t* m)
{
    static const auto real = AudioThreadProbe::detail::next<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    AudioThreadProbe::detail::lock();
    return real (m);
}

extern "C" int pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t)
{
    static const auto real =
        AudioThreadProbe::detail::next<int (*) (pthread_mutex_t*, const struct timespec*)> ("pthread_mutex_timedlock");
    AudioThreadProbe::detail::lock();
    return real (m, t);
}

extern "C" int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    static const auto real =
        AudioThreadProbe::detail::next<int (*) (pthread_cond_t*, pthread_mutex_t*)> ("pthread_cond_wait");
    AudioThreadProbe::detail::lock();
    return real (c, m);
}

extern "C" int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    static const auto real =
        AudioThreadProbe::detail::next<int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*)> (
            "pthread_cond_timedwait");
    AudioThreadProbe::detail::lock();
    return real (c, m, t);
}

extern "C" int pthread_cond_clockwait (pthread_cond_t* c, pthread_mutex_t* m, clockid_t clock, const struct timespec* t)
{
    static const auto real =
        AudioThreadProbe::detail::next<int (*) (pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*)> (
            "pthread_cond_clockwait");
    AudioThreadProbe::detail::lock();
    return real (c, m, clock, t);
}

extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    static const auto real = AudioThreadProbe::detail::next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
    AudioThreadProbe::detail::lock();
    return real (l);
}

extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    static const auto real = AudioThreadProbe::detail::next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
    AudioThreadProbe::detail::lock();
    return real (l);
}

extern "C" int sem_wait (sem_t* s)
{
    static const auto real = AudioThreadProbe::detail::next<int (*) (sem_t*)> ("sem_wait");
    AudioThreadProbe::detail::lock();
    return real (s);
}

#endif
