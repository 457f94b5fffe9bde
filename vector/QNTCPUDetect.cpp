#include "QNTCPUDetect.h"

#include <atomic>
#include <cpuid.h>
#include <cstdint>

namespace
{
std::atomic<int> cachedLevel{-1};
std::atomic<int> cpuidCalls{0};

struct Regs
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
};

Regs cpuid (unsigned int leaf, unsigned int subleaf = 0)
{
    Regs r;
    ++cpuidCalls;
    __cpuid_count (leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

// XGETBV is reached through inline assembly so that this file needs no -mxsave flag.
std::uint64_t xgetbv (unsigned int index)
{
    unsigned int lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(index));
    return (static_cast<std::uint64_t> (hi) << 32) | lo;
}

bool bit (unsigned int value, int index) { return ((value >> index) & 1u) != 0; }

int probeLevel()
{
    const auto leaf0 = cpuid (0);
    const unsigned int highestLeaf = leaf0.eax;
    if (highestLeaf == 0)
        return 0;

    const auto leaf1 = cpuid (1);
    for (int b : {0, 15, 23, 24, 25})
        if (!bit (leaf1.edx, b))
            return 0;
    if (!bit (leaf1.edx, 26))
        return 1;
    if (!bit (leaf1.ecx, 0))
        return 2;
    if (!bit (leaf1.ecx, 9))
        return 3;
    if (!bit (leaf1.ecx, 19))
        return 4;
    if (!bit (leaf1.ecx, 20) || !bit (leaf1.ecx, 23))
        return 5;
    if (!bit (leaf1.ecx, 27))
        return 6;

    const auto xcr0 = xgetbv (0);
    if ((xcr0 & 0x6) != 0x6)
        return 6;
    if (!bit (leaf1.ecx, 28))
        return 6;

    // Leaves 7 and 0xD exist only when the highest leaf reaches them; reading past it returns
    // another leaf's data on some processors.
    if (highestLeaf < 7)
        return 7;
    const auto leaf7 = cpuid (7, 0);
    if (!bit (leaf7.ebx, 5))
        return 7;

    // Level 9 needs AVX-512F itself and the operating system's opmask/ZMM state (XCR0 bits 1, 2,
    // 5, 6, 7); CPUID leaf 0xD alone would pick AVX-512 code where its instructions fault.
    if (highestLeaf < 0xD)
        return 8;
    const auto leafD = cpuid (0xD, 0);
    const bool stateReported = bit (leafD.eax, 5) && bit (leafD.eax, 6);
    const bool avx512f = bit (leaf7.ebx, 16);
    const bool osEnabled = (xcr0 & 0xE6) == 0xE6;
    return (stateReported && avx512f && osEnabled) ? 9 : 8;
}
} // namespace

namespace QNTCPUDetect
{
int instrset_detect()
{
    const int cached = cachedLevel.load();
    if (cached >= 0)
        return cached;
    const int level = probeLevel();
    cachedLevel.store (level);
    return level;
}

bool hasFMA3()
{
    if (instrset_detect() < 7)
        return false;
    return bit (cpuid (1).ecx, 12);
}

namespace
{
bool extendedLeafBit (int index)
{
    if (instrset_detect() < 7)
        return false;
    if (cpuid (0x80000000u).eax < 0x80000001u)
        return false;
    return bit (cpuid (0x80000001u).ecx, index);
}
} // namespace

bool hasFMA4() { return extendedLeafBit (16); }
bool hasXOP() { return extendedLeafBit (11); }

int cpuidCallCount() { return cpuidCalls.load(); }
} // namespace QNTCPUDetect
