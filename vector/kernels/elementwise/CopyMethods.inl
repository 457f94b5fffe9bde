// The fill, clear and swap methods, forwarding to their kernels: written once for every implementation.
// Included at the end of QNT<Set>Copy.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, so each call reaches the kernel templates instantiated in
// that namespace, in a file compiled with that instruction set's flags. Includes nothing.

void QNT_SIMD_CLASS::vClr (float* dst, unsigned int n) const { kernels::vClrKernel (dst, n); }
void QNT_SIMD_CLASS::vClr (double* dst, unsigned int n) const { kernels::vClrKernel (dst, n); }
void QNT_SIMD_CLASS::vFill (float* dst, float value, unsigned int n) const { kernels::vFillKernel (dst, value, n); }
void QNT_SIMD_CLASS::vFill (double* dst, double value, unsigned int n) const { kernels::vFillKernel (dst, value, n); }
void QNT_SIMD_CLASS::vSwap (float* a, float* b, unsigned int n) const { kernels::vSwapKernel (a, b, n); }
void QNT_SIMD_CLASS::vSwap (double* a, double* b, unsigned int n) const { kernels::vSwapKernel (a, b, n); }
