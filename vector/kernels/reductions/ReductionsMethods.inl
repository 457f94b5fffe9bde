// The reduction and statistics methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>Reductions.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::mean (float const* values, float* out, unsigned int count) const
{
    kernels::meanKernel (values, out, count);
}

void QNT_SIMD_CLASS::mean (double const* values, double* out, unsigned int count) const
{
    kernels::meanKernel (values, out, count);
}

// The mean square is this object's own sum of squares, divided by the count (0 / 0 for no values).
void QNT_SIMD_CLASS::meanSq (float const* values, float* out, unsigned int count) const
{
    sumSq (values, out, count);
    *out = *out / static_cast<float> (count);
}

void QNT_SIMD_CLASS::meanSq (double const* values, double* out, unsigned int count) const
{
    sumSq (values, out, count);
    *out = *out / static_cast<double> (count);
}

void QNT_SIMD_CLASS::sumSq (float const* values, float* out, unsigned int count) const
{
    kernels::sumSqKernel (values, out, count);
}

void QNT_SIMD_CLASS::sumSq (double const* values, double* out, unsigned int count) const
{
    kernels::sumSqKernel (values, out, count);
}

void QNT_SIMD_CLASS::dotProduct (float const* a, float const* b, float* out, unsigned int count) const
{
    kernels::dotProductKernel (a, b, out, count);
}

void QNT_SIMD_CLASS::dotProduct (double const* a, double const* b, double* out, unsigned int count) const
{
    kernels::dotProductKernel (a, b, out, count);
}

void QNT_SIMD_CLASS::dotProduct2 (float const* a, float const* b, float const* c, float* outA, float* outB,
                                  unsigned int count) const
{
    kernels::dotProduct2Kernel (a, b, c, outA, outB, count);
}

void QNT_SIMD_CLASS::dotProduct2 (double const* a, double const* b, double const* c, double* outA, double* outB,
                                  unsigned int count) const
{
    kernels::dotProduct2Kernel (a, b, c, outA, outB, count);
}
