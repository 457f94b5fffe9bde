/*
 * Tests check which vector implementation is held in vQNT_simd and how it behaves. kindOf names an
 * object's class by dynamic_cast, trying AVX512F first and SSE41 last, and the first match wins.
 * expectedKind is the level-and-FMA3 table against which GetSIMDFor, the startup holder and
 * vQNT_heldLevel are checked, and kindNamed maps an environment name to a kind. Later tests switch
 * the holder with vQNT_vSSETestInit and restore it with vQNT_wrapperReset. Others check the
 * queries of objects from makeImplementation, and that setCSR, setDAZFTZ and vQNT_dazftzSentry
 * change only the intended MXCSR bits.
 */
#include "VectorTestSupport.h"

#include "vector/avx/QNTAVX.h"
#include "vector/avx512/QNTAVX512F.h"
#include "vector/fma/avx2/QNTAVX2FMA.h"
#include "vector/fma/avx/QNTAVXFMA.h"
#include "vector/sse41/QNTSSE41.h"
#include "vector/vQNT_dazftzSentry.h"
#include "platform/accelerate/vDSPFFT.h"

#include <cstdlib>
#include <string>
#include <xmmintrin.h>

namespace
{
enum class Kind
{
    // Stands for a null pointer, an unrecognised class or an unknown name.
    none,
    sse41,
    avx,
    avxfma,
    avx2fma,
    avx512f
};

Kind kindOf (const QNTSIMD* simd)
{
    if (simd == nullptr)
        return Kind::none;
    if (dynamic_cast<const QNTAVX512F*> (simd) != nullptr)
        return Kind::avx512f;
    if (dynamic_cast<const QNTAVX2FMA*> (simd) != nullptr)
        return Kind::avx2fma;
    if (dynamic_cast<const QNTAVXFMA*> (simd) != nullptr)
        return Kind::avxfma;
    if (dynamic_cast<const QNTAVX*> (simd) != nullptr)
        return Kind::avx;
    if (dynamic_cast<const QNTSSE41*> (simd) != nullptr)
        return Kind::sse41;
    return Kind::none;
}

// Checked top-down: level 8 without FMA3 gives avx, level 6 with FMA3 gives sse41, and any level
// below 5 gives none.
Kind expectedKind (int level, bool fma)
{
    if (level >= 9 && fma)
        return Kind::avx512f;
    if (level >= 8 && fma)
        return Kind::avx2fma;
    if (level >= 7 && fma)
        return Kind::avxfma;
    if (level >= 7)
        return Kind::avx;
    return level >= 5 ? Kind::sse41 : Kind::none;
}

// Any other name gives none, which HeldClassIsTheNamedOne then rejects.
Kind kindNamed (const std::string& name)
{
    if (name == "SSE41")
        return Kind::sse41;
    if (name == "AVX")
        return Kind::avx;
    if (name == "AVXFMA")
        return Kind::avxfma;
    if (name == "AVX2FMA")
        return Kind::avx2fma;
    if (name == "AVX512F")
        return Kind::avx512f;
    return Kind::none;
}

TEST (QNTSIMDChoice, TableFromLevelAndFma)
{
    struct Case
    {
        int level;
        bool fma;
        Kind expected;
    };
    // Constructing and deleting runs no vector code, so every row is built on any processor.
    const Case cases[] = {
        {0, false, Kind::none}, {4, true, Kind::none},    {5, false, Kind::sse41},   {6, true, Kind::sse41},
        {7, false, Kind::avx},  {7, true, Kind::avxfma},  {8, false, Kind::avx},     {8, true, Kind::avx2fma},
        {9, false, Kind::avx},  {9, true, Kind::avx512f}, {10, true, Kind::avx512f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "level " << c.level << " fma " << c.fma);
        // The unique_ptr deletes each object built for a row.
        std::unique_ptr<QNTSIMD> simd (GetSIMDFor (c.level, c.fma));
        EXPECT_EQ (kindOf (simd.get()), c.expected);
    }
}

TEST (QNTSIMDChoice, LevelIsCachedAndHolderFilled)
{
    const int level = QNTCPUDetect::instrset_detect();
    const int calls = QNTCPUDetect::cpuidCallCount();
    // A second detection must not issue another cpuid, which shows that the level is cached.
    EXPECT_EQ (QNTCPUDetect::instrset_detect(), level);
    EXPECT_EQ (QNTCPUDetect::cpuidCallCount(), calls);
    // Below level 5 the table has no class to hold.
    ASSERT_GE (level, 5);
    ASSERT_NE (vQNT_simd, nullptr);
    EXPECT_EQ (kindOf (vQNT_simd.get()), expectedKind (level, QNTCPUDetect::hasFMA3()));
    if (level < 7)
    {
        // The test expects FMA3 to be reported absent below level 7.
        EXPECT_FALSE (QNTCPUDetect::hasFMA3());
    }
}

// Under an emulated processor the test command names the class that must be held
// (CORVANE_EXPECTED_SIMD); otherwise the table decides from this processor's level and FMA3.
TEST (QNTSIMDChoice, HeldClassIsTheNamedOne)
{
    // The environment name, when set, takes the place of the table.
    const char* named = std::getenv ("CORVANE_EXPECTED_SIMD");
    const Kind expected =
        named != nullptr ? kindNamed (named) : expectedKind (QNTCPUDetect::instrset_detect(), QNTCPUDetect::hasFMA3());
    // none here means an unknown name, or a processor below level 5.
    ASSERT_NE (expected, Kind::none) << (named != nullptr ? named : "");
    EXPECT_EQ (kindOf (vQNT_simd.get()), expected);
}

TEST (QNTSIMDChoice, TestInitRefusesWhatItCannotHold)
{
    const QNTSIMD* before = vQNT_simd.get();
    // The test expects level 10 without FMA3 and level 4 to be refused, with the holder left
    // untouched.
    EXPECT_FALSE (vQNT_vSSETestInit (10, false));
    EXPECT_EQ (vQNT_simd.get(), before);
    EXPECT_FALSE (vQNT_vSSETestInit (4, false));
    EXPECT_EQ (vQNT_simd.get(), before);
    // The AVX-512 class is held only where the processor runs it.
    if (QNTCPUDetect::instrset_detect() >= 9 && QNTCPUDetect::hasFMA3())
    {
        EXPECT_TRUE (vQNT_vSSETestInit (9, true));
        EXPECT_EQ (kindOf (vQNT_simd.get()), Kind::avx512f);
        before = vQNT_simd.get();
    }
    else
    {
        EXPECT_FALSE (vQNT_vSSETestInit (9, true));
        EXPECT_EQ (vQNT_simd.get(), before);
    }

    // Level 5 is accepted wherever these tests run, since level 5 is their minimum.
    EXPECT_TRUE (vQNT_vSSETestInit (5, false));
    EXPECT_EQ (kindOf (vQNT_simd.get()), Kind::sse41);
    // The reset must restore a held object, so vQNT_requireSIMD does not throw.
    EXPECT_TRUE (vQNT_wrapperReset());
    EXPECT_NE (vQNT_simd, nullptr);
    EXPECT_NO_THROW (vQNT_requireSIMD());
}

// The held class's level is announced to the kernels outside the library: the FFT's AVX build runs
// only while the held class is an AVX one, whatever the processor has.
TEST (QNTSIMDChoice, HeldLevelReachesTheOtherKernels)
{
    struct Case
    {
        int level;
        bool fma;
        int heldLevel;
    };

    // heldLevel is the level of the class actually held: 6 with FMA3 holds SSE41 and reports 5,
    // and 8 without FMA3 holds AVX and reports 7.
    const Case cases[] = {{5, false, 5}, {6, true, 5}, {7, false, 7}, {7, true, 7},
                          {8, false, 7}, {8, true, 8}, {9, true, 9}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "level " << c.level << (c.fma ? " with FMA3" : ""));

        if (!vQNT_vSSETestInit (c.level, c.fma))
            continue; // beyond this processor

        EXPECT_EQ (vQNT_heldLevel(), c.heldLevel);
        // The FFT takes its AVX path exactly when the held level is 7 or more.
        EXPECT_EQ (vDSP_FFT_runsAVX(), c.heldLevel >= 7);
    }

