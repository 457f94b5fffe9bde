// The index sorting methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>Sorting.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vSortIndex (float const* values, int* index, unsigned int count, bool ascending) const
{
    kernels::vSortIndexKernel (values, index, count, ascending);
}

void QNT_SIMD_CLASS::vSortIndex (double const* values, int* index, unsigned int count, bool ascending) const
{
    kernels::vSortIndexKernel (values, index, count, ascending);
}
