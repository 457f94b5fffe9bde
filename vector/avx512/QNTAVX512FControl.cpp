// AVX-512F: The queries (from the 512-bit lanes) and the floating-point control register.
#include "vector/avx512/QNTAVX512F.h"
#include "vector/avx512/AVX512Lanes.h"

#include <xmmintrin.h>

#define QNT_SIMD_CLASS QNTAVX512F
namespace kernels = qnt_avx512f;
#include "vector/kernels/elementwise/ControlMethods.inl"
