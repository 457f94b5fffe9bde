// The table lookup methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>TableLookup.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vTabi (float const* a, float scale, float offset, float const* table, unsigned int numEntries,
                            float* c, unsigned int count) const
{
    kernels::vTabiKernel (a, scale, offset, table, numEntries, c, count);
}

void QNT_SIMD_CLASS::vTabi (double const* a, double scale, double offset, double const* table, unsigned int numEntries,
                            double* c, unsigned int count) const
{
    kernels::vTabiKernel (a, scale, offset, table, numEntries, c, count);
}

void QNT_SIMD_CLASS::vTabiExtrp (float const* a, float scale, float offset, float const* table, unsigned int numEntries,
                                 float* c, unsigned int count) const
{
    kernels::vTabiExtrpKernel (a, scale, offset, table, numEntries, c, count);
}

void QNT_SIMD_CLASS::vTabiExtrp (double const* a, double scale, double offset, double const* table,
                                 unsigned int numEntries, double* c, unsigned int count) const
{
    kernels::vTabiExtrpKernel (a, scale, offset, table, numEntries, c, count);
}
