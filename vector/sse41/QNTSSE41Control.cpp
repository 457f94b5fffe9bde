/*
 * Builds QNTSSE41's control methods from the shared ControlMethods.inl and instantiates no kernels
 * here.
 */
#include "vector/sse41/QNTSSE41.h"
#include "vector/sse41/SSE41Lanes.h"

#include <xmmintrin.h>

#define QNT_SIMD_CLASS QNTSSE41
namespace kernels = qnt_sse41;
#include "vector/kernels/elementwise/ControlMethods.inl"
