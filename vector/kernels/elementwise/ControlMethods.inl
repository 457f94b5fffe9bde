// The query and floating-point control methods: written once for every implementation. Included at
// the end of QNT<Set>Control.cpp after `#define QNT_SIMD_CLASS <the class>` and
// `namespace kernels = <its namespace>;`, with that namespace's Lanes header and <xmmintrin.h>
// already included. The sizes come from the Lanes, so they always match what the kernels assume.
// Includes nothing.

int QNT_SIMD_CLASS::getAlignment() const { return static_cast<int> (kernels::Lanes<float>::alignment); }
bool QNT_SIMD_CLASS::getIsAligned (float const* p) const { return kernels::isAligned (p); }
bool QNT_SIMD_CLASS::getIsAligned (double const* p) const { return kernels::isAligned (p); }
unsigned int QNT_SIMD_CLASS::getNumParallel (float const*) const { return kernels::Lanes<float>::count; }
unsigned int QNT_SIMD_CLASS::getNumParallel (double const*) const { return kernels::Lanes<double>::count; }

long QNT_SIMD_CLASS::getDAZFTZMask() const { return 0x8040; }
long QNT_SIMD_CLASS::getCSR() const { return static_cast<long> (_mm_getcsr()); }
// Bits 16 to 31 of MXCSR are reserved: writing any of them set faults and ends the process, so only
// the low 16 bits of the value reach the register.
void QNT_SIMD_CLASS::setCSR (long value) const { _mm_setcsr (static_cast<unsigned int> (value) & 0xFFFFu); }

// Two separate register writes, DAZ first, in either direction.
void QNT_SIMD_CLASS::setDAZFTZ (bool on) const
{
    if (on)
    {
        _mm_setcsr (_mm_getcsr() | 0x40u);
        _mm_setcsr (_mm_getcsr() | 0x8000u);
    }
    else
    {
        _mm_setcsr (_mm_getcsr() & ~0x40u);
        _mm_setcsr (_mm_getcsr() & ~0x8000u);
    }
}
