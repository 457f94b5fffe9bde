#include "QNTAVX.h"

#include <xmmintrin.h>

int QNTAVX::getAlignment() const { return 32; }
bool QNTAVX::getIsAligned (float const* p) const { return (reinterpret_cast<unsigned long> (p) & (32u - 1u)) == 0; }
bool QNTAVX::getIsAligned (double const* p) const { return (reinterpret_cast<unsigned long> (p) & (32u - 1u)) == 0; }
unsigned int QNTAVX::getNumParallel (float const*) const { return 8; }
unsigned int QNTAVX::getNumParallel (double const*) const { return 4; }

long QNTAVX::getDAZFTZMask() const { return 0x8040; }
long QNTAVX::getCSR() const { return static_cast<long> (_mm_getcsr()); }
void QNTAVX::setCSR (long value) const { _mm_setcsr (static_cast<unsigned int> (value)); }

// Two separate register writes, DAZ first, in either direction.
void QNTAVX::setDAZFTZ (bool on) const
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
