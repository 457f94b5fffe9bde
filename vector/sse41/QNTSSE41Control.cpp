#include "QNTSSE41.h"

#include <xmmintrin.h>

int QNTSSE41::getAlignment() const { return 16; }
bool QNTSSE41::getIsAligned (float const* p) const { return (reinterpret_cast<unsigned long> (p) & (16u - 1u)) == 0; }
bool QNTSSE41::getIsAligned (double const* p) const { return (reinterpret_cast<unsigned long> (p) & (16u - 1u)) == 0; }
unsigned int QNTSSE41::getNumParallel (float const*) const { return 4; }
unsigned int QNTSSE41::getNumParallel (double const*) const { return 2; }

long QNTSSE41::getDAZFTZMask() const { return 0x8040; }
long QNTSSE41::getCSR() const { return static_cast<long> (_mm_getcsr()); }
void QNTSSE41::setCSR (long value) const { _mm_setcsr (static_cast<unsigned int> (value)); }

// Two separate register writes, DAZ first, in either direction.
void QNTSSE41::setDAZFTZ (bool on) const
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
