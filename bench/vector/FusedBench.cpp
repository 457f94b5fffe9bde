// One kernel of each group on the AVX class, the two fused classes and the AVX-512 class, on blocks
// of 64, 1024 and 4096 elements aligned for the measured class (64 bytes for the AVX-512 class).
// Run by hand; CI only builds it.

#include "VectorBenchSupport.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/array/QNTArray.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Times one kernel from each group of the vector library on four implementations, at 64, 1024 and
// 4096 elements. The four are level 7 without FMA as the unfused reference, level 7 with FMA,
// level 8 with FMA and level 9 with FMA. Each QNT_FUSED_BENCH use registers these twelve runs
// through run_float or run_double, which forward to runKernel. runKernel skips the run on a
// processor without the level or FMA3 and pins the alignment before building its arrays. It then
// calls the one kernel that the Kernel value names once per timed iteration and reports n items
// per iteration.
enum class Kernel
{
    vMul,
    vsMul,
    vFill,
    vMax,
    vClip,
    vTriNorm,
    vMidSide,
    vComplexToReal,
    vMulAdd,
    vMulMulAdd,
    vCrossfade,
    sumSq,
    dotProduct,
    dotProduct2,
    vTabi,
    vPoly,
    vDownsample2,
    vSymmetricFir,
    biquadOneSection,
    biquadFourSections,
    zvMulInPlace,
    zvMulAdd,
    zvMulAdd2
};

template <typename T> void runKernel (benchmark::State& state, Kernel kernel, int level, bool fma)
{
    const auto simd = corvane_bench::implementationOrSkip (state, level, fma);
    if (simd == nullptr)
        return;
    const auto n = static_cast<unsigned int> (state.range (0));
    // The arrays take the alignment of the process-wide object; pin it to the measured one.
    vQNT_vSSETestInit (level, fma);
    // a and b are 2n + 64 long, while c, d and the outputs are 2n long. This lets the
    // split-complex kernels take the first n elements as real parts and the next n as imaginary
    // parts.
    QNTArray<T> a (2 * n + 64, T (0.5)), b (2 * n + 64, T (0.25)), c (2 * n, T (0.75)), d (2 * n, T (-0.25));
    QNTArray<T> out (2 * n, true), out2 (2 * n, true), out3 (2 * n, true);
    // The table holds 2047 values and the filter 43 taps of 0.03. There are four sections of six
    // coefficients and eight delay values, which gives the four-section biquad case two delays per
    // section.
    std::vector<T> table (2047), filter (43, T (0.03)), coefficients (24), state4 (8, T (0));
    // Entry k holds tanh((k - 1023) / 255.75), and the same 255.75 and 1023 are passed to vTabi
    // below.
    for (unsigned int k = 0; k < table.size(); ++k)
        table[k] = static_cast<T> (std::tanh ((k - 1023.0) / 255.75));
    // The same six-value row is copied into each of the four sections, so the one-section and
    // four-section cases run the same design.
    for (unsigned int k = 0; k < 4; ++k)
    {
        const T row[6] = {T (0.2), T (0.4), T (0.2), T (1), T (-0.37), T (0.196)};
        std::copy (row, row + 6, coefficients.begin() + 6 * k);
    }
    const T poly[4] = {T (-2), T (3), T (0), T (0)};
    // y's real and imaginary parts are the two halves of b. z's parts are the two halves of out,
    // the buffer that zvMulInPlace passes first.
    const QNTSplitComplex<T> y{b.data(), b.data() + n};
    QNTSplitComplex<T> z{out.data(), out.data() + n};

    for (auto _ : state)
    {
        switch (kernel)
        {
            case Kernel::vMul:
                simd->vMul (a.data(), b.data(), out.data(), n);
                break;
            case Kernel::vsMul:
                simd->vsMul (a.data(), T (0.999), out.data(), n);
                break;
            case Kernel::vFill:
                simd->vFill (out.data(), T (0.1), n);
                break;
            case Kernel::vMax:
                simd->vMax (a.data(), b.data(), out.data(), n);
                break;
            case Kernel::vClip:
                simd->vClip (a.data(), T (-0.3), T (0.3), out.data(), n);
                break;
            case Kernel::vTriNorm:
                simd->vTriNorm (a.data(), out.data(), n);
                break;
            case Kernel::vMidSide:
                simd->vMidSide (a.data(), b.data(), out.data(), out2.data(), n, true);
                break;
            case Kernel::vComplexToReal:
                simd->vComplexToReal (a.data(), out.data(), out2.data(), n);
                break;
            case Kernel::vMulAdd:
                simd->vMulAdd (a.data(), b.data(), c.data(), out.data(), n);
                break;
            case Kernel::vMulMulAdd:
                simd->vMulMulAdd (a.data(), b.data(), c.data(), d.data(), out.data(), n);
                break;
            case Kernel::vCrossfade:
                simd->vCrossfade (a.data(), b.data(), c.data(), out.data(), n);
                break;
            case Kernel::sumSq:
                simd->sumSq (a.data(), out.data(), n);
                break;
            case Kernel::dotProduct:
                simd->dotProduct (a.data(), b.data(), out.data(), n);
                break;
            case Kernel::dotProduct2:
                simd->dotProduct2 (a.data(), b.data(), c.data(), out.data(), out2.data(), n);
                break;
            case Kernel::vTabi:
                simd->vTabi (a.data(), T (255.75), T (1023), table.data(), 2047, out.data(), n);
                break;
            case Kernel::vPoly:
                simd->vPoly (a.data(), poly, 4, out.data(), n);
                break;
            case Kernel::vDownsample2:
                // This kernel is given n / 2 as its length, while items are still counted as n.
                simd->vDownsample2 (a.data(), b.data(), 2, filter.data(), 32, out.data(), out2.data(), n / 2);
                break;
            case Kernel::vSymmetricFir:
                // The even branch of the 2x converters at 48 kHz: 85 taps, read as 43.
                simd->vSymmetricFir (a.data(), filter.data(), 85, out.data(), n, false);
                break;
            case Kernel::biquadOneSection:
                // Both biquad cases filter out in place and keep state4 across iterations, so the
                // delay state carries over from one block to the next.
                simd->vBiquadProcess (out.data(), n, coefficients.data(), state4.data(), 1);
                break;
            case Kernel::biquadFourSections:
                simd->vBiquadProcess (out.data(), n, coefficients.data(), state4.data(), 4);
                break;
            case Kernel::zvMulInPlace:
                simd->zvMul (&z, &y, n);
                break;
            case Kernel::zvMulAdd:
                // The real and imaginary parts are the two halves of a, b and out, with n elements
                // each.
                simd->zvMulAdd (a.data(), a.data() + n, b.data(), b.data() + n, out.data(), out.data() + n, n);
                break;
            case Kernel::zvMulAdd2:
                simd->zvMulAdd2 (a.data(), a.data() + n, c.data(), c.data() + n, b.data(), b.data() + n, out.data(),
                                 out.data() + n, out3.data(), out3.data() + n, n);
                break;
        }
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
        // The refill runs inside the timed loop, so its cost is part of the zvMulInPlace figures.
        if (kernel == Kernel::zvMulInPlace)
            simd->vFill (out.data(), T (0.5), 2 * n); // keep the product from running into denormals
    }
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()) * n);
    vQNT_wrapperReset();
}