    EXPECT_TRUE (vQNT_wrapperReset());
    const int level = QNTCPUDetect::instrset_detect();
    const bool fma = QNTCPUDetect::hasFMA3();
    // After the reset the held level follows the processor, e.g. level 8 without FMA3 gives 7.
    EXPECT_EQ (vQNT_heldLevel(), level >= 9 && fma ? 9 : level >= 8 && fma ? 8 : level >= 7 ? 7 : 5);
    EXPECT_EQ (vDSP_FFT_runsAVX(), level >= 7);
}

TEST (QNTSIMDChoice, QueriesPerImplementation)
{
    for (const auto& impl : corvane_test::runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        auto simd = corvane_test::makeImplementation (impl);
        // Alignment is the float lane count times 4 bytes, so 8 lanes give 32.
        EXPECT_EQ (simd->getAlignment(), static_cast<int> (impl.floatLanes * 4));
        EXPECT_EQ (simd->getNumParallel (static_cast<const float*> (nullptr)), impl.floatLanes);
        EXPECT_EQ (simd->getNumParallel (static_cast<const double*> (nullptr)), impl.doubleLanes);
        EXPECT_EQ (simd->getDAZFTZMask(), 0x8040);
        EXPECT_TRUE (simd->getIsAligned (static_cast<const float*> (nullptr)));
        // 48 is a multiple of 16 but not of 32, so it counts as aligned only with 4 float lanes;
        // 96 is a multiple of 32 but not of 64.
        const auto* sixteen = reinterpret_cast<const double*> (std::uintptr_t{48});
        EXPECT_EQ (simd->getIsAligned (sixteen), impl.floatLanes == 4);
        const auto* thirtyTwo = reinterpret_cast<const float*> (std::uintptr_t{96});
        EXPECT_EQ (simd->getIsAligned (thirtyTwo), impl.floatLanes <= 8);
    }
    // The free functions are expected to report 16 float and 8 double lanes, whichever object is
    // held.
    EXPECT_EQ (vQNT_getNumParallel (static_cast<const float*> (nullptr)), 16u);
    EXPECT_EQ (vQNT_getNumParallel (static_cast<const double*> (nullptr)), 8u);
    EXPECT_TRUE (vQNT_isAligned (nullptr));
    EXPECT_FALSE (vQNT_isAligned (reinterpret_cast<const void*> (std::uintptr_t{8})));
}

