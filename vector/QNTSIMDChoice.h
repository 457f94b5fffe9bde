#pragma once

#include "QNTSIMD.h"

#include <memory>

/** The one process-wide vector object. Filled when the library is loaded; empty only on a
    processor below SSE4.1 or after vQNT_vSSETestInit was asked for such a level.
    Written only at load, at unload and by the test hooks below; read from any thread.
*/
extern std::unique_ptr<QNTSIMD> vQNT_simd;

/** Builds the holder for the running processor. Throws std::runtime_error below level 5. */
std::unique_ptr<QNTSIMD> ChooseSIMD();

/** A new object for the given level and FMA flag (caller owns it), or null below level 5. */
QNTSIMD* GetSIMDFor (int level, bool fma);

/** Replaces the held object by the one for (level, fma) when the processor allows that level.
    Returns false and keeps the held object otherwise. Not for use while other threads run kernels.
*/
bool vQNT_vSSETestInit (int level, bool fma);

/** Re-runs the choice for the running processor. */
bool vQNT_wrapperReset();

/** The instruction-set level the held object works at: 9 for the AVX-512 class, 8 for AVX2+FMA, 7
    for the AVX and AVX+FMA classes, 5 for SSE4.1, 0 while the holder is empty. Kernels outside the
    object that have forms for several levels pick theirs from this, never from the processor, so
    that a lowered class (vQNT_vSSETestInit) lowers them too. Any thread.
*/
int vQNT_heldLevel();

/** Nothing to do: the object exists once the library is loaded. */
void vQNT_vInit();

/** Throws std::runtime_error naming the problem when the holder is empty (processor below
    SSE4.1). Called where an instance is created, so a host gets a clear failure instead of a
    crash on the first kernel call.
*/
void vQNT_requireSIMD();

/** Alignment in bytes that the held object's aligned paths need. */
int vQNT_alignment();

/** True when the address is a multiple of the held object's alignment (null counts as aligned). */
bool vQNT_isAligned (const void* p);

/** Elements a caller should process per step: 16 floats with the SSE4.1 and AVX objects. */
unsigned int vQNT_getNumParallel (const float* p);

/** Elements a caller should process per step: 8 doubles with the SSE4.1 and AVX objects. */
unsigned int vQNT_getNumParallel (const double* p);

/** One spin-wait hint (PAUSE) for busy loops. */
void vQNT_pause();

/** Sets or clears DAZ and FTZ on the calling thread. */
void vQNT_setDAZFTZ (bool on);
