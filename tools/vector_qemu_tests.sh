#!/usr/bin/env bash
# Runs vector and product test programs under qemu-user, which enforces the emulated processor's instruction
# sets: a Sandy Bridge with FMA3 must hold the AVX+FMA class and pass the fused classes' tests, and a
# Haswell the AVX2+FMA class; a class forced onto a processor below its level must stop at
# its first instruction beyond that level. This is the only proof, on a machine with AVX-512, that
# the AVX+FMA class stays within AVX and FMA3. Fails (never skips) when qemu-user is missing.
# Usage: vector_qemu_tests.sh <directory of the test programs>
set -uo pipefail
tests=${1:?usage: vector_qemu_tests.sh <test program directory>}
qemu=$(command -v qemu-x86_64) || { echo "FAIL: qemu-x86_64 not found; tools/setup.sh installs qemu-user"; exit 1; }
failures=0

# run <expected: pass | illegal> <cpu model> <environment> <program> [gtest arguments...]
run()
{
    local expected=$1 cpu=$2 environment=$3 program=$4
    shift 4
    local status=0
    env $environment "$qemu" -cpu "$cpu" "$tests/$program" --gtest_brief=1 "$@" > /tmp/qemu_vector_$$.log 2>&1 || status=$?
    case "$expected:$status" in
        pass:0 | illegal:132) echo "ok: $program on $cpu ($environment) -> status $status" ;;
        *)
            echo "FAIL: $program on $cpu ($environment) expected $expected, status $status"
            tail -20 /tmp/qemu_vector_$$.log
            failures=$((failures + 1)) ;;
    esac
}

run pass "SandyBridge,+fma" CORVANE_EXPECTED_SIMD=AVXFMA QNTSIMDChoiceTest
# Without FMA3 the fused classes' comparisons skip, saying so, instead of reaching a class that
# cannot run there.
run pass Nehalem "" FusedKernelsTest
run pass SandyBridge "" FusedKernelsTest
run pass "SandyBridge,+fma" CORVANE_FORCE_SIMD=AVXFMA FusedKernelsTest
run pass Haswell CORVANE_EXPECTED_SIMD=AVX2FMA QNTSIMDChoiceTest
# The Haswell model holds every instruction the AVX2+FMA class may use: its forced run only shows
# that the class is chosen and computes, the full sweep runs on the Sandy Bridge model above.
run pass Haswell CORVANE_FORCE_SIMD=AVX2FMA FusedKernelsTest --gtest_filter=FusedKernels.ForcedClassRunsItsKernels
# One level too low: AVX2 on a Sandy Bridge with FMA3, FMA3 on a plain Sandy Bridge.
run illegal "SandyBridge,+fma" CORVANE_FORCE_SIMD=AVX2FMA FusedKernelsTest --gtest_filter=FusedKernels.ForcedClassRunsItsKernels
run illegal SandyBridge CORVANE_FORCE_SIMD=AVXFMA FusedKernelsTest --gtest_filter=FusedKernels.ForcedClassRunsItsKernels
# qemu has no AVX-512: the AVX-512 class, forced on a Haswell, must stop at its first 512-bit kernel.
run illegal Haswell CORVANE_FORCE_SIMD=AVX512F FusedKernelsTest --gtest_filter=FusedKernels.ForcedClassRunsItsKernels

# The product's kernels with forms for several levels (the exponential, the gain recursion, the
# sliding detectors, the loudness meter's stereo weighting, the host's sanitising copy, the FFT, the
# 2x up-sampler, the band split's sums of spectra)
# follow the vector library's held class: on a Nehalem (SSE4.1 class) and a Sandy Bridge (AVX class)
# they must run, and give the bits their tests pin, without an instruction beyond that class. The
# FFT's direct-sum comparisons and the limiter's long settling runs are left to the native run.
fftFilter='--gtest_filter=-*MatchDirectSums:*RealForwardLeavesPackedTwiceTheSpectrum:*RealInverseSums*'
limiterFilter='--gtest_filter=*GainComputerFollowsItsLaw:*BlockSizesDoNotChangeTheOutput:*LookaheadLatencyAndBandSplitLengthFollowTheRunningRate'
for cpu in Nehalem SandyBridge; do
    run pass $cpu "" QNTExpTest
    run pass $cpu "" QNTGainRecursionTest
    run pass $cpu "" QNTConsecRmsTest
    run pass $cpu "" QNTConsecMaxMagTest
    run pass $cpu "" QNTLoudnessMeterTest
    run pass $cpu "" QNTPublicDSPTest --gtest_filter=*Sanitised*
    run pass $cpu "" vDSPFFTTest "$fftFilter"
    run pass $cpu "" QNT0007DSPTest "$limiterFilter"
    run pass $cpu "" QNTSRCTest
    run pass $cpu "" QNTSpectrumKernelsTest
    run pass $cpu "" QNTPartitionedConvolverTest
done
# The up-sampler's and the convolver's AVX2+FMA forms, on the lowest model that holds them.
run pass Haswell "" QNTSRCTest --gtest_filter=*VectorLibrarysBits*
run pass Haswell "" QNTSpectrumKernelsTest
run pass Haswell "" QNTPartitionedConvolverTest
run pass Nehalem CORVANE_EXPECTED_SIMD=SSE41 QNTSIMDChoiceTest
run pass SandyBridge CORVANE_EXPECTED_SIMD=AVX QNTSIMDChoiceTest
# The four-lane forms on the lowest processor the AVX2+FMA class needs.
run pass Haswell "" QNTGainRecursionTest
run pass Haswell "" QNTConsecRmsTest
run pass Haswell "" QNTConsecMaxMagTest
run pass Haswell "" QNTLoudnessMeterTest --gtest_filter=*StereoForms*
run pass Haswell "" QNTPublicDSPTest --gtest_filter=*Sanitised*

rm -f /tmp/qemu_vector_$$.log
[ "$failures" -eq 0 ]