// Bits 16 to 31 of MXCSR are reserved (setting one faults), and the upper half of the argument is
// not part of the register: setCSR writes only the low 16 bits, on every implementation.
TEST (QNTSIMDChoice, SetCSRWritesOnlyTheRegisterBits)
{
    const unsigned int saved = _mm_getcsr();
    struct Case
    {
        long value;
        long expected;
    };
    // Each value with bits above the low 16 expects only its low 16 bits back; for example,
    // 0x12345678'00001F80 reads back as 0x1F80.
    const Case cases[] = {{0x1F80, 0x1F80},
                          {0x9FC0, 0x9FC0},
                          {0x12345678'00001F80, 0x1F80},
                          {0x0001'1F80, 0x1F80},
                          {static_cast<long> (0xFFFF'0000'FFFF'9FC0u), 0x9FC0}};
    for (const auto& impl : corvane_test::runnableImplementations())
    {
        auto simd = corvane_test::makeImplementation (impl);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (impl.name + " " + std::to_string (c.value));
            simd->setCSR (c.value);
            const long read = simd->getCSR();
            // The saved register is restored before the check, so a failing case cannot leave it
            // altered.
            _mm_setcsr (saved);
            EXPECT_EQ (read, c.expected);
        }
        simd->setDAZFTZ (true);
        EXPECT_EQ (simd->getCSR() & simd->getDAZFTZMask(), 0x8040);
        // Turning the mask on must keep every other bit as saved; turning it off must clear the
        // mask bits even if the saved value had them.
        EXPECT_EQ (simd->getCSR() & ~0x8040L, static_cast<long> (saved & ~0x8040u));
        simd->setDAZFTZ (false);
        EXPECT_EQ (simd->getCSR(), static_cast<long> (saved & ~0x8040u));
        _mm_setcsr (saved);
    }
}

TEST (QNTSIMDChoice, DenormalGuardRestoresTheWholeRegister)
{
    const unsigned int saved = _mm_getcsr();
    struct Case
    {
        unsigned int start;
    };
    // The starting values hold neither, one or both of the mask bits, and one changes other bits
    // as well.
    const Case cases[] = {{0x1F80u}, {0x1F80u | 0x40u}, {0x1F80u | 0x8000u}, {0x1F80u | 0x8040u}, {0x3F80u | 0x01u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        _mm_setcsr (c.start);
        {
            vQNT_dazftzSentry outer;
            EXPECT_EQ (_mm_getcsr() & 0x8040u, 0x8040u);
            {
                // The nested sentry must leave the register as the outer one set it, and leaving
                // the outer one must restore the exact start, cleared bits included.
                vQNT_dazftzSentry inner;
                EXPECT_EQ (_mm_getcsr(), c.start | 0x8040u);
            }
            EXPECT_EQ (_mm_getcsr(), c.start | 0x8040u);
        }
        EXPECT_EQ (_mm_getcsr(), c.start);
    }
    _mm_setcsr (0x1F80u | 0x01u | 0x8040u);
    // setDAZFTZ(false) on the held object must clear only the mask bits.
    vQNT_simd->setDAZFTZ (false);
    EXPECT_EQ (_mm_getcsr(), 0x1F80u | 0x01u);
    _mm_setcsr (saved);
}
} // namespace
