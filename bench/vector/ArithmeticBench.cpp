// Throughput of a few of the most used kernels on each implementation the processor runs, on
// aligned blocks of typical host sizes. Run by hand; CI only builds it.

#include "VectorBenchSupport.h"

#include "vector/QNTSIMDChoice.h"
#include "vector/array/QNTArray.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Times five common vector kernels on the implementation that processor level 5 (SSE4.1) or 7
// (AVX) selects, in float or double, with one benchmark function per kernel, type and level. Each
// function forwards to runKernel. runKernel skips the run when the processor lacks the level and
// pins the process-wide alignment with vQNT_vSSETestInit before building its arrays. It then calls
// the chosen kernel once per iteration on n elements, where n is the benchmark argument. vsMul
// runs at 64, 512 and 4096 elements and the others at 512 only.
enum class Kernel
{
    vsMul,
    vMulInPlace,
    vMulMulAdd,
    vFill,
    vAdd
};

// The function returns before any set-up when implementationOrSkip has marked the run skipped. The
// switch sits inside the timed loop, but kernel is fixed for the whole run, so every iteration
// takes the same branch.
template <typename T> void runKernel (benchmark::State& state, int level, Kernel kernel)
{
    const auto simd = corvane_bench::implementationOrSkip (state, level);
    if (simd == nullptr)
        return;
    const auto n = static_cast<unsigned int> (state.range (0));
    // The arrays take the alignment of the process-wide object; pin it to the measured one.
    vQNT_vSSETestInit (level, false);
    QNTArray<T> a (n, T (0.5)), b (n, T (0.25)), c (n, T (1.5)), d (n, T (-0.75)), out (n, true);

    for (auto _ : state)
    {
        switch (kernel)
        {
            case Kernel::vsMul:
                simd->vsMul (a.data(), T (0.999), out.data(), n);
                break;
            case Kernel::vMulInPlace:
                simd->vMul (a.data(), out.data(), n);
                break;
            case Kernel::vMulMulAdd:
                simd->vMulMulAdd (a.data(), b.data(), c.data(), d.data(), out.data(), n);
                break;
            case Kernel::vFill:
                simd->vFill (out.data(), T (0.1), n);
                break;
            case Kernel::vAdd:
                simd->vAdd (a.data(), b.data(), out.data(), n);
                break;
        }
        // Every case writes out, so DoNotOptimize and ClobberMemory keep the compiler from
        // dropping the kernel call as unused work.
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    // Items are counted as n per iteration whatever the kernel's number of inputs. For example,
    // 1000 iterations at 512 report 512000 items.
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()) * n);
    vQNT_wrapperReset();
}

// These are the processor levels as implementationOrSkip takes them: 5 selects SSE4.1 and 7
// selects AVX.
constexpr int sse41 = 5;
constexpr int avx = 7;

void vsMulFloatSSE41 (benchmark::State& s) { runKernel<float> (s, sse41, Kernel::vsMul); }
void vsMulFloatAVX (benchmark::State& s) { runKernel<float> (s, avx, Kernel::vsMul); }
void vsMulDoubleSSE41 (benchmark::State& s) { runKernel<double> (s, sse41, Kernel::vsMul); }
void vsMulDoubleAVX (benchmark::State& s) { runKernel<double> (s, avx, Kernel::vsMul); }
void vMulInPlaceFloatSSE41 (benchmark::State& s) { runKernel<float> (s, sse41, Kernel::vMulInPlace); }
void vMulInPlaceFloatAVX (benchmark::State& s) { runKernel<float> (s, avx, Kernel::vMulInPlace); }
void vMulMulAddDoubleSSE41 (benchmark::State& s) { runKernel<double> (s, sse41, Kernel::vMulMulAdd); }
void vMulMulAddDoubleAVX (benchmark::State& s) { runKernel<double> (s, avx, Kernel::vMulMulAdd); }
void vFillFloatSSE41 (benchmark::State& s) { runKernel<float> (s, sse41, Kernel::vFill); }
void vFillFloatAVX (benchmark::State& s) { runKernel<float> (s, avx, Kernel::vFill); }
void vAddDoubleSSE41 (benchmark::State& s) { runKernel<double> (s, sse41, Kernel::vAdd); }
void vAddDoubleAVX (benchmark::State& s) { runKernel<double> (s, avx, Kernel::vAdd); }
} // namespace

BENCHMARK (vsMulFloatSSE41)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (vsMulFloatAVX)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (vsMulDoubleSSE41)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (vsMulDoubleAVX)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (vMulInPlaceFloatSSE41)->Arg (512);
BENCHMARK (vMulInPlaceFloatAVX)->Arg (512);
BENCHMARK (vMulMulAddDoubleSSE41)->Arg (512);
BENCHMARK (vMulMulAddDoubleAVX)->Arg (512);
BENCHMARK (vFillFloatSSE41)->Arg (512);
BENCHMARK (vFillFloatAVX)->Arg (512);
BENCHMARK (vAddDoubleSSE41)->Arg (512);
BENCHMARK (vAddDoubleAVX)->Arg (512);
