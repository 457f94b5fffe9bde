/*
 * Expands the shared control methods for QNTAVX, with kernels naming qnt_avx.
 */
#include "vector/avx/QNTAVX.h"
#include "vector/avx/AVXLanes.h"

#include <xmmintrin.h>

#define QNT_SIMD_CLASS QNTAVX
namespace kernels = qnt_avx;
#include "vector/kernels/elementwise/ControlMethods.inl"
