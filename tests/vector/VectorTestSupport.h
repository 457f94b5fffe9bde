#pragma once

// Shared fixtures for the vector kernel tests: every implementation the processor can run,
// buffers at chosen alignments with canaries around them, and the element counts worth sweeping.

#include "vector/QNTCPUDetect.h"
#include "vector/QNTSIMDChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace corvane_test
{
/** One implementation to pin a test to: its name and the (level, fma) that selects it. fused marks
    the classes whose kernels round a product inside a sum once (fused multiply-add), so a reference
    written with separately rounded steps holds only for the others.
*/
struct Implementation
{
    std::string name;
    int level;
    bool fma;
    unsigned int floatLanes;
    unsigned int doubleLanes;
    bool fused = false;
};

/** The implementations of the vector library that this processor can run. */
inline std::vector<Implementation> runnableImplementations()
{
    const std::vector<Implementation> all{{"SSE41", 5, false, 4, 2},
                                          {"AVX", 7, false, 8, 4},
                                          {"AVXFMA", 7, true, 8, 4, true},
                                          {"AVX2FMA", 8, true, 8, 4, true},
                                          {"AVX512F", 9, true, 16, 8, true}};
    std::vector<Implementation> result;
    for (const auto& impl : all)
        if (QNTCPUDetect::instrset_detect() >= impl.level && (!impl.fma || QNTCPUDetect::hasFMA3()))
            result.push_back (impl);
    return result;
}

/** The runnable implementations with or without fused multiply-add. */
inline std::vector<Implementation> runnableImplementations (bool fused)
{
    std::vector<Implementation> result;
    for (const auto& impl : runnableImplementations())
        if (impl.fused == fused)
            result.push_back (impl);
    return result;
}

/** A fresh object of the given implementation, independent of the process-wide holder. */
inline std::unique_ptr<QNTSIMD> makeImplementation (const Implementation& impl)
{
    return std::unique_ptr<QNTSIMD> (GetSIMDFor (impl.level, impl.fma));
}

/** Lanes per vector of the given implementation for elements of type T (4-byte types count as float). */
template <typename T> unsigned int lanesOf (const Implementation& impl)
{
    return sizeof (T) == sizeof (float) ? impl.floatLanes : impl.doubleLanes;
}

/** Lanes of the 256-bit kernels, which the AVX-512 class keeps for the operations it does not widen;
    the other classes' own lane count. */
template <typename T> unsigned int unchangedLanesOf (const Implementation& impl)
{
    return std::min (lanesOf<T> (impl), static_cast<unsigned int> (32 / sizeof (T)));
}

/** True for the class whose 512-bit reductions and decimators add the upper half of a vector onto
    the lower half before the lane tree of the 256-bit classes. */
inline bool foldsWideLanes (const Implementation& impl) { return impl.floatLanes == 16; }

/** Pins the process-wide object to one implementation for the front-end tests, and restores the
    processor's own choice afterwards.
*/
class HeldImplementation
{
public:
    explicit HeldImplementation (const Implementation& impl) { EXPECT_TRUE (vQNT_vSSETestInit (impl.level, impl.fma)); }
    ~HeldImplementation() { vQNT_wrapperReset(); }
};

/** A fixture for front-end tests that pin the process-wide object themselves (vQNT_vSSETestInit):
    it restores the processor's own choice after each test, whether the test passed or not.
*/
class FrontEndTest : public ::testing::Test
{
protected:
    void TearDown() override { vQNT_wrapperReset(); }
};

/** Counts around the lane count L and the block B: 0, 1, L-1, L, L+1, B-1, B, B+1, 2B+3, and a long one. */
inline std::vector<unsigned int> interestingCounts (unsigned int lanes, unsigned int block)
{
    std::vector<unsigned int> counts{0,         1,     lanes - 1, lanes,         lanes + 1,
                                     block - 1, block, block + 1, 2 * block + 3, 1029};
    std::vector<unsigned int> unique;
    for (auto c : counts)
        if (std::find (unique.begin(), unique.end(), c) == unique.end())
            unique.push_back (c);
    return unique;
}

/** An array of count elements starting offsetElements past a 64-byte boundary, with canary
    elements before and after it, so a test can see writes outside the array.
*/
template <typename T> class GuardedArray
{
public:
    static constexpr unsigned int guard = 16;

    GuardedArray (unsigned int count, unsigned int offsetElements = 0)
        : size (count), storage (count + 2 * guard + offsetElements + 64 / sizeof (T))
    {
        auto base = reinterpret_cast<std::uintptr_t> (storage.data());
        auto alignedBase = (base + 63) & ~static_cast<std::uintptr_t> (63);
        first = reinterpret_cast<T*> (alignedBase) + guard + offsetElements;
        for (auto& v : storage)
            setCanary (v);
    }

    T* data() { return first; }
    const T* data() const { return first; }
    unsigned int count() const { return size; }
    T& operator[] (unsigned int i) { return first[i]; }
    const T& operator[] (unsigned int i) const { return first[i]; }

    /** True when every element outside [0, count) still holds the canary. */
    bool canariesIntact() const
    {
        for (const T* p = storage.data(); p < storage.data() + storage.size(); ++p)
            if ((p < first || p >= first + size) && !isCanary (*p))
                return false;
        return true;
    }

    void fillRandom (std::mt19937& rng, double lo = -1.0, double hi = 1.0)
    {
        std::uniform_real_distribution<double> dist (lo, hi);
        for (unsigned int i = 0; i < size; ++i)
            first[i] = static_cast<T> (dist (rng));
    }

private:
    static void setCanary (T& v) { std::memset (&v, 0x5A, sizeof (T)); }
    static bool isCanary (const T& v)
    {
        T c;
        setCanary (c);
        return std::memcmp (&v, &c, sizeof (T)) == 0;
    }

    unsigned int size;
    std::vector<T> storage;
    T* first = nullptr;
};

/** Bitwise equality, so NaN payloads and signed zeros count. */
template <typename T> inline bool sameBits (T a, T b) { return std::memcmp (&a, &b, sizeof (T)) == 0; }
} // namespace corvane_test
