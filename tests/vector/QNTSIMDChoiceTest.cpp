#include "VectorTestSupport.h"

#include "vector/avx/QNTAVX.h"
#include "vector/sse41/QNTSSE41.h"
#include "vector/vQNT_dazftzSentry.h"

#include <xmmintrin.h>

namespace
{
enum class Kind { none, sse41, avx };

Kind kindOf (const QNTSIMD* simd)
{
    if (simd == nullptr) return Kind::none;
    if (dynamic_cast<const QNTAVX*> (simd) != nullptr) return Kind::avx;
    if (dynamic_cast<const QNTSSE41*> (simd) != nullptr) return Kind::sse41;
    return Kind::none;
}

TEST (QNTSIMDChoice, TableFromLevelAndFma)
{
    struct Case { int level; bool fma; Kind expected; };
    // The FMA and AVX-512 classes fall back to AVX until they exist.
    const Case cases[] = {
        { 0, false, Kind::none }, { 4, true, Kind::none }, { 5, false, Kind::sse41 }, { 6, true, Kind::sse41 },
        { 7, false, Kind::avx },  { 7, true, Kind::avx },  { 8, false, Kind::avx },   { 9, false, Kind::avx },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "level " << c.level << " fma " << c.fma);
        std::unique_ptr<QNTSIMD> simd (GetSIMDFor (c.level, c.fma));
        EXPECT_EQ (kindOf (simd.get()), c.expected);
    }
}

TEST (QNTSIMDChoice, LevelIsCachedAndHolderFilled)
{
    const int level = QNTCPUDetect::instrset_detect();
    const int calls = QNTCPUDetect::cpuidCallCount();
    EXPECT_EQ (QNTCPUDetect::instrset_detect(), level);
    EXPECT_EQ (QNTCPUDetect::cpuidCallCount(), calls);
    ASSERT_GE (level, 5);
    ASSERT_NE (vQNT_simd, nullptr);
    EXPECT_EQ (kindOf (vQNT_simd.get()), level >= 7 ? Kind::avx : Kind::sse41);
    if (level < 7)
    {
        EXPECT_FALSE (QNTCPUDetect::hasFMA3());
    }
}

TEST (QNTSIMDChoice, TestInitRefusesWhatItCannotHold)
{
    const QNTSIMD* before = vQNT_simd.get();
    EXPECT_FALSE (vQNT_vSSETestInit (10, false));
    EXPECT_EQ (vQNT_simd.get(), before);
    EXPECT_FALSE (vQNT_vSSETestInit (4, false));
    EXPECT_EQ (vQNT_simd.get(), before);

    EXPECT_TRUE (vQNT_vSSETestInit (5, false));
    EXPECT_EQ (kindOf (vQNT_simd.get()), Kind::sse41);
    EXPECT_TRUE (vQNT_wrapperReset());
    EXPECT_NE (vQNT_simd, nullptr);
    EXPECT_NO_THROW (vQNT_requireSIMD());
}

TEST (QNTSIMDChoice, QueriesPerImplementation)
{
    for (const auto& impl : corvane_test::runnableImplementations())
    {
        SCOPED_TRACE (impl.name);
        auto simd = corvane_test::makeImplementation (impl);
        EXPECT_EQ (simd->getAlignment(), static_cast<int> (impl.floatLanes * 4));
        EXPECT_EQ (simd->getNumParallel (static_cast<const float*> (nullptr)), impl.floatLanes);
        EXPECT_EQ (simd->getNumParallel (static_cast<const double*> (nullptr)), impl.doubleLanes);
        EXPECT_EQ (simd->getDAZFTZMask(), 0x8040);
    }
    EXPECT_EQ (vQNT_getNumParallel (static_cast<const float*> (nullptr)), 16u);
    EXPECT_EQ (vQNT_getNumParallel (static_cast<const double*> (nullptr)), 8u);
    EXPECT_TRUE (vQNT_isAligned (nullptr));
    EXPECT_FALSE (vQNT_isAligned (reinterpret_cast<const void*> (std::uintptr_t { 8 })));
}

TEST (QNTSIMDChoice, DenormalGuardRestoresTheWholeRegister)
{
    const unsigned int saved = _mm_getcsr();
    struct Case { unsigned int start; };
    const Case cases[] = { { 0x1F80u }, { 0x1F80u | 0x40u }, { 0x1F80u | 0x8000u }, { 0x1F80u | 0x8040u }, { 0x3F80u | 0x01u } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        _mm_setcsr (c.start);
        {
            vQNT_dazftzSentry outer;
            EXPECT_EQ (_mm_getcsr() & 0x8040u, 0x8040u);
            {
                vQNT_dazftzSentry inner;
                EXPECT_EQ (_mm_getcsr(), c.start | 0x8040u);
            }
            EXPECT_EQ (_mm_getcsr(), c.start | 0x8040u);
        }
        EXPECT_EQ (_mm_getcsr(), c.start);
    }
    _mm_setcsr (0x1F80u | 0x01u | 0x8040u);
    vQNT_simd->setDAZFTZ (false);
    EXPECT_EQ (_mm_getcsr(), 0x1F80u | 0x01u);
    _mm_setcsr (saved);
}
} // namespace
