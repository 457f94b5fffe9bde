#pragma once

/** Processor probe for choosing the vector implementation. The level is probed once per process
    and cached; every function may run on any thread after the first call (made at load).
*/
namespace QNTCPUDetect
{
/** Instruction-set level 0 to 9 (5 = SSE4.1, 7 = AVX usable, 8 = AVX2, 9 = AVX-512F usable). */
int instrset_detect();

/** True when the processor has FMA3 (always false below level 7). */
bool hasFMA3();

/** True when the processor has AMD's FMA4 (always false below level 7). */
bool hasFMA4();

/** True when the processor has AMD's XOP (always false below level 7). */
bool hasXOP();

/** Number of CPUID executions so far; lets tests see that the level is cached. */
int cpuidCallCount();
} // namespace QNTCPUDetect