// These are plain wrappers fixed to one element type each, so BENCHMARK_CAPTURE can name a
// separate function per type.
void run_float (benchmark::State& state, Kernel kernel, int level, bool fma)
{
    runKernel<float> (state, kernel, level, fma);
}
void run_double (benchmark::State& state, Kernel kernel, int level, bool fma)
{
    runKernel<double> (state, kernel, level, fma);
}
} // namespace

// Each kernel on the AVX class (the unfused reference), AVX+FMA, AVX2+FMA and AVX-512F.
#define QNT_FUSED_BENCH(T, kernel)                                                                                     \
    BENCHMARK_CAPTURE (run_##T, kernel##_##T##_AVX, Kernel::kernel, 7, false)->Arg (64)->Arg (1024)->Arg (4096);       \
    BENCHMARK_CAPTURE (run_##T, kernel##_##T##_AVXFMA, Kernel::kernel, 7, true)->Arg (64)->Arg (1024)->Arg (4096);     \
    BENCHMARK_CAPTURE (run_##T, kernel##_##T##_AVX2FMA, Kernel::kernel, 8, true)->Arg (64)->Arg (1024)->Arg (4096);    \
    BENCHMARK_CAPTURE (run_##T, kernel##_##T##_AVX512F, Kernel::kernel, 9, true)->Arg (64)->Arg (1024)->Arg (4096)

// Each use registers twelve runs, one per implementation and size, with names like
// run_float/vMul_float_AVX/64.
QNT_FUSED_BENCH (float, vMul);
QNT_FUSED_BENCH (float, vsMul);
QNT_FUSED_BENCH (float, vFill);
QNT_FUSED_BENCH (float, vMax);
QNT_FUSED_BENCH (float, vClip);
QNT_FUSED_BENCH (float, vTriNorm);
QNT_FUSED_BENCH (float, vMidSide);
QNT_FUSED_BENCH (float, vComplexToReal);
QNT_FUSED_BENCH (float, vMulAdd);
// Most kernels run in float only. vMulMulAdd, vSymmetricFir and biquadFourSections run in double,
// and vTabi and zvMulAdd run in both.
QNT_FUSED_BENCH (double, vMulMulAdd);
QNT_FUSED_BENCH (float, vCrossfade);
QNT_FUSED_BENCH (float, sumSq);
QNT_FUSED_BENCH (float, dotProduct);
QNT_FUSED_BENCH (float, dotProduct2);
QNT_FUSED_BENCH (float, vTabi);
QNT_FUSED_BENCH (double, vTabi);
QNT_FUSED_BENCH (float, vPoly);
QNT_FUSED_BENCH (float, vDownsample2);
QNT_FUSED_BENCH (double, vSymmetricFir);
QNT_FUSED_BENCH (float, biquadOneSection);
QNT_FUSED_BENCH (double, biquadFourSections);
QNT_FUSED_BENCH (float, zvMulInPlace);
QNT_FUSED_BENCH (float, zvMulAdd);
QNT_FUSED_BENCH (float, zvMulAdd2);
QNT_FUSED_BENCH (double, zvMulAdd);
