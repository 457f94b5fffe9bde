#pragma once

// Cairo-backed subset of Skia's API (see SkTypes.h): intrusive reference counting.

#include "framework/ui/canvas/surface/SkTypes.h"

#include <atomic>
#include <cstddef>
#include <utility>

namespace corvane::sk
{
/** Base of the shared drawing objects (surfaces, shaders, effects, filters). The count is atomic so
    an object made on one thread may be released on another; the objects themselves are immutable
    once made, except surfaces, which belong to the drawing thread. */
class SkRefCnt
{
public:
    SkRefCnt() = default;
    SkRefCnt (const SkRefCnt&) = delete;
    SkRefCnt& operator= (const SkRefCnt&) = delete;
    virtual ~SkRefCnt() = default;

    /** True when the caller holds the only reference. */
    bool unique() const { return refCount.load (std::memory_order_acquire) == 1; }

    void ref() const { refCount.fetch_add (1, std::memory_order_relaxed); }

    void unref() const
    {
        if (refCount.fetch_sub (1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    mutable std::atomic<int32_t> refCount{1};
};

/** Owning smart pointer over an SkRefCnt object: adopts one reference on construction from a raw
    pointer and releases it on destruction. */
template <typename T> class sk_sp
{
public:
    sk_sp() = default;
    sk_sp (std::nullptr_t) {}
    explicit sk_sp (T* adopted) : object (adopted) {}
    sk_sp (const sk_sp& other) : object (other.object) { retain(); }
    sk_sp (sk_sp&& other) noexcept : object (std::exchange (other.object, nullptr)) {}

    template <typename U> sk_sp (const sk_sp<U>& other) : object (other.get()) { retain(); }

    template <typename U> sk_sp (sk_sp<U>&& other) noexcept : object (other.release()) {}

    ~sk_sp() { reset(); }

    sk_sp& operator= (sk_sp other) noexcept
    {
        std::swap (object, other.object);
        return *this;
    }

    sk_sp& operator= (std::nullptr_t)
    {
        reset();
        return *this;
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

    /** Drops the reference held and adopts `adopted` instead. */
    void reset (T* adopted = nullptr)
    {
        T* old = std::exchange (object, adopted);
        if (old != nullptr)
            old->unref();
    }

    /** Gives up ownership without releasing the reference. */
    T* release() { return std::exchange (object, nullptr); }

    friend bool operator== (const sk_sp& a, std::nullptr_t) { return a.object == nullptr; }
    friend bool operator== (const sk_sp& a, const sk_sp& b) { return a.object == b.object; }

private:
    void retain()
    {
        if (object != nullptr)
            object->ref();
    }

    T* object = nullptr;
};

/** Makes a new object held by an sk_sp. */
template <typename T, typename... Args> sk_sp<T> sk_make_sp (Args&&... args)
{
    return sk_sp<T> (new T (std::forward<Args> (args)...));
}

/** Takes an additional reference to an existing object. */
template <typename T> sk_sp<T> sk_ref_sp (T* object)
{
    if (object != nullptr)
        object->ref();
    return sk_sp<T> (object);
}
} // namespace corvane::sk
