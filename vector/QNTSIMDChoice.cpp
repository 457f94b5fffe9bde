#include "QNTSIMDChoice.h"

#include "QNTCPUDetect.h"
#include "avx/QNTAVX.h"
#include "avx512/QNTAVX512F.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/avx/QNTAVXFMA.h"
#include "sse41/QNTSSE41.h"
#include "platform/accelerate/vDSPFFT.h"

#include <atomic>
#include <cstdint>
#include <immintrin.h>
#include <stdexcept>

namespace
{
// The one table from (level, FMA3) to implementation. Constructing an object runs no vector code, so
// any row may be built on any processor (the chooser test does).
QNTSIMD* makeFor (int level, bool fma)
{
    if (level >= 9 && fma)
        return new QNTAVX512F();
    if (level >= 8 && fma)
        return new QNTAVX2FMA();
    if (level >= 7 && fma)
        return new QNTAVXFMA();
    if (level >= 7)
        return new QNTAVX();
    if (level >= 5)
        return new QNTSSE41();
    return nullptr;
}

// The instruction-set level of the class makeFor gives: 0 for none.
int levelOfClass (int level, bool fma)
{
    if (level >= 9 && fma)
        return 9;
    if (level >= 8 && fma)
        return 8;
    if (level >= 7)
        return 7;
    return level >= 5 ? 5 : 0;
}

// Constant-initialised: a kernel that asks before the initialiser below has run sees no class and
// takes its plain form.
std::atomic<int> heldLevel{0};

// Every dispatched kernel outside this library follows the held class, so what a lowered class
// measures or tests is what a processor of that level runs.
void announceLevel (int level)
{
    heldLevel.store (level, std::memory_order_relaxed);
    vDSP_FFT_setHighestLevel (level);
}

// A throw out of a static initialiser would abort the host while it scans plug-ins, so a missing
// instruction set leaves the holder empty and is reported when an instance is created.
std::unique_ptr<QNTSIMD> chooseAtLoad() noexcept
{
    try
    {
        auto chosen = ChooseSIMD();
        announceLevel (levelOfClass (QNTCPUDetect::instrset_detect(), QNTCPUDetect::hasFMA3()));
        return chosen;
    }
    catch (...)
    {
        return {};
    }
}
} // namespace

std::unique_ptr<QNTSIMD> vQNT_simd = chooseAtLoad();

std::unique_ptr<QNTSIMD> ChooseSIMD()
{
    std::unique_ptr<QNTSIMD> chosen (makeFor (QNTCPUDetect::instrset_detect(), QNTCPUDetect::hasFMA3()));
    if (chosen == nullptr)
        throw std::runtime_error ("ChooseSIMD: this processor lacks SSE4.1, which Corvane Limiter requires");
    return chosen;
}

QNTSIMD* GetSIMDFor (int level, bool fma) { return makeFor (level, fma); }

bool vQNT_vSSETestInit (int level, bool fma)
{
    if (QNTCPUDetect::instrset_detect() < level)
        return false;
    if (fma && !QNTCPUDetect::hasFMA3())
        return false;
    // An empty holder must never be reported as success: the caller would crash on its next call.
    if (level < 5)
        return false;
    vQNT_simd.reset (makeFor (level, fma));
    announceLevel (levelOfClass (level, fma));
    return true;
}

bool vQNT_wrapperReset() { return vQNT_vSSETestInit (QNTCPUDetect::instrset_detect(), QNTCPUDetect::hasFMA3()); }

void vQNT_vInit() {}

int vQNT_heldLevel() { return heldLevel.load (std::memory_order_relaxed); }

void vQNT_requireSIMD()
{
    if (vQNT_simd == nullptr)
        throw std::runtime_error (
            "vQNT_requireSIMD: no vector implementation for this processor (SSE4.1 or later is required)");
}

int vQNT_alignment() { return vQNT_simd->getAlignment(); }

bool vQNT_isAligned (const void* p)
{
    const auto low = static_cast<std::uint32_t> (reinterpret_cast<std::uintptr_t> (p));
    return (low & static_cast<std::uint32_t> (vQNT_alignment() - 1)) == 0;
}

unsigned int vQNT_getNumParallel (const float* p)
{
    unsigned int n = vQNT_simd->getNumParallel (p);
    if (n == 0)
        n = 1;
    return n >= 17 ? n : 16;
}

unsigned int vQNT_getNumParallel (const double* p)
{
    unsigned int n = vQNT_simd->getNumParallel (p);
    if (n == 0)
        n = 1;
    return n >= 9 ? n : 8;
}

void vQNT_pause() { _mm_pause(); }

void vQNT_setDAZFTZ (bool on) { vQNT_simd->setDAZFTZ (on); }
