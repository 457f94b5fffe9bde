#pragma once

// Lane operations of the AVX implementation, for the kernel templates in vector/kernels/.
// Everything lives in namespace qnt_avx so that no inline function or template compiled with this
// file's instruction-set flags is shared at link time with another implementation's copy.
// Each vector operation has a scalar twin of the same name, so one generic expression serves the
// vector body and the element-by-element tail; both round every operation by itself.

#include <cmath>
#include <cstdint>
#include <immintrin.h>

namespace qnt_avx
{
#include "vector/avx/AVX256LaneOps.inl"

/** Broadcast for generic code: splat<T> (x) has the vector type of T. */
template <typename T> inline typename Lanes<T>::V splat (T x) { return Lanes<T>::set1 (x); }
} // namespace qnt_avx
